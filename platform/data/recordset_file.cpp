/*
 * Turns columns and records into one block of bytes and back. The writer puts down a signature,
 * the column count and descriptions, the record count, then the values row by row, each led by a
 * kind byte. The reader takes the same fields in the same order and checks each count against the
 * bytes left before relying on it, raising EADOError on a mismatch. A change to the layout on one
 * side therefore needs the same change on the other. Numbers are little-endian whatever the
 * machine.
 */
#include "platform/data/recordset_file.h"

#include "platform/data/adodb.h"
#include "platform/data/data_variants.h"
#include "platform/data/sqlvalues.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace orv {

namespace {

constexpr char Signature[8] = {'O', 'R', 'V', 'R', 'S', 'E', 'T', '\x01'};
// Has to differ from every variant type written as a kind byte, as both share that byte.
constexpr uint8_t BytesKind = 0xFF;
// Single bits, joined into one byte: a column that is both required and read-only stores 3.
constexpr uint8_t FlagRequired = 1, FlagReadOnly = 2;

class TRecordsetWriter {
public:
  void Bytes(const void* data, size_t size) {
    FOut.append(static_cast<const char*>(data), qsizetype(size));
  }
  void U8(uint8_t value) { FOut.append(char(value)); }
  void U32(uint32_t value) {
    const uint32_t le = qToLittleEndian(value);
    Bytes(&le, 4);
  }
  void U64(uint64_t value) {
    const uint64_t le = qToLittleEndian(value);
    Bytes(&le, 8);
  }
  // Stores the bits themselves, so the number comes back exactly, with no rounding through text.
  void Double(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    U64(bits);
  }
  // The count is in UTF-16 units, not bytes: "ab" takes 4 bytes for the count and 4 for the text.
  void Text(const String& text) {
    U32(uint32_t(text.size()));
    for (QChar unit : text) {
      const uint16_t le = qToLittleEndian(unit.unicode());
      Bytes(&le, 2);
    }
  }
  void Value(const Variant& value);
  QByteArray Take() { return std::move(FOut); }

private:
  QByteArray FOut;
};

void TRecordsetWriter::Value(const Variant& value) {
  // Comes first because a byte array's type matches no case below.
  if (VarIsBytes(value)) {
    const QByteArray bytes = VariantToBytes(value);
    U8(BytesKind);
    U32(uint32_t(bytes.size()));
    Bytes(bytes.constData(), size_t(bytes.size()));
    return;
  }
  const TVarType type = value.VType();
  switch (type) {
    case varEmpty:
    case varNull: U8(uint8_t(type)); return;
    case varBoolean:
      U8(uint8_t(type));
      U8(value.VBoolean() ? 1 : 0);
      return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      U8(uint8_t(type));
      // All these widths are written as eight bytes, the sign extended, so a value takes nine with
      // its kind. The kind byte brings back the width, and the reader checks the range against it.
      U64(uint64_t(value.AsInt64()));
      return;
    case varUInt64:
      U8(uint8_t(type));
      U64(value.AsUInt64());
      return;
    case varSingle: {
      U8(uint8_t(type));
      const float single = value.VSingle();
      uint32_t bits;
      std::memcpy(&bits, &single, 4);
      U32(bits);
      return;
    }
    case varDouble:
    case varDate:
      U8(uint8_t(type));
      Double(value.VDouble());
      return;
    case varCurrency:
      U8(uint8_t(type));
      // The scaled integer is written as it stands, so no decimals are lost in a floating-point
      // step.
      U64(uint64_t(value.VCurrency().Scaled));
      return;
    case varOleStr:
    case varString:
    case varUString:
      // The string kinds do not fit a byte: they are told apart by a second byte.
      U8(uint8_t(varOleStr));
      // Tells the reader which string kind to rebuild: 0 for varOleStr, 1 for varString, 2 for
      // varUString.
      U8(type == varOleStr ? 0 : (type == varString ? 1 : 2));
      Text(value.VString());
      return;
    default:
      // A decimal of its own kind goes as its exact text; its column's type reads it back.
      if (VarIsFMTBcd(value)) {
        U8(uint8_t(varOleStr));
        U8(2);
        Text(VarToStr(value));
        return;
      }
      throw EADOError(QStringLiteral("Cannot save a value of type %1").arg(type));
  }
}

class TRecordsetReader {
public:
  // Keeps a view and copies nothing, so the bytes must outlive the reader.
  explicit TRecordsetReader(QByteArrayView bytes) : FData(bytes) {}
  // Being noreturn, it can end a branch of Value that returns nothing.
  [[noreturn]] static void Fail(const char* reason) {
    throw EADOError(QStringLiteral("Invalid recordset file: %1").arg(QLatin1String(reason)));
  }
  size_t Left() const { return size_t(FData.size()) - FPos; }
  const char* Take(size_t size) {
    // FPos never passes the end, so Left cannot wrap below zero. Comparing with it, rather than
    // adding size to FPos, also keeps a huge size from overflowing.
    if (size > Left()) Fail("it ends early");
    const char* at = FData.data() + FPos;
    FPos += size;
    return at;
  }
  uint8_t U8() { return uint8_t(*Take(1)); }
  uint32_t U32() { return qFromLittleEndian<uint32_t>(Take(4)); }
  uint64_t U64() { return qFromLittleEndian<uint64_t>(Take(8)); }
  double Double() {
    const uint64_t bits = U64();
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
  }
  String Text() {
    const uint32_t count = U32();
    // Checked before the string is allocated, so a false count costs no memory. Dividing what is
    // left avoids doubling the count, which could overflow where size_t has 32 bits.
    if (count > Left() / 2) Fail("a text is longer than the file");
    const char* units = Take(size_t(count) * 2);
    String text(qsizetype(count), Qt::Uninitialized);
    for (uint32_t i = 0; i < count; ++i)
      text[qsizetype(i)] = QChar(qFromLittleEndian<uint16_t>(units + size_t(i) * 2));
    return text;
  }
  // An integer that its type holds.
  int64_t Integer(int64_t low, int64_t high) {
    // Stored as 64 bits even for narrow kinds, so 300 under varByte is possible in the bytes; it
    // is refused here instead of being cut to 44 by the cast.
    const int64_t value = int64_t(U64());
    if (value < low || value > high) Fail("an integer out of its type's range");
    return value;
  }
  Variant Value();

private:
  QByteArrayView FData;
  size_t FPos = 0;
};

Variant TRecordsetReader::Value() {
  const uint8_t kind = U8();
  switch (kind) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varBoolean: {
      const uint8_t flag = U8();
      // The writer puts down just 0 or 1, so another number means damaged data.
      if (flag > 1) Fail("a Boolean is neither 0 nor 1");
      return Variant(flag == 1);
    }
    case varSmallint: return Variant(short(Integer(INT16_MIN, INT16_MAX)));
    case varInteger: return Variant(int(Integer(INT32_MIN, INT32_MAX)));
    case varShortInt: return Variant(static_cast<signed char>(Integer(INT8_MIN, INT8_MAX)));
    case varByte: return Variant(static_cast<unsigned char>(Integer(0, UINT8_MAX)));
    case varWord: return Variant(static_cast<unsigned short>(Integer(0, UINT16_MAX)));
    case varLongWord: return Variant(static_cast<unsigned>(Integer(0, UINT32_MAX)));
    case varInt64: return Variant(static_cast<long long>(U64()));
    case varUInt64: return Variant(static_cast<unsigned long long>(U64()));
    case varSingle: {
      const uint32_t bits = U32();
      float single;
      std::memcpy(&single, &bits, 4);
      return Variant(single);
    }
    case varDouble: return Variant(Double());
    case varDate: return Variant::FromDate(Double());
    case varCurrency: return Variant(Currency{int64_t(U64())});
    case varOleStr: {
      const uint8_t which = U8();
      if (which > 2) Fail("unknown string kind");
      String text = Text();
      // Decimals also arrive here, as kind 2 text; SettleDecimal turns them back once the column's
      // type is known.
      if (which == 2) return Variant(std::move(text));
      return Variant::FromString(std::move(text), which == 0 ? varOleStr : varString);
    }
    case BytesKind: {
      const uint32_t size = U32();
      return BytesToVariant(QByteArrayView(Take(size), qsizetype(size)));
    }
    default: Fail("unknown value kind");
  }
}

}  // namespace

