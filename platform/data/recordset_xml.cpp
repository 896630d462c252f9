/*
 * Writes a dataset's columns and records as an XML text in one pass, and parses such a text back
 * into columns and a record store. Reading is pulled from one QXmlStreamReader that the helpers
 * share: NextElement steps to a child or to the current element's end, and each helper that reads
 * an element must leave the reader on its end tag, or the loops above it would lose their level.
 * Columns come before rows because the number of values in a row and the handling of decimals
 * depend on them. Input that doesn't fit throws, so a caller never gets half a recordset.
 */
#include "platform/data/recordset_xml.h"

#include "platform/classes/typinfo.h"
#include "platform/data/adodb.h"
#include "platform/data/data_variants.h"
#include "platform/data/sqlvalues.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace orv {

namespace {

struct TXmlValueKind {
  const char* Name;
  TVarType Type;
};

// Both directions search this table: WriteValue goes from type to name, ReadValue from name to
// type. The names are part of the file format, so renaming one makes existing files unreadable. A
// new entry also needs a case in both switches: without one, writing treats it as an integer and
// reading refuses it as an unknown kind.
constexpr TXmlValueKind XmlKinds[] = {
    {"empty", varEmpty},       {"null", varNull},       {"boolean", varBoolean},
    {"smallint", varSmallint}, {"integer", varInteger}, {"shortint", varShortInt},
    {"byte", varByte},         {"word", varWord},       {"longword", varLongWord},
    {"int64", varInt64},       {"uint64", varUInt64},   {"single", varSingle},
    {"double", varDouble},     {"date", varDate},       {"currency", varCurrency},
    {"olestr", varOleStr},     {"string", varString},   {"ustring", varUString}};
constexpr const char* XmlBytesKind = "bytes";

// Being noreturn, it can end a function that must return a value, and a case that calls it doesn't
// run on into the next one.
[[noreturn]] void Fail(const String& Reason) {
  throw EADOError(QStringLiteral("Invalid recordset file: %1").arg(Reason));
}

// Characters XML carries unchanged in an attribute (Tab and LF are not: attribute values
// are normalized) or in an element's text (there Tab and LF are kept, CR is not).
bool CarriedUnchanged(const String& Text, bool Attribute) {
  for (const QChar c : Text) {
    const char16_t unit = c.unicode();
    if (unit == u'\t' || unit == u'\n') {
      if (Attribute) return false;
      continue;
    }
    // A surrogate is refused even as half of a valid pair, so a text with a character beyond
    // U+FFFF goes as base64. Carriage return falls under the 0x20 test; a parser would hand it
    // back as a line feed.
    if (unit < 0x20 || c.isSurrogate() || unit >= 0xFFFE) return false;
  }
  return true;
}

// The units are put in little-endian order whatever the host's order is, so the file doesn't
// depend on the machine. "A" becomes the bytes 41 00, which are "QQA=" in base64.
QByteArray Utf16Bytes(const String& Text) {
  QByteArray bytes;
  bytes.reserve(Text.size() * 2);
  for (const QChar c : Text) {
    const uint16_t le = qToLittleEndian(c.unicode());
    bytes.append(reinterpret_cast<const char*>(&le), 2);
  }
  return bytes;
}

QByteArray Base64(const String& Text, const char* What) {
  // Without the abort option Qt skips characters outside the base64 alphabet and returns shortened
  // data instead of an error. What names the item in the message.
  const auto decoded =
      QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || !Text.isSimpleText())
    Fail(QStringLiteral("%1 is not base64").arg(QLatin1String(What)));
  return *decoded;
}

String Utf16Text(const String& Encoded, const char* What) {
  const QByteArray bytes = Base64(Encoded, What);
  // Each unit takes two bytes, so an odd count would leave half a unit over.
  if (bytes.size() % 2) Fail(QStringLiteral("%1 has an odd number of bytes").arg(What));
  // The buffer starts uninitialized; the loop below sets each unit. Units aren't checked for
  // pairing, so a lone surrogate comes back as it was written.
  String text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(qFromLittleEndian<uint16_t>(bytes.constData() + i * 2));
  return text;
}

