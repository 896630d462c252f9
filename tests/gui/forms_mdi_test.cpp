// MDI arranging: an MDI form cascades and tiles its shown MDI children over its client area and
// lines up the minimised ones along the bottom; a form that is no MDI form has no children.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/rtl/exceptions.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <set>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Shows one MDI form with real child forms and checks where cascading, tiling and icon arranging
// put them and which child is active. SetUp makes the MDI form, Child adds shown children to a
// shared list, and the tests compare their bounds with the rectangle Client works out. The tiling
// cases run on the same fixture, and the activation tests extend it with three named children
// whose events go to a log. TearDown frees what the list still holds, so a test that frees a child
// itself must also take it off the list.
class MdiForms : public ::testing::Test {
protected:
  void SetUp() override {
    Main = new TForm(nullptr, 0);
    Main->SetFormStyle(fsMDIForm);
    Main->SetBounds(0, 0, 600, 400);
    Main->Show();
  }
  void TearDown() override {
    for (TForm* child : Children) child->Free();
    Main->Free();
  }
  TForm* Child() {
    auto* child = new TForm(nullptr, 0);
    child->SetFormStyle(fsMDIChild);
    child->Show();
    Children.push_back(child);
    return child;
  }
  // Starts at ClientOrigin and not at 0, 0, because the children's Left and Top are compared with
  // it directly and count from the same origin.
  TRect Client() const {
    const TPoint o = Main->ClientOrigin();
    return Rect(o.X, o.Y, o.X + Main->ClientWidth(), o.Y + Main->ClientHeight());
  }
  TForm* Main = nullptr;
  std::vector<TForm*> Children;
};

TEST_F(MdiForms, CascadeStepsTheChildrenDownAndRight) {
  for (int i = 0; i < 3; ++i) Child();
  ASSERT_EQ(Main->MDIChildCount(), 3);
  std::set<TForm*> listed;
  for (int i = 0; i < 3; ++i) listed.insert(Main->MDIChildren(i));
  EXPECT_EQ(listed, std::set<TForm*>(Children.begin(), Children.end()));
  // Three children have the indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(Main->MDIChildren(3), EListError);
  Main->Cascade();
  const TRect c = Client();
  // The screen's order decides which comes first; the steps are what matter.
  std::set<std::pair<int, int>> offsets;
  for (TForm* child : Children) {
    offsets.emplace(child->Left() - c.Left, child->Top() - c.Top);
    // Integer division: a client area 600 wide would give children 400 wide.
    EXPECT_EQ(child->Width(), (c.Right - c.Left) * 2 / 3);
  }
  EXPECT_EQ(offsets, (std::set<std::pair<int, int>>{{0, 0}, {24, 24}, {48, 48}}));
}

// Columns and Rows are the grid expected for Count children in the given Mode; the test divides
// the client area by them to get the cell size.
struct TTileCase {
  const char* Name;
  TTileMode Mode;
  int Count;
  int Columns, Rows;
};
ORV_CASE_PRINTS_ITS_NAME(TTileCase)

class MdiTiling : public MdiForms, public ::testing::WithParamInterface<TTileCase> {};

TEST_P(MdiTiling, TileSharesTheClientAreaInStripsOrAGrid) {
  for (int i = 0; i < GetParam().Count; ++i) Child();
  Main->SetTileMode(GetParam().Mode);
  Main->Tile();
  const TRect c = Client();
  const int w = (c.Right - c.Left) / GetParam().Columns;
  const int h = (c.Bottom - c.Top) / GetParam().Rows;
  for (TForm* child : Children) {
    EXPECT_EQ(child->Width(), w);
    EXPECT_EQ(child->Height(), h);
    // An offset that divides evenly by the cell size puts the child on a cell corner; the two
    // checks after it keep the far edges inside the client area.
    EXPECT_EQ((child->Left() - c.Left) % w, 0);
    EXPECT_EQ((child->Top() - c.Top) % h, 0);
    EXPECT_LE(child->Left() + w, c.Right);
    EXPECT_LE(child->Top() + h, c.Bottom);
  }
  // No two children share a cell.
  for (size_t i = 0; i < Children.size(); ++i)
    for (size_t j = i + 1; j < Children.size(); ++j)
      EXPECT_FALSE(Children[i]->Left() == Children[j]->Left() &&
                   Children[i]->Top() == Children[j]->Top());
}

// Up to three children make plain strips here, more make a grid. Five vertical ones need 3 columns
// by 2 rows, which leaves one of the six cells empty.
INSTANTIATE_TEST_SUITE_P(
    Modes, MdiTiling,
    ::testing::Values(TTileCase{"HorizontalStrips", tbHorizontal, 3, 1, 3},
                      TTileCase{"VerticalStrips", tbVertical, 2, 2, 1},
                      TTileCase{"HorizontalGrid", tbHorizontal, 4, 2, 2},
                      TTileCase{"VerticalGrid", tbVertical, 5, 3, 2}),
    test::CaseName());