// Decimals are saved as their texts.
bool SettleDecimal(TFieldType Type, Variant& Value) {
  // Other column types, and decimals that are not text, such as Null, pass unchanged. False is
  // returned for text that is no number, with Value left as it was.
  if ((Type != ftBCD && Type != ftFMTBcd) || !VarIsStr(Value)) return true;
  TBcd bcd;
  if (!TryStrToBcd(Value.AsString(), bcd)) return false;
  Value = VarFMTBcdCreate(bcd);
  return true;
}

// Throws for a value whose kind has no form in the layout, in which case no bytes are returned at
// all.
QByteArray WriteRecordset(const std::vector<TColumnInfo>& Columns, const TRecordStore& Records) {
  TRecordsetWriter out;
  out.Bytes(Signature, sizeof Signature);
  out.U32(uint32_t(Columns.size()));
  for (const TColumnInfo& column : Columns) {
    out.Text(column.Name);
    out.U8(uint8_t(column.DataType));
    out.U32(uint32_t(column.Size));
    out.U8(uint8_t((column.Required ? FlagRequired : 0) | (column.ReadOnly ? FlagReadOnly : 0)));
  }
  const int columns = int(Columns.size());
  out.U32(uint32_t(Records.Count()));
  for (int record = 0; record < Records.Count(); ++record) {
    const Variant* values = Records.Values(record);
    // The row is as wide as Columns says, since the reader counts on that: a narrower store is
    // filled up with empty values, and extra store columns are left out.
    for (int i = 0; i < columns; ++i) out.Value(i < Records.Columns() ? values[i] : Variant());
  }
  return out.Take();
}

