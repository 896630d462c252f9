// List boxes and combo boxes driven by synthesized input: choosing items with the mouse and
// keys, the events that follow, item lists kept in step with the widgets, owner drawing,
// virtual list boxes and form streaming.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/exceptions.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <utility>

using namespace orv;
using namespace orv::test;

namespace {

// The common ground of the list tests: a 360 by 260 form from FormFixture with the list controls
// registered, and helpers that reach the Qt view behind a list box. The parameterized combo
// fixtures below derive from it too, so a change to its set-up reaches them as well.
class ListControls : public FormFixture {
protected:
  ListControls() : FormFixture(360, 260) {}
  // An override replaces the base's SetUp, so FormFixture's has to be called here by hand; without
  // it no test below would have its form.
  void SetUp() override {
    FormFixture::SetUp();
    RegisterStdListControls();
  }

  // The cast is unchecked: it holds only as long as a list box's widget is a QListView.
  static QListView* View(TListBox* Box) { return static_cast<QListView*>(Box->Widget()); }
  // Clicks the item's row in the list box's widget.
  static void ClickItem(TListBox* Box, int Index, Qt::KeyboardModifiers Keys = {}) {
    // visualRect answers in the viewport's coordinates, so the click goes to the viewport and not
    // to the view around it. The row must be laid out and in sight: call this after Show, and
    // scroll to a far item first.
    QListView* view = View(Box);
    const QRect r = view->visualRect(view->model()->index(Index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Keys, r.center());
  }
  // Adds the lines one by one through the control's own list, so a sorted list may place them in
  // another order than given. The texts are read as Latin-1.
  static void AddLines(TStrings* Items, std::initializer_list<const char*> Lines) {
    for (const char* line : Lines) Items->Add(QString::fromLatin1(line));
  }

};

// ---- List boxes ----------------------------------------------------------------------------

TEST_F(ListControls, ListBoxItemsStayInStepWithTheWidgetAndMoveTheChosenIndex) {
  auto* box = Add<TListBox>("List", 8, 8);
  AddLines(box->Items(), {"G00", "G01", "G02"});
  Show();
  // This one model pointer serves to the end of the test, so it also holds the control to keeping
  // the same model through inserts, deletes, batched updates and Clear.
  QAbstractItemModel* model = View(box)->model();
  ASSERT_EQ(model->rowCount(), 3);
  // G01 is chosen at 1. The insert in front makes the list %, G00, G01, G02 and the choice 2;
  // after the text change and Delete(0) it is 1 again, on G01 X5. Delete(1) then takes the chosen
  // item itself and leaves G00 and G02.
  box->SetItemIndex(1);
  box->Items()->Insert(0, QStringLiteral("%"));
  EXPECT_EQ(box->ItemIndex(), 2) << "an item before the chosen one moves it";
  EXPECT_EQ(View(box)->currentIndex().row(), 2);
  box->Items()->SetStrings(2, QStringLiteral("G01 X5"));
  EXPECT_EQ(model->data(model->index(2, 0)).toString(), QStringLiteral("G01 X5"));
  box->Items()->Delete(0);
  EXPECT_EQ(box->ItemIndex(), 1);
  box->Items()->Delete(1);
  EXPECT_EQ(box->ItemIndex(), -1) << "deleting the chosen item leaves none chosen";
  EXPECT_EQ(model->rowCount(), 2);
  // Many changes in one update reach the widget at its end.
  box->Items()->BeginUpdate();
  // The two items left and these fifty make the 52 rows counted after EndUpdate. Between
  // BeginUpdate and EndUpdate the widget may lag behind, so nothing is checked there.
  for (int i = 0; i < 50; ++i) box->Items()->Add(QStringLiteral("N%1").arg(i));
  box->Items()->EndUpdate();
  EXPECT_EQ(model->rowCount(), 52);
  box->Items()->Clear();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(box->Count(), 0);
}

TEST_F(ListControls, ListBoxIndexAndSelectionRulesWithoutAWidget) {
  auto* box = Add<TListBox>("List", 8, 8);
  AddLines(box->Items(), {"a", "b", "c"});
  EXPECT_EQ(box->ItemIndex(), -1);
  // With three items the valid indexes are 0 to 2. Choosing by an index outside them is quietly
  // taken as no choice, while Selected and SetSelected below throw EListError for one, and reading
  // a string throws EStringListError.
  box->SetItemIndex(7);
  EXPECT_EQ(box->ItemIndex(), -1) << "an index outside the items chooses none";
  // In a single-select list box selecting an item is the same as choosing it, so ItemIndex
  // follows.
  box->SetSelected(2, true);
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_TRUE(box->Selected(2));
  EXPECT_FALSE(box->Selected(0));
  EXPECT_EQ(box->SelCount(), -1) << "a single-select list box counts no selection";
  EXPECT_THROW(box->Selected(3), EListError);
  EXPECT_THROW(box->SetSelected(-1, true), EListError);
  EXPECT_THROW(box->Items()->Strings(3), EStringListError);
  // IndexOf pays no regard to case: B finds b at 1.
  EXPECT_EQ(box->Items()->IndexOf(QStringLiteral("B")), 1);
  // Kept as the last check so that it speaks for every call above it. A call that reaches for the
  // widget, such as View, has no place in this test.
  EXPECT_FALSE(box->HandleAllocated()) << "none of this needed the window";
}

TEST_F(ListControls, SortedListBoxesPutItemsInPlaceWithoutRegardToCase) {
  auto* box = Add<TListBox>("List", 8, 8);
  AddLines(box->Items(), {"T2", "g01", "M30"});
  box->SetItemIndex(0);
  // Turning Sorted on reorders the items already there. With regard to case the capitals M and T
  // would come before the small g; here g01 comes first.
  box->SetSorted(true);
  EXPECT_EQ(box->Items()->CommaText(), QStringLiteral("g01,M30,T2"));
  // Add answers where the item landed, not the end of the list. G00 goes before g01, at 0; s100
  // then falls between M30 and T2 in G00, g01, M30, T2, at 3.
  EXPECT_EQ(box->Items()->Add(QStringLiteral("G00")), 0);
  EXPECT_EQ(box->Items()->Add(QStringLiteral("s100")), 3);
  EXPECT_EQ(box->Items()->CommaText(), QStringLiteral("G00,g01,M30,s100,T2"));
}

TEST_F(ListControls, ClickingAndArrowKeysChooseItemsAndFireOnClickOncePerChange) {
  auto* box = Add<TListBox>("List", 8, 8);
  AddLines(box->Items(), {"G00", "G01", "G02", "G03"});
  box->OnClick = Bind<&TEventLog::Clicked>(&Log);
  box->OnDblClick = Bind<&TEventLog::DoubleClicked>(&Log);
  Show();
  ClickItem(box, 1);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_TRUE(box->Selected(1));
  ClickItem(box, 1);
  EXPECT_EQ(Log.Count(QStringLiteral("List click")), 1) << "the same item again: no change";
  QTest::keyClick(View(box), Qt::Key_Down);
  EXPECT_EQ(box->ItemIndex(), 2);
  QTest::keyClick(View(box), Qt::Key_End);
  EXPECT_EQ(box->ItemIndex(), 3);
  // Typing finds an item by its start.
  QTest::keyClicks(View(box), QStringLiteral("G01"));
  EXPECT_EQ(box->ItemIndex(), 1);
  // Clicks: item 1, Down, End, "G" (G00), "G01".
  const int clicks = Log.Count(QStringLiteral("List click"));
  EXPECT_EQ(clicks, 5);
  // Set by the program: no event.
  box->SetItemIndex(0);
  EXPECT_EQ(View(box)->currentIndex().row(), 0);
  EXPECT_EQ(Log.Count(QStringLiteral("List click")), clicks);
  QListView* view = View(box);
  // The double click lands on item 2 while item 0 is chosen, so it has to move the choice as well.
  // Only the last event is compared, as the presses that make up a double click may report clicks
  // before it.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                     view->visualRect(view->model()->index(2, 0)).center());
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(Log.Events.back(), QStringLiteral("List dblclick"));
}

TEST_F(ListControls, MultiSelectListBoxesExtendAndToggleTheSelection) {
  auto* box = Add<TListBox>("List", 8, 8);
  AddLines(box->Items(), {"a", "b", "c", "d", "e"});
  box->SetMultiSelect(true);
  box->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  // The plain click selects 1, the Shift click extends from there to 1, 2, 3, and the Ctrl click
  // takes 2 out again, leaving 1 and 3. The focus stays on the item last clicked although it is no
  // longer selected, so ItemIndex and the selection are separate things here.
  ClickItem(box, 1);
  ClickItem(box, 3, Qt::ShiftModifier);
  ClickItem(box, 2, Qt::ControlModifier);
  EXPECT_EQ(box->SelCount(), 2);
  EXPECT_TRUE(box->Selected(1));
  EXPECT_FALSE(box->Selected(2));
  EXPECT_TRUE(box->Selected(3));
  EXPECT_EQ(box->ItemIndex(), 2) << "the item with the focus";
  EXPECT_EQ(Log.Count(QStringLiteral("List click")), 3);
  // Deleting an item keeps the selection of the others.
  box->Items()->Delete(0);
  // With a gone the items are b, c, d, e. The selected b and d moved from 1 and 3 to 0 and 2, so
  // the selection must move with its items and not stay at its indexes.
  EXPECT_TRUE(box->Selected(0));
  EXPECT_TRUE(box->Selected(2));
  box->SelectAll();
  EXPECT_EQ(box->SelCount(), 4);
  // The selection is held by the control and by Qt's selection model; both must agree on all four
  // rows.
  EXPECT_EQ(View(box)->selectionModel()->selectedRows().size(), 4);
  // Taking c out of the full selection leaves b, d, e. CopySelection adds those to the other box
  // and leaves this one as it was, so DeleteSelected still finds the same three and only c
  // remains.
  box->SetSelected(1, false);
  TListBox* other = Add<TListBox>("Other", 200, 8);
  box->CopySelection(other);
  EXPECT_EQ(other->Items()->CommaText(), QStringLiteral("b,d,e"));
  box->DeleteSelected();
  EXPECT_EQ(box->Items()->CommaText(), QStringLiteral("c"));
  EXPECT_EQ(box->SelCount(), 0);
  // Without extended selection each click toggles an item.
  box->SetExtendedSelect(false);
  // The items are now c, x, y. The clicks turn x on, y on and x off again, so y alone stays
  // selected. Under extended selection each plain click would have replaced the selection, and the
  // last one would have left x.
  AddLines(box->Items(), {"x", "y"});
  ClickItem(box, 1);
  ClickItem(box, 2);
  ClickItem(box, 1);
  EXPECT_FALSE(box->Selected(1));
  EXPECT_TRUE(box->Selected(2));
}

// Paints item 1 in a colour of its own and records what each call was given.
struct TDrawRecorder : TObject {
  // The item of each call, in the order of drawing. An item painted twice appears twice.
  std::vector<int> Indexes;
  // The state of the latest call for a selected item; it stays empty until one is drawn.
  TOwnerDrawState SelectedState;
  void Draw(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    // A list box or a combo box: the canvas of either list control.
    TCanvas* canvas = As<TCustomListControl>(Control)->Canvas();
    Indexes.push_back(Index);
    // Only item 1 sets a brush. Other items are filled with the brush the control prepared before
    // the call, which is how the test can see that a selected item starts with the highlight
    // colour.
    if (Index == 1) canvas->Brush()->SetColor(clRed);
    if (State.Contains(odSelected)) SelectedState = State;
    canvas->FillRect(Rect);
  }
  // Gives every item a height of its own: 10 for item 0, 20 for item 1, 30 for item 2. A mix-up of
  // indexes would show in the heights.
  void Measure(TWinControl*, int Index, int& Height) { Height = 10 + 10 * Index; }
};

TEST_F(ListControls, OwnerDrawnItemsPaintThroughOnDrawItem) {
  auto* box = Add<TListBox>("List", 8, 8);
  box->SetStyle(lbOwnerDrawFixed);
  box->SetItemHeight(20);
  AddLines(box->Items(), {"a", "b", "c"});
  TDrawRecorder recorder;
  box->OnDrawItem = Bind<&TDrawRecorder::Draw>(&recorder);
  // Item 2 is chosen, not item 1, so that the red of the handler and the colour of the selection
  // are seen on different rows.
  box->SetItemIndex(2);
  Show();
  const QImage image = Snapshot(Form);
  const TRect r1 = box->ItemRect(1);
  EXPECT_EQ(r1.Height(), 20);
  // ItemRect is relative to the list box and the picture is of the whole form, so the box's
  // position is added. The five pixels keep the point inside the row, off its edges.
  const TPoint inItem1{box->Left() + r1.Left + 5, box->Top() + r1.Top + 5};
  EXPECT_EQ(PixelColor(image, inItem1.X, inItem1.Y), int32_t(clRed));
  // clHighlight names a system colour and the picture holds real ones, so it goes through
  // ColorToRGB before the comparison.
  const TRect r2 = box->ItemRect(2);
  EXPECT_EQ(PixelColor(image, box->Left() + r2.Left + 5, box->Top() + r2.Top + 5),
            int32_t(ColorToRGB(clHighlight)))
      << "a selected item starts in the selection's colours";
  EXPECT_TRUE(recorder.SelectedState.Contains(odSelected));
  EXPECT_NE(std::find(recorder.Indexes.begin(), recorder.Indexes.end(), 0),
            recorder.Indexes.end());
  // Variable heights come from OnMeasureItem.
  box->OnMeasureItem = Bind<&TDrawRecorder::Measure>(&recorder);
  // The measuring handler is in place before the style changes, so the variable style can ask it
  // from the start. The heights are read after the pending events have run, when the new layout
  // has been made.
  box->SetStyle(lbOwnerDrawVariable);
  QCoreApplication::processEvents();
  EXPECT_EQ(box->ItemRect(0).Height(), 10);
  EXPECT_EQ(box->ItemRect(2).Height(), 30);
  // Rows follow each other without a gap: item 2 begins where item 1, 20 high, ends.
  EXPECT_EQ(box->ItemRect(2).Top, box->ItemRect(1).Bottom);
}

// The mouse inside a scrolling control lands on Qt's viewport; the control's own mouse events
// must still fire, at points of the control's client area.
struct TMouseTrail : TObject {
  std::vector<String> Events;
  TPoint Down;
  void MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    Down = {X, Y};
    Events.push_back(QStringLiteral("down"));
  }
  void MouseMove(TObject*, TShiftState, int, int) {
    // A run of moves is recorded as one, since the number of move events for one movement is not
    // fixed. Two moves and a press become move, down.
    if (Events.empty() || Events.back() != QStringLiteral("move"))
      Events.push_back(QStringLiteral("move"));
  }
  void MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    Events.push_back(QStringLiteral("up"));
  }
};

