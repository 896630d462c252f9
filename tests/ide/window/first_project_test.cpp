// A first form project as a new user makes it in the IDE window that build/bin/ide opens, with
// input through the window system only: the palette places a button, the inspector gives it
// a caption, a double click writes its handler where the user types next, Run shows the form,
// which takes clicks while the IDE window is open (it is modal to the windows that were there
// before it, not to those that a run opens), and Stop closes it. A form unit run on its own
// shows a form of its own, never the one being designed.

#include "designer/form_designer.h"
#include "designer/property_grid.h"
#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_scripter.h"
#include "ide/ide_tool_palette.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/stdctrls.h"
#include "tests/form_look.h"
#include "source/core/script.h"
#include "source/core/script_based_form.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace orv::idetest {
namespace {

QPoint RectCentre(const TRect& R) { return Centre(R.Left, R.Top, R.Right, R.Bottom); }

// The shown forms named like the designed form, other than it: the running ones.
std::vector<TForm*> RunningForms(const TComponent* ADesigned) {
  std::vector<TForm*> forms;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (form != ADesigned && form->Showing() && form->Name() == ADesigned->Name())
      forms.push_back(form);
  }
  return forms;
}

// Runs AWork inside the IDE window's modal loop, then closes the window.
void WithModalWindow(TIDEProgram& AProgram, const std::function<void(TIDEEditorForm*)>& AWork) {
  AProgram.Dialog()->OnShowIDEForm = {};
  QTimer::singleShot(0, [&] {
    TIDEEditorForm* window = nullptr;
    for (int i = 0; i < Screen->CustomFormCount() && !window; ++i)
      window = Is<TIDEEditorForm>(Screen->CustomForms(i));
    ASSERT_NE(window, nullptr);
    struct TClose {
      TIDEEditorForm* Window;
      ~TClose() {
        Window->SetCloseAllOnExit(false);
        Window->Close();
      }
    } close{window};
    QApplication::setActiveWindow(window->Widget());
    AWork(window);
  });
  AProgram.Dialog()->Execute();
}

class FirstProject : public testing::Test {
protected:
  FirstProject() {
    auto dialogs = std::make_unique<TScriptedDialogs>();
    FDialogs = dialogs.get();
    FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  }
  ~FirstProject() override { SetDialogProvider(std::move(FPreviousDialogs)); }

