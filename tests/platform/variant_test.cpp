/*
 * Checks the arithmetic, comparison, conversion, array, reference and automation rules of Variant,
 * along with how it shares and releases what it holds. Many checks come down to comparing one
 * string: Eval turns a computation into its kind and text or the class of the exception it raised,
 * and ErrorText is used where the message matters too. The operator tests are tables of cases run
 * by a loop, with Apply turning a character into the operator it stands for. The last test joins
 * two strings laid over unreadable address space, so the length check has to come before any
 * character is read.
 */
#include "platform/rtl/variant.h"

#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/error_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include <sys/mman.h>

using namespace orv;

namespace {

// "Kind:text" of a value, or "!EClass" when computing it raised: one string to compare that
// catches a wrong kind as well as a wrong value.
std::string Eval(const std::function<Variant()>& F) {
  // The outer try covers the computation and the inner one only the conversion to text. A value
  // that was computed but has no text therefore shows as its kind with "?", and is not mistaken
  // for a failed computation.
  try {
    Variant v = F();
    String text;
    try {
      text = VarToStr(v);
    } catch (const Exception&) {
      text = QStringLiteral("?");
    }
    // VarToStr gives empty text for Null, so a Null result reads "Null:" with nothing after the
    // colon.
    return (VarTypeAsText(v.VType()) + ":" + text).toStdString();
  } catch (const Exception& e) {
    // Only the class name is kept, so a case in a table can't tell two messages of the same class
    // apart; tests that care about the message use ErrorText.
    return "!" + e.ClassName().toStdString();
  }
}

// The argument counts ten-thousandths: Cur(15000) is 1.5 and Cur(1) is 0.0001, the smallest step a
// Currency has.
Variant Cur(int64_t Scaled) { return Variant(Currency{Scaled}); }

// The limits are held as Variants so that kMaxInt64 + 1 goes through Variant's operator. On plain
// integers the same expression would be a signed overflow, which C++ leaves undefined.
const Variant kMaxInt(std::numeric_limits<int32_t>::max());
const Variant kMinInt(std::numeric_limits<int32_t>::min());
const Variant kMaxInt64(std::numeric_limits<int64_t>::max());
const Variant kMinInt64(std::numeric_limits<int64_t>::min());

// L and R are built by implicit conversion, so the C++ type of the literal picks the kind under
// test: 2 is an Integer, int64_t(5) an Int64 and "1" a UnicodeString. Expected is in the form Eval
// returns.
struct TBinaryCase {
  const char* Name;
  Variant L;
  char Op;
  Variant R;
  const char* Expected;
};

// '<' and '>' stand for the shifts here, not for comparisons, and 'd' is integer division, which
// has a function because C++ has no separate operator for it.
Variant Apply(char Op, const Variant& L, const Variant& R) {
  switch (Op) {
    case '+': return L + R;
    case '-': return L - R;
    case '*': return L * R;
    case '/': return L / R;
    case 'd': return VarIntDiv(L, R);
    case '%': return L % R;
    case '&': return L & R;
    case '|': return L | R;
    case '^': return L ^ R;
    case '<': return L << R;
    case '>': return L >> R;
  }
  // An unknown character gives Empty. No case in the binary table expects that kind, so a mistyped
  // operator shows up as a failed case.
  return Variant();
}

TEST(VariantTest, BinaryOperatorsFollowThePlatformRules) {
  // Some results worked through: 0.0001 * 0.5 is 0.00005, halfway between two Currency steps, and
  // goes to the even one, 0. For 7.5 div 2 the operand is first rounded to 8, giving 4. 5.5 or 2
  // becomes 6 or 2, which is 6. Shifting -8 right by one treats it as the unsigned 4294967288 and
  // gives 2147483644. A shift count that is negative or reaches the width gives 0, where the C++
  // shift would be undefined. False and Null is False because the answer doesn't depend on the
  // Null, while True and Null stays Null.
  const TBinaryCase cases[] = {
      {"int add", 2, '+', 3, "Integer:5"},
      {"int overflow moves to Int64", kMaxInt, '+', 1, "Int64:2147483648"},
      {"int64 with int", int64_t(5), '+', 2, "Int64:7"},
      {"mul overflow moves to Int64", kMaxInt, '*', 2, "Int64:4294967294"},
      {"small kinds give Integer", int16_t(3), '+', int16_t(4), "Integer:7"},
      {"bytes give Integer", uint8_t(200), '+', uint8_t(100), "Integer:300"},
      {"byte difference is signed", uint8_t(2), '-', uint8_t(3), "Integer:-1"},
      {"longwords overflow to Int64", 4000000000u, '+', 4000000000u, "Int64:8000000000"},
      {"uint64 stays unsigned above Int64", uint64_t(18446744073709551615ull), '-', 1,
       "UInt64:18446744073709551614"},
      {"int plus double", 1, '+', 0.5, "Double:1.5"},
      {"slash of ints is Double", 7, '/', 2, "Double:3.5"},
      {"numeric text with a number", "1", '+', 2, "Double:3"},
      {"text difference is numeric", "3", '-', "4", "Double:-1"},
      {"two texts concatenate", "1", '+', "2", "UnicodeString:12"},
      {"text plus Empty", "a", '+', Variant(), "UnicodeString:a"},
      {"non-numeric text with a number", "abc", '+', 2, "!EVariantTypeCastError"},
      {"Null propagates", Variant::Null(), '+', 2, "Null:"},
      {"Null before a bad text", Variant::Null(), '*', "abc", "Null:"},
      {"Empty counts as zero", Variant(), '+', 2, "Integer:2"},
      {"Empty plus Empty", Variant(), '+', Variant(), "Integer:0"},
      {"True counts as -1", true, '+', true, "Integer:-2"},
      {"True plus one", true, '+', 1, "Integer:0"},
      {"currency times int", Cur(15000), '*', 2, "Currency:3"},
      {"currency plus double", Cur(20000), '+', 1.5, "Currency:3.5"},
      {"currency product rounds to even", Cur(1), '*', Cur(5000), "Currency:0"},
      {"currency overflow", Cur(std::numeric_limits<int64_t>::max()), '*', 10, "!EOverflow"},
      {"currency by zero", Cur(10000), '/', 0, "!EZeroDivide"},
      {"date difference is Double", Variant::FromDate(5), '-', Variant::FromDate(3), "Double:2"},
      {"date times number is Double", Variant::FromDate(2), '*', 2, "Double:4"},
      {"float division by zero", 1, '/', 0, "!EZeroDivide"},
      {"zero by zero", 0.0, '/', 0, "!EInvalidOp"},
      {"float overflow", 1e308, '*', 10, "!EOverflow"},
      {"array operand", VarArrayOf({1, 2}), '+', 1, "!EVariantInvalidOpError"},
      {"div truncates", 7, 'd', -2, "Integer:-3"},
      {"div rounds floats first", 7.5, 'd', 2, "Integer:4"},
      {"div of numeric text", "9", 'd', 2, "Integer:4"},
      {"div by zero", 1, 'd', 0, "!EDivByZero"},
      {"min int div -1 moves to Int64", kMinInt, 'd', -1, "Int64:2147483648"},
      {"min int64 div -1", kMinInt64, 'd', -1, "!EIntOverflow"},
      {"min int64 mod -1", kMinInt64, '%', -1, "Int64:0"},
      {"mod keeps the dividend's sign", -7, '%', 2, "Integer:-1"},
      {"mod", 7, '%', -2, "Integer:1"},
      {"mod by zero", 7, '%', 0, "!EDivByZero"},
      {"shl", 1, '<', 3, "Integer:8"},
      {"shl past 32 bits", 1, '<', 32, "Integer:0"},
      {"shl into the sign bit of Int64", int64_t(1), '<', 63, "Int64:-9223372036854775808"},
      {"shl by 64", int64_t(1), '<', 64, "Int64:0"},
      {"shl by a negative count", int64_t(1), '<', -1, "Int64:0"},
      {"shr is logical", -8, '>', 1, "Integer:2147483644"},
      {"and of ints", 5, '&', 3, "Integer:1"},
      {"or rounds floats", 5.5, '|', 2, "Integer:6"},
      {"xor reads text", "5", '^', 2, "Integer:7"},
      {"and of Booleans", true, '&', false, "Boolean:False"},
      {"and of Boolean and Boolean text", true, '&', "True", "Boolean:True"},
      {"False and Null", false, '&', Variant::Null(), "Boolean:False"},
      {"True and Null", true, '&', Variant::Null(), "Null:"},
      {"True or Null", true, '|', Variant::Null(), "Boolean:True"},
      {"int and Null", 1, '&', Variant::Null(), "Null:"},
      {"and of Boolean and int", true, '&', 3, "Integer:3"},
  };
  // The operator runs inside the lambda, so an exception becomes part of the compared string and
  // the loop goes on to the next case.
  for (const TBinaryCase& c : cases)
    EXPECT_EQ(Eval([&] { return Apply(c.Op, c.L, c.R); }), c.Expected) << c.Name;
}

TEST(VariantTest, Int64OverflowMovesToDouble) {
  // The exact sum is 2^63, which a Double holds without rounding, so the value can be compared
  // exactly as well as the kind.
  Variant v = kMaxInt64 + 1;
  EXPECT_EQ(v.VType(), varDouble);
  EXPECT_EQ(v.VDouble(), 9223372036854775808.0);
  // A Double can't hold -2^63 - 1 exactly, nor the square below, so only the change of kind is
  // checked for these two.
  v = kMinInt64 - 1;
  EXPECT_EQ(v.VType(), varDouble);
  v = kMaxInt64 * kMaxInt64;
  EXPECT_EQ(v.VType(), varDouble);
}

TEST(VariantTest, FastPathsAgreeWithTheGeneralRules) {
  // The inline paths for Integer/Int64/Double must give what VarOp gives.
  const Variant values[] = {0, 1, -7, kMaxInt, kMinInt, int64_t(3), kMaxInt64, kMinInt64, 2.5,
                            -0.0, 1e300};
  // All 121 ordered pairs are tried, so each mix of kinds is met with either operand on the left.
  for (const Variant& a : values)
    for (const Variant& b : values) {
      // Both sides go through Eval, so a pair that raises must raise the same class on both paths.
      // 1e300 * 1e300 is such a pair, since the product is beyond the range of a Double.
      auto fast = [&](char op) { return Eval([&] { return Apply(op, a, b); }); };
      auto slow = [&](TVarOp op) { return Eval([&] { return VarOp(op, a, b); }); };
      EXPECT_EQ(fast('+'), slow(opAdd)) << VarToStr(a).toStdString() << " + " << VarToStr(b).toStdString();
      EXPECT_EQ(fast('-'), slow(opSubtract)) << VarToStr(a).toStdString() << " - " << VarToStr(b).toStdString();
      EXPECT_EQ(fast('*'), slow(opMultiply)) << VarToStr(a).toStdString() << " * " << VarToStr(b).toStdString();
      EXPECT_EQ(VarCompareValue(a, b), VarCompareSlow(a, b));
    }
}

// Negation widens where the kind can't hold the result: a Byte 5 becomes Smallint -5, and Smallint
// -32768 becomes Integer 32768. The bitwise not keeps a Byte a Byte, so 5 gives 255 - 5 = 250. A
// Double is rounded to even before the not: 2.5 becomes 2, and ~2 is -3.
TEST(VariantTest, UnaryOperators) {
  struct TCase {
    const char* Name;
    Variant V;
    bool Negate;
    const char* Expected;
  } cases[] = {
      {"neg int", 3, true, "Integer:-3"},
      {"neg min int moves to Int64", kMinInt, true, "Int64:2147483648"},
      {"neg min smallint moves to Integer", int16_t(-32768), true, "Integer:32768"},
      {"neg byte", uint8_t(5), true, "Smallint:-5"},
      {"neg True", true, true, "Smallint:1"},
      {"neg Empty", Variant(), true, "Smallint:0"},
      {"neg Null", Variant::Null(), true, "Null:"},
      {"neg numeric text", "3.5", true, "Double:-3.5"},
      {"neg text", "x", true, "!EVariantTypeCastError"},
      {"neg currency", Cur(15000), true, "Currency:-1.5"},
      {"neg min currency", Cur(std::numeric_limits<int64_t>::min()), true, "!EOverflow"},
      {"neg array", VarArrayOf({1}), true, "!EVariantInvalidOpError"},
      {"not int", 5, false, "Integer:-6"},
      {"not byte keeps the kind", uint8_t(5), false, "Byte:250"},
      {"not True", true, false, "Boolean:False"},
      {"not Null", Variant::Null(), false, "Null:"},
      {"not numeric text", "5", false, "Integer:-6"},
      {"not Boolean text", "True", false, "Boolean:False"},
      {"not rounds floats", 2.5, false, "Integer:-3"},
      {"not text", "x", false, "!EVariantTypeCastError"},
  };
  // Negate chooses between unary minus and the bitwise not, so both operators share one table.
  for (const TCase& c : cases)
    EXPECT_EQ(Eval([&] { return c.Negate ? -c.V : ~c.V; }), c.Expected) << c.Name;
  // 2^63 doesn't fit Int64 and there is no wider signed integer kind, so the result is a Double.
  // It is read with VDouble to compare the number itself and not its text.
  Variant v = -kMinInt64;
  EXPECT_EQ(v.VType(), varDouble);
  EXPECT_EQ(v.VDouble(), 9223372036854775808.0);
}

// The largest Int64 would round up to 2^63 if it were converted to a Double, and would then
// compare equal to it; the table expects it to be less. For Currency the Double is rounded to four
// decimals first: 0.000149 becomes 0.0001 and equals Cur(1), while 0.10006 becomes 0.1001 and is
// above Cur(1000).
TEST(VariantTest, Comparison) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* Name;
    Variant L, R;
    TVariantRelationship Expected;
  } cases[] = {
      {"ints", 1, 2, vrLessThan},
      {"double and int", 2.0, 1, vrGreaterThan},
      {"int equals double", 1, 1.0, vrEqual},
      {"int64 max against 2^63 as double", kMaxInt64, 9223372036854775808.0, vrLessThan},
      {"uint64 above int64", uint64_t(1) << 63, kMaxInt64, vrGreaterThan},
      {"numeric text against number", "10", 9, vrGreaterThan},
      {"texts compare as texts", "10", "9", vrLessThan},
      {"texts are case-sensitive", "abc", "ABC", vrGreaterThan},
      {"Null equals Null", Variant::Null(), Variant::Null(), vrEqual},
      {"Null is below numbers", Variant::Null(), 1, vrLessThan},
      {"numbers are above Null", 1, Variant::Null(), vrGreaterThan},
      {"Null is below Empty", Variant::Null(), Variant(), vrLessThan},
      {"Empty equals 0", Variant(), 0, vrEqual},
      {"Empty equals empty text", Variant(), "", vrEqual},
      {"Empty below text", Variant(), "a", vrLessThan},
      {"Empty equals Empty", Variant(), Variant(), vrEqual},
      {"True is -1", true, -1, vrEqual},
      {"True is below 1", true, 1, vrLessThan},
      {"True equals its text", true, "True", vrEqual},
      {"currency and double", Cur(15000), 1.5, vrEqual},
      {"currency and int", Cur(20000), 2, vrEqual},
      {"currency and int exactly", Cur(20001), 2, vrGreaterThan},
      // A Double against a Currency is taken as Currency arithmetic takes it: to four decimals.
      {"currency and the double nearest to it", Cur(1000), 0.1, vrEqual},
      {"double and the currency nearest to it", 0.1, Cur(1000), vrEqual},
      {"currency and a double that rounds to it", Cur(1), 0.000149, vrEqual},
      {"currency below a double past its last decimal", Cur(1000), 0.10006, vrLessThan},
      {"currency and a double beyond its range", Cur(10000), 1e300, vrLessThan},
      {"currency and NaN", Cur(10000), nan, vrNotEqual},
      {"NaN", nan, nan, vrNotEqual},
  };
  for (const TCase& c : cases) {
    // Each case is checked first as a relationship and then through the operators, which must all
    // agree with it.
    EXPECT_EQ(VarCompareValue(c.L, c.R), c.Expected) << c.Name;
    EXPECT_EQ(c.L == c.R, c.Expected == vrEqual) << c.Name;
    EXPECT_EQ(c.L < c.R, c.Expected == vrLessThan) << c.Name;
    // For NaN the relationship is vrNotEqual, and then ==, < and >= must all be false. So >= can't
    // be written as the opposite of <.
    EXPECT_EQ(c.L >= c.R, c.Expected == vrGreaterThan || c.Expected == vrEqual) << c.Name;
  }
  // The difference of the pairs that compare equal is 0.
  EXPECT_EQ(Variant(Cur(1000)) - Variant(0.1), Variant(Cur(0)));
  // Subtraction has to round the Double the same way as comparison does: 0.000149 is taken as
  // 0.0001, and the difference is exactly zero.
  EXPECT_EQ(Variant(Cur(1)) - Variant(0.000149), Variant(Cur(0)));
  // Text that is no number raises when compared with a number; it does not simply count as
  // unequal. The cast to void drops the result, as only the exception is of interest.
  EXPECT_EQ(ErrorText([] { (void)(Variant("abc") == Variant(1)); }),
            "EVariantTypeCastError: Could not convert variant of type (UnicodeString) into type (Double)");
  EXPECT_EQ(ErrorText([] { (void)(VarArrayOf({1}) == Variant(1)); }),
            "EVariantInvalidOpError: Invalid variant operation");
}

