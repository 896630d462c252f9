// Rich edits: selection and default attributes, paragraphs, finding text, typing, and the
// document through RTF both ways.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_richedit.h"
#include "platform/gui/printers.h"
#include "platform/gui/rtf.h"
#include "platform/rtl/exceptions.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Drives a rich edit on a test form and the RTF reader on a bare QTextDocument. The fixture fills
// the edit with two short lines; the tests select by character offset, change attributes or type,
// and read the result back through the edit, its Qt document, a saved stream or a printed PDF.
// Offsets count a line break as two characters: the first line takes 0 to 16, the break 17 and 18,
// and the second line starts at 19. Changing either line shifts the offsets and strings the tests
// expect.
class RichEdits : public FormFixture {
protected:
  RichEdits() : FormFixture(360, 240) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
    edit = Add<TRichEdit>("Notes", 8, 8, 300, 200);
    edit->Lines()->Add(QStringLiteral("G01 X10 feed F200"));
    edit->Lines()->Add(QStringLiteral("G00 Z5"));
  }
  // The start goes first so that the length counts from the new place; a length of 0 leaves just a
  // caret.
  void Select(int Start, int Length) {
    edit->SetSelStart(Start);
    edit->SetSelLength(Length);
  }
  TRichEdit* edit = nullptr;
};

TEST_F(RichEdits, SelectionAttributesChangeOnlyTheSelectedText) {
  Select(4, 3);  // "X10"
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold, fsUnderline});
  edit->SelAttributes()->SetColor(clRed);
  edit->SelAttributes()->SetSize(14);
  EXPECT_EQ(edit->SelAttributes()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(edit->SelAttributes()->Color(), TColor(clRed));
  EXPECT_EQ(edit->SelAttributes()->Size(), 14);
  // The height follows from the size: 14 points at 96 pixels per inch are 14 * 96 / 72 = 18.67,
  // rounded to 19.
  EXPECT_EQ(edit->SelAttributes()->Height(), 19);
  EXPECT_EQ(edit->SelAttributes()->ConsistentAttributes().Contains(caBold), true);
  Select(0, 3);
  EXPECT_EQ(edit->SelAttributes()->Style(), TFontStyles{});
  // Half bold, half not: bold is not consistent, the face is.
  Select(2, 4);
  // Offsets 2 to 5 hold "1 X1", two characters with default attributes and two from X10. An
  // attribute is consistent only if the whole selection shares it.
  const TConsistentAttributes mixed = edit->SelAttributes()->ConsistentAttributes();
  EXPECT_FALSE(mixed.Contains(caBold));
  EXPECT_FALSE(mixed.Contains(caColor));
  EXPECT_TRUE(mixed.Contains(caFace));
  EXPECT_EQ(edit->Text(), QStringLiteral("G01 X10 feed F200\r\nG00 Z5"));
  // Attributes go to a font and come from one.
  TFont font;
  Select(4, 3);
  font.Assign(edit->SelAttributes());
  EXPECT_EQ(font.Size(), 14);
  EXPECT_TRUE(font.Style().Contains(fsBold));
}

// A pitch belongs to the characters given it; the others have the default text's.
TEST_F(RichEdits, PitchTravelsWithTheSelectedCharacters) {
  edit->DefAttributes()->SetPitch(fpVariable);
  Select(4, 3);  // "X10"
  edit->SelAttributes()->SetPitch(fpFixed);
  struct TCase {
    int Start, Length;
    TFontPitch Pitch;
  };
  // Both neighbours of X10 are checked, 0 to 2 and 8 to 11, so a pitch leaking either way shows.
  const TCase cases[] = {{4, 3, fpFixed}, {0, 3, fpVariable}, {8, 4, fpVariable}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Start);
    Select(c.Start, c.Length);
    EXPECT_EQ(edit->SelAttributes()->Pitch(), c.Pitch);
  }
  // A QTextCursor reports the format of the character before its position, so 5 reads the X at 4.
  // Qt counts a line break as one character, but within the first line its positions and the
  // edit's agree.
  QTextCursor at(static_cast<QTextEdit*>(edit->Widget())->document());
  at.setPosition(5);
  EXPECT_TRUE(at.charFormat().fontFixedPitch()) << "the face asked for is fixed";
  TFont font;
  Select(4, 3);
  font.Assign(edit->SelAttributes());
  EXPECT_EQ(font.Pitch(), fpFixed);
}

