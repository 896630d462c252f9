#pragma once
// NC words: an NC line is a sequence of words, each an address followed by a value
// (G01 Y2), and may carry comments. These routines read, test and edit words of a given
// line and give back the edited line; the script operations apply them to the current line or
// to every selected line of the NC text.
//
// Comments run from a "(" through the next ")" (or to the end of the line when there is none)
// and from a ";" to the end of the line. Edits never touch or move a comment.
//
// An address is a letter, or the letters of a longer address ("CR" in "G01 CR5"), of either
// case, found by its first occurrence; an edit keeps the letter as it is written. Never an
// address:
//   - a letter next to another letter: the letters of a keyword of the control (if, endsub,
//     GOTO, EXISTS) stay together;
//   - anything inside a comment, inside an expression in brackets ([#1 * 2]) or inside a named
//     parameter (#<depth>);
//   - anything inside the name of a named O-word (o<probe_z> sub): the O is an address, and its
//     name is its value.
// A value may stand after blanks (X  0.25); it is a number (a run of digits, "+", "-", "*",
// "/", ".", read as a small expression: X10*2) or a parameter, expression or name of the control
// (X#41, X-#1, Z- #4, Z[#2 + 1], o<name>), which is no number to compute with. A sign belongs
// to the parameter or expression after it, blanks between them or not: Z- #4 is one value, as
// Z-#4 is.
//
// GetComment, StripComment and Remove with "(" know the first parenthesised comment only: the
// text from the line's first "(" through its first ")", or to the end of the line when there is
// no ")"; a line whose first ")" comes before its first "(" has none in this sense.

#include "platform/rtl/types.h"

#include <QStringView>

namespace orv {

// The value GetAddressValue gives for a word that is not there.
inline constexpr double AbsentWordValue = -9999.9999;

// A word of a line: where its address starts and where its value lies.
struct TNCWord {
  qsizetype At = -1;  // the address's first character; -1 when the line has no such word
  // The value, after the blanks that follow the address; without a value both are the
  // position right after the address (where a value would go).
  qsizetype ValueStart = 0;
  qsizetype ValueEnd = 0;
  bool Parameter = false;  // the value is a parameter, expression or name of the control

  bool Found() const { return At >= 0; }
  bool HasValue() const { return ValueEnd > ValueStart; }
};

// The first word Address in the words of Line (see above). Not found for an empty Address.
TNCWord FindWord(QStringView Line, QStringView Address);
// The word's value as a number (its text evaluated as an expression; 0 when that is invalid);
// AbsentWordValue when it has none. EConvertError naming the word for a parameter.
double WordNumber(QStringView Line, const TNCWord& Word);
// EConvertError: the word (address and value as written) is no number to compute with.
[[noreturn]] void RaiseNotANumber(QStringView Line, const TNCWord& Word);
// A word or line as an error message quotes it, between Quote and Quote: whole up to a line's
// worth of characters; a longer one by its start, an ellipsis and its length, so that one
// malformed word of thousands of characters still gives a message that can be read.
String QuotedExcerpt(QStringView Text, QStringView Quote = {});
// Where a word appended to the line goes: after its last word character, before the blanks
// and comments that end it.
qsizetype WordsEnd(QStringView Line);

String ExtractComment(const String& Line);
// Line without its first parenthesised comment; blanks around it stay.
String RemoveComment(const String& Line);

// The value of the word Address in Line (WordNumber).
double GetAddressValue(const String& Address, const String& Line);
bool HasAddress_S(const String& Address, const String& Line);

String Front_S(const String& S, const String& Line);
String Rear_S(const String& S, const String& Line);
String StripComment_S(const String& Line);
// Every blank between the words removed (tabs and comments stay).
String StripSpaces_S(const String& Line);
// A blank before every letter that starts a word, runs of blanks between the words shortened
// to one.
String AddSpaces_S(const String& Line);
// The word Address cut out with the blank or tab that separates it from the word before it (of
// a first word, the one after it), and blanks trimmed from both ends (tabs stay); "(" removes
// the first comment instead.
String Remove_S(const String& Address, const String& Line);
// The value of the word Address replaced, whole, by FormatNumber(Value).
String ReplaceValue_S(const String& Address, double Value, const String& Line);
// The number of the word Address replaced by NewValue (or re-formatted) when its mode's test
// against OldValue passes. NumFormat: hundreds give the implied decimals (0: the general
// format, 1 to 3, 4 to 8: four, 9 and above: none), the rest the mode (0 equal, 1 and 4
// always, 2 below, 3 above, 5 re-format). EConvertError for a parameter.
String ChangeV_S(const String& Address, double OldValue, double NewValue, int NumFormat,
                 const String& S);
// The number of the word Address multiplied by Value (rounded to 4 decimals) or increased by
// Value. EConvertError when the value is not a plain number.
String Scale_S(const String& Address, double Value, const String& Line);
String Offset_S(const String& Address, double Value, const String& Line);

}  // namespace orv
