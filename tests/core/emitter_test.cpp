// The code emitter: instruction list, labels, compile-time stacks, variables, merged stores,
// bound member operands and compile errors.

#include "source/core/script_exceptions.h"
#include "tests/core/script_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// Drives the code emitter by hand, one call at a time, and checks the instructions, compile-time
// state and messages that result. Tests build on a single script: AppendInstruction adds at the
// end, UseLabel and GenerateStoreVar then act on that last instruction, and DefineLabel marks the
// place right after it, so the order of calls is what is being tested. Jump operands are
// zero-based instruction indexes. Source positions are zero-based offsets into the text, while
// messages give line and column counted from 1. GoogleTest builds a new fixture for each test, so
// no labels or variables carry over.
class EmitterTest : public ::testing::Test {
protected:
  EmitterTest() : S(F.NewScript()) {}

  // The message of the compile error ACall raises ("" when none).
  template <class F>
  static String CompileErrorOf(F ACall) {
    // Only a compile error is turned into text. Another exception type passes through and fails
    // the test, so it cannot be mistaken for the "no error" result.
    try {
      ACall();
    } catch (const EatCompileError& e) {
      return e.Message();
    }
    return {};
  }

  // Declares a routine with no first instruction and makes it current, so that later non-global
  // DeclareVariable calls and name lookups work on it. Tests that need a routine with emitted code
  // call DeclareRoutine themselves and pass its inPrepare.
  TatRoutineInfo* Routine(const char* AName) {
    TatRoutineInfo* routine = S->ScriptInfo()->DeclareRoutine(QString::fromLatin1(AName),
                                                              nullptr, false);
    S->SetCurrentRoutine(routine);
    return routine;
  }

  // Must stay declared before S: members are initialised in declaration order, and the constructor
  // obtains S from this one.
  TScriptFixture F;
  TTestScript* S;
};

// ---- Instruction list ------------------------------------------------------------------------

TEST_F(EmitterTest, InstructionsAreIndexedFromZeroAndZeroFilled) {
  // CodeLine is the index of the last instruction, not a count, so an empty list gives -1 and
  // CodeLine() + 1 is the index the next instruction will get.
  EXPECT_EQ(S->CodeLine(), -1);
  TSimplifiedCode* first = S->AppendInstruction(inPushInteger);
  EXPECT_EQ(S->CodeLine(), 0);
  EXPECT_EQ(first->vInteger, 0);
  EXPECT_EQ(first->valueInt64, 0);
  EXPECT_TRUE(first->vString().isEmpty());
  EXPECT_EQ(first->vDebugInfo(), 0);
  S->AppendInstruction(inRet);
  EXPECT_EQ(S->CodeLine(), 1);
  EXPECT_EQ(S->FirstInstruction(), first);
  EXPECT_EQ(first->Next(), S->LastInstruction());
}

// A pending label use must follow its instruction when that is taken out and appended again. The
// jump starts at index 1, leaves, and returns at index 2 after the save. With inRet at 3, the
// label defined last stands for index 4.
TEST_F(EmitterTest, ExtractedInstructionMovesBehindALaterOneWithItsPendingJump) {
  S->AppendInstruction(inPushInteger);
  S->AppendInstruction(inJump);
  // Names no instruction: the use is recorded for the last one appended, here the inJump, so it
  // has to come before the extraction.
  S->UseLabel(QStringLiteral("later"));
  TSimplifiedCode* moved = S->ExtractLastInstruction();
  EXPECT_EQ(moved->OpCode, inJump);
  EXPECT_EQ(S->CodeLine(), 0);
  TSimplifiedCode* save = S->AppendInstruction(inSaveStackValue);
  TSimplifiedCode* jump = S->AppendInstructionRecord(moved);
  EXPECT_EQ(S->CodeLine(), 2);
  EXPECT_EQ(S->LastInstruction(), jump);
  EXPECT_EQ(jump->OpCode, inJump);
  // The save takes index 1, which the jump had. Were the pending use tied to the index rather than
  // to the instruction, the patch would land here.
  EXPECT_EQ(S->Instructions()[1], save);
  EXPECT_EQ(save->Next(), jump);
  S->AppendInstruction(inRet);
  S->DefineLabel(QStringLiteral("later"));
  EXPECT_EQ(jump->vInteger, 4);  // the jump was patched at its new place
  EXPECT_EQ(save->vInteger, 0) << "the slot the jump left keeps none of its label uses";
}

// ---- Labels ----------------------------------------------------------------------------------

TEST_F(EmitterTest, ForwardUsesArePatchedWhenTheLabelIsDefined) {
  TSimplifiedCode* a = S->AppendInstruction(inJump);
  EXPECT_EQ(S->UseLabel(QStringLiteral("End")), 0);
  TSimplifiedCode* b = S->AppendInstruction(inJumpIfFalse);
  EXPECT_EQ(S->UseLabel(QStringLiteral("END")), 0);  // names match without regard to case
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(QStringLiteral("end"));
  EXPECT_EQ(a->vInteger, 3);
  EXPECT_EQ(b->vInteger, 3);
  TSimplifiedCode* c = S->AppendInstruction(inJump);
  EXPECT_EQ(S->UseLabel(QStringLiteral("End")), 3);  // defined: written at once
  EXPECT_EQ(c->vInteger, 3);
  S->CheckUnresolvedLabels();
}

