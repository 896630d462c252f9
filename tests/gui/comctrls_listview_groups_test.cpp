// List views by group and in work areas: where the items go, the painted group headers and
// footers, collapsing, keys and clicks in display order, groups in form files; and the events a
// list view asks while it draws and hints (advanced custom draw, images, info tips, owner data).

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/hints.h"
#include "platform/gui/imglist.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Checks a list view's groups, work areas, drawing events, info tips and owner data through item
// rectangles, pixel counts and logged handler calls. ListGroups builds the same report view of two
// columns, two groups and four items for each test, and TDrawLog holds handlers that a test binds
// when it needs them. ItemRect, Center and Above turn an item's index into a place in the layout
// as it stands at that moment, so they must be asked again after a change that moves items. Tests
// that click or read pixels show the form first.
constexpr int32_t kHotLight = 0xCC6600;  // clHotLight as $00BBGGRR

// Pixels of one colour in a rectangle of a control's snapshot.
int CountColor(const QImage& Shot, const TRect& R, int32_t Color) {
  int n = 0;
  // The rectangle is cut to the image, so one that reaches past the view is allowed: in an image
  // 300 wide, Right = 400 stops at 300. An empty or reversed rectangle counts 0.
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Shot.height()); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, Shot.width()); ++x)
      n += PixelColor(Shot, x, y) == Color;
  return n;
}

// The handlers that log share one list, so the order between different events can be checked as
// well as the order within one.
struct TDrawLog : TObject {
  std::vector<std::string> Events;
  bool RefuseTool = false;
  static std::string Name(TListItem* Item) { return Item->Caption().toStdString(); }
  void Advanced(TCustomListView*, TListItem* Item, TCustomDrawState, TCustomDrawStage Stage,
                bool& DefaultDraw) {
    // Any stage other than cdPrePaint is written as "post".
    Events.push_back(Name(Item) + (Stage == cdPrePaint ? " pre" : " post"));
    // Clearing DefaultDraw tells the view that the handler has drawn the item itself. Nothing is
    // drawn here, so the row has to stay blank.
    if (RefuseTool && Item->Caption() == QStringLiteral("Tool")) DefaultDraw = false;
  }
  void AdvancedSub(TCustomListView*, TListItem* Item, int SubItem, TCustomDrawState,
                   TCustomDrawStage Stage, bool&) {
    Events.push_back(Name(Item) + " sub " + std::to_string(SubItem) +
                     (Stage == cdPrePaint ? " pre" : " post"));
  }
  // Even indexes get image 0 and odd ones image 1, so Feed at index 1 shows image 1.
  void ImageOf(TObject*, TListItem* Item) { Item->SetImageIndex(Item->Index() % 2); }
  void SubImage(TObject*, TListItem* Item, int SubItem, int& ImageIndex) {
    // The index is logged as it came in, before it is replaced, which shows what the view held for
    // that sub item.
    Events.push_back(Name(Item) + " image " + std::to_string(SubItem) + " was " +
                     std::to_string(ImageIndex));
    ImageIndex = 1;
  }
  void Tip(TObject*, TListItem* Item, String& InfoTip) {
    // For Feed the text is left as it was passed in, which gives the test its case of an item
    // without a tip.
    if (Item->Caption() != QStringLiteral("Feed")) InfoTip = QStringLiteral("About ") + Item->Caption();
  }
  void Hint(TObject*, int StartIndex, int EndIndex) {
    Events.push_back("hint " + std::to_string(StartIndex) + ".." + std::to_string(EndIndex));
  }
  void StateChange(TObject*, int StartIndex, int EndIndex, TItemStates OldState,
                   TItemStates NewState) {
    // Only isSelected is spelled out. A change of other states alone leaves just the range.
    Events.push_back("state " + std::to_string(StartIndex) + ".." + std::to_string(EndIndex) +
                     (OldState.Contains(isSelected) ? " was selected" : "") +
                     (NewState.Contains(isSelected) ? " now selected" : ""));
  }
  void Data(TObject*, TListItem* Item) {
    Item->SetCaption(QStringLiteral("Line %1").arg(Item->Index()));
  }
};

