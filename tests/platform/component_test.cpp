/*
 * Checks the ownership tree of components: names, notices of insertion and removal, links, state
 * flags and name paths. Watcher components write what they hear, and their own destruction, into a
 * string list supplied by the test, so the order of events can be compared exactly. That list has
 * to outlive the watchers, since their destructors still write to it. Insertion notices are tested
 * with a table of tree shapes, each built by a small function before a component X is inserted and
 * removed. Components created with new and an owner are freed by that owner, so a test deletes by
 * hand what it leaves without one.
 */
#include "platform/classes/classes.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/fixture_classes.h"
#include "tests/platform/fixtures/qt_printers.h"
#include "tests/case_names.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::fixtures;

namespace {

// Records the notifications it receives and whether it was destroyed.
class TWatcher : public TComponent {
  ORV_CLASS(TWatcher, TComponent)
public:
  // Hears, besides removals, of insertions unless told otherwise.
  explicit TWatcher(TComponent* AOwner = nullptr, QStringList* Log = nullptr,
                    bool Insertions = true)
      : TComponent(AOwner), FLog(Log) {
    // Hearing insertions is something a component asks for. Without this call a watcher still gets
    // removals, and it gets insertions only if something it owns asked for them.
    if (Insertions) HearInsertions();
  }
  ~TWatcher() override {
    // The name is still readable because the TComponent part is destroyed after this body.
    if (FLog) FLog->append(QStringLiteral("free ") + Name());
  }
  bool FWasDestroyingWhenOwnerWent = false;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (FLog)
      FLog->append(QStringLiteral("%1: %2 %3")
                       .arg(Name(), Operation == opInsert ? QStringLiteral("insert")
                                                          : QStringLiteral("remove"),
                            AComponent ? AComponent->Name() : QString()));
  }

private:
  // Borrowed and may be null, in which case the watcher stays silent.
  QStringList* FLog;
};

}  // namespace

ORV_IMPLEMENT_CLASS(TWatcher, "Tests")

TEST(Component, OwnerFreesWhatItOwnsLastFirst) {
  QStringList log;
  auto* owner = new TWatcher(nullptr, &log);
  owner->SetName(QStringLiteral("Owner"));
  auto* a = new TWatcher(owner, &log);
  a->SetName(QStringLiteral("A"));
  auto* b = new TWatcher(owner, &log);
  b->SetName(QStringLiteral("B"));
  auto* c = new TWatcher(a, &log);  // grandchild
  c->SetName(QStringLiteral("C"));
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(c->Owner(), a);
  // Drops whatever building the tree logged, so that the comparison below sees the destruction
  // alone.
  log.clear();
  owner->Free();
  // Each destructor logs before its owned components go; B, the last, goes first.
  EXPECT_EQ(log, QStringList({QStringLiteral("free Owner"), QStringLiteral("free B"),
                              QStringLiteral("free A"), QStringLiteral("free C")}));
}

TEST(Component, DestroyingMarksTheWholeTree) {
  TComponent owner;
  auto* child = new TComponent(&owner);
  auto* grandchild = new TComponent(child);
  // This only sets the flag. Nothing is freed yet, so the child pointers can still be read; the
  // destructor of owner frees both later.
  owner.Destroying();
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
  EXPECT_TRUE(grandchild->ComponentState().Contains(csDestroying));
}

TEST(Component, NamesAreValidatedAndUniquePerOwner) {
  TComponent owner;
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(QStringLiteral("Button1"));
  try {
    // Names are compared without regard to case, so BUTTON1 clashes with Button1. The message
    // quotes the name as it was asked for.
    b->SetName(QStringLiteral("BUTTON1"));
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A component named BUTTON1 already exists"));
  }
  a->SetName(QStringLiteral("button1"));  // a case change of its own name is fine
  EXPECT_EQ(a->Name(), QStringLiteral("button1"));
  // One name for each kind of fault: a leading digit, a space, a hyphen and a dot. Dots also
  // separate the parts of a name path such as Form1.Items.
  for (const char* bad : {"1abc", "a b", "a-b", "a.b"}) {
    try {
      b->SetName(QString::fromUtf8(bad));
      // Records the failure and goes on to the next name, where FAIL would leave the whole test.
      ADD_FAILURE() << bad;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid component name").arg(QString::fromUtf8(bad)));
    }
  }
  b->SetName(QStringLiteral("_x9"));
  b->SetName(QString());  // empty names are allowed, and need not be unique
  auto* c = new TComponent(&owner);
  EXPECT_EQ(c->Name(), QString());
  EXPECT_EQ(owner.FindComponent(QStringLiteral("BUTTON1")), a);
  // Both b and c have empty names at this point, yet searching for an empty name finds neither.
  EXPECT_EQ(owner.FindComponent(QString()), nullptr);
  EXPECT_EQ(owner.FindComponent(QStringLiteral("nope")), nullptr);
}

