// The FMTBcd and SqlTimSt libraries from scripts: BCD values keep every digit through record
// wrappers and by-reference arguments, time stamps cross member by member, and the Try routines
// write their by-reference record back whether the text was read or not.

#include "bindings/fmtbcd_library.h"
#include "bindings/sqltimst_library.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

// The figures are exact, so a member added to or dropped from the registration table fails here
// until its count is changed too. Each kind is counted apart, so the failing line tells which kind
// moved.
TEST(FMTBcdLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("FMTBcd", TatFMTBcdLibrary::Registrations());
  EXPECT_EQ(counts.Classes, 3);  // the two exceptions and the library class
  EXPECT_EQ(counts.Methods, 25);
  EXPECT_EQ(counts.Properties, 1);
  // Two of the ten, _NoDecimal and SizeOfTBCD, also have their values checked, as -255 and 34, in
  // the script table that follows.
  EXPECT_EQ(counts.Constants, 10);
}

TEST(SqlTimStLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("SqlTimSt", TatSqlTimStLibrary::Registrations());
  EXPECT_EQ(counts.Classes, 1);
  EXPECT_EQ(counts.Methods, 23);
  EXPECT_EQ(counts.Properties, 2);
  EXPECT_EQ(counts.Constants, 0);
}

// Several results are joined without separators, in evaluation order: "17.250" is success 1, the
// parsed 7.25, then failure 0, and "-14294967301" is the comparison -1 followed by 4294967301, a
// value too wide for 32 bits. In AddWritesANewWrapper, First still reads 0.3 after R becomes 1.3,
// so an output argument must receive a fresh wrapper instead of changing the shared one. The mask
// 63 keeps the scale and drops the sign bit. A precision of 1 with scale 2 gives 1 - 2 = -1, which
// reads as 65535 in an unsigned 16-bit word.
const test::TScriptCase BcdCases[] = {
    {"DigitsSurviveTheWrapper", "uses FMTBcd; begin Result := BcdToStr(StrToBcd('12.5')); end.",
     "12.5"},
    {"WrapperShowsPrecisionAndScale",
     "uses FMTBcd; var B; begin B := StrToBcd('-12.5');"
     " Result := IntToStr(B.Precision) + ',' + IntToStr(B.SignSpecialPlaces and 63) + ','"
     " + IntToStr(Ord(IsBcdNegative(B))); end.",
     "3,1,1"},
    {"ManyDigitsExactly",
     "uses FMTBcd; begin Result := BcdToStr(StrToBcd('123456789012345678901234.000000001'));"
     " end.",
     "123456789012345678901234.000000001"},
    {"AddWritesANewWrapper",
     "uses FMTBcd; var R, First; begin BcdAdd(StrToBcd('0.1'), StrToBcd('0.2'), R); First := R;"
     " BcdAdd(R, StrToBcd('1'), R);"
     " Result := BcdToStr(First) + ' ' + BcdToStr(R); end.",
     "0.3 1.3"},
    {"SubtractMultiplyDivide",
     "uses FMTBcd; var S, P, Q; begin BcdSubtract(StrToBcd('1'), StrToBcd('1.25'), S);"
     " BcdMultiply(StrToBcd('2.5'), StrToBcd('-4'), P); BcdDivide('1', '8', Q);"
     " Result := BcdToStr(S) + ' ' + BcdToStr(P) + ' ' + BcdToStr(Q); end.",
     "-0.25 -10 0.125"},
    {"NormalizeRounds",
     "uses FMTBcd; var N; begin NormalizeBcd(StrToBcd('2.345'), N, 10, 2);"
     " Result := BcdToStr(N); end.",
     "2.35"},
    {"TryStrToBcdReportsBadText",
     "uses FMTBcd; var B; begin Result := IntToStr(Ord(TryStrToBcd('7.25', B))) + BcdToStr(B)"
     " + IntToStr(Ord(TryStrToBcd('x', B))); end.",
     "17.250"},
    {"CurrencyBothWays",
     "uses FMTBcd, SysUtils; var B; C: Currency; begin C := 0; CurrToBCD(12.3456, B);"
     " BCDToCurr(B, C); Result := BcdToStr(B) + ' ' + CurrToStr(C); end.",
     "12.3456 12.3456"},
    {"IntegerRoundsUnlessTruncated",
     "uses FMTBcd; begin Result := IntToStr(BcdToInteger(StrToBcd('2.5'))) + ','"
     " + IntToStr(BcdToInteger(StrToBcd('2.5'), True)); end.",
     "3,2"},
    {"CompareAndVarToBcd",
     "uses FMTBcd; begin Result := IntToStr(BcdCompare(VarToBcd('1.50'), IntegerToBcd(2))) +"
     " BcdToStr(VarToBcd(4294967301)); end.",
     "-14294967301"},
    {"NullBcdIsANewZero",
     "uses FMTBcd; var A, B; begin A := NullBcd; B := NullBcd;"
     " Result := IntToStr(Ord(A = B)) + BcdToStr(A) + IntToStr(A.Precision); end.",
     "000"},
    {"PrecisionOfAShapedWrapper",
     "uses FMTBcd; var B; begin B := NullBcd; B.Precision := 1; B.SignSpecialPlaces := 2;"
     " Result := BcdPrecision(B); end.",
     "65535"},
    {"RoundAtAndFormat",
     "uses FMTBcd; begin Result := RoundAt('2.345', 2) + ' ' + BcdToStrF(StrToBcd('3.14159'), 2,"
     " 15, 2); end.",
     "2.35 3.14"},
    {"GeneralFormatKeepsTheDecimalsDigits",
     "uses FMTBcd; begin Result := BcdToStrF(StrToBcd('1234567890.1234567890123'), 0, 30, 10)"
     " + ' ' + BcdToStrF(StrToBcd('-1234567890.1234567890123'), 1, 22, 2); end.",
     "1234567890.1234567890123 -1.234567890123456789012E+09"},
    {"ConstantsKeepTheirValues",
     "uses FMTBcd; begin Result := IntToStr(_NoDecimal) + ',' + IntToStr(SizeOfTBCD); end.",
     "-255,34"},
};
// Each table entry becomes a test of its own, so one failing script does not hide the others.
// GoogleTest needs a different prefix for each instantiation of ScriptCases, and the names
// CaseName supplies must be unique within one table and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(FMTBcd, ScriptCases, ::testing::ValuesIn(BcdCases), test::CaseName());

