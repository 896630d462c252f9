// Shortcuts, actions and action lists, menus and their Qt menus, and their form streaming.

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/forms.h"
#include "platform/gui/imglist.h"
#include "platform/gui/images.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QRegion>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Counts the events it gets, by sender name.
class THandlers : public TComponent {
  ORV_CLASS(THandlers, TComponent)
public:
  explicit THandlers(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Logs the sender's name, so a test can tell whether an item or its action was passed as the
  // sender; a sender that is no component is logged as a question mark.
  void MenuClick(TObject* Sender) {
    auto* c = Is<TComponent>(Sender);
    Log << (c ? c->Name() : QStringLiteral("?"));
  }
  // Sets the action to the value of Enable, so it enables as well as disables. The cast is
  // unchecked: bind this only to events whose sender is a TCustomAction.
  void DisableUpdate(TObject* Sender) { static_cast<TCustomAction*>(Sender)->SetEnabled(Enable); }
  // As a form does: owned components without a parent are streamed as its children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    // Components with a parent are skipped because that parent streams them. In MenuFormText the
    // root hands over MainMenu1 and ActionList1, while File1 and Action1 come out beneath those.
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent() && Root == this) Proc(Components(i));
  }
  QStringList Log;
  // What DisableUpdate gives the action on its next update; a change here has no effect until an
  // update runs.
  bool Enable = true;
};

}  // namespace

// Publishes the handlers by name, so that OnClick = MenuClick and OnExecute = MenuClick in a form
// text can be bound to the root object.
ORV_IMPLEMENT_PUBLISHED(THandlers, "MenusTest", ORV_METHOD(MenuClick),
                        ORV_METHOD(DisableUpdate))

namespace {

struct TShortCutCase {
  const char* Name;
  // A virtual key code; for letters and digits it is the character itself, as in 'S' or '7'.
  uint16_t Key;
  TShiftState Shift;
  const char* Text;
};
ORV_CASE_PRINTS_ITS_NAME(TShortCutCase)

class ShortCutTexts : public testing::TestWithParam<TShortCutCase> {};

// Takes each shortcut from key and shift state to text and back, then splits the value into its
// parts again. The lower-case pass shows that reading a text ignores case, although writing uses a
// fixed spelling.
TEST_P(ShortCutTexts, BothWays) {
  const TShortCutCase& c = GetParam();
  const TShortCut value = ShortCut(c.Key, c.Shift);
  EXPECT_EQ(ShortCutToText(value), QString::fromLatin1(c.Text));
  EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), value);
  EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text).toLower()), value);
  uint16_t key = 0;
  TShiftState shift;
  ShortCutToKey(value, key, shift);
  EXPECT_EQ(key, c.Key);
  EXPECT_EQ(shift, c.Shift);
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ShortCutTexts,
    testing::Values(TShortCutCase{"CtrlS", 'S', {ssCtrl}, "Ctrl+S"},
                    TShortCutCase{"ShiftCtrlF5", VK_F5, {ssShift, ssCtrl}, "Shift+Ctrl+F5"},
                    TShortCutCase{"AltDel", VK_DELETE, {ssAlt}, "Alt+Del"},
                    TShortCutCase{"Enter", VK_RETURN, {}, "Enter"},
                    TShortCutCase{"CtrlNumPlus", VK_ADD, {ssCtrl}, "Ctrl+Num +"},
                    TShortCutCase{"ShiftAltDigit", '7', {ssShift, ssAlt}, "Shift+Alt+7"},
                    TShortCutCase{"F12", VK_F12, {}, "F12"},
                    TShortCutCase{"CtrlPgDn", VK_NEXT, {ssCtrl}, "Ctrl+PgDn"}),
    test::CaseName());

TEST(ShortCuts, ValuesAndUnknownTexts) {
  // A shortcut is the key code plus a bit for each modifier: Ctrl adds 16384, so Ctrl+S is 16384 +
  // 83 = 16467, and Alt adds 32768, so Alt+X is 32768 + 88 = 32856. The value 0 means no shortcut,
  // which is also what an unreadable text gives.
  EXPECT_EQ(ShortCut('S', {ssCtrl}), 16467);
  EXPECT_EQ(ShortCut('X', {ssAlt}), 32856);
  EXPECT_EQ(ShortCut(0x1FF, {}), 0);  // not a key code
  EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+")), 0);
  EXPECT_EQ(TextToShortCut(QStringLiteral("Hyper+X")), 0);
  EXPECT_EQ(TextToShortCut(QString()), 0);
  // A modifier key on its own has no text, even though a value can be asked for.
  EXPECT_EQ(ShortCutToText(ShortCut(VK_SHIFT, {ssShift})), QString());
}

// ---- actions ----

