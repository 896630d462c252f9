/*
 * Adds the binding libraries and the component classes on top of the core registration.
 */
#include "app/start/script_libraries.h"

#include "app/start/core_script_libraries.h"
#include "bindings/libraries/binding_libraries.h"

namespace orv {

void RegisterScriptLibraries() {
  RegisterCoreScriptLibraries();
  RegisterBindingLibraries();
  RegisterComponentClasses();
}

}  // namespace orv
