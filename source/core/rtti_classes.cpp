/*
 * Turns extended type information into script definitions and then serves the calls scripts make
 * on them. TatClasses::DefineClass walks the members a host class declares, DefineRecordByRTTI
 * those of a record, and both bind them to a small set of scripter procedures. At run time such a
 * procedure takes the object and the member name from the machine, looks the member up again,
 * converts inputs with ScrPrepareValue and results with ScriptValueOf. A definition therefore
 * holds no pointer to its member, and the name is the only link between the two. Records are
 * handled through TGenericRecordWrapper objects, whose data is read and changed in place.
 */
#include "source/core/rtti_classes.h"

#include "source/core/class_registry.h"
#include "source/core/record_wrapper.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TDefineClassOptions, "atScript")

// ---------------------------------------------------------------------------------------------
// Types and values

TTypeKind ScrTypeKind(PTypeInfo AType) {
  if (!AType) return tkNone;
  // A result kind of tkNone also means that CallOverload hands nothing back: a function returning
  // a pointer can be called, but its result is dropped.
  switch (AType->Kind) {
    case tkRecord: return tkClass;
    case tkClassRef:
    case tkPointer:
    case tkProcedure:
    case tkUnknown: return tkNone;
    default: return AType->Kind;
  }
}

TClass ClassOfRttiType(PTypeInfo AType) {
  if (!AType) return nullptr;
  if (AType->Kind == tkRecord) return TGenericRecordWrapper::StaticClass();
  if (AType->Kind == tkClass) return AType->Data.ClassType;
  // Reached by the remaining kinds, class references among them; they get a class only if one is
  // registered under the type's own name.
  return GetClass(TypeInfoName(AType));
}

String RecordNameOfRttiType(PTypeInfo AType) {
  return AType && AType->Kind == tkRecord ? TypeInfoName(AType) : String();
}

namespace {

// The live object a script value names, nil when it names none (no error: callers test).
TObject* LiveObjectOfValue(const Variant& AValue) {
  const Variant& value = AValue.Deref();
  switch (value.VType()) {
    // Objects travel in scripts as integer handles, so only integer variants can name one. The
    // range is tested before the cast to int, because 4294967297 would otherwise narrow to 1 and
    // name a different object.
    case varInteger:
    case varInt64:
    case varSmallint:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: {
      int64_t handle = value.AsInt64();
      return handle > 0 && handle <= INT32_MAX ? HandleToObject(int(handle)) : nullptr;
    }
    default: return nullptr;
  }
}

bool IsBooleanEnum(PTypeInfo AType) {
  // Boolean has the enumeration kind in type information, so it is told apart by its base type.
  return AType && AType->Kind == tkEnumeration && GetEnumBaseType(AType) == TypeInfo<bool>();
}

// A typed value written back into a by-reference argument.
Variant ArgumentValueOf(const TValue& AValue) {
  // The forms differ from those of ScriptValueOf: an integer goes back as 32 bits instead of 64, a
  // set as 64 instead of 32, and a Boolean as its ordinal instead of a Boolean value.
  switch (AValue.Kind()) {
    case tkClass: return ObjectToVar(AValue.AsObject());
    case tkInteger: return Variant(int32_t(AValue.AsOrdinal()));
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64: return Variant(int64_t(AValue.AsOrdinal()));
    default: return AValue.AsVariant();
  }
}

}  // namespace

