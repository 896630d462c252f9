#pragma once
// Control bars: children in movable bands, each after a grip.

#include "platform/gui/controls.h"
#include "platform/gui/extctrls_category.h"
#include "platform/gui/images.h"

namespace orv {

ORV_EVENT(TBeginBandMoveEvent, void(TObject* Sender, TControl* Control, bool& AllowMove))
ORV_EVENT(TEndBandMoveEvent, void(TObject* Sender, TControl* Control))
ORV_EVENT(TBandDragEvent, void(TObject* Sender, TControl* Control, bool& Drag))
// How round a band's corners are.
ORV_ENUM(TCornerEdge, ceNone, ceSmall, ceMedium, ceLarge)
// The bands' drawing style shares dsNormal with other units; it lives in its own namespace.
namespace banddrawing {
ORV_ENUM(TBandDrawingStyle, dsNormal, dsGradient)
}
using banddrawing::TBandDrawingStyle;
ORV_ENUM(TBandPaintOption, bpoGrabber, bpoFrame, bpoGradient, bpoRoundRect)
using TBandPaintOptions = TSet<TBandPaintOption>;
ORV_SET_TYPEINFO(TBandPaintOptions, TBandPaintOption)
ORV_EVENT(TBandPaintEvent, void(TObject* Sender, TControl* Control, TCanvas* Canvas,
                                TRect& ARect, TBandPaintOptions& Options))

// Its children sit in bands: rows RowSize high (a child's row is where its top lies), each
// child after a grip, left to right. Dragging a grip moves the band along its row or to
// another row; OnBeginBandMove may refuse, OnEndBandMove follows. A band dragged out of the
// bar is dragged off as a dock drag when OnBandDrag lets it (a dockable child by default).
// With AutoDock the bar, as a dock site, takes the controls dropped on it; without, only
// those its OnDockOver accepts.
//
// A band is painted with its grip and frame, filled from GradientStartColor to GradientEndColor
// with dsGradient and rounded as CornerEdge says; OnBandPaint may change the band's rectangle
// and what of it is painted first.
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
  TCornerEdge CornerEdge() const { return FCornerEdge; }
  void SetCornerEdge(TCornerEdge Value) { SetLook(FCornerEdge, Value); }
  TBandDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TBandDrawingStyle Value) { SetLook(FDrawingStyle, Value); }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { SetLook(FGradientDirection, Value); }
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value) { SetLook(FGradientStartColor, Value); }
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value) { SetLook(FGradientEndColor, Value); }
  // Mirrored bands pack again from the left, in the other order.
  void FlipChildren(bool AllLevels) override { TCustomControl::FlipChildren(AllLevels); }
  // The band (grip and control) of a child, or an empty one.
  TRect BandRect(TControl* Control) const;

  TBeginBandMoveEvent OnBeginBandMove;
  TEndBandMoveEvent OnEndBandMove;
  TBandDragEvent OnBandDrag;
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
  void PaintBand(TCanvas* C, const TRect& Band, TBandPaintOptions Options);
  template <class T>
  void SetLook(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  TCornerEdge FCornerEdge = ceNone;
  TBandDrawingStyle FDrawingStyle = banddrawing::dsNormal;
  TGradientDirection FGradientDirection = gdVertical;
  TColor FGradientStartColor = clWindow, FGradientEndColor = clBtnFace;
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

}  // namespace orv
