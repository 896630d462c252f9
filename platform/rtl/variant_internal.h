#pragma once
// Shared by the Variant sources only: the array block and the conversion core.

#include "platform/rtl/variant.h"

#include <atomic>
#include <vector>

namespace orv {

struct TVarArrayBound {
  int LowBound;
  int ElementCount;
};

// Element blocks of large arrays come in whole huge pages where the system offers them: a
// million elements fault in a few pages instead of thousands, which is most of the cost of
// creating such an array. Small blocks come from the ordinary heap.
void* AllocateElementBlock(size_t ABytes);
void FreeElementBlock(void* ABlock, size_t ABytes) noexcept;

template <class T>
struct TElementAllocator {
  using value_type = T;
  TElementAllocator() noexcept = default;
  template <class U>
  TElementAllocator(const TElementAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateElementBlock(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { FreeElementBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TElementAllocator<U>&) const noexcept { return true; }
};

// The elements of a variant array, shared by the Variants that copied it (copy on write).
// Elements are stored with the first dimension varying fastest, so changing the last
// dimension's high bound keeps every remaining element at its index.
struct TVarArrayData {
  std::atomic<int> RefCount{1};
  TVarType ElementType = varVariant;
  std::vector<TVarArrayBound> Bounds;
  std::vector<Variant, TElementAllocator<Variant>> Elements;
};

namespace variant_detail {

// Conversion core. The value is dereferenced first; Dest only names the target in messages.
int64_t ToInt64(const Variant& V, TVarType Dest);
uint64_t ToUInt64(const Variant& V, TVarType Dest);
double ToDouble(const Variant& V, TVarType Dest);
Currency ToCurrency(const Variant& V, TVarType Dest);
TDateTime ToDate(const Variant& V, TVarType Dest);
bool ToBoolean(const Variant& V, TVarType Dest);
String ToString(const Variant& V, TVarType Dest);

// The default member of a Dispatch or Unknown value, for using it as a plain value. Raises the
// cast error Source -> Dest when there is no object or the default value is an object again.
Variant DefaultValue(const Variant& V, TVarType Dest);

// Rounds a Currency to an integer, halves to even.
int64_t RoundCurrency(int64_t Scaled) noexcept;
// A Currency from a float, rounded to four decimals; EVariantOverflowError Source -> Currency
// when out of range.
Currency FloatToCurrency(long double Value, TVarType Source);
// The same without raising: False when the value lies outside the Currency range or is NaN.
bool TryFloatToCurrency(long double Value, Currency& Result);

bool IsStringType(TVarType Type) noexcept;
bool IsInterfaceType(TVarType Type) noexcept;

}  // namespace variant_detail
}  // namespace orv
