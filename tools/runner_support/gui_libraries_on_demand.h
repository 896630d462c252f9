#pragma once
// The command-line runners start with the script libraries that need no GUI: loading Qt's GUI
// libraries would cost an empty script several times its own run. The binding libraries, with
// everything they stand on, live in the GUI module beside the program, loaded the first time a
// script names one of them (uses Classes, Forms, DB ...); a module that cannot be loaded is an
// error of the script that named the library.

namespace orv::tools {

// Registers the libraries that need no GUI and the binding libraries' names, to be loaded on
// demand. argc and argv must outlive the program's scripts (main's own).
void RegisterLibrariesWithGuiOnDemand(int& argc, char** argv);

}  // namespace orv::tools
