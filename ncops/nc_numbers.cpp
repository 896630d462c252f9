#include "ncops/nc_numbers.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

namespace orv {

// ---- Expression evaluator -------------------------------------------------------------------

namespace {

enum class TTokenKind { Plus, Minus, Times, Divide, Number, End, Bad };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  double Value = 0;
};

class TExpressionParser {
public:
  explicit TExpressionParser(QStringView AText) : FText(AText) { Next(); }

  // False on a syntax error; AValue is valid only on success.
  bool Parse(double& AValue) {
    if (!Expression(AValue)) return false;
    return FToken.Kind == TTokenKind::End;
  }
  bool ArithmeticError() const { return FArithmeticError; }

private:
  void Next() {
    while (true) {
      if (FPos >= FText.size()) {
        FToken = {TTokenKind::End, 0};
        return;
      }
      const QChar c = FText.at(FPos);
      if (c.isDigit() && c.unicode() < 128) return ReadNumber(false);
      if (c == u'.') return ReadNumber(true);
      ++FPos;
      switch (c.unicode()) {
        case u'+': FToken = {TTokenKind::Plus, 0}; return;
        case u'-': FToken = {TTokenKind::Minus, 0}; return;
        case u'*': FToken = {TTokenKind::Times, 0}; return;
        case u'/': FToken = {TTokenKind::Divide, 0}; return;
        default: FToken = {TTokenKind::Bad, 0}; return;
      }
    }
  }

  // A run of digits with at most one point; a leading point reads as "0.".
  void ReadNumber(bool ALeadingPoint) {
    std::string text = ALeadingPoint ? "0" : "";
    bool point = false;
    while (FPos < FText.size()) {
      const char16_t c = FText.at(FPos).unicode();
      if (c >= u'0' && c <= u'9') {
        text += char(c);
      } else if (c == u'.' && !point) {
        point = true;
        text += '.';
      } else {
        break;
      }
      ++FPos;
    }
    // from_chars reads the point whatever the user's locale says the decimal separator is.
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec ==
        std::errc::result_out_of_range)  // too large, or too small to be told from zero
      value = text.find_first_of("123456789") < text.find('.') ? HUGE_VAL : 0;
    if (!std::isfinite(value)) FArithmeticError = true;
    FToken = {TTokenKind::Number, std::isfinite(value) ? value : 0};
  }

  // Factor := ["-" | "+"] NUMBER
  bool Factor(double& AValue) {
    double sign = 1;
    if (FToken.Kind == TTokenKind::Minus || FToken.Kind == TTokenKind::Plus) {
      if (FToken.Kind == TTokenKind::Minus) sign = -1;
      Next();
    }
    if (FToken.Kind != TTokenKind::Number) return false;
    AValue = sign * FToken.Value;
    Next();
    return true;
  }

  bool Term(double& AValue) {
    if (!Factor(AValue)) return false;
    while (FToken.Kind == TTokenKind::Times || FToken.Kind == TTokenKind::Divide) {
      const bool divide = FToken.Kind == TTokenKind::Divide;
      Next();
      double right = 0;
      if (!Factor(right)) return false;
      if (divide) {
        if (right == 0)
          FArithmeticError = true;
        else
          AValue = Checked(AValue / right);
      } else {
        AValue = Checked(AValue * right);
      }
    }
    return true;
  }

  bool Expression(double& AValue) {
    if (!Term(AValue)) return false;
    while (FToken.Kind == TTokenKind::Plus || FToken.Kind == TTokenKind::Minus) {
      const bool minus = FToken.Kind == TTokenKind::Minus;
      Next();
      double right = 0;
      if (!Term(right)) return false;
      AValue = Checked(minus ? AValue - right : AValue + right);
    }
    return true;
  }

  static double Checked(double AValue) {
    if (std::isinf(AValue)) throw EOverflow(QStringLiteral("Floating point overflow"));
    return AValue;
  }

  QStringView FText;
  qsizetype FPos = 0;
  TToken FToken;
  bool FArithmeticError = false;
};

}  // namespace

double EvaluateExpression(QStringView Text) {
  if (Text.isEmpty()) return 0;
  TExpressionParser parser(Text);
  double value = 0;
  if (!parser.Parse(value) || parser.ArithmeticError()) return 0;
  return value;
}

// ---- Number formats -------------------------------------------------------------------------

