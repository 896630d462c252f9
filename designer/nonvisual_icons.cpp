// The icons of non-visual components and the designer's operations on them.

#include "designer/nonvisual_icons.h"

#include "designer/form_designer.h"
#include "platform/gui/images.h"
#include "platform/gui/menus.h"

#include <QMenu>
#include "platform/gui/stdctrls.h"
#include "platform/gui/tool_windows.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QHash>
#include <QImage>
#include <QPainter>

namespace orv {

// Puts a small icon on the designed form for each component that has no visual of its own, and
// keeps its picture, label and place in step with that component. The designer's half scans the
// form's component list, creates or frees icons, and copies positions between them and the
// components' design information. No separate list of icons exists: the form owns them, and
// lookups walk its components. Pictures come from the designer's event first, then from a shared
// table keyed by class name, then from a generic one.
ORV_IMPLEMENT_CLASS(TComponentContainer, "FormDesigner")
[[maybe_unused]] const bool ContainersAreTools =
    RegisterToolWindowClass(TComponentContainer::StaticClass());

namespace {

// Built on first call, so registrations made during static initialisation find a constructed
// table. Keys are upper case.
QHash<String, QImage>& ComponentBitmaps() {
  static QHash<String, QImage> bitmaps;
  return bitmaps;
}

// The stand-in picture of a component without an icon of its own: a small grey box with a
// blue corner, 24 by 24 like the program's icons.
QImage DefaultContainerImage() {
  QImage image(24, 24, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the background has to be filled before drawing.
  image.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&image);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0xD8, 0xD8, 0xD8));
  // With a one-pixel pen the outline covers x 3 to 20 and y 5 to 19, one more than the width and
  // height given; the blue corner at (4, 6) therefore starts just inside it.
  p.drawRect(3, 5, 17, 14);
  p.fillRect(4, 6, 7, 5, QColor(0x30, 0x60, 0xC0));
  p.drawLine(12, 9, 18, 9);
  p.drawLine(6, 13, 18, 13);
  p.drawLine(6, 16, 15, 16);
  return image;
}

// Matches by class name along the ancestry, so descendants of the named class count too.
bool IsDatasetField(TComponent* AComponent) {
  for (TClass c = AComponent->ClassType(); c; c = c->ClassParent())
    if (c->ClassNameIs(QStringLiteral("TField"))) return true;
  return false;
}

}  // namespace

// Registering a name again, in whatever case, replaces its earlier picture.
void RegisterComponentBitmap(const String& AName, const QImage& AImage) {
  ComponentBitmaps().insert(AName.toUpper(), AImage);
}

// The table is searched first, so a registered "CONTAINER" wins over the drawn one. On False the
// bitmap is left untouched.
bool LoadComponentBitmap(const String& AName, TBitmap* ABitmap) {
  auto it = ComponentBitmaps().constFind(AName.toUpper());
  if (it != ComponentBitmaps().constEnd()) {
    ABitmap->SetImage(*it);
    return true;
  }
  if (SameIdentifier(AName, QLatin1String("CONTAINER"))) {
    ABitmap->SetImage(DefaultContainerImage());
    return true;
  }
  return false;
}

int DesignLeftOf(const TComponent* AComponent) {
  return int(LoWord(int32_t(AComponent->DesignInfo())));
}

int DesignTopOf(const TComponent* AComponent) {
  return int(HiWord(int32_t(AComponent->DesignInfo())));
}

// Packs both coordinates into one value: left 40 and top 100 give 100 * 65536 + 40 = 6553640. Each
// is cut to 16 bits, so 0 to 65535 is the range that reads back unchanged.
void SetDesignPositionOf(TComponent* AComponent, int ALeft, int ATop) {
  AComponent->SetDesignInfo(intptr_t(uint32_t(MakeLong(uint16_t(ALeft), uint16_t(ATop)))));
}

// ---- TComponentContainer -----------------------------------------------------------------

