/*
 * Builds the IDE's actions with their images and dialogs, keeps their enabled state current and
 * passes their commands on. ActionListUpdate derives the state from the engine's active file, run
 * state and designer, while the Execute handlers send the work to the engine, the form designer or
 * the code editor. Whether the active file is in code or form view decides between the last two.
 * SetEngine has to supply the engine before most commands do anything, and the pointer may become
 * null again, so handlers test it. FLastSearch carries the kind of the last search to Search
 * again.
 */
#include "ide/ide_actions.h"

#include "designer/design_surface.h"
#include "designer/form_designer.h"
#include "ide/ide_action_images.h"
#include "ide/ide_engine.h"
#include "platform/gui/actions.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/imglist.h"
#include "platform/gui/messages.h"
#include "platform/gui/shortcuts.h"
#include "source/core/scripter.h"
#include "source/memo/control/memo_find_dialogs.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TdmIDEActions, "dIDEActions")

namespace {

TShortCut Key(uint16_t AKey, TShiftState Shift = {}) { return ShortCut(AKey, Shift); }

}  // namespace

// The order matters: the image list must exist before the action list refers to it, and the action
// list before CreateActions, whose actions attach to it. The components are created with this
// object as owner, so it frees them.
TdmIDEActions::TdmIDEActions(TComponent* AOwner) : TComponent(AOwner) {
  SetName(QStringLiteral("dmIDEActions"));
  ImageList1 = new TImageList(this);
  ImageList1->SetName(QStringLiteral("ImageList1"));
  AddIDEActionImages(ImageList1);
  ActionList1 = new TActionList(this);
  ActionList1->SetName(QStringLiteral("ActionList1"));
  ActionList1->SetImages(ImageList1);
  // Ties the enabling logic to the list, so the actions need no update handlers of their own.
  ActionList1->OnUpdate = Bind<&TdmIDEActions::ActionListUpdate>(this);
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
  SaveDialog1->SetTitle(QStringLiteral("Save"));
  FindDialog1 = new TScrMemoFindDialog(this);
  FindDialog1->SetName(QStringLiteral("FindDialog1"));
  FindDialog1->NotFoundMessage =
      QStringLiteral("Finished searching the document. The search item was not found.");
  FindDialog1->CloseOnFind = true;
  // Both find events lead to the same handler, which marks a find as the search to repeat.
  FindDialog1->OnFindText = Bind<&TdmIDEActions::FindDialogFound>(this);
  FindDialog1->OnFindDone = Bind<&TdmIDEActions::FindDialogFound>(this);
  ReplaceDialog1 = new TScrMemoFindReplaceDialog(this);
  ReplaceDialog1->SetName(QStringLiteral("ReplaceDialog1"));
  ReplaceDialog1->NotFoundMessage = QStringLiteral("Text not found");
  ReplaceDialog1->FocusMemo = false;
  CreateActions();
}

// Withdraws the free notification, so the engine does not later notify an object that is gone.
TdmIDEActions::~TdmIDEActions() { SetEngine(nullptr); }

// Creates one action owned by this object and attaches it to ActionList1. A ShortCut of 0 means no
// key, and an ImageIndex of -1 no picture.
TAction* TdmIDEActions::NewAction(const char* Name, const char* Caption, const char* Hint,
                                  uint16_t ShortCut, int ImageIndex, TNotifyEvent OnExecute) {
  auto* action = new TAction(this);
  action->SetName(QString::fromLatin1(Name));
  action->SetCaption(QString::fromLatin1(Caption));
  action->SetHint(QString::fromLatin1(Hint));
  action->SetShortCut(ShortCut);
  action->SetImageIndex(ImageIndex);
  action->OnExecute = OnExecute;
  action->SetActionList(ActionList1);
  return action;
}

