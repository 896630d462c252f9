// Symbol information: lookups, slots, type codes, names, and variable values through the
// machine.

#include "source/core/script_exceptions.h"
#include "tests/core/script_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace orv {
namespace {

// Declares routines and variables straight through TatScriptInfo and reads back what their records
// answer: lookups by name, slots, type codes, texts and copies. The base fixture makes a scripter,
// one script and that script's symbol information, so these tests need no compiled code. The value
// tests compile a small instruction text instead and reach variables through the host, partly from
// a callback that runs while the machine is inside a routine. The thread test stands apart: it
// builds its own TatScriptInfo on each thread and shares nothing but the result flags it hands in.
class ScriptInfoTest : public ::testing::Test {
protected:
  ScriptInfoTest() : S(F.NewScript()), Info(S->ScriptInfo()) {}

  // The order of these members matters: they are initialised as declared, S is made by F and Info
  // is taken from S. Moving F below S would call NewScript on a fixture not yet constructed.
  TScriptFixture F;
  TTestScript* S;
  TatScriptInfo* Info;
};

// Both lookups ignore case but settle duplicates in opposite ways: of two routines of one name the
// earlier is returned, of two variables the later, so a later declaration in a routine hides an
// earlier one.
TEST_F(ScriptInfoTest, RoutinesFindTheFirstVariablesTheLast) {
  TatRoutineInfo* first = Info->DeclareRoutine(QStringLiteral("Twice"), nullptr, false);
  Info->DeclareRoutine(QStringLiteral("twice"), nullptr, true);
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("TWICE")), first);
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("none")), nullptr);
  first->DeclareVariable(QStringLiteral("v"), 0, -1, moNone);
  TatVariableInfo* second = first->DeclareVariable(QStringLiteral("V"), 0, -1, moNone);
  EXPECT_EQ(first->VariableByName(QStringLiteral("v")), second);
}

// Walks one routine list and one variable list through the changes that could leave a name lookup
// stale: renaming, deleting, redeclaring and moving. After each change the lookup must answer for
// the list as it now stands.
TEST_F(ScriptInfoTest, LookupsFollowRenamesRemovalsAndReordering) {
  TatRoutineInfo* prototype = Info->DeclareRoutine(QStringLiteral("Proc"), nullptr, false);
  TatRoutineInfo* other = Info->DeclareRoutine(QStringLiteral("Other"), nullptr, false);
  prototype->SetName(QStringLiteral("#Proc"));  // a forward declaration set aside
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("Proc")), nullptr);
  TatRoutineInfo* proc = Info->DeclareRoutine(QStringLiteral("Proc"), nullptr, false);
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("proc")), proc);
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("#PROC")), prototype);
  // Deleting a record also takes it out of its list. What remains is #Proc at 0 and the new Proc
  // at 1, which is why IndexOf gives 1 below.
  delete other;
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("Other")), nullptr);
  EXPECT_EQ(Info->Routines()->IndexOf(QStringLiteral("Proc")), 1);
  TatRoutineInfo* twin = Info->DeclareRoutine(QStringLiteral("proc"), nullptr, false);
  // The twin is added at the end, behind proc, so until this move proc would win as the earlier
  // one. Position decides between equal names, not the time of declaration.
  twin->SetIndex(0);  // now the first of the name
  EXPECT_EQ(Info->RoutineByName(QStringLiteral("Proc")), twin);

  TatRoutineInfo* r = proc;
  TatVariableInfo* x1 = r->DeclareVariable(QStringLiteral("x"), 0, -1, moNone);
  TatVariableInfo* x2 = r->DeclareVariable(QStringLiteral("x"), 0, -1, moNone);
  EXPECT_EQ(r->VariableByName(QStringLiteral("X")), x2);
  // Renaming the winning x must bring the hidden one back: x1 answers for x again, while x2 is
  // found under its new name.
  x2->SetVarName(QStringLiteral("y"));
  EXPECT_EQ(r->VariableByName(QStringLiteral("x")), x1);
  EXPECT_EQ(r->VariableByName(QStringLiteral("y")), x2);
  x1->SetVarName(QStringLiteral("y"));  // not the last one: the later y still wins
  EXPECT_EQ(r->VariableByName(QStringLiteral("y")), x2);
  EXPECT_EQ(r->VariableByName(QStringLiteral("x")), nullptr);
}

