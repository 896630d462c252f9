#pragma once
// Symbol information of a script unit: its routines with their arguments and locals, its
// unit-level variables, its main routine and whether it is a plain, class or form unit. The
// front ends fill it while emitting code, the machine takes variable slots from it, the IDE and
// code insight read it, and the compiled-script file streams it as a binary component.

#include "platform/rtl/identifiers.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "platform/classes/object.h"
#include "platform/classes/collections.h"  // TComponent, TOwnedCollection, TCollectionItem

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QSharedData>
#include <QStringList>

namespace orv {

class TatScript;
class TatClass;
class TatScriptInfo;
class TatRoutineInfo;
struct TSimplifiedCode;

ORV_ENUM(TatArgumentModifier, moNone, moConst, moVar)
ORV_ENUM(TatCallingConvention, ccStdCall, ccRegister, ccPascal, ccCDecl, ccSafeCall)
ORV_ENUM(TatScriptBehavior, sbNormal, sbClass, sbForm)
ORV_ENUM(TatRoutineVisibility, rvPublic, rvPrivate)
ORV_ENUM(TatVariableVisibility, vvPublic, vvPrivate)

// Finds the symbols of a list by name in constant time: compiling looks names up for every
// reference, and a linear scan would make it quadratic in the size of the unit. The index keeps
// the first (routines) or the last (variables) item of each name, case-folded. Appending and
// renaming the last item keep it up to date; anything else (removals, renaming another item,
// reordering) makes the next lookup rebuild it.
class TatSymbolNames {
public:
  using TNameOf = const String& (*)(const TCollectionItem* AItem);
  TatSymbolNames(bool AKeepFirst, TNameOf ANameOf) : FNameOf(ANameOf), FKeepFirst(AKeepFirst) {}

  TCollectionItem* Find(const TCollection& AList, const String& AName) const;
  void Renamed(const TCollection& AList, TCollectionItem* AItem, const String& AOldName);
  // The list changed in a way the index cannot follow.
  void Invalidate() { FValid = false; }
  // Called on every change of the list: a change that keeps the count reorders it.
  void Changed(const TCollection& AList);

private:
  static constexpr int LinearLimit = 12;
  void Rebuild(const TCollection& AList) const;

  TNameOf FNameOf;
  // Keyed without regard to case, as SameIdentifier compares; made only for a list past the
  // linear limit (most lists never are, and a large unit has hundreds of thousands of them).
  using TNameMap = std::unordered_map<String, TCollectionItem*, TIdentifierHash, TIdentifierEqual>;
  mutable std::unique_ptr<TNameMap> FNames;
  mutable int FCount = 0;
  bool FKeepFirst;
  mutable bool FValid = false;
};

// What variables declared alike have in common (each routine has its "i: Integer" and its
// argument 0), shared by them; never changed once shared. A variable without one has the
// defaults.
struct TatVariableShape : QSharedData {
  String TypeDecl;
  String DeclaredClassName;  // kept when no class of that name is registered
  TatClass* DeclaredClass = nullptr;
  int32_t SystemType = -1;
  int32_t ArgIndex = -1;
  TatArgumentModifier Modifier = moNone;
  TatVariableVisibility Visibility = vvPublic;
  bool Global = false;
  bool operator==(const TatVariableShape& AOther) const {
    return DeclaredClass == AOther.DeclaredClass && SystemType == AOther.SystemType &&
           ArgIndex == AOther.ArgIndex && Modifier == AOther.Modifier &&
           Visibility == AOther.Visibility && Global == AOther.Global &&
           TypeDecl == AOther.TypeDecl && DeclaredClassName == AOther.DeclaredClassName;
  }
};

// A variable's name, one for all the variables that bear it (each routine has its "i" and its
// "Result"): the record holds a pointer, a third of a string. The text comes first, so that the
// pointer is the text's address.
struct TatVariableName {
  String Text;
  mutable QAtomicInt ref{0};
};

class TatVariableInfo : public TCollectionItem {
  ORV_CLASS(TatVariableInfo, TCollectionItem)
public:
  explicit TatVariableInfo(TCollection* ACollection);
  ~TatVariableInfo() override;
  // From a pool of records of this class (script_info.cpp).
  static void* operator new(size_t ASize);
  static void operator delete(void* APointer, size_t ASize);

