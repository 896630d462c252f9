// Printing: pages laid out by the print options (margins, title band, page-number band), lines
// drawn with the styler's colours as on screen, through the class library's printer.

#include "source/memo/control/memo_control.h"

#include "platform/gui/printers.h"
#include "source/memo/memo_print.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_tokenizer.h"

#include <algorithm>

namespace orv {

namespace {

// Prints the editor's text page by page. PrintJob opens the printer document, counts the pages on
// its canvas and calls PrintToCanvas for each, which draws the title, the page's lines through
// PrintLine and the page number. LayoutOf puts the editor's font on the canvas before anything is
// measured, and PrintLine puts it back after drawing a line, so the next line and the page number
// start from that font. The tokenizer state passes from line to line by reference. Print,
// PrintPages and PrintSelection all lead to PrintJob, the last through a temporary editor.
void UseEditorFont(TCanvas* C, const TMemoFontSettings& F) {
  C->Font()->SetName(F.Name);
  C->Font()->SetSize(F.Size);
  C->Font()->SetColor(TColor(F.Color));
  C->Font()->SetStyle(FontStylesOf(F.Style));
}

// The font must be set before TextHeight runs, because the line height decides how many lines fit.
// The canvas keeps that font afterwards, and the callers draw with it.
TMemoPageLayout LayoutOf(TCanvas* C, const TScrMemoSettings& S, int PageWidth, int PageHeight) {
  UseEditorFont(C, S.Font);
  return TMemoPageLayout(S.PrintOptions, PageWidth, PageHeight,
                         C->TextHeight(QStringLiteral("W_")));
}

// Centres horizontally only: the text starts at the top of the band. The clear brush keeps TextOut
// from painting a box behind it.
void DrawCentred(TCanvas* C, const TRect& Band, const String& Text) {
  C->Brush()->SetStyle(bsClear);
  C->TextOut(TMemoPageLayout::CenteredLeft(Band, C->TextWidth(Text)), Band.Top, Text);
}

}  // namespace

// The count depends on the canvas passed in, since the line height is measured on it. Pass the
// canvas that will be printed on; its font is changed.
int TScrCustomMemo::NumberOfPages(TCanvas* ACanvas, int PageWidth, int PageHeight) {
  return LayoutOf(ACanvas, Settings(), PageWidth, PageHeight).NumberOfPages(Lines()->Count());
}

void TScrCustomMemo::PrintLine(TCanvas* C, int Line, const TRect& R,
                               TScrMemoTokenizer* Tokenizer, TStyle& State) {
  const TScrMemoSettings& s = Settings();
  // One character cell. Runs are placed by character count times this width, not by their measured
  // width, so columns line up as in a fixed-pitch font.
  const int w = C->TextWidth(QStringLiteral("w"));
  int x = R.Left;
  if (s.PrintOptions.PrintLineNumbers) {
    // Right-aligned in a column as wide as the largest number and the suffix.
    const TMemoGutterSettings& g = s.Gutter;
    // With LineNumberStart 1, DigitCount 3, leading zeros and the suffix ".", line index 6 becomes
    // "7", then "007", then "007.".
    String number = QString::number(Line + g.LineNumberStart);
    if (g.ShowLeadingZeros) number = number.rightJustified(g.DigitCount, u'0');
    number += g.NumberSuffix;
    // For 120 lines and a one-character suffix this gives 4 columns: "7." starts 2 cells in, and
    // the text starts after 5 cells, one of them a gap.
    const int columns =
        int(QString::number(Lines()->Count()).size() + g.NumberSuffix.size());
    C->Font()->SetColor(clBlack);
    C->Font()->SetStyle({});
    C->Brush()->SetStyle(bsClear);
    C->TextOut(x + (columns - int(number.size())) * w, R.Top, number);
    x += (columns + 1) * w;
  }
  std::vector<TLineRun> runs;
  const String text = Lines()->Strings(Line);
  if (Tokenizer) Tokenizer->TokenizeLine(text, State, runs);
  else runs.push_back({text, State});
  for (const TLineRun& run : runs) {
    int32_t fg = s.Font.Color, bg = s.BkColor;
    uint8_t style = s.Font.Style;
    if (Tokenizer) RunColors(run.State, Tokenizer->Styler(), fg, bg, style);
    const int width = int(run.Text.size()) * w;
    // A run is filled only where its background differs from the editor's, so the ordinary
    // background colour is not printed across the page.
    if (bg != s.BkColor) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(TColor(bg));
      C->FillRect(TRect(x, R.Top, x + width, R.Bottom));
    }
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(TColor(fg));
    C->Font()->SetStyle(FontStylesOf(style));
    C->TextOut(x, R.Top, run.Text);
    x += width;
  }
  UseEditorFont(C, s.Font);
}

