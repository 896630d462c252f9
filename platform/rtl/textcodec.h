#pragma once
// Text files as bytes and back. A text file is read by its byte-order mark, else as UTF-8,
// and any bytes that are not valid UTF-8 are read as Windows-1252, so that a file from an
// older program loses nothing. Files are written as UTF-8 unless asked otherwise, and always
// whole or not at all.

#include "platform/rtl/types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <vector>

namespace orv {

enum TTextEncoding : uint8_t { teUTF8, teUTF16LE, teUTF16BE, teWindows1252 };

struct TDecodedText {
  String Text;
  TTextEncoding Encoding = teUTF8;
  bool HasBOM = false;  // the bytes began with the encoding's byte-order mark
};

// By byte-order mark (UTF-8, UTF-16 LE or BE), else UTF-8 with the Windows-1252 fallback. Bytes
// without a mark report teUTF8 even when some were read as Windows-1252.
TDecodedText DecodeText(QByteArrayView bytes);
// In a known encoding; a matching byte-order mark at the start is skipped. UTF-8 keeps the
// Windows-1252 fallback.
String DecodeText(QByteArrayView bytes, TTextEncoding encoding);
// UTF-8 with the Windows-1252 fallback, a byte-order mark kept as the character U+FEFF: for
// text that does not begin a file.
String DecodeUtf8(QByteArrayView bytes);
// One character of text in an encoding (a UTF-16 unit in the UTF-16 encodings), or one byte
// that is no character of it: Bytes bytes read as Length UTF-16 units. Fallback marks such a
// byte (not valid UTF-8, read as Windows-1252; a stray last byte of UTF-16, read as U+FFFD),
// whose text does not give the byte back.
struct TTextPiece {
  int Bytes;
  int Length;
  bool Fallback;
};
// Bytes in a known encoding that begin no file: no byte-order mark is looked for (U+FEFF at
// the start is a character of the text). Fallback, when given, tells whether any byte fell
// back; Pieces, when given, receives the pieces in order.
String DecodeTextPieces(QByteArrayView bytes, TTextEncoding encoding, bool* fallback,
                        std::vector<TTextPiece>* pieces = nullptr);
// Characters Windows-1252 cannot hold become "?".
QByteArray EncodeText(QStringView text, TTextEncoding encoding = teUTF8, bool writeBOM = false);
// The byte-order mark of the encoding (empty for Windows-1252).
QByteArray ByteOrderMark(TTextEncoding encoding);

// Windows code pages (65001 UTF-8, 1200 and 1201 UTF-16, 1252, 28591, 932 ...) through the
// converters this platform has. The converter's name, empty for a code page it cannot convert.
QByteArray CodePageName(int codePage);
// Characters the code page cannot hold become "?"; a code page without a converter is UTF-8.
QByteArray EncodeCodePage(QStringView text, int codePage);
String DecodeCodePage(QByteArrayView bytes, int codePage);
// The code page of a file's encoding.
int CodePageOf(TTextEncoding encoding);

// Lines ended by CR LF, LF or CR. A final line break ends the last line rather than starting an
// empty one: "a\r\nb\r\n" and "a\nb" both give {"a", "b"}; "" gives no lines.
QStringList SplitLines(QStringView text);

// EFOpenError "Cannot open file \"%s\". %s" when the file cannot be read.
QByteArray ReadFileBytes(const String& fileName);
// Writes a temporary file beside the target and renames it over the target only when every
// byte is written, so the target is either the old file or the whole new one. A symbolic link
// is followed (the file it names is saved, the link stays); a device, pipe or other special file
// is written directly. EFCreateError "Cannot create file \"%s\". %s" on failure.
void WriteFileAtomic(const String& fileName, QByteArrayView data);

TDecodedText ReadTextFile(const String& fileName);
void WriteTextFile(const String& fileName, QStringView text, TTextEncoding encoding = teUTF8,
                   bool writeBOM = false);

}  // namespace orv
