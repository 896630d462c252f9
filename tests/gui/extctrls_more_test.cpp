// Flow panels placing their children, labeled edits keeping their label beside them, colour
// boxes choosing colours, link labels and tray icons.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/extctrls_buttonededit.h"
#include "platform/gui/extctrls_colorbox.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/gui/extctrls_flowpanel.h"
#include "platform/gui/extctrls_gridpanel.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/extctrls_linklabel.h"
#include "platform/gui/extctrls_trayicon.h"
#include "platform/gui/imglist.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

using namespace orv;
using namespace orv::test;

namespace {

// Controls are built on a form, set up in code, and then checked by geometry, event logs, form
// text or pixels. Tests that send mouse input or take snapshots call Show() first. Small TObject
// loggers are bound to the events and live on the test's stack, next to the controls they listen
// to. FlowPanels and ControlBarLook run one test body over a table of cases, with the expected
// positions or colours held in the table.
class MoreExtControls : public FormFixture {
protected:
  MoreExtControls() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterExtControls();
  }
};

struct TFlowCase {
  const char* Name;
  TFlowStyle Style;
  // Expected top left corners, in the order the children are given to the panel.
  TPoint First, Second, Third;
};
ORV_CASE_PRINTS_ITS_NAME(TFlowCase)

class FlowPanels : public MoreExtControls, public testing::WithParamInterface<TFlowCase> {};

// Three 40 x 30 children in a 100 x 100 panel without bevels: two fit across, the third wraps.
TEST_P(FlowPanels, PlaceChildrenInTheirFlowAndWrap) {
  auto* panel = Add<TFlowPanel>("Flow", 0, 0, 100, 100);
  // A bevel would take pixels from the panel's edges and shift the expected corners.
  panel->SetBevelOuter(bvNone);
  std::vector<TPanel*> children;
  for (const char* name : {"A", "B", "C"}) {
    auto* c = new TPanel(Form);
    c->SetName(QString::fromLatin1(name));
    // The children all start at the same spot, so any difference in their positions comes from the
    // panel.
    c->SetBounds(0, 0, 40, 30);
    c->SetParent(panel);
    children.push_back(c);
  }
  // The style is set once the children are in place, so the setter itself has to lay them out
  // again.
  panel->SetFlowStyle(GetParam().Style);
  EXPECT_EQ(children[0]->BoundsRect().TopLeft(), GetParam().First);
  EXPECT_EQ(children[1]->BoundsRect().TopLeft(), GetParam().Second);
  EXPECT_EQ(children[2]->BoundsRect().TopLeft(), GetParam().Third);
}

// Across, two children take 80 of 100 pixels and a third would need 120, so it starts a new row at
// 30. Down, three children take 90 and stay in one column. Flows from the right start at 100 - 40
// = 60 and then 20; flows from the bottom start at 100 - 30 = 70 and then 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowPanels,
    testing::Values(
        TFlowCase{"LeftRightTopBottom", fsLeftRightTopBottom, {0, 0}, {40, 0}, {0, 30}},
        TFlowCase{"RightLeftTopBottom", fsRightLeftTopBottom, {60, 0}, {20, 0}, {60, 30}},
        TFlowCase{"LeftRightBottomTop", fsLeftRightBottomTop, {0, 70}, {40, 70}, {0, 40}},
        TFlowCase{"TopBottomLeftRight", fsTopBottomLeftRight, {0, 0}, {0, 30}, {0, 60}},
        TFlowCase{"BottomTopRightLeft", fsBottomTopRightLeft, {60, 70}, {60, 40}, {60, 10}}),
    test::CaseName());

TEST_F(MoreExtControls, AFlowPanelTakesAControlIndex) {
  auto* panel = Add<TFlowPanel>("Flow", 0, 0, 200, 100);
  panel->SetBevelOuter(bvNone);
  auto* a = new TPanel(Form);
  a->SetBounds(0, 0, 40, 30);
  a->SetParent(panel);
  auto* b = new TPanel(Form);
  b->SetBounds(0, 0, 40, 30);
  b->SetParent(panel);
  // Moving b to index 0 puts it first in the flow, and a follows at b's width of 40.
  panel->SetControlIndex(b, 0);
  EXPECT_EQ(panel->GetControlIndex(b), 0);
  EXPECT_EQ(b->Left(), 0);
  EXPECT_EQ(a->Left(), 40);
}

