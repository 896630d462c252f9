#pragma once
// The two-way links between the engine and its bound views, and the engine's small helpers,
// shared by the engine's sources and the views. Include only from .cpp files: it needs the
// view's class complete where a link is made.

#include "ide/ide_engine.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

// The engine's side of a link: AField takes AValue; the old view lets the engine go, the new
// one is linked back. Each side hears of the other's freeing. True when a new view is bound.
template <class TView>
bool LinkView(TIDEEngine* AEngine, TView*& AField, TView* AValue) {
  if (AField == AValue) return false;
  TView* old = AField;
  AField = AValue;
  if (old) {
    old->RemoveFreeNotification(AEngine);
    if (old->Engine() == AEngine) old->SetEngine(nullptr);
  }
  if (!AField) return false;
  AField->FreeNotification(AEngine);
  if (AField->Engine() != AEngine) AField->SetEngine(AEngine);
  return true;
}

// The view's side: AField takes AValue, whose role (read by ARole, written by ASetRole) the
// view then fills; the old engine's role is emptied when it still holds the view.
template <class TView>
void LinkEngine(TView* AView, TIDEEngine*& AField, TIDEEngine* AValue,
                TView* (TIDEEngine::*ARole)() const, void (TIDEEngine::*ASetRole)(TView*)) {
  if (AField == AValue) return;
  if (TIDEEngine* old = AField) {
    AField = nullptr;
    old->RemoveFreeNotification(AView);
    if ((old->*ARole)() == AView) (old->*ASetRole)(nullptr);
  }
  AField = AValue;
  if (!AField) return;
  (AField->*ASetRole)(AView);
  AField->FreeNotification(AView);
}

}  // namespace orv
