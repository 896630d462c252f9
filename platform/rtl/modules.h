#pragma once
// Modules the program loads when first needed. They lie beside the program that loads them: a
// module of another build could differ from it.

#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

#include <cstddef>
#include <cstdint>

namespace orv {

// The folder of the running program's file, links resolved.
String ProgramFolder();

// Notes which modules (*.so) lie beside the program and what each file is now. A program that
// runs scripts calls it at start, before any script: where the program's folder is the user's
// own (a build the user made), a script could replace a module before its first use. From then
// on LoadModule takes a module of that folder only when it is the very file noted, unchanged,
// and loads it from the descriptor it checked.
void NoteProgramModules();

// Loads the module at APath for the rest of the process and gives its entry AEntry. Exception
// with the loader's reason when it cannot (a module beside the program that is not what
// NoteProgramModules found is not loaded); a module that lacks the entry is unloaded again.
// AModule, when given, receives the module for ModuleEntry.
void* LoadModule(const String& APath, const char* AEntry, void** AModule = nullptr);
// The same for the module of that file name in ProgramFolder().
void* LoadModuleBesideProgram(const String& AName, const char* AEntry, void** AModule = nullptr);
// Another entry of a module loaded so; Exception with the reason when it lacks it.
void* ModuleEntry(void* AModule, const char* AEntry);

// The reason given when a module's entry answers for another interface than AExpected.
String OtherInterfaceReason(std::uint64_t AFound, std::uint64_t AExpected);

// The number of an interface between the program and a module: AVersion, raised with any change
// to the interface's classes, and the sizes of two of its structs, which catch a changed struct
// whose version was not raised.
constexpr std::uint64_t InterfaceNumber(std::uint64_t AVersion, std::size_t ASize,
                                        std::size_t AOtherSize) {
  return AVersion << 32 | std::uint64_t(ASize) << 16 | AOtherSize;
}

// The one entry of a module that serves TTable, extern "C": called with the program's interface
// number, it stores the module's own and gives the table only when the two are the same.
template <class TTable>
using TInterfaceEntry = TTable* (*)(std::uint64_t AProgramInterface,
                                    std::uint64_t* AModuleInterface);

// A module that serves one interface of the program: its entry, called with the interface number
// the program was built for, gives the module's table and the number the module was built for (a
// module of an older interface ignores the arguments). AFail(reason) must throw; it is called
// when the module cannot be loaded or serves another interface.
template <class TEntry, class TFail>
auto& LoadInterfaceModule(const String& APath, const char* AEntryName, std::uint64_t AInterface,
                          TFail AFail) {
  TEntry entry = nullptr;
  try {
    entry = reinterpret_cast<TEntry>(LoadModule(APath, AEntryName));
  } catch (const Exception& e) {
    AFail(e.Message());
  }
  std::uint64_t moduleInterface = 0;
  auto* table = entry(AInterface, &moduleInterface);
  if (moduleInterface != AInterface || !table)
    AFail(OtherInterfaceReason(moduleInterface, AInterface));
  return *table;
}

// The module's side of LoadInterfaceModule, for its entry: answers with the module's interface
// number and, when the program's is the same, the one table of TImplementation.
template <class TImplementation>
TImplementation* ServeInterfaceModule(std::uint64_t AProgramInterface,
                                      std::uint64_t* AModuleInterface, std::uint64_t AInterface) {
  *AModuleInterface = AInterface;
  if (AProgramInterface != AInterface) return nullptr;
  static TImplementation table;
  return &table;
}

}  // namespace orv
