// The object level of component streaming: components, their published properties (through the
// type information), collections, defined properties, event handlers by name and component
// references resolved after the whole form is read.

#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/filer_internal.h"
#include "platform/classes/interfaces.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/identifiers.h"

#include <QStringList>
#include <algorithm>
#include <mutex>

namespace orv {

// A component that does not implement the property's interface is no value for it.
void AssignReference(TObject* instance, PPropInfo info, TComponent* target) {
  // Anything but an interface property takes the component pointer directly. For an interface
  // property the type check runs first, so a component of the wrong kind raises EReadError and
  // leaves the property as it was. A null target passes the check and clears the property.
  if (PropKind(info) != tkInterface) return SetObjectProp(instance, info, target);
  if (target && !Implements(target, info->PropType))
    throw EReadError(QStringLiteral("Invalid property value"));
  SetInterfaceProp(instance, info, target);
}

// Works on handles, not pointers, because one component's Loaded() may free another that is still
// in the list. Each handle is looked up just before its call, and one that no longer yields a
// component is skipped.
void CallLoaded(const std::vector<int>& handles) {
  for (int handle : handles)
    if (TObject* object = HandleToObject(handle, TComponent::StaticClass()))
      static_cast<TComponent*>(object)->Loaded();
}

// The word "Owner" stands for the container itself, so "Form2.Owner" names Form2. This mirrors
// what ComponentReference writes for a component that has a name but no named owner.
TComponent* FindInContainer(TComponent* container, const String& path) {
  if (SameIdentifier(path, QLatin1String("Owner"))) return container;
  return container->FindComponent(path);
}

// ---- registries ----

namespace {

struct TIntConsts {
  PTypeInfo Type;
  TIdentToInt IdentToInt;
  TIntToIdent IntToIdent;
};

std::mutex RegistryLock;

// A function-local static is built on first use, so registrations made while other translation
// units initialise their globals find a constructed list.
std::vector<TIntConsts>& IntConsts() {
  static std::vector<TIntConsts> list;
  return list;
}

std::vector<TFindGlobalComponent>& GlobalFinders() {
  static std::vector<TFindGlobalComponent> list;
  return list;
}

const TIntConsts* FindIntConsts(PTypeInfo type) {
  std::lock_guard lock(RegistryLock);
  // The scan runs front to back, so when a type is registered twice the earlier registration wins.
  for (const TIntConsts& c : IntConsts())
    if (c.Type == type) return &c;
  return nullptr;
}

bool IsOrdinalInt(TValueType type) { return type == vaInt8 || type == vaInt16 || type == vaInt32; }


}  // namespace

void RegisterIntegerConsts(PTypeInfo intType, TIdentToInt identToInt, TIntToIdent intToIdent) {
  std::lock_guard lock(RegistryLock);
  IntConsts().push_back({intType, identToInt, intToIdent});
}

// Null means that no names were registered for the type. ReadPropValue then rejects an identifier
// for such a property.
TIdentToInt FindIdentToInt(PTypeInfo intType) {
  const TIntConsts* c = FindIntConsts(intType);
  return c ? c->IdentToInt : nullptr;
}

TIntToIdent FindIntToIdent(PTypeInfo intType) {
  const TIntConsts* c = FindIntConsts(intType);
  return c ? c->IntToIdent : nullptr;
}

void RegisterFindGlobalComponentProc(TFindGlobalComponent proc) {
  std::lock_guard lock(RegistryLock);
  GlobalFinders().push_back(proc);
}

// Removes every entry equal to proc, so a finder registered twice is gone after one call. A finder
// that was not registered changes nothing.
void UnregisterFindGlobalComponentProc(TFindGlobalComponent proc) {
  std::lock_guard lock(RegistryLock);
  auto& list = GlobalFinders();
  list.erase(std::remove(list.begin(), list.end(), proc), list.end());
}

// Asks the registered finders for a top-level component, the latest registered first, and returns
// the first hit or null.
TComponent* FindGlobalComponent(const String& name) {
  std::vector<TFindGlobalComponent> finders;
  {
    // The list is copied under the lock and the finders run after it is released. std::mutex is
    // not recursive, so a finder that registered or unregistered another one would otherwise lock
    // up its own thread.
    std::lock_guard lock(RegistryLock);
    finders = GlobalFinders();
  }
  for (auto it = finders.rbegin(); it != finders.rend(); ++it)
    if (TComponent* found = (*it)(name)) return found;
  return nullptr;
}

// ---- TComponent's streaming hooks ----

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

// Control passes through the component on its way back to the writer: WriteComponent calls
// WriteState, which calls WriteData, which calls WriteComponent for the children. ReadState and
// ReadData form the same loop on the reading side.
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// ---- TStream's component helpers ----

void TStream::WriteComponent(TComponent* instance) { WriteDescendent(instance, nullptr); }

// The ancestor is the component that instance is compared with, so what equals it can be left out.
// Null writes against the properties' declared defaults instead.
void TStream::WriteDescendent(TComponent* instance, TComponent* ancestor) {
  TWriter writer(*this);
  writer.WriteDescendent(instance, ancestor);
}

// With a null instance the reader creates the root from the class name in the stream. That root is
// created without an owner, so the caller has to free it.
TComponent* TStream::ReadComponent(TComponent* instance) {
  TReader reader(*this);
  return reader.ReadRootComponent(instance);
}

// ---- TReader: the object level ----

bool TReader::Error(const String& message) {
  // An error counts as unhandled unless a handler says otherwise. Callers raise or rethrow on
  // false, so without OnError the first error ends the read.
  bool handled = false;
  if (OnError) OnError(*this, message, handled);
  return handled;
}

// The value is skipped before raising, so that when OnError accepts the error, reading goes on at
// the next property name and not in the middle of this value.
void TReader::PropertyError(const String& name) {
  SkipValue();
  ReadError(QStringLiteral("Property %1 does not exist").arg(name));
}

// Looks the handler up by name on the root, then lets OnFindMethod replace the method or change
// the error flag. If the event clears the flag without supplying code, the result has a null Code
// and ReadPropValue leaves the property alone.
TMethod TReader::FindMethod(TComponent* root, const String& methodName) {
  TMethod method;
  method.Code = root ? root->MethodAddress(methodName) : nullptr;
  if (method.Code) method.Data = root;
  bool error = method.Code == nullptr;
  if (OnFindMethod) OnFindMethod(*this, methodName, method, error);
  if (error) PropValueError();
  return method;
}

// OnFindComponentClass has the first say, and the class registry is asked when it supplies
// nothing. A class from either source must descend from TComponent and be creatable, otherwise it
// is reported as not found.
TClass TReader::FindComponentClass(const String& className) {
  TClass cls = nullptr;
  if (OnFindComponentClass) OnFindComponentClass(*this, className, cls);
  if (!cls) cls = GetOrProvideClass(className);
  if (!cls) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreateComponent())
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
  return cls;
}

