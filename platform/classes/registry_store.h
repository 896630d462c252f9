#pragma once
// The registry of this platform: one INI file per hive ("HKEY_CURRENT_USER.ini" …) in the
// registry folder, a key a section ("[SOFTWARE\Belcastre\Orvantis]"), a value a line of it.
// Values keep their type and their exact contents:
//
//   Version=1.0                      a bare text (hand-written files): REG_SZ
//   "Path"="C:\\Tools"               a quoted text, with \\ \" \n \r \t and \xHHHH escapes
//   @="default"                      the key's default (unnamed) value
//   Count=dword:0000002a             REG_DWORD          Big=qword:00000000ffffffff  REG_QWORD
//   Data=hex:01,ff                   REG_BINARY         Raw=hex(0):                 any type
//   Home=expand:"%HOME%\\x"          REG_EXPAND_SZ      List=multi:"a","b"          REG_MULTI_SZ
//
// Read only by default, as the registry of this platform is: writes answer ERROR_ACCESS_DENIED
// until the store is made writable (set-up tools, tests); a write then saves the hive file
// whole, through a temporary file and a rename. Absent files, keys and values read as absent
// (ERROR_FILE_NOT_FOUND). Keys and value names match without regard to case.

#include "platform/rtl/handle_table.h"
#include "platform/rtl/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

// The platform's value types and the error codes the registry answers with.
inline constexpr uint32_t REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3,
                          REG_DWORD = 4, REG_MULTI_SZ = 7, REG_QWORD = 11;
inline constexpr int32_t ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_ACCESS_DENIED = 5,
                         ERROR_INVALID_HANDLE = 6, ERROR_INVALID_PARAMETER = 87,
                         ERROR_NO_MORE_ITEMS = 259;
// The predefined keys, as the platform numbers them.
inline constexpr int32_t HKEY_CLASSES_ROOT = int32_t(0x80000000u),
                         HKEY_CURRENT_USER = int32_t(0x80000001u),
                         HKEY_LOCAL_MACHINE = int32_t(0x80000002u),
                         HKEY_USERS = int32_t(0x80000003u),
                         HKEY_CURRENT_CONFIG = int32_t(0x80000005u);

struct TRegistryValue {
  uint32_t Type = REG_NONE;
  String Text;          // REG_SZ, REG_EXPAND_SZ
  QStringList Strings;  // REG_MULTI_SZ
  uint64_t Number = 0;  // REG_DWORD, REG_QWORD
  QByteArray Bytes;     // REG_BINARY and the types this platform does not read

  static TRegistryValue OfText(const String& AText, uint32_t AType = REG_SZ);
  static TRegistryValue OfStrings(const QStringList& AStrings);
  static TRegistryValue OfDWord(uint32_t AValue);
  static TRegistryValue OfQWord(uint64_t AValue);
  static TRegistryValue OfBytes(const QByteArray& ABytes, uint32_t AType = REG_BINARY);
  bool operator==(const TRegistryValue&) const = default;
};

// The keys and values of one hive, as its file holds them. Key paths are "A\B\C", without
// backslashes at either end; the empty path is the hive's root.
class TRegistryHiveData {
public:
  struct TNamedValue {
    String Name;  // "" for the default value
    TRegistryValue Value;
    bool operator==(const TNamedValue&) const = default;
  };
  struct TKey {
    String Path;
    std::vector<TNamedValue> Values;
    bool operator==(const TKey&) const = default;
  };

  // Reads the file's text; lines it cannot read are skipped, never fatal.
  static TRegistryHiveData Parse(const String& AText);
  // The file's text (CR LF line ends), which Parse reads back to the same data.
  String Text() const;

  // A key exists when its section does or one below it does; the root always exists.
  bool KeyExists(const String& APath) const;
  const TKey* FindKey(const String& APath) const;
  // The names of the keys right below, in the order the file first names them.
  QStringList SubKeys(const String& APath) const;
  const TRegistryValue* FindValue(const String& APath, const String& AName) const;

  void SetValue(const String& APath, const String& AName, const TRegistryValue& AValue);
  bool DeleteValue(const String& APath, const String& AName);
  void CreateKey(const String& APath);
  // Removes the key and everything below it.
  bool DeleteKey(const String& APath);

  const std::vector<TKey>& Keys() const { return FKeys; }
  bool operator==(const TRegistryHiveData&) const = default;

private:
  TKey* Key(const String& APath);
  std::vector<TKey> FKeys;
};

// Key paths as the store keeps them: backslashes, none at either end.
String NormalizeRegistryPath(const String& APath);

// The hives of the registry folder, and the keys that scripts have opened, by handle.
class TRegistryStore {
public:
  // The folder's hive files are read as they are when asked (a changed file is read again).
  explicit TRegistryStore(const String& AFolder);

  // $ORVANTIS_REGISTRY_DIR when set, else <the user's configuration folder>/Orvantis/registry.
  static String DefaultFolder();
  // The process's store, on DefaultFolder until SetFolder points it elsewhere.
  static TRegistryStore& Instance();

  const String& Folder() const { return FFolder; }
  // Another folder: the open keys stay open on the new folder's hives.
  void SetFolder(const String& AFolder);
  bool Writable() const { return FWritable; }
  void SetWritable(bool AValue) { FWritable = AValue; }
  // The file of a predefined key's hive ("" for a number that is none).
  String HiveFile(int32_t APredefinedKey) const;

  // Opens ASubKey below a predefined key or an open key (a new handle in AResult, 0 on
  // failure); an empty ASubKey opens the key itself anew.
  int32_t OpenKey(int32_t AKey, const String& ASubKey, int32_t& AResult);
  int32_t CloseKey(int32_t AKey);
  int32_t QueryValue(int32_t AKey, const String& AName, TRegistryValue& AValue);
  int32_t EnumKey(int32_t AKey, int32_t AIndex, String& AName);
  int32_t EnumValue(int32_t AKey, int32_t AIndex, String& AName, TRegistryValue& AValue);
  int32_t SetValue(int32_t AKey, const String& AName, const TRegistryValue& AValue);
  int32_t DeleteValue(int32_t AKey, const String& AName);
  int32_t CreateKey(int32_t AKey, const String& ASubKey, int32_t& AResult);
  int32_t DeleteKey(int32_t AKey, const String& ASubKey);
  // Maps a predefined key to an open key for this process (ANewKey 0 restores it). The mapping
  // keeps the key's place, so ANewKey may be closed afterwards.
  int32_t OverridePredefinedKey(int32_t APredefinedKey, int32_t ANewKey);
  bool IsOpenKey(int32_t AKey);

  // A hive's data as its file holds it now (empty when there is no file).
  const TRegistryHiveData& Hive(int AHive);

private:
  struct TPlace {
    int Hive = -1;  // index into the hives, -1 for none
    String Path;
  };
  struct THive {
    TRegistryHiveData Data;
    QDateTime Modified;
    int64_t Size = -1;
  };
  static constexpr int HiveCount = 5;

  // The place a handle stands for (a predefined key through its override); Hive -1 for none.
  TPlace PlaceOf(int32_t AKey);
  int32_t Write(const TPlace& APlace, const std::function<bool(TRegistryHiveData&)>& AChange);

  String FFolder;
  bool FWritable = false;
  std::array<THive, HiveCount> FHives;
  std::array<TPlace, HiveCount> FOverrides;
  THandleTable<TPlace> FKeys{0x100};
};

}  // namespace orv
