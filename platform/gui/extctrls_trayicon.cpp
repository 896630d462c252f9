/*
 * Holds the part of the tray icon that needs no Qt: setters for what shows store their value and
 * call PushState, which brings the tray and the animation in line with all the fields at once. The
 * image list and the popup menu belong to others, so their setters ask for a free notification and
 * Notification drops the pointers. Loaded pushes again because PushState shows nothing while a
 * form file is being read.
 */
#include "platform/gui/extctrls_trayicon.h"

#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TCustomTrayIcon, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TTrayIcon, "ExtCtrls",
  ORV_PROPERTY(Animate, Animate, SetAnimate).Default(false),
  ORV_PROPERTY(AnimateInterval, AnimateInterval, SetAnimateInterval).Default(1000),
  ORV_PROPERTY(BalloonFlags, BalloonFlags, SetBalloonFlags).Default(bfNone),
  ORV_PROPERTY(BalloonHint, BalloonHint, SetBalloonHint),
  ORV_PROPERTY(BalloonTimeout, BalloonTimeout, SetBalloonTimeout).Default(10000),
  ORV_PROPERTY(BalloonTitle, BalloonTitle, SetBalloonTitle),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(Icon, Icon, SetIcon),
  ORV_PROPERTY(IconIndex, IconIndex, SetIconIndex).Default(0),
  ORV_PROPERTY(Icons, Icons, SetIcons),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(false),
  ORV_PROPERTY(OnBalloonClick, OnBalloonClick, OnBalloonClick),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick))

void TCustomTrayIcon::SetIconIndex(int Value) {
  FIconIndex = Value;
  PushState();
}

void TCustomTrayIcon::SetIcons(TCustomImageList* Value) {
  if (FIcons) FIcons->RemoveFreeNotification(this);
  FIcons = Value;
  if (Value) Value->FreeNotification(this);
  PushState();
}

void TCustomTrayIcon::SetHint(const String& Value) {
  FHint = Value;
  PushState();
}

void TCustomTrayIcon::SetIcon(TIcon* Value) {
  FIcon->Assign(Value);
  PushState();
}

// No push follows, because the menu is only looked at when the tray icon is activated
// (TrayActivated).
void TCustomTrayIcon::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (Operation == opRemove && AComponent == FIcons) FIcons = nullptr;
}

void TCustomTrayIcon::SetVisible(bool Value) {
  FVisible = Value;
  PushState();
}

void TCustomTrayIcon::SetAnimate(bool Value) {
  FAnimate = Value;
  PushState();
}

void TCustomTrayIcon::SetAnimateInterval(int Value) {
  FAnimateInterval = Value;
  PushState();
}

// A tray icon read from a form file shows once its properties are all there.
void TCustomTrayIcon::Loaded() {
  TComponent::Loaded();
  PushState();
}

// Wraps from the last image to the first: with 4 images, index 3 gives (3 + 1) % 4 = 0. A negative
// index counts as -1, so the next step shows image 0.
void TCustomTrayIcon::AnimateStep() {
  if (FIcons && FIcons->Count() > 0) SetIconIndex((std::max(FIconIndex, -1) + 1) % FIcons->Count());
}

}  // namespace orv
