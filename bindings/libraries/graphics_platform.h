#pragma once
// What the Graphics library carries that the generator cannot: the default-font record's
// wrapper (its enumerations travel as bytes).

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/graphics.h"
#include "source/core/record_wrapper.h"

namespace orv {

// Six fields of the default font data; the style and the face name are not carried, so a
// record written back keeps the ones it had.
class TFontDataWrapper : public TatRecordWrapper {
  ORV_CLASS(TFontDataWrapper, TatRecordWrapper)
public:
  using TRecord = TFontData;
  TFontDataWrapper() = default;
  explicit TFontDataWrapper(const TFontData& ARecord);
  TFontData ObjToRec() const { return ObjToRec(TFontData{}); }
  TFontData ObjToRec(TFontData ARecord) const;

  int32_t Handle = 0;
  int32_t Height = 0;
  int32_t Orientation = 0;
  uint8_t Pitch = 0;
  uint8_t Charset = 0;
  uint8_t Quality = 0;
};

// The unit's exceptions as scripts name and raise them.
namespace graphicsobj {
ORV_SCRIPT_EXCEPTION(EInvalidGraphic, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EInvalidGraphicOperation, sysobj::Exception)
}  // namespace graphicsobj

namespace binding {
// Bytes of a scan line of that many pixels, padded to Alignment bits (a power of two up to 64).
int32_t BytesPerScanline(int32_t PixelsPerScanline, int32_t BitsPerPixel, int32_t Alignment);
// GetDIBSizes with the script's 32-bit integers as the sizes it writes back.
void DIBSizes(int32_t Bitmap, int32_t& InfoHeaderSize, int32_t& ImageSize);
// Stores the carried fields into the process-wide default font data.
void StoreFontData(const TFontData& AData);
}  // namespace binding

}  // namespace orv
