// The GUI binding libraries' registrations: what each registers, what this platform cannot offer
// yet (listed, and printed by the test), and that the two add up to each library's totals.

#include "bindings/buttons_library.h"
#include "bindings/comctrls_library.h"
#include "bindings/commdlg_library.h"
#include "bindings/controls_library.h"
#include "bindings/dialogs_library.h"
#include "bindings/extctrls_library.h"
#include "bindings/forms_library.h"
#include "bindings/graphics_library.h"
#include "bindings/grids_library.h"
#include "bindings/imglist_library.h"
#include "bindings/mask_library.h"
#include "bindings/menus_library.h"
#include "bindings/stdctrls_library.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "tests/bindings/binding_test_support.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The shared helper compares the library with its totals; the constant count is pinned here as
// well, so a constant that is added or lost shows up as a changed number.
TEST(GuiLibraries, GraphicsAddsUpToItsTotals) {
  const test::TBindingCounts counts =
      test::CountAgainstTotals<TatGraphicsLibrary>("Graphics");
  EXPECT_EQ(counts.Constants, 310);
}

TEST(GuiLibraries, ControlsAddsUpToItsTotals) {
  const test::TBindingCounts counts =
      test::CountAgainstTotals<TatControlsLibrary>("Controls");
  EXPECT_EQ(counts.Constants, 335);
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TKeyEvent")));
  // Each name is streamed into its own expectation, and EXPECT lets the loop go on, so one run
  // reports every dock event whose adapter is absent.
  for (const char* dockEvent : {"TDockDropEvent", "TDockOverEvent", "TUnDockEvent",
                                "TStartDockEvent"})
    EXPECT_TRUE(binding::IsEventAdapterRegistered(QString::fromLatin1(dockEvent))) << dockEvent;
}

TEST(GuiLibraries, FormsAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatFormsLibrary>("Forms");
  EXPECT_EQ(counts.Constants, 59);
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TCloseQueryEvent")));
}

TEST(GuiLibraries, StdCtrlsAddsUpToItsTotals) {
  const test::TBindingCounts counts =
      test::CountAgainstTotals<TatStdCtrlsLibrary>("StdCtrls");
  EXPECT_EQ(counts.Constants, 47);
  // Adapters are counted apart from classes, methods and constants, so a lost event adapter is
  // noticed even when all the other counts hold.
  EXPECT_EQ(counts.Adapters, 5);
}

TEST(GuiLibraries, CommDlgAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatCommDlgLibrary>("CommDlg");
  // Methods are pinned along with the constants here, so a change in one cannot be hidden by an
  // opposite change in the other.
  EXPECT_EQ(counts.Methods, 28);
  EXPECT_EQ(counts.Constants, 213);
}

TEST(GuiLibraries, DialogsAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatDialogsLibrary>("Dialogs");
  EXPECT_EQ(counts.Constants, 167);
}

TEST(GuiLibraries, MenusAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatMenusLibrary>("Menus");
  EXPECT_EQ(counts.Constants, 22);
}

TEST(GuiLibraries, GridsAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatGridsLibrary>("Grids");
  EXPECT_EQ(counts.Constants, 31);
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TSelectCellEvent")));
}

TEST(GuiLibraries, ExtCtrlsAddsUpToItsTotals) {
  const test::TBindingCounts counts =
      test::CountAgainstTotals<TatExtCtrlsLibrary>("ExtCtrls");
  EXPECT_EQ(counts.Constants, 64);
}