TValue ScrPrepareValue(PTypeInfo AType, const Variant& AValue) {
  // With no type to aim for, the value keeps whatever type its Variant implies.
  if (!AType) return TValue::FromVariant(AValue);
  switch (AType->Kind) {
    case tkClass: {
      TObject* object = VarToObject(AValue);
      TClass cls = AType->Data.ClassType;
      // A null object skips the test, so nil is accepted for a class type; only an object of an
      // unrelated class raises the error.
      if (object && cls && !object->InheritsFrom(cls))
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
      return TValue::FromObject(object, AType);
    }
    case tkEnumeration:
      // A number other than zero counts as true and is stored as ordinal 1: 5 becomes 1, so the
      // result stays within the Boolean range.
      if (IsBooleanEnum(AType)) return TValue::FromOrdinal(AType, AValue != Variant(0) ? 1 : 0);
      return TValue::FromOrdinal(AType, AValue.Deref().AsInt64());
    case tkRecord:
      // The wrapper's record is cast to the wanted type. A value that names no live wrapper leaves
      // the switch and gets the general conversion at the end, as does a class reference that
      // names no TatClass.
      if (auto* wrapper = Is<TGenericRecordWrapper>(LiveObjectOfValue(AValue)))
        return wrapper->RecordValue().Cast(AType);
      break;
    case tkClassRef:
      if (auto* cls = Is<TatClass>(LiveObjectOfValue(AValue))) return TValue::FromClass(cls->ClassRef());
      break;
    case tkSet: {
      uint32_t mask = uint32_t(VarToInteger(AValue));
      // The mask is cut to the bytes the set occupies: 0x1FF for a one-byte set becomes 0xFF.
      // Sizes other than 1 and 2 keep all 32 bits.
      switch (AType->Data.SetSize) {
        case 1: mask &= 0xFF; break;
        case 2: mask &= 0xFFFF; break;
        default: break;
      }
      return TValue::FromOrdinal(AType, mask);
    }
    case tkWString: return TValue::FromString(AType, VarToString(AValue));
    case tkVariant: return TValue::FromVariantValue(AValue);
    default: break;
  }
  return TValue::FromVariant(AValue).Cast(AType);
}

Variant ScriptValueOf(const TValue& AValue) {
  switch (AValue.Kind()) {
    case tkUnknown: return Null();
    // Each read makes a new wrapper with its own copy of the record. A script that changes a field
    // of a record it got from a property changes that copy, and must assign the record back to
    // change the property.
    case tkRecord: return ObjectToVar(new TGenericRecordWrapper(AValue));
    case tkClass: return ObjectToVar(AValue.AsObject());
    case tkEnumeration:
      if (IsBooleanEnum(AValue.TypeInfo())) return Variant(AValue.AsBoolean());
      return Variant(int64_t(AValue.AsOrdinal()));
    // The bit pattern is kept, not the magnitude: a set whose mask is 0x80000000 reads as
    // -2147483648, and ScrPrepareValue turns it back into the same mask.
    case tkSet: return Variant(int32_t(uint32_t(AValue.AsOrdinal())));
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkInt64: return Variant(int64_t(AValue.AsOrdinal()));
    default: return AValue.AsVariant();
  }
}

// ---------------------------------------------------------------------------------------------
// Definitions from type information

namespace {

// Argument definitions and by-reference marks of a method from its parameters.
void DescribeArguments(TatMethod* AMethod, const TRttiMethod* ASource) {
  const auto& params = ASource->GetParameters();
  std::vector<int> byRef;
  // Positions count from zero: for parameters (A, var B, out C) the list holds 1 and 2.
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].Flags.Contains(pfVar) || params[i].Flags.Contains(pfOut))
      byRef.push_back(int(i));
  if (!byRef.empty()) AMethod->SetVarArgs(byRef);
  // Bounded by both counts, so it fills only argument definitions the method already has; call it
  // after DefineMethod has set the argument count. An untyped parameter gets an empty type name.
  for (size_t i = 0; i < params.size() && int(i) < AMethod->ArgDefs().Count(); ++i) {
    TatDataDef& def = AMethod->ArgDefs().Items(int(i));
    def.FName = params[i].Name;
    def.FDataTypeName = params[i].ParamType ? TypeInfoName(params[i].ParamType) : String();
  }
}

// The record type a member's type brings along: the type itself, or the element of a dynamic
// array of records.
PTypeInfo RecordTypeOf(PTypeInfo AType) {
  if (!AType) return nullptr;
  if (AType->Kind == tkRecord) return AType;
  if (AType->Kind == tkDynArray && AType->Data.ElType && AType->Data.ElType->Kind == tkRecord)
    return AType->Data.ElType;
  return nullptr;
}

}  // namespace

