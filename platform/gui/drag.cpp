#include "platform/gui/drag.h"

#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/imglist.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/exceptions.h"

#include <QCursor>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace orv {

ORV_IMPLEMENT_EVENT(TDragOverEvent, "Sender", "Source", "X", "Y", "State", "Accept")
ORV_IMPLEMENT_EVENT(TDragDropEvent, "Sender", "Source", "X", "Y")
ORV_IMPLEMENT_EVENT(TStartDragEvent, "Sender", "DragObject")
ORV_IMPLEMENT_EVENT(TEndDragEvent, "Sender", "Target", "X", "Y")

ORV_IMPLEMENT_CLASS(TDragObject, "Controls")
ORV_IMPLEMENT_CLASS(TBaseDragControlObject, "Controls")
ORV_IMPLEMENT_CLASS(TDragControlObject, "Controls")
ORV_IMPLEMENT_CLASS(TDragDockObject, "Controls")
ORV_IMPLEMENT_CLASS(TMouse, "Controls")

// ---- The drag in progress ------------------------------------------------------------------

namespace {
// The keys (MK_...) the last mouse message told were held.
int32_t GLastMouseKeys = 0;
}  // namespace

namespace {
// One side of a dock drag's outline: a small window of its own over whatever lies beneath,
// painted with the drag object's brush.
class TDockOutlineSide : public TCustomControl {
public:
  explicit TDockOutlineSide(TBrush* ABrush) : TCustomControl(nullptr), FBrush(ABrush) {
    FVisible = false;
  }

protected:
  void CreateWnd() override {
    TCustomControl::CreateWnd();
    ws::MakeToolTipWindow(WidgetIfAllocated());
  }
  bool HasOwnWindow() const override { return true; }
  void Paint() override {
    Canvas()->Brush()->Assign(FBrush);
    Canvas()->FillRect(ClientRect());
  }

private:
  TBrush* FBrush;
};

// The frame where a dock drag would put the control: four sides FrameWidth wide.
class TDockOutline {
public:
  explicit TDockOutline(TBrush* ABrush) {
    for (auto& side : FSides) side = std::make_unique<TDockOutlineSide>(ABrush);
  }

  void Show(const TRect& R, int Width) {
    const int w = std::min({Width, R.Width() / 2, R.Height() / 2});
    const TRect sides[] = {Bounds(R.Left, R.Top, R.Width(), w),
                           Bounds(R.Left, R.Bottom - w, R.Width(), w),
                           Bounds(R.Left, R.Top + w, w, R.Height() - 2 * w),
                           Bounds(R.Right - w, R.Top + w, w, R.Height() - 2 * w)};
    for (size_t i = 0; i < FSides.size(); ++i) {
      TDockOutlineSide& side = *FSides[i];
      side.SetBoundsRect(sides[i]);
      side.HandleNeeded();
      // A window of its own, no form: shown as the panning mark is.
      side.SetVisible(!IsRectEmpty(sides[i]));
      ws::SetVisible(side.Widget(), side.Visible());
      side.Invalidate();
    }
  }

private:
  std::array<std::unique_ptr<TDockOutlineSide>, 4> FSides;
};
}  // namespace

// One drag at a time, as there is one mouse. The operation owns the drag object when the
// platform made it (OnStartDrag left it nil); one that a handler made is the handler's.
class TDragOperation {
public:
  TControl* Source = nullptr;
  TDragObject* Object = nullptr;
  bool OwnsObject = false;
  bool Active = false;
  bool Accepted = false;
  bool CursorShown = false;
  TPoint StartPos{};
  int Threshold = 0;
  std::unique_ptr<TDockOutline> Outline;

  ~TDragOperation() {
    if (CursorShown) ws::RestoreOverrideCursor();
    if (OwnsObject) delete Object;
  }

  // What targets see as the source: the control itself for a platform-made control object.
  TObject* SourceSeenByTargets() const {
    if (OwnsObject)
      if (auto* control = Is<TBaseDragControlObject>(Object)) return control->Control();
    return Object;
  }

  TDragDockObject* Docking() const { return Is<TDragDockObject>(Object); }

  // The dock site under the mouse: the nearest control there (or a parent) that is a site,
  // neither the dragged control nor inside it. Ctrl held turns the application's
  // AutoDragDocking over: it keeps a drag from docking, or lets it dock when docking is off.
  TControl* FindDockSite(TPoint Pos) const {
    const bool autoDock = !Application || Application->AutoDragDocking();
    if (autoDock == ((GLastMouseKeys & MK_CONTROL) != 0)) return nullptr;
    for (TControl* c = FindDragTarget(Pos, false); c; c = c->Parent()) {
      auto* site = Is<TWinControl>(c);
      if (!site || !site->DockSite()) continue;
      bool inside = false;
      for (TControl* p = site; p; p = p->Parent()) inside = inside || p == Source;
      if (!inside) return site;
    }
    return nullptr;
  }

