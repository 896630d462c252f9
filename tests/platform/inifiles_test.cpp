/*
 * Checks two kinds of INI file, TMemIniFile and TIniFile, against real files in a temporary
 * directory. Tests put exact bytes on disk, open an object on the path and compare typed reads, or
 * change values and compare the bytes left behind. TMemIniFile changes are checked on disk after
 * UpdateFile, or after an auto-saving object is gone, whereas TIniFile changes show up in the file
 * without a separate save. Both share the reading interface of TCustomIniFile, so one set of
 * expectations runs over the two.
 */
#include "platform/classes/inifiles.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// GoogleTest builds a new fixture object for every test, so each gets its own FDir and the default
// test.ini of one test is not seen by another. The directory is removed with the fixture.
class IniFiles : public ::testing::Test {
protected:
  QString Path(const char* name = "test.ini") { return FDir.filePath(QLatin1String(name)); }
  void Write(const QByteArray& bytes, const char* name = "test.ini") {
    QFile f(Path(name));
    // ASSERT leaves Write only, not the calling test. The file is closed when f goes out of scope,
    // so the bytes are there for whoever opens the path next.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const char* name = "test.ini") {
    QFile f(Path(name));
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would not
    // compile in a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  static QStringList Lines(const TStrings& s) { return s.ToStringList(); }

  QTemporaryDir FDir;
};

// Packs the awkward cases together: a key before any section, spaces around names and values, a
// second "=" inside a value, a line without "=", a section without keys, and a section repeated in
// another letter case.
const QByteArray Sample =
    "ignored=before any section\r\n"
    "; comment\r\n"
    "[Main]\r\n"
    "  Name = Orvantis  \r\n"
    "Path=C:\\a=b\r\n"
    "Hex=$1F\r\n"
    "CHex=0x10\r\n"
    "Bad=12abc\r\n"
    "Flag=2\r\n"
    "Off=0\r\n"
    "Word=True\r\n"
    "Float=1.5\r\n"
    "Quoted=\"spaced value\"\r\n"
    "bare line\r\n"
    "\r\n"
    "[Empty]\r\n"
    "; only a comment\r\n"
    "[main]\r\n"
    "Extra=yes\r\n";

// Reads that both kinds of INI file answer alike.
TEST_F(IniFiles, TypedReadsAgreeForBothKinds) {
  Write(Sample);
  TMemIniFile mem(Path());
  TIniFile file(Path());
  // The casts give the initializer list a single element type, which it could not deduce from two
  // different pointer types.
  for (TCustomIniFile* ini : {static_cast<TCustomIniFile*>(&mem), static_cast<TCustomIniFile*>(&file)}) {
    SCOPED_TRACE(ini->ClassName().toStdString());
    EXPECT_EQ(ini->ReadString(QStringLiteral("MAIN"), QStringLiteral("name"), QString()), QStringLiteral("Orvantis"));
    EXPECT_EQ(ini->ReadString(QStringLiteral("Main"), QStringLiteral("Path"), QString()), QStringLiteral("C:\\a=b"));
    // A key above the first header belongs to no section, so the default comes back.
    EXPECT_EQ(ini->ReadString(QStringLiteral("Main"), QStringLiteral("ignored"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini->ReadString(QStringLiteral("Nope"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    // Both hexadecimal spellings are accepted: $1F is 16 + 15 = 31 and 0x10 is 16.
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Main"), QStringLiteral("Hex"), 0), 31);
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Main"), QStringLiteral("CHex"), 0), 16);
    // The leading 12 of "12abc" is not used; text that is not wholly a number gives the default.
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("Main"), QStringLiteral("Bad"), 7), 7);
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), false));
    EXPECT_FALSE(ini->ReadBool(QStringLiteral("Main"), QStringLiteral("Off"), true));
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("Main"), QStringLiteral("Word"), true));  // not a number
    EXPECT_FALSE(ini->ReadBool(QStringLiteral("Main"), QStringLiteral("Word"), false));
    EXPECT_EQ(ini->ReadFloat(QStringLiteral("Main"), QStringLiteral("Float"), 0), 1.5);
    EXPECT_EQ(ini->ReadFloat(QStringLiteral("Main"), QStringLiteral("Name"), 2.5), 2.5);
    EXPECT_TRUE(ini->SectionExists(QStringLiteral("main")));
    EXPECT_FALSE(ini->SectionExists(QStringLiteral("Empty")));  // no keys
    EXPECT_TRUE(ini->ValueExists(QStringLiteral("Main"), QStringLiteral("FLAG")));
    // A line without "=" is not a key, though ReadSectionValues still returns it.
    EXPECT_FALSE(ini->ValueExists(QStringLiteral("Main"), QStringLiteral("bare line")));
    // The repeated [main] section's keys are found too.
    EXPECT_EQ(ini->ReadString(QStringLiteral("Main"), QStringLiteral("Extra"), QString()), QStringLiteral("yes"));
  }
  // Only the file-backed kind takes quotes off, as the platform's profile reader does.
  EXPECT_EQ(file.ReadString(QStringLiteral("Main"), QStringLiteral("Quoted"), QString()), QStringLiteral("spaced value"));
  EXPECT_EQ(mem.ReadString(QStringLiteral("Main"), QStringLiteral("Quoted"), QString()), QStringLiteral("\"spaced value\""));
}