void TatCustomScripter::DefineRttiMemberType(PTypeInfo AType, TDefineClassOptions* AOptions) {
  if (!AType) return;
  if (AType->Kind == tkEnumeration) {
    AddEnumeration(AType);
  } else if (AType->Kind == tkClass) {
    TClass cls = ClassOfRttiType(AType);
    // This test ends the recursion. If A has a property of class B and B one of class A, the walk
    // through B finds A already entered, because DefineClass names its entry before it visits any
    // member.
    if (cls && !Classes()->ClassByName(cls->ClassName()))
      Classes()->DefineClass(cls, AOptions, cls->ClassName());
  }
}

TatClass* TatClasses::DefineClass(TClass AClass, TDefineClassOptions* AOptions,
                                  const String& AClassName) {
  if (!AClass) return nullptr;
  TDefineClassOptions defaults;
  TDefineClassOptions* options = AOptions ? AOptions : &defaults;
  // Level 1 is a direct registration; higher levels are ancestors, host names behind an alias, and
  // member types. The guard restores the count on each return and on an exception.
  ++FRegLevel;
  auto level = ScopeExit([this] { --FRegLevel; });
  String hostName = AClass->ClassName();
  String name = AClassName.isEmpty() ? hostName : AClassName;
  TatClass* cls = ClassByName(name);
  if (!cls) cls = Add();
  // A nested definition only fills in a missing library context. An ancestor that one library
  // registered thus stays with it when another library registers a descendant, while a direct
  // registration takes the entry over.
  if (cls->FLibContext.isEmpty() || FRegLevel == 1) cls->FLibContext = LibraryUnderRegistration();
  // A class reference marks an entry that was defined before. roNone stops here, which also spares
  // the walk up the ancestors; roInclude goes on with the present members kept.
  if (cls->FClassRef) {
    if (options->Redefine() == roNone) return cls;
    if (options->Redefine() == roOverwrite) {
      cls->Methods()->Clear();
      cls->FProperties->Clear();
      // Cleared along with the properties, since it points to one of them.
      cls->FDefaultProperty = nullptr;
      cls->SetAncestor(nullptr);
    }
  }
  // Name and class reference are set before any nested call, so that definitions leading back to
  // this class find this entry instead of adding a second one.
  cls->SetName(name);
  cls->FClassRef = AClass;

  // An entry under another name gets no members here. Registering TFoo as Foo defines TFoo in the
  // normal way and names it as the ancestor of Foo.
  if (!SameIdentifier(name, hostName)) {
    DefineClass(AClass, options, hostName);
    cls->SetAncestorName(hostName);
    return cls;
  }
  // The loops below take mostly declared members, so inherited ones need an entry for each
  // ancestor. Each call handles its own parent, up to the root class.
  if (TClass parent = AClass->ClassParent()) {
    DefineClass(parent, options, parent->ClassName());
    cls->SetAncestorName(parent->ClassName());
  }

  TatCustomScripter* scripter = FScripter;
  const TRttiType* type = GetRttiType(AClass);
  const TMemberVisibilitySet filter = options->VisibilityFilter();
  const bool include = options->Redefine() == roInclude;
  const TMachineProc noProc;

  bool constructorDefined = false;
  for (const TRttiMethod* method : type->GetDeclaredMethods()) {
    if (!filter.Contains(method->Visibility())) continue;
    // Under roInclude a name that is already present is skipped, with one exception: the first
    // constructor met in this pass is defined even if its name exists. Later constructors follow
    // the general rule.
    if (include && cls->MethodByName(method->Name()) &&
        !(method->IsConstructor() && !constructorDefined))
      continue;
    // For the scripter's form class and its descendants, no method named Create is bound to the
    // generic caller; their other methods are defined as usual.
    TClass formClass = scripter ? scripter->ScriptFormClass() : nullptr;
    if (formClass && AClass->InheritsFrom(formClass) &&
        SameIdentifier(method->Name(), QStringLiteral("Create")))
      continue;
    // A constructor's result is taken to be an object of AClass, without looking at its return
    // type.
    TatTypeKind kind = method->IsConstructor() ? tkClass : ScrTypeKind(method->ReturnType());
    TClass resultClass = method->IsConstructor() ? AClass : ClassOfRttiType(method->ReturnType());
    // Without a scripter there is no object to run the generic procedures on, so the entry
    // describes the method but has no code.
    TatMethod* defined = cls->DefineMethod(
        method->Name(), int(method->GetParameters().size()), kind, resultClass,
        scripter ? MachineProc<&TatCustomScripter::RttiMethodCaller>(scripter) : noProc,
        method->IsClassMethod() || method->IsConstructor(), 0);
    // All records share one wrapper class as their result class, so this name is what tells them
    // apart; it is empty for other types.
    defined->FResultClassName = RecordNameOfRttiType(method->ReturnType());
    defined->FResultType = method->ReturnType();
    DescribeArguments(defined, method);
    if (method->IsConstructor()) constructorDefined = true;
    if (options->Recursive() && scripter) {
      // A method that returns its own class needs no further definition, as this entry is that
      // class.
      if (method->ReturnType() != AClass->ClassInfo())
        scripter->DefineRttiMemberType(method->ReturnType(), options);
      for (const TRttiParameter& param : method->GetParameters())
        scripter->DefineRttiMemberType(param.ParamType, options);
    }
  }

  // A custom list replaces the declared properties completely, but its members must still pass the
  // visibility filter below.
  std::vector<const TRttiProperty*> properties =
      options->CustomProperties() ? options->Properties() : type->GetDeclaredProperties();
  for (const TRttiProperty* prop : properties) {
    if (!filter.Contains(prop->Visibility()) || !prop->PropertyType()) continue;
    // Only the definition is skipped for a property that is already there; the types it brings
    // along are still registered below.
    if (!(include && cls->PropertyByName(prop->Name()))) {
      TatProperty* defined = cls->DefineProp(
          prop->Name(), ScrTypeKind(prop->PropertyType()),
          prop->IsReadable() && scripter ? MachineProc<&TatCustomScripter::RttiPropertyGetter>(scripter)
                                         : noProc,
          prop->IsWritable() && scripter ? MachineProc<&TatCustomScripter::RttiPropertySetter>(scripter)
                                         : noProc,
          ClassOfRttiType(prop->PropertyType()), false, 0);
      if (defined) {
        defined->FPropertyClassName = RecordNameOfRttiType(prop->PropertyType());
        defined->FPropType = prop->PropertyType();
      }
    }
    // Record types are defined even when the options are not recursive. A property of a record
    // type, or of a dynamic array of records, hands out wrappers whose fields a script can name
    // only if the record has an entry.
    if (PTypeInfo record = RecordTypeOf(prop->PropertyType()); record && scripter)
      scripter->DefineRecordByRTTI(record);
    if (options->Recursive() && scripter) scripter->DefineRttiMemberType(prop->PropertyType(), options);
  }

  for (const TRttiIndexedProperty* prop : type->GetDeclaredIndexedProperties()) {
    if (!filter.Contains(prop->Visibility())) continue;
    if (!(include && cls->PropertyByName(prop->Name()))) {
      // The getter's parameters are exactly the indexes. A setter has the new value as an extra
      // last parameter, so (X, Y, Value) gives 2 indexes.
      int indexCount = prop->ReadMethod()
                           ? int(prop->ReadMethod()->GetParameters().size())
                           : int(prop->WriteMethod()->GetParameters().size()) - 1;
      TatProperty* defined = cls->DefineProp(
          prop->Name(), ScrTypeKind(prop->PropertyType()),
          prop->IsReadable() && scripter
              ? MachineProc<&TatCustomScripter::RttiIndexedPropertyGetter>(scripter)
              : noProc,
          prop->IsWritable() && scripter
              ? MachineProc<&TatCustomScripter::RttiIndexedPropertySetter>(scripter)
              : noProc,
          ClassOfRttiType(prop->PropertyType()), false, indexCount);
      if (defined) {
        defined->FPropertyClassName = RecordNameOfRttiType(prop->PropertyType());
        defined->FPropType = prop->PropertyType();
        if (prop->IsDefault()) cls->SetDefaultProperty(defined);
      }
    }
    if (PTypeInfo record = RecordTypeOf(prop->PropertyType()); record && scripter)
      scripter->DefineRecordByRTTI(record);
    if (options->Recursive() && scripter) scripter->DefineRttiMemberType(prop->PropertyType(), options);
  }

  // The published properties the class inherits from host classes registered without
  // extended type information (a library's classes) are not among the declared ones: they come
  // from the class's published type information, as a plain registration takes them.
  if (filter.Contains(mvPublished)) {
    const TTypeKinds kinds = scripter ? scripter->TypeInfoFilter() : TTypeKinds();
    // The name test keeps the properties defined above, with their generic handlers, from being
    // replaced or added twice. Array properties are left out.
    for (PPropInfo info : GetPropList(AClass, kinds, true))
      if (PropKind(info) != tkArray && !cls->PropertyByName(PropName(info)))
        cls->Properties()->AddByRTTI(info);
  }

  std::vector<const TRttiField*> fields =
      options->CustomFields() ? options->Fields() : type->GetDeclaredFields();
  // Fields are entered as properties. There is no readable or writable test as for real
  // properties: with a scripter, each gets both a getter and a setter.
  for (const TRttiField* field : fields) {
    if (!filter.Contains(field->Visibility())) continue;
    if (!(include && cls->PropertyByName(field->Name()))) {
      TatProperty* defined = cls->DefineProp(
          field->Name(), ScrTypeKind(field->FieldType()),
          scripter ? MachineProc<&TatCustomScripter::RttiFieldGetter>(scripter) : noProc,
          scripter ? MachineProc<&TatCustomScripter::RttiFieldSetter>(scripter) : noProc,
          ClassOfRttiType(field->FieldType()), false, 0);
      if (defined) {
        defined->FPropertyClassName = RecordNameOfRttiType(field->FieldType());
        defined->FPropType = field->FieldType();
      }
    }
    if (options->Recursive() && scripter) scripter->DefineRttiMemberType(field->FieldType(), options);
  }
  return cls;
}

