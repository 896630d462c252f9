#pragma once
// Tool bars with tool buttons, and cool bars with bands, painted here. A tool bar lays its
// buttons out left to right in their order (wrapping to new rows when Wrapable, or after a
// button with Wrap); a cool bar gives each band a row (or a place in the row, without Break)
// and puts the band's control beside its grip and text.
//
// A Customizable tool bar opens its customize dialog (through the dialog provider) on Customize
// or a double click on the bar: buttons removed there are hidden and offered to add again
// (still written with the form, hidden); a separator can always be added, made by
// OnCustomizeNewButton or here. OnCustomizeCanDelete and OnCustomizeCanInsert may refuse a
// step; Reset puts back the buttons the bar had when the dialog opened.
//
// Members that mean nothing here: CustomizeKeyName and CustomizeValueName (no registry keeps a
// customized bar), docking, a cool bar's Bitmap and a band's Bitmap; they are kept for
// scripts. TrackMenu shows a button's drop-down menu, or the sub-items of its menu item.

#include "platform/classes/collections.h"
#include "platform/gui/control_actions.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/drag.h"

#include <memory>
#include <vector>

namespace orv {

class TCustomImageList;
class TPopupMenu;
class TMenuItem;
class TToolBar;
class TToolButton;
class TCoolBar;

ORV_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = TSet<TEdgeBorder>;
ORV_SET_TYPEINFO(TEdgeBorders, TEdgeBorder)
ORV_ENUM(TEdgeStyle, esNone, esRaised, esLowered)
ORV_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider,
         tbsTextButton)
ORV_ENUM(TTBCustomDrawFlag, tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect)
using TTBCustomDrawFlags = TSet<TTBCustomDrawFlag>;
ORV_SET_TYPEINFO(TTBCustomDrawFlags, TTBCustomDrawFlag)
ORV_ENUM(TCoolBandMaximize, bmNone, bmClick, bmDblClick)
// The tool bar's drawing style shares dsNormal with the image lists' one; it lives in its own
// namespace, its gradient value brought in by name.
namespace toolbardrawing {
ORV_ENUM(TTBDrawingStyle, dsNormal, dsGradient)
}
using toolbardrawing::TTBDrawingStyle;
using toolbardrawing::dsGradient;

ORV_EVENT(TTBCustomDrawBtnEvent, void(TToolBar* Sender, TToolButton* Button,
                                      TCustomDrawState State, bool& DefaultDraw))
ORV_EVENT(TTBAdvancedCustomDrawBtnEvent,
          void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
               TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw))
ORV_EVENT(TTBButtonEvent, void(TToolBar* ToolBar, TToolButton* Button))
ORV_EVENT(TTBCustomizeQueryEvent, void(TToolBar* Sender, int Index, bool& Allow))
ORV_EVENT(TTBNewButtonEvent, void(TToolBar* Sender, int Index, TToolButton*& Button))

// A window with edges: the base of tool bars and cool bars.
class TToolWindow : public TCustomControl {
  ORV_CLASS(TToolWindow, TCustomControl)
public:
  explicit TToolWindow(TComponent* AOwner);

  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  TEdgeStyle EdgeInner() const { return FEdgeInner; }
  void SetEdgeInner(TEdgeStyle Value);
  TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TEdgeStyle Value);
  void AdjustClientRect(TRect& Rect) override;

protected:
  void PaintEdges();
  int EdgeWidth() const;

private:
  TEdgeBorders FEdgeBorders{ebTop};
  TEdgeStyle FEdgeInner = esRaised, FEdgeOuter = esLowered;
};

