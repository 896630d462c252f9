// Tool bars laying out and clicking their buttons, grouped check buttons, cool bars placing the
// controls of their bands, date pickers and calendars, hot keys typed in, and animations.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_dates.h"
#include "platform/gui/menus.h"
#include "platform/rtl/dateutils.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orv;
using namespace orv::test;

namespace {

// A form of 300 by 200 with the common controls registered, and two helpers: Button puts named
// buttons on a tool bar and ClickOn presses them with the mouse.
class Bars : public FormFixture {
protected:
  Bars() : FormFixture(300, 200) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
  }
  TToolButton* Button(TToolBar* Bar, const char* Name, TToolButtonStyle Style = tbsButton) {
    auto* b = new TToolButton(Form);
    b->SetName(QString::fromLatin1(Name));
    b->SetStyle(Style);
    // Each new button starts to the right of those present, at 0, 100, 200 and so on, so that its
    // position agrees with the order of creation. This comes before SetParent, because the bar
    // then lays the button out and replaces the value.
    b->SetLeft(Bar->ButtonCount() * 100);
    b->SetParent(Bar);
    return b;
  }
  // A non-windowed control is clicked through its parent's window.
  void ClickOn(TControl* Control) {
    // The point is the middle of the control in its parent's coordinates, so the parent needs a
    // window by then; the tests call Show first.
    QTest::mouseClick(Control->Parent()->Widget(), Qt::LeftButton, {},
                      QPoint(Control->Left() + Control->Width() / 2,
                             Control->Top() + Control->Height() / 2));
  }
};

TEST_F(Bars, AToolBarLaysOutItsButtonsInOrderAndWraps) {
  auto* bar = Add<TToolBar>("Tools", 0, 0);
  TToolButton* open = Button(bar, "Open");
  TToolButton* sep = Button(bar, "Sep", tbsSeparator);
  TToolButton* save = Button(bar, "Save");
  EXPECT_EQ(bar->ButtonCount(), 3);
  EXPECT_EQ(save->Index(), 2);
  // A button is 23 by 22 and starts 2 below the top of the bar.
  EXPECT_EQ(open->BoundsRect(), Rect(0, 2, 23, 24));
  EXPECT_EQ(sep->Width(), 8);
  // Past the first button and the separator: 23 + 8 = 31.
  EXPECT_EQ(save->Left(), 31);
  // Too narrow for all three: the last goes to a second row.
  bar->SetAlign(alNone);
  // The three need 23 + 8 + 23 = 54 pixels. The alignment was taken off first, so that the form
  // does not set the width again.
  bar->SetWidth(40);
  EXPECT_EQ(bar->RowCount(), 2);
  // The 2 at the top plus the 22 of the first row.
  EXPECT_EQ(save->Top(), 2 + 22);
  EXPECT_EQ(save->Left(), 0);
  sep->Free();
  EXPECT_EQ(bar->ButtonCount(), 2);
  // Freeing the separator has closed up the list, so the valid indexes are now 0 and 1.
  EXPECT_THROW(bar->Buttons(2), EListError);
}

TEST_F(Bars, GroupedCheckButtonsKeepOneDown) {
  auto* bar = Add<TToolBar>("Tools", 0, 0);
  TToolButton* abs = Button(bar, "Abs", tbsCheck);
  TToolButton* inc = Button(bar, "Inc", tbsCheck);
  TToolButton* plain = Button(bar, "Plain");
  // The two neighbouring check buttons form one group, while the plain button stays outside it and
  // just clicks.
  for (TToolButton* b : {abs, inc}) b->SetGrouped(true);
  plain->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  ClickOn(abs);
  EXPECT_TRUE(abs->Down());
  // Pressing one button of the group lets the other one up.
  ClickOn(inc);
  EXPECT_TRUE(inc->Down());
  EXPECT_FALSE(abs->Down());
  ClickOn(inc);
  EXPECT_TRUE(inc->Down()) << "the last one down stays down";
  // Setting this on the button that is down is enough for the next click to let it up.
  inc->SetAllowAllUp(true);
  ClickOn(inc);
  EXPECT_FALSE(inc->Down());
  ClickOn(plain);
  // The check buttons have no handler, so the log holds the plain button's click and nothing else.
  EXPECT_EQ(Log.Events, std::vector<String>{QStringLiteral("Plain click")});
}

// Collects the captions of the items clicked, in order. The sender is cast without a check, so
// Click may be bound to menu items only.
struct TMenuClicks : TObject {
  QStringList Clicked;
  void Click(TObject* Sender) { Clicked << static_cast<TMenuItem*>(Sender)->Caption(); }
};

