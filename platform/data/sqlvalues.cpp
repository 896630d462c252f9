/*
 * Converts between Variants, Qt SQL's QVariants, byte arrays and date text, and runs SQL
 * statements with bound values. TryExecuteBound takes each Variant through SqlDateText or
 * VariantToSqlValue on its way to the database; SqlValueToVariant and TrySqlDateText bring results
 * back. ExecuteBound adds only the exception, which RaiseSqlError builds from the query's last
 * error. The functions share no state here, apart from the denied function name that RaiseSqlError
 * takes from the SQLite guard.
 */
#include "platform/data/sqlvalues.h"

#include "platform/data/adodb.h"
#include "platform/data/sqlcatalog.h"
#include "platform/data/sqlite_guard.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/native_code.h"

#include <QDateTime>

namespace orv {

Variant BytesToVariant(QByteArrayView Bytes) {
  // The upper bound is size - 1, so three bytes give 0 to 2 and an empty view gives 0 to -1, an
  // array without elements.
  Variant result = VarArrayCreate({0, int(Bytes.size()) - 1}, varByte);
  for (int i = 0; i < int(Bytes.size()); ++i) {
    const int index[] = {i};
    result.ElementRef(index) = Variant(static_cast<uint8_t>(Bytes[i]));
  }
  return result;
}

bool VarIsBytes(const Variant& Value) {
  const Variant& v = const_cast<Variant&>(Value).Deref();
  // The whole type code is compared, so arrays of other element types fail, and so does a byte
  // array of two dimensions.
  return VarType(v) == (varArray | varByte) && v.ArrayDimCount() == 1;
}

QByteArray VariantToBytes(const Variant& Value) {
  const Variant& v = const_cast<Variant&>(Value).Deref();
  // Null and unassigned give an empty array, the same result as a text or byte array of length
  // zero.
  if (VarIsNull(v) || VarIsClear(v)) return {};
  if (!v.IsArray()) return VarToStr(v).toUtf8();
  const std::span<const Variant> elements = v.ArrayElements();
  // The buffer starts uninitialized; this is sound because the loop writes every position. Each
  // element is cut down to one byte.
  QByteArray bytes(qsizetype(elements.size()), Qt::Uninitialized);
  for (size_t i = 0; i < elements.size(); ++i)
    bytes[qsizetype(i)] = static_cast<char>(elements[i].AsInteger());
  return bytes;
}

bool SameStoredValue(const Variant& A, const Variant& B) {
  // Types are compared before values, so an integer 1 and a double 1.0 count as different although
  // they are numerically equal.
  if (VarType(A) != VarType(B)) return false;
  if (A.IsArray()) return VariantToBytes(A) == VariantToBytes(B);
  return VarCompareValue(A, B) == vrEqual;
}

QVariant VariantToSqlValue(const Variant& Value) {
  const Variant& v = const_cast<Variant&>(Value).Deref();
  // Arrays must be caught first: the mask in the switch below strips the array flag, and a byte
  // array would otherwise be read as a single varByte.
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
    // Kept apart from the signed types because values above 9223372036854775807 do not fit a
    // qlonglong.
    case varUInt64: return QVariant(static_cast<qulonglong>(v.VUInt64()));
    case varSingle:
    case varDouble:
    case varCurrency: return QVariant(v.AsDouble());
    case varDate: return QVariant(DateTimeToQDateTime(v.VDouble()));
    default: return QVariant(v.AsString());
  }
}

Variant SqlValueToVariant(const QVariant& Value) {
  // Tested before the type, since a QVariant can carry a column type and still be null; the switch
  // would turn it into 0 or an empty text.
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
      // A date without a time becomes midnight at its start, so the resulting TDateTime has no
      // time part.
      return Variant::FromDate(QDateTimeToDateTime(Value.toDate().startOfDay()));
    case QMetaType::QByteArray: return BytesToVariant(Value.toByteArray());
    default: return Variant(Value.toString());
  }
}

String SqlDateText(TDateTime Value, TFieldType DataType) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(Value, y, m, d, h, n, s, z);
  const String date = QStringLiteral("%1-%2-%3")
                          .arg(y, 4, 10, QLatin1Char('0'))
                          .arg(m, 2, 10, QLatin1Char('0'))
                          .arg(d, 2, 10, QLatin1Char('0'));
  String time = QStringLiteral("%1:%2:%3")
                    .arg(h, 2, 10, QLatin1Char('0'))
                    .arg(n, 2, 10, QLatin1Char('0'))
                    .arg(s, 2, 10, QLatin1Char('0'));
  // Padded to three digits because the digits are a decimal fraction: 5 milliseconds must read
  // ".005", as ".5" would mean 500.
  if (z != 0) time += QStringLiteral(".%1").arg(z, 3, 10, QLatin1Char('0'));
  if (DataType == ftDate) return date;
  if (DataType == ftTime) return time;
  return date + u' ' + time;
}

