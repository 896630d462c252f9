/*
 * Registers the shared image classes and deletes an image when its last claim is released.
 */
#include "platform/gui/shared_images.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TSharedImage, "Graphics")
ORV_IMPLEMENT_CLASS(TBitmapImage, "Graphics")
ORV_IMPLEMENT_CLASS(TIconImage, "Graphics")

void TSharedImage::Release() {
  if (--FRefCount <= 0) delete this;
}

}  // namespace orv
