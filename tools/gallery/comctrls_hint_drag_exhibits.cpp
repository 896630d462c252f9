// Exhibits of the mouse over the common controls: a status bar showing the hint of the control
// under the mouse, and a list item dragged with its picture following the mouse.

#include "tools/gallery/gallery.h"

#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

using namespace orv;

void SendGalleryMouse(TWinControl* Control, QEvent::Type Type, QPoint At,
                      Qt::MouseButtons Buttons) {
  gallery::SendMouse(Control->Widget(), Type, At, Buttons);
}

}  // namespace

// The mouse rests on the "Rapid" button: the bar shows the long part of its hint.
ORV_EXHIBIT(comctrls_status_hint) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Status hints"));
  form->SetBounds(0, 0, 360, 140);
  int left = 8;
  TButton* rapid = nullptr;
  for (const char* hint : {"Feed|Move at the programmed feed", "Rapid|Move at rapid traverse"}) {
    rapid = new TButton(form);
    rapid->SetParent(form);
    rapid->SetBounds(left, 16, 90, 25);
    rapid->SetCaption(QString::fromLatin1(hint).section(QLatin1Char('|'), 0, 0));
    rapid->SetHint(QString::fromLatin1(hint));
    left += 100;
  }
  auto* status = new TStatusBar(form);
  status->SetParent(form);
  status->SetAutoHint(true);
  status->Panels()->Add()->SetWidth(250);
  status->Panels()->Add()->SetText(QStringLiteral("INS"));
  form->Show();
  // The hint goes to the active form's bar: the form must have come up first.
  QApplication::processEvents();
  SendGalleryMouse(rapid, QEvent::MouseMove, QPoint(30, 10), Qt::NoButton);
  return form->Widget();
}

// The "Mill" item dragged out of the list over the panel beside it: its image and caption,
// half transparent, follow the mouse (drawn here over the form where the drag shows them).
ORV_EXHIBIT(comctrls_listview_drag_image) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Dragging an item"));
  form->SetBounds(0, 0, 360, 200);
  auto* images = new TImageList(form);
  TBitmap strip(48, 16);
  const TColor colors[] = {clNavy, clTeal, clMaroon};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colors[i]);
    strip.Canvas()->FillRect(Rect(i * 16 + 2, 2, i * 16 + 14, 14));
  }
  images->AddMasked(&strip, clWhite);
  auto* list = new TListView(form);
  list->SetParent(form);
  list->SetBounds(8, 8, 160, 150);
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetWidth(140);
  list->SetSmallImages(images);
  list->SetDragMode(dmAutomatic);
  for (const char* caption : {"Drill", "Mill", "Tap"}) {
    TListItem* item = list->Items()->Add();
    item->SetCaption(QString::fromLatin1(caption));
    item->SetImageIndex(list->Items()->Count() - 1);
  }
  auto* target = new TPanel(form);
  target->SetParent(form);
  target->SetBounds(190, 8, 150, 150);
  target->SetCaption(QStringLiteral("Tools"));
  form->Show();
  const TRect item = list->Items()->Item(1)->DisplayRect(drLabel);
  const QPoint from(item.Left + 8, item.Top + 6);
  const QPoint over(220, 90);
  SendGalleryMouse(list, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendGalleryMouse(list, QEvent::MouseMove, over, Qt::LeftButton);
  auto* shot = Scope.Own(new TBitmap);
  QImage picture = form->GrabImage();
  if (TDragImageList* drag = list->GetDragImages()) {
    const TPoint at = form->ScreenToClient(drag->DragImagePos());
    QPainter painter(&picture);
    painter.setOpacity(0.6);
    painter.drawImage(at.X, at.Y, drag->Image(0));
  }
  shot->SetImage(picture);
  SendGalleryMouse(list, QEvent::MouseButtonRelease, over, Qt::NoButton);
  return Scope.Show(shot);
}
