// Print options and page layout arithmetic.

#include "source/memo/memo_print.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace orv {

String TPrintOptions::PrinterTitle() const {
  return JobName.isEmpty() ? QStringLiteral("ScrMemo print job") : JobName;
}

String TPrintOptions::PageNumberText(int Page) const {
  return PagePrefix + u' ' + QString::number(Page);
}

// The page-number band is cut from the bottom of the area, while the title band stays inside it
// and only lowers the line count. For a height of 1000, top and bottom margins of 50, text height
// 17 and both bands, a line is 20 high, the area runs from 50 to 930, and (880 - 20) / 20 gives 43
// lines.
TMemoPageLayout::TMemoPageLayout(const TPrintOptions& Options, int PageWidth, int PageHeight,
                                 int TextHeight)
    : FHasTitle(!Options.Title.isEmpty()), FHasPageNumber(Options.PageNr),
      FLineHeight(TextHeight + 3) {
  FArea = {Options.MarginLeft, Options.MarginTop, PageWidth - Options.MarginRight,
           PageHeight - Options.MarginBottom};
  if (FHasPageNumber) FArea.Bottom -= FLineHeight;
  const int titleHeight = FHasTitle ? FLineHeight : 0;
  FLinesPerPage = (FArea.Height() - titleHeight) / FLineHeight;
}

TRect TMemoPageLayout::TitleBand() const {
  if (!FHasTitle) return {};
  return {FArea.Left, FArea.Top, FArea.Right, FArea.Top + FLineHeight};
}

TRect TMemoPageLayout::PageNumberBand() const {
  if (!FHasPageNumber) return {};
  return {FArea.Left, FArea.Bottom, FArea.Right, FArea.Bottom + FLineHeight};
}

int TMemoPageLayout::LinesPerPage() const {
  // Raised on use, not in the constructor, so the bands of a too small page can still be read.
  if (FLinesPerPage <= 0) throw EDivByZero(QStringLiteral("Division by zero"));
  return FLinesPerPage;
}

int TMemoPageLayout::NumberOfPages(int LineCount) const {
  // (LineCount - 1) truncated toward zero: an empty text is one page.
  return (LineCount - 1) / LinesPerPage() + 1;
}

bool TMemoPageLayout::PageLines(int Page, int LineCount, int& First, int& Last) const {
  const int perPage = LinesPerPage();
  // With 43 lines per page and 50 lines, page 2 gets 44 to 50. Page 3 gets 87 to 50 and False, so
  // check the result before using the range.
  First = (Page - 1) * perPage + 1;
  Last = std::min(Page * perPage, LineCount);
  return First <= LineCount;
}

TRect TMemoPageLayout::LineRect(int Index) const {
  const int top = FArea.Top + (FHasTitle ? FLineHeight : 0) + Index * FLineHeight;
  return {FArea.Left, top, FArea.Right, top + FLineHeight};
}

int TMemoPageLayout::CenteredLeft(const TRect& Band, int TextWidth) {
  // An odd remainder rounds down: width 101 and text 50 start 25 in.
  if (TextWidth < Band.Width()) return Band.Left + (Band.Width() - TextWidth) / 2;
  return Band.Left;
}

bool TMemoPageLayout::PageRange(int FromPage, int ToPage, int PageCount, int& First,
                                int& Last) {
  if (FromPage <= 0 || ToPage <= 0 || ToPage < FromPage) return false;
  // Both ends are clamped: of 5 pages, 2 to 9 becomes 2 to 5, and 7 to 9 becomes page 5 alone.
  First = std::min(FromPage, PageCount);
  Last = std::min(ToPage, PageCount);
  return true;
}

}  // namespace orv
