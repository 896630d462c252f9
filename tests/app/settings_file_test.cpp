/*
 * Drives the settings model against a real INI file in a temporary folder and a target that
 * records what it is told. Values move between three places: the file, the target with its
 * language and explicit option, and the process-wide HostState() with the last files and the file
 * type. The tests load, change one of these places, save, and compare the whole text or the
 * recorded calls. They cover the start and exit of the program, the OK button and a write that
 * fails.
 */
#include "app/settings_file.h"
#include "tests/app/recording_settings_target.h"
#include "ncops/nc_host.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Gives each test its own folder, target and an emptied HostState(). That state is shared by the
// whole process, so values left by one test would otherwise show up in the next test's saved file.
class SettingsFileTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    HostState().LastNCFile.clear();
    HostState().LastScriptFile.clear();
    HostState().LastProjectFile.clear();
    HostState().FileType = 0;
  }
  // Clears the shared state again for tests outside this fixture that run in the same process.
  void TearDown() override { SetUp(); }
  String File() const { return SettingsFileName(Dir.path()); }
  String Text() const { return String::fromUtf8(ReadFileBytes(File())); }
  void Write(const char* Text) { WriteFileAtomic(File(), Text); }

  QTemporaryDir Dir;
  TRecordingTarget Target;
};

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndExitCreatesIt) {
  // Both start opposite to the defaults, so the checks after FormCreate prove that the defaults
  // were really applied to the target.
  Target.Basic = false;
  Target.Explicit = true;
  TSettingsModel model(&Target, File());
  model.FormCreate();
  EXPECT_TRUE(Target.Basic);
  EXPECT_FALSE(Target.Explicit);
  EXPECT_TRUE(model.BasicRadio);
  EXPECT_FALSE(model.PascalRadio);
  EXPECT_FALSE(model.LoadLastFilesBox);
  EXPECT_EQ(Target.Calls, QStringList{QStringLiteral("title")});
  EXPECT_EQ(File(), Dir.path() + QStringLiteral("/Orvantis.ini"));

  model.SaveAtExit();
  // Saving writes every key, also the empty ones, in a fixed order, with a blank line after the
  // section.
  EXPECT_EQ(Text(), QStringLiteral("[Orvantis]\r\nLanguageType=1\r\nOptionExplicit=0\r\n"
                                   "LoadLastFiles=0\r\nLastNCFile=\r\nLastScriptFile=\r\n"
                                   "LastProjectFile=\r\nFileType=0\r\n\r\n"));
}

TEST_F(SettingsFileTest, RoundTripKeepsKeysInOrderAndOtherSections) {
  // The keys stand in another order than the one saved, and most are absent; after the save they
  // follow the fixed order and [Other] is still there.
  Write("[Other]\r\nKeep=1\r\n[Orvantis]\r\nFileType=2\r\nLanguageType=0\r\n");
  TSettingsModel model(&Target, File());
  model.FormCreate();
  EXPECT_FALSE(Target.Basic);
  EXPECT_TRUE(model.PascalRadio);
  EXPECT_EQ(HostState().FileType, 2);

  Target.Explicit = true;
  model.LoadLastFilesBox = true;
  HostState().LastNCFile = QStringLiteral("/w/a.nc");
  HostState().LastScriptFile = QStringLiteral("/w/s.psc");
  HostState().LastProjectFile = QStringLiteral("/w/p.ssproj");
  model.save_settings();
  EXPECT_EQ(Text(), QStringLiteral("[Other]\r\nKeep=1\r\n\r\n[Orvantis]\r\nLanguageType=0\r\n"
                                   "OptionExplicit=1\r\nLoadLastFiles=1\r\n"
                                   "LastNCFile=/w/a.nc\r\nLastScriptFile=/w/s.psc\r\n"
                                   "LastProjectFile=/w/p.ssproj\r\nFileType=2\r\n\r\n"));

  TRecordingTarget again;
  // Emptied first, so that the values checked below can only have come from the file.
  HostState().LastScriptFile.clear();
  HostState().FileType = 0;
  TSettingsModel reread(&again, File());
  reread.load_settings();
  EXPECT_FALSE(again.Basic);
  EXPECT_TRUE(again.Explicit);
  EXPECT_TRUE(reread.LoadLastFilesBox);
  // The loaded option goes to the target alone; the box in the dialog stays unchecked.
  EXPECT_FALSE(reread.OptionExplicitBox);
  EXPECT_EQ(HostState().LastScriptFile, QStringLiteral("/w/s.psc"));
  EXPECT_EQ(HostState().FileType, 2);
}

