#pragma once
// The root of the class library's object model: TObject, metaclasses (class references that can
// create instances), method pointers (TMethod and typed events), the class registry by name, and
// the handle table through which objects travel inside script values.
//
// Declaring a class:
//
//   // header
//   class TShape : public TComponent {
//     ORV_CLASS(TShape, TComponent)
//   public:
//     explicit TShape(TComponent* AOwner);
//     int Width() const;  void SetWidth(int value);
//     TNotifyEvent FOnChange;
//   };
//   // source
//   ORV_IMPLEMENT_PUBLISHED(TShape, "Shapes",
//     ORV_PROPERTY(Width, Width, SetWidth).Default(10),
//     ORV_PROPERTY(OnChange, FOnChange, FOnChange))
//
// A class without published members uses ORV_IMPLEMENT_CLASS(TShape, "Shapes") instead. The
// metaclass records the constructors that exist: plain, (TComponent* AOwner) and
// (TCollection* ACollection), so TClass::Create... can make an instance of the exact class.

#include "platform/classes/typinfo.h"

#include <atomic>
#include <initializer_list>
#include <span>
#include <utility>

namespace orv {

class TComponent;
class TCollection;
class TCollectionItem;

// ---- Method pointers -----------------------------------------------------------------------

// TMethod (code plus object) is declared in typinfo.h. The code is a plain function taking the
// object as its first argument and then the event's own arguments; typed events (TEvent) cast it
// back to that signature. The engine's event dispatchers use a handler function with a
// dispatcher object as Data; C++ code binds member functions through Bind<&Class::Member>(obj).

inline TMethod MakeMethod(TMethodCode code, TObject* data) { return TMethod{code, data}; }
// Both the code and the object part are set.
inline bool MethodAssigned(const TMethod& method) { return method.Code && method.Data; }
inline bool SameMethod(const TMethod& a, const TMethod& b) { return a == b; }

namespace detail {
template <auto Member> struct MethodThunk;
template <class C, class R, class... A, R (C::*Member)(A...)>
struct MethodThunk<Member> {
  using Signature = R(A...);
  static R Call(TObject* self, A... args) {
    return (static_cast<C*>(self)->*Member)(std::forward<A>(args)...);
  }
};
template <class C, class R, class... A, R (C::*Member)(A...) const>
struct MethodThunk<Member> {
  using Signature = R(A...);
  static R Call(TObject* self, A... args) {
    return (static_cast<const C*>(self)->*Member)(std::forward<A>(args)...);
  }
};
}  // namespace detail

template <class Signature> class TEvent;

// A method pointer of a given parameter list. Calling it runs the code with the object first.
template <class R, class... A>
class TEvent<R(A...)> : public TMethod {
public:
  using THandler = R (*)(TObject* self, A... args);

  TEvent() = default;
  TEvent(const TMethod& method) : TMethod(method) {}
  TEvent(THandler handler, TObject* self)
      : TMethod{reinterpret_cast<TMethodCode>(handler), self} {}

  explicit operator bool() const { return Code != nullptr; }
  R operator()(A... args) const {
    return reinterpret_cast<THandler>(Code)(Data, std::forward<A>(args)...);
  }
};

// The method pointer of a member function of an object.
template <auto Member, class C>
auto Bind(C* object) {
  using Thunk = detail::MethodThunk<Member>;
  return TEvent<typename Thunk::Signature>(&Thunk::Call, static_cast<TObject*>(object));
}

// The code part Bind gives for a member function (a published method table holds this function).
template <auto Member>
TMethodCode MethodCodeOf() {
  return reinterpret_cast<TMethodCode>(&detail::MethodThunk<Member>::Call);
}

// ---- Metaclasses ---------------------------------------------------------------------------

struct TMetaClassInit {
  const char* Name = nullptr;
  TClass Parent = nullptr;
  PTypeInfo ParentInfo = nullptr;  // the parent's ClassInfo()
  const char* UnitName = nullptr;
  TObject* (*Create)() = nullptr;
  TComponent* (*CreateComponent)(TComponent* owner) = nullptr;
  TCollectionItem* (*CreateItem)(TCollection* collection) = nullptr;
  const TPublishedMember* Published = nullptr;
  int PublishedCount = 0;
  int InstanceSize = 0;  // bytes of one instance
};

class TMetaClass {
public:
  constexpr explicit TMetaClass(const TMetaClassInit& init)
      : FParent(init.Parent),
        FCreate(init.Create),
        FCreateComponent(init.CreateComponent),
        FCreateItem(init.CreateItem),
        FPublished(init.Published),
        FPublishedCount(init.PublishedCount),
        FInstanceSize(init.InstanceSize),
        FTypeInfo{tkClass, init.Name,
                  {.ClassType = this,
                   .ParentInfo = init.ParentInfo,
                   .UnitName = init.UnitName}} {}
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  String ClassName() const;
  const char* ClassNameLatin1() const { return FTypeInfo.Name; }
  bool ClassNameIs(const String& name) const;
  TClass ClassParent() const { return FParent; }
  String UnitName() const;
  // The size of one instance in bytes.
  int InstanceSize() const { return FInstanceSize; }
  bool InheritsFrom(TClass ancestor) const {
    for (TClass c = this; c; c = c->FParent)
      if (c == ancestor) return true;
    return false;
  }
  // The class's type record (kind tkClass).
  constexpr PTypeInfo ClassInfo() const { return &FTypeInfo; }