TEST_F(ListControls, MouseInsideScrollingControlsFiresTheirMouseEvents) {
  // The fixture's own registration is for the list controls; the memo in this test belongs to the
  // standard ones.
  RegisterStdControls();
  auto* box = Add<TListBox>("List", 8, 8, 120, 100);
  AddLines(box->Items(), {"G00", "G01", "G02"});
  auto* memo = Add<TMemo>("Memo", 140, 8, 160, 100);
  memo->Lines()->Add(QStringLiteral("N10 G01 X5"));
  Show();
  // Both are cast to the common base because a braced list in a range-for needs elements of one
  // type.
  for (TWinControl* control : {static_cast<TWinControl*>(box), static_cast<TWinControl*>(memo)}) {
    SCOPED_TRACE(control->Name().toStdString());
    TMouseTrail trail;
    control->OnMouseDown = Bind<&TMouseTrail::MouseDown>(&trail);
    control->OnMouseMove = Bind<&TMouseTrail::MouseMove>(&trail);
    control->OnMouseUp = Bind<&TMouseTrail::MouseUp>(&trail);
    auto* area = static_cast<QAbstractScrollArea*>(control->Widget());
    QWidget* viewport = area->viewport();
    const QPoint inViewport(20, 12);
    // The point in the scroll area's own coordinates: where the viewport lies inside a frame of
    // one pixel, (20, 12) becomes (21, 13). The control reports points of its client area, so the
    // client offset is taken off again below.
    const QPoint inArea = viewport->mapTo(area, inViewport);
    QTest::mouseMove(viewport, inViewport);
    QTest::mousePress(viewport, Qt::LeftButton, {}, inViewport);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, inViewport);
    // An assertion and not an expectation: with fewer than two events the index size() - 2 below
    // would wrap round. A move may come before the press, so only the last two events are
    // compared.
    ASSERT_GE(trail.Events.size(), 2u);
    EXPECT_EQ(trail.Events[trail.Events.size() - 2], QStringLiteral("down"));
    EXPECT_EQ(trail.Events.back(), QStringLiteral("up"));
    const TPoint offset = control->ClientOffset();
    EXPECT_EQ(trail.Down, (TPoint{inArea.x() - offset.X, inArea.y() - offset.Y}));
    // The trail lives for one turn of the loop. Handlers left bound would call into a destroyed
    // object when later events reach this control, be it from the next turn or while the form
    // closes.
    control->OnMouseDown = {};
    control->OnMouseMove = {};
    control->OnMouseUp = {};
  }
  // The press at y = 12 fell on the first row, so item 0 must be chosen: the control's events come
  // in addition to Qt's handling and do not replace it.
  EXPECT_EQ(box->ItemIndex(), 0) << "the list box still acts on the click itself";
}