TEST_F(SettingsFileTest, LastNCFileReopenedOnlyWhenAskedAndPresent) {
  const String nc = Dir.filePath(QStringLiteral("part.nc"));
  WriteFileAtomic(nc, "G0 X0\r\n");
  const QByteArray text = "[Orvantis]\r\nLoadLastFiles=%1\r\nLastNCFile=" + nc.toUtf8() + "\r\n";

  // QByteArray::replace changes the array it is called on, so a copy is used to keep the %1 for
  // the second round.
  Write(QByteArray(text).replace("%1", "0").constData());
  TSettingsModel(&Target, File()).load_settings();
  EXPECT_TRUE(Target.Calls.isEmpty());
  // With LoadLastFiles=0 the stored path is not even taken over into HostState().
  EXPECT_TRUE(HostState().LastNCFile.isEmpty());

  Write(QByteArray(text).replace("%1", "1").constData());
  TSettingsModel(&Target, File()).load_settings();
  // The name box shows the loaded file rather than "---".
  EXPECT_EQ(Target.Calls, (QStringList{QStringLiteral("load ") + nc, QStringLiteral("name ") + nc}));
  EXPECT_EQ(HostState().LastNCFile, nc);

  // Deleted since: nothing is loaded and the key is emptied at exit.
  DeleteFile(nc);
  // The load above left the path here. Without clearing it, the save below would write it back and
  // the check for an empty key would fail.
  HostState().LastNCFile.clear();
  Target.Calls.clear();
  TSettingsModel model(&Target, File());
  model.load_settings();
  EXPECT_TRUE(Target.Calls.isEmpty());
  model.save_settings();
  EXPECT_TRUE(Text().contains(QStringLiteral("LastNCFile=\r\n")));
}

TEST_F(SettingsFileTest, OkAppliesTheDialogAndCancelKeepsTheBox) {
  TSettingsModel model(&Target, File());
  model.FormCreate();
  // Drops the title call made by FormCreate, so the list shows what OK does by itself.
  Target.Calls.clear();
  model.PascalRadio = true;
  model.BasicRadio = false;
  model.OptionExplicitBox = true;  // invisible: a refresh clears it before anyone can set it
  // OK takes the language from the radio buttons but the explicit option from the target, so this
  // value is kept and saved as 1.
  Target.Explicit = true;
  model.BitBtn1Click();
  EXPECT_FALSE(Target.Basic);
  EXPECT_TRUE(Target.Explicit);
  EXPECT_FALSE(model.OptionExplicitBox);
  EXPECT_EQ(Target.Calls, QStringList{QStringLiteral("title")});
  EXPECT_TRUE(Text().contains(QStringLiteral("LanguageType=0\r\nOptionExplicit=1\r\n")));
  // These codes differ from LanguageType in the file: Pascal is 2 here and 0 there, while Basic is
  // 1 in both.
  EXPECT_EQ(ScriptLanguageCode(Target.Basic), 2);
  EXPECT_EQ(ScriptLanguageCode(true), 1);

  // Cancel after unchecking: nothing applied now, but the box's state is what exit saves.
  model.LoadLastFilesBox = true;
  model.SaveAtExit();
  EXPECT_TRUE(Text().contains(QStringLiteral("LoadLastFiles=1")));
}

TEST_F(SettingsFileTest, FailedWriteAtExitIsReportedAndTheCloseGoesOn) {
  // The folder "missing" is never made, so each write to this file fails.
  TSettingsModel model(&Target, Dir.filePath(QStringLiteral("missing/Orvantis.ini")));
  EXPECT_NO_THROW(model.SaveAtExit());
  // The error is caught and handed to ReportError once, with the file's name in the message.
  ASSERT_EQ(Target.Calls.size(), 1);
  EXPECT_TRUE(Target.Calls[0].startsWith(QStringLiteral("error ")));
  EXPECT_TRUE(Target.Calls[0].contains(QStringLiteral("Orvantis.ini")));
  // Elsewhere (OK) the error reaches the caller.
  EXPECT_THROW(model.BitBtn1Click(), Exception);
}

}  // namespace
}  // namespace orv
