/*
 * Stores untyped pointers in a vector and reports items that come and go through the virtual
 * Notify, which is where an owning list frees them. Remove, Clear, shrinking and the set
 * operations take items out through Delete, so ownership is settled in one place. Reordering and
 * packing do not notify, since no non-nil item enters or leaves.
 */
#include "platform/classes/lists.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TList, "Classes")
ORV_IMPLEMENT_CLASS(TObjectList, "Contnrs")

void ListIndexError(int Index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// A virtual call made here reaches TList::Notify, not an override, because the derived part is
// already gone. TObjectList clears in its own destructor for that reason, and this call then finds
// an empty list.
TList::~TList() { Clear(); }

int TList::Add(void* Item) {
  FList.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  void* item = FList[size_t(Index)];
  // The entry goes before Notify runs, so code called from there, such as a destructor, no longer
  // finds the item at this place.
  FList.erase(FList.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  FList.erase(FList.begin() + index);
  Notify(Item, lnExtracted);
  return Item;
}

int TList::IndexOf(void* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TList::Clear() {
  SetCount(0);
  FList.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) ListIndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) ListIndexError(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) ListIndexError(CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) ListIndexError(NewIndex);
  void* item = FList[size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  // NewIndex counts in the list without the item, so the item ends at exactly that index: Move(0,
  // 2) on A B C D gives B C A D.
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Pack() { std::erase(FList, nullptr); }

void TList::Sort(TListSortCompare Compare) {
  // A merge sort stays inside the list even when Compare is inconsistent.
  std::stable_sort(FList.begin(), FList.end(),
                   [Compare](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Assign(TList* ListA, TListAssignOp Operator, TList* ListB) {
  TList* source = ListA;
  if (ListB) {
    // This list first becomes a copy of ListA, then the operator is applied with ListB. With 1 2 3
    // and 2 3 4, laAnd gives 2 3, laOr 1 2 3 4, laXor 1 4, laSrcUnique 1 and laDestUnique 4.
    Assign(ListA);
    source = ListB;
  }
  // Work on a copy: the source may be this list.
  const std::vector<void*> items = source->FList;
  auto inSource = [&items](void* p) { return std::find(items.begin(), items.end(), p) != items.end(); };
  switch (Operator) {
    case laCopy:
      Clear();
      FList.reserve(items.size());
      for (void* p : items) Add(p);
      break;
    case laAnd:  // keep what is also in the source
      // Runs backwards because Delete shifts the later entries down; going forwards would skip the
      // one after each deletion.
      for (int i = Count() - 1; i >= 0; --i)
        if (!inSource(FList[size_t(i)])) Delete(i);
      break;
    case laOr:  // add what is only in the source
      // IndexOf also sees what this loop has added, so a pointer that is twice in the source
      // enters once.
      for (void* p : items)
        if (IndexOf(p) < 0) Add(p);
      break;
    case laXor: {  // keep what is in exactly one of the two
      // Collected before the deletions: afterwards the shared items would look absent and be added
      // again.
      std::vector<void*> added;
      for (void* p : items)
        if (IndexOf(p) < 0) added.push_back(p);
      for (int i = Count() - 1; i >= 0; --i)
        if (inSource(FList[size_t(i)])) Delete(i);
      for (void* p : added) Add(p);
      break;
    }
    case laSrcUnique:  // drop what is in the source
      for (int i = Count() - 1; i >= 0; --i)
        if (inSource(FList[size_t(i)])) Delete(i);
      break;
    case laDestUnique: {  // become what only the source has
      // Collected before Clear, while IndexOf can still test the old contents.
      std::vector<void*> unique;
      for (void* p : items)
        if (IndexOf(p) < 0) unique.push_back(p);
      Clear();
      for (void* p : unique) Add(p);
      break;
    }
  }
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0)
    throw EListError(QStringLiteral("List count out of bounds (%1)").arg(NewCount));
  if (NewCount > Count()) {
    FList.resize(size_t(NewCount), nullptr);
    return;
  }
  for (int i = Count() - 1; i >= NewCount; --i) Delete(i);
}

TList* TList::Expand() {
  const int capacity = Capacity();
  // Does nothing unless the list is full. Capacity 8 grows to 12, 64 to 80 and 100 to 125.
  if (Count() == capacity)
    SetCapacity(capacity + (capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4));
  return this;
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count())
    throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(NewCapacity));
  if (size_t(NewCapacity) > FList.capacity()) FList.reserve(size_t(NewCapacity));
  else if (size_t(NewCapacity) < FList.capacity()) {
    // reserve never shrinks a vector, so the items move to a new one with the smaller reservation.
    // The check above ensures that they fit.
    std::vector<void*> shrunk;
    shrunk.reserve(size_t(NewCapacity));
    shrunk.assign(FList.begin(), FList.end());
    FList.swap(shrunk);
  }
}

void* TList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[size_t(Index)];
}

void TList::SetItems(int Index, void* Item) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  void* old = FList[size_t(Index)];
  // Without this return, an owning list would free an object that stays in the list.
  if (old == Item) return;
  FList[size_t(Index)] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// ---- TObjectList ---------------------------------------------------------------------------

TObjectList::~TObjectList() { Clear(); }

// A negative start counts as 0 and one past the end finds nothing, so passing the last result plus
// 1 continues a search. Nil entries are skipped.
int TObjectList::FindInstanceOf(TClass AClass, bool AExact, int AStartAt) const {
  for (int i = std::max(AStartAt, 0); i < Count(); ++i) {
    TObject* o = Items(i);
    if (o && (AExact ? o->ClassType() == AClass : o->InheritsFrom(AClass))) return i;
  }
  return -1;
}

// Only lnDeleted frees; an extracted object passes to the caller. The cast relies on the pointer
// having been stored as a TObject*, which the typed Add, Insert and SetItems see to.
void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (FOwnsObjects && Action == lnDeleted) static_cast<TObject*>(Ptr)->Free();
  TList::Notify(Ptr, Action);
}

}  // namespace orv
