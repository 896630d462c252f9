/*
 * Gives scripts a set of VBScript-style functions and vb constants. Init creates the library's
 * class, then registers the routine table and the constant table on it; from then on the machine
 * calls a routine through its table row. A routine reads its arguments by index, converts them,
 * and answers with a returned value, while RedimPreserve writes its array back into the argument
 * instead. Small helpers hold the rules that several routines share, such as strict number texts,
 * optional dimensions and the default delimiter.
 */
#include "languages/libraries/vbscript_library.h"

#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_routines.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"

#include <cmath>
#include <limits>
#include <vector>

namespace orv {

ORV_IMPLEMENT_CLASS(TatVBScriptLibrary, "atVBScript")

namespace {

// ---- Conversions ----------------------------------------------------------------------------

void AscProc(void*, TatVirtualMachine* AMachine) {
  const String text = AMachine->GetInputArgAsString(0);
  // The test has to come before at(0), which needs a character to be there. The system library's
  // Ord answers 0 for an empty text instead.
  if (text.isEmpty()) RaiseRuntimeError(QStringLiteral("Empty string when calling Asc function"));
  AMachine->ReturnOutputArg(int32_t(text.at(0).unicode()));
}

// Does not go through CheckNumberText, so a text that is no number is left to the machine's own
// boolean conversion.
void CBoolProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->GetInputArgAsBoolean(0));
}

// The conversion functions read a number leniently, as every host routine does, but a text that
// is no number is an error here, as it is for StrToInt and StrToFloat: a silent 0 would hide a
// wrong input.
void CheckNumberText(TatVirtualMachine* AMachine, const char* AKind) {
  // Deref looks through a reference, so that a variable passed in is judged by the value it holds.
  const Variant& value = AMachine->InputArg(0).Deref();
  double number;
  // Only texts are tested; other kinds go straight to the caller's conversion. The parsed number
  // is dropped, because the caller reads the argument again in the type it needs.
  if (value.IsString() && !TryScriptStrToFloat(value.VString(), number))
    throw EConvertError(
        QStringLiteral("'%1' is not a valid %2 value").arg(value.VString(), QLatin1String(AKind)));
}

// The check must run before the read, which would accept a bad text quietly. A text such as '2.5'
// passes, since it is tested as a floating number, and the machine's integer conversion then
// decides its value.
int32_t IntegerArgument(TatVirtualMachine* AMachine) {
  CheckNumberText(AMachine, "integer");
  return AMachine->GetInputArgAsInteger(0);
}

// The floating counterpart of IntegerArgument; the kind passed on appears only in the error
// message.
double FloatArgument(TatVirtualMachine* AMachine) {
  CheckNumberText(AMachine, "floating point");
  return AMachine->GetInputArgAsFloat(0);
}

// The cast keeps the low eight bits: 300 gives 44 and -1 gives 255.
void CByteProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(uint8_t(IntegerArgument(AMachine)));
}

void CCurProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(DoubleToCurr(FloatArgument(AMachine)));
}

// Takes the machine's date conversion without CheckNumberText, because a date text is usually no
// number.
void CDateProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine, AMachine->GetInputArgAsDateTime(0));
}

void CDblProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(FloatArgument(AMachine));
}

// Serves both CInt and CLng, so the two have the same 32-bit range.
void CIntProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(IntegerArgument(AMachine));
}

void CSngProc(void*, TatVirtualMachine* AMachine) {
  const double value = FloatArgument(AMachine);
  // Going through float drops the precision a single cannot hold: 0.1 comes back as about
  // 0.100000001490116. A finite value beyond the range of float, such as 1e39, turns infinite, and
  // CheckedFloat raises for it.
  AMachine->ReturnOutputArg(CheckedFloat(value, double(float(value))));
}

// A minimum of one digit means no padding with zeros: 255 gives FF and 0 still gives 0.
void HexProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(IntToHex(AMachine->GetInputArgAsInteger(0), 1));
}

