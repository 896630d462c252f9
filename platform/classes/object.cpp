#include "platform/classes/object.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace orv {

constinit const TMetaClass TObject::OrvMetaClass{TMetaClassInit{
    "TObject", nullptr, nullptr, "System", []() -> TObject* { return new TObject(); }, nullptr,
    nullptr, nullptr, 0, int(sizeof(TObject))}};

ORV_IMPLEMENT_EVENT(TNotifyEvent, "Sender")

// ---- TMetaClass ----------------------------------------------------------------------------

String TMetaClass::ClassName() const { return QLatin1String(FTypeInfo.Name); }

bool TMetaClass::ClassNameIs(const String& name) const {
  return SameIdentifier(name, QLatin1String(FTypeInfo.Name));
}

String TMetaClass::UnitName() const {
  return FTypeInfo.Data.UnitName ? String(QLatin1String(FTypeInfo.Data.UnitName)) : String();
}

namespace {
[[noreturn]] void RaiseCannotCreate(const TMetaClass* cls, const char* how) {
  throw EInvalidOperation(QStringLiteral("Cannot create an instance of %1 %2")
                              .arg(cls->ClassName(), QLatin1String(how)));
}
}  // namespace

TObject* TMetaClass::Create() const {
  if (!FCreate) RaiseCannotCreate(this, "without arguments");
  return FCreate();
}

TComponent* TMetaClass::CreateComponent(TComponent* owner) const {
  if (!FCreateComponent) RaiseCannotCreate(this, "with an owner");
  return FCreateComponent(owner);
}

TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const {
  if (!FCreateItem) RaiseCannotCreate(this, "in a collection");
  return FCreateItem(collection);
}

TMethodCode TMetaClass::MethodAddress(const String& name) const {
  for (TClass c = this; c; c = c->FParent)
    for (const TPublishedMember& m : c->OwnPublished())
      if (m.Kind == TPublishedKind::pkMethod && SameIdentifier(name, QLatin1String(m.Method.Name)))
        return m.Method.Code();
  return nullptr;
}

String TMetaClass::MethodName(TMethodCode code) const {
  if (!code) return {};
  for (TClass c = this; c; c = c->FParent)
    for (const TPublishedMember& m : c->OwnPublished())
      if (m.Kind == TPublishedKind::pkMethod && m.Method.Code() == code)
        return QLatin1String(m.Method.Name);
  return {};
}

const TFieldEntry* TMetaClass::FieldEntry(const String& name) const {
  for (TClass c = this; c; c = c->FParent)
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
// Names compare in upper case. Class names are ASCII but for rare exceptions, and start-up
// registers hundreds: an ASCII name is folded as it is read, from the class's own static name
// or from the caller's string, so neither registering nor looking up allocates; any other name
// is upper-cased once with Qt's Unicode tables.
constexpr char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

struct TNameView {
  const char* Bytes = nullptr;      // ASCII, folded as read
  const char16_t* Units = nullptr;  // used when Bytes is null
  bool FoldUnits = false;           // Units are ASCII, folded as read; else already upper case
  qsizetype Size = 0;
  size_t Hash = 0;

  char16_t At(qsizetype i) const {
    if (Bytes) return AsciiUpper(static_cast<unsigned char>(Bytes[i]));
    return FoldUnits ? AsciiUpper(Units[i]) : Units[i];
  }
};

// Letters hash alike in either case without folding: bit 5 is left out of every unit (names
// that differ only there are told apart by the comparison). Ascii tells whether the name needs
// no Unicode upper-casing.
struct TNameHash {
  size_t Hash;
  bool Ascii;
};

template <typename Unit>
TNameHash HashName(const Unit* units, qsizetype size) {
  uint64_t h = 14695981039346656037ull;
  char16_t seen = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = units[i];
    seen |= c;
    h = (h ^ (c & ~char16_t(0x20))) * 1099511628211ull;
  }
  return {static_cast<size_t>(h ^ (h >> 29)), seen < 0x80};
}

bool SameName(const TNameView& a, const TNameView& b) {
  if (a.Size != b.Size) return false;
  for (qsizetype i = 0; i < a.Size; ++i)
    if (a.At(i) != b.At(i)) return false;
  return true;
}

TNameView UpperCasedView(const String& name, String& folded) {
  folded = name.toUpper();
  const char16_t* units = reinterpret_cast<const char16_t*>(folded.constData());
  return {nullptr, units, false, folded.size(), HashName(units, folded.size()).Hash};
}

// The view of a name, hashed; folded keeps the upper-cased copy of a name that is not ASCII.
TNameView ViewOf(const String& name, String& folded) {
  const char16_t* units = reinterpret_cast<const char16_t*>(name.constData());
  const TNameHash hash = HashName(units, name.size());
  if (!hash.Ascii) return UpperCasedView(name, folded);
  return {nullptr, units, true, name.size(), hash.Hash};
}

TNameView ViewOf(TClass cls, String& folded) {
  const char* name = cls->ClassNameLatin1();
  const auto size = static_cast<qsizetype>(std::strlen(name));
  const TNameHash hash = HashName(reinterpret_cast<const unsigned char*>(name), size);
  if (!hash.Ascii) return UpperCasedView(cls->ClassName(), folded);
  return {name, nullptr, false, size, hash.Hash};
}

struct TClassEntry {
  TClass Class;
  const char* Name;  // the class's own ASCII name when that is the key
  String Folded;     // else the key, upper-cased
  qsizetype Size;
  size_t Hash;

