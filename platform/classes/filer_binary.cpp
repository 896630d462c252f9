// The value level of the binary form format: TReader's and TWriter's primitives and the 80-bit
// extended conversion.

#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// 8-bit strings are in the system code page: UTF-8, with Windows-1252 for older bytes.
String DecodeSystemText(const QByteArray& bytes) { return DecodeText(bytes, teUTF8); }

}  // namespace

// ---- 80-bit extended ----

void DoubleToExtended(double value, unsigned char out[10]) {
  // Splits the double into sign, 11-bit exponent and 52-bit fraction, then rebuilds them around a
  // 64-bit mantissa. For -2.0 the exponent field is 1024, so e = 1024 - 1023 + 16383 = 16384, the
  // mantissa is just bit 63, and the top word becomes 0xC000.
  const auto bits = std::bit_cast<uint64_t>(value);
  const bool negative = bits >> 63;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  int e;
  uint64_t mantissa;
  if (exponent == 0x7FF) {  // infinity or NaN
    e = 0x7FFF;
    // Extended stores its leading one explicitly in bit 63, unlike double. Shifting the 52-bit
    // fraction by 11 puts it directly below that bit.
    mantissa = (uint64_t(1) << 63) | (fraction << 11);
    if (fraction != 0) mantissa |= uint64_t(1) << 62;  // quiet NaN
  } else if (exponent == 0 && fraction == 0) {
    e = 0;
    mantissa = 0;
  } else if (exponent == 0) {  // a double denormal is a normal extended
    // Normalises by moving the highest set bit up to bit 63 and lowering the exponent to match.
    // The smallest denormal has fraction 1, so top = 0, e = 15309 and the mantissa is 1 shifted
    // left by 63, which is again 2^-1074.
    const int top = 63 - std::countl_zero(fraction);
    e = top - 1074 + 16383;
    mantissa = fraction << (63 - top);
  } else {
    e = exponent - 1023 + 16383;
    mantissa = (uint64_t(1) << 63) | (fraction << 11);
  }
  // Bytes go out by shifting, lowest first, so the stored form is little-endian on every host.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
  const unsigned top16 = (negative ? 0x8000u : 0u) | static_cast<unsigned>(e);
  out[8] = static_cast<unsigned char>(top16);
  out[9] = static_cast<unsigned char>(top16 >> 8);
}

double ExtendedToDouble(const unsigned char in[10]) {
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | in[i];
  const unsigned top16 = in[8] | (unsigned(in[9]) << 8);
  const bool negative = top16 & 0x8000;
  const int e = static_cast<int>(top16 & 0x7FFF);
  double result;
  if (e == 0x7FFF) {
    // The shift drops the explicit leading one, leaving only the fraction: zero means infinity,
    // anything else NaN. A NaN's payload is not carried over.
    result = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa == 0) {
    result = 0.0;
  } else {
    // value = mantissa * 2^(e - 16383 - 63); extended denormals use exponent 1.
    const int power = (e == 0 ? 1 : e) - 16383 - 63;
    // The cast rounds the 64-bit mantissa to double precision, and ldexp gives infinity or zero
    // for exponents a double cannot hold. Values that came from DoubleToExtended have zeros in the
    // extra bits and return exactly. For 1.0, e = 16383 gives power -63, and 2^63 * 2^-63 = 1.
    result = std::ldexp(static_cast<double>(mantissa), power);
  }
  return negative ? -result : result;
}

// ---- TFiler ----

TFiler::TNesting::TNesting(TFiler& filer) : FFiler(filer) {
  if (++FFiler.FNesting > MaxFormNesting) {
    // A constructor that throws never gets its destructor run, so the level is taken back here.
    // Otherwise the count would stay one too high after the error.
    --FFiler.FNesting;
    FFiler.NestingError();
  }
}

void TFiler::NestingError() {
  throw EFilerError(
      QStringLiteral("Form nesting too deep (more than %1 levels)").arg(MaxFormNesting));
}

// ---- TReader: the value level ----

TReader::TReader(TStream& stream, int bufferSize)
    : TFiler(stream), FBuffer(static_cast<size_t>(std::max(bufferSize, 16))) {}

TReader::~TReader() {
  // Give back what was read ahead, so the stream stands right after the form. A stream that
  // cannot seek back keeps its position; there is nobody to report that to from here.
  if (FBufPos < FBufEnd) {
    try {
      FStream.Seek(FBufPos - FBufEnd, soCurrent);
    } catch (const Exception&) {
    }
  }
}

