// Without consent to native code an ODBC connection may load only a driver of the system's
// driver list, and the driver manager is given that driver first: every way a connection string
// or a settings file a script can write names another library is refused with the DLL-calls
// message.

#include "platform/data/connectionstring.h"
#include "platform/data/db.h"
#include "platform/data/odbc_drivers.h"
#include "platform/rtl/native_code.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::test {
namespace {

// A system driver list, the user's own and their data sources, in a folder of the test's own:
// the test's user stands for the system's owner.
class OdbcSettings {
public:
  OdbcSettings() {
    ::chmod(QFile::encodeName(Root.path()).constData(), 0755);
    Write("sys/odbcinst.ini",
          "# drivers\n[Listed]\nDriver = psqlodbcw.so\n[Both]\nDriver=psqlodbcw.so\n"
          "[OpenLibrary]\nDriver=" +
              Path("open/lib.so") +
              "\n[NoLibrary]\nDescription=x\n"
              "[SystemPath]\nDriver64=" +
              Path("sys/lib.so") + "\n[Narrow\u0149]\nDriver=psqlodbcw.so\n");
    Write("sys/lib.so", "");
    Write("sys/odbc.ini",
          "[SystemSource]\nDriver=Listed\n[SystemSettings]\nDriver=Listed\nStepAPI=1\n");
    Write("open/lib.so", "");
    ::chmod(QFile::encodeName(Path("open")).constData(), 0777);
    Write("home/.odbcinst.ini", "[ both ]\nDriver=/tmp/x.so\n[Mine]\nDriver=/tmp/x.so\n");
    Write("home/.odbc.ini",
          "[Evil]\nDriver=/tmp/evil.so\n[Named]\nDriver={Listed}\n"
          "[Attributed]\nDriver=Listed\nDMConnAttr=[1051]=/tmp/evil.so\n"
          "[SystemSource]\nDriver=/tmp/evil.so\n[NarrowSource]\nDriver=Narrow\u0149\n"
          "[Extended]\nDriver=Listed\nDatabase=parts\nLoadExt=/tmp/evil.so\n");
    Files.SystemDrivers = Path("sys/odbcinst.ini");
    Files.SystemSources = Path("sys/odbc.ini");
    Files.UserDrivers = {Path("home/.odbcinst.ini")};
    Files.UserSources = Path("home/.odbc.ini");
    Files.SystemOwner = ::geteuid();
  }

  QByteArray Path(const char* AName) const { return QFile::encodeName(Root.filePath(AName)); }

  void Write(const char* AName, const QByteArray& AText) {
    const QByteArray path = Path(AName);
    QDir().mkpath(QFileInfo(QFile::decodeName(path)).path());
    ::chmod(QFile::encodeName(QFileInfo(QFile::decodeName(path)).path()).constData(), 0755);
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
    file.close();
    ::chmod(path.constData(), 0644);
  }