TEST_F(MoreExtControls, ALabeledEditsLabelFollowsIt) {
  auto* edit = Add<TLabeledEdit>("Feed", 100, 50, 120, 21);
  edit->EditLabel()->SetCaption(QStringLiteral("Feed rate"));
  edit->SetupInternalLabel();
  TBoundLabel* label = edit->EditLabel();
  // The label is a sibling of the edit, not its child, so its position is in the form's
  // coordinates, like the edit's.
  EXPECT_EQ(label->Parent(), Form);
  EXPECT_EQ(label->Left(), 100);
  // The label's height depends on its font, so the test checks the gap: its bottom is 3 pixels
  // above the edit's top of 50.
  EXPECT_EQ(label->Top() + label->Height() + 3, 50);
  edit->SetLabelPosition(TLabelPosition::lpLeft);
  EXPECT_EQ(label->Left() + label->Width() + 3, 100);
  edit->SetLeft(200);
  // Moving the edit alone carries the label along, with the same 3-pixel gap to its left.
  EXPECT_EQ(label->Left() + label->Width() + 3, 200);
  // The label goes into the form text with the edit.
  const String text = String::fromUtf8(WriteFormText(Form));
  // The label is written as a property of the edit, under the EditLabel prefix, not as an object
  // of its own.
  EXPECT_TRUE(text.contains(QStringLiteral("EditLabel.Caption = 'Feed rate'")))
      << text.toStdString();
  TForm copy(nullptr, 0);
  ReadForm(&copy, text.toUtf8());
  auto* read = As<TLabeledEdit>(copy.FindComponent(QStringLiteral("Feed")));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->EditLabel()->Caption(), QStringLiteral("Feed rate"));
  EXPECT_EQ(read->LabelPosition(), TLabelPosition::lpLeft);
}

TEST_F(MoreExtControls, AColourBoxListsItsColoursAndTakesNewOnes) {
  auto* box = Add<TColorBox>("Pen", 8, 8);
  EXPECT_EQ(box->ColorCount(), 16 + 4 + 31);
  EXPECT_EQ(box->Colors(9), TColor(clRed));
  EXPECT_EQ(box->ColorNames(9), QStringLiteral("clRed"));
  box->SetSelected(clBlue);
  EXPECT_EQ(box->Selected(), TColor(clBlue));
  EXPECT_EQ(box->ItemIndex(), 12);
  box->SetSelected(TColor(0x123456));
  EXPECT_EQ(box->Selected(), TColor(0x123456));
  // A colour that is not in the list is added to it when selected: 51 entries become 52. Blue,
  // already listed, was just found at its index.
  EXPECT_EQ(box->ColorCount(), 52);
  box->SetSelected(clRed);
  box->SetStyle(TColorBoxStyle{cbStandardColors, cbIncludeNone, cbPrettyNames});
  // A new style rebuilds the list, but the selection is kept by colour, not by index.
  EXPECT_EQ(box->Selected(), TColor(clRed));
  EXPECT_EQ(box->ColorNames(0), QStringLiteral("None"));
  // "None" at the head moves the standard colours down by one, so Silver is at 1 + 8. Pretty names
  // drop the "cl" prefix.
  EXPECT_EQ(box->ColorNames(1 + 8), QStringLiteral("Silver"));
  EXPECT_THROW(box->Colors(100), EListError);
}

TEST_F(MoreExtControls, AColourListBoxSharesTheColourBoxesList) {
  auto* list = Add<TColorListBox>("Colours", 8, 8, 150, 200);
  EXPECT_EQ(list->ColorCount(), 16 + 4 + 31);
  list->SetSelected(clLime);
  EXPECT_EQ(list->ItemIndex(), 10);
  list->SetStyle(TColorBoxStyle{cbIncludeDefault, cbStandardColors});
  EXPECT_EQ(list->ColorNames(0), QStringLiteral("clDefault"));
  // clDefault now comes first and shifts the standard colours by one, yet the selected colour is
  // still lime.
  EXPECT_EQ(list->Selected(), TColor(clLime));
  Show();
}

