// The Basic front end: parser set-up, directives, program layout, routines and declarations.

#include "languages/basic/basic_script.h"
#include "languages/basic/basic_refactor.h"

#include "languages/basic/basic_grammar_table.inc"
#include "languages/basic/basic_rules.h"
#include "languages/frontend/frontend_declarations.h"
#include "languages/parser/syntax_parser.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"
#include "platform/rtl/identifiers.h"

namespace orv {

// Sets up the parser for Basic and turns the program layout, routines and declarations of the
// parse tree into symbols and instructions. SetUpParser binds handlers to grammar rules; a before
// handler prepares what the children of a node need, and an after handler uses what they left. The
// handlers share the identifier stack, the current routine and the fields that Clear resets. A
// routine has to be declared, and so made current, before its arguments and external clause are
// handled, which is why its label triggers the declaration. Directives take another path: they are
// remarks to the grammar and are read as the parser extracts them.
ORV_IMPLEMENT_CLASS(TatBasicScript, "atBasic")

using namespace basic_rules;

namespace {

// RoutineBefore jumps to this label and MainBefore declares the main routine under it, so both
// have to use the same text.
const String MainRoutineName = QStringLiteral("___MAIN___");

// A null node gives false, so a declaration without a visibility word counts as public.
bool IsPrivateWord(const TNoTerminalNode* ANode) {
  return ANode && SameIdentifier(TokenText(ANode), QLatin1String("private"));
}

// Sets a variable's declared type from the text of an "As" clause.
void SetDeclaredType(TatVariableInfo* AVariable, const String& ATypeName) {
  AVariable->SetDeclaredType(ATypeName);
}

}  // namespace

TatBasicScript::TatBasicScript(TCollection* ACollection) : TatFrontEndScript(ACollection) {
  SetElementRules({rArgList, rIndexing, rExpression, rId, rCallCode, rDataValCode, rDataRefCode});
  // The operators as a Basic user expects them: arithmetic, then concatenation, then the
  // comparisons, then And, then Or and Xor. The unary operators bind tightest of all.
  static constexpr std::pair<TInstruction, int8_t> levels[] = {
      {inOperNeg, 0},   {inOperNot, 0},     {inOperExp, 1},  {inOperMul, 2}, {inOperSlash, 2},
      {inOperDiv, 2},   {inOperMod, 2},     {inOperShl, 2},  {inOperShr, 2}, {inOperAdd, 3},
      {inOperSub, 3},   {inOperConcat, 4},  {inOperNE, 5},   {inOperGE, 5},  {inOperLE, 5},
      {inOperEqual, 5}, {inOperGreater, 5}, {inOperLess, 5}, {inOperIs, 5},  {inOperAnd, 6},
      {inOperOr, 7},    {inOperXor, 7},
  };
  // A lower level binds tighter. "a + b * 2 = c And d" uses levels 3, 2, 5 and 6 and so groups as
  // ((a + (b * 2)) = c) And d.
  for (const auto& [instruction, level] : levels) SetOperatorLevel(instruction, level);
  // Run-time errors name operators as Basic writes them: "Or", "Mod".
  SetCapitalOperatorWords(true);
  SetRefactor(new TatBasicRefactor(this));
}

TatBasicScript::~TatBasicScript() = default;

void TatBasicScript::SetUpParser() {
  TatSyntaxParser& parser = SyntaxParser();
  parser.SetGrammarTable(BasicGrammarTable());
  parser.SetStringDelimitter(u'"');
  parser.SetWholeWordLiterals(true);
  // Comment kinds set earlier are dropped, so that just the three added below apply.
  parser.Comments().Clear();
  parser.Comments().Add(QStringLiteral("'"), QStringLiteral("\r"));
  // "REM " and "#" open a comment only where a statement may begin.
  parser.Comments()
      .Add(QStringLiteral("REM "), QStringLiteral("\r"))
      ->SetPriorDelims(QStringLiteral(" :\r\n"));
  parser.Comments()
      .Add(QStringLiteral("#"), QStringLiteral("\r"))
      ->SetPriorDelims(QStringLiteral(" :\r\n"));
  // Since "#" opens a comment, the grammar never sees #FORM or #CLASS. This callback gets the
  // range of an extracted remark and picks the directives out.
  parser.SetOnExtractRemark([this](TatSyntaxParser* AParser, int AStartPos, int AFinalPos) {
    ProcessDirective(AParser, AStartPos, AFinalPos);
  });
  // The two accept hooks settle what the grammar text alone does not: whether a word may serve as
  // an identifier here, and whether the text after Step is a step value.
  parser.NoTerminals()[rId]->SetOnAcceptNode(
      [this](TNoTerminalNode* ANode) { return AcceptIdentifier(ANode); });
  parser.NoTerminals()[rStep]->SetOnAcceptNode(&AcceptStepValue);

  using S = TatBasicScript;
  // Each row gives a rule, its before handler and its after handler, with nullptr where there is
  // none. Rules that compile alike share handlers: rSubroutine and rFunction, the forms of Then,
  // or rTestLoop and rWhileEnd. Such a handler has to look at the node's rule number when the
  // difference matters, as DeclareRoutineNode does.
  static constexpr TRuleHandlers<S> handlers[] = {
      {rProgram, &S::ProgramBefore, &S::ProgramAfter},
      {rMain, &S::MainBefore, &S::MainAfter},
      {rUses, nullptr, &S::UsesAfter},
      {rImports, nullptr, &S::ImportsAfter},
      {rSubroutine, &S::RoutineBefore, &S::RoutineAfter},
      {rFunction, &S::RoutineBefore, &S::RoutineAfter},
      {rExternal, nullptr, &S::ExternalAfter},
      {rInputArgs, nullptr, &S::InputArgsAfter},
      {rVarList, nullptr, &S::VarListAfter},
      {rConstDecl, nullptr, &S::ConstDeclAfter},
      {rCall, &S::ElementBefore, nullptr},
      {rDataVal, &S::ElementBefore, nullptr},
      {rDataRef, &S::ElementBefore, nullptr},
      {rCallCode, &S::CallCodeBefore, nullptr},
      {rDataValCode, &S::DataValCodeBefore, nullptr},
      {rDataRefCode, &S::DataRefCodeBefore, nullptr},
      {rNewCallCode, &S::NewCallCodeBefore, nullptr},
      {rArgList, &S::ArgListBefore, &S::ArgListAfter},
      {rIndexing, &S::IndexingBefore, &S::IndexingAfter},
      {rFor, &S::ForBefore, &S::ForAfter},
      {rForControl, nullptr, &S::ForControlAfter},
      {rTestLoop, &S::WhileBefore, &S::WhileAfter},
      {rTestLoopExpr, &S::WhileTestBefore, &S::WhileTestAfter},
      {rLoopTest, &S::RepeatBefore, &S::RepeatLoopAfter},
      {rLoopTestExpr, &S::RepeatTestBefore, &S::RepeatTestAfter},
      {rWhileEnd, &S::WhileBefore, &S::WhileAfter},
      {rWhileEndExpr, &S::WhileTestBefore, &S::WhileTestAfter},
      {rIf, &S::IfBefore, &S::IfAfter},
      {rThen, &S::ThenBefore, &S::ThenAfter},
      {rThenSingle, &S::ThenBefore, &S::ThenAfter},
      {rElseIfThen, &S::ThenBefore, &S::ThenAfter},
      {rElseIf, &S::ElseIfBefore, &S::ElseIfAfter},
      {rElseIfSingle, &S::ElseIfBefore, &S::ElseIfAfter},
      {rElse, &S::ElseBefore, nullptr},
      {rElseSingle, &S::ElseBefore, nullptr},
      {rExpression, &S::ExpressionBefore, &S::ExpressionAfter},
      {rOperator, nullptr, &S::OperatorAfter},
      {rUnary, nullptr, &S::UnaryAfter},
      {rLabel, nullptr, &S::LabelAfter},
      {rId, nullptr, &S::IdAfter},
      {rReal, nullptr, &S::RealAfter},
      {rHex, nullptr, &S::HexAfter},
      {rString, nullptr, &S::StringAfter},
      {rVector, nullptr, &S::VectorAfter},
      {rTry, &S::TryBefore, nullptr},
      {rTryStatements, nullptr, &S::TryStatementsAfter},
      {rTryUpshot, nullptr, &S::TryUpshotAfter},
      {rCase, &S::CaseBefore, &S::CaseAfter},
      {rCaseExpr, nullptr, &S::CaseExprAfter},
      {rCaseBranch, &S::CaseBranchBefore, &S::CaseBranchAfter},
      {rCaseTest, nullptr, &S::CaseTestAfter},
      {rCaseMatch, &S::CaseMatchBefore, &S::CaseMatchAfter},
      {rExitSub, nullptr, &S::ExitRoutineAfter},
      {rExitFunction, nullptr, &S::ExitRoutineAfter},
      {rExitDo, nullptr, &S::ExitLoopAfter},
      {rExitFor, nullptr, &S::ExitLoopAfter},
      {rReturn, nullptr, &S::ReturnAfter},
      {rWith, nullptr, &S::WithAfter},
      {rWithObj, nullptr, &S::WithObjAfter},
  };
  BindRuleHandlers(handlers);
}

void TatBasicScript::Clear() {
  TatFrontEndScript::Clear();
  // If this stayed true, the next compile would emit no jump in front of its first routine, and
  // execution would run into that routine's body.
  FThereIsAnySubrot = false;
  // The pointer refers to an instruction of the previous compile, so it must not outlive that
  // code.
  FGlobalPrepare = nullptr;
  FForVariables.clear();
  FTryInstructions.clear();
  FWithPushed.clear();
}

String TatBasicScript::BuildWatchScript(const String& AVarName, const String& AExpression) {
  // For the variable w and the expression a + b the lines are the empty Sub, "DIM w" and "w = a +
  // b". The three texts are filled in by one arg call, which replaces the markers in a single
  // pass; with chained calls a "%2" inside the expression would be taken for a marker.
  return QStringLiteral("SUB ____Dummy____ END SUB\r\nDIM %1\r\n%2 = %3")
      .arg(AVarName, AVarName, AExpression);
}

String TatBasicScript::PropertyNotReadableMessage() const {
  // The marker stays in the text for the caller to fill in.
  return QStringLiteral("Property '%1' cannot be readed");
}

namespace {

// A word added here can no longer name a variable or routine, though it can still name a member
// after a dot. ExplainSyntaxError consults the same list. True, False and Nothing are absent
// because they are read as names and settled in SpecialWord.
constexpr std::string_view BasicReservedWords[] = {
    "sub",    "uses",   "imports", "function", "end",     "if",     "then", "else",
    "elseif", "do",     "loop",    "until",    "for",     "to",     "while", "step",
    "next",   "select", "case",    "with",     "dim",     "const",  "public", "private",
    "not",    "and",    "or",      "xor",      "div",     "mod",    "shl",  "shr",
    "exit",   "try",    "except",  "catch",    "finally", "return", "as",   "forward",
};
constexpr TReservedWords BasicReserved(BasicReservedWords);

}  // namespace

bool TatBasicScript::IsReservedWord(QStringView AWord) { return BasicReserved.Contains(AWord); }

// Reserved words are no identifiers, except as a member name after a dot (obj.Select), where
// the identifier's element is nested in another element of its own rule.
bool TatBasicScript::AcceptIdentifier(TNoTerminalNode* ANode) const {
  if (!IsReservedWord(Tokens().Str(ANode))) return true;
  const TNoTerminalNode* parent = ANode->ParentNode();
  const TNoTerminalNode* grandParent = parent ? parent->ParentNode() : nullptr;
  // In obj.Select the element holding Select lies inside another element of the same rule, so the
  // word passes. For a bare Select the two rules differ and the word is refused, as it is when
  // either ancestor is absent.
  return parent && grandParent && parent->NoTerminalIndex() == grandParent->NoTerminalIndex();
}

// A step value stands apart from "Step" or begins with a sign: "Step 2" and "Step-1" are steps,
// "Step1" on the line after a For is a name.
bool TatBasicScript::AcceptStepValue(TNoTerminalNode* ANode) {
  const int first = ANode->InputInitialPos();
  const String& input = ANode->atSyntaxParser()->Input();
  // Without a character before the value, or with a position past the text, there is nothing to
  // compare, and the node is accepted. The check also keeps both index reads below within the
  // string.
  if (first < 2 || first > input.size()) return true;
  const char16_t start = input[first - 1].unicode();
  // Positions count from 1, so first - 1 is the value's own first character and first - 2 the one
  // before it. In "Step 2" the value is at 6 and a blank precedes it: accepted. In "Step1" it is
  // at 5, after "p", and starts with no sign: refused. The limit 32 takes in tabs and line ends as
  // well as the blank.
  return input[first - 2].unicode() <= 32 || start == u'-' || start == u'+';
}

// "#FORM CLASSNAME, FILENAME" and "#CLASS CLASSNAME" comments.
void TatBasicScript::ProcessDirective(TatSyntaxParser* AParser, int AStartPos, int AFinalPos) {
  // Both positions count from 1 and the final one is included, hence the - 1 for the start and the
  // + 1 for the length.
  const String text = AParser->Input().mid(AStartPos - 1, AFinalPos - AStartPos + 1);
  const String upper = text.toUpper();
  const bool form = upper.startsWith(QLatin1String("#FORM"));
  const bool cls = upper.startsWith(QLatin1String("#CLASS"));
  if (!form && !cls) return;
  const int blank = text.indexOf(u' ');
  // The last character is the CR that closes the remark. "#CLASS TFoo" and its CR has the blank at
  // index 6, the rest is "TFoo" with the CR, and chopping one character leaves "TFoo". With no
  // blank the argument is empty and is reported below.
  const String argument = blank < 0 ? String() : text.mid(blank + 1).chopped(1).trimmed();
  if (form) {
    const int comma = argument.indexOf(u',');
    const String className = comma < 0 ? argument.trimmed() : argument.left(comma).trimmed();
    const String fileName = comma < 0 ? String() : argument.mid(comma + 1).trimmed();
    // Both parts are required. "#FORM TMain" has no comma, so the file name stays empty and the
    // directive is reported rather than half declared.
    if (className.isEmpty() || fileName.isEmpty()) {
      CompileError(
          QStringLiteral(
              "Invalid FORM directive syntax. Correct syntax is: \"#FORM CLASSNAME, FILENAME\""),
          ScanningInputPos());
      return;
    }
    DeclareScriptForm(className, fileName);
  } else {
    if (argument.isEmpty()) {
      CompileError(
          QStringLiteral("Invalid CLASS directive syntax. Correct syntax is \"#CLASS CLASSNAME\""),
          ScanningInputPos());
      return;
    }
    DeclareScriptClass(argument);
  }
}

// ---- Program layout --------------------------------------------------------------------------

void TatBasicScript::ProgramBefore(TNoTerminalNode*) { FGlobalPrepare = Emit(inGlobalPrepare); }

void TatBasicScript::ProgramAfter(TNoTerminalNode*) {
  // The number of globals is known only after the whole program has been handled, so the
  // instruction emitted at the start is completed here.
  if (FGlobalPrepare) FGlobalPrepare->vInteger = ScriptInfo()->Globals()->Count();
}

void TatBasicScript::MainBefore(TNoTerminalNode* ANode) {
  // The main part has no name in the source. Its fixed name goes on the stack because
  // DeclareRoutineNode takes the name from there, as it does for a Sub.
  PushIdentifierText(MainRoutineName);
  DeclareRoutineNode(ANode);
  // A watch script runs in the main routine prepared for it, which has no result.
  if (IsDebugScript() && DebugScriptMainRoutine()) return;
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine) return;
  ScriptInfo()->SetMainRoutine(routine);
  // DeclareRoutineNode declares the main part as a function, so it needs a result variable, here
  // named Main. The argument index -1 keeps it out of the arguments, and the position is -1
  // because no source text declares it.
  if (routine->IsFunction()) {
    TatVariableInfo* result = DeclareVariable(QStringLiteral("Main"), -1, -1, false, moNone);
    routine->SetResultIndex(result->VarIndex());
  }
}

