/*
 * Checks how collections and pointer lists keep their elements in order, when they free them and
 * whom they tell about changes. Two small collection classes override Update and Notify and store
 * what they hear, so a test changes a collection and compares the record with an exact expected
 * one. AddItem and Captions reduce a collection to one comma-separated string, which shows its
 * order in a single comparison. The list tests mainly use addresses of local variables, while the
 * last one counts destructions. Several tests are one long sequence, so a step depends on the
 * state left by those before it.
 */
#include "platform/classes/classes.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <QStringList>
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::fixtures;

namespace {

// Logs Update and Notify calls.
class TLoggedCollection : public TCollection {
  ORV_CLASS(TLoggedCollection, TCollection)
public:
  TLoggedCollection() : TCollection(TFixtureItem::StaticClass()) {}
  // Emptied here and not left to the base destructor: by then the Log member is gone and virtual
  // calls no longer reach the overrides of this class.
  ~TLoggedCollection() override { Clear(); }
  QStringList Log;

protected:
  void Update(TCollectionItem* Item) override {
    // Updates are logged by position and notices by ID. The two differ once an item has been
    // deleted or moved, so the expected strings must be read accordingly.
    Log << (Item ? QStringLiteral("update %1").arg(Item->Index()) : QStringLiteral("update all"));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the enumeration value, so the order of the strings has to match that of
    // TCollectionNotification.
    static const char* names[] = {"added", "extracting", "deleting"};
    Log << QStringLiteral("%1 %2").arg(QLatin1String(names[Action])).arg(Item->ID());
  }
};

// The cast holds only for collections whose item class is TFixtureItem or derives from it. The
// caption is written straight into the field after Add has returned, so it causes no update and is
// not yet set when the notices go out.
TFixtureItem* AddItem(TCollection& c, const char* caption) {
  auto* item = static_cast<TFixtureItem*>(c.Add());
  item->FCaption = QLatin1String(caption);
  return item;
}

QString Captions(const TCollection& c) {
  QStringList out;
  for (int i = 0; i < c.Count(); ++i) out << static_cast<TFixtureItem*>(c.Items(i))->FCaption;
  return out.join(QLatin1Char(','));
}

// An item with a field of its own, and a collection that reads that field when told of a new
// item, as a grid reads its columns.
class TMarkedItem : public TCollectionItem {
  ORV_CLASS(TMarkedItem, TCollectionItem)
public:
  explicit TMarkedItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Set after the base constructor has returned. A notice sent from within that constructor would
  // reach the collection before the 42 is there, which is what the first test would catch.
  int Mark = 42;
};

class TMarkReadingCollection : public TCollection {
  ORV_CLASS(TMarkReadingCollection, TCollection)
public:
  TMarkReadingCollection() : TCollection(TMarkedItem::StaticClass()) {}
  ~TMarkReadingCollection() override { Clear(); }
  std::vector<int> Seen;

protected:
  void Update(TCollectionItem*) override {
    // Reads the whole collection whatever item is passed, so one update adds Count() entries to
    // Seen.
    for (int i = 0; i < Count(); ++i) Seen.push_back(static_cast<TMarkedItem*>(Items(i))->Mark);
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    if (Action == cnAdded) Seen.push_back(static_cast<TMarkedItem*>(Item)->Mark);
  }
};

}  // namespace

ORV_IMPLEMENT_CLASS(TLoggedCollection, "Tests")
ORV_IMPLEMENT_CLASS(TMarkedItem, "Tests")
ORV_IMPLEMENT_CLASS(TMarkReadingCollection, "Tests")

TEST(Collection, AddAnnouncesAnItemOnlyOnceItIsWhole) {
  TMarkReadingCollection c;
  c.Add();
  c.Add();
  // The first item: its notice and one update; the second: its notice and an update of both.
  EXPECT_EQ(c.Seen, (std::vector<int>{42, 42, 42, 42, 42}));
}

namespace {

// Every item's Index is its position, however the items were moved.
void ExpectIndexesArePositions(const TCollection& c) {
  for (int i = 0; i < c.Count(); ++i) EXPECT_EQ(c.Items(i)->Index(), i) << "item " << i;
}

}  // namespace