TEST_F(MoreExtControls, ButtonedEditButtonsAreActionsOfTheEdit) {
  auto* edit = Add<TButtonedEdit>("Search", 8, 8, 160, 21);
  TImageList images(Form);
  // At the list's default size of 16 by 16 this strip holds two images, which makes index 1 valid.
  TBitmap strip(32, 16);
  strip.Canvas()->Brush()->SetColor(clNavy);
  strip.Canvas()->FillRect(Rect(0, 0, 32, 16));
  images.Add(&strip, nullptr);
  edit->SetImages(&images);
  edit->RightButton()->SetImageIndex(1);
  edit->RightButton()->SetVisible(true);
  edit->OnRightButtonClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  auto* w = static_cast<QLineEdit*>(edit->Widget());
  // Only the right button was made visible, so it alone has an action on the line edit.
  ASSERT_EQ(w->actions().size(), 1);
  QAction* action = w->actions().front();
  EXPECT_FALSE(action->icon().isNull());
  action->trigger();
  // The click is logged under the name of the edit, since the event belongs to the edit and not to
  // its button.
  EXPECT_EQ(Log.Count(QStringLiteral("Search click")), 1);
  edit->RightButton()->SetEnabled(false);
  EXPECT_FALSE(action->isEnabled());
  edit->RightButton()->SetVisible(false);
  // Disabling leaves the action in place but greyed; hiding takes it off the widget.
  EXPECT_TRUE(w->actions().isEmpty());
}

// The button held down shows its pressed image (here yellow over the navy one).
// The pressed image shows while the button is held, the hot one while the mouse is over it.
TEST_F(MoreExtControls, AButtonedEditButtonShowsItsPressedAndHotImages) {
  auto* edit = Add<TButtonedEdit>("Search", 8, 8, 160, 24);
  TImageList images(Form);
  TBitmap strip(48, 16);
  const TColor colours[] = {clNavy, clYellow, clLime};
  // Image i fills x from 16 * i up to, but not including, 16 * i + 16: navy at 0, yellow at 1 and
  // lime at 2.
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    strip.Canvas()->FillRect(Rect(16 * i, 0, 16 * i + 16, 16));
  }
  images.Add(&strip, nullptr);
  edit->SetImages(&images);
  edit->RightButton()->SetImageIndex(0);
  edit->RightButton()->SetPressedImageIndex(1);
  edit->RightButton()->SetHotImageIndex(2);
  edit->RightButton()->SetVisible(true);
  Show();
  QList<QToolButton*> buttons = edit->Widget()->findChildren<QToolButton*>();
  // The line edit may hold tool buttons that are hidden, so the search keeps one that is visible.
  QToolButton* button = nullptr;
  for (QToolButton* b : buttons)
    if (b->isVisible()) button = b;
  ASSERT_NE(button, nullptr);
  const QPoint middle = button->rect().center();
  // Every call paints the button afresh with grab(), so it sees the current state. The masks drop
  // the alpha byte, and each match adds 1 to n.
  auto count = [&](TColor Color) {
    const QImage image = button->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == (ColorToQColor(Color).rgb() & 0xFFFFFF);
    return n;
  };
  // The bound of 20 is far below the 256 pixels of a 16 by 16 image, which leaves room for scaling
  // and blended edges.
  EXPECT_GT(count(clNavy), 20);
  EXPECT_EQ(count(clYellow), 0);
  EXPECT_EQ(count(clLime), 0);
  QTest::mousePress(button, Qt::LeftButton, {}, middle);
  EXPECT_GT(count(clYellow), 20) << "pressed";
  QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
  EXPECT_EQ(count(clYellow), 0);
  // The hover state is driven by enter and leave events sent straight to the button, so it does
  // not depend on where the real pointer is.
  QEnterEvent enter(QPointF(middle), button->mapTo(button->window(), QPointF(middle)),
                    button->mapToGlobal(QPointF(middle)));
  QApplication::sendEvent(button, &enter);
  EXPECT_GT(count(clLime), 20) << "hot";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(count(clLime), 0);
  EXPECT_GT(count(clNavy), 20);
}

