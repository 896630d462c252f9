// The scripter: construction, scripts, forwards, host definitions, errors reaching the host with
// row, column and unit prefixes, runs across scripts, and the small operations.

#include "platform/classes/component.h"
#include "platform/classes/streams.h"
#include "source/core/script_exceptions.h"
#include "tests/core/scripter_fixture.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace scriptertest;

// Adds nothing to TatScript. It exists so that ClassType can show which registered class a script
// was made from.
class TTestPascalScript : public TatScript {
  ORV_CLASS(TTestPascalScript, TatScript)
public:
  using TatScript::TatScript;
};
class TTestBasicScript : public TatScript {
  ORV_CLASS(TTestBasicScript, TatScript)
public:
  using TatScript::TatScript;
};
ORV_IMPLEMENT_CLASS(TTestPascalScript, "ScripterTest")
ORV_IMPLEMENT_CLASS(TTestBasicScript, "ScripterTest")

TEST(ScripterConstruction, OnePascalScriptCurrentAndTheDefaultsInPlace) {
  // Registration is made through a free function and holds for scripters created afterwards, so it
  // must come before the scripter below.
  RegisterScriptLanguageClass(slPascal, TTestPascalScript::StaticClass());
  RegisterScriptLanguageClass(slBasic, TTestBasicScript::StaticClass());
  {
    // The inner scope destroys this scripter and its scripts while their classes are still
    // registered.
    TatScripter s(nullptr);
    ASSERT_EQ(s.Scripts()->Count(), 1);
    EXPECT_EQ(s.CurrentScript(), s.Scripts()->Items(0));
    EXPECT_EQ(s.CurrentScript()->ClassType(), TTestPascalScript::StaticClass());
    s.SetDefaultLanguage(slBasic);
    // Asking for a language by name picks the class registered for that language. The first script
    // stays Pascal, as it was made before the default language changed.
    TatScript* basic = s.AddScript(slBasic);
    EXPECT_EQ(basic->ClassType(), TTestBasicScript::StaticClass());
    EXPECT_EQ(s.Scripts()->Count(), 2);
    EXPECT_EQ(s.CurrentScript(), s.Scripts()->Items(0)) << "adding a script keeps the current one";
    // Add takes no language, so its result depends on SetDefaultLanguage alone. This is the third
    // script of the scripter.
    EXPECT_EQ(s.Scripts()->Add()->ClassType(), TTestBasicScript::StaticClass())
        << "the default language applies to scripts added later";

    // True and False are found as properties of the internal class, the one whose members a script
    // reaches without naming an object.
    EXPECT_EQ(s.InternalClass()->PropertyByName(QStringLiteral("True"))->Value(), Variant(true));
    EXPECT_EQ(s.InternalClass()->PropertyByName(QStringLiteral("False"))->Value(), Variant(false));
    EXPECT_EQ(s.LibOptions()->SearchPath(), QStringList({"$(CURDIR)", "$(APPDIR)"}));
    EXPECT_FALSE(s.LibOptions()->UseScriptFiles());
    EXPECT_TRUE(s.OptionExplicit());
    EXPECT_TRUE(s.ShortBooleanEval());
    EXPECT_TRUE(s.EventSupport());
    EXPECT_TRUE(s.TypeInfoFilter().Contains(tkMethod));
    EXPECT_FALSE(s.TypeInfoFilter().Contains(tkRecord));
    EXPECT_EQ(s.MachineClass(), TatVirtualMachine::StaticClass());
    EXPECT_EQ(s.InternalInstance()->Name(), QStringLiteral("TatInternalObject"));
    // TComponent and its constructor are already defined in a new scripter, without any
    // DefineClass call from the host.
    TatMethod* create = s.ClassByName(QStringLiteral("TComponent"))->MethodByName(QStringLiteral("Create"));
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->IsClassMethod());
    EXPECT_EQ(create->ArgDefs().Items(0).Name(), QStringLiteral("AOwner"));
    EXPECT_TRUE(s.ClassByName(QStringLiteral("TScriptBaseObject"))->MethodByName(QStringLiteral("Create")));
  }
  {
    // The test classes are still registered here, yet the base scripter makes its first script as
    // a plain TatScript. It also starts with OptionExplicit off, unlike TatScripter above.
    TatCustomScripter custom(nullptr);
    EXPECT_EQ(custom.CurrentScript()->ClassType(), TatScript::StaticClass());
    EXPECT_FALSE(custom.OptionExplicit());
  }
  // The registrations would outlive this test, so a null class takes each one back. Otherwise
  // scripters in later tests could pick up the test classes.
  RegisterScriptLanguageClass(slPascal, nullptr);
  RegisterScriptLanguageClass(slBasic, nullptr);
}

