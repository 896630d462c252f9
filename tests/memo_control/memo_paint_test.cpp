// What the editor paints, read back at chosen pixels: the selection, the active line, a
// breakpoint line and the execution point, a keyword's colour, the right margin, the gutter
// numbers, fold boxes and a collapsed region.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/images.h"
#include "source/memo/control/memo_draw.h"
#include "platform/gui/imglist.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <cmath>

#include <memory>
#include <string>

using namespace orv;
using namespace orv::test;

namespace {

class MemoPaint : public MemoFixture {
protected:
  // The cell of (Col, Line) on screen; its first pixel row lies above every glyph.
  TRect Cell(int Col, int Line) const {
    const TRect r = Memo->RowRect(Memo->LineToRow(Line));
    const int x = r.Left + 2 + (Col - Memo->LeftCol()) * Memo->CellWidth();
    return TRect(x, r.Top, x + Memo->CellWidth(), r.Bottom);
  }
  // A background pixel of a row, right of its text.
  int32_t RowBackground(const QImage& Image, int Line) {
    const TRect r = Memo->RowRect(Memo->LineToRow(Line));
    return Pixel(Image, r.Right - 4, r.Top + 1);
  }
};

// Fixed-pitch faces have fractional advances at most sizes, while the caret, the selection
// and the mouse count whole cells: the text is drawn on the same grid, so that a glyph far
// along a run stands in its column as the first does.
TEST_F(MemoPaint, ColumnsStayOnTheCellGridWithAFractionalAdvance) {
  Form->SetBounds(0, 0, 1900, 400);
  Memo->SetBounds(0, 0, 1860, 360);
  const qreal advance =
      QFontMetricsF(Memo->Canvas()->Font()->QtFont()).horizontalAdvance(QLatin1Char('W'));
  ASSERT_NE(advance, std::round(advance)) << "the face's advance must be fractional here";
  SetText({"|"});
  Memo->Lines()->SetStrings(0, QStringLiteral("|") + String(198, u' ') + QStringLiteral("|"));
  QCoreApplication::processEvents();
  ASSERT_GT(Memo->VisibleColCount(), 200);
  const QImage image = Shot();
  const TRect r = Memo->RowRect(0);
  // The first inked pixel from x on in the row.
  auto inkFrom = [&](int X) {
    for (int x = X; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y)
        if (qGray(image.pixel(x, y)) < 128) return x;
    return -1;
  };
  const int first = inkFrom(Cell(0, 0).Left);
  const int last = inkFrom(Cell(1, 0).Left);
  ASSERT_GE(first, Cell(0, 0).Left);
  EXPECT_EQ(last - Cell(199, 0).Left, first - Cell(0, 0).Left);
  // The caret at column 199 stands at the glyph's cell; the mouse on the glyph finds it.
  Memo->SetCursor(199, 0);
  QCoreApplication::processEvents();
  TPoint caret;
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_EQ(caret.X, Cell(199, 0).Left);
  EXPECT_GE(last, caret.X);
  EXPECT_LT(last, caret.X + Memo->CellWidth());
  EXPECT_EQ(Memo->CharFromPos(last, r.Top + 2).Pos, 199);
}

TEST_F(MemoPaint, SelectionTakesItsColoursOnEveryLineItCovers) {
  SetText({"alpha beta", "", "gamma"});
  Memo->Core()->SelectRange(2, 0, 3, 2);
  const QImage image = Shot();
  EXPECT_EQ(Pixel(image, Cell(3, 0).Left + 1, Cell(3, 0).Top), int32_t(Memo->SelBkColor));
  EXPECT_EQ(Pixel(image, Cell(1, 0).Left + 1, Cell(1, 0).Top), int32_t(clWhite));
  // An empty line inside the selection shows one selected blank.
  EXPECT_EQ(Pixel(image, Cell(0, 1).Left + 1, Cell(0, 1).Top), int32_t(Memo->SelBkColor));
  EXPECT_EQ(Pixel(image, Cell(1, 1).Left + 1, Cell(1, 1).Top), int32_t(clWhite));
  EXPECT_EQ(Pixel(image, Cell(2, 2).Left + 1, Cell(2, 2).Top), int32_t(Memo->SelBkColor));
  EXPECT_EQ(Pixel(image, Cell(3, 2).Left + 1, Cell(3, 2).Top), int32_t(clWhite));
  // The selected text is drawn in SelColor (white): its strokes, smoothed where they straddle
  // two pixels, stand out light from the navy background.
  auto lightest = [&](const TRect& R) {
    int best = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) best = std::max(best, qGray(image.pixel(x, y)));
    return best;
  };
  EXPECT_GT(lightest(Cell(3, 0)), 160);
}

