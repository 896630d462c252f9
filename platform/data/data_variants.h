#pragma once
// The Variant kinds of the data units: FMTBcd (an exact decimal number) and the SQL time stamps
// with and without an offset. A value of such a kind converts to numbers, dates and text as the
// number or moment it holds, takes part in arithmetic (a decimal with any number; a time stamp
// plus or minus days, or minus another time stamp) and compares with numbers, dates and texts.

#include "platform/data/fmtbcd.h"
#include "platform/data/sqltimst.h"
#include "platform/rtl/variant.h"

namespace orv {

// The kinds' type codes.
TVarType VarFMTBcd();
TVarType VarSQLTimeStamp();
TVarType VarSQLTimeStampOffset();

Variant VarFMTBcdCreate(const TBcd& Value);
bool VarIsFMTBcd(const Variant& Value);
// A decimal's value; a number keeps its digits as far as its kind holds them exactly (integers
// and Currency exactly, floats by their shortest text); a text is read as StrToBcd reads it.
// Null and Empty give NullBcd.
TBcd VarToBcd(const Variant& Value);

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value);
bool VarIsSQLTimeStamp(const Variant& Value);
// A time stamp's value; a text is read as StrToSQLTimeStamp reads it, any other value as a date
// and time. Null and Empty give NullSQLTimeStamp.
TSQLTimeStamp VarToSQLTimeStamp(const Variant& Value);

Variant VarSQLTimeStampOffsetCreate(const TSQLTimeStampOffset& Value);
bool VarIsSQLTimeStampOffset(const Variant& Value);
TSQLTimeStampOffset VarToSQLTimeStampOffset(const Variant& Value);

}  // namespace orv
