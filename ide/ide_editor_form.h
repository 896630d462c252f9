#pragma once
// TIDEEditorForm: the stand-alone IDE window over an existing IDE engine. Menus and tool bars
// link to the action module; the centre holds the code editor and the form design surface
// with a code/design tab strip below; the object inspector, the tool palette and the watch
// list are panels docked at the sides and the bottom (or floating). While an engine is
// attached the window lends it its own editor, design surface and unit tab strip and takes
// over five of its events; detaching gives the engine its own back.

#include "platform/gui/forms.h"

#include <vector>

namespace orv {

class TAction;
class TActionList;
class TControlBar;
class TdmIDEActions;
class TfmLibraryBrowser;
class TfmObjectInspector;
class TfmToolPalette;
class TfmWatches;
class TIDEEngine;
class TIDEFormDesignControl;
class TIDEMemo;
class TIDEPaletteToolbar;
class TIDEPanelForm;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSplitter;
class TCustomTabControl;
class TTabControl;
class TToolBar;

class TIDEEditorForm : public TForm {
  ORV_CLASS(TIDEEditorForm, TForm)
public:
  // With AShowInTaskBar the window is a top-level window with a task bar entry of its own.
  explicit TIDEEditorForm(TComponent* AOwner, bool AShowInTaskBar = false);
  ~TIDEEditorForm() override;

  TdmIDEActions* IDEActions() const { return FIDEActions; }
  TfmObjectInspector* InspectorForm() const { return FInspectorForm; }
  TfmToolPalette* PaletteForm() const { return FPaletteForm; }
  TfmWatches* WatchesForm() const { return FWatchesForm; }
  TfmLibraryBrowser* LibraryBrowser() const { return FLibraryBrowser; }
  TIDEEngine* Engine() const { return FEngine; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  bool CloseAllOnExit() const { return FCloseAllOnExit; }
  void SetCloseAllOnExit(bool Value) { FCloseAllOnExit = Value; }
  bool DestroyOnClose() const { return FDestroyOnClose; }
  void SetDestroyOnClose(bool Value) { FDestroyOnClose = Value; }
  bool ForceOldPalette() const { return FForceOldPalette; }
  void SetForceOldPalette(bool Value);
  bool ShowInTaskBar() const { return FShowInTaskBar; }
  TNotifyEvent OnNotifyShow;

  void AttachEngine(TIDEEngine* AEngine);
  void DetachEngine();
  void ShowInspector(bool AVisible);
  void ShowPalette(bool AVisible);
  void ShowWatches(bool AVisible, bool AFocus = true);
  // Brings the caption and the code/design strip up to date.
  void UpdateCaption();
  void UpdateTabSet();
  // The editor or the design surface to the front, as the active file's view mode says.
  void ShowActiveView();
  // Updates the window's and the module's actions (what idle time does).
  void UpdateActions();

  // ---- components
  TMainMenu* MainMenu1;
  TIDEPaletteToolbar* IDEPaletteToolbar2;  // the tab-style palette, shown in the old style
  TControlBar* ControlBar1;
  TToolBar* ToolBar1;  // New project, Open project, Save all
  TToolBar* ToolBar2;  // New Unit, New Form, Open, Save
  TToolBar* ToolBar3;  // Cut, Copy, Paste
  TToolBar* ToolBar4;  // run and debug
  TPanel* FLeftPanel;
  TPanel* FRightPanel;
  TPanel* FBottomPanel;
  TSplitter* FLeftSplitter;
  TSplitter* FRightSplitter;
  TSplitter* FBottomSplitter;
  TTabControl* TabControl1;  // the unit tabs, around the editor and the design surface
  TIDEFormDesignControl* IDEFormDesignControl1;
  TIDEMemo* IDEMemo1;
  TTabControl* TabSet1;  // " Code ", " Design "
  TActionList* ActionList1;
  TAction* acViewInspector;
  TAction* acViewPalette;
  TAction* acViewWatches;
  TAction* acViewLibraryBrowser;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ConfigureEditor();
  // The design surface with the engine-bound designer (ide_editor_form_surface.cpp: the
  // designer's headers and the control bar's clash).
  TIDEFormDesignControl* NewDesignControl();
  std::vector<TComponent*> RememberedParts() const;
  void CreateMenus();
  void CreateToolBars();
  TPanel* NewDockPanel(const char* AName, TAlign AAlign, int ASize, TSplitter*& ASplitter,
                       const char* ASplitterName);
  TSplitter* SplitterOf(TPanel* APanel) const;
  // Collapses a panel that has no visible docked client but ALeaving, else opens it again.
  void UpdateDockPanel(TPanel* APanel, TControl* ALeaving);
  void ShowPanelForm(TIDEPanelForm* AForm, bool AVisible, bool AFocus);
  void DockPanelForm(TIDEPanelForm* AForm, TPanel* APanel);

  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void PanelDockDrop(TObject* Sender, TDragDockObject* Source, int X, int Y);
  void PanelUnDock(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow);
  void PanelFormClose(TObject* Sender, TCloseAction& Action);
  void TabSet1Change(TObject* Sender);
  void TabSet1DrawTab(TCustomTabControl* Control, int TabIndex, const TRect& Rect, bool Active);
  void acViewInspectorExecute(TObject* Sender);
  void acViewPaletteExecute(TObject* Sender);
  void acViewWatchesExecute(TObject* Sender);
  void acViewLibraryBrowserExecute(TObject* Sender);

  // The engine's events while attached.
  void EngineBeforeAddWatchDlg(TObject* Sender);
  void EngineActiveFileChanged(TObject* Sender);
  void EngineRunningChanged(TObject* Sender, bool ARunning);
  void EngineViewModeChanged(TObject* Sender);
  void EngineProjNameChanged(TObject* Sender);
  // The screen's active form changed: a form a run has just shown is placed over the window's
  // work area, and a run whose forms were all closed ends.
  void ScreenActiveFormChange(TObject* Sender);
  void UnhookScreen();
  // A key that another window of the program took for nothing of its own.
  void ProgramShortCut(TWMKey& Message, bool& Handled);

  TdmIDEActions* FIDEActions = nullptr;
  TfmObjectInspector* FInspectorForm = nullptr;
  TfmToolPalette* FPaletteForm = nullptr;
  TfmWatches* FWatchesForm = nullptr;
  TfmLibraryBrowser* FLibraryBrowser = nullptr;
  TIDEEngine* FEngine = nullptr;
  String FTitle;
  bool FUpdatingTabset = false;
  bool FCloseAllOnExit = false;
  // Closing again once a run has unwound: the user answered the questions the first time.
  bool FExitAnswered = false;
  bool FDestroyOnClose = false;
  bool FForceOldPalette = false;
  bool FShowInTaskBar = false;
  bool FAttached = false;
  TIDEMemo* FOldMemo = nullptr;
  TIDEFormDesignControl* FOldDesignControl = nullptr;
  TControl* FOldTabControl = nullptr;
  TIDEPaletteToolbar* FOldPaletteToolbar = nullptr;

  TNotifyEvent FOldBeforeAddWatchDlg;
  TNotifyEvent FOldOnActiveFileChanged;
  TEvent<void(TObject*, bool)> FOldOnRunningChanged;
  TNotifyEvent FOldOnViewModeChanged;
  TNotifyEvent FOldOnProjNameChanged;
  TNotifyEvent FOldActiveFormChange;
  std::vector<int> FPlacedRunForms;  // handles of the run forms placed
};

}  // namespace orv
