// The system library's routines through the host-call interface: tables of arguments and the
// kind and value each routine hands back.

#include "languages/libraries/console_machine.h"
#include "languages/libraries/system_files.h"
#include "platform/classes/file_handles.h"
#include "platform/classes/streams.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/dispatch.h"
#include "platform/rtl/random.h"
#include "source/core/script_values.h"
#include "tests/case_names.h"
#include "tests/languages/automation_counter.h"
#include "tests/languages/library_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv {
namespace {

// Each test calls routines by name through a harness and compares text: a result reads as kind,
// colon and value, a raised exception as class name, colon and message. Routines that change a
// variable get it through Variant::MakeRef, and the test then inspects that variable itself. The
// file tests add a temporary folder and check two views: what the file routines report, and the
// bytes a separate open finds on disk. In those tests order matters, because a file variable goes
// through AssignFile, an opening routine, reads or writes, and a final Free. State outside the
// harness, such as the automation registry or the current folder, is put back by the test that
// changes it.
Variant MakeDate(int AYear, int AMonth, int ADay, double ATime = 0) {
  return Variant::FromDate(EncodeDate(AYear, AMonth, ADay) + ATime);
}

class SystemLibrary : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture object for each test, so every test starts with its own
  // harness over the system routine table.
  TRoutineHarness Harness{SystemRoutineTable()};
};

// Literals hold UTF-8 bytes. The plain case routines change ASCII letters only and leave the
// accented one as it is, while the Ansi ones convert both. Some literals are split, as in
// "\xC3\x80" "BC", because a hex escape takes in every hex digit that follows and would swallow
// the B and C.
TEST_F(SystemLibrary, Text) {
  // Positions count from 1, and Copy treats a start of 0 as 1, so Copy("abc", 0, 2) gives "ab". A
  // start past the end or a negative count gives an empty string, and a count that is too large
  // stops at the end. Length of the number 12345 is 5 because it measures the number's text, while
  // for an array it counts elements. Chr keeps the low 16 bits: 0x10041 becomes 0x41, the letter
  // A.
  RunCases(Harness, {
      {"UpperCase", {"abc \xC3\xA9"}, "UnicodeString:ABC \xC3\xA9"},
      {"LowerCase", {"\xC3\x80" "BC"}, "UnicodeString:\xC3\x80" "bc"},
      {"AnsiUpperCase", {"\xC3\xA9t\xC3\xA9"}, "UnicodeString:\xC3\x89T\xC3\x89"},
      {"AnsiLowerCase", {"\xC3\x80" "BC"}, "UnicodeString:\xC3\xA0" "bc"},
      {"CompareStr", {"abc", "abc"}, "Integer:0"},
      {"CompareText", {"abc", "ABC"}, "Integer:0"},
      {"AnsiCompareText", {"\xC3\xA9", "\xC3\x89"}, "Integer:0"},
      {"Trim", {" \t x y \r\n"}, "UnicodeString:x y"},
      {"TrimLeft", {"  x "}, "UnicodeString:x "},
      {"TrimRight", {"  x "}, "UnicodeString:  x"},
      {"IsValidIdent", {"_a1"}, "Boolean:True"},
      {"IsValidIdent", {"1a"}, "Boolean:False"},
      {"IsValidIdent", {"a.b"}, "Boolean:False"},
      {"Copy", {"abcdef", 3}, "UnicodeString:cdef"},
      {"Copy", {"abc", 0, 2}, "UnicodeString:ab"},
      {"Copy", {"abc", 2, 100}, "UnicodeString:bc"},
      {"Copy", {"abc", 4, 1}, "UnicodeString:"},
      {"Copy", {"abc", 9}, "UnicodeString:"},
      {"Copy", {"abc", 1, -1}, "UnicodeString:"},
      {"Pos", {"cd", "abcdcd"}, "Integer:3"},
      {"Pos", {"x", "abc"}, "Integer:0"},
      {"Pos", {"", "abc"}, "Integer:0"},
      {"Length", {"abc"}, "Integer:3"},
      {"Length", {12345}, "Integer:5"},
      {"Length", {VarArrayOf({1, 2, 3})}, "Integer:3"},
      {"Chr", {65}, "UnicodeString:A"},
      {"Chr", {0x10041}, "UnicodeString:A"},
      {"Ord", {""}, "Int64:0"},
      {"Ord", {"A"}, "Int64:65"},
      {"Ord", {true}, "Int64:1"},
      {"Ord", {-7}, "Int64:-7"},
      {"Ord", {2.5}, "Int64:0"},
      {"Ord", {Variant::Null()}, "Int64:0"},
  });
  // Only the sign of an unequal comparison is checked, so the routines stay free to return any
  // magnitude. CompareStr goes by character code: "a" is 97 and "B" is 66, hence the positive
  // result, although alphabetical order would put a first.
  EXPECT_LT(VarToInteger(Harness.Call("CompareStr", {"a", "b"})), 0);
  EXPECT_LT(VarToInteger(Harness.Call("CompareText", {"abc", "ABD"})), 0);
  EXPECT_LT(VarToInteger(Harness.Call("AnsiCompareStr", {"a", "b"})), 0);
  EXPECT_GT(VarToInteger(Harness.Call("CompareStr", {"a", "B"})), 0);
}

