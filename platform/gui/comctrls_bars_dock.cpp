// How a tool bar drags itself to another dock site or to a floating window.

#include "platform/gui/comctrls_bars.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TToolBarDockObject, "ComCtrls")

TCursor TToolBarDockObject::GetDragCursor(bool, int, int) { return crDefault; }

void TToolBarDockObject::EndDrag(TObject* Target, int X, int Y) {
  TDragDockObject::EndDrag(Target, X, Y);
  if (auto* bar = Is<TToolBar>(Control())) bar->Relayout();
}

void TToolBar::DoStartDock(TDragDockObject*& DragObject) {
  TToolWindow::DoStartDock(DragObject);
  if (DragObject) return;
  FDockObject = std::make_unique<TToolBarDockObject>(this);
  DragObject = FDockObject.get();
}

}  // namespace orv
