// Code insight over small Pascal and Basic sources: each case is a source with the caret marked
// "|" and the completion list or parameter hint expected there.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "source/core/class_registry.h"
#include "source/core/code_insight.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/script_library.h"
#include "source/core/script_refactor.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

// Has no members in C++. What completion shows for it is defined in the fixture's constructor,
// along with the Create and Free that the expected lists contain.
class TInsightList : public TObject {
  ORV_CLASS(TInsightList, TObject)
};
ORV_IMPLEMENT_CLASS(TInsightList, "CodeInsightTest")

class TInsightBase : public TObject {
  // Parent of the form class. Its Tag and Refresh must show up in the form's member list, which
  // covers inherited members.
  ORV_CLASS(TInsightBase, TObject)
};
ORV_IMPLEMENT_CLASS(TInsightBase, "CodeInsightTest")

class TInsightForm : public TInsightBase {
  ORV_CLASS(TInsightForm, TInsightBase)
};
ORV_IMPLEMENT_CLASS(TInsightForm, "CodeInsightTest")

// A unit's designed form and a component on it.
class TInsightEdit : public TComponent {
  // Inherits the constructor that takes an owner, so an edit can be created on a designed form.
  ORV_CLASS(TInsightEdit, TComponent)
public:
  using TComponent::TComponent;
};
ORV_IMPLEMENT_CLASS(TInsightEdit, "CodeInsightTest")

class TInsightDesignForm : public TComponent {
  ORV_CLASS(TInsightDesignForm, TComponent)
public:
  using TComponent::TComponent;
};
ORV_IMPLEMENT_CLASS(TInsightDesignForm, "CodeInsightTest")

// A library a uses clause loads: one routine.
class TatInsightToolsLibrary : public TatScripterLibrary {
  // Becomes reachable once the fixture has registered it; a unit then names it in its uses clause
  // by what LibraryName returns.
  ORV_LIBRARY_CLASS(TatInsightToolsLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("InsightTools"); }
  void Init() override {
    // No host routine is attached, because the tests read the name and signature and do not call
    // it. The integer result makes it a function, listed as "ToolRoutine(Level: Integer):
    // Integer".
    Scripter()->DefineMethod(QStringLiteral("ToolRoutine"), 1, tkInteger, nullptr, {}, false, 0,
                             QStringLiteral("Level: Integer"));
  }
};
ORV_IMPLEMENT_CLASS(TatInsightToolsLibrary, "CodeInsightTest")

// A library that gives a routine the system library gives too, as Dialogs gives ShowMessage.
class TatInsightDialogsLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatInsightDialogsLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("InsightDialogs"); }
  void Init() override {
    // Declared here without a result, whereas the system library's ShowMessage is listed with a
    // string result, so the two can be told apart.
    Scripter()->DefineMethod(QStringLiteral("ShowMessage"), 1, tkNone, nullptr, {}, false, 0,
                             QStringLiteral("Msg: string"));
    // Two integer parameters, unlike the system library's Copy(S, Index, Count). A hint reading
    // "A: Integer; B: Integer" would show that the wrong routine was picked.
    Scripter()->DefineMethod(QStringLiteral("Copy"), 2, tkNone, nullptr, {}, false, 0,
                             QStringLiteral("A: Integer; B: Integer"));
  }
};
ORV_IMPLEMENT_CLASS(TatInsightDialogsLibrary, "CodeInsightTest")

// A source with the caret marked "|": the text with CR LF breaks and the caret's position.
struct TCaretSource {
  String Text;
  int Pos;
  explicit TCaretSource(const char* ASource) {
    // The breaks are widened before the mark is looked up, so the position counts the CR
    // characters too.
    Text = QString::fromLatin1(ASource).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Positions are one-based and name the character right after the caret: for "ab|c" Pos is 3
    // and the text becomes "abc". The source must contain a mark, and the first one counts.
    Pos = int(Text.indexOf(QLatin1Char('|'))) + 1;
    Text.remove(Pos - 1, 1);
  }
};

class TCodeInsightTest : public ::testing::Test {
protected:
  TCodeInsightTest() {
    // A static initialiser runs once per process, so the libraries are registered a single time
    // however many tests build this fixture.
    static const bool registered = [] {
      RegisterScripterLibrary<TatInsightToolsLibrary>(true);
      RegisterScripterLibrary<TatInsightDialogsLibrary>(true);
      return true;
    }();
    (void)registered;
    // The definitions below carry empty host routines: completion and hints need names, kinds and
    // signatures, not working code.
    TatClass* list = Scripter.DefineClass(TInsightList::StaticClass());
    list->DefineMethod(QStringLiteral("Add"), 1, tkInteger, nullptr, {}, false, 0,
                       QStringLiteral("Text: string"));
    list->DefineProp(QStringLiteral("Count"), tkInteger, {});
    TatClass* base = Scripter.DefineClass(TInsightBase::StaticClass());
    base->DefineProp(QStringLiteral("Tag"), tkInteger, {}, {});
    base->DefineMethod(QStringLiteral("Refresh"), 0, tkNone, nullptr, {});
    TatClass* form = Scripter.DefineClass(TInsightForm::StaticClass());
    form->DefineProp(QStringLiteral("Caption"), tkUString, {}, {});
    form->DefineProp(QStringLiteral("Items"), tkClass, {}, {}, TInsightList::StaticClass());
    // The method type makes this an event, which the lists show with kind 3 instead of the 0 of a
    // plain property.
    form->DefineProp(QStringLiteral("OnClick"), tkMethod, {}, {});
    // Two indexes and no names for them, so the list shows the made-up names:
    // Cells[Index0;Index1].
    form->DefineProp(QStringLiteral("Cells"), tkUString, {}, {}, nullptr, false, 2);
    form->DefineMethod(QStringLiteral("Show"), 0, tkNone, nullptr, {});
    // One of the two parameters may be left out. The signature text is what the hint and the list
    // repeat, default value included.
    form->DefineMethod(QStringLiteral("Move"), 2, tkInteger, nullptr, {}, false, 1,
                       QStringLiteral("X: Integer; Y: Integer = 0"));
    // Two definitions under one name make an overload. Neither has a signature text, so their
    // parameters appear as Param0 and Param1.
    form->DefineNewMethod(QStringLiteral("Resize"), 1, tkNone, nullptr, {});
    form->DefineNewMethod(QStringLiteral("Resize"), 2, tkNone, nullptr, {});
    // Defined on the scripter itself and not on a class, so a script reaches it without an object
    // in front. The list gives it kind 19, against 3 for an event after a dot.
    Scripter.DefineProp(QStringLiteral("OnIdleProbe"), tkMethod, {});
  }

  // Creates the unit inside the scripter's script list, so units made by earlier calls in the same
  // test stay there beside it.
  TatScript* Unit(bool ABasic, const String& ASource) {
    TatScript* unit = ABasic ? static_cast<TatScript*>(new TatBasicScript(Scripter.Scripts()))
                             : new TatPascalScript(Scripter.Scripts());
    unit->SourceCode()->SetText(ASource);
    // Every unit made here knows the fixture's form as Form1, which is why the sources can use
    // that name without declaring it.
    unit->AddObject(QStringLiteral("Form1"), &Form);
    return unit;
  }

  // "Name=Kind" of each line, or of the lines whose name starts with AOnly.
  std::vector<TCodeCompletionItem> Complete(bool ABasic, const char* ASource, int& ADefault,
                                            TatScript** AUnit = nullptr) {
    // The unit holds the same text as the insight, caret mark removed; tests in which the two
    // differ build the insight themselves.
    TCaretSource source(ASource);
    TatScript* unit = Unit(ABasic, source.Text);
    if (AUnit) *AUnit = unit;
    TScripterCodeInsight insight(unit, source.Text);
    // The context belongs to the fixture, so successive calls within one test see what earlier
    // ones left in it: the last compile and the remembered choices.
    insight.SetContext(&Context);
    return insight.CreateCodeCompletionList(source.Pos, ADefault);
  }

  // Turns items into "text=kind" lines. In the expected lists, after a dot, 0 is a property, 1 a
  // routine without a result, 2 one with a result and 3 an event. A name that stands without an
  // object before it has 16 added: Caption=0 after "Form1." becomes Caption=16 inside a with
  // block.
  static QStringList Texts(const std::vector<TCodeCompletionItem>& AItems) {
    QStringList texts;
    for (const TCodeCompletionItem& item : AItems)
      texts << QStringLiteral("%1=%2").arg(item.Text).arg(int(item.Kind));
    return texts;
  }

  // Declared first and therefore destroyed last, after the form and the context. The opposite
  // order, a context that outlives its scripter, has tests of its own at the end.
  TatScripter Scripter{nullptr};
  TInsightForm Form;
  TCodeInsightContext Context;
};

// ---- Completion ------------------------------------------------------------------------------

struct TCompletionCase {
  // Also the suffix of the test's name, so it has to be unique within the table and usable as an
  // identifier.
  const char* Name;
  bool Basic;
  const char* Source;
  // The whole list ("Text=Kind" per line) when Whole is set; else lines that must appear, in
  // this order, among others.
  std::vector<const char*> Lines;
  // On by default. Cases whose list also holds library routines turn it off, since spelling out
  // the full list there would tie them to those libraries.
  bool Whole = true;
  // Lines that must not appear. They are checked whatever Whole says, but tell something new when
  // it is off.
  std::vector<const char*> Absent = {};
};

ORV_CASE_PRINTS_ITS_NAME(TCompletionCase)

const char* const FormMembers[] = {"Caption=0", "Cells[Index0;Index1]=0", "Create=2", "Free=1",
                                   "Items=0", "Move(X: Integer; Y: Integer = 0): Integer=2",
                                   "OnClick=3", "Refresh=1", "Resize(Param0)=1",
                                   "Resize(Param0; Param1)=1", "Show=1", "Tag=0"};

