#pragma once
// TatPascalScript: the script unit of the Pascal-like language. It hands the Pascal grammar to
// the unit's parser, sets the language's lexical rules (string delimiter, remarks, reserved
// words, the {$FORM} and {$CLASS} directives) and binds the handlers that emit code while the
// parse tree is walked: declarations (program layout, routines, parameters, variables,
// constants, uses clauses, external routines), statements and expressions. The shared half of
// a front end (element resolution, operators, literals) is TatFrontEndScript.
//
// Handlers are bound by rule number: the grammar's lines are its rules, numbered from 0
// (pascal_grammar.inc).

#include "languages/frontend/frontend_script.h"

#include <vector>

namespace orv {

class TatPascalScript : public TatFrontEndScript {
  ORV_CLASS(TatPascalScript, TatFrontEndScript)
 public:
  explicit TatPascalScript(TCollection* ACollection);
  ~TatPascalScript() override;

  String BuildWatchScript(const String& AVarName, const String& AExpression) override;
  void Clear() override;

  // A string literal token ('it''s', #13#10, #$41 ...) as the text it stands for.
  static String DecodeStringLiteral(const String& AToken, QChar ADelimiter = u'\'');

 protected:
  bool SpecialWord(const String& AUpperName, const TElementShape& AShape) override;
  void CompleteElementShape(const TNoTerminalNode* ACodeNode, TElementShape& AShape) override;
  bool FindUnclosedBlock(QStringView AText, TUnclosedBlock& ABlock) const override;

 private:
  void SetUpParser() override;
  void ProcessDirective(TatSyntaxParser* AParser, int AStartPos, int AFinalPos);
  bool AcceptIdentifier(TNoTerminalNode* ANode) const;

  // Declarations.
  void GlobalDeclBefore(TNoTerminalNode* ANode);
  void MainBefore(TNoTerminalNode* ANode);
  void MainAfter(TNoTerminalNode* ANode);
  void UsesAfter(TNoTerminalNode* ANode);
  void ImportsAfter(TNoTerminalNode* ANode);
  void SubroutineBefore(TNoTerminalNode* ANode);
  void SubroutineAfter(TNoTerminalNode* ANode);
  void ExternalAfter(TNoTerminalNode* ANode);
  void InputArgsAfter(TNoTerminalNode* ANode);
  void ConstExprAfter(TNoTerminalNode* ANode);
  void VarListAfter(TNoTerminalNode* ANode);
  void LabelAfter(TNoTerminalNode* ANode);
  void DeclareRoutineNode(TNoTerminalNode* ANode);
  void IdAfter(TNoTerminalNode* ANode);

  // Statements.
  void ThenBefore(TNoTerminalNode* ANode);
  void ThenAfter(TNoTerminalNode* ANode);
  void WhileControlAfter(TNoTerminalNode* ANode);
  void UntilAfter(TNoTerminalNode* ANode);
  void ForAfter(TNoTerminalNode* ANode);
  void ForControlAfter(TNoTerminalNode* ANode);
  void CaseExprAfter(TNoTerminalNode* ANode);
  void CaseTestAfter(TNoTerminalNode* ANode);
  void CaseMatchAfter(TNoTerminalNode* ANode);
  void TryBefore(TNoTerminalNode* ANode);
  void TryStatementsAfter(TNoTerminalNode* ANode);
  void TryUpshotAfter(TNoTerminalNode* ANode);
  void WithAfter(TNoTerminalNode* ANode);
  void WithObjAfter(TNoTerminalNode* ANode);

  // Expressions and names.
  void OperatorAfter(TNoTerminalNode* ANode);
  void UnaryAfter(TNoTerminalNode* ANode);
  void RealAfter(TNoTerminalNode* ANode);
  void HexAfter(TNoTerminalNode* ANode);
  void StringAfter(TNoTerminalNode* ANode);
  void AsClassAfter(TNoTerminalNode* ANode);

  // A for loop being compiled: its variable and its constant step.
  struct TForLoop {
    TatVariableInfo* Variable;
    double Step;
  };
  // The step of a for node: its literal, -1 for downto, 1 without a step clause. False (after
  // reporting the error) when the literal is out of range.
  bool ForStep(TNoTerminalNode* AForNode, double& AStep);

  bool FThereIsAnySubrot = false;
  std::vector<TForLoop> FForLoops;
  std::vector<TSimplifiedCode*> FTryInstructions;
};

// Makes the Pascal unit the scripters' unit class for slPascal (done at start-up as well; a host
// that links the language statically calls it to be sure the registration is not dropped).
void RegisterPascalScript();

}  // namespace orv
