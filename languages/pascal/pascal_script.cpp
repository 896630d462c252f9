// The Pascal script unit: parser set-up, directives, and the declarations of a program
// (layout, routines, parameters, variables, constants, uses clauses, external routines).
// Statements are in pascal_statements.cpp, expressions and names in pascal_expressions.cpp.

#include "languages/pascal/pascal_script.h"
#include "languages/pascal/pascal_refactor.h"

#include "languages/frontend/frontend_declarations.h"
#include "languages/pascal/pascal_grammar_table.inc"
#include "languages/pascal/pascal_rules.h"
#include "languages/parser/syntax_parser.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"

namespace orv {

// Turns the declarations of a parsed program into instructions and into routine and variable
// records. SetUpParser ties grammar rules to handlers that run before or after a node's children
// are scanned, so control follows the tree. LabelAfter and MainBefore open a routine through
// DeclareRoutineNode, InputArgsAfter gives it parameters, and SubroutineAfter or MainAfter closes
// it. The current routine is shared state: while there is none, variables and constants are
// declared as globals. Names pass between handlers on a stack that IdAfter fills, so pushes and
// pops have to balance. Directives take another path and are handled while the text is still being
// parsed.
ORV_IMPLEMENT_CLASS(TatPascalScript, "atPascal")

using namespace pascal_rules;

namespace {

// Words the identifier rule refuses (compared in lower case).
constexpr std::string_view PascalReservedWords[] = {
    "begin", "end",       "var",      "try",     "except", "finally", "do",    "if",
    "then",  "while",     "for",      "repeat",  "until",  "case",    "with",  "not",
    "and",   "or",        "xor",      "div",     "mod",    "shl",     "shr",   "is",
    "as",    "procedure", "function", "program", "to",     "step",    "const", "forward"};

constexpr TReservedWords PascalReserved(PascalReservedWords);

// Registered while the program starts whenever this unit is linked in.
[[maybe_unused]] const bool Registered = (RegisterPascalScript(), true);

}  // namespace

void RegisterPascalScript() {
  RegisterScriptLanguageClass(slPascal, TatPascalScript::StaticClass());
}

TatPascalScript::TatPascalScript(TCollection* ACollection) : TatFrontEndScript(ACollection) {
  // Levels run from the comparisons at 4 down to the unary operators at 0, the binding order of
  // Pascal. "and" shares the level of multiplication and "or" that of addition, so comparisons
  // joined by either word need their own parentheses, as in (a > 1) and (b < 2).
  for (TInstruction i : {inOperNE, inOperGE, inOperLE, inOperEqual, inOperGreater, inOperLess})
    SetOperatorLevel(i, 4);
  for (TInstruction i : {inOperAdd, inOperConcat, inOperSub, inOperOr, inOperXor})
    SetOperatorLevel(i, 3);
  for (TInstruction i :
       {inOperMul, inOperSlash, inOperDiv, inOperMod, inOperAnd, inOperShl, inOperShr})
    SetOperatorLevel(i, 2);
  SetOperatorLevel(inOperExp, 1);
  SetOperatorLevel(inOperIs, 1);
  SetOperatorLevel(inOperNeg, 0);
  SetOperatorLevel(inOperNot, 0);
  // The shared front end recognises nodes by rule number, and these numbers belong to this
  // grammar, so they are handed over here.
  SetElementRules({prArgList, prIndexing, prExpression, prId, prCallCode, prDataValCode,
                   prDataRefCode});
  SetRefactor(new TatPascalRefactor(this));
}

TatPascalScript::~TatPascalScript() = default;

void TatPascalScript::SetUpParser() {
  TatSyntaxParser& parser = SyntaxParser();
  parser.SetGrammarTable(PascalGrammarTable());
  using P = TatPascalScript;
  // A row holds the rule, the handler run before the node's children and the one run after them;
  // nullptr means nothing happens at that moment. An after handler can rely on the children's code
  // being emitted already, while a before handler can only look at the tree. Both kinds of for
  // control share one handler, which works out the direction later through ForStep.
  static constexpr TRuleHandlers<P> handlers[] = {
      {prGlobalDecl, &P::GlobalDeclBefore, nullptr},
      {prMain, &P::MainBefore, &P::MainAfter},
      {prUses, nullptr, &P::UsesAfter},
      {prImports, nullptr, &P::ImportsAfter},
      {prSubroutine, &P::SubroutineBefore, &P::SubroutineAfter},
      {prExternal, nullptr, &P::ExternalAfter},
      {prInputArgs, nullptr, &P::InputArgsAfter},
      {prConstExpr, nullptr, &P::ConstExprAfter},
      {prVarList, nullptr, &P::VarListAfter},
      {prLabel, nullptr, &P::LabelAfter},
      {prId, nullptr, &P::IdAfter},
      {prFor, &P::ForBefore, &P::ForAfter},
      {prForControl, nullptr, &P::ForControlAfter},
      {prForDowntoControl, nullptr, &P::ForControlAfter},
      {prWhile, &P::WhileBefore, &P::WhileAfter},
      {prWhileControl, &P::WhileTestBefore, &P::WhileControlAfter},
      {prRepeat, &P::RepeatBefore, nullptr},
      {prUntil, &P::RepeatTestBefore, &P::UntilAfter},
      {prIf, &P::IfBefore, &P::IfAfter},
      {prThen, &P::ThenBefore, &P::ThenAfter},
      {prElse, &P::ElseBefore, nullptr},
      {prTry, &P::TryBefore, nullptr},
      {prTryStatements, nullptr, &P::TryStatementsAfter},
      {prTryUpshot, nullptr, &P::TryUpshotAfter},
      {prCase, &P::CaseBefore, &P::CaseAfter},
      {prCaseExpr, nullptr, &P::CaseExprAfter},
      {prCaseBranch, &P::CaseBranchBefore, &P::CaseBranchAfter},
      {prCaseTest, nullptr, &P::CaseTestAfter},
      {prCaseMatch, &P::CaseMatchBefore, &P::CaseMatchAfter},
      {prWith, nullptr, &P::WithAfter},
      {prWithObj, nullptr, &P::WithObjAfter},
      {prExpression, &P::ExpressionBefore, &P::ExpressionAfter},
      {prOperator, nullptr, &P::OperatorAfter},
      {prUnary, nullptr, &P::UnaryAfter},
      {prReal, nullptr, &P::RealAfter},
      {prHex, nullptr, &P::HexAfter},
      {prString, nullptr, &P::StringAfter},
      {prVector, nullptr, &P::VectorAfter},
      {prCall, &P::ElementBefore, nullptr},
      {prDataVal, &P::ElementBefore, nullptr},
      {prDataRef, &P::ElementBefore, nullptr},
      {prCallCode, &P::CallCodeBefore, nullptr},
      {prDataValCode, &P::DataValCodeBefore, nullptr},
      {prDataRefCode, &P::DataRefCodeBefore, nullptr},
      {prArgList, &P::ArgListBefore, &P::ArgListAfter},
      {prIndexing, &P::IndexingBefore, &P::IndexingAfter},
      {prAsClass, nullptr, &P::AsClassAfter},
  };
  BindRuleHandlers(handlers);
  // Refusing a reserved word happens in the parser, while nodes are being matched, so that a word
  // such as "end" closes a block instead of being read as a name.
  parser.NoTerminals()[prId]->SetOnAcceptNode(
      [this](TNoTerminalNode* n) { return AcceptIdentifier(n); });
  parser.SetStringDelimitter(u'\'');
  parser.SetWholeWordLiterals(true);
  // The list is emptied first so that the three remark forms added below are the only ones in
  // force.
  parser.Comments().Clear();
  parser.Comments().Add(QStringLiteral("{"), QStringLiteral("}"));
  parser.Comments().Add(QStringLiteral("(*"), QStringLiteral("*)"));
  parser.Comments().Add(QStringLiteral("//"), QStringLiteral("\r"));
  parser.SetOnExtractRemark(
      [this](TatSyntaxParser* p, int first, int last) { ProcessDirective(p, first, last); });
}

// The flag has to fall back to false, or the next compile would emit no jump over its routines.
// The two stacks hold pointers to variables and instructions of the previous compile, and entries
// may be left when it did not reach the end of a loop or a try.
void TatPascalScript::Clear() {
  TatFrontEndScript::Clear();
  FThereIsAnySubrot = false;
  FForLoops.clear();
  FTryInstructions.clear();
}

// Both texts go in with a single arg call, which replaces the markers in one pass, so a "%1" or
// "%2" inside the expression stays as written. For X and A + 1 the main block becomes "X := A +
// 1;", with X declared as a global variable.
String TatPascalScript::BuildWatchScript(const String& AVarName, const String& AExpression) {
  return QStringLiteral(
             "procedure ____Dummy; begin end;\r\nvar %1;\r\nbegin\r\n  %1 := %2;\r\nend;")
      .arg(AVarName, AExpression);
}

bool TatPascalScript::AcceptIdentifier(TNoTerminalNode* ANode) const {
  if (!PascalReserved.Contains(Tokens().Str(ANode))) return true;
  // A member name after a dot may be any word (Obj.End, Form.Case).
  const TNoTerminalNode* parent = ANode->ParentNode();
  const TNoTerminalNode* grandParent = parent ? parent->ParentNode() : nullptr;
  // A member is recognised by nesting: its parent and grandparent are nodes of the same rule. A
  // reserved word without such a pair above it is refused.
  return parent && grandParent && parent->NoTerminalIndex() == grandParent->NoTerminalIndex();
}

// ---- Directives ------------------------------------------------------------------------------

void TatPascalScript::ProcessDirective(TatSyntaxParser* AParser, int AStartPos, int AFinalPos) {
  // Positions count from 1 and the final one is included: a remark from 5 to 17 is mid(4, 13).
  const String text = AParser->Input().mid(AStartPos - 1, AFinalPos - AStartPos + 1);
  // The upper-case copy serves only to recognise the directive; names are cut from the original
  // text and keep their case.
  const String upper = text.toUpper();
  const bool form = upper.startsWith(QLatin1String("{$FORM"));
  const bool scriptClass = !form && upper.startsWith(QLatin1String("{$CLASS"));
  if (!form && !scriptClass) return;
  // The argument lies between the first blank and the closing brace. In "{$CLASS TFoo}" the blank
  // is at 7 and the size is 13, so mid(8, 4) gives "TFoo". Without a blank the argument is empty
  // and the syntax error below is reported.
  const int blank = text.indexOf(u' ');
  const String argument =
      blank < 0 ? String() : text.mid(blank + 1, text.size() - blank - 2).trimmed();
  // Remarks are met while parsing, before any node is scanned: the errors point at the start.
  if (form) {
    // The first comma splits the argument: "TMain, main" gives class TMain and file main. A later
    // comma stays in the file name.
    const int comma = argument.indexOf(u',');
    const String className = comma < 0 ? argument.trimmed() : argument.left(comma).trimmed();
    const String fileName = comma < 0 ? String() : argument.mid(comma + 1).trimmed();
    if (className.isEmpty() || fileName.isEmpty())
      CompileError(
          QStringLiteral(
              "Invalid FORM directive syntax. Correct syntax is: \"$FORM CLASSNAME, FILENAME\""),
          0);
    DeclareScriptForm(className, fileName);
  } else {
    if (argument.isEmpty())
      CompileError(
          QStringLiteral("Invalid CLASS directive syntax. Correct syntax is \"$CLASS CLASSNAME\""),
          0);
    DeclareScriptClass(argument);
  }
}

// ---- Program layout and routines -------------------------------------------------------------

void TatPascalScript::GlobalDeclBefore(TNoTerminalNode* ANode) {
  // One slot per constant and per declared name of the global part.
  int count = 0;
  for (TNoTerminalNode* section : ANode->Nodes()) {
    if (section->NoTerminalIndex() == prConstDecl) {
      count += section->Count();
    } else if (section->NoTerminalIndex() == prVarDecl) {
      for (TNoTerminalNode* list : section->Nodes()) count += CountChildren(list, prId);
    }
  }
  // The count is read from the tree because this runs before the declarations are scanned, which
  // puts the instruction ahead of their code. "const A = 1; B = 2; var X, Y: Integer;" gives 2 + 2
  // = 4; the type is not an prId child of the list and is not counted.
  Emit(inGlobalPrepare)->vInteger = count;
}

// Routine bodies are emitted in place, ahead of the main block, so the first one is preceded by a
// jump to the label MainBefore defines. Without it, execution would run into that routine's body.
// One jump passes over all of them, hence the flag.
void TatPascalScript::SubroutineBefore(TNoTerminalNode*) {
  if (FThereIsAnySubrot) return;
  FThereIsAnySubrot = true;
  EmitJump(inJump, QStringLiteral("___MAIN___"));
}

// IdAfter pushes the result type's name when the walk reaches it, although DeclareRoutineNode has
// already read it from the tree. The pop restores the balance; otherwise the "Integer" of a
// function would stay among the names read.
void TatPascalScript::SubroutineAfter(TNoTerminalNode* ANode) {
  EndRoutine(CurrentRoutine());
  // The result type's name, read from the tree when the routine was declared.
  if (ChildOfRule(ANode, prId)) PopIdentifier();
}

void TatPascalScript::MainBefore(TNoTerminalNode* ANode) {
  // The main block has no written name, so the label's text is pushed as if it had been read, and
  // DeclareRoutineNode can pop it like that of a routine.
  PushIdentifierText(QStringLiteral("___MAIN___"));
  DeclareRoutineNode(ANode);
  // In a debug script the code has been attached to an existing main routine, so neither the
  // script's main routine nor a Result variable is set up here.
  if (IsDebugScript() && DebugScriptMainRoutine()) return;
  TatRoutineInfo* main = CurrentRoutine();
  if (!main) return;
  ScriptInfo()->SetMainRoutine(main);
  // The first -1 says that the variable is not a parameter, the second that it has no place in the
  // source.
  TatVariableInfo* result = DeclareVariable(QStringLiteral("Result"), -1, -1, false, moNone);
  main->SetResultIndex(result->VarIndex());
}

void TatPascalScript::MainAfter(TNoTerminalNode*) { EndRoutine(CurrentRoutine()); }

// The routine is declared as soon as its name is scanned, so that InputArgsAfter finds a current
// routine to give the parameters to.
void TatPascalScript::LabelAfter(TNoTerminalNode* ANode) { DeclareRoutineNode(ANode); }

// Works on two shapes of node: the main block itself, or a routine's name, whose parent is the
// procedure or function header and whose grandparent is the whole subroutine. The name must be on
// top of the names read.
void TatPascalScript::DeclareRoutineNode(TNoTerminalNode* ANode) {
  const String name = PopIdentifier();
  const bool isMain = ANode->NoTerminalIndex() == prMain;
  TNoTerminalNode* header = isMain ? nullptr : ANode->ParentNode();
  TNoTerminalNode* subroutine = header ? header->ParentNode() : nullptr;
  // Forward and external declarations are treated alike: neither has a body at this point, so no
  // label is defined, no inPrepare is emitted and prepare stays null.
  const bool forward =
      subroutine && (ChildOfRule(subroutine, prExternal) || ChildOfRule(subroutine, prForward));

  TSimplifiedCode* prepare = nullptr;
  if (!forward) {
    DefineLabel(name);
    prepare = Emit(inPrepare);
    prepare->SetVString(name);
    prepare->SetVDebugInfo(ANode->InputInitialPos());
  }
  // A debug script's main block reuses the routine it was given instead of declaring one. Only its
  // declaration instruction changes, to the code just emitted, and it is marked as returning
  // nothing.
  if (isMain && IsDebugScript() && DebugScriptMainRoutine()) {
    TatRoutineInfo* main = DebugScriptMainRoutine();
    SetCurrentRoutine(main);
    main->SetDeclarationInstruction(prepare);
    main->SetIsFunction(false);
    return;
  }
  const bool isFunction = isMain || (header && header->NoTerminalIndex() == prFunction);
  // The result type written after ":" in the header.
  TNoTerminalNode* resultType = subroutine ? ChildOfRule(subroutine, prId) : nullptr;

  TatRoutineInfo* routine = DeclareUnitRoutine(*this, name, prepare, isFunction, forward);
  SetCurrentRoutine(routine);
  // The type's node follows the name and has not been scanned yet, so its text is taken straight
  // from the tree.
  if (isFunction && resultType) routine->SetResultTypeDecl(SharedText(NameText(resultType)));
}

void TatPascalScript::InputArgsAfter(TNoTerminalNode* ANode) {
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine) return;
  // The index runs on across the groups: in "a, b: Integer; var c: string" the parameters get 0, 1
  // and 2, and only c is by reference. A group without a type leaves its parameters without a
  // declared type.
  int argIndex = 0;
  for (TNoTerminalNode* group : ANode->Nodes()) {
    const bool byRef = group->NoTerminalIndex() == prByRef;
    TNoTerminalNode* last = group->Count() > 0 ? group->GetItem(group->Count() - 1) : nullptr;
    const String typeName =
        last && last->NoTerminalIndex() == prVarType ? SharedText(NameText(last)) : String();
    for (TNoTerminalNode* child : group->Nodes()) {
      if (child->NoTerminalIndex() != prVarName) continue;
      TatVariableInfo* variable = DeclareVariable(
          NameText(child), argIndex++, child->InputInitialPos(), false, byRef ? moVar : moNone);
      if (!typeName.isEmpty()) variable->SetDeclaredType(typeName);
    }
  }
  if (routine->IsFunction()) {
    // Result is declared after the parameters, so it takes part in the comparison with the
    // prototype below.
    TatVariableInfo* result = DeclareVariable(QStringLiteral("Result"), -1, -1, false, moNone);
    routine->SetResultIndex(result->VarIndex());
    result->SetDeclaredType(routine->ResultTypeDecl());
  }
  TatRoutineInfo* prototype = routine->Prototype();
  if (!prototype) return;
  const String message =
      QStringLiteral("Implementation of routine '%1' differs from previous declaration")
          .arg(routine->Name());
  TatVariablesInfo* mine = routine->Variables();
  TatVariablesInfo* theirs = prototype->Variables();
  // Comparing the counts first keeps the loop below within both lists. Since Result is counted, a
  // function with one parameter has 2 variables and does not match a procedure with one, which has
  // 1.
  if (mine->Count() != theirs->Count()) {
    CompileError(message, ScanningInputPos());
    return;
  }
  for (int i = 0; i < mine->Count(); ++i)
    if (!mine->Items(i)->SameDeclaration(theirs->Items(i))) {
      CompileError(message, mine->Items(i)->DeclarationSourcePos());
      return;
    }
}

