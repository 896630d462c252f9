#pragma once
// The state an owner-drawn item (of a list, combo box or menu) is drawn in.

#include "platform/classes/typinfo.h"

namespace orv {

ORV_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused,
         odDefault, odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2,
         odComboBoxEdit)
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
ORV_SET_TYPEINFO(TOwnerDrawState, TOwnerDrawStateItem)

}  // namespace orv
