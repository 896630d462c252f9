/*
 * Builds the IDE window in its constructor, then exchanges editor parts and event handlers with an
 * engine in AttachEngine and DetachEngine. Between these two calls the engine's events drive the
 * window: they refresh the tab strip, pick the front view, show the watches and update the
 * actions, while a click on the strip goes back to the active file as its view mode. FAttached
 * marks that span, and the FOld fields hold what DetachEngine must return. Changes to the docked
 * forms end in UpdateDockPanel, which opens or collapses the side panel. Closing asks its
 * questions first, waits for a run to unwind, and only then lets the window go.
 */
#include "ide/ide_editor_form.h"

#include "designer/design_surface.h"
#include "designer/designer_form_building.h"
#include "ide/ide_actions.h"
#include "ide/ide_engine.h"
#include "ide/ide_library_browser.h"
#include "ide/ide_tool_palette.h"
#include "ide/ide_memo.h"
#include "ide/ide_panel_forms.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/drag.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/sysutils.h"
#include "source/core/scripter.h"
#include "source/memo/memo_settings.h"

#include <QMenu>  // before menus.h, which keeps QPointer<QMenu>

#include "platform/gui/menus.h"
#include "platform/rtl/scope_guard.h"

#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEEditorForm, "fIDEEditor")

using designer_forms::Place;
using designer_forms::PlaceOnBar;

namespace {

// A tool button that follows its action: enabled state, hint and image, and a click executes
// the action (its hint falls back to the caption).
class TEditorToolButtonLink : public TBasicActionLink {
  ORV_CLASS(TEditorToolButtonLink, TBasicActionLink)
public:
  TEditorToolButtonLink(TToolButton* AButton, TAction* AAction)
      : TBasicActionLink(AButton), FButton(AButton) {
    // The present state is copied by hand once, so a button is right from the moment it appears.
    // The fallback to the caption is applied only here; a hint that arrives later through SetHint
    // is taken as it is, even when empty.
    SetAction(AAction);
    SetEnabled(AAction->Enabled());
    SetHint(AAction->Hint().isEmpty() ? AAction->Caption() : AAction->Hint());
    SetImageIndex(AAction->ImageIndex());
  }
  void SetEnabled(bool Value) override { FButton->SetEnabled(Value); }
  void SetHint(const String& Value) override { FButton->SetHint(Value); }
  void SetImageIndex(int Value) override { FButton->SetImageIndex(Value); }

private:
  // Not owned: the window owns the button, and the link only writes to it.
  TToolButton* FButton;
};

ORV_IMPLEMENT_CLASS(TEditorToolButtonLink, "fIDEEditor")

// The links live as long as their buttons: the window owns both through this holder.
class TToolButtonLinks : public TComponent {
  ORV_CLASS(TToolButtonLinks, TComponent)
public:
  using TComponent::TComponent;
  ~TToolButtonLinks() override {
    for (TEditorToolButtonLink* link : FLinks) delete link;
  }
  // Takes ownership of the link, which the destructor deletes.
  void Add(TEditorToolButtonLink* ALink) { FLinks.push_back(ALink); }

  // One handler serves all the tool bar buttons: the sender is looked up among the links by their
  // client, and the action of the matching link is executed. A link without an action is passed
  // over.
  void Click(TObject* Sender) {
    for (TEditorToolButtonLink* link : FLinks)
      if (link->Client() == Sender && link->Action()) link->Action()->Execute();
  }

private:
  std::vector<TEditorToolButtonLink*> FLinks;
};

ORV_IMPLEMENT_CLASS(TToolButtonLinks, "fIDEEditor")

TMenuItem* AddMenu(TComponent* AOwner, TMenuItem* AParent, const char* ACaption) {
  // AOwner decides how long the item lives, AParent only where it is shown. The new item is
  // returned so that its entries can be added under it.
  auto* item = new TMenuItem(AOwner);
  item->SetCaption(QString::fromLatin1(ACaption));
  AParent->Add(item);
  return item;
}

// Menu entries by action; nullptr stands for a separator.
void AddMenuItems(TComponent* AOwner, TMenuItem* AParent,
                  std::initializer_list<TBasicAction*> AActions) {
  for (TBasicAction* action : AActions) {
    auto* item = new TMenuItem(AOwner);
    // An entry with an action gets no caption here, since it takes its text and state from the
    // action. Only the separator has to be given one.
    if (action) item->SetAction(action);
    else item->SetCaption(cLineCaption);
    AParent->Add(item);
  }
}

}  // namespace