// ---- Tests ----------------------------------------------------------------------------------

void IsArrayProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarIsArray(AMachine->InputArg(0)));
}

// A text of digits alone reads as a time of that many hours, but it names no date.
bool IsBareNumber(QStringView AText) {
  // Needed so that an empty or all-blank text does not count as a number. Blanks around digits are
  // allowed, while a sign, colon or separator makes the answer false.
  bool digits = false;
  for (const QChar c : AText) {
    if (c.unicode() >= u'0' && c.unicode() <= u'9')
      digits = true;
    else if (c != u' ')
      return false;
  }
  return digits;
}

// The order of the tests matters: a date value is accepted without parsing, and an array is
// refused before anything tries to read it as text.
void IsDateProc(void*, TatVirtualMachine* AMachine) {
  const Variant& value = AMachine->InputArg(0);
  if (value.VType() == varDate) {
    AMachine->ReturnOutputArg(true);
    return;
  }
  if (VarIsArray(value)) {
    AMachine->ReturnOutputArg(false);
    return;
  }
  const String text = AMachine->GetInputArgAsString(0);
  TDateTime date;
  // '12' is refused by IsBareNumber before the parser could take it as a time; '12:30' contains a
  // colon and so goes on to the parser.
  AMachine->ReturnOutputArg(!IsBareNumber(text) && TryStrToDateTime(text, date));
}

// True for an unassigned value only; an empty text is a value and gives False.
void IsEmptyProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarIsEmpty(AMachine->InputArg(0)));
}

void IsNumericProc(void*, TatVirtualMachine* AMachine) {
  // Built once, at the first call, from the default settings of that moment. The point is fixed as
  // decimal separator, so the answer for a text does not depend on the user's locale.
  static const TFormatSettings decimal = [] {
    TFormatSettings s = TFormatSettings::Default();
    s.DecimalSeparator = QLatin1Char('.');
    return s;
  }();
  // An unassigned value counts as the number 0.
  const Variant& value = AMachine->InputArg(0);
  // Receives the parsed value, which is not used; only the success of the parse counts. The array
  // test stands before the text conversion so that an array is never converted.
  double number;
  AMachine->ReturnOutputArg(value.IsEmpty() ||
                            (!VarIsArray(value) &&
                             TryStrToFloat(AMachine->GetInputArgAsString(0), number, decimal)));
}

// ---- Text -----------------------------------------------------------------------------------

// -1, 0 or 1, as the ordinal comparison of the two texts orders them.
void StrCompProc(void*, TatVirtualMachine* AMachine) {
  // CompareStr promises only a sign, so its result is narrowed below before a script may compare
  // it with 1 or -1.
  const int order = CompareStr(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsString(1));
  AMachine->ReturnOutputArg(int32_t(order < 0 ? -1 : order > 0 ? 1 : 0));
}

// The arguments are swapped on the way: the script gives the text first, Pos wants the part first.
// InStr('hello', 'l') gives 3, and 0 means not found.
void InStrProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      Pos(AMachine->GetInputArgAsString(1), AMachine->GetInputArgAsString(0)));
}

void LeftProc(void*, TatVirtualMachine* AMachine) {
  // The test for a positive count is needed because left() with a negative count returns the whole
  // text. A count beyond the length also returns the whole text.
  const int count = AMachine->GetInputArgAsInteger(1);
  AMachine->ReturnOutputArg(count > 0 ? AMachine->GetInputArgAsString(0).left(count) : String());
}

void RightProc(void*, TatVirtualMachine* AMachine) {
  // Guarded like Left, since right() treats a negative count the same way.
  const int count = AMachine->GetInputArgAsInteger(1);
  AMachine->ReturnOutputArg(count > 0 ? AMachine->GetInputArgAsString(0).right(count) : String());
}

// Positions count from 1: Mid('abcdef', 2, 3) gives 'bcd'. Unlike the system library's Copy, the
// count is read without a test, so the table requires all three arguments.
void MidProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Copy(AMachine->GetInputArgAsString(0),
                                 AMachine->GetInputArgAsInteger(1),
                                 AMachine->GetInputArgAsInteger(2)));
}