TEST_F(SystemLibrary, DeleteAndInsertWriteTheirVariableBack) {
  // The steps share one variable and each starts from the text the last one left. Deleting 3
  // characters from position 2 of "abcdef" removes "bcd" and leaves "aef".
  Variant s("abcdef");
  EXPECT_EQ(TypedText(Harness.Call("Delete", {Variant::MakeRef(s), 2, 3})), "Null");
  EXPECT_EQ(TypedText(s), "UnicodeString:aef");
  // Position 9 lies past the three characters left, so nothing is removed and no exception is
  // raised.
  Harness.Call("Delete", {Variant::MakeRef(s), 9, 1});
  EXPECT_EQ(TypedText(s), "UnicodeString:aef");
  Harness.Call("Insert", {"XY", Variant::MakeRef(s), 2});
  EXPECT_EQ(TypedText(s), "UnicodeString:aXYef");
  // An insert position beyond the end is brought back to the end, so the text is appended.
  Harness.Call("Insert", {"!", Variant::MakeRef(s), 99});
  EXPECT_EQ(TypedText(s), "UnicodeString:aXYef!");
  // Without a variable there is nowhere to write.
  EXPECT_TRUE(RaisedBy([&] { Harness.Call("Delete", {"abc", 1, 1}); })
                  .contains("Method expects argument 0 as variable reference"));
}

TEST_F(SystemLibrary, Conversions) {
  // Two paths turn text into numbers. Where a routine takes a number, as IntToStr does, the
  // argument is converted first and a decimal comma is accepted, so "2,5" ends up as 2. StrToFloat
  // parses the text itself and refuses "1,5". The digit count of IntToHex is a minimum: 255 with 4
  // is padded to 00FF, but -1 with 2 still shows all eight digits of its 32-bit form. FloatToStr
  // rounds away binary noise, so 0.1 + 0.2 prints as 0.3. VarIsNull is true for Null but not for
  // an unassigned Variant.
  RunCases(Harness, {
      {"IntToStr", {-5}, "UnicodeString:-5"},
      {"IntToStr", {int64_t(10000000000)}, "UnicodeString:10000000000"},
      {"IntToStr", {"2,5"}, "UnicodeString:2"},
      {"IntToHex", {255, 4}, "UnicodeString:00FF"},
      {"IntToHex", {-1, 2}, "UnicodeString:FFFFFFFF"},
      {"IntToHex", {0, 0}, "UnicodeString:0"},
      {"StrToInt", {"$FF"}, "Integer:255"},
      {"StrToInt", {"0x10"}, "Integer:16"},
      {"StrToInt", {" -12"}, "Integer:-12"},
      {"StrToInt", {"12a"}, "EConvertError: '12a' is not a valid integer value"},
      {"StrToInt", {""}, "EConvertError: '' is not a valid integer value"},
      {"StrToIntDef", {"x", 7}, "Integer:7"},
      {"StrToIntDef", {"$1F", 7}, "Integer:31"},
      {"FloatToStr", {0.1 + 0.2}, "UnicodeString:0.3"},
      {"FloatToStr", {1e20}, "UnicodeString:1E20"},
      {"FloatToStr", {-2}, "UnicodeString:-2"},
      {"FormatFloat", {"#,##0.00", 1234.5}, "UnicodeString:1,234.50"},
      {"FormatFloat", {"0.0E+00", 12345}, "UnicodeString:1.2E+04"},
      {"StrToFloat", {"1.5"}, "Double:1.5"},
      {"StrToFloat", {"1,5"}, "EConvertError: '1,5' is not a valid floating point value"},
      {"VarIsNull", {Variant::Null()}, "Boolean:True"},
      {"VarIsNull", {Variant()}, "Boolean:False"},
      {"VarToStr", {Variant::Null()}, "UnicodeString:"},
      {"VarToStr", {2.5}, "UnicodeString:2.5"},
      {"VarToStr", {true}, "UnicodeString:True"},
  });
}

TEST_F(SystemLibrary, FormatTakesAVariantVectorOfTheKindsItKnows) {
  // Unsigned elements must keep their full range: 4294967295 has to print as such, and would show
  // as -1 if it passed through a signed 32-bit integer.
  Variant words = VarArrayCreate({0, 1}, varVariant);
  words.PutElement({0}, Variant(uint16_t(7)));
  words.PutElement({1}, Variant(uint32_t(4294967295u)));
  // This array is indexed 5 to 6, so Format has to walk from the array's own low bound. Code that
  // assumed index 0 would miss both elements.
  Variant based = VarArrayCreate({5, 6}, varVariant);
  based.PutElement({5}, Variant("low"));
  based.PutElement({6}, Variant("high"));
  // Currency is built from its raw count of ten-thousandths, so 15000 prints as $1.50. A date goes
  // in as its day number, and January 1, 1900 is day 2, hence "2.0". Failures come in three
  // layers: a second argument that is not a one-dimensional variant array, an element of a kind
  // Format does not take (Null, unassigned, a nested array), and an accepted element that does not
  // suit its specifier, such as text for %d.
  RunCases(Harness, {
      {"Format", {"%d-%s", VarArrayOf({1, "x"})}, "UnicodeString:1-x"},
      {"Format", {"%d|%.2f|%s|%m|%x",
                  VarArrayOf({uint8_t(5), 2.5, "s", Currency{15000}, int64_t(255)})},
       "UnicodeString:5|2.50|s|$1.50|FF"},
      {"Format", {"%g|%.1f", VarArrayOf({1.5f, MakeDate(1900, 1, 1)})}, "UnicodeString:1.5|2.0"},
      {"Format", {"%d %d", words}, "UnicodeString:7 4294967295"},
      {"Format", {"%s %s", based}, "UnicodeString:low high"},
      {"Format", {"%d", VarArrayOf({uint64_t(12)})}, "UnicodeString:12"},
      {"Format", {"no arguments", VarArrayCreate({0, -1}, varVariant)},
       "UnicodeString:no arguments"},
      {"Format", {"%d", 1},
       "EatRuntimeError: Format function expects second argument as a variant vector"},
      {"Format", {"%d", VarArrayCreate({0, 0, 0, 0}, varVariant)},
       "EatRuntimeError: Format function expects second argument as a variant vector"},
      {"Format", {"%s", VarArrayOf({Variant::Null()})},
       "EatRuntimeError: Illegal argument to Format function"},
      {"Format", {"%s", VarArrayOf({Variant()})},
       "EatRuntimeError: Illegal argument to Format function"},
      {"Format", {"%s", VarArrayOf({VarArrayOf({1})})},
       "EatRuntimeError: Illegal argument to Format function"},
      {"Format", {"%d", VarArrayOf({"x"})},
       "EConvertError: Format '%d' invalid or incompatible with argument"},
      {"Format", {"%s", VarArrayOf({true})},
       "EConvertError: Format '%s' invalid or incompatible with argument"},
  });
}