TEST_F(MemoPaint, ActiveLineBreakpointLineAndExecutionPoint) {
  SetText({"a := 1;", "b := 2;", "c := 3;", "d := 4;"});
  Memo->Settings().ActiveLineSettings.ShowActiveLine = true;
  Memo->Settings().ActiveLineSettings.ShowActiveLineIndicator = true;
  Memo->Settings().ActiveLineSettings.ActiveLineColor = clYellow;
  Memo->SetActiveLine(2);
  Memo->Core()->SetBreakPoint(1, true);
  const QImage image = Shot();
  EXPECT_EQ(RowBackground(image, 0), int32_t(clWhite));
  EXPECT_EQ(RowBackground(image, 1), int32_t(Memo->Settings().BreakpointColor));
  EXPECT_EQ(RowBackground(image, 2), int32_t(clYellow));
  const TRect g = Memo->GetGutterRect();
  const TRect bp = Memo->RowRect(1), ex = Memo->RowRect(2);
  // The breakpoint's dot and the execution point's arrow in the gutter.
  EXPECT_EQ(Pixel(image, g.Left + 7, bp.Top + 9), int32_t(Memo->Settings().BreakpointColor));
  EXPECT_EQ(Pixel(image, g.Left + 17, ex.Top + 9), int32_t(clYellow));
  EXPECT_NE(Pixel(image, g.Left + 17, bp.Top + 9), int32_t(clYellow));
}

// Where a paused run stands on a breakpoint's line, the execution line's colours win over
// the breakpoint's, its band goes on through the gutter and its arrow stands beside the
// breakpoint's dot; a highlight that only follows the caret leaves the breakpoint's colours.
TEST_F(MemoPaint, TheExecutionPointShowsOverABreakpoint) {
  SetText({"a := 1;", "b := 2;", "c := 3;"});
  TMemoActiveLineSettings& a = Memo->Settings().ActiveLineSettings;
  a.ShowActiveLine = true;
  a.ShowActiveLineIndicator = true;
  a.ActiveLineColor = clNavy;
  a.ActiveLineTextColor = clYellow;
  Memo->Core()->SetBreakPoint(1, true);
  Memo->SetActiveLine(1);
  const QImage image = Shot();
  EXPECT_EQ(RowBackground(image, 1), int32_t(clNavy));
  EXPECT_TRUE(HasColor(image, Cell(0, 1), int32_t(clYellow))) << "the text in the line's colour";
  const TRect g = Memo->GetGutterRect();
  const TRect row = Memo->RowRect(1);
  const int mid = (row.Top + row.Bottom) / 2;
  EXPECT_EQ(Pixel(image, g.Left + 7, row.Top + 9), int32_t(Memo->Settings().BreakpointColor))
      << "the breakpoint's dot";
  EXPECT_EQ(Pixel(image, g.Left + 1, row.Top + 1), int32_t(clNavy)) << "the band in the gutter";
  EXPECT_EQ(Pixel(image, g.Right - 7, mid), int32_t(clYellow)) << "the arrow";
  EXPECT_NE(Pixel(image, g.Right - 7, Memo->RowRect(2).Top + 8), int32_t(clYellow));

  Memo->SetActiveLineAtCursor(true);
  Memo->SetCursor(0, 1);
  a.ShowActiveLineIndicator = false;
  EXPECT_EQ(RowBackground(Shot(), 1), int32_t(Memo->Settings().BreakpointColor));
}