void TReader::ReadError(const String& message) { throw EReadError(message); }

void TReader::FlushBuffer() {
  // Seeks backwards by the unread amount: with 100 of 4096 buffered bytes used, the offset is
  // -3996. Both indexes are then cleared so the next read refills from the stream.
  if (FBufPos < FBufEnd) FStream.Seek(FBufPos - FBufEnd, soCurrent);
  FBufPos = FBufEnd = 0;
}

void TReader::SetPosition(int64_t position) {
  FStream.SetPosition(position);
  // Buffered bytes belong to the old position, so they are dropped even when the new position lies
  // within them.
  FBufPos = FBufEnd = 0;
}

void TReader::PropValueError() { ReadError(QStringLiteral("Invalid property value")); }

void TReader::NestingError() {
  ReadError(QStringLiteral("Form nesting too deep (more than %1 levels)").arg(MaxFormNesting));
}

// Overwrites the whole buffer, so it may be called only once every buffered byte has been handed
// out.
void TReader::FillBuffer() {
  FBufPos = 0;
  FBufEnd = static_cast<int>(FStream.Read(FBuffer.data(), static_cast<int64_t>(FBuffer.size())));
  if (FBufEnd <= 0) {
    // A failed or empty read must leave an empty buffer, or Position and Remaining would count
    // with a wrong end index.
    FBufEnd = 0;
    ReadError(QStringLiteral("Stream read error"));
  }
}

void TReader::Read(void* buffer, int64_t count) {
  auto* target = static_cast<char*>(buffer);
  while (count > 0) {
    if (FBufPos == FBufEnd) {
      // A request at least as large as the buffer goes straight to the target without an extra
      // copy. The constructor keeps the buffer at 16 bytes or more, so a one-byte read never takes
      // this path; the places that step back with --FBufPos depend on that.
      if (count >= static_cast<int64_t>(FBuffer.size())) {
        FStream.ReadBuffer(target, count);
        return;
      }
      FillBuffer();
    }
    const int64_t n = std::min<int64_t>(count, FBufEnd - FBufPos);
    std::memcpy(target, FBuffer.data() + FBufPos, static_cast<size_t>(n));
    FBufPos += static_cast<int>(n);
    target += n;
    count -= n;
  }
}

int64_t TReader::Remaining() { return (FBufEnd - FBufPos) + FStream.Remaining(); }

void TReader::SkipBytes(int64_t count) {
  // Checked before moving, because a seek, unlike a read, need not fail at the end of the stream.
  // Skipping 10 bytes with 4 buffered uses up those 4 and seeks over the other 6, leaving the
  // buffer empty and the stream in step.
  if (count < 0 || count > Remaining()) ReadError(QStringLiteral("Stream read error"));
  const int64_t inBuffer = std::min<int64_t>(count, FBufEnd - FBufPos);
  FBufPos += static_cast<int>(inBuffer);
  if (count > inBuffer) FStream.Seek(count - inBuffer, soCurrent);
}

int64_t TReader::ReadCount(int64_t unitSize) {
  unsigned char raw[4];
  Read(raw, 4);
  const int32_t count = TStream::FromLittleEndian<int32_t>(raw);
  // Callers allocate by this count, so a corrupt length has to fail before that happens. The
  // product is 64-bit and cannot overflow. The result is in units, not bytes: 5 for a
  // five-character wide string that takes 10 bytes.
  if (count < 0 || count * unitSize > Remaining()) ReadError(QStringLiteral("Stream read error"));
  return count;
}

TValueType TReader::ReadValue() {
  uint8_t value;
  Read(&value, 1);
  // The byte is not checked against the known types. ReadPrefix relies on this to peek at bytes of
  // 0xF0 and above, and SkipValue rejects unknown ones.
  return static_cast<TValueType>(value);
}

TValueType TReader::NextValue() {
  const TValueType value = ReadValue();
  --FBufPos;  // the byte just read is always in the buffer
  return value;
}

void TReader::CheckValue(TValueType value) {
  if (ReadValue() != value) {
    // Steps back onto the type byte and skips the whole value before raising, so a handler that
    // accepts the error can go on with whatever follows. The other typed readers do the same on a
    // mismatch.
    --FBufPos;
    SkipValue();
    PropValueError();
  }
}

