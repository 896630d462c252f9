/*
 * Holds the type records of the built-in types and reads and writes published properties at run
 * time through type-erased accessors. A named access looks the property up in the class's cached
 * list, checks that its kind fits the accessor, and then calls the record's GetProc or SetProc
 * with a pointer to a value slot. Enumeration and set properties pass through the ordinal
 * accessors, with their text converted on the way. The property lists are built on first use,
 * ancestors first, and are kept for the life of the class. They are the only state shared between
 * threads here, published through an atomic pointer and a single mutex.
 */
#include "platform/classes/typinfo.h"

#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace orv {

namespace typeinfo {
namespace {
// The order follows the ordinals, because GetEnumName indexes this array with value - MinValue: 0
// gives False and 1 gives True. The record keeps only a pointer to it, so it needs static storage.
constexpr std::string_view BooleanNames[] = {"False", "True"};
}
const TTypeInfo ShortInt{tkInteger, "ShortInt", {.OrdType = otSByte, .MinValue = -128, .MaxValue = 127}};
const TTypeInfo SmallInt{tkInteger, "SmallInt", {.OrdType = otSWord, .MinValue = -32768, .MaxValue = 32767}};
const TTypeInfo Integer{tkInteger, "Integer", {.OrdType = otSLong, .MinValue = INT32_MIN, .MaxValue = INT32_MAX}};
const TTypeInfo Byte{tkInteger, "Byte", {.OrdType = otUByte, .MinValue = 0, .MaxValue = 255}};
const TTypeInfo Word{tkInteger, "Word", {.OrdType = otUWord, .MinValue = 0, .MaxValue = 65535}};
// The platform keeps Cardinal's bounds as signed 32-bit values: 0 and -1.
const TTypeInfo Cardinal{tkInteger, "Cardinal", {.OrdType = otULong, .MinValue = 0, .MaxValue = -1}};
const TTypeInfo Int64{tkInt64, "Int64", {.MinInt64Value = INT64_MIN, .MaxInt64Value = INT64_MAX}};
// The bounds are unsigned bit patterns held in signed fields, as for Cardinal: -1 has all 64 bits
// set and stands for the largest value. A plain signed comparison with 0 and -1 would reject every
// number, so the bounds must be cast to uint64_t first.
const TTypeInfo UInt64{tkInt64, "UInt64", {.MinInt64Value = 0, .MaxInt64Value = -1}};
const TTypeInfo Boolean{tkEnumeration, "Boolean",
                        {.OrdType = otUByte, .MinValue = 0, .MaxValue = 1, .EnumNames = BooleanNames}};
const TTypeInfo WideChar{tkWChar, "WideChar", {.OrdType = otUWord, .MinValue = 0, .MaxValue = 65535}};
const TTypeInfo AnsiChar{tkChar, "AnsiChar", {.OrdType = otUByte, .MinValue = 0, .MaxValue = 255}};
const TTypeInfo Single{tkFloat, "Single", {.FloatType = ftSingle}};
const TTypeInfo Double{tkFloat, "Double", {.FloatType = ftDouble}};
const TTypeInfo Extended{tkFloat, "Extended", {.FloatType = ftExtended}};
const TTypeInfo Currency{tkFloat, "Currency", {.FloatType = ftCurr}};
// This record and the next two share the storage of Double and differ only in identity. TypeInfo
// gives Double for a C++ double, so a property is marked as one of these with TPropBuilder::Type.
const TTypeInfo TDateTime{tkFloat, "TDateTime", {.FloatType = ftDouble}};
const TTypeInfo TDate{tkFloat, "TDate", {.FloatType = ftDouble}};
const TTypeInfo TTime{tkFloat, "TTime", {.FloatType = ftDouble}};
const TTypeInfo String{tkUString, "string", {}};
const TTypeInfo AnsiString{tkLString, "AnsiString", {}};
const TTypeInfo WideString{tkWString, "WideString", {}};
const TTypeInfo Pointer{tkPointer, "Pointer", {}};
}  // namespace typeinfo

namespace {
// A view and not a copy: the characters must outlive the result.
QLatin1String Latin1(std::string_view text) {
  return QLatin1String(text.data(), qsizetype(text.size()));
}
}  // namespace

String TypeInfoName(PTypeInfo info) {
  return info && info->Name ? String(QLatin1String(info->Name)) : String();
}

String PropName(PPropInfo info) { return info ? String(QLatin1String(info->Name)) : String(); }

// ---- Enumerations and sets -----------------------------------------------------------------

