// The settings, utilities, About and message forms driven as a user would: clicks and typing
// on the live widgets, with the results read back from the models and files.

#include "app/gui/about_form.h"
#include "app/gui/message_form.h"
#include "app/gui/settings_form.h"
#include "app/gui/utilities_form.h"
#include "app/product_info.h"
#include "app/utilities_list.h"
#include "ncops/nc_host.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/grids.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/textcodec.h"
#include "tests/app/gui/scripted_dialogs_test.h"
#include "tests/app/recording_settings_target.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Shows Form modally and runs Script once it is up; a dialog the script leaves open is closed
// after a while (and fails the test) rather than waiting for a human.
TModalResult Drive(TCustomForm* Form, const std::function<TModalResult()>& Show,
                   const std::function<void()>& Script) {
  // A zero timer fires once Show's modal loop handles events, so Script runs inside the open
  // dialog while Show has yet to return. A failed exposure is reported, but Script still runs.
  QTimer::singleShot(0, [Form, Script] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
    Script();
  });
  // Local on purpose: it is destroyed when this function returns, so a dialog closed in time stops
  // the timer before it can report a failure.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [Form] {
    ADD_FAILURE() << "the dialog was left open";
    Form->Close();
  });
  // Ten seconds, counted from before the dialog is shown; they cover the script's own running time
  // as well.
  guard.start(10000);
  return Show();
}

void Click(TWinControl* Control) {
  // Near the left edge, where a check box or radio button has its mark and text; the middle of a
  // wide one may be empty space that does not react. A control 25 high is clicked at (8, 12).
  QTest::mouseClick(Control->Widget(), Qt::LeftButton, {},
                    QPoint(8, Control->Height() / 2));
}

// Line ends are kept as stored, so expectations spell out \r\n.
String Text(const String& FileName) { return String::fromUtf8(ReadFileBytes(FileName)); }

// ---- settings --------------------------------------------------------------------------------

class SettingsFormTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // The host state is shared by the whole process, so names left by an earlier test are cleared
    // before the model starts.
    ClearLastFiles();
    Model.FormCreate();
    // Built after the model's FormCreate, so the form starts from a model that is already set up.
    Form = new TSettingsForm(nullptr, &Model);
  }
  void TearDown() override {
    // The form holds a pointer to Model, a member that is destroyed only after TearDown, so the
    // form has to go first.
    delete Form;
    ClearLastFiles();
  }
  static void ClearLastFiles() {
    TNCHostState& host = HostState();
    host.LastNCFile.clear();
    host.LastScriptFile.clear();
    host.LastProjectFile.clear();
    host.FileType = 0;
  }
  QTemporaryDir Dir;
  TRecordingTarget Target;
  // Must stay below Dir and Target: members are initialized in the order of declaration, and this
  // one uses both.
  TSettingsModel Model{&Target, SettingsFileName(Dir.path())};
  TSettingsForm* Form = nullptr;
};

TEST_F(SettingsFormTest, CaptionsKindsAndTabOrder) {
  EXPECT_EQ(Form->Caption(), QStringLiteral("Script Language"));
  EXPECT_EQ(Form->GroupBox1->Caption(), QStringLiteral("Select Script Language"));
  EXPECT_EQ(Form->BasicRadio->Caption(), QStringLiteral("Basic"));
  EXPECT_EQ(Form->PascalRadio->Caption(), QStringLiteral("Pascal"));
  EXPECT_EQ(Form->OptionExplicit->Caption(), QStringLiteral("Option Explicit"));
  // The box exists with its caption but is not shown to the user.
  EXPECT_FALSE(Form->OptionExplicit->Visible());
  EXPECT_EQ(Form->LoadLastFiles->Caption(), QStringLiteral("Load Last Files"));
  EXPECT_EQ(Form->BitBtn1->Kind(), bkOK);
  EXPECT_EQ(Form->BitBtn2->Kind(), bkCancel);
  EXPECT_EQ(Form->BasicRadio->Parent(), Form->GroupBox1);
  EXPECT_EQ(Form->PascalRadio->Parent(), Form->GroupBox1);
  // The position in this list is the expected tab order, from 0 for GroupBox1 to 3 for BitBtn2.
  // The radio buttons are left out because their parent is the group box, not the form.
  const std::vector<TWinControl*> order{Form->GroupBox1, Form->LoadLastFiles, Form->BitBtn1,
                                        Form->BitBtn2};
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i]->TabOrder(), int(i)) << order[i]->Name().toStdString();
  // A fresh start: Basic, nothing reopened.
  EXPECT_TRUE(Form->BasicRadio->Checked());
  EXPECT_FALSE(Form->PascalRadio->Checked());
  EXPECT_FALSE(Form->LoadLastFiles->Checked());
}

