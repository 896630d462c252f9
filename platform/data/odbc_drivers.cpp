#include "platform/data/odbc_drivers.h"

#include "platform/data/db.h"
#include "platform/rtl/native_code.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

bool SameKey(const String& AKey, const char* AName) {
  return AKey.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0;
}

bool IsOneOf(const String& AKey, std::initializer_list<const char*> ANames) {
  for (const char* name : ANames)
    if (SameKey(AKey, name)) return true;
  return false;
}

// One [section] of an ODBC settings file, read as loosely as the driver manager might read it
// ("#" and ";" begin comments, names and values trimmed, names without regard to case), so that
// no entry the manager sees is missed.
struct TIniSection {
  String Name;
  TOdbcAttributes Keys;

  String Value(const char* AKey) const {
    for (const auto& [key, value] : Keys)
      if (SameKey(key, AKey)) return value;
    return {};
  }
};

std::vector<TIniSection> ReadOdbcIni(const String& APath) {
  std::vector<TIniSection> sections;
  QFile file(APath);
  if (APath.isEmpty() || !file.open(QIODevice::ReadOnly)) return sections;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const String line = String::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line[0] == u'#' || line[0] == u';') continue;
    if (line[0] == u'[') {
      const qsizetype close = line.indexOf(u']');
      sections.push_back({line.mid(1, close < 0 ? -1 : close - 1).trimmed(), {}});
    } else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !sections.empty()) {
      sections.back().Keys.emplace_back(line.left(equals).trimmed(),
                                        line.mid(equals + 1).trimmed());
    }
  }
  return sections;
}

std::vector<const TIniSection*> SectionsNamed(const std::vector<TIniSection>& ASections,
                                              const String& AName) {
  std::vector<const TIniSection*> found;
  for (const TIniSection& section : ASections)
    if (section.Name.compare(AName, Qt::CaseInsensitive) == 0) found.push_back(&section);
  return found;
}

// Whether only the system's owner (or root) can change the file: it and every folder above it
// are theirs and no one else may write them (a sticky folder excepted, where only an entry's
// owner may replace it), along the path as given and as its links resolve.
bool OnlyOwnerMayChange(const String& APath, uid_t AOwner) {
  const QByteArray given =
      QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(APath)));
  char resolved[PATH_MAX];
  if (!::realpath(given.constData(), resolved)) return false;
  for (QByteArray path : {given, QByteArray(resolved)}) {
    for (;;) {
      struct stat st;
      if (::lstat(path.constData(), &st) != 0 || (st.st_uid != AOwner && st.st_uid != 0))
        return false;
      const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
      const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
      if (!S_ISLNK(st.st_mode) && othersWrite && !sticky) return false;
      if (path == "/") break;
      const qsizetype slash = path.lastIndexOf('/');
      path = slash <= 0 ? QByteArray("/") : path.left(slash);
    }
  }
  return true;
}

// A driver name as the manager reads it: "{name}" up to its closing brace, else as written.
String DriverName(const String& AValue) {
  if (!AValue.startsWith(u'{')) return AValue;
  const qsizetype close = AValue.indexOf(u'}');
  return AValue.mid(1, close < 0 ? -1 : close - 1);
}

// Refuses the driver unless the system's list holds it, no one but the system can change that
// list or the library it names, and the user's own list does not name it too.
void CheckSystemDriver(const String& AName, const TOdbcFiles& AFiles) {
  if (AName.isEmpty() || AName.contains(u'/')) CheckNativeCodeAllowed(AName);
  const std::vector<TIniSection> system = ReadOdbcIni(AFiles.SystemDrivers);
  const std::vector<const TIniSection*> entries = SectionsNamed(system, AName);
  if (entries.empty() || !OnlyOwnerMayChange(AFiles.SystemDrivers, AFiles.SystemOwner))
    CheckNativeCodeAllowed(AName);
  for (const String& user : AFiles.UserDrivers)
    if (!SectionsNamed(ReadOdbcIni(user), AName).empty()) CheckNativeCodeAllowed(AName);
  bool library = false;
  for (const TIniSection* entry : entries)
    for (const auto& [key, value] : entry->Keys) {
      if (!IsOneOf(key, {"Driver", "Driver64"}) || value.isEmpty()) continue;
      library = true;
      // A bare name is found on the library path; a path must be the system's own file.
      if (value.contains(u'/') &&
          (!value.startsWith(u'/') || !OnlyOwnerMayChange(value, AFiles.SystemOwner)))
        CheckNativeCodeAllowed(value);
    }
  // An entry without a library has the manager load the name itself.
  if (!library) CheckNativeCodeAllowed(AName);
}

