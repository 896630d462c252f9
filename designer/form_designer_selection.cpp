// The editing core of the form designer: the selection and its events, locked, protected and
// transparent controls, the grab handles, and the drag, rubber-band and keyboard gestures.

#include "designer/design_overlay.h"
#include "designer/form_designer.h"
#include "designer/nonvisual_icons.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/tool_windows.h"
#include "platform/rtl/scope_guard.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>

namespace orv {

// Gestures and grab handles work from one vector, FControls, whose front entry is the primary
// control: drags measure from it and the handles attach to it. A drag keeps its pending result in
// FDragRect and moves real controls when it ends; until then feedback is toggled on FOverlay,
// where drawing the same shape a second time removes it, so the old shape must be toggled before
// its data changes. Whether a control may be picked or moved is settled by OnEditBehaviour first
// and the name lists second. A single selected control gets the TGrabHandle windows, two or more
// get overlay marks.
ORV_IMPLEMENT_CLASS(TGrabHandle, "FormDesigner")
ORV_IMPLEMENT_CLASS(TGrabHandles, "FormDesigner")
[[maybe_unused]] const bool HandlesAreTools = RegisterToolWindowClass(TGrabHandle::StaticClass());

namespace {

// Dragging an edge across its opposite leaves a rectangle inside out, with negative width or
// height. Swapping restores the order: (50, 10, 20, 40) becomes (20, 10, 50, 40).
TRect Normalized(TRect R) {
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  return R;
}

// A rectangle of AControl's parent's client area in the form's client coordinates.
TRect ParentRectToForm(TControl* AControl, TCustomForm* Form, const TRect& R) {
  // A direct child of the form already has its bounds in form coordinates. Otherwise the parent's
  // client origin is added: with the origin at (20, 30), a rectangle at (5, 5) of size 10 x 10
  // becomes (25, 35, 35, 45).
  TWinControl* parent = AControl->Parent();
  if (!parent || parent == Form) return R;
  const TPoint origin = parent->ClientToParent({0, 0}, Form);
  return Bounds(R.Left + origin.X, R.Top + origin.Y, R.Width(), R.Height());
}

// Message handlers run inside this call and may change the selection, which is why loops that call
// it walk a copy of FControls instead of the vector itself.
void ProcessMessagesNow() {
  if (Application) Application->ProcessMessages();
}

}  // namespace

// Opposite handles share a cursor because they resize along the same line. Anything that is not a
// handle position, gpNone included, gets the plain arrow.
TCursor GrabCursor(TGrabPosition Position) {
  switch (Position) {
    case gpLeftTop:
    case gpRightBottom: return crSizeNWSE;
    case gpLeftMiddle:
    case gpRightMiddle: return crSizeWE;
    case gpLeftBottom:
    case gpRightTop: return crSizeNESW;
    case gpMiddleTop:
    case gpMiddleBottom: return crSizeNS;
    default: return crArrow;
  }
}

// ---- Validity and the control lists -----------------------------------------------------

bool TAdvCustomFormDesigner::IsValidControl(TControl* AControl) const {
  if (!AControl) return false;
  if (AControl->ComponentState().Contains(csDestroying)) return false;
  // A windowed control counts as valid once its window exists; one that has not been realized yet
  // is refused by the selection and by the lock and protection tests. Controls without a window of
  // their own need only not be in destruction.
  if (auto* windowed = dynamic_cast<TWinControl*>(AControl)) return windowed->HandleAllocated();
  return true;
}

// Looks a control up by name, trying the bare name first and then longer owner-qualified forms. An
// invalid control or a missing list is simply not found.
bool TAdvCustomFormDesigner::IsInList(TStrings* List, TControl* AControl) const {
  if (!List || !IsValidControl(AControl)) return false;
  String name = AControl->Name();
  TComponent* named = AControl;
  // A container stands in for a nonvisual component, so the lists are matched against the name and
  // owners of the component it holds, not those of the container.
  if (auto* container = dynamic_cast<TComponentContainer*>(AControl)) {
    named = container->Component();
    name = named ? named->Name() : String();
  }
  if (List->IndexOf(name) >= 0) return true;
  // Owner-qualified entries: Form1.Button1, then Owner.Form1.Button1 ...
  for (TComponent* owner = named ? named->Owner() : nullptr; owner; owner = owner->Owner()) {
    name = owner->Name() + u'.' + name;
    if (List->IndexOf(name) >= 0) return true;
  }
  return false;
}

// Mode widens the match from the control to its parents, and Inverse turns the result round at the
// end. With Panel1 listed and Button1 on it, cmNormal finds Button1 through its parent: the answer
// is true, or false when Inverse is set.
bool TAdvCustomFormDesigner::ListTest(TStrings* List, TChildrenMode Mode, bool Inverse,
                                      TControl* AControl) const {
  bool found = IsInList(List, AControl);
  TCustomForm* form = ParentForm();
  // cmNormal looks one level up and no further. cmRecurse climbs through the parents until one is
  // listed, stopping before the form or at the first invalid parent.
  if (!found && Mode == cmNormal) found = IsInList(List, AControl->Parent());
  if (!found && Mode == cmRecurse)
    for (TControl* p = AControl->Parent(); p && p != form && IsValidControl(p); p = p->Parent())
      if ((found = IsInList(List, p))) break;
  return found != Inverse;
}

// Asks the event about the component itself, unwrapping a container first. Without a handler the
// answer stays ebDefault, which sends the callers on to the name lists.
TEditBehaviour TAdvCustomFormDesigner::GetEditBehaviour(TComponent* AComponent) {
  if (auto* container = dynamic_cast<TComponentContainer*>(AComponent))
    AComponent = container->Component();
  TEditBehaviour behaviour = ebDefault;
  if (OnEditBehaviour && AComponent) OnEditBehaviour(this, AComponent, behaviour);
  return behaviour;
}

bool TAdvCustomFormDesigner::IsLocked(TControl* AControl) const {
  if (!IsValidControl(AControl)) return false;
  // The form itself is answered before the event or the lists are asked, so neither can unlock it.
  if (AControl == ParentForm()) return true;
  // An explicit answer from the event beats the lists; the lists are consulted for the two default
  // answers alone. The const_cast is needed because GetEditBehaviour fires an event and is not
  // const.
  switch (const_cast<TAdvCustomFormDesigner*>(this)->GetEditBehaviour(AControl)) {
    case ebLocked:
    case ebLockedRuntime: return true;
    case ebDefault:
    case ebDefaultRuntime:
      return ListTest(FLockedControls, FLockChildren, FLockedInverse, AControl);
    default: return false;
  }
}

// Follows the same order as IsLocked: form first, then the event, then the list for default
// answers. SetControl and the rubber band pass over a control for which this is true.
bool TAdvCustomFormDesigner::IsTransparent(TControl* AControl) const {
  if (!IsValidControl(AControl)) return false;
  if (AControl == ParentForm()) return true;
  switch (const_cast<TAdvCustomFormDesigner*>(this)->GetEditBehaviour(AControl)) {
    case ebTransparent:
    case ebTransparentRuntime: return true;
    case ebDefault:
    case ebDefaultRuntime:
      return ListTest(FTransparentControls, FTransparentChildren, FTransparentInverse, AControl);
    default: return false;
  }
}

// Tells whether a control belongs to the design, judged by owner and not by parent. The form
// itself is not one of its own components, so AddControl can never select it.
bool TAdvCustomFormDesigner::IsFormComponent(TControl* AControl) const {
  TCustomForm* form = ParentForm();
  if (!form || !AControl || AControl == form) return false;
  TComponent* owner = AControl->Owner();
  // The controls of a frame on the form are designed with the frame.
  while (auto* frame = Is<TCustomFrame>(owner)) owner = frame->Owner();
  return owner == form;
}

// Climbs the parents, starting with the control itself, to the first one owned by the form. For an
// inner part of a compound control this gives the designed control that contains it; null means
// there is none.
TControl* TAdvCustomFormDesigner::NearestFormControl(TControl* AControl) const {
  TCustomForm* form = ParentForm();
  for (TControl* c = AControl; c; c = c->Parent())
    if (form && c->Owner() == form) return c;
  return nullptr;
}

bool TAdvCustomFormDesigner::IsProtected(TControl* AControl) const {
  if (!IsValidControl(AControl)) return false;
  switch (const_cast<TAdvCustomFormDesigner*>(this)->GetEditBehaviour(AControl)) {
    case ebProtected: return true;
    case ebDefault:
    case ebDefaultRuntime: break;
    // Any other explicit answer, such as locked or transparent, means not protected, and the name
    // list is not asked.
    default: return false;
  }
  // With a design control set, editing is confined to what lies inside it: its descendants are
  // unprotected, while the design control itself and everything outside it are protected. The
  // protected list plays no part in this mode.
  if (FDesignControl) {
    for (TControl* p = AControl->Parent(); p; p = p->Parent())
      if (p == FDesignControl) return false;
    return true;
  }
  // The list is tested against the nearest control owned by the form, so an inner part shares the
  // protection of the control it belongs to. A control with no such ancestor is protected whatever
  // the list says.
  TControl* tested = NearestFormControl(AControl);
  if (!tested || tested == ParentForm()) return true;
  return ListTest(FProtectedControls, FProtectChildren, FProtectedInverse, tested);
}

TStrings* TAdvCustomFormDesigner::LockedControls() const { return FLockedControls; }
TStrings* TAdvCustomFormDesigner::ProtectedControls() const { return FProtectedControls; }
TStrings* TAdvCustomFormDesigner::TransparentControls() const { return FTransparentControls; }

// Assign copies the entries into the designer's own list, so Value stays with the caller. As in
// the other list, inverse and children setters, the primary control is then rechecked, because the
// new rule may forbid the selection that is standing.
void TAdvCustomFormDesigner::SetLockedControls(TStrings* Value) {
  FLockedControls->Assign(Value);
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetProtectedControls(TStrings* Value) {
  FProtectedControls->Assign(Value);
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetTransparentControls(TStrings* Value) {
  FTransparentControls->Assign(Value);
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetLockedInverse(bool Value) {
  FLockedInverse = Value;
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetProtectedInverse(bool Value) {
  FProtectedInverse = Value;
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetTransparentInverse(bool Value) {
  FTransparentInverse = Value;
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetLockChildren(TChildrenMode Value) {
  FLockChildren = Value;
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetProtectChildren(TChildrenMode Value) {
  FProtectChildren = Value;
  DeselectPrimaryWithQuality();
}
void TAdvCustomFormDesigner::SetTransparentChildren(TChildrenMode Value) {
  FTransparentChildren = Value;
  DeselectPrimaryWithQuality();
}

// Switching to pmUnselect while the form has an active control drops the selection at once. Other
// modes, or an inactive designer, just store the value.
void TAdvCustomFormDesigner::SetProtectMode(TProtectMode Value) {
  FProtectMode = Value;
  TCustomForm* form = ParentForm();
  if (FActive && Value == pmUnselect && form && form->ActiveControl()) SetControl(nullptr);
}

// Drops the whole selection when the primary control has become locked, protected or transparent.
// The other selected controls are not tested here.
void TAdvCustomFormDesigner::DeselectPrimaryWithQuality() {
  if (!FActive) return;
  TControl* primary = Control();
  if (primary && (IsLocked(primary) || IsProtected(primary) || IsTransparent(primary)))
    SetControl(nullptr);
}

void TAdvCustomFormDesigner::ListsChanged(TObject*) {
  if (ComponentState().Contains(csDesigning) || !FActive) return;
  try {
    Update();
  } catch (...) {
    // A refresh that fails leaves the old look; the lists themselves are set.
  }
}

// ---- The selection -----------------------------------------------------------------------

TControl* TAdvCustomFormDesigner::Control() const {
  return FControls.empty() ? nullptr : FControls.front();
}

// Replaces the selection with one control, or empties it for null or the form. A transparent or
// protected control is turned down without a sound, and the old selection stays.
void TAdvCustomFormDesigner::SetControl(TControl* AControl) {
  if (AControl == ParentForm()) AControl = nullptr;
  // Picking the primary again does nothing, so a multiple selection survives it. Null goes on, so
  // that clearing is still carried out and announced.
  if (AControl == Control() && AControl) return;
  if (AControl && (IsTransparent(AControl) || IsProtected(AControl))) return;
  const bool hadSelection = !FControls.empty();
  {
    // The old selection is emptied with FUpdatingSelection raised, and the counter drops again
    // before AddControl runs, so the new control is announced outside that stretch.
    auto updating = ScopedIncrement(FUpdatingSelection);
    while (!FControls.empty()) DeleteControl(FControls.front());
  }
  // Has to come after the deletions: taking the last control away hands null to the handles, and
  // that switches them off.
  if (FGrabHandles) FGrabHandles->SetEnabled(AControl != nullptr);
  AddControl(AControl);
  // When a control was taken, AddControl has already announced it. What remains is to clear the
  // form's active control and let pending messages run. If nothing was taken, the branch below
  // announces the empty selection itself.
  if (IsValidControl(Control())) {
    if (TCustomForm* form = ParentForm()) form->SetActiveControl(nullptr);
    ProcessMessagesNow();
  } else if (hadSelection || !AControl) {
    SelectControl(Control());
    SelectionChange();
  }
  DrawMultiGrabs();
}

TComponent* TAdvCustomFormDesigner::Component() const {
  TControl* control = Control();
  if (auto* container = dynamic_cast<TComponentContainer*>(control)) return container->Component();
  return control;
}

// Nonvisual components are selected through the container that shows them on the form. The cast at
// the end is reached with a control or null, since the test above has diverted everything else.
void TAdvCustomFormDesigner::SetComponent(TComponent* AComponent) {
  if (AComponent && !dynamic_cast<TControl*>(AComponent)) {
    SetControl(FindComponentContainer(AComponent));
    return;
  }
  SetControl(static_cast<TControl*>(AComponent));
}

// Rejects a negative or too large index with EFormDesigner. GetComponentByIndex relies on this
// check and makes none of its own.
TControl* TAdvCustomFormDesigner::GetControlByIndex(int Index) const {
  if (Index < 0 || Index >= int(FControls.size()))
    throw EFormDesigner(QStringLiteral("Index of Controls array is out or range."));
  return FControls[size_t(Index)];
}

TComponent* TAdvCustomFormDesigner::GetComponentByIndex(int Index) const {
  TControl* control = GetControlByIndex(Index);
  if (auto* container = dynamic_cast<TComponentContainer*>(control)) return container->Component();
  return control;
}

int TAdvCustomFormDesigner::ControlIndex(TControl* AControl) const {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  return it == FControls.end() ? -1 : int(it - FControls.begin());
}

// Appends a control to the selection if it is valid, belongs to the form and is not a grab handle;
// null falls out at the validity test. A control already selected is not added or announced twice,
// though it is repainted and the handles are refreshed.
void TAdvCustomFormDesigner::AddControl(TControl* AControl) {
  if (!IsValidControl(AControl) || !IsFormComponent(AControl)) return;
  if (FGrabHandles && FGrabHandles->IsGrabHandle(AControl)) return;
  if (ControlIndex(AControl) < 0) {
    FControls.push_back(AControl);
    // The designer must hear of the control being freed, or FControls would keep a dangling
    // pointer. DeleteControl and the other ways out of the selection withdraw the request.
    AControl->FreeNotification(this);
    ControlAdded(AControl);
    SelectControl(AControl);
    SelectionChange();
  }
  AControl->Invalidate();
  if (FGrabHandles) {
    // Enabling comes first, since TGrabHandles::SetControl takes its showing path only when
    // FEnabled is already set.
    FGrabHandles->SetEnabled(true);
    FGrabHandles->SetControl(Control());
  }
  DrawMultiGrabs();
}

void TAdvCustomFormDesigner::DeleteControl(TControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  // Erased before anything else, so that Control() below already names the new primary and the
  // handles can move on to it, or to null when the selection is empty.
  FControls.erase(it);
  // A control being freed can get here from another component's notification (the inspector
  // dropping it changes the selection) before the designer's own: it is in its base destructor
  // then, and only its component part may be used.
  TComponent* component = AControl;
  component->RemoveFreeNotification(this);
  if (!component->ComponentState().Contains(csDestroying) && AControl->Parent())
    AControl->Invalidate();
  if (FGrabHandles && FGrabHandles->Control() == AControl) FGrabHandles->SetControl(Control());
  ControlDeleted(AControl);
  SelectionChange();
  DrawMultiGrabs();
}

void TAdvCustomFormDesigner::AddComponent(TComponent* AComponent) {
  if (auto* control = dynamic_cast<TControl*>(AComponent)) AddControl(control);
  else AddControl(FindComponentContainer(AComponent));
}

void TAdvCustomFormDesigner::DeleteComponent(TComponent* AComponent) {
  if (auto* control = dynamic_cast<TControl*>(AComponent)) DeleteControl(control);
  else DeleteControl(FindComponentContainer(AComponent));
}

void TAdvCustomFormDesigner::ClearControls() {
  while (!FControls.empty()) DeleteControl(FControls.front());
}

// Adds to the present selection without clearing it. Hidden controls, controls whose parent is not
// showing, grab handles, and protected or transparent controls are left out; locked ones are
// taken.
void TAdvCustomFormDesigner::SelectAll() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  {
    // The lock is released at the end of this block, before the closing SelectionChange, so that
    // the final announcement is made outside it.
    SynchroLock();
    auto unlock = ScopeExit([this] { SynchroUnlock(); });
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(form->Components(i));
      if (!control || !control->Visible() || !control->Parent() ||
          !control->Parent()->Showing())
        continue;
      if (FGrabHandles && FGrabHandles->IsGrabHandle(control)) continue;
      if (IsProtected(control) || IsTransparent(control)) continue;
      AddControl(control);
    }
  }
  SelectionChange();
}

// Empties the selection without a SelectionChange; RubberBandStart uses it for multiple
// selections, and RubberBandEnd makes the announcement later. Each control is still reported to
// ControlDeleted.
void TAdvCustomFormDesigner::DropSelectionSilently() {
  for (TControl* control : FControls) {
    ControlDeleted(control);
    control->RemoveFreeNotification(this);
    control->Invalidate();
  }
  FControls.clear();
}

// Reduces the selection to controls that share AControl's parent, and also drops locked ones on
// request. The result tells whether the last control removed was locked: dropping a locked one and
// then one from another parent that is not locked gives false.
bool TAdvCustomFormDesigner::PruneSelection(TControl* AControl, bool DropLocked) {
  if (!AControl) return false;
  bool lastWasLocked = false;
  // A copy is walked because DeleteControl erases from FControls.
  for (TControl* control : std::vector(FControls)) {
    const bool locked = DropLocked && IsLocked(control);
    if (control->Parent() != AControl->Parent() || locked) {
      control->Invalidate();
      DeleteControl(control);
      lastWasLocked = locked;
    }
  }
  if (FControls.size() == 1) FControls.front()->Invalidate();
  return lastWasLocked;
}

// Top left corner of the box around the selection, in parent coordinates: controls at (10, 40) and
// (30, 20) give (10, 20), a point where neither of them stands. An empty selection gives (0, 0).
TPoint TAdvCustomFormDesigner::SelectionOrigin() const {
  if (FControls.empty()) return {};
  if (FControls.size() == 1) return {FControls[0]->Left(), FControls[0]->Top()};
  TPoint p{INT_MAX, INT_MAX};
  for (TControl* c : FControls) {
    p.X = std::min(p.X, c->Left());
    p.Y = std::min(p.Y, c->Top());
  }
  return p;
}

// Finds the nearest parent that is not locked, transparent or protected. Reaching the form yields
// null, so the caller is never handed the form.
TControl* TAdvCustomFormDesigner::EditableAncestor(TControl* AControl) const {
  if (!IsValidControl(AControl)) return nullptr;
  TCustomForm* form = ParentForm();
  TControl* p = AControl->Parent();
  while (p && IsValidControl(p) && p != form &&
         (IsLocked(p) || IsTransparent(p) || IsProtected(p)))
    p = p->Parent();
  return p == form ? nullptr : p;
}

// ---- Grab images and marks ---------------------------------------------------------------

void TAdvCustomFormDesigner::DrawGrab(TCanvas* Canvas, const TRect& R, TGrabType GrabType) {
  const TColor border = GrabType == gtNormal  ? FNormalGrabBorder
                        : GrabType == gtMulti ? FMultiGrabBorder
                                              : FLockedGrabBorder;
  const TColor fill = GrabType == gtNormal  ? FNormalGrabFill
                      : GrabType == gtMulti ? FMultiGrabFill
                                            : FLockedGrabFill;
  Canvas->Pen()->SetColor(border);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Brush()->SetColor(fill);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Rectangle(R);
}

// Call after grab size, colours or glyph use change. The mark image is redrawn before
// DrawMultiGrabs hands it to the overlay, and each handle gets back its full size, which an
// earlier clipping may have cut, before Update places it again.
void TAdvCustomFormDesigner::UpdateGrabs() {
  if (!FMultiGrab) FMultiGrab = std::make_unique<TBitmap>();
  FMultiGrab->SetSize(FGrabSize, FGrabSize);
  DrawGrab(FMultiGrab->Canvas(), TRect{0, 0, FGrabSize, FGrabSize}, gtMulti);
  DrawMultiGrabs();
  if (!FGrabHandles) return;
  for (int p = gpLeftTop; p <= gpRightBottom; ++p)
    if (TGrabHandle* handle = FGrabHandles->Item(TGrabPosition(p))) {
      handle->SetBounds(handle->Left(), handle->Top(), FGrabSize, FGrabSize);
      handle->UpdateShape();
      handle->Invalidate();
    }
  FGrabHandles->Update(true);
}

namespace {

void CopyGlyph(std::unique_ptr<TBitmap>& AGlyph, TBitmap* AValue) {
  if (!AGlyph) AGlyph = std::make_unique<TBitmap>();
  // A null value empties the bitmap but keeps the object, so the glyph pointer stays good once it
  // has been created.
  if (AValue) AGlyph->Assign(AValue);
  else AGlyph->SetImage(QImage());
}

}  // namespace

void TAdvCustomFormDesigner::SetNormalGrabGlyph(TBitmap* Value) {
  CopyGlyph(FNormalGrabGlyph, Value);
}

void TAdvCustomFormDesigner::SetMultiGrabGlyph(TBitmap* Value) {
  CopyGlyph(FMultiGrabGlyph, Value);
}

void TAdvCustomFormDesigner::SetLockedGrabGlyph(TBitmap* Value) {
  CopyGlyph(FLockedGrabGlyph, Value);
}

void TAdvCustomFormDesigner::SetUseGrabGlyphs(bool Value) {
  FUseGrabGlyphs = Value;
  if (FGrabHandles) UpdateGrabs();
}

void TAdvCustomFormDesigner::SetGrabsTransparentColor(TColor Value) {
  FGrabsTransparentColor = Value;
  if (FGrabHandles) UpdateGrabs();
}

// Hands the overlay a full new set of marks. With fewer than two controls the set is empty, which
// clears the old marks; a single control is shown by the grab handles instead.
void TAdvCustomFormDesigner::DrawMultiGrabs() {
  if (!FOverlay) return;
  std::vector<TRect> rects;
  TCustomForm* form = ParentForm();
  if (form && FControls.size() >= 2)
    for (TControl* control : FControls) {
      if (!IsValidControl(control) || !control->Parent()) continue;
      rects.push_back(ParentRectToForm(control, form, control->BoundsRect()));
    }
  if (FUseGrabGlyphs)
    FOverlay->SetMarks(rects, FGrabSize, FMultiGrabGlyph.get(), FGrabsTransparentColor);
  else
    FOverlay->SetMarks(rects, FGrabSize, FMultiGrab.get(), FGrabsTransparentColor);
}

// ---- Drag --------------------------------------------------------------------------------

void TAdvCustomFormDesigner::DrawDragFrames() {
  TControl* primary = Control();
  TCustomForm* form = ParentForm();
  if (!IsValidControl(primary) || !form || !FOverlay) return;
  // FDragRect describes the primary control alone. The others are drawn shifted by the same
  // offset: if the primary goes from left 20 to 36, each of them is framed 16 to the right.
  const int dx = FDragRect.Left - primary->Left();
  const int dy = FDragRect.Top - primary->Top();
  TRect box = Normalized(FDragRect);
  for (TControl* control : FControls) {
    TRect r = control == primary ? FDragRect : control->BoundsRect();
    if (control != primary) r = Bounds(r.Left + dx, r.Top + dy, r.Width(), r.Height());
    r = Normalized(r);
    FOverlay->ToggleFrame(ParentRectToForm(primary, form, r));
    box = TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)};
  }
  if (!FAlignmentLines.Empty()) DrawAlignmentLines(FControls.size() == 1 ? FDragRect : box);
  FDragFramesShown = !FDragFramesShown;
}

// Draws a line along each side of the dragged box that lines up exactly with the same side of a
// control on the form. Dragged controls are compared too, at the bounds they keep until the drop,
// so nothing may move between drawing and erasing.
void TAdvCustomFormDesigner::DrawAlignmentLines(const TRect& B) {
  TControl* primary = Control();
  TCustomForm* form = ParentForm();
  // One coordinate space for B and the candidates: the primary's parent, or the form.
  const TRect box = FAlignmentEntireForm ? ParentRectToForm(primary, form, Normalized(B))
                                         : Normalized(B);
  // Collects the stretch covered by the matching controls on one side. The first match sets the
  // ends and later ones widen them.
  struct TSpan {
    bool Found = false;
    int From = 0, To = 0;
    void Add(bool Match, int AFrom, int ATo) {
      if (!Match) return;
      From = Found ? std::min(From, AFrom) : AFrom;
      To = Found ? std::max(To, ATo) : ATo;
      Found = true;
    }
  } spans[4];
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* control = Is<TControl>(form->Components(i));
    if (!IsValidControl(control) || !control->Parent() || !control->Parent()->Showing()) continue;
    // Coordinates from different parents cannot be compared directly. Unless the whole form is
    // searched, with everything converted to form coordinates, candidates are limited to the
    // siblings of the primary.
    if (!FAlignmentEntireForm && control->Parent() != primary->Parent()) continue;
    const TRect r = FAlignmentEntireForm
                        ? ParentRectToForm(control, form, control->BoundsRect())
                        : control->BoundsRect();
    spans[lpLeft].Add(r.Left == box.Left, r.Top, r.Bottom);
    spans[lpTop].Add(r.Top == box.Top, r.Left, r.Right);
    spans[lpRight].Add(r.Right == box.Right, r.Top, r.Bottom);
    spans[lpBottom].Add(r.Bottom == box.Bottom, r.Left, r.Right);
  }
  // A handle that moves one edge shows only the lines of the edges it moves.
  const TGrabPosition h = FDragHandle;
  // Entries stand in the order left, top, right, bottom and are read by TLinePosition value, as
  // spans and FAlignmentColors are. gpNone means a move, where all four sides shift.
  const bool sides[4] = {
      h == gpNone || h == gpLeftTop || h == gpLeftMiddle || h == gpLeftBottom,
      h == gpNone || h == gpLeftTop || h == gpMiddleTop || h == gpRightTop,
      h == gpNone || h == gpRightTop || h == gpRightMiddle || h == gpRightBottom,
      h == gpNone || h == gpLeftBottom || h == gpMiddleBottom || h == gpRightBottom};
  for (int side = lpLeft; side <= lpBottom; ++side) {
    TSpan span = spans[side];
    if (!span.Found || !sides[side] || !FAlignmentLines.Contains(TLinePosition(side))) continue;
    const bool vertical = side == lpLeft || side == lpRight;
    // The line is stretched to reach the dragged box itself. If a matching control spans 50 to 80
    // downwards and the box 10 to 30, the left line runs from 10 to 79, two pixels outside the
    // box.
    span.Add(true, vertical ? box.Top : box.Left, vertical ? box.Bottom : box.Right);
    TRect line;
    switch (side) {
      case lpLeft: line = TRect{box.Left - 2, span.From, box.Left - 2, span.To - 1}; break;
      case lpTop: line = TRect{span.From, box.Top - 2, span.To - 1, box.Top - 2}; break;
      case lpRight: line = TRect{box.Right + 1, span.From, box.Right + 1, span.To - 1}; break;
      default: line = TRect{span.From, box.Bottom + 1, span.To - 1, box.Bottom + 1}; break;
    }
    if (!FAlignmentEntireForm) line = ParentRectToForm(primary, form, line);
    FOverlay->Toggle({osLine, line, FAlignmentColors[side]});
  }
}

// The room a control may move in, in its parent's client coordinates, which the event may change.
// The control must have a parent.
TRect TAdvCustomFormDesigner::MoveLimit(TControl* AControl) {
  TRect limit = AControl->Parent()->ClientRect();
  if (OnMoveLimit) OnMoveLimit(this, AControl, limit);
  return limit;
}

namespace {

// Delta held so that [Low, High] moved by it stays within [LimitLow, LimitHigh]; what already
// lies past an edge may stay there but goes no further.
int HoldDelta(int Delta, int Low, int High, int LimitLow, int LimitHigh) {
  // Zero always lies between the two bounds, so the clamp stays valid even for a box already
  // outside. A box from 10 to 60 in a room from 0 to 100 may move by -10 to 40; one from 90 to 120
  // may go left but not right.
  return std::clamp(Delta, std::min(0, LimitLow - Low), std::max(0, LimitHigh - High));
}

// A dragged edge held within [LimitLow, LimitHigh], or where it was when it lay outside.
int HoldEdge(int Edge, int Original, int LimitLow, int LimitHigh) {
  // Widening the range to the original position keeps a handle from making an outlying edge jump.
  // With a limit of 100, an edge that began at 80 stops at 100, and one that began at 110 may stay
  // at 110.
  return std::clamp(Edge, std::min(LimitLow, Original), std::max(LimitHigh, Original));
}

}  // namespace

// Trims a move so that the whole group stays in the room and keeps its arrangement, since one
// delta is applied to all. Controls with another parent are passed over because their coordinates
// do not compare.
void TAdvCustomFormDesigner::HoldMoveDelta(TControl* Primary, int& DX, int& DY) {
  TWinControl* parent = Primary->Parent();
  const TRect limit = MoveLimit(Primary);
  // What must stay inside: the dragged controls, or with lmControls every control of the
  // parent.
  TRect box = Primary->BoundsRect();
  auto take = [&](TControl* AControl) {
    if (AControl->Parent() != parent || (FGrabHandles && FGrabHandles->IsGrabHandle(AControl)))
      return;
    UnionRect(box, box, AControl->BoundsRect());
  };
  if (FMoveLimitMode == lmControls)
    for (int i = 0; i < parent->ControlCount(); ++i) take(parent->Controls(i));
  else
    for (TControl* control : FControls) take(control);
  DX = HoldDelta(DX, box.Left, box.Right, limit.Left, limit.Right);
  DY = HoldDelta(DY, box.Top, box.Bottom, limit.Top, limit.Bottom);
}

// Shows the first frames from FDragRect, which must hold its starting value by then. Capturing the
// mouse to the form keeps the moves coming when the cursor leaves it.
void TAdvCustomFormDesigner::DragStart() {
  TControl* primary = Control();
  if (!IsValidControl(primary) || !primary->Parent()) return;
  DrawDragFrames();
  TCustomForm* form = ParentForm();
  if (form) SetCaptureControl(form);
}

// Works out the whole drag afresh from its start at every mouse move: the offset runs from
// FDragPoint and is applied to the bounds the primary still has. Snapping and limits therefore
// never build up from step to step.
void TAdvCustomFormDesigner::DragStep(TPoint CursorScreen, TShiftState Shift) {
  TControl* primary = Control();
  if (!IsValidControl(primary)) return;
  int dx = CursorScreen.X - FDragPoint.X;
  int dy = CursorScreen.Y - FDragPoint.Y;
  // Ctrl keeps the move to the axis with the larger offset: (5, 3) becomes (5, 0). Equal offsets
  // keep the horizontal one.
  if (FEnableAxisDrag && Shift.Contains(ssCtrl) && dx != 0 && dy != 0) {
    if (std::abs(dx) < std::abs(dy)) dx = 0;
    else dy = 0;
  }
  const bool snap = FSnapToGrid && !Shift.Contains(ssAlt);
  // A move snaps the distance and not the position, so a control that started off the grid stays
  // off it by the same amount. A resize, further down, snaps the edges themselves. Alt turns both
  // off.
  if (FDragHandle == gpNone && snap) {
    dx = SnapToStep(dx, FGridStep);
    dy = SnapToStep(dy, FGridStep);
  }
  // The controls stay in the room of the move, to the pixel, however far the cursor goes: no
  // edge ends past the parent's client area (as OnMoveLimit leaves it, asked at every step as
  // a key move asks it).
  const bool held = primary->Parent() != nullptr;
  TRect r = primary->BoundsRect();
  if (FDragHandle == gpNone) {
    // Comes after snapping so that the room decides: a snapped step of 16 with 13 pixels left
    // moves 13.
    if (held) HoldMoveDelta(primary, dx, dy);
    r = Bounds(r.Left + dx, r.Top + dy, r.Width(), r.Height());
  } else {
    const TGrabPosition h = FDragHandle;
    const bool left = h == gpLeftTop || h == gpLeftMiddle || h == gpLeftBottom;
    const bool right = h == gpRightTop || h == gpRightMiddle || h == gpRightBottom;
    const bool top = h == gpLeftTop || h == gpMiddleTop || h == gpRightTop;
    const bool bottom = h == gpLeftBottom || h == gpMiddleBottom || h == gpRightBottom;
    if (left) r.Left += dx;
    if (right) r.Right += dx;
    if (top) r.Top += dy;
    if (bottom) r.Bottom += dy;
    if (snap) {
      if (left) r.Left = SnapToStep(r.Left, FGridStep);
      if (top) r.Top = SnapToStep(r.Top, FGridStep);
      if (right) r.Right = SnapToStep(r.Right, FGridStep) + 1;
      if (bottom) r.Bottom = SnapToStep(r.Bottom, FGridStep) + 1;
    }
    // Keeping proportions needs a size to keep: a control of no width or height resizes
    // freely.
    if (Shift.Contains(ssShift) && primary->Width() > 0 && primary->Height() > 0) {
      // The smaller of the two scales wins. A 100 x 50 control pulled to 150 x 60 has scales 1.5
      // and 1.2, so its width is recomputed as 100 * 60 / 50 and the result is 120 x 60.
      const double w = std::abs(r.Right - r.Left) / double(primary->Width());
      const double hh = std::abs(r.Bottom - r.Top) / double(primary->Height());
      if (w >= hh) r.Right = primary->Width() * (r.Bottom - r.Top) / primary->Height() + r.Left;
      else r.Bottom = primary->Height() * (r.Right - r.Left) / primary->Width() + r.Top;
    }
    // OnSizeLimit's bounds, as a key resize keeps them; the edge the handle holds stays.
    if (OnSizeLimit) {
      TPoint minSize, maxSize;
      SizeLimits(minSize, maxSize);
      // Bounds the size while keeping its sign, because an edge dragged past its opposite gives a
      // negative extent: -30 with a minimum of 40 becomes -40, and the frame stays on the side the
      // cursor went to.
      auto bound = [](int Extent, int Min, int Max) {
        const int size = std::min(std::max(std::abs(Extent), Min), Max);
        return Extent < 0 ? -size : size;
      };
      const int width = bound(r.Right - r.Left, minSize.X, maxSize.X);
      const int height = bound(r.Bottom - r.Top, minSize.Y, maxSize.Y);
      if (left) r.Left = r.Right - width;
      else r.Right = r.Left + width;
      if (top) r.Top = r.Bottom - height;
      else r.Bottom = r.Top + height;
    }
    // Runs after the size limits, so during the drag the room of the parent has the last word.
    // Just the edges the handle moves are held.
    if (held) {
      const TRect limit = MoveLimit(primary);
      const TRect was = primary->BoundsRect();
      if (left) r.Left = HoldEdge(r.Left, was.Left, limit.Left, limit.Right);
      if (right) r.Right = HoldEdge(r.Right, was.Right, limit.Left, limit.Right);
      if (top) r.Top = HoldEdge(r.Top, was.Top, limit.Top, limit.Bottom);
      if (bottom) r.Bottom = HoldEdge(r.Bottom, was.Bottom, limit.Top, limit.Bottom);
    }
  }
  // Without a change in the rectangle there is nothing to redraw. This is the usual case with
  // snapping on, when the cursor moves less than a step, and it spares the overlay two toggles.
  if (r == FDragRect) return;
  HideDesignerHint();
  // Erasing has to happen while FDragRect still holds the old rectangle; swapping this with the
  // assignment would leave the old frames on screen.
  if (FDragFramesShown) DrawDragFrames();
  FDragRect = r;
  DrawDragFrames();
  if (FDragHandle != gpNone) {
    ShowDesignerHint(QStringLiteral("%1 x %2").arg(std::abs(r.Right - r.Left))
                         .arg(std::abs(r.Bottom - r.Top)),
                     2, CursorScreen);
  } else {
    // The hint gives the corner the whole selection would have, not the primary's. With the
    // selection at (10, 20) and the primary dragged from left 30 to 46, it shows 26, 20.
    const TPoint origin = SelectionOrigin();
    ShowDesignerHint(QStringLiteral("%1, %2")
                         .arg(origin.X + FDragRect.Left - primary->Left())
                         .arg(origin.Y + FDragRect.Top - primary->Top()),
                     1, CursorScreen);
  }
}

// Starts from no limit at all, 0 to INT_MAX, so an event that sets one bound leaves the others
// open.
void TAdvCustomFormDesigner::SizeLimits(TPoint& MinSize, TPoint& MaxSize) {
  MinSize = {0, 0};
  MaxSize = {INT_MAX, INT_MAX};
  if (OnSizeLimit) OnSizeLimit(this, Control(), MinSize, MaxSize);
}

void TAdvCustomFormDesigner::ApplySizeLimit(TRect& R) {
  if (!OnSizeLimit) return;
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  // Left and top stay put and the size grows or shrinks from there: width 30 with a minimum of 40
  // becomes 40. Should the minimum exceed the maximum, the maximum wins. R must be normalized
  // beforehand.
  const int width = std::min(std::max(R.Width(), minSize.X), maxSize.X);
  const int height = std::min(std::max(R.Height(), minSize.Y), maxSize.Y);
  R = Bounds(R.Left, R.Top, width, height);
}

void TAdvCustomFormDesigner::DragEnd(HWND ReleaseWnd) {
  // The frames go before FDragHandle is reset and before any control moves. The alignment lines
  // depend on both, and later the toggle would draw different lines instead of erasing these.
  if (FDragFramesShown) DrawDragFrames();
  FMouseAction = maNone;
  FDragHandle = gpNone;
  TControl* primary = Control();
  if (FControls.size() == 1) {
    TRect r = Normalized(FDragRect);
    if (IsValidControl(primary)) {
      ApplySizeLimit(r);
      // A press and release without movement leaves the bounds equal, so a single control reports
      // no change.
      if (r != primary->BoundsRect()) {
        primary->SetBoundsRect(r);
        ProcessMessagesNow();
        MoveSizeControls();
        NotifyChange(QStringLiteral("Move/Resize"));
      }
      // Read back from the control, which may have settled on bounds other than those asked for.
      FDragRect = primary->BoundsRect();
    }
  } else if (IsValidControl(primary)) {
    // Taken once before the loop: the primary is among the controls being moved, so its position
    // stops being a reference as soon as it has been shifted.
    const int dx = FDragRect.Left - primary->Left();
    const int dy = FDragRect.Top - primary->Top();
    for (TControl* control : std::vector(FControls)) {
      if (dx || dy) control->SetBounds(control->Left() + dx, control->Top() + dy,
                                       control->Width(), control->Height());
      ProcessMessagesNow();
      MoveSizeControls();
    }
    NotifyChange(QStringLiteral("Move/Resize"));
    FDragRect = primary->BoundsRect();
  }
  ProcessMessagesNow();
  if (FGrabHandles) {
    // If the mouse was released over a grab handle, the cursor is left as it is, so that the
    // handle's sizing cursor is not replaced.
    if (Screen && FGrabHandles->FindHandle(ReleaseWnd) == gpNone) Screen->SetCursor(crArrow);
    FGrabHandles->SetEnabled(true);
    FGrabHandles->Update(true);
  } else if (Screen) {
    Screen->SetCursor(crArrow);
  }
  // Capture is given up only while the form still holds it; another window may have taken it in
  // the meantime.
  if (TCustomForm* form = ParentForm())
    if (GetCaptureControl() == form) SetCaptureControl(nullptr);
  DrawMultiGrabs();
}

// ---- Rubber band -------------------------------------------------------------------------

void TAdvCustomFormDesigner::DrawRubberBand() {
  TCustomForm* form = ParentForm();
  if (!FOverlay || !form) return;
  // FSelectRect is kept in screen coordinates with its first corner fixed, so dragging up or left
  // inverts it. It is normalized and converted to form coordinates at each drawing.
  const TRect r = Normalized(FSelectRect);
  const TPoint a = form->ScreenToClient({r.Left, r.Top});
  const TPoint b = form->ScreenToClient({r.Right, r.Bottom});
  FOverlay->Toggle({osRubberBand, TRect{a.X, a.Y, b.X, b.Y}, clWhite});
}

// Clears the selection, finds the container whose children the band may pick, and captures the
// mouse. The parameter Screen is the cursor position here and hides the global screen object of
// that name.
void TAdvCustomFormDesigner::RubberBandStart(HWND Wnd, TPoint Screen) {
  if (FGrabHandles) FGrabHandles->SetEnabled(false);
  FSelectRect = TRect{Screen.X, Screen.Y, Screen.X, Screen.Y};
  FSelectCounter = 0;
  if (FControls.size() < 2) {
    TControl* old = Control();
    FControls.clear();
    if (old) {
      old->RemoveFreeNotification(this);
      ControlDeleted(old);
      old->Invalidate();
    }
    SelectControl(nullptr);
    SelectionChange();
  } else {
    DropSelectionSilently();
  }
  if (FGrabHandles) FGrabHandles->SetControl(nullptr);
  DrawMultiGrabs();
  TCustomForm* form = ParentForm();
  TWinControl* container = FindControl(Wnd);
  // A window that belongs neither to the form's own components nor to the grab handles is no place
  // to select in. With no container found, the band works on the form itself.
  if (container && container != form && container->Owner() != form &&
      !(FGrabHandles && FGrabHandles->FindHandle(Wnd) != gpNone))
    container = nullptr;
  FSelectControl = ClimbToContainer(container);
  if (!FSelectControl) FSelectControl = form;
  // The container is used again when the band ends, so the designer asks to be told if it is freed
  // before then.
  if (FSelectControl) FSelectControl->FreeNotification(this);
  if (form) {
    SetCaptureControl(form);
    form->SetActiveControl(nullptr);
  }
  FMouseAction = maSelecting;
  PostDesignerClick();
}

// FSelectCounter records what is on screen. The first step just stores the corner, the second
// draws, and from the third on the old band is erased before the new one is drawn. A band is
// therefore visible exactly when the counter is above 1.
void TAdvCustomFormDesigner::RubberBandStep(TPoint Screen) {
  if (FSelectCounter > 1) DrawRubberBand();
  FSelectRect.Right = Screen.X;
  FSelectRect.Bottom = Screen.Y;
  if (FSelectCounter > 0) DrawRubberBand();
  ++FSelectCounter;
}

void TAdvCustomFormDesigner::RubberBandEnd() {
  FMouseAction = maNone;
  // Erased while FSelectCounter still tells whether a band is showing; the reset has to follow.
  if (FSelectCounter > 1) DrawRubberBand();
  FSelectCounter = 0;
  {
    Lock();
    auto unlock = ScopeExit([this] { Unlock(); });
    if (FSelectControl) {
      const TRect screen = Normalized(FSelectRect);
      // The hit test runs in the container's client coordinates, the same space as the bounds of
      // its children. Children deeper inside are not considered.
      const TPoint a = FSelectControl->ScreenToClient({screen.Left, screen.Top});
      const TPoint b = FSelectControl->ScreenToClient({screen.Right, screen.Bottom});
      TRect r{a.X, a.Y, b.X, b.Y};
      if (OnEndSelecting) OnEndSelecting(this, r);
      for (int i = 0; i < FSelectControl->ControlCount(); ++i) {
        TControl* child = FSelectControl->Controls(i);
        if (!IsFormComponent(child) || IsTransparent(child) || IsProtected(child)) continue;
        if (!child->IsVisibleForLayout() || !FSelectControl->Showing()) continue;
        if (FGrabHandles && FGrabHandles->IsGrabHandle(child)) continue;
        const TRect b2 = child->BoundsRect();
        // An empty band (a press and release in place) meets nothing.
        if (r.Left >= r.Right || r.Top >= r.Bottom) continue;
        // Overlap is enough for selection, but touching is not: a band ending at 50 misses a
        // control that starts at 50.
        if (b2.Left >= r.Right || r.Left >= b2.Right || b2.Top >= r.Bottom || r.Top >= b2.Bottom)
          continue;
        if (ControlIndex(child) < 0) {
          // Inserted at the front, so the last child met becomes the primary. If children A and C
          // are met in that order, FControls holds C, A.
          FControls.insert(FControls.begin(), child);
          child->FreeNotification(this);
          ControlAdded(child);
        }
        SelectControl(child);
      }
    }
    SelectionChange();
    if (FGrabHandles) {
      if (FControls.size() == 1) FGrabHandles->SetControl(Control());
      FGrabHandles->SetEnabled(true);
      FGrabHandles->SetControl(Control());
      FGrabHandles->Update(true);
    }
  }
  DrawMultiGrabs();
  if (TCustomForm* form = ParentForm())
    if (GetCaptureControl() == form) SetCaptureControl(nullptr);
}

// ---- Keyboard ----------------------------------------------------------------------------

void TAdvCustomFormDesigner::ApplyMoveLimit(TControl* AControl, TRect& R) {
  if (!AControl->Parent()) return;
  const TRect limit = MoveLimit(AControl);
  const int half = FGrabSize / 2;
  int dx = 0, dy = 0;
  if (R.Left < limit.Left) dx = limit.Left - R.Left;
  else if (R.Right > limit.Right - half) dx = limit.Right - half - R.Right;
  if (R.Top < limit.Top) dy = limit.Top - R.Top;
  else if (R.Bottom > limit.Bottom - half) dy = limit.Bottom - half - R.Bottom;
  R = Bounds(R.Left + dx, R.Top + dy, R.Width(), R.Height());
}

// Arrow keys act by State: 0 selects a neighbouring control, 1 moves by FGridStepPixel, 3 resizes
// by FGridStepPixel, and any other value moves by FGridStep. Delete works in State 0.
void TAdvCustomFormDesigner::KeyMoveSize(uint16_t Key, int State) {
  TCustomForm* form = ParentForm();
  if (State == 1 && !FControls.empty()) {
    TControl* primary = Control();
    // Before a State 1 move, controls with a parent other than the primary's and locked controls
    // leave the selection. The primary is remembered first because it may itself be dropped in the
    // loop.
    for (TControl* control : std::vector(FControls))
      if (control->Parent() != primary->Parent() || IsLocked(control)) DeleteControl(control);
    if (FAvoidFormMoving && FControls.size() == 1 && FControls[0] == form) return;
  }
  for (TControl* control : std::vector(FControls)) {
    if (!IsValidControl(control) || ControlIndex(control) < 0) continue;
    TRect r = control->BoundsRect();
    const bool back = Key == VK_LEFT || Key == VK_UP;
    const bool horizontal = Key == VK_LEFT || Key == VK_RIGHT;
    if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
      if (State == 0) {
        SetControl(FindNextControl(!back));
        // SetControl has just replaced the selection this loop was copied from, so the rest of the
        // copy no longer applies.
        break;
      }
      const int sign = back ? -1 : 1;
      if (State == 3) {
        if (horizontal) r.Right += sign * FGridStepPixel;
        else r.Bottom += sign * FGridStepPixel;
      } else {
        const int step = State == 1 ? FGridStepPixel : FGridStep;
        if (horizontal) r = Bounds(r.Left + sign * step, r.Top, r.Width(), r.Height());
        else r = Bounds(r.Left, r.Top + sign * step, r.Width(), r.Height());
      }
    } else if (Key == VK_DELETE) {
      if (State == 0) {
        RemoveSelectedControls();
        // A deletion is undone under its own name, not as a move.
        NotifyChange(QStringLiteral("Delete"));
        return;
      }
      break;
    } else {
      break;
    }
    if (State == 0 || !form) break;
    // A resize is held to the size limits and a move to the room of the parent; neither is checked
    // against the other's bounds.
    if (State == 3) ApplySizeLimit(r);
    else ApplyMoveLimit(control, r);
    if (r != control->BoundsRect()) {
      control->SetBoundsRect(r);
      DrawMultiGrabs();
      if (FGrabHandles) FGrabHandles->Update(false);
      ProcessMessagesNow();
      MoveSizeControls();
    }
  }
  NotifyChange(QStringLiteral("Move"));
}

// ---- Leaving a gesture -------------------------------------------------------------------

void TAdvCustomFormDesigner::LeaveMouseAction() {
  if (!FActive || FMouseAction == maNone) return;
  if (FMouseAction == maDragging && FDragFramesShown) DrawDragFrames();
  if (FMouseAction == maSelecting && FSelectCounter > 1) DrawRubberBand();
  if (FMouseAction == maPlacing && FPlacingRectShown) DrawPlacingRect();
  FSelectCounter = 0;
  if (TCustomForm* form = ParentForm())
    if (GetCaptureControl() == form) SetCaptureControl(nullptr);
  HideDesignerHint();
  FMouseAction = maNone;
  TControl* primary = Control();
  if (FGrabHandles) {
    FGrabHandles->SetEnabled(IsValidControl(primary));
    FGrabHandles->SetControl(primary);
  }
  // Discards the pending rectangle, so the abandoned drag leaves nothing for a later one to pick
  // up.
  if (IsValidControl(primary)) FDragRect = primary->BoundsRect();
}

// ---- TGrabHandle -------------------------------------------------------------------------

TGrabHandle::TGrabHandle(TComponent* AOwner, TAdvCustomFormDesigner* ADesigner,
                         TGrabPosition APosition)
    : TCustomControl(AOwner), FDesigner(ADesigner), FPosition(APosition) {
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  SetCursor(GrabCursor(APosition));
  // Handles start hidden at full size; TGrabHandles::Update places and shows them once there is a
  // control to surround.
  SetVisible(false);
  SetBounds(0, 0, ADesigner->GrabSize(), ADesigner->GrabSize());
}

void TGrabHandle::SetRect(const TRect& Value) {
  FRect = Value;
  PlaceHandle();
}

// The normal and locked glyphs may differ in outline, so the window shape is rebuilt along with
// the look.
void TGrabHandle::SetLocked(bool Value) {
  if (Value == FLocked) return;
  FLocked = Value;
  UpdateShape();
  if (Visible()) Invalidate();
}

void TGrabHandle::UpdateShape() {
  const TBitmap* glyph = FLocked ? FDesigner->LockedGrabGlyph() : FDesigner->NormalGrabGlyph();
  SetWindowShape(this, FDesigner->UseGrabGlyphs() ? glyph : nullptr,
                 FDesigner->GrabsTransparentColor());
}

// Computes the handle's place from FRect, the selected control's bounds. Those are in the
// coordinates of that control's parent, so the handle must already have the same parent.
void TGrabHandle::PlaceHandle() {
  if (!Parent()) return;
  const int g = FDesigner->GrabSize();
  const TRect& r = FRect;
  int left = 0, right = 0, top = 0, bottom = 0;
  switch (FDesigner->GrabMode()) {
    case gmMiddle:
      // For grab size 5 and a control from 10 to 110, gmMiddle puts the left handle at 8 and the
      // right one at 107, gmInside at 10 and 104, gmOutside at 5 and 109.
      left = r.Left - g / 2;
      right = r.Right - g / 2 - 1;
      top = r.Top - g / 2;
      bottom = r.Bottom - g / 2 - 1;
      break;
    case gmInside:
      left = r.Left;
      right = r.Right - g - 1;
      top = r.Top;
      bottom = r.Bottom - g - 1;
      break;
    case gmOutside:
      left = r.Left - g;
      right = r.Right - 1;
      top = r.Top - g;
      bottom = r.Bottom - 1;
      break;
  }
  // Handles in the middle of a side use these in every mode: from 10 to 110 with grab size 5 gives
  // 57. The switch below replaces just the coordinate on which the handle leaves the middle.
  const int middleX = (r.Left + r.Right - g) / 2;
  const int middleY = (r.Top + r.Bottom - g) / 2;
  int x = middleX, y = middleY;
  switch (FPosition) {
    case gpLeftTop: x = left; y = top; break;
    case gpLeftMiddle: x = left; break;
    case gpLeftBottom: x = left; y = bottom; break;
    case gpMiddleTop: y = top; break;
    case gpMiddleBottom: y = bottom; break;
    case gpRightTop: x = right; y = top; break;
    case gpRightMiddle: x = right; break;
    case gpRightBottom: x = right; y = bottom; break;
    default: break;
  }
  // Clipped to the parent's client area.
  const TRect client = Parent()->ClientRect();
  // A handle hanging over the edge is cut: at x = -2 with size 5 it becomes 3 wide at 0. One
  // entirely outside ends with zero width or height, never a negative one.
  const int x0 = std::max(x, client.Left), y0 = std::max(y, client.Top);
  const int x1 = std::min(x + g, client.Right), y1 = std::min(y + g, client.Bottom);
  SetBounds(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Over an unlocked handle the screen's cursor steps aside for the handle's sizing cursor.
void TGrabHandle::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (FLocked || !Screen) return;
  if (Message.Msg == CM_MOUSEENTER) Screen->SetCursor(crDefault);
  else if (Message.Msg == CM_MOUSELEAVE) Screen->SetCursor(crArrow);
}

void TGrabHandle::Paint() {
  if (!Parent()) return;
  const int g = FDesigner->GrabSize();
  if (!FDesigner->UseGrabGlyphs()) {
    FDesigner->DrawGrab(Canvas(), TRect{0, 0, g, g}, FLocked ? gtLocked : gtNormal);
    return;
  }
  // The window has the glyph's shape (UpdateShape): the glyph is drawn as it is.
  TBitmap* glyph = FLocked ? FDesigner->LockedGrabGlyph() : FDesigner->NormalGrabGlyph();
  Canvas()->Brush()->SetColor(clBlack);
  Canvas()->Brush()->SetStyle(bsSolid);
  // An empty glyph is shown as a solid black square, so the handle stays visible.
  if (glyph->Empty()) Canvas()->FillRect(ClientRect());
  else Canvas()->Draw(0, 0, glyph);
}

// ---- TGrabHandles ------------------------------------------------------------------------

TGrabHandles::TGrabHandles(TAdvCustomFormDesigner* ADesigner)
    : TComponent(ADesigner), FDesigner(ADesigner) {
  TCustomForm* form = ADesigner->ParentForm();
  for (int p = gpLeftTop; p <= gpRightBottom; ++p) {
    // The handles are owned by this component but are children of the form at first; Update later
    // moves them beside the selected control.
    auto* handle = new TGrabHandle(this, ADesigner, TGrabPosition(p));
    FItems[p] = handle;
    if (form) handle->SetParent(form);
  }
}

void TGrabHandles::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both kinds of pointer are dropped when their object goes. A freed handle leaves a null slot in
  // FItems, which is why the loops that use the entries test them first.
  if (AComponent == FControl) FControl = nullptr;
  for (TGrabHandle*& item : FItems)
    if (item == AComponent) item = nullptr;
}

// Brings the handles into line with FControl and the designer's state. MustHide hides each of them
// before it is moved, so that it does not show at its old place under a new parent. Nothing
// happens while the designer is inactive.
void TGrabHandles::Update(bool MustHide) {
  if (!FDesigner->Active()) return;
  // The event starts from full sets and may take positions out. A handle left out of enabledGrabs
  // can still be shown, but is disabled.
  TGrabPositions visibleGrabs, enabledGrabs;
  for (int p = gpLeftTop; p <= gpRightBottom; ++p) {
    visibleGrabs.Include(TGrabPosition(p));
    enabledGrabs.Include(TGrabPosition(p));
  }
  if (FDesigner->OnCustomizeGrabs) FDesigner->OnCustomizeGrabs(FDesigner, visibleGrabs,
                                                               enabledGrabs);
  TControl* control = FControl;
  TCustomForm* form = FDesigner->ParentForm();
  // Recomputed at each update, overriding whatever SetVisible stored. A locked control still gets
  // handles, in the locked look; a protected one or a multiple selection gets none.
  FVisible = FEnabled && control && !FDesigner->IsProtected(control) &&
             FDesigner->ControlCount() <= 1;
  for (int p = gpLeftTop; p <= gpRightBottom; ++p) {
    TGrabHandle* handle = FItems[p];
    if (!handle) continue;
    if (control) {
      if (MustHide) handle->SetVisible(false);
      TWinControl* parent = control->Parent();
      if (!parent || parent->ComponentState().Contains(csDestroying)) parent = form;
      // The parent is set before SetRect, which converts nothing and clips to the parent's client
      // area. A parent in destruction is replaced by the form, so the handles are not attached to
      // a window on its way out.
      if (handle->Parent() != parent) handle->SetParent(parent);
      handle->SetRect(control->BoundsRect());
      handle->SetLocked(FDesigner->IsLocked(control));
      handle->SetVisible(FVisible && visibleGrabs.Contains(TGrabPosition(p)));
      handle->SetEnabled(enabledGrabs.Contains(TGrabPosition(p)));
      if (FVisible) handle->BringToFront();
    } else {
      // With nothing selected the handles go back to the form instead of staying inside a
      // container that may be deleted.
      if (form && handle->Parent() != form &&
          !form->ComponentState().Contains(csDestroying))
        handle->SetParent(form);
      handle->SetVisible(false);
    }
  }
}

void TGrabHandles::BringToFront() {
  for (TGrabHandle* item : FItems)
    if (item) item->BringToFront();
}

TGrabPosition TGrabHandles::FindHandle(HWND AHandle) const {
  if (TGrabHandle* handle = FindHandleControl(AHandle)) return handle->Position();
  return gpNone;
}

TGrabHandle* TGrabHandles::FindHandleControl(HWND AHandle) const {
  if (!AHandle) return nullptr;
  // The window is compared only for handles that have one, so the search does not ask an
  // unrealized handle for its window. A null AHandle was turned away above and cannot match.
  for (TGrabHandle* item : FItems)
    if (item && item->HandleAllocated() && item->Handle() == AHandle) return item;
  return nullptr;
}

bool TGrabHandles::IsGrabHandle(TControl* AControl) const {
  if (!AControl) return false;
  for (TGrabHandle* item : FItems)
    if (item == AControl) return true;
  return false;
}

// Moves the free notification from the old control to the new one before updating, so FControl can
// be cleared if its control is freed.
void TGrabHandles::SetControl(TControl* Value) {
  if (FControl && FControl != Value) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (Value) Value->FreeNotification(this);
  if (Value && !Value->ComponentState().Contains(csDestroying) && FEnabled) {
    Update(false);
  } else {
    // Losing the control also disables the handles, so a caller attaching a new one has to call
    // SetEnabled(true) first.
    FEnabled = Value != nullptr && FEnabled;
    Update(true);
  }
}

void TGrabHandles::SetVisible(bool Value) {
  FVisible = Value;
  for (TGrabHandle* item : FItems)
    if (item) item->SetVisible(FEnabled && FVisible);
}

// Disabling also clears FVisible, and enabling does not set it again: after off and on, the
// handles stay hidden until Update recomputes it.
void TGrabHandles::SetEnabled(bool Value) {
  FEnabled = Value;
  SetVisible(Value && FVisible);
}

}  // namespace orv
