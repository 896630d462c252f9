// FlipChildren mirrors what a control holds, each class its own way; ScaleBy scales the
// control itself with its children.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/gui/stdctrls.h"

#include <functional>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Bounds are set before the parent, so a container that places its children on insertion already
// sees the panel's position and size. The owner, the form in these tests, frees the panel. The
// pointer is returned so a caller can nest further panels in it or align it.
TTestPanel* AddPanel(TComponent* Owner, TWinControl* Parent, TRect Bounds) {
  auto* p = new TTestPanel(Owner);
  p->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  p->SetParent(Parent);
  return p;
}

// The children's left edges (and alignments) in creation order, e.g. "10 240 alRight".
String Lefts(TWinControl* Parent) {
  QStringList parts;
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    // An aligned child is reported by its alignment, since the flip changes its side rather than a
    // chosen left. Anything other than alNone or alLeft reads as alRight, so a child aligned to
    // the top would be misnamed here.
    parts << (c->Align() == alNone ? QString::number(c->Left())
                                   : (c->Align() == alLeft ? QStringLiteral("alLeft")
                                                           : QStringLiteral("alRight")));
  }
  return parts.join(u' ');
}

// One row of the table: Make builds the control on the given form, and Read turns the state that
// should mirror into text. Read runs on both sides of the flip, so Before proves the starting
// layout and After the change.
struct TFlipCase {
  const char* Name;
  bool AllLevels;
  std::function<TWinControl*(TForm&)> Make;
  std::function<String(TWinControl*)> Read;
  const char* Before;
  const char* After;
};

class FlipChildren : public ::testing::TestWithParam<TFlipCase> {};

TEST_P(FlipChildren, MirrorsWhatTheControlHolds) {
  const TFlipCase& c = GetParam();
  // The form lives on the stack and owns what Make creates, so the control pointer is valid only
  // inside this test body.
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 400, 300);
  TWinControl* control = c.Make(form);
  // An EXPECT rather than an ASSERT: a wrong starting layout is reported, and the flip is still
  // tried.
  EXPECT_EQ(c.Read(control), QString::fromLatin1(c.Before));
  control->FlipChildren(c.AllLevels);
  EXPECT_EQ(c.Read(control), QString::fromLatin1(c.After));
}

// In a parent 300 wide, a child's new left is 300 - left - width: the first goes from 10 to 300 -
// 10 - 50 = 240. The inner panel is centred, so it stays at 100. The grandchild mirrors within the
// inner panel's 100, from 5 to 100 - 5 - 20 = 75, and only with AllLevels.
TWinControl* PanelWithChildren(TForm& Form) {
  TTestPanel* panel = AddPanel(&Form, &Form, Bounds(0, 0, 300, 200));
  AddPanel(&Form, panel, Bounds(10, 10, 50, 50));
  TTestPanel* inner = AddPanel(&Form, panel, Bounds(100, 10, 100, 100));
  AddPanel(&Form, inner, Bounds(5, 5, 20, 20));
  AddPanel(&Form, panel, Bounds(0, 0, 30, 30))->SetAlign(alLeft);
  return panel;
}

// The children's lefts, then the grandchild's.
String PanelLefts(TWinControl* Panel) {
  // Index 1 is the inner panel, so PanelWithChildren must keep adding it second; the cast is
  // unchecked.
  return Lefts(Panel) + u'|' + Lefts(static_cast<TWinControl*>(Panel->Controls(1)));
}

// Text is a plain function pointer, so the lambdas passed in can't capture. Each one casts the
// item to its own class, because the text is read from the derived item.
String ItemTexts(TCollection* Items, String (*Text)(TCollectionItem*)) {
  QStringList parts;
  for (int i = 0; i < Items->Count(); ++i) parts << Text(Items->Items(i));
  return parts.join(u' ');
}

// A bar holding a panel that holds a panel at 5: AllLevels reaches the inner one.
template <class TBar>
TWinControl* BarWithNestedPanel(TForm& Form) {
  auto* bar = new TBar(&Form);
  bar->SetParent(&Form);
  TTestPanel* holder = AddPanel(&Form, bar, Bounds(0, 0, 100, 20));
  // Mirrored inside the holder's width of 100, the left becomes 100 - 5 - 20 = 75. It is relative
  // to the holder, so where the bar puts the holder doesn't matter.
  AddPanel(&Form, holder, Bounds(5, 2, 20, 10));
  return bar;
}

String NestedLeft(TWinControl* Bar) {
  // Looks for the holder by type instead of assuming it is the bar's first child.
  for (int i = 0; i < Bar->ControlCount(); ++i)
    if (auto* holder = Is<TTestPanel>(Bar->Controls(i)))
      return QString::number(holder->Controls(0)->Left());
  return {};
}

