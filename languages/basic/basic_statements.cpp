// The Basic front end: statements. Constructs save the counters they change on the context
// stack when they open and take them back when they close, so they nest freely; labels are a
// fixed prefix followed by the construct's number. What both languages compile alike (the
// constructs' openings, case tests) is TatFrontEndScript's.

#include "languages/basic/basic_rules.h"
#include "languages/basic/basic_script.h"

#include "languages/parser/syntax_parser.h"
#include "source/core/class_registry.h"
#include "source/core/script_info.h"

#include <cmath>

namespace orv {

using namespace basic_rules;

namespace {

bool IsElsePart(const TNoTerminalNode* ANode) {
  if (!ANode) return false;
  const int rule = ANode->NoTerminalIndex();
  return rule == rElseIf || rule == rElseIfSingle || rule == rElse || rule == rElseSingle;
}

}  // namespace

// ---- For ... Next ----------------------------------------------------------------------------

bool TatBasicScript::ForStep(TNoTerminalNode* AForNode, double& AStep) {
  AStep = 1;
  const int i = AForNode->Nodes().IndexOf(rStep);
  if (i < 0) return true;
  TNoTerminalNode* step = AForNode->GetItem(i);
  if (ParseRealLiteral(TokenText(step), AStep)) return true;
  CompileError(QStringLiteral("Invalid number \"%1\"").arg(TokenText(step)),
               step->InputInitialPos() - 1);
  AStep = 1;
  return false;
}

// The start and final values are on the stack: the final value goes into a temporary, then the
// loop stores the start value (later the stepped value) into the variable and tests it.
void TatBasicScript::ForControlAfter(TNoTerminalNode* ANode) {
  const int32_t n = FCurrentFor;
  TatVariableInfo* stop = DeclareVariable(HiddenVariableName("#ForStop"), -1, -1, false, moNone);
  GenerateStoreVar(stop, false);
  DefineLabel(LabelName("@ForLoop", n));
  TatVariableInfo* variable = ResolveVariable(PopIdentifier());
  FForVariables.push_back(variable);
  if (!variable) return;
  const bool global = variable->Global();
  TSimplifiedCode* code = Emit(
      global ? inStoreGlobalVar : (variable->Modifier() == moVar ? inStoreVarRef : inStoreVar));
  code->vInteger = variable->VarIndex();
  code->SetVString(variable->VarName());
  code = Emit(global ? inPushGlobalVar : inPushVar);
  code->vInteger = variable->VarIndex();
  code->SetVString(variable->VarName());
  code = Emit(inPushVar);
  code->vInteger = stop->VarIndex();
  code->SetVString(stop->VarName());
  double step = 1;
  ForStep(ANode->ParentNode(), step);
  Emit(step < 0 ? inOperGE : inOperLE);
  EmitJump(inJumpIfFalse, LabelName("@EndFor", n));
}

void TatBasicScript::ForAfter(TNoTerminalNode* ANode) {
  const int32_t n = FCurrentFor;
  DefineLabel(LabelName("@ForStep", n));
  double step = 1;
  ForStep(ANode, step);
  // A whole step is an integer, so that an integer loop variable stays one.
  if (std::trunc(step) == step && std::fabs(step) < 9.2e18)
    Emit(inPushInteger)->valueInt64 = int64_t(step);
  else
    Emit(inPushDouble)->vDouble = step;
  TatVariableInfo* variable = FForVariables.empty() ? nullptr : FForVariables.back();
  if (!FForVariables.empty()) FForVariables.pop_back();
  if (variable) {
    TSimplifiedCode* code = Emit(variable->Global() ? inPushGlobalVar : inPushVar);
    code->vInteger = variable->VarIndex();
    code->SetVString(variable->VarName());
  }
  Emit(inOperAdd);
  EmitJump(inJump, LabelName("@ForLoop", n));
  DefineLabel(LabelName("@EndFor", n));
  FCurrentLoop = TLoopStatement(PopContext());
  FCurrentFor = PopContext();
}

// ---- Do While|Until ... Loop, While ... End While, Do ... Loop While|Until -------------------

void TatBasicScript::WhileTestAfter(TNoTerminalNode* ANode) {
  const bool until = ANode->Count() > 0 && ANode->GetItem(0)->NoTerminalIndex() == rUntil;
  EmitJump(until ? inJumpIfTrue : inJumpIfFalse, LabelName("@EndWhile", FCurrentWhile));
}

void TatBasicScript::RepeatTestAfter(TNoTerminalNode* ANode) {
  const bool until = ANode->Count() > 0 && ANode->GetItem(0)->NoTerminalIndex() == rUntil;
  EmitJump(until ? inJumpIfFalse : inJumpIfTrue, LabelName("@RepeatLoop", FCurrentRepeat));
  DefineLabel(LabelName("@EndRepeat", FCurrentRepeat));
}

void TatBasicScript::RepeatLoopAfter(TNoTerminalNode*) {
  FCurrentLoop = TLoopStatement(PopContext());
  FCurrentRepeat = PopContext();
}

// ---- If ... ElseIf ... Else ... End If -------------------------------------------------------

void TatBasicScript::ThenBefore(TNoTerminalNode* ANode) {
  const bool elsePart = IsElsePart(NextSibling(ANode));
  EmitJump(inJumpIfFalse,
           elsePart ? LabelName("@Else", FCurrentIf) : LabelName("@EndIf", FCurrentIf));
}

void TatBasicScript::ThenAfter(TNoTerminalNode* ANode) {
  if (IsElsePart(NextSibling(ANode))) EmitJump(inJump, LabelName("@EndIf", FCurrentIf));
}

// An ElseIf part is an If of its own, nested in the enclosing level's else part.
void TatBasicScript::ElseIfBefore(TNoTerminalNode*) {
  DefineLabel(LabelName("@Else", FCurrentIf));
  IfBefore(nullptr);
}

void TatBasicScript::ElseIfAfter(TNoTerminalNode*) { IfAfter(nullptr); }

// ---- Select Case -----------------------------------------------------------------------------

void TatBasicScript::CaseExprAfter(TNoTerminalNode*) {
  TatVariableInfo* selector =
      DeclareVariable(HiddenVariableName("#Case"), -1, -1, false, moNone);
  FCaseVarIndex = selector->VarIndex();
  SetCaseSelector(selector->VarName());
  GenerateStoreVar(selector, false);
}

void TatBasicScript::CaseTestAfter(TNoTerminalNode* ANode) {
  const TNoTerminalNode* next = NextSibling(ANode);
  CaseTest(!next || next->NoTerminalIndex() != rCaseTest);
}

void TatBasicScript::CaseMatchAfter(TNoTerminalNode* ANode) {
  const TNoTerminalNode* next = NextSibling(ANode);
  if (next && next->NoTerminalIndex() == rCaseBranch)
    EmitJump(inJump, LabelName("@EndCase", FCurrentCase));
}

// ---- Try ... Catch|Except|Finally ... End Try ------------------------------------------------

void TatBasicScript::TryBefore(TNoTerminalNode* ANode) {
  const bool except = ANode->Nodes().IndexOf(rExcept) >= 0;
  FTryInstructions.push_back(Emit(except ? inTryExcept : inTryFinally));
}

// The handler part starts after the protected statements.
void TatBasicScript::TryStatementsAfter(TNoTerminalNode*) {
  if (!FTryInstructions.empty()) FTryInstructions.back()->vInteger = CodeLine() + 1;
}

void TatBasicScript::TryUpshotAfter(TNoTerminalNode*) {
  if (FTryInstructions.empty()) return;
  FTryInstructions.back()->vInteger2 = CodeLine() + 1;
  FTryInstructions.pop_back();
}

// ---- Exit, Return ----------------------------------------------------------------------------

void TatBasicScript::EmitExitRoutine() {
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine) return;
  EmitJump(inJump, LabelName("@EndSub", routine->Index()))->SetVString(QStringLiteral("EXIT"));
}

