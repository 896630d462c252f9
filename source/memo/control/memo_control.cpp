// The editor control's life cycle, geometry, scrolling and the bridge to its editing core.

#include "source/memo/control/memo_control.h"

#include "source/memo/control/memo_gutter.h"
#include "source/memo/control/memo_gutter_layout.h"
#include "source/memo/control/memo_images.h"
#include "source/memo/control/memo_lines.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/control/memo_system_clipboard.h"
#include "platform/gui/drag.h"
#include "platform/gui/hints.h"
#include "platform/gui/menus.h"
#include "platform/gui/recent_measures.h"
#include "platform/gui/timer.h"
#include "source/memo/memo_export.h"
#include "source/memo/memo_rtf.h"
#include "source/memo/memo_undo.h"
#include "platform/rtl/scope_guard.h"

#include "platform/classes/strings.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace orv {

// The core as the control's view: its repaint, extent and focus hooks reach the control.
class TMemoViewCore : public TScrMemoCore {
public:
  // FMemo is borrowed: the control owns this core through FCore and passes itself in while its own
  // members are still being built, so the constructor may store the pointer but must not call
  // through it.
  explicit TMemoViewCore(TScrCustomMemo* Memo) : FMemo(Memo) {}

  void Invalidate() override {
    if (FMemo->HandleAllocated()) FMemo->Invalidate();
  }
  void SetFocus() override {
    if (FMemo->CanFocus()) FMemo->SetFocus();
  }
  // X counts columns and Y counts lines, so the line goes through LineToRow, which allows for
  // folded lines. The 2 is the text's inset from its left edge: with LeftCol 10 and cells 8 wide,
  // column 14 starts at 2 + 4 * 8 = 34 pixels.
  TPoint CellBottomLeft(int X, int Y) const override {
    const TRect r = FMemo->RowRect(FMemo->LineToRow(Y));
    return TPoint(r.Left + 2 + (X - FMemo->LeftCol()) * FMemo->CellWidth(), r.Bottom);
  }
  // The control reports 0 when it is too small for a whole cell; the core gets at least 1 here and
  // in the next method, so a page is never empty.
  int VisibleColCount() const override { return std::max(1, FMemo->VisibleColCount()); }
  int VisibleRowCount() const override { return std::max(1, FMemo->VisibleRowCount()); }
  // A changed number of lines can change both the scroll range and the digits in the largest line
  // number, and with them the gutter's width.
  void LinesChanged() override {
    TScrMemoCore::LinesChanged();
    FMemo->ScheduleScrollBars();
    FMemo->FollowGutterWidth();
  }
  // The active line moves before the core's handler and OnCursorChange run, so both find it
  // already on the caret's line. OnActiveLineChange comes only when the line really differs.
  void DoCursorChange() override {
    if (FMemo->FActiveLineAtCursor && ActiveLine() != CurY()) {
      SetActiveLine(CurY());
      if (FMemo->OnActiveLineChange) FMemo->OnActiveLineChange(CurY());
    }
    TScrMemoCore::DoCursorChange();
    if (FMemo->OnCursorChange) FMemo->OnCursorChange(FMemo);
  }
  // Each notification reaches the core's own handler first, then the editor's.
  void DoChange() override {
    // While changes are disabled the core's handler still runs but OnChange stays silent.
    // DoNotifyChange below has no such test and always passes the event on.
    TScrMemoCore::DoChange();
    if (!ChangeDisabled() && FMemo->OnChange) FMemo->OnChange(FMemo);
  }
  void DoNotifyChange() override {
    TScrMemoCore::DoNotifyChange();
    if (FMemo->OnChange) FMemo->OnChange(FMemo);
  }
  void DoSelectionChange() override {
    TScrMemoCore::DoSelectionChange();
    if (FMemo->OnSelectionChange) FMemo->OnSelectionChange(FMemo);
  }
  void DoStatusChange() override {
    TScrMemoCore::DoStatusChange();
    if (FMemo->OnStatusChange) FMemo->OnStatusChange(FMemo);
  }
  void NotifyUndoChange() override {
    TScrMemoCore::NotifyUndoChange();
    if (FMemo->OnUndoChange) FMemo->OnUndoChange(FMemo, CanUndo(), CanRedo());
  }
  void DoMarkerAdded(int LineIndex, const String& MarkerText) override {
    TScrMemoCore::DoMarkerAdded(LineIndex, MarkerText);
    if (FMemo->OnMarkerAdded) FMemo->OnMarkerAdded(LineIndex, MarkerText);
  }
  void DoMarkerRemoved(int LineIndex) override {
    TScrMemoCore::DoMarkerRemoved(LineIndex);
    if (FMemo->OnMarkerRemoved) FMemo->OnMarkerRemoved(LineIndex);
  }
  // One interested party is enough, the core's own handler or the editor's event; DoWordComplete
  // then hands NewWord to the event with whatever the core's handler left in it.
  bool WordCompleteWanted() const override {
    return TScrMemoCore::WordCompleteWanted() || bool(FMemo->OnWordComplete);
  }
  void DoWordComplete(const String& CurrentWord, String& NewWord) override {
    TScrMemoCore::DoWordComplete(CurrentWord, NewWord);
    if (FMemo->OnWordComplete) FMemo->OnWordComplete(FMemo, CurrentWord, NewWord);
  }
  bool TextFoundWanted() const override {
    return TScrMemoCore::TextFoundWanted() || bool(FMemo->OnTextFound);
  }
  void DoTextFound(int X, int Y) override {
    TScrMemoCore::DoTextFound(X, Y);
    if (FMemo->OnTextFound) FMemo->OnTextFound(FMemo, X, Y);
  }
  void DoColumnChange() override {
    // An open hint follows the caret; with automatic hints one may open here.
    if (FMemo->ParameterHintVisible() ||
        (FMemo->AutoHintParameters() == hpAuto && FMemo->FAllowAutoHint))
      FMemo->ShowParameterHint();
    if (FMemo->OnColumnChange) FMemo->OnColumnChange(CurX());
  }
  void DocumentAttached() override {
    TScrMemoCore::DocumentAttached();
    FMemo->FBackupTopLine = -1;
    FMemo->ScheduleScrollBars();
    FMemo->FollowGutterWidth();
    Invalidate();
  }

private:
  TScrCustomMemo* FMemo;
};

