#pragma once
// TScrMemoCore: the code editor without its window. It holds the caret, the selection and the
// editing settings, edits the line list in use through every editing command, records each
// change in the undo list in use, and keeps line marks (breakpoints, bookmarks, markers, error
// ranges, modified marks) in step with the text. The line list, undo list and styler in use are
// the attached shared document's (TScrMemoSource) when one is attached, else the core's own.
//
// The on-screen editor owns a core and overrides its view hooks (repaint, visible extent,
// focus); headless users (the IDE engine, the NC view's model, tests) use it as it is.
// Positions are (column, line), both 0-based; character offsets count a line break as two.

#include "platform/classes/component.h"
#include "platform/classes/find_options.h"
#include "source/memo/memo_folding.h"
#include "source/memo/memo_markers.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_style_cache.h"

#include <memory>

namespace orv {

class TAdvUndoList;
class TUndo;
class TScrMemoSource;
class TScrCustomMemoStyler;
class TMemoClipboard;
class TMemoFilterExpression;
class TRTFEngine;
class TStream;
struct TScrMemoSettings;
struct TMemoLinePart;

struct TBlockRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // columns Left..Right-1, lines Top..Bottom
  bool IsEmpty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
};

// The extended search options, a member per bit; the first set is the dialogs' TFindOptions.
enum TFindOptionEx : uint16_t {
  freDown = 1 << 0, freFindNext = 1 << 1, freHideMatchCase = 1 << 2, freHideWholeWord = 1 << 3,
  freHideUpDown = 1 << 4, freMatchCase = 1 << 5, freDisableMatchCase = 1 << 6,
  freDisableUpDown = 1 << 7, freDisableWholeWord = 1 << 8, freReplace = 1 << 9,
  freReplaceAll = 1 << 10, freWholeWord = 1 << 11, freShowHelp = 1 << 12,
  freSelection = 1 << 13, freExpression = 1 << 14, freWrapAtEnd = 1 << 15,
};
// The formats a copy writes.
enum TMemoClipboardFormat : uint8_t { cfText = 1, cfRTF = 2, cfHTML = 4 };

struct TFindOptionsEx {
  uint16_t Bits = freDown;
  bool Has(uint16_t Bit) const { return Bits & Bit; }
};

// A match of a count search at 1-based column X and line Y.
ORV_EVENT(TMemoTextFoundEvent, void(TObject* Sender, int X, int Y))
ORV_EVENT(TUndoChangeEvent, void(TObject* Sender, bool CanUndo, bool CanRedo))
// The marker events carry no Sender.
ORV_EVENT(TMemoMarkerAddedEvent, void(int LnNo, const String& MarkerText))
ORV_EVENT(TMemoMarkerRemovedEvent, void(int LnNo))
// A word just completed by typing; the handler may change NewWord, which then replaces it.
ORV_EVENT(TMemoWordEvent, void(TObject* Sender, const String& CurrentWord, String& NewWord))

class TScrMemoCore : public TComponent, public TScrMemoLinesLink, public TStylerClient {
  ORV_CLASS(TScrMemoCore, TComponent)
public:
  explicit TScrMemoCore(TComponent* AOwner = nullptr);
  ~TScrMemoCore() override;

  // ---- what is edited
  TScrMemoStrings* Lines() const { return FShownLines; }
  // Copies the strings into the line list in use (nothing for nil).
  void SetLines(TStrings* Value);
  TAdvUndoList* UndoList() const;
  TScrMemoSource* MemoSource() const { return FMemoSource; }
  void SetMemoSource(TScrMemoSource* Value);
  TScrCustomMemoStyler* SyntaxStyles() const { return FSyntaxStyles; }
  void SetSyntaxStyles(TScrCustomMemoStyler* Value);
  // The document's styler when it has one, else SyntaxStyles.
  TScrCustomMemoStyler* ActiveStyler() const;
  // The styler in use changed a setting: colour and fold anew.
  void StylerChanged(TScrCustomMemoStyler* Styler) override;