void TatBasicScript::MainAfter(TNoTerminalNode*) { EndRoutine(CurrentRoutine()); }

void TatBasicScript::UsesAfter(TNoTerminalNode* ANode) { LoadUsedUnits(*this, ANode, rId, true); }

void TatBasicScript::ImportsAfter(TNoTerminalNode* ANode) {
  LoadUsedUnits(*this, ANode, rId, false);
}

// ---- Routines --------------------------------------------------------------------------------

void TatBasicScript::RoutineBefore(TNoTerminalNode*) {
  // One jump, ahead of the first routine, carries execution past all routine bodies to the main
  // label. A second Sub finds the flag set and emits nothing.
  if (FThereIsAnySubrot) return;
  EmitJump(inJump, MainRoutineName);
  FThereIsAnySubrot = true;
}

void TatBasicScript::RoutineAfter(TNoTerminalNode*) { EndRoutine(CurrentRoutine()); }

// The name has just been read and the routine's other children are still to come. Waiting until
// RoutineAfter would leave InputArgsAfter and ExternalAfter without their current routine.
void TatBasicScript::LabelAfter(TNoTerminalNode* ANode) { DeclareRoutineNode(ANode->ParentNode()); }

// Declares the routine of a Sub, Function or main node, whose name is on the identifier stack.
void TatBasicScript::DeclareRoutineNode(TNoTerminalNode* ANode) {
  const String name = PopIdentifier();
  const int rule = ANode->NoTerminalIndex();
  const bool isMain = rule == rMain;
  // Declared without a body: external, or a forward prototype. A function's "As" type may
  // follow the external clause, so the clause need not be the last child.
  const bool prototype = !isMain && (ChildOfRule(ANode, rExternal) || ChildOfRule(ANode, rForward));
  const TatRoutineVisibility visibility =
      IsPrivateWord(ChildOfRule(ANode, rSubVisibility)) ? rvPrivate : rvPublic;
  const bool isFunction = isMain || rule == rFunction;

  TSimplifiedCode* prepare = nullptr;
  // A prototype has no code, so it gets neither label nor inPrepare, and prepare stays null. The
  // label is left to the body that completes a forward declaration.
  if (!prototype) {
    DefineLabel(name);
    prepare = AppendInstruction(inPrepare);
    prepare->SetVString(name);
    prepare->SetVDebugInfo(ANode->InputInitialPos());
  }
  // A watch script reuses the routine prepared for it instead of declaring a new one. That routine
  // is pointed at the new inPrepare and marked as no function, so no result is expected from it.
  if (isMain && IsDebugScript() && DebugScriptMainRoutine()) {
    TatRoutineInfo* routine = DebugScriptMainRoutine();
    SetCurrentRoutine(routine);
    routine->SetDeclarationInstruction(prepare);
    routine->SetIsFunction(false);
    return;
  }

  TatRoutineInfo* routine =
      DeclareUnitRoutine(*this, name, prepare, isFunction, prototype, &visibility);
  // The result type of a function is the "As" type of its own header, also when it completes
  // a prototype (the prototype's result then compares equal).
  if (rule == rFunction)
    if (TNoTerminalNode* type = ChildOfRule(ANode, rArgType))
      routine->SetResultTypeDecl(SharedText(NameText(type)));
  // The result type is already set at this point, as InputArgsAfter copies it to the result
  // variable. It can be read this early because the tree holds the whole header, including an "As"
  // that follows the arguments.
  SetCurrentRoutine(routine);
  routine->SetVisibility(visibility);
}

