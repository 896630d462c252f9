// Sizes and positions of any value, from form files and from code: held to what the platform can
// show, and drawing outside a paint keeps an image of the visible part only.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/widgetset.h"

#include <functional>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

constexpr int WidgetLimit = (1 << 24) - 1;
constexpr int Held = -1;  // held at the limit of a window on these screens

struct TSizeCase {
  const char* Name;
  const char* Properties;  // of the form, in form text
  const char* Child;       // of a panel on it
  int FormLeft, FormTop, FormClientWidth, FormClientHeight;
  TRect Panel;  // Left, Top, Width, Height
};

const TSizeCase SizeCases[] = {
    {"Ordinary", "Left = 10\n Top = 20\n ClientWidth = 300\n ClientHeight = 200",
     "Left = 5\n Top = 6\n Width = 70\n Height = 80", 10, 20, 300, 200, {5, 6, 70, 80}},
    {"HundredThousand", "ClientWidth = 100000\n ClientHeight = 100000",
     "Width = 100000\n Height = 100000", 0, 0, Held, Held, {0, 0, 100000, 100000}},
    {"LargestInteger",
     "Left = 2147483647\n Top = 2147483647\n ClientWidth = 2147483647\n"
     " ClientHeight = 2147483647",
     "Left = 2147483647\n Top = -2147483648\n Width = 2147483647\n Height = 2147483647",
     WidgetLimit, WidgetLimit, Held, Held, {WidgetLimit, -WidgetLimit, WidgetLimit, WidgetLimit}},
    {"Negative", "Left = -2147483648\n ClientWidth = -5\n ClientHeight = -2147483648",
     "Width = -1\n Height = -2147483648", -WidgetLimit, 0, 0, 0, {0, 0, 0, 0}},
    {"LargestMinimum",
     "ClientWidth = 300\n ClientHeight = 200\n Constraints.MinWidth = 2147483647\n"
     " Constraints.MinHeight = 2147483647",
     "Width = 10\n Height = 10\n Constraints.MinWidth = 2147483647\n"
     " Constraints.MinHeight = 2147483647",
     0, 0, Held, Held, {0, 0, WidgetLimit, WidgetLimit}},
    // Fonts of any height are made and drawn (their pixel sizes worked out without overflow).
    {"LargestFonts", "ClientWidth = 300\n ClientHeight = 200\n Font.Height = -2147483648",
     "Width = 10\n Height = 10\n ParentFont = False\n Font.Height = 50000\n Caption = 'X'",
     0, 0, 300, 200, {0, 0, 10, 10}},
};

ORV_CASE_PRINTS_ITS_NAME(TSizeCase)

class FormSizes : public testing::TestWithParam<TSizeCase> {};

TEST_P(FormSizes, AreHeldToWhatThePlatformCanShow) {
  RegisterExtControls();
  const TSizeCase& c = GetParam();
  const String text =
      QStringLiteral("object Form1: TForm\n %1\n object Panel1: TPanel\n %2\n end\nend\n")
          .arg(QString::fromLatin1(c.Properties), QString::fromLatin1(c.Child));
  TForm form(nullptr, 0);
  ReadForm(&form, ObjectTextToBinary(text));
  auto* panel = static_cast<TControl*>(form.FindComponent(QStringLiteral("Panel1")));
  ASSERT_NE(panel, nullptr);
  const TPoint window = ws::MaxWindowSize();
  EXPECT_EQ(form.Left(), c.FormLeft);
  EXPECT_EQ(form.Top(), c.FormTop);
  EXPECT_EQ(c.FormClientWidth == Held ? form.Width() : form.ClientWidth(),
            c.FormClientWidth == Held ? window.X : c.FormClientWidth);
  EXPECT_EQ(c.FormClientHeight == Held ? form.Height() : form.ClientHeight(),
            c.FormClientHeight == Held ? window.Y : c.FormClientHeight);
  EXPECT_EQ(panel->BoundsRect(),
            Bounds(c.Panel.Left, c.Panel.Top, c.Panel.Right, c.Panel.Bottom));
  // Shown and painted, whatever the sizes.
  form.Show();
  form.Widget()->repaint();
  QApplication::processEvents();
  EXPECT_LE(form.Widget()->width(), window.X);
  EXPECT_LE(form.Widget()->height(), window.Y);
}

INSTANTIATE_TEST_SUITE_P(Files, FormSizes, testing::ValuesIn(SizeCases),
                         test::CaseName());