TEST(VariantTest, ConversionsToNumbers) {
  // Halves go to the even neighbour, also when they come from text or Currency: 2.5 gives 2, 3.5
  // gives 4 and -2.5 gives -2.
  EXPECT_EQ(Variant("2.5").AsInteger(), 2);
  EXPECT_EQ(Variant("3.5").AsInteger(), 4);
  EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
  // A leading dollar sign marks hexadecimal text, so "$10" is 16.
  EXPECT_EQ(Variant("$10").AsInteger(), 16);
  EXPECT_EQ(Variant("True").AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_EQ(Cur(25000).AsInteger(), 2);
  EXPECT_EQ(Cur(35000).AsInt64(), 4);
  // 10000000000 less twice 4294967296 is 1410065408. The value fits Int64, so the narrowing to 32
  // bits raises nothing.
  EXPECT_EQ(Variant(1e10).AsInteger(), 1410065408);  // the low 32 bits, as the platform
  EXPECT_EQ(Variant(1e10).AsInt64(), 10000000000);
  EXPECT_EQ(Variant(uint64_t(18446744073709551615ull)).AsUInt64(), 18446744073709551615ull);
  // 1.8e19 is above the largest Int64 but below the largest UInt64, so a conversion that went
  // through Int64 would fail here.
  EXPECT_EQ(Variant(1.8e19).AsUInt64(), 18000000000000000000ull);
  EXPECT_EQ(Variant(true).AsDouble(), -1.0);
  EXPECT_EQ(Variant("1.5").AsDouble(), 1.5);
  // 1.23456 is 12345.6 ten-thousandths, which rounds to 12346.
  EXPECT_EQ(Variant(1.23456).AsCurrency().Scaled, 12346);
  EXPECT_EQ(Variant(7).AsCurrency().Scaled, 70000);
  EXPECT_EQ(Variant::FromDate(2.25).AsDouble(), 2.25);

  EXPECT_EQ(ErrorText([] { Variant("abc").AsInteger(); }),
            "EVariantTypeCastError: Could not convert variant of type (UnicodeString) into type (Integer)");
  EXPECT_EQ(ErrorText([] { Variant("abc").AsDouble(); }),
            "EVariantTypeCastError: Could not convert variant of type (UnicodeString) into type (Double)");
  EXPECT_EQ(ErrorText([] { Variant::Null().AsInteger(); }),
            "EVariantTypeCastError: Could not convert variant of type (Null) into type (Integer)");
  // Unlike 1e10 above, 1e20 doesn't even fit Int64, so AsInteger raises and does not keep the low
  // bits.
  EXPECT_EQ(ErrorText([] { Variant(1e20).AsInteger(); }),
            "EInvalidOp: Invalid floating point operation");
  EXPECT_EQ(ErrorText([] { Variant(std::nan("")).AsInt64(); }),
            "EInvalidOp: Invalid floating point operation");
  EXPECT_EQ(ErrorText([] { Variant(INFINITY).AsInt64(); }),
            "EInvalidOp: Invalid floating point operation");
  // A number too large for Currency raises the variant overflow error, not the floating point
  // error that the integer conversions give.
  EXPECT_EQ(ErrorText([] { Variant(1e300).AsCurrency(); }),
            "EVariantOverflowError: Overflow while converting variant of type (Double) into type (Currency)");
  EXPECT_EQ(ErrorText([] { VarArrayOf({1}).AsInteger(); }),
            "EVariantTypeCastError: Could not convert variant of type (Array Variant) into type (Integer)");
}

TEST(VariantTest, ConversionsToBooleanAndText) {
  EXPECT_TRUE(Variant("true").AsBoolean());
  // The text is read as a number here, and zero is False; "abc" is neither a number nor a Boolean
  // word and raises.
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_TRUE(Variant(2.5).AsBoolean());
  EXPECT_FALSE(Variant().AsBoolean());
  EXPECT_EQ(ErrorText([] { Variant("abc").AsBoolean(); }),
            "EVariantTypeCastError: Could not convert variant of type (UnicodeString) into type (Boolean)");
  EXPECT_EQ(ErrorText([] { Variant::Null().AsBoolean(); }),
            "EVariantTypeCastError: Could not convert variant of type (Null) into type (Boolean)");

  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(false).AsString(), "False");
  EXPECT_EQ(Variant(1.5).AsString(), "1.5");
  EXPECT_EQ(Variant(kMinInt64).AsString(), "-9223372036854775808");
  EXPECT_EQ(Cur(15000).AsString(), "1.5");
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_EQ(ErrorText([] { Variant::Null().AsString(); }),
            "EVariantTypeCastError: Could not convert variant of type (Null) into type (UnicodeString)");
  // AsString raises on Null, while VarToStr gives empty text and VarToStrDef the caller's default.
  // Code that may meet Null has to choose between them.
  EXPECT_EQ(VarToStr(Variant::Null()), "");
  EXPECT_EQ(VarToStrDef(Variant::Null(), "x"), "x");
}

