// Exhibits of category panel groups: one with themed headers, one expanded and one collapsed
// panel beside a group with gradient headers, images and the chevron on the left.

#include "tools/gallery/gallery.h"

#include "platform/gui/extctrls_category.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls.h"

using namespace orv;

namespace {

// Builds one form with two category panel groups side by side. Group makes a group with one panel
// per caption, each holding a check box and an edit. The exhibit calls it twice, then reaches
// single panels through PanelAt to collapse them or give them images. The form is passed as owner
// throughout and belongs to Scope, so freeing it after rendering takes the controls along.
TCategoryPanelGroup* Group(TForm* Form, int Left, const char* const* Captions, int Count) {
  auto* group = new TCategoryPanelGroup(Form);
  group->SetParent(Form);
  // Without alignment the bounds below hold, which lets two groups share the form: 8 + 220 ends at
  // 228, and the second starts at 240.
  group->SetAlign(alNone);
  group->SetBounds(Left, 8, 220, 300);
  for (int i = 0; i < Count; ++i) {
    TCustomCategoryPanel* panel = group->CreatePanel(Form);
    panel->SetCaption(QString::fromLatin1(Captions[i]));
    panel->SetHeight(110);
    auto* check = new TCheckBox(Form);
    check->SetParent(panel);
    check->SetBounds(12, 34, 180, 20);
    check->SetCaption(QStringLiteral("Coolant on"));
    auto* edit = new TEdit(Form);
    edit->SetParent(panel);
    edit->SetBounds(12, 60, 120, 21);
    edit->SetText(QStringLiteral("F250"));
  }
  return group;
}

}  // namespace

ORV_EXHIBIT(extctrls_category_panels) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Category panels"));
  form->SetBounds(0, 0, 470, 350);
  const char* const themed[] = {"Tools", "Offsets", "Feeds"};
  TCategoryPanelGroup* left = Group(form, 8, themed, 3);
  left->PanelAt(1)->Collapse();
  const char* const gradient[] = {"Spindle", "Coolant", "Probing"};
  TCategoryPanelGroup* right = Group(form, 240, gradient, 3);
  right->SetHeaderStyle(hsGradient);
  right->SetGradientBaseColor(clWhite);
  right->SetGradientColor(TColor(0xE0C8A0));
  right->SetChevronAlignment(taLeftJustify);
  right->SetHeaderAlignment(taCenter);
  auto* images = new TImageList(form);
  images->SetSize(16, 16);
  TBitmap strip(32, 16);
  strip.Canvas()->Brush()->SetColor(clGreen);
  strip.Canvas()->Ellipse(2, 2, 14, 14);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->Rectangle(18, 3, 30, 13);
  // The strip is 32 pixels wide and an image 16, so this one call adds two images: the green
  // ellipse as index 0 and the red rectangle as index 1. White is the mask colour. The size has to
  // be set before this, as it decides where the strip is cut.
  images->AddMasked(&strip, clWhite);
  right->SetImages(images);
  for (int i = 0; i < right->PanelCount(); ++i) {
    right->PanelAt(i)->SetExpandedImageIndex(0);
    right->PanelAt(i)->SetCollapsedImageIndex(1);
  }
  right->PanelAt(0)->Collapse();
  return form->Widget();
}
