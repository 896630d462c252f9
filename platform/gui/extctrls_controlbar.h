#pragma once
// Control bars: children in movable bands, each after a grip.

#include "platform/gui/controls.h"
#include "platform/gui/extctrls_category.h"
#include "platform/gui/images.h"

namespace orv {

// The bar's drawing style shares its names with the tool bar's; it lives in its own namespace.
namespace bandstyle {
ORV_ENUM(TBandDrawingStyle, dsNormal, dsGradient)
}
using bandstyle::TBandDrawingStyle;
ORV_ENUM(TCornerEdge, ceNone, ceSmall, ceMedium, ceLarge)
ORV_ENUM(TBandPaintOption, bpoGrabber, bpoFrame, bpoGradient, bpoRoundRect)
using TBandPaintOptions = TSet<TBandPaintOption>;
ORV_SET_TYPEINFO(TBandPaintOptions, TBandPaintOption)

ORV_EVENT(TBeginBandMoveEvent, void(TObject* Sender, TControl* Control, bool& AllowMove))
ORV_EVENT(TEndBandMoveEvent, void(TObject* Sender, TControl* Control))
ORV_EVENT(TBandDragEvent, void(TObject* Sender, TControl* Control, bool& Drag))
ORV_EVENT(TBandPaintEvent, void(TObject* Sender, TControl* Control, TCanvas* Canvas, TRect& ARect,
                                TBandPaintOptions& Options))

// Its children sit in bands: rows RowSize high (a child's row is where its top lies), each
// child after a grip, left to right. Dragging a grip moves the band along its row or to
// another row; OnBeginBandMove may refuse, OnEndBandMove follows. A band dragged out of the
// bar is dragged off as a dock drag when OnBandDrag lets it (a dockable child by default).
// With AutoDock the bar, as a dock site, takes the controls dropped on it; without, only
// those its OnDockOver accepts.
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
  // dsGradient fills the bar and each band from GradientStartColor to GradientEndColor, down
  // or across as GradientDirection says; CornerEdge rounds the bands' corners.
  TBandDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TBandDrawingStyle Value);
  TCornerEdge CornerEdge() const { return FCornerEdge; }
  void SetCornerEdge(TCornerEdge Value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value);
  void StickControls() { Realign(); }
  // Mirrored bands pack again from the left, in the other order.
  void FlipChildren(bool AllLevels) override { TCustomControl::FlipChildren(AllLevels); }
  // The band (grip and control) of a child, or an empty one.
  TRect BandRect(TControl* Control) const;

  TBeginBandMoveEvent OnBeginBandMove;
  TEndBandMoveEvent OnEndBandMove;
  TBandDragEvent OnBandDrag;
  // Asked before each band is painted: it may move the band's rectangle and choose what is
  // drawn (grip, frame, gradient, rounded corners), or paint the band itself and ask for none.
  TBandPaintEvent OnBandPaint;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) override;

private:
  TControl* GripAt(int X, int Y) const;
  bool DragsBandOff(int X, int Y);
  void PictureChanged(TObject* Sender);
  void PaintBand(TCanvas* Canvas, TControl* Control, TRect Band);
  void FillGradient(TCanvas* Canvas, const TRect& Area, int Radius);
  bool FAutoDrag = true, FAutoDock = true, FRowSnap = true, FLayingOut = false;
  int FRowSize = 26;
  TPicture* FPicture;
  TBandDrawingStyle FDrawingStyle = bandstyle::dsNormal;
  TCornerEdge FCornerEdge = ceMedium;
  TColor FGradientStartColor = clWindow, FGradientEndColor = clBtnFace;
  TGradientDirection FGradientDirection = gdVertical;
  TControl* FMoving = nullptr;
  TPoint FGrabOffset;
};

class TControlBar : public TCustomControlBar {
  ORV_CLASS(TControlBar, TCustomControlBar)
public:
  using TCustomControlBar::TCustomControlBar;
};

}  // namespace orv
