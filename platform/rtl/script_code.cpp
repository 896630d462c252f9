/*
 * Keeps one flag per thread; scopes save and restore it, so they must end in reverse order.
 */
#include "platform/rtl/script_code.h"

namespace orv {

namespace {
thread_local bool ScriptCodeRuns = false;
}  // namespace

bool InScriptCode() { return ScriptCodeRuns; }

TScriptCodeScope::TScriptCodeScope(bool AScript) : FPrevious(ScriptCodeRuns) {
  ScriptCodeRuns = AScript;
}

TScriptCodeScope::~TScriptCodeScope() { ScriptCodeRuns = FPrevious; }

}  // namespace orv
