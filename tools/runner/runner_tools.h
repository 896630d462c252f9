#pragma once
// The tools of the full runner. Each reads argc and argv as a program's main would and ends the
// process when done (argc and argv must live as long: the GUI application takes them).

namespace orv::tools {

[[noreturn]] void ScriptRunMain(int argc, char** argv);
[[noreturn]] void NCFilterMain(int argc, char** argv);

// Readies a resident runner for the tools' runs: the libraries every run registers, and an
// empty script compiled and run once, so that the runs' children find the engine's calls bound
// and its tables made.
void PrepareResidentRuns();

}  // namespace orv::tools
