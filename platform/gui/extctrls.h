#pragma once
// The extended controls: shapes, paint boxes, images and bevels (painted by their parent),
// panels with bevels, splitters that resize their neighbour, and radio groups. All are painted
// here on the platform's canvas; a radio group's buttons are standard radio buttons.
//
// Members that mean nothing here: a panel's Locked (it only matters to OLE in-place editing)
// and FullRepaint (every paint here repaints what changed) are kept for scripts.

#include "platform/gui/stdctrls.h"

#include <vector>

namespace orv {

class TPicture;

ORV_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)
// The platform's bsLowered and bsRaised: the bevel styles (bsBox ... the bevel shapes).
ORV_ENUM(TBevelStyle, bsLowered, bsRaised)
ORV_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine,
         bsSpacer)
ORV_ENUM(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter)
ORV_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern)
using TBevelWidth = int;

ORV_EVENT(TSplitterCanResizeEvent, void(TObject* Sender, int& NewSize, bool& Accept))

// ---- Shapes, paint boxes, images, bevels ---------------------------------------------------

class TShape : public TGraphicControl {
  ORV_CLASS(TShape, TGraphicControl)
public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;

  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);
  // The pen or brush changed: paint again.
  void StyleChanged(TObject* Sender);

protected:
  void Paint() override;

private:
  TBrush* FBrush;
  TPen* FPen;
  TShapeType FShape = stRectangle;
};

// A surface that OnPaint draws on through Canvas.
class TPaintBox : public TGraphicControl {
  ORV_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* AOwner);
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};

class TImage : public TGraphicControl {
  ORV_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value);
  // The canvas of the picture's bitmap (an empty picture becomes a bitmap of the image's size).
  // EInvalidOperation "Can only modify an image if it contains a bitmap" for another graphic.
  TCanvas* Canvas();
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
  // Where the picture is drawn in the client area.
  TRect DestRect() const;

protected:
  void Paint() override;
  void Loaded() override;

private:
  void PictureChanged(TObject* Sender);
  TPicture* FPicture;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FStretch = false;
  bool FTransparent = false;
  bool FIncrementalDisplay = false;
};

class TBevel : public TGraphicControl {
  ORV_CLASS(TBevel, TGraphicControl)
public:
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

protected:
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// ---- Panels --------------------------------------------------------------------------------

// A container with an outer and an inner bevel and a caption; children align inside them.
class TCustomPanel : public TCustomControl {
  ORV_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TAlignment GetControlsAlignment() const override { return FAlignment; }
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  void AdjustClientRect(TRect& Rect) override;

protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }
  // The frame changed: children align anew and the panel paints again.
  void FrameChanged();

private:
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FShowCaption = true;
  bool FFullRepaint = true;
  bool FLocked = false;
};

class TPanel : public TCustomPanel {
  ORV_CLASS(TPanel, TCustomPanel)
public:
  using TCustomPanel::TCustomPanel;
};

// ---- Splitters -----------------------------------------------------------------------------

// Dragged with the mouse, resizes the control it is aligned against (the neighbour on its left
// for alLeft, and so on). With rsUpdate the neighbour follows the mouse; with the other styles
// it takes its size when the button is released. MinSize keeps the neighbour and the space on
// the other side from shrinking further; with AutoSnap a neighbour dragged below half of
// MinSize closes to nothing.
class TSplitter : public TGraphicControl {
  ORV_CLASS(TSplitter, TGraphicControl)
public:
  explicit TSplitter(TComponent* AOwner);
  ~TSplitter() override;

  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = std::max(Value, 1); }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  // The control a drag would resize now (nullptr when there is none).
  TControl* FindResizedControl() const;
  // While a drag with rsLine or rsPattern goes on: the line showing where the splitter will
  // be (nullptr otherwise).
  TControl* DragLine() const { return FLine; }

  TSplitterCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual bool DoCanResize(int& NewSize);
  void RequestAlign() override;

private:
  int NewSizeAt(int X, int Y) const;
  void UpdateControlSize();
  // Puts the drag line where FNewSize would put the splitter (rsLine, rsPattern).
  void ShowDragLine();
  void HideDragLine();
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  TControl* FControl = nullptr;
  TPoint FDownPos;
  int FMaxSize = 0;
  int FNewSize = 0;
  bool FAutoSnap = true;
  bool FBeveled = false;
  int FMinSize = 30;
  TResizeStyle FResizeStyle = rsPattern;
  TCustomControl* FLine = nullptr;
};

// ---- Radio groups --------------------------------------------------------------------------

// A group box with one radio button per item, in Columns columns. Choosing a button (by the
// user or by setting ItemIndex) fires OnClick once.
class TCustomRadioGroup : public TCustomGroupBox {
  ORV_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  // Kept within 1 to 16.
  void SetColumns(int Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The button of an item; EListError "List index out of bounds (%d)" outside the items.
  TRadioButton* Buttons(int Index) const;
  int ButtonCount() const { return int(FButtons.size()); }
  // The columns run from the other side; the group keeps them so when it arranges them again.
  void FlipChildren(bool AllLevels) override;
  // The buttons are the group's own: they are not written with the form.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
  void Loaded() override;
  void BoundsChanged() override;
  void CMFontChangedRadio(TMessage& Message);

private:
  ORV_MESSAGES
  void ItemsChanged(TObject* Sender);
  void ButtonClicked(TObject* Sender);
  void UpdateButtons();
  void ArrangeButtons();
  TStringList* FItems;
  std::vector<TRadioButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FColumnsFlipped = false;
  bool FWordWrap = false;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  ORV_CLASS(TRadioGroup, TCustomRadioGroup)
public:
  using TCustomRadioGroup::TCustomRadioGroup;
};

void RegisterExtControls();

}  // namespace orv
