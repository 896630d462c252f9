// A line kept in its bytes, edited: the pieces an edit leaves keep their bytes, in every
// encoding, whatever the edit puts around them.

#include "source/memo/memo_kept_line.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Runs EditedLineBytes over a table of old bytes, encoding, tab size and newly shown text, and
// compares the bytes it returns. A byte that is not valid UTF-8 is shown as the character of the
// same value, so FF appears as U+00FF. Where that character survives the edit the single byte
// comes back, while a newly typed one is encoded as C3 BF.
TEST(KeptLine, AnEditKeepsTheBytesOfWhatItLeaves) {
  struct Case {
    const char* Name;
    QByteArray Old;
    TTextEncoding Encoding;
    // How a tab appears in the shown text: -1 as a tab, 0 as nothing, otherwise as that many
    // blanks.
    int TabSize;
    const char16_t* NewShown;
    QByteArray Expected;
  };
  // A tab survives only while its blanks are whole; typing inside them turns the rest into real
  // blanks. A stray last UTF-16 byte is kept only at the end, since text after it would be
  // misaligned, so there it becomes an encoded U+FFFD.
  const Case cases[] = {
      {"nothing changed", "X1 \xFF", teUTF8, -1, u"X1 \u00FF", "X1 \xFF"},
      {"word changed after the byte", "\xFF X1", teUTF8, -1, u"\u00FF X25", "\xFF X25"},
      {"word changed between two bytes", "\xFF X1 \xFE", teUTF8, -1, u"\u00FF X2 \u00FE",
       "\xFF X2 \xFE"},
      {"blanks taken out around bytes", "A \xFF B \xFE C", teUTF8, -1,
       u"A\u00FFB\u00FEC", "A\xFF" "B\xFE" "C"},
      {"the byte itself taken out", "A\xFF" "B", teUTF8, -1, u"AB", "AB"},
      {"a new letter like the byte is UTF-8", "\xFF", teUTF8, -1, u"\u00FF\u00FF",
       "\xFF\xC3\xBF"},
      {"all replaced", "\xFF\xFE", teUTF8, -1, u"G0", "G0"},
      {"four-byte character kept whole", "\xF0\x9F\x98\x80\xFF", teUTF8, -1,
       u"\U0001F600\u00FF!", "\xF0\x9F\x98\x80\xFF!"},
      {"tab shown as blanks", "\tX1\tY1", teUTF8, 4, u"    X2    Y1", "\tX2\tY1"},
      {"typed inside a tab's blanks", "\tX1", teUTF8, 4, u"  a  X1", "  a  X1"},
      {"tab shown as nothing", "\tX1", teUTF8, 0, u"X2", "\tX2"},
      {"tab seen as a tab", "\tX1", teUTF8, -1, u"\tX2", "\tX2"},
      {"UTF-16 stray last byte", QByteArray("X\0" "A", 3), teUTF16LE, -1, u"Y\uFFFD",
       QByteArray("Y\0" "A", 3)},
      {"UTF-16 text after a stray byte makes it a character", QByteArray("X\0" "A", 3),
       teUTF16LE, -1, u"X\uFFFDY", QByteArray("X\0\xFD\xFFY\0", 6)},
      {"UTF-16 low half of a pair changed", QByteArray("\x3D\xD8\x00\xDE", 4), teUTF16LE, -1,
       u"\U0001F601", QByteArray("\x3D\xD8\x01\xDE", 4)},
      {"UTF-16 BE tab", QByteArray("\0\t\0X", 4), teUTF16BE, 2, u"  Y",
       QByteArray("\0\t\0Y", 4)},
      {"Windows-1252", "\xE9 X1", teWindows1252, -1, u"\u00E9 X2 \u20AC", "\xE9 X2 \x80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditedLineBytes(c.Old, c.Encoding, c.TabSize, QStringView(c.NewShown)),
              c.Expected)
        << c.Name;
}

}  // namespace
}  // namespace orv
