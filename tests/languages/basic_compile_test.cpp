// The code the Basic front end emits for the shapes that matter: program layout, loops, literals,
// by-reference pushes, new clauses, default properties and calls used as statements or values.

#include "tests/languages/basic_test_support.h"

#include "languages/basic/basic_script.h"
#include "source/core/code_emitter.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/simplified_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace basictest;
using testing::ElementsAre;
using testing::IsSupersetOf;

// The instruction names of a compiled unit, without the "in" prefix.
std::vector<std::string> OpCodes(TatScript* AScript) {
  std::vector<std::string> names;
  for (const TSimplifiedCode* code : AScript->Instructions())
    names.push_back(InstructionName(code->OpCode) + 2);
  return names;
}

// The first instruction with that operation, nil when none.
const TSimplifiedCode* Find(TatScript* AScript, TInstruction AOpCode, int ASkip = 0) {
  // ASkip is decremented only when the operation matches, because && stops before it otherwise. It
  // therefore counts matches, not instructions: 1 returns the second match.
  for (const TSimplifiedCode* code : AScript->Instructions())
    if (code->OpCode == AOpCode && ASkip-- == 0) return code;
  return nullptr;
}

class BasicCompile : public testing::Test {
protected:
  // Adds the source as a further script of the same runner, makes it current and compiles it. A
  // compile error is recorded as a failure but doesn't stop the test, so the script is returned
  // either way. FScript is set first because Listing reads it.
  TatScript* Compiled(const char* ASource) {
    FScript = FRunner.AddBasic(QString::fromUtf8(ASource));
    FRunner.Scripter().SetCurrentScript(FScript);
    const String error = FRunner.Compile();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return FScript;
  }
  // Needs a preceding call of Compiled, since FScript is null until then.
  std::string Listing() const { return ListingText(FScript->Instructions()).toStdString(); }

  TBasicRunner FRunner;
  TatScript* FScript = nullptr;
};

// Every name the front end reads is taken off the compile-time stack again: a long unit would
// otherwise keep a string for each declaration until the next compile.
TEST_F(BasicCompile, DeclarationsLeaveNoNamesBehind) {
  // The two sources cover the places where names are read: lists with types and initial values,
  // constants, globals, parameters of each passing mode, locals and a loop variable.
  for (const char* source : {
           "Dim a, b As Integer, c = 2\nConst k = 3\nMain = a + k\n",
           "Public g As String\nPrivate h\n"
           "Function F(x, ByRef y As Integer, ByVal z)\n  Dim i, j = 1\n"
           "  For i = 1 To x\n    j = j + i\n  Next\n  F = j\nEnd Function\n"
           "Main = F(1, g, h)\n"}) {
    TatScript* script = Compiled(source);
    EXPECT_TRUE(static_cast<TatFrontEndScript*>(script)->IdentifiersEmpty()) << source;
  }
}

TEST_F(BasicCompile, ScriptWithoutRoutinesHasNoJump) {
  TatScript* s = Compiled("Dim g\nMain = 1\n");
  // PushVar before Ret pushes the variable that holds the block's result. The assignment of a
  // literal takes a single instruction instead of a push and a store.
  EXPECT_THAT(OpCodes(s),
              ElementsAre("GlobalPrepare", "Prepare", "StoreVarInteger", "PushVar", "Ret"));
  EXPECT_EQ(s->FirstInstruction()->vInteger, 1) << "the global count";
  EXPECT_EQ(s->ScriptInfo()->MainRoutine()->Name(), QStringLiteral("___MAIN___"));
  const TatRoutineInfo* main = s->ScriptInfo()->MainRoutine();
  EXPECT_TRUE(main->IsFunction());
  // The block's routine and its result variable have different names: scripts assign to Main,
  // while the routine itself is listed as ___MAIN___.
  EXPECT_EQ(main->Variables()->Items(main->ResultIndex())->VarName(), QStringLiteral("Main"));
}

