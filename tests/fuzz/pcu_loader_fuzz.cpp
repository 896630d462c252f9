// Feeds arbitrary bytes to the compiled-script loader. Whatever the input, loading either
// succeeds or raises an engine error that leaves the unit cleared; code that loads is linked
// too, which must fail cleanly when it names classes or members the registry lacks.

#include "platform/classes/streams.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TatScripter* scripter = new TatScripter(nullptr);
  static TatScript* script = scripter->Scripts()->Add();
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  try {
    script->LoadCodeFromStream(&stream);
  } catch (const Exception&) {
    if (script->Instructions().Count() != 0 || script->Compiled()) std::abort();
    return 0;
  }
  try {
    script->VirtualMachine()->SolveAbsoluteAddressing();
  } catch (const Exception&) {
  }
  return 0;
}
