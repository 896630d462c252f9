// Typing, Delete and Backspace, new lines, tabs, line deletion, block indent, snippets,
// automatic block closing, word-end corrections and the word look-ups.

#include "source/memo/memo_styler.h"
#include "tests/memo/memo_test_support.h"

namespace orv {
namespace {

using namespace memotest;

using MemoTyping = MemoTest;

// Sends keys or editing commands to the fixture's memo and compares the resulting lines and, where
// it matters, the caret. Undo and Redo are called after many edits to see that one step takes back
// all that a command did, including blanks it dropped. Other tests check what hangs on line
// numbers: bookmarks, markers and the comment state each line starts with have to follow when
// lines come and go. The last test only looks words up.
TEST_F(MemoTyping, CharactersAndTabs) {
  struct Case {
    const char* Name;
    QString Line;
    int X;
    bool Overwrite;
    QChar Ch;
    QString Expected;
    int CaretX;
  };
  // A tab is four columns here. In overwrite mode it passes over existing text and adds only the
  // blanks that are missing: from column 3 of "abcde" it must reach 7, two past the end, so two
  // blanks are added.
  const Case cases[] = {
      {"insert", "abc", 1, false, 'x', "axbc", 2},
      {"overwrite", "abc", 1, true, 'x', "axc", 2},
      {"overwrite at the end appends", "abc", 3, true, 'x', "abcx", 4},
      {"tab inserts TabSize blanks", "abc", 3, false, '\t', "abc    ", 7},
      {"tab in overwrite moves", "abcdefghij", 2, true, '\t', "abcdefghij", 6},
      {"tab in overwrite near the end pads", "abcde", 3, true, '\t', "abcde  ", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText({c.Line});
    Caret(c.X, 0);
    M.SetOverwrite(c.Overwrite);
    M.InsertChar(c.Ch);
    EXPECT_EQ(Text(), QStringList({c.Expected}));
    EXPECT_EQ(M.CurX(), c.CaretX);
  }
}

TEST_F(MemoTyping, TypingPastTheEndPadsWithAutoExpand) {
  SetText({"ab"});
  // Must be on before the caret is placed, or column 5 would be cut to 2. The key then lands
  // behind three added blanks.
  M.AutoExpand = true;
  Caret(5, 0);
  M.KeyPress('x');
  EXPECT_EQ(Text(), QStringList({"ab   x"}));
}

// Delete at the end of a line pulls the next line up and leaves the caret at column 3, so the
// Backspace after it removes the "c".
TEST_F(MemoTyping, DeleteAndBackspace) {
  SetText({"abc", "def"});
  Caret(3, 0);
  M.KeyDelete();
  EXPECT_EQ(Text(), QStringList({"abcdef"}));
  M.KeyPress('\b');
  EXPECT_EQ(Text(), QStringList({"abdef"}));
  EXPECT_EQ(M.CurX(), 2);
  Caret(5, 0);
  M.KeyDelete();
  EXPECT_EQ(Text(), QStringList({"abdef"})) << "nothing at the end of the last line";
  Caret(0, 0);
  M.KeyPress('\b');
  EXPECT_EQ(Text(), QStringList({"abdef"}));
  M.Editable = false;
  Caret(1, 0);
  M.KeyDelete();
  EXPECT_EQ(Text(), QStringList({"abdef"})) << "CanEdit refuses";
}

// The caret goes to the old end of the upper line, column 2, and a single Undo splits the lines
// again.
TEST_F(MemoTyping, BackspaceJoinsLines) {
  SetText({"ab", "cd"});
  Caret(0, 1);
  M.KeyPress('\b');
  EXPECT_EQ(Text(), QStringList({"abcd"}));
  EXPECT_EQ(M.CurX(), 2);
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"ab", "cd"}));
}

// The target is the indentation of the line above: "abcdef" starts at column 4, so four of the
// eight blanks go at once.
TEST_F(MemoTyping, SmartBackspace) {
  SetText({"x", "    abcdef", "        "});
  M.SmartTabs = true;
  Caret(8, 2);
  M.BackspaceChar();
  EXPECT_EQ(M.CurX(), 4);
  EXPECT_EQ(Text()[2], "    ");
  SetText({"x", "        "});
  M.SmartTabs = true;
  Caret(8, 1);
  M.BackspaceChar();
  EXPECT_EQ(M.CurX(), 7) << "on the second line one blank goes";
}

// The tab goes to the next word start in the line above: "further" begins at column 7, after five
// letters and two blanks. The undo step holds just the seven blanks inserted.
TEST_F(MemoTyping, SmartTab) {
  SetText({"abcde  further", ""});
  M.SmartTabs = true;
  Caret(0, 1);
  M.TabKey(false, false);
  EXPECT_EQ(Text()[1], QString(7, ' '));
  EXPECT_EQ(M.CurX(), 7);
  ASSERT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(M.UndoList()->Items(0)->UndoText(), QString(7, ' '));
}

