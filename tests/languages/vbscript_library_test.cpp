// The VBScript-style library's routines through the host-call interface.

#include "languages/libraries/console_machine.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/random.h"
#include "tests/languages/library_harness.h"

namespace orv {
namespace {

// Checks the script library by calling its routines by name, as a script's host would, and
// comparing what comes back. Most checks are table rows holding a routine name, its arguments and
// the expected text, which is either the result's type and value or the class and message of the
// exception raised. The fixture hands those rows to its harness. Random numbers, the clock, arrays
// changed in place and console dialogs don't fit a fixed row, so they are called directly. The
// last test skips the harness and checks how a typed answer is mapped to a message box button.
class VBScriptLibrary : public ::testing::Test {
protected:
  // The braced list lets a test write its table inline. The rows run on the fixture's own harness,
  // the same one a test uses for its direct calls.
  void Run(std::initializer_list<TRoutineCase> ACases) { RunCases(Harness, ACases); }

  // GoogleTest builds a new fixture for each test, so every test starts with a fresh harness over
  // the same routine table.
  TRoutineHarness Harness{VBScriptRoutineTable()};
};

// Tuesday, 5 March 2024, 14:06:43.
const Variant Moment = Variant::FromDate(45356.5880);

// Pins the exact result type as well as the value: CLng yields Integer like CInt, and CSng yields
// a Double that shows single precision, so 0.1 comes back as 0.100000001490116.
TEST_F(VBScriptLibrary, Conversions) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, and "1,5", read with a decimal
  // comma, gives 2. Integers out of range wrap instead of failing: CByte keeps the low 8 bits, so
  // 256 gives 0 and -1 gives 255, and CLng turns 4294967297, which is 2^32 + 1, into 1. Currency
  // keeps four decimals, so 0.00005 is a half unit that rounds to 0, while 1e15 overflows.
  Run({
      {"Asc", {"A"}, "Integer:65"},
      {"Asc", {"\xE2\x82\xAC"}, "Integer:8364"},
      {"Asc", {""}, "EatRuntimeError: Empty string when calling Asc function"},
      {"CBool", {0}, "Boolean:False"},
      {"CBool", {-3}, "Boolean:True"},
      {"CBool", {"2"}, "Boolean:True"},
      {"CByte", {255}, "Byte:255"},
      {"CByte", {256}, "Byte:0"},
      {"CByte", {-1}, "Byte:255"},
      {"CByte", {2.5}, "Byte:2"},
      {"CInt", {2.5}, "Integer:2"},
      {"CInt", {3.5}, "Integer:4"},
      {"CInt", {-2.5}, "Integer:-2"},
      {"CInt", {"7"}, "Integer:7"},
      {"CInt", {"1,5"}, "Integer:2"},
      {"CInt", {2147483648.0}, "Integer:-2147483648"},
      {"CInt", {" -12 "}, "Integer:-12"},
      {"CInt", {"abc"}, "EConvertError: 'abc' is not a valid integer value"},
      {"CInt", {""}, "EConvertError: '' is not a valid integer value"},
      {"CLng", {"12x"}, "EConvertError: '12x' is not a valid integer value"},
      {"CByte", {"x"}, "EConvertError: 'x' is not a valid integer value"},
      {"CDbl", {"1.5.2"}, "EConvertError: '1.5.2' is not a valid floating point value"},
      {"CSng", {"x"}, "EConvertError: 'x' is not a valid floating point value"},
      {"CCur", {"x"}, "EConvertError: 'x' is not a valid floating point value"},
      {"CLng", {4294967297.0}, "Integer:1"},
      {"CCur", {1.23456}, "Currency:1.2346"},
      {"CCur", {0.00005}, "Currency:0"},
      {"CCur", {-2.5}, "Currency:-2.5"},
      {"CCur", {1e15}, "EOverflow: Floating point overflow"},
      {"CDate", {45356.5}, "Date:3/5/2024 12:00:00 PM"},
      {"CDbl", {"2,5"}, "Double:2.5"},
      {"CSng", {0.1}, "Double:0.100000001490116"},
      {"CSng", {1e300}, "EOverflow: Floating point overflow"},
      {"CStr", {12}, "UnicodeString:12"},
      {"CStr", {Variant::Null()}, "UnicodeString:"},
      {"Hex", {255}, "UnicodeString:FF"},
      {"Hex", {-1}, "UnicodeString:FFFFFFFF"},
      {"Hex", {-256}, "UnicodeString:FFFFFF00"},
      {"Hex", {0}, "UnicodeString:0"},
  });
}

// These predicates answer False for unsuitable input, such as an array, rather than raising an
// error.
TEST_F(VBScriptLibrary, Tests) {
  // A bare number is no date, so "4" fails where "4 PM" and "10:30" pass. IsNumeric is stricter
  // than the conversions: it refuses "1,5", which CInt accepts. An Empty variant counts as
  // numeric, but an empty string and Null do not.
  Run({
      {"IsArray", {VarArrayOf({1})}, "Boolean:True"},
      {"IsArray", {"a"}, "Boolean:False"},
      {"IsDate", {Moment}, "Boolean:True"},
      {"IsDate", {"3/5/2024"}, "Boolean:True"},
      {"IsDate", {"3/5/2024 14:30"}, "Boolean:True"},
      {"IsDate", {"not a date"}, "Boolean:False"},
      {"IsDate", {VarArrayOf({1})}, "Boolean:False"},
      {"IsDate", {"4"}, "Boolean:False"},
      {"IsDate", {4}, "Boolean:False"},
      {"IsDate", {Variant(uint8_t(0))}, "Boolean:False"},
      {"IsDate", {"10:30"}, "Boolean:True"},
      {"IsDate", {"4 PM"}, "Boolean:True"},
      {"IsEmpty", {Variant()}, "Boolean:True"},
      {"IsEmpty", {Variant::Null()}, "Boolean:False"},
      {"IsNull", {Variant::Null()}, "Boolean:True"},
      {"IsNull", {""}, "Boolean:False"},
      {"IsNumeric", {"1.5"}, "Boolean:True"},
      {"IsNumeric", {" -2E3 "}, "Boolean:True"},
      {"IsNumeric", {"1,5"}, "Boolean:False"},
      {"IsNumeric", {"12abc"}, "Boolean:False"},
      {"IsNumeric", {42}, "Boolean:True"},
      {"IsNumeric", {VarArrayOf({1})}, "Boolean:False"},
      {"IsNumeric", {Variant()}, "Boolean:True"},
      {"IsNumeric", {""}, "Boolean:False"},
      {"IsNumeric", {Variant::Null()}, "Boolean:False"},
  });
}

// Byte escapes spell UTF-8 text. A literal is split after an escape when the next letter is a hex
// digit, as in "\x80" "BC", because the compiler would otherwise read that letter as part of the
// escape.
TEST_F(VBScriptLibrary, Text) {
  // Positions count from 1, and InStr returns 0 both for no match and for an empty search text.
  // Mid moves a start below 1 up to 1 without shortening the count, so start -5 with count 2 still
  // gives "ab". LCase and UCase leave the accented letters here unchanged, and StrReverse keeps a
  // character outside the 16-bit range whole.
  Run({
      {"InStr", {"abcabc", "ca"}, "Integer:3"},
      {"InStr", {"abc", "x"}, "Integer:0"},
      {"InStr", {"abc", ""}, "Integer:0"},
      {"LCase", {"\xC3\x80" "BC"}, "UnicodeString:\xC3\x80" "bc"},
      {"UCase", {"abc \xC3\xA9"}, "UnicodeString:ABC \xC3\xA9"},
      {"Left", {"abc", 2}, "UnicodeString:ab"},
      {"Left", {"abc", 5}, "UnicodeString:abc"},
      {"Left", {"abc", 0}, "UnicodeString:"},
      {"Left", {"abc", -1}, "UnicodeString:"},
      {"Right", {"abc", 2}, "UnicodeString:bc"},
      {"Right", {"abc", 5}, "UnicodeString:abc"},
      {"Right", {"abc", 0}, "UnicodeString:"},
      {"Mid", {"abcdef", 2, 3}, "UnicodeString:bcd"},
      {"Mid", {"abcdef", 0, 2}, "UnicodeString:ab"},
      {"Mid", {"abcdef", -5, 2}, "UnicodeString:ab"},
      {"Mid", {"abcdef", 5, 10}, "UnicodeString:ef"},
      {"Mid", {"abc", 4, 1}, "UnicodeString:"},
      {"Len", {"abc"}, "Integer:3"},
      {"Len", {123.5}, "Integer:5"},
      {"LTrim", {" \t a "}, "UnicodeString:a "},
      {"RTrim", {" a \r\n"}, "UnicodeString: a"},
      {"Replace", {"a.b.c", ".", "--"}, "UnicodeString:a--b--c"},
      {"Replace", {"abc", "", "x"}, "UnicodeString:abc"},
      {"Space", {3}, "UnicodeString:   "},
      {"Space", {-1}, "UnicodeString:"},
      {"StrComp", {"a", "a"}, "Integer:0"},
      {"StrComp", {"ABC", "abc"}, "Integer:-1"},
      {"StrComp", {"b", "B"}, "Integer:1"},
      {"StrComp", {"a", "ab"}, "Integer:-1"},
      {"String", {3, "xy"}, "UnicodeString:xxx"},
      {"String", {2, ""}, "UnicodeString:  "},
      {"String", {2, 65}, "UnicodeString:AA"},
      {"StrReverse", {"abc"}, "UnicodeString:cba"},
      {"StrReverse", {"a\xF0\x9F\x98\x80" "b"}, "UnicodeString:b\xF0\x9F\x98\x80" "a"},
  });
}

TEST_F(VBScriptLibrary, Numbers) {
  // Int widens to Int64 when the value exceeds 32 bits, as 5e9 does, and raises an error when no
  // integer can hold it. FormatNumber rounds -0.5 away from zero to -1, unlike the half-to-even
  // rounding of CInt.
  Run({
      {"Int", {-2.7}, "Integer:-3"},
      {"Int", {-1.5}, "Integer:-2"},
      {"Int", {2.7}, "Integer:2"},
      {"Int", {5e9}, "Int64:5000000000"},
      {"Int", {1e300}, "EInvalidOp: Invalid floating point operation"},
      {"Fix", {-1.5}, "Double:-1"},
      {"Fix", {2.7}, "Double:2"},
      {"Sgn", {-3}, "Integer:-1"},
      {"Sgn", {0}, "Integer:0"},
      {"Sgn", {0.001}, "Integer:1"},
      {"Atn", {0}, "Double:0"},
      {"Log", {1}, "Double:0"},
      {"Log", {0}, "EZeroDivide: Floating point division by zero"},
      {"FormatCurrency", {1234.5, 2}, "UnicodeString:$1,234.50"},
      {"FormatCurrency", {-3, 0}, "UnicodeString:($3)"},
      {"FormatNumber", {1234.5678, 2}, "UnicodeString:1234.57"},
      {"FormatNumber", {-0.5, 0}, "UnicodeString:-1"},
  });
  // A fixed seed gives the loop the same draws on each run, so a failure can be repeated.
  SetRandSeed(5);
  for (int i = 0; i < 100; ++i) {
    const double r = Harness.Call("Rnd").AsDouble();
    ASSERT_GE(r, 0.0);
    // The upper bound is exclusive: scripts that scale Rnd by n and take Int rely on never getting
    // n itself.
    ASSERT_LT(r, 1.0);
  }
  // A routine that has no result to give hands back Null.
  EXPECT_EQ(TypedText(Harness.Call("Randomize")), "Null");
}

// Day fractions drive the time checks: 0.5880 of 86400 seconds is 50803.2, which is 14:06:43 with
// the fraction dropped.
TEST_F(VBScriptLibrary, Dates) {
  // Interval codes ignore case, and an unknown one gives 0 rather than an error. Weekdays count
  // from Sunday as 1, so Tuesday is 3. A pure time carries day zero, 12/30/1899, as its date.
  // Impossible dates such as 29 February 2023 raise an error instead of rolling over into March.
  Run({
      {"DatePart", {"yyyy", Moment}, "Integer:2024"},
      {"DatePart", {"m", Moment}, "Integer:3"},
      {"DatePart", {"d", Moment}, "Integer:5"},
      {"DatePart", {"h", Moment}, "Integer:14"},
      {"DatePart", {"n", Moment}, "Integer:6"},
      {"DatePart", {"s", Moment}, "Integer:43"},
      {"DatePart", {"w", Moment}, "Integer:3"},
      {"DatePart", {"q", Moment}, "Integer:1"},
      {"DatePart", {"Q", Variant::FromDate(EncodeDate(2024, 10, 1))}, "Integer:4"},
      {"DatePart", {"YYYY", Moment}, "Integer:2024"},
      {"DatePart", {"x", Moment}, "Integer:0"},
      {"DateSerial", {2024, 2, 29}, "Date:2/29/2024"},
      {"DateSerial", {2023, 2, 29}, "EConvertError: Invalid argument to date encode"},
      {"DateValue", {45356.75}, "Date:3/5/2024"},
      {"TimeValue", {45356.75}, "Date:12/30/1899 6:00:00 PM"},
      {"TimeSerial", {13, 5, 7}, "Date:12/30/1899 1:05:07 PM"},
      {"Year", {Moment}, "Integer:2024"},
      {"Month", {Moment}, "Integer:3"},
      {"Day", {Moment}, "Integer:5"},
      {"Hour", {Moment}, "Integer:14"},
      {"Minute", {Moment}, "Integer:6"},
      {"Second", {Moment}, "Integer:43"},
      {"Weekday", {Moment}, "Integer:3"},
      {"FormatDateTime", {Moment, 0}, "UnicodeString:3/5/2024 2:06:43 PM"},
      {"FormatDateTime", {Moment, 1}, "UnicodeString:Tuesday, March 5, 2024"},
      {"FormatDateTime", {Moment, 2}, "UnicodeString:3/5/2024"},
      {"FormatDateTime", {Moment, 3}, "UnicodeString:2:06:43 PM"},
      {"FormatDateTime", {Moment, 4}, "UnicodeString:2:06 PM"},
      {"MonthName", {2, false}, "UnicodeString:February"},
      {"MonthName", {2, true}, "UnicodeString:Feb"},
      {"MonthName", {13, true}, "EConvertError: Invalid argument to date encode"},
      {"WeekdayName", {1, false}, "UnicodeString:Sunday"},
      {"WeekdayName", {7, true}, "UnicodeString:Sat"},
      {"WeekdayName", {0, true}, "EConvertError: Invalid argument to date encode"},
  });
  // The value depends on when the test runs, so only its range is checked: seconds within a day,
  // below 24 * 60 * 60 = 86400.
  const double timer = Harness.Call("Timer").AsDouble();
  EXPECT_GE(timer, 0.0);
  EXPECT_LT(timer, 86400.0);
}

TEST_F(VBScriptLibrary, Arrays) {
  // Arguments are inclusive upper bounds, not sizes: {2, 3} makes a grid of 3 by 4 elements with
  // indexes from 0.
  const Variant grid = Harness.Call("Redim", {2, 3});
  EXPECT_EQ(VarArrayDimCount(grid), 2);
  EXPECT_EQ(VarArrayHighBound(grid, 1), 2);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 3);
  // UBound takes the first dimension when none is named, and dimensions count from 1, so asking
  // for the third of this grid is an index error.
  Run({
      {"LBound", {grid}, "Integer:0"},
      {"UBound", {grid}, "Integer:2"},
      {"UBound", {grid, 2}, "Integer:3"},
      {"UBound", {grid, 3}, "EVariantBadIndexError: Variant or safe array index out of bounds"},
      {"UBound", {"a"}, "EVariantInvalidArgError: Invalid argument"},
      {"Redim", {4}, "[Empty, Empty, Empty, Empty, Empty]"},
  });

