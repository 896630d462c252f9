/*
 * Puts a source-level debugger window over a script engine: it hooks the scripter's debug,
 * running, pause and compile-error events, shows the source with its breakpoints and executable
 * lines marked, and turns menu, button and shortcut commands into calls that run, step or halt.
 * Commands that let the script go on pass through BeginCommand and SourceChangeCheck, which
 * compile edited text first or ask whether to restart a live run. A run executes inside the
 * command that started it, so ScriptDebug keeps the window alive by handling a message per event.
 * FRunDepth, FDebugAction and FReleasePending hold back a close or a repeated command until that
 * run has unwound. The component at the end shows the form, modal for an idle scripter and
 * modeless for a running one.
 */
#include "ide/ide_debugger_dialog.h"

#include "ide/ide_breakpoints.h"
#include "ide/ide_debugger_prompts.h"
#include "ide/ide_memo.h"
#include "ide/ide_watch_viewer.h"
#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/hints.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/timer.h"
#include "platform/rtl/dateutils.h"
#include "source/core/code_insight.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QMenu>

#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TDebugForm, "IDEScriptDebugger")
ORV_IMPLEMENT_CLASS(TatScriptDebugger, "IDEScriptDebugger")

ORV_MESSAGE_MAP(TDebugForm, TCustomForm, ORV_MESSAGE(WM_DEBUGACTION, WMDebugAction),
                ORV_MESSAGE(WM_CLOSE, WMCloseWindow))

namespace {

// Caption of the first item in the routines menu. RoutineItemClick turns it into an empty
// FRoutineToRun, the value that UpdateRoutineChecks matches to item 0.
const char* const MainBlockCaption = "(main block)";

// Tool-bar glyphs by the actions' image indexes (4 to 16).
enum TGlyphShape { gsNone, gsDot, gsTriangle, gsBars, gsSquare, gsArrow, gsStep, gsWatch };
struct TDebuggerGlyph {
  TGlyphShape Shape;
  TColor Color;
};
// The position in this table is the image index, so the four empty entries at the front must stay:
// acRun asks for image 9 and gets the tenth entry, the triangle. A new glyph goes at the end, or
// the indexes in CreateActions shift.
constexpr TDebuggerGlyph Glyphs[] = {
    {gsNone, clNone},           {gsNone, clNone},           {gsNone, clNone},
    {gsNone, clNone},           {gsDot, TColor(0x2020D0)},  // 4 toggle breakpoint
    {gsWatch, TColor(0x8C6A1F)},                            // 5 add watch
    {gsWatch, TColor(0x707070)},                            // 6 evaluate
    {gsBars, TColor(0x8C6A1F)},                             // 7 pause
    {gsSquare, TColor(0x2020C0)},                           // 8 reset
    {gsTriangle, TColor(0x209020)},                         // 9 run
    {gsArrow, TColor(0x1F5FC8)},                            // 10 show execution point
    {gsStep, TColor(0x8C6A1F)},                             // 11 step over
    {gsStep, TColor(0x209020)},                             // 12 trace into
    {gsStep, TColor(0x9C3A8C)},                             // 13 run until return
    {gsDot, TColor(0x707070)},                              // 14 view breakpoints
    {gsWatch, TColor(0x9C3A8C)},                            // 15 view watches
    {gsTriangle, TColor(0x1F5FC8)},                         // 16 run to cursor
};

// Coordinates assume the 16 by 16 cell set up in FillActionImages. Each glyph gets a canvas of its
// own there, so the clear brush that gsWatch leaves behind reaches no other glyph.
void PaintGlyph(TCanvas* C, const TDebuggerGlyph& G) {
  C->Brush()->SetColor(G.Color);
  C->Pen()->SetColor(G.Color);
  switch (G.Shape) {
    case gsNone: break;
    case gsDot: C->Ellipse(3, 3, 13, 13); break;
    case gsTriangle: {
      const TPoint p[] = {{4, 2}, {13, 8}, {4, 14}};
      C->Polygon(p);
      break;
    }
    case gsBars:
      C->FillRect(TRect(3, 3, 7, 13));
      C->FillRect(TRect(9, 3, 13, 13));
      break;
    case gsSquare: C->FillRect(TRect(3, 3, 13, 13)); break;
    case gsArrow: {
      C->FillRect(TRect(2, 6, 9, 10));
      const TPoint p[] = {{8, 3}, {14, 8}, {8, 13}};
      C->Polygon(p);
      break;
    }
    case gsStep: {
      C->FillRect(TRect(2, 11, 14, 14));
      const TPoint p[] = {{4, 2}, {11, 2}, {11, 9}, {8, 6}, {5, 9}, {3, 7}, {6, 4}};
      C->Polygon(p);
      break;
    }
    // Two outlined rings; the clear brush keeps the mask colour inside them, so their middles come
    // out transparent.
    case gsWatch:
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetWidth(2);
      C->Ellipse(1, 5, 8, 12);
      C->Ellipse(9, 5, 16, 12);
      C->Pen()->SetWidth(1);
      break;
  }
}

// Each glyph is painted on a fuchsia ground that AddMasked turns transparent, so no glyph may
// itself use clFuchsia. A gsNone entry still adds a blank image, which keeps the list's indexes in
// step with the table.
void FillActionImages(TImageList* AImages) {
  AImages->SetSize(16, 16);
  for (const TDebuggerGlyph& glyph : Glyphs) {
    TBitmap bitmap(16, 16);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, 16, 16));
    PaintGlyph(canvas, glyph);
    AImages->AddMasked(&bitmap, clFuchsia);
  }
}

