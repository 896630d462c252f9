// The run and debug commands of the main window. The runs themselves are the session's
// (nc_session.h) over the IDE engine's run commands; the window adds the busy indicator, the
// execution hook that keeps the GUI alive, the NC view's read-only state during a filter and
// the result list's display.

#include "app/gui/main_form.h"

#include "app/gui/host_message_box.h"
#include "app/gui/nc_run_undo.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ncops/nc_session.h"
#include "platform/gui/forms.h"
#include "platform/rtl/scope_guard.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"

#include <QCoreApplication>

#include <functional>

namespace orv {

namespace {

// Messages are processed this often during a run (the machine calls the exec hook by the
// clock, its fast paths on): often enough for Stop to act at once and for the views to
// repaint, rarely enough to cost nothing.
constexpr int PumpIntervalMs = 40;

// How long a run's progress line leaves a notice in the status bar.
constexpr int RunNoticeMs = 4000;

// "1 line", "3 lines".
String LinesText(int Count) {
  return Count == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(Count);
}

}  // namespace

void TMainForm::IDEScripter1ExecHook(TObject*) {
  ++FMessagePumps;
  ShowFilterLine();
  QCoreApplication::processEvents();
}

void TMainForm::ShowFilterLine() {
  // The filter's progress, unless a script writes the status bar itself.
  if (FLinesToRun > 0 && !FScriptWroteStatus && FRunNoticeShown.hasExpired())
    display_status(QStringLiteral("Line %1 of %2").arg(Memo1->CurY() + 1).arg(FLinesToRun));
}

void TMainForm::ShowRunNotice(const String& Text) {
  display_status(Text);
  FRunNoticeShown.setRemainingTime(RunNoticeMs);
}

void TMainForm::ScripterPauseChanged(TObject*) {
  const bool paused = IDEScripter1->Running() && IDEScripter1->Paused();
  // The pause asked for holds once a machine of the run stands in it, before a statement (a
  // step off the last one stands at the run's end, where the pause ends at once).
  for (int i = 0; paused && FPauseAsked && i < IDEScripter1->Scripts()->Count(); ++i)
    if (TatVirtualMachine* machine = IDEScripter1->Scripts()->Items(i)->VirtualMachine();
        machine && machine->InPause() && machine->NextInstruction() &&
        machine->NextInstruction() != machine->StopInstruction())
      FPauseAsked = false;
  if (!paused) EndPauseView();
  if (paused && !FPauseShown) {
    FPauseShown = true;
    FStatusBeforePause = StatusText();
    FActiveLineAtCursorBeforePause = IDEMemo1->ActiveLineAtCursor();
    const int line = IDEMemo1->ActiveLine();
    IDEMemo1->SetActiveLineAtCursor(false);
    IDEMemo1->SetActiveLine(line);
  }
  // What the run does now is newer than a notice.
  FRunNoticeShown = QDeadlineTimer();
  // A stop shows the line it stands on (a filter's NC line); a run that goes on again, from a
  // pause or a step, shows it is running; a pause shows the indicator as paused, whose click
  // goes on.
  ShowFilterLine();
  // Outside a filter: that the run is paused, also in a handler of a form the run showed,
  // whose command has long reported its end.
  if (paused && FLinesToRun == 0) {
    String where;
    if (TIDEProjectFile* unit = IDEEngine1->ActiveFile(); unit && ScriptExecutionLine() >= 0)
      where =
          QStringLiteral(" at line %1 of %2").arg(ScriptExecutionLine() + 1).arg(unit->UnitName());
    display_status(QStringLiteral("Script paused") + where +
                   QStringLiteral(" (F9 goes on, F7 and F8 step, Ctrl+F2 stops)"));
  }
  if (IDEScripter1->Running()) progress_wheel(true);
}

void TMainForm::EndPauseView() {
  if (!FPauseShown) return;
  FPauseShown = false;
  display_status(FStatusBeforePause);
  IDEMemo1->SetActiveLineAtCursor(FActiveLineAtCursorBeforePause);
}

void TMainForm::InstallExecHook(TatScript* Script) {
  TatVirtualMachine* machine = Script ? Script->VirtualMachine() : nullptr;
  if (!machine) return;
  machine->OnExecHook = Bind<&TMainForm::IDEScripter1ExecHook>(this);
  machine->SetExecHookInterval(PumpIntervalMs);
  machine->SetCallExecHookEvent(true);
}

void TMainForm::InstallExecHook() {
  for (int i = 0; i < IDEEngine1->Files()->Count(); ++i)
    InstallExecHook(IDEEngine1->Files()->Items(i)->Script());
  InstallExecHook(IDEScripter1->CurrentScript());
}

void TMainForm::clear_script_vars() { HostState().ClearScriptVars(); }

void TMainForm::RunEngineScript() {
  SyncScriptFromEditor();
  InstallExecHook();
  // The settings dialog's Option Explicit box is hidden and unchecked: runs have it off.
  IDEScripter1->SetOptionExplicit(false);
  const TIDERunMode mode = HostState().FileType == 1 && !FRunActiveUnitOnly && IDEEngine1->MainUnit()
                               ? rmMainUnit
                               : rmActiveUnit;
  // A pause asked between two lines of a filter, or as the last line's run ended, holds this
  // run at its first statement.
  if (FPauseAsked)
    IDEEngine1->DebugTraceInto(mode);
  else
    IDEEngine1->RunScript(mode);
}

bool TMainForm::RunRequestRefused() {
  // A request during a run is refused, so that no filter loop ever nests inside another; a
  // paused run stays where it stands until the user says how it goes on.
  if (IDEScripter1->CurrentMachine() && IDEScripter1->Running() && IDEScripter1->Paused()) {
    ShowRunNotice(QStringLiteral("A script is paused: F9 goes on, F7 and F8 step, Ctrl+F2 "
                                 "stops"));
    return true;
  }
  const bool running = (IDEScripter1->CurrentMachine() && IDEScripter1->Running()) ||
                       FRunDepth > 0 || FSession->RunActive();
  if (running) ShowRunNotice(QStringLiteral("A script is running: stop it before running again"));
  return running;
}

bool TMainForm::ExplainNothingToRun(bool FilterLoop) {
  if (!IDEEngine1->ActiveFile()) {
    display_status(QStringLiteral("Nothing to run: open a script or choose New Script"));
    return true;
  }
  if (FilterLoop && NCLineCount() == 0) {
    display_status(QStringLiteral("No NC lines to run the filter on: load an NC file first"));
    return true;
  }
  return false;
}

void TMainForm::ReportRunEnd(bool FilterLoop) {
  if (FStoppedDuringRun) {
    if (!FilterLoop)
      display_status(QStringLiteral("Script stopped"));
    else if (FNCTextReplaced)
      display_status(QStringLiteral("Stopped after %1 of %2")
                         .arg(FLinesRun)
                         .arg(LinesText(FLinesToRun)));
    else
      display_status(QStringLiteral("Stopped after %1 of %2; the edits of those lines are kept "
                                    "(Ctrl+Z in the NC view takes the run back)")
                         .arg(FLinesRun)
                         .arg(LinesText(FLinesToRun)));
    return;
  }
  // What a script wrote last stays; nothing ran, and the reason stays.
  if (FScriptWroteStatus || FLinesRun == 0) return;
  display_status(FilterLoop ? QStringLiteral("Filter finished: %1 run").arg(LinesText(FLinesRun))
                            : QStringLiteral("Script finished"));
}

void TMainForm::ShowResults() {
  const TNCResultList& results = FSession->Results();
  QByteArray block;
  block.reserve(qsizetype(results.Count()) * 24);
  for (int i = 0; i < results.Count(); ++i) {
    if (i) block += '\n';
    results.AppendUtf8(i, block);
  }
  // Read as a file's bytes: ASCII lines stay in the block, no string per line.
  ResultMemo->Lines()->LoadFromBytes(block);
  if (results.Count() > 0) ResultMemo->SetCurY(results.Count() - 1);
}

void TMainForm::RunCommand(const std::function<void()>& Body, bool FilterLoop,
                           bool NeedsActiveFile) {
  if (RunRequestRefused()) return;
  ++FRunDepth;
  FPauseAsked = false;
  turn_on_watches();
  FSession->HasActiveFile = IDEEngine1->ActiveFile() != nullptr;
  FLinesRun = 0;
  FFilterRunFailed = false;
  FStoppedDuringRun = false;
  FScriptWroteStatus = false;
  FLinesToRun = 0;
  if (!NeedsActiveFile || !ExplainNothingToRun(FilterLoop)) {
    if (FilterLoop) FLinesToRun = NCLineCount();
    display_status(FilterLoop
                       ? QStringLiteral("Running the filter over %1").arg(LinesText(FLinesToRun))
                       : QStringLiteral("Running the script"));
  }
  // Whatever the run's scripts change in the NC text is one undo step.
  TNCRunUndoRecorder undo(*Memo1->Core());
  const auto runUndo = ScopedValue(FRunUndo, &undo);
  FNCTextReplaced = false;
  // The running script's source stays as it was compiled, and the user reads the NC text
  // while a filter's scripts edit it: no typing into the lines under the loop.
  const bool editorReadOnly = IDEMemo1->ReadOnly();
  IDEMemo1->SetReadOnly(true);
  // The highlighted line is where a paused script stands: it does not follow the caret.
  const bool activeLineAtCursor = IDEMemo1->ActiveLineAtCursor();
  IDEMemo1->SetActiveLineAtCursor(false);
  if (FilterLoop) Memo1->SetReadOnly(true);
  progress_wheel(FilterLoop || FSession->HasActiveFile);
  {
    bool completed = false;
    // Also when the run raises: the error then goes on to the application's handling.
    const auto finish = ScopeExit([&] {
      FFilterRunFailed = FilterLoop && !completed;
      if (FilterLoop) Memo1->SetReadOnly(false);
      undo.Finish();
      progress_wheel(false);
      ShowResults();
      IDEMemo1->SetReadOnly(editorReadOnly);
      IDEMemo1->SetActiveLineAtCursor(activeLineAtCursor);
      ReportRunEnd(FilterLoop);
      FLinesToRun = 0;
      --FRunDepth;
    });
    Body();
    completed = true;
  }
  FinishCommandAfterRun();
}

void TMainForm::RunButtonImageClick(TObject*) {
  RunCommand([this] { FSession->RunScriptOnce(); }, false);
}

void TMainForm::RunAllButtonClick(TObject*) {
  RunCommand(
      [this] {
        // The filter starts with an empty result list: shown so at once, not when it ends.
        ResultMemo->Lines()->Clear();
        FSession->RunFilterOnFile();
      },
      true);
}

void TMainForm::OneTimeButtonClick(TObject*) {
  // Always the active unit, whatever the file type says.
  RunCommand(
      [this] {
        const auto activeUnitOnly = ScopedValue(FRunActiveUnitOnly, true);
        FSession->RunOnButton();
      },
      false);
}

void TMainForm::AdvWiiProgressBar1Click(TObject*) {
  // The indicator a paused run keeps goes on with it.
  if (IDEScripter1->CurrentMachine() && IDEScripter1->Running() && IDEScripter1->Paused()) {
    IDEScripter1->SetPaused(false);
    return;
  }
  if (RunRequestRefused()) return;
  InstallExecHook();
  DebugCommand([this] { IDEEngine1->RunProject(); });
}

void TMainForm::StopScript1Click(TObject*) {
  // A record kept unposted keeps the run as it is.
  if (!IDEEngine1->RunRecordsSettled()) return;
  if (FRunDepth > 0) FStoppedDuringRun = true;
  // A run whose command has ended lives on in its forms (their timers, their handlers): the
  // stop is this command's to report.
  const bool formsLiveOn =
      FRunDepth == 0 && (IDEScripter1->Running() || IDEEngine1->HasRunForms());
  FPauseAsked = false;
  HostState().StopRequested = true;
  IDEEngine1->DebugReset();
  if (FCompiledScripter && FCompiledScripter->Running()) FCompiledScripter->HaltWholeRun();
  turn_off_watches();
  FSession->StopCommand();
  progress_wheel(false);
  ShowResults();
  turn_on_watches();
  if (formsLiveOn) display_status(QStringLiteral("Script stopped"));
}

// A form a run shows modally, or a box its script puts up, blocks this window while its
// handlers may loop for ever: Stop Script (and Pause Script, were it given a key) stays within
// reach of its key in every window of the program while a run goes on or its forms are up.
// Elsewhere the key would clear the results. The run's windows look at their own keys first.
void TMainForm::ProgramShortCut(TWMKey& Message, bool& Handled) {
  if (!IDEScripter1->Running() && FRunDepth == 0 && !IDEEngine1->HasRunForms()) return;
  const TShortCut shortCut = ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
  for (const char* caption : {"Stop Script", "Pause Script"}) {
    TAction* action = Action(QString::fromLatin1(caption));
    if (!action || !action->HandlesShortCut(shortCut)) continue;
    Handled = action->Execute();
    return;
  }
}

void TMainForm::RunScript1Click(TObject*) {
  // A run paused at a breakpoint or by a step goes on, as F9 does in the debugger; there is no
  // other run to start from here, and the status bar says which commands start one.
  if (IDEScripter1->CurrentMachine() && IDEScripter1->Running() && IDEScripter1->Paused()) {
    IDEScripter1->SetPaused(false);
    return;
  }
  ShowRunNotice(QStringLiteral("Run Script goes on with a paused script; to run the script "
                               "choose Run Script Once, Run Filter On File or Run On Button"));
}

void TMainForm::PauseScript1Click(TObject*) {
  if (FCompiledScripter && FCompiledScripter->Running()) {
    // Its code is not a unit of the editor: there is no line to stand on.
    display_status(QStringLiteral("A compiled script cannot be paused: Stop ends it"));
    return;
  }
  // Between two lines of a filter no script runs: the next line's run starts paused.
  const bool pausedAlready = IDEScripter1->Running() && IDEScripter1->Paused();
  if (IDEScripter1->Running() || FRunDepth > 0) IDEEngine1->DebugPause();
  if (!pausedAlready) FPauseAsked = FRunDepth > 0;
  // Once the run stands in the pause the indicator comes back, saying so.
  progress_wheel(IDEScripter1->Running() && IDEScripter1->Paused());
}

void TMainForm::DebugCommand(const std::function<void()>& Body) {
  const bool starts = !IDEScripter1->Running();
  if (starts) ++FRunDepth;
  // A step goes on with the run (or starts one): the indicator stays while the run lasts.
  progress_wheel(true);
  const bool activeLineAtCursor = IDEMemo1->ActiveLineAtCursor();
  if (starts) IDEMemo1->SetActiveLineAtCursor(false);
  {
    const auto finish = ScopeExit([&] {
      progress_wheel(IDEScripter1->Running());
      if (starts) {
        IDEMemo1->SetActiveLineAtCursor(activeLineAtCursor);
        --FRunDepth;
      }
    });
    Body();
  }
  if (starts) FinishCommandAfterRun();
}

// A step starts the script paused before its first line when it is not running; the run then
// goes on inside the step's call, as the engine's runs do.
bool TMainForm::StepRefused() {
  if (!IDEScripter1->Running() && FRunDepth > 0) {
    // A run of code that is no unit (a compiled script) is going: a step would start a second
    // run inside it.
    ShowRunNotice(QStringLiteral("A script is running: stop it before stepping"));
    return true;
  }
  return !IDEScripter1->Running() && ExplainNothingToRun(false);
}

// A step off a filter line's last statement ends that line's run: the next line's run stands
// at its first statement, as a step within one line does. The step's own command may see the
// pause it leaves: the pause is asked once the step goes.
void TMainForm::StepWithinFilter(const std::function<void()>& Step) {
  const bool inFilterLine = FLinesToRun > 0 && IDEScripter1->Running() && IDEScripter1->Paused();
  DebugCommand(Step);
  if (inFilterLine && IDEScripter1->Running() && !IDEScripter1->Paused()) FPauseAsked = true;
}

void TMainForm::StepInto1Click(TObject*) {
  if (StepRefused()) return;
  SyncScriptFromEditor();
  IDEScripter1->SetOptionExplicit(false);
  StepWithinFilter([this] { IDEEngine1->DebugTraceInto(rmMainUnit); });
}

void TMainForm::StepOver1Click(TObject*) {
  if (StepRefused()) return;
  SyncScriptFromEditor();
  IDEScripter1->SetOptionExplicit(false);
  StepWithinFilter([this] { IDEEngine1->DebugStepOver(rmMainUnit); });
}

void TMainForm::ToggleBreakpoint1Click(TObject*) {
  if (!IDEEngine1->ActiveScript()) return;
  IDEEngine1->DebugToggleBreak(IDEMemo1->CurY() + 1);
}

void TMainForm::ClearAllBreakpoints1Click(TObject*) {
  // The line breaks of every unit go too: they would come back at the next compile, and the
  // editor's marks would show breakpoints that no longer stop.
  for (int i = 0; i < IDEEngine1->Files()->Count(); ++i)
    if (TatScript* script = IDEEngine1->Files()->Items(i)->Script()) script->Breaks()->Clear();
  if (IDEScripter1->CurrentScript()) IDEScripter1->BreakPoints()->Clear();
  IDEEngine1->RefreshMemoBreakpoints();
}

void TMainForm::RunCompiledScript1Click(TObject*) {
  if (RunRequestRefused()) return;
  String fileName;
  SelectOpenFileName(QStringLiteral("Compiled Script"), QStringLiteral("pcu"), String(),
                     fileName);
  if (fileName.isEmpty()) return;
  RunCommand(
      [&] {
        // A scripter of its own: the compiled code's classes and forms never meet the open
        // units' (a form unit compiled from an open one defines the same class), and the
        // script outlives the run, so that its error can still be shown.
        FCompiledScripter.reset();
        FCompiledScripter = std::make_unique<TatScripter>(nullptr);
        FCompiledFileName = fileName;
        TNCRunSession::PrepareScripter(FCompiledScripter.get());
        FCompiledScripter->SetOptionExplicit(false);
        const String wanted =
            QStringLiteral("a compiled script (.pcu) written by Compile Script.");
        try {
          FCompiledScripter->LoadCodeFromFile(fileName);
        } catch (const EatInternalError& E) {
          // The file's fault, not the program's: it is named with what is wrong with it.
          throw Exception(CompiledScriptLoadErrorText(fileName, E) +
                          QStringLiteral("\r\nChoose ") + wanted);
        } catch (const Exception& E) {
          throw Exception(E.Message() + QStringLiteral("\r\nRun Compiled Script cannot run ") +
                          fileName + QStringLiteral(": choose ") + wanted);
        }
        InstallExecHook(FCompiledScripter->CurrentScript());
        ++FLinesRun;
        FCompiledScripter->Execute();
      },
      false, false);
}

}  // namespace orv
