// Category panels stacked in their group: collapsing and expanding by code, mouse and keys,
// the events in order, scrolling when the panels outgrow the group, header painting and
// the form text of collapsed panels.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/classes/lists.h"
#include "platform/gui/extctrls_category.h"
#include "platform/gui/imglist.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Three panels are stacked in a group, changed by calls or by QTest input, and then compared by
// position, event log, pixels or form text. The fixture's SetUp builds the group and binds both
// events of the three panels to one log, so the log shows the order across panels. Tops() reads
// the live positions in creation order. Panels holds plain pointers, so a test that frees a panel
// must also erase it there before calling Tops() again.
struct TPanelLog : TObject {
  std::vector<String> Events;
  void Collapsed(TObject* Sender) { Add(Sender, "collapse"); }
  void Expanded(TObject* Sender) { Add(Sender, "expand"); }
  // An entry is the sender's name, a space and the verb, as in "Tools collapse". The cast is
  // unchecked, so a sender has to be a TComponent.
  void Add(TObject* Sender, const char* What) {
    Events.push_back(static_cast<TComponent*>(Sender)->Name() + u' ' +
                     QString::fromLatin1(What));
  }
};

class CategoryPanels : public FormFixture {
protected:
  CategoryPanels() : FormFixture(300, 400) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterExtControls();
    Group = Add<TCategoryPanelGroup>("Group", 0, 0, 200, 400);
    for (const char* name : {"Tools", "Offsets", "Feeds"}) {
      TCustomCategoryPanel* panel = Group->CreatePanel(Form);
      panel->SetName(QString::fromLatin1(name));
      panel->SetCaption(QString::fromLatin1(name));
      // Three panels of 100 fill 300 of the group's 400 pixels, so no scroll bar narrows them
      // until a test makes them taller.
      panel->SetHeight(100);
      panel->OnCollapse = Bind<&TPanelLog::Collapsed>(&Events);
      panel->OnExpand = Bind<&TPanelLog::Expanded>(&Events);
      Panels.push_back(panel);
    }
  }
  std::vector<int> Tops() const {
    std::vector<int> tops;
    for (auto* p : Panels) tops.push_back(p->Top());
    return tops;
  }
  TCategoryPanelGroup* Group = nullptr;
  std::vector<TCustomCategoryPanel*> Panels;
  TPanelLog Events;
};

TEST_F(CategoryPanels, StackInTheirOrderAtTheGroupsWidth) {
  ASSERT_EQ(Group->Panels()->Count(), 3);
  EXPECT_EQ(Group->PanelAt(1), Panels[1]);
  EXPECT_EQ(Tops(), (std::vector<int>{0, 100, 200}));
  for (auto* p : Panels) {
    EXPECT_EQ(p->Width(), Group->ClientWidth());
    EXPECT_EQ(p->PanelGroup(), Group);
  }
  // Children sit below the header.
  EXPECT_EQ(Panels[0]->ClientRect().Height(), 100);
  // The client rectangle spans the full 100 pixels, header included, yet an alClient child starts
  // under the header: with a header of 24 it gets top 24 and height 76.
  auto* edit = new TPanel(Form);
  edit->SetParent(Panels[0]);
  edit->SetAlign(alClient);
  EXPECT_EQ(edit->Top(), Group->HeaderHeight());
  EXPECT_EQ(edit->Height(), 100 - Group->HeaderHeight());
}

