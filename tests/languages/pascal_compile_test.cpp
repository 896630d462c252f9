// The Pascal front end through the engine API: the code it lays out for the constructs whose
// layout matters, host classes (members bound at compile time, late binding, with, default
// indexed properties, by-reference arguments), the unknown-element hook, and the rulings on
// forward functions, directives in remarks and deep nesting.

#include "languages/pascal/pascal_script.h"
#include "languages/parser/syntax_parser.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// A host list: Count, a default indexed property Items, Add, Clear, Grow (a var parameter),
// Me (returns the list itself), a class method Create, and Name.
class TTestList : public TObject {
  ORV_CLASS(TTestList, TObject)
 public:
  // The script reaches this through Add, Clear and the Items property, while Count, Grow and the
  // index checks use its current size.
  QList<Variant> Items;
  String Name = QStringLiteral("list");
};
ORV_IMPLEMENT_CLASS(TTestList, "PascalCompileTest")

TTestList* ListOf(TatVirtualMachine* AMachine) {
  // The cast is unchecked, so this is for callbacks that run on a list object. Create runs on the
  // class itself and makes its object without calling it.
  return static_cast<TTestList*>(AMachine->CurrentObject());
}

// Describes TTestList to the scripter and returns the class, which the fixture keeps to compare
// with the classes the compiler records. The callbacks are lambdas without captures, turned into
// plain function pointers by the unary plus. They ignore their first parameter and take the
// object, arguments and indexes from the machine. Counts and flags given here decide the compile
// errors that HostMemberErrors expects, so a changed signature changes those messages.
TatClass* DefineTestList(TatCustomScripter& AScripter) {
  TatClass* cls = AScripter.DefineClass(TTestList::StaticClass());
  // The final true makes this a class method, callable as TTestList.Create before an object
  // exists. The callback keeps no pointer to the new list; a script gives it up by calling Free.
  cls->DefineMethod(
      QStringLiteral("Create"), 0, tkClass, TTestList::StaticClass(),
      TMachineProc(
          +[](void*, TatVirtualMachine* m) { m->ReturnOutputArg(ObjectToVar(new TTestList)); },
          nullptr),
      true);
  // Without a setter the property is read-only, which is what makes "L.Count := 1" a compile
  // error.
  cls->DefineProp(QStringLiteral("Count"), tkInteger,
                  TMachineProc(
                      +[](void*, TatVirtualMachine* m) {
                        m->ReturnOutputArg(int32_t(ListOf(m)->Items.size()));
                      },
                      nullptr));
  cls->DefineProp(
      QStringLiteral("Name"), tkUString,
      TMachineProc(
          +[](void*, TatVirtualMachine* m) { m->ReturnOutputArg(ListOf(m)->Name); }, nullptr),
      TMachineProc(
          +[](void*, TatVirtualMachine* m) { ListOf(m)->Name = m->GetInputArgAsString(0); },
          nullptr));
  // The last argument is the number of index dimensions. Reading L.Items without an index is
  // therefore refused with "Expected 1 dimensions".
  TatProperty* items = cls->DefineProp(
      QStringLiteral("Items"), tkVariant,
      TMachineProc(
          +[](void*, TatVirtualMachine* m) {
            // QList::value gives a default-constructed Variant for an index outside the list, so a
            // bad read does not fail.
            m->ReturnOutputArg(ListOf(m)->Items.value(m->GetArrayIndexAsInteger(0)));
          },
          nullptr),
      TMachineProc(
          +[](void*, TatVirtualMachine* m) {
            // The index and the assigned value arrive by separate routes: for L[1] := 'B' the
            // array index 0 holds 1 and the input argument 0 holds 'B'.
            const int i = m->GetArrayIndexAsInteger(0);
            // A write outside the list is dropped and does not extend it; new items come in
            // through Add.
            if (i >= 0 && i < ListOf(m)->Items.size()) ListOf(m)->Items[i] = m->GetInputArg(0);
          },
          nullptr),
      nullptr, false, 1);
  // Lets a script leave the property name out, so that L[1] stands for L.Items[1].
  cls->SetDefaultProperty(items);
  cls->DefineMethod(QStringLiteral("Add"), 1, tkInteger, nullptr,
                    TMachineProc(
                        +[](void*, TatVirtualMachine* m) {
                          ListOf(m)->Items.append(m->GetInputArg(0));
                          // The result is the index of the new item: 0 for the first Add on an
                          // empty list, 1 for the second.
                          m->ReturnOutputArg(int32_t(ListOf(m)->Items.size() - 1));
                        },
                        nullptr));
  cls->DefineMethod(QStringLiteral("Clear"), 0, tkNone, nullptr,
                    TMachineProc(
                        +[](void*, TatVirtualMachine* m) { ListOf(m)->Items.clear(); }, nullptr));
  // Writes its result back into its own argument: with n = 10 and two items in the list, n becomes
  // 12. SetVarArgs({0}) marks that argument as by-reference; the compiler then pushes a reference
  // to the variable and refuses an expression such as 1 + 2.
  cls->DefineMethod(QStringLiteral("Grow"), 1, tkNone, nullptr,
                    TMachineProc(
                        +[](void*, TatVirtualMachine* m) {
                          m->SetInputArg(
                              0, m->GetInputArgAsInteger(0) + int32_t(ListOf(m)->Items.size()));
                        },
                        nullptr))
      ->SetVarArgs({0});
  // Deletes the object the call runs on, so a script must not use a member of that list
  // afterwards.
  cls->DefineMethod(QStringLiteral("Free"), 0, tkNone, nullptr,
                    TMachineProc(
                        +[](void*, TatVirtualMachine* m) { delete ListOf(m); }, nullptr));
  // The declared result class lets the compiler go on binding members after the call, as in
  // L.Me.Me.Count or L.Me[0].
  cls->DefineMethod(
      QStringLiteral("Me"), 0, tkClass, TTestList::StaticClass(),
      TMachineProc(
          +[](void*, TatVirtualMachine* m) { m->ReturnOutputArg(ObjectToVar(ListOf(m))); },
          nullptr));
  // Takes two parameters of which the last one is optional, hence "Expected 1 to 2 parameters" in
  // the errors. The callback fills in the missing count itself: Slice(3) gives 301 and Slice(3, 4)
  // gives 304.
  cls->DefineMethod(QStringLiteral("Slice"), 2, tkVariant, nullptr,
                    TMachineProc(
                        +[](void*, TatVirtualMachine* m) {
                          const int from = m->GetInputArgAsInteger(0);
                          const int count = m->InputArgCount() > 1 ? m->GetInputArgAsInteger(1) : 1;
                          m->ReturnOutputArg(from * 100 + count);
                        },
                        nullptr),
                    false, 1);
  return cls;
}

