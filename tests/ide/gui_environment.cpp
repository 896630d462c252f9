// The ide tests get one QApplication, which fonts and forms need.

#include <QApplication>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

class GuiEnvironment : public testing::Environment {
public:
  void SetUp() override {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "orv_ide_tests";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends: the screen and the forms' widgets outlast every test.
    new QApplication(argc, argv);
  }
};

[[maybe_unused]] testing::Environment* const GuiEnv =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
}  // namespace orv::idetest
