// Script libraries: names, registration, loading by name, default and explicit libraries, the
// load event, and library files along the search path.

#include "platform/classes/streams.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/scope_guard.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "tests/core/scripter_fixture.h"
#include "tests/platform/fixtures/qt_printers.h"
#include "platform/classes/strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace orv {
namespace {

using namespace scriptertest;

// A library that counts its instances and defines one routine.
class TatCountingLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatCountingLibrary, TatScripterLibrary)
public:
  // Nothing in these tests lowers the count again, so a test takes a reading first and compares
  // against that reading, not against zero.
  explicit TatCountingLibrary(TatCustomScripter* AScripter) : TatScripterLibrary(AScripter) {
    ++Created;
  }
  void Init() override {
    // Defining through the scripter, not through a class, puts the routine in the scripter's
    // internal class. The loading test looks it up there, together with the library name recorded
    // on it.
    Scripter()->DefineMethod(QStringLiteral("CountingRoutine"), 0, tkInteger, nullptr,
                             MachineProc<&TatCountingLibrary::Routine>(this));
  }
  void Routine(TatVirtualMachine* AMachine) { AMachine->ReturnOutputArg(Variant(7)); }
  static int Created;
};
int TatCountingLibrary::Created = 0;
ORV_IMPLEMENT_CLASS(TatCountingLibrary, "LibraryTest")

// A library with its own name, loaded with every scripter while registered.
class TatNamedLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatNamedLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  // This static takes the place of the name that would otherwise be derived from the class name,
  // which here would have been "atNamedLibrary".
  static String LibraryName() { return QStringLiteral("Named"); }
  void Init() override {
    // Both flags record what the scripter held at the moment Init ran. That is how the
    // default-library test checks the order of construction: internal object first, then
    // libraries, then True and False.
    InitSawTrue = Scripter()->PropertyExists(QStringLiteral("True"));
    InitSawInternal = Scripter()->InternalClass() != nullptr;
    // Shout belongs to the library's own class and not to the internal class, so a search of the
    // default instances can find it while the library is one of them.
    Scripter()->DefineClass(TatNamedLibrary::StaticClass())
        ->DefineMethod(QStringLiteral("Shout"), 0, tkInteger, nullptr,
                       MachineProc<&TatNamedLibrary::Shout>(this));
  }
  void Shout(TatVirtualMachine* AMachine) { AMachine->ReturnOutputArg(Variant(99)); }
  static bool InitSawTrue;
  static bool InitSawInternal;
};
// Each flag starts at the opposite of what the test expects, so an Init that never ran cannot pass
// for one that saw the right state.
bool TatNamedLibrary::InitSawTrue = true;
bool TatNamedLibrary::InitSawInternal = false;
ORV_IMPLEMENT_CLASS(TatNamedLibrary, "LibraryTest")

