// The stand-alone IDE window: attaching it to a host's engine and giving the engine back, the
// dialog component that opens it, its caption, the code/design strip and the docked panels.

#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "designer/design_surface.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_library_browser.h"
#include "ide/ide_tool_palette.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_memo.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_scripter.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/forms.h"
#include "tests/control_input.h"
#include "tests/ide/window/window_fixture.h"

#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <QMenu>  // before menus.h, which keeps QPointer<QMenu>

#include "platform/gui/menus.h"

namespace orv::idetest {
namespace {

using IdeWindow = IdeWindowFixture;

// Joins the tab captions into one string, each in square brackets, so a single comparison checks
// their number, order and exact text. The brackets keep padding visible: a caption of " Code "
// gives "[ Code ]". A strip with no tabs gives an empty string.
std::string Tabs(TTabControl* ATabs) {
  std::string text;
  for (int i = 0; i < ATabs->Tabs()->Count(); ++i)
    text += '[' + ATabs->Tabs()->Strings(i).toStdString() + ']';
  return text;
}

TEST_F(IdeWindow, AttachingLendsTheEditorAndTakesTheEventsDetachingGivesThemBack) {
  FEngine->NewUnit(slPascal);
  auto* window = new TIDEEditorForm(FHost);
  window->AttachEngine(FEngine.get());
  // The memo is looked up by its component name and compared by address, so the engine must hold
  // this window's own memo, not merely one of the same kind.
  EXPECT_EQ(EngineMemo(FEngine.get()), window->FindComponent(QStringLiteral("IDEMemo1")));
  EXPECT_EQ(FEngine->DesignControl(), window->IDEFormDesignControl1);
  EXPECT_EQ(FEngine->TabControl(), window->TabControl1);
  EXPECT_EQ(FEngine->PaletteToolbar(), window->IDEPaletteToolbar2);
  EXPECT_EQ(window->IDEActions()->Engine(), FEngine.get());
  EXPECT_EQ(window->WatchesForm()->Engine(), FEngine.get());
  EXPECT_EQ(window->InspectorForm()->Engine(), FEngine.get());

  // The window's handlers run instead of the host's while attached; the running change is
  // passed on to the host's handler after the window's own.
  const int activeBefore = FEvents.ActiveFileChanged;
  // The count was read after attaching, so whatever the attach itself fired is left out. The new
  // unit must then add nothing to the host's count.
  FEngine->NewUnit(slPascal);
  EXPECT_EQ(FEvents.ActiveFileChanged, activeBefore);
  FEngine->SetProjectName(QStringLiteral("Renamed"));
  EXPECT_EQ(FEvents.ProjNameChanged, 0);
  // The event is called directly, as the engine would fire it, so no script has to run. The slot
  // now holds the window's handler, which shows or hides the watches and then calls the host's
  // handler it replaced.
  FEngine->OnRunningChanged(FEngine.get(), true);
  EXPECT_EQ(FEvents.RunningChanged, 1);
  EXPECT_TRUE(window->WatchesForm()->Visible()) << "running shows the watches";
  FEngine->OnRunningChanged(FEngine.get(), false);
  EXPECT_FALSE(window->WatchesForm()->Visible());

  window->DetachEngine();
  EXPECT_EQ(EngineMemo(FEngine.get()), FHostMemo);
  EXPECT_EQ(FEngine->DesignControl(), FHostSurface);
  EXPECT_EQ(FEngine->TabControl(), FHostTabs);
  EXPECT_EQ(FEngine->PaletteToolbar(), nullptr) << "the host had no tab-style palette";
  EXPECT_EQ(FEngine->ActiveFile(), nullptr) << "the window leaves no unit shown";
  // Detaching left no active file, so choosing the first unit is a real change and fires the event
  // once. That gives the host exactly one call more than it had before the window's own new unit.
  FEngine->SetActiveFile(FEngine->Files()->Items(0));
  EXPECT_EQ(FEvents.ActiveFileChanged, activeBefore + 1);
  FEngine->SetProjectName(QStringLiteral("Again"));
  // The count is 1 and not 2: the change to "Renamed" happened while the window held the event and
  // never reached the host.
  EXPECT_EQ(FEvents.ProjNameChanged, 1);
  FEngine->BeforeAddWatchDlg(FEngine.get());
  EXPECT_EQ(FEvents.BeforeAddWatch, 1);
  // The module and the panels keep their engine.
  EXPECT_EQ(window->IDEActions()->Engine(), FEngine.get());
  delete window;
}

TEST_F(IdeWindow, AttachingShowsTheActiveUnitElseTheMainUnitElseTheFirst) {
  // Two units are needed to tell the rules apart: the second is made the main unit, so picking it
  // cannot be mistaken for falling back to the first in the list.
  TIDEProjectFile* first = FEngine->NewUnit(slPascal);
  TIDEProjectFile* second = FEngine->NewUnit(slPascal);
  FEngine->SetMainUnit(second);
  // Clearing the active file takes away the first choice, which leaves the main unit to decide.
  FEngine->SetActiveFile(nullptr);
  auto* window = new TIDEEditorForm(FHost);
  window->AttachEngine(FEngine.get());
  EXPECT_EQ(FEngine->ActiveFile(), second);
  window->DetachEngine();
  // The detach has already cleared the active file. With the main unit gone too, the next attach
  // has nothing left to go by but the order of the files.
  FEngine->SetMainUnit(nullptr);
  window->AttachEngine(FEngine.get());
  EXPECT_EQ(FEngine->ActiveFile(), first);
  delete window;
}

TEST_F(IdeWindow, TheCaptionIsTheTitleWithTheProjectName) {
  auto* window = new TIDEEditorForm(FHost);
  // The title is a pattern whose %s stands for the engine's project name. Without an engine the
  // caption stays empty instead of showing the raw pattern. Later a change of either the name or
  // the pattern must rebuild it: "IDE [%s]" with the name "Lathe" gives "IDE [Lathe]".
  window->SetTitle(QStringLiteral("Veskarn Scripter IDE - %s"));
  EXPECT_EQ(window->Caption().toStdString(), "") << "no engine";
  FEngine->SetProjectName(QStringLiteral("Project1"));
  window->AttachEngine(FEngine.get());
  EXPECT_EQ(window->Caption().toStdString(), "Veskarn Scripter IDE - Project1");
  FEngine->SetProjectName(QStringLiteral("Lathe"));
  EXPECT_EQ(window->Caption().toStdString(), "Veskarn Scripter IDE - Lathe");
  window->SetTitle(QStringLiteral("IDE [%s]"));
  EXPECT_EQ(window->Caption().toStdString(), "IDE [Lathe]");
  delete window;
}

TEST_F(IdeWindow, TheDialogNeedsAnEngineAndShowsOneWindowPerEngine) {
  TIDEDialog dialog;
  // Show without an engine must throw EIDEException. Returning normally reaches the explicit
  // failure, and an exception of another type is not caught here and fails the test as well.
  try {
    dialog.Show();
    ADD_FAILURE() << "no exception";
  } catch (const EIDEException& e) {
    EXPECT_EQ(e.Message().toStdString(),
              "Engine component not defined in TIDEDialog component.");
  }
  EXPECT_EQ(dialog.Title().toStdString(), "Veskarn Scripter IDE - %s");
  dialog.SetEngine(FEngine.get());
  FEngine->SetProjectName(QStringLiteral("Project1"));
  TIDEEditorForm* first = dialog.Show();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Caption().toStdString(), "Veskarn Scripter IDE - Project1");
  EXPECT_TRUE(first->CloseAllOnExit());
  EXPECT_TRUE(first->DestroyOnClose());
  EXPECT_GT(FEngine->Files()->Count(), 0) << "showing gives an empty project its main unit";
  TIDEEditorForm* second = dialog.Show();
  EXPECT_EQ(second, first);
  int windows = 0;
  // Counting over the screen's list of forms also finds a window that Show created but did not
  // return, which comparing the two pointers would miss.
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (Is<TIDEEditorForm>(Screen->CustomForms(i))) ++windows;
  EXPECT_EQ(windows, 1);

