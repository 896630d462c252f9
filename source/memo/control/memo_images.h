#pragma once
// The editor's own pictures: the bookmark glyph of the gutter, the five context-menu pictures
// (cut, copy, paste, undo, redo) and the five kind pictures of the completion list (variable,
// property, event, procedure, method). They are drawn once, here, in place of bitmap
// resources, each 16 by 16 with white as its transparent colour where the list is masked.

#include "platform/gui/graphics.h"

#include <memory>

namespace orv {

class TBitmap;
class TCustomImageList;

// Kind pictures of the completion list, by index.
enum TCompletionImage : uint8_t { ciVariable, ciProperty, ciEvent, ciProcedure, ciMethod };
// Context-menu pictures, by index.
enum TMenuImage : uint8_t { miCut, miCopy, miPaste, miUndo, miRedo };

struct TMemoImages {
  TMemoImages();
  ~TMemoImages();
  std::unique_ptr<TBitmap> BookmarkGlyph;
  std::unique_ptr<TBitmap> ExpandGlyph;     // empty: the plus box
  std::unique_ptr<TBitmap> CollapsedGlyph;  // empty: the minus box
  // Where a marker's picture is put on white before it is drawn without the transparent colour.
  std::unique_ptr<TBitmap> MarkerImage;
  std::unique_ptr<TCustomImageList> ContextMenu;
  std::unique_ptr<TCustomImageList> Completion;
};

}  // namespace orv
