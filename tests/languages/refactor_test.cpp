// Source refactoring in both languages: each case is a source before, one call and the source
// after, byte for byte, with the line the call returns; and the argument, header and
// declaration texts code insight shows.

#include "languages/basic/basic_refactor.h"
#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_refactor.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/scripter.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

// Runs refactoring calls on small scripts and compares the resulting source, or the declaration
// text they build, with literal strings. Each row of EditCases goes through TRefactorEdit: Before
// is loaded into a new script, Call works on that script's refactor object, and the whole text is
// then compared with After. TRefactorTexts instead defines members of a class and hands them to
// refactor objects that have no script. The remaining tests cover routine headers, text search and
// the Refactoring() count, which has to be 0 again after a call, even one that raises.
enum TLanguage { lgPascal, lgBasic };

// An event handler's symbol: procedure Button1Click(Sender: TObject).
struct THandler {
  // Routine is a pointer obtained from Info, so it may be used only while this THandler lives. A
  // copied THandler would still point at the routine of the first one's Info.
  TatScriptInfo Info{nullptr};
  TatRoutineInfo* Routine;
  explicit THandler(const char* AName = "Button1Click") {
    Routine = Info.DeclareRoutine(QString::fromLatin1(AName), nullptr, false);
    // The third value is the argument's position: 0 makes Sender the first parameter. A variable
    // declared with -1, as in the routine header test below, stays out of the parameter list.
    Routine->DeclareVariable(QStringLiteral("Sender"), 0, 0, moNone)
        ->SetTypeDecl(QStringLiteral("TObject"));
  }
};

// Names have to stay distinct and consist of letters, digits and underscores, because GoogleTest
// refuses other names for parameterised tests. The texts are read as Latin-1.
struct TRefactorEditCase {
  const char* Name;
  TLanguage Language;
  const char* Before;
  // A std::function lets a row hold a plain function such as DeclareHandler, a closure that
  // carries its arguments, or a lambda written in the row.
  std::function<int(TatScriptRefactor&)> Call;
  const char* After;
  int Result;  // the line DeclareRoutine returns; -1 for the other calls
};

// The handler lives only for this call, which is enough because the expected outcome is source
// text and a line number.
int DeclareHandler(TatScriptRefactor& ARefactor) {
  THandler handler;
  return ARefactor.DeclareRoutine(handler.Routine);
}

// ANames is a comma-separated list, captured as a pointer, so pass a string literal. Names already
// in the clause are skipped whatever their case. In PascalUsesWrapsPastColumn60 the first long
// name ends at column 40; the second would end at column 68, so it moves to a new line indented by
// two blanks. Without a uses clause nothing is written, unless a class directive is there to put a
// new clause after.
std::function<int(TatScriptRefactor&)> AddUnits(const char* ANames) {
  return [ANames](TatScriptRefactor& ARefactor) {
    ARefactor.AddUsedUnit(QString::fromLatin1(ANames));
    return -1;
  };
}

// Two empty strings ask for the directive to be removed. Its line goes with it when nothing else
// stands there; after "uses Forms; " only the directive itself goes and the rest of the line
// stays. An existing directive is found in any letter case and rewritten in upper case.
std::function<int(TatScriptRefactor&)> FormHeader(const char* AClass, const char* AFile) {
  return [AClass, AFile](TatScriptRefactor& ARefactor) {
    ARefactor.UpdateFormHeader(QString::fromLatin1(AClass), QString::fromLatin1(AFile));
    return -1;
  };
}

