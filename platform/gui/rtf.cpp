/*
 * Converts between QTextDocument and RTF. Writing walks the blocks and their fragments once,
 * building the body while it collects fonts and colours, and then puts the finished tables in
 * front. Reading is a single pass over the bytes: a stack saves the state at each opening brace,
 * control words change the current state, and text goes where the state's destination sends it.
 * Fonts and colours are looked up when text is inserted, so the tables have to come before the
 * text that uses them.
 */
#include "platform/gui/rtf.h"

#include "platform/rtl/exceptions.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <vector>

namespace orv {

namespace {
// Twips (1/1440 inch) per pixel at 96 DPI.
constexpr int kTwipsPerPixel = 15;
// Bounds the state stack, which grows by one for each open brace.
constexpr int kMaxGroupDepth = 512;

void AppendEscaped(QByteArray& Out, const QString& Text) {
  for (QChar ch : Text) {
    const char16_t c = ch.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      Out += '\\';
      Out += char(c);
    } else if (c == u'\t') {
      // The space ends the control word; without it, a letter that follows would be read as part
      // of the word.
      Out += "\\tab ";
    } else if (c == u'\n' || c == QChar::LineSeparator) {
      Out += "\\line ";
    } else if (c >= 0x20 && c < 0x80) {
      Out += char(c);
    } else {
      // \uN takes a signed 16-bit number, then one stand-in character for old readers;
      // control characters travel this way too, as raw ones mean nothing in RTF.
      Out += "\\u" + QByteArray::number(int(int16_t(c))) + '?';
    }
  }
}
}  // namespace

bool IsRtf(const QByteArray& Data) { return Data.startsWith("{\\rtf"); }

QByteArray DocumentToRtf(const QTextDocument& Document) {
  // Font 0 is the document's default font, as \deff0 in the header says.
  QStringList fonts{Document.defaultFont().family()};
  QList<QRgb> colors;
  auto fontIndex = [&](const QString& family) {
    qsizetype i = fonts.indexOf(family);
    if (i < 0) {
      fonts << family;
      i = fonts.size() - 1;
    }
    return int(i);
  };
  auto colorIndex = [&](QRgb rgb) {
    qsizetype i = colors.indexOf(rgb);
    if (i < 0) {
      colors << rgb;
      i = colors.size() - 1;
    }
    return int(i) + 1;  // colour 0 is "auto"
  };
  QByteArray body;
  for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat bf = block.blockFormat();
    // \pard resets the paragraph's format, so what the previous paragraph set does not carry over
    // and just the differences are written. Left alignment needs no word.
    body += "\\pard";
    const Qt::Alignment align = bf.alignment();
    if (align & Qt::AlignHCenter) body += "\\qc";
    else if (align & Qt::AlignRight) body += "\\qr";
    else if (align & Qt::AlignJustify) body += "\\qj";
    // Whole pixels times 15: a margin of 20 pixels is written as \li300, and the reader divides it
    // back to 20.
    if (bf.leftMargin() != 0) body += "\\li" + QByteArray::number(int(bf.leftMargin()) * kTwipsPerPixel);
    if (bf.rightMargin() != 0)
      body += "\\ri" + QByteArray::number(int(bf.rightMargin()) * kTwipsPerPixel);
    if (bf.textIndent() != 0)
      body += "\\fi" + QByteArray::number(int(bf.textIndent()) * kTwipsPerPixel);
    body += ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      // Each fragment is a group of its own: its attributes end at the closing brace, so none has
      // to be switched off.
      body += "{\\f" + QByteArray::number(fontIndex(f.font().family()));
      // A font sized in pixels has no positive point size and is written as 10 points. \fs counts
      // half points, so 10.5 becomes \fs21.
      const double points = f.font().pointSizeF() > 0 ? f.font().pointSizeF() : 10.0;
      body += "\\fs" + QByteArray::number(qRound(points * 2));
      if (f.foreground().style() != Qt::NoBrush)
        body += "\\cf" + QByteArray::number(colorIndex(f.foreground().color().rgb()));
      if (f.font().bold()) body += "\\b";
      if (f.font().italic()) body += "\\i";
      if (f.font().underline()) body += "\\ul";
      if (f.font().strikeOut()) body += "\\strike";
      body += ' ';
      AppendEscaped(body, fragment.text());
      body += '}';
    }
    // Written between paragraphs, not after the last, as reading a final \par would add an empty
    // paragraph.
    if (block.next().isValid()) body += "\\par\r\n";
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (int i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(i) + "\\fnil ";
    AppendEscaped(out, fonts[i]);
    out += ";}";
  }
  // The lone semicolon is the empty entry 0, which is why colorIndex counts from 1.
  out += "}\r\n{\\colortbl ;";
  for (QRgb c : colors)
    out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
           "\\blue" + QByteArray::number(qBlue(c)) + ';';
  out += "}\r\n" + body + "\r\n}\r\n";
  return out;
}