// Arguments lie below the frame and locals from it upwards. The third parameter of DeclareVariable
// is the argument index, with -1 marking a local, and moVar makes an argument by-reference.
TEST_F(ScriptInfoTest, ArgumentsAndLocalsGetSlotsAroundTheFrame) {
  TatRoutineInfo* r = Info->DeclareRoutine(QStringLiteral("R"), nullptr, false);
  TatVariableInfo* a = r->DeclareVariable(QStringLiteral("a"), 0, 0, moNone);
  TatVariableInfo* b = r->DeclareVariable(QStringLiteral("b"), 0, 1, moVar);
  TatVariableInfo* x = r->DeclareVariable(QStringLiteral("x"), 0, -1, moNone);
  TatVariableInfo* y = r->DeclareVariable(QStringLiteral("y"), 0, -1, moNone);
  EXPECT_EQ(r->ArgCount(), 2);
  // One bit per argument: only b, at argument index 1, is by-reference, so the mask is 1 << 1 = 2.
  EXPECT_EQ(r->ByRefArgMask(), 2);
  EXPECT_EQ(r->LocalVarCount(), 2);
  EXPECT_FALSE(r->IsByRefArg(0));
  EXPECT_TRUE(r->IsByRefArg(1));
  // An argument's slot is its index minus the argument count: with two arguments, a gets 0 - 2 =
  // -2 and b gets 1 - 2 = -1. The slot of a thus depends on how many arguments are declared after
  // it, so it is read once both exist.
  EXPECT_EQ(a->VarIndex(), -2);
  EXPECT_EQ(b->VarIndex(), -1);
  EXPECT_EQ(x->VarIndex(), 0);
  EXPECT_EQ(y->VarIndex(), 1);
  // Globals are numbered from 0 in their own list, independent of the locals, so g0 and x both
  // have slot 0.
  TatVariableInfo* g0 = Info->Globals()->Add();
  TatVariableInfo* g1 = Info->Globals()->Add();
  EXPECT_EQ(g0->VarIndex(), 0);
  EXPECT_EQ(g1->VarIndex(), 1);
  EXPECT_EQ(x->ScriptInfo(), Info);
  EXPECT_EQ(g1->ScriptInfo(), Info);
}

// The mixed spellings in the table show that type names match without regard to case. A name that
// is a known class gives 7, and one that is neither a type nor a class gives -1.
TEST_F(ScriptInfoTest, TypeCodesComeFromTheDeclaredTypeName) {
  struct TCase {
    const char* Type;
    int32_t Code;
  };
  const TCase cases[] = {{"Double", 912},   {"integer", 0},   {"STRING", 17},  {"pchar", 10},
                         {"pwidechar", 10}, {"Word", 709},    {"comp", 1212},  {"Variant", 13},
                         {"tdatetime", 1112}, {"TComponent", 7}, {"Whatever", -1}};
  TatRoutineInfo* r = Info->DeclareRoutine(QStringLiteral("R"), nullptr, false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    // Each variable is named after its type, which lets the class check after the loop find the
    // TComponent one by name.
    TatVariableInfo* v = r->DeclareVariable(QString::fromLatin1(c.Type), 0, -1, moNone);
    v->SetTypeDecl(QString::fromLatin1(c.Type));
    v->SetTypeFromString(QString::fromLatin1(c.Type));
    EXPECT_EQ(v->SystemType(), c.Code);
  }
  TatVariableInfo* component = r->VariableByName(QStringLiteral("TComponent"));
  ASSERT_NE(component->DeclaredClass(), nullptr);
  EXPECT_EQ(component->DeclaredClassName(), QStringLiteral("TComponent"));
}

