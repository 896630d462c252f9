#pragma once
// Dragging with the mouse, the platform's way: a drag object travels from the source control over
// the controls under the mouse, each asked through CM_DRAG whether it accepts a drop (OnDragOver),
// the one under the mouse at the release gets the drop (OnDragDrop), and the source hears how it
// ended (OnEndDrag). The mouse object answers what the platform knows about the mouse. A source
// whose GetDragImages gives an image list (list and tree views: the dragged item) has that
// image follow the mouse until the drag ends.
//
// A control whose DragKind is dkDock drags as a dock drag: dock sites under the mouse are asked
// (OnDockOver), a drop on one docks the control there (OnDockDrop), a drop anywhere else floats
// it in a dock window. While it runs, a frame FrameWidth wide in the object's brush outlines
// DockRect, and Floating tells whether a drop there would float the control. There is no dock manager: a docked control keeps the bounds it is given.

#include "platform/gui/controls.h"

namespace orv {

class TBrush;
class TDragImageList;

ORV_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel,
         dmFindTarget)

class TDragObject : public TObject {
  ORV_CLASS(TDragObject, TObject)
public:
  TDragObject() = default;
  virtual void Assign(TDragObject* Source);
  virtual String GetName() const;
  // The image that follows the mouse (nil: the cursor alone shows the drag).
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual void HideDragImage();
  virtual void ShowDragImage();
  // No module instance handles on this platform.
  intptr_t Instance() const { return 0; }
  // The cursor over a target that accepts the drop (or refuses it).
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // The drag ended: Target took the drop when Accepted.
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);

  bool AlwaysShowDragImages() const { return FAlwaysShowDragImages; }
  void SetAlwaysShowDragImages(bool Value) { FAlwaysShowDragImages = Value; }
  bool Cancelling() const { return FCancelling; }
  void SetCancelling(bool Value) { FCancelling = Value; }
  HWND DragHandle() const { return FDragHandle; }
  void SetDragHandle(HWND Value) { FDragHandle = Value; }
  // Where the mouse is, in screen coordinates.
  TPoint DragPos() const { return FDragPos; }
  void SetDragPos(TPoint Value) { FDragPos = Value; }
  // The control under the mouse and the mouse position in its client coordinates.
  TControl* DragTarget() const { return FDragTarget; }
  void SetDragTarget(TControl* Value) { FDragTarget = Value; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  void SetDragTargetPos(TPoint Value) { FDragTargetPos = Value; }
  bool Dropped() const { return FDropped; }
  // Where in the source the drag started, as fractions of its width and height.
  double MouseDeltaX() const { return FMouseDeltaX; }
  double MouseDeltaY() const { return FMouseDeltaY; }
  bool RightClickCancels() const { return FRightClickCancels; }
  void SetRightClickCancels(bool Value) { FRightClickCancels = Value; }

private:
  friend class TDragOperation;
  bool FAlwaysShowDragImages = false;
  bool FCancelling = false;
  HWND FDragHandle = 0;
  TPoint FDragPos{};
  TControl* FDragTarget = nullptr;
  TPoint FDragTargetPos{};
  bool FDropped = false;
  double FMouseDeltaX = 0;
  double FMouseDeltaY = 0;
  bool FRightClickCancels = true;
};

// A drag object that stands for a control. Targets see the control itself as the source when
// the platform made the object (OnStartDrag left it nil).
class TBaseDragControlObject : public TDragObject {
  ORV_CLASS(TBaseDragControlObject, TDragObject)
public:
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  void Assign(TDragObject* Source) override;
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }

protected:
  virtual void EndDrag(TObject* Target, int X, int Y);

private:
  TControl* FControl;
};

class TDragControlObject : public TBaseDragControlObject {
  ORV_CLASS(TDragControlObject, TBaseDragControlObject)
public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  // The control's own (its dragged item, for list and tree views).
  TDragImageList* GetDragImages() override;
};

class TDragDockObject : public TBaseDragControlObject {
  ORV_CLASS(TDragDockObject, TBaseDragControlObject)
public:
  explicit TDragDockObject(TControl* AControl);
  ~TDragDockObject() override;
  void Assign(TDragObject* Source) override;
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* Value);
  TRect DockRect() const { return FDockRect; }
  void SetDockRect(const TRect& Value) { FDockRect = Value; }
  TAlign DropAlign() const { return FDropAlign; }
  TControl* DropOnControl() const { return FDropOnControl; }
  TRect EraseDockRect() const { return FEraseDockRect; }
  void SetEraseDockRect(const TRect& Value) { FEraseDockRect = Value; }
  bool EraseWhenMoving() const { return true; }
  bool Floating() const { return FFloating; }
  void SetFloating(bool Value) { FFloating = Value; }
  int FrameWidth() const { return 4; }