  TNameView View() const {
    if (Name) return {Name, nullptr, false, Size, Hash};
    return {nullptr, reinterpret_cast<const char16_t*>(Folded.constData()), false, Size, Hash};
  }
};

struct TClassRegistry {
  std::mutex Lock;
  std::vector<TClassEntry> Entries;
  std::vector<uint32_t> Slots;  // open addressing: entry index + 1, 0 for a free slot
  // Classes registered with all their ancestors since the last removal: registering one again
  // changes nothing, and start-up registers many classes that share ancestors. Open
  // addressing by address, nullptr for a free slot.
  std::vector<TClass> Complete;
  size_t CompleteCount = 0;

  TClassRegistry() {
    Entries.reserve(512);  // start-up's classes, without growing
    Slots.assign(1024, 0);
    Complete.assign(1024, nullptr);
  }

  size_t CompleteSlot(TClass cls) const {
    const size_t mask = Complete.size() - 1;
    size_t s = (reinterpret_cast<uintptr_t>(cls) >> 3) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    while (Complete[s] && Complete[s] != cls) s = (s + 1) & mask;
    return s;
  }
  bool IsComplete(TClass cls) const { return Complete[CompleteSlot(cls)] == cls; }
  void MarkComplete(TClass cls) {
    if ((CompleteCount + 1) * 2 > Complete.size()) {
      std::vector<TClass> old(Complete.size() * 2, nullptr);
      old.swap(Complete);
      for (TClass c : old)
        if (c) Complete[CompleteSlot(c)] = c;
    }
    const size_t s = CompleteSlot(cls);
    if (!Complete[s]) {
      Complete[s] = cls;
      ++CompleteCount;
    }
  }

  int Find(const TNameView& name) const {
    const size_t hash = name.Hash;
    const size_t mask = Slots.size() - 1;
    for (size_t s = hash & mask; Slots[s]; s = (s + 1) & mask) {
      const TClassEntry& e = Entries[Slots[s] - 1];
      if (e.Hash == hash && SameName(e.View(), name)) return static_cast<int>(Slots[s] - 1);
    }
    return -1;
  }

  void Place(uint32_t index) {
    const size_t mask = Slots.size() - 1;
    size_t s = Entries[index].Hash & mask;
    while (Slots[s]) s = (s + 1) & mask;
    Slots[s] = index + 1;
  }

  void RebuildSlots(size_t size) {
    Slots.assign(size, 0);
    for (uint32_t i = 0; i < Entries.size(); ++i) Place(i);
  }

  // Adds a name known to be absent. A name given as the class's own ASCII name is kept as a
  // pointer to it; any other is kept upper-cased.
  int Add(TClass cls, const TNameView& name) {
    if ((Entries.size() + 1) * 2 > Slots.size()) RebuildSlots(Slots.size() * 2);
    TClassEntry e{cls, name.Bytes, String(), name.Size, name.Hash};
    if (!name.Bytes) {
      e.Folded = String(name.Size, Qt::Uninitialized);
      QChar* out = e.Folded.data();
      for (qsizetype i = 0; i < name.Size; ++i) out[i] = QChar(name.At(i));
    }
    Entries.push_back(std::move(e));
    Place(static_cast<uint32_t>(Entries.size() - 1));
    return static_cast<int>(Entries.size() - 1);
  }
};

TClassRegistry& ClassRegistry() {
  static TClassRegistry* registry = new TClassRegistry;  // outlives every static user
  return *registry;
}

[[noreturn]] void RaiseNameTaken(const String& name) {
  throw EFilerError(QStringLiteral("A class named %1 already exists").arg(name));
}

// Gives cls the name unless it has it already; another class holding it is an error, shown
// under the alias, or under the class's own name when there is none.
void RegisterUnder(TClassRegistry& r, TClass cls, const TNameView& name, const String* alias) {
  const int found = r.Find(name);
  if (found < 0) r.Add(cls, name);
  else if (r.Entries[static_cast<size_t>(found)].Class != cls)
    RaiseNameTaken(alias ? *alias : cls->ClassName());
}

void RegisterLocked(TClassRegistry& r, TClass cls) {
  // The chain is marked complete once every ancestor is in: a chain cut short by a taken name
  // raises again when registered again.
  QVarLengthArray<TClass, 24> chain;
  String folded;
  for (TClass c = cls; c && c != TObject::StaticClass() && !r.IsComplete(c); c = c->ClassParent()) {
    RegisterUnder(r, c, ViewOf(c, folded), nullptr);
    chain.append(c);
  }
  for (TClass c : chain) r.MarkComplete(c);
}
}  // namespace

void RegisterClass(TClass cls) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  RegisterLocked(r, cls);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  for (TClass c : classes) RegisterLocked(r, c);
}

void RegisterClassAlias(TClass cls, const String& alias) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  String folded;
  RegisterUnder(r, cls, ViewOf(alias, folded), &alias);
}

void UnRegisterClass(TClass cls) {
  TClassRegistry& r = ClassRegistry();
  std::lock_guard guard(r.Lock);
  std::erase_if(r.Entries, [cls](const TClassEntry& e) { return e.Class == cls; });
  std::fill(r.Complete.begin(), r.Complete.end(), nullptr);
  r.CompleteCount = 0;
  r.RebuildSlots(r.Slots.size());
}

TClass GetClass(const String& name) {
  TClassRegistry& r = ClassRegistry();
  String folded;
  const TNameView view = ViewOf(name, folded);
  std::lock_guard guard(r.Lock);
  const int found = r.Find(view);
  return found < 0 ? nullptr : r.Entries[static_cast<size_t>(found)].Class;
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
