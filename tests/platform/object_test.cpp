/*
 * Exercises the class model: class references and the names they are registered under, handles for
 * live objects, method pointers that pair code with an object, and published members found by
 * name. A few small animal classes serve as subjects, and the macros after them supply their class
 * data. The class registry is shared by the whole program, so what one test leaves registered is
 * visible to the next; tests therefore unregister the classes whose absence matters later. Some
 * checks count calls through globals or static members.
 */
#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Sound is pure virtual, so no TAnimal can be built. That makes it the case for a class whose
// reference exists and can be registered, while CanCreate is false and Create throws.
class TAnimal : public TObject {
  ORV_CLASS(TAnimal, TObject)
public:
  TAnimal() = default;
  virtual String Sound() const = 0;
};

class TDog : public TAnimal {
  ORV_CLASS(TDog, TAnimal)
public:
  TDog() = default;
  String Sound() const override { return QStringLiteral("woof"); }
  // Takes a single TObject* and returns nothing, which is the shape TNotifyEvent needs for Bind.
  // The stored sender and the count let a test tell which object was called and how often.
  void Bark(TObject* sender) {
    LastSender = sender;
    ++Barks;
  }
  int Barks = 0;
  TObject* LastSender = nullptr;
  inline static int Constructed = 0;
  // TPuppy inherits this, so creating a puppy also raises TDog's counter. The counter is never
  // reset; tests have to compare it with a value read beforehand.
  void AfterConstruction() override { ++Constructed; }
};

class TPuppy : public TDog {
  ORV_CLASS(TPuppy, TDog)
public:
  TPuppy() = default;
};

}  // namespace

// Only TDog publishes anything. A lookup of Bark on a TPuppy therefore has to climb to the parent
// class.
ORV_IMPLEMENT_CLASS(TAnimal, "Zoo")
ORV_IMPLEMENT_PUBLISHED(TDog, "Zoo", ORV_METHOD(Bark))
ORV_IMPLEMENT_CLASS(TPuppy, "Zoo")

TEST(Object, ClassInformation) {
  TPuppy p;
  EXPECT_EQ(p.ClassName(), QStringLiteral("TPuppy"));
  EXPECT_EQ(p.ClassType(), TPuppy::StaticClass());
  EXPECT_EQ(p.ClassParent(), TDog::StaticClass());
  EXPECT_EQ(p.UnitName(), QStringLiteral("Zoo"));
  EXPECT_TRUE(p.InheritsFrom(TAnimal::StaticClass()));
  EXPECT_TRUE(p.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TDog::StaticClass()->InheritsFrom(TPuppy::StaticClass()));
  EXPECT_TRUE(p.ClassNameIs(QStringLiteral("tpuppy")));
  PTypeInfo info = p.ClassInfo();
  EXPECT_EQ(info->Kind, tkClass);
  EXPECT_EQ(info->Data.ClassType, TPuppy::StaticClass());
  // Type information is compared by pointer: the parent link, the class reference and
  // TypeInfo<TDog*>() must all lead to one and the same record.
  EXPECT_EQ(info->Data.ParentInfo, TDog::StaticClass()->ClassInfo());
  EXPECT_EQ(TypeInfo<TDog*>(), TDog::StaticClass()->ClassInfo());
}

TEST(Object, CreateByClassReference) {
  TClass cls = TPuppy::StaticClass();
  int before = TDog::Constructed;
  // The static type is only TClass here, so the object made depends on the reference at run time.
  // The caller owns it and ends it with Free.
  TObject* o = cls->Create();
  EXPECT_EQ(o->ClassType(), cls);
  EXPECT_EQ(TDog::Constructed, before + 1);  // AfterConstruction ran
  o->Free();
  EXPECT_FALSE(TAnimal::StaticClass()->CanCreate());
  EXPECT_THROW(TAnimal::StaticClass()->Create(), EInvalidOperation);
  EXPECT_FALSE(TDog::StaticClass()->CanCreateComponent());
}