void TReader::ReadSignature() {
  char signature[4];
  Read(signature, 4);
  if (std::memcmp(signature, "TPF0", 4) != 0) ReadError(QStringLiteral("Invalid stream format"));
}

void TReader::ReadPrefix(TFilerFlags& flags, int& childPos) {
  flags = 0;
  // Only peeks, since without a prefix this byte is the length of the class name and must stay
  // unread. A byte of 0xF3 gives flags 3, ffInherited with ffChildPos, and an integer follows.
  // childPos is left alone when its flag is missing, so the caller has to initialise it.
  if ((NextValue() & 0xF0) == 0xF0) {
    flags = ReadValue() & 0x0F;
    if (flags & ffChildPos) childPos = ReadInteger();
  }
}

String TReader::ReadStr() {
  uint8_t length;
  Read(&length, 1);
  QByteArray bytes(length, Qt::Uninitialized);
  Read(bytes.data(), length);
  String text = DecodeSystemText(bytes);
  // Bytes that are not UTF-8 come back as Windows-1252 characters, which can take up to three
  // UTF-8 bytes each: a name the writer could not store again is refused here, so that whatever
  // was read can be written back.
  if (length > MaxShortStringBytes / 3 && text.toUtf8().size() > MaxShortStringBytes)
    ReadError(QStringLiteral("Name too long to be streamed: %1").arg(text.left(40)));
  return text;
}

String TReader::ReadIdent() {
  // The counterpart of WriteIdent: the four words that have value types of their own come back as
  // text, so callers see one kind of result.
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return QStringLiteral("False");
    case vaTrue: return QStringLiteral("True");
    case vaNil: return QStringLiteral("nil");
    case vaNull: return QStringLiteral("Null");
    default: --FBufPos; SkipValue(); PropValueError();
  }
}

int32_t TReader::ReadInteger() {
  // Narrow forms are sign-extended, so a vaInt8 byte of 0xFF reads as -1. A vaInt64 is refused
  // here rather than truncated; callers that expect one use ReadInt64.
  switch (ReadValue()) {
    case vaInt8: {
      int8_t v;
      Read(&v, 1);
      return v;
    }
    case vaInt16: {
      unsigned char raw[2];
      Read(raw, 2);
      return TStream::FromLittleEndian<int16_t>(raw);
    }
    case vaInt32: {
      unsigned char raw[4];
      Read(raw, 4);
      return TStream::FromLittleEndian<int32_t>(raw);
    }
    default: --FBufPos; SkipValue(); PropValueError();
  }
}

int64_t TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    unsigned char raw[8];
    Read(raw, 8);
    return TStream::FromLittleEndian<int64_t>(raw);
  }
  // WriteInteger picks the smallest form that fits, so a 64-bit property often arrives as one of
  // the narrower types.
  return ReadInteger();
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: --FBufPos; SkipValue(); PropValueError();
  }
}

QChar TReader::ReadChar() {
  const String text = ReadString();
  // Length counts UTF-16 units, so an empty string and a surrogate pair are both refused. The
  // value is already consumed, so nothing needs skipping first.
  if (text.size() != 1) PropValueError();
  return text[0];
}

String TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      uint8_t length;
      Read(&length, 1);
      QByteArray bytes(length, Qt::Uninitialized);
      Read(bytes.data(), length);
      return DecodeSystemText(bytes);
    }
    case vaLString: {
      QByteArray bytes(ReadCount(1), Qt::Uninitialized);
      Read(bytes.data(), bytes.size());
      return DecodeSystemText(bytes);
    }
    case vaUTF8String: {
      QByteArray bytes(ReadCount(1), Qt::Uninitialized);
      Read(bytes.data(), bytes.size());
      // Strict UTF-8: invalid bytes turn into replacement characters, without the Windows-1252
      // fallback that vaString and vaLString get.
      return String::fromUtf8(bytes);
    }
    case vaWString: {
      // The stored count is in UTF-16 units, so "AB" is count 2 followed by four bytes. They are
      // copied in raw, and a big-endian host then swaps each unit.
      const int64_t count = ReadCount(2);
      String text(count, Qt::Uninitialized);
      Read(text.data(), count * 2);
      if constexpr (std::endian::native != std::endian::little) {
        for (QChar& c : text) c = QChar(char16_t((c.unicode() >> 8) | (c.unicode() << 8)));
      }
      return text;
    }
    default: --FBufPos; SkipValue(); PropValueError();
  }
}

