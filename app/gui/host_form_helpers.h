#pragma once
// Building the host's windows in code: a control placed on its parent with its bounds, or
// aligned along an edge of it.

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

// A control along an edge of Parent (Size is its width or height there) or filling the rest;
// Name may be nullptr.
template <class T>
T* AlignControl(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align,
                int Size = 0) {
  auto* c = new T(Owner);
  if (Name) c->SetName(QString::fromLatin1(Name));
  c->SetParent(Parent);
  c->SetAlign(Align);
  if (Align == alLeft || Align == alRight) c->SetWidth(Size);
  if (Align == alTop || Align == alBottom) c->SetHeight(Size);
  return c;
}

}  // namespace orv
