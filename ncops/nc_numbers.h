#pragma once
// Numbers in NC words: reading a word's value (a signed number or a small arithmetic
// expression such as X10*2) and writing numbers back in the forms NC controls read.

#include "platform/rtl/types.h"

namespace orv {

// The value of an NC word's number text: "+", "-", "*", "/" over unsigned decimal numbers, "*"
// and "/" binding tighter, all left-associative; a sign may stand directly before a number (also
// right after an operator: 5*-3), never twice in a row. Invalid text, division by zero and a
// number that cannot be converted give 0. An overflow while computing raises EOverflow.
double EvaluateExpression(const String& Text);

// Value in fixed notation with Decimals digits after the point (0 to 15), rounded half away from
// zero on the value's shortest decimal form (0.03125 with 4 decimals is 0.0313, whatever binary
// rounding made of it); a result of zero carries no sign.
String FormatFixed(double Value, int Decimals);

// Value in fixed notation with at most 12 significant digits and no trailing zeros, without a
// point when it is a whole number. Never an exponent: an exponent is no NC word, and 12 digits
// keep binary rounding noise (0.425000000000001) out of the words.
String FormatGeneral(double Value);

// The general form as NC words carry it: a point is appended when the text has none (11 is
// "11.", 2.5 is "2.5").
String FormatGeneralWord(double Value);

// The script routine FormatNumber: four decimals, trailing zeros removed but one after the point
// (100 is "100.0", 10.5 is "10.5", 0 is "0.0").
String FormatNumber(double Value);

}  // namespace orv
