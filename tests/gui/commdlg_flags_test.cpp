// The common-dialog functions hand the option flags of their records to the dialogs they show.

#include "platform/gui/commdlg.h"
#include "platform/gui/dialogs.h"
#include "tests/gui/scripted_dialogs_fixture.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

using CommDlgFlags = test::ScriptedDialogsFixture;

// A record of its own size with the flags.
template <class R>
R Record(uint32_t AFlags) {
  // The empty braces zero every field, so a test sends only the size and its flags.
  R record{};
  record.lStructSize = sizeof(record);
  record.Flags = AFlags;
  return record;
}

TEST_F(CommDlgFlags, TheFontRecordsFlagsAreTheDialogsOptions) {
  // Flags may be joined: 0x100 | 0x40000 has to give both fdEffects and fdTrueTypeOnly.
  const struct {
    uint32_t Flags;
    TFontDialogOptions Options;
  } cases[] = {{0x4, {fdShowHelp}},
               {0x200, {fdApplyButton}},
               {0x80000 | 0x200000, {fdNoFaceSel, fdNoSizeSel}},
               {0x100 | 0x40000, {fdEffects, fdTrueTypeOnly}}};
  for (const auto& c : cases) {
    // Names the row when a check fails. The number prints in decimal, so 0x200 appears as 512.
    SCOPED_TRACE(c.Flags);
    auto record = Record<TChooseFontW>(c.Flags);
    TFontDialogOptions asked;
    // The answer has to be set before the call. It runs while ChooseFontW is working and copies
    // the options out, since the request belongs to the dialog.
    Script().AnswerFontWork([&asked](TFontRequest& r) { asked = r.Options; });
    EXPECT_EQ(comdlg::ChooseFontW(record), 1);
    // The sets are compared whole, so an option that no flag asked for fails as well.
    EXPECT_EQ(asked, c.Options);
  }
}

// Help and a disabled print-to-file box as the flags ask; the warning unless PD_NOWARNING; the
// print-to-file box unless PD_HIDEPRINTTOFILE.
TEST_F(CommDlgFlags, ThePrintRecordsFlagsAreTheDialogsOptions) {
  // All rows share 0x4 | 0x8. Without 0x80 the warning is on, and adding 0x80 removes it, so the
  // later rows show one further flag each. The last, 0x100000, takes away the print-to-file box
  // too and leaves an empty set.
  const struct {
    uint32_t Flags;
    TPrintDialogOptions Options;
  } cases[] = {{0x4 | 0x8, {poWarning, poPrintToFile}},
               {0x4 | 0x8 | 0x80, {poPrintToFile}},
               {0x4 | 0x8 | 0x80 | 0x800, {poHelp, poPrintToFile}},
               {0x4 | 0x8 | 0x80 | 0x80000, {poPrintToFile, poDisablePrintToFile}},
               {0x4 | 0x8 | 0x80 | 0x100000, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flags);
    auto record = Record<TPrintDlgW>(c.Flags);
    TPrintDialogOptions asked;
    Script().AnswerPrint([&asked](TPrintRequest& r) { asked = r.Options; });
    EXPECT_EQ(comdlg::PrintDlgW(record), 1);
    EXPECT_EQ(asked, c.Options);
  }
}

TEST_F(CommDlgFlags, ThePageSetupRecordsFlagsShapeTheDialog) {
  // Each row turns on only what its flags name, and the row with 0 shows that nothing is disabled
  // by default. 0x100 | 0x200 disables orientation and paper together and leaves the margins
  // alone.
  const struct {
    uint32_t Flags;
    bool DisableMargins, DisableOrientation, DisablePaper, Help;
  } cases[] = {{0, false, false, false, false},
               {0x10, true, false, false, false},
               {0x100 | 0x200, false, true, true, false},
               {0x800, false, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flags);
    auto record = Record<TPageSetupDlgW>(c.Flags);
    TPageSetupRequest asked;
    // Copies the whole request, so its fields can be checked after the dialog call has returned.
    Script().AnswerPageSetup([&asked](TPageSetupRequest& r) { asked = r; });
    EXPECT_EQ(comdlg::PageSetupDlgW(record), 1);
    EXPECT_EQ(asked.DisableMargins, c.DisableMargins);
    EXPECT_EQ(asked.DisableOrientation, c.DisableOrientation);
    EXPECT_EQ(asked.DisablePaper, c.DisablePaper);
    // Converted so that only whether help is asked for is compared.
    EXPECT_EQ(bool(asked.Help), c.Help);
  }
}

}  // namespace
