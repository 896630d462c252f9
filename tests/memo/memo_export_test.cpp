// Exports and clipboard payloads: colours of runs, the HTML page and fragment with its FONT
// tags, escaping and URLs, RTF from the same runs, line parts, saving, and the "HTML Format"
// blocks whose header offsets must frame the page and the fragment byte for byte.

#include "source/memo/memo_export.h"

#include "platform/classes/streams.h"
#include "source/memo/memo_rtf.h"
#include "source/memo/memo_settings.h"
#include "tests/memo/memo_test_support.h"

#include <QTemporaryDir>

namespace orv {
namespace {

using namespace memotest;

// Follows exported text from the colours of a single run up to what reaches the clipboard.
// ResolveRunStyle turns a run's state into colours and font styles, and TMemoExporter builds HTML,
// RTF or line parts from plain lines, with or without a styler. The clipboard tests read the
// offsets out of a finished block and cut the bytes at them, so a wrong header fails even if the
// content is right. The last group runs the same work through a memo's copy and save commands.
TEST(MemoExportColours, HtmlColorIsRedGreenBlue) {
  // The lowest byte is red and comes first in the text: 0x123456 has red 56, green 34 and blue 12.
  // The top byte is ignored, so 0xFF00000F gives #0F0000.
  const struct {
    int32_t Color;
    const char* Text;
  } cases[] = {{0xFFFFFF, "#FFFFFF"}, {0x0000FF, "#FF0000"}, {0x123456, "#563412"},
               {0x1FFFFFFF, "#FFFFFF"}, {int32_t(0xFF00000F), "#0F0000"}};
  for (const auto& c : cases) EXPECT_EQ(HtmlColor(c.Color), c.Text) << c.Text;
}

// Comment and number styles give their text colour and font style but leave the export's
// background, whereas a keyword's element brings its own. A URL wins over the comment around it,
// and an element index with no entry falls back to the plain colours.
TEST(MemoExportColours, RunsTakeTheirStylersColours) {
  TScrPascalMemoStyler pascal;
  TMemoExportStyle style;
  // Both colours are unlike the usual black and white, so a default used in place of the export's
  // own value would show.
  style.FontColor = 0x010101;
  style.BkColor = 0x020202;
  const TResolvedStyle plain{0x010101, 0x020202, 0};
  const TCustomElementStyle& keywords = *pascal.AllStyles()->Items(0);
  auto state = [](auto Set) {
    TStyle s;
    Set(s);
    return s;
  };
  const struct {
    const char* Name;
    TStyle State;
    TResolvedStyle Expected;
  } cases[] = {
      {"plain", TStyle{}, plain},
      {"comment in the styler's own style, background kept",
       state([](TStyle& s) { s.isComment = 1; }),
       {pascal.CommentStyle()->Value().TextColor, 0x020202, pascal.CommentStyle()->Value().Style}},
      {"number", state([](TStyle& s) { s.isnumber = true; }),
       {pascal.NumberStyle()->Value().TextColor, 0x020202, pascal.NumberStyle()->Value().Style}},
      {"keyword", state([](TStyle& s) { s.iskeyWord = true, s.index = 0; }),
       {keywords.FontColor(), keywords.BGColor(), keywords.FontStyle()}},
      {"URL", state([](TStyle& s) { s.isURL = true; }),
       {style.UrlStyle.TextColor, style.UrlStyle.BkColor, style.UrlStyle.Style}},
      {"URL inside a comment", state([](TStyle& s) { s.isURL = true, s.isComment = 1; }),
       {style.UrlStyle.TextColor, style.UrlStyle.BkColor, style.UrlStyle.Style}},
      {"element out of range", state([](TStyle& s) { s.iskeyWord = true, s.index = 99; }),
       plain},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveRunStyle(c.State, &pascal, style), c.Expected) << c.Name;
}

// The two calls have both flags reversed. The first gives the page frame and a font size, the
// second starts at PRE and names the font only. The colour tag opened for the first line stays
// open over "x", which has the same style, and is closed once at the end.
TEST(MemoHtmlExport, PageWithoutStyler) {
  TMemoExporter exporter(nullptr, TMemoExportStyle());
  const QStringList html = exporter.BuildHtml({"a<b & c>", "x"}, true, false);
  const QStringList expected = {
      "<HTML>",
      "<BODY bgColor=#FFFFFF LINK=#0000FF VLINK=#0000FF ALINK=#0000FF>",
      "<PRE>",
      "<FONT style=\"font-family:Courier New; font-size:10\">",
      "<FONT style=\"background-color: #FFFFFF;color:#000000;\">a&lt;b &amp; c&gt;",
      "x",
      "</FONT>",
      "</FONT>",
      "</PRE>",
      "</BODY>",
      "</HTML>"};
  EXPECT_EQ(html, expected);
  const QStringList fragment = exporter.BuildHtml({""}, false, true);
  EXPECT_EQ(fragment, QStringList({"<PRE>", "<FONT style=\"font-family:Courier New;\">", "",
                                   "</FONT>", "</PRE>"}))
      << "an empty line opens no tag";
}

// Each check joins the end of a tag to the text behind it, which ties the colours to that run. The
// URL inside the comment leaves the comment's tag and gets one of its own with a link.
TEST(MemoHtmlExport, PascalSnippet) {
  TScrPascalMemoStyler pascal;
  TMemoExporter exporter(&pascal, TMemoExportStyle());
  const QStringList html = exporter.BuildHtml(
      {"begin // see http://x.org/a", "  s := 'it''s' + 10;", "end;"}, false, true);
  const String text = html.join(u'\n');
  const String green = "<FONT style=\"background-color: #FFFFFF;color:#008000;font-style:bold;\">";
  EXPECT_TRUE(text.contains(green + "begin")) << text.toStdString();
  EXPECT_TRUE(text.contains(green + "end")) << text.toStdString();
  EXPECT_TRUE(text.contains("color:#000080;font-style:italic;\">// see ")) << text.toStdString();
  EXPECT_TRUE(text.contains(
      "color:#0000FF;text-decoration:'underline';\"><a href=\"http://x.org/a\">http://x.org/a</a>"))
      << text.toStdString();
  // A doubled quote does not end the string, so the literal comes out in one piece.
  EXPECT_TRUE(text.contains("'it''s'")) << text.toStdString();
  EXPECT_TRUE(text.contains("color:#FF00FF;font-style:bold;\">10")) << text.toStdString();
}

TEST(MemoHtmlExport, AdjacentRunsShareATagAndStylesCombine) {
  TScrCustomMemoStyler styler;
  TCustomElementStyle& words = *styler.AddStyle(stKeyword, "words");
  words.KeyWords()->Add("big");
  words.KeyWords()->Add("small");
  words.SetFontColor(0x0000FF);
  words.SetFontStyle(mfsBold | mfsItalic);
  words.SetBGColor(clWhite);
  TCustomElementStyle& symbols = *styler.AddStyle(stSymbol, "blanks");
  // Makes the blank a run of its own. Its style differs from the words on both sides, so the bold
  // tag is closed before it and opened again after it.
  symbols.SetSymbols(" ");
  symbols.SetFontColor(0);
  symbols.SetBGColor(clWhite);
  TMemoExporter exporter(&styler, TMemoExportStyle());
  const QStringList html = exporter.BuildHtml({"big small"}, false, true);
  const String bold = "<FONT style=\"background-color: #FFFFFF;color:#FF0000;"
                      "font-style:bold,italic;\">";
  const String plain = "<FONT style=\"background-color: #FFFFFF;color:#000000;\">";
  // The first two entries are PRE and the outer font tag. The tag of "small" is still open here,
  // since a run's tag is closed only when the style changes or the text ends.
  EXPECT_EQ(html[2], bold + "big</FONT>" + plain + " </FONT>" + bold + "small");
}

TEST(MemoRtfExport, RunsBecomeHighlightColourAndStyles) {
  TScrCustomMemoStyler styler;
  TCustomElementStyle& words = *styler.AddStyle(stKeyword, "words");
  words.KeyWords()->Add("big");
  words.SetFontColor(0x0000FF);
  words.SetFontStyle(mfsBold);
  // An element without a background takes ControlColor here: 0xEEEEEE appears in the colour table
  // as 238 for red, green and blue.
  words.SetBGColor(clNone);
  TMemoExportStyle style;
  style.ControlColor = 0xEEEEEE;
  TMemoExporter exporter(&styler, style);
  TRTFEngine engine;
  exporter.BuildRtf(engine, {"big x", "{y}"});
  String body, fonts, colors;
  engine.GetBuffer(body, fonts, colors);
  EXPECT_EQ(fonts, "{\\fonttbl{\\f0\\fnil Courier New;}}");
  // Black text, the control's colour behind the keyword, red, and white behind the rest.
  EXPECT_EQ(colors, "{\\colortbl \\red0\\green0\\blue0;\\red238\\green238\\blue238;"
                    "\\red255\\green0\\blue0;\\red255\\green255\\blue255;}");
  // RTF gives font sizes in half points, so size 10 is written as 20.
  EXPECT_TRUE(body.startsWith("\\f0\\fs20\\cf0")) << body.toStdString();
  EXPECT_TRUE(body.contains("\\b big")) << body.toStdString();
  EXPECT_TRUE(body.contains("\\b0")) << body.toStdString();
  EXPECT_TRUE(body.contains("\\{y\\}")) << body.toStdString();
  EXPECT_EQ(body.count("\\par"), 2) << "a new line after each line";
}

// An empty line gives an empty list rather than being left out, so the result has one entry for
// each line of text.
TEST(MemoLinePartsExport, OnePartPerRun) {
  TMemoExporter exporter(nullptr, TMemoExportStyle());
  const auto lines = exporter.BuildLineParts({"ab", ""});
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 1u);
  EXPECT_EQ(lines[0][0], (TMemoLinePart{0, 0xFFFFFF, "ab", false, 0}));
  EXPECT_TRUE(lines[1].empty());
}

// ---- "HTML Format" blocks ----------------------------------------------------------------

void ExpectFramed(const QByteArray& Block, const QByteArray& Fragment, const char* Doctype) {
  // The offsets are byte positions counted from the start of the block, header included. EndHTML
  // must be the block's full size, and the bytes between the two fragment offsets must be the
  // fragment and nothing else.
  const THtmlClipboardOffsets o = ReadHtmlClipboardOffsets(Block);
  EXPECT_EQ(o.EndHTML, Block.size());
  EXPECT_TRUE(Block.mid(o.StartHTML).startsWith(Doctype));
  EXPECT_EQ(Block.mid(o.StartFragment, o.EndFragment - o.StartFragment), Fragment);
}

TEST(MemoHtmlClipboard, PageOffsets) {
  const String ascii(1000, u'a');
  const QByteArray block = HtmlClipboardPage(ascii);
  // The five header lines take 13, 20, 18, 24 and 22 bytes, 97 together. The numbers are padded to
  // eight digits, so that length does not depend on their values. The fragment runs from 269 to
  // 1269, and the 32 bytes behind it end the block at 1301.
  EXPECT_TRUE(block.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00001301\r\n"
                               "StartFragment:00000269\r\nEndFragment:00001269\r\n"));
  ExpectFramed(block, ascii.toUtf8(), "<!DOCTYPE HTML PUBLIC");
  EXPECT_TRUE(block.endsWith("<!--EndFragment--></body></html>"));