// The type of a hinted value, after its text.
String TypeSuffix(TVarType AType) {
  switch (AType) {
    // Script integers are 64-bit here and script strings UTF-16: they hint as the script's
    // Integer and string types.
    case varInteger:
    case varInt64: return QStringLiteral(": integer");
    case varDouble: return QStringLiteral(": double");
    case varDate: return QStringLiteral(": TDateTime");
    case varBoolean: return QStringLiteral(": boolean");
    case varByte: return QStringLiteral(": byte");
    case varWord: return QStringLiteral(": word");
    case varString:
    case varUString: return QStringLiteral(": string");
    case varArray: return QStringLiteral(": array");
    // Other types get no suffix, so the hint ends after the value itself.
    default: return {};
  }
}

}  // namespace

// ---- Form -------------------------------------------------------------------------------------

TDebugForm::TDebugForm(TComponent* AOwner) : TForm(AOwner, 0) {
  SetName(QStringLiteral("DebugForm"));
  SetCaption(QStringLiteral("Script Debugger"));
  SetBounds(Left(), Top(), 566, 460);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  // The order of creation matters: the actions and menus take FImages, the tool bar takes the
  // actions, and the editor takes the styler and the pop-up menu. The status bar comes before the
  // editor because the editor's events write to its panels.
  FImages = new TImageList(this);
  FImages->SetName(QStringLiteral("ImageList1"));
  FillActionImages(FImages);
  FPascalStyler = new TScrPascalMemoStyler(this);
  FPascalStyler->SetName(QStringLiteral("AdvPascalMemoStyler1"));
  FBasicStyler = new TScrBasicMemoStyler(this);
  FBasicStyler->SetName(QStringLiteral("AdvBasicMemoStyler1"));
  CreateActions();
  CreateMenusAndToolBar();
  CreateStatusBar();
  CreateEditor();
  FWatchViewer = new TfmWatchViewer(this);
  FTimer = new TTimer(this);
  FTimer->SetName(QStringLiteral("Timer1"));
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(Bind<&TDebugForm::TimerTick>(this));
  OnCloseQuery = Bind<&TDebugForm::FormCloseQuery>(this);
  OnClose = Bind<&TDebugForm::FormClose>(this);
  // Sets the first enabled states before any event arrives. With no scripter yet this counts as
  // not running, so the run and step actions are enabled while Pause and Reset are not.
  ActionControl();
}

TDebugForm::~TDebugForm() {
  // The scripter can outlive the form, so its events must stop pointing here before the form's
  // members go.
  ReleaseScripter();
  // The memo is owned by the form and goes after this body, so messages may still reach it; they
  // must no longer pass through a method of this form. FMemo is null if Notification has already
  // seen it removed.
  if (FMemo) FMemo->WindowProc = FMemoWindowProc;
}

// A shortcut of 0 means none. The caption doubles as the hint, which the tool bar buttons copy
// later.
TAction* TDebugForm::NewAction(const char* AName, const char* ACaption, uint16_t AShortCut,
                               int AImage, TNotifyEvent AExecute) {
  auto* action = new TAction(this);
  action->SetName(QString::fromLatin1(AName));
  action->SetCaption(QString::fromLatin1(ACaption));
  action->SetHint(QString::fromLatin1(ACaption));
  action->SetShortCut(AShortCut);
  action->SetImageIndex(AImage);
  action->OnExecute = AExecute;
  action->SetActionList(FActions);
  return action;
}

void TDebugForm::CreateActions() {
  FActions = new TActionList(this);
  FActions->SetName(QStringLiteral("ActionList1"));
  FActions->SetImages(FImages);
  // One update handler serves the whole list, since the enabled states depend on each other and
  // are set together in ActionControl.
  FActions->OnUpdate = Bind<&TDebugForm::ActionListUpdate>(this);
  const TNotifyEvent execute = Bind<&TDebugForm::ActionExecute>(this);
  acRun = NewAction("acRun", "Run", ShortCut(VK_F9, {}), 9, execute);
  acStepOver = NewAction("acStepOver", "Step over", ShortCut(VK_F8, {}), 11, execute);
  acTraceInto = NewAction("acTraceInto", "Trace into", ShortCut(VK_F7, {}), 12, execute);
  acRunTo = NewAction("acRunTo", "Run to cursor", ShortCut(VK_F4, {}), 16, execute);
  acReturn = NewAction("acReturn", "Run until return", ShortCut(VK_F11, {ssShift}), 13, execute);
  acShowExec = NewAction("acShowExec", "Show execution point", 0, 10, execute);
  acPause = NewAction("acPause", "Pause", ShortCut(VK_F9, {ssShift}), 7, execute);
  acReset = NewAction("acReset", "Script reset", ShortCut(VK_F2, {ssCtrl}), 8, execute);
  acEvaluate = NewAction("acEvaluate", "Evaluate/modify", ShortCut(VK_F7, {ssCtrl}), 6, {});
  acAddWatch = NewAction("acAddWatch", "Add watch", ShortCut(VK_F5, {ssCtrl}), 5, execute);
  acViewWatch =
      NewAction("acViewWatch", "View watches", ShortCut('W', {ssCtrl, ssAlt}), 15, execute);
  acToggleBreak =
      NewAction("acToggleBreak", "Toggle breakpoint", ShortCut(VK_F5, {}), 4, execute);
  acViewBreak =
      NewAction("acViewBreak", "View breakpoints", ShortCut('B', {ssCtrl, ssAlt}), 14, {});
}

