#pragma once
// Gestures and touch: custom gesture collections, the gesture manager that says which gestures
// each control takes, the engine that recognises them (from mouse or one-finger paths, from
// two-finger touches and from Qt's gesture events) and the touch manager behind a control's
// Touch property. A recognised gesture reaches the control as CM_GESTURE and its OnGesture.

#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/gui/gesture_types.h"
#include "platform/gui/messages.h"
#include "platform/rtl/exceptions.h"

#include <cstdint>
#include <memory>
#include <vector>

class QEvent;
class QTimer;
class QWidget;

namespace orv {

class TControl;
class TWinControl;
class TBasicAction;
class TCustomGestureManager;
class TCustomTouchManager;

ORV_DECLARE_EXCEPTION(EGestureException, Exception)

using TGesturePointArray = std::vector<TPoint>;

// The type a gesture identifier names (gtNone outside every range).
TGestureType GestureTypeOf(TGestureID ID);

class TCustomGestureCollectionItem : public TCollectionItem {
  ORV_CLASS(TCustomGestureCollectionItem, TCollectionItem)
public:
  explicit TCustomGestureCollectionItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  TGestureID GestureID() const { return FGestureID; }
  // Raises EGestureException when another item of the collection has that identifier.
  void SetGestureID(TGestureID Value);
  TGestureType GestureType() const { return GestureTypeOf(FGestureID); }
  TGestureOptions Options() const { return FOptions; }
  void SetOptions(TGestureOptions Value) { FOptions = Value; }
  // How far (in hundredths of the gesture's size) a point of a path may lie from the gesture's
  // point and still count as on it.
  int Deviation() const { return FDeviation; }
  void SetDeviation(int Value);
  // The share (percent) of a path's points that may lie off the gesture.
  int ErrorMargin() const { return FErrorMargin; }
  void SetErrorMargin(int Value);
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  const TGesturePointArray& Points() const { return FPoints; }
  void SetPoints(const TGesturePointArray& Value) { FPoints = Value; }

protected:
  String GetDisplayName() const override;

private:
  friend class TCustomGestureManager;
  friend class TCustomGestureCollection;
  TGestureID FGestureID = sgiNoGesture;
  TGestureOptions FOptions{goUniDirectional, goRotate};
  int FDeviation = 20;
  int FErrorMargin = 20;
  String FName;
  TBasicAction* FAction = nullptr;
  TGesturePointArray FPoints;
};

class TCustomGestureCollection : public TOwnedCollection {
  ORV_CLASS(TCustomGestureCollection, TOwnedCollection)
public:
  explicit TCustomGestureCollection(TPersistent* AOwner);
  // A new item with an unused custom identifier.
  TCustomGestureCollectionItem* AddGesture();
  TCustomGestureCollectionItem* FindGesture(TGestureID AGestureID) const;
  TCustomGestureCollectionItem* FindGesture(const String& AName) const;
  // The highest unused custom identifier (from cgiLast down); EGestureException when all are
  // taken.
  TGestureID GetUniqueGestureID() const;
  // Removes the gesture with that identifier; nothing when there is none.
  void RemoveGesture(TGestureID AGestureID);
  TCustomGestureManager* GestureManager() const;
  TCustomGestureCollectionItem* Items(int Index) const;
  void SetItems(int Index, TCustomGestureCollectionItem* Value);
};

// Which gestures each registered control takes, and the custom gestures recorded for all of
// them. A freed control leaves; a freed manager leaves its controls without one.
class TCustomGestureManager : public TComponent {
  ORV_CLASS(TCustomGestureManager, TComponent)
public:
  explicit TCustomGestureManager(TComponent* AOwner);
  ~TCustomGestureManager() override;

  // Records a copy of Item as a custom gesture (a new identifier when Item's is not a free
  // custom one) and returns its identifier.
  TGestureID AddRecordedGesture(TCustomGestureCollectionItem* Item);
  TCustomGestureCollectionItem* FindCustomGesture(TGestureID AGestureID) const;
  TCustomGestureCollectionItem* FindCustomGesture(const String& AName) const;
  // The gesture AControl takes under that identifier (nullptr when it takes none).
  TCustomGestureCollectionItem* FindGesture(TControl* AControl, TGestureID AGestureID) const;
  void RegisterControl(TControl* AControl);
  void RemoveRecordedGesture(TGestureID AGestureID);
  // Lets AControl take the standard or recorded gesture; False for an identifier that names
  // neither.
  bool SelectGesture(TControl* AControl, TGestureID AGestureID);
  void UnregisterControl(TControl* AControl);
  void UnselectGesture(TControl* AControl, TGestureID AGestureID);
  virtual TStandardGestures StandardGestures(TControl* AControl) const;
  virtual void SetStandardGestures(TControl* AControl, TStandardGestures Value);