TIDEEditorForm::TIDEEditorForm(TComponent* AOwner, bool AShowInTaskBar)
    : TForm(AOwner, 0), FShowInTaskBar(AShowInTaskBar) {
  if (Application) Application->AddHostWindow(this);
  SetBounds(0, 0, 856, 545);
  SetPosition(poScreenCenter);
  // An owned window gets no task bar button of its own: without one it belongs to the main
  // form (the popup owner pmExplicit falls back to); with one it stands alone.
  if (!AShowInTaskBar) SetPopupMode(pmExplicit);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  OnShow = Bind<&TIDEEditorForm::FormShow>(this);
  OnCloseQuery = Bind<&TIDEEditorForm::FormCloseQuery>(this);
  OnClose = Bind<&TIDEEditorForm::FormClose>(this);

  // The action module comes first, because CreateMenus and CreateToolBars read its actions and its
  // image list. The window's own view actions must likewise exist before CreateMenus puts them in
  // the View menu.
  FIDEActions = new TdmIDEActions(this);
  FLibraryBrowser = new TfmLibraryBrowser(this);
  ActionList1 = new TActionList(this);
  ActionList1->SetName(QStringLiteral("ActionList1"));
  const auto viewAction = [this](const char* AName, const char* ACaption, const char* AHint,
                                 TShortCut AShortCut, TNotifyEvent AExecute) {
    auto* action = new TAction(this);
    action->SetName(QString::fromLatin1(AName));
    action->SetCaption(QString::fromLatin1(ACaption));
    action->SetHint(QString::fromLatin1(AHint));
    action->SetShortCut(AShortCut);
    // The handlers are members of this window, so these actions work without an engine.
    action->OnExecute = AExecute;
    action->SetActionList(ActionList1);
    return action;
  };
  acViewInspector = viewAction("acViewInspector", "Object Inspector", "View Object Inspector",
                               ShortCut(VK_F11, {}),
                               Bind<&TIDEEditorForm::acViewInspectorExecute>(this));
  acViewPalette = viewAction("acViewPalette", "Tool Palette", "View Tool Palette",
                             ShortCut('P', {ssCtrl, ssAlt}),
                             Bind<&TIDEEditorForm::acViewPaletteExecute>(this));
  acViewWatches = viewAction("acViewWatches", "Watches", "View watches",
                             ShortCut('W', {ssCtrl, ssAlt}),
                             Bind<&TIDEEditorForm::acViewWatchesExecute>(this));
  // A shortcut of 0 means none: this action is reached through the View menu only.
  acViewLibraryBrowser =
      viewAction("acViewLibraryBrowser", "Library Browser", "View Library Browser", 0,
                 Bind<&TIDEEditorForm::acViewLibraryBrowserExecute>(this));

  CreateMenus();
  IDEPaletteToolbar2 = new TIDEPaletteToolbar(this);
  IDEPaletteToolbar2->SetName(QStringLiteral("IDEPaletteToolbar2"));
  IDEPaletteToolbar2->SetFlatButtons(true);
  IDEPaletteToolbar2->SetButtonSize(29);
  IDEPaletteToolbar2->SetBounds(0, 0, 856, 60);
  IDEPaletteToolbar2->SetAlign(alTop);
  // Stays hidden until SetForceOldPalette(true) shows it in place of the docked palette form.
  IDEPaletteToolbar2->SetVisible(false);
  IDEPaletteToolbar2->SetParent(this);
  ControlBar1 = Place<TControlBar>(this, this, "ControlBar1", 0, 0, 856, 30);
  ControlBar1->SetAlign(alTop);
  CreateToolBars();

  FBottomPanel = NewDockPanel("FBottomPanel", alBottom, 120, FBottomSplitter,
                              "FBottomSplitter");
  FLeftPanel = NewDockPanel("FLeftPanel", alLeft, 220, FLeftSplitter, "FLeftSplitter");
  FRightPanel = NewDockPanel("FRightPanel", alRight, 184, FRightSplitter, "FRightSplitter");

  TabSet1 = Place<TTabControl>(this, this, "TabSet1", 0, 440, 400, 24);
  TabSet1->SetAlign(alBottom);
  TabSet1->SetTabPosition(tpBottom);
  TabSet1->OnChange = Bind<&TIDEEditorForm::TabSet1Change>(this);
  // Soft tabs: flat on the strip, drawn by the window.
  TabSet1->SetStyle(tsFlatButtons);
  TabSet1->SetOwnerDraw(true);
  TabSet1->OnDrawTab = Bind<&TIDEEditorForm::TabSet1DrawTab>(this);
  TabControl1 = Place<TTabControl>(this, this, "TabControl1", 0, 30, 400, 400);
  TabControl1->SetAlign(alClient);
  // The design surface and the editor both fill TabControl1 and so lie on top of each other.
  // Neither is hidden to switch views; ShowActiveView brings the wanted one to the front.
  IDEFormDesignControl1 = NewDesignControl();
  IDEFormDesignControl1->SetName(QStringLiteral("IDEFormDesignControl1"));
  IDEFormDesignControl1->SetParent(TabControl1);
  IDEFormDesignControl1->SetBounds(0, 0, 400, 380);
  IDEFormDesignControl1->SetAlign(alClient);
  IDEFormDesignControl1->SetColor(clWindow);
  IDEFormDesignControl1->SetPopupMenu(new TPopupMenu(this));
  IDEMemo1 = Place<TIDEMemo>(TabControl1, this, "IDEMemo1", 0, 0, 400, 380);
  IDEMemo1->SetAlign(alClient);
  ConfigureEditor();

  // The panels, in their places.
  FInspectorForm = new TfmObjectInspector(this);
  // Docking runs PanelDockDrop, which already makes the form fill its panel. The Show call after
  // it sets the visibility and sizes the panel to match; no focus moves as long as the window
  // itself is hidden.
  DockPanelForm(FInspectorForm, FLeftPanel);
  ShowInspector(true);
  FPaletteForm = new TfmToolPalette(this);
  DockPanelForm(FPaletteForm, FRightPanel);
  ShowPalette(true);
  FWatchesForm = new TfmWatches(this);
  DockPanelForm(FWatchesForm, FBottomPanel);
  // The watches are docked but start hidden, so the bottom panel stays collapsed until a run
  // starts, a watch is added or the user asks for them.
  ShowWatches(false, true);
  UpdateTabSet();
  if (Application) Application->AddShortCutHandler(Bind<&TIDEEditorForm::ProgramShortCut>(this));
}

