// The editor's frame and colours: the 3-D frame of Ctl3D with its text area a pixel further in
// and the gutter's second, white line; and the colours of the application's look, taken when
// the window is made and followed when the palette changes while the program runs.

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/graphics.h"
#include "platform/gui/images.h"
#include "source/memo/control/memo_draw.h"
#include "source/memo/control/memo_gutter.h"
#include "source/memo/control/memo_styles.h"
#include "source/memo/memo_styler.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>

using namespace orv;
using namespace orv::test;

namespace {

class MemoFrame : public MemoFixture {};

// The frame's two edges on each side: a sunken frame (kind 1).
TEST_F(MemoFrame, Ctl3DDrawsTheSunkenFrameAndMovesTheTextInAPixel) {
  SetText({"N10 G00 X0"});
  const TRect flat = Memo->GetTextRect();
  const TRect flatGutter = Memo->GetGutterRect();
  const int flatRows = Memo->VisibleRowCount();
  Memo->SetCtl3D(true);
  const TRect text = Memo->GetTextRect();
  EXPECT_EQ(text, TRect(flat.Left, flat.Top + 1, flat.Right - 1, flat.Bottom - 1));
  EXPECT_EQ(Memo->GetGutterRect(), flatGutter) << "the gutter sits as BorderStyle places it";
  EXPECT_EQ(Memo->Gutter()->FullRect(), flatGutter);
  EXPECT_LE(Memo->VisibleRowCount(), flatRows);
  const QImage shot = Shot();
  const int w = shot.width(), h = shot.height();
  const int midY = h / 2, midX = w / 2;
  EXPECT_EQ(Pixel(shot, 0, midY), 0x808080);      // outer left
  EXPECT_EQ(Pixel(shot, 1, midY), 0x000000);      // inner left
  EXPECT_EQ(Pixel(shot, midX, 0), 0x808080);      // outer top
  EXPECT_EQ(Pixel(shot, midX, 1), 0x000000);      // inner top
  EXPECT_EQ(Pixel(shot, w - 1, midY), 0xFFFFFF);  // outer right
  EXPECT_EQ(Pixel(shot, w - 2, midY), 0xD0D0D0);  // inner right
  EXPECT_EQ(Pixel(shot, midX, h - 1), 0xFFFFFF);  // outer bottom
  EXPECT_EQ(Pixel(shot, midX, h - 2), 0xD0D0D0);  // inner bottom
  // The gutter's border line, and the white one two pixels left of it.
  const TRect g = Memo->GetGutterRect();
  const int y = Memo->RowRect(3).Top;
  EXPECT_EQ(Pixel(shot, g.Right - 1, y), int32_t(Memo->Settings().Gutter.BorderColor));
  EXPECT_EQ(Pixel(shot, g.Right - 3, y), 0xFFFFFF);
  // Off again: the flat frame of BorderColor and one gutter line.
  Memo->SetCtl3D(false);
  EXPECT_EQ(Memo->GetTextRect(), flat);
  Memo->Settings().Gutter.GutterColor = Memo->Settings().Gutter.GutterColorTo = 0x203040;
  Memo->SettingsChanged();
  const QImage plain = Shot();
  EXPECT_EQ(Pixel(plain, 0, midY), int32_t(ColorToRGB(Memo->BorderColor)));
  EXPECT_EQ(Pixel(plain, 1, midY), 0x203040);
  EXPECT_EQ(Pixel(plain, g.Right - 3, y), 0x203040);
}

TEST_F(MemoFrame, WithoutABorderCtl3DDrawsNothing) {
  Memo->SetBorderStyle(bsNone);
  const TRect text = Memo->GetTextRect();
  Memo->SetCtl3D(true);
  EXPECT_EQ(Memo->GetTextRect(), text);
  EXPECT_EQ(Memo->GetGutterRect().TopLeft(), TPoint(0, 0));
}

// A text wrapped at the client width wraps again when the frame takes a pixel more.
TEST_F(MemoFrame, TheWrapFollowsTheFramesWidth) {
  Memo->SetWordWrap(wwClientWidth);
  const int columns = Memo->VisibleColCount();
  Memo->Lines()->SetText(QString(columns, u'x'));
  QCoreApplication::processEvents();
  ASSERT_EQ(Memo->Lines()->Count(), 1);
  // Two pixels narrower than a cell less: the last column no longer fits.
  Memo->SetBounds(0, 0, Memo->Width() - (Memo->GetTextRect().Width() - 2) % Memo->CellWidth(),
                  Memo->Height());
  QCoreApplication::processEvents();
  ASSERT_EQ(Memo->VisibleColCount(), columns);
  Memo->SetCtl3D(true);
  EXPECT_EQ(Memo->VisibleColCount(), columns - 1);
  EXPECT_EQ(Memo->Lines()->Count(), 2);
}

struct TFrameCase {
  const char* Name;
  int Kind;
  int32_t OuterTopLeft, InnerTopLeft, InnerBottomRight, OuterBottomRight;
};
ORV_CASE_PRINTS_ITS_NAME(TFrameCase)

class Frames3D : public testing::TestWithParam<TFrameCase> {};

// Kinds 2 and 3 have no inner edges: what lay there stays (blue here).
TEST_P(Frames3D, DrawTheirEdgesInTheirColours) {
  const TFrameCase& c = GetParam();
  TBitmap bitmap;
  bitmap.SetSize(10, 8);
  bitmap.Canvas()->Brush()->SetColor(TColor(0xFF0000));
  bitmap.Canvas()->FillRect(TRect(0, 0, 10, 8));
  TScrCustomMemo::DrawFrame3D(bitmap.Canvas(), TRect(0, 0, 10, 8), c.Kind);
  const QImage image = bitmap.Image();
  auto at = [&](int X, int Y) { return MemoFixture::Pixel(image, X, Y); };
  EXPECT_EQ(at(0, 4), c.OuterTopLeft);
  EXPECT_EQ(at(5, 0), c.OuterTopLeft);
  EXPECT_EQ(at(1, 4), c.InnerTopLeft);
  EXPECT_EQ(at(5, 1), c.InnerTopLeft);
  EXPECT_EQ(at(8, 4), c.InnerBottomRight);
  EXPECT_EQ(at(5, 6), c.InnerBottomRight);
  EXPECT_EQ(at(9, 4), c.OuterBottomRight);
  EXPECT_EQ(at(5, 7), c.OuterBottomRight);
  // The bottom-right colour owns the top-right and bottom-left corners.
  EXPECT_EQ(at(9, 0), c.OuterBottomRight);
  EXPECT_EQ(at(0, 7), c.OuterBottomRight);
  EXPECT_EQ(at(4, 4), 0xFF0000) << "the inside stays";
}

const TFrameCase FrameCases[] = {
    {"Raised", 0, 0xD0D0D0, 0xFFFFFF, 0x808080, 0x000000},
    {"Sunken", 1, 0x808080, 0x000000, 0xD0D0D0, 0xFFFFFF},
    {"RaisedOuterOnly", 2, 0xFFFFFF, 0xFF0000, 0xFF0000, 0x808080},
    {"SunkenOuterOnly", 3, 0x808080, 0xFF0000, 0xFF0000, 0xFFFFFF},
};
INSTANTIATE_TEST_SUITE_P(, Frames3D, testing::ValuesIn(FrameCases), test::CaseName());

// ---- the application's look ----------------------------------------------------------------

QPalette DarkPalette() {
  QPalette p = QApplication::style()->standardPalette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(group, QPalette::Text, QColor(0xDC, 0xDC, 0xDC));
    p.setColor(group, QPalette::Window, QColor(0x2D, 0x2D, 0x30));
    p.setColor(group, QPalette::Mid, QColor(0x3F, 0x3F, 0x46));
    p.setColor(group, QPalette::Highlight, QColor(0x26, 0x4F, 0x78));
    p.setColor(group, QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
  }
  return p;
}

class MemoStyleColors : public MemoFixture {
protected:
  void TearDown() override {
    // Back to the look every other test expects, whatever a failure left.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QCoreApplication::processEvents();
    MemoFixture::TearDown();
  }
  static void SetApplicationPalette(const QPalette& Palette) {
    QApplication::setPalette(Palette);
    QCoreApplication::processEvents();
  }
};

TEST_F(MemoStyleColors, ADarkPaletteSetWhileRunningIsFollowedAtOnce) {
  SetText({"N10 G00 X0", "N20 G01 Y5"});
  EXPECT_FALSE(Memo->UseVCLStyles());
  SetApplicationPalette(DarkPalette());
  EXPECT_TRUE(Memo->UseVCLStyles());
  const TScrMemoSettings& s = Memo->Settings();
  EXPECT_EQ(s.BkColor, 0x1E1E1E);
  EXPECT_EQ(s.Font.Color, 0xDCDCDC);
  EXPECT_EQ(s.Gutter.LineNumberTextColor, 0xDCDCDC);
  EXPECT_EQ(s.Gutter.GutterColor, 0x302D2D);
  EXPECT_EQ(s.Gutter.GutterColorTo, int32_t(clNone));
  EXPECT_EQ(int32_t(Memo->BorderColor), 0x463F3F);
  EXPECT_EQ(s.Gutter.BorderColor, 0x463F3F);
  EXPECT_EQ(int32_t(Memo->SelBkColor), 0x784F26);
  EXPECT_EQ(int32_t(Memo->SelColor), 0xFFFFFF);
  // On screen: the text area, the gutter and the frame.
  const QImage shot = Shot();
  const TRect text = Memo->GetTextRect();
  EXPECT_EQ(Pixel(shot, text.Right - 5, text.Bottom - 5), 0x1E1E1E);
  EXPECT_EQ(Pixel(shot, Memo->GetGutterRect().Left + 2, text.Bottom - 5), 0x302D2D);
  EXPECT_EQ(Pixel(shot, 0, shot.height() / 2), 0x463F3F);
  EXPECT_TRUE(HasColor(shot, Memo->RowRect(0), 0xDCDCDC)) << "the text in the palette's colour";
  // Back to the style's own palette: the classic colours again.
  SetApplicationPalette(QApplication::style()->standardPalette());
  EXPECT_FALSE(Memo->UseVCLStyles());
  EXPECT_EQ(s.BkColor, int32_t(clWindow));
  EXPECT_EQ(Pixel(Shot(), text.Right - 5, text.Bottom - 5), int32_t(ColorToRGB(clWindow)));
}

// ApplyDefaults puts back the classic colours; without it nothing changes outside a look of
// the application's own.
TEST_F(MemoStyleColors, DefaultsAreTheClassicSystemColours) {
  Memo->Settings().BkColor = 0x123456;
  Memo->SelBkColor = clNavy;
  Memo->UpdateStyleColors(false);
  EXPECT_EQ(Memo->Settings().BkColor, 0x123456);
  EXPECT_EQ(Memo->SelBkColor, clNavy);
  Memo->UpdateStyleColors(true);
  const TScrMemoSettings& s = Memo->Settings();
  EXPECT_EQ(Memo->Color(), clWindow);
  EXPECT_EQ(s.BkColor, int32_t(clWindow));
  EXPECT_EQ(int32_t(Memo->BorderColor), 0x808080);
  EXPECT_EQ(s.Font.Color, int32_t(clBlack));
  EXPECT_EQ(Memo->SelBkColor, clHighlight);
  EXPECT_EQ(Memo->SelColor, clHighlightText);
  EXPECT_EQ(s.Gutter.GutterColor, int32_t(clBtnFace));
  EXPECT_EQ(s.Gutter.GutterColorTo, int32_t(clBtnFace));
  EXPECT_EQ(s.Gutter.Font.Color, int32_t(clWindowText));
  EXPECT_EQ(s.Gutter.LineNumberTextColor, int32_t(clWindowText));
  EXPECT_EQ(s.Gutter.BorderColor, 0x808080);
}

// The window's creation takes the look (without defaults); a designed editor keeps its own.
TEST_F(MemoStyleColors, AnEditorMadeUnderADarkLookTakesItWithItsWindow) {
  SetApplicationPalette(DarkPalette());
  for (bool designing : {false, true}) {
    TForm form(nullptr, 0);
    if (designing) form.SetDesigning(true);
    auto* memo = new TScrMemo(&form);
    memo->SetParent(&form);
    EXPECT_EQ(memo->Settings().BkColor, int32_t(clWhite)) << "no window yet";
    memo->HandleNeeded();
    EXPECT_EQ(memo->Settings().BkColor, designing ? int32_t(clWhite) : 0x1E1E1E) << designing;
    EXPECT_EQ(memo->UseVCLStyles(), !designing);
  }
}

// A new application style is a new look too; restyling for a desktop theme change is not.
TEST_F(MemoStyleColors, ANewApplicationStyleIsAStyleChange) {
  Memo->SelBkColor = clNavy;
  QEvent theme(QEvent::ThemeChange);
  QCoreApplication::sendEvent(Memo->Widget(), &theme);
  EXPECT_EQ(Memo->SelBkColor, clNavy);
  const String previous = QApplication::style()->name();
  QApplication::setStyle(QStringLiteral("Windows"));
  QCoreApplication::processEvents();
  // The Windows style's own palette is not the one the application has: a look of its own.
  EXPECT_NE(Memo->SelBkColor, clNavy);
  QApplication::setStyle(previous);
  QApplication::setPalette(QApplication::style()->standardPalette());
  QCoreApplication::processEvents();
  EXPECT_EQ(Memo->SelBkColor, clHighlight);
}


// A styler's colours are made for a light page: under a dark look each token is still drawn so
// that it can be read (a dark blue comment turns light blue), while a light look keeps them.
TEST_F(MemoStyleColors, TokensStayReadableOnADarkLook) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  SetText({"{ a comment }", "begin", "end."});
  const int32_t commentColor = ColorToRGB(styler.CommentStyle()->TextColor());
  const TRect comment = Memo->RowRect(0);
  EXPECT_TRUE(HasColor(Shot(), comment, commentColor)) << "a light look draws the styler's colour";
  SetApplicationPalette(DarkPalette());
  const int32_t readable = ColorToRGB(ReadableOn(TColor(commentColor), TColor(0x1E1E1E), clRed));
  EXPECT_NE(readable, commentColor);
  EXPECT_NE(readable, int32_t(ColorToRGB(clRed))) << "the comment's own hue, lighter";
  const QImage dark = Shot();
  EXPECT_FALSE(HasColor(dark, comment, commentColor));
  EXPECT_TRUE(HasColor(dark, comment, readable));
  Memo->SetSyntaxStyles(nullptr);
}

struct TReadableCase {
  const char* Name;
  int32_t Fg, Bg, Expected;
};

// Colours in the editor's order: $00BBGGRR.
const TReadableCase ReadableCases[] = {
    {"NavyOnWhiteStays", 0x800000, 0xFFFFFF, 0x800000},
    {"NavyOnBlackTurnsLight", 0x800000, 0x000000, 0xFF7F7F},
    {"WhiteOnBlackStays", 0xFFFFFF, 0x000000, 0xFFFFFF},
    {"GreyOnMidGreyDarkens", 0x808080, 0x7A7A7A, 0x0C0C0C},
    {"RedOnDarkGreyLightens", 0x0000FF, 0x1E1E1E, 0x3333FF},
};

class Readable : public testing::TestWithParam<TReadableCase> {};

TEST_P(Readable, OnItsBackground) {
  const TReadableCase& c = GetParam();
  EXPECT_EQ(int32_t(ReadableOn(TColor(c.Fg), TColor(c.Bg), TColor(0x0000FF))), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(, Readable, testing::ValuesIn(ReadableCases), test::CaseName());

}  // namespace