class tLowerLibrary : public TatScripterLibrary {
  // The name starts with a small t to show that the prefix is dropped in either case.
  ORV_LIBRARY_CLASS(tLowerLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  void Init() override {}
};
ORV_IMPLEMENT_CLASS(tLowerLibrary, "LibraryTest")

class XPlainLibrary : public TatScripterLibrary {
  // The name has no T prefix, so nothing may be cut from it.
  ORV_LIBRARY_CLASS(XPlainLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  void Init() override {}
};
ORV_IMPLEMENT_CLASS(XPlainLibrary, "LibraryTest")

int ProviderCalls = 0;

// Registers the test libraries for the duration of a test.
class Libraries : public ::testing::Test {
protected:
  void SetUp() override {
    // True marks a library for explicit loading: a scripter creates it when LoadLibrary asks for
    // it. With false, a scripter creates it along with its default libraries.
    RegisterScripterLibrary<TatCountingLibrary>(true);
    RegisterScripterLibrary<TatNamedLibrary>(false);
  }
  void TearDown() override {
    // The list is shared by the whole process. Left registered, TatNamedLibrary would load into
    // the scripters of later tests, and the provider test would find TatCountingLibrary without
    // asking its provider.
    LibraryList().Remove(TatCountingLibrary::LibraryClass());
    LibraryList().Remove(TatNamedLibrary::LibraryClass());
  }
};

TEST(LibraryNames, ComeFromTheClassNameUnlessTheClassNamesOne) {
  // One leading T or t is dropped and the rest keeps its spelling: TatCountingLibrary gives
  // "atCountingLibrary", tLowerLibrary gives "LowerLibrary", and XPlainLibrary stays whole.
  EXPECT_EQ(TatCountingLibrary::LibraryClass()->LibraryName(), QStringLiteral("atCountingLibrary"));
  EXPECT_EQ(tLowerLibrary::LibraryClass()->LibraryName(), QStringLiteral("LowerLibrary"));
  EXPECT_EQ(XPlainLibrary::LibraryClass()->LibraryName(), QStringLiteral("XPlainLibrary"));
  EXPECT_EQ(TatNamedLibrary::LibraryClass()->LibraryName(), QStringLiteral("Named"));
  EXPECT_EQ(TatDLL::LibraryClass()->LibraryName(), QStringLiteral("_DLL_"));
  // The lookup ignores case. It is asserted first because the next line dereferences what the same
  // lookup returns.
  ASSERT_TRUE(LibraryList().FindByLibraryName(QStringLiteral("_dll_")));
  EXPECT_TRUE(LibraryList().FindByLibraryName(QStringLiteral("_DLL_"))->FExplicitLoad);
}

TEST_F(Libraries, DefaultLibrariesComeWithTheScripterAfterItsInternalObject) {
  // The flag is static and keeps its value between tests. Setting it to true makes the false
  // expected below proof that this scripter's own Init ran.
  TatNamedLibrary::InitSawTrue = true;
  int created = TatCountingLibrary::Created;
  TatScripter s(nullptr);
  EXPECT_EQ(TatCountingLibrary::Created, created) << "explicit libraries wait to be loaded";
  auto* named = s.FindLibraryByClass(TatNamedLibrary::LibraryClass());
  ASSERT_TRUE(named);
  EXPECT_TRUE(TatNamedLibrary::InitSawInternal);
  EXPECT_FALSE(TatNamedLibrary::InitSawTrue) << "True and False come after the libraries";
  // A default library's members need no qualification: it is a default instance.
  TatMethod* method = nullptr;
  // The search returns the index of the instance, which may be 0, and hands the method back
  // through its second argument. A miss is -1.
  EXPECT_GE(s.DefaultInstances()->FindInstanceByMethodName(QStringLiteral("shout"), method), 0);
  ASSERT_TRUE(method);
  // The scripter-level method of that name returns the library itself.
  TatMethod* accessor = s.InternalClass()->MethodByName(QStringLiteral("Named"));
  ASSERT_TRUE(accessor);
  EXPECT_EQ(accessor->ResultDataType(), tkClass);
  // The accessor's procedure carries the library instance as its data, so comparing the two
  // pointers shows which instance the name stands for.
  EXPECT_EQ(accessor->Proc().Data, named);
}

// Counts a scripter's OnLibrariesLoaded.
class TLoadCounter : public TObject {
public:
  void Loaded(TObject*) { ++Count; }
  int Count = 0;
};

// The libraries in order and the internal class's members: what deferring must not change.
QStringList LibrariesAndNames(TatCustomScripter& AScripter) {
  // The list keeps the order of libraries, methods and properties, so comparing two lists also
  // catches members that are the same but registered in another order. LibInstances() is itself a
  // look that ends deferral, so call this only once waiting no longer matters.
  QStringList list;
  for (TatScripterLibrary* library : AScripter.LibInstances()) list << library->ClassName();
  TatClass* internal = AScripter.InternalClass();
  for (TatMethod* method : *internal->Methods()) list << method->Name();
  for (TatProperty* prop : *internal->Properties()) list << prop->Name();
  return list;
}

TEST_F(Libraries, DeferredDefaultLibrariesComeAtTheFirstDefinitionOrLookAsAtConstruction) {
  // The reference: libraries at construction, then the constant. The deferred scripter gets the
  // same definition later and must end up with the same order.
  TatScripter eager(nullptr);
  eager.AddConstant(QStringLiteral("Answer"), Variant(42));
  TLoadCounter counter;
  const int created = TatCountingLibrary::Created;
  std::unique_ptr<TatScripter> deferred;
  {
    // Deferral is settled while a scripter is constructed under this guard. The guard is gone by
    // the checks below, yet the scripter goes on waiting.
    const TatCustomScripter::TDeferLibraries defer;
    deferred = std::make_unique<TatScripter>(nullptr);
  }
  // Assigning the handler after construction is early enough here, because the load it reports has
  // not happened yet.
  deferred->OnLibrariesLoaded = Bind<&TLoadCounter::Loaded>(&counter);
  EXPECT_TRUE(deferred->LibrariesDeferred());
  // ClassRegistry() reads the registry without bringing the libraries in. Classes() would do so,
  // and the checks that follow would then see a scripter that no longer waits.
  EXPECT_FALSE(deferred->ClassRegistry()->ClassByName(QStringLiteral("TComponent")))
      << "the constructors come with the libraries";
  // Settings and new scripts leave them waiting.
  deferred->SetOptionExplicit(true);
  deferred->Scripts()->Add();
  EXPECT_TRUE(deferred->LibrariesDeferred());
  EXPECT_EQ(counter.Count, 0);
  // A definition brings them first, so it comes after them as it would have.
  deferred->AddConstant(QStringLiteral("Answer"), Variant(42));
  EXPECT_FALSE(deferred->LibrariesDeferred());
  EXPECT_EQ(counter.Count, 1);
  // Had the constant gone in before the libraries, "Answer" would stand at another position among
  // the properties and the lists would differ.
  EXPECT_EQ(LibrariesAndNames(*deferred), LibrariesAndNames(eager));
  for (const char* name : {"TComponent", "TScriptBaseObject"}) {
    TatClass* cls = deferred->Classes()->ClassByName(QLatin1String(name));
    ASSERT_TRUE(cls) << name;
    EXPECT_TRUE(cls->ClassMethodByName(QStringLiteral("Create"))) << name;
  }
  EXPECT_EQ(TatCountingLibrary::Created, created) << "explicit libraries still wait";
  // Scripters made after the scope register theirs at once again.
  TatScripter later(nullptr);
  // The guard affects scripters made inside its scope and leaves no setting behind.
  EXPECT_FALSE(later.LibrariesDeferred());

  // Each kind of first look registers them.
  const std::vector<std::function<void(TatCustomScripter&)>> looks = {
      [](TatCustomScripter& s) { s.Classes(); },
      [](TatCustomScripter& s) { s.LibInstances(); },
      [](TatCustomScripter& s) { s.ClassByName(QStringLiteral("TatNamedLibrary")); },
      [](TatCustomScripter& s) { s.FindLibraryByClass(TatNamedLibrary::LibraryClass()); },
      [](TatCustomScripter& s) { s.LoadLibrary(QStringLiteral("atCountingLibrary"), false, false); },
      [](TatCustomScripter& s) { s.DefaultInstances(); },
      [](TatCustomScripter& s) { s.DefineClass(TRegDog::StaticClass()); },
  };
  // Each look gets a new scripter, since the first look ends the deferral and would hide whether
  // the next one does so too.
  for (size_t i = 0; i < looks.size(); ++i) {
    std::unique_ptr<TatScripter> s;
    {
      const TatCustomScripter::TDeferLibraries defer;
      s = std::make_unique<TatScripter>(nullptr);
    }
    looks[i](*s);
    // This check has to come before the next one: FindLibraryByClass is itself one of the looks
    // and would bring the libraries in.
    EXPECT_FALSE(s->LibrariesDeferred()) << "look " << i;
    EXPECT_TRUE(s->FindLibraryByClass(TatNamedLibrary::LibraryClass())) << "look " << i;
  }

  // One that goes unused never registers them.
  TLoadCounter never;
  {
    const TatCustomScripter::TDeferLibraries defer;
    TatScripter unused(nullptr);
    // The counter is declared outside the block, so it outlives the scripter and would also catch
    // a load set off by its destruction.
    unused.OnLibrariesLoaded = Bind<&TLoadCounter::Loaded>(&never);
  }
  EXPECT_EQ(never.Count, 0);
}

TEST_F(Libraries, LoadingIsCaseInsensitiveAndKeepsOneInstancePerScripter) {
  TatScripter s(nullptr), t(nullptr);
  // Taken after both scripters exist, so the differences below come from the LoadLibrary calls
  // alone.
  int created = TatCountingLibrary::Created;
  TatScripterLibrary* first = s.LoadLibrary(QStringLiteral("ATCOUNTINGLIBRARY"), false, false);
  ASSERT_TRUE(first);
  // Another spelling and another default flag still lead to the instance that exists. The count
  // stays at one more than before.
  EXPECT_EQ(s.LoadLibrary(QStringLiteral("atcountinglibrary"), true, false), first);
  EXPECT_EQ(TatCountingLibrary::Created, created + 1);
  TatMethod* method = nullptr;
  EXPECT_EQ(s.DefaultInstances()->FindInstanceByMethodName(QStringLiteral("Routine"), method), -1)
      << "the second call's default flag has no effect";
  // The one-instance rule holds per scripter: t builds its own, which makes two more than at the
  // start.
  EXPECT_NE(t.LoadLibrary(QStringLiteral("atCountingLibrary"), false, false), first);
  EXPECT_EQ(TatCountingLibrary::Created, created + 2);
  EXPECT_TRUE(s.InternalClass()->MethodByName(QStringLiteral("CountingRoutine")));
  // The recorded context is the library's registered name and not the "ATCOUNTINGLIBRARY" it was
  // asked for.
  EXPECT_EQ(s.InternalClass()->MethodByName(QStringLiteral("CountingRoutine"))->LibContext(),
            QStringLiteral("atCountingLibrary"));
}

TEST_F(Libraries, AnUnknownLibraryIsAnErrorOrNilOrTheHostsInstance) {
  TatScripter s(nullptr);
  try {
    // With false as the last argument an unknown name throws. With true, as further down, the same
    // call returns nil.
    s.LoadLibrary(QStringLiteral("Nowhere"), false, false);
    FAIL();
  } catch (const EatInternalError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("INTERNAL ERROR\r\nLibrary 'Nowhere' not found"));
  }
  EXPECT_EQ(s.LoadLibrary(QStringLiteral("Nowhere"), false, true), nullptr);

