#pragma once
// The NC operations that work on the program's NC text, result list, print list, output file,
// file list and spreadsheet, reached through OpsMainForm() (nc_host.h). Line numbers are
// 1-based, as scripts see them; the NC view's current line (CurY) is 0-based. Scripts read and
// write a line's text as its file has it, tabs included (the view shows them as blanks), and
// what an edit leaves alone of a line keeps its bytes in the file.
//
// The word operations (GetValue, ChangeV, Offset, Rotate ...) read a line's words as
// nc_words.h tells: a letter next to another letter (if, endsub, EXISTS) is no address, nor is
// anything inside a comment, [...], #<...> or the name of an O-word o<...>; a parameter,
// expression or name (X#1, X- #2, Z[#1 + 2], o<name>) is one value, replaced whole and never
// computed with.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <functional>

namespace orv {

// ---- Reading and moving
String GetLine(int Index);
String CurrentLine();
int CurrentLineNum();
int LineCount();
bool IsFirstLine();
bool IsLastLine();
void GotoLine(int Index);
int SelectStart();
int SelectEnd();
void SelectLines(int StartLine, int EndLine);
void SelectAll();

// ---- Editing
void SetLine(int Index, const String& Line);
void SetCurrentLine(const String& S);
void InsertLine(const String& S);
void DeleteLine(int Index);
void AddLine(const String& Line);
void ClearEditor();

// ---- Output, print list and status
void SetIOLine(const String& Line);
void Output(const String& S);
void Print(const String& S);
void ClearPrint();
void SavePrint(const String& FileName);
void Note(const String& S);
void TriggerAutoSave(const String& FileName);

// ---- Run control
void Stop(const String& S);
void ScriptReset();
void FinishedSending();
void DNCSetting(int Item, int Setting);
// What a wait's host did between two slices of it: let the window answer, ended the wait (the
// run stopped), or held the run in a pause, whose time the wait does not count.
enum class TWaitSlice { GoOn, Held, Stop };
// The script waits that long. Meanwhile, called every few milliseconds, lets the host answer
// (its window repaints, its Stop and Pause act).
void Wait(int Milliseconds, const std::function<TWaitSlice()>& Meanwhile = {});

// ---- Words of the current line and of the selected lines
// Applies Edit to every selected line (the current line when nothing is selected), writing
// each back, and selects the range again as whole lines when it spans several.
void ApplySelectionOperation(const std::function<String(const String&)>& Edit);

// ---- Output file, shell, NC files and the batch list
void CreateOutputFile(const String& FileName);
void OpenOutputFile(const String& FileName);
void WriteToFile(const String& S);
void CloseOutputFile();
void ExecuteFile(const String& FileName, const String& Parameter);
void LoadFile(const String& FileName);
void AddFile(const String& FileName);
void AddBatchFile(const String& FileName);
bool SendFile(const String& FileName);

// ---- File list
int ListFileCount();
void FirstListFile();
void NextListFile();
bool IsLastListFile();
String FileNameFromList();
bool SetListFolder(const String& FolderName);
void ListFileFilter(const String& Filter);
int GetSelectedFileCount();
String GetSelectedFilename(int Index);

// ---- Spreadsheet
void ExcelAdd(int Row, int Col, const String& S);
String ExcelGet(int Row, int Col);
void ExcelColor(int Row, int Col, int Color);
void ReleaseExcel();

}  // namespace orv
