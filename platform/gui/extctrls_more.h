#pragma once
// More of the extended controls: flow panels (children placed one after another, wrapping),
// labeled edits (a masked edit with a label that follows it), colour boxes (a drop-down list of
// named colours), link labels (text with <a> links) and tray icons.
//
// Members that mean nothing here: a tray icon is shown only where the desktop has a tray
// (QSystemTrayIcon); elsewhere Visible and the balloon hint are kept and nothing shows.

#include "platform/gui/extctrls.h"
#include "platform/gui/mask.h"
#include "platform/gui/stdctrls_lists.h"

#include <memory>
#include <vector>

class QAction;

namespace orv {

class TIcon;
class TPopupMenu;
class TCustomImageList;
class TCustomButtonedEdit;

ORV_ENUM(TFlowStyle, fsLeftRightTopBottom, fsRightLeftTopBottom, fsLeftRightBottomTop,
         fsRightLeftBottomTop, fsTopBottomLeftRight, fsBottomTopLeftRight,
         fsTopBottomRightLeft, fsBottomTopRightLeft)
// Scoped: the form designer's guide lines are named lpLeft and lpRight too, and units that
// show both kinds of control include both.
enum class TLabelPosition : uint8_t { lpAbove, lpBelow, lpLeft, lpRight };
ORV_ENUM_TYPEINFO(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight)
ORV_ENUM(TColorBoxStyleItem, cbStandardColors, cbExtendedColors, cbSystemColors,
         cbIncludeNone, cbIncludeDefault, cbCustomColor, cbPrettyNames, cbCustomColors)
using TColorBoxStyle = TSet<TColorBoxStyleItem>;
ORV_SET_TYPEINFO(TColorBoxStyle, TColorBoxStyleItem)
ORV_ENUM(TSysLinkType, sltURL, sltID)
ORV_ENUM(TButtonPosition, bpLeft, bpRight)
ORV_ENUM(TBalloonFlags, bfNone, bfInfo, bfWarning, bfError)

ORV_EVENT(TSysLinkEvent, void(TObject* Sender, const String& Link, TSysLinkType LinkType))
ORV_EVENT(TBeginBandMoveEvent, void(TObject* Sender, TControl* Control, bool& AllowMove))
ORV_EVENT(TEndBandMoveEvent, void(TObject* Sender, TControl* Control))
ORV_EVENT(TBandDragEvent, void(TObject* Sender, TControl* Control, bool& Drag))

// ---- Flow panels ---------------------------------------------------------------------------

class TCustomFlowPanel : public TCustomPanel {
  ORV_CLASS(TCustomFlowPanel, TCustomPanel)
public:
  explicit TCustomFlowPanel(TComponent* AOwner);

  bool AutoWrap() const { return FAutoWrap; }
  void SetAutoWrap(bool Value);
  TFlowStyle FlowStyle() const { return FFlowStyle; }
  void SetFlowStyle(TFlowStyle Value);
  // Order of the children in the flow (-1 for a control that is no child).
  int GetControlIndex(TControl* AControl) const;
  void SetControlIndex(TControl* AControl, int Index);

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  std::vector<TControl*> Flow() const;
  bool FAutoWrap = true;
  TFlowStyle FFlowStyle = fsLeftRightTopBottom;
  // Children moved by SetControlIndex; the rest follow in child order.
  mutable std::vector<TControl*> FOrder;
};

class TFlowPanel : public TCustomFlowPanel {
  ORV_CLASS(TFlowPanel, TCustomFlowPanel)
public:
  using TCustomFlowPanel::TCustomFlowPanel;
};

// ---- Labeled edits -------------------------------------------------------------------------

// The label of a labeled edit: a sub-component written with the edit.
class TBoundLabel : public TCustomLabel {
  ORV_CLASS(TBoundLabel, TCustomLabel)
public:
  explicit TBoundLabel(TComponent* AOwner);
};

class TCustomLabeledEdit : public TCustomMaskEdit {
  ORV_CLASS(TCustomLabeledEdit, TCustomMaskEdit)
public:
  explicit TCustomLabeledEdit(TComponent* AOwner);
  ~TCustomLabeledEdit() override;

