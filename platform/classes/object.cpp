#include "platform/classes/object.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"

#include <QHash>
#include <QSet>
#include <mutex>
#include <unordered_map>

namespace orv {

constinit const TMetaClass TObject::OrvMetaClass{TMetaClassInit{
    "TObject", nullptr, nullptr, "System", []() -> TObject* { return new TObject(); }, nullptr,
    nullptr, nullptr, 0, int(sizeof(TObject))}};

ORV_IMPLEMENT_EVENT(TNotifyEvent, "Sender")

// ---- TMetaClass ----------------------------------------------------------------------------

String TMetaClass::ClassName() const { return QLatin1String(FInit.Name); }

bool TMetaClass::ClassNameIs(const String& name) const {
  return SameIdentifier(name, QLatin1String(FInit.Name));
}

String TMetaClass::UnitName() const {
  return FInit.UnitName ? String(QLatin1String(FInit.UnitName)) : String();
}

namespace {
[[noreturn]] void RaiseCannotCreate(const TMetaClass* cls, const char* how) {
  throw EInvalidOperation(
      QStringLiteral("Cannot create an instance of %1 %2").arg(cls->ClassName(), QLatin1String(how)));
}
}  // namespace

TObject* TMetaClass::Create() const {
  if (!FInit.Create) RaiseCannotCreate(this, "without arguments");
  return FInit.Create();
}

TComponent* TMetaClass::CreateComponent(TComponent* owner) const {
  if (!FInit.CreateComponent) RaiseCannotCreate(this, "with an owner");
  return FInit.CreateComponent(owner);
}

TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const {
  if (!FInit.CreateItem) RaiseCannotCreate(this, "in a collection");
  return FInit.CreateItem(collection);
}

TMethodCode TMetaClass::MethodAddress(const String& name) const {
  for (TClass c = this; c; c = c->FInit.Parent)
    for (const TPublishedMember& m : c->OwnPublished())
      if (m.Kind == TPublishedKind::pkMethod && SameIdentifier(name, QLatin1String(m.Method.Name)))
        return m.Method.Code;
  return nullptr;
}

String TMetaClass::MethodName(TMethodCode code) const {
  if (!code) return {};
  for (TClass c = this; c; c = c->FInit.Parent)
    for (const TPublishedMember& m : c->OwnPublished())
      if (m.Kind == TPublishedKind::pkMethod && m.Method.Code == code)
        return QLatin1String(m.Method.Name);
  return {};
}

const TFieldEntry* TMetaClass::FieldEntry(const String& name) const {
  for (TClass c = this; c; c = c->FInit.Parent)
    for (const TPublishedMember& m : c->OwnPublished())
      if (m.Kind == TPublishedKind::pkField && SameIdentifier(name, QLatin1String(m.Field.Name)))
        return &m.Field;
  return nullptr;
}

// ---- TObject -------------------------------------------------------------------------------

namespace {
// ObjectHandles count up from 1; a retired handle is not given again before the counter wraps, and
// after a wrap a value still in use is skipped.
struct TObjectHandleTable {
  std::mutex Lock;
  std::unordered_map<int, TObject*> Objects;
  int Next = 1;
};
// Never destroyed: objects may still be freed while the program's statics go away.
TObjectHandleTable& ObjectHandles() {
  static TObjectHandleTable* table = new TObjectHandleTable;
  return *table;
}
}  // namespace

TObject::~TObject() {
  int handle = FHandle.load(std::memory_order_relaxed);
  if (handle) {
    TObjectHandleTable& t = ObjectHandles();
    std::lock_guard guard(t.Lock);
    t.Objects.erase(handle);
  }
}

void TObject::Free() {
  BeforeDestruction();
  delete this;
}

int ObjectToHandle(TObject* object) {
  if (!object) return 0;
  int handle = object->FHandle.load(std::memory_order_acquire);
  if (handle) return handle;
  TObjectHandleTable& t = ObjectHandles();
  std::lock_guard guard(t.Lock);
  handle = object->FHandle.load(std::memory_order_relaxed);
  if (handle) return handle;
  do {
    handle = t.Next;
    t.Next = t.Next == INT_MAX ? 1 : t.Next + 1;
  } while (t.Objects.count(handle));
  t.Objects.emplace(handle, object);
  object->FHandle.store(handle, std::memory_order_release);
  return handle;
}

TObject* HandleToObject(int handle) {
  if (handle <= 0) return nullptr;
  TObjectHandleTable& t = ObjectHandles();
  std::lock_guard guard(t.Lock);
  auto it = t.Objects.find(handle);
  return it == t.Objects.end() ? nullptr : it->second;
}

TObject* HandleToObject(int handle, TClass cls) {
  TObject* object = HandleToObject(handle);
  return object && object->InheritsFrom(cls) ? object : nullptr;
}

// ---- Class registry ------------------------------------------------------------------------

namespace {
struct TClassRegistry {
  std::mutex Lock;
  QHash<String, TClass> ByName;  // upper-cased name
  // Classes registered with all their ancestors since the last removal: registering one of
  // them again changes nothing, and start-up registers many classes that share ancestors.
  QSet<TClass> Complete;
};
TClassRegistry& ClassRegistry() {
  static TClassRegistry* registry = new TClassRegistry;  // outlives every static user
  return *registry;
}

// The registry's key of a name: upper case. Class names are ASCII but for rare exceptions, and
// start-up registers hundreds: those go in one pass without Qt's Unicode case tables.
String NameKey(const String& name) {
  String key(name.size(), Qt::Uninitialized);
  QChar* out = key.data();
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    if (c >= 0x80) return name.toUpper();
    out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
  }
  return key;
}

void RegisterUnder(TClassRegistry& r, TClass cls, const String& name) {
  String key = NameKey(name);
  auto it = r.ByName.constFind(key);
  if (it != r.ByName.constEnd()) {
    if (it.value() == cls) return;
    throw EFilerError(QStringLiteral("A class named %1 already exists").arg(name));
  }
  r.ByName.insert(key, cls);
}
}  // namespace

void RegisterClass(TClass cls) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  for (TClass c = cls; c && c != TObject::StaticClass() && !r.Complete.contains(c);
       c = c->ClassParent()) {
    RegisterUnder(r, c, c->ClassName());
    r.Complete.insert(c);
  }
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass c : classes) RegisterClass(c);
}

void RegisterClassAlias(TClass cls, const String& alias) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  RegisterUnder(r, cls, alias);
}

void UnRegisterClass(TClass cls) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  r.Complete.clear();
  for (auto it = r.ByName.begin(); it != r.ByName.end();)
    it = it.value() == cls ? r.ByName.erase(it) : std::next(it);
}

TClass GetClass(const String& name) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  return r.ByName.value(NameKey(name), nullptr);
}

namespace {
TClassProvider ClassProvider = nullptr;
}  // namespace

void SetClassProvider(TClassProvider provider) { ClassProvider = provider; }

TClass GetOrProvideClass(const String& name) {
  TClass cls = GetClass(name);
  if (!cls && ClassProvider && ClassProvider(name)) cls = GetClass(name);
  return cls;
}

TClass FindClass(const String& name) {
  TClass cls = GetOrProvideClass(name);
  if (!cls) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
  return cls;
}

}  // namespace orv
