#include "bindings/libraries/data_platform.h"

#include "source/core/class_registry.h"

namespace orv {

TBcd VarToBcd(const Variant& AValue) {
  const Variant& v = AValue.Deref();
  if (v.IsNull() || v.IsEmpty()) return NullBcd;
  if (v.BaseType() == varCurrency) {
    TBcd bcd;
    CurrToBCD(v.VCurrency(), bcd);
    return bcd;
  }
  if (VarIsOrdinal(v) && v.BaseType() != varBoolean && v.BaseType() != varUInt64)
    return Int64ToBcd(v.AsInt64());
  if (VarIsFloat(v)) return DoubleToBcd(v.AsDouble());
  return StrToBcd(v.AsString());
}

TSQLTimeStamp VarToSQLTimeStamp(const Variant& AValue) {
  const Variant& v = AValue.Deref();
  if (v.IsNull() || v.IsEmpty()) return NullSQLTimeStamp;
  if (v.IsString()) return StrToSQLTimeStamp(v.VString());
  return DateTimeToSQLTimeStamp(v.AsDate());
}

TSQLTimeStampOffset VarToSQLTimeStampOffset(const Variant& AValue) {
  const Variant& v = AValue.Deref();
  if (v.IsNull() || v.IsEmpty()) return NullSQLTimeStampOffset;
  if (v.IsString()) return StrToSQLTimeStampOffset(v.VString());
  return DateTimeToSQLTimeStampOffset(v.AsDate());
}

ORV_IMPLEMENT_CLASS(TLookupList, "DB")
ORV_IMPLEMENT_CLASS(TDefaultLookupList, "DB")

namespace {
[[noreturn]] void LookupListIsAbstract() {
  throw EAbstractError(QStringLiteral("Abstract error: a plain TLookupList holds no pairs"));
}
}  // namespace

void TLookupList::Add(const Variant&, const Variant&) { LookupListIsAbstract(); }

void TLookupList::Clear() { LookupListIsAbstract(); }

Variant TLookupList::ValueOfKey(const Variant&) { LookupListIsAbstract(); }

void TDefaultLookupList::Add(const Variant& AKey, const Variant& AValue) {
  FPairs.emplace_back(AKey.Deref(), AValue.Deref());
}

Variant TDefaultLookupList::ValueOfKey(const Variant& AKey) {
  const Variant& key = AKey.Deref();
  const bool blank = key.IsNull() || key.IsEmpty();
  for (const auto& [k, value] : FPairs) {
    const bool kBlank = k.IsNull() || k.IsEmpty();
    if (blank || kBlank) {
      if (blank && kBlank && key.VType() == k.VType()) return value;
      continue;
    }
    // A text and a number are different keys, never a failed conversion.
    if (k.IsString() != key.IsString()) continue;
    if (VarCompareValue(k, key) == vrEqual) return value;
  }
  return Variant::Null();
}

namespace sysobj {
ORV_IMPLEMENT_CLASS(EBcdException, "FMTBcd")
ORV_IMPLEMENT_CLASS(EBcdOverflowException, "FMTBcd")
ORV_IMPLEMENT_CLASS(EDatabaseError, "DB")
ORV_IMPLEMENT_CLASS(EADOError, "ADODB")
}  // namespace sysobj

}  // namespace orv