  // ---- settings
  int TabSize() const { return FTabSize; }
  void SetTabSize(int Value) { FTabSize = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Overwrite() const { return FOverwrite; }
  void SetOverwrite(bool Value) { FOverwrite = Value; }
  bool AutoIndent = true;
  bool AutoExpand = true;        // the caret may stand past a line's end (the line grows)
  bool SmartTabs = false;
  bool TrimTrailingSpaces = false;
  bool UndoLineByLine = false;
  bool DelErase = true;          // typing, Backspace and Delete replace a selection
  bool ShowModified = false;     // the gutter shows modified marks: they become undo steps
  TWordWrapStyle WordWrap() const { return FWordWrap; }
  int RightMargin = 80;
  int UndoLimit() const { return FUndoLimit; }
  // Clamped to 1..100; passed to the own undo list.
  void SetUndoLimit(int Value);
  TSelectionMode SelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(TSelectionMode Value);
  TScrACorrect& AutoCorrect() { return FAutoCorrect; }
  TScrMemoChecker* MemoChecker() const { return FMemoChecker; }
  void SetMemoChecker(TScrMemoChecker* Value);
  TMemoClipboard* Clipboard() const { return FClipboard; }
  void SetClipboard(TMemoClipboard* Value) { FClipboard = Value; }

  // ---- caret and view position
  int CurX() const { return FCurX; }
  int CurY() const { return FCurY; }
  // Past the end: AutoExpand pads the line, else the column is cut to the line. Below 0: the
  // end of the previous line (column 0 on line 0).
  void SetCurX(int Value);
  // Clamped to the lines (an empty text first gets one empty line, without a change event).
  // The line left behind loses its trailing blanks when TrimTrailingSpaces is on (undoable).
  void SetCurY(int Value);
  // Empty selection at offset 0, then the caret to (X, Y).
  void SetCursor(int X, int Y);
  void GotoBegin();
  void GotoEnd();
  int TopLine() const { return FTopLine; }
  void SetTopLine(int Value);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int Value);
  int ActiveLine() const { return FActiveLine; }
  void SetActiveLine(int Value) { FActiveLine = Value; }
  int MaxLength() const { return FMaxLength; }
  // Scrolls so the caret is in the visible extent; where the view may not scroll (Strict...),
  // the caret is kept within it instead.
  void MakeCaretVisible();
  bool StrictColumns = false, StrictRows = false;
  // Line changes stop refreshing the view until EndUpdate; EndUpdate(true) rewraps and
  // recomputes the longest line (no change event: the batch's own commands fired theirs).
  void BeginUpdate() { FLetRefresh = false; }
  void EndUpdate(bool Refresh);

  // ---- selection (stored unordered: the anchor, then the end at the caret)
  int SelStartX() const { return FSelStartX; }
  int SelStartY() const { return FSelStartY; }
  int SelEndX() const { return FSelEndX; }
  int SelEndY() const { return FSelEndY; }
  void SetSelStartX(int V) { FSelStartX = V; }
  void SetSelStartY(int V) { FSelStartY = V; }
  void SetSelEndX(int V) { FSelEndX = V; }
  void SetSelEndY(int V) { FSelEndY = V; }
  // Anchor and end at once (what a mouse drag or Shift+arrows leave behind).
  void SelectRange(int StartX, int StartY, int EndX, int EndY);
  const TBlockRect& BlockSelection() const { return FBlockSelection; }
  void SetBlockSelection(const TBlockRect& Value) { FBlockSelection = Value; }
  bool HasSelection() const;
  void NormalizeSelection(int& StartX, int& StartY, int& EndX, int& EndY) const;
  void ClearSelection();
  void ExtendSelection();
  void SelectAll();
  void UnSelect();
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  // Multi-line text joined by CR LF; a block gives each row padded to the block's width and
  // ended by CR LF.
  String Selection() const;
  // Replaces the selection (one paste step, linked to the deletion step).
  void SetSelection(const String& Value);
  void InsertText(const String& Value) { SetSelection(Value); }
  bool DeleteSelection() { return DeleteSelectionEx(true); }
  bool DeleteSelectionEx(bool Repaint);

  // ---- offsets
  int TextFromPos(int X, int Y) const;
  void PosFromText(int TextPos, int& X, int& Y) const;