// Reads a whole form from its signature on. A null root is created here from the stream's class
// name, while a given root is filled in place. If reading fails, a root made here is freed, but a
// given one stays and only loses its reading and loading states.
TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  TFilerFlags flags;
  int position = 0;
  ReadPrefix(flags, position);
  const String className = ReadStr();
  const String name = ReadStr();
  TComponent* result = root;
  std::vector<int> loaded;
  // Declared after the local list on purpose: destructors run in reverse order, so FLoaded stops
  // pointing at the list before the list is destroyed.
  auto restoreLoaded = RestoreOnExit(FLoaded);
  auto restoreOwner = RestoreOnExit(FOwner);
  auto undo = ScopeExit([&] {
    if (!root) {
      if (result) result->Free();
    } else {
      root->ExcludeState(csReading);
      root->ExcludeState(csLoading);
    }
    SetRoot(nullptr);
    FLookupRoot = nullptr;
  });
  if (!result) {
    result = FindComponentClass(className)->CreateComponent(nullptr);
    result->SetName(name);
  } else if (!result->ComponentState().Contains(csDesigning)) {
    result->IncludeState(csLoading);
    result->IncludeState(csReading);
    // The name read must not clash with the root's siblings: add "_1", "_2" ... as needed.
    String unique = name;
    TComponent* owner = result->Owner();
    // Each try starts from the name in the stream, so a taken "Form1" becomes "Form1_1" and then
    // "Form1_2", not "Form1_1_2". Finding the root itself under the name is no clash. Without an
    // owner there are no siblings, and the name is used as it is.
    for (int i = 1; owner && !unique.isEmpty() && owner->FindComponent(unique) &&
                    owner->FindComponent(unique) != result;
         ++i)
      unique = name + QStringLiteral("_%1").arg(i);
    result->SetName(unique);
  }
  SetRoot(result);
  FLookupRoot = result;
  FLoaded = &loaded;
  // The root goes into the list before its children, while ReadComponent adds a component after
  // its own children. A form with Button1 inside Panel1 therefore gets its Loaded calls in the
  // order form, Button1, Panel1.
  loaded.push_back(ObjectToHandle(result));
  FOwner = result;
  result->IncludeState(csLoading);
  result->IncludeState(csReading);
  result->ReadState(this);
  result->ExcludeState(csReading);
  // When KeepGlobalLoaded returns true, the Loaded calls are not made here.
  if (!KeepGlobalLoaded(loaded)) CallLoaded(loaded);
  undo.Dismiss();
  // Other forms' references to this one, and this one's to forms already made.
  GlobalFixupReferences();
  return result;
}

// Reads a list of components, each with its own signature, into an existing owner and parent. The
// callback gets each component right after it is read, when references between components are
// still unresolved and Loaded has not been called.
void TReader::ReadComponents(TComponent* owner, TComponent* parent,
                             const std::function<void(TComponent*)>& proc) {
  auto restoreRoot = RestoreOnExit(FRoot);
  auto restoreLookupRoot = RestoreOnExit(FLookupRoot);
  auto restoreOwner = RestoreOnExit(FOwner);
  auto restoreParent = RestoreOnExit(FParent);
  FRoot = owner;
  FLookupRoot = owner;
  FOwner = owner;
  FParent = parent;
  std::vector<int> loaded;
  auto restoreLoaded = RestoreOnExit(FLoaded);
  FLoaded = &loaded;
  // One list serves all the components read here, so a component may refer to one that comes later
  // in the same list. Without it, ReadData would open a list for each component and resolve it too
  // early.
  std::vector<TFixup> fixups;
  {
    // A list that BeginReferences opened is the caller's again afterwards.
    auto restoreFixups = RestoreOnExit(FFixups);
    FFixups = &fixups;
    while (!EndOfList()) {
      ReadSignature();
      TComponent* component = ReadComponent(nullptr);
      if (component && proc) proc(component);
    }
    ReadListEnd();
    // References are set before CallLoaded, so that Loaded can rely on properties that point to
    // other components.
    DoFixupReferences();
  }
  CallLoaded(loaded);
}

