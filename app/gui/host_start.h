#pragma once
// What the program sets up before it makes its first scripter: every script library (from the
// one place all programs share, app/start/script_libraries.h) and the engine's GUI adapter.
// Calls after the first do nothing, so that tests, the gallery and benchmarks can call it as
// the program does.

namespace orv {

void InitializeHostScripting();

}  // namespace orv