  // ---- the text API (no ReadOnly check)
  void InsertTextAtXY(const String& AValue, int X, int Y);
  void DeleteTextAtXY(int X, int Y, int NumChar);
  void Clear();
  bool IsEmpty() const;

  // ---- clipboard (through Clipboard(); nothing without one)
  // TMemoClipboardFormat bits. RTF is written only for a selection over more than one line.
  uint8_t ClipboardFormats = cfText;
  void CopyToClipBoard();
  void CutToClipBoard();
  void PasteFromClipBoard();

  // ---- typing and line editing
  void InsertChar(QChar Ch);
  // X0 -1: the Delete key at the caret; else a backspace whose caret stood at (X0, Y0).
  void DeleteChar(int X0, int Y0);
  // With smart tabs a caret after blanks only goes back to the previous line's word start.
  void BackspaceChar(bool AllowSmart = true);
  void DeleteWordLeft();
  void NewLine();
  void TabKey(bool Shift, bool Ctrl);
  void DeleteLine();
  void BlockIndent(int FromLine, int ToLine, int Indent, bool AllowUndo);
  // CR in the snippet breaks the line keeping the indent; BEL marks the caret; other controls go.
  void InsertCodeAtCursor(const String& Code);
  String GetIndentString() const;
  // A typed character as the key handler delivers it: word-end processing, Enter (with
  // automatic block closing), Backspace (#8), Tab, or an insertion; selections are replaced
  // when DelErase is on; touched lines are marked modified. Nothing when read-only.
  void KeyPress(QChar Ch);
  // The Delete and Insert keys.
  void KeyDelete();
  void ToggleOverwrite();

  // ---- undo
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // Takes ownership (the list may merge or drop the step).
  void AddUndoStep(TUndo* AUndoStep);
  void ClearUndoList();
  // True while the undo list in use holds a step that is not undone. False empties the list
  // and the modified marks; True does nothing.
  bool Modified() const;
  void SetModified(bool Value);

  // ---- line marks
  TLineModifiedState GetModifiedStateInt(int Index) const;
  void SetModifiedStateInt(int Index, TLineModifiedState Value);
  bool GetModifiedState(int Index) const { return GetModifiedStateInt(Index) != lmUnmodified; }
  void SetModifiedState(int Index, bool Value) {
    SetModifiedStateInt(Index, Value ? lmModified : lmUnmodified);
  }
  void ClearModified();
  void MarkModifiedLinesSaved();
  void ClearLineModifiedMarks();
  bool GetBreakPoint(int Index) const;
  void SetBreakPoint(int Index, bool Value);
  void ClearBreakpoints();
  bool GetExecutable(int Index) const;
  void SetExecutable(int Index, bool Value);
  void ClearExecutableLines();
  // The per-line bookmark flag. Line -1 is ignored; past the end: "Invalid line index for
  // bookmark".
  bool GetBookmark(int Index) const;
  void SetBookmark(int Index, bool Value);
  int BookmarkCount() const;
  // The ten numbered slots; outside 0..9: "Invalid bookmark index".
  int Bookmarks(int Index) const;
  void SetBookmarks(int Index, int Line);
  int BookmarkIndex(int Line) const;
  void SetBookmarkIndex(int Line, int Value);
  void GotoBookmark(int Index);
  void ClearBookmarks();
  bool HasBookmarks() const;
  bool BookmarkInfo(int Line, int& Number) const;
  TIntList& BookmarkList() { return FBookmarkList; }
  void SetError(int LineNo, int ErrPos, int ErrLen);
  void ClearErrors();
  void ClearLineErrors(int LineNo);
  void ClearWordError(int LineNo, int LinePos);
  void ClearErrorsForWord(const String& AWord);

  // ---- markers
  TAdvMarkerList& MarkerList() { return FMarkerList; }
  void AddMarker(int LineIndex, int ImageIndex, const String& MarkerText = {});
  void RemoveMarker(int LineIndex);
  void ClearAllMarkers();
  bool HasMarkers() const { return FMarkerList.Markers().HasMarkers(); }
  bool MarkerAtLine(int LineNo) const { return FMarkerList.Markers().MarkerAtLine(LineNo); }
  bool GetMarkers(TAdvMarkers& Markers) const { return FMarkerList.Markers().GetMarkers(Markers); }
  int GetMarkerCount() const { return FMarkerList.Markers().Count(); }
  // "Invalid marker index" / "Marker name not found".
  void GoToMarker(int Marker);
  void GoToMarkerName(const String& MarkerText);