// Reads one component with its properties and children. Unless one is passed in, it is found by
// name when the stream marks it as inherited, and otherwise created. Returns null when it was
// skipped because OnError accepted the error.
TComponent* TReader::ReadComponent(TComponent* component) {
  TNesting nesting(*this);
  TFilerFlags flags;
  int position = 0;
  ReadPrefix(flags, position);
  const String compClass = ReadStr();
  String compName = ReadStr();
  // FParent and FLookupRoot change below for this component's subtree only. The guards put them
  // back on each way out, so the next sibling starts from the same values.
  auto restoreParent = RestoreOnExit(FParent);
  auto restoreLookupRoot = RestoreOnExit(FLookupRoot);
  TComponent* result = component;
  bool created = false;

  // A component that cannot be made or named is skipped when OnError handles the error.
  auto recover = [&](const Exception& e) {
    // Only a component created here is freed. An inherited one belongs to the form already, and
    // one supplied by OnCreateComponent keeps created false. The prefix, class and name have been
    // consumed by now, so what is left to skip is the property and child lists.
    if (created && result) result->Free();
    result = nullptr;
    created = false;
    SkipComponent(false);
    return Error(e.Message());
  };

  if (!result) {
    try {
      // An inherited entry describes changes to a component that the form already has, so it is
      // looked up and not created. Its present parent becomes FParent, or the root if it has none,
      // because the position below is relative to that parent.
      if (flags & ffInherited) {
        TComponent* lookup = FLookupRoot ? FLookupRoot : FRoot;
        result = lookup ? lookup->FindComponent(compName) : nullptr;
        if (!result)
          ReadError(QStringLiteral("Ancestor for '%1' not found").arg(compName));
        FParent = result->GetParentComponent();
        if (!FParent) FParent = FRoot;
      } else {
        const TClass cls = FindComponentClass(compClass);
        if (OnCreateComponent) OnCreateComponent(*this, cls, result);
        if (!result) {
          result = cls->CreateComponent(FOwner);
          created = true;
        }
        if (flags & ffInline) result->SetInline(true);
      }
    } catch (const Exception& e) {
      if (!recover(e)) throw;
      return nullptr;
    }
  }
  // From here on an exception, for instance from reading a child, frees the component if it was
  // created in this call. Dismissed once reading is complete.
  auto drop = ScopeExit([&] {
    if (created && result) result->Free();
  });
  result->IncludeState(csLoading);
  // An inherited component was found by this very name, so naming it again is not needed. For
  // others OnSetName runs before SetName, and a name that SetName rejects goes through the same
  // recovery as a failed creation.
  if (!(flags & ffInherited)) {
    try {
      if (OnSetName) OnSetName(*this, result, compName);
      result->SetName(compName);
    } catch (const Exception& e) {
      if (!recover(e)) throw;
      return nullptr;
    }
  }
  // Inherited entries inside an inline component are looked up in that component and not in the
  // form, so equal names in two such components do not get mixed up.
  if (result->ComponentState().Contains(csInline)) FLookupRoot = result;
  result->IncludeState(csReading);
  result->ReadState(this);
  result->ExcludeState(csReading);
  // Done after the component's state is read. The position counts only when the prefix carried
  // one; otherwise the order of reading stands.
  if ((flags & ffChildPos) && FParent) FParent->SetChildOrder(result, position);
  if (FLoaded) {
    const int handle = ObjectToHandle(result);
    // The check keeps a component that is read more than once during a load from getting more than
    // one Loaded call from this list.
    if (std::find(FLoaded->begin(), FLoaded->end(), handle) == FLoaded->end())
      FLoaded->push_back(handle);
  }
  drop.Dismiss();
  return result;
}

void TReader::ReadData(TComponent* instance) {
  // Only the outermost call resolves references. Nested calls find FFixups set and just add to it,
  // so a property of the first child can name the last child, which does not exist yet when the
  // property is read.
  if (FFixups) {
    ReadDataInner(instance);
    return;
  }
  std::vector<TFixup> fixups;
  auto done = ScopedValue(FFixups, &fixups);
  ReadDataInner(instance);
  DoFixupReferences();
}