String FloatText(double Value, int Digits) {
  // These three spellings are matched letter for letter by FloatValue, so the two functions must
  // change together.
  if (std::isnan(Value)) return QStringLiteral("NaN");
  if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  return QString::number(Value, 'g', Digits);
}

template <class TFloat> TFloat FloatValue(const String& Text) {
  if (Text == QLatin1String("NaN")) return std::numeric_limits<TFloat>::quiet_NaN();
  if (Text == QLatin1String("INF")) return std::numeric_limits<TFloat>::infinity();
  if (Text == QLatin1String("-INF")) return -std::numeric_limits<TFloat>::infinity();
  // A single was written as the double that holds it exactly.
  bool ok = false;
  const TFloat value = TFloat(Text.toDouble(&ok));
  if (!ok || !std::isfinite(value)) Fail(QStringLiteral("a number reads \"%1\"").arg(Text));
  return value;
}

// Writes one <v> element. The order of calls matters: the stream writer takes attributes only
// directly after the start tag, so kind, and enc where needed, must come before any characters.
void WriteValue(QXmlStreamWriter& Xml, const Variant& Value) {
  Xml.writeStartElement(QStringLiteral("v"));
  const auto kind = [&](const char* Name) {
    Xml.writeAttribute(QStringLiteral("t"), QLatin1String(Name));
  };
  const auto text = [&](const char* Name, const String& Text) {
    kind(Name);
    if (CarriedUnchanged(Text, false)) {
      Xml.writeCharacters(Text);
    } else {
      Xml.writeAttribute(QStringLiteral("enc"), QStringLiteral("utf16"));
      Xml.writeCharacters(QString::fromLatin1(Utf16Bytes(Text).toBase64()));
    }
  };
  const TVarType type = Value.VType();
  const char* name = nullptr;
  for (const TXmlValueKind& k : XmlKinds)
    if (k.Type == type) name = k.Name;
  // Byte arrays and decimals are tested before the table's result is looked at, because a type
  // without a name there ends in the exception below.
  if (VarIsBytes(Value)) {
    kind(XmlBytesKind);
    Xml.writeCharacters(QString::fromLatin1(VariantToBytes(Value).toBase64()));
  } else if (VarIsFMTBcd(Value)) {
    // A decimal goes as its exact text; its column's type reads it back.
    text("ustring", VarToStr(Value));
  } else if (!name) {
    throw EADOError(QStringLiteral("Cannot save a value of type %1").arg(type));
  } else {
    switch (type) {
      case varEmpty:
      case varNull: kind(name); break;
      case varBoolean:
        kind(name);
        Xml.writeCharacters(Value.VBoolean() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
      // Has its own case because values above 9223372036854775807 don't fit the signed integer
      // that the default case writes.
      case varUInt64:
        kind(name);
        Xml.writeCharacters(QString::number(Value.AsUInt64()));
        break;
      case varSingle:
        kind(name);
        // Widening a float to double is exact, and 17 significant digits identify a double
        // uniquely. The single nearest 0.1 is written as 0.10000000149011612, which narrows back
        // to the same float.
        Xml.writeCharacters(FloatText(double(Value.VSingle()), 17));
        break;
      case varDouble:
      case varDate:
        kind(name);
        Xml.writeCharacters(FloatText(Value.VDouble(), 17));
        break;
      case varCurrency:
        kind(name);
        // Written as the integer it is stored as, so no rounding through a floating-point number
        // takes place.
        Xml.writeCharacters(QString::number(Value.VCurrency().Scaled));
        break;
      case varOleStr:
      case varString:
      case varUString: text(name, Value.VString()); break;
      default:  // the integers
        kind(name);
        Xml.writeCharacters(QString::number(Value.AsInt64()));
    }
  }
  Xml.writeEndElement();
}

// The next element inside the current one; false at the current one's end. Declarations
// (and the entities they could define) are refused, and so is text between elements.
bool NextElement(QXmlStreamReader& Xml) {
  // atEnd is also true after a parse error, so malformed XML leaves the loop and is reported below
  // with the reader's own message.
  while (!Xml.atEnd()) {
    switch (Xml.readNext()) {
      case QXmlStreamReader::StartElement: return true;
      // Callers have read each child up to its own end tag, so an end tag met here closes the
      // element they are inside.
      case QXmlStreamReader::EndElement: return false;
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference: Fail(QStringLiteral("it declares entities"));
      case QXmlStreamReader::Characters:
        // Whitespace must pass, since the writer's automatic formatting puts line breaks and
        // indentation between elements.
        if (!Xml.isWhitespace()) Fail(QStringLiteral("text stands between elements"));
        break;
      default: break;
    }
  }
  Fail(Xml.hasError() ? Xml.errorString() : QStringLiteral("it ends early"));
}

void ExpectElement(QXmlStreamReader& Xml, const char* Name) {
  if (!NextElement(Xml) || Xml.name() != QLatin1String(Name))
    Fail(QStringLiteral("a <%1> element is missing").arg(QLatin1String(Name)));
}

String ElementText(QXmlStreamReader& Xml) {
  // Reads on to the element's end tag, which is where NextElement expects to continue. A child
  // element inside the text raises an error on the reader.
  String text = Xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
  if (Xml.hasError()) Fail(Xml.errorString());
  return text;
}

int64_t IntegerValue(const String& Text, int64_t Low, int64_t High) {
  bool ok = false;
  const qlonglong value = Text.toLongLong(&ok);
  // Text beyond 64 bits already fails in toLongLong; the bounds catch the narrower kinds. For a
  // byte, with bounds 0 to 255, "300" is refused rather than cut down to 44.
  if (!ok || value < Low || value > High)
    Fail(QStringLiteral("an integer reads \"%1\"").arg(Text));
  return value;
}

Variant ReadValue(QXmlStreamReader& Xml) {
  const QXmlStreamAttributes attributes = Xml.attributes();
  // The attributes are taken before ElementText is called, because that call moves the reader off
  // the start tag.
  const String name = attributes.value(QLatin1String("t")).toString();
  const String encoding = attributes.value(QLatin1String("enc")).toString();
  const bool utf16 = encoding == QLatin1String("utf16");
  if (!encoding.isEmpty() && !utf16) Fail(QStringLiteral("unknown text encoding"));
  const String text = ElementText(Xml);
  if (name == QLatin1String(XmlBytesKind)) return BytesToVariant(Base64(text, "a byte array"));
  // varError isn't in the table, so a missing or unknown t keeps it and ends in the default case.
  TVarType type = varError;
  for (const TXmlValueKind& k : XmlKinds)
    if (name == QLatin1String(k.Name)) type = k.Type;
  const bool isText = type == varOleStr || type == varString || type == varUString;
  if (utf16 && !isText) Fail(QStringLiteral("only texts have an encoding"));
  switch (type) {
    case varEmpty:
    case varNull:
      if (!text.isEmpty()) Fail(QStringLiteral("an empty value holds text"));
      return type == varNull ? Variant::Null() : Variant();
    case varBoolean:
      if (text != QLatin1String("true") && text != QLatin1String("false"))
        Fail(QStringLiteral("a Boolean is neither true nor false"));
      return Variant(text == QLatin1String("true"));
    // In this and the following integer cases the cast selects the Variant's type, and the bounds
    // given to IntegerValue make sure the cast loses nothing.
    case varSmallint: return Variant(short(IntegerValue(text, INT16_MIN, INT16_MAX)));
    case varInteger: return Variant(int(IntegerValue(text, INT32_MIN, INT32_MAX)));
    case varShortInt:
      return Variant(static_cast<signed char>(IntegerValue(text, INT8_MIN, INT8_MAX)));
    case varByte: return Variant(static_cast<unsigned char>(IntegerValue(text, 0, UINT8_MAX)));
    case varWord: return Variant(static_cast<unsigned short>(IntegerValue(text, 0, UINT16_MAX)));
    case varLongWord: return Variant(static_cast<unsigned>(IntegerValue(text, 0, UINT32_MAX)));
    case varInt64:
      return Variant(static_cast<long long>(IntegerValue(text, INT64_MIN, INT64_MAX)));
    case varUInt64: {
      bool ok = false;
      const qulonglong value = text.toULongLong(&ok);
      if (!ok) Fail(QStringLiteral("an integer reads \"%1\"").arg(text));
      return Variant(static_cast<unsigned long long>(value));
    }
    case varSingle: return Variant(FloatValue<float>(text));
    case varDouble: return Variant(FloatValue<double>(text));
    case varDate: return Variant::FromDate(FloatValue<double>(text));
    case varCurrency: return Variant(Currency{IntegerValue(text, INT64_MIN, INT64_MAX)});
    case varOleStr:
    case varString:
    case varUString: {
      String value = utf16 ? Utf16Text(text, "a text") : text;
      if (type == varUString) return Variant(std::move(value));
      // The type is passed along so that an olestr or string value doesn't come back as a ustring.
      return Variant::FromString(std::move(value), type);
    }
    default: Fail(QStringLiteral("unknown value kind \"%1\"").arg(name));
  }
}

TColumnInfo ReadColumn(QXmlStreamReader& Xml) {
  const QXmlStreamAttributes attributes = Xml.attributes();
  const auto attribute = [&](const char* Name) {
    // Tests for presence, not content: an absent attribute is refused, while an empty column name
    // is accepted.
    if (!attributes.hasAttribute(QLatin1String(Name)))
      Fail(QStringLiteral("a column has no %1").arg(QLatin1String(Name)));
    return attributes.value(QLatin1String(Name)).toString();
  };
  const auto count = [&](const char* Name) {
    return int(IntegerValue(attribute(Name), 0, INT32_MAX));
  };
  const auto flag = [&](const char* Name) {
    const String value = attribute(Name);
    if (value != QLatin1String("0") && value != QLatin1String("1"))
      Fail(QStringLiteral("a column's %1 is neither 0 nor 1").arg(QLatin1String(Name)));
    return value == QLatin1String("1");
  };
  TColumnInfo column;
  const String encoding = attributes.value(QLatin1String("enc")).toString();
  if (encoding == QLatin1String("utf16"))
    column.Name = Utf16Text(attribute("name"), "a column name");
  else if (encoding.isEmpty())
    column.Name = attribute("name");
  else
    Fail(QStringLiteral("unknown text encoding"));
  // Field types are stored by name, so files survive a renumbering of the enum but not a renamed
  // member.
  const int type = GetEnumValue(TypeInfo<TFieldType>(), attribute("type"));
  if (type < 0) Fail(QStringLiteral("unknown field type"));
  column.DataType = TFieldType(type);
  column.Size = count("size");
  column.Precision = count("precision");
  column.Required = flag("required");
  column.ReadOnly = flag("readonly");
  // Also moves the reader to the column's end tag, which the loop in ReadRecordsetXml relies on.
  if (NextElement(Xml)) Fail(QStringLiteral("a column holds elements"));
  return column;
}

}  // namespace

