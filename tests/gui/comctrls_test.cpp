// Progress bars stepping, track bars and up-down buttons moved by keys and the mouse, an
// up-down's associated edit following it, and streaming.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/comctrls.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Sends Qt key and mouse events to the common controls and checks the control's Position against
// the Qt widget or edit that shows it. The fixture registers the control classes; a test then adds
// controls to the form, sets them up, shows the form and only then sends input. The up-down log
// records each click in order and answers the changing event from a flag that a test may flip
// between clicks. The streaming test stands apart: it reads a form from text, with no fixture, and
// expects the same text back.
struct TUpDownLog : TObject {
  std::vector<TUDBtnType> Clicks;
  bool Allow = true;
  void Clicked(TObject*, TUDBtnType Button) { Clicks.push_back(Button); }
  void Changing(TObject*, bool& AllowChange) { AllowChange = Allow; }
};

class ComCtrls : public FormFixture {
protected:
  ComCtrls() : FormFixture(300, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    // Runs for every test of the fixture and once more in the streaming test, so it must bear
    // repeated calls in one process.
    RegisterComControls();
  }
};

TEST_F(ComCtrls, ATrackBarMovesByKeysAndReportsEachChange) {
  auto* bar = Add<TTrackBar>("Feed", 8, 8);
  bar->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  bar->SetFocus();
  // The cast is unchecked: it holds only while the track bar's widget is a QSlider.
  auto* slider = static_cast<QSlider*>(bar->Widget());
  struct TStep {
    Qt::Key Key;
    int Position;
  };
  // Each row starts where the one before it ended, so the rows can't be reordered: 0, 1, 2, then a
  // page of 2 to 4, back to 3 and 2, End to 10, Right held at 10, Home to 0.
  for (const TStep& s : {TStep{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_PageDown, 4},
                         {Qt::Key_Left, 3}, {Qt::Key_Up, 2}, {Qt::Key_End, 10},
                         {Qt::Key_Right, 10}, {Qt::Key_Home, 0}}) {
    QTest::keyClick(slider, s.Key);
    EXPECT_EQ(bar->Position(), s.Position) << "after key " << s.Key;
    EXPECT_EQ(slider->value(), s.Position);
  }
  // Eight keys give seven changes, because the Right pressed at 10 leaves the position as it was
  // and reports nothing.
  EXPECT_EQ(Log.Count(QStringLiteral("Feed change")), 7) << "End at the end changes nothing";
  bar->SetMax(5);
  // A position past Max is cut to Max, not refused: 9 becomes 5.
  bar->SetPosition(9);
  EXPECT_EQ(bar->Position(), 5);
}

struct TTipCase {
  const char* Name;
  TTrackBarOrientation Orientation;
  TPositionToolTip Side;
};
ORV_CASE_PRINTS_ITS_NAME(TTipCase)

class PositionTips : public ComCtrls, public testing::WithParamInterface<TTipCase> {
protected:
  // Where the thumb is, in the slider.
  static QRect Thumb(QSlider* Slider) {
    // The option is filled by hand because QSlider's own initStyleOption is protected. The style
    // sees nothing but this option, so a field the handle's place depends on must be set here.
    QStyleOptionSlider option;
    option.initFrom(Slider);
    option.orientation = Slider->orientation();
    option.minimum = Slider->minimum();
    option.maximum = Slider->maximum();
    // The style places the handle by sliderPosition, which can differ from the value during a drag
    // when tracking is off.
    option.sliderPosition = Slider->sliderPosition();
    option.sliderValue = Slider->value();
    // With upsideDown set the style puts the minimum at the bottom, as Qt does for a vertical
    // slider whose appearance is not inverted.
    option.upsideDown = Slider->orientation() == Qt::Vertical;
    return Slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                           Slider);
  }
};

