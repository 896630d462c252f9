#pragma once
// Collections: ordered lists of items of one item class that own their items. Freeing an item
// takes it out of its collection; every change ends in Update (unless an update is in progress).
//
// A collection subclass whose items refer back to the subclass's own data should Clear() in its
// own destructor: the base destructor runs after the subclass's members are gone.

#include "platform/classes/component.h"

#include <vector>

namespace orv {

class TCollection;

ORV_ENUM(TCollectionNotification, cnAdded, cnExtracting, cnDeleting)

class TCollectionItem : public TPersistent {
  ORV_CLASS(TCollectionItem, TPersistent)
public:
  // Joins Collection (when given) at its end.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (its item class must fit: EListError otherwise).
  virtual void SetCollection(TCollection* Value);
  // Unique within the collection for the collection's life; never reused.
  int ID() const { return FID; }
  int Index() const;
  virtual void SetIndex(int Value);
  String DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(const String& Value);

  String GetNamePath() const override;
  TPersistent* GetOwner() const override;

protected:
  // The name shown for the item in editors; the class name unless a subclass knows better.
  virtual String GetDisplayName() const { return ClassName(); }
  // Reports a change of this item (or, with AllItems, of every item) to the collection.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  // First, where it fills the object's padding: a large script has hundreds of thousands.
  int FID = 0;
  TCollection* FCollection = nullptr;
  // Where the item was last found in its collection: most items stay where they were added, so
  // Index checks there before it searches (a large script's routine table is long).
  mutable int FIndexHint = 0;
};

class TCollection : public TPersistent {
  ORV_CLASS(TCollection, TPersistent)
public:
  explicit TCollection(TClass ItemClass);
  // A collection of plain TCollectionItem items (what a script's TCollection.Create makes).
  TCollection();
  ~TCollection() override;

  // A new item of the item class at the end.
  TCollectionItem* Add();
  // A new item at Index.
  TCollectionItem* Insert(int Index);
  // Frees the item at Index (EListError "List index out of bounds (%d)").
  void Delete(int Index);
  // Frees every item.
  void Clear();
  void Exchange(int Index1, int Index2);
  // Changes made between BeginUpdate and EndUpdate are reported once, by EndUpdate.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  TCollectionItem* FindItemID(int ID) const;

  int Count() const { return int(FItems.size()); }
  int Capacity() const { return int(FItems.capacity()); }
  void SetCapacity(int Value);
  TCollectionItem* Items(int Index) const;
  // Assigns Value to the item at Index.
  void SetItems(int Index, TCollectionItem* Value);
  TClass ItemClass() const { return FItemClass; }
  TPersistent* Owner() const { return GetOwner(); }

  void Assign(TPersistent* Source) override;
  // Owner's path + "." + the owner's property that holds this collection; the class name when
  // that cannot be told.
  String GetNamePath() const override;
  // Name of the owner's published property that holds this collection (found on first use).
  String PropName() const;
  void SetPropName(const String& Value) { FPropName = Value; }

protected:
  // Called after each change: Item is the changed item, nullptr when it may be all of them.
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  // A chance to name a newly added item.
  virtual void SetItemName(TCollectionItem* Item);
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  // First, where it fills the object's padding: a large script has a collection per routine.
  int FUpdateCount = 0;
  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FNextID = 0;
  // Set while Add constructs an item: its notices wait until the whole item exists.
  bool FAdding = false;
  mutable String FPropName;
};

// A collection that knows its owner (for name paths and streaming).
class TOwnedCollection : public TCollection {
  ORV_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass)
      : TCollection(ItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

}  // namespace orv
