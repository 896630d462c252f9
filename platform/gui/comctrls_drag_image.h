#pragma once
// The picture that follows the mouse while an item of a list or tree view is dragged: the
// item's image and its caption, drawn as the view shows a selected item.

#include "platform/gui/controls.h"

namespace orv {

class TCustomImageList;
class TDragImageList;

struct TItemDragPicture {
  TCustomImageList* Images = nullptr;  // nil (or an index outside it): no image
  int ImageIndex = -1;
  TPoint ImagePos{};  // where the view draws the image, in its client coordinates
  String Caption;
  TRect CaptionRect{};  // where the view shows the caption, in its client coordinates
  bool CenterCaption = false;
};

// Makes List hold the picture as its only image, with its hot spot where HotSpot (a point of
// the view's client area) falls on it, so that the picture starts over the item itself.
void SetItemDragImage(TDragImageList& List, const TItemDragPicture& Picture, TFont* Font,
                      TPoint HotSpot);

}  // namespace orv
