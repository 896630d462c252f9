/*
 * Implements the editing core of a text memo: caret, selection, insertion and deletion, clipboard,
 * undo, line marks, bookmarks, markers and the callbacks that keep them in step with the line
 * list. The text comes from the memo's own list or from an attached source, which then supplies
 * the undo list too, so methods ask Lines() and UndoList() at each use. Edits run from
 * SetSelection and DeleteSelectionEx down to InsertAtCaret and DeleteRange, which write the lines.
 * While FLetRefresh is false LinesChanged does nothing, so compound edits lower it for their
 * duration. Positions are zero-based column and row pairs, which TextFromPos and PosFromText
 * convert to and from flat offsets.
 */
#include "source/memo/memo_core.h"

#include "platform/rtl/exceptions.h"
#include "source/memo/memo_clipboard.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_undo.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_EVENT(TMemoTextFoundEvent, "Sender", "X", "Y")
ORV_IMPLEMENT_EVENT(TUndoChangeEvent, "Sender", "CanUndo", "CanRedo")
ORV_IMPLEMENT_EVENT(TMemoMarkerAddedEvent, "LnNo", "MarkerText")
ORV_IMPLEMENT_EVENT(TMemoMarkerRemovedEvent, "LnNo")
ORV_IMPLEMENT_EVENT(TMemoWordEvent, "Sender", "CurrentWord", "NewWord")

ORV_IMPLEMENT_CLASS(TScrMemoCore, "ScrMemo")

namespace {

// Splits inserted text into rows at CR LF, a lone CR or a lone LF.
QStringList SplitRows(const String& Text) {
  // The result holds at least one row: empty text gives one empty row, and text ending in a break
  // gives an empty last row. "ab\r\ncd" yields "ab" and "cd", "ab\r\n" yields "ab" and "".
  // InsertAtCaret relies on this when it reads rows[0].
  QStringList rows;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text[i];
    if (c != u'\r' && c != u'\n') continue;
    rows << Text.mid(start, i - start);
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add an
    // empty row.
    if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  rows << Text.mid(start);
  return rows;
}

[[noreturn]] void RaiseBookmarkIndex() {
  throw Exception(QStringLiteral("Invalid bookmark index"));
}

[[noreturn]] void RaiseBookmarkLine() {
  throw Exception(QStringLiteral("Invalid line index for bookmark"));
}

}  // namespace

TScrMemoCore::TScrMemoCore(TComponent* AOwner)
    : TComponent(AOwner), FLines(std::make_unique<TScrMemoStrings>()),
      FUndoList(std::make_unique<TAdvUndoList>()),
      FViewSettings(std::make_unique<TScrMemoSettings>()) {
  // Needs FLines to exist already, because without a source FShownLines is pointed at that list.
  LinkSource(nullptr);
  FLines->SetTrailingLineBreak(false);
  AttachLines(FLines.get());
  FUndoList->SetMemo(this);
  FCodeFolding.OnChange = Bind<&TScrMemoCore::CodeFoldingChanged>(this);
}

// Changes the source pointer and the displayed list together, so the two cannot disagree. It hooks
// up no callbacks; AttachLines and DetachLines do that separately.
void TScrMemoCore::LinkSource(TScrMemoSource* ASource) {
  FMemoSource = ASource;
  FShownLines = ASource ? ASource->Lines() : FLines.get();
}

// Breaks the links that lead back to this memo while its members still exist. The own list is
// detached by name, whether or not a source is supplying the text at this moment.
TScrMemoCore::~TScrMemoCore() {
  if (FSyntaxStyles) FSyntaxStyles->RemoveClient(this);
  if (FMemoSource) FMemoSource->AttachMemo(nullptr);
  FUndoList->SetMemo(nullptr);
  DetachLines(FLines.get());
}

void TScrMemoCore::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FMemoSource) {
      // The memo falls back to its own list when the source goes away. That list and the own undo
      // list were unhooked when the source was attached, so both have to be hooked up again here.
      LinkSource(nullptr);
      AttachLines(FLines.get());
      FUndoList->SetMemo(this);
      Invalidate();
    }
    if (AComponent == FSyntaxStyles) FSyntaxStyles = nullptr;
    if (AComponent == FMemoChecker) FMemoChecker = nullptr;
  }
  TComponent::Notification(AComponent, Operation);
}

// ---- what is edited ---------------------------------------------------------------------------

TAdvUndoList* TScrMemoCore::UndoList() const {
  return FMemoSource ? FMemoSource->UndoList() : FUndoList.get();
}

// Sets both links of a list: the memo pointer and the change event that ends in LinesChanged.
// DetachLines must undo both, or the list would go on reporting to a memo that no longer shows it.
void TScrMemoCore::AttachLines(TScrMemoStrings* List) {
  List->SetMemo(this);
  List->OnMemoChange = Bind<&TScrMemoCore::OnLinesChange>(this);
}

void TScrMemoCore::DetachLines(TScrMemoStrings* List) {
  List->SetMemo(nullptr);
  List->OnMemoChange = {};
}

void TScrMemoCore::OnLinesChange(TObject*) { LinesChanged(); }

// Releases the old source before the new one is attached. While a source is in use the memo's own
// lines and undo list stay unhooked. The style cache is cleared either way, as its contents belong
// to the previous text, and DocumentAttached finishes the switch for both cases.
void TScrMemoCore::SetMemoSource(TScrMemoSource* Value) {
  if (Value == FMemoSource) return;
  if (FMemoSource) {
    FMemoSource->RemoveFreeNotification(this);
    FMemoSource->AttachMemo(nullptr);
  }
  if (Value) {
    DetachLines(FLines.get());
    FUndoList->SetMemo(nullptr);
    FStyleCache.Clear();
    Value->AttachMemo(this);
    Value->FreeNotification(this);
  } else {
    AttachLines(FLines.get());
    FUndoList->SetMemo(this);
    FStyleCache.Clear();
    // Caret, scroll offsets and selection referred to the source's text and mean nothing in the
    // memo's own list.
    FCurX = FCurY = FTopLine = FLeftCol = 0;
    FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  }
  DocumentAttached();
}

void TScrMemoCore::DocumentAttached() {
  TScrMemoStrings* lines = Lines();
  // A position outside the new text is reset to the start and not clamped to the nearest line:
  // with 10 lines, a caret on row 12 goes to row 0. An empty list takes this path too, since a top
  // line of 0 is already not below a count of 0.
  if (FTopLine >= lines->Count() || FCurY >= std::max(lines->Count(), 1)) {
    FCurX = FCurY = 0;
    FTopLine = 0;
  }
  bool tabs = false;
  // Only looks, and stops at the first tab found, so a text without tabs is not written to at all.
  for (int i = 0; i < lines->Count() && !tabs; ++i) tabs = lines->Strings(i).contains(u'\t');
  if (tabs) {
    auto refresh = ScopedValue(FLetRefresh, false);
    lines->BeginUpdate();
    for (int i = 0; i < lines->Count(); ++i) {
      const String s = lines->Strings(i);
      if (s.contains(u'\t')) lines->SetStrings(i, s);
    }
    lines->EndUpdate();
  }
  FMaxLength = lines->MaxLength();
  Invalidate();
}

