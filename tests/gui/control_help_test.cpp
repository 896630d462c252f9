// F1 and the caption's help button: the first of the control and its parents that names a
// help context or keyword asks the application, which asks the form's OnHelp.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct THelpLog : TObject {
  std::vector<std::pair<uint16_t, THelpEventData>> Asked;
  bool Answer(uint16_t Command, THelpEventData Data, bool& CallHelp) {
    Asked.push_back({Command, Data});
    CallHelp = false;
    return true;
  }
};

// Help settings of the edit and of the panel that holds it; empty keyword and 0 name none.
struct THelpCase {
  const char* Name;
  const char* EditKeyword;
  int EditContext;
  THelpType EditType;
  int PanelContext;
  bool ByButton;  // the caption's help button, then a click on the edit
  std::vector<std::pair<uint16_t, THelpEventData>> Asked;
};

class ControlHelp : public ::testing::TestWithParam<THelpCase> {};

TEST_P(ControlHelp, AsksForTheFirstHelpNamedFromTheControlUp) {
  const THelpCase& c = GetParam();
  TForm form(nullptr, 0);
  form.SetBounds(100, 100, 300, 200);
  auto* panel = new TTestPanel(&form);
  panel->SetBounds(10, 10, 250, 150);
  panel->SetParent(&form);
  panel->SetHelpContext(c.PanelContext);
  auto* edit = new TEdit(&form);
  edit->SetBounds(10, 10, 100, 24);
  edit->SetParent(panel);
  edit->SetHelpContext(c.EditContext);
  edit->SetHelpKeyword(QString::fromLatin1(c.EditKeyword));
  edit->SetHelpType(c.EditType);
  THelpLog log;
  form.OnHelp = Bind<&THelpLog::Answer>(&log);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  edit->SetFocus();
  ASSERT_EQ(form.ActiveControl(), edit);
  if (c.ByButton) {
    QHelpEvent e(QEvent::WhatsThis, QPoint(5, 5), edit->Widget()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit->Widget(), &e);
  } else {
    QTest::keyClick(edit->Widget(), Qt::Key_F1);
  }
  EXPECT_EQ(log.Asked, c.Asked);
}

const THelpCase HelpCases[] = {
    {"TheControlsKeyword", "orders", 0, htKeyword, 42, false, {{HELP_KEY, 0}}},
    {"TheControlsContext", "", 7, htContext, 42, false, {{HELP_CONTEXT, 7}}},
    {"TheHelpTypeChoosesBetweenBoth", "orders", 7, htContext, 0, false, {{HELP_CONTEXT, 7}}},
    {"AKeywordTypeWithoutAKeywordGivesTheContext", "", 7, htKeyword, 0, false,
     {{HELP_CONTEXT, 7}}},
    {"TheParentsContextWhenTheControlNamesNone", "", 0, htContext, 42, false,
     {{HELP_CONTEXT, 42}}},
    {"NothingWhenNoneNamesHelp", "", 0, htContext, 0, false, {}},
    {"TheHelpButtonAsksForTheClickedControl", "", 7, htContext, 42, true,
     {{HELP_CONTEXT, 7}}},
};

INSTANTIATE_TEST_SUITE_P(F1, ControlHelp, ::testing::ValuesIn(HelpCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