  // Again 1000 characters, but 1001 bytes. Both end offsets grow by one and the start offsets
  // stay, which fails if characters are counted instead of bytes.
  const String wide = String(999, u'a') + QChar(0xE9);
  const QByteArray wideBlock = HtmlClipboardPage(wide);
  const THtmlClipboardOffsets o = ReadHtmlClipboardOffsets(wideBlock);
  EXPECT_EQ(o.StartHTML, 97);
  EXPECT_EQ(o.StartFragment, 269);
  EXPECT_EQ(o.EndHTML, 1302) << "é is two bytes in UTF-8";
  EXPECT_EQ(o.EndFragment, 1270);
  ExpectFramed(wideBlock, wide.toUtf8(), "<!DOCTYPE HTML PUBLIC");
}

// The fragment comes in as bytes already encoded, and an empty one must still be framed, with
// equal start and end offsets. The block ends in a line break that EndHTML counts as well.
TEST(MemoHtmlClipboard, FragmentOffsets) {
  for (const QByteArray& fragment : {QByteArray(), QByteArray("<PRE>x</PRE>"),
                                     QByteArray(5000, 'y')}) {
    const QByteArray block = HtmlClipboardFragment(fragment);
    EXPECT_TRUE(block.startsWith("Version:0.9\r\nStartHTML:"));
    ExpectFramed(block, fragment, "<!DOCTYPE>\r\n<HTML>");
    EXPECT_TRUE(block.endsWith("</HTML>\r\n"));
  }
}