namespace {

// What a group may change for itself: copied at an opening brace and brought back at the closing
// one. The tables and the paragraph format outlive groups and so belong to the reader.
struct TRtfState {
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  // HalfPoints 0 means no size was given and Color 0 the automatic colour; Text then leaves that
  // property unset.
  int Font = 0, HalfPoints = 0, Color = 0;
  // What the group is: text, a table being read, or something skipped.
  enum TDestination { dText, dFontTable, dColorTable, dSkip } Destination = dText;
  int UnicodeSkip = 1;
};

class TRtfReader {
public:
  TRtfReader(const QByteArray& Data, QTextDocument& Document)
      : FData(Data), FDocument(Document), FCursor(&Document) {}

  void Read() {
    FDocument.clear();
    FCursor = QTextCursor(&FDocument);
    std::vector<TRtfState> stack;
    TRtfState state;
    qsizetype i = 0;
    const qsizetype n = FData.size();
    int skipChars = 0;
    while (i < n) {
      const char c = FData[i];
      if (c == '{') {
        if (int(stack.size()) >= kMaxGroupDepth) throw EReadError(QStringLiteral("Invalid RTF data"));
        stack.push_back(state);
        ++i;
      } else if (c == '}') {
        // Done while the state still says font table, so an entry without its closing semicolon is
        // stored too.
        FlushFontName(state);
        if (stack.empty()) break;
        state = stack.back();
        stack.pop_back();
        ++i;
        // The outermost group closed: the document ends.
        if (stack.empty()) break;
      } else if (c == '\\') {
        i = ControlWord(i + 1, state, skipChars);
      } else if (static_cast<unsigned char>(c) < 0x20) {
        // Line breaks and other control characters in RTF text mean nothing.
        ++i;
      } else {
        if (skipChars > 0) --skipChars;
        else Text(QString(QChar::fromLatin1(c)), state);
        ++i;
      }
    }
  }

private:
  // Takes the position after the backslash and returns that of the next unread byte. In "\fs24 Hi"
  // the word is fs, the parameter 24, the space is swallowed and reading goes on at H.
  qsizetype ControlWord(qsizetype i, TRtfState& state, int& skipChars) {
    const qsizetype n = FData.size();
    if (i >= n) return i;
    const char c = FData[i];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      if (c == '\'' && i + 2 < n) {
        bool ok = false;
        const int code = FData.mid(i + 1, 2).toInt(&ok, 16);
        if (skipChars > 0) --skipChars;
        else if (ok) Text(QString(QChar(char16_t(code))), state);
        return i + 3;
      }
      // \* marks a destination that a reader may ignore, so the rest of its group is skipped.
      if (c == '*') state.Destination = TRtfState::dSkip;
      else if (c == '\\' || c == '{' || c == '}') Text(QString(QChar::fromLatin1(c)), state);
      else if (c == '~') Text(QString(QChar(0xA0)), state);
      return i + 1;
    }
    qsizetype end = i;
    while (end < n && std::isalpha(static_cast<unsigned char>(FData[end])) && end - i < 32) ++end;
    const QByteArray word = FData.mid(i, end - i);
    bool hasParam = false;
    int param = 0;
    qsizetype p = end;
    if (p < n && (FData[p] == '-' || std::isdigit(static_cast<unsigned char>(FData[p])))) {
      qsizetype q = p + 1;
      while (q < n && std::isdigit(static_cast<unsigned char>(FData[q])) && q - p < 10) ++q;
      // A lone minus or a number too big for int leaves hasParam false and param 0.
      param = FData.mid(p, q - p).toInt(&hasParam);
      p = q;
    }
    if (p < n && FData[p] == ' ') ++p;
    Apply(word, hasParam, param, state, skipChars);
    return p;
  }

