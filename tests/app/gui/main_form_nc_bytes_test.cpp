// The NC text through the main window as a user handles it: a program loaded, a filter run or
// a script run once, the text saved with Save NC As or taken back with Ctrl+Z. What the scripts
// leave alone comes back byte for byte, tabs and bytes of every encoding included; errors about
// a malformed word of thousands of characters fit in a box.

#include "tests/app/gui/main_form_fixture.h"

#include <QFile>

namespace orv {
namespace {

class MainFormNCBytesTest : public MainFormShownTest {
protected:
  QByteArray SaveNCAs(const char* Name) {
    const String name = Folder + QString::fromLatin1(Name);
    Dialogs->AnswerFile({name});
    // A file that is there is replaced after a question.
    if (QFile::exists(name)) Dialogs->AnswerMessage(mrYes);
    ChooseMenuItem("Save NC As");
    return ReadBytes(name);
  }
};

const QByteArray TabbedProgram =
    "%\r\n\t(INDENTED)\r\nN10\tG0 X10.\tY5.\t; START\r\n\tG1 X-2.5\tF100\r\n\tM30\r\n%\r\n";

// A LinuxCNC- or Heidenhain-like program indented with tabs: the view shows blanks, the
// scripts and the saved file keep the tabs of every line, edited or not, and Ctrl+Z gives the
// text back to the byte (saving ends the undo steps, so they are tried first).
TEST_F(MainFormNCBytesTest, AnIndentedProgramKeepsItsTabsThroughRunsSavesAndUndo) {
  LoadNC(TabbedProgram);
  EXPECT_EQ(Form->NCLine(2), QStringLiteral("N10    G0 X10.    Y5.    ; START"));
  OpenScript("begin Offset('X', 10); SetIOLine(GetLine(CurrentLineNum)); end.");
  // A filter run, a run once on the line the caret is on, typing at the end of the next line.
  const auto edit = [this](const char* Saved) {
    ClickToolButton("Run Filter On File");
    if (Saved) {
      EXPECT_EQ(SaveNCAs("offset.nc"), QByteArray(Saved));
    }
    PressInNCView(Qt::Key_Home, Qt::ControlModifier);
    PressInNCView(Qt::Key_Down);
    PressInNCView(Qt::Key_Down);
    ClickToolButton("Run Script Once");
    // The run moved the caret to the next line.
    PressInNCView(Qt::Key_End);
    TypeInNCView(QStringLiteral(" M8"));
  };
  edit(nullptr);
  EXPECT_EQ(Form->NCLine(3), QStringLiteral("    G1 X7.5    F100 M8"));
  for (int step = 0; step < 6; ++step) PressInNCView(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(SaveNCAs("back.nc"), TabbedProgram);

  edit("%\r\n\t(INDENTED)\r\nN10\tG0 X20.\tY5.\t; START\r\n\tG1 X7.5\tF100\r\n\tM30\r\n%\r\n");
  EXPECT_EQ(SaveNCAs("edited.nc"),
            "%\r\n\t(INDENTED)\r\nN10\tG0 X30.\tY5.\t; START\r\n\tG1 X7.5\tF100 M8\r\n\tM30\r\n"
            "%\r\n");
}

// Bytes that are no character of the file's encoding stay as they were, in the lines a filter
// run edits and in those it leaves, saved or given back with Ctrl+Z.
TEST_F(MainFormNCBytesTest, EveryEncodingComesBackByteForByteAfterAFilterRun) {
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    QByteArray Saved;  // after Offset('X', 10)
  };
  const TCase cases[] = {
      {"UTF-8 mark, bytes that are no UTF-8", "\xEF\xBB\xBFG01 X1\nN2 \xFF Y1 (\xC0\xAF \x80)\n",
       "\xEF\xBB\xBFG01 X11.\nN2 \xFF Y1 (\xC0\xAF \x80)\n"},
      {"UTF-8 mark, byte in the edited line", "\xEF\xBB\xBF\tN2 \xFF X1\t(\xE9)\r\n",
       "\xEF\xBB\xBF\tN2 \xFF X11.\t(\xE9)\r\n"},
      {"Windows-1252", "G0 X1 (\xD8 10)\r\nM30\r\n", "G0 X11. (\xD8 10)\r\nM30\r\n"},
      {"UTF-16 LE, odd byte count", QByteArray("\xFF\xFEX\0001\0\r\0\n\0" "A", 11),
       QByteArray("\xFF\xFEX\0001\0001\0.\0\r\0\n\0" "A", 15)},
      {"UTF-16 BE, mixed line breaks", QByteArray("\xFE\xFF\0X\0001\0\n\0M\0\r\0\n", 14),
       QByteArray("\xFE\xFF\0X\0001\0001\0.\0\n\0M\0\r\0\n", 18)},
  };
  OpenScript("Offset('X', 10);");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LoadNC(c.Bytes);
    EXPECT_EQ(SaveNCAs("loaded.nc"), c.Bytes);
    ClickToolButton("Run Filter On File");
    PressInNCView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Form->NCTextModified());
    EXPECT_EQ(SaveNCAs("back.nc"), c.Bytes);
    ClickToolButton("Run Filter On File");
    EXPECT_EQ(SaveNCAs("edited.nc"), c.Saved);
  }
}

// A malformed word of 14,000 characters: the box quotes it and its NC line by their start and
// their length.
TEST_F(MainFormNCBytesTest, AnErrorAboutAHugeWordFitsInItsBox) {
  const QByteArray number = QByteArray("1.").repeated(7000);
  LoadNC("G0 X0\r\nG1 X" + number + "\r\n");
  OpenScript("Offset('X', 10);");
  Boxes->Answer(mrOk);
  ClickToolButton("Run Filter On File");
  const String body = Boxes->Last().Body;
  EXPECT_TRUE(body.contains(QStringLiteral("' (14000 characters) is not a valid floating point")))
      << body.left(400).toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral("NC line 2: G1 X1.1.1.")))
      << body.left(400).toStdString();
  EXPECT_LT(body.size(), 500) << body.left(400).toStdString();
}

}  // namespace
}  // namespace orv