  // Instances made through the class reference. Each raises EInvalidOperation when the class has
  // no such constructor (abstract classes, classes without that constructor); AfterConstruction
  // runs before the object is returned.
  bool CanCreate() const { return FCreate != nullptr; }
  bool CanCreateComponent() const { return FCreateComponent != nullptr; }
  bool CanCreateItem() const { return FCreateItem != nullptr; }
  TObject* Create() const;
  TComponent* CreateComponent(TComponent* owner) const;
  TCollectionItem* CreateItem(TCollection* collection) const;

  // Published members declared by this class itself (not inherited).
  std::span<const TPublishedMember> OwnPublished() const {
    return {FPublished, size_t(FPublishedCount)};
  }
  // Published methods and fields, searched from this class up through its ancestors.
  TMethodCode MethodAddress(const String& name) const;
  String MethodName(TMethodCode code) const;
  const TFieldEntry* FieldEntry(const String& name) const;

private:
  friend const TPropList& GetPropInfos(TClass cls);
  // The name, the unit and the parent's record are kept in FTypeInfo only.
  TClass FParent;
  TObject* (*FCreate)();
  TComponent* (*FCreateComponent)(TComponent* owner);
  TCollectionItem* (*FCreateItem)(TCollection* collection);
  const TPublishedMember* FPublished;
  int FPublishedCount;
  int FInstanceSize;
  TTypeInfo FTypeInfo;
  mutable std::atomic<const TPropList*> FPropCache{nullptr};
};

// ---- TObject -------------------------------------------------------------------------------

class TObject {
public:
  using OrvSelf = TObject;
  static const TMetaClass OrvMetaClass;
  static const TPublishedMember OrvPublished[];
  static constexpr TClass StaticClass() { return &OrvMetaClass; }

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  virtual TClass ClassType() const { return &OrvMetaClass; }
  String ClassName() const { return ClassType()->ClassName(); }
  bool ClassNameIs(const String& name) const { return ClassType()->ClassNameIs(name); }
  TClass ClassParent() const { return ClassType()->ClassParent(); }
  bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }
  PTypeInfo ClassInfo() const { return ClassType()->ClassInfo(); }
  String UnitName() const { return ClassType()->UnitName(); }

  // Run after a class reference's constructor and before the object is destroyed by Free.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
  // Destroys the object after BeforeDestruction. Objects made with new are freed this way;
  // `delete` skips BeforeDestruction.
  void Free();

  virtual String ToString() const { return ClassName(); }
  TMethodCode MethodAddress(const String& name) const { return ClassType()->MethodAddress(name); }
  String MethodName(TMethodCode code) const { return ClassType()->MethodName(code); }

private:
  friend int ObjectToHandle(TObject* object);
  std::atomic<int> FHandle{0};
};

// Frees the object (when there is one) and clears the pointer first.
template <class T>
void FreeAndNil(T*& object) {
  T* o = object;
  object = nullptr;
  if (o) o->Free();
}

template <class C>
  requires std::is_base_of_v<TObject, C>
constexpr PTypeInfo TypeInfoFor(std::type_identity<C*>) {
  return C::StaticClass()->ClassInfo();
}

// Checked downcast: nullptr stays nullptr; an object of another class raises EInvalidCast.
template <class C>
C* As(TObject* object) {
  if (object && !object->InheritsFrom(C::StaticClass())) detail::RaiseInvalidCast();
  return static_cast<C*>(object);
}
// nullptr unless the object is of class C.
template <class C>
C* Is(TObject* object) {
  return object && object->InheritsFrom(C::StaticClass()) ? static_cast<C*>(object) : nullptr;
}

// ---- Class registry ------------------------------------------------------------------------