TEST_F(MemoTyping, NewLineWithAutoIndent) {
  SetText({"    abc"});
  Caret(7, 0);
  M.KeyPress('\r');
  EXPECT_EQ(Text(), QStringList({"    abc", "    "}));
  EXPECT_EQ(M.CurX(), 4);
  EXPECT_EQ(M.CurY(), 1);

  // Splitting at column 6 drops the three blanks before "cd" and the two after it, then indents
  // the new line by four like the old one. The undo step has to keep the dropped blanks, since the
  // new lines no longer show them.
  SetText({"    ab   cd  "});
  Caret(6, 0);
  M.KeyPress('\r');
  EXPECT_EQ(Text(), QStringList({"    ab", "    cd"}));
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"    ab   cd  "})) << "undo gives back the dropped blanks";
  EXPECT_EQ(M.CurX(), 6);
  M.Redo();
  EXPECT_EQ(Text(), QStringList({"    ab", "    cd"}));
}

TEST_F(MemoTyping, EnterShiftsBookmarksAndMarkers) {
  SetText({"a", "b", "c"});
  M.SetBookmarks(0, 2);
  M.AddMarker(2, 0);
  Caret(1, 1);
  M.KeyPress('\r');
  EXPECT_EQ(M.Bookmarks(0), 3);
  EXPECT_TRUE(M.MarkerAtLine(3));
}

// Enter behind an unclosed start word adds two lines: an inner one for the caret, indented two
// further, and the end word with the delimiter at the start word's own indentation.
TEST_F(MemoTyping, AutomaticBlockClosing) {
  TScrCustomMemoStyler styler;
  styler.AutoBlockEnd = true;
  styler.BlockStart = "begin";
  styler.BlockEnd = "end";
  styler.LineDelimiter = ";";
  styler.AddStyle(stSymbol, "Symbols")->SetSymbols(";.");
  M.SetSyntaxStyles(&styler);
  M.AutoExpand = true;
  SetText({"  begin"});
  Caret(7, 0);
  M.KeyPress('\r');
  EXPECT_EQ(Text(), QStringList({"  begin", "    ", "  end;"}));
  EXPECT_EQ(M.CurY(), 1);
  EXPECT_EQ(M.CurX(), 4);

  SetText({"  begin", "  end;"});
  Caret(7, 0);
  M.KeyPress('\r');
  EXPECT_EQ(Text(), QStringList({"  begin", "  ", "  end;"})) << "already closed: a plain Enter";

  // The main block after a routine: the routine's "end;" above closes its own begin.
  SetText({"procedure P;", "begin", "end;", "", "begin", "end."});
  Caret(5, 4);
  M.KeyPress('\r');
  EXPECT_EQ(Text(), QStringList({"procedure P;", "begin", "end;", "", "begin", "", "end."}));
  // A second routine begun below a closed one still gets its end.
  SetText({"procedure P;", "begin", "end;", "procedure Q;", "begin"});
  Caret(5, 4);
  M.KeyPress('\r');
  EXPECT_EQ(Text(), QStringList({"procedure P;", "begin", "end;", "procedure Q;", "begin", "  ",
                                 "end;"}));
  // The styler is a local and dies before the fixture's memo, so the memo must let go of it first.
  M.SetSyntaxStyles(nullptr);
}

TEST_F(MemoTyping, DeleteLine) {
  SetText({"a", "b", "c", "d"});
  M.SetBookmarks(0, 1);
  M.SetBookmarks(1, 3);
  M.AddMarker(2, 0);
  Caret(1, 1);
  M.DeleteLine();
  EXPECT_EQ(Text(), QStringList({"a", "c", "d"}));
  EXPECT_EQ(M.Bookmarks(1), 2);
  EXPECT_TRUE(M.MarkerAtLine(1));
  EXPECT_EQ(M.CurX(), 0);
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"a", "b", "c", "d"}));

  SetText({"a", "b", "c"});
  M.SetBookmarks(0, 1);
  Caret(0, 2);
  M.DeleteLine();
  EXPECT_EQ(Text(), QStringList({"a", "b"}));
  EXPECT_EQ(M.CurY(), 1) << "the caret goes to the new last line";
  EXPECT_EQ(M.Bookmarks(0), 1) << "a bookmark on a surviving line stays on it";

  // The text keeps one empty line when its only line is deleted. Undo has to replace that line;
  // inserting before it would leave two.
  SetText({"only"});
  M.DeleteLine();
  EXPECT_EQ(Text(), QStringList({""}));
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"only"}));
}

TEST_F(MemoTyping, DeleteThroughTheLineListKeepsTheCaret) {
  SetText({"a", "b", "c"});
  Caret(1, 2);
  M.Lines()->Delete(0);
  EXPECT_EQ(M.CurY(), 1);
  EXPECT_EQ(M.CurX(), 1);
  EXPECT_FALSE(M.CanUndo());
  SetText({"only"});
  M.Lines()->Delete(0);
  EXPECT_EQ(Text(), QStringList({""}));
  EXPECT_EQ(M.CurX(), 0);
}