// A styler is tied to the memo twice, by free notification and as a client. Both ties to the old
// styler are cut before the pointer is replaced, after which it could no longer be reached from
// here.
void TScrMemoCore::SetSyntaxStyles(TScrCustomMemoStyler* Value) {
  if (FSyntaxStyles) {
    FSyntaxStyles->RemoveFreeNotification(this);
    FSyntaxStyles->RemoveClient(this);
  }
  FSyntaxStyles = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->AddClient(this);
  }
}

void TScrMemoCore::StylerChanged(TScrCustomMemoStyler* Styler) {
  // A change in the memo's own styler has no effect on display while the source provides one, so
  // the cached styles are kept in that case.
  if (Styler != ActiveStyler()) return;
  FStyleCache.Clear();
  AutoCodeFold();
  Invalidate();
}

// The source's styler takes precedence over the one set on the memo, which serves when there is no
// source or the source has none.
TScrCustomMemoStyler* TScrMemoCore::ActiveStyler() const {
  if (FMemoSource && FMemoSource->SyntaxStyler()) return FMemoSource->SyntaxStyler();
  return FSyntaxStyles;
}

void TScrMemoCore::SetMemoChecker(TScrMemoChecker* Value) {
  if (FMemoChecker) FMemoChecker->RemoveFreeNotification(this);
  FMemoChecker = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->SetMemo(this);
  }
}

void TScrMemoCore::SetLines(TStrings* Value) {
  if (!Value) return;
  TScrMemoStrings* lines = Lines();
  {
    // The inner block has to end before LinesChanged is called below; with FLetRefresh still false
    // that call would return at once and OnChange would not fire for the new text.
    auto refresh = ScopedValue(FLetRefresh, false);
    lines->Clear();
    lines->AddStrings(Value);
    if (TrimTrailingSpaces) {
      for (int i = 0; i < lines->Count(); ++i) {
        const String s = lines->Strings(i);
        const String t = TrimTrailingBlanks(s);
        if (t != s) lines->SetStrings(i, t);
      }
    }
  }
  DoSelectionChange();
  LinesChanged();
}

void TScrMemoCore::SetUndoLimit(int Value) {
  if (Value == FUndoLimit) return;
  // Keeps the limit between 1 and 100: 0 is stored as 1 and 500 as 100.
  FUndoLimit = std::clamp(Value, 1, 100);
  FUndoList->SetLimit(FUndoLimit);
}

void TScrMemoCore::SetSelectionMode(TSelectionMode Value) {
  if (Value == FSelectionMode) return;
  // The rectangle of block mode and the start and end positions of the other mode are separate
  // state, so both are emptied and nothing selected under the old mode is read under the new one.
  FBlockSelection = {};
  FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  FSelectionMode = Value;
  Invalidate();
}

// ---- notifications --------------------------------------------------------------------------

void TScrMemoCore::DoChange() {
  // Honours FDisableChange, which EnsureOneLine raises for a moment; DoNotifyChange calls the same
  // event without looking at that flag.
  if (!FDisableChange && OnChange) OnChange(this);
}

void TScrMemoCore::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TScrMemoCore::DoStatusChange() {
  if (OnStatusChange) OnStatusChange(this);
}

void TScrMemoCore::DoNotifyChange() {
  if (OnChange) OnChange(this);
}

void TScrMemoCore::NotifyUndoChange() {
  if (OnUndoChange) OnUndoChange(this, CanUndo(), CanRedo());
}

void TScrMemoCore::DoMarkerAdded(int LineIndex, const String& MarkerText) {
  if (OnMarkerAdded) OnMarkerAdded(LineIndex, MarkerText);
}

void TScrMemoCore::DoMarkerRemoved(int LineIndex) {
  if (OnMarkerRemoved) OnMarkerRemoved(LineIndex);
}

void TScrMemoCore::DoWordComplete(const String& CurrentWord, String& NewWord) {
  if (OnWordComplete) OnWordComplete(this, CurrentWord, NewWord);
}

void TScrMemoCore::DoTextFound(int X, int Y) {
  if (OnTextFound) OnTextFound(this, X, Y);
}

// Common end point of an edit. Both flags must be up, otherwise nothing happens and the code that
// lowered them has to call again later. OnChange runs first, so a handler sees the new text but
// FMaxLength and the scroll position from before the edit.
void TScrMemoCore::LinesChanged() {
  if (!FLetRefresh || !FLetCursorUpdate) return;
  DoChange();
  FMaxLength = Lines()->MaxLength();
  MakeCaretVisible();
  Invalidate();
}

void TScrMemoCore::EndUpdate(bool Refresh) {
  // Raised even when Refresh is false, so the call always ends the held-back state; Refresh
  // decides only whether rewrapping and redrawing follow.
  FLetRefresh = true;
  if (!Refresh) return;
  if (FWordWrap != wwNone) {
    // The caret keeps its place in the text across the rewrap.
    const int offset = TextFromPos(FCurX, FCurY);
    // Rewrapping changes which row and column a character sits in, so the caret is carried across
    // as a flat offset taken before this call and turned back into a position after it.
    UpdateWrap();
    int x = 0, y = 0;
    PosFromText(offset, x, y);
    FCurY = std::clamp(y, 0, std::max(0, Lines()->Count() - 1));
    FCurX = x;
  }
  FMaxLength = Lines()->MaxLength();
  Invalidate();
}

bool TScrMemoCore::IsUndoing() const { return UndoList()->IsPerforming(); }

// ---- lines ----------------------------------------------------------------------------------

String TScrMemoCore::LineText(int Y) const {
  TScrMemoStrings* lines = Lines();
  // Any row number is accepted; one outside the list reads as an empty line. Callers lean on this,
  // for example when a block selection reaches below the last line.
  return Y >= 0 && Y < lines->Count() ? lines->Strings(Y) : String();
}

void TScrMemoCore::PutLineText(int Y, const String& S) {
  TScrMemoStrings* lines = Lines();
  if (Y >= 0 && Y < lines->Count()) lines->SetStrings(Y, S);
}

// Gives code that is about to index the caret line a line to work on. The OnChange event raised
// through DoChange stays silent, because the added line is empty and no text was entered.
void TScrMemoCore::EnsureOneLine() {
  TScrMemoStrings* lines = Lines();
  if (lines->Count() > 0) return;
  auto quiet = ScopedValue(FDisableChange, true);
  lines->Add(String());
}

// Returns the trimmed text without storing it; the caller writes it back. If the next row is a
// wrapped continuation the line is returned whole, because its trailing blanks are then part of
// running text and not the end of a line.
String TScrMemoCore::TrimmedLine(int Y, bool RecordUndo) {
  const String line = LineText(Y);
  if (IsWrappedLine(Y + 1)) return line;
  qsizetype n = line.size();
  while (n > 0 && line[n - 1] <= u' ') --n;
  if (n == line.size()) return line;
  if (RecordUndo) {
    // Records just the cut-off tail. For "ab" followed by two spaces n is 2, so the step holds the
    // two spaces and the range from column 2 to column 4.
    auto* step = new TDeleteBufUndo(int(n), Y, int(n), Y, line.mid(n));
    step->SetRange(int(n), Y, int(line.size()), Y);
    AddUndoStep(step);
  }
  return line.left(n);
}

// ---- caret ------------------------------------------------------------------------------------