TIDEEditorForm::~TIDEEditorForm() {
  // The handler is removed with the same binding it was added with, before anything else is taken
  // apart, so no key can reach a window that is half destroyed. DetachEngine then does nothing
  // more to the engine if FormClose has already detached it.
  if (Application)
    Application->RemoveShortCutHandler(Bind<&TIDEEditorForm::ProgramShortCut>(this));
  DetachEngine();
  UnhookScreen();
}

// A form a run shows modally, or a box its script puts up, blocks this window while its
// handlers may loop for ever: Script reset and Pause stay within reach of their keys in every
// window of the program. No other key of this window reaches through; the run's windows keep
// their own keys, F7, F8 and F9 of a paused modal form among them, which they look at first.
void TIDEEditorForm::ProgramShortCut(TWMKey& Message, bool& Handled) {
  // Both tests are needed: DetachEngine clears FAttached but leaves FEngine set.
  if (!FEngine || !FAttached) return;
  const TShortCut shortCut = ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
  for (TAction* action : {FIDEActions->acReset, FIDEActions->acPause}) {
    if (!action->HandlesShortCut(shortCut)) continue;
    // The enabled state may be out of date while a script keeps the program from going idle, so it
    // is refreshed before it is tested. A matching but disabled action leaves Handled false, and
    // the key goes on its way.
    action->Update();
    Handled = action->Enabled() && action->Execute();
    return;
  }
}

// The IDE's editor settings where they differ from the editor's own defaults.
void TIDEEditorForm::ConfigureEditor() {
  TScrMemoSettings& settings = IDEMemo1->Settings();
  settings.ActiveLineSettings.ShowActiveLine = true;
  settings.ActiveLineSettings.ShowActiveLineIndicator = false;
  // Colours are written blue, green, red, as the clBlue value further down shows. So 0x9999CC is
  // red CC with green and blue 99, a dull pink, and the breakpoint colour 0xFFC7C7 is a pale blue.
  settings.ActiveLineSettings.ActiveLineColor = 0x9999CC;
  settings.ActiveLineSettings.ActiveLineTextColor = 0x000000;
  settings.AutoHintParameterPosition = hpBelowCode;
  settings.BreakpointColor = 0xFFC7C7;
  settings.BreakpointTextColor = 0x000000;
  settings.Gutter.Font.Name = QStringLiteral("Courier New");
  settings.Gutter.Font.Size = 10;  // height -13 at 96 DPI
  settings.ShowRightMargin = true;
  settings.RightMarginColor = 0xE2E2E2;
  settings.SmartTabs = false;
  settings.TrimTrailingSpaces = false;
  settings.WordWrap = wwNone;
  settings.UrlStyle.TextColor = 0xFF0000;  // clBlue
  settings.UrlStyle.BkColor = 0xFFFFFF;
  settings.UrlStyle.Style = mfsUnderline;
  settings.AutoCompletion.ShowImages = true;
  settings.AutoCompletion.Height = 160;
  settings.AutoCompletion.MaxWidth = 400;
  settings.AutoCompletion.StartToken = QStringLiteral("(.");
  IDEMemo1->SelColor = clWhite;
  IDEMemo1->SelBkColor = clNavy;
  IDEMemo1->SetBorderStyle(bsNone);
  // The settings above were written straight into the editor's settings object, so the editor is
  // told once, after the last of them.
  IDEMemo1->SettingsChanged();
}

void TIDEEditorForm::CreateMenus() {
  const TdmIDEActions& a = *FIDEActions;
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName(QStringLiteral("MainMenu1"));
  // The menu and the tool bars share the module's image list, so an action's image index means the
  // same picture in both.
  MainMenu1->SetImages(a.ImageList1);
  TMenuItem* root = MainMenu1->Items();
  AddMenuItems(this, AddMenu(this, root, "&File"),
               {a.acNewUnit, a.acNewForm, nullptr, a.acNewProject, a.acOpenProject, nullptr,
                a.acOpenFile, a.acRemoveFromProject, nullptr, a.acSaveFile, a.acSaveAsFile,
                a.acSaveProjectAs, a.acSaveAll, nullptr, a.acCloseFile, a.acCloseAll, nullptr,
                a.acExit});
  AddMenuItems(this, AddMenu(this, root, "Edit"),
               {a.acUndo, a.acRedo, nullptr, a.acCutClipboard, a.acCopyClipboard,
                a.acPasteClipboard, a.acDeleteControl, a.acSelectAll, nullptr, a.acFind,
                a.acReplace, a.acSearchAgain, nullptr, a.acAlignToGrid, a.acBringToFront,
                a.acSendToBack, a.acAlignDialog, a.acSizeDialog, a.acTabOrderDialog, a.acLock});
  AddMenuItems(this, AddMenu(this, root, "View"),
               {acViewInspector, acViewPalette, acViewWatches, acViewLibraryBrowser, nullptr,
                a.acToggleFormUnit});
  AddMenuItems(this, AddMenu(this, root, "&Run"),
               {a.acRun, a.acCompile, nullptr, a.acStepOver, a.acTraceInto, a.acRunTo,
                a.acReturn, a.acPause, a.acReset, nullptr, a.acAddWatch, a.acToggleBreak});
  AddMenuItems(this, AddMenu(this, root, "Project"), {a.acSetMainUnit});
  AddMenuItems(this, AddMenu(this, root, "Tools"), {a.acDesignerOptionsDlg});
  SetMenu(MainMenu1);
}

