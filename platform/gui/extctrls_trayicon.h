#pragma once
// Tray icons.
//
// A tray icon is shown only where the desktop has a tray (QSystemTrayIcon); elsewhere Visible
// and the balloon hint are kept and nothing shows.

#include "platform/classes/component.h"
#include "platform/gui/graphics.h"

#include <memory>

namespace orv {

class TIcon;
class TPopupMenu;
class TCustomImageList;

ORV_ENUM(TBalloonFlags, bfNone, bfInfo, bfWarning, bfError)

class TCustomTrayIcon : public TComponent {
  ORV_CLASS(TCustomTrayIcon, TComponent)
public:
  explicit TCustomTrayIcon(TComponent* AOwner);
  ~TCustomTrayIcon() override;

  bool Animate() const { return FAnimate; }
  // While Animate and Visible, the icon steps through Icons every AnimateInterval ms.
  void SetAnimate(bool Value);
  int AnimateInterval() const { return FAnimateInterval; }
  void SetAnimateInterval(int Value);
  String BalloonHint() const { return FBalloonHint; }
  void SetBalloonHint(const String& Value) { FBalloonHint = Value; }
  String BalloonTitle() const { return FBalloonTitle; }
  void SetBalloonTitle(const String& Value) { FBalloonTitle = Value; }
  int BalloonTimeout() const { return FBalloonTimeout; }
  void SetBalloonTimeout(int Value) { FBalloonTimeout = Value; }
  TBalloonFlags BalloonFlags() const { return FBalloonFlags; }
  void SetBalloonFlags(TBalloonFlags Value) { FBalloonFlags = Value; }
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  TIcon* Icon() const { return FIcon; }
  void SetIcon(TIcon* Value);
  // With Icons, the tray shows the image of IconIndex rather than Icon.
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int Value);
  TCustomImageList* Icons() const { return FIcons; }
  void SetIcons(TCustomImageList* Value);
  // Shows the state again (after the icon's picture changed in place).
  void Refresh() { PushState(); }
  // The application's own icon.
  void SetDefaultIcon();
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Shows BalloonTitle and BalloonHint; false where there is no tray to show it in.
  bool ShowBalloonHint();
  // Whether the desktop offers a tray at all.
  static bool TrayAvailable();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnBalloonClick;

  // Internal to the backend.
  void TrayActivated(int Reason);

private:
  void PushState();
  void UpdateAnimation();
  void AnimateStep();
  bool FAnimate = false, FVisible = false;
  int FAnimateInterval = 1000, FBalloonTimeout = 10000, FIconIndex = 0;
  TBalloonFlags FBalloonFlags = bfNone;
  String FBalloonHint, FBalloonTitle, FHint;
  TIcon* FIcon;
  TCustomImageList* FIcons = nullptr;
  TPopupMenu* FPopupMenu = nullptr;
  struct TTray;
  std::unique_ptr<TTray> FTray;
  struct TAnimation;
  std::unique_ptr<TAnimation> FAnimation;
};

class TTrayIcon : public TCustomTrayIcon {
  ORV_CLASS(TTrayIcon, TCustomTrayIcon)
public:
  using TCustomTrayIcon::TCustomTrayIcon;
};

}  // namespace orv
