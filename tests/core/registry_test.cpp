// The host class registry: lookups, class definitions and ancestors, members and their
// propagation, values, default instances and the index limits.

#include "source/core/class_registry.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "tests/core/scripter_fixture.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace scriptertest;

// The function pointer is the same for each call, and the tag travels as the data pointer. Proc(1)
// therefore equals another Proc(1) and differs from Proc(2), which lets a test tell which
// definition a member came from.
TMachineProc Proc(int ATag) {
  // Distinct procedures that are never called: the registry only stores and compares them.
  return TMachineProc(+[](void*, TatVirtualMachine*) {}, reinterpret_cast<void*>(intptr_t(ATag)));
}

class Registry : public ::testing::Test {
protected:
  // Each test gets a new scripter, so definitions made in one test cannot reach another.
  TAsmScripter S;
  TatClasses* Classes() { return S.Classes(); }

  // Reads a property of the scripter's internal class through a compiled getter call.
  Variant ReadInternal(const String& AName) {
    // The name fills both places marked %1, so the getter called is the one of the property asked
    // for. PushOutput 0 leaves its result as the value Execute returns.
    S.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\n CallProc 0 '%1' m=TatInternalObject.%1:get\n"
                                   " PushOutput 0\n Ret")
                        .arg(AName));
    return S.Execute();
  }
  void WriteInternal(const String& AName, const Variant& AValue) {
    // The value is written into the code as a string literal. Whatever type the caller passes, the
    // setter receives a string and has to convert it to the variable's type.
    S.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\n PushString '%2'\n"
                                   " CallProc 0 '%1' b=255 m=TatInternalObject.%1:set\n Ret")
                        .arg(AName, VarToString(AValue)));
    S.Execute();
  }
};

TEST_F(Registry, NamesMatchWithoutCaseClassesByFirstAndMembersByLast) {
  TatClass* a = Classes()->Add();
  a->SetName(QStringLiteral("TDup"));
  TatClass* b = Classes()->Add();
  b->SetName(QStringLiteral("tdup"));
  // Two classes share one name apart from case, and the one added first answers for it.
  EXPECT_EQ(Classes()->ClassByName(QStringLiteral("TDUP")), a);
  EXPECT_EQ(Classes()->IndexOf(QStringLiteral("tDup")), a->Index());
  // Deleting an entry also takes it out of the collection and the name lookup.
  delete a;
  EXPECT_EQ(Classes()->ClassByName(QStringLiteral("TDup")), b) << "the next of that name takes over";

  // DefineNewMethod adds a method even when the name is taken, so both stay in the list. For
  // members the last one defined answers, the opposite of the rule for classes.
  TatMethod* first = b->DefineNewMethod(QStringLiteral("Go"), 0, tkNone, nullptr, Proc(1));
  TatMethod* second = b->DefineNewMethod(QStringLiteral("GO"), 1, tkNone, nullptr, Proc(2));
  EXPECT_EQ(b->Methods()->Count(), 2);
  EXPECT_EQ(b->MethodByName(QStringLiteral("go")), second);
  // Deleting the later method has to bring the earlier one back into view, so the lookup may not
  // simply forget the name.
  delete second;
  EXPECT_EQ(b->MethodByName(QStringLiteral("go")), first);

  b->DefineMethod(QStringLiteral("Run"), 0, tkNone, nullptr, Proc(1));
  TatMethod* replaced = b->DefineMethod(QStringLiteral("RUN"), 2, tkInteger, nullptr, Proc(2));
  EXPECT_EQ(b->MethodByName(QStringLiteral("run")), replaced);
  EXPECT_EQ(replaced->ArgCount(), 2);
  EXPECT_EQ(replaced->Proc(), Proc(2));
  // The two are the remaining Go and the single Run. A second Run would have made three.
  EXPECT_EQ(b->Methods()->Count(), 2) << "DefineMethod replaces the method of that name";
}

TEST_F(Registry, DefiningARegisteredClassReturnsTheSameEntry) {
  TatClass* dog = S.DefineClass(scriptertest::TRegDog::StaticClass());
  dog->DefineMethod(QStringLiteral("Fetch"), 0, tkNone, nullptr, Proc(1));
  EXPECT_EQ(S.DefineClass(scriptertest::TRegDog::StaticClass()), dog);
  // Whatever the class of the second call: the name decides.
  EXPECT_EQ(S.DefineClass(scriptertest::TRegAnimal::StaticClass(), QStringLiteral("TRegDog")), dog);
  // The second call named TRegAnimal as the class, but an entry already tied to a host class keeps
  // it.
  EXPECT_EQ(dog->ClassRef(), scriptertest::TRegDog::StaticClass());
  EXPECT_TRUE(dog->MethodByName(QStringLiteral("Fetch")));
}

