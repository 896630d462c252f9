// Control actions and the links that make a control follow its action.

#include "platform/gui/control_actions.h"

#include "platform/gui/controls.h"
#include "platform/gui/menus.h"
#include "platform/rtl/exceptions.h"

#include <vector>

namespace orv {

// TControlAction is the one class here that publishes properties; the setters behind its menu and
// drop-down properties are those of TCustomControlAction.
ORV_IMPLEMENT_CLASS(TControlActionLink, "Controls")
ORV_IMPLEMENT_CLASS(TWinControlActionLink, "Controls")
ORV_IMPLEMENT_CLASS(TListActionLink, "ListActns")
ORV_IMPLEMENT_CLASS(TListViewActionLink, "ComCtrls")
ORV_IMPLEMENT_CLASS(TComboBoxExActionLink, "ComCtrls")
ORV_IMPLEMENT_CLASS(TCustomControlAction, "Controls")
ORV_IMPLEMENT_PUBLISHED(TControlAction, "Controls", ORV_ACTION_PROPERTIES,
    ORV_PROPERTY(DropdownMenu, DropdownMenu, SetDropdownMenu),
    ORV_PROPERTY(EnableDropdown, EnableDropdown, SetEnableDropdown).Default(false),
    ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu))

namespace {
// The constant is there for its initialiser, which registers the class during static
// initialisation, without a call from elsewhere.
const bool ControlActionRegistered = [] {
  RegisterClasses({TControlAction::StaticClass()});
  return true;
}();
}  // namespace

namespace {
// Pairs a link class with the function that creates its instances, since a TClass value alone is
// not used to construct one here.
struct TLinkMaker {
  TClass LinkClass;
  TControlActionLink* (*Make)(TControl*);
};
// A static inside the function is created on first use, so registration also works from static
// initialisers of other files, whatever order they run in.
std::vector<TLinkMaker>& LinkMakers() {
  static std::vector<TLinkMaker> makers;
  return makers;
}
}  // namespace

// Registering a class again replaces its function, so the list holds at most one entry per class.
void RegisterActionLinkClass(TClass LinkClass, TControlActionLink* (*Make)(TControl* Client)) {
  for (TLinkMaker& maker : LinkMakers())
    if (maker.LinkClass == LinkClass) {
      maker.Make = Make;
      return;
    }
  LinkMakers().push_back({LinkClass, Make});
}

TControlActionLink* CreateControlActionLink(TClass LinkClass, TControl* Client) {
  // A null class and a class outside the TControlActionLink family are both refused; the message
  // says nil for the former.
  if (!LinkClass || !LinkClass->InheritsFrom(TControlActionLink::StaticClass()))
    throw EInvalidOperation(QStringLiteral("%1 is not a control action link class")
                                .arg(LinkClass ? LinkClass->ClassName() : QStringLiteral("nil")));
  ActionLinkClass<TControlActionLink>();
  // Walks from the class up through its parents, so the nearest registered ancestor makes the
  // link. A subclass that was never registered gets its parent's kind of link, and a plain
  // TControlActionLink is the last resort.
  for (TClass c = LinkClass; c; c = c->ClassParent())
    for (const TLinkMaker& maker : LinkMakers())
      if (maker.LinkClass == c) return maker.Make(Client);
  return new TControlActionLink(Client);
}

TControlActionLink::TControlActionLink(TControl* AClient)
    : TActionLink(AClient), FControl(AClient) {}

// Null when the action is not a TCustomAction, so callers must test the result before using it.
TCustomAction* TControlActionLink::CustomAction() const { return Is<TCustomAction>(Action()); }

// The action's setters ask before they take the new value, so a linked member is one whose
// value the control still shares with the action.
bool TControlActionLink::IsCaptionLinked() const {
  TCustomAction* action = CustomAction();
  // A control without csSetCaption never counts as linked, even if the texts happen to match. If
  // the action and a button both say Save, the button follows a new caption; a button renamed by
  // hand keeps its own.
  return action && TakesCaption() && FControl->Text() == action->Caption();
}

// Linking is judged by equal values at the moment of asking and is not remembered. A control
// disabled by hand ignores an enabled action being disabled, but then both are false and it
// follows the next change.
bool TControlActionLink::IsEnabledLinked() const {
  TCustomAction* action = CustomAction();
  return action && FControl->Enabled() == action->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  TCustomAction* action = CustomAction();
  return action && FControl->Hint() == action->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  TCustomAction* action = CustomAction();
  return action && FControl->Visible() == action->Visible();
}

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FControl->SetText(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FControl->SetEnabled(Value);
}
void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FControl->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FControl->SetVisible(Value);
}

void TControlActionLink::Change() {
  // While the control is loading, only members still at their defaults are taken from the action,
  // so values already read for the control survive.
  if (TCustomAction* action = CustomAction())
    ApplyAction(action, FControl->ComponentState().Contains(csLoading));
}

bool TControlActionLink::TakesCaption() const {
  return FControl->ControlStyle().Contains(csSetCaption);
}

// With CheckDefaults, a member is overwritten only if it is still at its default: empty text or
// hint, enabled, visible, no popup menu. A hint already set to Open stays. Without it, the
// action's values replace the control's.
void TControlActionLink::ApplyAction(TCustomAction* Action, bool CheckDefaults) {
  if (TakesCaption() && (!CheckDefaults || FControl->Text().isEmpty()))
    FControl->SetText(Action->Caption());
  if (!CheckDefaults || FControl->Enabled()) FControl->SetEnabled(Action->Enabled());
  if (!CheckDefaults || FControl->Hint().isEmpty()) FControl->SetHint(Action->Hint());
  if (!CheckDefaults || FControl->Visible()) FControl->SetVisible(Action->Visible());
  // An action without a popup menu leaves the control's menu alone, even when CheckDefaults is
  // false.
  if (auto* control = Is<TCustomControlAction>(Action);
      control && control->PopupMenu() && (!CheckDefaults || !FControl->PopupMenu()))
    FControl->SetPopupMenu(control->PopupMenu());
}

void TCustomControlAction::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  // Goes through a copy of the client list, so the loop stays valid if a link's reaction changes
  // the list. The links are told while FDropdownMenu still holds the old menu.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients))
    if (auto* control = Is<TControlActionLink>(link)) control->SetDropdownMenu(Value);
  // The free notification moves from the old menu to the new one, so that Notification hears when
  // the menu held now is destroyed.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(this);
  Change();
}

void TCustomControlAction::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // Only controls that still show the action's old menu get the new one, so this must run before
  // FPopupMenu changes. If the old value was null, controls without a menu take the new one.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients))
    if (auto* control = Is<TControlActionLink>(link);
        control && control->Control()->PopupMenu() == FPopupMenu)
      control->Control()->SetPopupMenu(Value);
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomControlAction::SetEnableDropdown(bool Value) {
  if (FEnableDropdown == Value) return;
  FEnableDropdown = Value;
  // The linked tool buttons grow or lose their drop-down part.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients))
    if (auto* control = Is<TControlActionLink>(link)) {
      // Realigning lets the parent lay out its controls again for the changed width; a control
      // without a parent is only repainted.
      if (TWinControl* parent = control->Control()->Parent()) parent->Realign();
      control->Control()->Invalidate();
    }
}

void TCustomControlAction::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomAction::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clears the pointers to a menu that is going away, so they are not used afterwards. The tests
  // are separate, so a menu held in both fields is dropped from both.
  if (AComponent == FDropdownMenu) FDropdownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

}  // namespace orv