void TReader::ReadDataInner(TComponent* instance) {
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
  auto restoreParent = RestoreOnExit(FParent);
  auto restoreOwner = RestoreOnExit(FOwner);
  // Asked after the properties are read, since these may affect which object parents or owns the
  // children. A component that names no child owner leaves its children to the root.
  FParent = instance->GetChildParent();
  FOwner = instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// Reads a property name and its value. A dotted name such as "Font.Name" is followed through the
// objects held by the properties, so the value is set on the Font object. Failures get the
// component's name, or the class name if it has none, and the path added before OnError may accept
// them.
void TReader::ReadProperty(TPersistent* instance) {
  String propPath;
  try {
    propPath = ReadStr();
    try {
      TPersistent* target = instance;
      FCanHandleExcepts = true;
      const QStringList parts = propPath.split(u'.');
      for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // Each part but the last must be a class property that holds a TPersistent. FPropName
        // follows the walk, since DefineProperties is matched against it.
        FPropName = parts[i];
        PPropInfo info = GetPropInfo(target, FPropName);
        if (!info) {
          // A path the class streams itself ("Items.Strings" of a TStrings object ...).
          FPropName = propPath;
          target->DefineProperties(this);
          // DefineProperties reports success through FPropName: it is empty once a defined
          // property has taken the value. A name still there means nobody knew it, so the value is
          // still in the stream and has to be skipped.
          if (!FPropName.isEmpty()) {
            SkipValue();
            ReadError(QStringLiteral("Invalid property path"));
          }
          return;
        }
        TObject* value = PropKind(info) == tkClass ? GetObjectProp(target, info) : nullptr;
        target = Is<TPersistent>(value);
        if (!target) {
          SkipValue();
          ReadError(QStringLiteral("Invalid property path"));
        }
      }
      FPropName = parts.last();
      if (PPropInfo info = GetPropInfo(target, FPropName)) {
        ReadPropValue(target, info);
      } else {
        // A defined property's reader may have consumed part of the value: no recovery.
        FCanHandleExcepts = false;
        target->DefineProperties(this);
        FCanHandleExcepts = true;
        if (!FPropName.isEmpty()) PropertyError(FPropName);
      }
    } catch (const Exception& e) {
      String name;
      if (auto* component = Is<TComponent>(instance)) name = component->Name();
      if (name.isEmpty()) name = instance->ClassName();
      throw EReadError(
          QStringLiteral("Error reading %1.%2: %3").arg(name, propPath, e.Message()));
    }
  } catch (const Exception& e) {
    // Accepting the error drops this property alone and the caller's loop goes on with the next
    // one. That works because the error paths skip the value before they raise.
    if (!FCanHandleExcepts || !Error(e.Message())) throw;
  }
}

// Reads element names up to the empty one that ends the set and turns each into a bit. Elements
// with the values 0 and 2 give 1 + 4 = 5.
int64_t TReader::ReadSet(PTypeInfo setType) {
  if (ReadValue() != vaSet) {
    // ReadValue has consumed the type byte. Stepping back one byte lets SkipValue see it again and
    // pass over the whole value.
    --FBufPos;
    SkipValue();
    PropValueError();
  }
  const PTypeInfo elementType = GetTypeData(setType)->CompType;
  int64_t bits = 0;
  for (String name = ReadStr(); !name.isEmpty(); name = ReadStr()) {
    const int value = elementType ? GetEnumValue(elementType, name) : -1;
    // The result has 64 bits, so a value outside 0 to 63 has no place in it. The remaining names
    // are skipped first, which leaves the reader after the set if the error is accepted.
    if (value < 0 || value >= 64) {
      SkipSetBody();
      ReadError(QStringLiteral("Invalid property element: %1").arg(name));
    }
    bits |= int64_t(1) << value;
  }
  return bits;
}

void TReader::ReadPropValue(TPersistent* instance, PPropInfo propInfo) {
  const PTypeInfo type = propInfo->PropType;
  const TTypeKind kind = type->Kind;
  // Objects held by a read-only property are read into (collections, subcomponents); every
  // other value needs a setter.
  if (!IsWriteable(propInfo)) {
    bool readInto = false;
    if (kind == tkClass && NextValue() == vaCollection) readInto = true;
    if (kind == tkClass) {
      auto* held = Is<TComponent>(GetObjectProp(instance, propInfo));
      if (held && held->ComponentStyle().Contains(csSubComponent)) readInto = true;
    }
    if (!readInto) {
      SkipValue();
      ReadError(QStringLiteral("Property %1 is read-only").arg(orv::PropName(propInfo)));
    }
  }
  switch (kind) {
    case tkInteger:
      // An integer may be stored under a registered constant name instead of a number. The name
      // needs a converter for exactly this type; a missing converter and an unknown name are both
      // reported as an invalid value.
      if (NextValue() == vaIdent) {
        const String ident = ReadIdent();
        int64_t value = 0;
        const TIdentToInt identToInt = FindIdentToInt(type);
        if (!identToInt || !identToInt(ident, value)) PropValueError();
        SetOrdProp(instance, propInfo, value);
      } else {
        SetOrdProp(instance, propInfo, ReadInt64());
      }
      break;
    case tkChar:
    case tkWChar: SetOrdProp(instance, propInfo, ReadChar().unicode()); break;
    case tkEnumeration: {
      const int value = GetEnumValue(type, ReadIdent());
      if (value < 0) PropValueError();
      SetOrdProp(instance, propInfo, value);
      break;
    }
    case tkSet: SetOrdProp(instance, propInfo, ReadSet(type)); break;
    case tkInt64: SetInt64Prop(instance, propInfo, ReadInt64()); break;
    case tkFloat: SetFloatProp(instance, propInfo, ReadFloat()); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(instance, propInfo, ReadString()); break;
    case tkClass:
      switch (NextValue()) {
        case vaNil:
          ReadValue();
          SetObjectProp(instance, propInfo, nullptr);
          break;
        case vaCollection: {
          auto* collection = Is<TCollection>(GetObjectProp(instance, propInfo));
          // Items are added to the collection the object already holds; none is created here. A
          // property holding no collection therefore rejects the value.
          if (!collection) {
            SkipValue();
            PropValueError();
          }
          ReadValue();
          ReadCollection(collection);
          break;
        }
        default: {
          const String name = ReadIdent();
          // The named component may come later in the stream, so the reference is noted and set by
          // DoFixupReferences. The instance is kept as a handle because it may be freed before
          // then. With no list open, the name is resolved at once.
          if (FFixups) {
            FFixups->push_back({ObjectToHandle(instance), propInfo, name});
          } else {
            SetObjectProp(instance, propInfo, ResolveReference(name));
          }
        }
      }
      break;
    case tkInterface:
      // The component that implements the interface, by name as a component reference.
      if (NextValue() == vaNil) {
        ReadValue();
        SetInterfaceProp(instance, propInfo, nullptr);
      } else {
        const String name = ReadIdent();
        if (FFixups) FFixups->push_back({ObjectToHandle(instance), propInfo, name});
        else AssignReference(instance, propInfo, ResolveReference(name));
      }
      break;
    case tkMethod:
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(instance, propInfo, TMethod{});
      } else {
        TMethod method = FindMethod(FRoot, ReadIdent());
        // Without code the event stays unassigned, which is how an OnFindMethod handler can let a
        // missing handler pass. A method that comes without an object is bound to the root.
        if (method.Code) {
          if (!method.Data) method.Data = FRoot;
          SetMethodProp(instance, propInfo, method);
        }
      }
      break;
    case tkVariant: {
      const Variant value = ReadVariant();
      SetPropSlot(instance, propInfo, &value);
      break;
    }
    default:
      SkipValue();
      ReadError(QStringLiteral("Invalid property type: %1").arg(TypeInfoName(type)));
  }
}