void TdmIDEActions::CreateActions() {
// ORV_ACTION(acRun, ...) sets the member acRun, names the component "acRun" and binds
// acRunExecute. A new action therefore needs a member and a handler whose names match, or it does
// not compile.
#define ORV_ACTION(Name, Caption, Hint, ShortCut, Image) \
  Name = NewAction(#Name, Caption, Hint, ShortCut, Image, Bind<&TdmIDEActions::Name##Execute>(this))
  // The last number is the image index, which must have a case in GlyphOf: 33 here is the new unit
  // picture. Renumbering either side alone shows the wrong picture or a blank.
  ORV_ACTION(acNewUnit, "New Unit...", "New unit", 0, 33);
  ORV_ACTION(acNewForm, "New Form...", "New form", 0, 31);
  ORV_ACTION(acOpenFile, "Open (add to project)...", "Open file", 0, 34);
  ORV_ACTION(acSaveFile, "Save", "Save file", Key('S', {ssCtrl}), 36);
  ORV_ACTION(acSaveAsFile, "Save as...", "", 0, 39);
  ORV_ACTION(acSaveAll, "Save all", "Save all", Key('S', {ssCtrl, ssShift}), 35);
  ORV_ACTION(acCloseFile, "Close file", "", 0, 30);
  ORV_ACTION(acCloseAll, "Close all", "", 0, 29);
  ORV_ACTION(acExit, "Exit", "", 0, -1);
  ORV_ACTION(acCompile, "Compile", "Compile", Key(VK_F9, {ssCtrl}), -1);
  ORV_ACTION(acRun, "Run", "Run", Key(VK_F9), 9);
  ORV_ACTION(acStepOver, "Step over", "Step over", Key(VK_F8), 11);
  ORV_ACTION(acTraceInto, "Trace into", "Trace into", Key(VK_F7), 12);
  ORV_ACTION(acRunTo, "Run to cursor", "Run to cursor", Key(VK_F4), 16);
  ORV_ACTION(acReturn, "Run until return", "Run until return", Key(VK_F11, {ssShift}), 13);
  ORV_ACTION(acPause, "Pause", "Pause", Key(VK_F9, {ssShift}), 7);
  ORV_ACTION(acReset, "Script reset", "Script reset", Key(VK_F2, {ssCtrl}), 8);
  ORV_ACTION(acEvaluate, "Evaluate/modify", "Evaluate/modify", Key(VK_F7, {ssCtrl}), 6);
  ORV_ACTION(acAddWatch, "Add watch", "Add watch", Key(VK_F5, {ssCtrl}), 5);
  ORV_ACTION(acToggleBreak, "Toggle breakpoint", "Toggle breakpoint", Key(VK_F5), 4);
  ORV_ACTION(acToggleFormUnit, "Toggle Form/Unit", "", Key(VK_F12), -1);
  ORV_ACTION(acSaveProjectAs, "Save project as...", "", 0, 28);
  ORV_ACTION(acRemoveFromProject, "Remove from project", "", 0, -1);
  ORV_ACTION(acNewProject, "New project...", "New project", 0, 32);
  ORV_ACTION(acOpenProject, "Open project...", "Open project", 0, 37);
  ORV_ACTION(acLock, "Lock controls", "", 0, -1);
  ORV_ACTION(acCopyClipboard, "Copy", "", Key('C', {ssCtrl}), 21);
  ORV_ACTION(acCutClipboard, "Cut", "", Key('X', {ssCtrl}), 20);
  ORV_ACTION(acPasteClipboard, "Paste", "", Key('V', {ssCtrl}), 22);
  ORV_ACTION(acSelectAll, "Select All", "", 0, -1);
  ORV_ACTION(acDeleteControl, "Delete", "", Key(VK_DELETE, {ssCtrl}), -1);
  ORV_ACTION(acAlignToGrid, "Align to Grid", "", 0, -1);
  ORV_ACTION(acBringToFront, "Bring to Front", "", 0, -1);
  ORV_ACTION(acSendToBack, "Send to Back", "", 0, -1);
  ORV_ACTION(acAlignDialog, "Align...", "", 0, -1);
  ORV_ACTION(acSizeDialog, "Size...", "", 0, -1);
  ORV_ACTION(acAlignmentPalette, "Alignment Palette", "", 0, -1);
  ORV_ACTION(acTabOrderDialog, "Tab Order...", "", 0, -1);
  ORV_ACTION(acDesignerOptionsDlg, "Designer Options...", "", 0, -1);
  ORV_ACTION(acSetMainUnit, "Select Main Unit...", "", 0, -1);
  ORV_ACTION(acRedo, "Redo", "", Key('Z', {ssCtrl, ssShift}), 41);
  ORV_ACTION(acUndo, "Undo", "", Key('Z', {ssCtrl}), 38);
  ORV_ACTION(acFind, "Find", "", Key('F', {ssCtrl}), 39);
  ORV_ACTION(acReplace, "Replace", "", Key('R', {ssCtrl}), 40);
  ORV_ACTION(acSearchAgain, "Search again", "", Key(VK_F3), -1);
#undef ORV_ACTION
}

// The old engine is released before the new one is registered. The early return keeps a repeated
// call with the same engine from dropping and renewing the notification.
void TdmIDEActions::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  if (FEngine) FEngine->RemoveFreeNotification(this);
  FEngine = Value;
  if (FEngine) FEngine->FreeNotification(this);
}

