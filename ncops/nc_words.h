#pragma once
// NC words: an NC line is a sequence of words, each an address followed by a number
// (G01 Y2), and may carry a comment in parentheses. These routines read, test and edit
// words of a given line and give back the edited line; the script operations apply them to the
// current line or to every selected line of the NC text.
//
// A line's comment runs from its first "(" through its first ")", or to the end of the line
// when there is no ")"; a line whose first ")" comes before its first "(" has none. Addresses
// are matched case-sensitively by their first occurrence and by their whole text ("CR" in
// "G01 CR5"); the number after an address is the run of number characters that follows it
// (tab, "*", "+", "-", ".", "/", digits).

#include "platform/rtl/types.h"

namespace orv {

// The value GetAddressValue gives for a word that is not there.
inline constexpr double AbsentWordValue = -9999.9999;

bool IsNCNumberChar(QChar C);

bool HasComment(const String& Line);
String ExtractComment(const String& Line);
// Line without its first comment; blanks around it stay.
String RemoveComment(const String& Line);

// The value of the word Address (upper-cased) in Line, blanks and comment ignored; the number
// text is evaluated as an expression (an invalid one gives 0). AbsentWordValue when the word or
// its number is missing.
double GetAddressValue(const String& Address, const String& Line);
bool HasAddress_S(const String& Address, const String& Line);

String Front_S(const String& S, const String& Line);
String Rear_S(const String& S, const String& Line);
String StripComment_S(const String& Line);
// Every blank of the line outside its comment removed (tabs stay), the comment moved to the end.
String StripSpaces_S(const String& Line);
// A blank before every capital letter, runs of blanks shortened to one, the comment at the end.
String AddSpaces_S(const String& Line);
// The word Address cut out, with the blank before it; "(" removes the comment instead.
String Remove_S(const String& Address, const String& Line);
// The number of the first word Address outside the comment replaced by FormatNumber(Value).
String ReplaceValue_S(const String& Address, double Value, const String& Line);
// The number of the word Address replaced by NewValue (or re-formatted) when its mode's test
// against OldValue passes. NumFormat: hundreds give the implied decimals (0: the general
// format, 1 to 3, 4 to 8: four, 9 and above: none), the rest the mode (0 equal, 1 always,
// 2 below, 3 above, 4 always and the comment stays in place, 5 re-format).
String ChangeV_S(const String& Address, double OldValue, double NewValue, int NumFormat,
                 const String& S);
// The number of the word Address multiplied by Value (rounded to 4 decimals) or increased by
// Value. EConvertError when the number is not a plain number.
String Scale_S(const String& Address, double Value, const String& Line);
String Offset_S(const String& Address, double Value, const String& Line);

}  // namespace orv
