#pragma once
// TatBasicRefactor: source edits and insight texts written in Basic: argument lists
// ("ByRef X AS Integer, Y = 5"), SUB and FUNCTION blocks before the main block, uses clauses and
// the #FORM directive. Basic writes no method headers or property declarations: asking for them
// raises, as in the base.

#include "languages/frontend/frontend_refactor.h"

namespace orv {

class TatBasicRefactor : public TatFrontEndRefactor {
  ORV_CLASS(TatBasicRefactor, TatFrontEndRefactor)
public:
  using TatFrontEndRefactor::TatFrontEndRefactor;
  using TatScriptRefactor::DeclareRoutine;

  String DoBuildMethodArgs(const TatMethod* AMethod) override;
  String DoBuildRoutineArgs(const TatRoutineInfo* ARoutine) override;
  // CR, LF and ":" end a statement.
  bool IsStatementSeparator(QChar AChar) const override;
  void UpdateFormHeader(const String& AFormClass, const String& AFileName) override;
  int DeclareRoutine(TatRoutineInfo* AInfo) override;
  void AddUsedUnit(const String& AUnitName) override;

  // "SUB Name(BYREF a AS Integer, b)" or "FUNCTION Name(...) AS Type" for a routine symbol.
  static String BuildRoutineHeader(const TatRoutineInfo* AInfo);
};

}  // namespace orv
