// The main window's saves on a disk with no room: "Save NC As" and "Compile Script" fail with
// the reason and leave the old file byte for byte.

#include "app/gui/host_start.h"
#include "app/gui/main_form.h"
#include "ncops/nc_host.h"
#include "platform/gui/actions.h"
#include "tests/app/gui/scripted_dialogs_test.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/limited_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orv {
namespace {

// Command is the name the form looks its action up by, and Target is the bare file name the save
// has to replace.
struct TWindowSave {
  const char* Name;
  const char* Command;
  const char* Target;
};
using TWindowSaveCase = std::tuple<TDiskLimit, TWindowSave>;
ORV_CASE_PRINTS_ITS_NAME(TWindowSaveCase)

const TWindowSave WindowSaves[] = {
    {"SaveNCAs", "Save NC As", "part.nc"},
    {"CompileScript", "Compile Script", "filter.pcu"},
};

// Each case gets a new form and a new temporary folder, while scripting is set up once for the
// suite.
class MainWindowLimitedDiskSaves
    : public HostDialogsTest,
      public testing::WithParamInterface<TWindowSaveCase> {
protected:
  static void SetUpTestSuite() { InitializeHostScripting(); }
  void SetUp() override {
    HostDialogsTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    // These paths live outside the form, so they are cleared before it is built and no earlier
    // case can leak into it.
    HostState().LastNCFile.clear();
    HostState().LastScriptFile.clear();
    // The closing slash matters: Open appends file names directly to Folder.
    Folder = Dir.path() + u'/';
    Form = new TMainForm(nullptr, Folder);
  }
  void TearDown() override {
    // The form goes before the base fixture and before Dir, which removes the folder when
    // destroyed. If SetUp stopped early, Form is null and the delete does nothing.
    delete Form;
    HostDialogsTest::TearDown();
  }
  void Open(const char* ACommand, const char* AName, const QByteArray& ABytes) {
    QFile file(Folder + QLatin1String(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    file.close();
    Dialogs->AnswerFile({file.fileName()});
    Form->Action(QLatin1String(ACommand))->Execute();
  }

  QTemporaryDir Dir;
  String Folder;
  TMainForm* Form = nullptr;
};

TEST_P(MainWindowLimitedDiskSaves, FailAndLeaveTheOldFile) {
  const auto& [limit, save] = GetParam();
  // Fifty lines of 17 bytes give 850 bytes of NC text, against 14 in the old file.
  Open("Load NC", "input.nc", QByteArray("N10 G01 X10 Y20\r\n").repeated(50));
  Open("Open Script", "filter.psc", "begin\r\n  SetIOLine('x');\r\nend.\r\n");
  // The inputs stay in the parent folder, outside the directory that is limited.
  const String disk = Folder + QStringLiteral("disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  const QByteArray old = "old contents\r\n";
  const String target = disk + u'/' + QLatin1String(save.Target);
  const TLimitedSave result =
      SaveOnLimitedDisk(limit, disk, {{QLatin1String(save.Target), old}}, [&] {
        // The old file is replaced after a question.
        Dialogs->AnswerFile({target}).AnswerMessage(mrYes);
        Form->Action(QLatin1String(save.Command))->Execute();
      });
  // Comes before the checks, since without a limited disk the other fields prove nothing.
  if (!result.Available) GTEST_SKIP() << "this system mounts no file system for a test";
  EXPECT_NE(result.Error.find(target.toStdString()), std::string::npos) << result.Error;
  EXPECT_TRUE(result.OldFilesKept) << result.Error;
  // The target alone may remain, so a failed save must not leave a partial or temporary file
  // beside it.
  EXPECT_EQ(result.Files, QStringList{QLatin1String(save.Target)});
}

// Two limits times two saves give four cases.
INSTANTIATE_TEST_SUITE_P(
    Saves, MainWindowLimitedDiskSaves,
    testing::Combine(testing::Values(dlFileSizeLimit, dlFullDisk), testing::ValuesIn(WindowSaves)),
    test::CaseName());

}  // namespace
}  // namespace orv
