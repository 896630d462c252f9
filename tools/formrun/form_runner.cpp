#include "tools/formrun/form_runner.h"

#include "app/start/script_libraries.h"
#include "platform/gui/forms.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/vcl/script_form.h"
#include "source/vcl/scripter_init.h"
#include "tools/gui_support/console_dialogs.h"
#include "tools/common/tool_support.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace orv {

// Where exceptions of the scripts' event handlers end: written out, remembered in the exit code.
class TRunnerExceptionSink : public TObject {
  ORV_CLASS(TRunnerExceptionSink, TObject)
public:
  explicit TRunnerExceptionSink(int* AExitCode) : FExitCode(AExitCode) {}
  void Handle(TObject*, Exception* E) {
    tools::WriteError(E->Message());
    *FExitCode = tools::ecRuntimeError;
  }

private:
  int* FExitCode;
};
ORV_IMPLEMENT_CLASS(TRunnerExceptionSink, "FormRun")

// With a quit time, a running script handles the GUI's messages now and then, so that the quit
// timer fires also while a script's main block or event handler loops for ever.
class TRunnerMessagePump : public TObject {
  ORV_CLASS(TRunnerMessagePump, TObject)
public:
  // Messages are handled this often: the machine calls the hook by the clock.
  static constexpr int IntervalMs = 40;
  void ExecHook(TObject*) { QCoreApplication::processEvents(); }
};
ORV_IMPLEMENT_CLASS(TRunnerMessagePump, "FormRun")

// The last resort of the quit time. A script blocked where no message is handled (a long Sleep,
// a wait for input) cannot be halted: a while after the quit time the program ends itself, with
// the exit code of a run-time error, instead of waiting for ever.
class TQuitWatchdog {
public:
  explicit TQuitWatchdog(int AQuitAfter)
      : FThread([this, AQuitAfter] { Watch(std::chrono::milliseconds(AQuitAfter) + Grace); }) {}
  TQuitWatchdog(const TQuitWatchdog&) = delete;
  TQuitWatchdog& operator=(const TQuitWatchdog&) = delete;
  ~TQuitWatchdog() {
    {
      const std::lock_guard lock(FMutex);
      FFinished = true;
    }
    FWake.notify_one();
    FThread.join();
  }

private:
  // Time for the halt and the closing of the forms, which are slow under a debugger or the
  // sanitizers too.
  static constexpr std::chrono::seconds Grace{10};

