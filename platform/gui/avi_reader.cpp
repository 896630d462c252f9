/*
 * Turns the bytes of an AVI file into finished images and a frame interval. ReadAviClip walks the
 * RIFF chunks, takes the format of the first video stream from the header list, remembers the movi
 * list, and then feeds that stream's chunks to a TFrameDecoder in file order. The decoder keeps
 * pixels and palette between chunks, so the order matters: a compressed frame may touch only some
 * pixels, and a palette change acts on later frames. The data is reached through TBytes, whose
 * range check throws on a read past the end.
 */
#include "platform/gui/avi_reader.h"

#include "platform/rtl/exceptions.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace orv {

namespace {

[[noreturn]] void CannotOpen() { throw EInvalidOperation(QStringLiteral("Cannot open AVI")); }

// A view of some bytes of the file: reads past its end fail.
class TBytes {
public:
  TBytes() = default;
  TBytes(const uint8_t* AData, qsizetype ASize) : FData(AData), FSize(ASize) {}
  qsizetype Size() const { return FSize; }
  const uint8_t* Data() const { return FData; }
  TBytes Part(qsizetype AOffset, qsizetype ACount) const {
    // The count is compared with what is left after the offset, because adding the two could
    // overflow. In a view of 10 bytes Part(8, 2) passes, while Part(8, 3) fails as 3 exceeds 2.
    if (AOffset < 0 || ACount < 0 || AOffset > FSize || ACount > FSize - AOffset) CannotOpen();
    return {FData + AOffset, ACount};
  }
  uint8_t U8(qsizetype AOffset) const { return Part(AOffset, 1).FData[0]; }
  uint16_t U16(qsizetype AOffset) const {
    return qFromLittleEndian<uint16_t>(Part(AOffset, 2).FData);
  }
  uint32_t U32(qsizetype AOffset) const {
    return qFromLittleEndian<uint32_t>(Part(AOffset, 4).FData);
  }
  int32_t I32(qsizetype AOffset) const { return int32_t(U32(AOffset)); }
  bool Tag(qsizetype AOffset, const char* AFourCC) const {
    return std::memcmp(Part(AOffset, 4).FData, AFourCC, 4) == 0;
  }

private:
  const uint8_t* FData = nullptr;
  qsizetype FSize = 0;
};

// One chunk of a RIFF list: its four-character code and its data.
struct TChunk {
  std::array<char, 4> Id;
  TBytes Data;
  bool Is(const char* AFourCC) const { return std::memcmp(Id.data(), AFourCC, 4) == 0; }
  // A LIST chunk of that type: its sub-chunks follow the type.
  bool IsList(const char* AType) const {
    return Is("LIST") && Data.Size() >= 4 && Data.Tag(0, AType);
  }
};

// Calls Visit for each chunk of a list's data; a chunk running past the data ends the list
// (the files some tools write are cut short).
template <class F>
void ForEachChunk(const TBytes& AList, F&& Visit) {
  qsizetype at = 0;
  while (AList.Size() - at >= 8) {
    TChunk chunk;
    std::memcpy(chunk.Id.data(), AList.Part(at, 4).Data(), 4);
    const uint32_t size = AList.U32(at + 4);
    // The loop condition has already accounted for the 8 header bytes, so the subtraction cannot
    // go below zero.
    if (qsizetype(size) > AList.Size() - at - 8) break;
    chunk.Data = AList.Part(at + 8, qsizetype(size));
    Visit(chunk);
    // Chunks are padded to an even length and the size leaves the pad byte out: a size of 5 moves
    // on by 8 + 5 + 1 = 14. If the last pad byte is absent, the signed difference in the loop
    // condition turns negative and the loop ends.
    at += 8 + qsizetype(size) + (size & 1);
  }
}

// What the stream header and format say of the video.
struct TVideoFormat {
  int StreamNumber = -1;
  int Width = 0, Height = 0;  // Height < 0: rows run top down
  int BitCount = 0;
  uint32_t Compression = 0;  // 0 uncompressed, 1 RLE8
  QList<QRgb> Palette;
  int FrameInterval = 100;
};

constexpr uint32_t BiRgb = 0, BiRle8 = 1;

void ReadPalette(const TBytes& AFormat, qsizetype AOffset, int ACount, QList<QRgb>& APalette) {
  APalette.clear();
  // A table that is cut short gives the entries it has; the decoder fills the rest with black.
  for (int i = 0; i < ACount && AOffset + 4 * (i + 1) <= AFormat.Size(); ++i) {
    const qsizetype at = AOffset + 4 * i;
    // Entries are stored as blue, green, red and a fourth byte that is not used.
    APalette << qRgb(AFormat.U8(at + 2), AFormat.U8(at + 1), AFormat.U8(at));
  }
}

std::optional<TVideoFormat> ReadVideoStream(const TBytes& AStreamList, int AStreamNumber) {
  TVideoFormat format;
  bool video = false;
  // The list data still begins with its four-byte type, which is skipped here; IsList has made
  // sure those bytes exist.
  ForEachChunk(AStreamList.Part(4, AStreamList.Size() - 4), [&](const TChunk& chunk) {
    if (chunk.Is("strh") && chunk.Data.Size() >= 32) {
      video = chunk.Data.Tag(0, "vids");
      // Rate over scale is the number of frames a second, so scale 1 and rate 25 give 1 * 1000 /
      // 25 = 40 milliseconds. If either is zero the default interval stays.
      const uint32_t scale = chunk.Data.U32(20), rate = chunk.Data.U32(24);
      if (scale > 0 && rate > 0)
        format.FrameInterval = int(std::clamp<uint64_t>(uint64_t(scale) * 1000 / rate, 1, 60000));
    } else if (chunk.Is("strf") && chunk.Data.Size() >= 40) {
      const TBytes& f = chunk.Data;
      const uint32_t headerSize = f.U32(0);
      // Size, depth and compression are taken as the file gives them; the TFrameDecoder
      // constructor checks them before it allocates anything.
      format.Width = f.I32(4);
      format.Height = f.I32(8);
      format.BitCount = f.U16(14);
      format.Compression = f.U32(16);
      const uint32_t used = f.U32(32);
      if (format.BitCount <= 8) {
        // A used count of 0 or above 256 means the full table of the depth, such as 1 << 4 = 16
        // entries at 4 bits.
        const int colours = used > 0 && used <= 256 ? int(used) : 1 << format.BitCount;
        // The table follows the header, whose first field gives its length: with a header of 40
        // bytes the entries start at byte 40.
        if (headerSize >= 40 && headerSize <= uint32_t(f.Size()))
          ReadPalette(f, qsizetype(headerSize), colours, format.Palette);
      }
    }
  });
  if (!video) return std::nullopt;
  format.StreamNumber = AStreamNumber;
  return format;
}

// The frames being decoded: the pixels as palette indices (up to 8 bits) or as colours.
class TFrameDecoder {
public:
  explicit TFrameDecoder(const TVideoFormat& AFormat)
      : FFormat(AFormat), FWidth(AFormat.Width), FHeight(std::abs(AFormat.Height)),
        FTopDown(AFormat.Height < 0) {
    const bool known = (AFormat.Compression == BiRgb &&
                        (AFormat.BitCount == 1 || AFormat.BitCount == 4 || AFormat.BitCount == 8 ||
                         AFormat.BitCount == 16 || AFormat.BitCount == 24 ||
                         AFormat.BitCount == 32)) ||
                       (AFormat.Compression == BiRle8 && AFormat.BitCount == 8 && !FTopDown);
    if (!known || FWidth <= 0 || FHeight <= 0 || FWidth > AviMaxSide || FHeight > AviMaxSide)
      CannotOpen();
    if (Indexed()) {
      // Indexed pixels take one byte each at any depth, stored in image order from the top. The
      // palette is filled up to 256 entries so that every index a byte can hold has a colour.
      FIndices.assign(size_t(FWidth) * size_t(FHeight), 0);
      while (FFormat.Palette.size() < 256) FFormat.Palette << qRgb(0, 0, 0);
    } else {
      FColours = QImage(FWidth, FHeight, QImage::Format_RGB32);
      FColours.fill(Qt::black);
    }
  }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Decodes one frame's data over the previous frame.
  void Decode(const TBytes& AData) {
    if (FFormat.Compression == BiRle8) DecodeRle8(AData);
    else DecodeUncompressed(AData);
  }