TEST_F(MemoPaint, KeywordsTakeTheirStyleColour) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"begin", "  x := 'text';", "end."});
  int32_t keywordColor = -1;
  for (int i = 0; i < styler.AllStyles()->Count(); ++i)
    if (const TCustomElementStyle& e = *styler.AllStyles()->Items(i);
        e.StyleType() == stKeyword && e.KeyWords()->IndexOf(QStringLiteral("BEGIN")) >= 0)
      keywordColor = e.FontColor();
  ASSERT_NE(keywordColor, -1);
  ASSERT_NE(keywordColor, int32_t(clBlack));
  const QImage image = Shot();
  const TRect word(Cell(0, 0).Left, Cell(0, 0).Top, Cell(4, 0).Right, Cell(0, 0).Bottom);
  EXPECT_TRUE(HasColor(image, word, keywordColor));
  // The identifier is in the editor font's colour, not the keyword's.
  EXPECT_FALSE(HasColor(image, Cell(2, 1), keywordColor));
  Memo->SetSyntaxStyles(nullptr);
}

// The begin and end matched around the caret take BlockColor behind them while BlockShow is
// on; the words between and everything with BlockShow off keep the background.
TEST_F(MemoPaint, MatchedBlockKeywordsTakeTheBlockColour) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  const int32_t block = 0x40C0FF;
  Memo->SetBlockColor(TColor(block));
  SetText({"begin", "  x := 1;", "end;"});
  Memo->SetCursor(1, 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(Memo->Core()->ForwardMark().Line, 2);
  ASSERT_EQ(Memo->Core()->BackwardMark().Line, 0);
  struct TCase {
    bool Show;
    int Col, Line;
    bool Coloured;
  };
  const TCase cases[] = {{true, 3, 0, true},   {true, 2, 2, true},  {true, 4, 1, false},
                         {true, 6, 0, false},  {false, 3, 0, false}, {false, 2, 2, false}};
  for (const TCase& c : cases) {
    Memo->SetBlockShow(c.Show);
    const QImage image = Shot();
    const TRect cell = Cell(c.Col, c.Line);
    EXPECT_EQ(Pixel(image, cell.Left + 1, cell.Top) == block, c.Coloured)
        << c.Show << " " << c.Col << "," << c.Line;
  }
  // Selected, the keyword shows the selection instead.
  Memo->SetBlockShow(true);
  Memo->SelectAll();
  const QImage image = Shot();
  EXPECT_EQ(Pixel(image, Cell(3, 0).Left + 1, Cell(3, 0).Top), int32_t(Memo->SelBkColor));
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoPaint, RightMarginStandsAtItsColumn) {
  SetText({"x", std::string(200, 'y').c_str()});  // wide enough to scroll sideways
  Memo->Settings().RightMargin = 10;
  Memo->Settings().RightMarginColor = clLime;
  Memo->Invalidate();
  const QImage image = Shot();
  const int x = Cell(10, 0).Left;
  const int y = Memo->RowRect(5).Top + 3;  // below the text
  EXPECT_EQ(Pixel(image, x, y), int32_t(clLime));
  EXPECT_EQ(Pixel(image, x + 1, Cell(0, 0).Top), int32_t(clLime));
  EXPECT_EQ(Pixel(image, x - 2, y), int32_t(clWhite));
  Memo->SetLeftCol(4);
  const QImage scrolled = Shot();
  EXPECT_EQ(Pixel(scrolled, Cell(10, 0).Left, y), int32_t(clLime));
  EXPECT_EQ(Cell(10, 0).Left, x - 4 * Memo->CellWidth());
}

