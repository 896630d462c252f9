// How the system and VBScript-style libraries register with a scripter: routines with their
// argument counts, defaults, by-reference arguments and result kinds, properties and
// constants, and which library a plain routine name reaches.

#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_files.h"
#include "languages/libraries/system_library.h"
#include "languages/libraries/vbscript_library.h"
#include "source/core/class_registry.h"
#include "source/core/scripter.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Compares what the registry holds after registration with tables of literals written out in the
// tests. SetUp registers the libraries, then the test bodies build their own scripters, so nothing
// loaded into one scripter shows up in another. Signature flattens a method into one string, which
// lets a table row check its name, counts, kind and mask in a single comparison. ClassReached asks
// the scripter's default instances instead, the lookup that decides between libraries sharing a
// routine name.
class LibraryRegistration : public ::testing::Test {
protected:
  void SetUp() override { RegisterRoutineLibraries(); }

  // "name/arguments/defaults/kind/by-reference mask" of a method of the class.
  static String Signature(TatClass* AClass, const char* AName) {
    // A missing method becomes text, so the comparison fails with a readable value and the
    // remaining rows are still checked.
    TatMethod* m = AClass->MethodByName(QLatin1String(AName));
    if (!m) return QStringLiteral("missing");
    // In the mask, bit 0 stands for the first argument: DecodeDate gives 14 = 2 + 4 + 8, so its
    // second to fourth arguments are by reference, while Delete gives 1 for its first alone. The
    // result kind is printed as the number of its enumerator, so reordering that enumeration
    // changes the expected strings.
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(m->Name())
        .arg(m->ArgCount())
        .arg(m->DefArgCount())
        .arg(int(m->ResultDataType()))
        .arg(m->ByRefArgMask());
  }

  // The class of the default instance whose method a plain routine name reaches.
  static String ClassReached(TatScripter& AScripter, const char* AName) {
    // Filled in by the lookup and read only when the index is not negative; a name found nowhere
    // gives "none" without touching it.
    TatMethod* method = nullptr;
    const int i =
        AScripter.DefaultInstances()->FindInstanceByMethodName(QLatin1String(AName), method);
    return i < 0 ? QStringLiteral("none") : method->atClass()->Name();
  }
};

TEST_F(LibraryRegistration, TheSystemLibraryComesWithEveryScripter) {
  TatScripter scripter(nullptr);
  ASSERT_NE(scripter.FindLibraryByClass(TatSystemLibrary::LibraryClass()), nullptr);
  // Registering the VBScript library in SetUp does not load it: a new scripter holds the system
  // library alone of the two.
  EXPECT_EQ(scripter.FindLibraryByClass(TatVBScriptLibrary::LibraryClass()), nullptr);
  TatClass* system = scripter.SystemLibrary();
  ASSERT_NE(system, nullptr);
  // The exact total catches a routine added to or dropped from the library, which the sample of
  // rows below would miss; it has to change together with the library.
  EXPECT_EQ(system->Methods()->Count(), 90);
  const char* const expected[][2] = {
      {"Copy", "Copy/3/1/5/0"},
      {"Delete", "Delete/3/0/5/1"},
      {"Insert", "Insert/3/0/5/2"},
      {"DecodeDate", "DecodeDate/4/0/1/14"},
      {"DecodeTime", "DecodeTime/5/0/1/30"},
      {"InputQuery", "InputQuery/3/0/5/4"},
      {"Inc", "Inc/1/0/1/1"},
      {"Random", "Random/1/1/4/0"},
      {"Round", "Round/1/0/16/0"},
      {"Date", "Date/0/0/4/0"},
      {"Beep", "Beep/0/0/0/0"},
      {"Int", "Int/1/0/4/0"},
      {"Odd", "Odd/1/0/3/0"},
      {"SetOf", "SetOf/1/0/6/0"},
      {"Machine", "Machine/0/0/7/0"},
      {"Format", "Format/2/0/5/0"},
      {"AssignFile", "AssignFile/2/0/7/1"},
      {"WriteLn", "WriteLn/2/1/0/0"},
      {"EOF", "EOF/1/0/12/0"},
  };
  for (const auto& e : expected) EXPECT_EQ(Signature(system, e[0]), QLatin1String(e[1]));
  // The signature shows only kind 7 for this routine, so the class of the object it returns is
  // checked separately.
  EXPECT_EQ(system->MethodByName(QStringLiteral("AssignFile"))->ResultClass(),
            TFileClass::StaticClass());
  // Argument definitions count from 0, so item 2 is the third argument of Copy.
  EXPECT_EQ(system->MethodByName(QStringLiteral("Copy"))->ArgDefs().Items(2).Name(),
            QStringLiteral("Count"));

  for (const char* name : {"LastExceptionMessage", "LastExceptionHelpContext",
                           "LastExceptionClassName", "LastExceptionLine", "LastExceptionCol"}) {
    TatProperty* p = system->PropertyByName(QLatin1String(name));
    ASSERT_NE(p, nullptr) << name;
    // These properties have a getter and refuse writing, so a script can read the last exception's
    // details but not assign them.
    EXPECT_TRUE(p->Getter().Assigned());
    EXPECT_FALSE(p->Writeable());
  }
  TatClass* object = scripter.ClassByName(QStringLiteral("TObject"));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->MethodByName(QStringLiteral("Create"))->IsClassMethod());
  EXPECT_EQ(Signature(object, "Free"), "Free/0/0/0/0");
  // Library classes keep the root's members to themselves.
  EXPECT_EQ(system->MethodByName(QStringLiteral("Free")), nullptr);
}