  void Watch(std::chrono::milliseconds ALimit) {
    std::unique_lock lock(FMutex);
    if (FWake.wait_for(lock, ALimit, [this] { return FFinished; })) return;
    tools::WriteError(QStringLiteral("The script did not stop at the quit time."));
    std::_Exit(tools::ecRuntimeError);
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  bool FFinished = false;
  std::thread FThread;  // last: it starts once the rest is made
};

TFormRunner::TFormRunner(const TFormRunOptions& AOptions) : FOptions(AOptions) {
  RegisterScriptLibraries();
  InitializeScripterGUI();
  FPreviousDialogs = SetDialogProvider(std::make_unique<TConsoleDialogs>());
  FExceptionSink = std::make_unique<TRunnerExceptionSink>(&FExitCode);
  Application->OnException = Bind<&TRunnerExceptionSink::Handle>(FExceptionSink.get());
}

TFormRunner::~TFormRunner() {
  if (FScripter) Finish();
  Application->OnException = TExceptionEvent();
  SetDialogProvider(std::move(FPreviousDialogs));
  FinalizeScripterGUI();
}

int TFormRunner::Run() {
  int code = Load();
  if (code < 0) code = RunMainBlock();
  if (code < 0) {
    // A form unit's form shows only when its main block shows it (the form file's Visible
    // does not): say why the run ends at once rather than end without a word.
    if (VisibleForms().isEmpty() && Forms().isEmpty()) {
      const TatScriptInfo* info = FScripter->CurrentScript()->ScriptInfo();
      if (info->IsForm())
        tools::WriteError(QStringLiteral("The form unit's main block shows no form, so the run "
                                         "ends: create the form there with "
                                         "%1.Create(Application) and call its Show.")
                              .arg(info->ScriptClassName()));
    }
    WaitWhileFormsOpen();
  }
  const int finished = Finish();
  return code >= 0 ? code : finished;
}

int TFormRunner::Load() {
  if (!FOptions.Input.isEmpty()) {
    if (const int failed = tools::LoadAnswers(FOptions.Input); failed >= 0) return failed;
  }
  FScripter = std::make_unique<TatScripter>(nullptr);
  FScripter->SetOptionExplicit(true);
  FScripter->SetShortBooleanEval(true);
  FScripter->SetAllowDLLCalls(FOptions.AllowDLLCalls);
  FScripter->SetLoadFormEvents(true);
  FScripter->SetAutoLoadClassUsingRTTI(true);
  tools::PrepareRunnerLibraries(*FScripter);
  FScripter->AddObject(QStringLiteral("Application"), Application);
  tools::SearchBesideScript(*FScripter, FOptions.File);
  const int loaded = tools::LoadScript(*FScripter, FOptions.File);
  FLoaded = loaded < 0;
  return loaded;
}

int TFormRunner::RunMainBlock() {
  if (FOptions.QuitAfter >= 0) {
    FMessagePump = std::make_unique<TRunnerMessagePump>();
    for (int i = 0; i < FScripter->Scripts()->Count(); ++i)
      if (TatVirtualMachine* machine = FScripter->Scripts()->Items(i)->VirtualMachine()) {
        machine->OnExecHook = Bind<&TRunnerMessagePump::ExecHook>(FMessagePump.get());
        machine->SetExecHookInterval(TRunnerMessagePump::IntervalMs);
        machine->SetCallExecHookEvent(true);
      }
    // After the quit time the halt is repeated, as a user presses Stop again: a script halted
    // in a protected block runs its finally part, which may loop for ever too.
    FQuitTimer = std::make_unique<QTimer>();
    QObject::connect(FQuitTimer.get(), &QTimer::timeout, [this] {
      FQuitTimer->setInterval(QuitRepeatMs);
      Quit();
    });
    FQuitTimer->start(FOptions.QuitAfter);
    FQuitWatchdog = std::make_unique<TQuitWatchdog>(FOptions.QuitAfter);
  }
  try {
    const Variant result = FScripter->Execute();
    if (!result.IsNull() && !result.IsEmpty())
      tools::WriteResult(tools::ValueText(result) + u'\n');
  } catch (const tools::EOutputError&) {
    return tools::ecRuntimeError;
  } catch (const EAbort&) {
    // The script stopped itself without an error.
  } catch (const Exception& e) {
    tools::WriteError(e.Message());
    return tools::ecRuntimeError;
  }
  return -1;
}

QList<TScriptForm*> TFormRunner::Forms() const {
  QList<TScriptForm*> forms;
  if (!FScripter || !Screen) return forms;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    auto* form = Is<TScriptForm>(Screen->CustomForms(i));
    if (form && !form->TemplateForm() && form->RunScript() &&
        form->RunScript()->Scripter() == FScripter.get())
      forms << form;
  }
  return forms;
}

QList<TCustomForm*> TFormRunner::VisibleForms() const {
  QList<TCustomForm*> forms;
  if (!FScripter || !Screen) return forms;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    auto* scriptForm = Is<TScriptForm>(form);
    if (scriptForm && !(scriptForm->TemplateForm() ? IsUnitForm(scriptForm)
                                                   : scriptForm->RunScript() &&
                                                         scriptForm->RunScript()->Scripter() ==
                                                             FScripter.get()))
      continue;
    if (form->Visible()) forms << form;
  }
  return forms;
}

bool TFormRunner::IsUnitForm(const TComponent* AForm) const {
  TatScripts* scripts = FScripter->Scripts();
  for (int i = 0; i < scripts->Count(); ++i)
    if (scripts->Items(i)->ScriptForm() == AForm) return true;
  return false;
}

void TFormRunner::WaitWhileFormsOpen() {
  // A handler whose output failed has ended the script's work: the forms close.
  while (!VisibleForms().isEmpty() && tools::FlushOutput()) Application->HandleMessage();
}

void TFormRunner::CloseForms() {
  for (TCustomForm* form : VisibleForms()) form->Close();
}

// As the Stop command: a script still running (a loop in the main block or a handler) is halted
// first, then the forms close.
void TFormRunner::Quit() {
  if (FScripter && FScripter->Running()) FScripter->Halt();
  CloseForms();
}

int TFormRunner::Finish() {
  if (!FScripter) return FExitCode;
  FQuitTimer.reset();
  // The forms and the script objects are freed under the watchdog: their handlers may block too.
  const std::unique_ptr<TQuitWatchdog> watchdog = std::move(FQuitWatchdog);
  // Forms go before the scripter that runs their events.
  for (TScriptForm* form : Forms()) delete form;
  int code = FLoaded ? tools::FreeScriptObjects(*FScripter, FExitCode) : FExitCode;
  FScripter.reset();
  return FLoaded ? tools::ScriptExitCode(code) : code;
}

}  // namespace orv
