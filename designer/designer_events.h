#pragma once
// Event types the designer shares with the IDE engine, apart so that the engine's header need
// not pull in the designer's.

#include "platform/classes/component.h"

namespace orv {

ORV_EVENT(TComponentNotifyEvent, void(TObject* Sender, TComponent* TheComponent))

}  // namespace orv