// Gives each test a scripter of its own, with the Pascal language, two host procedures and the
// list class registered. The helpers build on one another: SetSource loads the text, then Run,
// CompileError and Ops compile it, and FindOp looks through the code that the latest compile left
// in the current script. Call FindOp after one of those, not before.
class PascalCompile : public ::testing::Test {
 protected:
  PascalCompile() {
    RegisterPascalScript();
    // Both procedures are bound to this fixture object, so what a script prints lands in the FOut
    // of the test that runs it.
    FScripter.DefineMethod(QStringLiteral("PrintLn"), 1, tkNone, nullptr,
                           MachineProc<&PascalCompile::PrintLnProc>(this));
    // Argument 0 must be marked as by-reference here, since TwiceProc hands its result back by
    // overwriting it.
    FScripter
        .DefineMethod(QStringLiteral("Twice"), 1, tkNone, nullptr,
                      MachineProc<&PascalCompile::TwiceProc>(this))
        ->SetVarArgs({0});
    FListClass = DefineTestList(FScripter);
    // Many sources assign to names they do not declare, such as "x := 1 + 2 * 3;", and count on
    // the compiler to accept them.
    FScripter.SetOptionExplicit(false);
  }

  void PrintLnProc(TatVirtualMachine* AMachine) {
    FOut += VarToString(AMachine->GetInputArg(0)) + u'\n';
  }
  // Has no result value; the doubled number goes back through the argument, so Twice(n) turns 5
  // into 10.
  void TwiceProc(TatVirtualMachine* AMachine) {
    AMachine->SetInputArg(0, AMachine->GetInputArgAsInteger(0) * 2);
  }

  void SetSource(const String& ASource) {
    TStringList lines;
    lines.SetText(ASource);
    FScripter.SetSourceCode(&lines);
  }
  TatScript* Script() const { return FScripter.CurrentScript(); }

  // The output of running the source (compile errors fail the test).
  String Run(const String& ASource) {
    SetSource(ASource);
    // A test may call Run several times, and each result must hold the output of its own source
    // alone.
    FOut.clear();
    try {
      FScripter.Compile();
      const Variant result = FScripter.Execute();
      // A script that sets Result adds that value as a last line, so "Result := n" with n = 1
      // gives "1\n" without a PrintLn. Null and empty results add nothing.
      if (!result.IsNull() && !result.IsEmpty()) FOut += VarToString(result) + u'\n';
    } catch (const Exception& e) {
      // The failure is recorded without leaving the test, and whatever was printed before the
      // exception is still returned for the comparison.
      ADD_FAILURE() << e.Message().toStdString();
    }
    return FOut;
  }

  // The message of the compile error the source gives; empty when it compiles.
  String CompileError(const String& ASource) {
    SetSource(ASource);
    try {
      // Just EatCompileError is turned into a message. An exception of an unrelated type leaves
      // this function and fails the test, so it cannot pass for a compile error.
      FScripter.Compile();
    } catch (const EatCompileError& e) {
      return e.Message();
    }
    return {};
  }

  // The instruction names of the compiled source, without their "in".
  String Ops(const String& ASource) {
    // Compile errors are not caught here: they leave the helper and fail the calling test. The
    // compiled code stays in the script, which lets a test check the listing first and then look
    // at single instructions with FindOp.
    SetSource(ASource);
    FScripter.Compile();
    QStringList names;
    for (TSimplifiedCode* code : Script()->Instructions())
      names << QString::fromLatin1(InstructionName(code->OpCode) + 2);
    return names.join(u' ');
  }

  // ANth counts from zero among the instructions with this opcode: the && lowers it on a match and
  // leaves it alone otherwise. FindOp(inPrepare, 1) is thus the second Prepare. Gives nullptr when
  // there are too few, so test the pointer before reading its fields.
  const TSimplifiedCode* FindOp(TInstruction AOpCode, int ANth = 0) const {
    for (TSimplifiedCode* code : Script()->Instructions())
      if (code->OpCode == AOpCode && ANth-- == 0) return code;
    return nullptr;
  }

  TatScripter FScripter{nullptr};
  // Kept so that a test can check that a declaration was tied to this very class and not merely to
  // one of the same name.
  TatClass* FListClass = nullptr;
  String FOut;
};

// ---- Code layout -----------------------------------------------------------------------------

TEST_F(PascalCompile, OperandsComeFirstAndOperatorsByLevel) {
  // The operands are pushed in source order, and the multiplication comes out before the addition
  // because it binds tighter. The closing PushVar and Ret end the main block and appear even when
  // that block is empty.
  EXPECT_EQ(Ops("x := 1 + 2 * 3;"),
            "Prepare PushInteger PushInteger PushInteger OperMul OperAdd StoreVar PushVar Ret");
  // Powers group from the left: the first OperExp comes before the last operand is pushed, so this
  // computes (2 ^ 3) ^ 2 = 64 and not 2 ^ 9 = 512.
  EXPECT_EQ(Ops("x := 2 ^ 3 ^ 2;"),
            "Prepare PushInteger PushInteger OperExp PushInteger OperExp StoreVar PushVar Ret");
  // A unary minus waits for its operand and goes before the next operator.
  EXPECT_EQ(Ops("var a, b; begin x := -a * b end;").split(u' ').mid(2, 4).join(u' '),
            "PushGlobalVar OperNeg PushGlobalVar OperMul");
  // Here the minus belongs to b, so OperNeg follows the second push and still precedes the
  // multiplication. Taking four names from position 2 skips GlobalPrepare and Prepare.
  EXPECT_EQ(Ops("var a, b; begin x := a * -b end;").split(u' ').mid(2, 4).join(u' '),
            "PushGlobalVar PushGlobalVar OperNeg OperMul");
}

