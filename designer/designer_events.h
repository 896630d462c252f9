#pragma once
// Event types the designer shares with the IDE engine, apart from the designer's widgets so
// that the engine's header stays light.

#include "platform/classes/component.h"

namespace orv {

ORV_EVENT(TComponentNotifyEvent, void(TObject* Sender, TComponent* TheComponent))

}  // namespace orv