// A prefix narrows the list whatever its case: "ca" finds Caption. After a dot the members of the
// type before it are listed, whether that type comes from a host property, a script variable or a
// function result. Strings, remarks and unknown names give an empty list, while code after a
// closed remark on the same line gives one. The Basic cases expect the same members with
// parameters written "X AS Integer" and separated by commas, though a result type still follows a
// colon.
const TCompletionCase CompletionCases[] = {
    {"HostClassMembersWithKinds", false, "begin\n  Form1.|\nend.",
     {std::begin(FormMembers), std::end(FormMembers)}},
    {"PrefixInAnyCase", false, "begin\n  Form1.ca|\nend.", {"Caption=0"}},
    {"AfterAnIndexedGroup", false, "begin\n  Form1.Items[0].Co|\nend.", {"Count=0"}},
    {"PropertyOfAHostClass", false, "begin\n  Form1.Items.|\nend.",
     {"Add(Text: string): Integer=2", "Count=0", "Create=2", "Free=1"}},
    {"ScriptVariableOfAKnownClass", false, "var L: TInsightList;\nbegin\n  L.a|\nend.",
     {"Add(Text: string): Integer=2"}},
    {"FunctionResultOfAKnownClass", false,
     "function Make: TInsightList;\nbegin\nend;\nbegin\n  Make.Cou|\nend.", {"Count=0"}},
    {"UnknownNameListsNothing", false, "begin\n  Nobody.|\nend.", {}},
    {"InsideAWithBlock", false, "begin\n  with Form1 do\n  begin\n    Ca|\n  end;\nend.",
     {"Caption=16"}},
    {"MemberOfTheWithObject", false, "begin\n  with Form1 do\n    Items.Co|\nend.",
     {"Count=0"}},
    {"InnerWithObjectFirst", false,
     "var L: TInsightList;\nbegin\n  with Form1 do\n    with L do\n      Cou|\nend.",
     {"Count=16"}},
    {"AfterAWithBlockIsClosed", false,
     "begin\n  with Form1 do\n  begin\n  end;\n  Capt|\nend.", {}},
    {"GlobalsLocalsAndRoutinesInARoutine", false,
     "var Glob: Integer;\nprocedure Proc(Arg: Integer);\nvar Loc: string;\nbegin\n  |\nend;\n"
     "begin\nend.",
     {"Arg: Integer=16", "Form1=16", "Glob: Integer=16", "Loc: string=16",
      "Proc(Arg: Integer)=17"},
     false, {"___MAIN___=17"}},
    {"NoLocalsOfAnotherRoutine", false,
     "var Glob: Integer;\nprocedure Proc(Arg: Integer);\nvar Loc: string;\nbegin\nend;\n"
     "begin\n  |\nend.",
     {"Form1=16", "Glob: Integer=16", "Proc(Arg: Integer)=17"}, false,
     {"Arg: Integer=16", "Loc: string=16"}},
    {"EventOfADefaultInstance", false, "begin\n  OnIdleP|\nend.", {"OnIdleProbe=19"}},
    {"RoutinesOfAUsedUnit", false, "uses InsightTools;\nbegin\n  Tool|\nend.",
     {"ToolRoutine(Level: Integer): Integer=18"}},
    {"NothingInAString", false, "begin\n  s := 'Form1.|';\nend.", {}},
    {"NothingInABraceComment", false, "begin\n  { Form1.| }\nend.", {}},
    {"NothingInALineComment", false, "begin\n  // Form1.|\nend.", {}},
    {"CodeAfterAClosedComment", false, "begin\n  { x } Form1.Sh|\nend.", {"Show=1"}},
    {"BasicHostClassMembers", true, "Form1.|\n",
     {"Caption=0", "Cells[Index0;Index1]=0", "Create=2", "Free=1", "Items=0",
      "Move(X AS Integer, Y AS Integer = 0): Integer=2", "OnClick=3", "Refresh=1",
      "Resize(Param0)=1", "Resize(Param0, Param1)=1", "Show=1", "Tag=0"}},
    {"BasicVariableOfAKnownClass", true, "Dim L AS TInsightList\nL.Ad|\n",
     {"Add(Text AS string): Integer=2"}},
    {"BasicRoutinesAndLocals", true,
     "Dim Glob\nFUNCTION Twice(ByRef N AS Integer) AS Integer\n  Dim Loc\n  |\nEND FUNCTION\n",
     {"Glob=16", "Loc=16", "N: Integer=16", "Twice(ByRef N AS Integer): Integer=18"}, false},
    {"BasicWithBlock", true, "With Form1\n  Sh|\nEnd With\n",
     {"Show=17", "ShowMessage(Msg AS string): string=18"}},
    {"BasicMemberOfTheWithObject", true, "With Form1\n  x = Items.Co|\nEnd With\n",
     {"Count=0"}},
    {"BasicNothingInAString", true, "s = \"Form1.|\"\n", {}},
    {"BasicArgumentListJustOpened", true, "Sub S (|\n", {"S=17"}, false},
    {"BasicNothingInAComment", true, "' Form1.|\n", {}},
};

// Each parameter gets a new fixture, so no case sees the context or the units of another.
class TCompletion : public TCodeInsightTest,
                    public ::testing::WithParamInterface<TCompletionCase> {};

TEST_P(TCompletion, ListsTheNamesThatFit) {
  const TCompletionCase& c = GetParam();
  int selected = 0;
  const QStringList texts = Texts(Complete(c.Basic, c.Source, selected));
  // Nothing has been chosen in this new context, so no item is preselected.
  EXPECT_EQ(selected, -1);
  QStringList expected;
  for (const char* line : c.Lines) expected << QString::fromLatin1(line);
  if (c.Whole) {
    EXPECT_EQ(texts, expected);
  } else {
    // Searches for each line after the place where the previous one was found, which checks order
    // while allowing other lines in between.
    int from = 0;
    for (const String& line : expected) {
      const int at = int(texts.indexOf(line, from));
      EXPECT_GE(at, 0) << line.toStdString() << " in order in " << texts.join(u'|').toStdString();
      // A line that was not found leaves the start where it was, so one missing line does not make
      // the following ones fail as well.
      if (at >= 0) from = at + 1;
    }
  }
  for (const char* line : c.Absent)
    EXPECT_FALSE(texts.contains(QString::fromLatin1(line))) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, TCompletion, ::testing::ValuesIn(CompletionCases),
                         test::CaseName());

// A unit with a designed form: the form's named components and the form's own members need no
// object before them, as a run of the unit sees them; Self is the form.
class TFormUnitCompletion : public TCodeInsightTest {
protected:
  // The members are initialised before this body runs, so Edit and Button already sit on the form
  // and lack just their names.
  TFormUnitCompletion() {
    TatClass* edit = Scripter.DefineClass(TInsightEdit::StaticClass());
    edit->DefineProp(QStringLiteral("Text"), tkUString, {}, {});
    // Defined again, as a published property over a library's: one line still.
    edit->DefineNewProp(QStringLiteral("Text"), tkUString, {}, {});
    // Listed beside Text after "Edit1.", so both a property and a routine of a component's class
    // are covered.
    edit->DefineMethod(QStringLiteral("SelectAll"), 0, tkNone, nullptr, {});
    TatClass* form = Scripter.DefineClass(TInsightDesignForm::StaticClass());
    form->DefineProp(QStringLiteral("Caption"), tkUString, {}, {});
    form->DefineMethod(QStringLiteral("Close"), 0, tkNone, nullptr, {});
    // Scripts reach a component by its Name. The two names share the prefix "Edi", which lets one
    // request show both.
    Edit->SetName(QStringLiteral("Edit1"));
    Button->SetName(QStringLiteral("EditButton"));
    new TInsightEdit(&Designed);  // without a name: no script reaches it
    Designed.SetName(QStringLiteral("Dlg"));
  }

  // Does the work of Complete with one more step: the unit is told its designed form before the
  // insight is made.
  QStringList Lines(bool ABasic, const char* ASource, TatScript** AUnit = nullptr) {
    TCaretSource source(ASource);
    TatScript* unit = Unit(ABasic, source.Text);
    // This link is what makes the component names known; the same source in a unit without it
    // lists nothing for "Edit1.".
    unit->SetDesignScriptForm(&Designed);
    if (AUnit) *AUnit = unit;
    TScripterCodeInsight insight(unit, source.Text);
    insight.SetContext(&Context);
    int selected = 0;
    return Texts(insight.CreateCodeCompletionList(source.Pos, selected));
  }

  // Must stay ahead of the two edits, whose initialisers pass its address as the owner.
  TInsightDesignForm Designed{nullptr};
  TInsightEdit* Edit = new TInsightEdit(&Designed);
  TInsightEdit* Button = new TInsightEdit(&Designed);
};

TEST_F(TFormUnitCompletion, OffersTheFormsComponentsAndTheirMembers) {
  // The edit's own members and those of TComponent, which the registry defines with it.
  const QStringList editMembers = {
      QStringLiteral("Create(AOwner: TComponent)=2"), QStringLiteral("Free=1"),
      QStringLiteral("Name: string=0"), QStringLiteral("SelectAll=1"),
      QStringLiteral("Tag: Integer=0"), QStringLiteral("Text=0")};
  // The whole list is compared, so it also shows that Text, defined twice in the constructor,
  // yields one line.
  EXPECT_EQ(Lines(false, "{$FORM TDlg, Dlg.sfm}\nbegin\n  Edit1.|\nend."), editMembers);
  // Only the constructor's parameter differs in Basic. The replacement looks for ": TComponent",
  // so "Name: string" keeps its colon.
  EXPECT_EQ(Lines(true, "#FORM TDlg, Dlg.sfm\nEdit1.Text = \"a\"\nEdit1.|\n"),
            QStringList(editMembers).replaceInStrings(QStringLiteral(": TComponent"),
                                                      QStringLiteral(" AS TComponent")));
  // The name is written in lower case and used inside a routine, so the lookup must ignore case
  // and work outside the main block too.
  EXPECT_EQ(Lines(false, "procedure P;\nbegin\n  editbutton.Te|\nend;\nbegin\nend."),
            QStringList({QStringLiteral("Text=0")}));
  // Without an object the components are listed with their class and kind 16. The third edit has
  // no name and gives no line.
  EXPECT_EQ(Lines(false, "begin\n  Edit1.Text := 'a';\n  Self.Caption := 'b';\n  Edi|\nend."),
            QStringList({QStringLiteral("Edit1: TInsightEdit=16"),
                         QStringLiteral("EditButton: TInsightEdit=16")}));
  // The form's own Caption and Close appear without an object, next to the unit's global and the
  // registered Form1. Library routines are in this list as well, so it is searched and not
  // compared whole.
  const QStringList all = Lines(false, "var Glob: Integer;\nbegin\n  |\nend.");
  for (const char* line : {"Caption=16", "Close=17", "Edit1: TInsightEdit=16", "Form1=16",
                           "Glob: Integer=16"})
    EXPECT_TRUE(all.contains(QString::fromLatin1(line))) << line << " in " << all.join(u'|').toStdString();
  // After Self the components count as properties of the form, with kind 0 in place of 16, next to
  // the form's own and inherited members.
  EXPECT_EQ(Lines(false, "begin\n  Self.|\nend."),
            QStringList({QStringLiteral("Caption=0"), QStringLiteral("Close=1"),
                         QStringLiteral("Create(AOwner: TComponent)=2"),
                         QStringLiteral("Edit1: TInsightEdit=0"),
                         QStringLiteral("EditButton: TInsightEdit=0"), QStringLiteral("Free=1"),
                         QStringLiteral("Name: string=0"), QStringLiteral("Tag: Integer=0")}));
  // Without a form the names mean nothing.
  int selected = 0;
  // Complete makes a unit without a designed form, so Edit1 is an unknown name there.
  EXPECT_TRUE(Complete(false, "begin\n  Edit1.|\nend.", selected).empty());
}

