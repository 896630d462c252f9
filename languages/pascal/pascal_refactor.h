#pragma once
// TatPascalRefactor: source edits and insight texts written in Pascal: argument lists
// ("var X: Integer; Y: string = 'a'"), method headers and property declarations, routine
// headers, new routines before the main block, uses clauses and the {$FORM} directive.

#include "languages/frontend/frontend_refactor.h"

namespace orv {

class TatPascalRefactor : public TatFrontEndRefactor {
  ORV_CLASS(TatPascalRefactor, TatFrontEndRefactor)
public:
  using TatFrontEndRefactor::TatFrontEndRefactor;
  using TatScriptRefactor::DeclareRoutine;

  String DoBuildMethodArgs(const TatMethod* AMethod) override;
  String DoBuildRoutineArgs(const TatRoutineInfo* ARoutine) override;
  bool IsStatementSeparator(QChar AChar) const override;
  String BuildMethodHeader(const TatMethod* AMethod) override;
  String BuildPropertyDeclaration(const TatProperty* AProperty) override;
  void UpdateFormHeader(const String& AFormClass, const String& AFileName) override;
  int DeclareRoutine(TatRoutineInfo* AInfo) override;
  void AddUsedUnit(const String& AUnitName) override;

  // "procedure Name(a, b: Integer; var c: string);" or "function ...: Type;" for a routine
  // symbol: arguments of one type and modifier written as a group.
  static String BuildRoutineHeader(const TatRoutineInfo* AInfo);
};

}  // namespace orv