void TdmIDEActions::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The engine is being destroyed, so the pointer is just cleared; handlers that run afterwards
  // find null and do nothing.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

// ---- what the engine offers -----------------------------------------------------------------

TIDEFormDesignControl* TdmIDEActions::DesignControl() const {
  return FEngine ? FEngine->DesignControl() : nullptr;
}

TAdvCustomFormDesigner* TdmIDEActions::Designer() const {
  return FEngine ? FEngine->Designer() : nullptr;
}

bool TdmIDEActions::HasScript() const {
  return FEngine && FEngine->ActiveFile() && FEngine->ActiveFile()->Script();
}

// False without an engine or an active file. InCodeView behaves the same way, so with no file open
// both are false and the view-dependent commands have no target.
bool TdmIDEActions::InFormView() const {
  return FEngine && FEngine->ActiveFile() && FEngine->ActiveFile()->ViewMode() == vmForm;
}

bool TdmIDEActions::InCodeView() const {
  return FEngine && FEngine->ActiveFile() && FEngine->ActiveFile()->ViewMode() == vmUnit;
}

bool TdmIDEActions::ClipboardHasFormText() {
  // A clipboard that cannot be read holds no form text for us.
  try {
    if (!Clipboard()->HasFormat(CF_TEXT)) return false;
    // Compares the first six characters without regard to case: "OBJECT Button1" counts as form
    // text, while the same text after a leading blank does not.
    return Clipboard()->AsText().left(6).toLower() == QStringLiteral("object");
  } catch (const std::exception&) {
    return false;
  }
}

// ---- enabling -------------------------------------------------------------------------------

void TdmIDEActions::UpdateActions() { ActionList1->UpdateActions(); }