  TBoundLabel* EditLabel() const { return FEditLabel; }
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  int LabelSpacing() const { return FLabelSpacing; }
  void SetLabelSpacing(int Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  // Puts the label beside the edit as LabelPosition and LabelSpacing say.
  void SetupInternalLabel();
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void VisibleChanging() override;
  void Loaded() override;

private:
  TBoundLabel* FEditLabel;
  TLabelPosition FLabelPosition = TLabelPosition::lpAbove;
  int FLabelSpacing = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
  ORV_CLASS(TLabeledEdit, TCustomLabeledEdit)
public:
  using TCustomLabeledEdit::TCustomLabeledEdit;
};

// ---- Colour boxes --------------------------------------------------------------------------

class TCustomColorBox;
class TCustomColorListBox;
// With cbCustomColors the list asks for colours of the program's own as it fills: each line
// the handler adds is "Name=colour" or a colour alone (clRed, $0000FF), read as StringToColor
// does (EConvertError for what names no colour); a line with an object keeps it as its colour.
ORV_EVENT(TGetColorsEvent, void(TCustomColorBox* Sender, TStrings* Items))
ORV_EVENT(TLBGetColorsEvent, void(TCustomColorListBox* Sender, TStrings* Items))

// A drop-down list of colours, each drawn as a swatch with its name. The list follows Style;
// with cbCustomColor the first entry ("Custom...") asks the colour dialog.
class TCustomColorBox : public TCustomComboBox {
  ORV_CLASS(TCustomColorBox, TCustomComboBox)
public:
  explicit TCustomColorBox(TComponent* AOwner);

  TColorBoxStyle Style() const { return FStyle; }
  void SetStyle(TColorBoxStyle Value);
  int ColorCount() const { return Items()->Count(); }
  // EListError outside the list.
  TColor Colors(int Index) const;
  String ColorNames(int Index) const;
  // The colour chosen; setting a colour the list lacks adds it as a custom one.
  TColor Selected() const;
  void SetSelected(TColor Value);
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor Value);
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor Value);

  TGetColorsEvent OnGetColors;

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void Loaded() override;
  void Select() override;

private:
  void PopulateList();
  TColorBoxStyle FStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
  TColor FDefaultColorColor = clBlack, FNoneColorColor = clBlack;
  TColor FSelected = clBlack;
};

class TColorBox : public TCustomColorBox {
  ORV_CLASS(TColorBox, TCustomColorBox)
public:
  using TCustomColorBox::TCustomColorBox;
};

// A list box of the same colours, each drawn as a swatch with its name.
class TCustomColorListBox : public TCustomListBox {
  ORV_CLASS(TCustomColorListBox, TCustomListBox)
public:
  explicit TCustomColorListBox(TComponent* AOwner);

  TColorBoxStyle Style() const { return FStyle; }
  void SetStyle(TColorBoxStyle Value);
  int ColorCount() const { return Items()->Count(); }
  TColor Colors(int Index) const;
  String ColorNames(int Index) const;
  TColor Selected() const;
  void SetSelected(TColor Value);
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor Value) { FDefaultColorColor = Value; Invalidate(); }
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor Value) { FNoneColorColor = Value; Invalidate(); }

  TLBGetColorsEvent OnGetColors;

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void Loaded() override;

private:
  void PopulateList();
  TColorBoxStyle FStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
  TColor FDefaultColorColor = clBlack, FNoneColorColor = clBlack, FSelected = clBlack;
};

class TColorListBox : public TCustomColorListBox {
  ORV_CLASS(TColorListBox, TCustomColorListBox)
public:
  using TCustomColorListBox::TCustomColorListBox;
};

// ---- Buttoned edits ------------------------------------------------------------------------

// A button inside a buttoned edit, shown as one of the edit's images.
class TEditButton : public TPersistent {
  ORV_CLASS(TEditButton, TPersistent)
public:
  TEditButton(TCustomButtonedEdit* EditControl, TButtonPosition APosition);

