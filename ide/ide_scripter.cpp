/*
 * Ties a scripter to one IDE engine in both directions and passes compile errors, running changes,
 * debug stops and source changes on to it. The engine is not owned and may be null, so each
 * forwarding method tests it first.
 */
#include "ide/ide_scripter.h"

#include "ide/ide_engine.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEScripter, "IDEEngine")

TIDEScripter::TIDEScripter(TComponent* AOwner) : TatScripter(AOwner) {}

TIDEScripter::~TIDEScripter() { SetEngine(nullptr); }

void TIDEScripter::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  // Forgotten first: the engine letting go of this scripter calls back here.
  TIDEEngine* old = FEngine;
  FEngine = nullptr;
  if (old) {
    // By now the engine may hold another scripter, and that link must survive.
    if (old->Scripter() == this) old->SetScripter(nullptr);
    old->RemoveFreeNotification(this);
  }
  FEngine = Value;
  if (FEngine) {
    FEngine->SetScripter(this);
    FEngine->FreeNotification(this);
  }
}

void TIDEScripter::Notification(TComponent* AComponent, TOperation Operation) {
  TatScripter::Notification(AComponent, Operation);
  // Without this the destructor's SetEngine(nullptr) would call into an engine already gone.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

void TIDEScripter::DoCompileError(String& msg, int row, int col, bool& ShowException,
                                  TatScript* AScript) {
  // msg is passed by reference, so the engine shows the text as the inherited handling left it.
  TatScripter::DoCompileError(msg, row, col, ShowException, AScript);
  if (FEngine) FEngine->ShowCompileError(msg, row, col, AScript);
}

void TIDEScripter::DoRunningChanged(TObject* Sender) {
  if (FEngine) FEngine->RunningChanged();
  TatScripter::DoRunningChanged(Sender);
}

void TIDEScripter::DoSingleDebugHook() {
  if (FEngine) FEngine->UpdateExecutionPoint();
  TatScripter::DoSingleDebugHook();
}

void TIDEScripter::DoSourceChanged(TatScript* AScript) {
  TatScripter::DoSourceChanged(AScript);
  if (FEngine) FEngine->ScriptSourceChanged(AScript);
}

}  // namespace orv