namespace {

// Reads a number of exactly ADigits digits at APos.
bool ReadDigits(const String& AText, qsizetype& APos, int ADigits, int& AValue) {
  // The length is checked up front, so the loop can index freely. APos moves only on success,
  // while AValue may hold a partial number after a failure.
  if (APos + ADigits > AText.size()) return false;
  AValue = 0;
  for (int i = 0; i < ADigits; ++i) {
    const char16_t c = AText[APos + i].unicode();
    if (c < u'0' || c > u'9') return false;
    AValue = AValue * 10 + (c - u'0');
  }
  APos += ADigits;
  return true;
}

bool ReadTime(const String& AText, qsizetype& APos, TDateTime& ATime) {
  int h, n, s = 0, z = 0;
  // Hour and minute are required, two digits each. The bounds test stands before each character
  // access, and the short circuit keeps h and n from being used unread.
  if (!ReadDigits(AText, APos, 2, h) || APos >= AText.size() || AText[APos++] != u':' ||
      !ReadDigits(AText, APos, 2, n))
    return false;
  if (APos < AText.size() && AText[APos] == u':') {
    ++APos;
    if (!ReadDigits(AText, APos, 2, s)) return false;
    if (APos < AText.size() && AText[APos] == u'.') {
      // Milliseconds, of however many digits the text gives.
      ++APos;
      int digits = 0;
      double fraction = 0, scale = 0.1;
      for (; APos < AText.size() && AText[APos] >= u'0' && AText[APos] <= u'9';
           ++APos, ++digits, scale /= 10)
        fraction += (AText[APos].unicode() - u'0') * scale;
      if (digits == 0) return false;
      // Rounds to the nearest millisecond: ".25" gives 250. ".9996" would round to 1000, so it is
      // held at 999 rather than carried into the seconds.
      z = std::min(999, int(fraction * 1000 + 0.5));
    }
  }
  // The digits were checked only for form; a time such as 25:00 is rejected here.
  return TryEncodeTime(h, n, s, z, ATime);
}

}  // namespace

bool TrySqlDateText(const String& Text, TDateTime& Value) {
  qsizetype pos = 0;
  int y, m, d;
  TDateTime date = 0, time = 0;
  // A colon in third place marks a time alone, since a date has a digit of its year there. The
  // value is then a pure time of day, with day 0.
  if (Text.size() > 2 && Text[2] == u':') {
    if (!ReadTime(Text, pos, time) || pos != Text.size()) return false;
    Value = time;
    return true;
  }
  if (!ReadDigits(Text, pos, 4, y) || pos >= Text.size() || Text[pos++] != u'-' ||
      !ReadDigits(Text, pos, 2, m) || pos >= Text.size() || Text[pos++] != u'-' ||
      !ReadDigits(Text, pos, 2, d) || !TryEncodeDate(y, m, d, date))
    return false;
  if (pos < Text.size()) {
    if (Text[pos] != u' ' && Text[pos] != u'T') return false;
    ++pos;
    if (!ReadTime(Text, pos, time) || pos != Text.size()) return false;
  }
  // Days before 30 December 1899 count backwards, their time of day forwards.
  Value = date < 0 ? date - time : date + time;
  return true;
}

void RaiseSqlError(const sql::TSqlError& Error) {
  // A function the connection's authorizer denied is refused as native code is.
  const String denied = TakeDeniedSqliteFunction();
  // Both conditions are needed: a denied name alone does not show that this particular error came
  // from the denial. If the check returns, the ordinary error below is raised.
  if (!denied.isEmpty() && (Error.DatabaseText + Error.Text).contains(QLatin1String("authoriz")))
    CheckNativeCodeAllowed(denied);
  String text = Error.DatabaseText;
  // SQLite's last call succeeded when Qt itself refused the statement.
  if (text.isEmpty() || text == QLatin1String("not an error")) text = Error.DriverText;
  if (text.isEmpty()) text = Error.Text;
  throw EADOError(text);
}

void ExecuteBound(sql::TSqlQuery& Query, const String& Text,
                  const std::vector<Variant>& Values) {
  if (!TryExecuteBound(Query, Text, Values)) RaiseSqlError(Query.LastError());
}

bool TryExecuteBound(sql::TSqlQuery& Query, const String& Text,
                     const std::vector<Variant>& Values) {
  const TSqlDialect dialect = Query.Dialect();
  const String text = dialect == TSqlDialect::sdSQLite ? WithoutTrailingComments(Text) : Text;
  // Exec runs the text directly, without the Prepare step that the bound path needs.
  if (Values.empty()) return Query.Exec(text);
  if (!Query.Prepare(text)) return false;
  const bool textDates = dialect != TSqlDialect::sdOther;
  for (int i = 0; i < int(Values.size()); ++i) {
    const Variant& value = Values[i];
    // Positions count from 0 in the order of the placeholders. For other dialects a date goes
    // through VariantToSqlValue and arrives as a QDateTime.
    Query.BindValue(i, textDates && VarType(value) == varDate
                           ? QVariant(SqlDateText(value.VDouble()))
                           : VariantToSqlValue(value));
  }
  return Query.Exec();
}

}  // namespace orv
