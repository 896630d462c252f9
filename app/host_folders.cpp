/*
 * Finds the folders for the user's files and for the utilities list. SystemFolderAnswers gathers
 * what the machine says, reading the registry values through a TRegistryHive on the file that
 * MachineRegistryFile picks, and GetUserFilesFolder decides from those answers alone. What
 * ReadRegistryUserFilesPath returns is meant for UtilitiesFolder, where an empty path selects the
 * user-files folder. A missing value or folder leads to the next choice or an empty string, not to
 * an error.
 */
#include "app/host_folders.h"

#include "platform/classes/inifiles.h"
#include "platform/rtl/filenames.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace orv {

namespace {

String RegistrySection(String Key) {
  while (Key.endsWith(u'\\') || Key.endsWith(u'/')) Key.chop(1);
  return Key;
}

// "/home/u/Documents", "Quandor" and "Orvantis" give "/home/u/Documents/Quandor/Orvantis/".
String SubFolder(const String& Base, const String& Family, const String& Product) {
  return IncludeTrailingPathDelimiter(Base) + Family + u'/' + Product + u'/';
}

}  // namespace

TRegistryHive::TRegistryHive(const String& FileName) : FFileName(FileName) {}

std::optional<String> TRegistryHive::ReadString(const String& Key, const String& Name) const {
  if (FFileName.isEmpty() || !FileExists(FFileName)) return std::nullopt;
  // The file is opened anew at every read, so the hive holds only its name and later edits are
  // seen.
  TMemIniFile ini(FFileName);
  const String section = RegistrySection(Key);
  // Keeps an absent value (nullopt) apart from one that is present but empty.
  if (!ini.ValueExists(section, Name)) return std::nullopt;
  return ini.ReadString(section, Name, String());
}

String MachineRegistryFile(const String& Override, const QStringList& ConfigDirs,
                           const std::function<bool(const String&)>& FileExists) {
  if (!Override.isEmpty()) return Override;
  for (const String& dir : ConfigDirs) {
    if (dir.isEmpty()) continue;
    const String name = IncludeTrailingPathDelimiter(dir) + QStringLiteral("Belcastre/registry.ini");
    if (FileExists(name)) return name;
  }
  return String();
}

QStringList XdgConfigDirs() {
  const String dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
  if (dirs.isEmpty()) return {QStringLiteral("/etc/xdg")};
  // Empty parts are dropped: "/a::/b" gives two folders, and ":" alone gives an empty list, not
  // the default.
  return dirs.split(u':', Qt::SkipEmptyParts);
}

TFolderAnswers SystemFolderAnswers(const String& VersionPrefix) {
  TFolderAnswers answers;
  answers.DocumentsFolder =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  answers.ConfigFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Qt knows the program's folder only once the application object exists; before that the current
  // folder stands in.
  answers.ProgramFolder = QCoreApplication::instance()
                              ? QCoreApplication::applicationDirPath()
                              : GetCurrentDir();
  answers.VersionPrefix = VersionPrefix;
  const TRegistryHive machine(MachineRegistryFile(qEnvironmentVariable(RegistryFileVariable),
                                                  XdgConfigDirs(),
                                                  [](const String& f) { return FileExists(f); }));
  // The hive is captured by value because the local one is gone when the answers are used.
  answers.ReadRegistry = [machine](const String& Key, const String& Name) {
    return machine.ReadString(Key, Name);
  };
  answers.DirectoryExists = [](const String& d) { return DirectoryExists(d); };
  answers.ForceDirectories = [](const String& d) { return ForceDirectories(d); };
  return answers;
}

String GetUserFilesFolder(const String& Maker, const String& Product, const String& Family,
                          const TFolderAnswers& Answers) {
  const String programFolder = IncludeTrailingPathDelimiter(Answers.ProgramFolder);
  if (!Answers.DocumentsFolder.isEmpty()) {
    const String candidate = SubFolder(Answers.DocumentsFolder, Family, Product);
    // The order matters: creation is tried only when the folder is not there yet.
    if (Answers.DirectoryExists(candidate) || Answers.ForceDirectories(candidate))
      return candidate;
    // The program's folder is no place for a user's files on this platform.
    if (!Answers.ConfigFolder.isEmpty()) {
      const String config = SubFolder(Answers.ConfigFolder, Family, Product);
      if (Answers.DirectoryExists(config) || Answers.ForceDirectories(config)) return config;
    }
    // Reached when neither folder exists or can be made; the registry is not asked on this path.
    return programFolder;
  }
  String candidate = programFolder;
  // Calling an empty std::function would throw, so without a reader the program's folder stays the
  // candidate.
  if (Answers.ReadRegistry) {
    const String key = QStringLiteral("SOFTWARE\\") + Maker + u'\\' + Product + u'\\' +
                       Answers.VersionPrefix;
    const String path = Answers.ReadRegistry(key, QStringLiteral("UserFilesPath")).value_or(String());
    if (!path.isEmpty()) candidate = SubFolder(path, Family, Product);
  }
  // Unlike the documents path, this one creates nothing: a registry folder that does not exist is
  // passed over.
  return Answers.DirectoryExists(candidate) ? candidate : programFolder;
}

String ReadRegistryUserFilesPath(
    const std::function<std::optional<String>(const String&, const String&)>& ReadRegistry) {
  if (!ReadRegistry) return String();
  const String productKey = QStringLiteral("Software\\Belcastre\\Orvantis");
  // Without a Version the key below ends in a backslash, which TRegistryHive trims, so
  // UserFilesPath is then looked up directly under the product key.
  const String version = ReadRegistry(productKey, QStringLiteral("Version")).value_or(String());
  return ReadRegistry(productKey + u'\\' + version, QStringLiteral("UserFilesPath"))
      .value_or(String());
}

// Neither branch checks that the folder exists or creates it.
String UtilitiesFolder(const String& RegistryUserFilesPath, const String& UserFilesFolder) {
  if (RegistryUserFilesPath.isEmpty()) return IncludeTrailingPathDelimiter(UserFilesFolder);
  return SubFolder(RegistryUserFilesPath, QStringLiteral("Quandor"), QStringLiteral("Orvantis"));
}

}  // namespace orv
