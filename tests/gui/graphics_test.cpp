// Colours, fonts, pens, brushes and the canvas, checked by reading back the pixels drawn.

#include "platform/gui/images.h"
#include "platform/gui/recent_measures.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// A white bitmap of the given size to draw on.
std::unique_ptr<TBitmap> WhiteBitmap(int width, int height) {
  // The brush stays white and solid after the fill, so a test that draws next sets its own brush
  // first. The caller owns the bitmap, and the canvas taken from it must not be used after the
  // bitmap is gone.
  auto bitmap = std::make_unique<TBitmap>(width, height);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// The bounding box of the pixels that are not white (empty when there are none).
TRect InkBounds(TBitmap& bitmap) {
  const QImage image = bitmap.Image();
  // The box starts inside out, with Left and Top at the far edges and Right and Bottom at 0, so
  // the first inked pixel sets all four sides. Right and Bottom are exclusive: a single inked
  // pixel at (3, 4) gives 3, 4, 4, 5. The mask in the test below drops the alpha byte, so only the
  // colour decides what counts as ink.
  TRect r{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  // With no ink the box is still inside out, for example 20, 20, 0, 0. It is turned into a plain
  // TRect{} so that tests can compare it with TRect{}.
  return IsRectEmpty(r) ? TRect{} : r;
}

}  // namespace

// ---- colours ----

TEST(Colors, SystemAndPlainColorsResolveToRGB) {
  // Red sits in the low byte of a TColor. A plain colour loses its top byte: 0x12345678 becomes
  // 0x345678.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(ColorToRGB(TColor(0x12345678)), 0x345678);
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(15));
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  // A system colour is 0xFF000000 with an index in the low bits. As a signed number the base is
  // -16777216, and index 30 makes it -16777186.
  EXPECT_EQ(int32_t(clScrollBar), -16777216);
  EXPECT_EQ(int32_t(clMenuBar), -16777186);
  EXPECT_EQ(int32_t(clHotLight), int32_t(clSystemColor | 26));
}

TEST(Colors, NamesBothWays) {
  // The starting values "keep" and 7 are there to show that a failed lookup leaves the output
  // argument untouched.
  String name = QStringLiteral("keep");
  EXPECT_TRUE(ColorToIdent(255, name));
  EXPECT_EQ(name, QStringLiteral("clRed"));
  name = QStringLiteral("keep");
  EXPECT_FALSE(ColorToIdent(0x123456, name));
  EXPECT_EQ(name, QStringLiteral("keep"));
  int32_t value = 7;
  EXPECT_TRUE(IdentToColor(QStringLiteral("CLBTNFACE"), value));
  EXPECT_EQ(value, int32_t(clBtnFace));
  value = 7;
  // The web colour names live in a table of their own, which IdentToColor does not search.
  EXPECT_FALSE(IdentToColor(QStringLiteral("clWebOrange"), value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ColorToString(clAqua), QStringLiteral("clAqua"));
  // A colour without a name is written as a dollar sign and eight hex digits. Reading back accepts
  // a name, hex after a dollar sign, or decimal: 65280 is 0x00FF00, which is clLime. Text that is
  // none of these throws.
  EXPECT_EQ(ColorToString(TColor(0x123456)), QStringLiteral("$00123456"));
  EXPECT_EQ(StringToColor(QStringLiteral("clNone")), clNone);
  EXPECT_EQ(StringToColor(QStringLiteral("$FF")), clRed);
  EXPECT_EQ(StringToColor(QStringLiteral("65280")), clLime);
  EXPECT_THROW(StringToColor(QStringLiteral("reddish")), EConvertError);
}

TEST(Colors, WebColorsKeepRedInTheLowByte) {
  ASSERT_EQ(WebColors().size(), size_t(WebColorsCount));
  // Returns -1 for a name that is not in the table. No expected colour below has that value, so a
  // missing entry cannot pass unnoticed.
  auto find = [](const char* name) {
    for (const TIdentMapEntry& e : WebColors())
      if (qstrcmp(e.Name, name) == 0) return e.Value;
    return -1;
  };
  // Web orange is usually written FFA500 with red first. With red in the low byte the same colour
  // reads 0x00A5FF.
  EXPECT_EQ(find("clWebOrange"), 0x00A5FF);
  EXPECT_EQ(find("clWebDarkgreen"), 0x006400);
  EXPECT_EQ(find("clWebLightgrey"), 0xD3D3D3);
  EXPECT_EQ(find("clWebAqua"), 0xFFFF00);
  EXPECT_EQ(find("clWebCyan"), 0xFFFF00);
  // The first and last names pin the order of the table as well as its contents.
  EXPECT_STREQ(WebColors().front().Name, "clWebSnow");
  EXPECT_STREQ(WebColors().back().Name, "clWebBlack");
}

TEST(Colors, CharsetNames) {
  String name;
  EXPECT_TRUE(CharsetToIdent(1, name));
  EXPECT_EQ(name, QStringLiteral("DEFAULT_CHARSET"));
  int32_t charset = 0;
  // The name is found whatever its case, as with colour names.
  EXPECT_TRUE(IdentToCharset(QStringLiteral("oem_charset"), charset));
  EXPECT_EQ(charset, 255);
  EXPECT_FALSE(CharsetToIdent(3, name));
}

// ---- graphics objects ----

TEST(Font, SizeAndHeightFollowThe96DpiConvention) {
  TFont font;
  // A negative height is the character height in pixels at 96 dots per inch, and a size is in
  // points of 1/72 inch, so height = -(size * 96 / 72), rounded. Size 8 gives 10.67, so -11; size
  // 10 gives 13.33, so -13; size 12 gives exactly -16. The other way, -20 gives 20 * 72 / 96 = 15.
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -13);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
  EXPECT_EQ(QFontInfo(font.QtFont()).pixelSize(), 16);
  font.SetHeight(-20);
  EXPECT_EQ(font.Size(), 15);
}

