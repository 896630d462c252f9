#pragma once
// The command-line runners (scriptrun, ncfilter) start without a GUI application: most scripts
// never need one, and making it costs more than running a small script. The binding libraries
// stand on the GUI layer, so the first time a script loads one of them (uses Classes, Forms,
// DB ...) the runner makes the application: on the platform's display when there is one, else
// on the offscreen platform. Its dialogs then answer from the runner's answers (TConsoleDialogs),
// as the console machine's message boxes do.

namespace orv::tools {

// Registers the binding libraries and the component classes a form file names, and arranges for
// the GUI application to be made when the first library loads. argc and argv must outlive the program's scripts (main's own).
void RegisterGuiLibrariesOnDemand(int& argc, char** argv);

// Makes the GUI application now, when there is none yet.
void MakeGuiApplication();

// Before a program makes its GUI application: the offscreen platform when there is no display
// to show windows on and the user chose no platform.
void ChooseGuiPlatform();

}  // namespace orv::tools