// Expects the vaCollection marker to have been read. Old items are cleared before new ones are
// added, but an empty list in the stream leaves the existing items in place. The update block
// spans the whole change.
void TReader::ReadCollection(TCollection* collection) {
  TNesting nesting(*this);
  // Items are read with no path prefix and no component of their own in messages.
  auto restorePropName = RestoreOnExit(FPropName);
  UpdateBlock(*collection, [&] {
    if (!EndOfList()) collection->Clear();
    while (!EndOfList()) {
      // An item may be preceded by a number. It is read and dropped; items are added in stream
      // order.
      if (IsOrdinalInt(NextValue())) ReadInteger();
      TCollectionItem* item = collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  });
}

TComponent* TReader::ResolveReference(String name) {
  if (OnReferenceName) OnReferenceName(*this, name);
  return FindReference(name);
}

// Resolves a name as ComponentReference writes it: "Edit1" is a component of the root, "Owner" the
// root itself, and "Form2.Edit1" a component inside another container. Returns null if any part is
// not found.
TComponent* TReader::FindReference(const String& name) const {
  TComponent* root = FRoot;
  if (!root || name.isEmpty()) return nullptr;
  if (SameIdentifier(name, QLatin1String("Owner"))) return root;
  const qsizetype dot = name.indexOf(u'.');
  if (dot < 0) return root->FindComponent(name);
  // "Other.Name": a component of another top-level component, or "Name.Owner".
  const String head = name.left(dot);
  const String tail = name.mid(dot + 1);
  TComponent* container = nullptr;
  // The container is sought from near to far: the root by its own name, a component of the root,
  // then a top-level component. A component of the root thus hides a form of the same name.
  if (SameIdentifier(head, root->Name())) container = root;
  else container = root->FindComponent(head);
  if (!container) container = FindGlobalComponent(head);
  if (!container) return nullptr;
  return FindInContainer(container, tail);
}

// Puts a reference aside when its container is not known yet: "DataForm.Table1" is kept as
// "DataForm" and "Table1". If the container does exist, only the component in it is missing, and
// waiting would not help, so false lets the caller report the error.
bool TReader::KeepsForOtherRoot(TObject* instance, PPropInfo prop, const String& name) {
  const qsizetype dot = name.indexOf(u'.');
  if (!FRoot || dot <= 0) return false;
  const String head = name.left(dot);
  if (SameIdentifier(head, FRoot->Name()) || FRoot->FindComponent(head) ||
      FindGlobalComponent(head))
    return false;
  KeepGlobalFixup(FRoot, instance, prop, head, name.mid(dot + 1));
  return true;
}

void TReader::BeginReferences() {
  // Opens a list of the reader's own only when none is active, so the call inside a running read
  // just joins that read's list.
  if (!FFixups) {
    FOwnFixups = std::make_unique<std::vector<TFixup>>();
    FFixups = FOwnFixups.get();
  }
}

void TReader::FixupReferences() {
  if (FFixups) DoFixupReferences();
}

void TReader::EndReferences() {
  // FFixups is cleared only if it points to the list opened by BeginReferences; a list that
  // belongs to a running read stays active. Entries not yet resolved by FixupReferences are
  // dropped with the list.
  if (FOwnFixups && FFixups == FOwnFixups.get()) FFixups = nullptr;
  FOwnFixups.reset();
}

void TReader::DoFixupReferences() {
  std::vector<TFixup> fixups;
  // The entries are moved out first. A setter called below may lead to further reading that adds
  // references, and this must not disturb the loop. A second call does not apply the same entries
  // again.
  fixups.swap(*FFixups);
  for (const TFixup& fixup : fixups) {
    TObject* instance = HandleToObject(fixup.Instance);
    if (!instance) continue;  // freed while the form was read (a collection cleared again)
    // The event maps each reference once, also one kept for a root made later.
    String name = fixup.Name;
    if (OnReferenceName) OnReferenceName(*this, name);
    TComponent* target = FindReference(name);
    if (!target && KeepsForOtherRoot(instance, fixup.Prop, name)) continue;
    if (!target) {
      String owner;
      if (auto* component = Is<TComponent>(instance)) owner = component->Name();
      if (owner.isEmpty()) owner = instance->ClassName();
      const String message = QStringLiteral("Error reading %1.%2: Unresolved reference to %3")
                                 .arg(owner, orv::PropName(fixup.Prop), fixup.Name);
      // If OnError accepts the message, the property keeps its present value and the remaining
      // references are still resolved. The message shows the name as it stood in the stream,
      // before OnReferenceName mapped it.
      if (!Error(message)) ReadError(message);
      continue;
    }
    AssignReference(instance, fixup.Prop, target);
  }
}



// ---- TWriter: the object level ----

namespace {

// Two collections are equal when they stream alike (only asked with an ancestor).
bool CollectionsEqual(TCollection* a, TCollection* b) {
  // A missing collection counts as different, so WriteProperty writes a collection that has no
  // counterpart in an ancestor, even an empty one.
  if (!a || !b) return false;
  if (a->Count() != b->Count() || a->ClassType() != b->ClassType()) return false;
  TMemoryStream streamA, streamB;
  TWriter writerA(streamA), writerB(streamB);
  writerA.WriteCollection(a);
  writerB.WriteCollection(b);
  return streamA.Bytes() == streamB.Bytes();
}

}  // namespace

// Sets the root as its own lookup root and the ancestor as the start for all comparisons, then
// writes the signature and the component tree.
void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
  FRootAncestor = ancestor;
  FAncestor = ancestor;
  SetRoot(root);
  FLookupRoot = root;
  const int64_t start = FStream.Position();
  const int64_t sizeBefore = FStream.Size();
  WriteSignature();
  WriteComponent(root);
  // Inherited children without differences are taken back (see WriteData); drop what they left
  // behind when the form was written at the end of the stream.
  const int64_t end = FStream.Position();
  // If the last child, taking 40 bytes, is taken back and the form ends at 300, the stream is
  // still about 340 long and is cut to 300. When data already lay beyond the start, the size is
  // left alone, as those bytes may belong to something else.
  if (sizeBefore <= start && FStream.Size() > end) FStream.SetSize(end);
}