TEST_F(Registry, TheAncestorChainIsRegisteredAndItsMembersCopied) {
  // The members are defined before the descendants exist, so this test covers copying at
  // registration. Definitions that arrive later are tested further down.
  TatClass* animal = S.DefineClass(scriptertest::TRegAnimal::StaticClass());
  animal->DefineMethod(QStringLiteral("Eat"), 1, tkNone, nullptr, Proc(1), false, 0, QStringLiteral("Food"));
  animal->DefineIntegerProp(QStringLiteral("Age"), Proc(2), Proc(3));
  animal->SetDefaultProperty(animal->PropertyByName(QStringLiteral("Age")));

  // TRegDog is not defined anywhere in this test. Registering TRegPuppy has to add it, since each
  // entry links to an entry for its ancestor.
  TatClass* puppy = S.DefineClass(scriptertest::TRegPuppy::StaticClass());
  TatClass* dog = S.ClassByName(QStringLiteral("TRegDog"));
  ASSERT_TRUE(dog);
  EXPECT_EQ(puppy->Ancestor(), dog);
  EXPECT_EQ(dog->Ancestor(), animal);
  EXPECT_EQ(animal->Ancestor(), S.ClassByName(QStringLiteral("TObject")));
  EXPECT_EQ(puppy->AncestorName(), QStringLiteral("TRegDog"));

  TatMethod* eat = puppy->MethodByName(QStringLiteral("Eat"));
  ASSERT_TRUE(eat);
  EXPECT_EQ(eat->Proc(), Proc(1));
  EXPECT_EQ(eat->ArgDefs().Items(0).Name(), QStringLiteral("Food"));
  ASSERT_TRUE(puppy->DefaultProperty());
  // The default property has to be the puppy's own copy. A pointer to the animal's property would
  // name the wrong class.
  EXPECT_EQ(puppy->DefaultProperty()->atClass(), puppy);
  EXPECT_EQ(puppy->DefaultProperty()->Name(), QStringLiteral("Age"));
  // Published properties come from the class's own type information, once each.
  int legs = 0, bark = 0;
  // Legs and Bark could arrive twice, once copied from an ancestor and once from the type
  // information, so they are counted and not merely looked up.
  for (TatProperty* prop : *puppy->Properties()) {
    legs += prop->Name() == QLatin1String("Legs");
    bark += prop->Name() == QLatin1String("Bark");
  }
  EXPECT_EQ(legs, 1);
  EXPECT_EQ(bark, 1);
  EXPECT_TRUE(puppy->PropertyByName(QStringLiteral("Legs"))->PropInfo());
}

TEST_F(Registry, AnEntryKeepsTheMembersItHadBeforeItsHostClass) {
  S.DefineClass(scriptertest::TRegAnimal::StaticClass())
      ->DefineMethod(QStringLiteral("Speak"), 0, tkNone, nullptr, Proc(1));
  // An entry made by name alone, with a method of its own and no host class yet. DefineClass then
  // has to adopt it and not add a second TRegDog.
  TatClass* early = Classes()->Add();
  early->SetName(QStringLiteral("TRegDog"));
  early->DefineMethod(QStringLiteral("Speak"), 0, tkNone, nullptr, Proc(5));
  EXPECT_EQ(S.DefineClass(scriptertest::TRegDog::StaticClass()), early);
  // The ancestor's Speak carries Proc(1). A name the entry already has is not overwritten when the
  // ancestor's members are copied.
  EXPECT_EQ(early->MethodByName(QStringLiteral("Speak"))->Proc(), Proc(5));
  // The entry's own Speak, plus the animal's methods, less the animal's Speak that was not copied.
  // If the animal had 3 methods, the result would be 1 + 3 - 1 = 3.
  EXPECT_EQ(early->Methods()->Count(), 1 + S.ClassByName(QStringLiteral("TRegAnimal"))->Methods()->Count() - 1);
}

TEST_F(Registry, AnAliasInheritsFromTheHostClassUnderItsOwnName) {
  // A name other than the class's own makes a second entry for the same host class. The plain
  // entry is registered along with it and becomes its ancestor.
  TatClass* alias = S.DefineClass(scriptertest::TRegDog::StaticClass(), QStringLiteral("Hound"));
  TatClass* own = S.ClassByName(QStringLiteral("TRegDog"));
  ASSERT_TRUE(own);
  EXPECT_NE(alias, own);
  EXPECT_EQ(alias->Ancestor(), own);
  EXPECT_EQ(alias->AncestorName(), QStringLiteral("TRegDog"));
  EXPECT_EQ(alias->ClassRef(), scriptertest::TRegDog::StaticClass());
  // The cast looks for the name among the alias's ancestors without regard to case, and gives null
  // for a class outside that line.
  EXPECT_EQ(alias->CastFromString(QStringLiteral("tregdog")), own);
  EXPECT_EQ(alias->CastFromString(QStringLiteral("TRegAnimal")), S.ClassByName(QStringLiteral("TRegAnimal")));
  EXPECT_EQ(alias->CastFromString(QStringLiteral("TStrings")), nullptr);
}

