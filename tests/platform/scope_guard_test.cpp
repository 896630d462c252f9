#include "platform/rtl/scope_guard.h"
#include "platform/rtl/types.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

// A failing clean-up raises on a normal way out; while another exception is on its way, that
// exception reaches the caller and the clean-up's error goes to the handler (no termination).
TEST(ScopeGuard, AFailingCleanUpNeverHidesTheFirstErrorNorEndsTheProgram) {
  EXPECT_THROW({ auto guard = ScopeExit([] { throw std::logic_error("clean-up"); }); },
               std::logic_error);

  static std::string reported;
  const auto old = SetCleanupErrorHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported = e.what();
    }
  });
  auto restore = ScopeExit([old]() noexcept { SetCleanupErrorHandler(old); });
  try {
    auto guard = ScopeExit([] { throw std::logic_error("clean-up"); });
    throw std::runtime_error("first");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(reported, "clean-up");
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