TRecordsetContents ReadRecordset(QByteArrayView Bytes) {
  TRecordsetReader in(Bytes);
  // Take throws first when there are fewer than eight bytes, so the comparison stays within the
  // data.
  if (std::memcmp(in.Take(sizeof Signature), Signature, sizeof Signature) != 0)
    TRecordsetReader::Fail("no recordset signature");
  TRecordsetContents contents;
  // The ten bytes are 4 for an empty name's length, 1 for the type, 4 for the size and 1 for the
  // flags.
  const uint32_t columns = in.U32();
  // Each column takes at least ten bytes: a count beyond that is a lie, not an allocation.
  if (columns > in.Left() / 10) TRecordsetReader::Fail("more columns than the file holds");
  for (uint32_t i = 0; i < columns; ++i) {
    TColumnInfo column;
    column.Name = in.Text();
    const uint8_t type = in.U8();
    // This is the upper limit of the types accepted; a field type numbered above db::ftSingle
    // would be written but refused here.
    if (type > uint8_t(db::ftSingle)) TRecordsetReader::Fail("unknown field type");
    column.DataType = TFieldType(type);
    // Read as signed, so 0xFFFFFFFF turns into -1 and is refused below.
    column.Size = int(int32_t(in.U32()));
    if (column.Size < 0) TRecordsetReader::Fail("negative column size");
    const uint8_t flags = in.U8();
    if (flags & ~(FlagRequired | FlagReadOnly)) TRecordsetReader::Fail("unknown column flags");
    column.Required = flags & FlagRequired;
    column.ReadOnly = flags & FlagReadOnly;
    contents.Columns.push_back(std::move(column));
  }
  // The product is taken in 64 bits: 65536 records of 65536 columns would come to 0 in 32 bits and
  // pass the check.
  const uint32_t records = in.U32();
  // Each value takes at least a byte; records without columns would take none.
  if (columns == 0 ? records != 0 : uint64_t(records) * columns > in.Left())
    TRecordsetReader::Fail("more records than the file holds");
  // Sets the row width, so it must come before the first Append.
  contents.Records.Reset(int(columns));
  for (uint32_t record = 0; record < records; ++record) {
    Variant* values = contents.Records.Append();
    for (uint32_t i = 0; i < columns; ++i) {
      values[i] = in.Value();
      if (!SettleDecimal(contents.Columns[i].DataType, values[i]))
        TRecordsetReader::Fail("a decimal that is no number");
    }
  }
  // The data must end exactly with the last value; anything left over means the counts and the
  // content disagree.
  if (in.Left() != 0) TRecordsetReader::Fail("bytes after the last record");
  return contents;
}

}  // namespace orv
