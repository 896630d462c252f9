#include "bindings/libraries/binding_libraries.h"

#include "bindings/classes_library.h"
#include "bindings/messages_library.h"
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
    return true;
  }();
  (void)registered;
}

namespace {
// The units register themselves while the program starts, as every library unit does.
const bool BindingLibrariesRegistered = (RegisterBindingLibraries(), true);
}  // namespace

}  // namespace orv
