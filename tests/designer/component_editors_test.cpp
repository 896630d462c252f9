// Component editors: the registry, verbs heading the designer's context menu, the default
// action of a double click.

#include "form_designer_fixture.h"

#include "designer/component_editors.h"
#include "platform/gui/menus.h"

#include <QApplication>
#include <QMenu>

namespace orv::test {

namespace {

// Stands for a page control's editor: two verbs and no default action.
class TPanelTestEditor : public TIDEComponentEditor {
  // The verb list and the log line are overridden, but neither HasEditor nor Edit is. The double
  // click test relies on that.
  ORV_CLASS(TPanelTestEditor, TIDEComponentEditor)
public:
  explicit TPanelTestEditor(TComponent* AOwner) : TIDEComponentEditor(AOwner) {}
  // Both editor classes write here, so one list shows which editor ran and in what order. Being
  // static it outlives a test, and SetUp has to clear it.
  static inline std::vector<std::string> Log;
  int GetVerbCount() override { return 2; }
  String GetVerb(int Index) override {
    // There is no range check: an index other than 0 yields "Delete Page", so a caller has to stay
    // below GetVerbCount.
    return Index == 0 ? QStringLiteral("New Page") : QStringLiteral("Delete Page");
  }
  void ExecuteVerb(int Index) override {
    // The line holds the index and the component's name, for example "verb 1 Panel1", so a test
    // sees both which verb ran and on what.
    Log.push_back("verb " + std::to_string(Index) + " " + Component()->Name().toStdString());
  }
};

// Stands for an image list's editor: a default action.
class TTimerTestEditor : public TIDEComponentEditor {
  ORV_CLASS(TTimerTestEditor, TIDEComponentEditor)
public:
  explicit TTimerTestEditor(TComponent* AOwner) : TIDEComponentEditor(AOwner) {}
  bool HasEditor() override { return true; }
  void Edit() override {
    // The entry goes to the panel editor's log on purpose, so a double click that ran the wrong
    // editor would show up in the same list.
    TPanelTestEditor::Log.push_back("edit " + Component()->Name().toStdString());
  }
};

}  // namespace

ORV_IMPLEMENT_CLASS(TPanelTestEditor, "DesignerTests")
ORV_IMPLEMENT_CLASS(TTimerTestEditor, "DesignerTests")

class ComponentEditors : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    // Entries are made for component classes, not for instances: Panel1 gets its editor through
    // TCustomPanel and Timer1 through TTimer.
    RegisterComponentEditor(TCustomPanel::StaticClass(), TPanelTestEditor::StaticClass());
    RegisterComponentEditor(TTimer::StaticClass(), TTimerTestEditor::StaticClass());
    TPanelTestEditor::Log.clear();
    Menu = new TPopupMenu(Form);
    // The menu starts with one item of its own, so a test can tell the verbs put before it from
    // what the menu held already.
    auto* own = new TMenuItem(Menu);
    own->SetCaption(QStringLiteral("Align..."));
    Menu->Items()->Add(own);
    Designer->SetPopupMenu(Menu);
  }
  // Reads the items as they stand at the moment of the call, so verbs added by a right click are
  // included.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < Menu->Items()->Count(); ++i)
      captions.push_back(Menu->Items()->Items(i)->Caption().toStdString());
    return captions;
  }
  TPopupMenu* Menu = nullptr;
};

TEST_F(ComponentEditors, TheNearestRegisteredClassGivesTheEditor) {
  TIDEComponentEditor* editor = FindComponentEditor(Panel1, Designer);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassName(), "TPanelTestEditor");
  EXPECT_EQ(editor->Component(), Panel1);
  EXPECT_EQ(editor->Designer(), Designer);
  // One shared instance per editor class.
  EXPECT_EQ(FindComponentEditor(Panel1, nullptr), editor);
  // No entry covers a button, and the lookup answers null instead of a general editor, so callers
  // must test the result.
  EXPECT_EQ(FindComponentEditor(Button1, Designer), nullptr);
}

TEST_F(ComponentEditors, VerbsHeadTheContextMenuAndDoNotAccumulate) {
  using StrVec = std::vector<std::string>;
  // The second round is the real check. If the verbs of the first opening stayed, the list would
  // start with "New Page", "Delete Page" twice over.
  for (int round = 0; round < 2; ++round) {
    Click(Panel1, {150, 100}, {}, Qt::RightButton);
    EXPECT_EQ(Designer->Control(), Panel1);
    EXPECT_EQ(Captions(), (StrVec{"New Page", "Delete Page", "Align..."}));
    Menu->CloseMenu();
  }
  // The menu has been closed by now, yet its items still work. The verbs come first, so menu
  // position 1 is also verb index 1, which gives "verb 1 Panel1" in the log.
  Menu->Items()->Items(1)->Click();
  EXPECT_EQ(TPanelTestEditor::Log, StrVec{"verb 1 Panel1"});
}

TEST_F(ComponentEditors, AControlWithoutEditorShowsOnlyTheMenusItems) {
  Click(Button1, {5, 5}, {}, Qt::RightButton);
  EXPECT_EQ(Designer->Control(), Button1);
  EXPECT_EQ(Captions(), std::vector<std::string>{"Align..."});
  Menu->CloseMenu();
}

TEST_F(ComponentEditors, ARightClickWithoutMenuOnlySelects) {
  // Selecting must not depend on a menu being there, so the one from SetUp is taken away before
  // the click.
  Designer->SetPopupMenu(nullptr);
  Click(Panel1, {150, 100}, {}, Qt::RightButton);
  EXPECT_EQ(Designer->Control(), Panel1);
}

TEST_F(ComponentEditors, ADoubleClickRunsTheDefaultActionOnlyWhenThereIsOne) {
  TComponentContainer* icon = Designer->FindComponentContainer(Timer1);
  ASSERT_NE(icon, nullptr);
  // A double click arrives as press, release, double click, release, and the designer gets the
  // whole sequence, so the first press may select before the action runs.
  MousePress(icon, {5, 5});
  MouseRelease(icon, {5, 5});
  MouseDoubleClick(icon, {5, 5});
  MouseRelease(icon, {5, 5});
  // The panel's editor has verbs but no default action. The log ending with the timer's entry
  // alone shows that verb 0 is not run in its place.
  MousePress(Panel1, {150, 100});
  MouseRelease(Panel1, {150, 100});
  MouseDoubleClick(Panel1, {150, 100});
  MouseRelease(Panel1, {150, 100});
  EXPECT_EQ(TPanelTestEditor::Log, std::vector<std::string>{"edit Timer1"});
}

TEST_F(ComponentEditors, AFreedComponentLeavesNoReferenceInItsEditor) {
  // The editor is a shared instance and lives on after the panel, so it may still be asked for its
  // component after the Free.
  TIDEComponentEditor* editor = FindComponentEditor(Panel1, Designer);
  Panel1->Free();
  // Cleared so that nothing later in the fixture uses the freed panel.
  Panel1 = nullptr;
  EXPECT_EQ(editor->Component(), nullptr);
}

}  // namespace orv::test
