#include "tools/formrun/form_runner.h"

#include "bindings/libraries/binding_libraries.h"
#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/gui/forms.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/vcl/script_form.h"
#include "source/vcl/scripter_init.h"
#include "tools/formrun/console_dialogs.h"
#include "tools/common/tool_support.h"

#include <QTimer>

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

TFormRunner::TFormRunner(const TFormRunOptions& AOptions) : FOptions(AOptions) {
  RegisterPascalScript();
  RegisterBasicScript();
  RegisterRoutineLibraries();
  RegisterBindingLibraries();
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
  if (code < 0) WaitWhileFormsOpen();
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
  FScripter->SetLoadFormEvents(true);
  FScripter->SetAutoLoadClassUsingRTTI(true);
  tools::DefinePrintRoutines(*FScripter);
  FScripter->AddObject(QStringLiteral("Application"), Application);
  tools::SearchBesideScript(*FScripter, FOptions.File);
  const int loaded = tools::LoadScript(*FScripter, FOptions.File);
  FLoaded = loaded < 0;
  return loaded;
}

int TFormRunner::RunMainBlock() {
  if (FOptions.QuitAfter >= 0) {
    FQuitTimer = std::make_unique<QTimer>();
    FQuitTimer->setSingleShot(true);
    QObject::connect(FQuitTimer.get(), &QTimer::timeout, [this] { CloseForms(); });
    FQuitTimer->start(FOptions.QuitAfter);
  }
  try {
    FScripter->Execute();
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
    if (scriptForm && (scriptForm->TemplateForm() || !scriptForm->RunScript() ||
                       scriptForm->RunScript()->Scripter() != FScripter.get()))
      continue;
    if (form->Visible()) forms << form;
  }
  return forms;
}

void TFormRunner::WaitWhileFormsOpen() {
  while (!VisibleForms().isEmpty()) Application->HandleMessage();
}

void TFormRunner::CloseForms() {
  for (TCustomForm* form : VisibleForms()) form->Close();
}

int TFormRunner::Finish() {
  if (!FScripter) return FExitCode;
  FQuitTimer.reset();
  // Forms go before the scripter that runs their events.
  for (TScriptForm* form : Forms()) delete form;
  int code = FLoaded ? tools::FreeScriptObjects(*FScripter, FExitCode) : FExitCode;
  FScripter.reset();
  return code;
}

}  // namespace orv
