#pragma once
// Host objects that stand for things that are not plain host objects: a record wrapper carries
// one record value so that a script can hold it as an object and reach its fields by name; a
// script-class object is an instance of a class written as a script class unit, running its own
// copy of the unit's compiled code with itself as Self.

#include "platform/classes/persistent.h"
#include "platform/classes/rtti.h"

namespace orv {

class TatScript;
class TatVirtualMachine;

// Base of the engine's record wrappers; late binding reaches the wrapper behind an interface
// value through GetObjectReference.
class TatRecordWrapper : public TObject {
  ORV_CLASS(TatRecordWrapper, TObject)
public:
  virtual TObject* GetObjectReference() { return this; }
};

// One value of any record type that has extended type information, held as a copy.
class TGenericRecordWrapper : public TatRecordWrapper {
  ORV_CLASS(TGenericRecordWrapper, TatRecordWrapper)
public:
  // ARecord must hold a record.
  explicit TGenericRecordWrapper(const TValue& ARecord);

  const TRttiType* RecordType() const { return FRecordType; }
  String RecordTypeName() const { return FRecordType ? FRecordType->Name() : String(); }
  TValue& RecordValue() { return FRecordValue; }
  const TValue& RecordValue() const { return FRecordValue; }
  // The wrapped record's data: host code may read and change it in place.
  void* Rec() { return FRecordValue.GetReferenceToRawData(); }
  // The field of that name (the record type's own lookup rules); empty when there is none.
  TValue FieldValue(const String& AFieldName) const;

private:
  const TRttiType* FRecordType = nullptr;
  TValue FRecordValue;
};

// An object of a script-defined class: it runs its own unit, made from the class unit's
// compiled code, so each object keeps its own unit-level variables.
class TScriptBaseObject : public TPersistent {
  ORV_CLASS(TScriptBaseObject, TPersistent)
public:
  TScriptBaseObject() = default;
  ~TScriptBaseObject() override;
  void BeforeDestruction() override;

  // A new object of AClass (TScriptBaseObject or a descendant) running the class unit of the
  // machine's current class. Errors go through the machine's run-time error routine.
  static TScriptBaseObject* CreateFromScript(TClass AClass, TatVirtualMachine* AMachine);

  TatScript* RunScript() const { return FRunScript; }
  bool Destroying() const { return FDestroying; }
  // The run script is freed first: the object forgets it.
  void DetachRunScript() { FRunScript = nullptr; }

  // Returns this object ("Self" of the object's unit).
  void SelfGetter(TatVirtualMachine* AMachine);

protected:
  // Sets the object up from the machine; descendants may do more after calling this.
  virtual void InitFromScript(TatVirtualMachine* AMachine);

private:
  bool FDestroying = false;
  TatScript* FRunScript = nullptr;
};

}  // namespace orv