// The strings name each event's parameters in the order in which they are passed. Some events,
// such as TMemoActiveLineChangeEvent, carry no Sender.
ORV_IMPLEMENT_EVENT(TGutterClickEvent, "Sender", "LineNo")
ORV_IMPLEMENT_EVENT(TGutterDrawEvent, "Sender", "ACanvas", "LineNo", "rct")
ORV_IMPLEMENT_EVENT(TLineBkColorEvent, "Sender", "LineNo", "BkColor")
ORV_IMPLEMENT_EVENT(TOverwriteToggleEvent, "Sender", "Allow")
ORV_IMPLEMENT_EVENT(TFileDropEvent, "Sender", "FileName", "DefaultHandler")
ORV_IMPLEMENT_EVENT(TMemoCodeFoldEvent, "Sender", "LineNo", "Expanded")
ORV_IMPLEMENT_EVENT(TMemoActiveLineChangeEvent, "CurYPos")
ORV_IMPLEMENT_EVENT(TMemoColumnChangeEvent, "CurXPos")
ORV_IMPLEMENT_EVENT(TMemoBeforeCompleteEvent, "Sender", "AToken", "Show")
ORV_IMPLEMENT_EVENT(TMemoGetCompletionListEvent, "Sender", "AToken", "AList")
ORV_IMPLEMENT_EVENT(TMemoGetCompletionListIndexEvent, "Sender", "AToken", "AList", "AIndex")
ORV_IMPLEMENT_EVENT(TMemoInsertCompletionEntryEvent, "Sender", "AEntry")
ORV_IMPLEMENT_EVENT(TMemoSortCompletionListEvent, "Sender", "List", "Index1", "Index2")
ORV_IMPLEMENT_EVENT(TMemoGetParameterHintEvent, "Sender", "AToken", "AParameterHint", "Handled")
ORV_IMPLEMENT_EVENT(TMemoRetrievedParameterHintEvent, "Sender", "AToken", "AParameterHint")
ORV_IMPLEMENT_EVENT(TMemoHintEvent, "Sender", "X", "Y", "AValue", "AHint", "Show")
ORV_IMPLEMENT_EVENT(TGutterHintEvent, "Sender", "Line", "AHint", "Show")
ORV_IMPLEMENT_EVENT(TWordIsURLEvent, "Sender", "AToken", "IsUrl")
ORV_IMPLEMENT_EVENT(TURLClick, "Sender", "URL")
ORV_IMPLEMENT_EVENT(TOleDropTextEvent, "Sender", "X", "Y", "Text", "Allow")
ORV_IMPLEMENT_EVENT(TOleDropFileEvent, "Sender", "X", "Y", "FileName", "Allow")
ORV_IMPLEMENT_EVENT(TOleTextDraggedEvent, "Sender", "Text", "CopyText")
ORV_IMPLEMENT_EVENT(TMemoClipboardEvent, "Sender", "ClipboardAction", "Allow")
ORV_IMPLEMENT_EVENT(TCustomizeContextMenuEvent, "Sender", "CurX", "CurY", "ContextMenu")
ORV_IMPLEMENT_EVENT(TCustomContextMenuClickEvent, "Sender", "MenuItem")
ORV_IMPLEMENT_EVENT(TAdvMemoScrollHintEvent, "Sender", "ARow", "hintstr")

ORV_IMPLEMENT_CLASS(TScrCustomMemo, "ScrMemo")
namespace {
// The edit control's query of the selection (no constant of the class library names it).
constexpr UINT EM_GETSEL = 0x00B0;

// The RTF writer's model knows no palette: the editor gives it the system colours' current
// values, so that clHighlight and clWindow enter a colour table as what they show.
[[maybe_unused]] const bool SystemColoursResolved =
    (TRTFEngine::SystemColorResolver = [](int32_t Color) { return ColorToRGB(TColor(Color)); },
     true);
}  // namespace

// A handler listed here takes the message over; where the inherited handling is still wanted, as
// in WMSetFocus and WMKillFocus, the handler calls DispatchInherited itself. A theme change and a
// system font change share one handler.
ORV_MESSAGE_MAP(TScrCustomMemo, TCustomControl,
  ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
  ORV_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
  ORV_MESSAGE(WM_SETFOCUS, WMSetFocus),
  ORV_MESSAGE(WM_KILLFOCUS, WMKillFocus),
  ORV_MESSAGE(WM_VSCROLL, WMVScroll),
  ORV_MESSAGE(WM_HSCROLL, WMHScroll),
  ORV_MESSAGE(WM_CONTEXTMENU, WMContextMenu),
  ORV_MESSAGE(WM_USER + 1, WMParamHint),
  ORV_MESSAGE(WM_COPY, WMCopy),
  ORV_MESSAGE(WM_CUT, WMCut),
  ORV_MESSAGE(WM_PASTE, WMPaste),
  ORV_MESSAGE(EM_GETSEL, EMGetSel),
  ORV_MESSAGE(CM_HINTSHOW, CMHintShow),
  ORV_MESSAGE(WM_THEMECHANGED, WMThemeChanged),
  ORV_MESSAGE(CM_SYSFONTCHANGED, WMThemeChanged),
  ORV_MESSAGE(CM_STYLECHANGED, CMStyleChanged))

TScrCustomMemo::TScrCustomMemo(TComponent* AOwner)
    : TCustomControl(AOwner),
      FCore(std::make_unique<TMemoViewCore>(this)),
      FGutter(std::make_unique<TAdvGutter>(this)),
      FActiveLineSettings(std::make_unique<TAdvActiveLineSettings>(this)),
      FMemoLines(std::make_unique<TMemoLines>()),
      FAutoCompleteList(std::make_unique<TStringList>()) {
  // Colours in the editor's settings files and the stylers' settings go by the class
  // library's colour names from here on.
  static const bool colourNames = [] {
    // The initialiser of the static runs once, when the first editor is constructed, and later
    // editors skip it.
    SetMemoColorText({[](int32_t C) { return ColorToString(TColor(C)); },
                      [](const String& T) { return int32_t(StringToColor(T)); }});
    return true;
  }();
  (void)colourNames;
  FViews = std::make_unique<TViews>(this);
  // csOpaque goes with WMEraseBkgnd below: the control promises to fill its whole area itself, so
  // nothing behind it has to be drawn first.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetTabStop(true);
  SetCursor(crIBeam);
  FCore->SetClipboard(&SystemMemoClipboard());
  // Both timers have the editor as their owner and are freed with it, which is why the destructor
  // doesn't mention them. They start disabled, so neither can fire during construction.
  FCompletionTimer = new TTimer(this);
  FCompletionTimer->SetEnabled(false);
  FCompletionTimer->SetInterval(Settings().AutoCompletion.Delay);
  FCompletionTimer->SetOnTimer(Bind<&TScrCustomMemo::CompletionTimerFired>(this));
  FHintTimer = new TTimer(this);
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(unsigned(Settings().AutoHintParameterDelay));
  FHintTimer->SetOnTimer(Bind<&TScrCustomMemo::HintTimerFired>(this));
  FStylerList = new TAdvStylerList(this);
  SetBounds(0, 0, 100, 40);
  UpdateFontMetrics();
  // This is the width FollowGutterWidth compares with. Taking it here means that the first call
  // lays the control out again only if the gutter has really changed since construction.
  FLaidOutGutterWidth = GetGutterRect().Width();
  CollectStylers();
}

TScrCustomMemo::~TScrCustomMemo() {
  // The pop-ups are windows of their own, not children that go with the editor.
  delete FCompletion;
  // Either pop-up may never have been made; deleting a null pointer does nothing.
  delete FParamHint;
}

// This runs before any destructor, while the object is still whole and its window can still be
// used. The pop-ups and the caret have to go now, and the cleared flag keeps PlaceCaret from
// touching a caret that is gone.
void TScrCustomMemo::BeforeDestruction() {
  HideCompletionList();
  HideParameterHint();
  if (FCaretCreated) DestroyCaret();
  FCaretCreated = false;
  TCustomControl::BeforeDestruction();
}

