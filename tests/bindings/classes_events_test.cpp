// Script routines bound to events of the Classes library's event types: a string list's change
// events from Pascal and Basic, and host objects firing the other types with their arguments
// and var parameters written back.

#include "bindings/classes_library.h"
#include "bindings/libraries/classes_events.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {

namespace {

// A host component with an event property of each kind of parameter the library's types use.
class TEventHost : public TComponent {
  ORV_CLASS(TEventHost, TComponent)
public:
  using TComponent::TComponent;
  // These fields are the storage behind the published properties. The script binds a routine by
  // assigning its name to the property, and the test fires the event by calling the field
  // directly, as a component would do.
  classesevt::TGetStrProc FOnText;
  classesevt::TReaderError FOnReaderError;
  classesevt::TSetNameEvent FOnSetName;
  classesevt::TGetLookupInfoEvent FOnLookup;
  classesevt::TThreadMethod FOnRun;
};

}  // namespace

ORV_IMPLEMENT_PUBLISHED(TEventHost, "ClassesEventsTest",
                        ORV_PROPERTY(OnText, FOnText, FOnText),
                        ORV_PROPERTY(OnReaderError, FOnReaderError, FOnReaderError),
                        ORV_PROPERTY(OnSetName, FOnSetName, FOnSetName),
                        ORV_PROPERTY(OnLookup, FOnLookup, FOnLookup),
                        ORV_PROPERTY(OnRun, FOnRun, FOnRun))

namespace {

using test::RunScript;

TEST(ClassesEvents, EveryAdapterOfTheTableIsInTheEnginesList) {
  // Called for loading the library and checking its rows; the tallies it returns are not needed
  // here.
  test::LoadAndCount("Classes", TatClassesLibrary::Registrations());
  for (const binding::TBindingRow& row : TatClassesLibrary::Registrations()) {
    if (row.Sort != binding::bsAdapter) continue;
    EXPECT_TRUE(binding::IsEventAdapterRegistered(QLatin1String(row.Name))) << row.Name;
    const TatEventAdapter* adapter = nullptr;
    // The engine's list is searched by the type name in the adapter's type information, compared
    // with case. This finds the adapter object itself, whose dispatcher class is checked below.
    for (int i = 0; i < EventAdapters()->Count(); ++i)
      if (qstrcmp(EventAdapters()->Items(i)->RttiInfo()->Name, row.Name) == 0)
        adapter = EventAdapters()->Items(i);
    // The next line reads through the pointer, so the test must stop here when no adapter was
    // found.
    ASSERT_NE(adapter, nullptr) << row.Name;
    EXPECT_EQ(adapter->DispatcherClass(), TatClassesDispatcher::StaticClass()) << row.Name;
  }
}

// OnChange fires after the list has changed, so the two additions log the counts 1 and 2. Reading
// the property back gives a text that contains the routine's name. Assigning an empty text unbinds
// the routine, which is why adding 'c' logs nothing.
TEST(ClassesEvents, AStringListRunsTheBoundPascalRoutine) {
  EXPECT_EQ(VarToStr(RunScript(
                "uses Classes;\n"
                "var L, Log;\n"
                "procedure ListChanged(Sender: TObject);\n"
                "begin\n"
                "  if Sender = L then Log := Log + IntToStr(L.Count) + ';';\n"
                "end;\n"
                "begin\n"
                "  Log := ''; L := TStringList.Create;\n"
                "  L.OnChange := 'ListChanged';\n"
                "  L.Add('a'); L.Add('b');\n"
                "  if Pos('ListChanged', L.OnChange) > 0 then Log := Log + 'bound;';\n"
                "  L.OnChange := '';\n"
                "  L.Add('c');\n"
                "  L.Free;\n"
                "  Result := Log;\n"
                "end.\n")),
            QStringLiteral("1;2;bound;"));
}

// OnChanging fires before the change, so the two additions log the counts 0 and 1, one less than
// OnChange would give. A Basic script returns its value through Main instead of Result.
TEST(ClassesEvents, AStringListRunsTheBoundBasicRoutine) {
  EXPECT_EQ(VarToStr(RunScript("uses Classes\n"
                               "Dim L, Log\n"
                               "Sub ListChanging(Sender)\n"
                               "  If Sender = L Then Log = Log & \"<\" & L.Count\n"
                               "End Sub\n"
                               "L = TStringList.Create\n"
                               "L.OnChanging = \"ListChanging\"\n"
                               "L.Add(\"x\")\n"
                               "L.Add(\"y\")\n"
                               "L.Free\n"
                               "Main = Log\n",
                               slBasic)),
            QStringLiteral("<0<1"));
}

// A scripter holding the handlers, with Classes loaded and the host known as Host.
class ClassesEventHost : public ::testing::Test {
protected:
  // The host's class and the object Host are made known before Compile, because the script uses
  // that name. Execute runs the main block, which empties Log and binds the five handlers; the
  // tests then fire the events after that block has ended.
  ClassesEventHost() {
    test::RegisterEverything();
    S.DefineClass(TEventHost::StaticClass());
    S.AddObject(QStringLiteral("Host"), &Host);
    TStringList lines;
    lines.SetText(QStringLiteral(
        "uses Classes;\n"
        "var Log;\n"
        "procedure Text(S: string); begin Log := Log + 'text ' + S + ';'; end;\n"
        "procedure ReaderError(Reader: TReader; Message: string; var Handled: Boolean);\n"
        "begin Log := Log + Message + ';'; Handled := Message = 'ok'; end;\n"
        "procedure SetName(Reader: TReader; Component: TComponent; var Name: string);\n"
        "begin Name := Name + '2'; end;\n"
        "procedure Lookup(var Ancestor: TPersistent; var Root, LookupRoot, RootAncestor:"
        " TComponent);\n"
        "begin Ancestor := nil; Root := Host; LookupRoot := Root; RootAncestor := nil; end;\n"
        "procedure Run; begin Log := Log + 'run;'; end;\n"
        "function Logged: string; begin Result := Log; end;\n"
        "begin\n"
        "  Log := '';\n"
        "  Host.OnText := 'Text'; Host.OnReaderError := 'ReaderError';\n"
        "  Host.OnSetName := 'SetName'; Host.OnLookup := 'Lookup'; Host.OnRun := 'Run';\n"
        "end.\n"));
    S.CurrentScript()->SetSourceCode(&lines);
    S.Compile();
    S.Execute();
  }