  struct THost : public TObject {
    TatScripterLibrary* Instance = nullptr;
    String AskedFor;
    // The handler answers through its reference parameters. Setting AHandled makes LoadLibrary
    // return the instance given here instead of reporting the name as missing.
    void Load(TObject*, const String& AName, bool, TatScripterLibrary*& ALibrary, bool& AHandled) {
      AskedFor = AName;
      ALibrary = Instance;
      AHandled = true;
    }
  } host;
  // The instance is made from its class directly, so it needs no entry in the library list and its
  // own name has nothing to do with "Nowhere".
  host.Instance = s.AddLibrary(tLowerLibrary::LibraryClass(), false);
  s.OnLoadLibrary = Bind<&THost::Load>(&host);
  // The same arguments threw above. The handler is the one thing that has changed.
  EXPECT_EQ(s.LoadLibrary(QStringLiteral("Nowhere"), false, false), host.Instance);
  EXPECT_EQ(host.AskedFor, QStringLiteral("Nowhere"));
}

TEST_F(Libraries, RemovingALibraryTakesItsNamesAway) {
  TatScripter s(nullptr);
  // Loaded as a default instance, so that there is an entry among the default instances for the
  // removal to take away.
  TatScripterLibrary* library = s.LoadLibrary(QStringLiteral("atCountingLibrary"), true, false);
  ASSERT_TRUE(library);
  // Removal has to undo three things: the entry in the instance list, the accessor method of the
  // library's name in the internal class, and the default instance.
  s.RemoveLibraryInstance(library, QStringLiteral("atCountingLibrary"));
  EXPECT_EQ(s.FindLibraryByClass(TatCountingLibrary::LibraryClass()), nullptr);
  EXPECT_EQ(s.InternalClass()->MethodByName(QStringLiteral("atCountingLibrary")), nullptr);
  for (TatObject* instance : *s.DefaultInstances()) EXPECT_NE(instance->Instance(), library);
  // Removing the instance detaches it without destroying it, so the caller frees it. The checks
  // above compare its address while it is still alive.
  library->Free();
}

// A provider registers a library the first time a name the list lacks is asked for; its
// errors reach whoever asked.
bool ProvideCountingLibrary(const String& AName) {
  // Counted before anything else, so calls that throw or refuse a name are in the total as well.
  ++ProviderCalls;
  if (AName == QStringLiteral("Broken")) throw Exception(QStringLiteral("module missing"));
  if (AName.compare(QStringLiteral("atCountingLibrary"), Qt::CaseInsensitive) != 0) return false;
  // Registered for explicit loading, as the fixture does it. Returning true tells the caller that
  // the name can now be found.
  RegisterScripterLibrary<TatCountingLibrary>(true);
  return true;
}

// This test does without the Libraries fixture, which would register TatCountingLibrary beforehand
// and leave the provider nothing to do.
TEST(LibraryProvider, RegistersLibrariesTheListLacksWhenAskedForThem) {
  ProviderCalls = 0;
  SetLibraryProvider(&ProvideCountingLibrary);
  // Both the provider and the library list are global, and a failed ASSERT leaves the test early,
  // so the clean-up hangs on the scope. The scripter is declared later and is therefore destroyed
  // first, while its library is still registered.
  auto forget = ScopeExit([] {
    SetLibraryProvider(nullptr);
    LibraryList().Remove(TatCountingLibrary::LibraryClass());
  });
  TatScripter s(nullptr);
  EXPECT_TRUE(s.LoadLibrary(QStringLiteral("ATCOUNTINGLIBRARY"), false, false));
  EXPECT_EQ(ProviderCalls, 1);
  // Registered now: later lookups find it without the provider.
  EXPECT_TRUE(LibraryList().FindByLibraryName(QStringLiteral("atCountingLibrary")));
  EXPECT_EQ(ProviderCalls, 1);
  // The provider is asked and refuses, which brings the count to 2. After that the nil flag
  // applies as it does without a provider.
  EXPECT_EQ(s.LoadLibrary(QStringLiteral("Nowhere"), false, true), nullptr);
  EXPECT_EQ(ProviderCalls, 2);
  try {
    // The nil flag covers a name that is not found. It does not swallow an exception thrown by the
    // provider.
    s.LoadLibrary(QStringLiteral("Broken"), false, true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("module missing"));
  }
  // A list of its own has nobody behind it.
  TatLibraryList own;
  EXPECT_EQ(own.FindByLibraryName(QStringLiteral("Anything")), nullptr);
  // The three calls are the counting library, "Nowhere" and "Broken". The lookup in the separate
  // list added none.
  EXPECT_EQ(ProviderCalls, 3);
}

// A unit offered as a library: its public routines become methods, its globals properties.
const char* const MathUnit = R"(;!globals 1
;!args Twice 1
;!args Swap 2
;!byref Swap 0
;!byref Swap 1
       GlobalPrepare 1
@main: Prepare 0 '___MAIN___'
       Ret
@tw:   Prepare 1 'Twice'
       StoreInput 0
       PushVar 0
       PushVar 0
       OperAdd
       Ret
@sw:   Prepare 1 'Swap'
       PushVar -2
       StoreVar 0
       PushVar -1
       StoreVarRef -2
       PushVar 0
       StoreVarRef -1
       Ret)";