TScrMemo::TScrMemo(TComponent* AOwner) : TScrCustomMemo(AOwner) {}

void TScrCustomMemo::CompletionDelayChanged() {
  // The delay is raised to at least 1 before the cast: a delay of -5 turned into unsigned would be
  // a wait of 4294967291 milliseconds.
  FCompletionTimer->SetInterval(unsigned(std::max(1, Settings().AutoCompletion.Delay)));
}

// ---- the document ---------------------------------------------------------------------------

TScrMemoCore* TScrCustomMemo::Core() const { return FCore.get(); }
TScrMemoStrings* TScrCustomMemo::Lines() const { return FCore->Lines(); }

void TScrCustomMemo::SetLines(TStrings* Value) {
  FCore->SetLines(Value);
  FBackupTopLine = -1;
  ScheduleScrollBars();
  Invalidate();
}

TScrCustomMemoStyler* TScrCustomMemo::SyntaxStyles() const { return FCore->SyntaxStyles(); }

// The old styler is released only if it still names this editor as its owner; if another editor
// has taken it over since, that link stays. Setting the same styler again also works, because the
// owner is cleared first and set again after the core has taken the styler.
void TScrCustomMemo::SetSyntaxStyles(TScrCustomMemoStyler* Value) {
  if (TScrCustomMemoStyler* old = SyntaxStyles(); old && old->AllStyles()->OwnerEditor() == this)
    old->AllStyles()->SetOwnerEditor(nullptr);
  FCore->SetSyntaxStyles(Value);
  if (Value) Value->AllStyles()->SetOwnerEditor(this);
  FBackupTopLine = -1;
  Invalidate();
}

TScrMemoSource* TScrCustomMemo::MemoSource() const { return FCore->MemoSource(); }

void TScrCustomMemo::SetMemoSource(TScrMemoSource* Value) {
  FCore->SetMemoSource(Value);
  FBackupTopLine = -1;
  ScheduleScrollBars();
  Invalidate();
}

// This is a reference to the core's live settings, even from a const editor. Code that writes
// fonts or gutter values through it must call SettingsChanged afterwards, as ChangeScale does, or
// the cell size and the layout keep their old values.
TScrMemoSettings& TScrCustomMemo::Settings() const { return FCore->ViewSettings(); }

void TScrCustomMemo::BuildMemoLines(int FromLine, int ToLine) {
  FMemoLines->BeginUpdate();
  // The guard ends the update on every way out, also when building the parts throws, so
  // BeginUpdate and EndUpdate stay paired.
  auto updated = ScopeExit([this] { FMemoLines->EndUpdate(); });
  // The list is emptied first and so holds just the requested range: one entry for each line, with
  // one item for each run of text that shares a look.
  FMemoLines->Clear();
  for (const TMemoLineParts& line : FCore->BuildLineParts(FromLine, ToLine)) {
    TMemoParts* parts = FMemoLines->Add()->Parts();
    for (const TMemoLinePart& piece : line) {
      TMemoPartItem* item = parts->Add();
      item->Text = piece.Text;
      item->URL = piece.URL;
      item->Color = TColor(piece.Color);
      item->BkgColor = TColor(piece.BkgColor);
      item->FontStyle = FontStylesOf(piece.FontStyle);
    }
  }
}

void TScrCustomMemo::SetGutter(TAdvGutter* Value) { FGutter->Assign(Value); }

void TScrCustomMemo::SetActiveLineSettings(TAdvActiveLineSettings* Value) {
  FActiveLineSettings->Assign(Value);
}

void TScrCustomMemo::SetUseStyler(bool Value) {
  Settings().UseStyler = Value;
  FBackupTopLine = -1;
  Invalidate();
}

// The cell size is measured first because the row and column counts used by the later steps divide
// by it.
void TScrCustomMemo::SettingsChanged() {
  UpdateFontMetrics();
  FollowGutterWidth();
  FBackupTopLine = -1;
  ScheduleScrollBars();
  Invalidate();
}

void TScrCustomMemo::SaveMemoSettingsToFile(const String& FileName) const {
  FCore->SaveMemoSettingsToFile(FileName);
}

void TScrCustomMemo::LoadMemoSettingsFromFile(const String& FileName) {
  // The file is read into a copy, so a failed load returns with the live settings untouched.
  TScrMemoSettings s = FCore->Settings();
  if (!orv::LoadMemoSettingsFromFile(s, FileName)) return;
  // Wrapping goes through its setter (caret, scroll bars); the rest is stored, then the fonts,
  // the gutter's width, the wrap and the scroll bars follow the new values.
  const TWordWrapStyle wrap = s.WordWrap;
  // The copy gets the current wrap back before it is applied. If the file asks for wwClientWidth
  // and the editor has wwNone, applying the file's value directly would make the comparison below
  // find no difference, and SetWordWrap would never run.
  s.WordWrap = WordWrap();
  FCore->ApplySettings(s);
  SettingsChanged();
  if (wrap != WordWrap()) SetWordWrap(wrap);
  else RefreshMemo();
}

void TScrCustomMemo::ChangeScale(int M, int D) {
  // A zero D would divide by zero, and an equal pair would change nothing; such calls leave before
  // any setting is touched.
  if (M == D || M <= 0 || D <= 0) return;
  // Scales by M / D and rounds halves up, with a 64-bit product so that large values don't
  // overflow. From 96 to 144, a width of 25 gives (25 * 144 + 48) / 96 = 38, where the exact value
  // is 37.5.
  auto scaled = [&](int Value) { return int((int64_t(Value) * M + D / 2) / D); };
  TScrMemoSettings& s = Settings();
  s.Gutter.GutterWidth = scaled(s.Gutter.GutterWidth);
  s.Gutter.GutterMargin = scaled(s.Gutter.GutterMargin);
  // Font sizes stay at 1 or more, since a small size scaled down could round to 0.
  s.Font.Size = std::max(1, scaled(s.Font.Size));
  s.Gutter.Font.Size = std::max(1, scaled(s.Gutter.Font.Size));
  SettingsChanged();
}

void TScrCustomMemo::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  FrameChanged();
}

void TScrCustomMemo::SetCtl3D(bool Value) {
  FCtl3D = Value;
  FrameChanged();
}

void TScrCustomMemo::FrameChanged() {
  // The gutter's place follows the frame (GetGutterRect); the text area's size changes with it.
  if (FCore->WordWrap() == wwClientWidth) FCore->WrapLines();
  ScheduleScrollBars();
  Invalidate();
}

void TScrCustomMemo::SetScrollMode(TScrollMode Value) {
  FScrollMode = Value;
  UpdateStrictScroll();
}

void TScrCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // The strict flags depend on which bars are allowed, so they are renewed before the bars
  // themselves.
  UpdateStrictScroll();
  UpdateScrollBars();
  Invalidate();
}

void TScrCustomMemo::SetActiveLineAtCursor(bool Value) {
  if (Value == FActiveLineAtCursor) return;
  FActiveLineAtCursor = Value;
  // Switched on, the active line jumps to the caret at once instead of waiting for the next move;
  // switched off, -1 leaves no line active. OnActiveLineChange isn't called from here.
  FCore->SetActiveLine(Value ? FCore->CurY() : -1);
  Invalidate();
}

