// The RTF writer: the worked example byte for byte, escaping, tables of fonts and colours,
// alignment after a line break, table rows and hyperlinks.

#include "source/memo/memo_rtf.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "tests/memo/memo_test_support.h"

#include <QTemporaryDir>

namespace orv {
namespace {

// The fixed start of a document. The font and colour tables follow it when they have entries, and
// \viewkind4 comes after them.
const QString Head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";

// Shows where spaces go: one ends the control words before a text, as in \cf0 a and \b x, and none
// stands between control words. GetText closes the document with \par and a brace, which are not
// part of the body.
TEST(MemoRtf, WorkedExample) {
  TRTFEngine e;
  e.AddFontName("Courier New");
  e.AddFontSize(20);
  e.AddForeColor(0);
  e.AddText("a{b}");
  e.AddNewLine();
  e.AddBold(true);
  e.AddText("x");
  EXPECT_EQ(e.GetText(), Head + "{\\fonttbl{\\f0\\fnil Courier New;}}{\\colortbl "
                                "\\red0\\green0\\blue0;}\\viewkind4\\uc1\\f0\\fs20\\cf0 "
                                "a\\{b\\}\\par\\b x\\par}");
}

TEST(MemoRtf, EmptyEngineAndEscaping) {
  EXPECT_EQ(TRTFEngine().GetText(), Head + "\\viewkind4\\uc1\\par}");
  struct Case { const char* Name; QString Text; QString Body; };
  const Case cases[] = {
      {"backslash after a control word", "C:\\x", " C:\\\\x"},
      {"euro sign", QString(QChar(0x20AC)), " \\u8364G"},
      {"line end", "a\r\nb", " a\\par b"},
      {"Latin-1 stays", QString(QChar(0xE9)), " " + QString(QChar(0xE9))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRTFEngine e;
    // Puts a control word right before the text, so the space that ends the word must appear in
    // each expected body.
    e.AddBold(false);
    e.AddText(c.Text);
    String body, fonts, colors;
    e.GetBuffer(body, fonts, colors);
    EXPECT_EQ(body, "\\b0" + c.Body);
  }
}

TEST(MemoRtf, FontsAndColoursAreShared) {
  TRTFEngine e;
  e.AddFontName("Arial");
  // Names that differ just in case share one entry, and the first spelling stays in the table.
  e.AddFontName("ARIAL");
  e.AddForeColor(0x0000FF);
  e.AddForeColor(0x0000FF);
  // This value writes \highlight0 without adding a colour, so the table still holds the single
  // red.
  e.AddHighLightColor(0x1FFFFFFF);
  String body, fonts, colors;
  e.GetBuffer(body, fonts, colors);
  EXPECT_EQ(fonts, "{\\fonttbl{\\f0\\fnil Arial;}}");
  EXPECT_EQ(colors, "{\\colortbl \\red255\\green0\\blue0;}");
  EXPECT_EQ(body, "\\f0\\f0\\cf0\\cf0\\highlight0");
}

// Within a line the alignment is written alone. After a line break \pard comes first, because a
// new paragraph otherwise inherits the formatting of the one before it.
TEST(MemoRtf, AlignmentAfterALineBreakOpensAParagraph) {
  TRTFEngine e;
  e.AddText("a");
  e.AddHAlignment(taCenter);
  e.AddNewLine();
  e.AddHAlignment(taCenter);
  String body, fonts, colors;
  e.GetBuffer(body, fonts, colors);
  EXPECT_EQ(body, " a\\qc\\par\\pard\\qc");
}

TEST(MemoRtf, RowsCloseTheirMissingCells) {
  // With three columns and two finished cells EndRow adds one \cell, and with none it adds three.
  // The number of \cell marks has to match the \cellx definitions of the row.
  for (int cells : {2, 0}) {
    TRTFEngine e;
    e.StartTable(taLeftJustify, false);
    for (int w : {1000, 1000, 1000}) e.AddColumn(w);
    e.StartRow();
    for (int i = 0; i < cells; ++i) e.NextCell();
    e.EndRow();
    String body, fonts, colors;
    e.GetBuffer(body, fonts, colors);
    const String cellsText = QString("\\cell ").repeated(cells) +
                             QString(" \\cell").repeated(3 - cells) + "\\pard \\intbl {";
    EXPECT_TRUE(body.contains("\\pard\\intbl " + cellsText)) << body.toStdString();
    // AddColumn takes widths, but \cellx wants the right edge of the cell, so three columns of
    // 1000 become 1000, 2000 and 3000.
    EXPECT_TRUE(body.endsWith(" \\cellx1000 \\cellx2000 \\cellx3000\\row }"));
  }
}

TEST(MemoRtf, HyperlinkAndFiles) {
  TRTFEngine e;
  // The size here is in points and is doubled to \fs20, whereas AddFontSize(20) writes its number
  // as given.
  e.AddHyperLink("http://x", "X", "Arial", 0xFF0000, 10);
  String body, fonts, colors;
  e.GetBuffer(body, fonts, colors);
  EXPECT_EQ(body, "{\\field{\\*\\fldinst {\\rtlch \\af0\\afs20\\ltrch \\f0\\fs20  HYPERLINK "
                  "\"http://x\" }}{\\fldrslt {\\rtlch \\af0\\afs20 \\ltrch \\f0\\fs20\\ul\\cf0 "
                  "X}}}");
  // Braces and backslashes of a URL would otherwise end the field early; a quote its target.
  TRTFEngine odd;
  odd.AddHyperLink("http://x/{a}\\\"b", "http://x/{a}", "Arial", 0, 10);
  odd.GetBuffer(body, fonts, colors);
  EXPECT_TRUE(body.contains("HYPERLINK \"http://x/\\{a\\}\\\\%22b\" }")) << body.toStdString();
  EXPECT_TRUE(body.endsWith("\\cf0 http://x/\\{a\\}}}}")) << body.toStdString();
  // Escaped braces are text, so they are taken off before checking that the group braces balance.
  // One brace too many would end the document early for a reader.
  EXPECT_EQ(body.count(u'{') - body.count("\\{"), body.count(u'}') - body.count("\\}"));

  QTemporaryDir dir;
  e.SaveToFile(dir.filePath("a.rtf"));
  QFile f(dir.filePath("a.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file holds the text in Latin-1 with a line end after the closing brace.
  EXPECT_EQ(f.readAll(), e.GetText().toLatin1() + "\r\n");
  try {
    e.SaveToFile(dir.filePath("no/such/a.rtf"));
    // Reached when nothing was thrown; without it a silent failure to save would pass.
    FAIL();
  } catch (const Exception& x) {
    EXPECT_TRUE(x.Message().startsWith("Cannot Create "));
  }
}

}  // namespace
}  // namespace orv