  // ---- search and replace. Offsets are character offsets; -1: not found.
  // From the caret, selecting the match; not found: the selection goes to (0, 0).
  int FindText(const String& SearchStr, TFindOptions Options);
  // Within the selection's lines (freSelection) or from the caret; a rejected whole-word
  // candidate ends the search in its line.
  int FindText(const String& SearchStr, TFindOptionsEx Options);
  // Every match, OnTextFound (1-based column and line) for each; the count.
  int FindTextCount(const String& SearchStr, TFindOptions Options);
  // Lines with a match, OnTextFound once per line; -1 without an OnTextFound handler.
  int FindTextCount(const String& SearchStr, TFindOptionsEx Options);
  // The next match without moving the caret or the selection.
  int FindTextPos(const String& SearchStr, TFindOptions Options) const;
  // Replaces match after match; the replacements are one undo step. Returns their number.
  int FindAndReplace(const String& SearchStr, const String& NewStr, TFindOptions Options);
  // Within the selection (freSelection), wrapping to the top with freReplaceAll or
  // freWrapAtEnd going down; stops before the first match it replaced.
  int FindAndReplace(const String& SearchStr, const String& NewStr, TFindOptionsEx Options);
  TMemoTextFoundEvent OnTextFound;

  // ---- settings: the core's editing settings and the view's stored ones, and the editor
  // settings file (INI section "Memo Settings")
  TScrMemoSettings Settings() const;
  // Stores every value as it is, without the setters' side effects (no rewrap, no caret move).
  void ApplySettings(const TScrMemoSettings& Value);
  // The view's settings (colours, fonts, gutter, print options ...). The editing settings
  // that the core holds itself (TabSize, WordWrap ...) are read from the core, not from here.
  const TScrMemoSettings& ViewSettings() const { return *FViewSettings; }
  TScrMemoSettings& ViewSettings() { return *FViewSettings; }
  void SaveMemoSettingsToFile(const String& FileName) const;
  // Nothing when the file does not exist.
  void LoadMemoSettingsFromFile(const String& FileName);

  // ---- exports, coloured by the active styler when UseStyler is set. Lines are display lines
  // (-1 as FromLine: all); continuation lines are joined to the line they continue.
  QStringList BuildHtml(bool FixedFonts, int FromLine, bool Fragment, int ToLine) const;
  // Nothing without an engine.
  void BuildRtf(TRTFEngine* Engine, bool FixedFonts, int FromLine, int ToLine) const;
  // The styled pieces of each line of the range, as the painter colours them.
  std::vector<std::vector<TMemoLinePart>> BuildLineParts(int FromLine, int ToLine) const;
  // True, or False when writing failed or there is no stream (building errors propagate).
  bool SaveToHTML(const String& FileName, bool FixedFonts) const;
  bool SaveToHTMLStream(TStream* AStream, bool FixedFonts) const;
  bool SaveToRTF(const String& FileName, bool FixedFonts) const;
  // Position 0 before and after writing.
  bool SaveToRTFStream(TStream* AStream, bool FixedFonts) const;
  // A full HTML page of all lines as "HTML Format", its markup as the plain text.
  void CopyHTMLToClipboard();

  // ---- syntax state
  // The tokenizer state at the start of Line, from the style cache (kept in step with edits).
  TStyle GetLineStartStyle(int Line);
  TScrMemoStyleCache& StyleCache() { return FStyleCache; }

  // ---- words
  virtual bool IsWordDelimiter(QChar Ch) const;
  virtual bool IsTokenDelimiter(QChar Ch) const;
  // The styler's symbol characters or a blank.
  bool IsDelimiter(QChar Ch) const;
  String WordAtXY(int X, int Y) const;
  String FullWordAtXY(int X, int Y) const;
  String TokenAtXY(int X, int Y) const;
  String WordAtCursor() const;
  String FullWordAtCursor() const;
  String TokenAtCursor() const;
  String WordBeforeCursor() const;
  String WordTillCursor() const;