TEST(Actions, ExecuteUpdateAndTheListsHandlers) {
  // The owner frees the list and the action, so neither is deleted here. It also collects the log,
  // whose size shows below whether the action's own handler ran.
  THandlers owner;
  auto* list = new TActionList(&owner);
  auto* action = new TAction(&owner);
  action->SetName(QStringLiteral("Action1"));
  action->SetActionList(list);
  action->OnExecute = Bind<&THandlers::MenuClick>(&owner);
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(owner.Log, QStringList{QStringLiteral("Action1")});

  // OnUpdate runs before a shortcut and can disable the action.
  action->SetShortCut(ShortCut('O', {ssCtrl}));
  action->OnUpdate = Bind<&THandlers::DisableUpdate>(&owner);
  owner.Enable = false;
  // The update sets Enabled to false before the key is acted on, so the shortcut is refused and
  // nothing is logged.
  EXPECT_FALSE(list->IsShortCut('O', {ssCtrl}));
  EXPECT_FALSE(action->Enabled());
  owner.Enable = true;
  // Starts from the owner and finds the action through its list. The action is still disabled at
  // this point; the update that precedes the shortcut enables it again, and the handler then runs
  // as the second log entry.
  EXPECT_TRUE(IsActionShortCut(&owner, 'O', {ssCtrl}));
  EXPECT_EQ(owner.Log.size(), 2);
  EXPECT_FALSE(list->IsShortCut('P', {ssCtrl}));

  // The list's OnExecute may take every action over.
  struct TListHandler : TObject {
    int Count = 0;
    void Execute(TBasicAction*, bool& Handled) {
      ++Count;
      // Setting Handled ends the execution at the list: Execute still returns true, but the
      // action's own handler is not called and the log stays at two entries.
      Handled = true;
    }
  } handler;
  list->OnExecute = Bind<&TListHandler::Execute>(&handler);
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(handler.Count, 1);
  EXPECT_EQ(owner.Log.size(), 2);

  // A suspended list updates nothing.
  owner.Enable = false;
  list->SetState(asSuspended);
  UpdateActionLists(&owner);
  // Enable is already false, so the action would be disabled if the suspended list had run its
  // update. The same call after the return to asNormal does disable it.
  EXPECT_TRUE(action->Enabled());
  list->SetState(asNormal);
  UpdateActionLists(&owner);
  EXPECT_FALSE(action->Enabled());
}

TEST(Actions, GroupsAndAutoCheck) {
  TComponent owner;
  auto* list = new TActionList(&owner);
  TAction* a[3];
  for (TAction*& action : a) {
    action = new TAction(&owner);
    action->SetActionList(list);
    // Actions that share a non-zero group index exclude each other: checking one unchecks the one
    // checked before.
    action->SetGroupIndex(1);
  }
  a[0]->SetChecked(true);
  a[1]->SetChecked(true);
  EXPECT_FALSE(a[0]->Checked());
  EXPECT_TRUE(a[1]->Checked());
  a[2]->SetAutoCheck(true);
  // The handler does nothing, so the check mark that appears after Execute can come only from
  // AutoCheck.
  a[2]->OnExecute = TNotifyEvent([](TObject*, TObject*) {}, nullptr);
  a[2]->Execute();
  EXPECT_TRUE(a[2]->Checked());
  EXPECT_FALSE(a[1]->Checked());
  // A deleted action leaves its list by itself: two of the three remain, and index 5 is out of
  // range and raises an error.
  delete a[1];
  EXPECT_EQ(list->ActionCount(), 2);
  EXPECT_THROW(list->Actions(5), EListError);
}

// ---- menus ----

// A menu bar File (Open, -, Exit) and Edit (Undo).
struct TMenuFixture {
  // Must stay the first member: members are initialized in order of declaration, and those below
  // pass its address as their owner. It frees the menu and its items when the fixture goes.
  THandlers owner;
  TMainMenu* menu = new TMainMenu(&owner);
  TMenuItem* file = new TMenuItem(&owner);
  TMenuItem* open = new TMenuItem(&owner);
  TMenuItem* line = new TMenuItem(&owner);
  TMenuItem* exit = new TMenuItem(&owner);
  TMenuItem* edit = new TMenuItem(&owner);
  TMenuItem* undo = new TMenuItem(&owner);