TEST(Collection, AddInsertDeleteAndIndexes) {
  TCollection c(TFixtureItem::StaticClass());
  AddItem(c, "a");
  auto* b = AddItem(c, "b");
  // The third item made gets ID 2 although it sits at index 0; a and b keep IDs 0 and 1 and move
  // up to indexes 1 and 2.
  auto* inserted = static_cast<TFixtureItem*>(c.Insert(0));
  inserted->FCaption = QStringLiteral("first");
  EXPECT_EQ(Captions(c), QStringLiteral("first,a,b"));
  EXPECT_EQ(b->Index(), 2);
  ExpectIndexesArePositions(c);
  EXPECT_EQ(inserted->ID(), 2);  // ids count additions, not positions
  EXPECT_EQ(c.FindItemID(1), b);
  b->SetIndex(0);
  EXPECT_EQ(Captions(c), QStringLiteral("b,first,a"));
  ExpectIndexesArePositions(c);
  // With three items the valid targets are 0 to 2. An index equal to the count is refused, not
  // taken as the end.
  EXPECT_THROW(b->SetIndex(3), EListError);
  c.Exchange(0, 2);
  EXPECT_EQ(Captions(c), QStringLiteral("a,first,b"));
  ExpectIndexesArePositions(c);
  c.Delete(1);
  EXPECT_EQ(Captions(c), QStringLiteral("a,b"));
  ExpectIndexesArePositions(c);
  try {
    c.Delete(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (5)"));
  }
  b->Free();  // freeing an item takes it out
  EXPECT_EQ(Captions(c), QStringLiteral("a"));
  AddItem(c, "c");
  // IDs 0, 1 and 2 went to a, b and the inserted item. Two of those are gone by now, yet the new
  // item gets 3.
  EXPECT_EQ(c.Items(1)->ID(), 3);  // never reused
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, UpdatesAndNotifications) {
  TLoggedCollection c;
  AddItem(c, "a");
  EXPECT_EQ(c.Log, QStringList({QStringLiteral("added 0"), QStringLiteral("update all")}));
  c.Log.clear();
  // Between BeginUpdate and EndUpdate the updates are held back and merged into a single one,
  // while Notify still comes at once for each item.
  c.BeginUpdate();
  AddItem(c, "b");
  AddItem(c, "c");
  c.Delete(0);
  c.EndUpdate();
  EXPECT_EQ(c.Log, QStringList({QStringLiteral("added 1"), QStringLiteral("added 2"),
                                QStringLiteral("deleting 0"), QStringLiteral("extracting 0"),
                                QStringLiteral("update all")}));
  c.Log.clear();
  // The item at index 1 is c, whose ID is 2. The setter reports the change of this one item,
  // unlike a direct write to FCaption.
  static_cast<TFixtureItem*>(c.Items(1))->SetDisplayName(QStringLiteral("x"));
  EXPECT_EQ(c.Log, QStringList({QStringLiteral("update 1")}));
  c.Log.clear();
  c.Clear();
  // Clear takes the items from the end, ID 2 before ID 1, sends extracting without the deleting
  // that Delete sends first, and updates once.
  EXPECT_EQ(c.Log, QStringList({QStringLiteral("extracting 2"), QStringLiteral("extracting 1"),
                                QStringLiteral("update all")}));
}

TEST(Collection, AssignCopiesItems) {
  TCollection a(TFixtureItem::StaticClass()), b(TFixtureItem::StaticClass());
  AddItem(a, "x")->FValue = 5;
  AddItem(a, "y");
  AddItem(b, "old");
  b.Assign(&a);
  EXPECT_EQ(Captions(b), QStringLiteral("x,y"));
  EXPECT_EQ(static_cast<TFixtureItem*>(b.Items(0))->FValue, 5);
  // Assign makes new items in the target and copies their contents; sharing them would leave two
  // collections freeing the same objects.
  EXPECT_NE(b.Items(0), a.Items(0));
  b.Assign(&b);  // self-assignment keeps the items
  EXPECT_EQ(b.Count(), 2);
  TFixtureFont font;
  EXPECT_THROW(b.Assign(&font), EConvertError);
}

TEST(Collection, ItemsMoveBetweenCollectionsOfTheirClass) {
  TCollection a(TFixtureItem::StaticClass()), b(TFixtureItem::StaticClass());
  TCollection plain(TCollectionItem::StaticClass());
  auto* item = AddItem(a, "m");
  // The same object changes hands, so the pointer stays valid and no copy is made.
  item->SetCollection(&b);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(b.Items(0), item);
  EXPECT_EQ(item->GetOwner(), &b);
  auto* base = plain.Add();
  // A plain TCollectionItem is not a TFixtureItem, so a refuses it. The item must still be in its
  // old collection after the failure.
  EXPECT_THROW(base->SetCollection(&a), EListError);
  EXPECT_EQ(base->Collection(), &plain);
}

TEST(Collection, DisplayNameAndOwner) {
  TFixtureComponent owner;
  TOwnedCollection* items = owner.Items();
  EXPECT_EQ(items->Owner(), &owner);
  EXPECT_EQ(items->ItemClass(), TFixtureItem::StaticClass());
  auto* item = AddItem(*items, "");
  // With an empty caption the display name falls back to the class name.
  EXPECT_EQ(item->DisplayName(), QStringLiteral("TFixtureItem"));
  item->FCaption = QStringLiteral("Named");
  EXPECT_EQ(item->DisplayName(), QStringLiteral("Named"));
  EXPECT_EQ(items->PropName(), QStringLiteral("Items"));
}

TEST(List, PointerListBasics) {
  int x[5];
  TList l;
  for (int& v : x) l.Add(&v);
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.IndexOf(&x[3]), 3);
  EXPECT_EQ(l.Remove(&x[0]), 0);
  EXPECT_EQ(l.Remove(&x[0]), -1);
  // The list goes from x1 x2 x3 x4 to x2 x3 x4 x1; the exchange below then makes it x3 x2 x4 x1.
  l.Move(0, 3);  // x1 to the end
  EXPECT_EQ(l.Last(), &x[1]);
  l.Exchange(0, 1);
  EXPECT_EQ(l.First(), &x[3]);
  EXPECT_EQ(l.Extract(&x[3]), &x[3]);
  EXPECT_EQ(l.Count(), 3);
  l.Insert(1, nullptr);
  l.Pack();
  EXPECT_EQ(l.Count(), 3);
  // Growing the count fills the new slots with null, here indexes 3 and 4. The capacity cannot
  // then drop below the count of 5, and inserting is refused at 7.
  l.SetCount(5);
  EXPECT_EQ(l.Items(4), nullptr);
  EXPECT_THROW(l.SetCapacity(2), EListError);
  EXPECT_THROW(l.Items(5), EListError);
  EXPECT_THROW(l.Items(-1), EListError);
  EXPECT_THROW(l.Insert(7, nullptr), EListError);
  EXPECT_THROW(l.SetCount(-1), EListError);
  l.Clear();
  EXPECT_THROW(l.First(), EListError);
  EXPECT_THROW(l.Last(), EListError);
}

