// The object inspector's rows over the property model: one or several instances, expansion
// kept across rebuilds, values written to every instance, editors and buttons by kind.

#include "platform/classes/file_link.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls_lists.h"
#include "tests/case_names.h"
#include "tests/designer/property_grid_fixture.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::inspectortest {
namespace {

// Unlike the control tests, these start with a root but no inspected instance, so each test
// chooses its own.
class InspectorRows : public testing::Test, public InspectorFixture {};

TEST_F(InspectorRows, OneButtonShowsItsPropertiesSortedWithoutReadOnlyOnes) {
  Inspector()->SetInstance(Button1());
  ASSERT_GT(Inspector()->PropertyCount(), 10);
  QStringList names;
  for (int i = 0; i < Inspector()->PropertyCount(); ++i) names << Inspector()->Names(i);
  QStringList sorted = names;
  // The expected order is made by sorting a copy of the names with case respected, so the test
  // needs no fixed list of properties.
  sorted.sort(Qt::CaseSensitive);
  EXPECT_EQ(names, sorted);
  for (const char* name : {"Caption", "Font", "Left", "Name", "Visible", "ModalResult"})
    EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
  // Events are published too, but they belong to the events mode and must not appear among the
  // properties.
  EXPECT_FALSE(names.contains(QLatin1String("OnClick")));
  EXPECT_EQ(Inspector()->Values(Row("Caption")).toStdString(), "OK");
  EXPECT_EQ(Inspector()->Values(Row("Left")).toStdString(), "8");
  // Items is the list the control draws and the property count comes from the model. The two have
  // to agree after every rebuild, which is why several tests compare them.
  EXPECT_EQ(Inspector()->Items()->Count(), Inspector()->PropertyCount());
}

TEST_F(InspectorRows, AComponentIsInspectedOnceHoweverOftenItIsAdded) {
  Inspector()->SetInstance(Button1());
  Inspector()->SetInstance(Button1());
  Inspector()->AddInstance(Button1());
  // Setting the same component twice and then adding it leaves one instance. A duplicate would
  // make the inspector treat it as a multiple selection, which hides the Name row checked next.
  EXPECT_EQ(Inspector()->InstanceCount(), 1);
  EXPECT_GE(Row("Name"), 0);
  // With MultiSelect on, its default, a null instance empties the inspector completely.
  Inspector()->SetInstance(nullptr);
  EXPECT_EQ(Inspector()->InstanceCount(), 0);
  EXPECT_EQ(Inspector()->PropertyCount(), 0);
  EXPECT_EQ(Inspector()->Items()->Count(), 0);
  // Without MultiSelect one empty list stays.
  Inspector()->SetMultiSelect(false);
  Inspector()->SetInstance(nullptr);
  EXPECT_EQ(Inspector()->InstanceCount(), 1);
  EXPECT_EQ(Inspector()->PropertyCount(), 0);
}

TEST_F(InspectorRows, EventsModeShowsOnlyEvents) {
  Inspector()->SetInstance(Button1());
  // Changing the mode rebuilds the rows for the instance already set, so it need not be set again.
  Inspector()->SetMode(imEvents);
  ASSERT_GT(Inspector()->PropertyCount(), 0);
  for (int i = 0; i < Inspector()->PropertyCount(); ++i)
    EXPECT_EQ(Inspector()->GetProperty(i)->TypeKind(), tkMethod)
        << Inspector()->Names(i).toStdString();
  EXPECT_GE(Row("OnClick"), 0);
  EXPECT_EQ(Inspector()->ButtonType(Row("OnClick")), btDropDown);
}

TEST_F(InspectorRows, AnInspectorPublishesItsSettingsAndEvents) {
  // The inspected inspector belongs to the designed form and is freed with it. It is a different
  // object from the one that shows the rows.
  auto* other = new TAdvComponentInspector(Designed());
  other->SetName(QStringLiteral("Inspector2"));
  Inspector()->SetInstance(other);
  // These are the values of a new inspector, read through its published properties as text.
  EXPECT_EQ(Inspector()->Values(Row("Splitter")).toStdString(), "100");
  EXPECT_EQ(Inspector()->Values(Row("PaintStyle")).toStdString(), "psClassic");
  EXPECT_EQ(Inspector()->Values(Row("MultiSelect")).toStdString(), "True");
  // The enumeration is written by the name of its value, and the setter of the other inspector
  // receives psTree.
  Inspector()->SetValue(Row("PaintStyle"), QStringLiteral("psTree"));
  EXPECT_EQ(other->PaintStyle(), psTree);
  Inspector()->SetMode(imEvents);
  for (const char* event : {"OnGetValue", "OnSetValue", "OnChange", "OnCustomizeInspector"})
    EXPECT_GE(Row(event), 0) << event;
}

TEST_F(InspectorRows, ExpansionIsRememberedAcrossInstancesUntilCleared) {
  Inspector()->SetInstance(Button1());
  const int font = Select("Font");
  // The state names what a click would do: esExpand marks a closed row that can be opened,
  // esCollapse one that is open.
  EXPECT_EQ(Inspector()->ExpandState(font), TExpandState::esExpand);
  const int before = Inspector()->PropertyCount();
  // The toggle acts on the selected row. Its children are inserted below it, so the index in font
  // still means the same row afterwards.
  Inspector()->ToggleExpand();
  EXPECT_EQ(Inspector()->ExpandState(font), TExpandState::esCollapse);
  EXPECT_GT(Inspector()->PropertyCount(), before);
  EXPECT_EQ(Inspector()->Items()->Count(), Inspector()->PropertyCount());
  const int style = Row("Font.Style");
  // A child's level counts its depth, and its row shows only the last part of the name. The full
  // name, Font.Style, is what finds it.
  EXPECT_EQ(Inspector()->GetProperty(style)->Level(), 1);
  EXPECT_EQ(Inspector()->Names(style).toStdString(), "Style");

  // Another instance of the class shows Font open again.
  Inspector()->SetInstance(Button2());
  EXPECT_GE(Row("Font.Name"), 0);
  // Collapsing by a click on the glyph closes it; a deeper expansion stays remembered.
  Inspector()->SetIndex(Row("Font.Style"));
  Inspector()->ToggleExpand();
  EXPECT_GE(Row("Font.Style.fsBold"), 0);
  Inspector()->SetIndex(Row("Font"));
  Inspector()->ToggleExpand();
  EXPECT_EQ(Inspector()->IndexOfPropertyName(QStringLiteral("Font.Name")), -1);
  // The count taken with Button1 also fits Button2, since both are of the same class and Font is
  // closed again.
  EXPECT_EQ(Inspector()->PropertyCount(), before);
  Inspector()->SetIndex(Row("Font"));
  Inspector()->ToggleExpand();
  // Opening Font by hand shows only its direct children. Style comes back closed although its
  // expansion is still remembered.
  EXPECT_EQ(Inspector()->IndexOfPropertyName(QStringLiteral("Font.Style.fsBold")), -1);
  // The next rebuild opens it again.
  Inspector()->SetInstance(Button1());
  EXPECT_GE(Row("Font.Style.fsBold"), 0);

  // Clearing forgets the remembered expansions and closes the rows at once, with no need to set
  // the instance again.
  Inspector()->ClearExpanded();
  EXPECT_EQ(Inspector()->IndexOfPropertyName(QStringLiteral("Font.Name")), -1);
  EXPECT_EQ(Inspector()->PropertyCount(), before);
}

TEST_F(InspectorRows, FullExpandOpensTheWholeTree) {
  Inspector()->SetInstance(Button1());
  Inspector()->FullExpand();
  EXPECT_GE(Row("Font.Style.fsBold"), 0);
  EXPECT_GE(Row("Anchors.akLeft"), 0);
  // After a full expansion no row may be left that could still be opened, at whatever depth. Rows
  // without children and rows already open both pass.
  for (int i = 0; i < Inspector()->PropertyCount(); ++i)
    EXPECT_NE(Inspector()->ExpandState(i), TExpandState::esExpand)
        << Inspector()->Names(i).toStdString();
  EXPECT_EQ(Inspector()->Items()->Count(), Inspector()->PropertyCount());
}

TEST_F(InspectorRows, TheCharsetShowsAndTakesItsName) {
  Inspector()->SetInstance(Button1());
  Inspector()->FullExpand();
  const int charset = Row("Font.Charset");
  EXPECT_EQ(Inspector()->Values(charset).toStdString(), "DEFAULT_CHARSET");
  Inspector()->SetValue(charset, QStringLiteral("RUSSIAN_CHARSET"));
  // The name is translated to the number the font stores, 204, and the row translates it back when
  // it is read.
  EXPECT_EQ(int(Button1()->Font()->Charset()), 204);
  EXPECT_EQ(Inspector()->Values(Row("Font.Charset")).toStdString(), "RUSSIAN_CHARSET");
}

TEST_F(InspectorRows, TheExpandGlyphTakesAClick) {
  Inspector()->SetInstance(Button1());
  const int font = Row("Font");
  // The row is scrolled to the top first, so that its rectangle is sure to be in view and the
  // click reaches it.
  Inspector()->SetTopIndex(font);
  const TRect r = Inspector()->ItemRect(font);
  // Three pixels from the left edge, at half the row's height, lies on the expand glyph. The click
  // opens Font without the row being selected first.
  Click(Inspector(), {3, r.Top + r.Height() / 2});
  EXPECT_GE(Inspector()->IndexOfPropertyName(QStringLiteral("Font.Name")), 0);
}

TEST_F(InspectorRows, SeveralInstancesShowTheirSharedPropertiesAndBlankDifferences) {
  Inspector()->SetInstance(Button1());
  Inspector()->AddInstance(Label1());
  EXPECT_EQ(Inspector()->InstanceCount(), 2);
  // Both components have a Name, but a name must be unique, so the row is left out while more than
  // one instance is shown.
  EXPECT_EQ(Inspector()->IndexOfPropertyName(QStringLiteral("Name")), -1);
  // Buttons have a modal result, labels do not; both have a caption and a left.
  EXPECT_EQ(Inspector()->IndexOfPropertyName(QStringLiteral("ModalResult")), -1);
  const int caption = Row("Caption");
  const int left = Row("Left");
  Inspector()->SetIndex(left);
  // The captions are "OK" and "Label", so the row is blank. Both components stand at 8, so Left
  // shows that value.
  EXPECT_EQ(Inspector()->Values(caption).toStdString(), "");
  // Equal values show everywhere; differing ones on no row, the selected one included.
  EXPECT_EQ(Inspector()->Values(left).toStdString(), "8");
  Inspector()->SetIndex(caption);
  EXPECT_EQ(Inspector()->Values(caption).toStdString(), "");
  // The in-place edit must be blank as well. If it showed the first instance's text, leaving the
  // row could write that text to the others.
  EXPECT_EQ(Inspector()->InplaceEdit()->Text().toStdString(), "");
}

// Enter in a row whose values differ, with nothing typed, gives no value to all; a typed value
// (an empty one too, once the user has erased the text) goes to every instance.
TEST_F(InspectorRows, EnterAloneKeepsDifferingValues) {
  Button2()->SetCaption(QStringLiteral("Cancel"));
  // The fixture puts both buttons at 8, so the second is moved to 48 to make the Left row differ
  // too.
  Button2()->SetLeft(Button1()->Left() + 40);
  Inspector()->SetInstance(Button1());
  Inspector()->AddInstance(Button2());
  for (const char* row : {"Caption", "Left"}) {
    SCOPED_TRACE(row);
    // Both properties of both buttons are recorded before each pass, so an Enter in one row is
    // also shown to leave the other alone.
    const String caption1 = Button1()->Caption(), caption2 = Button2()->Caption();
    const int left1 = Button1()->Left(), left2 = Button2()->Left();
    ASSERT_NE(left1, left2);
    Select(row);
    TInspectorEdit* edit = Inspector()->InplaceEdit();
    edit->SetFocus();
    EXPECT_EQ(edit->Text().toStdString(), "");
    // The blank text here means differing values and not an empty value. Enter on it unchanged
    // must therefore write nothing.
    QTest::keyClick(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(Button1()->Caption(), caption1);
    EXPECT_EQ(Button2()->Caption(), caption2);
    EXPECT_EQ(Button1()->Left(), left1);
    EXPECT_EQ(Button2()->Left(), left2);
  }
  // Once something has been typed, the same key writes to all the instances.
  Enter("Caption", QStringLiteral("Both"));
  EXPECT_EQ(Button2()->Caption().toStdString(), "Both");
}

TEST_F(InspectorRows, AValueGoesToEveryInstanceWithOneChangeEvent) {
  TCounter changes;
  // The event is a static function paired with the object it acts on, so Notify receives the
  // counter as its Self.
  Inspector()->OnChange = TIndexNotifyEvent(&TCounter::Notify, &changes);
  Inspector()->SetInstance(Button1());
  Inspector()->AddInstance(Button2());
  Inspector()->AddInstance(Label1());
  Enter("Caption", QStringLiteral("Same"));
  EXPECT_EQ(Button1()->Caption().toStdString(), "Same");
  EXPECT_EQ(Button2()->Caption().toStdString(), "Same");
  EXPECT_EQ(Label1()->Caption().toStdString(), "Same");
  // Three components were written, but the user made one change, so the event fires once, with the
  // row's index.
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(changes.Last, Row("Caption"));
}

TEST_F(InspectorRows, ALockedInspectorRebuildsOnlyWhenAsked) {
  Inspector()->SetInstance(Button1());
  const int rows = Inspector()->PropertyCount();
  Inspector()->Lock();
  // Under the lock the new instance is counted at once, while the rows stay as they were for the
  // button alone.
  Inspector()->AddInstance(Label1());
  EXPECT_EQ(Inspector()->InstanceCount(), 2);
  EXPECT_EQ(Inspector()->Items()->Count(), rows);
  Inspector()->Unlock();
  // Rebuild is called after unlocking to bring the rows up to date. Only those shared by the
  // button and the label remain, so there are fewer.
  Inspector()->Rebuild();
  EXPECT_LT(Inspector()->PropertyCount(), rows);
  EXPECT_EQ(Inspector()->Items()->Count(), Inspector()->PropertyCount());
}

TEST_F(InspectorRows, ARefusedValueChangesNothingButStillReportsTheChange) {
  TCounter changes;
  Inspector()->OnChange = TIndexNotifyEvent(&TCounter::Notify, &changes);
  // The handler clears Enable, which stops the write but not the OnChange event that follows.
  Inspector()->OnSetValue = TSetStringEnableEvent(
      [](TObject*, TObject*, int, String&, bool& Enable) { Enable = false; }, nullptr);
  Inspector()->SetInstance(Button1());
  Inspector()->SetValue(Row("Caption"), QStringLiteral("Refused"));
  EXPECT_EQ(Button1()->Caption().toStdString(), "OK");
  EXPECT_EQ(changes.Count, 1);
}

TEST_F(InspectorRows, ABadValueRaisesAndKeepsTheOldOne) {
  Inspector()->SetInstance(Button1());
  // The text is no number, so the conversion fails before the component is touched and Left keeps
  // its 8.
  EXPECT_THROW(Inspector()->SetValue(Row("Left"), QStringLiteral("wide")), EPropertyException);
  EXPECT_EQ(Button1()->Left(), 8);
}

TEST_F(InspectorRows, AFreedInstanceOrRootIsDropped) {
  Inspector()->SetInstance(Button1());
  Inspector()->AddInstance(Button2());
  // The component is freed without telling the inspector, which has to notice by itself and keep
  // no pointer to it.
  Button2()->Free();
  EXPECT_EQ(Inspector()->InstanceCount(), 1);
  EXPECT_EQ(Inspector()->Instance(), Button1());
  // Freed through the fixture, so that its destructor knows the form is gone. The form is the root
  // and owns the last instance, so both are dropped.
  FreeDesigned();
  EXPECT_EQ(Inspector()->InstanceCount(), 0);
  EXPECT_EQ(Inspector()->Root(), nullptr);
  EXPECT_EQ(Inspector()->PropertyCount(), 0);
}

// One case of the table below. Name labels the test, Property and CheckBoxes are the input, and
// the last three members are what the inspector must answer for that row.
struct TKindCase {
  const char* Name;
  const char* Property;
  bool CheckBoxes;
  TButtonType Button;
  TInplaceEditorType Editor;
  bool External;
};
ORV_CASE_PRINTS_ITS_NAME(TKindCase)

class EditorAndButton : public testing::TestWithParam<TKindCase>, public InspectorFixture {};

TEST_P(EditorAndButton, FollowThePropertyKind) {
  const TKindCase& c = GetParam();
  Inspector()->SetCheckBoxes(c.CheckBoxes);
  Inspector()->SetInstance(Button1());
  // Font is opened before Font.Style, because the inner row does not exist until its parent is
  // open. Both are opened for each case, so nested and plain properties share the same steps.
  Inspector()->SelectProperty(QStringLiteral("Font"));
  Inspector()->ToggleExpand();
  Inspector()->SelectProperty(QStringLiteral("Font.Style"));
  Inspector()->ToggleExpand();
  // The index is looked up after the expansions, since the rows they insert push the later ones
  // down.
  const int row = Row(c.Property);
  EXPECT_EQ(Inspector()->ButtonType(row), c.Button);
  EXPECT_EQ(Inspector()->InplaceEditorType(row), c.Editor);
  EXPECT_EQ(Inspector()->EnableExternalEditor(row), c.External);
  Inspector()->SetIndex(row);
  // The earlier answers come from the row's kind alone. These checks confirm that the controls
  // really shown agree, with the edit and the check box never visible together.
  EXPECT_EQ(Inspector()->InplaceButton()->Visible(), c.Button != btNone);
  EXPECT_EQ(Inspector()->InplaceEdit()->Visible(), c.Editor == ieEdit);
  EXPECT_EQ(Inspector()->InplaceCheckBox()->Visible(), c.Editor == ieCheckBox);
}

// Visible appears twice to show what CheckBoxes changes: a drop-down button with an edit when it
// is off, a check box without a button when it is on. Font.Color has both a drop-down list and an
// external editor, so those two do not exclude each other.
const TKindCase KindCases[] = {
    {"AStringHasNone", "Caption", false, btNone, ieEdit, false},
    {"AnIntegerHasTheUpDown", "Left", false, btUpDown, ieEdit, false},
    {"AnEnumerationDropsDown", "Font.Pitch", false, btDropDown, ieEdit, false},
    {"AModalResultDropsDown", "ModalResult", false, btDropDown, ieEdit, false},
    {"ACursorDropsDown", "DragCursor", false, btDropDown, ieEdit, false},
    {"ABooleanDropsDown", "Visible", false, btDropDown, ieEdit, false},
    {"ABooleanWithCheckBoxes", "Visible", true, btNone, ieCheckBox, false},
    {"AFontOpensItsEditor", "Font", false, btDialog, ieEdit, true},
    {"AColourDropsDownAndHasAnEditor", "Font.Color", false, btDropDown, ieEdit, true},
    {"AFontNameDropsDown", "Font.Name", false, btDropDown, ieEdit, false},
    {"ASetElementDropsDown", "Font.Style.fsBold", false, btDropDown, ieEdit, false},
    {"AComponentDropsDown", "PopupMenu", false, btDropDown, ieEdit, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EditorAndButton, testing::ValuesIn(KindCases),
                         test::CaseName());

TEST_F(InspectorRows, CursorsAreOfferedSorted) {
  Inspector()->SetInstance(Button1());
  const int cursor = Row("DragCursor");
  EXPECT_TRUE(Inspector()->GetSortValuesList(cursor));
  // ModalResult keeps the order of its own values, so sorting depends on the property and is not
  // applied to every list.
  EXPECT_FALSE(Inspector()->GetSortValuesList(Row("ModalResult")));
  Inspector()->SetIndex(cursor);
  Inspector()->OpenDropDown();
  TStrings* entries = Inspector()->Popup()->Items();
  ASSERT_GT(entries->Count(), 8);
  // Neighbours are compared without regard to case, and equal ones are allowed. The count check
  // above keeps this loop from passing on an empty list.
  for (int i = 1; i < entries->Count(); ++i)
    EXPECT_LE(entries->Strings(i - 1).compare(entries->Strings(i), Qt::CaseInsensitive), 0);
  // The entry chosen on opening has to be found in the sorted order, not at the value's original
  // position.
  EXPECT_EQ(entries->Strings(Inspector()->Popup()->ItemIndex()).toStdString(), "crDrag");
  Inspector()->CloseDropDown(false);
}

TEST_F(InspectorRows, TheNextValueStepsThroughTheList) {
  Inspector()->SetInstance(Button1());
  const int visible = Select("Visible");
  // Asking for the next value writes nothing. If it did, the first ValueAction below would start
  // from False and turn the button visible again.
  EXPECT_EQ(Inspector()->GetNextValue(visible).toStdString(), "False");
  EXPECT_TRUE(Inspector()->ValueAction());
  EXPECT_FALSE(Button1()->Visible());
  // With only two values, one of the two steps has to wrap round the end of the list, which brings
  // Visible back to True.
  EXPECT_TRUE(Inspector()->ValueAction());
  EXPECT_TRUE(Button1()->Visible());
}

// A file link's Source row drops down the designed form's components that implement its
// interface; a click in the list links one, and the row shows its name.
TEST_F(InspectorRows, AnInterfacePropertyOffersTheComponentsThatImplementIt) {
  auto* memo = new TMemo(Designed());
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetParent(Designed());
  auto* list = new TListBox(Designed());
  list->SetName(QStringLiteral("List1"));
  list->SetParent(Designed());
  auto* link = new TFileLink(Designed());
  link->SetName(QStringLiteral("Link1"));
  Inspector()->SetInstance(link);
  const int row = Select("Source");
  EXPECT_EQ(Inspector()->ButtonType(row), btDropDown);
  Inspector()->OpenDropDown();
  TInspectorPopup* popup = Inspector()->Popup();
  ASSERT_TRUE(popup->IsOpen());
  // The memo and the list box are offered in the order they were created. The buttons, the label
  // and the link itself are left out, because the list holds only what can serve as a source.
  ASSERT_EQ(popup->Items()->CommaText().toStdString(), "Memo1,List1");
  // The entry's row is computed from its index: index 0 with rows of 16 pixels gives y = 8, the
  // middle of the first row.
  const int y = popup->Items()->IndexOf(QStringLiteral("Memo1")) * popup->ItemHeight() +
                popup->ItemHeight() / 2;
  Click(popup, {10, y});
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(link->Source().Object, memo);
  EXPECT_EQ(Inspector()->InplaceEdit()->Text().toStdString(), "Memo1");
  // Typing a component's name links it just as a click in the list does.
  Enter("Source", QStringLiteral("List1"));
  EXPECT_EQ(link->Source().Object, list);
}

// A setter that asks a database, which fails, is reported with the database's own words.
TEST_F(InspectorRows, ADatabaseFailureIsNoInvalidValue) {
  auto* connection = new TADOConnection(Designed());
  connection->SetName(QStringLiteral("Connection1"));
  // The database lives in memory, so the test needs no file, and with the login prompt off no
  // dialog interrupts the opening.
  connection->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=:memory:"));
  connection->SetLoginPrompt(false);
  auto* query = new TADOQuery(Designed());
  query->SetName(QStringLiteral("Query1"));
  query->SetConnection(connection);
  // The table does not exist, so the failure comes only when Active is set and the query runs.
  query->SQL()->SetText(QStringLiteral("select * from missing_table"));
  Inspector()->SetInstance(query);
  TProperty* active = Inspector()->GetProperty(Row("Active"));
  try {
    // The text "True" is valid for the property. It is the setter that fails, and this is the case
    // the message has to tell apart.
    active->SetStringValue(QStringLiteral("True"));
    // Reached only when nothing was thrown, so a query that opens cannot pass unnoticed.
    ADD_FAILURE() << "the query opened";
  } catch (const EPropertyException& e) {
    // Both failures raise the same exception class, so only the message shows which one happened.
    // Here it must carry the database's text, which names the missing table.
    EXPECT_FALSE(e.Message().startsWith(QLatin1String("Invalid property value")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QLatin1String("missing_table"))) << e.Message().toStdString();
  }
  // A text the property cannot take still says so.
  try {
    // Here the text itself is at fault, as "soon" is no number, so the message starts with the
    // general words about an invalid value.
    Inspector()->GetProperty(Row("CommandTimeout"))->SetStringValue(QStringLiteral("soon"));
    ADD_FAILURE() << "the text was taken";
  } catch (const EPropertyException& e) {
    EXPECT_TRUE(e.Message().startsWith(QLatin1String("Invalid property value. ")))
        << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace orv::inspectortest
