#pragma once
// Drawing routines the editor shares between its painter and its gutter.

#include "platform/gui/graphics.h"

namespace orv {

// Steps bands from FromColor to ToColor across R (left to right when Horizontal, else top to
// bottom), each channel interpolated; Steps 0 counts as 1.
void FillGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal,
                  const TRect& R, int Steps);
// Text on a grid of cells, in the canvas's font and its colour (the background is left as it
// is): character i starts at X + i * CellWidth whatever the font's own advances, so that the
// columns of a fixed-pitch face whose advance is fractional stay where column * CellWidth says.
void TextOutOnGrid(TCanvas* Canvas, int X, int Y, const String& Text, int CellWidth);
// Fg as it can be read on Bg: kept when it stands out enough (a contrast ratio of 4.5 or more),
// else in its own hue with its lightness mirrored (a dark blue on black becomes a light blue) or
// moved further, as far as it takes; Fallback when no lightness will do.
// A styler's colours are chosen for a light page; a dark style would hide them.
TColor ReadableOn(TColor Fg, TColor Bg, TColor Fallback);
// The red zig-zag under an error: two pixels a step, between R.Bottom - 1 and R.Bottom + 1.
void DrawWavyUnderline(TCanvas* Canvas, const TRect& R);

}  // namespace orv