  // Closing asks to save the changed units; "No" closes them and the window goes.
  for (int i = 0; i < 4; ++i) FDialogs->AnswerMessage(mrNo);
  first->Close();
  // Closing a window that is destroyed on close leaves its deletion pending. This call delivers
  // pending deletions at once; processEvents alone need not do so outside a running event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(EngineMemo(FEngine.get()), FHostMemo);
  windows = 0;
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (Is<TIDEEditorForm>(Screen->CustomForms(i))) ++windows;
  EXPECT_EQ(windows, 0);
}

// Modal to the windows open before it (the host is disabled meanwhile), not to those that open
// later: a form a script shows from the IDE stays usable.
TEST_F(IdeWindow, ExecuteShowsTheWindowModallyAndGivesTheEngineBackAfterwards) {
  TIDEDialog dialog;
  dialog.SetEngine(FEngine.get());
  // With this close action the window neither closes the units nor destroys itself when it closes,
  // as the checks inside the timer show. Execute frees it instead.
  dialog.SetIDECloseAction(icaNothing);
  FHost->Show();
  TIDEEditorForm* shown = nullptr;
  int handle = 0;
  // Both flags start at the opposite of what is expected, so a callback that never ran cannot pass
  // for a success.
  bool hostEnabled = true, laterEnabled = false;
  // Execute does not return until the window is closed, so the checks run from a timer set
  // beforehand, which fires inside its modal loop. The callback may hold the locals by reference
  // because Execute returns before they go out of scope.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < Screen->CustomFormCount() && !shown; ++i)
      shown = Is<TIDEEditorForm>(Screen->CustomForms(i));
    if (!shown) return;
    handle = ObjectToHandle(shown);
    EXPECT_FALSE(shown->DestroyOnClose());
    EXPECT_FALSE(shown->CloseAllOnExit());
    EXPECT_EQ(FEngine->DesignControl(), shown->IDEFormDesignControl1);
    hostEnabled = FHost->Enabled();
    TForm later(nullptr, 0);
    later.Show();
    // Enabled alone would not be enough: a window that is modal to the whole application blocks
    // the input of others without disabling them. The result is kept in a local because the later
    // form is destroyed when the callback ends.
    laterEnabled = later.Enabled() && !QGuiApplication::modalWindow();
    shown->Close();
  });
  dialog.Execute();
  ASSERT_NE(shown, nullptr) << "no IDE window";
  // The pointer may no longer be followed here, so the handle taken while the window was alive is
  // looked up instead. A null result means that the object is gone.
  EXPECT_EQ(HandleToObject(handle), nullptr) << "the window is freed";
  EXPECT_FALSE(hostEnabled) << "the host stayed usable while the IDE window was open";
  EXPECT_TRUE(laterEnabled) << "a window opened later is blocked";
  EXPECT_TRUE(FHost->Enabled());
  EXPECT_EQ(EngineMemo(FEngine.get()), FHostMemo);
  EXPECT_EQ(FEngine->DesignControl(), FHostSurface);
}