  TCustomGestureCollection* CustomGestures() const { return FCustomGestures; }
  // The gestures AControl takes (nullptr for a control not registered).
  TCustomGestureCollection* GesturesOf(TControl* AControl) const;
  bool IsRegistered(TControl* AControl) const { return GesturesOf(AControl) != nullptr; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  struct TEntry {
    TControl* Control;
    TCustomGestureCollection* Gestures;
  };
  TCustomGestureCollection* Ensure(TControl* AControl);
  void Changed(TControl* AControl, UINT Msg);
  TCustomGestureCollection* FCustomGestures;
  std::vector<TEntry> FControls;
};

// Recognises the gestures of one windowed control. Paths come from mouse messages (through
// Notification) or from one-finger touches; two fingers make zoom, rotate and two-finger taps.
class TCustomGestureEngine : public TObject {
  ORV_CLASS(TCustomGestureEngine, TObject)
public:
  explicit TCustomGestureEngine(TWinControl* AControl);
  ~TCustomGestureEngine() override;
  // Mouse button and move messages of the control build and end a path.
  virtual void Notification(TMessage& Message);
  // Whether gestures can be recognised here: they always can, from the mouse at least.
  static bool Supported() { return true; }
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // The control (nullptr once it is gone).
  TWinControl* Control() const;

  // A path in client coordinates; EndPath recognises it and delivers the gesture, True when
  // one was recognised.
  void BeginPath(TPoint At);
  void AddPoint(TPoint At);
  bool EndPath();
  void CancelPath();
  const TGesturePointArray& Path() const { return FPath; }
  // The gesture a path makes among those the control takes (sgiNoGesture for none).
  TGestureID Recognize(const TGesturePointArray& Path) const;

  // Touch points of the control (client coordinates) as they are now; an empty list ends the
  // touch. One finger draws a path, or pans when the control takes no path gestures (as the
  // pan options allow), or, held still and lifted, right-clicks when the tablet options say
  // toPressAndHold.
  void TouchPoints(const std::vector<TPoint>& Points);
  // The touch ended without an end: whatever it began makes no gesture.
  void CancelTouch();
  // An interactive gesture from outside (Qt's recognisers); delivered when the control takes
  // it.
  bool Interactive(TGestureEventInfo& Info);
  // A standard gesture recognised outside (Qt's swipe); delivered when the control takes it.
  bool Standard(TGestureEventInfo& Info);
  // A pan of two fingers as the widget set recognises it: where it started, how far it went
  // since, and gfBegin at its start or gfEnd at its end (with Cancelled: ended without a lift).
  // It keeps to the gutter and coasts as a one-finger pan does; true when the control takes
  // pans.
  bool TwoFingerPan(TPoint Start, TPoint Offset, TInteractiveGestureFlags Flags,
                    bool Cancelled = false);

private:
  enum class TRail : uint8_t { Free, Horizontal, Vertical };
  struct TSample {
    int64_t Time;
    TPoint At;
  };
  bool Deliver(TGestureEventInfo& Info);
  TCustomTouchManager* Touch() const;
  bool TakesPaths() const;
  void OneFingerDown(TPoint At);
  void OneFingerMoved(TPoint At);
  void OneFingerUp();
  bool StartPan(TPoint Offset);
  // Follows the pan to At, on its rail; Sample keeps the point for the speed at the lift.
  void MovePan(TPoint At);
  void Sample(TPoint At);
  void SendPan(TPoint At, TInteractiveGestureFlags Flags, TPoint Velocity = {});
  void EndPan(bool Inertia);
  void InertiaStep();
  void StopInertia();
  void RightClick(TPoint At);
  // The control by handle: an engine made by a script may outlive it.
  int FControlHandle;
  bool FActive = true;
  bool FTracking = false;
  TGesturePointArray FPath;
  // Two-finger state: the span and angle when the second finger came, and whether it moved.
  int FFingers = 0;
  double FStartSpan = 0, FStartAngle = 0;
  bool FPinchMoved = false;
  bool FZooming = false, FRotating = false;
  TPoint FTwoFingerCenter;
  // One-finger state: where and when it came down, whether it left the spot, its pan (the
  // rail it runs on, the last point given) and its recent points for the speed at the lift.
  TPoint FDownAt;
  int64_t FDownTime = 0;
  bool FMoved = false;
  bool FPanning = false, FPanRefused = false;
  TRail FRail = TRail::Free;
  bool FRailBreaks = false;
  TPoint FPanAt;
  std::vector<TSample> FSamples;
  // Inertia after a flick: where the pan coasts and its speed (pixels per millisecond).
  std::unique_ptr<QTimer> FInertia;
  double FCoastX = 0, FCoastY = 0, FSpeedX = 0, FSpeedY = 0;
};

// The Touch property of a control: its interactive gestures, tablet options and gesture
// manager.
class TCustomTouchManager : public TPersistent {
  ORV_CLASS(TCustomTouchManager, TPersistent)
public:
  explicit TCustomTouchManager(TControl* AControl);
  ~TCustomTouchManager() override;
  void Assign(TPersistent* Source) override;