  TMenuFixture() {
    file->SetName(QStringLiteral("File1"));
    file->SetCaption(QStringLiteral("&File"));
    open->SetName(QStringLiteral("Open1"));
    open->SetCaption(QStringLiteral("&Open..."));
    open->SetShortCut(ShortCut('O', {ssCtrl}));
    // This caption is what makes the item a separator; it gets no name, shortcut or handler.
    line->SetCaption(cLineCaption);
    exit->SetName(QStringLiteral("Exit1"));
    exit->SetCaption(QStringLiteral("E&xit"));
    edit->SetName(QStringLiteral("Edit1"));
    edit->SetCaption(QStringLiteral("&Edit"));
    undo->SetName(QStringLiteral("Undo1"));
    undo->SetCaption(QStringLiteral("&Undo"));
    undo->SetShortCut(ShortCut('Z', {ssCtrl}));
    // The bar's entries are children of the menu's root item, Items(), and the other items hang
    // below File and Edit. Ownership is separate from this tree: the owner stays the same wherever
    // an item is added.
    menu->Items()->Add(file);
    menu->Items()->Add(edit);
    file->Add(open);
    file->Add(line);
    file->Add(exit);
    edit->Add(undo);
    for (TMenuItem* item : {open, exit, undo}) item->OnClick = Bind<&THandlers::MenuClick>(&owner);
  }
};

TEST(Menus, TreeOperations) {
  TMenuFixture f;
  EXPECT_EQ(f.menu->Items()->Count(), 2);
  // Find compares captions without their hot key mark and without regard to case, so exit matches
  // E&xit.
  EXPECT_EQ(f.file->Find(QStringLiteral("exit")), f.exit);
  EXPECT_EQ(f.exit->MenuIndex(), 2);
  EXPECT_EQ(f.exit->GetParentMenu(), f.menu);
  EXPECT_TRUE(f.line->IsLine());
  // An item has one parent at a time, so adding Open to Edit while it is still in File raises an
  // error instead of moving it.
  EXPECT_THROW(f.edit->Add(f.open), EMenuError);
  f.exit->SetMenuIndex(0);
  EXPECT_EQ(f.file->Items(0), f.exit);
  // FindItem reads its first argument as the second one says: a command number with fkCommand, a
  // shortcut value with fkShortCut.
  EXPECT_EQ(f.menu->FindItem(f.undo->Command(), fkCommand), f.undo);
  EXPECT_EQ(f.menu->FindItem(ShortCut('Z', {ssCtrl}), fkShortCut), f.undo);
  EXPECT_TRUE(f.menu->DispatchCommand(f.exit->Command()));
  EXPECT_EQ(f.owner.Log, QStringList{QStringLiteral("Exit1")});
  delete f.open;  // a freed item leaves its parent
  EXPECT_EQ(f.file->Count(), 2);
  // A single & marks the hot key and is dropped; a doubled one stands for a real & and becomes
  // one.
  EXPECT_EQ(StripHotkey(QStringLiteral("Save && &Exit")), QStringLiteral("Save & Exit"));
}

TEST(Menus, ShortCutsRunEnabledVisibleItems) {
  TMenuFixture f;
  // IsShortCut does more than ask: when it finds a usable item it clicks it, as the log entry
  // shows.
  EXPECT_TRUE(f.menu->IsShortCut('Z', {ssCtrl}));
  EXPECT_EQ(f.owner.Log, QStringList{QStringLiteral("Undo1")});
  f.undo->SetEnabled(false);
  EXPECT_FALSE(f.menu->IsShortCut('Z', {ssCtrl}));
  f.undo->SetEnabled(true);
  // Undo itself is enabled and visible here; hiding its parent is enough to take its shortcut out
  // of use.
  f.edit->SetVisible(false);
  EXPECT_FALSE(f.menu->IsShortCut('Z', {ssCtrl}));
  EXPECT_FALSE(f.menu->IsShortCut('Q', {ssCtrl}));
}

TEST(Menus, RadioItemsAndAutoCheck) {
  TMenuFixture f;
  TMenuItem* items[3];
  for (TMenuItem*& item : items) {
    item = new TMenuItem(&f.owner);
    item->SetRadioItem(true);
    // Radio items with the same group index under one parent exclude each other, so checking the
    // third clears the first.
    item->SetGroupIndex(2);
    f.edit->Add(item);
  }
  items[0]->SetChecked(true);
  items[2]->SetChecked(true);
  EXPECT_FALSE(items[0]->Checked());
  items[1]->SetAutoCheck(true);
  // No handler is attached: AutoCheck alone checks the item on a click, and the radio group then
  // clears the third.
  items[1]->Click();
  EXPECT_TRUE(items[1]->Checked());
  EXPECT_FALSE(items[2]->Checked());
}

