// The tool palette panel.
#include "ide/ide_panel_forms.h"

#include "designer/designer_form_building.h"
#include "ide/ide_engine.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"

#include <QMenu>  // before menus.h, which keeps QPointer<QMenu>

#include "platform/gui/menus.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TfmToolPalette, "fToolPalette")

using designer_forms::Place;

// ---- tool palette ----------------------------------------------------------------------------

TfmToolPalette::TfmToolPalette(TComponent* AOwner)
    : TIDEPanelForm(AOwner, "fmToolPalette", "Tool Palette", 184, 340) {
  SetKeyPreview(true);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  ActionList1 = new TActionList(this);
  ActionList1->SetName(QStringLiteral("ActionList1"));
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
  ToolButton1 = Place<TToolButton>(ToolBar1, this, "ToolButton1", 0, 0, 36, 22);
  ToolButton1->SetStyle(tbsDropDown);
  ToolButton1->SetDropdownMenu(PopupMenu1);
}

void TfmToolPalette::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  if (FEngine) FEngine->RemoveFreeNotification(this);
  FEngine = Value;
  if (FEngine) FEngine->FreeNotification(this);
}

void TfmToolPalette::Notification(TComponent* AComponent, TOperation Operation) {
  TIDEPanelForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

void TfmToolPalette::ActionListUpdate(TBasicAction* Action, bool& Handled) {
  Handled = true;
  if (Action == acCancelPlacing) {
    acCancelPlacing->SetEnabled(false);
    acCancelPlacing->SetChecked(false);
  }
}

void TfmToolPalette::acCancelPlacingExecute(TObject*) {}

void TfmToolPalette::acFilterExecute(TObject*) {}

}  // namespace orv