// The actions share this handler and are told apart by identity, so a new action bound to it needs
// a branch here to have an effect.
void TDebugForm::ActionExecute(TObject* Sender) {
  if (Sender == acRun) Run();
  else if (Sender == acStepOver) StepOver();
  else if (Sender == acTraceInto) TraceInto();
  else if (Sender == acRunTo) RunToCursor();
  else if (Sender == acReturn) RunUntilReturn();
  else if (Sender == acShowExec) ShowExecutionPoint();
  else if (Sender == acPause) Pause();
  else if (Sender == acReset) Reset();
  else if (Sender == acAddWatch) AddWatch();
  else if (Sender == acViewWatch) ViewWatches();
  else if (Sender == acToggleBreak) ToggleBreakpoint();
}

// The tool buttons are not linked to their actions. FActionButtons pairs them: the click is looked
// up here, and ActionControl copies the enabled state back.
void TDebugForm::ToolButtonClick(TObject* Sender) {
  for (auto [button, action] : FActionButtons)
    if (button == Sender) action->Execute();
}

void TDebugForm::ActionListUpdate(TBasicAction*, bool& Handled) {
  ActionControl();
  // Tells the action list that the update is done, so it does not go on to update the single
  // action.
  Handled = true;
}

void TDebugForm::CreateMenusAndToolBar() {
  // The debug menu and the editor's pop-up menu list the actions in this order; nil is a
  // separator.
  TAction* const order[] = {acRun,      nullptr,    acStepOver,  acTraceInto,   acRunTo,
                            acReturn,   acShowExec, acPause,     acReset,       nullptr,
                            acEvaluate, acAddWatch, acViewWatch, acToggleBreak, acViewBreak};
  // Called once for each menu, because a menu item has one parent; the two sets of items share the
  // same actions and so their captions, shortcuts and states.
  const auto fill = [&](TMenuItem* AParent) {
    for (TAction* action : order) {
      auto* item = new TMenuItem(this);
      if (action)
        item->SetAction(action);
      else
        item->SetCaption(QStringLiteral("-"));
      AParent->Add(item);
    }
  };
  FMainMenu = new TMainMenu(this);
  FMainMenu->SetName(QStringLiteral("MainMenu1"));
  FMainMenu->SetImages(FImages);
  auto* debug = new TMenuItem(this);
  debug->SetCaption(QStringLiteral("&Debug"));
  FMainMenu->Items()->Add(debug);
  fill(debug);
  SetMenu(FMainMenu);
  FEditorMenu = new TPopupMenu(this);
  FEditorMenu->SetName(QStringLiteral("PopupMenu1"));
  FEditorMenu->SetImages(FImages);
  fill(FEditorMenu->Items());
  FRoutinesMenu = new TPopupMenu(this);
  FRoutinesMenu->SetName(QStringLiteral("pmRoutines"));

  FToolBar = new TToolBar(this);
  FToolBar->SetName(QStringLiteral("ToolBar1"));
  FToolBar->SetParent(this);
  FToolBar->SetFlat(true);
  FToolBar->SetImages(FImages);
  int left = 0;
  const auto button = [&](TAction* AAction, bool AVisible = true) {
    auto* b = new TToolButton(this);
    // Set before the parent, with a larger value for each button (100, 200, 300 and so on), so
    // that each new one lies to the right of those already there.
    b->SetLeft(left += 100);
    b->SetParent(FToolBar);
    if (!AAction) {
      b->SetStyle(tbsSeparator);
      b->SetWidth(8);
      return b;
    }
    // Drops the "ac" prefix: acRun gives tbRun.
    b->SetName(QStringLiteral("tb") + AAction->Name().mid(2));
    b->SetImageIndex(AAction->ImageIndex());
    b->SetHint(AAction->Hint());
    b->SetShowHint(true);
    b->SetVisible(AVisible);
    b->OnClick = Bind<&TDebugForm::ToolButtonClick>(this);
    FActionButtons.emplace_back(b, AAction);
    return b;
  };
  // The button itself runs the chosen routine; its arrow opens the routines menu, which
  // RebuildRoutinesMenu fills and in which a click chooses without running.
  TToolButton* run = button(acRun);
  run->SetStyle(tbsDropDown);
  run->SetDropdownMenu(FRoutinesMenu);
  TAction* const buttons[] = {acPause,     nullptr,  acShowExec,    acReset,     acStepOver,
                              acTraceInto, acReturn, acRunTo,       nullptr,     acToggleBreak,
                              acViewBreak, acAddWatch, acViewWatch};
  for (TAction* action : buttons) button(action);
  // Hidden, but still paired with its action, so its enabled state follows along with the others.
  button(acEvaluate, false);
}

void TDebugForm::CreateStatusBar() {
  FStatusBar = new TStatusBar(this);
  FStatusBar->SetName(QStringLiteral("StatusBar1"));
  FStatusBar->SetParent(this);
  // The panels are addressed by index elsewhere: 0 cursor position, 1 insert or overwrite, 2 time
  // and date, 3 to 5 the NUM, CAP and SCRL locks. A change of order here must be made there too.
  for (int width : {50, 200, 120, 50, 50, 50}) FStatusBar->Panels()->Add()->SetWidth(width);
}

