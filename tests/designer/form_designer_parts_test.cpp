// A click on any part of a compound control selects the control: the parts a control makes for
// itself (a navigator's buttons, a radio group's buttons, a labeled edit's label) and the
// widgets inside its window (the edit of a combo box or a date picker, an edit's buttons, a list
// view's header) are never selected, and so never deleted, copied or written on their own. A
// part that is a component of the form (a page control's tab sheet) is selected itself.
// Clicks go through the window system, to whatever widget lies under the point.

#include "form_designer_fixture.h"

#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/comctrls_dates.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls_buttonededit.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/extctrls_notebook.h"
#include "platform/gui/stdctrls.h"
#include "tests/case_names.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace orv::test {
namespace {

// A click where the user clicks: the top-level window gets it and gives it to the widget
// under the point.
void UserClick(TControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods = {}) {
  TWinControl* windowed = Is<TWinControl>(AControl);
  if (!windowed) {
    APos += QPoint(AControl->Left(), AControl->Top());
    windowed = AControl->Parent();
  }
  QWidget* widget = windowed->Widget();
  QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, AMods,
                    widget->mapTo(widget->window(), APos));
  QApplication::processEvents();
}

QPoint CentreOf(TControl* AControl) { return {AControl->Width() / 2, AControl->Height() / 2}; }

// Compound controls right of the fixture's, on a wider form.
class DesignerParts : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    Form->SetClientWidth(760);
    Form->SetClientHeight(460);
    Navigator = Add<TDBNavigator>("DBNavigator1", Form, 420, 10, 240, 25);
    RadioGroup = Add<TRadioGroup>("RadioGroup1", Form, 420, 50, 150, 90);
    RadioGroup->Items()->Add(QStringLiteral("Drill"));
    RadioGroup->Items()->Add(QStringLiteral("Mill"));
    LabeledEdit = Add<TLabeledEdit>("LabeledEdit1", Form, 600, 70, 120, 23);
    LabeledEdit->EditLabel()->SetCaption(QStringLiteral("Feed"));
    Combo = Add<TComboBox>("ComboBox1", Form, 420, 160, 150, 23);
    Picker = Add<TDateTimePicker>("DateTimePicker1", Form, 600, 160, 140, 23);
    ButtonedEdit = Add<TButtonedEdit>("ButtonedEdit1", Form, 420, 200, 150, 23);
    ButtonedEdit->RightButton()->SetVisible(true);
    ListView = Add<TListView>("ListView1", Form, 600, 200, 150, 90);
    ListView->SetViewStyle(vsReport);
    ListView->Columns()->Add()->SetWidth(80);
    Pages = Add<TPageControl>("PageControl1", Form, 420, 300, 200, 140);
    for (const char* name : {"TabSheet1", "TabSheet2"}) {
      auto* sheet = new TTabSheet(Form);
      sheet->SetName(QString::fromLatin1(name));
      sheet->SetPageControl(Pages);
    }
    Notebook = Add<TNotebook>("Notebook1", Form, 220, 300, 180, 140);
    Notebook->Pages()->Add(QStringLiteral("Drill"));
    Notebook->Pages()->Add(QStringLiteral("Mill"));
    Notebook->SetPageIndex(0);
    OnFirstPage = Add<TButton>("Button4", Notebook->PageAt(0), 10, 10, 75, 25);
    Sheet = Is<TTabSheet>(Form->FindComponent(QStringLiteral("TabSheet1")));
    Pages->SetActivePage(Sheet);
    Designer->Update();
    QApplication::processEvents();
  }

public:
  TDBNavigator* Navigator = nullptr;
  TRadioGroup* RadioGroup = nullptr;
  TLabeledEdit* LabeledEdit = nullptr;
  TComboBox* Combo = nullptr;
  TDateTimePicker* Picker = nullptr;
  TButtonedEdit* ButtonedEdit = nullptr;
  TListView* ListView = nullptr;
  TPageControl* Pages = nullptr;
  TTabSheet* Sheet = nullptr;
  TNotebook* Notebook = nullptr;
  TButton* OnFirstPage = nullptr;
};

struct TPart {
  TControl* On;
  QPoint At;
};

struct TPartCase {
  const char* Name;
  TPart (*Where)(DesignerParts&);
  const char* Selected;
};
ORV_CASE_PRINTS_ITS_NAME(TPartCase)

class PartClicks : public DesignerParts, public testing::WithParamInterface<TPartCase> {};

// The part's component is selected; Delete then takes it away whole and nothing else.
TEST_P(PartClicks, SelectTheirComponentWhichDeleteTakesAwayWhole) {
  const TPartCase& c = GetParam();
  const TPart part = c.Where(*this);
  UserClick(part.On, part.At);
  ASSERT_EQ(Selection(), std::vector<std::string>{c.Selected});
  TControl* selected = Designer->Control();
  EXPECT_EQ(selected->Owner(), Form);
  // What stays: the form's components other than the selected one and those on it.
  std::vector<std::string> others;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    bool onIt = false;
    if (auto* control = Is<TControl>(Form->Components(i)))
      for (TControl* p = control; p && !onIt; p = p->Parent()) onIt = p == selected;
    if (!onIt && !Form->Components(i)->Name().isEmpty())
      others.push_back(Form->Components(i)->Name().toStdString());
  }
  Key(Form, Qt::Key_Delete);
  EXPECT_EQ(Form->FindComponent(QString::fromLatin1(c.Selected)), nullptr);
  for (const std::string& name : others)
    EXPECT_NE(Form->FindComponent(QString::fromStdString(name)), nullptr) << name;
  if (Form->FindComponent(QStringLiteral("DBNavigator1"))) {
    EXPECT_EQ(Navigator->Buttons(nbInsert)->Parent(), Navigator) << "the navigator is whole";
  }
  if (Form->FindComponent(QStringLiteral("RadioGroup1"))) {
    EXPECT_EQ(RadioGroup->ButtonCount(), 2) << "the radio group is whole";
  }
}