TEST_F(TFormUnitCompletion, AComponentAddedSinceTheLastCompileIsOfferedOnce) {
  TatScript* unit = nullptr;
  // A first request, made while the form has two named components; the unit is kept for the
  // request below.
  Lines(false, "begin\n  |\nend.", &unit);
  // A compile made the form the unit's instance, its components properties of its class.
  Scripter.DefineFormClass(&Designed, QStringLiteral("TDlg"));
  // Makes the form an object the unit uses, under the class name TDlg, as the step above defined
  // it.
  unit->UsesObject(&Designed, {}, QStringLiteral("TDlg"));
  // Created after the form's class was defined, so the class knows nothing of it and the form's
  // component list is the place to find it.
  auto* added = new TInsightEdit(&Designed);
  added->SetName(QStringLiteral("EditAdded"));
  TCaretSource source("begin\n  Edi|\nend.");
  TScripterCodeInsight insight(unit, source.Text);
  int selected = 0;
  // Edit1 and EditButton can now be found twice, as properties of the class and as components of
  // the form, yet each must give one line. EditAdded is found on the form and sorted in between.
  EXPECT_EQ(Texts(insight.CreateCodeCompletionList(source.Pos, selected)),
            QStringList({QStringLiteral("Edit1: TInsightEdit=16"),
                         QStringLiteral("EditAdded: TInsightEdit=16"),
                         QStringLiteral("EditButton: TInsightEdit=16")}));
}

// A routine that two libraries give is listed once: the one a call of its name reaches.
TEST_F(TCodeInsightTest, ARoutineSeveralLibrariesGiveIsListedOnce) {
  // Both languages run against the same scripter, so the second round also starts with the library
  // already loaded by the first.
  for (const bool basic : {false, true}) {
    int selected = 0;
    const std::vector<TCodeCompletionItem> items =
        Complete(basic, basic ? "Uses InsightDialogs\nShow|\n" : "uses InsightDialogs;\nbegin\n  Show|\nend.",
                 selected);
    QStringList names;
    for (const TCodeCompletionItem& item : items) names << item.Name;
    // Counts names and not texts: the two libraries' versions have different signatures, so a
    // duplicate would not show as two equal texts.
    EXPECT_EQ(names.count(QStringLiteral("ShowMessage")), 1) << names.join(u'|').toStdString();
    TatMethod* reached = nullptr;
    // Asks the scripter which ShowMessage it finds by name, so the expectation does not depend on
    // the order in which the libraries were loaded.
    Scripter.DefaultInstances()->FindInstanceByMethodName(QStringLiteral("ShowMessage"), reached);
    for (const TCodeCompletionItem& item : items) {
      if (item.Name == QStringLiteral("ShowMessage")) {
        // Compares the symbol itself, because the name alone is the same for both versions.
        EXPECT_EQ(item.Symbol, reached);
      }
    }
  }
}

TEST_F(TCodeInsightTest, AListWithoutAPrefixIsSorted) {
  int selected = 0;
  const std::vector<TCodeCompletionItem> items =
      Complete(false, "var Zed, alpha: Integer;\nbegin\n  |\nend.", selected);
  // Stops the test if the list is too short for the comparison below to mean anything.
  ASSERT_GT(items.size(), 2u);
  // Compares neighbours without regard to case, so alpha has to come before Zed; an order by
  // character code would put Zed first. Equal names may follow each other, as overloads do.
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_LE(items[i - 1].Name.compare(items[i].Name, Qt::CaseInsensitive), 0)
        << items[i - 1].Name.toStdString() << " before " << items[i].Name.toStdString();
}

// Requests one after another with one context: whether the caret's line starts in a string or
// a remark follows the lines above it and the unit's language.
TEST_F(TCodeInsightTest, ARemarkOpenedAboveTheCaretsLineHidesTheList) {
  struct TStep {
    bool Basic;
    const char* Source;
    // Whether the request should give any item at all; which items they are is not the matter
    // here.
    bool Listed;
  };
  // The order is part of the test. The second step changes just the caret's line, and the third
  // opens a remark above it, so a remembered state of the lines above would give a wrong answer.
  // The last two steps share one text and differ in the language alone.
  const TStep steps[] = {
      {false, "begin\n  x := 1;\n  Form1.Sh|\nend.", true},
      {false, "begin\n  x := 1;\n  Form1.S|\nend.", true},
      {false, "begin\n  { x := 1;\n  Form1.S|\nend.", false},
      {false, "begin\n  { x := 1; }\n  Form1.S|\nend.", true},
      {false, "begin\n  { x := 1; }\n  { Form1.S|\nend.", false},
      {false, "begin\n  (* x := 1;\n  *) Form1.S|\nend.", true},
      // A quote opens a remark in Basic, a string in Pascal.
      {true, "x = 1 ' note\nForm1.Sh|\n", true},
      {false, "x = 1 ' note\nForm1.Sh|\n", false},
  };
  for (const TStep& step : steps) {
    int selected = 0;
    // Compares emptiness with the expectation, so a list shown inside a remark and a list missing
    // after it both fail.
    EXPECT_EQ(!Complete(step.Basic, step.Source, selected).empty(), step.Listed)
        << step.Source;
  }
}

TEST_F(TCodeInsightTest, TheLastChoiceForAPathIsPreselected) {
  int selected = 0;
  std::vector<TCodeCompletionItem> items = Complete(false, "begin\n  Form1.|\nend.", selected);
  EXPECT_EQ(selected, -1);
  // The path is kept by class and not by variable name: Form1 becomes TInsightForm, so another
  // variable of that class would share the choice.
  EXPECT_EQ(Context.LastUsedToken(), QStringLiteral("TInsightForm"));
  // Records two choices for one path, Show first and Caption after it, in the way an editor would
  // once the user has picked an item.
  Context.LastEntries()->Add(Context.LastUsedToken(), QStringLiteral("Show"));
  Context.LastEntries()->Add(Context.LastUsedToken(), QStringLiteral("Caption"));
  items = Complete(false, "begin\n  Form1.|\nend.", selected);
  ASSERT_GE(selected, 0);
  // With no prefix typed both choices are in the list, and the later one wins.
  EXPECT_EQ(items[size_t(selected)].Name, QStringLiteral("Caption"));
  // The text typed so far decides which choice fits.
  items = Complete(false, "begin\n  Form1.Sh|\nend.", selected);
  // "Sh" leaves Caption out of the list, so the older choice, Show, is preselected. It is the sole
  // item and its index is 0.
  ASSERT_EQ(selected, 0);
  EXPECT_EQ(items[0].Name, QStringLiteral("Show"));
  // A choice made for another path does not count.
  items = Complete(false, "begin\n  Form1.Items.|\nend.", selected);
  // The path is now TInsightForm.Items, for which nothing was recorded; the entries under
  // TInsightForm must not leak into it.
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(Context.LastUsedToken(), QStringLiteral("TInsightForm.Items"));
}

// Covers the string list form of the result, where the symbol travels in the object beside each
// text.
TEST_F(TCodeInsightTest, TheStringListCarriesTheSymbols) {
  TCaretSource source("begin\n  Form1.Mo|\nend.");
  TatScript* unit = Unit(false, source.Text);
  TScripterCodeInsight insight(unit, source.Text);
  int selected = 0;
  std::unique_ptr<TStringList> list = insight.GetCodeCompletion(source.Pos, selected);
  ASSERT_EQ(list->Count(), 1);
  // The cast gives null for a symbol of another class, which the next line turns into a clear
  // failure.
  auto* method = Is<TatMethod>(list->Objects(0));
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->Name(), QStringLiteral("Move"));
}

TEST_F(TCodeInsightTest, DottedNamesLeaveBracketedGroupsOut) {
  TCaretSource source("begin\n  x := Form1.Items[Idx(0)].Ad|\nend.");
  TScripterCodeInsight insight(Unit(false, source.Text), source.Text);
  // The bracketed group goes as a whole, nested parentheses included, so the index expression
  // Idx(0) leaves no trace in the name.
  EXPECT_EQ(insight.DottedNameBefore(source.Pos), QStringLiteral("Form1.Items.Ad"));
  // Position 1 is before the first character, so there is nothing to read.
  EXPECT_EQ(insight.DottedNameBefore(1), QString());
  EXPECT_EQ(insight.DottedNameBefore(0), QString());
  // Positions go up to the length plus one, the place after the last character. Length plus two is
  // the first beyond it, as 0 is the last below the range, and both must give an empty name.
  EXPECT_EQ(insight.DottedNameBefore(int(source.Text.size()) + 2), QString());
}

// ---- Parameter hints ---------------------------------------------------------------------------

struct THintCase {
  const char* Name;
  bool Basic;
  const char* Source;
  // Compared as written in the source, so a variable's method reads "L.Add" and not the name of
  // its class.
  const char* Token;  // nullptr: no call around the caret
  // Zero-based number of the argument the caret is in: 0 right after the bracket, 1 after the
  // first comma.
  int Index;
  // An empty hint means the call was found but no single parameter list fits, as for an unknown
  // name or an overloaded one.
  const char* Hint;
};

ORV_CASE_PRINTS_ITS_NAME(THintCase)

// The routines every hint case calls, compiled into the unit before the case's text is edited.
const char* const PascalRoutines =
    "procedure Proc(A: Integer; var B: string);\nbegin\nend;\n"
    "procedure Bare;\nbegin\nend;\n";
// Has the same two routines as the Pascal text, one with a by-reference parameter and one without
// parameters, so the cases of both languages can be read side by side.
const char* const BasicRoutines = "SUB Proc(A AS Integer, ByRef B)\nEND SUB\nSUB Bare\nEND SUB\n";

