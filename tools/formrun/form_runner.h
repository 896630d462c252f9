#pragma once
// TFormRunner: runs a script (.psc, .bsc, .pcu) on the GUI machine as formrun does, for the tool
// and for tests that drive its forms in their own process.
//
//   TFormRunner runner(options);
//   int code = runner.Run();  // load, main block, then handle messages until no form is open
//
// Step by step (tests): Load, RunMainBlock, then work with Forms(), WaitWhileFormsOpen, Finish.
// The scripter has the runner's defaults (Option Explicit and short Boolean evaluation on, form
// events loaded, classes of form components defined from their published properties), the
// libraries every program offers, Print and PrintLn, and "Application"; scripts call functions
// of shared libraries only when the options allow it. The main block's result is written to
// standard output as scriptrun writes it. The dialogs answer from the answer file
// (TConsoleDialogs). An exception that a script's event
// handler raises is written to standard error and makes the exit code ecRuntimeError; the
// forms stay open.

#include "platform/rtl/types.h"

#include <QList>
#include <memory>

class QTimer;

namespace orv {

class TatScripter;
class TComponent;
class TCustomForm;
class TScriptForm;
class TDialogProvider;
class TRunnerExceptionSink;
class TRunnerMessagePump;
class TQuitWatchdog;

struct TFormRunOptions {
  String File;
  String Input;        // answer file; empty: no answers
  // Milliseconds after which a running script is halted and every form closed; -1: never.
  int QuitAfter = -1;
  bool AllowDLLCalls = false;  // the scripter's switch for native code
};

class TFormRunner {
public:
  explicit TFormRunner(const TFormRunOptions& AOptions);
  ~TFormRunner();

  // Load, RunMainBlock, WaitWhileFormsOpen and Finish in turn; the exit code.
  int Run();

  // Each gives -1 when all went well, else the exit code.
  int Load();
  int RunMainBlock();
  // Handles messages while a form of the scripts is visible (a form unit's or a built one).
  void WaitWhileFormsOpen();
  // Closes and frees the scripts' forms, frees what the scripts left alive; the exit code.
  int Finish();

  TatScripter* Scripter() const { return FScripter.get(); }
  // The forms the scripts made (not the form units' templates), oldest first.
  QList<TScriptForm*> Forms() const;
  // The visible windows: the scripts' form units' forms (a unit's own form too, which its main
  // block may show) and the forms scripts built at run time through the Forms library.
  QList<TCustomForm*> VisibleForms() const;
  // Closes every visible form of the scripts (a modal one with mrCancel).
  void CloseForms();
  // What the quit time does: halts a running script, then closes the forms. Repeated every
  // QuitRepeatMs until the forms are closed.
  void Quit();
  static constexpr int QuitRepeatMs = 100;

private:
  // AForm is the form a unit of the run made for itself (its main block's Self).
  bool IsUnitForm(const TComponent* AForm) const;
  TFormRunOptions FOptions;
  std::unique_ptr<TatScripter> FScripter;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
  std::unique_ptr<QTimer> FQuitTimer;
  std::unique_ptr<TRunnerExceptionSink> FExceptionSink;
  std::unique_ptr<TRunnerMessagePump> FMessagePump;
  std::unique_ptr<TQuitWatchdog> FQuitWatchdog;
  int FExitCode = 0;
  bool FLoaded = false;
};

}  // namespace orv