TEST_F(BasicCompile, RoutinesAreJumpedOverToTheMainBlock) {
  TatScript* s = Compiled("Sub A\nEnd Sub\nFunction B(x)\n B = x\nEnd Function\nA\n");
  EXPECT_THAT(OpCodes(s),
              ElementsAre("GlobalPrepare", "Jump", "Prepare", "Ret", "Prepare", "CopyVar",
                          "PushVar", "Ret", "Prepare", "Call", "PushVar", "Ret"));
  // Counting from 0: GlobalPrepare is 0, Jump 1, A takes 2 and 3, B takes 4 to 7, so the main
  // block begins at 8. A sub has no PushVar before its Ret, which makes A two instructions shorter
  // than B.
  EXPECT_EQ(s->Instructions()[1]->vInteger, 8) << "the jump lands on the main block's Prepare";
  EXPECT_EQ(Find(s, inCall)->vString(), QStringLiteral("A"));
  const TatRoutineInfo* b = s->ScriptInfo()->RoutineByName(QStringLiteral("B"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->ArgCount(), 1);
  // ResultIndex doesn't count the arguments, which come first among the variables, so ArgCount is
  // added. For B that skips x.
  EXPECT_EQ(b->Variables()->Items(b->ResultIndex() + b->ArgCount())->VarName(),
            QStringLiteral("B"));
}

TEST_F(BasicCompile, ASubAsAStatementLeavesNoValueAndAsAValuePushesItsOutput) {
  // The first call of A is the statement and the second is the value assigned to Main. Only the
  // second may be followed by inPushOutput, as a value pushed for a statement would have no
  // consumer.
  TatScript* s = Compiled("Sub A\nEnd Sub\nA\nMain = A()\n");
  const TSimplifiedCode* first = Find(s, inCall);
  const TSimplifiedCode* second = Find(s, inCall, 1);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->Next()->OpCode, inPushOutput);
  EXPECT_EQ(second->Next()->OpCode, inPushOutput);
}

TEST_F(BasicCompile, ForLoopComparesByTheSignOfItsStep) {
  struct TCase {
    const char* Source;
    TInstruction Compare;
    TInstruction StepPush;
  };
  // The comparison is fixed at compile time from the literal step: a negative one counts down and
  // needs >=, the rest use <=. A step of 0 or -0 is not negative and so takes <=. The -1 is still
  // a plain integer push, with the sign folded into the literal, and 0.5 needs a double.
  const TCase cases[] = {
      {"For i = 1 To 3\nNext\n", inOperLE, inPushInteger},
      {"For i = 10 To 1 Step -1\nNext\n", inOperGE, inPushInteger},
      {"For i = 1 To 3 Step -0\nNext\n", inOperLE, inPushInteger},
      {"For i = 1 To 3 Step 0\nNext\n", inOperLE, inPushInteger},
      {"For i = 1 To 3 Step 0.5\nNext\n", inOperLE, inPushDouble},
  };
  for (const TCase& c : cases) {
    // The sources use i without declaring it.
    FRunner.Scripter().SetOptionExplicit(false);
    TatScript* s = Compiled(c.Source);
    EXPECT_TRUE(Find(s, c.Compare)) << c.Source << Listing();
    // The loop bodies are empty, so the first addition is the one that advances the loop variable.
    const TSimplifiedCode* add = Find(s, inOperAdd);
    ASSERT_TRUE(add) << c.Source;
    // The step, then the variable, then the addition.
    const TSimplifiedCode* step = s->Instructions()[s->Instructions().Count() - 1];
    // Finds the instruction two places before the addition. The last instruction of the script is
    // only the starting value, used when nothing matches.
    for (const TSimplifiedCode* code : s->Instructions())
      if (code->Next() && code->Next()->Next() == add) step = code;
    EXPECT_EQ(step->OpCode, c.StepPush) << c.Source << Listing();
  }
}