// Called for one action at a time. The cast holds because NewAction puts only TAction objects into
// the list, and Handled tells the list that the state has been settled here.
void TdmIDEActions::ActionListUpdate(TBasicAction* Action, bool& Handled) {
  Handled = true;
  auto* action = static_cast<TAction*>(Action);
  // A paused run still counts as running: the tests below ask for running and paused together to
  // mean a stop in the debugger, and for running without paused to mean code that is executing.
  const bool running = FEngine && FEngine->ScripterRunning();
  const bool paused = FEngine && FEngine->ScripterPaused();
  const bool script = HasScript();
  TIDEProjectFile* file = FEngine ? FEngine->ActiveFile() : nullptr;
  TAdvCustomFormDesigner* designer = Designer();
  const bool memo = Memo() != nullptr;
  const bool codeView = InCodeView(), formView = InFormView();
  // While a script runs its text stays as it was compiled: nothing edits the editor's.
  const bool editable = memo && !EditorReadOnly();
  // While a script runs the form stays as it is.
  const bool designable = formView && designer && !designer->RunLocked();

  // Actions that no branch names, such as acNewUnit, acOpenFile and acExit, stay enabled.
  bool enabled = true;
  if (action == acRun || action == acStepOver || action == acTraceInto || action == acRunTo) {
    // With a run paused, these four carry it on, so only a run that is executing turns them off.
    enabled = script && (!running || paused);
  } else if (action == acCompile) {
    // A paused run stands in the code a compile would replace.
    enabled = script && !running;
  } else if (action == acSaveAsFile || action == acSaveAll || action == acSaveProjectAs) {
    // Saving under a name edits sources (a form's header, the main unit's uses), which the
    // scripts of a run must keep as compiled: it waits until the run has stopped.
    enabled = !running;
  } else if (action == acSaveFile) {
    // During a run this needs an active file for which Saved() holds. With no run it is enabled
    // even without an active file.
    enabled = !running || (file && file->Saved());
  } else if (action == acPause) {
    enabled = script && running && !paused;
  } else if (action == acReturn || action == acEvaluate) {
    enabled = script && running && paused;
  } else if (action == acReset) {
    // The forms a run left open are closed by Stop too; once the user has closed them all,
    // the run is over.
    if (FEngine) FEngine->EndRunOfClosedForms();
    // The engine can be used without a test because script is true only when HasScript found one;
    // the order of the operands matters.
    enabled = script && (running || FEngine->HasRunForms());
  } else if (action == acAddWatch || action == acToggleBreak) {
    enabled = script;
  } else if (action == acToggleFormUnit) {
    enabled = file && file->IsForm();
  } else if (action == acLock) {
    enabled = formView;
    // The check mark is refreshed here, not in acLockExecute, and is cleared outside the form
    // view.
    action->SetChecked(enabled && designer && designer->LockedInverse());
  } else if (action == acAlignToGrid || action == acBringToFront || action == acSendToBack ||
             action == acAlignDialog || action == acSizeDialog ||
             action == acAlignmentPalette || action == acTabOrderDialog ||
             action == acDesignerOptionsDlg) {
    enabled = designable;
  } else if (action == acDeleteControl) {
    // A true designable already implies a designer, so it must be tested first.
    enabled = designable && designer->ControlCount() > 0;
  } else if (action == acSelectAll) {
    enabled = (codeView && memo) || (formView && designer);
  } else if (action == acCopyClipboard || action == acCutClipboard) {
    TIDEFormDesignControl* surface = DesignControl();
    // Copying only reads, so it needs just the right view and its target. Cutting changes the text
    // or form, so it also needs the editor to be writable or the designer to be free of the run
    // lock.
    const bool formSide = action == acCopyClipboard ? formView && designer : designable;
    const bool codeSide = action == acCopyClipboard ? memo : editable;
    // The action stays enabled when the editor or design surface lacks the focus, because
    // RouteClipboard then passes the command to whatever window has it, such as an edit box. A
    // selection is required only when the editor or surface itself would act.
    enabled = (codeView && codeSide && (EditorHasSelection() || !EditorFocused())) ||
              (formSide && surface &&
               (designer->ControlCount() > 0 || !surface->Focused()));
  } else if (action == acPasteClipboard) {
    TIDEFormDesignControl* surface = DesignControl();
    // Same pattern as copy and cut: the clipboard's content counts only while the editor or
    // surface has the focus. The editor takes any text, the surface only form text.
    enabled = (codeView && editable && (Clipboard()->HasFormat(CF_TEXT) || !EditorFocused())) ||
              (designable && surface &&
               (ClipboardHasFormText() || !surface->Focused()));
  } else if (action == acUndo || action == acRedo) {
    const bool undo = action == acUndo;
    // Outside the form view designable is false, so the engine's designer history is not asked and
    // the caption falls back to the plain word.
    const bool canDesigner =
        designable && (undo ? FEngine->CanUndoDesigner() : FEngine->CanRedoDesigner());
    // The argument is true when asking about redo, hence the negation.
    enabled = (codeView && editable && EditorCanUndo(!undo)) || canDesigner;
    String caption = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    // When the next designer step is called "Delete", the caption reads "Undo Delete". It is
    // rebuilt from the plain word on each update, so step names do not pile up.
    if (canDesigner)
      caption += u' ' +
                 (undo ? FEngine->NextUndoDesignerAction() : FEngine->NextRedoDesignerAction());
    action->SetCaption(caption);
  } else if (action == acFind || action == acSearchAgain) {
    enabled = codeView && memo;
  } else if (action == acReplace) {
    // Replacing edits the text, so unlike Find it is off while the editor is read-only.
    enabled = codeView && editable;
  } else if (action == acSetMainUnit) {
    enabled = FEngine && FEngine->Files()->Count() > 0;
  }
  action->SetEnabled(enabled);
}

