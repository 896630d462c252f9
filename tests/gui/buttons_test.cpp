// Speed buttons clicked with the mouse (groups keeping one down, AllowAllUp, glyphs as painted)
// and bitmap buttons (kinds giving caption and result, Close closing the form, streaming).

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/buttons.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Exercises speed and bitmap buttons on a form and judges them by their properties, by the clicks
// gathered in the shared Log, and by pixels of form snapshots. Speed buttons are clicked through
// the form's own widget at their place on it, bitmap buttons through their own widget. The fixture
// registers the button classes before a test adds controls, and a test calls Show before it clicks
// or takes a picture. BitBtnGlyphs builds on this with a ready, already shown button. The
// streaming and face tests stand outside the fixture and do their own setup.
class Buttons : public FormFixture {
protected:
  Buttons() : FormFixture(300, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    // Runs again for each test of the fixture, so it has to bear repeated calls in one process.
    RegisterButtonControls();
  }
  // Makes a 30 by 30 button, the size ClickOn counts on, and binds its click to Log, which notes
  // it under the button's name ("A click").
  TSpeedButton* Speed(const char* Name, int Left, int Group) {
    auto* b = Add<TSpeedButton>(Name, Left, 10, 30, 30);
    b->SetGroupIndex(Group);
    b->OnClick = Bind<&TEventLog::Clicked>(&Log);
    return b;
  }
  // Sends the click to the form, which has to find the speed button under the point. The offset of
  // 15 is the middle of a 30 by 30 button: one at Left 50, Top 10 is clicked at (65, 25). The
  // control must sit directly on the form, or its Left and Top would not be form coordinates.
  void ClickOn(TControl* Control) {
    QTest::mouseClick(Form->Widget(), Qt::LeftButton, {},
                      QPoint(Control->Left() + 15, Control->Top() + 15));
  }
};

TEST_F(Buttons, ASpeedButtonGroupKeepsOneButtonDown) {
  auto* a = Speed("A", 10, 1);
  auto* b = Speed("B", 50, 1);
  auto* c = Speed("C", 90, 1);
  auto* other = Speed("Other", 130, 2);
  other->SetDown(true);
  Show();
  ClickOn(a);
  EXPECT_TRUE(a->Down());
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "the group's other button came up";
  EXPECT_FALSE(c->Down());
  EXPECT_TRUE(other->Down()) << "another group is left alone";
  ClickOn(b);
  EXPECT_TRUE(b->Down()) << "without AllowAllUp the one down stays down";
  // The second click on B is logged although it left Down as it was: the event follows the click,
  // not a change of state.
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("A click"),
                                             QStringLiteral("B click"),
                                             QStringLiteral("B click")}));
  // Set through C and read through A, so the test fails if the value stays with the one button.
  c->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp()) << "the group shares AllowAllUp";
  ClickOn(b);
  EXPECT_FALSE(b->Down());
  // Set by program: the others come up too.
  c->SetDown(true);
  a->SetDown(true);
  EXPECT_FALSE(c->Down());
  // A grouped button that stays down reports bsExclusive; bsDown is the state while the mouse
  // holds a button, as the next test shows.
  EXPECT_EQ(a->State(), bsExclusive);
}

TEST_F(Buttons, AnUngroupedSpeedButtonClicksAndNeverStaysDown) {
  auto* plain = Speed("Plain", 10, 0);
  // Group 0 means no group, and there a request to stay down is ignored.
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());
  Show();
  const QImage up = Snapshot(Form);
  // Pressed and held: drawn sunken; released outside: no click.
  QTest::mousePress(Form->Widget(), Qt::LeftButton, {}, QPoint(25, 25));
  EXPECT_EQ(plain->State(), bsDown);
  const QImage down = Snapshot(Form);
  // The button covers columns 10 to 39, so (10, 25) lies on its left edge at about half height.
  EXPECT_NE(PixelColor(up, 10, 25), PixelColor(down, 10, 25)) << "the left edge turns dark";
  // The point is still on the form but well outside the button, so the press is abandoned: the
  // state goes back to up and no event is logged.
  QTest::mouseRelease(Form->Widget(), Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(plain->State(), bsUp);
  EXPECT_TRUE(Log.Events.empty());
  // A whole click after the abandoned one shows that the button still reacts, and that one click
  // gives one event.
  ClickOn(plain);
  EXPECT_EQ(Log.Count(QStringLiteral("Plain click")), 1);
}