TEST(ScripterNames, BuildEventHandlerName) {
  TComponent edit(nullptr);
  edit.SetName(QStringLiteral("Edit1"));
  struct TCase {
    const char* Prop;
    const char* Expected;
  };
  // A leading "on" in any letter case is dropped and the rest is appended to the component name
  // unchanged, so "onclick" gives "Edit1click" with a small c. "Ontology" shows that the prefix
  // goes even when no capital follows it, and "ON" leaves the bare component name. "Tag" has no
  // such prefix and stays whole.
  const TCase cases[] = {{"OnChange", "Edit1Change"}, {"Tag", "Edit1Tag"}, {"onclick", "Edit1click"},
                         {"ON", "Edit1"}, {"Ontology", "Edit1tology"}};
  for (const TCase& c : cases)
    EXPECT_EQ(TatCustomScripter::BuildEventHandlerName(&edit, QString::fromLatin1(c.Prop)),
              QString::fromLatin1(c.Expected));
}

// One error gives two texts. The host's handler gets the message with its unit prefix and the
// position as separate numbers, while the exception text also carries a full stop and the position
// line.
TEST(ScripterErrors, CompileErrorsCarryTheUnitAndThePosition) {
  TAsmScripter s;
  TErrorLog log;
  s.OnCompileError = log.Handler();
  s.Asm()->SetUnitName(QStringLiteral("Lib"));
  try {
    s.CompileError(QStringLiteral("X"), 3, 7, s.Asm());
    FAIL();
  } catch (const EatCompileError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unit Lib: X.\r\nSource position: 3,7"));
  }
  EXPECT_EQ(log.Msg, QStringLiteral("Unit Lib: X"));
  EXPECT_EQ(log.Row, 3);
  EXPECT_EQ(log.Col, 7);

  // The handler's answer chooses the exception: with Show off the same call ends in EAbort, with
  // Show on in EatCompileError.
  log.Show = false;
  EXPECT_THROW(s.CompileError(QStringLiteral("X"), 3, 7, s.Asm()), EAbort) << "the silent abort";

  // With no unit name the message starts directly with the error text, without an empty "Unit :"
  // prefix.
  s.Asm()->SetUnitName(String());
  log.Show = true;
  try {
    s.CompileError(QStringLiteral("Y"), 1, 2, s.Asm());
  } catch (const EatCompileError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Y.\r\nSource position: 1,2"));
  }

  // The count is taken just before the call, so the comparison holds however many errors the steps
  // above have logged. The exception must still be thrown; only the report is left out.
  int count = log.Count;
  s.Asm()->SetIsDebugScript(true);
  EXPECT_THROW(s.CompileError(QStringLiteral("Z"), 1, 1, s.Asm()), EatCompileError);
  EXPECT_EQ(log.Count, count) << "debug scripts report nothing to the host";
}