TEST_F(Registry, LaterDefinitionsReachDescendantsThatLackThem) {
  TatClass* animal = S.DefineClass(scriptertest::TRegAnimal::StaticClass());
  TatClass* dog = S.DefineClass(scriptertest::TRegDog::StaticClass());
  TatClass* puppy = S.DefineClass(scriptertest::TRegPuppy::StaticClass());
  // Defined once puppy exists, so puppy receives a copy straight away. The later Sleep of animal
  // then meets two descendants that already have one.
  dog->DefineMethod(QStringLiteral("Sleep"), 0, tkNone, nullptr, Proc(7));

  // The different procedure and argument count make it visible if this definition overwrote one
  // further down.
  animal->DefineMethod(QStringLiteral("Sleep"), 1, tkNone, nullptr, Proc(8));
  animal->DefineMethod(QStringLiteral("Walk"), 0, tkNone, nullptr, Proc(9));
  animal->DefineStringProp(QStringLiteral("Name"), Proc(10));

  EXPECT_EQ(dog->MethodByName(QStringLiteral("Sleep"))->Proc(), Proc(7)) << "own method kept";
  EXPECT_EQ(puppy->MethodByName(QStringLiteral("Sleep"))->Proc(), Proc(7)) << "copied from dog";
  EXPECT_EQ(dog->MethodByName(QStringLiteral("Walk"))->Proc(), Proc(9));
  EXPECT_EQ(puppy->MethodByName(QStringLiteral("Walk"))->Proc(), Proc(9));
  EXPECT_EQ(puppy->PropertyByName(QStringLiteral("Name"))->DataType(), tkLString);

  // Internal classes keep scripter-level definitions to themselves.
  S.DefineMethod(QStringLiteral("Private"), 0, tkNone, nullptr, Proc(11));
  for (TatClass* cls : *Classes()) {
    // The loop checks the direct descendants of the internal class. Elsewhere a definition on an
    // ancestor reaches them, but scripter-level names must not.
    if (cls != S.InternalClass() && cls->Ancestor() == S.InternalClass()) {
      EXPECT_FALSE(cls->MethodByName(QStringLiteral("Private")));
    }
  }
}

TEST_F(Registry, VariantPropertiesNeedSomethingToDefine) {
  TatClass* cls = S.InternalClass();
  // A variant property with no getter, setter or class says nothing, so both Define calls return
  // null and leave no entry behind.
  EXPECT_EQ(cls->DefineProp(QStringLiteral("Nothing"), tkVariant, {}), nullptr);
  EXPECT_EQ(cls->PropertyByName(QStringLiteral("Nothing")), nullptr);
  EXPECT_EQ(cls->DefineNewProp(QStringLiteral("Nothing"), tkVariant, {}), nullptr);
  // SetProp creates the property even so.
  EXPECT_NE(cls->SetProp(QStringLiteral("Nothing"), tkVariant, {}), nullptr);
  // A class alone is enough to make the definition count, even with neither getter nor setter.
  EXPECT_NE(cls->DefineProp(QStringLiteral("Obj"), tkVariant, {}, {}, TObject::StaticClass()), nullptr);

  struct TCase {
    // The typed Define methods share one signature, so a table of member pointers can run them
    // through the same checks.
    TatProperty* (TatClass::*Define)(const String&, TMachineProc, TMachineProc, bool);
    TatTypeKind Kind;
  };
  // Boolean properties are expected as tkInteger: they have no type kind of their own here.
  const TCase cases[] = {{&TatClass::DefineIntegerProp, tkInteger}, {&TatClass::DefineStringProp, tkLString},
                         {&TatClass::DefineBooleanProp, tkInteger}, {&TatClass::DefineFloatProp, tkFloat},
                         {&TatClass::DefineVariantProp, tkVariant}};
  for (const TCase& c : cases) {
    // The name is the same in each round, so each definition also has to take the place of the one
    // before. The missing setter makes the property read-only, and the final true makes it a class
    // property.
    TatProperty* prop = (cls->*c.Define)(QStringLiteral("Typed"), Proc(1), {}, true);
    EXPECT_EQ(prop->DataType(), c.Kind);
    EXPECT_TRUE(prop->IsClassProp());
    EXPECT_FALSE(prop->Writeable());
    EXPECT_EQ(cls->ClassPropertyByName(QStringLiteral("TYPED")), prop);
  }
}

TEST_F(Registry, ParameterHintsNameTypeAndDefaultTheArguments) {
  struct TCase {
    int ArgCount;
    const char* Hints;
    std::vector<std::array<const char*, 3>> Expected;
  };
  // ArgCount decides how many arguments there are: hints beyond it are dropped, as with Z, and
  // arguments without a hint stay blank. Blanks around names are trimmed. In "Text = 'a:b'" the
  // colon belongs to the default value and must not be taken for the start of a type.
  const TCase cases[] = {
      {2, "X: Integer; Y: Integer = 0; Z: string", {{"X", "Integer", ""}, {"Y", "Integer", "0"}}},
      {1, "  AOwner:TComponent  ", {{"AOwner", "TComponent", ""}}},
      {2, "A;B", {{"A", "", ""}, {"B", "", ""}}},
      {2, "Text = 'a:b'", {{"Text", "", "'a:b'"}, {"", "", ""}}},
      {1, "", {{"", "", ""}}},
  };
  for (const TCase& c : cases) {
    TatMethod* m = S.DefineMethod(QStringLiteral("Hinted"), c.ArgCount, tkNone, nullptr, Proc(1), false, 0,
                                  QString::fromLatin1(c.Hints));
    // Asserted because the loop below indexes the arguments by position.
    ASSERT_EQ(m->ArgDefs().Count(), c.ArgCount) << c.Hints;
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      const TatDataDef& def = m->ArgDefs().Items(int(i));
      EXPECT_EQ(def.Name(), QString::fromLatin1(c.Expected[i][0])) << c.Hints;
      EXPECT_EQ(def.DataTypeName(), QString::fromLatin1(c.Expected[i][1])) << c.Hints;
      EXPECT_EQ(def.DefaultValueText(), QString::fromLatin1(c.Expected[i][2])) << c.Hints;
    }
    // Deleted so that the next round starts without a method of this name.
    delete m;
  }
}

