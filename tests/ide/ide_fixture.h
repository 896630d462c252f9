#pragma once
// An IDE engine bound to a scripter, in a temporary project folder, with scripted dialogs. The
// designed forms are fixture roots (they stream the components they own, as forms do).

#include "ide/ide_engine.h"
#include "platform/gui/dialogs.h"
#include "source/core/scripter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

namespace orv::idetest {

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
