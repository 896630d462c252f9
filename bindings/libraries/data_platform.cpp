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

namespace sysobj {
ORV_IMPLEMENT_CLASS(EBcdException, "FMTBcd")
ORV_IMPLEMENT_CLASS(EBcdOverflowException, "FMTBcd")
ORV_IMPLEMENT_CLASS(EDatabaseError, "DB")
ORV_IMPLEMENT_CLASS(EADOError, "ADODB")
}  // namespace sysobj

}  // namespace orv