TEST_F(IniFiles, MemIniFileSectionsAndUpdate) {
  Write(Sample);
  TMemIniFile ini(Path());
  TStringList list;
  ini.ReadSections(&list);
  // The repeated [main] is merged into Main and keeps the first spelling. Empty is listed here
  // although SectionExists denies it.
  EXPECT_EQ(Lines(list), QStringList({"Main", "Empty"}));
  ini.ReadSection(QStringLiteral("Main"), &list);
  // Ten keys from the first [Main] plus Extra from the second make 11; the bare line is left out.
  // The list is replaced by each call, not added to, or the two section names would count as well.
  EXPECT_EQ(list.Count(), 11);
  EXPECT_EQ(list.Strings(0), QStringLiteral("Name"));
  EXPECT_EQ(list.Strings(10), QStringLiteral("Extra"));
  ini.ReadSectionValues(QStringLiteral("Main"), &list);
  // The 11 keys and the bare line make 12, in file order, so the bare line is at index 10 and
  // Extra moves to 11.
  EXPECT_EQ(list.Count(), 12);
  EXPECT_EQ(list.Strings(0), QStringLiteral("Name=Orvantis"));
  EXPECT_EQ(list.Strings(10), QStringLiteral("bare line"));

  ini.WriteString(QStringLiteral("main"), QStringLiteral("NAME"), QStringLiteral("New"));
  ini.WriteBool(QStringLiteral("Other"), QStringLiteral("On"), true);
  ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("N"), -3);
  ini.DeleteKey(QStringLiteral("Main"), QStringLiteral("Path"));
  ini.EraseSection(QStringLiteral("Empty"));
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Name"), QString()), QStringLiteral("New"));
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), QStringList({"Main", "Other"}));

  TMemIniFile small(Path("small.ini"));
  small.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v=w"));
  small.WriteBool(QStringLiteral("B"), QStringLiteral("b"), false);
  small.UpdateFile();
  // The exact layout matters: CRLF line ends, a blank line after every section including the last,
  // and false stored as 0. Reading back splits at the first "=", so "v=w" survives whole.
  EXPECT_EQ(Read("small.ini"), QByteArray("[A]\r\nk=v=w\r\n\r\n[B]\r\nb=0\r\n\r\n"));
  EXPECT_FALSE(small.Modified());
  TMemIniFile again(Path("small.ini"));
  EXPECT_EQ(again.ReadString(QStringLiteral("a"), QStringLiteral("K"), QString()), QStringLiteral("v=w"));
}

