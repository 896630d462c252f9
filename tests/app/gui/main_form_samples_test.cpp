// Every script under samples/ as a user runs it in the main window: opened as Open Script opens
// it, run by each run command twice over a loaded NC text, each message box answered OK and
// each dialog the script shows closed as a user closes it. None may end in an error the user
// did not cause. The feed dialog's check of its values shows its error with an OK button.

#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/app/gui/main_form_fixture.h"
#include "tests/platform/fixtures/scoped_environment.h"
#include "tools/build_paths.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>

#include <functional>
#include <set>

namespace orv {
namespace {

// Answers every message box as a user who reads it does: with its default button. Other
// dialogs keep their scripted answers.
class TSampleDialogs : public TScriptedDialogs {
public:
  TModalResult MessageDlg(const TMessageRequest& Request) override {
    Messages.push_back(Request);
    return ModalResultOf(Request.DefaultButton);
  }
  std::vector<TMessageRequest> Messages;
};

class MainFormSamplesTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // A sample's files in the temporary folder go into the test's own.
    Environment.Set("TMPDIR", QFile::encodeName(Folder));
    auto samples = std::make_unique<TSampleDialogs>();
    Samples = samples.get();
    FScripted = SetDialogProvider(std::move(samples));
    Dialogs = Samples;
    Form->Show();
    QApplication::processEvents();
    for (int i = 0; i < Screen->FormCount(); ++i) FFormsBefore.insert(Screen->Forms(i));
    QObject::connect(&FDialogCloser, &QTimer::timeout, [this] { AnswerScriptDialog(); });
    FDialogCloser.start(5);
  }
  void TearDown() override {
    FDialogCloser.stop();
    FreeSampleForms();
    MainFormTest::TearDown();
  }

  static QStringList SampleFiles() {
    QDir dir(orv::build::Path("ORV_SAMPLES_DIR"));
    QStringList files;
    for (const String& name :
         dir.entryList({QStringLiteral("*.psc"), QStringLiteral("*.bsc")}, QDir::Files,
                       QDir::Name))
      files << dir.filePath(name);
    return files;
  }

  // The forms a sample left, freed as the user who closes them and ends the program frees
  // them.
  void FreeSampleForms() {
    std::vector<TForm*> left;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (!FFormsBefore.count(Screen->Forms(i))) left.push_back(Screen->Forms(i));
    for (TForm* form : left) delete form;
  }

  // A modal form of the script (not a box of the host) is answered as AnswerForm says, else
  // closed with its window's close button.
  void AnswerScriptDialog() {
    auto* form = Is<TForm>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!form || Is<TMy>(form) || form->ModalResult() != mrNone || FFormsBefore.count(form))
      return;
    if (AnswerForm) {
      AnswerForm(form);
      return;
    }
    form->Close();
  }

  // The form a sample left under that name, or nil.
  static TForm* SampleForm(const char* AName) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Name() == QLatin1String(AName)) return Screen->Forms(i);
    return nullptr;
  }

  TSampleDialogs* Samples = nullptr;
  std::function<void(TForm*)> AnswerForm;
  fixtures::TScopedEnvironment Environment;

private:
  std::unique_ptr<TDialogProvider> FScripted;
  std::set<TForm*> FFormsBefore;
  QTimer FDialogCloser;
};

TEST_F(MainFormSamplesTest, EverySampleRunsByEachRunCommandWithoutAnError) {
  const QStringList files = SampleFiles();
  ASSERT_GE(files.size(), 4);
  LoadNC("%\nO1000\nN10 G0 X0 Y0\nN20 G1 X10 F500\nM30\n%\n");
  qputenv("ORVANTIS_BROWSE", Folder.toUtf8());
  for (const String& file : files) {
    SCOPED_TRACE(file.toStdString());
    Dialogs->AnswerFile({file});
    ClickToolButton("Open Script");
    ASSERT_TRUE(Form->Caption().contains(QFileInfo(file).baseName()))
        << Form->Caption().toStdString();
    for (const char* command : {"Run On Button", "Run Script Once", "Run Filter On File"}) {
      SCOPED_TRACE(command);
      // Twice, as a user runs a script again with what the first run showed still open.
      for (int run = 0; run < 2; ++run) {
        Samples->Messages.clear();
        const size_t boxes = Boxes->Asked().size();
        ClickToolButton(command);
        QApplication::processEvents();
        EXPECT_EQ(Boxes->Asked().size(), boxes) << Boxes->Last().Title.toStdString() << ": "
                                                << Boxes->Last().Body.toStdString();
        for (const TMessageRequest& message : Samples->Messages)
          EXPECT_NE(message.DlgType, mtError) << message.Text.toStdString();
        EXPECT_FALSE(Form->StatusText().contains(QStringLiteral("rror")))
            << Form->StatusText().toStdString();
      }
    }
    FreeSampleForms();
  }
}

