// HTML, RTF and line-parts exports of the editor's text, and the "HTML Format" clipboard blocks.

#include "source/memo/memo_export.h"

#include "platform/gui/graphics.h"  // the colour constants only: nothing of the GUI is linked
#include "source/memo/memo_rtf.h"
#include "source/memo/memo_settings.h"

namespace orv {

namespace {

// The quote character of the texts below.
constexpr char16_t Q = u'"';

// Text as HTML shows it: markup characters become entities. (The editor's older exports wrote
// "&lt" and "&gt" without the semicolon and left "&" alone, so a script holding "&amp;" or
// "&copy" showed wrongly in the browser.)
String HtmlEscape(const String& Text) {
  String out;
  out.reserve(Text.size() + 8);
  // The text is read once and the entities are written to a separate string, so the "&" of an
  // entity is not escaped again: "a<b&c" becomes "a&lt;b&amp;c".
  for (QChar c : Text) {
    switch (c.unicode()) {
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'&': out += QLatin1String("&amp;"); break;
      default: out += c;
    }
  }
  return out;
}

String HtmlAttribute(const String& Text) {
  // Quotes are replaced after the escaping; done before it, the "&" of "&quot;" would itself
  // become "&amp;".
  return HtmlEscape(Text).replace(QChar(Q), QLatin1String("&quot;"));
}

String HtmlStyleText(uint8_t Style) {
  String text;
  const bool bold = Style & mfsBold, italic = Style & mfsItalic;
  if (bold || italic) {
    text = QLatin1String("font-style:");
    if (bold) text += QLatin1String("bold");
    if (bold && italic) text += u',';
    if (italic) text += QLatin1String("italic");
    text += u';';
  }
  if (Style & mfsUnderline) text += QLatin1String("text-decoration:'underline';");
  return text;
}

TTokenizerOptions OptionsOf(const TMemoExportStyle& Style) {
  TTokenizerOptions o;
  o.CaseSensitive = Style.CaseSensitive;
  o.UrlAware = Style.UrlAware;
  return o;
}

QByteArray ZeroPadded(int Value, int Digits) {
  // The value 97 with 8 digits gives "00000097". A longer number is not cut and would make the
  // header longer than the offsets assume.
  return QByteArray::number(Value).rightJustified(Digits, '0');
}

}  // namespace

TMemoExportStyle TMemoExportStyle::FromSettings(const TScrMemoSettings& Settings) {
  TMemoExportStyle s;
  s.FontName = Settings.Font.Name;
  s.FontSize = Settings.Font.Size;
  s.FontColor = Settings.Font.Color;
  s.FontStyle = Settings.Font.Style;
  s.BkColor = Settings.BkColor;
  s.UrlStyle = Settings.UrlStyle;
  // This is the colour BuildRtf uses for the highlight when a run has no background of its own.
  s.ControlColor = Settings.BkColor;
  s.CaseSensitive = Settings.CaseSensitive;
  s.UrlAware = Settings.UrlAware;
  return s;
}

TResolvedStyle ResolveRunStyle(const TStyle& State, const TScrCustomMemoStyler* Styler,
                               const TMemoExportStyle& Style) {
  const TResolvedStyle plain{Style.FontColor, Style.BkColor, Style.FontStyle};
  TResolvedStyle r = plain;
  auto charStyle = [&r](const TCharStyleValue& C) {
    r.Color = C.TextColor;
    r.FontStyle = C.Style;
    // clNone means the style sets no background, so the one chosen so far stays.
    if (C.BkColor != clNone) r.BkColor = C.BkColor;
  };
  // An index out of the styler's range falls back to the editor's own colours.
  bool valid = true;
  auto element = [&](int Index) {
    if (!Styler || Index < 0 || Index >= Styler->AllStyles()->Count()) {
      valid = false;
      return;
    }
    const TCustomElementStyle& e = *Styler->AllStyles()->Items(Index);
    r.Color = e.FontColor();
    r.FontStyle = e.FontStyle();
    // The background is taken as it is here, even if it is clNone, which AddRtfPart then replaces.
    r.BkColor = e.BGColor();
  };
  if (!Styler) return plain;
  // Comments come before brackets, and brackets before everything else. A URL inside either falls
  // through to the last branch, so that it gets the link style.
  if (State.isComment > 0 && !State.isURL) {
    // An index of -1 selects the general comment style; other values name an element style.
    if (State.index == -1) charStyle(Styler->CommentStyle()->Value());
    else element(State.index);
  } else if (State.isBracket && !State.isURL) {
    element(State.index);
  } else {
    // These tests are not exclusive, and a later one overrides an earlier one: a URL wins over a
    // keyword, and a keyword over a number.
    if (State.isnumber) charStyle(Styler->NumberStyle()->Value());
    if (State.isdelimiter || State.iskeyWord) element(State.index);
    if (State.isURL) charStyle(Style.UrlStyle);
  }
  // One bad index discards everything gathered for the run, including URL colours, so a run does
  // not come out half styled.
  return valid ? r : plain;
}

String HtmlColor(int32_t Color) {
  // Red is in the lowest byte, the reverse of the HTML order: 0x00FF8040 becomes "#4080FF". The
  // top byte is ignored.
  const uint32_t c = uint32_t(Color);
  return u'#' + QStringLiteral("%1%2%3")
                    .arg(c & 0xFF, 2, 16, QChar(u'0'))
                    .arg((c >> 8) & 0xFF, 2, 16, QChar(u'0'))
                    .arg((c >> 16) & 0xFF, 2, 16, QChar(u'0'))
                    .toUpper();
}

TMemoExporter::TMemoExporter(const TScrCustomMemoStyler* Styler, const TMemoExportStyle& Style)
    : FStyler(Styler), FStyle(Style), FTokenizer(Styler, OptionsOf(Style)) {}

QStringList TMemoExporter::BuildHtml(const QStringList& Lines, bool FixedFonts, bool Fragment) {
  QStringList html;
  if (!Fragment) {
    const String link = HtmlColor(FStyle.UrlStyle.TextColor);
    html << QStringLiteral("<HTML>")
         << QStringLiteral("<BODY bgColor=") + HtmlColor(FStyle.BkColor) + " LINK=" + link +
                " VLINK=" + link + " ALINK=" + link + u'>';
  }
  html << QStringLiteral("<PRE>");
  const String family = QStringLiteral("<FONT style=") + Q + "font-family:" + FStyle.FontName;
  html << (FixedFonts ? family + "; font-size:" + QString::number(FStyle.FontSize) + Q + u'>'
                      : family + u';' + Q + u'>');
  // FHtmlFont holds the tag that is open at the moment. It is cleared because the exporter can be
  // used again, and a tag left from an earlier run would suppress the first one here.
  FHtmlFont.clear();
  // The state lives outside the loop and is handed from line to line, so a comment opened on one
  // line can continue on the next.
  TStyle state = InitialStyle();
  for (const String& line : Lines) {
    // Every line starts as an empty entry to which AddHtmlPart appends, so empty lines keep their
    // place inside the PRE block.
    html << String();
    FTokenizer.TokenizeLine(line, state, FRuns);
    for (const TLineRun& run : FRuns) AddHtmlPart(html, run.Text, run.State);
  }
  // A run's font can stay open across lines, so the last one is closed here, before the outer
  // FONT.
  if (!FHtmlFont.isEmpty()) html << QStringLiteral("</FONT>");
  html << QStringLiteral("</FONT>") << QStringLiteral("</PRE>");
  if (!Fragment) html << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
  return html;
}

void TMemoExporter::AddHtmlPart(QStringList& Html, const String& Text, const TStyle& State) {
  if (Html.isEmpty() || Text.isEmpty()) return;
  const String& tag = HtmlTag(ResolveRunStyle(State, FStyler, FStyle));
  String& last = Html.last();
  // Neighbouring runs with the same look share one FONT element; the old one is closed and a new
  // one opened only when the tag changes.
  if (tag != FHtmlFont) {
    if (!FHtmlFont.isEmpty()) last += QLatin1String("</FONT>");
    last += tag;
  }
  if (State.isURL) {
    last += QLatin1String("<a href=\"");
    // The address stands between quotes and needs them escaped, while the visible text below does
    // not.
    last += HtmlAttribute(Text);
    last += QLatin1String("\">");
  }
  last += HtmlEscape(Text);
  if (State.isURL) last += QLatin1String("</a>");
  FHtmlFont = tag;
}

// A page has a few styles and many runs: each style's tag is built once.
const String& TMemoExporter::HtmlTag(const TResolvedStyle& Style) {
  // The key holds the text colour in the upper 32 bits and the background in the lower: 0xFF on
  // 0xFFFFFF gives 0x000000FF00FFFFFF. Going through uint32_t first keeps a negative colour from
  // spreading its sign into the other half.
  const uint64_t colours = uint64_t(uint32_t(Style.Color)) << 32 | uint32_t(Style.BkColor);
  auto& tags = FHtmlTags[Style.FontStyle & 0x0F];
  auto it = tags.find(colours);
  if (it == tags.end()) {
    const String tag = QStringLiteral("<FONT style=") + Q + "background-color: " +
                       HtmlColor(Style.BkColor) + ";color:" + HtmlColor(Style.Color) + u';' +
                       HtmlStyleText(Style.FontStyle) + Q + u'>';
    it = tags.insert(colours, tag);
  }
  return *it;
}

void TMemoExporter::BuildRtf(TRTFEngine& Engine, const QStringList& Lines) {
  Engine.AddFontName(FStyle.FontName);
  // RTF counts font sizes in half-points, so size 10 is passed as 20.
  Engine.AddFontSize(FStyle.FontSize * 2);
  Engine.AddForeColor(FStyle.FontColor);
  FHtmlFont.clear();
  TStyle state = InitialStyle();
  for (const String& line : Lines) {
    FTokenizer.TokenizeLine(line, state, FRuns);
    for (const TLineRun& run : FRuns) AddRtfPart(Engine, run.Text, run.State);
    Engine.AddNewLine();
  }
}

void TMemoExporter::AddRtfPart(TRTFEngine& Engine, const String& Text, const TStyle& State) {
  if (Text.isEmpty()) return;
  // Links take their colours straight from UrlStyle, not through ResolveRunStyle, so they are
  // coloured even without a styler, unlike in the HTML export. A highlight that was on before the
  // link is put back after it.
  if (State.isURL) {
    const int32_t previous = Engine.HighLightColor();
    if (FStyle.UrlStyle.BkColor != clNone) Engine.AddHighLightColor(FStyle.UrlStyle.BkColor);
    else if (previous != clNone) Engine.AddHighLightColor(clNone);
    Engine.AddHyperLink(Text, Text, FStyle.FontName, FStyle.UrlStyle.TextColor, FStyle.FontSize);
    if (previous != clNone) Engine.AddHighLightColor(previous);
    return;
  }
  const TResolvedStyle r = ResolveRunStyle(State, FStyler, FStyle);
  Engine.AddHighLightColor(r.BkColor == clNone ? FStyle.ControlColor : r.BkColor);
  Engine.AddForeColor(r.Color);
  const bool bold = r.FontStyle & mfsBold, italic = r.FontStyle & mfsItalic,
             underline = r.FontStyle & mfsUnderline;
  // The engine keeps its font attributes from run to run, so each is switched only when it differs
  // from the current one.
  if (bold != Engine.Bold()) Engine.AddBold(bold);
  if (italic != Engine.Italic()) Engine.AddItalic(italic);
  if (underline != Engine.UnderLine()) Engine.AddUnderLine(underline);
  Engine.AddText(Text);
}

std::vector<TMemoLineParts> TMemoExporter::BuildLineParts(const QStringList& Lines) {
  std::vector<TMemoLineParts> lines;
  lines.reserve(size_t(Lines.size()));
  TStyle state = InitialStyle();
  for (const String& line : Lines) {
    // The entry is added before the runs are looked at, so an empty line still has one and the
    // result matches Lines index by index.
    TMemoLineParts& parts = lines.emplace_back();
    FTokenizer.TokenizeLine(line, state, FRuns);
    for (const TLineRun& run : FRuns) {
      if (run.Text.isEmpty()) continue;
      const TResolvedStyle r = ResolveRunStyle(run.State, FStyler, FStyle);
      parts.push_back({r.Color, r.BkColor, run.Text, run.State.isURL, r.FontStyle});
    }
  }
  return lines;
}

// ---- "HTML Format" blocks ------------------------------------------------------------------

QByteArray HtmlClipboardPage(const String& PageText) {
  static const QByteArray doctype =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
  static const QByteArray opening =
      "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
      "</head><body><!--StartFragment-->";
  static const QByteArray closing = "<!--EndFragment--></body></html>";
  // The offsets in the header count bytes, not characters, so the text is converted before
  // anything is measured: "é" counts as 2.
  const QByteArray page = PageText.toUtf8();
  // Five lines with 8-digit numbers: a header of fixed length.
  const int header = int(QByteArray("Version:1.0\r\n").size() + QByteArray("StartHTML:").size() +
                         QByteArray("EndHTML:").size() + QByteArray("StartFragment:").size() +
                         QByteArray("EndFragment:").size() + 4 * (8 + 2));
  // The header takes 13 + 10 + 8 + 14 + 12 + 40 = 97 bytes. The opening ends with the start marker
  // and the closing begins with the end marker, so the fragment offsets enclose exactly the page.
  const int startFragment = header + int(doctype.size() + opening.size());
  const int endFragment = startFragment + int(page.size());
  const int endHtml = endFragment + int(closing.size());
  QByteArray block;
  block.reserve(endHtml);
  block += "Version:1.0\r\n";
  block += "StartHTML:" + ZeroPadded(header, 8) + "\r\n";
  block += "EndHTML:" + ZeroPadded(endHtml, 8) + "\r\n";
  block += "StartFragment:" + ZeroPadded(startFragment, 8) + "\r\n";
  block += "EndFragment:" + ZeroPadded(endFragment, 8) + "\r\n";
  block += doctype;
  block += opening;
  block += page;
  block += closing;
  return block;
}

QByteArray HtmlClipboardFragment(const QByteArray& Fragment) {
  static const QByteArray before =
      "<!DOCTYPE>\r\n<HTML>\r\n<HEAD>\r\n<TITLE>The HTML Clipboard</TITLE>\r\n"
      "<BASE HREF=\"about:blank\">\r\n</HEAD>\r\n<BODY>\r\n<!--StartFragment -->\r\n";
  // The closing marker has always repeated the opening one; readers go by the offsets.
  static const QByteArray after = "\r\n<!--StartFragment -->\r\n</BODY>\r\n</HTML>\r\n";
  constexpr int digits = 10;
  const int header =
      int(QByteArray("Version:0.9\r\nStartHTML:\r\nEndHTML:\r\nStartFragment:\r\nEndFragment:\r\n")
              .size()) +
      4 * digits;
  // The labels and line breaks take 65 bytes and the four numbers 40, so the header is 105 bytes
  // and StartHTML reads 0000000105. A change to a label or to the digit count must be made in the
  // sum and in the lines below alike.
  const int startFragment = header + int(before.size());
  const int endFragment = startFragment + int(Fragment.size());
  const int endHtml = endFragment + int(after.size());
  QByteArray block;
  block.reserve(endHtml);
  block += "Version:0.9\r\n";
  block += "StartHTML:" + ZeroPadded(header, digits) + "\r\n";
  block += "EndHTML:" + ZeroPadded(endHtml, digits) + "\r\n";
  block += "StartFragment:" + ZeroPadded(startFragment, digits) + "\r\n";
  block += "EndFragment:" + ZeroPadded(endFragment, digits) + "\r\n";
  block += before;
  block += Fragment;
  block += after;
  return block;
}

THtmlClipboardOffsets ReadHtmlClipboardOffsets(const QByteArray& Block) {
  THtmlClipboardOffsets o;
  auto read = [&Block](const char* Label) {
    const QByteArray label = QByteArray(Label) + ':';
    // The first occurrence counts, so the header's value wins over the same label in the page
    // text.
    const qsizetype at = Block.indexOf(label);
    if (at < 0) return -1;
    const qsizetype from = at + label.size();
    qsizetype end = from;
    while (end < Block.size() && Block[end] >= '0' && Block[end] <= '9') ++end;
    bool ok = false;
    // A label followed by no digits, as in "StartHTML:-1", or by a number too large for int fails
    // the conversion and gives -1, the same answer as a missing label. Leading zeros do no harm:
    // 0000000105 reads as 105.
    const int value = Block.mid(from, end - from).toInt(&ok);
    return ok ? value : -1;
  };
  o.StartHTML = read("StartHTML");
  o.EndHTML = read("EndHTML");
  o.StartFragment = read("StartFragment");
  o.EndFragment = read("EndFragment");
  return o;
}

}  // namespace orv
