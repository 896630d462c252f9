// The routine libraries from Pascal scripts run in-process: automation objects reached late-bound
// by member name, and Create and Free on host classes.

#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/dispatch.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "tests/languages/automation_counter.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

// A host class scripts create and free themselves.
class TProbeObject : public TObject {
  ORV_CLASS(TProbeObject, TObject)
public:
  // Constructor and destructor keep Live equal to the number of existing objects, which lets a
  // test see when the scripter frees one.
  TProbeObject() { ++Live; }
  ~TProbeObject() override { --Live; }
  // Shared by all tests in the process and never reset, so a test that creates probes must end
  // with none alive or the next one starts from a wrong count.
  static inline int Live = 0;
};
ORV_IMPLEMENT_CLASS(TProbeObject, "LibraryScriptsTest")

class LibraryScripts : public ::testing::Test {
protected:
  LibraryScripts() {
    RegisterPascalScript();
    RegisterRoutineLibraries();
    RegisterAutomationClass(QStringLiteral("Test.Counter"), [] { return new TCounter; });
  }
  // The automation class is registered outside any scripter, so destroying a scripter does not
  // remove it; the fixture takes it back after each test.
  ~LibraryScripts() override { UnregisterAutomationClass(QStringLiteral("Test.Counter")); }

  // Runs a source in a scripter that lives only for this call, so the result must be usable after
  // the scripter is gone. The probe class is defined before compiling so that the source can name
  // it.
  Variant Run(const char* ASource) {
    TatScripter scripter(nullptr);
    scripter.DefineClass(TProbeObject::StaticClass());
    TStringList lines;
    lines.SetText(QString::fromUtf8(ASource));
    scripter.SetSourceCode(&lines);
    scripter.Compile();
    return scripter.Execute();
  }
};

TEST_F(LibraryScripts, AutomationObjectsAreCalledByMemberName) {
  // Traced from a new counter: Add(5) makes 5, the property assignment makes 7, and Add(1) returns
  // 8. This covers a method call, a property read and a property write.
  EXPECT_EQ(Run("var c;\n"
                "begin\n"
                "  c := CreateOleObject('Test.Counter');\n"
                "  c.Add(5);\n"
                "  c.Value := c.Value + 2;\n"
                "  Result := c.Add(1);\n"
                "end.")
                .AsInteger(),
            8);
  // CreateObject comes from the VBScript library, hence the uses clause. The class was registered
  // as Test.Counter, so finding it here also shows that case is ignored.
  EXPECT_EQ(Run("uses VBScript;\n"
                "var c;\n"
                "begin\n"
                "  c := CreateObject('test.counter');\n"
                "  c.Value := 41;\n"
                "  Result := c.Add(1);\n"
                "end.")
                .AsInteger(),
            42);
}

TEST_F(LibraryScripts, AnAutomationErrorReachesTheScript) {
  try {
    Run("var c;\n"
        "begin\n"
        "  c := CreateOleObject('Test.Counter');\n"
        "  c.Reset;\n"
        "end.");
    // Reached only if the script ends normally, which would otherwise let the test pass without an
    // error. An exception of an unrelated type is not caught below and fails the test too.
    ADD_FAILURE() << "no error";
  } catch (const EatScripterRuntime& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("Unknown name: Reset"))) << e.Message().toStdString();
  }
}

// A host routine that fails with the help context it is given.
void FailWithHelp(void*, TatVirtualMachine* AMachine) {
  // The script chooses the help context through the routine's only argument, so the handler's
  // output can be compared with a known number.
  Exception e(QStringLiteral("needs help"));
  e.SetHelpContext(AMachine->GetInputArgAsInteger(0));
  throw e;
}

