/*
 * Carries out script operations by looking up the current host on each call and passing the work
 * to its NC view, lists, file list and spreadsheet. Host() finds the host, View() the host's NC
 * view and Lines() that view's text, so nothing is cached here between calls. What must outlast a
 * call, such as the output file, the batch list, the pending output line and the spreadsheet
 * connection, lives in HostState(). Line operations take 1-based numbers and subtract one where
 * they reach the text. Some refuse a bad number with an error, while others clamp or ignore it.
 */
#include "ncops/nc_operations.h"

#include "ncops/nc_host.h"
#include "ncops/nc_spreadsheet.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/shell.h"
#include "platform/rtl/textcodec.h"
#include "source/core/script_exceptions.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace orv {

namespace {

// The one place that turns a missing host into a script error. Callers can therefore use the
// reference without testing it, and View() and Lines() inherit the same check.
TNCOpsHost& Host() {
  TNCOpsHost* host = OpsMainForm();
  if (!host) throw EatRuntimeError(QStringLiteral("No NC text is available to this script"));
  return *host;
}

TScrMemoCore& View() { return *Host().NCView(); }
TScrMemoStrings& Lines() { return *View().Lines(); }

[[noreturn]] void RaiseLineIndexError(int Index) {
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Guards the operations that must name an existing line. On an empty text every index fails, 1
// included.
void CheckLine(int Index) {
  if (Index < 1 || Index > Lines().Count()) RaiseLineIndexError(Index - 1);
}

}  // namespace

// ---- Reading and moving ---------------------------------------------------------------------

String GetLine(int Index) {
  CheckLine(Index);
  return Lines().FileText(Index - 1);
}

String CurrentLine() {
  TScrMemoStrings& lines = Lines();
  const int y = View().CurY();
  // The caret can stand where there is no line, for instance in an empty text. That gives an empty
  // string here, where GetLine would raise.
  return y >= 0 && y < lines.Count() ? lines.FileText(y) : String();
}

int CurrentLineNum() { return View().CurY() + 1; }

int LineCount() { return Lines().Count(); }

bool IsFirstLine() { return View().CurY() == 0; }

// Using >= makes this true for an empty text as well: CurY 0 is compared with -1. A loop that runs
// until the last line therefore ends at once.
bool IsLastLine() { return View().CurY() >= Lines().Count() - 1; }

void GotoLine(int Index) {
  const int count = Lines().Count();
  if (count == 0) return;
  const int line = std::clamp(Index, 1, count);
  Host().MoveCaret(0, line - 1);
  // Set after a move, but not when the text was empty and the caret stayed where it was.
  HostState().LineJumped = true;
}

int SelectStart() {
  TScrMemoCore& view = View();
  if (!view.HasSelection()) return view.CurY() + 1;
  int sx, sy, ex, ey;
  view.NormalizeSelection(sx, sy, ex, ey);
  return sy + 1;
}

int SelectEnd() {
  TScrMemoCore& view = View();
  if (!view.HasSelection()) return view.CurY() + 1;
  int sx, sy, ex, ey;
  view.NormalizeSelection(sx, sy, ex, ey);
  // A selection that ends at the start of a line does not take that line.
  if (ex == 0 && ey > sy) --ey;
  return ey + 1;
}

void SelectLines(int StartLine, int EndLine) {
  CheckLine(StartLine);
  CheckLine(EndLine);
  // Both ends are checked first, so LineLength is asked only about a line that exists. The range
  // runs from column 0 to the end of the last line, without the start of the line after it.
  View().SelectRange(0, StartLine - 1, Lines().LineLength(EndLine - 1), EndLine - 1);
}

void SelectAll() { View().SelectAll(); }

// ---- Editing --------------------------------------------------------------------------------

void SetLine(int Index, const String& Line) {
  CheckLine(Index);
  Lines().SetFileText(Index - 1, Line);
}

// Goes through SetLine and its check, so it raises when the text is empty rather than adding a
// line.
void SetCurrentLine(const String& S) { SetLine(CurrentLineNum(), S); }

void InsertLine(const String& S) {
  TScrMemoStrings& lines = Lines();
  // The new line takes the caret line's place and pushes that line down. The upper bound is Count,
  // not Count - 1, because inserting at Count appends, which is also what happens in an empty
  // text.
  lines.InsertFileText(std::clamp(View().CurY(), 0, lines.Count()), S);
}

void DeleteLine(int Index) {
  // A number outside the text is ignored, unlike in SetLine.
  if (Index >= 1 && Index <= Lines().Count()) Lines().Delete(Index - 1);
}

void AddLine(const String& Line) { Lines().AddFileText(Line); }

void ClearEditor() { Lines().Clear(); }

// ---- Output, print list and status ----------------------------------------------------------

void SetIOLine(const String& Line) {
  TNCHostState& state = HostState();
  state.OutputLine = Line;
  // Marks the line as replaced by the script, so the flag has to change together with the text.
  state.OutputLineAsRead = false;
}

void Output(const String& S) {
  // Successive calls build up one entry: "G1" and then " X5" leave "G1 X5". Only an empty list
  // gets a new entry, so this routine does not start a second line.
  TStrings& result = *Host().ResultList();
  if (result.Count() == 0)
    result.Add(S);
  else
    result.SetStrings(result.Count() - 1, result.Strings(result.Count() - 1) + S);
}

void Print(const String& S) { Host().PrintList()->Add(S); }

void ClearPrint() { Host().PrintList()->Clear(); }

void SavePrint(const String& FileName) {
  String target = NormalizePathDelimiters(FileName);
  // A bare name goes to the user files folder, while a name with a slash is used as given. The
  // test comes after normalising, so it sees the path in its final delimiters.
  if (!target.contains(u'/')) target = Host().UserFilesFolder() + target;
  TStrings& print = *Host().PrintList();
  String text;
  // The last line gets its CR LF too, and an empty print list writes an empty file.
  for (int i = 0; i < print.Count(); ++i) text += print.Strings(i) + QStringLiteral("\r\n");
  WriteFileAtomic(target, text.toUtf8());
}

void Note(const String& S) { Host().DisplayStatus(S); }

void TriggerAutoSave(const String& FileName) {
  Host().DisplayStatus(QStringLiteral("AutoSave:") + FileName);
}

// ---- Run control ----------------------------------------------------------------------------

void Stop(const String& S) {
  if (Host().AskAbort(S)) Host().DebugReset();
}

void ScriptReset() {
  Host().DebugReset();
  TNCOutputFile& file = HostState().OutputFile;
  // The script may end with its output file still open, or never have opened one, hence the test.
  if (file.IsOpen()) file.Close();
}

void FinishedSending() {
  HostState().StopRequested = true;
  Host().FinishedSending();
}

void DNCSetting(int Item, int Setting) {
  // Item 2 is the only one acted on. Setting 1 turns on starting at the current line; any other
  // value turns it off and also drops the pending output line.
  if (Item != 2) return;
  TNCHostState& state = HostState();
  state.StartAtCurrentLine = Setting == 1;
  if (state.StartAtCurrentLine) return;
  state.OutputLine.clear();
  state.OutputLineAsRead = false;
}

void Wait(int Milliseconds, const std::function<TWaitSlice()>& Meanwhile) {
  // Short enough for the window to answer at once, long enough to cost nothing.
  constexpr int SliceMs = 10;
  // A negative duration must become 0, because QDeadlineTimer takes -1 as a deadline that never
  // expires.
  QDeadlineTimer deadline(std::max(Milliseconds, 0));
  while (!deadline.hasExpired()) {
    QThread::msleep(unsigned(std::min<qint64>(deadline.remainingTime(), SliceMs)));
    // Measured after the sleep but before Meanwhile runs, so that a pause inside Meanwhile can be
    // taken out again. With 300 ms left when a ten-second pause begins, Held sets the deadline
    // back to 300 ms; after GoOn the time spent in Meanwhile counts.
    const qint64 left = deadline.remainingTime();
    switch (Meanwhile ? Meanwhile() : TWaitSlice::GoOn) {
      case TWaitSlice::Stop: return;
      // The rest of the wait comes after the pause.
      case TWaitSlice::Held: deadline.setRemainingTime(left); break;
      case TWaitSlice::GoOn: break;
    }
  }
}

// ---- Selection apply ------------------------------------------------------------------------

void ApplySelectionOperation(const std::function<String(const String&)>& Edit) {
  // Both ends are fixed before the first edit, so changes to the text or selection while editing
  // cannot shift the range being worked on.
  const int first = SelectStart();
  const int last = SelectEnd();
  for (int line = first; line <= last; ++line) SetLine(line, Edit(GetLine(line)));
  if (first != last) SelectLines(first, last);
}

// ---- Output file, shell, NC files and the batch list ----------------------------------------

void CreateOutputFile(const String& FileName) { HostState().OutputFile.Create(FileName); }

void OpenOutputFile(const String& FileName) { HostState().OutputFile.Open(FileName); }

void WriteToFile(const String& S) { HostState().OutputFile.WriteLine(S); }

void CloseOutputFile() { HostState().OutputFile.Close(); }

void ExecuteFile(const String& FileName, const String& Parameter) {
  // The parameter is one argument, as the quotes around it make it on the platform's command
  // line; an empty one is no argument at all.
  ShellExecuteOpen({FileName, Parameter.isEmpty() ? QStringList() : QStringList{Parameter}, {}});
}

void LoadFile(const String& FileName) {
  // The name is recorded and shown as the script gave it; the normalised form is used just for
  // loading.
  HostState().LastNCFile = FileName;
  Lines().LoadFromFile(NormalizePathDelimiters(FileName));
  Host().DisplayFileName(FileName);
}

namespace {
QStringList ReadLines(const String& FileName) {
  TStringList lines;
  lines.LoadFromFile(NormalizePathDelimiters(FileName));
  QStringList result;
  for (int i = 0; i < lines.Count(); ++i) result.append(lines.Strings(i));
  return result;
}
}  // namespace

void AddFile(const String& FileName) {
  // The file is read completely before the update bracket opens, so a load that raises leaves
  // neither half the lines added nor the bracket open.
  const QStringList lines = ReadLines(FileName);
  TScrMemoStrings& target = Lines();
  target.BeginUpdate();
  for (const String& line : lines) target.AddFileText(line);
  target.EndUpdate();
}

void AddBatchFile(const String& FileName) {
  // A name that is no existing file is skipped without an error. The batch list is created on the
  // first file found, and later files add to it.
  if (!QFileInfo(NormalizePathDelimiters(FileName)).isFile()) return;
  const QStringList lines = ReadLines(FileName);
  TNCHostState& state = HostState();
  if (!state.BatchList) state.BatchList = std::make_unique<TStringList>();
  for (const String& line : lines) state.BatchList->Add(line);
}

bool SendFile(const String& FileName) {
  Host().DisplayStatus(QStringLiteral("Sent file: ") + FileName);
  return true;
}

// ---- File list ------------------------------------------------------------------------------

namespace {

TNCFileList* FileList() { return Host().FileList(); }

// Selects the first entry from From on that is not a folder; nothing when there is none.
void SelectFileFrom(TNCFileList& AList, int AFrom) {
  for (int i = std::max(AFrom, 0); i < AList.Count(); ++i) {
    if (!AList.IsFolder(i)) {
      AList.Select(i);
      return;
    }
  }
}

}  // namespace

int ListFileCount() {
  TNCFileList* list = FileList();
  return list ? list->Count() : 0;
}

void FirstListFile() {
  if (TNCFileList* list = FileList()) SelectFileFrom(*list, 0);
}

void NextListFile() {
  TNCFileList* list = FileList();
  if (!list || list->Count() == 0) return;
  // The search starts behind the selected entry and passes over folders. When no file follows, the
  // selection stays where it was.
  SelectFileFrom(*list, list->Selected() + 1);
}

bool IsLastListFile() {
  TNCFileList* list = FileList();
  // True also without a list or entries, so a script looping until the last file stops.
  return !list || list->Count() == 0 || list->Selected() >= list->Count() - 1;
}

String FileNameFromList() {
  TNCFileList* list = FileList();
  if (!list || list->Selected() < 0 || list->Selected() >= list->Count()) return {};
  return list->Path(list->Selected());
}

bool SetListFolder(const String& FolderName) {
  TNCFileList* list = FileList();
  return list && list->SetFolder(NormalizePathDelimiters(FolderName));
}

void ListFileFilter(const String& Filter) {
  if (TNCFileList* list = FileList()) list->SetFilter(Filter);
}

int GetSelectedFileCount() {
  TNCFileList* list = FileList();
  return list ? int(list->SelectedFileNames().size()) : 0;
}

String GetSelectedFilename(int Index) {
  TNCFileList* list = FileList();
  const QStringList names = list ? list->SelectedFileNames() : QStringList();
  // Index is 0-based here, unlike line numbers. A negative one raises, while one past the end
  // gives an empty string, which lets a script count up until nothing comes back.
  if (Index < 0) RaiseLineIndexError(Index);
  if (Index >= names.size()) return {};
  return list->FolderPath() + names.at(Index);
}

// ---- Spreadsheet ----------------------------------------------------------------------------

namespace {

// The active sheet; connects when none is connected yet. A sheet once connected is used as it
// is, without asking whether the application is still there. Nil when none is available.
TNCSpreadsheet* Sheet() {
  TNCHostState& state = HostState();
  TNCSpreadsheet* sheet = Host().Spreadsheet();
  if (state.SpreadsheetConnection == TNCSpreadsheet::scConnected && sheet) return sheet;
  state.SpreadsheetConnection = sheet ? sheet->Connect() : TNCSpreadsheet::scNoApplication;
  static const char* const Status[] = {"Cannot Find Excel", "Excel Workbook Not Found",
                                       "No Excel Sheet", "Excel Start"};
  // The connection state is the index into Status, so the texts must stay in the order of the
  // enumerators' values.
  Host().DisplayStatus(QLatin1String(Status[state.SpreadsheetConnection]));
  return state.SpreadsheetConnection == TNCSpreadsheet::scConnected ? sheet : nullptr;
}

bool IsCell(int Row, int Col) { return Row >= 1 && Col >= 1; }

}  // namespace

void ExcelAdd(int Row, int Col, const String& S) {
  TNCSpreadsheet* sheet = Sheet();
  // Sheet() runs before the cell test, so a call with a bad cell can still connect and show a
  // status.
  if (sheet && IsCell(Row, Col)) sheet->SetCell(Row, Col, S);
}

String ExcelGet(int Row, int Col) {
  TNCSpreadsheet* sheet = Sheet();
  return sheet && IsCell(Row, Col) ? VarToStr(sheet->Cell(Row, Col)) : String();
}

void ExcelColor(int Row, int Col, int Color) {
  TNCSpreadsheet* sheet = Sheet();
  if (!sheet || !IsCell(Row, Col)) return;
  // Called for its range check alone, before the sheet is changed.
  SpreadsheetPaletteRGB(Color);  // an index outside the palette is a clear run-time error
  sheet->SetColorIndex(Row, Col, Color);
}

void ReleaseExcel() {
  TNCHostState& state = HostState();
  // Only a connection that found the application holds references.
  if (state.SpreadsheetConnection == TNCSpreadsheet::scNoApplication) return;
  // Reset before the release, so a second call returns early and the next cell operation connects
  // anew.
  state.SpreadsheetConnection = TNCSpreadsheet::scNoApplication;
  if (TNCSpreadsheet* sheet = Host().Spreadsheet()) sheet->Release();
}

}  // namespace orv