void TatBasicScript::InputArgsAfter(TNoTerminalNode* ANode) {
  TatRoutineInfo* routine = CurrentRoutine();
  if (!routine) return;
  int argIndex = 0;
  for (TNoTerminalNode* child : ANode->Nodes()) {
    const int rule = child->NoTerminalIndex();
    if (rule != rByRef && rule != rByVal) continue;
    TNoTerminalNode* id = ChildOfRule(child, rId);
    // An argument a parse for code insight cut short before its name declares nothing.
    if (!id) continue;
    // The index advances only for arguments that are declared. "(ByRef a As Integer, b)" gives a
    // index 0 with moVar and b index 1 with moNone.
    TatVariableInfo* variable = DeclareVariable(NameText(id), argIndex++, id->InputInitialPos(),
                                                false, rule == rByRef ? moVar : moNone);
    TNoTerminalNode* last = LastChild(child);
    if (last && last->NoTerminalIndex() == rArgType)
      SetDeclaredType(variable, SharedText(NameText(last)));
  }
  // The result is a variable under the function's own name, declared after the arguments so that
  // argument positions match those of a prototype.
  if (routine->IsFunction()) {
    TatVariableInfo* result = DeclareVariable(routine->Name(), -1, -1, false, moNone);
    routine->SetResultIndex(result->VarIndex());
    if (!routine->ResultTypeDecl().isEmpty()) SetDeclaredType(result, routine->ResultTypeDecl());
  }
  TatRoutineInfo* prototype = routine->Prototype();
  if (!prototype) return;
  TatVariablesInfo* own = routine->Variables();
  TatVariablesInfo* declared = prototype->Variables();
  // The shared positions are compared first, so that the error can point at the first variable
  // that differs. A bare difference in number, such as a Sub with one argument against a prototype
  // with two, is reported after the loop at the scanning position.
  const int common = std::min(own->Count(), declared->Count());
  for (int i = 0; i < common; ++i) {
    if (own->Items(i)->SameDeclaration(declared->Items(i))) continue;
    CompileError(QStringLiteral("Implementation of routine '%1' differs from previous declaration")
                     .arg(routine->Name()),
                 own->Items(i)->DeclarationSourcePos());
    return;
  }
  if (own->Count() != declared->Count())
    CompileError(QStringLiteral("Implementation of routine '%1' differs from previous declaration")
                     .arg(routine->Name()),
                 ScanningInputPos());
}