using MemoCopy = MemoTest;

// All three formats are asked for, yet a selection within one line leaves the RTF empty.
TEST_F(MemoCopy, OneLineGivesTextAndHtmlButNoRtf) {
  SetText({"abcdef"});
  M.SelectRange(1, 0, 4, 0);
  M.ClipboardFormats = cfText | cfRTF | cfHTML;
  M.CopyToClipBoard();
  EXPECT_EQ(Clip.GetText(), "bcd");
  EXPECT_TRUE(Clip.Rtf().isEmpty());
  const QByteArray html = Clip.Html();
  const THtmlClipboardOffsets o = ReadHtmlClipboardOffsets(html);
  EXPECT_EQ(o.EndHTML, html.size());
  const QByteArray fragment = html.mid(o.StartFragment, o.EndFragment - o.StartFragment);
  EXPECT_TRUE(fragment.startsWith("<PRE>")) << fragment.constData();
  EXPECT_TRUE(fragment.contains(">bcd\r\n</FONT>")) << fragment.constData();
  // The text around the selection must not get into the fragment. A link in the sample line would
  // upset this check, because "href" contains "ef".
  EXPECT_FALSE(fragment.contains("abcd") || fragment.contains("ef")) << fragment.constData();
}

// The range starts and ends inside a line, so the rows are "c", "def" and "g". Each ends with
// \par, and one more closes the document. Text and HTML stay empty because only RTF is chosen.
TEST_F(MemoCopy, LinesGiveRtfAndOnlyTheChosenFormats) {
  SetText({"abc", "def", "ghi"});
  M.SelectRange(2, 0, 1, 2);
  M.ClipboardFormats = cfRTF;
  M.CopyToClipBoard();
  EXPECT_TRUE(Clip.GetText().isEmpty());
  EXPECT_TRUE(Clip.Html().isEmpty());
  const QByteArray rtf = Clip.Rtf();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();
  EXPECT_TRUE(rtf.endsWith("\\highlight1\\cf0 c\\par\\highlight1\\cf0 def\\par"
                           "\\highlight1\\cf0 g\\par\\par}"))
      << rtf.constData();
}

