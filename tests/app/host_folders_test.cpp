/*
 * Runs the rules that choose the user-files folder, the utilities folder and the machine's
 * registry file against lookups held in memory, and reads registry values from an INI file in a
 * temporary folder. The folder rules see the machine through a TFolderAnswers of plain values and
 * callbacks, so each case decides which folders exist, which can be made and which values are set.
 * The product tests go through the shared ProductInfo(), which LoadApplicationInfo fills from the
 * version strings and whose version prefix ends up in the registry key that is asked for. As that
 * object outlives a test, the test that changes it puts the old content back.
 */
#include "app/host_folders.h"
#include "app/product_info.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"
#include "tests/case_names.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orv {
namespace {

// A machine as the folder rules see it: which folders exist, which can be made, which
// registry values are set.
struct TFakeMachine {
  // Folders are compared as whole strings, so an entry must be spelled as the rules ask for it,
  // with the trailing delimiter.
  std::set<String> Existing;
  std::set<String> Creatable;
  // Maps a key and a value name to the value. The match is exact and minds case, unlike that of
  // TRegistryHive.
  std::map<std::pair<String, String>, String> Registry;
  // Folders made by ForceDirectories, in order; a refused attempt leaves no trace here.
  QStringList Created;

  // The callbacks hold a pointer to this machine, so it must outlive the answers, and what a test
  // changes in it later is seen by answers already handed out.
  TFolderAnswers Answers(const String& Documents) {
    TFolderAnswers a;
    a.DocumentsFolder = Documents;
    a.ConfigFolder = QStringLiteral("/home/u/.config");
    a.ProgramFolder = QStringLiteral("/opt/orvantis/bin");
    a.VersionPrefix = QStringLiteral("2.5");
    a.ReadRegistry = [this](const String& Key, const String& Name) -> std::optional<String> {
      auto it = Registry.find({Key, Name});
      // A missing value gives nullopt, a value set to nothing gives an empty string; the rules are
      // tried with both.
      if (it == Registry.end()) return std::nullopt;
      return it->second;
    };
    a.DirectoryExists = [this](const String& d) { return Existing.count(d) > 0; };
    a.ForceDirectories = [this](const String& d) {
      if (!Creatable.count(d)) return false;
      Created << d;
      // A folder that was made exists from then on, so a later DirectoryExists agrees with the
      // creation.
      Existing.insert(d);
      return true;
    };
    return a;
  }
};

// One path through the folder rules: the state of the machine before the call, the folder to be
// returned and the folder made on the way.
struct TFolderCase {
  const char* Name;
  const char* Documents;          // "" when the desktop gives none
  std::vector<const char*> Existing;
  std::vector<const char*> Creatable;
  const char* RegistryValue;      // nullptr: no value
  const char* Expected;
  const char* Created;            // the folder made on the way, "" for none
};
ORV_CASE_PRINTS_ITS_NAME(TFolderCase)

class UserFilesFolderTest : public testing::TestWithParam<TFolderCase> {};

TEST_P(UserFilesFolderTest, Resolves) {
  const TFolderCase& c = GetParam();
  TFakeMachine machine;
  for (const char* d : c.Existing) machine.Existing.insert(QString::fromUtf8(d));
  for (const char* d : c.Creatable) machine.Creatable.insert(QString::fromUtf8(d));
  // A null pointer leaves the registry without the value, while "" stores an empty one, so the two
  // cases stay apart.
  if (c.RegistryValue)
    machine.Registry[{QStringLiteral("SOFTWARE\\Belcastre\\Orvantis\\2.5"),
                      QStringLiteral("UserFilesPath")}] = QString::fromUtf8(c.RegistryValue);
  const String folder =
      GetUserFilesFolder(QStringLiteral("Belcastre"), QStringLiteral("Orvantis"),
                         QStringLiteral("Quandor"), machine.Answers(QString::fromUtf8(c.Documents)));
  EXPECT_EQ(folder, QString::fromUtf8(c.Expected));
  // Joining the whole list also catches a second folder made by mistake, since the expected text
  // names one at most.
  EXPECT_EQ(machine.Created.join(u';'), QString::fromUtf8(c.Created));
}

const char* const Docs = "/home/u/Documents/Quandor/Orvantis/";
const char* const Config = "/home/u/.config/Quandor/Orvantis/";
const char* const Program = "/opt/orvantis/bin/";

// With a documents folder the order is documents, config, program: the first two are used if they
// exist or can be made, the last is returned even if it does not exist. Without one, the registry
// path plus Quandor/Orvantis/ is used if that folder exists. It is not created: in
// NoDocumentsRegistryFolderMissing it could be made, yet the program folder is returned and
// Created stays empty.
INSTANTIATE_TEST_SUITE_P(
    Branches, UserFilesFolderTest,
    testing::Values(
        TFolderCase{"DocumentsFolderExists", "/home/u/Documents", {Docs}, {}, nullptr, Docs, ""},
        TFolderCase{"DocumentsFolderCreatedAtFirstStart", "/home/u/Documents", {}, {Docs},
                    nullptr, Docs, Docs},
        TFolderCase{"DocumentsIgnoreTheRegistry", "/home/u/Documents", {Docs}, {}, "/srv/x",
                    Docs, ""},
        TFolderCase{"CreationFailsConfigFolderUsed", "/home/u/Documents", {}, {Config},
                    nullptr, Config, Config},
        TFolderCase{"ConfigFolderAlreadyThere", "/home/u/Documents", {Config}, {}, nullptr,
                    Config, ""},
        TFolderCase{"NothingCanBeMadeProgramFolder", "/home/u/Documents", {}, {}, nullptr,
                    Program, ""},
        TFolderCase{"NoDocumentsRegistryFolderExists", "", {"/srv/x/Quandor/Orvantis/"}, {},
                    "/srv/x", "/srv/x/Quandor/Orvantis/", ""},
        TFolderCase{"NoDocumentsRegistryFolderMissing", "", {}, {"/srv/x/Quandor/Orvantis/"},
                    "/srv/x", Program, ""},
        TFolderCase{"NoDocumentsRegistryValueEmpty", "", {Program}, {}, "", Program, ""},
        TFolderCase{"NoDocumentsNoRegistryValue", "", {Program}, {}, nullptr, Program, ""},
        TFolderCase{"RegistryPathWithTrailingDelimiter", "", {"/srv/x/Quandor/Orvantis/"}, {},
                    "/srv/x/", "/srv/x/Quandor/Orvantis/", ""}),
    test::CaseName());

TEST(UserFilesFolder, RegistryKeyCarriesTheVersionPrefix) {
  TFakeMachine machine;
  machine.Registry[{QStringLiteral("SOFTWARE\\Belcastre\\Orvantis\\1.0"),
                    QStringLiteral("UserFilesPath")}] = QStringLiteral("/srv/old");
  machine.Existing.insert(QStringLiteral("/srv/old/Quandor/Orvantis/"));
  // An empty documents folder sends the lookup to the registry. The prefix is 2.5 here and the
  // value lies under 1.0, so the first call misses it and ends at the program folder.
  TFolderAnswers answers = machine.Answers(String());
  EXPECT_EQ(GetUserFilesFolder(QStringLiteral("Belcastre"), QStringLiteral("Orvantis"),
                               QStringLiteral("Quandor"), answers),
            QStringLiteral("/opt/orvantis/bin/"));
  // Changing the prefix alone is enough for the second call to find the value, as the callbacks
  // still read the same machine.
  answers.VersionPrefix = QStringLiteral("1.0");
  EXPECT_EQ(GetUserFilesFolder(QStringLiteral("Belcastre"), QStringLiteral("Orvantis"),
                               QStringLiteral("Quandor"), answers),
            QStringLiteral("/srv/old/Quandor/Orvantis/"));
}

TEST(UtilitiesFolder, FromTheRegistryOrTheUserFilesFolder) {
  std::map<std::pair<String, String>, String> values;
  // The map is captured by reference, so each value added below is visible to the next call.
  auto read = [&values](const String& Key, const String& Name) -> std::optional<String> {
    auto it = values.find({Key, Name});
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
  // Without a Version value the product key itself holds the path.
  EXPECT_EQ(ReadRegistryUserFilesPath(read), String());
  // This key ends in a backslash because the version is appended to it and is empty here. The
  // Version value itself is read from the key without the backslash.
  values[{QStringLiteral("Software\\Belcastre\\Orvantis\\"), QStringLiteral("UserFilesPath")}] =
      QStringLiteral("/srv/plain");
  EXPECT_EQ(ReadRegistryUserFilesPath(read), QStringLiteral("/srv/plain"));
  // Once a version is named, only its own subkey counts: with 3.1 set and no path under it the
  // result is empty, not the /srv/plain still stored in the product key.
  values[{QStringLiteral("Software\\Belcastre\\Orvantis"), QStringLiteral("Version")}] =
      QStringLiteral("3.1");
  EXPECT_EQ(ReadRegistryUserFilesPath(read), String());
  values[{QStringLiteral("Software\\Belcastre\\Orvantis\\3.1"), QStringLiteral("UserFilesPath")}] =
      QStringLiteral("/srv/v31");
  EXPECT_EQ(ReadRegistryUserFilesPath(read), QStringLiteral("/srv/v31"));
  // An empty function in place of a reader is allowed and gives an empty path.
  EXPECT_EQ(ReadRegistryUserFilesPath({}), String());

  // A registry path gets Quandor/Orvantis/ added, while the user-files folder used in its absence
  // is taken as it is and ends in exactly one delimiter, whether or not it came with one.
  EXPECT_EQ(UtilitiesFolder(QStringLiteral("/srv/v31"), QStringLiteral("/home/u/Docs/Q/")),
            QStringLiteral("/srv/v31/Quandor/Orvantis/"));
  EXPECT_EQ(UtilitiesFolder(String(), QStringLiteral("/home/u/Docs/Q")),
            QStringLiteral("/home/u/Docs/Q/"));
}

TEST(RegistryHive, ReadsKeysOfAnIniFileWithoutRegardToCase) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("registry.ini"));
  // The two sections spell SOFTWARE differently, as the calls below do, so a lookup that minded
  // case would miss one of them.
  WriteFileAtomic(file, "[SOFTWARE\\Belcastre\\Orvantis]\r\nVersion=2.5\r\n"
                        "[Software\\Belcastre\\Orvantis\\2.5]\r\nUserFilesPath=/srv/files\r\n"
                        "Empty=\r\n");
  const TRegistryHive hive(file);
  // A trailing backslash on the key is ignored as well as the case.
  EXPECT_EQ(hive.ReadString(QStringLiteral("software\\belcastre\\orvantis\\"),
                            QStringLiteral("version")),
            std::optional<String>(QStringLiteral("2.5")));
  // An empty value is still a value: it comes back as an empty string, whereas the missing name
  // below gives nullopt.
  EXPECT_EQ(hive.ReadString(QStringLiteral("Software\\Belcastre\\Orvantis\\2.5"),
                            QStringLiteral("Empty")),
            std::optional<String>(String()));
  EXPECT_EQ(hive.ReadString(QStringLiteral("Software\\Belcastre\\Orvantis\\2.5"),
                            QStringLiteral("Missing")),
            std::nullopt);
  EXPECT_EQ(hive.ReadString(QStringLiteral("Software\\Other"), QStringLiteral("Version")),
            std::nullopt);
  // Follows both steps through a real file: Version gives 2.5, then the subkey ending in 2.5 gives
  // the path.
  EXPECT_EQ(ReadRegistryUserFilesPath([&hive](const String& K, const String& N) {
              return hive.ReadString(K, N);
            }),
            QStringLiteral("/srv/files"));
  // A file that does not exist acts like an empty registry, and so does a hive made without a file
  // name.
  EXPECT_EQ(TRegistryHive(dir.filePath(QStringLiteral("none.ini")))
                .ReadString(QStringLiteral("SOFTWARE\\Belcastre\\Orvantis"),
                            QStringLiteral("Version")),
            std::nullopt);
  EXPECT_EQ(TRegistryHive().ReadString(QStringLiteral("A"), QStringLiteral("B")), std::nullopt);
}