TEST_F(IniFiles, MemIniFileCaseSensitivityAndAutoSave) {
  {
    // The inner scope destroys the object before the file is read below, since auto-save has to
    // have reached the disk by then.
    TMemIniFile ini(Path("auto.ini"));
    ini.SetAutoSave(true);
    ini.SetCaseSensitive(true);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Key"), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("key"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("Key"), QStringLiteral("none")), QStringLiteral("none"));
  }
  EXPECT_EQ(Read("auto.ini"), QByteArray("[S]\r\nKey=1\r\n\r\n"));
  TMemIniFile ini(Path("auto.ini"));
  // With true the contents are reloaded from the new name; that file does not exist, so the
  // sections held before are gone.
  ini.Rename(Path("absent.ini"), true);
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(IniFiles, IniFileWritesKeepTheRestOfTheFile) {
  Write("; settings\r\n[A]\r\nx=1\r\n; keep me\r\n\r\n[B]\r\ny=2\r\n");
  TIniFile ini(Path());
  // Section and key are found without regard to case, and the line is rewritten with the new key
  // spelling: x=1 becomes X=10, while the [A] header stays as it was.
  ini.WriteString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10"));
  // A new key goes after the last non-blank line of its section, here the comment, so the blank
  // line before [B] still separates the two.
  ini.WriteString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
  ini.WriteString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));
  EXPECT_EQ(Read(), QByteArray("; settings\r\n[A]\r\nX=10\r\n; keep me\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"
                               "\r\n[C]\r\nw=4\r\n"));
  ini.DeleteKey(QStringLiteral("A"), QStringLiteral("z"));
  // The blank line that followed [B] goes with it, leaving one between [A] and [C].
  ini.EraseSection(QStringLiteral("b"));
  EXPECT_EQ(Read(), QByteArray("; settings\r\n[A]\r\nX=10\r\n; keep me\r\n\r\n[C]\r\nw=4\r\n"));
  // A change made by someone else is seen on the next read.
  Write("[A]\r\nX=changed elsewhere, longer\r\n");
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("X"), QString()), QStringLiteral("changed elsewhere, longer"));
  TStringList list;
  ini.ReadSectionValues(QStringLiteral("A"), &list);
  EXPECT_EQ(Lines(list), QStringList({"X=changed elsewhere, longer"}));
}

TEST_F(IniFiles, IniFileCreatesTheFileAndReportsWriteFailures) {
  TIniFile ini(Path("new.ini"));
  // Reading from a file that does not exist gives the default and raises nothing.
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
  ini.WriteDate(QStringLiteral("S"), QStringLiteral("When"), 45000);
  EXPECT_EQ(ini.ReadDate(QStringLiteral("S"), QStringLiteral("When"), 0), 45000);
  EXPECT_EQ(ini.ReadDate(QStringLiteral("S"), QStringLiteral("Missing"), 12), 12);
  // The write creates a missing file but not missing directories, so this path cannot be opened
  // for writing. The failure is an EIniFileException that names the file.
  TIniFile bad(FDir.filePath(QStringLiteral("no/such/dir/x.ini")));
  try {
    bad.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to %1").arg(bad.FileName()));
  }
}

TEST_F(IniFiles, BinaryStreams) {
  TMemIniFile ini(Path());
  TMemoryStream in;
  // The length is passed explicitly because the data begins with a zero byte, at which a plain C
  // string would end.
  in.WriteBytes(QByteArray("\x00\x01\xAB\xFF", 4));
  // Writing leaves the position at the end, so the stream is rewound for its bytes to be read from
  // the start.
  in.SetPosition(0);
  ini.WriteBinaryStream(QStringLiteral("S"), QStringLiteral("Data"), &in);
  // Each byte becomes two upper-case hexadecimal digits with no separators, so 4 bytes give 8
  // characters.
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Data"), QString()), QStringLiteral("0001ABFF"));
  TMemoryStream out;
  EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("S"), QStringLiteral("Data"), &out), 4);
  EXPECT_EQ(out.Bytes(), QByteArray("\x00\x01\xAB\xFF", 4));
}

}  // namespace