PTypeInfo GetEnumBaseType(PTypeInfo info) {
  // Takes a single step, so the BaseType of a subrange must be the full enumeration that owns the
  // names, not another subrange.
  return info->Data.BaseType ? info->Data.BaseType : info;
}

// Counts the type's own range, so a subrange running from 2 to 4 gives 3 however many names its
// base has.
int GetEnumNameCount(PTypeInfo info) {
  if (info->Kind != tkEnumeration) return 0;
  return info->Data.MaxValue - info->Data.MinValue + 1;
}

String GetEnumName(PTypeInfo info, int value) {
  if (info->Kind == tkInteger || info->Kind == tkInt64) return String::number(value);
  if (info->Kind != tkEnumeration) return {};
  // Bounds and names both come from the base type. A value outside a subrange but inside its base
  // therefore still gets its name.
  PTypeInfo base = GetEnumBaseType(info);
  const TTypeData& d = base->Data;
  if (value < d.MinValue || value > d.MaxValue || !d.EnumNames) return {};
  std::string_view n = d.EnumNames[value - d.MinValue];
  return QLatin1String(n.data(), qsizetype(n.size()));
}

int GetEnumValue(PTypeInfo info, const String& name) {
  if (info->Kind == tkInteger || info->Kind == tkInt64) {
    bool ok = false;
    int v = name.trimmed().toInt(&ok);
    return ok ? v : -1;
  }
  // The names belong to the base type, but the search covers only the range of the type passed in:
  // a name outside a subrange gives -1. Subtracting the base's MinValue turns the ordinal into an
  // index of the base's array.
  if (info->Kind != tkEnumeration) return -1;
  const TTypeData& d = GetEnumBaseType(info)->Data;
  if (!d.EnumNames) return -1;
  for (int v = info->Data.MinValue; v <= info->Data.MaxValue; ++v)
    if (SameIdentifier(name, Latin1(d.EnumNames[v - d.MinValue]))) return v;
  return -1;
}

String SetToString(PTypeInfo setInfo, int64_t value, bool brackets) {
  PTypeInfo comp = setInfo->Data.CompType;
  String result;
  // Only bits within the declared size are looked at: SetSize 1 covers ordinals 0 to 7, and a
  // record without a size is read as 32 bits.
  int bits = setInfo->Data.SetSize ? setInfo->Data.SetSize * 8 : 32;
  for (int i = 0; i < bits; ++i) {
    // Bit i stands for the member with ordinal i. For members a, b, c the value 5 has bits 0 and 2
    // set and gives "a,c".
    if (!(uint64_t(value) & (uint64_t(1) << i))) continue;
    if (!result.isEmpty()) result += QLatin1Char(',');
    result += comp ? GetEnumName(comp, i) : String::number(i);
  }
  return brackets ? QLatin1Char('[') + result + QLatin1Char(']') : result;
}

int64_t StringToSet(PTypeInfo setInfo, const String& value) {
  PTypeInfo comp = setInfo->Data.CompType;
  String text = value.trimmed();
  // Each bracket is removed on its own, so neither needs the other. The trim before this matters,
  // since a blank outside a bracket would hide it from these tests.
  if (text.startsWith(QLatin1Char('['))) text.remove(0, 1);
  if (text.endsWith(QLatin1Char(']'))) text.chop(1);
  int64_t result = 0;
  for (const String& part : text.split(QLatin1Char(','))) {
    String name = part.trimmed();
    // Empty parts are skipped, which makes "" and "[]" the empty set and lets a trailing comma
    // pass.
    if (name.isEmpty()) continue;
    int v = comp ? GetEnumValue(comp, name) : -1;
    // The result has 64 bits, so a larger ordinal cannot be shifted into it. A set without a
    // member type has no names to match, and any non-empty part of the text raises here.
    if (v < 0 || v > 63)
      throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(name));
    // Repeated names are harmless because the bits are joined with OR: "a,c,a" gives 1 | 4 = 5.
    result |= int64_t(1) << v;
  }
  return result;
}

// ---- Property lists ------------------------------------------------------------------------

namespace {
std::mutex& PropCacheLock() {
  static std::mutex* lock = new std::mutex;  // outlives every static user
  return *lock;
}

// Two published names as SameIdentifier matches them, without making Strings of them: ASCII
// letters fold here (a class's list is compared with its ancestors' thousands of times).
bool SamePropName(const char* A, const char* B) {
  // A null name becomes an empty string for the slow comparison; the loop below would dereference
  // it.
  if (!A || !B) return SameIdentifier(String(QLatin1String(A)), QLatin1String(B));
  const char* a = A;
  const char* b = B;
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    // The high bit of either byte marks a character outside ASCII, where adding 32 is no valid
    // case folding, so the whole names are compared again by SameIdentifier.
    if ((x | y) >= 128) return SameIdentifier(String(QLatin1String(A)), QLatin1String(B));
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    // Both bytes are equal here, so a zero means both names ended together. A name that is a
    // prefix of the other has already failed on the line above.
    if (x == 0) return true;
  }
}

