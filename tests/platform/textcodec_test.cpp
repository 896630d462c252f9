/*
 * Feeds the text codec literal bytes and strings and compares the text, encoding and mark it
 * reports, then writes and reads real files. The in-memory tests walk tables of cases, printing
 * the input on failure so the failing row can be found. The file tests each work in their own
 * QTemporaryDir and mostly check writing and reading against each other. Where the kind of file or
 * leftovers matter, they ask the system directly through lstat, a pipe reader or a directory
 * listing.
 */
#include "platform/rtl/textcodec.h"

#include "tests/platform/rtl_test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orv;
using orv::test::S;

namespace {
// A literal with zero bytes inside needs its size given, because the one-argument QByteArray
// constructor stops at the first zero. B("\0A", 2) is two bytes, while without the size it would
// be empty.
QByteArray B(const char* bytes, qsizetype size = -1) {
  return size < 0 ? QByteArray(bytes) : QByteArray(bytes, size);
}
}  // namespace

// A mark sets the encoding and is dropped from the text; without one the result is teUTF8 even
// when bytes fell back. The fallback works byte by byte: in the mixed row C3 A9 still decodes as
// one character and only the lone E9 is read on its own. In the last row 41 00 gives A and the odd
// 42 gives U+FFFD. Literals such as "\xFF\xFE" "A" are split because a hex escape would otherwise
// swallow the A as another digit.
TEST(TextCodec, DecodesByByteOrderMarkElseUtf8WithFallback) {
  struct Case {
    QByteArray bytes;
    const char16_t* text;
    TTextEncoding encoding;
    bool bom;
  } cases[] = {
      {B(""), u"", teUTF8, false},
      {B("plain"), u"plain", teUTF8, false},
      {B("\xEF\xBB\xBFG01 X\xC3\xA9"), u"G01 X\u00E9", teUTF8, true},
      {B("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), u"caf\u00E9 \u20AC \U0001F600", teUTF8,
       false},
      // Not UTF-8: each such byte read as Windows-1252.
      {B("caf\xE9 \x80 \x81 \x9F"), u"caf\u00E9 \u20AC \u0081 \u0178", teUTF8, false},
      {B("mix \xC3\xA9 and \xE9"), u"mix \u00E9 and \u00E9", teUTF8, false},
      {B("\xC3"), u"\u00C3", teUTF8, false},                  // truncated sequence
      {B("\xC0\xAF"), u"\u00C0\u00AF", teUTF8, false},        // overlong form
      {B("\xED\xA0\x80"), u"\u00ED\u00A0\u20AC", teUTF8, false},  // encoded surrogate
      {B("\xF4\x90\x80\x80"), u"\u00F4\u0090\u20AC\u20AC", teUTF8, false},  // above U+10FFFF
      {B("\xFF\xFE" "A\0\xE9\0", 6), u"A\u00E9", teUTF16LE, true},
      {B("\xFE\xFF\0A\x20\xAC", 6), u"A\u20AC", teUTF16BE, true},
      {B("\xFF\xFE" "A\0B", 5), u"A\uFFFD", teUTF16LE, true},
  };
  for (const Case& c : cases) {
    const TDecodedText d = DecodeText(c.bytes);
    EXPECT_EQ(d.Text, QString::fromUtf16(c.text)) << c.bytes.toHex().toStdString();
    EXPECT_EQ(d.Encoding, c.encoding) << c.bytes.toHex().toStdString();
    EXPECT_EQ(d.HasBOM, c.bom) << c.bytes.toHex().toStdString();
  }
}

TEST(TextCodec, EveryByteSurvivesTheFallback) {
  QByteArray all;
  // The rising order keeps the bytes apart: each lead byte is followed by a larger byte that is no
  // continuation byte, so no two of them join into one UTF-8 character. The leading zero also
  // rules out a byte order mark.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const String text = DecodeText(all).Text;
  EXPECT_EQ(text.size(), 256);
  // This holds only if the bytes Windows-1252 leaves undefined, such as 81, map to the control
  // character of the same value and back.
  EXPECT_EQ(EncodeText(text, teWindows1252), all);
  EXPECT_EQ(DecodeText(all, teWindows1252), text);
}

// Piece by piece, no mark looked for: which bytes give which text, and which bytes the text
// cannot give back.
TEST(TextCodec, DecodesPieceByPiece) {
  // Bytes counts input bytes and Length counts UTF-16 units, so F0 9F 98 80 is one piece of 4
  // bytes and 2 units, a surrogate pair. A mark is kept as U+FEFF here. Under teWindows1252 the
  // bytes E9 81 are no fallback, since that is the encoding asked for. The lone last byte of
  // UTF-16 input is one, because U+FFFD cannot give it back.
  struct Case {
    QByteArray bytes;
    TTextEncoding encoding;
    const char16_t* text;
    std::vector<TTextPiece> pieces;
  } cases[] = {
      {B("a\xC3\xA9\xFF"), teUTF8, u"a\u00E9\u00FF", {{1, 1, false}, {2, 1, false}, {1, 1, true}}},
      {B("\xEF\xBB\xBF"), teUTF8, u"\uFEFF", {{3, 1, false}}},
      {B("\xF0\x9F\x98\x80\xC0"), teUTF8, u"\U0001F600\u00C0", {{4, 2, false}, {1, 1, true}}},
      {B("\xE9\x81"), teWindows1252, u"\u00E9\u0081", {{1, 1, false}, {1, 1, false}}},
      {B("\xFF\xFE" "A", 3), teUTF16LE, u"\uFEFF\uFFFD", {{2, 1, false}, {1, 1, true}}},
      {B("\0A", 2), teUTF16BE, u"A", {{2, 1, false}}},
  };
  for (const Case& c : cases) {
    bool fallback = false;
    std::vector<TTextPiece> pieces;
    EXPECT_EQ(DecodeTextPieces(c.bytes, c.encoding, &fallback, &pieces),
              QStringView(c.text).toString())
        << c.bytes.toHex().toStdString();
    // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.bytes.toHex().toStdString();
    bool anyFallback = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].Bytes, c.pieces[i].Bytes) << i;
      EXPECT_EQ(pieces[i].Length, c.pieces[i].Length) << i;
      EXPECT_EQ(pieces[i].Fallback, c.pieces[i].Fallback) << i;
      anyFallback |= c.pieces[i].Fallback;
    }
    // The flag sums up the pieces: true exactly when at least one of them fell back.
    EXPECT_EQ(fallback, anyFallback);
    // The flag may be null and the list left out; the text must not change.
    EXPECT_EQ(DecodeTextPieces(c.bytes, c.encoding, nullptr), QStringView(c.text).toString());
  }
}

