/*
 * Converts between bytes and UTF-16 text for UTF-8, both UTF-16 byte orders, Windows-1252 and
 * numbered code pages, and reads and writes whole text files. Decoding without a given encoding
 * goes by the byte order mark and otherwise takes the bytes as UTF-8. Bytes that are not valid
 * UTF-8 are read singly as Windows-1252, so malformed input still yields text instead of an error.
 * The UTF-8 and UTF-16 decoders report each step to a callback, from which DecodeTextPieces builds
 * a map from bytes to text units; the other callers pass an empty one.
 */
#include "platform/rtl/textcodec.h"

#include "platform/rtl/exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace orv {

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same number, as the platform's conversion does, so every byte survives.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Cp1252ToUnicode(uint8_t b) {
  // Only 0x80 to 0x9F need the table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
  return b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b);
}

// Reverses the table by searching it: U+2019 is entry 18, so it becomes byte 0x92. A unit with no
// byte of its own becomes '?', and so does each half of a surrogate pair.
char UnicodeToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (Cp1252High[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// Length of the valid UTF-8 sequence at p (strict: no overlong forms, no surrogates, nothing
// above U+10FFFF), or 0 when the bytes there are not one.
int Utf8SequenceLength(const uint8_t* p, qsizetype available, char32_t& code) {
  const uint8_t b0 = p[0];
  int length;
  char32_t min;
  // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms. Above 0xF4 the
  // value would exceed U+10FFFF, and 0x80 to 0xBF are continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, code = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, code = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input counts as invalid, and nothing past the end is
  // read.
  if (available < length) return 0;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = code << 6 | (p[i] & 0x3F);
  }
  // These forms pass the bit checks but are still not valid: E0 80 80 falls below min, and ED A0
  // 80 would be the surrogate U+D800. The code value counts only when the returned length is not
  // zero.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// UTF-8 with the Windows-1252 fallback into Out (room for a unit per byte); OnPiece(bytes,
// units, fallback) after each character or fallen-back byte. Gives the units written.
template <class TOnPiece>
qsizetype DecodeUtf8Into(QByteArrayView bytes, char16_t* out, TOnPiece OnPiece) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const qsizetype n = bytes.size();
  qsizetype used = 0;
  qsizetype i = 0;
  while (i < n) {
    const uint8_t b = p[i];
    if (b < 0x80) {
      out[used++] = b;
      ++i;
      OnPiece(1, 1, false);
      continue;
    }
    char32_t code;
    const int length = Utf8SequenceLength(p + i, n - i, code);
    if (length == 0) {
      // Only the first byte of a bad sequence falls back, and decoding resumes at the very next
      // one, so a valid character right after a stray byte is still recognised.
      out[used++] = Cp1252ToUnicode(b);
      ++i;
      OnPiece(1, 1, true);
    } else if (code >= 0x10000) {
      // Splits the value into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten
      // bits give 0xD83D and lower ten 0xDE00.
      out[used++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out[used++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      i += length;
      OnPiece(length, 2, false);
    } else {
      out[used++] = static_cast<char16_t>(code);
      i += length;
      OnPiece(length, 1, false);
    }
  }
  return used;
}

String DecodeUtf8WithFallback(QByteArrayView bytes) {
  String text(bytes.size(), Qt::Uninitialized);  // never more UTF-16 units than bytes
  // The string starts with a unit per byte and is cut to the count written, since multi-byte
  // characters take fewer units than bytes.
  text.truncate(DecodeUtf8Into(bytes, reinterpret_cast<char16_t*>(text.data()),
                               [](int, int, bool) {}));
  return text;
}

// A stray last byte cannot be a character of its own: it reads as U+FFFD.
template <class TOnPiece>
String DecodeUtf16(QByteArrayView bytes, bool bigEndian, TOnPiece OnPiece) {
  const qsizetype units = bytes.size() / 2;
  String text(units, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (qsizetype i = 0; i < units; ++i) {
    const uint8_t a = p[2 * i], b = p[2 * i + 1];
    // Units are copied as they are, without pairing surrogates. The bytes 41 00 give U+0041 in
    // little-endian order.
    out[i] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    OnPiece(2, 1, false);
  }
  if (bytes.size() % 2) {
    // Appending may move the string's buffer, so this comes after the last write through out.
    text += QChar(QChar::ReplacementCharacter);
    OnPiece(1, 1, true);
  }
  return text;
}

String DecodeUtf16(QByteArrayView bytes, bool bigEndian) {
  return DecodeUtf16(bytes, bigEndian, [](int, int, bool) {});
}

String DecodeWindows1252(QByteArrayView bytes) {
  String text(bytes.size(), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (qsizetype i = 0; i < bytes.size(); ++i)
    out[i] = Cp1252ToUnicode(static_cast<uint8_t>(bytes[i]));
  return text;
}

bool IsAscii(QByteArrayView bytes) {
  // ORs all bytes together without an early exit; the top bit ends up set if any byte has it.
  // Empty input counts as ASCII.
  uint8_t any = 0;
  for (const char c : bytes) any |= static_cast<uint8_t>(c);
  return any < 0x80;
}

bool StartsWith(QByteArrayView bytes, const char* prefix, qsizetype length) {
  // The size is tested first so that memcmp does not read beyond a short input.
  return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

}  // namespace

QByteArray ByteOrderMark(TTextEncoding encoding) {
  switch (encoding) {
    case teUTF8: return QByteArray("\xEF\xBB\xBF", 3);
    case teUTF16LE: return QByteArray("\xFF\xFE", 2);
    case teUTF16BE: return QByteArray("\xFE\xFF", 2);
    case teWindows1252: break;
  }
  return {};
}

// Detects the encoding by mark alone. Text without a mark, and text with the UTF-8 mark, leaves
// Encoding at its default. The mark itself is cut off and remembered in HasBOM.
TDecodedText DecodeText(QByteArrayView bytes) {
  TDecodedText result;
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
    result.HasBOM = true;
    result.Text = DecodeUtf8WithFallback(bytes.sliced(3));
  } else if (StartsWith(bytes, "\xFF\xFE", 2)) {
    result.HasBOM = true;
    result.Encoding = teUTF16LE;
    result.Text = DecodeUtf16(bytes.sliced(2), false);
  } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
    result.HasBOM = true;
    result.Encoding = teUTF16BE;
    result.Text = DecodeUtf16(bytes.sliced(2), true);
  } else {
    result.Text = DecodeUtf8WithFallback(bytes);
  }
  return result;
}

String DecodeUtf8(QByteArrayView bytes) { return DecodeUtf8WithFallback(bytes); }

String DecodeText(QByteArrayView bytes, TTextEncoding encoding) {
  const QByteArray bom = ByteOrderMark(encoding);
  // Only the mark of the requested encoding is removed. Another encoding's mark is decoded as
  // ordinary content, and Windows-1252 has none to remove.
  if (!bom.isEmpty() && bytes.startsWith(bom)) bytes = bytes.sliced(bom.size());
  switch (encoding) {
    case teUTF8: return DecodeUtf8WithFallback(bytes);
    case teUTF16LE: return DecodeUtf16(bytes, false);
    case teUTF16BE: return DecodeUtf16(bytes, true);
    case teWindows1252: return DecodeWindows1252(bytes);
  }
  return {};
}

// Decodes without removing a mark, so the pieces account for the input from its first byte. Both
// out pointers may be null. New pieces are appended behind those already in the vector, while
// fallback is overwritten.
String DecodeTextPieces(QByteArrayView bytes, TTextEncoding encoding, bool* fallback,
                        std::vector<TTextPiece>* pieces) {
  bool fell = false;
  const auto onPiece = [&](int byteCount, int units, bool fellBack) {
    fell |= fellBack;
    if (pieces) pieces->push_back({byteCount, units, fellBack});
  };
  // No piece covers less than one byte, so the byte count is enough room for all of them.
  if (pieces) pieces->reserve(pieces->size() + size_t(bytes.size()));
  String text;
  switch (encoding) {
    case teUTF8: {
      // Plain ASCII, the usual NC line, needs no look at sequences.
      if (!pieces && IsAscii(bytes)) {
        text = String::fromLatin1(bytes);
        break;
      }
      text.resize(bytes.size());
      text.truncate(DecodeUtf8Into(bytes, reinterpret_cast<char16_t*>(text.data()), onPiece));
      break;
    }
    case teUTF16LE:
    case teUTF16BE: text = DecodeUtf16(bytes, encoding == teUTF16BE, onPiece); break;
    case teWindows1252:
      text = DecodeWindows1252(bytes);
      // Each byte gives exactly one unit and each has a mapping, so the pieces are uniform and no
      // fallback is reported.
      if (pieces) pieces->insert(pieces->end(), size_t(bytes.size()), TTextPiece{1, 1, false});
      break;
  }
  // For UTF-8 this means some byte was read as Windows-1252, for UTF-16 that an odd last byte was
  // replaced.
  if (fallback) *fallback = fell;
  return text;
}

QByteArray EncodeText(QStringView text, TTextEncoding encoding, bool writeBOM) {
  QByteArray bytes = writeBOM ? ByteOrderMark(encoding) : QByteArray();
  switch (encoding) {
    case teUTF8:
      bytes += text.toUtf8();
      break;
    case teUTF16LE:
    case teUTF16BE: {
      // Writing begins behind the mark, if there is one. The pointer is taken after the resize,
      // which may move the buffer.
      const qsizetype start = bytes.size();
      bytes.resize(start + text.size() * 2);
      char* out = bytes.data() + start;
      for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out[2 * i] = encoding == teUTF16LE ? lo : hi;
        out[2 * i + 1] = encoding == teUTF16LE ? hi : lo;
      }
      break;
    }
    case teWindows1252: {
      const qsizetype start = bytes.size();
      bytes.resize(start + text.size());
      for (qsizetype i = 0; i < text.size(); ++i)
        bytes[start + i] = UnicodeToCp1252(text[i].unicode());
      break;
    }
  }
  return bytes;
}

// Splits at CR LF, LF or CR. A final break ends the last line without adding an empty one, while
// breaks in a row do give empty lines: "a\r\n\nb" becomes "a", "" and "b".
QStringList SplitLines(QStringView text) {
  QStringList lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    lines.append(text.mid(start, i - start).toString());
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.mid(start).toString());
  return lines;
}

TDecodedText ReadTextFile(const String& fileName) { return DecodeText(ReadFileBytes(fileName)); }

void WriteTextFile(const String& fileName, QStringView text, TTextEncoding encoding,
                   bool writeBOM) {
  // The text is fully encoded before the write is called, so the file function receives the
  // complete contents at once.
  WriteFileAtomic(fileName, EncodeText(text, encoding, writeBOM));
}

// Maps a Windows code page number to a converter name for Qt, or to an empty name when there is
// none. Both code page functions below treat an empty name as UTF-8.
QByteArray CodePageName(int codePage) {
  switch (codePage) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    default: break;
  }
  // Regular ranges build their name from the number: 28592 gives "ISO-8859-2" and 1251 gives
  // "windows-1251". Other positive numbers are tried as "cp" plus the number.
  QByteArray name;
  if (codePage >= 28591 && codePage <= 28605)
    name = "ISO-8859-" + QByteArray::number(codePage - 28590);
  else if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
    name = "windows-" + QByteArray::number(codePage);
  else if (codePage > 0)
    name = "cp" + QByteArray::number(codePage);
  // Built names are guesses, so a trial decoder checks that Qt knows them. Zero and negative
  // numbers arrive here with no name at all.
  if (name.isEmpty() || !QStringDecoder(name.constData()).isValid()) return {};
  return name;
}

QByteArray EncodeCodePage(QStringView text, int codePage) {
  const QByteArray name = CodePageName(codePage);
  if (name.isEmpty()) return text.toUtf8();
  QStringEncoder encoder(name.constData());
  // The encoder returns a deferred result that refers back to it; the conversion to QByteArray
  // happens in this return, while the encoder still exists.
  return encoder.encode(text);
}

String DecodeCodePage(QByteArrayView bytes, int codePage) {
  const QByteArray name = CodePageName(codePage);
  if (name.isEmpty()) return QString::fromUtf8(bytes);
  QStringDecoder decoder(name.constData());
  return decoder.decode(bytes);
}

// The numbers given here are ones CodePageName accepts; UTF-8 is covered by the default.
int CodePageOf(TTextEncoding encoding) {
  switch (encoding) {
    case teUTF16LE: return 1200;
    case teUTF16BE: return 1201;
    case teWindows1252: return 1252;
    default: return 65001;
  }
}

}  // namespace orv
