#pragma once
// A host of the stand-alone IDE window: a form with its own editor bound to an IDE engine and
// its own handlers on the engine's events, scripted dialogs, and a project folder.

#include "ide/ide_engine.h"
#include "platform/gui/dialogs.h"
#include "tests/ide/window/window_memo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace orv {
class TForm;
class TIDEScripter;
class TTabControl;
}

namespace orv::idetest {

// Counts what reaches the host's own engine handlers.
struct THostEvents : public TObject {
  int ActiveFileChanged = 0, ViewModeChanged = 0, ProjNameChanged = 0, BeforeAddWatch = 0;
  int RunningChanged = 0;
  void OnActiveFileChanged(TObject*) { ++ActiveFileChanged; }
  void OnViewModeChanged(TObject*) { ++ViewModeChanged; }
  void OnProjNameChanged(TObject*) { ++ProjNameChanged; }
  void OnBeforeAddWatch(TObject*) { ++BeforeAddWatch; }
  void OnRunningChanged(TObject*, bool) { ++RunningChanged; }
};

class IdeWindowFixture : public testing::Test {
protected:
  IdeWindowFixture();
  ~IdeWindowFixture() override;

  String Path(const char* ARelative) const;

  QTemporaryDir FDir;
  std::unique_ptr<TIDEScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  TForm* FHost = nullptr;
  TComponent* FHostMemo = nullptr;
  TIDEFormDesignControl* FHostSurface = nullptr;
  TTabControl* FHostTabs = nullptr;
  THostEvents FEvents;
  TScriptedDialogs* FDialogs = nullptr;

private:
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
};

}  // namespace orv::idetest
