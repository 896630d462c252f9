// The main window's script editor as a user meets it: completion in a unit with a form, a Basic
// call typed without parentheses and run, and a script from another system saved with its own
// line ends.

#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/stdctrls.h"
#include "source/memo/control/memo_popups.h"
#include "tests/app/gui/main_form_fixture.h"

namespace orv {
namespace {

class MainFormScriptEditorTest : public MainFormTest {
protected:
  void SetUp() override {
    MainFormTest::SetUp();
    Form->Show();
    QApplication::processEvents();
  }
  // The caret to the end of the script's line, the editor focused.
  void CaretToLineEnd(int Line) {
    TIDEMemo* editor = Form->IDEMemo1;
    editor->SetFocus();
    editor->SetCursor(int(editor->Lines()->Strings(Line).size()), Line);
    QApplication::processEvents();
  }
  void Type(const QString& Text) {
    QTest::keyClicks(Form->IDEMemo1->Widget(), Text);
    QApplication::processEvents();
  }
  void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
    QTest::keyClick(Form->IDEMemo1->Widget(), Key, Modifiers);
    QApplication::processEvents();
  }
  int LineOf(const QString& Text) const {
    TStrings* lines = Form->IDEMemo1->Lines();
    for (int i = 0; i < lines->Count(); ++i)
      if (lines->Strings(i).trimmed() == Text) return i;
    return -1;
  }
  static QByteArray SavedBytes(const String& FileName) {
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QStringList ShownCompletion() const {
    TIDEMemo* editor = Form->IDEMemo1;
    QStringList entries;
    if (!editor->CompletionListVisible()) return entries;
    for (int i = 0; i < editor->Completion()->Count(); ++i)
      entries << editor->Completion()->Item(i);
    return entries;
  }
};

// A script with a form, saved elsewhere with an edit on it, opened by Open Script: "Edit1."
// and Ctrl+Space list the edit's members.
TEST_F(MainFormScriptEditorTest, CompletionAfterAFormComponentsNameListsItsMembers) {
  const String script = Folder + QStringLiteral("Entry.psc");
  {
    TIDEProjectFile* unit = Form->IDEEngine1->NewFormUnit(slPascal);
    auto* edit = new TEdit(unit->Form());
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetParent(static_cast<TWinControl*>(unit->Form()));
    unit->ChangeFileName(script, false);
    unit->Save();
  }
  Dialogs->AnswerFile({script});
  Run("Open Script");
  ASSERT_TRUE(Form->IDEEngine1->ActiveFile() && Form->IDEEngine1->ActiveFile()->IsForm());
  const int begin = LineOf(QStringLiteral("begin"));
  ASSERT_GE(begin, 0) << Form->ScriptText().toStdString();
  CaretToLineEnd(begin);
  Press(Qt::Key_Return);
  Type(QStringLiteral("Edit1."));
  Press(Qt::Key_Space, Qt::ControlModifier);
  const QStringList entries = ShownCompletion();
  EXPECT_FALSE(entries.filter(QStringLiteral("property Text")).isEmpty()) << entries.join(u'|').toStdString();
  Press(Qt::Key_Escape);
}

// A Basic call typed without the parentheses around its arguments: the compile error says how
// to write it, at the line and column of the first argument.
TEST_F(MainFormScriptEditorTest, ABasicCallWithoutParenthesesSaysHowToWriteIt) {
  LoadNC("N10 G1 X1\n");
  Dialogs->AnswerFile({File("calls.bsc", "")});
  Run("Open Script");
  CaretToLineEnd(0);
  Type(QStringLiteral("ReplaceValue \"X\", 10"));
  Boxes->Answer(mrOk);
  ClickToolButton("Run Script Once");
  ASSERT_EQ(Boxes->Asked().size(), 1u);
  EXPECT_EQ(Boxes->Last().Title, QStringLiteral("Compile Error"));
  const String body = Boxes->Last().Body;
  EXPECT_TRUE(body.contains(QStringLiteral(
      "Syntax error: a call's arguments go in parentheses, as in ReplaceValue(\"X\", 10)")))
      << body.toStdString();
  EXPECT_TRUE(body.endsWith(QStringLiteral("line 1, column 14"))) << body.toStdString();
}

// A script with LF line ends, opened, changed and saved: it keeps them.
TEST_F(MainFormScriptEditorTest, AScriptWithLFLineEndsIsSavedWithThem) {
  const String script = File("lf.psc", "begin\n  SetIOLine(GetIOLine);\nend.\n");
  Dialogs->AnswerFile({script});
  Run("Open Script");
  CaretToLineEnd(0);
  Press(Qt::Key_Return);
  Type(QStringLiteral("  // kept"));
  ChooseMenuItem("Save Script");
  EXPECT_EQ(SavedBytes(script), QByteArray("begin\n  // kept\n  SetIOLine(GetIOLine);\nend.\n"));
  EXPECT_FALSE(Form->ScriptEditorModified());
}

// A statement added to the main block of a script with a routine: Enter after its "begin"
// opens a line and adds no second "end", and the script still compiles and runs.
TEST_F(MainFormScriptEditorTest, EnterAfterTheMainBlocksBeginAddsNoSecondEnd) {
  LoadNC("N10\n");
  OpenScript("procedure Mark;\nbegin\n  SetIOLine('marked');\nend;\n\nbegin\nend.\n");
  CaretToLineEnd(5);
  Press(Qt::Key_Return);
  Type(QStringLiteral("Mark;"));
  EXPECT_EQ(Form->IDEMemo1->Lines()->Text().count(QStringLiteral("end")), 2)
      << Form->IDEMemo1->Lines()->Text().toStdString();
  Run("Run Script Once");
  EXPECT_EQ(Form->ResultLines(), QStringList({"marked"})) << Form->StatusText().toStdString();
}

// Units looked at during a filter's run stay locked until it ends and then take typing again,
// whichever the user looked at last.
TEST_F(MainFormScriptEditorTest, UnitsShownDuringARunTakeTypingAgainAfterIt) {
  LoadNC("A\nB\nC\n");
  OpenScript("begin\n  SetIOLine(GetIOLine);\n  Wait(30);\nend.\n");
  NewUnitAsAUser();
  TTabControl* tabs = Form->UnitTabControl1;
  const auto clickTab = [tabs](int Index) {
    const TRect tab = tabs->TabRect(Index);
    QTest::mouseClick(tabs->Widget(), Qt::LeftButton, {},
                      QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    QApplication::processEvents();
  };
  clickTab(0);
  QStringList lockedDuringTheRun;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!Form->IDEScripter1->Running() || !lockedDuringTheRun.isEmpty()) return;
    for (int tab : {1, 0, 1}) {
      clickTab(tab);
      lockedDuringTheRun << (Form->ScriptReadOnly() ? QStringLiteral("locked")
                                                    : QStringLiteral("open"));
    }
  });
  look.start(5);
  ClickToolButton("Run Filter On File");
  look.stop();
  EXPECT_EQ(lockedDuringTheRun, QStringList({"locked", "locked", "locked"}));
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    clickTab(tab);
    CaretToLineEnd(0);
    Type(QStringLiteral(" // typed after the run"));
    EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("typed after the run")));
  }
}

}  // namespace
}  // namespace orv
