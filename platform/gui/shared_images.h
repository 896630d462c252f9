#pragma once
// Shared images: the pixel data that copies of one bitmap, icon or metafile hold together, with
// a reference count. A graphic's own pixels are already shared here (QImage copies on write);
// these classes give that sharing a name and a count, for code that hands image data around.

#include "platform/classes/object.h"

#include <QImage>

namespace orv {

class TSharedImage : public TObject {
  ORV_CLASS(TSharedImage, TObject)
public:
  TSharedImage() = default;
  // The new holder's claim.
  void Reference() { ++FRefCount; }
  // A holder lets go; the last one frees the image.
  void Release();
  int RefCount() const { return FRefCount; }

private:
  int FRefCount = 0;
};

// The pixels of a bitmap and of an icon, as they were when the image was made.
#define ORV_RASTER_IMAGE(Name)                                                                 \
  class Name : public TSharedImage {                                                           \
    ORV_CLASS(Name, TSharedImage)                                                              \
  public:                                                                                      \
    explicit Name(const QImage& AImage = {}) : FImage(AImage) {}                               \
    const QImage& Image() const { return FImage; }                                             \
                                                                                               \
  private:                                                                                     \
    QImage FImage;                                                                             \
  };
ORV_RASTER_IMAGE(TBitmapImage)
ORV_RASTER_IMAGE(TIconImage)
#undef ORV_RASTER_IMAGE

}  // namespace orv