  bool Send(TControl* Target, TDragMessage Kind, TPoint Pos) {
    if (!Target) return false;
    TDragRec rec{Pos, Object, Target, Docking() != nullptr, SourceSeenByTargets()};
    TMessageData data(&rec);
    return Target->Perform(CM_DRAG, int32_t(Kind), data.Param()) != 0;
  }

  void ShowCursor(TCursor Cursor) {
    if (CursorShown) ws::ChangeOverrideCursor(Cursor);
    else ws::SetOverrideCursor(Cursor);
    CursorShown = true;
  }

  // The drag image comes up where the drag becomes active and follows the mouse from there.
  // It belongs to the source's window, so that a modal window blocks it no more than the
  // source.
  // Away from the program's controls it hides, unless the object always shows it.
  void MoveImage(TPoint Pos) {
    TDragImageList* images = Object->GetDragImages();
    if (!images) return;
    TWinControl* window = Source->WindowedOwner();
    if (!window || !window->HandleAllocated()) window = nullptr;
    const TPoint at = window ? window->ScreenToClient(Pos) : Pos;
    if (images->Dragging()) images->DragMove(at.X, at.Y);
    else images->BeginDrag(window ? window->Handle() : 0, at.X, at.Y);
    const bool shown = Object->AlwaysShowDragImages() || FindDragTarget(Pos, true);
    if (shown != images->DragImageVisible()) shown ? images->ShowDragImage()
                                                   : images->HideDragImage();
  }

  // An image list with a cursor of its own gives it while a target accepts.
  TCursor DragCursor(TPoint Pos) const {
    TDragImageList* images = Object->GetDragImages();
    if (Accepted && images && images->DragCursor() != crDefault) return images->DragCursor();
    return Object->GetDragCursor(Accepted, Pos.X, Pos.Y);
  }

  // The outline shows where the dock drag would put the control, with the object's brush.
  void ShowOutline(TDragDockObject* Dock) {
    if (!Outline) Outline = std::make_unique<TDockOutline>(Dock->Brush());
    Outline->Show(Dock->DockRect(), Dock->FrameWidth());
    Dock->SetEraseDockRect(Dock->DockRect());
  }

  void MoveTo(TPoint Pos);
  static void Start(TControl* Source, bool Immediate, int Threshold);
  static void Done(bool Drop);
  static void Forget(TControl* Control);
};

namespace {
TDragOperation* GDrag = nullptr;
// Where the mouse last was, in screen coordinates, as the messages told it.
TPoint GLastMousePos{};
}  // namespace

void TDragOperation::MoveTo(TPoint Pos) {
  if (!Active) {
    if (std::abs(Pos.X - StartPos.X) < Threshold && std::abs(Pos.Y - StartPos.Y) < Threshold)
      return;
    Active = true;
  }
  TDragDockObject* dock = Docking();
  TControl* target = dock ? FindDockSite(Pos) : FindDragTarget(Pos, false);
  if (dock) {
    // The control would land where it is held: the grip keeps its place under the mouse.
    const int w = Source->UndockWidth(), h = Source->UndockHeight();
    dock->SetDockRect(Bounds(Pos.X - int(Object->FMouseDeltaX * Source->Width()),
                             Pos.Y - int(Object->FMouseDeltaY * Source->Height()), w, h));
  }
  if (target != Object->FDragTarget) {
    Send(Object->FDragTarget, dmDragLeave, Pos);
    if (GDrag != this) return;  // a handler ended the drag
    Object->FDragTarget = target;
    Object->FDragHandle = target && target->WindowedOwner() &&
                                  target->WindowedOwner()->HandleAllocated()
                              ? target->WindowedOwner()->Handle()
                              : 0;
    Object->FDragPos = Pos;
    Accepted = Send(target, dmDragEnter, Pos);
    if (GDrag != this) return;
  }
  Object->FDragPos = Pos;
  if (target) Object->FDragTargetPos = target->ScreenToClient(Pos);
  Accepted = Send(target, dmDragMove, Pos);
  if (GDrag != this) return;
  if (dock) {
    // Let go here, the control would float unless a site takes it.
    dock->FFloating = !target || !Accepted;
    // The outline moves where it no longer stands; a handler that made EraseDockRect the
    // DockRect keeps it where it is.
    if (dock->DockRect() != dock->EraseDockRect()) ShowOutline(dock);
  }
  ShowCursor(DragCursor(Pos));
  MoveImage(Pos);
}

