#pragma once
// Binary-coded decimal numbers of up to 64 digits, kept exactly: text, arithmetic and
// comparisons never go through a binary float.

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <cstdint>

namespace orv {

ORV_DECLARE_EXCEPTION(EBcdException, Exception)
ORV_DECLARE_EXCEPTION(EBcdOverflowException, EBcdException)

constexpr int MaxStringDigits = 100;
constexpr int16_t _NoDecimal = -255;
constexpr int _DefaultDecimals = 10;
constexpr int MaxFMTBcdFractionSize = 64;
constexpr int MaxFMTBcdDigits = 32;
constexpr int DefaultFMTBcdScale = 6;
constexpr int MaxBcdPrecision = 18;
constexpr int MaxBcdScale = 4;
constexpr int SizeOfFraction = 32;
constexpr int SizeOfTBCD = 34;

// The 34-byte record: digit count, sign (bit 7) with decimal places (bits 0 to 5), then the
// digits packed two to a byte, most significant first (high nibble before low nibble).
struct TBcd {
  uint8_t Precision = 0;
  uint8_t SignSpecialPlaces = 0;
  uint8_t Fraction[SizeOfFraction] = {};
};
static_assert(sizeof(TBcd) == SizeOfTBCD);

extern const TBcd NullBcd;

// Precision minus scale, as the 16-bit unsigned number the record format gives.
uint16_t BcdPrecision(const TBcd& bcd);
uint16_t BcdScale(const TBcd& bcd);
bool IsBcdNegative(const TBcd& bcd);

// Reads an optional sign, digits with the decimal separator (or "."), and an optional
// exponent. EBcdException "'%s' is not a valid BCD value"; EBcdOverflowException
// "BCD overflow" when the integral part needs more than 64 digits.
TBcd StrToBcd(const String& text);
TBcd StrToBcd(const String& text, const TFormatSettings& settings);
bool TryStrToBcd(const String& text, TBcd& bcd);
// Plain decimal text without trailing fraction zeros ("12.5", "-0.03", "0").
String BcdToStr(const TBcd& bcd);
String BcdToStr(const TBcd& bcd, const TFormatSettings& settings);

TBcd IntegerToBcd(int32_t value);
TBcd Int64ToBcd(int64_t value);
TBcd DoubleToBcd(double value);
double BcdToDouble(const TBcd& bcd);
// Rounds half away from zero unless truncate; EBcdOverflowException beyond 32 bits.
int32_t BcdToInteger(const TBcd& bcd, bool truncate = false);
int64_t BcdToInt64(const TBcd& bcd, bool truncate = false);
// False when the value lost digits to `decimals` or does not fit in `precision` digits.
bool CurrToBCD(Currency curr, TBcd& bcd, int precision = 32, int decimals = 4);
// False (and curr unchanged) when the value lies outside the Currency range; extra decimals
// are rounded.
bool BCDToCurr(const TBcd& bcd, Currency& curr);

void BcdAdd(const TBcd& in1, const TBcd& in2, TBcd& out);
void BcdSubtract(const TBcd& in1, const TBcd& in2, TBcd& out);
void BcdMultiply(const TBcd& in1, const TBcd& in2, TBcd& out);
// Quotients that do not end are rounded at the last of the 64 digits. EBcdException
// "BCD division by zero".
void BcdDivide(const TBcd& dividend, const TBcd& divisor, TBcd& out);
void BcdDivide(const String& dividend, const String& divisor, TBcd& out);
// -1, 0 or 1.
int BcdCompare(const TBcd& bcd1, const TBcd& bcd2);
// Rounds (half away from zero) or pads to `scale` decimals. False when the integral part
// needs more than precision - scale digits; out is then unchanged.
bool NormalizeBcd(const TBcd& in, TBcd& out, int precision, int scale);

String BcdToStrF(const TBcd& bcd, TFloatFormat format, int precision, int digits);
String FormatBcd(const String& format, const TBcd& bcd);
// The number in `value` rounded half away from zero to `position` decimals, as text.
String RoundAt(const String& value, int position);

inline bool operator==(const TBcd& a, const TBcd& b) { return BcdCompare(a, b) == 0; }
inline bool operator<(const TBcd& a, const TBcd& b) { return BcdCompare(a, b) < 0; }

}  // namespace orv
