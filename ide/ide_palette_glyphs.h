#pragma once
// The palette glyphs: 24 by 24 pictures named by a class's name in upper case ("TBUTTON") and
// the arrow's "EDITMODE". A picture the host registered for the designer's icons
// (RegisterComponentBitmap) comes first; else the program's own, drawn here once. Their
// background is the colour of the bottom-left pixel, which the palettes make transparent.

#include "platform/classes/object.h"
#include "platform/rtl/types.h"

#include <functional>

namespace orv {

class TBitmap;

inline constexpr int PaletteGlyphSize = 24;

// False (ABitmap untouched) when there is no picture of that name.
bool LoadPaletteGlyph(const String& AName, TBitmap* ABitmap);
// The picture of AClass or of its nearest ancestor that has one, up to TComponent; AAsk may
// supply a picture first at every level.
bool LoadClassGlyph(TClass AClass, TBitmap* ABitmap, const std::function<bool()>& AAsk = {});

}  // namespace orv
