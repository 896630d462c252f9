#pragma once
// The picture that follows the mouse while an item of a list or tree view is dragged: the
// item's image and its caption, drawn as the view shows a selected item.

#include "platform/gui/controls.h"

#include <memory>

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

// The drag image a list or tree view keeps for the item it drags, made anew at each drag.
class TItemDragImage {
public:
  TItemDragImage();
  ~TItemDragImage();
  // The picture as the only image, its hot spot where HotSpot (a point of the view's client
  // area) falls on it, so that the picture starts over the item itself.
  void Set(const TItemDragPicture& Picture, TFont* Font, TPoint HotSpot);
  // No item: no picture.
  void Clear();
  // The image list while Source's drag goes on; nil otherwise.
  TDragImageList* During(const TControl* Source) const;

private:
  std::unique_ptr<TDragImageList> FList;
};

}  // namespace orv