TEST_F(SystemLibrary, DatesUseTheFixedFormatSettings) {
  // A date is a day count from 12/30/1899 with the time as a fraction, which is why a bare time
  // prints with that date. For 45356.5880 the fraction is 0.5880 * 86400 = 50803.2 seconds, or
  // 14:06:43. IncMonth keeps the time and cuts the day to the length of the target month, so
  // January 31, 2024 plus 13 months is February 28, 2025. DayOfWeek counts Sunday as 1, so a
  // Tuesday gives 3. DateTimeToStr leaves out a time of midnight.
  RunCases(Harness, {
      {"EncodeDate", {2024, 2, 29}, "Date:2/29/2024"},
      {"EncodeDate", {2023, 2, 29}, "EConvertError: Invalid argument to date encode"},
      {"EncodeTime", {13, 5, 7, 0}, "Date:12/30/1899 1:05:07 PM"},
      {"EncodeTime", {24, 0, 0, 0}, "EConvertError: Invalid argument to time encode"},
      {"DayOfWeek", {MakeDate(2024, 3, 5)}, "Word:3"},
      {"IncMonth", {MakeDate(2024, 1, 31), 1}, "Date:2/29/2024"},
      {"IncMonth", {MakeDate(2023, 3, 31), -1}, "Date:2/28/2023"},
      {"IncMonth", {MakeDate(2024, 1, 31, 0.5), 13}, "Date:2/28/2025 12:00:00 PM"},
      {"IncMonth", {MakeDate(2024, 12, 15), 1}, "Date:1/15/2025"},
      {"IsLeapYear", {1900}, "Boolean:False"},
      {"IsLeapYear", {2000}, "Boolean:True"},
      {"DateToStr", {45356.5880}, "UnicodeString:3/5/2024"},
      {"TimeToStr", {45356.5880}, "UnicodeString:2:06:43 PM"},
      {"DateTimeToStr", {45356.5880}, "UnicodeString:3/5/2024 2:06:43 PM"},
      {"DateTimeToStr", {45356}, "UnicodeString:3/5/2024"},
      {"StrToDate", {"3/5/2024"}, "Date:3/5/2024"},
      {"StrToDate", {"2024-03-05"}, "EConvertError: '2024-03-05' is not a valid date"},
      {"StrToTime", {"14:30"}, "Date:12/30/1899 2:30:00 PM"},
      {"StrToDateTime", {"3/5/2024 14:30"}, "Date:3/5/2024 2:30:00 PM"},
      {"FormatDateTime", {"yyyy-mm-dd hh:nn:ss ddd", 45356.5880},
       "UnicodeString:2024-03-05 14:06:43 Tue"},
      {"FormatDateTime", {"dddddd", MakeDate(2024, 3, 5)}, "UnicodeString:Tuesday, March 5, 2024"},
  });
  // The clock has no fixed answer to compare with, so these lines check only the kind and the
  // range: Date carries no fraction of a day and Time stays below one whole day.
  EXPECT_EQ(Harness.Call("Date").VType(), varDate);
  EXPECT_EQ(Harness.Call("Date").AsDouble(), std::trunc(Harness.Call("Date").AsDouble()));
  EXPECT_EQ(Harness.Call("Now").VType(), varDate);
  EXPECT_LT(Harness.Call("Time").AsDouble(), 1.0);
}

TEST_F(SystemLibrary, DecodeWritesWordsIntoItsVariables) {
  // The variables start unassigned, so the Word kind seen afterwards comes from the routine and
  // not from what they held before.
  Variant year, month, day, hour, min, sec, msec;
  // The extra 0.75 of a day must not disturb the date parts, since DecodeDate looks at the whole
  // days only.
  EXPECT_EQ(TypedText(Harness.Call("DecodeDate",
                                   {MakeDate(2024, 3, 5, 0.75), Variant::MakeRef(year),
                                    Variant::MakeRef(month), Variant::MakeRef(day)})),
            "Null");
  EXPECT_EQ(TypedText(year) + TypedText(month) + TypedText(day), "Word:2024Word:3Word:5");
  Harness.Call("DecodeTime", {EncodeTime(13, 5, 7, 250), Variant::MakeRef(hour),
                              Variant::MakeRef(min), Variant::MakeRef(sec),
                              Variant::MakeRef(msec)});
  EXPECT_EQ(TypedText(hour) + TypedText(min) + TypedText(sec) + TypedText(msec),
            "Word:13Word:5Word:7Word:250");
}