TComponentContainer::TComponentContainer(TComponent* AOwner, TComponent* AComponent,
                                         TAdvCustomFormDesigner* ADesigner, bool AVisible)
    : TCustomControl(AOwner), FDesigner(ADesigner), FComponent(AComponent) {
  FBitmap = new TBitmap;
  // Asks to be told when the component is destroyed, so that Notification can clear the pointer.
  if (FComponent) FComponent->FreeNotification(this);
  bool handled = false;
  if (FDesigner && FComponent) FDesigner->GetComponentBitmap(FComponent, FBitmap, handled);
  if (!handled && FComponent) LoadComponentBitmap(FComponent->ClassName(), FBitmap);
  // Also covers a handler that reported the bitmap as handled but left it empty.
  if (FBitmap->Empty()) LoadComponentBitmap(QStringLiteral("CONTAINER"), FBitmap);
  SetVisible(FComponent != nullptr);
  SetShowHint(true);
  const int left = FComponent ? DesignLeftOf(FComponent) : 0;
  const int top = FComponent ? DesignTopOf(FComponent) : 0;
  TCustomControl::SetBounds(left, top, ContainerSize, ContainerSize);
  // The icon owns the label, but the label's parent is the form, because it lies below the icon's
  // own rectangle. Without a parent it stays unseen, which is how captions are switched off.
  FCaption = new TStaticText(this);
  FCaption->SetAlignment(taCenter);
  FCaption->SetAutoSize(true);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) {
    if (FDesigner && FDesigner->ShowComponentCaptions()) FCaption->SetParent(parent);
    SetParent(parent);
  }
  UpdateContainer();
  if (!AVisible) HideContainer();
}

TComponentContainer::~TComponentContainer() {
  if (FComponent) FComponent->RemoveFreeNotification(this);
  delete FBitmap;
}

void TComponentContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Once cleared, the destructor no longer reaches for the destroyed component.
  if (Operation == opRemove && AComponent == FComponent) FComponent = nullptr;
}

void TComponentContainer::ForgetComponent() {
  if (FComponent) FComponent->RemoveFreeNotification(this);
  FComponent = nullptr;
}

void TComponentContainer::UpdateContainer() {
  // Bounds can change in the constructor before the label exists.
  if (!FCaption) return;
  // The text is set before the bounds because the label sizes itself to it and the centring uses
  // that width. An icon at left 40 with a label 50 wide puts the label at 40 + 14 - 25 = 29.
  FCaption->SetCaption(FDesigner ? FDesigner->GetComponentCaption(FComponent) : String());
  FCaption->SetBounds(Left() + Width() / 2 - FCaption->Width() / 2, Top() + Height() + 2,
                      FCaption->Width(), FCaption->Height());
}

void TComponentContainer::HideContainer() {
  SetVisible(false);
  // Moves the icon wholly past the form's top left corner, to -29, -29 at its fixed size.
  TCustomControl::SetBounds(-Width() - 1, -Height() - 1, Width(), Height());
}

void TComponentContainer::SetBounds(int ALeft, int ATop, int, int) {
  // An icon is always 28 by 28, whatever its handles say.
  TCustomControl::SetBounds(ALeft, ATop, ContainerSize, ContainerSize);
}

void TComponentContainer::BoundsChanged() {
  TCustomControl::BoundsChanged();
  if (FComponent) UpdateContainer();
}

void TComponentContainer::Paint() {
  TCanvas* canvas = Canvas();
  const int w = Width(), h = Height();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(TRect{0, 0, w, h});
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(0, h - 1);
  canvas->LineTo(0, 0);
  canvas->LineTo(w, 0);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->MoveTo(0, h - 1);
  canvas->LineTo(w - 1, h - 1);
  canvas->LineTo(w - 1, 0);
  // An offset of 2 centres a 24-pixel picture in the 28-pixel icon.
  if (!FBitmap->Empty()) canvas->Draw(2, 2, FBitmap);
}

// ---- The designer's operations -----------------------------------------------------------