// Registers the class and its ancestors (up to, not including, TObject). Registering another
// class under a name already taken raises EFilerError "A class named %s already exists".
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void RegisterClassAlias(TClass cls, const String& alias);
void UnRegisterClass(TClass cls);
// The registered class of that name (case-insensitive); FindClass raises EClassNotFound
// "Class %s not found", GetClass gives nullptr.
TClass FindClass(const String& name);
TClass GetClass(const String& name);
// A program that keeps some classes out of its start (in a module loaded on demand) sets a
// provider: FindClass and the form reader ask it for a name no class is registered under
// before they fail; it returns whether it registered anything. Its errors reach the caller.
using TClassProvider = bool (*)(const String& name);
void SetClassProvider(TClassProvider provider);
// GetClass, asking the provider for a name not registered yet.
TClass GetOrProvideClass(const String& name);

// ---- Handle table --------------------------------------------------------------------------

// An object's handle: a small positive integer given on first request and kept for the object's
// life; 0 for nullptr. Destroying the object retires the handle; handles are not given again
// until the 31-bit counter wraps, so a stale handle cannot name a newer object.
int ObjectToHandle(TObject* object);
// The live object of a handle; nullptr for 0, unknown and retired handles.
TObject* HandleToObject(int handle);
// As above, and nullptr when the object is not of class cls.
TObject* HandleToObject(int handle, TClass cls);

// ---- Declaration macros --------------------------------------------------------------------

namespace detail {
// A new object whose AfterConstruction has run; freed again when that fails.
template <class C, class... A>
C* Construct(A... args) {
  C* object = new C(args...);
  try {
    object->AfterConstruction();
  } catch (...) {
    object->Free();
    throw;
  }
  return object;
}

template <class C>
constexpr TMetaClassInit MetaClassInit(const char* name, const char* unitName,
                                       const TPublishedMember* published, int count) {
  TMetaClassInit init;
  init.Name = name;
  init.Parent = &C::inherited::OrvMetaClass;
  init.ParentInfo = C::inherited::OrvMetaClass.ClassInfo();
  init.UnitName = unitName;
  if constexpr (!std::is_abstract_v<C> && std::is_constructible_v<C>)
    init.Create = []() -> TObject* { return Construct<C>(); };
  if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                std::is_constructible_v<C, TComponent*>)
    init.CreateComponent = [](TComponent* owner) -> TComponent* {
      return Construct<C>(owner);
    };
  if constexpr (std::is_base_of_v<TCollectionItem, C> && !std::is_abstract_v<C> &&
                std::is_constructible_v<C, TCollection*>)
    init.CreateItem = [](TCollection* collection) -> TCollectionItem* {
      return Construct<C>(collection);
    };
  init.Published = published;
  init.PublishedCount = count;
  init.InstanceSize = int(sizeof(C));
  return init;
}

template <auto Field>
constexpr TFieldEntry MakeField(const char* name) {
  using Tr = MemberTraits<decltype(Field)>;
  using V = typename Tr::Value;
  static_assert(std::is_pointer_v<V>, "published fields hold objects");
  TFieldEntry f;
  f.Name = name;
  f.FieldClass = std::remove_pointer_t<V>::StaticClass();
  f.Get = [](const TObject* instance) -> TObject* {
    return static_cast<const typename Tr::Class*>(instance)->*Field;
  };
  f.Set = [](TObject* instance, TObject* value) {
    static_cast<typename Tr::Class*>(instance)->*Field = FromSlot<V>(&value);
  };
  return f;
}
}  // namespace detail

template <auto Member>
constexpr TPublishedMember MakePublishedMethod(const char* name) {
  return TMethodEntry{name, &MethodCodeOf<Member>};
}

template <auto Field>
constexpr TPublishedMember MakePublishedField(const char* name) {
  return detail::MakeField<Field>(name);
}

// Inside the class body, first: declares the metaclass and class access. Leaves the section
// private, as a class body starts.
#define ORV_CLASS(Class, Parent)                                                               \
public:                                                                                        \
  using OrvSelf = Class;                                                                       \
  using inherited = Parent;                                                                    \
  static const ::orv::TMetaClass OrvMetaClass;                                                 \
  [[maybe_unused]] static const ::orv::TPublishedMember OrvPublished[];                       \
  static constexpr ::orv::TClass StaticClass() { return &OrvMetaClass; }                       \
  ::orv::TClass ClassType() const override { return &OrvMetaClass; }                          \
                                                                                               \
private:

