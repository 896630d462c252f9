#pragma once
// A fresh script of dialog answers for one test; the previous provider comes back afterwards
// and answers left over fail the test.

#include "platform/gui/dialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace orv::test {

class ScriptedDialogsFixture : public testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<TScriptedDialogs>();
    FScript = scripted.get();
    FPrevious = SetDialogProvider(std::move(scripted));
  }
  void TearDown() override {
    EXPECT_EQ(FScript->Pending(), 0) << "scripted answers left over";
    SetDialogProvider(std::move(FPrevious));
  }
  TScriptedDialogs& Script() { return *FScript; }

private:
  TScriptedDialogs* FScript = nullptr;
  std::unique_ptr<TDialogProvider> FPrevious;
};

}  // namespace orv::test