// A button standing for a menu item with sub-items drops them under itself as it is pressed;
// one for an item without any clicks the item.
TEST_F(Bars, AToolButtonOfAMenuItemWithSubItemsDropsThem) {
  auto* bar = Add<TToolBar>("Tools", 0, 0);
  TToolButton* fileButton = Button(bar, "FileButton");
  TToolButton* helpButton = Button(bar, "HelpButton");
  TMenuClicks log;
  auto* file = new TMenuItem(Form);
  file->SetCaption(QStringLiteral("File"));
  for (const char* caption : {"Open", "Save"}) {
    auto* sub = new TMenuItem(Form);
    sub->SetCaption(QString::fromLatin1(caption));
    sub->OnClick = Bind<&TMenuClicks::Click>(&log);
    file->Add(sub);
  }
  auto* help = new TMenuItem(Form);
  help->SetCaption(QStringLiteral("Help"));
  help->OnClick = Bind<&TMenuClicks::Click>(&log);
  auto* menu = new TMainMenu(Form);
  menu->Items()->Add(file);
  menu->Items()->Add(help);
  fileButton->SetMenuItem(file);
  helpButton->SetMenuItem(help);
  Show();
  ClickOn(fileButton);
  // The dropped menu is a window of its own and not a child of the tool bar, so it is looked for
  // among the visible top-level windows.
  QMenu* dropped = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) dropped = menu;
  ASSERT_NE(dropped, nullptr);
  QStringList captions;
  // Qt marks access keys with an ampersand in the text, which is not part of the caption.
  for (QAction* action : dropped->actions()) captions << action->text().remove(u'&');
  EXPECT_EQ(captions, (QStringList{"Open", "Save"}));
  // The button's lower left corner on the screen, where the menu's upper left corner belongs.
  const TPoint below = fileButton->Parent()->ClientToScreen(
      Point(fileButton->Left(), fileButton->Top() + fileButton->Height()));
  EXPECT_EQ(dropped->pos(), QPoint(below.X, below.Y));
  // Triggering an action from code does not close the menu, so it is closed separately before the
  // next click.
  dropped->actions().value(1)->trigger();
  dropped->close();
  EXPECT_EQ(log.Clicked, QStringList{"Save"});
  // Help has no sub-items, so the press goes straight to the item's own handler.
  ClickOn(helpButton);
  EXPECT_EQ(log.Clicked, (QStringList{"Save", "Help"}));
}

TEST_F(Bars, ACoolBarPutsEachBandsControlBesideItsGrip) {
  auto* cool = Add<TCoolBar>("Cool", 0, 0);
  auto* edit = Add<TEdit>("Address", 0, 0);
  auto* combo = Add<TEdit>("Zoom", 0, 0);
  TCoolBand* first = cool->Bands()->Add();
  first->SetText(QStringLiteral("Go"));
  first->SetControl(edit);
  first->SetWidth(150);
  TCoolBand* second = cool->Bands()->Add();
  second->SetControl(combo);
  // Without its break the band goes on in the row of the band before it.
  second->SetBreak(false);
  // Giving a control to a band also moves it from the form onto the cool bar.
  EXPECT_EQ(edit->Parent(), cool);
  EXPECT_EQ(cool->Bands()->FindBand(combo), second);
  const TRect r1 = cool->BandRect(0), r2 = cool->BandRect(1);
  EXPECT_EQ(r1.Top, r2.Top) << "no break: same row";
  EXPECT_EQ(r2.Left, r1.Right);
  // The grip and the text "Go" come first, so the control starts more than the grip's 8 pixels in.
  EXPECT_GT(edit->Left(), r1.Left + 8);
  EXPECT_LE(edit->Left() + edit->Width(), r1.Right);
  second->SetBreak(true);
  EXPECT_EQ(cool->BandRect(1).Top, r1.Bottom);
  // The control keeps its own height and is centred in the band.
  EXPECT_EQ(combo->Top(), cool->BandRect(1).Top + (cool->BandRect(1).Height() - combo->Height()) / 2);
  // A control freed leaves its band.
  combo->Free();
  EXPECT_EQ(second->Control(), nullptr);
}

TEST_F(Bars, AToolBarWithTheGradientStyleRunsFromItsStartColourDownToItsEndColour) {
  struct TCase {
    TTBDrawingStyle Style;
    int32_t Top, Bottom;
  };
  // The gradient's colours are set in both cases. In the normal style they must have no effect, so
  // yellow is expected at the top and at the bottom.
  for (const TCase& c : {TCase{toolbardrawing::dsNormal, clYellow, clYellow},
                         TCase{dsGradient, clRed, clBlue}}) {
    SCOPED_TRACE(int(c.Style));
    auto* bar = Add<TToolBar>("Tools", 0, 0);
    // Without borders the rows 0 and 59 belong to the background and not to an edge line.
    bar->SetEdgeBorders({});
    bar->SetColor(clYellow);
    bar->SetHeight(60);
    bar->SetDrawingStyle(c.Style);
    bar->SetGradientStartColor(clRed);
    bar->SetGradientEndColor(clBlue);
    Show();
    const QImage image = Snapshot(bar);
    // The mask drops the low four bits of each channel, as the outermost rows of a gradient need
    // not hit the end colours exactly.
    EXPECT_EQ(PixelColor(image, 150, 0) & 0xF0F0F0, c.Top & 0xF0F0F0);
    EXPECT_EQ(PixelColor(image, 150, 59) & 0xF0F0F0, c.Bottom & 0xF0F0F0);
    bar->Free();
  }
}