struct TBandLog : TObject {
  std::vector<String> Events;
  bool Allow = true;
  // The entry is logged before the answer is given, so a refused move leaves a "begin" too. The
  // answer goes back through the AllowMove reference.
  void Begin(TObject*, TControl* Control, bool& AllowMove) {
    Events.push_back(QStringLiteral("begin ") + Control->Name());
    AllowMove = Allow;
  }
  void End(TObject*, TControl* Control) { Events.push_back(QStringLiteral("end ") + Control->Name()); }
};

TEST_F(MoreExtControls, AControlBarPutsItsBandsInRowsAndMovesThemByTheGrip) {
  auto* bar = Add<TControlBar>("Bar", 0, 0, 300, 60);
  auto* a = new TEdit(Form);
  a->SetName(QStringLiteral("A"));
  a->SetBounds(0, 0, 80, 21);
  a->SetParent(bar);
  auto* b = new TEdit(Form);
  b->SetName(QStringLiteral("B"));
  b->SetBounds(50, 0, 80, 21);
  b->SetParent(bar);
  EXPECT_EQ(a->Left(), 11) << "after its grip";
  // B asks for x 50, but A's band runs to 11 + 80 = 91, so B is pushed right to make room for its
  // own 11-pixel grip, to 102 or beyond.
  EXPECT_GE(b->Left(), a->Left() + a->Width() + 11);
  // A row is 26 pixels high and the edit is centred in it; integer division makes the top 2.
  EXPECT_EQ(a->Top(), (26 - 21) / 2);
  TBandLog log;
  bar->OnBeginBandMove = Bind<&TBandLog::Begin>(&log);
  bar->OnEndBandMove = Bind<&TBandLog::End>(&log);
  Show();
  // Drag B's grip down into the second row.
  QWidget* w = bar->Widget();
  // Five pixels left of the edit falls inside its 11-pixel grip.
  const QPoint grip(b->Left() - 5, b->Top() + 5);
  QTest::mousePress(w, Qt::LeftButton, {}, grip);
  QTest::mouseMove(w, QPoint(40, 35));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 35));
  // Dividing the top by the row height gives the row: the drop at y 35 lies in row 1, which covers
  // 26 to 51.
  EXPECT_EQ(b->Top() / 26, 1);
  EXPECT_EQ(log.Events, (std::vector<String>{"begin B", "end B"}));
  log.Allow = false;
  // The same drag with A's grip, but now the handler answers false, so A has to stay in row 0.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(a->Left() - 5, a->Top() + 5));
  QTest::mouseMove(w, QPoint(40, 35));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 35));
  EXPECT_EQ(a->Top() / 26, 0) << "refused";
}

// How a control bar paints itself and its bands: the pixels a style leaves at points of the
// bar. One band (an edit) sits in the first row; its band runs from (0, 0) to (91, 26).
struct TBarLookCase {
  const char* Name;
  TBandDrawingStyle Style;
  TGradientDirection Direction;
  TCornerEdge Corner;
  // Red, blue and clNone are matched loosely through Nearest(); any other colour has to match
  // exactly.
  std::vector<std::pair<QPoint, TColor>> Pixels;
};

ORV_CASE_PRINTS_ITS_NAME(TBarLookCase)

// Whether a pixel is nearer one pure colour than another (red and blue are the gradient's ends).
TColor Nearest(int32_t Pixel) {
  // Red is in the lowest byte and blue in the third, the byte order of a TColor.
  const int r = Pixel & 0xFF, b = (Pixel >> 16) & 0xFF;
  // An end colour counts when its own channel is above 170 and the other below 85. A pixel halfway
  // along, with both near 127, gives clNone.
  if (r > 170 && b < 85) return clRed;
  if (b > 170 && r < 85) return clBlue;
  return clNone;
}