TEST(Menus, ActionLinkedItemsFollowTheirAction) {
  TMenuFixture f;
  auto* action = new TAction(&f.owner);
  action->SetName(QStringLiteral("Action1"));
  action->SetCaption(QStringLiteral("&Reopen"));
  action->OnExecute = Bind<&THandlers::MenuClick>(&f.owner);
  TMenuItem* item = new TMenuItem(&f.owner);
  f.file->Add(item);
  // Linking takes over the action's caption, and later changes of the action, such as Enabled and
  // ShortCut, reach the item too.
  item->SetAction(action);
  EXPECT_EQ(item->Caption(), QStringLiteral("&Reopen"));
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  action->SetEnabled(true);
  action->SetShortCut(ShortCut('R', {ssCtrl}));
  EXPECT_EQ(item->ShortCut(), ShortCut('R', {ssCtrl}));
  item->Click();
  // The action is the sender its handler sees, so its name is logged although the item was
  // clicked.
  EXPECT_EQ(f.owner.Log, QStringList{QStringLiteral("Action1")});
  EXPECT_EQ(action->ActionComponent(), nullptr);  // only while it executes
  // The link is cleared when the action goes, so the item is left without a dangling pointer.
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  item->Click();  // no action, no handler: nothing happens
  EXPECT_EQ(f.owner.Log.size(), 1);
}

TEST(Menus, MenuBarShowsTheItemsAndClicksThem) {
  TMenuFixture f;
  QWidget window;
  QMenuBar* bar = f.menu->CreateMenuBar(&window);
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&File"));
  QMenu* fileMenu = bar->actions()[0]->menu();
  ASSERT_NE(fileMenu, nullptr);
  const QList<QAction*> entries = fileMenu->actions();
  ASSERT_EQ(entries.size(), 3);
  // Qt's menus show what follows the tab in the shortcut column, so the shortcut travels as part
  // of the entry's text.
  EXPECT_EQ(entries[0]->text(), QStringLiteral("&Open...\tCtrl+O"));
  EXPECT_TRUE(entries[1]->isSeparator());
  entries[2]->trigger();
  EXPECT_EQ(f.owner.Log, QStringList{QStringLiteral("Exit1")});

  // Changes reach the bar on the next turn of the event loop, or at once on request.
  f.edit->SetCaption(QStringLiteral("&Change"));
  f.menu->UpdateMenuBars();
  EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("&Change"));
  // Hiding a top-level item takes its entry out of the bar, so what was at index 1 moves to index
  // 0.
  f.file->SetVisible(false);
  QCoreApplication::processEvents();
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&Change"));
}

namespace {
// Samples the middle of the icon. An action without an icon gives 0, which can't equal a qRgb
// colour because qRgb sets the alpha to 255.
QRgb IconColour(QAction* Action) {
  const QImage image = Action->icon().pixmap(16, 16).toImage();
  return image.isNull() ? 0 : image.pixel(8, 8);
}

// Returns a new 16 by 16 bitmap of one colour; the caller owns it, and the test below keeps its
// bitmaps in unique_ptrs.
TBitmap* Square(TColor Colour) {
  auto* b = new TBitmap;
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(Colour);
  b->Canvas()->FillRect(Rect(0, 0, 16, 16));
  return b;
}
}  // namespace

TEST(Menus, ItemsShowTheirImageFromTheListInForceOrTheirBitmap) {
  TMenuFixture f;
  auto* images = new TImageList(&f.owner);
  std::unique_ptr<TBitmap> red(Square(clRed)), blue(Square(clBlue)), lime(Square(clLime));
  images->Add(red.get(), nullptr);
  images->Add(blue.get(), nullptr);
  f.menu->SetImages(images);
  // Index 1 is the second image added, so Open must show blue.
  f.open->SetImageIndex(1);
  f.exit->SetBitmap(lime.get());  // no image index: the item's own bitmap shows
  QWidget window;
  QMenuBar* bar = f.menu->CreateMenuBar(&window);
  QList<QAction*> entries = bar->actions()[0]->menu()->actions();
  EXPECT_EQ(IconColour(entries[0]), qRgb(0, 0, 255));
  EXPECT_EQ(IconColour(entries[2]), qRgb(0, 255, 0));
  // Sub-menu images of a parent item win over the menu's list.
  auto* other = new TImageList(&f.owner);
  // Red goes in twice because Open still has image index 1: the new list needs an image there, and
  // red tells it apart from the blue of the menu's list.
  other->Add(red.get(), nullptr);
  other->Add(red.get(), nullptr);
  f.file->SetSubMenuImages(other);
  f.menu->UpdateMenuBars();
  // The entries are fetched again after the update, so the check does not rely on action pointers
  // from before it.
  entries = bar->actions()[0]->menu()->actions();
  EXPECT_EQ(IconColour(entries[0]), qRgb(255, 0, 0));
  // An image list that goes is forgotten.
  other->Free();
  EXPECT_EQ(f.file->SubMenuImages(), nullptr);
  // Only a bitmap of the item's own counts as stored; an image that comes from a list by index
  // does not.
  EXPECT_FALSE(f.open->IsBitmapStored());
  EXPECT_TRUE(f.exit->IsBitmapStored());
}