TEST_F(ListControls, TopIndexItemAtPosAndItemRectAgree) {
  auto* box = Add<TListBox>("List", 8, 8);
  // A fixed height of 16 makes the geometry known: a box 100 high shows about six of the hundred
  // rows, whatever the font.
  box->SetStyle(lbOwnerDrawFixed);
  box->SetItemHeight(16);
  box->SetBounds(8, 8, 121, 100);
  for (int i = 0; i < 100; ++i) box->Items()->Add(QStringLiteral("N%1").arg(i * 10));
  box->SetTopIndex(40);
  Show();
  EXPECT_EQ(box->TopIndex(), 40) << "set before the window existed";
  box->SetTopIndex(90);
  // The index is read back and used from here on, so the test does not depend on exactly how far
  // the view could scroll.
  const int top = box->TopIndex();
  EXPECT_GT(top, 80) << "the last page cannot scroll further than the end";
  // The row after the top one is in full view. A point three pixels inside its rectangle must lead
  // back to the same index, which ties ItemRect and ItemAtPos together in a scrolled list.
  const TRect r = box->ItemRect(top + 1);
  EXPECT_EQ(box->ItemAtPos({r.Left + 3, r.Top + 3}, true), top + 1);
  EXPECT_EQ(r.Height(), 16);
  box->Items()->Clear();
  box->Items()->Add(QStringLiteral("only"));
  // One row of 16 leaves y = 90 in the empty space below it. The second argument decides the
  // answer there: true asks for an existing item and gives -1, false gives the count, 1, the place
  // after the last item.
  EXPECT_EQ(box->ItemAtPos({5, 90}, true), -1);
  EXPECT_EQ(box->ItemAtPos({5, 90}, false), 1);
  // The index just past the end still has a place, right below the last item; one further out gets
  // an empty rectangle.
  EXPECT_EQ(box->ItemRect(1).Top, box->ItemRect(0).Bottom);
  EXPECT_EQ(box->ItemRect(5), TRect{});
}

