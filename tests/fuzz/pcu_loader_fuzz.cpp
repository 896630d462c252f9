// Feeds arbitrary bytes to the compiled-script loader. Whatever the input, loading either
// succeeds or raises the loader's own error ("Unable to read stream", a bad signature or
// version) and leaves the unit cleared; the image of code that loads reads back as the same
// image; code that loads is linked too, which must fail cleanly when it names classes or members
// the registry lacks. The scripter is set up as scriptrun's, with the routine libraries and
// Print and PrintLn, so that compiled scripts are the seeds and their calls into the libraries
// link.

#include "languages/libraries/system_library.h"
#include "platform/classes/streams.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orv;

namespace {

void Nothing(void*, TatVirtualMachine*) {}

TatScripter* MakeScripter() {
  RegisterRoutineLibraries();
  auto* scripter = new TatScripter(nullptr);
  for (const char* name : {"Print", "PrintLn"})
    scripter->DefineMethod(QLatin1String(name), 1, tkNone, nullptr, TMachineProc(Nothing, nullptr));
  return scripter;
}

// The loader answers bad input with an internal error of its own texts: a stream it cannot read,
// a wrong signature or version, or classes and libraries the file names that nobody registered.
bool IsLoaderError(const Exception& AError) {
  if (!dynamic_cast<const EatInternalError*>(&AError)) return false;
  const String& message = AError.Message();
  for (const char* text : {"Unable to read stream (", "Invalid executable file signature",
                           "not is a valid executable file version",
                           "Error loading implicit class reference.", "\nLibrary '"})
    if (message.contains(QLatin1String(text))) return true;
  return false;
}

[[noreturn]] void Fail(const Exception& AError) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(AError.ClassName()), qPrintable(AError.Message()));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TatScripter* scripter = MakeScripter();
  static TatScript* script = scripter->Scripts()->Add();
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  try {
    script->LoadCodeFromStream(&stream);
  } catch (const Exception& e) {
    if (!IsLoaderError(e)) Fail(e);
    if (script->Instructions().Count() != 0 || script->Compiled() ||
        script->CodeStream()->Size() != 0)
      std::abort();
    return 0;
  }
  // What the loader accepts it can write, and what it wrote it reads back as the same image:
  // limits and encodings of the reader and the writer agree.
  const QByteArray image = script->CodeStream()->Bytes();
  TMemoryStream again(image);
  try {
    script->LoadCodeFromStream(&again);
  } catch (const Exception& e) {
    Fail(e);
  }
  if (script->CodeStream()->Bytes() != image) {
    std::fprintf(stderr, "the image written after loading reads back as another image\n");
    std::abort();
  }
  try {
    script->VirtualMachine()->SolveAbsoluteAddressing();
  } catch (const EatInternalError& e) {
    Fail(e);
  } catch (const Exception&) {
  }
  return 0;
}
