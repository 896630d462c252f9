// The Qt menus of the menu components: a QMenu per sub-menu, filled from the items each time
// it opens, the menu bars of main menus, pop-up menus, and the widget action that shows an
// owner-drawn item (its widget asks the item for its size and has it paint itself through a
// canvas, in the state the menu shows it in).

#include "platform/gui/menus.h"

#include "platform/gui/controls.h"
#include "platform/rtl/script_code.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>

namespace orv {

namespace {

// Clicks the item behind a Qt action when it still lives; exceptions stop here, at the event
// loop's edge, and go to the application's handler.
void ClickItem(int handle) {
  auto* item = static_cast<TMenuItem*>(HandleToObject(handle, TMenuItem::StaticClass()));
  if (!item) return;
  const TScriptCodeScope userInput(false);
  try {
    item->Click();
  } catch (...) {
    HandleMessageException(item);
  }
}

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

// Keeps the right button away from the menus while a tbLeftButton menu is up.
class TLeftButtonOnly : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
      return false;
    return qobject_cast<QMenu*>(Watched) &&
           static_cast<QMouseEvent*>(Event)->button() == Qt::RightButton;
  }
};

}  // namespace

QAction* TMenuItem::NewQtAction(QMenu* Menu, const String& Caption) {
  String text = Caption;
  if (FShortCut) text += QLatin1Char('\t') + ShortCutToText(FShortCut);
  auto* action = new QAction(text, Menu);
  action->setEnabled(FEnabled);
  action->setCheckable(FChecked || FAutoCheck || FRadioItem);
  action->setChecked(FChecked);
  action->setStatusTip(FHint);
  if (const QImage image = ShownImage(); !image.isNull())
    action->setIcon(QIcon(QPixmap::fromImage(image)));
  if (FDefault) {
    QFont font = action->font();
    font.setBold(true);
    action->setFont(font);
  }
  return action;
}

void TMenuItem::FillQtMenu(QMenu* Menu) {
  Menu->clear();
  // Qt hides leading, trailing and doubled separators; maManual keeps every one.
  Menu->setSeparatorsCollapsible(IsAutomaticLineReduction());
  const std::vector<String> captions = HotkeyCaptions();
  for (size_t n = 0; n < FItems.size(); ++n) {
    TMenuItem* item = FItems[n];
    if (!item->FVisible) continue;
    if (item->IsLine() && !item->IsOwnerDrawn()) {
      Menu->addSeparator();
      continue;
    }
    const int handle = ObjectToHandle(item);
    if (item->FItems.empty() && item->IsOwnerDrawn()) {
      QAction* drawn = item->NewOwnerDrawnAction(Menu);
      QObject::connect(drawn, &QAction::triggered, Menu, [handle] { ClickItem(handle); });
      Menu->addAction(drawn);
      continue;
    }
    QAction* action = item->NewQtAction(Menu, captions[n]);
    if (!item->FItems.empty()) {
      auto* sub = new QMenu(Menu);
      QObject::connect(sub, &QMenu::aboutToShow, sub, [handle, sub] {
        auto* owner = static_cast<TMenuItem*>(HandleToObject(handle, TMenuItem::StaticClass()));
        if (!owner) return;
        try {
          owner->InitiateAction();
          owner->FillQtMenu(sub);
        } catch (...) {
          HandleMessageException(owner);
        }
      });
      item->FillQtMenu(sub);
      action->setMenu(sub);
    } else {
      QObject::connect(action, &QAction::triggered, Menu, [handle] { ClickItem(handle); });
    }
    Menu->addAction(action);
  }
}

QAction* TMenuItem::NewOwnerDrawnAction(QMenu* Menu) {
  auto* action = new QWidgetAction(Menu);
  action->setEnabled(FEnabled);
  action->setStatusTip(FHint);
  action->setDefaultWidget(new TOwnerDrawnItemWidget(ObjectToHandle(this), action, Menu));
  return action;
}

// ---- TMainMenu ----

TMainMenu::~TMainMenu() {
  for (const QPointer<QMenuBar>& bar : FBars)
    if (bar) bar->clear();
}

