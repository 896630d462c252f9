// A control's pop-up menu as the user asks for it: a right-click opens it at the mouse, the
// menu key and Shift+F10 at the control; OnContextPopup comes first and may keep it shut.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Records each position OnContextPopup is given and answers with Handle, so one object serves both
// to watch the event and to keep the menu shut.
struct TPopupLog : TObject {
  bool Handle = false;
  std::vector<TPoint> Asked;
  void ContextPopup(TObject*, TPoint MousePos, bool& Handled) {
    Asked.push_back(MousePos);
    Handled = Handle;
  }
};

enum class TAsk { RightClick, MenuKey, ShiftF10, RightClickOnShape };

// One way of asking with the settings that may stop the menu. Name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct TContextCase {
  const char* Name;
  TAsk Ask;
  bool AutoPopup;
  bool Handled;
  bool Opens;
};

class ContextMenu : public ::testing::TestWithParam<TContextCase> {};

TEST_P(ContextMenu, OpensWhereAskedUnlessKeptShut) {
  const TContextCase& c = GetParam();
  TForm form(nullptr, 0);
  form.SetBounds(100, 100, 300, 200);
  auto* panel = new TTestPanel(&form);
  panel->SetBounds(20, 30, 200, 120);
  panel->SetParent(&form);
  auto* shape = new TTestShape(&form);
  shape->SetBounds(10, 10, 40, 40);
  shape->SetParent(panel);
  auto* popup = new TPopupMenu(&form);
  auto* item = new TMenuItem(&form);
  item->SetCaption(QStringLiteral("Cut"));
  popup->Items()->Add(item);
  popup->SetAutoPopup(c.AutoPopup);
  // The shape has no window of its own, so its events arrive through the panel's widget. The menu
  // and the handler go on the control that is expected to answer.
  TControl* target = c.Ask == TAsk::RightClickOnShape ? static_cast<TControl*>(shape) : panel;
  target->SetPopupMenu(popup);
  TPopupLog log;
  log.Handle = c.Handled;
  target->OnContextPopup = Bind<&TPopupLog::ContextPopup>(&log);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  // The key cases need the panel to have the focus.
  panel->SetFocus();
  QWidget* widget = panel->Widget();
  // The point lies inside the shape, which covers 10 to 50 both ways. In the plain right-click
  // case the shape has no menu, so the panel's is the one used.
  const QPoint local(15, 20);
  const QPoint global = widget->mapToGlobal(local);
  // For the keys the menu opens at the control's top left corner; the mouse cases replace this
  // below.
  TPoint expected = target->ClientToScreen({0, 0});
  // OnContextPopup gets (-1, -1) when a key asked, as there is no mouse position to give.
  TPoint askedAt{-1, -1};
  switch (c.Ask) {
    case TAsk::RightClick:
    case TAsk::RightClickOnShape: {
      QContextMenuEvent e(QContextMenuEvent::Mouse, local, global);
      QApplication::sendEvent(widget, &e);
      expected = {global.x(), global.y()};
      // The handler gets the point in its own control's coordinates: (15, 20) for the panel, but
      // (5, 10) for the shape, which sits at (10, 10).
      askedAt = target->ScreenToClient(expected);
      break;
    }
    case TAsk::MenuKey: QTest::keyClick(widget, Qt::Key_Menu); break;
    case TAsk::ShiftF10: QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier); break;
  }
  // This holds in the shut cases too: the event is asked even when AutoPopup is false.
  EXPECT_EQ(log.Asked, std::vector<TPoint>{askedAt}) << "OnContextPopup is asked first, once";
  // The Qt menu exists only once the pop-up has opened, so its absence shows that it stayed shut.
  EXPECT_EQ(popup->QtMenu() != nullptr, c.Opens);
  if (c.Opens) {
    EXPECT_EQ(popup->PopupComponent(), target);
    EXPECT_EQ(popup->PopupPoint(), expected);
  }
  // Closes an open menu before the form and the objects it owns are destroyed.
  popup->CloseMenu();
}

// The shut cases differ from the opening ones in one setting, either Handled or AutoPopup, so a
// failure points to its cause.
const TContextCase ContextCases[] = {
    {"RightClickOpensAtTheMouse", TAsk::RightClick, true, false, true},
    {"MenuKeyOpensAtTheControl", TAsk::MenuKey, true, false, true},
    {"ShiftF10OpensAtTheControl", TAsk::ShiftF10, true, false, true},
    {"AShapeWithoutAWindowHasItsOwnMenu", TAsk::RightClickOnShape, true, false, true},
    {"AHandledContextPopupKeepsItShut", TAsk::RightClick, true, true, false},
    {"AutoPopupFalseKeepsItShut", TAsk::RightClick, false, false, false},
    {"AutoPopupFalseKeepsTheKeysMenuShut", TAsk::MenuKey, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Asks, ContextMenu, ::testing::ValuesIn(ContextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