// With an else, the first branch ends in a Jump over the second one. Without an else there is
// nothing to skip and that Jump is absent.
TEST_F(PascalCompile, IfElseLayout) {
  EXPECT_EQ(Ops("var c; begin if c then c := 1 else c := 2 end;"),
            "GlobalPrepare Prepare PushGlobalVar JumpIfFalse PushInteger StoreGlobalVar Jump "
            "PushInteger StoreGlobalVar PushVar Ret");
  EXPECT_EQ(
      Ops("var c; begin if c then c := 1 end;"),
      "GlobalPrepare Prepare PushGlobalVar JumpIfFalse PushInteger StoreGlobalVar PushVar Ret");
  // The test without else jumps to the end, past the branch.
  EXPECT_EQ(FindOp(inJumpIfFalse)->vInteger, 6);
}

// The bodies of routines stand before the main block, so a unit that has one starts with a Jump
// over them; a unit without routines has no such Jump.
TEST_F(PascalCompile, RoutinesAreJumpedOver) {
  EXPECT_EQ(Ops("begin end;"), "Prepare PushVar Ret");
  EXPECT_EQ(Ops("procedure P; begin end; begin P end;"),
            "Jump Prepare Ret Prepare Call PushVar Ret");
  // Jump is instruction 0 and the body of P takes 1 and 2, so the main block starts at 3. That is
  // the second Prepare, the one carrying the main block's name.
  EXPECT_EQ(FindOp(inJump)->vInteger, 3);
  EXPECT_EQ(FindOp(inPrepare, 1)->vString(), "___MAIN___");
}

// Both names share one bound. It stays on the stack below each new array while the array is
// stored, and the single Drop at the end takes it off. Leaving the Drop out would leave a value
// behind on the stack.
TEST_F(PascalCompile, ArrayDeclarationPushesTheBoundOnce) {
  EXPECT_EQ(Ops("var a, b: array [10] of Integer; begin end;"),
            "GlobalPrepare PushInteger InitArray StoreGlobalVar InitArray StoreGlobalVar Drop "
            "Prepare PushVar Ret");
}

TEST_F(PascalCompile, CaseTestsJumpToMatchOrToTheNextBranch) {
  // Integer labels are tested in one instruction that holds the constant.
  const String ops = Ops("var x; begin case x of 1, 2: x := 0; 3: x := 1; else x := 2 end end;");
  // The test instructions' names all begin with VarTest, so this search finds a label pushed
  // before either form of test. The branch bodies push integers too, but a store follows those.
  EXPECT_FALSE(ops.contains("PushInteger VarTest")) << ops.toStdString();
  // The three tests belong to the labels 1, 2 and 3 in source order; the first two share a branch,
  // and so differ in which outcome makes them jump.
  const TSimplifiedCode* first = FindOp(inVarTestInteger, 0);
  const TSimplifiedCode* second = FindOp(inVarTestInteger, 1);
  const TSimplifiedCode* third = FindOp(inVarTestInteger, 2);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->vByte, 1);   // equal: to the branch body
  EXPECT_EQ(second->vByte, 0);  // last test of the branch: not equal, to the next branch
  EXPECT_EQ(third->vByte, 0);
  EXPECT_EQ(first->vInteger3, 1);
  EXPECT_EQ(third->vInteger3, 3);
  // The selector is kept in a hidden variable, so x is read once even though three labels are
  // tested and the branches assign to x.
  EXPECT_EQ(first->vString(), "#Case1");
  // Other labels push their value and test it.
  const String texts = Ops("var x; begin case x of 'a': x := 0; 4294967296: x := 1 end end;");
  // A text and 4294967296, which is 2 to the power 32 and too large for a 32-bit constant, both
  // need the general test. The count alone would also accept VarTestInteger, since that name
  // contains VarTest; the next check rules it out.
  EXPECT_EQ(texts.count("VarTest"), 2) << texts.toStdString();
  EXPECT_FALSE(texts.contains("VarTestInteger")) << texts.toStdString();
}

// Holds the one-instruction test to the comparison rules of pushed values. Numbers and numeric
// texts match by value: 2.0, '2', ' 3' and '1.0' find their labels, while 2.5 and 1.0000000001 are
// not rounded to one. True does not match 1, and Null and Unassigned match nothing. The variable
// big holds 4294967294, beyond the 32-bit range, and must fall through to else.
TEST_F(PascalCompile, IntegerCaseLabelsMatchWhatTheyMatchedAsPushedValues) {
  const String source =
      "function Pick(v): String; begin\n"
      "  case v of 1: Result := 'one'; 2, 3: Result := 'two or three'; -4: Result := '-4';\n"
      "    2147483647: Result := 'max'; else Result := 'other' end; end;\n"
      "var big; begin big := 2147483647; big := big * 2;\n"
      "  PrintLn(Pick(1)); PrintLn(Pick(3)); PrintLn(Pick(-4)); PrintLn(Pick(2147483647));\n"
      "  PrintLn(Pick(4)); PrintLn(Pick(2.0)); PrintLn(Pick(2.5)); PrintLn(Pick('2'));\n"
      "  PrintLn(Pick(' 3')); PrintLn(Pick('1.0')); PrintLn(Pick(True)); PrintLn(Pick(Null));\n"
      "  PrintLn(Pick(Unassigned)); PrintLn(Pick(big)); PrintLn(Pick(1.0000000001)) end;";
  EXPECT_EQ(Run(source).split(u'\n').join(u'|'),
            "one|two or three|-4|max|other|two or three|other|two or three|two or three|one|"
            "other|other|other|other|other|");
}

// With short evaluation, the state a new scripter has here, the code for "or" and "and" holds a
// conditional test that can pass over the right operand. With it switched off both operands are
// pushed before OperOr, so the right one is evaluated whatever the left one gives.
TEST_F(PascalCompile, ShortCircuitTestsDependOnTheSetting) {
  const String withShort = Ops("var a, b; begin a := a or b end;");
  EXPECT_TRUE(withShort.contains("OperXor JumpIfFalse")) << withShort.toStdString();
  EXPECT_TRUE(Ops("var a, b; begin a := a and b end;").contains("TestIfFalse"));
  FScripter.SetShortBooleanEval(false);
  EXPECT_EQ(Ops("var a, b; begin a := a or b end;"),
            "GlobalPrepare Prepare PushGlobalVar PushGlobalVar OperOr StoreGlobalVar PushVar Ret");
}

