// Start-up with files that fail: a settings file that cannot be read, a last NC file, script or
// project that does not load. The window comes up, each failure is shown once, and the next
// start does not fail the same way.

#include "app/gui/main_form.h"
#include "app/gui/host_start.h"
#include "ide/ide_engine.h"
#include "ide/ide_project_format.h"
#include "ncops/nc_host.h"
#include "platform/gui/forms.h"
#include "tests/app/gui/scripted_dialogs_test.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/stat.h>

namespace orv {
namespace {

struct TStartUpFailure {
  const char* Name;
  // Makes the failing file in the folder and gives the settings that name it.
  std::function<QByteArray(const String& AFolder)> Prepare;
  const char* Message;  // what the message box shows, with %1 for the folder
};

void Write(const String& AName, const QByteArray& ABytes) {
  QFile file(AName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ABytes);
}

void MakePipe(const String& AName) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(AName).constData(), 0600), 0);
}

QByteArray Settings(const char* AKeys) {
  return QByteArray("[Orvantis]\r\nLanguageType=0\r\nLoadLastFiles=1\r\n") + AKeys;
}

QByteArray Project(const String& AFolder, std::vector<TIDEProjectEntry> AEntries) {
  TIDEProjectContent content;
  content.Entries = std::move(AEntries);
  content.MainUnit = QStringLiteral("main");
  const String name = AFolder + QStringLiteral("job.ssproj");
  Write(name, FormatProjectFile(content).toUtf8());
  return "FileType=1\r\nLastProjectFile=" + name.toUtf8() + "\r\n";
}

const TStartUpFailure StartUpFailures[] = {
    {"SettingsFileIsAFolder",
     [](const String& f) {
       QDir(f).mkdir(QStringLiteral("Orvantis.ini"));
       return QByteArray();
     },
     "Cannot open file \"%1Orvantis.ini\". not a regular file"},
    {"SettingsFileIsAPipe",
     [](const String& f) {
       MakePipe(f + QStringLiteral("Orvantis.ini"));
       return QByteArray();
     },
     "Cannot open file \"%1Orvantis.ini\". not a regular file"},
    {"LastNCFileIsAPipe",
     [](const String& f) {
       MakePipe(f + QStringLiteral("part.nc"));
       return Settings("LastNCFile=" + (f + QStringLiteral("part.nc")).toUtf8() + "\r\n");
     },
     "Cannot open file \"%1part.nc\". not a regular file"},
    {"LastNCFileIsADeviceWithoutEnd",
     [](const String&) { return Settings("LastNCFile=/dev/zero\r\n"); },
     "Cannot open file \"/dev/zero\". not a regular file"},
    {"LastScriptIsAPipe",
     [](const String& f) {
       MakePipe(f + QStringLiteral("last.psc"));
       return Settings("FileType=2\r\nLastScriptFile=" +
                       (f + QStringLiteral("last.psc")).toUtf8() + "\r\n");
     },
     "Cannot open file \"%1last.psc\". not a regular file"},
    {"LastProjectMissesAUnit",
     [](const String& f) {
       Write(f + QStringLiteral("main.psc"), "begin end.");
       return Settings(Project(f, {{QStringLiteral("main.psc"), 0},
                                   {QStringLiteral("gone.psc"), 0}}));
     },
     "Cannot open file \"%1gone.psc\". No such file or directory"},
    {"LastProjectHasABadForm",
     [](const String& f) {
       Write(f + QStringLiteral("main.psc"), "{$FORM TMainForm, main.sfm}\r\nbegin end.");
       Write(f + QStringLiteral("main.sfm"), "object MainForm: TNoSuchClass\r\n");
       return Settings(Project(f, {{QStringLiteral("main.psc"), 0}}));
     },
     "Cannot read form file \"%1main.sfm\". Identifier expected on line 2"},
};

ORV_CASE_PRINTS_ITS_NAME(TStartUpFailure)

class StartUpFailureTest : public HostDialogsTest,
                           public testing::WithParamInterface<TStartUpFailure> {
protected:
  static void SetUpTestSuite() { InitializeHostScripting(); }
  void SetUp() override {
    HostDialogsTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    TNCHostState& host = HostState();
    host.LastNCFile.clear();
    host.LastScriptFile.clear();
    host.LastProjectFile.clear();
    host.FileType = 0;
    Folder = Dir.path() + u'/';
  }
  QTemporaryDir Dir;
  String Folder;
};

TEST_P(StartUpFailureTest, IsShownAndTheWindowComesUp) {
  const TStartUpFailure& failure = GetParam();
  const QByteArray settings = failure.Prepare(Folder);
  if (!settings.isEmpty()) Write(Folder + QStringLiteral("Orvantis.ini"), settings);
  auto* form = new TMainForm(nullptr, Folder);
  Boxes->Answer(mrOk);
  form->Show();
  form->FormShow(form);  // a second showing reports nothing again
  QApplication::processEvents();
  EXPECT_TRUE(form->Visible());
  ASSERT_EQ(Boxes->Asked().size(), 1u);
  // The message shows over the window that is up, not before it.
  const std::vector<QWidget*>& behind = Boxes->Last().WindowsBehind;
  EXPECT_NE(std::find(behind.begin(), behind.end(), form->Widget()), behind.end());
  const String expected = QString::fromUtf8(failure.Message).replace(QLatin1String("%1"), Folder);
  EXPECT_EQ(Boxes->Last().Body, expected) << Boxes->Last().Body.toStdString();
  // Start-up went on without the file: an empty NC view, a project with only a new unit.
  EXPECT_EQ(form->NCLineCount() == 0 ? String() : form->NCLine(0), String());
  EXPECT_LE(form->NCLineCount(), 1);
  ASSERT_EQ(form->IDEEngine1->Files()->Count(), 1);
  EXPECT_FALSE(form->IDEEngine1->ActiveFile()->Saved());

  // Closing writes no settings over a file that could not be read, and reports nothing more.
  const QFileInfo before(Folder + QStringLiteral("Orvantis.ini"));
  form->Close();
  EXPECT_EQ(Boxes->Asked().size(), 1u);
  EXPECT_TRUE(Dialogs->Log().isEmpty()) << Dialogs->Log().join(u'\n').toStdString();
  const QFileInfo after(Folder + QStringLiteral("Orvantis.ini"));
  if (!before.isFile()) {
    EXPECT_EQ(after.isFile(), before.isFile());
  }
  delete form;
}

INSTANTIATE_TEST_SUITE_P(Files, StartUpFailureTest, testing::ValuesIn(StartUpFailures),
                         test::CaseName());

}  // namespace
}  // namespace orv