TEST(VariantTest, VarAsTypeChecksRanges) {
  EXPECT_EQ(Eval([] { return VarAsType("7", varInteger); }), "Integer:7");
  EXPECT_EQ(Eval([] { return VarAsType(5, varOleStr); }), "OleStr:5");
  EXPECT_EQ(Eval([] { return VarAsType(255, varByte); }), "Byte:255");
  EXPECT_EQ(Eval([] { return VarAsType(2.5, varSmallint); }), "Smallint:2");
  EXPECT_EQ(Eval([] { return VarAsType(1, varBoolean); }), "Boolean:True");
  EXPECT_EQ(Eval([] { return VarAsType(Variant(), varNull); }), "Null:");
  // VarAsType refuses a value outside the range of the target kind, whereas AsInteger keeps the
  // low 32 bits: 300 is above 255, so it raises.
  EXPECT_EQ(ErrorText([] { VarAsType(300, varByte); }),
            "EVariantOverflowError: Overflow while converting variant of type (Integer) into type (Byte)");
  // The largest Single is about 3.4e38, so 1e39 fits a Double but not a Single.
  EXPECT_EQ(ErrorText([] { VarAsType(1e39, varSingle); }),
            "EVariantOverflowError: Overflow while converting variant of type (Double) into type (Single)");
}

