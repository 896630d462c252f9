// The editor's properties with side effects, update batching, copying another editor's
// settings, the version, and the component's upkeep.

#include "source/memo/control/memo_control.h"

#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_undo.h"

#include "platform/gui/timer.h"

#include <algorithm>

namespace orv {

namespace {
// 3.7.0.0, one part per byte, the highest first.
constexpr int VersionMajor = 3, VersionMinor = 7, VersionRelease = 0, VersionBuild = 0;
}  // namespace

int TScrCustomMemo::GetVersionNr() const {
  return (VersionMajor << 24) | (VersionMinor << 16) | (VersionRelease << 8) | VersionBuild;
}

// Unpacks the bytes of GetVersionNr, so the text and the number cannot disagree about the four
// parts.
String TScrCustomMemo::GetVersionString() const {
  const int v = GetVersionNr();
  return QStringLiteral("%1.%2.%3.%4 Aug, 2021")
      .arg((v >> 24) & 0xFF)
      .arg((v >> 16) & 0xFF)
      .arg((v >> 8) & 0xFF)
      .arg(v & 0xFF);
}

// Records the name and raises the event; no file is read or written here. There is no test for an
// unchanged value, so setting the same name again raises the event again.
void TScrCustomMemo::SetFileName(const String& Value) {
  FFileName = Value;
  if (OnFileNameChange) OnFileNameChange(this, FFileName);
}

// The new text reaches the drawing through TokenizerOptions. An unchanged value returns early and
// saves a repaint.
void TScrCustomMemo::SetHighlightText(const String& Value) {
  if (Value == FHighlightText) return;
  FHighlightText = Value;
  Invalidate();
}

void TScrCustomMemo::SetHighlightCaseSensitive(bool Value) {
  if (Value == FHighlightCaseSensitive) return;
  FHighlightCaseSensitive = Value;
  Invalidate();
}

void TScrCustomMemo::SetHighlightWholeWord(bool Value) {
  if (Value == FHighlightWholeWord) return;
  FHighlightWholeWord = Value;
  Invalidate();
}

// Returns a fresh snapshot, so a tokenizer built from it does not see later property changes.
// PrintToCanvas fills its own options and sets only the case and URL flags.
TTokenizerOptions TScrCustomMemo::TokenizerOptions() const {
  TTokenizerOptions options;
  const TScrMemoSettings& s = Settings();
  options.CaseSensitive = s.CaseSensitive;
  options.UrlAware = s.UrlAware;
  options.UrlDelimiters = URLDelimiters;
  options.HighlightText = FHighlightText;
  options.HighlightCaseSensitive = FHighlightCaseSensitive;
  options.HighlightWholeWord = FHighlightWholeWord;
  return options;
}

// A negative delay is stored in the settings but leaves the timer's interval as it was.
void TScrCustomMemo::SetAutoHintParameterDelay(int Value) {
  Settings().AutoHintParameterDelay = Value;
  // A timer of interval 0 never fires: the hint then stays until something else hides it.
  if (Value >= 0) FHintTimer->SetInterval(unsigned(Value));
}

// A hint already on screen is hidden, since it was shown under the previous mode.
void TScrCustomMemo::SetAutoHintParameters(TAutoHintParameters Value) {
  Settings().AutoHintParameters = Value;
  HideParameterHint();
}

void TScrCustomMemo::SetAlwaysFocus(bool Value) {
  if (Value == FAlwaysFocus) return;
  FAlwaysFocus = Value;
  Invalidate();
}

bool TScrCustomMemo::IsFocusedOrAlways() const { return Focused() || FAlwaysFocus; }

void TScrCustomMemo::SetClearType(bool Value) {
  if (Value == FClearType) return;
  FClearType = Value;
  Invalidate();
}

// Looks through the components that share this editor's owner; an editor without an owner collects
// nothing. The test compares the immediate parent class, so a styler derived two levels below
// TScrCustomMemoStyler is not picked up.
void TScrCustomMemo::CollectStylers() {
  TComponent* owner = Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (c->ClassParent() == TScrCustomMemoStyler::StaticClass())
      FStylerList->Add(static_cast<TScrCustomMemoStyler*>(c));
  }
}

void TScrCustomMemo::SetSearching(bool Value) {
  if (Value == FSearching) return;
  FSearching = Value;
  Invalidate();
}

// The caret's line is saved before the search because FindText can move the caret, and CaretMoved
// needs the line it left. Both follow-up calls run whatever the result is.
int TScrCustomMemo::FindTextInMemo(const String& SearchStr, TFindOptions Options) {
  const int old = FCore->CurY();
  const int result = FCore->FindText(SearchStr, Options);
  CaretMoved(old);
  Invalidate();
  return result;
}

