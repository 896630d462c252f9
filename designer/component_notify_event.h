#pragma once
// The event of a component being placed, selected, copied or pasted: shared by the designer
// and the IDE engine, whose headers may meet in one unit.

#include "platform/classes/object.h"

namespace orv {

ORV_EVENT(TComponentNotifyEvent, void(TObject* Sender, TComponent* TheComponent))

}  // namespace orv