// A declared type's class is looked up in the variable's own scripter as it stands at the
// declaration: a class registered after an earlier declaration of its name is found, and one
// scripter's classes are not found from another's units.
TEST_F(ScriptInfoTest, DeclaredTypesFollowTheRegistry) {
  const String type = QStringLiteral("TLateThing");
  TatRoutineInfo* r = Info->DeclareRoutine(QStringLiteral("R"), nullptr, false);
  TatVariableInfo* before = r->DeclareVariable(QStringLiteral("before"), 0, -1, moNone);
  // An unknown type name is no error: the text is kept, while the class stays null and the type
  // code -1.
  before->SetDeclaredType(type);
  EXPECT_EQ(before->TypeDecl(), type);
  EXPECT_EQ(before->DeclaredClass(), nullptr);
  EXPECT_EQ(before->SystemType(), -1);

  TatClass* cls = F.Scripter->DefineClass(TObject::StaticClass(), type);
  TatVariableInfo* after = r->DeclareVariable(QStringLiteral("after"), 0, -1, moNone);
  // Declared in lower case on purpose: the class is still found, and DeclaredClassName gives the
  // spelling it was registered with, not the one used here.
  after->SetDeclaredType(QStringLiteral("tlatething"));
  EXPECT_EQ(after->DeclaredClass(), cls);
  EXPECT_EQ(after->DeclaredClassName(), type);
  EXPECT_EQ(after->SystemType(), 7);
  after->SetDeclaredType(type);
  EXPECT_EQ(after->DeclaredClass(), cls);

  // A second fixture has a scripter of its own, in which TLateThing was never defined. The same
  // declaration there keeps its text but finds no class.
  TScriptFixture other;
  TatRoutineInfo* elsewhere =
      other.NewScript()->ScriptInfo()->DeclareRoutine(QStringLiteral("R"), nullptr, false);
  TatVariableInfo* foreign = elsewhere->DeclareVariable(QStringLiteral("v"), 0, -1, moNone);
  foreign->SetDeclaredType(type);
  EXPECT_EQ(foreign->DeclaredClass(), nullptr);
  EXPECT_EQ(foreign->TypeDecl(), type);
}

// Variables declared alike share their type texts: a change to one must leave the others as
// they were, and a copy takes the class name but keeps its own type text.
TEST_F(ScriptInfoTest, TypeTextsStayPerVariable) {
  TatRoutineInfo* r = Info->DeclareRoutine(QStringLiteral("R"), nullptr, false);
  TatVariableInfo* a = r->DeclareVariable(QStringLiteral("a"), 0, -1, moNone);
  TatVariableInfo* b = r->DeclareVariable(QStringLiteral("b"), 0, -1, moNone);
  // Gives both variables equal texts, the state in which a change written through to shared
  // storage would show up in the other one.
  for (TatVariableInfo* v : {a, b}) {
    v->SetTypeDecl(QStringLiteral("TUnknownThing"));
    v->SetDeclaredClassName(QStringLiteral("TUnknownThing"));
  }
  b->SetTypeDecl(QStringLiteral("Integer"));
  EXPECT_EQ(a->TypeDecl(), QStringLiteral("TUnknownThing"));
  EXPECT_EQ(b->TypeDecl(), QStringLiteral("Integer"));
  EXPECT_EQ(b->DeclaredClassName(), QStringLiteral("TUnknownThing"));
  b->SetDeclaredClassName(QString());
  EXPECT_EQ(a->DeclaredClassName(), QStringLiteral("TUnknownThing"));
  EXPECT_EQ(b->DeclaredClassName(), QString());
  EXPECT_EQ(b->TypeDecl(), QStringLiteral("Integer"));

  TatVariableInfo* copy = r->DeclareVariable(QStringLiteral("c"), 0, -1, moNone);
  copy->SetTypeDecl(QStringLiteral("Double"));
  // From here two variables of the routine are called a. Renaming the original further down must
  // not rename the copy.
  copy->Assign(a);
  EXPECT_EQ(copy->VarName(), QStringLiteral("a"));
  EXPECT_EQ(copy->DeclaredClassName(), QStringLiteral("TUnknownThing"));
  EXPECT_EQ(copy->TypeDecl(), QStringLiteral("Double"));
  copy->SetTypeDecl(QString());
  EXPECT_EQ(copy->TypeDecl(), QString());
  EXPECT_EQ(a->TypeDecl(), QStringLiteral("TUnknownThing"));

  a->SetVarName(QStringLiteral("renamed"));
  EXPECT_EQ(copy->VarName(), QStringLiteral("a"));
  EXPECT_EQ(r->VariableByName(QStringLiteral("renamed")), a);
}