TEST_F(Buttons, ASpeedButtonDrawsTheGlyphOfItsState) {
  auto* button = Speed("Glyph", 10, 0);
  // White around each image: the bottom-left pixel's colour is transparent.
  TBitmap strip(32, 16);
  strip.Canvas()->Brush()->SetColor(clWhite);
  strip.Canvas()->FillRect(Rect(0, 0, 32, 16));
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(4, 4, 12, 12));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(20, 4, 28, 12));
  button->SetGlyph(&strip);
  // Splits the 32 pixel strip into two images of 16: the red one for up, the blue one for
  // disabled.
  button->SetNumGlyphs(2);
  Show();
  const QImage image = Snapshot(Form);
  // The 16 pixel image centred in 30 pixels starts 7 in, at 17 on the form. Pixel 25 is then the
  // image's pixel 8, inside the square from 4 to 11, and pixel 19 is its pixel 2, in the white
  // border.
  EXPECT_EQ(PixelColor(image, 25, 25), int32_t(clRed)) << "the up image, centred";
  EXPECT_EQ(PixelColor(image, 19, 19), int32_t(ColorToRGB(clBtnFace))) << "white is see-through";
  button->SetEnabled(false);
  EXPECT_EQ(PixelColor(Snapshot(Form), 25, 25), int32_t(clBlue)) << "the disabled image";
}

struct TKindCase {
  const char* Name;
  TBitBtnKind Kind;
  const char* Caption;
  TModalResult Result;
  // OK and Yes answer as the default button, Cancel and No as the cancel button, Retry and All as
  // neither.
  bool Default, Cancel;
  bool StyleHasIcon;  // Qt's style has no icon for some kinds
};
ORV_CASE_PRINTS_ITS_NAME(TKindCase)

class BitBtnKinds : public Buttons, public ::testing::WithParamInterface<TKindCase> {};