TEST(ScripterErrors, RunTimeErrorsReachTheHostWithRowAndColumn) {
  TAsmScripter s;
  TErrorLog log;
  s.OnRuntimeError = log.Handler();
  // Before any run there is no current instruction: row and column 0.
  EXPECT_THROW(s.RuntimeError(QStringLiteral("Early"), s.Asm()), EatScripterRuntime);
  EXPECT_EQ(log.Row, 0);
  EXPECT_EQ(log.Col, 0);
  EXPECT_EQ(log.Msg, QStringLiteral("Early"));

  // The unary plus turns the captureless lambda into a plain function pointer, which TMachineProc
  // pairs with a data pointer, null here because the lambda ignores it. The error is raised on the
  // machine that is running the call, so that machine can supply the position.
  s.DefineMethod(QStringLiteral("Fail"), 0, tkNone, nullptr,
                 TMachineProc(+[](void*, TatVirtualMachine* AMachine) { AMachine->RuntimeError(QStringLiteral("Broken")); },
                              nullptr));
  s.Asm()->SetUnitName(QStringLiteral("Lib"));
  s.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\n"
                                 "PushInteger 1\n"
                                 "CallProc 0 'Fail' s=1 m=TatInternalObject.Fail:call\n"
                                 "Ret"));
  try {
    s.Execute();
    FAIL();
  } catch (const EatScripterRuntime& e) {
    EXPECT_EQ(e.Row(), 3);
    EXPECT_EQ(e.Col(), 1);
    // OriginalMessage holds the unit prefix and the raised text. Message wraps that in the heading
    // and the position line, so code that shows its own position should start from
    // OriginalMessage.
    EXPECT_EQ(e.OriginalMessage(), QStringLiteral("File library Lib: Broken"));
    EXPECT_EQ(e.Message(), QStringLiteral("RUNTIME ERROR\r\nFile library Lib: Broken\r\nPosition: 3, 1"));
  }
  // One report came from the early error and one from this run, so an error passing through the
  // machine is reported once and not again on its way out.
  EXPECT_EQ(log.Count, 2);
  EXPECT_EQ(log.Row, 3);
  EXPECT_EQ(log.Col, 1);

  // The handler is still called when it asks for silence, since its answer is what turns the
  // exception into EAbort; the count therefore rises to 3.
  log.Show = false;
  EXPECT_THROW(s.Execute(), EAbort);
  EXPECT_EQ(log.Count, 3);
}

// Without a current script the operations fall into two groups. Execute, Compiled, SourceCode and
// Halt throw EatInternalError, while the compile calls, DeclareEventHandler and EvaluateExpression
// return quietly with nothing done or an empty result.
TEST(ScripterErrors, WithoutACurrentScript) {
  TAsmScripter s;
  s.SetCurrentScript(nullptr);
  try {
    s.Execute();
    FAIL();
  } catch (const EatInternalError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("INTERNAL ERROR\r\nDefault script is not available"));
  }
  EXPECT_THROW(s.Compiled(), EatInternalError);
  EXPECT_THROW(s.SourceCode(), EatInternalError);
  EXPECT_THROW(s.Halt(), EatInternalError);
  // These two calls have no expectation around them: an exception from either would fail the test.
  s.Compile();
  s.SilentCompile();
  EXPECT_EQ(s.DeclareEventHandler(QStringLiteral("Button1Click")), 0);
  EXPECT_TRUE(s.EvaluateExpression(QStringLiteral("1")).IsNull());
}

TEST(ScripterRuns, CompiledCannotChangeWhileRunningAndEvaluateGivesNullWhenIdle) {
  TAsmScripter s;
  // Nothing runs yet, so there is no running routine to evaluate in; the result is Null, not 2 and
  // not an error.
  EXPECT_TRUE(s.EvaluateExpression(QStringLiteral("1+1")).IsNull());
  String message;
  bool running = false;
  TatCustomScripter* scripter = &s;
  // The probe is called by the script itself, which is the way to look at the scripter in the
  // middle of a run. It writes through pointers so that the values can be checked after Execute
  // has returned.
  struct TProbe {
    TatCustomScripter* S;
    String* Message;
    bool* Running;
    void Run(TatVirtualMachine*) {
      *Running = S->Running();
      // The exception is caught inside the host routine. If it left the routine, the machine would
      // see a failed call and the run would not reach its Ret.
      try {
        S->SetCompiled(false);
      } catch (const EatScripterFatal& e) {
        *Message = e.Message();
      }
    }
  } probe{scripter, &message, &running};
  // MachineProc binds the member function to the address of probe, so probe has to live as long as
  // the script may call it.
  s.DefineMethod(QStringLiteral("Probe"), 0, tkNone, nullptr, MachineProc<&TProbe::Run>(&probe));
  s.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nCallProc 0 'Probe' s=1 m=TatInternalObject.Probe:call\nRet"));
  s.Execute();
  EXPECT_TRUE(running);
  EXPECT_FALSE(s.Running());
  EXPECT_EQ(message, QStringLiteral("Cannot change compiled property while script is running."));
  EXPECT_TRUE(s.Compiled());
  s.SetCompiled(true);  // the present value: nothing happens
  EXPECT_TRUE(s.Compiled());
  // The same call that failed inside the probe succeeds now, so the refusal depends on the run and
  // not on the script having been compiled.
  s.SetCompiled(false);
  EXPECT_FALSE(s.Compiled());
}

