// Control actions and the links that make a control follow its action.

#include "platform/gui/control_actions.h"

#include "platform/gui/controls.h"

#include <QMenu>  // menus.h holds a QPointer<QMenu>

#include "platform/gui/menus.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TControlActionLink, "Controls")
ORV_IMPLEMENT_CLASS(TWinControlActionLink, "Controls")
ORV_IMPLEMENT_CLASS(TCustomControlAction, "Controls")
ORV_IMPLEMENT_PUBLISHED(TControlAction, "Controls", ORV_ACTION_PROPERTIES,
    ORV_PROPERTY(DropdownMenu, DropdownMenu, SetDropdownMenu),
    ORV_PROPERTY(EnableDropdown, EnableDropdown, SetEnableDropdown).Default(false),
    ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu))

namespace {
const bool ControlActionRegistered = [] {
  RegisterClasses({TControlAction::StaticClass()});
  return true;
}();
}  // namespace

TControlActionLink::TControlActionLink(TControl* AClient)
    : TActionLink(AClient), FControl(AClient) {}

void TControlActionLink::SetCaption(const String& Value) { FControl->SetText(Value); }
void TControlActionLink::SetEnabled(bool Value) { FControl->SetEnabled(Value); }
void TControlActionLink::SetHint(const String& Value) { FControl->SetHint(Value); }
void TControlActionLink::SetVisible(bool Value) { FControl->SetVisible(Value); }

void TControlActionLink::Change() {
  auto* action = Is<TCustomAction>(Action());
  if (!action) return;
  // A control without a caption of its own (csSetCaption off) keeps its text.
  if (FControl->ControlStyle().Contains(csSetCaption)) FControl->SetText(action->Caption());
  FControl->SetEnabled(action->Enabled());
  FControl->SetHint(action->Hint());
  FControl->SetVisible(action->Visible());
}

void TCustomControlAction::SetDropdownMenu(TPopupMenu* Value) {
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomControlAction::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomControlAction::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomAction::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropdownMenu) FDropdownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

}  // namespace orv
