#pragma once
// TatFrontEndRefactor: what code insight asks of a language that the unit's grammar parser
// knows: where a parse for insight ends, which parts of a text are strings and comments (by the
// parser's own string delimiter and remark kinds), and which with blocks and statements the
// last parse tree holds. Both languages' refactoring objects derive from it.

#include "source/core/script_refactor.h"

namespace orv {

class TatSyntaxParser;
class TNoTerminalNode;

class TatFrontEndRefactor : public TatScriptRefactor {
  ORV_CLASS(TatFrontEndRefactor, TatScriptRefactor)
public:
  using TatScriptRefactor::TatScriptRefactor;

  void SetParseTarget(int APos) override;
  bool InStringOrComment(const String& AText, int APos) const override;
  std::vector<std::pair<int, int>> WithObjectsAt(int APos) const override;
  std::vector<TStatementRange> RemovableStatements() const override;
  std::vector<std::pair<int, int>> RoutineRanges() const override;
  String BlankCode(const String& AText) const override;
  void ReleaseParseTree() override;

private:
  TatSyntaxParser* Parser() const;
  // The grammar's rule of the name; -1 for a grammar without it.
  int RuleOf(const char* AName) const;
  // The parser's tree of the whole source, parsed again when a compile freed parts of it.
  TNoTerminalNode* WholeTree() const;
};

}  // namespace orv
