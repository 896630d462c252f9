// The gutter as wide as the largest line number it shows: it grows when the line count gains a
// digit (or the settings ask for longer numbers), shrinks back when lines go or another text
// comes, and the text, the caret, the mouse, the marks and the wrapping move with it. Where
// the width stays, nothing moves.

#include "tests/memo_control/memo_fixture.h"

#include "source/memo/control/memo_gutter.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"
#include "tests/gutter_ink.h"

#include <QCoreApplication>

#include <climits>
#include <ostream>

using namespace orv;
using namespace orv::test;

namespace {

class MemoGutterWidth : public MemoFixture {
protected:
  // Lines "N1" to "N<Count>", loaded as a file is.
  void Load(int Count) {
    QByteArray text;
    text.reserve(qsizetype(Count) * 10);
    for (int i = 1; i <= Count; ++i) text += "N" + QByteArray::number(i) + "\r\n";
    Memo->Lines()->LoadFromBytes(text);
    QCoreApplication::processEvents();
  }
  // The ink of a line's row from the gutter's left edge to the text's first cell.
  TInkSpan NumberInk(const QImage& Image, int Line) const {
    const TRect g = Memo->GetGutterRect();
    const TRect row = Memo->RowRect(Memo->LineToRow(Line));
    return DarkSpan(Image, TRect(g.Left, row.Top, Memo->GetTextRect().Left + 2, row.Bottom));
  }
  TInkSpan NumberAlone(const String& Text) const {
    return TextInk(Text, Memo->Settings().Gutter.Font);
  }
  // The first ink of a line's text, right of the gutter.
  int TextInkLeft(const QImage& Image, int Line) const {
    const TRect row = Memo->RowRect(Memo->LineToRow(Line));
    return DarkSpan(Image, TRect(Memo->GetTextRect().Left, row.Top, row.Right, row.Bottom)).Left;
  }
  int GutterWidth() const { return Memo->GetGutterRect().Width(); }
};

struct TNumberCase {
  const char* Name;
  int Lines;
  int LineNumberStart;
  int ZeroPaddedTo;  // 0: no leading zeros
  int GutterWidth;   // as a designer or script sets it
  const char* LastNumber;
  int StripWidth;  // what the strip must be; 0: wider than GutterWidth
};

void PrintTo(const TNumberCase& Case, std::ostream* Out) { *Out << Case.Name; }

class MemoGutterNumbers : public MemoGutterWidth,
                          public ::testing::WithParamInterface<TNumberCase> {};

// At the last line (Ctrl+End) the whole number shows in the strip, with room on its left,
// clear of the border and the text; in the designed 45 pixels it keeps the room right of it
// that four-digit numbers leave for the modified bar and the execution arrow.
TEST_P(MemoGutterNumbers, TheLastNumberShowsWhole) {
  const TNumberCase& c = GetParam();
  TAdvGutter* gutter = Memo->Gutter();
  gutter->SetGutterWidth(c.GutterWidth);
  gutter->SetLineNumberStart(c.LineNumberStart);
  gutter->SetShowLeadingZeros(c.ZeroPaddedTo > 0);
  if (c.ZeroPaddedTo > 0) gutter->SetDigitCount(c.ZeroPaddedTo);
  Load(c.Lines);
  ASSERT_EQ(Memo->Lines()->Count(), c.Lines);
  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(Memo->CurY(), c.Lines - 1);
  const QImage image = Shot();
  const TRect g = Memo->GetGutterRect();
  if (c.StripWidth > 0) EXPECT_EQ(g.Width(), c.StripWidth);
  else EXPECT_GT(g.Width(), c.GutterWidth);
  // The text starts right of the strip.
  EXPECT_EQ(Memo->GetTextRect().Left, g.Right);
  EXPECT_GE(TextInkLeft(image, c.Lines - 1), g.Right + 2);

  const TInkSpan ink = NumberInk(image, c.Lines - 1);
  const TInkSpan alone = NumberAlone(QString::fromLatin1(c.LastNumber));
  ASSERT_GE(ink.Left, 0) << "no number at all";
  EXPECT_NEAR(ink.Width(), alone.Width(), 1) << "cut or run into the text";
  EXPECT_GE(ink.Left - alone.Left, g.Left + 2) << "drawn from the strip's left edge";
  EXPECT_LT(ink.Right, g.Right - 2) << "on the border";
  if (c.GutterWidth == 45) {
    const int w = Memo->CellWidth();
    EXPECT_LE(ink.Right, g.Right - (45 - 4 * w)) << "in the room of the marks";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoGutterNumbers,
    ::testing::Values(TNumberCase{"NineLines", 9, 1, 0, 45, "9", 45},
                      TNumberCase{"FiveDigits", 99999, 1, 0, 45, "99999", 0},
                      TNumberCase{"SixDigits", 100000, 1, 0, 45, "100000", 0},
                      TNumberCase{"SevenDigits", 1000000, 1, 0, 45, "1000000", 0},
                      TNumberCase{"ZeroPaddedToSix", 12, 1, 6, 45, "000012", 0},
                      TNumberCase{"NumberedFromNearAMillion", 12, 999990, 0, 45, "1000001", 0},
                      TNumberCase{"ADesignersWiderGutterHolds", 100000, 1, 0, 100, "100000",
                                  100}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Typing the line that gains a digit widens the strip at once: the caret stands after what
// was typed, and a click on a line's first character puts the caret before it.
TEST_F(MemoGutterWidth, TheTextAndTheMouseFollowTheStripAsItGrows) {
  Load(99999);
  Key(Qt::Key_End, Qt::ControlModifier);
  const int fiveDigits = GutterWidth();
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  Type("G1");
  ASSERT_EQ(Memo->Lines()->Count(), 100000);
  EXPECT_GT(GutterWidth(), fiveDigits);
  const int textLeft = Memo->GetTextRect().Left;
  EXPECT_EQ(textLeft, Memo->GetGutterRect().Right);
  TPoint caret;
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_EQ(caret.X, textLeft + 2 + 2 * Memo->CellWidth());

  const QImage image = Shot();
  const int first = TextInkLeft(image, 99998);
  ASSERT_GE(first, textLeft + 2);
  EXPECT_LT(first, textLeft + 2 + Memo->CellWidth()) << "the first character not in column 0";
  const TRect row = Memo->RowRect(Memo->LineToRow(99998));
  QTest::mouseClick(Memo->Widget(), Qt::LeftButton, {}, QPoint(first + 1, row.Top + 4));
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo->CurY(), 99998);
  EXPECT_EQ(Memo->CurX(), 0);
}

// Undo, deleting the line again and loading another text each give the narrower strip back.
TEST_F(MemoGutterWidth, TheStripShrinksWhenLinesGoAndAnotherTextComes) {
  Load(99999);
  const int fiveDigits = GutterWidth();
  EXPECT_GT(fiveDigits, 45);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  const int sixDigits = GutterWidth();
  EXPECT_GT(sixDigits, fiveDigits);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Memo->Lines()->Count(), 99999);
  EXPECT_EQ(GutterWidth(), fiveDigits);
  Key(Qt::Key_Return);
  EXPECT_EQ(GutterWidth(), sixDigits);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(GutterWidth(), fiveDigits);
  Load(9);
  EXPECT_EQ(GutterWidth(), 45);
  EXPECT_EQ(Memo->GetTextRect().Left, Memo->GetGutterRect().Right);
  // Whatever painted last, the text starts at the narrow strip again.
  const QImage image = Shot();
  EXPECT_LT(TextInkLeft(image, 0), Memo->GetGutterRect().Right + 2 + Memo->CellWidth());
}

// A strip grown by its numbers (here numbered from 9,999,990, as the inspector or a script
// may set it) keeps each mark where it belongs: the fold boxes right of it, the breakpoint's
// dot at its left, the execution arrow at its right edge, the selection on the text.
TEST_F(MemoGutterWidth, MarksFoldBoxesAndTheSelectionFollowTheGrownStrip) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"procedure A;", "begin", "  x := 1;", "end;", "y := 2;"});
  Memo->Core()->CodeFolding().SetEnabled(true);
  ASSERT_TRUE(Memo->FoldColumnShown());
  Memo->Gutter()->SetLineNumberStart(9999990);
  TMemoActiveLineSettings& a = Memo->Settings().ActiveLineSettings;
  a.ShowActiveLineIndicator = true;
  a.ActiveLineColor = clNavy;
  a.ActiveLineTextColor = clYellow;
  Memo->SetActiveLine(2);
  Memo->Core()->SetBreakPoint(1, true);
  Memo->Core()->SelectRange(0, 4, 1, 4);
  const QImage image = Shot();
  const TRect g = Memo->GetGutterRect();
  EXPECT_GT(g.Width(), 45);
  const TRect f = Memo->GetFoldRect();
  EXPECT_EQ(f.Left, g.Right);
  EXPECT_EQ(Memo->GetTextRect().Left, f.Right);
  const TRect row0 = Memo->RowRect(0);
  EXPECT_EQ(Pixel(image, f.Left + 3, row0.Top + Memo->CellHeight() / 2),
            Memo->Core()->CodeFolding().LineColor())
      << "the fold box";
  EXPECT_EQ(NumberInk(image, 0).Width(), NumberAlone(QStringLiteral("9999990")).Width());
  const TRect row1 = Memo->RowRect(1), row2 = Memo->RowRect(2), row4 = Memo->RowRect(4);
  EXPECT_EQ(Pixel(image, g.Left + 7, row1.Top + 9), int32_t(Memo->Settings().BreakpointColor))
      << "the breakpoint's dot";
  EXPECT_EQ(Pixel(image, g.Right - 7, (row2.Top + row2.Bottom) / 2), int32_t(clYellow))
      << "the arrow";
  const int x = Memo->GetTextRect().Left + 2;
  EXPECT_EQ(Pixel(image, x + 1, row4.Top), int32_t(Memo->SelBkColor)) << "the selection";
  EXPECT_NE(Pixel(image, x - 3, row4.Top), int32_t(Memo->SelBkColor));
  Memo->SetSyntaxStyles(nullptr);
}

