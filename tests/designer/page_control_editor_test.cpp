// The page control and sheet editors.

#include "form_designer_fixture.h"

#include "designer/component_editors.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/menus.h"

#include <QMenu>

#include <QApplication>

namespace orv::test {

// Tests the verbs that the designer's component editors offer for a page control and its sheets.
// SetUp puts an empty page control on the form and AddSheet gives it named pages; a test then asks
// the designer for the editor of one of them, runs a verb by its index, and checks the form, the
// page control and the designer's selection.
class PageEditors : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    Pages = Add<TPageControl>("PageControl1", Form, 220, 60, 170, 150);
    Pages->HandleNeeded();
  }
  // The form owns the sheet, as it would a designed one, so FindComponent sees its name when a new
  // page is numbered.
  TTabSheet* AddSheet(const char* AName) {
    auto* sheet = new TTabSheet(Form);
    sheet->SetName(QString::fromLatin1(AName));
    sheet->SetPageControl(Pages);
    sheet->HandleNeeded();
    return sheet;
  }
  TPageControl* Pages = nullptr;
};

TEST_F(PageEditors, NewPageFillsTheFirstGap) {
  AddSheet("TabSheet1");
  AddSheet("TabSheet3");
  TIDEComponentEditor* editor = Designer->FindComponentEditor(Pages);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->GetVerbCount(), 1);
  EXPECT_EQ(editor->GetVerb(0), "New Page");
  // TabSheet1 and TabSheet3 exist, so the first free number is 2. Counting the pages and adding
  // one would give TabSheet3, which is taken.
  editor->ExecuteVerb(0);
  auto* sheet = dynamic_cast<TTabSheet*>(Form->FindComponent(QStringLiteral("TabSheet2")));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Caption(), "TabSheet2");
  EXPECT_EQ(sheet->PageControl(), Pages);
  EXPECT_EQ(Pages->ActivePage(), sheet);
  EXPECT_EQ(Designer->Component(), sheet);
}

TEST_F(PageEditors, DeletePageSelectsThePageControlAndFreesTheSheetWithItsControls) {
  TTabSheet* sheet = AddSheet("TabSheet1");
  auto* inner = Add<TPanel>("Panel9", sheet, 5, 5, 50, 50);
  Add<TButton>("Button9", inner, 5, 5, 30, 20);
  TIDEComponentEditor* editor = Designer->FindComponentEditor(sheet);
  // A sheet has New Page at 0 and adds Delete Page at 1; the page control itself has only the
  // first.
  ASSERT_EQ(editor->GetVerbCount(), 2);
  EXPECT_EQ(editor->GetVerb(1), "Delete Page");
  editor->ExecuteVerb(1);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("TabSheet1")), nullptr);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Panel9")), nullptr);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Button9")), nullptr);
  // The selected sheet no longer exists, so the selection has to move to something that does.
  EXPECT_EQ(Designer->Control(), Pages);
}

TEST_F(PageEditors, NewPageFromASheetAddsToItsPageControl) {
  TTabSheet* sheet = AddSheet("TabSheet1");
  Designer->FindComponentEditor(sheet)->ExecuteVerb(0);
  auto* added = dynamic_cast<TTabSheet*>(Form->FindComponent(QStringLiteral("TabSheet2")));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->PageControl(), Pages);
}

TEST_F(PageEditors, RightClickingASheetTwiceShowsItsVerbsOnce) {
  TTabSheet* sheet = AddSheet("TabSheet1");
  QApplication::processEvents();
  auto* menu = new TPopupMenu(Form);
  auto* own = new TMenuItem(menu);
  own->SetCaption(QStringLiteral("Align..."));
  menu->Items()->Add(own);
  Designer->SetPopupMenu(menu);
  // The second round finds the menu that the first one filled. If the verbs were just inserted
  // again there would be five entries instead of three.
  for (int round = 0; round < 2; ++round) {
    Click(sheet, {20, 20}, {}, Qt::RightButton);
    menu->CloseMenu();
  }
  std::vector<std::string> captions;
  for (int i = 0; i < menu->Items()->Count(); ++i)
    captions.push_back(menu->Items()->Items(i)->Caption().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"New Page", "Delete Page", "Align..."}));
  EXPECT_EQ(Designer->Control(), sheet);
}

}  // namespace orv::test