// Starts from a copy of the parent's finished list, so each level only merges its own table. If
// the parent has A and B and the class redeclares B and adds C, the result is A, the new B and C
// with NameIndex 0, 1 and 2.
TPropList BuildPropInfos(TClass cls) {
  TPropList list;
  if (TClass parent = cls->ClassParent()) list = GetPropInfos(parent);
  for (const TPublishedMember& m : cls->OwnPublished()) {
    if (m.Kind != TPublishedKind::pkProperty) continue;
    // The list keeps the address of the table's entry, so published tables must stay in place as
    // long as the cached lists do.
    const TPropInfo* p = &m.Prop;
    auto same = std::find_if(list.begin(), list.end(), [p](PPropInfo q) {
      return SamePropName(p->Name, q->Name);
    });
    if (same != list.end()) {
      // Must come before the slot is overwritten: afterwards *same is p itself, and the inherited
      // position would be lost.
      p->NameIndex = (*same)->NameIndex;
      *same = p;
    } else {
      p->NameIndex = int16_t(list.size());
      list.push_back(p);
    }
  }
  return list;
}

[[noreturn]] void RaiseNoProperty(const String& name) {
  throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(name));
}
}  // namespace

const TPropList& GetPropInfos(TClass cls) {
  // The acquire load pairs with the release store below: a thread that sees the pointer also sees
  // the complete list, without taking the lock.
  const TPropList* cached = cls->FPropCache.load(std::memory_order_acquire);
  if (cached) return *cached;
  // Runs before the lock is taken because it calls this function for the parent, which may lock
  // the same mutex, and std::mutex cannot be locked twice by one thread.
  TPropList built = BuildPropInfos(cls);  // locks the ancestors' caches, not this one
  std::lock_guard guard(PropCacheLock());
  // Another thread may have stored its list since the first check. The first one stored wins and
  // this one is dropped, so references already handed out stay valid.
  cached = cls->FPropCache.load(std::memory_order_relaxed);
  if (!cached) {
    // Lives as long as the class: metaclasses are never destroyed.
    cached = new TPropList(std::move(built));
    cls->FPropCache.store(cached, std::memory_order_release);
  }
  return *cached;
}

// Filters and sorts a copy; the cached list must keep its order, since NameIndex is a position in
// it.
TPropList GetPropList(TClass cls, TTypeKinds filter, bool sorted) {
  TPropList list;
  for (PPropInfo p : GetPropInfos(cls))
    if (filter.Contains(p->PropType->Kind)) list.push_back(p);
  if (sorted)
    std::stable_sort(list.begin(), list.end(), [](PPropInfo a, PPropInfo b) {
      return QLatin1String(a->Name).compare(QLatin1String(b->Name), Qt::CaseInsensitive) < 0;
    });
  return list;
}

TPropList GetPropList(const TObject* instance, TTypeKinds filter, bool sorted) {
  return GetPropList(instance->ClassType(), filter, sorted);
}

int GetPropCount(TClass cls) { return int(GetPropInfos(cls).size()); }

// Scans the merged list, so a redeclared property is found as the descendant's record and never as
// the ancestor's.
PPropInfo GetPropInfo(TClass cls, const String& name) {
  if (!cls) return nullptr;
  for (PPropInfo p : GetPropInfos(cls))
    if (SameIdentifier(name, QLatin1String(p->Name))) return p;
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* instance, const String& name) {
  return instance ? GetPropInfo(instance->ClassType(), name) : nullptr;
}

PPropInfo GetPropInfo(PTypeInfo classInfo, const String& name) {
  if (!classInfo || classInfo->Kind != tkClass) return nullptr;
  return GetPropInfo(classInfo->Data.ClassType, name);
}

// A null instance ends in the same exception as an unknown name, because GetPropInfo returns
// nullptr for both.
PPropInfo FindPropInfo(const TObject* instance, const String& name) {
  PPropInfo p = GetPropInfo(instance, name);
  if (!p) RaiseNoProperty(name);
  return p;
}

bool IsPublishedProp(TClass cls, const String& name) { return GetPropInfo(cls, name) != nullptr; }

bool IsPublishedProp(const TObject* instance, const String& name) {
  return GetPropInfo(instance, name) != nullptr;
}