TEST_F(RichEdits, ParagraphAttributesApplyToTheSelectedParagraphs) {
  Select(20, 2);  // in the second line
  edit->Paragraph()->SetAlignment(taCenter);
  edit->Paragraph()->SetLeftIndent(20);
  // Setting tab 1 where no tab was set before makes the list two long, so index 2 is the first to
  // throw.
  edit->Paragraph()->SetTab(1, 100);
  EXPECT_EQ(edit->Paragraph()->Alignment(), taCenter);
  EXPECT_EQ(edit->Paragraph()->LeftIndent(), 20);
  EXPECT_EQ(edit->Paragraph()->TabCount(), 2);
  EXPECT_EQ(edit->Paragraph()->Tab(1), 100);
  EXPECT_THROW(edit->Paragraph()->Tab(2), EListError);
  edit->Paragraph()->SetNumbering(nsBullet);
  EXPECT_EQ(edit->Paragraph()->Numbering(), nsBullet);
  edit->Paragraph()->SetNumbering(nsNone);
  EXPECT_EQ(edit->Paragraph()->Numbering(), nsNone);
  Select(0, 1);
  EXPECT_EQ(edit->Paragraph()->Alignment(), taLeftJustify);
  EXPECT_EQ(edit->Paragraph()->LeftIndent(), 0);
}

// Found is the offset in the whole text, not from Start, and -1 when nothing matches. A Length of
// -1 searches to the end.
struct TFindCase {
  const char* Name;
  const char* What;
  int Start, Length;
  TSearchTypes Options;
  int Found;
};
ORV_CASE_PRINTS_ITS_NAME(TFindCase)

class RichEditFind : public RichEdits, public testing::WithParamInterface<TFindCase> {};

TEST_P(RichEditFind, FindsInTheGivenRangeWithTheOptions) {
  const TFindCase& c = GetParam();
  EXPECT_EQ(edit->FindText(QString::fromLatin1(c.What), c.Start, c.Length, c.Options), c.Found);
}

// G00 starts at 17 + 2 = 19. FromAStart begins past the G of G01 and so reaches the second line;
// PastTheRange ends at 20, before Z5 at 23. X1 occurs only inside X10, so it is no whole word.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichEditFind,
    testing::Values(TFindCase{"Plain", "feed", 0, -1, {}, 8},
                    TFindCase{"IgnoresCase", "FEED", 0, -1, {}, 8},
                    TFindCase{"MatchCase", "FEED", 0, -1, {stMatchCase}, -1},
                    TFindCase{"AfterTheLineBreakCountsTwo", "G00", 0, -1, {}, 19},
                    TFindCase{"FromAStart", "G0", 1, -1, {}, 19},
                    TFindCase{"PastTheRange", "Z5", 0, 20, {}, -1},
                    TFindCase{"WholeWord", "X1", 0, -1, {stWholeWord}, -1},
                    TFindCase{"WholeWordFound", "X10", 0, -1, {stWholeWord}, 4},
                    TFindCase{"Empty", "", 0, -1, {}, -1}),
    test::CaseName());

TEST_F(RichEdits, TypedTextReachesTextAndLines) {
  Show();
  edit->SetFocus();
  // Puts the caret after the last character, offset 25, so the typed keys extend the second line.
  edit->SetSelStart(int(edit->Text().size()));
  QTest::keyClicks(edit->Widget(), QStringLiteral(" M30"));
  EXPECT_EQ(edit->Lines()->Strings(1), QStringLiteral("G00 Z5 M30"));
  EXPECT_TRUE(edit->Modified());
}

