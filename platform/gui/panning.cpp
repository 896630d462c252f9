// The panning window and the mouse object's hold on it.

#include "platform/gui/drag.h"
#include "platform/gui/widgetset.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TCustomPanningWindow, "Controls")

namespace {
constexpr int PanningMarkSize = 32;
}

bool TMouse::IsPanning() const { return FPanningWindow && FPanningWindow->GetIsPanning(); }

TCustomPanningWindow* TMouse::CreatePanningWindow() { return new TCustomPanningWindow(nullptr); }

TCustomPanningWindow::TCustomPanningWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  SetBounds(0, 0, PanningMarkSize, PanningMarkSize);
}

TCustomPanningWindow::~TCustomPanningWindow() {
  // IsPanning reads through the mouse's pointer, so it must not outlive this window. A different
  // window registered there is left alone.
  if (Mouse && Mouse->PanningWindow() == this) Mouse->SetPanningWindow(nullptr);
}

void TCustomPanningWindow::CreateWnd() {
  TCustomControl::CreateWnd();
  ws::MakeToolTipWindow(WidgetIfAllocated());
}

bool TCustomPanningWindow::StartPanning(int AHandle, TControl* AControl) {
  // AControl wins; the handle is looked up only when it is null. If neither gives a control, the
  // call returns false with any current panning untouched.
  TControl* control = AControl ? AControl : FindControl(AHandle);
  if (!control) return false;
  // Restarting on another control first ends the notification from the old one; restarting on the
  // same control keeps it.
  if (FControl && FControl != control) FControl->RemoveFreeNotification(this);
  FControl = control;
  FControl->FreeNotification(this);
  const TPoint at = Mouse ? Mouse->CursorPos() : TPoint{};
  // Centres the mark on the cursor: at (100, 80) its top left corner is (84, 64).
  SetBounds(at.X - PanningMarkSize / 2, at.Y - PanningMarkSize / 2, PanningMarkSize,
            PanningMarkSize);
  FPanning = true;
  HandleNeeded();
  SetVisible(true);
  return true;
}

void TCustomPanningWindow::StopPanning() {
  FPanning = false;
  SetVisible(false);
  // Clearing FControl makes a repeated stop harmless, since there is then no notification left to
  // remove.
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = nullptr;
}

void TCustomPanningWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The panned control is going away, so panning ends here before FControl can dangle.
  if (Operation == opRemove && AComponent == FControl) StopPanning();
}

// A ring with an arrow head to each side and a dot in the middle.
void TCustomPanningWindow::Paint() {
  TCanvas* c = Canvas();
  const int size = std::min(Width(), Height());
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  c->Pen()->SetColor(clBtnText);
  c->Brush()->SetColor(clWindow);
  c->Ellipse(0, 0, size, size);
  c->Brush()->SetColor(clBtnText);
  // Integer division sets the proportions: for size 32, m is 16 and a is 5, so the upper arrow has
  // its tip at (16, 3) and its base from (11, 8) to (21, 8).
  const int m = size / 2, a = size / 6, tip = 3;
  const TPoint up[] = {{m, tip}, {m - a, tip + a}, {m + a, tip + a}};
  const TPoint down[] = {{m, size - tip}, {m - a, size - tip - a}, {m + a, size - tip - a}};
  const TPoint left[] = {{tip, m}, {tip + a, m - a}, {tip + a, m + a}};
  const TPoint right[] = {{size - tip, m}, {size - tip - a, m - a}, {size - tip - a, m + a}};
  c->Polygon(up);
  c->Polygon(down);
  c->Polygon(left);
  c->Polygon(right);
  c->Ellipse(m - 2, m - 2, m + 3, m + 3);
}

}  // namespace orv
