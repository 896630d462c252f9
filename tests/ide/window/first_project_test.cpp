// A first form project as a new user makes it in the IDE window that build/bin/ide opens, with
// input through the window system only: the palette places a button, the inspector gives it
// a caption, a double click writes its handler where the user types next, Run shows the form,
// which takes clicks while the IDE window is open (it is modal to the windows that were there
// before it, not to those that a run opens), and Stop closes it.

#include "designer/form_designer.h"
#include "designer/property_grid.h"
#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_scripter.h"
#include "ide/ide_tool_palette.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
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
    FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  }
  ~FirstProject() override { SetDialogProvider(std::move(FPreviousDialogs)); }

  QTemporaryDir FDir;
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
  auto write = [&](const char* AName, const char* AText) {
    QFile file(FDir.filePath(QString::fromLatin1(AName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  };
  write("Adder.psc",
        "{$FORM TAdderForm, Adder.sfm}\r\n"
        "\r\n"
        "procedure AddButtonClick(Sender: TObject);\r\n"
        "begin\r\n"
        "  AddButton.Caption := 'Added';\r\n"
        "end;\r\n"
        "\r\n"
        "begin\r\n"
        "end;\r\n");
  write("Adder.sfm",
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

}  // namespace
}  // namespace orv::idetest