// In one source file: the metaclass of a class without published members.
#define ORV_IMPLEMENT_CLASS(Class, Unit)                                                       \
  constinit const ::orv::TMetaClass Class::OrvMetaClass{                                       \
      ::orv::detail::MetaClassInit<Class>(#Class, Unit, nullptr, 0)};

// In one source file: the metaclass and the published members (ORV_PROPERTY, ORV_READONLY,
// ORV_METHOD, ORV_FIELD entries, in declaration order). Both are constant data: no code runs at
// start to fill them.
#define ORV_IMPLEMENT_PUBLISHED(Class, Unit, ...)                                              \
  constinit const ::orv::TPublishedMember Class::OrvPublished[] = {::orv::TPublishedMember{},  \
                                                                   __VA_ARGS__};               \
  constinit const ::orv::TMetaClass Class::OrvMetaClass{::orv::detail::MetaClassInit<Class>(   \
      #Class, Unit, Class::OrvPublished + 1, int(std::size(Class::OrvPublished)) - 1)};

// A published property read through Getter and written through Setter; each is a member
// function (value (), value (Index) with .Index(n); setter (value) or (Index, value)) or a
// field.
#define ORV_PROPERTY(Name, Getter, Setter)                                                     \
  ::orv::MakeProperty<&OrvSelf::Getter, &OrvSelf::Setter>(#Name)
#define ORV_READONLY(Name, Getter) ::orv::MakeProperty<&OrvSelf::Getter, nullptr>(#Name)
#define ORV_METHOD(Name) ::orv::MakePublishedMethod<&OrvSelf::Name>(#Name)
#define ORV_FIELD(Name) ::orv::MakePublishedField<&OrvSelf::Name>(#Name)

// ---- Event types ---------------------------------------------------------------------------

namespace detail {
template <class Signature> struct EventParams;
template <class R, class... A>
struct EventParams<R(A...)> {
  static constexpr int Count = sizeof...(A);
  static void Fill(TParamInfo* params, const char* const* names) {
    int i = 0;
    ((params[i] = MakeParam<A>(names[i]), ++i), ...);
  }
  template <class P>
  static TParamInfo MakeParam(const char* name) {
    TParamInfo p;
    using V = std::remove_cvref_t<P>;
    if constexpr (std::is_lvalue_reference_v<P>) {
      if constexpr (std::is_const_v<std::remove_reference_t<P>>) p.Flags = {pfConst};
      else p.Flags = {pfVar};
    }
    p.Name = name;
    p.Type = TypeInfo<V>();
    p.TypeName = p.Type->Name;
    return p;
  }
  static constexpr bool IsFunction = !std::is_void_v<R>;
  static PTypeInfo Result() {
    if constexpr (std::is_void_v<R>) return nullptr;
    else return TypeInfo<R>();
  }
};

template <class Event, size_t N>
TTypeInfo MakeEventTypeInfo(const char* name, const char* const (&names)[N]) {
  using Params = EventParams<typename Event::Signature>;
  static_assert(int(N) == Params::Count, "one name per parameter");
  static TParamInfo params[N ? N : 1];
  Params::Fill(params, names);
  TTypeInfo info{tkMethod, name, {}};
  info.Data.MethodKind = Params::IsFunction ? mkFunction : mkProcedure;
  info.Data.Params = params;
  info.Data.ParamCount = uint8_t(N);
  info.Data.ResultType = Params::Result();
  info.Data.ResultTypeName = info.Data.ResultType ? info.Data.ResultType->Name : nullptr;
  return info;
}
template <class Event>
TTypeInfo MakeEventTypeInfo(const char* name) {
  static const char* const none[1] = {nullptr};
  using Params = EventParams<typename Event::Signature>;
  static_assert(Params::Count == 0, "one name per parameter");
  TTypeInfo info{tkMethod, name, {}};
  info.Data.MethodKind = Params::IsFunction ? mkFunction : mkProcedure;
  info.Data.ResultType = Params::Result();
  info.Data.ResultTypeName = info.Data.ResultType ? info.Data.ResultType->Name : nullptr;
  (void)none;
  return info;
}
}  // namespace detail

// Declares an event type with its signature: ORV_EVENT(TCloseQueryEvent, void(TObject*, bool&)).
// Reference parameters are var parameters, const references const parameters.
#define ORV_EVENT(Name, ...)                                                                   \
  struct Name : ::orv::TEvent<__VA_ARGS__> {                                                   \
    using Signature = __VA_ARGS__;                                                             \
    using ::orv::TEvent<__VA_ARGS__>::TEvent;                                                  \
    Name() = default;                                                                          \
    Name(const ::orv::TMethod& Method) : ::orv::TEvent<__VA_ARGS__>(Method) {}                 \
    static const ::orv::TTypeInfo OrvTypeInfo;                                                 \
  };                                                                                           \
  constexpr ::orv::PTypeInfo TypeInfoFor(std::type_identity<Name>) { return &Name::OrvTypeInfo; }

// In one source file: the event type's record with its parameter names, in order.
#define ORV_IMPLEMENT_EVENT(Name, ...)                                                         \
  const ::orv::TTypeInfo Name::OrvTypeInfo =                                                   \
      ::orv::detail::MakeEventTypeInfo<Name>(#Name __VA_OPT__(, {__VA_ARGS__}));

ORV_EVENT(TNotifyEvent, void(TObject* Sender))

}  // namespace orv
