#pragma once
// Script libraries: host objects that define classes, routines, constants and properties for
// scripts. Library classes register once, at start-up, in the global library list (loaded
// automatically or on request); each scripter owns its own instances of them.
//
// A library class derives from TatScripterLibrary, declares itself with ORV_LIBRARY_CLASS,
// implements Init and registers its class once (RegisterScripterLibrary):
//
//   class TatFooLibrary : public TatScripterLibrary {
//     ORV_LIBRARY_CLASS(TatFooLibrary, TatScripterLibrary)
//   public:
//     using TatScripterLibrary::TatScripterLibrary;
//     static String LibraryName() { return "Foo"; }   // optional; default "atFooLibrary"
//     void Init() override { ... Scripter()->DefineMethod(...) ... }
//   };
//   ORV_IMPLEMENT_CLASS(TatFooLibrary, "FooLib")
//   ...
//   RegisterScripterLibrary(TatFooLibrary::LibraryClass(), /*AExplicitLoad=*/true);

#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "source/core/class_registry.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orv {

class TatCustomScripter;
class TatScript;
class TatScripterLibrary;
class TatVirtualMachine;

// What a class reference of a library carries: the class, its virtual constructor taking the
// scripter, and its class function LibraryName.
struct TatLibraryClassInfo {
  TClass ClassRef = nullptr;
  TatScripterLibrary* (*Create)(TatCustomScripter* AScripter) = nullptr;
  String (*LibraryName)() = nullptr;
};
using TatScripterLibraryClass = const TatLibraryClassInfo*;

// The library name a class gets when it names none itself: its class name without a leading
// "T" or "t".
String DefaultLibraryName(TClass AClass);

namespace detail {
template <class L> String LibraryNameOf() {
  if constexpr (requires { L::LibraryName(); })
    return L::LibraryName();
  else
    return DefaultLibraryName(L::StaticClass());
}
template <class L> TatScripterLibrary* CreateLibrary(TatCustomScripter* AScripter) {
  return new L(AScripter);
}
}  // namespace detail

template <class L> TatScripterLibraryClass LibraryClassOf() {
  static const TatLibraryClassInfo info{
      L::StaticClass(),
      std::is_abstract_v<L> ? nullptr : &detail::CreateLibrary<L>,
      &detail::LibraryNameOf<L>};
  return &info;
}

// Inside a library class body, first, in place of ORV_CLASS.
#define ORV_LIBRARY_CLASS(Class, Parent)                                                       \
  ORV_CLASS(Class, Parent)                                                                     \
public:                                                                                        \
  static ::orv::TatScripterLibraryClass LibraryClass() {                                       \
    return ::orv::LibraryClassOf<Class>();                                                     \
  }                                                                                            \
  ::orv::TatScripterLibraryClass GetLibraryClass() const override { return LibraryClass(); } \
                                                                                               \
private:

class TatScripterLibrary : public TObject {
  ORV_CLASS(TatScripterLibrary, TObject)
public:
  explicit TatScripterLibrary(TatCustomScripter* AScripter) : FScripter(AScripter) {}

  // Registers the library's definitions with Scripter().
  virtual void Init() = 0;
  // Called when the instance is removed from its scripter.
  virtual void Finalize() {}
  // The class reference of the instance's class.
  virtual TatScripterLibraryClass GetLibraryClass() const = 0;
  // The name a uses clause gives for the instance's class.
  String GetLibraryName() const { return GetLibraryClass()->LibraryName(); }

  TatCustomScripter* Scripter() const { return FScripter; }
  const String& DefaultInstanceName() const { return FDefaultInstanceName; }

  // The routine of the method a scripter adds for the library: returns the library itself.
  void GetLibraryProc(TatVirtualMachine* AMachine);

private:
  friend class TatCustomScripter;
  TatCustomScripter* FScripter;
  String FDefaultInstanceName;
};

// ---------------------------------------------------------------------------------------------
// The global library list

struct TatLibraryListItem {
  TatScripterLibraryClass FLibraryClass = nullptr;
  bool FExplicitLoad = false;
};

class TatLibraryList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const TatLibraryListItem& Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  void Add(TatScripterLibraryClass ALibraryClass, bool AExplicitLoad);
  // The first item whose class's library name matches without regard to case. When none does
  // and a provider is set, the provider may register the library first; nil when it does not.
  const TatLibraryListItem* FindByLibraryName(const String& ALibName) const;
  // Removes the first item of exactly that class.
  void Remove(TatScripterLibraryClass ALibraryClass);

private:
  std::vector<TatLibraryListItem> FItems;
};

// The process-wide list, created on first use with the engine's own DLL-call library in it.
TatLibraryList& LibraryList();
// A program that keeps some libraries out of its start (in a module loaded when a script first
// names one of them) sets a provider: it is asked for each name the list lacks, registers the
// library when it offers it and returns whether it registered anything; its errors reach the
// script that named the library.
using TatLibraryProvider = bool (*)(const String& ALibName);
void SetLibraryProvider(TatLibraryProvider AProvider);
void RegisterScripterLibrary(TatScripterLibraryClass ALibraryClass, bool AExplicitLoad);
template <class L> void RegisterScripterLibrary(bool AExplicitLoad) {
  RegisterScripterLibrary(LibraryClassOf<L>(), AExplicitLoad);
}

// ---------------------------------------------------------------------------------------------
// Library options of a scripter: where script libraries are looked for as files.

