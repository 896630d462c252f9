// Exhibit of the first common controls: progress bars, track bars with their ticks, and an
// up-down button beside the edit it steps.

#include "tools/gallery/gallery.h"

#include "platform/gui/comctrls.h"
#include "platform/gui/imglist.h"
#include "platform/gui/images.h"

ORV_EXHIBIT(comctrls_bars) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Bars"));
  form->SetBounds(0, 0, 360, 200);
  auto* progress = new TProgressBar(form);
  progress->SetParent(form);
  progress->SetBounds(8, 8, 200, 17);
  progress->SetPosition(60);
  auto* vertical = new TProgressBar(form);
  vertical->SetParent(form);
  vertical->SetOrientation(pbVertical);
  vertical->SetBounds(320, 8, 17, 150);
  vertical->SetPosition(35);
  auto* track = new TTrackBar(form);
  track->SetParent(form);
  track->SetBounds(8, 40, 200, 45);
  track->SetPosition(7);
  auto* both = new TTrackBar(form);
  both->SetParent(form);
  both->SetBounds(8, 90, 200, 45);
  both->SetMax(20);
  both->SetFrequency(5);
  both->SetTickMarks(tmBoth);
  both->SetPosition(12);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(220, 40, 60, 21);
  auto* updown = new TUpDown(form);
  updown->SetParent(form);
  updown->SetBounds(280, 40, 17, 21);
  updown->SetMax(5000);
  updown->SetAssociate(edit);
  updown->SetPosition(1200);
  return form->Widget();
}

// An image list of four painted images drawn normal, disabled, focused, selected, with an
// overlay and as its mask.
ORV_EXHIBIT(comctrls_image_list) {
  using namespace orv;
  auto* images = Scope.Own(new TImageList(nullptr));
  images->SetSize(24, 24);
  auto* strip = Scope.Own(new TBitmap(96, 24));
  TCanvas* c = strip->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 96, 24));
  const TColor colors[] = {clRed, clGreen, clBlue, clOlive};
  for (int i = 0; i < 4; ++i) {
    c->Brush()->SetColor(colors[i]);
    c->Pen()->SetColor(clBlack);
    if (i % 2 == 0) c->Ellipse(i * 24 + 2, 2, i * 24 + 22, 22);
    else c->Rectangle(i * 24 + 4, 4, i * 24 + 20, 20);
  }
  images->AddMasked(strip, clFuchsia);
  auto* overlay = Scope.Own(new TBitmap(24, 24));
  overlay->Canvas()->Brush()->SetColor(clFuchsia);
  overlay->Canvas()->FillRect(Rect(0, 0, 24, 24));
  overlay->Canvas()->Brush()->SetColor(clYellow);
  overlay->Canvas()->Rectangle(0, 14, 10, 24);
  images->Overlay(images->AddMasked(overlay, clFuchsia), 0);
  auto* bitmap = Scope.Own(new TBitmap(6 * 32 + 8, 4 * 32 + 8));
  TCanvas* out = bitmap->Canvas();
  out->Brush()->SetColor(clBtnFace);
  out->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
  for (int i = 0; i < 4; ++i) {
    const int y = 4 + i * 32;
    images->Draw(out, 4, y, i);
    images->Draw(out, 36, y, i, false);
    images->Draw(out, 68, y, i, dsFocus, itImage);
    images->Draw(out, 100, y, i, dsSelected, itImage);
    images->DrawOverlay(out, 132, y, i, 0);
    images->Draw(out, 164, y, i, dsNormal, itMask);
  }
  return Scope.Show(bitmap);
}
