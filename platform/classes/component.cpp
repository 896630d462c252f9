#include "platform/classes/component.h"

#include "platform/classes/filer.h"
#include "platform/classes/lists.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TComponent, "Classes",
  ORV_PROPERTY(Name, Name, SetName).Stored(false),
  ORV_PROPERTY(Tag, Tag, SetTag).Default(0))

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::BeforeDestruction() {
  if (!FComponentState.Contains(csDestroying)) Destroying();
}

TComponent::~TComponent() {
  Destroying();  // when deleted without Free
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Components of one owner keep no free-notification list of each other: a sibling that
    // links to this one (a table to its connection) hears of its going from the owner alone.
    // Such a component leaves as when it is freed alone, its destructor taking it from here and
    // telling the others; the rest leave quietly.
    if (!c->FComponentState.Contains(csFreeNotification)) Remove(c);
    c->Free();
  }
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.isEmpty() && !IsValidIdent(NewName))
    throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName,
                                const String& NewName) {
  if (AComponent && !SameIdentifier(CurName, NewName) &&
      AComponent->FOwner == this && FindComponent(NewName))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
  if (FComponentState.Contains(csDesigning) && FOwner)
    FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::ValidateInsert(TComponent*) {}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  int current = ComponentIndex();
  if (current < 0) return;
  auto& list = FOwner->FComponents;
  Value = std::clamp(Value, 0, int(list.size()) - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameIdentifier(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // A component has one owner: leaving the old one first keeps both lists true (and the
  // component from being freed twice).
  if (AComponent->FOwner == this) return;
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, String(), AComponent->FName);
  // Two components of one name under one owner would make FindComponent and form references
  // ambiguous, so a named newcomer must not clash either.
  if (FindComponent(AComponent->FName))
    throw EComponentError(
        QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, String());
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (AComponent->InsertionsReach()) CountInsertListeners(1);
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) {
    FComponents.erase(it);
    if (AComponent->InsertionsReach()) CountInsertListeners(-1);
  }
  AComponent->FOwner = nullptr;
}

void TComponent::HearInsertions() {
  if (FHearsInsertions) return;
  const bool reached = InsertionsReach();
  FHearsInsertions = true;
  if (!reached && FOwner) FOwner->CountInsertListeners(1);
}

void TComponent::CountInsertListeners(int Delta) {
  // An owner that comes to be reached, or no longer is, changes its own owner's count.
  for (TComponent* c = this; c; c = c->FOwner) {
    const bool reached = c->InsertionsReach();
    c->FInsertListeners += Delta;
    if (c->InsertionsReach() == reached) break;
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Every insertion comes here from each owner in the chain: out of line, the telling of owned
  // components leaves that path a few instructions.
  struct Owned {
    [[gnu::noinline]] static void Tell(TComponent* Self, TComponent* AComponent,
                                       TOperation Operation) {
      // The list may shrink while they hear of it.
      int i = Self->ComponentCount() - 1;
      while (i >= 0) {
        TComponent* c = Self->FComponents[size_t(i)];
        if (Operation != opInsert || c->InsertionsReach()) c->Notification(AComponent, Operation);
        --i;
        if (i >= Self->ComponentCount()) i = Self->ComponentCount() - 1;
      }
    }
    [[gnu::noinline]] static void Removed(TComponent* Self, TComponent* AComponent) {
      Self->RemoveFreeNotification(AComponent);
      if (!Self->FComponents.empty()) Tell(Self, AComponent, opRemove);
    }
  };
  if (Operation == opRemove && AComponent) return Owned::Removed(this, AComponent);
  if (Operation == opInsert ? FInsertListeners > 0 : !FComponents.empty())
    Owned::Tell(this, AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it == FFreeNotifies.end()) return;
  FFreeNotifies.erase(it);
  // While owned, a sibling may still link here (siblings are on no list): the state stays, so
  // that the owner tells the siblings when it frees this one.
  if (FFreeNotifies.empty() && !FOwner) FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    other->Notification(this, opRemove);
    // An override that does not call the inherited Notification leaves the link in place.
    if (!FFreeNotifies.empty() && FFreeNotifies.back() == other) RemoveFreeNotification(other);
  }
}

void TComponent::SetReference(bool Enable) {
  if (!FOwner || FName.isEmpty()) return;
  const TFieldEntry* field = FOwner->ClassType()->FieldEntry(FName);
  if (!field) return;
  if (Enable) field->Set(FOwner, this);  // EInvalidCast when the field holds another class
  else if (field->Get(FOwner) == this) field->Set(FOwner, nullptr);
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::SetDesignInstance(bool Value) {
  if (Value) FComponentState.Include(csDesignInstance);
  else FComponentState.Exclude(csDesignInstance);
}

void TComponent::SetInline(bool Value) {
  if (Value) FComponentState.Include(csInline);
  else FComponentState.Exclude(csInline);
}

void TComponent::SetAncestor(bool Value) {
  if (Value) FComponentState.Include(csAncestor);
  else FComponentState.Exclude(csAncestor);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::Updating() { FComponentState.Include(csUpdating); }
void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}
TComponent* TComponent::GetChildOwner() { return nullptr; }
TComponent* TComponent::GetChildParent() { return this; }
void TComponent::SetChildOrder(TComponent*, int) {}
void TComponent::SetParentComponent(TComponent*) {}
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Controls publish a position of their own.
  if (GetPropInfo(this, QStringLiteral("Left"))) return;
  const bool hasData = FDesignInfo != 0;
  auto word = [this](int shift) { return int((uint32_t(FDesignInfo) >> shift) & 0xFFFF); };
  auto setWord = [this](int shift, int32_t value) {
    const uint32_t info = uint32_t(FDesignInfo) & ~(uint32_t(0xFFFF) << shift);
    FDesignInfo = intptr_t(info | (uint32_t(uint16_t(value)) << shift));
  };
  Filer->DefineProperty(
      QStringLiteral("Left"), [setWord](TReader& R) { setWord(0, R.ReadInteger()); },
      [word](TWriter& W) { W.WriteInteger(word(0)); }, hasData);
  Filer->DefineProperty(
      QStringLiteral("Top"), [setWord](TReader& R) { setWord(16, R.ReadInteger()); },
      [word](TWriter& W) { W.WriteInteger(word(16)); }, hasData);
}

}  // namespace orv
