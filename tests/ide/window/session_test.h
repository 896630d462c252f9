#pragma once

// The fixture of the tests that drive the IDE program as a user: a fresh program, its session
// of steps, and the questions a step asks of the window.

#include "ide/ide_actions.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "platform/gui/actions.h"
#include "tests/ide/window/window_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orv::idetest {

class TIdeSessionTest : public testing::Test {
protected:
  TIDEEngine* Engine() const { return FIde.Engine(); }
  TIDEEditorForm* Window() const { return FIde.Window(); }
  TdmIDEActions* Actions() const { return Window()->IDEActions(); }
  void Then(const std::string& AName, std::function<void()> AStep,
            std::function<bool()> AReady = {}) {
    FIde.Session().Then(AName, std::move(AStep), std::move(AReady));
  }
  void RunSession(int ATimeoutMs = 20000) {
    EXPECT_TRUE(FIde.Session().Run(ATimeoutMs))
        << "the program ended: " << FIde.Session().Escaped().toStdString();
    EXPECT_TRUE(FIde.Dialogs().Errors.isEmpty())
        << FIde.Dialogs().Errors.join(u'\n').toStdString();
  }
  // The menu bar answers: the File menu opens, and closes again.
  void ExpectMenuOpens() {
    EXPECT_NE(UserOpensMenu(Window(), QStringLiteral("&File")), nullptr)
        << "the File menu does not open";
    CloseMenus();
  }
  bool Enabled(TAction* AAction) {
    Actions()->UpdateActions();
    return AAction->Enabled();
  }
  bool Running() const { return Engine()->ScripterRunning(); }
  std::function<bool()> WhenRunning() {
    return [this] { return Running(); };
  }
  std::function<bool()> WhenPaused() {
    return [this] { return Engine()->ScripterPaused(); };
  }
  // Nothing runs, and what waited for the run to unwind has gone on.
  std::function<bool()> WhenRunOver() {
    return HeldFor([this] { return !Running(); });
  }

  TProgramUnderTest FIde;
};

}  // namespace orv::idetest
