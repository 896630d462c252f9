#pragma once
// Modules the program loads when first needed. They lie beside the program that loads them: a
// module of another build could differ from it.

#include "platform/rtl/types.h"

namespace orv {

// The folder of the running program's file, links resolved.
String ProgramFolder();

// Loads the module at APath for the rest of the process and gives its entry AEntry. Exception
// with the loader's reason when it cannot; a module that lacks the entry is unloaded again.
// AModule, when given, receives the module for ModuleEntry.
void* LoadModule(const String& APath, const char* AEntry, void** AModule = nullptr);
// The same for the module of that file name in ProgramFolder().
void* LoadModuleBesideProgram(const String& AName, const char* AEntry, void** AModule = nullptr);
// Another entry of a module loaded so; Exception with the reason when it lacks it.
void* ModuleEntry(void* AModule, const char* AEntry);

}  // namespace orv