class TScripterLibraryOptions {
public:
  QStringList& SearchPath() { return FSearchPath; }
  const QStringList& SearchPath() const { return FSearchPath; }
  void SetSearchPath(const QStringList& APath) { FSearchPath = APath; }
  const String& SourceFileExt() const { return FSourceFileExt; }
  void SetSourceFileExt(const String& AExt) { FSourceFileExt = AExt; }
  const String& CompiledFileExt() const { return FCompiledFileExt; }
  void SetCompiledFileExt(const String& AExt) { FCompiledFileExt = AExt; }
  const String& FormFileExt() const { return FFormFileExt; }
  void SetFormFileExt(const String& AExt) { FFormFileExt = AExt; }
  bool UseScriptFiles() const { return FUseScriptFiles; }
  void SetUseScriptFiles(bool AValue) { FUseScriptFiles = AValue; }

  void Assign(const TScripterLibraryOptions& ASource);

private:
  bool FUseScriptFiles = false;
  String FCompiledFileExt;
  String FSourceFileExt;
  String FFormFileExt;
  QStringList FSearchPath;
};

// "$(CURDIR)rest" becomes ".rest", "$(APPDIR)rest" the program's folder followed by rest (the
// markers without regard to case); anything else stays as it is.
String ExpandSearchPathEntry(const String& AEntry);
// The full name of the first file found along the search path: in each folder AFirst before
// ASecond, the first folder holding either wins; empty when none does. A name is tried as
// written first, then matched without regard to case inside the folder.
String FindFileInSearchPath(const QStringList& ASearchPath, const String& AFirst,
                            const String& ASecond);

// ---------------------------------------------------------------------------------------------
// A compiled script unit offered as a library to other scripts.

class TatScriptBasedLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatScriptBasedLibrary, TatScripterLibrary)
public:
  explicit TatScriptBasedLibrary(TatCustomScripter* AScripter);
  ~TatScriptBasedLibrary() override;

  void Init() override;
  void Finalize() override;

  TatScript* InternalScript() const { return FInternalScript; }
  void SetInternalScript(TatScript* AScript) { FInternalScript = AScript; }
  const String& Name() const { return FName; }
  void SetName(const String& AName) { FName = AName; }
  TClass RegClass() const { return FRegClass; }
  void SetRegClass(TClass AClass) { FRegClass = AClass; }
  const String& RegClassName() const { return FRegClassName; }
  void SetRegClassName(const String& AName) { FRegClassName = AName; }
  TatClass* NewClass() const { return FNewClass; }

  // Machine procedures: a script routine, and a global variable read or written.
  void ScriptCallProc(TatVirtualMachine* AMachine);
  void GlobalGetterProc(TatVirtualMachine* AMachine);
  void GlobalSetterProc(TatVirtualMachine* AMachine);

private:
  TatScript* TargetScript(TatVirtualMachine* AMachine);

  TatScript* FInternalScript = nullptr;
  String FName;
  std::vector<TatMethod*> FMethodList;
  std::vector<TatProperty*> FPropList;
  TClass FRegClass = nullptr;
  String FRegClassName;
  TatClass* FNewClass = nullptr;
};

// The DLL routines a script declares, as methods of one registry class.
class TatDLL : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatDLL, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("_DLL_"); }

  void Init() override;
  void Finalize() override;

  TatScript* Script() const { return FScript; }
  void SetScript(TatScript* AScript) { FScript = AScript; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& AName) { FFileName = AName; }
  TatClass* atClass() const { return FatClass; }

private:
  TatScript* FScript = nullptr;
  String FFileName;
  TatClass* FatClass = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Implicit class references: classes registered on demand because a member's type needed them.
// A compiled-script file stores them so that a loaded script can register the same classes.

class TatClassRefs;

class TatClassRef : public TatListItem {
  ORV_CLASS(TatClassRef, TatListItem)
public:
  explicit TatClassRef(TatClassRefs* AOwner);

  // Makes sure the class the reference leads to is defined in the registry.
  void CheckLoaded();

  uint32_t ClassIndex() const { return FClassIndex; }
  uint32_t ElementIndex() const { return FElementIndex; }
  bool ElementIsMethod() const { return FElementIsMethod; }
  const String& ElementName() const { return FElementName; }
  // The name of the class the reference registers (ClassName is the object's own class name).
  const String& RefClassName() const { return FClassName; }
  const String& ElementClassName() const { return FElementClassName; }
  uint32_t ElementClassIndex() const { return FElementClassIndex; }

  uint32_t FClassIndex = 0;
  uint32_t FElementIndex = 0;
  bool FElementIsMethod = false;
  String FElementName;
  String FClassName;
  String FElementClassName;
  uint32_t FElementClassIndex = 0;

private:
  TatClassRefs* FClassRefs;
};

class TatClassRefs : public TatList<TatClassRef> {
public:
  explicit TatClassRefs(TatScript* AScript) : TatList(lkFirst), FScript(AScript) {}
  ~TatClassRefs() override { Clear(); }

  TatScript* Script() const { return FScript; }
  TatClassRef* Add(uint32_t AClassIndex, uint32_t AElementIndex, const String& AElementClassName,
                   const String& AElementName, const String& AClassName, bool AElementIsMethod,
                   uint32_t AElementClassIndex);

private:
  TatScript* FScript;
};

}  // namespace orv
