// End to end through what build/bin/ide sets up: a new form project, a button placed on the
// form, its click handler written, the project run with the click synthesized and its output
// seen; then saved, closed and opened again.

#include "designer/design_surface.h"
#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_scripter.h"
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/data/datasource.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_input.h"
#include "tests/ide/window/window_memo.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

class IdeProgram : public testing::Test {
protected:
  IdeProgram() {
    auto dialogs = std::make_unique<TScriptedDialogs>();
    FDialogs = dialogs.get();
    FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  }
  ~IdeProgram() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogProvider(std::move(FPreviousDialogs));
  }

  String Path(const char* AName) const { return FDir.path() + u'/' + QString::fromUtf8(AName); }

  // The forms of the running script: shown, of the script's own, not the designed one.
  static TForm* RunningForm(const TComponent* ADesigned) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* form = Screen->Forms(i);
      if (form != ADesigned && form->Showing() && form->Name() == ADesigned->Name())
        return form;
    }
    return nullptr;
  }

  QTemporaryDir FDir;
  TScriptedDialogs* FDialogs = nullptr;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
};

TEST_F(IdeProgram, AFormProjectIsDesignedRunSavedClosedAndOpenedAgain) {
  String projectFile;
  {
    TIDEProgram program(FDir.path());
    program.Open(String());
    TIDEEditorForm* window = program.Dialog()->Show();
    QApplication::setActiveWindow(window->Widget());
    TIDEEngine* engine = program.Engine();
    TdmIDEActions* actions = window->IDEActions();
    ASSERT_EQ(engine->Files()->Count(), 2) << "the new project's main unit and form";

    // The form in design; a button placed by the designer at a click.
    TIDEProjectFile* formUnit = engine->Files()->Items(1);
    ASSERT_TRUE(formUnit->IsForm());
    engine->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    auto* designed = static_cast<TForm*>(formUnit->Form());
    actions->Designer()->PlaceComponentClassName(QStringLiteral("TButton"));
    MouseClick(designed, QPoint(60, 50));
    auto* button = Is<TButton>(designed->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(button, nullptr);

    // A double click on it writes the click handler and shows it in the editor.
    MouseDoubleClick(button, QPoint(5, 5));
    EXPECT_EQ(formUnit->ViewMode(), vmUnit);
    const std::string source = MemoText(engine);
    ASSERT_NE(source.find("procedure Button1Click(Sender: TObject);"), std::string::npos)
        << source;
    // The handler's body, typed where the caret stands.
    TypeInEditor(engine, "ShowMessage('Hello from ' + TButton(Sender).Name);");

    // Run: the main unit shows the form; a click on its button shows the message.
    FDialogs->AnswerMessage(mrOk);
    actions->UpdateActions();
    ASSERT_TRUE(actions->acRun->Enabled());
    actions->acRun->Execute();
    TForm* running = RunningForm(designed);
    ASSERT_NE(running, nullptr);
    auto* runningButton = Is<TButton>(running->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(runningButton, nullptr);
    MouseClick(runningButton, QPoint(5, 5));
    ASSERT_FALSE(FDialogs->Log().isEmpty());
    EXPECT_TRUE(FDialogs->Log().last().endsWith(QStringLiteral("Hello from Button1")))
        << FDialogs->Log().last().toStdString();
    running->Close();
    QCoreApplication::processEvents();

    // Save all: a name for each unit (the main unit last), then for the project.
    FDialogs->AnswerFile({Path("Clicker.psc")});
    FDialogs->AnswerFile({Path("Main.psc")});
    FDialogs->AnswerFile({Path("Clicker.ssproj")});
    engine->SetActiveFile(engine->Files()->Items(0));
    actions->acSaveAll->Execute();
    EXPECT_EQ(FDialogs->Pending(), 0);
    projectFile = Path("Clicker.ssproj");
    EXPECT_TRUE(FileExists(projectFile));
    EXPECT_TRUE(FileExists(Path("Clicker.sfm")))
        << QDir(FDir.path()).entryList(QDir::Files).join(u' ').toStdString();

    // Closing asks nothing: everything is saved.
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FDialogs->Pending(), 0);
  }

  TIDEProgram program;
  program.Open(projectFile);
  TIDEEditorForm* window = program.Dialog()->Show();
  TIDEEngine* engine = program.Engine();
  EXPECT_EQ(engine->ProjectName().toStdString(), "Clicker");
  ASSERT_EQ(engine->Files()->Count(), 2);
  TIDEProjectFile* formUnit = engine->Files()->FindByUnitName(QStringLiteral("Clicker"));
  ASSERT_NE(formUnit, nullptr);
  ASSERT_TRUE(formUnit->IsForm());
  EXPECT_NE(formUnit->Form()->FindComponent(QStringLiteral("Button1")), nullptr);
  engine->SetActiveFile(formUnit);
  EXPECT_NE(MemoText(engine).find("ShowMessage('Hello from '"), std::string::npos);
  EXPECT_NE(window->Caption().indexOf(QStringLiteral("Clicker")), -1);
  window->SetCloseAllOnExit(false);
  window->Close();
}

// A button dragged past the designed form's corner brings scroll bars that take room from the
// client area: saved, closed and opened again, the form has the client size it had.
// Typing a call in the new project's main unit: the hint of a routine the system library and
// Dialogs both give, of a library routine with several parameters as the caret moves on, of a
// method of a library class, and again by Ctrl+Shift+Space inside the brackets.
TEST_F(IdeProgram, TheEditorHintsTheParametersOfLibraryRoutinesAndMethods) {
  TIDEProgram program(FDir.path());
  program.Open(String());
  TIDEEditorForm* window = program.Dialog()->Show();
  QApplication::setActiveWindow(window->Widget());
  TIDEEngine* engine = program.Engine();
  engine->SetActiveFile(engine->MainUnit());
  FocusEditor(engine);
  PlaceCaret(engine, 19, 4);  // after "  MainForm: TForm1;"
  PressInEditor(engine, Qt::Key_Return);
  TypeInEditor(engine, "SL: TStringList;");
  PlaceCaret(engine, 16, 8);  // after "  MainForm.Show;"
  PressInEditor(engine, Qt::Key_Return);

  TypeInEditor(engine, "ShowMessage(");
  EXPECT_EQ(ShownParameterHint(engine), "[Msg: string]");
  TypeInEditor(engine, "'a, (');");
  EXPECT_EQ(ShownParameterHint(engine), "") << "the call is closed";
  PressInEditor(engine, Qt::Key_Return);
  TypeInEditor(engine, "x := Copy('abc', ");
  EXPECT_EQ(ShownParameterHint(engine), "S: string;[ Index: integer;] Count: integer");
  TypeInEditor(engine, "1, 2);");
  PressInEditor(engine, Qt::Key_Return);
  TypeInEditor(engine, "SL.Add(");
  EXPECT_EQ(ShownParameterHint(engine), "[S: string]") << MemoText(engine);
  TypeInEditor(engine, "'x');");
  EXPECT_EQ(ShownParameterHint(engine), "");
  PlaceCaret(engine, 9, 11);  // after "  SL.Add("
  PressInEditor(engine, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ShownParameterHint(engine), "[S: string]") << MemoText(engine);
}

TEST_F(IdeProgram, AFormWhoseButtonOverhangsItsCornerReopensAtTheSameClientSize) {
  String projectFile;
  int clientWidth = 0, clientHeight = 0;
  {
    TIDEProgram program(FDir.path());
    program.Open(String());
    TIDEEditorForm* window = program.Dialog()->Show();
    QApplication::setActiveWindow(window->Widget());
    TIDEEngine* engine = program.Engine();
    TIDEProjectFile* formUnit = engine->Files()->Items(1);
    ASSERT_TRUE(formUnit->IsForm());
    engine->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    auto* designed = static_cast<TForm*>(formUnit->Form());
    window->IDEActions()->Designer()->PlaceComponentClassName(QStringLiteral("TButton"));
    MouseClick(designed, QPoint(60, 50));
    auto* button = Is<TButton>(designed->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(button, nullptr);
    // A drag stops on the edges: Left and Top typed in the inspector take it further.
    button->SetLeft(designed->ClientWidth() - 20);
    button->SetTop(designed->ClientHeight() - 10);
    QCoreApplication::processEvents();
    ASSERT_GT(button->Left() + button->Width(), designed->ClientWidth()) << "past the edge";
    clientWidth = designed->ClientWidth();
    clientHeight = designed->ClientHeight();
    ASSERT_LT(clientHeight, designed->FramedClientHeight()) << "a scroll bar shows";

    FDialogs->AnswerFile({Path("Corner.psc")});
    FDialogs->AnswerFile({Path("Main.psc")});
    FDialogs->AnswerFile({Path("Corner.ssproj")});
    window->IDEActions()->acSaveAll->Execute();
    projectFile = Path("Corner.ssproj");
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  for (int round = 0; round < 2; ++round) {
    TIDEProgram program;
    program.Open(projectFile);
    TIDEEditorForm* window = program.Dialog()->Show();
    TIDEEngine* engine = program.Engine();
    TIDEProjectFile* formUnit = engine->Files()->FindByUnitName(QStringLiteral("Corner"));
    ASSERT_NE(formUnit, nullptr);
    engine->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    QCoreApplication::processEvents();
    auto* designed = static_cast<TForm*>(formUnit->Form());
    EXPECT_EQ(designed->ClientWidth(), clientWidth) << "round " << round;
    EXPECT_EQ(designed->ClientHeight(), clientHeight) << "round " << round;
    // Saved again unchanged: the next opening finds the same size.
    formUnit->Save();
    window->SetCloseAllOnExit(false);
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(IdeProgram, AScriptOpensInANewProjectAndAMissingFileIsAnError) {
  const String script = Path("Drill.psc");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("begin\r\n  ShowMessage('drill');\r\nend;\r\n");
  file.close();
  TIDEProgram program;
  program.Open(script);
  ASSERT_EQ(program.Engine()->Files()->Count(), 1);
  EXPECT_EQ(program.Engine()->ActiveFile()->UnitName().toStdString(), "Drill");
  EXPECT_EQ(program.Engine()->BasePath(), IncludeTrailingPathDelimiter(FDir.path()));
  EXPECT_THROW(program.Open(Path("Missing.psc")), EIDEException);
}

// A form that shows a table: saved with its dataset active, it opens again with the rows shown,
// and a run shows them too.
TEST_F(IdeProgram, AFormWithAnActiveTableOpensAgainAndRuns) {
  const String database = Path("parts.db");
  WritePartsDatabase(database);
  String projectFile;
  {
    TIDEProgram program(FDir.path());
    program.Open(String());
    TIDEEditorForm* window = program.Dialog()->Show();
    TIDEEngine* engine = program.Engine();
    TIDEProjectFile* formUnit = engine->Files()->Items(1);
    engine->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    auto* designed = static_cast<TForm*>(formUnit->Form());
    TAdvCustomFormDesigner* designer = window->IDEActions()->Designer();
    // Placed in the order the form keeps them: the table before its connection.
    designer->PlaceComponentClassName(QStringLiteral("TADOTable"));
    MouseClick(designed, QPoint(10, 10));
    designer->PlaceComponentClassName(QStringLiteral("TADOConnection"));
    MouseClick(designed, QPoint(50, 10));
    designer->PlaceComponentClassName(QStringLiteral("TDataSource"));
    MouseClick(designed, QPoint(90, 10));
    designer->PlaceComponentClassName(QStringLiteral("TDBEdit"));
    MouseClick(designed, QPoint(20, 60));
    auto* connection =
        Is<TADOConnection>(designed->FindComponent(QStringLiteral("ADOConnection1")));
    auto* table = Is<TADOTable>(designed->FindComponent(QStringLiteral("ADOTable1")));
    auto* source = Is<TDataSource>(designed->FindComponent(QStringLiteral("DataSource1")));
    auto* edit = Is<TDBEdit>(designed->FindComponent(QStringLiteral("DBEdit1")));
    ASSERT_TRUE(connection && table && source && edit);
    connection->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + database);
    table->SetConnection(connection);
    table->SetTableName(QStringLiteral("parts"));
    table->SetActive(true);
    source->SetDataSet(table);
    edit->SetDataSource(source);
    edit->SetDataField(QStringLiteral("name"));
    ASSERT_EQ(edit->Text().toStdString(), "Flange");

    FDialogs->AnswerFile({Path("Parts.psc")});
    FDialogs->AnswerFile({Path("Main.psc")});
    FDialogs->AnswerFile({Path("Parts.ssproj")});
    window->IDEActions()->acSaveAll->Execute();
    projectFile = Path("Parts.ssproj");
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FDialogs->Pending(), 0);
  }
  TIDEProgram program;
  ASSERT_NO_THROW(program.Open(projectFile));
  TIDEEditorForm* window = program.Dialog()->Show();
  TIDEEngine* engine = program.Engine();
  TIDEProjectFile* formUnit = engine->Files()->FindByUnitName(QStringLiteral("Parts"));
  ASSERT_NE(formUnit, nullptr);
  auto* edit = Is<TDBEdit>(formUnit->Form()->FindComponent(QStringLiteral("DBEdit1")));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text().toStdString(), "Flange") << "the table is open in the designer";

  window->IDEActions()->UpdateActions();
  window->IDEActions()->acRun->Execute();
  ASSERT_EQ(engine->RunForms().size(), 1u) << FDialogs->Log().join(u'\n').toStdString();
  auto* runningEdit =
      Is<TDBEdit>(engine->RunForms()[0]->FindComponent(QStringLiteral("DBEdit1")));
  ASSERT_NE(runningEdit, nullptr);
  EXPECT_EQ(runningEdit->Text().toStdString(), "Flange");
  engine->CloseRunForms();
  window->SetCloseAllOnExit(false);
  window->Close();
}

// The window's first place is most of the screen; afterwards it opens where it was closed.
TEST_F(IdeProgram, TheWindowOpensWhereItWasLastClosed) {
  const String settings = Path("config/Orvantis/ide.ini");
  auto open = [&](TIDEProgram& AProgram) {
    AProgram.KeepWindowPlace(settings);
    AProgram.Open(String());
    return AProgram.Dialog()->Show();
  };
  {
    TIDEProgram program(FDir.path());
    TIDEEditorForm* window = open(program);
    const TRect workArea = Screen->WorkAreaRect();
    EXPECT_EQ(window->BoundsRect(), IDEWindowPlace(TRect{}, workArea));
    EXPECT_GE(window->Width(), workArea.Width() * 9 / 10 - 1);
    window->SetBounds(30, 40, 500, 400);
    window->SetCloseAllOnExit(false);
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_TRUE(FileExists(settings)) << "the folder is made";
  TIDEProgram program(FDir.path());
  TIDEEditorForm* window = open(program);
  EXPECT_EQ(window->BoundsRect(), Bounds(30, 40, 500, 400));
  window->SetCloseAllOnExit(false);
  window->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What goes wrong in a command of the window is shown, not only written to the terminal.
TEST_F(IdeProgram, ErrorsOfTheWindowsCommandsAreShownInAMessageBox) {
  {
    TIDEProgram program(FDir.path());
    program.ShowErrors();
    FDialogs->AnswerMessage(mrOk);
    try {
      throw EIDEException(QStringLiteral("no such table: parts"));
    } catch (const Exception&) {
      Application->HandleException(nullptr);
    }
    EXPECT_EQ(FDialogs->Pending(), 0);
    ASSERT_FALSE(FDialogs->Log().isEmpty());
    EXPECT_TRUE(FDialogs->Log().last().contains(QStringLiteral("no such table: parts")))
        << FDialogs->Log().last().toStdString();
  }
  EXPECT_FALSE(MethodAssigned(Application->OnException)) << "the program's handler goes with it";
}

TEST(IdeWindowPlace, KeptPlacesLieInsideTheWorkArea) {
  const TRect area{0, 30, 1600, 1030};
  struct TCase {
    const char* Name;
    TRect Kept, Place;
  } cases[] = {
      {"nothing kept: nine tenths, centred", TRect{}, Bounds(80, 80, 1440, 900)},
      {"too small to be chosen", Bounds(10, 40, 100, 80), Bounds(80, 80, 1440, 900)},
      {"inside stays", Bounds(100, 200, 800, 600), Bounds(100, 200, 800, 600)},
      {"past the right edge moves in", Bounds(1400, 200, 800, 600), Bounds(800, 200, 800, 600)},
      {"above the top moves down", Bounds(-50, -300, 800, 600), Bounds(0, 30, 800, 600)},
      {"larger than the area shrinks", Bounds(-10, 0, 2500, 1400), Bounds(0, 30, 1600, 1000)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IDEWindowPlace(c.Kept, area), c.Place);
  }
}

}  // namespace
}  // namespace orv::idetest