TEST_F(MdiForms, ArrangeIconsLinesUpTheMinimisedChildrenAlongTheBottom) {
  TForm* normal = Child();
  normal->SetBounds(50, 60, 200, 150);
  for (int i = 0; i < 2; ++i) Child()->SetWindowState(wsMinimized);
  Main->ArrangeIcons();
  const TRect c = Client();
  // Icon slots are 160 apart from the left edge. The set leaves open which of the two children
  // takes which slot.
  EXPECT_EQ((std::set<int>{Children[1]->Left(), Children[2]->Left()}),
            (std::set<int>{c.Left, c.Left + 160}));
  EXPECT_EQ(Children[1]->Top(), c.Bottom - 24);
  EXPECT_EQ(Children[2]->Top(), c.Bottom - 24);
  EXPECT_EQ(normal->Left(), 50) << "a window that is not minimised stays";
}

TEST_F(MdiForms, AFormThatIsNoMdiFormArrangesNothing) {
  TForm* child = Child();
  child->SetBounds(50, 60, 200, 150);
  Main->SetFormStyle(fsNormal);
  EXPECT_EQ(Main->MDIChildCount(), 0);
  Main->Cascade();
  Main->Tile();
  // Still the bounds set above: 50 + 200 = 250 and 60 + 150 = 210.
  EXPECT_EQ(child->BoundsRect(), Rect(50, 60, 250, 210));
}

}  // namespace

namespace {

struct TActivationLog : TObject {
  std::vector<String> Events;
  void Activated(TObject* Sender) { Events.push_back(static_cast<TComponent*>(Sender)->Name() + " on"); }
  void Deactivated(TObject* Sender) {
    Events.push_back(static_cast<TComponent*>(Sender)->Name() + " off");
  }
};

class MdiActivation : public MdiForms {
protected:
  void SetUp() override {
    MdiForms::SetUp();
    for (const char* name : {"A", "B", "C"}) {
      TForm* child = Child();
      child->SetName(QString::fromLatin1(name));
      child->OnActivate = Bind<&TActivationLog::Activated>(&Log);
      child->OnDeactivate = Bind<&TActivationLog::Deactivated>(&Log);
    }
    // Activations caused by showing the children are delivered first and then dropped, so each
    // test's log starts with its own steps.
    QApplication::processEvents();
    Log.Events.clear();
  }
  String ActiveName() const {
    TForm* active = Main->ActiveMDIChild();
    return active ? active->Name() : String();
  }
  TActivationLog Log;
};

// From front to back the children stand C, B, A. Next gives B, A, C, then A, C, B, then C, B, A
// again.
TEST_F(MdiActivation, TheLastShownChildIsActiveAndNextWalksThroughAll) {
  EXPECT_EQ(ActiveName(), QStringLiteral("C"));
  std::vector<String> seen;
  for (int i = 0; i < 3; ++i) {
    Main->Next();
    seen.push_back(ActiveName());
  }
  // Each step sends the one left to the back, so three steps come round again.
  EXPECT_EQ(seen, (std::vector<String>{"B", "A", "C"}));
  EXPECT_TRUE(Main->ActiveMDIChild()->Active());
  EXPECT_EQ(Log.Events.front(), QStringLiteral("C off"));
  EXPECT_EQ(Log.Events[1], QStringLiteral("B on"));
  EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), String("A on")), 1);
}

// Starting from C, B, A, the first Previous brings A to the front (A, C, B) and the second B (B,
// A, C). Next then sends B to the back, which leaves A in front.
TEST_F(MdiActivation, PreviousTakesTheChildAtTheBack) {
  Main->Previous();
  EXPECT_EQ(ActiveName(), QStringLiteral("A"));
  Main->Previous();
  EXPECT_EQ(ActiveName(), QStringLiteral("B"));
  Main->Next();
  EXPECT_EQ(ActiveName(), QStringLiteral("A"));
}

TEST_F(MdiActivation, FreedChildrenAreSkippedAndPlainFormsHaveNone) {
  Children[1]->Free();  // B
  // Without this TearDown would free B a second time.
  Children.erase(Children.begin() + 1);
  Main->Next();
  EXPECT_EQ(ActiveName(), QStringLiteral("A"));
  Main->Next();
  EXPECT_EQ(ActiveName(), QStringLiteral("C"));
  TForm plain(nullptr, 0);
  EXPECT_EQ(plain.ActiveMDIChild(), nullptr);
  plain.Next();
  plain.Previous();
  EXPECT_EQ(ActiveName(), QStringLiteral("C"));
}

}  // namespace
