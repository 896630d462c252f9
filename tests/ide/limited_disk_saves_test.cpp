// Saving units, forms and projects on a disk with no room: the save fails with the reason and
// every old file stays byte for byte.

#include "tests/ide/ide_fixture.h"

#include "tests/platform/fixtures/fixture_classes.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/limited_disk.h"

#include <QDir>

namespace orv::idetest {
namespace {

class LimitedDiskSaves : public IdeFixture, public testing::WithParamInterface<TDiskLimit> {
protected:
  // Makes the files in the folder "disk", which the save then meets full.
  String Disk(const char* AName) const {
    QDir().mkpath(Path("disk"));
    return Path("disk") + u'/' + QLatin1String(AName);
  }
  void ExpectFailureKeeps(const TOldFiles& AOld, const std::function<void()>& ASave) {
    const TLimitedSave result = SaveOnLimitedDisk(GetParam(), Path("disk"), AOld, ASave);
    if (!result.Available) GTEST_SKIP() << "this system mounts no file system for a test";
    EXPECT_NE(result.Error.find(Path("disk").toStdString()), std::string::npos) << result.Error;
    EXPECT_TRUE(result.OldFilesKept) << result.Error;
    QStringList names;
    for (const auto& file : AOld) names << file.first;
    names.sort();
    EXPECT_EQ(result.Files, names);
  }
};

const QByteArray OldScript = "begin\r\n  // old\r\nend.\r\n";

TEST_P(LimitedDiskSaves, AUnitWithItsForm) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(slPascal);
  auto* component = new fixtures::TFixtureComponent(unit->Form());
  component->SetName(QStringLiteral("Button1"));
  unit->ChangeFileName(Disk("Dlg.psc"), false);
  ExpectFailureKeeps({{QStringLiteral("Dlg.psc"), OldScript},
                      {QStringLiteral("Dlg.sfm"), "object Form1: TFixtureRoot\r\nend\r\n"}},
                     [&] { unit->Save(); });
}

// A project without units: only the project file is written.
TEST_P(LimitedDiskSaves, AProjectFile) {
  FEngine->SetProjectFileName(Disk("Demo.ssproj"));
  ExpectFailureKeeps({{QStringLiteral("Demo.ssproj"), "[Files]\r\nFileCount=0\r\n"}},
                     [&] { FEngine->SaveProject(); });
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitedDiskSaves,
                         testing::Values(dlFileSizeLimit, dlFullDisk),
                         test::CaseName());

}  // namespace
}  // namespace orv::idetest