TEST_F(Registry, SetVarArgsMarksPositionsAndReachesDescendants) {
  TatClass* animal = S.DefineClass(scriptertest::TRegAnimal::StaticClass());
  TatClass* dog = S.DefineClass(scriptertest::TRegDog::StaticClass());
  TatMethod* m = animal->DefineMethod(QStringLiteral("Swap"), 3, tkNone, nullptr, Proc(1));
  // Positions count from 0, and the mask has a bit for each: 1 + 4 = 5. The dog already holds its
  // copy of Swap at this point, so marking the method has to update that copy too.
  m->SetVarArgs({0, 2});
  EXPECT_EQ(m->ByRefArgMask(), 5);
  EXPECT_TRUE(m->IsByRefArg(0));
  EXPECT_FALSE(m->IsByRefArg(1));
  EXPECT_TRUE(m->IsByRefArg(2));
  // A position past the last argument is answered with false and not with an error, unlike in
  // SetVarArgs.
  EXPECT_FALSE(m->IsByRefArg(3));
  EXPECT_EQ(m->ArgDefs().Items(2).Modifier(), moVar);
  TatMethod* inherited = dog->MethodByName(QStringLiteral("Swap"));
  ASSERT_TRUE(inherited);
  EXPECT_EQ(inherited->ByRefArgMask(), 5);
  EXPECT_TRUE(inherited->IsByRefArg(2));

  try {
    // With three arguments the last position is 2. Position 1 is valid, so the message has to name
    // 3, the one that is not.
    m->SetVarArgs({1, 3});
    FAIL() << "a position beyond the argument count";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (3)"));
  }

  TatMethod* wide = S.DefineMethod(QStringLiteral("Wide"), 40, tkNone, nullptr, Proc(1));
  wide->SetVarArgs({31, 33});
  // Position 31 sets the top bit, and 33 wraps to bit 1: 0x80000000 + 0x2. The cast is there
  // because the top bit makes the signed mask negative.
  EXPECT_EQ(uint32_t(wide->ByRefArgMask()), 0x80000002u) << "bit n mod 32";
}

TEST_F(Registry, EnumerationsBecomeIntegerConstants) {
  S.AddEnumeration(TypeInfo<TOperation>());
  // Each element becomes a constant of its own name whose value is its ordinal.
  EXPECT_EQ(ReadInternal(QStringLiteral("opInsert")), Variant(0));
  EXPECT_EQ(ReadInternal(QStringLiteral("opRemove")), Variant(1));
  int before = S.InternalClass()->Properties()->Count();
  S.AddEnumeration(TypeInfo<bool>());
  // The type information for bool is accepted but adds nothing, so the number of properties stays
  // as it was.
  EXPECT_EQ(S.InternalClass()->Properties()->Count(), before);
  try {
    // An integer type has no elements to turn into constants and is refused with an error.
    S.AddEnumeration(TypeInfo<int32_t>());
    FAIL();
  } catch (const EatInternalError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("INTERNAL ERROR\r\nInvalid type information on call to AddEnumeration"));
  }
}

TEST_F(Registry, ConstantsVariablesAndObjectsReadAndWriteTheirValues) {
  S.AddConstant(QStringLiteral("Answer"), Variant(42));
  EXPECT_EQ(ReadInternal(QStringLiteral("Answer")), Variant(42));
  // A constant has a getter but no setter.
  EXPECT_FALSE(S.InternalClass()->PropertyByName(QStringLiteral("Answer"))->Writeable());
  EXPECT_EQ(ReadInternal(QStringLiteral("True")), Variant(true));
  EXPECT_EQ(ReadInternal(QStringLiteral("false")), Variant(false));

  // The scripter works on these variables themselves and not on copies, so they have to stay alive
  // for as long as scripts read or write them.
  int32_t count = 3;
  String text = QStringLiteral("a");
  double ratio = 0.5;
  bool flag = false;
  Variant any = Variant(QStringLiteral("v"));
  S.AddVariable(QStringLiteral("Count"), count);
  S.AddVariable(QStringLiteral("Text"), text);
  S.AddVariable(QStringLiteral("Ratio"), ratio);
  S.AddVariable(QStringLiteral("Flag"), flag);
  S.AddVariable(QStringLiteral("Any"), any);
  count = 7;
  EXPECT_EQ(ReadInternal(QStringLiteral("Count")), Variant(7)) << "the live variable";
  // The comma is read as a decimal separator. 2.5 lies halfway between 2 and 3 and goes to the
  // even one, so the result is 2, where rounding up would give 3.
  WriteInternal(QStringLiteral("Count"), Variant(QStringLiteral("2,5")));
  EXPECT_EQ(count, 2) << "lenient conversion, halves to even";
  WriteInternal(QStringLiteral("Text"), Variant(QStringLiteral("b")));
  EXPECT_EQ(text, QStringLiteral("b"));
  WriteInternal(QStringLiteral("Ratio"), Variant(QStringLiteral("1,25")));
  EXPECT_DOUBLE_EQ(ratio, 1.25);
  // A number other than 0 counts as true when written to a boolean.
  WriteInternal(QStringLiteral("Flag"), Variant(QStringLiteral("3")));
  EXPECT_TRUE(flag);
  WriteInternal(QStringLiteral("Any"), Variant(QStringLiteral("w")));
  EXPECT_EQ(any, Variant(QStringLiteral("w")));

  auto* dog = new scriptertest::TRegDog;
  // The scripter does not take the object over: the test deletes it below while the property stays
  // defined.
  S.AddObject(QStringLiteral("Rex"), dog);
  Variant rex = ReadInternal(QStringLiteral("Rex"));
  EXPECT_EQ(VarToObject(rex), dog);
  EXPECT_EQ(S.InternalClass()->PropertyByName(QStringLiteral("Rex"))->PropertyClass(),
            scriptertest::TRegDog::StaticClass());
  delete dog;
  // The property outlives its object. Using its value as an object must end in an exception and
  // not in a pointer to freed memory.
  EXPECT_THROW(VarToObject(ReadInternal(QStringLiteral("Rex"))), Exception)
      << "a freed object's value names no object";

  S.RemoveProperty(QStringLiteral("Count"));
  EXPECT_FALSE(S.PropertyExists(QStringLiteral("count")));
}

