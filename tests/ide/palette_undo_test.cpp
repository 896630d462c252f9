// The palette registry with its pages and filter, and the form undo stack.

#include "tests/ide/ide_fixture.h"

#include "ide/ide_palette.h"
#include "ide/ide_undo.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/platform/fixtures/fixture_classes.h"

namespace orv::idetest {
namespace {

using fixtures::TFixtureComponent;
using fixtures::TFixtureRoot;

// With AFiltered the engine itself is passed, and its components filter decides which pages are
// left. Null asks for the pages without a filter.
std::string PageNames(const TIDEEngine& AEngine, bool AFiltered) {
  TStringList pages;
  AEngine.RegisteredComps()->GetPageNames(&pages, AFiltered ? &AEngine : nullptr);
  return pages.CommaText().toStdString();
}

using Palette = IdeFixture;

TEST_F(Palette, StandardPagesWithAndWithoutFilter) {
  EXPECT_EQ(FEngine->RegisteredComps()->Count(), 34);
  EXPECT_EQ(PageNames(*FEngine, false), "Standard,Additional,Win32,Dialogs");
  EXPECT_EQ(PageNames(*FEngine, true), "Standard,Additional,Win32,Dialogs");
  TStringList filter;
  filter.Add(QStringLiteral("TButton"));
  filter.Add(QStringLiteral("TLabel"));
  FEngine->SetComponentsFilter(&filter);
  // Emptying the caller's list must not matter: the engine still reports two entries, so it keeps
  // a copy of its own.
  filter.Clear();
  EXPECT_EQ(FEngine->ComponentsFilter()->Count(), 2);
  // Both allowed classes are on the Standard page, so the other pages have nothing left to show
  // and drop out. The registrations themselves are untouched, as the unfiltered list shows.
  EXPECT_EQ(PageNames(*FEngine, true), "Standard");
  EXPECT_EQ(PageNames(*FEngine, false), "Standard,Additional,Win32,Dialogs");
  EXPECT_FALSE(FEngine->IsComponentAllowed(nullptr));
}

TEST_F(Palette, UnregisteringAPageIgnoresCase) {
  FEngine->UnregisterTab(QStringLiteral("standard"));
  // The Standard page holds 13 of the 34 components, which leaves 21.
  EXPECT_EQ(FEngine->RegisteredComps()->Count(), 34 - 13);
  EXPECT_EQ(PageNames(*FEngine, false), "Additional,Win32,Dialogs");
}

TEST_F(Palette, LookupsByExactClassAndUnits) {
  // The same class is registered twice, on two pages and with different units. The lookups below
  // have to answer with the first registration.
  FEngine->RegisterComponent(QStringLiteral("Extra"), TFixtureComponent::StaticClass(),
                             QStringLiteral("Fix,StdCtrls"));
  FEngine->RegisterComponent(QStringLiteral("Other"), TFixtureComponent::StaticClass(),
                             QStringLiteral("Second"));
  TIDERegisteredComp* reg = FEngine->RegisteredComps()->FindByClass(
      TFixtureComponent::StaticClass());
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->Page().toStdString(), "Extra");
  // A descendant is not the registered class.
  EXPECT_EQ(FEngine->RegisteredComps()->FindByClass(TFixtureRoot::StaticClass()), nullptr);
  TStringList units;
  units.Add(QStringLiteral("kept"));
  // A class that is not registered leaves the caller's list as it was.
  FEngine->RegisteredComps()->GetClassUnits(TFixtureRoot::StaticClass(), &units);
  EXPECT_EQ(units.CommaText().toStdString(), "kept");
  // For a registered class the list is replaced, not extended: "kept" is gone, and the units of
  // the second registration are not added.
  FEngine->RegisteredComps()->GetClassUnits(TFixtureComponent::StaticClass(), &units);
  EXPECT_EQ(units.CommaText().toStdString(), "Fix,StdCtrls");
  // Registering made the class streamable by name.
  EXPECT_EQ(GetClass(QStringLiteral("TFixtureComponent")), TFixtureComponent::StaticClass());
  // One call removes both registrations, since the lookup finds neither of them afterwards.
  FEngine->UnregisterComponent(QStringLiteral("TFixtureComponent"));
  EXPECT_EQ(FEngine->RegisteredComps()->FindByClass(TFixtureComponent::StaticClass()), nullptr);
  EXPECT_EQ(ErrorText([&] { FEngine->UnregisterComponent(QStringLiteral("TNoSuchThing")); }),
            "EClassNotFound: Class TNoSuchThing not found");
}

TEST_F(Palette, OnlyRegistrationsOutsideABatchRebuildThePalettes) {
  // Counted from here, because the fixture's own setup may have rebuilt the palettes already.
  const int before = FEngine->PaletteRebuilds();
  FEngine->BeginRegisterComponents();
  FEngine->RegisterComponent(QStringLiteral("X"), TFixtureComponent::StaticClass(), {});
  FEngine->RegisterComponent(QStringLiteral("X"), TFixtureRoot::StaticClass(), {});
  // Ending the batch does not rebuild either, so the count is unchanged after two registrations.
  FEngine->EndRegisterComponents();
  EXPECT_EQ(FEngine->PaletteRebuilds(), before);
  FEngine->RegisterComponent(QStringLiteral("Y"), TFixtureComponent::StaticClass(), {});
  EXPECT_EQ(FEngine->PaletteRebuilds(), before + 1);
}

// The tag of Button1 tells which snapshot the form holds: it is 0 at the start, and each Change
// sets a new value and then records it.
class FormUndo : public IdeFixture {
protected:
  // A change to the active form: a component moved to a new tag, then pushed under ALabel.
  void Change(int ATag, const char* ALabel) {
    Button()->SetTag(ATag);
    FEngine->PushUndoState(QString::fromLatin1(ALabel));
  }
  // Looked up on each call, because undo and redo read the form back from a snapshot and a pointer
  // kept from before may no longer be valid.
  TComponent* Button() const {
    return FEngine->ActiveFile()->Form()->FindComponent(QStringLiteral("Button1"));
  }
  void MakeFormUnit(int AUndoLevel = 10) {
    // The level is set before the unit exists, so the unit's stack works with it from its first
    // snapshot.
    FEngine->SetUndoLevel(AUndoLevel);
    TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
    (new TFixtureComponent(unit->Form()))->SetName(QStringLiteral("Button1"));
    // Records the form with Button1 in it as the oldest state, so undoing can never take the
    // button away.
    unit->ResetUndo();
  }
};

TEST_F(FormUndo, FreshFormHasNothingToUndoOrRedo) {
  MakeFormUnit();
  // The one snapshot is the current state itself. Undoing needs an older one, so there is always
  // one step less than there are snapshots.
  EXPECT_EQ(FEngine->ActiveFile()->UndoStack()->Count(), 1);
  EXPECT_FALSE(FEngine->CanUndoDesigner());
  EXPECT_FALSE(FEngine->CanRedoDesigner());
}

TEST_F(FormUndo, UndoAndRedoRestoreSnapshotsWithTheirLabels) {
  MakeFormUnit();
  Change(1, "Move");
  Change(2, "Size");
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Size");
  FEngine->UndoDesigner();
  // The stack holds the tags 0, 1 and 2. Undoing "Size" goes back to the state before it, tag 1,
  // and that label moves over to redo.
  EXPECT_EQ(Button()->Tag(), 1);
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Move");
  EXPECT_EQ(FEngine->NextRedoDesignerAction().toStdString(), "Size");
  FEngine->UndoDesigner();
  EXPECT_EQ(Button()->Tag(), 0);
  EXPECT_FALSE(FEngine->CanUndoDesigner());
  FEngine->UndoDesigner();  // at the oldest snapshot: nothing
  EXPECT_EQ(Button()->Tag(), 0);
  FEngine->RedoDesigner();
  EXPECT_EQ(Button()->Tag(), 1);
  // The form was replaced by a snapshot, so the unit's script has to be brought in line with it
  // again.
  EXPECT_TRUE(FEngine->ActiveFile()->MustUpdateScript());
  // A new change drops the redo history.
  Change(5, "Tab Order");
  EXPECT_FALSE(FEngine->CanRedoDesigner());
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "Tab Order");
}