TEST_F(MemoPaint, GutterNumbersEndInOneColumn) {
  QStringList text;
  for (int i = 0; i < 14; ++i) text << QStringLiteral("line");
  Memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  Memo->Settings().Gutter.LineNumberTextColor = clBlack;
  const QImage image = Shot();
  const TRect g = Memo->GetGutterRect();
  const int w = Memo->CellWidth();
  auto inked = [&](int Line, int From, int To) {
    const TRect r = Memo->RowRect(Line);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = g.Left + From; x < g.Left + To; ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  // "7": one digit at 3w; "12": two digits from 2w; nothing left of them.
  EXPECT_TRUE(inked(6, 3 * w, 4 * w));
  EXPECT_FALSE(inked(6, 0, 3 * w - 1));
  EXPECT_TRUE(inked(11, 2 * w, 3 * w));
  EXPECT_TRUE(inked(11, 3 * w, 4 * w));
  EXPECT_FALSE(inked(11, 0, 2 * w - 1));
}

TEST_F(MemoPaint, FoldBoxesAndACollapsedRegion) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"procedure A;", "begin", "  x := 1;", "end;", "", "procedure B;", "begin",
           "  y := 2;", "end;", "z"});
  Memo->Core()->CodeFolding().SetEnabled(true);
  ASSERT_TRUE(Memo->FoldColumnShown());
  ASSERT_TRUE(Memo->Core()->IsNode(0));
  Memo->Core()->SetExpandNode(5, false);
  Memo->Invalidate();
  const QImage image = Shot();
  const TRect f = Memo->GetFoldRect();
  const int32_t line = Memo->Core()->CodeFolding().LineColor();
  const TRect r0 = Memo->RowRect(0);
  const int cy = r0.Top + Memo->CellHeight() / 2;
  // The box's left edge and its minus sign (expanded); no plus stroke above the centre.
  EXPECT_EQ(Pixel(image, f.Left + 3, cy), line);
  EXPECT_EQ(Pixel(image, f.Left + 6, cy), line);
  EXPECT_EQ(Pixel(image, f.Left + 7, cy - 2), int32_t(clWhite));
  // The collapsed node: a plus, the hidden lines gone, the next line right below it.
  const int row5 = Memo->LineToRow(5);
  const TRect r5 = Memo->RowRect(row5);
  EXPECT_EQ(Pixel(image, f.Left + 7, r5.Top + Memo->CellHeight() / 2 - 2), line);
  EXPECT_EQ(Memo->RowToLine(row5 + 1), 9);
  // Its marker box after the text.
  const int x = Cell(12, 5).Left;
  EXPECT_EQ(Pixel(image, x + 5, r5.Top + Memo->CellHeight() / 2), line);
  EXPECT_EQ(Pixel(image, x + 10, r5.Bottom - 5), line);
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoPaint, PastTheTextOnlyBackground) {
  SetText({"one"});
  const QImage image = Shot();
  const TRect r = Memo->RowRect(3);
  for (int x = r.Left + 1; x < r.Right - 1; x += 7)
    EXPECT_EQ(Pixel(image, x, r.Top + r.Height() / 2), int32_t(clWhite)) << x;
}

}  // namespace

namespace {

TEST_F(MemoPaint, OfficeStylesColourTheGutterAndCustomKeepsThem) {
  SetText({"x"});
  const TRect g = Memo->GetGutterRect();
  Memo->SetComponentStyle(tsOffice2019Black);
  QImage image = Shot();
  EXPECT_EQ(Pixel(image, g.Left + 2, Memo->RowRect(4).Top), 0x444444);
  EXPECT_EQ(Pixel(image, g.Right - 1, Memo->RowRect(4).Top), 0x686868);  // the border
  Memo->SetComponentStyle(tsCustom);
  image = Shot();
  EXPECT_EQ(Pixel(image, g.Left + 2, Memo->RowRect(4).Top), 0x444444);
  EXPECT_EQ(Memo->UIStyle(), tsCustom);
  TColorTones tones = CreateDefaultTones();
  tones.Background.BrushColor = TColor(0x202020);
  tones.Background.TextColor = clWhite;
  Memo->SetColorTones(tones);
  image = Shot();
  EXPECT_EQ(Pixel(image, Memo->RowRect(4).Right - 3, Memo->RowRect(4).Top), 0x202020);
}

TEST_F(MemoPaint, TheDropPointShowsWhileASelectionIsDragged) {
  SetText({"one two three"});
  Memo->Core()->SelectRange(0, 0, 3, 0);
  QWidget* w = Memo->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, CellPoint(1, 0));
  QTest::mouseMove(w, CellPoint(1, 0) + QPoint(4, 0));
  QTest::mouseMove(w, CellPoint(8, 0));
  const QImage image = Shot();
  const TRect r = Memo->RowRect(0);
  const int x = r.Left + 2 + 8 * Memo->CellWidth();
  EXPECT_EQ(Pixel(image, x, r.Top + 1), int32_t(clBlack));
  EXPECT_EQ(Pixel(image, x + 1, r.Bottom - 2), int32_t(clBlack));
  QTest::mouseRelease(w, Qt::LeftButton, {}, CellPoint(8, 0));
  EXPECT_EQ(Text(), QStringLiteral(" two onethree"));
}