TEST(TextCodec, EncodesWithOptionalMark) {
  const String text = QString::fromUtf16(u"A\u00E9\u20AC");
  EXPECT_EQ(EncodeText(text), B("A\xC3\xA9\xE2\x82\xAC"));
  EXPECT_EQ(EncodeText(text, teUTF8, true), B("\xEF\xBB\xBF" "A\xC3\xA9\xE2\x82\xAC"));
  // Two bytes of mark and three units of two bytes make 8. The low byte comes first, so U+20AC is
  // written AC 20; the big-endian line below has 20 AC.
  EXPECT_EQ(EncodeText(text, teUTF16LE, true), B("\xFF\xFE" "A\0\xE9\0\xAC\x20", 8));
  EXPECT_EQ(EncodeText(text, teUTF16BE), B("\0A\0\xE9\x20\xAC", 6));
  // U+20AC has a Windows-1252 byte, 80, but U+4E00 has none and becomes a question mark.
  EXPECT_EQ(EncodeText(QString::fromUtf16(u"\u00E9\u20AC\u4E00"), teWindows1252), B("\xE9\x80?"));
  EXPECT_EQ(ByteOrderMark(teWindows1252), QByteArray());
  // teWindows1252 is left out because it has no mark from which DecodeText could recognize it.
  for (TTextEncoding e : {teUTF8, teUTF16LE, teUTF16BE}) {
    const QByteArray bytes = EncodeText(text, e, true);
    const TDecodedText back = DecodeText(bytes);
    EXPECT_EQ(back.Text, text);
    EXPECT_EQ(back.Encoding, e);
    // Naming the encoding still drops a matching mark, unlike DecodeTextPieces, which keeps it as
    // U+FEFF.
    EXPECT_EQ(DecodeText(bytes, e), text);
  }
}

TEST(TextCodec, SplitLinesAcceptsEveryLineBreak) {
  // A break ends a line and does not start another, so "a\r\n" would be one line, "\n" is one
  // empty line and empty text has none. CR LF counts as one break, but LF CR as two, which is why
  // "a\n\rb" has an empty line in the middle.
  struct Case {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\n\r\n", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(S(c.text)), c.lines) << c.text;
}

TEST(TextCodec, FilesAreWrittenWholeOrNotAtAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String name = dir.filePath(S("out.txt"));
  WriteTextFile(name, S("line 1\r\nline 2\r\n"), teUTF8, true);
  EXPECT_EQ(ReadFileBytes(name), B("\xEF\xBB\xBFline 1\r\nline 2\r\n"));
  const TDecodedText back = ReadTextFile(name);
  EXPECT_EQ(back.Text, S("line 1\r\nline 2\r\n"));
  EXPECT_TRUE(back.HasBOM);

  WriteFileAtomic(name, B("new"));
  // The new content is shorter than the old, so writing over it without cutting the file would
  // leave a tail here.
  EXPECT_EQ(ReadFileBytes(name), B("new"));
  // No temporary files are left beside the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{S("out.txt")});

  // A target that cannot be created leaves nothing behind and says why.
  const String bad = dir.filePath(S("missing/out.txt"));
  try {
    WriteFileAtomic(bad, B("x"));
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    // Only the start is compared; the reason that follows the name is left open.
    EXPECT_TRUE(e.Message().startsWith(S("Cannot create file \"") + bad + S("\". ")))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(bad));
  try {
    ReadFileBytes(bad);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(S("Cannot open file \"") + bad + S("\". ")));
  }
}