// Code sets the same limits: client sizes that would overflow with the frame added, too.
TEST(FormSizes, CodeIsHeldToo) {
  TForm form(nullptr, 0);
  form.SetClientWidth(2147483647);
  form.SetClientHeight(2147483647);
  EXPECT_EQ(form.Width(), ws::MaxWindowSize().X);
  EXPECT_EQ(form.Height(), ws::MaxWindowSize().Y);
  auto* box = new TPaintBox(&form);
  box->SetBounds(-2147483647 - 1, 2147483647, 2147483647, 2147483647);
  EXPECT_EQ(box->BoundsRect(), Bounds(-WidgetLimit, WidgetLimit, WidgetLimit, WidgetLimit));
}

// Resize handlers that ask for sizes beyond any limit.
struct TGreedyHandlers : TObject {
  void ConstrainedResize(TObject*, int& MinWidth, int&, int&, int&) { MinWidth = 2147483647; }
  void CanResize(TObject*, int& NewWidth, int& NewHeight, bool&) {
    NewWidth = 2147483647;
    NewHeight = -2147483647 - 1;
  }
};

// Constraints and the resize handlers may ask for any size: what they ask for is held as sizes
// set directly are.
TEST(FormSizes, ConstraintsAndResizeHandlersAreHeldToo) {
  TForm form(nullptr, 0);
  form.Constraints()->SetMinWidth(2147483647);
  form.Constraints()->SetMinHeight(2147483647);
  EXPECT_EQ(form.Width(), ws::MaxWindowSize().X);
  EXPECT_EQ(form.Height(), ws::MaxWindowSize().Y);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->Constraints()->SetMinHeight(2147483647);
  EXPECT_EQ(box->Height(), WidgetLimit);
  TGreedyHandlers handlers;
  box->OnConstrainedResize = Bind<&TGreedyHandlers::ConstrainedResize>(&handlers);
  box->SetWidth(5);
  EXPECT_EQ(box->Width(), WidgetLimit);
  box->OnConstrainedResize = {};
  box->Constraints()->SetMinHeight(0);
  box->OnCanResize = Bind<&TGreedyHandlers::CanResize>(&handlers);
  box->SetBounds(0, 0, 7, 7);
  EXPECT_EQ(box->BoundsRect(), Bounds(0, 0, WidgetLimit, 0));
}

// Scaling by any factor, scrolling by any distance and many large controls aligned in a row
// end at the limit rather than wrapping round.
TEST(FormSizes, ScalingScrollingAndAlignmentAreHeld) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 200);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, -10, 100, 100);
  form.ScaleBy(2147483647, 1);
  EXPECT_EQ(box->BoundsRect(), Bounds(WidgetLimit, -WidgetLimit, WidgetLimit, WidgetLimit));
  form.ScrollBy(2147483647, -2147483647);
  EXPECT_EQ(box->Left(), WidgetLimit);
  EXPECT_EQ(box->Top(), -WidgetLimit);

  // 2^31 / 2^24: from the 129th strip on, the area left would start past the largest integer.
  auto* column = new TPanel(&form);
  column->SetParent(&form);
  int top = 0;
  for (int i = 0; i < 200; ++i) {
    auto* strip = new TPanel(&form);
    strip->SetParent(column);
    strip->SetBounds(0, top, 10, 2147483647);
    strip->SetAlign(alTop);
    top = strip->Top() + 1;
  }
  int last = -1;
  for (int i = 0; i < column->ControlCount(); ++i) {
    const TControl* strip = column->Controls(i);
    EXPECT_GE(strip->Top(), last) << "strip " << i;
    EXPECT_LE(strip->Top(), WidgetLimit) << "strip " << i;
    last = strip->Top();
  }
  EXPECT_EQ(last, WidgetLimit);
}

// Margins of any size: the bounds they leave are worked out without overflow and held.
TEST(FormSizes, MarginsAreHeld) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 200);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->Margins()->SetBounds(2147483647, -2147483647 - 1, 2147483647, 3);
  EXPECT_EQ(panel->Margins()->Left(), WidgetLimit);
  EXPECT_EQ(panel->Margins()->Top(), -WidgetLimit);
  panel->SetAlignWithMargins(true);
  panel->SetAlign(alClient);
  const TRect client = form.ClientRect();
  EXPECT_EQ(panel->BoundsRect(),
            Bounds(WidgetLimit, -WidgetLimit, 0,
                   std::min<int64_t>(WidgetLimit, int64_t(client.Height()) + WidgetLimit - 3)));
}

