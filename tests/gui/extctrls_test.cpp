// The extended controls: panels and bevels as painted, shapes and images, a splitter dragged
// with the mouse resizing its neighbour, radio groups chosen by click and by program, and form
// streaming.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/extctrls.h"
#include "platform/rtl/exceptions.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

class ExtCtrls : public FormFixture {
protected:
  ExtCtrls() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterExtControls();
  }

  // Takes a new snapshot at each call, so it sees changes made since the last one. Tests that
  // check several points of one state keep a single image instead. X and Y are form coordinates.
  int32_t Pixel(int X, int Y) { return PixelColor(Snapshot(Form), X, Y); }
};

TEST_F(ExtCtrls, APanelPaintsItsBevelsAndCaptionAndAlignsChildrenInsideThem) {
  auto* panel = Add<TPanel>("Panel", 10, 10, 200, 100);
  panel->SetCaption(QStringLiteral("Spindle"));
  // The form owns the inner panel, but it is the parent set on the next line that decides where it
  // is placed and aligned.
  auto* inner = new TPanel(Form);
  inner->SetParent(panel);
  inner->SetAlign(alTop);
  inner->SetHeight(20);
  EXPECT_EQ(inner->BoundsRect(), Rect(1, 1, 199, 21)) << "inside the raised outer bevel";
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetBorderWidth(3);
  // The inset is the border of 3 plus two bevels of 2, so 7 on each side: the right edge is 200 -
  // 7 = 193, and the height of 20 puts the bottom at 27.
  EXPECT_EQ(inner->BoundsRect(), Rect(7, 7, 193, 27));
  // Back to a single bevel one pixel wide, so that the outermost column on each side holds just
  // one bevel colour.
  panel->SetBevelInner(bvNone);
  panel->SetBevelWidth(1);
  panel->SetBorderWidth(0);
  // The inner panel would otherwise cover form rows 11 to 30, and with them the point (20, 20)
  // that is checked for the panel's own colour.
  inner->SetVisible(false);
  panel->SetColor(clYellow);
  Show();
  const QImage image = Snapshot(Form);
  EXPECT_EQ(PixelColor(image, 10, 50), int32_t(ColorToRGB(clBtnHighlight))) << "left edge";
  // The panel starts at 10 and is 200 wide, so its last column is 209.
  EXPECT_EQ(PixelColor(image, 209, 50), int32_t(ColorToRGB(clBtnShadow))) << "right edge";
  EXPECT_EQ(PixelColor(image, 20, 20), int32_t(clYellow));
  // The panel's centre is at (110, 60), and the area scanned lies evenly around it. Yellow is far
  // lighter than the limit of 100, so only text pixels count, and asking for just over 10 leaves
  // room for differences between fonts.
  int dark = 0;  // the caption in the middle
  for (int y = 50; y < 70; ++y)
    for (int x = 80; x < 140; ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 10);
  panel->SetBevelOuter(bvLowered);
  EXPECT_EQ(Pixel(10, 50), int32_t(ColorToRGB(clBtnShadow)));
}

// One bevel to draw and three points to probe. The points are relative to the bevel's top left
// corner; with a size of 50 by 40 the last column is 49 and the last row 39.
struct TBevelCase {
  const char* Name;
  TBevelShape Shape;
  TBevelStyle Style;
  TPoint Shadow, Highlight, Untouched;
};
ORV_CASE_PRINTS_ITS_NAME(TBevelCase)

class BevelShapes : public ExtCtrls, public ::testing::WithParamInterface<TBevelCase> {};

