#pragma once
// Values between the platform's Variants and Qt SQL's QVariants, for the data layer's own
// sources. Integers keep 64 bits both ways; dates travel as QDateTime.

#include "platform/data/fields.h"
#include "platform/data/sql_support.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

namespace orv {

// Byte arrays (Variant arrays of varByte) travel as QByteArray both ways, so binary values
// keep every byte.
QVariant VariantToSqlValue(const Variant& Value);
Variant SqlValueToVariant(const QVariant& Value);

// A Variant array of varByte, bounds 0 to size-1, and back. VariantToBytes takes a byte array,
// or a text as its UTF-8 bytes.
Variant BytesToVariant(QByteArrayView Bytes);
QByteArray VariantToBytes(const Variant& Value);
bool VarIsBytes(const Variant& Value);
// Whether a stored value is unchanged: same type and value, byte arrays byte for byte.
bool SameStoredValue(const Variant& A, const Variant& B);

// A date and time as SQLite's date functions and PostgreSQL read and write it:
// "yyyy-mm-dd hh:nn:ss" (with ".zzz" when there are milliseconds), only the date for ftDate
// and only the time for ftTime.
String SqlDateText(TDateTime Value, TFieldType DataType = ftDateTime);
// Reads that text back (the date alone, the time alone, or both with a space or a "T" between,
// to the second or to the millisecond); False for any other text.
bool TrySqlDateText(const String& Text, TDateTime& Value);

// EADOError with the database's own text of the error (Qt's when the database gave none, or
// when its text tells nothing, as SQLite's "not an error" after Qt refused a statement).
[[noreturn]] void RaiseSqlError(const sql::TSqlError& Error);

// Runs a statement with its "?" placeholders bound to the values in order; EADOError on
// failure. A statement without values is sent as it is: PostgreSQL cannot prepare commands such
// as create table. Dates go to SQLite and PostgreSQL as SqlDateText; a comment after SQLite's
// last statement is left out, as Qt would take it for a second statement.
void ExecuteBound(sql::TSqlQuery& Query, const String& Text, const std::vector<Variant>& Values);
// The same, False on failure with the error left in the query's LastError.
bool TryExecuteBound(sql::TSqlQuery& Query, const String& Text, const std::vector<Variant>& Values);

}  // namespace orv