void TScrMemoCore::SetCurX(int Value) {
  TScrMemoStrings* lines = Lines();
  // With AutoExpand an unchanged column needs no work, as no line length limits it. Without it the
  // method carries on, because SetCurY passes the same column again to have it fitted to the new
  // row.
  if (AutoExpand && Value == FCurX) return;
  if (!AutoExpand && lines->Count() == 0) return;
  int a = Value;
  // A column left of the line start means the end of the previous row: from row 3, SetCurX(-1)
  // lands behind the last character of row 2. On row 0 the caret stops at column 0.
  if (a < 0) {
    if (FCurY > 0) {
      SetCurY(FCurY - 1);
      a = lines->LineLength(FCurY);
    } else {
      a = 0;
    }
  }
  {
    // Padding the line below would otherwise reach LinesChanged and MakeCaretVisible while FCurX
    // still holds the old column.
    auto refresh = ScopedValue(FLetRefresh, false);
    if (FCurY >= 0 && FCurY < lines->Count()) {
      // A column beyond the longest line scrolls the view at once: column 120 with 80 visible
      // columns gives a left column of 40.
      if (a > FMaxLength) {
        FLeftCol = std::max(0, a - VisibleColCount());
        FMaxLength = a;
      } else {
        FMaxLength = lines->MaxLength();
      }
      const int length = lines->LineLength(FCurY);
      // For a line of 5 characters and a requested column of 8, AutoExpand appends 3 spaces, while
      // otherwise the column becomes 5.
      if (length < a) {
        if (AutoExpand) lines->SetStrings(FCurY, LineText(FCurY) + String(a - length, u' '));
        else a = length;
      }
    } else if (lines->Count() == 0) {
      if (AutoExpand) {
        lines->Add(String(a, u' '));
      } else {
        lines->Add(String());
        a = 0;
      }
    }
  }
  FCurX = a;
  if (FLetCursorUpdate) {
    MakeCaretVisible();
    DoStatusChange();
  }
  DoCursorChange();
  DoColumnChange();
}

void TScrMemoCore::SetCurY(int Value) {
  TScrMemoStrings* lines = Lines();
  // A filter run moves the caret once per NC line: the list has lines then.
  if (lines->Count() == 0) EnsureOneLine();
  // The upper bound is at least 0 only because an empty list has just been given a line;
  // std::clamp requires that the bounds are not reversed.
  const int v = std::clamp(Value, 0, lines->Count() - 1);
  if (v == FCurY) return;
  const int old = FCurY;
  FCurY = v;
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    // Leaving a line is the moment its trailing blanks are dropped, which also happens while word
    // wrap is on. FCurY already names the new row here, so the old one is addressed through its
    // saved number.
    if (old >= 0 && old < lines->Count() && (TrimTrailingSpaces || FWordWrap != wwNone)) {
      const String trimmed = TrimmedLine(old, true);
      if (trimmed != LineText(old)) lines->SetStrings(old, trimmed);
    }
  }
  // Fits the unchanged column to the new row: without AutoExpand, column 20 becomes 5 on a line of
  // 5 characters.
  SetCurX(FCurX);
  if (FLetCursorUpdate) {
    MakeCaretVisible();
    DoStatusChange();
  }
  DoCursorChange();
}

void TScrMemoCore::SetCursor(int X, int Y) {
  ClearSelection();
  SetSelStart(0);
  SetSelLength(0);
  // Zeroed first so that SetCurY, which applies the current column to the new row, does not work
  // with the old column. SetCurX comes last because X has to be checked against the length of the
  // target row.
  FCurX = 0;
  SetCurY(Y);
  SetCurX(X);
}

void TScrMemoCore::GotoBegin() {
  SetCurX(0);
  SetCurY(0);
}

void TScrMemoCore::GotoEnd() {
  // For an empty list this passes -1; SetCurY then adds a line and clamps to row 0, so the length
  // read next belongs to an existing line.
  SetCurY(Lines()->Count() - 1);
  SetCurX(Lines()->LineLength(FCurY));
}

void TScrMemoCore::SetTopLine(int Value) {
  if (Value == FTopLine || Value < 0) return;
  const int count = Lines()->Count();
  // A value past the end shows the last line at the top: 50 in a text of 20 lines gives 19. The
  // caret is not moved.
  FTopLine = Value < count ? Value : std::max(0, count - 1);
  Invalidate();
}

void TScrMemoCore::SetLeftCol(int Value) {
  if (FLeftCol < 0 || Value == FLeftCol) return;
  FLeftCol = std::max(0, Value);
  Invalidate();
}

// Scrolls just far enough to show the caret, with two columns to spare sideways. With 80 columns
// and a left column of 0, a caret at 100 moves the left column to 22; with 20 rows from row 0, a
// caret on row 25 moves the top line to 6. Under StrictColumns or StrictRows a caret beyond the
// right or bottom edge is pulled back into the view instead.
void TScrMemoCore::MakeCaretVisible() {
  const int cols = VisibleColCount();
  const int rows = VisibleRowCount();
  bool changed = false;
  if (FCurX < FLeftCol) {
    FLeftCol = std::max(0, FCurX - 2);
    changed = true;
  } else if (FCurX > FLeftCol + cols) {
    // Strict: the caret stays where the view is, as no scroll bar could show more.
    if (StrictColumns && cols > 0) FCurX = FLeftCol + cols - 1;
    else FLeftCol = std::max(0, FCurX - cols + 2);
    changed = true;
  }
  if (FCurY < FTopLine) {
    FTopLine = std::max(0, FCurY);
    changed = true;
  } else if (FCurY > FTopLine + rows - 1) {
    if (StrictRows && rows > 0) FCurY = FTopLine + rows - 1;
    else FTopLine = FCurY - rows + 1;
    changed = true;
  }
  if (changed) Invalidate();
}

// ---- selection --------------------------------------------------------------------------------

void TScrMemoCore::SelectRange(int StartX, int StartY, int EndX, int EndY) {
  // The end may lie before the start, as after selecting backwards; the positions are stored as
  // given and put in order only when NormalizeSelection reads them.
  FSelStartX = StartX, FSelStartY = StartY, FSelEndX = EndX, FSelEndY = EndY;
  FPrevSelX = EndX, FPrevSelY = EndY;
  Invalidate();
}

bool TScrMemoCore::HasSelection() const {
  // Looks at the start and end positions alone, in block mode too, so these must differ before
  // DeleteSelectionEx removes a block.
  return FSelStartX != FSelEndX || FSelStartY != FSelEndY;
}

void TScrMemoCore::NormalizeSelection(int& StartX, int& StartY, int& EndX, int& EndY) const {
  StartX = FSelStartX, StartY = FSelStartY, EndX = FSelEndX, EndY = FSelEndY;
  OrderPositions(StartX, StartY, EndX, EndY);
}

void TScrMemoCore::ClearSelection() {
  // Has to be read before the reset below, so that the event fires only when something really was
  // selected.
  const bool had = HasSelection() || !FBlockSelection.IsEmpty();
  FBlockSelection = {};
  // Collapses the selection onto the caret and not onto the text start. That point is the anchor
  // for ExtendSelection, which moves only the end: clear at column 3, move the caret to column 8,
  // extend, and columns 3 to 8 are selected.
  FSelStartX = FSelEndX = FPrevSelX = FCurX;
  FSelStartY = FSelEndY = FPrevSelY = FCurY;
  if (had) {
    DoSelectionChange();
    Invalidate();
  }
}