TEST_F(CategoryPanels, CollapseToTheHeaderAndExpandToTheOldHeight) {
  Panels[0]->Collapse();
  EXPECT_TRUE(Panels[0]->Collapsed());
  EXPECT_EQ(Panels[0]->Height(), 24);
  // Offsets moves up to 24, the height left to Tools, and Feeds to 24 + 100 = 124.
  EXPECT_EQ(Tops(), (std::vector<int>{0, 24, 124}));
  // A height set while collapsed is the one it expands to.
  Panels[0]->SetHeight(150);
  EXPECT_EQ(Panels[0]->Height(), 24);
  Panels[0]->Expand();
  EXPECT_EQ(Panels[0]->Height(), 150);
  EXPECT_EQ(Tops(), (std::vector<int>{0, 150, 250}));
  Group->CollapseAll();
  // Three headers of 24 pixels give tops 0, 24 and 48.
  EXPECT_EQ(Tops(), (std::vector<int>{0, 24, 48}));
  Group->ExpandAll();
  EXPECT_EQ(Tops(), (std::vector<int>{0, 150, 250}));
  // The first two entries come from the single calls, the other six from CollapseAll and
  // ExpandAll, which go through the panels in stacking order. SetHeight on the collapsed panel
  // adds no entry.
  EXPECT_EQ(Events.Events,
            (std::vector<String>{"Tools collapse", "Tools expand", "Tools collapse",
                                 "Offsets collapse", "Feeds collapse", "Tools expand",
                                 "Offsets expand", "Feeds expand"}));
  // Collapsing a collapsed panel fires nothing.
  Panels[2]->Collapse();
  // Drops the entry of the first Collapse(), so that the log can show only what the second one
  // does.
  Events.Events.clear();
  Panels[2]->Collapse();
  EXPECT_TRUE(Events.Events.empty());
}

TEST_F(CategoryPanels, AClickOnTheHeaderTogglesAndAClickBelowDoesNot) {
  Show();
  QWidget* w = Panels[1]->Widget();
  // A y of 50 lies below the 24-pixel header, while the y of 10 used next lies on it.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 50));
  EXPECT_FALSE(Panels[1]->Collapsed());
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_TRUE(Panels[1]->Collapsed());
  EXPECT_EQ(Panels[2]->Top(), 124);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_FALSE(Panels[1]->Collapsed());
  EXPECT_EQ(Events.Events, (std::vector<String>{"Offsets collapse", "Offsets expand"}));
  // Pressing on the header and releasing below it does nothing.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 10));
  // The press alone changes only the header state; the toggle waits for a release that is also on
  // the header.
  EXPECT_EQ(Panels[1]->HeaderState(), hsPressed);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 60));
  EXPECT_FALSE(Panels[1]->Collapsed());
  EXPECT_EQ(Panels[1]->HeaderState(), hsNormal);
}