int TScrCustomMemo::ActiveLine() const { return FCore->ActiveLine(); }

void TScrCustomMemo::SetActiveLine(int Value) {
  if (Value == FCore->ActiveLine()) return;
  FCore->SetActiveLine(Value);
  const TMemoActiveLineSettings& a = Settings().ActiveLineSettings;
  // Without a highlighted line the view doesn't scroll to follow it; at most the indicator has to
  // be painted anew.
  if (!a.ShowActiveLine) {
    if (a.ShowActiveLineIndicator) Invalidate();
    return;
  }
  // The execution line comes into view: as the top line, or the last page for the last line.
  const int rows = std::max(1, VisibleRowCount());
  const int count = Lines()->Count();
  // A value of -1 clears the active line and must not scroll. A line already within the shown page
  // leaves the view where it is.
  if (Value >= 0 && HandleAllocated() &&
      (Value < FCore->TopLine() || Value >= FCore->TopLine() + rows)) {
    const int top = Value == count - 1 ? count - rows : Value;
    FCore->SetTopLine(std::max(0, top));
    ScheduleScrollBars();
    PlaceCaret();
    TopLeftChanged();
  }
  Invalidate();
}

bool TScrCustomMemo::ReadOnly() const { return FCore->ReadOnly(); }
void TScrCustomMemo::SetReadOnly(bool Value) { FCore->SetReadOnly(Value); }

// ---- caret and scrolling --------------------------------------------------------------------

int TScrCustomMemo::CurX() const { return FCore->CurX(); }
int TScrCustomMemo::CurY() const { return FCore->CurY(); }

// The caret stays on its line, so this doesn't go through CaretMoved and DoCursorChange isn't
// called here.
void TScrCustomMemo::SetCurX(int Value) {
  FCore->SetCurX(Value);
  MakeCaretVisible();
  PlaceCaret();
}

void TScrCustomMemo::SetCurY(int Value) {
  // The old line has to be read before the core moves the caret; CaretMoved compares it with the
  // new one to see whether the line changed.
  const int old = FCore->CurY();
  FCore->SetCurY(Value);
  CaretMoved(old);
}

void TScrCustomMemo::SetCursor(int X, int Y) {
  const int old = FCore->CurY();
  FCore->SetCursor(X, Y);
  CaretMoved(old);
  Invalidate();
}

// The common end of a caret move: OldY is the line before it. The view is scrolled before the
// caret is placed, because PlaceCaret subtracts the top line and left column and would otherwise
// use the old ones.
void TScrCustomMemo::CaretMoved(int OldY) {
  if (FCore->CurY() != OldY) FCore->DoCursorChange();
  MakeCaretVisible();
  PlaceCaret();
  // An open hint follows the caret: another argument, or gone outside the brackets.
  if (ParameterHintVisible()) ShowParameterHint();
}

int TScrCustomMemo::TopLine() const { return FCore->TopLine(); }

void TScrCustomMemo::SetTopLine(int Value) {
  const int count = Lines()->Count();
  // A negative line is ignored here, whereas SetLeftCol turns a negative column into 0.
  if (Value == FCore->TopLine() || Value < 0) return;
  const int rows = VisibleRowCount();
  if (HandleAllocated() && rows > 0 && count < rows) {
    // Everything shows already: the caret goes home instead.
    SetCursor(0, 0);
    return;
  }
  if (Value >= count) {
    // The last page.
    if (FoldColumnShown())
      Value = FCore->VisIndexToLineIndex(
          std::max(0, FCore->LineIndexToVisIndex(count - 1) - rows + 1));
    else
      Value = std::max(0, count - 1);
  }
  FCore->SetTopLine(Value);
  ScheduleScrollBars();
  PlaceCaret();
  Invalidate();
  // Reported last, so that a handler of OnTopLeftChanged finds the caret already placed and the
  // repaint already requested.
  TopLeftChanged();
}

int TScrCustomMemo::LeftCol() const { return FCore->LeftCol(); }

void TScrCustomMemo::SetLeftCol(int Value) {
  Value = std::max(0, Value);
  if (Value == FCore->LeftCol()) return;
  FCore->SetLeftCol(Value);
  ScheduleScrollBars();
  PlaceCaret();
  Invalidate();
  TopLeftChanged();
}

// FShownTop and FShownLeft hold the view as it was last reported, not as it is. They are needed
// because the core can scroll without going through SetTopLine or SetLeftCol.
bool TScrCustomMemo::ViewMoved() const {
  return FShownTop != FCore->TopLine() || FShownLeft != FCore->LeftCol();
}

