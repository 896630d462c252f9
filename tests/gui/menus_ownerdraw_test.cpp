// Owner-drawn menus: items sized by OnMeasureItem and painted by OnAdvancedDrawItem or
// OnDrawItem (or the default DrawMenuItem) in the state the menu shows, read back from the
// pixels of the shown pop-up; a click on a painted item runs it once.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/rtl/scope_guard.h"

#include <QMenu>
#include <QTest>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Receives the items' events and paints flat colours, so a pixel read back tells which handler
// drew an item and in which state: lime or red from Advanced, yellow or navy from Plain.
struct TDrawLog : TObject {
  std::vector<String> Events;
  // Grows with each call of Advanced, so back() is the state of the latest paint of Open, the item
  // bound to it.
  std::vector<TOwnerDrawState> States;
  int DrawnFontSize = 0, MeasuredFontSize = 0;
  void Advanced(TObject*, TCanvas* C, const TRect& R, TOwnerDrawState State) {
    States.push_back(State);
    DrawnFontSize = C->Font()->Size();
    C->Brush()->SetColor(State.Contains(odSelected) ? clRed : clLime);
    C->FillRect(R);
  }
  void Plain(TObject*, TCanvas* C, const TRect& R, bool Selected) {
    C->Brush()->SetColor(Selected ? clNavy : clYellow);
    C->FillRect(R);
  }
  // The size goes back through the reference parameters. The 30 is checked as the exact height of
  // Save, the 150 as a lower bound for the width of the whole menu.
  void Measure(TObject*, TCanvas* C, int& Width, int& Height) {
    MeasuredFontSize = C->Font()->Size();
    Width = 150;
    Height = 30;
  }
  // The cast needs a sender that is a TComponent, which holds for the menu items bound in Item().
  void Click(TObject* Sender) { Events.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

class OwnerDrawnMenus : public FormFixture {
protected:
  OwnerDrawnMenus() : FormFixture(300, 200) {}
  // The order of creation fixes the indexes the tests use: 0 Open, 1 Save, 2 Line, 3 Exit. Open
  // has a draw handler but no measure handler, Save has both, and Line and Exit have neither, so
  // those two show the default measure and painting.
  void SetUp() override {
    FormFixture::SetUp();
    Popup = new TPopupMenu(Form);
    Popup->SetOwnerDraw(true);
    Open = Item("Open", "&Open");
    Open->OnAdvancedDrawItem = Bind<&TDrawLog::Advanced>(&Log);
    Save = Item("Save", "&Save");
    Save->OnDrawItem = Bind<&TDrawLog::Plain>(&Log);
    Save->OnMeasureItem = Bind<&TDrawLog::Measure>(&Log);
    Item("Line", "-");
    Exit = Item("Exit", "E&xit");
    Exit->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+Q")));
  }
  TMenuItem* Item(const char* Name, const char* Caption) {
    auto* item = new TMenuItem(Form);
    item->SetName(QString::fromLatin1(Name));
    item->SetCaption(QString::fromLatin1(Caption));
    item->OnClick = Bind<&TDrawLog::Click>(&Log);
    Popup->Items()->Add(item);
    return item;
  }
  // Settings that affect the layout must be made before this call. The result can be null: a fatal
  // ASSERT needs a function returning void, so the check here lets the test run on and the callers
  // assert the pointer themselves.
  QMenu* Shown() {
    Show();
    Popup->Popup(40, 40);
    QMenu* menu = Popup->QtMenu();
    EXPECT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    return menu;
  }
  // value() gives null for an index past the end, where at() or operator[] would not allow it.
  QAction* ActionAt(QMenu* Menu, int Index) { return Menu->actions().value(Index); }
  TPopupMenu* Popup = nullptr;
  TMenuItem *Open = nullptr, *Save = nullptr, *Exit = nullptr;
  TDrawLog Log;
};

TEST_F(OwnerDrawnMenus, ItemsAreMeasuredAndPaintedInTheirState) {
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 4);
  for (QAction* a : menu->actions()) EXPECT_NE(qobject_cast<QWidgetAction*>(a), nullptr);
  const QRect open = menu->actionGeometry(ActionAt(menu, 0));
  const QRect save = menu->actionGeometry(ActionAt(menu, 1));
  EXPECT_EQ(save.height(), 30);
  EXPECT_GE(menu->width(), 150);
  // grab() renders the menu afresh, so each picture shows the item states of that moment.
  QImage shot = menu->grab().toImage();
  EXPECT_EQ(PixelColor(shot, open.center().x(), open.center().y()), int32_t(clLime));
  EXPECT_EQ(PixelColor(shot, save.center().x(), save.center().y()), int32_t(clYellow));
  ASSERT_FALSE(Log.States.empty());
  EXPECT_FALSE(Log.States.back().Contains(odSelected));
  // The item under the mouse is drawn selected.
  menu->setActiveAction(ActionAt(menu, 0));
  menu->setActiveAction(ActionAt(menu, 1));
  shot = menu->grab().toImage();
  EXPECT_EQ(PixelColor(shot, save.center().x(), save.center().y()), int32_t(clNavy));
  // Open is the item with OnAdvancedDrawItem, so it has to be the active one for odSelected to
  // reach Log.States. The step before covered the Selected flag that OnDrawItem gets.
  menu->setActiveAction(ActionAt(menu, 0));
  shot = menu->grab().toImage();
  EXPECT_EQ(PixelColor(shot, open.center().x(), open.center().y()), int32_t(clRed));
  EXPECT_TRUE(Log.States.back().Contains(odSelected));
}

// Items are measured and drawn with the screen's menu font: the handlers' canvas has it, and
// the default measure makes room for it.
TEST_F(OwnerDrawnMenus, ItemsTakeTheScreensMenuFont) {
  TFont saved;
  saved.Assign(Screen->MenuFont());
  // The screen's font is shared with other tests, so it is put back on every way out, a failed
  // ASSERT included. The copy is declared first and so is still alive when this runs.
  const auto restore = ScopeExit([&saved] { Screen->MenuFont()->Assign(&saved); });
  Screen->MenuFont()->SetSize(30);
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Log.MeasuredFontSize, 30);
  EXPECT_EQ(Log.DrawnFontSize, 30);
  // Exit has no OnMeasureItem, so this height comes from the default measure.
  EXPECT_GT(menu->actionGeometry(ActionAt(menu, 3)).height(), 30);
}

