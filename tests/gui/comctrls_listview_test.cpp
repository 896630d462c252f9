// List views: report columns and sub-items, selecting by mouse and keys with OnChanging able to
// refuse, column clicks, check boxes, sorting, multiple selection, virtual lists, custom draw,
// and the columns and items in form files.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Drives a list view with synthesized clicks and keys and checks what it selects, sorts, draws and
// streams. Handlers of a log object are bound to the view's events: some add a line to one list,
// so a test can compare both which events came and in what order, while others supply captions, a
// font colour or a comparison. The fixture builds the same three rows before each test: Speed
// 1200, Feed 250 and Tool 7. Tests that click or take a picture call Show first, and clicks on
// rows are aimed from rectangles the view reports.
struct TListLog : TObject {
  std::vector<String> Events;
  bool Allow = true;
  static String Name(TListItem* Item) { return Item ? Item->Caption() : QStringLiteral("nil"); }
  void Changing(TObject*, TListItem* Item, TItemChange Change, bool& AllowChange) {
    // Other kinds of change are left out of the log, but they still get the answer in Allow.
    if (Change == ctState) Events.push_back(QStringLiteral("changing ") + Name(Item));
    AllowChange = Allow;
  }
  void SelectedItem(TObject*, TListItem* Item, bool Selected) {
    Events.push_back(String::fromLatin1(Selected ? "select " : "unselect ") + Name(Item));
  }
  void ColumnClicked(TObject*, TListColumn* Column) {
    Events.push_back(QStringLiteral("column ") + Column->Caption());
  }
  void Checked(TObject*, TListItem* Item) {
    Events.push_back(QStringLiteral("checked ") + Name(Item) + (Item->Checked() ? "+" : "-"));
  }
  void Data(TObject*, TListItem* Item) {
    Item->SetCaption(QStringLiteral("Line %1").arg(Item->Index()));
  }
  void BlueFeed(TCustomListView* Sender, TListItem* Item, TCustomDrawState, bool&) {
    if (Item->Caption() == QStringLiteral("Feed")) Sender->Canvas()->Font()->SetColor(clBlue);
  }
  void BySize(TObject*, TListItem* A, TListItem* B, int, int& Compare) {
    // The sub-items are compared as numbers: as text "1200" would come before "250", but 1200 -
    // 250 = 950 puts Speed after Feed.
    Compare = A->SubItems()->Strings(0).toInt() - B->SubItems()->Strings(0).toInt();
  }
};

class ListViews : public FormFixture {
protected:
  ListViews() : FormFixture(360, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    view = Add<TListView>("List", 8, 8, 300, 250);
    view->SetViewStyle(vsReport);
    for (const char* caption : {"Name", "Value"}) {
      TListColumn* c = view->Columns()->Add();
      c->SetCaption(QString::fromLatin1(caption));
      c->SetWidth(100);
    }
    for (auto [name, value] : {std::pair{"Speed", "1200"}, {"Feed", "250"}, {"Tool", "7"}}) {
      TListItem* item = view->Items()->Add();
      item->SetCaption(QString::fromLatin1(name));
      item->SubItems()->Add(QString::fromLatin1(value));
    }
  }
  QPoint Center(int Index) {
    // The rectangle is relative to the view, and the row must be scrolled into view for a click at
    // this point to reach it.
    const TRect r = view->Items()->Item(Index)->DisplayRect(drLabel);
    return QPoint(r.Left + 10, (r.Top + r.Bottom) / 2);
  }
  QStringList Captions() {
    QStringList s;
    for (int i = 0; i < view->Items()->Count(); ++i) s << view->Items()->Item(i)->Caption();
    return s;
  }
  TListView* view = nullptr;
  TListLog log;
};

// Nothing is selected at first, so the first click logs no unselect line. The second asks about
// Tool before it reports Feed leaving and Tool arriving.
TEST_F(ListViews, AClickSelectsAnItemAfterOnChangingAndReportsTheOldOneLeaving) {
  view->OnChanging = Bind<&TListLog::Changing>(&log);
  view->OnSelectItem = Bind<&TListLog::SelectedItem>(&log);
  Show();
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(1));
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Feed"));
  EXPECT_EQ(view->ItemIndex(), 1);
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(2));
  EXPECT_EQ(log.Events, (std::vector<String>{"changing Feed", "select Feed", "changing Tool",
                                             "unselect Feed", "select Tool"}));
  log.Allow = false;
  log.Events.clear();
  // A refused click ends with the question: no unselect or select line follows, and Tool stays
  // selected.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(0));
  EXPECT_EQ(view->ItemIndex(), 2);
  EXPECT_EQ(log.Events, std::vector<String>{"changing Speed"});
  EXPECT_EQ(view->SelCount(), 1);
}