// The last exception's help context reaches the script's handler: the context of the
// exception caught, 0 before any and again after one that carries none.
TEST_F(LibraryScripts, TheHelpContextOfTheLastExceptionReachesTheHandler) {
  TatScripter scripter(nullptr);
  // Declared with one argument and no result, matching the routine, which reads input argument 0
  // and never returns a value.
  scripter.DefineMethod(QStringLiteral("FailWithHelp"), 1, tkNone, nullptr,
                        TMachineProc(FailWithHelp, nullptr));
  TStringList lines;
  lines.SetText(QStringLiteral(
      "var r;\n"
      "begin\n"
      "  r := IntToStr(LastExceptionHelpContext);\n"
      "  try\n"
      "    FailWithHelp(4711);\n"
      "  except\n"
      "    r := r + ' ' + IntToStr(LastExceptionHelpContext) + ' ' + LastExceptionMessage;\n"
      "  end;\n"
      "  try\n"
      "    Raise('plain');\n"
      "  except\n"
      "    r := r + ' ' + IntToStr(LastExceptionHelpContext) + ' ' + LastExceptionMessage;\n"
      "  end;\n"
      "  Result := r;\n"
      "end."));
  scripter.SetSourceCode(&lines);
  // The pieces are "0" before any exception, "4711 needs help" from the first handler and "0
  // plain" from the second. The last 0 would be 4711 if the context of the earlier exception were
  // kept.
  EXPECT_EQ(VarToString(scripter.Execute()), QStringLiteral("0 4711 needs help 0 plain"));
}

TEST_F(LibraryScripts, ScriptsCreateAndFreeObjectsOfHostClasses) {
  // Held by pointer so that the test can destroy the scripter midway and look at the count
  // afterwards.
  auto scripter = std::make_unique<TatScripter>(nullptr);
  scripter->DefineClass(TProbeObject::StaticClass());
  TStringList lines;
  lines.SetText(QStringLiteral("var a, b;\n"
                               "begin\n"
                               "  a := TProbeObject.Create;\n"
                               "  b := TProbeObject.Create;\n"
                               "  a.Free;\n"
                               "  Result := Assigned(b);\n"
                               "end."));
  scripter->SetSourceCode(&lines);
  EXPECT_EQ(scripter->Execute().AsBoolean(), true);
  // Two probes were created and a was freed, so only b remains, still alive after the script has
  // ended.
  EXPECT_EQ(TProbeObject::Live, 1);
  // What the script left alive goes with its scripter.
  scripter.reset();
  EXPECT_EQ(TProbeObject::Live, 0);
}

// Objects a script creates in a loop and frees leave nothing behind, and objects that belong to
// an owner are the owner's to free: freeing both would free one twice.
TEST_F(LibraryScripts, TheScripterFreesOnlyWhatIsLeftAndUnowned) {
  auto scripter = std::make_unique<TatScripter>(nullptr);
  scripter->DefineClass(TProbeObject::StaticClass());
  // Lives on the test's stack and is declared after the scripter, so it would be destroyed first
  // at the end of the scope; the explicit reset below makes the scripter go before it.
  TComponent hostOwner(nullptr);
  scripter->AddObject(QStringLiteral("HostOwner"), &hostOwner);
  TStringList lines;
  lines.SetText(QStringLiteral("var i, o, owner, kept;\n"
                               "begin\n"
                               "  for i := 1 to 1000 do\n"
                               "  begin\n"
                               "    o := TProbeObject.Create;\n"
                               "    o.Free;\n"
                               "  end;\n"
                               "  kept := TProbeObject.Create;\n"
                               "  owner := TComponent.Create(nil);\n"
                               "  TComponent.Create(owner);\n"
                               "  TComponent.Create(HostOwner);\n"
                               "end."));
  scripter->SetSourceCode(&lines);
  scripter->Execute();
  // The thousand probes of the loop are already gone, leaving only kept.
  EXPECT_EQ(TProbeObject::Live, 1);
  EXPECT_EQ(hostOwner.ComponentCount(), 1);
  // Frees kept and the script's unowned component, which takes its own child with it. The
  // component given to HostOwner must stay, since its owner will free it.
  scripter->FreeScriptObjects();
  EXPECT_EQ(TProbeObject::Live, 0);
  EXPECT_EQ(hostOwner.ComponentCount(), 1);
  scripter.reset();
  // Destroying the scripter must not touch the host's component either; hostOwner frees it when
  // the test returns.
  EXPECT_EQ(hostOwner.ComponentCount(), 1);
}

}  // namespace
}  // namespace orv