void TScrCustomMemo::TopLeftChanged() {
  if (!ViewMoved()) return;
  // The new position is stored before the hint is hidden and the event fires. A handler that
  // scrolls again then gets a report of its own, and a nested call for the same position returns
  // at the test above.
  FShownTop = FCore->TopLine();
  FShownLeft = FCore->LeftCol();
  HideParameterHint();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TScrCustomMemo::ScrollToTop() {
  SetTopLine(0);
  SetCurY(0);
}

void TScrCustomMemo::ScrollToBottom() {
  const int count = Lines()->Count();
  SetTopLine(std::max(0, count - VisibleRowCount()));
  SetCurY(count - 1);
}

void TScrCustomMemo::MakeCaretVisible() {
  // The flags are renewed before the scrolling because they depend on the window and on the
  // allowed bars, which may have changed since the last caret move.
  UpdateStrictScroll();
  if (FoldColumnShown()) {
    const int top = FCore->TopLine(), left = FCore->LeftCol();
    // Rows count shown lines: the top line moves by rows, not lines.
    const int caretRow = FCore->LineIndexToVisIndex(FCore->CurY());
    const int topRow = FCore->LineIndexToVisIndex(top);
    const int rows = std::max(1, VisibleRowCount());
    // Above the page, the caret's row becomes the top row; below it, the view moves just far
    // enough. With top row 10, 20 rows and the caret in row 35, the new top row is 35 - 20 + 1 =
    // 16, which puts the caret in the last row.
    if (caretRow < topRow) FCore->SetTopLine(FCore->VisIndexToLineIndex(caretRow));
    else if (caretRow > topRow + rows - 1)
      FCore->SetTopLine(FCore->VisIndexToLineIndex(caretRow - rows + 1));
    const int cols = std::max(1, VisibleColCount());
    // Sideways the view moves two columns further than needed, so some text shows around the
    // caret. With 80 columns from column 0, a caret at 85 gives left column 7. A caret exactly at
    // left + cols doesn't scroll, as it stands on the right edge of the last whole cell.
    if (FCore->CurX() < left) FCore->SetLeftCol(std::max(0, FCore->CurX() - 2));
    else if (FCore->CurX() > left + cols) FCore->SetLeftCol(FCore->CurX() - cols + 2);
  } else {
    FCore->MakeCaretVisible();
  }
  // The core also scrolls on its own as the caret moves (Ctrl+End, a search): whatever moved
  // since the view was last reported is reported now.
  if (ViewMoved()) {
    ScheduleScrollBars();
    Invalidate();
    TopLeftChanged();
  }
}

void TScrCustomMemo::UpdateStrictScroll() {
  // Where no scroll bar could show more, strict mode keeps the caret within what shows.
  const bool strict = FScrollMode == smStrict && HandleAllocated();
  // Each direction is strict by itself: in smStrict with a vertical bar alone, columns are held to
  // what shows while rows may still scroll.
  FCore->StrictColumns =
      strict && FScrollBars != scrollstyle::ssHorizontal && FScrollBars != ssBoth;
  FCore->StrictRows = strict && FScrollBars != ssVertical && FScrollBars != ssBoth;
}

void TScrCustomMemo::ScheduleScrollBars() {
  // Many changes in a row lead to one update: the first sets the flag and later calls return here
  // until it has run. The zero timer fires once control is back in the event loop.
  if (FScrollBarsPending || !HandleAllocated()) return;
  FScrollBarsPending = true;
  // The widget is the timer's context, so the call is dropped if the widget is destroyed first;
  // CreateWnd clears the flag for that case.
  QTimer::singleShot(0, WidgetIfAllocated(), [this] {
    // If UpdateScrollBars has been called directly in the meantime, it has cleared the flag and
    // the queued call has nothing left to do.
    if (FScrollBarsPending) UpdateScrollBars();
  });
}

void TScrCustomMemo::UpdateScrollBars() {
  FScrollBarsPending = false;
  // Showing or hiding a bar changes the client area and may lead back here. The flag ends such a
  // nested call before it can switch the bars again.
  if (!HandleAllocated() || FInScrollBarUpdate) return;
  FInScrollBarUpdate = true;
  const HWND h = Handle();
  const int rows = VisibleRowCount();
  // This is a count, not an index, and with folding it counts shown lines. If the last line has
  // shown index 69, there are 70 rows to scroll through.
  const int lastRow = FoldColumnShown() ? FCore->LineIndexToVisIndex(Lines()->Count() - 1) + 1
                                        : Lines()->Count();
  const bool wantV = (FScrollBars == ssVertical || FScrollBars == ssBoth);
  if (wantV && rows > 0 && lastRow > rows) {
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // nMax is inclusive and the thumb stops at nMax - nPage + 1: 100 rows with a page of 20 give
    // 99 - 20 + 1 = 80, the same limit that WMVScroll keeps.
    info.nMax = lastRow - 1;
    info.nPage = uint32_t(rows);
    info.nPos = FoldColumnShown() ? FCore->LineIndexToVisIndex(FCore->TopLine())
                                  : FCore->TopLine();
    ShowScrollBar(h, SB_VERT, true);
    SetScrollInfo(h, SB_VERT, info, true);
  } else {
    ShowScrollBar(h, SB_VERT, false);
    // Without a bar the caret still scrolls the view; only a text that fits goes back to the top.
    if (FCore->TopLine() != 0 && lastRow <= rows) FCore->SetTopLine(0);
  }
  const int cols = VisibleColCount();
  // The caret may stand beyond the longest line, so its column counts too, and one more column
  // leaves room for a caret after the last character.
  const int longest = std::max(Lines()->MaxLength(), FCore->CurX()) + 1;
  const bool wantH = (FScrollBars == scrollstyle::ssHorizontal || FScrollBars == ssBoth) &&
                     FCore->WordWrap() != wwClientWidth;
  if (wantH && cols > 0 && cols < longest) {
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = longest;
    // With a longest line of 100, the caret at its start and 80 columns showing, nMax is 101 and
    // the page 81, so the thumb stops at 101 - 81 + 1 = 21.
    info.nPage = uint32_t(cols + 1);
    info.nPos = FCore->LeftCol();
    ShowScrollBar(h, SB_HORZ, true);
    SetScrollInfo(h, SB_HORZ, info, true);
  } else {
    ShowScrollBar(h, SB_HORZ, false);
    // The view returns to column 0 only if the caret would still show there; otherwise this would
    // scroll the caret out of sight.
    if (FCore->LeftCol() != 0 && FCore->CurX() < cols) FCore->SetLeftCol(0);
  }
  FInScrollBarUpdate = false;
}

void TScrCustomMemo::WMVScroll(TMessage& Message) {
  const int code = LoWord(uint32_t(Message.WParam));
  const int rows = std::max(1, VisibleRowCount());
  const bool folding = FoldColumnShown();
  // From here to the clamp, row counts shown rows when folding is on and plain lines otherwise; it
  // is turned back into a line for SetTopLine.
  int row = folding ? FCore->LineIndexToVisIndex(FCore->TopLine()) : FCore->TopLine();
  switch (code) {
    case SB_LINEUP: --row; break;
    case SB_LINEDOWN: ++row; break;
    case SB_PAGEUP: row -= rows; break;
    case SB_PAGEDOWN: row += rows; break;
    case SB_TOP: row = 0; break;
    // Any number past the end will do, as the clamp below brings it back to the last page.
    case SB_BOTTOM: row = INT32_MAX / 2; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message carries 16 bits only: the position comes from the bar.
      TScrollInfo info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, info);
      row = info.nTrackPos;
      // Rows count from 0, while the hint shows them from 1.
      if (code == SB_THUMBTRACK && ScrollHint) ShowScrollHint(row + 1);
      break;
    }
    case SB_ENDSCROLL:
      // The end of a scroll brings no new position: the hint goes and the view stays where the
      // last message put it.
      HideScrollHint();
      return;
    default: return;
  }
  const int lastRow = folding ? FCore->LineIndexToVisIndex(Lines()->Count() - 1)
                              : Lines()->Count() - 1;
  // The inner max keeps the upper limit from falling below 0 for a text shorter than the page;
  // std::clamp needs its limits in order.
  row = std::clamp(row, 0, std::max(0, lastRow - rows + 1));
  SetTopLine(folding ? FCore->VisIndexToLineIndex(row) : row);
  // The bar update requested by SetTopLine runs later, and SetTopLine does nothing when the line
  // is unchanged, so the thumb is put at the clamped row here.
  SetScrollPos(Handle(), SB_VERT, row, true);
}

void TScrCustomMemo::ShowScrollHint(int Row) {
  String text = FUILanguage.ScrollHint + QStringLiteral(": ") + QString::number(Row);
  // The event comes before the window is measured, so a text changed by the handler gets a hint of
  // the right size.
  if (OnScrollHint) OnScrollHint(this, Row, text);
  // Made on first use, owned by the editor and used again for later scrolls; HideScrollHint
  // releases just its window handle.
  if (!FScrollHintWindow) FScrollHintWindow = new THintWindow(this);
  FScrollHintWindow->SetColor(clInfoBk);
  TRect r = FScrollHintWindow->CalcHintRect(100, text);
  // Without a mouse object the hint opens at the editor's upper right corner.
  const TPoint mouse = Mouse ? Mouse->CursorPos() : ClientToScreen(TPoint(Width(), 0));
  r.Offset(mouse.X + 10, mouse.Y);
  FScrollHintWindow->ActivateHint(r, text);
}

void TScrCustomMemo::HideScrollHint() {
  if (FScrollHintWindow && FScrollHintWindow->Active()) FScrollHintWindow->ReleaseHandle();
}

