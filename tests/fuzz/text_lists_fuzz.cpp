// Outside text through the string-list parsers and the INI parser. Besides not crashing, what
// is written must read back the same.
#include "platform/classes/inifiles.h"
#include "platform/rtl/textcodec.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text = DecodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))).Text;

  TStringList lines;
  lines.SetText(text);
  // The lines held packed are the lines of a plain split, and a change makes them a list
  // that still holds them.
  QStringList split;
  for (qsizetype p = 0; p < text.size();) {
    qsizetype end = p;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    split.append(text.mid(p, end - p));
    p = end;
    if (p < text.size() && text[p] == u'\r') ++p;
    if (p < text.size() && text[p] == u'\n') ++p;
  }
  if (lines.ToStringList() != split || !(lines.Lines() == TTextLines(split))) abort();
  // Their text is every line followed by the break, as a list of strings would join them.
  String joined;
  for (const String& line : split) joined += line + QStringLiteral("\r\n");
  if (lines.Text() != joined) abort();
  TStringList changed;
  changed.Assign(&lines);
  changed.Add(QString());
  split.append(QString());
  if (changed.ToStringList() != split) abort();
  for (bool strict : {false, true}) {
    lines.SetStrictDelimiter(strict);
    TStringList items;
    items.SetStrictDelimiter(strict);
    items.SetCommaText(text);
    TStringList back;
    back.SetStrictDelimiter(strict);
    back.SetCommaText(items.CommaText());
    // Blanks and NULs inside unquoted items are not kept by design; compare only clean lists.
    bool clean = true;
    for (int i = 0; i < items.Count(); ++i)
      if (items.Strings(i).contains(QChar(0))) clean = false;
    if (clean && !items.Equals(&back)) abort();
  }

  TMemIniFile ini(QString{});
  ini.SetStrings(&lines);
  TStringList sections, keys, written;
  ini.ReadSections(&sections);
  for (int s = 0; s < sections.Count(); ++s) {
    ini.ReadSection(sections.Strings(s), &keys);
    for (int k = 0; k < keys.Count(); ++k)
      ini.ReadString(sections.Strings(s), keys.Strings(k), QString());
  }
  ini.GetStrings(&written);
  TMemIniFile again(QString{});
  again.SetStrings(&written);
  TStringList reread;
  again.GetStrings(&reread);
  if (!reread.Equals(&written)) abort();
  return 0;
}
