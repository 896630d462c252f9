// The file commands with their dialogs (answered by scripted dialogs), opening files, and form
// files that cannot be read.

#include "tests/ide/ide_fixture.h"

#include "ide/ide_select_forms.h"
#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <QCoreApplication>
#include <QTest>

namespace orv::idetest {
namespace {

class FileCommands : public IdeFixture {
protected:
  std::string Log() const { return FDialogs->Log().join(u'\n').toStdString(); }
  // A unit with files on disk under the temporary folder.
  TIDEProjectFile* SavedUnit(const char* AName, const char* ASource) {
    TIDEProjectFile* unit = FEngine->NewUnit(slPascal);
    unit->ChangeFileName(Path(AName), false);
    SetSource(unit, ASource);
    unit->Save();
    return unit;
  }
};

TEST_F(FileCommands, SavingANewUnitAsksForItsName) {
  FEngine->SetAutoUsesClauseOnSave(false);
  TIDEProjectFile* unit = FEngine->NewUnit(slPascal);
  SetSource(unit, "begin\nend");
  FDialogs->AnswerFile({Path("Calc")});
  ASSERT_TRUE(FEngine->DlgSaveActiveFile());
  const TFileRequest& asked = FDialogs->LastFile();
  EXPECT_EQ(asked.Title.toStdString(), "Save Unit1 as");
  EXPECT_EQ(asked.FileNames.join(u';').toStdString(), "Unit1.psc");
  EXPECT_TRUE(asked.Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(asked.Filter.toStdString(),
            "Veskarn Scripter Pascal unit (*.psc)|*.psc|Any file (*.*)|*.*");
  EXPECT_EQ(unit->UnitName().toStdString(), "Calc");
  EXPECT_TRUE(unit->Saved());
  EXPECT_EQ(FileBytes(Path("Calc.psc")).toStdString(), "begin\r\nend\r\n");
  // Saved once, the unit is written again without a dialog.
  ASSERT_TRUE(FEngine->DlgSaveActiveFile());
  EXPECT_EQ(FDialogs->Log().size(), 1);
}

TEST_F(FileCommands, SaveAsRefusesANameAnotherUnitHas) {
  SavedUnit("Unit1.psc", "begin end");
  TIDEProjectFile* second = FEngine->NewUnit(slPascal);
  FDialogs->AnswerFile({Path("sub/unit1.psc")}).AnswerMessage(mrOk).AnswerFile({}, false);
  EXPECT_FALSE(FEngine->DlgSaveFileAs(second));
  // A plain message: the program's title over it.
  const std::string title = (Application && !Application->Title().isEmpty()
                                 ? Application->Title()
                                 : QCoreApplication::applicationName())
                                .toStdString();
  EXPECT_EQ(Log(),
            "file: Save Unit2 as\n"
            "message: " + title + ": A unit name \"Unit1\" already exists in project.\n"
            "file: Save Unit2 as");
  EXPECT_EQ(second->UnitName().toStdString(), "Unit2");
  EXPECT_FALSE(second->Saved());
}

TEST_F(FileCommands, SaveAsOfTheFormUnitRenamesTheFormFileAndTheMainUnitsUses) {
  FEngine->SetBasePath(Path());
  FEngine->CreateMainUnits(slPascal);
  TIDEProjectFile* form = FEngine->Files()->Items(1);
  FDialogs->AnswerFile({Path("Dialog.psc")});
  ASSERT_TRUE(FEngine->DlgSaveFileAs(form));
  EXPECT_TRUE(FileExists(Path("Dialog.sfm")));
  EXPECT_EQ(Source(form).substr(0, 27), "{$FORM TForm2, Dialog.sfm}|");
  EXPECT_NE(Source(FEngine->MainUnit()).find("Dialogs, Dialog;"), std::string::npos);
}

TEST_F(FileCommands, ClosingAModifiedSavedUnitWithNoReloadsAndHidesIt) {
  TIDEProjectFile* first = SavedUnit("A.psc", "// disk");
  TIDEProjectFile* second = SavedUnit("B.psc", "// b");
  FEngine->SetActiveFile(first);
  SetSource(first, "// edited");
  FEngine->ActiveFileModified();
  FDialogs->AnswerMessage(mrNo);
  EXPECT_EQ(FEngine->DlgCloseActiveFile(), cfrClosed);
  EXPECT_EQ(Log(), "message: Confirm: Save changes to A?");
  EXPECT_EQ(Source(first), "// disk");
  EXPECT_FALSE(first->Modified());
  EXPECT_EQ(Units(), "A,B*!");
  EXPECT_EQ(FEngine->ActiveFile(), second);
}

TEST_F(FileCommands, ClosingANeverSavedUnitFreesIt) {
  SavedUnit("A.psc", "// a");
  FEngine->NewUnit(slPascal);
  FEngine->ActiveFileModified();
  FDialogs->AnswerMessage(mrNo);
  EXPECT_EQ(FEngine->DlgCloseActiveFile(), cfrRemoved);
  EXPECT_EQ(Units(), "A*!");
  FEngine->ActiveFileModified();
  FDialogs->AnswerMessage(mrCancel);
  EXPECT_EQ(FEngine->DlgCloseActiveFile(), cfrCanceled);
  EXPECT_EQ(Units(), "A*!");
}

TEST_F(FileCommands, CloseAllAsksAboutTheProjectAndACancelledSaveKeepsIt) {
  SavedUnit("A.psc", "// a");
  ASSERT_TRUE(FEngine->ProjectModified());
  // Yes to saving the project, then the project's save dialog is cancelled.
  FDialogs->AnswerMessage(mrYes).AnswerFile({}, false);
  EXPECT_FALSE(FEngine->DlgCloseAll());
  EXPECT_EQ(Log(), "message: Confirm: Save changes to Project1?\nfile: Save Project1 as");
  // The questions come before any unit closes: a cancelled one leaves them all open.
  EXPECT_EQ(Units(), "A*!");
  FDialogs->AnswerMessage(mrYes).AnswerFile({Path("P.ssproj")});
  EXPECT_TRUE(FEngine->DlgCloseAll());
  EXPECT_TRUE(FileExists(Path("P.ssproj")));
  EXPECT_TRUE(FEngine->DlgCloseAll());  // nothing changed: no question
  EXPECT_EQ(FDialogs->Pending(), 0);
}

TEST_F(FileCommands, SaveAllAsksForUnitsThenForTheProject) {
  FEngine->NewUnit(slPascal);
  FEngine->NewUnit(slBasic);
  FDialogs->AnswerFile({Path("Two.bsc")})
      .AnswerFile({Path("One.psc")})
      .AnswerFile({Path("All.ssproj")});
  ASSERT_TRUE(FEngine->DlgSaveAll());
  EXPECT_EQ(Log(), "file: Save Unit2 as\nfile: Save Unit1 as\nfile: Save Project1 as");
  EXPECT_EQ(FileBytes(Path("All.ssproj")).toStdString(),
            "[Files]\r\nFile1=One.psc\r\nLanguage1=0\r\nFile2=Two.bsc\r\nLanguage2=1\r\n"
            "FileCount=2\r\nMainUnit=One\r\n\r\n");
  EXPECT_EQ(FEngine->ProjectName().toStdString(), "All");
}

TEST_F(FileCommands, OpenProjectAsksAboutTheOldProjectOnlyAfterAFileWasChosen) {
  SavedUnit("A.psc", "// a");
  FEngine->SetProjectFileName(Path("P.ssproj"));
  FEngine->SaveProject();
  FEngine->NewProject();
  FEngine->NewUnit(slPascal);
  FEngine->ActiveFileModified();
  FDialogs->AnswerFile({}, false);
  EXPECT_FALSE(FEngine->DlgOpenProject());
  FDialogs->AnswerFile({Path("P.ssproj")}).AnswerMessage(mrNo);
  EXPECT_TRUE(FEngine->DlgOpenProject());
  EXPECT_EQ(Log(), "file: Open project\nfile: Open project\n"
                   "message: Confirm: Save changes to Unit1?");
  EXPECT_EQ(Units(), "A*!");
  EXPECT_EQ(FEngine->ProjectName().toStdString(), "P");
}

// Replacing or closing the project asks about each changed unit by name before anything
// closes: Yes saves it, No lets it go, Cancel ends the command with every unit still open.
TEST_F(FileCommands, NewProjectAndCloseAllAskAboutEachChangedUnitByNameFirst) {
  FEngine->SetAutoUsesClauseOnSave(false);
  for (const char* text : {"// one", "// two", "// three"}) {
    TIDEProjectFile* unit = FEngine->NewUnit(slPascal, true);
    SetSource(unit, text);
    FEngine->ActiveFileModified();
  }
  FEngine->NewUnit(slPascal);  // unchanged: nothing to ask about
  qsizetype seen = 0;
  // What was asked since the last call.
  const auto asked = [&] {
    const QStringList log = FDialogs->Log().mid(seen);
    seen = FDialogs->Log().size();
    return log.join(u'\n').toStdString();
  };
  FDialogs->AnswerMessage(mrYes).AnswerFile({Path("One.psc")}).AnswerMessage(mrNo)
      .AnswerMessage(mrCancel);
  EXPECT_FALSE(FEngine->DlgNewProject());
  EXPECT_EQ(asked(), "message: Confirm: Save changes to Unit1?\nfile: Save Unit1 as\n"
                   "message: Confirm: Save changes to Unit2?\n"
                   "message: Confirm: Save changes to Unit3?");
  EXPECT_EQ(Units(), "One*,Unit2*,Unit3*,Unit4*!");
  EXPECT_EQ(FileBytes(Path("One.psc")).toStdString(), "// one\r\n");
  // Close All asks the same way; a cancelled save dialog cancels too.
  FDialogs->AnswerMessage(mrNo).AnswerMessage(mrYes).AnswerFile({}, false);
  EXPECT_FALSE(FEngine->DlgCloseAll());
  EXPECT_EQ(asked(), "message: Confirm: Save changes to Unit2?\n"
                   "message: Confirm: Save changes to Unit3?\nfile: Save Unit3 as");
  EXPECT_EQ(Units(), "One*,Unit2*,Unit3*,Unit4*!");
  // No to both units, then the project (changed by the unit saved above) is asked about.
  FDialogs->AnswerMessage(mrNo).AnswerMessage(mrNo).AnswerMessage(mrNo);
  EXPECT_TRUE(FEngine->DlgNewProject());
  EXPECT_EQ(asked(), "message: Confirm: Save changes to Unit2?\n"
                   "message: Confirm: Save changes to Unit3?\n"
                   "message: Confirm: Save changes to Project1?");
  EXPECT_EQ(Units(), "");
  EXPECT_EQ(FileBytes(Path("One.psc")).toStdString(), "// one\r\n");
}

TEST_F(FileCommands, RemoveAsksFirst) {
  TIDEProjectFile* a = SavedUnit("A.psc", "// a");
  SavedUnit("B.psc", "// b");
  FDialogs->AnswerMessage(mrCancel);
  EXPECT_FALSE(FEngine->DlgRemoveFile(a));
  FDialogs->AnswerMessage(mrOk);
  EXPECT_TRUE(FEngine->DlgRemoveFile(a));
  EXPECT_EQ(Log(), "message: Confirm: Remove unit \"A\" from project?\n"
                   "message: Confirm: Remove unit \"A\" from project?");
  EXPECT_EQ(Units(), "B*!");
  EXPECT_TRUE(FileExists(Path("A.psc")));
}

struct TPauseHook : TObject {
  std::function<void()> OnStop;
  void Stopped(TObject*) {
    if (auto stop = std::exchange(OnStop, {})) stop();
  }
};

// Demo.ssproj saved with Main and Lib; Main runs to a pause on its line 3, where AtPause runs.
class FileCommandsDuringARun : public FileCommands {
protected:
  FileCommandsDuringARun() {
    FMain = SavedUnit("Main.psc", "var A;\nbegin\n  A := 1;\n  A := 2;\nend");
    FLib = SavedUnit("Lib.psc", "procedure Hello;\nbegin\nend;");
    FEngine->SetMainUnit(FMain);
    FEngine->SetProjectFileName(Path("Demo.ssproj"));
    FEngine->SaveProject();
    FEngine->SetActiveFile(FMain);
  }
  void RunToPause(std::function<void()> AtPause) {
    FHook.OnStop = std::move(AtPause);
    FScripter->OnSingleDebugHook = Bind<&TPauseHook::Stopped>(&FHook);
    FEngine->DebugToggleBreak(3);
    FEngine->RunProject();
  }
  TIDEProjectFile* FMain = nullptr;
  TIDEProjectFile* FLib = nullptr;
  TPauseHook FHook;
};

// Remove from project given at a pause waits for the run to unwind. A command given in the
// meantime asks about the project (the removal changed it), and the waiting removal never lands
// on a unit that command read anew: the project file is only written when the user says so.
TEST_F(FileCommandsDuringARun, ARemovalWaitingForARunCountsAsAChangeOfTheProject) {
  const QByteArray written = FileBytes(Path("Demo.ssproj"));
  ASSERT_TRUE(written.contains("Lib.psc"));
  bool putOff = false;
  RunToPause([&] {
    FDialogs->AnswerMessage(mrOk);
    EXPECT_TRUE(FEngine->DlgRemoveFile(FLib));
    putOff = FEngine->HasFile(FLib);
  });
  ASSERT_TRUE(putOff) << "the removal waited for the run";
  EXPECT_TRUE(FEngine->ProjectModified());
  // Open project of the same file, the question answered No.
  FDialogs->AnswerFile({Path("Demo.ssproj")}).AnswerMessage(mrNo);
  EXPECT_TRUE(FEngine->DlgOpenProject());
  EXPECT_NE(Log().find("message: Confirm: Save changes to Demo?"), std::string::npos) << Log();
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    QTest::qWait(30);
  }
  EXPECT_EQ(Units(), "Main*,Lib*!") << "the project as its file has it";
  EXPECT_FALSE(FEngine->ProjectModified());
  EXPECT_EQ(FileBytes(Path("Demo.ssproj")), written);
}

// Answered Yes while the removal still waits, the project file no longer lists the unit.
TEST_F(FileCommandsDuringARun, ARemovalWaitingForARunIsLeftOutOfTheProjectSaved) {
  RunToPause([&] {
    FDialogs->AnswerMessage(mrOk).AnswerMessage(mrYes);
    EXPECT_TRUE(FEngine->DlgRemoveFile(FLib));
    EXPECT_TRUE(FEngine->DlgNewProject());
  });
  EXPECT_NE(Log().find("message: Confirm: Save changes to Demo?"), std::string::npos) << Log();
  EXPECT_FALSE(FileBytes(Path("Demo.ssproj")).contains("Lib.psc"));
  EXPECT_TRUE(FileBytes(Path("Demo.ssproj")).contains("Main.psc"));
}

TEST_F(FileCommands, SelectingTheLanguageAndTheMainUnit) {
  std::string shown;
  WhenSelectFormShows([&](TfmSelectItem* AForm) {
    shown = (AForm->Caption() + u'|' + AForm->lbSelect()->Caption()).toStdString();
    PressKey(AForm->cbItems(), Qt::Key_Down);
    Click(AForm->btOk());
  });
  EXPECT_EQ(FEngine->DlgSelectLanguage(QStringLiteral("unit")), slBasic);
  EXPECT_EQ(shown, "Select language|Select the script language for unit:");
  WhenSelectFormShows([](TfmSelectItem* AForm) { Click(AForm->btCancel()); });
  EXPECT_EQ(ErrorText([&] { FEngine->DlgSelectLanguage(QStringLiteral("form")); }),
            "EAbort: Operation aborted");
  EXPECT_FALSE(FEngine->DlgSelectMainUnit());  // no units
  FEngine->NewUnit(slPascal);
  FEngine->NewUnit(slPascal);
  WhenSelectFormShows([&](TfmSelectItem* AForm) {
    shown = (AForm->Caption() + u'|' + AForm->lbSelect()->Caption() + u'|' +
             AForm->Items().join(u',') + u'|' + String::number(AForm->ItemIndex()))
                .toStdString();
    PressKey(AForm->cbItems(), Qt::Key_Down);
    Click(AForm->btOk());
  });
  EXPECT_TRUE(FEngine->DlgSelectMainUnit());
  EXPECT_EQ(shown, "Select unit|Select main unit of the project|Unit1,Unit2|0");
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit2");
  // Cancel keeps the main unit, and so does OK with no entry chosen.
  WhenSelectFormShows([](TfmSelectItem* AForm) {
    PressKey(AForm->cbItems(), Qt::Key_Up);
    Click(AForm->btCancel());
  });
  EXPECT_FALSE(FEngine->DlgSelectMainUnit());
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit2");
  WhenSelectFormShows([](TfmSelectItem* AForm) {
    AForm->SetItemIndex(-1);
    Click(AForm->btOk());
  });
  EXPECT_TRUE(FEngine->DlgSelectMainUnit());
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit2");
  // A host answering OnSelectItem takes the place of the forms.
  struct THost : TObject {
    void Select(TObject*, const String& ACaption, const String&, const QStringList& AItems,
                int& AIndex, bool& AOk, bool& AHandled) {
      AIndex = ACaption == QStringLiteral("Select language") ? 1 : int(AItems.indexOf("Unit1"));
      AOk = true;
      AHandled = true;
    }
  } host;
  FEngine->OnSelectItem = Bind<&THost::Select>(&host);
  EXPECT_EQ(FEngine->DlgSelectLanguage(QStringLiteral("project")), slBasic);
  EXPECT_TRUE(FEngine->DlgSelectMainUnit());
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Unit1");
  EXPECT_EQ(Log(), "");
}

TEST_F(FileCommands, OpeningTheSameFileTwiceAndAClashingName) {
  WriteFile(Path("A.psc"), "// a\r\n");
  WriteFile(Path("other/A.psc"), "// other\r\n");
  TIDEProjectFile* unit = FEngine->OpenFile(Path("A.psc"));
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(FEngine->ProjectModified());
  // The same file by a relative name is the same unit.
  const String cwd = GetCurrentDir();
  SetCurrentDir(Path("other"));
  EXPECT_EQ(FEngine->OpenFile(QStringLiteral("../A.psc")), unit);
  SetCurrentDir(cwd);
  EXPECT_EQ(ErrorText([&] { FEngine->OpenFile(Path("other/A.psc")); }),
            "EIDEException: An unit named \"A\" already exists in project.");
  // A closed unit is read again from its file.
  unit->SetVisible(false);
  WriteFile(Path("A.psc"), "// changed\r\n");
  EXPECT_EQ(FEngine->OpenFile(Path("A.psc")), unit);
  EXPECT_EQ(Source(unit), "// changed");
  EXPECT_EQ(Units(), "A*!");
  EXPECT_EQ(FEngine->OpenFile(Path("missing.psc")), nullptr);
}

// Only a file with a unit's extension opens as a unit: its name is where the unit lives.
TEST_F(FileCommands, AFileWithoutAUnitsExtensionIsRefusedByItsOwnName) {
  WriteFile(Path("O1001.nc"), "%\r\nO1001\r\nG0 X0\r\n");
  WriteFile(Path("O1002"), "G0 X0\r\n");
  WriteFile(Path("Upper.PSC"), "begin end;\r\n");
  WriteFile(Path("Lower.bsc"), "Dim a\r\n");
  const String units = QString::fromStdString(Units());
  for (const char* name : {"O1001.nc", "O1002", "Upper.PSC"}) {
    EXPECT_EQ(ErrorText([&] { FEngine->OpenFile(Path(name)); }),
              "EIDEException: Cannot open \"" + Path(name).toStdString() +
                  "\" as a unit: the file of a unit ends in .psc (Pascal) or .bsc (Basic).");
    EXPECT_EQ(QString::fromStdString(Units()), units) << "no unit is left behind";
  }
  ASSERT_NE(FEngine->OpenFile(Path("Lower.bsc")), nullptr);
}

TEST_F(FileCommands, FormUnitRoundTripAndADamagedFormFile) {
  FEngine->SetBasePath(Path());
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  auto* button = new fixtures::TFixtureComponent(unit->Form());
  button->SetName(QStringLiteral("Button1"));
  button->SetTag(7);
  unit->ChangeFileName(Path("Dlg.psc"), false);
  unit->Save();
  const std::string formText = FileBytes(Path("Dlg.sfm")).toStdString();
  EXPECT_EQ(formText.substr(0, 27), "object Form1: TFixtureRoot\r");
  EXPECT_NE(formText.find("Tag = 7"), std::string::npos);
  // A damaged form file: the error is clear and the unit keeps its form for the next save.
  WriteFile(Path("Dlg.sfm"), "object Form1: TFixtureRoot\r\n  object Button1: TFixture");
  const std::string error = ErrorText([&] { FEngine->InternalLoadFile(unit, true); });
  EXPECT_EQ(error.substr(0, 13), "EParserError:");
  ASSERT_NE(unit->Form(), nullptr);
  EXPECT_EQ(unit->Form()->FindComponent(QStringLiteral("Button1")), button);
  unit->Save();
  EXPECT_EQ(FileBytes(Path("Dlg.sfm")).toStdString(), formText);
  // Opened afresh, the unit with a damaged form file is not left behind half-made.
  Restart();
  WriteFile(Path("Dlg.sfm"),
            "object Form1: TFixtureRoot\r\n  object X: TNoSuchThing\r\n  end\r\nend\r\n");
  EXPECT_EQ(ErrorText([&] { FEngine->OpenFile(Path("Dlg.psc")); }).substr(0, 15),
            "EClassNotFound:");
  EXPECT_EQ(FEngine->Files()->Count(), 0);
}

TEST_F(FileCommands, FormStreamThatFailsHalfWayRestoresTheForm) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  (new fixtures::TFixtureComponent(unit->Form()))->SetName(QStringLiteral("Keep"));
  const String good = unit->SaveFormToString(dfmText);
  // Well formed text whose second component's class is unknown: read after the first.
  const String bad = QStringLiteral(
      "object Form1: TFixtureRoot\r\n  object New1: TFixtureComponent\r\n  end\r\n"
      "  object New2: TUnknownThing\r\n  end\r\nend\r\n");
  EXPECT_NE(ErrorText([&] { unit->LoadFormFromString(bad, dfmText); }), "no error");
  EXPECT_EQ(unit->SaveFormToString(dfmText), good);
  EXPECT_EQ(unit->Form()->Name().toStdString(), "Form1");
  unit->LoadFormFromString(unit->SaveFormToString(dfmBinary), dfmBinary);
  EXPECT_EQ(unit->SaveFormToString(dfmText), good);
}

// Closing a saved unit reads its files back; when they cannot be read, the unit closes as it is
// and the error is reported.
TEST_F(FileCommands, ClosingAUnitWhoseFilesCannotBeReadClosesItAndSaysWhy) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  unit->ChangeFileName(Path("Dlg.psc"), false);
  (new fixtures::TFixtureComponent(unit->Form()))->SetName(QStringLiteral("Keep"));
  unit->Save();
  ASSERT_TRUE(FileExists(Path("Dlg.sfm")));
  WriteFile(Path("Dlg.sfm"), "object Form1: TFixtureRoot\r\n  object X: TNoSuchThing\r\n");
  struct TReported : TObject {
    QStringList Messages;
    void Handle(TObject*, Exception* E) { Messages << E->Message(); }
  } reported;
  const TExceptionEvent previous = Application->OnException;
  Application->OnException = Bind<&TReported::Handle>(&reported);
  FDialogs->AnswerMessage(mrNo);  // the new project is not saved
  const bool closed = FEngine->DlgCloseAll();
  Application->OnException = previous;
  EXPECT_TRUE(closed) << Log();
  EXPECT_EQ(FDialogs->Pending(), 0) << Log();
  EXPECT_EQ(reported.Messages.size(), 1) << reported.Messages.join(u'|').toStdString();
  EXPECT_FALSE(unit->Visible());
  EXPECT_NE(unit->Form()->FindComponent(QStringLiteral("Keep")), nullptr) << "kept as it was";
}

}  // namespace
}  // namespace orv::idetest