// The gradient case shows that bar and band have runs of their own. At y 23 the bar is about 23/60
// of the way, with red near 157 and blue near 98, so it gives clNone; the 26-pixel band is nearly
// at its end there and gives blue. In the corner cases the point (0, 0) shows the frame when
// square and the bar behind it when rounded.
const TBarLookCase BarLookCases[] = {
    {"ClassicFillsWithTheColour", bandstyle::dsNormal, gdVertical, ceNone,
     {{{250, 2}, clBtnFace}, {{250, 57}, clBtnFace}, {{9, 2}, clBtnFace}}},
    {"GradientRunsDownTheBarAndEachBand", bandstyle::dsGradient, gdVertical, ceNone,
     {{{250, 1}, clRed}, {{250, 58}, clBlue}, {{9, 2}, clRed}, {{9, 23}, clBlue},
      {{250, 23}, clNone}}},
    {"GradientRunsAcross", bandstyle::dsGradient, gdHorizontal, ceNone,
     {{{1, 45}, clRed}, {{298, 45}, clBlue}, {{1, 58}, clRed}, {{298, 2}, clBlue}}},
    {"NoCornerEdgeFramesSquare", bandstyle::dsNormal, gdVertical, ceNone,
     {{{0, 0}, clBtnHighlight}, {{90, 24}, clBtnShadow}, {{45, 0}, clBtnHighlight}}},
    {"ALargeCornerEdgeRoundsTheBand", bandstyle::dsNormal, gdVertical, ceLarge,
     {{{0, 0}, clBtnFace}, {{90, 24}, clBtnFace}, {{45, 0}, clBtnShadow}}},
    {"RoundedGradientBandsLeaveTheBarInTheCorners", bandstyle::dsGradient, gdHorizontal,
     ceLarge, {{{0, 0}, clRed}, {{45, 0}, clBtnShadow}}},
};

// Derives from FormFixture directly, without registering the controls: its test creates them in
// code and reads no form text.
class ControlBarLook : public FormFixture, public ::testing::WithParamInterface<TBarLookCase> {
protected:
  ControlBarLook() : FormFixture(320, 80) {}
};