int TScrCustomMemo::FindTextInMemo(const String& SearchStr, TFindOptionsEx Options) {
  const int old = FCore->CurY();
  const int result = FCore->FindText(SearchStr, Options);
  CaretMoved(old);
  Invalidate();
  return result;
}

// ---- modified state -----------------------------------------------------------------------

bool TScrCustomMemo::Modified() const { return FCore->Modified(); }

void TScrCustomMemo::SetModified(bool Value) {
  FCore->SetModified(Value);
  Invalidate();
}

// Looks at the per-line marks, not at the core's own flag that Modified returns. A line may have
// no properties, hence the null test. The scan stops at the first modified line, so the worst case
// is a text with none.
bool TScrCustomMemo::LinesModified() const {
  const TScrMemoStrings* lines = Lines();
  for (int i = 0; i < lines->Count(); ++i)
    if (const TLineProp* prop = lines->GetLineProp(i); prop && prop->Modified == lmModified)
      return true;
  return false;
}

// ---- update batching --------------------------------------------------------------------------

void TScrCustomMemo::BeginUpdate() {
  // Batches nest, and only the outermost call reaches the core. After two BeginUpdate calls the
  // count is 2, and the first EndUpdate merely lowers it to 1.
  if (FUpdateCount++ == 0) FCore->BeginUpdate();
}

// Closes one level like EndUpdate, but passes false to the core and skips the scroll bars, caret
// and repaint. Without an open batch it does nothing.
void TScrCustomMemo::ResetUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) FCore->EndUpdate(false);
}

void TScrCustomMemo::EndUpdate() {
  // Inner levels stop here. The refresh below runs when the count drops from 1 to 0, and also when
  // it was already 0.
  if (FUpdateCount > 0 && --FUpdateCount > 0) return;
  FCore->EndUpdate(true);
  // Forgets the remembered top line; -1 matches no line index.
  FBackupTopLine = -1;
  UpdateScrollBars();
  MakeCaretVisible();
  PlaceCaret();
  Repaint();
}

// Writes the caret back through its own setters so that their handling runs against the present
// text. Wrapping is brought up to date before the scroll bars, which depend on the resulting
// lines.
void TScrCustomMemo::RefreshMemo() {
  const int old = FCore->CurY();
  FCore->SetCurY(FCore->CurY());
  FCore->SetCurX(FCore->CurX());
  if (FCore->WordWrap() != wwNone) FCore->UpdateWrap();
  FBackupTopLine = -1;
  UpdateScrollBars();
  CaretMoved(old);
  Invalidate();
}

void TScrCustomMemo::UpdateLayout() {
  // Only this wrap mode follows the width of the control, so the others need no new wrapping when
  // the layout changes. It comes first because it can change the number of lines the scroll bars
  // cover.
  if (FCore->WordWrap() == wwClientWidth) FCore->WrapLines();
  UpdateScrollBars();
  MakeCaretVisible();
  PlaceCaret();
  Invalidate();
}

// Kind 0 gives the visible columns and 1 the visible rows. Kind 2 gives a column and any other
// value a line, each one less than the cell under the text area's last pixel.
int TScrCustomMemo::GetVisibleExtent(int Kind) const {
  switch (Kind) {
    case 0: return VisibleColCount();
    case 1: return VisibleRowCount();
    default: {
      const TRect r = GetTextRect();
      // Right and Bottom lie just outside the rectangle, so the last pixel inside is one less in
      // each direction.
      const TFullPos p = CharFromPos(r.Right - 1, r.Bottom - 1);
      return (Kind == 2 ? p.Pos : p.LineNo) - 1;
    }
  }
}

String TScrCustomMemo::GetLineBreak() const { return Lines()->LineBreak(); }

TScrCustomMemoStyler* TScrCustomMemo::GetStyler() const { return FCore->ActiveStyler(); }

void TScrCustomMemo::ClearCachedStyles() {
  FCore->StyleCache().Clear();
  FBackupTopLine = -1;
  Invalidate();
}

// Both ends of the range are included, and a reversed range is ignored. The remembered top line is
// dropped only if it lies inside the range.
void TScrCustomMemo::InvalidateCachedStyles(int FromLine, int ToLine) {
  if (ToLine < FromLine) return;
  FCore->StyleCache().InvalidateRange(FromLine, ToLine);
  if (FBackupTopLine >= FromLine && FBackupTopLine <= ToLine) FBackupTopLine = -1;
  Invalidate();
}

