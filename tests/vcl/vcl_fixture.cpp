/*
 * Sets up a fresh scripter for each GUI adapter test and gathers what its scripts report. SetUp
 * puts scripted dialogs in place and defines the host routines, Load compiles a source with its
 * form text, and Run executes it. During a run the host routines write to Log and Kept, which the
 * tests read afterwards, or from a timer while the script is paused. Load must come before Run,
 * and TearDown puts the earlier dialog provider back.
 */
#include "tests/vcl/vcl_fixture.h"

#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/machine_proc.h"
#include "source/core/script.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"
#include "source/vcl/script_form.h"

#include <gtest/gtest.h>

namespace orv::test {

const char* const EditButtonLabelForm = R"(object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Designed'
  ClientHeight = 120
  ClientWidth = 240
  object Label1: TLabel
    Left = 8
    Top = 80
    Caption = 'none'
  end
  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 150
    Text = 'G01 X10'
  end
  object Button1: TButton
    Left = 8
    Top = 40
    Caption = 'Add'
    OnClick = Button1Click
  end
end
)";

String FormUnit(const char* ARoutines) {
  return QStringLiteral("{$FORM TForm1, unit1.sfm}\n") + QString::fromLatin1(ARoutines) +
         QStringLiteral("\nvar\n  F: TForm1;\n"
                        "begin\n  F := TForm1.Create(nil);\n  Keep(F);\nend.\n");
}

void VclScripter::SetUp() {
  RegisterPascalScript();
  RegisterBasicScript();
  RegisterRoutineLibraries();
  auto dialogs = std::make_unique<TScriptedDialogs>();
  // The plain pointer is taken before the provider is moved away, and is good only until TearDown
  // replaces that provider.
  Dialogs = dialogs.get();
  FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  Scripter = std::make_unique<TatScripter>(nullptr);
  Scripter->SetLoadFormEvents(true);
  Scripter->SetAutoLoadClassUsingRTTI(true);
  Scripter->DefineMethod(QStringLiteral("Log"), 1, tkNone, nullptr,
                         MachineProc<&VclScripter::LogProc>(this));
  Scripter->DefineMethod(QStringLiteral("Keep"), 1, tkNone, nullptr,
                         MachineProc<&VclScripter::KeepProc>(this));
  Scripter->DefineMethod(QStringLiteral("PauseHere"), 0, tkNone, nullptr,
                         MachineProc<&VclScripter::PauseHereProc>(this));
  Scripter->AddObject(QStringLiteral("Application"), Application);
}

void VclScripter::TearDown() {
  // Forms the scripts made go before the scripter that runs them.
  if (TScriptForm* form = KeptForm()) delete form;
  Scripter.reset();
  SetDialogProvider(std::move(FPreviousDialogs));
}

void VclScripter::Load(const String& ASource, const String& AFormText, bool ABasic) {
  if (ABasic) Scripter->SetCurrentScript(Scripter->AddScript(slBasic));
  // The form text must be set before Compile, which reads it.
  Scripter->CurrentScript()->SetDesignFormResource(AFormText);
  Scripter->SourceCode()->SetText(ASource);
  Scripter->Compile();
}

void VclScripter::Run() { Scripter->Execute(); }

TScriptForm* VclScripter::KeptForm() const {
  // Null when nothing was kept, and also when the kept object is no script form.
  return Kept ? Is<TScriptForm>(HandleToObject(Kept)) : nullptr;
}

void VclScripter::LogProc(TatVirtualMachine* AMachine) {
  Log << AMachine->GetInputArgAsString(0);
}

void VclScripter::KeepProc(TatVirtualMachine* AMachine) {
  // Only the last object kept is remembered; an earlier one is overwritten and TearDown won't free
  // it.
  Kept = ObjectToHandle(VarToObject(AMachine->GetInputArg(0)));
}

void VclScripter::PauseHereProc(TatVirtualMachine* AMachine) { AMachine->SetPaused(true); }

}  // namespace orv::test
