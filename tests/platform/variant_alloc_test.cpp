// Numbers in a Variant must never touch the heap: the virtual machine copies and combines them
// once per instruction. This file replaces the global operator new to count allocations.

#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

// Every plain form is replaced, so that memory never crosses between this allocator and the
// default one (the aligned forms are left alone and stay paired among themselves).
static void* CountedAlloc(std::size_t Size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(Size ? Size : 1);
}
void* operator new(std::size_t Size) {
  if (void* p = CountedAlloc(Size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return CountedAlloc(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return CountedAlloc(Size); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }

using namespace orv;

namespace {

TEST(VariantAllocationTest, NumericOperationsDoNotAllocate) {
  const Variant values[] = {Variant(7), Variant(int64_t(1) << 40), Variant(2.5), Variant(true),
                            Variant(Currency{15000}), Variant::FromDate(3.0), Variant(uint8_t(9)),
                            Variant(int16_t(-4)), Variant(3u), Variant(uint64_t(5)),
                            Variant(1.5f), Variant(), Variant::Null()};
  Variant target = 1;
  const Variant ref = Variant::MakeRef(target);
  long before = gAllocations.load();
  Variant sink;
  int truths = 0;
  for (const Variant& a : values) {
    for (const Variant& b : values) {
      sink = a + b;
      sink = a - b;
      sink = a * b;
      sink = a & b;
      sink = a | b;
      sink = a ^ b;
      sink = a << b;
      sink = a >> b;
      truths += (a == b) + (a < b) + (a >= b);
      if (!b.IsNull() && !b.IsEmpty() && b.AsDouble() != 0) {
        sink = a / b;
        if (b.AsInt64() != 0) {
          sink = a % b;
          sink = VarIntDiv(a, b);
        }
      }
      sink = ref + a;
    }
    sink = -a;
    sink = ~a;
    Variant copy = a;
    copy = sink;
    sink = std::move(copy);
    if (!a.IsNull()) truths += a.AsInteger() + (a.AsDouble() != 0) + a.AsBoolean();
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_NE(truths, 0);
  // The counter is live: an array does allocate.
  sink = VarArrayOf({1, 2});
  EXPECT_GT(gAllocations.load() - before, 0);
}

}  // namespace
