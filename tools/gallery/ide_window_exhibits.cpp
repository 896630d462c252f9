// Exhibits of the stand-alone IDE window as build/bin/ide opens it: a new form project with a
// form in design (a button selected, the inspector showing it), and the form's unit in the
// code editor.

#include "tools/gallery/gallery.h"

#include "designer/form_designer.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_settings.h"
#include "tools/ide/ide_program.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace orv;

// The program's set-up lives as long as the exhibit.
class TProgramHolder : public TObject {
public:
  TIDEProgram Program{QDir::tempPath()};
};

template <class T>
T* Add(TForm* AForm, const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
  auto* control = new T(AForm);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AForm);
  control->SetBounds(ALeft, ATop, AWidth, 25);
  control->SetCaption(QString::fromLatin1(ACaption));
  return control;
}

// A new project in the shown window, its form unit active, with a few controls on the form.
TIDEProjectFile* OpenFormProject(gallery::TScope& Scope, TIDEEditorForm*& AWindow) {
  auto* holder = Scope.Own(new TProgramHolder);
  holder->Program.Open(String());
  holder->Program.Engine()->SetProjectName(QStringLiteral("Drilling"));
  AWindow = holder->Program.Dialog()->Show();
  AWindow->SetBounds(0, 0, 960, 600);
  TIDEEngine* engine = holder->Program.Engine();
  TIDEProjectFile* unit = engine->Files()->Items(1);
  auto* form = static_cast<TForm*>(unit->Form());
  form->SetCaption(QStringLiteral("Hole pattern"));
  form->SetClientWidth(360);
  form->SetClientHeight(220);
  Add<TLabel>(form, "Label1", "Holes:", 16, 20, 60);
  Add<TButton>(form, "Button1", "Drill", 16, 150, 90);
  Add<TButton>(form, "Button2", "Close", 120, 150, 90);
  auto* holes = new TEdit(form);
  holes->SetName(QStringLiteral("Edit1"));
  holes->SetParent(form);
  holes->SetBounds(80, 16, 120, 23);
  holes->SetText(QStringLiteral("12"));
  engine->SetActiveFile(unit);
  return unit;
}

}  // namespace

ORV_EXHIBIT(ide_window_form_design) {
  TIDEEditorForm* window = nullptr;
  TIDEProjectFile* unit = OpenFormProject(Scope, window);
  TIDEEngine* engine = window->Engine();
  unit->SetViewMode(vmForm);
  engine->SetSelectedComponent(unit->Form()->FindComponent(QStringLiteral("Button1")));
  QCoreApplication::processEvents();
  return window->Widget();
}

ORV_EXHIBIT(ide_window_code) {
  TIDEEditorForm* window = nullptr;
  TIDEProjectFile* unit = OpenFormProject(Scope, window);
  TStringList source;
  source.SetText(QStringLiteral(
      "uses\n  Classes, Forms, Dialogs;\n\n"
      "procedure Button1Click(Sender: TObject);\nvar\n  I: Integer;\nbegin\n"
      "  for I := 1 to StrToInt(Edit1.Text) do\n"
      "    ShowMessage('Hole ' + IntToStr(I));\nend;\n\n"
      "procedure Button2Click(Sender: TObject);\nbegin\n  Close;\nend;\n\nbegin\nend;\n"));
  unit->Script()->SetSourceCode(&source);
  unit->SetViewMode(vmUnit);
  window->Engine()->LoadMemoFromScript(false);
  window->ShowWatches(true, false);
  QCoreApplication::processEvents();
  return window->Widget();
}

// A run paused on a line with a breakpoint (line 8), beside a breakpoint it has not reached
// (line 9) and the gutter's executable-line dots: the execution line shows over the breakpoint.
ORV_EXHIBIT(ide_window_paused_on_breakpoint) {
  TIDEEditorForm* window = nullptr;
  TIDEProjectFile* unit = OpenFormProject(Scope, window);
  TStringList source;
  source.SetText(
      QStringLiteral("uses\n  Classes, Forms, Dialogs;\n\n"
                     "procedure Button1Click(Sender: TObject);\nvar\n  I: Integer;\nbegin\n"
                     "  for I := 1 to StrToInt(Edit1.Text) do\n"
                     "    ShowMessage('Hole ' + IntToStr(I));\nend;\n\nbegin\nend;\n"));
  unit->Script()->SetSourceCode(&source);
  unit->SetViewMode(vmUnit);
  TIDEEngine* engine = window->Engine();
  engine->LoadMemoFromScript(false);
  engine->DebugToggleBreak(8);
  engine->DebugToggleBreak(9);
  TIDEMemo* memo = engine->Memo();
  for (int line : {7, 8, 12}) memo->Core()->SetExecutable(line, true);
  // As a stop shows it.
  memo->Settings().ActiveLineSettings.ShowActiveLine = true;
  memo->Settings().ActiveLineSettings.ShowActiveLineIndicator = true;
  memo->SetActiveLine(7);
  memo->SettingsChanged();
  QCoreApplication::processEvents();
  return window->Widget();
}