void TDebugForm::CreateEditor() {
  FMemo = new TScrMemo(this);
  FMemo->SetName(QStringLiteral("AdvMemo1"));
  FMemo->SetParent(this);
  FMemo->SetAlign(alClient);
  // A reference to the memo's own settings, changed in place; UpdateFontMetrics and
  // SettingsChanged below make the memo take them up.
  TScrMemoSettings& s = FMemo->Settings();
  s.ActiveLineSettings.ShowActiveLine = true;
  s.ActiveLineSettings.ShowActiveLineIndicator = true;
  s.AutoHintParameterPosition = hpBelowCode;
  s.Gutter.DigitCount = 4;
  s.Font.Name = QStringLiteral("Courier New");
  s.Font.Size = 10;  // height -13 at 96 DPI
  s.ShowRightMargin = true;
  s.SmartTabs = false;
  s.TrimTrailingSpaces = false;
  s.WordWrap = wwNone;
  FMemo->Core()->SetTabSize(4);
  FMemo->Core()->SetUndoLimit(100);
  FMemo->Core()->SmartTabs = false;
  FMemo->Core()->AutoCorrect().Active = true;
  FMemo->Core()->CodeFolding().SetEnabled(false);
  FMemo->Core()->TrimTrailingSpaces = false;
  FMemo->SelColor = clWhite;
  FMemo->SelBkColor = clNavy;
  FMemo->UpdateFontMetrics();
  FMemo->SettingsChanged();
  // The default until a script is loaded. LoadSourceIntoEditor replaces it for Basic and leaves
  // the current styler for a script that is neither Basic nor Pascal.
  FMemo->SetSyntaxStyles(FPascalStyler);
  FMemo->SetPopupMenu(FEditorMenu);
  FMemo->SetShowHint(true);
  FMemo->OnChange = Bind<&TDebugForm::MemoChange>(this);
  FMemo->OnCursorChange = Bind<&TDebugForm::MemoCursorChange>(this);
  FMemo->OnGutterClick = Bind<&TDebugForm::MemoGutterClick>(this);
  FMemo->OnOverwriteToggle = Bind<&TDebugForm::MemoOverwriteToggle>(this);
  FMemo->OnGetAutoCompletionList = Bind<&TDebugForm::MemoCompletionList>(this);
  // The value hints answer the editor's hint request.
  FMemoWindowProc = FMemo->WindowProc;
  // The saved procedure still handles every message except the hint request, and the destructor
  // puts it back.
  FMemo->WindowProc = Bind<&TDebugForm::MemoWindowProc>(this);
}

void TDebugForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The scripter is being destroyed, so its events are not restored; the pointers are just
  // dropped. Otherwise a later ReleaseScripter would write to a dead object.
  if (AComponent == FScripter) {
    FScripter = nullptr;
    FPauseMachine = nullptr;
    FPreviousScript = nullptr;
  }
  if (AComponent == FMemo) FMemo = nullptr;
}

// ---- Scripter -----------------------------------------------------------------------------

void TDebugForm::ReleaseScripter() {
  // Puts back the handlers that SetScripter saved, so whoever listened before the debugger hears
  // the events again. A second call finds no scripter and does nothing.
  if (!FScripter) return;
  FScripter->OnSingleDebugHook = FOldDebugHook;
  FScripter->OnRunningChanged = FOldRunningChanged;
  FScripter->OnCompileError = FOnCompileError;
  if (FPauseMachine) FPauseMachine->OnPauseChanged = FOldPauseChanged;
  FScripter->RemoveFreeNotification(this);
  FScripter = nullptr;
  FPauseMachine = nullptr;
  FPreviousScript = nullptr;
}

void TDebugForm::SetScripter(TatCustomScripter* Value) {
  if (Value == FScripter) return;
  // Must come before the new handlers are saved below, since the FOld fields still hold those of
  // the previous scripter until they are given back.
  ReleaseScripter();
  FScripter = Value;
  FWatchViewer->SetScripter(Value);
  if (!FScripter) return;
  FScripter->FreeNotification(this);
  TatScript* script = FScripter->CurrentScript();
  LoadSourceIntoEditor(script);
  // The old handlers are read before they are replaced. Done the other way round, ReleaseScripter
  // would put the form's own methods back.
  FOldDebugHook = FScripter->OnSingleDebugHook;
  FOldRunningChanged = FScripter->OnRunningChanged;
  FOnCompileError = FScripter->OnCompileError;
  // One handler serves the debug hook and the running and pause changes, since the response is the
  // same: show the position, update the actions, handle a message.
  const TNotifyEvent debug = Bind<&TDebugForm::ScriptDebug>(this);
  FScripter->OnSingleDebugHook = debug;
  FScripter->OnRunningChanged = debug;
  FScripter->OnCompileError = Bind<&TDebugForm::ScriptError>(this);
  // The machine is remembered rather than looked up again, because the current script may change
  // later and the pause handler must be restored on the machine it was taken from.
  FPauseMachine = script ? script->VirtualMachine() : nullptr;
  if (FPauseMachine) {
    FOldPauseChanged = FPauseMachine->OnPauseChanged;
    FPauseMachine->OnPauseChanged = debug;
  }
  // The styler completes the names the scripter offers at the start of an empty text.
  TStringList* words = (FMemo->SyntaxStyles() ? FMemo->SyntaxStyles() : FPascalStyler)
                           ->AutoCompletion();
  words->Clear();
  if (script) {
    TScripterCodeInsight insight(script, String());
    int defaultIndex = -1;
    for (const TCodeCompletionItem& item : insight.CreateCodeCompletionList(0, defaultIndex))
      words->Add(item.Text);
  }
  try {
    // While a script already runs, Prepare skips the compile and only marks the lines, so
    // attaching to a live run does not disturb its code.
    Prepare(true);
  } catch (const std::exception&) {
    // A script that does not compile yet is still shown; ScriptError has told the user.
  }
}