void TIDEEditorForm::CreateToolBars() {
  const TdmIDEActions& a = *FIDEActions;
  // Owned by the window, not by a tool bar, as it serves the buttons of all four bars.
  auto* links = new TToolButtonLinks(this);
  int left = 0;
  const auto bar = [&](const char* AName, std::initializer_list<TAction*> AActions) {
    // Each entry counts as 23 pixels, separators too, though they take only 8. ToolBar4 has 7
    // buttons and 2 separators: 23 * 9 + 4 = 211 wide, of which 7 * 23 + 2 * 8 = 177 are used.
    const int width = 23 * int(AActions.size()) + 4;
    // Placed before it joins the bar: the bar orders its bands by their left edges.
    auto* toolBar = new TToolBar(this);
    toolBar->SetName(QString::fromLatin1(AName));
    toolBar->SetBounds(left + 11, 2, width, 22);
    toolBar->SetParent(ControlBar1);
    // Keeps the bars apart and in order. ToolBar1 is 73 wide and starts at 0 + 11 = 11; left then
    // becomes 73 + 13 = 86, and ToolBar2 starts at 97.
    left += width + 13;
    toolBar->SetFlat(true);
    toolBar->SetImages(a.ImageList1);
    toolBar->SetShowHint(true);
    toolBar->SetEdgeBorders({});
    toolBar->SetEdgeInner(esNone);
    toolBar->SetEdgeOuter(esNone);
    toolBar->SetTransparent(true);
    int x = 0;
    for (TAction* action : AActions) {
      const int width = action ? 23 : 8;
      auto* button = PlaceOnBar<TToolButton>(toolBar, this, nullptr, x, width, 22);
      x += width;
      // A null action makes a separator, which needs neither a link nor a click handler.
      if (!action) {
        button->SetStyle(tbsSeparator);
        continue;
      }
      links->Add(new TEditorToolButtonLink(button, action));
      button->OnClick = Bind<&TToolButtonLinks::Click>(links);
    }
    return toolBar;
  };
  ToolBar1 = bar("ToolBar1", {a.acNewProject, a.acOpenProject, a.acSaveAll});
  ToolBar2 = bar("ToolBar2", {a.acNewUnit, a.acNewForm, a.acOpenFile, a.acSaveFile});
  ToolBar3 = bar("ToolBar3", {a.acCutClipboard, a.acCopyClipboard, a.acPasteClipboard});
  ToolBar4 = bar("ToolBar4", {a.acRun, a.acPause, a.acReset, nullptr, a.acTraceInto,
                              a.acStepOver, nullptr, a.acToggleBreak, a.acAddWatch});
}

// Creates a dock site and its splitter as a pair, with the splitter handed back through ASplitter.
// Both carry the same alignment, which puts the splitter on the panel's side of the window. ASize
// is the height of a bottom panel and the width of a side panel once it opens.
TPanel* TIDEEditorForm::NewDockPanel(const char* AName, TAlign AAlign, int ASize,
                                     TSplitter*& ASplitter, const char* ASplitterName) {
  auto* panel = Place<TPanel>(this, this, AName, 0, 0, ASize, ASize);
  panel->SetAlign(AAlign);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(String());
  panel->SetDockSite(true);
  panel->OnDockDrop = Bind<&TIDEEditorForm::PanelDockDrop>(this);
  panel->OnUnDock = Bind<&TIDEEditorForm::PanelUnDock>(this);
  ASplitter = Place<TSplitter>(this, this, ASplitterName, 0, 0, 4, 4);
  ASplitter->SetAlign(AAlign);
  // A drag leaves a docked window a usable strip: one snapped shut would stay out of sight.
  ASplitter->SetAutoSnap(false);
  // Collapsed until a client docks.
  panel->SetTag(ASize);
  // The size goes to 0 only after it was saved in the tag, where UpdateDockPanel finds it when the
  // first client docks.
  if (AAlign == alBottom) panel->SetHeight(0);
  else panel->SetWidth(0);
  ASplitter->SetVisible(false);
  return panel;
}

// ---- the docking panels ----------------------------------------------------------------------

TSplitter* TIDEEditorForm::SplitterOf(TPanel* APanel) const {
  if (APanel == FLeftPanel) return FLeftSplitter;
  if (APanel == FRightPanel) return FRightSplitter;
  // Whatever is neither the left nor the right panel gets the bottom splitter, so callers must
  // pass one of the three dock panels.
  return FBottomSplitter;
}

