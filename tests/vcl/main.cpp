// The GUI adapter tests' entry: one QApplication, offscreen unless a platform is set, no real
// dialogs, and the adapter installed before any scripter is made.

#include "platform/gui/dialogs.h"
#include "source/vcl/scripter_init.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  orv::SetDialogProvider(std::make_unique<orv::TScriptedDialogs>());
  orv::InitializeScripterGUI();
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  orv::FinalizeScripterGUI();
  return result;
}
