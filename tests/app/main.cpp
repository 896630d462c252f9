// The host tests' entry: an application object (a QApplication with the GUI layer, offscreen)
// and, with it, no real dialogs.

#include <gtest/gtest.h>

#ifdef ORV_APP_GUI
#include "platform/gui/dialogs.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
#ifdef ORV_APP_GUI
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  orv::SetDialogProvider(std::make_unique<orv::TScriptedDialogs>());
#else
  QCoreApplication app(argc, argv);
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
