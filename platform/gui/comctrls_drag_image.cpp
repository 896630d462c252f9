/*
 * Paints a dragged item's picture into a bitmap and lends it out as a drag image list while the
 * drag lasts. Set measures the caption, unites its rectangle with the image's and draws both
 * relative to that union. Set adds a picture and then picks index 0, so the list must be empty by
 * then; the list view calls Clear first.
 */
#include "platform/gui/comctrls_drag_image.h"

#include "platform/gui/drag.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"

#include <algorithm>

namespace orv {

TItemDragImage::TItemDragImage() = default;
TItemDragImage::~TItemDragImage() = default;

void TItemDragImage::Clear() {
  if (FList) FList->Clear();
}

TDragImageList* TItemDragImage::During(const TControl* Source) const {
  return FList && FList->Count() > 0 && detail::IsDragSource(Source) ? FList.get() : nullptr;
}

void TItemDragImage::Set(const TItemDragPicture& Picture, TFont* Font, TPoint HotSpot) {
  // The caption as wide as its text, not as the column or cell that holds it.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font);
  const int textWidth = measure.Canvas()->TextWidth(Picture.Caption) + 4;
  const int textHeight = measure.Canvas()->TextHeight(Picture.Caption);
  TRect caption = Picture.CaptionRect;
  if (Picture.CenterCaption) {
    // The caption is centred on the middle of its cell: a cell from 0 to 76 and a text width of 40
    // give a left edge of 18 and a right edge of 58.
    caption.Left = (caption.Left + caption.Right - textWidth) / 2;
    caption.Bottom = caption.Top + textHeight + 2;
  }
  caption.Right = caption.Left + textWidth;
  TCustomImageList* images = Picture.Images;
  const bool hasImage = images && Picture.ImageIndex >= 0 && Picture.ImageIndex < images->Count();
  TRect bounds = caption;
  if (hasImage) {
    bounds.Left = std::min(bounds.Left, Picture.ImagePos.X);
    bounds.Top = std::min(bounds.Top, Picture.ImagePos.Y);
    bounds.Right = std::max(bounds.Right, Picture.ImagePos.X + images->Width());
    bounds.Bottom = std::max(bounds.Bottom, Picture.ImagePos.Y + images->Height());
  }
  // Transparent but for the image and the caption.
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetAlphaFormat(afDefined);
  picture.SetSize(bounds.Width(), bounds.Height());
  picture.Pixels().fill(Qt::transparent);
  TCanvas* c = picture.Canvas();
  c->Font()->Assign(Font);
  if (hasImage)
    images->Draw(c, Picture.ImagePos.X - bounds.Left, Picture.ImagePos.Y - bounds.Top,
                 Picture.ImageIndex);
  caption.Offset(-bounds.Left, -bounds.Top);
  c->Brush()->SetColor(clHighlight);
  c->FillRect(caption);
  c->Font()->SetColor(clHighlightText);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(caption.Left + 2, caption.Top + (caption.Height() - textHeight) / 2, Picture.Caption);
  if (!FList) FList = std::make_unique<TDragImageList>(nullptr);
  FList->SetSize(bounds.Width(), bounds.Height());
  FList->Add(&picture, nullptr);
  // The hot spot moves into the bitmap's own coordinates: a click at X 30 with bounds starting at
  // 18 gives 12.
  FList->SetDragImage(0, HotSpot.X - bounds.Left, HotSpot.Y - bounds.Top);
}

}  // namespace orv