// The position counts from 1, and 0 means not found: "ab" in "abcab" gives 4. An empty Sub gives
// 0, except in an empty S, where the equality test answers 1.
int TScrCustomMemo::LastPos(const String& Sub, const String& S) {
  if (S.size() < Sub.size()) return 0;
  if (S == Sub) return 1;
  return Sub.isEmpty() ? 0 : int(S.lastIndexOf(Sub)) + 1;
}

void TScrCustomMemo::CursorToSelection() {
  FCore->ClearSelection();
  Invalidate();
}

// Widens from the caret in both directions up to a delimiter. In "foo bar" with the caret at 5, a
// goes to 4 and b to 7, giving "bar" and Pos 5, counted from 1. A caret just behind a word still
// finds it; one between two delimiters gives an empty word with Pos set.
String TScrCustomMemo::WordAtCursorPos(int& Pos) const {
  const String s = FCore->LineText(FCore->CurY());
  Pos = 0;
  // The caret may stand beyond the end of the line. Returning here, with Pos 0, keeps the loops
  // from indexing outside the string.
  if (FCore->CurX() > s.size()) return {};
  int a = FCore->CurX(), b = a;
  while (a > 0 && !FCore->IsWordDelimiter(s[a - 1])) --a;
  while (b < s.size() && !FCore->IsWordDelimiter(s[b])) ++b;
  Pos = a + 1;
  return s.mid(a, b - a);
}

void TScrCustomMemo::DoSave() {
  if (OnSave) OnSave(this);
}

// Turns a pixel into a column and line without limiting them to the text: the result can be
// negative or past the end, so callers must check it, as UpdateMouseCursor does.
TFullPos TScrCustomMemo::CharFromPos(int X, int Y) const {
  TFullPos p;
  // Until the cell size is known there is nothing to divide by, so a fixed position is returned.
  if (FCellW <= 0 || FCellH <= 0) {
    p.LineNo = 1;
    p.Pos = 1;
    return p;
  }
  const TRect r = GetTextRect();
  const int dx = X - r.Left - 2, dy = Y - r.Top - 2;
  // Rounds down where C++ division rounds towards zero. With 8-pixel cells, dx -3 gives -1, not 0,
  // so a point left of the text does not count as its first column.
  auto divFloor = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  p.Pos = divFloor(dx, FCellW) + FCore->LeftCol();
  const int row = divFloor(dy, FCellH);
  // With the fold column shown, rows are counted over visible lines, so the top line is turned
  // into a visible index, moved by the row and turned back. Rows above the text use plain
  // addition.
  p.LineNo = FoldColumnShown() && row >= 0
                 ? FCore->VisIndexToLineIndex(FCore->LineIndexToVisIndex(FCore->TopLine()) + row)
                 : FCore->TopLine() + row;
  return p;
}

// ---- copying another editor ---------------------------------------------------------------

void TScrCustomMemo::Assign(TPersistent* Source) {
  // A source that is not an editor goes to the inherited Assign, which decides what to do with it.
  auto* other = Is<TScrCustomMemo>(Source);
  if (!other) {
    TCustomControl::Assign(Source);
    return;
  }
  SetAcceptFiles(other->AcceptFiles());
  const TColor selColor = SelColor;  // the selection colour is the one setting not copied
  // Replaces the settings as a whole, so everything kept in them is copied here; the lines below
  // deal with what lives elsewhere or needs its setter.
  Settings() = other->Settings();
  SelColor = selColor;
  SetAutoCompletionListImages(other->AutoCompletionListImages());
  FCore->AutoExpand = other->Core()->AutoExpand;
  FCore->AutoIndent = other->Core()->AutoIndent;
  FCore->AutoCorrect().Assign(other->Core()->AutoCorrect());
  SetAutoThemeAdapt(other->AutoThemeAdapt());
  BandColor = other->BandColor;
  BorderColor = other->BorderColor;
  SetBorderStyle(other->BorderStyle());
  CharCase = other->CharCase;
  FCore->ClipboardFormats = other->Core()->ClipboardFormats;
  FCore->CodeFolding().Assign(other->Core()->CodeFolding());
  SetCursor(other->Cursor());
  FCore->DelErase = other->Core()->DelErase;
  SetDragMode(other->DragMode());
  SetEnabled(other->Enabled());
  SetHint(other->Hint());
  SetLines(other->Lines());
  FCore->MarkerList().DefaultMarkerImageIndex = other->Core()->MarkerList().DefaultMarkerImageIndex;
  FCore->MarkerList().UseDefaultMarkerImageIndex =
      other->Core()->MarkerList().UseDefaultMarkerImageIndex;
  // The image list itself is shared, not copied. The setter also asks to be notified when the list
  // is destroyed.
  SetMarkerImageList(other->MarkerImageList());
  SetImageTransparentColor(other->ImageTransparentColor());
  SetReadOnly(other->ReadOnly());
  FCore->RightMargin = other->Core()->RightMargin;
  SetScrollBars(other->ScrollBars());
  ScrollHint = other->ScrollHint;
  SetScrollMode(other->ScrollMode());
  SelBkColor = other->SelBkColor;
  SetShowHint(other->ShowHint());
  FCore->SmartTabs = other->Core()->SmartTabs;
  SetTabStop(other->TabStop());
  SetTag(other->Tag());
  FCore->TrimTrailingSpaces = other->Core()->TrimTrailingSpaces;
  FCore->SetUndoLimit(other->Core()->UndoLimit());
  FCore->UndoLineByLine = other->Core()->UndoLineByLine;
  SetVisible(other->Visible());
  SetWantTab(other->WantTab());
  FCore->SetWordWrap(other->Core()->WordWrap());
  // The value came over with the settings already, but only the setter passes it on to the hint
  // timer.
  SetAutoHintParameterDelay(other->AutoHintParameterDelay());
  // The settings were overwritten directly, so the editor is told once, after everything has been
  // copied.
  SettingsChanged();
}