// Comparing two wrappers compares objects, not dates. LocalToUTC therefore yields "111": T no
// longer equals Old because the by-reference argument was given a new wrapper, U differs from T,
// and converting U back gives Old's moment. "010" means the parse failed, T still stopped being
// the number 0, and the record written back has year 0. An offset of -05:30 carries its sign in
// both parts, -5 and -30, so code that combines them must not negate the minutes again. Day of
// week counts from Sunday as 1, which makes Friday 1999-12-31 a 6.
const test::TScriptCase TimeStampCases[] = {
    {"TextRoundTrip",
     "uses SqlTimSt; begin Result := SQLTimeStampToStr('yyyy-mm-dd hh:nn:ss.zzz',"
     " StrToSQLTimeStamp('2024-02-29 13:45:07.125')); end.",
     "2024-02-29 13:45:07.125"},
    {"MembersAreProperties",
     "uses SqlTimSt; var T; begin T := StrToSQLTimeStamp('1999-12-31 23:59:58');"
     " T.Second := 59; Result := SQLTimeStampToStr('yyyy/mm/dd hh:nn:ss', T) + ' '"
     " + IntToStr(SQLDayOfWeek(T)); end.",
     "1999/12/31 23:59:59 6"},
    {"DateTimeBothWays",
     "uses SqlTimSt; begin Result := FormatDateTime('yyyy-mm-dd hh:nn',"
     " SQLTimeStampToDateTime(DateTimeToSQLTimeStamp(EncodeDate(2020, 5, 6) +"
     " EncodeTime(7, 8, 0, 0)))); end.",
     "2020-05-06 07:08"},
    {"NegativeOffsetsSurvive",
     "uses SqlTimSt; var T; begin T := StrToSQLTimeStampOffset('2021-03-04 05:06:07-05:30');"
     " Result := IntToStr(T.TimeZoneHour) + ',' + IntToStr(T.TimeZoneMinute); end.",
     "-5,-30"},
    {"TryWritesBackEvenOnBadText",
     "uses SqlTimSt; var T; begin T := 0; Result := IntToStr(Ord(TryStrToSQLTimeStamp('x', T)))"
     " + IntToStr(Ord(T <> 0)) + IntToStr(T.Year); end.",
     "010"},
    {"LocalToUTCWritesAnotherWrapper",
     "uses SqlTimSt; var T, Old, U; begin T := StrToSQLTimeStamp('2020-01-01 12:00'); Old := T;"
     " U := LocalToUTC(T); Result := IntToStr(Ord(T <> Old)) + IntToStr(Ord(U <> T))"
     " + IntToStr(Ord(SQLTimeStampToDateTime(UTCToLocal(U)) ="
     " SQLTimeStampToDateTime(Old))); end.",
     "111"},
    {"NullStampsAreNewObjects",
     "uses SqlTimSt; begin Result := IntToStr(Ord(NullSQLTimeStamp = NullSQLTimeStamp))"
     " + IntToStr(NullSQLTimeStampOffset.Year); end.",
     "00"},
    {"VarToSQLTimeStampReadsTextAndDates",
     "uses SqlTimSt; begin Result := IntToStr(VarToSQLTimeStamp('2001-02-03').Day) +"
     " IntToStr(VarToSQLTimeStamp(EncodeDate(2001, 2, 4)).Day); end.",
     "34"},
};
INSTANTIATE_TEST_SUITE_P(SqlTimSt, ScriptCases, ::testing::ValuesIn(TimeStampCases),
                         test::CaseName());