// The text of virtual items, made up on request.
struct TVirtualData : TObject {
  // Counts the calls of Data, to tell a list that asks for what it shows from one that asks for
  // everything.
  int Requests = 0;
  void Data(TWinControl*, int Index, String& Data) {
    ++Requests;
    Data = QStringLiteral("Line %1").arg(Index);
  }
  // Any text starting with l, in either case, is found at item 7; other text answers -1 for not
  // found.
  int Find(TWinControl*, String FindString) {
    return FindString.startsWith(QStringLiteral("l"), Qt::CaseInsensitive) ? 7 : -1;
  }
};

TEST_F(ListControls, VirtualListBoxesAskForTheTextOfTheItemsShown) {
  auto* box = Add<TListBox>("List", 8, 8);
  TVirtualData data;
  box->SetStyle(lbVirtual);
  box->OnData = Bind<&TVirtualData::Data>(&data);
  box->OnDataFind = Bind<&TVirtualData::Find>(&data);
  // A virtual list has a count but no stored strings. Reading the last string, even before there
  // is a window, therefore has to go through OnData.
  box->SetCount(100000);
  EXPECT_EQ(box->Items()->Count(), 100000);
  EXPECT_EQ(box->Items()->Strings(99999), QStringLiteral("Line 99999"));
  box->SetMultiSelect(true);
  box->SetSelected(5, true);
  EXPECT_EQ(box->SelCount(), 1);
  Show();
  // Set back after Show, so that only the painting below is counted. The limit of 1000 is far
  // above what fits in the box and far below the 100000 items.
  data.Requests = 0;
  QCoreApplication::processEvents();
  Snapshot(Form);
  EXPECT_GT(data.Requests, 0);
  EXPECT_LT(data.Requests, 1000) << "only the items shown are asked for";
  box->SetMultiSelect(false);
  box->SetFocus();
  QTest::keyClick(View(box), Qt::Key_L);
  EXPECT_EQ(box->ItemIndex(), 7) << "typing asks OnDataFind";
  // Shrinks the list while item 7 is chosen, beyond the new end; the widget's model must follow to
  // three rows.
  box->SetCount(3);
  EXPECT_EQ(View(box)->model()->rowCount(), 3);
}

// ---- Combo boxes ---------------------------------------------------------------------------

QComboBox* Combo(TComboBox* Box) { return static_cast<QComboBox*>(Box->Widget()); }