TEST_F(SystemLibrary, Numbers) {
  // Round sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while Trunc and Int
  // both cut toward zero and differ in the kind they return. Abs and Sqr answer with a Double even
  // for an integer argument. Results out of range raise instead of returning infinity: Sqr(1e200)
  // would be 1e400, above the largest double of about 1.8e308, and 1e300 does not fit the Int64
  // that Round returns. Odd has to hold for negative numbers too, where a remainder can be -1.
  RunCases(Harness, {
      {"Round", {2.5}, "Int64:2"},
      {"Round", {3.5}, "Int64:4"},
      {"Round", {-2.5}, "Int64:-2"},
      {"Round", {-2.6}, "Int64:-3"},
      {"Round", {"2,5"}, "Int64:2"},
      {"Round", {1e300}, "EInvalidOp: Invalid floating point operation"},
      {"Trunc", {-2.7}, "Int64:-2"},
      {"Trunc", {2.7}, "Int64:2"},
      {"Int", {-2.7}, "Double:-2"},
      {"Int", {2.7}, "Double:2"},
      {"Frac", {-2.75}, "Double:-0.75"},
      {"Frac", {2.75}, "Double:0.75"},
      {"Abs", {-3}, "Double:3"},
      {"Sqr", {-3}, "Double:9"},
      {"Sqr", {1e200}, "EOverflow: Floating point overflow"},
      {"Sqrt", {2.25}, "Double:1.5"},
      {"Sqrt", {-1}, "EInvalidOp: Invalid floating point operation"},
      {"Ln", {1}, "Double:0"},
      {"Ln", {0}, "EZeroDivide: Floating point division by zero"},
      {"Ln", {-1}, "EInvalidOp: Invalid floating point operation"},
      {"Exp", {0}, "Double:1"},
      {"Exp", {1000}, "EOverflow: Floating point overflow"},
      {"Sin", {0}, "Double:0"},
      {"Cos", {0}, "Double:1"},
      {"ArcTan", {0}, "Double:0"},
      {"Odd", {3}, "Boolean:True"},
      {"Odd", {-2}, "Boolean:False"},
      {"Odd", {-1}, "Boolean:True"},
  });
}

TEST_F(SystemLibrary, IncAndDecChangeTheirVariable) {
  Variant x(5);
  EXPECT_EQ(TypedText(Harness.Call("Inc", {Variant::MakeRef(x)})), "Null");
  EXPECT_EQ(TypedText(x), "Integer:6");
  Harness.Call("Dec", {Variant::MakeRef(x)});
  Harness.Call("Dec", {Variant::MakeRef(x)});
  EXPECT_EQ(TypedText(x), "Integer:4");
  // Inc wraps at the 32-bit limit instead of widening the kind or raising, so 2147483647 becomes
  // -2147483648.
  Variant top(2147483647);
  Harness.Call("Inc", {Variant::MakeRef(top)});
  EXPECT_EQ(TypedText(top), "Integer:-2147483648");
  // Text that reads as a number is converted before the step, and the variable ends up holding an
  // Integer, not a string.
  Variant text("41");
  Harness.Call("Inc", {Variant::MakeRef(text)});
  EXPECT_EQ(TypedText(text), "Integer:42");
  EXPECT_TRUE(RaisedBy([&] { Harness.Call("Inc", {5}); })
                  .contains("Method expects argument 0 as variable reference"));
}

TEST_F(SystemLibrary, RandomTakesTheRangeWhenGivenOne) {
  // The fixed seed makes the loop draw the same numbers on every run, so a failure can be
  // repeated.
  SetRandSeed(1234);
  // The argument decides the kind: with a range of 10 the result is an Integer from 0 to 9,
  // without one a Double from 0 up to but not including 1. The ASSERT forms end the test at the
  // first bad draw instead of reporting up to 200 of them.
  for (int i = 0; i < 200; ++i) {
    const Variant n = Harness.Call("Random", {10});
    ASSERT_EQ(n.VType(), varInteger);
    ASSERT_GE(n.VInteger(), 0);
    ASSERT_LT(n.VInteger(), 10);
    const Variant f = Harness.Call("Random");
    ASSERT_EQ(f.VType(), varDouble);
    ASSERT_GE(f.VDouble(), 0.0);
    ASSERT_LT(f.VDouble(), 1.0);
  }
  // An empty range is not an error and yields 0.
  EXPECT_EQ(TypedText(Harness.Call("Random", {0})), "Integer:0");
  // The library never reseeds: the same seed gives the same numbers.
  SetRandSeed(77);
  const Variant first = Harness.Call("Random", {1000});
  SetRandSeed(77);
  EXPECT_EQ(TypedText(Harness.Call("Random", {1000})), TypedText(first));
}

TEST_F(SystemLibrary, VariantArraysAndSets) {
  // Bounds come in low, high pairs, one pair per dimension, so this array runs 2 to 5 in the first
  // and -1 to 3 in the second. High and Low without a dimension answer for the first.
  const Variant a = VarArrayCreate({2, 5, -1, 3}, varVariant);
  // VarArrayCreate needs its bounds as an array of pairs, so a plain number and a list of three
  // are both refused, each with its own exception. SetOf turns each element into a bit: {0, 3}
  // gives 1 + 8 = 9, a lone 4 gives 16, and element 31 sets the sign bit, which makes the Integer
  // negative. An empty array is the empty set, 0.
  RunCases(Harness, {
      {"High", {a}, "Integer:5"},
      {"Low", {a}, "Integer:2"},
      {"VarArrayHighBound", {a, 2}, "Integer:3"},
      {"VarArrayLowBound", {a, 2}, "Integer:-1"},
      {"High", {5}, "EVariantInvalidArgError: Invalid argument"},
      {"VarArrayCreate", {5, 12}, "EatRuntimeError: Invalid array dimension"},
      {"VarArrayCreate", {VarArrayOf({0, 1, 2}), 12},
       "EVariantArrayCreateError: Error creating variant or safe array"},
      {"SetOf", {VarArrayOf({0, 3})}, "Integer:9"},
      {"SetOf", {VarArrayCreate({0, -1}, varVariant)}, "Integer:0"},
      {"SetOf", {4}, "Integer:16"},
      {"SetOf", {VarArrayOf({31})}, "Integer:-2147483648"},
  });
  // The last bound is passed as the text "3" to show that bounds are converted to numbers; the
  // high bound of the second dimension then reads 3.
  const Variant created = Harness.Call("VarArrayCreate", {VarArrayOf({0, 2, 1, "3"}), varInteger});
  EXPECT_EQ(created.VType(), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(created), 2);
  EXPECT_EQ(VarArrayHighBound(created, 2), 3);
}