TEST_F(EmitterTest, LabelDefinedBeforeTheFirstInstructionIsDefined) {
  S->DefineLabel(QStringLiteral("Top"));
  TLabelSpec* label = S->FindLabel(QStringLiteral("top"));
  ASSERT_NE(label, nullptr);
  // A label stores the index of the instruction before it, and a jump goes to Address + 1. Before
  // any code that is -1, giving target 0, so a negative address does not mean "undefined"; the
  // Defined flag tells that.
  EXPECT_EQ(label->Address, -1);
  EXPECT_TRUE(label->Defined);
  TSimplifiedCode* jump = S->AppendInstruction(inJump);
  // The returned 0 is a real target here, though a pending use returns 0 as well. The null
  // FirstRef checked below is what shows that nothing was queued.
  EXPECT_EQ(S->UseLabel(QStringLiteral("Top")), 0);
  EXPECT_EQ(jump->vInteger, 0);
  EXPECT_EQ(label->FirstRef, nullptr);
  S->CheckUnresolvedLabels();  // nothing pending
}

// Each use takes the definition in force when it is made. The first L follows instruction 0, so
// the jump at 1 gets 1; the second follows instruction 2, so the jump at 3 gets 3, and the earlier
// jump is not patched again.
TEST_F(EmitterTest, RedefiningALabelMovesLaterUsesOnly) {
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(QStringLiteral("L"));
  TSimplifiedCode* early = S->AppendInstruction(inJump);
  S->UseLabel(QStringLiteral("L"));
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(QStringLiteral("L"));
  TSimplifiedCode* late = S->AppendInstruction(inJump);
  S->UseLabel(QStringLiteral("L"));
  EXPECT_EQ(early->vInteger, 1);
  EXPECT_EQ(late->vInteger, 3);
}

TEST_F(EmitterTest, UnknownLabelIsReportedAtItsFirstUse) {
  S->SetText(QStringLiteral("line one\r\nline two"));
  S->AppendInstruction(inPushInteger)->SetVDebugInfo(2);
  TSimplifiedCode* call = S->AppendInstruction(inCall);
  call->SetVDebugInfo(12);  // "line two", third character
  S->UseLabel(QStringLiteral("Missing"));
  // This second use lies earlier in the source but is emitted later. The error still names offset
  // 12, so "first" means first in emission order.
  S->AppendInstruction(inCall)->SetVDebugInfo(1);
  S->UseLabel(QStringLiteral("Missing"));
  EXPECT_EQ(CompileErrorOf([&] { S->CheckUnresolvedLabels(); }),
            QStringLiteral("Unknown method ou subroutine: 'Missing'.\r\nSource position: 2,3"));
}

// Names one label stands for, whatever their case, and names that are labels of their own.
struct TLabelNames {
  const char* Name;
  const char16_t* Defined;
  const char16_t* Used;
  bool Same;
};

class LabelNameTest : public EmitterTest, public ::testing::WithParamInterface<TLabelNames> {};

// The label is defined after instruction 0 and so stands for index 1. A use under the same name
// returns 1 at once, while any other name returns 0 and becomes a new pending label.
TEST_P(LabelNameTest, UseFindsTheDefinedLabelOnlyUnderTheSameName) {
  const TLabelNames& names = GetParam();
  const QString defined = QString::fromUtf16(names.Defined);
  const QString used = QString::fromUtf16(names.Used);
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(defined);
  // Equal names must hash alike or the lookup would miss the label. Different names are allowed to
  // collide, so nothing is asked of their hashes.
  if (names.Same) {
    EXPECT_EQ(TLabelIndex::HashOf(defined), TLabelIndex::HashOf(used));
  }
  S->AppendInstruction(inJump);
  EXPECT_EQ(S->UseLabel(used), names.Same ? 1 : 0);
  // Asked after UseLabel, which has by then made a label for an unknown name. For different names
  // this therefore compares two existing labels, not a label with null.
  EXPECT_EQ(S->FindLabel(used) == S->FindLabel(defined), names.Same);
}

// The pairs aim at shortcuts in case folding. "@" is 0x40 and "`" is 0x60, so they differ in the
// very bit that separates "A" from "a"; folding by that bit alone would join two distinct labels.
// The Kelvin sign is the opposite case, a character outside ASCII that must fold to an ASCII
// letter.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelNameTest,
    ::testing::Values(
        TLabelNames{"AsciiCase", u"@EndIf12", u"@endIF12", true},
        TLabelNames{"LongerThanAChunk", u"@Case12Branch345", u"@CASE12BRANCH345", true},
        TLabelNames{"OtherNumber", u"@EndIf12", u"@EndIf13", false},
        TLabelNames{"SignsDifferingInTheCaseBit", u"L@", u"L`", false},
        TLabelNames{"Prefix", u"@EndFor1", u"@EndFor", false},
        TLabelNames{"LettersBeyondAscii", u"Änderung", u"äNDERUNG", true},
        TLabelNames{"KelvinSignFoldsToK", u"\u212A", u"k", true},
        TLabelNames{"DifferentLettersBeyondAscii", u"Ärger", u"Örger", false}),
    [](const ::testing::TestParamInfo<TLabelNames>& AInfo) {
      // GoogleTest accepts only letters, digits and underscores in these names, so the case names
      // hold no spaces or signs.
      return std::string(AInfo.param.Name);
    });

