#pragma once
// Property access through Variants: the platform's GetPropValue and SetPropValue, and the raw
// Variant accessors of tkVariant properties. Objects travel as their handles (ObjectToHandle).

#include "platform/classes/typinfo.h"
#include "platform/rtl/variant.h"

namespace orv {

// The value by kind: ordinals, characters and objects (their handle) as integers; enumerations
// as their value name when preferStrings (Booleans always as Booleans); sets as "a,b" text when
// preferStrings; TDateTime, TDate and TTime as dates; event properties as their type's name.
// EPropertyConvertError "Invalid property type: %s" for kinds without a Variant form.
Variant GetPropValue(const TObject* instance, PPropInfo info, bool preferStrings = true);
Variant GetPropValue(const TObject* instance, const String& name, bool preferStrings = true);
// The value converted to the property's kind: enumerations from a name, a Boolean or a number;
// sets from an integer mask or "[a,b]" text; integers checked against the type's range
// (ERangeError "Range check error"); objects from a handle (0 for none, EInvalidCast when the
// handle names no live object of the property's class).
void SetPropValue(TObject* instance, PPropInfo info, const Variant& value);
void SetPropValue(TObject* instance, const String& name, const Variant& value);

Variant GetVariantProp(const TObject* instance, PPropInfo info);
void SetVariantProp(TObject* instance, PPropInfo info, const Variant& value);

}  // namespace orv