const TFlipCase FlipCases[] = {
    {"AStatusBarWithAllLevelsMirrorsItsControlsInsides", true,
     BarWithNestedPanel<TStatusBar>, NestedLeft, "5", "75"},
    {"AHeaderWithAllLevelsMirrorsItsControlsInsides", true,
     BarWithNestedPanel<THeaderControl>, NestedLeft, "5", "75"},
    {"ACoolBarWithAllLevelsMirrorsItsControlsInsides", true,
     BarWithNestedPanel<TCoolBar>, NestedLeft, "5", "75"},
    {"AToolBarWithAllLevelsMirrorsItsControlsInsides", true,
     BarWithNestedPanel<TToolBar>, NestedLeft, "5", "75"},
    {"ABarWithoutAllLevelsLeavesItsControlsInsides", false,
     BarWithNestedPanel<TCoolBar>, NestedLeft, "5", "5"},
    {"AWinControlMirrorsItsChildrenOnly", false, PanelWithChildren, PanelLefts,
     "10 100 alLeft|5", "240 100 alRight|5"},
    {"AllLevelsMirrorsTheGrandchildrenToo", true, PanelWithChildren, PanelLefts,
     "10 100 alLeft|5", "240 100 alRight|75"},
    {"ARadioGroupsColumnsRunFromTheRight", false,
     [](TForm& Form) -> TWinControl* {
       auto* g = new TRadioGroup(&Form);
       // The expected lefts 8 and 108 belong to this width with two columns.
       g->SetBounds(0, 0, 210, 100);
       g->SetParent(&Form);
       g->SetColumns(2);
       for (const char* s : {"a", "b", "c", "d"}) g->Items()->Add(QString::fromLatin1(s));
       return g;
     },
     [](TWinControl* G) {
       auto* g = static_cast<TRadioGroup*>(G);
       // Four items in two columns run downwards, a and b and then c and d, so buttons 0 and 2
       // head the columns. After the flip they trade lefts.
       return QString::number(g->Buttons(0)->Left()) + u' ' +
              QString::number(g->Buttons(2)->Left());
     },
     "8 108", "108 8"},
    {"AStatusBarsPanelsComeInTheOtherOrder", false,
     [](TForm& Form) -> TWinControl* {
       auto* bar = new TStatusBar(&Form);
       bar->SetParent(&Form);
       for (const char* s : {"a", "b", "c"}) bar->Panels()->Add()->SetText(QString::fromLatin1(s));
       return bar;
     },
     [](TWinControl* Bar) {
       return ItemTexts(static_cast<TStatusBar*>(Bar)->Panels(), [](TCollectionItem* i) {
         return static_cast<TStatusPanel*>(i)->Text();
       });
     },
     "a b c", "c b a"},
    {"AHeadersSectionsComeInTheOtherOrder", false,
     [](TForm& Form) -> TWinControl* {
       auto* header = new THeaderControl(&Form);
       header->SetParent(&Form);
       // An even number of sections leaves none in the middle to keep its place.
       for (const char* s : {"a", "b", "c", "d"})
         header->Sections()->Add()->SetText(QString::fromLatin1(s));
       return header;
     },
     [](TWinControl* Header) {
       return ItemTexts(static_cast<THeaderControl*>(Header)->Sections(), [](TCollectionItem* i) {
         return static_cast<THeaderSection*>(i)->Text();
       });
     },
     "a b c d", "d c b a"},
    {"ACoolBarsBandsComeInTheOtherOrder", false,
     [](TForm& Form) -> TWinControl* {
       auto* bar = new TCoolBar(&Form);
       bar->SetParent(&Form);
       for (const char* s : {"a", "b"}) bar->Bands()->Add()->SetText(QString::fromLatin1(s));
       return bar;
     },
     [](TWinControl* Bar) {
       return ItemTexts(static_cast<TCoolBar*>(Bar)->Bands(), [](TCollectionItem* i) {
         return static_cast<TCoolBand*>(i)->Text();
       });
     },
     "a b", "b a"},
    {"AToolBarsButtonsComeInTheOtherOrder", false,
     [](TForm& Form) -> TWinControl* {
       auto* bar = new TToolBar(&Form);
       bar->SetParent(&Form);
       for (const char* s : {"a", "b", "c"}) {
         auto* b = new TToolButton(&Form);
         // The name is what Read uses to tell the buttons apart.
         b->SetName(QString::fromLatin1(s));
         // Set before the parent, because the bar takes the button's place from its left as it is
         // put in.
         b->SetLeft(1000);  // after the others
         b->SetParent(bar);
       }
       return bar;
     },
     [](TWinControl* Bar) {
       auto* bar = static_cast<TToolBar*>(Bar);
       QStringList parts;
       for (int i = 0; i < bar->ButtonCount(); ++i)
         parts << bar->Buttons(i)->Name() + u'@' + QString::number(bar->Buttons(i)->Left());
       return parts.join(u' ');
     },
     "a@0 b@23 c@46", "c@0 b@23 a@46"},
    {"AControlBarsBandsPackInTheOtherOrder", false,
     [](TForm& Form) -> TWinControl* {
       auto* bar = new TControlBar(&Form);
       bar->SetBounds(0, 0, 400, 60);
       bar->SetParent(&Form);
       AddPanel(&Form, bar, Bounds(11, 2, 100, 20));
       AddPanel(&Form, bar, Bounds(140, 2, 100, 20));
       return bar;
     },
     [](TWinControl* Bar) {
       // Only which band comes first is compared, as 1 or 0, so the exact packed positions don't
       // matter.
       return QString::number(int(Bar->Controls(0)->Left() < Bar->Controls(1)->Left()));
     },
     "1", "0"},
};

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Controls, FlipChildren, ::testing::ValuesIn(FlipCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The factor is 3/2 and every scaled number is even, so no rounding enters: the child's 10, 20,
// 40, 30 become 15, 30, 60, 45. The panel's own left and top are exempt, while its descendants'
// are scaled.
TEST(ScaleBy, ScalesTheControlsOwnSizeWithItsChildren) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 400, 300);
  TTestPanel* panel = AddPanel(&form, &form, Bounds(30, 40, 100, 60));
  TTestPanel* child = AddPanel(&form, panel, Bounds(10, 20, 40, 30));
  // Scaling this panel twice would make its width about 22 instead of 15.
  TTestPanel* grandchild = AddPanel(&form, child, Bounds(2, 4, 10, 6));
  panel->ScaleBy(3, 2);
  EXPECT_EQ(panel->BoundsRect(), Bounds(30, 40, 150, 90)) << "it stays where it is";
  EXPECT_EQ(child->BoundsRect(), Bounds(15, 30, 60, 45));
  EXPECT_EQ(grandchild->BoundsRect(), Bounds(3, 6, 15, 9)) << "scaled once, not twice";
}

}  // namespace