TEST_F(ListViews, KeysMoveTheSelection) {
  Show();
  view->SetFocus();
  // Each step starts where the last one ended. With nothing selected Down goes to item 0, and Down
  // on the last item stays there.
  for (auto [key, index] : {std::pair{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_End, 2},
                            {Qt::Key_Down, 2}, {Qt::Key_Home, 0}}) {
    QTest::keyClick(view->Widget(), key);
    EXPECT_EQ(view->ItemIndex(), index) << "key " << key;
  }
}

TEST_F(ListViews, ColumnClicksAndCheckBoxes) {
  view->SetCheckboxes(true);
  view->OnColumnClick = Bind<&TListLog::ColumnClicked>(&log);
  view->OnItemChecked = Bind<&TListLog::Checked>(&log);
  Show();
  // Both columns are 100 wide, so x = 150 falls in the second, Value, and y = 6 in the header
  // above the rows.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, QPoint(150, 6));
  const TRect r = view->Items()->Item(1)->DisplayRect(drBounds);
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, QPoint(r.Left + 8, (r.Top + r.Bottom) / 2));
  EXPECT_TRUE(view->Items()->Item(1)->Checked());
  EXPECT_EQ(view->SelCount(), 0) << "the check box does not select";
  view->SetColumnClick(false);
  // The header of Name is hit here; with column clicks off it must add no line to the log compared
  // below.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, QPoint(50, 6));
  EXPECT_EQ(log.Events, (std::vector<String>{"column Value", "checked Feed+"}));
}

TEST_F(ListViews, SortingKeepsTheFocusedItemAndNewItemsInOrder) {
  view->SetItemIndex(0);
  // The selection belongs to the item and not to its place: Speed moves from index 0 to 1, and
  // ItemIndex follows it.
  view->AlphaSort();
  EXPECT_EQ(Captions(), (QStringList{"Feed", "Speed", "Tool"}));
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Speed"));
  EXPECT_EQ(view->ItemIndex(), 1);
  view->OnCompare = Bind<&TListLog::BySize>(&log);
  // The handler replaces the caption order: 7, 250, 1200 gives Tool, Feed, Speed.
  view->AlphaSort();
  EXPECT_EQ(Captions(), (QStringList{"Tool", "Feed", "Speed"}));
  // BySize reads sub-item 0, which the item added below does not have, so the handler is unbound
  // before sorting by text is turned on.
  view->OnCompare = {};
  view->SetSortType(stText);
  // Setting a caption moves the item to its sorted place, giving Axis, Feed, Speed, Tool. Item 3
  // is therefore Tool, and renaming it to Block moves it up to index 1.
  view->Items()->Add()->SetCaption(QStringLiteral("Axis"));
  view->Items()->Item(3)->SetCaption(QStringLiteral("Block"));
  EXPECT_EQ(Captions(), (QStringList{"Axis", "Block", "Feed", "Speed"}));
  for (int i = 0; i < view->Items()->Count(); ++i) EXPECT_EQ(view->Items()->Item(i)->Index(), i);
}

TEST_F(ListViews, SeveralItemsAreSelectedWithCtrlAndShift) {
  view->SetMultiSelect(true);
  view->Items()->Add()->SetCaption(QStringLiteral("Coolant"));
  Show();
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(0));
  // Shift extends the selection from item 0, clicked before, through item 2. Ctrl then toggles
  // Feed alone, which leaves Speed and Tool.
  QTest::mouseClick(view->Widget(), Qt::LeftButton, Qt::ShiftModifier, Center(2));
  EXPECT_EQ(view->SelCount(), 3);
  QTest::mouseClick(view->Widget(), Qt::LeftButton, Qt::ControlModifier, Center(1));
  EXPECT_EQ(view->SelCount(), 2);
  EXPECT_EQ(view->GetNextItem(nullptr, sdAll, TItemStates{isSelected})->Caption(),
            QStringLiteral("Speed"));
  view->DeleteSelected();
  EXPECT_EQ(Captions(), (QStringList{"Feed", "Coolant"}));
  EXPECT_EQ(view->SelCount(), 0);
  view->SelectAll();
  EXPECT_EQ(view->SelCount(), 2);
}