TEST_F(Registry, ValuesReachDescendantPropertiesOfTheSameName) {
  TatClass* animal = S.DefineClass(scriptertest::TRegAnimal::StaticClass());
  TatClass* dog = S.DefineClass(scriptertest::TRegDog::StaticClass());
  // Defined once dog exists, so the constant arrives there as a property of dog's own, together
  // with its value.
  animal->AddConstant(QStringLiteral("Kingdom"), Variant(QStringLiteral("Animalia")));
  TatProperty* own = dog->PropertyByName(QStringLiteral("Kingdom"));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Value(), Variant(QStringLiteral("Animalia")));
  // A constant's getter carries the property it reads as its data. A copy that still carried the
  // animal's property would be left with a dangling pointer after the delete below.
  EXPECT_EQ(own->Getter().Data, own) << "bound to the descendant's own property";
  delete animal->PropertyByName(QStringLiteral("Kingdom"));
  EXPECT_EQ(own->Getter().Data, own);
}

TEST_F(Registry, DefaultInstances) {
  TatObjects* instances = S.DefaultInstances();
  try {
    instances->Add(nullptr);
    FAIL();
  } catch (const EatDefinitionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Definition ERROR\r\nInvalid atPascal default instance"));
  }
  scriptertest::TRegDog dog, other;
  // With no name given, the entry takes the name of the object's class. That class has not been
  // defined in this test, so adding the instance registers it too.
  TatObject* entry = instances->Add(&dog);
  EXPECT_EQ(entry->Name(), QStringLiteral("TRegDog"));
  EXPECT_EQ(entry->atClass(), S.ClassByName(QStringLiteral("TRegDog")));
  // The existing entry is returned unchanged, even though another object was passed.
  EXPECT_EQ(instances->Add(&other), entry) << "an entry of that name is kept";
  // An instance name and a class name of its own: Hound becomes an alias of TRegDog, in the way
  // the alias test shows.
  EXPECT_EQ(instances->Add(&other, QStringLiteral("Other"), QStringLiteral("Hound"))->atClass()->Name(),
            QStringLiteral("Hound"));
  EXPECT_TRUE(S.ClassByName(QStringLiteral("Hound"))->IsDefaultInstance());

  // Instances are searched from the last: the alias got the method its ancestor defined.
  TatMethod* method = nullptr;
  // Defined on TRegDog, the method also reaches its descendant Hound, so both instances offer it
  // and the order of the search decides.
  S.ClassByName(QStringLiteral("TRegDog"))->DefineMethod(QStringLiteral("Fetch"), 0, tkNone, nullptr, Proc(1));
  EXPECT_EQ(instances->FindInstanceByMethodName(QStringLiteral("fetch"), method),
            instances->IndexOf(QStringLiteral("Other")));
  ASSERT_TRUE(method);
  EXPECT_EQ(method->atClass()->Name(), QStringLiteral("Hound"));
  TatProperty* prop = nullptr;
  // A miss returns -1 and leaves the output pointer null.
  EXPECT_EQ(instances->FindInstanceByPropertyName(QStringLiteral("Nope"), prop), -1);
  EXPECT_EQ(prop, nullptr);
  EXPECT_EQ(instances->FindInstanceByClassName(QStringLiteral("hound"))->Instance(), &other);

  // This class belongs to no registry, so a default instance may not be tied to it, even though it
  // has a name.
  TatClass stray(nullptr);
  stray.SetName(QStringLiteral("TStray"));
  try {
    entry->SetAtClass(&stray);
    FAIL();
  } catch (const EatDefinitionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Definition ERROR\r\nUndefined default instance class 'TStray'"));
  }
}

