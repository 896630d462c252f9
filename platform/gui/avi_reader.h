#pragma once
// Reads the clips an animation control plays: AVI files (RIFF "AVI ") whose video stream holds
// uncompressed device-independent bitmaps (1, 4, 8, 16, 24 or 32 bits a pixel) or 8-bit
// run-length encoded ones (RLE8, each frame drawn over the one before), as the platform's
// animation control reads them. Sound streams and every other chunk are skipped.
//
// The file is outside input: every size, count and offset is checked against the data and
// against the limits below, so a damaged or hostile file gives an error, never a read outside
// the data or an allocation it asks for.

#include "platform/rtl/types.h"

#include <QByteArray>
#include <QImage>
#include <vector>

namespace orv {

struct TAviClip {
  std::vector<QImage> Frames;  // ARGB32 premultiplied, all of the stream's size
  int FrameInterval = 100;     // milliseconds between frames
};

// Limits of what a clip may ask for.
inline constexpr int AviMaxSide = 4096;
inline constexpr int AviMaxFrames = 10000;
inline constexpr qint64 AviMaxPixels = 64 * 1024 * 1024;  // over all frames

// Whether the data begins as an AVI file does.
bool IsAviData(const QByteArray& Data);
// The clip's frames; EInvalidOperation "Cannot open AVI" when the data is no AVI file this
// reader can play (no video stream, another compression, damaged or beyond the limits).
TAviClip ReadAviClip(const QByteArray& Data);

}  // namespace orv