// Argument counting has to step over nested groups, strings and remarks: in "Proc(Form1.Move(1,
// 2), " the inner comma does not count, so the index is 1, and "Proc((1, " is still at 0. The
// innermost open call wins, a closed call is no call, and a bracket that does not match ends the
// search with nothing found. A semicolon, and in Basic also a colon or a line break, separates the
// caret's call from an unfinished one before it.
const THintCase HintCases[] = {
    {"HostMethod", false, "begin\n  Form1.Move(1, |\nend.", "Form1.Move", 1,
     "X: Integer; Y: Integer = 0"},
    {"FirstArgument", false, "begin\n  Form1.Move(|\nend.", "Form1.Move", 0,
     "X: Integer; Y: Integer = 0"},
    {"ScriptRoutine", false, "begin\n  Proc(1, |\nend.", "Proc", 1, "A: Integer; var B: string"},
    {"RoutineWithoutArguments", false, "begin\n  Bare(|\nend.", "Bare", 0,
     "<no parameters expected>"},
    {"IndexedProperty", false, "begin\n  x := Form1.Cells[1, |\nend.", "Form1.Cells", 1,
     "Index0;Index1"},
    {"LibraryRoutine", false, "begin\n  ShowMessage(|\nend.", "ShowMessage", 0, "Msg: string"},
    {"MethodOfAVariablesClass", false, "var L: TInsightList;\nbegin\n  L.Add(|\nend.",
     "L.Add", 0, "Text: string"},
    {"BasicLibraryRoutine", true, "ShowMessage(|\n", "ShowMessage", 0, "Msg AS string"},
    {"OverloadedByArityIsAmbiguous", false, "begin\n  Form1.Resize(1, |\nend.", "Form1.Resize",
     1, ""},
    {"InnermostCallWins", false, "begin\n  Form1.Move(Proc(|\nend.", "Proc", 0,
     "A: Integer; var B: string"},
    {"ClosedNestedCallCountsAsOneArgument", false,
     "begin\n  Proc(Form1.Move(1, 2), |\nend.", "Proc", 1, "A: Integer; var B: string"},
    {"CommaInNestedParentheses", false, "begin\n  Proc((1, |\nend.", "Proc", 0,
     "A: Integer; var B: string"},
    {"CommaInAString", false, "begin\n  Proc('a,(b', |\nend.", "Proc", 1,
     "A: Integer; var B: string"},
    {"BraceCommentWithABracket", false, "begin\n  Proc({ (, } 1|\nend.", "Proc", 0,
     "A: Integer; var B: string"},
    {"MismatchedBracketEndsTheSearch", false, "begin\n  Proc(a]|\nend.", nullptr, 0, ""},
    {"ClosedCallIsNoCall", false, "begin\n  Proc(1, 'a');|\nend.", nullptr, 0, ""},
    {"SemicolonEndsTheCalls", false, "begin\n  Proc(a; Bare(|\nend.", "Bare", 0,
     "<no parameters expected>"},
    {"UnknownName", false, "begin\n  Nobody(1, |\nend.", "Nobody", 1, ""},
    {"BasicColonEndsTheCalls", true, "Proc(a : Form1.Move(2, |\n", "Form1.Move", 1,
     "X AS Integer, Y AS Integer = 0"},
    {"BasicLineBreakEndsTheCalls", true, "Proc(a\nForm1.Show(|\n", "Form1.Show", 0,
     "<no parameters expected>"},
    {"BasicCallWithoutBrackets", true, "Proc 1, (|\n", nullptr, 0, ""},
    {"BasicScriptRoutine", true, "Proc(1, |\n", "Proc", 1, "A AS Integer, ByRef B"},
    {"BasicRoutineWithoutArguments", true, "Bare(|\n", "Bare", 0, "<no parameters expected>"},
};

// Each case builds its unit in a fixture of its own, so the symbols compiled for one case cannot
// answer for another.
class THint : public TCodeInsightTest, public ::testing::WithParamInterface<THintCase> {};

TEST_P(THint, FindsTheCallAndItsParameters) {
  const THintCase& c = GetParam();
  const String routines = QString::fromLatin1(c.Basic ? BasicRoutines : PascalRoutines);
  // The routines stand in front of the case's text, as they would in an editor. The caret position
  // is computed on the joined text and so already includes them.
  TCaretSource source((routines + QString::fromLatin1(c.Source)).toLatin1().constData());
  // The unit's own text holds the routines and, for Pascal, an empty main block. It therefore
  // compiles, while the edited text stops in the middle of a call.
  TatScript* unit = Unit(c.Basic, routines + (c.Basic ? "" : "begin\nend."));
  // Gives the insight a good compile of the routines to answer from.
  unit->SilentCompile();
  TScripterCodeInsight insight(unit, source.Text);
  String token;
  // Starts at a value no case expects, so an index that was left unset cannot pass for argument 0.
  int index = -1;
  const bool found = insight.GetParameterHintInfo(source.Pos, token, index);
  EXPECT_EQ(found, c.Token != nullptr);
  // With no call around the caret, token and index have no meaning to check.
  if (!c.Token) return;
  EXPECT_EQ(token, QString::fromLatin1(c.Token));
  EXPECT_EQ(index, c.Index);
  // The token found above is passed on, which exercises the two steps in the order an editor uses
  // them.
  EXPECT_EQ(insight.GetParameterHint(token, source.Pos), QString::fromLatin1(c.Hint));
}

INSTANTIATE_TEST_SUITE_P(Cases, THint, ::testing::ValuesIn(HintCases),
                         test::CaseName());

// Routines of libraries a uses clause loads; a routine that two libraries give (ShowMessage of
// the system library and of Dialogs, Copy with other parameters) has the hint of the one a call
// of it reaches.
TEST_F(TCodeInsightTest, RoutinesOfUsedLibrariesGiveTheirParameters) {
  struct TCase {
    const char* Source;
    const char* Token;
    int Index;
    const char* Hint;
  };
  // In the ShowMessage case the comma and the bracket are inside a string, so the caret is still
  // in argument 0. The Copy case expects the parameters of the system library's routine, although
  // the library named in the uses clause defines a Copy with two integers.
  for (const TCase& c : {
           TCase{"uses InsightTools;\nbegin\n  ToolRoutine(|\nend.", "ToolRoutine", 0,
                 "Level: Integer"},
           TCase{"uses InsightDialogs;\nbegin\n  ShowMessage('a, (' + |\nend.", "ShowMessage",
                 0, "Msg: string"},
           TCase{"uses InsightDialogs;\nbegin\n  Copy(s, |\nend.", "Copy", 1,
                 "S: string; Index: integer; Count: integer"},
       }) {
    // Names the source in failure messages, since the three cases share one test.
    SCOPED_TRACE(c.Source);
    TCaretSource source(c.Source);
    TScripterCodeInsight insight(Unit(false, source.Text), source.Text);
    String token;
    int index = -1;
    // Stops here on failure, as the token and index would not have been set.
    ASSERT_TRUE(insight.GetParameterHintInfo(source.Pos, token, index));
    EXPECT_EQ(token, QString::fromLatin1(c.Token));
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(insight.GetParameterHint(token, source.Pos), QString::fromLatin1(c.Hint));
  }
}

TEST_F(TCodeInsightTest, EveryOverloadGivesItsParameters) {
  TCaretSource source("begin\n  Form1.Resize(|\nend.");
  TScripterCodeInsight insight(Unit(false, source.Text), source.Text);
  // The plural form returns one text per overload, in the order they were defined. For the same
  // token the singular form gives an empty hint, because it cannot choose.
  EXPECT_EQ(insight.GetParameterHints(QStringLiteral("Form1.Resize"), source.Pos),
            QStringList({QStringLiteral("Param0"), QStringLiteral("Param0; Param1")}));
}

// ---- Edits above the caret -------------------------------------------------------------------

// Requests one after another on one unit with one context, the text edited above the caret
// between them. The last request's answer must be what a first request on its text gives, and
// hold the lines expected.
struct TEditCase {
  // A name that begins with "Broken" changes the test: the last step is then taken as text that
  // does not compile, and the comparison with a first request is skipped.
  const char* Name;
  bool Basic;
  // At least one step is needed, since the last one is read again for the comparison. Earlier
  // steps exist to fill the context, and their own answers are not checked.
  std::vector<const char*> Steps;  // each a text with the caret marked "|"
  // Looked up one by one without regard to order; the order is covered by the comparison with a
  // first request.
  std::vector<const char*> Present;
  std::vector<const char*> Absent = {};
  // With nullptr no hint is asked for. The hint is requested at every step, but the answer from
  // the last one is what remains to be compared.
  const char* HintToken = nullptr;  // asked at the last step's caret
  const char* Hint = "";
};

ORV_CASE_PRINTS_ITS_NAME(TEditCase)

// A unit of four routines, and the same with the first routine's body changed.
#define FOUR_ROUTINES                                                                       \
  "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := A;\nend;\n"   \
  "procedure Second(S: string);\nvar Loc2: Integer;\nbegin\n  Loc2 := 1;\nend;\n"              \
  "function Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\nvar Loc4: string;\n"        \
  "begin\n  Loc4 := 'x';\nend;\n"
#define FOUR_ROUTINES_EDITED                                                                \
  "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := A + 1;\n"    \
  "end;\nprocedure Second(S: string);\nvar Loc2: Integer;\nbegin\n  Loc2 := 1;\nend;\n"       \
  "function Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\nvar Loc4: string;\n"        \
  "begin\n  Loc4 := 'x';\nend;\n"
#define BASIC_THREE_SUBS                                                                    \
  "Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\nEnd Sub\nFunction Twice(N)\n"            \
  "  Twice = N * 2\nEnd Function\nSub Tell(A, ByRef B)\n  B = A\nEnd Sub\n"

// A unit of two routines above a main block.
#define PASCAL_ROUTINES                                                                     \
  "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"      \
  "  T := N * 2;\n  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"       \
  "  Form1.Caption := S;\nend;\n"
#define PASCAL_MAIN "begin\n  Glob := Twice(2);\n  Show('x');\n  |\nend."

