#pragma once
// The glyphs of the IDE's actions: 42 images of 16 x 16, painted at start so that no image file
// has to travel with the program. The indices are the ones the action table names.

namespace orv {

class TCustomImageList;

void AddIDEActionImages(TCustomImageList* AImages);
// The tool palette's own tool bar: 0 no class armed (the mouse pointer), 1 filter.
void AddToolPaletteImages(TCustomImageList* AImages);

}  // namespace orv