void TDebugForm::LoadSourceIntoEditor(TatScript* AScript) {
  // ShowExecutionPoint compares against this to notice that the current script has changed and the
  // text must be reloaded.
  FPreviousScript = AScript;
  // While this is above zero MemoChange ignores changes, so loading a source does not count as an
  // edit. The scope guard lowers it again even if the assignment throws.
  auto updating = ScopedIncrement(FUpdatingMemo);
  if (AScript)
    FMemo->Lines()->Assign(AScript->SourceCode());
  else
    FMemo->Lines()->Clear();
  if (Is<TatBasicScript>(AScript))
    FMemo->SetSyntaxStyles(FBasicStyler);
  else if (Is<TatPascalScript>(AScript))
    FMemo->SetSyntaxStyles(FPascalStyler);
}

// Brings the script and the editor into step: with ARecompile the text goes to the scripter and is
// compiled, and in either case the marks and the routines menu are rebuilt from the script.
void TDebugForm::Prepare(bool ARecompile) {
  if (!FScripter) return;
  if (ARecompile && !FScripter->Running()) {
    // The marks followed the edits; the breaks stand where they are now.
    if (FModified && FScripter->CurrentScript())
      SetUserBreaks(FScripter->CurrentScript()->Breaks(), MarkedBreakLines(FMemo->Lines()));
    FScripter->SetSourceCode(FMemo->Lines());
    FScripter->Compile();
    FScripter->SolveAbsoluteAddressing();
    if (!FScripter->ExpandedDebugInfo()) FScripter->ExpandDebugInfo(false);
  }
  TScrMemoCore* core = FMemo->Core();
  core->ClearBreakpoints();
  if (TatScript* script = FScripter->CurrentScript()) {
    TatScriptBreaks* breaks = script->Breaks();
    for (int i = 0; i < breaks->Count(); ++i) {
      const int line = breaks->Items(i)->Line() - 1;
      if (line >= 0 && line < FMemo->Lines()->Count()) core->SetBreakPoint(line, true);
    }
  }
  DisplayLineAttr();
  // Not reached when the compile throws, so the edit stays pending and the next command compiles
  // again.
  FModified = false;
  RebuildRoutinesMenu();
  UpdateRoutineChecks();
}

void TDebugForm::DisplayLineAttr() {
  // Forgets the highlighted line, so the next ShowExecutionPoint during a run finds a difference,
  // draws it again and refreshes the watches.
  FMemo->SetActiveLine(-1);
  // Marks are no text change: one repaint afterwards.
  TScrMemoCore* core = FMemo->Core();
  core->ClearExecutableLines();
  TatScript* script = FScripter ? FScripter->CurrentScript() : nullptr;
  TSimplifiedCode* first = script ? script->FirstInstruction() : nullptr;
  const int count = FMemo->Lines()->Count();
  // Walks the whole linked list of instructions. Several may belong to one line, which is then
  // just marked again; ToggleBreakAt accepts breakpoints on the lines marked here and on no
  // others.
  for (TSimplifiedCode* i = first; i; i = i->Next()) {
    const int line = InstructionLine(i);
    if (IsValidInstruction(first, i) && line >= 0 && line < count) core->SetExecutable(line, true);
  }
  FMemo->Invalidate();
}

void TDebugForm::RebuildRoutinesMenu() {
  TMenuItem* items = FRoutinesMenu->Items();
  items->Clear();
  const auto add = [&](const String& ACaption) {
    auto* item = new TMenuItem(this);
    item->SetCaption(ACaption);
    item->SetRadioItem(true);
    item->OnClick = Bind<&TDebugForm::RoutineItemClick>(this);
    items->Add(item);
  };
  // Must stay the first item: UpdateRoutineChecks checks index 0 when no routine is chosen. It is
  // there even without a script.
  add(QString::fromLatin1(MainBlockCaption));
  TatScriptInfo* info = FScripter && FScripter->CurrentScript() ? FScripter->ScriptInfo() : nullptr;
  if (!info) return;
  for (int i = 0; i < info->Routines()->Count(); ++i) {
    const String& name = info->Routines()->Items(i)->Name();
    if (name != QLatin1String("___MAIN___")) add(name);
  }
}

void TDebugForm::UpdateRoutineChecks() {
  // A chosen name is dropped only once a compiled script shows that it has no such routine. Before
  // that it is kept, which lets Execute set the name ahead of the scripter.
  if (FScripter && FScripter->CurrentScript() && FScripter->Compiled() &&
      !FScripter->ScriptInfo()->RoutineByName(FRoutineToRun))
    FRoutineToRun.clear();
  TMenuItem* items = FRoutinesMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    // The menu may have put an accelerator mark into the caption, which would spoil the comparison
    // with the routine's name.
    const String caption = StripHotkey(item->Caption());
    item->SetChecked(FRoutineToRun.isEmpty()
                         ? i == 0
                         : SameIdentifier(caption, FRoutineToRun));
  }
}

void TDebugForm::RoutineItemClick(TObject* Sender) {
  auto* item = Is<TMenuItem>(Sender);
  if (!item) return;
  const String caption = StripHotkey(item->Caption());
  FRoutineToRun = caption == QLatin1String(MainBlockCaption) ? String() : caption;
  UpdateRoutineChecks();
}

void TDebugForm::SetRoutineToRun(const String& Value) {
  FRoutineToRun = Value;
  UpdateRoutineChecks();
}

// ---- Commands -------------------------------------------------------------------------------