TEST(Font, FixedPitchNamesFallBackToTheMonospaceFont) {
  TFont font;
  font.SetName(QStringLiteral("Courier New"));
  EXPECT_TRUE(QFontInfo(font.QtFont()).fixedPitch());
  font.SetName(QStringLiteral("No Such Family Anywhere"));
  // The pitch alone has to lead to a fixed-pitch font here, since the name matches no family.
  font.SetPitch(fpFixed);
  EXPECT_TRUE(QFontInfo(font.QtFont()).fixedPitch());
}

TEST(GraphicsObjects, ChangesAreNotifiedOncePerRealChange) {
  struct TCounter : TObject {
    int Count = 0;
    void Changed(TObject*) { ++Count; }
  } counter;
  TFont font;
  // One counter serves the font, the pen and the brush in turn, so the expected counts are running
  // totals: 2, then 4, then 6.
  font.OnChange = Bind<&TCounter::Changed>(&counter);
  font.SetStyle({fsBold});
  font.SetStyle({fsBold});
  font.SetColor(clRed);
  font.SetName(QStringLiteral("Tahoma"));
  // The repeated style adds nothing and neither does the name, which leaves one notification for
  // the style and one for the colour.
  EXPECT_EQ(counter.Count, 2);

  TPen pen;
  pen.OnChange = Bind<&TCounter::Changed>(&counter);
  pen.SetWidth(3);
  pen.SetMode(pmXor);
  EXPECT_EQ(counter.Count, 4);

  TBrush brush;
  brush.OnChange = Bind<&TCounter::Changed>(&counter);
  brush.SetStyle(bsClear);
  // This call changes both colour and style, yet it may notify only once.
  brush.SetColor(clRed);  // a colour makes a clear brush solid
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(counter.Count, 6);
}

TEST(GraphicsObjects, DefaultFontDataAndHandles) {
  // DefFontData gives access to data shared by the whole process, so the old values are kept and
  // put back. A new font copies the defaults when it is constructed, which is why they can be
  // restored before the font is looked at.
  const TFontData saved = DefFontData();
  DefFontData().Height = -20;
  DefFontData().Name = QStringLiteral("Courier New");
  TFont font;
  DefFontData() = saved;
  EXPECT_EQ(font.Height(), -20);
  EXPECT_EQ(font.Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(TFont().Height(), saved.Height);

  TFont other;
  other.SetHandle(font.Handle());  // a font's number takes that font's properties
  EXPECT_EQ(other.Height(), -20);
  other.SetHandle(987654);  // a number of no font changes nothing
  EXPECT_EQ(other.Height(), -20);
  TPen pen, wide;
  wide.SetWidth(5);
  pen.SetHandle(wide.Handle());
  EXPECT_EQ(pen.Width(), 5);
}

TEST(GraphicsObjects, AssignAndRecall) {
  TFont a, b;
  a.SetName(QStringLiteral("Courier New"));
  a.SetSize(14);
  a.SetStyle({fsItalic});
  b.Assign(&a);
  EXPECT_EQ(b.Name(), a.Name());
  EXPECT_EQ(b.Height(), a.Height());
  EXPECT_EQ(b.Style(), a.Style());
  EXPECT_THROW(b.Assign(new TPen), EConvertError);
  {
    // The recall object notes the font's properties on construction and puts them back when its
    // scope ends, so size 30 is undone to 14.
    TFontRecall recall(&b);
    b.SetSize(30);
  }
  EXPECT_EQ(b.Size(), 14);
  {
    TFontRecall recall(&b);
    b.SetSize(30);
    // Forget drops the noted properties, so the end of the scope leaves size 30 in place.
    recall.Forget();
  }
  EXPECT_EQ(b.Size(), 30);
}

// ---- canvas ----

TEST(Canvas, ShapesCoverThePlatformsPixels) {
  auto bitmap = WhiteBitmap(100, 100);
  TCanvas* c = bitmap->Canvas();
  c->Pen()->SetColor(clBlue);
  c->Brush()->SetColor(clRed);
  c->Rectangle(10, 10, 30, 20);
  // The outline covers Left .. Right - 1 and Top .. Bottom - 1; the inside is the brush.
  EXPECT_EQ(c->Pixels(10, 10), clBlue);
  EXPECT_EQ(c->Pixels(29, 19), clBlue);
  EXPECT_EQ(c->Pixels(30, 19), clWhite);
  EXPECT_EQ(c->Pixels(29, 20), clWhite);
  EXPECT_EQ(c->Pixels(15, 15), clRed);
  EXPECT_EQ(InkBounds(*bitmap), Rect(10, 10, 30, 20));

  c->Brush()->SetColor(clLime);
  // FillRect uses the brush alone and draws no outline. Its right and bottom edges are exclusive,
  // so column 50 and row 45 stay white.
  c->FillRect(Rect(40, 40, 50, 45));
  EXPECT_EQ(c->Pixels(40, 40), clLime);
  EXPECT_EQ(c->Pixels(49, 44), clLime);
  EXPECT_EQ(c->Pixels(50, 44), clWhite);
  EXPECT_EQ(c->Pixels(49, 45), clWhite);

  // A line stops before its end point and leaves the pen there.
  c->Pen()->SetColor(clBlack);
  c->MoveTo(60, 80);
  c->LineTo(70, 80);
  EXPECT_EQ(c->Pixels(60, 80), clBlack);
  EXPECT_EQ(c->Pixels(69, 80), clBlack);
  EXPECT_EQ(c->Pixels(70, 80), clWhite);
  EXPECT_EQ(c->PenPos(), Point(70, 80));
  // This line starts where the last one stopped, so it fills the corner pixel (70, 80) that the
  // first line left white. Joined lines therefore have no gaps, and only the very last point stays
  // open.
  c->LineTo(70, 90);
  EXPECT_EQ(c->Pixels(70, 80), clBlack);
  EXPECT_EQ(c->Pixels(70, 89), clBlack);
  EXPECT_EQ(c->Pixels(70, 90), clWhite);

  c->Brush()->SetColor(clYellow);
  c->Pen()->SetColor(clYellow);
  c->Ellipse(0, 50, 40, 90);
  EXPECT_EQ(c->Pixels(20, 70), clYellow);
  EXPECT_EQ(c->Pixels(1, 51), clWhite);  // corners of the box stay outside the ellipse
  EXPECT_EQ(c->Pixels(38, 88), clWhite);
  // Reading outside the bitmap gives -1 and does not fail.
  EXPECT_EQ(c->Pixels(-1, 5), TColor(-1));
}

// Level and upright lines of the one-pixel pen cover the pixels Qt's own line does, in every
// direction and length, clipped or not.
TEST(Canvas, StraightLinesCoverTheLineRasterisersPixels) {
  struct TSegment {
    int X1, Y1, X2, Y2;
  };
  // The segments run in both directions along both axes, include lengths of one pixel, and cross
  // the whole image from outside it. The last one is a diagonal, so sloping lines are compared
  // too.
  const TSegment segments[] = {{3, 5, 12, 5},  {12, 7, 3, 7},  {6, 2, 6, 14}, {8, 14, 8, 2},
                               {4, 9, 5, 9},   {5, 10, 4, 10}, {9, 3, 9, 4},  {10, 4, 10, 3},
                               {-4, 11, 25, 11}, {14, -3, 14, 30}, {2, 2, 13, 12}};
  for (const bool clipped : {false, true})
    for (const TSegment& s : segments) {
      auto bitmap = WhiteBitmap(20, 20);
      TCanvas* c = bitmap->Canvas();
      QImage expected(20, 20, QImage::Format_RGB32);
      expected.fill(Qt::white);
      QPainter reference(&expected);
      if (clipped) {
        // Rect takes exclusive edges while QRect takes a width and a height, so 5, 4, 11, 12 here
        // is the same area as 5, 4 with 6 by 8 below.
        c->IntersectClipRect(Rect(5, 4, 11, 12));
        reference.setClipRect(QRect(5, 4, 6, 8));
      }
      c->Pen()->SetColor(clMaroon);
      c->MoveTo(s.X1, s.Y1);
      c->LineTo(s.X2, s.Y2);
      QPen pen(QColor(0x80, 0, 0));
      // Width 0 is Qt's cosmetic pen, always one pixel wide. The flat cap makes it leave out the
      // end point, as LineTo does.
      pen.setWidth(0);
      pen.setCapStyle(Qt::FlatCap);
      reference.setPen(pen);
      reference.drawLine(s.X1, s.Y1, s.X2, s.Y2);
      // The painter has to finish with the image before the image is compared.
      reference.end();
      EXPECT_EQ(bitmap->Image().convertToFormat(QImage::Format_RGB32), expected)
          << s.X1 << "," << s.Y1 << " to " << s.X2 << "," << s.Y2 << (clipped ? " clipped" : "");
      // The pen ends at the requested point even where that point is clipped away or lies off the
      // bitmap.
      EXPECT_EQ(c->PenPos(), Point(s.X2, s.Y2));
    }
}

TEST(Canvas, PixelsAndPenModes) {
  auto bitmap = WhiteBitmap(20, 20);
  TCanvas* c = bitmap->Canvas();
  c->SetPixels(3, 4, clRed);
  EXPECT_EQ(c->Pixels(3, 4), clRed);
  EXPECT_EQ(GetRValue(ColorToRGB(c->Pixels(3, 4))), 255);

  // Xor twice restores; Not inverts whatever the pen colour.
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clRed);
  c->MoveTo(0, 10);
  c->LineTo(10, 10);
  // White xor red is 0xFFFFFF ^ 0x0000FF = 0xFFFF00, which is clAqua. Drawing the same line again
  // applies the xor a second time and gives white back.
  EXPECT_EQ(c->Pixels(5, 10), clAqua);
  c->MoveTo(0, 10);
  c->LineTo(10, 10);
  EXPECT_EQ(c->Pixels(5, 10), clWhite);
  c->Pen()->SetMode(pmNot);
  c->MoveTo(0, 12);
  c->LineTo(10, 12);
  EXPECT_EQ(c->Pixels(5, 12), clBlack);
  c->Pen()->SetMode(pmNop);
  c->Pen()->SetColor(clBlue);
  c->MoveTo(0, 14);
  c->LineTo(10, 14);
  // pmNop leaves the canvas as it was, though the pen is now blue.
  EXPECT_EQ(c->Pixels(5, 14), clWhite);
}

