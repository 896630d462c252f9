#pragma once
// Pieces shared by the run-time library's conversion sources; not for use outside platform/rtl.

#include "platform/rtl/sysutils.h"

#include <QStringView>
#include <string>

namespace orv {

// A number as decimal digits: 0.DIGITS times ten to the Exponent, without trailing zeros.
struct TFloatRec {
  enum TSpecial : uint8_t { kFinite, kNan, kInf };
  int Exponent = 0;
  bool Negative = false;
  TSpecial Special = kFinite;
  int Count = 0;  // zero for the value zero
  char Digits[24] = {};
};

// Rounds to `precision` significant digits and, when decimals < 9999, to that many decimals,
// whichever keeps fewer; halves away from zero.
TFloatRec FloatToDecimal(double value, int precision, int decimals);
// The same through the shortest exact text of the value; FloatToDecimal takes it where its
// integer arithmetic does not reach.
TFloatRec FloatToDecimalByText(double value, int precision, int decimals);
TFloatRec CurrToDecimal(Currency value, int precision, int decimals);
String FloatRecToText(const TFloatRec& rec, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& settings);

// A decimal number read from text, before conversion to a binary type.
struct TDecimalText {
  bool Negative = false;
  TFloatRec::TSpecial Special = TFloatRec::kFinite;
  bool Inexact = false;  // non-zero digits were dropped past the 40th
  std::string Digits;    // significant digits, no leading zeros
  int64_t Exponent = 0;  // value = 0.Digits * 10^Exponent
};

// The platform's number syntax: blanks, sign, digits with one decimal separator, exponent.
bool ScanDecimal(QStringView text, QChar decimalSep, TDecimalText& out);
bool DecimalToCurr(const TDecimalText& d, Currency& value);

}  // namespace orv