TEST(ScriptLibraries, AUnitServesAsALibraryOfItsRoutines) {
  TAsmScripter s;
  TVmScript* unit = s.AddAsm(QString::fromLatin1(MathUnit));
  unit->SetUnitName(QStringLiteral("MathLib"));
  // The unit is found by its unit name, without regard to case, and wrapped in a library object.
  // Nothing registered it beforehand.
  TatScripterLibrary* library = s.LoadLibrary(QStringLiteral("mathlib"), true, false);
  auto* scriptLibrary = Is<TatScriptBasedLibrary>(library);
  ASSERT_TRUE(scriptLibrary);
  EXPECT_EQ(scriptLibrary->InternalScript(), unit);
  EXPECT_EQ(s.LoadLibrary(QStringLiteral("MATHLIB"), true, false), library) << "registered once";
  TatClass* cls = scriptLibrary->NewClass();
  ASSERT_TRUE(cls);
  EXPECT_FALSE(cls->MethodByName(QStringLiteral("___MAIN___"))) << "the main block is no method";
  TatMethod* swap = cls->MethodByName(QStringLiteral("Swap"));
  ASSERT_TRUE(swap);
  EXPECT_EQ(swap->ArgCount(), 2);
  // Bit n stands for argument n. Swap declares arguments 0 and 1 by reference, so the mask is 1 +
  // 2 = 3.
  EXPECT_EQ(swap->ByRefArgMask(), 3) << "every by-reference argument";
  EXPECT_TRUE(cls->PropertyByName(QStringLiteral("g0")));

  // The index goes into the assembly below as the operand of CallProc that picks the instance to
  // call on, so a miss must stop the test here.
  const int instance = s.DefaultInstances()->IndexOf(cls->Name());
  ASSERT_GE(instance, 0);
  // Twice adds its argument to itself: 21 + 21 = 42.
  EXPECT_EQ(s.Run(QStringLiteral("Prepare 0 'main'\nPushInteger 21\nCallProc %1 'Twice' b=1 s=1 m=%2.Twice:call\n"
                                 "PushOutput 0\nRet")
                      .arg(instance)
                      .arg(cls->Name())),
            Variant(int64_t(42)));
  // Variables 0 and 1 start as 1 and 2 and are passed by reference. Variable 0 is read back after
  // the call: 2 shows that the swap reached the caller, while copies would have left it at 1.
  EXPECT_EQ(s.Run(QStringLiteral("Prepare 2 'main'\nStoreVarInteger 0 1\nStoreVarInteger 1 2\nPushVarByRef 0\n"
                                 "PushVarByRef 1\nCallProc %1 'Swap' b=2 s=1 m=%2.Swap:call\nPushVar 0\nRet")
                      .arg(instance)
                      .arg(cls->Name())),
            Variant(int64_t(2)))
      << "by-reference arguments come back";

  // Unregistering it takes its members away and has every other unit compiled again.
  s.Compile();
  // Asserted so that the false expected after unregistering shows a change and not a state that
  // was there before.
  ASSERT_TRUE(s.Compiled());
  unit->SelfUnregisterAsLibrary(&s, String());
  EXPECT_EQ(s.FindLibraryByClass(TatScriptBasedLibrary::LibraryClass()), nullptr);
  EXPECT_FALSE(s.Compiled());
}