// Caption, result and roles are read before Show, so they have to come from SetKind itself and not
// from the making of the window.
TEST_P(BitBtnKinds, GiveCaptionResultAndRole) {
  const TKindCase& k = GetParam();
  auto* button = new TBitBtn(Form);
  button->SetParent(Form);
  button->SetKind(k.Kind);
  EXPECT_EQ(button->Caption(), QString::fromLatin1(k.Caption));
  EXPECT_EQ(button->ModalResult(), k.Result);
  EXPECT_EQ(button->Default(), k.Default);
  EXPECT_EQ(button->Cancel(), k.Cancel);
  Show();
  // For kinds without a style icon nothing is checked, since the outcome there depends on Qt's
  // style.
  if (k.StyleHasIcon) {
    EXPECT_FALSE(static_cast<QPushButton*>(button->Widget())->icon().isNull());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BitBtnKinds,
    ::testing::Values(TKindCase{"Ok", bkOK, "OK", mrOk, true, false, true},
                      TKindCase{"Cancel", bkCancel, "Cancel", mrCancel, false, true, true},
                      TKindCase{"Yes", bkYes, "&Yes", mrYes, true, false, true},
                      TKindCase{"No", bkNo, "&No", mrNo, false, true, true},
                      TKindCase{"Retry", bkRetry, "&Retry", mrRetry, false, false, false},
                      TKindCase{"All", bkAll, "&All", mrAll, false, false, false}),
    test::CaseName());

TEST_F(Buttons, BitButtonsGiveTheirResultAndACloseButtonClosesTheForm) {
  auto* ok = new TBitBtn(Form);
  ok->SetName(QStringLiteral("Ok"));
  ok->SetParent(Form);
  ok->SetKind(bkOK);
  ok->OnClick = Bind<&TEventLog::Clicked>(&Log);
  auto* close = new TBitBtn(Form);
  close->SetName(QStringLiteral("Close"));
  close->SetParent(Form);
  close->SetLeft(100);
  close->SetKind(bkClose);
  close->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  QTest::mouseClick(ok->Widget(), Qt::LeftButton);
  // The form is shown with Show, not modally, and still takes over the button's result.
  EXPECT_EQ(Form->ModalResult(), mrOk);
  QTest::mouseClick(close->Widget(), Qt::LeftButton);
  EXPECT_FALSE(Form->Visible());
  // The close button has the same handler bound, yet its click is not logged: the form closes
  // without OnClick being called.
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Ok click")}));
}

// Serves as both the input and the expected output, so property order, line ends and left-out
// defaults all count. OkButton states its Kind but not the caption and result that follow from it;
// Apply has no Kind and states them itself. Inch is up, so it has no Down line.
const std::string ButtonsForm = DialogText("Tools", 100, 200,
    "  object Metric: TSpeedButton\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 23\r\n"
    "    Height = 22\r\n"
    "    GroupIndex = 1\r\n"
    "    Down = True\r\n"
    "    Caption = 'mm'\r\n"
    "    Flat = True\r\n"
    "  end\r\n"
    "  object Inch: TSpeedButton\r\n"
    "    Left = 32\r\n"
    "    Top = 8\r\n"
    "    Width = 23\r\n"
    "    Height = 22\r\n"
    "    GroupIndex = 1\r\n"
    "    Caption = 'in'\r\n"
    "    Flat = True\r\n"
    "  end\r\n"
    "  object OkButton: TBitBtn\r\n"
    "    Left = 8\r\n"
    "    Top = 64\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Kind = bkOK\r\n"
    "    TabOrder = 0\r\n"
    "  end\r\n"
    "  object Apply: TBitBtn\r\n"
    "    Left = 96\r\n"
    "    Top = 64\r\n"
    "    Width = 75\r\n"
    "    Height = 25\r\n"
    "    Caption = '&Apply'\r\n"
    "    Default = True\r\n"
    "    Layout = blGlyphRight\r\n"
    "    ModalResult = 6\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n");

TEST(ButtonsStreaming, AFormWithSpeedAndBitButtonsWritesBackByteForByte) {
  RegisterButtonControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(ButtonsForm));
  auto* metric = As<TSpeedButton>(form.FindComponent(QStringLiteral("Metric")));
  auto* ok = As<TBitBtn>(form.FindComponent(QStringLiteral("OkButton")));
  // Stops the test here if a component is missing or of another class, before the pointers are
  // used.
  ASSERT_TRUE(metric && ok);
  EXPECT_TRUE(metric->Down());
  // The text gives no caption or result for this button; both come from reading Kind.
  EXPECT_EQ(ok->Caption(), QStringLiteral("OK"));
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(WriteFormText(&form).toStdString(), ButtonsForm);
}

}  // namespace

