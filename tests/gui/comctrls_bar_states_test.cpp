// Progress bars in error or paused and in their own colours; track bars with a selection band
// and without a thumb; up-down buttons at their associate's edge; a calendar's today and its
// colours.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_dates.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/dateutils.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// A form of 300 by 200 for the bars. The common controls are registered after the base's SetUp and
// before a test body adds one.
class BarStates : public FormFixture {
protected:
  BarStates() : FormFixture(300, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
  }
};

// Pixels near Color in the left (or right) half of the image, away from its edges.
int Near(const QImage& Image, QColor Color, bool RightHalf = false) {
  int n = 0;
  // For an image 200 wide the left half scans x from 2 to 99 and the right half 100 to 197. Four
  // rows are left out at the top and at the bottom, so an image needs more than 8 rows to count
  // anything.
  const int from = RightHalf ? Image.width() / 2 : 2;
  const int to = RightHalf ? Image.width() - 2 : Image.width() / 2;
  for (int y = 4; y < Image.height() - 4; ++y)
    for (int x = from; x < to; ++x) {
      const QColor c = Image.pixelColor(x, y);
      // Each channel may be off by up to 39, which allows for shading yet keeps the states apart:
      // the greens of error and paused differ by 0xC0.
      if (std::abs(c.red() - Color.red()) < 40 && std::abs(c.green() - Color.green()) < 40 &&
          std::abs(c.blue() - Color.blue()) < 40)
        ++n;
    }
  return n;
}

struct TStateCase {
  const char* Name;
  TProgressBarState State;
  // With clDefault the bar has no colour of its own; any other value competes with the state's
  // colour.
  TColor BarColor;
  QRgb Expected;  // the colour that fills the done part
};
ORV_CASE_PRINTS_ITS_NAME(TStateCase)

class ProgressStates : public BarStates, public testing::WithParamInterface<TStateCase> {};

TEST_P(ProgressStates, TheDonePartTakesTheStatesColour) {
  const TStateCase& c = GetParam();
  auto* bar = Add<TProgressBar>("Bar", 8, 8, 200, 20);
  // Far enough along for the done part to fill the left half, which is the half Near looks at.
  bar->SetPosition(80);
  bar->SetBarColor(c.BarColor);
  bar->SetState(c.State);
  Show();
  // The scanned area is 98 columns by 12 rows, 1176 pixels, so 200 is a low bar that a stray edge
  // or some text still cannot reach.
  EXPECT_GT(Near(bar->GrabImage(), QColor(c.Expected)), 200);
}

// The two cases with clLime settle who wins: in error the state's red covers the lime, and in the
// normal state the lime shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressStates,
    testing::Values(TStateCase{"Error", pbsError, clDefault, qRgb(0xC0, 0, 0)},
                    TStateCase{"Paused", pbsPaused, clDefault, qRgb(0xD0, 0xC0, 0)},
                    TStateCase{"ErrorOverBarColor", pbsError, clLime, qRgb(0xC0, 0, 0)},
                    TStateCase{"BarColor", pbsNormal, clLime, qRgb(0, 0xFF, 0)}),
    test::CaseName());

TEST_F(BarStates, ErrorOrPausedStopsAMarquee) {
  auto* bar = Add<TProgressBar>("Bar", 8, 8, 200, 20);
  bar->SetStyle(pbstMarquee);
  Show();
  auto* widget = static_cast<QProgressBar*>(bar->Widget());
  // Qt draws a busy indicator while minimum and maximum are both 0.
  EXPECT_EQ(widget->maximum(), 0) << "busy";
  bar->SetState(pbsPaused);
  // A range of 1 with value 1 is a full bar standing still, which leaves the state's colour
  // visible.
  EXPECT_EQ(widget->maximum(), 1);
  EXPECT_EQ(widget->value(), 1);
  bar->SetState(pbsNormal);
  // The marquee style was kept all along, so the normal state brings the busy bar back without
  // setting the style again.
  EXPECT_EQ(widget->maximum(), 0);
}

TEST_F(BarStates, ATrackBarDrawsItsSelectionAndHidesItsThumb) {
  auto* bar = Add<TTrackBar>("Track", 8, 8, 200, 40);
  bar->SetMax(10);
  Show();
  const QColor highlight = bar->Widget()->palette().color(QPalette::Highlight);
  // Counted before there is a selection, since the style may paint some highlight of its own. The
  // later counts are measured against this one.
  const int before = Near(bar->GrabImage(), highlight, true);
  // In a range up to 10 the band from 5 to 9 lies in the right half, the half being counted.
  bar->SetSelStart(5);
  bar->SetSelEnd(9);
  EXPECT_GT(Near(bar->GrabImage(), highlight, true), before + 40);
  // An end below the start leaves no band, and the count has to return exactly to what it was.
  bar->SetSelEnd(0);
  EXPECT_EQ(Near(bar->GrabImage(), highlight, true), before);
  const QImage withThumb = bar->GrabImage();
  bar->SetSliderVisible(false);
  EXPECT_NE(bar->GrabImage(), withThumb);
  bar->SetSliderVisible(true);
  // Showing the thumb again has to restore the picture pixel for pixel, so hiding it changed
  // nothing else.
  EXPECT_EQ(bar->GrabImage(), withThumb);
}

