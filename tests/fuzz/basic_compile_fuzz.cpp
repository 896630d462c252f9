// Feeds arbitrary text to the Basic compiler, compiling for running and silently (as code insight
// does): a compile either succeeds or ends with a compile error, never with a crash, a hang, an
// engine error of unbalanced compile-time stacks or a native stack overflow. A successful
// compile leaves a well-formed instruction list: jump targets inside the list.

#include "languages/basic/basic_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/simplified_code.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace orv;

void CheckCode(const TatScript& AScript) {
  const int count = AScript.Instructions().Count();
  for (const TSimplifiedCode* code : AScript.Instructions()) {
    const TInstructionInfo& info = InstructionInfo(code->OpCode);
    if (info.Integer == ioTarget && (code->vInteger < 0 || code->vInteger > count)) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TatScripter* scripter = [] {
    RegisterBasicScript();
    auto* s = new TatScripter(nullptr);
    s->SetOptionExplicit(false);
    return s;
  }();
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Form directives need a form class, which this host has none of.
  const bool formDirective = text.contains(QLatin1String("#form"), Qt::CaseInsensitive);
  TatScript* script = scripter->AddScript(slBasic);
  TStringList lines;
  lines.SetText(text);
  script->SetSourceCode(&lines);
  for (const bool silent : {false, true}) {
    try {
      if (silent)
        script->SilentCompile();
      else
        script->Compile();
      CheckCode(*script);
    } catch (const EatCompileError&) {
      if (silent) abort();
    } catch (const EatInternalError&) {
      abort();
    } catch (const Exception&) {
      if (!formDirective) abort();
    }
  }
  delete script;
  return 0;
}