// The feed dialog refuses a tool number out of range with an error box that has an OK button,
// and takes the values once they are right.
TEST_F(MainFormSamplesTest, TheFeedDialogsErrorBoxHasAnOKButton) {
  Dialogs->AnswerFile({orv::build::Path("ORV_SAMPLES_DIR") + QStringLiteral("/feed_dialog.psc")});
  ClickToolButton("Open Script");
  int shown = 0;
  AnswerForm = [&](TForm* ADialog) {
    auto* tool = Is<TEdit>(ADialog->FindComponent(QStringLiteral("ToolEdit")));
    auto* ok = Is<TButton>(ADialog->FindComponent(QStringLiteral("OkButton")));
    ASSERT_TRUE(tool && ok);
    // First a tool number out of range, then one in range.
    tool->SetText(++shown == 1 ? QStringLiteral("250") : QStringLiteral("12"));
    QTest::mouseClick(ok->Widget(), Qt::LeftButton);
  };
  Boxes->OnShown = [&] { ADD_FAILURE() << Boxes->Last().Body.toStdString(); };
  ClickToolButton("Run On Button");
  ASSERT_EQ(Samples->Messages.size(), 2u);
  const TMessageRequest& error = Samples->Messages[0];
  EXPECT_EQ(error.Text, QStringLiteral("The tool number must lie between 1 and 99."));
  EXPECT_EQ(error.DlgType, mtError);
  EXPECT_EQ(error.Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(Samples->Messages[1].Text, QStringLiteral("T12 F1200"));
  EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
}

// The parts table makes its SQLite file in the temporary folder and shows its 120 parts in the
// grid, which scrolls through them; a second run opens the same file and adds nothing.
TEST_F(MainFormSamplesTest, ThePartsTableShowsTheRowsOfTheFileItMakes) {
  Dialogs->AnswerFile({orv::build::Path("ORV_SAMPLES_DIR") + QStringLiteral("/parts_table.psc")});
  ClickToolButton("Open Script");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ClickToolButton("Run On Button");
    QApplication::processEvents();
    EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("orvantis_parts.db")));
    TForm* parts = SampleForm("PartsForm");
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(parts->Visible());
    EXPECT_EQ(parts->Caption(), QStringLiteral("Parts - 120 records"));
    auto* grid = Is<TDBGrid>(parts->FindComponent(QStringLiteral("Grid")));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->RowCount(), 121);
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("Nut"));
    EXPECT_EQ(grid->CellText(3, 1), QStringLiteral("M4"));
    EXPECT_EQ(grid->CellText(2, 120), QStringLiteral("Bolt"));
    // The first row shows its text, and the vertical bar stands at the first of the records.
    const QImage shown = grid->Widget()->grab().toImage();
    const TRect cell = grid->CellRect(2, 1);
    int dark = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) dark += qGray(shown.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
    QScrollBar* bar = nullptr;
    for (QObject* child : grid->Widget()->children())
      if (auto* b = qobject_cast<QScrollBar*>(child); b && b->orientation() == Qt::Vertical) bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 119);
    EXPECT_EQ(bar->value(), 0);
  }
}

// The tool change filter puts one comment line before each tool change, the first line and one
// whose M6 is written M06 included, and runs every line of the program once.
TEST_F(MainFormSamplesTest, TheToolChangeFilterPutsOneLineBeforeEachToolChange) {
  LoadNC("T1 M6\nG0 X0\nN30 T2 M06 (DRILL)\nG1 X10 F300\nM30\n");
  Dialogs->AnswerFile(
      {orv::build::Path("ORV_SAMPLES_DIR") + QStringLiteral("/tool_change_comment.psc")});
  ClickToolButton("Open Script");
  ClickToolButton("Run Filter On File");
  EXPECT_TRUE(Boxes->Asked().empty()) << Boxes->Last().Body.toStdString();
  QStringList lines;
  for (int i = 0; i < Form->NCLineCount(); ++i) lines << Form->NCLine(i);
  EXPECT_EQ(lines, QStringList({"(TOOL CHANGE)", "T1 M6", "G0 X0", "(TOOL CHANGE)",
                                "N30 T2 M06 (DRILL)", "G1 X10 F300", "M30"}));
  // The loop's end is the line count it started with: the two lines inserted leave the last two
  // lines unrun.
  EXPECT_EQ(Results(), QStringList({"T1 M6", "G0 X0", "N30 T2 M06 (DRILL)"}));
}

}  // namespace
}  // namespace orv
