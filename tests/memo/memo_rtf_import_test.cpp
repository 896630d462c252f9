// The RTF writer's importers: mini-HTML into runs, another document's body with its fonts
// and colours renumbered, the two header tables read back, and a picture as a metafile group.

#include "source/memo/memo_rtf.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// GetBuffer returns the body and the two header tables separately. Dropping the tables lets a test
// compare the written runs without the document header.
String Body(const TRTFEngine& E) {
  String body, fonts, colors;
  E.GetBuffer(body, fonts, colors);
  return body;
}

struct THtmlCase {
  const char* Name;
  const char* Html;
  const char* Body;
};

ORV_CASE_PRINTS_ITS_NAME(THtmlCase)

const THtmlCase HtmlCases[] = {
    {"BoldRun", "a<B>b</B>", " a\\b b\\b0"},
    {"Ampersand", "x &amp; y", " x && y"},
    {"LineEnds", "a\r\nb", " a\\par b"},
    {"EntitiesAndLessThan", "1 &lt; 2&nbsp;&copy;", " 1 < 2 \xC2\xA9"},
    {"ItalicUnderlineStrike", "<I>i</I><U>u</U><S>s</S>",
     "\\i i\\i0\\ul u\\ulnone\\strike s\\strike0"},
    {"UnknownTagsWriteNothing", "<P ALIGN=\"center\">p<BODY>", " p"},
    {"HiddenStyle", "<STYLE>x{}</STYLE>y", " y"},
    {"UnterminatedTagDropsTheRest", "a<B", " a"},
    {"FontSize", "<FONT SIZE=\"3\">x</FONT>", "\\fs24 x\\f0\\cf0\\fs16"},
};

class RtfHtml : public ::testing::TestWithParam<THtmlCase> {};

// Each case gets a fresh engine, so font and colour numbers start at 0. The space after a control
// word such as \b ends the word and is not text. Font sizes are in half-points: SIZE 3 becomes
// \fs24, and the closing tag returns to the default font with \fs16.
TEST_P(RtfHtml, Writes) {
  TRTFEngine e;
  e.AddHTML(QString::fromUtf8(GetParam().Html));
  EXPECT_EQ(Body(e).toStdString(), std::string(GetParam().Body));
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfHtml, ::testing::ValuesIn(HtmlCases),
                         test::CaseName());

// The bold words go out at once while the link text waits for the closing tag, so \b\b0 stands
// before the field. The field shows just the run that came last, which is why Hello is missing.
// The default text colour is number 1 here because entry 0 is already taken.
TEST(RtfHtmlImport, ALinkTakesTheLastTextRunAndTheDefaultFontFollows) {
  TRTFEngine e;
  e.AddHTML(QStringLiteral("<A HREF=\"u\">Hello <B>World</B></A>"));
  const String body = Body(e);
  EXPECT_TRUE(body.startsWith(QStringLiteral("\\b\\b0{\\field"))) << body.toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral("HYPERLINK \"u\""))) << body.toStdString();
  EXPECT_TRUE(body.contains(QStringLiteral(" World}}}"))) << body.toStdString();
  EXPECT_FALSE(body.contains(QStringLiteral("Hello")));
  EXPECT_TRUE(body.endsWith(QStringLiteral("}}}\\f0\\cf1\\fs16"))) << body.toStdString();
}

TEST(RtfHtmlImport, FontColoursByNumberOrName) {
  // HTML gives colours as red, green, blue, while TColor values keep red in the lowest byte. Pure
  // red shows at once if the two orders get mixed up, and the digits may be in either case.
  for (const char* html : {"<FONT COLOR=\"#FF0000\">x</FONT>", "<FONT COLOR=\"#ff0000\">x</FONT>",
                           "<FONT COLOR=\"clRed\">x</FONT>"}) {
    TRTFEngine e;
    e.AddHTML(QString::fromLatin1(html));
    EXPECT_TRUE(e.GetText().contains(QStringLiteral("{\\colortbl \\red255\\green0\\blue0;")))
        << html;
  }
  TRTFEngine face;
  face.AddHTML(QStringLiteral("<FONT FACE=\"Arial\">x</FONT>"));
  // The face name from the tag arrives in the font table in upper case.
  EXPECT_TRUE(face.GetText().contains(QStringLiteral("{\\f0\\fnil ARIAL;}")));
}

TEST(RtfHtmlImport, ListsWriteBullets) {
  TRTFEngine e;
  e.AddHTML(QStringLiteral("<UL><LI>one<LI>two</UL>"));
  const String body = Body(e);
  EXPECT_TRUE(body.startsWith(QStringLiteral("\\pard{\\pntext\\f0\\'B7\\tab}"))) << body.toStdString();
  // Each LI writes its own bullet group, but \pard opens the list just once, before the first. The
  // closing \pard\ltrpar ends the list formatting, so text after it is not indented as an item.
  EXPECT_EQ(body.count(QStringLiteral("{\\pntext")), 2);
  EXPECT_TRUE(body.contains(QStringLiteral("one\\par {\\pntext"))) << body.toStdString();
  EXPECT_TRUE(body.endsWith(QStringLiteral("two\\par\\pard\\ltrpar"))) << body.toStdString();
}