// Measures the argument's text whatever its type; there is no array case as in LengthProc.
void LenProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(int32_t(AMachine->GetInputArgAsString(0).size()));
}

// Replaces all occurrences and matches case: replacing 'a' by 'b' in 'aAa' gives 'bAb'.
void ReplaceProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(StringReplace(AMachine->GetInputArgAsString(0),
                                          AMachine->GetInputArgAsString(1),
                                          AMachine->GetInputArgAsString(2), rfReplaceAll));
}

void SpaceProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(StringOfChar(QLatin1Char(' '), AMachine->GetInputArgAsInteger(0)));
}

void StringProc(void*, TatVirtualMachine* AMachine) {
  // The character is the second argument, after the count. It can come back empty, and at(0) would
  // then have nothing to read, so a blank takes its place.
  const String c = CharArgument(AMachine, 1);
  AMachine->ReturnOutputArg(StringOfChar(c.isEmpty() ? QLatin1Char(' ') : c.at(0),
                                         AMachine->GetInputArgAsInteger(0)));
}

void StrReverseProc(void*, TatVirtualMachine* AMachine) {
  const String text = AMachine->GetInputArgAsString(0);
  String reversed;
  reversed.reserve(text.size());
  // Characters, not code units: a surrogate pair keeps its order.
  for (qsizetype i = text.size(); i > 0;) {
    // Takes one character from the end per round. For 'a' followed by a surrogate pair, i is 3 and
    // start moves from 2 to 1, so both units are appended together; then i is 1 and 'a' follows.
    // The test start > 0 protects the look at start - 1, and a lone surrogate moves as a single
    // unit.
    qsizetype start = i - 1;
    if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
      --start;
    reversed += QStringView(text).mid(start, i - start);
    i = start;
  }
  AMachine->ReturnOutputArg(reversed);
}

// ---- Numbers --------------------------------------------------------------------------------

// An integral floating value as an integer Variant: 32-bit when it fits, else 64-bit.
Variant IntegralValue(double AValue) {
  // Must come before the cast, which is undefined for a value outside the 64-bit range. Written as
  // a negated test so that NaN, for which both comparisons are false, raises too. The upper bound
  // is exclusive because 2 to the 63rd itself does not fit.
  if (!(AValue >= -9223372036854775808.0 && AValue < 9223372036854775808.0)) RaiseInvalidOp();
  const auto value = int64_t(AValue);
  // For example 2147483647 is returned as 32-bit and 2147483648 as 64-bit.
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return Variant(int32_t(value));
  return Variant(value);
}

// Rounds down, not toward zero: -2.5 gives -3, where Fix gives -2.
void IntFloorProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(IntegralValue(std::floor(AMachine->GetInputArgAsFloat(0))));
}

// The result stays a double, so a value such as 1e300 passes here although Int raises for it.
void FixProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(std::trunc(AMachine->GetInputArgAsFloat(0)));
}

void SgnProc(void*, TatVirtualMachine* AMachine) {
  const double x = AMachine->GetInputArgAsFloat(0);
  // Both zeros give 0, and so does NaN, because it fails both comparisons.
  AMachine->ReturnOutputArg(int32_t(x > 0 ? 1 : (x < 0 ? -1 : 0)));
}

void RandomizeProc(void*, TatVirtualMachine*) { Randomize(); }

void FormatCurrencyProc(void*, TatVirtualMachine* AMachine) {
  // The value becomes a currency amount before it is formatted, so any rounding to that type
  // happens ahead of the rounding to the requested digits.
  AMachine->ReturnOutputArg(CurrToStrF(DoubleToCurr(AMachine->GetInputArgAsFloat(0)), ffCurrency,
                                       AMachine->GetInputArgAsInteger(1)));
}