TEST_F(ListControls, TypingIntoADropDownComboFiresOnChangeAndChoosesAMatchingItem) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  AddLines(combo->Items(), {"G00", "G01", "M30"});
  // With completion on, M3 could be filled up to M30 at once. Off, the text is exactly what was
  // typed, and the item is chosen only when the whole text matches one.
  combo->SetAutoComplete(false);
  combo->OnChange = Bind<&TEventLog::Changed>(&Log);
  Show();
  combo->SetFocus();
  QTest::keyClicks(Combo(combo)->lineEdit(), QStringLiteral("M3"));
  EXPECT_EQ(combo->Text(), QStringLiteral("M3"));
  EXPECT_EQ(combo->ItemIndex(), -1);
  QTest::keyClicks(Combo(combo)->lineEdit(), QStringLiteral("0"));
  EXPECT_EQ(combo->ItemIndex(), 2);
  // One change for each key: M, 3 and 0. Choosing the matching item on the last key adds no
  // further event.
  EXPECT_EQ(Log.Count(QStringLiteral("Combo change")), 3);
  // Set by the program: the widget follows, no event.
  combo->SetText(QStringLiteral("X1"));
  EXPECT_EQ(Combo(combo)->lineEdit()->text(), QStringLiteral("X1"));
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), QStringLiteral("G01"));
  EXPECT_EQ(Combo(combo)->lineEdit()->text(), QStringLiteral("G01"));
  EXPECT_EQ(Log.Count(QStringLiteral("Combo change")), 3);
  combo->SetCharCase(ecUpperCase);
  // Emptied first, so that the text afterwards comes from the typed keys alone and shows them put
  // in upper case.
  combo->SetText({});
  QTest::keyClicks(Combo(combo)->lineEdit(), QStringLiteral("t1"));
  EXPECT_EQ(combo->Text(), QStringLiteral("T1"));
}

// Freeing a form whose combo box holds the focus moves the focus while the widgets go away;
// Qt then commits the edit, which must not reach handlers of a form being destroyed.
TEST_F(ListControls, FreeingTheFormReportsNothingFromAFocusedCombo) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  // Gives the focus another control to move to while the form is taken down.
  Add<TButton>("Button", 8, 60);
  AddLines(combo->Items(), {"G00", "M30"});
  combo->SetAutoComplete(false);
  combo->OnChange = Bind<&TEventLog::Changed>(&Log);
  combo->OnSelect = Bind<&TEventLog::Selected>(&Log);
  combo->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  combo->SetFocus();
  QTest::keyClicks(Combo(combo)->lineEdit(), QStringLiteral("M30"));
  // Typing has logged its changes by now; the count taken here sets them apart from anything the
  // destruction would report.
  const size_t before = Log.Events.size();
  // Form is null before the form is freed, so nothing that looks at Form afterwards meets a
  // destroyed object.
  std::exchange(Form, nullptr)->Free();
  EXPECT_EQ(Log.Events.size(), before) << Log.Events.back().toStdString();
}

TEST_F(ListControls, ChoosingAComboItemFiresOnClickThenOnSelect) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  combo->SetStyle(csDropDownList);
  AddLines(combo->Items(), {"Metric", "Inch"});
  combo->OnClick = Bind<&TEventLog::Clicked>(&Log);
  combo->OnChange = Bind<&TEventLog::Changed>(&Log);
  combo->OnSelect = Bind<&TEventLog::Selected>(&Log);
  combo->OnDropDown = Bind<&TEventLog::DroppedDown>(&Log);
  combo->OnCloseUp = Bind<&TEventLog::ClosedUp>(&Log);
  Show();
  combo->SetFocus();
  // From no item chosen, Down goes to the first. OnChange is bound as well and has to stay silent:
  // with OnSelect set, a choice is reported as click and select only.
  QTest::keyClick(Combo(combo), Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), QStringLiteral("Metric"));
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Combo click"),
                                             QStringLiteral("Combo select")}));
  // Through the drop-down list.
  Log.Events.clear();
  combo->SetDroppedDown(true);
  EXPECT_TRUE(combo->DroppedDown());
  QAbstractItemView* list = Combo(combo)->view();
  // The list opens on the chosen item 0, Down moves to 1 and Return takes it. The events must come
  // in the order dropdown, click, select, closeup: the choice is reported before the closing.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(Log.Events, (std::vector<String>{
                            QStringLiteral("Combo dropdown"), QStringLiteral("Combo click"),
                            QStringLiteral("Combo select"), QStringLiteral("Combo closeup")}));
  // Without OnSelect a choice is a change.
  Log.Events.clear();
  combo->OnSelect = {};
  QTest::keyClick(Combo(combo), Qt::Key_Up);
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Combo click"),
                                             QStringLiteral("Combo change")}));
}