TEST(RegistryHive, MachineFileIsTheFirstAlongTheConfigFolders) {
  std::set<String> files{QStringLiteral("/etc/b/Belcastre/registry.ini"),
                         QStringLiteral("/etc/c/Belcastre/registry.ini")};
  auto exists = [&files](const String& f) { return files.count(f) > 0; };
  // The first folder has no file and the second ends in a delimiter, which must not be doubled in
  // the result. The third has a file too, but the search stops at the second.
  const QStringList dirs{QStringLiteral("/etc/a"), QStringLiteral("/etc/b/"),
                         QStringLiteral("/etc/c")};
  EXPECT_EQ(MachineRegistryFile(String(), dirs, exists),
            QStringLiteral("/etc/b/Belcastre/registry.ini"));
  // A file named outright wins over the search and is returned without a check: /tmp/t.ini is not
  // among the files that exist here.
  EXPECT_EQ(MachineRegistryFile(QStringLiteral("/tmp/t.ini"), dirs, exists),
            QStringLiteral("/tmp/t.ini"));
  EXPECT_EQ(MachineRegistryFile(String(), {QStringLiteral("/etc/a")}, exists), String());
}

TEST(ProductInfo, VersionResourceAndItsDefaults) {
  // A copy of the shared object, written back at the end. The checks in between are EXPECTs, which
  // do not leave the test, so a failed one still reaches that line.
  TProductInfo saved = ProductInfo();
  TFolderAnswers answers;
  answers.DocumentsFolder = QStringLiteral("/docs");
  answers.ProgramFolder = QStringLiteral("/prog");
  // Every folder exists, so the documents folder is taken at once and nothing has to be made.
  answers.DirectoryExists = [](const String&) { return true; };
  answers.ForceDirectories = [](const String&) { return true; };

  // A program file without a version resource keeps the defaults.
  ProductInfo() = TProductInfo();
  // The folder is both returned and stored in ProductInfo().UserFilesFolder, which is checked
  // below.
  EXPECT_EQ(LoadApplicationInfo(answers, [](const String&) { return std::nullopt; }),
            QStringLiteral("/docs/Quandor/Orvantis/"));
  EXPECT_EQ(ProductInfo().FileVersion, QStringLiteral("1.0.0.0"));
  EXPECT_EQ(ProductInfo().ProductName, QStringLiteral("Quandor Orvantis"));
  EXPECT_EQ(ProductInfo().UserFilesFolder, QStringLiteral("/docs/Quandor/Orvantis/"));

  // An empty product name falls back; the prefix is the version's first three characters.
  TVersionStrings strings;
  strings.FileVersion = QStringLiteral("2.5.1.0");
  String version;
  // Without a documents folder the rules have to ask the registry, which lets the callback below
  // catch the key they build.
  answers.DocumentsFolder.clear();
  // Remembers the last key asked for and reports no value. The test leaves answers.VersionPrefix
  // unset, so the 2.5 in the key comes from the file version 2.5.1.0.
  answers.ReadRegistry = [&version](const String& Key, const String&) {
    version = Key;
    return std::optional<String>();
  };
  LoadApplicationInfo(answers, [&strings](const String&) { return strings; });
  EXPECT_EQ(ProductInfo().FileVersion, QStringLiteral("2.5.1.0"));
  EXPECT_EQ(ProductInfo().VersionPrefix(), QStringLiteral("2.5"));
  EXPECT_EQ(ProductInfo().ProductName, QStringLiteral("Quandor Orvantis"));
  EXPECT_EQ(version, QStringLiteral("SOFTWARE\\Belcastre\\Orvantis\\2.5"));
  ProductInfo() = saved;
}

TEST(ProductInfo, BuildWritesTheRunningProgramsResource) {
  TEPInfoExe info;
  EXPECT_EQ(info.LangId, QStringLiteral("0409"));
  EXPECT_TRUE(info.FileVersion.isEmpty());
  // A path other than the running program's leaves the strings empty.
  info.ExeName = QStringLiteral("/somewhere/else.exe");
  info.Execute();
  EXPECT_TRUE(info.FileVersion.isEmpty());

  info.ExeName = QCoreApplication::applicationFilePath();
  // The resource is found under language 0409 alone: with 0407 the right program still gives empty
  // strings, and switching back fills them.
  info.LangId = QStringLiteral("0407");
  info.Execute();
  EXPECT_TRUE(info.ProductName.isEmpty());
  info.LangId = QStringLiteral("0409");
  info.Execute();
  EXPECT_EQ(info.FileVersion, ProgramVersionResource().FileVersion);
  EXPECT_EQ(info.ProductName, QStringLiteral("Quandor Orvantis"));
  // Three dots mean a version of four parts, whatever the numbers of this build are.
  EXPECT_EQ(info.FileVersion.count(u'.'), 3);
  EXPECT_TRUE(info.OriginalFilename.isEmpty());
}

}  // namespace
}  // namespace orv
