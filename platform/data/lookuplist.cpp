/*
 * Keeps key and value pairs in the order they were added and finds a value by scanning from the
 * front; the base class only raises.
 */
#include "platform/data/lookuplist.h"

#include "platform/rtl/exceptions.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TLookupList, "DB")
ORV_IMPLEMENT_CLASS(TDefaultLookupList, "DB")

namespace {
// Being noreturn lets the base ValueOfKey end without a return statement.
[[noreturn]] void LookupListIsAbstract() {
  throw EAbstractError(QStringLiteral("Abstract error: a plain TLookupList holds no pairs"));
}
}  // namespace

void TLookupList::Add(const Variant&, const Variant&) { LookupListIsAbstract(); }

void TLookupList::Clear() { LookupListIsAbstract(); }

Variant TLookupList::ValueOfKey(const Variant&) { LookupListIsAbstract(); }

void TDefaultLookupList::Add(const Variant& AKey, const Variant& AValue) {
  // Duplicates are not looked for: after (1, A) and (1, B), key 1 gives A.
  FPairs.emplace_back(AKey.Deref(), AValue.Deref());
}

Variant TDefaultLookupList::ValueOfKey(const Variant& AKey) {
  const Variant& key = AKey.Deref();
  const bool blank = key.IsNull() || key.IsEmpty();
  for (const auto& [k, value] : FPairs) {
    const bool kBlank = k.IsNull() || k.IsEmpty();
    // Blank keys are settled here by type alone, so VarCompareValue gets no Null or Empty.
    if (blank || kBlank) {
      if (blank && kBlank && key.VType() == k.VType()) return value;
      continue;
    }
    // A text and a number are different keys, never a failed conversion.
    if (k.IsString() != key.IsString()) continue;
    if (VarCompareValue(k, key) == vrEqual) return value;
  }
  // A matching pair that stores Null gives this same result.
  return Variant::Null();
}

}  // namespace orv