  const String& VarName() const { return FName->Text; }
  void SetVarName(const String& AName);
  int32_t DeclarationSourcePos() const { return FDeclarationSourcePos; }
  void SetDeclarationSourcePos(int32_t APos) { FDeclarationSourcePos = APos; }
  int32_t ArgIndex() const { return Shape().ArgIndex; }
  void SetArgIndex(int32_t AIndex);
  TatArgumentModifier Modifier() const { return Shape().Modifier; }
  void SetModifier(TatArgumentModifier AModifier);
  // Both in one change of shape, as a declaration sets them.
  void SetArgument(int32_t AIndex, TatArgumentModifier AModifier);
  TatClass* DeclaredClass() const { return Shape().DeclaredClass; }
  void SetDeclaredClass(TatClass* AClass);
  String DeclaredClassName() const;
  void SetDeclaredClassName(const String& AName);
  bool Global() const { return Shape().Global; }
  void SetGlobal(bool AValue);
  const String& TypeDecl() const;
  void SetTypeDecl(const String& AText);
  int32_t SystemType() const { return Shape().SystemType; }
  void SetSystemType(int32_t ACode);
  TatVariableVisibility Visibility() const { return Shape().Visibility; }
  void SetVisibility(TatVariableVisibility AValue);

  // The machine slot: a global's position in the globals; a routine variable's position in
  // its routine's variables minus the routine's argument count.
  int32_t VarIndex() const;
  // Sets the declared class from a type name and the type code from TypeDecl.
  void SetTypeFromString(const String& ATypeName);
  // SetTypeDecl and SetTypeFromString of the same name in one step.
  void SetDeclaredType(const String& ATypeName);
  // Declared as one of the string types: the variable starts as the empty text, not Null.
  bool DeclaredAsText() const;
  bool SameDeclaration(const TatVariableInfo* AOther) const;
  TatScriptInfo* ScriptInfo() const;
  TatRoutineInfo* Routine() const;
  bool Internal() const { return VarName().startsWith(QLatin1Char('#')); }
  // Copies name, declaration position, argument index, modifier, declared class and the global
  // flag of another variable.
  void Assign(TPersistent* ASource) override;

  // The variable's current value in the unit's first machine.
  Variant Value() const;
  void SetValue(const Variant& AValue);

private:
  // The declared class of a type name; the type text too where ASetTypeDecl.
  void SetClassOfType(const String& ATypeName, bool ASetTypeDecl);
  // The name of a variable without one; never freed, never counted.
  static TatVariableName NoName;
  // Takes AName, which holds a reference for this record unless it is NoName.
  void TakeName(TatVariableName* AName);
  const TatVariableShape& Shape() const;
  const String& StoredClassName() const { return Shape().DeclaredClassName; }
  // Takes the shared shape equal to the current one changed by AChange.
  template <class TChange>
  void Reshape(TChange AChange);

  // A large unit has a record per variable: its name and what variables declared alike have in
  // common are shared, so that the record fits 48 bytes (the position fills the item's
  // padding).
  int32_t FDeclarationSourcePos = 0;
  TatVariableName* FName = &NoName;
  QExplicitlySharedDataPointer<TatVariableShape> FShape;  // nil: the defaults
};

class TatVariablesInfo : public TOwnedCollection {
  ORV_CLASS(TatVariablesInfo, TOwnedCollection)
public:
  explicit TatVariablesInfo(TPersistent* AOwner);
  // From a pool of records of this class (script_info.cpp).
  static void* operator new(size_t ASize);
  static void operator delete(void* APointer, size_t ASize);
  TatVariableInfo* Add();
  TatVariableInfo* Items(int AIndex) const;
  // The most recent declaration of the name wins; -1 and nil when none.
  int IndexOf(const String& AName) const;
  TatVariableInfo* FindByName(const String& AName) const;

protected:
  void Notify(TCollectionItem* AItem, TCollectionNotification AAction) override;
  void Update(TCollectionItem* AItem) override;

private:
  friend class TatVariableInfo;
  TatSymbolNames FNames;
};

class TatRoutineInfo : public TCollectionItem {
  ORV_CLASS(TatRoutineInfo, TCollectionItem)
public:
  explicit TatRoutineInfo(TCollection* ACollection);
  ~TatRoutineInfo() override;
  // From a pool of records of this class (script_info.cpp).
  static void* operator new(size_t ASize);
  static void operator delete(void* APointer, size_t ASize);