// Brings a panel's size and splitter in line with its docked forms. It must run after each change
// of a form's docking or visibility, and may be repeated, since a panel already in the right state
// keeps its size. While the window is being destroyed it does nothing, so no layout is done on
// parts that are going away.
void TIDEEditorForm::UpdateDockPanel(TPanel* APanel, TControl* ALeaving) {
  if (!APanel || ComponentState().Contains(csDestroying)) return;
  const bool bottom = APanel == FBottomPanel;
  TSplitter* splitter = SplitterOf(APanel);
  bool clients = false;
  for (int i = 0; i < APanel->DockClientCount(); ++i) {
    TControl* client = APanel->DockClients(i);
    // A form being closed or undocked can still be listed here as a visible client. Passing it as
    // ALeaving keeps it from holding the panel open.
    if (client != ALeaving && client->Visible()) clients = true;
  }
  const int size = bottom ? APanel->Height() : APanel->Width();
  if (!clients) {
    // The size is saved only when there is one. A second call on a collapsed panel finds 0 and
    // leaves the remembered size alone.
    if (size > 0) {
      APanel->SetTag(size);
      if (bottom) APanel->SetHeight(0);
      else APanel->SetWidth(0);
    }
    splitter->SetVisible(false);
    return;
  }
  // A tag other than 0 marks a collapsed panel and holds the size to return to. The left panel
  // starts with tag 220 and width 0, and opens at 220 with tag 0. If the user drags it to 300 and
  // closes its form, the tag becomes 300, and the next opening gives 300 again. An open panel has
  // tag 0, so a size the user dragged is not overwritten.
  if (APanel->Tag() != 0) {
    if (bottom) APanel->SetHeight(int(APanel->Tag()));
    else APanel->SetWidth(int(APanel->Tag()));
    APanel->SetTag(0);
  }
  // The splitter goes to the panel's inner edge: aligned controls keep their order by position.
  splitter->SetVisible(true);
  const int thickness = 4;
  // The inner edge is above the bottom panel, left of the right panel and right of the left one. A
  // left panel at 0 with width 220 puts its splitter at 220; a right panel starting at 672 puts it
  // at 668.
  if (bottom)
    splitter->SetBounds(splitter->Left(), APanel->Top() - thickness, splitter->Width(), thickness);
  else if (APanel == FRightPanel)
    splitter->SetBounds(APanel->Left() - thickness, splitter->Top(), thickness, splitter->Height());
  else
    splitter->SetBounds(APanel->Left() + APanel->Width(), splitter->Top(), thickness,
                        splitter->Height());
}

void TIDEEditorForm::DockPanelForm(TIDEPanelForm* AForm, TPanel* APanel) {
  // The close handler is set before docking, so the form's panel collapses whenever the form is
  // closed from then on.
  AForm->OnClose = Bind<&TIDEEditorForm::PanelFormClose>(this);
  AForm->ManualDock(APanel);
}

void TIDEEditorForm::PanelDockDrop(TObject* Sender, TDragDockObject* Source, int, int) {
  // A docked form has to fill its panel, whatever alignment it had while floating.
  if (TControl* client = Source ? Source->Control() : nullptr) client->SetAlign(alClient);
  UpdateDockPanel(static_cast<TPanel*>(Sender), nullptr);
}

void TIDEEditorForm::PanelUnDock(TObject* Sender, TControl* Client, TWinControl*, bool&) {
  // Without this the form would keep filling its parent after it has left the panel. The form is
  // passed on as the one leaving, because it may still be counted among the panel's clients.
  if (Client) Client->SetAlign(alNone);
  UpdateDockPanel(static_cast<TPanel*>(Sender), Client);
}

void TIDEEditorForm::PanelFormClose(TObject* Sender, TCloseAction&) {
  auto* form = static_cast<TIDEPanelForm*>(Sender);
  // A floating form has no panel as its host, so there is nothing to collapse. The close action is
  // left as it came.
  if (auto* panel = Is<TPanel>(form->HostDockSite())) UpdateDockPanel(panel, form);
}

// Shows or hides a panel form, docked or floating. Visibility is set first, since UpdateDockPanel
// judges the panel by its visible clients. Focus moves only when asked for and only while this
// window is visible.
void TIDEEditorForm::ShowPanelForm(TIDEPanelForm* AForm, bool AVisible, bool AFocus) {
  if (!AForm) return;
  AForm->SetVisible(AVisible);
  if (auto* panel = Is<TPanel>(AForm->HostDockSite())) {
    if (AVisible && Visible() && AFocus) {
      if (panel->CanFocus()) panel->SetFocus();
      if (AForm->CanFocus()) AForm->SetFocus();
    }
    UpdateDockPanel(panel, nullptr);
  } else if (Visible() && AFocus && AForm->CanFocus()) {
    AForm->SetFocus();
  }
}

void TIDEEditorForm::ShowInspector(bool AVisible) { ShowPanelForm(FInspectorForm, AVisible, true); }

void TIDEEditorForm::ShowPalette(bool AVisible) {
  // With the old palette in use the palette form must stay hidden, so both showing and hiding it
  // are ignored.
  if (!FForceOldPalette) ShowPanelForm(FPaletteForm, AVisible, true);
}

void TIDEEditorForm::ShowWatches(bool AVisible, bool AFocus) {
  ShowPanelForm(FWatchesForm, AVisible, AFocus);
}

void TIDEEditorForm::SetForceOldPalette(bool Value) {
  FForceOldPalette = Value;
  if (!Value || !FPaletteForm) return;
  // The form takes no more part in the docking, so its close handler is dropped before it is
  // hidden. The panel is then updated by hand below, and collapses if nothing else is docked
  // there.
  FPaletteForm->OnClose = {};
  FPaletteForm->SetVisible(false);
  IDEPaletteToolbar2->SetVisible(true);
  UpdateDockPanel(FRightPanel, nullptr);
}

void TIDEEditorForm::acViewInspectorExecute(TObject*) { ShowInspector(true); }
void TIDEEditorForm::acViewPaletteExecute(TObject*) { ShowPalette(true); }
void TIDEEditorForm::acViewWatchesExecute(TObject*) { ShowWatches(true, true); }

void TIDEEditorForm::acViewLibraryBrowserExecute(TObject*) {
  // The tree is rebuilt at each showing, as the browser does not have to follow changes while it
  // is hidden.
  FLibraryBrowser->Show();
  FLibraryBrowser->RefreshTree();
}

// ---- the engine --------------------------------------------------------------------------------

