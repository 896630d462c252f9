// The tool palette panel.
#include "ide/ide_panel_forms.h"

#include "designer/designer_form_building.h"
#include "designer/form_designer.h"
#include "ide/ide_action_images.h"
#include "ide/ide_engine.h"
#include "ide/ide_tool_palette.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/imglist.h"

#include <QMenu>  // before menus.h, which keeps QPointer<QMenu>

#include "platform/gui/menus.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TfmToolPalette, "fToolPalette")

using designer_forms::Place;
using designer_forms::PlaceOnBar;

// ---- tool palette ----------------------------------------------------------------------------

TfmToolPalette::TfmToolPalette(TComponent* AOwner)
    : TIDEPanelForm(AOwner, "fmToolPalette", "Tool Palette", 184, 340) {
  // The form sees keys before the focused control does, so FormKeyDown works wherever the focus is
  // inside the panel.
  SetKeyPreview(true);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  ActionList1 = new TActionList(this);
  ActionList1->SetName(QStringLiteral("ActionList1"));
  // One update handler serves both actions; it reads their state from the designer and the
  // palette, so nothing here has to push changes to the buttons.
  ActionList1->OnUpdate = Bind<&TfmToolPalette::ActionListUpdate>(this);
  acCancelPlacing = new TAction(this);
  acCancelPlacing->SetName(QStringLiteral("acCancelPlacing"));
  acCancelPlacing->SetHint(QStringLiteral("Deselect current item"));
  acCancelPlacing->OnExecute = Bind<&TfmToolPalette::acCancelPlacingExecute>(this);
  acCancelPlacing->SetActionList(ActionList1);
  acFilter = new TAction(this);
  acFilter->SetName(QStringLiteral("acFilter"));
  acFilter->SetCaption(QStringLiteral("Filter"));
  acFilter->SetHint(QStringLiteral("Filter/unfilter current items"));
  acFilter->OnExecute = Bind<&TfmToolPalette::acFilterExecute>(this);
  acFilter->SetActionList(ActionList1);

  ToolBar1 = Place<TToolBar>(this, this, "ToolBar1", 0, 0, ClientWidth(), 26);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetFlat(true);
  ImageList1 = new TImageList(this);
  ImageList1->SetName(QStringLiteral("ImageList1"));
  AddToolPaletteImages(ImageList1);
  ToolBar1->SetImages(ImageList1);
  ToolBar1->SetShowHint(true);
  // These are indexes into ImageList1, so they depend on the order in which AddToolPaletteImages
  // adds its pictures.
  acCancelPlacing->SetImageIndex(0);
  acFilter->SetImageIndex(1);
  // The buttons sit edge to edge: the first is 36 wide, so the second starts at 36, and with its
  // width of 23 the third starts at 59.
  ToolButton1 = PlaceOnBar<TToolButton>(ToolBar1, this, "ToolButton1", 0, 36, 22);
  ToolButton1->SetStyle(tbsDropDown);
  ToolButton1->SetDropdownMenu(PopupMenu1);
  ToolButton1->SetHint(QStringLiteral("Categories"));
  ToolButton2 = PlaceOnBar<TToolButton>(ToolBar1, this, "ToolButton2", 36, 23, 22);
  ToolButton2->SetAction(acCancelPlacing);
  ToolButton3 = PlaceOnBar<TToolButton>(ToolBar1, this, "ToolButton3", 59, 23, 22);
  ToolButton3->SetAction(acFilter);
  ToolBar1->OnClick = Bind<&TfmToolPalette::ToolBar1Click>(this);
  OnKeyDown = Bind<&TfmToolPalette::FormKeyDown>(this);

  FPaletteButtons = new TIDEPaletteButtons(this);
  FPaletteButtons->SetName(QStringLiteral("FPaletteButtons"));
  FPaletteButtons->SetParent(this);
  // Takes the whole area that the top-aligned tool bar leaves free.
  FPaletteButtons->SetAlign(alClient);
  FPaletteButtons->SetSelectedButtonColor(TColor(0xCBE2E5));
}

TIDEEngine* TfmToolPalette::Engine() const { return FPaletteButtons->Engine(); }

// The palette gets the engine first, because the menu is then built from the palette's categories.
void TfmToolPalette::SetEngine(TIDEEngine* Value) {
  FPaletteButtons->SetEngine(Value);
  RebuildCategoryMenu();
}