namespace detail {

void StartDrag(TControl* Source, bool Immediate, int Threshold) {
  TDragOperation::Start(Source, Immediate, Threshold);
}

}  // namespace detail

void TDragOperation::Start(TControl* Source, bool Immediate, int Threshold) {
  if (GDrag) return;
  // A handler may supply the drag object (and keeps it); otherwise the drag makes its own.
  TDragObject* object = nullptr;
  if (Source->DragKind() == dkDock) {
    TDragDockObject* dock = nullptr;
    Source->DoStartDock(dock);
    object = dock;
  } else {
    Source->DoStartDrag(object);
  }
  auto op = std::make_unique<TDragOperation>();
  op->Source = Source;
  op->OwnsObject = object == nullptr;
  if (!object)
    object = Source->DragKind() == dkDock ? static_cast<TDragObject*>(new TDragDockObject(Source))
                                          : new TDragControlObject(Source);
  op->Object = object;
  op->Threshold = Threshold;
  op->StartPos = GLastMousePos;
  const TPoint local = Source->ScreenToClient(GLastMousePos);
  op->Object->FDragPos = GLastMousePos;
  op->Object->FDropped = false;
  op->Object->FDragTarget = nullptr;
  op->Object->FMouseDeltaX = Source->Width() > 0 ? double(local.X) / Source->Width() : 0;
  op->Object->FMouseDeltaY = Source->Height() > 0 ? double(local.Y) / Source->Height() : 0;
  GDrag = op.release();
  if (Immediate) GDrag->MoveTo(GLastMousePos);
}

namespace detail {

bool IsDragSource(const TControl* Control) { return GDrag && GDrag->Source == Control; }

bool DragMessage(TControl* Receiver, TMessage& Message) {
  const bool mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST &&
                     Message.Msg != WM_MOUSEWHEEL && Message.Msg != WM_MOUSEHWHEEL;
  if (mouse) {
    GLastMousePos = Receiver->ClientToScreen(
        {int16_t(Message.LParamLo()), int16_t(Message.LParamHi())});
    GLastMouseKeys = Message.WParam;
  }
  if (!GDrag) return false;
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      GDrag->MoveTo(GLastMousePos);
      return true;
    case WM_LBUTTONUP:
      // The drop happens where the last move took the drag.
      DragDone(true);
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (GDrag->Object->RightClickCancels()) DragDone(false);
      return true;
    case WM_KEYDOWN:
      if (Message.WParam != VK_ESCAPE) return false;
      DragDone(false);
      return true;
    default:
      return mouse;
  }
}

void ForgetDragControl(TControl* Control) { TDragOperation::Forget(Control); }

}  // namespace detail

void TDragOperation::Forget(TControl* Control) {
  if (!GDrag) return;
  if (GDrag->Source == Control) {
    delete GDrag;
    GDrag = nullptr;
    return;
  }
  if (GDrag->Object->FDragTarget == Control) {
    GDrag->Object->FDragTarget = nullptr;
    GDrag->Accepted = false;
  }
}

void DragDone(bool Drop) { TDragOperation::Done(Drop); }

void TDragOperation::Done(bool Drop) {
  if (!GDrag) return;
  // The image goes while the source still counts as dragging (it answers for its images).
  if (TDragImageList* images = GDrag->Object->GetDragImages()) images->EndDrag();
  // The operation leaves the global first, so that handlers cannot end it twice.
  std::unique_ptr<TDragOperation> op(GDrag);
  GDrag = nullptr;
  op->Outline.reset();
  TDragObject* object = op->Object;
  TControl* target = object->FDragTarget;
  const bool accepted = Drop && op->Active && op->Accepted && target;
  object->FCancelling = !Drop;
  if (target) op->Send(target, dmDragLeave, object->FDragPos);
  object->FDropped = accepted;
  const TPoint at = target ? target->ScreenToClient(object->FDragPos) : TPoint{};
  if (accepted) op->Send(target, dmDragDrop, object->FDragPos);
  // A dock drag let go away from any site floats the control where it was dropped.
  if (TDragDockObject* dock = op->Docking(); dock && Drop && op->Active && !accepted)
    if (TControl* control = dock->Control()) control->ManualFloat(dock->DockRect());
  object->Finished(accepted ? target : nullptr, at.X, at.Y, accepted);
}

void CancelDrag() { DragDone(false); }

bool IsDragObject(TObject* Sender) { return Is<TDragObject>(Sender) != nullptr; }

TPoint LastMousePos() { return GLastMousePos; }

// ---- The control's side --------------------------------------------------------------------