TEST(Canvas, ClipRectLimitsDrawing) {
  auto bitmap = WhiteBitmap(40, 40);
  TCanvas* c = bitmap->Canvas();
  EXPECT_EQ(c->ClipRect(), Rect(0, 0, 40, 40));
  c->IntersectClipRect(Rect(10, 10, 20, 20));
  EXPECT_EQ(c->ClipRect(), Rect(10, 10, 20, 20));
  c->Brush()->SetColor(clRed);
  // The fill covers the whole bitmap on purpose: the clip alone must cut it down to 10, 10, 20,
  // 20.
  c->FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(InkBounds(*bitmap), Rect(10, 10, 20, 20));
  // Without the reset, the exclusion would be taken from the earlier 10 by 10 clip and nothing
  // would be left to draw on. From the full area it leaves rows 30 to 39, so (5, 29) stays white
  // and (5, 30) turns blue.
  c->ResetClip();
  c->ExcludeClipRect(Rect(0, 0, 40, 30));
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(c->Pixels(5, 29), clWhite);
  EXPECT_EQ(c->Pixels(5, 30), clBlue);
}

TEST(Canvas, TextWidthMatchesTheRenderedText) {
  auto bitmap = WhiteBitmap(400, 60);
  TCanvas* c = bitmap->Canvas();
  c->Font()->SetSize(12);
  // With a clear brush only the glyphs leave ink, so InkBounds measures the text and not its
  // background.
  c->Brush()->SetStyle(bsClear);
  const String text = QStringLiteral("N10 G01 X12.5 Y-3");
  c->TextOut(10, 10, text);
  const TRect ink = InkBounds(*bitmap);
  const int width = c->TextWidth(text);
  ASSERT_FALSE(IsRectEmpty(ink));
  // The ink lies within the advance the metrics give, give or take a glyph's side bearing.
  EXPECT_GE(ink.Left, 10 - 1);
  EXPECT_LE(ink.Left, 10 + 3);
  EXPECT_NEAR(ink.Right, 10 + width, 3);
  EXPECT_GE(ink.Top, 10);
  EXPECT_LE(ink.Bottom, 10 + c->TextHeight(text));
  // TextOut moves the pen on by the text's advance, so a following text can continue from there.
  EXPECT_EQ(c->PenPos(), Point(10 + width, 10));
  EXPECT_EQ(c->TextExtent(text), TSize(width, QFontMetrics(c->Font()->QtFont()).height()));
  // A wider text measures wider; an opaque brush fills exactly the text cell.
  EXPECT_GT(c->TextWidth(text + QStringLiteral("0")), width);
  auto opaque = WhiteBitmap(400, 60);
  opaque->Canvas()->Font()->SetSize(12);
  opaque->Canvas()->Brush()->SetColor(clYellow);
  opaque->Canvas()->TextOut(5, 5, text);
  EXPECT_EQ(InkBounds(*opaque), Bounds(5, 5, width, c->TextHeight(text)));
}

