// A host member bound to a class runs only on objects of that class. Its routine takes the object
// for one of its class (as every binding wrapper does), so on an object of another class it would
// read and write outside it: the machine refuses the call with the error the "as" operator
// gives, before the routine runs.

#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/component.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orv {
namespace {

// A host class whose members cast their object unchecked, as binding wrappers do.
class TMcBag : public TObject {
  ORV_CLASS(TMcBag, TObject)
public:
  int32_t FCount = 3;
  int32_t FItems[4] = {10, 11, 12, 13};
};
ORV_IMPLEMENT_CLASS(TMcBag, "MemberClassTest")

class TMcOther : public TObject {
  ORV_CLASS(TMcOther, TObject)
};
ORV_IMPLEMENT_CLASS(TMcOther, "MemberClassTest")

// Calls of the bag's routines; none may run on an object of another class.
int Touches = 0;

TMcBag* Bag(TatVirtualMachine* AMachine) {
  ++Touches;
  return static_cast<TMcBag*>(AMachine->CurrentObject());
}
void GetCount(void*, TatVirtualMachine* M) { M->ReturnOutputArg(Bag(M)->FCount); }
void SetCount(void*, TatVirtualMachine* M) { Bag(M)->FCount = M->GetInputArgAsInteger(0); }
void GetItem(void*, TatVirtualMachine* M) {
  M->ReturnOutputArg(Bag(M)->FItems[M->GetArrayIndexAsInteger(0) & 3]);
}
void SetItem(void*, TatVirtualMachine* M) {
  Bag(M)->FItems[M->GetArrayIndexAsInteger(0) & 3] = M->GetInputArgAsInteger(0);
}
void Clear(void*, TatVirtualMachine* M) { Bag(M)->FCount = 0; }
void Capacity(void*, TatVirtualMachine* M) { M->ReturnOutputArg(4); }

struct TMemberCase {
  const char* Name;
  TScriptLanguage Language;
  const char* Source;
  const char* Expected;  // the result as text, or the error's first line
};

ORV_CASE_PRINTS_ITS_NAME(TMemberCase)

const char* const WrongClass = "Object is not of expected class 'TMcBag'";
const char* const WrongComponent = "Object is not of expected class 'TComponent'";

const TMemberCase Cases[] = {
    // The right class still works, bound early and late.
    {"PascalBoundOnItsClass", slPascal,
     "var b: TMcBag; begin b := TMcBag.Create; b.Count := 5; b[1] := 7;\n"
     "Result := b.Count * 100 + b.Items[1] + TMcBag.Capacity; end.",
     "511"},
    {"BasicLateOnItsClass", slBasic,
     "Dim b\nb = TMcBag.Create\nb.Count = 5\nMain = b.Count", "5"},
    // A variable declared of one class holding an object of another.
    {"PascalDeclaredClassSetter", slPascal,
     "var b: TMcBag; begin b := TMcOther.Create; b.Count := 77; end.", WrongClass},
    {"PascalDeclaredClassGetter", slPascal,
     "var b: TMcBag; begin b := TMcOther.Create; Result := b.Count; end.", WrongClass},
    {"BasicDeclaredClass", slBasic,
     "Dim b As TMcBag\nb = TMcOther.Create\nb.Count = 77", WrongClass},
    // A cast names the class without checking it.
    {"PascalCast", slPascal, "var o; begin o := TMcOther.Create; Result := TMcBag(o).Count; end.",
     WrongClass},
    {"PascalCastMethod", slPascal, "var o; begin o := TMcOther.Create; TMcBag(o).Clear; end.",
     WrongClass},
    // Indexed and default properties.
    {"PascalIndexed", slPascal,
     "var b: TMcBag; begin b := TMcOther.Create; b.Items[1] := 9; end.", WrongClass},
    {"PascalDefault", slPascal,
     "var b: TMcBag; begin b := TMcOther.Create; Result := b[2]; end.", WrongClass},
    {"BasicIndexed", slBasic, "Dim b As TMcBag\nb = TMcOther.Create\nMain = b.Items[1]",
     WrongClass},
    // A class method called through an object.
    {"PascalClassMethodOnObject", slPascal,
     "var b: TMcBag; begin b := TMcOther.Create; Result := b.Capacity; end.", WrongClass},
    // Bound late, a member is looked up in the object's own class, which lacks it.
    {"PascalLate", slPascal, "var o; begin o := TMcOther.Create; o.Count := 1; end.",
     "Unknown property: 'Count'"},
    {"BasicLate", slBasic, "Dim o\no = TMcOther.Create\no.Count = 1", "Unknown property: 'Count'"},
    // The reproducer: a class registered from type information, a plain object in its variable.
    {"PascalRttiComponent", slPascal,
     "var c: TComponent; begin c := TObject.Create; c.Tag := 77; Result := c.Tag; end.",
     WrongComponent},
    {"BasicRttiComponent", slBasic,
     "Dim c As TComponent\nc = TObject.Create\nc.Tag = 77\nMain = c.Tag", WrongComponent},
};

class MemberClass : public testing::TestWithParam<TMemberCase> {
protected:
  MemberClass() {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
  }
};

TEST_P(MemberClass, RunsOnlyOnObjectsOfItsClass) {
  const TMemberCase& c = GetParam();
  TatScripter scripter(nullptr);
  scripter.SetOptionExplicit(false);
  scripter.DefineClassByRTTI(TComponent::StaticClass());
  scripter.DefineClass(TMcOther::StaticClass());
  TatClass* bag = scripter.DefineClass(TMcBag::StaticClass());
  const auto proc = [](void (*AProc)(void*, TatVirtualMachine*)) {
    return TMachineProc(AProc, nullptr);
  };
  bag->DefineProp("Count", tkInteger, proc(GetCount), proc(SetCount));
  bag->SetDefaultProperty(
      bag->DefineProp("Items", tkInteger, proc(GetItem), proc(SetItem), nullptr, false, 1));
  bag->DefineMethod("Clear", 0, tkNone, nullptr, proc(Clear));
  bag->DefineMethod("Capacity", 0, tkInteger, nullptr, proc(Capacity), true);
  if (c.Language == slBasic) scripter.SetCurrentScript(scripter.AddScript(slBasic));
  TStringList lines;
  lines.SetText(QString::fromUtf8(c.Source));
  scripter.SetSourceCode(&lines);
  const bool works = !QString::fromUtf8(c.Expected).contains(u' ');
  Touches = 0;
  try {
    const Variant result = scripter.Execute();
    EXPECT_TRUE(works) << "no error";
    EXPECT_EQ(VarToStr(result).toStdString(), c.Expected);
  } catch (const Exception& e) {
    EXPECT_FALSE(works) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Expected))) << e.Message().toStdString();
    EXPECT_EQ(Touches, 0) << "the routine ran on an object of another class";
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, MemberClass, testing::ValuesIn(Cases),
                         test::CaseName());

}  // namespace
}  // namespace orv
