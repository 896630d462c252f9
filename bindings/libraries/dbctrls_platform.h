#pragma once
// What the DBCtrls library's generated code names besides the data-aware control units.

#include "bindings/libraries/geometry_events.h"
#include "platform/data/fields.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbimage.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/actions.h"
#include "platform/gui/images.h"

namespace orv {

// A graphic class travels to scripts as its name ('' for none); a name that is no graphic
// class gives none.
template <>
struct TatEventValue<TClass> {
  static Variant ToVariant(TClass AValue);
  static void FromVariant(const Variant& AValue, TClass& ATarget);
};

}  // namespace orv

namespace orv::dbctrlsbind {

// A navigator button kind from a script's integer: its low byte, which must name one of the
// 12 kinds (EListError otherwise: a kind beyond them would index past the navigator's buttons).
TNavigateBtn NavigateBtn(int32_t Value);

}  // namespace orv::dbctrlsbind
