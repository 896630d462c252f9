#pragma once
// Linking compiled code to the host's registry, and the lookups late binding and loaded code
// use. Linking itself is TatVirtualMachine::SolveAbsoluteAddressing.

#include "platform/classes/object.h"
#include "platform/rtl/dispatch.h"
#include "platform/rtl/types.h"

namespace orv {

class TatClass;
class TatClasses;
class TatMethod;
class TatProperty;
class TatCustomScripter;
class Variant;

// The interface that record wrappers and other engine objects handed to scripts as interface
// values implement: it leads back to the object behind the interface, whose members late
// binding then finds by name.
class IatInterfacedObject : public IUnknown {
public:
  virtual TObject* GetObject() = 0;
};

// Find a registry item by name, starting at the position the compiled code recorded: the hint
// itself when the name is there, else the nearest match on either side (the higher position
// when both sides match at the same distance). nil when no item has the name.
TatClass* FindClassByHint(TatClasses* AClasses, int AHint, const String& AName);
TatMethod* FindMethodByHint(TatClass* AClass, int AHint, const String& AName);
TatProperty* FindPropertyByHint(TatClass* AClass, int AHint, const String& AName);

// The script class name of a script-based object or form; empty for plain host objects.
String ScriptClassNameOf(TatCustomScripter* AScripter, TObject* AObject);

// The host class of a value that holds a registered class record (what inPushClass pushes);
// nil for anything else.
TClass VarToHostClass(const Variant& AValue);

}  // namespace orv