// Three bands, A and B in the first row, C in the second, dragged by their grips.
class CoolBarGrips : public Bars {
protected:
  void SetUp() override {
    Bars::SetUp();
    cool = Add<TCoolBar>("Cool", 0, 0);
    // Without alignment the bar keeps the bounds given next, and the tests can count on a width of
    // 300.
    cool->SetAlign(alNone);
    cool->SetBounds(0, 0, 300, 80);
    for (const char* text : {"A", "B", "C"}) {
      TCoolBand* band = cool->Bands()->Add();
      band->SetText(QString::fromLatin1(text));
      band->SetWidth(90);
    }
    // B joins A's row, while C keeps the break it was added with. That gives "AB|C", the start of
    // every test here.
    cool->Bands()->Items(1)->SetBreak(false);
    Show();
  }
  // Writes the texts of the bands in their order, with a bar wherever the next band has another
  // top, as in "AB|C". Rows are told apart by their tops, so this fits a horizontal bar.
  QString Order() const {
    QString rows;
    int top = cool->BandRect(0).Top;
    for (int i = 0; i < cool->Bands()->Count(); ++i) {
      if (cool->BandRect(i).Top != top) rows += u'|';
      top = cool->BandRect(i).Top;
      rows += cool->Bands()->Items(i)->Text();
    }
    return rows;
  }
  // A point on the grip of a horizontal bar: 4 pixels in from the band's left edge, at half its
  // height.
  QPoint Grip(int Index) const {
    const TRect r = cool->BandRect(Index);
    return {r.Left + 4, (r.Top + r.Bottom) / 2};
  }
  void Drag(int Index, QPoint To) {
    QWidget* w = cool->Widget();
    // Taken before the press, since the band may move under the mouse during the drag.
    const QPoint from = Grip(Index);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // A stop halfway makes this a movement with the button held, not one jump to the target.
    QTest::mouseMove(w, (from + To) / 2);
    QTest::mouseMove(w, To);
    QTest::mouseRelease(w, Qt::LeftButton, {}, To);
  }
  TCoolBar* cool = nullptr;
};

TEST_F(CoolBarGrips, AGripDraggedSidewaysSizesTheBandBeforeIt) {
  ASSERT_EQ(Order(), QStringLiteral("AB|C"));
  Drag(1, Grip(1) + QPoint(40, 0));
  // A's width of 90 grows by the 40 dragged, and B begins where A now ends.
  EXPECT_EQ(cool->BandRect(0).Width(), 130);
  EXPECT_EQ(cool->BandRect(1).Left, cool->BandRect(0).Right);
  // Dragging 200 back would leave A at 130 - 200, below zero, so this tries the lower limit of its
  // width.
  Drag(1, Grip(1) - QPoint(200, 0));
  EXPECT_GT(cool->BandRect(0).Width(), 8) << "no less than its grip and text";
  EXPECT_LT(cool->BandRect(0).Width(), 40);
  // A band of fixed size has no grip to hold.
  cool->Bands()->Items(1)->SetFixedSize(true);
  const TRect before = cool->BandRect(0);
  // The grip being pulled would be B's, and B is fixed; A must keep its width although A itself is
  // not.
  Drag(1, Grip(1) + QPoint(60, 0));
  EXPECT_EQ(cool->BandRect(0), before);
}

TEST_F(CoolBarGrips, AVerticalBarTurnsItsRowsIntoColumnsAndLeavesHorizontalOnlyBandsOut) {
  auto* edit = Add<TEdit>("Address", 0, 0);
  cool->Bands()->Items(2)->SetControl(edit);
  // Bounds for an upright bar. The bands are then as long as their widths say, measured downwards.
  cool->SetBounds(0, 0, 80, 300);
  cool->SetVertical(true);
  const TRect a = cool->BandRect(0), b = cool->BandRect(1), c = cool->BandRect(2);
  EXPECT_EQ(b.Left, a.Left) << "A and B share a column";
  EXPECT_EQ(b.Top, a.Bottom);
  EXPECT_EQ(a.Height(), 90) << "a band's width runs down";
  EXPECT_EQ(c.Left, a.Right) << "C is the next column";
  EXPECT_GT(edit->Top(), c.Top + 4) << "the control below the grip";
  EXPECT_LE(edit->Left() + edit->Width(), c.Right);
  // B's grip dragged down sizes A.
  QWidget* w = cool->Widget();
  // On a vertical bar the grip lies along the band's top edge, so the point is worked out here and
  // not with Grip, which looks at the left edge.
  const QPoint grip(b.Left + b.Width() / 2, b.Top + 4);
  QTest::mousePress(w, Qt::LeftButton, {}, grip);
  QTest::mouseMove(w, grip + QPoint(0, 20));
  QTest::mouseMove(w, grip + QPoint(0, 40));
  QTest::mouseRelease(w, Qt::LeftButton, {}, grip + QPoint(0, 40));
  // 90 and the 40 dragged downwards.
  EXPECT_EQ(cool->BandRect(0).Height(), 130);
  // Vertical comes first, so the second round also shows that a band left out returns with its
  // control once the bar is horizontal again.
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical);
    cool->SetVertical(vertical);
    cool->Bands()->Items(2)->SetHorizontalOnly(true);
    // A band left out has an empty rectangle, and its control is hidden with it.
    EXPECT_EQ(cool->BandRect(2).Width() == 0, vertical);
    EXPECT_EQ(edit->Visible(), !vertical);
  }
}