// Variables of the same name share it: renaming one, or clearing its name, leaves the others as
// they were, in this routine and in the next.
TEST_F(ScriptInfoTest, NamesStayPerVariable) {
  TatRoutineInfo* first = Info->DeclareRoutine(QStringLiteral("First"), nullptr, false);
  TatRoutineInfo* second = Info->DeclareRoutine(QStringLiteral("Second"), nullptr, false);
  TatVariableInfo* i1 = first->DeclareVariable(QStringLiteral("i"), 0, -1, moNone);
  TatVariableInfo* i2 = second->DeclareVariable(QStringLiteral("i"), 0, -1, moNone);
  TatVariableInfo* hidden = second->DeclareVariable(QStringLiteral("#1"), 0, -1, moNone);
  i1->SetVarName(QStringLiteral("j"));
  EXPECT_EQ(i1->VarName(), QStringLiteral("j"));
  EXPECT_EQ(i2->VarName(), QStringLiteral("i"));
  EXPECT_EQ(first->VariableByName(QStringLiteral("i")), nullptr);
  EXPECT_EQ(second->VariableByName(QStringLiteral("I")), i2);
  // The leading # is what makes a name internal. The cleared name below is the edge case: with no
  // first character to look at, it counts as not internal.
  EXPECT_TRUE(hidden->Internal());
  EXPECT_FALSE(i2->Internal());
  i2->SetVarName(QString());
  EXPECT_EQ(i2->VarName(), QString());
  EXPECT_FALSE(i2->Internal());
  EXPECT_EQ(second->VariableByName(QStringLiteral("i")), nullptr);
  EXPECT_EQ(i1->VarName(), QStringLiteral("j"));
}

// Units compiled on two threads at once make and free records and names side by side: each
// record keeps its own name and slot, over more routines than a block of records holds.
TEST(ScriptInfoThreadsTest, RecordsMadeAndFreedOnTwoThreadsKeepTheirFields) {
  // Runs on each thread with a TatScriptInfo of its own, belonging to no script. The rounds leave
  // 150, then 225, then 262 routines: 300 are added each time and every second one is deleted, the
  // last round going from 525 to 262.
  const auto work = [](int AThread, bool& AAllKept) {
    TatScriptInfo info(nullptr);
    for (int round = 0; round < 3; ++round) {
      for (int r = 0; r < 300; ++r) {
        TatRoutineInfo* routine = info.DeclareRoutine(QStringLiteral("R%1").arg(r), nullptr, false);
        // The names take v modulo 5, so variables 5 to 7 repeat the names of 0 to 2 within the
        // same routine. The first two are arguments 0 and 1, the other six locals.
        for (int v = 0; v < 8; ++v)
          routine->DeclareVariable(QStringLiteral("v%1_%2").arg(AThread).arg(v % 5), 0,
                                   v < 2 ? v : -1, moNone);
      }
      // Every other routine goes, and the next round's take their places.
      for (int r = info.Routines()->Count() - 1; r >= 0; r -= 2) delete info.Routines()->Items(r);
    }
    // Checks the survivors of all rounds. With two arguments, variable v must have slot v - 2: -2
    // and -1 for the arguments, then 0 to 5 for the locals.
    AAllKept = true;
    for (int r = 0; r < info.Routines()->Count(); ++r) {
      TatRoutineInfo* routine = info.Routines()->Items(r);
      for (int v = 0; v < routine->Variables()->Count(); ++v) {
        TatVariableInfo* variable = routine->Variables()->Items(v);
        AAllKept = AAllKept &&
                   variable->VarName() == QStringLiteral("v%1_%2").arg(AThread).arg(v % 5) &&
                   variable->VarIndex() == v - 2 && variable->Routine() == routine;
      }
    }
  };
  // The threads only fill in these flags, one each, and the expectations run on the test's own
  // thread. Reading them after both joins is what makes this free of a race without a lock.
  bool kept1 = false;
  bool kept2 = false;
  // std::thread copies its arguments, so the flags must go through std::ref for the work to write
  // to the variables here.
  std::thread first(work, 1, std::ref(kept1));
  std::thread second(work, 2, std::ref(kept2));
  first.join();
  second.join();
  EXPECT_TRUE(kept1);
  EXPECT_TRUE(kept2);
}