TEST(Component, InsertAndRemoveNotifyOwnerAndItsComponents) {
  QStringList log;
  TWatcher owner(nullptr, &log);
  owner.SetName(QStringLiteral("Owner"));
  auto* sibling = new TWatcher(&owner, &log);
  sibling->SetName(QStringLiteral("Sibling"));
  log.clear();
  auto* x = new TComponent;
  x->SetName(QStringLiteral("X"));
  owner.InsertComponent(x);
  EXPECT_EQ(x->Owner(), &owner);
  // What the owner holds is told before the owner itself, for insertion and removal alike.
  EXPECT_EQ(log, QStringList({QStringLiteral("Sibling: insert X"), QStringLiteral("Owner: insert X")}));
  log.clear();
  owner.RemoveComponent(x);
  EXPECT_EQ(x->Owner(), nullptr);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(log, QStringList({QStringLiteral("Sibling: remove X"), QStringLiteral("Owner: remove X")}));
  // Removing X from its owner does not free it, so it belongs to the test again.
  delete x;
}

namespace {

// An owner, components that hear insertions (upper-case names) and components that only hear
// removals (lower-case names), arranged by each case before X comes and goes.
struct TInsertTree {
  // Declared first and therefore destroyed last: the watchers freed by Owner and Elsewhere still
  // append to it from their destructors.
  QStringList Log;
  TWatcher Owner{nullptr, &Log};
  // A second owner to move components to, outside the tree that is being watched. It frees what it
  // was given.
  TComponent Elsewhere;
  TWatcher* Add(const char* Name, TComponent* AOwner) {
    const QString name = QString::fromLatin1(Name);
    // A null AOwner stands for the root Owner. The case of the first letter decides whether the
    // watcher hears insertions, so the name must not be empty.
    auto* w = new TWatcher(AOwner ? AOwner : &Owner, &Log, name.at(0).isUpper());
    w->SetName(name);
    return w;
  }
};

struct TInsertCase {
  const char* Name;
  void (*Arrange)(TInsertTree& T);
  const char* HeardInsert;  // who logs the insertion of X, in order
  const char* HeardRemove;  // and its removal
};
ORV_CASE_PRINTS_ITS_NAME(TInsertCase)

class InsertNotification : public testing::TestWithParam<TInsertCase> {};

// An insertion reaches what can react to it, wherever it sits below the owner, and nothing
// else; a removal reaches every component.
TEST_P(InsertNotification, ReachesTheComponentsThatHearIt) {
  const TInsertCase& c = GetParam();
  TInsertTree t;
  t.Owner.SetName(QStringLiteral("Owner"));
  c.Arrange(t);
  // Keeps the part of each line before the colon, so "B: insert X" becomes B, and compares the
  // names in order. It also empties the log, which lets the second call see the removal alone. The
  // names actually heard become the failure message.
  auto heard = [&t](const char* Expected) {
    QStringList names;
    for (const QString& line : t.Log) names.append(line.section(QLatin1Char(':'), 0, 0));
    t.Log.clear();
    return names == QString::fromLatin1(Expected).split(QLatin1Char(' '), Qt::SkipEmptyParts)
               ? testing::AssertionSuccess()
               : testing::AssertionFailure() << names.join(QLatin1Char(' ')).toStdString();
  };
  // Arranging a tree logs insertions, moves and frees of its own, which must not count as notices
  // about X.
  t.Log.clear();
  auto* x = new TComponent;
  x->SetName(QStringLiteral("X"));
  t.Owner.InsertComponent(x);
  EXPECT_TRUE(heard(c.HeardInsert));
  t.Owner.RemoveComponent(x);
  EXPECT_TRUE(heard(c.HeardRemove));
  delete x;
}

// A component that does not hear insertions still logs one if a hearer sits below it, because the
// notice travels through it: with B under a, the insertion gives B a Owner. Deeper components log
// before the ones that own them. Once the last hearer below is moved or freed, the expected
// insertion list loses the components in between, while removals still reach them.
const TInsertCase InsertCases[] = {
    {"a hearing sibling", [](TInsertTree& t) { t.Add("A", nullptr); }, "A Owner", "A Owner"},
    {"a sibling that does not hear", [](TInsertTree& t) { t.Add("a", nullptr); }, "Owner",
     "a Owner"},
    {"a hearing component below one that does not",
     [](TInsertTree& t) { t.Add("B", t.Add("a", nullptr)); }, "B a Owner", "B a Owner"},
    {"a hearer three levels down",
     [](TInsertTree& t) { t.Add("C", t.Add("b", t.Add("a", nullptr))); }, "C b a Owner",
     "C b a Owner"},
    {"the hearer below moved to another owner",
     [](TInsertTree& t) {
       TWatcher* b = t.Add("B", t.Add("a", nullptr));
       t.Elsewhere.InsertComponent(b);
     },
     "Owner", "a Owner"},
    {"one of two hearers below removed",
     [](TInsertTree& t) {
       TWatcher* a = t.Add("a", nullptr);
       TWatcher* b = t.Add("B", a);
       // With C still below, a has to stay on the path of insertions after B has gone; forgetting
       // one hearer must not forget the other.
       t.Add("C", a);
       // Leaves B without an owner, so the case has to delete it itself.
       a->RemoveComponent(b);
       delete b;
     },
     "C a Owner", "C a Owner"},
    {"the only hearer below freed",
     [](TInsertTree& t) { t.Add("B", t.Add("a", nullptr))->Free(); }, "Owner", "a Owner"},
    {"a hearer below a hearer freed",
     [](TInsertTree& t) { t.Add("B", t.Add("A", nullptr))->Free(); }, "A Owner", "A Owner"},
    {"a hearer moved under a sibling that does not hear",
     [](TInsertTree& t) {
       TWatcher* a = t.Add("a", nullptr);
       // B already belongs to Owner. Inserting it under a moves it, and a must then start to pass
       // insertions on.
       a->InsertComponent(t.Add("B", nullptr));
     },
     "B a Owner", "B a Owner"},
    {"a component that does not hear, owning one that stopped owning a hearer",
     [](TInsertTree& t) {
       TWatcher* b = t.Add("b", t.Add("a", nullptr));
       TWatcher* c = t.Add("C", b);
       // The loss has to be noticed two levels up: after C leaves b, neither b nor a has a hearer
       // below.
       t.Elsewhere.InsertComponent(c);
     },
     "Owner", "b a Owner"},
};
INSTANTIATE_TEST_SUITE_P(Trees, InsertNotification, testing::ValuesIn(InsertCases),
                         test::CaseName());

}  // namespace

