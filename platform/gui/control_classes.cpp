// Every control class of the library in the class registry at once, for those that name classes
// in text: form streams and a designer's palette.

#include "platform/gui/buttons.h"
#include "platform/gui/categorybuttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/controls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/grids.h"
#include "platform/gui/imglist.h"
#include "platform/gui/mask.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

namespace orv {

void RegisterControlClasses() {
  RegisterStdControls();
  RegisterStdListControls();
  RegisterExtControls();
  RegisterButtonControls();
  RegisterComControls();
  RegisterMaskControls();
  RegisterImageLists();
  RegisterGridControls();
  RegisterCategoryButtons();
}

}  // namespace orv