TatClass* TatCustomScripter::DefineClassByRTTI(TClass AClass, const String& AClassName,
                                               TMemberVisibilitySet AVisibilityFilter,
                                               bool ARecursive, TRedefineOption ARedefine) {
  // DefineClass uses the options only while it runs and hands them down to nested definitions, so
  // a local object is enough.
  TDefineClassOptions options(AVisibilityFilter, ARecursive, ARedefine);
  return Classes()->DefineClass(AClass, &options, AClassName);
}

TatClass* TatCustomScripter::DefineClassByRTTI(TClass AClass, TRedefineOption ARedefine,
                                               bool ARecursive, const String& AClassName,
                                               TMemberVisibilitySet AVisibilityFilter) {
  return DefineClassByRTTI(AClass, AClassName, AVisibilityFilter, ARecursive, ARedefine);
}

TatClass* TatCustomScripter::DefineRecord(PTypeInfo ATypeInfo, const String& ARecordName) {
  TatClass* cls = Classes()->DefineRecord(ATypeInfo, ARecordName);
  // Create is defined as a class method because no wrapper exists yet when it is called: its
  // handler takes the record type from the class entry. Free works on an existing wrapper.
  TatMethod* create = cls->DefineMethod(QStringLiteral("Create"), 0, tkClass,
                                        TGenericRecordWrapper::StaticClass(),
                                        MachineProc<&TatCustomScripter::RttiRecordCreate>(this), true);
  create->FResultClassName = cls->Name();
  cls->DefineMethod(QStringLiteral("Free"), 0, tkNone, nullptr,
                    MachineProc<&TatCustomScripter::RttiRecordFree>(this), false);
  return cls;
}

