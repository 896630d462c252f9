#pragma once
// Runs a Pascal script text through the GUI runner in this process, offscreen, with an answer
// file for its dialogs, and gives what it printed and the error it ended with.

#include "platform/rtl/types.h"

#include <functional>

namespace orv {
class TFormRunner;
}

namespace orv::test {

struct TGuiScriptRun {
  String Output;  // what Print and PrintLn wrote
  String Error;   // standard error's text ("" when the run went through)
  int ExitCode = 0;
};

// Loads and runs the main block; ADrive (when given) then works with the runner while the
// script's forms are open. Forms still open afterwards are closed.
TGuiScriptRun RunGuiScript(const char* ASource, const char* AAnswers = "",
                           const std::function<void(TFormRunner&)>& ADrive = {});

}  // namespace orv::test