// Variables declared alike also share their argument index, declared class and type code: each
// stays the variable's own when another one's changes, and back at its default too.
TEST_F(ScriptInfoTest, SharedDeclarationsStayPerVariable) {
  TatRoutineInfo* r = Info->DeclareRoutine(QStringLiteral("R"), nullptr, false);
  TatClass* cls = F.Scripter->DefineClass(TObject::StaticClass());
  // Both are declared as argument 0 on purpose, so that the two declarations are alike in
  // everything but the name.
  TatVariableInfo* a = r->DeclareVariable(QStringLiteral("a"), 0, 0, moNone);
  TatVariableInfo* b = r->DeclareVariable(QStringLiteral("b"), 0, 0, moNone);
  for (TatVariableInfo* v : {a, b}) {
    v->SetTypeDecl(QStringLiteral("TObject"));
    v->SetTypeFromString(QStringLiteral("TObject"));
  }
  EXPECT_EQ(b->DeclaredClass(), cls);
  EXPECT_EQ(b->SystemType(), 7);
  // Changes three of the shared values on b alone. Afterwards a must still read 0, 7 and the
  // class.
  b->SetArgIndex(1);
  b->SetSystemType(13);
  b->SetDeclaredClass(nullptr);
  EXPECT_EQ(a->ArgIndex(), 0);
  EXPECT_EQ(a->SystemType(), 7);
  EXPECT_EQ(a->DeclaredClass(), cls);
  EXPECT_EQ(b->ArgIndex(), 1);
  EXPECT_EQ(b->SystemType(), 13);
  EXPECT_EQ(b->DeclaredClass(), nullptr);
  EXPECT_EQ(b->DeclaredClassName(), QStringLiteral("TObject"));  // the stored name stays
  // Returns b to the values a has, the case where the two may come to share again.
  b->SetArgIndex(0);
  b->SetDeclaredClass(cls);
  EXPECT_EQ(b->ArgIndex(), 0);
  EXPECT_EQ(b->DeclaredClass(), cls);

  TatVariableInfo* plain = r->DeclareVariable(QStringLiteral("p"), 0, -1, moNone);
  // Leaves the default and comes back to it. The untouched type code, class and type text must
  // still read as their defaults too.
  plain->SetArgIndex(2);
  plain->SetArgIndex(-1);
  EXPECT_EQ(plain->ArgIndex(), -1);
  EXPECT_EQ(plain->SystemType(), -1);
  EXPECT_EQ(plain->DeclaredClass(), nullptr);
  EXPECT_EQ(plain->TypeDecl(), QString());
  EXPECT_EQ(a->ArgIndex(), 0);
}