TEST_F(CoolBarGrips, AVerticalBarWritesItsBandTextsDownwardsAheadOfTheirControls) {
  auto* edit = Add<TEdit>("Address", 0, 0);
  cool->Bands()->Items(0)->SetText(QStringLiteral("WWWW"));
  cool->Bands()->Items(2)->SetText(QStringLiteral("WWWW"));
  cool->Bands()->Items(2)->SetControl(edit);
  cool->SetBounds(0, 0, 80, 300);
  cool->SetVertical(true);
  const TRect a = cool->BandRect(0), c = cool->BandRect(2);
  // The length of the text when written level. Turned to run downwards, it becomes the height that
  // the text takes up.
  const int across = QFontMetrics(cool->Font()->QtFont()).horizontalAdvance(QStringLiteral("WWWW"));
  EXPECT_GE(edit->Top(), c.Top + across) << "the control after the text, further down";
  // The text's ink lies in the band's column below the grip, taller than wide.
  const QImage shot = cool->Widget()->grab().toImage();
  // The box around the ink starts inside out, so the first dark pixel sets all four sides, and
  // bottom stays at -1 when none is found.
  int top = shot.height(), bottom = -1, left = shot.width(), right = -1;
  // The first 8 rows are the grip and the last 2 pixels the band's edge; either would be taken for
  // ink.
  for (int y = a.Top + 8; y < a.Bottom - 2; ++y)
    for (int x = a.Left + 2; x < a.Right - 2; ++x)
      if (qGray(shot.pixel(x, y)) < 96) {
        // Each dark pixel widens the box just far enough to take it in.
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0) << "no text drawn";
  // The letters of level text would give a box wider than high. Twice as high as wide leaves no
  // doubt about the direction.
  EXPECT_GT(bottom - top, 2 * (right - left));
  // Ink is a little shorter than the advance, which includes the space around the letters, so
  // three quarters will do.
  EXPECT_GE(bottom - top, across * 3 / 4);
  // Without ShowText the header is the grip's alone.
  cool->SetShowText(false);
  EXPECT_LT(edit->Top(), c.Top + across);
}

TEST_F(CoolBarGrips, AFixedSizeBarMakesEveryRowAsHighAsTheHighestBand) {
  // Makes A, and with it the first row, the higher of the two.
  cool->Bands()->Items(0)->SetMinHeight(40);
  for (bool fixed : {false, true}) {
    cool->SetFixedSize(fixed);
    // A's row is 4 higher than its minimum of 40, fixed or not. C's row is 29 on its own and is
    // raised to 44 by the bar's FixedSize.
    EXPECT_EQ(cool->BandRect(0).Height(), 44);
    EXPECT_EQ(cool->BandRect(2).Height(), fixed ? 44 : 29);
  }
}

TEST_F(CoolBarGrips, AClickOrDoubleClickOnAGripMaximizesItsBandAsBandMaximizeSays) {
  // Which gesture the bar listens to, which one is made, and whether band A ends up widened.
  struct TCase {
    TCoolBandMaximize Mode;
    bool Double;
    bool Widened;
  };
  for (const TCase& c : {TCase{bmClick, false, true},
                         TCase{bmDblClick, false, false}, TCase{bmDblClick, true, true},
                         TCase{bmNone, false, false}, TCase{bmNone, true, false}}) {
    SCOPED_TRACE(testing::Message() << int(c.Mode) << " double " << c.Double);
    // The widths are set back because a round before may have widened A at B's expense.
    cool->Bands()->Items(0)->SetWidth(90);
    cool->Bands()->Items(1)->SetWidth(90);
    cool->SetBandMaximize(c.Mode);
    if (c.Double) QTest::mouseDClick(cool->Widget(), Qt::LeftButton, {}, Grip(0));
    else QTest::mouseClick(cool->Widget(), Qt::LeftButton, {}, Grip(0));
    // B keeps only its grip and text.
    const int widest = cool->BandRect(1).Right - cool->BandRect(1).Left;
    // B shares the row with A, so A can grow only by squeezing B below the 90 it was given.
    EXPECT_EQ(widest < 90, c.Widened) << widest;
    // The row is 300 wide: with B under 90, more than 200 are left for A.
    EXPECT_EQ(cool->BandRect(0).Width() > 200, c.Widened);
  }
}