// ---- RTF fragments ---------------------------------------------------------------------------------

TEST(RtfFragments, AnotherDocumentsBodyComesOverRenumbered) {
  // The source numbers its own font and colour 0, and so does the target. Copying the body
  // unchanged would therefore show the text in Arial and green.
  TRTFEngine source;
  source.AddFontName(QStringLiteral("Courier New"));
  source.AddFontSize(20);
  source.AddForeColor(0x0000FF);
  source.AddText(QStringLiteral("hello"));
  source.AddNewLine();
  source.AddBold(true);
  source.AddText(QStringLiteral("x"));
  TRTFEngine target;
  target.AddFontName(QStringLiteral("Arial"));
  target.AddForeColor(0x00FF00);
  // AddRTF takes a complete document, header included, because it needs the source's tables to
  // translate \f0 and \cf0 into the target's numbers.
  target.AddRTF(source.GetText());
  const String text = target.GetText();
  // Courier New becomes font 1, red colour 1 of the target.
  EXPECT_TRUE(text.contains(QStringLiteral("{\\f1\\fnil Courier New;}"))) << text.toStdString();
  // Sizes are not table entries, so \fs20 comes over unchanged. The \par that GetText puts at the
  // end of the source does not arrive.
  EXPECT_TRUE(Body(target).endsWith(QStringLiteral("\\f1\\fs20\\cf1 hello\\par\\b x")))
      << Body(target).toStdString();
}

TEST(RtfFragments, EscapesAndUnknownWordsAreDroppedAndTablesDropPard) {
  TRTFEngine e;
  e.AddRTF(QStringLiteral("a\\{b\\super\\up4 c\\nosupersub\\up0 d\\par"));
  // The word still pending at the end goes.
  EXPECT_EQ(Body(e), QStringLiteral("a{b\\up4 c\\up0 d"));
  TRTFEngine table;
  table.StartTable(taLeftJustify, false);
  // StartTable writes text of its own, so the body is kept here to compare just what AddRTF adds.
  // A \pard inside the table would reset the paragraph formatting that ties the text to its cell.
  const String before = Body(table);
  table.AddRTF(QStringLiteral("\\pard x\\par"));
  EXPECT_EQ(Body(table), before + QStringLiteral(" x"));
}

TEST(RtfTables, FontsAndColoursAreReadBack) {
  TFontTable fonts;
  fonts.LoadFonts(QStringLiteral(
      "{\\rtf1{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fswiss Arial;}}\\f0 x}"));
  ASSERT_EQ(fonts.Count(), 2);
  EXPECT_EQ(fonts.FaceName(1), QStringLiteral("Arial"));
  TFontTable none;
  // A document without a font table gives an empty list, not an error.
  none.LoadFonts(QStringLiteral("{\\rtf1 no table}"));
  EXPECT_EQ(none.Count(), 0);

  TColorTable colors;
  colors.LoadColors(QStringLiteral(
      "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}"
      " x}"));
  // The empty first entry is black, which the later black entry then shares.
  ASSERT_EQ(colors.Count(), 3);
  EXPECT_EQ(colors.Color(0), 0);
  EXPECT_EQ(colors.Color(1), 0x0000FF);
  // The file's entry 3 ends up as number 2, since the second black added none. Colour numbers in a
  // body therefore have to be translated and cannot be used as they stand.
  EXPECT_EQ(colors.Color(2), 0x008000);
}

// ---- pictures ---------------------------------------------------------------------------------------

TEST(RtfPictures, ABitmapBecomesAMetafileGroup) {
  // A 2 by 1 BMP file: 14 + 40 header bytes and two 24-bit pixels padded to 8 bytes.
  QByteArray bmp(62, '\0');
  // Beyond the signature and the file size the header stays zero, width and height included, so
  // the 2 and 1 passed below are what gives the picture its size.
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[2] = 62;  // the file size, little-endian
  TRTFEngine e;
  const String group = e.AddBitmapPicture(bmp, 2, 1);
  const QStringList lines = group.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw51"
                                     "\\pich25\\picbmp\\picbpp4"));
  // N = 62 / 2 + 7 = 38 words: N + 36 (74) and N, little-endian.
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0100090000034A0000000000260000000000")))
      << lines[1].toStdString();
  // 62 - 14 = 48 bytes, written as two hex digits each.
  EXPECT_EQ(lines[2].size(), 96);  // the 48 bytes after the file header
  EXPECT_EQ(lines[3], QStringLiteral("030000000000}"));
  EXPECT_EQ(lines[4], QStringLiteral("}"));
  // The group is both returned and appended to the body. Empty picture data gives an empty group.
  EXPECT_TRUE(Body(e).endsWith(group));
  EXPECT_TRUE(e.AddBitmapPicture({}, 2, 1).isEmpty());
}

}  // namespace
}  // namespace orv