  // Calls a function of the script already run, so it sees the global Log with what the handlers
  // have added since. Running the script again would empty it.
  String Logged() { return VarToStr(S.ExecuteSubroutine(QStringLiteral("Logged"))); }

  // Members are destroyed in reverse order, so S goes first and Host outlives the scripter that
  // refers to it. Keep this order.
  TEventHost Host{nullptr};
  TatScripter S{nullptr};
};

TEST_F(ClassesEventHost, ArgumentsReachTheRoutineAndVarParametersComeBack) {
  Host.FOnText(QStringLiteral("abc"));
  Host.FOnRun();
  bool handled = false;
  Host.FOnReaderError(nullptr, QStringLiteral("ok"), handled);
  EXPECT_TRUE(handled);
  // The variable is still True from the call before, so a False afterwards can come just from the
  // routine, which sets Handled to whether the message is 'ok'.
  Host.FOnReaderError(nullptr, QStringLiteral("bad"), handled);
  EXPECT_FALSE(handled) << "the routine's False is written back too";
  EXPECT_EQ(Logged(), QStringLiteral("text abc;run;ok;bad;"));

  String name = QStringLiteral("Part");
  // The routine reads the name it is given and appends '2', so this parameter has to travel in
  // both directions.
  Host.FOnSetName(nullptr, &Host, name);
  EXPECT_EQ(name, QStringLiteral("Part2"));

  TStringList other;
  // The starting values are the opposite of the expected ones: the two pointers that must end as
  // nil begin set, and the two that must end as Host begin null. A parameter that was not written
  // back would therefore show. The routine also sets LookupRoot from Root, so it must be able to
  // read a var parameter it has just assigned.
  TPersistent* ancestor = &other;
  TComponent* root = nullptr;
  TComponent* lookupRoot = nullptr;
  TComponent* rootAncestor = &Host;
  Host.FOnLookup(ancestor, root, lookupRoot, rootAncestor);
  EXPECT_EQ(ancestor, nullptr);
  EXPECT_EQ(root, &Host);
  EXPECT_EQ(lookupRoot, &Host);
  EXPECT_EQ(rootAncestor, nullptr);
}

}  // namespace
}  // namespace orv