class ListGroups : public FormFixture {
protected:
  ListGroups() : FormFixture(360, 320) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    view = Add<TListView>("List", 8, 8, 300, 280);
    view->SetViewStyle(vsReport);
    for (const char* caption : {"Name", "Value"}) {
      TListColumn* c = view->Columns()->Add();
      c->SetCaption(QString::fromLatin1(caption));
      c->SetWidth(120);
    }
    // The order matters: the first group gets ID 0 and the second ID 1, and the items below are
    // assigned by those numbers.
    tools = view->Groups()->Add();
    tools->SetHeader(QStringLiteral("Tools"));
    feeds = view->Groups()->Add();
    feeds->SetHeader(QStringLiteral("Feeds"));
    // In index order: Speed and Feed of the feeds, Tool of the tools, one of no group.
    for (auto [name, group] : {std::pair{"Speed", 1}, {"Feed", 1}, {"Tool", 0}, {"Loose", 7}}) {
      TListItem* item = view->Items()->Add();
      item->SetCaption(QString::fromLatin1(name));
      item->SubItems()->Add(QStringLiteral("v"));
      // No group has ID 7, so Loose belongs to none, although the number stays stored in the item.
      item->SetGroupID(group);
    }
  }
  // Empty for an item whose group is collapsed or hidden, so it can't be used to find a place
  // then.
  TRect ItemRect(int Index) { return view->Items()->Item(Index)->DisplayRect(drBounds); }
  QPoint Center(int Index) {
    const TRect r = ItemRect(Index);
    // Ten pixels from the left and not half way across, which keeps the point inside the first
    // column of a report.
    return QPoint(r.Left + 10, (r.Top + r.Bottom) / 2);
  }
  // The rows between the column header and an item, in the view's own coordinates.
  TRect Above(int Index) {
    // Ends at the item's own top, which the count leaves out, so no pixel of the item itself is
    // included.
    return Rect(0, view->HeaderHeight() + 2, view->ClientWidth(), ItemRect(Index).Top);
  }
  TListView* view = nullptr;
  TListGroup* tools = nullptr;
  TListGroup* feeds = nullptr;
  TDrawLog log;
};

TEST_F(ListGroups, NewGroupsTakeTheNextFreeID) {
  EXPECT_EQ(tools->GroupID(), 0);
  EXPECT_EQ(feeds->GroupID(), 1);
  EXPECT_EQ(view->Groups()->NextGroupID(), 2);
  feeds->SetGroupID(5);
  // The next ID follows the highest in use: with 0 and 5 taken it is 6, and the gap from 1 to 4 is
  // not filled.
  EXPECT_EQ(view->Groups()->Add()->GroupID(), 6);
  EXPECT_EQ(view->Groups()->FindGroup(5), feeds);
  EXPECT_EQ(view->Groups()->Owner(), view);
  EXPECT_EQ(tools->ItemCount(), 1);
}

TEST_F(ListGroups, ItemsStandUnderTheirGroupsHeaderInGroupOrder) {
  // Taken while the view is still ungrouped, to measure how far the header pushes the first row
  // down and to check later that it comes back.
  const TRect ungrouped = ItemRect(0);
  view->SetGroupView(true);
  Show();
  // Tool (group 0) first, then Speed and Feed, then the item of no group.
  EXPECT_LT(ItemRect(2).Top, ItemRect(0).Top);
  EXPECT_LT(ItemRect(0).Top, ItemRect(1).Top);
  EXPECT_LT(ItemRect(1).Top, ItemRect(3).Top);
  EXPECT_GT(ItemRect(2).Top, ungrouped.Top);  // the header takes the first row
  EXPECT_EQ(view->Items()->Item(0)->GroupID(), 1);
  // The top item is the first one shown, here index 2, and not the one with the lowest index.
  EXPECT_EQ(view->TopItem()->Caption(), QStringLiteral("Tool"));
  const QImage shot = Snapshot(view);
  EXPECT_GT(CountColor(shot, Above(2), kHotLight), 20);                       // "Tools"
  // The strip between Tool's bottom and Speed's top holds nothing but the second group's header.
  EXPECT_GT(CountColor(shot, Rect(0, ItemRect(2).Bottom, 300, ItemRect(0).Top), kHotLight),
            20);                                                               // "Feeds"
  // No header before the item of no group.
  EXPECT_EQ(CountColor(shot, Rect(0, ItemRect(1).Bottom, 300, ItemRect(3).Top), kHotLight), 0);
  view->SetGroupView(false);
  EXPECT_EQ(ItemRect(0).Top, ungrouped.Top);
  // Ungrouped, Loose is the fourth row, so this strip covers the three rows above it, where a
  // leftover header would show.
  EXPECT_EQ(CountColor(Snapshot(view), Above(3), kHotLight), 0);
}