TEST_F(SystemLibrary, EngineRoutines) {
  // Assigned is false for 0 and for an unassigned value, but a number that names no live object
  // raises instead of answering false. Interpret depends on a running script, and since the
  // harness calls routines directly there is none, so its error is the expected result.
  RunCases(Harness, {
      {"Raise", {"boom"}, "EatRuntimeError: boom"},
      {"Assigned", {0}, "Boolean:False"},
      {"Assigned", {Variant()}, "Boolean:False"},
      {"Assigned", {999999}, "EatRuntimeError: Invalid object reference: 999999"},
      {"Interpret", {"x := 1"},
       "EatInternalError: INTERNAL ERROR\r\nScript is not running for debug"},
  });
  EXPECT_EQ(Harness.Call("Machine"), ObjectToVar(&Harness.Machine()));
  EXPECT_EQ(TypedText(Harness.Call("Assigned", {ObjectToVar(&Harness.Machine())})),
            "Boolean:True");
}

// ---- Dialogs through the console machine ---------------------------------------------------

TEST(SystemLibraryDialogs, GoThroughTheMachine) {
  // This test builds its own harness because the dialogs need a console machine behind them, which
  // the shared fixture does not supply.
  TRoutineHarness harness(SystemRoutineTable(), new TConsoleMachine(nullptr));
  // Exactly one answer is queued: the first InputQuery below takes it and the second finds none.
  SetConsoleAnswers({"typed"});
  // Capturing has to start before the first ShowMessage, or its line would go to the real output
  // and be missing from the comparison.
  testing::internal::CaptureStdout();
  harness.Call("ShowMessage", {"hello"});
  harness.Call("ShowMessage", {2.5});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\n2.5\n");

  Variant value("old");
  // The return value tells whether an answer was given, and the text itself comes back through the
  // referenced variable, replacing "old".
  EXPECT_EQ(TypedText(harness.Call("InputQuery", {"Caption", "Prompt", Variant::MakeRef(value)})),
            "Boolean:True");
  EXPECT_EQ(TypedText(value), "UnicodeString:typed");
  // No answer left: cancelled, and the value is empty.
  EXPECT_EQ(TypedText(harness.Call("InputQuery", {"Caption", "Prompt", Variant::MakeRef(value)})),
            "Boolean:False");
  EXPECT_EQ(TypedText(value), "UnicodeString:");
}

// ---- Automation objects ----------------------------------------------------------------------

TEST_F(SystemLibrary, AutomationObjectsComeFromTheRegistry) {
  RegisterAutomationClass(QStringLiteral("Test.Counter"), [] { return new TCounter; });
  // The class was registered as "Test.Counter" and is asked for in lower case, so lookup has to
  // ignore case.
  const Variant counter = Harness.Call("CreateOleObject", {"test.counter"});
  ASSERT_EQ(counter.VType(), varDispatch);
  // Invoke takes its arguments as a pointer and a count, so the value needs a named variable that
  // outlives the call.
  const Variant five(5);
  EXPECT_EQ(counter.AsDispatch()->Invoke(QStringLiteral("Add"), dkMethod, {&five, 1}).AsInteger(),
            5);
  // Two failures are kept apart: a name nobody registered is not available, while a registered
  // class without an active object is not running. The object created above does not count as
  // active until it is registered as such.
  RunCases(Harness, {
      {"CreateOleObject", {"No.Such"},
       "EOleSysError: Automation object \"No.Such\" is not available"},
      {"GetActiveOleObject", {"No.Such"},
       "EOleSysError: Automation object \"No.Such\" is not available"},
      {"GetActiveOleObject", {"Test.Counter"},
       "EOleSysError: Automation object \"Test.Counter\" is not running"},
  });
  RegisterActiveObject(QStringLiteral("Test.Counter"), counter.AsDispatch());
  // The same interface pointer must come back, which shows that the routine hands out the running
  // object and does not create a second one.
  EXPECT_EQ(Harness.Call("GetActiveOleObject", {"TEST.COUNTER"}).AsDispatch(),
            counter.AsDispatch());
  // Both registrations were made through free functions and not through this test's harness, so
  // they are undone here to keep later tests from seeing them.
  RevokeActiveObject(QStringLiteral("Test.Counter"));
  UnregisterAutomationClass(QStringLiteral("Test.Counter"));
}

// ---- Text files ------------------------------------------------------------------------------