void TatPascalScript::ExternalAfter(TNoTerminalNode* ANode) {
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine) return;
  // Register is the convention when none is written. The word is compared in lower case, so
  // "StdCall" and "stdcall" mean the same.
  TatCallingConvention convention = ccRegister;
  if (TNoTerminalNode* node = ChildOfRule(ANode, prCallingConvention)) {
    const String word = TokenText(node).toLower();
    if (word == QLatin1String("stdcall"))
      convention = ccStdCall;
    else if (word == QLatin1String("safecall"))
      convention = ccSafeCall;
    else if (word == QLatin1String("cdecl"))
      convention = ccCDecl;
    else if (word == QLatin1String("pascal"))
      convention = ccPascal;
  }
  routine->SetCallingConvention(convention);
  if (TNoTerminalNode* file = ChildOfRule(ANode, prFilename))
    routine->SetExternalDll(DecodeStringLiteral(TokenText(file)));
  TNoTerminalNode* exported = ChildOfRule(ANode, prConstName);
  // Without a name clause the DLL's entry is taken to be called like the routine. This and the
  // hook must come before the rename below: a routine Beep keeps the external name "Beep" while
  // its own becomes "@Beep".
  routine->SetExternalName(exported ? TokenText(exported) : routine->Name());
  if (PrepareExternalRoutineHook) PrepareExternalRoutineHook(routine);
  // Calls reach the routine as a method of the DLL library the unit prepares for it, not as a
  // script routine.
  routine->SetName(QLatin1Char('@') + routine->Name());
}