TatClass* TatCustomScripter::DefineRecordByRTTI(PTypeInfo ATypeInfo) {
  TatClass* cls = DefineRecord(ATypeInfo);
  const TRttiType* type = GetRttiType(ATypeInfo);
  // A record without extended type information still has Create and Free from DefineRecord, just
  // no fields or methods.
  if (!type) return cls;
  // Unlike the members of classes, record members pass through no visibility filter.
  for (const TRttiField* field : type->GetDeclaredFields()) {
    TatProperty* prop = cls->DefineProp(
        field->Name(), ScrTypeKind(field->FieldType()),
        MachineProc<&TatCustomScripter::RttiRecordFieldGetter>(this),
        MachineProc<&TatCustomScripter::RttiRecordFieldSetter>(this),
        ClassOfRttiType(field->FieldType()), false, 0);
    if (prop) {
      prop->FPropertyClassName = RecordNameOfRttiType(field->FieldType());
      prop->FPropType = field->FieldType();
    }
  }
  for (const TRttiMethod* method : type->GetDeclaredMethods()) {
    // Names already present are left alone. This keeps the Create and Free made above even if the
    // record declares its own, and gives a set of overloads a single entry.
    if (cls->MethodByName(method->Name())) continue;
    TatMethod* defined = cls->DefineMethod(
        method->Name(), int(method->GetParameters().size()), ScrTypeKind(method->ReturnType()),
        ClassOfRttiType(method->ReturnType()),
        MachineProc<&TatCustomScripter::RttiRecordMethodCaller>(this),
        method->IsClassMethod() || method->IsConstructor(), 0);
    defined->FResultClassName = RecordNameOfRttiType(method->ReturnType());
    defined->FResultType = method->ReturnType();
    DescribeArguments(defined, method);
  }
  return cls;
}