TEST_F(FormUndo, TenStepsKeepElevenSnapshots) {
  MakeFormUnit(10);
  // Twelve changes and the starting state make 13 snapshots with the tags 0 to 12. The two oldest
  // are dropped and 2 to 12 remain, so ten steps back end at tag 2.
  for (int i = 1; i <= 12; ++i) Change(i, "Move");
  EXPECT_EQ(FEngine->ActiveFile()->UndoStack()->Count(), 11);
  int steps = 0;
  while (FEngine->CanUndoDesigner()) {
    FEngine->UndoDesigner();
    ++steps;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(Button()->Tag(), 2);
}

TEST_F(FormUndo, LevelZeroRecordsNothing) {
  MakeFormUnit(0);
  Change(1, "Move");
  // Not even the starting state is kept, and the labels are then empty instead of an error.
  EXPECT_EQ(FEngine->ActiveFile()->UndoStack()->Count(), 0);
  EXPECT_EQ(FEngine->NextUndoDesignerAction().toStdString(), "");
  EXPECT_EQ(FEngine->NextRedoDesignerAction().toStdString(), "");
}

TEST_F(FormUndo, CodeViewIgnoresTheHistory) {
  MakeFormUnit();
  Change(1, "Move");
  // The snapshots are still there, but undo belongs to the form view: in the code view it is
  // reported as unavailable and calling it changes nothing.
  FEngine->ToggleViewMode();
  EXPECT_FALSE(FEngine->CanUndoDesigner());
  FEngine->UndoDesigner();
  EXPECT_EQ(Button()->Tag(), 1);
}

TEST_F(FormUndo, ASnapshotThatFailsToReadLeavesTheFormAndIndex) {
  MakeFormUnit();
  Change(1, "Move");
  TDesignerUndoStack* stack = FEngine->ActiveFile()->UndoStack();
  TMemoryStream* first = stack->Items(0)->State();
  // Item 0 is the state that undo would go back to. Cut to half its size, it breaks off while
  // being read.
  first->SetSize(first->Size() / 2);
  EXPECT_NE(ErrorText([&] { FEngine->UndoDesigner(); }), "no error");
  // The position moves only when the snapshot was read successfully, so the stack and the form
  // still agree on the state with tag 1.
  EXPECT_EQ(stack->Current(), 1);
  ASSERT_NE(Button(), nullptr);
  EXPECT_EQ(Button()->Tag(), 1);
}

}  // namespace
}  // namespace orv::idetest