void TScrMemoCore::ExtendSelection() {
  FSelEndX = FPrevSelX = FCurX;
  FSelEndY = FPrevSelY = FCurY;
  DoSelectionChange();
  Invalidate();
}

void TScrMemoCore::SelectAll() {
  FSelStartX = FSelStartY = 0;
  const int count = Lines()->Count();
  if (count > 0) {
    FSelEndY = count - 1;
    FSelEndX = Lines()->LineLength(FSelEndY);
  }
  Invalidate();
  DoSelectionChange();
}

void TScrMemoCore::UnSelect() {
  // Puts the empty selection at the start of the text, where ClearSelection puts it at the caret,
  // and reports a selection change even if nothing was selected.
  FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  Invalidate();
  DoSelectionChange();
}

int TScrMemoCore::SelStart() const {
  TScrMemoStrings* lines = Lines();
  if (lines->Count() == 0) return 0;
  if (!HasSelection()) return int(lines->TextFromPos(0, FSelStartY)) + FSelStartX;
  int sx, sy, ex, ey;
  NormalizeSelection(sx, sy, ex, ey);
  return TextFromPos(sx, sy);
}

void TScrMemoCore::SetSelStart(int Value) {
  // The length is derived from the current start and end, so it must be read before either moves.
  // A selection from 10 to 14 becomes 20 to 24 when the start is set to 20. To place an empty
  // selection, set the length to 0 first.
  const int length = SelLength();
  PosFromText(Value, FSelStartX, FSelStartY);
  PosFromText(Value + length, FSelEndX, FSelEndY);
  Invalidate();
}

int TScrMemoCore::SelLength() const {
  // In block mode the length is that of the copied text, padding and row breaks included: 2
  // columns over 3 rows count as 3 times 2 + 2, that is 12.
  if (FSelectionMode == smBlock) return int(Selection().size());
  if (!HasSelection() || Lines()->Count() == 0) return 0;
  int sx, sy, ex, ey;
  NormalizeSelection(sx, sy, ex, ey);
  return TextFromPos(ex, ey) - TextFromPos(sx, sy);
}

void TScrMemoCore::SetSelLength(int Value) {
  PosFromText(SelStart() + Value, FSelEndX, FSelEndY);
  Invalidate();
}

String TScrMemoCore::Selection() const {
  TScrMemoStrings* lines = Lines();
  if (lines->Count() == 0) return {};
  String out;
  if (FSelectionMode == smBlock) {
    const int width = FBlockSelection.Right - FBlockSelection.Left;
    for (int y = FBlockSelection.Top; y <= FBlockSelection.Bottom; ++y) {
      String row = LineText(y).mid(FBlockSelection.Left, std::max(width, 0));
      // Rows shorter than the block are filled with spaces so that each has the same width. A
      // break follows each row, the last included, and the block branch of SetSelection counts on
      // that.
      if (row.size() < width) row += String(width - row.size(), u' ');
      out += row + QLatin1String("\r\n");
    }
    return out;
  }
  if (!HasSelection()) return {};
  int sx, sy, ex, ey;
  NormalizeSelection(sx, sy, ex, ey);
  if (sy == ey) return LineText(sy).mid(sx, std::max(ex - sx, 0));
  out = LineText(sy).mid(sx);
  for (int y = sy + 1; y <= ey && y < lines->Count(); ++y) {
    // A wrapped row continues the one above, so it is joined without a break and the copied text
    // does not depend on the current wrapping.
    if (!lines->IsWrapped(y)) out += QLatin1String("\r\n");
    out += y < ey ? LineText(y) : LineText(y).left(ex);
  }
  return out;
}

// Removes the text between two positions given in either order and returns it with CR LF at real
// line breaks, ready for an undo step; it records none itself. For rows "abcd" and "efgh", the
// range from column 2 of the first to column 1 of the second returns "cd", a break and "e", and
// leaves "abfgh". An empty list or a row outside it changes nothing and returns an empty string.
String TScrMemoCore::DeleteRange(int X0, int Y0, int X1, int Y1) {
  OrderPositions(X0, Y0, X1, Y1);
  TScrMemoStrings* lines = Lines();
  if (lines->Count() == 0 || Y0 < 0 || Y1 >= lines->Count()) return {};
  const String first = LineText(Y0);
  const String last = LineText(Y1);
  String removed;
  {
    auto refresh = ScopedValue(FLetRefresh, false);
    if (Y0 == Y1) {
      removed = first.mid(X0, std::max(X1 - X0, 0));
    } else {
      removed = first.mid(X0);
      for (int y = Y0 + 1; y <= Y1; ++y) {
        if (!lines->IsWrapped(y)) removed += QLatin1String("\r\n");
        removed += y < Y1 ? LineText(y) : last.left(X1);
      }
    }
    lines->SetStrings(Y0, first.left(X0) + last.mid(X1));
    // The joined line is the text left of the range and the text right of it.
    if (Y0 != Y1) CarryDebugMarks(Y1, !OnlyBlanks(last.mid(X1)), Y0, !OnlyBlanks(first.left(X0)));
    // The lines go one by one through the editor's line deletion, which keeps the bookmarks
    // and markers in step, from the bottom up.
    FCurX = X0;
    FCurY = Y0;
    for (int y = Y1; y > Y0; --y) lines->Delete(y);
    // Set once more because the deletions run through the editor and can leave the caret
    // elsewhere. ClearSelection then collapses the selection onto this point.
    FCurX = X0;
    FCurY = Y0;
    ClearSelection();
  }
  return removed;
}

// Returns true only if a removal was carried out; SetSelection uses that to decide where to
// insert. In the non-block branch the caret ends up where the removed text began, apart from any
// shift by rewrapping.
bool TScrMemoCore::DeleteSelectionEx(bool Repaint) {
  if (!CanEdit() || FReadOnly || !HasSelection()) return false;
  TScrMemoStrings* lines = Lines();
  if (FSelectionMode == smBlock) {
    auto refresh = ScopedValue(FLetRefresh, false);
    for (int y = FBlockSelection.Top; y <= FBlockSelection.Bottom && y < lines->Count(); ++y) {
      String s = LineText(y);
      s.remove(FBlockSelection.Left, FBlockSelection.Right - FBlockSelection.Left);
      lines->SetStrings(y, s);
    }
    FCurX = FBlockSelection.Left;
    FCurY = std::clamp(FBlockSelection.Top, 0, std::max(lines->Count() - 1, 0));
  } else {
    int sx, sy, ex, ey;
    NormalizeSelection(sx, sy, ex, ey);
    if (lines->Count() == 0 || sy < 0 || ey >= lines->Count()) {
      // The selection refers to rows that the list does not have, so it is dropped without
      // touching the text.
      FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
      return false;
    }
    const int curX0 = FCurX, curY0 = FCurY;
    String removed;
    {
      auto refresh = ScopedValue(FLetRefresh, false);
      {
        const bool performing = UndoList()->IsPerforming();
        // While the list counts as performing, SetModifiedStateInt adds no step of its own, so
        // marks set during the removal stay out of the undo list. The scope guard puts the earlier
        // value back on any way out, including an exception.
        UndoList()->SetIsPerforming(true);
        auto performed = ScopeExit([this, performing] { UndoList()->SetIsPerforming(performing); });
        removed = DeleteRange(sx, sy, ex, ey);
      }
      if (TrimTrailingSpaces) {
        const String t = TrimTrailingBlanks(LineText(sy));
        if (t != LineText(sy)) lines->SetStrings(sy, t);
      }
      DoSelectionChange();
      if (Repaint) Invalidate();
      UpdateWrap();
    }
    // Carries the caret from before and after the removal as well as the removed range, since the
    // caret need not have been at either end of the selection.
    auto* step = new TDeleteBufUndo(curX0, curY0, FCurX, FCurY, removed);
    step->SetRange(sx, sy, ex, ey);
    AddUndoStep(step);
  }
  // Runs after the scope that lowered FLetRefresh has closed; inside it the call would have no
  // effect.
  LinesChanged();
  DoEditDone();
  ClearSelection();
  ClearLineErrors(FCurY);
  return true;
}