TEST(LabelTextTest, PrefixesAndNumbersInDecimal) {
  EXPECT_EQ(TLabelText("@EndIf", 0).ToString(), QStringLiteral("@EndIf0"));
  EXPECT_EQ(TLabelText("@Oper", 1234567).ToString(), QStringLiteral("@Oper1234567"));
  EXPECT_EQ(TLabelText("#Case", -12).ToString(), QStringLiteral("#Case-12"));
  // The smallest int has no positive counterpart in 32 bits, so writing the sign and then negating
  // the value would overflow. It is also the longest number, at 11 characters.
  EXPECT_EQ(TLabelText("@L", INT32_MIN).ToString(), QStringLiteral("@L-2147483648"));
  EXPECT_EQ(TLabelText("@Case", INT32_MAX, "Branch", 7).ToString(),
            QStringLiteral("@Case2147483647Branch7"));
  // Prefixes too long for the text are cut, the second one first; nothing is written past it.
  const std::string longPrefix(80, 'x');
  const String cut = TLabelText(longPrefix.c_str(), INT32_MIN, longPrefix.c_str(), 5).ToString();
  // The first number survives whole: 53 characters of prefix and 11 of number make 64. Neither the
  // second prefix nor its 5 appears.
  EXPECT_EQ(cut, QString(53, u'x') + QStringLiteral("-2147483648"));
}

// ReleaseStatementLabels drops the defined "@Done" labels. It keeps the "@Kept" ones, which jumps
// still wait for, the "User" ones, which are defined but lack the "@", and "First", whose routine
// was declared without a first instruction.
TEST_F(EmitterTest, ReleasedStatementLabelsLeaveTheOthersFoundAndAreMadeAgain) {
  // Enough labels that the index grows and releases shift others back into the gaps.
  Routine("First");
  S->DefineLabel(QStringLiteral("First"));
  std::vector<TSimplifiedCode*> jumps;
  for (int i = 0; i < 300; ++i) {
    // Jump i sits at index 2i and the push after it at 2i + 1, so the loop ends with 600
    // instructions and 300 jumps waiting.
    jumps.push_back(S->AppendInstruction(inJump));
    S->UseLabel(TLabelText("@Kept", i));  // used, never defined: kept
    S->AppendInstruction(inPushInteger);
    S->DefineLabel(TLabelText("@Done", i));
    S->DefineLabel(QStringLiteral("User%1").arg(i));
  }
  S->ReleaseStatementLabels();
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(S->FindLabel(TLabelText("@Done", i)), nullptr) << i;
    ASSERT_NE(S->FindLabel(TLabelText("@Kept", i)), nullptr) << i;
    ASSERT_NE(S->FindLabel(QStringLiteral("user%1").arg(i)), nullptr) << i;
  }
  ASSERT_NE(S->FindLabel(QStringLiteral("FIRST")), nullptr);
  // The next routine's labels take the released ones' places.
  for (int i = 0; i < 300; ++i) {
    S->AppendInstruction(inPushInteger);
    S->DefineLabel(TLabelText("@Kept", i));
    // The patch must reach jumps queued before the release. For i = 0 the push just added is
    // instruction 600, so jumps[0] receives 601.
    EXPECT_EQ(jumps[i]->vInteger, S->CodeLine() + 1) << i;
    S->DefineLabel(TLabelText("@Again", i, "Branch", i + 1));
  }
  for (int i = 0; i < 300; ++i) {
    // Found in another letter case, yet Name keeps the spelling of the definition.
    TLabelSpec* label = S->FindLabel(TLabelText("@again", i, "BRANCH", i + 1));
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->Name, QStringLiteral("@Again%1Branch%2").arg(i).arg(i + 1));
  }
  // Passes only because the loop above defined every "@Kept" label; one left pending would raise
  // the error.
  S->CheckUnresolvedLabels();
}

// Statement labels by key: one label whatever the case of its words, another for any other
// number or word.
struct TLabelKeys {
  const char* Name;
  TLabelKey Defined;
  TLabelKey Used;
  bool Same;
};

class LabelKeyTest : public EmitterTest, public ::testing::WithParamInterface<TLabelKeys> {};

// Follows the same steps as the test by name: the defined label stands for index 1, so a matching
// key returns 1 and another key returns 0 and queues a label of its own.
TEST_P(LabelKeyTest, UseFindsTheDefinedLabelOnlyUnderTheSameKey) {
  const TLabelKeys& keys = GetParam();
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(keys.Defined);
  if (keys.Same) {
    EXPECT_EQ(TLabelIndex::HashOf(keys.Defined), TLabelIndex::HashOf(keys.Used));
  }
  S->AppendInstruction(inJump);
  EXPECT_EQ(S->UseLabel(keys.Used), keys.Same ? 1 : 0);
  EXPECT_EQ(S->FindLabel(keys.Used) == S->FindLabel(keys.Defined), keys.Same);
}