  void Assign(TPersistent* Source) override;
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value) { FDropDownMenu = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int DisabledImageIndex() const { return FDisabledImageIndex; }
  void SetDisabledImageIndex(int Value);
  int HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(int Value) { FHotImageIndex = Value; }
  int PressedImageIndex() const { return FPressedImageIndex; }
  void SetPressedImageIndex(int Value) { FPressedImageIndex = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TButtonPosition Position() const { return FPosition; }
  // As a click on the button does: its menu drops down, or the edit's event fires.
  void Click();

protected:
  TPersistent* GetOwner() const override;

private:
  friend class TCustomButtonedEdit;
  void Changed();
  TCustomButtonedEdit* FEditControl;
  TButtonPosition FPosition;
  TPopupMenu* FDropDownMenu = nullptr;
  bool FEnabled = true, FVisible = false;
  String FHint;
  int FImageIndex = -1, FDisabledImageIndex = -1, FHotImageIndex = -1, FPressedImageIndex = -1;
  QAction* FAction = nullptr;
};

class TCustomButtonedEdit : public TCustomEdit {
  ORV_CLASS(TCustomButtonedEdit, TCustomEdit)
public:
  explicit TCustomButtonedEdit(TComponent* AOwner);
  ~TCustomButtonedEdit() override;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TEditButton* LeftButton() const { return FLeftButton; }
  void SetLeftButton(TEditButton* Value) { FLeftButton->Assign(Value); }
  TEditButton* RightButton() const { return FRightButton; }
  void SetRightButton(TEditButton* Value) { FRightButton->Assign(Value); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnLeftButtonClick;
  TNotifyEvent OnRightButtonClick;

protected:
  void InitializeWidget() override;

private:
  friend class TEditButton;
  // Puts the buttons into the widget as its actions.
  void PushButtons();
  TCustomImageList* FImages = nullptr;
  TEditButton* FLeftButton;
  TEditButton* FRightButton;
};

class TButtonedEdit : public TCustomButtonedEdit {
  ORV_CLASS(TButtonedEdit, TCustomButtonedEdit)
public:
  using TCustomButtonedEdit::TCustomButtonedEdit;
};

// ---- Control bars --------------------------------------------------------------------------

// Its children sit in bands: rows RowSize high (a child's row is where its top lies), each
// child after a grip, left to right. Dragging a grip moves the band along its row or to
// another row; OnBeginBandMove may refuse, OnEndBandMove follows.
class TCustomControlBar : public TCustomControl {
  ORV_CLASS(TCustomControlBar, TCustomControl)
public:
  explicit TCustomControlBar(TComponent* AOwner);
  ~TCustomControlBar() override;

  bool AutoDrag() const { return FAutoDrag; }
  void SetAutoDrag(bool Value) { FAutoDrag = Value; }
  bool AutoDock() const { return FAutoDock; }
  void SetAutoDock(bool Value) { FAutoDock = Value; }
  int RowSize() const { return FRowSize; }
  void SetRowSize(int Value);
  bool RowSnap() const { return FRowSnap; }
  void SetRowSnap(bool Value) { FRowSnap = Value; }
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value);
  void StickControls() { Realign(); }
  void FlipChildren(bool AllLevels) { (void)AllLevels; }
  // The band (grip and control) of a child, or an empty one.
  TRect BandRect(TControl* Control) const;

  TBeginBandMoveEvent OnBeginBandMove;
  TEndBandMoveEvent OnEndBandMove;
  TBandDragEvent OnBandDrag;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TControl* GripAt(int X, int Y) const;
  void PictureChanged(TObject* Sender);
  bool FAutoDrag = true, FAutoDock = true, FRowSnap = true, FLayingOut = false;
  int FRowSize = 26;
  TPicture* FPicture;
  TControl* FMoving = nullptr;
  TPoint FGrabOffset;
};

class TControlBar : public TCustomControlBar {
  ORV_CLASS(TControlBar, TCustomControlBar)
public:
  using TCustomControlBar::TCustomControlBar;
};

// ---- Link labels ---------------------------------------------------------------------------

// A caption whose <a href="...">parts</a> are links: they show underlined in the link colour
// and a click on one fires OnLinkClick with its href (or its text when it has none).
class TCustomLinkLabel : public TWinControl {
  ORV_CLASS(TCustomLinkLabel, TWinControl)
public:
  explicit TCustomLinkLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool UseVisualStyle() const { return FUseVisualStyle; }
  void SetUseVisualStyle(bool Value) { FUseVisualStyle = Value; }
  // The caption without its tags, and the links in it.
  String PlainText() const;
  int LinkCount() const;
  String Links(int Index) const;
  // As a click on the link at Index does.
  void ClickLink(int Index);

  TSysLinkEvent OnLinkClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void TextChanged() override;
  void PushCaption();
  void AdjustSize();

private:
  struct TLink {
    String Href, Text;
  };
  std::vector<TLink> ParseLinks() const;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true, FUseVisualStyle = false;
};

class TLinkLabel : public TCustomLinkLabel {
  ORV_CLASS(TLinkLabel, TCustomLinkLabel)
public:
  using TCustomLinkLabel::TCustomLinkLabel;
};

// ---- Tray icons ----------------------------------------------------------------------------

class TCustomTrayIcon : public TComponent {
  ORV_CLASS(TCustomTrayIcon, TComponent)
public:
  explicit TCustomTrayIcon(TComponent* AOwner);
  ~TCustomTrayIcon() override;

  bool Animate() const { return FAnimate; }
  void SetAnimate(bool Value) { FAnimate = Value; }
  int AnimateInterval() const { return FAnimateInterval; }
  void SetAnimateInterval(int Value) { FAnimateInterval = Value; }
  String BalloonHint() const { return FBalloonHint; }
  void SetBalloonHint(const String& Value) { FBalloonHint = Value; }
  String BalloonTitle() const { return FBalloonTitle; }
  void SetBalloonTitle(const String& Value) { FBalloonTitle = Value; }
  int BalloonTimeout() const { return FBalloonTimeout; }
  void SetBalloonTimeout(int Value) { FBalloonTimeout = Value; }
  TBalloonFlags BalloonFlags() const { return FBalloonFlags; }
  void SetBalloonFlags(TBalloonFlags Value) { FBalloonFlags = Value; }
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  TIcon* Icon() const { return FIcon; }
  void SetIcon(TIcon* Value);
  // With Icons, the tray shows the image of IconIndex rather than Icon.
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int Value);
  TCustomImageList* Icons() const { return FIcons; }
  void SetIcons(TCustomImageList* Value);
  // Shows the state again (after the icon's picture changed in place).
  void Refresh() { PushState(); }
  // The application's own icon.
  void SetDefaultIcon();
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Shows BalloonTitle and BalloonHint; false where there is no tray to show it in.
  bool ShowBalloonHint();
  // Whether the desktop offers a tray at all.
  static bool TrayAvailable();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnBalloonClick;

  // Internal to the backend.
  void TrayActivated(int Reason);

private:
  void PushState();
  bool FAnimate = false, FVisible = false;
  int FAnimateInterval = 1000, FBalloonTimeout = 10000, FIconIndex = 0;
  TBalloonFlags FBalloonFlags = bfNone;
  String FBalloonHint, FBalloonTitle, FHint;
  TIcon* FIcon;
  TCustomImageList* FIcons = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  struct TTray;
  std::unique_ptr<TTray> FTray;
};

