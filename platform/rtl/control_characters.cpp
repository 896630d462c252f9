#include "platform/rtl/control_characters.h"

namespace orv {

String QuoteControlCharacters(const String& AText) {
  auto quoted = [&AText](qsizetype i) {
    const char16_t c = AText[i].unicode();
    if (c == u'\n' || c == u'\t') return false;
    if (c == u'\r') return i + 1 >= AText.size() || AText[i + 1] != u'\n';
    // A backslash of the text is doubled, so that "\x1B" typed is told from an ESC.
    return c == u'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
  };
  qsizetype i = 0;
  while (i < AText.size() && !quoted(i)) ++i;
  if (i == AText.size()) return AText;
  String result = AText.left(i);
  for (; i < AText.size(); ++i) {
    if (AText[i] == u'\\')
      result += QStringLiteral("\\\\");
    else if (quoted(i))
      result += QStringLiteral("\\x") +
                String::number(AText[i].unicode(), 16).toUpper().rightJustified(2, u'0');
    else
      result += AText[i];
  }
  return result;
}

}  // namespace orv
