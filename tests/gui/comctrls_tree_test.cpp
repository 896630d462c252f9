// Tree views: building and walking nodes, selecting by mouse and keys with OnChanging able to
// refuse, expanding by the button, sorting, moving, multiple selection, custom drawing, the
// nodes in form files and in indented text.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tree.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Records the tree's events as "what node" strings in the order they come, so one comparison
// checks which events came, for which nodes and in what order.
struct TTreeLog : TObject {
  std::vector<String> Events;
  // The answer Changing gives; a test sets it to false to refuse the next selection.
  bool Allow = true;
  // OnChange passes a null node when the selection becomes empty, and that is logged as nil.
  static String Name(TTreeNode* Node) { return Node ? Node->Text() : QStringLiteral("nil"); }
  void Changing(TObject*, TTreeNode* Node, bool& AllowChange) {
    Events.push_back(QStringLiteral("changing ") + Name(Node));
    AllowChange = Allow;
  }
  void Changed(TObject*, TTreeNode* Node) { Events.push_back(QStringLiteral("change ") + Name(Node)); }
  // The flag is left as the tree set it, so expanding goes ahead.
  void Expanding(TObject*, TTreeNode* Node, bool&) {
    Events.push_back(QStringLiteral("expanding ") + Name(Node));
  }
  void ExpandedNode(TObject*, TTreeNode* Node) {
    Events.push_back(QStringLiteral("expanded ") + Name(Node));
  }
  void Deleted(TObject*, TTreeNode* Node) { Events.push_back(QStringLiteral("delete ") + Name(Node)); }
  // Swaps the operands to turn the text order round. For A "Program" and B "Setup" the result is
  // positive, which puts Program after Setup.
  void Reversed(TObject*, TTreeNode* A, TTreeNode* B, int, int& Compare) {
    Compare = B->Text().compare(A->Text());
  }
  // Shows the two ways to take part in drawing: change the canvas font and let the tree draw with
  // it, or clear DefaultDraw so that the tree draws nothing for the node.
  void RedTools(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState, bool& DefaultDraw) {
    if (Node->Text() == QStringLiteral("Tools")) Sender->Canvas()->Font()->SetColor(clRed);
    if (Node->Text() == QStringLiteral("Hidden")) DefaultDraw = false;
  }
};

// Gives each test a form with an empty tree. Fill adds the common nodes, so tests that need other
// content can leave it out.
class TreeViews : public FormFixture {
protected:
  TreeViews() : FormFixture(300, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    tree = Add<TTreeView>("Tree", 8, 8, 200, 250);
  }
  // Program / (Tools / (T1, T2), Offsets), Setup
  void Fill() {
    // The absolute indices become 0 Program, 1 Tools, 2 T1, 3 T2, 4 Offsets and 5 Setup. Tests use
    // them to reach the nodes that have no field, so a change here shifts their expectations.
    TTreeNodes* n = tree->Items();
    program = n->Add(nullptr, QStringLiteral("Program"));
    tools = n->AddChild(program, QStringLiteral("Tools"));
    n->AddChild(tools, QStringLiteral("T1"));
    n->AddChild(tools, QStringLiteral("T2"));
    n->AddChild(program, QStringLiteral("Offsets"));
    // Add takes a sibling, not a parent, so Setup lands at the top level beside Program.
    setup = n->Add(program, QStringLiteral("Setup"));
  }
  // The node needs a row for a click to reach it, so tests that click on children expand the tree
  // first.
  QPoint Center(TTreeNode* Node) {
    const TRect r = Node->DisplayRect(true);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Lists every node, including those under collapsed parents, so it shows the structure and not
  // the rows on screen.
  QStringList Order() {
    QStringList texts;
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) texts << n->Text();
    return texts;
  }
  TTreeView* tree = nullptr;
  // Set by Fill and not cleared when a node is deleted, so a test must not follow one of these
  // after deleting its node.
  TTreeNode *program = nullptr, *tools = nullptr, *setup = nullptr;
  TTreeLog log;
};