double TReader::ReadFloat() {
  switch (ReadValue()) {
    case vaExtended: {
      unsigned char raw[10];
      Read(raw, 10);
      return ExtendedToDouble(raw);
    }
    case vaDouble:
    case vaDate: {
      unsigned char raw[8];
      Read(raw, 8);
      return TStream::FromLittleEndian<double>(raw);
    }
    case vaSingle: {
      unsigned char raw[4];
      Read(raw, 4);
      return TStream::FromLittleEndian<float>(raw);
    }
    case vaCurrency: {
      unsigned char raw[8];
      Read(raw, 8);
      return static_cast<double>(TStream::FromLittleEndian<int64_t>(raw)) / Currency::Scale;
    }
    default:
      // Whole numbers are accepted where a float is expected. Handing the type byte back lets
      // ReadInt64 decode them, or skip the value and raise if it is not a number at all.
      --FBufPos;
      return static_cast<double>(ReadInt64());
  }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }

Currency TReader::ReadCurrency() {
  // A stored currency is taken over as its scaled integer, so it never loses digits by passing
  // through a double.
  if (NextValue() == vaCurrency) {
    ReadValue();
    unsigned char raw[8];
    Read(raw, 8);
    return Currency{TStream::FromLittleEndian<int64_t>(raw)};
  }
  const double scaled = std::nearbyint(ReadFloat() * Currency::Scale);
  // Written as a negated test so that NaN, for which every comparison is false, is refused too.
  // The limit lies just under the int64 maximum of about 9.22e18, beyond which the cast would be
  // undefined.
  if (!(std::fabs(scaled) < 9.2e18)) PropValueError();
  return Currency{static_cast<int64_t>(scaled)};
}

TDateTime TReader::ReadDate() { return ReadFloat(); }

QByteArray TReader::ReadBinary() {
  if (ReadValue() != vaBinary) {
    --FBufPos;
    SkipValue();
    PropValueError();
  }
  QByteArray bytes(ReadCount(1), Qt::Uninitialized);
  Read(bytes.data(), bytes.size());
  return bytes;
}

Variant TReader::ReadVariant() {
  // Only peeks at the type, because the typed readers called below expect to consume that byte
  // themselves.
  switch (NextValue()) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Variant::Null();
    case vaInt8: return Variant(static_cast<signed char>(ReadInteger()));
    case vaInt16: return Variant(static_cast<short>(ReadInteger()));
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended:
    case vaDouble: return Variant(ReadFloat());
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return Variant::FromDate(ReadDate());
    case vaString:
    case vaLString:
    case vaUTF8String: return Variant(ReadString());
    // Wide strings keep their own variant type, matching WriteVariant, which writes varOleStr in
    // this form.
    case vaWString: return Variant::FromString(ReadString(), varOleStr);
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaList: {
      // Lists may hold lists, so each level of this recursion counts towards the nesting limit.
      TNesting nesting(*this);
      ReadValue();
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      return VarArrayOf(items);
    }
    default: SkipValue(); PropValueError();
  }
}

std::vector<String> TReader::ReadSetElements() {
  std::vector<String> elements;
  // A set has no count; an empty name ends it, and that terminator is consumed here but not
  // returned.
  for (String name = ReadStr(); !name.isEmpty(); name = ReadStr()) elements.push_back(name);
  return elements;
}

void TReader::SkipSetBody() {
  while (!ReadStr().isEmpty()) {
  }
}

void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

void TReader::SkipValue() {
  // Lists and collections recurse through here, so corrupt input nested too deeply raises an error
  // before the stack runs out.
  TNesting nesting(*this);
  const TValueType value = ReadValue();
  switch (value) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8: SkipBytes(1); break;
    case vaInt16: SkipBytes(2); break;
    case vaInt32:
    case vaSingle: SkipBytes(4); break;
    case vaExtended: SkipBytes(10); break;
    case vaString:
    case vaIdent: ReadStr(); break;
    case vaBinary:
    case vaLString:
    case vaUTF8String: SkipBytes(ReadCount(1)); break;
    case vaWString: SkipBytes(ReadCount(2)); break;
    case vaSet: SkipSetBody(); break;
    // A collection is a run of items closed by vaNull. Each item is an optional integer followed
    // by a list of properties with its own end marker.
    case vaCollection:
      while (!EndOfList()) {
        const TValueType next = NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) SkipValue();
        ReadListBegin();
        while (!EndOfList()) SkipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      break;
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble: SkipBytes(8); break;
    default:
      // The length of an unknown type cannot be known, so there is no way to step over it and
      // reading has to stop.
      ReadError(QStringLiteral("Invalid value type %1").arg(int(value)));
  }
}