void TWriter::WriteComponent(TComponent* component) {
  TNesting nesting(*this);
  auto restoreAncestor = RestoreOnExit(FAncestor);
  // Each child is compared with its own counterpart, not with its parent's. The root keeps the
  // ancestor that WriteDescendent set. A child with no counterpart gets null and is written as a
  // new component.
  if (FRootAncestor && component != FRoot) FAncestor = FindAncestorComponent(component);
  component->IncludeState(csWriting);
  // The guard clears the state even if writing throws, so the component is not left marked as
  // being written.
  auto written = ScopeExit([component] { component->ExcludeState(csWriting); });
  component->WriteState(this);
}

void TWriter::WriteData(TComponent* instance) {
  const int64_t previousPosition = Position();
  TFilerFlags flags = 0;
  if (instance->ComponentState().Contains(csInline)) flags |= ffInline;
  else if (FAncestor) flags |= ffInherited;
  WritePrefix(flags, 0);
  WriteStr(instance->ClassName());
  WriteStr(instance->Name());
  // Two list ends follow even for an empty component, one byte each. If this is 120 and the
  // position ends at 122, nothing differs from the ancestor, so the writer goes back to the start
  // of the entry and the next one overwrites it. The root and inline components are kept
  // regardless.
  const int64_t propertiesPosition = Position();
  WriteProperties(instance);
  WriteListEnd();
  if (!FIgnoreChildren) {
    auto restoreRoot = RestoreOnExit(FRoot);
    auto restoreLookupRoot = RestoreOnExit(FLookupRoot);
    auto restoreRootAncestor = RestoreOnExit(FRootAncestor);
    if (instance->ComponentState().Contains(csInline)) {
      FRoot = instance;
      FLookupRoot = instance;
      FRootAncestor = nullptr;
    }
    instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
  }
  WriteListEnd();
  // An inherited child that differs in nothing need not be written at all.
  if (instance != FRoot && flags == ffInherited && Position() == propertiesPosition + 2)
    SetPosition(previousPosition);
}

void TWriter::WriteProperties(TPersistent* instance) {
  // Properties known to the type information come first, then those the object defines itself.
  // Properties that cannot be read or that are not marked as stored are passed over.
  for (PPropInfo info : GetPropInfos(instance->ClassType()))
    if (IsReadable(info) && IsStoredProp(instance, info)) WriteProperty(instance, info);
  instance->DefineProperties(this);
}

// Climbs the owners up to the root and comes back down by name. For Label1 in Frame1 it finds
// Frame1 in the root ancestor, then Label1 in that. Null if the owners do not lead to the root or
// a name has no match on the way.
TComponent* TWriter::FindAncestorComponent(TComponent* component) const {
  // The ancestor's component of the same name under the ancestor counterpart of its owner.
  if (component == FRoot) return FRootAncestor;
  TComponent* owner = component->Owner();
  if (!owner) return nullptr;
  TComponent* ancestorOwner = FindAncestorComponent(owner);
  return ancestorOwner ? ancestorOwner->FindComponent(component->Name()) : nullptr;
}

// Without the match by name, a descendant whose property points to its own OkButton would seem to
// differ from an ancestor pointing to its OkButton, and each inherited link would be written
// again.
bool TWriter::SameReference(TObject* value, TObject* ancestorValue) const {
  if (value == ancestorValue) return true;
  // The ancestor's own components stand for the descendant's components of the same name.
  auto* component = Is<TComponent>(value);
  auto* ancestorComponent = Is<TComponent>(ancestorValue);
  return component && ancestorComponent && FRootAncestor &&
         ancestorComponent->Owner() == FRootAncestor && component->Owner() == FLookupRoot &&
         SameIdentifier(component->Name(), ancestorComponent->Name());
}