  TatVariablesInfo* Variables() const { return FVariables.get(); }
  void SetVariables(const TatVariablesInfo* AValue);
  const String& Name() const { return FName; }
  void SetName(const String& AName);
  TSimplifiedCode* DeclarationInstruction() const { return FDeclarationInstruction; }
  void SetDeclarationInstruction(TSimplifiedCode* ACode) { FDeclarationInstruction = ACode; }
  bool IsFunction() const { return FIsFunction; }
  void SetIsFunction(bool AValue) { FIsFunction = AValue; }
  int32_t ArgCount() const { return FArgCount; }
  void SetArgCount(int32_t AValue) { FArgCount = AValue; }
  int32_t ByRefArgMask() const { return FByRefArgMask; }
  void SetByRefArgMask(int32_t AValue) { FByRefArgMask = AValue; }
  int32_t ResultIndex() const { return FResultIndex; }
  void SetResultIndex(int32_t AValue) { FResultIndex = AValue; }
  TatRoutineInfo* Prototype() const { return FPrototype; }
  void SetPrototype(TatRoutineInfo* ARoutine) { FPrototype = ARoutine; }
  TatCallingConvention CallingConvention() const;
  void SetCallingConvention(TatCallingConvention AValue);
  const String& ExternalDll() const;
  void SetExternalDll(const String& AValue);
  const String& ExternalName() const;
  void SetExternalName(const String& AValue);
  const String& ResultTypeDecl() const { return FResultTypeDecl; }
  // Stores the text and looks the class of that name up in the unit's scripter.
  void SetResultTypeDecl(const String& AValue);
  TatClass* ResultClass() const { return FResultClass; }
  String ResultClassName() const;
  void SetResultClassName(const String& AValue);
  TatRoutineVisibility Visibility() const { return FVisibility; }
  void SetVisibility(TatRoutineVisibility AValue) { FVisibility = AValue; }

  // The last variable of the name (a later declaration shadows an earlier one); nil when none.
  TatVariableInfo* VariableByName(const String& AName) const;
  TatVariableInfo* DeclareVariable(const String& AName, int32_t ASourcePos, int32_t AArgIndex,
                                   TatArgumentModifier AModifier);
  int32_t LocalVarCount() const;
  bool IsByRefArg(int AIndex) const;
  TatScriptInfo* ScriptInfo() const;
  bool Internal() const { return FName.startsWith(QLatin1Char('#')); }
  // Copies everything but the prototype and the visibility of another routine.
  void Assign(TPersistent* ASource) override;

private:
  // What only a routine of a library declares: most routines have none.
  struct TExternal {
    TatCallingConvention CallingConvention = ccStdCall;
    String Dll;
    String Name;
  };
  TExternal& External();