TEST_F(OwnerDrawnMenus, TheDefaultPaintingShowsTextAndTheSeparatorLine) {
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  const QRect line = menu->actionGeometry(ActionAt(menu, 2));
  const QRect exit = menu->actionGeometry(ActionAt(menu, 3));
  const QImage shot = menu->grab().toImage();
  // For an even height QRect::center() lies one row higher: with top 0 and height 6 it gives row
  // 2, while this gives row 3.
  EXPECT_EQ(PixelColor(shot, line.center().x(), line.top() + line.height() / 2),
            int32_t(ColorToRGB(clBtnShadow)));
  // Caption text in the menu text colour somewhere past the image column.
  int ink = 0;
  for (int x = exit.left() + 24; x < exit.right(); ++x)
    for (int y = exit.top(); y < exit.bottom(); ++y)
      if (PixelColor(shot, x, y) != int32_t(ColorToRGB(clMenu))) ++ink;
  EXPECT_GT(ink, 20);
}

TEST_F(OwnerDrawnMenus, AClickOnAPaintedItemRunsItOnceAndClosesTheMenu) {
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  auto* exit = qobject_cast<QWidgetAction*>(ActionAt(menu, 3));
  ASSERT_NE(exit, nullptr);
  // The painted item is the action's own widget, so the mouse events go there and not to the menu.
  QWidget* w = exit->defaultWidget();
  QTest::mouseMove(w, QPoint(10, 5));
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 5));
  // The whole list is compared, so a click that both the widget and the menu acted on would show
  // as "Exit" twice.
  EXPECT_EQ(Log.Events, (std::vector<String>{"Exit"}));
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(OwnerDrawnMenus, WithoutOwnerDrawQtDrawsTheItems) {
  Popup->SetOwnerDraw(false);
  QMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(qobject_cast<QWidgetAction*>(ActionAt(menu, 0)), nullptr);
  EXPECT_TRUE(ActionAt(menu, 2)->isSeparator());
  // Open's draw handler is still bound; the empty list shows that it was not called.
  EXPECT_TRUE(Log.States.empty());
}

}  // namespace