TEST_F(TreeViews, NodesWalkInTreeOrderAndKnowTheirPlace) {
  Fill();
  // The three calls place a node first among the siblings of Program, just before Setup, and first
  // among the children of Tools.
  tree->Items()->AddFirst(program, QStringLiteral("Header"));
  tree->Items()->Insert(setup, QStringLiteral("Fixture"));
  tree->Items()->AddChildFirst(tools, QStringLiteral("T0"));
  EXPECT_EQ(Order(), (QStringList{"Header", "Program", "Tools", "T0", "T1", "T2", "Offsets",
                                  "Fixture", "Setup"}));
  TTreeNodes* n = tree->Items();
  ASSERT_EQ(n->Count(), 9);
  // Item and AbsoluteIndex have to be inverses after insertions in the middle, not only after
  // adding at the end.
  for (int i = 0; i < n->Count(); ++i) EXPECT_EQ(n->Item(i)->AbsoluteIndex(), i);
  EXPECT_EQ(n->Item(4)->Text(), QStringLiteral("T1"));
  // Levels count from 0 at the top, so T1 under Tools under Program is at 2. Its index among
  // siblings is 1 because T0 was put before it.
  EXPECT_EQ(n->Item(4)->Level(), 2);
  EXPECT_EQ(n->Item(4)->Index(), 1);
  EXPECT_EQ(n->Item(4)->Parent(), tools);
  EXPECT_EQ(setup->Parent(), nullptr);
  EXPECT_EQ(setup->GetPrev()->Text(), QStringLiteral("Fixture"));
  EXPECT_EQ(tools->GetPrev(), program);
  EXPECT_TRUE(n->Item(4)->HasAsParent(program));
  EXPECT_EQ(program->IndexOf(tools), 0);
  // Nine nodes make 0 to 8 the valid range, so 9 is the first index refused.
  EXPECT_THROW(n->Item(9), ETreeViewError);
  // Only expanded parents show their children as rows.
  EXPECT_EQ(tree->RowCount(), 4);
  program->Expand(false);
  // The four rows were Header, Program, Fixture and Setup. Expanding Program adds Tools and
  // Offsets, while the children of Tools stay hidden because the expansion goes one level only.
  EXPECT_EQ(tree->RowCount(), 6);
  // T0, T1 and T2 come next in tree order but have no rows, so the walk passes over them.
  EXPECT_EQ(tools->GetNextVisible()->Text(), QStringLiteral("Offsets"));
  tree->FullExpand();
  EXPECT_EQ(tree->RowCount(), 9);
}

TEST_F(TreeViews, AClickSelectsANodeOnceOnChangingAllowsIt) {
  Fill();
  tree->FullExpand();
  tree->OnChanging = Bind<&TTreeLog::Changing>(&log);
  tree->OnChange = Bind<&TTreeLog::Changed>(&log);
  Show();
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, Center(tools));
  EXPECT_EQ(tree->Selected(), tools);
  EXPECT_TRUE(tools->Selected());
  // The question comes before the report, and each comes once for a click.
  EXPECT_EQ(log.Events, (std::vector<String>{"changing Tools", "change Tools"}));
  log.Allow = false;
  log.Events.clear();
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, Center(setup));
  EXPECT_EQ(tree->Selected(), tools);
  // A refusal keeps the old selection and gives no change event.
  EXPECT_EQ(log.Events, (std::vector<String>{"changing Setup"}));
  // A click on the selected node asks nothing.
  log.Allow = true;
  log.Events.clear();
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, Center(tools));
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(TreeViews, TheButtonExpandsAndCollapsingTakesTheSelectionUp) {
  Fill();
  tree->OnExpanding = Bind<&TTreeLog::Expanding>(&log);
  tree->OnExpanded = Bind<&TTreeLog::ExpandedNode>(&log);
  tree->OnChange = Bind<&TTreeLog::Changed>(&log);
  Show();
  const TRect r = program->DisplayRect(false);
  // Aims at the middle of the first indent column, where a top-level node has its button. With an
  // indent of 19 this is 2 + 9 = 11.
  const int buttonX = 2 + tree->Indent() / 2;
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, QPoint(buttonX, (r.Top + r.Bottom) / 2));
  EXPECT_TRUE(program->Expanded());
  // No change event is logged, so a click on the button expands the node without selecting it.
  EXPECT_EQ(log.Events, (std::vector<String>{"expanding Program", "expanded Program"}));
  EXPECT_EQ(tree->GetHitTestInfoAt(buttonX, (r.Top + r.Bottom) / 2), THitTests{htOnButton});
  tree->SetSelected(tools);
  // Drops the report of selecting Tools, so that only what the collapse causes is left to compare.
  log.Events.clear();
  program->Collapse(false);
  // Collapsing hides the selected Tools, so the selection moves up to the collapsed node and is
  // reported once.
  EXPECT_EQ(tree->Selected(), program);
  EXPECT_EQ(log.Events, (std::vector<String>{"change Program"}));
  // A node without children does not expand.
  setup->Expand(false);
  EXPECT_FALSE(setup->Expanded());
}