TEST_F(CategoryPanels, KeysToggleTheFocusedPanel) {
  Show();
  Panels[0]->SetFocus();
  QWidget* w = Panels[0]->Widget();
  // Each key starts from the state the previous one left, so the order of these four presses
  // matters.
  QTest::keyClick(w, Qt::Key_Space);
  EXPECT_TRUE(Panels[0]->Collapsed());
  QTest::keyClick(w, Qt::Key_Return);
  EXPECT_FALSE(Panels[0]->Collapsed());
  QTest::keyClick(w, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_TRUE(Panels[0]->Collapsed());
  QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_FALSE(Panels[0]->Collapsed());
}

TEST_F(CategoryPanels, TheGroupScrollsWhenThePanelsOutgrowIt) {
  // Three times 200 is 600 pixels, more than the group's 400.
  for (auto* p : Panels) p->SetHeight(200);
  Show();
  EXPECT_TRUE(Group->VertScrollBar()->IsScrollBarVisible());
  // The panels narrow to leave room for the bar.
  EXPECT_LT(Panels[0]->Width(), 200);
  Group->VertScrollBar()->SetPosition(100);
  // Scrolling shows in Top itself: the unscrolled tops 0, 200 and 400 each drop by the position of
  // 100.
  EXPECT_EQ(Tops(), (std::vector<int>{-100, 100, 300}));
  Group->CollapseAll();
  EXPECT_FALSE(Group->VertScrollBar()->IsScrollBarVisible());
  // Collapsed, the panels need just 72 pixels. The scroll offset has to return to 0 along with the
  // bar going, or the first top would still be negative.
  EXPECT_EQ(Tops(), (std::vector<int>{0, 24, 48}));
}

TEST_F(CategoryPanels, AFreedPanelLeavesTheGroupAndTheOthersClose) {
  Panels[1]->Free();
  // The freed panel's pointer dangles, and Tops() would read through it.
  Panels.erase(Panels.begin() + 1);
  EXPECT_EQ(Group->Panels()->Count(), 2);
  EXPECT_EQ(Tops(), (std::vector<int>{0, 100}));
  // A panel moved out of the group leaves it as well.
  Panels[1]->SetParent(Form);
  // Since the erase, Panels[1] is Feeds, so Tools is the one panel left.
  EXPECT_EQ(Group->Panels()->Count(), 1);
  EXPECT_EQ(Panels[1]->PanelGroup(), nullptr);
}

TEST_F(CategoryPanels, HeaderShowsCaptionChevronAndStateImage) {
  auto* images = new TImageList(Form);
  images->SetSize(8, 8);
  // The 16 by 8 strip supplies two 8 by 8 images: red at index 0 and blue at index 1.
  TBitmap bitmap(16, 8);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  bitmap.Canvas()->FillRect(Rect(8, 0, 16, 8));
  images->Add(&bitmap, nullptr);
  Group->SetImages(images);
  Panels[0]->SetExpandedImageIndex(0);
  Panels[0]->SetCollapsedImageIndex(1);
  Group->SetHeaderStyle(hsGradient);
  // With both gradient ends yellow the header is one flat colour, so its background can be
  // compared exactly.
  Group->SetGradientBaseColor(clYellow);
  Group->SetGradientColor(clYellow);
  Show();
  QImage shot = Snapshot(Form);
  // The image sits 4 pixels in, centred in the 24-pixel header.
  EXPECT_EQ(PixelColor(shot, 6, 10), int32_t(clRed));
  EXPECT_EQ(PixelColor(shot, 30, 2), int32_t(clYellow));
  Panels[0]->Collapse();
  shot = Snapshot(Form);
  EXPECT_EQ(PixelColor(shot, 6, 10), int32_t(clBlue));
  // The chevron is drawn in ChevronColor near the right edge.
  bool chevron = false;
  for (int x = 170; x < 200 && !chevron; ++x)
    for (int y = 4; y < 20 && !chevron; ++y) chevron = PixelColor(shot, x, y) == int32_t(clBlack);
  EXPECT_TRUE(chevron);
  // Some header text in the header font.
  bool text = false;
  // Starts at 18, clear of the state image, which covers x 4 to 11; any pixel that is not yellow
  // counts as text.
  for (int x = 18; x < 80 && !text; ++x)
    for (int y = 4; y < 20 && !text; ++y) text = PixelColor(shot, x, y) != int32_t(clYellow);
  EXPECT_TRUE(text);
  Group->SetImages(nullptr);
}

TEST_F(CategoryPanels, FormTextKeepsTheExpandedHeightOfCollapsedPanels) {
  Panels[1]->SetHeight(130);
  Panels[1]->Collapse();
  Group->SetHeaderHeight(30);
  // The new header height reaches a panel that is already collapsed, while its expanded height of
  // 130 is kept apart.
  EXPECT_EQ(Panels[1]->Height(), 30);
  const QByteArray text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("ExpandedHeight = 130")) << text.toStdString();
  EXPECT_TRUE(text.contains("HeaderHeight = 30")) << text.toStdString();
  EXPECT_FALSE(text.contains("HeaderFont")) << text.toStdString();
  TForm copy(nullptr, 0);
  ReadForm(&copy, text);
  auto* group = As<TCategoryPanelGroup>(copy.FindComponent(QStringLiteral("Group")));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->PanelCount(), 3);
  auto* offsets = group->PanelAt(1);
  EXPECT_EQ(offsets->Name(), QStringLiteral("Offsets"));
  EXPECT_TRUE(offsets->Collapsed());
  EXPECT_EQ(offsets->Height(), 30);
  // Tools at 100 plus the collapsed Offsets at 30 makes 130. The match with the expanded height is
  // chance: were Offsets loaded expanded, Feeds would sit at 230.
  EXPECT_EQ(group->PanelAt(2)->Top(), 130);
  EXPECT_EQ(WriteFormText(&copy).toStdString(), text.toStdString());
  // Expanding comes after the text comparison because it changes what the copy would write.
  offsets->Expand();
  EXPECT_EQ(offsets->Height(), 130);
}

}  // namespace