TEST_F(ScriptInfoTest, GetNamesListsTheRoutinesInOrder) {
  Info->DeclareRoutine(QStringLiteral("A"), nullptr, false);
  Info->DeclareRoutine(QStringLiteral("B"), nullptr, true);
  // Starts with an entry in the list to show that GetNames replaces the contents instead of
  // appending to them.
  QStringList names{QStringLiteral("stale")};
  Info->Routines()->GetNames(names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(ScriptInfoTest, InternalNamesAndCopies) {
  TatRoutineInfo* r = Info->DeclareRoutine(QStringLiteral("#hidden"), nullptr, true);
  EXPECT_TRUE(r->Internal());
  // The 4 is the source position of the declaration, checked on the copied variable at the end.
  TatVariableInfo* w = r->DeclareVariable(QStringLiteral("#With1"), 4, -1, moConst);
  EXPECT_TRUE(w->Internal());
  r->SetExternalDll(QStringLiteral("lib.so"));
  r->SetExternalName(QStringLiteral("Entry"));
  r->SetCallingConvention(ccCDecl);
  TatRoutineInfo* copy = Info->Routines()->Add();
  copy->Assign(r);
  EXPECT_EQ(copy->Name(), QStringLiteral("#hidden"));
  EXPECT_EQ(copy->ExternalDll(), QStringLiteral("lib.so"));
  EXPECT_EQ(copy->ExternalName(), QStringLiteral("Entry"));
  EXPECT_EQ(copy->CallingConvention(), ccCDecl);
  // A copy of a routine of no library has none either.
  copy->Assign(Info->DeclareRoutine(QStringLiteral("plain"), nullptr, false));
  // Assigning from a routine without these settings must overwrite the earlier ones, not just skip
  // empty values. The calling convention falls back to ccStdCall.
  EXPECT_EQ(copy->ExternalDll(), QString());
  EXPECT_EQ(copy->ExternalName(), QString());
  EXPECT_EQ(copy->CallingConvention(), ccStdCall);
  EXPECT_EQ(r->ExternalName(), QStringLiteral("Entry"));
  copy->Assign(r);
  EXPECT_TRUE(copy->IsFunction());
  // One variable after repeated assignments from r shows that Assign replaces the variable list.
  // If it appended, the copy would now hold two.
  ASSERT_EQ(copy->Variables()->Count(), 1);
  EXPECT_TRUE(copy->Variables()->Items(0)->SameDeclaration(w));
  EXPECT_EQ(copy->Variables()->Items(0)->DeclarationSourcePos(), 4);
}

TEST_F(ScriptInfoTest, ClearEmptiesEverything) {
  // The main routine is one of the routines Clear deletes, so the pointer to it has to be reset as
  // well, or MainRoutine would return a freed record.
  Info->SetMainRoutine(Info->DeclareRoutine(QStringLiteral("M"), nullptr, true));
  Info->Globals()->Add();
  Info->SetScriptClassName(QStringLiteral("TMine"));
  Info->SetBehavior(sbClass);
  Info->Clear();
  EXPECT_EQ(Info->Routines()->Count(), 0);
  EXPECT_EQ(Info->Globals()->Count(), 0);
  EXPECT_EQ(Info->MainRoutine(), nullptr);
  EXPECT_TRUE(Info->MainRoutineName().isEmpty());
  EXPECT_TRUE(Info->ScriptClassName().isEmpty());
  EXPECT_EQ(Info->Behavior(), sbNormal);
}

// ---- Values through the machine --------------------------------------------------------------

// A host routine for the value tests: runs the test's action while the script is in a routine.
std::function<void()> HostAction;
// Calling an empty std::function throws, hence the check: a test that sets no action can still run
// the script.
void RunHostAction(void*, TatVirtualMachine*) {
  if (HostAction) HostAction();
}

// Compiles a script whose main routine and routine P both call the host method Peek, so a test can
// look at variables from inside either of them.
class ScriptInfoValueTest : public ScriptInfoTest {
protected:
  ScriptInfoValueTest() {
    F.Scripter->DefineMethod(QStringLiteral("Peek"), 0, tkNone, nullptr,
                             TMachineProc(&RunHostAction, nullptr));
    TatClass* internal = F.Scripter->InternalClass();
    int classIndex = 0, methodIndex = 0;
    // The call instruction names its target by class and method index, so Peek has to be defined
    // before the indexes are looked up and written into the text.
    ResolveRegistryMember(F.Scripter.get(), internal->Name(), QStringLiteral("Peek"), true,
                          classIndex, methodIndex);
    const String peek = QStringLiteral("CallClassProc %1 'Peek' m=%2.Peek:call s=1")
                            .arg(classIndex)
                            .arg(internal->Name());
    // The part before Prepare sets g to 7. The main routine sets y to 42, calls Peek, calls P and
    // returns y; P calls Peek with its x never assigned. One run therefore invokes the host action
    // twice, first in the main routine and then in P. Both %1 marks are replaced by the same call.
    S->SetText(QStringLiteral(".global g\n"
                              ".routine ___MAIN___ function\n"
                              ".local y\n"
                              ".main ___MAIN___\n"
                              ".routine P\n"
                              ".local x\n"
                              "GlobalPrepare 1\n"
                              "PushInteger 7\n"
                              "StoreGlobalVar 0\n"
                              "Prepare 1 '___MAIN___'\n"
                              "StoreVarInteger 0 42\n"
                              "%1\n"
                              "Call @p\n"
                              "PushVar 0\n"
                              "Ret\n"
                              "@p: Prepare 1 'P'\n"
                              "%1\n"
                              "Ret")
                  .arg(peek));
    S->Compile();
    // P, the main routine and their locals are declared by the text, so they are looked up after
    // it has been compiled.
    X = Info->RoutineByName(QStringLiteral("P"))->VariableByName(QStringLiteral("x"));
    Y = Info->RoutineByName(QStringLiteral("___MAIN___"))->VariableByName(QStringLiteral("y"));
  }
  // The action is a global that outlives the test and may capture the test's locals by reference,
  // so it must not be left set for the next one.
  ~ScriptInfoValueTest() override { HostAction = nullptr; }

  // Returns the message of a script information error, or an empty string when the call succeeds.
  // Other exceptions pass through and fail the test.
  static String ScriptInfoErrorOf(const std::function<void()>& ACall) {
    try {
      ACall();
    } catch (const EatScriptInfoError& e) {
      return e.Message();
    }
    return {};
  }

  TatVariableInfo* X = nullptr;
  TatVariableInfo* Y = nullptr;
};

// Globals no code assigns read Null through the host, on every page of the machine's stack,
// and again after a recompile, whatever a run left in the slots.
TEST_F(ScriptInfoTest, UnassignedGlobalsReadNullOnEveryPageOfTheStack) {
  String text;
  for (int i = 0; i < 300; ++i) text += QStringLiteral(".global g%1\n").arg(i);
  text += QStringLiteral(
      ".routine ___MAIN___ function\n"
      ".main ___MAIN___\n"
      "GlobalPrepare 300\n"
      "Prepare 0 '___MAIN___'\n"
      "PushInteger 1\n"
      "Ret");
  // The second round compiles the same text again after g299 was given a value, so a slot that
  // kept its old contents would show there.
  for (int round = 0; round < 2; ++round) {
    S->SetText(text);
    S->Compile();
    // The first, a middle and the last of the 300 globals, spread far apart over the stack.
    for (const char* name : {"g0", "g150", "g299"}) {
      TatVariableInfo* global = Info->Globals()->FindByName(QString::fromLatin1(name));
      ASSERT_NE(global, nullptr) << name;
      EXPECT_TRUE(global->Value().IsNull()) << name << " in round " << round;
    }
    TatVariableInfo* last = Info->Globals()->FindByName(QStringLiteral("g299"));
    last->SetValue(Variant(QStringLiteral("kept")));
    EXPECT_EQ(VarToStr(last->Value()), QStringLiteral("kept"));
  }
}

TEST_F(ScriptInfoValueTest, GlobalsAreReadableBeforeAnyRun) {
  TatVariableInfo* g = Info->Globals()->FindByName(QStringLiteral("g"));
  EXPECT_EQ(g->Value().AsInteger(), 7);  // the global part ran for it
  // Reading 8 back also shows that the global part is not run again for the second read, as that
  // would restore 7.
  g->SetValue(Variant(8));
  EXPECT_EQ(g->Value().AsInteger(), 8);
}

TEST_F(ScriptInfoValueTest, LocalsOnlyWhileTheirRoutineRuns) {
  const String notRunning =
      QStringLiteral("ScriptInfo ERROR\r\nVariable 'x' is only available while routine 'P' is running");
  EXPECT_EQ(ScriptInfoErrorOf([&] { X->Value(); }), notRunning);
  EXPECT_EQ(ScriptInfoErrorOf([&] { X->SetValue(Variant(1)); }), notRunning);

  QStringList seen;
  HostAction = [&] {
    // The Prepare instruction of the running routine carries its name, which tells the two calls
    // of Peek apart.
    const TSimplifiedCode* running = S->VirtualMachine()->PrepareInstruction();
    if (running->vString() == QLatin1String("___MAIN___")) {
      seen << ScriptInfoErrorOf([&] { X->Value(); });
      seen << ScriptInfoErrorOf([&] { X->SetValue(Variant(1)); });
      seen << VarToStr(Y->Value());
      // Writes into the live frame: the main routine pushes y only after this call, so the run
      // returns 43 and not 42.
      Y->SetValue(Variant(43));
    } else {
      seen << VarToStr(X->Value());
    }
  };
  EXPECT_EQ(S->VirtualMachine()->Execute().AsInteger(), 43);
  // Three entries from the call in the main routine and one from the call in P. The count is
  // asserted first because the lines below index the list.
  ASSERT_EQ(seen.size(), 4);
  EXPECT_EQ(seen[0], QStringLiteral("ScriptInfo ERROR\r\nVariable 'x' of routine 'P' is not "
                                    "available during execution of routine '___MAIN___'"));
  // The text for a failed write is not that for a failed read: it leaves out the routine the
  // variable belongs to.
  EXPECT_EQ(seen[1], QStringLiteral("ScriptInfo ERROR\r\nVariable 'x' is not available during "
                                    "execution of routine '___MAIN___'"));
  EXPECT_EQ(seen[2], QStringLiteral("42"));
  EXPECT_EQ(seen[3], QString());  // a fresh local is Null
}

}  // namespace
}  // namespace orv