  Variant list = VarArrayCreate({0, 4}, varVariant);
  for (int i = 0; i < 5; ++i) list.PutElement({i}, Variant(i * 10));
  // The array goes in by reference because the routine resizes the caller's variable and returns
  // Null; the effect must be read from the list itself. Growing from bound 4 to 9 keeps the five
  // values and adds five Empty elements.
  EXPECT_EQ(TypedText(Harness.Call("RedimPreserve", {Variant::MakeRef(list), 9})), "Null");
  EXPECT_EQ(TypedText(list), "[0, 10, 20, 30, 40, Empty, Empty, Empty, Empty, Empty]");
  // Shrinking keeps the leading elements: bound 1 leaves indexes 0 and 1.
  Harness.Call("RedimPreserve", {Variant::MakeRef(list), 1});
  EXPECT_EQ(TypedText(list), "[0, 10]");
}

TEST_F(VBScriptLibrary, SplitAndJoin) {
  // A count fixes the size of the result: 2 drops the third piece rather than leaving "b,c" in the
  // last one, and 5 pads with Empty. An omitted delimiter means a space, whereas an Empty one
  // means no delimiter at all. A number serves as its text, so 3 splits "12345" into 12 and 45.
  // Join writes Null as nothing.
  Run({
      {"Split", {"a,b,c", ","}, "[a, b, c]"},
      {"Split", {"a,b,c", ",", 2}, "[a, b]"},
      {"Split", {"a,b,c", ",", 5}, "[a, b, c, Empty, Empty]"},
      {"Split", {"a,b,c", ",", 0}, "[]"},
      {"Split", {"", ","}, "[]"},
      {"Split", {"abc", ","}, "[abc]"},
      {"Split", {"a,b,", ","}, "[a, b, Empty]"},
      {"Split", {",a", ","}, "[, a]"},
      {"Split", {"a b"}, "[a, b]"},
      {"Split", {"a;b", ";."}, "[a, b]"},
      {"Split", {"12345", 3}, "[12, 45]"},
      {"Split", {"a b", Variant()}, "[a b]"},
      {"Join", {VarArrayOf({"a", 1, Variant::Null()}), "-"}, "UnicodeString:a-1-"},
      {"Join", {VarArrayOf({"a", "b"})}, "UnicodeString:a b"},
      {"Join", {VarArrayOf({"a", "b"}), ""}, "UnicodeString:ab"},
      {"Join", {VarArrayCreate({0, -1}, varVariant), ","}, "UnicodeString:"},
      {"Join", {VarArrayOf({"a", "b"}), Variant()}, "UnicodeString:ab"},
      {"Join", {VarArrayOf({"a", "b"}), 7}, "UnicodeString:a7b"},
  });
  // An empty text splits into one empty element.
  const Variant empty = Harness.Call("Split", {"", ","});
  // The typed text "[]" looks the same for no elements and for one empty string, so the bound and
  // the element are checked separately.
  EXPECT_EQ(VarArrayHighBound(empty, 1), 0);
  EXPECT_EQ(TypedText(empty.GetElement({0})), "UnicodeString:");
  for (const char* text : {"a,b,c", "a,,b", ",", "x"}) {
    const Variant pieces = Harness.Call("Split", {text, ","});
    // Joining with the same delimiter must restore the text, even where Split leaves blank pieces:
    // "," becomes two of them and joins back to ",".
    EXPECT_EQ(VarToStr(Harness.Call("Join", {pieces, ","})), QLatin1String(text));
  }
}