TEST(ScripterRuns, HandleQualifiedRoutinesRunInTheirScript) {
  TAsmScripter s;
  // Both scripts have a routine called Who, and only the pushed text tells which one ran.
  s.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nRet\nPrepare 0 'Who'\nPushString 'first'\nRet"));
  TVmScript* second =
      s.AddAsm(QStringLiteral("Prepare 0 '___MAIN___'\nRet\nPrepare 0 'Who'\nPushString 'second'\nRet"));
  EXPECT_EQ(s.ExecuteSubroutine(QStringLiteral("Who")), Variant(QStringLiteral("first")));
  // The qualified form is the script's handle text in square brackets, directly followed by the
  // routine name.
  String qualified = QLatin1Char('[') + TatCustomScripter::ScriptHandleText(second) + QStringLiteral("]Who");
  EXPECT_EQ(s.ExecuteSubroutine(qualified), Variant(QStringLiteral("second")));
  EXPECT_EQ(s.CurrentScript(), s.Asm()) << "the current script is restored";

  TatVirtualMachine* machine = nullptr;
  String name = qualified;
  // The name is changed in place: it goes in as "[handle]Who" and comes back as "Who", with the
  // machine of the script that the handle names.
  s.GetInfoFromRoutineName(name, machine);
  EXPECT_EQ(name, QStringLiteral("Who"));
  EXPECT_EQ(machine, second->VirtualMachine());

  struct TCase {
    String Label;
  };
  // This scripter stays alive through the loop, so its handle belongs to an existing script. The
  // call must still run nothing, because a handle counts only within the scripter that owns the
  // script.
  TAsmScripter other;
  // The labels cover zero, a number that should match no script, text that is no number, and the
  // handle of another scripter's script. None may fall back to Who in the current script, which
  // would return 'first'.
  const String unknown[] = {QStringLiteral("[0]Who"), QStringLiteral("[999999]Who"), QStringLiteral("[x]Who"),
                            QLatin1Char('[') + TatCustomScripter::ScriptHandleText(other.Asm()) + QStringLiteral("]Who")};
  for (const String& label : unknown)
    EXPECT_TRUE(s.ExecuteSubroutine(label).IsEmpty()) << label.toStdString() << ": nothing runs";

  // The text is built before the delete, since afterwards there is no script to ask for its
  // handle.
  String stale = QLatin1Char('[') + TatCustomScripter::ScriptHandleText(second) + QStringLiteral("]Who");
  delete second;
  EXPECT_TRUE(s.ExecuteSubroutine(stale).IsEmpty()) << "a freed script's handle runs nothing";
}

TEST(ScripterRuns, RunningCoversEveryScriptAndHaltStopsThemAll) {
  TAsmScripter s;
  // The script that calls Check is not the current one; the current script only gets a main
  // routine that returns at once.
  TVmScript* other = s.AddAsm(QStringLiteral("Prepare 0 '___MAIN___'\nCallProc 0 'Check' s=1 m=TatInternalObject.Check:call\n"
                                              "PushString 'after'\nRet"));
  struct TProbe {
    TatCustomScripter* S;
    bool Running = false;
    void Check(TatVirtualMachine*) {
      Running = S->Running();
      S->Halt();
    }
  } probe{&s};
  s.DefineMethod(QStringLiteral("Check"), 0, tkNone, nullptr, MachineProc<&TProbe::Check>(&probe));
  s.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nRet"));
  // The second script is compiled and run through its own machine, because Execute on the scripter
  // would run the current script.
  other->Compile();
  other->VirtualMachine()->Execute();
  EXPECT_TRUE(probe.Running) << "a script that is not the current one runs";
  EXPECT_FALSE(s.Running());
}