void FormatNumberProc(void*, TatVirtualMachine* AMachine) {
  // 15 is the precision in significant digits, about what a double holds; the script's argument
  // sets the digits after the decimal point.
  AMachine->ReturnOutputArg(FloatToStrF(AMachine->GetInputArgAsFloat(0), ffFixed, 15,
                                        AMachine->GetInputArgAsInteger(1)));
}

// ---- Dates ----------------------------------------------------------------------------------

void DatePartProc(void*, TatVirtualMachine* AMachine) {
  // Lower case makes the part names case-insensitive, so 'YYYY' works like 'yyyy'.
  const String part = AnsiLowerCase(AMachine->GetInputArgAsString(0));
  const TDateTime date = AMachine->GetInputArgAsDateTime(1);
  // A part name that matches none of the tests leaves this 0 as the answer and raises nothing. For
  // a quarter the integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2 and
  // December 11 / 3 + 1 = 4.
  int result = 0;
  if (part == u"yyyy") result = YearOf(date);
  else if (part == u"m") result = MonthOf(date);
  else if (part == u"d") result = DayOf(date);
  else if (part == u"h") result = HourOf(date);
  else if (part == u"n") result = MinuteOf(date);
  else if (part == u"s") result = SecondOf(date);
  else if (part == u"w") result = DayOfWeek(date);
  else if (part == u"q") result = (MonthOf(date) - 1) / 3 + 1;
  AMachine->ReturnOutputArg(int32_t(result));
}

// Arguments are hour, minute and second; the milliseconds are fixed at 0.
void TimeSerialProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine, EncodeTime(AMachine->GetInputArgAsInteger(0),
                                  AMachine->GetInputArgAsInteger(1),
                                  AMachine->GetInputArgAsInteger(2), 0));
}

void DateValueProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine, DateOf(AMachine->GetInputArgAsDateTime(0)));
}

void TimeValueProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine, TimeOf(AMachine->GetInputArgAsDateTime(0)));
}

using TDatePart = int (*)(TDateTime);

// Shared body of the routines that return one field of a date. A function passed here must take a
// TDateTime by value and return int, or it will not match TDatePart.
void ReturnDatePart(TatVirtualMachine* AMachine, TDatePart APart) {
  AMachine->ReturnOutputArg(int32_t(APart(AMachine->GetInputArgAsDateTime(0))));
}

void YearProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, YearOf); }
void MonthProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, MonthOf); }
void DayProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, DayOf); }
void HourProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, HourOf); }
void MinuteProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, MinuteOf); }
void SecondProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, SecondOf); }
// Numbers the days from 1 for Sunday to 7 for Saturday, which is the numbering WeekdayName takes.
void WeekdayProc(void*, TatVirtualMachine* AMachine) { ReturnDatePart(AMachine, DayOfWeek); }

void TimerProc(void*, TatVirtualMachine* AMachine) {
  // Time is a fraction of a day. It is rounded to whole milliseconds first, to remove binary
  // noise, and then divided as a double, so the seconds keep three decimals: noon is 0.5, then
  // 43200000, then 43200.
  AMachine->ReturnOutputArg(std::round(Time() * MSecsPerDay) / MSecsPerSec);
}

void FormatDateTimeNamedProc(void*, TatVirtualMachine* AMachine) {
  const TDateTime value = AMachine->GetInputArgAsDateTime(0);
  const char* format;
  // The cases are the values of vbLongDate, vbShortDate, vbLongTime and vbShortTime.
  // vbGeneralDate, which is 0, and any other number take the default picture.
  switch (AMachine->GetInputArgAsInteger(1)) {
    case 1: format = "dddddd"; break;
    case 2: format = "ddddd"; break;
    case 3: format = "tt"; break;
    case 4: format = "t"; break;
    default: format = "c"; break;
  }
  AMachine->ReturnOutputArg(FormatDateTime(QLatin1String(format), value));
}