// The loop bodies are "i := i" on purpose: they push no constants that could be mistaken for the
// step.
TEST_F(PascalCompile, StepsAreConstants) {
  const String doubles = Ops("var i; begin for i := 1 to 2 step 0.5 do i := i end;");
  EXPECT_TRUE(doubles.contains("PushDouble")) << doubles.toStdString();
  const String integers = Ops("var i; begin for i := 3 downto 1 do i := i end;");
  EXPECT_TRUE(integers.contains("OperGE")) << integers.toStdString();
  // Keeps the last integer push. The source gives 3 and 1, and the step comes after them, so the
  // value left is the -1 that downto stands for.
  const TSimplifiedCode* step = nullptr;
  for (TSimplifiedCode* code : Script()->Instructions())
    if (code->OpCode == inPushInteger) step = code;
  ASSERT_TRUE(step);
  EXPECT_EQ(step->valueInt64, -1);
}

// ---- Declarations ----------------------------------------------------------------------------

TEST_F(PascalCompile, ParametersAndResult) {
  // The mask has one bit per parameter, counted from the lowest: c is the third parameter and
  // passed by reference, giving 1 shifted left by 2, which is 4. Result is a variable of the
  // routine but not a parameter, hence its argument index of -1.
  SetSource("function F(a, b: Integer; var c): Boolean; begin end; begin end;");
  FScripter.Compile();
  TatRoutineInfo* f = Script()->ScriptInfo()->RoutineByName("F");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ArgCount(), 3);
  EXPECT_EQ(f->ByRefArgMask(), 4);
  TatVariableInfo* a = f->VariableByName("a");
  TatVariableInfo* c = f->VariableByName("c");
  TatVariableInfo* result = f->VariableByName("Result");
  EXPECT_EQ(a->ArgIndex(), 0);
  EXPECT_EQ(a->TypeDecl(), "Integer");
  EXPECT_EQ(f->VariableByName("b")->ArgIndex(), 1);
  EXPECT_EQ(c->ArgIndex(), 2);
  EXPECT_EQ(c->Modifier(), moVar);
  EXPECT_EQ(result->ArgIndex(), -1);
  EXPECT_EQ(result->TypeDecl(), "Boolean");
  EXPECT_EQ(f->ResultIndex(), result->VarIndex());
}

// Use calls Make while just the forward declaration is known, so the result type has to be there
// before the body is read and must survive the completion. In the failing source the position 2,14
// is the colon after the second Make, where the differing type begins.
TEST_F(PascalCompile, CompletingAForwardFunctionKeepsItsResultType) {
  SetSource(
      "function Make: TTestList; forward;\n"
      "procedure Use; begin Make end;\n"
      "function Make: TTestList; begin Result := TTestList.Create end;\n"
      "begin end;");
  EXPECT_NO_THROW(FScripter.Compile());
  TatRoutineInfo* make = Script()->ScriptInfo()->RoutineByName("Make");
  ASSERT_TRUE(make);
  EXPECT_EQ(make->ResultTypeDecl(), "TTestList");
  EXPECT_EQ(make->ResultClass(), FListClass);
  EXPECT_EQ(make->VariableByName("Result")->DeclaredClass(), FListClass);
  // Another result type than the forward declaration's is a difference.
  EXPECT_EQ(CompileError("function Make: TTestList; forward;\n"
                         "function Make: TObject; begin end;\n"
                         "begin end;"),
            "Implementation of routine 'Make' differs from previous declaration.\r\n"
            "Source position: 2,14");
}

// An external routine is stored with an @ before its name, so looking up the plain name finds
// nothing. Clauses left out have defaults: Quiet gets the register convention and its own name as
// the name in the library. The source is compiled but not run.
TEST_F(PascalCompile, ExternalRoutinesAreRecordedUnderAnotherName) {
  SetSource(
      "function Beep(f, d): Integer; stdcall; external 'kernel32.dll' name 'Beep2';\n"
      "procedure Quiet; external 'libq.so';\n"
      "begin end;");
  FScripter.Compile();
  TatScriptInfo* info = Script()->ScriptInfo();
  EXPECT_FALSE(info->RoutineByName("Beep"));
  TatRoutineInfo* beep = info->RoutineByName("@Beep");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->CallingConvention(), ccStdCall);
  EXPECT_EQ(beep->ExternalDll(), "kernel32.dll");
  EXPECT_EQ(beep->ExternalName(), "Beep2");
  EXPECT_EQ(beep->ArgCount(), 2);
  TatRoutineInfo* quiet = info->RoutineByName("@Quiet");
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->CallingConvention(), ccRegister);
  EXPECT_EQ(quiet->ExternalName(), "Quiet");
}

// The first run finds n Null and makes it 1. Executing again without compiling finds that 1 and
// gives 2. Run compiles first, which resets the variable, so the count starts over at 1.
TEST_F(PascalCompile, UnitVariablesLiveUntilTheNextCompile) {
  const String source = "var n; begin if n = Null then n := 0; n := n + 1; Result := n end;";
  EXPECT_EQ(Run(source), "1\n");
  EXPECT_EQ(VarToString(FScripter.Execute()), "2");
  EXPECT_EQ(Run(source), "1\n");
}

// Compares text alone; nothing is compiled. The line ends must be carriage return and line feed.
TEST_F(PascalCompile, WatchScriptStoresTheExpression) {
  EXPECT_EQ(Script()->BuildWatchScript("w", "a + 1"),
            "procedure ____Dummy; begin end;\r\nvar w;\r\nbegin\r\n  w := a + 1;\r\nend;");
}

// ---- Host classes ----------------------------------------------------------------------------

