// With ORV_TEST_RESIDENT_RUNNER set, the command-line tools run through a resident runner.

#include "tests/resident_runner.h"
#include "tools/build_paths.h"

namespace {

QString ScriptRunLauncher() { return orv::build::Path("ORV_SCRIPTRUN"); }

::testing::Environment* const ResidentEnvironment = ::testing::AddGlobalTestEnvironment(
    new orv::test::TResidentRunnerEnvironment(&ScriptRunLauncher));

}  // namespace
