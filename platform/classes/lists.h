#pragma once
// TList (a list of pointers) and TObjectList (a list of objects that may own them).

#include "platform/classes/object.h"

#include <vector>

namespace orv {

ORV_ENUM(TListNotification, lnAdded, lnExtracted, lnDeleted)
ORV_ENUM(TListAssignOp, laCopy, laAnd, laOr, laXor, laSrcUnique, laDestUnique)

// EListError "List index out of bounds (%d)".
[[noreturn]] void ListIndexError(int Index);

// Negative, zero or positive as Item1 sorts before, with or after Item2.
using TListSortCompare = int (*)(void* Item1, void* Item2);

// Index errors raise EListError "List index out of bounds (%d)", with the index.
class TList : public TObject {
  ORV_CLASS(TList, TObject)
public:
  TList() = default;
  // Subclasses that act on removal (Notify) must Clear in their own destructor.
  ~TList() override;

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // Deletes the first occurrence; its former index, -1 when absent.
  int Remove(void* Item);
  // Takes the item out without deleting it (lnExtracted); nullptr when absent.
  void* Extract(void* Item);
  int IndexOf(void* Item) const;
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  // Removes the nil entries.
  void Pack();
  void Sort(TListSortCompare Compare);
  // A full list grows its capacity: by a quarter when large, by 16, by 4 while small.
  TList* Expand();
  // Set operations with ListA (and ListB when given: the source is then ListA op ListB, and
  // the result replaces this list).
  void Assign(TList* ListA, TListAssignOp Operator = laCopy, TList* ListB = nullptr);

  int Count() const { return int(FList.size()); }
  // Shrinking deletes from the end; growing appends nil entries. EListError
  // "List count out of bounds (%d)" for a negative count.
  void SetCount(int NewCount);
  int Capacity() const { return int(FList.capacity()); }
  // EListError "List capacity out of bounds (%d)" below the count.
  void SetCapacity(int NewCapacity);
  void* Items(int Index) const;
  void SetItems(int Index, void* Item);
  void* const* List() const { return FList.data(); }

protected:
  // Told of every non-nil item added, extracted or deleted.
  virtual void Notify(void* Ptr, TListNotification Action);

private:
  std::vector<void*> FList;
};

// A list of objects; with OwnsObjects (the default) it frees what it deletes.
class TObjectList : public TList {
  ORV_CLASS(TObjectList, TList)
public:
  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  int Add(TObject* AObject) { return TList::Add(AObject); }
  void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
  int Remove(TObject* AObject) { return TList::Remove(AObject); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  int IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
  TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  void SetItems(int Index, TObject* AObject) { TList::SetItems(Index, AObject); }
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }
  // Index of the first object from AStartAt of class AClass (or a descendant unless AExact).
  int FindInstanceOf(TClass AClass, bool AExact = true, int AStartAt = 0) const;

protected:
  void Notify(void* Ptr, TListNotification Action) override;

private:
  bool FOwnsObjects;
};

}  // namespace orv
