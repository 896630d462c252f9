// The strip of open units: one tab per visible unit in project order, the active unit's tab
// selected, hidden while empty, and a click on a tab activating its unit.

#include "tests/ide/ide_fixture.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace orv::idetest {
namespace {

// Binds a real tab control to the engine and checks that the two stay in step in both directions.
// Changes to units made through the engine are read back from the strip with Texts(), and mouse
// events sent by ClickTab() are checked by their effect on the active file. The constructor leaves
// the strip unbound, so a test must call SetTabControl itself, after any option or handler that
// has to be in place first.
class UnitTabs : public IdeFixture {
protected:
  UnitTabs() {
    Host = new TForm(nullptr, 0);
    Host->SetBounds(0, 0, 600, 200);
    Tabs = new TTabControl(Host);
    Tabs->SetParent(Host);
    Tabs->SetBounds(0, 0, 600, 100);
    Host->Show();
    FEngine->NewProject();
  }
  ~UnitTabs() override {
    // The engine goes first, while the strip it may be bound to still exists. Host has no owner
    // and is freed by hand, taking Tabs with it.
    FEngine.reset();
    Host->Free();
  }
  // The tab texts joined by ",", the selected one marked "*".
  std::string Texts() const {
    QStringList texts;
    for (int i = 0; i < Tabs->Tabs()->Count(); ++i)
      texts << Tabs->Tabs()->Strings(i) + (i == Tabs->TabIndex() ? QStringLiteral("*") : String());
    return texts.join(u',').toStdString();
  }
  // Sends a press and a release to the middle of the tab. The release carries NoButton as its
  // button state because Qt reports the buttons still down after the event.
  void ClickTab(int AIndex) {
    const TRect r = Tabs->TabRect(AIndex);
    const QPointF at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QWidget* widget = Tabs->Widget();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
      QApplication::sendEvent(widget, &event);
    }
    QApplication::processEvents();
  }

  TForm* Host = nullptr;
  TTabControl* Tabs = nullptr;
};

TEST_F(UnitTabs, FollowTheVisibleUnitsAndTheActiveOne) {
  FEngine->SetTabControl(Tabs);
  EXPECT_FALSE(Tabs->Visible());
  TIDEProjectFile* unit1 = FEngine->NewUnit(slPascal);
  TIDEProjectFile* unit2 = FEngine->NewUnit(slBasic);
  TIDEProjectFile* unit3 = FEngine->NewUnit(slPascal);
  EXPECT_EQ(Texts(), "Unit1,Unit2,Unit3*");
  EXPECT_TRUE(Tabs->Visible());
  FEngine->SetActiveFile(unit1);
  EXPECT_EQ(Texts(), "Unit1*,Unit2,Unit3");
  unit2->SetVisible(false);
  EXPECT_EQ(Texts(), "Unit1*,Unit3");
  unit3->SetUnitName(QStringLiteral("Main"));
  EXPECT_EQ(Texts(), "Unit1*,Main");
  // Opened again, a unit takes its place in project order.
  FEngine->SetActiveFile(unit2);
  EXPECT_EQ(Texts(), "Unit1,Main,Unit2*");
  delete unit1;
  delete unit2;
  delete unit3;
  EXPECT_EQ(Texts(), "");
  EXPECT_FALSE(Tabs->Visible());
}

// The option is set before binding, since an empty strip would otherwise be hidden at once.
// Deleting the new unit straight away empties the strip a second time.
TEST_F(UnitTabs, WithoutAutoHideAnEmptyStripStays) {
  FEngine->Options()->SetAutoHideTabControl(false);
  FEngine->SetTabControl(Tabs);
  EXPECT_TRUE(Tabs->Visible());
  delete FEngine->NewUnit(slPascal);
  EXPECT_TRUE(Tabs->Visible());
}

TEST_F(UnitTabs, ClickingATabActivatesItsUnit) {
  FEngine->SetTabControl(Tabs);
  TIDEProjectFile* unit1 = FEngine->NewUnit(slPascal);
  TIDEProjectFile* unit2 = FEngine->NewUnit(slPascal);
  ASSERT_EQ(FEngine->ActiveFile(), unit2);
  ClickTab(0);
  EXPECT_EQ(FEngine->ActiveFile(), unit1);
  EXPECT_EQ(Texts(), "Unit1*,Unit2");
  ClickTab(1);
  EXPECT_EQ(FEngine->ActiveFile(), unit2);
}

// Binding replaces the strip's OnChange, so the first click does not reach the counter. Passing
// null unbinds and restores the handler; the tabs remain, and clicking tab 1 while tab 0 is
// selected counts one change.
TEST_F(UnitTabs, TheStripsOwnHandlerIsKeptWhileBoundAndGivenBack) {
  struct TCounter : TObject {
    int Changes = 0;
    void Changed(TObject*) { ++Changes; }
  } counter;
  Tabs->OnChange = Bind<&TCounter::Changed>(&counter);
  FEngine->SetTabControl(Tabs);
  FEngine->NewUnit(slPascal);
  FEngine->NewUnit(slPascal);
  ClickTab(0);
  EXPECT_EQ(counter.Changes, 0);
  FEngine->SetTabControl(nullptr);
  EXPECT_EQ(FEngine->TabControl(), nullptr);
  ClickTab(1);
  EXPECT_EQ(counter.Changes, 1);
}

// A control of another class is ignored rather than treated as null: it binds nothing at first,
// and later it leaves the existing binding to Tabs alone.
TEST_F(UnitTabs, OnlyAPlatformTabControlIsTaken) {
  auto* notTabs = new TButton(Host);
  FEngine->SetTabControl(notTabs);
  EXPECT_EQ(FEngine->TabControl(), nullptr);
  FEngine->SetTabControl(Tabs);
  FEngine->SetTabControl(notTabs);
  EXPECT_EQ(FEngine->TabControl(), Tabs);
  // A freed strip is forgotten.
  FEngine->NewUnit(slPascal);
  Tabs->Free();
  Tabs = nullptr;
  EXPECT_EQ(FEngine->TabControl(), nullptr);
  // Adding a unit would update a bound strip, so this must run without touching the freed one.
  FEngine->NewUnit(slPascal);
}

}  // namespace
}  // namespace orv::idetest
