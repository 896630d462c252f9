// Owner-drawn menu items: how an item measures and draws itself through a canvas (the widget
// that shows it in a Qt menu is in menus_qt.cpp).

#include "platform/gui/menus.h"

#include "platform/gui/controls.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"

#include <QPainter>

#include <algorithm>

namespace orv {

namespace {

// Gives an item its default size and look, and lets event handlers change either. The item's
// widget calls MeasureItem once when it is built and AdvancedDrawItem at each paint; both set the
// menu font first. A measuring handler runs after the default size is worked out, whereas a
// drawing handler replaces DrawMenuItem entirely. Measuring and drawing share kImageColumn, so a
// change to the margins in one must be matched in the other.
constexpr int kImageColumn = 24;
constexpr int kSeparatorHeight = 9;

// An owner-drawn item is measured and drawn with the screen's menu font, as the platform's
// own items are.
void UseMenuFont(TCanvas* ACanvas) {
  // Without a Screen the canvas keeps the font it already has.
  if (Screen && ACanvas) ACanvas->Font()->Assign(Screen->MenuFont());
}
}  // namespace

bool TMenuItem::IsOwnerDrawn() const {
  TMenu* menu = GetParentMenu();
  return menu && menu->OwnerDraw();
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  UseMenuFont(ACanvas);
  if (IsLine()) {
    Width = kImageColumn;
    Height = kSeparatorHeight;
  } else {
    const String caption = StripHotkey(FCaption);
    const String keys = FShortCut ? ShortCutToText(FShortCut) : String();
    // With a 60-pixel caption and a 40-pixel shortcut this gives 24 + 60 + 16 + 40 + 16 = 156.
    // DrawMenuItem takes 28 off the left and 8 off the right, leaving 120 for 100 pixels of text,
    // so the two stay apart.
    Width = kImageColumn + ACanvas->TextWidth(caption) + 16 +
            (keys.isEmpty() ? 0 : ACanvas->TextWidth(keys) + 16);
    // A fixed sample makes the height independent of the caption's letters.
    Height = std::max(ACanvas->TextHeight(QStringLiteral("Wg")) + 6, 20);
  }
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                 bool TopLevel) {
  (void)TopLevel;
  UseMenuFont(ACanvas);
  // At most one handler runs, and the simpler one learns only whether the item is selected.
  if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, ACanvas, ARect, State);
  else if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
  else DrawMenuItem(this, ACanvas, ARect, State);
}

void DrawMenuItem(TMenuItem* MenuItem, TCanvas* ACanvas, const TRect& ARect,
                  TOwnerDrawState State) {
  if (!MenuItem || !ACanvas) return;
  const bool selected = State.Contains(odSelected);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(selected && !MenuItem->IsLine() ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  if (MenuItem->IsLine()) {
    // In a rectangle from 0 to 9, the shadow line falls at 4 and the highlight at 5, which looks
    // like a groove.
    const int y = (ARect.Top + ARect.Bottom) / 2;
    ACanvas->Pen()->SetColor(clBtnShadow);
    ACanvas->MoveTo(ARect.Left + 2, y);
    ACanvas->LineTo(ARect.Right - 2, y);
    ACanvas->Pen()->SetColor(clBtnHighlight);
    ACanvas->MoveTo(ARect.Left + 2, y + 1);
    ACanvas->LineTo(ARect.Right - 2, y + 1);
    return;
  }
  // Disabled wins over selected: such an item has grey text on the highlight colour.
  const TColor text = State.Contains(odDisabled) ? clGrayText
                      : selected                 ? clHighlightText
                                                 : clMenuText;
  QPainter* p = ACanvas->Painter();
  const QRect column(ARect.Left, ARect.Top, kImageColumn, ARect.Height());
  // An image takes the place of the check mark, so a checked item with an image shows no tick.
  if (const QImage image = MenuItem->ShownImage(); !image.isNull()) {
    // Width and height are capped separately: in a 24x20 column, a 32x16 image is drawn at 24x16.
    const QSize size = image.size().boundedTo(column.size());
    p->drawImage(QRect(column.center() - QPoint(size.width() / 2, size.height() / 2), size),
                 image);
  } else if (MenuItem->Checked()) {
    ACanvas->Pen()->SetColor(text);
    const int x = column.center().x(), y = column.center().y();
    ACanvas->MoveTo(x - 4, y);
    ACanvas->LineTo(x - 1, y + 3);
    ACanvas->LineTo(x + 5, y - 3);
  }
  ACanvas->Font()->SetColor(text);
  if (MenuItem->Default()) ACanvas->Font()->SetStyle(TFontStyles{fsBold});
  ACanvas->Brush()->SetStyle(bsClear);
  TRect textRect = ARect;
  textRect.Left += kImageColumn + 4;
  textRect.Right -= 8;
  String caption = MenuItem->Caption();
  ACanvas->TextRect(textRect, caption, TTextFormat{tfSingleLine, tfVerticalCenter});
  if (MenuItem->ShortCut()) {
    String keys = ShortCutToText(MenuItem->ShortCut());
    // The shortcut shares the caption's rectangle, aligned right; tfNoPrefix keeps an ampersand
    // key literal.
    ACanvas->TextRect(textRect, keys,
                      TTextFormat{tfSingleLine, tfVerticalCenter, tfRight, tfNoPrefix});
  }
}

}  // namespace orv