// A key without a second word must differ from one whose second number is merely 0, and swapped
// numbers must not match although the parts are the same.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelKeyTest,
    ::testing::Values(
        TLabelKeys{"Same", {"@EndIf", 12}, {"@EndIf", 12}, true},
        TLabelKeys{"WordsInAnotherCase", {"@Case", 3, "Branch", 2}, {"@CASE", 3, "branch", 2},
                   true},
        TLabelKeys{"OtherNumber", {"@EndIf", 12}, {"@EndIf", 13}, false},
        TLabelKeys{"OtherSecondNumber", {"@Case", 3, "Branch", 2}, {"@Case", 3, "Branch", 3},
                   false},
        TLabelKeys{"OtherSecondWord", {"@Case", 3, "Branch", 2}, {"@Case", 3, "Match", 2},
                   false},
        TLabelKeys{"WithoutTheSecondWord", {"@Case", 3, "Branch", 0}, {"@Case", 3}, false},
        TLabelKeys{"OtherPrefix", {"@EndFor", 1}, {"@EndIf", 1}, false},
        TLabelKeys{"PrefixOfAnother", {"@EndFor", 1}, {"@EndForX", 1}, false},
        TLabelKeys{"NumbersSwapped", {"@Case", 1, "Branch", 2}, {"@Case", 2, "Branch", 1},
                   false},
        TLabelKeys{"NegativeNumber", {"@EndIf", -1}, {"@EndIf", -1}, true}),
    [](const ::testing::TestParamInfo<TLabelKeys>& AInfo) {
      return std::string(AInfo.param.Name);
    });

// Lays out a loop: the push at 0, the loop label at 1, the exit test at 1, the jump back at 2 and
// the end label at 3. The backward jump is written at once, and the exit test is patched with 3
// when the end label is defined.
TEST_F(EmitterTest, StatementLabelsJumpBothWaysAndNameThemselvesInMessages) {
  S->SetText(QStringLiteral("line one\r\nline two"));
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(TLabelKey("@WhileLoop", 4));
  S->AppendInstruction(inJumpIfFalse);
  EXPECT_EQ(S->UseLabel(TLabelKey("@EndWhile", 4)), 0);  // pending until defined
  TSimplifiedCode* back = S->AppendInstruction(inJump);
  EXPECT_EQ(S->UseLabel(TLabelKey("@WhileLoop", 4)), 1);
  EXPECT_EQ(back->vInteger, 1);
  S->DefineLabel(TLabelKey("@EndWhile", 4));
  EXPECT_EQ(S->FirstInstruction()->Next()->vInteger, 3);
  EXPECT_EQ(TLabelKey("@Case", 7, "Match", 2).ToString(), QStringLiteral("@Case7Match2"));
  TSimplifiedCode* exit = S->AppendInstruction(inJump);
  exit->SetVDebugInfo(12);
  // Left undefined on purpose. The error has to rebuild the label's text from its key, and number
  // 0 still shows, as "@EndFor0".
  S->UseLabel(TLabelKey("@EndFor", 0));
  EXPECT_EQ(CompileErrorOf([&] { S->CheckUnresolvedLabels(); }),
            QStringLiteral("Unknown method ou subroutine: '@EndFor0'.\r\nSource position: 2,3"));
}

TEST_F(EmitterTest, AnEmittedRoutineIsItsOwnLabelOnceReleased) {
  // "Later" is called before it is emitted, "Early" after; both labels go with the routine.
  S->AppendInstruction(inJump);
  // Stays pending through both releases below, which is why the jump at index 0 can still be
  // patched at the end.
  S->UseLabel(QStringLiteral("___MAIN___"));
  S->DefineLabel(QStringLiteral("Early"));
  TSimplifiedCode* early = S->AppendInstruction(inPrepare);
  // Ties the name to the inPrepare at index 1. From here the routine itself can answer for its
  // address, so its defined label may be released.
  S->ScriptInfo()->DeclareRoutine(QStringLiteral("Early"), early, false);
  TSimplifiedCode* forward = S->AppendInstruction(inCall);
  EXPECT_EQ(S->UseLabel(QStringLiteral("Later")), 0);
  S->AppendInstruction(inRet);
  S->ReleaseStatementLabels();
  EXPECT_EQ(S->FindLabel(QStringLiteral("Early")), nullptr);
  ASSERT_NE(S->FindLabel(QStringLiteral("Later")), nullptr);  // still pending

  S->DefineLabel(QStringLiteral("Later"));
  TSimplifiedCode* later = S->AppendInstruction(inPrepare);
  S->ScriptInfo()->DeclareRoutine(QStringLiteral("Later"), later, false);
  // The call at index 2 waited across a release. "Later" is defined after instruction 3, so the
  // call is patched with 4, the index of its inPrepare.
  EXPECT_EQ(forward->vInteger, 4);
  TSimplifiedCode* call = S->AppendInstruction(inCall);
  // No label "Early" exists any more. The 1 comes from the routine's first instruction, and letter
  // case still does not matter.
  EXPECT_EQ(S->UseLabel(QStringLiteral("EARLY")), 1);
  EXPECT_EQ(call->vInteger, 1);
  S->AppendInstruction(inRet);
  S->ReleaseStatementLabels();
  S->AppendInstruction(inCall);
  EXPECT_EQ(S->UseLabel(QStringLiteral("later")), 4);
  // A name no routine has stays a label that waits.
  S->AppendInstruction(inCall);
  EXPECT_EQ(S->UseLabel(QStringLiteral("Nowhere")), 0);
  ASSERT_NE(S->FindLabel(QStringLiteral("Nowhere")), nullptr);

  S->DefineLabel(QStringLiteral("___MAIN___"));
  S->AppendInstruction(inPrepare);
  S->AppendInstruction(inRet);
  // Instructions 0 to 8 precede the main block, so the opening jump goes to 9.
  EXPECT_EQ(S->FirstInstruction()->vInteger, 9);
}

