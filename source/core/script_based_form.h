#pragma once
// The interface a script form class implements, so that the engine, the form loader and the
// IDE can tell a script form from any other component and reach the two lists it carries: the
// saved properties (Name=Value lines applied when the form runs, kept off the form while it is
// designed) and the event bindings (Component.Event=Handler lines, "Self" for the form itself).
//
// A form class derives from TForm (or any component) and from this class; AsScriptBasedForm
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
  virtual TatScript* GetScript() = 0;
};

class IScriptBasedForm : public IScriptBasedObject {
public:
  // "Name=Value" lines of form properties applied once the form text has been read.
  virtual TStrings* GetSaveProps() = 0;
  // "Component.Event=Handler" lines, "Self" naming the form itself.
  virtual TStrings* GetSaveEvents() = 0;
  // The form object itself.
  virtual TComponent* GetForm() = 0;
  virtual TatScript* GetRunScript() = 0;
  virtual void SetRunScript(TatScript* AScript) = 0;
  // The handler the form calls when its state has been read.
  virtual void SetOnReadState(const TNotifyEvent& AHandler) = 0;
};

// The script form interface of an object; nil when it offers none.
inline IScriptBasedForm* AsScriptBasedForm(TObject* AObject) {
  return dynamic_cast<IScriptBasedForm*>(AObject);
}

}  // namespace orv
