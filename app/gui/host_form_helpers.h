#pragma once
// Building the host's small dialogs in code: a control placed on its parent with its bounds.

#include "platform/gui/controls.h"

namespace orv {

template <class T>
T* PlaceControl(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                int Width, int Height) {
  auto* c = new T(Owner);
  c->SetName(QString::fromLatin1(Name));
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

}  // namespace orv
