// Control characters of outside text in a message are quoted so that they cannot act on the
// terminal or the screen; line ends and tabs keep the message's shape, and a backslash of the
// text is doubled so that the quoting cannot be mistaken.

#include "platform/rtl/control_characters.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace std::literals;

namespace orv {
namespace {

TEST(ControlCharacters, AreQuotedVisiblyButLineEndsAndTabsStay) {
  const struct {
    std::u16string_view Text;
    std::u16string_view Shown;
  } cases[] = {
      {u"plain text", u"plain text"},
      {u"", u""},
      {u"N10\x1B[2J", u"N10\\x1B[2J"},
      {u"\x1B]0;title\x07", u"\\x1B]0;title\\x07"},
      {u"a\0b"sv, u"a\\x00b"},
      {u"line\r\nnext\nlast\tcell", u"line\r\nnext\nlast\tcell"},
      {u"over\rwritten", u"over\\x0Dwritten"},
      {u"end\r", u"end\\x0D"},
      {u"del\x7F csi\x9B nbsp\u00A0 \u00FC", u"del\\x7F csi\\x9B nbsp\u00A0 \u00FC"},
      // Typed text that looks like a quoted character stays told apart from one.
      {u"N10\\x1B", u"N10\\\\x1B"},
      {u"\\\x1B", u"\\\\\\x1B"},
      {u"C:\\nc", u"C:\\\\nc"},
  };
  for (const auto& c : cases) {
    const String text = QStringView(c.Text).toString();
    EXPECT_EQ(QuoteControlCharacters(text), QStringView(c.Shown).toString()) << text.toStdString();
  }
}

}  // namespace
}  // namespace orv
