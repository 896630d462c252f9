#pragma once
// What the ComCtrls library adds for scripts: collection items made in the collection given, and
// the tree view's exception class as scripts name it.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/stdctrls_platform.h"
#include "bindings/libraries/menus_platform.h"
#include "platform/classes/collections.h"

namespace orv {

namespace comctrlsobj {
ORV_SCRIPT_EXCEPTION(ETreeViewError, sysobj::Exception)
}  // namespace comctrlsobj

namespace binding {

// A new item of class C in the collection (nil: an item of no collection).
template <class C>
C* NewCollectionItem(TCollection* ACollection) {
  return new C(ACollection);
}

}  // namespace binding
}  // namespace orv