QByteArray WriteRecordsetXml(const std::vector<TColumnInfo>& Columns,
                             const TRecordStore& Records) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("recordset"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  xml.writeStartElement(QStringLiteral("columns"));
  for (const TColumnInfo& column : Columns) {
    xml.writeStartElement(QStringLiteral("column"));
    // Attribute rules are stricter than those for text: a name holding a tab or line feed goes as
    // base64, though a value with the same characters would be written plainly.
    if (CarriedUnchanged(column.Name, true)) {
      xml.writeAttribute(QStringLiteral("name"), column.Name);
    } else {
      xml.writeAttribute(QStringLiteral("name"),
                         QString::fromLatin1(Utf16Bytes(column.Name).toBase64()));
      xml.writeAttribute(QStringLiteral("enc"), QStringLiteral("utf16"));
    }
    xml.writeAttribute(QStringLiteral("type"),
                       GetEnumName(TypeInfo<TFieldType>(), int(column.DataType)));
    xml.writeAttribute(QStringLiteral("size"), QString::number(column.Size));
    xml.writeAttribute(QStringLiteral("precision"), QString::number(column.Precision));
    xml.writeAttribute(QStringLiteral("required"), column.Required ? "1" : "0");
    xml.writeAttribute(QStringLiteral("readonly"), column.ReadOnly ? "1" : "0");
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("rows"));
  const int columns = int(Columns.size());
  for (int record = 0; record < Records.Count(); ++record) {
    const Variant* values = Records.Values(record);
    xml.writeStartElement(QStringLiteral("row"));
    for (int i = 0; i < columns; ++i)
      WriteValue(xml, i < Records.Columns() ? values[i] : Variant());
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

TRecordsetContents ReadRecordsetXml(QByteArrayView Bytes) {
  QXmlStreamReader xml(QByteArray(Bytes.data(), Bytes.size()));
  ExpectElement(xml, "recordset");
  if (xml.attributes().value(QLatin1String("version")) != QLatin1String("1"))
    Fail(QStringLiteral("unknown version"));
  TRecordsetContents contents;
  ExpectElement(xml, "columns");
  while (NextElement(xml)) {
    if (xml.name() != QLatin1String("column")) Fail(QStringLiteral("a <column> is missing"));
    contents.Columns.push_back(ReadColumn(xml));
  }
  const size_t columns = contents.Columns.size();
  // Must come before the first Append, so that the store's records have room for one value per
  // column.
  contents.Records.Reset(int(columns));
  ExpectElement(xml, "rows");
  while (NextElement(xml)) {
    if (xml.name() != QLatin1String("row")) Fail(QStringLiteral("a <row> is missing"));
    // A row is gathered here first and moved into the store only when it is complete.
    std::vector<Variant> row;
    while (NextElement(xml)) {
      if (xml.name() != QLatin1String("v")) Fail(QStringLiteral("a <v> is missing"));
      // Checked before the push, which keeps the column index used below within range.
      if (row.size() == columns) Fail(QStringLiteral("a row has more values than columns"));
      row.push_back(ReadValue(xml));
      // A decimal was written as a ustring, so only its column's type tells that "12.50" has to
      // become a decimal again.
      if (!SettleDecimal(contents.Columns[row.size() - 1].DataType, row.back()))
        Fail(QStringLiteral("a decimal that is no number"));
    }
    if (row.size() != columns) Fail(QStringLiteral("a row has fewer values than columns"));
    std::move(row.begin(), row.end(), contents.Records.Append());
  }
  if (NextElement(xml)) Fail(QStringLiteral("elements follow the rows"));
  // Reads to the end of the input so that trailing content is noticed; comments and whitespace
  // after the root pass.
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::DTD)
      Fail(QStringLiteral("more follows the recordset"));
  }
  // A parse error also ends the loop above, so it has to be asked for separately.
  if (xml.hasError()) Fail(xml.errorString());
  return contents;
}

bool IsRecordsetXml(QByteArrayView Bytes) {
  // Looks only at the first byte after an optional UTF-8 byte order mark and whitespace. A binary
  // file starts with "O" and gives false, as does empty or blank input; true doesn't mean the XML
  // is valid.
  qsizetype at = Bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (at < Bytes.size() && QChar::isSpace(uchar(Bytes[at]))) ++at;
  return at < Bytes.size() && Bytes[at] == '<';
}

}  // namespace orv