bool IsStoredProp(const TObject* instance, PPropInfo info) {
  return info->StoredProc ? info->StoredProc(instance) : info->StoredValue;
}

TTypeKind PropType(const TObject* instance, const String& name) {
  return FindPropInfo(instance, name)->PropType->Kind;
}

// Raises EPropertyError for a name that is not published instead of answering false.
bool PropIsType(const TObject* instance, const String& name, TTypeKind kind) {
  return PropType(instance, name) == kind;
}

// ---- Accessors -----------------------------------------------------------------------------

namespace {
// The kind families that share one C++ slot type. Slots travel as void*, so this is what tells a
// typed accessor whether its variable fits. Kinds under Other, such as tkVariant, have no typed
// accessor here and go through GetPropSlot and SetPropSlot.
enum class TSlot { Ordinal, Float, Str, Object, Method, Other };

TSlot SlotOf(TTypeKind kind) {
  switch (kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkWChar: case tkInt64:
      return TSlot::Ordinal;
    case tkFloat: return TSlot::Float;
    case tkString: case tkLString: case tkWString: case tkUString: return TSlot::Str;
    case tkClass: return TSlot::Object;
    case tkMethod: return TSlot::Method;
    default: return TSlot::Other;
  }
}

// Has to run before the accessor is called: a getter writes its own slot type through the void*,
// and a String property read into an int64_t would overwrite the stack.
void Check(PPropInfo info, TSlot slot) {
  if (SlotOf(info->PropType->Kind) != slot)
    throw EPropertyError(QStringLiteral("Invalid property type: %1").arg(TypeInfoName(info->PropType)));
}

void Read(const TObject* instance, PPropInfo info, void* slot) {
  if (!info->GetProc)
    throw EPropertyError(QStringLiteral("Property %1 is write-only").arg(PropName(info)));
  info->GetProc(instance, info, slot);
}

void Write(TObject* instance, PPropInfo info, const void* slot) {
  if (!info->SetProc)
    throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(PropName(info)));
  info->SetProc(instance, info, slot);
}

template <class T>
T ReadAs(const TObject* instance, PPropInfo info, TSlot slot) {
  Check(info, slot);
  T value{};
  Read(instance, info, &value);
  return value;
}

template <class T>
void WriteAs(TObject* instance, PPropInfo info, TSlot slot, const T& value) {
  Check(info, slot);
  Write(instance, info, &value);
}

// Enumerations hold only their own values: anything else would be a value the type cannot name.
void CheckOrdinalRange(PPropInfo info, int64_t value) {
  PTypeInfo t = info->PropType;
  if (t->Kind == tkEnumeration && (value < t->Data.MinValue || value > t->Data.MaxValue))
    throw ERangeError(QStringLiteral("Range check error"));
}
}  // namespace

int64_t GetOrdProp(const TObject* instance, PPropInfo info) {
  return ReadAs<int64_t>(instance, info, TSlot::Ordinal);
}

// Does not go through WriteAs because the range check belongs between the kind check and the
// write; a rejected value never reaches the setter.
void SetOrdProp(TObject* instance, PPropInfo info, int64_t value) {
  Check(info, TSlot::Ordinal);
  CheckOrdinalRange(info, value);
  Write(instance, info, &value);
}

int64_t GetInt64Prop(const TObject* instance, PPropInfo info) { return GetOrdProp(instance, info); }
void SetInt64Prop(TObject* instance, PPropInfo info, int64_t value) { SetOrdProp(instance, info, value); }

String GetEnumProp(const TObject* instance, PPropInfo info) {
  return GetEnumName(info->PropType, int(GetOrdProp(instance, info)));
}

void SetEnumProp(TObject* instance, PPropInfo info, const String& value) {
  int v = GetEnumValue(info->PropType, value);
  // A negative result means an unknown name only for an enumeration; for an integer property the
  // text "-1" is an ordinary value.
  if (v < 0 && info->PropType->Kind == tkEnumeration)
    throw EPropertyConvertError(QStringLiteral("Invalid enumeration value: %1").arg(value));
  SetOrdProp(instance, info, v);
}

String GetSetProp(const TObject* instance, PPropInfo info, bool brackets) {
  return SetToString(info->PropType, GetOrdProp(instance, info), brackets);
}

void SetSetProp(TObject* instance, PPropInfo info, const String& value) {
  SetOrdProp(instance, info, StringToSet(info->PropType, value));
}