bool TAdvCustomFormDesigner::WantsContainer(TComponent* AComponent) {
  if (!AComponent || dynamic_cast<TControl*>(AComponent) || dynamic_cast<TMenuItem*>(AComponent))
    return false;
  if (AComponent->ComponentState().Contains(csDestroying)) return false;
  if (dynamic_cast<TAdvCustomFormDesigner*>(AComponent) || IsDatasetField(AComponent))
    return false;
  bool editable = true;
  if (OnComponentEditable) OnComponentEditable(this, AComponent, editable);
  return editable;
}

void TAdvCustomFormDesigner::CreateContainers() {
  TCustomForm* form = ParentForm();
  if (!form || !FActive || ComponentState().Contains(csDesigning) || !FShowNonVisual ||
      FCreatingContainers)
    return;
  // Blocks a nested call while icons are being made; the scope guard resets the flag even if a
  // constructor throws.
  FCreatingContainers = true;
  auto created = ScopeExit([this] { FCreatingContainers = false; });
  // The count is taken once because each new icon joins the form's components. With 5 components
  // and 2 new icons the list grows to 7, but the loop still ends after the original 5.
  const int count = form->ComponentCount();
  for (int i = 0; i < count; ++i) {
    TComponent* component = form->Components(i);
    if (!WantsContainer(component) || FindComponentContainer(component)) continue;
    new TComponentContainer(form, component, this, true);
  }
}

void TAdvCustomFormDesigner::DestroyContainers() {
  TCustomForm* form = ParentForm();
  if (!form || FDestroyingContainers) return;
  FDestroyingContainers = true;
  auto destroyed = ScopeExit([this] { FDestroyingContainers = false; });
  // Runs backwards since freeing shortens the list, and checks the index again in case one Free
  // removed several components.
  for (int i = form->ComponentCount() - 1; i >= 0; --i)
    if (i < form->ComponentCount())
      if (auto* container = dynamic_cast<TComponentContainer*>(form->Components(i)))
        container->Free();
}

void TAdvCustomFormDesigner::UpdateContainers() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* container = dynamic_cast<TComponentContainer*>(form->Components(i)))
      container->UpdateContainer();
}

void TAdvCustomFormDesigner::SaveContainerPositions() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* container = dynamic_cast<TComponentContainer*>(form->Components(i)))
      if (container->Component())
        SetDesignPositionOf(container->Component(), container->Left(), container->Top());
}

// The zero sizes are ignored by the icon's SetBounds.
void TAdvCustomFormDesigner::LoadContainerPositions() {
  TCustomForm* form = ParentForm();
  if (!form) return;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* container = dynamic_cast<TComponentContainer*>(form->Components(i)))
      if (TComponent* component = container->Component())
        container->SetBounds(DesignLeftOf(component), DesignTopOf(component), 0, 0);
}

TComponentContainer* TAdvCustomFormDesigner::FindComponentContainer(
    TComponent* AComponent) const {
  TCustomForm* form = ParentForm();
  // A nil component must stop here, or it would match an icon whose component has gone.
  if (!form || !AComponent) return nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* container = dynamic_cast<TComponentContainer*>(form->Components(i)))
      if (container->Component() == AComponent) return container;
  return nullptr;
}

void TAdvCustomFormDesigner::GetComponentBitmap(TComponent* Component, TBitmap* Bitmap,
                                                bool& Handled) {
  if (OnComponentBitmap) OnComponentBitmap(this, Component, Bitmap, Handled);
}

void TAdvCustomFormDesigner::SetShowNonVisual(bool Value) {
  if (Value == FShowNonVisual) return;
  // Set before the call, since CreateContainers does nothing while the flag is off.
  FShowNonVisual = Value;
  if (Value) CreateContainers();
  else DestroyContainers();
}

void TAdvCustomFormDesigner::SetShowComponentCaptions(bool Value) {
  if (Value == FShowComponentCaptions) return;
  FShowComponentCaptions = Value;
  if (ComponentState().Contains(csDesigning)) return;
  // The label gets its parent only in the icon's constructor, so the icons are rebuilt for the new
  // setting.
  DestroyContainers();
  if (FShowNonVisual) CreateContainers();
}

}  // namespace orv