// Builds the menu anew from the palette's categories. The old items are freed from the front,
// which relies on Free taking an item out of its parent's list; otherwise the loop would not end.
void TfmToolPalette::RebuildCategoryMenu() {
  while (PopupMenu1->Items()->Count() > 0) PopupMenu1->Items()->Items(0)->Free();
  TButtonCategories* categories = FPaletteButtons->Categories();
  for (int i = 0; i < categories->Count(); ++i) {
    auto* item = new TMenuItem(PopupMenu1);
    item->SetCaption(categories->Items(i)->Caption());
    // The tag carries the category's index, which CategoryItemClick uses to find it again.
    item->SetTag(i);
    item->OnClick = Bind<&TfmToolPalette::CategoryItemClick>(this);
    PopupMenu1->Items()->Add(item);
  }
}

void TfmToolPalette::CategoryItemClick(TObject* Sender) {
  auto* item = Is<TMenuItem>(Sender);
  TButtonCategories* categories = FPaletteButtons->Categories();
  // The menu is rebuilt only when the engine is set, so a tag may lie beyond a category list that
  // has since become shorter.
  if (!item || item->Tag() < 0 || item->Tag() >= categories->Count()) return;
  TButtonCategory* category = categories->Items(int(item->Tag()));
  // Scrolling aims at the category's first button, so an empty category leaves the view where it
  // is.
  if (category->Items()->Count() > 0) FPaletteButtons->ScrollIntoView(category->Items()->Items(0));
}

void TfmToolPalette::ToolBar1Click(TObject*) { FocusPalette(); }

void TfmToolPalette::FocusPalette() {
  // Focus is asked for only when the control can take it, as a hidden or disabled one cannot.
  if (FPaletteButtons->CanFocus()) FPaletteButtons->SetFocus();
}

void TfmToolPalette::ActionListUpdate(TBasicAction* Action, bool& Handled) {
  Handled = true;
  TIDEEngine* engine = Engine();
  TAdvCustomFormDesigner* designer = engine ? engine->Designer() : nullptr;
  if (Action == acCancelPlacing) {
    acCancelPlacing->SetEnabled(designer != nullptr);
    // The button looks pressed while a designer is there and no class is armed for placing, which
    // is the plain selection state.
    acCancelPlacing->SetChecked(designer && !designer->PlacedComponentClass());
  } else if (Action == acFilter) {
    acFilter->SetChecked(FPaletteButtons->Filtered());
  }
}

void TfmToolPalette::acCancelPlacingExecute(TObject*) {
  TIDEEngine* engine = Engine();
  if (TAdvCustomFormDesigner* designer = engine ? engine->Designer() : nullptr)
    designer->CancelPlacing();
}

void TfmToolPalette::acFilterExecute(TObject*) {
  // The text is cleared whichever way the switch goes, so a new search does not start with the
  // letters of the last one.
  FPaletteButtons->SetFilter(String());
  FPaletteButtons->SetFiltered(!FPaletteButtons->Filtered());
  if (FPaletteButtons->Filtered()) FocusPalette();
}

// Typing T and then B from the unfiltered state turns filtering on and gives "T", then "TB";
// Backspace goes back to "T". Keys outside the four cases, digits among them, leave the search
// alone.
void TfmToolPalette::FormKeyDown(TObject*, uint16_t& Key, TShiftState) {
  const String filter = FPaletteButtons->Filter();
  if (Key == VK_BACK) {
    // On an empty text the length becomes -1, for which left returns the whole, still empty
    // string; filtering stays on until Escape or the filter button ends it.
    if (FPaletteButtons->Filtered()) FPaletteButtons->SetFilter(filter.left(filter.size() - 1));
  } else if (Key == VK_RETURN) {
    TIDEEngine* engine = Engine();
    if (TAdvCustomFormDesigner* designer = engine ? engine->Designer() : nullptr)
      designer->AutoPlaceComponent();
  } else if (Key == VK_ESCAPE) {
    FPaletteButtons->SetFiltered(false);
    FPaletteButtons->SetFilter(String());
  } else if (Key >= 'A' && Key <= 'Z') {
    if (!FPaletteButtons->Filtered()) {
      // Text left from before is dropped first, so the search begins with this letter.
      FPaletteButtons->SetFilter(String());
      FPaletteButtons->SetFiltered(true);
    }
    // The key code is the upper-case letter; the match ignores case anyway.
    FPaletteButtons->SetFilter(FPaletteButtons->Filter() + QChar(Key));
  }
}

}  // namespace orv