String TWriter::ComponentReference(TComponent* component) const {
  // The forms mirror FindReference: "Edit1" for a component of the lookup root, "Owner" for that
  // root, "Form2.Edit1" for one elsewhere and "Form2.Owner" for one without a named owner. The
  // owner is tested for null so that an ownerless component does not match an unset lookup root.
  // An empty result means it cannot be referred to.
  if (component->Owner() && component->Owner() == FLookupRoot) return component->Name();
  if (component == FLookupRoot) return QStringLiteral("Owner");
  TComponent* owner = component->Owner();
  if (owner && !owner->Name().isEmpty() && !component->Name().isEmpty())
    return owner->Name() + u'.' + component->Name();
  if (!component->Name().isEmpty()) return component->Name() + QStringLiteral(".Owner");
  return String();
}

// OnFindMethodName may name the method first. Otherwise only a method bound to the lookup root has
// a name, since the reader looks names up on its root. IsDefaultValue treats an empty name as
// nothing to write.
String TWriter::MethodReference(const TMethod& method) {
  String name;
  if (OnFindMethodName) OnFindMethodName(*this, method, name);
  if (name.isEmpty() && FLookupRoot && method.Data == FLookupRoot)
    name = FLookupRoot->MethodName(method.Code);
  return name;
}

bool TWriter::IsDefaultValue(TPersistent* instance, PPropInfo info) {
  // With an ancestor, a property is default when it equals the ancestor's.
  PPropInfo ancestorInfo = nullptr;
  if (FAncestor) ancestorInfo = GetPropInfo(FAncestor, PropName(info));
  // A property redeclared with another kind cannot be compared with the ancestor's, so it falls
  // back to the default rules used without an ancestor.
  if (ancestorInfo && PropKind(ancestorInfo) != PropKind(info)) ancestorInfo = nullptr;
  switch (PropKind(info)) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
      const int64_t value = GetOrdProp(instance, info);
      if (ancestorInfo) return value == GetOrdProp(FAncestor, ancestorInfo);
      // A property declared without a default is written whatever its value, even 0. With a
      // default of 5, the value 5 is left out and 0 is written.
      return info->Default != NoDefault && value == info->Default;
    }
    case tkInt64: {
      const int64_t value = GetInt64Prop(instance, info);
      // Without an ancestor, 0 is the default here, and the declared default is not consulted.
      // Floats and strings follow the same rule with 0.0 and the empty string.
      return value == (ancestorInfo ? GetInt64Prop(FAncestor, ancestorInfo) : 0);
    }
    case tkFloat: {
      const double value = GetFloatProp(instance, info);
      return value == (ancestorInfo ? GetFloatProp(FAncestor, ancestorInfo) : 0.0);
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      const String value = GetStrProp(instance, info);
      return value == (ancestorInfo ? GetStrProp(FAncestor, ancestorInfo) : String());
    }
    case tkMethod: {
      const TMethod value = GetMethodProp(instance, info);
      if (!value.Code) return !ancestorInfo || !GetMethodProp(FAncestor, ancestorInfo).Code;
      const String name = MethodReference(value);
      if (name.isEmpty()) return true;  // nothing to write it by
      if (!ancestorInfo) return false;
      const TMethod ancestorValue = GetMethodProp(FAncestor, ancestorInfo);
      // Only the code is compared, since the two methods are normally bound to different objects.
      // Different code under the same name is also equal: the name is what gets streamed, and the
      // descendant's own method is found by it.
      if (ancestorValue.Code == value.Code) return true;
      return ancestorValue.Code && FRootAncestor &&
             SameIdentifier(FRootAncestor->MethodName(ancestorValue.Code), name);
    }
    case tkVariant: {
      Variant value;
      GetPropSlot(instance, info, &value);
      if (!ancestorInfo) return value.IsEmpty();
      Variant ancestorValue;
      GetPropSlot(FAncestor, ancestorInfo, &ancestorValue);
      // Types are compared first, so a number and a string do not pass as equal through a
      // conversion, which would lose the type when the property is left out.
      if (value.VType() != ancestorValue.VType()) return false;
      try {
        return value == ancestorValue;
      } catch (const Exception&) {
        return false;  // values that do not compare (arrays) count as different
      }
    }
    default: return false;
  }
}