TEST(VariantTest, TypeNames) {
  EXPECT_EQ(VarTypeAsText(varInteger), "Integer");
  EXPECT_EQ(VarTypeAsText(varUString), "UnicodeString");
  EXPECT_EQ(VarTypeAsText(varString), "String");
  EXPECT_EQ(VarTypeAsText(varLongWord), "LongWord");
  // The array and by-reference marks are bits combined with the kind of the element, and each adds
  // a word in front of that kind's name.
  EXPECT_EQ(VarTypeAsText(varArray | varVariant), "Array Variant");
  EXPECT_EQ(VarTypeAsText(varByRef | varVariant), "ByRef Variant");
  // A code without a name is shown as a dollar sign and four hexadecimal digits.
  EXPECT_EQ(VarTypeAsText(0x55), "$0055");
}

TEST(VariantTest, ValuesAreIndependentCopies) {
  Variant s = String("abc");
  Variant t = s;
  t = t + "d";
  EXPECT_EQ(s.AsString(), "abc");
  EXPECT_EQ(t.AsString(), "abcd");

  Variant a = VarArrayOf({1, 2});
  Variant b = a;
  // Both directions are tried: here the copy is written and the original must keep its 1; further
  // down the original is written and the copy c must keep its 2.
  b.PutElement({0}, 5);
  EXPECT_EQ(a.GetElement({0}).AsInteger(), 1);
  EXPECT_EQ(b.GetElement({0}).AsInteger(), 5);
  Variant c = a;
  a.PutElement({1}, 9);
  EXPECT_EQ(c.GetElement({1}).AsInteger(), 2);

  // Assignments between kinds release what was held.
  Variant v = String("x");
  v = 5;
  v = VarArrayOf({String("y")});
  // Source and destination are then the same object, holding an array with a string in it. An
  // assignment that released the old value before taking the new one would lose both.
  const Variant& same = v;  // assigned to itself
  v = same;
  v = 2.5;
  EXPECT_EQ(v.VType(), varDouble);
  Variant moved = std::move(t);
  // A moved-from Variant is Empty, and callers may rely on that; t can be read after the move.
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(moved.AsString(), "abcd");
}