TEST(Component, InsertingNameClashIsRefused) {
  TComponent owner;
  auto* a = new TComponent(&owner);
  a->SetName(QStringLiteral("Same"));
  TComponent other;
  auto* b = new TComponent(&other);
  b->SetName(QStringLiteral("Same"));
  // The clash must be found before b is taken from its old owner, or the failure would leave it
  // with none.
  EXPECT_THROW(owner.InsertComponent(b), EComponentError);
  EXPECT_EQ(b->Owner(), &other);  // left where it was
}

TEST(Component, MovingToAnotherOwnerLeavesTheFirst) {
  TComponent first, second;
  auto* c = new TComponent(&first);
  second.InsertComponent(c);
  // A component has one owner at a time; listed by two, it would be freed twice.
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 1);
  EXPECT_EQ(c->Owner(), &second);
}

TEST(Component, FreeNotificationClearsLinksAcrossOwners) {
  TComponent ownerA, ownerB;
  auto* holder = new TFixtureComponent(&ownerA);
  auto* target = new TComponent(&ownerB);
  // Setting a link across owners marks both sides, so whichever goes first can tell the other.
  holder->SetLink(target);
  EXPECT_TRUE(holder->ComponentState().Contains(csFreeNotification));
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
  target->Free();
  EXPECT_EQ(holder->Link(), nullptr);

  // Freed the other way round, the target forgets the holder (and is freed without telling it).
  auto* target2 = new TComponent(&ownerB);
  holder->SetLink(target2);
  holder->Free();
  target2->Free();
}

namespace {

// Keeps, when freed, whether its link was cleared before.
class TLinkKeeper : public TFixtureComponent {
  ORV_CLASS(TLinkKeeper, TFixtureComponent)
public:
  TLinkKeeper(TComponent* AOwner, bool* LinkedAtFree)
      : TFixtureComponent(AOwner), FLinkedAtFree(LinkedAtFree) {}
  // The result goes through a pointer to the test's variable, because the object itself is gone by
  // the time the test looks.
  ~TLinkKeeper() override { *FLinkedAtFree = Link() != nullptr; }

private:
  bool* FLinkedAtFree;
};

}  // namespace

ORV_IMPLEMENT_CLASS(TLinkKeeper, "Tests")

TEST(Component, AnOwnerFreeingALinkedSiblingFirstClearsTheLink) {
  // Siblings keep no list of each other: the owner tells the holder while it frees the target
  // (the last one, so the first to go), and the holder's link does not outlive it.
  bool linkedAtFree = true;
  auto* owner = new TComponent(nullptr);
  auto* holder = new TLinkKeeper(owner, &linkedAtFree);
  auto* target = new TComponent(owner);
  holder->SetLink(target);
  // A link across owners, made and dropped, leaves the sibling's link in place.
  TComponent elsewhere;
  // Links to the same target from under another owner, so adding and dropping this link changes
  // the records the target keeps, which must not affect what holder is told.
  auto* other = new TFixtureComponent(&elsewhere);
  other->SetLink(target);
  other->SetLink(nullptr);
  owner->Free();
  // The flag began as true, so false shows that the destructor of holder ran and found its link
  // already cleared.
  EXPECT_FALSE(linkedAtFree);
}

