// Pascal statements: if, while, repeat, for, case, try, with, and the statement words exit,
// break, continue, abort and nothing. Control flow goes through named labels: a prefix and the
// construct's number ("@EndIf3"); enclosing constructs keep their number and loop kind on the
// context stack and get them back when they end, so constructs nest freely. What both
// languages compile alike (the constructs' openings, case tests) is TatFrontEndScript's.

#include "languages/pascal/pascal_rules.h"
#include "languages/pascal/pascal_script.h"

#include "languages/parser/parse_tree.h"
#include "source/core/class_registry.h"
#include "source/core/script_info.h"

#include <cmath>

namespace orv {

using namespace pascal_rules;

// ---- if --------------------------------------------------------------------------------------

void TatPascalScript::ThenBefore(TNoTerminalNode* ANode) {
  // The if node holds the condition, the then part and, if written, the else part, so more than
  // two children means there is an else. A false condition in the third if jumps to "@Else3", or
  // to "@EndIf3" when there is none.
  const bool hasElse = ANode->ParentNode()->Count() > 2;
  EmitJump(inJumpIfFalse,
           hasElse ? LabelName("@Else", FCurrentIf) : LabelName("@EndIf", FCurrentIf));
}

void TatPascalScript::ThenAfter(TNoTerminalNode* ANode) {
  // With an else part the then part has to jump over it, or both would run. Without one, execution
  // simply goes on after the if.
  if (ANode->ParentNode()->Count() > 2) EmitJump(inJump, LabelName("@EndIf", FCurrentIf));
}

// ---- while -----------------------------------------------------------------------------------

void TatPascalScript::WhileControlAfter(TNoTerminalNode*) {
  EmitJump(inJumpIfFalse, LabelName("@EndWhile", FCurrentWhile));
}

// ---- repeat ----------------------------------------------------------------------------------

void TatPascalScript::UntilAfter(TNoTerminalNode*) {
  // A false condition goes back for another pass; a true one falls through to the end label, which
  // is also where break lands.
  EmitJump(inJumpIfFalse, LabelName("@RepeatLoop", FCurrentRepeat));
  DefineLabel(LabelName("@EndRepeat", FCurrentRepeat));
  // The context stack returns the loop kind first and the number second. ForAfter relies on the
  // same order.
  FCurrentLoop = TLoopStatement(PopContext());
  FCurrentRepeat = PopContext();
}

// ---- for -------------------------------------------------------------------------------------

bool TatPascalScript::ForStep(TNoTerminalNode* AForNode, double& AStep) {
  AStep = 1;
  if (ChildOfRule(AForNode, prForDowntoControl)) {
    AStep = -1;
    return true;
  }
  TNoTerminalNode* step = ChildOfRule(AForNode, prStep);
  if (!step) return true;
  const String text = TokenText(step);
  if (ParseRealLiteral(text, AStep)) return true;
  // The step is put back to 1 whatever the failed parse left in it, because ForControlAfter goes
  // on without looking at the result.
  AStep = 1;
  CompileError(QStringLiteral("Invalid number \"%1\"").arg(text), step->InputInitialPos() - 1);
  return false;
}

void TatPascalScript::ForControlAfter(TNoTerminalNode* ANode) {
  const int32_t number = FCurrentFor;
  const String name = PopIdentifier();
  double step = 1;
  ForStep(ANode->ParentNode(), step);
  if (!CurrentRoutine()) {
    // An entry is pushed even without a variable, because ForAfter pops one for the loop;
    // otherwise it would take that of an enclosing loop.
    FForLoops.push_back({nullptr, step});
    return;
  }
  // The final value is taken once, before the first pass.
  TatVariableInfo* stop = DeclareVariable(HiddenVariableName("#ForStop"), -1, -1, false, moNone);
  GenerateStoreVar(stop, false);
  // The loop stores the start value here on the first pass and the stepped value after.
  DefineLabel(LabelName("@ForLoop", number));
  TatVariableInfo* variable = ResolveVariable(name);
  FForLoops.push_back({variable, step});
  if (!variable) return;
  if (variable->Modifier() == moConst)
    ElementError("Cannot assign a value to constant '%1'", variable->VarName());
  const bool global = variable->Global();
  // A var parameter is written through its reference and needs its own store instruction; the push
  // below does not make that distinction.
  TSimplifiedCode* store = Emit(
      global ? inStoreGlobalVar : (variable->Modifier() == moVar ? inStoreVarRef : inStoreVar));
  store->vInteger = variable->VarIndex();
  store->SetVString(variable->VarName());
  TSimplifiedCode* push = Emit(global ? inPushGlobalVar : inPushVar);
  push->vInteger = variable->VarIndex();
  push->SetVString(variable->VarName());
  TSimplifiedCode* pushStop = Emit(inPushVar);
  pushStop->vInteger = stop->VarIndex();
  pushStop->SetVString(stop->VarName());
  // A downto loop has step -1 and runs while the variable is at or above the final value.
  Emit(step >= 0 ? inOperLE : inOperGE);
  EmitJump(inJumpIfFalse, LabelName("@EndFor", number));
}

void TatPascalScript::ForAfter(TNoTerminalNode*) {
  const int32_t number = FCurrentFor;
  // Continue jumps here and not to the loop's start, so the variable is still stepped.
  DefineLabel(LabelName("@ForStep", number));
  if (!FForLoops.empty()) {
    const TForLoop loop = FForLoops.back();
    FForLoops.pop_back();
    if (TatVariableInfo* variable = loop.Variable) {
      // A whole step within the 64-bit range is an integer; anything else stays a double.
      if (loop.Step == std::trunc(loop.Step) && std::fabs(loop.Step) < 9.2e18)
        Emit(inPushInteger)->valueInt64 = int64_t(loop.Step);
      else
        Emit(inPushDouble)->vDouble = loop.Step;
      TSimplifiedCode* push = Emit(variable->Global() ? inPushGlobalVar : inPushVar);
      push->vInteger = variable->VarIndex();
      push->SetVString(variable->VarName());
      Emit(inOperAdd);
      // The sum stays on the stack for the store at the loop's label, which is why nothing is
      // stored here.
      EmitJump(inJump, LabelName("@ForLoop", number));
    }
  }
  DefineLabel(LabelName("@EndFor", number));
  FCurrentLoop = TLoopStatement(PopContext());
  FCurrentFor = PopContext();
}

// ---- case ------------------------------------------------------------------------------------

void TatPascalScript::CaseExprAfter(TNoTerminalNode*) {
  if (!CurrentRoutine()) return;
  // The selector expression is evaluated once, into a hidden variable whose index and name are
  // passed on to the shared case code.
  TatVariableInfo* selector =
      DeclareVariable(HiddenVariableName("#Case"), -1, -1, false, moNone);
  FCaseVarIndex = selector->VarIndex();
  SetCaseSelector(selector->VarName());
  GenerateStoreVar(selector, false);
}

void TatPascalScript::CaseTestAfter(TNoTerminalNode* ANode) {
  TNoTerminalNode* branch = ANode->ParentNode();
  const int next = ANode->Index() + 1;
  // The flag tells whether this is the branch's last test: in "1, 2, 5:" it is true only for 5,
  // whose next sibling is not a test.
  CaseTest(next >= branch->Count() || branch->GetItem(next)->NoTerminalIndex() != prCaseTest);
}

void TatPascalScript::CaseMatchAfter(TNoTerminalNode* ANode) {
  TNoTerminalNode* branch = ANode->ParentNode();
  const int next = ANode->Index() + 1;
  // A following branch is a child of this one, right after the match, so a match has to jump over
  // it.
  if (next < branch->Count() && branch->GetItem(next)->NoTerminalIndex() == prCaseBranch)
    EmitJump(inJump, LabelName("@EndCase", FCurrentCase));
}

// ---- try -------------------------------------------------------------------------------------

void TatPascalScript::TryBefore(TNoTerminalNode* ANode) {
  const bool except = ANode->Count() > 1 && ANode->GetItem(1)->NoTerminalIndex() == prExcept;
  TSimplifiedCode* code = Emit(except ? inTryExcept : inTryFinally);
  FTryInstructions.push_back(code);
  // The instruction is pushed twice because two handlers take one entry: TryStatementsAfter and
  // TryUpshotAfter. A try nested in either part pushes and pops its own pair, which leaves the
  // outer entry on top again.
  FTryInstructions.push_back(code);
}

// The try instruction learns where its handler part starts ...
void TatPascalScript::TryStatementsAfter(TNoTerminalNode*) {
  if (FTryInstructions.empty()) return;
  FTryInstructions.back()->vInteger = CodeLine() + 1;
  FTryInstructions.pop_back();
}

// ... and where the statement ends.
void TatPascalScript::TryUpshotAfter(TNoTerminalNode*) {
  if (FTryInstructions.empty()) return;
  FTryInstructions.back()->vInteger2 = CodeLine() + 1;
  FTryInstructions.pop_back();
}

// ---- with ------------------------------------------------------------------------------------

void TatPascalScript::WithObjAfter(TNoTerminalNode*) {
  if (!FCurrentClass)
    ElementError("Object required in \"with\" clause");
  else if (FCurrentClass == UndefinedClass())
    ElementError(
        "Undefined class in \"with\" clause. \r\nCast the expression to a known class or use a "
        "variable that was declared with a defined class");
  PushWithObject(FCurrentClass);
}

void TatPascalScript::WithAfter(TNoTerminalNode* ANode) {
  // "with A, B do" pushed two objects, so two are removed; a smaller count would leave a class in
  // scope after the statement.
  PopWithObjects(CountChildren(ANode, prWithObj));
}

// ---- Statement words -------------------------------------------------------------------------

bool TatPascalScript::SpecialWord(const String& AUpperName, const TElementShape& AShape) {
  // Returns true when the word has been dealt with here and false when it is to be treated as an
  // ordinary name. Words are expected in upper case.
  const TDataOperation operation = AShape.Context.Operation;
  if (operation == doExec) {
    if (AUpperName == QLatin1String("EXIT")) {
      if (TatRoutineInfo* routine = CurrentRoutine())
        EmitJump(inJump, LabelName("@EndSub", routine->Index()))->SetVString(QStringLiteral("EXIT"));
      return true;
    }
    const bool isBreak = AUpperName == QLatin1String("BREAK");
    if (isBreak || AUpperName == QLatin1String("CONTINUE")) {
      // Only the innermost loop counts. In a while or repeat, continue goes to the test, so the
      // condition is still evaluated before another pass.
      switch (FCurrentLoop) {
        case TLoopStatement::lsFor:
          EmitJump(inJump, isBreak ? LabelName("@EndFor", FCurrentFor)
                                   : LabelName("@ForStep", FCurrentFor));
          break;
        case TLoopStatement::lsWhile:
          EmitJump(inJump, isBreak ? LabelName("@EndWhile", FCurrentWhile)
                                   : LabelName("@WhileLoop", FCurrentWhile));
          break;
        case TLoopStatement::lsRepeat:
          EmitJump(inJump, isBreak ? LabelName("@EndRepeat", FCurrentRepeat)
                                   : LabelName("@RepeatTest", FCurrentRepeat));
          break;
        case TLoopStatement::lsNone:
          CompileError(isBreak
                           ? QStringLiteral("BREAK allowed only inside FOR, WHILE or REPEAT")
                           : QStringLiteral("CONTINUE allowed only inside FOR, WHILE or REPEAT"),
                       ScanningInputPos());
          break;
      }
      return true;
    }
    if (AUpperName == QLatin1String("ABORT")) {
      Emit(inAbort);
      return true;
    }
    // "Nothing" is accepted as a statement and emits no code.
    return AUpperName == QLatin1String("NOTHING");
  }
  // The constants are recognised only when a value is read or its address is taken, so an
  // assignment to one of them is not handled here.
  if (operation != doRead && operation != doAddr) return false;
  static const char* const constants[] = {"TRUE", "FALSE", "NULL", "UNASSIGNED", "NIL"};
  for (uint8_t i = 0; i < 5; ++i)
    if (AUpperName == QLatin1String(constants[i])) {
      // The constant is passed by its place in the table, so the order of the words must not
      // change, and a new word also needs the loop's bound raised.
      EmitConstant(i, AUpperName);
      return true;
    }
  return false;
}

}  // namespace orv