void TIDEEditorForm::AttachEngine(TIDEEngine* AEngine) {
  // The previous engine gets its parts and handlers back before the FOld fields are filled anew;
  // otherwise they would be lost. A null engine ends here, with the window detached.
  if (FAttached) DetachEngine();
  FEngine = AEngine;
  if (!FEngine) return;
  // Asks for word when the engine is destroyed; Notification then drops the pointer and lets the
  // window go.
  FEngine->FreeNotification(this);
  // The engine's own parts must be read before the window's are set in their place. They may be
  // destroyed while they are lent out, so each is watched as well, and Notification clears its
  // field; DetachEngine then hands back null instead of a dangling pointer.
  FOldDesignControl = FEngine->DesignControl();
  FOldMemo = FEngine->Memo();
  FOldTabControl = FEngine->TabControl();
  FOldPaletteToolbar = FEngine->PaletteToolbar();
  for (TComponent* old : RememberedParts())
    if (old) old->FreeNotification(this);
  FLibraryBrowser->SetEngine(FEngine);
  FEngine->SetDesignControl(IDEFormDesignControl1);
  FEngine->SetPaletteToolbar(IDEPaletteToolbar2);
  FEngine->SetMemo(IDEMemo1);
  FEngine->SetTabControl(TabControl1);

  // The engine's handlers are saved before they are replaced. Of the five, only the running event
  // is passed on to the saved handler while attached; the other four are answered by this window
  // alone.
  FOldBeforeAddWatchDlg = FEngine->BeforeAddWatchDlg;
  FOldOnActiveFileChanged = FEngine->OnActiveFileChanged;
  FOldOnRunningChanged = FEngine->OnRunningChanged;
  FOldOnViewModeChanged = FEngine->OnViewModeChanged;
  FOldOnProjNameChanged = FEngine->OnProjNameChanged;
  FEngine->BeforeAddWatchDlg = Bind<&TIDEEditorForm::EngineBeforeAddWatchDlg>(this);
  FEngine->OnActiveFileChanged = Bind<&TIDEEditorForm::EngineActiveFileChanged>(this);
  FEngine->OnRunningChanged = Bind<&TIDEEditorForm::EngineRunningChanged>(this);
  FEngine->OnViewModeChanged = Bind<&TIDEEditorForm::EngineViewModeChanged>(this);
  FEngine->OnProjNameChanged = Bind<&TIDEEditorForm::EngineProjNameChanged>(this);
  if (Screen) {
    FOldActiveFormChange = Screen->OnActiveFormChange;
    Screen->OnActiveFormChange = Bind<&TIDEEditorForm::ScreenActiveFormChange>(this);
  }
  // Set once parts and events are all exchanged, so DetachEngine has a complete set to undo.
  FAttached = true;

  FIDEActions->SetEngine(FEngine);
  FInspectorForm->SetEngine(FEngine);
  if (!FForceOldPalette) FPaletteForm->SetEngine(FEngine);
  FWatchesForm->SetEngine(FEngine);

  // Picks what to show first: the active file, else the main unit, else the first file in the
  // list. With no files at all null goes to UpdateIDE, and UpdateTabSet hides the strip.
  TIDEProjectFile* file = FEngine->ActiveFile();
  if (!file) file = FEngine->MainUnit();
  if (!file && FEngine->Files()->Count() > 0) file = FEngine->Files()->Items(0);
  FEngine->UpdateIDE(file);
  UpdateCaption();
  UpdateTabSet();
}

// Entries can be null, since an engine need not have had every part and Notification clears those
// destroyed; callers test each one. Attaching and detaching use the same list, so requests for
// notification and their removal stay matched.
std::vector<TComponent*> TIDEEditorForm::RememberedParts() const {
  return {FOldDesignControl, FOldMemo, FOldTabControl, FOldPaletteToolbar};
}

// Undoes AttachEngine and may be called repeatedly: past the library browser it does nothing
// unless an engine is attached. FEngine itself stays set afterwards, so code that depends on the
// exchange must test FAttached too.
void TIDEEditorForm::DetachEngine() {
  if (FLibraryBrowser) FLibraryBrowser->SetEngine(nullptr);
  if (!FAttached || !FEngine) return;
  // The engine lets go of its file view while it still has this window's controls; only then does
  // it get its own back.
  FEngine->UpdateIDE(nullptr);
  FEngine->SetDesignControl(FOldDesignControl);
  FEngine->SetPaletteToolbar(FOldPaletteToolbar);
  FEngine->SetMemo(FOldMemo);
  FEngine->SetTabControl(FOldTabControl);
  for (TComponent* old : RememberedParts())
    if (old) old->RemoveFreeNotification(this);
  FOldDesignControl = nullptr;
  FOldMemo = nullptr;
  FOldTabControl = nullptr;
  FOldPaletteToolbar = nullptr;
  FEngine->BeforeAddWatchDlg = FOldBeforeAddWatchDlg;
  FEngine->OnActiveFileChanged = FOldOnActiveFileChanged;
  FEngine->OnRunningChanged = FOldOnRunningChanged;
  FEngine->OnViewModeChanged = FOldOnViewModeChanged;
  FEngine->OnProjNameChanged = FOldOnProjNameChanged;
  UnhookScreen();
  FAttached = false;
}

void TIDEEditorForm::UnhookScreen() {
  // The saved handler is put back only if this window's own is still installed. A handler that
  // someone else set later is left in place.
  if (Screen && Screen->OnActiveFormChange == Bind<&TIDEEditorForm::ScreenActiveFormChange>(this))
    Screen->OnActiveFormChange = FOldActiveFormChange;
  FOldActiveFormChange = {};
}