// ---- commands -------------------------------------------------------------------------------

void TdmIDEActions::acNewUnitExecute(TObject*) {
  if (FEngine) FEngine->NewUnit(FEngine->DlgSelectLanguage(QStringLiteral("unit")), true);
}

void TdmIDEActions::acNewFormExecute(TObject*) {
  if (FEngine) FEngine->NewFormUnit(FEngine->DlgSelectLanguage(QStringLiteral("form")));
}

void TdmIDEActions::acOpenFileExecute(TObject*) {
  if (FEngine) FEngine->DlgOpenFile();
}

void TdmIDEActions::acSaveFileExecute(TObject*) {
  if (FEngine) FEngine->DlgSaveActiveFile();
}

void TdmIDEActions::acSaveAsFileExecute(TObject*) {
  if (FEngine) FEngine->DlgSaveActiveFileAs();
}

void TdmIDEActions::acSaveAllExecute(TObject*) {
  if (FEngine) FEngine->DlgSaveAll();
}

void TdmIDEActions::acCloseFileExecute(TObject*) {
  if (FEngine) FEngine->DlgCloseActiveFile();
}

void TdmIDEActions::acCloseAllExecute(TObject*) {
  // The new project starts from the callback handed to DlgCloseAll, not straight after the call.
  // The lambda holds the engine itself, so it does not depend on what FEngine is by then.
  if (TIDEEngine* engine = FEngine) engine->DlgCloseAll([engine] { engine->NewProject(); });
}

void TdmIDEActions::acExitExecute(TObject*) {
  // Works without an engine, but does nothing when the owner is not a form.
  if (auto* form = Is<TCustomForm>(Owner())) form->Close();
}

void TdmIDEActions::acCompileExecute(TObject*) {
  if (!FEngine) return;
  // The message below appears only if this returns; an exception from the compile skips it.
  FEngine->CompileProject();
  TMsgDlgButtons ok;
  ok.Include(mbOK);
  MessageDlg(QStringLiteral("Project compiled."), mtInformation, ok);
}

void TdmIDEActions::acRunExecute(TObject*) {
  if (FEngine) FEngine->RunProject();
}

void TdmIDEActions::acStepOverExecute(TObject*) {
  if (FEngine) FEngine->DebugStepOver(rmMainUnit);
}

void TdmIDEActions::acTraceIntoExecute(TObject*) {
  if (FEngine) FEngine->DebugTraceInto(rmMainUnit);
}

void TdmIDEActions::acRunToExecute(TObject*) {
  if (FEngine) FEngine->DebugRunToLine(rmMainUnit);
}

void TdmIDEActions::acReturnExecute(TObject*) {
  if (FEngine) FEngine->DebugUntilReturn();
}

void TdmIDEActions::acPauseExecute(TObject*) {
  if (FEngine) FEngine->DebugPause();
}

void TdmIDEActions::acResetExecute(TObject*) {
  if (FEngine) FEngine->DebugReset();
}