TEST(Canvas, TextRectFormats) {
  auto bitmap = WhiteBitmap(200, 100);
  TCanvas* c = bitmap->Canvas();
  // The width of 60 is the limit for wrapping. The height starts at 0 because tfCalcRect works it
  // out and writes it back into r.
  TRect r = Rect(0, 0, 60, 0);
  String text = QStringLiteral("one two three four five six");
  c->TextRect(r, text, {tfCalcRect, tfWordBreak});
  EXPECT_LE(r.Width(), 60);
  EXPECT_GT(r.Height(), c->TextHeight(text));  // wrapped over several lines
  EXPECT_EQ(InkBounds(*bitmap), TRect{});       // measuring draws nothing

  r = Rect(0, 0, 40, 20);
  String shortened = text;
  // tfModifyString writes the shortened text back into the argument, so a copy is passed and the
  // original stays whole. The character checked for is the single ellipsis, U+2026, not three
  // dots.
  c->TextRect(r, shortened, {tfSingleLine, tfEndEllipsis, tfModifyString});
  EXPECT_TRUE(shortened.endsWith(QChar(0x2026)));
  EXPECT_LE(c->TextWidth(shortened), 40);
  const TRect ink = InkBounds(*bitmap);
  EXPECT_LE(ink.Right, 40);
}

// ---- text against Qt's own formatting ----

// A canvas font, and what the same text drawn by Qt's text formatting looks like with it.
struct TTextFontCase {
  const char* Name;
  std::function<void(TFont&)> Setup;
};

// A text format of the canvas and the Qt flags that say the same.
struct TTextFormatCase {
  const char* Name;
  TTextFormat Format;
  int Flags;
};

// Each test of this fixture runs once for every font case in the list further down. The expected
// values come from Qt's own metrics and painter with the same QFont, so no pixel sizes are written
// down that depend on the installed fonts.
class TextAgainstQt : public testing::TestWithParam<TTextFontCase> {
protected:
  // A canvas drawing in the case's font, on a small white bitmap.
  TCanvas* CanvasInCaseFont() {
    // The case is applied to Font, and the canvas gets a copy through Assign, so metrics made from
    // Font.QtFont() describe what the canvas draws with. The returned canvas belongs to Bitmap: a
    // second call replaces Bitmap, and the canvas from the first call is then gone.
    GetParam().Setup(Font);
    Bitmap = WhiteBitmap(10, 10);
    Bitmap->Canvas()->Font()->Assign(&Font);
    return Bitmap->Canvas();
  }

  TFont Font;
  std::unique_ptr<TBitmap> Bitmap;
};