// The manager's wide entry keeps only the low byte of each character before it reads the text
// (U+0149 reads as "I", U+013B as ";"), so only text that narrows to itself is judged rightly;
// control characters are no part of a connection text either.
void CheckPrintableAscii(const String& AText) {
  for (const QChar c : AText) {
    if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) continue;
    const String code = String::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    CheckNativeCodeAllowed(
        QStringLiteral("connection text with U+%1, which is not printable ASCII").arg(code));
  }
}

// Only the keys a plain connection needs reach the manager and the driver: a driver's own
// settings may load a library (the SQLite driver's LoadExt), and the manager's make it read or
// write files of settings (FILEDSN, SAVEFILE, naming their value) or set attributes on the
// connection (a translation library among them). ASystemSource: a data source of the
// system's own, whose driver settings stand.
void CheckPlainConnectionKeys(const TOdbcAttributes& AKeys, bool ASystemSource = false) {
  for (const auto& [key, value] : AKeys) {
    if (IsOneOf(key, {"FILEDSN", "SAVEFILE"})) CheckNativeCodeAllowed(value);
    if (IsOneOf(key, {"DMConnAttr", "DMStmtAttr", "DMEnvAttr"}) ||
        (!ASystemSource &&
         !IsOneOf(key, {"DRIVER", "DSN", "Description", "Server", "Servername", "Host",
                       "Hostname", "Port", "Database", "DB", "DBName", "UID", "User",
                       "Username", "PWD", "Password", "Timeout"})))
      CheckNativeCodeAllowed(key);
  }
}

// The driver, not the manager, reads the text it is handed, and not every driver knows braces:
// the SQLite driver splits "Database={parts.db;LoadExt=LIB}" at the ";" and loads LIB. So no
// value carries a character a driver could read as structure, however the script quoted it.
// The driver's own name comes from the system's list and is braced for the manager alone.
void CheckValuesWithoutStructure(const TOdbcAttributes& APairs) {
  for (const auto& [key, value] : APairs) {
    if (SameKey(key, "DRIVER")) continue;
    for (const QChar c : value)
      if (c == u';' || c == u'{' || c == u'}')
        CheckNativeCodeAllowed(QStringLiteral("%1 value with \"%2\"").arg(key, c));
  }
}

}  // namespace

TOdbcFiles TOdbcFiles::OfEnvironment() {
  auto variable = [](const char* AName) { return qEnvironmentVariable(AName); };
  TOdbcFiles files;
  const String systemFolder =
      variable("ODBCSYSINI").isEmpty() ? QStringLiteral("/etc") : variable("ODBCSYSINI");
  const String systemName =
      variable("ODBCINSTINI").isEmpty() ? QStringLiteral("odbcinst.ini") : variable("ODBCINSTINI");
  files.SystemDrivers = systemFolder + u'/' + systemName;
  files.SystemSources = systemFolder + QStringLiteral("/odbc.ini");
  // The manager finds the user's data sources by the password file's home, the user's drivers
  // by HOME: both homes count.
  String passwordHome;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
    passwordHome = QFile::decodeName(found->pw_dir);
  const String home = variable("HOME");
  files.UserSources =
      !variable("ODBCINI").isEmpty()
          ? variable("ODBCINI")
          : (passwordHome.isEmpty() ? home : passwordHome) + QStringLiteral("/.odbc.ini");
  for (const String& folder : {home, passwordHome})
    if (!folder.isEmpty() && (files.UserDrivers.empty() || folder != home))
      files.UserDrivers.push_back(folder + QStringLiteral("/.odbcinst.ini"));
  return files;
}