namespace {

// ParentDoubleBuffered takes the parent's DoubleBuffered when a control is put in, and follows
// it while it stays True; setting DoubleBuffered ends that.
TEST(ParentDoubleBuffered, FollowsTheParentUntilTheControlSetsItsOwn) {
  TForm form(nullptr, 0);
  // Set before the panels exist, so the first checks cover taking the value on insertion; the
  // later change to False covers following it.
  form.SetDoubleBuffered(true);
  TTestPanel* panel = AddPanel(&form, &form, Bounds(0, 0, 100, 100));
  TTestPanel* inner = AddPanel(&form, panel, Bounds(0, 0, 50, 50));
  EXPECT_TRUE(panel->DoubleBuffered());
  EXPECT_TRUE(inner->DoubleBuffered()) << "down every level";
  form.SetDoubleBuffered(false);
  EXPECT_FALSE(inner->DoubleBuffered());
  inner->SetDoubleBuffered(true);
  EXPECT_FALSE(inner->ParentDoubleBuffered());
  // Toggled on and off so that the form ends at False: a control still following would end there
  // too, while inner keeps its own True.
  form.SetDoubleBuffered(true);
  form.SetDoubleBuffered(false);
  EXPECT_TRUE(inner->DoubleBuffered()) << "its own from now on";
  // Turning it back on takes the parent's present value at once, without another change on the
  // form.
  inner->SetParentDoubleBuffered(true);
  EXPECT_FALSE(inner->DoubleBuffered()) << "the parent's again";
}

}  // namespace

#include "platform/gui/extctrls.h"

namespace {

// GetControlsAlignment answers the control's own Alignment, through the base class too.
template <class C>
TAlignment AlignmentAnswer(TForm& Form, TAlignment Value) {
  // The form owns the control, and no parent is set because the answer doesn't depend on one.
  auto* c = new C(&Form);
  c->SetAlignment(Value);
  return static_cast<TControl*>(c)->GetControlsAlignment();
}

TEST(GetControlsAlignment, AnswersTheControlsOwnAlignment) {
  TForm form(nullptr, 0);
  for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
    EXPECT_EQ(AlignmentAnswer<TEdit>(form, a), a);
    EXPECT_EQ(AlignmentAnswer<TMemo>(form, a), a);
    EXPECT_EQ(AlignmentAnswer<TPanel>(form, a), a);
  }
  // A check box's alignment chooses a side, so taCenter is not tried.
  for (TAlignment a : {taLeftJustify, taRightJustify})
    EXPECT_EQ(AlignmentAnswer<TCheckBox>(form, a), a);
}

}  // namespace