TEST_F(TreeViews, ArrowKeysWalkExpandAndCollapse) {
  Fill();
  Show();
  tree->SetFocus();
  tree->SetSelected(program);
  struct TStep {
    Qt::Key Key;
    const char* Selected;
    bool ProgramExpanded;
  };
  // Each step starts where the last one ended, so the order matters. The first Right only expands
  // Program and the second enters it. Down from Tools goes to Offsets because Tools is collapsed.
  // Left first goes from Offsets to its parent and then collapses it.
  for (const TStep& s : {TStep{Qt::Key_Right, "Program", true}, {Qt::Key_Right, "Tools", true},
                         {Qt::Key_Down, "Offsets", true}, {Qt::Key_Down, "Setup", true},
                         {Qt::Key_Up, "Offsets", true}, {Qt::Key_Left, "Program", true},
                         {Qt::Key_Left, "Program", false}, {Qt::Key_End, "Setup", false},
                         {Qt::Key_Home, "Program", false}}) {
    QTest::keyClick(tree->Widget(), s.Key);
    EXPECT_EQ(tree->Selected()->Text().toStdString(), s.Selected) << "key " << s.Key;
    EXPECT_EQ(program->Expanded(), s.ProgramExpanded) << "key " << s.Key;
  }
}

TEST_F(TreeViews, SortingByTextByCompareAndKeptSortedWhenAdding) {
  Fill();
  tree->AlphaSort(true);
  // Passing true sorts the children too: Offsets now comes before Tools inside Program.
  EXPECT_EQ(Order(), (QStringList{"Program", "Offsets", "Tools", "T1", "T2", "Setup"}));
  tree->OnCompare = Bind<&TTreeLog::Reversed>(&log);
  tree->AlphaSort(true);
  // The handler replaces the text order at every level, so T2 comes before T1 as well.
  EXPECT_EQ(Order(), (QStringList{"Setup", "Program", "Tools", "T2", "T1", "Offsets"}));
  tree->OnCompare = {};
  // Unlike a single AlphaSort, this sorts at once and also keeps later additions and renamed nodes
  // in order.
  tree->SetSortType(stText);
  EXPECT_EQ(Order(), (QStringList{"Program", "Offsets", "Tools", "T1", "T2", "Setup"}));
  tree->Items()->AddChild(program, QStringLiteral("Macros"));
  tree->Items()->Add(nullptr, QStringLiteral("Axes"));
  // Renaming Setup to Base moves it ahead of Program, with no call to sort again.
  setup->SetText(QStringLiteral("Base"));
  EXPECT_EQ(Order(), (QStringList{"Axes", "Base", "Program", "Macros", "Offsets", "Tools", "T1",
                                  "T2"}));
  // Sibling indices have to follow the new order after Macros was sorted in ahead of the others.
  for (int i = 0; i < program->Count(); ++i) EXPECT_EQ(program->Item(i)->Index(), i);
}

TEST_F(TreeViews, NodesMoveByEveryAttachModeButNotIntoThemselves) {
  Fill();
  TTreeNode* offsets = program->Item(1);
  offsets->MoveTo(setup, naAddChild);
  EXPECT_EQ(offsets->Parent(), setup);
  // naInsert places the node before the target as its sibling, so Offsets becomes the first node
  // of the tree.
  offsets->MoveTo(program, naInsert);
  EXPECT_EQ(Order().front(), QStringLiteral("Offsets"));
  offsets->MoveTo(tools, naAddChildFirst);
  EXPECT_EQ(tools->Item(0), offsets);
  // Without a target the node goes to the end of the top level.
  offsets->MoveTo(nullptr, naAdd);
  EXPECT_EQ(Order().back(), QStringLiteral("Offsets"));
  // Moving neither copies nor loses nodes: Fill made six and six remain.
  EXPECT_EQ(tree->Items()->Count(), 6);
  // Tools lies inside Program, so this move would make Program its own descendant.
  EXPECT_THROW(program->MoveTo(tools, naAddChild), ETreeViewError);
  EXPECT_THROW(program->MoveTo(program, naAdd), ETreeViewError);
}

