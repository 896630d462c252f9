// Units and forms of the engine's project: naming, new form units and their sources, removal
// and closing with the re-activation order, the main unit, and folders under a base path.

#include "tests/ide/ide_fixture.h"

#include "ide/ide_palette.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "tests/platform/fixtures/fixture_classes.h"

namespace orv::idetest {
namespace {

using UnitModel = IdeFixture;

// The number of a deleted unit is used again, whatever the language of the new one: with Unit2
// gone the next unit fills the gap, and the one after finds 1 to 3 taken and becomes Unit4.
TEST_F(UnitModel, NewUnitTakesTheLowestFreeNumber) {
  FEngine->NewUnit(slPascal);
  FEngine->NewUnit(slPascal);
  FEngine->NewUnit(slPascal);
  delete FEngine->Files()->FindByUnitName(QStringLiteral("Unit2"));
  EXPECT_EQ(FEngine->NewUnit(slBasic)->UnitName().toStdString(), "Unit2");
  EXPECT_EQ(FEngine->NewUnit(slBasic)->UnitName().toStdString(), "Unit4");
  // The first unit of an empty project became the main unit.
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit1");
}

// A form's number starts from its unit's number and moves up while the name is taken. Renaming the
// unit frees Unit12 but not Form12, so the next pair is Unit12 with Form13.
TEST_F(UnitModel, FormNameFollowsTheUnitNumber) {
  for (int i = 0; i < 11; ++i) FEngine->NewUnit(slPascal);
  TIDEProjectFile* unit12 = FEngine->NewFormUnit(slPascal);
  ASSERT_EQ(unit12->UnitName().toStdString(), "Unit12");
  EXPECT_EQ(unit12->Form()->Name().toStdString(), "Form12");
  unit12->SetUnitName(QStringLiteral("Other"));
  TIDEProjectFile* next = FEngine->NewFormUnit(slPascal);
  ASSERT_EQ(next->UnitName().toStdString(), "Unit12");
  EXPECT_EQ(next->Form()->Name().toStdString(), "Form13");
}

// Scripts added straight to the scripter have no unit until SyncFilesFromScripts makes one for
// each, in script order. The clash is settled on the first Main, and the unnamed third script
// becomes Script3.
TEST_F(UnitModel, OrphanScriptsWithOneNameBecomeUnitsWithDistinctNames) {
  FScripter->Scripts()->Clear();
  FScripter->AddScript(slPascal)->SetUnitName(QStringLiteral("Main"));
  FScripter->AddScript(slBasic)->SetUnitName(QStringLiteral("Main"));
  FScripter->AddScript(slPascal);
  FEngine->SyncFilesFromScripts();
  // While naming the first, the second still holds "Main".
  EXPECT_EQ(Units(), "Main_1*,Main*,Script3*");
  EXPECT_EQ(FEngine->Files()->Items(1)->Language(), slBasic);
  // Freeing a script leaves its unit in place; the next sync drops that unit, which also activates
  // Main. In Units() a * marks a visible unit and ! the active one.
  delete FScripter->Scripts()->Items(0);
  FEngine->SyncFilesFromScripts();
  EXPECT_EQ(Units(), "Main*!,Script3*");
}

TEST_F(UnitModel, NewPascalFormUnitSourceAndUsesGrowingWhenAButtonIsPlaced) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  EXPECT_EQ(Source(unit),
            "{$FORM TForm1, Unit1.sfm}||uses|  Classes, Graphics, Controls, Forms, Dialogs;||"
            "begin|end;");
  EXPECT_EQ(FEngine->ActiveFile(), unit);
  EXPECT_EQ(unit->ViewMode(), vmForm);
  // The last argument names the unit that a script must use for this class; ComponentPlaced relies
  // on it to extend the uses list.
  FEngine->RegisterComponent(QStringLiteral("Standard"),
                             fixtures::TFixtureComponent::StaticClass(),
                             QStringLiteral("StdCtrls"));
  auto* button = new fixtures::TFixtureComponent(unit->Form());
  button->SetName(QStringLiteral("Button1"));
  FEngine->ComponentPlaced(button);
  EXPECT_EQ(Source(unit),
            "{$FORM TForm1, Unit1.sfm}||uses|  Classes, Graphics, Controls, Forms, Dialogs, "
            "StdCtrls;||begin|end;");
  EXPECT_TRUE(unit->Modified());
}

// The Basic uses list has no closing semicolon, so StdCtrls goes in at the very end. The component
// gets no name here: its registered class is enough.
TEST_F(UnitModel, NewBasicFormUnitSourceAndUsesGrowingWhenAButtonIsPlaced) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(slBasic);
  EXPECT_EQ(Source(unit),
            "#FORM TForm1, Unit1.sfm||uses|  Classes, Graphics, Controls, Forms, Dialogs|");
  FEngine->RegisterComponent(QStringLiteral("Standard"),
                             fixtures::TFixtureComponent::StaticClass(),
                             QStringLiteral("StdCtrls"));
  FEngine->ComponentPlaced(new fixtures::TFixtureComponent(unit->Form()));
  EXPECT_EQ(Source(unit),
            "#FORM TForm1, Unit1.sfm||uses|  Classes, Graphics, Controls, Forms, Dialogs, "
            "StdCtrls|");
}