// Assigning a string over each kind of value leaves the text shared with its source and the
// old value released; assigning anything over a string releases the string's reference.
TEST(VariantTest, StringAssignmentsShareTheTextAndReleaseWhatWasHeld) {
  const String text = String("shared ") + String("text");  // on the heap: shareable
  const Variant source = text;
  const Variant befores[] = {Variant(), Variant(7), Variant(String("old")),
                             VarArrayOf({String("y")}), Variant::Null()};
  for (const Variant& before : befores) {
    SCOPED_TRACE(VarTypeAsText(before.VType()).toStdString());
    // Each round starts from a fresh copy of one kind of value, so the string is assigned over a
    // plain number, another string, an array, Null and Empty.
    Variant v = before;
    v = source;
    EXPECT_EQ(v.VType(), varUString);
    // isSharedWith holds only when both strings use the same buffer. Comparing the text alone
    // would also pass if the characters had been copied.
    EXPECT_TRUE(v.VString().isSharedWith(text));
    v = source;  // the same text again
    EXPECT_EQ(v.VString(), text);
    Variant other = before;
    other = v;
    // This is the opposite direction: the string is replaced by each of the kinds, and the old
    // kind must come back whole.
    other = before;  // back: the string's reference goes
    EXPECT_EQ(other.VType(), before.VType());
  }
  // Only the variants made here still hold the text.
  Variant last = source;
  last = 1;
  EXPECT_FALSE(last.IsManaged());
  EXPECT_TRUE(source.VString().isSharedWith(text));
}

