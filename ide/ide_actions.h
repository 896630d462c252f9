#pragma once
// TdmIDEActions: the command set of the stand-alone IDE window. Every action is a thin call into
// the IDE engine, its designer or its code editor; the module itself decides only when each is
// enabled, where Copy, Cut and Paste go (the focused view), the Undo and Redo captions and what
// "Search again" repeats. Menus and tool bars of the window link to these actions.

#include "platform/classes/component.h"

namespace orv {

class TAction;
class TActionList;
class TAdvCustomFormDesigner;
class TBasicAction;
class TIDEEngine;
class TIDEFormDesignControl;
class TIDEMemo;
class TImageList;
class TOpenDialog;
class TSaveDialog;
class TScrMemoFindDialog;
class TScrMemoFindReplaceDialog;

ORV_ENUM(TLastSearchMode, lsNone, lsFind, lsReplace)

class TdmIDEActions : public TComponent {
  ORV_CLASS(TdmIDEActions, TComponent)
public:
  explicit TdmIDEActions(TComponent* AOwner = nullptr);
  ~TdmIDEActions() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);
  TLastSearchMode LastSearch() const { return FLastSearch; }

  // The engine's designer: its design surface's when it has one, else its free-standing one.
  TAdvCustomFormDesigner* Designer() const;
  // True when the clipboard holds components as form text ("object ..." in any case).
  static bool ClipboardHasFormText();

  TActionList* ActionList1;
  TOpenDialog* OpenDialog1;
  TSaveDialog* SaveDialog1;
  TImageList* ImageList1;
  TScrMemoFindDialog* FindDialog1;
  TScrMemoFindReplaceDialog* ReplaceDialog1;

  // In list order.
  TAction* acNewUnit;
  TAction* acNewForm;
  TAction* acOpenFile;
  TAction* acSaveFile;
  TAction* acSaveAsFile;
  TAction* acSaveAll;
  TAction* acCloseFile;
  TAction* acCloseAll;
  TAction* acExit;
  TAction* acCompile;
  TAction* acRun;
  TAction* acStepOver;
  TAction* acTraceInto;
  TAction* acRunTo;
  TAction* acReturn;
  TAction* acPause;
  TAction* acReset;
  TAction* acEvaluate;
  TAction* acAddWatch;
  TAction* acToggleBreak;
  TAction* acToggleFormUnit;
  TAction* acSaveProjectAs;
  TAction* acRemoveFromProject;
  TAction* acNewProject;
  TAction* acOpenProject;
  TAction* acLock;
  TAction* acCopyClipboard;
  TAction* acCutClipboard;
  TAction* acPasteClipboard;
  TAction* acSelectAll;
  TAction* acDeleteControl;
  TAction* acAlignToGrid;
  TAction* acBringToFront;
  TAction* acSendToBack;
  TAction* acAlignDialog;
  TAction* acSizeDialog;
  TAction* acAlignmentPalette;
  TAction* acTabOrderDialog;
  TAction* acDesignerOptionsDlg;
  TAction* acSetMainUnit;
  TAction* acRedo;
  TAction* acUndo;
  TAction* acFind;
  TAction* acReplace;
  TAction* acSearchAgain;

  // Recomputes every action's enabled, checked and caption state (what idle time does).
  void UpdateActions();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TAction* NewAction(const char* Name, const char* Caption, const char* Hint,
                     uint16_t ShortCut, int ImageIndex, TNotifyEvent OnExecute);
  void CreateActions();
  void CreateImages();
  void ActionListUpdate(TBasicAction* Action, bool& Handled);
  TIDEMemo* Memo() const;
  // The editor's side (ide_actions_memo.cpp: the editor's headers and the dialogs' clash).
  enum class TEditorCommand { Copy, Cut, Paste, SelectAll, Undo, Redo };
  bool EditorFocused() const;
  bool EditorReadOnly() const;
  bool EditorHasSelection() const;
  bool EditorCanUndo(bool ARedo) const;
  void EditorCommand(TEditorCommand ACommand);
  void PointDialogsAtEditor();
  TIDEFormDesignControl* DesignControl() const;
  bool HasScript() const;
  bool InFormView() const;
  bool InCodeView() const;
  // Copy, Cut or Paste: to the editor or designer that has the focus, else as a window
  // message to the focused window.
  void RouteClipboard(unsigned Message);
  // A command of the designer, when there is one.
  template <class R>
  void OnDesigner(R (TAdvCustomFormDesigner::*ACommand)());
  // A command of the designer that is one undo step under AOperationName.
  void ReportedOnDesigner(void (TAdvCustomFormDesigner::*ACommand)(), const char* AOperationName);

  void acNewUnitExecute(TObject* Sender);
  void acNewFormExecute(TObject* Sender);
  void acOpenFileExecute(TObject* Sender);
  void acSaveFileExecute(TObject* Sender);
  void acSaveAsFileExecute(TObject* Sender);
  void acSaveAllExecute(TObject* Sender);
  void acCloseFileExecute(TObject* Sender);
  void acCloseAllExecute(TObject* Sender);
  void acExitExecute(TObject* Sender);
  void acCompileExecute(TObject* Sender);
  void acRunExecute(TObject* Sender);
  void acStepOverExecute(TObject* Sender);
  void acTraceIntoExecute(TObject* Sender);
  void acRunToExecute(TObject* Sender);
  void acReturnExecute(TObject* Sender);
  void acPauseExecute(TObject* Sender);
  void acResetExecute(TObject* Sender);
  void acEvaluateExecute(TObject* Sender);
  void acAddWatchExecute(TObject* Sender);
  void acToggleBreakExecute(TObject* Sender);
  void acToggleFormUnitExecute(TObject* Sender);
  void acSaveProjectAsExecute(TObject* Sender);
  void acRemoveFromProjectExecute(TObject* Sender);
  void acNewProjectExecute(TObject* Sender);
  void acOpenProjectExecute(TObject* Sender);
  void acLockExecute(TObject* Sender);
  void acCopyClipboardExecute(TObject* Sender);
  void acCutClipboardExecute(TObject* Sender);
  void acPasteClipboardExecute(TObject* Sender);
  void acSelectAllExecute(TObject* Sender);
  void acDeleteControlExecute(TObject* Sender);
  void acAlignToGridExecute(TObject* Sender);
  void acBringToFrontExecute(TObject* Sender);
  void acSendToBackExecute(TObject* Sender);
  void acAlignDialogExecute(TObject* Sender);
  void acSizeDialogExecute(TObject* Sender);
  void acAlignmentPaletteExecute(TObject* Sender);
  void acTabOrderDialogExecute(TObject* Sender);
  void acDesignerOptionsDlgExecute(TObject* Sender);
  void acSetMainUnitExecute(TObject* Sender);
  void acRedoExecute(TObject* Sender);
  void acUndoExecute(TObject* Sender);
  void acFindExecute(TObject* Sender);
  void acReplaceExecute(TObject* Sender);
  void acSearchAgainExecute(TObject* Sender);
  void FindDialogFound(TObject* Sender);

  TIDEEngine* FEngine = nullptr;
  TLastSearchMode FLastSearch = lsNone;
};

}  // namespace orv