TEST_F(MemoPaint, WrappedRowsShareTheirLinesNumber) {
  SetText({"short", "a much longer line that wraps at the margin of twenty", "last"});
  Memo->Core()->RightMargin = 20;
  Memo->Core()->SetWordWrap(wwRightMargin);
  ASSERT_GT(Memo->Lines()->Count(), 3);
  ASSERT_TRUE(Memo->Lines()->IsWrapped(2));
  const QImage image = Shot();
  const TRect g = Memo->GetGutterRect();
  auto inked = [&](int Row) {
    const TRect r = Memo->RowRect(Row);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = g.Left; x < g.Right - 2; ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(inked(1));
  EXPECT_FALSE(inked(2));  // a continuation
  Memo->Core()->SetWordWrap(wwNone);
}

}  // namespace

namespace {

TEST_F(MemoPaint, ACollapsedRegionShowsItsSummaryInTheFoldColour) {
  TScrPascalMemoStyler styler;
  for (int i = 0; i < styler.RegionDefinitions()->Count(); ++i)
    if (TRegionDefinition* def = styler.RegionDefinitions()->Items(i);
        def->Identifier() == u"{$region")
      def->SetShowComments(true);
  Memo->SetSyntaxStyles(&styler);
  SetText({"{$region 'Tools'}", "x := 1;", "{$endregion}", "y := 2;"});
  Memo->Core()->CodeFolding().SetEnabled(true);
  ASSERT_TRUE(Memo->Core()->IsNode(0));
  Memo->Core()->SetExpandNode(0, false);
  int definition = -1;
  String summary;
  ASSERT_TRUE(Memo->Core()->GetFoldSummary(0, definition, summary));
  Memo->Invalidate();
  const QImage image = Shot();
  const int32_t color = Memo->Core()->CodeFolding().LineColor();
  const TRect text(Cell(0, 0).Left, Cell(0, 0).Top, Cell(int(summary.size()), 0).Right,
                   Cell(0, 0).Bottom);
  EXPECT_TRUE(HasColor(image, text, color));
  // The summary stands for the hidden lines: the next row shows the line after the region.
  EXPECT_EQ(Memo->RowToLine(1), 3);
  // No box of dots after a summary.
  const int after = Cell(int(summary.size()) + 1, 0).Left;
  EXPECT_FALSE(HasColor(image, TRect(after + 5, Cell(0, 0).Top, after + 30, Cell(0, 0).Bottom),
                        color));
  Memo->SetSyntaxStyles(nullptr);
}

// ---- gutter marks ------------------------------------------------------------------------------

// One 16 x 16 picture: a blue square on a magenta ground.
std::unique_ptr<TImageList> MarkerPictures() {
  auto list = std::make_unique<TImageList>(nullptr);
  TBitmap picture(16, 16);
  TCanvas* c = picture.Canvas();
  c->Brush()->SetColor(TColor(0xFF00FF));
  c->FillRect(TRect(0, 0, 16, 16));
  c->Brush()->SetColor(TColor(0xFF0000));
  c->FillRect(TRect(4, 4, 12, 12));
  list->Add(&picture, nullptr);
  return list;
}

TEST_F(MemoPaint, AMarkersPictureIsDrawnWithoutItsTransparentColour) {
  SetText({"a", "b", "c"});
  const std::unique_ptr<TImageList> pictures = MarkerPictures();
  Memo->Core()->AddMarker(1, 0);
  const TRect g = Memo->GetGutterRect();
  const TRect row = Memo->RowRect(1);
  // The picture's corner and middle as placed in the gutter (one right, two down).
  const int groundX = g.Left + 2, groundY = row.Top + 3;
  const int squareX = g.Left + 1 + 8, squareY = row.Top + 2 + 8;
  EXPECT_NE(Pixel(Shot(), squareX, squareY), 0xFF0000);  // no pictures yet
  Memo->SetMarkerImageList(pictures.get());
  QImage image = Shot();
  EXPECT_EQ(Pixel(image, squareX, squareY), 0xFF0000);
  EXPECT_EQ(Pixel(image, groundX, groundY), 0xFF00FF);  // white is the transparent colour
  Memo->SetImageTransparentColor(TColor(0xFF00FF));
  EXPECT_EQ(Memo->ImageTransparentColor(), TColor(0xFF00FF));
  image = Shot();
  EXPECT_EQ(Pixel(image, squareX, squareY), 0xFF0000);
  EXPECT_NE(Pixel(image, groundX, groundY), 0xFF00FF);
  // Lines without a marker show no picture.
  EXPECT_FALSE(HasColor(image, TRect(g.Left, Memo->RowRect(0).Top, g.Left + 18,
                                     Memo->RowRect(0).Bottom), 0xFF0000));
  // Another editor takes the list and the colour with the settings.
  auto* other = new TScrMemo(Form);
  other->Assign(Memo);
  EXPECT_EQ(other->MarkerImageList(), pictures.get());
  EXPECT_EQ(other->ImageTransparentColor(), TColor(0xFF00FF));
  delete other;
}

// A marker given another line or picture is drawn there and so at once: the gutter repaints.
TEST_F(MemoPaint, AMarkerMovedOrGivenNoPictureIsDrawnSoAtOnce) {
  SetText({"a", "b", "c"});
  const std::unique_ptr<TImageList> pictures = MarkerPictures();
  Memo->SetMarkerImageList(pictures.get());
  Memo->Core()->AddMarker(1, 0);
  const TRect g = Memo->GetGutterRect();
  auto pictureOn = [&](int Line) {
    const TRect row = Memo->RowRect(Line);
    return HasColor(Shot(), TRect(g.Left, row.Top, g.Left + 18, row.Bottom), 0xFF0000);
  };
  ASSERT_TRUE(pictureOn(1));
  TAdvMarker* marker = Memo->Core()->MarkerList().Markers().GetMarkerAtLine(1);
  ASSERT_NE(marker, nullptr);
  marker->SetLineNumber(2);
  EXPECT_TRUE(pictureOn(2));
  EXPECT_FALSE(pictureOn(1));
  marker->SetImageIndex(5);  // no such picture
  EXPECT_FALSE(pictureOn(2));
}

TEST_F(MemoPaint, TheModifiedBarTellsChangedLinesFromSavedOnes) {
  SetText({"N10 G00", "N20 G01", "N30 M30"});
  Memo->Core()->ShowModified = true;
  TMemoGutterSettings& g = Memo->Settings().Gutter;
  g.ModifiedColor = 0x00FFFF;
  g.ModifiedColorBkg = 0x00AA00;
  const TRect gutter = Memo->GetGutterRect();
  auto bar = [&](int Line) {
    const TRect r = Memo->RowRect(Line);
    return Pixel(Shot(), gutter.Right - 1 - 3, r.Top + 2);
  };
  const int32_t plain = bar(1);
  EXPECT_NE(plain, 0x00FFFF);
  Memo->SetCursor(7, 1);
  Type("X1");
  EXPECT_EQ(bar(1), 0x00FFFF);
  EXPECT_EQ(bar(0), plain);
  EXPECT_TRUE(Memo->LinesModified());
  QTemporaryDir dir;
  Memo->Lines()->SaveToFile(dir.filePath(QStringLiteral("part.nc")));
  EXPECT_EQ(bar(1), 0x00AA00);
  EXPECT_FALSE(Memo->LinesModified());
  g.ModifiedColorBkg = 0x0000AA;
  Memo->SettingsChanged();
  EXPECT_EQ(bar(1), 0x0000AA);
}

// ---- the shared drawing routines ------------------------------------------------------------------

TEST(MemoDrawing, GradientBandsWavyUnderlineAndInclusiveRectangles) {
  TBitmap bitmap(96, 20);
  TCanvas* c = bitmap.Canvas();
  auto at = [&](int X, int Y) { return int32_t(c->Pixels(X, Y)); };
  FillGradient(c, TColor(0x000000), TColor(0xFF0000), true, TRect(0, 0, 96, 10), 0);
  EXPECT_EQ(at(0, 5), 0x000000);
  EXPECT_EQ(at(95, 5), 0x000000) << "no steps: one band of the first colour";
  FillGradient(c, TColor(0x000000), TColor(0xF00000), true, TRect(0, 0, 96, 10), 4);
  // Four bands of 24 pixels: blue 0, 60, 120, 180 (the last band stops short of the end colour).
  for (int band = 0; band < 4; ++band)
    EXPECT_EQ(at(band * 24 + 12, 5), (band * 60) << 16) << band;
  FillGradient(c, TColor(0x0000FF), TColor(0x00FF00), false, TRect(0, 10, 96, 20), 2);
  EXPECT_EQ(at(50, 11), 0x0000FF);
  EXPECT_EQ(at(50, 18), 0x008080);

  // Rectangles larger than what one draw lays out: every row (or column) across them alike,
  // nothing outside them touched.
  struct TLarge {
    const char* Name;
    bool Horizontal;
    TRect Area;
  };
  for (const TLarge& large : {TLarge{"along x, tall", true, TRect(3, 7, 93, 157)},
                              TLarge{"along y, wide", false, TRect(5, 2, 205, 62)}}) {
    SCOPED_TRACE(large.Name);
    TBitmap big(210, 160);
    TCanvas* b = big.Canvas();
    b->Brush()->SetColor(clWhite);
    b->FillRect(TRect(0, 0, 210, 160));
    const TRect& a = large.Area;
    FillGradient(b, TColor(0x000000), TColor(0xFF8040), large.Horizontal, a, 48);
    const auto px = [&](int X, int Y) { return int32_t(b->Pixels(X, Y)); };
    int unlike = 0, outside = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 210; ++x) {
        if (!PtInRect(a, TPoint{x, y})) {
          outside += px(x, y) != int32_t(clWhite);
          continue;
        }
        unlike += px(x, y) != (large.Horizontal ? px(x, a.Top) : px(a.Left, y));
      }
    EXPECT_EQ(unlike, 0);
    EXPECT_EQ(outside, 0);
    if (large.Horizontal) {
      EXPECT_EQ(px(a.Left, a.Top), 0x000000);
      EXPECT_NE(px(a.Right - 1, a.Top), 0x000000);
    } else {
      EXPECT_EQ(px(a.Left, a.Top), 0x000000);
      EXPECT_NE(px(a.Left, a.Bottom - 1), 0x000000);
    }
  }

  TBitmap wave(20, 10);
  wave.Canvas()->Brush()->SetColor(clWhite);
  wave.Canvas()->FillRect(TRect(0, 0, 20, 10));
  DrawWavyUnderline(wave.Canvas(), TRect(3, 0, 11, 5));
  // Starts at the even x at or below the left (2): not a multiple of 4, so at the upper height.
  EXPECT_EQ(int32_t(wave.Canvas()->Pixels(2, 4)), int32_t(clRed));
  EXPECT_EQ(int32_t(wave.Canvas()->Pixels(4, 6)), int32_t(clRed));
  EXPECT_EQ(int32_t(wave.Canvas()->Pixels(6, 4)), int32_t(clRed));
  EXPECT_EQ(int32_t(wave.Canvas()->Pixels(14, 5)), int32_t(clWhite)) << "ends at the right";

  const TRect r(0, 0, 10, 5);
  EXPECT_TRUE(PointInRectInclusive(TPoint{10, 5}, r));
  EXPECT_FALSE(PointInRectInclusive(TPoint{11, 5}, r));
  EXPECT_FALSE(PointInRectInclusive(TPoint{-1, 0}, r));
}

}  // namespace
