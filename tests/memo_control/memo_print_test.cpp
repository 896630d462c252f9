// Printing to the PDF printer: pages with the title band and page numbers, page ranges, line
// numbers, and the text read back from the PDF (pdftotext).

#include "tests/memo_control/memo_fixture.h"

#include "platform/gui/printers.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

// Each test prints through its own TPrinter, installed as the global one that Memo->Print() and
// the helpers reach with Printer(). The output goes to script.pdf in a temporary directory, and a
// later job in the same test overwrites it.
class MemoPrint : public MemoFixture {
protected:
  void SetUp() override {
    MemoFixture::SetUp();
    // SetPrinter hands back the printer that was global before; it is kept so that TearDown can
    // put it back.
    Saved = SetPrinter(new TPrinter);
    TPrinter* printer = Printer();
    // The tests count on the PDF printer being the last entry of the list.
    printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
    File = Dir.filePath(QStringLiteral("script.pdf"));
    printer->SetOutputFileName(File);
  }
  void TearDown() override {
    // Putting Saved back returns the test's own printer, which is the one deleted here.
    delete SetPrinter(Saved);
    MemoFixture::TearDown();
  }
  // A script of Count numbered lines.
  void Script(int Count) {
    QStringList lines;
    for (int i = 1; i <= Count; ++i) lines << QStringLiteral("  WriteLn('line %1');").arg(i);
    Memo->Lines()->SetText(lines.join(QStringLiteral("\r\n")));
  }
  int LinesPerPage() {
    TPrinter* printer = Printer();
    printer->BeginDoc();
    Memo->Lines()->Clear();
    int perPage = 0;
    // The largest count that still fits on one page.
    while (Memo->NumberOfPages(printer->Canvas(), printer->PageWidth(),
                               printer->PageHeight()) == 1 && perPage < 1000) {
      Memo->Lines()->Add(QStringLiteral("x"));
      ++perPage;
    }
    // The job was only opened for a canvas to measure on. Aborting it must leave no file, as
    // PageRangesAndTheJobName checks that none exists.
    printer->Abort();
    return perPage - 1;
  }
  // The PDF's text, pages split at form feeds.
  QStringList PdfPages() {
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the printed positions, so
    // a line number stays in front of its line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends every page with a form feed, so three pages split into four pieces, the last
    // one empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }

  TPrinter* Saved = nullptr;
  QTemporaryDir Dir;
  String File;
};

TEST_F(MemoPrint, AThreePageScriptWithTitleAndPageNumbers) {
  TScrPascalMemoStyler styler;
  Memo->SetSyntaxStyles(&styler);
  TPrintOptions& options = Memo->PrintOptions();
  options.Title = QStringLiteral("Drilling.psc");
  options.PageNr = true;
  options.PagePrefix = QStringLiteral("Page");
  options.MarginLeft = options.MarginTop = options.MarginRight = options.MarginBottom = 300;
  // Measured after the options are set, so that the title band, page number and margins count.
  const int perPage = LinesPerPage();
  ASSERT_GT(perPage, 10);
  // With 50 lines to a page this makes 105: two full pages and five lines on the third.
  Script(2 * perPage + 5);
  Memo->Print();
  EXPECT_EQ(Printer()->Title(), QStringLiteral("ScrMemo print job"));
  const QStringList pages = PdfPages();
  ASSERT_EQ(pages.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Drilling.psc"))) << i;
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1").arg(i + 1))) << i;
  }
  EXPECT_TRUE(pages[0].contains(QStringLiteral("WriteLn('line 1');")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("'line %1'").arg(perPage + 1)));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("'line %1'").arg(perPage)));
  EXPECT_TRUE(pages[2].contains(QStringLiteral("'line %1'").arg(2 * perPage + 5)));
  // The title stands above the first line, the number below the last.
  const int title = int(pages[0].indexOf(QStringLiteral("Drilling.psc")));
  const int first = int(pages[0].indexOf(QStringLiteral("line 1'")));
  const int number = int(pages[0].indexOf(QStringLiteral("Page 1")));
  EXPECT_LT(title, first);
  EXPECT_GT(number, first);
  // The styler is a local of this test and the memo outlives it, so it has to be detached first.
  Memo->SetSyntaxStyles(nullptr);
}

TEST_F(MemoPrint, PageRangesAndTheJobName) {
  const int perPage = LinesPerPage();
  Script(2 * perPage + 1);  // three pages
  Memo->PrintOptions().JobName = QStringLiteral("NC job");
  // A range that ends before it starts prints nothing.
  Memo->PrintPages(2, 1);
  EXPECT_FALSE(QFile::exists(File));  // no job
  // A range wholly past the end prints the last page alone, here page 3 with its single line.
  Memo->PrintPages(7, 9);
  EXPECT_EQ(Printer()->Title(), QStringLiteral("NC job"));
  QStringList pages = PdfPages();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("'line %1'").arg(2 * perPage + 1)));
  // The end is cut to the last page, so 2 to 9 prints pages 2 and 3.
  Memo->PrintPages(2, 9);
  pages = PdfPages();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("'line %1'").arg(perPage + 1)));
}

TEST_F(MemoPrint, LineNumbersInFrontOfEachLine) {
  Script(12);
  Memo->PrintOptions().PrintLineNumbers = true;
  Memo->Print();
  const QStringList pages = PdfPages();
  ASSERT_EQ(pages.size(), 1);
  // The \b keeps the 1 from matching the end of a longer number, and \s+ spans both the gap after
  // the number and the two-space indent of the script.
  const QRegularExpression first(QStringLiteral("\\b1\\s+WriteLn\\('line 1'\\)"));
  const QRegularExpression last(QStringLiteral("12\\s+WriteLn\\('line 12'\\)"));
  EXPECT_TRUE(pages[0].contains(first));
  EXPECT_TRUE(pages[0].contains(last));
}

TEST_F(MemoPrint, TheSelectionAlone) {
  Script(20);
  Memo->Core()->SelectRange(0, 4, 0, 7);  // lines 5 to 7
  Memo->PrintOptions().PrintLineNumbers = true;
  Memo->PrintSelection();
  const QStringList pages = PdfPages();
  ASSERT_EQ(pages.size(), 1);
  // Numbered as in the whole text.
  const QRegularExpression fifth(QStringLiteral("\\b5\\s+WriteLn\\('line 5'\\)"));
  EXPECT_TRUE(pages[0].contains(fifth)) << pages[0].toStdString();
  EXPECT_TRUE(pages[0].contains(QStringLiteral("'line 5'")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("'line 7'")));
  EXPECT_FALSE(pages[0].contains(QStringLiteral("'line 8'")));
  EXPECT_FALSE(pages[0].contains(QStringLiteral("'line 4'")));
}

}  // namespace