TEST(Menus, MergedMenusShowTheirGroupsInTheBar) {
  TMenuFixture f;
  auto* help = new TMenuItem(&f.owner);
  help->SetCaption(QStringLiteral("&Help"));
  help->SetGroupIndex(9);
  f.edit->SetGroupIndex(1);
  f.menu->Items()->Add(help);
  auto* child = new TMainMenu(&f.owner);
  auto* childEdit = new TMenuItem(&f.owner);
  childEdit->SetCaption(QStringLiteral("&Edit here"));
  childEdit->SetGroupIndex(1);
  auto* window = new TMenuItem(&f.owner);
  window->SetCaption(QStringLiteral("&Window"));
  window->SetGroupIndex(5);
  child->Items()->Add(window);
  child->Items()->Add(childEdit);
  // Reads ShownItems, the merged view, and not Items, which merging leaves alone.
  auto captions = [&f] {
    QStringList list;
    for (TMenuItem* item : f.menu->ShownItems()) list << item->Caption();
    return list;
  };
  // Groups are put in ascending order and a child's group replaces the menu's group of the same
  // number. File has no group set and comes first, the child's group 1 takes the place of Edit,
  // Window (5) fits in between, and Help (9) stays last. The order in which the child added its
  // items does not matter.
  f.menu->Merge(child);
  EXPECT_EQ(captions(), (QStringList{"&File", "&Edit here", "&Window", "&Help"}));
  QWidget host;
  QMenuBar* bar = f.menu->CreateMenuBar(&host);
  EXPECT_EQ(bar->actions().size(), 4);
  // The items stay where they are.
  EXPECT_EQ(f.menu->Items()->Count(), 3);
  EXPECT_EQ(child->Items()->Count(), 2);
  f.menu->Unmerge(child);
  EXPECT_EQ(captions(), (QStringList{"&File", "&Edit", "&Help"}));
  f.menu->Merge(child);
  // Freeing a menu that is still merged undoes the merge, so the host returns to its own items.
  child->Free();
  EXPECT_EQ(captions(), (QStringList{"&File", "&Edit", "&Help"}));
}

TEST(Menus, AnAutoMergeMenuJoinsTheMainFormsBarWhileItsFormShows) {
  // The form created next has to become the main form, so none may be left from an earlier test.
  ASSERT_EQ(Application->MainForm(), nullptr);
  auto* main = As<TForm>(Application->CreateForm(TForm::StaticClass()));
  auto* mainMenu = new TMainMenu(main);
  auto* file = new TMenuItem(main);
  file->SetCaption(QStringLiteral("&File"));
  mainMenu->Items()->Add(file);
  main->SetMenu(mainMenu);
  auto* child = new TForm(nullptr, 0);
  auto* childMenu = new TMainMenu(child);
  auto* tools = new TMenuItem(child);
  tools->SetCaption(QStringLiteral("&Tools"));
  tools->SetGroupIndex(3);
  childMenu->Items()->Add(tools);
  // With AutoMerge the child form's menu is merged when the form is shown and taken out when it is
  // hidden or freed, without a call to Merge.
  childMenu->SetAutoMerge(true);
  child->SetMenu(childMenu);
  auto shown = [mainMenu] { return int(mainMenu->ShownItems().size()); };
  main->Show();
  child->Show();
  EXPECT_EQ(shown(), 2);
  // The window that shows a menu: the form of its own bar, the main form for a merged one.
  EXPECT_EQ(mainMenu->WindowHandle(), main->Handle());
  EXPECT_EQ(childMenu->WindowHandle(), main->Handle());
  child->Hide();
  EXPECT_EQ(shown(), 1);
  child->Show();
  child->Free();
  EXPECT_EQ(shown(), 1);
  // Frees the main form so that the application has none again, the state this test asserts at its
  // start.
  main->Free();
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Menus, AMainMenusWindowHandleIsTheFormThatShowsIt) {
  TForm form(nullptr, 0);
  TMainMenu menu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption(QStringLiteral("&File"));
  menu.Items()->Add(file);
  // Being owned by the form is not enough: until SetMenu links the two, the menu has no window.
  EXPECT_EQ(menu.WindowHandle(), 0);
  form.SetMenu(&menu);
  form.Show();
  EXPECT_NE(form.Handle(), 0);
  EXPECT_EQ(menu.WindowHandle(), form.Handle());
  form.SetMenu(nullptr);
  EXPECT_EQ(menu.WindowHandle(), 0);
}