TEST_F(BarStates, AProgressBarThatIsNotSmoothShowsBlocks) {
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    auto* bar = Add<TProgressBar>("Progress", 8, 8, 200, 20);
    bar->SetBarColor(clRed);
    // A full bar, so that a gap in the colour can come only from the blocks.
    bar->SetPosition(100);
    bar->SetSmooth(smooth);
    Show();
    const QImage image = bar->GrabImage();
    // Along the middle, between the ends: background gaps only between blocks.
    int gaps = 0;
    for (int x = 10; x < 190; ++x) {
      const QColor c = image.pixelColor(x, 10);
      // A pixel that is not clearly red counts as a gap; 180 pixels are looked at.
      if (!(c.red() > 150 && c.green() < 80 && c.blue() < 80)) ++gaps;
    }
    // Up to 10 stray pixels are forgiven in a smooth bar, while blocks must leave more than that.
    EXPECT_EQ(gaps > 10, !smooth) << gaps;
    // Freed so that the next round can put a bar of the same name in the same place.
    bar->Free();
  }
}

TEST_F(BarStates, ATrackBarsThumbIsThumbLengthAcrossTheGroove) {
  for (int length : {10, 30}) {
    SCOPED_TRACE(length);
    auto* bar = Add<TTrackBar>("Track", 8, 8, 200, 45);
    bar->SetThumbLength(length);
    Show();
    auto* slider = static_cast<QSlider*>(bar->Widget());
    // QSlider's own initStyleOption is protected, so the option is filled in by hand before the
    // style is asked where the handle lies.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 10;
    option.rect = slider->rect();
    option.styleObject = slider;
    // On a horizontal bar the thumb's length runs across the groove, which makes it the height of
    // the handle. The bar is 45 high, so 30 still fits.
    EXPECT_EQ(slider->style()
                  ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
                  .height(),
              length);
    bar->Free();
  }
}

}  // namespace

namespace {

struct TAlignCase {
  const char* Name;
  TUDAlignButton Align;
  // The bounds expected once the buttons are attached. Top and height are the same in both cases
  // and are checked in the test itself.
  int EditLeft, EditWidth, ButtonsLeft;
};
ORV_CASE_PRINTS_ITS_NAME(TAlignCase)

class UpDownAlign : public BarStates, public testing::WithParamInterface<TAlignCase> {};

// An edit at 20, 100 wide; buttons 17 wide.
TEST_P(UpDownAlign, TheButtonsTakeTheAssociatesEdge) {
  const TAlignCase& c = GetParam();
  auto* edit = Add<TEdit>("Edit", 20, 30, 100, 24);
  auto* updown = Add<TUpDown>("Spin", 200, 8, 17, 40);
  // Set before there is an associate, so attaching is what applies it.
  // AnotherAlignButtonMovesTheButtonsToTheOtherEdge covers the opposite order.
  updown->SetAlignButton(c.Align);
  updown->SetAssociate(edit);
  EXPECT_EQ(edit->Left(), c.EditLeft);
  EXPECT_EQ(edit->Width(), c.EditWidth);
  EXPECT_EQ(updown->Left(), c.ButtonsLeft);
  // The buttons started at top 8 and 40 high; they take both measures from the edit.
  EXPECT_EQ(updown->Top(), 30);
  EXPECT_EQ(updown->Height(), 24);
  // Letting go gives the width back.
  updown->SetAssociate(nullptr);
  EXPECT_EQ(edit->Left(), 20);
  EXPECT_EQ(edit->Width(), 100);
}

// The edit gives up the 17 pixels of the buttons, 100 - 17 = 83. On the right the buttons start at
// 20 + 83 = 103; on the left they take 20 and the edit moves to 20 + 17 = 37.
INSTANTIATE_TEST_SUITE_P(Cases, UpDownAlign,
                         testing::Values(TAlignCase{"Right", udRight, 20, 83, 103},
                                         TAlignCase{"Left", udLeft, 37, 83, 20}),
                         test::CaseName());

TEST_F(BarStates, AnotherAlignButtonMovesTheButtonsToTheOtherEdge) {
  auto* edit = Add<TEdit>("Edit", 20, 30, 100, 24);
  auto* updown = Add<TUpDown>("Spin", 200, 8, 17, 40);
  updown->SetAssociate(edit);
  // The buttons already sit at the right edge here. That width has to be given back before the
  // left edge is taken, or the edit would shrink twice, to 66.
  updown->SetAlignButton(udLeft);
  EXPECT_EQ(edit->Left(), 37);
  EXPECT_EQ(edit->Width(), 83);
  EXPECT_EQ(updown->Left(), 20);
}

}  // namespace