  // AControl follows this control's tablet options while its ParentTabletOptions holds.
  void ChangeNotification(TControl* AControl);
  void RemoveChangeNotification(TControl* AControl);
  TCustomGestureCollectionItem* FindGesture(TGestureID AGestureID) const;
  bool SelectGesture(TGestureID AGestureID);
  void UnselectGesture(TGestureID AGestureID);

  // The engine: one made here for a windowed control whose touch takes gestures (and owned),
  // or one given (nullptr once it is freed).
  TCustomGestureEngine* GestureEngine() const;
  void SetGestureEngine(TCustomGestureEngine* Value);
  // The manager (nullptr once it is freed).
  TCustomGestureManager* GestureManager() const;
  void SetGestureManager(TCustomGestureManager* Value);
  TInteractiveGestures InteractiveGestures() const { return FInteractiveGestures; }
  void SetInteractiveGestures(TInteractiveGestures Value);
  TInteractiveGestureOptions InteractiveGestureOptions() const { return FInteractiveOptions; }
  void SetInteractiveGestureOptions(TInteractiveGestureOptions Value);
  bool ParentTabletOptions() const { return FParentTabletOptions; }
  void SetParentTabletOptions(bool Value);
  TTabletOptions TabletOptions() const { return FTabletOptions; }
  void SetTabletOptions(TTabletOptions Value);
  TStandardGestures StandardGestures() const;
  void SetStandardGestures(TStandardGestures Value);

  // The control (nullptr once it is gone).
  TControl* Control() const;
  // Whether the control takes any gesture (and so wants touch and gesture input).
  bool WantsGestures() const;
  // The manager went away: forget it without telling it.
  void ManagerGone() { FManagerHandle = 0; }
  // The control's window is there (again): give it touch and gesture input as needed.
  void UpdateInput();
  bool IsDefault() const;

private:
  void Changed();
  // Control and manager by handle: a touch manager made by a script may outlive both.
  int FControlHandle;
  int FManagerHandle = 0;
  int FEngineHandle = 0;
  bool FOwnsEngine = false;
  TInteractiveGestures FInteractiveGestures{igPan, igPressAndTap};
  TInteractiveGestureOptions FInteractiveOptions{igoPanSingleFingerHorizontal,
                                                 igoPanSingleFingerVertical, igoPanInertia,
                                                 igoPanGutter, igoParentPassthrough};
  bool FParentTabletOptions = true;
  TTabletOptions FTabletOptions{toPressAndHold};
  // Standard gestures while no manager holds them.
  TStandardGestures FStandardGestures;
  // Object handles of the controls that follow this one's tablet options.
  std::vector<int> FNotified;
};

class TTouchManager : public TCustomTouchManager {
  ORV_CLASS(TTouchManager, TCustomTouchManager)
public:
  using TCustomTouchManager::TCustomTouchManager;
};

// Sends CM_GESTURE to the control: OnGesture, then the gesture's action. True when handled.
bool DeliverGesture(TControl* Control, TGestureEventInfo& Info);

namespace ws {
// Milliseconds a finger is held still for a press-and-hold.
int PressAndHoldTime();
// Touch events and Qt's gesture recognisers for the widget, on or off.
void EnableGestureInput(QWidget* Widget, bool Enable);
// A touch or gesture event of a control's widget; True when it was taken.
bool TranslateGestureInput(TWinControl* Control, QWidget* Widget, QEvent* Event);
}  // namespace ws

}  // namespace orv
