// Script routines bound to host events through event adapters: arguments and var parameters,
// placement beside the host's handler, removal, suppression, reading and clearing event
// properties from scripts, recompiles, and components freed while bound.

#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/event_broker.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace orv {

// Drives script-to-event bindings end to end on one button. A script's main block assigns a
// routine name to a button property, the scripter's broker puts a dispatcher behind the event, and
// raising the event on the button runs the script routine, the host handler or both. Host and
// script write to one shared log, so most checks compare the order of its lines or the state of
// the event field. Event adapters have to be registered before a script binds, and set and unset
// modes have to be chosen before the assignment they are to govern.
ORV_EVENT(TEbNotifyEvent, void(TObject* Sender))
ORV_EVENT(TEbKeyEvent, void(TObject* Sender, int32_t& Key, String Text))
ORV_EVENT(TEbQueryEvent, bool(TObject* Sender, double Amount))
ORV_EVENT(TXEvent, void(TObject* Sender))
ORV_IMPLEMENT_EVENT(TEbNotifyEvent, "Sender")
ORV_IMPLEMENT_EVENT(TEbKeyEvent, "Sender", "Key", "Text")
ORV_IMPLEMENT_EVENT(TEbQueryEvent, "Sender", "Amount")
ORV_IMPLEMENT_EVENT(TXEvent, "Sender")

namespace {

// Each raising method tests its field first, so an event that a test has cleared makes the call do
// nothing instead of calling through an empty method.
class TEbButton : public TComponent {
  ORV_CLASS(TEbButton, TComponent)
public:
  using TComponent::TComponent;
  void Click() {
    if (FOnClick) FOnClick(this);
  }
  // AKey is a local copy that the handlers get by reference, so what they write shows in the
  // return value alone; the caller's variable stays as it was.
  int32_t Key(int32_t AKey, const String& AText) {
    if (FOnKey) FOnKey(this, AKey, AText);
    return AKey;
  }
  // An unbound event also answers false, so a test that wants to see the routine itself needs a
  // case that answers true.
  bool Query(double AAmount) { return FOnQuery ? FOnQuery(this, AAmount) : false; }
  TEbNotifyEvent FOnClick;
  TEbKeyEvent FOnKey;
  TEbQueryEvent FOnQuery;
  TXEvent FOnX;
};

// A library's own dispatcher class with a handler written out.
class TEbDispatcher : public TatEventDispatcher {
  ORV_CLASS(TEbDispatcher, TatEventDispatcher)
public:
  using TatEventDispatcher::TatEventDispatcher;
  // The address of this method is registered as the handler code for TEbKeyEvent, so its
  // parameters must match that event's. Key goes on to Fire as a reference, which lets the
  // script's change reach whoever raised the event.
  void __TEbKeyEvent(TObject* Sender, int32_t& Key, String Text) {
    Fire<TEbKeyEvent>(Sender, Key, Text);
  }
};

// What ran, in order: host handlers and the script's Log calls.
struct TEbLog : public TObject {
  QStringList Lines;
  void HostClick(TObject*) { Lines << QStringLiteral("host"); }
  void HostKey(TObject*, int32_t& AKey, String AText) {
    Lines << QStringLiteral("host %1 %2").arg(AKey).arg(AText);
  }
  void Log(TatVirtualMachine* AMachine) { Lines << AMachine->GetInputArgAsString(0); }
  // Answers through the reference: false there stops the event call that is about to run.
  void Refuse(TatEventDispatcher*, bool& AExecute) { AExecute = false; }
};

}  // namespace

// The left names are what scripts assign to and what GetPropInfo looks up; reading and writing go
// straight to the fields, so a test can compare a field with what the broker stored.
ORV_IMPLEMENT_PUBLISHED(TEbButton, "EventBrokerTest",
                        ORV_PROPERTY(OnClick, FOnClick, FOnClick),
                        ORV_PROPERTY(OnKey, FOnKey, FOnKey),
                        ORV_PROPERTY(OnQuery, FOnQuery, FOnQuery),
                        ORV_PROPERTY(OnX, FOnX, FOnX))