// ---- Compile-time stacks ---------------------------------------------------------------------

TEST_F(EmitterTest, NullMarkRestartsTheElementCount) {
  S->PushStack(stPendingOperators, Variant(7));
  S->PushStack(stPendingOperators, Variant(8));
  S->PushStackNull(stPendingOperators);
  S->PushStack(stPendingOperators, Variant(9));
  TStackElement* top = S->PeekStackElement(stPendingOperators);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Index, 0);
  EXPECT_EQ(top->Previous->Index, -1);
  EXPECT_EQ(top->Previous->Previous->Index, 1);
  EXPECT_EQ(top->Previous->Previous->Previous->Index, 0);
  EXPECT_EQ(S->PopStackAsInteger(stPendingOperators), 9);
  EXPECT_TRUE(S->PeekStackIsNull(stPendingOperators));
  // The mark is an element like the others and has to be popped before the outer group, whose top
  // is 8, can be reached.
  S->PopStack(stPendingOperators);
  EXPECT_EQ(S->PeekStackAsInteger(stPendingOperators), 8);
  EXPECT_TRUE(S->StackEmpty(stContext));  // the stacks are separate
}

TEST_F(EmitterTest, StackConversionsAndClearing) {
  S->PushStack(stIdentifierList, Variant(QStringLiteral("name")));
  S->PushStack(stContext, Variant(2.5));
  S->PushStack(stContext, Variant(true));
  // Values come back last in, first out: the boolean was pushed after 2.5, so it must be popped
  // first.
  EXPECT_TRUE(S->PopStackAsBoolean(stContext));
  EXPECT_EQ(S->PopStackAsFloat(stContext), 2.5);
  EXPECT_EQ(S->PopStackAsString(stIdentifierList), QStringLiteral("name"));
  S->PushStack(stTempVariables, Variant(1));
  S->PushStack(stContext, Variant(1));
  S->ClearStacks();
  for (TStackType stack : {stPendingOperators, stIdentifierList, stContext, stTempVariables})
    EXPECT_TRUE(S->StackEmpty(stack));
}

TEST_F(EmitterTest, PoppingAnEmptyStackIsARuntimeError) {
  for (TStackType stack : {stContext, stTempVariables}) {
    for (bool peek : {false, true}) {
      try {
        // Peeking at an empty stack raises the same error as popping, with the same wording, "pop"
        // included.
        peek ? S->PeekStack(stack) : S->PopStack(stack);
        ADD_FAILURE() << "no error";
      } catch (const EatScripterRuntime& e) {
        EXPECT_EQ(e.OriginalMessage(),
                  QStringLiteral("Empty stack when trying to pop element ") + StackTypeName(stack));
      }
    }
  }
  EXPECT_EQ(StackTypeName(stContext), QStringLiteral("stContext"));
}

// ---- Variables -------------------------------------------------------------------------------

TEST_F(EmitterTest, DeclaringGlobalsAndLocals) {
  S->ScanPos = 40;
  TatVariableInfo* g = S->DeclareVariable(QStringLiteral("g"), -1, -1, true, moNone);
  EXPECT_TRUE(g->Global());
  EXPECT_EQ(g->DeclarationSourcePos(), 40);  // -1: the scanning position
  EXPECT_EQ(S->ScriptInfo()->Globals()->Count(), 1);
  TatRoutineInfo* p = Routine("P");
  TatVariableInfo* a = S->DeclareVariable(QStringLiteral("a"), 0, 12, false, moVar);
  TatVariableInfo* local = S->DeclareVariable(QStringLiteral("g"), -1, 13, false, moNone);
  EXPECT_FALSE(local->Global());  // a local may share a global's name
  EXPECT_EQ(a->DeclarationSourcePos(), 12);
  EXPECT_EQ(p->ArgCount(), 1);
  // One bit per argument, counted from argument 0: a single moVar argument at position 0 gives 1.
  EXPECT_EQ(p->ByRefArgMask(), 1);
  // While the routine is current its local hides the global of that name. With no current routine
  // the same lookup reaches the global.
  EXPECT_EQ(S->ResolveVariable(QStringLiteral("G")), local);
  S->SetCurrentRoutine(nullptr);
  EXPECT_EQ(S->ResolveVariable(QStringLiteral("G")), g);
}

TEST_F(EmitterTest, RedeclarationsAreCompileErrors) {
  S->SetText(QStringLiteral("abc\r\ndefgh"));
  S->ScanPos = 6;
  S->DeclareVariable(QStringLiteral("g"), -1, -1, true, moNone);
  // The message points to the scanning position, not to the 1 passed in: offset 6 is the "e" of
  // the second line, so 2,2, whereas offset 1 would be 1,2.
  EXPECT_EQ(CompileErrorOf([&] { S->DeclareVariable(QStringLiteral("G"), -1, 1, true, moNone); }),
            QStringLiteral("Redeclaration of global identifier 'G'.\r\nSource position: 2,2"));
  Routine("P");
  S->DeclareVariable(QStringLiteral("x"), -1, 0, false, moNone);
  // For a local the position passed in is used: offset 7 gives 2,3, while the scanning position is
  // still 6.
  EXPECT_EQ(CompileErrorOf([&] { S->DeclareVariable(QStringLiteral("X"), -1, 7, false, moNone); }),
            QStringLiteral("Redeclaration of identifier 'X'.\r\nSource position: 2,3"));
}