// ---- Variables, constants and units ----------------------------------------------------------

void TatPascalScript::VarListAfter(TNoTerminalNode* ANode) {
  TNoTerminalNode* last = ANode->Count() > 0 ? ANode->GetItem(ANode->Count() - 1) : nullptr;
  TNoTerminalNode* type = last && last->NoTerminalIndex() == prVarType ? last : nullptr;
  // The bound's expression sits inside the type, so its code has already run by the time the names
  // are handled here.
  const bool isArray =
      type && type->Count() == 1 && type->GetItem(0)->NoTerminalIndex() == prArrayDecl;
  const String typeName = type ? SharedText(NameText(type)) : String();
  const bool global = CurrentRoutine() == nullptr;
  for (TNoTerminalNode* child : ANode->Nodes()) {
    if (child->NoTerminalIndex() != prId) continue;
    TatVariableInfo* variable =
        DeclareVariable(NameText(child), -1, child->InputInitialPos(), global, moNone);
    if (type) variable->SetDeclaredType(typeName);
    // A routine's text variable starts as the empty text each call; a global's is the
    // machine's to start (its value lasts from run to run).
    if (!global && !isArray && variable->DeclaredAsText()) {
      EmitStringLiteral(String());
      GenerateStoreVar(variable, false);
    }
    if (isArray) {
      // The upper bound stays on the stack for every name of the list.
      Emit(inInitArray)->vInteger = 1;
      TSimplifiedCode* store = Emit(variable->Global() ? inStoreGlobalVar : inStoreVar);
      store->vInteger = variable->VarIndex();
      store->SetVString(variable->VarName());
    }
  }
  // For "A, B" of one array type the bound is computed once, both arrays are created from it, and
  // this removes it from the stack.
  if (isArray) Emit(inDrop)->vInteger = 1;
}