namespace {

// Where a colour shows in an image: the rectangle around its pixels (empty where it does not).
QRect Where(const QImage& Image, TColor Color) {
  // Starts empty and grows to take in each matching pixel: matches at (3, 4) and (7, 9) give the
  // rectangle spanning both. Colours must match exactly and Color is not resolved, so a system
  // colour has to go through ColorToRGB first.
  QRect found;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (PixelColor(Image, x, y) == int32_t(Color)) found |= QRect(x, y, 1, 1);
  return found;
}

// The first row at or below From with a dark pixel (the caption's) between Left and Right.
int FirstDarkRow(const QImage& Image, int From, int Left, int Right) {
  // Right is exclusive, and -1 means that no row from From down has a dark pixel.
  for (int y = From; y < Image.height(); ++y)
    for (int x = Left; x < Right; ++x)
      if (qGray(Image.pixel(x, y)) < 100) return y;
  return -1;
}

class BitBtnGlyphs : public Buttons {
protected:
  void SetUp() override {
    // Must come first: the base creates the form that the button is added to.
    Buttons::SetUp();
    Button = Add<TBitBtn>("Go", 10, 10, 120, 80);
    Button->SetCaption(QStringLiteral("Go"));
    // Up red, disabled blue, down green, each on white (see-through).
    TBitmap strip(48, 16);
    strip.Canvas()->Brush()->SetColor(clWhite);
    strip.Canvas()->FillRect(Rect(0, 0, 48, 16));
    const TColor colors[] = {clRed, clBlue, clLime};
    for (int i = 0; i < 3; ++i) {
      strip.Canvas()->Brush()->SetColor(colors[i]);
      // Leaves a white border of 2 pixels in each 16 pixel image: for i = 1 the square runs from
      // 18 up to, not including, 30.
      strip.Canvas()->FillRect(Rect(i * 16 + 2, 2, i * 16 + 14, 14));
    }
    Button->SetGlyph(&strip);
    Button->SetNumGlyphs(3);
    Show();
  }
  // Takes a fresh snapshot per call, so a changed property shows in the next result. The rectangle
  // is in form coordinates and covers the coloured square, not the white border.
  QRect Glyph(TColor Color = clRed) { return Where(Snapshot(Form), Color); }
  TBitBtn* Button = nullptr;
};

// Top and bottom put the glyph above or below the caption, centred across; Margin puts it
// that far from its edge; Spacing opens the gap to the caption.
TEST_F(BitBtnGlyphs, LayoutMarginAndSpacingPlaceTheGlyph) {
  // Same numbers as in SetUp, in form coordinates, so it compares directly with what Glyph
  // returns.
  const QRect button(10, 10, 120, 80);
  const QRect left = Glyph();
  EXPECT_LT(left.center().x(), button.center().x());
  Button->SetLayout(blGlyphTop);
  const QRect top = Glyph();
  EXPECT_NEAR(top.center().x(), button.center().x(), 2);
  EXPECT_LT(top.bottom(), button.center().y());
  Button->SetLayout(blGlyphBottom);
  const QRect bottom = Glyph();
  EXPECT_GT(bottom.top(), button.center().y());
  Button->SetLayout(blGlyphTop);
  Button->SetMargin(4);
  const QRect margin4 = Glyph();
  Button->SetMargin(14);
  // Comparing two margins (14 - 4 = 10) keeps the frame's width and the glyph's white border out
  // of the sum.
  EXPECT_EQ(Glyph().top() - margin4.top(), 10);
  Button->SetMargin(-1);
  auto gap = [&] {
    const QImage image = Snapshot(Form);
    const QRect glyph = Where(image, clRed);
    // The search starts below the glyph because pure red has a qGray of 87, under the limit of
    // 100, and would pass for text. Ten pixels are cut off at either side to keep the frame out.
    return FirstDarkRow(image, glyph.bottom() + 1, button.left() + 10, button.right() - 10) -
           glyph.bottom();
  };
  const int gap4 = gap();
  Button->SetSpacing(14);
  // A growth of 10 on going to 14 also pins the spacing the button starts with at 4.
  EXPECT_EQ(gap() - gap4, 10);
}

TEST_F(BitBtnGlyphs, DisabledAndPressedShowTheirImagesOfTheStrip) {
  EXPECT_FALSE(Glyph().isEmpty());
  // Pressed near the corner and held, so the down image has to show wherever on the button the
  // mouse is.
  QTest::mousePress(Button->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(Glyph(clLime).isEmpty()) << "pressed";
  EXPECT_TRUE(Glyph(clRed).isEmpty());
  QTest::mouseRelease(Button->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  Button->SetEnabled(false);
  EXPECT_FALSE(Glyph(clBlue).isEmpty()) << "disabled";
  // The strip still contains the blue square; the count decides whether it is used.
  Button->SetNumGlyphs(1);
  EXPECT_TRUE(Glyph(clBlue).isEmpty()) << "one image: no disabled one";
}

// A strip has one transparent colour, its bottom-left pixel's unless fixed, for every image: a
// disabled image filled to its corners shows whole, and a fixed colour is see-through.
TEST_F(Buttons, EveryImageOfAGlyphStripTakesTheStripsTransparentColour) {
  struct TCase {
    const char* Name;
    bool Speed;
    TColor Fixed;  // clDefault: the bottom-left pixel's
    bool Enabled;
    TColor Shown, Hidden;
  };
  // The strip's bottom-left pixel is white. If the blue image took its own corner pixel instead,
  // it would turn wholly transparent and vanish. With red fixed, the up image loses its square and
  // keeps its white surround.
  const TCase cases[] = {
      {"bit button, solid disabled image", false, clDefault, false, clBlue, clWhite},
      {"speed button, solid disabled image", true, clDefault, false, clBlue, clWhite},
      {"bit button, fixed colour", false, clRed, true, clWhite, clRed},
      {"speed button, fixed colour", true, clRed, true, clWhite, clRed},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Up: red on white; disabled: blue to its corners.
    TBitmap strip(32, 16);
    strip.Canvas()->Brush()->SetColor(clWhite);
    strip.Canvas()->FillRect(Rect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(Rect(4, 4, 12, 12));
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(Rect(16, 0, 32, 16));
    strip.SetTransparentColor(c.Fixed);
    TControl* control = nullptr;
    if (c.Speed) {
      auto* button = Add<TSpeedButton>("Strip", 200, 10, 40, 40);
      button->SetGlyph(&strip);
      button->SetNumGlyphs(2);
      control = button;
    } else {
      auto* button = Add<TBitBtn>("Strip", 200, 10, 40, 40);
      button->SetGlyph(&strip);
      button->SetNumGlyphs(2);
      control = button;
    }
    control->SetEnabled(c.Enabled);
    control->SetText(String());
    // Without a caption the 16 pixel glyph centres at 212 to 227 across and 22 to 37 down, inside
    // this cut. The button's edges stay out, where a white highlight could be taken for the
    // glyph's white.
    const QImage image = Snapshot(Form).copy(210, 20, 20, 20);
    EXPECT_FALSE(Where(image, c.Shown).isEmpty());
    EXPECT_TRUE(Where(image, c.Hidden).isEmpty());
    // The next case puts a control of the same name in the same place, so this one has to go
    // first.
    delete control;
  }
}

// A bitmap button of the old style shows the old face: a window-frame line with its corners
// left out round a highlight bevel; the others keep the desktop's face.
TEST_F(BitBtnGlyphs, TheOldStyleShowsTheOldFace) {
  const struct {
    const char* Name;
    buttonstyle::TButtonStyle Style;
    bool OldFace;
  } cases[] = {{"auto detect", bsAutoDetect, false}, {"new", bsNew, false},
               {"win31", bsWin31, true}};
  const int32_t frame = ColorToRGB(clWindowFrame), light = ColorToRGB(clBtnHighlight);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Button->SetStyle(c.Style);
    const QImage image = Snapshot(Form);
    // The bevel starts a line further in on a focused button, inside the focus line.
    const bool old = PixelColor(image, 10, 50) == frame && PixelColor(image, 10, 10) != frame &&
                     PixelColor(image, 12, 50) == light;
    EXPECT_EQ(old, c.OldFace);
  }
  // Relies on bsWin31 being the last case, as the button keeps the style the loop set last.
  EXPECT_FALSE(Glyph().isEmpty()) << "the glyph shows on the old face";
}

// bsWin31 frames the face in the window-frame colour, leaving the corners out when rounded.
TEST(ButtonFaces, Win31DrawsADarkFrameRoundedOrNot) {
  struct TCase {
    const char* Name;
    buttonstyle::TButtonStyle Style;
    bool Rounded;
    // Expected colours at the middle of the left edge and at the top-left corner.
    int32_t Edge, Corner;
  };
  const int32_t frame = ColorToRGB(clWindowFrame), light = ColorToRGB(clBtnHighlight);
  const TCase cases[] = {
      {"new", bsNew, true, light, light},
      {"win31", bsWin31, false, frame, frame},
      {"win31 rounded", bsWin31, true, frame, int32_t(clLime)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap face(40, 20);
    // Lime is the ground under the face, so a corner that the drawing leaves out shows up as lime.
    face.Canvas()->Brush()->SetColor(clLime);
    face.Canvas()->FillRect(Rect(0, 0, 40, 20));
    const TRect inner = DrawButtonFace(face.Canvas(), Rect(0, 0, 40, 20), 2, c.Style, c.Rounded,
                                       false, false);
    EXPECT_EQ(int32_t(face.Canvas()->Pixels(0, 10)), c.Edge);
    EXPECT_EQ(int32_t(face.Canvas()->Pixels(0, 0)), c.Corner);
    EXPECT_EQ(int32_t(face.Canvas()->Pixels(20, 10)), int32_t(ColorToRGB(clBtnFace)));
    EXPECT_FALSE(inner.IsEmpty());
  }
}

}  // namespace