// The plain text on the clipboard is the HTML source. The HTML format carries the same source as
// the fragment of a second page around it, so the two must agree byte for byte.
TEST_F(MemoCopy, CopyHtmlToClipboardPutsAWholePage) {
  SetText({"x"});
  M.CopyHTMLToClipboard();
  EXPECT_TRUE(Clip.GetText().startsWith("<HTML>\r\n<BODY"));
  ExpectFramed(Clip.Html(), Clip.GetText().toUtf8(), "<!DOCTYPE HTML PUBLIC");
}

TEST_F(MemoCopy, SavingReportsFailureAndStreamsRewind) {
  SetText({"x := 1;"});
  QTemporaryDir dir;
  // The folder "none" does not exist, so the file cannot be created; the call reports this by
  // returning false, as it does for a null stream.
  EXPECT_FALSE(M.SaveToHTML(dir.filePath("none/a.html"), false));
  EXPECT_FALSE(M.SaveToRTF(dir.filePath("none/a.rtf"), false));
  EXPECT_FALSE(M.SaveToHTMLStream(nullptr, false));
  EXPECT_FALSE(M.SaveToRTFStream(nullptr, false));
  EXPECT_TRUE(M.SaveToHTML(dir.filePath("a.html"), true));
  TMemoryStream stream;
  ASSERT_TRUE(M.SaveToRTFStream(&stream, false));
  // The stream is left at its start, so a caller can read it without seeking back first.
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_GT(stream.Size(), 0);
  const QByteArray rtf(static_cast<const char*>(stream.Memory()), int(stream.Size()));
  EXPECT_TRUE(rtf.contains("x := 1;")) << rtf.constData();
}

}  // namespace
}  // namespace orv