TEST_F(LibraryRegistration, VBScriptLoadsOnRequestWithItsConstants) {
  TatScripter scripter(nullptr);
  TatScripterLibrary* library = scripter.LoadLibrary(QStringLiteral("vbscript"), true, false);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->ClassType(), TatVBScriptLibrary::StaticClass());
  // A second load under another spelling must give back the same library object, so the name is
  // matched without regard to case and the library is not added twice.
  EXPECT_EQ(scripter.LoadLibrary(QStringLiteral("VBScript"), true, false), library);
  TatClass* vb = scripter.ClassByName(QStringLiteral("TatVBScriptLibrary"));
  ASSERT_NE(vb, nullptr);
  EXPECT_EQ(vb->Methods()->Count(), 64);
  // Redim takes 10 arguments with 9 defaults, so a call may pass from one to ten. RedimPreserve
  // has mask 1, as its first argument is the variable it changes.
  const char* const expected[][2] = {
      {"MsgBox", "MsgBox/3/2/1/0"},     {"Split", "Split/3/2/12/0"},
      {"Join", "Join/2/1/5/0"},         {"Redim", "Redim/10/9/12/0"},
      {"RedimPreserve", "RedimPreserve/2/0/12/1"},
      {"LBound", "LBound/2/1/1/0"},     {"Randomize", "Randomize/0/0/0/0"},
      {"InputBox", "InputBox/3/0/5/0"}, {"CBool", "CBool/1/0/3/0"},
  };
  for (const auto& e : expected) EXPECT_EQ(Signature(vb, e[0]), QLatin1String(e[1]));

  // Several names share a value (vbOKOnly, vbGeneralDate and vbBinaryCompare are all 0), so the
  // constants are looked up by name and never by value.
  const std::pair<const char*, int> constants[] = {
      {"vbGeneralDate", 0},      {"vbLongDate", 1},         {"vbShortDate", 2},
      {"vbLongTime", 3},         {"vbShortTime", 4},        {"vbOKOnly", 0},
      {"vbOKCancel", 1},         {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3},
      {"vbYesNo", 4},            {"vbRetryCancel", 5},      {"vbCritical", 16},
      {"vbQuestion", 32},        {"vbExclamation", 48},     {"vbInformation", 64},
      {"vbDefaultButton1", 0},   {"vbDefaultButton2", 256}, {"vbDefaultButton3", 512},
      {"vbDefaultButton4", 768}, {"vbApplicationModal", 0}, {"vbSystemModal", 4096},
      {"vbOK", 1},               {"vbCancel", 2},           {"vbAbort", 3},
      {"vbRetry", 4},            {"vbIgnore", 5},           {"vbYes", 6},
      {"vbNo", 7},               {"vbBinaryCompare", 0},    {"vbTextCompare", 1},
  };
  // With the names in the table all different and each one found below, an equal count proves that
  // the class has no property besides these constants.
  EXPECT_EQ(vb->Properties()->Count(), int(std::size(constants)));
  for (const auto& [name, value] : constants) {
    TatProperty* p = vb->PropertyByName(QLatin1String(name));
    ASSERT_NE(p, nullptr) << name;
    // The stored type is checked as well as the number, because AsInteger alone could also succeed
    // on a value of another type that converts.
    EXPECT_EQ(p->Value().VType(), varInteger) << name;
    EXPECT_EQ(p->Value().AsInteger(), value) << name;
  }
}

