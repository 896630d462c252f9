#pragma once
// Every script library of the system, registered in one place, so that the program users start
// and the command-line tools offer scripts the same set: the two languages, the system and
// VBScript-style routine libraries with DLL calls, the binding libraries of the class library
// (loaded when a uses or imports clause names them) and the NC operations (loaded into every
// scripter). A program calls it before it makes its first scripter; later calls do nothing.

namespace orv {

void RegisterScriptLibraries();

}  // namespace orv