TEST_F(RichEdits, ProtectedDefaultTextGuardsWhatIsNotMarkedOtherwise) {
  struct TCase {
    bool DefaultProtected;
    bool FirstWordFree;  // its characters marked unprotected
    const char* Line;    // after typing "x" at 8 and then at 1
  };
  for (const TCase& c : {TCase{false, false, "Gx01 X10 xfeed F200"},
                         TCase{true, false, "G01 X10 feed F200"},
                         TCase{true, true, "Gx01 X10 feed F200"}}) {
    SCOPED_TRACE(testing::Message() << c.DefaultProtected << c.FirstWordFree);
    // Letters typed in an earlier round would shift the offsets, so each round sets the text
    // again.
    edit->Lines()->SetText(QStringLiteral("G01 X10 feed F200"));
    edit->DefAttributes()->SetProtected(c.DefaultProtected);
    if (c.FirstWordFree) {
      Select(0, 3);
      edit->SelAttributes()->SetProtected(false);
    }
    Select(1, 0);
    // With nothing selected the attributes are those at the caret, here inside G01: its own mark
    // wins over the default.
    EXPECT_EQ(edit->SelAttributes()->Protected(), c.DefaultProtected && !c.FirstWordFree);
    Show();
    edit->SetFocus();
    // Types at 8 before 1, because an x put in at 1 would push "feed" from 8 to 9.
    Select(8, 0);
    QTest::keyClick(edit->Widget(), Qt::Key_X);
    Select(1, 0);
    QTest::keyClick(edit->Widget(), Qt::Key_X);
    EXPECT_EQ(edit->Lines()->Strings(0), QString::fromLatin1(c.Line));
  }
}

TEST_F(RichEdits, TheDocumentTravelsThroughRtf) {
  Select(4, 3);
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold, fsItalic});
  edit->SelAttributes()->SetColor(clBlue);
  edit->SelAttributes()->SetName(QStringLiteral("DejaVu Sans Mono"));
  Select(20, 1);
  edit->Paragraph()->SetAlignment(taRightJustify);
  TMemoryStream stream;
  edit->SaveToStream(stream);
  EXPECT_TRUE(IsRtf(stream.Bytes()));
  auto* copy = Add<TRichEdit>("Copy", 8, 8);
  // Saving leaves the stream positioned after its last byte; without the rewind there would be
  // nothing to load.
  stream.SetPosition(0);
  copy->LoadFromStream(stream);
  EXPECT_EQ(copy->Text(), edit->Text());
  copy->SetSelStart(4);
  copy->SetSelLength(3);
  EXPECT_EQ(copy->SelAttributes()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(copy->SelAttributes()->Color(), TColor(clBlue));
  EXPECT_EQ(copy->SelAttributes()->Name(), QStringLiteral("DejaVu Sans Mono"));
  copy->SetSelStart(20);
  EXPECT_EQ(copy->Paragraph()->Alignment(), taRightJustify);
  // With PlainText, streams carry the text alone.
  copy->SetPlainText(true);
  TMemoryStream plain;
  copy->SaveToStream(plain);
  // The plain stream ends the last line with a break too, while Text() has none there.
  EXPECT_EQ(plain.Bytes(), QByteArray("G01 X10 feed F200\r\nG00 Z5\r\n"));
}

TEST(Rtf, ReadsTheCommonControlWords) {
  QTextDocument doc;
  RtfToDocument(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
                           "{\\colortbl ;\\red255\\green0\\blue0;}"
                           "\\pard\\qc Caf\\'e9 {\\b bold}\\par "
                           "\\pard\\f1\\fs28\\cf1 red \\u8364? sign\\tab x\\{y\\}}"),
                doc);
  ASSERT_EQ(doc.blockCount(), 2);
  EXPECT_EQ(doc.begin().text(), QString::fromUtf8("Café bold"));
  EXPECT_TRUE(doc.begin().blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_EQ(doc.begin().next().text(), QString::fromUtf8("red € sign\tx{y}"));
  QTextCursor c(doc.begin().next());
  c.setPosition(doc.begin().next().position() + 1);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(c.charFormat().fontPointSize(), 14);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{"Courier New"});
  QTextCursor b(doc.begin());
  // The bold word starts at 5; position 7 reports the o at 6, well inside the group.
  b.setPosition(7);
  EXPECT_EQ(b.charFormat().fontWeight(), QFont::Bold);
}