void TIDEEditorForm::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A part of the engine's that is destroyed while lent out must not be handed back later, so its
  // field is cleared.
  if (AComponent == FOldMemo) FOldMemo = nullptr;
  if (AComponent == FOldDesignControl) FOldDesignControl = nullptr;
  if (AComponent == FOldTabControl) FOldTabControl = nullptr;
  if (AComponent == FOldPaletteToolbar) FOldPaletteToolbar = nullptr;
  if (AComponent == FLibraryBrowser) FLibraryBrowser = nullptr;
  if (AComponent == FEngine && FEngine) {
    // The attached engine goes: nothing is given back to it, and the window goes after it.
    const bool attached = FAttached;
    // Cleared before anything else, so that nothing below calls into an engine being destroyed;
    // UpdateCaption finds no engine and empties the caption. The saved parts and handlers are not
    // restored, as there is nothing left to restore them to.
    FEngine = nullptr;
    FAttached = false;
    UnhookScreen();
    if (ComponentState().Contains(csDestroying)) return;
    UpdateCaption();
    // Release instead of a delete, because the window is still inside its own notification
    // handler. A window that was already detached stays.
    if (attached) Release();
  }
  if (AComponent == FInspectorForm) FInspectorForm = nullptr;
  if (AComponent == FPaletteForm) FPaletteForm = nullptr;
  if (AComponent == FWatchesForm) FWatchesForm = nullptr;
}

void TIDEEditorForm::EngineBeforeAddWatchDlg(TObject*) { ShowWatches(true, true); }

void TIDEEditorForm::EngineActiveFileChanged(TObject*) {
  UpdateTabSet();
  ShowActiveView();
  // The engine gives the editor the keys only when it can take them: the first unit after
  // every unit was closed brings the hidden unit tabs, and the editor in them, back only now.
  TIDEProjectFile* file = FEngine ? FEngine->ActiveFile() : nullptr;
  // The last test keeps the focus away when the engine is working with an editor other than this
  // window's.
  if (file && file->ViewMode() == vmUnit && Visible() && Enabled() && !IDEMemo1->Focused() &&
      IDEMemo1->CanFocus() && FEngine->Memo() == IDEMemo1)
    IDEMemo1->SetFocus();
}

void TIDEEditorForm::EngineViewModeChanged(TObject*) {
  UpdateTabSet();
  ShowActiveView();
}

// The engine brings the editor forward only when it can take the focus; the window shows the
// active file's view also when it is not the active window.
void TIDEEditorForm::ShowActiveView() {
  TIDEProjectFile* file = FEngine ? FEngine->ActiveFile() : nullptr;
  if (!file) return;
  // Both conditions count: a file without a form shows the editor even if its view mode says form.
  if (file->ViewMode() == vmForm && file->IsForm()) IDEFormDesignControl1->BringToFront();
  else IDEMemo1->BringToFront();
}

void TIDEEditorForm::EngineRunningChanged(TObject* Sender, bool ARunning) {
  // The watches appear when a run starts and go when it ends. They do not take the focus, so the
  // keys stay with the editor or the running form.
  ShowWatches(ARunning, false);
  // A script that runs on, handling messages as it goes, leaves the platform no idle time to
  // update the actions: Pause and Script reset must be within reach from its first moment.
  UpdateActions();
  if (FOldOnRunningChanged) FOldOnRunningChanged(Sender, ARunning);
}

void TIDEEditorForm::EngineProjNameChanged(TObject*) { UpdateCaption(); }

void TIDEEditorForm::ScreenActiveFormChange(TObject* Sender) {
  if (FEngine && FAttached) {
    // FPlacedRunForms remembers the handles of forms already placed, so a form is positioned once
    // and not again at each change of focus.
    if (Visible()) FEngine->PlaceNewRunForms(FPlacedRunForms, TabControl1);
    FEngine->EndRunOfClosedForms();
  }
  // The earlier handler is called whether or not an engine is attached, so that others who follow
  // the active form still hear of it.
  if (FOldActiveFormChange) FOldActiveFormChange(Sender);
}

// ---- caption and tabs --------------------------------------------------------------------------

void TIDEEditorForm::SetTitle(const String& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  UpdateCaption();
}

void TIDEEditorForm::UpdateCaption() {
  // The title is a format string with the project name as its one argument, so it has to be
  // formatted again whenever either of them changes.
  SetCaption(FEngine ? Format(FTitle, {FEngine->ProjectName()}) : String());
}

void TIDEEditorForm::UpdateTabSet() {
  // Changing the tabs here can raise TabSet1Change, which would write a view mode back to the
  // file. The flag stops that, and the scope guard clears it on the early return as well.
  FUpdatingTabset = true;
  auto updated = ScopeExit([this] { FUpdatingTabset = false; });
  TIDEProjectFile* file = FEngine ? FEngine->ActiveFile() : nullptr;
  TabSet1->SetVisible(file != nullptr);
  if (!file) return;
  TStrings* tabs = TabSet1->Tabs();
  if (tabs->Count() == 0) tabs->Add(QStringLiteral(" Code "));
  // The strip holds one tab for a plain unit and two for a form. Going from a form to a unit
  // deletes tab 1, and going back adds it, so index 0 is the code and index 1 the design, as
  // TabSet1Change expects.
  if (file->IsForm() && tabs->Count() == 1) tabs->Add(QStringLiteral(" Design "));
  if (!file->IsForm() && tabs->Count() == 2) tabs->Delete(1);
  if (file->ViewMode() == vmUnit && tabs->Count() > 0) TabSet1->SetTabIndex(0);
  else if (file->ViewMode() == vmForm && tabs->Count() == 2) TabSet1->SetTabIndex(1);
}

