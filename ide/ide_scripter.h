#pragma once
// TIDEScripter: the scripter of the IDE. It forwards compile errors, running changes, single
// step stops and source changes to its engine, leaving the scripter's events to the host.

#include "source/core/scripter.h"

namespace orv {

class TIDEEngine;

class TIDEScripter : public TatScripter {
  ORV_CLASS(TIDEScripter, TatScripter)
public:
  explicit TIDEScripter(TComponent* AOwner = nullptr);
  ~TIDEScripter() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);

  void DoCompileError(String& msg, int row, int col, bool& ShowException,
                      TatScript* AScript) override;
  void DoRunningChanged(TObject* Sender) override;
  void DoSingleDebugHook() override;
  void DoSourceChanged(TatScript* AScript) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TIDEEngine* FEngine = nullptr;
};

}  // namespace orv
