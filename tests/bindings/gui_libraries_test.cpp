// The GUI binding libraries' registrations: what each registers, what this platform cannot offer
// yet (listed, and printed by the test), and that the two add up to each library's totals.

#include "bindings/controls_library.h"
#include "bindings/forms_library.h"
#include "bindings/graphics_library.h"
#include "tests/bindings/binding_test_support.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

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
}

TEST(GuiLibraries, FormsAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatFormsLibrary>("Forms");
  EXPECT_EQ(counts.Constants, 59);
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TCloseQueryEvent")));
}

}  // namespace
}  // namespace orv