  void Write(const char* AName, const char* AText) {
    QFile file(FDir.filePath(QString::fromLatin1(AName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }

  QTemporaryDir FDir;
  TScriptedDialogs* FDialogs = nullptr;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
};

TEST_F(FirstProject, FromThePaletteToARunningFormThatStopCloses) {
  TIDEProgram program(FDir.path());
  program.Open(String());
  WithModalWindow(program, [&](TIDEEditorForm* window) {
    TIDEEngine* engine = program.Engine();
    TdmIDEActions* actions = window->IDEActions();
    ASSERT_EQ(engine->Files()->Count(), 2) << "a main unit and a form unit";

    // The form unit's tab, then its Design tab.
    auto* unitTabs = Is<TTabControl>(engine->TabControl());
    ASSERT_NE(unitTabs, nullptr);
    UserClick(unitTabs, RectCentre(unitTabs->TabRect(1)));
    ASSERT_EQ(engine->ActiveFile(), engine->Files()->Items(1));
    UserClick(window->TabSet1, RectCentre(window->TabSet1->TabRect(1)));
    TIDEProjectFile* unit = engine->ActiveFile();
    ASSERT_EQ(unit->ViewMode(), vmForm);
    auto* designed = static_cast<TForm*>(unit->Form());

    // TButton from the palette, placed by a click on the form.
    TIDEPaletteButtons* palette = window->PaletteForm()->PaletteButtons();
    TIDEPaletteButtonItem* item = palette->FindButton(GetClass(QStringLiteral("TButton")));
    ASSERT_NE(item, nullptr);
    palette->ScrollIntoView(item);
    UserClick(palette, RectCentre(palette->GetButtonRect(item)));
    UserClick(designed, QPoint(40, 40));
    auto* button = Is<TButton>(designed->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption().toStdString(), "Button1") << "a new button shows its name";

    // Its caption typed in the inspector.
    TIDEInspector* inspector = window->InspectorForm()->IDEInspector;
    ASSERT_EQ(inspector->Instance(), button);
    const int captionRow = inspector->IndexOfPropertyName(QStringLiteral("Caption"));
    ASSERT_GE(captionRow, 0);
    const TRect row = inspector->ItemRect(captionRow);
    UserClick(inspector, QPoint(inspector->Splitter() + 20, (row.Top + row.Bottom) / 2));
    UserKey(Qt::Key_A, Qt::ControlModifier);
    UserType("Press me");
    UserKey(Qt::Key_Return);
    EXPECT_EQ(button->Caption().toStdString(), "Press me");
    // What the inspector shows is what the form text keeps.
    const int tabOrderRow = inspector->IndexOfPropertyName(QStringLiteral("TabOrder"));
    ASSERT_GE(tabOrderRow, 0);
    const String shown = inspector->Values(tabOrderRow);
    const String formText = unit->FormResource();
    EXPECT_TRUE(formText.contains(QStringLiteral("TabOrder = ") + shown))
        << shown.toStdString() << "\n" << formText.toStdString();

    // A double click writes the click handler and leaves the caret in its body, the editor
    // focused: what the user types next goes there.
    UserDoubleClick(button, QPoint(10, 10));
    EXPECT_EQ(unit->ViewMode(), vmUnit);
    EXPECT_TRUE(EditorFocused(engine));
    UserType("Button1.Caption := 'Done';");
    const std::string source = MemoText(engine);
    EXPECT_NE(source.find("procedure Button1Click(Sender: TObject);|begin|"
                          "  Button1.Caption := 'Done';"),
              std::string::npos)
        << source;

    // Run from its tool button: the main unit shows the form, the IDE window stays open and
    // the form takes the user's click.
    actions->UpdateActions();
    TControl* run = ToolButtonOf(window, actions->acRun);
    ASSERT_NE(run, nullptr);
    UserClick(run, QPoint(5, 5));
    std::vector<TForm*> running = RunningForms(designed);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "nothing blocks the running form";
    auto* runningButton = Is<TButton>(running[0]->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(runningButton, nullptr);
    EXPECT_EQ(runningButton->Caption().toStdString(), "Press me");
    UserClick(runningButton, QPoint(5, 5));
    EXPECT_EQ(runningButton->Caption().toStdString(), "Done");

    // A second run shows a second form; Stop closes both, and nothing of the runs is left.
    actions->UpdateActions();
    UserClick(run, QPoint(5, 5));
    EXPECT_EQ(engine->RunForms().size(), 2u) << "the second form takes another name";
    actions->UpdateActions();
    TControl* stop = ToolButtonOf(window, actions->acReset);
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(actions->acReset->Enabled()) << "the run's form is open";
    UserClick(stop, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(RunningForms(designed).empty());
    EXPECT_FALSE(engine->HasRunForms());
  });
}

// A script that keeps running, handling messages as it goes, can be stopped from the tool bar:
// the run's start enables Script reset though the platform gets no idle time meanwhile.
TEST_F(FirstProject, AScriptThatRunsOnIsStoppedFromTheToolBar) {
  TIDEProgram program(FDir.path());
  program.Open(String());
  WithModalWindow(program, [&](TIDEEditorForm* window) {
    TIDEEngine* engine = program.Engine();
    TdmIDEActions* actions = window->IDEActions();
    TIDEProjectFile* main = engine->Files()->Items(0);
    engine->SetActiveFile(main);
    TStringList lines;
    lines.SetText(QStringLiteral(
        "uses Forms;\nbegin\n  while True do Application.ProcessMessages;\nend;\n"));
    main->Script()->SetSourceCode(&lines);
    actions->UpdateActions();
    ASSERT_TRUE(actions->acRun->Enabled());
    bool stopEnabled = false;
    QTimer::singleShot(50, [&] {
      stopEnabled = actions->acReset->Enabled();
      TControl* stop = ToolButtonOf(window, actions->acReset);
      if (stopEnabled && stop) UserClick(stop, QPoint(5, 5));
      else program.Scripter()->SetRunning(false);  // the user could not: the test ends anyway
    });
    UserClick(ToolButtonOf(window, actions->acRun), QPoint(5, 5));
    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(program.Scripter()->Running()) << "the loop ended at Stop";
  });
}

// A form file as other programs write them, the handler named on the button itself: the IDE
// opens it and keeps the binding as a line of the form's saved events, which its next save
// writes (and a run binds to the unit's routine).
TEST_F(FirstProject, AFormWhoseButtonNamesItsHandlerOpensAndRuns) {
  Write("Adder.psc",
        "{$FORM TAdderForm, Adder.sfm}\r\n"
        "\r\n"
        "procedure AddButtonClick(Sender: TObject);\r\n"
        "begin\r\n"
        "  AddButton.Caption := 'Added';\r\n"
        "end;\r\n"
        "\r\n"
        "begin\r\n"
        "end;\r\n");
  Write("Adder.sfm",
        "object AdderForm: TAdderForm\r\n"
        "  Caption = 'Adder'\r\n"
        "  object AddButton: TButton\r\n"
        "    Left = 8\r\n"
        "    Top = 8\r\n"
        "    Caption = 'Add'\r\n"
        "    TabOrder = 0\r\n"
        "    OnClick = AddButtonClick\r\n"
        "  end\r\n"
        "end\r\n");
  TIDEProgram program(FDir.path());
  ASSERT_NO_THROW(program.Open(FDir.filePath(QStringLiteral("Adder.psc"))));
  TIDEProjectFile* unit = program.Engine()->ActiveFile();
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(unit->IsForm());
  auto* designed = static_cast<TForm*>(unit->Form());
  ASSERT_NE(designed->FindComponent(QStringLiteral("AddButton")), nullptr);
  TStrings* events = AsScriptBasedForm(designed)->GetSaveEvents();
  EXPECT_EQ(events->Text().toStdString(), "AddButton.OnClick=AddButtonClick\r\n");
  const String text = unit->FormResource();
  EXPECT_FALSE(text.contains(QStringLiteral("OnClick = "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("'AddButton.OnClick=AddButtonClick'")))
      << text.toStdString();
}

// ---- a form unit run on its own -----------------------------------------------------------

using test::LookOf;
using test::TFormLook;

TButton* ButtonOf(TForm* AForm, const char* AName) {
  return Is<TButton>(AForm->FindComponent(QString::fromLatin1(AName)));
}

// A form unit whose button writes into its label and whose OK button closes it when shown
// modally; AMainBlock is its main block. It is opened as the IDE program opens a file.
class FormUnitRun : public FirstProject {
protected:
  void OpenFormUnit(TIDEProgram& AProgram, const char* AMainBlock) {
    Write("Clicker.sfm",
          "object Form1: TForm1\r\n  Left = 40\r\n  Top = 30\r\n  Width = 320\r\n"
          "  Height = 180\r\n  Caption = 'Clicker'\r\n  object Button1: TButton\r\n"
          "    Left = 20\r\n    Top = 20\r\n    Width = 90\r\n    Height = 28\r\n"
          "    Caption = 'Press'\r\n    OnClick = Button1Click\r\n  end\r\n"
          "  object OkButton: TButton\r\n    Left = 150\r\n    Top = 20\r\n    Width = 90\r\n"
          "    Height = 28\r\n    Caption = 'OK'\r\n    ModalResult = 1\r\n  end\r\n"
          "  object Label1: TLabel\r\n    Left = 20\r\n    Top = 70\r\n"
          "    Caption = 'Waiting'\r\n  end\r\nend\r\n");
    const QByteArray source = QByteArray(
                                  "{$FORM TForm1, Clicker.sfm}\r\n\r\nuses Controls;\r\n\r\n"
                                  "procedure Button1Click(Sender: TObject);\r\nbegin\r\n"
                                  "  Label1.Caption := 'Pressed';\r\nend;\r\n\r\nbegin\r\n"
                                  "  Caption := 'Running';\r\n") +
                              AMainBlock + "end;\r\n";
    Write("Clicker.psc", source.constData());
    AProgram.ShowErrors();
    AProgram.Open(FDir.filePath(QStringLiteral("Clicker.psc")));
    Unit = AProgram.Engine()->ActiveFile();
    ASSERT_NE(Unit, nullptr);
    Designed = static_cast<TForm*>(Unit->Form());
    ASSERT_NE(Designed, nullptr);
  }
  // A command given as the user gives it: its tool button clicked, else its key pressed in the
  // window; the actions brought up to date first (a run leaves the platform no idle time).
  static void Command(TIDEEditorForm* AWindow, TBasicAction* AAction) {
    AWindow->IDEActions()->UpdateActions();
    if (TControl* button = ToolButtonOf(AWindow, AAction)) {
      UserClick(button, QPoint(5, 5));
      return;
    }
    const QKeySequence key = ShortCutToKeySequence(static_cast<TAction*>(AAction)->ShortCut());
    ASSERT_FALSE(key.isEmpty());
    QApplication::setActiveWindow(AWindow->Widget());
    PressInEditor(AWindow->Engine(), key[0].key(), key[0].keyboardModifiers());
  }

  TIDEProjectFile* Unit = nullptr;
  TForm* Designed = nullptr;
  TFormLook Design{};
};

TEST_F(FormUnitRun, ShowOpensAFormOfTheRunsOwnOverTheUnitTabsThatStopTakesAway) {
  TIDEProgram program(FDir.path());
  OpenFormUnit(program, "  Show;\r\n");
  WithModalWindow(program, [&](TIDEEditorForm* window) {
    TdmIDEActions* actions = window->IDEActions();
    Design = LookOf(Designed);
    Command(window, actions->acRun);
    QApplication::processEvents();
    std::vector<TForm*> running = RunningForms(Designed);
    ASSERT_EQ(running.size(), 1u) << FDialogs->Log().join(u'\n').toStdString();
    EXPECT_EQ(running[0]->Caption(), QStringLiteral("Running"));
    const TRect display = window->TabControl1->DisplayRect();
    const TPoint origin =
        window->TabControl1->ClientToScreen(TPoint{display.Left, display.Top});
    // Over the unit tabs, where the designer shows it, not at the screen's corner.
    EXPECT_GT(running[0]->Left(), origin.X);
    EXPECT_GT(running[0]->Top(), origin.Y);
    EXPECT_LT(running[0]->Left(), origin.X + display.Right - display.Left);
    EXPECT_LT(running[0]->Top(), origin.Y + display.Bottom - display.Top);

    UserClick(ButtonOf(running[0], "Button1"), QPoint(5, 5));
    EXPECT_EQ(LookOf(running[0]).Label, QStringLiteral("Pressed"));
    EXPECT_EQ(LookOf(Designed), Design);

    Command(window, actions->acReset);
    QApplication::processEvents();
    EXPECT_TRUE(RunningForms(Designed).empty());
    EXPECT_FALSE(program.Engine()->HasRunForms());
    EXPECT_EQ(LookOf(Designed), Design);
    EXPECT_TRUE(FDialogs->Log().isEmpty()) << FDialogs->Log().join(u'\n').toStdString();
  });
}

// Run, Trace into (then Run) and Run to cursor (then Run) each show the unit's own form
// modally; the user's click runs the unit's handler, OK ends ShowModal, and the form goes.
TEST_F(FormUnitRun, ShowModalWorksFromEveryRunCommand) {
  TIDEProgram program(FDir.path());
  OpenFormUnit(program, "  if ShowModal = mrOk then Caption := 'Done';\r\n");
  WithModalWindow(program, [&](TIDEEditorForm* window) {
    TdmIDEActions* actions = window->IDEActions();
    Design = LookOf(Designed);
    for (TBasicAction* command : std::initializer_list<TBasicAction*>{
             actions->acRun, actions->acTraceInto, actions->acRunTo}) {
      SCOPED_TRACE(static_cast<TCustomAction*>(command)->Caption().toStdString());
      // Run to cursor stops on the main block's last line, after the form has closed.
      TIDEMemo* editor = program.Engine()->Memo();
      editor->SetCursor(0, editor->Lines()->Count() - 2);
      QStringList seen;
      QTimer user;
      QObject::connect(&user, &QTimer::timeout, [&] {
        auto* form = Is<TForm>(ControlOfWidget(QApplication::activeModalWidget()));
        if (form && form != Designed && form->Name() == Designed->Name() &&
            form->ModalResult() == mrNone) {
          UserClick(ButtonOf(form, "Button1"), QPoint(5, 5));
          seen << LookOf(form).Caption + u' ' + LookOf(form).Label;
          UserClick(ButtonOf(form, "OkButton"), QPoint(5, 5));
        } else if (program.Scripter()->Running() && program.Scripter()->Paused()) {
          Command(window, actions->acRun);
        }
      });
      user.start(5);
      Command(window, command);
      while (program.Scripter()->Running()) QApplication::processEvents();
      user.stop();
      EXPECT_EQ(seen, QStringList({"Running Pressed"}));
      auto* ran = Is<TForm>(Unit->Script()->ScriptForm());
      ASSERT_NE(ran, nullptr);
      EXPECT_EQ(ran->Caption(), QStringLiteral("Done")) << "ShowModal gave mrOk";
      EXPECT_FALSE(ran->Visible());
      EXPECT_EQ(LookOf(Designed), Design);
      EXPECT_TRUE(FDialogs->Log().isEmpty()) << FDialogs->Log().join(u'\n').toStdString();
      Command(window, actions->acReset);
    }
  });
}

}  // namespace
}  // namespace orv::idetest