TEST_P(ControlBarLook, PaintsTheBarAndItsBandsInItsStyle) {
  const TBarLookCase& c = GetParam();
  auto* bar = Add<TControlBar>("Bar", 0, 0, 300, 60);
  auto* edit = new TEdit(Form);
  edit->SetBounds(0, 0, 80, 21);
  edit->SetParent(bar);
  bar->SetDrawingStyle(c.Style);
  bar->SetGradientDirection(c.Direction);
  bar->SetCornerEdge(c.Corner);
  // The gradient colours are set in the dsNormal cases too, where the bar must still be painted in
  // clBtnFace.
  bar->SetGradientStartColor(clRed);
  bar->SetGradientEndColor(clBlue);
  Show();
  const QImage image = Snapshot(bar);
  for (const auto& [at, colour] : c.Pixels) {
    const int32_t pixel = PixelColor(image, at.x(), at.y());
    // Gradient pixels are blends, so they are matched to the nearer end. System colours such as
    // clBtnFace are turned into RGB before an exact comparison.
    if (colour == clRed || colour == clBlue || colour == clNone)
      EXPECT_EQ(Nearest(pixel), colour) << at.x() << "," << at.y() << " " << std::hex << pixel;
    else
      EXPECT_EQ(pixel, ColorToRGB(colour)) << at.x() << "," << at.y();
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, ControlBarLook, ::testing::ValuesIn(BarLookCases),
                         test::CaseName());

struct TBandPainter : TObject {
  std::vector<TControl*> Asked;
  TBandPaintOptions Keep;
  // Both the rectangle and the options are changed through references. The product of two sets is
  // their intersection, so Keep can take parts away from a band but never add any.
  void Paint(TObject*, TControl* Control, TCanvas*, TRect& ARect, TBandPaintOptions& Options) {
    Asked.push_back(Control);
    Options = Options * Keep;
    ARect.Left += 20;  // the band is drawn further right
  }
};

TEST_F(MoreExtControls, OnBandPaintChoosesWhatABandShows) {
  auto* bar = Add<TControlBar>("Bar", 0, 0, 300, 60);
  // A square frame has its highlight right in the corner, which the check at (20, 0) relies on.
  bar->SetCornerEdge(ceNone);
  auto* edit = new TEdit(Form);
  edit->SetBounds(0, 0, 80, 21);
  edit->SetParent(bar);
  TBandPainter painter;
  painter.Keep = {bpoFrame};
  bar->OnBandPaint = Bind<&TBandPainter::Paint>(&painter);
  Show();
  const QImage image = Snapshot(bar);
  ASSERT_FALSE(painter.Asked.empty());
  // A band may be painted more than once, so the test looks at the last control asked about and
  // not at the number of calls.
  EXPECT_EQ(painter.Asked.back(), edit);
  // No grip; the frame starts where the handler moved the band to.
  EXPECT_EQ(PixelColor(image, 3, 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelColor(image, 0, 0), ColorToRGB(clBtnFace));
  // The band started at x 0 and the handler added 20, so the frame's left edge is now at 20 and
  // the pixels before it show the bar.
  EXPECT_EQ(PixelColor(image, 20, 0), ColorToRGB(clBtnHighlight));
}

TEST_F(MoreExtControls, AGridPanelPutsChildrenInFreeCellsAndGrows) {
  auto* grid = Add<TGridPanel>("Grid", 0, 0, 202, 102);
  grid->SetBevelOuter(bvNone);
  std::vector<TEdit*> edits;
  for (int i = 0; i < 5; ++i) {
    auto* e = new TEdit(Form);
    e->SetName(QStringLiteral("E%1").arg(i));
    e->SetBounds(0, 0, 40, 21);
    e->SetParent(grid);
    edits.push_back(e);
  }
  EXPECT_EQ(grid->RowCollection()->Count(), 3) << "a fifth control adds a row";
  // Cells are addressed by column, then row, and filled row by row: the second edit is in column 1
  // of row 0, the fifth in column 0 of row 2.
  EXPECT_EQ(grid->ControlCollection()->Controls(1, 0), edits[1]);
  EXPECT_EQ(grid->ControlCollection()->Controls(0, 2), edits[4]);
  // Three rows of percents 50, 50 and 0: the new row takes nothing until given a size.
  grid->RowCollection()->Items(2)->SetSizeStyle(ssAbsolute);
  grid->RowCollection()->Items(2)->SetValue(22);
  // The absolute 22 pixels come off first: 102 - 22 = 80, shared by the two 50 percent rows as 40
  // each. The two columns halve 202 into 101.
  EXPECT_EQ(grid->CellRect(1, 0), Rect(101, 0, 202, 40));
  EXPECT_EQ(grid->CellRect(0, 2), Rect(0, 80, 101, 102));
  EXPECT_EQ(edits[3]->BoundsRect().TopLeft(), TPoint(101, 40));
  EXPECT_FALSE(grid->IsRowEmpty(2));
  EXPECT_TRUE(grid->IsColumnEmpty(1) == false);
  grid->ControlCollection()->Items(0)->SetColumnSpan(2);
  edits[4]->Free();
  EXPECT_EQ(grid->ControlCollection()->IndexOf(edits[0]), 0);
  // Freeing an edit also removes its item from the collection, so five become four.
  EXPECT_EQ(grid->ControlCollection()->Count(), 4);
  EXPECT_THROW(grid->ControlCollection()->Items(1)->SetLocation(0, 1), EGridPanelException);
  grid->SetExpandStyle(emFixedSize);
  // The grid has columns 0 and 1, so asking for column 2 raises an exception.
  EXPECT_THROW(grid->CellRect(2, 0), EGridPanelException);
}

struct TLinkLog : TObject {
  std::vector<String> Clicks;
  void Clicked(TObject*, const String& Link, TSysLinkType Type) {
    // Any type other than sltURL is logged as "id".
    Clicks.push_back(Link + (Type == sltURL ? QStringLiteral(" url") : QStringLiteral(" id")));
  }
};

// A themed link shows without its underline until the mouse is over it.
TEST_F(MoreExtControls, AThemedLinkIsUnderlinedOnlyUnderTheMouse) {
  auto* link = Add<TLinkLabel>("Help", 8, 8);
  link->SetCaption(QStringLiteral("<a>manual</a>"));
  Show();
  // Taken before the theme is on, this picture is the reference for the underlined look; the later
  // checks compare whole images with it.
  const QImage underlined = Snapshot(link);
  link->SetUseVisualStyle(true);
  const QImage plain = Snapshot(link);
  EXPECT_NE(plain, underlined);
  QWidget* w = link->Widget();
  QTest::mouseMove(w, QPoint(link->Width() / 2, link->Height() / 2));
  EXPECT_EQ(Snapshot(link), underlined) << "under the mouse";
  // A point 20 pixels beyond the right and bottom edges, so the pointer is no longer over the
  // link.
  QTest::mouseMove(w, QPoint(link->Width() + 20, link->Height() + 20));
  EXPECT_EQ(Snapshot(link), plain) << "the mouse gone";
  link->SetUseVisualStyle(false);
  EXPECT_EQ(Snapshot(link), underlined);
}

TEST_F(MoreExtControls, ALinkLabelFindsItsLinks) {
  auto* link = Add<TLinkLabel>("Help", 8, 8);
  link->SetCaption(QStringLiteral("See <a href=\"https://example.org/nc\">the manual</a> or "
                                  "<a>settings</a>."));
  EXPECT_EQ(link->PlainText(), QStringLiteral("See the manual or settings."));
  ASSERT_EQ(link->LinkCount(), 2);
  EXPECT_EQ(link->Links(0), QStringLiteral("https://example.org/nc"));
  TLinkLog log;
  link->OnLinkClick = Bind<&TLinkLog::Clicked>(&log);
  link->ClickLink(0);
  link->ClickLink(1);
  // A link with an href reports its address as a URL; one without reports its own text as an id.
  EXPECT_EQ(log.Clicks, (std::vector<String>{"https://example.org/nc url", "settings id"}));
}

TEST_F(MoreExtControls, ATrayIconKeepsItsStateWithoutATray) {
  TTrayIcon tray(Form);
  tray.SetHint(QStringLiteral("Filter running"));
  tray.SetVisible(true);
  // Visible() returns the value that was set, whether or not a tray exists to show the icon.
  EXPECT_TRUE(tray.Visible());
  // Offscreen there is no tray: nothing shows and the balloon says so.
  if (!TTrayIcon::TrayAvailable()) {
    EXPECT_FALSE(tray.ShowBalloonHint());
  }
}

// Animate steps the icon through its image list every AnimateInterval while it is visible.
TEST_F(MoreExtControls, AnAnimatedTrayIconStepsThroughItsIcons) {
  TTrayIcon tray(Form);
  auto* icons = new TCustomImageList(Form);
  icons->SetWidth(16);
  icons->SetHeight(16);
  // The bitmaps are left blank because the test follows the index, not the picture.
  for (int i = 0; i < 3; ++i) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    icons->Add(&bitmap, nullptr);
  }
  tray.SetIcons(icons);
  tray.SetAnimateInterval(20);
  tray.SetAnimate(true);
  // Four intervals of 20 ms pass, time enough for a step if the timer were running.
  QTest::qWait(80);
  EXPECT_EQ(tray.IconIndex(), 0);  // not visible: no steps
  tray.SetVisible(true);
  std::set<int> seen;
  // Polls every 10 ms, twice per interval, for about a second at most, and stops once three
  // indexes have been seen. A slow timer therefore only lengthens the test.
  for (int i = 0; i < 100 && seen.size() < 3; ++i) {
    QTest::qWait(10);
    seen.insert(tray.IconIndex());
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  tray.SetAnimate(false);
  // The icon may stop at any index, so the checks below compare with this value and not with 0.
  const int stopped = tray.IconIndex();
  QTest::qWait(80);
  EXPECT_EQ(tray.IconIndex(), stopped);
  // Read from a form file, the icon takes up its state once loading is over.
  tray.IncludeState(csLoading);
  // While csLoading is set, the property is stored but no step is taken, even after three
  // intervals.
  tray.SetAnimate(true);
  QTest::qWait(60);
  EXPECT_EQ(tray.IconIndex(), stopped) << "loading";
  // The flag has to be cleared before Loaded(), which then starts the animation that was held
  // back.
  tray.ExcludeState(csLoading);
  tray.Loaded();
  for (int i = 0; i < 100 && tray.IconIndex() == stopped; ++i) QTest::qWait(10);
  EXPECT_NE(tray.IconIndex(), stopped) << "loaded";
}

}  // namespace