TEST_F(CoolBarGrips, AGripDraggedUpOrDownMovesTheBandToAnotherRow) {
  struct TCase {
    bool FixedOrder;
    int Band;
    int ToBand;  // -1: below the last row
    // Added to the grip of the target band. It decides on which half of that band the drop lands.
    int DX;
    const char* Result;
  };
  const TCase cases[] = {
      {false, 2, 0, 2, "CAB"},    // onto A's left half: before A
      {false, 2, 1, 150, "ABC"},  // past B's middle: after B, one row
      {false, 0, 2, 60, "B|AC"},  // A down before C; B starts the first row
      {false, 1, -1, 0, "A|C|B"},
      {true, 2, 0, 2, "ABC"},     // C starts its row: up joins the row above, order kept
      {true, 1, 2, 0, "A|BC"},    // B ends its row: down joins the next row
      {true, 0, 2, 0, "AB|C"},    // A does not end its row: stays
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Band << " to " << c.ToBand << " fixed " << c.FixedOrder);
    // The cases reorder the bands, so each starts on a fresh form with "AB|C". The framework's own
    // TearDown then clears up after the last.
    TearDown();
    SetUp();
    cool->SetFixedOrder(c.FixedOrder);
    // A grip is 4 pixels into its band, so a DX of 2 lands 6 pixels into A, on its left half, and
    // one of 150 lands 154 into B. Without a target band the drop is 5 pixels below C's row.
    const QPoint to = c.ToBand >= 0 ? Grip(c.ToBand) + QPoint(c.DX, 0)
                                    : QPoint(Grip(0).x(), cool->BandRect(2).Bottom + 5);
    Drag(c.Band, to);
    EXPECT_EQ(Order(), QString::fromLatin1(c.Result));
  }
}