// Errors are matched by a fragment of their text, so wording around it, such as a position in the
// script, can change without breaking these checks.
TEST(FMTBcdLibrary, ErrorsReachTheScript) {
  EXPECT_TRUE(ScriptError("uses FMTBcd; begin StrToBcd('1x'); end.")
                  .contains(QLatin1String("is not a valid BCD value")));
  // The operands are plain strings, as in the division case of the table, so the text is converted
  // first and the zero divisor is found afterwards.
  EXPECT_TRUE(ScriptError("uses FMTBcd; var Q; begin BcdDivide('1', '0', Q); end.")
                  .contains(QLatin1String("division by zero")));
  // The first statement passes a real date through CheckSqlTimeStamp; the second has month 13,
  // which cannot be turned into a stamp.
  EXPECT_TRUE(ScriptError("uses SqlTimSt; begin CheckSqlTimeStamp("
                          "StrToSQLTimeStamp('2020-01-01')); StrToSQLTimeStamp('2020-13-01'); end.")
                  .contains(QLatin1String("not a valid date and time")));
  // The by-reference output must be a variable; the routine has run when that is found.
  const String error = ScriptError(
      "uses FMTBcd; var L; begin L := FMTBcd;"
      " L.BcdAdd(StrToBcd('1'), StrToBcd('2'), NullBcd); end.");
  // NullBcd yields a value with no variable behind it, so the sum has nowhere to be stored. The
  // call goes through L, a variable holding the library object, and the whole error text is
  // printed if the fragment is absent.
  EXPECT_TRUE(error.contains(QLatin1String("variable reference"))) << error.toStdString();
}