TEST_F(TreeViews, CtrlAndShiftClicksSelectSeveralNodes) {
  Fill();
  tree->FullExpand();
  tree->SetMultiSelect(true);
  tree->SetMultiSelectStyle(TMultiSelectStyles{msControlSelect, msShiftSelect});
  Show();
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, {}, Center(tools));
  // The Ctrl+click adds Setup and also makes it the anchor for the Shift+click that follows.
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::ControlModifier, Center(setup));
  EXPECT_EQ(tree->SelectionCount(), 2);
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::ShiftModifier,
                    Center(tree->Items()->Item(3)));
  // From the anchor (Setup) up to T2: T2, Offsets, Setup.
  EXPECT_EQ(tree->SelectionCount(), 3);
  QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::ControlModifier, Center(setup));
  // Ctrl+click on a node already selected takes it out, leaving T2 and Offsets.
  EXPECT_EQ(tree->SelectionCount(), 2);
  EXPECT_FALSE(setup->Selected());
  tree->ClearSelection();
  EXPECT_EQ(tree->SelectionCount(), 0);
}

TEST_F(TreeViews, DeletingNodesReportsEachAndLeavesNoDanglingSelection) {
  Fill();
  // Selects T1, which lies under Tools, so deleting Tools takes the selected node with it.
  tree->SetSelected(tree->Items()->Item(2));
  tree->OnDeletion = Bind<&TTreeLog::Deleted>(&log);
  tree->OnChange = Bind<&TTreeLog::Changed>(&log);
  tools->Delete();
  // Tools goes together with T1 and T2, leaving three of the six.
  EXPECT_EQ(tree->Items()->Count(), 3);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(log.Events, (std::vector<String>{"delete Tools", "change nil"}));
  tree->Items()->Clear();
  EXPECT_EQ(tree->Items()->Count(), 0);
  EXPECT_EQ(tree->Items()->GetFirstNode(), nullptr);
}