// The name of a month or weekday: a picture applied to a day that has it.
void ReturnDateName(TatVirtualMachine* AMachine, const char* AShort, const char* ALong,
                    TDateTime ADay) {
  // True picks the short picture, so January comes back as its abbreviated name.
  const bool shortName = AMachine->GetInputArgAsBoolean(1);
  AMachine->ReturnOutputArg(FormatDateTime(QLatin1String(shortName ? AShort : ALong), ADay));
}

void MonthNameProc(void*, TatVirtualMachine* AMachine) {
  // Only the month of this date reaches the picture; the year and the day just have to make a
  // valid date for every month.
  ReturnDateName(AMachine, "mmm", "mmmm", EncodeDate(1900, AMachine->GetInputArgAsInteger(0), 1));
}

void WeekdayNameProc(void*, TatVirtualMachine* AMachine) {
  // January 1899 begins on a Sunday.
  ReturnDateName(AMachine, "ddd", "dddd", EncodeDate(1899, 1, AMachine->GetInputArgAsInteger(0)));
}

// ---- Dialogs --------------------------------------------------------------------------------

void MsgBoxProc(void*, TatVirtualMachine* AMachine) {
  // The count is tested before each optional argument is read, since a script may pass the prompt
  // alone. Flags are sums of the vb constants, such as vbYesNo + vbQuestion = 4 + 32 = 36.
  const int count = AMachine->InputArgCount();
  // -1: the machine shows a box with an OK button; an empty caption: the application's title.
  const int flags = count >= 2 ? AMachine->GetInputArgAsInteger(1) : -1;
  const String caption = count >= 3 ? AMachine->GetInputArgAsString(2) : String();
  AMachine->ReturnOutputArg(
      int32_t(AMachine->MessageBox(AMachine->GetInputArgAsString(0), flags, caption)));
}

void InputBoxProc(void*, TatVirtualMachine* AMachine) {
  // Starts as the default text and is edited in place by InputQuery, which takes the caption
  // before the prompt, the reverse of the script's order. Cancelling gives an empty text, which
  // the script cannot tell from a confirmed empty entry.
  String value = AMachine->GetInputArgAsString(2);
  const bool confirmed = AMachine->InputQuery(AMachine->GetInputArgAsString(1),
                                              AMachine->GetInputArgAsString(0), value);
  AMachine->ReturnOutputArg(confirmed ? value : String());
}

// ---- Arrays ---------------------------------------------------------------------------------

int DimensionArgument(TatVirtualMachine* AMachine) {
  // Dimensions count from 1, and the first is used when none is given.
  return AMachine->InputArgCount() >= 2 ? AMachine->GetInputArgAsInteger(1) : 1;
}

void LBoundProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarArrayLowBound(AMachine->InputArg(0), DimensionArgument(AMachine)));
}

// Returns the last valid index, not the number of elements; the count is UBound - LBound + 1.
void UBoundProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarArrayHighBound(AMachine->InputArg(0), DimensionArgument(AMachine)));
}

void RedimProc(void*, TatVirtualMachine* AMachine) {
  // Holds a low and a high bound for each dimension. The arguments are highest indexes, not sizes:
  // Redim(4, 2) builds 0, 4, 0, 2 and so an array of 5 by 3 elements.
  std::vector<int> bounds;
  for (int i = 0; i < AMachine->InputArgCount(); ++i) {
    bounds.push_back(0);
    bounds.push_back(AMachine->GetInputArgAsInteger(i));
  }
  AMachine->ReturnOutputArg(VarArrayCreate(bounds, varVariant));
}

void RedimPreserveProc(void*, TatVirtualMachine* AMachine) {
  // The array is resized in a local Variant and then stored back. The ByRef mark on argument 0 in
  // the table goes with that store: it is what lets the new array reach the script's variable.
  Variant array = AMachine->GetInputArgAsVariant(0);
  VarArrayRedim(array, AMachine->GetInputArgAsInteger(1));
  AMachine->SetInputArg(0, array);
}