namespace {

// |Value| rounded half away from zero to an integer count of 10^-Decimals (Decimals may be
// negative), as decimal digits, from the shortest decimal form of Value.
std::string RoundedDigits(double Value, int Decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(Value), std::chars_format::scientific);
  const std::string text(buffer, result.ptr);
  const size_t e = text.find('e');
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  const int exponent = std::atoi(text.c_str() + e + 1);
  // Value = 0.digits x 10^(exponent + 1); keep the digits before the point of Value x 10^Decimals.
  const int keep = exponent + 1 + Decimals;
  if (keep < 0) return "0";
  std::string integer = digits.substr(0, size_t(keep));
  while (int(integer.size()) < keep) integer += '0';
  const char next = size_t(keep) < digits.size() ? digits[size_t(keep)] : '0';
  if (next >= '5') {
    int i = int(integer.size()) - 1;
    while (i >= 0 && integer[size_t(i)] == '9') integer[size_t(i--)] = '0';
    if (i < 0)
      integer.insert(integer.begin(), '1');
    else
      ++integer[size_t(i)];
  }
  if (integer.empty()) integer.assign(1, '0');
  return integer;
}

String PlaceDecimalPoint(bool ANegative, std::string ADigits, int ADecimals) {
  if (ADigits.find_first_not_of('0') == std::string::npos) ANegative = false;
  if (ADecimals > 0) {
    while (int(ADigits.size()) <= ADecimals) ADigits.insert(ADigits.begin(), '0');
    ADigits.insert(ADigits.end() - ADecimals, '.');
  }
  // Strip leading zeros of the integer part, keeping one.
  const size_t firstNonZero = ADigits.find_first_not_of('0');
  if (firstNonZero != std::string::npos && firstNonZero > 0) {
    const size_t cut = ADigits[firstNonZero] == '.' ? firstNonZero - 1 : firstNonZero;
    ADigits.erase(0, cut);
  } else if (firstNonZero == std::string::npos) {
    ADigits.assign(1, '0');
  }
  return String::fromLatin1((ANegative ? "-" : "") + ADigits);
}

// The digits a written number carries at most: enough for any NC word, few enough to keep
// binary rounding noise out.
constexpr int SignificantDigits = 12;

// Value rounded half away from zero to Decimals digits after the point (Decimals may be
// negative), on its shortest decimal form.
double RoundToDecimals(double Value, int Decimals) {
  if (Value == 0 || !std::isfinite(Value)) return Value;
  // Most values: scaled to whole units, the double lies within 0.008 of the scaled decimal form
  // (below 2^45), so away from a tie it rounds to the same whole number, and dividing that
  // exact number by the exact power of ten gives the double nearest the rounded decimal.
  static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (Decimals >= 0 && Decimals < int(std::size(PowersOfTen))) {
    const double scale = PowersOfTen[Decimals];
    const double scaled = std::fabs(Value) * scale;
    if (scaled < 0x1p45 && std::fabs(scaled - std::floor(scaled) - 0.5) > 0.01) {
      const double rounded = std::round(scaled) / scale;
      return std::signbit(Value) ? -rounded : rounded;
    }
  }
  std::string text = RoundedDigits(Value, Decimals);
  text.append(1, 'e').append(std::to_string(-Decimals));
  const double rounded = std::strtod(text.c_str(), nullptr);
  return std::signbit(Value) ? -rounded : rounded;
}

int DecimalMagnitude(double Value) { return int(std::floor(std::log10(std::fabs(Value)))); }

}  // namespace

double RoundSignificant(double Value) {
  if (Value == 0 || !std::isfinite(Value)) return Value;
  return RoundToDecimals(Value, SignificantDigits - 1 - DecimalMagnitude(Value));
}

double AddRounded(double A, double B) {
  const double larger = std::max(std::fabs(A), std::fabs(B));
  if (larger == 0 || !std::isfinite(larger)) return A + B;
  return RoundToDecimals(A + B, SignificantDigits - 1 - DecimalMagnitude(larger));
}

String FormatFixed(double Value, int Decimals) {
  if (std::isnan(Value)) return QStringLiteral("NAN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  return PlaceDecimalPoint(std::signbit(Value), RoundedDigits(Value, Decimals), Decimals);
}

String FormatGeneral(double Value) {
  if (Value == 0) return QStringLiteral("0");
  if (!std::isfinite(Value)) return FormatFixed(Value, 0);
  int decimals = SignificantDigits - 1 - DecimalMagnitude(Value);
  std::string digits = RoundedDigits(Value, decimals);
  if (decimals < 0) {
    digits.append(size_t(-decimals), '0');
    decimals = 0;
  }
  String text = PlaceDecimalPoint(std::signbit(Value), digits, decimals);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

String FormatGeneralWord(double Value) {
  String text = FormatGeneral(Value);
  if (!text.contains(u'.')) text += u'.';
  return text;
}

String FormatNumber(double Value) {
  String text = FormatFixed(Value, 4);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text += u'0';
  return text;
}

}  // namespace orv
