/*
 * Checks the automation class registry, the table of running objects and the random number
 * generator. The registry tests register a factory under a name, reach the object through a
 * differently cased name, and read the probe's live count to see who still holds a reference.
 * Registrations outlast the statement that makes them, so each test removes its own names at the
 * end. The generator test sets the seed before it compares results, because each draw moves the
 * shared seed on.
 */
#include "platform/rtl/automation.h"

#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/random.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Counts its live instances, so that the tests see references released.
class TProbe : public TInterfacedDispatch {
public:
  TProbe() { ++Live; }
  ~TProbe() override { --Live; }
  Variant Invoke(const String& Name, TDispatchKind, std::span<const Variant>) override {
    return Variant(Name);
  }
  // Shared by the tests of this file, which expect exact counts, so an instance left alive in one
  // would upset the next.
  static inline int Live = 0;
};

// Gives the message of the failed lookup, or an empty string if it succeeds. The object obtained
// is dropped at once, and exceptions of other types pass through to the test.
String ErrorOf(const String& AProgID, bool AActive) {
  try {
    AActive ? GetActiveOleObject(AProgID) : CreateOleObject(AProgID);
  } catch (const EOleSysError& e) {
    return e.Message();
  }
  return {};
}

TEST(Automation, ClassesAreCreatedByNameWithoutRegardToCase) {
  RegisterAutomationClass(QStringLiteral("Probe.Object"), [] { return new TProbe; });
  EXPECT_TRUE(AutomationClassRegistered(QStringLiteral("PROBE.object")));
  {
    // The variant has the sole reference, so leaving this block destroys the probe.
    const Variant probe = CreateOleObject(QStringLiteral("probe.OBJECT"));
    ASSERT_EQ(probe.VType(), varDispatch);
    EXPECT_EQ(probe.AsDispatch()->Invoke(QStringLiteral("Name"), dkPropertyGet, {}).AsString(),
              QStringLiteral("Name"));
    EXPECT_EQ(TProbe::Live, 1);
  }
  EXPECT_EQ(TProbe::Live, 0);
  UnregisterAutomationClass(QStringLiteral("Probe.Object"));
  EXPECT_EQ(ErrorOf(QStringLiteral("Probe.Object"), false),
            QStringLiteral("Automation object \"Probe.Object\" is not available"));
}

// Goes through three states: an unknown name is "not available", a registered class without an
// instance is "not running", and an active object is returned.
TEST(Automation, RunningObjectsAreHeldUntilRevoked) {
  EXPECT_EQ(ErrorOf(QStringLiteral("Probe.Running"), true),
            QStringLiteral("Automation object \"Probe.Running\" is not available"));
  RegisterAutomationClass(QStringLiteral("Probe.Running"), [] { return new TProbe; });
  EXPECT_EQ(ErrorOf(QStringLiteral("Probe.Running"), true),
            QStringLiteral("Automation object \"Probe.Running\" is not running"));
  RegisterActiveObject(QStringLiteral("Probe.Running"), new TProbe);
  EXPECT_EQ(GetActiveOleObject(QStringLiteral("probe.running")).VType(), varDispatch);
  // The variant of the line above is already gone, so the one live probe is held by the table.
  EXPECT_EQ(TProbe::Live, 1);
  RevokeActiveObject(QStringLiteral("Probe.Running"));
  EXPECT_EQ(TProbe::Live, 0);
  UnregisterAutomationClass(QStringLiteral("Probe.Running"));
}

// A null from the factory is reported just like a name that was never registered.
TEST(Automation, AFactoryWithoutAnObjectFails) {
  RegisterAutomationClass(QStringLiteral("Probe.Null"), []() -> IDispatch* { return nullptr; });
  EXPECT_EQ(ErrorOf(QStringLiteral("Probe.Null"), false),
            QStringLiteral("Automation object \"Probe.Null\" is not available"));
  UnregisterAutomationClass(QStringLiteral("Probe.Null"));
}

TEST(Random, TheSequenceFollowsTheSeed) {
  SetRandSeed(0);
  // The platform's generator: seed * $08088405 + 1, the high half scaled into the range.
  EXPECT_EQ(Random(100), 0);
  EXPECT_EQ(RandSeed(), 1);
  // The seed is 1 by now, so the next one is 0x08088406. Scaling by 2^30 and taking the high half
  // leaves it shifted right by two, 0x02022101.
  EXPECT_EQ(Random(1 << 30), int32_t((uint64_t(0x08088406u) << 30) >> 32));
  SetRandSeed(42);
  const double a = Random();
  SetRandSeed(42);
  EXPECT_EQ(Random(), a);
  EXPECT_GE(a, 0.0);
  EXPECT_LT(a, 1.0);
  // A negative range gives 0 instead of a negative number.
  EXPECT_EQ(Random(-5), 0);
  // All seed bits set: by the formula above the next seed is 0xF7F77BFC, near the top of the
  // range, and the fraction must still stay below 1.
  SetRandSeed(-1);
  EXPECT_LT(Random(), 1.0);
}

}  // namespace
}  // namespace orv