TEST_F(Bars, DatePickersKeepTheirRangeAndReportTheUsersChange) {
  auto* picker = Add<TDateTimePicker>("Due", 8, 8);
  picker->SetDate(EncodeDate(2026, 3, 15));
  picker->SetMinDate(EncodeDate(2026, 1, 1));
  picker->SetMaxDate(EncodeDate(2026, 12, 31));
  // A date past the maximum is refused, not moved back to it.
  EXPECT_THROW(picker->SetDate(EncodeDate(2027, 1, 1)), EDateTimeError);
  // A minimum above the maximum would leave no valid date, so it is refused as well.
  EXPECT_THROW(picker->SetMinDate(EncodeDate(2027, 1, 1)), ECommonCalendarError);
  // Date and time are parts of one value. Setting the time must leave the day alone; 13:30 is the
  // fraction 0.5625.
  picker->SetTime(EncodeTime(13, 30, 0, 0));
  EXPECT_EQ(picker->Date(), EncodeDate(2026, 3, 15));
  EXPECT_DOUBLE_EQ(picker->Time(), EncodeTime(13, 30, 0, 0));
  // Bound after the values are set from code, so the count below starts with the change made in
  // the widget.
  picker->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  auto* w = static_cast<QDateTimeEdit*>(picker->Widget());
  EXPECT_EQ(w->date(), QDate(2026, 3, 15));
  // Changing the Qt widget itself stands for the user's input, which has to reach the picker and
  // raise OnChange once.
  w->setDate(QDate(2026, 4, 1));
  EXPECT_EQ(picker->Date(), EncodeDate(2026, 4, 1));
  EXPECT_EQ(Log.Count(QStringLiteral("Due change")), 1);
  picker->SetFormat(QStringLiteral("yyyy-MM-dd HH:nn"));
  // Minutes are "nn" in the picker's format but "mm" in Qt's, where the letter's case tells
  // minutes from months.
  EXPECT_EQ(w->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm"));
  auto* calendar = Add<TMonthCalendar>("Month", 8, 40);
  calendar->SetDate(EncodeDate(2026, 5, 20));
  calendar->OnChange = Bind<&TEventLog::Changed>(&Log);
  static_cast<QCalendarWidget*>(calendar->Widget())->setSelectedDate(QDate(2026, 5, 22));
  EXPECT_EQ(calendar->Date(), EncodeDate(2026, 5, 22));
  // With a single day chosen the range ends on the day it starts.
  EXPECT_EQ(calendar->EndDate(), EncodeDate(2026, 5, 22));
  EXPECT_EQ(Log.Count(QStringLiteral("Month change")), 1);
}

TEST_F(Bars, CalendarsSpeakUSEnglishWhateverTheMachinesLocale) {
  auto* calendar = Add<TMonthCalendar>("Month", 8, 8, 260, 200);
  Show();
  auto* w = static_cast<QCalendarWidget*>(calendar->Widget());
  // Both values are the American ones, so a machine set to another country would show a calendar
  // that follows the system's locale.
  EXPECT_EQ(w->firstDayOfWeek(), Qt::Sunday);
  EXPECT_EQ(w->locale().monthName(5), QStringLiteral("May"));
}

// What a script's OnUserInput does with the text typed: gives a date, or refuses.
struct TUserInput : TObject {
  std::vector<String> Texts;
  // Zero stands for no answer and leaves the date as it was handed in.
  TDateTime Gives = 0;
  bool Refuse = false;
  // The last two arguments are references and carry the answer back. Refusing does not undo the
  // date given, so the "Refused" case has the picker discard a date that was filled in.
  void Parse(TObject*, const String& UserString, TDateTime& DateAndTime, bool& AllowChange) {
    Texts.push_back(UserString);
    if (Gives != 0) DateAndTime = Gives;
    if (Refuse) AllowChange = false;
  }
};

struct TParseCase {
  const char* Name;
  // ParseInput opens the edit at all, Handler binds OnUserInput, and Refuse makes the handler turn
  // the text down.
  bool ParseInput, Handler, Refuse;
  Qt::Key Ends;  // the key that ends the typing
  bool Asked;    // OnUserInput saw the text
  bool Taken;    // the date became the handler's
};
ORV_CASE_PRINTS_ITS_NAME(TParseCase)

class FreeText : public Bars, public testing::WithParamInterface<TParseCase> {};

// F2 opens an edit for free text; what Enter ends goes to OnUserInput, which gives the date.
TEST_P(FreeText, TypedTextIsParsedByOnUserInput) {
  const TParseCase& c = GetParam();
  auto* picker = Add<TDateTimePicker>("Due", 8, 8);
  picker->SetDate(EncodeDate(2026, 3, 15));
  picker->SetParseInput(c.ParseInput);
  TUserInput parser;
  // Given in every case, so it is the picker that decides whether the date is taken.
  parser.Gives = EncodeDate(2026, 12, 24);
  parser.Refuse = c.Refuse;
  if (c.Handler) picker->OnUserInput = Bind<&TUserInput::Parse>(&parser);
  picker->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  picker->SetFocus();
  auto* w = static_cast<QDateTimeEdit*>(picker->Widget());
  QTest::keyClick(w, Qt::Key_F2);
  // The edit exists just when ParseInput is on, so finding none is the right result otherwise.
  auto* edit = w->findChild<QLineEdit*>(QStringLiteral("userInput"));
  ASSERT_EQ(edit != nullptr, c.ParseInput);
  if (edit) {
    EXPECT_EQ(edit->text(), QStringLiteral("3/15/2026"));
    // The edit opens with the current date, yet the handler is expected to see "christmas" alone:
    // the typing has to replace that text, not add to it.
    QTest::keyClicks(edit, QStringLiteral("christmas"));
    QTest::keyClick(edit, c.Ends);
    // Lets pending events run before the edit is checked. The pointer is still read afterwards, so
    // closing may hide the edit here but not delete it.
    QApplication::processEvents();
    EXPECT_TRUE(edit->isHidden());
  }
  EXPECT_EQ(parser.Texts, c.Asked ? std::vector<String>{QStringLiteral("christmas")}
                                  : std::vector<String>{});
  const TDateTime expected = c.Taken ? EncodeDate(2026, 12, 24) : EncodeDate(2026, 3, 15);
  EXPECT_EQ(picker->Date(), expected);
  // The date shown has to agree with the picker's, above all after a refusal.
  EXPECT_EQ(w->date(), DateTimeToQDateTime(expected).date());
  // A text refused or abandoned is no change, so OnChange stays silent.
  EXPECT_EQ(Log.Count(QStringLiteral("Due change")), c.Taken ? 1 : 0);
}

// Just the first case changes the date. Escape ends the typing before the handler is asked, and
// without a handler there is nobody to read the text, so the old date stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeText,
    testing::Values(TParseCase{"Taken", true, true, false, Qt::Key_Return, true, true},
                    TParseCase{"Refused", true, true, true, Qt::Key_Return, true, false},
                    TParseCase{"NoHandler", true, false, false, Qt::Key_Return, false, false},
                    TParseCase{"Escaped", true, true, false, Qt::Key_Escape, false, false},
                    TParseCase{"NoParseInput", false, true, false, Qt::Key_Return, false, false}),
    test::CaseName());