// The press that opens the list is the box's, but its release falls in the list: nothing may
// keep the mouse for the box once the list is gone, or the next click on the form opens the
// list again instead of reaching the control under the mouse.
TEST_F(ListControls, AnItemChosenWithTheMouseLeavesTheNextClickToTheControlUnderIt) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  combo->SetStyle(csDropDownList);
  AddLines(combo->Items(), {"Pascal", "Basic"});
  combo->SetItemIndex(0);
  auto* button = Add<TButton>("Ok", 8, 120);
  button->OnClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  QComboBox* box = Combo(combo);
  QWindow* window = box->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  // Events sent to a QWindow take the coordinates of that window, so points of a widget are mapped
  // to its top-level widget first.
  auto inWindow = [&](QWidget* AWidget, QPoint APoint) {
    return AWidget->mapTo(AWidget->window(), APoint);
  };
  // Through the window system, so that the buttons held are the application's.
  const QPoint onBox = inWindow(box, box->rect().center());
  QTest::mousePress(window, Qt::LeftButton, {}, onBox);
  ASSERT_TRUE(combo->DroppedDown());
  QAbstractItemView* list = box->view();
  // The open list is a top-level window of its own, with its own handle and its own coordinates.
  QWindow* popup = list->window()->windowHandle();
  ASSERT_NE(popup, nullptr);
  const QRect row = list->visualRect(list->model()->index(1, 0));
  const QPoint at = list->viewport()->mapTo(list->window(), row.center());
  // The release happens where the press did, at the middle of the box, but is delivered to the
  // list and therefore given in the list's coordinates. It ends the opening click and must not
  // close the list or choose an item.
  QTest::mouseRelease(popup, Qt::LeftButton, {}, 
                      list->window()->mapFromGlobal(box->mapToGlobal(box->rect().center())));
  ASSERT_TRUE(combo->DroppedDown());
  QTest::mousePress(popup, Qt::LeftButton, {}, at);
  QTest::mouseRelease(popup, Qt::LeftButton, {}, at);
  // The style may flash the chosen row before the list closes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->DroppedDown(); }));
  EXPECT_EQ(combo->ItemIndex(), 1);
  // A widget still grabbing the mouse would receive the next click wherever it falls, which is
  // what the rest of the test checks from the outside.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  Log.Events.clear();
  QWidget* ok = button->Widget();
  QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(ok, ok->rect().center()));
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->DroppedDown()) << "the click opened the list again";
  EXPECT_EQ(Log.Events, (std::vector<String>{QStringLiteral("Ok click")}));
}

// One style with what it must do: whether Qt's box can be edited, and the text left after setting
// one that matches no item.
struct TComboStyleCase {
  const char* Name;
  TComboBoxStyle Style;
  bool Editable;
  const char* TextAfterSettingUnknown;
};
ORV_CASE_PRINTS_ITS_NAME(TComboStyleCase)

class ComboStyles : public ListControls, public ::testing::WithParamInterface<TComboStyleCase> {};

TEST_P(ComboStyles, TheStyleDecidesWhetherTheTextIsFree) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  combo->SetStyle(GetParam().Style);
  AddLines(combo->Items(), {"G00", "G01"});
  Show();
  EXPECT_EQ(Combo(combo)->isEditable(), GetParam().Editable);
  combo->SetText(QStringLiteral("g01"));
  // The text g01 differs from the item G01 in case only. A list-only style chooses the item at 1;
  // an editable one takes the text as it is and has no item chosen.
  EXPECT_EQ(combo->ItemIndex(), GetParam().Editable ? -1 : 1);
  combo->SetText(QStringLiteral("X9"));
  EXPECT_EQ(combo->Text(), QString::fromLatin1(GetParam().TextAfterSettingUnknown));
  combo->SetItemIndex(0);
  // Deletes the chosen G00. An editable box keeps its text, as that is free of the items; a
  // list-only box can show nothing but an item, so its text goes too.
  combo->Items()->Delete(0);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), GetParam().Editable ? QStringLiteral("G00") : QString());
  combo->Clear();
  EXPECT_EQ(combo->Text(), QString());
  EXPECT_EQ(combo->Items()->Count(), 0);
}

// The owner-drawn style is expected to behave as the plain drop-down list does: not editable, and
// empty after an unknown text.
INSTANTIATE_TEST_SUITE_P(
    Styles, ComboStyles,
    ::testing::Values(TComboStyleCase{"DropDown", csDropDown, true, "X9"},
                      TComboStyleCase{"Simple", csSimple, true, "X9"},
                      TComboStyleCase{"DropDownList", csDropDownList, false, ""},
                      TComboStyleCase{"OwnerDrawFixed", csOwnerDrawFixed, false, ""}),
    test::CaseName());

// The drop-down shows its items in the box's font however late it is made or the font set.
enum class TFontMoment { BeforeShowing, AfterShowing, AfterOpening };
// A style, the moment at which the font changes, and the way the list is opened. Each moment finds
// the drop-down in a different state, up to one that has already been shown in the old font.
struct TComboFontCase {
  const char* Name;
  TComboBoxStyle Style;
  TFontMoment Moment;
  bool ByMouse;  // opened by a click on the box, else by DroppedDown
};
ORV_CASE_PRINTS_ITS_NAME(TComboFontCase)

class ComboFonts : public ListControls, public ::testing::WithParamInterface<TComboFontCase> {};

TEST_P(ComboFonts, TheDropDownShowsItsItemsInTheBoxFont) {
  const TComboFontCase& c = GetParam();
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  combo->SetStyle(c.Style);
  AddLines(combo->Items(), {"G00", "G01", "G02"});
  auto open = [&] {
    if (c.ByMouse) QTest::mouseClick(Combo(combo), Qt::LeftButton);
    else combo->SetDroppedDown(true);
    // A failed assertion in a lambda returns from the lambda only; the test itself goes on after
    // open().
    ASSERT_TRUE(combo->DroppedDown());
  };
  auto close = [&] {
    combo->SetDroppedDown(false);
    // Lets the closing finish, so that the next open() starts from a closed list.
    QCoreApplication::processEvents();
  };
  // Three times the size, so that rows still measured in the old font come out clearly too low.
  const int size = combo->Font()->Size() * 3;
  if (c.Moment == TFontMoment::BeforeShowing) combo->Font()->SetSize(size);
  Show();
  if (c.Moment == TFontMoment::AfterShowing) combo->Font()->SetSize(size);
  // Opens and closes once in the old font, so that a row height or font remembered from then would
  // be caught at the second opening.
  if (c.Moment == TFontMoment::AfterOpening) {
    open();
    close();
    combo->Font()->SetSize(size);
  }
  open();
  QComboBox* box = Combo(combo);
  QAbstractItemView* list = box->view();
  EXPECT_EQ(box->font().pixelSize(), combo->Font()->QtFont().pixelSize());
  EXPECT_EQ(list->font().pixelSize(), box->font().pixelSize());
  EXPECT_EQ(list->font().family(), box->font().family());
  // The right font on the list is not enough: the rows must also be high enough for it, or the
  // texts would be cut off.
  EXPECT_GE(list->sizeHintForRow(0), QFontMetrics(box->font()).height());
  close();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ComboFonts,
    ::testing::Values(
        TComboFontCase{"ListFontBeforeShowing", csDropDownList, TFontMoment::BeforeShowing, true},
        TComboFontCase{"ListFontAfterShowing", csDropDownList, TFontMoment::AfterShowing, true},
        TComboFontCase{"ListFontAfterOpening", csDropDownList, TFontMoment::AfterOpening, true},
        TComboFontCase{"EditableFontBeforeShowing", csDropDown, TFontMoment::BeforeShowing,
                       false},
        TComboFontCase{"EditableFontAfterOpening", csDropDown, TFontMoment::AfterOpening,
                       false}),
    test::CaseName());