// Every format, text, area and brush is drawn twice, once by TextRect and once by
// QPainter::drawText with the matching flags, and the two images must agree pixel by pixel. Each
// combination gets fresh images, so nothing carries over from the one before.
TEST_P(TextAgainstQt, SameRectanglesAndPixels) {
  TFont font;
  GetParam().Setup(font);
  const QFont& qtFont = font.QtFont();
  const QFontMetrics metrics(qtFont);
  // TextRect treats an ampersand as a prefix unless told otherwise, so the Qt flags must ask for
  // the mnemonic to be shown. Formats with tfNoPrefix leave that flag out, and the one with
  // tfHidePrefix swaps it for TextHideMnemonic.
  constexpr int single = Qt::TextSingleLine | Qt::TextShowMnemonic;
  const TTextFormatCase formats[] = {
      {"LeftTop", {tfSingleLine}, Qt::AlignLeft | Qt::AlignTop | single},
      {"CenterTop", {tfSingleLine, tfCenter}, Qt::AlignHCenter | Qt::AlignTop | single},
      {"RightTop", {tfSingleLine, tfRight}, Qt::AlignRight | Qt::AlignTop | single},
      {"LeftMiddle", {tfSingleLine, tfVerticalCenter}, Qt::AlignLeft | Qt::AlignVCenter | single},
      {"CenterMiddle", {tfSingleLine, tfCenter, tfVerticalCenter},
       Qt::AlignHCenter | Qt::AlignVCenter | single},
      {"RightMiddle", {tfSingleLine, tfRight, tfVerticalCenter},
       Qt::AlignRight | Qt::AlignVCenter | single},
      {"LeftBottom", {tfSingleLine, tfBottom}, Qt::AlignLeft | Qt::AlignBottom | single},
      {"CenterBottom", {tfSingleLine, tfCenter, tfBottom},
       Qt::AlignHCenter | Qt::AlignBottom | single},
      {"RightBottom", {tfSingleLine, tfRight, tfBottom}, Qt::AlignRight | Qt::AlignBottom | single},
      {"CenterMiddleNoClip", {tfSingleLine, tfCenter, tfVerticalCenter, tfNoClip},
       Qt::AlignHCenter | Qt::AlignVCenter | single | Qt::TextDontClip},
      {"RightBottomNoClip", {tfSingleLine, tfRight, tfBottom, tfNoClip},
       Qt::AlignRight | Qt::AlignBottom | single | Qt::TextDontClip},
      // Without tfSingleLine the text stays at the top.
      {"MultiLineCenter", {tfCenter, tfVerticalCenter},
       Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic},
      {"MultiLineRightNoPrefix", {tfRight, tfNoPrefix}, Qt::AlignRight | Qt::AlignTop},
      {"CenterNoPrefix", {tfSingleLine, tfCenter, tfVerticalCenter, tfNoPrefix},
       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine},
      {"CenterHidePrefix", {tfSingleLine, tfCenter, tfHidePrefix},
       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextHideMnemonic},
      {"WordBreak", {tfWordBreak, tfCenter}, Qt::AlignHCenter | Qt::AlignTop |
                                                 Qt::TextWordWrap | Qt::TextShowMnemonic},
  };
  // The texts are picked for where layouts tend to differ: kerned pairs, a final letter that may
  // lean past its advance, spaces at either end, ampersands as prefix and between spaces, accented
  // letters, a text too wide for its box, line breaks and tabs.
  const QString texts[] = {
      QString(),
      QStringLiteral("OK"),
      QStringLiteral("Cancel"),
      QStringLiteral("Wavy AVAT office fjord"),
      QStringLiteral("Leaf f"),
      QStringLiteral(" Lead"),
      QStringLiteral("Trail "),
      QStringLiteral("Fish & Chips"),
      QStringLiteral("&File"),
      QStringLiteral("\u00C4rger \u00FCber \u00E9t\u00E9"),
      QStringLiteral("A caption much wider than the box it is drawn in"),
      QStringLiteral("Two\nlines"),
      QStringLiteral("Tab\tstop"),
  };
  // Boxes with odd and even room to spare, one smaller than the text and partly off the image.
  const QRect areas[] = {QRect(2, 3, 80, 20), QRect(3, 2, 81, 21), QRect(-5, 1, 30, 9),
                         QRect(10, 4, 45, 16)};
  const QColor back = ColorToQColor(clYellow);
  // There are 16 * 13 * 4 * 2 = 1664 combinations for each font, so differences are gathered as
  // text and reported together at the end.
  std::vector<std::string> failures;
  for (const TTextFormatCase& format : formats)
    for (const QString& text : texts)
      for (const QRect& area : areas)
        for (const bool opaque : {false, true}) {
          const std::string what = std::string(format.Name) + " \"" + text.toStdString() +
                                   "\" in " + std::to_string(area.x()) + "," +
                                   std::to_string(area.y()) + " " +
                                   std::to_string(area.width()) + "x" +
                                   std::to_string(area.height()) + (opaque ? " opaque" : "");
          auto bitmap = WhiteBitmap(100, 30);
          TCanvas* c = bitmap->Canvas();
          c->Font()->Assign(&font);
          // Setting a colour makes the brush solid, which gives the opaque background; the clear
          // style leaves the white canvas showing.
          if (opaque) c->Brush()->SetColor(clYellow);
          else c->Brush()->SetStyle(bsClear);
          TRect r = FromQRect(area);
          String shown = text;
          c->TextRect(r, shown, format.Format);
          const QImage drawn = bitmap->Image().convertToFormat(QImage::Format_RGB32);

          // The expected image has the bitmap's own pixel format, so both texts are blended onto
          // the same kind of surface. Both are turned into RGB32 only for the comparison.
          QImage expected(bitmap->Image().size(), bitmap->Image().format());
          expected.fill(Qt::white);
          {
            QPainter p(&expected);
            p.setFont(qtFont);
            if (opaque) {
              // The background covers the box the text takes up, not the whole area. It is cut to
              // the area unless the format says not to clip, in which case it follows the text
              // beyond the edges.
              const QRect used = metrics.boundingRect(area, format.Flags, text);
              p.fillRect(format.Flags & Qt::TextDontClip ? used : used & area, back);
            }
            p.setPen(ColorToQColor(font.Color()));
            p.drawText(area, format.Flags, text);
          }
          expected = expected.convertToFormat(QImage::Format_RGB32);
          // Only the first differing pixel of a combination is noted: setting y to the height ends
          // the outer loop after the break. Once 20 failures are gathered, no more pixels are
          // compared.
          for (int y = 0; y < drawn.height() && failures.size() < 20; ++y)
            for (int x = 0; x < drawn.width(); ++x)
              if (drawn.pixel(x, y) != expected.pixel(x, y)) {
                failures.push_back(what + ": pixel " + std::to_string(x) + "," +
                                   std::to_string(y) + " differs");
                y = drawn.height();
                break;
              }

          // Measuring: the extent of the text at the box's corner.
          if (format.Flags & Qt::TextWordWrap || opaque) continue;
          TRect calc = FromQRect(area);
          String measured = text;
          c->TextRect(calc, measured, format.Format + TTextFormat{tfCalcRect});
          // With alignment removed and an empty box, Qt's rectangle gives the plain extent of the
          // text. Only its width and height are used below, placed at the area's corner.
          const QRect bounds = metrics.boundingRect(
              QRect(area.x(), area.y(), 0, 0),
              format.Flags & ~(Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight | Qt::AlignTop |
                              Qt::AlignVCenter | Qt::AlignBottom),
              text);
          // An empty text still measures one line high, so the font's height stands in for Qt's
          // rectangle there.
          const TRect want = Bounds(area.x(), area.y(), bounds.width(),
                                    text.isEmpty() ? metrics.height() : bounds.height());
          if (calc != want)
            failures.push_back(what + ": measured " + std::to_string(calc.Width()) + "x" +
                               std::to_string(calc.Height()) + ", Qt " +
                               std::to_string(want.Width()) + "x" +
                               std::to_string(want.Height()));
        }
  // The message is put together only when the check fails, because the streamed part is not
  // evaluated otherwise.
  EXPECT_TRUE(failures.empty()) << [&] {
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    return all;
  }();
}

TEST_P(TextAgainstQt, SameWidths) {
  TCanvas* c = CanvasInCaseFont();
  const QFontMetrics metrics(Font.QtFont());
  const QString texts[] = {
      QString(), QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("Wavy AVAT office"),
      QStringLiteral("Trail "), QStringLiteral("Tab\tstop"), QStringLiteral("Two\nlines"),
      QStringLiteral("\u00C4rger \u05E9\u05DC\u05D5\u05DD"),
      // Several length variants: the first counts.
      QStringLiteral("Longer variant\u009CShort"), QString(300, QLatin1Char('x'))};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    // Asked twice: the second answer comes from what the first measured.
    EXPECT_EQ(c->TextWidth(text), metrics.horizontalAdvance(text));
    // The height is that of one line for every text, including the one with a line break and the
    // empty one.
    EXPECT_EQ(c->TextExtent(text), TSize(metrics.horizontalAdvance(text), metrics.height()));
  }
}