void TScrCustomMemo::PrintToCanvas(TCanvas* ACanvas, int PageWidth, int PageHeight,
                                   int PageNr) {
  const TScrMemoSettings& s = Settings();
  const TMemoPageLayout layout = LayoutOf(ACanvas, s, PageWidth, PageHeight);
  if (!s.PrintOptions.Title.isEmpty())
    DrawCentred(ACanvas, layout.TitleBand(), s.PrintOptions.Title);
  int first = 0, last = 0;
  if (!layout.PageLines(PageNr, Lines()->Count(), first, last)) return;
  const TScrCustomMemoStyler* styler = s.UseStyler ? FCore->ActiveStyler() : nullptr;
  std::unique_ptr<TScrMemoTokenizer> tokenizer;
  TStyle state;
  if (styler) {
    TTokenizerOptions options;
    options.CaseSensitive = s.CaseSensitive;
    options.UrlAware = s.UrlAware;
    tokenizer = std::make_unique<TScrMemoTokenizer>(styler, options);
    state = FCore->GetLineStartStyle(first - 1);
  }
  for (int line = first; line <= last; ++line)
    PrintLine(ACanvas, line - 1, layout.LineRect(line - first), tokenizer.get(), state);
  if (s.PrintOptions.PageNr)
    DrawCentred(ACanvas, layout.PageNumberBand(), s.PrintOptions.PageNumberText(PageNr));
}

void TScrCustomMemo::PrintJob(int FromPage, int ToPage) {
  TPrinter* printer = Printer();
  printer->SetTitle(PrintOptions().PrinterTitle());
  printer->BeginDoc();
  const int pages = NumberOfPages(printer->Canvas(), printer->PageWidth(), printer->PageHeight());
  int first = 1, last = pages;
  if (FromPage > 0) TMemoPageLayout::PageRange(FromPage, ToPage, pages, first, last);
  for (int page = first; page <= last; ++page) {
    // BeginDoc has already started the first page, so a new one is asked for only between pages.
    if (page > first) printer->NewPage();
    PrintToCanvas(printer->Canvas(), printer->PageWidth(), printer->PageHeight(), page);
  }
  printer->EndDoc();
}

void TScrCustomMemo::Print() { PrintJob(0, 0); }

void TScrCustomMemo::PrintPages(int FromPage, int ToPage) {
  // A range that is not positive or runs backwards prints nothing. Without this check a FromPage
  // of 0 would reach PrintJob, where it means all pages.
  if (FromPage <= 0 || ToPage <= 0 || ToPage < FromPage) return;
  PrintJob(FromPage, ToPage);
}

void TScrCustomMemo::PrintSelection() {
  int x0, y0, x1, y1;
  FCore->NormalizeSelection(x0, y0, x1, y1);
  // A hidden editor of the selected text, numbered from the selection's line.
  TScrMemo copy(nullptr);
  copy.Core()->ViewSettings() = Settings();
  copy.SetSyntaxStyles(SyntaxStyles());
  copy.Lines()->SetText(FCore->Selection());
  // The selection's first line keeps its own number (the line index alone would print the
  // number of the line above it).
  copy.Settings().Gutter.LineNumberStart = y0 + Settings().Gutter.LineNumberStart;
  copy.Print();
  // The styles are shared with this editor, so they are detached before the copy is destroyed at
  // the end of the scope.
  copy.SetSyntaxStyles(nullptr);
}

}  // namespace orv
