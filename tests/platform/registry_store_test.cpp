/*
 * Tests a registry kept in text files, one .ini hive for each predefined key, inside a temporary
 * folder made for the test. Many tests put a hive's bytes on disk directly, open keys through
 * TRegistryStore and then compare either the values read or the bytes left behind. Integer handles
 * stand for open keys, and results come back as Windows-style error codes instead of exceptions.
 * Writing needs SetWritable(true) first, and changes made to a file from outside must be noticed
 * by a store that is already running.
 */
#include "platform/classes/registry_store.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The folder belongs to the fixture object and is deleted with it, so tests share no hives. The
// helpers go to the files without the store, which keeps the store's own reading and writing from
// hiding each other's errors.
class RegistryStore : public ::testing::Test {
protected:
  String HiveFile(const char* AHive) { return FDir.filePath(QLatin1String(AHive) + ".ini"); }
  void WriteHive(const char* AHive, const QByteArray& ABytes) {
    QFile f(HiveFile(AHive));
    // A failed ASSERT leaves only this helper and not the calling test. On success the file is
    // flushed and closed when f goes out of scope, before the store looks at it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
  }
  QByteArray ReadHive(const char* AHive) {
    QFile f(HiveFile(AHive));
    // A hive that cannot be opened reads as empty, so a missing file and an empty one look alike
    // to the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A key opened below a predefined key; fails the test when it cannot be opened.
  int32_t Open(TRegistryStore& AStore, int32_t ARoot, const char* APath) {
    int32_t key = 0;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failure
    // the test goes on with whatever key OpenKey left.
    EXPECT_EQ(AStore.OpenKey(ARoot, QLatin1String(APath), key), ERROR_SUCCESS) << APath;
    return key;
  }

  QTemporaryDir FDir;
};

// Name serves as the readable name of the case, both in the test's name and when the parameter is
// printed.
struct TValueCase {
  const char* Name;
  TRegistryValue Value;
};
ORV_CASE_PRINTS_ITS_NAME(TValueCase)

const TValueCase ValueCases[] = {
    {"PlainText", TRegistryValue::OfText(QStringLiteral("C:\\Tools\\Orvantis"))},
    {"EmptyText", TRegistryValue::OfText(QString())},
    {"TextWithQuotesBreaksAndControls",
     TRegistryValue::OfText(QStringLiteral("a\"b\r\nc\td") + QChar(1) + QChar(0) +
                            QStringLiteral(" ü €  "))},
    {"TextLikeATypedValue", TRegistryValue::OfText(QStringLiteral("dword:00000001"))},
    {"TextWithALoneSurrogate", TRegistryValue::OfText(QString(QChar(0xD800)) + "x")},
    {"ExpandText", TRegistryValue::OfText(QStringLiteral("%HOME%\\bin"), REG_EXPAND_SZ)},
    {"MultiText",
     TRegistryValue::OfStrings({QStringLiteral("one"), QString(), QStringLiteral("t,\"w\"o")})},
    {"EmptyMultiText", TRegistryValue::OfStrings({})},
    {"MultiTextOfOneEmptyText", TRegistryValue::OfStrings({QString()})},
    {"DWord", TRegistryValue::OfDWord(0xFFFFFFFFu)},
    {"DWordZero", TRegistryValue::OfDWord(0)},
    {"QWord", TRegistryValue::OfQWord(0x8000000000000001ull)},
    {"Binary", TRegistryValue::OfBytes(QByteArray("\x00\xff\x10", 3))},
    {"EmptyBinary", TRegistryValue::OfBytes(QByteArray())},
    {"UntypedBytes", TRegistryValue::OfBytes(QByteArray("\x01", 1), REG_NONE)},
    {"OtherTypeBytes", TRegistryValue::OfBytes(QByteArray("ab", 2), 0x20)},
};

// Adds the parameter to the existing fixture by way of WithParamInterface; TestWithParam would
// bring in a second ::testing::Test base.
class RegistryValueRoundTrip : public RegistryStore,
                               public ::testing::WithParamInterface<TValueCase> {};

TEST_P(RegistryValueRoundTrip, WrittenValuesReadBackExactly) {
  const TValueCase& c = GetParam();
  {
    // This store is gone before the next one is created, so the values compared below can only
    // have come through the file.
    TRegistryStore store(FDir.path());
    store.SetWritable(true);
    int32_t key = 0;
    ASSERT_EQ(store.CreateKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), key),
              ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue(key, QStringLiteral("Value"), c.Value), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue(key, QString(), c.Value), ERROR_SUCCESS);  // the default value
  }
  TRegistryStore fresh(FDir.path());
  // Differs from the created path in case and in its trailing backslash, and must still open the
  // same key.
  const int32_t key = Open(fresh, HKEY_CURRENT_USER, "SOFTWARE\\test\\");
  TRegistryValue named, unnamed;
  ASSERT_EQ(fresh.QueryValue(key, QStringLiteral("value"), named), ERROR_SUCCESS);
  ASSERT_EQ(fresh.QueryValue(key, QString(), unnamed), ERROR_SUCCESS);
  EXPECT_EQ(named, c.Value);
  EXPECT_EQ(unnamed, c.Value);
  const TRegistryHiveData& hive = fresh.Hive(1);
  // Text and Parse must undo each other for the whole hive, not only for the two values queried
  // above.
  EXPECT_EQ(TRegistryHiveData::Parse(hive.Text()), hive);
}