TEST_F(ListViews, AVirtualListAsksOnDataForTheItemsItShows) {
  view->SetOwnerData(true);
  view->OnData = Bind<&TListLog::Data>(&log);
  // Only the count is set; each caption comes from Data, which builds it from the item's index.
  view->Items()->SetCount(1000000);
  EXPECT_EQ(view->Items()->Count(), 1000000);
  EXPECT_EQ(view->Items()->Item(999999)->Caption(), QStringLiteral("Line 999999"));
  EXPECT_THROW(view->Items()->Add(), EListError);
  Show();
  // Row 500001 must be in view before Center can give a point inside the window; it is then the
  // second row shown.
  view->SetTopRow(500000);
  EXPECT_EQ(view->TopItem()->Caption(), QStringLiteral("Line 500000"));
  QTest::mouseClick(view->Widget(), Qt::LeftButton, {}, Center(500001));
  EXPECT_EQ(view->ItemIndex(), 500001);
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Line 500001"));
}

TEST_F(ListViews, FindCaptionSearchesFromAPlaceAndWraps) {
  EXPECT_EQ(view->FindCaption(0, QStringLiteral("fe"), true, true, false)->Index(), 1);
  EXPECT_EQ(view->FindCaption(0, QStringLiteral("fe"), false, true, false), nullptr);
  // Speed is at index 0, before the start at 2, so it is found only when the search may wrap.
  EXPECT_EQ(view->FindCaption(2, QStringLiteral("Speed"), false, true, false), nullptr);
  EXPECT_EQ(view->FindCaption(2, QStringLiteral("Speed"), false, true, true)->Index(), 0);
  // Without the inclusive flag the search begins after item 1, so Feed itself is passed over.
  EXPECT_EQ(view->FindCaption(1, QStringLiteral("Feed"), false, false, false), nullptr);
}

// Letters typed into the view select the item whose caption starts with them; after the search
// pause the next letter starts anew, and the same letter again steps to the next such item.
TEST_F(ListViews, TypedLettersSelectTheItemTheCaptionsStartWith) {
  for (const char* caption : {"Spindle", "Stop"})
    view->Items()->Add()->SetCaption(QString::fromLatin1(caption));
  view->OnChanging = Bind<&TListLog::Changing>(&log);
  Show();
  view->SetFocus();
  // Keys come long before the pause is over, unless a step waits for it: the pause is then
  // shortened to let it pass.
  auto restore = ScopeExit([interval = QApplication::keyboardInputInterval()] {
    // The interval applies to the whole application and was captured before the first change. The
    // guard puts it back even when the ASSERT in the loop leaves the test early.
    QApplication::setKeyboardInputInterval(interval);
  });
  const auto type = [this](char Key, bool PauseFirst) {
    if (PauseFirst) {
      // A wait of 20 ms outlasts an interval of 1 ms, so the key below begins a new search text.
      QApplication::setKeyboardInputInterval(1);
      QTest::qWait(20);
    }
    QTest::keyClick(view->Widget(), Key);
    // The long interval has to be back before the caller reads GetSearchString, which returns an
    // empty text once the pause is over.
    QApplication::setKeyboardInputInterval(60000);
  };
  QApplication::setKeyboardInputInterval(60000);
  struct TStep {
    bool PauseFirst;
    char Key;
    const char* Selected;
    const char* Search;
  };
  // Speed, Spindle and Stop are at 0, 3 and 4. "spix" matches no caption, so Spindle stays
  // selected while the text still grows. From Tool at 2, s goes on to Spindle; repeated, it steps
  // to Stop and then wraps to Speed. A space after the pause starts no search text.
  const TStep steps[] = {
      {false, 's', "Speed", "s"},      {false, 'p', "Speed", "sp"},  {false, 'i', "Spindle", "spi"},
      {false, 'x', "Spindle", "spix"}, {true, 't', "Tool", "t"},     {true, 's', "Spindle", "s"},
      {false, 's', "Stop", "ss"},      {false, 's', "Speed", "sss"}, {true, 'F', "Feed", "F"},
      {true, ' ', "Feed", ""},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(std::string("key ") + step.Key);
    type(step.Key, step.PauseFirst);
    ASSERT_NE(view->Selected(), nullptr);
    EXPECT_EQ(view->Selected()->Caption(), QString::fromLatin1(step.Selected));
    EXPECT_EQ(view->SelCount(), 1);
    EXPECT_EQ(view->GetSearchString(), QString::fromLatin1(step.Search));
  }
  type('e', false);
  EXPECT_EQ(view->GetSearchString(), QStringLiteral("e"));
  QApplication::setKeyboardInputInterval(1);
  QTest::qWait(20);
  EXPECT_EQ(view->GetSearchString(), QString()) << "the pause is over";
  // The selection shows where the typing put it.
  const QImage shot = Snapshot(view);
  const auto highlighted = [&](int Index) {
    const TRect r = view->Items()->Item(Index)->DisplayRect(drLabel);
    int n = 0;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
      for (int x = r.Left + 2; x < r.Right - 2; ++x)
        n += PixelColor(shot, x, y) == ColorToRGB(clHighlight);
    return n;
  };
  EXPECT_GT(highlighted(1), 50);
  EXPECT_EQ(highlighted(0), 0);
  // OnChanging may refuse the item the text finds.
  log.Allow = false;
  // The letter enters the search text even though the selection it asks for is refused.
  type('t', true);
  EXPECT_EQ(view->Selected()->Caption(), QStringLiteral("Feed"));
  EXPECT_EQ(view->GetSearchString(), QStringLiteral("t"));
}