TEST_F(ListControls, AnOwnerDrawnComboDrawsItsChosenItemThroughOnDrawItem) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  combo->SetStyle(csOwnerDrawFixed);
  AddLines(combo->Items(), {"a", "b"});
  TDrawRecorder recorder;
  combo->OnDrawItem = Bind<&TDrawRecorder::Draw>(&recorder);
  combo->SetItemIndex(1);
  Show();
  const QImage image = Snapshot(Form);
  // A point near the left edge at half height lies on the drawn item and away from the drop-down
  // arrow on the right.
  EXPECT_EQ(PixelColor(image, combo->Left() + 10, combo->Top() + combo->Height() / 2),
            int32_t(clRed));
  // The first item drawn is the chosen one, 1: the closed box draws what it shows and does not
  // start from item 0.
  EXPECT_EQ(recorder.Indexes.front(), 1);
}

// ---- Streaming -----------------------------------------------------------------------------

const std::string ListForm = DialogText("Tools", 200, 320,
    "  object Tools: TListBox\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 121\r\n"
    "    Height = 97\r\n"
    "    Style = lbOwnerDrawFixed\r\n"
    "    ItemHeight = 13\r\n"
    "    Items.Strings = (\r\n"
    "      'T1 face mill'\r\n"
    "      'T2 drill')\r\n"
    "    MultiSelect = True\r\n"
    "    Sorted = True\r\n"
    "    TabOrder = 0\r\n"
    "  end\r\n"
    "  object Units: TComboBox\r\n"
    "    Left = 144\r\n"
    "    Top = 8\r\n"
    "    Width = 145\r\n"
    "    Height = 21\r\n"
    "    Style = csDropDownList\r\n"
    "    DropDownCount = 4\r\n"
    "    ItemIndex = 1\r\n"
    "    TabOrder = 1\r\n"
    "    Text = 'Inch'\r\n"
    "    Items.Strings = (\r\n"
    "      'Metric'\r\n"
    "      'Inch')\r\n"
    "  end\r\n"
    "  object Feed: TComboBox\r\n"
    "    Left = 144\r\n"
    "    Top = 40\r\n"
    "    Width = 145\r\n"
    "    Height = 21\r\n"
    "    TabOrder = 2\r\n"
    "    Text = '250'\r\n"
    "    Items.Strings = (\r\n"
    "      '100'\r\n"
    "      '200')\r\n"
    "  end\r\n");

TEST(ListControlsStreaming, AFormWithListAndComboBoxesLoadsAndWritesBackByteForByte) {
  RegisterStdListControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(ListForm));
  auto* tools = As<TListBox>(form.FindComponent(QStringLiteral("Tools")));
  auto* units = As<TComboBox>(form.FindComponent(QStringLiteral("Units")));
  auto* feed = As<TComboBox>(form.FindComponent(QStringLiteral("Feed")));
  ASSERT_TRUE(tools && units && feed);
  EXPECT_EQ(tools->Count(), 2);
  EXPECT_TRUE(tools->MultiSelect());
  EXPECT_EQ(units->ItemIndex(), 1) << "the index read before the items holds";
  EXPECT_EQ(units->Text(), QStringLiteral("Inch"));
  EXPECT_EQ(feed->ItemIndex(), -1);
  EXPECT_EQ(feed->Text(), QStringLiteral("250"));
  // Compared before any window exists and again at the end, after showing and hiding. The second
  // comparison holds the widgets to leaving the streamed properties as they were, the order of the
  // items included.
  EXPECT_EQ(WriteFormText(&form).toStdString(), ListForm);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  EXPECT_EQ(static_cast<QComboBox*>(units->Widget())->currentText(), QStringLiteral("Inch"));
  EXPECT_EQ(static_cast<QComboBox*>(feed->Widget())->currentText(), QStringLiteral("250"));
  // Showing the form can give one of its controls the focus; with the active control cleared, the
  // text below is written from the same state as the first.
  form.SetActiveControl(nullptr);
  form.Hide();
  EXPECT_EQ(WriteFormText(&form).toStdString(), ListForm);
}