TEST_F(PascalCompile, MembersOfDeclaredClassesBindWhenCompiling) {
  // L has a declared class, and Me declares its result class too, so the compiler knows the class
  // at every step of L.Me.Me.Count.
  EXPECT_EQ(Run("var L: TTestList;\n"
                "begin\n"
                "  L := TTestList.Create;\n"
                "  L.Add(10); L.Add(20);\n"
                "  L.Name := 'mine';\n"
                "  PrintLn(L.Count);\n"
                "  PrintLn(L.Name);\n"
                "  PrintLn(L.Me.Me.Count);\n"
                "  L.Free;\n"
                "end;"),
            "2\nmine\n2\n");
  // The class method runs on the class, the others on the object, bound to their members.
  EXPECT_EQ(FindOp(inCallClassProc)->vString(), "Create");
  // Create is a CallClassProc, so the first CallProc is L.Add(10). Its vInteger3 is packed: the
  // low two bits are set for this method call, and the bits from 17 up are nonzero once the class
  // is known. A late call has exactly 3, which leaves zero after the shift.
  const TSimplifiedCode* add = FindOp(inCallProc);
  EXPECT_EQ(add->vString(), "Add");
  EXPECT_EQ(add->vInteger3 & 3, 3);
  EXPECT_NE(add->vInteger3 >> 17, 0) << "bound to its class, not late";
}

// L is declared without a type, so its members are looked up by name while the script runs. Both
// cast forms, TTestList(L) and "L as TTestList", must accept the object and leave it usable.
TEST_F(PascalCompile, UntypedValuesBindLate) {
  EXPECT_EQ(Run("var L;\n"
                "begin\n"
                "  L := TTestList.Create;\n"
                "  L.Add('a');\n"
                "  PrintLn(L.Count);\n"
                "  PrintLn(TTestList(L).Count);\n"
                "  L := L as TTestList;\n"
                "  PrintLn(L.Count);\n"
                "  L.Free;\n"
                "end;"),
            "1\n1\n1\n");
  const TSimplifiedCode* add = FindOp(inCallProc);
  EXPECT_EQ(add->vString(), "Add");
  EXPECT_EQ(add->vInteger3, 3) << "a method bound by name";
  EXPECT_TRUE(FindOp(inCastClass));
}

// L[1] goes through the setter of Items and L[0] through its getter, with the same result as
// naming the property. L.Me[0] shows that the index also works on an object a method returns.
TEST_F(PascalCompile, DefaultIndexedProperty) {
  EXPECT_EQ(Run("var L: TTestList;\n"
                "begin\n"
                "  L := TTestList.Create;\n"
                "  L.Add('a'); L.Add('b');\n"
                "  L[1] := 'B';\n"
                "  PrintLn(L[0] + L[1]);\n"
                "  PrintLn(L.Items[1]);\n"
                "  PrintLn(L.Me[0]);\n"
                "end;"),
            "aB\nB\na\n");
  const TSimplifiedCode* save = FindOp(inSaveStackValue);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->vInteger, 1);
  EXPECT_TRUE(FindOp(inLoadStackValue));
}

// Later names in the with list are the inner ones, so b is asked before a. Add, Name and Items
// then reach b: a.Count stays 0, b.Count is 1 and the new name ends up in b. Searching a first
// would swap the counts.
TEST_F(PascalCompile, WithResolvesMembersInnermostFirst) {
  EXPECT_EQ(Run("var a, b: TTestList;\n"
                "begin\n"
                "  a := TTestList.Create; b := TTestList.Create;\n"
                "  a.Name := 'A'; b.Name := 'B';\n"
                "  with a, b do begin\n"
                "    Add(1);\n"
                "    PrintLn(Name);\n"
                "    Name := 'b2';\n"
                "    PrintLn(Items[0]);\n"
                "  end;\n"
                "  PrintLn(a.Count); PrintLn(b.Count); PrintLn(b.Name);\n"
                "end;"),
            "B\n1\n0\n1\nb2\n");
  EXPECT_TRUE(FindOp(inWithObject));
}

TEST_F(PascalCompile, VariablesPassByReferenceOnlyToVarParameters) {
  // The values trace both ways of handing back a result: Twice makes 5 into 10, then Grow adds the
  // two items of the list and gives 12.
  EXPECT_EQ(Run("var n, L: TTestList;\n"
                "begin\n"
                "  n := 5;\n"
                "  Twice(n);\n"
                "  PrintLn(n);\n"
                "  L := TTestList.Create; L.Add(0); L.Add(0);\n"
                "  L.Grow(n);\n"
                "  PrintLn(n);\n"
                "  L.Add(n);\n"
                "end;"),
            "10\n12\n");
  // Twice takes a reference; Add takes a value, so its plain variable goes back to a plain push.
  const TSimplifiedCode* previous = nullptr;
  const TSimplifiedCode* beforeTwice = nullptr;
  const TSimplifiedCode* beforeAdd = nullptr;
  for (TSimplifiedCode* code : Script()->Instructions()) {
    if (code->OpCode == inCallProc && code->vString() == "Twice") beforeTwice = previous;
    // The two L.Add(0) calls match as well, but a later match overwrites an earlier one, which
    // leaves the instruction before L.Add(n).
    if (code->OpCode == inCallProc && code->vString() == "Add") beforeAdd = previous;
    previous = code;
  }
  ASSERT_TRUE(beforeTwice && beforeAdd);
  EXPECT_EQ(beforeTwice->OpCode, inPushGlobalVarByRef);
  EXPECT_EQ(beforeAdd->OpCode, inPushGlobalVar);
  // Column 32 is the first character of the argument: an expression has no variable that Grow
  // could write to.
  EXPECT_EQ(CompileError("var L: TTestList; begin L.Grow(1 + 2) end;"),
            "Method 'Grow' expects variable reference.\r\nSource position: 1,32");
}

