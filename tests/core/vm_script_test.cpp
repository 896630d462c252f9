// The machine inside a scripter: binding registered members (by index and by name), late
// binding, default properties, class references and casts, automation objects, run-time errors
// with source positions, and host code running script routines.

#include "tests/core/vm_test_script.h"

#include "platform/classes/strings.h"
#include "platform/rtl/dispatch.h"
#include "source/core/linker.h"

#include <gtest/gtest.h>

namespace orv {

// Host object behind most of the tests. FValue backs both Value and Add, so a test can see the
// effect of one through the other. FItems backs Items, and its accessors index it directly, so
// script code must keep both indexes within 0 to 2.
class TVmThing : public TObject {
  ORV_CLASS(TVmThing, TObject)
public:
  TVmThing() = default;
  int32_t FValue = 0;
  Variant FItems[3][3];
};
ORV_IMPLEMENT_CLASS(TVmThing, "VmTest")

class TVmSpecialThing : public TVmThing {
  // Derives from TVmThing so that a test object can pass an is-test and a cast against its base
  // class.
  ORV_CLASS(TVmSpecialThing, TVmThing)
public:
  TVmSpecialThing() = default;
};
ORV_IMPLEMENT_CLASS(TVmSpecialThing, "VmTest")

class TVmOther : public TObject {
  // Shares no ancestor with TVmThing below TObject, which makes it the negative case for is-tests
  // and casts. Having no default property, it is also the object that cannot be indexed.
  ORV_CLASS(TVmOther, TObject)
public:
  TVmOther() = default;
};
ORV_IMPLEMENT_CLASS(TVmOther, "VmTest")

namespace {

// The cast is unchecked, so use this just in routines registered on TVmThing, where the current
// object is one.
TVmThing* Thing(TatVirtualMachine* M) { return static_cast<TVmThing*>(M->CurrentObject()); }

// Registers TVmThing with Add (method), Value (property), Items (default, two indexes), Sum
// (three arguments, one with a default) and a write-only Sink; AReversed registers the members in
// the other order (and TVmOther before TVmThing).
void DefineThing(TatCustomScripter& AScripter, bool AReversed) {
  // The order of the DefineClass calls decides the class index. Putting TVmOther first gives
  // TVmThing a different index from the one it has in the normal order, which the by-name linking
  // test asserts before it relies on it.
  if (AReversed) AScripter.DefineClass(TVmOther::StaticClass());
  TatClass* cls = AScripter.DefineClass(TVmThing::StaticClass());
  if (!AReversed) AScripter.DefineClass(TVmOther::StaticClass());
  auto add = [&]() {
    // Returns the new total rather than the amount added: with FValue at 40 and an argument of 2
    // it stores and returns 42.
    cls->DefineMethod(QStringLiteral("Add"), 1, tkInteger, nullptr,
                      TMachineProc(
                          [](void*, TatVirtualMachine* M) {
                            Thing(M)->FValue += M->GetInputArgAsInteger(0);
                            M->ReturnOutputArg(Variant(Thing(M)->FValue));
                          },
                          nullptr));
  };
  auto value = [&]() {
    cls->DefineProp(QStringLiteral("Value"), tkInteger,
                    TMachineProc([](void*, TatVirtualMachine* M) { M->ReturnOutputArg(Variant(Thing(M)->FValue)); },
                                 nullptr),
                    TMachineProc([](void*, TatVirtualMachine* M) { Thing(M)->FValue = M->GetInputArgAsInteger(0); },
                                 nullptr));
  };
  auto sum = [&]() {
    cls->DefineMethod(QStringLiteral("Sum"), 3, tkInteger, nullptr,
                      TMachineProc(
                          [](void*, TatVirtualMachine* M) {
                            // The count covers the arguments the script wrote, without filling in
                            // the default. Sum(1, 2) therefore sees two, adds them to 3 and then
                            // adds 100, giving 103. That odd result lets a test tell that the
                            // default was taken.
                            const int count = M->InputArgCount();
                            int total = 0;
                            for (int i = 0; i < count; ++i) total += M->GetInputArgAsInteger(i);
                            if (count < 3) total += 100;  // the default of the third
                            M->ReturnOutputArg(Variant(total));
                          },
                          nullptr),
                      false, 1);
  };
  if (AReversed) {
    sum();
    value();
    add();
  } else {
    add();
    value();
    sum();
  }
  // Registered after the reorderable members, and the returned property is kept because
  // SetDefaultProperty needs it. The trailing 2 is the number of indexes.
  TatProperty* items = cls->DefineProp(
      QStringLiteral("Items"), tkVariant,
      TMachineProc([](void*, TatVirtualMachine* M) {
        M->ReturnOutputArg(Thing(M)->FItems[M->GetArrayIndexAsInteger(0)][M->GetArrayIndexAsInteger(1)]);
      }, nullptr),
      TMachineProc([](void*, TatVirtualMachine* M) {
        // In a setter the assigned value is input argument 0, while the indexes come through their
        // own accessor and so do not shift it.
        Thing(M)->FItems[M->GetArrayIndexAsInteger(0)][M->GetArrayIndexAsInteger(1)] = M->GetInputArg(0);
      }, nullptr),
      nullptr, false, 2);
  cls->SetDefaultProperty(items);
  // The empty getter is what makes a read of Sink fail with a message. The setter has a body that
  // does nothing, so the property still counts as writable.
  cls->DefineProp(QStringLiteral("Sink"), tkInteger, TMachineProc(),
                  TMachineProc([](void*, TatVirtualMachine*) {}, nullptr));
  // Has an entry in the class but an empty routine, to reach the "was not defined" message as
  // opposed to the one for an unknown name.
  cls->DefineMethod(QStringLiteral("Hollow"), 0, tkNone, nullptr, TMachineProc());
  AScripter.DefineClass(TVmSpecialThing::StaticClass());
}

// Gives the object's handle as decimal text, ready to be put into assembler code as a PushInteger
// operand. The script holds a bare number, so the object has to outlive the run.
String H(TObject* AObject) { return QString::number(ObjectToHandle(AObject)); }

TEST(MachineLinking, BoundMembersByIndex) {
  TVmScripter s;
  DefineThing(s, false);
  TVmThing thing;
  // Operand order differs by kind of access: a call pushes the object and then its arguments,
  // while an assignment pushes the value first and the object last. Add works on a fresh FValue of
  // 0 and returns 5, then Value is set to 7 and read back, so the array is [5, 7].
  const Variant r = s.Run(QStringLiteral(R"(Prepare 0 'main'
 PushInteger %1
 PushInteger 5
 CallProc b=1 s=1 m=TVmThing.Add:call
 PushOutput 0
 PushInteger 7
 PushInteger %1
 CallProc b=255 m=TVmThing.Value:set
 PushInteger %1
 CallProc m=TVmThing.Value:get
 PushOutput 0
 ArrayOf 2
 Ret)")
                              .arg(H(&thing)));
  EXPECT_EQ(r.GetElement({0}), V(5));
  EXPECT_EQ(r.GetElement({1}), V(7));
}

TEST(MachineLinking, ByNameAgainstAReorderedRegistryBindsTheSameRoutines) {
  // The code is written against one registry and linked, by name, against another that lists
  // the classes and members in another order.
  TVmScripter writer;
  DefineThing(writer, false);
  TVmScripter s;
  DefineThing(s, true);
  // Guards the test itself: if both registries gave the class the same index, linking by index
  // could succeed too and the results would prove nothing about names.
  ASSERT_NE(writer.ClassByName("TVmThing")->Index(), s.ClassByName("TVmThing")->Index());
  TVmThing thing;
  // Makes the writer's class list the one the member references in the code are encoded against.
  // Those indexes do not fit the class list of s, so linking has to go through the names.
  s.Vm()->MemberRegistry = writer.Classes();
  s.SetCode(QStringLiteral(R"(Prepare 0 'main'
 PushInteger %1
 PushInteger 5
 CallProc b=1 s=1 m=TVmThing.Add:call
 PushOutput 0
 PushInteger 9
 PushInteger %1
 CallProc b=255 m=TVmThing.Value:set
 PushInteger %1
 CallProc m=TVmThing.Value:get
 PushOutput 0
 PushInteger %1
 PushInteger 1
 PushInteger 2
 CallProc b=2 s=1 m=TVmThing.Sum:call
 PushOutput 0
 ArrayOf 3
 Ret)")
                .arg(H(&thing)));
  s.Compile();
  // Makes the coming run link by name instead of trusting the stored indexes. The last check of
  // the test shows that the flag reads true again afterwards, so it has to be cleared for every
  // run that needs it.
  s.Machine()->SetFastSolving(false);
  const Variant r = s.Execute();
  EXPECT_EQ(r.GetElement({0}), V(5));
  EXPECT_EQ(r.GetElement({1}), V(9));
  EXPECT_EQ(r.GetElement({2}), V(103));
  EXPECT_TRUE(s.Machine()->FastSolving());
}

TEST(MachineLinking, MissingClassOrMemberOfLoadedCode) {
  TVmScripter writer;
  DefineThing(writer, false);
  // Added to the writer alone, so that the first case can name a member of TVmOther when the code
  // is assembled and then fail on the class when it is linked.
  writer.ClassByName("TVmOther")->DefineMethod(QStringLiteral("Go"), 0, tkNone, nullptr,
                                               TMachineProc([](void*, TatVirtualMachine*) {}, nullptr));
  struct {
    const char* Code;
    const char* Message;
  } cases[] = {
      {"CallProc m=TVmOther.Go:call", "Error in loaded compiled code: Class \"TVmOther\" not registered"},
      {"CallProc m=TVmThing.Add:call", "Error in loaded compiled code: Method \"TVmThing.Add\" not registered"},
      {"CallProc m=TVmThing.Value:get", "Error in loaded compiled code: Property \"TVmThing.Value\" not registered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    TVmScripter s;
    s.DefineClass(TVmThing::StaticClass());  // without members, and without TVmOther
    s.Vm()->MemberRegistry = writer.Classes();
    // The zero object plays no part in the expected message: linking fails on the missing name
    // before the call could complain about its object.
    s.SetCode(QStringLiteral("Prepare 0 'main'\n PushInteger 0\n %1\n Ret").arg(QLatin1String(c.Code)));
    s.Compile();
    s.Machine()->SetFastSolving(false);
    try {
      // Compile stands outside the try block because the linking error is expected from Execute.
      s.Execute();
      // ADD_FAILURE records the failure and goes on, unlike FAIL, which would return from the test
      // and skip the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const EatScripterRuntime& E) {
      EXPECT_EQ(E.OriginalMessage(), c.Message);
    }
  }
}

TEST(MachineLinking, HintedSearchTakesTheNearestMatch) {
  TVmScripter s;
  DefineThing(s, false);
  TatClass* cls = s.ClassByName("TVmThing");
  // The lower-case name must still match, and a correct index is just a shortcut to it.
  EXPECT_EQ(FindClassByHint(s.Classes(), cls->Index(), "tvmthing"), cls);
  // A hint beyond either end of the list, here 1000 and then -5, must not stop the search. The
  // index is a place to start from and the name decides.
  EXPECT_EQ(FindClassByHint(s.Classes(), 1000, "TVmThing"), cls);
  EXPECT_EQ(FindClassByHint(s.Classes(), -5, "TVmThing"), cls);
  // With a valid hint but an unknown name the result is null, not the class at the hinted index.
  EXPECT_EQ(FindClassByHint(s.Classes(), 0, "Nothing"), nullptr);
  EXPECT_EQ(FindMethodByHint(cls, 0, "sum"), cls->MethodByName("Sum"));
  EXPECT_EQ(FindPropertyByHint(cls, 99, "Value"), cls->PropertyByName("Value"));
}

TEST(MachineLateBinding, MembersFoundByNameAtRunTime) {
  TVmScripter s;
  DefineThing(s, false);
  TVmThing thing;
  thing.FValue = 40;
  // The member names differ in case from the registered ones on purpose. FValue starts at 40,
  // 'add' with 2 makes it 42, 'VALUE' reads 42 and the assignment leaves 1 for the final check on
  // the host object.
  const Variant r = s.Run(QStringLiteral(R"(Prepare 0 'main'
 PushInteger %1
 PushInteger 2
 CallProc 'add' b=1 s=1 m=late:call
 PushOutput 0
 PushInteger %1
 CallProc 'VALUE' m=late:get
 PushOutput 0
 PushInteger 1
 PushInteger %1
 CallProc 'Value' b=255 m=late:set
 PushInteger %1
 PushInteger 1
 PushInteger 2
 CallProc 'Sum' b=2 s=1 m=late:call
 PushOutput 0
 ArrayOf 3
 Ret)")
                              .arg(H(&thing)));
  EXPECT_EQ(r.GetElement({0}), V(42));
  EXPECT_EQ(r.GetElement({1}), V(42));
  EXPECT_EQ(r.GetElement({2}), V(103));  // two arguments written, the default for the third
  EXPECT_EQ(thing.FValue, 1);
}

TEST(MachineLateBinding, Messages) {
  // One scripter serves all cases, so a failed run must also leave it fit to take new code and run
  // again.
  TVmScripter s;
  DefineThing(s, false);
  TVmThing thing;
  const String h = H(&thing);
  struct {
    String Code;
    const char* Message;
  } cases[] = {
      {"PushInteger 0\n CallProc 'Value' m=late:get", "Object or Record required to access property: 'Value'"},
      {"PushInteger 1\n PushString 'x'\n CallProc 'Value' m=late:set b=255", "Object or Record required to access property: 'Value'"},
      {"PushInteger 0\n CallProc 'Add' m=late:call", "Object or Record required to access method: 'Add'"},
      {"PushInteger " + h + "\n CallProc 'Value' s=1 m=late:get", "Property 'Value' cannot be called as a method"},
      {"PushInteger " + h + "\n CallProc 'Sink' m=late:get", "Property 'Sink' cannot be readed"},
      {"PushInteger " + h + "\n CallProc 'Nope' m=late:get", "Unknown property or method: 'Nope'"},
      // A method read by its bare name gets no arguments.
      {"PushInteger " + h + "\n CallProc 'Add' m=late:get", "Not enough actual parameters for method 'Add'. Expected 1 parameters"},
      {"PushInteger " + h + "\n CallProc 'Sum' m=late:get", "Not enough actual parameters for method 'Sum'. Expected 2 to 3 parameters"},
      {"PushInteger " + h + "\n CallProc 'Hollow' m=late:get", "Method 'Hollow' was not defined"},
      {"PushInteger 1\n PushInteger " + h + "\n CallProc 'Add' m=late:set b=255", "Assign to method 'Add' is not allowed"},
      {"PushInteger 1\n PushInteger " + h + "\n CallProc 'Nope' m=late:set b=255", "Unknown property: 'Nope'"},
      {"PushInteger " + h + "\n CallProc 'Nope' m=late:call", "Unknown method: 'Nope'"},
      {"PushInteger " + h + "\n CallProc 'Hollow' m=late:call", "Method 'Hollow' was not defined"},
      {"PushInteger " + h + "\n CallProc 'Add' m=late:call b=0", "Not enough actual parameters for method 'Add'. Expected 1 parameters"},
      {"PushInteger " + h + "\n CallProc 'Sum' m=late:call b=0", "Not enough actual parameters for method 'Sum'. Expected 2 to 3 parameters"},
      {"PushInteger " + h + "\n PushInteger 1\n PushInteger 1\n CallProc 'Add' m=late:call b=2", "Too many parameters for method 'Add'. Expected 1 parameters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code.toStdString());
    const int line = 2 + int(c.Code.count(QLatin1Char('\n')));
    EXPECT_EQ(s.RunError("Prepare 0 'main'\n " + c.Code + "\n Ret"),
              QLatin1String(c.Message) + QStringLiteral(".\r\nSource position: %1,1").arg(line));
  }
  // A bound property without a getter, written as a read.
  EXPECT_EQ(s.RunError("Prepare 0 'main'\n PushInteger " + h + "\n CallProc m=TVmThing.Sink:get\n Ret"),
            "Property 'Sink' cannot be readed.\r\nSource position: 3,1");
}

// An automation object that records what it was asked: the member, the invocation flags the
// caller passed to its automation entry point, and the arguments.
class TRecordingDispatch : public TInterfacedDispatch {
public:
  // Borrowed from the test, so the list must outlive the object's last call.
  QStringList* Log;
  // Carries the raw flags from InvokeByID to Invoke, whose own parameters have just the dispatch
  // kind.
  uint16_t Flags = 0;
  explicit TRecordingDispatch(QStringList* ALog) : Log(ALog) {}
  int32_t InvokeByID(TDispID ADispID, uint16_t AFlags, TDispParams& AParams, Variant* AResult,
                     TExcepInfo* AExcepInfo) override {
    // Must be stored before the inherited call, because that call is what leads to Invoke, which
    // writes the flags to the log.
    Flags = AFlags;
    return TInterfacedDispatch::InvokeByID(ADispID, AFlags, AParams, AResult, AExcepInfo);
  }
  Variant Invoke(const String& AName, TDispatchKind, std::span<const Variant> AArgs) override {
    QStringList args;
    // Logs the arguments in the order Invoke gets them. For an assignment the indexes come first
    // and the new value last, as in "4,v".
    for (const Variant& a : AArgs) args << VarToString(a);
    *Log << QStringLiteral("%1/%2(%3)").arg(AName).arg(Flags).arg(args.join(QLatin1Char(',')));
    return Variant(QStringLiteral("r"));
  }
};

TEST(MachineLateBinding, AutomationObjectsAreCalledByName) {
  TVmScripter s;
  QStringList log;
  Variant object(static_cast<IDispatch*>(new TRecordingDispatch(&log)));
  // The object arrives as the run's input and is kept in variable 0. For the indexed assignment
  // the code pushes the value, then the object, then the index, yet the log expects the index
  // before the value, so the machine has to rearrange them.
  s.SetCode(R"(Prepare 1 'main'
 StoreInput 0
 PushVar 0
 PushInteger 2
 PushInteger 3
 CallProc 'Cells' i1=2 m=late:get
 PushOutput 0
 PushString 'v'
 PushVar 0
 PushInteger 4
 CallProc 'Cells' i1=1 b=255 m=late:set
 PushVar 0
 PushInteger 7
 PushString 'x'
 CallProc 'Run' b=2 s=1 m=late:call
 PushOutput 0
 ArrayOf 2
 Ret)");
  const Variant r = s.Execute(object);
  EXPECT_EQ(r.GetElement({0}), V("r"));
  // A read and a call ask for a method or a property get (3), an assignment for a put (4).
  EXPECT_EQ(log, QStringList({QStringLiteral("Cells/3(2,3)"), QStringLiteral("Cells/4(4,v)"),
                              QStringLiteral("Run/3(7,x)")}));
}

TEST(MachineIndexedAccess, DefaultPropertyOfAnObject) {
  TVmScripter s;
  DefineThing(s, false);
  TVmThing thing;
  // StoreIdxVar takes the value from below the two indexes and writes through the default property
  // of the object whose handle is in variable 0. The second PushString merely supplies the run's
  // result; that the store reached the object is shown by the later read and by the check of
  // FItems[1][2].
  const Variant r = s.Run(QStringLiteral(R"(Prepare 1 'main'
 PushInteger %1
 StoreVar 0
 PushString 'set'
 PushInteger 1
 PushInteger 2
 StoreIdxVar 0 b=2
 PushString 'set'
 Ret)")
                              .arg(H(&thing)));
  EXPECT_EQ(r, V("set"));
  // Reading takes object values of the Integer kind, as object references are.
  s.SetCode(R"(;!args main 1
 Prepare 0 'main'
 PushInteger 1
 PushInteger 2
 PushIdxVar -1 b=2
 Ret)");
  EXPECT_EQ(s.Execute(ObjectToVar(&thing)), V("set"));
  EXPECT_EQ(thing.FItems[1][2], V("set"));
  // An object without a default property is no array.
  TVmOther other;
  EXPECT_EQ(s.RunError(QStringLiteral("Prepare 1 'main'\n PushInteger %1\n StoreVar 0\n PushInteger 1\n"
                                      " PushIdxVar 0 b=1\n Ret")
                           .arg(H(&other))),
            "Variable is not an array");
}

TEST(MachineClasses, ClassReferencesIsAndCasts) {
  TVmScripter s;
  DefineThing(s, false);
  TVmSpecialThing special;
  TVmOther other;
  TClass seen = nullptr;
  TatClass* current = nullptr;
  // The address of seen is registered along with the routine and comes back as AData, which is how
  // a routine without captures hands its result to the test.
  s.DefineMethod(QStringLiteral("TakeClass"), 1, tkNone, nullptr,
                 TMachineProc([](void* AData, TatVirtualMachine* M) {
                   *static_cast<TClass*>(AData) = M->GetInputArgAsClass(0);
                 }, &seen));
  // The final true registers Make as a class method. It is called with no object, so the class it
  // ran for has to come from CurrentClass.
  s.ClassByName("TVmThing")->DefineMethod(
      QStringLiteral("Make"), 0, tkClass, nullptr,
      TMachineProc([](void* AData, TatVirtualMachine* M) { *static_cast<TatClass**>(AData) = M->CurrentClass(); },
                   &current),
      true);
  // The special object passes the is-test against its base class and the other one fails it,
  // giving the first two elements. The cast object stays on the stack beneath the two calls, which
  // leave no result behind, and becomes the third element.
  const Variant r = s.Run(QStringLiteral(R"(Prepare 0 'main'
 PushInteger %1
 PushClass 'TVmThing'
 OperIs
 PushInteger %2
 PushClass 'TVmThing'
 OperIs
 PushInteger %1
 CastClass 'TVmThing'
 PushClass 'tvmspecialthing'
 CallProc m=late:call 'TakeClass' b=1 i=0
 CallClassProc 'Make' m=TVmThing.Make:call 'TVmThing' i=%3
 ArrayOf 3
 Ret)")
                              .arg(H(&special), H(&other))
                              .arg(s.ClassByName("TVmThing")->Index()));
  EXPECT_EQ(r.GetElement({0}), Variant(true));
  EXPECT_EQ(r.GetElement({1}), Variant(false));
  EXPECT_EQ(seen, TVmSpecialThing::StaticClass());
  EXPECT_EQ(current, s.ClassByName("TVmThing"));

  EXPECT_EQ(s.RunError("Prepare 0 'main'\n PushClass 'TNothing'\n Ret"),
            "Invalid class reference 'TNothing'.\r\nSource position: 2,1");
  // The object is 0 here as well, yet the message is about the class: the class name is resolved
  // before the object is examined.
  EXPECT_EQ(s.RunError("Prepare 0 'main'\n PushInteger 0\n CastClass 'TNothing'\n Ret"),
            "Invalid type cast. Class 'TNothing' is not valid.\r\nSource position: 3,1");
  // Casting a nil object is an error in its own right and does not yield nil.
  EXPECT_EQ(s.RunError("Prepare 0 'main'\n PushInteger 0\n CastClass 'TVmThing'\n Ret"),
            "Invalid object to type cast (nil).\r\nSource position: 3,1");
  EXPECT_EQ(s.RunError(QStringLiteral("Prepare 0 'main'\n PushInteger %1\n CastClass 'TVmThing'\n Ret").arg(H(&other))),
            "Object is not of expected class 'TVmThing'.\r\nSource position: 3,1");
}

TEST(MachineInScripter, ErrorsCarryTheSourcePositionAndReachTheEventOnce) {
  TVmScripter s;
  int events = 0;
  int row = 0, col = 0;
  // Handler object for the run-time error event. It counts the calls, because the test is about
  // how often the event fires as well as what it reports.
  struct TLog : TObject {
    int* Events;
    int* Row;
    int* Col;
    void Record(TObject*, String&, int ARow, int ACol, bool&) {
      ++*Events;
      *Row = ARow;
      *Col = ACol;
    }
  } log;
  log.Events = &events;
  log.Row = &row;
  log.Col = &col;
  s.OnRuntimeError = Bind<&TLog::Record>(&log);
  try {
    // The division fails inside @f, called from main, so the error has to leave two routines.
    // Positions count from the first line of this text, which puts OperDiv on row 7; the column
    // stays 1 despite the deeper indent.
    s.Run(R"(@main: Prepare 0 'main'
 Call @f
 Ret
 @f: Prepare 0 'f'
 PushInteger 1
 PushInteger 0
   OperDiv
 Ret)");
    FAIL() << "no error";
  } catch (const EatScripterRuntime& E) {
    EXPECT_EQ(E.OriginalMessage(),
              "Division by zero when evaluating instruction OperDiv ($0,$0,$0,$0,'').\r\n"
              "Stack content is: [].\r\nSource position: 7,1");
    EXPECT_EQ(E.Row(), 7);
    EXPECT_EQ(E.Col(), 1);
    EXPECT_EQ(E.Script(), s.CurrentScript());
  }
  // One event for the whole failure, not one for each routine the error passes through.
  EXPECT_EQ(events, 1);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(s.Machine()->LastExceptionLine(), 7);
  // An error must also clear the running state, or the scripter would look busy after the
  // exception was caught.
  EXPECT_FALSE(s.Running());
}

TEST(MachineInScripter, GlobalsSurviveRunsUntilRecompiled) {
  TVmScripter s;
  // Main adds 1 to global 0 and returns it, so the result counts the runs: 1, then 2. The block
  // before @inc sets the global to 0 when its comparison holds.
  s.SetCode(R"(;!globals 1
 GlobalPrepare 1
 Jump @main
 @main: Prepare 0 'main'
 PushGlobalVar 0
 PushConst 2
 OperEqual
 JumpIfFalse @inc
 PushInteger 0
 StoreGlobalVar 0
 @inc: PushGlobalVar 0
 PushInteger 1
 OperAdd
 StoreGlobalVar 0
 PushGlobalVar 0
 Ret)");
  EXPECT_EQ(s.Execute(), I64(1));
  EXPECT_EQ(s.Execute(), I64(2));
  // The host sees the same stored value through the script's information between runs.
  EXPECT_EQ(s.ScriptInfo()->Globals()->Items(0)->Value(), I64(2));
  s.Compile();
  EXPECT_EQ(s.Execute(), I64(1));
}

TEST(MachineInScripter, ExecuteSubroutineWithAnArgumentListWritesByReferenceArguments) {
  TVmScripter s;
  // Arguments have negative numbers with the last at -1, so of the two the first is -2. The byref
  // line marks argument 0, and StoreVarRef -2 writes the sum through to the caller's variable.
  s.SetCode(R"(;!args bump 2
 ;!byref bump 0
 @main: Prepare 0 'main'
 Ret
 @bump: Prepare 0 'bump'
 PushVar -2
 PushVar -1
 OperAdd
 StoreVarRef -2
 PushVar -2
 Ret)");
  Variant total = V(10);
  Variant step = V(5);
  // The records are built from the Variants themselves, which gives the routine something to write
  // back to: total goes from 10 to 15, while step, not marked by reference, keeps its 5.
  const Variant r = s.Machine()->ExecuteSubroutine("bump", {TVarRec(total), TVarRec(step)});
  EXPECT_EQ(r, V(15));
  EXPECT_EQ(total, V(15));  // by reference: written back
  EXPECT_EQ(step, V(5));
  // Mixed kinds convert to values.
  EXPECT_EQ(s.Machine()->ExecuteSubroutine("bump", {TVarRec(int32_t(1)), TVarRec(QStringLiteral("2"))}),
            V(3));
  EXPECT_EQ(s.RunError("Prepare 0 'main'\n Ret") , "");
  try {
    s.Machine()->ExecuteSubroutine("nothere");
    FAIL();
  } catch (const EatScripterRuntime& E) {
    EXPECT_EQ(E.OriginalMessage(), "Subroutine 'nothere' does not exist in script");
  }
}

TEST(MachineInScripter, HandleQualifiedRoutineRunsInItsOwnScript) {
  TVmScripter s;
  s.SetCode("@main: Prepare 0 'main'\n PushString 'first'\n Ret\n @who: Prepare 0 'who'\n PushString 'first'\n Ret");
  // Both scripts have a routine called who, so the returned text tells which script ran.
  auto* second = new TVmScript(s.Scripts());
  second->SourceCode()->SetText("@main: Prepare 0 'main'\n Ret\n @who: Prepare 0 'who'\n PushString 'second'\n Ret");
  // A bare name is looked up in the current script, which is the first one.
  EXPECT_EQ(s.ExecuteSubroutine("who"), V("first"));
  // The handle in square brackets before the name picks the script. The check that follows makes
  // sure that such a call does not change the current script.
  EXPECT_EQ(s.ExecuteSubroutine("[" + TatCustomScripter::ScriptHandleText(second) + "]who"), V("second"));
  EXPECT_EQ(s.CurrentScript(), s.Vm());
}

}  // namespace
}  // namespace orv

#include "platform/classes/component.h"

namespace orv {

// Stands in for a host form; the test registers it with the scripter under the script class name
// TMyForm.
class TVmForm : public TComponent {
  ORV_CLASS(TVmForm, TComponent)
public:
  explicit TVmForm(TComponent* AOwner) : TComponent(AOwner) {}
};
ORV_IMPLEMENT_CLASS(TVmForm, "VmTest")

namespace {

TEST(MachineInScripter, CreateFormScriptRunsACopyOfTheBaseScript) {
  TVmScripter s;
  TatScript* base = s.Vm();
  s.SetCode(R"(@main: Prepare 0 'main'
 Ret
 @who: Prepare 0 'who'
 PushString 'copy'
 Ret)");
  s.Compile();
  base->ScriptInfo()->SetScriptClassName(QStringLiteral("TMyForm"));
  base->ScriptInfo()->SetFormResource(QStringLiteral("object MyForm: TMyForm end"));
  TatClass* formClass = s.DefineClass(TVmForm::StaticClass(), QStringLiteral("TMyForm"));
  // Ties the class to the script that CreateFormScript is to copy when it runs with this class as
  // the current one.
  formClass->SetBaseScript(base);
  TVmForm form(nullptr);
  // Passed to both host routines as their data: Form goes in, while Script and Error bring the
  // results back to the test.
  struct TMade {
    TObject* Form;
    TatScript* Script = nullptr;
    String Error;
  } made{&form, nullptr, String()};
  formClass->DefineMethod(QStringLiteral("Make"), 0, tkNone, nullptr,
                          TMachineProc([](void* AData, TatVirtualMachine* M) {
                            auto* m = static_cast<TMade*>(AData);
                            m->Script = M->CreateFormScript(m->Form);
                          }, &made), true);
  // Goes into the scripter's internal class and is called without a class. The exception is caught
  // inside the routine, so the run carries on and the test can read the message afterwards.
  s.DefineMethod(QStringLiteral("NoClass"), 0, tkNone, nullptr,
                 TMachineProc([](void* AData, TatVirtualMachine* M) {
                   try {
                     M->CreateFormScript(static_cast<TMade*>(AData)->Form);
                   } catch (const EatScripterRuntime& E) {
                     static_cast<TMade*>(AData)->Error = E.OriginalMessage();
                   }
                 }, &made));
  // Running a routine first means that the copy is taken from a script that has already been
  // linked, and the last check shows that such a copy still runs.
  s.Machine()->ExecuteSubroutine("who");  // links the base script
  // A class-level call of the form class creates the form's script.
  auto* runner = new TVmScript(s.Scripts());
  TatClass* internal = s.InternalClass();
  // The two calls differ in the class index: the first passes the index of TMyForm, which becomes
  // the current class, and the second passes -1 for none. The member of NoClass is given as a
  // number, encoded from its class index, method index and kind.
  runner->SourceCode()->SetText(QStringLiteral("@main: Prepare 0 'main'\n CallClassProc 'Make' m=TMyForm.Make:call i=%1\n"
                                               " CallClassProc 'NoClass' i=-1 m=%2\n Ret")
                                    .arg(formClass->Index())
                                    .arg(EncodeMember(internal->Index(), internal->Methods()->IndexOf("NoClass"), mkMethod)));
  runner->VirtualMachine()->Execute();
  ASSERT_NE(made.Script, nullptr);
  EXPECT_EQ(made.Error, "Cannot create script form: CurrentClass not specified.");
  EXPECT_EQ(made.Script->OriginalScript(), base);
  EXPECT_EQ(made.Script->OriginalForm(), &form);
  EXPECT_EQ(made.Script->ScriptInfo()->Behavior(), sbForm);
  EXPECT_EQ(made.Script->ScriptInfo()->FormResource(), "object MyForm: TMyForm end");
  // The copy must have as many instructions as its base, and running who on its own machine then
  // shows that they work there.
  EXPECT_EQ(made.Script->Instructions().Count(), base->Instructions().Count());
  EXPECT_EQ(made.Script->VirtualMachine()->ExecuteSubroutine("who"), V("copy"));
}

}  // namespace
}  // namespace orv