void TatBasicScript::ExternalAfter(TNoTerminalNode* ANode) {
  TatRoutineInfo* routine = CurrentRoutine();
  // Without a file name as its first child the clause declares nothing external, and the routine
  // is left as it is.
  if (!routine || ANode->Count() == 0 || ANode->GetItem(0)->NoTerminalIndex() != rFileName) return;
  routine->SetExternalDll(DecodeStringLiteral(TokenText(ANode->GetItem(0))));
  // These are the defaults: the routine's own name and stdcall. The clauses read below replace
  // them, and an unknown convention word leaves stdcall in place. The name has to be copied before
  // the "@" is put in front of it at the end.
  routine->SetExternalName(routine->Name());
  routine->SetCallingConvention(ccStdCall);
  for (TNoTerminalNode* child : ANode->Nodes()) {
    if (child->NoTerminalIndex() == rExternalName) {
      routine->SetExternalName(DecodeStringLiteral(TokenText(child)));
    } else if (child->NoTerminalIndex() == rCallingConvention) {
      static const std::pair<const char*, TatCallingConvention> conventions[] = {
          {"stdcall", ccStdCall}, {"safecall", ccSafeCall}, {"cdecl", ccCDecl},
          {"pascal", ccPascal},   {"register", ccRegister},
      };
      const String word = TokenText(child);
      for (const auto& [text, convention] : conventions)
        if (SameIdentifier(word, QLatin1String(text)))
          routine->SetCallingConvention(convention);
    }
  }
  // The hook is optional. It runs when library, external name and convention are final, while the
  // routine still bears its script name.
  if (PrepareExternalRoutineHook) PrepareExternalRoutineHook(routine);
  // Calls reach the routine as a method of its DLL library, not as a script routine.
  routine->SetName(QLatin1Char('@') + routine->Name());
}