class TTrayIcon : public TCustomTrayIcon {
  ORV_CLASS(TTrayIcon, TCustomTrayIcon)
public:
  using TCustomTrayIcon::TCustomTrayIcon;
};

void RegisterMoreExtControls();

}  // namespace orv

namespace orv {

// ---- Grid panels ---------------------------------------------------------------------------

ORV_DECLARE_EXCEPTION(EGridPanelException, Exception)
ORV_ENUM(TSizeStyle, ssAbsolute, ssPercent, ssAuto)
ORV_ENUM(TExpandStyle, emAddRows, emAddColumns, emFixedSize)

class TCustomGridPanel;

// A row or column: a size in pixels (ssAbsolute), a share of what the absolute and automatic
// ones leave (ssPercent), or as wide as its widest control (ssAuto).
class TCellItem : public TCollectionItem {
  ORV_CLASS(TCellItem, TCollectionItem)
public:
  explicit TCellItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TSizeStyle SizeStyle() const { return FSizeStyle; }
  void SetSizeStyle(TSizeStyle Value);
  double Value() const { return FValue; }
  void SetValue(double Value);

private:
  TSizeStyle FSizeStyle = ssPercent;
  double FValue = 0;
};

class TRowItem : public TCellItem {
  ORV_CLASS(TRowItem, TCellItem)
public:
  using TCellItem::TCellItem;
};

class TColumnItem : public TCellItem {
  ORV_CLASS(TColumnItem, TCellItem)
public:
  using TCellItem::TCellItem;
};

class TCellCollection : public TOwnedCollection {
  ORV_CLASS(TCellCollection, TOwnedCollection)
public:
  TCellCollection(TPersistent* AOwner, TClass ItemClass) : TOwnedCollection(AOwner, ItemClass) {}
  TCellItem* Items(int Index) const { return static_cast<TCellItem*>(TCollection::Items(Index)); }
  TCustomGridPanel* Owner() const;

protected:
  void Update(TCollectionItem* Item) override;
};

class TRowCollection : public TCellCollection {
  ORV_CLASS(TRowCollection, TCellCollection)
public:
  explicit TRowCollection(TPersistent* AOwner)
      : TCellCollection(AOwner, TRowItem::StaticClass()) {}
  TRowItem* Add() { return static_cast<TRowItem*>(TCollection::Add()); }
};

class TColumnCollection : public TCellCollection {
  ORV_CLASS(TColumnCollection, TCellCollection)
public:
  explicit TColumnCollection(TPersistent* AOwner)
      : TCellCollection(AOwner, TColumnItem::StaticClass()) {}
  TColumnItem* Add() { return static_cast<TColumnItem*>(TCollection::Add()); }
};

// Where a control sits in the grid.
class TControlItem : public TCollectionItem {
  ORV_CLASS(TControlItem, TCollectionItem)
public:
  explicit TControlItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  int Column() const { return FColumn; }
  void SetColumn(int Value);
  int Row() const { return FRow; }
  void SetRow(int Value);
  int ColumnSpan() const { return FColumnSpan; }
  void SetColumnSpan(int Value);
  int RowSpan() const { return FRowSpan; }
  void SetRowSpan(int Value);
  void SetLocation(int AColumn, int ARow, bool APushed = false);

private:
  friend class TControlCollection;
  TControl* FControl = nullptr;
  int FColumn = -1, FRow = -1, FColumnSpan = 1, FRowSpan = 1;
};

class TControlCollection : public TOwnedCollection {
  ORV_CLASS(TControlCollection, TOwnedCollection)
public:
  explicit TControlCollection(TPersistent* AOwner)
      : TOwnedCollection(AOwner, TControlItem::StaticClass()) {}
  TControlItem* Add() { return static_cast<TControlItem*>(TCollection::Add()); }
  TControlItem* Items(int Index) const {
    return static_cast<TControlItem*>(TCollection::Items(Index));
  }
  // Into the cell given, or the first free one (-1, -1).
  void AddControl(TControl* AControl, int AColumn = -1, int ARow = -1);
  void RemoveControl(TControl* AControl);
  int IndexOf(TControl* AControl) const;
  TControlItem* ControlItems(int AColumn, int ARow) const;
  TControl* Controls(int AColumn, int ARow) const;
  TCustomGridPanel* Owner() const;

protected:
  void Update(TCollectionItem* Item) override;
};

class TCustomGridPanel : public TCustomPanel {
  ORV_CLASS(TCustomGridPanel, TCustomPanel)
public:
  explicit TCustomGridPanel(TComponent* AOwner);
  ~TCustomGridPanel() override;

