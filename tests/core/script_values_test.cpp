/*
 * Pins down how script values turn into native ones and back: lenient number, text, enum and set
 * conversions, references, operator instructions, object handles, debug texts and positions, and
 * the wording of the engine's errors. Each test stands alone and feeds values straight to the
 * helpers, with no script being run. Failures are compared through ErrorText, as one string of
 * exception class and message. The small enum, set and class types declared first supply the type
 * information and class names the tests need.
 */
#include "source/core/script_values.h"

#include "platform/classes/component.h"
#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script_exceptions.h"
#include "source/core/simplified_code.h"
#include "tests/platform/fixtures/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace orv;

namespace {

// The order fixes the ordinals 0 to 3, and with them the set bits 1, 2, 4 and 8 used below.
ORV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;
ORV_SET_TYPEINFO(TFontStyles, TFontStyle)

class TShape : public TObject {
  ORV_CLASS(TShape, TObject)
public:
  TShape() = default;
};

// Derives from TShape while TPen does not, which gives one class check that succeeds and one that
// fails.
class TCircle : public TShape {
  ORV_CLASS(TCircle, TShape)
public:
  TCircle() = default;
};

class TPen : public TObject {
  ORV_CLASS(TPen, TObject)
public:
  TPen() = default;
};

}  // namespace

ORV_IMPLEMENT_CLASS(TShape, "Shapes")
ORV_IMPLEMENT_CLASS(TCircle, "Shapes")
ORV_IMPLEMENT_CLASS(TPen, "Shapes")