ORV_IMPLEMENT_CLASS(TEbDispatcher, "EventBrokerTest")

namespace {

// Run swaps the empty main block at the end for the test's own. The routines above it have a
// statement after their begin, so the searched text matches nowhere else; an empty routine written
// in the same shape would be replaced too.
constexpr const char* HandlersSource = R"(
procedure Clicked(Sender: TObject);
begin
  if Sender = Button1 then Log('script') else Log('other sender');
end;

procedure Second(Sender: TObject);
begin
  Log('second');
end;

procedure Keyed(Sender: TObject; var Key: Integer; Text: string);
begin
  Log('key ' + Text);
  Key := Key * 10;
end;

function Asked(Sender: TObject; Amount: Double): Boolean;
begin
  Result := Amount > 1;
end;

begin
end;
)";

// Members are destroyed in reverse order, so the scripter goes first, while the button and the log
// it points to still exist. Keep S declared last.
class EventBroker : public ::testing::Test {
protected:
  // Runs once for each suite built on this fixture, so the same adapters are defined several times
  // in one process. TXEvent is left out on purpose: the test for a missing adapter needs it
  // unregistered.
  static void SetUpTestSuite() {
    RegisterPascalScript();
    DefineEventAdapter<TEbNotifyEvent>();
    DefineEventAdapter<TEbQueryEvent>();
    DefineEventAdapter(TypeInfo<TEbKeyEvent>(), TEbDispatcher::StaticClass(),
                       MethodCodeOf<&TEbDispatcher::__TEbKeyEvent>(), true);
  }

  EventBroker() { S = NewScripter(); }

  // Every scripter made here refers to the same button and log, which lets two scripters meet on
  // one event.
  std::unique_ptr<TatScripter> NewScripter() {
    auto scripter = std::make_unique<TatScripter>(nullptr);
    scripter->DefineMethod(QStringLiteral("Log"), 1, tkNone, nullptr,
                           MachineProc<&TEbLog::Log>(&Log));
    scripter->DefineClass(TEbButton::StaticClass());
    // This is the address the button has now. After a test replaces Button, an existing scripter
    // still has the old one under this name and a new scripter is needed.
    scripter->AddObject(QStringLiteral("Button1"), Button.get());
    return scripter;
  }

  static void SetSource(TatScript* AScript, const String& ASource) {
    TStringList lines;
    lines.SetText(ASource);
    AScript->SetSourceCode(&lines);
  }

  // Compiles the handlers and runs a main block (the handlers stay the same).
  Variant Run(TatScripter& AScripter, const String& AMain) {
    String source = QString::fromUtf8(HandlersSource);
    // The replacement covers the main block only, so routine names and their order stay the same
    // from one run to the next.
    source.replace(QStringLiteral("begin\nend;\n"), AMain);
    SetSource(AScripter.CurrentScript(), source);
    return AScripter.Execute();
  }
  Variant Run(const String& AMain) { return Run(*S, AMain); }

  // Goes through S, so it can't be used once a test has reset the scripter.
  TatScripterEventBroker* Broker() { return S->EventBroker(); }

  std::unique_ptr<TEbButton> Button = std::make_unique<TEbButton>(nullptr);
  TEbLog Log;
  std::unique_ptr<TatScripter> S;
};