// The drop-down calendar lies under the picker's left or right edge and reports its showing and
// hiding.
TEST_F(Bars, ThePickersCalendarTakesTheEdgeCalAlignmentNames) {
  auto* picker = Add<TDateTimePicker>("Due", 60, 8, 220, 24);
  picker->OnDropDown = Bind<&TEventLog::DroppedDown>(&Log);
  picker->OnCloseUp = Bind<&TEventLog::ClosedUp>(&Log);
  Show();
  auto* w = static_cast<QDateTimeEdit*>(picker->Widget());
  for (TDTCalAlignment align : {dtaLeft, dtaRight}) {
    picker->SetCalAlignment(align);
    // Six pixels from the right edge is the button that drops the calendar down.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 6, w->height() / 2));
    ASSERT_TRUE(picker->DroppedDown());
    // The calendar sits inside a popup, and it is the popup's window that is placed and hidden.
    const QWidget* popup = w->calendarWidget()->window();
    if (align == dtaLeft) EXPECT_NEAR(popup->x(), w->mapToGlobal(QPoint(0, 0)).x(), 4);
    else EXPECT_EQ(popup->geometry().right(), w->mapToGlobal(QPoint(w->width() - 1, 0)).x());
    // The log is not cleared between rounds, so the second round expects 2.
    EXPECT_EQ(Log.Count(QStringLiteral("Due dropdown")), align == dtaLeft ? 1 : 2);
    // Hiding the window stands for the user closing it, and has to be reported as a close-up.
    const_cast<QWidget*>(popup)->hide();
    EXPECT_EQ(Log.Count(QStringLiteral("Due closeup")), align == dtaLeft ? 1 : 2);
  }
}

// Answers for the calendar's bold days: the 1st and 15th of May, the 3rd of June.
struct TBoldDays : TObject {
  // Year and month of each question in the order asked. MonthOnly is not told the year and records
  // 0.
  std::vector<std::pair<int, int>> Asked;
  TMonthCalendar* Calendar = nullptr;
  void MonthBold(TObject*, uint32_t Month, uint32_t Year, uint32_t& Info) {
    Asked.emplace_back(int(Year), int(Month));
    // BoldDays turns a list of days into the bits of Info. 40 is no day of a month and must do no
    // harm. Calendar has to be set before the event can fire, as it is used here.
    if (Month == 5) Calendar->BoldDays({1, 15, 40}, Info);
    if (Month == 6) Calendar->BoldDays({3}, Info);
  }
  void MonthOnly(TObject*, uint32_t Month, uint32_t& Info) {
    Asked.emplace_back(0, int(Month));
    Info = Month == 5 ? 0xFFFFFFFFu : 0;
  }
};

TEST_F(Bars, AMonthCalendarDrawsTheDaysItsEventsNameBold) {
  auto* calendar = Add<TMonthCalendar>("Month", 8, 8, 260, 200);
  calendar->SetDate(EncodeDate(2026, 5, 20));
  TBoldDays bold;
  bold.Calendar = calendar;
  calendar->OnGetMonthBoldInfo = Bind<&TBoldDays::MonthBold>(&bold);
  Show();
  // The page shows the ends of April and June as well.
  EXPECT_EQ(bold.Asked, (std::vector<std::pair<int, int>>{{2026, 4}, {2026, 5}, {2026, 6}}));
  EXPECT_TRUE(calendar->IsDayBold(EncodeDate(2026, 5, 1)));
  EXPECT_TRUE(calendar->IsDayBold(EncodeDate(2026, 5, 15)));
  // The day beside a bold one stays plain, which would catch bits shifted by one.
  EXPECT_FALSE(calendar->IsDayBold(EncodeDate(2026, 5, 16)));
  // Days of a neighbouring month on the same page take their own month's answer.
  EXPECT_TRUE(calendar->IsDayBold(EncodeDate(2026, 6, 3)));
  // Turning the page asks again, for the months around the new one.
  bold.Asked.clear();
  static_cast<QCalendarWidget*>(calendar->Widget())->showNextMonth();
  EXPECT_EQ(bold.Asked, (std::vector<std::pair<int, int>>{{2026, 5}, {2026, 6}, {2026, 7}}));
  EXPECT_TRUE(calendar->IsDayBold(EncodeDate(2026, 6, 3)));
  // Without the year-aware event the other is asked; every bit set bolds the whole month.
  calendar->OnGetMonthBoldInfo = {};
  calendar->OnGetMonthInfo = Bind<&TBoldDays::MonthOnly>(&bold);
  // Back to May. Turning the page makes the calendar ask the new handler, which knows just the
  // month.
  static_cast<QCalendarWidget*>(calendar->Widget())->showPreviousMonth();
  // The last day checks the top end of the bits, as May has 31.
  EXPECT_TRUE(calendar->IsDayBold(EncodeDate(2026, 5, 31)));
  // MonthOnly answers 0 for June, so the bold 3rd from the earlier handler must be gone.
  EXPECT_FALSE(calendar->IsDayBold(EncodeDate(2026, 6, 3)));
  // Without events nothing is bold.
  calendar->OnGetMonthInfo = {};
  // No page is turned here, so the calendar is told to work out its bold days anew.
  calendar->UpdateBoldDays();
  EXPECT_FALSE(calendar->IsDayBold(EncodeDate(2026, 5, 15)));
}