  TColumnCollection* ColumnCollection() const { return FColumns; }
  void SetColumnCollection(TColumnCollection* Value) { FColumns->Assign(Value); }
  TRowCollection* RowCollection() const { return FRows; }
  void SetRowCollection(TRowCollection* Value) { FRows->Assign(Value); }
  TControlCollection* ControlCollection() const { return FControls; }
  void SetControlCollection(TControlCollection* Value) { FControls->Assign(Value); }
  TExpandStyle ExpandStyle() const { return FExpandStyle; }
  void SetExpandStyle(TExpandStyle Value) { FExpandStyle = Value; }
  int CellCount() const { return FColumns->Count() * FRows->Count(); }
  // The cell's number counted along the rows (column + row * columns), and down the columns.
  int ColumnSpanIndex(int AColumn, int ARow) const { return AColumn + ARow * FColumns->Count(); }
  int RowSpanIndex(int AColumn, int ARow) const { return ARow + AColumn * FRows->Count(); }
  TRect CellRect(int AColumn, int ARow) const;
  bool IsColumnEmpty(int AColumn) const;
  bool IsRowEmpty(int ARow) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;

private:
  friend class TControlCollection;
  friend class TCellCollection;
  void GridChanged();
  std::vector<int> Sizes(const TCellCollection* Cells, int Extent, bool Columns) const;
  TColumnCollection* FColumns;
  TRowCollection* FRows;
  TControlCollection* FControls;
  TExpandStyle FExpandStyle = emAddRows;
  bool FLayingOut = false;
};

class TGridPanel : public TCustomGridPanel {
  ORV_CLASS(TGridPanel, TCustomGridPanel)
public:
  using TCustomGridPanel::TCustomGridPanel;
};

}  // namespace orv
