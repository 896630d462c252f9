#pragma once
// The road from the NC operations to the program that holds the NC text. The main window
// implements TNCOpsHost; without a window the headless run session (nc_session.h) does. The
// operations find the host through OpsMainForm(), as they run inside a script and get no other
// context; the host state is program-wide.

#include "ncops/nc_rotation.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <memory>

namespace orv {

class TFileClass;
class TScrMemoCore;
class TStrings;
class TStringList;

// The file list a script walks (the main window's list of a folder's entries, folders first).
class TNCFileList {
public:
  virtual ~TNCFileList() = default;
  virtual int Count() const = 0;
  virtual bool IsFolder(int Index) const = 0;
  // The full path of entry Index.
  virtual String Path(int Index) const = 0;
  // -1 when nothing is selected.
  virtual int Selected() const = 0;
  virtual void Select(int Index) = 0;
  // Shows Folder; False when it cannot be shown.
  virtual bool SetFolder(const String& Folder) = 0;
  virtual void SetFilter(const String& Filter) = 0;
  // The folder path the list puts before a selected file's name.
  virtual String FolderPath() const = 0;
  // Names of the selected files, in list order.
  virtual QStringList SelectedFileNames() const = 0;
};

// The spreadsheet a script reads and writes: the active sheet of the active workbook of a
// running spreadsheet application; the system never starts one of its own. Calls on a sheet
// that went away raise EOleException.
class TNCSpreadsheet {
public:
  enum TConnection { scNoApplication, scNoWorkbook, scNoSheet, scConnected };
  virtual ~TNCSpreadsheet() = default;
  // Looks up the application, its active workbook and that workbook's active sheet, keeping
  // what it found until Release.
  virtual TConnection Connect() = 0;
  // Cell (Row, Col), both from 1, := Text as typing it would set it: numbers, TRUE and FALSE,
  // dates, percentages and formulas are recognised; a leading "'" keeps the rest as text.
  virtual void SetCell(int Row, int Col, const String& Text) = 0;
  // The cell's value: Empty for an empty cell, a number, Boolean, date or string otherwise.
  virtual Variant Cell(int Row, int Col) = 0;
  // ColorIndex is 1 to 56 of the standard palette, or one of the "none" and "automatic"
  // indexes (nc_spreadsheet.h), already checked.
  virtual void SetColorIndex(int Row, int Col, int ColorIndex) = 0;
  virtual void Release() = 0;
};

// The one output text file of the scripts: closed, open for writing or open for reading.
class TNCOutputFile {
public:
  TNCOutputFile();
  ~TNCOutputFile();
  bool IsOpen() const;
  void Create(const String& FileName);
  void Open(const String& FileName);
  // One line ended by CR LF. EInOutError unless open for writing.
  void WriteLine(const String& S);
  // EInOutError when no file is open; a failed flush is reported too.
  void Close();

private:
  std::unique_ptr<TFileClass> FFile;
};

// Program-wide state of the host that scripts and the run commands share.
struct TNCHostState {
  TNCHostState();
  ~TNCHostState();

  String LastNCFile;
  String LastScriptFile;
  String LastProjectFile;
  int FileType = 0;  // 0 nothing open, 1 a project, 2 a script
  String OutputLine;
  // While set, the output line is still the NC line the run was started on, which the session
  // holds and puts into OutputLine once the run ends; SetIOLine and the like clear it.
  bool OutputLineAsRead = false;
  bool LineJumped = false;
  bool StartAtCurrentLine = false;
  bool StopRequested = false;
  std::unique_ptr<TStringList> BatchList;  // created by the first AddBatchFile
  Variant Globals[9];
  String DefaultSaveDir;
  String DefaultReadDir;
  String DefaultExt = QStringLiteral(".nc");
  TNCOutputFile OutputFile;
  // How far the last connection got; a sheet once connected is used until release_excel.
  TNCSpreadsheet::TConnection SpreadsheetConnection = TNCSpreadsheet::scNoApplication;
  // The X and Y that Rotate read last; back to 0 when a filter run starts.
  TNCModalPoint RotateModal;

  // Global1 to Global9 := 0 and the batch list emptied (each filter run and the Stop command).
  void ClearScriptVars();
};

// The state the host routines share, made on first use. Inline: routines a filter runs on
// every line read it several times per line.
inline TNCHostState& HostState() {
  static TNCHostState state;
  return state;
}

class TNCOpsHost {
public:
  virtual ~TNCOpsHost() = default;
  // The NC text view: lines, current line (CurY) and selection.
  virtual TScrMemoCore* NCView() = 0;
  virtual TStrings* ResultList() = 0;
  virtual TStrings* PrintList() = 0;
  virtual void DisplayStatus(const String& Text) = 0;
  virtual void DisplayFileName(const String& Text) = 0;
  // Ends with a path delimiter.
  virtual String UserFilesFolder() const = 0;
  // The warning box of the script routine Stop, with Abort and Ignore: True for Abort.
  virtual bool AskAbort(const String& Text) = 0;
  // Ends the current run (the debugger reset of the IDE engine).
  virtual void DebugReset() = 0;
  // FinishedSending: the run ends and the filter loop stops after it.
  virtual void FinishedSending() = 0;
  virtual TNCFileList* FileList() { return nullptr; }
  virtual TNCSpreadsheet* Spreadsheet() { return nullptr; }
  // A script moves the caret (GotoLine); the view scrolls to it unless the host keeps it where
  // the user scrolled it.
  virtual void MoveCaret(int X, int Y);
};

TNCOpsHost* OpsMainForm();
void SetOpsMainForm(TNCOpsHost* Host);

}  // namespace orv
