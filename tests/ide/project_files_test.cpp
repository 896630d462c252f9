// The project, unit and form files: the project file byte for byte, reading it back (also
// files written elsewhere or damaged), and a project that compiles and runs again in a fresh
// engine.

#include "tests/case_names.h"
#include "tests/ide/ide_fixture.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "tests/platform/fixtures/error_text.h"

namespace orv::idetest {
namespace {

class ProjectFiles : public IdeFixture {
protected:
  // Main.psc in the project folder (the main unit), sub/Lib.bsc, and an unsaved Pascal unit.
  void MakeProject() {
    // The project gets its place first, and the units saved below it are then listed with paths
    // relative to that folder.
    FEngine->SetProjectFileName(Path("Demo.ssproj"));
    TIDEProjectFile* main = FEngine->NewUnit(slPascal);
    main->ChangeFileName(Path("Main.psc"), false);
    SetSource(main, "uses Lib;\nbegin\n  result := Twice(21);\nend\n");
    main->Save();
    // A Basic unit called from a Pascal one, so running the project also crosses the two
    // languages.
    TIDEProjectFile* lib = FEngine->NewUnit(slBasic);
    // The folder has to exist before the unit is saved into it.
    ForceDirectories(Path("sub"));
    lib->ChangeFileName(Path("sub/Lib.bsc"), false);
    SetSource(lib, "Function Twice(x)\n  Twice = x * 2\nEnd Function\n");
    lib->Save();
    // Has no file name, so the project file cannot list it.
    FEngine->NewUnit(slPascal);
  }
};

TEST_F(ProjectFiles, ProjectFileIsWrittenByteForByte) {
  MakeProject();
  FEngine->SaveProject();
  // Three units are open but FileCount is 2, because the unsaved one is left out. The language is
  // 0 for the Pascal unit and 1 for the Basic one, the path uses a forward slash, and the main
  // unit is given by its unit name.
  EXPECT_EQ(FileBytes(Path("Demo.ssproj")).toStdString(),
            "[Files]\r\nFile1=Main.psc\r\nLanguage1=0\r\nFile2=sub/Lib.bsc\r\nLanguage2=1\r\n"
            "FileCount=2\r\nMainUnit=Main\r\n\r\n");
  // The source was set with LF, and a new file is written with CR LF.
  EXPECT_EQ(FileBytes(Path("sub/Lib.bsc")).toStdString(),
            "Function Twice(x)\r\n  Twice = x * 2\r\nEnd Function\r\n");
  EXPECT_TRUE(FEngine->ProjectSaved());
  EXPECT_FALSE(FEngine->ProjectModified());
}

TEST_F(ProjectFiles, SavedProjectReopensAndRunsInAFreshEngine) {
  MakeProject();
  // Execute runs the current script, so the main unit's script has to be chosen first, here and
  // again after reopening.
  FScripter->SetCurrentScript(FEngine->MainUnit()->Script());
  const std::string before = VarToStr(FScripter->Execute()).toStdString();
  FEngine->SaveProject();
  Restart();
  ASSERT_TRUE(FEngine->OpenProject(Path("Demo.ssproj")));
  EXPECT_EQ(Units(), "Main*,Lib*!");
  ASSERT_NE(FEngine->MainUnit(), nullptr);
  EXPECT_EQ(FEngine->MainUnit()->UnitName().toStdString(), "Main");
  EXPECT_EQ(FEngine->Files()->Items(1)->Language(), slBasic);
  EXPECT_EQ(FEngine->Files()->Items(1)->FilePath().toStdString(), "sub");
  EXPECT_FALSE(FEngine->ProjectModified());
  FScripter->SetCurrentScript(FEngine->MainUnit()->Script());
  EXPECT_EQ(VarToStr(FScripter->Execute()).toStdString(), before);
  // Comparing the two runs alone would also pass if both were wrong in the same way, so the value
  // is fixed too: Twice(21) is 42.
  EXPECT_EQ(before, "42");
}

// Project is the text written as the project file. Expected is compared with one string that the
// test puts together from the outcome.
struct TLoadCase {
  const char* Name;
  const char* Project;
  const char* Expected;  // "Units (languages) main unit", or the error
};
ORV_CASE_PRINTS_ITS_NAME(TLoadCase)

class ProjectFileReading : public ProjectFiles,
                           public testing::WithParamInterface<TLoadCase> {};

TEST_P(ProjectFileReading, ReadsOrRefusesWhole) {
  // These files are there in each case. Gone.psc is not written, and the case that names it relies
  // on that.
  WriteFile(Path("A.psc"), "begin\r\nend\r\n");
  WriteFile(Path("sub/B.bsc"), "Main = 1\r\n");
  WriteFile(Path("Old.psc"), "// caf\xe9\r\n");  // Windows-1252 from an older program
  WriteFile(Path("P.ssproj"), GetParam().Project);
  std::string result;
  const std::string error = ErrorText([&] { FEngine->OpenProject(Path("P.ssproj")); });
  if (error != "no error") {
    // The message is cut before the quoted file name, which differs from run to run. The units and
    // the project name are added to show that a failed load leaves nothing behind: no units, and
    // the name Project1.
    result = error.substr(0, error.find(" \"")) + " / " + Units() + " / " +
             FEngine->ProjectName().toStdString();
  } else {
    for (int i = 0; i < FEngine->Files()->Count(); ++i) {
      TIDEProjectFile* file = FEngine->Files()->Items(i);
      // Two units without a main unit, for example, give "B(B) A(P) -".
      result += file->UnitName().toStdString() +
                (file->Language() == slBasic ? "(B) " : "(P) ");
    }
    result += FEngine->MainUnit() ? FEngine->MainUnit()->UnitName().toStdString() : "-";
  }
  EXPECT_EQ(result, GetParam().Expected);
}

// A missing FileCount means no files, even when entries follow, and text that is no ini file opens
// as an empty project. A count of 99999999 fails at the first missing entry, File2, with the same
// error as an unreadable file. In OlderEncoding the project file starts with a UTF-8 byte order
// mark, which must not hide the section name, while the unit it lists is in Windows-1252.
const TLoadCase LoadCases[] = {
    {"LanguagesGiven", "[Files]\r\nFile1=A.psc\r\nLanguage1=0\r\nFile2=sub/B.bsc\r\n"
                       "Language2=1\r\nFileCount=2\r\nMainUnit=A\r\n",
     "A(P) B(B) A"},
    {"LanguageByExtensionWhenMissing", "[Files]\nFile1=sub/B.bsc\nFile2=A.psc\nFileCount=2\n",
     "B(B) A(P) -"},
    {"NamesWithoutRegardToCase", "[files]\nfile1=A.psc\nlanguage1=0\nfilecount=1\n",
     "A(P) -"},
    {"BackslashPaths", "[Files]\r\nFile1=sub\\B.bsc\r\nFileCount=1\r\nMainUnit=B\r\n",
     "B(B) B"},
    {"MainUnitNamesNothing", "[Files]\r\nFile1=A.psc\r\nFileCount=1\r\nMainUnit=Nope\r\n",
     "A(P) -"},
    {"MissingCount", "[Files]\r\nFile1=A.psc\r\nMainUnit=A\r\n", "-"},
    {"OlderEncoding", "\xef\xbb\xbf[Files]\r\nFile1=Old.psc\r\nFileCount=1\r\n", "Old(P) -"},
    {"UnreadableEntry", "[Files]\r\nFile1=A.psc\r\nFile2=Gone.psc\r\nFileCount=2\r\n",
     "EFOpenError: Cannot open file /  / Project1"},
    {"CountBeyondTheEntries", "[Files]\r\nFile1=A.psc\r\nFileCount=99999999\r\n",
     "EFOpenError: Cannot open file /  / Project1"},
    {"NotAnIniFile", "garbage\x01\x02", "-"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProjectFileReading, testing::ValuesIn(LoadCases),
                         test::CaseName());

TEST_F(ProjectFiles, OlderSourceIsReadAndWrittenBackAsUtf8WithoutMark) {
  // The byte E9 is an e with an acute accent in Windows-1252. Followed by CR it is not valid
  // UTF-8, which is how the older encoding can be told apart. In UTF-8 the same letter is C3 A9.
  WriteFile(Path("Old.psc"), "// caf\xe9\r\n");
  TIDEProjectFile* file = FEngine->OpenFile(Path("Old.psc"));
  ASSERT_NE(file, nullptr);
  // The last line break is not part of the source text read here, yet the saved file ends with
  // exactly one again.
  EXPECT_EQ(Source(file), "// caf\xc3\xa9");
  file->Save();
  EXPECT_EQ(FileBytes(Path("Old.psc")).toStdString(), "// caf\xc3\xa9\r\n");
}

// A unit's script and form and the project file keep the line ends they were read with when
// they are saved again; a new file gets CR LF.
struct TLineEndCase {
  const char* Name;
  const char* Break;
  bool Trailing;  // the last line ends with a break too
};
ORV_CASE_PRINTS_ITS_NAME(TLineEndCase)

class SavedLineEnds : public ProjectFiles, public testing::WithParamInterface<TLineEndCase> {
protected:
  // The lines ended by the case's break, the last one only when it has one.
  static QByteArray Joined(std::initializer_list<const char*> ALines) {
    // For LF the lines "a" and "b" give "a\nb\n", or "a\nb" when the case has no break at the end.
    // The whole break is chopped, which is two bytes for CR LF.
    QByteArray text;
    for (const char* line : ALines) text += QByteArray(line) + GetParam().Break;
    if (!GetParam().Trailing) text.chop(qsizetype(strlen(GetParam().Break)));
    return text;
  }
};

TEST_P(SavedLineEnds, AreKeptForEveryFileAUnitAndTheProjectWereReadFrom) {
  {
    // The form's file as the engine writes it, for the case's line ends to be put on.
    TIDEProjectFile* made = FEngine->NewFormUnit(slPascal);
    made->ChangeFileName(Path("Dlg.psc"), false);
    made->Save();
  }
  // Empty parts are skipped, so the break at the end of the file does not produce an extra line
  // when the form is put together again.
  const QStringList formLines =
      QString::fromUtf8(FileBytes(Path("Dlg.sfm"))).split(QStringLiteral("\r\n"),
                                                          Qt::SkipEmptyParts);
  QByteArray form;
  for (const String& line : formLines) form += line.toUtf8() + GetParam().Break;
  if (!GetParam().Trailing) form.chop(qsizetype(strlen(GetParam().Break)));
  // A fresh engine knows nothing of the unit just made, so the line ends can come only from the
  // files written next.
  Restart();
  WriteFile(Path("Dlg.sfm"), form);
  WriteFile(Path("Dlg.psc"), Joined({"{$FORM TForm1, Dlg.sfm}", "begin", "end;"}));
  WriteFile(Path("P.ssproj"),
            Joined({"[Files]", "File1=Dlg.psc", "FileCount=1", "MainUnit=Dlg"}));
  // Otherwise saving could add a uses clause to the source, and the bytes could not be compared
  // with the expected lines.
  FEngine->SetAutoUsesClauseOnSave(false);
  ASSERT_TRUE(FEngine->OpenProject(Path("P.ssproj")));
  TIDEProjectFile* unit = FEngine->Files()->Items(0);
  ASSERT_TRUE(unit->IsForm());
  // Set with CR LF whatever the case, so the breaks found in the saved file must be those the file
  // was read with and not those of the text in memory.
  SetSource(unit, "{$FORM TForm1, Dlg.sfm}\r\nvar Typed;\r\nbegin\r\nend;\r\n");
  unit->Save();
  FEngine->SaveProject();

  EXPECT_EQ(FileBytes(Path("Dlg.psc")),
            Joined({"{$FORM TForm1, Dlg.sfm}", "var Typed;", "begin", "end;"}));
  EXPECT_EQ(FileBytes(Path("Dlg.sfm")), form);
  // Saving adds the Language1 line and an empty line at the end. In the case without a final
  // break, that empty line means the file ends after "MainUnit=Dlg" and one break.
  EXPECT_EQ(FileBytes(Path("P.ssproj")),
            Joined({"[Files]", "File1=Dlg.psc", "Language1=0", "FileCount=1", "MainUnit=Dlg",
                    ""}));

  // Saved under another name, the unit's files keep them too; a new unit has CR LF.
  unit->ChangeFileName(Path("Renamed.psc"), false);
  // No file of this name exists yet, so the line ends must have been remembered with the unit.
  unit->Save();
  EXPECT_EQ(FileBytes(Path("Renamed.psc")), FileBytes(Path("Dlg.psc")));
  TIDEProjectFile* fresh = FEngine->NewUnit(slPascal);
  SetSource(fresh, "begin\nend;\n");
  fresh->ChangeFileName(Path("Fresh.psc"), false);
  fresh->Save();
  // The unit was never read from a file, so its LF text is written with CR LF, even in a project
  // that uses other line ends.
  EXPECT_EQ(FileBytes(Path("Fresh.psc")), QByteArray("begin\r\nend;\r\n"));
}

// The three kinds of break, and LF once more without a break after the last line.
const TLineEndCase LineEndCases[] = {
    {"LF", "\n", true},
    {"CRLF", "\r\n", true},
    {"CR", "\r", true},
    {"LFWithoutOneAtTheEnd", "\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SavedLineEnds, testing::ValuesIn(LineEndCases),
                         test::CaseName());

TEST_F(ProjectFiles, LineEndsGoToTheSaveHookAsTheFileHadThem) {
  struct THost : TObject {
    QStringList Saved;
    void Save(TObject*, TIDEFileType, const String&, const String& AContent, TIDEProjectFile*,
              bool& AHandled) {
      Saved << AContent;
      // Tells the engine that the hook has dealt with the file.
      AHandled = true;
    }
    void Load(TObject*, TIDEFileType, const String&, String& AContent, TIDEProjectFile*,
              bool& AHandled) {
      AContent = QStringLiteral("begin\nend;\n");
      AHandled = true;
    }
  } host;
  // Empty on disk, so the text that is saved later can have come only from the load hook.
  WriteFile(Path("X.psc"), "");
  FEngine->OnSaveFile = Bind<&THost::Save>(&host);
  FEngine->OnLoadFile = Bind<&THost::Load>(&host);
  TIDEProjectFile* unit = FEngine->OpenFile(Path("X.psc"));
  ASSERT_NE(unit, nullptr);
  unit->Save();
  // One save, with the LF breaks the hook delivered: the default of CR LF for new files must not
  // be applied to content that was loaded.
  EXPECT_EQ(host.Saved, QStringList{QStringLiteral("begin\nend;\n")});
}

TEST_F(ProjectFiles, HooksTakeOverEveryFile) {
  struct THost : TObject {
    QStringList Log;
    String Stored;
    void Save(TObject*, TIDEFileType AType, const String& AName, const String& AContent,
              TIDEProjectFile*, bool& AHandled) {
      // Logs the bare file name, because the folder differs from run to run.
      Log << QStringLiteral("save %1 %2").arg(int(AType)).arg(ExtractFileName(AName));
      // Keeps the script alone; the project file is saved after it and would otherwise overwrite
      // the text.
      if (AType == iftScript) Stored = AContent;
      AHandled = true;
    }
    void Load(TObject*, TIDEFileType AType, const String& AName, String& AContent,
              TIDEProjectFile*, bool& AHandled) {
      Log << QStringLiteral("load %1 %2").arg(int(AType)).arg(ExtractFileName(AName));
      // The project is answered with a fixed text that lists X.psc, and a script with what was
      // saved before.
      AContent = AType == iftProject ? QStringLiteral("[Files]\nFile1=X.psc\nFileCount=1\n")
                                     : Stored;
      AHandled = true;
    }
    void Check(TObject*, TIDEFileType AType, const String&, bool& AValid) {
      // Declares the project file valid although it is not on disk, so that OpenProject goes on to
      // the load hook.
      AValid = AType == iftProject;
    }
  } host;
  FEngine->OnSaveFile = Bind<&THost::Save>(&host);
  FEngine->OnLoadFile = Bind<&THost::Load>(&host);
  FEngine->OnCheckValidFile = Bind<&THost::Check>(&host);
  FEngine->SetProjectFileName(Path("H.ssproj"));
  TIDEProjectFile* unit = FEngine->NewUnit(slPascal);
  SetSource(unit, "begin end");
  unit->ChangeFileName(Path("X.psc"), false);
  unit->Save();
  FEngine->SaveProject();
  ASSERT_TRUE(FEngine->OpenProject(Path("H.ssproj")));
  // The unit is saved before the project, but on opening the project comes first, since it names
  // the units to load. In the log 0 is a script and 2 a project file.
  EXPECT_EQ(host.Log.join(u';').toStdString(),
            "save 0 X.psc;save 2 H.ssproj;load 2 H.ssproj;load 0 X.psc");
  EXPECT_EQ(Source(FEngine->Files()->Items(0)), "begin end");
  // With the hooks in place nothing may reach the disk.
  EXPECT_FALSE(FileExists(Path("X.psc")));
  EXPECT_FALSE(FileExists(Path("H.ssproj")));
}

}  // namespace
}  // namespace orv::idetest