namespace {

const Variant kNull = Variant::Null();

TEST(ScriptValues, LenientIntegerConversions) {
  struct TCase {
    const char* Name;
    Variant V;
    int64_t Expected;
  } cases[] = {
      {"comma is the decimal point, halves to even", "2,5", 2},
      {"period", "2.5", 2},
      {"halves to even upwards", "3,5", 4},
      {"negative half", "-2.5", -2},
      {"only the first comma is a decimal point", "1,5,5", 0},
      {"not a number", "abc", 0},
      {"empty text", "", 0},
      {"blanks around a number", "  12  ", 12},
      {"exponent", "1.5e3", 1500},
      {"sign", "+7", 7},
      {"hexadecimal is not a number here", "$10", 0},
      {"True is 1", true, 1},
      {"False", false, 0},
      {"Null", kNull, 0},
      {"Empty", Variant(), 0},
      {"float rounds to even", 6.5, 6},
      {"currency rounds", Variant(Currency{25000}), 2},
      {"date rounds", Variant::FromDate(7.5), 8},
      {"short int by the standard conversion", int8_t(-5), -5},
      {"int64", int64_t(1) << 40, int64_t(1) << 40},
      {"error code", Variant::FromError(-3), -3},
  };
  // Each row runs through both widths. Where the 64-bit result does not fit, the 32-bit one is its
  // low half: 1 << 40 gives 0. Halves go to the even neighbour, so the currency 25000, which
  // stands for 2.5, gives 2 and the date 7.5 gives 8.
  for (const TCase& c : cases) {
    EXPECT_EQ(VarToInt64(c.V), c.Expected) << c.Name;
    EXPECT_EQ(VarToInteger(c.V), int32_t(c.Expected)) << c.Name;
  }
  // 32-bit results keep the low 32 bits.
  EXPECT_EQ(VarToInteger(int64_t(1) << 32 | 7), 7);
  EXPECT_EQ(VarToInteger(-(int64_t(1) << 32) - 5), -5);
  EXPECT_EQ(VarToInteger(int64_t(-7)), -7);
  Variant integer = int32_t(-9);
  EXPECT_EQ(VarToInteger(Variant::MakeRef(integer)), -9);
  EXPECT_EQ(VarToInteger(4294967303.0), 7);
  EXPECT_EQ(VarToUInt64(uint64_t(18446744073709551615ull)), 18446744073709551615ull);
  EXPECT_EQ(VarToUInt64("2,5"), 2u);
  // A reference reads as its value.
  Variant target = true;
  EXPECT_EQ(VarToInteger(Variant::MakeRef(target)), 1);
  // The reference holds no copy: it shows the target's new value, here text that rounds to 4.
  target = "3,5";
  EXPECT_EQ(VarToInteger(Variant::MakeRef(target)), 4);
}

TEST(ScriptValues, LenientConversionsRaiseOnlyWhereTheStandardOneDoes) {
  EXPECT_EQ(ErrorText([] { VarToInteger(VarArrayOf({1})); }),
            "EVariantTypeCastError: Could not convert variant of type (Array Variant) into type (Integer)");
  // Unreadable text gives 0, but a number outside the 64-bit range raises, whether it comes as a
  // float or as text.
  EXPECT_EQ(ErrorText([] { VarToInteger(1e300); }), "EInvalidOp: Invalid floating point operation");
  EXPECT_EQ(ErrorText([] { VarToInteger("1e300"); }), "EInvalidOp: Invalid floating point operation");
  EXPECT_EQ(ErrorText([] { VarToFloat(VarArrayOf({1})); }),
            "EVariantTypeCastError: Could not convert variant of type (Array Variant) into type (Double)");
}

TEST(ScriptValues, ScriptStrToFloat) {
  EXPECT_EQ(ScriptStrToFloat("2,5"), 2.5);
  EXPECT_EQ(ScriptStrToFloat(" -1.25E2"), -125.0);
  EXPECT_EQ(ScriptStrToFloat(".5"), 0.5);
  EXPECT_EQ(ScriptStrToFloat("1."), 1.0);
  // An exponent mark without digits, a lone sign and a number too large for a double give 0
  // instead of raising.
  EXPECT_EQ(ScriptStrToFloat("1e"), 0.0);
  EXPECT_EQ(ScriptStrToFloat("-"), 0.0);
  EXPECT_EQ(ScriptStrToFloat("1e999"), 0.0);
  EXPECT_EQ(ScriptStrToFloat(QString::fromUtf8("１２")), 0.0);  // full-width digits
  EXPECT_EQ(ScriptStrToFloat("12abc"), 0.0);
}

TEST(ScriptValues, FloatCharEnumConversions) {
  EXPECT_EQ(VarToFloat("2,5"), 2.5);
  EXPECT_EQ(VarToFloat(true), 1.0);
  EXPECT_EQ(VarToFloat(kNull), 0.0);
  EXPECT_EQ(VarToFloat(Variant()), 0.0);
  EXPECT_EQ(VarToFloat(Variant(Currency{12345})), 1.2345);
  EXPECT_EQ(VarToFloat(int64_t(5)), 5.0);

  // Numbers are rounded and cut to the low byte: 0x141 leaves 0x41, and 65.5 goes to the even 66,
  // 0x42. Text gives its first code unit uncut.
  EXPECT_EQ(VarToChar(0x141), 0x41);
  EXPECT_EQ(VarToChar(65.5), 0x42);
  EXPECT_EQ(VarToChar(QString::fromUtf8("Ωx")), 0x3A9);  // the first code unit, whole
  EXPECT_EQ(VarToChar(""), 0);
  EXPECT_EQ(VarToChar(true), 1);
  EXPECT_EQ(VarToChar(int8_t(65)), 0);  // ShortInt is not among the small ordinal kinds
  EXPECT_EQ(VarToChar(int64_t(65)), 0);
  EXPECT_EQ(VarToInteger(int64_t(65)), 65);
  EXPECT_EQ(VarToWideChar(0x12345), 0x2345);
  EXPECT_EQ(VarToWideChar(QString::fromUtf8("Ω")), 0x3A9);

  PTypeInfo styles = TypeInfo<TFontStyle>();
  EXPECT_EQ(VarToEnum("FSITALIC", styles), 1);
  // An unknown name gives -1 without an error; without type information, text is read as a number.
  EXPECT_EQ(VarToEnum("fsNone", styles), -1);
  EXPECT_EQ(VarToEnum(2.5, styles), 2);
  EXPECT_EQ(VarToEnum("2,5", nullptr), 2);
}

TEST(ScriptValues, SetConversions) {
  PTypeInfo set = TypeInfo<TFontStyles>();
  // Element numbers count modulo 32: 33 sets bit 1, worth 2.
  EXPECT_EQ(VarToSet(VarArrayOf({0, 2, 33}), nullptr), 1 + 4 + 2);
  EXPECT_EQ(VarToSet(VarArrayOf({"fsBold", "fsUnderline"}), set), 1 + 4);
  EXPECT_EQ(VarToSet(VarArrayOf({"fsbold", 3}), set), 1 + 8);
  EXPECT_EQ(VarToSet(VarArrayOf({}), set), 0);
  EXPECT_EQ(VarToSet(VarArrayOf({31}), nullptr), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(VarToSet("[fsItalic, fsStrikeOut]", set), 2 + 8);
  // A plain number is the mask itself and not a member: 6 is bits 1 and 2.
  EXPECT_EQ(VarToSet(6, set), 6);
  EXPECT_EQ(VarToSet(2.5, set), 2);
  EXPECT_EQ(VarToSet(kNull, set), 0);
  EXPECT_EQ(VarToSet(true, set), 1);
  // A misspelt member is an error, not the set's highest member.
  EXPECT_EQ(ErrorText([&] { VarToSet(VarArrayOf({"fsBlod"}), set); }),
            "EPropertyConvertError: Invalid property element: fsBlod");
  Variant twoDims = VarArrayCreate({0, 1, 0, 1}, varVariant);
  // An array of two dimensions is not read as a list of members; it ends in the same error as a
  // failed integer conversion.
  EXPECT_EQ(ErrorText([&] { VarToSet(twoDims, set); }),
            "EVariantTypeCastError: Could not convert variant of type (Array Variant) into type (Integer)");
}

TEST(ScriptValues, VarToStringAndLength) {
  EXPECT_EQ(VarToString(kNull), "");
  EXPECT_EQ(VarToString(true), "True");
  EXPECT_EQ(VarToString(2.5), "2.5");
  Variant inner = "abc";
  Variant ref = Variant::MakeRef(inner);
  EXPECT_EQ(VarToString(Variant::MakeRef(ref)), "abc");
  EXPECT_EQ(VarLength(ref), 3);
  // The length of a number is that of its text; an array's is its element count, 6 - 2 + 1 = 5
  // below.
  EXPECT_EQ(VarLength(1234), 4);
  Variant a = VarArrayCreate({2, 6}, varVariant);
  EXPECT_EQ(VarLength(a), 5);
  EXPECT_EQ(VarLow(a), 2);
  EXPECT_EQ(VarHigh(a), 6);
  EXPECT_EQ(ErrorText([] { VarHigh(5); }), "EVariantInvalidArgError: Invalid argument");
}

TEST(ScriptValues, ReferenceHelpers) {
  Variant target = 1;
  Variant ref = Variant::MakeRef(target);
  Variant refToRef = Variant::MakeRef(ref);
  EXPECT_TRUE(VarIsByRef(ref));
  EXPECT_EQ(&VarDeref(refToRef), &ref);  // one level only
  EXPECT_EQ(&VarDeref(target), &target);
  EXPECT_EQ(VarGetValue(ref).AsInteger(), 1);
  Variant made = VarMakeRef(refToRef);  // every level
  // 0x400C is varByRef (0x4000) with varVariant (0x000C). The new reference points at the
  // innermost variant, so the write below lands in target.
  EXPECT_EQ(made.VType(), 0x400C);
  EXPECT_EQ(made.VRef(), &target);
  VarSetByRef(made, "x");
  EXPECT_EQ(target.AsString(), "x");
  EXPECT_EQ(ErrorText([&] { VarSetByRef(target, 2); }), "EVariantInvalidArgError: Invalid argument");
  Variant dest;
  VarAssign(dest, ref);
  EXPECT_TRUE(dest.IsByRef());  // a plain copy keeps the reference
}

TEST(ScriptValues, OperatorInstructions) {
  EXPECT_TRUE(VarOpEqual(1, 1.0));
  EXPECT_TRUE(VarOpLess(kNull, 0));
  EXPECT_TRUE(VarOpGreaterEqual("b", "a"));
  EXPECT_EQ(VarOpAdd("a", "b").AsString(), "ab");
  EXPECT_EQ(VarOpConcat(kNull, "a").AsString(), "a");
  // Both operands become text first: "1" and "2.5" give "12.5".
  EXPECT_EQ(VarOpConcat(1, 2.5).AsString(), "12.5");
  EXPECT_EQ(VarOpConcat(1, 2).VType(), varUString);

  EXPECT_FALSE(VarOpNot(5));
  EXPECT_TRUE(VarOpNot(0));
  EXPECT_FALSE(VarOpNot(true));
  EXPECT_TRUE(VarOpNot(0.4));
  // In the bitwise operators True is -1, all bits set, while VarToInteger gives 1.
  EXPECT_EQ(VarOpOr(true, false), -1);
  EXPECT_EQ(VarOpAnd(6, 3.4), 2);
  EXPECT_EQ(VarOpXor("5", 1), 4);
  EXPECT_EQ(VarOpOr(int64_t(1) << 32 | 1, 2), 3);  // the low 32 bits

  // Division cuts toward zero: -3.5 becomes -3, and the remainder 7 - 6 = 1 has the sign of the
  // dividend.
  EXPECT_EQ(VarOpDiv(7, -2), -3);
  EXPECT_EQ(VarOpMod(7, -2), 1);
  // Operands are rounded first, 7.5 to 8; for the same reason a divisor of 0.4 counts as zero
  // below.
  EXPECT_EQ(VarOpDiv(7.5, 2), 4);
  // C++ leaves the remainder of the lowest value by -1 undefined, so the operator must not pass it
  // straight to %. The quotient, 2^63, does not fit in 64 signed bits and raises an overflow
  // below.
  EXPECT_EQ(VarOpMod(std::numeric_limits<int64_t>::min(), -1), 0);
  EXPECT_EQ(ErrorText([] { VarOpDiv(1, 0); }), "EDivByZero: Division by zero");
  EXPECT_EQ(ErrorText([] { VarOpMod(1, 0.4); }), "EDivByZero: Division by zero");
  EXPECT_EQ(ErrorText([] { VarOpDiv(std::numeric_limits<int64_t>::min(), -1); }),
            "EIntOverflow: Integer overflow");

  EXPECT_EQ(VarOpShl(1, 40), int64_t(1) << 40);
  // C++ does not define a shift by 64 or more on a 64-bit value, so these counts need a case of
  // their own; -1 read as unsigned is among them.
  EXPECT_EQ(VarOpShl(1, 64), 0);
  EXPECT_EQ(VarOpShl(1, -1), 0);  // the count is unsigned
  // The shift fills with zeros: of 64 set bits the top four remain, 15.
  EXPECT_EQ(VarOpShr(-1, 60), 15);
  EXPECT_EQ(ErrorText([] { VarOpShl(std::nan(""), 1); }),
            "EInvalidOp: Invalid floating point operation");
  // The operators are stricter than the lenient conversions, which read Null as 0.
  EXPECT_EQ(ErrorText([] { VarOpOr(kNull, 1); }),
            "EVariantTypeCastError: Could not convert variant of type (Null) into type (Double)");

  EXPECT_EQ(VarOpExp(2, 10), 1024.0);
  EXPECT_EQ(VarOpExp("9", 0.5), 3.0);
  EXPECT_EQ(ErrorText([] { VarOpExp(-8, 1.0 / 3); }), "EInvalidOp: Invalid floating point operation");
  EXPECT_EQ(ErrorText([] { VarOpExp(0, -1); }), "EZeroDivide: Floating point division by zero");
  EXPECT_EQ(ErrorText([] { VarOpExp(10, 400); }), "EOverflow: Floating point overflow");

  EXPECT_EQ(VarOpNeg("2").AsDouble(), -2.0);
  EXPECT_TRUE(VarIsTrue(-1));
  EXPECT_FALSE(VarIsTrue("False"));
  EXPECT_EQ(ErrorText([] { VarIsTrue(kNull); }),
            "EVariantTypeCastError: Could not convert variant of type (Null) into type (Boolean)");

  // The argument is the highest index and not the count: 2.5 rounds to 2, and 3 gives four
  // elements. With -1 the array is empty.
  Variant a = VarArrayOfSize(2.5);
  EXPECT_EQ(a.VType(), varArray | varVariant);
  EXPECT_EQ(VarHigh(a), 2);
  EXPECT_EQ(VarLow(a), 0);
  EXPECT_EQ(VarHigh(VarArrayOfSize(3)), 3);
  EXPECT_EQ(VarLength(VarArrayOfSize(-1)), 0);
}

TEST(ScriptValues, EngineConstants) {
  // Entries are addressed by index, so the order True, False, Null, Empty, then a byte that reads
  // as the nil object has to stay.
  EXPECT_EQ(EngineConstants[0].VType(), varBoolean);
  EXPECT_TRUE(EngineConstants[0].VBoolean());
  EXPECT_FALSE(EngineConstants[1].VBoolean());
  EXPECT_TRUE(EngineConstants[2].IsNull());
  EXPECT_TRUE(EngineConstants[3].IsEmpty());
  EXPECT_FALSE(EngineConstants[2].VType() == EngineConstants[3].VType());
  EXPECT_EQ(EngineConstants[4].VType(), varByte);
  EXPECT_EQ(VarToObject(EngineConstants[4]), nullptr);
  EXPECT_TRUE(EngineNullValue.IsNull());
}

TEST(ScriptValues, DebugTexts) {
  struct TCase {
    Variant V;
    const char* Expected;
  } cases[] = {
      {Variant(), "Empty"},
      {kNull, "Null"},
      {5, "Integer:5"},
      {int16_t(5), "Smallint:5"},
      {2.5, "Double:2.5"},
      {true, "Boolean:True"},
      {uint8_t(7), "Byte:7"},
      {70000u, "Longword:70000"},
      {"abc", "UnicodeString:abc"},
      {Variant::FromString("abc", varString), "String:abc"},
      {Variant::FromString("abc", varOleStr), "OleStr:abc"},
      {Variant(Currency{15000}), "Currency:1.5"},
      {Variant::FromError(3), "Error:3"},
      {int64_t(5), "5"},  // kinds without a prefix give the text alone
      {int8_t(-1), "-1"},
      {VarArrayOf({1, 2}), "(unknown)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(VarDebugText(c.V), c.Expected);
  Variant target = 5;
  EXPECT_EQ(VarDebugText(Variant::MakeRef(target)), "5");
}

TEST(ScriptValues, ObjectReferencesTravelAsHandles) {
  auto* circle = new TCircle;
  Variant v = ObjectToVar(circle);
  // The script sees an Integer handle. Nil makes the round trip as well, and Empty reads as nil.
  EXPECT_EQ(v.VType(), varInteger);
  EXPECT_NE(v.VInteger(), 0);
  EXPECT_EQ(ObjectToVar(circle).VInteger(), v.VInteger());  // the same handle each time
  EXPECT_EQ(VarToObject(v), circle);
  EXPECT_EQ(VarToObject(v, TShape::StaticClass()), circle);
  EXPECT_EQ(VarToObjectAs<TCircle>(v), circle);
  EXPECT_EQ(VarToObject(Variant(double(v.VInteger()))), circle);  // any numeric kind
  EXPECT_EQ(VarToObject(ObjectToVar(nullptr)), nullptr);
  EXPECT_EQ(VarToObject(Variant()), nullptr);

  const int handle = v.VInteger();
  // The object is alive but of the wrong class, and the message names both classes; after Free the
  // same handle is reported without a class.
  EXPECT_EQ(ErrorText([&] { VarToObject(v, TPen::StaticClass()); }),
            QStringLiteral("EatRuntimeError: Invalid object reference: %1 (TCircle is not a TPen)")
                .arg(handle).toStdString());
  EXPECT_EQ(ErrorText([&] { VarToComponent(v); }),
            QStringLiteral("EatRuntimeError: Invalid object reference: %1 (TCircle is not a TComponent)")
                .arg(handle).toStdString());
  auto* component = new TComponent(nullptr);
  EXPECT_EQ(VarToComponent(ObjectToVar(component)), component);
  component->Free();

  circle->Free();
  // The value of a freed object, and a forged number, name no object: an error, never a read
  // of freed memory (run under AddressSanitizer).
  EXPECT_EQ(ErrorText([&] { VarToObject(v); }),
            QStringLiteral("EatRuntimeError: Invalid object reference: %1").arg(handle).toStdString());
  EXPECT_EQ(ErrorText([&] { VarToObject(v, TShape::StaticClass()); }),
            QStringLiteral("EatRuntimeError: Invalid object reference: %1").arg(handle).toStdString());
  EXPECT_EQ(ErrorText([] { VarToObject(123456789); }),
            "EatRuntimeError: Invalid object reference: 123456789");
  EXPECT_EQ(ErrorText([] { VarToObject(-1); }), "EatRuntimeError: Invalid object reference: -1");
  // A new object does not inherit the retired handle.
  auto* pen = new TPen;
  // If handles were reused, a stale value held by a script would silently name the new object.
  EXPECT_NE(ObjectToVar(pen).VInteger(), handle);
  pen->Free();
}

TEST(ScriptValues, ConstArgs) {
  Variant byRef = 5;
  auto* shape = new TShape;
  TVarRec args[] = {TVarRec(7), TVarRec(true), TVarRec::Char('A'), TVarRec(2.5),
                    TVarRec::ShortString("s"), TVarRec(shape), TVarRec(u'Ω'),
                    TVarRec::AnsiString("a"), TVarRec(Currency{15000}), TVarRec(byRef),
                    TVarRec(int64_t(1) << 40), TVarRec(String("u"))};
  // Runs parallel to args, so both need the same order. The entry for the object is empty, since
  // its handle is not known beforehand and the loop checks it by pointer.
  const char* expected[] = {"Integer:7", "Boolean:True", "UnicodeString:A", "Double:2.5",
                            "UnicodeString:s", "", "UnicodeString:Ω", "String:a",
                            "Currency:1.5", "Integer:5", "1099511627776", "UnicodeString:u"};
  for (size_t i = 0; i < std::size(args); ++i) {
    Variant v = VarFromConstArg(args[i]);
    if (args[i].VType == vtObject) EXPECT_EQ(VarToObject(v), shape);
    else EXPECT_EQ(VarDebugText(v), QString::fromUtf8(expected[i])) << i;
  }
  shape->Free();
  for (TVarRecKind kind : {vtPointer, vtPChar, vtClass, vtPWideChar, vtInterface, vtWideString})
    EXPECT_EQ(ErrorText([&] { VarFromConstArg(TVarRec::Raw(kind)); }),
              QStringLiteral("EatScripterFatal: Unsupported parameter type in array of const: %1")
                  .arg(int(kind)).toStdString());
}

TEST(ScriptValues, DebugPositions) {
  const int32_t packed = PackSourcePosition(12, 7);
  // Packing takes 1-based numbers, the readers return 0-based ones: 12, 7 comes back as 11, 6.
  EXPECT_EQ(DebugInfoLine(packed), 11);
  EXPECT_EQ(DebugInfoCol(packed), 6);
  TSimplifiedCodeList list;
  TSimplifiedCode& first = *list.Append(inPrepare);
  TSimplifiedCode& push = *list.Append(inPushInteger);
  TSimplifiedCode& other = *list.Append(inPushInteger);
  push.SetVDebugInfo(packed);
  EXPECT_EQ(InstructionLine(&push), 11);
  EXPECT_EQ(InstructionCol(&push), 6);
  EXPECT_EQ(InstructionLine(nullptr), -1);
  EXPECT_EQ(InstructionCol(nullptr), -1);
  EXPECT_FALSE(IsValidInstruction(nullptr, nullptr));
  // Null, a Prepare and the instruction passed as first argument are refused; another PushInteger
  // is accepted.
  EXPECT_FALSE(IsValidInstruction(nullptr, &first));  // inPrepare
  EXPECT_FALSE(IsValidInstruction(&push, &push));      // the scripter's first instruction
  EXPECT_TRUE(IsValidInstruction(&push, &other));
  EXPECT_TRUE(IsValidInstruction(nullptr, &push));
}

TEST(ScriptValues, OrdinalMemoryHelpers) {
  // The filler shows whether a write goes past its size: one byte leaves buffer[1] alone, two
  // leave buffer[2].
  unsigned char buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  WriteOrdinalBySize(buffer, 0x12345678, 1);
  EXPECT_EQ(buffer[0], 0x78);
  EXPECT_EQ(buffer[1], 0xAA);
  EXPECT_EQ(ReadOrdinalBySize(buffer, 1), 0x78u);
  WriteOrdinalBySize(buffer, 0x12345678, 2);
  EXPECT_EQ(buffer[2], 0xAA);
  EXPECT_EQ(ReadOrdinalBySize(buffer, 2), 0x5678u);
  WriteOrdinalBySize(buffer, 0xFFFFFFFF, 4);
  EXPECT_EQ(ReadOrdinalBySize(buffer, 4), 0xFFFFFFFFu);
  EXPECT_EQ(ReadInteger32(buffer), -1);
}

TEST(ScriptExceptions, MessagesAndClasses) {
  // Internal, script information and definition errors put a heading line before the text; runtime
  // and fatal errors pass it on as it is.
  EXPECT_EQ(ErrorText([] { RaiseInternalError("x"); }), "EatInternalError: INTERNAL ERROR\r\nx");
  EXPECT_EQ(ErrorText([] { RaiseScriptInfoError("x"); }), "EatScriptInfoError: ScriptInfo ERROR\r\nx");
  EXPECT_EQ(ErrorText([] { RaiseDefinitionError("x"); }), "EatDefinitionError: Definition ERROR\r\nx");
  EXPECT_EQ(ErrorText([] { RaiseRuntimeError("x"); }), "EatRuntimeError: x");
  EXPECT_EQ(ErrorText([] { RaiseFatalError("x"); }), "EatScripterFatal: x");
  EXPECT_EQ(ErrorText([] { RaiseNoMachineClass(); }),
            "EatInternalError: INTERNAL ERROR\r\nVirtual Machine class not specified. Please add unit "
            "\"ScripterInit\" to the uses clause of your application");
  EXPECT_EQ(ErrorText([] { RaiseNoScriptFormClass(); }),
            "EatInternalError: INTERNAL ERROR\r\nDefaultScriptFormClass class not specified. Please "
            "add unit \"ScripterInit\" to the uses clause of your application");

  // A made-up address: the test compares the pointer and does not follow it.
  auto* script = reinterpret_cast<TatScript*>(0x1000);
  // The "%1" has to come through unchanged, so the message must not be put through another round
  // of placeholder filling.
  EatScripterRuntime e(script, 3, 14, "Division by zero %1");
  EXPECT_EQ(e.Message(), "RUNTIME ERROR\r\nDivision by zero %1\r\nPosition: 3, 14");
  EXPECT_EQ(e.Script(), script);
  EXPECT_EQ(e.Row(), 3);
  EXPECT_EQ(e.Col(), 14);
  EXPECT_EQ(e.OriginalMessage(), "Division by zero %1");
  EXPECT_TRUE(e.InheritsFrom("Exception"));
  std::unique_ptr<Exception> copy(e.Clone());
  EXPECT_EQ(copy->ClassName(), "EatScripterRuntime");
  // The clone is held by a base pointer yet raises its own class, which would be lost if just the
  // base part were copied.
  EXPECT_THROW(copy->Raise(), EatScripterRuntime);
}

}  // namespace