// The same member gives different errors depending on how it is used: L.Nothing is an unknown
// identifier, while L.Nothing(1) is an unknown method. When adding a case, write the message
// without its final period and position.
TEST_F(PascalCompile, HostMemberErrors) {
  struct TCase {
    const char* Source;
    const char* Message;
  } cases[] = {
      {"var L: TTestList; begin L.Count := 1 end;", "Property 'Count' cannot be written"},
      {"var L: TTestList; begin L.Count end;", "Property 'Count' cannot be called as a method"},
      {"var L: TTestList; begin x := L.Items end;",
       "Invalid array indexing for property 'Items'. Expected 1 dimensions"},
      {"var L: TTestList; begin x := L.Clear end;", "Method 'Clear' not result any value"},
      {"var L: TTestList; begin L.Add end;",
       "Not enough actual parameters for method 'Add'. Expected 1 parameters"},
      {"var L: TTestList; begin L.Slice end;",
       "Not enough actual parameters for method 'Slice'. Expected 1 to 2 parameters"},
      {"var L: TTestList; begin L.Add(1, 2) end;",
       "Too many parameters for method 'Add'. Expected 1 parameters"},
      {"var L: TTestList; begin L.Add := 1 end;", "Assign to method 'Add' is not allowed"},
      {"var L: TTestList; begin L.Add() := 1 end;", "Assign to method 'Add' is not allowed"},
      {"var L: TTestList; begin L.Count.Name end;", "Object required to access member: 'Name'"},
      {"var L: TTestList; begin L.Nothing end;", "Unknown member identifier: 'Nothing'"},
      {"var L: TTestList; begin x := L.Add(1).Count end;", "Method 'Add' not result an object"},
      {"var L: TTestList; begin x := L.Add(1)[0] end;",
       "Method indexation as an array is not supported"},
      {"var L: TTestList; begin L.Nothing(1) end;", "Unknown member method: 'Nothing'"},
      {"procedure P; begin end; begin x := P as TTestList end;",
       "Object required to cast to 'TTestList'"},
  };
  FScripter.SetOptionExplicit(false);
  for (const TCase& c : cases) {
    // The period and line break are part of the comparison, so a message that merely starts the
    // same way does not pass. A source that compiles gives an empty message and fails too.
    const String message = CompileError(c.Source);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.Message) + QStringLiteral(".\r\n")))
        << c.Source << "\n  gives: " << message.toStdString();
  }
}

// A method of an object of no declared class, called by its bare name, is held to its
// argument count when the script runs, as the compiler holds a method of a known class.
TEST_F(PascalCompile, LateMethodsCalledByTheirBareNameCheckTheirArguments) {
  // L has no declared type in these sources, so the compiler cannot know how many arguments Add or
  // Slice need. L.Clear and L.Add(1) show that correct calls get through the check.
  struct TCase {
    const char* Call;
    const char* Message;  // empty: the call runs
  } cases[] = {
      {"L.Add", "Not enough actual parameters for method 'Add'. Expected 1 parameters"},
      {"L.Slice", "Not enough actual parameters for method 'Slice'. Expected 1 to 2 parameters"},
      {"x := L.Add", "Not enough actual parameters for method 'Add'. Expected 1 parameters"},
      {"L.Clear", ""},
      {"L.Add(1)", ""},
  };
  for (const TCase& c : cases) {
    SetSource(QStringLiteral("var L, x; begin L := TTestList.Create; %1; end;")
                  .arg(QLatin1String(c.Call)));
    // Starts empty for each call and is filled just by a runtime error, which is how a call that
    // runs compares equal to the empty text in the table.
    String message;
    try {
      FScripter.Compile();
      FScripter.Execute();
    } catch (const EatScripterRuntime& e) {
      message = e.OriginalMessage();
    }
    // Cuts off the source position, which follows the first period and line break. A message
    // without that separator is taken whole.
    EXPECT_EQ(message.section(QStringLiteral(".\r\n"), 0, 0).toStdString(), c.Message) << c.Call;
  }
}

// Registers the names it is asked for that it knows, and asks for another try.
struct TUnknownNames : public TObject {
  // Must be set before the first compile, because Handle registers the method through it.
  TatCustomScripter* Scripter = nullptr;
  int Asked = 0;
  void Handle(TObject*, TElementContext& AContext) {
    ++Asked;
    // The comparison ignores case, as Pascal names do. For other names the context is left as it
    // was, and the compiler goes on to report an unknown identifier.
    if (AContext.ElementName.compare(QLatin1String("Answer"), Qt::CaseInsensitive) != 0) return;
    Scripter->DefineMethod(
        QStringLiteral("Answer"), 0, tkInteger, nullptr,
        TMachineProc(
            +[](void*, TatVirtualMachine* m) { m->ReturnOutputArg(42); }, nullptr));
    // Makes the compiler look the name up again. The method has to be registered by then, or the
    // second look would find no more than the first.
    AContext.RepeatChecking = true;
  }
};

TEST_F(PascalCompile, TheHostMaySupplyUnknownNames) {
  TUnknownNames names;
  names.Scripter = &FScripter;
  FScripter.OnUnknownElement = Bind<&TUnknownNames::Handle>(&names);
  EXPECT_EQ(Run("PrintLn(Answer);"), "42\n");
  // One question is enough: the repeated lookup finds the new method and does not come back to the
  // handler.
  EXPECT_EQ(names.Asked, 1);
  // Column 18 is the semicolon, after the whole call, and not the start of Question at column 9.
  EXPECT_EQ(CompileError("PrintLn(Question);"),
            "Unknown identifier or variable is not declared: 'Question'.\r\nSource position: 1,18");
  EXPECT_EQ(names.Asked, 2);
  // The handler points to a local object, while the scripter belongs to the fixture and outlives
  // this function, so the binding has to go first.
  FScripter.OnUnknownElement = {};
}

// The shared resolution also serves Basic's "New C(args)", whose class is a class with a class
// method Create; the Pascal grammar has no such clause, so the element is driven directly.
class TNewClauseScript : public TatPascalScript {
  // Gives the test a way to the element compilation that a parsed source would normally lead to,
  // with the description of the element filled in by hand.
  ORV_CLASS(TNewClauseScript, TatPascalScript)
public:
  using TatPascalScript::TatPascalScript;

  // The instructions the clause compiles to, or the compile error it gives.
  String CompileNew(const String& AClassName, int AArgCount) {
    // Describes a read of the class name with a New clause. HasArgList and ArgCount must agree
    // with the pushes emitted below, since the argument check relies on them.
    TElementShape shape;
    shape.Context.ElementName = AClassName;
    shape.Context.Operation = doRead;
    shape.Context.IsNewClause = true;
    shape.Context.HasArgList = AArgCount > 0;
    shape.Context.ArgCount = AArgCount;
    // The script may already hold code from an earlier call, so the listing starts at the next
    // free position.
    const int first = CodeLine() + 1;
    BeginArgList(AArgCount > 0);
    // The pushed values do not matter; they stand in for compiled arguments, which come before the
    // code of the element itself.
    for (int i = 0; i < AArgCount; ++i) Emit(inPushInteger);
    EndArgList(AArgCount > 0);
    try {
      CompileElement(shape);
    } catch (const EatCompileError& e) {
      return e.Message();
    }
    QStringList names;
    // Skips the argument pushes, leaving what CompileElement added.
    for (int i = first + AArgCount; i <= CodeLine(); ++i) {
      const TSimplifiedCode* code = Instructions().At(i);
      // An instruction without a text still gets the space after its name, which is why the
      // expected listing ends in "PushOutput ".
      names << QString::fromLatin1(InstructionName(code->OpCode) + 2) + u' ' + code->vString();
    }
    return names.join(u',');
  }
};
ORV_IMPLEMENT_CLASS(TNewClauseScript, "PascalCompileTest")