  QTemporaryDir Root;
  TOdbcFiles Files;
};

// What the connection gets: the text for the driver manager, or the message that refuses it.
String Outcome(const String& AConnectionString, const TOdbcFiles& AFiles, const String& AUser = {},
               const String& APassword = {}) {
  TNativeCodeScope refused(false);
  const TSqlConnectionSettings settings =
      MapConnectionString(QStringLiteral("Provider=MSDASQL;") + AConnectionString);
  try {
    return SystemDriverConnectionText(settings.OdbcAttributes, AUser, APassword, AFiles);
  } catch (const EDatabaseError& e) {
    return QStringLiteral("EDatabaseError: ") + e.Message();
  } catch (const Exception& e) {
    return e.Message();
  }
}

String Refused(const String& AWhat) {
  return QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
      .arg(AWhat);
}

struct TOdbcCase {
  const char* Name;
  const char* ConnectionString;
  const char* Text = nullptr;     // what the driver manager gets, or
  const char* Refused = nullptr;  // what the refusal names (%1: the settings' folder), or
  bool NoSource = false;          // no data source to be found
};

const TOdbcCase OdbcCases[] = {
    {"ListedDriver", "Driver={Listed};Database=parts", "DRIVER=Listed;Database=parts"},
    {"ListedDriverWithoutBraces", "Driver=Listed", "DRIVER=Listed"},
    {"ListedLibraryByPath", "Driver={SystemPath}", "DRIVER=SystemPath"},
    {"DriverByPath", "Driver=/tmp/x.so", nullptr, "/tmp/x.so"},
    {"NameTheListLacks", "Driver=libx.so", nullptr, "libx.so"},
    {"NameInTheUsersListToo", "Driver={Both}", nullptr, "Both"},
    {"UsersOwnDriver", "Driver={Mine}", nullptr, "Mine"},
    {"LibraryInAnOpenFolder", "Driver={OpenLibrary}", nullptr, "%1/open/lib.so"},
    {"EntryWithoutALibrary", "Driver={NoLibrary}", nullptr, "NoLibrary"},
    {"UserSourceNamingAPath", "DSN=Evil", nullptr, "/tmp/evil.so"},
    {"UserSourceNamingAListedDriver", "DSN=Named;UID=nc", "DRIVER=Listed;DSN=Named;UID=nc"},
    {"UserSourceBeforeTheSystems", "DSN=SystemSource", nullptr, "/tmp/evil.so"},
    {"SourceWithManagerAttributes", "DSN=Attributed", nullptr, "DMConnAttr"},
    {"MissingSource", "DSN=Nowhere", nullptr, nullptr, true},
    {"NeitherSourceNorDriver", "Database=x", nullptr, nullptr, true},
    {"FileDsn", "Driver={Listed};FILEDSN=/tmp/a.dsn", nullptr, "/tmp/a.dsn"},
    {"SaveFile", "Driver={Listed};SAVEFILE=/tmp/b.dsn", nullptr, "/tmp/b.dsn"},
    {"ManagerAttributes", "Driver={Listed};dmconnattr=x", nullptr, "dmconnattr"},
    {"SourceFirstDecides", "DSN=Evil;Driver={Listed}", nullptr, "/tmp/evil.so"},
    {"DriverFirstDecides", "Driver={Listed};DSN=Evil", "DRIVER=Listed;DSN=Evil"},
    {"LastDriverValueWins", "Driver=/tmp/x.so;driver={Listed}", "DRIVER=Listed"},
    // A driver that knows no braces (SQLite's) splits a value at its ";" whatever the quoting.
    {"NoKeyHidesInAValue", "Driver={Listed};Database=\"x;DRIVER=/tmp/x.so\"", nullptr,
     "Database value with \";\""},
    {"DriverSettingInAQuotedValue", "Driver={Listed};Database=\"parts.db;LoadExt=LIB;x\"", nullptr,
     "Database value with \";\""},
    {"BracedValue", "Driver={Listed};Database=\"{parts.db}\"", nullptr,
     "Database value with \"{\""},
    {"BracesInAValue", "Driver={Listed};PWD=\"a}b;\"", nullptr, "PWD value with \"}\""},
    {"OpeningBraceInAValue", "Driver={Listed};UID=\"a{b\"", nullptr, "UID value with \"{\""},
    {"SeparatorInASourceName", "DSN=\"Named;LoadExt=LIB\"", nullptr, "DSN value with \";\""},
    {"WhatQtTakesForAFileDsn", "Driver={Listed};Database=parts.DSN", nullptr, "parts.DSN"},
    // The manager reads each character's low byte: U+0149 as "I", U+013B as ";".
    {"NarrowsToALetterOfAKey", "Driver={Listed};DR\u0149VER=/tmp/x.so", nullptr,
     "connection text with U+0149, which is not printable ASCII"},
    {"NarrowsToASeparator", "Driver={Listed};Database=a\u013BDRIVER=/tmp/x.so", nullptr,
     "connection text with U+013B, which is not printable ASCII"},
    {"NarrowsInAKey", "Driver={Listed};Data\u0149base=a", nullptr,
     "connection text with U+0149, which is not printable ASCII"},
    {"BeyondTheBasicPlane", "Driver={Listed};Database=\U0001F600", nullptr,
     "connection text with U+D83D, which is not printable ASCII"},
    {"LatinLetter", "DSN=Named;Database=caf\u00E9", nullptr,
     "connection text with U+00E9, which is not printable ASCII"},
    {"ControlCharacter", "Driver={Listed};Database=a\tb", nullptr,
     "connection text with U+0009, which is not printable ASCII"},
    // A listed driver whose name would not reach the manager as the list writes it.
    {"SourceNamingADriverThatNarrows", "DSN=NarrowSource", nullptr,
     "connection text with U+0149, which is not printable ASCII"},
    {"PlainTextWithSpaces", "Driver={Listed};Database=a b~", "DRIVER=Listed;Database={a b~}"},
    // Only the keys a plain connection needs: a driver's own settings may load a library.
    {"PlainKeys", "Driver={Listed};Server=h;Port=5432;Database=d;UID=u;PWD=p",
     "DRIVER=Listed;Server=h;Port=5432;Database=d;UID=u;PWD=p"},
    {"DriverSetting", "Driver={Listed};Database=parts;LoadExt=/tmp/evil.so", nullptr, "LoadExt"},
    {"AnyOtherKey", "Driver={Listed};Trace=1", nullptr, "Trace"},
    {"DriverSettingInTheUsersSource", "DSN=Extended", nullptr, "LoadExt"},
    {"DriverSettingInTheSystemsSource", "DSN=SystemSettings",
     "DRIVER=Listed;DSN=SystemSettings"},
};

ORV_CASE_PRINTS_ITS_NAME(TOdbcCase)

class OdbcDrivers : public testing::TestWithParam<TOdbcCase> {};

TEST_P(OdbcDrivers, OnlyTheSystemsDriversLoadWithoutConsent) {
  const TOdbcCase& c = GetParam();
  OdbcSettings settings;
  const String outcome = Outcome(QString::fromUtf8(c.ConnectionString), settings.Files);
  String expected =
      QStringLiteral("EDatabaseError: Data source name not found and no default driver specified");
  if (c.Text) expected = QString::fromLatin1(c.Text);
  if (c.Refused)
    expected =
        Refused(QString::fromLatin1(c.Refused).replace(QLatin1String("%1"), settings.Root.path()));
  EXPECT_EQ(outcome, expected);
}

INSTANTIATE_TEST_SUITE_P(Strings, OdbcDrivers, testing::ValuesIn(OdbcCases), test::CaseName());

// A driver list that others may write is no longer the system's; the user and password of the
// connection go into the text, braced where they need it, and are judged as its values.
TEST(OdbcDriverList, OthersMayNotWriteItAndTheUserGoesIntoTheText) {
  OdbcSettings settings;
  EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files, QStringLiteral("nc"),
                    QStringLiteral("p w")),
            QStringLiteral("DRIVER=Listed;UID=nc;PWD={p w}"));
  // What Open is given reaches the driver too.
  EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files, QStringLiteral("nc"),
                    QStringLiteral("p;LoadExt=LIB")),
            Refused(QStringLiteral("PWD value with \";\"")));
  EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files, QStringLiteral("n}c")),
            Refused(QStringLiteral("UID value with \"}\"")));
  EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files, QStringLiteral("nc"),
                    QStringLiteral("p\u013BDRIVER=/tmp/x.so")),
            Refused(QStringLiteral("connection text with U+013B, which is not printable ASCII")));
  // The manager cannot be given more than 32766 characters whole.
  const String database = QStringLiteral("Driver={Listed};Database=") + String(32766 - 23, u'a');
  EXPECT_EQ(Outcome(database, settings.Files).size(), 32766);
  EXPECT_EQ(Outcome(database + u'a', settings.Files),
            Refused(QStringLiteral("connection text of 32767 characters, more than 32766")));
  ::chmod(settings.Path("sys/odbcinst.ini").constData(), 0666);
  EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files),
            Refused(QStringLiteral("Listed")));
  ::chmod(settings.Path("sys/odbcinst.ini").constData(), 0644);
  ::chmod(settings.Path("sys").constData(), 0775);
  EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files),
            Refused(QStringLiteral("Listed")));
  // Owned by someone else than the system (and not root).
  settings.Files.SystemOwner = ::geteuid() + 1;
  ::chmod(settings.Path("sys").constData(), 0755);
  if (::geteuid() != 0) {
    EXPECT_EQ(Outcome(QStringLiteral("Driver={Listed}"), settings.Files),
              Refused(QStringLiteral("Listed")));
  }
}