TPart NavigatorsInsertButton(DesignerParts& F) {
  TNavButton* button = F.Navigator->Buttons(nbInsert);
  return {F.Navigator, QPoint(button->Left(), button->Top()) + CentreOf(button)};
}
TPart RadioGroupsSecondButton(DesignerParts& F) {
  TRadioButton* button = F.RadioGroup->Buttons(1);
  return {button, CentreOf(button)};
}
TPart LabeledEditsLabel(DesignerParts& F) {
  TBoundLabel* label = F.LabeledEdit->EditLabel();
  return {label, CentreOf(label)};
}
TPart EditOfAComboBox(DesignerParts& F) { return {F.Combo, {20, 11}}; }
TPart EditOfADatePicker(DesignerParts& F) {
  return {F.Picker, {20, 11}};
}
TPart ButtonOfAnEdit(DesignerParts& F) {
  TButtonedEdit* edit = F.ButtonedEdit;
  return {edit, {edit->Width() - 10, edit->Height() / 2}};
}
TPart HeaderOfAListView(DesignerParts& F) {
  return {F.ListView, {20, 8}};
}
TPart AShownTabSheet(DesignerParts& F) {
  return {F.Sheet, CentreOf(F.Sheet)};
}

TPart ANotebooksPage(DesignerParts& F) { return {F.Notebook, {F.Notebook->Width() - 10, 60}}; }
TPart AButtonOnANotebooksPage(DesignerParts& F) {
  return {F.OnFirstPage, CentreOf(F.OnFirstPage)};
}

const TPartCase PartCases[] = {
    {"NavigatorsButton", NavigatorsInsertButton, "DBNavigator1"},
    {"RadioGroupsButton", RadioGroupsSecondButton, "RadioGroup1"},
    {"LabeledEditsLabel", LabeledEditsLabel, "LabeledEdit1"},
    {"EditOfAComboBox", EditOfAComboBox, "ComboBox1"},
    {"EditOfADatePicker", EditOfADatePicker, "DateTimePicker1"},
    {"ButtonOfAnEdit", ButtonOfAnEdit, "ButtonedEdit1"},
    {"HeaderOfAListView", HeaderOfAListView, "ListView1"},
    {"TabSheetIsAComponentOfTheForm", AShownTabSheet, "TabSheet1"},
    {"NotebooksPage", ANotebooksPage, "Notebook1"},
    {"ControlOnTheShownPageOfANotebook", AButtonOnANotebooksPage, "Button4"},
};
INSTANTIATE_TEST_SUITE_P(, PartClicks, testing::ValuesIn(PartCases), test::CaseName());

// A rubber band drawn inside a navigator meets its buttons but selects none of them.
TEST_F(DesignerParts, ARubberBandOverAControlsPartsSelectsNone) {
  const QPoint from(2, 2), to(Navigator->Width() - 2, Navigator->Height() - 2);
  MousePress(Navigator, from, Qt::ControlModifier);
  MouseMove(Navigator, (from + to) / 2, Qt::ControlModifier);
  MouseMove(Navigator, to, Qt::ControlModifier);
  MouseRelease(Navigator, to, Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::vector<std::string>{});
}

// What a compound control hides stays hidden while designed: a navigator shows the buttons it
// shows at run time, and nothing over them.
TEST_F(DesignerParts, ANavigatorLooksDesignedAsItWillRun) {
  const QImage designed = Navigator->Widget()->grab().toImage();
  Designer->SetActive(false);
  QApplication::processEvents();
  EXPECT_EQ(Navigator->Widget()->grab().toImage(), designed);
}

// The page control shows the page of its tab while designed, and a click on a tab shows that
// page and selects the page control; a click on the page then selects the page.
TEST_F(DesignerParts, APageControlShowsThePageOfItsTab) {
  auto* second = Is<TTabSheet>(Form->FindComponent(QStringLiteral("TabSheet2")));
  UserClick(Pages, CentreOf(Pages));
  EXPECT_EQ(Selection(), std::vector<std::string>{"TabSheet1"});
  const TRect tab = Pages->TabRect(1);
  UserClick(Pages, {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
  EXPECT_EQ(Pages->ActivePage(), second);
  EXPECT_EQ(Selection(), std::vector<std::string>{Pages->Name().toStdString()});
  UserClick(Pages, CentreOf(Pages));
  EXPECT_EQ(Selection(), std::vector<std::string>{"TabSheet2"});
  EXPECT_FALSE(Sheet->Widget()->isVisible());
}

}  // namespace
}  // namespace orv::test