// ---------------------------------------------------------------------------------------------
// Generic machine procedures

namespace {

String CalledMemberName(TatVirtualMachine* AMachine) { return AMachine->CurrentPropertyName(); }

String CalledRoutineName(TatVirtualMachine* AMachine) {
  // When the machine holds no method name, the member was reached under its property name.
  String name = AMachine->CurrentMethodName();
  return name.isEmpty() ? AMachine->CurrentPropertyName() : name;
}

// Goes by the object's run-time class, not by the class whose entry the script used.
const TRttiType* TypeOfObject(TObject* AObject) {
  return AObject ? GetRttiType(AObject->ClassType()) : nullptr;
}

// Runs the first overload whose parameter count equals the argument count; nothing happens
// when none has it.
void CallOverload(TatVirtualMachine* AMachine, const TRttiType* AType, void* AInstance,
                  TClass AClass, const String& AName) {
  if (!AType) return;
  const int argCount = AMachine->InputArgCount();
  for (const TRttiMethod* method : AType->GetMethods(AName)) {
    const auto& params = method->GetParameters();
    // Only the count decides, not the types: of two overloads with two parameters each, the first
    // in the list is run.
    if (int(params.size()) != argCount) continue;
    std::vector<TValue> args;
    args.reserve(params.size());
    // Conversion may throw on an unsuitable argument, and since it is finished before Invoke, the
    // method has not started by then.
    for (size_t i = 0; i < params.size(); ++i)
      args.push_back(ScrPrepareValue(params[i].ParamType, AMachine->GetInputArg(int(i))));
    // Class methods and constructors have no instance to work on; they get a null one together
    // with AClass.
    const bool onClass = method->IsClassMethod() || method->IsConstructor();
    TValue result = method->Invoke(onClass ? nullptr : AInstance, AClass, args);
    if (method->IsConstructor())
      AMachine->ReturnOutputArg(ScriptObjectToVar(AMachine, result.AsObject()));
    else if (ScrTypeKind(method->ReturnType()) != tkNone)
      AMachine->ReturnOutputArg(ScriptValueOf(result));
    // Invoke works on the typed copies in args, so changes to var and out parameters must be
    // carried back to the machine. For (A, var B) only args[1] is written.
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].Flags.Contains(pfVar) || params[i].Flags.Contains(pfOut))
        AMachine->SetInputArg(int(i), ArgumentValueOf(args[i]));
    return;
  }
}

}  // namespace