// Every float kind passes through a double. With the generated accessors an Extended is narrowed
// to double precision, and a Currency is divided by its scale on reading and multiplied and
// rounded again on writing.
double GetFloatProp(const TObject* instance, PPropInfo info) {
  return ReadAs<double>(instance, info, TSlot::Float);
}
void SetFloatProp(TObject* instance, PPropInfo info, double value) {
  WriteAs(instance, info, TSlot::Float, value);
}

String GetStrProp(const TObject* instance, PPropInfo info) {
  return ReadAs<String>(instance, info, TSlot::Str);
}
void SetStrProp(TObject* instance, PPropInfo info, const String& value) {
  WriteAs(instance, info, TSlot::Str, value);
}

TObject* GetObjectProp(const TObject* instance, PPropInfo info, TClass minClass) {
  TObject* o = ReadAs<TObject*>(instance, info, TSlot::Object);
  if (o && minClass && !o->InheritsFrom(minClass)) return nullptr;
  return o;
}
// The class test is not made here but in the generated setter, where FromSlot compares the object
// with the member's class. Null passes that test and clears the reference.
void SetObjectProp(TObject* instance, PPropInfo info, TObject* value) {
  WriteAs(instance, info, TSlot::Object, value);
}

TClass GetObjectPropClass(PPropInfo info) {
  return info->PropType->Kind == tkClass ? info->PropType->Data.ClassType : nullptr;
}

TMethod GetMethodProp(const TObject* instance, PPropInfo info) {
  return ReadAs<TMethod>(instance, info, TSlot::Method);
}
void SetMethodProp(TObject* instance, PPropInfo info, const TMethod& value) {
  WriteAs(instance, info, TSlot::Method, value);
}

// Neither raw form checks the kind family: the caller must pass a slot of the exact C++ type that
// belongs to the property's kind.
void GetPropSlot(const TObject* instance, PPropInfo info, void* slot) { Read(instance, info, slot); }
void SetPropSlot(TObject* instance, PPropInfo info, const void* slot) {
  // The slot may be read as int64_t only once the kind is known to be ordinal; for other kinds it
  // points to a different type.
  if (SlotOf(info->PropType->Kind) == TSlot::Ordinal)
    CheckOrdinalRange(info, *static_cast<const int64_t*>(slot));
  Write(instance, info, slot);
}

// The by-name forms search the property list on every call. Code that uses one property repeatedly
// can keep the PPropInfo, which stays valid because the lists are never freed.
int64_t GetOrdProp(const TObject* instance, const String& name) {
  return GetOrdProp(instance, FindPropInfo(instance, name));
}
void SetOrdProp(TObject* instance, const String& name, int64_t value) {
  SetOrdProp(instance, FindPropInfo(instance, name), value);
}
String GetStrProp(const TObject* instance, const String& name) {
  return GetStrProp(instance, FindPropInfo(instance, name));
}
void SetStrProp(TObject* instance, const String& name, const String& value) {
  SetStrProp(instance, FindPropInfo(instance, name), value);
}
double GetFloatProp(const TObject* instance, const String& name) {
  return GetFloatProp(instance, FindPropInfo(instance, name));
}
void SetFloatProp(TObject* instance, const String& name, double value) {
  SetFloatProp(instance, FindPropInfo(instance, name), value);
}
TObject* GetObjectProp(const TObject* instance, const String& name) {
  return GetObjectProp(instance, FindPropInfo(instance, name));
}
void SetObjectProp(TObject* instance, const String& name, TObject* value) {
  SetObjectProp(instance, FindPropInfo(instance, name), value);
}
String GetEnumProp(const TObject* instance, const String& name) {
  return GetEnumProp(instance, FindPropInfo(instance, name));
}
void SetEnumProp(TObject* instance, const String& name, const String& value) {
  SetEnumProp(instance, FindPropInfo(instance, name), value);
}
String GetSetProp(const TObject* instance, const String& name, bool brackets) {
  return GetSetProp(instance, FindPropInfo(instance, name), brackets);
}
void SetSetProp(TObject* instance, const String& name, const String& value) {
  SetSetProp(instance, FindPropInfo(instance, name), value);
}

namespace detail {
void RaiseInvalidCast() { throw EInvalidCast(QStringLiteral("Invalid class typecast")); }
// The object must not be null; FromSlot tests that before calling.
bool ObjectIs(const TObject* object, TClass cls) { return object->InheritsFrom(cls); }
// Rounds to the nearest scaled unit, halves away from zero. Truncating would lose a unit whenever
// the product falls just below a whole number in binary floating point.
int64_t RoundCurrency(double value) { return std::llround(value * orv::Currency::Scale); }
}  // namespace detail

}  // namespace orv
