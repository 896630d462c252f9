#pragma once
// The tools of the full runner. Each reads argc and argv as a program's main would and ends the
// process when done (argc and argv must live as long: the GUI application takes them).

namespace orv::tools {

[[noreturn]] void ScriptRunMain(int argc, char** argv);
[[noreturn]] void NCFilterMain(int argc, char** argv);

}  // namespace orv::tools