TEST_F(Registry, CompileTimeClassesOfMembers) {
  TatClass* cls = S.InternalClass();
  // UpdateObjectInfo can write the class it finds here as well as returning it, as the Pup check
  // shows.
  TatClass* current = nullptr;
  TatProperty* plain = cls->DefineIntegerProp(QStringLiteral("N"), Proc(1));
  // Null means that the value can hold no object. UndefinedClass() means that it may hold one of a
  // class not known at compile time, which is the answer for variants and for object properties
  // without a class.
  EXPECT_EQ(plain->UpdateObjectInfo(current), nullptr);
  TatProperty* variant = cls->DefineVariantProp(QStringLiteral("V"), Proc(1));
  EXPECT_EQ(variant->UpdateObjectInfo(current), UndefinedClass());
  TatProperty* unknown = cls->DefineObjectProp(QStringLiteral("U"), Proc(1), {}, nullptr);
  EXPECT_EQ(unknown->UpdateObjectInfo(current), UndefinedClass());

  // The class must not be registered yet, or there would be nothing left to register on demand.
  ASSERT_EQ(S.ClassByName(QStringLiteral("TRegPuppy")), nullptr);
  TatProperty* pup = cls->DefineObjectProp(QStringLiteral("Pup"), Proc(1), {}, scriptertest::TRegPuppy::StaticClass());
  TatClass* puppy = pup->UpdateObjectInfo(current);
  ASSERT_TRUE(puppy);
  EXPECT_EQ(current, puppy);
  EXPECT_EQ(puppy->Name(), QStringLiteral("TRegPuppy"));
  ASSERT_TRUE(puppy->IsImplicit()) << "registered on demand";
  // An entry registered this way remembers the member that brought it in: its name, its class, and
  // whether it was a method or a property.
  EXPECT_EQ(puppy->ImplicitClassRef()->ElementName(), QStringLiteral("Pup"));
  EXPECT_EQ(puppy->ImplicitClassRef()->ElementClassName(), cls->Name());
  EXPECT_FALSE(puppy->ImplicitClassRef()->ElementIsMethod());
  EXPECT_GE(Classes()->ImplicitClassCount(), 1);

  // With resolution put off, even a method that names its class gives the undefined class.
  S.SetDeferObjectResolution(true);
  TatMethod* later = cls->DefineMethod(QStringLiteral("Later"), 0, tkClass, scriptertest::TRegDog::StaticClass(), Proc(1));
  EXPECT_EQ(later->UpdateObjectInfo(current), UndefinedClass());
}

TEST_F(Registry, DestroyingAClassUnlinksItsRelations) {
  TatClass* animal = S.DefineClass(scriptertest::TRegAnimal::StaticClass());
  TatClass* dog = S.DefineClass(scriptertest::TRegDog::StaticClass());
  TatProperty* holder = S.InternalClass()->DefineObjectProp(QStringLiteral("Pet"), Proc(1), {},
                                                             scriptertest::TRegDog::StaticClass());
  TatClass* current = nullptr;
  // This call also stores dog in the property, which gives the delete below a pointer to clear.
  EXPECT_EQ(holder->UpdateObjectInfo(current), dog);
  delete dog;
  // Dog was the one descendant registered here, so the list has to be empty once it is gone.
  EXPECT_TRUE(animal->Descendants().empty());
  EXPECT_EQ(holder->FVirtualClass, nullptr) << "no cached pointer to the freed entry";
}

TEST_F(Registry, LibraryContextIsRecorded) {
  // A local library that supplies its own class information. It is handed to the scripter as an
  // instance, so it needs no place in the global library list.
  class TatCtxLibrary : public TatScripterLibrary {
  public:
    using TatScripterLibrary::TatScripterLibrary;
    void Init() override {
      Scripter()->DefineClass(scriptertest::TRegPuppy::StaticClass())
          ->DefineMethod(QStringLiteral("Yap"), 0, tkNone, nullptr, {});
    }
    TatScripterLibraryClass GetLibraryClass() const override {
      // Static because the function returns its address, which has to stay valid after the call.
      // The last member supplies the library's name.
      static const TatLibraryClassInfo info{TatScripterLibrary::StaticClass(), nullptr,
                                            [] { return QStringLiteral("Ctx"); }};
      return &info;
    }
  };
  auto* library = new TatCtxLibrary(&S);
  // Init runs inside this call, with the given name as the current context. Classes and methods
  // defined meanwhile are stamped with it.
  S.AddLibraryInstance(library, QStringLiteral("Ctx"), false, false, QString());
  TatClass* puppy = S.ClassByName(QStringLiteral("TRegPuppy"));
  EXPECT_EQ(puppy->LibContext(), QStringLiteral("Ctx"));
  EXPECT_EQ(puppy->MethodByName(QStringLiteral("Yap"))->LibContext(), QStringLiteral("Ctx"));
  // Init never mentions TRegDog. It is registered as the ancestor of TRegPuppy during the same
  // call and gets the same context.
  EXPECT_EQ(S.ClassByName(QStringLiteral("TRegDog"))->LibContext(), QStringLiteral("Ctx"));
  // The context is cleared once the library is in, so definitions made afterwards are not credited
  // to it.
  EXPECT_TRUE(S.LibraryNameUnderRegistration().isEmpty());
  S.RemoveLibraryInstance(library, QStringLiteral("Ctx"));
  library->Free();
}

