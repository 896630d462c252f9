// Symbol information of a script unit.

#include "source/core/script_info.h"

#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/record_pool.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>
#include <utility>

namespace orv {

// The published properties are what a compiled-script file stores of the symbol information, in
// this order.
ORV_IMPLEMENT_PUBLISHED(TatVariableInfo, "atScript",
                        ORV_PROPERTY(VarName, VarName, SetVarName),
                        ORV_PROPERTY(DeclarationSourcePos, DeclarationSourcePos,
                                     SetDeclarationSourcePos),
                        ORV_PROPERTY(ArgIndex, ArgIndex, SetArgIndex),
                        ORV_PROPERTY(Modifier, Modifier, SetModifier),
                        ORV_PROPERTY(Global, Global, SetGlobal),
                        ORV_PROPERTY(DeclaredClassName, DeclaredClassName, SetDeclaredClassName),
                        ORV_PROPERTY(TypeDecl, TypeDecl, SetTypeDecl),
                        ORV_PROPERTY(SystemType, SystemType, SetSystemType),
                        ORV_PROPERTY(Visibility, Visibility, SetVisibility))
ORV_IMPLEMENT_CLASS(TatVariablesInfo, "atScript")
ORV_IMPLEMENT_PUBLISHED(TatRoutineInfo, "atScript",
                        ORV_PROPERTY(Name, Name, SetName),
                        ORV_PROPERTY(Variables, Variables, SetVariables),
                        ORV_PROPERTY(IsFunction, IsFunction, SetIsFunction),
                        ORV_PROPERTY(ArgCount, ArgCount, SetArgCount),
                        ORV_PROPERTY(ByRefArgMask, ByRefArgMask, SetByRefArgMask),
                        ORV_PROPERTY(ResultIndex, ResultIndex, SetResultIndex),
                        ORV_PROPERTY(CallingConvention, CallingConvention, SetCallingConvention),
                        ORV_PROPERTY(ExternalDll, ExternalDll, SetExternalDll),
                        ORV_PROPERTY(ExternalName, ExternalName, SetExternalName),
                        ORV_PROPERTY(ResultTypeDecl, ResultTypeDecl, SetResultTypeDecl),
                        ORV_PROPERTY(Visibility, Visibility, SetVisibility))
ORV_IMPLEMENT_CLASS(TatRoutinesInfo, "atScript")
ORV_IMPLEMENT_PUBLISHED(TatScriptInfo, "atScript",
                        ORV_PROPERTY(Routines, Routines, SetRoutines),
                        ORV_PROPERTY(Globals, Globals, SetGlobals),
                        ORV_PROPERTY(MainRoutineName, MainRoutineName, SetMainRoutineName),
                        ORV_PROPERTY(ScriptClassName, ScriptClassName, SetScriptClassName),
                        ORV_PROPERTY(FormResource, FormResource, SetFormResource),
                        ORV_PROPERTY(Behavior, Behavior, SetBehavior),
                        ORV_PROPERTY(UnitName, UnitName, SetUnitName))

namespace {

// Turns a type name into the class registered with the unit's scripter. An empty name, or symbol
// information not yet attached to a script with a scripter, gives nil without touching the
// registry; callers then keep the variable or result without a class.
TatClass* RegisteredClass(const TatScriptInfo* AInfo, const String& AName) {
  if (AName.isEmpty() || !AInfo || !AInfo->Script() || !AInfo->Script()->Scripter())
    return nullptr;
  TatClasses* classes = AInfo->Script()->Scripter()->Classes();
  // Every declaration with a type looks its type name up, and a unit names a few types over
  // and over: the last answers hold while no registry list changes.
  struct TRecent {
    // The registry pointer and the generation together are the key of the cached answers. The
    // pointer serves for comparison alone, so that two scripters used in turn on one thread do not
    // get each other's classes.
    const TatClasses* Classes = nullptr;
    uint32_t Generation = 0;
    int Next = 0;
    // Unused slots hold an empty name. They cannot match by accident, because an empty AName has
    // already been turned away above.
    String Names[4];
    // A nil entry beside a filled name is an answer too: it remembers that no class of that name
    // is registered, which saves repeated failing look-ups for names such as Integer when they
    // have no class.
    TatClass* Found[4] = {};
  };
  thread_local TRecent recent;
  const uint32_t generation = TatListBase::Generation();
  // One changed list anywhere raises doubts about all four answers, so they are dropped together.
  // Keeping them could hand out a class that has left the registry, or a nil for a class
  // registered meanwhile.
  if (recent.Classes != classes || recent.Generation != generation) {
    recent = TRecent();
    recent.Classes = classes;
    recent.Generation = generation;
  }
  for (int i = 0; i < 4; ++i)
    if (recent.Names[i].size() == AName.size() && recent.Names[i] == AName)
      return recent.Found[i];
  TatClass* cls = classes->ClassByName(AName);
  // The look-up itself may register (a class defined on demand): then nothing is kept.
  if (TatListBase::Generation() != generation) return cls;
  // Slots are refilled in turn: the fifth different name overwrites the first, the sixth the
  // second. The comparison above is exact, so the same name in another letter case takes a slot of
  // its own.
  recent.Names[recent.Next] = AName;
  recent.Found[recent.Next] = cls;
  recent.Next = (recent.Next + 1) % 4;
  return cls;
}

}  // namespace

// ---- Name index ------------------------------------------------------------------------------

void TatSymbolNames::Rebuild(const TCollection& AList) const {
  // An existing map is emptied and used again, so that a list whose index is often dropped does
  // not set up a new map object each time.
  if (FNames) FNames->clear();
  else FNames = std::make_unique<TNameMap>();
  FNames->reserve(size_t(AList.Count()));
  // Items go in by list order, which settles duplicates. For the names A, B, A, emplace leaves A
  // at item 0 when the first is to be kept, and insert_or_assign moves it to item 2 otherwise.
  for (int i = 0; i < AList.Count(); ++i) {
    TCollectionItem* item = AList.Items(i);
    if (FKeepFirst)
      FNames->emplace(FNameOf(item), item);
    else
      FNames->insert_or_assign(FNameOf(item), item);
  }
  FCount = AList.Count();
  FValid = true;
}

// Looks a name up by scanning a short list or through the map of a longer one. Both ways must give
// the same item for duplicate names, the first or the last depending on FKeepFirst, since a list
// can cross LinearLimit in either direction as it changes.
TCollectionItem* TatSymbolNames::Find(const TCollection& AList, const String& AName) const {
  const int count = AList.Count();
  if (count <= LinearLimit) {
    // Most routines declare a handful of names: a scan costs less than a hash of its own.
    // A list that shrank back to a scan lets its map go.
    if (FNames) {
      FNames.reset();
      // The flag has to fall together with the map: Renamed uses the map without a test of its own
      // whenever FValid is set.
      FValid = false;
    }
    TCollectionItem* found = nullptr;
    for (int i = 0; i < count; ++i) {
      TCollectionItem* item = AList.Items(i);
      const String& name = FNameOf(item);
      // Case-insensitive equality keeps the length: most names differ in it.
      if (name.size() != AName.size() || !SameIdentifier(name, AName)) continue;
      if (FKeepFirst) return item;
      // Without FKeepFirst the scan goes on to the end, so that a later item of the same name
      // replaces this one, as it does in the map.
      found = item;
    }
    return found;
  }
  // The map is built at the first look-up that needs it, not while the list fills. A count that
  // differs from the recorded one also forces a rebuild, even if the flag still says valid.
  if (!FValid || FCount != count) Rebuild(AList);
  const auto found = FNames->find(AName);
  return found != FNames->end() ? found->second : nullptr;
}

// Keeps the map usable while a unit is being declared, when each new item is appended first and
// named afterwards. The item must already carry its new name, as that is read back through
// FNameOf; the old one comes as an argument.
void TatSymbolNames::Renamed(const TCollection& AList, TCollectionItem* AItem,
                             const String& AOldName) {
  if (!FValid) return;
  const bool last = AList.Count() > 0 && AList.Items(AList.Count() - 1) == AItem;
  // A valid index has its map.
  const auto old = FNames->find(AOldName);
  // Only the last item can be patched in, because its place in the order of duplicates is known.
  // If the map's entry for the old name is this very item, another item of that name may be hidden
  // behind it, and finding that one takes a full rebuild.
  if (!last || (old != FNames->end() && old->second == AItem)) {
    FValid = false;
    return;
  }
  // The last item yields to an earlier one of the same name when the first is kept, and replaces
  // it when the last is kept, just as a rebuild would have it.
  if (FKeepFirst)
    FNames->emplace(FNameOf(AItem), AItem);
  else
    FNames->insert_or_assign(FNameOf(AItem), AItem);
}

// Example: with 40 items indexed, an append brings 41, which differs from 40, so the map stays and
// Renamed adds the new name. A second change at 41 drops the map. Removals also change the count;
// the lists' Notify invalidates the map for those.
void TatSymbolNames::Changed(const TCollection& AList) {
  // Appending adds one item; a change that leaves the count as it was moved items around.
  if (AList.Count() == FCount) FValid = false;
  FCount = AList.Count();
}

// ---- Type codes ------------------------------------------------------------------------------

int32_t SystemTypeFromName(const String& ATypeName) {
  struct TCode {
    std::string_view Name;
    int32_t Code;
  };
  // The names must be in lower case and plain ASCII and fit the 16-character buffer below, or they
  // would never be found. Several names may share a code, as pchar and pwidechar do.
  static constexpr TCode codes[] = {
      {"integer", 0},        {"boolean", 1},       {"char", 2},        {"extended", 3},
      {"shortstring", 4},    {"pointer", 5},       {"pchar", 10},      {"pansichar", 6},
      {"tobject", 7},        {"class", 8},         {"widechar", 9},    {"pwidechar", 10},
      {"ansistring", 11},    {"currency", 12},     {"variant", 13},    {"interface", 14},
      {"widestring", 15},    {"int64", 16},        {"longint", 100},   {"cardinal", 200},
      {"longword", 300},     {"single", 400},      {"byte", 502},      {"shortint", 602},
      {"word", 709},         {"smallint", 809},    {"string", 17},     {"double", 912},
      {"real", 1012},        {"tdatetime", 1112},  {"comp", 1212},
  };
  // Every declaration asks this: the name is lowered into a buffer, not a new string.
  char lowered[16];
  // The longest name in the table has 11 characters, so a text that does not fit the buffer cannot
  // be one of them. The test also keeps the loop below within the buffer.
  if (ATypeName.size() > qsizetype(sizeof lowered)) return -1;
  for (qsizetype i = 0; i < ATypeName.size(); ++i) {
    const char16_t c = ATypeName[i].unicode();
    // Beyond ASCII, lower case is Unicode's to decide (the Kelvin sign lowers to a "k").
    if (c >= 128) {
      const String lower = ATypeName.toLower();
      for (const TCode& code : codes)
        if (lower == QLatin1StringView(code.Name.data(), qsizetype(code.Name.size())))
          return code.Code;
      return -1;
    }
    // "ShortInt" becomes "shortint" here and gives 602. Adding 32 is the distance between upper
    // and lower case in ASCII; digits and signs pass unchanged.
    lowered[i] = (c >= u'A' && c <= u'Z') ? char(c + 32) : char(c);
  }
  const std::string_view name(lowered, size_t(ATypeName.size()));
  for (const TCode& code : codes)
    if (code.Name == name) return code.Code;
  // Unknown names give -1 and not 0, because 0 is the code of integer. Callers have to compare
  // with -1.
  return -1;
}

// ---- Record pools ----------------------------------------------------------------------------

// A large unit has a variable record for every argument and local of every routine, hundreds of
// thousands of them.
constexpr size_t InfoRecordsPerBlock = 1024;

// This and the delete below must name the same type and block size, so that a record returns to
// the pool it was taken from. The same holds for the other two pairs.
void* TatVariableInfo::operator new(size_t ASize) {
  return PooledNew<TatVariableInfo, InfoRecordsPerBlock>(ASize);
}
void TatVariableInfo::operator delete(void* APointer, size_t ASize) {
  PooledDelete<TatVariableInfo, InfoRecordsPerBlock>(APointer, ASize);
}
void* TatVariablesInfo::operator new(size_t ASize) {
  return PooledNew<TatVariablesInfo, InfoRecordsPerBlock>(ASize);
}
void TatVariablesInfo::operator delete(void* APointer, size_t ASize) {
  PooledDelete<TatVariablesInfo, InfoRecordsPerBlock>(APointer, ASize);
}
void* TatRoutineInfo::operator new(size_t ASize) {
  return PooledNew<TatRoutineInfo, InfoRecordsPerBlock>(ASize);
}
void TatRoutineInfo::operator delete(void* APointer, size_t ASize) {
  PooledDelete<TatRoutineInfo, InfoRecordsPerBlock>(APointer, ASize);
}

// ---- TatVariableInfo -------------------------------------------------------------------------

TatVariableInfo::TatVariableInfo(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Nil for a unit's global variable, whose list belongs to a TatScriptInfo, and for a variable
// outside any list.
TatRoutineInfo* TatVariableInfo::Routine() const {
  auto* list = static_cast<TatVariablesInfo*>(Collection());
  // Asked for every slot the emitter reads: the class chain, not a dynamic cast.
  return list ? Is<TatRoutineInfo>(list->Owner()) : nullptr;
}

// A variable reaches its unit in one step when it is a global, and through its routine and the
// routine's list when it is an argument or local. A break anywhere in that chain gives nil, and
// type names then find no class.
TatScriptInfo* TatVariableInfo::ScriptInfo() const {
  auto* list = static_cast<TatVariablesInfo*>(Collection());
  if (!list) return nullptr;
  TObject* owner = list->Owner();
  if (auto* info = Is<TatScriptInfo>(owner)) return info;
  if (auto* routine = Is<TatRoutineInfo>(owner)) return routine->ScriptInfo();
  return nullptr;
}

int32_t TatVariableInfo::VarIndex() const {
  // Index() tries the position it found last first: the emitter asks for slots all the time.
  const int index = Index();
  // Arguments get negative slots and locals count from 0. With arguments a and b and a local i,
  // the positions 0, 1 and 2 become -2, -1 and 0. This needs the arguments to stand before the
  // locals, and the slots are final only once all arguments are declared.
  if (TatRoutineInfo* routine = Routine()) return index - routine->ArgCount();
  return index;
}

// A unit's variables repeat a few names and type texts over and over (each routine has its "i"
// and its "Result"): taking the copy of a recent equal text keeps one allocation for all of
// them. Found entries move towards the front, so that one-off names (numbered internal ones) are
// the ones replaced.
namespace {

// The last few values taken, those found again moving towards the front.
template <class T>
class TRecentValues {
public:
  // Returns a pointer into the array, or nil. It holds until the next Find or Add, which may move
  // or overwrite that entry, so callers copy from it at once.
  template <class Match>
  const T* Find(Match AMatch) {
    for (int i = 0; i < FCount; ++i) {
      if (!AMatch(FValues[i])) continue;
      if (i > 0) {
        // One step per hit: a value found at place 3 moves to place 2. The index follows it, so
        // that the pointer returned is to the value that matched and not to its neighbour.
        std::swap(FValues[i], FValues[i - 1]);
        --i;
      }
      return &FValues[i];
    }
    return nullptr;
  }
  // Once 16 values are held, a new one overwrites the last place. If it is not found again before
  // the next Add it is replaced in turn, while values that have moved forward stay.
  void Add(const T& AValue) { FValues[FCount < Count ? FCount++ : Count - 1] = AValue; }

private:
  static constexpr int Count = 16;
  T FValues[Count];
  int FCount = 0;
};

using TNamePointer = QExplicitlySharedDataPointer<TatVariableName>;

// The shared name of that text, a recent one or else a new one, with a reference for the caller;
// nil for no name.
TatVariableName* SharedName(const String& AName) {
  // Kept per thread, so the list needs no lock. Each entry holds a reference of its own, which
  // lets a name outlive the variables that used it for as long as it stays among the recent ones.
  thread_local TRecentValues<TNamePointer> recent;
  if (AName.isEmpty()) return nullptr;
  const TNamePointer* found =
      recent.Find([&](const TNamePointer& AKnown) { return AKnown->Text == AName; });
  TatVariableName* name = found ? found->data() : new TatVariableName{AName};
  if (!found) recent.Add(TNamePointer(name));
  // This reference is the caller's and comes on top of the one the recent list holds. TakeName
  // stores it without counting again and gives it back when the name is replaced.
  name->ref.ref();
  return name;
}

using TShapePointer = QExplicitlySharedDataPointer<TatVariableShape>;

const String& EmptyText() {
  static const String empty;
  return empty;
}

// A variable that differs in nothing from this shape stores no shape pointer at all; Shape()
// supplies this one for it.
const TatVariableShape& DefaultShape() {
  static const TatVariableShape shape;
  return shape;
}

// The shared shape equal to AShape: a recent one, else a new one.
TShapePointer SharedShape(const TatVariableShape& AShape) {
  // A shape handed out here may be held by many variables at once, so it must not be changed in
  // place. Reshape works on a copy and then comes back here for the result.
  thread_local TRecentValues<TShapePointer> recent;
  if (const TShapePointer* found =
          recent.Find([&](const TShapePointer& AKnown) { return *AKnown == AShape; }))
    return *found;
  TShapePointer shape(new TatVariableShape(AShape));
  recent.Add(shape);
  return shape;
}

}  // namespace

static_assert(sizeof(TatVariableInfo) <= 48, "a variable's record outgrows its pool slot");

// Stands for "no name", so FName can be read without a nil test. It is a static object outside the
// reference counting: TakeName and Assign both leave its count alone, and it must not be deleted.
TatVariableName TatVariableInfo::NoName;

TatVariableInfo::~TatVariableInfo() { TakeName(&NoName); }

// Takes over a reference the caller already holds; nil means no name. The old name is released
// last, and deref() returning false means that this was its final holder.
void TatVariableInfo::TakeName(TatVariableName* AName) {
  TatVariableName* old = FName;
  FName = AName ? AName : &NoName;
  if (old != &NoName && !old->ref.deref()) delete old;
}

const TatVariableShape& TatVariableInfo::Shape() const {
  return FShape ? *FShape : DefaultShape();
}

// All setters of shared attributes pass through here: copy the current shape, let AChange edit the
// copy, then look for an equal shared one. The shape's equality has to cover every attribute,
// because a change it does not see is dropped as no change.
template <class TChange>
void TatVariableInfo::Reshape(TChange AChange) {
  TatVariableShape shape(Shape());
  AChange(shape);
  if (shape == Shape()) return;
  // Back at the default values the pointer is let go instead of being set to a shared copy of
  // them, so an unset and a reset variable look the same.
  if (shape == DefaultShape())
    FShape.reset();
  else
    FShape = SharedShape(shape);
}

void TatVariableInfo::SetModifier(TatArgumentModifier AModifier) {
  // The modifier, visibility and global flag are compared first, which spares the copy of a whole
  // shape when the value stays as it is.
  if (AModifier != Modifier())
    Reshape([&](TatVariableShape& AShape) { AShape.Modifier = AModifier; });
}

void TatVariableInfo::SetVisibility(TatVariableVisibility AValue) {
  if (AValue != Visibility())
    Reshape([&](TatVariableShape& AShape) { AShape.Visibility = AValue; });
}

void TatVariableInfo::SetGlobal(bool AValue) {
  if (AValue != Global()) Reshape([&](TatVariableShape& AShape) { AShape.Global = AValue; });
}

void TatVariableInfo::SetArgIndex(int32_t AIndex) {
  Reshape([&](TatVariableShape& AShape) { AShape.ArgIndex = AIndex; });
}

void TatVariableInfo::SetArgument(int32_t AIndex, TatArgumentModifier AModifier) {
  // Both values change in one step. Two separate calls would first look up, and perhaps create, a
  // shape with the new index and the old modifier, pushing a useful entry out of the recent ones.
  Reshape([&](TatVariableShape& AShape) {
    AShape.ArgIndex = AIndex;
    AShape.Modifier = AModifier;
  });
}

void TatVariableInfo::SetDeclaredClass(TatClass* AClass) {
  Reshape([&](TatVariableShape& AShape) { AShape.DeclaredClass = AClass; });
}

void TatVariableInfo::SetSystemType(int32_t ACode) {
  Reshape([&](TatVariableShape& AShape) { AShape.SystemType = ACode; });
}

const String& TatVariableInfo::TypeDecl() const { return Shape().TypeDecl; }

void TatVariableInfo::SetTypeDecl(const String& AText) {
  Reshape([&](TatVariableShape& AShape) { AShape.TypeDecl = AText; });
}

String TatVariableInfo::DeclaredClassName() const {
  const TatVariableShape& shape = Shape();
  // A known class answers with its registered name, which may differ in letter case from the text
  // once set. The stored text answers only while there is no class.
  return shape.DeclaredClass ? shape.DeclaredClass->Name() : shape.DeclaredClassName;
}

void TatVariableInfo::SetDeclaredClassName(const String& AName) {
  TatClass* cls = RegisteredClass(ScriptInfo(), AName);
  // The name is kept even when no class of it is registered (yet), so that code saved again
  // keeps it.
  Reshape([&](TatVariableShape& AShape) {
    AShape.DeclaredClass = cls;
    AShape.DeclaredClassName = AName;
  });
}

void TatVariableInfo::SetTypeFromString(const String& ATypeName) { SetClassOfType(ATypeName, false); }

void TatVariableInfo::SetDeclaredType(const String& ATypeName) { SetClassOfType(ATypeName, true); }

// SetTypeFromString changes the class and leaves the declared type text; SetDeclaredType changes
// both. A name without a registered class is not kept as the class name here, unlike in
// SetDeclaredClassName.
void TatVariableInfo::SetClassOfType(const String& ATypeName, bool ASetTypeDecl) {
  TatClass* cls = RegisteredClass(ScriptInfo(), ATypeName);
  Reshape([&](TatVariableShape& AShape) {
    // Has to come before the type code is worked out below, which reads this text and not
    // ATypeName. With ASetTypeDecl off, the code therefore follows the text declared earlier.
    if (ASetTypeDecl) AShape.TypeDecl = ATypeName;
    AShape.DeclaredClass = cls;
    AShape.DeclaredClassName = cls ? cls->Name() : String();
    // The code comes from the declared type text.
    AShape.SystemType = SystemTypeFromName(AShape.TypeDecl);
    // A type outside the table that names a registered class gets the code of tobject. So
    // "Integer" gives 0, a registered class name gives 7, and an unknown type keeps -1.
    if (AShape.SystemType == -1 && cls) AShape.SystemType = 7;
  });
}

bool TatVariableInfo::DeclaredAsText() const {
  switch (SystemType()) {
    case 4: case 11: case 15: case 17: return true;  // ShortString, AnsiString, WideString, string
    // UnicodeString has no entry in the type code table, so it can be told only by its text.
    default: return SameIdentifier(TypeDecl(), QStringLiteral("UnicodeString"));
  }
}

// Compares name, argument position, modifier and class. The type text and code are left out, so
// two arguments without a class count as the same even if one is an Integer and the other a
// string.
bool TatVariableInfo::SameDeclaration(const TatVariableInfo* AOther) const {
  return AOther && SameIdentifier(VarName(), AOther->VarName()) &&
         ArgIndex() == AOther->ArgIndex() && Modifier() == AOther->Modifier() &&
         DeclaredClass() == AOther->DeclaredClass();
}

void TatVariableInfo::Assign(TPersistent* ASourceObject) {
  auto* ASource = Is<TatVariableInfo>(ASourceObject);
  if (!ASource) {
    TCollectionItem::Assign(ASourceObject);
    return;
  }
  // The reference is taken before TakeName releases the old name. In the other order, assigning a
  // variable to itself could delete the name that is about to be stored.
  if (ASource->FName != &NoName) ASource->FName->ref.ref();
  TakeName(ASource->FName);
  FDeclarationSourcePos = ASource->FDeclarationSourcePos;
  // The type text and code and the visibility stay this variable's own.
  const TatVariableShape& source = ASource->Shape();
  Reshape([&](TatVariableShape& AShape) {
    AShape.ArgIndex = source.ArgIndex;
    AShape.Modifier = source.Modifier;
    AShape.DeclaredClass = source.DeclaredClass;
    AShape.DeclaredClassName = source.DeclaredClassName;
    AShape.Global = source.Global;
  });
}

// Reads and writes go through the unit's first machine. A routine's variable lives in the frame
// of that routine, so it is reachable only while the machine executes exactly that routine.
namespace {

// Nil while the variable has no unit, the unit no script or the script no machine. Value then
// gives an empty variant and SetValue does nothing, without an error.
TatVirtualMachine* MachineOf(const TatVariableInfo* AVariable) {
  TatScriptInfo* info = AVariable->ScriptInfo();
  if (!info || !info->Script()) return nullptr;
  return info->Script()->VirtualMachine();
}

// The slot of a routine's variable in the running frame; raises the availability errors.
Variant* FrameSlot(TatVirtualMachine* AMachine, const TatVariableInfo* AVariable, bool AWriting) {
  // Callers must have made sure that the variable belongs to a routine; Value and SetValue send
  // every other variable to the global slots.
  const String& routine = AVariable->Routine()->Name();
  const TSimplifiedCode* prepare = AMachine->PrepareInstruction();
  if (!prepare)
    RaiseScriptInfoError(
        QStringLiteral("Variable '%1' is only available while routine '%2' is running")
            .arg(AVariable->VarName(), routine));
  // The running routine is recognised by the name in its prepare instruction, without regard to
  // case, and not by the identity of its TatRoutineInfo.
  if (!SameIdentifier(prepare->vString(), routine)) {
    if (AWriting)
      RaiseScriptInfoError(
          QStringLiteral("Variable '%1' is not available during execution of routine '%2'")
              .arg(AVariable->VarName(), prepare->vString()));
    RaiseScriptInfoError(
        QStringLiteral(
            "Variable '%1' of routine '%2' is not available during execution of routine '%3'")
            .arg(AVariable->VarName(), routine, prepare->vString()));
  }
  // Arguments arrive here with a negative index and locals from 0 on, as VarIndex counts them.
  return AMachine->FrameSlot(AVariable->VarIndex());
}

}  // namespace

Variant TatVariableInfo::Value() const {
  TatVirtualMachine* machine = MachineOf(this);
  if (!machine) return Variant();
  if (Global() || !Routine()) {
    // Globals are initialized before their slot is asked for, here and in SetValue, since both may
    // be called before the script has run. A slot that is still nil reads as an empty variant.
    machine->InitializeGlobals(false);
    Variant* slot = machine->GlobalSlot(VarIndex());
    return slot ? *slot : Variant();
  }
  Variant* slot = FrameSlot(machine, this, false);
  return slot ? *slot : Variant();
}

void TatVariableInfo::SetValue(const Variant& AValue) {
  TatVirtualMachine* machine = MachineOf(this);
  if (!machine) return;
  Variant* slot;
  if (Global() || !Routine()) {
    machine->InitializeGlobals(false);
    slot = machine->GlobalSlot(VarIndex());
  } else {
    slot = FrameSlot(machine, this, true);
  }
  // A missing slot drops the value silently, whereas a routine that is not running has already
  // raised an error in FrameSlot.
  if (slot) *slot = AValue;
}

// ---- TatVariablesInfo ------------------------------------------------------------------------

TatVariablesInfo::TatVariablesInfo(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TatVariableInfo::StaticClass()),
      FNames(false, [](const TCollectionItem* AItem) -> const String& {
        // The false above makes the last of several variables with one name the one that is found;
        // TatRoutinesInfo passes true and finds the first.
        return static_cast<const TatVariableInfo*>(AItem)->VarName();
      }) {}

void TatVariablesInfo::Notify(TCollectionItem* AItem, TCollectionNotification AAction) {
  // An added item is left to Update, where Changed can keep the map. Any other notice, such as a
  // removal, may leave the map pointing at an item that is going away.
  if (AAction != cnAdded) FNames.Invalidate();
  TOwnedCollection::Notify(AItem, AAction);
}

void TatVariablesInfo::Update(TCollectionItem* AItem) {
  FNames.Changed(*this);
  TOwnedCollection::Update(AItem);
}

TatVariableInfo* TatVariablesInfo::Add() {
  return static_cast<TatVariableInfo*>(TOwnedCollection::Add());
}

TatVariableInfo* TatVariablesInfo::Items(int AIndex) const {
  return static_cast<TatVariableInfo*>(TOwnedCollection::Items(AIndex));
}

int TatVariablesInfo::IndexOf(const String& AName) const {
  TatVariableInfo* variable = FindByName(AName);
  return variable ? variable->Index() : -1;
}

TatVariableInfo* TatVariablesInfo::FindByName(const String& AName) const {
  return static_cast<TatVariableInfo*>(FNames.Find(*this, AName));
}

void TatVariableInfo::SetVarName(const String& AName) {
  // A copy and not a reference: TakeName may delete the name object that holds the old text, and
  // Renamed still needs it afterwards. Renamed comes last because it reads the new name from the
  // item.
  const String old = VarName();
  TakeName(SharedName(AName));
  if (auto* list = static_cast<TatVariablesInfo*>(Collection())) list->FNames.Renamed(*list, this, old);
}

// ---- TatRoutineInfo --------------------------------------------------------------------------

TatRoutineInfo::TatRoutineInfo(TCollection* ACollection)
    : TCollectionItem(ACollection), FVariables(std::make_unique<TatVariablesInfo>(this)) {}

TatRoutineInfo::~TatRoutineInfo() = default;

TatScriptInfo* TatRoutineInfo::ScriptInfo() const {
  auto* list = static_cast<TatRoutinesInfo*>(Collection());
  return list ? list->ScriptInfo() : nullptr;
}

// Replaces the list by copies of the other one's variables. The argument count and the
// by-reference mask are not derived from them: Assign copies both separately, and a loaded file
// brings them as properties of their own.
void TatRoutineInfo::SetVariables(const TatVariablesInfo* AValue) {
  FVariables->Clear();
  if (!AValue) return;
  for (int i = 0; i < AValue->Count(); ++i) {
    TatVariableInfo* copy = FVariables->Add();
    copy->Assign(AValue->Items(i));
    // Assign leaves the type text, the type code and the visibility alone, so they are carried
    // over here. SetTypeDecl does not work out the code, which is why that needs its own line.
    copy->SetTypeDecl(AValue->Items(i)->TypeDecl());
    copy->SetSystemType(AValue->Items(i)->SystemType());
    copy->SetVisibility(AValue->Items(i)->Visibility());
  }
}

// The record for the calling convention, library and external name is made on first need, so a
// routine without any of these carries just an empty pointer. The getters answer with defaults
// meanwhile.
TatRoutineInfo::TExternal& TatRoutineInfo::External() {
  if (!FExternal) FExternal = std::make_unique<TExternal>();
  return *FExternal;
}

TatCallingConvention TatRoutineInfo::CallingConvention() const {
  return FExternal ? FExternal->CallingConvention : ccStdCall;
}

void TatRoutineInfo::SetCallingConvention(TatCallingConvention AValue) {
  // A default value does not create the record, but it must be written into an existing one, or
  // the earlier setting would remain. The two setters for the external texts follow the same rule
  // with an empty text.
  if (FExternal || AValue != ccStdCall) External().CallingConvention = AValue;
}

const String& TatRoutineInfo::ExternalDll() const {
  return FExternal ? FExternal->Dll : EmptyText();
}

void TatRoutineInfo::SetExternalDll(const String& AValue) {
  if (FExternal || !AValue.isEmpty()) External().Dll = AValue;
}

const String& TatRoutineInfo::ExternalName() const {
  return FExternal ? FExternal->Name : EmptyText();
}

void TatRoutineInfo::SetExternalName(const String& AValue) {
  if (FExternal || !AValue.isEmpty()) External().Name = AValue;
}

void TatRoutineInfo::SetResultTypeDecl(const String& AValue) {
  FResultTypeDecl = AValue;
  // The text is kept even if no class is found for it; the class is then nil and ResultClassName
  // gives an empty text. SetResultClassName changes the class alone and leaves the text.
  FResultClass = RegisteredClass(ScriptInfo(), AValue);
}

String TatRoutineInfo::ResultClassName() const {
  return FResultClass ? FResultClass->Name() : String();
}

void TatRoutineInfo::SetResultClassName(const String& AValue) {
  FResultClass = RegisteredClass(ScriptInfo(), AValue);
}

TatVariableInfo* TatRoutineInfo::VariableByName(const String& AName) const {
  return FVariables->FindByName(AName);
}

TatVariableInfo* TatRoutineInfo::DeclareVariable(const String& AName, int32_t ASourcePos,
                                                 int32_t AArgIndex,
                                                 TatArgumentModifier AModifier) {
  TatVariableInfo* variable = FVariables->Add();
  // Named right after being appended, while it is still the last item, which lets the name index
  // take it in without a rebuild.
  variable->SetVarName(AName);
  variable->SetDeclarationSourcePos(ASourcePos);
  variable->SetArgument(AArgIndex, AModifier);
  // An index below 0 marks a variable that is not an argument. Each argument counted here shifts
  // the slots of the whole routine by one, as VarIndex subtracts this count.
  if (AArgIndex >= 0) ++FArgCount;
  // Argument 2 passed by var sets bit 2, adding 4 to the mask. The shift is done unsigned so that
  // bit 31 is well defined, and IsByRefArg must take its position modulo 32 in the same way.
  if (AModifier == moVar) FByRefArgMask |= int32_t(uint32_t(1) << (uint32_t(AArgIndex) % 32));
  return variable;
}

int32_t TatRoutineInfo::LocalVarCount() const { return FVariables->Count() - FArgCount; }

bool TatRoutineInfo::IsByRefArg(int AIndex) const {
  return (uint32_t(FByRefArgMask) >> (uint32_t(AIndex) % 32)) & 1;
}

// Copies everything but the visibility, which SetRoutines sets separately. The declaration
// instruction and the result class are copied as pointers, so both routines refer to the same
// objects.
void TatRoutineInfo::Assign(TPersistent* ASourceObject) {
  auto* ASource = Is<TatRoutineInfo>(ASourceObject);
  if (!ASource) {
    TCollectionItem::Assign(ASourceObject);
    return;
  }
  SetVariables(ASource->FVariables.get());
  FName = ASource->FName;
  FDeclarationInstruction = ASource->FDeclarationInstruction;
  FIsFunction = ASource->FIsFunction;
  FArgCount = ASource->FArgCount;
  FByRefArgMask = ASource->FByRefArgMask;
  FResultIndex = ASource->FResultIndex;
  if (ASource->FExternal)
    External() = *ASource->FExternal;
  else
    FExternal.reset();
  FResultTypeDecl = ASource->FResultTypeDecl;
  FResultClass = ASource->FResultClass;
}

// ---- TatRoutinesInfo -------------------------------------------------------------------------

TatRoutinesInfo::TatRoutinesInfo(TatScriptInfo* AOwner)
    : TOwnedCollection(AOwner, TatRoutineInfo::StaticClass()),
      FScriptInfo(AOwner),
      FNames(true, [](const TCollectionItem* AItem) -> const String& {
        // The true above keeps the first of several routines with one name, so a later declaration
        // of the same name does not change what a look-up returns.
        return static_cast<const TatRoutineInfo*>(AItem)->Name();
      }) {}

void TatRoutinesInfo::Notify(TCollectionItem* AItem, TCollectionNotification AAction) {
  if (AAction != cnAdded) FNames.Invalidate();
  TOwnedCollection::Notify(AItem, AAction);
}

void TatRoutinesInfo::Update(TCollectionItem* AItem) {
  FNames.Changed(*this);
  TOwnedCollection::Update(AItem);
}

TatRoutineInfo* TatRoutinesInfo::FindByName(const String& AName) const {
  return static_cast<TatRoutineInfo*>(FNames.Find(*this, AName));
}

void TatRoutineInfo::SetName(const String& AName) {
  // Kept for Renamed, which must know under which name the index may still hold this routine.
  const String old = FName;
  FName = AName;
  if (auto* list = static_cast<TatRoutinesInfo*>(Collection())) list->FNames.Renamed(*list, this, old);
}

TatRoutineInfo* TatRoutinesInfo::Add() {
  return static_cast<TatRoutineInfo*>(TOwnedCollection::Add());
}

TatRoutineInfo* TatRoutinesInfo::Items(int AIndex) const {
  return static_cast<TatRoutineInfo*>(TOwnedCollection::Items(AIndex));
}

int TatRoutinesInfo::IndexOf(const String& AName) const {
  TatRoutineInfo* routine = FindByName(AName);
  return routine ? routine->Index() : -1;
}

void TatRoutinesInfo::GetNames(QStringList& AList) const {
  AList.clear();
  for (int i = 0; i < Count(); ++i) AList.append(Items(i)->Name());
}

// ---- TatScriptInfo ---------------------------------------------------------------------------

TatScriptInfo::TatScriptInfo(TComponent* AOwner)
    : TComponent(AOwner),
      FRoutines(std::make_unique<TatRoutinesInfo>(this)),
      FGlobals(std::make_unique<TatVariablesInfo>(this)) {}

TatScriptInfo::~TatScriptInfo() = default;

void TatScriptInfo::Clear() {
  // A loaded file may have named the component; the name goes with the rest of what it brought.
  SetName(String());
  // Points into the routine list without owning anything, so it is emptied before the routines it
  // could refer to are destroyed.
  FMainRoutine = nullptr;
  FRoutines->Clear();
  FGlobals->Clear();
  FFormResource.clear();
  FScriptClassName.clear();
  FUnitName.clear();
  FBehavior = sbNormal;
  FCodeSize = 0;
}

TatRoutineInfo* TatScriptInfo::RoutineByName(const String& AName) const {
  return FRoutines->FindByName(AName);
}

// Adds a routine without asking whether the name exists already. Callers that want one per name
// look it up first, as BindRoutinesToCode does.
TatRoutineInfo* TatScriptInfo::DeclareRoutine(const String& AName,
                                              TSimplifiedCode* ADeclarationInstruction,
                                              bool AIsFunction) {
  TatRoutineInfo* routine = FRoutines->Add();
  routine->SetName(AName);
  routine->SetDeclarationInstruction(ADeclarationInstruction);
  routine->SetIsFunction(AIsFunction);
  return routine;
}

// Connects the symbol information with a chain of instructions by name and records the chain's
// length. It visits the instructions from AFirst through Next(); nil gives a code size of 0 and
// binds nothing.
void TatScriptInfo::BindRoutinesToCode(TSimplifiedCode* AFirst) {
  int32_t count = 0;
  for (TSimplifiedCode* code = AFirst; code; code = code->Next()) {
    ++count;
    if (code->OpCode != inPrepare) continue;
    TatRoutineInfo* routine = RoutineByName(code->vString());
    // Code may hold a routine the symbol information does not list. It is declared here as a
    // procedure without variables, so that each prepare instruction has a routine. If a name
    // occurs twice, the later instruction stays bound.
    if (!routine) routine = DeclareRoutine(code->vString(), nullptr, false);
    routine->SetDeclarationInstruction(code);
  }
  FCodeSize = count;
}

void TatScriptInfo::SetRoutines(const TatRoutinesInfo* AValue) {
  // The old main routine goes away with the list, so the main routine's name has to be set again
  // afterwards. The published order does so: Routines comes before MainRoutineName.
  FMainRoutine = nullptr;
  FRoutines->Clear();
  if (!AValue) return;
  for (int i = 0; i < AValue->Count(); ++i) {
    TatRoutineInfo* copy = FRoutines->Add();
    copy->Assign(AValue->Items(i));
    // Assign on a routine leaves the visibility out, so it is copied here.
    copy->SetVisibility(AValue->Items(i)->Visibility());
  }
}

void TatScriptInfo::SetGlobals(const TatVariablesInfo* AValue) {
  FGlobals->Clear();
  if (!AValue) return;
  for (int i = 0; i < AValue->Count(); ++i) {
    TatVariableInfo* copy = FGlobals->Add();
    copy->Assign(AValue->Items(i));
    // As for a routine's variables, Assign does not bring these three values along, and without
    // them a copied global would lose its type text, code and visibility.
    copy->SetTypeDecl(AValue->Items(i)->TypeDecl());
    copy->SetSystemType(AValue->Items(i)->SystemType());
    copy->SetVisibility(AValue->Items(i)->Visibility());
  }
}

String TatScriptInfo::MainRoutineName() const {
  return FMainRoutine ? FMainRoutine->Name() : String();
}

// The name is resolved at once and only the pointer is kept. A name no routine has yet gives no
// main routine, even if one is declared later, so the routines must be there first.
void TatScriptInfo::SetMainRoutineName(const String& AName) { FMainRoutine = RoutineByName(AName); }

}  // namespace orv
