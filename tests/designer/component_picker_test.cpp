// The component picker beside the inspector: its entries, choosing one, and following the
// inspector through the update message.

#include "designer/component_picker.h"
#include "tests/designer/property_grid_fixture.h"

#include <gtest/gtest.h>

namespace orv::inspectortest {
namespace {

class ComponentPicker : public testing::Test, public InspectorFixture {
protected:
  ComponentPicker() {
    FPicker = new TAdvComponentComboBox(Host());
    FPicker->SetParent(Host());
    FPicker->SetBounds(0, 400, 250, 20);
    // The inspector is connected before the root is set, and the tests find the list filled
    // without asking for a refresh.
    FPicker->SetComponentInspector(Inspector());
    FPicker->SetRoot(Designed());
  }
  // Takes the texts in list order, so the tests check the order as well as the content.
  QStringList Entries() const {
    QStringList entries;
    for (int i = 0; i < FPicker->Items()->Count(); ++i) entries << FPicker->Items()->Strings(i);
    return entries;
  }
  TAdvComponentComboBox* FPicker;
};

TEST_F(ComponentPicker, ListsTheRootAndWhatItOwnsByNameAndClass) {
  EXPECT_EQ(Entries().join(u'|').toStdString(),
            "Form1: TForm|Button1: TButton|Button2: TButton|Label1: TLabel");
  // Objects runs parallel to the texts: index 0 is the root, so the first owned component stands
  // at 1.
  EXPECT_EQ(FPicker->Items()->Objects(1), Button1());
}

TEST_F(ComponentPicker, AnUnnamedComponentIsNoname) {
  auto* unnamed = new TButton(Designed());
  unnamed->SetParent(Designed());
  // The button was made after the constructor's fill, so the list is refilled by hand.
  FPicker->RefreshList();
  EXPECT_EQ(Entries().last().toStdString(), "(noname): TButton");
}

TEST_F(ComponentPicker, FollowsTheInspectorOnItsUpdateMessage) {
  // A component made after the last fill is listed once the inspector updates.
  auto* late = new TButton(Designed());
  late->SetName(QStringLiteral("Late"));
  late->SetParent(Designed());
  Inspector()->SetInstance(late);
  EXPECT_EQ(Entries().last().toStdString(), "Late: TButton");
  EXPECT_EQ(FPicker->Instance(), late);
  // Several inspected components leave the picker without a selection.
  Inspector()->AddInstance(Button1());
  // With two instances no single entry would be right, so the index goes to -1 and Instance to
  // null. Going back to one instance selects again.
  EXPECT_EQ(FPicker->ItemIndex(), -1);
  EXPECT_EQ(FPicker->Instance(), nullptr);
  Inspector()->SetInstance(Button2());
  EXPECT_EQ(FPicker->Instance(), Button2());
}

TEST_F(ComponentPicker, ChoosingAnEntryInspectsItUnlessLocked) {
  Inspector()->SetInstance(Button1());
  // Stands for the user's choice. The entries are Form1, Button1, Button2, Label1, so index 3 is
  // Label1.
  FPicker->WidgetItemChosen(3);
  EXPECT_EQ(Inspector()->Instance(), Label1());
  // The choice replaces Button1 in the inspector instead of joining it.
  EXPECT_EQ(Inspector()->InstanceCount(), 1);
  // While the lock is held, choosing index 2, Button2, does not reach the inspector, which stays
  // on Label1. Each lock needs its unlock.
  FPicker->SynchroLock();
  FPicker->WidgetItemChosen(2);
  FPicker->SynchroUnlock();
  EXPECT_EQ(Inspector()->Instance(), Label1());
}

TEST_F(ComponentPicker, WritingInstanceFindsAComponentMadeAfterTheLastFill) {
  auto* late = new TLabel(Designed());
  late->SetName(QStringLiteral("Later"));
  late->SetParent(Designed());
  // The label is not in the list yet, so the picker has to refill before it can select it.
  FPicker->SetInstance(late);
  EXPECT_EQ(FPicker->Instance(), late);
  // The picker held the lock while it refilled: the inspector was not driven.
  EXPECT_NE(Inspector()->Instance(), late);
}

TEST_F(ComponentPicker, AFreedComponentOrRootLeavesNoEntryBehind) {
  FPicker->SetInstance(Button2());
  // No refresh follows: freeing the component is enough to remove its entry and the selection.
  Button2()->Free();
  EXPECT_FALSE(Entries().contains(QStringLiteral("Button2: TButton")));
  EXPECT_EQ(FPicker->Instance(), nullptr);
  FreeDesigned();
  EXPECT_EQ(FPicker->Root(), nullptr);
  EXPECT_EQ(FPicker->Items()->Count(), 0);
  // An update from the inspector normally refills the list. With the root gone it must leave it
  // empty.
  Inspector()->Update();
  EXPECT_EQ(FPicker->Items()->Count(), 0);
}

TEST_F(ComponentPicker, FilterAndTextEventsShapeTheList) {
  FPicker->OnFilter = TFilterComponentEvent(
      [](TObject*, TObject*, TComponent* AComponent, bool& Enable) {
        // Clearing Enable keeps a component out of the list. The root stays because it is no
        // label.
        Enable = !Is<TLabel>(AComponent);
      },
      nullptr);
  // Text arrives holding the usual "Name: Class", and what the handler leaves in it becomes the
  // entry.
  FPicker->OnGetComponentText = TGetComponentTextEvent(
      [](TObject*, TObject*, TComponent*, String& Text) { Text = Text.toUpper(); }, nullptr);
  // The handlers were set after the list was filled, so a refill is needed for them to take
  // effect.
  FPicker->RefreshList();
  EXPECT_EQ(Entries().join(u'|').toStdString(),
            "FORM1: TFORM|BUTTON1: TBUTTON|BUTTON2: TBUTTON");
}

}  // namespace
}  // namespace orv::inspectortest