bool TDebugForm::SourceChangeCheck() {
  // Returns true when the command may go on. Unedited text just gets its marks renewed, edited
  // text is compiled if nothing runs, and an edit during a run puts the choice to the user.
  const bool running = FScripter->Running();
  if (!FModified) {
    Prepare(false);
  } else if (running && FLastModifiedAnswer == mrNo) {
    // The run goes on with the code compiled before; the edit stays pending, so the text on
    // screen is compiled once nothing runs.
  } else if (running) {
    // The answer is kept until the next edit, when MemoChange clears it. After a "No" the user can
    // step on through the old code without being asked at each step.
    FLastModifiedAnswer = AskRestartModifiedScript();
    if (FLastModifiedAnswer == mrCancel) {
      // The command is given up entirely; left set, it would be posted by PendingAction when the
      // run ends.
      FDebugAction = daNone;
      return false;
    }
    if (FLastModifiedAnswer == mrYes) {
      // The action stays pending: it runs again once the halted run has returned.
      FScripter->Halt();
      return false;
    }
  } else {
    Prepare(true);
  }
  // The caller now carries the action out itself, so it must not stay behind for PendingAction to
  // repeat.
  FDebugAction = daNone;
  return true;
}

void TDebugForm::PendingAction() {
  if (FDebugAction == daNone) return;
  // Posted rather than called, so the command that has just finished returns before the action
  // starts again from the message loop.
  PostMessage(Handle(), WM_DEBUGACTION, WPARAM(FDebugAction), 0);
  FDebugAction = daNone;
}

// Goes through the normal command again and so through SourceChangeCheck, which now finds nothing
// running and compiles the edited text.
void TDebugForm::WMDebugAction(TMessage& Message) {
  switch (TDebugAction(Message.WParam)) {
    case daRun: Run(); break;
    case daTraceInto: TraceInto(); break;
    case daStepOver: StepOver(); break;
    case daReturn: RunUntilReturn(); break;
    case daRunTo: RunToCursor(); break;
    case daNone: break;
  }
}

void TDebugForm::StartRoutine() {
  // Returns when the run ends; the window may have been closed meanwhile.
  auto failed = ScopeExit([this] { ReleaseIfPending(); });
  {
    // The inner block lowers FRunDepth before ReleaseIfPending is reached, on return and on an
    // exception alike; with the depth still raised the form would not be released.
    auto running = ScopedIncrement(FRunDepth);
    FScripter->ExecuteSubroutine(FRoutineToRun);
  }
  // On a normal return the release is done by the next line instead, which needs its result: a
  // form that is being released must not post itself another command.
  failed.Dismiss();
  if (!ReleaseIfPending()) PendingAction();
}

// Carries out a close that FormClose put off. With nested runs it waits for the outermost, as the
// depth must be back at 0. Returns true if the form is on its way out.
bool TDebugForm::ReleaseIfPending() {
  if (FRunDepth > 0 || !FReleasePending) return false;
  FReleasePending = false;
  Release();
  return true;
}

bool TDebugForm::BeginCommand(TDebugAction AAction) {
  if (!FScripter) return false;
  // Set before the check, which may leave the action pending or clear it. The watch request lasts
  // until ShowExecutionPoint can use it up at a stop.
  FUpdateWatches = true;
  FDebugAction = AAction;
  return SourceChangeCheck();
}

void TDebugForm::Run() {
  if (!BeginCommand(daRun)) return;
  // A run that is merely paused goes on from this alone, inside the command that started it. A new
  // one is started only when nothing runs, with the paused state cleared so it does not stop at
  // once.
  FScripter->SetPaused(false);
  if (!FScripter->Running()) StartRoutine();
}

void TDebugForm::StepOver() { StepLine(daStepOver); }

void TDebugForm::TraceInto() { StepLine(daTraceInto); }

void TDebugForm::StepLine(TDebugAction AAction) {
  if (!BeginCommand(AAction)) return;
  // A new run needs this set beforehand to stop at its start, so the first step or trace shows
  // where the script begins; the two differ only once a run is live.
  FScripter->SetPaused(true);
  if (!FScripter->Running())
    StartRoutine();  // paused before its first line
  else if (AAction == daTraceInto)
    FScripter->DebugTraceIntoLine();
  else
    FScripter->DebugStepOverLine();
}

void TDebugForm::RunToCursor() {
  if (!BeginCommand(daRunTo)) return;
  FScripter->DebugRunToLine(FMemo->CurY() + 1);
  // If the user chose a restart while the script was going on, the action is still waiting and is
  // posted now.
  PendingAction();
}

void TDebugForm::RunUntilReturn() {
  if (!BeginCommand(daReturn)) return;
  FScripter->DebugRunUntilReturn();
  PendingAction();
}

void TDebugForm::Pause() {
  if (!FScripter) return;
  // Pause and Reset do not use BeginCommand, so they work with an edit pending and ask no question
  // about it.
  FUpdateWatches = true;
  FScripter->SetPaused(true);
}

void TDebugForm::Reset() {
  if (!FScripter) return;
  FUpdateWatches = true;
  if (FScripter->Running()) FScripter->HaltWholeRun();
  // With the machine no longer running this sets the active line to -1, which takes the highlight
  // away.
  ShowExecutionPoint();
}

void TDebugForm::ToggleBreakpoint() { ToggleBreakAt(FMemo->CurY()); }

void TDebugForm::ToggleBreakAt(int ALine) {
  if (!FScripter || !FScripter->CurrentScript()) return;
  TScrMemoCore* core = FMemo->Core();
  if (ALine < 0 || ALine >= FMemo->Lines()->Count() || !core->GetExecutable(ALine)) return;
  const bool on = !core->GetBreakPoint(ALine);
  core->SetBreakPoint(ALine, on);
  SetUserBreak(FScripter->CurrentScript()->Breaks(), ALine + 1, on);
  FMemo->Invalidate();
}

void TDebugForm::AddWatch() {
  FWatchViewer->Show();
  FWatchViewer->AddWatch();
}

void TDebugForm::ViewWatches() { FWatchViewer->Show(); }