void TReader::SkipComponent(bool skipHeader) {
  TNesting nesting(*this);
  // Pass false when the prefix, class name and name have already been read, so that skipping
  // starts at the properties.
  if (skipHeader) {
    TFilerFlags flags;
    int position = 0;
    ReadPrefix(flags, position);
    ReadStr();
    ReadStr();
  }
  while (!EndOfList()) SkipProperty();
  // Two end markers follow in order, one after the properties and one after the children. Both
  // must be consumed, or the parent would take the leftover one for the end of its own list.
  ReadListEnd();
  while (!EndOfList()) SkipComponent(true);
  ReadListEnd();
}

void TReader::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc&,
                             bool) {
  if (readData && SameIdentifier(name, FPropName)) {
    readData(*this);
    // Clearing the name marks the property as read, so later definitions in the same pass no
    // longer match it.
    FPropName.clear();
  }
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
  if (!readData || !SameIdentifier(name, FPropName)) return;
  if (NextValue() != vaBinary) {
    SkipValue();
    // Set only once the value has been passed over, here and below, so at that point the reader
    // already stands at the next property.
    FCanHandleExcepts = true;
    PropValueError();
  }
  // The callback gets its own copy of the data, so however much or little it reads, the reader's
  // position is unaffected.
  TMemoryStream data(ReadBinary());
  FCanHandleExcepts = true;
  readData(data);
  FPropName.clear();
}

// ---- TWriter: the value level ----

void TWriter::WriteValue(TValueType value) {
  const auto byte = static_cast<uint8_t>(value);
  Write(&byte, 1);
}

void TWriter::WriteSignature() { Write("TPF0", 4); }

void TWriter::WritePrefix(TFilerFlags flags, int childPos) {
  // No flags means no prefix byte at all; ReadPrefix then finds the class name's length there.
  if (flags == 0) return;
  const uint8_t prefix = 0xF0 | flags;
  Write(&prefix, 1);
  if (flags & ffChildPos) WriteInteger(childPos);
}

void TWriter::WriteStr(const String& value) {
  const QByteArray bytes = value.toUtf8();
  // Checked before anything is written, as the length has to fit in one byte. An empty string
  // becomes a single zero byte, the mark that ends a set.
  if (bytes.size() > MaxShortStringBytes)
    throw EWriteError(QStringLiteral("Name too long to be streamed: %1").arg(value.left(40)));
  const auto length = static_cast<uint8_t>(bytes.size());
  Write(&length, 1);
  Write(bytes.constData(), length);
}

