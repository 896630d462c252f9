#pragma once
// The binding libraries stand on the GUI layer, which needs a GUI application. A program that
// makes one only when a script needs it (the command-line runners) sets this hook; every
// binding library calls LibraryLoading first thing when a scripter loads it.

namespace orv::binding {

using TLibraryLoadingHook = void (*)();
void SetLibraryLoadingHook(TLibraryLoadingHook AHook);
void LibraryLoading();

}  // namespace orv::binding