TEST_F(EventBroker, AScriptBindingRunsWithItsArgumentsAndWritesVarArgumentsBack) {
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; Button1.OnKey := 'Keyed'; "
                     "Button1.OnQuery := 'Asked'; end;"));
  Button->Click();
  // Key passes 4 by reference, Keyed logs the text and stores 4 * 10, and the button returns 40.
  EXPECT_EQ(Button->Key(4, QStringLiteral("abc")), 40) << "a hand-written dispatcher";
  EXPECT_EQ(Log.Lines, QStringList({"script", "key abc"}));
  EXPECT_TRUE(Button->Query(2.5)) << "a function event takes the routine's result";
  EXPECT_FALSE(Button->Query(0.5));
  // One dispatcher for each of the three bound events.
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 3);
  EXPECT_EQ(Broker()->GetAssignedRoutineName(Button.get(), QStringLiteral("OnKey"), S.get()),
            QStringLiteral("Keyed"));
  // Index 1 is the second binding made, OnKey. Its class shows that the dispatcher is created from
  // the class given with the adapter.
  EXPECT_EQ(Broker()->Dispatchers()->Items(1)->ClassType(), TEbDispatcher::StaticClass());
}

struct TPlacementCase {
  const char* Name;
  TEventSetMode Mode;
  QStringList Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TPlacementCase)

class EventPlacement : public EventBroker, public ::testing::WithParamInterface<TPlacementCase> {};

TEST_P(EventPlacement, TheHostHandlerRunsAsPlaced) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  // The mode has to be set before Run, because the assignment in the main block is what uses it.
  S->SetEventSetMode(GetParam().Mode);
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; end;"));
  Button->Click();
  EXPECT_EQ(Log.Lines, GetParam().Expected);
}

// All three cases start from the same host handler: Replace silences it, Top puts the script
// before it and Bottom after it.
INSTANTIATE_TEST_SUITE_P(
    Modes, EventPlacement,
    ::testing::Values(TPlacementCase{"Replace", esReplaceEvent, {"script"}},
                      TPlacementCase{"Top", esAddEventOnTop, {"script", "host"}},
                      TPlacementCase{"Bottom", esAddEventOnBottom, {"host", "script"}}),
    test::CaseName());

// Each binding on top goes before the earlier ones, giving second, script, host. Taking out
// Clicked removes the middle link, so Second has to be joined to the host handler or the host's
// line would be lost.
TEST_F(EventBroker, RemovingTheFirstOfTwoBindingsRewiresTheSecond) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  const TMethod host = Button->FOnClick;
  S->SetEventSetMode(esAddEventOnTop);
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; Button1.OnClick := 'Second'; end;"));
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"second", "script", "host"}));

  Log.Lines.clear();
  // The broker names a routine together with its script, as the handle in brackets followed by the
  // routine name, so the text to unset has to carry the same handle.
  const String clicked = QStringLiteral("[%1]Clicked").arg(
      TatCustomScripter::ScriptHandleText(S->CurrentScript()));
  EXPECT_TRUE(Broker()->UnsetEvent(Button.get(), QStringLiteral("OnClick"), clicked, S.get()));
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"second", "host"}));
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 1);

  // Takes off whatever is still bound, and answers false when there is nothing left, as the second
  // call shows.
  EXPECT_TRUE(Broker()->UnsetEvents(Button.get(), QStringLiteral("OnClick")));
  EXPECT_EQ(TMethod(Button->FOnClick), host) << "the host handler is back";
  EXPECT_FALSE(Broker()->UnsetEvents(Button.get(), QStringLiteral("OnClick")));
}

TEST_F(EventBroker, AnExecuteEventHandlerThatSaysNoSuppressesTheWholeCall) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  // With the script at the bottom the host would run first, so an empty log proves that the
  // refusal comes before the whole chain and not just before the script's part.
  S->SetEventSetMode(esAddEventOnBottom);
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; end;"));
  Broker()->OnExecuteEvent = Bind<&TEbLog::Refuse>(&Log);
  Button->Click();
  EXPECT_TRUE(Log.Lines.isEmpty()) << Log.Lines.join(u',').toStdString();
}

