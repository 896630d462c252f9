// The Qt side of tray icons: a QSystemTrayIcon while the icon shows.

#include "platform/gui/extctrls_trayicon.h"

#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"

#include <QApplication>
#include <QCursor>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

namespace orv {

// Defined here and only declared in the header, so that users of the class need no Qt headers.
struct TCustomTrayIcon::TTray {
  QSystemTrayIcon Icon;
};

struct TCustomTrayIcon::TAnimation {
  QTimer Timer;
};

TCustomTrayIcon::TCustomTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(new TIcon) {}

// The timer goes before FIcon is deleted, since a step ends in PushState, which reads FIcon.
TCustomTrayIcon::~TCustomTrayIcon() {
  FAnimation.reset();
  delete FIcon;
}

// The steps go on whether or not the desktop has a tray: IconIndex is what a script reads.
void TCustomTrayIcon::UpdateAnimation() {
  if (!FAnimate || !FVisible || ComponentState().Contains(csDesigning) ||
      ComponentState().Contains(csLoading)) {
    FAnimation.reset();
    return;
  }
  if (!FAnimation) {
    FAnimation = std::make_unique<TAnimation>();
    QObject::connect(&FAnimation->Timer, &QTimer::timeout, &FAnimation->Timer, [this] {
      // An exception must not pass through Qt's event handling, so it goes to the message
      // exception handler instead.
      try {
        AnimateStep();
      } catch (...) {
        HandleMessageException(this);
      }
    });
  }
  const int interval = std::max(FAnimateInterval, 1);
  // Each step comes back here through SetIconIndex and PushState. A running timer with the right
  // interval is left alone, or any push would start its period afresh.
  if (!FAnimation->Timer.isActive() || FAnimation->Timer.interval() != interval)
    FAnimation->Timer.start(interval);
}

void TCustomTrayIcon::SetDefaultIcon() {
  const QIcon icon = QApplication::windowIcon();
  FIcon->SetImage(icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage());
  PushState();
}

bool TCustomTrayIcon::TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

// The tray icon exists only while shown, and only where there is a tray.
void TCustomTrayIcon::PushState() {
  UpdateAnimation();
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  if (!FVisible || !TrayAvailable()) {
    FTray.reset();
    return;
  }
  if (!FTray) {
    FTray = std::make_unique<TTray>();
    QObject::connect(&FTray->Icon, &QSystemTrayIcon::activated, &FTray->Icon,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       try {
                         TrayActivated(int(reason));
                       } catch (...) {
                         HandleMessageException(this);
                       }
                     });
    QObject::connect(&FTray->Icon, &QSystemTrayIcon::messageClicked, &FTray->Icon, [this]() {
      if (OnBalloonClick) OnBalloonClick(this);
    });
  }
  FTray->Icon.setToolTip(FHint);
  // An index outside the list, such as -1, falls back to Icon; with Icon empty too, no new picture
  // is set.
  if (FIcons && FIconIndex >= 0 && FIconIndex < FIcons->Count())
    FTray->Icon.setIcon(QIcon(QPixmap::fromImage(FIcons->Image(FIconIndex))));
  else if (!FIcon->Empty())
    FTray->Icon.setIcon(QIcon(QPixmap::fromImage(FIcon->Image())));
  FTray->Icon.show();
}

void TCustomTrayIcon::TrayActivated(int Reason) {
  if (Reason == QSystemTrayIcon::Trigger && OnClick) OnClick(this);
  else if (Reason == QSystemTrayIcon::DoubleClick && OnDblClick) OnDblClick(this);
  else if (Reason == QSystemTrayIcon::Context && FPopupMenu) {
    // The activation carries no position, so the menu opens at the mouse pointer.
    const QPoint p = QCursor::pos();
    FPopupMenu->Popup(p.x(), p.y());
  }
}

bool TCustomTrayIcon::ShowBalloonHint() {
  // PushState keeps FTray only while the icon shows, so false covers a hidden icon as well as a
  // desktop without a tray.
  if (!FTray) return false;
  // Indexed by TBalloonFlags, so the order must follow bfNone, bfInfo, bfWarning, bfError.
  static constexpr QSystemTrayIcon::MessageIcon kIcons[] = {
      QSystemTrayIcon::NoIcon, QSystemTrayIcon::Information, QSystemTrayIcon::Warning,
      QSystemTrayIcon::Critical};
  FTray->Icon.showMessage(FBalloonTitle, FBalloonHint, kIcons[FBalloonFlags], FBalloonTimeout);
  return true;
}

}  // namespace orv