INSTANTIATE_TEST_SUITE_P(Types, RegistryValueRoundTrip, ::testing::ValuesIn(ValueCases),
                         test::CaseName());

TEST_F(RegistryStore, HandWrittenHivesReadAsTyped) {
  // Mixes both kinds of line ending, puts blanks round an equals sign and repeats one name in
  // another case, as files edited by hand may do.
  WriteHive("HKEY_LOCAL_MACHINE",
            "; the machine\r\n"
            "stray=before any key\r\n"
            "[SOFTWARE\\Belcastre\\Orvantis]\r\n"
            "Version = 2.1\r\n"
            "@=\"default\"\r\n"
            "Count=dword:2A\r\n"
            "Mask=hex:0a,FF\r\n"
            "Broken=dword:xyz\r\n"
            "Paths=multi:\"a\",\"b\"\r\n"
            "version=2.2\n"
            "[SOFTWARE\\Belcastre\\Orvantis\\2.2]\n"
            "Path=/opt/orvantis\n");
  TRegistryStore store(FDir.path());
  const int32_t key = Open(store, HKEY_LOCAL_MACHINE, "\\software\\belcastre\\orvantis");
  // Numbers after dword: are hexadecimal, so 2A gives 42. A typed value that cannot be read, such
  // as dword:xyz, is kept as its literal text instead of being dropped.
  const struct {
    const char* Name;
    TRegistryValue Expected;
  } cases[] = {
      {"Version", TRegistryValue::OfText(QStringLiteral("2.2"))},  // the last line wins
      {"", TRegistryValue::OfText(QStringLiteral("default"))},
      {"count", TRegistryValue::OfDWord(42)},
      {"Mask", TRegistryValue::OfBytes(QByteArray("\x0a\xff", 2))},
      {"Broken", TRegistryValue::OfText(QStringLiteral("dword:xyz"))},
      {"Paths", TRegistryValue::OfStrings({QStringLiteral("a"), QStringLiteral("b")})},
  };
  for (const auto& c : cases) {
    TRegistryValue value;
    ASSERT_EQ(store.QueryValue(key, QLatin1String(c.Name), value), ERROR_SUCCESS) << c.Name;
    EXPECT_EQ(value, c.Expected) << c.Name;
  }
  String name;
  TRegistryValue value;
  EXPECT_EQ(store.EnumKey(key, 0, name), ERROR_SUCCESS);
  // Only direct children are listed, by the last part of their path.
  EXPECT_EQ(name, QStringLiteral("2.2"));
  EXPECT_EQ(store.EnumKey(key, 1, name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(store.EnumValue(key, 0, name, value), ERROR_SUCCESS);
  // The later line version=2.2 replaced the value but neither the position nor the spelling of the
  // first one.
  EXPECT_EQ(name, QStringLiteral("Version"));
  // Seven value lines under this key make six values, since Version occurs twice. They have the
  // indexes 0 to 5, and 6 is the first past the end.
  EXPECT_EQ(store.EnumValue(key, 6, name, value), ERROR_NO_MORE_ITEMS);
  // A parent named only by its children exists too.
  const int32_t software = Open(store, HKEY_LOCAL_MACHINE, "Software");
  EXPECT_EQ(store.EnumKey(software, 0, name), ERROR_SUCCESS);
  EXPECT_EQ(name, QStringLiteral("Belcastre"));
}

TEST_F(RegistryStore, AbsentThingsReadAsAbsent) {
  TRegistryStore store(FDir.path());
  // Starts at a number other than 0 to prove that a failed OpenKey clears the result.
  int32_t key = 77;
  TRegistryValue value;
  String name;
  // No hive file at all: the root opens, nothing below it does.
  EXPECT_EQ(store.OpenKey(HKEY_CURRENT_USER, QStringLiteral("Software\\None"), key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, 0);
  // An empty path opens the predefined key itself, which exists even without a file.
  const int32_t root = Open(store, HKEY_CURRENT_USER, "");
  EXPECT_EQ(store.QueryValue(root, QStringLiteral("x"), value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.EnumKey(root, 0, name), ERROR_NO_MORE_ITEMS);
  // The file appears only after the store has already looked for it, so its absence must not be
  // remembered.
  WriteHive("HKEY_CURRENT_USER", "[A]\r\nx=1\r\n");
  const int32_t a = Open(store, HKEY_CURRENT_USER, "A");
  EXPECT_EQ(store.QueryValue(a, QStringLiteral("y"), value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store.OpenKey(a, QStringLiteral("B"), key), ERROR_FILE_NOT_FOUND);
  // Numbers that name no key.
  for (int32_t bad : {0, 1, 0x100 + 999, int32_t(0x80000004u), int32_t(0x80000006u)}) {
    // The handle is checked before the path or the value name matters: the answer is an invalid
    // handle, not a missing file.
    EXPECT_EQ(store.OpenKey(bad, QString(), key), ERROR_INVALID_HANDLE) << bad;
    EXPECT_EQ(store.QueryValue(bad, QStringLiteral("x"), value), ERROR_INVALID_HANDLE) << bad;
  }
  EXPECT_EQ(store.CloseKey(a), ERROR_SUCCESS);
  // A closed handle is dead at once, both for a second close and for queries.
  EXPECT_EQ(store.CloseKey(a), ERROR_INVALID_HANDLE);
  EXPECT_EQ(store.QueryValue(a, QStringLiteral("x"), value), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryStore, ReadOnlyUnlessMadeWritable) {
  WriteHive("HKEY_CURRENT_USER", "[A]\r\nx=1\r\n");
  TRegistryStore store(FDir.path());
  const int32_t a = Open(store, HKEY_CURRENT_USER, "A");
  int32_t key = 0;
  // Nothing called SetWritable, so each kind of change is refused. The key and the value exist,
  // which leaves the missing permission as the reason for the error.
  EXPECT_EQ(store.SetValue(a, QStringLiteral("x"), TRegistryValue::OfDWord(2)),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(store.DeleteValue(a, QStringLiteral("x")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(store.CreateKey(a, QStringLiteral("B"), key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(store.DeleteKey(HKEY_CURRENT_USER, QStringLiteral("A")), ERROR_ACCESS_DENIED);
  // Compares bytes, so even a rewrite of the same content in another layout would be noticed.
  EXPECT_EQ(ReadHive("HKEY_CURRENT_USER"), QByteArray("[A]\r\nx=1\r\n"));
  EXPECT_FALSE(QFile::exists(HiveFile("HKEY_LOCAL_MACHINE")));
}

TEST_F(RegistryStore, WritesSaveTheHiveWholeOrNotAtAll) {
  WriteHive("HKEY_CURRENT_USER", "[A]\r\nx=1\r\n[A\\B]\r\n[C]\r\n");
  TRegistryStore store(FDir.path());
  store.SetWritable(true);
  const int32_t a = Open(store, HKEY_CURRENT_USER, "A");
  EXPECT_EQ(store.SetValue(a, QStringLiteral("y"), TRegistryValue::OfQWord(5)), ERROR_SUCCESS);
  EXPECT_EQ(store.DeleteValue(a, QStringLiteral("x")), ERROR_SUCCESS);
  EXPECT_EQ(store.DeleteValue(a, QStringLiteral("x")), ERROR_FILE_NOT_FOUND);
  // Takes the subkey A\B along, as the file compared below holds only C.
  EXPECT_EQ(store.DeleteKey(HKEY_CURRENT_USER, QStringLiteral("A")), ERROR_SUCCESS);
  // An empty path means the predefined key itself, which cannot be deleted even in a writable
  // store.
  EXPECT_EQ(store.DeleteKey(HKEY_CURRENT_USER, QString()), ERROR_ACCESS_DENIED);
  // The store writes a blank line after a key, which the input did not have; this fixes the
  // written layout to the byte.
  EXPECT_EQ(ReadHive("HKEY_CURRENT_USER"), QByteArray("[C]\r\n\r\n"));
  // A deleted key takes no more values through a handle still open on it.
  EXPECT_EQ(store.SetValue(a, QStringLiteral("z"), TRegistryValue::OfDWord(1)),
            ERROR_FILE_NOT_FOUND);
  // Nothing but the hives is left in the folder: no temporary file survives a write.
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"HKEY_CURRENT_USER.ini"});

  // A hive that cannot be written (its name is taken by a folder) reports the failure.
  const String blocked = FDir.filePath(QStringLiteral("blocked"));
  // A folder in the file's place blocks writing for any user, while permission bits would not stop
  // a test run as root.
  ASSERT_TRUE(QDir().mkpath(blocked + "/HKEY_USERS.ini"));
  TRegistryStore locked(blocked);
  locked.SetWritable(true);
  // A predefined key serves directly as a handle, without being opened first.
  EXPECT_EQ(locked.SetValue(HKEY_USERS, QStringLiteral("v"), TRegistryValue::OfDWord(2)),
            ERROR_ACCESS_DENIED);
  EXPECT_TRUE(QFileInfo(blocked + "/HKEY_USERS.ini").isDir());
}

TEST_F(RegistryStore, AChangedFileIsReadAgain) {
  WriteHive("HKEY_USERS", "[A]\r\nx=1\r\n");
  TRegistryStore store(FDir.path());
  const int32_t a = Open(store, HKEY_USERS, "A");
  TRegistryValue value;
  ASSERT_EQ(store.QueryValue(a, QStringLiteral("x"), value), ERROR_SUCCESS);
  // The new text is one byte longer, so the two files differ in size even if both writes get the
  // same timestamp.
  WriteHive("HKEY_USERS", "[A]\r\nx=22\r\n");
  // The handle was opened before the file changed; it still names the key and sees the new value.
  ASSERT_EQ(store.QueryValue(a, QStringLiteral("x"), value), ERROR_SUCCESS);
  EXPECT_EQ(value.Text, QStringLiteral("22"));
}

TEST_F(RegistryStore, PredefinedKeysCanBeMappedToAnOpenKey) {
  WriteHive("HKEY_LOCAL_MACHINE", "[Software\\Classes]\r\nx=machine\r\n");
  WriteHive("HKEY_CURRENT_USER", "x=user\r\n[]\r\nx=user\r\n");
  TRegistryStore store(FDir.path());
  const int32_t classes = Open(store, HKEY_LOCAL_MACHINE, "Software\\Classes");
  TRegistryValue value;
  // From here on the current user's key leads to Software\Classes of the machine hive, so x reads
  // as machine though the user's own hive has an x too.
  EXPECT_EQ(store.OverridePredefinedKey(HKEY_CURRENT_USER, classes), ERROR_SUCCESS);
  EXPECT_EQ(store.CloseKey(classes), ERROR_SUCCESS);  // the mapping outlives the handle
  ASSERT_EQ(store.QueryValue(HKEY_CURRENT_USER, QStringLiteral("x"), value), ERROR_SUCCESS);
  EXPECT_EQ(value.Text, QStringLiteral("machine"));
  // Zero as the target removes the mapping, and the user's own value is visible again.
  EXPECT_EQ(store.OverridePredefinedKey(HKEY_CURRENT_USER, 0), ERROR_SUCCESS);
  ASSERT_EQ(store.QueryValue(HKEY_CURRENT_USER, QStringLiteral("x"), value), ERROR_SUCCESS);
  EXPECT_EQ(value.Text, QStringLiteral("user"));
  // Both arguments are checked: the target must be an open key, and the first must be a predefined
  // one.
  EXPECT_EQ(store.OverridePredefinedKey(HKEY_CURRENT_USER, 12345), ERROR_INVALID_HANDLE);
  EXPECT_EQ(store.OverridePredefinedKey(12345, 0), ERROR_INVALID_HANDLE);
}

TEST(RegistryStoreFolder, TheVariableNamesTheFolder) {
  qputenv("ORVANTIS_REGISTRY_DIR", "/tmp/somewhere");
  EXPECT_EQ(TRegistryStore::DefaultFolder(), QStringLiteral("/tmp/somewhere"));
  // The environment belongs to the whole process. Clearing the variable brings the built-in
  // default into play for the next check and keeps the path above from reaching other tests.
  qunsetenv("ORVANTIS_REGISTRY_DIR");
  EXPECT_TRUE(TRegistryStore::DefaultFolder().endsWith(QStringLiteral("/Orvantis/registry")));
  TRegistryStore store(QStringLiteral("/x"));
  // HiveFile only puts a path together, so the folder need not exist. A number that is no
  // predefined key gives an empty string.
  EXPECT_EQ(store.HiveFile(HKEY_CURRENT_CONFIG), QStringLiteral("/x/HKEY_CURRENT_CONFIG.ini"));
  EXPECT_EQ(store.HiveFile(7), QString());
}

}  // namespace