void TScrCustomMemo::WMHScroll(TMessage& Message) {
  const int code = LoWord(uint32_t(Message.WParam));
  const int cols = std::max(1, VisibleColCount());
  int col = FCore->LeftCol();
  switch (code) {
    case SB_LINEUP: --col; break;
    case SB_LINEDOWN: ++col; break;
    // A page sideways is a fixed ten columns, whatever the width of the view.
    case SB_PAGEUP: col -= 10; break;
    case SB_PAGEDOWN: col += 10; break;
    case SB_TOP: col = 0; break;
    case SB_BOTTOM: col = Lines()->MaxLength() - cols + 1; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      TScrollInfo info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_HORZ, info);
      col = info.nTrackPos;
      break;
    }
    default: return;
  }
  col = std::clamp(col, 0, std::max(0, Lines()->MaxLength() - cols + 2));
  SetLeftCol(col);
  SetScrollPos(Handle(), SB_HORZ, col, true);
}

bool TScrCustomMemo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The inherited handling comes first, and if it reports the wheel as dealt with the editor
  // doesn't scroll as well.
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Four lines a notch (shown lines with folding); up stops at the first line.
  const bool folding = FoldColumnShown();
  const int count = Lines()->Count();
  const int last = folding ? FCore->LineIndexToVisIndex(count - 1) : count - 1;
  int row = folding ? FCore->LineIndexToVisIndex(FCore->TopLine()) : FCore->TopLine();
  // A notch is 120 units and a positive delta means up. The division drops the rest, so a delta of
  // 60 gives no notch and the view stays.
  const int notches = WheelDelta / 120;
  for (int i = 0; i < std::abs(notches); ++i) {
    if (notches < 0) {
      if (row < last) row = std::min(row + 4, last);
    } else if (row > 4) {
      row -= 4;
    } else if (last + 1 >= VisibleRowCount()) {
      row = 0;
    }
  }
  const int rows = std::max(1, VisibleRowCount());
  // The loop may run past the last full page. With 100 rows of text and 20 showing, a notch down
  // from row 79 gives 83, and this brings it back to 80.
  row = std::clamp(row, 0, std::max(0, last - rows + 1));
  const int line = folding ? FCore->VisIndexToLineIndex(row) : row;
  if (line != FCore->TopLine()) {
    FCore->SetTopLine(line);
    ScheduleScrollBars();
    PlaceCaret();
    Invalidate();
    TopLeftChanged();
  }
  return true;
}

void TScrCustomMemo::Resize() {
  TCustomControl::Resize();
  // Placed for the old size; the next caret move in a call brings it back.
  HideParameterHint();
  UpdateLayout();
}

// This runs again whenever the window is made anew, so whatever was tied to the old widget, such
// as the drop filter and a queued scroll bar update, is reset or set up again here.
void TScrCustomMemo::CreateWnd() {
  TCustomControl::CreateWnd();
  ApplyPlacedStyle();
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    UpdateStyleColors(false);
  // A new widget: the drop filter went with the old one.
  FDropFilter = nullptr;
  if (!FOleDropTarget.Empty() || FAcceptFiles) UpdateDropTarget();
  UpdateFontMetrics();
  // An update scheduled on the old widget went with it.
  FScrollBarsPending = false;
  ScheduleScrollBars();
}

// ---- geometry --------------------------------------------------------------------------------

bool TScrCustomMemo::FoldColumnShown() const {
  return FCore->CodeFolding().Enabled() && FCore->CodeFoldingNodeCount() > 0;
}

TRect TScrCustomMemo::GetGutterRect() const {
  const TRect cr = ClientRect();
  // The gutter leaves one pixel for the frame even when a 3D frame takes two; GetFoldRect makes up
  // for the difference when there is no gutter.
  const int b = FBorderStyle == bsSingle ? 1 : 0;
  const int w = Settings().Gutter.ShowGutter ? GutterLayout().StripWidth() : 0;
  return TRect(cr.Left + b, cr.Top + b, cr.Left + b + w, cr.Bottom - b);
}

TGutterNumberLayout TScrCustomMemo::GutterLayout() const {
  return TGutterNumberLayout(Settings().Gutter, GutterDigitWidth(), LargestLineNumber());
}

int64_t TScrCustomMemo::LargestLineNumber() const {
  const TScrMemoStrings* lines = Lines();
  const int last = std::max(lines->Count(), 1) - 1;
  // Continuation rows of wrapped lines have no number of their own.
  const int wrapped =
      FCore->WordWrap() != wwNone && lines->Count() > 0 ? lines->WrappedBefore(last) : 0;
  // With 120 lines of which 20 are continuation rows, and numbers starting at 1, the result is 119
  // - 20 + 1 = 100. An empty text counts as one line. The 64-bit sum leaves room for a large
  // starting number.
  return int64_t(last - wrapped) + Settings().Gutter.LineNumberStart;
}

int TScrCustomMemo::GutterDigitWidth() const {
  const TMemoFontSettings& f = Settings().Gutter.Font;
  // The last measured font and its width are kept, since the gutter's width is asked for in nearly
  // all geometry below; the measuring is repeated only when the font settings differ. The width of
  // a W stands for that of a digit.
  if (!FGutterDigitWidth || FGutterDigitWidth->first != f) {
    TCanvas measure;
    measure.Font()->SetName(f.Name);
    measure.Font()->SetSize(f.Size);
    measure.Font()->SetStyle(FontStylesOf(f.Style));
    FGutterDigitWidth.emplace(f, measure.TextWidth(QStringLiteral("W")));
  }
  return FGutterDigitWidth->second;
}

void TScrCustomMemo::FollowGutterWidth(bool Painting) {
  const int width = GetGutterRect().Width();
  if (width == FLaidOutGutterWidth) return;
  // The width is stored before the layout runs, so a nested call, or another paint before the
  // timer fires, finds nothing new and doesn't start a second layout.
  FLaidOutGutterWidth = width;
  // Not while painting: a rewrap changes the rows being painted.
  if (Painting) QTimer::singleShot(0, WidgetIfAllocated(), [this] { UpdateLayout(); });
  else UpdateLayout();
}

int TScrCustomMemo::FrameWidth() const {
  if (FBorderStyle != bsSingle) return 0;
  return FCtl3D ? 2 : 1;
}

TRect TScrCustomMemo::GetFoldRect() const {
  const TRect g = GetGutterRect();
  // With a 3D frame and no gutter, the gutter's right edge is at 1 and the frame is 2 wide, so the
  // column starts at 2. Without foldable code its width is 0 and the text area begins at the same
  // place.
  const int left = std::max(g.Right, ClientRect().Left + FrameWidth());
  return TRect(left, g.Top, left + (FoldColumnShown() ? 16 : 0), g.Bottom);
}

TRect TScrCustomMemo::GetTextRect() const {
  const TRect cr = ClientRect();
  const TRect f = GetFoldRect();
  const int b = FrameWidth();
  // The right edge never lies left of the fold column, so an editor narrower than its gutter has a
  // text area of width 0, not a negative one.
  return TRect(f.Right, cr.Top + b, std::max(f.Right, cr.Right - b), cr.Bottom - b);
}