TEST_F(ListViews, CustomDrawColoursOneItem) {
  view->OnCustomDrawItem = Bind<&TListLog::BlueFeed>(&log);
  Show();
  // The picture is of the whole form, so the item rectangles, which are relative to the view, are
  // shifted below by its Left and Top.
  const QImage shot = Snapshot(Form);
  auto blue = [&](int Index) {
    const TRect r = view->Items()->Item(Index)->DisplayRect(drLabel);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const QColor c = shot.pixelColor(view->Left() + x, view->Top() + y);
        // The limits admit text pixels blended with the background but keep white out, whose red
        // and green are high as well.
        if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++n;
      }
    return n;
  };
  EXPECT_GT(blue(1), 5);
  EXPECT_EQ(blue(0), 0);
}

TEST_F(ListViews, ColumnsAndItemsTravelThroughFormFiles) {
  view->Items()->Item(2)->SetImageIndex(4);
  view->Items()->Item(2)->SetChecked(true);
  TMemoryStream stream;
  stream.WriteComponent(view);
  const String text = ObjectBinaryToText(stream.Bytes());
  EXPECT_TRUE(text.contains(QStringLiteral("Columns = <"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Items.Data = {")));
  EXPECT_TRUE(text.contains(QStringLiteral("ViewStyle = vsReport")));
  TListView copy(nullptr);
  stream.SetPosition(0);
  stream.ReadComponent(&copy);
  ASSERT_EQ(copy.Items()->Count(), 3);
  ASSERT_EQ(copy.Columns()->Count(), 2);
  EXPECT_EQ(copy.Columns()->Items(1)->Caption(), QStringLiteral("Value"));
  EXPECT_EQ(copy.Items()->Item(0)->SubItems()->Strings(0), QStringLiteral("1200"));
  EXPECT_EQ(copy.Items()->Item(2)->ImageIndex(), 4);
  EXPECT_TRUE(copy.Items()->Item(2)->Checked());
  // Bad data is refused whole.
  auto int32 = [](int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  // The streams are 4, 4, 8 and 36 bytes long, and each has to fail in ReadData by itself.
  for (const QByteArray& bad : {int32(-1), int32(1 << 30), int32(1) + int32(1000),
                                int32(1) + int32(0) + QByteArray(24, '\0') + int32(99999)}) {
    TMemoryStream data(bad);
    EXPECT_ANY_THROW(copy.Items()->ReadData(data));
    // The three items read earlier must survive each refusal, so a reader that emptied the list
    // before it checked the data would fail here.
    EXPECT_EQ(copy.Items()->Count(), 3);
  }
}

}  // namespace