// Dragging the thumb shows the position on the side named, and letting go hides it.
TEST_P(PositionTips, DraggingTheThumbShowsThePositionBesideIt) {
  const TTipCase& c = GetParam();
  auto* bar = Add<TTrackBar>("Feed", 40, 40);
  bar->SetOrientation(c.Orientation);
  bar->SetPositionToolTip(c.Side);
  Show();
  auto* slider = static_cast<QSlider*>(bar->Widget());
  // Taken after Show, since the thumb's place depends on the slider's final size.
  const QPoint from = Thumb(slider).center();
  const QPoint to = slider->rect().center();
  QTest::mousePress(slider, Qt::LeftButton, {}, from);
  // A move has no button of its own, hence NoButton; the held LeftButton goes into the button
  // state, which is what makes this a drag and not a hover.
  QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(slider, &move);
  // Stops here if the drag did not move the thumb, as the tip would then prove nothing.
  ASSERT_GT(bar->Position(), 0);
  auto* tip = slider->findChild<QLabel*>(QStringLiteral("positionTip"));
  // With ptNone a label that was never made and one that is kept hidden are both right. The button
  // is still released before the early return, so that the drag ends.
  if (c.Side == ptNone) {
    EXPECT_TRUE(!tip || tip->isHidden());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    return;
  }
  ASSERT_TRUE(tip && tip->isVisible());
  EXPECT_EQ(tip->text(), QString::number(bar->Position()));
  // Measured again because the drag moved the thumb, and mapped to the screen because the tip's
  // geometry is compared in screen coordinates.
  const QRect thumb(slider->mapToGlobal(Thumb(slider).topLeft()), Thumb(slider).size());
  const QRect at = tip->geometry();
  // QRect's bottom and right are the last pixel inside, so these bounds let the tip and the thumb
  // share one row or column: a tip with top 10 and height 20 has bottom 29 and passes with the
  // thumb's top at 29.
  switch (c.Side) {
    case ptTop: EXPECT_LE(at.bottom(), thumb.top()); break;
    case ptBottom: EXPECT_GE(at.top(), thumb.bottom()); break;
    case ptLeft: EXPECT_LE(at.right(), thumb.left()); break;
    default: EXPECT_GE(at.left(), thumb.right()); break;
  }
  // Along the slider the tip is centred on the thumb; two pixels are allowed for the rounding of
  // halves.
  if (c.Side == ptTop || c.Side == ptBottom)
    EXPECT_NEAR(at.center().x(), thumb.center().x(), 2);
  else
    EXPECT_NEAR(at.center().y(), thumb.center().y(), 2);
  // The label is read again through the same pointer after the release, so letting go must hide it
  // and not delete it.
  QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
  EXPECT_TRUE(tip->isHidden());
}

// The top and bottom sides go with a horizontal bar, left and right with a vertical one, so the
// tip stands beside the track and not over it.
INSTANTIATE_TEST_SUITE_P(
    Sides, PositionTips,
    testing::Values(TTipCase{"None", trHorizontal, ptNone}, TTipCase{"Top", trHorizontal, ptTop},
                    TTipCase{"Bottom", trHorizontal, ptBottom},
                    TTipCase{"Left", trVertical, ptLeft}, TTipCase{"Right", trVertical, ptRight}),
    CaseName());

TEST_F(ComCtrls, AnUpDownStepsItsAssociateByKeysAndClicks) {
  auto* edit = Add<TEdit>("Count", 8, 8);
  auto* updown = Add<TUpDown>("Spin", 130, 8);
  TUpDownLog log;
  updown->OnClick = Bind<&TUpDownLog::Clicked>(&log);
  updown->OnChanging = Bind<&TUpDownLog::Changing>(&log);
  updown->SetMax(2000);
  updown->SetIncrement(500);
  updown->SetAssociate(edit);
  // Set after the associate, so the edit must take the new position at once, with its thousands
  // separator.
  updown->SetPosition(1000);
  EXPECT_EQ(edit->Text(), QStringLiteral("1,000"));
  Show();
  updown->SetFocus();
  QTest::keyClick(updown->Widget(), Qt::Key_Up);
  EXPECT_EQ(updown->Position(), 1500);
  QTest::keyClick(updown->Widget(), Qt::Key_Up);
  // The third Up would make 2500; the position stays at 2000.
  QTest::keyClick(updown->Widget(), Qt::Key_Up);
  EXPECT_EQ(updown->Position(), 2000) << "stops at Max";
  EXPECT_EQ(edit->Text(), QStringLiteral("2,000"));
  // The lower button steps down.
  QTest::mouseClick(updown->Widget(), Qt::LeftButton, {}, QPoint(8, updown->Height() - 4));
  EXPECT_EQ(updown->Position(), 1500);
  // The third btNext is the key pressed at Max: a step that can't move the position still counts
  // as a click.
  EXPECT_EQ(log.Clicks, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));
  log.Allow = false;
  // Near the top edge, so this is the upper button; allowed, it would have gone from 1500 to 2000.
  QTest::mouseClick(updown->Widget(), Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_EQ(updown->Position(), 1500) << "OnChanging refused";
  log.Allow = true;
  updown->SetWrap(true);
  updown->SetThousands(false);
  updown->SetPosition(2000);
  // 2000 + 500 passes Max and lands on Min itself; the excess is not carried over.
  QTest::keyClick(updown->Widget(), Qt::Key_Up);
  EXPECT_EQ(updown->Position(), 0) << "wrapped round";
  EXPECT_EQ(edit->Text(), QStringLiteral("0"));
}