// Inserts text at the caret and leaves the caret behind it, with no undo step and no change event;
// SetSelection adds both. FCurY must name an existing row. Inserting "X", a break and "Y" at
// column 2 of "abcd" gives "abX" and "Ycd" with the caret at column 1 of the second row.
void TScrMemoCore::InsertAtCaret(const String& Text) {
  EnsureOneLine();
  TScrMemoStrings* lines = Lines();
  const QStringList rows = SplitRows(Text);
  const String line = LineText(FCurY);
  const int x = std::min(FCurX, int(line.size()));
  // A caret beyond the end of the line is reached by padding with spaces: with "ab" and a caret at
  // column 5, head is "ab" and three spaces, and tail is empty.
  const String head = line.left(x) + String(std::max(FCurX - int(line.size()), 0), u' ');
  const String tail = line.mid(x);
  auto refresh = ScopedValue(FLetRefresh, false);
  if (rows.size() == 1) {
    lines->SetStrings(FCurY, head + rows[0] + tail);
    // Counted back from the end of the stored line, so the caret stays directly before the old
    // tail even if the list stores the line with another length than the text passed in.
    FCurX = int(lines->LineLength(FCurY) - tail.size());
    return;
  }
  lines->SetStrings(FCurY, head + rows[0]);
  for (qsizetype r = 1; r < rows.size(); ++r) {
    const bool lastRow = r == rows.size() - 1;
    lines->DoInsert(FCurY + int(r), lastRow ? rows[r] + tail : rows[r]);
  }
  // The line's own text goes on after the last row.
  if (OnlyBlanks(head) && !OnlyBlanks(tail))
    CarryDebugMarks(FCurY, true, FCurY + int(rows.size()) - 1, false);
  FCurY += int(rows.size()) - 1;
  FCurX = int(lines->LineLength(FCurY) - tail.size());
}

void TScrMemoCore::DeleteAtCaret(bool Backspace) {
  TScrMemoStrings* lines = Lines();
  if (lines->Count() == 0) return;
  auto refresh = ScopedValue(FLetRefresh, false);
  if (Backspace) {
    if (FCurX > 0) {
      String s = LineText(FCurY);
      // A caret beyond the end of the line has no character to its left to remove, so it only
      // moves back by one column.
      if (FCurX <= s.size()) s.remove(FCurX - 1, 1);
      --FCurX;
      lines->SetStrings(FCurY, s);
    } else if (FCurY > 0) {
      const int y = FCurY - 1;
      const int x = lines->LineLength(y);
      // Backspace at column 0 removes just the break between the two rows, which joins them and
      // leaves the caret at the seam.
      DeleteRange(x, y, 0, FCurY);
    }
    return;
  }
  String s = LineText(FCurY);
  if (FCurX < s.size()) {
    s.remove(FCurX, 1);
    lines->SetStrings(FCurY, s);
  } else if (FCurY + 1 < lines->Count()) {
    const int x = FCurX;
    // Pads up to the caret before the join, so the next line's text arrives at the caret column:
    // "ab" with the caret at 5, followed by "cd", becomes "ab", three spaces and "cd".
    if (x > s.size()) lines->SetStrings(FCurY, s + String(x - s.size(), u' '));
    DeleteRange(x, FCurY, 0, FCurY + 1);
  }
}

// Replaces the selection, or inserts at its position if it is empty. The old text goes first, so a
// replacement outside block mode consists of a delete step followed by a paste step.
void TScrMemoCore::SetSelection(const String& Value) {
  TScrMemoStrings* lines = Lines();
  int sx, sy, ex, ey;
  NormalizeSelection(sx, sy, ex, ey);
  const bool deleted = DeleteSelectionEx(false);
  if (deleted) {
    // After a deletion the caret is the reliable insertion point, since rewrapping may have moved
    // the text away from the old selection start.
    sx = FCurX;
    sy = FCurY;
  }
  EnsureOneLine();
  sy = std::clamp(sy, 0, lines->Count() - 1);
  const QStringList rows = SplitRows(Value);

  if (FSelectionMode == smBlock) {
    auto refresh = ScopedValue(FLetRefresh, false);
    // Stops before the last row: block text as Selection() builds it ends in a break, so SplitRows
    // returns an empty row at its end that must not be inserted.
    for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
      const int y = FCurY + int(r);
      while (y >= lines->Count()) lines->Add(String());
      String s = LineText(y);
      if (s.size() < FCurX) s += String(FCurX - s.size(), u' ');
      s.insert(FCurX, rows[r]);
      lines->SetStrings(y, s);
    }
  } else {
    // The insertion point is where the selection was, even an empty one away from the caret.
    const int x0 = sx, y0 = sy;
    FCurY = sy;
    FCurX = sx;
    InsertAtCaret(Value);
    // Names the first inserted row for the duration of the rewrap; outside it the field goes back
    // to -1.
    FWrapFrom = y0;
    if (FWordWrap != wwNone) UpdateWrap();
    FWrapFrom = -1;
    LinesChanged();
    // The flag notes that a delete step was added just before this one for the text being
    // replaced.
    AddUndoStep(new TPasteUndo(x0, y0, FCurX, FCurY, Value, deleted));
    MakeCaretVisible();
  }
  ClearSelection();
  Invalidate();
}

int TScrMemoCore::TextFromPos(int X, int Y) const { return int(Lines()->TextFromPos(X, Y)); }

void TScrMemoCore::PosFromText(int TextPos, int& X, int& Y) const {
  Lines()->PosFromText(TextPos, X, Y);
}

// ---- the text API -----------------------------------------------------------------------------

void TScrMemoCore::InsertTextAtXY(const String& AValue, int X, int Y) {
  EnsureOneLine();
  // The caller's selection survives the insertion unchanged (it is not shifted by it).
  const int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
  SetSelStart(TextFromPos(X, Y));
  SetSelLength(0);
  SetCurX(X);
  SetCurY(Y);
  // The caret setters may have changed the position, for instance by clamping the column. An empty
  // selection exactly at X, Y makes SetSelection delete nothing and insert at the requested point.
  FSelStartX = FSelEndX = X;
  FSelStartY = FSelEndY = Y;
  SetSelection(AValue);
  FSelStartX = sx, FSelStartY = sy, FSelEndX = ex, FSelEndY = ey;
}

