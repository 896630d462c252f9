#pragma once
// TatBasicScript: the script unit of the Basic-like language. It hands the Basic grammar to the
// unit's parser, sets the language's lexical rules (double-quoted strings, the three comment
// forms, reserved words, the #FORM and #CLASS directives) and binds the handlers that emit code
// while the parse tree is walked: program layout, routines and their arguments, declarations,
// statements, expressions and the resolution of names. The language-independent half of a front
// end (element resolution, operators, literals, with objects) is TatFrontEndScript.
//
// Handlers are bound by rule number: the grammar's lines are its rules, numbered from 0
// (basic_grammar.inc).

#include "languages/frontend/frontend_script.h"

#include <vector>

namespace orv {

class TatBasicScript : public TatFrontEndScript {
  ORV_CLASS(TatBasicScript, TatFrontEndScript)
public:
  explicit TatBasicScript(TCollection* ACollection);
  ~TatBasicScript() override;

  String BuildWatchScript(const String& AVarName, const String& AExpression) override;
  void Clear() override;

  // A string literal token ("a""b") as the text it stands for.
  static String DecodeStringLiteral(const String& AToken);
  // Whether a word (blanks around it left out) is one of the language's reserved words (any case).
  static bool IsReservedWord(QStringView AWord);

protected:
  bool SpecialWord(const String& AUpperName, const TElementShape& AShape) override;
  void CompleteElementShape(const TNoTerminalNode* ACodeNode, TElementShape& AShape) override;
  String PropertyNotReadableMessage() const override;
  String VariableCallMessage(const TElementShape& AShape) const override;
  bool FindUnclosedBlock(QStringView AText, TUnclosedBlock& ABlock) const override;
  // A call whose arguments are not in parentheses ("Note "x"").
  bool ExplainSyntaxError(QStringView AText, int32_t APos, String& AMessage) const override;

private:
  void SetUpParser() override;
  void ProcessDirective(TatSyntaxParser* AParser, int AStartPos, int AFinalPos);
  bool AcceptIdentifier(TNoTerminalNode* ANode) const;
  static bool AcceptStepValue(TNoTerminalNode* ANode);

  // Program structure and declarations (basic_script.cpp).
  void ProgramBefore(TNoTerminalNode* ANode);
  void ProgramAfter(TNoTerminalNode* ANode);
  void MainBefore(TNoTerminalNode* ANode);
  void MainAfter(TNoTerminalNode* ANode);
  void UsesAfter(TNoTerminalNode* ANode);
  void ImportsAfter(TNoTerminalNode* ANode);
  void RoutineBefore(TNoTerminalNode* ANode);
  void RoutineAfter(TNoTerminalNode* ANode);
  void ExternalAfter(TNoTerminalNode* ANode);
  void InputArgsAfter(TNoTerminalNode* ANode);
  void LabelAfter(TNoTerminalNode* ANode);
  void DeclareRoutineNode(TNoTerminalNode* ANode);
  void VarListAfter(TNoTerminalNode* ANode);
  void ConstDeclAfter(TNoTerminalNode* ANode);
  void IdAfter(TNoTerminalNode* ANode);

  // Statements (basic_statements.cpp).
  void ForAfter(TNoTerminalNode* ANode);
  void ForControlAfter(TNoTerminalNode* ANode);
  void WhileTestAfter(TNoTerminalNode* ANode);
  void RepeatLoopAfter(TNoTerminalNode* ANode);
  void RepeatTestAfter(TNoTerminalNode* ANode);
  void ThenBefore(TNoTerminalNode* ANode);
  void ThenAfter(TNoTerminalNode* ANode);
  void ElseIfBefore(TNoTerminalNode* ANode);
  void ElseIfAfter(TNoTerminalNode* ANode);
  void CaseExprAfter(TNoTerminalNode* ANode);
  void CaseTestAfter(TNoTerminalNode* ANode);
  void CaseMatchAfter(TNoTerminalNode* ANode);
  void TryBefore(TNoTerminalNode* ANode);
  void TryStatementsAfter(TNoTerminalNode* ANode);
  void TryUpshotAfter(TNoTerminalNode* ANode);
  void ExitRoutineAfter(TNoTerminalNode* ANode);
  void ExitLoopAfter(TNoTerminalNode* ANode);
  void ReturnAfter(TNoTerminalNode* ANode);
  void WithAfter(TNoTerminalNode* ANode);
  void WithObjAfter(TNoTerminalNode* ANode);
  // Leaves the current routine through its end code.
  void EmitExitRoutine();

  // Expressions and names (basic_expressions.cpp).
  void OperatorAfter(TNoTerminalNode* ANode);
  void UnaryAfter(TNoTerminalNode* ANode);
  void RealAfter(TNoTerminalNode* ANode);
  void HexAfter(TNoTerminalNode* ANode);
  void StringAfter(TNoTerminalNode* ANode);
  void NewCallCodeBefore(TNoTerminalNode* ANode);

  // The step literal of a For node (1 without one); False after reporting a malformed literal.
  bool ForStep(TNoTerminalNode* AForNode, double& AStep);
  // The variable that holds the result of the current routine; nil when none.
  TatVariableInfo* ResultVariable() const;

  bool FThereIsAnySubrot = false;
  TSimplifiedCode* FGlobalPrepare = nullptr;
  // The variables of the open For loops, innermost last.
  std::vector<TatVariableInfo*> FForVariables;
  std::vector<TSimplifiedCode*> FTryInstructions;
  // Per open With block: whether its object was made a with object (not after an error).
  std::vector<bool> FWithPushed;
};

// Makes the Basic unit the scripters' unit class for slBasic (done at start-up as well; a host
// that links the language statically calls it to be sure the registration is not dropped).
void RegisterBasicScript();

}  // namespace orv