TEST_F(SettingsFormTest, OkAppliesTheClickedChoicesAndWritesTheFile) {
  // Drops the calls recorded during set-up, so that the comparison below sees only what OK causes.
  Target.Calls.clear();
  const TModalResult result = Drive(Form, [&] { return Form->Execute(); }, [&] {
    Click(Form->PascalRadio);
    Click(Form->LoadLastFiles);
    EXPECT_TRUE(Form->PascalRadio->Checked());
    // Clicking one radio button must also release the other.
    EXPECT_FALSE(Form->BasicRadio->Checked());
    Click(Form->BitBtn1);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_FALSE(Target.Basic);
  EXPECT_TRUE(Model.PascalRadio);
  EXPECT_TRUE(Model.LoadLastFilesBox);
  // The whole list is compared, so a second title update or any other recorded call would fail the
  // test.
  EXPECT_EQ(Target.Calls, QStringList{QStringLiteral("title")});
  const String text = Text(Model.FileName());
  // Pascal is stored as 0; the cancel test below finds Basic stored as 1.
  EXPECT_TRUE(text.contains(QStringLiteral("LanguageType=0\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("LoadLastFiles=1\r\n"))) << text.toStdString();
}

TEST_F(SettingsFormTest, CancelKeepsTheClickedBoxesAndTheLoadLastFilesStateIsSavedAtExit) {
  const TModalResult result = Drive(Form, [&] { return Form->Execute(); }, [&] {
    Click(Form->PascalRadio);
    Click(Form->LoadLastFiles);
    Click(Form->BitBtn2);
  });
  EXPECT_EQ(result, mrCancel);
  // The language is not applied and nothing is written now.
  EXPECT_TRUE(Target.Basic);
  // The model differs from the form here: the form's Pascal button stays checked while the model
  // still says Basic.
  EXPECT_TRUE(Model.BasicRadio);
  EXPECT_FALSE(QFileInfo::exists(Model.FileName()));
  // Escape closes it as Cancel; the boxes still show what the user clicked.
  const TModalResult escaped = Drive(Form, [&] { return Form->Execute(); }, [&] {
    EXPECT_TRUE(Form->PascalRadio->Checked());
    EXPECT_TRUE(Form->LoadLastFiles->Checked());
    // Sent to the OK button's widget, which shows that Escape cancels even with the focus on OK.
    QTest::keyClick(Form->BitBtn1->Widget(), Qt::Key_Escape);
  });
  EXPECT_EQ(escaped, mrCancel);
  // The two settings part ways here: the clicked box is saved as LoadLastFiles=1 although the
  // dialog was cancelled twice, while the language, never applied, is saved as Basic,
  // LanguageType=1.
  Model.SaveAtExit();
  QFile file(Model.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("LoadLastFiles=1")) << text.toStdString();
  EXPECT_TRUE(text.contains("LanguageType=1")) << text.toStdString();
}

// ---- utilities -------------------------------------------------------------------------------

class UtilitiesFormTest : public HostDialogsTest {
protected:
  void SetUp() override {
    // The base fixture comes first here and last in TearDown, so its scripted dialogs are there
    // for as long as the form is.
    HostDialogsTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // The file has to be on disk before FormCreate, which loads the rows from this directory. The
    // first row ends in a comma, giving an empty third field; the second carries X there.
    WriteFileAtomic(UtilitiesFileName(Dir.path()),
                    "[Utilities]\r\nUtility1=Drill,/u/drill.pcu\r\n"
                    "Utility2=Tap,/u/tap.pcu,X\r\n");
    Model.FormCreate(String(), Dir.path());
    Form = new TUtilitiesForm(nullptr, &Model);
  }
  void TearDown() override {
    delete Form;
    HostDialogsTest::TearDown();
  }
  String Cell(int ACol, int ARow) const { return Form->StringGrid1->Cells(ACol, ARow); }
  void SelectCell(int ACol, int ARow) {
    TStringGrid* grid = Form->StringGrid1;
    const TRect r = grid->CellRect(ACol, ARow);
    // The centre of the cell, away from its borders: a cell reaching from 60 to 160 across is
    // clicked at x = 110.
    QTest::mouseClick(grid->Widget(), Qt::LeftButton, {},
                      QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
  }
  // Replaces the cell's text through the grid's editor, as typing does.
  void TypeIntoCell(int ACol, int ARow, const String& Value) {
    TStringGrid* grid = Form->StringGrid1;
    SelectCell(ACol, ARow);
    QTest::keyClick(grid->Widget(), Qt::Key_F2);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // step.
    ASSERT_TRUE(grid->EditorMode());
    auto* line = static_cast<QLineEdit*>(grid->InplaceEditor()->Widget());
    // Select all and Backspace come before the typing because an empty Value sends no keys at all;
    // without them the old text would stay in the cell.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, Value);
    // Return ends the edit and stores the text in the cell.
    QTest::keyClick(line, Qt::Key_Return);
  }
  // Execute is called again for each run on the same form object, so the grid carries over from
  // one run to the next within a test.
  TModalResult Run(const std::function<void()>& Script) {
    return Drive(Form, [&] { return Form->Execute(); }, Script);
  }

  QTemporaryDir Dir;
  QStringList Warnings;
  // Browsing goes through the form's own routine, while warnings land in the list above instead of
  // in a message box that would wait for an answer. Warnings is declared first, so it exists for
  // as long as the model can call back.
  TUtilitiesModel Model{&TUtilitiesForm::BrowseCompiledScript,
                        [this](const String& Message) { Warnings << Message; }};
  TUtilitiesForm* Form = nullptr;
};

TEST_F(UtilitiesFormTest, GridLayoutAndLoadedRows) {
  TStringGrid* grid = Form->StringGrid1;
  EXPECT_EQ(Form->Caption(), QStringLiteral("DNC Utilities"));
  EXPECT_EQ(grid->ColCount(), 4);
  // One fixed header row and nine rows for Utility1 to Utility9.
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_TRUE(grid->Options().Contains(goEditing));
  EXPECT_TRUE(grid->Options().Contains(goColSizing));
  const char* headers[] = {"Number", "Name", "Path+File", "Selection"};
  for (int col = 0; col < 4; ++col) EXPECT_EQ(Cell(col, 0), QString::fromLatin1(headers[col]));
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(Cell(0, row), QStringLiteral("Utility%1").arg(row));
  EXPECT_EQ(grid->ColWidths(0), 60);
  EXPECT_EQ(grid->ColWidths(1), 100);
  EXPECT_EQ(grid->ColWidths(2), 400);
  EXPECT_EQ(grid->ColWidths(3), grid->DefaultColWidth());
  EXPECT_EQ(Form->BrowseButton->Caption(), QStringLiteral("Browse"));
  EXPECT_EQ(Form->BitBtn1->Caption(), QStringLiteral("Save"));
  EXPECT_EQ(Form->BitBtn1->ModalResult(), mrOk);
  EXPECT_EQ(Form->BitBtn2->Kind(), bkCancel);
  EXPECT_GE(Form->Width(), 500);
  EXPECT_EQ(Form->Constraints()->MinWidth(), 500);
  // Equal limits fix the height, while the width may grow from 500 upwards.
  EXPECT_EQ(Form->Constraints()->MinHeight(), Form->Constraints()->MaxHeight());

  EXPECT_EQ(Cell(1, 1), QStringLiteral("Drill"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("/u/drill.pcu"));
  // The field after the trailing comma in the file is present but empty.
  EXPECT_EQ(Cell(3, 1), String());
  EXPECT_EQ(Cell(1, 2), QStringLiteral("Tap"));
  EXPECT_EQ(Cell(3, 2), QStringLiteral("X"));
}

TEST_F(UtilitiesFormTest, TypedRowsAreSavedAndAnEmptiedRowLosesItsKey) {
  const TModalResult result = Run([&] {
    // Row 1 had no selection to begin with, so emptying name and path leaves all three fields
    // blank and its key is dropped on saving.
    TypeIntoCell(1, 1, String());
    TypeIntoCell(2, 1, String());
    TypeIntoCell(1, 4, QStringLiteral("Face"));
    TypeIntoCell(2, 4, QStringLiteral("/u/face.pcu"));
    // Only the last column is filled, to show that the fields before it keep their places.
    TypeIntoCell(3, 6, QStringLiteral("G0"));
    EXPECT_EQ(Cell(1, 4), QStringLiteral("Face"));
    Click(Form->BitBtn1);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(Warnings.isEmpty());
  // The whole file is compared, so leftover keys would show. Row 4 has no third field and is
  // written without a trailing comma; row 6 has only the third and keeps both commas, as in
  // Utility6=,,G0. Numbers are not closed up after Utility1 goes.
  EXPECT_EQ(Text(Model.FileName()),
            QStringLiteral("[Utilities]\r\nUtility2=Tap,/u/tap.pcu,X\r\n"
                           "Utility4=Face,/u/face.pcu\r\nUtility6=,,G0\r\n\r\n"));
  // Rows counts from 0, so Utility1 is Rows[0].
  EXPECT_TRUE(Model.Rows[0].IsEmpty());
}

// Typed into a cell, then Tab, then typing on: the name stays, the next cell takes the path, and
// Enter ends that cell's edit rather than pressing Save.
TEST_F(UtilitiesFormTest, TabAfterTypingInACellKeepsTheTextAndGoesToTheNextCell) {
  const TModalResult result = Run([&] {
    TStringGrid* grid = Form->StringGrid1;
    // Row 5 is empty in the loaded file, so whatever the cells hold later was typed here.
    SelectCell(1, 5);
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClicks(grid->Widget(), QStringLiteral("D"));
    ASSERT_TRUE(grid->EditorMode());
    // The focus has moved from the grid to the editor by now, so the widget is looked up instead
    // of reusing the grid's.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rill"));
    QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 5);
    // Tab has to stay within the grid and not move on to the next control of the form.
    EXPECT_FALSE(Form->BrowseButton->Focused());
    // Sent alone because the first key may open the cell's editor and move the focus; the next
    // line then looks up the widget that has it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("u/x.pcu"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Form->ModalResult(), mrNone) << "Enter pressed Save";
    EXPECT_EQ(Cell(1, 5), QStringLiteral("Drill"));
    EXPECT_EQ(Cell(2, 5), QStringLiteral("/u/x.pcu"));
    // Closing by Cancel gives the run a result of its own, mrCancel, which a Save pressed by
    // mistake could not have produced.
    Click(Form->BitBtn2);
  });
  EXPECT_EQ(result, mrCancel);
}

TEST_F(UtilitiesFormTest, CommaInANameWarnsAndKeepsTheDialogOpenAndTheGridAsLeft) {
  // Kept to show that a refused Save leaves the file as it was.
  const String before = Text(Model.FileName());
  const TModalResult result = Run([&] {
    // A comma separates the fields of a stored line, so this name would read back as two fields
    // and push the path into the third.
    TypeIntoCell(1, 3, QStringLiteral("Drill, deep"));
    TypeIntoCell(2, 3, QStringLiteral("/u/deep.pcu"));
    Click(Form->BitBtn1);
    EXPECT_EQ(Warnings.size(), 1);
    EXPECT_TRUE(Form->Visible());
    // Save sets a modal result when clicked; it has to be back at mrNone, or the dialog would
    // close.
    EXPECT_EQ(Form->ModalResult(), mrNone);
    Click(Form->BitBtn2);
  });
  EXPECT_EQ(result, mrCancel);
  // An ASSERT, since the next line reads Warnings[0] and an empty list must end the test first.
  ASSERT_EQ(Warnings.size(), 1);
  EXPECT_TRUE(Warnings[0].contains(QStringLiteral("Utility3"))) << Warnings[0].toStdString();
  EXPECT_EQ(Text(Model.FileName()), before);
  // Cancel keeps the model's rows; the next showing shows the grid as it was left.
  EXPECT_TRUE(Model.Rows[2].IsEmpty());
  // The second run opens the same form without reloading it, so the refused text is still in its
  // cell.
  EXPECT_EQ(Run([&] {
              EXPECT_EQ(Cell(1, 3), QStringLiteral("Drill, deep"));
              Click(Form->BitBtn2);
            }),
            mrCancel);
}

// A name typed into a cell (without Enter or Tab) is kept however the cell is left, and Save
// writes it; Escape alone gives the edit up, the cell keeping what it held.
TEST_F(UtilitiesFormTest, ATypedCellKeepsItsValueHoweverItIsLeft) {
  const struct {
    const char* Name;
    // Runs with the editor still open on the new text. It is empty for SaveClicked, where the
    // click on Save that follows in each case is itself the way out of the cell.
    std::function<void()> Leave;
    const char* Row1;  // Utility1 as saved
  } cases[] = {
      {"AnotherCellClicked", [this] { SelectCell(3, 2); },
       "Utility1=Bore,/u/drill.pcu"},
      {"SaveClicked", [] {}, "Utility1=Bore,/u/drill.pcu"},
      {"BrowseClickedAndCancelled",
       [this] {
         // Queued before the click, as the dialog takes its answer while the click is being
         // handled; false answers as Cancel.
         Dialogs->AnswerFile({}, false);
         Click(Form->BrowseButton);
       },
       "Utility1=Bore,/u/drill.pcu"},
      {"BrowseChoosingAPath",
       [this] {
         // The chosen path replaces the old one in the same row, while the name still being typed
         // must survive the button click.
         Dialogs->AnswerFile({QStringLiteral("/u/bore.pcu")});
         Click(Form->BrowseButton);
       },
       "Utility1=Bore,/u/bore.pcu"},
      {"Escape",
       [this] {
         QTest::keyClick(Form->StringGrid1->InplaceEditor()->Widget(), Qt::Key_Escape);
       },
       "Utility1=Drill,/u/drill.pcu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The framework has set up the fixture once already, so it is torn down by hand and built
    // again for each case. SetUp also rewrites the file, so each case starts from Drill; the
    // framework's own TearDown deletes the last form.
    TearDown();
    SetUp();
    const TModalResult result = Run([&] {
      TStringGrid* grid = Form->StringGrid1;
      SelectCell(1, 1);
      QTest::keyClick(grid->Widget(), Qt::Key_F2);
      ASSERT_TRUE(grid->EditorMode());
      QWidget* editor = grid->InplaceEditor()->Widget();
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      // Typed over the selection and left without Enter or Tab, so storing the text depends on
      // Leave or on Save alone.
      QTest::keyClicks(editor, QStringLiteral("Bore"));
      c.Leave();
      Click(Form->BitBtn1);
    });
    EXPECT_EQ(result, mrOk);
    // The line end is part of the search, so a saved row with more text after the path would not
    // match.
    EXPECT_TRUE(Text(Model.FileName()).contains(QString::fromLatin1(c.Row1) + "\r\n"))
        << Text(Model.FileName()).toStdString();
  }
}

TEST_F(UtilitiesFormTest, BrowsePutsTheChosenFileIntoTheSelectedRow) {
  // Answers are used in the order given: the first Browse gets a file, the second is cancelled.
  Dialogs->AnswerFile({QStringLiteral("/scripts/bore")});
  Dialogs->AnswerFile({}, false);
  const TModalResult result = Run([&] {
    SelectCell(1, 5);
    Click(Form->BrowseButton);
    // The name was chosen without an extension and gets .pcu added. The path goes to column 2
    // although the click selected column 1.
    EXPECT_EQ(Cell(2, 5), QStringLiteral("/scripts/bore.pcu"));
    // Another column of another row, to show that Browse follows the selected row.
    SelectCell(3, 2);
    Click(Form->BrowseButton);  // cancelled: the row keeps its path
    EXPECT_EQ(Cell(2, 2), QStringLiteral("/u/tap.pcu"));
    Click(Form->BitBtn2);
  });
  EXPECT_EQ(result, mrCancel);
  // Describes the latest request, the cancelled one, so the filter and the empty start folder are
  // checked on the second Browse.
  EXPECT_EQ(Dialogs->LastFile().Filter,
            QStringLiteral("Compiled Files (*.pcu)|*.pcu|All Files (*.*)|*.*"));
  EXPECT_EQ(Dialogs->LastFile().InitialDir, String());
  // Rows[4] is Utility5: the browsed path reached the grid only, and Cancel kept it out of the
  // model.
  EXPECT_TRUE(Model.Rows[4].IsEmpty());
}

// ---- About -----------------------------------------------------------------------------------

TEST(AboutForm, TextsColoursAndLinks) {
  QStringList opened;
  // Takes the place of opening the address, so the test records what would be opened and in which
  // window state.
  TAboutBoxWL form(nullptr, [&](const String& Address, bool Maximised) {
    opened << Address + (Maximised ? QStringLiteral(" max") : QStringLiteral(" normal"));
  });
  EXPECT_EQ(form.Caption(), QStringLiteral("About"));
  EXPECT_EQ(form.Label1->Caption(), QStringLiteral("Quandor Orvantis"));
  EXPECT_EQ(form.Label1->Alignment(), taCenter);
  // Built from ProductInfo, so a new version number does not break the test.
  EXPECT_EQ(form.Label4->Caption(), QStringLiteral("Ver. ") + ProductInfo().FileVersion);
  EXPECT_EQ(form.Color(), clBlack);
  EXPECT_EQ(form.Panel1->Color(), clBlack);
  EXPECT_EQ(form.Panel1->Height(), 30);
  EXPECT_EQ(form.Panel1->Width(), form.ClientWidth());
  EXPECT_EQ(form.Label1->Width(), form.ClientWidth());
  EXPECT_FALSE(form.Image2->Visible());
  EXPECT_GT(form.Image1->Picture()->Width(), 0);
  EXPECT_EQ(form.BitBtn1->Kind(), bkOK);
  for (TLabel* link : {form.EmailLink, form.BuyAnchor}) {
    EXPECT_EQ(link->Cursor(), crHandPoint);
    EXPECT_FALSE(link->Caption().isEmpty());
  }
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  for (TLabel* link : {form.EmailLink, form.BuyAnchor}) {
    const TRect r = link->BoundsRect();
    // The click goes to the form's widget at the label's place, and the form has to pass it on to
    // the label.
    QTest::mouseClick(form.Widget(), Qt::LeftButton, {}, QPoint(r.Left + 10, r.Top + 8));
  }
  // The order follows the loop: the mail link first, in a normal window, then the web link,
  // maximised.
  EXPECT_EQ(opened, (QStringList{QStringLiteral("mailto:") + form.EmailLink->Caption() +
                                     QStringLiteral("?subject=Quandor normal"),
                                 QStringLiteral("https://") + form.BuyAnchor->Caption() +
                                     QStringLiteral(" max")}));
}

// ---- message form ----------------------------------------------------------------------------

struct TMessFormCase {
  const char* Name;
  // Types 0 to 4 have button sets of their own in the table below; 7 has none and is expected to
  // get the set of 0.
  int MessageType;
  const char* Captions[3];  // left, middle, right; "" hidden
  int Picture;              // 0 warning, 1 stop, 2 question
  int Press;                // the button clicked, -1 to close the window, -2 Escape
  int Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TMessFormCase)

class MessageFormTest : public testing::TestWithParam<TMessFormCase> {};

TEST_P(MessageFormTest, ShowsTheSetAndAnswersTheButtonPressed) {
  const TMessFormCase& c = GetParam();
  TMy form(nullptr);
  // Both arrays follow the numbering of TMessFormCase, so Captions, Press and Picture serve as
  // indexes: Press 2 is Button3, Picture 1 is ImageStop.
  TButton* buttons[3] = {form.Button1, form.Button2, form.Button3};
  TImage* pictures[3] = {form.ImageWarning, form.ImageStop, form.ImageQuestion};
  const int result = Drive(
      &form, [&] { return TModalResult(form.Mess(QStringLiteral("Title"),
                                                 QStringLiteral("C:\\a\\b.nc"), c.MessageType)); },
      [&] {
        EXPECT_EQ(form.Caption(), String());
        EXPECT_EQ(form.TitleLabel->Caption(), QStringLiteral("Title"));
        // The body gets a space before each backslash: two backslashes in the path, two spaces
        // more in the label.
        EXPECT_EQ(form.BodyLabel->Caption(), QStringLiteral("C: \\a \\b.nc"));
        for (int i = 0; i < 3; ++i) {
          const String caption = QString::fromLatin1(c.Captions[i]);
          // An empty caption in the table means that the button has to be hidden, so its own
          // caption is not compared.
          EXPECT_EQ(buttons[i]->Visible(), !caption.isEmpty()) << i;
          if (!caption.isEmpty()) {
            EXPECT_EQ(buttons[i]->Caption(), caption);
          }
          // Checked for all three, so exactly one picture may show.
          EXPECT_EQ(pictures[i]->Visible(), i == c.Picture) << i;
        }
        if (c.Press == -2) {
          // The key goes where the box's focus is (a window left from an earlier test may
          // still hold the application's).
          QWidget* focused = QApplication::focusWidget();
          // With no focus, or with the focus in another window, the key goes to the form itself.
          if (!focused || focused->window() != form.Widget()->window()) focused = form.Widget();
          QTest::keyClick(focused, Qt::Key_Escape);
        } else if (c.Press < 0) {
          // Closing the window answers mrCancel even where OK is the only button, unlike Escape,
          // which answers mrOk there.
          form.Close();
        } else {
          QTest::mouseClick(buttons[c.Press]->Widget(), Qt::LeftButton);
        }
      });
  EXPECT_EQ(result, c.Expected);
}

// A run-time error's message with its place and NC line is shown whole: the box grows and its
// buttons stay under the text.
TEST(MessageForm, ALongBodyMakesTheBoxTallerWithTheButtonsUnderIt) {
  TMy form(nullptr);
  String body;
  // Eight numbered lines, each ending in a line break, and the NC line make nine lines of text.
  for (int i = 1; i <= 8; ++i) body += QStringLiteral("line %1 of a long message\r\n").arg(i);
  body += QStringLiteral("NC line 8: G1 X#41 Y#42 F300");
  // Measured while the dialog is up and compared after it has closed, so the script itself only
  // reads and clicks.
  int textBottom = 0, buttonTop = 0, clientHeight = 0, lastLineInk = 0;
  Drive(
      &form, [&] { return TModalResult(form.Mess(QStringLiteral("Run-time Error"), body, 0)); },
      [&] {
        textBottom = form.BodyLabel->Top() + form.BodyLabel->Height();
        buttonTop = form.Button3->Top();
        clientHeight = form.ClientHeight();
        // The last line is painted: dark pixels in the label's last text row.
        const QImage image = form.GrabImage();
        // Covers the last 14 pixel rows of the label and 120 columns from its left edge, counting
        // pixels with a grey value below 100. The test on y keeps a label reaching past the image
        // from being read outside it, which would then show as missing ink.
        for (int y = textBottom - 14; y < textBottom; ++y)
          for (int x = form.BodyLabel->Left(); x < form.BodyLabel->Left() + 120; ++x)
            if (y >= 0 && y < image.height() && qGray(image.pixel(x, y)) < 100) ++lastLineInk;
        QTest::mouseClick(form.Button3->Widget(), Qt::LeftButton);
      });
  EXPECT_GT(clientHeight, 180);
  // Text, button and lower edge must follow each other without overlap: the text ends at or above
  // the button's top, and the button ends within the client area.
  EXPECT_LE(textBottom, buttonTop);
  EXPECT_LE(buttonTop + form.Button3->Height(), clientHeight);
  // Asks for more than a few stray dark pixels, so a last line that is cut off fails although the
  // label's size is right.
  EXPECT_GT(lastLineInk, 10);
}

// Sets with fewer than three buttons fill the places from the right: OK alone stands in the third,
// Yes and No in the second and third. In YesNoNo, Press 2 is therefore No, and the answer is mrNo.
// Escape answers Cancel where the set has that button.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageFormTest,
    testing::Values(TMessFormCase{"OkPressed", 0, {"", "", "OK"}, 0, 2, mrOk},
                    TMessFormCase{"OkClosed", 0, {"", "", "OK"}, 0, -1, mrCancel},
                    // Escape takes the only button of an error's box.
                    TMessFormCase{"OkEscapeAnswersOk", 0, {"", "", "OK"}, 0, -2, mrOk},
                    TMessFormCase{"YesNoNo", 1, {"", "Yes", "No"}, 2, 2, mrNo},
                    TMessFormCase{"YesNoCancelYes", 2, {"Yes", "No", "Cancel"}, 2, 0, mrYes},
                    TMessFormCase{"YesNoCancelEscapeCancels", 2, {"Yes", "No", "Cancel"}, 2, -2,
                                  mrCancel},
                    TMessFormCase{"YesCancelYes", 3, {"", "Yes", "Cancel"}, 1, 1, mrYes},
                    TMessFormCase{"OkCancelCancel", 4, {"", "OK", "Cancel"}, 1, 2, mrCancel},
                    TMessFormCase{"OkCancelEscapeCancels", 4, {"", "OK", "Cancel"}, 1, -2, mrCancel},
                    TMessFormCase{"UnknownTypeIsOk", 7, {"", "", "OK"}, 0, 2, mrOk}),
    test::CaseName());

}  // namespace
}  // namespace orv