TEST(SearchPath, EntriesExpandTheirMarkers) {
  // On Linux this link leads to the running executable, so its resolved folder gives the expected
  // value without using the code under test.
  String app = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  struct TCase {
    const char* Entry;
    String Expected;
  };
  // A marker counts in either case but only at the start of an entry, so "x$(APPDIR)" stays as it
  // is. What follows a marker is kept untouched, backslash included.
  const TCase cases[] = {
      {"$(CURDIR)", QStringLiteral(".")},
      {"$(curdir)/lib", QStringLiteral("./lib")},
      {"$(APPDIR)", app},
      {"$(appdir)\\units", app + QStringLiteral("\\units")},
      {"/opt/x", QStringLiteral("/opt/x")},
      {"x$(APPDIR)", QStringLiteral("x$(APPDIR)")},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ExpandSearchPathEntry(QString::fromLatin1(c.Entry)), c.Expected) << c.Entry;
}

class LibraryFiles : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // Read when the fixture is constructed, before SetUp changes the folder.
  String Saved = QDir::currentPath();
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QDir(Dir.path()).mkpath(QStringLiteral("lib"));
    QDir(Dir.path()).mkpath(QStringLiteral("other"));
    // $(CURDIR) expands to ".", so the process has to stand in the temporary folder for that entry
    // to lead to its lib folder.
    QDir::setCurrent(Dir.path());
  }
  // Runs before the members are destroyed, so the process has left the temporary folder by the
  // time QTemporaryDir deletes it.
  void TearDown() override { QDir::setCurrent(Saved); }
  // The file stays empty, as the search tests need no more than its name. A failed ASSERT leaves
  // this helper but not the test that called it.
  void Touch(const String& AName) {
    QFile f(Dir.path() + QLatin1Char('/') + AName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  String Full(const String& AName) { return Dir.path() + QLatin1Char('/') + AName; }
  QStringList Path() {
    // A relative entry, a blank one that must be passed over, and an absolute one. Results are
    // compared with full paths even where the match came from the relative entry.
    return {QStringLiteral("$(CURDIR)/lib"), QStringLiteral("   "), Dir.path() + QStringLiteral("/other")};
  }
};

TEST_F(LibraryFiles, TheFirstFolderWinsAndCompiledBeforeSource) {
  Touch(QStringLiteral("lib/Util.pcu"));
  Touch(QStringLiteral("lib/Util.psc"));
  Touch(QStringLiteral("other/Util.pcu"));
  EXPECT_EQ(FindFileInSearchPath(Path(), QStringLiteral("Util.pcu"), QStringLiteral("Util.psc")),
            Full(QStringLiteral("lib/Util.pcu")));
  // What remains is the source file in lib and the compiled file in other, so the next search has
  // to choose between order of folders and kind of file.
  QFile::remove(Full(QStringLiteral("lib/Util.pcu")));
  EXPECT_EQ(FindFileInSearchPath(Path(), QStringLiteral("Util.pcu"), QStringLiteral("Util.psc")),
            Full(QStringLiteral("lib/Util.psc")))
      << "a source file in the first folder beats a compiled file in the second";
  EXPECT_EQ(FindFileInSearchPath(Path(), QStringLiteral("None.pcu"), QStringLiteral("None.psc")), String());
  // Folders that hold ";" in one line, and folders that do not exist.
  QStringList joined{QStringLiteral("/no/such/folder;") + Dir.path() + QStringLiteral("/other")};
  EXPECT_EQ(FindFileInSearchPath(joined, QStringLiteral("Util.pcu"), QString()),
            Full(QStringLiteral("other/Util.pcu")));
}

TEST_F(LibraryFiles, NamesAreTriedExactlyThenWithoutCase) {
  Touch(QStringLiteral("lib/MathLib.psc"));
  // The file on disk is spelled in neither of the ways asked for, and the result carries the
  // spelling on disk.
  EXPECT_EQ(FindFileInSearchPath(Path(), QStringLiteral("mathlib.pcu"), QStringLiteral("MATHLIB.psc")),
            Full(QStringLiteral("lib/MathLib.psc")));
  // On a case-sensitive file system this is a second file beside MathLib.psc. Both match without
  // case, so the exact spelling has to decide.
  Touch(QStringLiteral("lib/mathlib.psc"));
  EXPECT_EQ(FindFileInSearchPath(Path(), QStringLiteral("x.pcu"), QStringLiteral("mathlib.psc")),
            Full(QStringLiteral("lib/mathlib.psc")))
      << "the exact name first";
}

TEST_F(LibraryFiles, ScriptFilesLoadAsLibrariesOnce) {
  Touch(QStringLiteral("lib/Tools.psc"));
  TAsmScripter s;
  // The folders and both extensions are set before the first attempt, so the failure that follows
  // can only come from script files not being switched on.
  s.LibOptions()->SetSearchPath(Path());
  s.LibOptions()->SetSourceFileExt(QStringLiteral(".psc"));
  s.LibOptions()->SetCompiledFileExt(QStringLiteral(".pcu"));
  EXPECT_THROW(s.LoadLibrary(QStringLiteral("Tools"), false, false), EatInternalError)
      << "script files are looked for only when asked";
  s.LibOptions()->SetUseScriptFiles(true);
  int before = s.Scripts()->Count();
  TatScripterLibrary* library = s.LoadLibrary(QStringLiteral("tools"), false, false);
  ASSERT_TRUE(library);
  EXPECT_EQ(s.Scripts()->Count(), before + 1);
  ASSERT_EQ(s.LoadedScripts().size(), 1u);
  // Asked for as "tools", yet the script records the full path with the spelling found on disk.
  EXPECT_EQ(s.LoadedScripts()[0]->FileName(), Full(QStringLiteral("lib/Tools.psc")));
  // A third spelling finds the library already loaded. The script count below shows that the file
  // was not read into a second script.
  EXPECT_EQ(s.LoadLibrary(QStringLiteral("TOOLS"), false, false), library);
  EXPECT_EQ(s.Scripts()->Count(), before + 1);
}

}  // namespace
}  // namespace orv