TEST(VBScriptLibraryDialogs, MessageAndInputBoxes) {
  TRoutineHarness harness(VBScriptRoutineTable(), new TConsoleMachine(nullptr));
  // Answers are used up in order by the calls that ask something, so adding, removing or moving a
  // call below shifts the answers of those after it.
  SetConsoleAnswers({"no", "", "typed", "retry"});
  testing::internal::CaptureStdout();
  // One button: nothing to ask.
  EXPECT_EQ(TypedText(harness.Call("MsgBox", {"Saved"})), "Integer:1");
  // The buttons are Yes and No, and the answer "no" gives 7. This also shows that the one-button
  // box before it took no answer.
  EXPECT_EQ(TypedText(harness.Call("MsgBox", {"Go on?", 4, "Question"})), "Integer:7");
  // An empty answer presses the default button: the third of Yes, No, Cancel.
  EXPECT_EQ(TypedText(harness.Call("MsgBox", {"Save?", 3 + 512})), "Integer:2");
  EXPECT_EQ(TypedText(harness.Call("InputBox", {"Prompt", "Caption", "default"})),
            "UnicodeString:typed");
  EXPECT_EQ(TypedText(harness.Call("MsgBox", {"Failed", 5})), "Integer:4");
  // Out of answers: the default button, and an input box as if cancelled.
  EXPECT_EQ(TypedText(harness.Call("MsgBox", {"Failed", 2 + 256})), "Integer:4");
  EXPECT_EQ(TypedText(harness.Call("InputBox", {"Prompt", "Caption", "default"})),
            "UnicodeString:");
  // Only message texts reach the output; captions and the input boxes' prompts do not appear in
  // it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Saved\nGo on?\nSave?\nFailed\nFailed\n");
}

// An answer may be a button's name in any case or its result number, but it counts only if the box
// has that button: "7" on an OK and Cancel box falls back to the default, 1. Adding 256 or 512
// makes the second or third button the default. If there is no such button the first is used, so 4
// + 512 gives Yes, 6. Negative flags and the set numbered 6 give 1.
TEST(ConsoleMachine, MessageBoxAnswers) {
  struct Case {
    int Flags;
    const char* Answer;
    int Result;
  } cases[] = {
      {-1, "no", 1},  {0, "", 1},     {1, "cancel", 2}, {1, "", 1},     {1, "7", 1},
      {2, "Ignore", 5}, {2, "", 3},   {3, "YES", 6},    {4 + 256, "", 7}, {4 + 512, "", 6},
      {5, "2", 2},    {5, "", 4},     {6, "", 1},       {3 + 768, "", 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageBoxResult(c.Flags, QLatin1String(c.Answer)), c.Result)
        << c.Flags << " " << c.Answer;
}

}  // namespace
}  // namespace orv