TEST(Object, ClassRegistry) {
  RegisterClass(TPuppy::StaticClass());
  EXPECT_EQ(FindClass(QStringLiteral("tpuppy")), TPuppy::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TDog")), TDog::StaticClass());  // ancestors come along
  // Registering TPuppy brings in TDog and TAnimal, but the walk up the ancestors leaves out the
  // root class.
  EXPECT_EQ(GetClass(QStringLiteral("TObject")), nullptr);
  RegisterClass(TPuppy::StaticClass());  // again: no error
  // A try block instead of EXPECT_THROW, because the message is checked too. FAIL is reached only
  // when nothing was thrown.
  try {
    FindClass(QStringLiteral("TCat"));
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class TCat not found"));
  }
  // The name already belongs to TPuppy, so it cannot become an alias of a different class.
  EXPECT_THROW(RegisterClassAlias(TAnimal::StaticClass(), QStringLiteral("TPuppy")), EFilerError);
  RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TYoungDog"));
  EXPECT_EQ(GetClass(QStringLiteral("TYoungDog")), TPuppy::StaticClass());
  // Names outside ASCII match regardless of case as well, by Unicode's upper case.
  RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TWelpeGröße"));
  // The full upper case of ß is SS. The alias and this spelling with ss therefore both become
  // TWELPEGRÖSSE and match, although their lengths differ.
  EXPECT_EQ(GetClass(QStringLiteral("twelpegrösse")), TPuppy::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TWELPEGRÖSSE")), TPuppy::StaticClass());
  // Only letters fold: the characters 32 below or above them do not.
  RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TEdge`{"));
  // The codes of ` and @ are 96 and 64, those of { and [ are 123 and 91, each pair 32 apart just
  // like a and A. A fold that merely cleared that bit would wrongly find the class under the
  // second spelling.
  EXPECT_EQ(GetClass(QStringLiteral("tEDGE`{")), TPuppy::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TEDGE@[")), nullptr);
  // One call takes away the class's own name and its aliases together.
  UnRegisterClass(TPuppy::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TPuppy")), nullptr);
  EXPECT_EQ(GetClass(QStringLiteral("TYoungDog")), nullptr);
}

// Registering a class again brings back an ancestor removed meanwhile.
TEST(Object, RegisteringAgainRestoresARemovedAncestor) {
  RegisterClass(TPuppy::StaticClass());
  // Removing an ancestor does not take its descendants along: TPuppy stays registered while TDog
  // is gone.
  UnRegisterClass(TDog::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TDog")), nullptr);
  EXPECT_EQ(GetClass(QStringLiteral("TPuppy")), TPuppy::StaticClass());
  // Finding TPuppy already present must not end the work early, or the missing TDog would not come
  // back.
  RegisterClass(TPuppy::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TDog")), TDog::StaticClass());
  RegisterClass(TDog::StaticClass());
  UnRegisterClass(TPuppy::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TPuppy")), nullptr);
  EXPECT_EQ(GetClass(QStringLiteral("TDog")), TDog::StaticClass());
  UnRegisterClass(TDog::StaticClass());
}

// Classes made for the registry tests alone: one whose name is not ASCII (class names are
// Latin-1), and a parent and child whose names another class may take first.
const TMetaClass KittenClass{TMetaClassInit{"TK\xE4tzchen", TAnimal::StaticClass(),
                                            TAnimal::StaticClass()->ClassInfo(), "Zoo"}};
const TMetaClass FoalParentClass{TMetaClassInit{"TFoalParent", TAnimal::StaticClass(),
                                                TAnimal::StaticClass()->ClassInfo(), "Zoo"}};
// Uses the address and the type information of FoalParentClass, so it has to stay below it:
// objects at namespace scope in one source file are initialised in the order they are defined.
const TMetaClass FoalClass{
    TMetaClassInit{"TFoal", &FoalParentClass, FoalParentClass.ClassInfo(), "Zoo"}};
// Has the name of the real TDog but is a separate class object from another unit. The registry
// must tell the two apart by identity, not by name.
const TMetaClass OtherDogClass{
    TMetaClassInit{"TDog", TAnimal::StaticClass(), TAnimal::StaticClass()->ClassInfo(), "Farm"}};

// Label becomes part of the test's name, so it must be unique within the list and made of letters
// and digits. A null Expected means that the name must not be found.
struct TNameLookupCase {
  const char* Label;
  const char16_t* Name;
  TClass Expected;
};

class ClassNameLookup : public ::testing::TestWithParam<TNameLookupCase> {
protected:
  // Runs once before the first case, not before each one. The cases only look names up, so they
  // can share this registration in any order.
  static void SetUpTestSuite() {
    RegisterClass(TPuppy::StaticClass());
    RegisterClass(&KittenClass);
    // The upper case of ı is the plain letter I, so this alias is stored under the same folded
    // name as TSITTER and can be found by typing ASCII only.
    RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TSıtter"));  // dotless i
    RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TEdge`{"));
  }
  static void TearDownTestSuite() {
    UnRegisterClass(TPuppy::StaticClass());
    // TDog and TAnimal came in as ancestors of TPuppy, and removing TPuppy leaves them behind.
    // Each has to be unregistered by itself.
    UnRegisterClass(TDog::StaticClass());
    UnRegisterClass(TAnimal::StaticClass());
    UnRegisterClass(&KittenClass);
  }
};

TEST_P(ClassNameLookup, FindsTheClassWithoutRegardToCase) {
  EXPECT_EQ(GetClass(String::fromUtf16(GetParam().Name)), GetParam().Expected);
}

// The near misses matter as much as the hits: TPupp and TPuppyy rule out matching by prefix, and
// TKatzchen shows that ä is folded for case but not reduced to a.
INSTANTIATE_TEST_SUITE_P(
    Names, ClassNameLookup,
    ::testing::Values(TNameLookupCase{"Exact", u"TPuppy", TPuppy::StaticClass()},
                      TNameLookupCase{"LowerCase", u"tpuppy", TPuppy::StaticClass()},
                      TNameLookupCase{"MixedCase", u"tPuPpY", TPuppy::StaticClass()},
                      TNameLookupCase{"Ancestor", u"TANIMAL", TAnimal::StaticClass()},
                      TNameLookupCase{"Prefix", u"TPupp", nullptr},
                      TNameLookupCase{"Longer", u"TPuppyy", nullptr},
                      TNameLookupCase{"Empty", u"", nullptr},
                      TNameLookupCase{"TObjectStaysOut", u"TObject", nullptr},
                      TNameLookupCase{"Latin1Name", u"TK\u00E4tzchen", &KittenClass},
                      TNameLookupCase{"Latin1NameUpper", u"TK\u00C4TZCHEN", &KittenClass},
                      TNameLookupCase{"Latin1NameLower", u"tk\u00E4tzchen", &KittenClass},
                      TNameLookupCase{"Latin1AsAscii", u"TKatzchen", nullptr},
                      TNameLookupCase{"DotlessIUpperCasedIsAscii", u"TSITTER",
                                      TPuppy::StaticClass()},
                      TNameLookupCase{"DotlessIAsWritten", u"tsıtter", TPuppy::StaticClass()},
                      TNameLookupCase{"NeighboursOfLetters", u"tEDGE`{", TPuppy::StaticClass()},
                      TNameLookupCase{"NeighboursUpperCased", u"TEDGE@[", nullptr}),
    [](const ::testing::TestParamInfo<TNameLookupCase>& info) { return info.param.Label; });

TEST(Object, AnotherClassUnderATakenNameIsRefused) {
  RegisterClass(TDog::StaticClass());
  try {
    // Both classes are called TDog, so the second is refused, and the lookup after it shows that
    // the first keeps the name.
    RegisterClass(&OtherDogClass);
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A class named TDog already exists"));
  }
  EXPECT_EQ(GetClass(QStringLiteral("tdog")), TDog::StaticClass());
  try {
    // The error quotes the name in the spelling passed in, TDOG, and not the TDog under which the
    // name is held.
    RegisterClassAlias(&OtherDogClass, QStringLiteral("TDOG"));
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A class named TDOG already exists"));  // as asked
  }
  RegisterClassAlias(TDog::StaticClass(), QStringLiteral("tDoG"));  // its own name: no error
  UnRegisterClass(TDog::StaticClass());
  UnRegisterClass(TAnimal::StaticClass());
}

// A class whose ancestor's name is taken is refused every time it is registered, not only the
// first: its ancestors never all got in.
TEST(Object, AClassCutShortByATakenNameIsRefusedAgain) {
  // Occupies the name of FoalClass's parent with an alias of an unrelated class, so FoalClass
  // cannot bring its ancestor in.
  RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TFoalParent"));
  EXPECT_THROW(RegisterClass(&FoalClass), EFilerError);
  EXPECT_THROW(RegisterClass(&FoalClass), EFilerError);
  EXPECT_EQ(GetClass(QStringLiteral("TFoalParent")), TPuppy::StaticClass());
  // Takes the alias TFoalParent away with the class. The name is free again, and the same call
  // that failed twice now registers both parent and child.
  UnRegisterClass(TPuppy::StaticClass());
  RegisterClass(&FoalClass);
  EXPECT_EQ(GetClass(QStringLiteral("TFoalParent")), &FoalParentClass);
  EXPECT_EQ(GetClass(QStringLiteral("TFoal")), &FoalClass);
  UnRegisterClass(&FoalClass);
  UnRegisterClass(&FoalParentClass);
  UnRegisterClass(TAnimal::StaticClass());
}

// Far more names than start-up registers, then removed with their class.
TEST(Object, TheRegistryGrowsAndShrinks) {
  RegisterClass(TDog::StaticClass());
  const int count = 5000;
  for (int i = 0; i < count; ++i)
    RegisterClassAlias(TPuppy::StaticClass(), QStringLiteral("TAlias%1").arg(i));
  // Asks with a small t, so the stored names must still match by folded case after the registry
  // has grown. ASSERT stops at the first miss instead of reporting up to 5000 of them.
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(GetClass(QStringLiteral("talias%1").arg(i)), TPuppy::StaticClass()) << i;
  EXPECT_EQ(GetClass(QStringLiteral("tdog")), TDog::StaticClass());
  // Drops 5000 aliases in one call. The checks after it prove that the removed names are gone and
  // that TDog, held by another class among them, can still be reached.
  UnRegisterClass(TPuppy::StaticClass());
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(GetClass(QStringLiteral("TAlias%1").arg(i)), nullptr) << i;
  EXPECT_EQ(GetClass(QStringLiteral("TDog")), TDog::StaticClass());
  UnRegisterClass(TDog::StaticClass());
  UnRegisterClass(TAnimal::StaticClass());
}

// A provider registers classes kept out of the start when FindClass is first asked for one;
// GetClass alone never asks it (hosts probe with it), and its errors reach the caller.
int ProvidedClassAsks = 0;
// The provider gets the name as the caller spelled it, here also tpuppy, hence the comparison
// without case. It returns true after registering the class and false for a name it does not know,
// which FindClass turns into EClassNotFound.
bool ProvidePuppy(const String& name) {
  ++ProvidedClassAsks;
  if (name == QStringLiteral("TBroken")) throw Exception(QStringLiteral("module missing"));
  if (name.compare(QStringLiteral("TPuppy"), Qt::CaseInsensitive) != 0) return false;
  RegisterClass(TPuppy::StaticClass());
  return true;
}

TEST(Object, AClassProviderRegistersClassesOnFirstRequest) {
  SetClassProvider(&ProvidePuppy);
  // Depends on TPuppy being unregistered at this point; a test that left it behind would make this
  // lookup succeed.
  EXPECT_EQ(GetClass(QStringLiteral("TPuppy")), nullptr);
  EXPECT_EQ(ProvidedClassAsks, 0);
  EXPECT_EQ(FindClass(QStringLiteral("tpuppy")), TPuppy::StaticClass());
  // The class is in the registry since the call before, so the provider is not asked a second time
  // and the count stays at 1.
  EXPECT_EQ(FindClass(QStringLiteral("TPuppy")), TPuppy::StaticClass());
  EXPECT_EQ(ProvidedClassAsks, 1);
  EXPECT_THROW(FindClass(QStringLiteral("TCat")), EClassNotFound);
  try {
    FindClass(QStringLiteral("TBroken"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("module missing"));
  }
  // One ask for TPuppy, one for TCat and one for TBroken make 3. A failed request is counted as
  // well, since the provider counts before it decides.
  EXPECT_EQ(ProvidedClassAsks, 3);
  // The provider is set for the whole program; without this, later FindClass calls would still
  // reach it.
  SetClassProvider(nullptr);
  UnRegisterClass(TPuppy::StaticClass());
}

TEST(Object, HandlesNameLiveObjectsOnly) {
  // Zero stands for no object in both directions, so a null reference survives the trip through an
  // integer.
  EXPECT_EQ(ObjectToHandle(nullptr), 0);
  EXPECT_EQ(HandleToObject(0), nullptr);
  // Created on the heap because the test has to end each object at a chosen moment, by Free or by
  // delete.
  auto* a = new TDog;
  auto* b = new TPuppy;
  int ha = ObjectToHandle(a);
  int hb = ObjectToHandle(b);
  EXPECT_GT(ha, 0);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(ObjectToHandle(a), ha);  // stable
  EXPECT_EQ(HandleToObject(ha), a);
  EXPECT_EQ(HandleToObject(hb, TPuppy::StaticClass()), b);
  EXPECT_EQ(HandleToObject(ha, TPuppy::StaticClass()), nullptr);  // wrong class
  a->Free();
  EXPECT_EQ(HandleToObject(ha), nullptr);
  auto* c = new TDog;  // may reuse a's memory, never its handle
  // Were a handle derived from the address, c could inherit the one of a, and code still keeping
  // the old number would reach a different object.
  EXPECT_NE(ObjectToHandle(c), ha);
  EXPECT_EQ(HandleToObject(ha), nullptr);
  // Numbers that were not handed out, far too large or negative, must give null instead of being
  // used as an index.
  EXPECT_EQ(HandleToObject(123456789), nullptr);
  EXPECT_EQ(HandleToObject(-5), nullptr);
  b->Free();
  delete c;  // plain delete retires the handle too
}

TEST(Object, MethodsBindMembersAndCompareByIdentity) {
  TDog dog, other;
  TNotifyEvent e = Bind<&TDog::Bark>(&dog);
  ASSERT_TRUE(e);
  e(&other);
  EXPECT_EQ(dog.Barks, 1);
  EXPECT_EQ(dog.LastSender, &other);
  EXPECT_TRUE(MethodAssigned(e));
  // Two method pointers are the same only if both code and object agree. Bark bound to other has
  // the same code and still differs.
  EXPECT_TRUE(SameMethod(e, Bind<&TDog::Bark>(&dog)));
  EXPECT_FALSE(SameMethod(e, Bind<&TDog::Bark>(&other)));
  // TMethod drops the event's type but keeps code and object. Converted back, it calls Bark on dog
  // again, which brings the count from 1 to 2.
  TMethod plain = e;
  TNotifyEvent back = plain;
  back(nullptr);
  EXPECT_EQ(dog.Barks, 2);
  // Code without an object does not count as an assigned method.
  EXPECT_FALSE(MethodAssigned(TMethod{e.Code, nullptr}));
  EXPECT_FALSE(TNotifyEvent());
}

namespace {
int GenericCalls = 0;
TObject* GenericSelf = nullptr;
// A handler of the engine's kind: one function, the dispatcher object as data.
void GenericHandler(TObject* self, TObject*) {
  ++GenericCalls;
  GenericSelf = self;
}
}  // namespace

TEST(Object, MethodsCarryGenericHandlers) {
  TDog dispatcher;
  // Pairs a plain function with an object. On a call the object arrives as the first argument and
  // the sender as the second, which is what GenericSelf records.
  TNotifyEvent e(&GenericHandler, &dispatcher);
  e(nullptr);
  EXPECT_EQ(GenericCalls, 1);
  EXPECT_EQ(GenericSelf, &dispatcher);
}

TEST(Object, PublishedMethods) {
  TPuppy p;
  TMethodCode code = p.MethodAddress(QStringLiteral("bark"));  // inherited, any case
  ASSERT_NE(code, nullptr);
  // The lookup by name gives the very code pointer that Bind stores, so a handler found by its
  // name compares equal to one bound in code.
  EXPECT_EQ(code, Bind<&TDog::Bark>(&p).Code);
  EXPECT_EQ(p.MethodName(code), QStringLiteral("Bark"));
  EXPECT_EQ(p.MethodAddress(QStringLiteral("Howl")), nullptr);
  // An address alone cannot be called; joining it with p supplies the object the method runs on.
  TNotifyEvent e(TMethod{code, &p});
  e(nullptr);
  EXPECT_EQ(p.Barks, 1);
}

namespace {
// Properties, methods and fields side by side in one table.
class TKennel : public TObject {
  ORV_CLASS(TKennel, TObject)
public:
  int Size() const { return FSize; }
  void SetSize(int value) { FSize = value; }
  void Feed(TObject*) { ++Meals; }
  TDog* Guard = nullptr;
  int Meals = 0;

private:
  // Starts at the same 3 that the published property declares as its default. The two are written
  // separately, so a change to one needs the same change to the other.
  int FSize = 3;
};
}  // namespace

// The order of these entries is the order of OwnPublished, and the test relies on it by index:
// field, property, method.
ORV_IMPLEMENT_PUBLISHED(TKennel, "Zoo", ORV_FIELD(Guard),
                        ORV_PROPERTY(Size, Size, SetSize).Default(3), ORV_METHOD(Feed))

TEST(Object, PublishedMembersOfEachKindKeepTheirOwnData) {
  TKennel k;
  std::span<const TPublishedMember> own = TKennel::StaticClass()->OwnPublished();
  // ASSERT, since the next lines index the span and must not run on a shorter one.
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].Kind, TPublishedKind::pkField);
  EXPECT_EQ(own[1].Kind, TPublishedKind::pkProperty);
  EXPECT_EQ(own[2].Kind, TPublishedKind::pkMethod);

  PPropInfo size = GetPropInfo(&k, QStringLiteral("Size"));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->Default, 3);
  EXPECT_EQ(size->PropType, TypeInfo<int>());
  // Writes through the property's setter by way of its information record, with the object passed
  // in separately; the record belongs to the class and not to k.
  SetOrdProp(&k, size, 7);
  EXPECT_EQ(k.Size(), 7);
  // Fields and methods share the table but are not counted, so three published members give one
  // property.
  EXPECT_EQ(GetPropCount(TKennel::StaticClass()), 1);

  TMethodCode feed = k.MethodAddress(QStringLiteral("Feed"));
  EXPECT_EQ(feed, Bind<&TKennel::Feed>(&k).Code);
  EXPECT_EQ(k.MethodName(feed), QStringLiteral("Feed"));

  const TFieldEntry* guard = TKennel::StaticClass()->FieldEntry(QStringLiteral("guard"));
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->FieldClass, TDog::StaticClass());
  TDog dog;
  // The entry knows only where the field lies in a TKennel, so both Set and Get need the object.
  // The dog remains owned by the test.
  guard->Set(&k, &dog);
  EXPECT_EQ(k.Guard, &dog);
  EXPECT_EQ(guard->Get(&k), &dog);

  // A name is found only among the members of its own kind.
  for (const char* name : {"Size", "Feed", "Guard"}) {
    SCOPED_TRACE(name);
    const String n = QLatin1String(name);
    EXPECT_EQ(GetPropInfo(&k, n) != nullptr, n == QLatin1String("Size"));
    EXPECT_EQ(k.MethodAddress(n) != nullptr, n == QLatin1String("Feed"));
    EXPECT_EQ(TKennel::StaticClass()->FieldEntry(n) != nullptr, n == QLatin1String("Guard"));
  }
}

TEST(Object, EventTypeInformation) {
  PTypeInfo t = TypeInfo<TNotifyEvent>();
  EXPECT_EQ(t->Kind, tkMethod);
  EXPECT_EQ(TypeInfoName(t), QStringLiteral("TNotifyEvent"));
  // Guards the access to Params[0] below.
  ASSERT_EQ(t->Data.ParamCount, 1);
  EXPECT_STREQ(t->Data.Params[0].Name, "Sender");
  EXPECT_STREQ(t->Data.Params[0].TypeName, "TObject");
  EXPECT_EQ(t->Data.MethodKind, mkProcedure);
}

TEST(Object, CheckedCasts) {
  TDog d;
  TObject* o = &d;
  // As and Is differ on a mismatch: As throws, while Is returns null. A null object is no
  // mismatch, so As passes it through.
  EXPECT_EQ(As<TAnimal>(o), &d);
  EXPECT_EQ(Is<TPuppy>(o), nullptr);
  EXPECT_THROW(As<TPuppy>(o), EInvalidCast);
  EXPECT_EQ(As<TPuppy>(nullptr), nullptr);
}