TEST_F(PascalCompile, ANewClauseCallsTheClassCreate) {
  // The three calls use one script, one after another. Create is declared without parameters, so a
  // single argument is one too many, and a class name that is not registered has no Create to
  // find. No source was parsed, so the errors give position 1,1.
  auto* script = new TNewClauseScript(FScripter.Scripts());
  EXPECT_EQ(script->CompileNew("TTestList", 0), "CallClassProc Create,PushOutput ");
  EXPECT_EQ(script->CompileNew("TTestList", 1),
            "Too many parameters for method 'Create'. Expected 0 parameters.\r\n"
            "Source position: 1,1");
  EXPECT_EQ(script->CompileNew("Nothing", 0),
            "Unknown class or create method not found in class: 'Nothing'.\r\n"
            "Source position: 1,1");
}

// ---- Rulings ---------------------------------------------------------------------------------

TEST_F(PascalCompile, ADirectiveActsOncePerRemarkHoweverOftenTheParserPassesIt) {
  auto* script = static_cast<TatPascalScript*>(Script());
  TatSyntaxParser& parser = script->SyntaxParser();
  // Takes a copy of the handler the script installed before it is replaced, so that the counting
  // handler can pass the remark on and the directive still does its work.
  const TExtractRemarkEvent directive = parser.OnExtractRemark();
  int calls = 0;
  parser.SetOnExtractRemark([&](TatSyntaxParser* p, int first, int last) {
    ++calls;
    directive(p, first, last);
  });
  // The statement is tried as an assignment before it is found to be a call: the parser
  // passes the remark twice.
  SetSource("procedure Foo; begin end;\nbegin\n  Foo{$CLASS TCountedOnce};\nend;");
  FScripter.Compile();
  // The count is of calls to the handler, not of passes over the text. The two checks below
  // confirm that the one call did take effect.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Script()->ScriptInfo()->ScriptClassName(), "TCountedOnce");
  EXPECT_EQ(Script()->ScriptInfo()->Behavior(), sbClass);
}

// Parentheses, blocks and if statements each nest in their own way, and all three have to end in
// the same compile error. The limit lies somewhere between the 200 levels that must work and the
// 100000 that must not.
TEST_F(PascalCompile, DeepNestingIsACompileError) {
  const int depth = 100000;
  const String sources[] = {
      QStringLiteral("x := ") + QString(depth, u'(') + u'1' + QString(depth, u')') + u';',
      QStringLiteral("begin ").repeated(depth) + QStringLiteral("x := 1") +
          QStringLiteral(" end").repeated(depth),
      QStringLiteral("if 1 then ").repeated(depth) + QStringLiteral("x := 1;"),
  };
  for (const String& source : sources) {
    const String message = CompileError(source);
    EXPECT_TRUE(message.startsWith("Statements or expressions are nested too deeply.\r\n"))
        << source.left(20).toStdString() << ": " << message.toStdString();
  }
  // Moderate nesting compiles and runs.
  EXPECT_EQ(Run(QStringLiteral("PrintLn(") + QString(200, u'(') + "7" + QString(200, u')') + ");"),
            "7\n");
}

// P uses an undeclared y and an unknown Nowhere. The errors must neither be thrown nor stop the
// reading: the script stays uncompiled, yet the variable x that P introduces by assigning to it is
// on record.
TEST_F(PascalCompile, SilentCompileGoesOnAfterErrors) {
  SetSource("procedure P; begin x := y; Nowhere(1) end; begin z := 1 end;");
  EXPECT_NO_THROW(Script()->SilentCompile());
  EXPECT_FALSE(Script()->Compiled());
  TatRoutineInfo* p = Script()->ScriptInfo()->RoutineByName("P");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->VariableByName("x"));
}

// A compile that runs lets go of the parser's copy of the source; compiling again builds it anew
// and makes the same code. A silent compile (code insight) keeps it.
TEST_F(PascalCompile, ACompileLetsGoOfTheParserInputAndCompilesAgainTheSame) {
  const String source = QStringLiteral(
      "var t; procedure P(a: Integer); begin t := a * 2 end; begin P(21); PrintLn(t) end;");
  EXPECT_EQ(Run(source), "42\n");
  TatSyntaxParser& parser = static_cast<TatPascalScript*>(Script())->SyntaxParser();
  EXPECT_TRUE(parser.Input().isEmpty());
  // Taken as text before the second compile, so the comparison does not depend on instructions
  // that are built anew.
  const String listing = ListingText(Script()->Instructions());
  FScripter.Compile();
  EXPECT_EQ(ListingText(Script()->Instructions()), listing);
  // Execute is called directly here, without the clearing that Run does, so the earlier 42 has to
  // be removed first.
  FOut.clear();
  FScripter.Execute();
  EXPECT_EQ(FOut, "42\n");
  Script()->SilentCompile();
  EXPECT_FALSE(parser.Input().isEmpty());
}

