// Feeds arbitrary text to the Pascal compiler, with Option Explicit on and off and in a silent
// compile: a compile ends with code or with a compile error (never a crash, a hang or a native
// stack overflow), whatever the text. The scripter knows a host class with a default indexed
// property and a method with a var parameter, so that member resolution is reached too.

#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/scripter.h"

#include <cstdint>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TatScripter* scripter = MakeScripter();
  TStringList lines;
  lines.SetText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  scripter->SetSourceCode(&lines);
  for (const bool optionExplicit : {true, false}) {
    scripter->SetOptionExplicit(optionExplicit);
    try {
      scripter->Compile();
    } catch (const Exception&) {
      // A compile error, or an engine error such as a missing form file: both are answers.
    }
  }
  try {
    scripter->CurrentScript()->SilentCompile();
  } catch (const Exception&) {
  }
  return 0;
}
