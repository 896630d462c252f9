#include "platform/rtl/scope_guard.h"
#include "platform/rtl/types.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orv {
namespace {

// The clean-up runs once on every way out of the scope, and not at all once dismissed.
TEST(ScopeGuard, RunsOnceOnEveryWayOut) {
  int runs = 0;
  {
    auto guard = ScopeExit([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);

  EXPECT_THROW(
      {
        auto guard = ScopeExit([&] { ++runs; });
        throw std::runtime_error("fails");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);

  {
    auto guard = ScopeExit([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 2);

  // A guard moved out of a helper runs where it ends up, not where it was made.
  auto make = [&] { return ScopeExit([&] { ++runs; }); };
  {
    auto guard = make();
    EXPECT_EQ(runs, 2);
  }
  EXPECT_EQ(runs, 3);
}

TEST(ScopeGuard, ScopedValueGivesTheOldValueBack) {
  int depth = 4;
  EXPECT_THROW(
      {
        auto level = ScopedValue(depth, 7);
        EXPECT_EQ(depth, 7);
        throw std::runtime_error("fails");
      },
      std::runtime_error);
  EXPECT_EQ(depth, 4);
}

TEST(ScopeGuard, ScopedIncrementCountsTheScope) {
  int depth = 0;
  {
    auto outer = ScopedIncrement(depth);
    EXPECT_THROW(
        {
          auto inner = ScopedIncrement(depth);
          EXPECT_EQ(depth, 2);
          throw std::runtime_error("fails");
        },
        std::runtime_error);
    EXPECT_EQ(depth, 1);
  }
  EXPECT_EQ(depth, 0);
}

TEST(ScopeGuard, RestoreOnExitGivesTheValueOfItsStartBack) {
  String name = QStringLiteral("before");
  {
    auto restore = RestoreOnExit(name);
    name = QStringLiteral("during");
  }
  EXPECT_EQ(name, QStringLiteral("before"));
  EXPECT_THROW(
      {
        auto restore = RestoreOnExit(name);
        name.clear();
        throw std::runtime_error("fails");
      },
      std::runtime_error);
  EXPECT_EQ(name, QStringLiteral("before"));
}

}  // namespace
}  // namespace orv