TEST_F(LibraryRegistration, TheLibraryAddedLastWinsANameClash) {
  TatScripter scripter(nullptr);
  // The state before loading is the baseline: Int already reaches the system library and Left
  // reaches nothing, so the changes seen afterwards come from the load.
  EXPECT_EQ(ClassReached(scripter, "Int"), "TatSystemLibrary");
  EXPECT_EQ(ClassReached(scripter, "Left"), "none");
  scripter.LoadLibrary(QStringLiteral("VBScript"), true, false);
  EXPECT_EQ(ClassReached(scripter, "Int"), "TatVBScriptLibrary");
  EXPECT_EQ(ClassReached(scripter, "Left"), "TatVBScriptLibrary");
  // Loading hides only the names both libraries have; Copy still reaches the system library.
  EXPECT_EQ(ClassReached(scripter, "Copy"), "TatSystemLibrary");
  EXPECT_EQ(ClassReached(scripter, "FormatDateTime"), "TatVBScriptLibrary");
}

// A library's routines are defined only when a script names one of them; the name is matched as
// the registry matches names, so every spelling of it reaches the routine of a fresh scripter:
// other cases, and the characters beyond ASCII that fold into ASCII letters (the Kelvin sign
// into k, the long s into s).
TEST_F(LibraryRegistration, EverySpellingOfARoutineNameReachesIt) {
  const auto spellings = [](const char* AName) {
    const String name = QLatin1String(AName);
    String folded = name.toUpper();
    // Upper-casing first turns both cases of k and s into the two letters replaced here, so
    // "Split" becomes "SPLIT" and then starts with the long s. A name with neither letter simply
    // repeats its upper-case spelling.
    folded.replace(u'K', QChar(0x212A)).replace(u'S', QChar(0x017F));
    return QStringList{name, name.toUpper(), name.toLower(), folded};
  };
  const std::pair<std::span<const TRoutineDef>, const char*> tables[] = {
      {SystemRoutineTable(), "TatSystemLibrary"}, {VBScriptRoutineTable(), "TatVBScriptLibrary"}};
  for (const auto& [table, library] : tables) {
    for (const TRoutineDef& routine : table) {
      for (const String& spelling : spellings(routine.Name)) {
        // A new scripter for each spelling makes that spelling the first lookup; in a shared one,
        // an earlier spelling would already have caused the routines to be defined and could hide
        // a failure.
        TatScripter scripter(nullptr);
        scripter.LoadLibrary(QStringLiteral("VBScript"), true, false);
        TatMethod* method = nullptr;
        // The assertion ends the test on a failed lookup, which keeps the lines below from
        // following a null method.
        ASSERT_GE(scripter.DefaultInstances()->FindInstanceByMethodName(spelling, method), 0)
            << spelling.toStdString();
        // Where both libraries have the name, the VBScript one is reached.
        EXPECT_TRUE(method->atClass()->Name() == QLatin1String(library) ||
                    method->atClass()->Name() == QLatin1String("TatVBScriptLibrary"))
            << spelling.toStdString();
        // The method found may be the other library's routine of that name, so the names are
        // compared as identifiers and not letter by letter.
        EXPECT_TRUE(SameIdentifier(method->Name(), QLatin1String(routine.Name)))
            << spelling.toStdString();
      }
    }
  }
  // A name no library has, asked before and after the tables are defined.
  TatScripter scripter(nullptr);
  TatClass* system = scripter.SystemLibrary();
  // One name is a letter longer than IntToStr and the next a letter shorter, so a lookup that
  // compared only a common beginning would wrongly find the routine.
  EXPECT_EQ(system->MethodByName(QStringLiteral("IntToStrX")), nullptr);
  EXPECT_EQ(system->MethodByName(QStringLiteral("IntToSt")), nullptr);
  EXPECT_EQ(system->ClassMethodByName(QStringLiteral("IntToStr")), nullptr) << "no class method";
  EXPECT_NE(system->MethodByName(QStringLiteral("inttostr")), nullptr);
  // Repeats the first question after a successful lookup, so the answer for an unknown name must
  // not depend on whether the routines are defined yet.
  EXPECT_EQ(system->MethodByName(QStringLiteral("IntToStrX")), nullptr);
}

}  // namespace
}  // namespace orv