  // A palette change: AVIPALCHANGE (first entry, count with 0 for 256, flags, entries).
  void ChangePalette(const TBytes& AData) {
    if (!Indexed() || AData.Size() < 4) return;
    const int first = AData.U8(0);
    const int count = AData.U8(1) == 0 ? 256 : AData.U8(1);
    // Entries beyond index 255 or beyond the data are dropped: first 250 with a count of 10
    // changes 250 to 255 only.
    for (int i = 0; i < count && first + i < 256 && 4 + 4 * (i + 1) <= AData.Size(); ++i) {
      const qsizetype at = 4 + 4 * i;
      // Here red comes first, unlike the table in the stream format.
      FFormat.Palette[first + i] = qRgb(AData.U8(at), AData.U8(at + 1), AData.U8(at + 2));
    }
  }

  // The result holds colours, not indices, so a later palette change leaves the frames already
  // handed out as they were.
  QImage Frame() const {
    if (!Indexed()) return FColours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(FWidth, FHeight, QImage::Format_Indexed8);
    image.setColorTable(FFormat.Palette);
    // Rows are copied one by one because QImage pads its scan lines to four bytes, while FIndices
    // has no padding.
    for (int y = 0; y < FHeight; ++y)
      std::memcpy(image.scanLine(y), FIndices.data() + size_t(y) * size_t(FWidth), size_t(FWidth));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

private:
  bool Indexed() const { return FFormat.BitCount <= 8; }
  // The image row of a row of the bitmap (bitmaps run bottom up unless the height is negative).
  int ImageRow(int ABitmapRow) const { return FTopDown ? ABitmapRow : FHeight - 1 - ABitmapRow; }

  void DecodeUncompressed(const TBytes& AData) {
    // Bitmap rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    const qsizetype stride = (qsizetype(FWidth) * FFormat.BitCount + 31) / 32 * 4;
    // An uncompressed frame must be whole, which also keeps the plain pointer reads below inside
    // their row. An RLE8 frame that stops early just leaves the remaining pixels alone.
    if (AData.Size() < stride * FHeight) CannotOpen();
    for (int row = 0; row < FHeight; ++row) {
      const uint8_t* src = AData.Part(stride * row, stride).Data();
      const int y = ImageRow(row);
      if (Indexed()) {
        uint8_t* dst = FIndices.data() + size_t(y) * size_t(FWidth);
        const int bits = FFormat.BitCount, perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int x = 0; x < FWidth; ++x) {
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0.
          const int shift = 8 - bits * (x % perByte + 1);
          dst[x] = uint8_t((src[x / perByte] >> shift) & mask);
        }
        continue;
      }
      auto* dst = reinterpret_cast<QRgb*>(FColours.scanLine(y));
      for (int x = 0; x < FWidth; ++x) {
        if (FFormat.BitCount == 16) {
          const uint16_t p = qFromLittleEndian<uint16_t>(src + 2 * x);
          // Five bits a channel are stretched to eight, so 31 gives 255 and 16 gives 131; the top
          // bit is ignored.
          dst[x] = qRgb((p >> 10 & 31) * 255 / 31, (p >> 5 & 31) * 255 / 31, (p & 31) * 255 / 31);
        } else {
          const uint8_t* p = src + x * (FFormat.BitCount / 8);
          dst[x] = qRgb(p[2], p[1], p[0]);
        }
      }
    }
  }