// The pieces of S between delimiters, in an array from 0 to Count - 1. A Count below the
// number of pieces drops the rest; elements with no piece stay unassigned.
Variant SplitText(const String& AText, const String& ADelimiter, int ACount) {
  // With nothing to split at, the answer is a one-element array holding the whole text, even an
  // empty one, and ACount plays no part. This also keeps an empty delimiter away from the search
  // below, where it would match without advancing.
  if (AText.isEmpty() || ADelimiter.isEmpty() || !AText.contains(ADelimiter))
    return VarArrayOf({Variant(AText)});
  // -1 asks for all pieces, one more than there are delimiters: 'a,b,c' has two commas and gives
  // 3.
  const int count = ACount == -1 ? int(AText.count(ADelimiter)) + 1 : ACount;
  Variant result = VarArrayCreate({0, count - 1}, varVariant);
  int filled = 0;
  qsizetype from = 0;
  // The limit is tested before the search, so no piece is written past the array's end. With
  // 'a,b,c' and a count of 2 the loop stores 'a' and 'b' and stops, and the line after it adds
  // nothing because filled equals count.
  for (qsizetype at; filled < count && (at = AText.indexOf(ADelimiter, from)) >= 0;) {
    result.PutElement({filled++}, Variant(AText.mid(from, at - from)));
    from = at + ADelimiter.size();
  }
  // Stores what follows the last delimiter: for 'a,b' the loop leaves from at 2 and 'b' goes into
  // element 1. When the text ends in a delimiter, from equals the size and that last element stays
  // unassigned.
  if (from < AText.size() && filled < count) result.PutElement({filled}, Variant(AText.mid(from)));
  return result;
}

// The delimiter of Split and Join: the first character of the argument's text, so that a number
// delimits at its digit and Empty at nothing (not at the character of that code, as a Char
// argument would be read); a blank when it is not given.
String DelimiterArgument(TatVirtualMachine* AMachine) {
  if (AMachine->InputArgCount() < 2) return QStringLiteral(" ");
  // An empty argument gives an empty delimiter: Split then returns the text whole and Join puts
  // nothing between the elements.
  return AMachine->GetInputArgAsString(1).left(1);
}

void SplitProc(void*, TatVirtualMachine* AMachine) {
  const int count = AMachine->InputArgCount();
  const String delimiter = DelimiterArgument(AMachine);
  AMachine->ReturnOutputArg(SplitText(AMachine->GetInputArgAsString(0), delimiter,
                                      count >= 3 ? AMachine->GetInputArgAsInteger(2) : -1));
}

void JoinProc(void*, TatVirtualMachine* AMachine) {
  const Variant& array = AMachine->InputArg(0);
  const String delimiter = DelimiterArgument(AMachine);
  String result;
  // The array's own bounds drive the loop, so one that does not start at 0 is joined correctly
  // too.
  const int low = VarArrayLowBound(array, 1);
  const int high = VarArrayHighBound(array, 1);
  for (int i = low; i <= high; ++i) {
    // Written before each element but the first, so no delimiter trails: 1, 2, 3 with '-' gives
    // '1-2-3', and an array without elements gives an empty text.
    if (i > low) result += delimiter;
    result += VarToStr(array.GetElement({i}));
  }
  AMachine->ReturnOutputArg(result);
}

// ---- Registration ---------------------------------------------------------------------------

