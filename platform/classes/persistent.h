#pragma once
// TPersistent: objects that can be assigned to one another and that stream their published
// properties (and, through DefineProperties, data of their own).

#include "platform/classes/object.h"

namespace orv {

class TFiler;

class TPersistent : public TObject {
  ORV_CLASS(TPersistent, TObject)
public:
  TPersistent() = default;

  // Copies Source into this object: asks Source to AssignTo this when this class does not know
  // Source's class. Raises EConvertError "Cannot assign a %s to a %s" when neither side knows
  // the other.
  virtual void Assign(TPersistent* Source);
  // Dotted path that names this object from its root (a component's name, "Form1.Font" ...).
  virtual String GetNamePath() const;

  // Properties the class streams itself besides its published ones. The component streaming
  // calls it for each object it reads or writes.
  virtual void DefineProperties(TFiler* Filer);
  // The object this one belongs to (for name paths and design-time notification).
  virtual TPersistent* GetOwner() const { return nullptr; }

protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

// Runs Body between Target's BeginUpdate and EndUpdate; EndUpdate runs when Body throws too.
template <class T, class F>
void UpdateBlock(T& Target, F&& Body) {
  Target.BeginUpdate();
  try {
    Body();
  } catch (...) {
    Target.EndUpdate();
    throw;
  }
  Target.EndUpdate();
}

}  // namespace orv