TEST(VariantTest, ReferencesReadAndWriteTheirTarget) {
  Variant target = 5;
  Variant ref = Variant::MakeRef(target);
  // A reference may name another reference. Reading, arithmetic and Deref follow the chain to the
  // end, so the write through refToRef below changes target and leaves ref a reference.
  Variant refToRef = Variant::MakeRef(ref);
  EXPECT_EQ(ref.VType(), varByRef | varVariant);
  EXPECT_EQ(refToRef.AsInteger(), 5);
  EXPECT_EQ(Eval([&] { return refToRef + 1; }), "Integer:6");
  EXPECT_TRUE(refToRef == Variant(5));
  refToRef.Deref() = "text";
  EXPECT_EQ(target.AsString(), "text");
  // The kind tests look through a reference as well: ref answers for the text now in target.
  EXPECT_TRUE(VarIsStr(ref));

  // A copy of a reference is a reference to the same target.
  Variant copy = ref;
  copy.Deref() = 7;
  EXPECT_EQ(target.AsInteger(), 7);
}

TEST(VariantTest, Arrays) {
  // Bounds come in pairs of low and high, both inclusive, so {0, 2} makes three elements. They
  // start at the default of the element kind, here 0.
  Variant a = VarArrayCreate({0, 2}, varInteger);
  EXPECT_EQ(a.VType(), varArray | varInteger);
  EXPECT_EQ(Eval([&] { return a.GetElement({1}); }), "Integer:0");
  // A stored value is converted to the element kind, so the text "7" is read back as an Integer.
  a.PutElement({1}, "7");
  EXPECT_EQ(Eval([&] { return a.GetElement({1}); }), "Integer:7");
  EXPECT_EQ(Eval([&] { a.PutElement({1}, "x"); return a.GetElement({1}); }),
            "!EVariantTypeCastError");
  EXPECT_EQ(a.GetElement({1}).AsInteger(), 7);  // a failed store changes nothing
  EXPECT_EQ(ErrorText([&] { a.GetElement({3}); }),
            "EVariantBadIndexError: Variant or safe array index out of bounds");
  // Giving two indexes to an array of one dimension raises the same error as an index out of
  // bounds.
  EXPECT_EQ(ErrorText([&] { a.GetElement({0, 0}); }),
            "EVariantBadIndexError: Variant or safe array index out of bounds");

  Variant strings = VarArrayCreate({0, 1}, varOleStr);
  EXPECT_EQ(Eval([&] { return strings.GetElement({0}); }), "OleStr:");

  // Two dimensions, 1..2 and 0..3, make eight elements. The bound functions number the dimensions
  // from 1, not from 0.
  Variant m = VarArrayCreate({1, 2, 0, 3}, varVariant);
  EXPECT_EQ(VarArrayDimCount(m), 2);
  EXPECT_EQ(VarArrayLowBound(m, 1), 1);
  EXPECT_EQ(VarArrayHighBound(m, 1), 2);
  EXPECT_EQ(VarArrayHighBound(m, 2), 3);
  // Each element gets a value that spells its own indexes, such as 23 for {2, 3}, so an element
  // found at the wrong place is noticed.
  for (int i = 1; i <= 2; ++i)
    for (int j = 0; j <= 3; ++j) m.PutElement({i, j}, i * 10 + j);
  EXPECT_EQ(m.GetElement({2, 3}).AsInteger(), 23);
  EXPECT_EQ(m.GetElement({1, 2}).AsInteger(), 12);
  // Only the high bound of the last dimension changes, from 3 to 5. Elements must keep their
  // indexes, not their place in storage: {2, 3} is still 23, and the new {2, 5} is Empty.
  VarArrayRedim(m, 5);
  EXPECT_EQ(VarArrayHighBound(m, 2), 5);
  EXPECT_EQ(m.GetElement({2, 3}).AsInteger(), 23);
  EXPECT_TRUE(m.GetElement({2, 5}).IsEmpty());
  // Shrinking leaves one element in each row: {2, 0} keeps 20 and {1, 1} is now out of bounds.
  VarArrayRedim(m, 0);
  EXPECT_EQ(m.GetElement({2, 0}).AsInteger(), 20);
  EXPECT_EQ(ErrorText([&] { m.GetElement({1, 1}); }),
            "EVariantBadIndexError: Variant or safe array index out of bounds");
  EXPECT_EQ(ErrorText([&] { VarArrayHighBound(m, 3); }),
            "EVariantBadIndexError: Variant or safe array index out of bounds");

  // A high bound one below the low bound is allowed and means no elements; {3, 1} further down is
  // one step too far and raises. Growing the empty array to 4 gives the two elements 3 and 4.
  Variant empty = VarArrayCreate({3, 2}, varVariant);
  EXPECT_EQ(VarArrayHighBound(empty, 1), 2);
  EXPECT_TRUE(empty.ArrayElements().empty());
  VarArrayRedim(empty, 4);
  EXPECT_EQ(empty.ArrayElements().size(), 2u);

  EXPECT_EQ(ErrorText([] { VarArrayCreate({3, 1}, varVariant); }),
            "EVariantArrayCreateError: Error creating variant or safe array");
  // Strings in an array have the kind varOleStr, as used above; varUString is refused as an
  // element kind.
  EXPECT_EQ(ErrorText([] { VarArrayCreate({0, 1}, varUString); }),
            "EVariantArrayCreateError: Error creating variant or safe array");
  // A request for 2000000001 elements must be refused with the array error, not with a failure
  // from the allocator.
  EXPECT_EQ(ErrorText([] { VarArrayCreate({0, 2000000000}, varVariant); }),
            "EVariantArrayCreateError: Error creating variant or safe array");
  EXPECT_EQ(ErrorText([] { Variant(5).GetElement({0}); }), "EVariantInvalidArgError: Invalid argument");
  EXPECT_EQ(ErrorText([] { VarArrayHighBound(Variant(5), 1); }), "EVariantInvalidArgError: Invalid argument");
  // A value that is no array has 0 dimensions and raises nothing, so the count can be used as a
  // test before asking for bounds, which does raise.
  EXPECT_EQ(VarArrayDimCount(Variant(5)), 0);
}