// ---- Debug notifications -------------------------------------------------------------------

void TDebugForm::ScriptDebug(TObject*) {
  // Called from within the running script, so the position and buttons must be brought up to date
  // before the user can act on them in the message handled below.
  ShowExecutionPoint();
  ActionControl();
  // One turn of the message loop (it waits for a message when none is pending; the status
  // timer brings one at least every 200 ms).
  if (Application) Application->HandleMessage();
}

void TDebugForm::RefreshWatchesIfVisible() {
  if (FWatchViewer->Visible()) FWatchViewer->Refresh();
}

void TDebugForm::ShowExecutionPoint() {
  if (!FScripter) return;
  TatScript* script = FScripter->CurrentScript();
  // The script that is current can change under the form; the text must match before a line in it
  // is highlighted.
  if (script != FPreviousScript) LoadSourceIntoEditor(script);
  TatVirtualMachine* machine = script ? script->VirtualMachine() : nullptr;
  const int line = machine && machine->Running() ? InstructionLine(machine->NextInstruction()) : -1;
  // An unchanged line is left alone, so the cursor stays where the user put it and the watches are
  // not evaluated again at every event.
  if (line != FMemo->ActiveLine()) {
    FMemo->SetActiveLine(line);
    if (line >= 0 && line < FMemo->Lines()->Count()) FMemo->SetCurY(line);
    RefreshWatchesIfVisible();
  }
  // A command that lets the script go on asks for fresh values at the next stop; its own
  // unpausing passes here first and must not use the request up on the old values.
  if (FUpdateWatches && !(machine && machine->Running() && !FScripter->Paused())) {
    RefreshWatchesIfVisible();
    FUpdateWatches = false;
  }
}

// Works from three states: idle, running and paused. Starting and stepping need idle or paused,
// Pause needs running without a pause, Reset needs a run in either state, and the actions that
// look at a stopped script need paused.
void TDebugForm::ActionControl() {
  const bool running = FScripter && FScripter->Running();
  const bool paused = running && FScripter->Paused();
  for (TAction* a : {acRun, acStepOver, acTraceInto, acRunTo}) a->SetEnabled(!running || paused);
  acPause->SetEnabled(running && !paused);
  for (TAction* a : {acReturn, acShowExec, acEvaluate}) a->SetEnabled(running && paused);
  acReset->SetEnabled(running);
  for (TAction* a : {acAddWatch, acViewWatch, acToggleBreak}) a->SetEnabled(true);
  acViewBreak->SetEnabled(false);
  for (auto [button, action] : FActionButtons) button->SetEnabled(action->Enabled());
}

void TDebugForm::ScriptError(TObject*, String& msg, int row, int col, bool&) {
  if (!FShowErrors) return;
  ShowScriptErrorBox(msg);
  // The error's row counts from 1, the memo's from 0.
  FMemo->SetCursor(col, row - 1);
}

bool TDebugForm::ValueHint(const String& AToken, String& AHint) {
  // Only a paused routine is evaluated: a running one is between two instructions of its own.
  if (!FScripter || !FScripter->Running() || !FScripter->Paused() || AToken.trimmed().isEmpty())
    return false;
  const bool showErrors = FShowErrors;
  // The mouse often rests on words that are no expression, and evaluating one may raise a compile
  // error; this keeps ScriptError from putting up a box for it. The old value is restored after
  // the catch, so it comes back in both cases.
  FShowErrors = false;
  Variant value = Null();
  try {
    value = FScripter->EvaluateExpression(AToken);
    // A variable holding the integer 5 hints as "value = 5: integer". A null result gives no hint.
    if (!VarIsNull(value))
      AHint = QStringLiteral("value = ") + VarToStr(value) + TypeSuffix(VarType(value));
  } catch (const std::exception&) {
    // A token that is no expression here simply has no hint.
    value = Null();
  }
  FShowErrors = showErrors;
  return !VarIsNull(value);
}

// ---- Editor events -------------------------------------------------------------------------

void TDebugForm::MemoWindowProc(TMessage& Message) {
  if (Message.Msg != CM_HINTSHOW) {
    FMemoWindowProc(Message);
    return;
  }
  THintInfo* info = TMessageData::Find<THintInfo>(Message.LParam);
  // Suppresses the hint unless a value is found below, where 0 lets it show.
  Message.Result = 1;
  // Left of the text is the gutter, where a position matches no token.
  if (!info || info->CursorPos.X < FMemo->GetTextRect().Left) return;
  const TPoint cell = FMemo->MouseToCursor(info->CursorPos.X, info->CursorPos.Y);
  String hint;
  if (ValueHint(FMemo->Core()->TokenAtXY(cell.X, cell.Y), hint)) {
    info->HintStr = hint;
    Message.Result = 0;
  }
}

void TDebugForm::MemoChange(TObject*) {
  // Loading a source changes the text too, but is no edit by the user.
  if (FUpdatingMemo > 0) return;
  FModified = true;
  // A new edit makes an earlier answer void, so the next command during a run asks again.
  FLastModifiedAnswer = 0;
}

void TDebugForm::MemoCursorChange(TObject*) {
  FStatusBar->Panels()->Items(0)->SetText(
      QStringLiteral("%1:%2").arg(FMemo->CurX()).arg(FMemo->CurY()));
}

void TDebugForm::MemoGutterClick(TObject*, int LineNo) { ToggleBreakAt(LineNo); }

void TDebugForm::MemoOverwriteToggle(TObject*, bool&) {
  // Told before the switch: the panel shows the state it switches to.
  FStatusBar->Panels()->Items(1)->SetText(FMemo->Core()->Overwrite() ? QStringLiteral("Insert")
                                                                     : QStringLiteral("Overwrite"));
}

