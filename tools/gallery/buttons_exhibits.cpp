// Exhibits of the buttons unit: a tool bar of speed buttons (a group with one down, a flat one,
// glyphs) and bitmap buttons of several kinds.

#include "tools/gallery/gallery.h"

#include "platform/gui/buttons.h"
#include "platform/gui/images.h"

namespace {

using namespace orv;

// A small strip of two images: a coloured disc and its grey disabled form, on white.
void MakeGlyph(TBitmap* Glyph, TColor Color) {
  Glyph->SetSize(32, 16);
  TCanvas* c = Glyph->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 32, 16));
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(Color);
  c->Ellipse(2, 2, 14, 14);
  c->Brush()->SetColor(clGray);
  c->Ellipse(18, 2, 30, 14);
}

}  // namespace

ORV_EXHIBIT(buttons) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Buttons"));
  form->SetBounds(0, 0, 420, 150);
  int left = 8;
  for (const char* caption : {"G90", "G91"}) {
    auto* b = new TSpeedButton(form);
    b->SetParent(form);
    b->SetBounds(left, 8, 40, 26);
    b->SetCaption(QString::fromLatin1(caption));
    b->SetGroupIndex(1);
    left += 42;
  }
  static_cast<TSpeedButton*>(form->Controls(0))->SetDown(true);
  TBitmap glyph;
  for (TColor color : {clRed, clLime, clBlue}) {
    auto* b = new TSpeedButton(form);
    b->SetParent(form);
    b->SetBounds(left + 8, 8, 26, 26);
    MakeGlyph(&glyph, color);
    b->SetGlyph(&glyph);
    b->SetNumGlyphs(2);
    b->SetFlat(color == clBlue);
    b->SetEnabled(color != clLime);
    left += 28;
  }
  auto* run = new TSpeedButton(form);
  run->SetParent(form);
  run->SetBounds(left + 16, 8, 70, 26);
  MakeGlyph(&glyph, clGreen);
  run->SetGlyph(&glyph);
  run->SetNumGlyphs(2);
  run->SetCaption(QStringLiteral("Run"));
  left = 8;
  for (TBitBtnKind kind : {bkOK, bkCancel, bkYes, bkNo, bkClose}) {
    auto* b = new TBitBtn(form);
    b->SetParent(form);
    b->SetBounds(left, 60, 78, 28);
    b->SetKind(kind);
    left += 82;
  }
  auto* custom = new TBitBtn(form);
  custom->SetParent(form);
  custom->SetBounds(8, 100, 120, 28);
  custom->SetCaption(QStringLiteral("Simulate"));
  MakeGlyph(&glyph, clOlive);
  custom->SetGlyph(&glyph);
  custom->SetNumGlyphs(2);
  auto* old = new TBitBtn(form);
  old->SetParent(form);
  old->SetBounds(136, 100, 120, 28);
  old->SetCaption(QStringLiteral("Old style"));
  old->SetStyle(bsWin31);
  return form->Widget();
}

// Bitmap buttons laying their glyph above, below and at a margin, one of them disabled (the
// grey image of its strip).
ORV_EXHIBIT(bitbtn_layouts) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Bit button layouts"));
  form->SetBounds(0, 0, 420, 110);
  TBitmap glyph;
  MakeGlyph(&glyph, clRed);
  struct TLook {
    const char* Caption;
    TButtonLayout Layout;
    int Margin;
    bool Enabled;
  };
  const TLook looks[] = {{"Top", blGlyphTop, -1, true},
                         {"Bottom", blGlyphBottom, -1, true},
                         {"Margin 4", blGlyphLeft, 4, true},
                         {"Disabled", blGlyphTop, -1, false}};
  int left = 8;
  for (const TLook& look : looks) {
    auto* b = new TBitBtn(form);
    b->SetParent(form);
    b->SetBounds(left, 8, 96, 60);
    b->SetCaption(QString::fromLatin1(look.Caption));
    b->SetGlyph(&glyph);
    b->SetNumGlyphs(2);
    b->SetLayout(look.Layout);
    b->SetMargin(look.Margin);
    b->SetEnabled(look.Enabled);
    left += 100;
  }
  return form->Widget();
}