// Names and type names that many declarations repeat are kept once a unit.
TEST_F(PascalCompile, DeclarationsShareTheirNamesAndTypeNames) {
  // Two routines with the same declarations, so that each name and type name occurs at least twice
  // in the unit.
  SetSource(
      "function F(i: Integer): Integer; var s: String; begin Result := i end;\n"
      "function G(i: Integer): Integer; var s: String; begin Result := i end;\n"
      "begin end;");
  FScripter.Compile();
  TatRoutineInfo* f = Script()->ScriptInfo()->RoutineByName("F");
  TatRoutineInfo* g = Script()->ScriptInfo()->RoutineByName("G");
  ASSERT_TRUE(f && g);
  for (const char* name : {"i", "s", "Result"}) {
    const TatVariableInfo* a = f->VariableByName(QString::fromLatin1(name));
    const TatVariableInfo* b = g->VariableByName(QString::fromLatin1(name));
    ASSERT_TRUE(a && b) << name;
    // Compares the addresses of the character data, not the characters. Two equal strings with
    // separate buffers fail here; the texts of the type names are compared on their own first, to
    // tell a wrong type from one that is not shared.
    EXPECT_EQ(a->VarName().constData(), b->VarName().constData()) << name;
    EXPECT_EQ(a->TypeDecl(), b->TypeDecl()) << name;
    EXPECT_EQ(a->TypeDecl().constData(), b->TypeDecl().constData()) << name;
  }
  EXPECT_EQ(f->VariableByName("s")->TypeDecl(), QStringLiteral("String"));
}

// Hidden locals (a for loop's final value, case selectors) are numbered within their routine:
// routines alike add no texts of their own to the unit's, and nested ones stay apart.
TEST_F(PascalCompile, HiddenLocalsAreNumberedWithinTheirRoutine) {
  // F(3) takes the inner else at i = 1 for 1, then adds 2 at i = 2 and again at i = 3, giving 5.
  // G(2) matches the inner label for 10 and adds 2 at i = 2, giving 12. A selector shared between
  // the nested cases would upset these sums.
  const String routine = QStringLiteral(
      "function %1(n: Integer): Integer; var i, k: Integer;\n"
      "begin\n"
      "  k := 0;\n"
      "  for i := 1 to n do\n"
      "    case i of 1: case n of 2: k := k + 10; else k := k + 1; end; else k := k + 2; end;\n"
      "  Result := k\n"
      "end;\n");
  const String main = QStringLiteral("begin PrintLn(F(3)); PrintLn(G(2)) end;");
  EXPECT_EQ(Run(routine.arg("F") + routine.arg("G") + main), "5\n12\n");
  const int texts = Script()->Instructions().Strings().Count();
  TatRoutineInfo* f = Script()->ScriptInfo()->RoutineByName("F");
  TatRoutineInfo* g = Script()->ScriptInfo()->RoutineByName("G");
  ASSERT_TRUE(f && g);
  // Loops and cases draw on one counter: the loop takes 1, the outer case 2 and the inner case 3.
  // It starts again in G, so both routines have the same three names.
  for (const char* name : {"#ForStop1", "#Case2", "#Case3"}) {
    EXPECT_TRUE(f->VariableByName(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(g->VariableByName(QString::fromLatin1(name))) << name;
  }
  // A third routine alike adds its name only.
  EXPECT_EQ(Run(routine.arg("F") + routine.arg("G") + routine.arg("H") + main), "5\n12\n");
  // The count from before H was added is the base. Hidden names numbered across the unit would
  // bring further new texts with H and break the sum.
  EXPECT_EQ(Script()->Instructions().Strings().Count(), texts + 1);
}

// Every name the front end reads is taken off the compile-time stack again: a long unit would
// otherwise keep a string for each declaration until the next compile.
TEST_F(PascalCompile, DeclarationsLeaveNoNamesBehind) {
  // The sources cover the declarations that read names: variable lists, parameters, forward
  // routines and their completion, constants and arrays in both bound forms.
  for (const char* source : {
           "var a, b, c: Integer; begin a := 1 end;",
           "function F(x, y: Integer; var z: Integer): Integer; var i, j: Integer;\n"
           "begin for i := 1 to x do j := j + i; Result := j end;\n"
           "procedure P; forward;\n"
           "procedure P; var s: String; begin s := 'a' end;\n"
           "const k = 3; var t; begin t := F(1, 2, t) + k end;",
           "var a: array[3] of Integer; procedure Q; var b, c: array[0..2] of String; begin end;\n"
           "begin a[0] := 1 end;"}) {
    SetSource(QString::fromLatin1(source));
    FScripter.Compile();
    // Names can be left in two places, the script's identifier stack and the front end's own
    // store, and both must be empty after the compile.
    EXPECT_TRUE(Script()->StackEmpty(stIdentifierList)) << source;
    EXPECT_TRUE(static_cast<TatFrontEndScript*>(Script())->IdentifiersEmpty()) << source;
  }
}

// The front end keeps the names it reads for the next uses of the same text; a unit of more
// names than it keeps (two spellings of each variable's name), compiles every name to its own
// variable.
TEST_F(PascalCompile, AUnitOfManyNamesReadsEachNameAsWritten) {
  // 2100 variables, each written with a capital and a small v, make 4200 spellings. Both spellings
  // must lead to one variable.
  QStringList names, stores;
  for (int i = 0; i < 2100; ++i) {
    names << QStringLiteral("V%1").arg(i);
    stores << QStringLiteral("V%1 := %1; v%1 := v%1 + 1;").arg(i);
  }
  const String source =
      QStringLiteral("var %1;\nbegin\n%2\nPrintLn(v1 + V2000 + v2099 - V2098)\nend;")
          .arg(names.join(u", "), stores.join(u'\n'));
  // Variable i ends as i + 1, so the sum is 2 + 2001 + 2100 - 2099 = 2004. A name taken for its
  // neighbour would change it.
  EXPECT_EQ(Run(source), "2004\n");
}

// A name read again finds what it stands for where it is read: a global, a routine's own
// variable of the same name, the global again in the next routine.
TEST_F(PascalCompile, ANameStandsForTheVariableOfTheRoutineItIsReadIn) {
  // A sets both globals to 1. B prints its own G and its parameter H, 2 + 5 = 7, and leaves the
  // globals alone. C then raises the global G to 11 and prints 11 + 1 = 12, and the main block
  // prints 11. A lookup remembered from B would give C the wrong variables.
  EXPECT_EQ(Run("var G, H;\n"
                "procedure A; begin G := 1; H := G end;\n"
                "procedure B(H: Integer); var G; begin G := 2; PrintLn(G + H) end;\n"
                "procedure C; begin G := G + 10; PrintLn(G + H) end;\n"
                "begin A; B(5); C; PrintLn(G) end;"),
            "7\n12\n11\n");
}

}  // namespace
}  // namespace orv