TEST_F(ListGroups, ClicksAndKeysFollowTheOrderShown) {
  view->SetGroupView(true);
  view->SetMultiSelect(true);
  Show();
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(2));
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Tool"));
  // Down goes from index 2 to index 0, and End then goes to index 3: keys follow the rows on
  // screen, not the indexes.
  QTest::keyClick(view->Widget(), Qt::Key_Down);
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Speed"));
  QTest::keyClick(view->Widget(), Qt::Key_End);
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Loose"));
  // A range runs as shown: from Tool to Feed leaves the item of no group out.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(2));
  QTest::mouseClick(view->Widget(), Qt::LeftButton, Qt::ShiftModifier, Center(1));
  // Tool, Speed and Feed are indexes 2, 0 and 1. A range taken by index would run from 1 to 2 and
  // select only two items.
  EXPECT_EQ(view->SelCount(), 3);
  EXPECT_FALSE(view->Items()->Item(3)->Selected());
  // A header is no item.
  const TRect header = Above(2);
  EXPECT_EQ(view->GetItemAt(20, (header.Top + header.Bottom) / 2), nullptr);
}

TEST_F(ListGroups, CollapsedHiddenAndFooteredGroups) {
  view->SetGroupView(true);
  feeds->SetFooter(QStringLiteral("2 feeds"));
  // Collapsible without lgsCollapsed: the group starts open and can be folded.
  feeds->SetState(TListGroupStateSet{lgsCollapsible});
  Show();
  // Feed is the last item of its group, so the footer has to fit between this line and the top of
  // Loose.
  const int footerTop = ItemRect(1).Bottom;
  EXPECT_GT(ItemRect(3).Top, footerTop);
  // A click on a collapsible header folds the group away: its items take no place.
  const TRect feedsHeader = Rect(0, ItemRect(2).Bottom, 300, ItemRect(0).Top);
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {},
                    QPoint(40, (feedsHeader.Top + feedsHeader.Bottom) / 2));
  EXPECT_TRUE(feeds->State().Contains(lgsCollapsed));
  EXPECT_TRUE(ItemRect(0).IsEmpty());
  // Loose moves right up to the header, so the footer is folded away together with the items.
  EXPECT_EQ(ItemRect(3).Top, feedsHeader.Bottom);
  // The rectangle saved before the first click is used again. Speed's own rectangle is empty while
  // the group is folded and could not give the header's lower edge.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {},
                    QPoint(40, (feedsHeader.Top + feedsHeader.Bottom) / 2));
  EXPECT_FALSE(ItemRect(0).IsEmpty());
  tools->SetState(TListGroupStateSet{lgsHidden});
  EXPECT_TRUE(ItemRect(2).IsEmpty());
  EXPECT_LT(ItemRect(0).Top, ItemRect(1).Top);
}

TEST_F(ListGroups, ASelectedGroupsHeaderTakesTheSelectionsColoursAndAFocusedOneAFrame) {
  view->SetGroupView(true);
  Show();
  const TRect header = Above(2);
  // clHighlight names a system colour; pixels can only be compared with the RGB value it stands
  // for.
  const int32_t highlight = ColorToRGB(clHighlight);
  const QImage plain = Snapshot(view);
  EXPECT_EQ(CountColor(plain, header, highlight), 0);
  tools->SetState(TListGroupStateSet{lgsSelected});
  const QImage selected = Snapshot(view);
  // More than half of the area must be highlighted, which takes a filled background: a header of
  // 280 by 20 needs over 2800 pixels.
  EXPECT_GT(CountColor(selected, header, highlight), header.Width() * header.Height() / 2);
  EXPECT_EQ(CountColor(selected, header, kHotLight), 0) << "its text in the selection's colour";
  // The focus frame runs along the header's edge.
  tools->SetState(TListGroupStateSet{lgsFocused});
  const QImage focused = Snapshot(view);
  int changed = 0;
  // Compares a single row of pixels just inside the top edge. A quarter of them is enough, so a
  // dotted line would pass as well as a solid one.
  for (int x = header.Left + 2; x < header.Right - 2; ++x)
    changed += PixelColor(focused, x, header.Top + 1) != PixelColor(plain, x, header.Top + 1);
  EXPECT_GT(changed, header.Width() / 4);
}

