// What the RTF writer takes whole: mini-HTML fragments turned into its runs, the body of
// another RTF document with its fonts and colours renumbered, the two header tables read
// back, and pictures as Windows metafile groups.

#include "source/memo/memo_rtf.h"

#include <cmath>

namespace orv {

namespace {

// The text between the first two double quotes after Name in Attributes (empty when absent).
String QuotedValue(const String& Attributes, const String& Name) {
  // The search starts behind Name, so with FACE and the attributes SIZE="2" FACE="Arial" the
  // result is Arial, not 2. A missing closing quote also gives an empty result.
  const qsizetype at = Attributes.indexOf(Name);
  if (at < 0) return {};
  const qsizetype open = Attributes.indexOf(u'"', at + Name.size());
  if (open < 0) return {};
  const qsizetype close = Attributes.indexOf(u'"', open + 1);
  if (close < 0) return {};
  return Attributes.mid(open + 1, close - open - 1);
}

// Replaces the first occurrence of From found without regard to case while one exists.
void ReplaceEach(String& S, const char* From, const String& To) {
  // Each search starts again at the front, so To must not contain From, or the loop would never
  // end.
  const QLatin1String from(From);
  for (qsizetype at = S.indexOf(from, 0, Qt::CaseInsensitive); at >= 0;
       at = S.indexOf(from, 0, Qt::CaseInsensitive))
    S.replace(at, from.size(), To);
}

struct TNamedColor {
  const char* Name;
  uint32_t Color;
};

// Values are $00BBGGRR, so red is 0x0000FF. Those with high byte $FF are system colours, which
// AddColor resolves later. The names must be lower case, as HtmlColor lowers its input before
// comparing.
constexpr TNamedColor HtmlColorNames[] = {
    {"clred", 0x0000FF},          {"clblack", 0},
    {"clblue", 0xFF0000},         {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},         {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},      {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},         {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},         {"clolive", 0x008080},
    {"clnavy", 0x800000},         {"clpurple", 0x800080},
    {"clteal", 0x808000},         {"clmaroon", 0x000080},
    {"clbackground", 0xFF000001}, {"clactivecaption", 0xFF000002},
    {"clinactivecaption", 0xFF000003}, {"clmenu", 0xFF000004},
    {"clwindow", 0xFF000005},     {"clwindowframe", 0xFF000006},
    {"clmenutext", 0xFF000007},   {"clwindowtext", 0xFF000008},
    {"clcaptiontext", 0xFF000009}, {"clactiveborder", 0xFF00000A},
    {"clinactiveborder", 0xFF00000B}, {"clappworkspace", 0xFF00000C},
    {"clhighlight", 0xFF00000D},  {"clhighlighttext", 0xFF00000E},
    {"clbtnface", 0xFF00000F},    {"clbtnshadow", 0xFF000010},
    {"clgraytext", 0xFF000011},   {"clbtntext", 0xFF000012},
    {"clinactivecaptiontext", 0xFF000013}, {"clbtnhighlight", 0xFF000014},
    {"cl3ddkshadow", 0xFF000015}, {"cl3dlight", 0xFF000016},
    {"clinfotext", 0xFF000017},   {"clinfobk", 0xFF000018},
};

// "#RRGGBB" (each digit read as the original does: below "A" its code minus 48, else its code
// minus 55) or a colour name; an unknown name gives 0.
int32_t HtmlColor(const String& Value) {
  // #FF8000 gives 255 + 128 * 256 + 0 = 33023, which is $0080FF. Digits that are missing count as
  // 0, so #FF is plain red. Letters must be upper case, since "a" would count as 42; AddHTML
  // passes upper-case text.
  if (Value.startsWith(u'#')) {
    auto digit = [&](int i) {
      const int c = i < Value.size() ? Value[i].unicode() : '0';
      return c < 'A' ? c - 48 : c - 55;
    };
    // Unsigned, so that digits out of range wrap as the original's do instead of overflowing.
    auto pair = [&](int i) { return uint32_t(digit(i)) * 16u + uint32_t(digit(i + 1)); };
    return int32_t(pair(1) + pair(3) * 256u + pair(5) * 65536u);
  }
  const String name = Value.toLower();
  for (const TNamedColor& c : HtmlColorNames)
    if (name == QLatin1String(c.Name)) return int32_t(c.Color);
  return 0;
}

// The leading decimal number of S (0 when none). Digits past the eighth are not read: no size
// or colour part comes near that, and a longer run must not overflow what is computed from it.
int LeadingNumber(const String& S) {
  constexpr int kLargest = 99'999'999;
  int n = 0;
  for (QChar c : S) {
    // With n at 12345678 a ninth digit is refused, as n already exceeds 9999999. Leading zeros
    // leave n at 0 and so don't use up the limit.
    if (!c.isDigit() || n > kLargest / 10) break;
    n = n * 10 + c.digitValue();
  }
  return n;
}

}  // namespace

// ---- mini-HTML ----------------------------------------------------------------------------------

void TRTFEngine::AddHTML(const String& Source) {
  // A working copy, because the loop below consumes the markup from the front.
  String s = Source;
  const TRTFFont defaultFont;
  TRTFFont linkFont = defaultFont;
  linkFont.Color = 0xFF0000;
  if (s.contains(u'&')) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&&"},      {"&quot;", "\""},     {"&sect;", "\u00A7"},
        {"&permil;", "\u2030"}, {"&reg;", "\u00AE"}, {"&copy;", "\u00A9"},
        {"&para;", "\u00B6"},  {"&trade;", "\u2122"}, {"&euro;", "\u20AC"},
        {"&pound;", "\u00A3"}, {"&dollar;", "$"}};
    // Rounds until one replaces nothing; in each, every entity at its first occurrence.
    for (bool changed = true; changed;) {
      // A replacement can complete another entity with the text behind it, hence the repeated
      // rounds. They come to an end because each replacement is shorter than its entity.
      changed = false;
      for (const auto& [entity, text] : entities) {
        const qsizetype at = s.indexOf(QLatin1String(entity), 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        s.replace(at, qsizetype(strlen(entity)), QString::fromUtf8(text));
        changed = true;
      }
    }
  }
  // "<#name>" becomes "#name".
  for (qsizetype at = s.indexOf(QLatin1String("<#")); at >= 0;
       at = s.indexOf(QLatin1String("<#"), at)) {
    // Losing its opening bracket keeps the name from being read as a tag by the main loop.
    s.remove(at, 1);
    const qsizetype close = s.indexOf(u'>', at);
    if (close >= 0) s.remove(close, 1);
  }
  // CR LF becomes one <BR>, and a lone LF disappears.
  s.replace(QLatin1String("\r"), QLatin1String("<BR>"));
  s.remove(u'\n');

  // While hidden is set, text is dropped but tags still take effect. listStarted is true between
  // <UL> and its first <LI>.
  bool hidden = false, inLink = false, listStarted = false;
  int listLevel = 0;
  String linkTarget, linkText;
  // Back to the default font, as after a link and at "</FONT>".
  auto backToDefaultFont = [&] {
    AddFont(defaultFont);
    AddForeColor(defaultFont.Color);
    // FFontSize counts half-points, hence the doubling: the default 8 points compare as 16.
    if (defaultFont.Size * 2 != FFontSize) AddFontSize(defaultFont.Size * 2);
  };
  while (!s.isEmpty()) {
    // lineBreak merely leaves the inner loop; the outer one resumes with what is left of s.
    bool lineBreak = false;
    while (!s.isEmpty() && !lineBreak) {
      // The text before the next tag.
      const qsizetype lt = s.indexOf(u'<');
      String run = lt < 0 ? s : s.left(lt);
      // Removed before the entities are replaced, because that changes the length of run.
      s.remove(0, run.size());
      ReplaceEach(run, "&nbsp;", QStringLiteral(" "));
      // Angle brackets are decoded only here, after the text has been cut off at the next tag;
      // decoded earlier, they would be taken for markup.
      ReplaceEach(run, "&lt;", QStringLiteral("<"));
      ReplaceEach(run, "&gt;", QStringLiteral(">"));
      if (!run.isEmpty() && !hidden) {
        // Link text is held back until </A>, where AddHyperLink writes it together with its
        // target.
        if (inLink) linkText = run;
        else AddText(run);
      }
      // A bracket with at most one character behind it can't be a tag and ends the input. This
      // also makes sure that s[2] exists below.
      if (s.startsWith(u'<') && s.size() <= 2) {
        s.clear();
        break;
      }
      // With the run removed, s is either empty or starts with a bracket, so this only catches the
      // empty case.
      if (!s.startsWith(u'<') || s.size() < 3) continue;
      const bool closing = s[1] == u'/' && s.size() >= 4;
      // Two letters are enough to choose a branch, so the order of the tests matters: <U> must be
      // tested before the general U branch, which handles <UL>.
      const QChar a = closing ? s[2].toUpper() : s[1].toUpper();
      const QChar b = closing ? s[3].toUpper() : s[2].toUpper();
      const qsizetype gt = s.indexOf(u'>');
      // A tag without its closing bracket takes in the rest of the input, which is cleared once
      // the tag has been handled.
      const String tag = gt < 0 ? s : s.left(gt + 1);
      const String upper = tag.toUpper();
      if (!closing) {
        if (a == u'B' && b == u'>') {
          AddBold(true);
        } else if (a == u'B' && b == u'R') {
          AddNewLine();
          lineBreak = true;
        } else if (a == u'I' && b == u'>') {
          AddItalic(true);
        } else if (a == u'U' && b == u'>') {
          AddUnderLine(true);
        } else if (a == u'U') {
          ++listLevel;
          // Writes the first bullet at once. A second <UL> inside an open list adds nothing here,
          // as StartBullet returns early.
          StartBullet(QStringLiteral("Symbol"), 7);
          listStarted = true;
          lineBreak = true;
        } else if (a == u'L') {
          // The first item uses the bullet that <UL> has written; later ones get theirs from
          // AddNewLine.
          if (listStarted) listStarted = false;
          else AddNewLine();
        } else if (a == u'S' && b == u'>') {
          AddStrikeOut(true);
        } else if (a == u'S' && upper.startsWith(QLatin1String("<STYLE>"))) {
          hidden = true;
        } else if (a == u'A' && upper.contains(QLatin1String("HREF"))) {
          const qsizetype at = tag.toUpper().indexOf(QLatin1String("HREF"));
          // Cut from tag, not from upper, because the case of letters in a link target can matter.
          linkTarget = QuotedValue(tag.mid(at), QStringLiteral(""));
          inLink = true;
        } else if (a == u'F' && gt >= 0) {
          // Skips "<FONT". Values come from the upper-case copy, which suits HtmlColor's digits
          // and the font table's search without regard to case.
          const String attributes = upper.mid(5);
          if (attributes.contains(QLatin1String("FACE")))
            AddFontName(QuotedValue(attributes, QStringLiteral("FACE")));
          // The leading blank keeps an attribute such as BGCOLOR from matching.
          if (attributes.contains(QLatin1String(" COLOR"))) {
            const String value = QuotedValue(attributes, QStringLiteral(" COLOR"));
            if (!value.isEmpty()) AddForeColor(HtmlColor(value));
          }
          if (const qsizetype at = attributes.indexOf(QLatin1String("SIZE")); at >= 0) {
            const qsizetype quote = attributes.indexOf(u'"', at);
            const int n = quote < 0 ? 0 : LeadingNumber(attributes.mid(quote + 1));
            // Sizes 1 to 5 are HTML steps and others are points, both turned into half-points: 3
            // gives 24, which is 12 points, and 10 gives 20, which is 10 points.
            AddFontSize(n >= 1 && n <= 5 ? 12 + 4 * n : 2 * n);
          }
        } else if ((a == u'H' && b == u'R') || a == u'P') {
          lineBreak = a == u'H';
        } else if (a == u'Z') {
          hidden = true;
        }
        // <IMG: the engine has no image list, so pictures write nothing.
      } else {
        if (a == u'B' && b == u'>') {
          AddBold(false);
        } else if (a == u'B') {
          if (FForeColor != 0) AddForeColor(defaultFont.Color);
          else AddBold(false);
        } else if (a == u'I') {
          // No second letter is checked, so this ends italics for any closing tag that starts with
          // I.
          AddItalic(false);
        } else if (a == u'U' && (b == u'>' || listLevel < 1)) {
          // Until a <UL> has been seen, a closing tag starting with U counts as the end of
          // underlining.
          AddUnderLine(false);
        } else if (a == u'U') {
          EndBullet();
          listStarted = false;
        } else if (a == u'L') {
          AddNewLine();
          lineBreak = true;
        } else if (a == u'S' && b == u'T' && hidden) {
          // Tested only while text is hidden, so that </STRIKE> elsewhere gets through to the
          // strike-out branch.
          hidden = false;
        } else if (a == u'S' && (b == u'U' || b == u'H')) {
          // sub-, superscript and shadow write nothing
        } else if (a == u'S') {
          AddStrikeOut(false);
        } else if (a == u'A') {
          if (inLink) {
            AddHyperLink(linkTarget, linkText, linkFont.Name, linkFont.Color, linkFont.Size);
            // The link is a group with its own font and colour; the font settings for the text
            // after it are written out here.
            backToDefaultFont();
          }
          inLink = false;
        } else if (a == u'F') {
          backToDefaultFont();
        } else if (a == u'P') {
          lineBreak = true;
        } else if (a == u'Z') {
          hidden = false;
        }
      }
      if (gt < 0) s.clear();
      else s.remove(0, gt + 1);
    }
  }
}

