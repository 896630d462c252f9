// Owner-drawn menu items: a Qt widget action whose widget asks the item for its size and has
// it paint itself through a canvas, in the state the menu shows it in.

#include "platform/gui/menus.h"

#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>

namespace orv {

namespace {

constexpr int kImageColumn = 24;
constexpr int kSeparatorHeight = 9;

TMenuItem* ItemOf(int Handle) {
  return static_cast<TMenuItem*>(HandleToObject(Handle, TMenuItem::StaticClass()));
}

// The widget of one owner-drawn item. It refers to its item by handle: the item may go away
// while Qt still shows the menu.
class TOwnerDrawnItemWidget : public QWidget {
public:
  TOwnerDrawnItemWidget(int Handle, QWidgetAction* Action, QMenu* Menu)
      : QWidget(Menu), FHandle(Handle), FAction(Action), FMenu(Menu) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    FSize = Measure();
  }

  QSize sizeHint() const override { return FSize; }
  QSize minimumSizeHint() const override { return FSize; }

  bool Selected() const { return FMenu && FAction && FMenu->activeAction() == FAction; }

protected:
  void paintEvent(QPaintEvent*) override {
    TMenuItem* item = ItemOf(FHandle);
    if (!item) return;
    QPainter painter(this);
    TCanvas canvas;
    canvas.AttachPainter(&painter);
    TOwnerDrawState state;
    if (Selected()) state += TOwnerDrawState{odSelected, odFocused};
    if (!item->Enabled()) state += TOwnerDrawState{odDisabled, odGrayed};
    if (item->Checked()) state.Include(odChecked);
    if (item->Default()) state.Include(odDefault);
    try {
      item->AdvancedDrawItem(&canvas, Rect(0, 0, width(), height()), state, false);
    } catch (...) {
      HandleMessageException(item);
    }
    canvas.DetachPainter();
  }

  void enterEvent(QEnterEvent*) override {
    if (FMenu && FAction) FMenu->setActiveAction(FAction);
    update();
  }

  void leaveEvent(QEvent*) override { update(); }

  void mouseMoveEvent(QMouseEvent*) override {
    if (FMenu && FAction && FMenu->activeAction() != FAction) {
      FMenu->setActiveAction(FAction);
      update();
    }
  }

  // A click chooses the item as Qt's own items do: the menus close, then the item runs.
  void mouseReleaseEvent(QMouseEvent* Event) override {
    TMenuItem* item = ItemOf(FHandle);
    if (Event->button() != Qt::LeftButton || !item || !item->Enabled() || item->IsLine()) return;
    QPointer<QWidgetAction> action = FAction;
    for (QWidget* w = FMenu; w; w = w->parentWidget())
      if (auto* menu = qobject_cast<QMenu*>(w)) menu->hide();
    if (action) action->trigger();
  }

private:
  QSize Measure() const {
    TMenuItem* item = ItemOf(FHandle);
    if (!item) return {};
    TBitmap scratch(1, 1);
    int w = 0, h = 0;
    try {
      item->MeasureItem(scratch.Canvas(), w, h);
    } catch (...) {
      HandleMessageException(item);
    }
    return QSize(std::max(w, 1), std::max(h, 1));
  }

  int FHandle;
  QPointer<QWidgetAction> FAction;
  QPointer<QMenu> FMenu;
  QSize FSize;
};

}  // namespace

bool TMenuItem::IsOwnerDrawn() const {
  TMenu* menu = GetParentMenu();
  return menu && menu->OwnerDraw();
}

QAction* TMenuItem::NewOwnerDrawnAction(QMenu* Menu) {
  auto* action = new QWidgetAction(Menu);
  action->setEnabled(FEnabled);
  action->setStatusTip(FHint);
  action->setDefaultWidget(new TOwnerDrawnItemWidget(ObjectToHandle(this), action, Menu));
  return action;
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  if (IsLine()) {
    Width = kImageColumn;
    Height = kSeparatorHeight;
  } else {
    const String caption = StripHotkey(FCaption);
    const String keys = FShortCut ? ShortCutToText(FShortCut) : String();
    Width = kImageColumn + ACanvas->TextWidth(caption) + 16 +
            (keys.isEmpty() ? 0 : ACanvas->TextWidth(keys) + 16);
    Height = std::max(ACanvas->TextHeight(QStringLiteral("Wg")) + 6, 20);
  }
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                 bool TopLevel) {
  (void)TopLevel;
  if (OnAdvancedDrawItem) OnAdvancedDrawItem(this, ACanvas, ARect, State);
  else if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
  else DrawMenuItem(this, ACanvas, ARect, State);
}

void DrawMenuItem(TMenuItem* MenuItem, TCanvas* ACanvas, const TRect& ARect,
                  TOwnerDrawState State) {
  if (!MenuItem || !ACanvas) return;
  const bool selected = State.Contains(odSelected);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(selected && !MenuItem->IsLine() ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  if (MenuItem->IsLine()) {
    const int y = (ARect.Top + ARect.Bottom) / 2;
    ACanvas->Pen()->SetColor(clBtnShadow);
    ACanvas->MoveTo(ARect.Left + 2, y);
    ACanvas->LineTo(ARect.Right - 2, y);
    ACanvas->Pen()->SetColor(clBtnHighlight);
    ACanvas->MoveTo(ARect.Left + 2, y + 1);
    ACanvas->LineTo(ARect.Right - 2, y + 1);
    return;
  }
  const TColor text = State.Contains(odDisabled) ? clGrayText
                      : selected                 ? clHighlightText
                                                 : clMenuText;
  QPainter* p = ACanvas->Painter();
  const QRect column(ARect.Left, ARect.Top, kImageColumn, ARect.Height());
  if (const QImage image = MenuItem->ShownImage(); !image.isNull()) {
    const QSize size = image.size().boundedTo(column.size());
    p->drawImage(QRect(column.center() - QPoint(size.width() / 2, size.height() / 2), size),
                 image);
  } else if (MenuItem->Checked()) {
    ACanvas->Pen()->SetColor(text);
    const int x = column.center().x(), y = column.center().y();
    ACanvas->MoveTo(x - 4, y);
    ACanvas->LineTo(x - 1, y + 3);
    ACanvas->LineTo(x + 5, y - 3);
  }
  ACanvas->Font()->SetColor(text);
  if (MenuItem->Default()) ACanvas->Font()->SetStyle(TFontStyles{fsBold});
  ACanvas->Brush()->SetStyle(bsClear);
  TRect textRect = ARect;
  textRect.Left += kImageColumn + 4;
  textRect.Right -= 8;
  String caption = MenuItem->Caption();
  ACanvas->TextRect(textRect, caption, TTextFormat{tfSingleLine, tfVerticalCenter});
  if (MenuItem->ShortCut()) {
    String keys = ShortCutToText(MenuItem->ShortCut());
    ACanvas->TextRect(textRect, keys,
                      TTextFormat{tfSingleLine, tfVerticalCenter, tfRight, tfNoPrefix});
  }
}

}  // namespace orv