// CreateMainUnits builds a pair: Unit1, without form, is the main and active unit, and Unit2 holds
// the form. The main source refers to the generated names, so the variable has type TForm2, not
// TForm1.
TEST_F(UnitModel, MainUnitsOfANewProject) {
  FEngine->CreateMainUnits(slPascal);
  EXPECT_EQ(Units(), "Unit1*!,Unit2*");
  EXPECT_EQ(Source(FEngine->MainUnit()),
            "uses|  Classes, Graphics, Controls, Forms, Dialogs, Unit2;||var|  MainForm: TForm2;|"
            "begin|  MainForm := TForm2.Create(Application);|  MainForm.Show;|end;");
  EXPECT_FALSE(FEngine->MainUnit()->Modified());
  // Starting a new project makes numbering begin again, so the Basic pair is Unit1 and Unit2 too.
  FEngine->NewProject();
  FEngine->CreateMainUnits(slBasic);
  EXPECT_EQ(Source(FEngine->MainUnit()),
            "USES|  Classes, Graphics, Controls, Forms, Dialogs, Unit2||DIM MainForm AS TForm2||"
            "MainForm = TForm2.Create(Application)|MainForm.Show");
}

// The next active unit is searched for backwards from the affected position, and forwards only
// when nothing visible lies before it. Hiding the active unit follows the same rule as freeing a
// unit.
TEST_F(UnitModel, RemovingActivatesTheNearestVisibleUnitAndRepicksTheMainUnit) {
  for (int i = 0; i < 5; ++i) FEngine->NewUnit(slPascal);
  FEngine->Files()->Items(1)->SetVisible(false);
  FEngine->SetActiveFile(FEngine->Files()->Items(2));
  EXPECT_EQ(Units(), "Unit1*,Unit2,Unit3*!,Unit4*,Unit5*");
  // Freeing a hidden unit still moves the activation to the visible unit before its position.
  delete FEngine->Files()->Items(1);
  EXPECT_EQ(Units(), "Unit1*!,Unit3*,Unit4*,Unit5*");
  // Nothing visible before: the first visible unit at or after the position.
  delete FEngine->Files()->Items(0);
  EXPECT_EQ(Units(), "Unit3*!,Unit4*,Unit5*");
  // The main unit was freed: the first unit without form takes its place.
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit3");
  FEngine->Files()->Items(2)->SetVisible(false);
  FEngine->SetActiveFile(FEngine->Files()->Items(1));
  FEngine->Files()->Items(1)->SetVisible(false);
  EXPECT_EQ(Units(), "Unit3*!,Unit4,Unit5");
  // This hides the last visible unit, so the active file becomes null although three units are
  // still in the project.
  FEngine->Files()->Items(0)->SetVisible(false);
  EXPECT_EQ(FEngine->ActiveFile(), nullptr);
}

// Having a form lowers a unit's rank but does not rule it out: Unit3 is picked over the earlier
// Unit2, yet Unit2 becomes the main unit once it is alone.
TEST_F(UnitModel, MainUnitRepickPrefersAUnitWithoutForm) {
  FEngine->NewUnit(slPascal);
  FEngine->NewFormUnit(slPascal);
  FEngine->NewUnit(slBasic);
  delete FEngine->MainUnit();
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit3");
  delete FEngine->MainUnit();
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit2");
}

