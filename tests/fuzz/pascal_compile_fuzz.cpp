// Feeds arbitrary text to the Pascal compiler, with Option Explicit on and off and in a silent
// compile: a compile ends with code or with a compile error (never an internal error, a crash,
// a hang or a native stack overflow), whatever the text. The scripter knows a host class with a
// default indexed property and a method with a var parameter, so that member resolution is
// reached too.

#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace orv;

class TFuzzList : public TObject {
  ORV_CLASS(TFuzzList, TObject)
};
ORV_IMPLEMENT_CLASS(TFuzzList, "PascalCompileFuzz")

void Nothing(void*, TatVirtualMachine*) {}

TatScripter* MakeScripter() {
  RegisterPascalScript();
  auto* scripter = new TatScripter(nullptr);
  const TMachineProc proc(&Nothing, nullptr);
  TatClass* list = scripter->DefineClass(TFuzzList::StaticClass());
  list->SetDefaultProperty(list->DefineProp("Items", tkVariant, proc, proc, nullptr, false, 1));
  list->DefineProp("Count", tkInteger, proc);
  list->DefineMethod("Create", 0, tkClass, TFuzzList::StaticClass(), proc, true);
  list->DefineMethod("Grow", 1, tkNone, nullptr, proc)->SetVarArgs({0});
  list->DefineMethod("Me", 0, tkClass, TFuzzList::StaticClass(), proc);
  scripter->DefineMethod("Print", 1, tkNone, nullptr, proc);
  return scripter;
}

// A compile error is an answer, and so is an error of a form directive (this host has no form
// class or form file); anything else, an internal error above all, is a fault of the compiler.
void CheckFailure(const Exception& AError, bool AFormDirective) {
  if (dynamic_cast<const EatCompileError*>(&AError)) return;
  if (AFormDirective && !dynamic_cast<const EatInternalError*>(&AError)) return;
  std::fprintf(stderr, "%s: %s\n", qPrintable(AError.ClassName()), qPrintable(AError.Message()));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TatScripter* scripter = MakeScripter();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const bool formDirective = text.contains(QLatin1String("{$form"), Qt::CaseInsensitive);
  TStringList lines;
  lines.SetText(text);
  scripter->SetSourceCode(&lines);
  for (const bool optionExplicit : {true, false}) {
    scripter->SetOptionExplicit(optionExplicit);
    try {
      scripter->Compile();
    } catch (const Exception& e) {
      CheckFailure(e, formDirective);
    }
  }
  try {
    scripter->CurrentScript()->SilentCompile();
  } catch (const Exception& e) {
    CheckFailure(e, formDirective);
  }
  return 0;
}