// Lines wrapped at the editor's width wrap again when the strip grows, the caret staying on
// its character; at the end of a long unwrapped line the caret stays in view.
TEST_F(MemoGutterWidth, WrappingAndTheHorizontalScrollFollowTheGrownStrip) {
  SetText({"x"});
  const int columns = Memo->VisibleColCount();
  Memo->Lines()->SetStrings(0, String(columns - 5, u'x') + QStringLiteral(" end"));
  Memo->Core()->SetWordWrap(wwClientWidth);
  QCoreApplication::processEvents();
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  Memo->SetCursor(columns - 3, 0);  // on the "n" of "end"
  Memo->Gutter()->SetLineNumberStart(9999990);
  Shot();
  EXPECT_GT(Memo->Lines()->Count(), 1);
  EXPECT_EQ(Memo->Lines()->Strings(Memo->CurY()).mid(Memo->CurX(), 1), QStringLiteral("n"));
  Memo->Core()->SetWordWrap(wwNone);

  Memo->Gutter()->SetLineNumberStart(1);
  Memo->Lines()->SetStrings(0, String(columns - 1, u'x'));
  QCoreApplication::processEvents();
  Key(Qt::Key_End);
  ASSERT_EQ(Memo->LeftCol(), 0);
  Memo->Gutter()->SetLineNumberStart(9999990);
  Shot();
  EXPECT_GT(GutterWidth(), 45);
  EXPECT_GT(Memo->LeftCol(), 0) << "the caret went out of view on the right";
  TPoint caret;
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_LT(caret.X, Memo->GetTextRect().Right);
  EXPECT_GE(caret.X, Memo->GetTextRect().Left);
}

// Zero padding stops at 64 characters: a script's DigitCount of two billion shows a wide
// strip, not an editor that tries to build a four-gigabyte number for every line.
TEST_F(MemoGutterWidth, AHugeDigitCountIsBounded) {
  SetText({"a", "b"});
  Memo->Gutter()->SetShowLeadingZeros(true);
  Memo->Gutter()->SetDigitCount(INT_MAX);
  int x = 0;
  EXPECT_EQ(Memo->GetLineNumberText(7, x), String(63, u'0') + QStringLiteral("7"));
  Shot();
  EXPECT_GE(GutterWidth(), 64 * Memo->CellWidth());
  Memo->Gutter()->SetDigitCount(6);
  EXPECT_EQ(Memo->GetLineNumberText(7, x), QStringLiteral("000007"));
}

}  // namespace