TEST_F(EmitterTest, UndeclaredNamesFollowOptionExplicit) {
  TatRoutineInfo* p = Routine("P");
  F.Scripter->SetOptionExplicit(true);
  EXPECT_EQ(CompileErrorOf([&] { S->ResolveVariable(QStringLiteral("u")); }),
            QStringLiteral("Undeclared variable 'u'.\r\nSource position: 1,1"));
  F.Scripter->SetOptionExplicit(false);
  // With the option off, the lookup itself declares the missing name in the current routine, as a
  // plain variable and not an argument, so resolving can change the variable list.
  TatVariableInfo* u = S->ResolveVariable(QStringLiteral("u"));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(p->VariableByName(QStringLiteral("u")), u);  // a local of the routine
  EXPECT_EQ(S->ScriptInfo()->Globals()->Count(), 0);
  EXPECT_EQ(u->ArgIndex(), -1);
  EXPECT_EQ(u->Modifier(), moNone);
}

// A silent compile tolerates what a normal one rejects: the second x is kept and y is declared
// although OptionExplicit is on. That makes three locals (x, x, y) and two globals, and the same
// text then fails in Compile.
TEST_F(EmitterTest, SilentCompileDeclaresUndeclaredNamesAndKeepsDuplicates) {
  F.Scripter->SetOptionExplicit(true);
  S->SetText(QStringLiteral(".routine P\n.local x\n.local x\n.resolve y\n.global g\n.global g\n"
                            "Prepare 0 'P'\nRet"));
  S->SilentCompile();
  // The two states are separate: after a silent compile the script still does not count as
  // compiled.
  EXPECT_FALSE(S->Compiled());
  EXPECT_TRUE(S->SilentCompiled());
  TatRoutineInfo* p = S->ScriptInfo()->RoutineByName(QStringLiteral("P"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Variables()->Count(), 3);
  EXPECT_NE(p->VariableByName(QStringLiteral("y")), nullptr);
  EXPECT_EQ(S->ScriptInfo()->Globals()->Count(), 2);
  EXPECT_THROW(S->Compile(), EatCompileError);
}

// ---- Stores ----------------------------------------------------------------------------------

struct TMergeCase {
  TInstruction Push;
  bool ByRef;
  TInstruction Expected;
};

// GenerateStoreVar rewrites the preceding push in place instead of adding a store. The new opcode
// depends on the kind of push and on whether the target is a by-reference argument.
TEST_F(EmitterTest, APushBeforeALocalStoreMergesIntoOneInstruction) {
  const TMergeCase cases[] = {
      {inPushInteger, false, inStoreVarInteger}, {inPushInteger, true, inStoreVarRefInteger},
      {inPushDouble, false, inStoreVarDouble},   {inPushDouble, true, inStoreVarRefDouble},
      {inPushString, false, inStoreVarString},   {inPushString, true, inStoreVarRefString},
      {inPushConst, false, inStoreVarConst},     {inPushConst, true, inStoreVarRefConst},
      {inPushVar, false, inCopyVar},             {inPushVar, true, inCopyVarRef},
  };
  Routine("P");
  // Takes local index 0, so that "dest" has another index and a mix-up of source and target in the
  // copy instructions would show.
  S->DeclareVariable(QStringLiteral("first"), -1, 0, false, moNone);
  TatVariableInfo* plain = S->DeclareVariable(QStringLiteral("dest"), -1, 0, false, moNone);
  TatVariableInfo* ref = S->DeclareVariable(QStringLiteral("refd"), 0, 0, false, moVar);
  for (const TMergeCase& c : cases) {
    SCOPED_TRACE(InstructionName(c.Expected));
    TSimplifiedCode* push = S->AppendInstruction(c.Push);
    push->SetVDebugInfo(77);
    push->valueInt64 = 5;
    push->vByte = 2;
    push->vInteger = 0;  // the source local of inPushVar
    push->SetVString(c.Push == inPushVar ? QStringLiteral("first") : QStringLiteral("text"));
    const int before = S->CodeLine();
    // Differs from the push's 77, so the check below can tell whether the merged instruction kept
    // its own position or took the scanning one.
    S->ScanPos = 99;
    TatVariableInfo* target = c.ByRef ? ref : plain;
    S->GenerateStoreVar(target, false);
    EXPECT_EQ(S->CodeLine(), before);
    EXPECT_EQ(push->OpCode, c.Expected);
    EXPECT_EQ(push->vDebugInfo(), 77);  // the push's position
    if (c.Push == inPushVar) {
      EXPECT_EQ(push->vInteger, 0);
      EXPECT_EQ(push->vInteger2, target->VarIndex());
      // Both names share one string, and vInteger3 is where it splits: "first" has 5 characters,
      // so "firstdest" divides after 5.
      EXPECT_EQ(push->vInteger3, 5);
      EXPECT_EQ(push->vString(), QStringLiteral("first") + target->VarName());
    } else if (c.Push == inPushString || c.Push == inPushConst) {
      EXPECT_EQ(push->vInteger, target->VarIndex());
      // The pushed text comes first and the variable's name after it; 4 is the length of "text"
      // and marks where the name begins.
      EXPECT_EQ(push->vInteger3, 4);
      EXPECT_EQ(push->vString(), QStringLiteral("text") + target->VarName());
      EXPECT_EQ(push->vByte, 2);
    } else {
      EXPECT_EQ(push->vInteger, target->VarIndex());
      EXPECT_EQ(push->valueInt64, 5);  // the value stays in the 8-byte slot
      EXPECT_EQ(push->vString(), target->VarName());
    }
  }
}

TEST_F(EmitterTest, OtherStoresAreSeparateInstructions) {
  TatVariableInfo* g = S->DeclareVariable(QStringLiteral("g"), -1, 0, true, moNone);
  S->DeclareVariable(QStringLiteral("h"), -1, 0, true, moNone);
  Routine("P");
  TatVariableInfo* r = S->DeclareVariable(QStringLiteral("r"), 0, 0, false, moVar);
  TatVariableInfo* x = S->DeclareVariable(QStringLiteral("x"), -1, 0, false, moNone);
  S->ScanPos = 31;
  // An operator's result is not a push that can be merged, so the store has to be an instruction
  // of its own and takes the scanning position 31.
  S->AppendInstruction(inOperAdd);
  S->GenerateStoreVar(x, false);
  EXPECT_EQ(S->LastInstruction()->OpCode, inStoreVar);
  EXPECT_EQ(S->LastInstruction()->vInteger, 0);
  EXPECT_EQ(S->LastInstruction()->vString(), QStringLiteral("x"));
  EXPECT_EQ(S->LastInstruction()->vDebugInfo(), 31);
  S->AppendInstruction(inOperAdd);
  S->GenerateStoreVar(r, false);
  EXPECT_EQ(S->LastInstruction()->OpCode, inStoreVarRef);
  EXPECT_EQ(S->LastInstruction()->vInteger, -1);  // arguments lie below the frame
  S->AppendInstruction(inPushInteger);  // globals never merge
  S->GenerateStoreVar(g, false);
  S->GenerateStoreVar(S->ScriptInfo()->Globals()->Items(1), false);
  EXPECT_EQ(S->LastInstruction()->OpCode, inStoreGlobalVar);
  EXPECT_EQ(S->LastInstruction()->vInteger, 1);
  EXPECT_EQ(S->LastInstruction()->vString(), QStringLiteral("h"));
  // Two operators with their stores, then one push and two global stores make 7. A merged global
  // store would leave 6.
  EXPECT_EQ(S->Instructions().Count(), 7);
}

// The label stands for index 2, the store, so the jump from 0 arrives there without running the
// push. Merging the two would leave nothing at that index to land on, so GenerateStoreVar must
// respect a label defined at the current end.
TEST_F(EmitterTest, APushRightBeforeALabelIsNotMerged) {
  Routine("P");
  TatVariableInfo* x = S->DeclareVariable(QStringLiteral("x"), -1, 0, false, moNone);
  S->AppendInstruction(inJump);
  S->UseLabel(QStringLiteral("Store"));
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(QStringLiteral("Store"));  // a jump lands on the store
  S->GenerateStoreVar(x, false);
  EXPECT_EQ(S->Instructions()[1]->OpCode, inPushInteger);
  EXPECT_EQ(S->Instructions()[2]->OpCode, inStoreVar);
  EXPECT_EQ(S->Instructions()[0]->vInteger, 2);
}

TEST_F(EmitterTest, StoreErrors) {
  S->DeclareVariable(QStringLiteral("gr"), -1, 0, true, moVar);
  Routine("P");
  TatVariableInfo* c = S->DeclareVariable(QStringLiteral("c"), -1, 0, false, moConst);
  S->AppendInstruction(inPushInteger);
  // True marks the initialising store, the one assignment a constant accepts; it merges with the
  // push like any other local store. The same call with false is refused.
  S->GenerateStoreVar(c, true);  // the constant's own declaration
  EXPECT_EQ(S->LastInstruction()->OpCode, inStoreVarInteger);
  EXPECT_EQ(CompileErrorOf([&] { S->GenerateStoreVar(c, false); }),
            QStringLiteral("Cannot assign a value to constant 'c'.\r\nSource position: 1,1"));
  EXPECT_EQ(CompileErrorOf([&] {
              // A global declared moVar has no store instruction, so this combination ends in an
              // internal error rather than in emitted code.
              S->GenerateStoreVar(S->ScriptInfo()->Globals()->FindByName(QStringLiteral("gr")),
                                  false);
            }),
            QStringLiteral("Internal error: Trying to generate StoreGlobalVarRef(gr).\r\n"
                           "Source position: 1,1"));
}

TEST_F(EmitterTest, VarTestJumpsToItsLabel) {
  S->ScanPos = 9;
  TSimplifiedCode* test = nullptr;
  const TLabelKey match{"@Case", 1, "Match", 1};
  // Emits the test and also records the label use on it, so no UseLabel call follows. The test is
  // instruction 0 and the push 1, hence the target 2 once the label is defined.
  S->GenerateVarTest(3, QStringLiteral("#Case1"), 1, match);
  test = S->LastInstruction();
  EXPECT_EQ(test->OpCode, inVarTest);
  EXPECT_EQ(test->vByte, 1);
  EXPECT_EQ(test->vInteger2, 3);
  EXPECT_EQ(test->vString(), QStringLiteral("#Case1"));
  EXPECT_EQ(test->vDebugInfo(), 9);
  S->AppendInstruction(inPushInteger);
  S->DefineLabel(match);
  EXPECT_EQ(test->vInteger, 2);
}

// ---- Bound members ---------------------------------------------------------------------------

class THostA : public TObject {
  ORV_CLASS(THostA, TObject)
};
class THostB : public TObject {
  ORV_CLASS(THostB, TObject)
};
ORV_IMPLEMENT_CLASS(THostA, "EmitterTest")
ORV_IMPLEMENT_CLASS(THostB, "EmitterTest")

TEST_F(EmitterTest, BoundMemberOperandEncodesClassMemberAndKind) {
  TatClasses* classes = F.Scripter->Classes();
  F.Scripter->DefineClass(THostA::StaticClass());
  F.Scripter->DefineClass(THostB::StaticClass());
  // Items(3) below needs at least four classes, so the test stops here if there are fewer.
  ASSERT_GT(classes->Count(), 3);
  TatClass* cls = classes->Items(3);
  // Pads the class with methods until index 5 exists, whatever number it starts with.
  while (cls->Methods()->Count() < 6)
    cls->DefineNewMethod(QStringLiteral("M%1").arg(cls->Methods()->Count()), 0, tkNone, nullptr,
                         {});
  TatMethod* method = cls->Methods()->Items(5);
  TSimplifiedCode* call = S->AppendInstruction(inCallProc);
  S->BindMethod(method, call);
  // A literal on purpose: it pins the packed value for class 3, member 5 and the method kind. The
  // property checks below go through EncodeMember and would follow a change in the packing
  // unnoticed.
  EXPECT_EQ(call->vInteger3, 393239);
  EXPECT_EQ(call->vInteger2, 0);
  EXPECT_EQ(call->vString2(), cls->Name());

  TatProperty* prop = cls->DefineProp(QStringLiteral("P"), tkInteger, {}, {});
  TSimplifiedCode* get = S->AppendInstruction(inCallProc);
  S->BindGetter(prop, get);
  EXPECT_EQ(get->vInteger3, EncodeMember(3, prop->Index(), mkGetter));
  // Binds the same instruction again: the setter's operand replaces the getter's completely.
  S->BindSetter(prop, get);
  EXPECT_EQ(get->vInteger3, EncodeMember(3, prop->Index(), mkSetter));
}

// A null member means it is looked up by name at run time. The operand then holds just the kind, 1
// for a getter, 2 for a setter and 3 for a method, and vString2 is left alone, whereas binding a
// real member writes the class name there.
TEST_F(EmitterTest, LateBoundMemberIsTheKindAlone) {
  TSimplifiedCode* code = S->AppendInstruction(inCallProc);
  code->SetVString2(QStringLiteral("kept"));
  code->valueInt64 = -1;
  S->BindGetter(nullptr, code);
  EXPECT_EQ(code->vInteger2, 0);
  EXPECT_EQ(code->vInteger3, 1);
  S->BindSetter(nullptr, code);
  EXPECT_EQ(code->vInteger3, 2);
  S->BindMethod(nullptr, code);
  EXPECT_EQ(code->vInteger3, 3);
  EXPECT_EQ(code->vString2(), QStringLiteral("kept"));
}

TEST_F(EmitterTest, UnknownElementGoesToTheScripterHandler) {
  struct THandler {
    static void Handle(TObject*, TObject* ASender, TElementContext& AContext) {
      // Answers through the context, which is passed by reference. The flag turns true only if the
      // event also supplies a sender, so one check covers both the sender and the name.
      AContext.RepeatChecking = ASender != nullptr && AContext.ElementName == QLatin1String("Foo");
    }
  };
  F.Scripter->OnUnknownElement = TUnknownElementEvent(&THandler::Handle, nullptr);
  TElementContext context;
  context.ElementName = QStringLiteral("Foo");
  S->DoUnknownElement(context);
  EXPECT_TRUE(context.RepeatChecking);
}

// ---- Compile errors --------------------------------------------------------------------------

TEST_F(EmitterTest, CompileErrorsNameTheUnitAndThePosition) {
  S->SetText(QStringLiteral("first\r\nsecond"));
  S->SetUnitName(QStringLiteral("Lib"));
  EXPECT_EQ(CompileErrorOf([&] { S->CompileError(QStringLiteral("X"), 9); }),
            QStringLiteral("Unit Lib: X.\r\nSource position: 2,3"));
  // Line and column are reported as given, without a look at the text, which has only two lines.
  EXPECT_EQ(CompileErrorOf([&] { S->CompileErrorAt(QStringLiteral("Y"), 3, 7); }),
            QStringLiteral("Unit Lib: Y.\r\nSource position: 3,7"));
}

}  // namespace
}  // namespace orv
