// The page control and sheet editors, on small stand-ins that publish what they use.

#include "form_designer_fixture.h"

#include "designer/component_editors.h"
#include "platform/classes/typinfo.h"

#include <QApplication>

namespace orv::test {

namespace {

class TFakePageControl : public TWinControl {
  ORV_CLASS(TFakePageControl, TWinControl)
public:
  explicit TFakePageControl(TComponent* AOwner) : TWinControl(AOwner) {}
  TWinControl* ActivePage() const { return FActivePage; }
  void SetActivePage(TWinControl* Value) {
    if (FActivePage) FActivePage->RemoveFreeNotification(this);
    FActivePage = Value;
    if (Value) Value->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActivePage) FActivePage = nullptr;
  }

private:
  TWinControl* FActivePage = nullptr;
};

class TFakeTabSheet : public TWinControl {
  ORV_CLASS(TFakeTabSheet, TWinControl)
public:
  explicit TFakeTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    SetControlStyle(style);
  }
  TWinControl* PageControl() const { return FPageControl; }
  void SetPageControl(TWinControl* Value) {
    FPageControl = Value;
    SetParent(Value);
  }

private:
  TWinControl* FPageControl = nullptr;
};

// The editors as registered for the real classes, creating stand-in sheets.
class TFakePagesEditor : public TPageControlIDEEditor {
  ORV_CLASS(TFakePagesEditor, TPageControlIDEEditor)
public:
  explicit TFakePagesEditor(TComponent* AOwner) : TPageControlIDEEditor(AOwner) {}
  String SheetClassName() const override { return QStringLiteral("TFakeTabSheet"); }
};

class TFakeSheetEditor : public TTabSheetIDEEditor {
  ORV_CLASS(TFakeSheetEditor, TTabSheetIDEEditor)
public:
  explicit TFakeSheetEditor(TComponent* AOwner) : TTabSheetIDEEditor(AOwner) {}
  String SheetClassName() const override { return QStringLiteral("TFakeTabSheet"); }
};

}  // namespace

ORV_IMPLEMENT_PUBLISHED(TFakePageControl, "DesignerTests",
                        ORV_PROPERTY(ActivePage, ActivePage, SetActivePage))
ORV_IMPLEMENT_PUBLISHED(TFakeTabSheet, "DesignerTests",
                        ORV_PROPERTY(PageControl, PageControl, SetPageControl),
                        ORV_PROPERTY(Caption, Caption, SetCaption))
ORV_IMPLEMENT_CLASS(TFakePagesEditor, "DesignerTests")
ORV_IMPLEMENT_CLASS(TFakeSheetEditor, "DesignerTests")

class PageEditors : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    RegisterClasses({TFakePageControl::StaticClass(), TFakeTabSheet::StaticClass()});
    RegisterComponentEditor(TFakePageControl::StaticClass(), TFakePagesEditor::StaticClass());
    RegisterComponentEditor(TFakeTabSheet::StaticClass(), TFakeSheetEditor::StaticClass());
    Pages = Add<TFakePageControl>("PageControl1", Form, 220, 60, 170, 150);
    Pages->HandleNeeded();
  }
  TFakeTabSheet* AddSheet(const char* AName) {
    auto* sheet = new TFakeTabSheet(Form);
    sheet->SetName(QString::fromLatin1(AName));
    sheet->SetPageControl(Pages);
    sheet->HandleNeeded();
    return sheet;
  }
  TFakePageControl* Pages = nullptr;
};

TEST_F(PageEditors, NewPageFillsTheFirstGap) {
  AddSheet("TabSheet1");
  AddSheet("TabSheet3");
  TIDEComponentEditor* editor = Designer->FindComponentEditor(Pages);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->GetVerbCount(), 1);
  EXPECT_EQ(editor->GetVerb(0), "New Page");
  editor->ExecuteVerb(0);
  auto* sheet = dynamic_cast<TFakeTabSheet*>(Form->FindComponent(QStringLiteral("TabSheet2")));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Caption(), "TabSheet2");
  EXPECT_EQ(sheet->PageControl(), Pages);
  EXPECT_EQ(Pages->ActivePage(), sheet);
  EXPECT_EQ(Designer->Component(), sheet);
}

TEST_F(PageEditors, DeletePageSelectsThePageControlAndFreesTheSheetWithItsControls) {
  TFakeTabSheet* sheet = AddSheet("TabSheet1");
  auto* inner = Add<TPanel>("Panel9", sheet, 5, 5, 50, 50);
  Add<TButton>("Button9", inner, 5, 5, 30, 20);
  TIDEComponentEditor* editor = Designer->FindComponentEditor(sheet);
  ASSERT_EQ(editor->GetVerbCount(), 2);
  EXPECT_EQ(editor->GetVerb(1), "Delete Page");
  editor->ExecuteVerb(1);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("TabSheet1")), nullptr);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Panel9")), nullptr);
  EXPECT_EQ(Form->FindComponent(QStringLiteral("Button9")), nullptr);
  EXPECT_EQ(Designer->Control(), Pages);
}

TEST_F(PageEditors, NewPageFromASheetAddsToItsPageControl) {
  TFakeTabSheet* sheet = AddSheet("TabSheet1");
  Designer->FindComponentEditor(sheet)->ExecuteVerb(0);
  auto* added = dynamic_cast<TFakeTabSheet*>(Form->FindComponent(QStringLiteral("TabSheet2")));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->PageControl(), Pages);
}

TEST(BuiltInEditors, CoverPageControlsAndSheetsByName) {
  RegisterBuiltInComponentEditors();
  // No page control class is linked here: the registry knows the names alone.
  auto* owner = new TComponent(nullptr);
  EXPECT_EQ(FindComponentEditor(owner, nullptr), nullptr);
  owner->Free();
}

}  // namespace orv::test