// Adds the bevel's position of 20, 20 to each point, since the snapshot is of the whole form. The
// untouched point must show the form's own face colour, because a bevel fills nothing.
TEST_P(BevelShapes, DrawTheirLinesInTheStylesColours) {
  const TBevelCase& c = GetParam();
  auto* bevel = Add<TBevel>("Bevel", 20, 20, 50, 40);
  bevel->SetShape(c.Shape);
  bevel->SetStyle(c.Style);
  Show();
  const QImage image = Snapshot(Form);
  EXPECT_EQ(PixelColor(image, 20 + c.Shadow.X, 20 + c.Shadow.Y), int32_t(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(PixelColor(image, 20 + c.Highlight.X, 20 + c.Highlight.Y),
            int32_t(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(PixelColor(image, 20 + c.Untouched.X, 20 + c.Untouched.Y),
            int32_t(ColorToRGB(clBtnFace)));
}

// Raised swaps the two colours of lowered. A box has one colour on the left and the other on the
// right, while the line shapes and the frame put both side by side: the lowered right line has
// shadow in column 48 and highlight in 49.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BevelShapes,
    ::testing::Values(
        TBevelCase{"LoweredBox", bsBox, bsLowered, {0, 10}, {49, 10}, {25, 20}},
        TBevelCase{"RaisedBox", bsBox, bsRaised, {49, 10}, {0, 10}, {25, 20}},
        TBevelCase{"LoweredTopLine", bsTopLine, bsLowered, {10, 0}, {10, 1}, {10, 39}},
        TBevelCase{"LoweredBottomLine", bsBottomLine, bsLowered, {10, 38}, {10, 39}, {10, 0}},
        TBevelCase{"RaisedLeftLine", bsLeftLine, bsRaised, {1, 10}, {0, 10}, {49, 10}},
        TBevelCase{"LoweredRightLine", bsRightLine, bsLowered, {48, 10}, {49, 10}, {0, 10}},
        TBevelCase{"LoweredFrame", bsFrame, bsLowered, {0, 10}, {1, 10}, {25, 20}}),
    test::CaseName());

TEST_F(ExtCtrls, ShapesFillTheirOutlineWithTheirBrush) {
  auto* circle = Add<TShape>("Circle", 20, 20, 80, 40);
  circle->SetShape(stCircle);
  circle->Brush()->SetColor(clRed);
  auto* box = Add<TShape>("Box", 120, 20, 40, 40);
  box->Pen()->SetColor(clBlue);
  box->Pen()->SetWidth(3);
  box->Brush()->SetColor(clLime);
  Show();
  const QImage image = Snapshot(Form);
  // The control is 80 by 40, so the circle is 40 across and spans form columns 40 to 80 around the
  // centre (60, 40). Column 22 is inside the control but outside the circle.
  EXPECT_EQ(PixelColor(image, 60, 40), int32_t(clRed));
  EXPECT_EQ(PixelColor(image, 22, 40), int32_t(ColorToRGB(clBtnFace)))
      << "a circle takes the shorter side, centred";
  // The pen is 3 wide, so column 121, one in from the box's left edge at 120, still belongs to the
  // outline.
  EXPECT_EQ(PixelColor(image, 121, 40), int32_t(clBlue));
  EXPECT_EQ(PixelColor(image, 140, 40), int32_t(clLime));
  // A change of brush shows at the next paint.
  circle->Brush()->SetColor(clBlue);
  EXPECT_EQ(Pixel(60, 40), int32_t(clBlue));
}

TEST_F(ExtCtrls, PaintBoxesDrawThroughOnPaint) {
  struct TPainter : TObject {
    TPaintBox* Box = nullptr;
    // Draws in the box's own coordinates: the 10 by 10 square at its origin appears at 30 to 39 on
    // the form, so (35, 35) is painted and (45, 45) is not.
    void Paint(TObject*) {
      Box->Canvas()->Brush()->SetColor(clFuchsia);
      Box->Canvas()->FillRect(Rect(0, 0, 10, 10));
    }
  } painter;
  auto* box = Add<TPaintBox>("Box", 30, 30, 50, 50);
  // Has to be set before the form is shown, because the handler goes through this pointer at the
  // first paint.
  painter.Box = box;
  box->OnPaint = Bind<&TPainter::Paint>(&painter);
  Show();
  EXPECT_EQ(Pixel(35, 35), int32_t(clFuchsia));
  EXPECT_EQ(Pixel(45, 45), int32_t(ColorToRGB(clBtnFace)));
}

struct TImageCase {
  const char* Name;
  bool Stretch, Proportional, Center;
  // In the image control's coordinates, with right and bottom exclusive.
  TRect Expected;  // a 40 x 20 picture in a 100 x 50 image
};
ORV_CASE_PRINTS_ITS_NAME(TImageCase)

class ImagePlacement : public ExtCtrls, public ::testing::WithParamInterface<TImageCase> {};

TEST_P(ImagePlacement, PutsThePictureWhereItsOptionsSay) {
  auto* image = Add<TImage>("Image", 10, 10, 100, 50);
  TBitmap bitmap(40, 20);
  bitmap.Canvas()->Brush()->SetColor(clGreen);
  bitmap.Canvas()->FillRect(Rect(0, 0, 40, 20));
  image->Picture()->SetBitmap(&bitmap);
  image->SetStretch(GetParam().Stretch);
  image->SetProportional(GetParam().Proportional);
  image->SetCenter(GetParam().Center);
  // Checked before Show(): the placement follows from the options and sizes alone and needs no
  // window.
  EXPECT_EQ(image->DestRect(), GetParam().Expected);
  Show();
  const TRect r = GetParam().Expected;
  // The two points lie one pixel in from opposite corners of the expected rectangle; as Right is
  // exclusive, the last column is Right - 1 and the one probed is Right - 2.
  EXPECT_EQ(Pixel(10 + r.Left + 1, 10 + r.Top + 1), int32_t(clGreen));
  EXPECT_EQ(Pixel(10 + r.Right - 2, 10 + r.Bottom - 2), int32_t(clGreen));
}

// Centring splits the spare room: (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15. Stretching scales by
// 2.5 both ways, and because picture and control are both 2 to 1, the proportional case fills the
// control too and leaves centring nothing to move.
INSTANTIATE_TEST_SUITE_P(
    Options, ImagePlacement,
    ::testing::Values(TImageCase{"Plain", false, false, false, Rect(0, 0, 40, 20)},
                      TImageCase{"Centered", false, false, true, Rect(30, 15, 70, 35)},
                      TImageCase{"Stretched", true, false, false, Rect(0, 0, 100, 50)},
                      TImageCase{"Proportional", true, true, true, Rect(0, 0, 100, 50)}),
    test::CaseName());

TEST_F(ExtCtrls, AnImagesCanvasIsItsBitmapsAndAutoSizeFollowsThePicture) {
  auto* image = Add<TImage>("Image", 10, 10, 60, 30);
  // Called for its side effect: asking an image without a picture for its canvas gives it a bitmap
  // of the control's size, here 60 wide.
  image->Canvas()->Pixels(5, 5);
  ASSERT_TRUE(Is<TBitmap>(image->Picture()->Graphic()));
  EXPECT_EQ(image->Picture()->Width(), 60);
  image->SetAutoSize(true);
  TBitmap bitmap(25, 15);
  image->Picture()->SetBitmap(&bitmap);
  EXPECT_EQ(image->Width(), 25);
  EXPECT_EQ(image->Height(), 15);
  TIcon icon;
  image->Picture()->SetIcon(&icon);
  // Only a bitmap offers a canvas to draw on, so with an icon as the picture the call throws and
  // does not replace the icon.
  EXPECT_THROW(image->Canvas(), EInvalidOperation);
}

// ---- Splitters -----------------------------------------------------------------------------

struct TSplitterLog : TObject {
  int Moved = 0;
  // Wider than the 400 pixel form, so OnCanResize accepts any size the drags can ask for until a
  // test lowers the limit.
  int Limit = 1000;
  void OnMoved(TObject*) { ++Moved; }
  void CanResize(TObject*, int& NewSize, bool& Accept) { Accept = NewSize <= Limit; }
};

// Lays out a panel of 100, a splitter of 3 and a panel filling the rest of a form 400 wide. Both
// left-aligned controls are created at their final positions, which puts the splitter to the right
// of the panel it resizes.
class Splitters : public ExtCtrls {
protected:
  void SetUp() override {
    ExtCtrls::SetUp();
    Left = Add<TPanel>("LeftPanel", 0, 0, 100, 300);
    Left->SetAlign(alLeft);
    Splitter = Add<TSplitter>("Splitter", 100, 0, 3, 300);
    Splitter->SetAlign(alLeft);
    Rest = Add<TPanel>("Rest", 103, 0, 100, 300);
    Rest->SetAlign(alClient);
    Splitter->OnMoved = Bind<&TSplitterLog::OnMoved>(&Events);
    Splitter->OnCanResize = Bind<&TSplitterLog::CanResize>(&Events);
  }
  // Presses on the splitter, moves by the steps and releases.
  void Drag(std::initializer_list<int> Steps) {
    // The events go to the form's widget in form coordinates and reach the splitter from there.
    QWidget* w = Form->Widget();
    // Starts inside the bar at its present position, so that drags can follow one another in a
    // test.
    int x = Splitter->Left() + 1;
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(x, 50));
    for (int step : Steps) {
      // Steps add up: {10, 10, -30} visits offsets 10, 20 and -10 from the press.
      x += step;
      // A move event names no button of its own; the left button is passed as held down, since
      // without it this would be a plain hover and not a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(x, 50), w->mapToGlobal(QPointF(x, 50)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(x, 50));
  }
  TPanel* Left = nullptr;
  TSplitter* Splitter = nullptr;
  TPanel* Rest = nullptr;
  TSplitterLog Events;
};

TEST_F(Splitters, DraggingResizesTheNeighbourWhenReleased) {
  Show();
  EXPECT_EQ(Splitter->FindResizedControl(), Left);
  Drag({20, 20});
  // 100 + 20 + 20 = 140, and the 3 pixel bar puts the rest at 143. Two moves give a single
  // OnMoved, as the size is applied once, at the release.
  EXPECT_EQ(Left->Width(), 140);
  EXPECT_EQ(Splitter->Left(), 140);
  EXPECT_EQ(Rest->Left(), 143);
  EXPECT_EQ(Events.Moved, 1);
}

TEST_F(Splitters, WithUpdateTheNeighbourFollowsTheMouse) {
  Splitter->SetResizeStyle(rsUpdate);
  Show();
  Drag({10, 10, -30});
  EXPECT_EQ(Left->Width(), 90);
  // One event for each of the three moves; the release adds none, because the width is already 90.
  EXPECT_EQ(Events.Moved, 3);
}

// rsLine and rsPattern show where the splitter will go while the mouse is down; the
// neighbour takes the size on release. rsNone shows nothing.
TEST_F(Splitters, LineAndPatternShowTheLineWhileDragging) {
  struct TCase {
    const char* Name;
    TResizeStyle Style;
    bool Line;
  };
  const TCase cases[] = {{"line", rsLine, true}, {"pattern", rsPattern, true},
                         {"none", rsNone, false}};
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous round ended at 140, so the panel goes back to 100 first, and the press position
    // is worked out from the splitter after that.
    Left->SetWidth(100);
    Splitter->SetResizeStyle(c.Style);
    QWidget* w = Form->Widget();
    const int x = Splitter->Left() + 1;
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(x, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(x + 40, 50), w->mapToGlobal(QPointF(x + 40, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    EXPECT_EQ(Left->Width(), 100) << "not before the release";
    TControl* line = Splitter->DragLine();
    // Stops the test on a mismatch, so the block below only uses a line that is expected.
    ASSERT_EQ(line != nullptr, c.Line);
    if (line) {
      EXPECT_EQ(line->BoundsRect(), Rect(140, 0, 143, 300));
      const QImage image = Snapshot(Form);
      int dark = 0;
      // Column 141 is the middle of the 3 pixel line. Over ten rows a solid line gives 10 dark
      // pixels, and the pattern, which leaves out half of them, gives 5.
      for (int y = 10; y < 20; ++y)
        dark += PixelColor(image, 141, y) == int32_t(ColorToRGB(clWindowFrame));
      EXPECT_EQ(dark, c.Style == rsLine ? 10 : 5);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(x + 40, 50));
    EXPECT_EQ(Splitter->DragLine(), nullptr);
    EXPECT_EQ(Left->Width(), 140);
  }
}

// A control turned from a side to an edge, or back, swaps its width and height: a splitter set
// to alTop is a bar 3 pixels high, not the form's height.
TEST_F(Splitters, TurningFromASideToAnEdgeSwapsWidthAndHeight) {
  struct TCase {
    const char* Name;
    TAlign From, To;
    int Width, Height;
  };
  // The form is 400 by 300. From left to top, 3 by 300 becomes 300 by 3, and the alignment then
  // stretches the width to 400. From left to right both are sides, so nothing is swapped.
  const TCase cases[] = {
      {"left to top", alLeft, alTop, 400, 3},
      {"left to bottom", alLeft, alBottom, 400, 3},
      {"top back to right", alTop, alRight, 3, 300},
      {"left to right keeps its width", alLeft, alRight, 3, 300},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* splitter = Add<TSplitter>("Turned", 0, 0, 3, 300);
    splitter->SetAlign(c.From);
    // Makes this case start from a bar 3 high, whatever height the turn to alTop left it with.
    if (c.From == alTop) splitter->SetHeight(3);
    splitter->SetAlign(c.To);
    EXPECT_EQ(splitter->Width(), c.Width);
    EXPECT_EQ(splitter->Height(), c.Height);
    // A bar left behind at the top or bottom would take away from the height of 300 that the later
    // side cases expect.
    delete splitter;
  }
}

TEST_F(Splitters, LimitsSnapAndVetoes) {
  Show();
  Drag({500});
  // Each drag here starts where the one before left the splitter, so the order of the steps
  // matters.
  EXPECT_EQ(Left->Width(), 400 - 30 - 3) << "MinSize is left for the other side";
  // The splitter is at 367, so this asks for a width of 20. That is under MinSize of 30 but not
  // under its half, 15, so the width is raised to 30.
  Drag({20 - 367});
  EXPECT_EQ(Left->Width(), 30) << "not below MinSize";
  Drag({-20});
  // 30 - 20 asks for 10, which is less than 15.
  EXPECT_EQ(Left->Width(), 0) << "dragged below half of MinSize: snapped shut";
  Drag({60});
  EXPECT_EQ(Left->Width(), 60) << "a closed neighbour is still found";
  Events.Limit = 80;
  Drag({50});
  // 60 + 50 = 110 is over the limit of 80, and a refused size leaves the old width instead of
  // being cut down to the limit.
  EXPECT_EQ(Left->Width(), 60) << "OnCanResize refused";
}

// ---- Radio groups --------------------------------------------------------------------------

TEST_F(ExtCtrls, RadioGroupsKeepOneButtonPerItemAndReportTheChoice) {
  auto* group = Add<TRadioGroup>("Group", 10, 10, 200, 120);
  group->SetCaption(QStringLiteral("Plane"));
  group->OnClick = Bind<&TEventLog::Clicked>(&Log);
  for (const char* plane : {"G17 XY", "G18 ZX", "G19 YZ"})
    group->Items()->Add(QString::fromLatin1(plane));
  ASSERT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Buttons(1)->Caption(), QStringLiteral("G18 ZX"));
  // Buttons() throws on an index past the end, whereas SetItemIndex further down brings such an
  // index into range.
  EXPECT_THROW(group->Buttons(3), EListError);
  group->SetItemIndex(0);
  EXPECT_EQ(Log.Count(QStringLiteral("Group click")), 1) << "set by program: one click";
  group->SetItemIndex(0);
  // Setting the index it already has is no change, so the count stays at 1.
  EXPECT_EQ(Log.Count(QStringLiteral("Group click")), 1);
  Show();
  QTest::mouseClick(group->Buttons(2)->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_FALSE(group->Buttons(0)->Checked());
  // Moving from item 0 to item 2 unchecks one button and checks another, yet the group reports a
  // single click.
  EXPECT_EQ(Log.Count(QStringLiteral("Group click")), 2);
  EXPECT_EQ(Form->ActiveControl(), group->Buttons(2)) << "the click focused it";
  // Two columns: the second starts half way across.
  group->SetColumns(2);
  // Three items in two columns make two rows, filled downwards: items 0 and 1 share the first
  // column, and item 2 starts the second in the top row.
  EXPECT_EQ(group->Buttons(0)->Left(), group->Buttons(1)->Left());
  EXPECT_GT(group->Buttons(2)->Left(), 90);
  EXPECT_EQ(group->Buttons(2)->Top(), group->Buttons(0)->Top());
  group->Items()->Delete(2);
  EXPECT_EQ(group->ItemIndex(), -1) << "the chosen item went";
  EXPECT_EQ(Form->ActiveControl(), nullptr) << "the focused button went with it";
  group->SetItemIndex(5);
  // Two items are left, so 5 becomes the last index, 1. The value -1 is not raised to 0: it clears
  // the choice.
  EXPECT_EQ(group->ItemIndex(), 1) << "kept within the items";
  group->SetItemIndex(-1);
  EXPECT_FALSE(group->Buttons(1)->Checked());
}

// WordWrap breaks a caption wider than its column into lines that fit; without it the caption
// stays on one line.
TEST_F(ExtCtrls, ARadioGroupWrapsItsCaptionsWithWordWrap) {
  auto* group = Add<TRadioGroup>("Group", 10, 10, 130, 120);
  group->Items()->Add(QStringLiteral("Feed rate override in percent of the programmed feed"));
  group->Items()->Add(QStringLiteral("Rapid"));
  Show();
  EXPECT_FALSE(group->Buttons(0)->Caption().contains(QLatin1Char('\n')));
  group->SetWordWrap(true);
  const QStringList lines = group->Buttons(0)->Caption().split(QLatin1Char('\n'));
  EXPECT_GT(lines.size(), 2);
  // Line breaks take the place of spaces, so joining with spaces gives the item back. The item
  // string itself stays unbroken.
  EXPECT_EQ(lines.join(QLatin1Char(' ')), group->Items()->Strings(0));
  TBitmap measure(1, 1);
  // Widths depend on the font, so the lines are measured with the group's own; the limit comes to
  // 96 pixels.
  measure.Canvas()->Font()->Assign(group->Font());
  for (const QString& line : lines) EXPECT_LE(measure.Canvas()->TextWidth(line), 130 - 10 - 24);
  EXPECT_EQ(group->Buttons(1)->Caption(), "Rapid");
  // The widget shows the lines: the button's text grows taller than one line.
  const int oneLine = measure.Canvas()->TextHeight(QStringLiteral("0"));
  EXPECT_GT(group->Buttons(0)->Widget()->sizeHint().height(), 2 * oneLine);
  group->SetWordWrap(false);
  // The caption is taken from the item again, so no line breaks remain from the wrapping.
  EXPECT_EQ(group->Buttons(0)->Caption(), group->Items()->Strings(0));
}

// ---- Streaming -----------------------------------------------------------------------------

const std::string ExtForm = DialogText("Setup", 240, 360,
    "  object Divider: TSplitter\r\n"
    "    Left = 120\r\n"
    "    Top = 0\r\n"
    "    Width = 3\r\n"
    "    Height = 240\r\n"
    "    MinSize = 60\r\n"
    "    ResizeStyle = rsUpdate\r\n"
    "  end\r\n"
    "  object Line: TBevel\r\n"
    "    Left = 136\r\n"
    "    Top = 120\r\n"
    "    Width = 185\r\n"
    "    Height = 2\r\n"
    "    Shape = bsTopLine\r\n"
    "  end\r\n"
    "  object Sketch: TPaintBox\r\n"
    "    Left = 136\r\n"
    "    Top = 128\r\n"
    "    Width = 105\r\n"
    "    Height = 105\r\n"
    "  end\r\n"
    "  object Side: TPanel\r\n"
    "    Left = 0\r\n"
    "    Top = 0\r\n"
    "    Width = 120\r\n"
    "    Height = 240\r\n"
    "    Align = alLeft\r\n"
    "    BevelInner = bvLowered\r\n"
    "    BevelWidth = 2\r\n"
    "    Caption = 'Tools'\r\n"
    "    TabOrder = 0\r\n"
    "    object Preview: TImage\r\n"
    "      Left = 8\r\n"
    "      Top = 8\r\n"
    "      Width = 64\r\n"
    "      Height = 64\r\n"
    "      Center = True\r\n"
    "      Stretch = True\r\n"
    "    end\r\n"
    "    object Marker: TShape\r\n"
    "      Left = 8\r\n"
    "      Top = 80\r\n"
    "      Width = 20\r\n"
    "      Height = 20\r\n"
    "      Brush.Color = clRed\r\n"
    "      Shape = stCircle\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Plane: TRadioGroup\r\n"
    "    Left = 136\r\n"
    "    Top = 8\r\n"
    "    Width = 185\r\n"
    "    Height = 105\r\n"
    "    Caption = 'Plane'\r\n"
    "    Columns = 2\r\n"
    "    ItemIndex = 1\r\n"
    "    Items.Strings = (\r\n"
    "      'G17'\r\n"
    "      'G18'\r\n"
    "      'G19')\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n");

// The text is compared twice, right after loading and after the form has been shown and hidden, so
// neither loading nor showing may alter a stored property. Divider comes before Side, the panel it
// adjoins, and still has to keep its Left of 120.
TEST(ExtCtrlsStreaming, AFormWithEachControlLoadsAndWritesBackByteForByte) {
  RegisterExtControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(ExtForm));
  auto* plane = As<TRadioGroup>(form.FindComponent(QStringLiteral("Plane")));
  auto* side = As<TPanel>(form.FindComponent(QStringLiteral("Side")));
  ASSERT_TRUE(plane && side);
  EXPECT_EQ(plane->ButtonCount(), 3);
  // ItemIndex stands before Items.Strings in the text, so it arrives while the group is empty and
  // must be kept until the items are there, not cut down to the range.
  EXPECT_EQ(plane->ItemIndex(), 1);
  EXPECT_TRUE(plane->Buttons(1)->Checked());
  EXPECT_EQ(side->BevelInner(), bvLowered);
  EXPECT_EQ(WriteFormText(&form).toStdString(), ExtForm);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  // Showing the form can give a control the focus; clearing it keeps an active control out of the
  // text written below.
  form.SetActiveControl(nullptr);
  form.Hide();
  EXPECT_EQ(WriteFormText(&form).toStdString(), ExtForm);
}

}  // namespace
