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
#include "source/memo/control/memo_styles.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_settings.h"

#include <memory>

class QObject;

namespace orv {

class TPopupMenu;
class TTimer;
class TMemoDropFilter;
class TMemoViewCore;
class TMemoCompletion;
class TScrMemoTokenizer;
class TMemoParameterHint;
class TScrMemoFindDialog;
class TScrMemoFindReplaceDialog;

enum TMemoBorderStyle : uint8_t { mbsNone, mbsSingle };
enum TMemoScrollBars : uint8_t { ssNoBars, ssHorizontalBar, ssVerticalBar, ssBothBars };

ORV_EVENT(TGutterClickEvent, void(TObject* Sender, int LineNo))
ORV_EVENT(TGutterDrawEvent, void(TObject* Sender, TCanvas* ACanvas, int LineNo, TRect Rect))
ORV_EVENT(TLineBkColorEvent, void(TObject* Sender, int LineIndex, TColor& BkColor))
ORV_EVENT(TOverwriteToggleEvent, void(TObject* Sender, bool& Allow))
// A file dropped on the editor; DefaultHandler True (as given) loads it into the lines.
ORV_EVENT(TFileDropEvent, void(TObject* Sender, const String& FileName, bool& DefaultHandler))
ORV_EVENT(TMemoCodeFoldEvent, void(TObject* Sender, int LineIndex, bool Expanded))
// The completion list asked for at the caret: fill Items (shown) and InsertList (inserted,
// "()" appended by the IDE for a routine with arguments); Handled False shows the styler's.
ORV_EVENT(TAutoCompletionEvent,
          void(TObject* Sender, const String& Token, TStringList* Items, TStringList* InsertList,
               bool& Handled))
// The parameter hint at the caret: Hint is the whole header, ParamIndex the 0-based argument
// the caret stands in (-1 when none), Show False hides it.
ORV_EVENT(TParameterHintEvent,
          void(TObject* Sender, String& Hint, int& ParamIndex, bool& Show))
// An entry of the completion list is about to be put in the text; Entry may be changed.
ORV_EVENT(TCompletionInsertEvent, void(TObject* Sender, String& Entry))

class TScrCustomMemo : public TCustomControl {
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

  // ---- caret, scrolling, selection (the core's, repainted here)
  int CurX() const;
  int CurY() const;
  void SetCurX(int Value);
  void SetCurY(int Value);
  void SetCursor(int X, int Y);
  using TControl::SetCursor;  // the mouse cursor
  int TopLine() const;
  void SetTopLine(int Value);
  int LeftCol() const;
  void SetLeftCol(int Value);
  void SelectAll();
  String Selection() const;
  bool HasSelection() const;
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void ClipboardCopy();
  void ClipboardCut();
  void ClipboardPaste();
  bool ReadOnly() const;
  void SetReadOnly(bool Value);

  // ---- appearance
  // Colours, fonts, gutter, active line ...: the core's view settings.
  TScrMemoSettings& Settings() const;
  bool UseStyler() const { return Settings().UseStyler; }
  void SetUseStyler(bool Value);
  TColor SelColor = clWhite;
  TColor SelBkColor = clNavy;
  TColor BandColor = clNone;  // background of odd lines
  TColor BorderColor = clGray;
  TMemoBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TMemoBorderStyle Value);
  TMemoScrollBars ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TMemoScrollBars Value);
  // The active line follows the caret (the NC view's plain mode).
  bool ActiveLineAtCursor() const { return FActiveLineAtCursor; }
  void SetActiveLineAtCursor(bool Value);
  int ActiveLine() const;
  void SetActiveLine(int Value);
  bool WantTab = true;
  // What drops from other programs the editor takes: text (odtText) and files (odtFile).
  enum TOleDropTargetItem : uint8_t { odtText = 1, odtFile = 2 };
  uint8_t OleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(uint8_t Value);
  // Files dropped from the desktop's file manager are loaded (or given to OnFileDrop).
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool Value);
  TEditCharCase CharCase = ecNormal;
  bool DragCaret = true;
  bool AutoCompletionActive = true;
  // Characters that open the completion list after a pause.
  String CompletionStartToken = QStringLiteral(".");
  // Fonts are chosen through the view settings; this re-reads them (after a change there).
  void UpdateFontMetrics();
  int CellWidth() const { return FCellW; }
  int CellHeight() const { return FCellH; }
  // Repaints after a change made straight on Settings().
  void SettingsChanged();
  // The gutter's colours and the border from an office or desktop style (tsCustom keeps
  // them); the colours from a set of tones.
  void SetComponentStyle(TVeskarnStyle Style);
  void SetColorTones(const TColorTones& Tones);
  TVeskarnStyle UIStyle() const { return FUIStyle; }

  // ---- geometry
  // The client area less the border, the gutter and the fold column.
  TRect GetTextRect() const;
  TRect GetGutterRect() const;
  TRect GetFoldRect() const;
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
  void ShowCompletionList();
  void HideCompletionList();
  bool CompletionListVisible() const;
  // The pop-up list (nullptr before the first completion).
  TMemoCompletion* Completion() const { return FCompletion; }
  void UpdateParameterHint();
  void HideParameterHint();
  bool ParameterHintVisible() const;
  TMemoParameterHint* ParameterHint() const { return FParamHint; }

  // ---- the built-in context menu: Undo, Redo, -, Copy, Cut, Paste, -, Select All
  TPopupMenu* ContextMenu();
  // Enables the items for the current state (done before the menu shows).
  void UpdateContextMenu();
  void ShowContextMenu(int X, int Y);

  // ---- find and replace through the class library's dialogs (the dialog provider). The
  // dialogs start with the selected text or the word at the caret.
  void Find();
  void Replace();
  // The find dialog's search again (F3); nothing before a first Find.
  void FindNext();
  TScrMemoFindDialog* FindDialog() const { return FFindDialog; }
  TScrMemoFindReplaceDialog* ReplaceDialog() const { return FReplaceDialog; }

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

  // ---- events
  TGutterClickEvent OnGutterClick;
  TGutterClickEvent OnGutterRightClick;
  TGutterDrawEvent OnGutterDraw;
  TLineBkColorEvent OnLineBkColor;
  TOverwriteToggleEvent OnOverwriteToggle;
  TMemoCodeFoldEvent OnCodeFold;
  TFileDropEvent OnFileDrop;
  TNotifyEvent OnFind;
  TNotifyEvent OnReplace;
  TNotifyEvent OnSave;
  TNotifyEvent OnActiveLineChange;
  TAutoCompletionEvent OnGetAutoCompletionList;
  TParameterHintEvent OnGetParameterHint;
  TCompletionInsertEvent OnCompletionInsert;
  // The entry the completion list opens on, as OnGetAutoCompletionList leaves it (-1: the
  // first that matches what was typed).
  int CompletionDefaultIndex = -1;

  // The number of paints so far (benchmarks count frames with it).
  int PaintCount() const { return FPaintCount; }

protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DblClick() override;
  void Resize() override;
  void CreateWnd() override;
  virtual void DoGutterClick(int LineNo);
  virtual void DoLineBkColor(int LineIndex, TColor& BkColor);
  // The default gutter marks of a line: breakpoint, executable dot, bookmark, numbers, arrow.
  void DrawGutterLine(TCanvas* ACanvas, int LineNo, const TRect& R);

  void WMGetDlgCode(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void WMHScroll(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void WMParamHint(TMessage& Message);

private:
  friend class TMemoViewCore;
  friend class TMemoCompletion;
  friend class TMemoDropFilter;

  struct TRowPainter;
  void PaintGutter(TCanvas* C);
  void PaintFoldColumn(TCanvas* C, int Row, int Line);
  void PaintRow(TRowPainter& P, int Row, int Line);
  // The colours and font style a run of the styler takes (the line's own colours aside).
  void RunColors(const TStyle& State, const TScrCustomMemoStyler* Styler, int32_t& Fg,
                 int32_t& Bg, uint8_t& Style) const;
  void PrintLine(TCanvas* C, int Line, const TRect& R, TScrMemoTokenizer* Tokenizer,
                 TStyle& State);
  void PrintJob(int FromPage, int ToPage);
  void PlaceCaret();
  void ScheduleScrollBars();
  void CaretMoved(int OldY);
  void EndMove(bool Extend, int OldY);
  void KeyAction(uint16_t Key, TShiftState Shift);
  void PlaceCaretAtPoint(int X, int Y, TMouseButton Button, TShiftState Shift, bool IsMouseDown);
  void UpdateDropTarget();
  void ToggleOverwriteKey();
  void SelectWordAtCaret();
  void BlockIndentKey(bool Shift);
  void CheckPopupTriggers(QChar Ch);
  void CompletionTimerFired(TObject* Sender);
  void HintTimerFired(TObject* Sender);
  void ContextMenuClick(TObject* Sender);

  std::unique_ptr<TScrMemoCore> FCore;  // a TMemoViewCore
  // Child controls: freed with the editor as every child is.
  TMemoCompletion* FCompletion = nullptr;
  TMemoParameterHint* FParamHint = nullptr;
  TPopupMenu* FContextMenu = nullptr;
  TScrMemoFindDialog* FFindDialog = nullptr;
  TScrMemoFindReplaceDialog* FReplaceDialog = nullptr;
  TTimer* FCompletionTimer = nullptr;
  TTimer* FHintTimer = nullptr;  // hides the parameter hint after AutoHintParameterDelay

  int FCellW = 0, FCellH = 0;
  TMemoBorderStyle FBorderStyle = mbsSingle;
  TVeskarnStyle FUIStyle = tsCustom;
  uint8_t FOleDropTarget = 0;
  bool FAcceptFiles = false;
  QObject* FDropFilter = nullptr;  // takes the widget's drag and drop events
  TMemoScrollBars FScrollBars = ssBothBars;
  bool FActiveLineAtCursor = false;
  bool FScrollBarsPending = false;
  bool FInScrollBarUpdate = false;
  bool FCaretCreated = false;
  bool FLeftButtonDown = false;
  bool FSelButtonDown = false;
  bool FSelDrag = false;
  bool FSelClick = false;
  bool FDropNextChar = false;  // the blank Ctrl+Space types
  bool FSwallowChar = false;   // the control character of a key taken by KeyDown
  TPoint FDragPoint{-1, -1};
  bool FExternalDrag = false;  // text from another program is dragged over the editor
  TPoint FPressPoint;
  int FPaintCount = 0;
  int FBackupTopLine = -1;
  TStyle FBackupTopStyle;
};

// The editor as placed on forms and in the IDE's and the host's windows.
class TScrMemo : public TScrCustomMemo {
  ORV_CLASS(TScrMemo, TScrCustomMemo)
public:
  explicit TScrMemo(TComponent* AOwner);
};

}  // namespace orv