TEST_F(ListGroups, IconViewsStartEachGroupOnANewRow) {
  view->SetViewStyle(vsIcon);
  view->SetGroupView(true);
  Show();
  EXPECT_EQ(ItemRect(0).Left, ItemRect(2).Left);  // Speed under Tool, not beside it
  EXPECT_EQ(ItemRect(0).Top, ItemRect(1).Top);    // Feed beside Speed
  EXPECT_GT(ItemRect(1).Left, ItemRect(0).Left);
  EXPECT_GT(CountColor(Snapshot(view), Rect(0, 0, 300, ItemRect(2).Top), kHotLight), 20);
  // Lists are never grouped.
  view->SetViewStyle(vsList);
  // GroupView is still on, but Grouped tells whether groups are in effect. The items are back in
  // index order, Speed above Tool.
  EXPECT_FALSE(view->Grouped());
  EXPECT_LT(ItemRect(0).Top, ItemRect(2).Top);
}

TEST_F(ListGroups, GroupsAndGroupViewTravelThroughFormFiles) {
  view->SetGroupView(true);
  feeds->SetFooter(QStringLiteral("end"));
  feeds->SetHeaderAlign(taCenter);
  TMemoryStream stream;
  stream.WriteComponent(view);
  const String text = ObjectBinaryToText(stream.Bytes());
  EXPECT_TRUE(text.contains(QStringLiteral("Groups = <"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("GroupView = True")));
  TListView copy(nullptr);
  // Writing leaves the position at the end of the stream, so reading has to start from 0 again.
  stream.SetPosition(0);
  stream.ReadComponent(&copy);
  EXPECT_TRUE(copy.GroupView());
  ASSERT_EQ(copy.Groups()->Count(), 2);
  EXPECT_EQ(copy.Groups()->Items(1)->Header(), QStringLiteral("Feeds"));
  EXPECT_EQ(copy.Groups()->Items(1)->GroupID(), 1);
  EXPECT_EQ(copy.Groups()->Items(1)->Footer(), QStringLiteral("end"));
  EXPECT_EQ(copy.Groups()->Items(1)->HeaderAlign(), taCenter);
  EXPECT_EQ(copy.Items()->Item(2)->GroupID(), 0);
  // The ID is stored as a plain number, so 7 survives even though no group in the file has it.
  EXPECT_EQ(copy.Items()->Item(3)->GroupID(), 7);
  // A view without groups writes them empty, as its columns, and GroupView not at all.
  TListView plain(nullptr);
  TMemoryStream plainStream;
  plainStream.WriteComponent(&plain);
  const String plainText = ObjectBinaryToText(plainStream.Bytes());
  EXPECT_TRUE(plainText.contains(QStringLiteral("Groups = <>"))) << plainText.toStdString();
  // A property left at its default is not written, which is why the first view's text has
  // GroupView and this one's has not.
  EXPECT_FALSE(plainText.contains(QStringLiteral("GroupView")));
}

TEST_F(ListGroups, WorkAreasHoldTheIconsTheyHaveRoomFor) {
  view->SetViewStyle(vsIcon);
  TWorkArea* left = view->WorkAreas()->Add();
  // An icon cell is 76 wide, so 90 holds one but not two, which would need 152. The height allows
  // a single row.
  left->SetRect(Rect(0, 0, 90, view->RowHeight() + 4));  // room for one icon
  left->SetDisplayName(QStringLiteral("Left"));
  left->SetColor(clRed);
  TWorkArea* right = view->WorkAreas()->Insert(1);
  right->SetRect(Rect(150, 0, 290, 270));
  right->SetColor(clBlue);
  EXPECT_EQ(left->DisplayName(), QStringLiteral("Left"));
  Show();
  // Items fill the areas in index order: Speed takes the only place on the left, and the items
  // from Feed on go to the right.
  EXPECT_EQ(view->Items()->Item(0)->WorkArea(), 0);
  EXPECT_EQ(view->Items()->Item(1)->WorkArea(), 1);
  EXPECT_EQ(view->Items()->Item(3)->WorkArea(), 1);
  EXPECT_GE(ItemRect(1).Left, 150);
  EXPECT_EQ(view->GetItemAt(Center(1).x(), Center(1).y()), view->Items()->Item(1));
  // Until ShowWorkAreas is set, the areas only steer the layout and nothing of them is painted.
  // The value is red in $00BBGGRR order.
  EXPECT_EQ(CountColor(Snapshot(view), Rect(0, 0, 300, 280), 0x0000FF), 0);
  view->SetShowWorkAreas(true);
  const QImage shot = Snapshot(view);
  EXPECT_GT(CountColor(shot, left->Rect(), 0x0000FF), 100);  // red frame and name
  // The count leaves out Right and Bottom, so 291 and 271 are needed to take in column 290 and row
  // 270, the area's far edges.
  EXPECT_GT(CountColor(shot, Rect(150, 0, 291, 271), 0xFF0000), 300);
  view->WorkAreas()->Delete(0);
  // Index 0 now means the former second area, which has moved up and taken Speed in.
  EXPECT_EQ(view->Items()->Item(0)->WorkArea(), 0);
  view->WorkAreas()->Clear();
  // With no areas left, an item reports -1.
  EXPECT_EQ(view->Items()->Item(0)->WorkArea(), -1);
}

TEST_F(ListGroups, AdvancedCustomDrawRunsAroundEachItemAndMayTakeItOver) {
  // Bound before Show, so that the first painting is logged from its first item on.
  view->OnAdvancedCustomDrawItem = Bind<&TDrawLog::Advanced>(&log);
  view->OnAdvancedCustomDrawSubItem = Bind<&TDrawLog::AdvancedSub>(&log);
  log.RefuseTool = true;
  Show();
  view->Repaint();
  const std::vector<std::string> speed = {"Speed pre", "Speed sub 1 pre", "Speed sub 1 post",
                                          "Speed post"};
  ASSERT_GE(log.Events.size(), 4u);
  // Only the first four entries are compared, because the list goes on with the other items and
  // with later paintings. The ASSERT above keeps begin() + 4 within the list.
  EXPECT_EQ(std::vector<std::string>(log.Events.begin(), log.Events.begin() + 4), speed);
  // Tool is the handler's: asked before, nothing drawn, nothing after.
  EXPECT_NE(std::find(log.Events.begin(), log.Events.end(), "Tool pre"), log.Events.end());
  EXPECT_EQ(std::find(log.Events.begin(), log.Events.end(), "Tool post"), log.Events.end());
  const QImage shot = Snapshot(view);
  const auto ink = [&](int Index) {
    int n = 0;
    const TRect r = ItemRect(Index);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += qGray(shot.pixel(x, y)) < 100;
    return n;
  };
  EXPECT_GT(ink(0), 10);
  EXPECT_EQ(ink(2), 0);
}

TEST_F(ListGroups, ImagesAreAskedAsItemsAndSubItemsAreDrawn) {
  auto* images = new TImageList(Form);
  images->SetWidth(8);
  images->SetHeight(8);
  // The order sets the indexes: red becomes image 0 and green image 1, the one SubImage answers
  // with.
  for (TColor color : {clRed, clLime}) {
    TBitmap bitmap(8, 8);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));
    images->Add(&bitmap, nullptr);
  }
  view->SetSmallImages(images);
  // Gives Speed's first sub item a stored image, so the handler is passed 0 for Speed and -1 for
  // Feed, which has none.
  view->Items()->Item(0)->SetSubItemImages(0, 0);
  view->OnGetImageIndex = Bind<&TDrawLog::ImageOf>(&log);
  view->OnGetSubItemImage = Bind<&TDrawLog::SubImage>(&log);
  Show();
  view->Repaint();
  EXPECT_EQ(view->Items()->Item(1)->ImageIndex(), 1);
  EXPECT_EQ(view->Items()->Item(2)->ImageIndex(), 0);
  ASSERT_FALSE(log.Events.empty());
  // The Value column is sub item 0 here, while the custom draw event of the test before calls the
  // same column 1.
  EXPECT_EQ(log.Events[0], "Speed image 0 was 0");
  EXPECT_EQ(log.Events[1], "Feed image 0 was -1");
  // The second column shows the image the handler gave: green.
  const QImage shot = Snapshot(view);
  const TRect row = ItemRect(1);
  // The first column is 120 wide, so the second runs from 120 to 240. The image has 64 pixels, and
  // more than 30 must be seen.
  EXPECT_GT(CountColor(shot, Rect(120, row.Top, 240, row.Bottom), 0x00FF00), 30);
}