// FilePath is the folder relative to the base path, so it must be rewritten when the base moves.
// With the base going down into a, the folder a/b becomes b and the empty one becomes "..".
TEST_F(UnitModel, ChangingTheBasePathKeepsFilesWhereTheyAre) {
  FEngine->SetBasePath(Path());
  TIDEProjectFile* unit = FEngine->NewUnit(slPascal);
  unit->ChangeFileName(Path("a/b/Calc.psc"), false);
  EXPECT_EQ(unit->FilePath().toStdString(), "a/b");
  TIDEProjectFile* top = FEngine->NewUnit(slBasic);
  top->ChangeFileName(Path("Top.bsc"), false);
  EXPECT_EQ(top->FilePath().toStdString(), "");
  EXPECT_EQ(top->GetScriptFileName(), Path("Top.bsc"));
  FEngine->SetBasePath(Path("a"));
  EXPECT_EQ(unit->FilePath().toStdString(), "b");
  EXPECT_EQ(top->FilePath().toStdString(), "..");
  EXPECT_EQ(unit->GetScriptFileName(), Path("a/b/Calc.psc"));
  // The full name joins base, folder and file name without resolving the dots, so names must be
  // expanded before they are compared.
  EXPECT_EQ(top->GetScriptFileName(), Path("a/../Top.bsc"));
  EXPECT_EQ(unit->GetScriptFileName(true).toStdString(), "b/Calc.psc");
  EXPECT_EQ(ExpandFileName(top->GetScriptFileName()), Path("Top.bsc"));
}

// A unit without form ignores vmForm and stays in vmUnit. ToggleViewMode takes no unit: it acts on
// the active file, here the form unit just created.
TEST_F(UnitModel, ViewModeNeedsAForm) {
  TIDEProjectFile* plain = FEngine->NewUnit(slPascal);
  plain->SetViewMode(vmForm);
  EXPECT_EQ(plain->ViewMode(), vmUnit);
  TIDEProjectFile* form = FEngine->NewFormUnit(slPascal);
  FEngine->ToggleViewMode();
  EXPECT_EQ(form->ViewMode(), vmUnit);
  FEngine->ToggleViewMode();
  EXPECT_EQ(form->ViewMode(), vmForm);
  // A form freed elsewhere leaves its unit in the unit view, and its script (whose code insight
  // reads the form's components) without it.
  ASSERT_EQ(form->Script()->DesignScriptForm(), form->Form());
  delete form->Form();
  EXPECT_FALSE(form->IsForm());
  EXPECT_EQ(form->ViewMode(), vmUnit);
  EXPECT_EQ(form->Script()->DesignScriptForm(), nullptr);
}

// Clearing the scripter leaves the unit in the project with a null Script(), so deleting the unit
// afterwards has to work without one.
TEST_F(UnitModel, ScriptFreedByTheScripterIsForgotten) {
  TIDEProjectFile* unit = FEngine->NewUnit(slPascal);
  FScripter->Scripts()->Clear();
  EXPECT_EQ(unit->Script(), nullptr);
  delete unit;
  EXPECT_EQ(FEngine->Files()->Count(), 0);
}

// Each notification goes to the listeners in the order they were added. The first unit sends 0 to
// a and b, then 1 to both; with a removed, the second unit reaches b alone.
TEST_F(UnitModel, ListenersHearActivationsInOrder) {
  struct TListener : TIDEEngineNotifier {
    QStringList* Log;
    String Name;
    void Notification(TIDENotificationType AOperation) override {
      *Log << QStringLiteral("%1:%2").arg(Name).arg(int(AOperation));
    }
  };
  QStringList log;
  TListener a, b;
  a.Log = b.Log = &log;
  a.Name = QStringLiteral("a");
  b.Name = QStringLiteral("b");
  FEngine->AddNotifier(&a);
  FEngine->AddNotifier(&b);
  // Adding null has no effect: the log below shows only a and b.
  FEngine->AddNotifier(nullptr);
  FEngine->NewUnit(slPascal);
  FEngine->RemoveNotifier(&a);
  FEngine->NewUnit(slPascal);
  // Activating a unit without form pushes the (empty) designer selection first.
  EXPECT_EQ(log.join(u',').toStdString(), "a:0,b:0,a:1,b:1,b:0,b:1");
}

}  // namespace
}  // namespace orv::idetest
