#pragma once
// The RTF writer's operations on the class library's graphics: a picture as a metafile group
// (at most 150 by 150 pixels, larger ones stretched down) and a font by its face name.

#include "source/memo/memo_rtf.h"

namespace orv {

class TFont;
class TPicture;

// The group appended, empty (and nothing appended) for no picture or an empty one.
String AddPicture(TRTFEngine& Engine, TPicture* Pic);
void AddFont(TRTFEngine& Engine, TFont* AFont);
String AddFont(TFontTable& Table, TFont* AFont);
// A link in the font's face, size and colour.
void AddHyperLink(TRTFEngine& Engine, const String& Link, const String& Text, TFont* AFont);
// The writer's view of a font: face name, size in points and colour.
TRTFFont RTFFontOf(TFont* AFont);

}  // namespace orv
