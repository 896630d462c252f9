// Objects of script-defined classes: each runs its own unit made from the class unit's code.

#include "source/core/record_wrapper.h"
#include "source/core/script_exceptions.h"
#include "platform/classes/strings.h"
#include "tests/core/scripter_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace scriptertest;

// A class unit: it declares its script class while compiling, as the front ends do for a
// class directive.
class TClassUnit : public TVmScript {
public:
  using TVmScript::TVmScript;
  String ScriptClass;

protected:
  // ScriptClass is read here, after the base has emitted its code, so it must be set before
  // Compile.
  void EmitCode() override {
    TVmScript::EmitCode();
    DeclareScriptClass(ScriptClass);
  }
};

// One unit-level variable G and routines to set and read it.
const char* const CounterUnit = R"(;!globals 1
;!args SetG 1
       GlobalPrepare 1
@main: Prepare 0 '___MAIN___'
       StoreGlobalVar 0 'G' b=0
       Ret
@set:  Prepare 1 'SetG'
       StoreInput 0
       PushVar 0
       StoreGlobalVar 0 'G'
       Ret
@get:  Prepare 0 'GetG'
       PushGlobalVar 0
       Ret)";

class ScriptObjects : public ::testing::Test {
protected:
  TAsmScripter S;
  TClassUnit* Unit = nullptr;

  void SetUp() override {
    Unit = new TClassUnit(S.Scripts());
    Unit->ScriptClass = QStringLiteral("TCounter");
    Unit->SourceCode()->SetText(QString::fromLatin1(CounterUnit));
    // Compiling is what declares TCounter, through EmitCode. Name and source therefore come first,
    // and the tests can look the class up afterwards.
    Unit->Compile();
  }
  // Runs TCounter.Create in the main script and returns the new object.
  TScriptBaseObject* Create() {
    TatClass* cls = S.ClassByName(QStringLiteral("TCounter"));
    // The class index replaces %1 in the text. SetCode gives the main script new code on each
    // call, while objects from earlier calls stay usable, as a does once b is made.
    S.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nCallClassProc %1 'Create' 'TCounter' s=1 "
                                   "m=TCounter.Create:call\nPushOutput 0\nRet")
                        .arg(cls->Index()));
    // Gives null when the result is another kind of object, so callers assert on it before use.
    return Is<TScriptBaseObject>(VarToObject(S.Execute()));
  }
};

TEST_F(ScriptObjects, EachObjectKeepsItsOwnUnitVariables) {
  TatClass* cls = S.ClassByName(QStringLiteral("TCounter"));
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->BaseScript(), Unit);
  TScriptBaseObject* a = Create();
  TScriptBaseObject* b = Create();
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  ASSERT_NE(a->RunScript(), b->RunScript());
  // Both writes come before both reads: with a single shared G the second write would win and a
  // would read 7 instead of 5.
  a->RunScript()->VirtualMachine()->ExecuteSubroutine(QStringLiteral("SetG"), Variant(5));
  b->RunScript()->VirtualMachine()->ExecuteSubroutine(QStringLiteral("SetG"), Variant(7));
  EXPECT_EQ(a->RunScript()->VirtualMachine()->ExecuteSubroutine(QStringLiteral("GetG")), Variant(5));
  EXPECT_EQ(b->RunScript()->VirtualMachine()->ExecuteSubroutine(QStringLiteral("GetG")), Variant(7));
  EXPECT_EQ(a->RunScript()->ScriptInfo()->Behavior(), sbClass);
  EXPECT_EQ(a->RunScript()->OriginalObject(), a);
  a->Free();
  b->Free();
}

TEST_F(ScriptObjects, FreeingTheObjectFreesItsUnit) {
  // SetUp has already added the class unit, so the count rises by the new object's own unit alone
  // and drops back when the object is freed.
  int before = S.Scripts()->Count();
  TScriptBaseObject* a = Create();
  ASSERT_TRUE(a);
  EXPECT_EQ(S.Scripts()->Count(), before + 1);
  a->Free();
  EXPECT_EQ(S.Scripts()->Count(), before);
}

TEST_F(ScriptObjects, CreationNeedsAClassWithABaseUnit) {
  // No unit declares TBare, so its Create can be called but has no code to build the object's unit
  // from, and it raises at run time.
  TatClass* bare = S.DefineClass(TScriptBaseObject::StaticClass(), QStringLiteral("TBare"));
  S.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nCallClassProc %1 'Create' 'TBare' s=1 "
                                 "m=TBare.Create:call\nPushOutput 0\nRet")
                      .arg(bare->Index()));
  try {
    S.Execute();
    FAIL();
  } catch (const EatScripterRuntime& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Cannot create script-based object: BaseScript not assigned.")));
  }
}

}  // namespace
}  // namespace orv