TEST_F(BasicCompile, LargeLiteralsAndHexadecimalNumbers) {
  // The first number is 2^63, one above the largest signed 64-bit value, so it has to be kept as
  // unsigned. 0xFFFFFFFF fits eight digits and is read as a signed 32-bit value, giving -1,
  // whereas the nine digits of 0x123456789 keep their positive value.
  TatScript* s = Compiled("Main = [9223372036854775808, 0x123456789, 0xFFFFFFFF]\n");
  const TSimplifiedCode* big = Find(s, inPushInteger);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->vByte, 1) << "unsigned";
  EXPECT_EQ(big->valueUInt64, 9223372036854775808ull);
  EXPECT_EQ(Find(s, inPushInteger, 1)->valueInt64, 0x123456789) << "more than eight digits";
  EXPECT_EQ(Find(s, inPushInteger, 2)->valueInt64, -1) << "sign-extended";
}

TEST_F(BasicCompile, OneInitialValueForSeveralNamesIsComputedOnce) {
  TatScript* s = Compiled("Sub Nothing1\nEnd Sub\nDim a, b = 5\n");
  // The 5 is stored in one variable and copied from there to the other. The matcher ignores order
  // and further instructions, so changes in the surrounding layout don't affect this check.
  EXPECT_THAT(OpCodes(s), IsSupersetOf({"StoreVarInteger", "CopyVar"}));
  EXPECT_EQ(Find(s, inPushInteger), nullptr) << "the push of 5 merged into the first store";
}

TEST_F(BasicCompile, PlainVariablesStayByReferenceOnlyForByReferenceParameters) {
  TatScript* s = Compiled("Dim list As TTestItems\nDim a, b\nlist.Swap(a, b)\nlist.Add(a)\n");
  // Swap takes both parameters by reference and Add takes its one by value, so exactly two
  // by-reference pushes are expected. A third would mean that Add received a reference it doesn't
  // ask for.
  const TSimplifiedCode* swapA = Find(s, inPushGlobalVarByRef);
  const TSimplifiedCode* swapB = Find(s, inPushGlobalVarByRef, 1);
  ASSERT_TRUE(swapA && swapB) << Listing();
  EXPECT_EQ(Find(s, inPushGlobalVarByRef, 2), nullptr) << "Add takes its argument by value";
  EXPECT_TRUE(Find(s, inPushGlobalVar)) << Listing();
  EXPECT_EQ(swapB->vInteger2, 0) << "the argument position is cleared";
}

TEST_F(BasicCompile, LateBoundCallsKeepVariablesByReference) {
  TatScript* s = Compiled("Dim v, a\nv.Anything(a)\n");
  // The class of v is unknown at compile time, so the compiler can't tell whether Anything changes
  // its argument. It keeps the reference and leaves the decision to the run.
  EXPECT_TRUE(Find(s, inPushGlobalVarByRef)) << Listing();
  const TSimplifiedCode* call = Find(s, inCallProc);
  ASSERT_TRUE(call);
  EXPECT_TRUE(IsLateMember(call->vInteger3));
  // The call carries its argument count, here the single a.
  EXPECT_EQ(call->vByte, 1);
}

TEST_F(BasicCompile, NewCallsTheClassMethodCreate) {
  TatScript* s = Compiled("Dim x, list\nlist = New TTestItems(x)\n");
  const TSimplifiedCode* call = Find(s, inCallClassProc);
  ASSERT_TRUE(call) << Listing();
  EXPECT_EQ(call->vString(), QStringLiteral("Create"));
  EXPECT_EQ(call->vByte, 1);
  EXPECT_EQ(call->vSmallInt(), 1);
  // New is used as a value, so the created object has to be pushed for the assignment to list.
  EXPECT_EQ(call->Next()->OpCode, inPushOutput);
  EXPECT_EQ(Find(s, inPushGlobalVarByRef), nullptr) << "Create takes its argument by value";
}