void TDebugForm::MemoCompletionList(TObject*, const String&, TStringList* AList) {
  TatScript* script = FScripter ? FScripter->CurrentScript() : nullptr;
  if (!script) return;
  // Works on the text as it stands in the editor, so names typed since the last compile can be
  // offered.
  TScripterCodeInsight insight(script, FMemo->Lines()->Text());
  int defaultIndex = -1;
  // The memo's offset counts from 0 and the completion position from 1.
  const int pos = FMemo->Core()->TextFromPos(FMemo->CurX(), FMemo->CurY()) + 1;
  AList->Clear();
  for (const TCodeCompletionItem& item : insight.CreateCodeCompletionList(pos, defaultIndex)) {
    int image = 0;
    const String text = CompletionEntryText(item, image);
    // The object slot carries the image number itself, not a pointer; it must not be dereferenced
    // or freed.
    AList->AddObject(text, reinterpret_cast<TObject*>(static_cast<intptr_t>(image)));
  }
}

void TDebugForm::DoShow() {
  TForm::DoShow();
  MemoCursorChange(this);
  // Shows the present state, the reverse of the test in MemoOverwriteToggle, which runs just
  // before the switch.
  FStatusBar->Panels()->Items(1)->SetText(FMemo->Core()->Overwrite() ? QStringLiteral("Overwrite")
                                                                     : QStringLiteral("Insert"));
  TimerTick(this);
}

void TDebugForm::TimerTick(TObject*) {
  TStatusPanels* panels = FStatusBar->Panels();
  const TDateTime now = Now();
  panels->Items(2)->SetText(TimeToStr(now) + QLatin1Char(' ') + DateToStr(now));
  const auto lock = [](int AKey, const char* AText) {
    // The low bit of the key state says whether the lock is on, whatever the key's position at the
    // moment.
    return (GetKeyState(AKey) & 1) ? QString::fromLatin1(AText) : String();
  };
  panels->Items(3)->SetText(lock(VK_NUMLOCK, "NUM"));
  panels->Items(4)->SetText(lock(VK_CAPITAL, "CAP"));
  panels->Items(5)->SetText(lock(VK_SCROLL, "SCRL"));
}

void TDebugForm::FormCloseQuery(TObject*, bool& CanClose) {
  // With nothing running CanClose keeps the value it came with. During a run any answer but yes
  // keeps the window open.
  if (!FScripter || !FScripter->Running()) return;
  CanClose = AskTerminateDebugSession() == mrYes;
}

// A modal window only sets its result when closed, and its modal loop, below the paused run,
// would not see it before the run ends: while a script runs it asks and halts here instead.
void TDebugForm::WMCloseWindow(TMessage&) {
  if (FormState().Contains(fsModal) && FScripter && FScripter->Running()) {
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) return;
    // Halting lets the run unwind and give control back to the modal loop; once it has ended, a
    // further close query finds nothing running and does not ask twice.
    FScripter->Halt();
  }
  Close();
}

void TDebugForm::FormClose(TObject*, TCloseAction& Action) {
  if (FScripter && FScripter->Running()) FScripter->Halt();
  // A modal window is freed by whoever showed it. A modeless one frees itself, but not while
  // a run it started is still on the stack: that run's command goes on once the run unwinds.
  if (FormState().Contains(fsModal)) return;
  if (FRunDepth > 0) {
    // StartRoutine sees this once its run has returned and releases the form then; until that
    // moment the window is just hidden.
    FReleasePending = true;
    Action = caHide;
  } else {
    Action = caFree;
  }
}

// ---- Component ------------------------------------------------------------------------------

TatScriptDebugger::TatScriptDebugger(TComponent* AOwner) : TComponent(AOwner) {}

// Takes back the free notification, so the scripter does not keep a dead component on its list.
TatScriptDebugger::~TatScriptDebugger() { SetScripter(nullptr); }

void TatScriptDebugger::SetScripter(TatCustomScripter* Value) {
  if (Value == FScripter) return;
  // The old scripter must stop notifying this component, and the new one must start, so that
  // Notification can clear the pointer when the scripter is freed.
  if (FScripter) FScripter->RemoveFreeNotification(this);
  FScripter = Value;
  if (FScripter) FScripter->FreeNotification(this);
}

void TatScriptDebugger::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FScripter) FScripter = nullptr;
}

void TatScriptDebugger::Execute() {
  if (!FScripter) throw Exception(QStringLiteral("No scripter engine assigned"));
  auto* form = new TDebugForm(Application);
  form->SetPosition(poScreenCenter);
  // The routine and the read-only state are set before the scripter, whose assignment loads the
  // text, compiles it and checks the routine's name against the result.
  form->SetRoutineToRun(FRoutineName);
  form->AdvMemo1()->SetReadOnly(FMemoReadOnly);
  form->SetScripter(FScripter);
  if (FScripter->Running()) {
    // Modeless: the form frees itself when it closes.
    form->Show();
    // Comes after Show, so the place where the script stops is displayed in a window the user can
    // see.
    FScripter->SetPaused(true);
    return;
  }
  // The modal form does not free itself, so it is owned here and goes when the method ends, even
  // on an exception.
  std::unique_ptr<TDebugForm> owned(form);
  owned->ShowModal();
  // Read before the form is destroyed. The scripter is tested again because it may have been freed
  // while the window was open, in which case Notification has cleared it.
  if (FUpdateSourceCode && FScripter) FScripter->SetSourceCode(owned->AdvMemo1()->Lines());
}

}  // namespace orv