// Counts whole rows only, after the 2 pixels that RowRect leaves at the top: a height of 402 with
// rows of 16 gives 25. Before the font is measured the cell height may be 0, and so is the result.
int TScrCustomMemo::VisibleRowCount() const {
  if (FCellH <= 0) return 0;
  return std::max(0, (GetTextRect().Height() - 2) / FCellH);
}

int TScrCustomMemo::VisibleColCount() const {
  if (FCellW <= 0) return 0;
  return std::max(0, (GetTextRect().Width() - 2) / FCellW);
}

TPoint TScrCustomMemo::PixelToCell(int X, int Y) const {
  const TRect r = GetTextRect();
  const int dx = X - r.Left - 2, dy = Y - r.Top - 2;
  // Plain division rounds towards zero and would put a point just above the text into row 0. This
  // rounds down: -3 with cells of 16 gives -1. Callers therefore have to expect negative cells.
  auto divFloor = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  // A click in the right half of a cell puts the caret after it.
  const int col = FCellW > 0 ? divFloor(dx + FCellW / 2, FCellW) : 0;
  const int row = FCellH > 0 ? divFloor(dy, FCellH) : 0;
  return TPoint(col, row);
}

// Row isn't checked: a negative one or one below the page gives a rectangle outside the text area.
TRect TScrCustomMemo::RowRect(int Row) const {
  const TRect r = GetTextRect();
  const int top = r.Top + 2 + Row * FCellH;
  return TRect(r.Left, top, r.Right, top + FCellH);
}

// Row counts from the top of the view. The result is -1 above the view or past the end of the
// text, which callers have to test for.
int TScrCustomMemo::RowToLine(int Row) const {
  const int count = Lines()->Count();
  if (Row < 0) return -1;
  // A text without lines still shows its first, empty line to type in.
  if (count == 0) return Row == 0 ? 0 : -1;
  if (!FoldColumnShown()) {
    // The sum is made in 64 bits, so that a very large row can't overflow before it is compared
    // with the count.
    const int64_t line = int64_t(FCore->TopLine()) + Row;
    return line < count ? int(line) : -1;
  }
  const int vis = FCore->LineIndexToVisIndex(FCore->TopLine()) + Row;
  const int last = FCore->LineIndexToVisIndex(count - 1);
  return vis <= last ? FCore->VisIndexToLineIndex(vis) : -1;
}

// The reverse of RowToLine, but without its range check: a line above the view gives a negative
// row, which PlaceCaret tests for.
int TScrCustomMemo::LineToRow(int Line) const {
  if (!FoldColumnShown()) return Line - FCore->TopLine();
  return FCore->LineIndexToVisIndex(Line) - FCore->LineIndexToVisIndex(FCore->TopLine());
}

TPoint TScrCustomMemo::MouseToCursor(int X, int Y) const {
  const TPoint cell = PixelToCell(X, Y);
  const int count = Lines()->Count();
  // A point above the text counts as the first shown row and one below the last line as the last
  // line, so dragging outside still gives a line. The column isn't limited to the line's length
  // here.
  int line = RowToLine(std::max(0, cell.Y));
  if (line < 0) line = std::max(0, count - 1);
  return TPoint(std::max(0, FCore->LeftCol() + cell.X), line);
}

namespace {

// What a face measures in an editor. A face measures the same wherever it is set, and the
// editors of a window mostly show one face that they set several times while they are made.
struct TFaceCells {
  QFont Face;  // as set, before a face of letters of unequal width gives way
  // Kept beside the face because Face is taken before the style is set; the two together are the
  // key of a measurement.
  uint8_t Style = 0;
  bool GivesWay = false;
  // The width of a W without any style, which NoRealFixedWidth compares with bold, while CellW and
  // CellH are measured in the style that is set.
  int RegularW = 0;
  QFont RegularFace;
  int CellW = 1, CellH = 1;
};

TRecentMeasures<TFaceCells, 16>& MeasuredFaces() {
  // Each thread keeps its own list, so finding and adding need no lock.
  static thread_local TRecentMeasures<TFaceCells, 16> faces;
  return faces;
}

const String FixedFace = QStringLiteral("FixedSys");

}  // namespace

void TScrCustomMemo::UpdateFontMetrics() {
  TCanvas* c = Canvas();
  TMemoFontSettings& f = Settings().Font;
  c->Font()->SetName(f.Name);
  c->Font()->SetSize(f.Size);
  c->Font()->SetColor(TColor(f.Color));
  // The style is cleared so that the face is looked up, and its regular width measured, without
  // bold or italic; the style is set again in both branches below.
  c->Font()->SetStyle({});
  const QFont face = c->Font()->QtFont();
  auto& measured = MeasuredFaces();
  const TFaceCells* known = measured.Find(
      [&](const TFaceCells& M) { return M.Style == f.Style && M.Face == face; });
  TFaceCells cells;
  // A known face saves the measuring, but the canvas still needs its font, so the change to the
  // fixed face and the style are repeated here.
  if (known) {
    cells = *known;
    if (cells.GivesWay) c->Font()->SetName(FixedFace);
    c->Font()->SetStyle(FontStylesOf(f.Style));
  } else {
    cells.Face = face;
    cells.Style = f.Style;
    // Columns are cells: a font whose letters differ in width gives way to the fixed one.
    cells.GivesWay = c->TextWidth(QStringLiteral("W")) != c->TextWidth(QStringLiteral("i"));
    if (cells.GivesWay) c->Font()->SetName(FixedFace);
    cells.RegularW = c->TextWidth(QStringLiteral("W"));
    cells.RegularFace = c->Font()->QtFont();
    c->Font()->SetStyle(FontStylesOf(f.Style));
    const TSize s = c->TextExtent(QStringLiteral("W"));
    // Other methods divide by the cell size, so a font that measures 0 still gives a cell of 1 by
    // 1.
    cells.CellW = std::max(1, s.cx);
    cells.CellH = std::max(1, s.cy);
    measured.Add(cells);
  }
  // The replacement is written back to the settings, so they name the face that is really used,
  // and the next call starts from it.
  if (cells.GivesWay) f.Name = FixedFace;
  FRegularW = cells.RegularW;
  FRegularFace = cells.RegularFace;
  // The answer for bold belongs to the previous face and is measured again when next asked for.
  FNoRealFixedWidth.reset();
  FCellW = cells.CellW;
  FCellH = cells.CellH;
}

// Some fixed faces are wider in bold: the painter then draws keywords without bold.
bool TScrCustomMemo::NoRealFixedWidth() {
  // Measured on the first question after UpdateFontMetrics and then kept, so painting doesn't
  // repeat it.
  if (!FNoRealFixedWidth) {
    QFont bold = FRegularFace;
    bold.setBold(true);
    FNoRealFixedWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("W")) != FRegularW;
  }
  return *FNoRealFixedWidth;
}

// ---- undo, clipboard, selection -------------------------------------------------------------

void TScrCustomMemo::SelectAll() {
  FCore->SelectAll();
  Invalidate();
}
String TScrCustomMemo::Selection() const { return FCore->Selection(); }
bool TScrCustomMemo::HasSelection() const { return FCore->HasSelection(); }