void TatCustomScripter::RttiFieldGetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiType* type = TypeOfObject(object);
  // With no object or no field of that name, nothing is returned and no error is raised; the
  // setter and the property handlers treat a missing member the same way.
  if (const TRttiField* field = type ? type->GetField(CalledMemberName(AMachine)) : nullptr)
    AMachine->ReturnOutputArg(ScriptValueOf(field->GetValue(object)));
}

void TatCustomScripter::RttiFieldSetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiType* type = TypeOfObject(object);
  if (const TRttiField* field = type ? type->GetField(CalledMemberName(AMachine)) : nullptr)
    field->SetValue(object, ScrPrepareValue(field->FieldType(), AMachine->GetInputArg(0)));
}

void TatCustomScripter::RttiPropertyGetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiType* type = TypeOfObject(object);
  const TRttiProperty* prop = type ? type->GetProperty(CalledMemberName(AMachine)) : nullptr;
  if (!prop) return;
  // An event is a method pointer, which ScriptValueOf is not asked to convert. The
  // OnTranslateMethodGetter hook supplies the script value, and without a hook or property
  // information the script reads Null.
  if (prop->PropertyType()->Kind == tkMethod) {
    Variant value = Null();
    if (OnTranslateMethodGetter && prop->PropInfo())
      OnTranslateMethodGetter(AMachine, object, prop->PropInfo(), value);
    AMachine->ReturnOutputArg(value);
    return;
  }
  AMachine->ReturnOutputArg(ScriptValueOf(prop->GetValue(object)));
}

void TatCustomScripter::RttiPropertySetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiType* type = TypeOfObject(object);
  const TRttiProperty* prop = type ? type->GetProperty(CalledMemberName(AMachine)) : nullptr;
  if (!prop) return;
  if (prop->PropertyType()->Kind == tkMethod) {
    // Without a hook the assignment to an event has no effect.
    if (OnTranslateMethodSetter && prop->PropInfo())
      OnTranslateMethodSetter(AMachine, object, prop->PropInfo(), AMachine->GetInputArg(0));
    return;
  }
  prop->SetValue(object, ScrPrepareValue(prop->PropertyType(), AMachine->GetInputArg(0)));
}

void TatCustomScripter::RttiIndexedPropertyGetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiType* type = TypeOfObject(object);
  const TRttiIndexedProperty* prop = type ? type->GetIndexedProperty(CalledMemberName(AMachine)) : nullptr;
  if (!prop) return;
  // Indexed events do not go through the translation hook: they read as Null, and the setter
  // ignores them.
  if (prop->PropertyType() && prop->PropertyType()->Kind == tkMethod) {
    AMachine->ReturnOutputArg(Null());
    return;
  }
  // The lines below use ReadMethod, so they depend on RuntimeError not returning here.
  if (!prop->IsReadable())
    AMachine->RuntimeError(QStringLiteral("Could not find getter or setter for indexed property."));
  const auto& params = prop->ReadMethod()->GetParameters();
  std::vector<TValue> indices;
  // Indexes come from the machine's array indexes, separate from its input arguments, and each is
  // converted to the type of the getter's matching parameter.
  for (size_t i = 0; i < params.size(); ++i)
    indices.push_back(ScrPrepareValue(params[i].ParamType, AMachine->GetArrayIndex(int(i))));
  AMachine->ReturnOutputArg(ScriptValueOf(prop->GetValue(object, indices)));
}

