// Tree views: images given by the handlers as nodes are drawn, node hints, ChangeDelay,
// hot tracking and the multiple-selection styles.

#include "tests/case_names.h"
#include "tests/control_input.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/hints.h"
#include "platform/gui/imglist.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Stands in for the program's handlers. The image handlers answer by writing into the node they
// are given, so a test can check both the order of calls in Events and the index left on the node.
struct TAskLog : TObject {
  std::vector<String> Events;
  void ImageOf(TObject*, TTreeNode* Node) {
    Events.push_back(QStringLiteral("image ") + Node->Text());
    // The indices match the strip from TwoColours: Green takes image 1, the lime half, and any
    // other node takes image 0, the red half.
    Node->SetImageIndex(Node->Text() == QStringLiteral("Green") ? 1 : 0);
  }
  void SelectedOf(TObject*, TTreeNode* Node) {
    Events.push_back(QStringLiteral("selected ") + Node->Text());
    // The same index goes to every node, so a selected Red changes from the red image to the lime
    // one and the two handlers can be told apart on screen.
    Node->SetSelectedIndex(1);
  }
  void Hint(TObject*, TTreeNode* Node, String& Text) { Text = QStringLiteral("About ") + Node->Text(); }
  void Changed(TObject*, TTreeNode* Node) {
    Events.push_back(QStringLiteral("change ") + (Node ? Node->Text() : QStringLiteral("nil")));
  }
};

