#pragma once
// The palette glyphs: 24 by 24 pictures named by a class's name in upper case ("TBUTTON") and
// the arrow's "EDITMODE". A picture the host registered for the designer's icons
// (RegisterComponentBitmap) comes first; else the program's own, drawn here once. Their
// background is the colour of the bottom-left pixel, which the palettes make transparent.

#include "platform/rtl/types.h"

namespace orv {

class TBitmap;

inline constexpr int PaletteGlyphSize = 24;

// False (ABitmap untouched) when there is no picture of that name.
bool LoadPaletteGlyph(const String& AName, TBitmap* ABitmap);

}  // namespace orv
