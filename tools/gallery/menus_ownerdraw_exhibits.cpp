// Exhibit of an owner-drawn pop-up menu: colour swatches painted by OnAdvancedDrawItem, a taller
// item sized by OnMeasureItem, and items painted by the default DrawMenuItem (a check mark, a
// shortcut, a separator), with the first swatch under the mouse.

#include "tools/gallery/gallery.h"

#include "platform/gui/graphics.h"
#include "platform/gui/menus.h"

#include <QMenu>

namespace {

using namespace orv;

// Draws colour rows in a pop-up menu through two handlers shared by the three colour items. Each
// of those items carries its colour in its Tag, so the handlers keep no state of their own and
// read what differs from the item passed as Sender. The exhibit builds the items, pops the menu up
// and returns its Qt menu as the picture.
struct TSwatches : TObject {
  void Draw(TObject* Sender, TCanvas* C, const TRect& R, TOwnerDrawState State) {
    auto* item = static_cast<TMenuItem*>(Sender);
    C->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clMenu);
    C->FillRect(R);
    C->Brush()->SetColor(TColor(item->Tag()));
    C->Pen()->SetColor(clBlack);
    // In a row 34 high the swatch spans 36 by 28, leaving 3 above and below.
    C->Rectangle(R.Left + 4, R.Top + 3, R.Left + 40, R.Bottom - 3);
    // A brush left solid would fill behind the caption with the swatch colour.
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clMenuText);
    C->TextOut(R.Left + 48, R.Top + (R.Height() - C->TextHeight(item->Caption())) / 2,
               item->Caption());
  }
  void Tall(TObject*, TCanvas*, int& Width, int& Height) {
    // Width is only raised: 120 becomes 180, 240 stays.
    Width = std::max(Width, 180);
    Height = 34;
  }
};

}  // namespace

ORV_EXHIBIT(menu_owner_drawn) {
  // Static, because the items keep its address and paint after this function has returned.
  static TSwatches swatches;
  auto* popup = Scope.Own(new TPopupMenu(nullptr));
  popup->SetOwnerDraw(true);
  for (auto [caption, color] : {std::pair{"Red pen", clRed}, {"Green pen", clGreen},
                                {"Blue pen", clBlue}}) {
    auto* item = new TMenuItem(popup);
    item->SetCaption(QString::fromLatin1(caption));
    item->SetTag(int(color));
    item->OnAdvancedDrawItem = Bind<&TSwatches::Draw>(&swatches);
    item->OnMeasureItem = Bind<&TSwatches::Tall>(&swatches);
    popup->Items()->Add(item);
  }
  auto* line = new TMenuItem(popup);
  line->SetCaption(QStringLiteral("-"));
  popup->Items()->Add(line);
  auto* grid = new TMenuItem(popup);
  grid->SetCaption(QStringLiteral("Show &grid"));
  grid->SetChecked(true);
  popup->Items()->Add(grid);
  auto* props = new TMenuItem(popup);
  props->SetCaption(QStringLiteral("&Properties..."));
  props->SetShortCut(TextToShortCut(QStringLiteral("Alt+Enter")));
  popup->Items()->Add(props);
  popup->Popup(0, 0);
  QMenu* menu = popup->QtMenu();
  // Highlights the first swatch without a real mouse.
  menu->setActiveAction(menu->actions().value(0));
  return menu;
}
