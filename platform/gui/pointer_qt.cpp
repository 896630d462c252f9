// The pointer as the whole screen sees it: a window manager's drag of a frame holds a button
// and ends on the title bar, neither of which a window of this program hears of.

#include "platform/gui/widgetset.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orv::ws {

std::function<bool()>& PointerButtonsProbe() {
  static std::function<bool()> probe;
  return probe;
}

void SetPointerButtonsProbe(std::function<bool()> Probe) {
  PointerButtonsProbe() = std::move(Probe);
}

// Qt knows the buttons only from its own windows' events; the X server knows them all.
bool PointerButtonsDown() {
  if (PointerButtonsProbe()) return PointerButtonsProbe()();
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return false;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
  if (!reply) return false;
  constexpr uint16_t Buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
  const bool down = (reply->mask & Buttons) != 0;
  free(reply);
  return down;
}

bool PointerOnTitleBar(QWidget* Widget) {
  if (!Widget || !Widget->isWindow()) return false;
  const QPoint at = QCursor::pos();
  return Widget->frameGeometry().contains(at) && at.y() < Widget->geometry().top();
}

}  // namespace orv::ws