TEST_P(TextAgainstQt, SameEllipses) {
  TCanvas* c = CanvasInCaseFont();
  const QFontMetrics metrics(Font.QtFont());
  const QString texts[] = {QString(), QStringLiteral("Cancel"),
                           QStringLiteral("Wavy AVAT office fjord"),
                           QStringLiteral("Cancel\nWavy AVAT office fjord"),
                           QStringLiteral("Longer variant\u009CShort")};
  const std::pair<TTextFormats, Qt::TextElideMode> modes[] = {
      {tfEndEllipsis, Qt::ElideRight}, {tfPathEllipsis, Qt::ElideMiddle}};
  for (const QString& text : texts)
    for (const auto& [format, mode] : modes) {
      // The trial widths are built around the first line's advance, so that line just fits at full
      // and has to be shortened at full - 1. In the two-line text the second line is longer and is
      // already shortened at those widths.
      const int full = metrics.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0));
      // Exactly wide enough, a pixel short, and far too narrow.
      for (const int width : {full + 1, full, full - 1, 12}) {
        SCOPED_TRACE(text.toStdString() + " in " + std::to_string(width));
        QStringList lines = text.split(QLatin1Char('\n'));
        // Each line is shortened by itself and the line breaks are kept, so the expected text is
        // put together line by line.
        for (QString& line : lines) line = metrics.elidedText(line, mode, width);
        TRect r = Rect(0, 0, width, 10);
        String shown = text;
        // tfCalcRect keeps the canvas untouched, but tfModifyString still writes the shortened
        // text back, which is all this test looks at.
        c->TextRect(r, shown, TTextFormat{tfCalcRect, tfModifyString, format});
        EXPECT_EQ(shown, lines.join(QLatin1Char('\n')));
      }
    }
}

// Each setup changes only what its case is about, starting from a default TFont. The positive
// height of 17 asks for a cell height, unlike the negative character heights that sizes give.
INSTANTIATE_TEST_SUITE_P(
    Fonts, TextAgainstQt,
    testing::Values(
        TTextFontCase{"Default", [](TFont&) {}},
        TTextFontCase{"Bold12", [](TFont& f) {
                        f.SetSize(12);
                        f.SetStyle({fsBold});
                      }},
        TTextFontCase{"Italic", [](TFont& f) { f.SetStyle({fsItalic}); }},
        TTextFontCase{"BoldItalic9", [](TFont& f) {
                        f.SetSize(9);
                        f.SetStyle({fsBold, fsItalic});
                        f.SetColor(clNavy);
                      }},
        TTextFontCase{"ScaledCellHeight", [](TFont& f) { f.SetHeight(17); }},
        TTextFontCase{"UnderlinedStruckOut", [](TFont& f) {
                        f.SetStyle({fsUnderline, fsStrikeOut});
                      }},
        TTextFontCase{"Serif14", [](TFont& f) {
                        f.SetName(QStringLiteral("DejaVu Serif"));
                        f.SetSize(14);
                        f.SetStyle({fsItalic});
                      }},
        TTextFontCase{"FixedPitch", [](TFont& f) {
                        f.SetName(QStringLiteral("Courier New"));
                      }}),
    test::CaseName());

// A font without a name of its own draws with the application font's family, also after the
// application font changes.
TEST(Font, UnnamedFontsFollowTheApplicationFont) {
  const QFont original = QGuiApplication::font();
  TFont before;
  before.SetName(QStringLiteral("No Such Family Anywhere"));
  EXPECT_EQ(before.QtFont().family(), QFontInfo(original).family());
  QFont serif(QStringLiteral("DejaVu Serif"));
  QGuiApplication::setFont(serif);
  TFont after;
  after.SetName(QStringLiteral("No Such Family Anywhere"));
  // The family is read while the serif font is still the application font. The original is put
  // back before the checks, so tests that run later see the usual font.
  const QString family = after.QtFont().family();
  QGuiApplication::setFont(original);
  EXPECT_EQ(family, QFontInfo(serif).family());
  // Guards the test itself: if both families were the same, the check above would prove nothing.
  EXPECT_NE(family, QFontInfo(original).family());
  // The same name is asked for a third time, so a font remembered from the serif period would show
  // up here.
  TFont again;
  again.SetName(QStringLiteral("No Such Family Anywhere"));
  EXPECT_EQ(again.QtFont().family(), QFontInfo(original).family());
}

// A family the machine gains after its name was looked up is found by the next font of that
// name.
TEST(Font, AFamilyAddedLaterIsFound) {
  QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray face = file.readAll();
  // The same face under a family name no machine has, renamed in place in its name table.
  const auto wide = [](const char* Text) {
    QByteArray bytes;
    for (const char* c = Text; *c; ++c) bytes.append('\0').append(*c);
    return bytes;
  };
  // Both names have six letters, so the replacement leaves every length and offset in the font
  // file valid. The plain and the two-byte forms are both replaced.
  face.replace("DejaVu", "Orvtst").replace(wide("DejaVu"), wide("Orvtst"));
  const QString family = QStringLiteral("Orvtst Sans Mono");
  TFont before;
  before.SetName(family);
  // This does more than check a precondition: asking for the Qt font makes the failed lookup
  // happen, so a remembered failure would be exposed after the family is added.
  EXPECT_NE(before.QtFont().family(), family);
  const int id = QFontDatabase::addApplicationFontFromData(face);
  ASSERT_NE(id, -1);
  // The guard is held in a variable so that it lasts to the end of the test. It takes the font
  // away again even when a later ASSERT leaves early.
  auto removed = ScopeExit([id] { QFontDatabase::removeApplicationFont(id); });
  ASSERT_TRUE(QFontDatabase::families().contains(family));
  TFont after;
  after.SetName(family);
  EXPECT_EQ(after.QtFont().family(), family);
}

