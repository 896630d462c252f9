// Saves of the NC operations and the command-line tools on a disk with no room: each fails with
// the reason and leaves the old file byte for byte.

#include "tests/ncops/nc_session_fixture.h"

#include "platform/rtl/exceptions.h"
#include "tools/build_paths.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/limited_disk.h"

#include <QDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

// The target holds these 19 bytes before the save. What the saves write is far longer, so a
// truncated or half-written new file cannot pass for the old one.
const QByteArray OldBytes = "N1 G00 X0\r\nN2 M30\r\n";

// A script whose print list and compiled code are each larger than the file-size limit.
QByteArray LongScript(const String& ASavePrintTo = String()) {
  QByteArray source = "begin\r\n";
  // Each printed line takes 20 to 22 bytes with its CRLF, so 150 of them make a print list of 3192
  // bytes. With a much lower count the save could fit under the limit and succeed.
  for (int i = 1; i <= 150; ++i)
    source += "  Print('N" + QByteArray::number(i) + " G01 X10 Y20 Z30');\r\n";
  // Without a path the script only prints; that form goes into long.psc for compiling.
  if (!ASavePrintTo.isEmpty()) source += "  SavePrint('" + ASavePrintTo.toUtf8() + "');\r\n";
  return source + "end.\r\n";
}

// 27 bytes a line times 300 gives the filter tool 8100 bytes of input.
QByteArray LongNC() { return QByteArray("N10 G01 X10 Y20 Z30 F1000\r\n").repeated(300); }

// Declared ahead because TToolSave names the fixture in its function type, while the fixture in
// turn takes TToolSaveCase as its parameter.
class LimitedDiskSaveTest;

struct TToolSave {
  const char* Name;
  // Runs the save into ATarget; AInputs is a folder outside the limited one.
  std::function<void(LimitedDiskSaveTest& ATest, const String& AInputs, const String& ATarget)>
      Save;
};
using TToolSaveCase = std::tuple<TDiskLimit, TToolSave>;
ORV_CASE_PRINTS_ITS_NAME(TToolSaveCase)

class LimitedDiskSaveTest : public NCSessionTest,
                            public testing::WithParamInterface<TToolSaveCase> {
public:
  // Public because the lambdas in ToolSaves are not members of the fixture.
  void RunOnButton(const QByteArray& ASource) {
    UseScript(ASource.constData());
    FSession->RunOnButton();
  }
};

// QFile closes and flushes the file on return, before a tool reads it. A failed ASSERT leaves only
// this function; the calling test goes on.
void WriteInput(const String& AName, const QByteArray& ABytes) {
  QFile file(AName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ABytes);
}

const TToolSave ToolSaves[] = {
    {"SavePrint", [](LimitedDiskSaveTest& t, const String&,
                     const String& target) { t.RunOnButton(LongScript(target)); }},
    {"NCFilterOut",
     [](LimitedDiskSaveTest&, const String& inputs, const String& target) {
       RunProgramOrThrow(orv::build::Path("ORV_NCFILTER"),
                         {QStringLiteral("--out"), target, inputs + QStringLiteral("/filter.psc"),
                          inputs + QStringLiteral("/input.nc")});
     }},
    {"ScriptRunCompileTo",
     [](LimitedDiskSaveTest&, const String& inputs, const String& target) {
       RunProgramOrThrow(orv::build::Path("ORV_SCRIPTRUN"), {QStringLiteral("--compile-to"), target,
                                                             inputs + QStringLiteral("/long.psc")});
     }},
};

TEST_P(LimitedDiskSaveTest, FailsAndLeavesTheOldFile) {
  // Not a structured binding: clang 14 cannot capture one.
  const TDiskLimit limit = std::get<0>(GetParam());
  const TToolSave& save = std::get<1>(GetParam());
  const String inputs = FFolder.path();
  WriteInput(inputs + QStringLiteral("/long.psc"), LongScript());
  WriteInput(inputs + QStringLiteral("/filter.psc"), "begin end.\r\n");
  WriteInput(inputs + QStringLiteral("/input.nc"), LongNC());
  // The inputs lie one level above this folder, so the limit meets only the save into the target.
  const String disk = inputs + QStringLiteral("/disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  const String target = disk + QStringLiteral("/target");
  const TLimitedSave result =
      SaveOnLimitedDisk(limit, disk, {{QStringLiteral("target"), OldBytes}},
                        [&] { save.Save(*this, inputs, target); });
  // This has to come before the expectations: without a limited disk the result says nothing about
  // the save.
  if (!result.Available) GTEST_SKIP() << "this system mounts no file system for a test";
  EXPECT_NE(result.Error, "no error");
  EXPECT_NE(result.Error.find(target.toStdString()), std::string::npos) << result.Error;
  EXPECT_TRUE(result.OldFilesKept) << result.Error;
  // The old file must be the only one left, so a temporary file forgotten beside it also fails the
  // test.
  EXPECT_EQ(result.Files, QStringList{QStringLiteral("target")});
}

INSTANTIATE_TEST_SUITE_P(
    Saves, LimitedDiskSaveTest,
    testing::Combine(testing::Values(dlFileSizeLimit, dlFullDisk), testing::ValuesIn(ToolSaves)),
    test::CaseName());

}  // namespace
}  // namespace orv