TEST_F(BasicCompile, DefaultPropertyTakesTheIndexes) {
  TatScript* s = Compiled("Dim list As TTestItems\nMain = list[3]\n");
  // The index is compiled before it is known to belong to a default property, yet the call needs
  // the object beneath it. So 3 is pushed and saved, list is pushed, the 3 is loaded back, and
  // only then is Items called.
  EXPECT_THAT(OpCodes(s), ElementsAre("GlobalPrepare", "Prepare", "PushInteger", "SaveStackValue",
                                      "PushGlobalVar", "LoadStackValue", "CallProc", "PushOutput",
                                      "StoreVar", "PushVar", "Ret"))
      << Listing();
  EXPECT_EQ(Find(s, inSaveStackValue)->vInteger, 1);
  EXPECT_EQ(Find(s, inCallProc)->vString(), QStringLiteral("Items"));
}

TEST_F(BasicCompile, DefaultPropertyOfAWithObjectKeepsTheWithBindingNextToTheAccess) {
  TatScript* s = Compiled("Dim list As TTestItems\nWith list\n Main = Child[0]\nEnd With\n");
  const TSimplifiedCode* save = Find(s, inSaveStackValue);
  ASSERT_TRUE(save) << Listing();
  // The index must be saved before the With object is bound. If the save came between the binding
  // and the access to Child, the two would no longer be adjacent.
  EXPECT_EQ(save->Next()->OpCode, inWithObject) << Listing();
}

TEST_F(BasicCompile, DeferredObjectResolutionBindsMembersByName) {
  // Must be set before compiling. The declared class of list would otherwise let the compiler
  // resolve Name itself.
  FRunner.Scripter().SetDeferObjectResolution(true);
  TatScript* s = Compiled("Dim list As TTestItems\nMain = list.Name\n");
  const TSimplifiedCode* call = Find(s, inCallProc);
  ASSERT_TRUE(call);
  EXPECT_TRUE(IsLateMember(call->vInteger3)) << "deferred resolution binds by name";
}

TEST_F(BasicCompile, ShortBooleanEvaluationJumpsOverTheRightOperand) {
  // Counts the instructions whose integer operand is a jump target. The sources declare no
  // routines, so there is no jump over them to the main block and each one counted comes from the
  // expression.
  auto jumps = [](TatScript* AScript) {
    int count = 0;
    for (const TSimplifiedCode* code : AScript->Instructions())
      if (InstructionInfo(code->OpCode).Integer == ioTarget) ++count;
    return count;
  };
  FRunner.Scripter().SetShortBooleanEval(true);
  // One jump belongs to Or and one to And. With the option off both operands are computed each
  // time and no jump is needed.
  EXPECT_EQ(jumps(Compiled("Dim a, b\nMain = a Or b And a\n")), 2) << Listing();
  FRunner.Scripter().SetShortBooleanEval(false);
  EXPECT_EQ(jumps(Compiled("Dim a, b\nMain = a Or b And a\n")), 0) << Listing();
}

TEST_F(BasicCompile, ExternalRoutinesAreNamedForTheirLibrary) {
  TatScript* s = Compiled(
      "Function Tick Lib \"kernel32.dll\" Alias \"GetTickCount\" cdecl As Integer\n"
      "Sub Beep Lib \"user\"\"32.dll\" (ByVal kind As Integer, ByRef out)\n");
  // External routines are registered under their name with "@" in front, so a lookup of plain
  // "Tick" is not what finds them here.
  const TatRoutineInfo* tick = s->ScriptInfo()->RoutineByName(QStringLiteral("@Tick"));
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick->ExternalDll(), QStringLiteral("kernel32.dll"));
  EXPECT_EQ(tick->ExternalName(), QStringLiteral("GetTickCount"));
  EXPECT_EQ(tick->CallingConvention(), ccCDecl);
  EXPECT_EQ(tick->ResultTypeDecl(), QStringLiteral("Integer"));
  EXPECT_EQ(tick->DeclarationInstruction(), nullptr);
  const TatRoutineInfo* beep = s->ScriptInfo()->RoutineByName(QStringLiteral("@Beep"));
  ASSERT_TRUE(beep);
  // A doubled quote inside a Basic string stands for one quote character.
  EXPECT_EQ(beep->ExternalDll(), QStringLiteral("user\"32.dll"));
  // Without an Alias clause the routine's own name is the external name, and without a calling
  // convention stdcall applies.
  EXPECT_EQ(beep->ExternalName(), QStringLiteral("Beep"));
  EXPECT_EQ(beep->CallingConvention(), ccStdCall);
  EXPECT_EQ(beep->ArgCount(), 2);
  // Bit n of the mask stands for parameter n, counted from 0. Only out, parameter 1, is by
  // reference, which gives 1 << 1 = 2.
  EXPECT_EQ(beep->ByRefArgMask(), 2);
  EXPECT_EQ(beep->Variables()->Items(0)->SystemType(), 0) << "Integer";
  // The first Prepare in the code already belongs to the main block, so neither declaration
  // produced a routine body.
  EXPECT_EQ(Find(s, inPrepare)->vString(), QStringLiteral("___MAIN___"))
      << "no code for external routines";
}