// Large files are read into one buffer of their size; every byte arrives, also the last ones
// of a size that is no multiple of a page.
TEST(TextCodec, ReadsLargeFilesWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String name = dir.filePath(S("large.nc"));
  QByteArray bytes;
  // Stops at the first whole line that reaches 5242880 + 123 bytes, so the size ends a little past
  // a page boundary. The line numbers differ, so a block that was repeated or moved would show.
  for (int i = 0; bytes.size() < (5 << 20) + 123; ++i)
    bytes += "N" + QByteArray::number(i) + " G1 X" + QByteArray::number(i % 977) + "\r\n";
  WriteFileAtomic(name, bytes);
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
  EXPECT_TRUE(ReadFileBytes(name) == bytes);
}

// A save never puts a regular file in the place of a device, a pipe or a symbolic link.
TEST(TextCodec, SavesGoThroughLinksAndIntoSpecialFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Uses lstat, which reports a link as a link and does not follow it. The result is 0 if the path
  // does not exist, which matches no file kind.
  auto kind = [](const String& AName) {
    struct stat info;
    return ::lstat(QFile::encodeName(AName).constData(), &info) == 0 ? info.st_mode & S_IFMT
                                                                     : mode_t(0);
  };

  // A link to a file: the file gets the data, the link stays a link.
  const String target = dir.filePath(S("target.txt"));
  const String link = dir.filePath(S("link.txt"));
  WriteFileAtomic(target, B("old"));
  ASSERT_TRUE(QFile::link(target, link));
  WriteFileAtomic(link, B("new"));
  EXPECT_EQ(kind(link), mode_t(S_IFLNK));
  EXPECT_EQ(ReadFileBytes(target), B("new"));
  // A link to a file not there yet: the file is made where the link points.
  const String later = dir.filePath(S("later.txt"));
  const String dangling = dir.filePath(S("dangling.txt"));
  ASSERT_TRUE(QFile::link(later, dangling));
  WriteFileAtomic(dangling, B("made"));
  EXPECT_EQ(kind(dangling), mode_t(S_IFLNK));
  EXPECT_EQ(ReadFileBytes(later), B("made"));

  // A pipe takes the data as it comes.
  const String fifo = dir.filePath(S("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The reader must be open before the write, since opening a pipe for writing normally waits for
  // one. O_NONBLOCK keeps this open from waiting for a writer in turn, which in a single thread
  // would never come.
  const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WriteFileAtomic(fifo, B("through"));
  // Zero-filled, so the 7 bytes read end in a zero and can be compared as a string.
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(QByteArray(buffer), B("through"));
  ::close(reader);
  EXPECT_EQ(kind(fifo), mode_t(S_IFIFO));

  // Devices: one that takes everything, one that is always full (its error is reported).
  WriteFileAtomic(S("/dev/null"), B("gone"));
  EXPECT_EQ(kind(S("/dev/null")), mode_t(S_IFCHR));
  // Not every system has this device, so the check runs only where it exists.
  if (QFile::exists(S("/dev/full"))) {
    try {
      WriteFileAtomic(S("/dev/full"), B("x"));
      ADD_FAILURE() << "no error";
    } catch (const EWriteError& e) {
      EXPECT_TRUE(e.Message().startsWith(S("Cannot write file \"/dev/full\". ")))
          << e.Message().toStdString();
    }
    EXPECT_EQ(kind(S("/dev/full")), mode_t(S_IFCHR));
  }
  // No temporary files are left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
            (QStringList{S("dangling.txt"), S("later.txt"), S("link.txt"), S("pipe"),
                         S("target.txt")}));
}

TEST(TextCodec, AFailedWriteKeepsTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String name = dir.filePath(S("keep.txt"));
  WriteFileAtomic(name, B("old"));
  // The folder becomes read-only: the temporary file cannot be made, the old file stays.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  // Permissions do not bind a privileged user such as root, so a trial file shows whether the
  // folder really refuses writes.
  const bool canStillWrite = QFile(dir.filePath(S("probe"))).open(QIODevice::WriteOnly);
  if (!canStillWrite) {
    EXPECT_THROW(WriteFileAtomic(name, B("new")), EFCreateError);
    EXPECT_EQ(ReadFileBytes(name), B("old"));
  }
  // Write access has to come back before the test ends, or QTemporaryDir could not remove its
  // content. The skip follows it because GTEST_SKIP returns from the test at once.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (canStillWrite) GTEST_SKIP() << "folder permissions do not apply to this user";
}