TEST_F(Registry, DeferredMethodsAreDefinedWhenFirstNeededAsIfDefinedThen) {
  class TatLazyLibrary : public TatScripterLibrary {
  public:
    using TatScripterLibrary::TatScripterLibrary;
    // Counts how often the deferred definitions run, not how often Init does.
    int Runs = 0;
    void Init() override {
      TatClass* animal = Scripter()->DefineClass(scriptertest::TRegAnimal::StaticClass());
      // The callback holds this, so the library has to be alive when the methods are finally
      // needed. It is freed at the end of the test, after they have run.
      animal->DeferMethods([this](TatClass* AClass) {
        ++Runs;
        AClass->DefineMethod(QStringLiteral("Sit"), 0, tkNone, nullptr, Proc(1));
        AClass->DefineMethod(QStringLiteral("Roll"), 1, tkNone, nullptr, Proc(2), false, 0,
                             QStringLiteral("Times: Integer"));
      });
    }
    TatScripterLibraryClass GetLibraryClass() const override {
      static const TatLibraryClassInfo info{TatScripterLibrary::StaticClass(), nullptr,
                                            [] { return QStringLiteral("Lazy"); }};
      return &info;
    }
  };
  auto* library = new TatLazyLibrary(&S);
  S.AddLibraryInstance(library, QStringLiteral("Lazy"), false, false, QString());
  TatClass* animal = S.ClassByName(QStringLiteral("TRegAnimal"));
  ASSERT_TRUE(animal);
  // Adding and finding a property while the methods wait must not set them off.
  animal->DefineIntegerProp(QStringLiteral("Age"), Proc(3));
  EXPECT_TRUE(animal->PropertyByName(QStringLiteral("Age")));
  EXPECT_EQ(library->Runs, 0) << "classes and properties do not need the methods";

  // This look-up is the first need for a method, so it runs the callback and then finds what the
  // callback defined.
  TatMethod* sit = animal->MethodByName(QStringLiteral("SIT"));
  ASSERT_TRUE(sit);
  EXPECT_EQ(library->Runs, 1);
  // The look-up happens outside any library registration, so the name must have been stored when
  // the methods were deferred.
  EXPECT_EQ(sit->LibContext(), QStringLiteral("Lazy")) << "the context of when they were deferred";
  EXPECT_EQ(animal->MethodByName(QStringLiteral("Roll"))->ArgDefs().Items(0).Name(),
            QStringLiteral("Times"));

  TatMethod* later = animal->DefineMethod(QStringLiteral("Beg"), 0, tkNone, nullptr, Proc(4));
  EXPECT_TRUE(later->LibContext().isEmpty());
  // Sit and Roll come in the order the callback defines them, and Beg after them, so the indexes
  // match those of methods defined without delay.
  EXPECT_LT(sit->Index(), animal->MethodByName(QStringLiteral("Roll"))->Index());
  EXPECT_LT(animal->MethodByName(QStringLiteral("Roll"))->Index(), later->Index());
  EXPECT_EQ(library->Runs, 1) << "defined once";

  // A descendant copies deferred members of its ancestor like any others, and a definition
  // added before the deferred ones are needed still comes after them.
  TatClass* dog = S.DefineClass(scriptertest::TRegDog::StaticClass());
  int fetches = 0;
  // The callback writes to a local of this test, which is fine because it runs before the test
  // ends.
  dog->DeferMethods([&fetches](TatClass* AClass) {
    ++fetches;
    AClass->DefineMethod(QStringLiteral("Fetch"), 0, tkNone, nullptr, Proc(5));
  });
  TatClass* puppy = S.DefineClass(scriptertest::TRegPuppy::StaticClass());
  // Registering puppy copies dog's methods, so the deferred ones have to be defined at that moment
  // and not at a later look-up.
  EXPECT_EQ(fetches, 1);
  ASSERT_TRUE(puppy->MethodByName(QStringLiteral("Fetch")));
  EXPECT_EQ(puppy->MethodByName(QStringLiteral("Fetch"))->Proc(), Proc(5));
  puppy->DeferMethods([](TatClass* AClass) {
    AClass->DefineMethod(QStringLiteral("Nap"), 0, tkNone, nullptr, Proc(7));
  });
  // Nap was deferred before Bark is defined and must get the lower index, although nothing has
  // asked for it by name yet.
  TatMethod* bark = puppy->DefineNewMethod(QStringLiteral("Bark"), 0, tkNone, nullptr, Proc(6));
  ASSERT_TRUE(puppy->MethodByName(QStringLiteral("Nap")));
  EXPECT_LT(puppy->MethodByName(QStringLiteral("Nap"))->Index(), bark->Index());
  dog->DeferMethods([](TatClass* AClass) {
    AClass->DefineMethod(QStringLiteral("Stay"), 0, tkNone, nullptr, Proc(8));
  });
  int seen = 0;
  // Walking the list is a need like a look-up. The count also shows that Stay was added just once.
  for (TatMethod* method : *dog->Methods()) seen += method->Name() == QLatin1String("Stay");
  EXPECT_EQ(seen, 1) << "walking the methods defines them";
  EXPECT_TRUE(puppy->MethodByName(QStringLiteral("Stay"))) << "and they reach descendants";
  S.RemoveLibraryInstance(library, QStringLiteral("Lazy"));
  library->Free();
}