// A main menu freed while its form shows (a script's M.Free) takes its bar away, and the form
// lets it go without reaching into the menu, whose own parts are gone by then.
TEST(Menus, AMainMenuFreedWhileItsFormShowsTakesItsBarAway) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 200);
  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption(QStringLiteral("&File"));
  menu->Items()->Add(file);
  form.SetMenu(menu);
  form.Show();
  // Measured while the bar is there. The height must be the same once the bar is gone, so the
  // window has to give up the bar's space and not add it to the client area.
  const int clientHeight = form.ClientHeight();
  ASSERT_GT(form.ClientOffset().Y, 0);
  menu->Free();
  EXPECT_EQ(form.Menu(), nullptr);
  EXPECT_EQ(form.ClientOffset().Y, 0);
  EXPECT_EQ(form.ClientHeight(), clientHeight);
  // Repeats the unlinking on a form that already let go of the freed menu; it must not touch that
  // menu.
  form.SetMenu(nullptr);
}

namespace {
// The parts of a widget its paint events covered.
struct TPaintedParts : QObject {
  QRegion Painted;
  // Adds up the regions of all paint events and returns false, so the widget still gets each event
  // and paints as usual.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
    return false;
  }
};
}  // namespace

// A form's client area starts below its menu bar: a control drawn on the form (a label whose
// caption a handler sets) is repainted where it shows, not a bar's height above it.
TEST(Menus, AControlOnAFormWithAMenuBarIsRepaintedWhereItShows) {
  TForm form(nullptr, 0);
  form.SetBounds(0, 0, 300, 200);
  TMainMenu menu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption(QStringLiteral("&File"));
  menu.Items()->Add(file);
  form.SetMenu(&menu);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(8, 8, 40, 13);
  label->SetCaption(QStringLiteral("Label1"));
  form.Show();
  // Lets the paints of the first showing pass before the filter goes in; otherwise they would
  // cover the label's place and the test would pass without a proper repaint.
  QTest::qWait(20);
  const int bar = form.ClientOffset().Y;
  ASSERT_GT(bar, 0);
  TPaintedParts parts;
  form.Widget()->installEventFilter(&parts);
  label->SetCaption(QStringLiteral("A longer caption"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !parts.Painted.isEmpty(); }));
  const TRect r = label->BoundsRect();
  // The label's bounds are relative to the client area, while paint regions count from the top of
  // the widget. With a bar 20 pixels high, a label at Top 8 shows at 28. The bounds are read after
  // the caption is set, so a change of size is included.
  const QRect shown(r.Left, r.Top + bar, r.Width(), r.Height());
  EXPECT_TRUE(parts.Painted.contains(shown))
      << "painted " << parts.Painted.boundingRect().y() << ", shown at " << shown.y();
  form.Widget()->removeEventFilter(&parts);
}

// A form's menu bar makes the window taller, not placed otherwise: shown at the same place,
// a form with a menu and one without stand where each other stands.
TEST(Menus, AMenuBarLeavesTheFormWhereItIsPlaced) {
  // Returns the top left corner of the window frame. Menu and item are created in both runs, so
  // that linking the menu is the only difference between them.
  auto place = [](bool AWithMenu) {
    TForm form(nullptr, 0);
    TMainMenu menu(&form);
    auto* file = new TMenuItem(&form);
    file->SetCaption(QStringLiteral("&File"));
    menu.Items()->Add(file);
    form.SetBounds(100, 100, 300, 200);
    if (AWithMenu) form.SetMenu(&menu);
    form.Show();
    QTest::qWait(20);
    const QRect frame = form.Widget()->frameGeometry();
    // The menu is declared after the form and so is destroyed first; unlinking it here means the
    // form does not hold it at that point.
    form.SetMenu(nullptr);
    return frame.topLeft();
  };
  const QPoint plain = place(false);
  EXPECT_EQ(place(true), plain);
}

TEST(Menus, PopupMenuShowsWithoutBlocking) {
  THandlers owner;
  auto* popup = new TPopupMenu(&owner);
  popup->SetName(QStringLiteral("Popup1"));
  auto* copy = new TMenuItem(&owner);
  copy->SetName(QStringLiteral("Copy1"));
  copy->SetCaption(QStringLiteral("&Copy"));
  copy->OnClick = Bind<&THandlers::MenuClick>(&owner);
  popup->Items()->Add(copy);
  popup->OnPopup = Bind<&THandlers::MenuClick>(&owner);
  // Returns while the menu is still open, so the test can go on to inspect it and trigger its
  // entry. OnPopup has run by then, which puts Popup1 before Copy1 in the log.
  popup->Popup(100, 100);
  ASSERT_NE(popup->QtMenu(), nullptr);
  EXPECT_TRUE(popup->QtMenu()->isVisible());
  EXPECT_EQ(popup->PopupPoint(), Point(100, 100));
  popup->QtMenu()->actions()[0]->trigger();
  popup->CloseMenu();
  EXPECT_EQ(owner.Log, (QStringList{QStringLiteral("Popup1"), QStringLiteral("Copy1")}));
}

