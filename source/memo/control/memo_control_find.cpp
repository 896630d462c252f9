// Find and replace from the editor's keys: the class library's dialogs through the provider.

#include "source/memo/control/memo_control.h"

namespace orv {

void TScrCustomMemo::FindNext() {}

}  // namespace orv