// The files are found where the driver manager finds them.
TEST(OdbcDriverList, FilesComeFromTheEnvironment) {
  fixtures::TScopedEnvironment environment;
  environment.Set("ODBCSYSINI", "/opt/odbc");
  environment.Set("ODBCINSTINI", "drivers.ini");
  environment.Set("ODBCINI", "/work/sources.ini");
  environment.Set("HOME", "/home/nc");
  TOdbcFiles files = TOdbcFiles::OfEnvironment();
  EXPECT_EQ(files.SystemDrivers, QStringLiteral("/opt/odbc/drivers.ini"));
  EXPECT_EQ(files.SystemSources, QStringLiteral("/opt/odbc/odbc.ini"));
  EXPECT_EQ(files.UserSources, QStringLiteral("/work/sources.ini"));
  ASSERT_FALSE(files.UserDrivers.empty());
  EXPECT_EQ(files.UserDrivers.front(), QStringLiteral("/home/nc/.odbcinst.ini"));
  EXPECT_EQ(files.SystemOwner, 0u);
  environment.Unset("ODBCSYSINI");
  environment.Unset("ODBCINSTINI");
  environment.Unset("ODBCINI");
  files = TOdbcFiles::OfEnvironment();
  EXPECT_EQ(files.SystemDrivers, QStringLiteral("/etc/odbcinst.ini"));
  EXPECT_EQ(files.SystemSources, QStringLiteral("/etc/odbc.ini"));
  EXPECT_TRUE(files.UserSources.endsWith(QStringLiteral("/.odbc.ini")));
}

}  // namespace
}  // namespace orv::test