class TToolButton : public TGraphicControl {
  ORV_CLASS(TToolButton, TGraphicControl)
  ORV_MESSAGES
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Down() const { return FDown; }
  // A grouped check button going down takes its neighbours in the group up.
  void SetDown(bool Value);
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  // A drop-down part: the tbsDropDown style, or a control action with EnableDropdown.
  bool HasDropdown() const;
  void SetDropdownMenu(TPopupMenu* Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool Value);
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  TMenuItem* MenuItem() const { return FMenuItem; }
  void SetMenuItem(TMenuItem* Value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  // Position among the tool bar's buttons (-1 on no tool bar).
  int Index() const;
  bool CheckMenuDropdown();
  void Click() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TClass GetActionLinkClass() const override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void TextChanged() override;
  void CMMouseEnterTool(TMessage& Message);
  void CMMouseLeaveTool(TMessage& Message);

private:
  friend class TToolBar;
  friend class TToolButtonActionLink;
  // Up, even as the last one down of a group (its action was unchecked).
  void Release();
  TToolBar* ToolBar() const { return FToolBar; }
  void UpdateGroup();
  TToolBar* FToolBar = nullptr;
  bool FAllowAllUp = false, FAutoSize = false, FDown = false, FGrouped = false;
  bool FIndeterminate = false, FMarked = false, FWrap = false;
  bool FPressed = false, FHot = false;
  int FImageIndex = -1;
  TToolButtonStyle FStyle = tbsButton;
  TPopupMenu* FDropdownMenu = nullptr;
  TMenuItem* FMenuItem = nullptr;
};

// Tool buttons stay down while their action is checked, show its image from the bar's images
// and drop down a control action's menu.
class TToolButtonActionLink : public TControlActionLink {
  ORV_CLASS(TToolButtonActionLink, TControlActionLink)
public:
  explicit TToolButtonActionLink(TControl* AClient);
  bool IsCheckedLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsDropdownMenuLinked() const override;
  void SetChecked(bool Value) override;
  void SetImageIndex(int Value) override;
  void SetDropdownMenu(TPopupMenu* Value) override;

protected:
  void ApplyAction(TCustomAction* Action, bool CheckDefaults) override;

private:
  void ShowChecked(bool Value);
  TToolButton* FButton;
};

class TToolBarEnumerator : public TObject {
  ORV_CLASS(TToolBarEnumerator, TObject)
public:
  explicit TToolBarEnumerator(TToolBar* AToolBar) : FToolBar(AToolBar) {}
  TToolButton* GetCurrent() const;
  TToolButton* Current() const { return GetCurrent(); }
  bool MoveNext();

private:
  TToolBar* FToolBar;
  int FIndex = -1;
};

// The dock object a tool bar drags itself with (when OnStartDock gives none): the plain arrow
// while it moves, since a tool bar floats wherever it is let go, and its buttons laid out anew
// for the place it lands in.
class TToolBarDockObject : public TDragDockObject {
  ORV_CLASS(TToolBarDockObject, TDragDockObject)
public:
  explicit TToolBarDockObject(TControl* AControl) : TDragDockObject(AControl) {}
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;

protected:
  void EndDrag(TObject* Target, int X, int Y) override;
};

class TToolBar : public TToolWindow {
  ORV_CLASS(TToolBar, TToolWindow)
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  int ButtonCount() const { return int(FButtons.size()); }
  TToolButton* Buttons(int Index) const;
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  bool List() const { return FList; }
  void SetList(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // dsGradient fills the bar from GradientStartColor at the top to GradientEndColor.
  TTBDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TTBDrawingStyle Value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  bool Customizable() const { return FCustomizable; }
  void SetCustomizable(bool Value) { FCustomizable = Value; }
  String CustomizeKeyName() const { return FCustomizeKeyName; }
  void SetCustomizeKeyName(const String& Value) { FCustomizeKeyName = Value; }
  String CustomizeValueName() const { return FCustomizeValueName; }
  void SetCustomizeValueName(const String& Value) { FCustomizeValueName = Value; }
  int RowCount() const { return FRowCount; }
  TToolBarEnumerator* GetEnumerator() { return new TToolBarEnumerator(this); }
  // The buttons in the other order.
  void FlipChildren(bool AllLevels) override;
  // Shows Button's drop-down menu (or its menu item's) below it.
  bool TrackMenu(TToolButton* Button);
  // Runs the customize dialog when Customizable; OnCustomizing before, OnCustomized after.
  void Customize();
  // The buttons customizing took off the bar, which the dialog offers to add again.
  int RemovedButtonCount() const { return int(FRemovedButtons.size()); }

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TTBCustomDrawBtnEvent OnCustomDrawButton;
  TNotifyEvent OnCustomDraw;
  // Before (cdPrePaint) and after (cdPostPaint) a button's default drawing: DefaultDraw False
  // before leaves the button to the handler; Flags set before shape it (tbNoEdges: no frame,
  // tbNoOffset: a pressed button's face does not move, tbHiliteHotTrack: the hot button is
  // filled in the highlight colour, tbNoMark: a Marked button is not; tbNoEtchedEffect changes
  // nothing, disabled buttons being greyed, never etched).
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;
  TTBButtonEvent OnCustomizeAdded;
  TTBCustomizeQueryEvent OnCustomizeCanDelete;
  TTBCustomizeQueryEvent OnCustomizeCanInsert;
  TTBButtonEvent OnCustomizeDelete;
  TNotifyEvent OnCustomized;
  TNotifyEvent OnCustomizing;
  TTBNewButtonEvent OnCustomizeNewButton;
  TNotifyEvent OnCustomizeReset;

protected:
  void DblClick() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void DoStartDock(TDragDockObject*& DragObject) override;

private:
  friend class TToolButton;
  friend class TToolBarDockObject;
  void InsertButton(TToolButton* Button);
  void RemoveButton(TToolButton* Button);
  void Relayout();
  int ButtonExtent(TToolButton* Button) const;
  QStringList CustomizeCurrent() const;
  QStringList CustomizeAvailable() const;
  bool CustomizeRemove(int Index);
  bool CustomizeInsert(int AvailableIndex, int Index);
  bool CustomizeMove(int From, int To);
  void CustomizeReset(const std::vector<TToolButton*>& Saved);
  void PlaceButton(TToolButton* Button, int Index);
  TToolButton* NewSeparator(int Index);
  std::vector<TToolButton*> FButtons;
  std::vector<TToolButton*> FRemovedButtons;
  // The bar's own dock object of the last drag (the drag does not own what a control gives).
  std::unique_ptr<TToolBarDockObject> FDockObject;
  int FButtonHeight = 22, FButtonWidth = 23, FIndent = 0, FRowCount = 1;
  bool FFlat = true, FList = false, FShowCaptions = false, FTransparent = false;
  bool FWrapable = true, FCustomizable = false, FLayingOut = false;
  String FCustomizeKeyName = QStringLiteral("Software\\Borland\\Customize");
  String FCustomizeValueName = QStringLiteral("Customize");
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FHotImages = nullptr;
  TTBDrawingStyle FDrawingStyle = toolbardrawing::dsNormal;
  TColor FGradientStartColor = clWindow, FGradientEndColor = clBtnFace;
};

// ---- Cool bars -----------------------------------------------------------------------------

class TCoolBand : public TCollectionItem {
  ORV_CLASS(TCoolBand, TCollectionItem)
public:
  explicit TCoolBand(TCollection* Collection);
  ~TCoolBand() override;

