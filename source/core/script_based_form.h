#pragma once
// The interface a script form class implements, so that the engine, the form loader and the
// IDE can tell a script form from any other component and reach the two lists it carries: the
// saved properties (Name=Value lines applied when the form runs, kept off the form while it is
// designed) and the event bindings (Component.Event=Handler lines, "Self" for the form itself).
//
// A form class derives from TForm (or any component) and from this class; SupportsScriptBasedForm
// finds the interface of an object without knowing the form class.

#include "platform/classes/object.h"

namespace orv {

class TStrings;
class TComponent;
class TatScript;

class IScriptBasedObject {
public:
  virtual ~IScriptBasedObject() = default;
  // The script that runs the object.
  virtual TatScript* GetScript() const = 0;
};

class IScriptBasedForm : public IScriptBasedObject {
public:
  virtual TStrings* GetSaveProps() const = 0;
  virtual TStrings* GetSaveEvents() const = 0;
  // The form object itself.
  virtual TComponent* GetForm() = 0;
  virtual TatScript* GetRunScript() const = 0;
  virtual void SetRunScript(TatScript* AScript) = 0;
  // The handler the form calls when its state has been read.
  virtual void SetOnReadState(const TNotifyEvent& AHandler) = 0;
};

// The object's script form interface; nullptr when it has none.
inline IScriptBasedForm* SupportsScriptBasedForm(TObject* AObject) {
  return dynamic_cast<IScriptBasedForm*>(AObject);
}

}  // namespace orv