// ---- component upkeep -----------------------------------------------------------------------

void TScrCustomMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FAutoCompletionListImages) FAutoCompletionListImages = nullptr;
  if (AComponent == FMarkerImageList) FMarkerImageList = nullptr;
  if (AComponent == FStylerManager) FStylerManager = nullptr;
}

// The old list is released from notification before the pointer is replaced, then the new one is
// registered so that Notification can clear it. The completion window may not exist yet.
void TScrCustomMemo::SetAutoCompletionListImages(TCustomImageList* Value) {
  if (Value == FAutoCompletionListImages) return;
  if (FAutoCompletionListImages) FAutoCompletionListImages->RemoveFreeNotification(this);
  FAutoCompletionListImages = Value;
  if (Value) Value->FreeNotification(this);
  if (FCompletion) FCompletion->Invalidate();
}

void TScrCustomMemo::SetMarkerImageList(TCustomImageList* Value) {
  if (Value == FMarkerImageList) return;
  if (FMarkerImageList) FMarkerImageList->RemoveFreeNotification(this);
  FMarkerImageList = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

TColor TScrCustomMemo::ImageTransparentColor() const {
  return Images().MarkerImage->TransparentColor();
}

// The colour is kept in the marker image itself, not in a field of the editor.
void TScrCustomMemo::SetImageTransparentColor(TColor Value) {
  Images().MarkerImage->SetTransparentColor(Value);
  Invalidate();
}

// ---- pictures ---------------------------------------------------------------------------------

TMemoImages& TScrCustomMemo::Images() const {
  if (!FImages) FImages = std::make_unique<TMemoImages>();
  return *FImages;
}

TCustomImageList* TScrCustomMemo::ContextMenuImages() const { return Images().ContextMenu.get(); }
TBitmap* TScrCustomMemo::BookmarkGlyph() const { return Images().BookmarkGlyph.get(); }
TBitmap* TScrCustomMemo::ExpandGlyph() const { return Images().ExpandGlyph.get(); }
TBitmap* TScrCustomMemo::CollapsedGlyph() const { return Images().CollapsedGlyph.get(); }

// Null is ignored here, whereas for the two folding glyphs it means an empty picture.
void TScrCustomMemo::SetBookmarkGlyph(TBitmap* Value) {
  if (!Value) return;
  Images().BookmarkGlyph->Assign(Value);
  Invalidate();
}

// Null swaps in a new empty bitmap, which ends the life of the old one: do not keep a pointer from
// ExpandGlyph across this call. The folding code is told because it uses the glyph.
void TScrCustomMemo::SetExpandGlyph(TBitmap* Value) {
  if (Value) Images().ExpandGlyph->Assign(Value);
  else Images().ExpandGlyph = std::make_unique<TBitmap>();
  FCore->CodeFolding().GlyphChanged();
}

void TScrCustomMemo::SetCollapsedGlyph(TBitmap* Value) {
  if (Value) Images().CollapsedGlyph->Assign(Value);
  else Images().CollapsedGlyph = std::make_unique<TBitmap>();
  FCore->CodeFolding().GlyphChanged();
}

void TScrCustomMemo::KeyUp(uint16_t& Key, TShiftState Shift) {
  // The caret shows steadily again after a key held down.
  if (FCaretCreated && !Settings().HiddenCaret) ShowCaret(Handle());
  TCustomControl::KeyUp(Key, Shift);
}

}  // namespace orv