void TScrCustomMemo::Undo() {
  // Undoing can move the caret to another line, so the line before it is kept for CaretMoved,
  // which reports the change and scrolls there.
  const int old = FCore->CurY();
  FCore->Undo();
  CaretMoved(old);
  Invalidate();
}

void TScrCustomMemo::Redo() {
  const int old = FCore->CurY();
  FCore->Redo();
  CaretMoved(old);
  Invalidate();
}

bool TScrCustomMemo::CanUndo() const { return FCore->CanUndo(); }
bool TScrCustomMemo::CanRedo() const { return FCore->CanRedo(); }

bool TScrCustomMemo::CanCut() const { return FCore->SelLength() >= 1 && !ReadOnly(); }
bool TScrCustomMemo::CanCopy() const { return FCore->SelLength() > 0; }
bool TScrCustomMemo::CanPaste() { return FCore->CanEdit(); }

void TScrCustomMemo::ClearUndoRedo() { FCore->ClearUndoList(); }

void TScrCustomMemo::ClipboardCopy() {
  bool allow = true;
  DoClipboardAction(caCopy, allow);
  if (allow) FCore->CopyToClipBoard();
}

void TScrCustomMemo::ClipboardCut() {
  bool allow = true;
  DoClipboardAction(caCut, allow);
  // The event comes before these tests, so OnClipboardAction is called even when the editor is
  // read-only and the cut then doesn't happen.
  if (!allow || FCore->ReadOnly() || !FCore->CanEdit()) return;
  const int old = FCore->CurY();
  FCore->CutToClipBoard();
  CaretMoved(old);
  Invalidate();
}

void TScrCustomMemo::ClipboardPaste() {
  bool allow = true;
  DoClipboardAction(caPaste, allow);
  if (!allow || FCore->ReadOnly() || !FCore->CanEdit()) return;
  const int old = FCore->CurY();
  FCore->PasteFromClipBoard();
  // The styler set on this editor decides whether pasted text is formatted, while Format works
  // with the core's active styler. Formatting comes before CaretMoved, so the view follows the
  // caret's final place.
  if (TScrCustomMemoStyler* own = FCore->SyntaxStyles(); own && own->AutoFormatAfterPaste())
    Format();
  CaretMoved(old);
  Invalidate();
}

void TScrCustomMemo::Format() {
  const TScrCustomMemoStyler* styler = FCore->ActiveStyler();
  if (!styler || !styler->CanFormat()) return;
  if (FCore->ReadOnly() || !FCore->CanEdit()) return;
  const int x = FCore->CurX(), y = FCore->CurY();
  // The whole text is replaced through the editing core, as one undo step that keeps the
  // steps before it (a paste then stays undoable on its own).
  const TSelectionMode mode = FCore->SelectionMode();
  // The text is selected in plain text mode so that SelectAll yields running text whatever mode
  // the user had; that mode is restored below. The user's own selection isn't restored.
  FCore->SetSelectionMode(smText);
  FCore->SelectAll();
  const String before = FCore->Selection();
  const String after = styler->FormatText(before);
  // Text that is already formatted is left alone, so no empty undo step appears.
  if (after != before) {
    TUndoGroupGuard group(FCore->UndoList());
    FCore->SetSelection(after);
  }
  FCore->ClearSelection();
  FCore->SetSelectionMode(mode);
  FCore->SetCurY(std::min(y, Lines()->Count() - 1));
  FCore->SetCurX(x);
  Invalidate();
}

void TScrCustomMemo::DoClipboardAction(TMemoClipboardAction Action, bool& Allow) {
  if (OnClipboardAction) OnClipboardAction(this, Action, Allow);
}

void TScrCustomMemo::WMCopy(TMessage&) { CopyCommand(); }
void TScrCustomMemo::WMCut(TMessage&) { CutCommand(); }
void TScrCustomMemo::WMPaste(TMessage&) { PasteCommand(); }

void TScrCustomMemo::EMGetSel(TMessage& Message) {
  // The selection as offsets; a caller that lends two integers gets them filled in.
  const int start = FCore->SelStart(), end = start + FCore->SelLength();
  if (int* p = TMessageData::Find<int>(Message.WParam)) *p = start;
  if (int* p = TMessageData::Find<int>(Message.LParam)) *p = end;
  // The result has 16 bits for each offset, so a start of 70000 comes back as 4464. The integers
  // filled in above carry the full values.
  Message.Result = LRESULT(uint32_t(start & 0xFFFF) | (uint32_t(end & 0xFFFF) << 16));
}

// ---- focus and caret ------------------------------------------------------------------------

void TScrCustomMemo::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // The high bit of the key state means that the key is down. With Ctrl held the editor doesn't
  // claim Tab, so Ctrl+Tab still moves on to another control.
  if (WantTab() && !(GetKeyState(VK_CONTROL) & 0x8000)) Message.Result |= DLGC_WANTTAB;
}

// A result of 1 says that the background is done; erasing it before each paint would make the text
// flicker.
void TScrCustomMemo::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TScrCustomMemo::WMSetFocus(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  // The flag must be set before PlaceCaret, which returns without it, and the caret is placed
  // before it is shown, so it doesn't appear in the wrong spot first. A hidden caret is still
  // created and moved, just never shown.
  CreateCaret(Handle(), 2, std::max(1, FCellH - 2));
  FCaretCreated = true;
  PlaceCaret();
  if (!Settings().HiddenCaret) ShowCaret(Handle());
  Invalidate();
}

void TScrCustomMemo::WMKillFocus(TMessage& Message) {
  DispatchInherited(TWinControl::OrvMessageMap, Message);
  // The user went elsewhere, or another window (a message box over the editor) took the
  // focus: the pop-ups go now, before that window's loop runs. The focus has landed by the
  // time the editor hears of its loss; a click on a pop-up itself keeps them.
  const bool onPopup =
      (FCompletion && FCompletion->Focused()) || (FParamHint && FParamHint->Focused());
  if (!Focused() && !onPopup) {
    CancelAutoCompletion();
    HideParameterHint();
  }
  // The system caret is shared between windows, so the editor gives it up with the focus. With the
  // flag cleared, PlaceCaret does nothing until the focus returns.
  if (FCaretCreated) DestroyCaret();
  FCaretCreated = false;
  Invalidate();
}

void TScrCustomMemo::PlaceCaret() {
  if (!FCaretCreated || !HandleAllocated()) return;
  const int row = LineToRow(FCore->CurY());
  const TRect r = GetTextRect();
  const int x = r.Left + 2 + (FCore->CurX() - FCore->LeftCol()) * FCellW;
  // The caret is two pixels shorter than a cell, so the extra 1 leaves one pixel free above and
  // below it.
  const int y = r.Top + 2 + row * FCellH + 1;
  // A caret outside the view is moved away rather than hidden, since HideCaret and ShowCaret calls
  // add up and would have to be kept in balance. The extra row allows for one that shows partly at
  // the bottom.
  if (row < 0 || row >= VisibleRowCount() + 1 || x < r.Left) SetCaretPos(-100, -100);
  else SetCaretPos(x, y);
}

}  // namespace orv