void TWriter::WriteIdent(const String& ident) {
  if (SameIdentifier(ident, QLatin1String("False"))) {
    WriteValue(vaFalse);
  } else if (SameIdentifier(ident, QLatin1String("True"))) {
    WriteValue(vaTrue);
  } else if (SameIdentifier(ident, QLatin1String("Null"))) {
    WriteValue(vaNull);
  } else if (SameIdentifier(ident, QLatin1String("nil"))) {
    WriteValue(vaNil);
  } else {
    WriteValue(vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteInteger(int64_t value) {
  // For example, 127 takes vaInt8, 128 takes vaInt16 and 40000 takes vaInt32. The original width
  // is not kept, so readers must accept any of the forms.
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(vaInt8);
    FStream.WriteLE(static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(vaInt16);
    FStream.WriteLE(static_cast<int16_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(vaInt32);
    FStream.WriteLE(static_cast<int32_t>(value));
  } else {
    WriteValue(vaInt64);
    FStream.WriteLE(value);
  }
}

void TWriter::WriteString(const String& value) {
  const QByteArray utf8 = value.toUtf8();
  // A tie goes to UTF-16: a lone "é" is 2 bytes either way and is written wide, while "aé" is 3
  // bytes against 4 and stays UTF-8. An empty string also ties, 0 against 0, and is written wide.
  if (utf8.size() >= value.size() * 2) {
    WriteWideString(value);
    return;
  }
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Only non-ASCII text needs the explicit UTF-8 tag; ASCII reads the same in any of these
  // encodings. ASCII of up to 255 bytes gets the one-byte length, longer text the four-byte one.
  if (!ascii) {
    WriteValue(vaUTF8String);
    FStream.WriteLE(static_cast<int32_t>(utf8.size()));
  } else if (utf8.size() <= 255) {
    WriteValue(vaString);
    FStream.WriteLE(static_cast<uint8_t>(utf8.size()));
  } else {
    WriteValue(vaLString);
    FStream.WriteLE(static_cast<int32_t>(utf8.size()));
  }
  Write(utf8.constData(), utf8.size());
}

void TWriter::WriteWideString(const String& value) {
  WriteValue(vaWString);
  // The count is in UTF-16 units, as ReadString expects, not in bytes.
  FStream.WriteLE(static_cast<int32_t>(value.size()));
  for (QChar c : value) FStream.WriteLE(c.unicode());
}

void TWriter::WriteFloat(double value) {
  unsigned char raw[10];
  DoubleToExtended(value, raw);
  WriteValue(vaExtended);
  Write(raw, 10);
}

void TWriter::WriteDouble(double value) {
  WriteValue(vaDouble);
  FStream.WriteLE(value);
}

void TWriter::WriteSingle(float value) {
  WriteValue(vaSingle);
  FStream.WriteLE(value);
}

void TWriter::WriteCurrency(Currency value) {
  WriteValue(vaCurrency);
  FStream.WriteLE(value.Scaled);
}

void TWriter::WriteDate(TDateTime value) {
  WriteValue(vaDate);
  FStream.WriteLE(value);
}

void TWriter::WriteBinary(const QByteArray& data) {
  WriteValue(vaBinary);
  FStream.WriteLE(static_cast<int32_t>(data.size()));
  Write(data.constData(), data.size());
}

void TWriter::WriteBinary(const TStreamProc& writeData) {
  // The length comes before the data, so the content is collected in memory until its size is
  // known.
  TMemoryStream data;
  writeData(data);
  WriteBinary(data.Bytes());
}

void TWriter::WriteSet(const std::vector<String>& elements) {
  WriteValue(vaSet);
  for (const String& element : elements) WriteStr(element);
  // The empty string ends the set, so no element may itself be empty, or the reader would stop
  // there.
  WriteStr(String());
}

void TWriter::WriteVariant(const Variant& variant) {
  const Variant& value = variant.Deref();
  if (value.IsArray()) {
    // Raised before the list is opened, so a refused array leaves no half-written value. The
    // bounds of an accepted one are not stored, only its elements in order.
    if (value.ArrayDimCount() != 1) throw EWriteError(QStringLiteral("Stream write error"));
    TNesting nesting(*this);
    WriteListBegin();
    for (int i = value.ArrayLowBound(1); i <= value.ArrayHighBound(1); ++i)
      WriteVariant(value.GetElement({i}));
    WriteListEnd();
    return;
  }
  switch (value.BaseType()) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varOleStr: WriteWideString(value.AsString()); break;
    case varString:
    case varUString: WriteString(value.AsString()); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    // Only the value decides the stored size, so a varInteger holding 5 is read back as the
    // one-byte variant type.
    case varInt64: WriteInteger(value.AsInt64()); break;
    case varUInt64: WriteInteger(static_cast<int64_t>(value.VUInt64())); break;
    case varSingle: WriteSingle(value.VSingle()); break;
    case varDouble: WriteFloat(value.VDouble()); break;
    case varCurrency: WriteCurrency(value.VCurrency()); break;
    case varDate: WriteDate(value.AsDate()); break;
    case varBoolean: WriteBoolean(value.VBoolean()); break;
    default:
      try {
        // Other types are written as their text. The conversion runs before WriteString starts, so
        // a value that has none fails with nothing written.
        WriteString(value.AsString());
      } catch (const Exception&) {
        throw EWriteError(QStringLiteral("Stream write error"));
      }
  }
}

// The path is put in front as it stands, so it must already end in its dot: "Font." and "Name"
// give "Font.Name".
void TWriter::WritePropName(const String& name) { WriteStr(FPropPath + name); }

void TWriter::DefineProperty(const String& name, const TReaderProc&,
                             const TWriterProc& writeData, bool hasData) {
  if (hasData && writeData) {
    WritePropName(name);
    // The callback must write exactly one value, since a reader skipping this property passes over
    // the name and one value.
    writeData(*this);
  }
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
  if (hasData && writeData) {
    WritePropName(name);
    WriteBinary(writeData);
  }
}

}  // namespace orv