// Values of the FMTBcd and time-stamp kinds: their type codes, arithmetic with other values,
// comparisons and texts.
const test::TScriptCase VariantKindCases[] = {
    {"BcdKindKeepsEveryDigit",
     "uses FMTBcd; var V; begin VarFMTBcdCreate(V, StrToBcd('12345678901234567.89'));"
     " Result := IntToStr(Ord(VarIsFMTBcd(V))) + IntToStr(Ord(VarFMTBcd >= $10F))"
     " + IntToStr(Ord(VarIsFMTBcd(1.5))) + ' ' + VarToStr(V); end.",
     "110 12345678901234567.89"},
    {"BcdArithmeticStaysExact",
     "uses FMTBcd; var A, B; begin VarFMTBcdCreate(A, StrToBcd('0.1'));"
     " VarFMTBcdCreate(B, StrToBcd('0.2')); Result := VarToStr(A + B) + ' '"
     " + VarToStr((A + B) * 3) + ' ' + VarToStr(A - 1) + ' ' + VarToStr(1 / A) + ' '"
     " + IntToStr(Ord(VarIsFMTBcd(A * 2))) + ' ' + VarToStr(-A) + ' ' + VarToStr(A + 'x'); end.",
     "0.3 0.9 -0.9 10 1 -0.1 0.1x"},
    {"BcdComparesWithNumbersAndTexts",
     "uses FMTBcd; var A; begin VarFMTBcdCreate(A, StrToBcd('2.5'));"
     " Result := IntToStr(Ord(A > 2)) + IntToStr(Ord(A = 2.5)) + IntToStr(Ord(A < '3'))"
     " + IntToStr(Ord(A = Null)); end.",
     "1110"},
    {"BcdConvertsToNumbers",
     "uses FMTBcd; var A; begin VarFMTBcdCreate(A, StrToBcd('2.5'));"
     " Result := FloatToStr(A * 1.0 + 0.25) + ' ' + IntToStr(Round(A + 1))"
     " + ' ' + BcdToStr(VarToBcd(A)); end.",
     "2.75 4 2.5"},
    {"TimeStampKindMovesByDays",
     "uses SqlTimSt, SysUtils; var T, U; begin"
     " VarSQLTimeStampCreate(T, StrToSQLTimeStamp('2021-01-31 10:00:00'));"
     " U := T + 1.5; Result := IntToStr(Ord(VarIsSQLTimeStamp(U)))"
     " + IntToStr(Ord(VarSQLTimeStamp <> VarSQLTimeStampOffset)) + ' '"
     " + SQLTimeStampToStr('yyyy-mm-dd hh:nn', VarToSQLTimeStamp(U)) + ' ' + FloatToStr(U - T)"
     " + ' ' + FormatDateTime('yyyy-mm-dd', T) + ' ' + IntToStr(Ord(T < U))"
     " + IntToStr(Ord(T = EncodeDate(2021, 1, 31) + EncodeTime(10, 0, 0, 0))); end.",
     "11 2021-02-01 22:00 1.5 2021-01-31 11"},
    {"OffsetKindComparesTheMoments",
     "uses SqlTimSt; var A, B; begin"
     " VarSQLTimeStampOffsetCreate(A, StrToSQLTimeStampOffset('2021-01-01 10:00:00 +02:00'));"
     " VarSQLTimeStampOffsetCreate(B, StrToSQLTimeStampOffset('2021-01-01 09:00:00 +00:00'));"
     " Result := IntToStr(Ord(VarIsSQLTimeStampOffset(A))) + IntToStr(Ord(A < B))"
     " + ' ' + IntToStr(Round((B - A) * 24 * 60)) + ' ' + IntToStr(VarToSQLTimeStampOffset(A + 1).Day)"
     " + IntToStr(VarToSQLTimeStampOffset(A + 1).TimeZoneHour); end.",
     "11 60 22"},
};
// In the table above, operators act on variants of the library's own kinds. A BCD operand keeps
// the result exact, so 0.1 + 0.2 is 0.3 and 1 / 0.1 is 10, while adding the text 'x' joins strings
// into "0.1x". Time stamps move by days: 1.5 added to January 31 at 10:00 gives February 1 at
// 22:00. Offset stamps are ordered by moment, not by clock reading: 10:00 +02:00 is 08:00 UTC, 60
// minutes before 09:00 +00:00. Adding a day to it leaves the offset hour at 2, hence the final
// "22" for day and hour.
INSTANTIATE_TEST_SUITE_P(VariantKinds, ScriptCases, ::testing::ValuesIn(VariantKindCases),
                         test::CaseName());

// Adding days to a stamp has a meaning, but multiplying one does not, so the script must end in an
// error instead of giving T some number. Only the presence of an error is required; its wording is
// left open.
TEST(SqlTimStLibrary, TimeStampsAreNoFactors) {
  EXPECT_FALSE(ScriptError("uses SqlTimSt; var T; begin"
                           " VarSQLTimeStampCreate(T, StrToSQLTimeStamp('2021-01-01'));"
                           " T := T * 2; end.")
                   .isEmpty());
}

TEST(FMTBcdLibrary, BasicKeepsDigitsThroughByReferenceOutput) {
  // The language argument selects Basic, where R is declared without a type and the result is
  // assigned to Main. R starts with no BCD value, so 2.25 can come only from the product being
  // written back to the caller's variable.
  EXPECT_EQ(RunScript("uses FMTBcd\n"
                      "Dim R\n"
                      "BcdMultiply(StrToBcd(\"1.5\"), StrToBcd(\"1.5\"), R)\n"
                      "Main = BcdToStr(R)\n",
                      slBasic)
                .AsString(),
            QStringLiteral("2.25"));
}

}  // namespace
}  // namespace orv