namespace {

TEST_F(BarStates, AMonthCalendarShowsAndMarksToday) {
  auto* calendar = Add<TMonthCalendar>("Calendar", 8, 8, 260, 200);
  Show();
  const TDateTime today = Date();
  EXPECT_EQ(calendar->TodayText(), QStringLiteral("Today: ") + DateToStr(today));
  EXPECT_TRUE(calendar->IsDayMarkedToday(today));
  EXPECT_FALSE(calendar->IsDayMarkedToday(today + 1));
  calendar->SetShowToday(false);
  // The line of text and the mark on the day have separate switches, and each is turned off by its
  // own.
  EXPECT_EQ(calendar->TodayText(), QString());
  calendar->SetShowTodayCircle(false);
  EXPECT_FALSE(calendar->IsDayMarkedToday(today));
}

// Pixels of a part of the widget within a few steps of a colour (text is smoothed).
int PixelsNear(const QImage& Image, QColor Color) {
  // Unlike Near this takes in the whole image with its edges, because the thresholds below are
  // shares of a part's full area.
  int count = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QColor c = Image.pixelColor(x, y);
      if (std::abs(c.red() - Color.red()) < 40 && std::abs(c.green() - Color.green()) < 40 &&
          std::abs(c.blue() - Color.blue()) < 40)
        ++count;
    }
  return count;
}
int PixelsNear(QWidget* Part, QColor Color) { return PixelsNear(Part->grab().toImage(), Color); }

TEST_F(BarStates, CalendarColoursPaintTheTitleTheDaysAndTheTrailingDays) {
  auto* calendar = Add<TMonthCalendar>("Calendar", 8, 8, 260, 200);
  // May 2026 starts on a Friday: the page begins with days of April.
  calendar->SetDate(EncodeDate(2026, 5, 20));
  TMonthCalColors* colors = calendar->CalColors();
  colors->SetTitleBackColor(clGreen);
  colors->SetTitleTextColor(clFuchsia);
  colors->SetMonthBackColor(clYellow);
  colors->SetTrailingTextColor(clBlue);
  colors->SetBackColor(clRed);
  colors->SetTextColor(clTeal);
  Show();
  QWidget* w = calendar->Widget();
  // These are the names Qt gives the inner widgets of its calendar. A name not found gives null,
  // hence the assertion before they are used.
  QWidget* title = w->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
  QWidget* days = w->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_TRUE(title && days);
  struct TCase {
    const char* Name;
    QWidget* Part;
    TColor Color;
    // Backgrounds are measured as a share of their part's area. For text a few pixels must do,
    // since its strokes are thin and smoothed.
    int AtLeast;
  };
  const TCase cases[] = {
      {"title background", title, clGreen, title->width() * title->height() / 2},
      {"title text", title, clFuchsia, 5},
      {"month background", days, clYellow, days->width() * days->height() / 4},
      {"trailing days' text", days, clBlue, 5},
      {"days' text", days, clTeal, 20},
      {"background around the month", w, clRed, 200},
  };
  for (const TCase& c : cases)
    EXPECT_GE(PixelsNear(c.Part, ColorToQColor(c.Color)), c.AtLeast) << c.Name;
  // The row of the days' names is part of the month, its names in the title's colour.
  const QImage image = days->grab().toImage();
  // The grid has seven equal rows, one for the names and six for weeks, so a fourteenth of the
  // height is the middle of the first. At x = 2 the pixel is clear of the letters.
  const int nameRow = image.height() / 14;
  EXPECT_EQ(image.pixelColor(2, nameRow), ColorToQColor(clYellow));
  // The names take the title's background colour, green, not its fuchsia text colour.
  EXPECT_GE(PixelsNear(image.copy(0, 0, image.width(), image.height() / 7),
                       ColorToQColor(clGreen)), 5);
  // The drop-down calendar of a picker takes them too.
  auto* picker = Add<TDateTimePicker>("Picker", 8, 8, 120, 24);
  picker->CalColors()->SetMonthBackColor(clYellow);
  auto* popup = static_cast<QDateTimeEdit*>(picker->Widget())->calendarWidget();
  ASSERT_TRUE(popup);
  // The drop-down is not on the screen, so its palette is compared instead of pixels. Base is the
  // role that views paint their background with.
  EXPECT_EQ(popup->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"))
                ->palette()
                .color(QPalette::Base),
            ColorToQColor(clYellow));
}

}  // namespace
