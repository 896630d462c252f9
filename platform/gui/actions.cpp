// Actions, their links to clients, and action lists.

#include "platform/gui/actions.h"

#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>

namespace orv {

// The defaults published here and in ORV_ACTION_PROPERTIES equal the fields' initial values in the
// header, such as asNormal for FState; change both together.
ORV_IMPLEMENT_EVENT(TActionEvent, "Action", "Handled")
ORV_IMPLEMENT_EVENT(THintEvent, "HintStr", "CanShow")
ORV_IMPLEMENT_CLASS(TBasicActionLink, "ActnList")
ORV_IMPLEMENT_CLASS(TActionLink, "ActnList")
ORV_IMPLEMENT_CLASS(TBasicAction, "Classes")
ORV_IMPLEMENT_PUBLISHED(TContainedAction, "ActnList",
    ORV_PROPERTY(Category, Category, SetCategory))
ORV_IMPLEMENT_CLASS(TCustomAction, "ActnList")
ORV_IMPLEMENT_PUBLISHED(TAction, "ActnList", ORV_ACTION_PROPERTIES)
ORV_IMPLEMENT_CLASS(THintAction, "StdActns")
ORV_IMPLEMENT_CLASS(TCustomActionList, "ActnList")
ORV_IMPLEMENT_PUBLISHED(TActionList, "ActnList",
    ORV_PROPERTY(Images, Images, SetImages),
    ORV_PROPERTY(State, State, SetState).Default(asNormal),
    ORV_PROPERTY(OnChange, OnChange, OnChange),
    ORV_PROPERTY(OnExecute, OnExecute, OnExecute),
    ORV_PROPERTY(OnUpdate, OnUpdate, OnUpdate))

namespace {
// The constant exists so that its initializer runs the registration during static initialization,
// without any call from the program.
const bool ActionClassesRegistered = [] {
  RegisterClasses({TAction::StaticClass(), TActionList::StaticClass()});
  return true;
}();
}  // namespace

// ---- TBasicActionLink ----

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

// Keeps both sides in step: a link is in FClients of exactly the action it points to. Change runs
// only when an action is attached, so the client takes over its state at once; detaching leaves
// the client as it is.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) std::erase(FAction->FClients, this);
  FAction = Value;
  if (FAction) {
    FAction->FClients.push_back(this);
    Change();
  }
}

bool TBasicActionLink::Execute(TComponent* Target) {
  if (!FAction) return false;
  FAction->SetActionComponent(Target);
  // Clears the component even when a handler throws. The action is captured by value because a
  // handler may give this link another action meanwhile.
  auto reset = ScopeExit([action = FAction] { action->SetActionComponent(nullptr); });
  return FAction->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

// ---- TBasicAction ----

TBasicAction::~TBasicAction() {
  // Clients forget the action; the links themselves belong to the clients.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) link->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// The free notification lets Notification clear the pointer if the component is destroyed while it
// is set.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (FActionComponent) FActionComponent->FreeNotification(this);
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
  // Runs over a copy because a handler may attach or detach links, which alters FClients. A link
  // attached during the loop is not visited in this pass.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) {
    link->Change();
    if (link->OnChange) link->OnChange(this);
  }
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// ---- TContainedAction ----

TContainedAction::~TContainedAction() {
  if (FActionList) FActionList->RemoveAction(this);
}

// The action's own OnExecute runs only if the list has no handler, is suspended, or its handler
// left Handled false.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// Leaving the old list first keeps an action in one list at a time. A null Value just takes it
// out.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

// Gives -1 without a list. Otherwise the search succeeds, since AddAction and RemoveAction change
// FActions and FActionList together.
int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& list = FActionList->FActions;
  const int current = Index();
  // The list holds at least this action, so the upper bound is never below 0.
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (current == Value) return;
  list.erase(list.begin() + current);
  // Value is the final position, counted after the removal: moving A to 2 in A B C D leaves B C D,
  // then gives B C A D.
  list.insert(list.begin() + Value, this);
}

// Only the list's OnChange fires, not the action's, and the links are not told.
void TContainedAction::SetCategory(const String& Value) {
  if (FCategory == Value) return;
  FCategory = Value;
  if (FActionList && FActionList->OnChange) FActionList->OnChange(FActionList);
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* list = Is<TCustomActionList>(Value)) SetActionList(list);
}

void TContainedAction::ReadState(TReader* Reader) {
  TBasicAction::ReadState(Reader);
  // If the action already belongs to this parent, SetActionList returns at once, so it is not
  // added twice.
  SetParentComponent(Reader->Parent());
}

// ---- TCustomAction ----

// Links hear of a change before the action takes it, so that a link can tell a member the
// client still shares with the action from one the client was given apart.
template <class F>
void TCustomAction::ForEachLink(F&& f) {
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FClients)) f(link);
}

// Update comes before the test of FEnabled so that an OnUpdate handler can still enable or disable
// the action for this very call. AutoCheck flips the state before the handlers run, so they see
// the new value; it stays flipped even when nothing handles the action and the result is false.
bool TCustomAction::Execute() {
  if (ComponentState().Contains(csDesigning)) return false;
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// The setters below share this order: return if nothing changes, tell the links while the field
// still holds the old value, store it, then call Change for the state as a whole. Storing first
// would leave a link unable to compare its client with the old value.
void TCustomAction::SetAutoCheck(bool Value) {
  if (FAutoCheck == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetAutoCheck(Value); });
  FAutoCheck = Value;
  Change();
}