const TEditCase EditCases[] = {
    {"LineInsertedInABodyAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 2;\n  T := T + 1;\n  Result := T;\nend;\nprocedure Show(S: string);\n"
      "begin\n  { ok }\n  Form1.Caption := S;\nend;\n" PASCAL_MAIN},
     {"Glob: Integer=16", "Show(S: string)=17", "Twice(N: Integer): Integer=18"},
     {"T: Integer=16", "N: Integer=16"},
     "Twice",
     "N: Integer"},
    {"LineDeletedFromABodyAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S;\nend;\n" PASCAL_MAIN},
     {"Glob: Integer=16", "Show(S: string)=17", "Twice(N: Integer): Integer=18"}},
    {"BodyChangedTwice", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 3;\n  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S;\nend;\n" PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 3;\n  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S + S;\nend;\n" PASCAL_MAIN},
     {"Glob: Integer=16", "Show(S: string)=17", "Twice(N: Integer): Integer=18"}},
    {"GlobalRenamedAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Total: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 2;\n  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S;\nend;\n" PASCAL_MAIN},
     {"Total: Integer=16", "Twice(N: Integer): Integer=18"},
     {"Glob: Integer=16"}},
    {"ParametersChangedAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer; M: string): Integer;\nvar T: Integer;\n"
      "begin\n  T := N * 2;\n  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n"
      "  { ok }\n  Form1.Caption := S;\nend;\n" PASCAL_MAIN},
     {"Twice(N: Integer; M: string): Integer=18"},
     {"Twice(N: Integer): Integer=18"},
     "Twice",
     "N: Integer; M: string"},
    {"RoutineAddedAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nprocedure Fresh;\nbegin\n  Glob := 1;\nend;\n"
      "function Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n  T := N * 2;\n"
      "  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S;\nend;\n" PASCAL_MAIN},
     {"Fresh=17", "Show(S: string)=17", "Twice(N: Integer): Integer=18"},
     {},
     "Fresh",
     "<no parameters expected>"},
    {"RoutineRemovedAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S;\nend;\nbegin\n  Glob := 2;\n  Show('x');\n  |\nend."},
     {"Glob: Integer=16", "Show(S: string)=17"},
     {"Twice(N: Integer): Integer=18"}},
    {"ImplicitLocalOfTheCaretRoutineAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      PASCAL_ROUTINES "begin\n  Later := 1;\n  Glob := Twice(2);\n  Show('x');\n  |\nend.",
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 2;\n  Result := T + 1;\nend;\nprocedure Show(S: string);\nbegin\n"
      "  { ok }\n  Form1.Caption := S;\nend;\nbegin\n  Later := 1;\n  Glob := Twice(2);\n"
      "  Show('x');\n  |\nend."},
     {"Later=16"}},
    {"CaretMovesIntoARoutine", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 2;\n  Inner := T;\n  Result := T;\n  |\nend;\nprocedure Show(S: string);\n"
      "begin\n  { ok }\n  Form1.Caption := S;\nend;\n" PASCAL_MAIN},
     {"Inner=16", "N: Integer=16", "T: Integer=16"}},
    {"CaretMovesBelowARoutine", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      // The routine above the caret's line is the one whose locals show, also from between
      // two routines.
      PASCAL_ROUTINES "|\nbegin\n  Glob := Twice(2);\nend."},
     {"S: string=16"}},
    {"WithBlockAfterAnEditAbove", false,
     {PASCAL_ROUTINES "begin\n  with Form1 do\n  begin\n    Ca|\n  end;\nend.",
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := N * 4;\n  Result := T;\nend;\nprocedure Show(S: string);\nbegin\n  { ok }\n"
      "  Form1.Caption := S;\nend;\nbegin\n  with Form1 do\n  begin\n    Ca|\n  end;\nend."},
     {"Caption=16"}},
    {"BrokenBodyAbove", false,
     {PASCAL_ROUTINES PASCAL_MAIN,
      "var Glob: Integer;\nfunction Twice(N: Integer): Integer;\nvar T: Integer;\nbegin\n"
      "  T := (N * 2;\n  Result := T;\nend;\nprocedure Fresh;\nbegin\nend;\n" PASCAL_MAIN},
     // The last good compile answers: Fresh is not known yet, Show still is.
     {"Show(S: string)=17", "Twice(N: Integer): Integer=18"},
     {"Fresh=17"}},
    {"GlobalDeclaredForAnImplicitLocal", false,
     {PASCAL_ROUTINES "begin\n  Later := 1;\n  Glob := Later;\n  Show('x');\n  |\nend.",
      "var Glob: Integer;\nvar Later: string;\nfunction Twice(N: Integer): Integer;\n"
      "var T: Integer;\nbegin\n  T := N * 2;\n  Result := T;\nend;\n"
      "procedure Show(S: string);\nbegin\n  { ok }\n  Form1.Caption := S;\nend;\n"
      "begin\n  Later := 1;\n  Glob := Later;\n  Show('x');\n  |\nend."},
     {"Later: string=16"},
     {"Later=16"}},
    {"GlobalAddedThatNoStatementNames", false,
     {PASCAL_ROUTINES "begin\n  Later := 1;\n  Glob := Later;\n  Show('x');\n  |\nend.",
      "var Glob: Integer;\nvar Extra: string;\nfunction Twice(N: Integer): Integer;\n"
      "var T: Integer;\nbegin\n  T := N * 2;\n  Result := T;\nend;\n"
      "procedure Show(S: string);\nbegin\n  { ok }\n  Form1.Caption := S;\nend;\n"
      "begin\n  Later := 1;\n  Glob := Later;\n  Show('x');\n  |\nend."},
     {"Extra: string=16", "Later=16"}},
    {"BasicLineInsertedInASubAbove", true,
     {"Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\nEnd Sub\nGreet(\"a\")\n|\n",
      "Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\n  Msg = Msg & \"!\"\nEnd Sub\n"
      "Greet(\"a\")\n|\n"},
     {"Glob=16", "Greet(Who)=17"},
     {"Msg=16", "Who=16"},
     "Greet",
     "Who"},
    {"BasicGlobalDeclaredInTheMainPartAbove", true,
     {"Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\nEnd Sub\nGreet(\"a\")\n|\n",
      "Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\nEnd Sub\nDim Late\nGreet(\"a\")\n|\n",
      "Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who & \"?\"\nEnd Sub\nDim Late\n"
      "Greet(\"a\")\n|\n"},
     {"Glob=16", "Greet(Who)=17", "Late=16"}},
    {"BasicCaretMovesIntoASub", true,
     {"Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\nEnd Sub\nGreet(\"a\")\n|\n",
      "Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who\n  |\nEnd Sub\nGreet(\"a\")\n"},
     {"Glob=16", "Msg=16", "Who=16"}},
    // Four routines: after an edit in one, the others above the caret are left out of the
    // compile whole and answer from the symbols of the compile before.
    {"RoutinesLeftOutStillListed", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend."},
     {"First(A: Integer): Integer=18", "Fourth=17", "Second(S: string)=17",
      "Third: TInsightList=18"},
     {"Loc2: Integer=16", "Loc4: string=16"},
     "Second",
     "S: string"},
    {"HeaderOfARoutineLeftOutBeforeChanges", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := A + 1;\n"
      "end;\nprocedure Second(S: string; N: Integer);\nvar Loc2: Integer;\nbegin\n"
      "  Loc2 := 1;\nend;\nfunction Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\n"
      "var Loc4: string;\nbegin\n  Loc4 := 'x';\nend;\nbegin\n  |\nend."},
     {"Second(S: string; N: Integer)=17"},
     {"Second(S: string)=17"},
     "Second",
     "S: string; N: Integer"},
    {"RoutineLeftOutBeforeIsRenamed", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := A + 1;\n"
      "end;\nprocedure Other(S: string);\nvar Loc2: Integer;\nbegin\n  Loc2 := 1;\nend;\n"
      "function Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\nvar Loc4: string;\n"
      "begin\n  Loc4 := 'x';\nend;\nbegin\n  |\nend."},
     {"Other(S: string)=17", "Third: TInsightList=18"},
     {"Second(S: string)=17"}},
    {"LocalAddedToAnotherRoutineThenCaretMovesThere", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := A + 1;\n"
      "end;\nprocedure Second(S: string);\nvar Loc2, Extra: Integer;\nbegin\n  Loc2 := 1;\n"
      "  |\nend;\nfunction Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\n"
      "var Loc4: string;\nbegin\n  Loc4 := 'x';\nend;\nbegin\nend."},
     {"Extra: Integer=16", "First(A: Integer): Integer=18", "Loc2: Integer=16", "S: string=16"},
     {"Loc4: string=16", "Third: TInsightList=18"}},
    {"PrototypeAddedAboveARoutineLeftOut", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      "var Glob: Integer;\nprocedure Second(S: string); forward;\n"
      "function First(A: Integer): Integer;\nbegin\n  Result := A + 1;\n"
      "end;\nprocedure Second(S: string);\nvar Loc2: Integer;\nbegin\n  Loc2 := 1;\nend;\n"
      "function Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\nvar Loc4: string;\n"
      "begin\n  Loc4 := 'x';\nend;\nbegin\n  |\nend."},
     {"Second(S: string)=17"}},
    {"FunctionResultOfARoutineLeftOut", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      FOUR_ROUTINES_EDITED "begin\n  Third.Co|\nend."},
     {"Count=0"}},
    {"CaretRightBelowARoutineLeftOutBefore", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := A + 1;\n"
      "end;\nprocedure Second(S: string);\nvar Loc2: Integer;\nbegin\n  Loc2 := 1;\nend;\n"
      "|\nfunction Third: TInsightList;\nbegin\nend;\nbegin\nend."},
     {"Loc2: Integer=16", "S: string=16"}},
    {"BrokenTextAfterRoutinesWereLeftOut", false,
     {FOUR_ROUTINES "begin\n  |\nend.", FOUR_ROUTINES_EDITED "begin\n  |\nend.",
      "var Glob: Integer;\nfunction First(A: Integer): Integer;\nbegin\n  Result := (A + 1;\n"
      "end;\nprocedure Second(S: string);\nvar Loc2: Integer;\nbegin\n  Loc2 := 1;\nend;\n"
      "function Third: TInsightList;\nbegin\nend;\nprocedure Fourth;\nvar Loc4: string;\n"
      "begin\n  Loc4 := 'x';\nend;\nprocedure Fifth;\nbegin\nend;\nbegin\n  |\nend."},
     // The last good compile answers, routines it left out included.
     {"First(A: Integer): Integer=18", "Fourth=17", "Second(S: string)=17",
      "Third: TInsightList=18"},
     {"Fifth=17"}},
    // A remark opened above routines left out before, closed in a remark of the last one:
    // they are remarks now.
    {"RemarkOpenedAboveRoutinesLeftOut", false,
     {"var Glob: Integer;\nprocedure A;\nbegin\nend;\nprocedure B;\nbegin\nend;\n"
      "procedure C;\nbegin\nend; { note }\nprocedure D;\nbegin\nend;\nbegin\n  |\nend.",
      "var Glob: Integer;\nprocedure A;\nbegin\n  Glob := 1;\nend;\nprocedure B;\nbegin\nend;\n"
      "procedure C;\nbegin\nend; { note }\nprocedure D;\nbegin\nend;\nbegin\n  |\nend.",
      "var Glob: Integer; {\nprocedure A;\nbegin\n  Glob := 1;\nend;\nprocedure B;\nbegin\n"
      "end;\nprocedure C;\nbegin\nend; { note }\nprocedure D;\nbegin\nend;\nbegin\n  |\nend."},
     {"D=17", "Glob: Integer=16"},
     {"A=17", "B=17", "C=17"}},
    {"BasicSubsLeftOutWhileAnotherChanges", true,
     {BASIC_THREE_SUBS "Greet(\"a\")\n|\n",
      "Dim Glob\nSub Greet(Who)\n  Dim Msg\n  Msg = Who & \"!\"\nEnd Sub\n"
      "Function Twice(N)\n  Twice = N * 2\nEnd Function\nSub Tell(A, ByRef B)\n  B = A\n"
      "End Sub\nGreet(\"a\")\n|\n"},
     {"Glob=16", "Greet(Who)=17", "Tell(A, ByRef B)=17", "Twice(N)=18"},
     {"Msg=16"},
     "Twice",
     "N"},
};

