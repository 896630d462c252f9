#pragma once
// The dockable panels of the stand-alone IDE window: the object inspector with its component
// picker, the tool palette and the watch list. Each is a tool window that docks into one of
// the window's side or bottom panels (or floats); each passes the engine to the control it
// holds and reads it back from there.

#include "platform/gui/forms.h"

namespace orv {

class TAction;
class TBasicAction;
class TActionList;
class TIDEComponentComboBox;
class TIDEEngine;
class TIDEInspector;
class TIDEPaletteButtons;
class TMenuItem;
class TIDEWatchListView;
class TImageList;
class TPanel;
class TPopupMenu;
class TTabControl;
class TToolBar;
class TToolButton;

// A tool window that docks by dragging.
class TIDEPanelForm : public TForm {
  ORV_CLASS(TIDEPanelForm, TForm)
public:
  TIDEPanelForm(TComponent* AOwner, const char* AName, const char* ACaption, int AClientWidth,
                int AClientHeight);
  virtual TIDEEngine* Engine() const = 0;
  virtual void SetEngine(TIDEEngine* Value) = 0;
};

class TfmObjectInspector : public TIDEPanelForm {
  ORV_CLASS(TfmObjectInspector, TIDEPanelForm)
public:
  explicit TfmObjectInspector(TComponent* AOwner);

  TIDEEngine* Engine() const override;
  void SetEngine(TIDEEngine* Value) override;

  TPanel* TopPanel;
  TIDEComponentComboBox* IDEComponentCombo;
  TTabControl* TabControl1;
  TIDEInspector* IDEInspector;

  void WndProc(TMessage& Message) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void TabControl1Change(TObject* Sender);
  void TopPanelResize(TObject* Sender);
  bool FUpdatingTab = false;
};

class TfmToolPalette : public TIDEPanelForm {
  ORV_CLASS(TfmToolPalette, TIDEPanelForm)
public:
  explicit TfmToolPalette(TComponent* AOwner);

  TIDEEngine* Engine() const override;
  void SetEngine(TIDEEngine* Value) override;

  TToolBar* ToolBar1;
  TToolButton* ToolButton1;  // the categories menu
  TToolButton* ToolButton2;  // acCancelPlacing
  TToolButton* ToolButton3;  // acFilter
  TImageList* ImageList1;
  TPopupMenu* PopupMenu1;
  TActionList* ActionList1;
  TAction* acCancelPlacing;
  TAction* acFilter;
  // The category palette under the tool bar.
  TIDEPaletteButtons* PaletteButtons() const { return FPaletteButtons; }

  // The keys typed anywhere in the panel: letters search, Backspace takes one back, Escape
  // ends the search, Enter places the armed class.
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // The category menu's choice: its category comes into view.
  void CategoryItemClick(TObject* Sender);

private:
  void ActionListUpdate(TBasicAction* Action, bool& Handled);
  void acCancelPlacingExecute(TObject* Sender);
  void acFilterExecute(TObject* Sender);
  void ToolBar1Click(TObject* Sender);
  void RebuildCategoryMenu();
  void FocusPalette();
  TIDEPaletteButtons* FPaletteButtons;
};

class TfmWatches : public TIDEPanelForm {
  ORV_CLASS(TfmWatches, TIDEPanelForm)
public:
  explicit TfmWatches(TComponent* AOwner);

  TIDEEngine* Engine() const override;
  void SetEngine(TIDEEngine* Value) override;

  TIDEWatchListView* IDEWatchListView;
};

}  // namespace orv
