/*
 * Reads and writes the header that stands before RCDATA data in a stream, its numbers stored low
 * byte first. Writing takes two steps: WriteResourceHeader leaves four zero bytes for the size and
 * hands out their position, then FixupResourceHeader fills them in once the data is written. That
 * second call takes the stream's position as the end of the data, so it must come before anything
 * else is written or sought. A header that is cut short or of another type raises EInvalidImage.
 */
#include "platform/classes/resource_header.h"

namespace orv {

namespace {

constexpr uint8_t OrdinalMark = 0xFF;
constexpr uint16_t RT_RCDATA = 10;

[[noreturn]] void Invalid() { throw EInvalidImage(QStringLiteral("Invalid stream format")); }

uint8_t ReadByte(TStream& AStream) {
  uint8_t b = 0;
  if (AStream.Read(&b, 1) != 1) Invalid();
  return b;
}

uint16_t ReadWord(TStream& AStream) {
  // The low byte is read in its own statement because the operands of | have no fixed order; the
  // bytes 30 10 give $1030.
  const uint16_t low = ReadByte(AStream);
  return uint16_t(low | ReadByte(AStream) << 8);
}

}  // namespace

TResourceHeader ReadResourceHeader(TStream& AStream) {
  if (ReadByte(AStream) != OrdinalMark || ReadWord(AStream) != RT_RCDATA) Invalid();
  TResourceHeader header;
  uint8_t first = ReadByte(AStream);
  if (first == OrdinalMark) {
    header.NameId = ReadWord(AStream);
  } else {
    QByteArray name;
    for (; first != 0; first = ReadByte(AStream)) name += char(first);
    header.Name = String::fromUtf8(name);
  }
  header.Flags = ReadWord(AStream);
  const uint32_t low = ReadWord(AStream);
  header.Size = low | uint32_t(ReadWord(AStream)) << 16;
  return header;
}

void WriteResourceHeader(TStream& AStream, const String& ResName, int32_t& FixupInfo) {
  QByteArray header("\xFF\x0A\x00", 3);
  // A name whose text holds a NUL would end early when read back: it ends there when written.
  QByteArray name = ResName.toUpper().toUtf8();
  if (const qsizetype nul = name.indexOf('\0'); nul >= 0) name.truncate(nul);
  header += name;
  header += '\0';
  header += QByteArray("\x30\x10", 2);  // moveable, pure, discardable
  AStream.WriteBuffer(header.constData(), header.size());
  FixupInfo = int32_t(AStream.Position());
  const uint8_t size[4] = {};  // FixupResourceHeader writes the size
  AStream.WriteBuffer(size, 4);
}

void FixupResourceHeader(TStream& AStream, int32_t FixupInfo) {
  const int64_t end = AStream.Position();
  if (FixupInfo < 0 || FixupInfo + int64_t(4) > end)
    throw EStreamError(QStringLiteral("No resource header at %1").arg(FixupInfo));
  // With FixupInfo 20 and the stream at 124, the size is 100, stored as 64 00 00 00.
  const uint32_t size = uint32_t(end - FixupInfo - 4);
  const uint8_t bytes[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                            uint8_t(size >> 24)};
  AStream.SetPosition(FixupInfo);
  AStream.WriteBuffer(bytes, 4);
  AStream.SetPosition(end);
}

}  // namespace orv