// ---- Declarations ----------------------------------------------------------------------------

// One list of a Dim, Public or Private declaration: its names, an "As" type and an initial
// value. The value (computed once, just before) goes to every name of the list.
void TatBasicScript::VarListAfter(TNoTerminalNode* ANode) {
  // The visibility word belongs to the whole declaration, so it is looked up in the parent and
  // holds for each of its lists.
  const TNoTerminalNode* declaration = ANode->ParentNode();
  const TatVariableVisibility visibility =
      IsPrivateWord(ChildOfRule(declaration, rGlobalVisibility)) ? vvPrivate : vvPublic;
  const TNoTerminalNode* type = ChildOfRule(ANode, rArgType);
  const bool initialized = ChildOfRule(ANode, rExpression) != nullptr;
  TatVariableInfo* first = nullptr;
  for (TNoTerminalNode* child : ANode->Nodes()) {
    if (child->NoTerminalIndex() != rId) continue;
    // Outside a routine the variable is global, inside one it is local. The argument index -1
    // marks it as no argument.
    TatVariableInfo* variable =
        DeclareVariable(NameText(child), -1, child->InputInitialPos(), !CurrentRoutine(), moNone);
    variable->SetVisibility(visibility);
    if (type) SetDeclaredType(variable, SharedText(NameText(type)));
    if (!initialized) {
      // A routine's text variable starts as the empty text each call; a global's is the
      // machine's to start (its value lasts from run to run).
      if (!variable->Global() && variable->DeclaredAsText()) {
        EmitStringLiteral(String());
        GenerateStoreVar(variable, false);
      }
      continue;
    }
    // For "Dim a, b, c = 5" the value is stored in a; then a is pushed and stored in b, and pushed
    // again for c. The expression's code therefore runs once, whatever the number of names.
    if (first) {
      TSimplifiedCode* code = Emit(first->Global() ? inPushGlobalVar : inPushVar);
      code->vInteger = first->VarIndex();
      code->SetVString(first->VarName());
    } else {
      first = variable;
    }
    GenerateStoreVar(variable, false);
  }
}

