#pragma once
// TScrCustomMemo: the code editor on screen. The document, caret, selection and every editing
// command live in the headless editing core (TScrMemoCore); this control paints the part of
// the text that shows (gutter with line numbers and marks, fold column, styled runs, the
// selection, the active line, the right margin), keeps the caret and the window's scroll bars
// in step, and turns keys, characters and mouse actions into the core's commands.
//
// Painting reads only the rows on screen and editing touches only the lines edited, so a
// file of millions of lines (the NC view, plain mode: no styler, active line at the caret)
// costs no more per frame than a short one. Changes invalidate; Qt coalesces them into one
// paint, and the scroll bars are brought up to date once per turn of the event loop.

#include "platform/gui/controls.h"
#include "platform/gui/stdctrls.h"
#include "source/memo/control/memo_published.h"
#include "source/memo/control/memo_styles.h"
#include "source/memo/control/memo_ui_language.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_tokenizer.h"

#include <QFont>

#include <memory>
#include <optional>

class QDrag;
class QObject;

namespace orv {

class TAdvActiveLineSettings;
class TAdvStylerList;
class TAdvGutter;
class TGutterNumberLayout;
class TPopupMenu;
class THintWindow;
class TMenuItem;
class TBitmap;
class TCustomImageList;
struct TMemoImages;
class TStringList;
class TTimer;
class TMemoDropFilter;
class TMemoViewCore;
class TMemoCompletion;
class TScrMemoTokenizer;
class TMemoParameterHint;
class TMemoLines;
class TScrMemoFindDialog;
class TScrMemoFindReplaceDialog;

ORV_EVENT(TGutterClickEvent, void(TObject* Sender, int LineNo))
ORV_EVENT(TGutterDrawEvent, void(TObject* Sender, TCanvas* ACanvas, int LineNo, TRect Rect))
ORV_EVENT(TLineBkColorEvent, void(TObject* Sender, int LineIndex, TColor& BkColor))
ORV_EVENT(TOverwriteToggleEvent, void(TObject* Sender, bool& Allow))
// A file dropped on the editor; DefaultHandler True (as given) loads it into the lines.
ORV_EVENT(TFileDropEvent, void(TObject* Sender, const String& FileName, bool& DefaultHandler))
ORV_EVENT(TMemoCodeFoldEvent, void(TObject* Sender, int LineIndex, bool Expanded))
// The caret's line and column after a move (these two carry no Sender).
ORV_EVENT(TMemoActiveLineChangeEvent, void(int CurYPos))
ORV_EVENT(TMemoColumnChangeEvent, void(int CurXPos))
ORV_EVENT(TFileNameChangeEvent, void(TObject* Sender, const String& AFileName))
// Completion: Show False keeps the list closed; AList holds entries "kind Name(args)" with a
// kind number as object; AIndex is the entry the list opens on.
ORV_EVENT(TMemoBeforeCompleteEvent, void(TObject* Sender, const String& AToken, bool& Show))
ORV_EVENT(TMemoGetCompletionListEvent,
          void(TObject* Sender, const String& AToken, TStringList* AList))
ORV_EVENT(TMemoGetCompletionListIndexEvent,
          void(TObject* Sender, const String& AToken, TStringList* AList, int& AIndex))
ORV_EVENT(TMemoInsertCompletionEntryEvent, void(TObject* Sender, String& AEntry))
ORV_EVENT(TMemoSortCompletionListEvent,
          int(TObject* Sender, TStringList* List, int Index1, int Index2))
// Parameter hints: Handled True stops the editor's own look-up in the styler's samples.
ORV_EVENT(TMemoGetParameterHintEvent,
          void(TObject* Sender, const String& AToken, String& AParameterHint, bool& Handled))
ORV_EVENT(TMemoRetrievedParameterHintEvent,
          void(TObject* Sender, const String& AToken, const String& AParameterHint))
// Tool-tips for the word or token at a text position (X column, Y line) and for a gutter line.
ORV_EVENT(TMemoHintEvent,
          void(TObject* Sender, int X, int Y, const String& AValue, String& AHint, bool& Show))
ORV_EVENT(TGutterHintEvent, void(TObject* Sender, int Line, String& AHint, bool& Show))
ORV_EVENT(TWordIsURLEvent, void(TObject* Sender, const String& AToken, bool& IsUrl))
ORV_EVENT(TURLClick, void(TObject* Sender, const String& URL))
// Drag and drop with other programs; a handler that clears Allow refuses the drop.
ORV_EVENT(TOleDropTextEvent, void(TObject* Sender, int X, int Y, String& Text, bool& Allow))
ORV_EVENT(TOleDropFileEvent,
          void(TObject* Sender, int X, int Y, const String& FileName, bool& Allow))
ORV_EVENT(TOleTextDraggedEvent, void(TObject* Sender, const String& Text, bool CopyText))
ORV_ENUM_TYPEINFO(TMemoClipboardAction, caCopy, caCut, caPaste)
ORV_EVENT(TMemoClipboardEvent,
          void(TObject* Sender, TMemoClipboardAction ClipboardAction, bool& Allow))
ORV_EVENT(TCustomizeContextMenuEvent,
          void(TObject* Sender, int CurX, int CurY, TPopupMenu* ContextMenu))
ORV_EVENT(TCustomContextMenuClickEvent, void(TObject* Sender, TMenuItem* MenuItem))
ORV_EVENT(TAdvMemoScrollHintEvent, void(TObject* Sender, int ARow, String& HintStr))

class TScrCustomMemo : public TCustomControl, public IVeskarnStyle, public IVeskarnTones {
  ORV_CLASS(TScrCustomMemo, TCustomControl)
  ORV_MESSAGES
public:
  explicit TScrCustomMemo(TComponent* AOwner);
  ~TScrCustomMemo() override;
  void BeforeDestruction() override;