// A new routine goes before the main block, or at the end when there is none, set off by empty
// lines; an empty line already there is not doubled. A main "begin" that follows other text on its
// line is moved to a line of its own. If the routine exists, in any letter case, the source stays
// as it is and only its line is returned. After has to end with a line break even where Before
// does not, as BasicUsesAfterClassDirective shows.
const TRefactorEditCase EditCases[] = {
    // ---- Pascal: declaring a routine ----
    {"PascalHandlerAfterRoutines", lgPascal,
     "procedure Foo;\r\nbegin\r\nend;\r\nbegin\r\n  Foo;\r\nend.\r\n", DeclareHandler,
     "procedure Foo;\r\nbegin\r\nend;\r\n\r\nprocedure Button1Click(Sender: TObject);\r\n"
     "begin\r\n\r\nend;\r\n\r\nbegin\r\n  Foo;\r\nend.\r\n",
     6},
    {"PascalHandlerWithoutRoutines", lgPascal, "var a: Integer;\r\n\r\nbegin\r\n  a := 1;\r\nend.\r\n",
     DeclareHandler,
     "var a: Integer;\r\n\r\nprocedure Button1Click(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n"
     "begin\r\n  a := 1;\r\nend.\r\n",
     4},
    {"PascalHandlerMainBlockAfterText", lgPascal, "var a: Integer; begin\r\n  a := 1;\r\nend.\r\n",
     DeclareHandler,
     "var a: Integer; \r\n\r\nprocedure Button1Click(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n"
     "begin\r\n  a := 1;\r\nend.\r\n",
     4},
    {"PascalHandlerExists", lgPascal,
     "procedure Button1Click(Sender: TObject);\r\nbegin\r\nend;\r\nbegin\r\nend.\r\n",
     DeclareHandler, "procedure Button1Click(Sender: TObject);\r\nbegin\r\nend;\r\nbegin\r\nend.\r\n",
     2},
    {"PascalHandlerExistsOtherCase", lgPascal,
     "var x: Integer;\r\nprocedure BUTTON1CLICK(Sender: TObject);\r\nbegin\r\nend;\r\nbegin\r\nend.\r\n",
     DeclareHandler,
     "var x: Integer;\r\nprocedure BUTTON1CLICK(Sender: TObject);\r\nbegin\r\nend;\r\nbegin\r\nend.\r\n",
     3},
    // ---- Pascal: uses clauses ----
    {"PascalUsesAddsOnlyNewNames", lgPascal, "uses Classes;\r\nbegin\r\nend.\r\n",
     AddUnits("Classes, Forms"), "uses Classes, Forms;\r\nbegin\r\nend.\r\n", -1},
    {"PascalUsesAfterTheLastName", lgPascal, "uses\r\n  Classes,\r\n  Dialogs;\r\nbegin\r\nend.\r\n",
     AddUnits("Forms"), "uses\r\n  Classes,\r\n  Dialogs, Forms;\r\nbegin\r\nend.\r\n", -1},
    {"PascalUsesPresentChangesNothing", lgPascal, "uses Classes, Forms;\r\nbegin\r\nend.\r\n",
     AddUnits("forms"), "uses Classes, Forms;\r\nbegin\r\nend.\r\n", -1},
    {"PascalUsesWrapsPastColumn60", lgPascal, "uses Classes;\r\nbegin\r\nend.\r\n",
     AddUnits("AVeryLongUnitNameNumberOne, AVeryLongUnitNameNumberTwo, Third"),
     "uses Classes, AVeryLongUnitNameNumberOne, \r\n  AVeryLongUnitNameNumberTwo, Third;\r\n"
     "begin\r\nend.\r\n",
     -1},
    {"PascalUsesWithoutClauseOrDirective", lgPascal, "begin\r\nend.\r\n", AddUnits("Forms"),
     "begin\r\nend.\r\n", -1},
    {"PascalUsesAfterClassDirective", lgPascal, "{$CLASS TCounter}\r\nbegin\r\nend.\r\n",
     AddUnits("Forms, Dialogs"),
     "{$CLASS TCounter}\r\n\r\nuses\r\n  Forms, Dialogs;\r\nbegin\r\nend.\r\n", -1},
    // ---- Pascal: the form directive ----
    {"PascalFormHeaderWritten", lgPascal, "begin\r\nend.\r\n", FormHeader("TForm1", "Unit1.sfm"),
     "{$FORM TForm1, Unit1.sfm}\r\nbegin\r\nend.\r\n", -1},
    {"PascalFormHeaderReplaced", lgPascal, "{$form TOld, old.sfm}\r\nbegin\r\nend.\r\n",
     FormHeader("TForm2", "Unit2.sfm"), "{$FORM TForm2, Unit2.sfm}\r\nbegin\r\nend.\r\n", -1},
    {"PascalFormHeaderRemoved", lgPascal, "{$FORM TOld, old.sfm}\r\nbegin\r\nend.\r\n",
     FormHeader("", ""), "begin\r\nend.\r\n", -1},
    {"PascalFormHeaderRemovedFromALine", lgPascal, "uses Forms; {$FORM TOld, old.sfm}\r\nbegin\r\nend.\r\n",
     FormHeader("", ""), "uses Forms; \r\nbegin\r\nend.\r\n", -1},
    {"PascalNoFormHeaderToRemove", lgPascal, "begin\r\nend.\r\n", FormHeader("", ""),
     "begin\r\nend.\r\n", -1},
    {"PascalHandlerWithoutMainBlock", lgPascal, "uses Classes;\r\nprocedure Foo;\r\nbegin\r\nend;\r\n",
     DeclareHandler,
     "uses Classes;\r\nprocedure Foo;\r\nbegin\r\nend;\r\n\r\n"
     "procedure Button1Click(Sender: TObject);\r\nbegin\r\n\r\nend;\r\n\r\n",
     7},
    {"PascalRoutineByNameOnly", lgPascal, "begin\r\nend.\r\n",
     [](TatScriptRefactor& ARefactor) { return ARefactor.Script()->DeclareRoutine("Tick"); },
     "procedure Tick;\r\nbegin\r\n\r\nend;\r\n\r\nbegin\r\nend.\r\n", 2},
    // ---- Basic ----
    {"BasicHandlerBeforeMainBlock", lgBasic, "Dim a\r\nSUB Foo\r\nEND SUB\r\na = 1\r\n",
     DeclareHandler,
     "Dim a\r\nSUB Foo\r\nEND SUB\r\n\r\nSUB Button1Click(Sender AS TObject)\r\n\r\nEND SUB\r\n\r\n"
     "a = 1\r\n",
     5},
    {"BasicHandlerAfterEmptyLine", lgBasic, "Dim a\r\n\r\na = 1\r\n", DeclareHandler,
     "Dim a\r\n\r\nSUB Button1Click(Sender AS TObject)\r\n\r\nEND SUB\r\n\r\na = 1\r\n", 3},
    {"BasicHandlerExists", lgBasic, "Dim a\r\nSUB Button1Click(Sender)\r\nEND SUB\r\na = 1\r\n",
     DeclareHandler, "Dim a\r\nSUB Button1Click(Sender)\r\nEND SUB\r\na = 1\r\n", 2},
    {"BasicUsesAddsAfterLastName", lgBasic, "uses Dialogs\r\na = 1\r\n",
     AddUnits("Classes, SysUtils"), "uses Dialogs, Classes, SysUtils\r\na = 1\r\n", -1},
    {"BasicUsesPresentChangesNothing", lgBasic, "uses Dialogs\r\na = 1\r\n", AddUnits("DIALOGS"),
     "uses Dialogs\r\na = 1\r\n", -1},
    {"BasicUsesWithoutClauseOrDirective", lgBasic, "a = 1\r\n", AddUnits("Classes"), "a = 1\r\n",
     -1},
    {"BasicUsesAfterClassDirective", lgBasic, "#CLASS TCounter\r\na = 1",
     AddUnits("Classes"), "#CLASS TCounter\r\n\r\nuses\r\n  Classes\r\na = 1\r\n", -1},
    {"BasicFormHeaderWritten", lgBasic, "a = 1\r\n", FormHeader("TForm1", "Unit1.sfm"),
     "#FORM TForm1, Unit1.sfm\r\na = 1\r\n", -1},
    {"BasicFormHeaderReplaced", lgBasic, "#form Old, x.sfm\r\na = 1\r\n",
     FormHeader("TForm1", "Unit1.sfm"), "#FORM TForm1, Unit1.sfm\r\na = 1\r\n", -1},
    {"BasicFormHeaderRemoved", lgBasic, "Dim a\r\n#FORM Old, x.sfm\r\na = 1\r\n",
     FormHeader("", ""), "Dim a\r\na = 1\r\n", -1},
    {"BasicHandlerWithoutMainStatements", lgBasic, "Dim a\r\nSUB Foo\r\nEND SUB\r\n",
     DeclareHandler,
     "Dim a\r\nSUB Foo\r\nEND SUB\r\n\r\nSUB Button1Click(Sender AS TObject)\r\n\r\n"
     "END SUB\r\n\r\n",
     5},
};