// A stop command halts the whole run: the level a host routine started inside the run (a
// handler run from a modal form's loop) and the level that called that routine, also when the
// stop comes from another script's routine the handler called. A plain halt ends the inner
// level only.
TEST(ScripterRuns, HaltWholeRunStopsEveryLevelInEveryScript) {
  for (const bool wholeRun : {false, true}) {
    for (const bool acrossScripts : {false, true}) {
      SCOPED_TRACE(std::string(wholeRun ? "whole run" : "halt") +
                   (acrossScripts ? ", stopped from another script" : ", stopped in the handler"));
      TAsmScripter s;
      // The second script only supplies a routine that calls Stop. It is used when the stop has to
      // arrive through another machine.
      TVmScript* other = s.AddAsm(QStringLiteral(
          "Prepare 0 '___MAIN___'\nRet\n"
          "@s: Prepare 0 'stopper'\nCallProc 0 'Stop' s=1 m=TatInternalObject.Stop:call\nRet"));
      // Main calls Outer, and Outer starts 'handler' on the same machine, which makes the inner
      // level. The handler then calls Stop directly, or Cross, which runs 'stopper' on the other
      // script's machine and reaches Stop from there.
      struct TProbe {
        TatCustomScripter* S;
        TVmScript* Other;
        bool WholeRun;
        bool Reached = false;
        void Outer(TatVirtualMachine* M) { M->ExecuteSubroutine(QStringLiteral("handler")); }
        void Cross(TatVirtualMachine*) {
          Other->VirtualMachine()->ExecuteSubroutine(QStringLiteral("stopper"));
        }
        void Stop(TatVirtualMachine*) { WholeRun ? S->HaltWholeRun() : S->Halt(); }
        // Main calls After right behind Outer, so Reached is set only if the outer level goes on
        // once the inner one has been stopped.
        void After(TatVirtualMachine*) { Reached = true; }
      } probe{&s, other, wholeRun};
      for (const auto& [name, proc] :
           {std::pair{"Outer", MachineProc<&TProbe::Outer>(&probe)},
            std::pair{"Cross", MachineProc<&TProbe::Cross>(&probe)},
            std::pair{"Stop", MachineProc<&TProbe::Stop>(&probe)},
            std::pair{"After", MachineProc<&TProbe::After>(&probe)}})
        s.DefineMethod(QLatin1String(name), 0, tkNone, nullptr, proc);
      // One arg call replaces both places marked %1, so the routine name and the member operand
      // always agree: 'Cross' with TatInternalObject.Cross, or 'Stop' with TatInternalObject.Stop.
      s.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\n"
                               "CallProc 0 'Outer' s=1 m=TatInternalObject.Outer:call\n"
                               "CallProc 0 'After' s=1 m=TatInternalObject.After:call\n"
                               "Ret\n"
                               "@h: Prepare 0 'handler'\n"
                               "CallProc 0 '%1' s=1 m=TatInternalObject.%1:call\n"
                               "Ret")
                    .arg(acrossScripts ? QStringLiteral("Cross") : QStringLiteral("Stop")));
      // Cross goes straight to the other script's machine and does not compile it, so both scripts
      // are compiled before the run.
      other->Compile();
      s.Compile();
      s.Execute();
      // A plain halt ends the handler and main carries on to After; a whole-run halt ends main as
      // well. The result must not depend on which script the stop came from.
      EXPECT_EQ(probe.Reached, !wholeRun);
      EXPECT_FALSE(s.Running());
      EXPECT_FALSE(s.Asm()->VirtualMachine()->Halted()) << "the next run starts";
    }
  }
}

TEST(ScripterStreaming, CompiledCodeTravelsWithTheComponentWhenAskedTo) {
  TAsmScripter a;
  a.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nPushInteger 42\nRet"));
  a.Compile();
  TMemoryStream without;
  without.WriteComponent(&a);
  a.SetSaveCompiledCode(true);
  TMemoryStream with;
  with.WriteComponent(&a);
  // The two streams come from the same component and differ only in the option. The growth must
  // exceed the size of the code itself, as the stream also needs something to mark it.
  EXPECT_GT(with.Size(), without.Size() + a.PCode()->Size());

  TAsmScripter b;
  // Writing leaves the position at the end of the stream, so it has to be rewound before reading.
  with.SetPosition(0);
  with.ReadComponent(&b);
  // Checked before Execute: b has not been compiled here, so code of equal size can only have come
  // from the stream.
  EXPECT_EQ(b.PCode()->Size(), a.PCode()->Size());
  EXPECT_EQ(b.Execute(), Variant(int64_t(42)));
}

