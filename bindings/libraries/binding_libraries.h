#pragma once
// The binding libraries of the system and run-time library, each loaded by a script's uses
// clause ("uses Classes, SysUtils;").

#include "source/core/script_library.h"

#include <vector>

namespace orv {

// The class of each binding library, in the order they register.
const std::vector<TatScripterLibraryClass>& BindingLibraryClasses();

// Puts every binding library into the global library list as loaded on request, once. A host
// that links the libraries statically calls it before creating a scripter.
void RegisterBindingLibraries();

// Registers every component class a form file may name (controls, data controls, the editor),
// once. A form file is read while its unit compiles, before the unit's uses clause has loaded
// any library, so a host registers them before it runs a script.
void RegisterComponentClasses();

}  // namespace orv