TEST_F(BasicCompile, VisibilityOfRoutinesAndGlobals) {
  TatScript* s = Compiled(
      "Public p\nPrivate q\nDim r\nPrivate Sub Hidden\nEnd Sub\nPublic Function Shown\nEnd Function\n");
  TatVariablesInfo* globals = s->ScriptInfo()->Globals();
  EXPECT_EQ(globals->FindByName(QStringLiteral("p"))->Visibility(), vvPublic);
  EXPECT_EQ(globals->FindByName(QStringLiteral("q"))->Visibility(), vvPrivate);
  // Dim carries no visibility of its own and counts as public.
  EXPECT_EQ(globals->FindByName(QStringLiteral("r"))->Visibility(), vvPublic);
  EXPECT_EQ(s->ScriptInfo()->RoutineByName(QStringLiteral("Hidden"))->Visibility(), rvPrivate);
  EXPECT_EQ(s->ScriptInfo()->RoutineByName(QStringLiteral("Shown"))->Visibility(), rvPublic);
}

TEST_F(BasicCompile, ClassDirectiveDeclaresAClassScript) {
  TatScript* s = Compiled("#CLASS TCounter\nMain = 1\n");
  EXPECT_EQ(s->ScriptInfo()->Behavior(), sbClass);
  EXPECT_EQ(s->ScriptInfo()->ScriptClassName(), QStringLiteral("TCounter"));
}

TEST_F(BasicCompile, UsesAndImportsRecordTheirUnits) {
  // The library must be part of the scripter before the main script is compiled, or its unit name
  // can't be resolved. Compiled then makes the main script current.
  TatScript* lib =
      FRunner.AddBasic(QStringLiteral("Function Helper(x)\n Helper = x + 1\nEnd Function\n"),
                       QStringLiteral("Helpers"));
  (void)lib;
  TatScript* s = Compiled("Uses Helpers\nImports Helpers\nMain = Helper(1)\n");
  ASSERT_EQ(s->UsedUnits()->Count(), 2);
  EXPECT_EQ(s->UsedUnits()->Items(0)->UnitName, QStringLiteral("Helpers"));
  EXPECT_TRUE(s->UsedUnits()->Items(0)->IsDefault);
  EXPECT_TRUE(s->UsedUnits()->Items(0)->IsScript);
  // Positions count from 1: "Uses " fills columns 1 to 5, so the unit name starts at 6.
  EXPECT_EQ(s->UsedUnits()->Items(0)->DeclSourcePos, 6);
  // The same unit is recorded twice, once for each clause, and only Uses marks its entry as
  // default.
  EXPECT_FALSE(s->UsedUnits()->Items(1)->IsDefault);
  EXPECT_EQ(FRunner.Run(), QStringLiteral("2"));
}

TEST_F(BasicCompile, WatchScriptText) {
  TatScript* s = FRunner.AddBasic(QString());
  // The expression is assigned to a variable named by the first argument. The lines are joined
  // with CR LF whatever the platform.
  EXPECT_EQ(s->BuildWatchScript(QStringLiteral("W"), QStringLiteral("a + 1")),
            QStringLiteral("SUB ____Dummy____ END SUB\r\nDIM W\r\nW = a + 1"));
}

