#pragma once
// Shared by the Variant sources only: the conversion core.

#include "platform/rtl/variant.h"
#include "platform/rtl/variant_array_block.h"

namespace orv {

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
