#pragma once
// The script libraries that need no GUI: the two languages, the system and VBScript-style
// routine libraries with DLL calls, and the NC operations (loaded into every scripter). The
// binding libraries come on top of them (RegisterScriptLibraries); a program without a GUI of
// its own registers these first and the binding libraries when a script names one. Later calls
// do nothing.

namespace orv {

void RegisterCoreScriptLibraries();

}  // namespace orv