String OdbcConnectionText(const TOdbcAttributes& Pairs) {
  QStringList parts;
  for (const auto& [key, value] : Pairs) {
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       !value.contains(u' ') && value.trimmed() == value;
    // A value braced as the manager reads it ("{SQL Server}"): its only closing brace is its
    // last character, so nothing after it can be read as another key.
    const bool braced = value.startsWith(u'{') && value.indexOf(u'}') == value.size() - 1;
    if (plain || braced) {
      parts << key + u'=' + value;
    } else {
      String escaped = value;
      escaped.replace(QLatin1String("}"), QLatin1String("}}"));
      parts << key + QStringLiteral("={") + escaped + u'}';
    }
  }
  return parts.join(u';');
}

String SystemDriverConnectionText(const TOdbcAttributes& Attributes, const String& AUser,
                                  const String& APassword, const TOdbcFiles& Files) {
  CheckPrintableAscii(OdbcConnectionText(Attributes) + AUser + APassword);
  CheckPlainConnectionKeys(Attributes);
  CheckValuesWithoutStructure(Attributes);
  CheckValuesWithoutStructure(
      {{QStringLiteral("UID"), AUser}, {QStringLiteral("PWD"), APassword}});
  // The first of DRIVER and DSN decides, as for the manager; with neither, its default source.
  String driver;
  String source;
  bool hasUser = false, hasPassword = false;
  for (const auto& [key, value] : Attributes) {
    if (SameKey(key, "DRIVER") && source.isEmpty() && driver.isEmpty()) driver = DriverName(value);
    if (SameKey(key, "DSN") && driver.isEmpty() && source.isEmpty()) source = value;
    hasUser = hasUser || SameKey(key, "UID");
    hasPassword = hasPassword || SameKey(key, "PWD");
  }
  if (driver.isEmpty()) {
    if (source.isEmpty()) source = QStringLiteral("DEFAULT");
    // The user's sources first, as the manager looks; every entry of the name is checked,
    // the system's too where others than the system may change them.
    std::vector<TIniSection> user = ReadOdbcIni(Files.UserSources);
    std::vector<TIniSection> system = ReadOdbcIni(Files.SystemSources);
    std::vector<const TIniSection*> entries = SectionsNamed(user, source);
    const size_t userEntries = entries.size();
    for (const TIniSection* entry : SectionsNamed(system, source)) entries.push_back(entry);
    if (entries.empty())
      throw EDatabaseError(
          QStringLiteral("Data source name not found and no default driver specified"));
    const bool systemSourcesSafe = OnlyOwnerMayChange(Files.SystemSources, Files.SystemOwner);
    for (size_t i = 0; i < entries.size(); ++i)
      CheckPlainConnectionKeys(entries[i]->Keys, i >= userEntries && systemSourcesSafe);
    driver = DriverName(entries.front()->Value("Driver"));
  }
  CheckSystemDriver(driver, Files);

  TOdbcAttributes pinned{{QStringLiteral("DRIVER"), driver}};
  for (const auto& pair : Attributes)
    if (!SameKey(pair.first, "DRIVER")) pinned.push_back(pair);
  if (!hasUser && !AUser.isEmpty()) pinned.emplace_back(QStringLiteral("UID"), AUser);
  if (!hasPassword && !APassword.isEmpty()) pinned.emplace_back(QStringLiteral("PWD"), APassword);
  // Qt's driver reads any text with ".dsn" in it as the name of a file DSN.
  for (const auto& [key, value] : pinned)
    if (key.contains(QLatin1String(".dsn"), Qt::CaseInsensitive) ||
        value.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
      CheckNativeCodeAllowed(SameKey(key, "PWD") ? key : value);
  // The driver may come from a data source's entry.
  const String text = OdbcConnectionText(pinned);
  CheckPrintableAscii(text);
  // Qt's driver passes the text's length, its end counted, in 16 bits: the manager refuses a
  // longer text or, past 65535, reads only what the length has left of it.
  constexpr int longest = SHRT_MAX - 1;
  if (text.size() > longest)
    CheckNativeCodeAllowed(QStringLiteral("connection text of %1 characters, more than %2")
                               .arg(text.size())
                               .arg(longest));
  return text;
}

}  // namespace orv
