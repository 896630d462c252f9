#pragma once
// A test fixture whose dialogs are answered by script.

#include "platform/gui/dialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace orv {

// Installs scripted answers for one test and gives the test's provider back afterwards.
class HostDialogsTest : public testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<TScriptedDialogs>();
    Dialogs = scripted.get();
    FPrevious = SetDialogProvider(std::move(scripted));
  }
  void TearDown() override {
    EXPECT_EQ(Dialogs->Pending(), 0);
    SetDialogProvider(std::move(FPrevious));
  }
  TScriptedDialogs* Dialogs = nullptr;

private:
  std::unique_ptr<TDialogProvider> FPrevious;
};

}  // namespace orv