// Works within a single line and does not take in the line break. A count that runs past the end
// is cut short by mid(): from "hello", 10 characters at column 3 remove "lo".
void TScrMemoCore::DeleteTextAtXY(int X, int Y, int NumChar) {
  const String line = LineText(Y);
  if (Y < 0 || Y >= Lines()->Count() || X >= line.size() || NumChar <= 0) return;
  const String removed = line.mid(X, NumChar);
  Lines()->SetStrings(Y, line.left(X) + line.mid(X + removed.size()));
  auto* step = new TDeleteBufUndo(X, Y, X, Y, removed);
  step->SetRange(X, Y, X + NumChar, Y);
  AddUndoStep(step);
}

void TScrMemoCore::Clear() {
  SetCurX(0);
  SetCurY(0);
  FLeftCol = FTopLine = 0;
  // Held down while text, caret and markers are reset, so that the one LinesChanged at the end
  // reports a consistent state.
  FLetRefresh = false;
  Lines()->Clear();
  Invalidate();
  FCurX = FCurY = 0;
  FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  FBlockSelection = {};
  FMarkerList.Markers().Clear();
  FLetRefresh = true;
  LinesChanged();
}

bool TScrMemoCore::IsEmpty() const {
  // One empty line counts as empty as well, since EnsureOneLine can leave a memo in that state
  // without any text entered.
  const TScrMemoStrings* lines = Lines();
  return lines->Count() == 0 || (lines->Count() == 1 && lines->LineLength(0) == 0);
}

// ---- clipboard ------------------------------------------------------------------------------

void TScrMemoCore::CutToClipBoard() {
  if (FReadOnly || !CanEdit() || !FClipboard) return;
  // The selected text has to be read before DeleteSelection removes it.
  FClipboard->SetContent(Selection(), {}, {});
  DeleteSelection();
  DoEditDone();
}

void TScrMemoCore::PasteFromClipBoard() {
  if (FReadOnly || !CanEdit() || !FClipboard) return;
  const int y0 = FCurY;
  if (AutoExpand && Lines()->LineLength(FCurY) < FCurX && FCurY < Lines()->Count())
    Lines()->SetStrings(FCurY, LineText(FCurY) + String(FCurX - Lines()->LineLength(FCurY), u' '));
  if (!FClipboard->HasText()) return;
  const String text = FClipboard->GetText();
  // SetSelection inserts at the selection and not at the caret. An empty selection still resting
  // in column 0 is therefore moved to the caret first, or the text would go in at the wrong
  // column.
  if (!HasSelection() && FSelStartX == 0 && FSelEndX == 0 && FCurX != 0) {
    FSelStartX = FSelEndX = FCurX;
    FSelStartY = FSelEndY = FCurY;
  }
  SetSelection(text);
  const int p = TextFromPos(FCurX, FCurY);
  MarkLinesModified(y0, FCurY);
  // The length is zeroed before the start is moved because SetSelStart preserves the current
  // length; in the other order it would carry a leftover selection along.
  SetSelLength(0);
  SetSelStart(p);
  DoEditDone();
}

// ---- undo -----------------------------------------------------------------------------------

// The text's regions follow the text back: those of lines an undo restores are derived again
// (regions added by code stay as their lines left them).
void TScrMemoCore::Undo() {
  UndoList()->Undo();
  AutoCodeFold();
}

void TScrMemoCore::Redo() {
  UndoList()->Redo();
  AutoCodeFold();
  Invalidate();
}

bool TScrMemoCore::CanUndo() const { return UndoList()->CanUndo(); }

bool TScrMemoCore::CanRedo() const { return UndoList()->CanRedo(); }

void TScrMemoCore::AddUndoStep(TUndo* AUndoStep) { UndoList()->Add(AUndoStep); }

void TScrMemoCore::ClearUndoList() { UndoList()->Clear(); }

// Being modified means no more than having something to undo, which is why SetModified(false)
// empties the undo list, and why passing true has nothing to set.
bool TScrMemoCore::Modified() const { return CanUndo(); }

void TScrMemoCore::SetModified(bool Value) {
  if (Value) return;
  ClearUndoList();
  DoStatusChange();
  ClearModified();
}

// ---- line marks -------------------------------------------------------------------------------

TLineModifiedState TScrMemoCore::GetModifiedStateInt(int Index) const {
  const TLineProp* prop = Lines()->GetLineProp(Index);
  return prop ? prop->Modified : lmUnmodified;
}

void TScrMemoCore::SetModifiedStateInt(int Index, TLineModifiedState Value) {
  TScrMemoStrings* lines = Lines();
  if (Index < 0 || Index >= lines->Count()) return;
  TLineProp* prop = lines->CreateLineProp(Index);
  if (prop->Modified == Value) return;
  TAdvUndoList* undo = UndoList();
  // Insert at index 1 needs a step already in the list, hence the count check. While an undo or
  // redo is running, the mark is changed without being recorded.
  if (ShowModified && Value == lmModified && undo->Count() > 0 && !undo->IsPerforming())
    undo->Insert(1, new TModifiedUndo(Index));
  prop->Modified = Value;
  Invalidate();
}

// Sets the mark without adding an undo step, unlike SetModifiedStateInt. A line with no properties
// already counts as unmodified, so none are created just to store that.
void TScrMemoCore::SetLineModifiedMark(int Index, TLineModifiedState Value) {
  TScrMemoStrings* lines = Lines();
  if (Index < 0 || Index >= lines->Count()) return;
  if (Value == lmUnmodified && !lines->GetLineProp(Index)) return;
  lines->CreateLineProp(Index)->Modified = Value;
  Invalidate();
}

void TScrMemoCore::MarkLinesModified(int FromLine, int ToLine) {
  if (FromLine > ToLine) std::swap(FromLine, ToLine);
  // Rows outside the list are skipped by SetModifiedStateInt, so the range need not be checked
  // here.
  for (int y = FromLine; y <= ToLine; ++y) SetModifiedStateInt(y, lmModified);
}

void TScrMemoCore::ClearModified() {
  ClearLineModifiedMarks();
  DoStatusChange();
}

void TScrMemoCore::MarkModifiedLinesSaved() {
  Lines()->ForEachLineProp([](TLineProp& AProp) {
    // Lines that were never changed keep their state; only pending changes turn into saved ones.
    if (AProp.Modified == lmModified) AProp.Modified = lmSaved;
  });
  Invalidate();
}

void TScrMemoCore::ClearLineModifiedMarks() {
  Lines()->ForEachLineProp([](TLineProp& AProp) { AProp.Modified = lmUnmodified; });
  Invalidate();
}

bool TScrMemoCore::GetBreakPoint(int Index) const {
  const TLineProp* prop = Lines()->GetLineProp(Index);
  return prop && prop->BreakPoint;
}

void TScrMemoCore::SetBreakPoint(int Index, bool Value) {
  Lines()->CreateLineProp(Index)->BreakPoint = Value;
  Invalidate();
}

void TScrMemoCore::ClearBreakpoints() {
  Lines()->ForEachLineProp([](TLineProp& AProp) { AProp.BreakPoint = false; });
  Invalidate();
}

bool TScrMemoCore::GetExecutable(int Index) const {
  const TLineProp* prop = Lines()->GetLineProp(Index);
  return prop && prop->Executable;
}