struct THotKeyCase {
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  const char* Text;
};
ORV_CASE_PRINTS_ITS_NAME(THotKeyCase)

class HotKeys : public Bars, public testing::WithParamInterface<THotKeyCase> {};

TEST_P(HotKeys, TakeTheCombinationPressed) {
  auto* hot = Add<THotKey>("Key", 8, 8);
  hot->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  // The key goes to the control's widget, which is given the focus first, as when a user types.
  hot->SetFocus();
  QTest::keyClick(hot->Widget(), GetParam().Key, GetParam().Modifiers);
  EXPECT_EQ(ShortCutToText(hot->HotKey()).toStdString(), GetParam().Text);
}

// The text puts Shift before Ctrl, however the modifiers were combined. Backspace without
// modifiers is not taken as a key but empties the control, and no shortcut has no text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeys,
    testing::Values(THotKeyCase{"CtrlS", Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
                    THotKeyCase{"CtrlShiftF5", Qt::Key_F5,
                                Qt::ControlModifier | Qt::ShiftModifier, "Shift+Ctrl+F5"},
                    // No modifier and Shift alone are invalid: Alt goes in their place.
                    THotKeyCase{"PlainKeyGetsAlt", Qt::Key_B, {}, "Alt+B"},
                    THotKeyCase{"ShiftGetsAlt", Qt::Key_B, Qt::ShiftModifier, "Alt+B"},
                    THotKeyCase{"BackspaceClears", Qt::Key_Backspace, {}, ""}),
    test::CaseName());

TEST_F(Bars, AnAnimationPlaysItsFramesAndStops) {
  auto* anim = Add<TAnimate>("Busy", 8, 8);
  std::vector<QImage> frames;
  // Three plain frames of 16 by 16.
  for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}) {
    QImage f(16, 16, QImage::Format_ARGB32_Premultiplied);
    f.fill(c);
    frames.push_back(f);
  }
  anim->SetFrames(frames);
  EXPECT_EQ(anim->FrameCount(), 3);
  EXPECT_EQ(anim->Width(), 16) << "AutoSize";
  // The two events are logged through different handlers, so "click" stands for the start and
  // "change" for the stop in the log below.
  anim->OnStart = Bind<&TEventLog::Clicked>(&Log);
  anim->OnStop = Bind<&TEventLog::Changed>(&Log);
  // Frames 2 to 3, twice over. Frames are numbered from 1.
  anim->Play(2, 3, 2);
  std::vector<int> seen{anim->CurrentFrame()};
  // Steps are made by hand, so the test waits for no timer. From frame 2 they lead to 3, 2 and 3;
  // the fourth finds both rounds done, stops and stays on 3.
  for (int i = 0; i < 4; ++i) {
    anim->Step();
    seen.push_back(anim->CurrentFrame());
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 2, 3, 3}));
  EXPECT_FALSE(anim->Active());
  EXPECT_EQ(Log.Events,
            (std::vector<String>{QStringLiteral("Busy click"), QStringLiteral("Busy change")}));
  // There are three frames, so an end at 4 is out of range, and so is a position of 0.
  EXPECT_THROW(anim->Play(1, 4, 0), EInvalidOperation);
  EXPECT_THROW(anim->Seek(0), EInvalidOperation);
  anim->Seek(3);
  EXPECT_EQ(anim->CurrentFrame(), 3);
  // A strip of square frames in a file.
  QTemporaryDir dir;
  QImage strip(40, 10, QImage::Format_RGB32);
  strip.fill(Qt::white);
  const String file = dir.filePath(QStringLiteral("busy.png"));
  ASSERT_TRUE(strip.save(file));
  anim->SetFileName(file);
  // A frame is as wide as the strip is high: 40 / 10 = 4 frames.
  EXPECT_EQ(anim->FrameCount(), 4);
  EXPECT_EQ(anim->FrameWidth(), 10);
  EXPECT_THROW(anim->SetFileName(dir.filePath(QStringLiteral("missing.png"))),
               EInvalidOperation);
  // The failed load does not leave the strip before it open.
  EXPECT_FALSE(anim->Open());
}

// A pipe nobody writes to and a device without end are refused at once, not waited on or read
// until memory runs out.
TEST_F(Bars, AnAnimationRefusesFilesThatAreNotRegular) {
  auto* anim = Add<TAnimate>("Busy", 8, 8);
  QTemporaryDir dir;
  const String pipe = dir.filePath(QStringLiteral("clip.avi"));
  // Opening a pipe for reading normally waits until somebody opens it for writing, so a plain open
  // would hang the test here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // The pipe would block and the device would never end, so the file's kind has to be checked
  // before its contents are read.
  for (const String& name : {pipe, String(QStringLiteral("/dev/zero"))}) {
    EXPECT_THROW(anim->SetFileName(name), EInvalidOperation) << name.toStdString();
    EXPECT_FALSE(anim->Open()) << name.toStdString();
  }
}

}  // namespace
