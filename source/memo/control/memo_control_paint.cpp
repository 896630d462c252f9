// Painting the editor: the gutter, the fold column and the rows on screen. Only the rows that
// show are read, tokenized and drawn; the tokenizer state at the top row comes from the style
// cache and is kept while the top line stays.

#include "source/memo/control/memo_control.h"

#include "platform/gui/graphics.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "source/memo/control/memo_draw.h"
#include "source/memo/control/memo_gutter_layout.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_tokenizer.h"

#include <algorithm>

namespace orv {

namespace {

bool IsNone(int32_t Color) { return Color == clNone; }

void FillRectWith(TCanvas* C, const TRect& R, int32_t Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(TColor(Color));
  C->FillRect(R);
}

void VerticalLine(TCanvas* C, int X, int Top, int Bottom, int32_t Color, int Width) {
  FillRectWith(C, TRect(X, Top, X + Width, Bottom), Color);
}

// Text without tabs: a tab shows as one blank, so columns stay characters.
String Displayable(const String& S) {
  if (!S.contains(u'\t')) return S;
  String t = S;
  t.replace(u'\t', u' ');
  return t;
}

}  // namespace

// What one paint shares between its rows.
struct TScrCustomMemo::TRowPainter {
  TCanvas* C = nullptr;
  TRect Text;  // the text rectangle
  int Left = 0;  // x of column LeftCol
  int FirstCol = 0, LastCol = 0;  // the columns that show
  const TScrCustomMemoStyler* Styler = nullptr;
  std::unique_ptr<TScrMemoTokenizer> Tokenizer;
  std::vector<TLineRun> Runs;
  TStyle State;
  int SelX0 = 0, SelY0 = 0, SelX1 = 0, SelY1 = 0;
  bool ShowSelection = false;
  bool BlockMode = false;
  TBlockRect Block;
  const TScrMemoSettings* S = nullptr;
  int32_t FontColor = 0;
  uint8_t FontStyle = 0;
  uint8_t CurrentStyle = 0xFF;
  bool CustomDraw = false;  // the styler draws its keywords itself
};

void TScrCustomMemo::Paint() {
  // A batch of changes is under way (BeginUpdate): its EndUpdate paints.
  if (FUpdateCount > 0) return;
  ++FPaintCount;
  TCanvas* c = Canvas();
  const TScrMemoSettings& s = Settings();
  if (FCellH <= 0) UpdateFontMetrics();
  // Lines changed in a batch that told nobody, or settings written directly.
  FollowGutterWidth(true);
  const TRect cr = ClientRect();
  PaintGutter(c);

  TRowPainter p;
  p.C = c;
  p.S = &s;
  p.Text = GetTextRect();
  p.Left = p.Text.Left + 2 - FCore->LeftCol() * FCellW;
  p.FirstCol = FCore->LeftCol();
  p.LastCol = FCore->LeftCol() + (p.Text.Width() + FCellW - 1) / FCellW + 1;
  p.FontColor = s.Font.Color;
  p.FontStyle = s.Font.Style;
  p.Styler = s.UseStyler ? FCore->ActiveStyler() : nullptr;
  TTokenizerOptions options = TokenizerOptions();
  // The plain view (no styler) still shows URLs and the search highlight.
  if (p.Styler || options.UrlAware || !options.HighlightText.isEmpty()) {
    options.IsURL = [this](const String& S) { return WordIsURL(S); };
    p.Tokenizer = std::make_unique<TScrMemoTokenizer>(p.Styler, options);
  }
  p.CustomDraw = p.Styler && p.Styler->CustomDraw;
  if (p.Styler) {
    if (FBackupTopLine != FCore->TopLine()) {
      FBackupTopStyle = FCore->GetLineStartStyle(FCore->TopLine());
      FBackupTopLine = FCore->TopLine();
    }
    p.State = FBackupTopStyle;
  }
  FCore->NormalizeSelection(p.SelX0, p.SelY0, p.SelX1, p.SelY1);
  p.ShowSelection = !s.HideSelection || IsFocusedOrAlways() || FSearching;
  p.BlockMode = FCore->SelectionMode() == smBlock;
  p.Block = FCore->BlockSelection();

  c->SetClipRect(TRect(p.Text.Left, p.Text.Top, p.Text.Right, p.Text.Bottom));
  c->Font()->SetQuality(FClearType ? fqDefault : fqNonAntialiased);
  FillRectWith(c, TRect(p.Text.Left, p.Text.Top, p.Text.Right, p.Text.Top + 2), s.BkColor);
  const int rows = VisibleRowCount() + 1;
  int row = 0;
  int lastLine = -1;
  for (; row < rows; ++row) {
    const int line = RowToLine(row);
    if (line < 0) break;
    // Folding skips lines: the tokenizer state must still pass over them.
    if (p.Styler && lastLine >= 0 && line != lastLine + 1)
      p.State = FCore->GetLineStartStyle(line);
    PaintRow(p, row, line);
    lastLine = line;
  }
  // Below the text.
  const int top = p.Text.Top + 2 + row * FCellH;
  if (top < p.Text.Bottom) {
    FillRectWith(c, TRect(p.Text.Left, top, p.Text.Right, p.Text.Bottom), s.BkColor);
    if (s.RightMargin > 0 && s.ShowRightMargin) {
      const int x = p.Left + s.RightMargin * FCellW;
      if (x >= p.Text.Left && x < p.Text.Right)
        VerticalLine(c, x, top, p.Text.Bottom, s.RightMarginColor, 2);
    }
  }
  // The drop point of a selection being dragged.
  if ((FSelDrag || FExternalDrag) && DragCaret && FDragPoint.Y >= 0) {
    const int row = LineToRow(FDragPoint.Y);
    if (row >= 0 && row <= VisibleRowCount()) {
      const TRect rr = RowRect(row);
      const int x = p.Left + FDragPoint.X * FCellW;
      FillRectWith(c, TRect(x, rr.Top, x + 2, rr.Bottom), s.Font.Color);
    }
  }
  // AlwaysFocus: without the focus (and so without the blinking caret) the caret still shows.
  if (FAlwaysFocus && !Focused() && !s.HiddenCaret) {
    const int row = LineToRow(FCore->CurY());
    if (row >= 0 && row <= VisibleRowCount()) {
      const int x = p.Left + FCore->CurX() * FCellW, y = p.Text.Top + 2 + row * FCellH + 1;
      FillRectWith(c, TRect(x, y, x + 2, y + std::max(1, FCellH - 2)), s.Font.Color);
    }
  }
  c->ResetClip();
  if (FoldColumnShown()) {
    for (int r = 0; r < rows; ++r) PaintFoldColumn(c, r, RowToLine(r));
  }
  if (FBorderStyle == bsSingle && FCtl3D) {
    DrawFrame3D(c, cr, 1);
  } else if (FBorderStyle == bsSingle) {
    // The frame as four bands of one pixel, without rasterising an outline over the whole
    // editor: at a whole-pixel scale the pixels of a one-pixel pen's outline; scaled, a band as
    // wide as a pixel all round.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(BorderColor);
    c->FrameRect(cr);
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(BorderColor);
  }
}

void TScrCustomMemo::DrawFrame3D(TCanvas* ACanvas, const TRect& Rect, int Kind) {
  // Outer top-left, inner top-left, inner bottom-right, outer bottom-right; kinds 2 and 3 have
  // no inner edges.
  static constexpr int32_t Colors[4][4] = {{0xD0D0D0, 0xFFFFFF, 0x808080, 0x000000},
                                           {0x808080, 0x000000, 0xD0D0D0, 0xFFFFFF},
                                           {0xFFFFFF, clNone, clNone, 0x808080},
                                           {0x808080, clNone, clNone, 0xFFFFFF}};
  if (Kind < 0 || Kind > 3) return;
  const int32_t* c = Colors[Kind];
  // The bottom-right colour takes the top-right and bottom-left corners, as the platform's
  // edges have it.
  auto edge = [ACanvas](const TRect& R, int32_t TopLeft, int32_t BottomRight) {
    if (R.Width() <= 0 || R.Height() <= 0) return;
    FillRectWith(ACanvas, TRect(R.Left, R.Top, R.Left + 1, R.Bottom - 1), TopLeft);
    FillRectWith(ACanvas, TRect(R.Left, R.Top, R.Right - 1, R.Top + 1), TopLeft);
    FillRectWith(ACanvas, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
    FillRectWith(ACanvas, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
  };
  edge(Rect, c[0], c[3]);
  if (Kind <= 1)
    edge(TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1), c[1], c[2]);
}

bool TScrCustomMemo::StartsBlockMark(int Line, int Col) const {
  for (const auto* mark : {&FCore->ForwardMark(), &FCore->BackwardMark()})
    if (mark->Line == Line && mark->Col >= 0 && mark->Col == Col) return true;
  return false;
}

void TScrCustomMemo::PaintRow(TRowPainter& P, int Row, int Line) {
  TCanvas* c = P.C;
  const TScrMemoSettings& s = *P.S;
  const TRect rr = RowRect(Row);
  const TLineProp* prop = Lines()->GetLineProp(Line);
  const bool breakpoint = prop && prop->BreakPoint;
  const bool active = s.ActiveLineSettings.ShowActiveLine && Line == FCore->ActiveLine();
  // A line the program points at (where a paused run stands, an error) shows over a
  // breakpoint; a highlight that only follows the caret does not.
  const bool activeFirst =
      active && (s.ActiveLineSettings.ShowActiveLineIndicator || !FActiveLineAtCursor);

  TColor band = clNone;
  if (!IsNone(BandColor) && (Line & 1)) band = BandColor;
  DoLineBkColor(Line, band);
  int32_t rowBk = s.BkColor;
  if (activeFirst) rowBk = s.ActiveLineSettings.ActiveLineColor;
  else if (breakpoint) rowBk = s.BreakpointColor;
  else if (active) rowBk = s.ActiveLineSettings.ActiveLineColor;
  else if (!IsNone(band)) rowBk = band;
  FillRectWith(c, rr, rowBk);

  // The runs of the line with their colours.
  String text = Displayable(FCore->LineText(Line));
  const bool inSelection = P.ShowSelection && !P.BlockMode && Line >= P.SelY0 &&
                           Line <= P.SelY1 && (P.SelY0 != P.SelY1 || P.SelX0 != P.SelX1);
  if (inSelection && text.trimmed().isEmpty() && Line < P.SelY1) text = QStringLiteral(" ");
  if (P.BlockMode && Line >= P.Block.Top && Line <= P.Block.Bottom &&
      P.Block.Right > text.size())
    text += String(P.Block.Right - text.size(), u' ');

  String summary;
  int definition = 0;
  const bool collapsed = FoldColumnShown() && FCore->IsNode(Line) && !FCore->GetExpandNode(Line);
  const bool hasSummary = collapsed && FCore->GetFoldSummary(Line, definition, summary);

  P.Runs.clear();
  if (hasSummary) {
    TLineRun run;
    run.Text = summary;
    P.Runs.push_back(run);
    if (P.Tokenizer) {
      // The state still passes over the hidden text.
      std::vector<TLineRun> scratch;
      P.Tokenizer->TokenizeLine(FCore->LineText(Line), P.State, scratch);
    }
  } else if (P.Tokenizer) {
    P.Tokenizer->TokenizeLine(text, P.State, P.Runs);
  } else {
    TLineRun run;
    run.Text = text;
    P.Runs.push_back(std::move(run));
  }

  struct TPart {
    int Col, Len;
    int32_t Fg, Bg;
    uint8_t Style;
  };
  std::vector<TPart> parts;
  int col = 0;
  for (const TLineRun& run : P.Runs) {
    const int n = int(run.Text.size());
    const int start = col;
    col += n;
    if (n == 0 || col <= P.FirstCol || start > P.LastCol) continue;
    int32_t fg = s.Font.Color, bg = s.BkColor;
    uint8_t style = s.Font.Style;
    if (!hasSummary) RunColors(run.State, P.Styler, fg, bg, style);
    if (FUseVCLStyles && fg != s.Font.Color)
      fg = ReadableOn(TColor(fg), TColor(bg), TColor(s.Font.Color));
    if (!IsNone(band)) bg = band;
    if (active) {
      if (!IsNone(s.ActiveLineSettings.ActiveLineTextColor))
        fg = s.ActiveLineSettings.ActiveLineTextColor;
      if (!IsNone(s.ActiveLineSettings.ActiveLineColor)) bg = s.ActiveLineSettings.ActiveLineColor;
    }
    if (breakpoint && !activeFirst) {
      fg = s.BreakpointTextColor;
      bg = s.BreakpointColor;
    }
    if (hasSummary) fg = FCore->CodeFolding().LineColor();
    // A matched block keyword stands out where no selection lies over its start.
    int32_t beforeBg = bg;
    if (s.BlockShow && !hasSummary && StartsBlockMark(Line, start)) beforeBg = s.BlockColor;
    // Split by the selection.
    int selFrom = 0, selTo = 0;
    if (P.BlockMode) {
      if (P.Block.Left != P.Block.Right && Line >= P.Block.Top && Line <= P.Block.Bottom) {
        selFrom = P.Block.Left;
        selTo = P.Block.Right;
      }
    } else if (inSelection) {
      selFrom = Line == P.SelY0 ? P.SelX0 : 0;
      selTo = Line == P.SelY1 ? P.SelX1 : INT32_MAX;
    }
    const int a = std::clamp(selFrom, start, col), b = std::clamp(selTo, start, col);
    const int32_t selFg = breakpoint ? s.BreakpointTextColor : int32_t(SelColor);
    if (a > start) parts.push_back({start, a - start, fg, beforeBg, style});
    if (b > a) parts.push_back({a, b - a, selFg, SelBkColor, style});
    if (col > b) parts.push_back({b, col - b, fg, b == start ? beforeBg : bg, style});
  }

  // Backgrounds, the right margin over them, then the text.
  for (const TPart& part : parts)
    if (part.Bg != rowBk)
      FillRectWith(c, TRect(P.Left + part.Col * FCellW, rr.Top,
                            P.Left + (part.Col + part.Len) * FCellW, rr.Bottom), part.Bg);
  if (s.RightMargin > 0 && s.ShowRightMargin) {
    const int x = P.Left + s.RightMargin * FCellW;
    if (x >= P.Text.Left && x < P.Text.Right)
      VerticalLine(c, x, rr.Top, rr.Bottom, s.RightMarginColor, 2);
  }
  c->Brush()->SetStyle(bsClear);
  int runStart = 0;
  size_t runIndex = 0;
  for (const TPart& part : parts) {
    // The run's text holds the part; find it by column.
    while (runIndex < P.Runs.size() &&
           runStart + int(P.Runs[runIndex].Text.size()) <= part.Col) {
      runStart += int(P.Runs[runIndex].Text.size());
      ++runIndex;
    }
    if (runIndex >= P.Runs.size()) break;
    // Only the columns on screen are drawn: long lines cost their visible part.
    const int from = std::max(part.Col, P.FirstCol - 1);
    const int to = std::min(part.Col + part.Len, P.LastCol + 1);
    if (to <= from) continue;
    const String piece = P.Runs[runIndex].Text.mid(from - runStart, to - from);
    // Bold that widens the cells of a fixed face would shift the columns.
    const uint8_t style =
        (part.Style & mfsBold) && NoRealFixedWidth() ? uint8_t(part.Style & ~mfsBold) : part.Style;
    if (P.CurrentStyle != style) {
      c->Font()->SetStyle(FontStylesOf(style));
      P.CurrentStyle = style;
    }
    if (c->Font()->Color() != TColor(part.Fg)) c->Font()->SetColor(TColor(part.Fg));
    if (P.CustomDraw && P.Runs[runIndex].State.iskeyWord && part.Col == runStart &&
        part.Len == int(P.Runs[runIndex].Text.size())) {
      int x = P.Left + from * FCellW;
      c->MoveTo(x, rr.Top);  // the row's top for the styler
      P.Styler->DrawKeyword(c, P.Runs[runIndex].Text, x);
      P.CurrentStyle = 0xFF;
      continue;
    }
    TextOutOnGrid(c, P.Left + from * FCellW, rr.Top, piece, FCellW);
  }

  // A collapsed region without a summary gets a box of three dots after its text.
  if (collapsed && !hasSummary) {
    const int x = P.Left + col * FCellW;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(TColor(s.BkColor));
    c->Pen()->SetColor(TColor(FCore->CodeFolding().LineColor()));
    c->Pen()->SetWidth(1);
    c->Rectangle(x + 5, rr.Top, x + 30, rr.Bottom);
    for (int dx : {9, 17, 25})
      FillRectWith(c, TRect(x + dx, rr.Bottom - 6, x + dx + 2, rr.Bottom - 4),
                   FCore->CodeFolding().LineColor());
  }
  // Error marks: a red wavy underline.
  if (prop && prop->HasErrorInfo()) {
    for (int i = 0; i < prop->ErrStart()->Count() && i < prop->ErrLen()->Count(); ++i) {
      const int a = prop->ErrStart()->Items(i), b = a + prop->ErrLen()->Items(i);
      if (a == b) continue;
      DrawWavyUnderline(c, TRect(P.Left + a * FCellW, rr.Top, P.Left + b * FCellW, rr.Bottom - 2));
    }
  }
  // The matched block keywords.
  if (s.BlockShow && !IsNone(s.BlockLineColor)) {
    for (const auto* mark : {&FCore->ForwardMark(), &FCore->BackwardMark()}) {
      if (mark->Line != Line || mark->Col < 0) continue;
      FillRectWith(c, TRect(P.Left + mark->Col * FCellW, rr.Bottom - 2,
                            P.Left + (mark->Col + mark->Len) * FCellW, rr.Bottom - 1),
                   s.BlockLineColor);
    }
  }
}

void TScrCustomMemo::RunColors(const TStyle& St, const TScrCustomMemoStyler* Styler,
                               int32_t& Fg, int32_t& Bg, uint8_t& Style) const {
  const TScrMemoSettings& s = Settings();
  if (!Styler) {
    // Plain text: only URLs and the search highlight (black on yellow) stand out.
    if (St.isHighlight) {
      Fg = 0;
      Bg = 0x00FFFF;
      Style = 0;
    } else if (St.isURL) {
      Fg = s.UrlStyle.TextColor;
      Style = s.UrlStyle.Style;
      Bg = IsNone(s.UrlStyle.BkColor) ? s.BkColor : s.UrlStyle.BkColor;
    }
    return;
  }
  auto element = [&] {
    if (St.index >= 0 && St.index < Styler->AllStyles()->Count()) {
      const TCustomElementStyle& e = *Styler->AllStyles()->Items(St.index);
      Fg = e.FontColor();
      Style = e.FontStyle();
      Bg = IsNone(e.BGColor()) ? s.BkColor : e.BGColor();
    }
  };
  auto charStyle = [&](const TCharStyleValue& Cs) {
    Fg = Cs.TextColor;
    Style = Cs.Style;
    Bg = IsNone(Cs.BkColor) ? s.BkColor : Cs.BkColor;
  };
  if (St.isHighlight) charStyle(Styler->HighlightStyle()->Value());
  else if (St.isComment <= 0 || St.isURL) {
    // Inside a string only the element's colours count, URLs aside.
    if (!St.isBracket || St.isURL) {
      if (St.isnumber) charStyle(Styler->NumberStyle()->Value());
      else if (St.isdelimiter || St.iskeyWord) element();
      else if (St.isURL) charStyle(s.UrlStyle);
    } else {
      element();
    }
  } else if (St.index == -1) {
    charStyle(Styler->CommentStyle()->Value());
  } else {
    element();
  }
}

void TScrCustomMemo::PaintGutter(TCanvas* C) {
  const TScrMemoSettings& s = Settings();
  const TRect g = GetGutterRect();
  if (!s.Gutter.ShowGutter || g.Width() <= 1) return;
  // The background: 48 bands from GutterColor to GutterColorTo.
  if (IsNone(s.Gutter.GutterColorTo))
    FillRectWith(C, g, ColorToRGB(TColor(s.Gutter.GutterColor)));
  else
    FillGradient(C, TColor(s.Gutter.GutterColor), TColor(s.Gutter.GutterColorTo), true, g, 48);
  VerticalLine(C, g.Right - 1, g.Top, g.Bottom, s.Gutter.BorderColor, 1);
  if (FCtl3D) VerticalLine(C, g.Right - 3, g.Top, g.Bottom, clWhite, 1);
  C->SetClipRect(TRect(g.Left, g.Top, g.Right - 1, g.Bottom));
  const int rows = VisibleRowCount() + 1;
  for (int row = 0; row < rows; ++row) {
    const int line = RowToLine(row);
    if (line < 0) break;
    if (Lines()->IsWrapped(line)) continue;
    const TRect rr = RowRect(row);
    const TRect r(g.Left, rr.Top, g.Right - 1, rr.Bottom);
    if (OnGutterDraw) OnGutterDraw(this, C, line, r);
    else DrawGutterLine(C, line, r);
  }
  C->ResetClip();
}

void TScrCustomMemo::DrawGutterLine(TCanvas* C, int LineNo, const TRect& R) {
  const TScrMemoSettings& s = Settings();
  const TMemoGutterSettings& g = s.Gutter;
  int L = R.Left;
  const int T = R.Top;
  const TLineProp* prop = Lines()->GetLineProp(LineNo);
  const TMemoActiveLineSettings& a = s.ActiveLineSettings;
  // The execution line's row goes on through the gutter, where its arrow points at it.
  const bool executionLine = LineNo == FCore->ActiveLine() && a.ShowActiveLineIndicator;
  if (executionLine && !IsNone(a.ActiveLineColor)) FillRectWith(C, R, a.ActiveLineColor);
  if (FCore->MarkerAtLine(LineNo)) {
    // The marker's picture (or the default one); the marks after it move right either way.
    const TAdvMarkerList& markers = FCore->MarkerList();
    int image = markers.UseDefaultMarkerImageIndex ? markers.DefaultMarkerImageIndex
                                                   : FCore->MarkerList().Markers().GetMarkerImageIndex(LineNo);
    if (FMarkerImageList && image >= 0 && image < FMarkerImageList->Count()) {
      // Pixels of ImageTransparentColor let the gutter show through.
      TBitmap* work = Images().MarkerImage.get();
      FMarkerImageList->GetBitmap(image, work);
      C->Draw(L + 1, T + 2, work);
    }
    L += 16;
  }
  if (prop && prop->Bookmark) {
    TBitmap* glyph = BookmarkGlyph();
    C->Draw(L, T, glyph);
    if (prop->BookmarkIndex >= 0) {
      C->Brush()->SetStyle(bsClear);
      C->Font()->SetName(QStringLiteral("Terminal"));
      C->Font()->SetSize(6);
      C->Font()->SetStyle({});
      C->Font()->SetColor(clWhite);
      C->TextOut(L + 3, T + 3, QString::number(prop->BookmarkIndex));
    }
  }
  if (g.ShowLineNumbers) {
    // Continuation rows of a wrapped line have no number of their own.
    const int logical = LineNo - Lines()->WrappedBefore(LineNo);
    const int n = logical + g.LineNumberStart;
    const int caretLine = FCore->GetWrappedLineIndex(FCore->CurY());
    C->Font()->SetName(g.Font.Name);
    C->Font()->SetSize(g.Font.Size);
    C->Font()->SetStyle(FontStylesOf(g.Font.Style));
    C->Font()->SetColor(TColor(executionLine && !IsNone(a.ActiveLineTextColor)
                                   ? a.ActiveLineTextColor
                                   : g.LineNumberTextColor));
    if (g.LineNumberAt <= 1 || n % g.LineNumberAt == 0 || logical == caretLine) {
      int x = 0;
      const String text = GetLineNumberText(n, x) + g.NumberSuffix;
      C->Brush()->SetStyle(bsClear);
      C->TextOut(R.Left + x, T, text);
    } else {
      // Between the numbered lines a short tick.
      C->Pen()->SetColor(TColor(g.LineNumberTextColor));
      C->Pen()->SetWidth(1);
      C->MoveTo(R.Right - 18, T + 4);
      C->LineTo(R.Right - 16, T + 4);
    }
  }
  if (LineNo >= Lines()->Count() && !(LineNo == 0 && Lines()->Count() == 0)) return;
  if (FCore->ShowModified && prop && prop->Modified != lmUnmodified)
    FillRectWith(C, TRect(R.Right - 5, T, R.Right - 1, R.Bottom),
                 prop->Modified == lmModified ? g.ModifiedColor : g.ModifiedColorBkg);
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  C->Brush()->SetStyle(bsSolid);
  if (prop && prop->Executable) {
    C->Brush()->SetColor(clBlue);
    C->Pen()->SetColor(clNavy);
    C->Ellipse(L + 5, T + 8, L + 9, T + 12);
    C->Pen()->SetColor(clAqua);
    C->MoveTo(L + 6, T + 8);
    C->LineTo(L + 4, T + 10);
  }
  if (prop && prop->BreakPoint) {
    C->Brush()->SetColor(TColor(s.BreakpointColor));
    C->Pen()->SetColor(clBlack);
    C->Ellipse(L + 2, T + 4, L + 12, T + 14);
  }
  if (executionLine) {
    // At the gutter's right edge, between the numbers and the text, clear of the breakpoint's
    // dot: in the line's text colour over its band.
    const int tip = R.Right - 2, back = tip - 10, neck = back + 5;
    const int mid = (T + R.Bottom) / 2, half = std::min(6, (R.Bottom - T) / 2 - 1);
    C->Brush()->SetColor(
        TColor(IsNone(a.ActiveLineTextColor) ? int32_t(clBlack) : a.ActiveLineTextColor));
    C->Pen()->SetColor(clBlack);
    const TPoint arrow[] = {{back, mid - 2},    {neck, mid - 2}, {neck, mid - half}, {tip, mid},
                            {neck, mid + half}, {neck, mid + 2}, {back, mid + 2}};
    C->Polygon(arrow);
  }
}

String TScrCustomMemo::GetLineNumberText(int Number, int& X) {
  const TMemoGutterSettings& g = Settings().Gutter;
  const String text = GutterNumberText(Number, g);
  TCanvas* c = Canvas();
  c->Font()->SetName(g.Font.Name);
  c->Font()->SetSize(g.Font.Size);
  c->Font()->SetStyle(FontStylesOf(g.Font.Style));
  X = GutterLayout().NumberLeft(int(text.size()));
  return text;
}

void TScrCustomMemo::PaintFoldColumn(TCanvas* C, int Row, int Line) {
  const TRect f = GetFoldRect();
  const TRect rr = RowRect(Row);
  const TRect cell(f.Left, rr.Top, f.Right, std::min(rr.Bottom, f.Bottom));
  if (cell.Top >= f.Bottom) return;
  FillRectWith(C, cell, Settings().BkColor);
  if (Line < 0) return;
  const int32_t color = FCore->CodeFolding().LineColor();
  const int cx = f.Left + 7, cy = rr.Top + FCellH / 2;
  const TLineProp* prop = Lines()->GetLineProp(Line);
  if (FCore->IsNode(Line)) {
    const bool expanded = FCore->GetExpandNode(Line);
    if (prop && prop->HasParent()) VerticalLine(C, cx, rr.Top, cy - 4, color, 1);
    if (expanded) VerticalLine(C, cx, cy + 5, rr.Bottom, color, 1);
    else if (prop && prop->HasParent() && !FCore->IsLastChild(Line))
      VerticalLine(C, cx, cy + 5, rr.Bottom, color, 1);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(TColor(Settings().BkColor));
    C->Pen()->SetColor(TColor(color));
    C->Pen()->SetWidth(1);
    // A glyph of the host's in place of the plus or minus box.
    TBitmap* glyph = expanded ? CollapsedGlyph() : ExpandGlyph();
    if (glyph && !glyph->Empty()) {
      const int top = cy - 4;
      if (f.Width() < glyph->Width())
        C->StretchDraw(TRect(f.Left, top, f.Right, top + 9), glyph);
      else
        C->Draw(cx - 4, top, glyph);
    } else {
      C->Rectangle(cx - 4, cy - 4, cx + 5, cy + 5);
      FillRectWith(C, TRect(cx - 2, cy, cx + 3, cy + 1), color);
      if (!expanded) FillRectWith(C, TRect(cx, cy - 2, cx + 1, cy + 3), color);
    }
  } else if (prop && prop->HasParent()) {
    if (FCore->IsLastChild(Line)) {
      VerticalLine(C, cx, rr.Top, cy, color, 1);
      FillRectWith(C, TRect(cx, cy, cx + 5, cy + 1), color);
      if (prop->LastChildOfParents() > 1) VerticalLine(C, cx, cy, rr.Bottom, color, 1);
    } else {
      VerticalLine(C, cx, rr.Top, rr.Bottom, color, 1);
    }
  }
}

void TScrCustomMemo::DoLineBkColor(int LineIndex, TColor& BkColor) {
  if (OnLineBkColor) OnLineBkColor(this, LineIndex, BkColor);
}

}  // namespace orv