TEST_F(EventBroker, ReadingAnEventGivesTheRoutineOrTheHandlerAddresses) {
  EXPECT_EQ(Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; "
                               "Result := Button1.OnClick; end;")),
            Variant(QStringLiteral("[%1]Clicked")
                        .arg(TatCustomScripter::ScriptHandleText(S->CurrentScript()))));
  // A second scripter has its own broker and didn't make this binding, so it can't name the
  // routine and gets a text with two addresses instead.
  auto other = NewScripter();
  const String text =
      VarToString(Run(*other, QStringLiteral("begin Result := Button1.OnClick; end;")));
  // An at sign and two groups of at least four upper-case hex digits; the addresses differ from
  // run to run, so only the shape is checked.
  const QRegularExpression addresses(QStringLiteral("^@[0-9A-F]{4,}-[0-9A-F]{4,}$"));
  EXPECT_TRUE(addresses.match(text).hasMatch())
      << text.toStdString();
  Log.Lines.clear();
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"script"})) << "reading changed nothing";
}

struct TClearCase {
  const char* Name;
  Variant Value;
};
ORV_CASE_PRINTS_ITS_NAME(TClearCase)

class EventClearing : public EventBroker, public ::testing::WithParamInterface<TClearCase> {};

// The three steps build on each other: the first leaves a binding that the second removes, and the
// second leaves the host handler that the third clears. Reordering them changes what each one
// proves.
TEST_P(EventClearing, ZeroEmptyTextAndNullClearTheEventAsTheUnsetModeSays) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  const TMethod host = Button->FOnClick;
  // Calling the setter directly with the property's info keeps the value in exactly the Variant
  // kind of the case, where a script literal would choose its own.
  PPropInfo info = GetPropInfo(Button.get(), QStringLiteral("OnClick"));
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; end;"));

  // Replace with nil: a binding to no routine, which runs nothing (not the main block).
  Broker()->TranslateMethodSetter(nullptr, Button.get(), info, GetParam().Value);
  Log.Lines.clear();
  Button->Click();
  EXPECT_TRUE(Log.Lines.isEmpty()) << Log.Lines.join(u',').toStdString();

  // This mode goes back to the handler from before any binding and drops the dispatchers,
  // including the one that runs nothing.
  S->SetEventUnsetMode(euOriginalEvent);
  Broker()->TranslateMethodSetter(nullptr, Button.get(), info, GetParam().Value);
  EXPECT_EQ(TMethod(Button->FOnClick), host);
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 0);

  // Nothing is bound any more, yet the host handler goes as well: this mode empties the event
  // itself.
  S->SetEventUnsetMode(euClearEvent);
  Broker()->TranslateMethodSetter(nullptr, Button.get(), info, GetParam().Value);
  EXPECT_FALSE(Button->FOnClick);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EventClearing,
    ::testing::Values(TClearCase{"Integer", Variant(int32_t(0))},
                      TClearCase{"Int64", Variant(int64_t(0))},
                      TClearCase{"Byte", Variant(uint8_t(0))},
                      TClearCase{"Word", Variant(uint16_t(0))},
                      TClearCase{"Smallint", Variant(int16_t(0))},
                      TClearCase{"EmptyText", Variant(String())},
                      TClearCase{"Null", Variant::Null()}),
    test::CaseName());

TEST_F(EventBroker, AScriptAssigningZeroClearsAndPreviousModeDropsItsOwnBindingOnly) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  S->SetEventSetMode(esAddEventOnTop);
  // Both modes are set before Run because the main block binds and then clears. The zero takes
  // away Clicked alone, so the host's line remains.
  S->SetEventUnsetMode(euPreviousEvent);
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; Button1.OnClick := 0; end;"));
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"host"}));
}