  // ---- events
  TNotifyEvent OnChange;
  TNotifyEvent OnCursorChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnStatusChange;
  TUndoChangeEvent OnUndoChange;
  TMemoMarkerAddedEvent OnMarkerAdded;
  TMemoMarkerRemovedEvent OnMarkerRemoved;
  TMemoWordEvent OnWordComplete;

  // ---- view hooks and notifications
  virtual bool CanEdit() { return true; }
  virtual void DoEditDone() {}
  virtual void DoChange();
  virtual void DoSelectionChange();
  virtual void DoStatusChange();
  virtual void DoNotifyChange();
  // Marks the block keywords around the caret, then fires OnCursorChange.
  virtual void DoCursorChange();
  // At the end of every SetCurX.
  virtual void DoColumnChange() {}
  virtual void NotifyUndoChange();
  virtual void DoMarkerAdded(int LineIndex, const String& MarkerText);
  virtual void DoMarkerRemoved(int LineIndex);
  // Whether a word completed by typing is offered to OnWordComplete, and the offer.
  virtual bool WordCompleteWanted() const { return bool(OnWordComplete); }
  virtual void DoWordComplete(const String& CurrentWord, String& NewWord);
  // Whether a count search has someone to report to, and the report (1-based X and Y).
  virtual bool TextFoundWanted() const { return bool(OnTextFound); }
  virtual void DoTextFound(int X, int Y);
  // Set while a command changes the lines without reporting each change.
  bool ChangeDisabled() const { return FDisableChange; }
  virtual void Invalidate() {}
  virtual void SetFocus() {}
  // The client point at the left-bottom corner of the cell at column X, line Y; a headless
  // core has no cells and answers (0, 0).
  virtual TPoint CellBottomLeft(int /*X*/, int /*Y*/) const { return TPoint{0, 0}; }
  // Columns and rows that fit the view; a headless core sees everything.
  virtual int VisibleColCount() const { return 1 << 20; }
  virtual int VisibleRowCount() const { return 1 << 20; }
  // The line list's change handler.
  virtual void LinesChanged();
  // ---- soft word wrap: long lines are held as a first display line and continuation lines
  // flagged Wrapped (no line break before them in offsets and texts). Wrapping keeps the
  // lines' properties with their first display line; the caret keeps its text offset.
  // Unwraps when Value is wwNone or another style, then wraps when it is not wwNone.
  void SetWordWrap(TWordWrapStyle Value);
  // The visible columns less one (wwClientWidth) or RightMargin.
  int WrapLimit() const;
  void WrapLines();
  void UnwrapLines();
  // After an edit: rewraps only the logical lines from the one holding the last insertion's
  // start to the one holding the caret.
  virtual void UpdateWrap();
  // Cuts the next piece off S, up to and including its first break character (blank, "*",
  // "+", "-", or "/" not after ":"); False when S holds none.
  static bool NextWrapToken(String& S, String& Token);
  bool IsWrappedLine(int Line) const { return Lines()->IsWrapped(Line); }
  // Display line -> logical line, and the first and last display line of a logical line.
  int GetWrappedLineIndex(int Index) const;
  int GetLineIndexWrapped(int Index) const;
  int GetLineIndexWrappedEnd(int Index) const;
  // The text as typed: lines joined by CR LF except before continuation lines.
  String WrappedText() const;
  String GetWrappedLine(int Index) const;
  bool IsUndoing() const;