QMenuBar* TMainMenu::CreateMenuBar(QWidget* Parent) {
  auto* bar = new QMenuBar(Parent);
  FBars.emplace_back(bar);
  FillMenuBar(bar);
  return bar;
}

void TMainMenu::FillMenuBar(QMenuBar* Bar) {
  Bar->clear();
  Bar->setLayoutDirection(IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  for (TMenuItem* item : ShownItems()) {
    if (!item->Visible()) continue;
    if (item->Count() > 0) {
      auto* menu = new QMenu(item->Caption(), Bar);
      menu->setEnabled(item->Enabled());
      const int handle = ObjectToHandle(item);
      QObject::connect(menu, &QMenu::aboutToShow, menu, [handle, menu] {
        auto* owner = static_cast<TMenuItem*>(HandleToObject(handle, TMenuItem::StaticClass()));
        if (!owner) return;
        try {
          owner->InitiateAction();
          owner->FillQtMenu(menu);
        } catch (...) {
          HandleMessageException(owner);
        }
      });
      item->FillQtMenu(menu);
      Bar->addMenu(menu);
    } else {
      // A top-level item without sub-items is a command of the bar itself.
      QAction* action = Bar->addAction(item->Caption());
      action->setEnabled(item->Enabled());
      const int handle = ObjectToHandle(item);
      QObject::connect(action, &QAction::triggered, Bar, [handle] { ClickItem(handle); });
    }
  }
}

void TMainMenu::UpdateMenuBars() {
  FUpdatePending = false;
  std::erase_if(FBars, [](const QPointer<QMenuBar>& bar) { return bar.isNull(); });
  for (const QPointer<QMenuBar>& bar : FBars) FillMenuBar(bar);
}

// ---- TPopupMenu ----

TPopupMenu::~TPopupMenu() {
  if (PopupList) PopupList->Remove(this);
  delete FQtMenu.data();
}

QMenu* TPopupMenu::QtMenu() const { return FQtMenu && FQtMenu->isVisible() ? FQtMenu : nullptr; }

void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = {X, Y};
  if (OnPopup) OnPopup(this);
  Items()->InitiateAction();
  delete FQtMenu.data();
  // The menu stays until the next popup or the popup menu goes, not only until it closes: it
  // closes before the chosen item's click runs, and a click that lets the application run (a
  // designer's verb does) would otherwise delete it under its own mouse handling.
  auto* menu = new QMenu;
  FQtMenu = menu;
  menu->setLayoutDirection(IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  Items()->FillQtMenu(menu);
  const int handle = ObjectToHandle(this);
  QObject::connect(menu, &QMenu::aboutToHide, menu, [handle] {
    auto* popup = static_cast<TPopupMenu*>(HandleToObject(handle, TPopupMenu::StaticClass()));
    if (!popup || !popup->OnClose) return;
    try {
      popup->OnClose(popup);
    } catch (...) {
      HandleMessageException(popup);
    }
  });
  if (FTrackButton == tbLeftButton) {
    auto* filter = new TLeftButtonOnly(menu);
    QCoreApplication::instance()->installEventFilter(filter);
    QObject::connect(menu, &QMenu::aboutToHide, filter, [filter] {
      QCoreApplication::instance()->removeEventFilter(filter);
    });
  }
  QPoint at(X, Y);
  const QSize size = menu->sizeHint();
  if (FAlignment == paRight) at.rx() -= size.width();
  else if (FAlignment == paCenter) at.rx() -= size.width() / 2;
  menu->popup(at);
}

void PopupSubItems(TMenuItem* Item, int X, int Y) {
  // Kept past its closing, as a popup menu's is: the chosen item's click runs after it closes.
  static QPointer<QMenu> shown;
  delete shown.data();
  Item->InitiateAction();
  auto* menu = new QMenu;
  shown = menu;
  Item->FillQtMenu(menu);
  menu->popup(QPoint(X, Y));
}

void TPopupMenu::CloseMenu() {
  if (FQtMenu) FQtMenu->close();
}

}  // namespace orv