TEST(Component, RemoveFreeNotificationUnlinksBothSides) {
  TComponent a, b;
  a.FreeNotification(&b);
  EXPECT_TRUE(b.ComponentState().Contains(csFreeNotification));
  // The registration is mutual, so one call made from one side clears the flag on both.
  a.RemoveFreeNotification(&b);
  EXPECT_FALSE(a.ComponentState().Contains(csFreeNotification));
  EXPECT_FALSE(b.ComponentState().Contains(csFreeNotification));
}

TEST(Component, StateFlags) {
  TComponent owner;
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  auto* late = new TComponent(&owner);  // joins a designing owner
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  // The second argument keeps the change from the children: owner loses the flag and child keeps
  // it.
  owner.SetDesigning(false, false);
  EXPECT_FALSE(owner.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  owner.SetAncestor(true);
  EXPECT_TRUE(child->ComponentState().Contains(csAncestor));
  // No loading takes place here, so the flag is set by hand to let Loaded clear it.
  owner.IncludeState(csLoading);
  owner.Loaded();
  EXPECT_FALSE(owner.ComponentState().Contains(csLoading));
  owner.Updating();
  EXPECT_TRUE(owner.ComponentState().Contains(csUpdating));
  owner.Updated();
  EXPECT_FALSE(owner.ComponentState().Contains(csUpdating));
}

TEST(Component, PublishedFieldFollowsTheChildsName) {
  TFixtureRoot root;
  auto* child = new TFixtureComponent(&root);
  child->SetName(QStringLiteral("Child1"));
  // The root's field is filled by name: it points to the child while the child is called Child1
  // and goes back to null on a rename or when the child is freed, so it is never left dangling.
  EXPECT_EQ(root.Child1, child);
  child->SetName(QStringLiteral("Other"));
  EXPECT_EQ(root.Child1, nullptr);
  child->SetName(QStringLiteral("Child1"));
  child->Free();
  EXPECT_EQ(root.Child1, nullptr);
}

TEST(Component, CreateByClassWithOwner) {
  TFixtureRoot root;
  TComponent* c = TFixtureComponent::StaticClass()->CreateComponent(&root);
  EXPECT_EQ(c->Owner(), &root);
  EXPECT_EQ(c->ClassType(), TFixtureComponent::StaticClass());
  // The property description marks Name as not stored.
  EXPECT_EQ(GetPropInfo(c, QStringLiteral("Name"))->StoredValue, false);
}

TEST(Component, ChildrenHooks) {
  TFixtureRoot root;
  auto* a = new TFixtureComponent(&root);
  auto* b = new TFixtureComponent(&root);
  std::vector<TComponent*> seen;
  root.GetChildren([&](TComponent* c) { seen.push_back(c); }, &root);
  // Children are reported in the order in which they were added.
  EXPECT_EQ(seen, (std::vector<TComponent*>{a, b}));
  EXPECT_EQ(root.GetChildOwner(), &root);
  EXPECT_EQ(a->GetChildParent(), a);
  // Moves b in front of a, so the index of a component is its place among its siblings and can be
  // changed.
  b->SetComponentIndex(0);
  EXPECT_EQ(root.Components(0), b);
  EXPECT_THROW(root.Components(2), EListError);
}

TEST(Component, NamePaths) {
  TFixtureRoot root;
  root.SetName(QStringLiteral("Form1"));
  EXPECT_EQ(root.GetNamePath(), QStringLiteral("Form1"));
  EXPECT_EQ(root.Items()->GetNamePath(), QStringLiteral("Form1.Items"));
  TCollectionItem* item = root.Items()->Add();
  root.Items()->Add();
  // The number in brackets is the item's position in the collection, and the owner's name and the
  // property name come before it.
  EXPECT_EQ(root.Items()->Items(1)->GetNamePath(), QStringLiteral("Form1.Items[1]"));
  EXPECT_EQ(item->GetNamePath(), QStringLiteral("Form1.Items[0]"));
  TFixtureFont font;
  // With no owner to start a path from, the class name is used.
  EXPECT_EQ(font.GetNamePath(), QStringLiteral("TFixtureFont"));
}

TEST(Persistent, AssignErrors) {
  TFixtureFont font;
  TFixtureItem item(nullptr);
  try {
    font.Assign(&item);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TFixtureItem to a TFixtureFont"));
  }
  try {
    // A null source raises the same error as an unsuitable one, with nil in place of the class
    // name.
    font.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a nil to a TFixtureFont"));
  }
}