TEST(GuiLibraries, ComCtrlsAddsUpToItsTotals) {
  const test::TBindingCounts counts =
      test::CountAgainstTotals<TatComCtrlsLibrary>("ComCtrls");
  EXPECT_EQ(counts.Constants, 251);
  EXPECT_EQ(counts.Adapters, 51);
  // A count of 51 would still hold if one adapter were lost and another added. These eleven are
  // therefore also looked up by event type name, and the name is printed when a lookup fails.
  for (const char* adapter :
       {"TCustomSectionNotifyEvent", "TCustomSectionTrackEvent", "TUDChangingEventEx",
        "TLVNotifyEvent", "TLVAdvancedCustomDrawItemEvent", "TLVAdvancedCustomDrawSubItemEvent",
        "TLVOwnerDataHintEvent", "TLVOwnerDataStateChangeEvent", "TLVSubItemImageEvent",
        "TLVInfoTipEvent", "TTBAdvancedCustomDrawBtnEvent"})
    EXPECT_TRUE(binding::IsEventAdapterRegistered(QString::fromLatin1(adapter))) << adapter;
}

// The buttons' action links and the grid's list editor are all registered: neither library
// lists a member it cannot offer.
TEST(GuiLibraries, ButtonsAndGridsOfferEveryMember) {
  // Both lists must stay empty. A member moved to the missing list could still leave the library
  // adding up to its totals, so the sums alone would not notice it.
  EXPECT_TRUE(TatButtonsLibrary::Missing().empty());
  EXPECT_TRUE(TatGridsLibrary::Missing().empty());
  const test::TBindingCounts buttons = test::CountAgainstTotals<TatButtonsLibrary>("Buttons");
  EXPECT_EQ(buttons.Classes, 5);
  EXPECT_EQ(buttons.Methods, 9);
  // The constants of Grids are pinned in its own test; here the classes, methods and properties
  // are, so a change to the library may need both places updated.
  const test::TBindingCounts grids = test::CountAgainstTotals<TatGridsLibrary>("Grids");
  EXPECT_EQ(grids.Classes, 9);
  EXPECT_EQ(grids.Methods, 24);
  EXPECT_EQ(grids.Properties, 12);
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TGetEditStyleEvent")));
}

// Buttons is counted again for its constants only, since the preceding test pins its classes and
// methods.
TEST(GuiLibraries, ButtonsMaskAndImgListAddUpToTheirTotals) {
  EXPECT_EQ(test::CountAgainstTotals<TatButtonsLibrary>("Buttons").Constants, 22);
  EXPECT_EQ(test::CountAgainstTotals<TatMaskLibrary>("Mask").Methods, 4);
  EXPECT_EQ(test::CountAgainstTotals<TatImgListLibrary>("ImgList").Constants, 22);
}

// A library that another loaded without its names (as the form scripts' own library loads
// Forms) gives them to a later uses clause; the libraries a library stands on come with it.
TEST(GuiLibraries, AUsesClauseSeesALibraryLoadedEarlierWithoutItsNames) {
  // LoadLibrary and the uses clause both refer to libraries by name, so the libraries have to be
  // registered before either one runs.
  test::RegisterEverything();
  TatScripter scripter(nullptr);
  // This sets up the state under test: Forms is already present when the script is compiled, but
  // its names are not visible. A uses clause that skipped every library already loaded would leave
  // bsDialog unknown.
  scripter.LoadLibrary(QStringLiteral("Forms"), false, false);
  TStringList lines;
  // Forms loaded Controls and Graphics for its classes, without their names either.
  lines.SetText(QStringLiteral("uses Forms, Controls, Graphics;"
                               " begin Result := IntToStr(bsDialog) + ','"
                               " + IntToStr(mrOk) + ',' + IntToStr(clRed); end."));
  // The source has to be in place before Compile, and the names are resolved there, so a library
  // whose names stayed hidden would stop the test before Execute gives a result.
  scripter.CurrentScript()->SetSourceCode(&lines);
  scripter.Compile();
  // One constant comes from each library, so all three must have given up their names: bsDialog is
  // 3 from Forms, mrOk is 1 from Controls, and clRed is 255 from Graphics, because red occupies
  // the lowest byte of a colour.
  EXPECT_EQ(scripter.Execute().AsString(), QStringLiteral("3,1,255"));
}

}  // namespace
}  // namespace orv