void TatPascalScript::ConstExprAfter(TNoTerminalNode* ANode) {
  if (ANode->Count() == 0) return;
  TNoTerminalNode* nameNode = ANode->GetItem(0);
  TatVariableInfo* constant = DeclareVariable(NameText(nameNode), -1, nameNode->InputInitialPos(),
                                              CurrentRoutine() == nullptr, moConst);
  // The expression was scanned before this handler, so its value is waiting on the stack. Marking
  // the name moConst is what lets ForControlAfter refuse it as a loop variable.
  GenerateStoreVar(constant, true);
}

void TatPascalScript::UsesAfter(TNoTerminalNode* ANode) {
  LoadUsedUnits(*this, ANode, prId, true);
}

void TatPascalScript::ImportsAfter(TNoTerminalNode* ANode) {
  LoadUsedUnits(*this, ANode, prId, false);
}

void TatPascalScript::IdAfter(TNoTerminalNode* ANode) {
  // Declared names are read where they are declared, and an array's element type is not read:
  // none of them is taken off the names read.
  const TNoTerminalNode* parent = ANode->ParentNode();
  // Rules are numbered from 0, so -1 for a node without a parent matches none of them.
  const int rule = parent ? parent->NoTerminalIndex() : -1;
  if (rule == prVarList || rule == prVarName || rule == prArrayDecl) return;
  PushIdentifier(ANode);
}

}  // namespace orv