  // Runs and escapes of RLE8 over the bottom-up bitmap; what falls outside is dropped.
  void DecodeRle8(const TBytes& AData) {
    // Row 0 is the bottom row of the image, as the constructor refuses top-down RLE8.
    int x = 0, row = 0;
    qsizetype at = 0;
    const auto put = [&](uint8_t AIndex) {
      if (x >= 0 && x < FWidth && row >= 0 && row < FHeight)
        FIndices[size_t(ImageRow(row)) * size_t(FWidth) + size_t(x)] = AIndex;
      ++x;
    };
    while (at + 2 <= AData.Size()) {
      const uint8_t count = AData.U8(at), value = AData.U8(at + 1);
      at += 2;
      if (count > 0) {
        // A run stops at the right edge and does not wrap; the row changes only at an end of line
        // or a delta.
        for (int i = 0; i < count && x < FWidth; ++i) put(value);
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        ++row;
      } else if (value == 1) {  // end of bitmap
        return;
      } else if (value == 2) {  // delta
        if (at + 2 > AData.Size()) return;
        // A delta moves without drawing, so the pixels it passes keep the previous frame.
        x += AData.U8(at);
        row += AData.U8(at + 1);
        at += 2;
      } else {  // a run of literal indices, padded to a word
        const TBytes literal = AData.Part(at, std::min<qsizetype>(value, AData.Size() - at));
        for (qsizetype i = 0; i < literal.Size(); ++i) put(literal.U8(i));
        // The pad byte is skipped too: 3 literals advance by 4.
        at += value + (value & 1);
      }
      // The row never decreases, so nothing after this point could land in the image.
      if (row >= FHeight) return;
    }
  }