void TScrMemoCore::SetExecutable(int Index, bool Value) {
  Lines()->CreateLineProp(Index)->Executable = Value;
  Invalidate();
}

// Moves breakpoint and executable flags when text changes rows. ATakeFrom says whether the source
// row's flags go along, AKeepOwn whether the target's own flags survive; if both are kept they are
// combined. With both false the target's flags are cleared.
void TScrMemoCore::CarryDebugMarks(int AFrom, bool ATakeFrom, int ATo, bool AKeepOwn) {
  TScrMemoStrings* lines = Lines();
  TLineProp* from = ATakeFrom ? lines->GetLineProp(AFrom) : nullptr;
  const TLineProp* own = AKeepOwn ? lines->GetLineProp(ATo) : nullptr;
  const bool breakPoint = (from && from->BreakPoint) || (own && own->BreakPoint);
  const bool executable = (from && from->Executable) || (own && own->Executable);
  // Safe to reset only now, after both flags were copied into locals; the target is written
  // afterwards, so the result also holds when both rows are the same.
  if (from) from->BreakPoint = from->Executable = false;
  // Avoids creating properties for a line that would only store two false flags.
  if (!breakPoint && !executable && !lines->GetLineProp(ATo)) return;
  TLineProp* target = lines->CreateLineProp(ATo);
  target->BreakPoint = breakPoint;
  target->Executable = executable;
}

void TScrMemoCore::ClearExecutableLines() {
  Lines()->ForEachLineProp([](TLineProp& AProp) { AProp.Executable = false; });
  Invalidate();
}

bool TScrMemoCore::GetBookmark(int Index) const {
  const TLineProp* prop = Lines()->GetLineProp(Index);
  return prop && prop->Bookmark;
}

void TScrMemoCore::SetBookmark(int Index, bool Value) {
  // Callers may pass -1 for "no line", which is ignored; any other row outside the list raises an
  // exception.
  if (Index == -1) return;
  if (Index < 0 || Index >= Lines()->Count()) RaiseBookmarkLine();
  TLineProp* prop = Lines()->CreateLineProp(Index);
  prop->Bookmark = Value;
  prop->BookmarkIndex = -1;
  Invalidate();
}

int TScrMemoCore::BookmarkCount() const {
  int n = 0;
  TScrMemoStrings* lines = Lines();
  for (int i = 0; i < lines->Count(); ++i)
    if (const TLineProp* prop = lines->GetLineProp(i); prop && prop->Bookmark) ++n;
  return n;
}

int TScrMemoCore::Bookmarks(int Index) const {
  if (Index < 0 || Index > 9) RaiseBookmarkIndex();
  return FBookmarkList.Items(Index);
}

// Assigns one of the slots 0 to 9 to a line, or frees it with -1. Both arguments are checked
// before anything changes, so an exception leaves the slots and lines as they were. The old line
// loses its flag before the new one gets it, which also works when both are the same.
void TScrMemoCore::SetBookmarks(int Index, int Line) {
  if (Index < 0 || Index > 9) RaiseBookmarkIndex();
  if (Line != -1 && (Line < 0 || Line >= Lines()->Count())) RaiseBookmarkLine();
  const int old = FBookmarkList.Items(Index);
  if (old != -1)
    if (TLineProp* prop = Lines()->GetLineProp(old)) prop->Bookmark = false;
  FBookmarkList.SetItems(Index, Line);
  if (Line != -1) SetBookmark(Line, true);
}

int TScrMemoCore::BookmarkIndex(int Line) const {
  const TLineProp* prop = Lines()->GetLineProp(Line);
  return prop && prop->Bookmark ? prop->BookmarkIndex : -1;
}

void TScrMemoCore::SetBookmarkIndex(int Line, int Value) {
  if (Line < 0 || Line >= Lines()->Count()) RaiseBookmarkLine();
  TLineProp* prop = Lines()->CreateLineProp(Line);
  prop->Bookmark = Value != -1;
  prop->BookmarkIndex = Value;
  Invalidate();
}

void TScrMemoCore::GotoBookmark(int Index) {
  if (Index < 0 || Index > 9) RaiseBookmarkIndex();
  const int line = FBookmarkList.Items(Index);
  if (line == -1) return;
  // Puts the bookmarked line at the top of the view before the caret moves there, so that moving
  // the caret does not choose a different scroll position.
  SetTopLine(line);
  SetCurX(0);
  SetCurY(line);
}

void TScrMemoCore::ClearBookmarks() {
  TScrMemoStrings* lines = Lines();
  for (int k = 0; k < 10; ++k) {
    // A free slot yields -1 here, so this relies on GetLineProp returning null for that row.
    if (TLineProp* prop = lines->GetLineProp(FBookmarkList.Items(k))) prop->Bookmark = false;
    FBookmarkList.SetItems(k, -1);
  }
  for (int i = 0; i < lines->Count(); ++i)
    if (TLineProp* prop = lines->GetLineProp(i); prop && prop->BookmarkIndex != -1)
      prop->BookmarkIndex = -1;
  Invalidate();
}

bool TScrMemoCore::HasBookmarks() const {
  for (int k = 0; k < 10; ++k)
    if (FBookmarkList.Items(k) != -1) return true;
  return false;
}

// Number is -1 both for a line without a bookmark and for a bookmark without a number, so only the
// return value tells the two apart.
bool TScrMemoCore::BookmarkInfo(int Line, int& Number) const {
  const TLineProp* prop = Lines()->GetLineProp(Line);
  const bool flag = prop && prop->Bookmark;
  Number = flag ? prop->BookmarkIndex : -1;
  return flag;
}

void TScrMemoCore::SetError(int LineNo, int ErrPos, int ErrLen) {
  TLineProp* prop = Lines()->CreateLineProp(LineNo);
  prop->CreateErrorInfo();
  // Start and length of an error sit at the same index in two parallel lists. Any code that adds
  // or deletes in one must do the same in the other.
  prop->FErrStart->Add(ErrPos);
  prop->FErrLen->Add(ErrLen);
  Invalidate();
}

void TScrMemoCore::ClearErrors() {
  TScrMemoStrings* lines = Lines();
  for (int i = 0; i < lines->Count(); ++i) ClearLineErrors(i);
  Invalidate();
}

void TScrMemoCore::ClearLineErrors(int LineNo) {
  TLineProp* prop = Lines()->GetLineProp(LineNo);
  if (!prop || !prop->HasErrorInfo()) return;
  prop->FErrStart->Clear();
  prop->FErrLen->Clear();
}

void TScrMemoCore::ClearWordError(int LineNo, int LinePos) {
  TLineProp* prop = Lines()->GetLineProp(LineNo);
  if (!prop || !prop->HasErrorInfo()) return;
  const std::vector<int>& starts = prop->FErrStart->Values();
  for (size_t k = 0; k < starts.size(); ++k) {
    if (starts[k] != LinePos) continue;
    prop->FErrStart->Delete(int(k));
    prop->FErrLen->Delete(int(k));
    // Returns right after the deletion, as starts refers to the list that has just been changed.
    // Only the first error at this position is removed.
    return;
  }
}