protected:
  void EndDrag(TObject* Target, int X, int Y) override;

private:
  friend class TControl;
  friend class TDragOperation;
  TBrush* FBrush;
  TRect FDockRect{};
  TAlign FDropAlign = alNone;
  TControl* FDropOnControl = nullptr;
  TRect FEraseDockRect{};
  bool FFloating = false;
};

// What the platform knows about the mouse. One shared object, Mouse.
class TCustomPanningWindow;

class TMouse : public TObject {
  ORV_CLASS(TMouse, TObject)
public:
  TMouse() = default;
  void SettingChanged(int Setting) { (void)Setting; }
  // The capture is the control that takes the mouse messages while a button is down.
  HWND Capture() const;
  void SetCapture(HWND Value);
  TPoint CursorPos() const;
  void SetCursorPos(TPoint Value);
  // Whether a drag begins at the click (True) or once the mouse has moved DragThreshold pixels.
  bool DragImmediate() const { return FDragImmediate; }
  void SetDragImmediate(bool Value) { FDragImmediate = Value; }
  int DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value; }
  bool MousePresent() const { return true; }
  bool IsDragging() const;
  // The window that marks where a middle-button pan started; panning while it pans.
  bool IsPanning() const;
  TCustomPanningWindow* PanningWindow() const { return FPanningWindow; }
  void SetPanningWindow(TCustomPanningWindow* Value) { FPanningWindow = Value; }
  // A new panning window (the caller owns it).
  TCustomPanningWindow* CreatePanningWindow();
  bool WheelPresent() const { return true; }
  int WheelScrollLines() const;
  int RegWheelMessage() const { return 0; }

private:
  bool FDragImmediate = true;
  int FDragThreshold = 5;
  TCustomPanningWindow* FPanningWindow = nullptr;
};

// The mark of a pan: a round window painted with arrows to every side, shown where the pan of a
// control started until it stops. Freeing it while the mouse object holds it clears the hold.
class TCustomPanningWindow : public TCustomControl {
  ORV_CLASS(TCustomPanningWindow, TCustomControl)
public:
  explicit TCustomPanningWindow(TComponent* AOwner);
  ~TCustomPanningWindow() override;
  bool GetIsPanning() const { return FPanning; }
  // Shows the mark at the mouse over AControl (AHandle: its window, or 0 for AControl's own);
  // false when there is no control to pan.
  bool StartPanning(int AHandle, TControl* AControl);
  void StopPanning();
  TControl* PanningControl() const { return FControl; }

protected:
  void CreateWnd() override;
  bool HasOwnWindow() const override { return true; }
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TControl* FControl = nullptr;
  bool FPanning = false;
};

extern TMouse* Mouse;

// What CM_DRAG lends its receiver (through a TMessageData cookie in LParam; WParam holds the
// TDragMessage): the mouse in screen coordinates, the drag object and the target.
struct TDragRec {
  TPoint Pos{};
  TDragObject* Source = nullptr;
  TControl* Target = nullptr;
  bool Docking = false;
  // What the target's events get as the source: the source control when the platform made the
  // drag object, else the drag object.
  TObject* SourceSeen = nullptr;
};

bool IsDragObject(TObject* Sender);
// Where the mouse last was, in screen coordinates, as the mouse messages told it: where a drag
// starts, while OnStartDrag and DoStartDrag run.
TPoint LastMousePos();
// Ends the drag in progress, dropping on the control under the mouse when Drop is set and that
// control accepts.
void DragDone(bool Drop);
void CancelDrag();

namespace detail {
// The control's side of the drag: TControl calls these.
void StartDrag(TControl* Source, bool Immediate, int Threshold);
bool IsDragSource(const TControl* Control);
// Mouse and key messages while a drag runs belong to the drag. True when it took the message.
bool DragMessage(TControl* Receiver, TMessage& Message);
// A control that goes away leaves the drag: as the source it ends it, as a target it is dropped.
void ForgetDragControl(TControl* Control);
}  // namespace detail

}  // namespace orv