// Registered in this order. Routines that do what a system library routine does share its code.
// Fix, InputBox and Timer are registered with the kind of what they
// hand back (a float, a text, a float), so that hints and declarations show it.
const TRoutineDef VBScriptRoutines[] = {
    {"Asc", 1, 0, tkInteger, AscProc, "C: Char"},
    {"Atn", 1, 0, tkFloat, ArcTanProc, "X: Extended"},
    {"CBool", 1, 0, tkEnumeration, CBoolProc, "V: Variant"},
    {"CByte", 1, 0, tkInteger, CByteProc, "V: Variant"},
    {"CCur", 1, 0, tkFloat, CCurProc, "V: Variant"},
    {"CDate", 1, 0, tkFloat, CDateProc, "V: Variant"},
    {"CDbl", 1, 0, tkFloat, CDblProc, "V: Variant"},
    {"CInt", 1, 0, tkInteger, CIntProc, "V: Variant"},
    {"CLng", 1, 0, tkInteger, CIntProc, "V: Variant"},
    {"CreateObject", 1, 0, tkVariant, CreateOleObjectProc, "ClassName: string"},
    {"CSng", 1, 0, tkFloat, CSngProc, "V: Variant"},
    {"CStr", 1, 0, tkString, VarToStrProc, "V: Variant"},
    {"DatePart", 2, 0, tkInteger, DatePartProc, "DatePart: string; DateTime: TDateTime"},
    {"DateSerial", 3, 0, tkFloat, EncodeDateProc, "Year: Word; Month: Word; Day: Word"},
    {"DateValue", 1, 0, tkFloat, DateValueProc, "DateTime: TDateTime"},
    {"Day", 1, 0, tkInteger, DayProc, "DateTime: TDateTime"},
    {"Hex", 1, 0, tkString, HexProc, "X: Integer"},
    {"Hour", 1, 0, tkInteger, HourProc, "DateTime: TDateTime"},
    {"InStr", 2, 0, tkInteger, InStrProc, "Str: String; SubStr: String"},
    {"Int", 1, 0, tkInteger, IntFloorProc, "X: Real"},
    {"Fix", 1, 0, tkFloat, FixProc, "X: Real"},
    {"FormatCurrency", 2, 0, tkString, FormatCurrencyProc, "Value: Real; Digits: integer"},
    {"FormatDateTime", 2, 0, tkString, FormatDateTimeNamedProc,
     "Value: TDateTime; Format: integer"},
    {"FormatNumber", 2, 0, tkString, FormatNumberProc, "Value: Real; Digits: integer"},
    {"InputBox", 3, 0, tkString, InputBoxProc,
     "APrompt: string; ACaption: string; Value: string"},
    {"IsArray", 1, 0, tkEnumeration, IsArrayProc, "V: Variant"},
    {"IsDate", 1, 0, tkEnumeration, IsDateProc, "V: Variant"},
    {"IsEmpty", 1, 0, tkEnumeration, IsEmptyProc, "V: Variant"},
    {"IsNull", 1, 0, tkEnumeration, VarIsNullProc, "V: Variant"},
    {"IsNumeric", 1, 0, tkEnumeration, IsNumericProc, "V: Variant"},
    {"LBound", 2, 1, tkInteger, LBoundProc, "V: VariantArray; Dim: integer = 1"},
    {"LCase", 1, 0, tkString, LowerCaseProc, "S: string"},
    {"Left", 2, 0, tkString, LeftProc, "S: string; Count: integer"},
    {"Len", 1, 0, tkInteger, LenProc, "S: string"},
    {"Log", 1, 0, tkFloat, LnProc, "X: Extended"},
    {"LTrim", 1, 0, tkString, TrimLeftProc, "S: string"},
    {"RTrim", 1, 0, tkString, TrimRightProc, "S: string"},
    {"UBound", 2, 1, tkInteger, UBoundProc, "V: VariantArray; Dim: integer = 1"},
    {"UCase", 1, 0, tkString, UpperCaseProc, "S: string"},
    {"Mid", 3, 0, tkString, MidProc, "S: string; Index: integer; Count: integer"},
    {"Minute", 1, 0, tkInteger, MinuteProc, "DateTime: TDateTime"},
    {"Month", 1, 0, tkInteger, MonthProc, "DateTime: TDateTime"},
    {"MonthName", 2, 0, tkString, MonthNameProc, "Month: integer; ShortName: boolean"},
    {"MsgBox", 3, 2, tkInteger, MsgBoxProc,
     "Prompt: string; Buttons: integer = -1; Title: string = ''"},
    {"Replace", 3, 0, tkString, ReplaceProc, "S: string; OldPattern: string; NewPattern: string"},
    {"Right", 2, 0, tkString, RightProc, "S: string; Count: integer"},
    {"Rnd", 0, 0, tkFloat, RandomProc},
    {"Second", 1, 0, tkInteger, SecondProc, "DateTime: TDateTime"},
    {"Sgn", 1, 0, tkInteger, SgnProc, "X: Real"},
    {"Space", 1, 0, tkString, SpaceProc, "Count: integer"},
    {"StrComp", 2, 0, tkInteger, StrCompProc, "S1: string; S2: string"},
    {"String", 2, 0, tkString, StringProc, "Count: integer; C: Char"},
    {"Timer", 0, 0, tkFloat, TimerProc},
    {"TimeSerial", 3, 0, tkFloat, TimeSerialProc, "Hour: Word; Min: Word; Sec: Word"},
    {"TimeValue", 1, 0, tkFloat, TimeValueProc, "DateTime: TDateTime"},
    {"Weekday", 1, 0, tkInteger, WeekdayProc, "DateTime: TDateTime"},
    {"WeekdayName", 2, 0, tkString, WeekdayNameProc, "Weekday: integer; ShortName: boolean"},
    {"Year", 1, 0, tkInteger, YearProc, "DateTime: TDateTime"},
    {"Redim", 10, 9, tkVariant, RedimProc},
    {"RedimPreserve", 2, 0, tkVariant, RedimPreserveProc, nullptr, ByRef({0})},
    {"Split", 3, 2, tkVariant, SplitProc,
     "S: string; Delimiter: Char = \" \"; Count: integer=-1"},
    {"Join", 2, 1, tkString, JoinProc, "V: VariantArray; Delimiter: Char = \" \""},
    {"StrReverse", 1, 0, tkString, StrReverseProc, "S: string"},
    {"Randomize", 0, 0, tkNone, RandomizeProc},
};

