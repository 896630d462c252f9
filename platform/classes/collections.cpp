/*
 * Keeps items and their collection consistent from both sides. Joining goes through InsertItem and
 * leaving through RemoveItem, whether it starts from the item (constructor, destructor,
 * SetCollection) or from the collection (Add, Delete, Clear), so list, back pointer and notices
 * change together. Freeing an item is what removes it; the collection does not erase it
 * separately. Changes end in Update, which is held back while FUpdateCount is above zero.
 */
#include "platform/classes/collections.h"

#include "platform/classes/lists.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TCollectionItem, "Classes")
ORV_IMPLEMENT_CLASS(TCollection, "Classes")
ORV_IMPLEMENT_CLASS(TOwnedCollection, "Classes")

// ---- TCollectionItem -----------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // The item's own class is not known yet while this constructor runs, so the item-class check
  // is left to Add (which makes items of that class) and SetCollection.
  if (Collection) Collection->InsertItem(this);
}

// Derived destructors have already run here, so the cnExtracting notice sent by RemoveItem must
// not touch a subclass's fields. An item that leaves through SetCollection is still whole.
TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // Checked before the item leaves its old collection, so a refused move changes nothing. A null
  // Value passes and leaves the item without an owner.
  if (Value && !InheritsFrom(Value->FItemClass))
    throw EListError(QStringLiteral("Invalid property value"));
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  // The hint goes stale when earlier items leave. After A is freed from A, B, C, the hint of C is
  // still 2, beyond the two items left; the search finds 1 and stores it.
  if (size_t(FIndexHint) < items.size() && items[size_t(FIndexHint)] == this) return FIndexHint;
  const auto it = std::find(items.begin(), items.end(), this);
  if (it == items.end()) return -1;
  FIndexHint = int(it - items.begin());
  return FIndexHint;
}

void TCollectionItem::SetIndex(int Value) {
  int current = Index();
  if (current < 0 || current == Value) return;
  auto& items = FCollection->FItems;
  // Tested before the erase, so a bad index leaves the order intact. Value is the final position:
  // moving A to 2 in A, B, C, D gives B, C, A, D.
  if (Value < 0 || Value >= int(items.size())) ListIndexError(Value);
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0)
    FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ---------------------------------------------------------------------------

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::TCollection() : FItemClass(TCollectionItem::StaticClass()) {}

TCollection::~TCollection() {
  FUpdateCount = 1;  // no Update while going away
  Clear();
}

// An item joins its collection from the base constructor, before the derived class has built
// its fields; the collection's listeners (a grid laying out its columns) must not see it half
// made, so Add announces it once it is complete.
TCollectionItem* TCollection::Add() {
  const bool outer = !FAdding;
  TCollectionItem* item;
  {
    auto adding = ScopedValue(FAdding, true);
    item = FItemClass->CreateItem(this);
  }
  // Only the outermost Add announces its item; one made while another is under construction
  // returns silently.
  if (!outer) return item;
  Notify(item, cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  // Frees the new item again if SetIndex raises. With three items, Insert(3) is valid because Add
  // has made it four, while Insert(4) raises.
  auto drop = ScopeExit([item] { item->Free(); });
  item->SetIndex(Index);
  drop.Dismiss();
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is still complete; cnExtracting follows from its destructor. Clear sends
  // no cnDeleting.
  Notify(item, cnDeleting);
  item->Free();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  UpdateBlock(*this, [&] {
    while (!FItems.empty()) FItems.back()->Free();
  });
}

void TCollection::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) ListIndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) ListIndexError(Index2);
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  Changed();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  --FUpdateCount;
  Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::SetCapacity(int Value) {
  if (Value > Count()) FItems.reserve(size_t(Value));
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::Assign(TPersistent* Source) {
  auto* source = Is<TCollection>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this test, Clear would empty the source before it is copied.
  if (source == this) return;
  UpdateBlock(*this, [&] {
    Clear();
    for (TCollectionItem* item : source->FItems) Add()->Assign(item);
  });
}

String TCollection::PropName() const {
  if (FPropName.isEmpty()) {
    if (TPersistent* owner = GetOwner())
      for (PPropInfo p : GetPropList(owner, {tkClass}, false))
        if (p->GetProc && GetObjectProp(owner, p) == this) {
          FPropName = orv::PropName(p);
          break;
        }
  }
  return FPropName;
}

String TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  String path = owner->GetNamePath();
  if (path.isEmpty()) return ClassName();
  String prop = PropName();
  if (prop.isEmpty()) return ClassName();
  return path + QLatin1Char('.') + prop;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // Numbers only count up, so a freed item's ID does not return, even after Clear.
  Item->FID = FNextID++;
  Item->FIndexHint = int(FItems.size() - 1);
  SetItemName(Item);
  if (FAdding) return;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  // Searches from the end, where Clear takes its items, so emptying a long list stays cheap.
  // std::next(it).base() is the forward iterator to the element found.
  auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
  if (it != FItems.rend()) FItems.erase(std::next(it).base());
  Item->FCollection = nullptr;
  Changed();
}

}  // namespace orv