// GoogleTest shows a parameter that has no printer as raw bytes, which here would include pointers
// that change from run to run.
ORV_CASE_PRINTS_ITS_NAME(TRefactorEditCase)

class TRefactorEdit : public ::testing::TestWithParam<TRefactorEditCase> {
protected:
  TatScripter Scripter{nullptr};
};

TEST_P(TRefactorEdit, GivesTheSourceAfter) {
  const TRefactorEditCase& c = GetParam();
  // The cast gives both branches the type TatScript*; two unrelated derived pointers would not
  // compile in a conditional expression. The script is created in the scripter's own collection
  // and is not deleted here.
  TatScript* script = c.Language == lgPascal
                          ? static_cast<TatScript*>(new TatPascalScript(Scripter.Scripts()))
                          : new TatBasicScript(Scripter.Scripts());
  script->SourceCode()->SetText(QString::fromLatin1(c.Before));
  const int result = c.Call(*script->Refactor());
  EXPECT_EQ(script->SourceCode()->Text(), QString::fromLatin1(c.After));
  // Rows with -1 skip this check: AddUnits and FormHeader return a fixed -1 of their own, which
  // says nothing about the edit.
  if (c.Result >= 0) {
    EXPECT_EQ(result, c.Result);
  }
  // Checked for every row, including those that leave the source unchanged.
  EXPECT_EQ(script->Refactoring(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TRefactorEdit, ::testing::ValuesIn(EditCases),
                         test::CaseName());

// A registered class with members to describe.
class TRefactorTexts : public ::testing::Test {
protected:
  TRefactorTexts() {
    FClass = Scripter.Classes()->Add();
    FClass->SetName(QStringLiteral("TTextHost"));
  }
  // The tests describe the method and never call it, so no implementation is passed. AResult
  // decides the Pascal keyword: tkNone gives "procedure", tkInteger gives "function".
  TatMethod* Method(const char* AName, int AArgCount, TatTypeKind AResult) {
    return FClass->DefineMethod(QString::fromLatin1(AName), AArgCount, AResult, nullptr, {});
  }
  TatProperty* Property(const char* AName, int AIndexCount) {
    return FClass->DefineProp(QString::fromLatin1(AName), tkInteger, {}, {}, nullptr, false,
                              AIndexCount);
  }
  TatScripter Scripter{nullptr};
  // Both refactor objects are made without a script, so the texts below have to come from the
  // method or property passed in alone.
  TatPascalRefactor Pascal{nullptr};
  TatBasicRefactor Basic{nullptr};
  // Set by the constructor and held by Scripter's class list; not owned here.
  TatClass* FClass;
};

// A single index is called "Index"; several are numbered from 0. Without indexes the argument text
// is empty and the declaration has no brackets.
TEST_F(TRefactorTexts, PropertyIndexesAreNamedByCount) {
  EXPECT_EQ(Pascal.BuildPropertyArgs(Property("None", 0)), QString());
  EXPECT_EQ(Pascal.BuildPropertyArgs(Property("One", 1)), QStringLiteral("Index"));
  EXPECT_EQ(Basic.BuildPropertyArgs(Property("Three", 3)), QStringLiteral("Index0;Index1;Index2"));
  // Finds the property that the check above has just defined, so the order of these checks
  // matters.
  EXPECT_EQ(Pascal.BuildPropertyDeclaration(FClass->PropertyByName(QStringLiteral("Three"))),
            QStringLiteral("property Three[Index0;Index1;Index2]"));
  EXPECT_EQ(Pascal.BuildPropertyDeclaration(FClass->PropertyByName(QStringLiteral("None"))),
            QStringLiteral("property None"));
}

TEST_F(TRefactorTexts, MethodArgumentsWithoutDefinitionsAreNumbered) {
  TatMethod* method = Method("Swap", 2, tkNone);
  // Holds argument positions counted from 0: only the first argument is passed by reference.
  method->SetVarArgs({0});
  EXPECT_EQ(Pascal.BuildMethodArgs(method), QStringLiteral("var Param0; Param1"));
  EXPECT_EQ(Basic.BuildMethodArgs(method), QStringLiteral("ByRef Param0, Param1"));
  // Unlike BuildRoutineHeader, this header ends without a semicolon.
  EXPECT_EQ(Pascal.BuildMethodHeader(method), QStringLiteral("procedure Swap(var Param0; Param1)"));
}

TEST_F(TRefactorTexts, MethodArgumentsCarryTypesAndDefaults) {
  TatMethod* method = Method("Move", 2, tkInteger);
  method->SetVarArgs({0});
  // The definitions have to be sized before Items can reach them. Without them the names fall back
  // to Param0 and Param1, as in the test above.
  method->ArgDefs().Resize(2);
  method->ArgDefs().Items(0).FName = QStringLiteral("X");
  method->ArgDefs().Items(0).FDataTypeName = QStringLiteral("Integer");
  method->ArgDefs().Items(1).FName = QStringLiteral("Y");
  // Y has a default but no type, which checks that each part is written independently of the
  // other.
  method->ArgDefs().Items(1).FDefaultValueText = QStringLiteral("5");
  EXPECT_EQ(Pascal.BuildMethodArgs(method), QStringLiteral("var X: Integer; Y = 5"));
  EXPECT_EQ(Basic.BuildMethodArgs(method), QStringLiteral("ByRef X AS Integer, Y = 5"));
  // The result type is left out, although the method returns an integer.
  EXPECT_EQ(Pascal.BuildMethodHeader(method),
            QStringLiteral("function Move(var X: Integer; Y = 5)"));
  EXPECT_EQ(Pascal.BuildMethodHeader(Method("Tick", 0, tkNone)), QStringLiteral("procedure Tick"));
}

// Basic builds argument lists, but a caller asking it for a whole method header or property
// declaration must expect an exception, not empty text.
TEST_F(TRefactorTexts, BasicWritesNoHeadersOrDeclarations) {
  EXPECT_THROW(Basic.BuildMethodHeader(Method("Tick", 0, tkNone)), EInvalidOperation);
  EXPECT_THROW(Basic.BuildPropertyDeclaration(Property("One", 1)), EInvalidOperation);
}

// Pascal headers join neighbouring arguments that share type and modifier, so a and b become "a,
// b: integer", while c stands apart with its var. Basic headers give each argument its own type.
TEST(RefactorRoutineHeaders, GroupArgumentsOfOneTypeAndModifier) {
  TatScriptInfo info(nullptr);
  TatRoutineInfo* routine = info.DeclareRoutine(QStringLiteral("Name"), nullptr, false);
  routine->DeclareVariable(QStringLiteral("a"), 0, 0, moNone)->SetTypeDecl(QStringLiteral("Integer"));
  // Types group without regard to case; the group's last type is written.
  routine->DeclareVariable(QStringLiteral("b"), 0, 1, moNone)->SetTypeDecl(QStringLiteral("integer"));
  routine->DeclareVariable(QStringLiteral("c"), 0, 2, moVar)->SetTypeDecl(QStringLiteral("string"));
  routine->DeclareVariable(QStringLiteral("local"), 0, -1, moNone);
  EXPECT_EQ(TatPascalRefactor::BuildRoutineHeader(routine),
            QStringLiteral("procedure Name(a, b: integer; var c: string);"));
  EXPECT_EQ(TatBasicRefactor::BuildRoutineHeader(routine),
            QStringLiteral("SUB Name(a AS Integer, b AS integer, BYREF c AS string)"));
  // The same routine becomes a function from here on, so the procedure checks have to come first.
  routine->SetIsFunction(true);
  routine->SetResultTypeDecl(QStringLiteral("Boolean"));
  EXPECT_EQ(TatPascalRefactor::BuildRoutineHeader(routine),
            QStringLiteral("function Name(a, b: integer; var c: string): Boolean;"));
  EXPECT_EQ(TatBasicRefactor::BuildRoutineHeader(routine),
            QStringLiteral("FUNCTION Name(a AS Integer, b AS integer, BYREF c AS string) AS Boolean"));
  // Routine arguments as code insight shows them.
  TatPascalRefactor pascal(nullptr);
  TatBasicRefactor basic(nullptr);
  // The argument text does not group: a and b each keep their type as declared. The result type is
  // not part of it.
  EXPECT_EQ(pascal.DoBuildRoutineArgs(routine), QStringLiteral("a: Integer; b: integer; var c: string"));
  EXPECT_EQ(basic.DoBuildRoutineArgs(routine),
            QStringLiteral("a AS Integer, b AS integer, ByRef c AS string"));
  TatRoutineInfo* bare = info.DeclareRoutine(QStringLiteral("Bare"), nullptr, false);
  // Without arguments the parentheses go, but the Pascal semicolon stays.
  EXPECT_EQ(TatPascalRefactor::BuildRoutineHeader(bare), QStringLiteral("procedure Bare;"));
  EXPECT_EQ(TatBasicRefactor::BuildRoutineHeader(bare), QStringLiteral("SUB Bare"));
}

TEST(RefactorSearch, FindsUpperCaseTextFromAPosition) {
  TatScripter scripter(nullptr);
  TatScript* script = new TatPascalScript(scripter.Scripts());
  script->SourceCode()->SetText(QStringLiteral("begin\r\n  x := 'Form';\r\nend."));
  TatScriptRefactor& refactor = *script->Refactor();
  // Positions count from 1, line breaks included: "begin" and its break take 1 to 7, and the F of
  // 'Form' is character 16. The searched text is given in upper case and matches any case in the
  // source.
  EXPECT_EQ(refactor.FindInSource(QStringLiteral("FORM"), 1), 16);
  EXPECT_EQ(refactor.FindInSource(QStringLiteral("FORM"), 17), 0);
  // 0 lies before the first character, so nothing is found although the source starts with
  // "begin"; 0 is also the answer for no match.
  EXPECT_EQ(refactor.FindInSource(QStringLiteral("BEGIN"), 0), 0);
  EXPECT_EQ(refactor.FindInSource(QStringLiteral("END."), 24), 24);
  EXPECT_EQ(refactor.FindInSource(QStringLiteral("END."), 27), 0) << "cannot fit";
  // The copy follows the source.
  script->SourceCode()->SetText(QStringLiteral("{$form a, b}"));
  // A search in the old text would give 0 here.
  EXPECT_EQ(refactor.FindInSource(QStringLiteral("{$FORM"), 1), 1);
}

TEST(RefactorFrame, EndsTheRefactoringAlsoWhenAnEditRaises) {
  TatScripter scripter(nullptr);
  TatScript* script = new TatPascalScript(scripter.Scripts());
  script->SourceCode()->SetText(QStringLiteral("{$FORM TForm1, Missing.sfm}\r\nbegin\r\nend."));
  // The source has no uses clause but a form directive naming Missing.sfm, and the call has to
  // raise on it. The type of the exception is left open.
  EXPECT_ANY_THROW(script->Refactor()->AddUsedUnit(QStringLiteral("Forms")));
  // The count has to drop while the exception unwinds; otherwise the script would still count as
  // being refactored.
  EXPECT_EQ(script->Refactoring(), 0);
}

}  // namespace
}  // namespace orv