TEST_F(ListGroups, InfoTipsNameTheItemUnderTheMouse) {
  view->OnInfoTip = Bind<&TDrawLog::Tip>(&log);
  Show();
  // Sends the view the message that comes before a hint, filled with the view's own text and whole
  // client area, and hands back what the view has made of them.
  const auto hintAt = [&](QPoint At, String& Text, TRect& Cursor) {
    THintInfo info;
    info.HintControl = view;
    info.HintStr = QStringLiteral("list");
    info.CursorRect = view->ClientRect();
    info.CursorPos = {At.x(), At.y()};
    TMessageData data(&info);
    const LRESULT result = view->Perform(CM_HINTSHOW, 0, data.Param());
    Text = info.HintStr;
    Cursor = info.CursorRect;
    return result;
  };
  String text;
  TRect cursor;
  EXPECT_EQ(hintAt(Center(2), text, cursor), 0);
  EXPECT_EQ(text, QStringLiteral("About Tool"));
  // The rectangle shrinks from the client area to the item, so that moving on to another item asks
  // for a new tip.
  EXPECT_EQ(cursor, ItemRect(2));
  // An empty tip and a place of no item keep the control's own hint.
  hintAt(Center(1), text, cursor);
  EXPECT_EQ(text, QStringLiteral("list"));
  // A point far down the view, below its four rows.
  hintAt(QPoint(20, 270), text, cursor);
  EXPECT_EQ(text, QStringLiteral("list"));
  // The application's hint over the item shows the tip.
  view->SetHint(QStringLiteral("list"));
  view->SetShowHint(true);
  const QPoint at = Center(2);
  ASSERT_TRUE(Application->ShowHintFor(view, view->ClientToScreen({at.x(), at.y()})));
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->HintWindow()->Caption(), QStringLiteral("About Tool"));
  Application->HideHint();
}