TEST_F(EventBroker, AnEventWithoutAdapterNamesThePropertyAndItsType) {
  try {
    Run(QStringLiteral("begin Button1.OnX := 'Clicked'; end;"));
    FAIL();
  } catch (const EatScripterRuntime& e) {
    // The message is searched rather than compared whole, so text around it, such as a position,
    // doesn't matter.
    EXPECT_TRUE(e.Message().contains(
        QStringLiteral("Event adapter not defined for 'OnX' property (TXEvent)")))
        << e.Message().toStdString();
  }
  // Called without a script, an unknown property and a missing instance raise the fatal error
  // type, not the runtime error that a running script gives.
  EXPECT_THROW(Broker()->SetEvent(Button.get(), QStringLiteral("OnNothing"), QStringLiteral("A"),
                                  S.get(), epReplaceCall),
               EatScripterFatal);
  EXPECT_THROW(Broker()->SetEvent(nullptr, QStringLiteral("OnClick"), QStringLiteral("A"),
                                  S.get(), epReplaceCall),
               EatScripterFatal);
}

// Each case spoils one argument and keeps the others valid, so the message identifies the check
// that refused. The adapter registry is shared by the whole process, hence the checks that nothing
// was added.
TEST_F(EventBroker, DefineEventAdapterRefusesWhatCannotServe) {
  struct TCase {
    PTypeInfo Type;
    TClass Class;
    TMethodCode Code;
    const char* Message;
  };
  const TMethodCode code = EventHandlerCode<TXEvent>();
  const TCase cases[] = {
      {nullptr, TatEventDispatcher::StaticClass(), code,
       "Invalid procedure type information on DefineEventAdapter"},
      {TypeInfo<int32_t>(), TatEventDispatcher::StaticClass(), code,
       "Invalid procedure type information on DefineEventAdapter"},
      {TypeInfo<TXEvent>(), nullptr, code, "Invalid class reference on DefineEventAdapter"},
      {TypeInfo<TXEvent>(), TatEventDispatcher::StaticClass(), nullptr,
       "Invalid method pointer on DefineEventAdapter"},
  };
  for (const TCase& c : cases) {
    try {
      DefineEventAdapter(c.Type, c.Class, c.Code, true);
      // Reached when nothing was thrown; it records the failure and lets the remaining cases run.
      ADD_FAILURE() << c.Message;
    } catch (const EatScripterFatal& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  // A refused call must leave no half-made adapter, or the test that binds OnX would find one.
  EXPECT_FALSE(EventAdapters()->FindAdapter(TypeInfo<TXEvent>()));
  const int count = EventAdapters()->Count();
  EXPECT_EQ(DefineEventAdapter<TEbNotifyEvent>(),
            EventAdapters()->FindAdapter(TypeInfo<TEbNotifyEvent>()))
      << "checked registration reuses the adapter";
  EXPECT_EQ(EventAdapters()->Count(), count);
}

TEST_F(EventBroker, ARecompileKeepsBindingsWhoseRoutineStillExists) {
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; Button1.OnKey := 'Keyed'; end;"));
  String source = QString::fromUtf8(HandlersSource);
  // Changes the routine's heading alone, so its old name no longer exists while Clicked is
  // untouched.
  source.replace(QStringLiteral("procedure Keyed"), QStringLiteral("procedure Renamed"));
  // The source changes under a refactoring (as the IDE renames a handler), which leaves the
  // bindings to the recompile.
  S->CurrentScript()->BeginRefactoring();
  SetSource(S->CurrentScript(), source);
  S->CurrentScript()->EndRefactoring();
  // The new source is set but not compiled, and both bindings are still there.
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 2);
  // Compiles without executing, so the main block can't bind again and what remains was kept by
  // the recompile.
  S->Compile();
  Button->Click();
  // Had the binding survived, Keyed would have turned 3 into 30; the event is empty, so 3 comes
  // back.
  EXPECT_EQ(Button->Key(3, QStringLiteral("x")), 3) << "the binding of the lost routine went";
  EXPECT_EQ(Log.Lines, QStringList({"script"}));
  EXPECT_FALSE(Button->FOnKey);
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 1);
}

// The current script does have a Clicked, so falling back to the bare name would log the script's
// line. A handle that names no script has to run nothing, raise nothing and leave the host handler
// working.
TEST_F(EventBroker, AnUnknownScriptHandleRunsNothing) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  S->SetEventSetMode(esAddEventOnBottom);
  Run(QStringLiteral("begin Button1.OnClick := '[2000000000]Clicked'; end;"));
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"host"}));
}