TEST_F(BasicCompile, HostSuppliesUnknownNamesOnRequest) {
  struct THost : TObject {
    TatScripter* Scripter = nullptr;
    int Calls = 0;
    void Unknown(TObject*, TElementContext& AContext) {
      ++Calls;
      if (AContext.ElementName == QLatin1String("Supplied")) {
        Scripter->AddConstant(QStringLiteral("Supplied"), Variant(int32_t(42)));
        // Asks the compiler to look the name up again now that the constant exists. Without it the
        // name would remain unknown despite the new constant.
        AContext.RepeatChecking = true;
      }
    }
  } host;
  host.Scripter = &FRunner.Scripter();
  FRunner.Scripter().OnUnknownElement = Bind<&THost::Unknown>(&host);
  Compiled("Main = Supplied\n");
  // The repeated lookup finds the constant, so the host is asked only once.
  EXPECT_EQ(host.Calls, 1);
  EXPECT_EQ(FRunner.Run(), QStringLiteral("42"));
}

// Nesting beyond what the parser follows is a compile error, not a crash.
TEST_F(BasicCompile, DeepNestingIsACompileError) {
  const int depth = 100000;
  String ifs;
  for (int i = 0; i < depth; ++i) ifs += QStringLiteral("If 1 Then\n");
  for (int i = 0; i < depth; ++i) ifs += QStringLiteral("End If\n");
  // One source for each way to nest: parentheses, If blocks, array literals and a chain of
  // members. The chain has no brackets at all but still deepens the expression with every dot.
  const String sources[] = {
      QStringLiteral("Main = ") + String(depth, u'(') + QStringLiteral("1") + String(depth, u')'),
      ifs,
      QStringLiteral("Main = ") + QStringLiteral("[").repeated(depth) +
          QStringLiteral("]").repeated(depth),
      QStringLiteral("Dim v\nMain = v") + QStringLiteral(".a").repeated(depth),
  };
  for (const String& source : sources) {
    // Compiled can't be used here because it treats a compile error as a failure, so the newly
    // added script is made current by its index.
    FRunner.AddBasic(source);
    FRunner.Scripter().SetCurrentScript(
        FRunner.Scripter().Scripts()->Items(FRunner.Scripter().Scripts()->Count() - 1));
    // Only the end is compared, as the position before the message differs between the sources.
    EXPECT_THAT(FRunner.Compile().toStdString(),
                testing::EndsWith("Statements or expressions are nested too deeply"));
  }
}

// A silent compile (code insight) reports nothing and always completes the walk.
TEST_F(BasicCompile, SilentCompileGoesOnAfterErrors) {
  // The sources cover undeclared names, With on a non-object, exits outside a loop, a prototype
  // that doesn't match, duplicate declarations, incomplete directives, numbers out of range and a
  // statement cut off at the end of the text.
  const char* sources[] = {
      "x = y\nMain = z.w(1)\n",
      "Dim v\nWith v\n Main = Name\nEnd With\nWith 0\nEnd With\n",
      "Sub S(a)\n Return a\nEnd Sub\nExit For\nExit Sub\nS(1 + 2, 3)\n",
      "Function F(a) Forward\nFunction F(b, c)\nEnd Function\nSub F\nEnd Sub\n",
      "Dim a\nDim a\nConst K = 1\nK = 2\nMain = New Nowhere\n",
      "#CLASS\n#FORM x\nUses Nowhere\nMain = 99999999999999999999999 + 1e999\n",
      "If\n",
  };
  for (const char* source : sources) {
    TatScript* s = FRunner.AddBasic(QString::fromUtf8(source));
    EXPECT_NO_THROW(s->SilentCompile()) << source;
    EXPECT_TRUE(s->SilentCompiled()) << source;
    // A silent pass sets its own flag and leaves Compiled false, so it never stands in for a real
    // compile.
    EXPECT_FALSE(s->Compiled()) << source;
  }
}

}  // namespace
}  // namespace orv
