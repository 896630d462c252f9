// Arbitrary bytes as an AVI clip. Bad input must end in EInvalidOperation; what reads must give
// frames of one size within the reader's limits.

#include "platform/gui/avi_reader.h"
#include "platform/rtl/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TAviClip clip;
  try {
    clip = ReadAviClip(bytes);
  } catch (const EInvalidOperation&) {
    return 0;
  }
  if (clip.Frames.empty() || int(clip.Frames.size()) > AviMaxFrames) std::abort();
  const QSize first = clip.Frames.front().size();
  if (first.width() > AviMaxSide || first.height() > AviMaxSide) std::abort();
  for (const QImage& frame : clip.Frames)
    if (frame.size() != first || frame.isNull()) std::abort();
  return 0;
}
