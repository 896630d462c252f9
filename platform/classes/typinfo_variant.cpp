/*
 * Moves property values between objects and Variants by switching on the kind of the property's
 * type. Reading and writing each end in RaiseInvalidType for a kind they do not handle, and the
 * overloads that take a name look the property up and then go the same way. A write first unwraps
 * a by-reference Variant, and integer values pass a range check before the raw setter, so one out
 * of range raises with the property unchanged. Event properties can be read but not written.
 */
#include "platform/classes/typinfo_variant.h"

#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"

#include <cmath>

namespace orv {

namespace {
[[noreturn]] void RaiseInvalidType(PPropInfo info) {
  throw EPropertyConvertError(
      QStringLiteral("Invalid property type: %1").arg(TypeInfoName(info->PropType)));
}

void CheckKind(PPropInfo info, TTypeKind kind) {
  if (info->PropType->Kind != kind) RaiseInvalidType(info);
}

// The three date types are of kind tkFloat like other floating-point types, so they are told apart
// by the address of their type info.
bool IsDateType(PTypeInfo type) {
  return type == &typeinfo::TDateTime || type == &typeinfo::TDate || type == &typeinfo::TTime;
}

// Gives the value back unchanged or raises; it does not clamp. For a type with bounds 0 to 255,
// 255 passes and 256 raises.
int64_t Ranged(PPropInfo info, int64_t value) {
  const TTypeData& d = info->PropType->Data;
  int64_t lo = d.MinValue, hi = d.MaxValue;
  if (info->PropType->Kind == tkInt64) {
    lo = d.MinInt64Value;
    hi = d.MaxInt64Value;
    if (lo > hi) return value;  // UInt64: the full range
  } else if (d.OrdType == otULong) {
    // Unsigned 32-bit ordinals get their bounds here, not from the type data: 4294967295 passes
    // and -1 raises.
    lo = 0;
    hi = UINT32_MAX;
  }
  if (value < lo || value > hi) throw ERangeError(QStringLiteral("Range check error"));
  return value;
}
}  // namespace

Variant GetVariantProp(const TObject* instance, PPropInfo info) {
  CheckKind(info, tkVariant);
  Variant value;
  GetPropSlot(instance, info, &value);
  return value;
}

void SetVariantProp(TObject* instance, PPropInfo info, const Variant& value) {
  CheckKind(info, tkVariant);
  SetPropSlot(instance, info, &value);
}

Variant GetPropValue(const TObject* instance, PPropInfo info, bool preferStrings) {
  PTypeInfo type = info->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      return Variant(int32_t(GetOrdProp(instance, info)));
    case tkClass:
      return Variant(ObjectToHandle(GetObjectProp(instance, info)));
    case tkEnumeration:
      // Tested before preferStrings, so that a Boolean stays a Boolean even when names are wanted.
      if (GetEnumBaseType(type) == &typeinfo::Boolean) return Variant(GetOrdProp(instance, info) != 0);
      if (preferStrings) return Variant(GetEnumProp(instance, info));
      return Variant(int32_t(GetOrdProp(instance, info)));
    case tkSet:
      if (preferStrings) return Variant(GetSetProp(instance, info));
      return Variant(int32_t(GetOrdProp(instance, info)));
    case tkFloat: {
      double value = GetFloatProp(instance, info);
      return IsDateType(type) ? Variant::FromDate(value) : Variant(value);
    }
    case tkMethod:
      return Variant(TypeInfoName(type));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return Variant(GetStrProp(instance, info));
    case tkVariant:
      return GetVariantProp(instance, info);
    case tkInt64:
      return Variant(int64_t(GetInt64Prop(instance, info)));
    default:
      RaiseInvalidType(info);
  }
}

Variant GetPropValue(const TObject* instance, const String& name, bool preferStrings) {
  return GetPropValue(instance, FindPropInfo(instance, name), preferStrings);
}

void SetPropValue(TObject* instance, PPropInfo info, const Variant& value) {
  PTypeInfo type = info->PropType;
  const Variant& v = value.Deref();
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      SetOrdProp(instance, info, Ranged(info, v.AsInt64()));
      break;
    case tkEnumeration:
      // Strings are tested first and taken as value names: the text "1" is looked up as a name,
      // not used as the number 1.
      if (v.IsString()) SetEnumProp(instance, info, v.AsString());
      else if (v.BaseType() == varBoolean) SetOrdProp(instance, info, v.VBoolean() ? 1 : 0);
      else SetOrdProp(instance, info, Ranged(info, v.AsInt64()));
      break;
    case tkSet:
      // The cast takes the integer as 32 plain bits: -1 becomes 4294967295, the mask with every
      // bit set.
      if (v.BaseType() == varInteger) SetOrdProp(instance, info, uint32_t(v.VInteger()));
      else SetSetProp(instance, info, VarToStr(v));
      break;
    case tkFloat:
      SetFloatProp(instance, info, v.AsDouble());
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(instance, info, VarToStr(v));
      break;
    case tkVariant:
      // Passes the value as it was given, where the other kinds use the dereferenced v.
      SetVariantProp(instance, info, value);
      break;
    case tkInt64:
      SetInt64Prop(instance, info, Ranged(info, v.AsInt64()));
      break;
    case tkClass: {
      int handle = v.AsInteger();
      TObject* object = HandleToObject(handle);
      if (handle != 0 && !object) detail::RaiseInvalidCast();
      SetObjectProp(instance, info, object);  // EInvalidCast for another class
      break;
    }
    default:
      RaiseInvalidType(info);
  }
}

void SetPropValue(TObject* instance, const String& name, const Variant& value) {
  SetPropValue(instance, FindPropInfo(instance, name), value);
}

}  // namespace orv