// Recent measures hold while the machine's fonts stay.
TEST(Font, RecentMeasuresAreForgottenWhenTheMachinesFontsChange) {
  TRecentMeasures<int, 4> measures;
  const auto seven = [](int Value) { return Value == 7; };
  measures.Add(7);
  EXPECT_NE(measures.Find(seven), nullptr);
  // No font really changes here; sending the signal by hand is enough to make the stored 7
  // disappear.
  emit qGuiApp->fontDatabaseChanged();
  EXPECT_EQ(measures.Find(seven), nullptr);
}

// Fonts alike share one Qt font; any difference gives a font of its own.
TEST(Font, FontsAlikeShareTheirQtFont) {
  TFont first, second, bold, scaled;
  // All four start at the same size, so bold and scaled differ from first only by what is set
  // next.
  for (TFont* font : {&first, &second, &bold, &scaled}) font->SetSize(13);
  bold.SetStyle({fsBold});
  scaled.SetHeight(17);
  // isCopyOf tells whether two QFonts share their data, which is stricter than being equal.
  EXPECT_TRUE(second.QtFont().isCopyOf(first.QtFont()));
  EXPECT_FALSE(bold.QtFont().isCopyOf(first.QtFont()));
  EXPECT_TRUE(bold.QtFont().bold());
  EXPECT_FALSE(scaled.QtFont().isCopyOf(first.QtFont()));
  // A change afterwards makes the font anew.
  second.SetStyle({fsItalic});
  EXPECT_TRUE(second.QtFont().italic());
  EXPECT_FALSE(first.QtFont().italic());
}

TEST(Canvas, CopyRectAndDraw) {
  auto source = WhiteBitmap(20, 20);
  source->Canvas()->Brush()->SetColor(clRed);
  source->Canvas()->FillRect(Rect(0, 0, 10, 10));
  auto target = WhiteBitmap(50, 50);
  // The 10 by 10 red corner is stretched to twice its size and fills the target rectangle to its
  // last pixel, (39, 39).
  target->Canvas()->CopyRect(Rect(20, 20, 40, 40), source->Canvas(), Rect(0, 0, 10, 10));
  EXPECT_EQ(InkBounds(*target), Rect(20, 20, 40, 40));
  EXPECT_EQ(target->Canvas()->Pixels(39, 39), clRed);

  auto drawn = WhiteBitmap(50, 50);
  drawn->Canvas()->Draw(5, 7, source.get());
  // The whole 20 by 20 source is drawn, but its white part is not ink on a white target, so only
  // the red corner shows: 5 + 10 = 15 and 7 + 10 = 17.
  EXPECT_EQ(InkBounds(*drawn), Rect(5, 7, 15, 17));
  drawn->Canvas()->StretchDraw(Rect(30, 30, 50, 50), source.get());
  EXPECT_EQ(drawn->Canvas()->Pixels(39, 39), clRed);
  EXPECT_EQ(drawn->Canvas()->Pixels(40, 40), clWhite);

  // A transparent bitmap leaves its transparent colour (the bottom-left pixel) out.
  source->SetTransparent(true);
  auto over = WhiteBitmap(20, 20);
  over->Canvas()->Brush()->SetColor(clBlue);
  over->Canvas()->FillRect(Rect(0, 0, 20, 20));
  over->Canvas()->Draw(0, 0, source.get());
  EXPECT_EQ(over->Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(over->Canvas()->Pixels(15, 15), clBlue);
}

// Draw and StretchDraw put an opaque graphic through CopyMode as CopyRect does: on a yellow
// (red + green) canvas a red square gives these pixels.
TEST(Canvas, CopyModeAppliesToDrawAndStretchDraw) {
  struct TCase {
    const char* Name;
    int32_t Mode;
    TColor Inside, Outside;  // where the source is red, where it is white
  };
  // With yellow as 0x00FFFF and red as 0x0000FF, "and" keeps red over red and yellow under white.
  // "Invert" is an xor: red gives 0x00FF00, lime, and white gives 0xFF0000, blue. "Not copy"
  // ignores the canvas and inverts the source, and "whiteness" ignores both.
  const TCase cases[] = {
      {"copy", cmSrcCopy, clRed, clWhite},
      {"and", cmSrcAnd, clRed, clYellow},
      {"invert", cmSrcInvert, clLime, clBlue},
      {"not copy", cmNotSrcCopy, clAqua, clBlack},
      {"whiteness", cmWhiteness, clWhite, clWhite},
  };
  auto source = WhiteBitmap(20, 20);
  source->Canvas()->Brush()->SetColor(clRed);
  source->Canvas()->FillRect(Rect(0, 0, 10, 10));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool stretch : {false, true}) {
      auto target = WhiteBitmap(40, 40);
      target->Canvas()->Brush()->SetColor(clYellow);
      target->Canvas()->FillRect(Rect(0, 0, 40, 40));
      target->Canvas()->SetCopyMode(c.Mode);
      if (stretch) target->Canvas()->StretchDraw(Rect(0, 0, 40, 40), source.get());
      else target->Canvas()->Draw(0, 0, source.get());
      // Stretching 20 to 40 pixels doubles every position, so the samples at 5 and 15 move to 10
      // and 30 and still fall in the red and the white part.
      const int scale = stretch ? 2 : 1;
      EXPECT_EQ(target->Canvas()->Pixels(5 * scale, 5 * scale), c.Inside) << stretch;
      EXPECT_EQ(target->Canvas()->Pixels(15 * scale, 15 * scale), c.Outside) << stretch;
    }
  }
}

// TextFlags' ETO_OPAQUE (2) fills the text's box with the brush's colour though the brush is
// clear; without it a clear brush leaves what is there.
TEST(Canvas, TextFlagsOpaqueFillsTheTextBox) {
  for (int flags : {0, 2}) {
    SCOPED_TRACE(flags);
    auto bitmap = WhiteBitmap(60, 30);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clRed);
    // The style has to come after the colour, because setting a colour makes a clear brush solid
    // again.
    c->Brush()->SetStyle(bsClear);
    c->SetTextFlags(flags);
    c->TextRect(Rect(0, 0, 60, 15), 2, 0, QStringLiteral("G1"));
    c->TextOut(2, 16, QStringLiteral("G1"));
    const TColor box = flags ? TColor(clRed) : TColor(clWhite);
    // The sample lies far to the right of the short text, so it shows that the whole rectangle is
    // filled and not just the text's cell. TextOut has no rectangle, so its sample is taken at the
    // left edge of the cell, near the top.
    EXPECT_EQ(c->Pixels(58, 1), box) << "TextRect";
    EXPECT_EQ(c->Pixels(2, 17), box) << "TextOut";
  }
}