// In the associated edit a typed number is the position, and the Up and Down keys step it
// (not the edit's caret) while ArrowKeys is on; a read-only edit steps as well.
TEST_F(ComCtrls, AnUpDownStepsFromWhatIsTypedAndByTheKeysOfItsAssociate) {
  auto* edit = Add<TEdit>("Count", 8, 8);
  auto* updown = Add<TUpDown>("Spin", 130, 8);
  updown->SetMax(2000);
  updown->SetAssociate(edit);
  Show();
  edit->SetFocus();
  // Emptied first, so that the typed keys make up the whole text.
  edit->SetText(QString());
  QTest::keyClicks(edit->Widget(), QStringLiteral("1,234"));
  EXPECT_EQ(updown->Position(), 1234);
  QTest::keyClick(edit->Widget(), Qt::Key_Up);
  EXPECT_EQ(edit->Text(), QStringLiteral("1,235"));
  QTest::keyClick(edit->Widget(), Qt::Key_Down);
  QTest::keyClick(edit->Widget(), Qt::Key_Down);
  EXPECT_EQ(updown->Position(), 1233);
  edit->SetText(QStringLiteral("not a number"));
  EXPECT_EQ(updown->Position(), 1233) << "the last position stays";
  // A typed number above Max is ignored, not cut to Max as a step is.
  edit->SetText(QStringLiteral("9999"));
  EXPECT_EQ(updown->Position(), 1233) << "out of the range";
  edit->SetReadOnly(true);
  // The edit still shows 9999, yet the step starts from the last accepted position: 1233 + 1 is
  // 1234.
  QTest::keyClick(edit->Widget(), Qt::Key_Up);
  EXPECT_EQ(edit->Text(), QStringLiteral("1,234"));
  updown->SetArrowKeys(false);
  QTest::keyClick(edit->Widget(), Qt::Key_Up);
  EXPECT_EQ(updown->Position(), 1234);
  // Freed first, the up-down gives the edit its own window procedure back.
  delete updown;
  // The key now reaches the edit alone. A hook left in it would run into the freed up-down here.
  QTest::keyClick(edit->Widget(), Qt::Key_Up);
  EXPECT_EQ(edit->Text(), QStringLiteral("1,234"));
}

TEST_F(ComCtrls, AProgressBarStepsAndStartsOverPastItsEnd) {
  auto* bar = Add<TProgressBar>("Progress", 8, 8);
  bar->SetMax(30);
  Show();
  auto* widget = static_cast<QProgressBar*>(bar->Widget());
  bar->StepIt();
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 20);
  EXPECT_EQ(widget->value(), 20);
  // Steps of 10 reach 30 on the third call. The fourth makes 40, and as 0 to 30 holds 31
  // positions, 40 - 31 leaves 9.
  bar->StepIt();
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 9) << "past Max it goes round from Min";
  // StepBy stops at the ends where StepIt goes round: 9 + 100 gives 30, and 30 - 100 gives 0.
  bar->StepBy(100);
  EXPECT_EQ(bar->Position(), 30);
  bar->StepBy(-100);
  EXPECT_EQ(bar->Position(), 0);
  bar->SetStyle(pbstMarquee);
  // QProgressBar draws its busy indicator when minimum and maximum are both 0.
  EXPECT_EQ(widget->maximum(), 0);
}

