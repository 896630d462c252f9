/*
 * Checks the stream classes by writing bytes, moving the position and reading back, for streams in
 * memory, over text and over files. Reads and writes share one position per stream, so most steps
 * depend on where the previous one left it. The plain Read and Write calls report a short count,
 * while the buffer and typed calls raise an error. The file test works in a temporary directory
 * and closes each stream by leaving its block before the next one opens the file.
 */
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(Streams, MemoryStreamReadWriteSeekAndGaps) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  EXPECT_EQ(s.Size(), 3);
  EXPECT_EQ(s.Position(), 3);
  s.SetPosition(6);  // writing past the end fills the gap with zeros
  s.WriteBuffer("z", 1);
  EXPECT_EQ(s.Bytes(), QByteArray("abc\0\0\0z", 7));
  // The size is now 7, so two bytes back from the end is position 5.
  EXPECT_EQ(s.Seek(-2, soEnd), 5);
  char two[2];
  // Asking for 10 bytes is within the two-byte buffer only because exactly two bytes remain; a
  // change to the position above must keep that true.
  EXPECT_EQ(s.Read(two, 10), 2);
  EXPECT_EQ(s.Read(two, 10), 0);
  // Shrinking to 2 also pulls the position back from 7, which would otherwise lie past the end.
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.Bytes(), QByteArray("ab"));
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
}

TEST(Streams, ShortReadsAndHostileLengthsRaiseReadError) {
  TMemoryStream s(QByteArray("\x01\x02\x03", 3));
  // The low byte comes first, so 01 02 reads as 0x0201. One byte is left, too few for the
  // ReadInt32 that follows.
  EXPECT_EQ(s.ReadInt16(), 0x0201);
  try {
    s.ReadInt32();
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
  }
  s.SetPosition(0);
  // A length far beyond the three bytes present must end in the read error, not in an attempt to
  // allocate that much. A negative length ends the same way.
  EXPECT_THROW(s.ReadBytes(int64_t(1) << 40), EReadError);
  EXPECT_THROW(s.ReadBytes(-1), EReadError);
  EXPECT_EQ(s.ReadBytes(3), QByteArray("\x01\x02\x03", 3));
}

TEST(Streams, LittleEndianHelpersRoundTrip) {
  TMemoryStream s;
  s.WriteInt32(-2);
  s.WriteInt64(0x0102030405060708LL);
  s.WriteLE<double>(1.5);
  s.WriteByte(0xFF);
  EXPECT_EQ(s.Bytes().left(4), QByteArray("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(s.Bytes().mid(4, 8), QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadInt32(), -2);
  EXPECT_EQ(s.ReadInt64(), 0x0102030405060708LL);
  EXPECT_EQ(s.ReadLE<double>(), 1.5);
  EXPECT_EQ(s.ReadByte(), 0xFF);
}

TEST(Streams, CopyFromWholeSourceOrCount) {
  TMemoryStream source(QByteArray("0123456789"));
  source.SetPosition(4);
  TMemoryStream target;
  EXPECT_EQ(target.CopyFrom(source, 3, 2), 3);  // small buffer: several chunks
  EXPECT_EQ(target.Bytes(), QByteArray("456"));
  // The source stands at 7 after the copy above; a count of 0 rewinds it, and its ten bytes are
  // appended after "456".
  EXPECT_EQ(target.CopyFrom(source, 0), 10);  // 0: the whole source from its start
  EXPECT_EQ(target.Bytes(), QByteArray("4560123456789"));
  EXPECT_THROW(target.CopyFrom(source, 1), EReadError);  // source at its end
}

TEST(Streams, StringStreamEncodings) {
  const String text = QStringLiteral("Grüße €");
  TStringStream utf8(text);
  EXPECT_EQ(utf8.Bytes(), text.toUtf8());
  EXPECT_EQ(utf8.DataString(), text);
  // The count is in bytes: "G" and "r" take one each and "ü" takes two, giving three characters.
  EXPECT_EQ(utf8.ReadString(4), QStringLiteral("Grü"));  // "ü" is two bytes
  // The read left the position at 4, where writing would overwrite text instead of appending.
  utf8.SetPosition(utf8.Size());
  utf8.WriteString(QStringLiteral("!"));
  EXPECT_EQ(utf8.DataString(), text + QLatin1Char('!'));

  TStringStream wide(QStringLiteral("ab"), QStringConverter::Utf16LE);
  EXPECT_EQ(wide.Bytes(), QByteArray("a\0b\0", 4));
  TStringStream fromBytes(QByteArray("x\0y\0", 4), QStringConverter::Utf16LE);
  EXPECT_EQ(fromBytes.DataString(), QStringLiteral("xy"));
}

TEST(Streams, FileStreamModesAndErrors) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String name = dir.filePath(QStringLiteral("data.bin"));
  try {
    TFileStream missing(name, fmOpenRead | fmShareDenyNone);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(name)))
        << e.Message().toStdString();
  }
  EXPECT_THROW(TFileStream(name, fmOpenWrite), EFOpenError);  // write does not create
  {
    TFileStream created(name, fmCreate);
    created.WriteInt32(7);
    created.WriteBuffer("xyz", 3);
    EXPECT_EQ(created.Size(), 7);
  }
  {
    TFileStream rw(name, fmOpenReadWrite | fmShareExclusive);
    EXPECT_EQ(rw.ReadInt32(), 7);
    // Cuts the seven bytes to five: the four of the integer and the "x". The "!" then lands at
    // offset 5.
    rw.SetSize(5);
    EXPECT_EQ(rw.Size(), 5);
    rw.Seek(0, soEnd);
    rw.WriteByte('!');
  }
  TMemoryStream loaded;
  loaded.LoadFromFile(name);
  EXPECT_EQ(loaded.Bytes(), QByteArray("\x07\0\0\0x!", 6));
  {
    TFileStream reader(name, fmOpenRead);
    char c;
    reader.Seek(4, soBeginning);
    reader.ReadBuffer(&c, 1);
    EXPECT_EQ(c, 'x');
    // Write reports the failure as a count of 0, and WriteBuffer turns the same failure into an
    // exception.
    EXPECT_EQ(reader.Write("q", 1), 0);  // read-only
    EXPECT_THROW(reader.WriteBuffer("q", 1), EWriteError);
  }
  const String badName = dir.filePath(QStringLiteral("no/such/dir/f.bin"));
  try {
    TFileStream(badName, fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(badName)));
  }
  EXPECT_THROW(loaded.SaveToFile(badName), EFCreateError);
  const String copy = dir.filePath(QStringLiteral("copy.bin"));
  loaded.SaveToFile(copy);
  TMemoryStream again;
  again.LoadFromFile(copy);
  EXPECT_EQ(again.Bytes(), loaded.Bytes());
}
