/*
 * Moves controls between dock sites and floating windows, keeping a control's FHostDockSite and
 * its site's FDockClients list in step. ManualDock and ManualFloat first ask the current site
 * through DoUnDock, which may refuse, and then reach Dock, which does the relinking. ManualDock
 * gets there through the target's DockDrop, so that OnDockDrop fires. A control that is not a form
 * floats inside a TCustomDockForm made for it, and Dock releases that form once its last client
 * has moved elsewhere.
 */
#include "platform/gui/drag.h"

#include "platform/gui/forms.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TDockDropEvent, "Sender", "Source", "X", "Y")
ORV_IMPLEMENT_EVENT(TDockOverEvent, "Sender", "Source", "X", "Y", "State", "Accept")
ORV_IMPLEMENT_EVENT(TUnDockEvent, "Sender", "Client", "NewTarget", "Allow")
ORV_IMPLEMENT_EVENT(TStartDockEvent, "Sender", "DragObject")

ORV_IMPLEMENT_CLASS(TCustomDockForm, "Forms")

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {
  SetBorderStyle(bsSizeToolWin);
  // ManualFloat docks the floating control into this form, so the form has to be a dock site
  // itself.
  SetDockSite(true);
}

namespace {
// A control's position is relative to its parent, so it is converted through the parent's client
// area; without a parent the bounds are returned as they are.
TRect ScreenBounds(TControl* Control) {
  if (!Control->Parent()) return Control->BoundsRect();
  const TPoint origin = Control->Parent()->ClientToScreen({Control->Left(), Control->Top()});
  return Bounds(origin.X, origin.Y, Control->Width(), Control->Height());
}

// Only a dock form is released when it has no clients left; any other site stays, empty or not.
void ReleaseIfEmpty(TWinControl* Site) {
  if (auto* dockForm = Is<TCustomDockForm>(Site); dockForm && dockForm->DockClientCount() == 0)
    dockForm->Release();
}
}  // namespace

// ---- The docked control --------------------------------------------------------------------

void TControl::SetHostDockSite(TWinControl* Value) {
  // Setting a site docks without asking the old one, while clearing it goes through ManualFloat,
  // where DoUnDock may refuse and leave the host unchanged.
  if (Value == FHostDockSite) return;
  if (Value) Dock(Value, BoundsRect());
  else ManualFloat(ScreenBounds(this));
}

bool TControl::Floating() const {
  // A form floats when it has neither host nor parent. Any other control floats only inside a dock
  // form, so one that was never docked does not count as floating.
  if (Is<TCustomForm>(const_cast<TControl*>(this))) return !FHostDockSite && !FParent;
  return FHostDockSite && Is<TCustomDockForm>(FHostDockSite);
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TWinControl* old = FHostDockSite;
  // Docking again into the same site skips the list, so the control is not entered twice; parent
  // and bounds are still set.
  if (old != NewDockSite) {
    if (old) std::erase(old->FDockClients, this);
    FHostDockSite = NewDockSite;
    if (NewDockSite) NewDockSite->FDockClients.push_back(this);
  }
  SetParent(NewDockSite);
  if (NewDockSite) SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  // Comes last, when the control is off the old site's list and the client count no longer
  // includes it.
  if (old && old != NewDockSite) ReleaseIfEmpty(old);
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!NewDockSite) return ManualFloat(ScreenBounds(this));
  if (NewDockSite == this)
    throw EInvalidOperation(QStringLiteral("A control cannot be docked in itself"));
  // Asked before anything changes, so a refusal leaves the control where it was.
  if (FHostDockSite && !FHostDockSite->DoUnDock(NewDockSite, this)) return false;
  TDragDockObject dock(this);
  dock.FDropAlign = ControlSide;
  dock.FDropOnControl = DropControl;
  // Where the control would stand in the new site: its own position, kept inside the site.
  const TPoint at = NewDockSite->ClientToScreen({std::max(0, FLeft), std::max(0, FTop)});
  // DockDrop expects a screen rectangle and converts it back. A control at Left -5, Top 20 thus
  // lands at 0, 20 in the new site, with its size kept.
  dock.SetDockRect(Bounds(at.X, at.Y, FWidth, FHeight));
  const TPoint local = NewDockSite->ScreenToClient(at);
  NewDockSite->DockDrop(&dock, local.X, local.Y);
  return true;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  if (FHostDockSite && !FHostDockSite->DoUnDock(nullptr, this)) return false;
  if (Is<TCustomForm>(this)) {
    // A form floats as a window of its own.
    Dock(nullptr, ScreenPos);
    // Dock sets no bounds when the site is null, so they are set here.
    SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    return true;
  }
  auto* host = new TCustomDockForm(Application);
  host->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
  // Set after the outer bounds, so the undock size decides how large the host ends up, and
  // ScreenPos decides where it stands.
  host->SetClientWidth(UndockWidth());
  host->SetClientHeight(UndockHeight());
  Dock(host, Bounds(0, 0, UndockWidth(), UndockHeight()));
  if (Visible()) host->Show();
  return true;
}

bool TControl::ReplaceDockedControl(TControl* Control, TWinControl* NewDockSite,
                                    TControl* DropControl, TAlign ControlSide) {
  if (!Control || Control == this) return false;
  TWinControl* site = Control->FHostDockSite ? Control->FHostDockSite : Control->FParent;
  if (!site) return false;
  // Place and alignment are read first, because ManualDock gives Control new bounds.
  const TRect place = Control->BoundsRect();
  const TAlign align = Control->Align();
  if (!Control->ManualDock(NewDockSite, DropControl, ControlSide)) return false;
  // The control's own site is asked only if it differs from the one being entered.
  if (FHostDockSite && FHostDockSite != site && !FHostDockSite->DoUnDock(site, this)) return false;
  Dock(site, place);
  SetAlign(align);
  return true;
}

void TControl::DoStartDock(TDragDockObject*& DragObject) {
  if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, int X, int Y) {
  if (OnEndDock) OnEndDock(this, Target, X, Y);
}

// ---- The dock site -------------------------------------------------------------------------

int TWinControl::VisibleDockClientCount() const {
  return int(std::count_if(FDockClients.begin(), FDockClients.end(),
                           [](TControl* c) { return c->Visible(); }));
}

TControl* TWinControl::DockClients(int Index) const {
  if (Index < 0 || Index >= int(FDockClients.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FDockClients[size_t(Index)];
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State,
                           bool& Accept) {
  if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  if (!Source || !Source->Control()) return;
  // The placement comes from the source's dock rectangle; X and Y are only passed on to the event,
  // whose handler finds the control already docked.
  const TRect screen = Source->DockRect();
  const TPoint topLeft = ScreenToClient({screen.Left, screen.Top});
  Source->Control()->Dock(this, Bounds(topLeft.X, topLeft.Y, screen.Width(), screen.Height()));
  if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  // Without a handler the client may leave.
  bool allow = true;
  if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
  return allow;
}

// Cuts the links in both directions, as a client and as a site, without asking DoUnDock, firing
// events or changing parents. Afterwards neither side points to the other.
void TControl::ForgetDocking() {
  if (TWinControl* site = FHostDockSite) {
    FHostDockSite = nullptr;
    std::erase(site->FDockClients, this);
  }
  if (auto* site = Is<TWinControl>(this)) {
    for (TControl* client : site->FDockClients) client->FHostDockSite = nullptr;
    site->FDockClients.clear();
  }
}

}  // namespace orv