// Gives each test a form with one empty tree. The base SetUp creates the form, so it has to run
// before the tree is added. Nodes are left to the tests.
class TreeAsks : public FormFixture {
protected:
  TreeAsks() : FormFixture(300, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    tree = Add<TTreeView>("Tree", 8, 8, 200, 250);
  }
  // Gives a point to click or hover, in the coordinates of the tree's widget. A rectangle from 20
  // to 60 across and 0 to 16 down gives (40, 8). Take it after expanding or scrolling, since both
  // move the rows.
  QPoint Center(TTreeNode* Node) {
    const TRect r = Node->DisplayRect(true);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  TTreeView* tree = nullptr;
  // Handlers are bound to this member by address. The fixture is destroyed only after TearDown has
  // deleted the form, so the log outlives the tree that calls it.
  TAskLog log;
};

// Builds a 32 by 16 strip, red in columns 0 to 15 and lime in columns 16 to 31, which the image
// list takes as images 0 and 1. The caller owns the bitmap.
std::unique_ptr<TBitmap> TwoColours() {
  auto bitmap = std::make_unique<TBitmap>(32, 16);
  bitmap->Canvas()->Brush()->SetColor(clRed);
  bitmap->Canvas()->FillRect(Rect(0, 0, 16, 16));
  bitmap->Canvas()->Brush()->SetColor(clLime);
  bitmap->Canvas()->FillRect(Rect(16, 0, 32, 16));
  return bitmap;
}

// Counts the pixels equal to Color within R, whose right and bottom edges are left out. The mask
// drops alpha, so Color must have a zero top byte, as in 0xFF0000 for red. R has to lie inside the
// shot, because QImage::pixel has no defined result beyond it.
int CountNear(const QImage& Shot, const TRect& R, QRgb Color) {
  int n = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if ((Shot.pixel(x, y) & 0xFFFFFFu) == Color) ++n;
  return n;
}

TEST_F(TreeAsks, TheHandlersGiveTheImagesAsNodesAreDrawn) {
  TImageList images(nullptr);
  images.Add(TwoColours().get(), nullptr);
  tree->SetImages(&images);
  TTreeNode* red = tree->Items()->Add(nullptr, QStringLiteral("Red"));
  TTreeNode* green = tree->Items()->Add(nullptr, QStringLiteral("Green"));
  // Starting from -1 proves that the 0 found on Red later was written by the handler and was not
  // there before.
  red->SetImageIndex(-1);
  green->SetImageIndex(-1);
  tree->OnGetImageIndex = Bind<&TAskLog::ImageOf>(&log);
  tree->OnGetSelectedIndex = Bind<&TAskLog::SelectedOf>(&log);
  Show();
  const QImage shot = Snapshot(tree);
  // The log is searched, not compared whole, because the number and order of the calls depend on
  // how often the tree paints.
  EXPECT_NE(std::find(log.Events.begin(), log.Events.end(), "image Red"), log.Events.end());
  EXPECT_NE(std::find(log.Events.begin(), log.Events.end(), "selected Green"), log.Events.end());
  EXPECT_EQ(red->ImageIndex(), 0);
  EXPECT_EQ(green->ImageIndex(), 1);
  const TRect redRow = red->DisplayRect(false), greenRow = green->DisplayRect(false);
  // A 16 by 16 image has 256 pixels, so asking for more than 50 leaves room for a row that does
  // not show all of it.
  EXPECT_GT(CountNear(shot, redRow, 0xFF0000u), 50);
  EXPECT_GT(CountNear(shot, greenRow, 0x00FF00u), 50);
  // The selected node shows the selected image the handler gave.
  tree->SetSelected(red);
  EXPECT_GT(CountNear(Snapshot(tree), red->DisplayRect(false), 0x00FF00u), 50);
  // The image list is a local that dies before TearDown deletes the tree, so the tree has to let
  // go of it here.
  tree->SetImages(nullptr);
}

TEST_F(TreeAsks, ToolTipsShowTheNodesHintThatOnHintMayChange) {
  TTreeNode* node = tree->Items()->Add(nullptr, QStringLiteral("Spindle"));
  Show();
  // Asks the tree directly for its hint at a point, with no timer or hint window. HintStr starts
  // as "tree", so getting that text back means the tree left the record alone. The record goes by
  // address, and the answer is read from it after Perform.
  const auto hintAt = [&](QPoint At) {
    THintInfo info;
    info.HintControl = tree;
    info.HintStr = QStringLiteral("tree");
    info.CursorRect = tree->ClientRect();
    info.CursorPos = {At.x(), At.y()};
    TMessageData data(&info);
    tree->Perform(CM_HINTSHOW, 0, data.Param());
    return info.HintStr;
  };
  EXPECT_EQ(hintAt(Center(node)), QStringLiteral("Spindle"));
  tree->OnHint = Bind<&TAskLog::Hint>(&log);
  EXPECT_EQ(hintAt(Center(node)), QStringLiteral("About Spindle"));
  // The point lies below the only row, so neither the node's text nor OnHint comes into play.
  EXPECT_EQ(hintAt(QPoint(150, 200)), QStringLiteral("tree"));
  tree->SetToolTips(false);
  EXPECT_EQ(hintAt(Center(node)), QStringLiteral("tree"));
}

// Node tips need no ShowHint: the mouse resting on a node shows its text, unless ToolTips is
// off.
TEST_F(TreeAsks, ToolTipsShowWithoutShowHint) {
  TTreeNode* node = tree->Items()->Add(nullptr, QStringLiteral("Spindle"));
  Show();
  // If ShowHint were on, a hint could appear for that reason and the test would prove nothing
  // about ToolTips.
  ASSERT_FALSE(tree->ShowHint());
  // Sends one move with no button held straight to the widget, then nothing more, so the mouse
  // counts as resting there.
  const auto restAt = [&](QWidget* Over, QPoint At) {
    QMouseEvent move(QEvent::MouseMove, QPointF(At), Over->mapToGlobal(QPointF(At)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Over, &move);
  };
  // The hint window may not exist yet, so it is checked before its state and caption are read.
  const auto showing = [] {
    return Application->HintWindow() && Application->HintWindow()->Active() &&
           Application->HintWindow()->Caption() == QLatin1String("Spindle");
  };
  for (bool tips : {true, false}) {
    SCOPED_TRACE(tips);
    tree->SetToolTips(tips);
    Application->HideHint();
    // The tree ends at 208 across and 258 down, so this point is on the bare form. Leaving the
    // tree first makes the next move a fresh arrival on the node in both rounds.
    restAt(Form->Widget(), QPoint(280, 280));
    restAt(tree->Widget(), Center(node));
    // With tips on the wait ends as soon as the hint shows, within 3000 ms. With tips off it has
    // to run the full 1500 ms without seeing one.
    EXPECT_EQ(QTest::qWaitFor(showing, tips ? 3000 : 1500), tips);
  }
  Application->HideHint();
}

TEST_F(TreeAsks, ChangeDelayHoldsOnChangeUntilTheSelectionRests) {
  TTreeNode* a = tree->Items()->Add(nullptr, QStringLiteral("A"));
  TTreeNode* b = tree->Items()->Add(nullptr, QStringLiteral("B"));
  tree->OnChange = Bind<&TAskLog::Changed>(&log);
  tree->SetChangeDelay(500);
  Show();
  tree->SetSelected(a);
  tree->SetSelected(b);
  // No events are processed between the two selections and this check, so the delay cannot run out
  // by itself.
  EXPECT_TRUE(log.Events.empty());
  EXPECT_TRUE(tree->ChangePending());
  // Ends the delay at once instead of waiting 500 ms. The two selections give a single report, for
  // the last node; A is never reported.
  tree->FireDelayedChange();
  EXPECT_EQ(log.Events, std::vector<String>{"change B"});
  EXPECT_FALSE(tree->ChangePending());
  // With no delay the report comes inside SetSelected, so the log can be checked on the next line.
  tree->SetChangeDelay(0);
  tree->SetSelected(a);
  EXPECT_EQ(log.Events, (std::vector<String>{"change B", "change A"}));
}

TEST_F(TreeAsks, HotTrackMarksTheNodeUnderTheMouse) {
  TTreeNode* a = tree->Items()->Add(nullptr, QStringLiteral("Spindle speed"));
  tree->Items()->Add(nullptr, QStringLiteral("Feed"));
  tree->SetHotTrack(true);
  Show();
  MoveMouse(tree->Widget(), Center(a));
  EXPECT_EQ(tree->HotNode(), a);
  EXPECT_EQ(tree->Widget()->cursor().shape(), Qt::PointingHandCursor);
  // Turns the system colour into the form CountNear compares: red, green and blue with the alpha
  // byte cleared.
  const QRgb hot = ColorToQColor(clHotLight).rgb() & 0xFFFFFFu;
  // The limit is low because smoothed text has few pixels of the exact colour.
  EXPECT_GT(CountNear(Snapshot(tree), a->DisplayRect(true), hot), 5);
  // Turning the option off forgets the hot node at once, without another mouse move.
  tree->SetHotTrack(false);
  EXPECT_EQ(tree->HotNode(), nullptr);
}

struct TStyleCase {
  const char* Name;
  TMultiSelectStyles Styles;
  const char* Selected;  // after a click on A then Shift+click on C, texts by commas
};
ORV_CASE_PRINTS_ITS_NAME(TStyleCase)

class TreeSelectStyles : public TreeAsks, public testing::WithParamInterface<TStyleCase> {};

// A (A1 collapsed), B, C; Shift from A to C.
TEST_P(TreeSelectStyles, ARangeTakesTheNodesTheStyleAllows) {
  TTreeNodes* n = tree->Items();
  TTreeNode* a = n->Add(nullptr, QStringLiteral("A"));
  n->AddChild(a, QStringLiteral("A1"));
  n->Add(nullptr, QStringLiteral("B"));
  TTreeNode* c = n->Add(nullptr, QStringLiteral("C"));
  tree->SetMultiSelect(true);
  tree->SetMultiSelectStyle(GetParam().Styles);
  Show();
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, Center(a));
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::ShiftModifier, Center(c));
  QStringList texts;
  // The walk also visits children of collapsed parents, so a selected A1 is found though it has no
  // row. Texts come in tree order, the order the expected strings use.
  for (TTreeNode* node = n->GetFirstNode(); node; node = node->GetNext())
    if (node->Selected()) texts << node->Text();
  EXPECT_EQ(texts.join(','), QString::fromLatin1(GetParam().Selected));
}

