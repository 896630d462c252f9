// Page layout of printing: lines per page, page counts, the lines of each page, title and
// page-number bands, centred texts and page ranges.

#include "source/memo/memo_print.h"

#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Fields other than PageNr keep their defaults, so no title band and no margins take space unless
// a test adds them.
TPrintOptions Numbered() {
  TPrintOptions o;
  o.PageNr = true;
  return o;
}

// "W_" 17 high: lines of 20.
constexpr int TextHeight = 17;

TEST(MemoPageLayout, NumberedPagesWithoutTitle) {
  // The page-number band takes one line of 20 from the 1000, and 980 / 20 gives 49 lines. So 98
  // lines fill two pages exactly and 100 need a third.
  const TMemoPageLayout layout(Numbered(), 800, 1000, TextHeight);
  EXPECT_EQ(layout.LineHeight(), 20);
  EXPECT_EQ(layout.LinesPerPage(), 49);
  EXPECT_EQ(layout.NumberOfPages(100), 3);
  EXPECT_EQ(layout.NumberOfPages(98), 2);
  int first = 0, last = 0;
  // Pages and text lines count from 1. Page 3 starts after 2 * 49 lines, at 99, and its end is cut
  // from 147 to the 100 lines there are.
  ASSERT_TRUE(layout.PageLines(3, 100, first, last));
  EXPECT_EQ(first, 99);
  EXPECT_EQ(last, 100);
  ASSERT_TRUE(layout.PageLines(1, 100, first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 49);
  EXPECT_FALSE(layout.PageLines(4, 100, first, last));
  EXPECT_EQ(layout.PageNumberBand(), (TRect{0, 980, 800, 1000}));
  EXPECT_TRUE(layout.TitleBand().IsEmpty());
  EXPECT_EQ(layout.LineRect(0), (TRect{0, 0, 800, 20}));
  EXPECT_EQ(layout.LineRect(48), (TRect{0, 960, 800, 980}));
}

TEST(MemoPageLayout, MarginsAndTitleBand) {
  TPrintOptions o = Numbered();
  o.Title = "Part program";
  o.MarginLeft = 10;
  o.MarginRight = 20;
  o.MarginTop = 30;
  o.MarginBottom = 40;
  const TMemoPageLayout layout(o, 500, 1000, TextHeight);
  // The area leaves out the page-number band but still holds the title band: its bottom is 1000 -
  // 40 - 20 = 940.
  EXPECT_EQ(layout.Area(), (TRect{10, 30, 480, 940}));
  EXPECT_EQ(layout.TitleBand(), (TRect{10, 30, 480, 50}));
  EXPECT_EQ(layout.PageNumberBand(), (TRect{10, 940, 480, 960}));
  // 890 / 20 truncates to 44, so the last 10 units of the area stay blank.
  EXPECT_EQ(layout.LinesPerPage(), (910 - 20) / 20);
  EXPECT_EQ(layout.LineRect(0), (TRect{10, 50, 480, 70})) << "lines start below the title";
}

TEST(MemoPageLayout, AnEmptyTextIsOnePageWithoutLines) {
  TPrintOptions o;
  o.Title = "t";
  const TMemoPageLayout layout(o, 800, 1000, TextHeight);
  EXPECT_EQ(layout.NumberOfPages(0), 1);
  int first = 0, last = 0;
  EXPECT_FALSE(layout.PageLines(1, 0, first, last)) << "the title band only";
}

TEST(MemoPageLayout, APageSmallerThanALineIsADivisionError) {
  // The band leaves 10 of the 30 units, which is no whole line. Building the layout must still
  // succeed; the error comes when pages are counted.
  const TMemoPageLayout layout(Numbered(), 800, 30, TextHeight);
  EXPECT_THROW(layout.NumberOfPages(10), EDivByZero);
  TPrintOptions o;
  o.MarginTop = 600;
  o.MarginBottom = 600;
  EXPECT_THROW(TMemoPageLayout(o, 800, 1000, TextHeight).LinesPerPage(), EDivByZero);
}

TEST(MemoPageLayout, CentredTexts) {
  const TRect band{10, 0, 110, 20};
  EXPECT_EQ(TMemoPageLayout::CenteredLeft(band, 30), 45);
  EXPECT_EQ(TMemoPageLayout::CenteredLeft(band, 31), 44) << "half the spare width, truncated";
  EXPECT_EQ(TMemoPageLayout::CenteredLeft(band, 100), 10);
  // A text wider than the band starts at its left edge instead of running out to the left.
  EXPECT_EQ(TMemoPageLayout::CenteredLeft(band, 150), 10);
}

TEST(MemoPageLayout, PageRanges) {
  // An end past the last page is cut to it, and so is a start, so 7..9 of 5 prints page 5. A start
  // or end below 1, or a reversed range, prints nothing.
  struct {
    int From, To, Count;
    bool Prints;
    int First, Last;
  } cases[] = {
      {3, 9, 5, true, 3, 5}, {7, 9, 5, true, 5, 5}, {2, 1, 5, false, 0, 0},
      {0, 3, 5, false, 0, 0}, {1, 0, 5, false, 0, 0}, {2, 2, 5, true, 2, 2},
  };
  for (const auto& c : cases) {
    int first = 0, last = 0;
    EXPECT_EQ(TMemoPageLayout::PageRange(c.From, c.To, c.Count, first, last), c.Prints)
        << c.From << ".." << c.To;
    if (c.Prints) {
      EXPECT_EQ(first, c.First);
      EXPECT_EQ(last, c.Last);
    }
  }
}

TEST(MemoPrintOptions, JobTitleAndPageNumberText) {
  TPrintOptions o;
  EXPECT_EQ(o.PrinterTitle(), "ScrMemo print job");
  o.JobName = "NC";
  EXPECT_EQ(o.PrinterTitle(), "NC");
  // The space before the number is written even without a prefix.
  EXPECT_EQ(o.PageNumberText(3), " 3");
  o.PagePrefix = "Page";
  EXPECT_EQ(o.PageNumberText(12), "Page 12");
}

}  // namespace
}  // namespace orv