  TVideoFormat FFormat;
  int FWidth, FHeight;
  bool FTopDown;
  std::vector<uint8_t> FIndices;
  QImage FColours;
};

// The stream a movi chunk belongs to ("00db" is stream 0), -1 for another kind of chunk.
int StreamOf(const TChunk& AChunk) {
  const char a = AChunk.Id[0], b = AChunk.Id[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

bool IsAviData(const QByteArray& Data) {
  return Data.size() >= 12 && Data.startsWith("RIFF") && Data.mid(8, 4) == "AVI ";
}

TAviClip ReadAviClip(const QByteArray& Data) {
  if (!IsAviData(Data)) CannotOpen();
  const TBytes file(reinterpret_cast<const uint8_t*>(Data.constData()), Data.size());
  const uint32_t riffSize = file.U32(4);
  // The RIFF size counts the form type, hence the 4 taken off after skipping 12 bytes. A size
  // beyond the file is cut: 5000 in a file of 1000 bytes gives min(5000, 992) - 4 = 988, which
  // ends at the file's end. A size below 4 makes the count negative, and Part refuses it.
  const TBytes body = file.Part(12, std::min<qsizetype>(qsizetype(riffSize), file.Size() - 8) - 4);

  std::optional<TVideoFormat> video;
  TBytes movi;
  bool haveMovi = false;
  ForEachChunk(body, [&](const TChunk& chunk) {
    if (chunk.IsList("hdrl")) {
      int stream = 0;
      ForEachChunk(chunk.Data.Part(4, chunk.Data.Size() - 4), [&](const TChunk& sub) {
        if (!sub.IsList("strl")) return;
        if (!video) video = ReadVideoStream(sub.Data, stream);
        // Every stream is counted, video or not, because movi chunks are numbered that way: behind
        // a sound stream the video is stream 1 and its chunks begin with "01".
        ++stream;
      });
    } else if (chunk.IsList("movi") && !haveMovi) {
      movi = chunk.Data.Part(4, chunk.Data.Size() - 4);
      haveMovi = true;
    }
  });
  if (!video || !haveMovi) CannotOpen();

  TFrameDecoder decoder(*video);
  TAviClip clip;
  clip.FrameInterval = video->FrameInterval;
  const qint64 framePixels = qint64(decoder.Width()) * decoder.Height();
  const auto visit = [&](const TChunk& chunk) {
    if (StreamOf(chunk) != video->StreamNumber) return;
    if (chunk.Id[2] == 'p' && chunk.Id[3] == 'c') {
      decoder.ChangePalette(chunk.Data);
      return;
    }
    const bool frame = (chunk.Id[2] == 'd' && (chunk.Id[3] == 'b' || chunk.Id[3] == 'c'));
    if (!frame) return;
    // Checked before decoding, and repeated frames count as well. At 4096 by 4096 pixels the total
    // allows 4 frames, and a fifth fails.
    if (int(clip.Frames.size()) >= AviMaxFrames ||
        qint64(clip.Frames.size() + 1) * framePixels > AviMaxPixels)
      CannotOpen();
    // An empty chunk repeats the frame before.
    if (chunk.Data.Size() > 0) decoder.Decode(chunk.Data);
    clip.Frames.push_back(decoder.Frame());
  };
  // Frames lie in the movi list itself or one level down, grouped in "rec " lists.
  ForEachChunk(movi, [&](const TChunk& chunk) {
    if (chunk.IsList("rec ")) ForEachChunk(chunk.Data.Part(4, chunk.Data.Size() - 4), visit);
    else visit(chunk);
  });
  if (clip.Frames.empty()) CannotOpen();
  return clip;
}

}  // namespace orv
