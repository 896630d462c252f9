/*
 * Compares the stack bounds ThreadStackLow gives with a local variable's address and with what the
 * pthread library reports. LookAtThisThread must run on the thread under test, since both sources
 * are asked about the calling thread; the TSeen it fills can be checked from elsewhere, even after
 * that thread has ended.
 */
#include "platform/rtl/native_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace orv {
namespace {

struct TSeen {
  char* Low = nullptr;
  size_t Size = 0;
  char* Here = nullptr;
  void* SystemLow = nullptr;
  size_t SystemSize = 0;
};

TSeen LookAtThisThread() {
  TSeen seen;
  char here;
  seen.Here = &here;
  seen.Low = ThreadStackLow(seen.Size);
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &seen.SystemLow, &seen.SystemSize);
    pthread_attr_destroy(&attr);
  }
  return seen;
}

void ExpectBoundsHoldTheStack(const TSeen& ASeen) {
  ASSERT_NE(ASeen.Low, nullptr);
  EXPECT_GT(ASeen.Here, ASeen.Low);
  EXPECT_LT(ASeen.Here, ASeen.Low + ASeen.Size);
  // The stack may grow no lower than the system says.
  EXPECT_EQ(static_cast<void*>(ASeen.Low), ASeen.SystemLow);
  // The two sizes need not be equal: a reported top up to one megabyte above the system's still
  // passes, since both ranges start at the same low address.
  EXPECT_GE(ASeen.Size, ASeen.SystemSize);
  EXPECT_LE(ASeen.Size, ASeen.SystemSize + 1024 * 1024);
}

TEST(NativeStack, BoundsOfTheMainThreadHoldItsStack) {
  ExpectBoundsHoldTheStack(LookAtThisThread());
  size_t again = 0;
  size_t size = 0;
  EXPECT_EQ(ThreadStackLow(again), ThreadStackLow(size));
  EXPECT_EQ(again, size);
}

TEST(NativeStack, BoundsOfAnotherThreadAreItsOwn) {
  TSeen main = LookAtThisThread();
  TSeen other;
  std::thread([&] { other = LookAtThisThread(); }).join();
  ExpectBoundsHoldTheStack(other);
  EXPECT_NE(other.Low, main.Low);
}

}  // namespace
}  // namespace orv
