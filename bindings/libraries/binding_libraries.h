#pragma once
// The binding libraries of the system and run-time library, each loaded by a script's uses
// clause ("uses Classes, SysUtils;").

namespace orv {

// Puts every binding library into the global library list as loaded on request, once. A host
// that links the libraries statically calls it before creating a scripter.
void RegisterBindingLibraries();

}  // namespace orv