// Without a task bar button of its own the window belongs to the main form, which the window
// system keeps it over; with one it stands alone.
TEST_F(IdeWindow, OnlyAWindowWithItsOwnTaskBarButtonHasNoOwner) {
  std::unique_ptr<TCustomForm> made;
  // The main form belongs to the whole application and may already exist. One created here is
  // freed when the test ends; an existing one is used but not owned.
  if (!Application->MainForm()) made.reset(Application->CreateForm(TForm::StaticClass()));
  TForm* main = Application->MainForm();
  ASSERT_NE(main, nullptr);
  // A widget has no window handle until its native window exists. Showing the main form first
  // gives the owner check a real handle to compare with, instead of null.
  main->Show();
  const struct {
    bool ShowInTaskBar;
    bool Owned;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ShowInTaskBar ? "own button" : "no own button");
    TIDEDialog dialog;
    dialog.SetEngine(FEngine.get());
    dialog.SetIDECloseAction(icaNothing);
    dialog.SetShowInTaskBar(c.ShowInTaskBar);
    TIDEEditorForm* window = dialog.Show();
    ASSERT_NE(window, nullptr);
    // The transient parent is how Qt records the window that another is kept above. The case
    // without a task bar button expects the main form's window here, the other expects null.
    QWindow* owner = window->Widget()->windowHandle()->transientParent();
    EXPECT_EQ(owner, c.Owned ? main->Widget()->windowHandle() : nullptr);
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

TEST_F(IdeWindow, TheWindowGoesWithItsEngine) {
  TIDEDialog dialog;
  dialog.SetEngine(FEngine.get());
  TIDEEditorForm* window = dialog.Show();
  // The handle must be taken now, since after the deferred deletion the pointer can no longer be
  // used to ask whether the window lives.
  const int handle = ObjectToHandle(window);
  FEngine.reset();
  EXPECT_EQ(dialog.Engine(), nullptr);
  // The window can still be read here: losing the engine clears its reference at once, but the
  // window itself goes only when the deferred deletion is delivered below.
  EXPECT_EQ(window->Engine(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(HandleToObject(handle), nullptr) << "the window released itself";
}

TEST_F(IdeWindow, ADetachedWindowStaysWhenItsEngineGoes) {
  auto* window = new TIDEEditorForm(FHost);
  window->SetTitle(QStringLiteral("IDE - %s"));
  window->AttachEngine(FEngine.get());
  window->DetachEngine();
  // Detaching gives back the controls and events but not the window's knowledge of the engine, so
  // the caption still has a project name to show. It becomes empty once the engine itself is
  // destroyed.
  EXPECT_EQ(window->Caption().toStdString(), "IDE - Project1");
  const int handle = ObjectToHandle(window);
  FEngine.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // The handle still leads to the same object after pending deletions were delivered, which shows
  // that a detached window does not release itself along with the engine.
  EXPECT_EQ(HandleToObject(handle), window);
  EXPECT_EQ(window->Engine(), nullptr);
  EXPECT_EQ(window->Caption().toStdString(), "");
}

TEST_F(IdeWindow, AUnitWithoutFormShowsOnlyTheCodeTab) {
  auto* window = new TIDEEditorForm(FHost);
  // The strip's visibility follows the active file, not the engine alone. It is hidden before the
  // attach, appears when the attach activates the unit, and hides again when the detach leaves no
  // file active.
  EXPECT_FALSE(window->TabSet1->Visible()) << "no engine";
  FEngine->NewUnit(slPascal);
  window->AttachEngine(FEngine.get());
  EXPECT_TRUE(window->TabSet1->Visible());
  EXPECT_EQ(Tabs(window->TabSet1), "[ Code ]");
  EXPECT_EQ(window->TabSet1->TabIndex(), 0);
  window->DetachEngine();
  EXPECT_FALSE(window->TabSet1->Visible()) << "no active file";
  delete window;
}

TEST_F(IdeWindow, ClosingTheLastPanelOfASideCollapsesItAndShowingRestoresIt) {
  auto* window = new TIDEEditorForm(FHost);
  window->AttachEngine(FEngine.get());
  window->Show();
  // The events are processed before measuring, so that the width to be restored later comes from
  // the finished layout.
  QCoreApplication::processEvents();
  TPanel* left = window->FLeftPanel;
  const int width = left->Width();
  ASSERT_GT(width, 0);
  EXPECT_TRUE(window->FLeftSplitter->Visible());
  EXPECT_EQ(window->InspectorForm()->HostDockSite(), left);
  EXPECT_EQ(window->InspectorForm()->Align(), alClient);
  EXPECT_EQ(window->FBottomPanel->Height(), 0) << "the watches start hidden";
  EXPECT_FALSE(window->FBottomSplitter->Visible());

  window->InspectorForm()->Close();
  EXPECT_FALSE(window->InspectorForm()->Visible());
  EXPECT_EQ(left->Width(), 0);
  // A collapsed side keeps its former width in the panel's Tag. Closing the inspector moves the
  // width W there and sets the panel to 0; showing it again sets the panel back to W and the Tag
  // to 0.
  EXPECT_EQ(left->Tag(), width);
  EXPECT_FALSE(window->FLeftSplitter->Visible());

  window->acViewInspector->Execute();
  EXPECT_TRUE(window->InspectorForm()->Visible());
  EXPECT_EQ(left->Width(), width);
  EXPECT_EQ(left->Tag(), 0);
  EXPECT_TRUE(window->FLeftSplitter->Visible());
  // While the panel has no width, it and the splitter share the same left edge. A position equal
  // to the panel's width shows that the panel came back outside and the splitter inside it, not
  // the other way round.
  EXPECT_EQ(window->FLeftSplitter->Left(), width) << "the splitter stands right of the panel";

  // Undocking the palette empties the right side; docking it back restores the width.
  TPanel* right = window->FRightPanel;
  const int rightWidth = right->Width();
  // The floating window is 184 wide and 340 high at (50, 50). The side must come back at the width
  // measured before, whatever size the palette had while floating.
  window->PaletteForm()->ManualFloat(Bounds(50, 50, 184, 340));
  EXPECT_EQ(right->Width(), 0);
  EXPECT_TRUE(window->PaletteForm()->Floating());
  window->PaletteForm()->ManualDock(right);
  EXPECT_EQ(right->Width(), rightWidth);
  EXPECT_EQ(window->PaletteForm()->Align(), alClient);

  window->acViewWatches->Execute();
  EXPECT_GT(window->FBottomPanel->Height(), 0);
  EXPECT_TRUE(window->FBottomSplitter->Visible());
  delete window;
}

// The window made small and large again gives every pane its room back, and no splitter drag
// snaps a docked window shut (it would stay out of sight however large the window is made).
TEST_F(IdeWindow, PanesComeBackWhenTheWindowGrowsAndNoDragClosesOne) {
  auto* window = new TIDEEditorForm(FHost);
  window->AttachEngine(FEngine.get());
  FEngine->NewUnit(slPascal);
  window->SetBounds(20, 20, 1100, 760);
  window->Show();
  // The watches start hidden with a height of 0 and no visible splitter, so they must be opened
  // before the sizes are recorded and the splitters dragged.
  window->acViewWatches->Execute();
  QCoreApplication::processEvents();
  const auto resize = [&](int AWidth, int AHeight) {
    // The widget itself is resized, so the change arrives as a Qt resize event, the way it does
    // when the user drags the window's border.
    window->Widget()->resize(AWidth, AHeight);
    QCoreApplication::processEvents();
  };
  // The drags point toward each panel's own outer edge, and 2000 pixels is more than the window's
  // 1100 by 760. Without a lower bound each panel would therefore be squeezed to nothing.
  const struct {
    const char* Name;
    TPanel* Panel;
    TSplitter* Splitter;
    int DX, DY;
  } sides[] = {{"inspector", window->FLeftPanel, window->FLeftSplitter, -2000, 0},
               {"palette", window->FRightPanel, window->FRightSplitter, 2000, 0},
               {"watches", window->FBottomPanel, window->FBottomSplitter, 0, 2000}};
  const auto size = [](const auto& ASide) {
    // A side with a vertical drag is measured by its height, the others by their width. The
    // watches have a DY of 2000 and so give the panel's height.
    return ASide.DY ? ASide.Panel->Height() : ASide.Panel->Width();
  };
  std::vector<int> before;
  for (const auto& side : sides) before.push_back(size(side));
  resize(300, 200);
  resize(1100, 760);
  for (size_t i = 0; i < std::size(sides); ++i)
    EXPECT_EQ(size(sides[i]), before[i]) << sides[i].Name;
  EXPECT_GE(window->IDEMemo1->Width(), 300);
  EXPECT_GE(window->IDEMemo1->Height(), 200);

  for (const auto& side : sides) {
    SCOPED_TRACE(side.Name);
    ASSERT_TRUE(side.Splitter->Visible());
    test::DragSplitter(side.Splitter, side.DX, side.DY);
    // This is a lower bound and not an exact size, so the check does not depend on what the
    // earlier drags did to the layout.
    EXPECT_GE(size(side), side.Splitter->MinSize());
  }
  delete window;
}

// The toolkit always draws with a visual style: the inspector's rows lie on white, not on the
// panel's face.
TEST_F(IdeWindow, TheInspectorPanelsRowsLieOnWhite) {
  auto* window = new TIDEEditorForm(FHost);
  TIDEInspector* inspector = window->InspectorForm()->IDEInspector;
  // The colour is compared with plain white, not with a system colour that a theme could change.
  // The panel's colour must not be inherited either, or it would replace the white.
  EXPECT_EQ(inspector->Color(), TColor(0xFFFFFF));
  EXPECT_FALSE(inspector->ParentColor());
  inspector->SetBounds(0, 0, 200, 120);
  // Grabbing renders the widget without showing the window. In the 200 by 120 area the point (150,
  // 100) lies 20 pixels above the bottom edge.
  const QImage image = inspector->Widget()->grab().toImage();
  EXPECT_EQ(image.pixelColor(150, 100).rgb(), QColor(Qt::white).rgb()) << "below the rows";
  delete window;
}

// The completion list of the window's editor: 160 pixels high, at most 400 wide, with images.
TEST_F(IdeWindow, TheEditorsCompletionListHasTheWindowsSize) {
  auto* window = new TIDEEditorForm(FHost);
  // This refers to the settings inside the editor and must not be used after the window is
  // deleted.
  const auto& completion = window->IDEMemo1->Settings().AutoCompletion;
  EXPECT_EQ(completion.Height, 160);
  EXPECT_EQ(completion.MaxWidth, 400);
  EXPECT_TRUE(completion.AutoWidth) << "the width follows the entries up to the bound";
  EXPECT_TRUE(completion.ShowImages);
  delete window;
}

TEST_F(IdeWindow, ForcingTheOldPaletteHidesThePalettePanel) {
  auto* window = new TIDEEditorForm(FHost);
  EXPECT_FALSE(window->IDEPaletteToolbar2->Visible());
  window->SetForceOldPalette(true);
  EXPECT_TRUE(window->IDEPaletteToolbar2->Visible());
  EXPECT_FALSE(window->PaletteForm()->Visible());
  // The palette was the one panel docked on the right, so hiding it collapses that side as closing
  // it would.
  EXPECT_EQ(window->FRightPanel->Width(), 0);
  window->acViewPalette->Execute();
  EXPECT_FALSE(window->PaletteForm()->Visible()) << "Tool Palette does nothing then";
  delete window;
}

// Counts the classes the browser asks about and refuses the libraries it is told to.
struct TBrowserFilter : public TObject {
  TObject* Sender = nullptr;
  int Classes = 0;
  // The bool argument is left as it came in, so counting does not change which classes are listed.
  // Sender keeps the object that fired the latest call.
  void AcceptClass(TObject* ASender, TatClass*, bool&) {
    Sender = ASender;
    ++Classes;
  }
};

TEST_F(IdeWindow, TheLibraryBrowserListsTheScriptersClassesThroughTheDialogsFilters) {
  TIDEDialog dialog;
  dialog.SetEngine(FEngine.get());
  TBrowserFilter filter;
  dialog.OnAcceptClass = Bind<&TBrowserFilter::AcceptClass>(&filter);
  TIDEEditorForm* window = dialog.Show();
  ASSERT_NE(window->LibraryBrowser(), nullptr);
  EXPECT_EQ(window->LibraryBrowser()->Engine(), FEngine.get());
  EXPECT_FALSE(window->LibraryBrowser()->Visible());
  window->acViewLibraryBrowser->Execute();
  EXPECT_TRUE(window->LibraryBrowser()->Visible());
  EXPECT_GT(window->LibraryBrowser()->TreeView1()->Items()->Count(), 0);
  EXPECT_GT(filter.Classes, 0);
  // The handler was bound to the dialog, so it must see the dialog as the sender and not the
  // browser or the window that asked.
  EXPECT_EQ(filter.Sender, &dialog) << "the dialog fires its own event";
  window->DetachEngine();
  // Unlike the actions module and the docked panels, the browser gives up its engine on detaching.
  EXPECT_EQ(window->LibraryBrowser()->Engine(), nullptr);
  // With this off the units stay open on closing, so no question about saving comes up, for which
  // no answer has been queued.
  window->SetCloseAllOnExit(false);
  window->Close();
}

TEST_F(IdeWindow, CompileSaysSoAndCloseAllLeavesANewEmptyProject) {
  auto* window = new TIDEEditorForm(FHost);
  FEngine->CreateMainUnits(slPascal);
  window->AttachEngine(FEngine.get());
  TdmIDEActions* actions = window->IDEActions();
  // The answer for the message box is queued before compiling, because the box appears during
  // Execute.
  FDialogs->AnswerMessage(mrOk);
  // The enabled state is refreshed by hand, since the test does not wait for the application to
  // become idle.
  actions->UpdateActions();
  ASSERT_TRUE(actions->acCompile->Enabled());
  actions->acCompile->Execute();
  ASSERT_FALSE(FDialogs->Log().isEmpty());
  EXPECT_EQ(FDialogs->Log().last().toStdString(), "message: Information: Project compiled.");

  // Nothing changed since the units were made: they close without a question.
  actions->acCloseAll->Execute();
  // No answer is left over: the one queued was used by the compile message.
  EXPECT_EQ(FDialogs->Pending(), 0);
  EXPECT_EQ(FEngine->Files()->Count(), 0);
  EXPECT_EQ(FEngine->ActiveFile(), nullptr);
  delete window;
}

TEST_F(IdeWindow, MenusLinkToTheActions) {
  auto* window = new TIDEEditorForm(FHost);
  TMenuItem* items = window->MainMenu1->Items();
  ASSERT_EQ(items->Count(), 6);
  std::string captions;
  for (int i = 0; i < items->Count(); ++i)
    captions += items->Items(i)->Caption().toStdString() + ',';
  // The loop puts a comma after each caption, so the expected text ends with one. The ampersands
  // mark the access keys and are part of the captions.
  EXPECT_EQ(captions, "&File,Edit,View,&Run,Project,Tools,");
  // Entries are found by position, counted from zero: this is the fourth entry of View. An entry
  // inserted before it, or before those checked under Run, shifts these numbers.
  EXPECT_EQ(items->Items(2)->Items(3)->Action(), window->acViewLibraryBrowser);
  TMenuItem* run = items->Items(3);
  EXPECT_EQ(run->Items(0)->Action(), window->IDEActions()->acRun);
  EXPECT_EQ(run->Items(0)->Caption().toStdString(), "Run");
  EXPECT_TRUE(run->Items(2)->IsLine());
  delete window;
}

}  // namespace
}  // namespace orv::idetest
