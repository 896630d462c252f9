#pragma once
// Where the host keeps its files: the read-only registry stand-in and the rules that find the
// user-files folder and the utilities folder. The rules take the machine's answers as a value,
// so each branch can be tried without touching the real home folder.

#include "platform/rtl/types.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace orv {

// Names the machine hive's INI file instead of the search along $XDG_CONFIG_DIRS.
inline constexpr const char* RegistryFileVariable = "ORVANTIS_REGISTRY";

// One registry hive, read only, kept in an INI file: a key ("SOFTWARE\Belcastre\Orvantis")
// is a section, a value a line of it. Keys match without regard to case and to a trailing
// backslash; an absent file, key or value reads as absent.
class TRegistryHive {
public:
  TRegistryHive() = default;
  explicit TRegistryHive(const String& FileName);
  bool Loaded() const { return !FFileName.isEmpty(); }
  std::optional<String> ReadString(const String& Key, const String& Name) const;

private:
  String FFileName;
};

// The machine hive's file: the variable's file when it is set (even when that file is missing,
// so tests never fall through to the real one), else the first existing
// "Belcastre/registry.ini" along the configuration folders; "" when there is none.
String MachineRegistryFile(const String& Override, const QStringList& ConfigDirs,
                           const std::function<bool(const String&)>& FileExists);
// $XDG_CONFIG_DIRS split at ":", "/etc/xdg" when unset.
QStringList XdgConfigDirs();

// The machine's answers the folder rules depend on.
struct TFolderAnswers {
  String DocumentsFolder;  // the desktop's documents folder; "" when it gives none
  String ConfigFolder;     // the user's configuration folder ($XDG_CONFIG_HOME)
  String ProgramFolder;    // the running program's folder
  String VersionPrefix;    // the first three characters of the file version
  std::function<std::optional<String>(const String& Key, const String& Name)> ReadRegistry;
  std::function<bool(const String&)> DirectoryExists;
  std::function<bool(const String&)> ForceDirectories;
};

// The answers of this machine, the registry read from MachineRegistryFile.
TFolderAnswers SystemFolderAnswers(const String& VersionPrefix);

// The user-files folder, ending with a delimiter. The documents folder + Family/Product is the
// place; it is created on first start, and when that fails the configuration folder +
// Family/Product is used. Without a documents folder the registry's UserFilesPath under
// SOFTWARE\Maker\Product\<version prefix> stands in for it, and the program's folder when
// that folder is missing too.
String GetUserFilesFolder(const String& Maker, const String& Product, const String& Family,
                          const TFolderAnswers& Answers);

// UserFilesPath under Software\Belcastre\Orvantis\<its Version value>; "" when missing.
String ReadRegistryUserFilesPath(
    const std::function<std::optional<String>(const String&, const String&)>& ReadRegistry);
// The utilities list's folder: the registry's path + Quandor/Orvantis, or the user-files
// folder when the registry names none (a drive root has no meaning here).
String UtilitiesFolder(const String& RegistryUserFilesPath, const String& UserFilesFolder);

}  // namespace orv