// An item's click that lets the application run, as a designer's verb does, finds its menu
// still there: the menu closed before the click, but goes only with the next popup.
TEST(Menus, APopupMenuOutlivesTheClickOfItsItem) {
  struct TPumpingClick : TObject {
    // Becomes null by itself when the menu is deleted, so it can be tested without touching a menu
    // that may be gone.
    QPointer<QMenu> Menu;
    bool MenuThere = false;
    void Click(TObject*) {
      // Runs pending events in the middle of the click, which gives a deletion queued when the
      // menu closed its chance to happen.
      Application->ProcessMessages();
      MenuThere = !Menu.isNull();
    }
  } click;
  THandlers owner;
  auto* popup = new TPopupMenu(&owner);
  auto* item = new TMenuItem(&owner);
  item->SetCaption(QStringLiteral("New Page"));
  item->OnClick = Bind<&TPumpingClick::Click>(&click);
  popup->Items()->Add(item);
  popup->Popup(100, 100);
  QMenu* menu = popup->QtMenu();
  ASSERT_NE(menu, nullptr);
  // Can be set only now, because the Qt menu comes into being with Popup.
  click.Menu = menu;
  // A real mouse click and not trigger(), so that the menu closes itself around the click as it
  // does for a user.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(click.MenuThere);
  EXPECT_FALSE(menu->isVisible());
  popup->Popup(100, 100);
  EXPECT_TRUE(click.Menu.isNull()) << "the next popup makes a menu of its own";
}

// A form text with a menu and an action list, read and written back.
const char* const MenuFormText =
    "object Handlers1: THandlers\r\n"
    "  object MainMenu1: TMainMenu\r\n"
    "    object File1: TMenuItem\r\n"
    "      Caption = '&File'\r\n"
    "      object Open1: TMenuItem\r\n"
    "        Action = Action1\r\n"
    "      end\r\n"
    "      object N1: TMenuItem\r\n"
    "        Caption = '-'\r\n"
    "      end\r\n"
    "      object Exit1: TMenuItem\r\n"
    "        Caption = 'E&xit'\r\n"
    "        ShortCut = 32856\r\n"
    "        OnClick = MenuClick\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object ActionList1: TActionList\r\n"
    "    object Action1: TAction\r\n"
    "      Category = 'File'\r\n"
    "      Caption = '&Open...'\r\n"
    "      ShortCut = 16463\r\n"
    "      OnExecute = MenuClick\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

TEST(Menus, StreamInFormTextAndWriteBackTheSame) {
  RegisterClass(THandlers::StaticClass());
  THandlers root;
  // The text is first turned into the binary form, which is what the reader takes.
  TMemoryStream input(ObjectTextToBinary(QString::fromLatin1(MenuFormText)));
  TReader(input).ReadRootComponent(&root);
  auto* menu = Is<TMainMenu>(root.FindComponent(QStringLiteral("MainMenu1")));
  auto* open = Is<TMenuItem>(root.FindComponent(QStringLiteral("Open1")));
  auto* action = Is<TAction>(root.FindComponent(QStringLiteral("Action1")));
  ASSERT_TRUE(menu && open && action);
  EXPECT_EQ(menu->Items()->Count(), 1);
  EXPECT_EQ(menu->Items()->Items(0)->Count(), 3);
  // Open1 names Action1 before the text has defined it, so the reference can be resolved only
  // after the action list is read.
  EXPECT_EQ(open->Action(), action);
  EXPECT_EQ(open->Caption(), QStringLiteral("&Open..."));
  EXPECT_EQ(action->ActionList(), root.FindComponent(QStringLiteral("ActionList1")));
  // The shortcut checks also run the items, which proves that the handler names were bound. 16463
  // is 16384 + 79, Ctrl+O, and belongs to the action, so Action1 is logged and not Open1; 32856 is
  // Alt+X on Exit1.
  EXPECT_TRUE(menu->IsShortCut('O', {ssCtrl}));
  EXPECT_TRUE(menu->IsShortCut('X', {ssAlt}));
  EXPECT_EQ(root.Log, (QStringList{QStringLiteral("Action1"), QStringLiteral("Exit1")}));

  TMemoryStream output;
  TWriter(output).WriteRootComponent(&root);
  // Open1 must come out with its Action line alone: the caption and shortcut it took from the
  // action are not written as its own.
  EXPECT_EQ(ObjectBinaryToText(output.Bytes()), QString::fromLatin1(MenuFormText));
}

}  // namespace

namespace {

// Parent decides where the item shows, while Owner is what frees it; the returned pointer is for
// further set-up only.
TMenuItem* AddItem(TComponent* Owner, TMenuItem* Parent, const char* Caption) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(QString::fromLatin1(Caption));
  Parent->Add(item);
  return item;
}