// Every case starts with an empty context, so what the last step finds there was left by the steps
// before it.
class TEditAbove : public TCodeInsightTest, public ::testing::WithParamInterface<TEditCase> {};

TEST_P(TEditAbove, AnswersAsAFirstRequestWould) {
  const TEditCase& c = GetParam();
  // The unit's own source is empty, so what the lists show of the edited text has to come from the
  // text given to the insight.
  TatScript* unit = Unit(c.Basic, QString());
  int selected = 0;
  QStringList texts;
  String hint;
  for (const char* step : c.Steps) {
    TCaretSource source(step);
    // Each step makes a new insight over the same unit, so the context is the one thing that
    // carries a compile from step to step.
    TScripterCodeInsight insight(unit, source.Text);
    insight.SetContext(&Context);
    texts = Texts(insight.CreateCodeCompletionList(source.Pos, selected));
    // Asked after the list, on the same insight. Each step overwrites the answer of the one
    // before.
    if (c.HintToken) hint = insight.GetParameterHint(QString::fromLatin1(c.HintToken), source.Pos);
  }
  // These lines are written out by hand, so a mistake that both kinds of request share would still
  // be noticed.
  for (const char* line : c.Present)
    EXPECT_TRUE(texts.contains(QString::fromLatin1(line)))
        << line << " in " << texts.join(u'|').toStdString();
  for (const char* line : c.Absent) EXPECT_FALSE(texts.contains(QString::fromLatin1(line))) << line;
  if (c.HintToken) {
    EXPECT_EQ(hint, QString::fromLatin1(c.Hint));
  }
  // A text that does not compile is answered from an earlier good compile. A first request with a
  // new context has no such compile, so the two answers may rightly differ.
  if (QString::fromLatin1(c.Name).startsWith(QLatin1String("Broken"))) return;

  TCaretSource last(c.Steps.back());
  // With an empty context nothing can be reused, so this request shows what the text gives by
  // itself.
  TCodeInsightContext fresh;
  TScripterCodeInsight first(unit, last.Text);
  first.SetContext(&fresh);
  const QStringList firstTexts = Texts(first.CreateCodeCompletionList(last.Pos, selected));
  // Checks both directions line by line, so a failure names the lines that are missing or too
  // many.
  for (const String& line : firstTexts)
    EXPECT_TRUE(texts.contains(line)) << line.toStdString() << " missing";
  for (const String& line : texts)
    EXPECT_TRUE(firstTexts.contains(line)) << line.toStdString() << " too much";
  // Catches what the two loops cannot see: a different order, or a line repeated in one list.
  EXPECT_TRUE(texts == firstTexts) << "the order differs";
  if (c.HintToken) {
    // The hint must agree too, as it can come from a routine that was left out of the latest
    // compile.
    EXPECT_EQ(hint, first.GetParameterHint(QString::fromLatin1(c.HintToken), last.Pos));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TEditAbove, ::testing::ValuesIn(EditCases),
                         test::CaseName());

// Units of both languages, lines an edit puts in, and the caret's line (the caret at its end).
struct TRandomEditLanguage {
  bool Basic;
  // Has to compile by itself, since the edits start from it again and again. Lines are separated
  // by a bare \n and joined with CR LF later.
  const char* Unit;
  // Single lines, some of them meaningless alone, such as a header without a body. Many edits
  // therefore break the text or move the border between routines.
  const char* Lines;
  // Ends in the prefix G, with which the names declared in these texts begin, so the list covers
  // globals, locals, parameters, routines and undeclared variables at once.
  const char* Typed;
};

const TRandomEditLanguage RandomEditLanguages[] = {
    {false,
     "var G1: Integer;\nvar Gs: string;\nfunction GetA(N: Integer): Integer;\n"
     "var GLoc: Integer;\nbegin\n  GLoc := N;\n  GImp := GLoc;\n  Result := GImp;\nend;\n"
     "procedure GoB(S: string);\nbegin\n  with Form1 do\n  begin\n    GWith := 1;\n  end;\n"
     "  GBimp := S;\nend;\nbegin\n  G1 := GetA(1);\n  GMain := 2;\n  GoB('x');\n"
     "  G1 := GMain;\nend.",
     "  GNew := 1;\nvar G2: Integer;\n  G1 := 3;\nbegin\nend;\nprocedure GExtra;\n"
     "  GImp := 5;\nvar GMain: string;\nfunction GFun: string;\n  if G1 > 0 then\n"
     "    GIf := 1;\n  GoB(GImp);",
     "  x := G"},
    {true,
     "Dim G1\nSub GoA(N)\n  Dim GLoc\n  GLoc = N\n  GImp = GLoc\nEnd Sub\n"
     "Function GetB(S)\n  GBimp = S\n  GetB = GBimp\nEnd Function\nGoA 1\nDim GMain\n"
     "GMain = GetB(2)\nGLater = 3",
     "  GNew = 1\nDim G2\n  Dim GInner\nEnd Sub\nSub GExtra\nGImp = 5\nFunction GFun\n"
     "  If G1 > 0 Then\n    GIf = 1\n  End If\nEnd Function",
     "x = G"},
    // More routines, so that most of them are left out of a compile whole; prototypes, with
    // statements and calls that name them.
    {false,
     "var G1: Integer;\nfunction GetA(N: Integer): Integer;\nbegin\n  Result := N;\nend;\n"
     "procedure GoB(S: string);\nvar GbLoc: Integer;\nbegin\n  GbLoc := 1;\nend;\n"
     "function GetC: TInsightList;\nbegin\nend;\nprocedure GoD;\nvar GdLoc: string;\n"
     "begin\n  with Form1 do\n    GdLoc := Caption;\nend;\nfunction GetE(A, B: Integer): string;\n"
     "begin\n  GImp := A;\nend;\nbegin\n  G1 := GetA(1);\n  GoB('x');\n  GMain := 2;\nend.",
     "procedure GoB(S: string); forward;\nprocedure GoD; forward;\n"
     "function GetA(N: Integer; M: string): Integer;\nprocedure GExtra;\nbegin\nend;\n"
     "  with GetC do\n    GWith := Count;\n  GImp := GetE(1, 2);\n  GetC.Add('a');\n"
     "var GNew: Integer;\n  GoD;\nfunction GetE(X: string): string;",
     "  x := G"},
};

// Lines put in, taken out, copied and replaced at random above a caret that moves at random:
// each answer from the context's last compile is the answer a first request gives, whenever
// the text compiles.
TEST_F(TCodeInsightTest, RandomEditsAnswerAsAFirstRequestWould) {
  // The fixture's context is not reset between languages, so a unit's first request meets symbols
  // left by the unit before it.
  for (const TRandomEditLanguage& language : RandomEditLanguages) {
    const QStringList unit = QString::fromLatin1(language.Unit).split(u'\n');
    const QStringList edits = QString::fromLatin1(language.Lines).split(u'\n');
    TatScript* script = Unit(language.Basic, QString());
    // Fixed seeds make a failure repeatable: the standard defines the numbers this generator gives
    // for a seed.
    std::mt19937 random(language.Basic ? 7 : 11);
    // Uses a plain remainder, because the results of the library's distributions may differ
    // between implementations. The count must be above zero.
    auto pick = [&random](qsizetype ACount) { return int(random() % uint32_t(ACount)); };
    QStringList lines = unit;
    int compared = 0;
    // Edits pile up from step to step until the lines are set back at each tenth step, so a text
    // is at most nine edits away from the unit.
    for (int step = 0; step < 1500; ++step) {
      const int at = pick(lines.size());
      switch (pick(4)) {
        // Keeps at least three lines, so there is always one to pick.
        case 0: if (lines.size() > 3) lines.removeAt(at); break;
        case 1: lines.insert(at, edits[pick(edits.size())]); break;
        // A copied line can double a header or an end, which shifts the limits of the routines
        // below it.
        case 2: lines.insert(at, lines[pick(lines.size())]); break;
        default: lines[at] = edits[pick(edits.size())]; break;
      }
      // A few edits away from a unit that compiles, most texts compile.
      if (step % 10 == 0) lines = unit;
      // The caret's line goes into a copy, so it is not part of the next step's text.
      QStringList withCaret = lines;
      const int caretLine = pick(lines.size());
      withCaret.insert(caretLine, QString::fromLatin1(language.Typed));
      const String text = withCaret.join(QStringLiteral("\r\n"));
      int pos = 1;
      // Adds each line up to and including the caret's, with two characters for its CR LF. Taking
      // two off afterwards leaves the place right after the caret line's last character: with an
      // 8-character caret line at the top, 1 + 8 + 2 - 2 = 9.
      for (int i = 0; i <= caretLine; ++i) pos += int(withCaret[i].size()) + 2;
      pos -= 2;
      TScripterCodeInsight insight(script, text);
      // This is the context that lives through all the steps, and so the one under test.
      insight.SetContext(&Context);
      int selected = 0;
      const QStringList texts = Texts(insight.CreateCodeCompletionList(pos, selected));
      // A new context per step forces an answer that depends on this text alone.
      TCodeInsightContext fresh;
      TScripterCodeInsight first(script, text);
      first.SetContext(&fresh);
      const QStringList firstTexts = Texts(first.CreateCodeCompletionList(pos, selected));
      // Without symbols in the fresh context the text did not compile. The long-lived context then
      // answers from an older text, so there is nothing to compare.
      if (!fresh.HasSymbols()) continue;
      ++compared;
      // Joined to one string, so a failure prints both lists in full, followed by the text that
      // caused it.
      ASSERT_EQ(texts.join(u'|').toStdString(), firstTexts.join(u'|').toStdString())
          << "step " << step << ":\n" << text.toStdString();
    }
    // Fails if nearly all texts were skipped, since the test would otherwise pass without having
    // compared much.
    EXPECT_GT(compared, 100);
  }
}

// An editor prepares the unit's text when it opens it; the first request, typed on a line put
// in anywhere, answers as a first request without preparation does.
TEST_F(TCodeInsightTest, APreparedTextAnswersAsAFirstRequestWould) {
  for (const TRandomEditLanguage& language : RandomEditLanguages) {
    const QStringList unit = QString::fromLatin1(language.Unit).split(u'\n');
    const QStringList edits = QString::fromLatin1(language.Lines).split(u'\n');
    TatScript* script = Unit(language.Basic, QString());
    // Other seeds than in the test above, so the two do not walk through the same choices.
    std::mt19937 random(language.Basic ? 3 : 5);
    auto pick = [&random](qsizetype ACount) { return int(random() % uint32_t(ACount)); };
    int compared = 0;
    for (int step = 0; step < 300; ++step) {
      // Starts from the unit at every step, with no to two inserted lines, so the opened text is
      // close to one that compiles.
      QStringList lines = unit;
      for (int edit = pick(3); edit > 0; --edit)
        lines.insert(pick(lines.size()), edits[pick(edits.size())]);
      QStringList withCaret = lines;
      // One more than the number of lines, so the typed line can also land after the last one.
      const int caretLine = pick(lines.size() + 1);
      withCaret.insert(caretLine, QString::fromLatin1(language.Typed));
      const String text = withCaret.join(QStringLiteral("\r\n"));
      int pos = 1;
      for (int i = 0; i <= caretLine; ++i) pos += int(withCaret[i].size()) + 2;
      pos -= 2;
      // New at each step, so it holds the preparation of this step's text and nothing older.
      TCodeInsightContext prepared;
      {
        // Prepared without the typed line, as an editor has it at the moment of opening. The
        // request below then sees a text that differs by that line.
        TScripterCodeInsight opening(script, lines.join(QStringLiteral("\r\n")));
        opening.SetContext(&prepared);
        // The result is ignored on purpose: some of these texts do not compile, and the request
        // must give the right answer then too.
        opening.Prepare();
      }
      TScripterCodeInsight insight(script, text);
      // Another insight with the same context: the preparation has to reach it through the
      // context, as the first insight is gone.
      insight.SetContext(&prepared);
      int selected = 0;
      const QStringList texts = Texts(insight.CreateCodeCompletionList(pos, selected));
      TCodeInsightContext fresh;
      TScripterCodeInsight first(script, text);
      first.SetContext(&fresh);
      const QStringList firstTexts = Texts(first.CreateCodeCompletionList(pos, selected));
      // As above, a text that does not compile gives no reference answer.
      if (!fresh.HasSymbols()) continue;
      ++compared;
      ASSERT_EQ(texts.join(u'|').toStdString(), firstTexts.join(u'|').toStdString())
          << "step " << step << ":\n" << text.toStdString();
    }
    // Of the 300 steps for each unit, more than 100 must have been compared.
    EXPECT_GT(compared, 100);
  }
}

TEST_F(TCodeInsightTest, PreparingNeedsAContextAndAStillScripter) {
  TCaretSource source(PASCAL_ROUTINES PASCAL_MAIN);
  TatScript* unit = Unit(false, source.Text);
  TScripterCodeInsight insight(unit, source.Text);
  // No context is set yet, so a prepared compile would have nowhere to stay.
  EXPECT_FALSE(insight.Prepare());
  insight.SetContext(&Context);
  insight.SetAvoidRecompilation(true);
  // The context is present now, but recompiling is forbidden, so Prepare must refuse.
  EXPECT_FALSE(insight.Prepare());
  // A refusal leaves the context as empty as it was.
  EXPECT_FALSE(Context.HasSymbols());
  insight.SetAvoidRecompilation(false);
  EXPECT_TRUE(insight.Prepare());
  EXPECT_TRUE(Context.HasSymbols());
  // The unit itself stays uncompiled.
  EXPECT_FALSE(unit->Compiled());
}

// What a compile for insight may leave out of a text, and the text it reads instead.
struct TLeaveOutCase {
  const char* Name;
  bool Basic;
  const char* Source;
  // Breaks inside a statement are written as CR LF, because the source is converted before the
  // positions are taken.
  std::vector<const char*> Removable;  // the statements' texts, in order
};

ORV_CASE_PRINTS_ITS_NAME(TLeaveOutCase)

const TLeaveOutCase LeaveOutCases[] = {
    {"RoutineBlockAndMainBlock", false,
     "procedure P;\nbegin\n  a := 1;\n  if a > 0 then\n    a := 2;\nend;\nbegin\n  P;\n  P;\nend.",
     {"a := 1;", "if a > 0 then\r\n    a := 2;", "P;", "P;"}},
    // A statement that is a routine's whole body, or the last of a main part without begin,
    // must stay.
    {"BodiesWithoutBegin", false, "procedure P;\n  a := 1;\n  b := 1;\n  c := 1;\n",
     {"b := 1;"}},
    {"NestedBlockIsOneStatement", false,
     "procedure P;\nbegin\n  begin\n    a := 1;\n  end;\nend;\nbegin\nend.",
     {"begin\r\n    a := 1;\r\n  end;"}},
    {"BasicRoutinesAndMainPart", true,
     "Sub S\n  Dim L\n  L = 1\nEnd Sub\nFunction F(A)\n  F = A\nEnd Function\nS\nx = F(1)\n",
     {"Dim L", "L = 1", "F = A", "S"}},
};

class TLeaveOut : public TCodeInsightTest,
                  public ::testing::WithParamInterface<TLeaveOutCase> {};

// The statements the unit's refactor lists as removable, as texts.
QStringList RemovableTexts(TatScript* AUnit, const String& AText) {
  // First and Last are one-based and both belong to the statement: with First 3 and Last 5 the
  // text is mid(2, 3). Trimming takes off surrounding blanks, so the expected texts need none.
  QStringList removable;
  for (const TatScriptRefactor::TStatementRange& statement :
       AUnit->Refactor()->RemovableStatements())
    removable << AText.mid(statement.First - 1, statement.Last - statement.First + 1).trimmed();
  return removable;
}

TEST_P(TLeaveOut, ListsTheStatementsThatMayGo) {
  const TLeaveOutCase& c = GetParam();
  // The same converted text goes to the unit and to RemovableTexts. If the breaks differed, the
  // statement positions would cut in the wrong places.
  const String text = QString::fromLatin1(c.Source).replace(QStringLiteral("\n"),
                                                            QStringLiteral("\r\n"));
  TatScript* unit = Unit(c.Basic, text);
  // First round: the statements are listed after a silent compile.
  unit->SilentCompile();
  QStringList expected;
  for (const char* statement : c.Removable) expected << QString::fromLatin1(statement);
  // Joined with "|", so the order of the statements is checked along with their texts.
  EXPECT_EQ(RemovableTexts(unit, text).join(u'|').toStdString(),
            expected.join(u'|').toStdString());
  // A compile that runs frees each routine's tree once emitted; the list stays the same.
  unit->Scripter()->SetOptionExplicit(false);
  // Explicit declaration is switched off first because the cases assign to names they do not
  // declare, such as a.
  unit->Compile();
  // The second round expects the same list, so the ranges must not depend on trees that this
  // compile has freed.
  EXPECT_EQ(RemovableTexts(unit, text).join(u'|').toStdString(),
            expected.join(u'|').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, TLeaveOut, ::testing::ValuesIn(LeaveOutCases),
                         test::CaseName());

TEST_F(TCodeInsightTest, BlankedCodeKeepsRemarksAndLineBreaks) {
  struct TBlankCase {
    bool Basic;
    const char* Text;
    const char* Blanked;
  };
  // Code turns into blanks of equal length and line breaks stay, so positions in the blanked text
  // match the original. A brace in a Pascal string or a quote in a Basic string opens no remark,
  // so both are blanked with the string; directives are kept as remarks are.
  const TBlankCase cases[] = {
      {false, "a := 1; { keep } b := 'x { no';\r\n  c; // note",
       "        { keep }               \r\n     // note"},
      {false, "(*$FORM T, f*) s := '}'; {$CLASS X}", "(*$FORM T, f*)           {$CLASS X}"},
      {true, "x = \"'\" ' rest\r\nREM all\r\ny = 1: REM tail",
       "        ' rest\r\nREM all\r\n       REM tail"},
  };
  for (const TBlankCase& c : cases) {
    // The unit's source is empty, as the unit only decides which language's rules apply.
    TatScript* unit = Unit(c.Basic, QString());
    EXPECT_EQ(unit->Refactor()->BlankCode(QString::fromLatin1(c.Text)).toStdString(),
              std::string(c.Blanked))
        << c.Text;
  }
}

// ---- The unit being edited -------------------------------------------------------------------

TEST_F(TCodeInsightTest, ABrokenTextAnswersFromTheLastGoodSymbols) {
  const String good = QStringLiteral(
      "var Counter: Integer;\r\nprocedure Bump;\r\nbegin\r\n  Counter := Counter + 1;\r\nend;\r\n"
      "begin\r\n  Bump;\r\nend.");
  TatScript* unit = Unit(false, good);
  // Execute runs the current script, so the unit has to be selected first.
  Scripter.SetCurrentScript(unit);
  Scripter.Execute();
  ASSERT_TRUE(unit->Compiled());
  TatVariableInfo* counter = unit->ScriptInfo()->Globals()->FindByName(QStringLiteral("Counter"));
  ASSERT_NE(counter, nullptr);
  // A value the script itself would not produce here: if a request ran or reset the unit's code,
  // 41 would be gone at the end.
  counter->SetValue(Variant(41));
  // Taken now to be compared after the requests, together with the source text.
  const int codeSize = unit->ScriptInfo()->CodeSize();
  const String lines = unit->SourceCode()->Text();

  // An unfinished line above the caret: the text does not compile.
  TCaretSource broken(
      "var Counter: Integer;\nprocedure Bump;\nbegin\n  Counter := Counter + 1;\nend;\n"
      "begin\n  Bump(((;\n  Cou|\nend.");
  int selected = 0;
  // Asks once without a context and once with an empty one. Neither holds an earlier compile, so
  // both must answer from the unit's own.
  for (TCodeInsightContext* context : {static_cast<TCodeInsightContext*>(nullptr), &Context}) {
    TScripterCodeInsight insight(unit, broken.Text);
    insight.SetContext(context);
    std::vector<TCodeCompletionItem> items;
    // A text with an error must not raise an exception out of the request, since a user meets this
    // state constantly while typing.
    EXPECT_NO_THROW(items = insight.CreateCodeCompletionList(broken.Pos, selected));
    EXPECT_EQ(Texts(items), QStringList({QStringLiteral("Counter: Integer=16")}));
    // Hints have to come from the last good compile as well, even though the broken line is a call
    // of the routine asked for.
    EXPECT_EQ(insight.GetParameterHint(QStringLiteral("Bump"), broken.Pos),
              QStringLiteral("<no parameters expected>"));
  }
  // The unit, its code and its machine's values are as they were.
  EXPECT_TRUE(unit->Compiled());
  // An equal code size and source text show that the broken text did not replace the unit's own.
  EXPECT_EQ(unit->ScriptInfo()->CodeSize(), codeSize);
  EXPECT_EQ(unit->SourceCode()->Text(), lines);
  // The variable object fetched before the requests is read again, so it must still be valid and
  // hold the value set above.
  EXPECT_EQ(counter->Value(), Variant(41));
}

TEST_F(TCodeInsightTest, TheContextKeepsTheLastGoodCompileOfTheEditorsText) {
  // The unit was never compiled; its editor text was, once, by an earlier request.
  TCaretSource good("var Fresh: Integer;\nbegin\n  Fre|\nend.");
  // The unit's text declares nothing, so Fresh can only be found through the context.
  TatScript* unit = Unit(false, QStringLiteral("begin\r\nend."));
  int selected = 0;
  {
    // The block ends this insight before the next request, which leaves the context as the one
    // carrier of the good compile.
    TScripterCodeInsight insight(unit, good.Text);
    insight.SetContext(&Context);
    EXPECT_EQ(Texts(insight.CreateCodeCompletionList(good.Pos, selected)),
              QStringList({QStringLiteral("Fresh: Integer=16")}));
  }
  TCaretSource broken("var Fresh: Integer;\nbegin\n  x := (;\n  Fre|\nend.");
  TScripterCodeInsight insight(unit, broken.Text);
  insight.SetContext(&Context);
  // The declaration is still in the broken text, but the unfinished expression above the caret
  // keeps it from compiling, so the answer is the earlier one.
  EXPECT_EQ(Texts(insight.CreateCodeCompletionList(broken.Pos, selected)),
            QStringList({QStringLiteral("Fresh: Integer=16")}));
  // Neither kind of compile may have touched the unit itself, though its text in the editor was
  // compiled for the insight.
  EXPECT_FALSE(unit->Compiled());
  EXPECT_FALSE(unit->SilentCompiled());
}

TEST_F(TCodeInsightTest, AvoidingRecompilationAnswersFromTheUnitsOwnSymbols) {
  TatScript* unit = Unit(false, QStringLiteral("var Old: Integer;\r\nbegin\r\nend."));
  // The unit's own compile knows Old and nothing of New, which is declared in the editor's text
  // alone.
  unit->Compile();
  TCaretSource edited("var New: Integer;\nvar Old: Integer;\nbegin\n  |\nend.");
  TScripterCodeInsight insight(unit, edited.Text);
  // Must be set before the request, as it decides whether the edited text may be compiled.
  insight.SetAvoidRecompilation(true);
  int selected = 0;
  const QStringList texts = Texts(insight.CreateCodeCompletionList(edited.Pos, selected));
  EXPECT_TRUE(texts.contains(QStringLiteral("Old: Integer=16")));
  // New would appear if the edited text had been compiled after all.
  EXPECT_FALSE(texts.contains(QStringLiteral("New: Integer=16")));
}

TEST_F(TCodeInsightTest, AFormUnitsCopyRegistersNothing) {
  TatScript* unit = Unit(false, QStringLiteral("{$CLASS TCounterUnit}\r\nbegin\r\nend."));
  // Compiling a unit with this directive registers the class with the scripter and ties it to the
  // unit.
  unit->Compile();
  TatClass* registered = Scripter.Classes()->ClassByName(QStringLiteral("TCounterUnit"));
  ASSERT_NE(registered, nullptr);
  // The class points back to the unit. A compile of the edited copy, which carries the same
  // directive, must not redirect it.
  ASSERT_EQ(registered->BaseScript(), unit);
  TCaretSource text("{$CLASS TCounterUnit}\nvar Seen: Integer;\nbegin\n  See|\nend.");
  {
    TScripterCodeInsight insight(unit, text.Text);
    insight.SetContext(&Context);
    int selected = 0;
    // Seen exists only in the edited text, so this shows that a copy with the directive really was
    // compiled.
    EXPECT_EQ(Texts(insight.CreateCodeCompletionList(text.Pos, selected)),
              QStringList({QStringLiteral("Seen: Integer=16")}));
  }
  // Drops the context's compile. Its end must not take the class registration with it, which the
  // next lines check.
  Context.ClearSymbols();
  // Compares the pointer, so a class registered anew under the same name would fail.
  EXPECT_EQ(Scripter.Classes()->ClassByName(QStringLiteral("TCounterUnit")), registered);
  EXPECT_EQ(registered->BaseScript(), unit);
  EXPECT_TRUE(unit->Compiled());
}

// A host routine that asks for a completion list while the script runs.
class TInsightProbe {
public:
  // Unit and Text must be set before the script runs, as Probe uses both without checking them.
  TatScript* Unit = nullptr;
  String Text;
  QStringList Seen;
  bool WasRunning = false;
  void Probe(TatVirtualMachine* AMachine) {
    // Recorded to prove that the request was made during a run; otherwise the test could pass
    // without testing that.
    WasRunning = AMachine->Running();
    TCaretSource source(Text.toLatin1().constData());
    // No context is set, so the unit's own compile is the one source of symbols.
    TScripterCodeInsight insight(Unit, source.Text);
    int selected = 0;
    for (const TCodeCompletionItem& item : insight.CreateCodeCompletionList(source.Pos, selected))
      Seen << item.Name;
  }
};

TEST_F(TCodeInsightTest, WhileTheScriptRunsTheLastCompileAnswers) {
  TInsightProbe probe;
  // Bound to the local probe, so the script must be run while the probe still exists, as it is
  // below.
  Scripter.DefineMethod(QStringLiteral("Probe"), 0, tkNone, nullptr,
                        MachineProc<&TInsightProbe::Probe>(&probe));
  TatScript* unit = Unit(false, QStringLiteral("var KnownA: Integer;\r\nbegin\r\n  KnownA := 5;\r\n"
                                               "  Probe;\r\n  KnownA := KnownA + 1;\r\nend."));
  probe.Unit = unit;
  // KnownB is in the edited text but not in the unit's. Seeing it would mean a compile took place
  // in the middle of the run.
  probe.Text = QStringLiteral("var KnownA, KnownB: Integer;\nbegin\n  Known|\nend.");
  Scripter.SetCurrentScript(unit);
  Scripter.Execute();
  EXPECT_TRUE(probe.WasRunning);
  // The prefix Known fits both names, so the absence of KnownB is due to the missing compile and
  // not to the filter.
  EXPECT_EQ(probe.Seen, QStringList({QStringLiteral("KnownA")}));
  // The script sets 5 before the probe and adds 1 after it. A value of 6 shows that the run went
  // on with its variables untouched.
  EXPECT_EQ(unit->ScriptInfo()->Globals()->FindByName(QStringLiteral("KnownA"))->Value(),
            Variant(6));
}

TEST(CodeInsightContext, MayOutliveTheScripter) {
  // Declared outside the block, so the scripter is destroyed first. This is the reverse of the
  // fixture's order and the reason this test does not use the fixture.
  TCodeInsightContext context;
  {
    TatScripter scripter(nullptr);
    TatScript* unit = new TatPascalScript(scripter.Scripts());
    TCaretSource source("var Some: Integer;\nbegin\n  So|\nend.");
    TScripterCodeInsight insight(unit, source.Text);
    insight.SetContext(&context);
    int selected = 0;
    // The request fills the context with symbols that belong to a compile under this scripter.
    EXPECT_EQ(insight.CreateCodeCompletionList(source.Pos, selected).size(), 1u);
  }
  // Releasing the symbols now, with the scripter gone, must not reach back into it.
  context.ClearSymbols();
  // No choice was ever recorded, so the list of earlier choices is still empty.
  EXPECT_EQ(context.LastEntries()->Count(), 0);
}

// Copies of routines left out of a compile live with the context, not with the scripter.
TEST(CodeInsightContext, KeepsRoutinesLeftOutPastTheScripter) {
  TCodeInsightContext context;
  // Lives outside the block, so the text found by the requests can be checked after the scripter
  // is gone.
  String routine;
  {
    TatScripter scripter(nullptr);
    TatScript* unit = new TatPascalScript(scripter.Scripts());
    int selected = 0;
    // The second step changes the body of First alone. The unchanged routine Second can then be
    // left out of that compile, and the context has to keep its copy.
    for (const char* step : {FOUR_ROUTINES "begin\n  |\nend.",
                             FOUR_ROUTINES_EDITED "begin\n  |\nend."}) {
      TCaretSource source(step);
      TScripterCodeInsight insight(unit, source.Text);
      insight.SetContext(&context);
      // Both steps assign the text, so the value checked at the end comes from the last request
      // that listed Second.
      for (const TCodeCompletionItem& item : insight.CreateCodeCompletionList(source.Pos, selected))
        if (item.Name == QStringLiteral("Second")) routine = item.Text;
    }
  }
  EXPECT_EQ(routine, QStringLiteral("Second(S: string)"));
  // The context still has its symbols without the scripter, so they cannot depend on objects that
  // went with it.
  EXPECT_TRUE(context.HasSymbols());
  context.ClearSymbols();
  // Clearing works after the scripter's end too, copies of left-out routines included.
  EXPECT_FALSE(context.HasSymbols());
}

}  // namespace
}  // namespace orv