  // ---- code folding: a region runs from a node line to an end line; a collapsed node hides
  // the lines after it through the end line. Lines are 0-based.
  TCodeFolding& CodeFolding() { return FCodeFolding; }
  int CodeFoldingNodeCount() const { return FCodeFoldingNodeCount; }
  TCodeFoldEvent OnCodeFold;
  // Rebuilds the regions derived from the text by the active styler's region definitions;
  // regions added by code stay, nodes keep their expanded state by line number.
  void AutoCodeFold();
  bool AddCodeFolding(int StartLineIndex, int EndLineIndex);
  // False for a region that cannot be: outside the text, empty, or starting at a node.
  bool AddFoldRegion(int Start, int End, bool ByCode);
  void RemoveCodeFolding(int StartLineIndex);
  void RemoveRegionEndingAt(int E);
  // Before Line is deleted: the region it starts and the regions ending on it go, so that no
  // region is left without its node or its end.
  void RemoveFoldRegionsAt(int Line);
  // Drops every region not added by code.
  void RemoveAllCodeFolding();
  // The end line of the region starting at S; -1 when S is no node or the region is open.
  int FindRegionEnd(int S) const;
  bool IsNode(int LineIndex) const;
  bool IsLastChild(int LineIndex) const;
  bool GetExpandNode(int Index) const;
  void SetExpandNode(int Index, bool Value);
  void ToggleNode(int LineIndex) { SetExpandNode(LineIndex, !GetExpandNode(LineIndex)); }
  void ExpandAllNodes();
  void CollapseAllNodes();
  // Expands every collapsed region around Line, so that it shows.
  void ExpandParents(int Line);
  // Visible row <-> line with collapsed regions skipped; a hidden line maps to its node's row.
  int VisIndexToLineIndex(int Index) const;
  int LineIndexToVisIndex(int Index) const;
  // The one-line text shown for a collapsed node whose region definition shows comments.
  bool GetFoldSummary(int Line, int& Definition, String& Text) const;
  bool HasFoldSummary(int Line) const;

  // ---- block keywords: after a caret move the block end below the caret and the block start
  // above it that belong together are marked when both lie in the visible lines.
  struct TBlockMark {
    int Line = -1, Col = -1, Len = -1;  // Col 0-based
    int PrevLine = -1;                  // the line marked before, to repaint
  };
  const TBlockMark& ForwardMark() const { return FForwardMark; }
  const TBlockMark& BackwardMark() const { return FBackwardMark; }
  void SetForwardMark(int Line, int Col, int Len);
  void SetBackwardMark(int Line, int Col, int Len);
  // 1-based position of the first whole-word Keywords entry in Line outside quotes (both
  // upper-cased), 0 when none; a list is narrowed to the entry found; -1 for an empty list.
  int FindBlockKeyword(String& Keywords, const String& Line, int& Pos) const;

  // ---- primitives of the undo steps: they record nothing and keep the marks in step
  String LineText(int Y) const;
  void PutLineText(int Y, const String& S);
  // Inserts at the caret, CR LF, CR and LF breaking lines; the caret ends after the text.
  void InsertAtCaret(const String& Text);
  // One character left of the caret (joining at column 0) or at it (joining at the end).
  void DeleteAtCaret(bool Backspace);
  // Removes the range (in either order); the caret goes to its start. Returns the text removed.
  String DeleteRange(int X0, int Y0, int X1, int Y1);
  // A line's modified mark without an undo step.
  void SetLineModifiedMark(int Index, TLineModifiedState Value);

  // ---- what a shared document parks and restores
  TAdvMemoSavePos SavePos() const;
  void RestorePos(const TAdvMemoSavePos& Pos);
  // The view's reaction to a (re-)attached document.
  virtual void DocumentAttached();

