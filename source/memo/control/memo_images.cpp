/*
 * Draws the editor's small pictures in code, so no image files are loaded. Picture prepares a
 * white bitmap and runs a drawing function on it; Add puts the result into an image list with
 * white masked out. The constructor makes the bookmark glyph, three empty bitmaps and two lists,
 * for the context menu and for completion. A picture's index is its place in the order of Add
 * calls, so new ones belong at the end of a list.
 */
#include "source/memo/control/memo_images.h"

#include "platform/gui/images.h"
#include "platform/gui/imglist.h"

#include <functional>

namespace orv {

namespace {

// The drawing coordinates below are written for a 16-pixel grid and do not scale with this
// constant.
constexpr int Size = 16;

// A 16 by 16 picture on white (the transparent colour) drawn by Draw.
std::unique_ptr<TBitmap> Picture(const std::function<void(TCanvas*)>& Draw) {
  auto bitmap = std::make_unique<TBitmap>(Size, Size);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetStyle(bsSolid);
  // Anything drawn in exactly this white turns transparent later; the sheets use 0xF8F8F8 and so
  // stay visible.
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, Size, Size));
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  Draw(c);
  return bitmap;
}

// The last four arguments are edges, not a size. Brush and pen keep the colours set here, so later
// drawing must set its own.
void Box(TCanvas* C, TColor Fill, TColor Line, int L, int T, int R, int B) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Fill);
  C->Pen()->SetColor(Line);
  C->Rectangle(L, T, R, B);
}

void Poly(TCanvas* C, TColor Fill, TColor Line, std::initializer_list<TPoint> Points) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Fill);
  C->Pen()->SetColor(Line);
  std::vector<TPoint> p(Points);
  C->Polygon(p);
}

void Add(TCustomImageList* List, const std::function<void(TCanvas*)>& Draw) {
  // The bitmap lives only until this call returns.
  std::unique_ptr<TBitmap> bitmap = Picture(Draw);
  List->AddMasked(bitmap.get(), clWhite);
}

// A curved arrow for undo (pointing left) and redo (pointing right).
void TurnArrow(TCanvas* C, bool Left) {
  // Colours are written blue, green, red: 0x8B4513 is blue 0x8B, green 0x45, red 0x13, a dark
  // blue.
  const TColor navy = TColor(0x8B4513);
  C->Pen()->SetColor(navy);
  C->Pen()->SetWidth(2);
  C->Brush()->SetStyle(bsClear);
  // Both arcs run over the top from their right end to their left end; only the arrowhead's side
  // tells undo from redo.
  if (Left) C->Arc(3, 4, 14, 14, 14, 9, 3, 9);
  else C->Arc(2, 4, 13, 14, 13, 9, 2, 9);
  // Back to a thin pen, or the head's outline would be two pixels wide and blunt its tip.
  C->Pen()->SetWidth(1);
  if (Left) Poly(C, navy, navy, {{1, 9}, {6, 9}, {3, 13}});
  else Poly(C, navy, navy, {{10, 9}, {15, 9}, {13, 13}});
}

}  // namespace

TMemoImages::TMemoImages() {
  // A blue ribbon with a notch at its foot.
  BookmarkGlyph = Picture([](TCanvas* c) {
    Poly(c, TColor(0xD77800), TColor(0x8B4513), {{2, 0}, {11, 0}, {11, 14}, {6, 10}, {2, 14}});
    c->Pen()->SetColor(TColor(0xF0C080));
    c->MoveTo(4, 1);
    c->LineTo(4, 10);
  });
  BookmarkGlyph->SetTransparentColor(clWhite);
  BookmarkGlyph->SetTransparent(true);
  // These two start without a picture, but the objects exist.
  ExpandGlyph = std::make_unique<TBitmap>();
  CollapsedGlyph = std::make_unique<TBitmap>();
  MarkerImage = std::make_unique<TBitmap>();
  // Fixed mode keeps white as the transparent colour instead of taking it from a pixel of the
  // picture.
  MarkerImage->SetTransparentMode(tmFixed);
  MarkerImage->SetTransparentColor(clWhite);
  MarkerImage->SetTransparent(true);

  // Indexes: cut 0, copy 1, paste 2, undo 3, redo 4. The cell size must equal that of the bitmaps
  // Picture makes.
  ContextMenu.reset(TCustomImageList::CreateSize(TImageList::StaticClass(), Size, Size));
  Add(ContextMenu.get(), [](TCanvas* c) {  // cut: two blades and their rings
    c->Pen()->SetColor(TColor(0x404040));
    c->MoveTo(5, 1);
    c->LineTo(10, 10);
    c->MoveTo(10, 1);
    c->LineTo(5, 10);
    // Without the clear brush, the rings would be filled white and cover the blade ends at (5, 10)
    // and (10, 10).
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(TColor(0x0000C0));
    c->Ellipse(2, 9, 7, 15);
    c->Ellipse(9, 9, 14, 15);
  });
  Add(ContextMenu.get(), [](TCanvas* c) {  // copy: two sheets
    Box(c, TColor(0xF8F8F8), TColor(0x606060), 1, 1, 10, 12);
    // Drawn second so that it overlaps the first sheet and looks nearer.
    Box(c, TColor(0xFFF4E0), TColor(0x8B4513), 6, 4, 15, 15);
  });
  Add(ContextMenu.get(), [](TCanvas* c) {  // paste: a board with a sheet
    Box(c, TColor(0x4080C0), TColor(0x204060), 1, 2, 12, 15);
    Box(c, TColor(0xC0C0C0), TColor(0x404040), 4, 0, 9, 4);
    Box(c, TColor(0xF8F8F8), TColor(0x606060), 7, 6, 15, 15);
  });
  Add(ContextMenu.get(), [](TCanvas* c) { TurnArrow(c, true); });
  Add(ContextMenu.get(), [](TCanvas* c) { TurnArrow(c, false); });

  // Numbered from 0 again: variable 0, property 1, event 2, procedure 3, method 4.
  Completion.reset(TCustomImageList::CreateSize(TImageList::StaticClass(), Size, Size));
  Add(Completion.get(), [](TCanvas* c) {  // variable: a teal box
    Box(c, TColor(0xA0A000), TColor(0x606000), 3, 4, 13, 12);
  });
  Add(Completion.get(), [](TCanvas* c) {  // property: a hand-like tag
    Poly(c, TColor(0x00A0E0), TColor(0x00608A), {{2, 8}, {7, 3}, {14, 3}, {14, 13}, {7, 13}});
  });
  Add(Completion.get(), [](TCanvas* c) {  // event: a lightning bolt
    Poly(c, TColor(0x00D0FF), TColor(0x0060A0), {{9, 1}, {3, 9}, {8, 9}, {6, 15}, {13, 6},
                                                 {8, 6}, {11, 1}});
  });
  Add(Completion.get(), [](TCanvas* c) {  // procedure: a purple diamond
    Poly(c, TColor(0xC040A0), TColor(0x701060), {{8, 1}, {15, 8}, {8, 15}, {1, 8}});
  });
  Add(Completion.get(), [](TCanvas* c) {  // method: a green cube face
    Poly(c, TColor(0x40B040), TColor(0x206020), {{2, 5}, {8, 2}, {14, 5}, {14, 12}, {8, 15},
                                                 {2, 12}});
  });
}

TMemoImages::~TMemoImages() = default;

}  // namespace orv