  // A large unit has a record per routine: pointers first, then the smaller fields, no padding.
  std::unique_ptr<TatVariablesInfo> FVariables;
  String FName;
  TSimplifiedCode* FDeclarationInstruction = nullptr;
  TatRoutineInfo* FPrototype = nullptr;
  String FResultTypeDecl;
  TatClass* FResultClass = nullptr;
  std::unique_ptr<TExternal> FExternal;  // nil: no library, the default convention
  int32_t FArgCount = 0;
  int32_t FByRefArgMask = 0;
  int32_t FResultIndex = 0;
  bool FIsFunction = false;
  TatRoutineVisibility FVisibility = rvPublic;
};

class TatRoutinesInfo : public TOwnedCollection {
  ORV_CLASS(TatRoutinesInfo, TOwnedCollection)
public:
  explicit TatRoutinesInfo(TatScriptInfo* AOwner);
  TatRoutineInfo* Add();
  TatRoutineInfo* Items(int AIndex) const;
  // The first routine of the name, without regard to case; -1 and nil when none.
  int IndexOf(const String& AName) const;
  TatRoutineInfo* FindByName(const String& AName) const;
  // Clears the list, then adds every routine name in declaration order.
  void GetNames(QStringList& AList) const;
  TatScriptInfo* ScriptInfo() const { return FScriptInfo; }

protected:
  void Notify(TCollectionItem* AItem, TCollectionNotification AAction) override;
  void Update(TCollectionItem* AItem) override;

private:
  friend class TatRoutineInfo;
  TatScriptInfo* FScriptInfo;
  TatSymbolNames FNames;
};

class TatScriptInfo : public TComponent {
  ORV_CLASS(TatScriptInfo, TComponent)
public:
  explicit TatScriptInfo(TComponent* AOwner);
  ~TatScriptInfo() override;

  void Clear();
  TatRoutineInfo* RoutineByName(const String& AName) const;
  // Always appends: duplicates are the front end's concern.
  TatRoutineInfo* DeclareRoutine(const String& AName, TSimplifiedCode* ADeclarationInstruction,
                                 bool AIsFunction);
  // After loading code: counts the instructions from AFirst on and binds each inPrepare to the
  // routine of its name (the first of that name, or a new one).
  void BindRoutinesToCode(TSimplifiedCode* AFirst);

  TatRoutinesInfo* Routines() const { return FRoutines.get(); }
  void SetRoutines(const TatRoutinesInfo* AValue);
  TatVariablesInfo* Globals() const { return FGlobals.get(); }
  void SetGlobals(const TatVariablesInfo* AValue);
  int32_t CodeSize() const { return FCodeSize; }
  void SetCodeSize(int32_t AValue) { FCodeSize = AValue; }
  TatScript* Script() const { return FScript; }
  void SetScript(TatScript* AScript) { FScript = AScript; }
  TatRoutineInfo* MainRoutine() const { return FMainRoutine; }
  void SetMainRoutine(TatRoutineInfo* ARoutine) { FMainRoutine = ARoutine; }
  String MainRoutineName() const;
  void SetMainRoutineName(const String& AName);
  const String& ScriptClassName() const { return FScriptClassName; }
  void SetScriptClassName(const String& AValue) { FScriptClassName = AValue; }
  const String& FormResource() const { return FFormResource; }
  void SetFormResource(const String& AValue) { FFormResource = AValue; }
  TatScriptBehavior Behavior() const { return FBehavior; }
  void SetBehavior(TatScriptBehavior AValue) { FBehavior = AValue; }
  bool IsClass() const { return FBehavior == sbClass; }
  bool IsForm() const { return FBehavior == sbForm; }
  const String& UnitName() const { return FUnitName; }
  void SetUnitName(const String& AValue) { FUnitName = AValue; }

private:
  std::unique_ptr<TatRoutinesInfo> FRoutines;
  int32_t FCodeSize = 0;
  std::unique_ptr<TatVariablesInfo> FGlobals;
  TatScript* FScript = nullptr;
  TatRoutineInfo* FMainRoutine = nullptr;
  String FScriptClassName;
  String FFormResource;
  TatScriptBehavior FBehavior = sbNormal;
  String FUnitName;
};

// The type code of a declared type name (lower-cased lookup); -1 when the name is not listed.
// The code mod 100 is the argument kind the DLL caller expects; the hundreds the exact width.
int32_t SystemTypeFromName(const String& ATypeName);

}  // namespace orv
