#pragma once
// Numbers in NC words: reading a word's value (a signed number or a small arithmetic
// expression such as X10*2) and writing numbers back in the forms NC controls read.

#include "platform/rtl/types.h"

#include <QStringView>

namespace orv {

// The value of an NC word's number text: "+", "-", "*", "/" over unsigned decimal numbers, "*"
// and "/" binding tighter, all left-associative; a sign may stand directly before a number (also
// right after an operator: 5*-3), never twice in a row. Invalid text, division by zero and a
// number that cannot be converted give 0. An overflow while computing raises EOverflow.
double EvaluateExpression(QStringView Text);

// Value rounded to 12 significant decimal digits, half away from zero on its shortest decimal
// form: binary noise gone before a product is formatted (26.5875 x sin 30 degrees is 13.29375,
// not 13.293749999999998).
double RoundSignificant(double Value);
// A + B rounded at the 12th significant digit of the larger operand: the digits the sum can
// truly have (-9.999 + 10 is 0.001, not 0.000999999999999446).
double AddRounded(double A, double B);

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