  void Apply(const QByteArray& w, bool hasParam, int param, TRtfState& s, int& skipChars) {
    // A switch without a number turns on: \b and \b1 set bold, \b0 clears it.
    const bool on = !hasParam || param != 0;
    if (w == "fonttbl") s.Destination = TRtfState::dFontTable;
    else if (w == "colortbl") s.Destination = TRtfState::dColorTable;
    else if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" ||
             w == "footer" || w == "object" || w == "listtable" || w == "listoverridetable")
      s.Destination = TRtfState::dSkip;
    else if (s.Destination == TRtfState::dFontTable && w == "f") FFontNumber = param;
    else if (s.Destination == TRtfState::dColorTable) {
      if (w == "red") FRed = param;
      else if (w == "green") FGreen = param;
      else if (w == "blue") FBlue = param;
    } else if (s.Destination != TRtfState::dText) {
      // Inside tables and skipped groups, formatting words have no effect on the text.
      return;
    } else if (w == "b") s.Bold = on;
    else if (w == "i") s.Italic = on;
    else if (w == "ul") s.Underline = on;
    else if (w == "ulnone") s.Underline = false;
    else if (w == "strike") s.Strike = on;
    else if (w == "f") s.Font = param;
    else if (w == "fs") s.HalfPoints = std::clamp(param, 0, 3276);
    else if (w == "cf") s.Color = param;
    else if (w == "plain") {
      s.Bold = s.Italic = s.Underline = s.Strike = false;
      s.HalfPoints = 0;
      s.Color = 0;
    } else if (w == "pard") FBlock = QTextBlockFormat();
    else if (w == "ql") FBlock.setAlignment(Qt::AlignLeft);
    else if (w == "qc") FBlock.setAlignment(Qt::AlignHCenter);
    else if (w == "qr") FBlock.setAlignment(Qt::AlignRight);
    else if (w == "qj") FBlock.setAlignment(Qt::AlignJustify);
    else if (w == "li") FBlock.setLeftMargin(param / kTwipsPerPixel);
    else if (w == "ri") FBlock.setRightMargin(param / kTwipsPerPixel);
    else if (w == "fi") FBlock.setTextIndent(param / kTwipsPerPixel);
    else if (w == "par") FCursor.insertBlock(FBlock); else if (w == "line") Text(QString(QChar::LineSeparator), s);
    else if (w == "tab") Text(QStringLiteral("\t"), s);
    else if (w == "uc") s.UnicodeSkip = std::clamp(param, 0, 10);
    else if (w == "u" && hasParam) {
      Text(QString(QChar(char16_t(uint16_t(int16_t(param))))), s);
      skipChars = s.UnicodeSkip;
    }
  }

  void Text(const QString& text, const TRtfState& s) {
    if (s.Destination == TRtfState::dFontTable) {
      // Read passes plain text one character at a time, so the separator arrives alone.
      if (text == QStringLiteral(";")) FlushFontName(s);
      else FFontName += text;
      return;
    }
    if (s.Destination == TRtfState::dColorTable) {
      if (text == QStringLiteral(";")) {
        // An entry without a red value is stored as an invalid colour, which keeps the numbering
        // right and is read as automatic.
        FColors.push_back(FRed < 0 ? QColor() : QColor(FRed & 255, FGreen & 255, FBlue & 255));
        FRed = FGreen = FBlue = -1;
      }
      return;
    }
    if (s.Destination != TRtfState::dText) return;
    QTextCharFormat f;
    // A number the font table never defined leaves the family unset; the colour below is treated
    // alike.
    if (s.Font >= 0 && s.Font < FFonts.size() && !FFonts[s.Font].isEmpty())
      f.setFontFamilies({FFonts[s.Font]});
    if (s.HalfPoints > 0) f.setFontPointSize(s.HalfPoints / 2.0);
    if (s.Color > 0 && s.Color < FColors.size() && FColors[s.Color].isValid())
      f.setForeground(FColors[s.Color]);
    f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.Italic);
    f.setFontUnderline(s.Underline);
    f.setFontStrikeOut(s.Strike);
    // The paragraph takes the attributes in force when its text comes.
    if (FCursor.blockFormat() != FBlock) FCursor.setBlockFormat(FBlock);
    FCursor.insertText(text, f);
  }

  // A font table entry ends with ";" before its group closes.
  void FlushFontName(const TRtfState& s) {
    // Both the semicolon and the closing brace lead here; the number is -1 after the first, so the
    // second does nothing.
    if (s.Destination != TRtfState::dFontTable || FFontNumber < 0) return;
    const QString name = FFontName.trimmed();
    // The list is as long as its highest number, so this limit keeps one large number from growing
    // it without bound; such an entry is dropped.
    if (FFontNumber < 4096) {
      if (FFonts.size() <= FFontNumber) FFonts.resize(FFontNumber + 1);
      FFonts[FFontNumber] = name;
    }
    FFontName.clear();
    FFontNumber = -1;
  }

  const QByteArray& FData;
  QTextDocument& FDocument;
  QTextCursor FCursor;
  QTextBlockFormat FBlock;
  QStringList FFonts;
  QList<QColor> FColors;
  QString FFontName;
  // -1 while no font entry is open; the colour parts below use -1 for a part not given.
  int FFontNumber = -1;
  int FRed = -1, FGreen = -1, FBlue = -1;
};

}  // namespace

void RtfToDocument(const QByteArray& Rtf, QTextDocument& Document) {
  // Checked before the reader clears the document, so data that is not RTF leaves it unchanged.
  // Too deep nesting shows up later, when the old content is already gone.
  if (!IsRtf(Rtf)) throw EReadError(QStringLiteral("Invalid RTF data"));
  TRtfReader(Rtf, Document).Read();
}

}  // namespace orv