void TIDEEditorForm::TabSet1Change(TObject*) {
  if (FUpdatingTabset || !FEngine || !FEngine->ActiveFile()) return;
  const int index = TabSet1->TabIndex();
  // Only the view mode is set here; the engine's view mode event then brings the matching view to
  // the front.
  if (index == 0) FEngine->ActiveFile()->SetViewMode(vmUnit);
  else if (index == 1) FEngine->ActiveFile()->SetViewMode(vmForm);
}

// Soft tabs under the editor: the chosen one is the editor's own white, open toward it and
// edged in grey on its other three sides; the others lie flat on the strip, parted by short
// grey lines. No raised edges.
void TIDEEditorForm::TabSet1DrawTab(TCustomTabControl* Control, int TabIndex, const TRect& Rect,
                                    bool Active) {
  TCanvas* c = Control->Canvas();
  c->Brush()->SetColor(Active ? clWindow : Control->Color());
  c->FillRect(Rect);
  c->Pen()->SetColor(clBtnShadow);
  if (Active) {
    // Down the left side, along the bottom and up the right, leaving the top open. For a tab from
    // 0,0 to 60,24 the line runs down x = 0 to y = 23, across to x = 59 and back up past the top.
    c->MoveTo(Rect.Left, Rect.Top);
    c->LineTo(Rect.Left, Rect.Bottom - 1);
    c->LineTo(Rect.Right - 1, Rect.Bottom - 1);
    c->LineTo(Rect.Right - 1, Rect.Top - 1);
  } else {
    // The parting line stops 4 pixels short at both ends: in a tab 24 high it runs from y = 4 to y
    // = 20.
    c->MoveTo(Rect.Right - 1, Rect.Top + 4);
    c->LineTo(Rect.Right - 1, Rect.Bottom - 4);
  }
  // A clear brush keeps the text from painting a box over the tab; it is set back to solid below,
  // because the canvas is shared with the next tab. The caption is centred: text 30 wide in a tab
  // of 60 starts 15 from its left edge.
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Control->Font());
  if (!Control->Enabled()) c->Font()->SetColor(clGrayText);
  const String caption = Control->TabCaption(TabIndex);
  c->TextOut(Rect.Left + (Rect.Width() - c->TextWidth(caption)) / 2,
             Rect.Top + (Rect.Height() - c->TextHeight(caption)) / 2, caption);
  c->Brush()->SetStyle(bsSolid);
}

// ---- showing and closing -----------------------------------------------------------------------

void TIDEEditorForm::UpdateActions() {
  // The view actions live in the window's own list and the others in the module, so both have to
  // be updated.
  ActionList1->UpdateActions();
  FIDEActions->UpdateActions();
}

void TIDEEditorForm::FormShow(TObject*) {
  // One pixel more and back: the docked panels lay out their clients anew.
  for (TPanel* panel : {FLeftPanel, FRightPanel}) {
    // The size ends as it was, so a collapsed panel is still at 0 afterwards.
    panel->SetWidth(panel->Width() + 1);
    panel->SetWidth(panel->Width() - 1);
  }
  FBottomPanel->SetHeight(FBottomPanel->Height() + 1);
  FBottomPanel->SetHeight(FBottomPanel->Height() - 1);
  // An engine with no files gets a first Pascal unit, so the window does not open empty. This
  // comes before OnNotifyShow, whose handler therefore finds the files in place.
  if (FEngine && FEngine->Files()->Count() == 0) FEngine->CreateMainUnits(slPascal);
  if (OnNotifyShow) OnNotifyShow(this);
}

void TIDEEditorForm::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = true;
  if (!FEngine) return;
  // The questions come first, while a run may still stand: a Cancel keeps the window and the
  // run as they are.
  if (FCloseAllOnExit && !FExitAnswered && !FEngine->QueryCloseAll()) {
    CanClose = false;
    return;
  }
  // A run that stands below this handler stops, and the window closes once it has unwound,
  // without asking again.
  const int self = ObjectToHandle(this);
  // The callback may run after this handler has returned and the window is gone. It therefore
  // holds a handle to look the window up again, a copy of the setting, and a shared flag in place
  // of a local variable.
  const bool closeAll = FCloseAllOnExit;
  auto later = std::make_shared<bool>(false);
  CanClose = FEngine->WhenRunStopped([self, closeAll, later] {
    auto* window = Is<TIDEEditorForm>(HandleToObject(self));
    if (!window || !window->FEngine) return;
    if (closeAll) window->FEngine->CloseAllFiles();
    // The flag is still false if the callback runs inside WhenRunStopped itself: the close under
    // way then simply goes on. If the run has to unwind first, the flag is true by then, and the
    // window is closed again from here.
    if (!*later) return;
    window->FExitAnswered = true;
    window->Close();
    // Close may have destroyed the window, so it is looked up once more before the flag is
    // cleared. If it is still there, the next close asks its questions again.
    if (auto* open = Is<TIDEEditorForm>(HandleToObject(self))) open->FExitAnswered = false;
  });
  *later = !CanClose;
  // Only a close that really goes ahead clears the engine's view; one put off or refused leaves
  // the file on show.
  if (CanClose) FEngine->UpdateIDE(nullptr);
}

void TIDEEditorForm::FormClose(TObject*, TCloseAction& Action) {
  // Without DestroyOnClose the action is left alone and the engine stays attached, ready for the
  // window to be shown again.
  if (!FDestroyOnClose) return;
  // The engine gets its own parts back before the window that owns the lent ones is freed.
  DetachEngine();
  Action = caFree;
}

}  // namespace orv
