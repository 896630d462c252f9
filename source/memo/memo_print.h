#pragma once
// Printing the editor's text: the print options and the page layout arithmetic. A page has its
// margins, an optional centred title band at the top, an optional centred page-number band at
// the bottom, and as many text lines as fit between them, each line as high as the text "W_"
// plus 3. The on-screen editor measures that text on the printer's canvas and draws the lines
// with its painter into the rectangles given here; the numbers themselves need no canvas.

#include "platform/rtl/geometry.h"
#include "platform/rtl/types.h"

namespace orv {

class TPrintOptions {
public:
  String JobName;      // empty: "ScrMemo print job"
  String Title;        // empty: no title band
  bool PageNr = false;  // a page-number band
  bool PrintLineNumbers = false;
  int MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;  // canvas units
  String PagePrefix;

  // The printer job's title.
  String PrinterTitle() const;
  // PagePrefix, a blank and the number (the blank also without a prefix).
  String PageNumberText(int Page) const;
  bool operator==(const TPrintOptions&) const = default;
};

class TMemoPageLayout {
public:
  // TextHeight: the height of "W_" in the editor's font on the page's canvas.
  TMemoPageLayout(const TPrintOptions& Options, int PageWidth, int PageHeight, int TextHeight);

  int LineHeight() const { return FLineHeight; }
  // Between the margins, less the page-number band.
  const TRect& Area() const { return FArea; }
  // Empty without a title.
  TRect TitleBand() const;
  // Empty without page numbers.
  TRect PageNumberBand() const;
  // EDivByZero for a page too small for one line (no page can then be laid out).
  int LinesPerPage() const;
  // An empty text counts as one page.
  int NumberOfPages(int LineCount) const;
  // First and last line (1-based) of a page (1-based); False when the page lies past the text,
  // which then prints its title band only.
  bool PageLines(int Page, int LineCount, int& First, int& Last) const;
  // The band of the Index-th line (0-based) on a page, below the title band.
  TRect LineRect(int Index) const;
  // Where a text of TextWidth starts in Band: centred when narrower, else at its left.
  static int CenteredLeft(const TRect& Band, int TextWidth);
  // The pages PrintPages prints of a text of PageCount pages: False for none.
  static bool PageRange(int FromPage, int ToPage, int PageCount, int& First, int& Last);

private:
  bool FHasTitle = false;
  bool FHasPageNumber = false;
  int FLineHeight = 0;
  TRect FArea;
  int FLinesPerPage = 0;
};

}  // namespace orv