// One row of the constant table. Name points to a string literal, and Value reaches the script as
// a 32-bit integer.
struct TConstantDef {
  const char* Name;
  int32_t Value;
};

// Registered in this order.
const TConstantDef VBScriptConstants[] = {
    {"vbGeneralDate", 0},    {"vbLongDate", 1},         {"vbShortDate", 2},
    {"vbLongTime", 3},       {"vbShortTime", 4},        {"vbOKOnly", 0},
    {"vbOKCancel", 1},       {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3},
    {"vbYesNo", 4},          {"vbRetryCancel", 5},      {"vbCritical", 16},
    {"vbQuestion", 32},      {"vbExclamation", 48},     {"vbInformation", 64},
    {"vbDefaultButton1", 0}, {"vbDefaultButton2", 256}, {"vbDefaultButton3", 512},
    {"vbDefaultButton4", 768}, {"vbApplicationModal", 0}, {"vbSystemModal", 4096},
    {"vbOK", 1},             {"vbCancel", 2},           {"vbAbort", 3},
    {"vbRetry", 4},          {"vbIgnore", 5},           {"vbYes", 6},
    {"vbNo", 7},             {"vbBinaryCompare", 0},    {"vbTextCompare", 1},
};

}  // namespace

// Gives other code a view of the same rows Init registers. The table has static storage, so the
// span stays valid while the program runs.
std::span<const TRoutineDef> VBScriptRoutineTable() { return VBScriptRoutines; }

void TatVBScriptLibrary::Init() {
  // The class has to exist first, because both the routines and the constants are added to it.
  TatClass* library = DefineLibraryClass(this);
  // The two numbers in a row are the most arguments allowed and how many of them are optional:
  // MsgBox, with 3 and 2, accepts one to three. Routines with optional arguments test
  // InputArgCount themselves, so a row and its routine must change together.
  DefineRoutines(library, this, VBScriptRoutines);
  for (const TConstantDef& c : VBScriptConstants)
    library->AddConstant(QLatin1String(c.Name), Variant(c.Value));
}

}  // namespace orv