void TWriter::WriteProperty(TPersistent* instance, PPropInfo info) {
  const PTypeInfo type = info->PropType;
  const TTypeKind kind = type->Kind;
  if (kind == tkClass) {
    TObject* value = GetObjectProp(instance, info);
    auto* component = Is<TComponent>(value);
    const bool subComponent = component && component->ComponentStyle().Contains(csSubComponent);
    auto* persistent = Is<TPersistent>(value);
    // Objects held as part of this one are written in place. Other components are written below by
    // name only, as they are streamed where they belong.
    if (persistent && (!component || subComponent)) {
      // An object of this one's own (Font, Items, a subcomponent): its properties go out
      // under this property's name.
      TPersistent* ancestorValue = nullptr;
      if (FAncestor) {
        if (PPropInfo a = GetPropInfo(FAncestor, PropName(info)); a && PropKind(a) == tkClass)
          ancestorValue = Is<TPersistent>(GetObjectProp(FAncestor, a));
      }
      {
        TNesting nesting(*this);  // sub-objects that lead back to their holder end here
        auto restorePath = RestoreOnExit(FPropPath);
        auto restoreAncestor = RestoreOnExit(FAncestor);
        // Adds one step to the path: inside Font the prefix is "Font.", so its Name goes out as
        // "Font.Name", which ReadProperty takes apart again. The comparison moves along with it,
        // to the ancestor's Font, or to the plain defaults if there is none.
        FPropPath += PropName(info) + u'.';
        FAncestor = ancestorValue;
        WriteProperties(persistent);
      }
      // The items follow the collection's own properties and come after the guards have run, so
      // the name is written with the path of the holder and not with one step too many.
      if (auto* collection = Is<TCollection>(value)) {
        if (!CollectionsEqual(collection, Is<TCollection>(ancestorValue))) {
          WritePropName(PropName(info));
          WriteCollection(collection);
        }
      }
      return;
    }
    // A reference has to be assigned when read, so one without a setter is not worth writing.
    // Objects held in place, handled above, need no setter.
    if (!IsWriteable(info)) return;
    TObject* ancestorValue = nullptr;
    if (FAncestor) {
      if (PPropInfo a = GetPropInfo(FAncestor, PropName(info)); a && PropKind(a) == tkClass)
        ancestorValue = GetObjectProp(FAncestor, a);
    }
    if (SameReference(value, ancestorValue)) return;
    // A null gets this far only if the ancestor's property is set, since two nulls count as the
    // same. The explicit nil is what makes the reader clear the inherited reference.
    if (!value) {
      WritePropName(PropName(info));
      WriteValue(vaNil);
    } else if (component) {
      const String reference = ComponentReference(component);
      // Checked before the property name is written, because a name without a value after it would
      // make the stream unreadable.
      if (reference.isEmpty()) return;
      WritePropName(PropName(info));
      WriteIdent(reference);
    }
    return;
  }
  if (!IsWriteable(info) || IsDefaultValue(instance, info)) return;
  switch (kind) {
    case tkInteger: {
      const int64_t value = GetOrdProp(instance, info);
      String ident;
      const TIntToIdent intToIdent = FindIntToIdent(type);
      WritePropName(PropName(info));
      // The constant's name is used when the type has a converter that knows the value; any other
      // value goes out as a number. ReadPropValue accepts both.
      if (intToIdent && intToIdent(value, ident)) WriteIdent(ident);
      else WriteInteger(value);
      break;
    }
    case tkChar:
    case tkWChar:
      WritePropName(PropName(info));
      WriteChar(QChar(char16_t(GetOrdProp(instance, info))));
      break;
    case tkEnumeration:
      WritePropName(PropName(info));
      WriteIdent(GetEnumName(type, int(GetOrdProp(instance, info))));
      break;
    case tkSet: {
      const auto bits = static_cast<uint64_t>(GetOrdProp(instance, info));
      const PTypeInfo elementType = GetTypeData(type)->CompType;
      std::vector<String> elements;
      // Covers the same 64 positions as ReadSet: bits of 5 give the names of elements 0 and 2. The
      // unsigned type keeps the test of bit 63 clear of the sign.
      for (int i = 0; i < 64; ++i)
        if (bits & (uint64_t(1) << i)) elements.push_back(GetEnumName(elementType, i));
      WritePropName(PropName(info));
      WriteSet(elements);
      break;
    }
    case tkInt64:
      WritePropName(PropName(info));
      WriteInteger(GetInt64Prop(instance, info));
      break;
    case tkFloat:
      WritePropName(PropName(info));
      WriteFloat(GetFloatProp(instance, info));
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      WritePropName(PropName(info));
      WriteString(GetStrProp(instance, info));
      break;
    case tkMethod:
      WritePropName(PropName(info));
      WriteIdent(MethodReference(GetMethodProp(instance, info)));
      break;
    case tkVariant: {
      Variant value;
      GetPropSlot(instance, info, &value);
      WritePropName(PropName(info));
      WriteVariant(value);
      break;
    }
    case tkInterface: {
      // Written as a reference when a component implements it; other objects are not streamed.
      auto* component = Is<TComponent>(GetInterfaceProp(instance, info));
      const String reference = component ? ComponentReference(component) : String();
      // Null interfaces and implementers that have no reference leave nothing in the stream, not
      // even the property name.
      if (reference.isEmpty()) break;
      WritePropName(PropName(info));
      WriteIdent(reference);
      break;
    }
    default: break;  // records, arrays: not streamed
  }
}

void TWriter::WriteCollection(TCollection* collection) {
  auto restoreAncestor = RestoreOnExit(FAncestor);
  auto restorePath = RestoreOnExit(FPropPath);
  // Items are written in full, without comparison to an ancestor, because the reader clears the
  // collection and builds the items anew. The path starts empty as well, since the reader applies
  // each item's property names to the item itself.
  FAncestor = nullptr;
  FPropPath.clear();
  WriteValue(vaCollection);
  // A null collection still gives a complete value, the marker followed by the end of an empty
  // list.
  if (collection) {
    for (int i = 0; i < collection->Count(); ++i) {
      TNesting nesting(*this);
      WriteListBegin();
      WriteProperties(collection->Items(i));
      WriteListEnd();
    }
  }
  WriteListEnd();
}

}  // namespace orv
