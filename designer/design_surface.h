#pragma once
// The design surface: a scrolling panel that hosts the form being edited as a child window at
// (5, 5), keeps a form designer active on it, and draws a resize frame with handles around it
// (TControlDesignerFrame). The form is resized by dragging the frame's right and bottom parts;
// each finished resize is reported to the engine as "Form Move/Resize".

#include "designer/design_surface_engine.h"
#include "designer/form_stream_format.h"
#include "platform/gui/forms.h"

#include <memory>

namespace orv {

class TAdvCustomFormDesigner;
class TBrush;
class TDesignOverlay;
class THintWindow;
class TIDEFormDesignControl;
class TPen;
class TPopupMenu;
class TStream;

ORV_ENUM(TMouseZone, mzNone, mzFrame, mzLeftFrame, mzTopFrame, mzRightFrame, mzBottomFrame,
         mzLeftTop, mzCenterTop, mzRightTop, mzLeftCenter, mzRightCenter, mzLeftBottom,
         mzCenterBottom, mzRightBottom)
using TRemovedZones = TSet<TMouseZone>;
ORV_SET_TYPEINFO(TRemovedZones, TMouseZone)
ORV_ENUM(TFrameStyle, fsClassicIde, fsVisualStudio)

// A ring of width B = max(GrabSize, FrameWidth) around a control, with sizing handles.
class TControlDesignerFrame : public TCustomControl {
  ORV_CLASS(TControlDesignerFrame, TCustomControl)
public:
  explicit TControlDesignerFrame(TComponent* AOwner);
  ~TControlDesignerFrame() override;

  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  bool DirectDrag() const { return FDirectDrag; }
  void SetDirectDrag(bool Value) { FDirectDrag = Value; }
  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = Value; }
  bool ShowMoveSizeHint() const { return FShowMoveSizeHint; }
  void SetShowMoveSizeHint(bool Value) { FShowMoveSizeHint = Value; }
  // The frame band's outline and fill; a change repositions (and so repaints) the frame.
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value);
  TColor GrabColor() const { return FGrabColor; }
  void SetGrabColor(TColor Value);
  TColor GrabBorderColor() const { return FGrabBorderColor; }
  void SetGrabBorderColor(TColor Value);
  bool EnableKeys() const { return FEnableKeys; }
  void SetEnableKeys(bool Value);
  int GrabSize() const { return FGrabSize; }
  void SetGrabSize(int Value);
  int FrameWidth() const { return FFrameWidth; }
  void SetFrameWidth(int Value);
  TFrameStyle Style() const { return FStyle; }
  void SetStyle(TFrameStyle Value);
  TRemovedZones RemovedZones() const { return FRemovedZones; }
  void SetRemovedZones(TRemovedZones Value);
  TNotifyEvent OnDblClick;
  TIDEFormDesignControl* DesignControl() const { return FDesignControl; }
  void SetDesignControl(TIDEFormDesignControl* Value) { FDesignControl = Value; }

  // The border width B.
  int Border() const { return std::max(FGrabSize, FFrameWidth); }
  TMouseZone HitZone(int X, int Y) const;
  void UpdatePosition();
  bool Dragging() const { return FDragZone != mzNone; }
  // The outline of a drag without DirectDrag, in the parent's client coordinates.
  const TRect& DragRect() const { return FDragRect; }
  THintWindow* HintWindow() const { return FHintWindow; }
  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  void CreateHandle() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Changed() override;

private:
  void DrawOutline();
  void ShowSizeHint(TPoint Screen);
  void HideSizeHint();
  void FocusIfWanted();
  void PenBrushChanged(TObject* Sender);
  TRect FDragRect;
  TPoint FDragPoint;
  TMouseZone FDragZone = mzNone;
  THintWindow* FHintWindow;
  TControl* FControl = nullptr;
  bool FDirectDrag = false;
  int FMinSize = 8;
  bool FShowMoveSizeHint = true;
  TColor FGrabColor = clWhite;
  TColor FGrabBorderColor = clBlack;
  bool FEnableKeys = false;
  int FGrabSize = 7;
  int FFrameWidth = 8;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TFrameStyle FStyle = fsVisualStudio;
  TRemovedZones FRemovedZones;
  TIDEFormDesignControl* FDesignControl = nullptr;
  TDesignOverlay* FOutline = nullptr;
  bool FOutlineShown = false;
};

class TIDEFormDesignControl : public TScrollingWinControl {
  ORV_CLASS(TIDEFormDesignControl, TScrollingWinControl)
public:
  // ADesignerClass: the designer kind to keep on the edited form (a plain form designer when
  // nullptr); it must descend from TAdvCustomFormDesigner.
  explicit TIDEFormDesignControl(TComponent* AOwner, TClass ADesignerClass = nullptr);
  ~TIDEFormDesignControl() override;

  TForm* EditForm() const { return FEditForm; }
  void SetEditForm(TForm* Value);
  IDesignSurfaceEngine* Engine() const { return FEngine; }
  void SetEngine(IDesignSurfaceEngine* Value) { FEngine = Value; }
  TAdvCustomFormDesigner* Designer() const { return FDesigner; }
  TControlDesignerFrame* Frame() const { return FFrame; }
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* Value);
  void UpdateFrame();
  void LoadFromDFM(const String& FileName, TDFMFormat Format);
  void LoadFromStream(TStream& Stream, TDFMFormat Format);
  void SaveToDFM(const String& FileName, TDFMFormat Format);
  void SaveToStream(TStream& Stream, TDFMFormat Format);
  // The frame's report of a finished resize.
  void ReportChange();
  // Takes the keyboard focus when it can.
  void FocusSurface();
  void WndProc(TMessage& Message) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void AttachForm(TForm* AForm);
  void DetachForm(TForm* AForm);
  void FormHook(TMessage& Message);
  // The edited form's place in the surface's content, which scrolling leaves as it is.
  TPoint FormContentPlace() const;

  TWinControl* FOldParent = nullptr;
  int FOldLeft = 0, FOldTop = 0;
  bool FOldVisible = false;
  TControlDesignerFrame* FFrame;
  TWndMethod FOldWndProc;
  TAdvCustomFormDesigner* FDesigner;
  TForm* FEditForm = nullptr;
  // At the last move of the form: a move that keeps it is the surface scrolling, not a place
  // the user gave the form.
  TPoint FShownContentPlace;
  IDesignSurfaceEngine* FEngine = nullptr;
};

}  // namespace orv