TEST(ScripterDefinitions, FormsAndTheirComponents) {
  TAsmScripter s;
  // The form starts without a name on purpose. Both ways of adding it must refuse, each with its
  // own wording, because the name becomes the property through which scripts reach the form.
  TComponent form(nullptr);
  try {
    s.AddForm(&form);
    FAIL();
  } catch (const EatDefinitionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Definition ERROR\r\nCannot add form without a name"));
  }
  try {
    s.AddDataModule(&form);
    FAIL();
  } catch (const EatDefinitionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Definition ERROR\r\nCannot add data module without a name"));
  }
  try {
    s.AddFunction(QStringLiteral("F"), nullptr);
  } catch (const EatDefinitionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Definition ERROR\r\nUse SetProc instead"));
  }
  form.SetName(QStringLiteral("Form1"));
  // The form owns both components and frees them, so the test never deletes them.
  auto* button = new TComponent(&form);
  button->SetName(QStringLiteral("Button1"));
  new TComponent(&form);  // no name: not published
  // The second argument names the script class. The form itself becomes the property Form1, and
  // its named components become properties of TForm1.
  s.AddForm(&form, QStringLiteral("TForm1"));
  EXPECT_TRUE(s.PropertyExists(QStringLiteral("Form1")));
  TatClass* cls = s.ClassByName(QStringLiteral("TForm1"));
  ASSERT_TRUE(cls);
  TatProperty* prop = cls->PropertyByName(QStringLiteral("Button1"));
  ASSERT_TRUE(prop);
  // The property only finds a component by name, so a script can read it but cannot put another
  // object in its place.
  EXPECT_FALSE(prop->Writeable());
  // The getter finds the component of that name in the object it is called on.
  s.SetCode(QStringLiteral("Prepare 0 '___MAIN___'\nCallProc 0 'Form1' m=TatInternalObject.Form1:get\n"
                                 "PushOutput 0\nCallProc 'Button1' m=TForm1.Button1:get\nPushOutput 0\nRet"));
  EXPECT_EQ(VarToObject(s.Execute()), button);
}

TEST(ScripterDefinitions, ScriptFormClassMustImplementTheFormInterface) {
  TAsmScripter s;
  try {
    // The class is refused while it is not registered as a form class and accepted after the
    // registration below, although the class itself has not changed. The refusal therefore has to
    // be checked first.
    s.SetScriptFormClass(TComponent::StaticClass());
    FAIL();
  } catch (const EatDefinitionError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Definition ERROR\r\nInvalid value for property ScriptFormClass. "
                                          "Class TComponent does not implement interface IScriptBasedForm"));
  }
  RegisterScriptBasedFormClass(TComponent::StaticClass());
  s.SetScriptFormClass(TComponent::StaticClass());
  EXPECT_EQ(s.ScriptFormClass(), TComponent::StaticClass());
}

TEST(ScripterClasses, AssigningARegistryTakesOverItsClassesAndMembers) {
  TatCustomScripter source(nullptr);
  TatClass* component = source.DefineClass(TComponent::StaticClass());
  struct TNoop {
    void Run(TatVirtualMachine*) {}
  } noop;
  // Ping takes two arguments, one of them with a default. Both counts are checked on the target,
  // so a copy that kept only the name and the routine would fail.
  component->DefineMethod(QStringLiteral("Ping"), 2, tkInteger, nullptr,
                          MachineProc<&TNoop::Run>(&noop), false, 1);
  // The constant becomes a property of the source's internal class, so it reaches the target only
  // if the members of that class are taken over too.
  source.AddConstant(QStringLiteral("Answer"), Variant(42));

  TatCustomScripter target(nullptr);
  // Kept to show that the object itself survives SetClasses, not just a class with equal content.
  TatClass* internalBefore = target.InternalClass();
  target.SetClasses(*source.Classes());

  // The method was defined as "Ping" and is looked up as "ping": member names ignore case.
  TatMethod* ping = target.ClassByName(QStringLiteral("TComponent"))
                        ->MethodByName(QStringLiteral("ping"));
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->ArgCount(), 2);
  EXPECT_EQ(ping->DefArgCount(), 1);
  EXPECT_TRUE(target.ClassByName(QStringLiteral("TComponent"))->MethodByName(QStringLiteral("Create")))
      << "members the target had stay";
  EXPECT_EQ(target.InternalClass(), internalBefore) << "the scripter's own internal class is kept";
  EXPECT_EQ(target.InternalClass()->PropertyByName(QStringLiteral("Answer"))->Value(), Variant(42));
  // Equal counts also show that TComponent was merged into the class the target already had and
  // not added a second time.
  EXPECT_EQ(source.Classes()->Count(), target.Classes()->Count())
      << "the internal classes of the source's script units stay behind";
}

}  // namespace
}  // namespace orv
