// Exhibits of push buttons with pictures from an image list: left and right of the caption,
// with a margin, a picture alone, and a disabled button with its own picture; and the other
// looks of push buttons: the shield, command links, split buttons, wrapped captions and a
// picture above the caption.

#include "tools/gallery/gallery.h"

#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"

namespace {

using namespace orv;

// A 16-pixel square of the colour with a white cross, so that the picture reads as one.
void AddPicture(TCustomImageList* AImages, TColor AColor) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(AColor);
  canvas->FillRect(Rect(0, 0, 16, 16));
  canvas->Pen()->SetColor(clWhite);
  canvas->Pen()->SetWidth(2);
  canvas->MoveTo(4, 8);
  canvas->LineTo(12, 8);
  canvas->MoveTo(8, 4);
  canvas->LineTo(8, 12);
  AImages->Add(&bitmap, nullptr);
}

// A list of 16-pixel pictures on the form.
TCustomImageList* NewImageList(TForm* AForm) {
  auto* images = new TCustomImageList(AForm);
  images->SetWidth(16);
  images->SetHeight(16);
  return images;
}

}  // namespace

ORV_EXHIBIT(stdctrls_button_images) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Button pictures"));
  form->SetBounds(0, 0, 400, 140);
  TCustomImageList* images = NewImageList(form);
  for (TColor color : {TColor(0x2E8B57), TColor(0x3050C0), TColor(0x909090)})
    AddPicture(images, color);
  struct TButtonLook {
    const char* Caption;
    int Left, Top, Index;
    TImageAlignment Alignment;
    int Margin;
    bool Enabled;
  };
  const TButtonLook looks[] = {{"Run filter", 10, 10, 0, imagealign::iaLeft, 0, true},
                         {"Next", 170, 10, 1, imagealign::iaRight, 0, true},
                         {"Spaced", 10, 56, 0, imagealign::iaLeft, 8, true},
                         {"", 170, 56, 1, imagealign::iaCenter, 0, true},
                         {"Disabled", 220, 56, 0, imagealign::iaLeft, 0, false}};
  for (const TButtonLook& look : looks) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(look.Left, look.Top, look.Caption[0] ? 150 : 40, 36);
    button->SetCaption(QString::fromLatin1(look.Caption));
    button->SetImages(images);
    button->SetImageIndex(look.Index);
    button->SetDisabledImageIndex(look.Enabled ? -1 : 2);
    button->SetImageAlignment(look.Alignment);
    button->ImageMargins()->SetRight(look.Margin);
    button->SetEnabled(look.Enabled);
  }
  form->Show();
  return form->Widget();
}

ORV_EXHIBIT(stdctrls_button_styles) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Button styles"));
  form->SetBounds(0, 0, 440, 250);
  TCustomImageList* images = NewImageList(form);
  AddPicture(images, TColor(0x3050C0));
  auto add = [&](const char* ACaption, int ALeft, int ATop, int AWidth, int AHeight) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(ALeft, ATop, AWidth, AHeight);
    button->SetCaption(QString::fromLatin1(ACaption));
    return button;
  };
  add("Install the post", 10, 10, 150, 30)->SetElevationRequired(true);
  TButton* split = add("Save", 170, 10, 120, 30);
  split->SetStyle(bsSplitButton);
  split->SetDropDownMenu(new TPopupMenu(form));
  TButton* link = add("Run the filter", 10, 50, 280, 60);
  link->SetStyle(bsCommandLink);
  link->SetCommandLinkHint(QStringLiteral("Over every program of the folder, one by one"));
  TButton* elevated = add("Install for all users", 10, 120, 280, 60);
  elevated->SetStyle(bsCommandLink);
  elevated->SetElevationRequired(true);
  elevated->SetCommandLinkHint(QStringLiteral("Writes to /usr/share/orvantis"));
  add("Rewrite the feed rates of the program", 300, 10, 120, 70)->SetWordWrap(true);
  TButton* above = add("Rotate", 300, 90, 120, 60);
  above->SetImages(images);
  above->SetImageIndex(0);
  above->SetImageAlignment(imagealign::iaTop);
  form->Show();
  return form->Widget();
}