// ---- RTF fragments --------------------------------------------------------------------------------

String TRTFEngine::TranslateRtfWord(const String& Word, const TFontTable& Fonts,
                                    const TColorTable& Colors) {
  static const char* const passThrough[] = {
      "\\ql",       "\\qc",       "\\qr",        "\\par",       "\\tab",    "\\b",
      "\\b0",       "\\i",        "\\i0",        "\\ul",        "\\ulnone", "\\highlight0",
      "\\strike",   "\\strike0",  "\\ltrpar",    "\\pntext",    "\\pnlvlblt", "\\pnindent0",
      "\\pntxtb",   "\\'B7",      "\\*",         "\\pn",        "\\up0",    "\\dn4",
      "\\up4",      "\\page",     "\\li720",     "\\fi-720"};
  // Inside a table of this engine \pard is dropped, since it would cancel \intbl and take the
  // paragraph out of its cell.
  if (!FStartTable && Word.compare(QLatin1String("\\pard"), Qt::CaseInsensitive) == 0)
    return Word;
  // Must come before the renumbering: \highlight0 switches highlighting off and is not to be
  // looked up as colour 0.
  for (const char* w : passThrough)
    if (Word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return Word;
  // The word's name and its number.
  qsizetype from = -1, to = -1;
  // Finds the first run of digits: \fs24 splits into \fs and 24, and \fi-360 into \fi- and 360,
  // the minus staying with the name. So n is never negative, and the checks below need only an
  // upper bound.
  for (qsizetype i = 0; i < Word.size(); ++i)
    if (Word[i].isDigit()) {
      if (from < 0) from = i;
      to = i + 1;
    } else if (from >= 0) {
      break;
    }
  const int n = from < 0 ? 0 : Word.mid(from, to - from).toInt();
  const String name = from < 0 ? Word : Word.left(from) + Word.mid(to);
  if (name == QLatin1String("\\cf") || name == QLatin1String("\\highlight")) {
    if (n >= Colors.Count()) return {};
    // The number is looked up in the source's table and its colour entered in this engine's: \cf2
    // becomes \cf5 if that colour has index 5 here.
    return name + QString::number(ColorIndex(Colors.Color(n)));
  }
  if (name == QLatin1String("\\f")) {
    if (n >= Fonts.Count()) return {};
    return FontCode(Fonts.FaceName(n));
  }
  if (name == QLatin1String("\\pnf")) {
    if (n >= Fonts.Count()) return {};
    // Registers the face first, because FontIndex only searches and would return -1 for a new one.
    FontCode(Fonts.FaceName(n));
    return name + QString::number(FontIndex(Fonts.FaceName(n)));
  }
  if (name == QLatin1String("\\fs") || name == QLatin1String("\\li") ||
      name == QLatin1String("\\fi-"))
    return name + QString::number(n);
  return {};
}

void TRTFEngine::AddRTF(const String& S) {
  // Scratch tables for the source document, used to look up its numbers; only fonts and colours
  // that the body refers to reach the engine's own tables.
  TFontTable fonts;
  TColorTable colors;
  fonts.LoadFonts(S);
  colors.LoadColors(S);
  String body = S;
  const qsizetype view = S.indexOf(QLatin1String("\\viewkind"));
  if (S.contains(QLatin1String("{\\rtf1")) && view >= 0) {
    // Ten characters are \viewkind and its one-digit number. The last brace goes too, as it closes
    // the source's outer group, while GetText writes its own. Text without this header is
    // translated whole.
    body = S.mid(view + 10);
    if (body.startsWith(QLatin1String("\\uc1"))) body.remove(0, 4);
    if (const qsizetype last = body.lastIndexOf(u'}'); last >= 0) body.truncate(last);
  }
  String out, word;
  // A word is complete only when a blank, a brace or the next backslash arrives, so each of these
  // flushes it before being handled itself.
  auto flush = [&] {
    if (word.isEmpty()) return;
    out += TranslateRtfWord(word, fonts, colors);
    word.clear();
  };
  for (QChar c : body) {
    if (c == u' ') {
      flush();
      out += c;
    } else if (c == u'\\') {
      flush();
      word = c;
    } else if (c == u'{' || c == u'}') {
      flush();
      out += c;
    } else if (!word.isEmpty()) {
      // Characters behind a backslash are collected into the word; those outside a word are copied
      // unchanged.
      word += c;
    } else {
      out += c;
    }
  }
  FText += out;  // a word still pending at the end is dropped
}

void TFontTable::LoadFonts(const String& RTFString) {
  const qsizetype at = RTFString.indexOf(QLatin1String("{\\fonttbl"));
  if (at < 0) return;
  String t = RTFString.mid(at + 9);
  while (t.startsWith(u' ')) t.remove(0, 1);
  // ";}}" ends the last entry and the table together. A table whose entries aren't groups of their
  // own is ignored.
  const qsizetype end = t.indexOf(QLatin1String(";}}"));
  if (!t.startsWith(u'{') || end < 0) return;
  t.truncate(end + 4);
  for (qsizetype close = t.indexOf(QLatin1String(";}")); !t.isEmpty() && close >= 0;
       close = t.indexOf(QLatin1String(";}"))) {
    const String entry = t.left(close);
    // The name follows the first blank after the last control word: "{\f0\fnil Times New Roman"
    // gives "Times New Roman", with its inner blanks kept.
    const qsizetype slash = entry.lastIndexOf(u'\\');
    const qsizetype blank = slash < 0 ? -1 : entry.indexOf(u' ', slash);
    if (blank >= 0) AddFont(entry.mid(blank + 1));
    t.remove(0, close + 2);
  }
}

void TColorTable::LoadColors(const String& RTFString) {
  const qsizetype at = RTFString.indexOf(QLatin1String("{\\colortbl"));
  if (at < 0) return;
  String t = RTFString.left(RTFString.size() - 1).mid(at + 10);
  // Colour entries hold no groups, so the first closing brace ends the table.
  const qsizetype close = t.indexOf(u'}');
  if (close < 0) return;
  t.truncate(close);
  auto trimLeft = [&t] {
    while (t.startsWith(u' ')) t.remove(0, 1);
  };
  trimLeft();
  if (t.startsWith(u';')) {
    t.remove(0, 1);
    AddColor(0);
  }
  trimLeft();
  if (const qsizetype slash = t.indexOf(u'\\'); slash > 0) t.remove(0, slash);
  auto number = [](const String& Entry, const char* Word) {
    const qsizetype w = Entry.indexOf(QLatin1String(Word));
    // The remainder keeps each part within one byte, so that it can't spill into the next colour:
    // 300 becomes 44. A part that is absent counts as 0.
    return w < 0 ? 0 : LeadingNumber(Entry.mid(w + qsizetype(strlen(Word)))) % 256;
  };
  // Only entries ended by a semicolon count. \red255\green128\blue0; adds 255 + 128 * 256 = 33023.
  for (qsizetype semi = t.indexOf(u';'); semi >= 0; semi = t.indexOf(u';')) {
    const String entry = t.left(semi + 1);
    AddColor(number(entry, "\\red") + number(entry, "\\green") * 256 +
             number(entry, "\\blue") * 65536);
    t.remove(0, semi + 1);
  }
}

// ---- pictures ------------------------------------------------------------------------------------

namespace {

// x as 8 (or 4) upper-case hexadecimal digits with the byte pairs reversed.
String LittleEndian(uint32_t X, int Bytes) {
  // The lowest byte comes first: 0x12345678 in four bytes gives 78563412. With two bytes, the
  // upper half of X is left out.
  String out;
  for (int i = 0; i < Bytes; ++i)
    out += QStringLiteral("%1").arg((X >> (8 * i)) & 0xFF, 2, 16, QChar(u'0')).toUpper();
  return out;
}

// X * 25.3 to the nearest integer, a half to the even neighbour.
int Twips(int X) { return int(std::nearbyint(X * 253 / 10.0)); }

}  // namespace

String TRTFEngine::AddBitmapPicture(const QByteArray& Bmp, int Width, int Height) {
  // 14 bytes is the length of a BMP file header, which is read here and left out of the data
  // below.
  if (Bmp.size() < 14 || Width <= 0 || Height <= 0) return {};
  // The cast to uint8_t stops bytes from 0x80 up from being sign-extended, which would spoil the
  // size put together from them.
  const auto byte = [&](int i) { return uint32_t(uint8_t(Bmp[i])); };
  const uint32_t fileSize = byte(2) | (byte(3) << 8) | (byte(4) << 16) | (byte(5) << 24);
  // Taken from the size field in the header, not from Bmp.size(), so the field has to be right. A
  // file of 1000 bytes gives n = 507, and n + 36 = 543 goes into the first length below.
  const uint32_t n = fileSize / 2 + 7;
  const String h16 = LittleEndian(uint32_t(Height), 2), w16 = LittleEndian(uint32_t(Width), 2);
  // A width of 100 gives \picw2530, and a width of 5 gives 126.5, rounded to 126.
  String group = QStringLiteral("{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw%1\\pich%2"
                                "\\picbmp\\picbpp4\r\n")
                     .arg(Twips(Width))
                     .arg(Twips(Height));
  group += QStringLiteral("010009000003") + LittleEndian(n + 36, 4) + QStringLiteral("0000") +
           LittleEndian(n, 4) + QStringLiteral("0000050000000b0200000000050000000c02") + h16 +
           w16 + QStringLiteral("05000000090200000000050000000102ffffff000400000007010300") +
           LittleEndian(n, 4) + QStringLiteral("430f2000cc000000") + h16 + w16 +
           QStringLiteral("00000000") + h16 + w16 + QStringLiteral("00000000\r\n");
  const QByteArray data = Bmp.mid(14);
  // Each line of the dump holds 64 bytes as 128 digits; the last may be shorter.
  for (qsizetype i = 0; i < data.size(); i += 64)
    group += QString::fromLatin1(data.mid(i, 64).toHex().toUpper()) + QStringLiteral("\r\n");
  group += QStringLiteral("030000000000}\r\n}\r\n");
  // Added directly, so the flags AppendToken keeps for blanks and new lines stay as they were.
  FText += group;
  return group;
}

}  // namespace orv