  // ---- the document and the editing core
  TScrMemoCore* Core() const;
  TScrMemoStrings* Lines() const;
  void SetLines(TStrings* Value);
  TScrCustomMemoStyler* SyntaxStyles() const;
  void SetSyntaxStyles(TScrCustomMemoStyler* Value);
  TScrMemoSource* MemoSource() const;
  void SetMemoSource(TScrMemoSource* Value);
  // The file the text belongs to; every assignment fires OnFileNameChange.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);

  // ---- caret, scrolling, selection (the core's, repainted here)
  int CurX() const;
  int CurY() const;
  void SetCurX(int Value);
  void SetCurY(int Value);
  void SetCursor(int X, int Y);
  using TControl::SetCursor;  // the mouse cursor
  int TopLine() const;
  // Past the end: the last page shows; with fewer lines than rows the caret goes home instead.
  void SetTopLine(int Value);
  int LeftCol() const;
  void SetLeftCol(int Value);
  void ScrollToTop();
  void ScrollToBottom();
  void SelectAll();
  String Selection() const;
  bool HasSelection() const;
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  bool CanCut() const;
  bool CanCopy() const;
  bool CanPaste();
  void ClearUndoRedo();
  // The clipboard commands of the menu and the keys: each asks DoClipboardAction first.
  virtual void ClipboardCopy();
  virtual void ClipboardCut();
  virtual void ClipboardPaste();
  void CopyCommand() { ClipboardCopy(); }
  void CutCommand() { ClipboardCut(); }
  void PasteCommand() { ClipboardPaste(); }
  // The styler's reformatting of the whole text (after a paste, when the styler asks for it).
  void Format();
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  bool Modified() const;
  void SetModified(bool Value);
  // Some line is modified and not saved since.
  bool LinesModified() const;
  // Nested: painting waits until the last EndUpdate, which rewraps and repaints once.
  void BeginUpdate();
  void EndUpdate();
  void ResetUpdate();
  int UpdateCount() const { return FUpdateCount; }
  // Re-applies the caret rules, the scroll bars and the wrap, and repaints.
  void RefreshMemo();
  // After a change of size, wrap, scroll bars or much text: rewraps, brings the scroll bars
  // up to date and the caret into view, and repaints.
  void UpdateLayout();
  // Kind 0: the columns that fit; 1: the whole rows; 2 and 3: the column and the line under
  // the text area's last pixel, less one.
  int GetVisibleExtent(int Kind) const;
  void InvalidateNoErase() { Invalidate(); }
  // The line break of the lines in use.
  virtual String GetLineBreak() const;
  // The styler in use: the shared document's when it has one, else SyntaxStyles.
  TScrCustomMemoStyler* GetStyler() const;
  bool HasStyler() const { return GetStyler() != nullptr; }
  // The painter's cached line-start states: all, or those of a range of lines.
  void ClearCachedStyles();
  void InvalidateCachedStyles(int FromLine, int ToLine);
  // 1-based position of the last occurrence of Sub in S: 1 when they are equal, 0 when S is
  // shorter or holds none.
  static int LastPos(const String& Sub, const String& S);
  // The empty selection at the caret.
  void CursorToSelection();
  // The word at the caret, Pos its first character's 1-based index.
  String WordAtCursorPos(int& Pos) const;
  // Selects the word at the caret (nothing when there is none).
  void SelectWordAtCursor();
  // Ctrl+S: OnSave.
  virtual void DoSave();
  // The text position (column, line) of the character under a client point.
  TFullPos CharFromPos(int X, int Y) const;
  // Focused, or AlwaysFocus set (the selection then shows as if focused).
  virtual bool IsFocusedOrAlways() const;
  bool IsFocusedOrAlwaysFocus() const { return IsFocusedOrAlways(); }
  bool AlwaysFocus() const { return FAlwaysFocus; }
  void SetAlwaysFocus(bool Value);
  // Shift with the arrow keys keeps the selection on the caret's line (AutoExpand off).
  bool SelectSingleLine = false;
  // Off: the text is drawn without smoothing.
  bool ClearType() const { return FClearType; }
  void SetClearType(bool Value);
  // Block words of the host's own; the editor keeps them for it.
  String FixedBlockStart;
  String FixedBlockEnd;
  // The stylers of the form the editor was made on (TScrCustomMemoStyler items).
  TAdvStylerList* StylerList() const { return FStylerList; }
  // Adds the owner's components that are stylers of a direct kind (not a styler's descendant).
  void CollectStylers();
  // Copies another editor's settings and text (the selection colour aside).
  void Assign(TPersistent* Source) override;
  int GetVersionNr() const;
  String GetVersionString() const;
  String Version() const { return GetVersionString(); }
  // The text as styled parts per line (the line-parts export): BuildMemoLines fills MemoLines
  // with one item per line of the range (FromLine -1: every line; continuation lines of a
  // wrapped line joined to it), each piece coloured as the painter colours it.
  TMemoLines* MemoLines() const { return FMemoLines.get(); }
  void BuildMemoLines(int FromLine = -1, int ToLine = -1);