TEST_F(ListGroups, OwnerDataViewsHintTheRangeTheyShowAndReportRangeSelections) {
  view->SetGroupView(true);  // no groups without items
  view->SetOwnerData(true);
  view->SetMultiSelect(true);
  view->OnData = Bind<&TDrawLog::Data>(&log);
  view->OnDataHint = Bind<&TDrawLog::Hint>(&log);
  view->OnDataStateChange = Bind<&TDrawLog::StateChange>(&log);
  view->Items()->SetCount(1000);
  // Grouping is asked for above, but owner data wins over it.
  EXPECT_FALSE(view->Grouped());
  Show();
  view->Repaint();
  ASSERT_FALSE(log.Events.empty());
  const int last = view->VisibleRowCount();
  // VisibleRowCount counts whole rows but is used as an index here, so the range takes in the row
  // after them too: 14 whole rows give "hint 0..14", fifteen rows.
  EXPECT_EQ(log.Events.back(), "hint 0.." + std::to_string(last));
  log.Events.clear();
  view->SetTopRow(500);
  view->Repaint();
  EXPECT_EQ(log.Events.back(), "hint 500.." + std::to_string(500 + last));
  log.Events.clear();
  // The top row is 500, so rows 501 to 504 are on screen and have places to click.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(501));
  QTest::mouseClick(view->Widget(), Qt::LeftButton, Qt::ShiftModifier, Center(504));
  EXPECT_EQ(view->SelCount(), 4);
  // The four rows come as one event with a range, not as four events. It is searched for because
  // the clicks may log other changes around it.
  EXPECT_NE(std::find(log.Events.begin(), log.Events.end(), "state 501..504 now selected"),
            log.Events.end());
  view->ClearSelection();
  // Clearing reports the whole list as one range, though only four items were selected.
  EXPECT_EQ(log.Events.back(), "state 0..999 was selected");
  view->SelectAll();
  EXPECT_EQ(log.Events.back(), "state 0..999 now selected");
}

}  // namespace
}  // namespace orv::test