// The line range may be given in either order. Unindenting by 2 takes only the blanks a line has:
// none from "a", one from " b", two from "   c". Undo must therefore know the amount for each
// line, as adding 2 everywhere would not restore the text.
TEST_F(MemoTyping, BlockIndentAndUnindent) {
  SetText({"a", " b", "   c"});
  M.BlockIndent(2, 0, -2, true);
  EXPECT_EQ(Text(), QStringList({"a", "b", " c"}));
  EXPECT_EQ(M.UndoList()->Count(), 1);
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"a", " b", "   c"}));
  M.Redo();
  EXPECT_EQ(Text(), QStringList({"a", "b", " c"}));
  M.BlockIndent(0, 1, 3, true);
  EXPECT_EQ(Text(), QStringList({"   a", "   b", " c"}));
}

// Character 7 marks where the caret is to end and is not inserted itself. A carriage return starts
// a new line, which gets the two blanks of indentation of the line the snippet was put in.
TEST_F(MemoTyping, InsertCodeAtCursor) {
  SetText({"  x"});
  Caret(3, 0);
  M.InsertCodeAtCursor(QString("(") + QChar(7) + ")");
  EXPECT_EQ(Text(), QStringList({"  x()"}));
  EXPECT_EQ(M.CurX(), 4);

  SetText({"  x"});
  Caret(3, 0);
  M.InsertCodeAtCursor(QString("begin\r") + QChar(7) + "\rend");
  EXPECT_EQ(Text(), QStringList({"  xbegin", "  ", "  end"}));
  EXPECT_EQ(M.CurX(), 2);
  EXPECT_EQ(M.CurY(), 1);
}

// The two lists pair up by index, and the blank typed behind a word sets off the replacement. One
// Undo leaves the earlier correction in place.
TEST_F(MemoTyping, WordCompletionReplacesFromTheLists) {
  SetText({""});
  M.AutoCorrect().OldValue()->Add("teh");
  M.AutoCorrect().NewValue()->Add("the");
  Type("teh Teh ");
  EXPECT_EQ(Text(), QStringList({"the Teh "})) << "the lists match with case";
  M.Undo();
  EXPECT_EQ(Text()[0].left(3), "the");
}

TEST_F(MemoTyping, ReadOnlyRefusesKeys) {
  SetText({"abc"});
  M.SetReadOnly(true);
  Caret(1, 0);
  Type("x\r\b");
  M.KeyDelete();
  EXPECT_EQ(Text(), QStringList({"abc"}));
}

TEST_F(MemoTyping, TypingReplacesTheSelection) {
  SetText({"abcd"});
  M.SetCurX(3);
  M.SelectRange(1, 0, 3, 0);
  M.KeyPress('x');
  EXPECT_EQ(Text(), QStringList({"axd"}));
}

// Deletes from the caret back to the start of the word, column 8, and keeps the blank before it.
TEST_F(MemoTyping, DeleteWordLeft) {
  SetText({"one two three"});
  Caret(13, 0);
  M.DeleteWordLeft();
  EXPECT_EQ(Text(), QStringList({"one two "}));
}

TEST_F(MemoTyping, EditsInvalidateTheLineStates) {
  TScrPascalMemoStyler pascal;
  M.SetSyntaxStyles(&pascal);
  SetText({"a { b", "c", "d", "e"});
  EXPECT_EQ(M.GetLineStartStyle(3).isComment, 1);
  Caret(5, 0);
  M.KeyPress('}');
  EXPECT_EQ(M.GetLineStartStyle(3).isComment, 0);
  Caret(0, 1);
  M.KeyPress('{');
  EXPECT_EQ(M.GetLineStartStyle(3).isComment, 1);
  M.DeleteLine();
  EXPECT_EQ(M.GetLineStartStyle(2).isComment, 0);
  M.SetSyntaxStyles(nullptr);
}

using MemoWords = MemoTest;

// A position just behind a word still finds it: column 2 gives "ab", and column 5, the end of the
// line, gives "cd". One column further, or a line that does not exist, gives an empty text. At the
// point in "x.y" the token is "x", while the full word runs across the point.
TEST_F(MemoWords, LookUps) {
  SetText({"ab cd", "x.y"});
  EXPECT_EQ(M.WordAtXY(3, 0), "cd");
  EXPECT_EQ(M.WordAtXY(2, 0), "ab");
  EXPECT_EQ(M.WordAtXY(5, 0), "cd");
  EXPECT_EQ(M.WordAtXY(6, 0), "");
  EXPECT_EQ(M.WordAtXY(0, 7), "");
  EXPECT_EQ(M.TokenAtXY(1, 1), "x");
  EXPECT_EQ(M.FullWordAtXY(1, 1), "x.y");
  Caret(2, 0);
  EXPECT_EQ(M.WordBeforeCursor(), "ab");
  EXPECT_EQ(M.WordAtCursor(), "ab");
}

}  // namespace
}  // namespace orv