void TatCustomScripter::RttiIndexedPropertySetter(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  const TRttiType* type = TypeOfObject(object);
  const TRttiIndexedProperty* prop = type ? type->GetIndexedProperty(CalledMemberName(AMachine)) : nullptr;
  if (!prop) return;
  if (prop->PropertyType() && prop->PropertyType()->Kind == tkMethod) return;
  if (!prop->IsWritable())
    AMachine->RuntimeError(QStringLiteral("Could not find getter or setter for indexed property."));
  const auto& params = prop->WriteMethod()->GetParameters();
  std::vector<TValue> indices;
  // Stops before the last parameter, which is the new value: for a setter (X, Y, Value) the loop
  // reads array indexes 0 and 1, and the value comes from input argument 0.
  for (size_t i = 0; i + 1 < params.size(); ++i)
    indices.push_back(ScrPrepareValue(params[i].ParamType, AMachine->GetArrayIndex(int(i))));
  prop->SetValue(object, indices, ScrPrepareValue(prop->PropertyType(), AMachine->GetInputArg(0)));
}

void TatCustomScripter::RttiMethodCaller(TatVirtualMachine* AMachine) {
  TObject* object = AMachine->CurrentObject();
  // A constructor or class method may be called with no object; the class then comes from the
  // entry the script named. With an object, its run-time class is used, so members added by a
  // descendant are found too.
  TClass cls = object ? object->ClassType()
                      : (AMachine->CurrentClass() ? AMachine->CurrentClass()->ClassRef() : nullptr);
  CallOverload(AMachine, cls ? GetRttiType(cls) : nullptr, object, cls, CalledRoutineName(AMachine));
}

void TatCustomScripter::RttiRecordFieldGetter(TatVirtualMachine* AMachine) {
  auto* wrapper = Is<TGenericRecordWrapper>(AMachine->CurrentObject());
  // A current object that is not a record wrapper, or a wrapper without type information, is
  // passed over silently.
  if (!wrapper || !wrapper->RecordType()) return;
  if (const TRttiField* field = wrapper->RecordType()->GetField(CalledMemberName(AMachine)))
    AMachine->ReturnOutputArg(ScriptValueOf(field->GetValue(wrapper->Rec())));
}

void TatCustomScripter::RttiRecordFieldSetter(TatVirtualMachine* AMachine) {
  auto* wrapper = Is<TGenericRecordWrapper>(AMachine->CurrentObject());
  if (!wrapper || !wrapper->RecordType()) return;
  // Writes into the wrapper's own data, so whoever holds this wrapper sees the change, while the
  // place the record was copied from does not.
  if (const TRttiField* field = wrapper->RecordType()->GetField(CalledMemberName(AMachine)))
    field->SetValue(wrapper->Rec(), ScrPrepareValue(field->FieldType(), AMachine->GetInputArg(0)));
}

void TatCustomScripter::RttiRecordMethodCaller(TatVirtualMachine* AMachine) {
  auto* wrapper = Is<TGenericRecordWrapper>(AMachine->CurrentObject());
  if (!wrapper)
    AMachine->RuntimeError(QStringLiteral("Cannot execute record method. No type info available."));
  // The method runs directly on the wrapper's data, so what it changes in the record stays in the
  // wrapper. No class is passed, because a record has none.
  CallOverload(AMachine, wrapper->RecordType(), wrapper->Rec(), nullptr, CalledRoutineName(AMachine));
}

void TatCustomScripter::RttiRecordCreate(TatVirtualMachine* AMachine) {
  TatClass* cls = AMachine->CurrentClass();
  // Only an entry made for a record has a record type to create from; for others nothing is
  // returned.
  if (!cls || !cls->RecordRef()) return;
  // No pointer to the new wrapper is kept here. The script holds it and can release it through
  // Free, which ends in RttiRecordFree.
  AMachine->ReturnOutputArg(
      ObjectToVar(new TGenericRecordWrapper(TValue::FromRecord(cls->RecordRef(), nullptr))));
}

void TatCustomScripter::RttiRecordFree(TatVirtualMachine* AMachine) {
  // The type test limits the release to record wrappers; with another current object, or none, the
  // call does nothing.
  if (auto* wrapper = Is<TGenericRecordWrapper>(AMachine->CurrentObject())) wrapper->Free();
}

}  // namespace orv