// Printing to the PDF printer; each page's words with their left edges (points) from pdftotext.
class RichEditPrint : public RichEdits {
protected:
  // Puts the test's own printer in place and keeps the previous one for TearDown. Each of the 40
  // lines is one word, so words in the PDF can be counted as lines.
  void SetUp() override {
    RichEdits::SetUp();
    Saved = SetPrinter(new TPrinter);
    Printer()->SetPrinterIndex(int(Printer()->Printers().size()) - 1);
    Printer()->SetOutputFileName(File);
    QStringList lines;
    for (int i = 1; i <= 40; ++i) lines << QStringLiteral("line%1").arg(i);
    edit->Lines()->SetText(lines.join(QStringLiteral("\r\n")));
  }
  void TearDown() override {
    // SetPrinter returns the printer it replaces, here the test's own, which is deleted once the
    // previous one is back.
    delete SetPrinter(Saved);
    RichEdits::TearDown();
  }
  struct TWord {
    QString Text;
    double Left;
  };
  QList<QList<TWord>> Pages() {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), File, QStringLiteral("-")});
    // If pdftotext cannot run, this fails without stopping; the page list is then empty and the
    // caller's size check ends the test.
    EXPECT_TRUE(p.waitForFinished(30000));
    // A page tag matches with both captures empty and opens a new list; a word brings its left
    // edge and its text.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<QList<TWord>> pages;
    for (const auto& m : tag.globalMatch(QString::fromUtf8(p.readAllStandardOutput()))) {
      if (m.captured(2).isEmpty() && m.captured(1).isEmpty()) pages.append(QList<TWord>());
      else if (!pages.isEmpty()) pages.last().append({m.captured(2), m.captured(1).toDouble()});
    }
    return pages;
  }
  TPrinter* Saved = nullptr;
  QTemporaryDir Dir;
  // Dir has to stay declared before File, whose initializer asks it for the path.
  String File = Dir.filePath(QStringLiteral("notes.pdf"));
};

TEST_F(RichEditPrint, PagesAreLaidOutInPageRect) {
  edit->Print(QStringLiteral("Notes"));
  const auto whole = Pages();
  ASSERT_EQ(whole.size(), 1);
  ASSERT_EQ(whole[0].size(), 40);
  EXPECT_EQ(whole[0][0].Text, QStringLiteral("line1"));
  // An inch high, starting two inches in (600 dpi): a few lines a page, moved right.
  edit->SetPageRect(TRect{1200, 0, 3000, 600});
  edit->Print(QStringLiteral("Notes"));
  const auto narrow = Pages();
  ASSERT_GT(narrow.size(), 3);
  int words = 0;
  for (const auto& page : narrow) {
    ASSERT_FALSE(page.isEmpty());
    EXPECT_LT(page.size(), 10);
    // Two inches are 144 points; 143 leaves one point for rounding.
    for (const TWord& w : page) EXPECT_GE(w.Left - whole[0][0].Left, 143) << w.Text.toStdString();
    words += int(page.size());
  }
  // All 40 words across the pages, so no line is lost or printed twice at a page break.
  EXPECT_EQ(words, 40);
  EXPECT_EQ(narrow.last().last().Text, QStringLiteral("line40"));
}

TEST(Rtf, RefusesWhatIsNotRtfAndSkipsWhatItDoesNotShow) {
  QTextDocument doc;
  EXPECT_THROW(RtfToDocument(QByteArray("plain text"), doc), EReadError);
  // Unclosed groups alone are accepted, as the cut-short document below shows; a thousand nested
  // ones are refused.
  EXPECT_THROW(RtfToDocument(QByteArray("{\\rtf1") + QByteArray(1000, '{'), doc), EReadError);
  RtfToDocument(QByteArray("{\\rtf1 {\\*\\generator x;}{\\info{\\title T}}A{\\pict 0102}B"),
                doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("AB"));
  // A document cut short keeps what was read.
  RtfToDocument(QByteArray("{\\rtf1 Start {\\b half"), doc);
  // Nothing of the earlier "AB" is left: reading replaces the document's content.
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Start half"));
}

}  // namespace