TEST(ListControlsStreaming, ListControlsAtTheirDefaultsWriteOnlyTheirBounds) {
  RegisterStdListControls();
  TForm form(nullptr, 0);
  // The form given to the constructor owns the control and frees it, so there is no delete here.
  auto* box = new TListBox(&form);
  box->SetName(QStringLiteral("List"));
  box->SetParent(&form);
  auto* combo = new TComboBox(&form);
  combo->SetName(QStringLiteral("Combo"));
  combo->SetParent(&form);
  const String text = String::fromUtf8(WriteFormText(&form));
  // Each name is looked for with four spaces before it and an equals sign after, as a control's
  // own property is written. The form's properties stand two spaces in, so a Color of the form
  // itself does not count.
  for (const char* never : {"Style", "ItemHeight", "ItemIndex", "Items", "MultiSelect",
                            "Sorted", "DropDownCount", "AutoComplete", "ExtendedSelect",
                            "Color", "Text"})
    EXPECT_FALSE(text.contains(QStringLiteral("    ") + QLatin1String(never) + QStringLiteral(" = ")))
        << never;
}

}  // namespace

namespace {

// Keys typed within AutoCompleteDelay of the last one add to the search; later ones start a
// new one (0: every key starts anew, a huge delay: every key adds).
TEST_F(ListControls, AListBoxSearchesWhatIsTypedWithinAutoCompleteDelay) {
  struct TCase {
    const char* Name;
    int Delay;
    const char* Keys;
    int Index;
  };
  // Each case starts on Alpha at 0. Where keys add up, br goes to Beta and then to Bravo, 2, while
  // bc fits nothing and stays on Beta, 1. Where each key starts anew, b finds Beta; then r finds
  // nothing and stays, c finds Charlie, 3, and a second b goes on to Bravo, 2.
  const TCase cases[] = {
      {"keys add up", 100000000, "br", 2},
      {"each key anew", 0, "br", 1},
      {"each key anew, found", 0, "bc", 3},
      {"no such start", 100000000, "bc", 1},
      {"a repeated key goes on to the next", 0, "bb", 2},
  };
  auto* box = Add<TListBox>("List", 8, 8);
  AddLines(box->Items(), {"Alpha", "Beta", "Bravo", "Charlie"});
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    box->SetAutoCompleteDelay(c.Delay);
    // The search goes on from the chosen item, so every case must begin on the same one.
    box->SetItemIndex(0);
    QTest::keyClick(View(box), Qt::Key_Escape);  // ends a search still going
    box->SetAutoCompleteDelay(c.Delay);
    QTest::keyClicks(View(box), QString::fromLatin1(c.Keys));
    EXPECT_EQ(box->ItemIndex(), c.Index);
  }
}

// A drop-down list searches by the same rule, within its own AutoCompleteDelay.
TEST_F(ListControls, AComboSearchesWhatIsTypedWithinAutoCompleteDelay) {
  struct TCase {
    const char* Name;
    int Delay;
    const char* Keys;
    int Index;
  };
  // The same keys and results as for the list box above; a change to the search rule has to keep
  // both tables in step.
  const TCase cases[] = {
      {"keys add up", 100000000, "br", 2},
      {"each key anew", 0, "br", 1},
      {"each key anew, found", 0, "bc", 3},
      {"no such start", 100000000, "bc", 1},
      {"a repeated key goes on to the next", 0, "bb", 2},
  };
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  // This style has no edit field, so typed keys search the items instead of changing a text.
  combo->SetStyle(csDropDownList);
  AddLines(combo->Items(), {"Alpha", "Beta", "Bravo", "Charlie"});
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    combo->SetItemIndex(0);
    QTest::keyClick(combo->Widget(), Qt::Key_Escape);  // ends a search still going
    combo->SetAutoCompleteDelay(c.Delay);
    QTest::keyClicks(combo->Widget(), QString::fromLatin1(c.Keys));
    EXPECT_EQ(combo->ItemIndex(), c.Index);
  }
}

TEST_F(ListControls, ScrollWidthIsTheListBoxsHorizontalRange) {
  auto* box = Add<TListBox>("List", 8, 8);
  box->SetWidth(120);
  AddLines(box->Items(), {"G00", "G01"});
  Show();
  QScrollBar* bar = View(box)->horizontalScrollBar();
  EXPECT_EQ(bar->maximum(), 0);
  box->SetScrollWidth(500);
  QCoreApplication::processEvents();
  // The range is what does not fit: with a viewport 116 wide, for instance, a scroll width of 500
  // leaves 384 to scroll. The viewport is asked for its width because the frame takes part of the
  // box's 120.
  EXPECT_EQ(bar->maximum(), 500 - View(box)->viewport()->width());
  box->SetScrollWidth(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
}

// AutoDropDown drops the list at the first typed character; AutoCloseUp takes an item moved
// to by a key in the open list and closes it.
TEST_F(ListControls, AComboDropsDownOnTypingAndClosesUpAfterAKeyChoice) {
  auto* combo = Add<TComboBox>("Combo", 8, 8);
  combo->SetStyle(csDropDownList);
  AddLines(combo->Items(), {"Metric", "Inch", "Points"});
  combo->OnSelect = Bind<&TEventLog::Selected>(&Log);
  Show();
  combo->SetFocus();
  // With AutoDropDown still off, a typed character may choose an item but must leave the list
  // closed.
  QTest::keyClick(Combo(combo), Qt::Key_M);
  EXPECT_FALSE(combo->DroppedDown());
  combo->SetAutoDropDown(true);
  QTest::keyClick(Combo(combo), Qt::Key_P);
  EXPECT_TRUE(combo->DroppedDown());
  QAbstractItemView* list = Combo(combo)->view();
  // Puts the open list on Metric, so that the two Down keys have known ends: Inch at 1, where the
  // list stays open, then Points at 2, where AutoCloseUp takes the item and closes.
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_TRUE(combo->DroppedDown()) << "without AutoCloseUp the list stays";
  combo->SetAutoCloseUp(true);
  QTest::keyClick(list, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), QStringLiteral("Points"));
  EXPECT_EQ(Log.Events.back(), QStringLiteral("Combo select"));
}

}  // namespace