void TatBasicScript::ConstDeclAfter(TNoTerminalNode* ANode) {
  const TNoTerminalNode* id = ChildOfRule(ANode, rId);
  // IdAfter has pushed the constant's name, but the name is read from the node here. Dropping it
  // keeps a stale entry from being taken by whatever pops next.
  PopIdentifier();
  TatVariableInfo* constant =
      DeclareVariable(NameText(id), -1, id->InputInitialPos(), !CurrentRoutine(), moConst);
  GenerateStoreVar(constant, true);
}

void TatBasicScript::IdAfter(TNoTerminalNode* ANode) {
  // Declared names are read where they are declared, not taken off the names read.
  const TNoTerminalNode* parent = ANode->ParentNode();
  const int rule = parent ? parent->NoTerminalIndex() : -1;
  // VarListAfter and InputArgsAfter take these names from their nodes and pop nothing, so pushing
  // them would leave entries behind on the stack.
  if (rule == rVarList || rule == rByRef || rule == rByVal) return;
  PushIdentifier(ANode);
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterBasicScript() { RegisterScriptLanguageClass(slBasic, TatBasicScript::StaticClass()); }

namespace {
// The comma expression registers the language during static initialization and then yields true.
// The variable exists only to trigger that call, hence maybe_unused.
[[maybe_unused]] const bool BasicScriptRegistered = (RegisterBasicScript(), true);
}

}  // namespace orv
