// One QApplication for the window tests, with the script languages, the routine and binding
// libraries and the GUI machine set up as a program with forms does.

#include "bindings/libraries/binding_libraries.h"
#include "languages/basic/basic_script.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "source/vcl/scripter_init.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

class WindowEnvironment : public testing::Environment {
public:
  void SetUp() override {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "orv_ide_window_tests";
      static char* argv[] = {name, nullptr};
      // Lives until the program ends: the screen and the forms' widgets outlast every test.
      new QApplication(argc, argv);
    }
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
    RegisterBindingLibraries();
    InitializeScripterGUI();
  }
};

[[maybe_unused]] testing::Environment* const Env =
    testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
}  // namespace orv::idetest