void TScrMemoCore::ClearErrorsForWord(const String& AWord) {
  TScrMemoStrings* lines = Lines();
  for (int i = 0; i < lines->Count(); ++i) {
    TLineProp* prop = lines->GetLineProp(i);
    if (!prop || !prop->HasErrorInfo()) continue;
    const String line = LineText(i);
    // Runs backwards so that a deletion does not shift the entries still to be visited.
    for (int k = prop->FErrStart->Count() - 1; k >= 0; --k) {
      const int start = std::max(prop->FErrStart->Items(k), 0);
      const int length = std::max(prop->FErrLen->Items(k), 0);
      // An error reaching past the end of the line is cut to the text that is there, and one with
      // no text left never matches.
      const String text = line.mid(start, length);
      if (!text.isEmpty() && text.compare(AWord, Qt::CaseInsensitive) == 0) {
        prop->FErrStart->Delete(k);
        prop->FErrLen->Delete(k);
      }
    }
  }
  Invalidate();
}

// ---- markers --------------------------------------------------------------------------------

void TScrMemoCore::AddMarker(int LineIndex, int ImageIndex, const String& MarkerText) {
  FMarkerList.Markers().AddMarker(LineIndex, ImageIndex, MarkerText);
  DoMarkerAdded(LineIndex, MarkerText);
  Invalidate();
}

void TScrMemoCore::RemoveMarker(int LineIndex) {
  FMarkerList.Markers().RemoveMarker(LineIndex);
  DoMarkerRemoved(LineIndex);
  Invalidate();
}

void TScrMemoCore::ClearAllMarkers() { FMarkerList.FastDeleteAll(); }

void TScrMemoCore::GoToMarker(int Marker) {
  if (Marker < 0 || Marker >= GetMarkerCount())
    throw Exception(QStringLiteral("Invalid marker index"));
  const int line = FMarkerList.Markers().Items(Marker)->LineNumber();
  SetCurX(0);
  SetCurY(line);
}

void TScrMemoCore::GoToMarkerName(const String& MarkerText) {
  const TAdvMarkers& markers = FMarkerList.Markers();
  for (int i = 0; i < markers.Count(); ++i) {
    // The comparison is case-sensitive, and the first marker with this text wins if several share
    // it.
    if (markers.Items(i)->Text() != MarkerText) continue;
    SetCurX(0);
    SetCurY(markers.Items(i)->LineNumber());
    return;
  }
  throw Exception(QStringLiteral("Marker name not found"));
}

// ---- what the shared document parks ----------------------------------------------------------

TAdvMemoSavePos TScrMemoCore::SavePos() const {
  // The values are given by position, so their order must match the field order of
  // TAdvMemoSavePos. The block rectangle is not part of it.
  return {FCurX, FCurY, FLeftCol, FTopLine, FSelStartX, FSelStartY, FSelEndX, FSelEndY};
}

void TScrMemoCore::RestorePos(const TAdvMemoSavePos& Pos) {
  // Written straight to the fields with no clamping, scrolling or events, so the values have to
  // suit the text that is being shown.
  FCurX = Pos.CurX, FCurY = Pos.CurY, FLeftCol = Pos.LeftCol, FTopLine = Pos.TopLine;
  FSelStartX = Pos.SelStartX, FSelStartY = Pos.SelStartY;
  FSelEndX = Pos.SelEndX, FSelEndY = Pos.SelEndY;
}

// ---- the line list's link ---------------------------------------------------------------------

void TScrMemoCore::LinkReclampCaret() {
  SetCurY(FCurY);
  // Needed besides SetCurY, which returns early when the row is still valid and then leaves the
  // column unchecked, although the line may have become shorter.
  SetCurX(FCurX);
}

void TScrMemoCore::LinkShiftBookmarks(int Index, int Delta) {
  for (int k = 0; k < 10; ++k) {
    const int line = FBookmarkList.Items(k);
    // Moves slots at or below the changed row: with Index 5 and Delta 1, a bookmark on row 5 goes
    // to 6 and one on row 4 stays. Free slots hold -1 and must not be shifted into a real row.
    if (line != -1 && line >= Index) FBookmarkList.SetItems(k, line + Delta);
  }
}

void TScrMemoCore::LinkShiftMarkers(int Index, int Delta) {
  FMarkerList.Markers().Shift(Index, Delta);
}

void TScrMemoCore::LinkLineChanged(int Index) {
  FStyleCache.Invalidate(Index);
  if (Index < FTopLine) Invalidate();
}

TStyle TScrMemoCore::GetLineStartStyle(int Line) {
  // Cached styles are valid only for the styler that produced them, so a switch of the active
  // styler is caught here, before the first lookup.
  if (!FStyleCache.IsCurrent(ActiveStyler())) FStyleCache.SetTokenizer(ActiveStyler());
  return FStyleCache.GetLineStartStyle(*Lines(), Line);
}

void TScrMemoCore::LinkDeleteLine(int Index) {
  TScrMemoStrings* lines = Lines();
  const int x = FCurX, y = FCurY, count = lines->Count();
  // DeleteLineAt works on the caret row, so the caret is lent to the line being deleted and put
  // back afterwards.
  FCurY = Index;
  DeleteLineAt(false);
  FCurX = count == 1 ? 0 : x;
  // Keeps the caret on the same text: from row 5, deleting row 2 gives row 4 and deleting row 7
  // leaves 5. If row 5 itself was the last row and is deleted, the caret goes to the new last row,
  // 4.
  FCurY = Index < y ? y - 1 : std::min(y, std::max(lines->Count() - 1, 0));
}

void TScrMemoCore::LinkCleared() {
  FStyleCache.Clear();
  FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  FCurX = FCurY = 0;
  Invalidate();
}

// First half of a pair: refreshing stays off from here until LinkAfterLoad turns it on again, so a
// load has to end with that call. The undo list is emptied because its steps refer to positions in
// the text being replaced.
void TScrMemoCore::LinkBeforeLoad() {
  ClearSelection();
  ClearUndoList();
  FCurX = FCurY = 0;
  FLetRefresh = false;
}

void TScrMemoCore::LinkAfterLoad() {
  FStyleCache.Clear();
  FCurX = FCurY = 0;
  FTopLine = FLeftCol = 0;
  FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  // Must come before LinesChanged, which would otherwise skip its event and the redraw.
  FLetRefresh = true;
  FMaxLength = Lines()->MaxLength();
  LinesChanged();
  if (FWordWrap != wwNone) WrapLines();
  // Done last, so that modified marks set while loading or wrapping do not remain on freshly
  // loaded text.
  ClearLineModifiedMarks();
}

void TScrMemoCore::LinkBeforeSave() {
  if (!TrimTrailingSpaces) return;
  TScrMemoStrings* lines = Lines();
  auto refresh = ScopedValue(FLetRefresh, false);
  lines->BeginUpdate();
  for (int i = 0; i < lines->Count(); ++i) {
    // Only lines that really end in blanks are written back, so the others see no change. No undo
    // step is added for the trimming here.
    const String s = lines->Strings(i);
    const String t = TrimTrailingBlanks(s);
    if (t != s) lines->SetStrings(i, t);
  }
  lines->EndUpdate();
}

void TScrMemoCore::LinkAfterSave(bool Written) {
  // If writing failed, the lines keep their modified marks, as their changes are still unsaved.
  if (Written) MarkModifiedLinesSaved();
}

}  // namespace orv
