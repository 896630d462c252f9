// orvantis-runner: the full runner behind the launchers scriptrun and ncfilter, which run it in
// their place or ask its resident copy for a run.
//
//   orvantis-runner TOOL [ARGUMENTS...]       runs the tool (scriptrun or ncfilter)
//   orvantis-runner TOOL --resident [--idle SECONDS] | --resident-stop | --resident-status
//
// argv[0] stays the launcher's, so that scripts see the command as it was typed.

#include "platform/rtl/modules.h"
#include "platform/rtl/native_code.h"
#include "tools/common/tool_support.h"
#include "tools/launcher/runner_protocol.h"
#include "tools/runner/resident_runner.h"
#include "tools/runner/runner_tools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

orv::runner::TToolMain FindTool(const char* AName) {
  if (std::strcmp(AName, "scriptrun") == 0) return &orv::tools::ScriptRunMain;
  if (std::strcmp(AName, "ncfilter") == 0) return &orv::tools::NCFilterMain;
  return nullptr;
}

// The launcher's own tunables have done their work when the program started: the run, the
// resident runner's notion of its start and the programs a script starts see the user's.
void RestoreUserTunables() {
  using namespace orv::runner;
  const char* handed = std::getenv(UserTunablesVariable);
  if (!handed) return;
  if (handed[0] == '=') setenv(TunablesVariable, handed + 1, 1);
  else unsetenv(TunablesVariable);
  unsetenv(UserTunablesVariable);
}

}  // namespace

int main(int argc, char** argv) {
  RestoreUserTunables();
  // The resident runner's children inherit both from the runner.
  orv::KeepProcessMemoryPrivate();
  orv::NoteProgramModules();
  const orv::runner::TToolMain tool = argc > 1 ? FindTool(argv[1]) : nullptr;
  if (!tool) {
    std::fputs("usage: orvantis-runner scriptrun|ncfilter [ARGUMENTS...]\n", stderr);
    return 1;
  }
  if (argc > 2 && std::strncmp(argv[2], "--resident", 10) == 0) {
    // The status report is a result like any other: its writes are checked.
    orv::tools::WatchOutput(argv[1]);
    return orv::tools::CloseOutput(orv::runner::ManageResident(
        argv[1], argc - 2, argv + 2, &FindTool, &orv::tools::PrepareResidentRuns));
  }
  // The tool's arguments follow the program's name, as the launcher had them.
  argv[1] = argv[0];
  tool(argc - 1, argv + 1);
}