class SystemLibraryFiles : public SystemLibrary {
protected:
  String Path(const char* AName) const { return Dir.filePath(QLatin1String(AName)); }
  // Reads through an open of its own, so it sees only what has reached the file and not text still
  // waiting in the routine's buffer. The "<missing>" marker keeps a file that cannot be opened
  // apart from an empty one.
  QByteArray Bytes(const char* AName) const {
    QFile file(Path(AName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // ASSERT_TRUE requires a function returning void, and on failure it leaves only this helper; the
  // calling test goes on.
  void WriteBytes(const char* AName, const QByteArray& ABytes) const {
    QFile file(Path(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
  }
  // A file variable assigned to the name.
  Variant Assigned(const char* AName) {
    // AssignFile puts a file object's handle into the variable and does not open anything yet. The
    // caller has to pass the handle to Free when done.
    Variant f;
    Harness.Call("AssignFile", {Variant::MakeRef(f), Path(AName)});
    return f;
  }
  // Frees the object behind the handle. The caller's Variant is const here and keeps its old
  // value, so it must not be used as a file afterwards.
  void Free(const Variant& AFile) { VarToObject(AFile)->Free(); }

  // QTemporaryDir deletes the folder with its contents when the fixture is destroyed.
  QTemporaryDir Dir;
};

TEST_F(SystemLibraryFiles, WrittenLinesEndWithCrLfAndReadBackWithout) {
  Variant f = Assigned("out.txt");
  ASSERT_NE(VarToObjectAs<TFileClass>(f), nullptr);
  Harness.Call("Rewrite", {f});
  Harness.Call("WriteLn", {f, "first"});
  // Write adds no line end, so 5, Null and 2.5 run together on one line; Null contributes no
  // characters and the line reads "52.5".
  Harness.Call("Write", {f, 5});
  Harness.Call("Write", {f, Variant::Null()});
  Harness.Call("WriteLn", {f, 2.5});
  Harness.Call("WriteLn", {f});
  Harness.Call("WriteLn", {f, "\xC3\xA9"});
  EXPECT_EQ(TypedText(Harness.Call("EOF", {f})), "Boolean:True");
  Harness.Call("CloseFile", {f});
  EXPECT_EQ(Bytes("out.txt"), QByteArray("first\r\n52.5\r\n\r\n\xC3\xA9\r\n"));

  // CloseFile leaves the name assigned, so the same variable can be opened again without another
  // AssignFile.
  Harness.Call("Reset", {f});
  QStringList lines;
  while (!Harness.Call("EOF", {f}).AsBoolean()) lines << VarToStr(Harness.Call("ReadLn", {f}));
  EXPECT_EQ(lines, QStringList({"first", "52.5", "", QString::fromUtf8("\xC3\xA9")}));
  EXPECT_EQ(RaisedBy([&] { Harness.Call("ReadLn", {f}); }),
            "EInOutError: Read beyond end of file");
  // No CloseFile comes between Reset and this call, so Append has to cope with a file still open
  // for reading and then write after the existing content.
  Harness.Call("Append", {f});
  Harness.Call("WriteLn", {f, "more"});
  Harness.Call("CloseFile", {f});
  EXPECT_TRUE(Bytes("out.txt").endsWith("\xC3\xA9\r\nmore\r\n"));
  Free(f);
}

TEST_F(SystemLibraryFiles, ReadingAcceptsLfAndAByteOrderMark) {
  // Only the file's own mark is skipped: one that begins a later line is text of that line.
  WriteBytes("lf.txt", "\xEF\xBB\xBFone\ntwo\r\n\n\xEF\xBB\xBFmark\nlast");
  Variant f = Assigned("lf.txt");
  Harness.Call("Reset", {f});
  QStringList lines;
  while (!Harness.Call("EOF", {f}).AsBoolean()) lines << VarToStr(Harness.Call("ReadLn", {f}));
  // LF and CR LF both end a line, even mixed in one file. The empty line is kept, and the last
  // line counts although no line end follows it.
  EXPECT_EQ(lines, QStringList({"one", "two", "", QString(QChar(0xFEFF)) + "mark", "last"}));
  Free(f);
}

TEST_F(SystemLibraryFiles, PositionAndSizeCountBufferBlocks) {
  QByteArray bytes;
  for (int i = 0; i < 30; ++i) bytes += "123456789\n";  // 300 bytes
  WriteBytes("300.txt", bytes);
  Variant f = Assigned("300.txt");
  Harness.Call("Reset", {f});
  // Whole 128-byte blocks are counted, and 300 bytes hold two of them with 44 bytes left over.
  EXPECT_EQ(TypedText(Harness.Call("FileSize", {f})), "Integer:2");
  EXPECT_EQ(TypedText(Harness.Call("FilePos", {f})), "Integer:0");
  EXPECT_EQ(TypedText(Harness.Call("ReadLn", {f})), "UnicodeString:123456789");
  // The first line takes only 10 bytes, but a full block was fetched to find it, so the position
  // is already 1.
  EXPECT_EQ(TypedText(Harness.Call("FilePos", {f})), "Integer:1");
  Harness.Call("CloseFile", {f});
  Free(f);
}

// FilePos counts the 128-byte blocks the operating system handed out: a line that ends on a
// block edge leaves the block exhausted, so the next EOF or ReadLn reads one block more.
struct TReadTraceCase {
  const char* Name;
  QByteArray Bytes;
  bool AskEof;         // EOF before every ReadLn, as a filter loop does
  const char* Trace;   // FilePos after opening, then "length:FilePos" after each ReadLn
};
ORV_CASE_PRINTS_ITS_NAME(TReadTraceCase)

QByteArray Line(int ALength, const char* AEnd = "\n") {
  // ALength leaves out the line end, so Line(127) is 128 bytes, exactly one block, and Line(126,
  // "\r\n") is as well.
  return QByteArray(ALength, 'a') + AEnd;
}

class SystemLibraryReadTrace : public SystemLibraryFiles,
                               public ::testing::WithParamInterface<TReadTraceCase> {};

TEST_P(SystemLibraryReadTrace, FilePosFollowsTheBlocksRead) {
  // The trace starts with FilePos after Reset. Each EOF adds "e" with the position after it, since
  // asking can itself read a block, and each ReadLn adds the line's length and the new position. A
  // run ends when EOF answers true or, where EOF is not asked, when ReadLn raises, which is
  // written as "end".
  const TReadTraceCase& c = GetParam();
  WriteBytes("trace.txt", c.Bytes);
  Variant f = Assigned("trace.txt");
  Harness.Call("Reset", {f});
  QString trace = VarToStr(Harness.Call("FilePos", {f}));
  // The bound of 100 rounds keeps the test from hanging if neither EOF nor an exception ever ends
  // the reading.
  for (int i = 0; i < 100; ++i) {
    if (c.AskEof) {
      const bool eof = Harness.Call("EOF", {f}).AsBoolean();
      trace += QStringLiteral(" e") + VarToStr(Harness.Call("FilePos", {f}));
      if (eof) break;
    }
    // RaisedBy returns an empty string when nothing was raised, which is how the loop tells a line
    // read from the end of the file.
    const String raised = RaisedBy([&] {
      const String line = VarToStr(Harness.Call("ReadLn", {f}));
      trace += QStringLiteral(" %1:%2").arg(line.size()).arg(
          VarToStr(Harness.Call("FilePos", {f})));
    });
    if (!raised.isEmpty()) {
      trace += QStringLiteral(" end");
      break;
    }
  }
  EXPECT_EQ(trace.toStdString(), c.Trace);
  Harness.Call("CloseFile", {f});
  Free(f);
}

// LineEndsOnEdge worked through: the file is 128 + 301 = 429 bytes, three whole blocks and 45
// bytes. The first EOF fetches block 1 (e1), the line uses it up exactly (127:1), and the next EOF
// must fetch block 2 (e2). The second line runs into the last 45 bytes, but a partial block is not
// counted, so the position stays at 3. With LineEndsBeforeEdge one byte of block 1 is left, so EOF
// needs no new block and shows e1 again.
INSTANTIATE_TEST_SUITE_P(
    BlockEdges, SystemLibraryReadTrace,
    ::testing::Values(
        TReadTraceCase{"Empty", "", true, "0 e0"},
        TReadTraceCase{"EmptyWithoutEof", "", false, "0 end"},
        TReadTraceCase{"LineEndsOnEdge", Line(127) + Line(300), true, "0 e1 127:1 e2 300:3 e3"},
        TReadTraceCase{"LineEndsOnEdgeWithoutEof", Line(127) + Line(300),
                       false, "0 127:1 300:3 end"},
        TReadTraceCase{"LineEndsBeforeEdge", Line(126) + Line(300), true, "0 e1 126:1 e1 300:3 e3"},
        TReadTraceCase{"LineEndsAfterEdge", Line(128) + Line(300), true, "0 e1 128:2 e2 300:3 e3"},
        TReadTraceCase{"CrLfAcrossEdge", Line(126, "\r\n") + Line(300, "\r\n"),
                       true, "0 e1 126:1 e2 300:3 e3"},
        TReadTraceCase{"LongLine", Line(400) + Line(1) + Line(300),
                       true, "0 e1 400:4 e4 1:4 e4 300:5 e5"},
        TReadTraceCase{"FileOfWholeBlocks", Line(127) + Line(255), true, "0 e1 127:1 e2 255:3 e3"},
        TReadTraceCase{"FileOfWholeBlocksWithoutEof", Line(127) + Line(255),
                       false, "0 127:1 255:3 end"},
        TReadTraceCase{"LastLineUnended", Line(127) + QByteArray(200, 'b'),
                       true, "0 e1 127:1 e2 200:2 e2"},
        TReadTraceCase{"LastLineUnendedOnEdge", Line(127) + QByteArray(128, 'b'),
                       true, "0 e1 127:1 e2 128:2 e2"},
        TReadTraceCase{"LineLongerThanAnyBuffer", Line(70000) + Line(10), true,
                       "0 e1 70000:546 e546 10:546 e546"},
        TReadTraceCase{"LinesAroundABufferEdgeOf64K", Line(65530) + Line(20) + Line(200), true,
                       "0 e1 65530:512 e512 20:513 e513 200:513 e513"},
        TReadTraceCase{"ManyShortLines", Line(60) + Line(60) + Line(60) + Line(60),
                       true, "0 e1 60:1 e1 60:1 e1 60:1 e1 60:1 e1"}),
    test::CaseName());

// Written text reaches the file in whole 128-byte blocks as soon as a block fills, and on
// Close; FilePos and FileSize count those blocks.
TEST_F(SystemLibraryFiles, WritingHandsOutWholeBlocks) {
  Variant f = Assigned("blocks.txt");
  Harness.Call("Rewrite", {f});
  QStringList trace;
  // Running totals are 100, 127, 128, 255, 555 and 560 characters. Nothing reaches the file until
  // the third write completes a block; 555 then gives four blocks, 512 bytes on disk, and the last
  // 5 characters only join the 43 waiting.
  for (const int length : {100, 27, 1, 127, 300, 5}) {
    Harness.Call("Write", {f, String(length, QLatin1Char('w'))});
    trace << QStringLiteral("%1:%2/%3/%4")
                 .arg(length)
                 .arg(VarToStr(Harness.Call("FilePos", {f})))
                 .arg(VarToStr(Harness.Call("FileSize", {f})))
                 .arg(Bytes("blocks.txt").size());
  }
  EXPECT_EQ(trace.join(QLatin1Char(' ')).toStdString(),
            "100:0/0/0 27:0/0/0 1:1/1/128 127:1/1/128 300:4/4/512 5:4/4/512");
  Harness.Call("CloseFile", {f});
  // Closing writes out the 48 characters still held: 512 + 48 = 560.
  EXPECT_EQ(Bytes("blocks.txt").size(), 560);

  Harness.Call("Append", {f});
  Harness.Call("Write", {f, String(100, QLatin1Char('x'))});
  // After Append and 100 characters no block has filled, so FilePos still reads 0 although the
  // file already holds 560 bytes. The next 28 complete 128 characters; the file then has 688
  // bytes, and 688 / 128 gives 5 whole blocks for both position and size.
  const String beforeFlush = VarToStr(Harness.Call("FilePos", {f}));
  Harness.Call("Write", {f, String(28, QLatin1Char('x'))});
  EXPECT_EQ((beforeFlush + QLatin1Char(' ') + VarToStr(Harness.Call("FilePos", {f})) +
             QLatin1Char(' ') + VarToStr(Harness.Call("FileSize", {f})))
                .toStdString(),
            "0 5 5");
  Harness.Call("CloseFile", {f});
  EXPECT_EQ(Bytes("blocks.txt").size(), 688);
  Free(f);
}

TEST_F(SystemLibraryFiles, ValuesThatAreNoOpenFileAreRefused) {
  Variant f = Assigned("missing.txt");
  // A live object that is not a file; its handle must be refused just like one that names no
  // object.
  TObject other;
  // The messages separate the states of a file variable: f has a name but no file on disk, and
  // after the failed Reset it is still assigned but not open. An unassigned value and 0 count as
  // never assigned, while another number is taken for an object handle and looked up.
  RunCases(Harness, {
      {"Reset", {f}, "EInOutError: File not found"},
      {"ReadLn", {f}, "EInOutError: File not open"},
      {"CloseFile", {f}, "EInOutError: File not open"},
      {"FileSize", {f}, "EInOutError: File not open"},
      {"Reset", {Variant()}, "EInOutError: File not assigned"},
      {"WriteLn", {0, "x"}, "EInOutError: File not assigned"},
      {"EOF", {987654}, "EatRuntimeError: Invalid object reference: 987654"},
  });
  EXPECT_TRUE(RaisedBy([&] { Harness.Call("ReadLn", {ObjectToVar(&other)}); })
                  .startsWith("EatRuntimeError: Invalid object reference"));
  // Rewrite opens for output only and Reset for input only, so the opposite operation is refused
  // with a message of its own.
  Harness.Call("Rewrite", {f});
  EXPECT_EQ(RaisedBy([&] { Harness.Call("ReadLn", {f}); }),
            "EInOutError: File not open for input");
  Harness.Call("CloseFile", {f});
  Harness.Call("Reset", {f});
  EXPECT_EQ(RaisedBy([&] { Harness.Call("Write", {f, "x"}); }),
            "EInOutError: File not open for output");
  Free(f);
  // A freed file's handle names nothing any more.
  EXPECT_TRUE(RaisedBy([&] { Harness.Call("Reset", {f}); })
                  .startsWith("EatRuntimeError: Invalid object reference"));
  // Assigning a name in a folder that does not exist succeeds; the error appears only when Rewrite
  // tries to create the file. The object exists despite the failed open and still has to be freed.
  Variant bad = Assigned("no/such/folder/x.txt");
  EXPECT_EQ(RaisedBy([&] { Harness.Call("Rewrite", {bad}); }), "EInOutError: Path not found");
  Free(bad);
}

TEST_F(SystemLibraryFiles, FreeWritesOutAndClosesAnOpenFile) {
  Variant f = Assigned("free.txt");
  Harness.Call("Rewrite", {f});
  Harness.Call("Write", {f, "kept"});
  // Four characters do not fill a 128-byte block, so the file exists but is empty until Free
  // writes them out without a CloseFile.
  EXPECT_EQ(Bytes("free.txt"), QByteArray());
  Free(f);
  EXPECT_EQ(Bytes("free.txt"), QByteArray("kept"));
}

// A file another open holds exclusively is neither emptied nor read; a device has no length
// to cut and is written to.
TEST_F(SystemLibraryFiles, HeldFilesAreRefusedWhole) {
  WriteBytes("held.txt", "kept\r\n");
  TShareModeFile holder(Path("held.txt"));
  // The exclusive share mode is what makes the opens below fail, so the test stops here if the
  // hold cannot be taken.
  ASSERT_TRUE(holder.OpenShared(fmOpenRead | fmShareExclusive, false));
  Variant f = Assigned("held.txt");
  // One file variable goes through all three opening routines; each refusal has to leave it fit
  // for the next attempt.
  for (const char* open : {"Rewrite", "Append", "Reset"})
    EXPECT_EQ(RaisedBy([&] { Harness.Call(open, {f}); }), "EInOutError: I/O error 32") << open;
  // Rewrite would normally empty the file, so the unchanged bytes show that the refusal came
  // before any cut.
  EXPECT_EQ(Bytes("held.txt"), QByteArray("kept\r\n"));
  holder.close();
  // With the holder closed, the variable that was refused three times opens normally.
  Harness.Call("Append", {f});
  Harness.Call("CloseFile", {f});
  Free(f);
  Variant device;
  Harness.Call("AssignFile", {Variant::MakeRef(device), QStringLiteral("/dev/null")});
  Harness.Call("Rewrite", {device});
  Harness.Call("WriteLn", {device, "x"});
  Harness.Call("CloseFile", {device});
  Free(device);
}

TEST_F(SystemLibraryFiles, NamesAreMatchedAsOnWindows) {
  QDir(Dir.path()).mkdir(QStringLiteral("Sub"));
  WriteBytes("Sub/Data.TXT", "x\r\n");
  Variant f;
  // The folder was created as "Sub" and the file as "Data.TXT". The name given differs in case and
  // uses a backslash, so both must be resolved to reach the file on a case-sensitive system.
  Harness.Call("AssignFile", {Variant::MakeRef(f), Path("sub\\data.txt")});
  Harness.Call("Reset", {f});
  EXPECT_EQ(TypedText(Harness.Call("ReadLn", {f})), "UnicodeString:x");
  Free(f);
}

TEST_F(SystemLibraryFiles, ChdirChangesTheCurrentFolder) {
  // The current folder belongs to the whole process, so it is saved here and restored at the end,
  // before the temporary folder is deleted.
  const String previous = QDir::currentPath();
  Harness.Call("Chdir", {Dir.path()});
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link, which would make the plain texts differ.
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(Dir.path()).canonicalPath());
  EXPECT_EQ(RaisedBy([&] { Harness.Call("Chdir", {"no-such-folder"}); }),
            "EInOutError: Path not found");
  QDir::setCurrent(previous);
}

}  // namespace
}  // namespace orv