// Evaluate/modify has no command of its own; the action only shows when it would apply.
void TdmIDEActions::acEvaluateExecute(TObject*) {}

void TdmIDEActions::acAddWatchExecute(TObject*) {
  if (FEngine) FEngine->DlgAddWatch();
}

void TdmIDEActions::acToggleBreakExecute(TObject*) {
  if (FEngine) FEngine->DebugToggleBreak(-1);
}

void TdmIDEActions::acToggleFormUnitExecute(TObject*) {
  // The active file is tested because the toggle switches that file between its form and its
  // source.
  if (FEngine && FEngine->ActiveFile()) FEngine->ToggleViewMode();
}

void TdmIDEActions::acSaveProjectAsExecute(TObject*) {
  if (FEngine) FEngine->DlgSaveProjectAs();
}

void TdmIDEActions::acRemoveFromProjectExecute(TObject*) {
  if (FEngine) FEngine->DlgRemoveActiveFile();
}

void TdmIDEActions::acNewProjectExecute(TObject*) {
  TIDEEngine* engine = FEngine;
  if (!engine) return;
  // The language is asked for first and captured by value, so the callback that creates the main
  // units still has it after this handler has returned.
  const TScriptLanguage language = engine->DlgSelectLanguage(QStringLiteral("project"));
  engine->DlgNewProject([engine, language] { engine->CreateMainUnits(language); });
}

void TdmIDEActions::acOpenProjectExecute(TObject*) {
  if (FEngine) FEngine->DlgOpenProject();
}

void TdmIDEActions::acLockExecute(TObject*) {
  if (TAdvCustomFormDesigner* designer = Designer())
    designer->SetLockedInverse(!designer->LockedInverse());
}

// Sends a copy, cut or paste to one of three targets: the focused editor in code view, the focused
// surface in form view, or else the window that has the focus. These conditions belong with the
// enabling rules in ActionListUpdate; change them together.
void TdmIDEActions::RouteClipboard(unsigned Message) {
  TIDEFormDesignControl* surface = DesignControl();
  TAdvCustomFormDesigner* designer = Designer();
  if (InCodeView() && Memo() && EditorFocused()) {
    EditorCommand(Message == WM_COPY  ? TEditorCommand::Copy
                  : Message == WM_CUT ? TEditorCommand::Cut
                                      : TEditorCommand::Paste);
  } else if (InFormView() && surface && designer && surface->Focused()) {
    if (Message == WM_COPY) designer->CopyToClipboard();
    else if (Message == WM_CUT) designer->CutToClipboard();
    else designer->PasteFromClipboard();
  } else if (HWND focus = GetFocus()) {
    // Standard edit controls handle WM_COPY, WM_CUT and WM_PASTE themselves, so this serves text
    // fields outside the editor and the surface. With no focused window nothing happens.
    SendMessage(focus, Message, 0, 0);
  }
}

void TdmIDEActions::acCopyClipboardExecute(TObject*) { RouteClipboard(WM_COPY); }
void TdmIDEActions::acCutClipboardExecute(TObject*) { RouteClipboard(WM_CUT); }
void TdmIDEActions::acPasteClipboardExecute(TObject*) { RouteClipboard(WM_PASTE); }

void TdmIDEActions::acSelectAllExecute(TObject*) {
  // Goes by the view alone, not by the focus: unlike the clipboard commands, it does not reach
  // other text fields.
  if (InCodeView()) {
    EditorCommand(TEditorCommand::SelectAll);
  } else if (InFormView()) {
    if (TAdvCustomFormDesigner* designer = Designer()) designer->SelectAll();
  }
}

// A template on the return type, so designer commands can be passed whatever they return; the
// result is dropped. Without a designer the call does nothing.
template <class R>
void TdmIDEActions::OnDesigner(R (TAdvCustomFormDesigner::*ACommand)()) {
  if (TAdvCustomFormDesigner* designer = Designer()) (designer->*ACommand)();
}

