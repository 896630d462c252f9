// The engine keeps unit sources in step with the designer: handlers declared in the active
// unit, form and unit renames followed in the main unit, and the uses clause of placed
// components.

#include "ide/ide_engine.h"
#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "tests/case_names.h"
#include "tests/ide/ide_fixture.h"
#include "tests/designer/fixtures/property_fixtures.h"

#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

// A project with a main unit, whose form units are built on TTestScriptForm. Sources are compared
// as one string in which a bar stands for each line break.
class SourceUpkeep : public IdeFixture {
protected:
  SourceUpkeep() {
    // The form class is registered and handed to the scripter before the project and its units are
    // made, so that form units created later use it.
    RegisterScriptBasedFormClass(TTestScriptForm::StaticClass());
    FScripter->SetScriptFormClass(TTestScriptForm::StaticClass());
    FEngine->NewProject();
    // The tests need a main unit to rewrite, so one is added if the new project came without it.
    if (!FEngine->MainUnit()) FEngine->NewUnit(slPascal);
  }
  // A handler's symbol: Name(Sender: TObject).
  int Declare(const char* AName) {
    // The symbol is built in a local TatScriptInfo, which stays alive until DeclareProcedure has
    // returned.
    TatScriptInfo info(nullptr);
    TatRoutineInfo* routine = info.DeclareRoutine(QString::fromLatin1(AName), nullptr, false);
    routine->DeclareVariable(QStringLiteral("Sender"), 0, 0, moNone)
        ->SetTypeDecl(QStringLiteral("TObject"));
    // Returns the line the engine reports for the handler's body, counted from 0.
    return FEngine->DeclareProcedure(routine);
  }
};

// Before is the source given to the unit, with real line breaks; After is the expected result in
// the barred form.
struct TDeclareCase {
  const char* Name;
  TScriptLanguage Language;
  const char* Before;
  const char* After;
  int Line;  // the handler's empty body line
};
ORV_CASE_PRINTS_ITS_NAME(TDeclareCase)

class DeclareHandler : public SourceUpkeep, public testing::WithParamInterface<TDeclareCase> {};

TEST_P(DeclareHandler, GoesBeforeTheMainBlock) {
  const TDeclareCase& c = GetParam();
  // The new unit becomes the active one, and that is where DeclareProcedure writes.
  TIDEProjectFile* unit = FEngine->NewUnit(c.Language);
  SetSource(unit, c.Before);
  EXPECT_EQ(Declare("Button1Click"), c.Line);
  EXPECT_EQ(Source(unit), c.After);
  // Declared once only.
  Declare("Button1Click");
  EXPECT_EQ(Source(unit), c.After);
}

INSTANTIATE_TEST_SUITE_P(
    SourceUpkeep, DeclareHandler,
    testing::Values(
        TDeclareCase{"Pascal", slPascal, "var a: Integer;\nbegin\nend.\n",
                     "var a: Integer;||procedure Button1Click(Sender: TObject);|begin||end;||"
                     "begin|end.",
                     4},
        TDeclareCase{"Basic", slBasic, "Dim a\na = 1\n",
                     "Dim a||SUB Button1Click(Sender AS TObject)||END SUB||a = 1", 3}),
    test::CaseName());

// Frees the first file until none is active. The loop relies on Free taking the file off the list,
// so that Items(0) is a different file each time.
TEST_F(SourceUpkeep, NothingToDeclareWithoutAnActiveUnit) {
  while (FEngine->ActiveFile()) FEngine->Files()->Items(0)->Free();
  // With no unit to write to the result is 0, so a caller cannot take 0 for the line of a new
  // handler.
  EXPECT_EQ(Declare("Button1Click"), 0);
}

// Only whole identifiers are replaced, and letter case is ignored. If the form was Form1, TForm1
// and tform1 both become TMainDlg, while TForm10 stays as it is.
TEST_F(SourceUpkeep, FormRenameRewritesTheMainUnitByWholeNames) {
  TIDEProjectFile* main = FEngine->MainUnit();
  ASSERT_NE(main, nullptr);
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  TComponent* form = unit->Form();
  // Kept now because the form answers with its new name once SetName has run, and FormRenamed
  // needs the old one.
  const String oldName = form->Name();
  const std::string oldClass = "T" + oldName.toStdString();
  SetSource(main, ("var F: " + oldClass + "; G: " + oldClass + "0;\nbegin\n  F := t" +
                   oldName.toLower().toStdString() + ".Create(nil);\nend.\n")
                      .c_str());
  form->SetName(QStringLiteral("MainDlg"));
  FEngine->FormRenamed(form, oldName);
  EXPECT_EQ(Source(main), "var F: TMainDlg; G: " + oldClass + "0;|begin|  F := TMainDlg.Create(nil);"
                          "|end.");
  // The form's own unit must carry the new class name too, not just the main unit.
  EXPECT_NE(Source(unit).find("TMainDlg"), std::string::npos) << Source(unit);
}

TEST_F(SourceUpkeep, UnitRenameRewritesTheWholeNameOnly) {
  TIDEProjectFile* main = FEngine->MainUnit();
  TIDEProjectFile* unit = FEngine->NewUnit(slPascal);
  const std::string old = unit->UnitName().toStdString();
  // The longer name comes first: a plain text search for the old name would hit its beginning and
  // spoil it.
  SetSource(main, ("uses " + old + "2, " + old + ";\nbegin\nend.\n").c_str());
  // The unit takes its new name from the file name without the extension, so Lib.psc becomes Lib
  // in the uses clause.
  unit->ChangeFileName(Path("Lib.psc"), true);
  EXPECT_EQ(Source(main), "uses " + old + "2, Lib;|begin|end.");
}

TEST_F(SourceUpkeep, PlacingAButtonAddsStdCtrls) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  // Checked before placing, so that finding StdCtrls afterwards can only come from
  // ComponentPlaced.
  EXPECT_EQ(Source(unit).find("StdCtrls"), std::string::npos) << Source(unit);
  auto* button = new TButton(unit->Form());
  button->SetName(QStringLiteral("Button1"));
  FEngine->ComponentPlaced(button);
  EXPECT_NE(Source(unit).find("StdCtrls"), std::string::npos) << Source(unit);
}

}  // namespace
}  // namespace orv::idetest