TEST_F(TreeViews, TheScrollBarMovesTheRowsShown) {
  TTreeNodes* n = tree->Items();
  // Each BeginUpdate needs its EndUpdate; the pair groups the 200 additions into one update.
  n->BeginUpdate();
  for (int i = 0; i < 200; ++i) n->Add(nullptr, QStringLiteral("N%1").arg(i));
  n->EndUpdate();
  Show();
  // Read after Show, because the number of rows that fit depends on the tree as shown.
  const int page = tree->VisibleRowCount();
  tree->Perform(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(tree->TopRow(), page);
  tree->Perform(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(tree->TopRow(), page - 1);
  tree->Perform(WM_VSCROLL, SB_BOTTOM);
  // The last page stays full: with 15 rows to a page the top row stops at 185, not 199.
  EXPECT_EQ(tree->TopRow(), 200 - page);
  // All nodes are at the top level, so row number and node number agree.
  EXPECT_EQ(tree->TopItem()->Text(), QStringLiteral("N%1").arg(200 - page));
  tree->Perform(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(tree->TopRow(), 0);
  // Selecting a node out of view brings it in.
  tree->SetSelected(n->Item(150));
  EXPECT_LE(tree->TopRow(), 150);
  // The node is in view when its row is at or below the top row and less than a page after it.
  EXPECT_GT(tree->TopRow() + page, 150);
}

TEST_F(TreeViews, CustomDrawChangesTheFontOrDrawsNothing) {
  Fill();
  program->Expand(false);
  tree->Items()->Add(nullptr, QStringLiteral("Hidden"));
  tree->OnCustomDrawItem = Bind<&TTreeLog::RedTools>(&log);
  Show();
  const QImage shot = Snapshot(Form);
  // Counts the pixels in a node's text area that meet a test. The shot is of the whole form, so
  // the tree's own position is added to the node's coordinates.
  auto count = [&](TTreeNode* Node, auto Predicate) {
    const TRect r = Node->DisplayRect(true);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const QColor c = shot.pixelColor(tree->Left() + x, tree->Top() + y);
        if (Predicate(c)) ++n;
      }
    return n;
  };
  // The limits are wide because smoothed text mixes the font colour with the background.
  auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
  auto dark = [](const QColor& c) { return c.lightness() < 100; };
  EXPECT_GT(count(tools, red), 5);
  // The red font set for Tools must not carry over to nodes drawn after it.
  EXPECT_EQ(count(setup, red), 0);
  // Shows that ordinary text does give dark pixels, without which the zero expected for Hidden
  // would mean little.
  EXPECT_GT(count(setup, dark), 5);
  EXPECT_EQ(count(tree->Items()->Item(tree->Items()->Count() - 1), dark), 0);
}

TEST(TreeViewData, NodesTravelThroughFormFilesAndIndentedText) {
  RegisterComControls();
  TForm form(nullptr, 0);
  form.SetName(QStringLiteral("Form1"));
  auto* tree = new TTreeView(&form);
  tree->SetName(QStringLiteral("Tree"));
  tree->SetParent(&form);
  TStringList lines;
  // The number of leading tabs is the node's level: none for Program, one for Tools and two for
  // T1.
  lines.SetText(QStringLiteral("Program\n\tTools\n\t\tT1\n\tOffsets\nSetup\n"));
  tree->Items()->LoadFromStrings(&lines);
  ASSERT_EQ(tree->Items()->Count(), 5);
  // Indented text has no place for an image index, so this value checks what the component stream
  // carries beyond the texts.
  tree->Items()->Item(2)->SetImageIndex(3);
  TMemoryStream stream;
  stream.WriteComponent(tree);
  const String text = ObjectBinaryToText(stream.Bytes());
  EXPECT_TRUE(text.contains(QStringLiteral("Items.Data = {"))) << text.toStdString();
  TTreeView copy(nullptr);
  // Writing leaves the position at the end, so it has to go back before reading.
  stream.SetPosition(0);
  stream.ReadComponent(&copy);
  ASSERT_EQ(copy.Items()->Count(), 5);
  EXPECT_EQ(copy.Items()->Item(2)->Text(), QStringLiteral("T1"));
  EXPECT_EQ(copy.Items()->Item(2)->Level(), 2);
  EXPECT_EQ(copy.Items()->Item(2)->ImageIndex(), 3);
  TStringList saved;
  copy.Items()->SaveToStrings(&saved);
  // Saving has to give back the very same text, with its tabs and its final line break.
  EXPECT_EQ(saved.Text(), lines.Text());
  // A line two levels deeper than the one before is refused, and nothing changes.
  lines.SetText(QStringLiteral("A\n\t\tB\n"));
  EXPECT_THROW(copy.Items()->LoadFromStrings(&lines), ETreeViewError);
  // The refused text would have made two nodes; the five from the stream are still there.
  EXPECT_EQ(copy.Items()->Count(), 5);
}

TEST(TreeViewData, BadNodeDataIsRefusedWhole) {
  TTreeView tree(nullptr);
  // This node has to survive each failed read, which shows that old nodes are not given up for
  // data that turns out bad.
  tree.Items()->Add(nullptr, QStringLiteral("Kept"));
  // Gives the four bytes of the number in the machine's own byte order.
  auto int32 = [](int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  const QByteArray node = int32(0) + int32(0) + int32(-1) + int32(-1) + int32(-1);
  // The cases are a negative count, a count of 1000000 with nothing after it, a text length of
  // 1000 with one byte to read, and a count of two with data for one node.
  for (const QByteArray& bad :
       {int32(-1), int32(1000000), int32(1) + node + int32(0) + int32(1000) + QByteArray("x"),
        int32(2) + node + int32(0) + int32(0)}) {
    TMemoryStream stream(bad);
    // Any exception type will do, as the failure may come from the stream or from the tree.
    EXPECT_ANY_THROW(tree.Items()->ReadData(stream));
    // Stops the test here on failure, because the next line needs a node at index 0.
    ASSERT_EQ(tree.Items()->Count(), 1);
    EXPECT_EQ(tree.Items()->Item(0)->Text(), QStringLiteral("Kept"));
  }
}

}  // namespace
