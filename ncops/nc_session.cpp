#include "ncops/nc_session.h"

#include "languages/libraries/vbscript_library.h"
#include "ncops/nc_words.h"
#include "ncops/ops_library.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"
#include "platform/rtl/scope_guard.h"

#include <QDir>

#include <algorithm>

namespace orv {

namespace {

constexpr int MB_ABORTRETRYIGNORE = 2, MB_ICONWARNING = 0x30, IDABORT = 3;

}  // namespace

TNCRunSession::TNCRunSession(TatCustomScripter* AScripter)
    : TNCRunSession(AScripter, nullptr) {}

TNCRunSession::TNCRunSession(TatCustomScripter* AScripter, TScrMemoCore* AView)
    : FScripter(AScripter),
      FOwnView(AView ? nullptr : std::make_unique<TScrMemoCore>()),
      FView(AView ? AView : FOwnView.get()),
      FUserFilesFolder(QDir::homePath() + u'/') {
  // The NC view holds the text exactly as loaded: no trimming of trailing blanks.
  FView->TrimTrailingSpaces = false;
  if (!FScripter->LibrariesDeferred()) PrepareScripter();
  RunActiveUnit = [this] { FScripter->Execute(); };
  AbortQuestion = [this](const String& AText) {
    TatVirtualMachine* machine = FScripter->CurrentMachine();
    return machine && machine->MessageBox(AText, MB_ABORTRETRYIGNORE | MB_ICONWARNING,
                                          String()) == IDABORT;
  };
  SetOpsMainForm(this);
}

TNCRunSession::~TNCRunSession() {
  if (OpsMainForm() != this) return;
  SetOpsMainForm(nullptr);
  // The sheet the scripts connected to belonged to this host's spreadsheet.
  HostState().SpreadsheetConnection = TNCSpreadsheet::scNoApplication;
}

void TNCRunSession::PrepareScripter() { PrepareScripter(FScripter); }

void TNCRunSession::PrepareScripter(TatCustomScripter* AScripter) {
  AScripter->AddLibrary<TatVBScriptLibrary>(true);
  // The NC operations win name clashes with the general routine libraries (FormatNumber,
  // CloseFile): an NC script means the NC operation. The library added last wins, so it goes
  // to the end of the list.
  const TatScripterLibraryClass ops = LibraryClassOf<TatOrvantisOpsLibrary>();
  if (TatScripterLibrary* library = AScripter->FindLibraryByClass(ops)) {
    if (AScripter->LibInstances().back() == library) return;
    AScripter->RemoveLibraryInstance(library, ops->LibraryName());
    library->Free();
  }
  AScripter->AddLibrary(ops, true);
}

void TNCRunSession::DisplayStatus(const String& Text) {
  FStatus = Text;
  if (OnStatus) OnStatus(Text);
}

void TNCRunSession::DisplayFileName(const String& Text) {
  FFileName = Text;
  if (OnFileName) OnFileName(Text);
}

bool TNCRunSession::AskAbort(const String& Text) { return AbortQuestion && AbortQuestion(Text); }

void TNCRunSession::DebugReset() {
  if (FScripter->Running()) FScripter->Halt();
}

void TNCRunSession::FinishedSending() {
  FFinishedSending = true;
  DebugReset();
  FView->SetActiveLine(0);
  if (FView->Lines()->Count() > 0) FView->SetCurY(0);
}

void TNCRunSession::SetCurrentLine(int Index) {
  if (FView->Lines()->Count() > 0) FView->SetCurY(Index);
}

void TNCRunSession::RunOnce() {
  TNCHostState& state = HostState();
  const TScrMemoStrings& lines = *FView->Lines();
  const int lineIndex = FView->CurY();
  // The line as read becomes a string only if the script leaves it as the output line or fails.
  if (lines.Count() > 0)
    lines.Snapshot(lineIndex, FLineRead);
  else
    FLineRead = TLineSnapshot();
  state.OutputLineAsRead = true;
  const auto settleOutput = [&state, this] {
    if (!state.OutputLineAsRead) return;
    state.OutputLine = FLineRead.ToString();
    state.OutputLineAsRead = false;
  };
  auto settled = ScopeExit(settleOutput);
  FPrint.Clear();
  if (!HasActiveFile) return;
  const int stopsBefore = FStopCommands;
  FFinishedSending = false;
  try {
    RunActiveUnit();
  } catch (const EatCompileError&) {
    throw;  // about the script, not about a line
  } catch (const EAbort&) {
    throw;
  } catch (Exception& e) {
    // Whoever reports the error names the NC line the script was run on, as it read it.
    if (lines.Count() > 0)
      e.SetMessage(e.Message() + QStringLiteral("\r\nNC line %1: %2")
                                     .arg(lineIndex + 1)
                                     .arg(QuotedExcerpt(FLineRead.ToString())));
    throw;
  }
  if (FStopCommands != stopsBefore) return;
  if (!FFinishedSending && lines.Count() > 0) MoveRunningLine(FView->CurY() + 1);
  settleOutput();
  if (!state.OutputLine.isEmpty()) FResults.Add(state.OutputLine);
}

void TNCRunSession::RunScriptOnce() {
  if (RunActive()) return;
  FViewHeld = false;
  auto running = ScopedIncrement(FRunDepth);
  RunOnce();
}

void TNCRunSession::RunOnButton() {
  if (RunActive()) return;
  FViewHeld = false;
  auto running = ScopedIncrement(FRunDepth);
  FPrint.Clear();
  if (HasActiveFile) RunActiveUnit();
}

void TNCRunSession::RunFilterOnFile() {
  if (RunActive()) return;
  FViewHeld = false;
  auto running = ScopedIncrement(FRunDepth);
  TNCHostState& state = HostState();
  FResults.Clear();
  DebugReset();
  state.ClearScriptVars();
  state.RotateModal = {};
  const TScrMemoStrings& lines = *FView->Lines();
  int line = state.StartAtCurrentLine ? FView->CurY() - 1 : -1;
  // Lines a script appends are not run, and deleting lines never runs a line twice.
  const int lastAtStart = lines.Count() - 1;
  FResults.SetCapacity(lines.Count());
  FResults.ReserveText(lines.TextLength());
  state.StopRequested = false;
  FScripter->BeginRunSeries();
  auto series = ScopeExit([this] { FScripter->EndRunSeries(); });
  while (!state.StopRequested && line < std::min(lastAtStart, lines.Count() - 1)) {
    if (state.LineJumped) {
      line = FView->CurY();
      state.LineJumped = false;
      if (line > lastAtStart) break;
    } else {
      ++line;
      // The run before has mostly put the caret there already.
      if (FView->CurY() != line) MoveRunningLine(line);
    }
    RunOnce();
    // A line's run may never reach the exec hook's clock (a script without a loop): between
    // lines the window answers as during any run.
    if (TatVirtualMachine* machine = FScripter->CurrentMachine()) machine->ExecHookIfDue();
  }
}

void TNCRunSession::ViewScrolledByUser() {
  if (RunActive()) FViewHeld = true;
}

void TNCRunSession::KeepHeldView(const std::function<void()>& Move) {
  if (!FViewHeld) {
    Move();
    return;
  }
  const int top = FView->TopLine();
  const int left = FView->LeftCol();
  Move();
  FView->SetTopLine(top);
  FView->SetLeftCol(left);
}

// The view follows the running line, unless the user has scrolled it during this run command.
void TNCRunSession::MoveRunningLine(int ALine) {
  KeepHeldView([this, ALine] { FView->SetCurY(ALine); });
}

void TNCRunSession::MoveCaret(int X, int Y) {
  KeepHeldView([this, X, Y] { FView->SetCursor(X, Y); });
}

void TNCRunSession::StopCommand() {
  TNCHostState& state = HostState();
  ++FStopCommands;
  state.StopRequested = true;
  DebugReset();
  state.ClearScriptVars();
  SetCurrentLine(0);
  FResults.Clear();
}

}  // namespace orv