  // ---- appearance
  // Colours, fonts, gutter, active line ...: the core's view settings.
  TScrMemoSettings& Settings() const;
  // The gutter's and the execution line's settings as persistent objects (over Settings()).
  TAdvGutter* Gutter() const { return FGutter.get(); }
  void SetGutter(TAdvGutter* Value);
  TAdvActiveLineSettings* ActiveLineSettings() const { return FActiveLineSettings.get(); }
  void SetActiveLineSettings(TAdvActiveLineSettings* Value);
  bool UseStyler() const { return Settings().UseStyler; }
  void SetUseStyler(bool Value);
  TColor SelColor = clWhite;
  TColor SelBkColor = clNavy;
  TColor BandColor = clNone;  // background of odd lines
  TColor BorderColor = clGray;
  // bsSingle draws the frame; any other style none.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // smStrict keeps the caret within the visible text where no scroll bar could show more.
  TScrollMode ScrollMode() const { return FScrollMode; }
  void SetScrollMode(TScrollMode Value);
  // The row hint while the vertical scroll bar's thumb is dragged.
  bool ScrollHint = false;
  // The active line follows the caret (the NC view's plain mode).
  bool ActiveLineAtCursor() const { return FActiveLineAtCursor; }
  void SetActiveLineAtCursor(bool Value);
  int ActiveLine() const;
  // Scrolls the line into view when the active line shows.
  void SetActiveLine(int Value);
  // Kept in the settings, so that the settings file saves and loads the editor's own value.
  bool WantTab() const { return Settings().WantTab; }
  void SetWantTab(bool Value) { Settings().WantTab = Value; }
  // What drops from other programs the editor takes: text (odtText) and files (odtFile).
  TOleDropTarget OleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(TOleDropTarget Value);
  // The selection can be dragged out to other widgets and programs.
  bool OleDropSource = false;
  // Files dropped from the desktop's file manager are loaded (or given to OnFileDrop).
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool Value);
  TEditCharCase CharCase = ecNormal;
  // The editor's own: dmAutomatic lets a press inside the selection drag it (the class
  // library's automatic drag, which would take every press, stays off).
  TDragMode DragMode() const { return FMemoDragMode; }
  void SetDragMode(TDragMode Value) { FMemoDragMode = Value; }
  bool DragCaret = true;
  // Characters that end a URL.
  String URLDelimiters = QStringLiteral(" '");
  // Wherever this text occurs it is drawn in the styler's highlight style.
  const String& HighlightText() const { return FHighlightText; }
  void SetHighlightText(const String& Value);
  bool HighlightCaseSensitive() const { return FHighlightCaseSensitive; }
  void SetHighlightCaseSensitive(bool Value);
  bool HighlightWholeWord() const { return FHighlightWholeWord; }
  void SetHighlightWholeWord(bool Value);
  int AutoHintParameterDelay() const { return Settings().AutoHintParameterDelay; }
  // A negative value is kept but leaves the hint timer as it is; 0 keeps hints up.
  void SetAutoHintParameterDelay(int Value);
  TAutoHintParameters AutoHintParameters() const { return Settings().AutoHintParameters; }
  void SetAutoHintParameters(TAutoHintParameters Value);
  // Fonts are chosen through the view settings; this re-reads them (after a change there).
  // A font whose letters differ in width is replaced by the platform's fixed-width font.
  void UpdateFontMetrics();
  int CellWidth() const { return FCellW; }
  int CellHeight() const { return FCellH; }
  // Repaints after a change made straight on Settings().
  void SettingsChanged();
  // The settings file (section "Memo Settings"); loading applies the values as the setters do.
  void SaveMemoSettingsToFile(const String& FileName) const;
  void LoadMemoSettingsFromFile(const String& FileName);
  // The same, as the change handler of a settings object.
  void SettingsObjectChanged(TObject*) { SettingsChanged(); }
  // The screen's scale changed by M/D: the gutter's width and margin and the text and gutter
  // fonts follow.
  virtual void ChangeScale(int M, int D);
  // The gutter's colours and the border from an office or desktop style (tsCustom keeps
  // them); the colours from a set of tones.
  void SetComponentStyle(TVeskarnStyle Style) override;
  void SetColorTones(const TColorTones& Tones) override;
  TVeskarnStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TVeskarnStyle Value) { SetComponentStyle(Value); }
  // Under a look of the application's own (a palette other than its style's, a dark one
  // say; not while designing) the background, border, text, selection and gutter colours come
  // from it. Otherwise ApplyDefaults puts back the classic ones (clWindow, clHighlight on
  // clHighlightText, a clBtnFace gutter ...); without it nothing changes. The window's
  // creation applies it without defaults, a change of the application's look with them.
  void UpdateStyleColors(bool ApplyDefaults);
  // The colours came from the application's look at the last UpdateStyleColors.
  bool UseVCLStyles() const { return FUseVCLStyles; }
  // A frame of two pixels, outer edge then inner: kind 0 raised, 1 sunken, 2 and 3 the outer
  // edges of those alone.
  static void DrawFrame3D(TCanvas* ACanvas, const TRect& Rect, int Kind);

  // ---- the published settings. The objects are views of the settings above (see
  // memo_published.h); assigning one copies the given object's values.
  scrmemo::TAutoCompletion* AutoCompletion() const { return FViews->AutoCompletion.get(); }
  void SetAutoCompletion(scrmemo::TAutoCompletion* Value) { FViews->AutoCompletion->Assign(Value); }
  scrmemo::TScrACorrect* AutoCorrect() const { return FViews->AutoCorrect.get(); }
  void SetAutoCorrect(scrmemo::TScrACorrect* Value) { FViews->AutoCorrect->Assign(Value); }
  scrmemo::TCodeFolding* CodeFolding() const { return FViews->CodeFolding.get(); }
  void SetCodeFolding(scrmemo::TCodeFolding* Value) { FViews->CodeFolding->Assign(Value); }
  scrmemo::TAdvMarkerList* MarkerList() const { return FViews->MarkerList.get(); }
  void SetMarkerList(scrmemo::TAdvMarkerList* Value) { FViews->MarkerList->Assign(Value); }
  scrmemo::TPrintOptions* PrintOptionsObject() const { return FViews->PrintOptions.get(); }
  void SetPrintOptionsObject(scrmemo::TPrintOptions* Value) { FViews->PrintOptions->Assign(Value); }
  scrmemo::TUILanguage* UILanguageObject() const { return FViews->UILanguage.get(); }
  void SetUILanguageObject(scrmemo::TUILanguage* Value) { FViews->UILanguage->Assign(Value); }
  TCharStyle* UrlStyle() const { return FViews->UrlStyle.get(); }
  void SetUrlStyle(TCharStyle* Value) { FViews->UrlStyle->Assign(Value); }
  // The text font (Settings().Font as a font object).
  TFont* MemoFont() const;
  void SetMemoFont(TFont* Value);
  TAutoHintParameterPosition AutoHintParameterPosition() const {
    return Settings().AutoHintParameterPosition;
  }
  void SetAutoHintParameterPosition(TAutoHintParameterPosition Value);
  bool AutoIndent() const;
  void SetAutoIndent(bool Value);
  bool AutoExpand() const;
  void SetAutoExpand(bool Value);
  bool BlockShow() const { return Settings().BlockShow; }
  void SetBlockShow(bool Value);
  TColor BlockColor() const { return TColor(Settings().BlockColor); }
  void SetBlockColor(TColor Value);
  TColor BlockLineColor() const { return TColor(Settings().BlockLineColor); }
  void SetBlockLineColor(TColor Value);
  TColor BkColor() const { return TColor(Settings().BkColor); }
  void SetBkColor(TColor Value);
  TColor BreakpointColor() const { return TColor(Settings().BreakpointColor); }
  void SetBreakpointColor(TColor Value);
  TColor BreakpointTextColor() const { return TColor(Settings().BreakpointTextColor); }
  void SetBreakpointTextColor(TColor Value);
  bool CaseSensitive() const { return Settings().CaseSensitive; }
  void SetCaseSensitive(bool Value);
  TMemoClipboardFormats ClipboardFormats() const;
  void SetClipboardFormats(TMemoClipboardFormats Value);
  // Kept for forms that set it; the frame is drawn flat either way.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool DelErase() const;
  void SetDelErase(bool Value);
  bool EnhancedHomeKey() const { return Settings().EnhancedHomeKey; }
  void SetEnhancedHomeKey(bool Value) { Settings().EnhancedHomeKey = Value; }
  bool HiddenCaret() const { return Settings().HiddenCaret; }
  void SetHiddenCaret(bool Value);
  bool HideSelection() const { return Settings().HideSelection; }
  void SetHideSelection(bool Value);
  TScrMemoChecker* MemoChecker() const;
  void SetMemoChecker(TScrMemoChecker* Value);
  int RightMargin() const;
  void SetRightMargin(int Value);
  TColor RightMarginColor() const { return TColor(Settings().RightMarginColor); }
  void SetRightMarginColor(TColor Value);
  TSelectionMode SelectionMode() const;
  void SetSelectionMode(TSelectionMode Value);
  bool ShowRightMargin() const { return Settings().ShowRightMargin; }
  void SetShowRightMargin(bool Value);
  bool SmartTabs() const;
  void SetSmartTabs(bool Value);
  TSrcCustomMemoStylerManager* StylerManager() const { return FStylerManager; }
  void SetStylerManager(TSrcCustomMemoStylerManager* Value);
  int TabSize() const;
  void SetTabSize(int Value);
  bool TrimTrailingSpaces() const;
  void SetTrimTrailingSpaces(bool Value);
  int UndoLimit() const;
  void SetUndoLimit(int Value);
  bool UndoLineByLine() const;
  void SetUndoLineByLine(bool Value);
  bool UrlAware() const { return Settings().UrlAware; }
  void SetUrlAware(bool Value);
  // Writing the version changes nothing.
  void SetVersion(const String&) {}
  TWordWrapStyle WordWrap() const;
  void SetWordWrap(TWordWrapStyle Value);

  // ---- geometry
  // The client area less the border, the gutter and the fold column.
  TRect GetTextRect() const;
  TRect GetGutterRect() const;
  TRect GetFoldRect() const;
  // The frame's pixels on each side: two for the 3-D one (Ctl3D), one for the flat one.
  int FrameWidth() const;
  bool FoldColumnShown() const;
  int VisibleRowCount() const;
  int VisibleColCount() const;
  // The cell (column, row on screen) under a client point; rows and columns may be negative.
  TPoint PixelToCell(int X, int Y) const;
  // The text position (column, line) under a client point, clamped to the text.
  TPoint MouseToCursor(int X, int Y) const;
  // The client rectangle of a screen row's text.
  TRect RowRect(int Row) const;
  // The line shown in a screen row (folding skips collapsed lines); -1 past the text.
  int RowToLine(int Row) const;
  int LineToRow(int Line) const;

  // ---- commands
  void MoveCursor(int DX, int DY, TShiftState Shift);
  void PageMove(int Direction, TShiftState Shift);
  void HomeKey(TShiftState Shift);
  void EndKey(TShiftState Shift);
  void WordLeft();
  void WordRight();
  void MakeCaretVisible();
  // Brings the scroll bars up to date now (normally done once per event-loop turn).
  void UpdateScrollBars();
  void DropText(int X, int Y, const String& S);
  // Moves (or with Copy copies) the selection to the text position under the client point;
  // one undo step.
  void DragSelectionTo(int X, int Y, bool Copy);

  // ---- URLs
  // Lower-cased, S begins with a URL scheme or "www."; OnIsURL may change the answer.
  virtual bool WordIsURL(const String& S);
  // Whether the text at a column of a line belongs to a URL.
  bool IsURLAt(int Line, int Column);
  // The URL at a column of a line (joined over word-wrap continuation lines); empty if none.
  String URLAt(int Line, int Column);
  // A click on a URL at the caret: OnURLClick, or the desktop's opener.
  void URLClick(int Line);

  // ---- completion and parameter hints
  void ShowCompletionList();
  void ShowAutoCompletion() { ShowCompletionList(); }
  void HideAutoCompletion() { HideCompletionList(); }
  // The list closed without a choice (the user went elsewhere): OnCancelAutoCompletion, hide.
  void CancelAutoCompletion();
  // AutoCompletion.Delay changed: the completion timer follows.
  void CompletionDelayChanged();
  void HideCompletionList();
  bool CompletionListVisible() const;
  // The pop-up list (nullptr before the first completion).
  TMemoCompletion* Completion() const { return FCompletion; }
  // Refills the candidates from the styler's words that match Prefix (upper case).
  virtual void FillAutoCompletionList(const String& Prefix);
  // Narrows the open list to Prefix (upper case).
  virtual void UpdateAutoCompletionList(const String& Prefix);
  // The chosen entry in place of the word at the caret ("Name()" with the caret inside for a
  // routine with arguments when AllowBrackets).
  void InsertAutoCompletionEntry(bool AllowBrackets);
  // Shows, updates or hides the hint for the routine whose bracket the caret stands in.
  void ShowParameterHint();
  // Works out the hint's parts for the caret (and restarts its timer); False when there is
  // none to show.
  bool UpdateParameterHint();
  void HideParameterHint();
  bool ParameterHintVisible() const;
  TMemoParameterHint* ParameterHint() const { return FParamHint; }
  // S as parameter hints compare it: unchanged with CaseSensitive, else upper-cased.
  String HintCaseKey(const String& S) const;
  // The open bracket before column Col of Line: its routine's name and the 0-based parameter
  // index (write delimiters counted); the position walked to, -1 when the bracket is closed
  // or five blanks stand in a row.
  int FindRoutineBeforeCaret(const String& Line, int Col, int& ParamIndex, String& Name) const;

  // Characters that start, extend and accept completion and open a parameter hint.
  virtual bool IsCompletionStartChar(QChar Ch);
  virtual bool HasCompletionStartToken(const String& Text);
  virtual bool IsParameterHintStartChar(QChar Ch);
  virtual bool IsCompletionWordChar(QChar Ch);
  virtual bool IsCompletionAcceptChar(QChar Ch);

  // ---- the built-in context menu: Undo, Redo, -, Copy, Cut, Paste, -, Select All
  TPopupMenu* ContextMenu();
  // Enables the items for the current state (done before the menu shows).
  void UpdateContextMenu();
  void ShowContextMenu(int X, int Y);
  // Captions of the menu and the scroll hint's label.
  TUILanguage& UILanguage() { return FUILanguage; }
  void SetUILanguage(const TUILanguage& Value) { FUILanguage = Value; }
  // Pictures of the menu items (cut, copy, paste, undo, redo), owned by the editor.
  TCustomImageList* ContextMenuImages() const;
  // Kind pictures of the completion list (variable, property, event, procedure, method); the
  // editor's own when none is set.
  TCustomImageList* AutoCompletionListImages() const { return FAutoCompletionListImages; }
  void SetAutoCompletionListImages(TCustomImageList* Value);
  // The picture drawn on bookmarked lines in the gutter.
  TBitmap* BookmarkGlyph() const;
  void SetBookmarkGlyph(TBitmap* Value);
  // The pictures of collapsed (ExpandGlyph) and expanded (CollapsedGlyph) fold nodes; empty:
  // the plus and minus boxes.
  TBitmap* ExpandGlyph() const;
  TBitmap* CollapsedGlyph() const;
  void SetExpandGlyph(TBitmap* Value);
  void SetCollapsedGlyph(TBitmap* Value);
  // Marker pictures, drawn in the gutter by a marker's image index.
  TCustomImageList* MarkerImageList() const { return FMarkerImageList; }
  void SetMarkerImageList(TCustomImageList* Value);
  // Pixels of this colour in a marker's picture are not drawn (white by default).
  TColor ImageTransparentColor() const;
  void SetImageTransparentColor(TColor Value);

  // ---- find and replace. The dialogs start with the selected text or the word at the caret.
  void Find();
  void Replace();
  // The find dialog's search again (F3); nothing before a first Find.
  void FindNext();
  TScrMemoFindDialog* FindDialog() const { return FFindDialog; }
  TScrMemoFindReplaceDialog* ReplaceDialog() const { return FReplaceDialog; }
  // Selects the next match, the offset of its start or -1.
  int FindTextInMemo(const String& SearchStr, TFindOptions Options);
  int FindTextInMemo(const String& SearchStr, TFindOptionsEx Options);
  // A search dialog is open on the editor: its selection shows even when not focused.
  bool Searching() const { return FSearching; }
  void SetSearching(bool Value);

  // ---- printing through the class library's printer (Printer(); the PDF printer here).
  // Pages have the print options' margins, title band and page-number band; lines are drawn
  // styled as on screen.
  TPrintOptions& PrintOptions() { return Settings().PrintOptions; }
  // EDivByZero for a page too small for one line.
  int NumberOfPages(TCanvas* ACanvas, int PageWidth, int PageHeight);
  void PrintToCanvas(TCanvas* ACanvas, int PageWidth, int PageHeight, int PageNr);
  void Print();
  // Nothing for FromPage or ToPage below 1 or ToPage < FromPage; clamped to the text's pages.
  void PrintPages(int FromPage, int ToPage);
  void PrintSelection();

  // ---- the gutter
  // The text of a line number and its left position in the gutter.
  String GetLineNumberText(int Number, int& X);
  // The painter's state at the start of a line (a comment or quote open from the lines above).
  TStyle GetLineStyle(int ARow) { return FCore->GetLineStartStyle(ARow); }
  // The gutter colours of the desktop's light or dark look.
  void ApplyThemeGutterColors();
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);

  // ---- events
  TGutterClickEvent OnGutterClick;
  TGutterClickEvent OnGutterRightClick;
  TGutterClickEvent OnGutterDblClick;
  TGutterDrawEvent OnGutterDraw;
  TLineBkColorEvent OnLineBkColor;
  TOverwriteToggleEvent OnOverwriteToggle;
  TMemoCodeFoldEvent OnCodeFold;
  TFileDropEvent OnFileDrop;
  TNotifyEvent OnFind;
  TNotifyEvent OnReplace;
  TNotifyEvent OnSave;
  TMemoActiveLineChangeEvent OnActiveLineChange;
  TMemoColumnChangeEvent OnColumnChange;
  TFileNameChangeEvent OnFileNameChange;
  TNotifyEvent OnTopLeftChanged;
  TAdvMemoScrollHintEvent OnScrollHint;
  TMemoBeforeCompleteEvent OnBeforeAutoCompletion;
  TMemoGetCompletionListEvent OnGetAutoCompletionList;
  TMemoGetCompletionListIndexEvent OnGetAutoCompletionListIndex;
  TMemoInsertCompletionEntryEvent OnInsertAutoCompletionEntry;
  TMemoSortCompletionListEvent OnSortAutoCompletionList;  // kept for hosts; never called
  TNotifyEvent OnStartAutoCompletion;
  TNotifyEvent OnAutoCompletion;
  TNotifyEvent OnCancelAutoCompletion;
  TNotifyEvent OnHideAutoComplete;
  TMemoGetParameterHintEvent OnGetParameterHint;
  TMemoRetrievedParameterHintEvent OnRetrievedParameterHint;
  TMemoHintEvent OnHintForWord;
  TMemoHintEvent OnHintForToken;
  TGutterHintEvent OnHintForGutter;
  TWordIsURLEvent OnIsURL;
  TURLClick OnURLClick;
  TOleDropTextEvent OnOleDropText;
  TOleDropFileEvent OnOleDropFile;
  TOleTextDraggedEvent OnOleTextDragged;
  TMemoClipboardEvent OnClipboardAction;
  TCustomizeContextMenuEvent OnCustomizeContextMenu;
  TCustomContextMenuClickEvent OnCustomContextMenuClick;
  // The editing core's notifications, with the editor as Sender.
  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnStatusChange;
  TNotifyEvent OnCursorChange;
  TUndoChangeEvent OnUndoChange;
  TMemoWordEvent OnWordComplete;
  TMemoTextFoundEvent OnTextFound;
  TMemoMarkerAddedEvent OnMarkerAdded;
  TMemoMarkerRemovedEvent OnMarkerRemoved;

  // The number of paints so far (benchmarks count frames with it).
  int PaintCount() const { return FPaintCount; }

  // ---- the virtual slots that descendants (the IDE's editor) override
  virtual void DoGutterClick(int LineNo);
  virtual void DoLineBkColor(int LineIndex, TColor& BkColor);
  virtual void DoOleDropText(int X, int Y, String& Text);
  virtual void DoOleDropFile(int X, int Y, const String& FileName);
  virtual void DoOleTextDragged(const String& Text, bool CopyText);
  virtual void DoClipboardAction(TMemoClipboardAction Action, bool& Allow);
  virtual void DoCustomizeContextMenu(int ACurX, int ACurY, TPopupMenu* Menu);
  virtual void DoCustomContextMenuClick(TMenuItem* Item);
  virtual void ContextMenuClick(TObject* Sender);
  virtual void DoIsURL(const String& Token, bool& IsUrl);
  virtual void DoGetAutoCompletionList(const String& Token, TStringList* List);
  virtual void DoGetAutoCompletionListIndex(const String& Token, TStringList* List, int& Index);
  virtual void DoGetParameterHint(const String& Token, String& Hint, bool& Handled);
  virtual void DoGetParameterHintInfo(String& Token, int& ParamIndex, bool& Handled, bool& Show);
  virtual void DoInsertAutoCompletionEntry(String& Entry);

protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DblClick() override;
  void Resize() override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The default gutter marks of a line: marker, bookmark, number, modified bar, executable
  // dot, breakpoint, arrow.
  void DrawGutterLine(TCanvas* ACanvas, int LineNo, const TRect& R);

  void WMGetDlgCode(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void WMHScroll(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMParamHint(TMessage& Message);
  void WMCopy(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMPaste(TMessage& Message);
  void EMGetSel(TMessage& Message);
  void CMHintShow(TMessage& Message);
  // The desktop's theme changed: with AutoThemeAdapt the gutter takes its colours.
  void WMThemeChanged(TMessage& Message);
  // The application's look changed (palette or style).
  void CMStyleChanged(TMessage& Message);
  // An editor a designer has just placed takes its form's styler's style (else Office 2019
  // White) and then keeps it as its own colours (tsCustom).
  void ApplyPlacedStyle();

private:
  friend class TMemoViewCore;
  friend class TMemoCompletion;
  friend class TMemoDropFilter;

  struct TRowPainter;
  void PaintGutter(TCanvas* C);
  // Where the gutter's numbers stand and how wide its strip is, for the lines and settings now.
  TGutterNumberLayout GutterLayout() const;
  // The last line's number: the widest the gutter shows.
  int64_t LargestLineNumber() const;
  // The width of "W" in the gutter font, measured once per font.
  int GutterDigitWidth() const;
  // The strip's width may have changed (lines added or deleted, another text, a setting): the
  // text area follows it as after a resize (rewrapped, scroll bars, the caret kept in view), at
  // once or, while painting, right after the paint.
  void FollowGutterWidth(bool Painting = false);
  // After a change of BorderStyle or Ctl3D.
  void FrameChanged();
  void PaintFoldColumn(TCanvas* C, int Row, int Line);
  void PaintRow(TRowPainter& P, int Row, int Line);
  // Whether a matched block keyword starts at the column.
  bool StartsBlockMark(int Line, int Col) const;
  // The colours and font style a run of the styler takes (the line's own colours aside).
  void RunColors(const TStyle& State, const TScrCustomMemoStyler* Styler, int32_t& Fg,
                 int32_t& Bg, uint8_t& Style) const;
  void PrintLine(TCanvas* C, int Line, const TRect& R, TScrMemoTokenizer* Tokenizer,
                 TStyle& State);
  void PrintJob(int FromPage, int ToPage);
  void PlaceCaret();
  void ScheduleScrollBars();
  void UpdateStrictScroll();
  void CaretMoved(int OldY);
  void EndMove(bool Extend, int OldY);
  void KeyAction(uint16_t Key, TShiftState Shift);
  void PlaceCaretAtPoint(int X, int Y, TMouseButton Button, TShiftState Shift, bool IsMouseDown);
  void UpdateDropTarget();
  void ToggleOverwriteKey();
  void BlockIndentKey(bool Shift);
  void CheckPopupTriggers(QChar Ch);
  void CompletionTimerFired(TObject* Sender);
  // Keys and characters while the list is open; True when taken.
  bool CompletionKey(uint16_t Key);
  bool CompletionChar(QChar Ch);
  // The word typed since the list opened, upper-cased.
  String CompletionPrefix() const;
  void PlaceCompletion();
  // The work area of the monitor nearest to a screen point: where the pop-ups are kept.
  TRect PopupArea(TPoint ScreenPoint) const;
  void HintTimerFired(TObject* Sender);
  void StartOleDrag(TShiftState Shift);
  void UpdateMouseCursor(int X, int Y);
  // Whether the view's top line or left column differs from what was last reported.
  bool ViewMoved() const;
  // Reports a moved view (OnTopLeftChanged) once.
  void TopLeftChanged();
  // The row hint beside the vertical thumb while it is dragged.
  void ShowScrollHint(int Row);
  void HideScrollHint();
  // The editor's own pictures, drawn on first use.
  TMemoImages& Images() const;
  // The tokenizer options of the view (URLs, the search highlight).
  TTokenizerOptions TokenizerOptions() const;

  std::unique_ptr<TScrMemoCore> FCore;  // a TMemoViewCore
  // The published settings objects, made with the editor.
  struct TViews {
    explicit TViews(TScrCustomMemo* Memo);
    ~TViews();
    std::unique_ptr<scrmemo::TAutoCompletion> AutoCompletion;
    std::unique_ptr<scrmemo::TScrACorrect> AutoCorrect;
    std::unique_ptr<scrmemo::TCodeFolding> CodeFolding;
    std::unique_ptr<scrmemo::TAdvMarkerList> MarkerList;
    std::unique_ptr<scrmemo::TPrintOptions> PrintOptions;
    std::unique_ptr<scrmemo::TUILanguage> UILanguage;
    std::unique_ptr<TCharStyle> UrlStyle;
    std::unique_ptr<scrmemo::TMemoFontLink> Font;
  };
  std::unique_ptr<TViews> FViews;
  TSrcCustomMemoStylerManager* FStylerManager = nullptr;
  bool FCtl3D = false;
  bool FUseVCLStyles = false;
  mutable std::unique_ptr<TMemoImages> FImages;
  std::unique_ptr<TAdvGutter> FGutter;
  std::unique_ptr<TAdvActiveLineSettings> FActiveLineSettings;
  std::unique_ptr<TMemoLines> FMemoLines;
  // Child controls: freed with the editor as every child is.
  TMemoCompletion* FCompletion = nullptr;
  TMemoParameterHint* FParamHint = nullptr;
  TPopupMenu* FContextMenu = nullptr;
  THintWindow* FScrollHintWindow = nullptr;
  TScrMemoFindDialog* FFindDialog = nullptr;
  TScrMemoFindReplaceDialog* FReplaceDialog = nullptr;
  TTimer* FCompletionTimer = nullptr;
  TTimer* FHintTimer = nullptr;  // hides the parameter hint after AutoHintParameterDelay
  TCustomImageList* FAutoCompletionListImages = nullptr;
  TCustomImageList* FMarkerImageList = nullptr;
  TUILanguage FUILanguage;

  String FFileName;
  String FHighlightText;
  bool FHighlightCaseSensitive = true;
  bool FHighlightWholeWord = false;
  bool FAlwaysFocus = false;
  bool FClearType = true;
  TDragMode FMemoDragMode = dmAutomatic;
  TAdvStylerList* FStylerList = nullptr;  // a child component
  bool FSearching = false;
  bool FAutoThemeAdapt = false;
  int FUpdateCount = 0;
  int FCellW = 0, FCellH = 0;
  mutable std::optional<std::pair<TMemoFontSettings, int>> FGutterDigitWidth;
  int FLaidOutGutterWidth = 0;  // the strip's width the text area was last laid out for
  // Whether the face is wider in bold, found when bold is first drawn: most first frames show
  // no bold text, and the check loads the bold face.
  bool NoRealFixedWidth();
  QFont FRegularFace;
  int FRegularW = 0;
  std::optional<bool> FNoRealFixedWidth;
  TBorderStyle FBorderStyle = bsSingle;
  TVeskarnStyle FUIStyle = tsCustom;
  bool FPlacedStyleChecked = false;  // the style of an editor a designer has just placed
  TOleDropTarget FOleDropTarget;
  bool FAcceptFiles = false;
  QObject* FDropFilter = nullptr;  // takes the widget's drag and drop events
  TScrollStyle FScrollBars = ssBoth;
  TScrollMode FScrollMode = smAuto;
  bool FActiveLineAtCursor = false;
  bool FScrollBarsPending = false;
  // The view's top line and left column as the scroll bars and OnTopLeftChanged last saw them.
  int FShownTop = 0;
  int FShownLeft = 0;
  bool FInScrollBarUpdate = false;
  bool FCaretCreated = false;
  bool FLeftButtonDown = false;
  bool FSelButtonDown = false;
  bool FSelDrag = false;
  bool FSelClick = false;
  bool FIsDragSource = false;  // the editor's own text is being dragged out
  bool FSelfDropped = false;   // ... and was dropped back on the editor
  bool FDropNextChar = false;  // the blank Ctrl+Space types
  bool FSwallowChar = false;   // the control character of a key taken by KeyDown
  bool FAllowAutoHint = false;  // the last key went down without Ctrl
  bool FHandCursor = false;
  TCursor FOldCursor = crIBeam;
  TPoint FDragPoint{-1, -1};
  bool FExternalDrag = false;  // text from another program is dragged over the editor
  TPoint FPressPoint;
  TPoint FLastHintPos{-1, -1};
  int FPaintCount = 0;
  int FBackupTopLine = -1;
  TStyle FBackupTopStyle;
  // Completion: the candidates, and where the completed word starts in dot mode.
  std::unique_ptr<TStringList> FAutoCompleteList;
  int FFilledCandidates = 0;  // how many of them came from the styler
  bool FAutoCompleteDot = false;
  TPoint FDotPoint;
};

// How a drag of the selection out of an editor runs to its end (QDrag::exec unless replaced,
// for a platform that carries out no drags). Returns the runner in place before.
using TTextDragRunner = Qt::DropAction (*)(QDrag* Drag, Qt::DropActions Actions,
                                           Qt::DropAction Default);
TTextDragRunner SetTextDragRunner(TTextDragRunner Runner);

// The editor as placed on forms and in the IDE's and the host's windows.
class TScrMemo : public TScrCustomMemo {
  ORV_CLASS(TScrMemo, TScrCustomMemo)
public:
  explicit TScrMemo(TComponent* AOwner);

private:
  // The mouse cursor, as the published Cursor sets it.
  void SetMouseCursor(TCursor Value) { TControl::SetCursor(Value); }
};

// The editor's component classes in the class registry, for form files that name them.
void RegisterMemoControls();

}  // namespace orv