// A shown menu gives its items hot keys on screen where AutoHotkeys is automatic, leaving the
// captions as set; AutoLineReduction maManual keeps leading and doubled separators.
TEST(Menus, AShownMenuGetsHotKeysAndKeepsItsLinesAsItsFlagsSay) {
  struct TCase {
    const char* Name;
    TMenuAutoFlag Hotkeys, Lines;
    QStringList Texts;
    int ShownSeparators;
  };
  // With automatic hot keys Open gets O, Overwrite finds O taken and gets v, and Save keeps the S
  // it was given. Of the three separators the leading one and one of the doubled pair go, which
  // leaves 1; the manual case shows all 3.
  const TCase cases[] = {
      {"automatic", maAutomatic, maAutomatic,
       {QStringLiteral("&Open"), QStringLiteral("O&verwrite"), QStringLiteral("&Save")}, 1},
      {"manual", maManual, maManual,
       {QStringLiteral("Open"), QStringLiteral("Overwrite"), QStringLiteral("&Save")}, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THandlers owner;
    auto* popup = new TPopupMenu(&owner);
    popup->SetAutoHotkeys(c.Hotkeys);
    popup->SetAutoLineReduction(c.Lines);
    AddItem(&owner, popup->Items(), "-");
    AddItem(&owner, popup->Items(), "Open");
    AddItem(&owner, popup->Items(), "-");
    AddItem(&owner, popup->Items(), "-");
    TMenuItem* overwrite = AddItem(&owner, popup->Items(), "Overwrite");
    AddItem(&owner, popup->Items(), "&Save");
    popup->Popup(100, 100);
    QMenu* menu = popup->QtMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    int separators = 0;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text();
      else if (!menu->actionGeometry(action).isEmpty()) ++separators;
    }
    EXPECT_EQ(texts, c.Texts);
    EXPECT_EQ(separators, c.ShownSeparators);
    EXPECT_EQ(overwrite->Caption(), QStringLiteral("Overwrite"));
    popup->CloseMenu();
  }
}

// An item's image list is its nearest parent's SubMenuImages, else the menu's Images.
TEST(Menus, GetImageListTakesTheNearestParentsSubMenuImages) {
  THandlers owner;
  auto* popup = new TPopupMenu(&owner);
  auto* menuImages = new TImageList(&owner);
  auto* subImages = new TImageList(&owner);
  popup->SetImages(menuImages);
  TMenuItem* file = AddItem(&owner, popup->Items(), "File");
  TMenuItem* recent = AddItem(&owner, file, "Recent");
  TMenuItem* last = AddItem(&owner, recent, "Last");
  // File sits directly under the root item, which has no SubMenuImages, so the search ends at the
  // menu's Images.
  EXPECT_EQ(file->GetImageList(), menuImages);
  EXPECT_EQ(last->GetImageList(), menuImages);
  file->SetSubMenuImages(subImages);
  EXPECT_EQ(recent->GetImageList(), subImages);
  // Recent has no list of its own, so the search goes on up to File.
  EXPECT_EQ(last->GetImageList(), subImages);
  EXPECT_EQ(file->GetImageList(), menuImages) << "its own SubMenuImages are its items'";
  // With neither a parent nor a menu there is nothing to take a list from, so the result is null.
  TMenuItem* loose = new TMenuItem(&owner);
  EXPECT_EQ(loose->GetImageList(), nullptr);
}

// tbLeftButton: the right button chooses nothing; tbRightButton: either button chooses.
TEST(Menus, TrackButtonLeftIgnoresTheRightButton) {
  for (TTrackButton track : {tbLeftButton, tbRightButton}) {
    SCOPED_TRACE(int(track));
    THandlers owner;
    auto* popup = new TPopupMenu(&owner);
    popup->SetTrackButton(track);
    TMenuItem* item = AddItem(&owner, popup->Items(), "Copy");
    item->SetName(QStringLiteral("Copy1"));
    item->OnClick = Bind<&THandlers::MenuClick>(&owner);
    popup->Popup(100, 100);
    QMenu* menu = popup->QtMenu();
    ASSERT_NE(menu, nullptr);
    const QPoint at = menu->actionGeometry(menu->actions()[0]).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    // The right click comes first in both rounds: it chooses nothing with tbLeftButton and logs
    // one click with tbRightButton.
    EXPECT_EQ(owner.Log.size(), track == tbLeftButton ? 0 : 1);
    if (track == tbLeftButton) {
      // The ignored right click must also leave the menu open, since this left click goes to the
      // same place in it.
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      QCoreApplication::processEvents();
      EXPECT_EQ(owner.Log, QStringList{QStringLiteral("Copy1")});
    }
    popup->CloseMenu();
  }
}

}  // namespace
