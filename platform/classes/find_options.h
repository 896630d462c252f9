#pragma once
// The options of a text search, one set for the find and replace dialogs and the code editor's
// own search: the editor reads the options a dialog hands it without translating them.

#include "platform/classes/typinfo.h"

namespace orv {

ORV_ENUM(TFindOption, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown,
         frMatchCase, frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace,
         frReplaceAll, frWholeWord, frShowHelp)
using TFindOptions = TSet<TFindOption>;
ORV_SET_TYPEINFO(TFindOptions, TFindOption)

}  // namespace orv