void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetCaption(Value); });
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // FChecking stays set until the method ends, so a client that writes its checked state back to
  // the action while being told does not start another round.
  if (FChecking || FChecked == Value) return;
  FChecking = true;
  auto done = ScopeExit([this] { FChecking = false; });
  ForEachLink([&](TBasicActionLink* l) { l->SetChecked(Value); });
  FChecked = Value;
  // Only checking clears the rest of the group: with A checked in group 1, checking B stores true
  // in B and then calls SetChecked(false) on A. That call skips this branch, so the recursion ends
  // there. Unchecking B later may leave the group with none checked, and index 0 means no group.
  if (Value && FGroupIndex > 0 && ActionList()) {
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = Is<TCustomAction>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetGroupIndex(Value); });
  FGroupIndex = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (FHelpContext == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetHelpContext(Value); });
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (FHint == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetHint(Value); });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetImageIndex(Value); });
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetShortCut(Value); });
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForEachLink([&](TBasicActionLink* l) { l->SetVisible(Value); });
  FVisible = Value;
  Change();
}

bool TCustomAction::HandlesShortCut(TShortCut Value) const {
  // 0 stands for no shortcut and is the default of FShortCut; without this test such an action
  // would match it.
  if (Value == 0) return false;
  if (FShortCut == Value) return true;
  return std::find(FSecondaryShortCuts.begin(), FSecondaryShortCuts.end(), Value) !=
         FSecondaryShortCuts.end();
}

// ---- TCustomActionList ----

TCustomActionList::~TCustomActionList() {
  // Actions may outlive the list, so their back pointers are cleared; otherwise their destructors
  // would call RemoveAction on a list that is gone.
  for (TContainedAction* action : std::vector<TContainedAction*>(FActions))
    action->FActionList = nullptr;
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= int(FActions.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FActions[size_t(Index)];
}

// Does not look for duplicates: SetActionList has already ruled out this list and left any other
// one. OnChange comes last, when both sides are linked.
void TCustomActionList::AddAction(TContainedAction* Action) {
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  if (OnChange) OnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  // An action that is not in the list is ignored, so a repeated removal neither changes anything
  // nor fires OnChange.
  if (std::erase(FActions, Action) == 0) return;
  Action->FActionList = nullptr;
  Action->RemoveFreeNotification(this);
  if (OnChange && !ComponentState().Contains(csDestroying)) OnChange(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // A suspended list skips only its own handler here; TContainedAction then goes on to the
  // action's OnExecute.
  if (FState != asNormal || !OnExecute) return false;
  bool handled = false;
  OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  if (FState != asNormal || !OnUpdate) return false;
  bool handled = false;
  OnUpdate(Action, handled);
  return handled;
}

// Disabled or hidden matches are passed over, so a later action with the same shortcut can take
// the key. The first usable match ends the search, and its Execute result is returned: false if
// nothing handled it.
bool TCustomActionList::IsShortCut(uint16_t Key, TShiftState Shift) {
  if (FState != asNormal) return false;
  const TShortCut shortCut = ShortCut(Key, Shift);
  if (shortCut == 0) return false;
  for (TContainedAction* contained : std::vector<TContainedAction*>(FActions)) {
    auto* action = Is<TCustomAction>(contained);
    if (!action || !action->HandlesShortCut(shortCut)) continue;
    // Refreshes Enabled and Visible before they are tested; Execute updates the action once more.
    action->Update();
    if (!action->Enabled() || !action->Visible()) continue;
    return action->Execute();
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState == asSuspended) return;
  for (TContainedAction* action : std::vector<TContainedAction*>(FActions)) {
    // In this state actions are simply enabled and their OnUpdate does not run; asSuspended above
    // leaves them untouched.
    if (FState == asSuspendedEnabled) {
      if (auto* custom = Is<TCustomAction>(action)) custom->SetEnabled(true);
      continue;
    }
    action->Update();
  }
}

void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  // asSuspendedEnabled takes effect at once, while a return to asNormal waits for the next
  // UpdateActions call.
  if (FState == asSuspendedEnabled) UpdateActions();
}

void TCustomActionList::SetImages(TComponent* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

// Hands out only the actions Root owns; a member of the list with another owner is left out.
void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TContainedAction* action : FActions)
    if (action->Owner() == Root) Proc(action);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  if (auto* action = Is<TContainedAction>(Child); action && action->ActionList() == this)
    action->SetIndex(Order);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  // Drops an action that is going away; if its destructor has already left the list, there is
  // nothing to do.
  if (auto* action = Is<TContainedAction>(AComponent)) RemoveAction(action);
}

// Looks only at components Root owns directly; lists owned by one of those components are not
// reached.
void UpdateActionLists(TComponent* Root) {
  if (!Root) return;
  for (int i = 0; i < Root->ComponentCount(); ++i)
    if (auto* list = Is<TCustomActionList>(Root->Components(i))) list->UpdateActions();
}

// Lists are asked in component order until one returns true; a list whose matching action went
// unhandled does not stop the search.
bool IsActionShortCut(TComponent* Root, uint16_t Key, TShiftState Shift) {
  if (!Root) return false;
  for (int i = 0; i < Root->ComponentCount(); ++i)
    if (auto* list = Is<TCustomActionList>(Root->Components(i)))
      if (list->IsShortCut(Key, Shift)) return true;
  return false;
}

}  // namespace orv
