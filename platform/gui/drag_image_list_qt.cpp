// The drag image of an image list: a translucent frameless window that follows the drag.

#include "platform/gui/imglist.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>
#include <QWidget>

namespace orv {

ORV_IMPLEMENT_CLASS(TDragImageList, "Controls")

namespace {

// Paints the drag image half transparent, so that what lies under the drag stays visible.
class TDragImageWindow : public QWidget {
public:
  explicit TDragImageWindow(const QImage& AImage) : FImage(AImage) {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(AImage.size());
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(0.6);
    painter.drawImage(0, 0, FImage);
  }

private:
  QImage FImage;
};

// The image lies under the mouse, and the window system gives it the mouse's events (a release
// among them) for the drag's window to take: a modal window would block them unless the image
// belongs to the drag's window (or to the modal window itself).
void TieToWindow(QWidget* Image, int Window) {
  QWidget* owner = nullptr;
  if (TWinControl* control = FindControl(Window); control && control->HandleAllocated())
    owner = control->Widget()->window();
  if (!owner) owner = QApplication::activeModalWidget();
  if (!owner) return;
  Image->winId();
  if (Image->windowHandle() && owner->windowHandle())
    Image->windowHandle()->setTransientParent(owner->windowHandle());
}

}  // namespace

TDragImageList::TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}

TDragImageList::~TDragImageList() { delete FImageWindow; }

bool TDragImageList::SetDragImage(int Index, int HotSpotX, int HotSpotY) {
  if (Index < 0 || Index >= Count()) return false;
  // During a drag the new image takes the old one's place: its hot spot where the mouse is.
  const TPoint pos = DragImagePos();
  const TPoint mouse{pos.X + FDragHotspot.X, pos.Y + FDragHotspot.Y};
  const bool shown = DragImageVisible();
  FDragIndex = Index;
  FDragHotspot = {HotSpotX, HotSpotY};
  if (FDragging) {
    delete FImageWindow;
    FImageWindow = new TDragImageWindow(Image(Index));
    TieToWindow(FImageWindow, FDragWindow);
    PlaceImage(mouse);
    if (shown) FImageWindow->show();
  }
  return true;
}

TPoint TDragImageList::ScreenPoint(int Window, int X, int Y) const {
  if (TWinControl* control = FindControl(Window)) return control->ClientToScreen({X, Y});
  return {X, Y};
}

void TDragImageList::PlaceImage(TPoint ScreenHotSpot) {
  if (FImageWindow)
    FImageWindow->move(ScreenHotSpot.X - FDragHotspot.X, ScreenHotSpot.Y - FDragHotspot.Y);
}

bool TDragImageList::BeginDrag(int Window, int X, int Y) {
  if (FDragIndex < 0 || FDragIndex >= Count()) return false;
  EndDrag();
  FDragWindow = Window;
  FDragging = true;
  FImageWindow = new TDragImageWindow(Image(FDragIndex));
  TieToWindow(FImageWindow, Window);
  PlaceImage(ScreenPoint(Window, X, Y));
  FImageWindow->show();
  return true;
}

bool TDragImageList::DragMove(int X, int Y) {
  if (!FDragging) return false;
  PlaceImage(ScreenPoint(FDragWindow, X, Y));
  return true;
}

bool TDragImageList::DragLock(int Window, int XPos, int YPos) {
  if (!FDragging) return false;
  FDragWindow = Window;
  PlaceImage(ScreenPoint(Window, XPos, YPos));
  FImageWindow->show();
  return true;
}

void TDragImageList::DragUnlock() { FDragWindow = 0; }

bool TDragImageList::EndDrag() {
  const bool was = FDragging;
  FDragging = false;
  delete FImageWindow;
  FImageWindow = nullptr;
  return was;
}

void TDragImageList::ShowDragImage() {
  if (FImageWindow) FImageWindow->show();
}

void TDragImageList::HideDragImage() {
  if (FImageWindow) FImageWindow->hide();
}

TPoint TDragImageList::DragImagePos() const {
  return FImageWindow ? TPoint{FImageWindow->x(), FImageWindow->y()} : TPoint{};
}

bool TDragImageList::DragImageVisible() const { return FImageWindow && FImageWindow->isVisible(); }

}  // namespace orv