// A control anchored to neither side keeps its centre's proportion of the parent's width, worked
// out without overflow when both are near the limit.
TEST(FormSizes, AnAnchoredCentreNearTheLimitKeepsItsProportion) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 200);
  auto* parent = new TPanel(&form);
  parent->SetParent(&form);
  parent->SetBounds(0, 0, WidgetLimit, 100);
  auto* child = new TPaintBox(&form);
  child->SetParent(parent);
  const TRect client = parent->ClientRect();
  child->SetBounds(client.Width() - 20, 10, 10, 10);
  child->SetAnchors({});
  parent->SetWidth(WidgetLimit / 2);
  const int64_t centre = (int64_t(client.Width()) - 15) * parent->ClientWidth() / client.Width();
  EXPECT_EQ(child->Left(), centre - 5);
  EXPECT_EQ(child->Width(), 10);
}

// Controls that size themselves to their content meet the same limit through their constraints.
struct TAutoSizeCase {
  const char* Name;
  const char* Object;  // form text of the control, constraints to follow
};

const TAutoSizeCase AutoSizeCases[] = {
    {"Label", "object Label1: TLabel\n Caption = 'Feed'\n AutoSize = True"},
    {"StaticText", "object Label1: TStaticText\n Caption = 'Feed'\n AutoSize = True"},
};

ORV_CASE_PRINTS_ITS_NAME(TAutoSizeCase)

class AutoSizedControls : public testing::TestWithParam<TAutoSizeCase> {};

TEST_P(AutoSizedControls, AreHeldThroughTheirConstraints) {
  RegisterStdControls();
  RegisterExtControls();
  const String text =
      QStringLiteral("object Form1: TForm\n ClientWidth = 300\n ClientHeight = 200\n"
                     " %1\n Constraints.MinWidth = 2147483647\n"
                     " Constraints.MinHeight = 2147483647\n end\nend\n")
          .arg(QString::fromLatin1(GetParam().Object));
  TForm form(nullptr, 0);
  ReadForm(&form, ObjectTextToBinary(text));
  auto* label = static_cast<TControl*>(form.FindComponent(QStringLiteral("Label1")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Width(), WidgetLimit);
  EXPECT_EQ(label->Height(), WidgetLimit);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AutoSizedControls, testing::ValuesIn(AutoSizeCases),
                         test::CaseName());

// Drawing outside a paint on a control far larger than its window keeps only what shows: the
// drawing appears where it was made.
TEST(FormSizes, DrawingOnAHugeControlShowsInItsVisiblePart) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 200, 150);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(-50000, -50000, 100000, 100000);
  form.Show();
  QApplication::processEvents();
  box->Canvas()->Brush()->SetColor(clRed);
  box->Canvas()->FillRect(Rect(50010, 50010, 50030, 50030));
  const QImage shot = Snapshot(&form);
  EXPECT_EQ(PixelColor(shot, 20, 20), int32_t(clRed));
  EXPECT_NE(PixelColor(shot, 5, 5), int32_t(clRed));
}

// Controls that Qt's style paints through an image of their whole size (push buttons, combo
// boxes, track bars) paint only the part that shows when they are far larger than the window:
// the form looks as it does with a control that merely runs past its edge, and no image of
// gigabytes is filled first.
struct THugeControlCase {
  const char* Name;
  std::function<TWinControl*(TForm*)> Make;
  int Compared;  // how much of the form's width, from the left, looks the same
};

const THugeControlCase HugeControlCases[] = {
    {"Button", [](TForm* f) { return new TButton(f); }, 200},
    {"ComboBox", [](TForm* f) { return new TComboBox(f); }, 200},
    // Up to the second tick mark of the shorter bar: the marks keep their places.
    {"TrackBar", [](TForm* f) { return new TTrackBar(f); }, 100},
};

ORV_CASE_PRINTS_ITS_NAME(THugeControlCase)

class HugeControls : public testing::TestWithParam<THugeControlCase> {
protected:
  QImage FormWith(int AWidth) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 200, 150);
    TWinControl* control = GetParam().Make(&form);
    control->SetParent(&form);
    control->SetBounds(10, 10, AWidth, 40);
    form.Show();
    // Away from the window system's pointer, which an earlier test may have left over the
    // control: the style would draw it hovered.
    QTest::mouseMove(form.Widget()->windowHandle(), QPoint(-1000, -1000));
    return Snapshot(&form);
  }
};

TEST_P(HugeControls, PaintOnlyTheirVisiblePart) {
  const QImage past = FormWith(1000);
  const QImage huge = FormWith(WidgetLimit);
  ASSERT_EQ(huge.size(), past.size());
  // The control and what lies around it; the form's scroll bar differs with the range.
  const QRect compared(0, 0, GetParam().Compared, 60);
  EXPECT_EQ(huge.copy(compared), past.copy(compared));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HugeControls, testing::ValuesIn(HugeControlCases),
                         test::CaseName());

}  // namespace