// Definitions that tell which names they define wait for a look-up of one of those names; they
// still come out in their place and with the library context of when they were deferred.
TEST_F(Registry, DeferredMethodsThatNameTheirNamesWaitForOne) {
  class TatNamingLibrary : public TatScripterLibrary {
  public:
    using TatScripterLibrary::TatScripterLibrary;
    int Runs = 0;
    void Init() override {
      TatClass* animal = Scripter()->DefineClass(scriptertest::TRegAnimal::StaticClass());
      // Defined before the deferral and again inside it, so a look-up of "eat" finds a method
      // while a newer definition is still waiting.
      animal->DefineMethod(QStringLiteral("Eat"), 0, tkNone, nullptr, Proc(1));
      // The second argument tells whether a key is among the names the first one defines. Keys
      // arrive folded to lower case, so the comparison uses "sit" and "eat" whatever spelling was
      // looked up.
      animal->DeferMethods(
          [this](TatClass* AClass) {
            ++Runs;
            AClass->DefineMethod(QStringLiteral("Sit"), 0, tkNone, nullptr, Proc(2));
            AClass->DefineMethod(QStringLiteral("Eat"), 1, tkNone, nullptr, Proc(3));
          },
          [](const String& AKey) { return AKey == u"sit" || AKey == u"eat"; });
    }
    TatScripterLibraryClass GetLibraryClass() const override {
      static const TatLibraryClassInfo info{TatScripterLibrary::StaticClass(), nullptr,
                                            [] { return QStringLiteral("Naming"); }};
      return &info;
    }
  };
  auto* library = new TatNamingLibrary(&S);
  S.AddLibraryInstance(library, QStringLiteral("Naming"), false, false, QString());
  TatClass* animal = S.ClassByName(QStringLiteral("TRegAnimal"));
  ASSERT_TRUE(animal);
  EXPECT_EQ(animal->MethodByName(QStringLiteral("Beg")), nullptr);
  // Class methods are looked up by the same rule: a name the predicate turns down leaves the
  // definitions waiting.
  EXPECT_EQ(animal->ClassMethodByName(QStringLiteral("Nap")), nullptr);
  EXPECT_EQ(library->Runs, 0) << "names they do not define";

  // A method defined before them that they define again is theirs once looked up.
  TatMethod* eat = animal->MethodByName(QStringLiteral("EAT"));
  EXPECT_EQ(library->Runs, 1);
  ASSERT_TRUE(eat);
  EXPECT_EQ(eat->Proc(), Proc(3));
  EXPECT_EQ(eat->ArgCount(), 1);
  TatMethod* sit = animal->MethodByName(QStringLiteral("sit"));
  ASSERT_TRUE(sit);
  EXPECT_EQ(sit->LibContext(), QStringLiteral("Naming"));
  // The callback defines Sit before Eat, yet Eat keeps the lower index: redefining a method leaves
  // it at the place it had.
  EXPECT_LT(eat->Index(), sit->Index());
  // One run brought in both names, so looking up Sit did not start another.
  EXPECT_EQ(library->Runs, 1);
  S.RemoveLibraryInstance(library, QStringLiteral("Naming"));
  library->Free();
}

TEST_F(Registry, RenamingAMemberKeepsItFoundUnderEitherSpellingOfOneName) {
  TatClass* cls = S.InternalClass();
  TatMethod* method = cls->DefineNewMethod(QStringLiteral("Grün"), 0, tkNone, nullptr, Proc(1));
  EXPECT_EQ(cls->MethodByName(QStringLiteral("GRÜN")), method) << "Unicode folding";
  // The new spelling folds to the same key as the old one. The rename must not drop that key while
  // taking the old name out.
  method->SetName(QStringLiteral("GRÜN"));
  EXPECT_EQ(cls->MethodByName(QStringLiteral("grün")), method);
  // Here the key does change, so the old name must stop finding the method.
  method->SetName(QStringLiteral("Gasse"));
  EXPECT_EQ(cls->MethodByName(QStringLiteral("GASSE")), method);
  EXPECT_EQ(cls->MethodByName(QStringLiteral("grün")), nullptr);
  // The same step with a plain ASCII name: only the case changes, and the method must still be
  // found.
  method->SetName(QStringLiteral("gasse"));
  EXPECT_EQ(cls->MethodByName(QStringLiteral("Gasse")), method);
}

TEST(RegistryLimits, MoreThan32768ClassesOrMembersIsADefinitionError) {
  TatClasses classes(nullptr);
  // Exactly MaxRegistryIndex entries fit. The next one throws, and the count checked below shows
  // that the failed call left nothing behind.
  for (int i = 0; i < MaxRegistryIndex; ++i) classes.Add();
  EXPECT_THROW(classes.Add(), EatDefinitionError);
  EXPECT_EQ(classes.Count(), MaxRegistryIndex);

  TatClass* cls = classes.Items(0);
  cls->SetName(QStringLiteral("TBig"));
  // Filled through the collection directly. The definition that follows goes through the class and
  // has to meet the same limit.
  for (int i = 0; i < MaxRegistryIndex; ++i) cls->Methods()->Add();
  try {
    cls->DefineNewMethod(QStringLiteral("OneTooMany"), 0, tkNone, nullptr, {});
    FAIL();
  } catch (const EatDefinitionError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Definition ERROR\r\n")));
  }
  // Methods and properties are limited separately: the full method list does not keep the
  // properties from being filled to the same number.
  for (int i = 0; i < MaxRegistryIndex; ++i) cls->Properties()->Add();
  EXPECT_THROW(cls->AddProp(QStringLiteral("OneTooMany"), tkInteger, {}), EatDefinitionError);
}

}  // namespace
}  // namespace orv
