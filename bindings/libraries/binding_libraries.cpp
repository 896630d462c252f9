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
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/controls.h"
#include "source/memo/control/memo_control.h"

namespace orv {

const std::vector<TatScripterLibraryClass>& BindingLibraryClasses() {
  static const std::vector<TatScripterLibraryClass> classes{
      LibraryClassOf<TatTypesLibrary>(),
      LibraryClassOf<TatSysUtilsLibrary>(),
      LibraryClassOf<TatClassesLibrary>(),
      LibraryClassOf<TatWindowsLibrary>(),
      LibraryClassOf<TatMessagesLibrary>(),
      LibraryClassOf<TatRuntimeSystemLibrary>(),
      LibraryClassOf<TatGraphicsLibrary>(),
      LibraryClassOf<TatControlsLibrary>(),
      LibraryClassOf<TatFormsLibrary>(),
      LibraryClassOf<TatCommDlgLibrary>(),
      LibraryClassOf<TatDialogsLibrary>(),
      LibraryClassOf<TatStdCtrlsLibrary>(),
      LibraryClassOf<TatExtCtrlsLibrary>(),
      LibraryClassOf<TatComCtrlsLibrary>(),
      LibraryClassOf<TatMenusLibrary>(),
      LibraryClassOf<TatButtonsLibrary>(),
      LibraryClassOf<TatImgListLibrary>(),
      LibraryClassOf<TatFMTBcdLibrary>(),
      LibraryClassOf<TatSqlTimStLibrary>(),
      LibraryClassOf<TatDBLibrary>(),
      LibraryClassOf<TatGridsLibrary>(),
      LibraryClassOf<TatMaskLibrary>(),
      LibraryClassOf<TatADODBLibrary>(),
      LibraryClassOf<TatDBGridsLibrary>(),
      LibraryClassOf<TatDBCtrlsLibrary>(),
      LibraryClassOf<TatScrMemoLibrary>(),
  };
  return classes;
}

void RegisterBindingLibraries() {
  static const bool registered = [] {
    for (TatScripterLibraryClass libraryClass : BindingLibraryClasses())
      RegisterScripterLibrary(libraryClass, true);
    return true;
  }();
  (void)registered;
}

void RegisterComponentClasses() {
  static const bool registered = [] {
    RegisterControlClasses();
    RegisterDBControls();
    RegisterMemoControls();
    return true;
  }();
  (void)registered;
}

namespace {
// The units register themselves while the program starts, as every library unit does.
const bool BindingLibrariesRegistered = (RegisterBindingLibraries(), true);
}  // namespace

}  // namespace orv
