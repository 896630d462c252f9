#include "platform/data/sqlvalues.h"

#include "platform/data/adodb.h"
#include "platform/rtl/dateutils.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace orv {

Variant BytesToVariant(QByteArrayView Bytes) {
  Variant result = VarArrayCreate({0, int(Bytes.size()) - 1}, varByte);
  for (int i = 0; i < int(Bytes.size()); ++i) {
    const int index[] = {i};
    result.ElementRef(index) = Variant(static_cast<uint8_t>(Bytes[i]));
  }
  return result;
}

bool VarIsBytes(const Variant& Value) {
  const Variant& v = const_cast<Variant&>(Value).Deref();
  return VarType(v) == (varArray | varByte) && v.ArrayDimCount() == 1;
}

QByteArray VariantToBytes(const Variant& Value) {
  const Variant& v = const_cast<Variant&>(Value).Deref();
  if (VarIsNull(v) || VarIsClear(v)) return {};
  if (!v.IsArray()) return VarToStr(v).toUtf8();
  const std::span<const Variant> elements = v.ArrayElements();
  QByteArray bytes(qsizetype(elements.size()), Qt::Uninitialized);
  for (size_t i = 0; i < elements.size(); ++i)
    bytes[qsizetype(i)] = static_cast<char>(elements[i].AsInteger());
  return bytes;
}

bool SameStoredValue(const Variant& A, const Variant& B) {
  if (VarType(A) != VarType(B)) return false;
  if (A.IsArray()) return VariantToBytes(A) == VariantToBytes(B);
  return VarCompareValue(A, B) == vrEqual;
}

QVariant VariantToSqlValue(const Variant& Value) {
  const Variant& v = const_cast<Variant&>(Value).Deref();
  if (v.IsArray()) return QVariant(VariantToBytes(v));
  switch (VarType(v) & varTypeMask) {
    case varEmpty:
    case varNull: return QVariant();
    case varBoolean: return QVariant(v.VBoolean());
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: return QVariant(static_cast<qlonglong>(v.AsInt64()));
    case varUInt64: return QVariant(static_cast<qulonglong>(v.VUInt64()));
    case varSingle:
    case varDouble:
    case varCurrency: return QVariant(v.AsDouble());
    case varDate: return QVariant(DateTimeToQDateTime(v.VDouble()));
    default: return QVariant(v.AsString());
  }
}

Variant SqlValueToVariant(const QVariant& Value) {
  if (Value.isNull()) return Variant::Null();
  switch (Value.typeId()) {
    case QMetaType::Bool: return Variant(Value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return Variant(Value.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Variant(static_cast<long long>(Value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return Variant(static_cast<unsigned long long>(Value.toULongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return Variant(Value.toDouble());
    case QMetaType::QDateTime: return Variant::FromDate(QDateTimeToDateTime(Value.toDateTime()));
    case QMetaType::QDate:
      return Variant::FromDate(QDateTimeToDateTime(Value.toDate().startOfDay()));
    case QMetaType::QByteArray: return BytesToVariant(Value.toByteArray());
    default: return Variant(Value.toString());
  }
}

void RaiseSqlError(const QSqlError& Error) {
  String text = Error.databaseText();
  if (text.isEmpty()) text = Error.text();
  throw EADOError(text);
}

void ExecuteBound(QSqlQuery& Query, const String& Text, const std::vector<Variant>& Values) {
  if (Values.empty()) {
    if (!Query.exec(Text)) RaiseSqlError(Query.lastError());
    return;
  }
  if (!Query.prepare(Text)) RaiseSqlError(Query.lastError());
  for (int i = 0; i < int(Values.size()); ++i) Query.bindValue(i, VariantToSqlValue(Values[i]));
  if (!Query.exec()) RaiseSqlError(Query.lastError());
}

}  // namespace orv