TEST(VariantTest, ArraysOfArraysAndReferencesToArrays) {
  Variant outer = VarArrayOf({VarArrayOf({1, 2}), "x"});
  Variant shared = outer;
  // ElementRef gives access to the element inside outer itself, whereas the inner array changed
  // through it must not be the one that shared sees: shared was copied earlier and still reads 2.
  Variant& inner = outer.ElementRef(std::array{0});
  inner.PutElement({1}, 7);
  EXPECT_EQ(outer.GetElement({0}).GetElement({1}).AsInteger(), 7);
  EXPECT_EQ(shared.GetElement({0}).GetElement({1}).AsInteger(), 2);

  Variant ref = Variant::MakeRef(outer);
  ref.PutElement({1}, "y");
  EXPECT_EQ(outer.GetElement({1}).AsString(), "y");
  EXPECT_EQ(VarArrayDimCount(ref), 1);
  EXPECT_TRUE(VarIsArray(ref));

  // Storing a reference stores the value it names, never the reference.
  Variant value = 3;
  // The element becomes the Integer 3. Keeping the reference would tie the array to a local
  // variable that may be gone before it.
  outer.PutElement({1}, Variant::MakeRef(value));
  EXPECT_EQ(outer.GetElement({1}).VType(), varInteger);
}