TEST(Canvas, FloodFillBySurfaceAndBorder) {
  auto bitmap = WhiteBitmap(30, 30);
  TCanvas* c = bitmap->Canvas();
  c->Pen()->SetColor(clBlack);
  // The clear brush keeps the inside of the rectangle white, so the first fill starts on an
  // untouched surface.
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(5, 5, 25, 25);
  c->Brush()->SetColor(clGreen);
  // fsBorder spreads until it meets the given colour, here the black outline. (23, 23) is the last
  // pixel inside, next to the outline at 24, and the outside stays white.
  c->FloodFill(10, 10, clBlack, fsBorder);
  EXPECT_EQ(c->Pixels(10, 10), clGreen);
  EXPECT_EQ(c->Pixels(23, 23), clGreen);
  EXPECT_EQ(c->Pixels(2, 2), clWhite);
  c->Brush()->SetColor(clYellow);
  // fsSurface spreads only over pixels of the given colour. It runs around the rectangle to the
  // far corner, while the black outline keeps it from the green inside.
  c->FloodFill(2, 2, clWhite, fsSurface);
  EXPECT_EQ(c->Pixels(0, 29), clYellow);
  EXPECT_EQ(c->Pixels(10, 10), clGreen);
}

TEST(Canvas, WithoutADeviceDrawingFailsClearly) {
  TCanvas canvas;
  EXPECT_FALSE(canvas.HandleAllocated());
  EXPECT_THROW(canvas.Rectangle(0, 0, 1, 1), EInvalidOperation);
  // A bitmap without a size has a canvas but nothing to draw on, so drawing throws just as it does
  // on a canvas of its own.
  TBitmap empty;
  EXPECT_THROW(empty.Canvas()->LineTo(1, 1), EInvalidOperation);
}

// A canvas given another canvas's handle draws on that canvas's device, each with its own
// tools; once the lender is gone it draws on its own device again.
TEST(Canvas, HandleOfAnotherCanvasDrawsThere) {
  auto lender = WhiteBitmap(20, 20);
  auto borrower = WhiteBitmap(20, 20);
  TCanvas* c = borrower->Canvas();
  c->SetHandle(lender->Canvas()->Handle());
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 5, 5));
  lender->Canvas()->Brush()->SetColor(clBlue);
  lender->Canvas()->FillRect(Rect(10, 10, 15, 15));
  // The lender's brush has turned blue in the meantime. This fill must still be red, because the
  // borrowed handle shares the device and not the tools.
  c->FillRect(Rect(5, 5, 8, 8));
  EXPECT_EQ(lender->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(lender->Canvas()->Pixels(12, 12), clBlue);
  EXPECT_EQ(lender->Canvas()->Pixels(6, 6), clRed);
  EXPECT_EQ(InkBounds(*borrower), TRect{});

  // The lender is destroyed while c still holds its handle. The next fill must land on the
  // borrower's own bitmap, which was blank until now.
  lender.reset();
  c->FillRect(Rect(0, 0, 3, 3));
  EXPECT_EQ(borrower->Canvas()->Pixels(1, 1), clRed);
}

// tfEditControl leaves out a last line the rectangle cuts; tfExternalLeading spaces the lines
// by the font's height and external leading, without it by the height alone.
TEST(Canvas, TextRectEditControlAndExternalLeading) {
  auto bitmap = WhiteBitmap(100, 100);
  TCanvas* c = bitmap->Canvas();
  c->Font()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  const QFontMetrics metrics(c->Font()->QtFont());
  const int height = metrics.height();
  String text = QStringLiteral("Hg\nHg");
  struct TCase {
    const char* Name;
    TTextFormat Format;
    bool CutLineShown;
  };
  const TCase cases[] = {
      {"plain", {}, true},
      {"edit control", {tfEditControl}, false},
      {"edit control and leading", {tfEditControl, tfExternalLeading}, false},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // The previous case's text is wiped with a solid white fill before the brush is cleared again.
    // Otherwise its second line would still count as ink.
    c->Brush()->SetColor(clWhite);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, 100, 100));
    c->Brush()->SetStyle(bsClear);
    // One and a half lines high, so the second line is cut. Ink below the first line's height
    // shows that the cut line was drawn.
    TRect r = Rect(0, 0, 100, height + height / 2);
    c->TextRect(r, text, tc.Format);
    const TRect ink = InkBounds(*bitmap);
    EXPECT_EQ(ink.Bottom > height, tc.CutLineShown);
  }

  // The height of 0 does not count as cutting lines when measuring: both lines are included even
  // with tfEditControl.
  TRect plain = Rect(0, 0, 100, 0);
  c->TextRect(plain, text, {tfCalcRect, tfEditControl});
  EXPECT_EQ(plain.Height(), 2 * height);
  TRect leading = Rect(0, 0, 100, 0);
  c->TextRect(leading, text, {tfCalcRect, tfExternalLeading});
  // A font may report a negative leading, which must not draw the lines closer together, so the
  // expected spacing never falls below the height.
  EXPECT_EQ(leading.Height(), 2 * (height + std::max(0, metrics.leading())));

  // The words wrap as without the flags, and the second line lands one spacing down.
  TRect wrapped = Rect(0, 0, 30, 0);
  String words = QStringLiteral("Hg Hg Hg");
  c->TextRect(wrapped, words, {tfCalcRect, tfWordBreak, tfEditControl});
  // The exact number of lines depends on the font, so the test asks only for whole lines and more
  // than one.
  EXPECT_EQ(wrapped.Height() % height, 0);
  EXPECT_GT(wrapped.Height(), height);
}
