#pragma once
// Values between the platform's Variants and Qt SQL's QVariants, for the data layer's own
// sources. Integers keep 64 bits both ways; dates travel as QDateTime.

#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

class QSqlError;
class QSqlQuery;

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

// EADOError with the database's own text of the error (Qt's when the database gave none).
[[noreturn]] void RaiseSqlError(const QSqlError& Error);

// Runs a statement with its "?" placeholders bound to the values in order; EADOError on
// failure. A statement without values is sent as it is: PostgreSQL cannot prepare commands such
// as create table.
void ExecuteBound(QSqlQuery& Query, const String& Text, const std::vector<Variant>& Values);

}  // namespace orv
