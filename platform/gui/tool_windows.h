#pragma once
// Windows that serve a tool over their parent (a designer's sizing handles, the icons that
// stand for non-visual components) rather than the parent's own content. They take no place
// in their parent's tab order, so the tab orders of the controls a user placed stay those that
// a form file saves.

#include "platform/classes/object.h"

namespace orv {

// Instances of AClass and of its descendants take no tab order. Returns true, so that a
// source file can register at start-up.
bool RegisterToolWindowClass(TClass AClass);
bool IsToolWindowClass(TClass AClass);

}  // namespace orv