void TControl::CMDrag(TMessage& Message) {
  TDragRec* rec = TMessageData::Find<TDragRec>(Message.LParam);
  if (!rec || !rec->Source || rec->Target != this) return;
  TObject* source = rec->SourceSeen ? rec->SourceSeen : rec->Source;
  const TPoint at = ScreenToClient(rec->Pos);
  if (rec->Docking) {
    auto* site = Is<TWinControl>(this);
    auto* dock = Is<TDragDockObject>(rec->Source);
    if (!site || !dock) return;
    if (TDragMessage(Message.WParam) == dmDragDrop) {
      site->DockDrop(dock, at.X, at.Y);
    } else if (TDragMessage(Message.WParam) <= dmDragMove) {
      bool accept = true;
      site->DockOver(dock, at.X, at.Y, TDragState(Message.WParam), accept);
      Message.Result = accept ? 1 : 0;
    }
    return;
  }
  switch (TDragMessage(Message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accept = true;
      DragOver(source, at.X, at.Y, TDragState(Message.WParam), accept);
      Message.Result = accept ? 1 : 0;
      break;
    }
    case dmDragDrop:
      DragDrop(source, at.X, at.Y);
      break;
    default:
      break;
  }
}

// ---- Drag objects --------------------------------------------------------------------------

void TDragObject::Assign(TDragObject* Source) {
  if (!Source) return;
  FAlwaysShowDragImages = Source->FAlwaysShowDragImages;
  FDragHandle = Source->FDragHandle;
  FDragPos = Source->FDragPos;
  FDragTarget = Source->FDragTarget;
  FDragTargetPos = Source->FDragTargetPos;
  FDropped = Source->FDropped;
  FMouseDeltaX = Source->FMouseDeltaX;
  FMouseDeltaY = Source->FMouseDeltaY;
  FRightClickCancels = Source->FRightClickCancels;
}

String TDragObject::GetName() const { return ClassName(); }

void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? crDrag : crNoDrop;
}

void TDragObject::Finished(TObject*, int, int, bool) {}

void TBaseDragControlObject::Assign(TDragObject* Source) {
  TDragObject::Assign(Source);
  if (auto* other = Is<TBaseDragControlObject>(Source)) FControl = other->FControl;
}

void TBaseDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (!Accepted) {
    if (FControl) FControl->DragCanceled();
    Target = nullptr;
  }
  EndDrag(Target, X, Y);
}

void TBaseDragControlObject::EndDrag(TObject* Target, int X, int Y) {
  if (FControl) FControl->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted && Control() ? Control()->DragCursor() : crNoDrop;
}

TDragImageList* TDragControlObject::GetDragImages() {
  return Control() ? Control()->GetDragImages() : nullptr;
}

TDragDockObject::TDragDockObject(TControl* AControl)
    : TBaseDragControlObject(AControl), FBrush(new TBrush) {
  FBrush->SetColor(clGray);
}

TDragDockObject::~TDragDockObject() { delete FBrush; }

void TDragDockObject::EndDrag(TObject* Target, int X, int Y) {
  if (Control()) Control()->DoEndDock(Target, X, Y);
}

void TDragDockObject::Assign(TDragObject* Source) {
  TBaseDragControlObject::Assign(Source);
  if (auto* other = Is<TDragDockObject>(Source)) {
    FBrush->Assign(other->FBrush);
    FDockRect = other->FDockRect;
    FDropAlign = other->FDropAlign;
    FDropOnControl = other->FDropOnControl;
    FEraseDockRect = other->FEraseDockRect;
    FFloating = other->FFloating;
  }
}

void TDragDockObject::SetBrush(TBrush* Value) {
  if (Value) FBrush->Assign(Value);
}

// ---- The mouse -----------------------------------------------------------------------------

HWND TMouse::Capture() const {
  TControl* capture = GetCaptureControl();
  TWinControl* window = capture ? capture->WindowedOwner() : nullptr;
  return window && window->HandleAllocated() ? window->Handle() : 0;
}

void TMouse::SetCapture(HWND Value) { SetCaptureControl(Value ? FindControl(Value) : nullptr); }

TPoint TMouse::CursorPos() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void TMouse::SetCursorPos(TPoint Value) { QCursor::setPos(Value.X, Value.Y); }

bool TMouse::IsDragging() const { return GDrag != nullptr; }

int TMouse::WheelScrollLines() const { return ws::WheelScrollLines(); }

TMouse* Mouse = nullptr;

namespace {
struct TGlobalMouse {
  TGlobalMouse() { Mouse = new TMouse; }
};
const TGlobalMouse GlobalMouse;
}  // namespace

}  // namespace orv
