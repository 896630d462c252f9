#pragma once
// An IDE engine bound to a scripter, in a temporary project folder, with scripted dialogs. The
// designed forms are fixture roots (they stream the components they own, as forms do).

#include "ide/ide_engine.h"
#include "platform/gui/dialogs.h"
#include "source/core/scripter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPoint>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orv {
class TfmSelectItem;
class TWinControl;
}

namespace orv::idetest {

// Runs AInput on the selection form once it shows modally, as a user would answer it through
// synthesized input. A form still open afterwards fails the test and is cancelled, so no test
// waits on it.
void WhenSelectFormShows(std::function<void(TfmSelectItem*)> AInput);
// Keys and clicks on a control's widget.
void PressKey(TWinControl* AControl, int AKey);
void Click(TWinControl* AControl);
// A left-button press, move or release at APos in the control's coordinates.
void LeftMouse(TWinControl* AControl, int AEventType, QPoint APos);

class IdeFixture : public testing::Test {
protected:
  IdeFixture();
  ~IdeFixture() override;

  // A fresh engine with its own scripter (the old ones are freed first).
  void Restart();
  // A path below the temporary folder; "" gives the folder itself.
  String Path(const char* ARelative = "") const;
  static QByteArray FileBytes(const String& AFileName);
  static void WriteFile(const String& AFileName, const QByteArray& ABytes);
  // The script's source lines joined by "|".
  static std::string Source(const TIDEProjectFile* AFile);
  static void SetSource(TIDEProjectFile* AFile, const char* AText);
  // The unit names of the project in order, each followed by "*" when visible and "!" when it
  // is the active unit, joined by ",".
  std::string Units() const;

  QTemporaryDir FDir;
  std::unique_ptr<TatScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  TScriptedDialogs* FDialogs = nullptr;

private:
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
};

}  // namespace orv::idetest