  void Assign(TPersistent* Source) override;
  bool Break() const { return FBreak; }
  void SetBreak(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* Value);
  bool FixedBackground() const { return FFixedBackground; }
  void SetFixedBackground(bool Value) { FFixedBackground = Value; }
  bool FixedSize() const { return FFixedSize; }
  void SetFixedSize(bool Value);
  // Hidden while the bar is vertical.
  bool HorizontalOnly() const { return FHorizontalOnly; }
  void SetHorizontalOnly(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  String Text() const { return FText; }
  void SetText(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // The row height the band takes.
  int Height() const;
  bool IsColorStored() const { return !FParentColor; }

protected:
  String GetDisplayName() const override;

private:
  friend class TCoolBar;
  TCoolBar* CoolBar() const;
  bool FBreak = true, FFixedBackground = true, FFixedSize = false, FHorizontalOnly = false;
  bool FParentColor = true, FVisible = true;
  TColor FColor = clBtnFace;
  TWinControl* FControl = nullptr;
  int FImageIndex = -1, FMinHeight = 25, FMinWidth = 0, FWidth = 0;
  String FText;
};

class TCoolBands : public TCollection {
  ORV_CLASS(TCoolBands, TCollection)
public:
  explicit TCoolBands(TCoolBar* CoolBar);
  TCoolBand* Add() { return static_cast<TCoolBand*>(TCollection::Add()); }
  TCoolBand* Items(int Index) const { return static_cast<TCoolBand*>(TCollection::Items(Index)); }
  void SetItems(int Index, TCoolBand* Value) { TCollection::SetItems(Index, Value); }
  TCoolBand* FindBand(TControl* AControl) const;
  TCoolBar* CoolBar() const { return FCoolBar; }
  TPersistent* GetOwner() const override;

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  friend class TCoolBand;
  TCoolBar* FCoolBar;
  // A band is added from inside its base constructor: no layout until it is whole.
  bool FConstructing = false;
};

class TCoolBar : public TToolWindow {
  ORV_CLASS(TCoolBar, TToolWindow)
public:
  explicit TCoolBar(TComponent* AOwner);
  ~TCoolBar() override;

  TCoolBands* Bands() const { return FBands; }
  void SetBands(TCoolBands* Value);
  TBorderStyle BandBorderStyle() const { return FBandBorderStyle; }
  void SetBandBorderStyle(TBorderStyle Value);
  TCoolBandMaximize BandMaximize() const { return FBandMaximize; }
  // Whether a click (bmClick) or double click (bmDblClick) on a band's grip widens it as far
  // as its row allows.
  void SetBandMaximize(TCoolBandMaximize Value) { FBandMaximize = Value; }
  // Bands dragged to another row keep their order.
  bool FixedOrder() const { return FFixedOrder; }
  void SetFixedOrder(bool Value) { FFixedOrder = Value; }
  // Every row as high as the highest band.
  bool FixedSize() const { return FFixedSize; }
  void SetFixedSize(bool Value) {
    FFixedSize = Value;
    BandsChanged();
  }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  bool Vertical() const { return FVertical; }
  void SetVertical(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // The bands in the other order.
  void FlipChildren(bool AllLevels) override;
  // Where the band sits (empty for a hidden band).
  TRect BandRect(int Index) const;

  TNotifyEvent OnChange;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // A band's grip drags it: sideways it sizes the band before it in the row, up or down it
  // moves the band to another row (below the last: a row of its own).
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

private:
  friend class TCoolBands;
  friend class TCoolBand;
  void BandsChanged();
  // The visible bands' indexes, row by row.
  std::vector<std::vector<int>> Rows() const;
  int GripAt(int X, int Y) const;
  void MaximizeBand(int Index);
  void MoveBand(int Index, int X, int Y);
  std::vector<TRect> Layout() const;
  TRect Turned(TRect R) const;
  bool Shows(const TCoolBand* Band) const;
  TRect BandArea() const;
  int HeaderWidth(const TCoolBand* Band) const;
  TCoolBands* FBands;
  TBorderStyle FBandBorderStyle = bsSingle;
  TCoolBandMaximize FBandMaximize = bmClick;
  bool FFixedOrder = false, FFixedSize = false, FShowText = true, FVertical = false;
  bool FAutoSize = false, FLayingOut = false;
  TCustomImageList* FImages = nullptr;
  // The band whose grip is held, where the press was and the width of the band before it then.
  int FDragBand = -1, FDragX = 0, FDragWidth = 0, FGripClicked = -1;
  bool FDragMoved = false;
};

void RegisterToolBars();

}  // namespace orv