TEST_F(EventBroker, AFreedScriptUnitTakesItsBindingsWithIt) {
  TatScript* unit = S->Scripts()->Add();
  SetSource(unit, QString::fromUtf8(HandlersSource));
  unit->Compile();
  // The last argument names the unit whose routine is meant. No host handler was there, so
  // deleting the unit has to leave the event empty.
  Broker()->SetEvent(Button.get(), QStringLiteral("OnClick"), QStringLiteral("Second"), S.get(),
                     epReplaceCall, unit);
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"second"})) << "runs in its own unit, not the current one";
  delete unit;
  EXPECT_FALSE(Button->FOnClick);
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 0);
}

TEST_F(EventBroker, AComponentFreedWhileBoundLeavesNothingDangling) {
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; Button1.OnKey := 'Keyed'; end;"));
  Button.reset();
  // Freeing the button leaves both dispatchers in the list with their instance cleared. This is an
  // ASSERT because the next line reads item 0.
  ASSERT_EQ(Broker()->Dispatchers()->Count(), 2);
  EXPECT_FALSE(Broker()->Dispatchers()->Items(0)->Instance());
  S->Compile();  // drops the bindings of the freed component
  EXPECT_EQ(Broker()->Dispatchers()->Count(), 0);

  // The same with the scripter going first and then the component.
  Button = std::make_unique<TEbButton>(nullptr);
  // S still holds the first button under the name Button1, so the new button needs a scripter of
  // its own.
  auto other = NewScripter();
  Run(*other, QStringLiteral("begin Button1.OnClick := 'Clicked'; end;"));
  Button.reset();
  other.reset();
}

TEST_F(EventBroker, AScripterGoingRestoresTheHostHandlers) {
  Button->FOnClick = Bind<&TEbLog::HostClick>(&Log);
  const TMethod host = Button->FOnClick;
  S->SetEventSetMode(esAddEventOnTop);
  Run(QStringLiteral("begin Button1.OnClick := 'Clicked'; end;"));
  // Broker() must not be called from here on; the event field itself is what shows that the host
  // handler was put back.
  S.reset();
  EXPECT_EQ(TMethod(Button->FOnClick), host);
  Button->Click();
  EXPECT_EQ(Log.Lines, QStringList({"host"}));
}

TEST_F(EventBroker, APlainObjectFreedWhileBoundIsNotTouchedAgain) {
  // Not a component: nothing tells the broker it went; its handle does.
  struct TPlain : public TObject {
    TEbNotifyEvent FOnClick;
  };
  // Copying the button's property info keeps the name and event type, so the adapter for
  // TEbNotifyEvent is still found; the two procs are then redirected to the field of TPlain, which
  // publishes no property.
  static TPropInfo info = *GetPropInfo(TEbButton::StaticClass(), QStringLiteral("OnClick"));
  info.GetProc = [](const TObject* AInstance, const TPropInfo*, void* AValue) {
    *static_cast<TMethod*>(AValue) = static_cast<const TPlain*>(AInstance)->FOnClick;
  };
  info.SetProc = [](TObject* AInstance, const TPropInfo*, const void* AValue) {
    static_cast<TPlain*>(AInstance)->FOnClick = *static_cast<const TMethod*>(AValue);
  };
  auto plain = std::make_unique<TPlain>();
  // Compiles the handlers without binding anything, so that Clicked exists for the direct call
  // below.
  Run(QStringLiteral("begin end;"));
  Broker()->InternalSetEvent(plain.get(), &info, nullptr, epReplaceCall, S.get(),
                             QStringLiteral("Clicked"));
  // Without a real binding, freeing the object and the scripter would prove nothing.
  ASSERT_TRUE(plain->FOnClick);
  plain.reset();
  S.reset();  // unsets what it can: the plain object is gone
}

}  // namespace
}  // namespace orv
