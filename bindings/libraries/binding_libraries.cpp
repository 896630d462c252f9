#include "bindings/libraries/binding_libraries.h"

#include "bindings/adodb_library.h"
#include "bindings/buttons_library.h"
#include "bindings/classes_library.h"
#include "bindings/db_library.h"
#include "bindings/dbctrls_library.h"
#include "bindings/dbgrids_library.h"
#include "bindings/dialogs_library.h"
#include "bindings/extctrls_library.h"
#include "bindings/fmtbcd_library.h"
#include "bindings/comctrls_library.h"
#include "bindings/commdlg_library.h"
#include "bindings/controls_library.h"
#include "bindings/forms_library.h"
#include "bindings/graphics_library.h"
#include "bindings/grids_library.h"
#include "bindings/imglist_library.h"
#include "bindings/mask_library.h"
#include "bindings/scrmemo_library.h"
#include "bindings/menus_library.h"
#include "bindings/messages_library.h"
#include "bindings/sqltimst_library.h"
#include "bindings/stdctrls_library.h"
#include "bindings/sysutils_library.h"
#include "bindings/system_library.h"
#include "bindings/types_library.h"
#include "bindings/windows_library.h"

namespace orv {

void RegisterBindingLibraries() {
  static const bool registered = [] {
    RegisterScripterLibrary<TatTypesLibrary>(true);
    RegisterScripterLibrary<TatSysUtilsLibrary>(true);
    RegisterScripterLibrary<TatClassesLibrary>(true);
    RegisterScripterLibrary<TatWindowsLibrary>(true);
    RegisterScripterLibrary<TatMessagesLibrary>(true);
    RegisterScripterLibrary<TatRuntimeSystemLibrary>(true);
    RegisterScripterLibrary<TatGraphicsLibrary>(true);
    RegisterScripterLibrary<TatControlsLibrary>(true);
    RegisterScripterLibrary<TatFormsLibrary>(true);
    RegisterScripterLibrary<TatCommDlgLibrary>(true);
    RegisterScripterLibrary<TatDialogsLibrary>(true);
    RegisterScripterLibrary<TatStdCtrlsLibrary>(true);
    RegisterScripterLibrary<TatExtCtrlsLibrary>(true);
    RegisterScripterLibrary<TatComCtrlsLibrary>(true);
    RegisterScripterLibrary<TatMenusLibrary>(true);
    RegisterScripterLibrary<TatButtonsLibrary>(true);
    RegisterScripterLibrary<TatImgListLibrary>(true);
    RegisterScripterLibrary<TatFMTBcdLibrary>(true);
    RegisterScripterLibrary<TatSqlTimStLibrary>(true);
    RegisterScripterLibrary<TatDBLibrary>(true);
    RegisterScripterLibrary<TatGridsLibrary>(true);
    RegisterScripterLibrary<TatMaskLibrary>(true);
    RegisterScripterLibrary<TatADODBLibrary>(true);
    RegisterScripterLibrary<TatDBGridsLibrary>(true);
    RegisterScripterLibrary<TatDBCtrlsLibrary>(true);
    RegisterScripterLibrary<TatScrMemoLibrary>(true);
    return true;
  }();
  (void)registered;
}

namespace {
// The units register themselves while the program starts, as every library unit does.
const bool BindingLibrariesRegistered = (RegisterBindingLibraries(), true);
}  // namespace

}  // namespace orv