TEST(List, SortAndSetOperations) {
  int v[6] = {5, 3, 9, 1, 3, 7};
  TList l;
  for (int& i : v) l.Add(&i);
  // The list sorts its pointers and leaves the array v untouched. The values are small, so the
  // subtraction cannot overflow.
  l.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  QStringList out;
  for (int i = 0; i < l.Count(); ++i) out << QString::number(*static_cast<int*>(l.Items(i)));
  EXPECT_EQ(out.join(QLatin1Char(' ')), QStringLiteral("1 3 3 5 7 9"));

  // The array is never given values, because only its addresses matter; text() subtracts p to turn
  // each address back into its index.
  int p[4];
  auto make = [&](std::initializer_list<int> idx) {
    auto* list = new TList;
    for (int i : idx) list->Add(&p[i]);
    return list;
  };
  auto text = [&](const TList& list) {
    QString s;
    for (int i = 0; i < list.Count(); ++i) s += QString::number(static_cast<int*>(list.Items(i)) - p);
    return s;
  };
  // Each operation starts from 0 1 and takes in 1 2. laSrcUnique keeps what only the first list
  // has, laDestUnique what only the second has.
  struct Case { TListAssignOp op; const char* expected; } cases[] = {
      {laCopy, "12"}, {laAnd, "1"}, {laOr, "012"}, {laXor, "02"},
      {laSrcUnique, "0"}, {laDestUnique, "2"}};
  for (const Case& c : cases) {
    std::unique_ptr<TList> dest(make({0, 1})), src(make({1, 2}));
    dest->Assign(src.get(), c.op);
    EXPECT_EQ(text(*dest), QLatin1String(c.expected)) << int(c.op);
    // The target starts with element 3, which none of the expected strings contains, so leftovers
    // of its old contents would show.
    std::unique_ptr<TList> a(make({0, 1})), b(make({1, 2})), target(make({3}));
    target->Assign(a.get(), c.op, b.get());  // same as dest := a, then op with b
    EXPECT_EQ(text(*target), QLatin1String(c.expected)) << int(c.op);
  }
}

namespace {
class TCounted : public TObject {
  ORV_CLASS(TCounted, TObject)
public:
  explicit TCounted(int* counter) : FCounter(counter) {}
  // The counter is borrowed and has to outlive the object.
  ~TCounted() override { ++*FCounter; }

private:
  int* FCounter;
};
}  // namespace
ORV_IMPLEMENT_CLASS(TCounted, "Tests")

TEST(List, ObjectListOwnsWhatItDeletes) {
  int freed = 0;
  {
    TObjectList l;
    l.Add(new TCounted(&freed));
    l.Add(new TCounted(&freed));
    auto* kept = new TCounted(&freed);
    l.Add(kept);
    l.Add(new TFixtureFont);
    l.Delete(0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(l.Extract(kept), kept);  // extracted, not freed
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(l.FindInstanceOf(TFixtureFont::StaticClass()), 1);
    // By default the class must match exactly. Passing false also accepts descendants, so the font
    // at index 1 is found as a TPersistent.
    EXPECT_EQ(l.FindInstanceOf(TPersistent::StaticClass()), -1);
    EXPECT_EQ(l.FindInstanceOf(TPersistent::StaticClass(), false), 1);
    // The list holds the second counted object and the font here. Putting kept back makes the list
    // its owner again, so the end of the block frees it as the third.
    l.SetItems(0, kept);  // replacing frees the old one
    EXPECT_EQ(freed, 2);
  }
  EXPECT_EQ(freed, 3);
  TObjectList notOwning(false);
  // Lives on the stack, so a list that freed it would delete memory that never came from new.
  TCounted stays(&freed);
  notOwning.Add(&stays);
  notOwning.Clear();
  EXPECT_EQ(freed, 3);
}
