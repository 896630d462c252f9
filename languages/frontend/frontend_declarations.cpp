#include "languages/frontend/frontend_declarations.h"

#include "languages/frontend/frontend_script.h"
#include "languages/parser/parse_tree.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"

namespace orv {

void LoadUsedUnits(TatFrontEndScript& AScript, const TNoTerminalNode* ANode, int AIdRule,
                   bool ADefault) {
  for (const TNoTerminalNode* child : ANode->Nodes()) {
    if (child->NoTerminalIndex() != AIdRule) continue;
    const String name = AScript.PopIdentifier();
    TatScripterLibrary* library = nullptr;
    bool failed = false;
    String failure;
    try {
      library = AScript.LoadLibrary(name, ADefault);
    } catch (const EatCompileError&) {
      throw;
    } catch (const EAbort&) {
      throw;
    } catch (const EatDamagedCode& e) {
      // A unit's compiled file: the compile error names it.
      failed = true;
      failure = DamagedCodeText(e);
    } catch (const EatCircularReference& e) {
      // The compile error ends the text with a full stop of its own.
      failed = true;
      failure = InternalErrorText(e);
      if (failure.endsWith(QLatin1Char('.'))) failure.chop(1);
    } catch (const EatInternalError& e) {
      // A unit that is not there (or uses itself) is the script's mistake, not the engine's:
      // the compile error says what is wrong with the unit, without the internal heading.
      failed = true;
      failure = InternalErrorText(e);
    } catch (const Exception& e) {
      failed = true;
      failure = e.Message();
    }
    if (failed) {
      AScript.CompileError(failure, AScript.ScanningInputPos());
      continue;
    }
    TatUsedUnit* used = AScript.UsedUnits()->Add();
    used->UnitName = name;
    used->IsDefault = ADefault;
    used->IsScript = Is<TatScriptBasedLibrary>(library) != nullptr;
    used->DeclSourcePos = child->InputInitialPos();
  }
}

TatRoutineInfo* DeclareUnitRoutine(TatScript& AScript, const String& AName,
                                   TSimplifiedCode* APrepare, bool AIsFunction, bool APrototype,
                                   const TatRoutineVisibility* AVisibility) {
  TatScriptInfo* info = AScript.ScriptInfo();
  TatRoutineInfo* existing = info->RoutineByName(AName);
  if (!existing) return info->DeclareRoutine(AName, APrototype ? nullptr : APrepare, AIsFunction);
  const int32_t pos = AScript.ScanningInputPos();
  if (APrototype) {
    AScript.CompileError(QStringLiteral("Illegal redeclaration of routine '%1'").arg(AName), pos);
  } else if (existing->DeclarationInstruction()) {
    AScript.CompileError(
        QStringLiteral("Illegal reimplementation of routine '%1'.\r\nUse forward clause for prototyping")
            .arg(AName),
        pos);
  } else {
    if (AVisibility && existing->Visibility() != *AVisibility)
      AScript.CompileError(
          QStringLiteral("Cannot redeclare routine \"%1\" with a different visibility (public/private) than its prototype.")
              .arg(AName),
          pos);
    // The implementation takes over the name; the prototype stays to check the parameters
    // against.
    existing->SetName(QLatin1Char('#') + AName);
    TatRoutineInfo* routine = info->DeclareRoutine(AName, APrepare, AIsFunction);
    routine->SetPrototype(existing);
    return routine;
  }
  return info->DeclareRoutine(AName, APrototype ? nullptr : APrepare, AIsFunction);
}

}  // namespace orv
