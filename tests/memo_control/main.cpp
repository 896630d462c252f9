// The editor control's tests: one QApplication for every test, offscreen unless a platform is
// set, and no real dialogs.

#include "platform/gui/dialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A dialog that a test did not script fails at once instead of waiting for a click.
  orv::SetDialogProvider(std::make_unique<orv::TScriptedDialogs>());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