  // ---- TScrMemoLinesLink
  int LinkTabSize() const override { return FTabSize; }
  void LinkClearSelection() override { ClearSelection(); }
  void LinkReclampCaret() override;
  void LinkShiftBookmarks(int Index, int Delta) override;
  void LinkShiftMarkers(int Index, int Delta) override;
  void LinkLineChanged(int Index) override;
  void LinkDeleteLine(int Index) override;
  void LinkCleared() override;
  void LinkBeforeLoad() override;
  void LinkAfterLoad() override;
  void LinkBeforeSave() override;
  void LinkAfterSave(bool Written) override;
  void LinkRepaint() override { Invalidate(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TScrMemoSource;
  friend class TUndo;

  void EnsureOneLine();
  // The debugger's marks (breakpoint, executable code) belong to a line's text and go where
  // it goes when an edit splits or joins lines: ATo ends up with its own marks when AKeepOwn
  // and with those of AFrom when ATakeFrom, which then loses them.
  void CarryDebugMarks(int AFrom, bool ATakeFrom, int ATo, bool AKeepOwn);
  String TrimmedLine(int Y, bool RecordUndo);
  void DeleteLineAt(bool RecordUndo);
  bool WordEndProcessing(QChar Ch);
  bool AutoBlockClose();
  int SmartBackTarget() const;
  String SmartFill() const;
  void ReplaceWordBeforeCursor(const String& Word, const String& NewWord);
  void MarkLinesModified(int FromLine, int ToLine);
  // Rewraps the logical lines holding display lines From..To; returns the change in count.
  int RewrapRange(int From, int To);
  int FindTextStd(const String& SearchStr, TFindOptions Options, bool Count);
  int FindTextEx(const String& SearchStr, TFindOptionsEx Options, bool Count);
  void SelectMatch(int X, int Y, int Length);
  // The column of the first token of Piece that satisfies the filter expression, -1 when none.
  int MatchExpressionInLine(const String& Piece, TMemoFilterExpression& Expression,
                            int& Length) const;
  void AttachLines(TScrMemoStrings* List);
  void DetachLines(TScrMemoStrings* List);
  void OnLinesChange(TObject* Sender);
  void CodeFoldingChanged(TObject* Sender, int ChangeMsg);
  bool FindBlockEnd(const String& Starts, String& Ends);
  bool FindBlockStart(const String& Starts, String& Ends);
  void SetFoldMark(int Line, bool ByCode);
  String WordAt(int X, int Y, bool (TScrMemoCore::*Delimiter)(QChar) const) const;
  bool IsBlank(QChar Ch) const { return Ch == u' '; }
  bool IsFullWordDelimiter(QChar Ch) const;
  bool IsFullWordCursorDelimiter(QChar Ch) const;
  bool IsTokenCursorDelimiter(QChar Ch) const;
  // The display lines From..To as logical lines; the first begins at FirstCol, the last ends
  // at LastCol (-1: its end).
  QStringList ExportLines(int From, int To, int FirstCol, int LastCol) const;

  std::unique_ptr<TScrMemoStrings> FLines;
  std::unique_ptr<TAdvUndoList> FUndoList;
  TScrMemoSource* FMemoSource = nullptr;
  // The lines shown: the memo source's while one is attached, else FLines. Kept beside
  // FMemoSource, as Lines() is asked several times for every line a filter runs on.
  TScrMemoStrings* FShownLines = nullptr;
  // Attaches ASource (nil: none) and shows its lines, or the editor's own.
  void LinkSource(TScrMemoSource* ASource);
  TScrCustomMemoStyler* FSyntaxStyles = nullptr;
  TScrMemoChecker* FMemoChecker = nullptr;
  TMemoClipboard* FClipboard = nullptr;
  TScrACorrect FAutoCorrect;
  TAdvMarkerList FMarkerList{this};
  TIntList FBookmarkList{10, -1};
  TScrMemoStyleCache FStyleCache;
  TCodeFolding FCodeFolding;
  std::unique_ptr<TScrMemoSettings> FViewSettings;
  int FCodeFoldingNodeCount = 0;
  TBlockMark FForwardMark, FBackwardMark;

  int FTabSize = 4;
  bool FReadOnly = false;
  bool FOverwrite = false;
  TWordWrapStyle FWordWrap = wwNone;
  int FWrapFrom = -1;  // first line of the last insertion, for UpdateWrap
  int FUndoLimit = 100;
  TSelectionMode FSelectionMode = smText;

  int FCurX = 0, FCurY = 0;
  int FTopLine = 0, FLeftCol = 0;
  int FActiveLine = -1;
  int FMaxLength = 0;
  int FSelStartX = 0, FSelStartY = 0, FSelEndX = 0, FSelEndY = 0;
  int FPrevSelX = 0, FPrevSelY = 0;
  TBlockRect FBlockSelection;

  bool FLetRefresh = true;
  bool FLetCursorUpdate = true;
  bool FDisableChange = false;
};

}  // namespace orv
