// Exhibits of the engine's GUI adapter: a form script's form, made by its script from the form
// text, after two clicks on its button ran the script's handler (the edit's text into the list).

#include "tools/gallery/gallery.h"

#include "bindings/libraries/binding_libraries.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/vcl/script_form.h"
#include "source/vcl/scripter_init.h"

namespace {

using namespace orv;

// The names here tie the form to the script: OnClick names the script's procedure, and the handler
// reaches Edit1 and ListBox1 by their component names.
const char* const NotesFormText = R"(object NotesForm: TNotesForm
  Caption = 'Tool notes'
  ClientHeight = 200
  ClientWidth = 320
  object Label1: TLabel
    Left = 8
    Top = 12
    Caption = 'Block:'
  end
  object Edit1: TEdit
    Left = 56
    Top = 8
    Width = 152
    Text = 'T04 M06'
  end
  object AddButton: TButton
    Left = 216
    Top = 8
    Width = 96
    Caption = 'Add'
    OnClick = AddButtonClick
  end
  object ListBox1: TListBox
    Left = 8
    Top = 40
    Width = 304
    Height = 152
    ItemHeight = 15
  end
end
)";

// The main block creates the form without an owner and hands it to Keep, the way it gets back to
// the C++ side. The handler numbers a line by the count before adding, plus one, so the first line
// starts with "1: ".
const char* const NotesScript = R"({$FORM TNotesForm, notes.sfm}
uses
  Classes;

procedure AddButtonClick(Sender: TObject);
begin
  ListBox1.Items.Add(IntToStr(ListBox1.Items.Count + 1) + ': ' + Edit1.Text);
end;

begin
  Keep(TNotesForm.Create(nil));
end.
)";

// Keeps the form the script made.
struct TKeeper {
  // Null until the script has called Keep; it is a plain pointer and frees nothing.
  TObject* Form = nullptr;
  void Keep(TatVirtualMachine* AMachine) { Form = VarToObject(AMachine->GetInputArg(0)); }
};

}  // namespace

ORV_EXHIBIT(vcl_script_form) {
  // The language, the routines and the classes the script uses are registered before the scripter
  // is made and runs it.
  RegisterPascalScript();
  RegisterRoutineLibraries();
  RegisterBindingLibraries();
  InitializeScripterGUI();
  // Static because the method defined below holds its address for as long as the scripter lives.
  static TKeeper keeper;
  auto* scripter = Scope.Own(new TatScripter(nullptr));
  scripter->SetLoadFormEvents(true);
  scripter->SetAutoLoadClassUsingRTTI(true);
  // Keep takes one argument and returns nothing. It is defined before Execute, as the script's
  // main block calls it.
  scripter->DefineMethod(QStringLiteral("Keep"), 1, tkNone, nullptr,
                         MachineProc<&TKeeper::Keep>(&keeper));
  scripter->CurrentScript()->SetDesignFormResource(QString::fromLatin1(NotesFormText));
  scripter->SourceCode()->SetText(QString::fromLatin1(NotesScript));
  scripter->Execute();
  // The form has no owner from the script, so Scope takes it over here, once Execute has filled
  // the keeper.
  auto* form = Scope.Own(Is<TScriptForm>(keeper.Form));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("AddButton")));
  auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit1")));
  // The first click adds "1: T04 M06" from the form text; after the edit changes, the second adds
  // "2: G43 H04 Z50.".
  button->Click();
  edit->SetText(QStringLiteral("G43 H04 Z50."));
  button->Click();
  return form->Widget();
}