// Exit Sub in a sub, Exit Function in a function (the main block counts as one).
void TatBasicScript::ExitRoutineAfter(TNoTerminalNode* ANode) {
  TatRoutineInfo* routine = CurrentRoutine();
  const bool function = ANode->NoTerminalIndex() == rExitFunction;
  if (!routine || routine->IsFunction() != function) {
    CompileError(QStringLiteral("Invalid EXIT"), ScanningInputPos());
    return;
  }
  EmitExitRoutine();
}

// Exit For and Exit Do leave the innermost loop, and only when it is of their kind.
void TatBasicScript::ExitLoopAfter(TNoTerminalNode* ANode) {
  const bool exitFor = ANode->NoTerminalIndex() == rExitFor;
  if (exitFor && FCurrentLoop == TLoopStatement::lsFor)
    EmitJump(inJump, LabelName("@EndFor", FCurrentFor));
  else if (!exitFor && FCurrentLoop == TLoopStatement::lsWhile)
    EmitJump(inJump, LabelName("@EndWhile", FCurrentWhile));
  else if (!exitFor && FCurrentLoop == TLoopStatement::lsRepeat)
    EmitJump(inJump, LabelName("@EndRepeat", FCurrentRepeat));
  else
    CompileError(QStringLiteral("Invalid EXIT"), ScanningInputPos());
}

TatVariableInfo* TatBasicScript::ResultVariable() const {
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine || !routine->IsFunction()) return nullptr;
  const int index = routine->ResultIndex() + routine->ArgCount();
  return index >= 0 && index < routine->Variables()->Count() ? routine->Variables()->Items(index)
                                                             : nullptr;
}

void TatBasicScript::ReturnAfter(TNoTerminalNode* ANode) {
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine) return;
  if (ANode->Nodes().IndexOf(rExpression) >= 0) {
    if (!routine->IsFunction()) {
      CompileError(QStringLiteral("RETURN statement cannot return a value from SUB"),
                   ScanningInputPos());
      return;
    }
    if (TatVariableInfo* result = ResultVariable()) GenerateStoreVar(result, false);
  }
  EmitExitRoutine();
}

// ---- With ... End With -----------------------------------------------------------------------

// Only an object of a known class can lend its members to the names inside the block.
void TatBasicScript::WithObjAfter(TNoTerminalNode*) {
  FWithPushed.push_back(false);
  if (!CurrentClass()) {
    CompileError(QStringLiteral("Object or variable required in \"with\" clause"),
                 ScanningInputPos());
    return;
  }
  if (CurrentClass() == UndefinedClass()) {
    CompileError(
        QStringLiteral(
            "Undefined class in \"with\" clause. \r\nCast the expression to a known class or use a variable that was declared with a defined class"),
        ScanningInputPos());
    return;
  }
  PushWithObject(CurrentClass());
  FWithPushed.back() = true;
}

void TatBasicScript::WithAfter(TNoTerminalNode*) {
  if (FWithPushed.empty()) return;
  if (FWithPushed.back()) PopWithObjects(1);
  FWithPushed.pop_back();
}

}  // namespace orv
