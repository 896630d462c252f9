#pragma once
// The resident runner: the full runner kept in the background, loaded and ready, that forks a
// child for each run a launcher asks for. The child takes over the launcher's standard streams
// and other inherited descriptors, working folder, environment, umask, resource limits and
// signal dispositions, then runs the tool exactly as the full runner would. Nothing of Qt's GUI
// is made here before the fork: a script that needs it makes it in its child, on the display
// the launcher's environment names.
//
// The runner listens on a socket in the user's private folder, named after the full runner's
// path (tools/launcher/runner_protocol.h); a lock file beside it keeps one runner per path. It
// refuses runs it cannot reproduce (the dynamic loader's settings of the launcher differ, other
// groups or namespace, a resource limit it cannot give) and the launcher then runs the full
// runner itself. When its program file has changed (a new build) it refuses every run and ends.

namespace orv::runner {

// The tool's work in the process: reads argc/argv like main and ends the process.
using TToolMain = void (*)(int argc, char** argv);

// The tools a launcher may ask for, by name; nullptr for an unknown name.
using TToolFinder = TToolMain (*)(const char* AName);

// Readies a runner before its first run, in the runner itself so that every run's child inherits
// it: what each run would otherwise do first (registering libraries, binding the calls a run
// makes), leaving nothing a run could tell apart from a fresh start.
using TPrepare = void (*)();

// The management options of a launcher (ATool names it in messages): "--resident" starts the
// runner in the background ("--idle SECONDS" sets how long it waits for a run; 0 for ever) and
// returns once it listens, "--resident-stop" and "--resident-status". AArguments are the options
// after the tool's name. APrepare readies the runner (may be nullptr). Returns the exit code.
int ManageResident(const char* ATool, int ACount, char** AArguments, TToolFinder AFindTool,
                   TPrepare APrepare);

}  // namespace orv::runner