// An automation object whose default member gives a number.
class TCounterObject : public TInterfacedDispatch {
public:
  // The object counts itself in the caller's variable from construction to destruction, so the
  // test can see when it is freed. That variable has to outlive the object.
  explicit TCounterObject(int* Alive) : FAlive(Alive) { ++*FAlive; }
  ~TCounterObject() override { --*FAlive; }
  Variant Invoke(const String& Name, TDispatchKind Kind, std::span<const Variant> Args) override {
    // A property read with an empty name asks for the default member. Conversions, arithmetic and
    // comparison of the Variant get their 42 from here.
    if (Name.isEmpty() && Kind == dkPropertyGet) return 42;
    if (Name == "Add" && Kind == dkMethod && Args.size() == 2) return Args[0] + Args[1];
    throw EOleError(QStringLiteral("Unknown name"));
  }

private:
  int* FAlive;
};

TEST(VariantTest, DispatchValuesHoldAReference) {
  int alive = 0;
  {
    // The test never deletes the object; its life depends on the references held by v and copy.
    Variant v(new TCounterObject(&alive));
    EXPECT_EQ(v.VType(), varDispatch);
    EXPECT_EQ(alive, 1);
    Variant copy = v;
    v.Clear();
    // Clear gives up only the reference held by v, and copy keeps the object alive until the block
    // ends.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(copy.AsInteger(), 42);
    EXPECT_EQ(copy.AsString(), "42");
    EXPECT_EQ(Eval([&] { return copy + 1; }), "Integer:43");
    EXPECT_TRUE(copy == Variant(42));
    Variant args[] = {1, 2};
    EXPECT_EQ(copy.AsDispatch()->Invoke("Add", dkMethod, args).AsInteger(), 3);
    EXPECT_EQ(ErrorText([&] { copy.AsDispatch()->Invoke("Nope", dkMethod, {}); }),
              "EOleError: Unknown name");
  }
  // The last reference went with copy at the end of the block, so the destructor must have run by
  // now.
  EXPECT_EQ(alive, 0);
  Variant none(static_cast<IDispatch*>(nullptr));
  // A null interface counts as clear although its kind is still Dispatch, as the message below
  // shows. There is no object to ask for a default member, so the conversion raises.
  EXPECT_TRUE(VarIsClear(none));
  EXPECT_EQ(ErrorText([&] { none.AsInteger(); }),
            "EVariantTypeCastError: Could not convert variant of type (Dispatch) into type (Integer)");
}

TEST(VariantTest, Tests) {
  EXPECT_TRUE(VarIsOrdinal(true));
  EXPECT_TRUE(VarIsOrdinal(uint64_t(1)));
  EXPECT_FALSE(VarIsOrdinal(1.0));
  // Currency counts as a floating kind here although it is stored as a scaled integer.
  EXPECT_TRUE(VarIsFloat(Cur(1)));
  EXPECT_TRUE(VarIsNumeric(Variant::FromDate(1)));
  // Text is never numeric for this test, even when it reads as a number and arithmetic would
  // accept it.
  EXPECT_FALSE(VarIsNumeric("1"));
  EXPECT_TRUE(VarIsStr(Variant::FromString("a", varOleStr)));
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_FALSE(VarIsEmpty(Variant::Null()));
}

}  // namespace

namespace orv {
namespace {

// Joining strings whose lengths add up past what a 32-bit length holds is refused before any
// memory is taken. The operands point into address space that is reserved but never readable:
// building the joined string would fault on the first character copied.
TEST(VariantTest, StringsLongerThanALengthCanHoldAreRefused) {
  // Each operand has 2^30 characters, a length that is allowed. Together they have 2^31 =
  // 2147483648, one more than a string can hold.
  const size_t half = size_t(1) << 30;
  void* space = ::mmap(nullptr, half * sizeof(QChar), PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // The test must stop here if the mapping failed, as the strings below would otherwise point at
  // an invalid address.
  ASSERT_NE(space, MAP_FAILED);
  const auto* chars = static_cast<const QChar*>(space);
  // fromRawData wraps the addresses without copying or owning them, so nothing is read here, and
  // the mapping has to stay in place while the strings are in use.
  const Variant a(QString::fromRawData(chars, qsizetype(half)));
  const Variant b(QString::fromRawData(chars, qsizetype(half)));
  EXPECT_EQ(ErrorText([&] { (void)(a + b); }),
            "EOutOfMemory: A string of 2147483648 characters is longer than the 2147483647 a "
            "string can hold");
  // Only the class name, the first 12 characters, is compared; the message was checked in full
  // above.
  EXPECT_EQ(ErrorText([&] { CheckStringLength(MaxStringLength + 1); }).substr(0, 12),
            "EOutOfMemory");
  // The limit itself is accepted: an exception here would fail the test.
  CheckStringLength(MaxStringLength);
  ::munmap(space, half * sizeof(QChar));
}

}  // namespace
}  // namespace orv
