#pragma once
// Host classes and records exposed to scripts straight from extended type information: the
// registry gets one entry per member, and a few generic machine procedures of the scripter find
// the member again by name at call time and read, write or invoke it through that information.
// These generic procedures are the slow path; hand-written bindings are the fast one.

#include "platform/classes/object.h"
#include "platform/classes/rtti.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/types.h"

#include <vector>

namespace orv {

class Variant;

// What defining a class that is already defined does: nothing, add the members it lacks, or
// rebuild its members.
enum TRedefineOption : uint8_t { roNone, roInclude, roOverwrite };

class TDefineClassOptions : public TObject {
  ORV_CLASS(TDefineClassOptions, TObject)
public:
  TDefineClassOptions() = default;
  TDefineClassOptions(TMemberVisibilitySet AVisibilityFilter, bool ARecursive,
                      TRedefineOption ARedefine)
      : FRecursive(ARecursive), FVisibilityFilter(AVisibilityFilter), FRedefine(ARedefine) {}

  bool Recursive() const { return FRecursive; }
  void SetRecursive(bool AValue) { FRecursive = AValue; }
  TMemberVisibilitySet VisibilityFilter() const { return FVisibilityFilter; }
  void SetVisibilityFilter(TMemberVisibilitySet AValue) { FVisibilityFilter = AValue; }
  TRedefineOption Redefine() const { return FRedefine; }
  void SetRedefine(TRedefineOption AValue) { FRedefine = AValue; }
  // Used in place of the class's declared properties and fields when the Custom flags are set.
  std::vector<const TRttiProperty*>& Properties() { return FProperties; }
  std::vector<const TRttiField*>& Fields() { return FFields; }
  bool CustomProperties() const { return FCustomProperties; }
  void SetCustomProperties(bool AValue) { FCustomProperties = AValue; }
  bool CustomFields() const { return FCustomFields; }
  void SetCustomFields(bool AValue) { FCustomFields = AValue; }

private:
  bool FRecursive = false;
  TMemberVisibilitySet FVisibilityFilter = {mvPublic, mvPublished};
  TRedefineOption FRedefine = roNone;
  std::vector<const TRttiProperty*> FProperties;
  std::vector<const TRttiField*> FFields;
  bool FCustomProperties = false;
  bool FCustomFields = false;
};

// The script kind of a type: records travel as wrapper objects (tkClass); class references,
// pointers and procedures have none (tkNone).
TTypeKind ScrTypeKind(PTypeInfo AType);
// The class of a type's values: the record wrapper for records, the class for classes, else
// the class registered under the type's name.
TClass ClassOfRttiType(PTypeInfo AType);
// The type's name for a record type, else empty.
String RecordNameOfRttiType(PTypeInfo AType);
// A script value as a typed value of AType.
TValue ScrPrepareValue(PTypeInfo AType, const Variant& AValue);
// A typed value as a script value: a record becomes a new record wrapper (an object value), an
// object its object value, a Boolean a Boolean, any other ordinal a 64-bit integer, a set the
// integer of its mask, anything else its standard Variant form.
Variant ScriptValueOf(const TValue& AValue);

}  // namespace orv