// VisibleOnly and SiblingOnly give the same texts for different reasons: A1 is left out once
// because A is collapsed and once because its parent is not that of the anchor. Without
// msShiftSelect the second click acts as a plain one and leaves C alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeSelectStyles,
    testing::Values(
        TStyleCase{"HiddenNodesToo", TMultiSelectStyles{msControlSelect, msShiftSelect},
                   "A,A1,B,C"},
        TStyleCase{"VisibleOnly", TMultiSelectStyles{msShiftSelect, msVisibleOnly}, "A,B,C"},
        TStyleCase{"SiblingOnly", TMultiSelectStyles{msShiftSelect, msSiblingOnly}, "A,B,C"},
        TStyleCase{"NoShift", TMultiSelectStyles{msControlSelect}, "C"}),
    test::CaseName());

TEST_F(TreeAsks, SiblingOnlyStartsAnewAtANodeOfAnotherParent) {
  TTreeNodes* n = tree->Items();
  TTreeNode* a = n->Add(nullptr, QStringLiteral("A"));
  TTreeNode* a1 = n->AddChild(a, QStringLiteral("A1"));
  TTreeNode* b = n->Add(nullptr, QStringLiteral("B"));
  // A1 needs a row of its own before it can be clicked.
  a->Expand(false);
  tree->SetMultiSelect(true);
  tree->SetMultiSelectStyle(TMultiSelectStyles{msControlSelect, msSiblingOnly});
  Show();
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, Center(a));
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::ControlModifier, Center(b));
  EXPECT_EQ(tree->SelectionCount(), 2);
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::ControlModifier, Center(a1));
  // A and B are both top-level nodes and could be selected together. A1 has A as its parent, so
  // the Ctrl+click drops both and starts a new selection of one.
  EXPECT_EQ(tree->SelectionCount(), 1);
  EXPECT_TRUE(a1->Selected());
}

}  // namespace