// A busy bar (no range) shows nothing that tells what it waits for, unless it has a caption:
// then the caption stands over it, and goes again with it.
// Clicked through the window system, as a user clicks it: Qt hands the release to the widget
// that took the press, so the bar must take it for its OnClick to come.
TEST_F(ComCtrls, AProgressBarTakesAClickThroughTheWindowSystem) {
  auto* bar = Add<TProgressBar>("Busy", 8, 8, 120, 20);
  bar->SetMax(0);
  struct TClicks : TObject {
    int Count = 0;
    void Clicked(TObject*) { ++Count; }
  } clicks;
  bar->OnClick = Bind<&TClicks::Clicked>(&clicks);
  Show();
  // The middle of the 120 by 20 bar, in the form's coordinates, because the click goes to the
  // form's window and Qt finds the widget under it.
  const QPoint centre = bar->Widget()->mapTo(Form->Widget(), QPoint(60, 10));
  QTest::mouseClick(Form->Widget()->windowHandle(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicks.Count, 1);
}

TEST_F(ComCtrls, ABusyBarShowsItsCaption) {
  auto* bar = Add<TProgressBar>("Busy", 8, 8, 120, 20);
  bar->SetMax(0);
  Show();
  const QImage bare = bar->GrabImage();
  bar->SetCaption(QStringLiteral("Running..."));
  const QImage captioned = bar->GrabImage();
  EXPECT_NE(captioned, bare);
  // The margins keep the bar's frame out of the count, so the dark pixels can only come from the
  // caption.
  int text = 0;  // dark pixels, in the bar's middle
  for (int y = 4; y < captioned.height() - 4; ++y)
    for (int x = 20; x < captioned.width() - 20; ++x)
      if (qGray(captioned.pixel(x, y)) < 80) ++text;
  EXPECT_GT(text, 10);
  bar->SetCaption(QString());
  // Holds only if a busy bar draws the same picture at each grab; an indicator that moved between
  // them would break it.
  EXPECT_EQ(bar->GrabImage(), bare);
  // A bar with a range shows the caption in place of Qt's percentage.
  bar->SetMax(100);
  bar->SetPosition(50);
  EXPECT_EQ(static_cast<QProgressBar*>(bar->Widget())->text(), QString());
  bar->SetCaption(QStringLiteral("Half"));
  EXPECT_EQ(static_cast<QProgressBar*>(bar->Widget())->text(), QStringLiteral("Half"));
}

// Both the input and the expected output, so property order, indentation and line ends all count.
// Spin names Count as its associate, and the reader must turn that name into the component.
const std::string ComForm = DialogText("Feed", 100, 240,
    "  object Override: TTrackBar\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 150\r\n"
    "    Height = 45\r\n"
    "    Max = 150\r\n"
    "    Min = 50\r\n"
    "    PageSize = 10\r\n"
    "    Position = 100\r\n"
    "    TabOrder = 0\r\n"
    "    TickStyle = tsNone\r\n"
    "  end\r\n"
    "  object Done: TProgressBar\r\n"
    "    Left = 8\r\n"
    "    Top = 60\r\n"
    "    Width = 150\r\n"
    "    Height = 17\r\n"
    "    Position = 40\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n"
    "  object Count: TEdit\r\n"
    "    Left = 160\r\n"
    "    Top = 8\r\n"
    "    Width = 50\r\n"
    "    Height = 21\r\n"
    "    TabOrder = 2\r\n"
    "    Text = '3'\r\n"
    "  end\r\n"
    "  object Spin: TUpDown\r\n"
    "    Left = 210\r\n"
    "    Top = 8\r\n"
    "    Width = 17\r\n"
    "    Height = 21\r\n"
    "    Associate = Count\r\n"
    "    Max = 9\r\n"
    "    Position = 3\r\n"
    "    TabOrder = 3\r\n"
    "    Wrap = True\r\n"
    "  end\r\n");

TEST(ComCtrlsStreaming, AFormWithCommonControlsWritesBackByteForByte) {
  RegisterComControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(ComForm));
  auto* track = As<TTrackBar>(form.FindComponent(QStringLiteral("Override")));
  auto* spin = As<TUpDown>(form.FindComponent(QStringLiteral("Spin")));
  // Both pointers are used below, so a failed lookup has to end the test here.
  ASSERT_TRUE(track && spin);
  EXPECT_EQ(track->Position(), 100) << "set before Min and Max were all read";
  EXPECT_EQ(spin->Associate(), form.FindComponent(QStringLiteral("Count")));
  EXPECT_EQ(WriteFormText(&form).toStdString(), ComForm);
}

}  // namespace
