#pragma once
// Code folding settings. The regions themselves live as marks in the line properties
// (TLineProp: node, parent, last-child count, expanded, by-code), so they move with their
// lines; TScrMemoCore derives, walks and toggles them.

#include "platform/classes/object.h"

#include <cstdint>

namespace orv {

ORV_EVENT(TOnChangeEvent, void(TObject* Sender, int ChangeMsg))
ORV_EVENT(TCodeFoldEvent, void(TObject* Sender, int LineNo, bool Expanded))

// Change messages of TCodeFolding::OnChange.
inline constexpr int cfmLook = 1;     // a colour or glyph: repaint
inline constexpr int cfmEnabled = 2;  // folding switched: rebuild the regions

class TCodeFolding {
public:
  bool Enabled() const { return FEnabled; }
  // Reports even when unchanged: the editor rebuilds the regions on every assignment.
  void SetEnabled(bool Value);
  int32_t LineColor() const { return FLineColor; }
  void SetLineColor(int32_t Value);
  // The glyphs are the painter's; a headless editor only learns that they changed.
  void GlyphChanged() { Report(cfmLook); }
  // Enabled and LineColor only, without reporting.
  void Assign(const TCodeFolding& Source);

  TOnChangeEvent OnChange;

private:
  void Report(int ChangeMsg);
  bool FEnabled = false;
  int32_t FLineColor = 0x808080;
};

}  // namespace orv