// For designer commands whose change the caller has to report. The report follows the command, so
// one that throws reports no change.
void TdmIDEActions::ReportedOnDesigner(void (TAdvCustomFormDesigner::*ACommand)(),
                                       const char* AOperationName) {
  TAdvCustomFormDesigner* designer = Designer();
  if (!designer) return;
  (designer->*ACommand)();
  // The designer's command reports nothing itself: the menu's command is one undo step.
  designer->NotifyChange(QString::fromLatin1(AOperationName));
}

void TdmIDEActions::acDeleteControlExecute(TObject*) {
  ReportedOnDesigner(&TAdvCustomFormDesigner::RemoveSelectedControls, "Delete");
}

void TdmIDEActions::acAlignToGridExecute(TObject*) {
  OnDesigner(&TAdvCustomFormDesigner::AlignControlsToGrid);
}

void TdmIDEActions::acBringToFrontExecute(TObject*) {
  ReportedOnDesigner(&TAdvCustomFormDesigner::BringControlsToFront, "Bring to Front");
}

void TdmIDEActions::acSendToBackExecute(TObject*) {
  ReportedOnDesigner(&TAdvCustomFormDesigner::SendControlsToBack, "Send to Back");
}

void TdmIDEActions::acAlignDialogExecute(TObject*) {
  OnDesigner(&TAdvCustomFormDesigner::AlignDialog);
}

void TdmIDEActions::acSizeDialogExecute(TObject*) {
  OnDesigner(&TAdvCustomFormDesigner::SizeDialog);
}

void TdmIDEActions::acAlignmentPaletteExecute(TObject*) {
  OnDesigner(&TAdvCustomFormDesigner::ShowAlignmentPalette);
}

void TdmIDEActions::acTabOrderDialogExecute(TObject*) {
  OnDesigner(&TAdvCustomFormDesigner::TabOrderDialog);
}

void TdmIDEActions::acDesignerOptionsDlgExecute(TObject*) {
  OnDesigner(&TAdvCustomFormDesigner::OptionsDialog);
}

void TdmIDEActions::acSetMainUnitExecute(TObject*) {
  if (FEngine) FEngine->DlgSelectMainUnit();
}

// The view picks the history: the editor's in code view, the designer's in form view.
void TdmIDEActions::acRedoExecute(TObject*) {
  if (InCodeView()) {
    EditorCommand(TEditorCommand::Redo);
  } else if (InFormView()) {
    // No engine test is needed, as InFormView is true only with an engine present.
    FEngine->RedoDesigner();
  }
}

void TdmIDEActions::acUndoExecute(TObject*) {
  if (InCodeView()) {
    EditorCommand(TEditorCommand::Undo);
  } else if (InFormView()) {
    // As in redo, the form view guarantees the engine here.
    FEngine->UndoDesigner();
  }
}

void TdmIDEActions::acFindExecute(TObject*) {
  // The dialogs live as long as this object while the active file changes, so they are pointed at
  // the current editor before each use, here as in replace and search again.
  PointDialogsAtEditor();
  FindDialog1->Execute();
}

void TdmIDEActions::acReplaceExecute(TObject*) {
  PointDialogsAtEditor();
  ReplaceDialog1->Execute();
}

// Bound to both OnFindText and OnFindDone of the find dialog in the constructor, so either event
// makes F3 repeat the find.
void TdmIDEActions::FindDialogFound(TObject*) { FLastSearch = lsFind; }

// Repeats according to FLastSearch; when it is neither lsFind nor lsReplace, nothing happens.
void TdmIDEActions::acSearchAgainExecute(TObject*) {
  if (FLastSearch == lsFind) {
    // The dialog's own search: its text and options, its not-found box and editor focus.
    PointDialogsAtEditor();
    FindDialog1->Find(false);
  } else if (FLastSearch == lsReplace) {
    PointDialogsAtEditor();
    // A replace is not repeated silently: its dialog opens again, while a find runs on directly.
    ReplaceDialog1->Execute();
  }
}

}  // namespace orv
