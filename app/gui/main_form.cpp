#include "app/gui/main_form.h"

#include "app/gui/about_form.h"
#include "app/gui/host_form_helpers.h"
#include "app/gui/host_message_box.h"
#include "app/gui/nc_run_undo.h"
#include "app/gui/settings_form.h"
#include "app/gui/utilities_form.h"
#include "app/host_mutex.h"
#include "app/product_info.h"
#include "app/utilities_list.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ncops/calc_spreadsheet.h"
#include "ncops/nc_folder_list.h"
#include "ncops/nc_session.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include <QMenu>  // before menus.h, which keeps QPointer<QMenu>

#include "platform/gui/menus.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/control_characters.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/scope_guard.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_library.h"
#include "source/core/scripter.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace orv {

ORV_IMPLEMENT_CLASS(TMainForm, "Main")

namespace {

constexpr const char* ProductTitle = "Quandor Orvantis";

TPanel* NewPanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align,
                 int Size = 0) {
  auto* panel = AlignControl<TPanel>(Owner, Parent, Name, Align, Size);
  panel->SetCaption(String());
  return panel;
}

TScrMemo* NewMemo(TComponent* Owner, TWinControl* Parent, const char* Name) {
  auto* memo = AlignControl<TScrMemo>(Owner, Parent, Name, alClient);
  memo->Font()->SetName(QStringLiteral("Courier New"));
  memo->Font()->SetHeight(-13);
  return memo;
}

}  // namespace

TMainForm::TMainForm(TComponent* AOwner, const String& UserFilesFolder) : TForm(AOwner) {
  SetName(QStringLiteral("MainForm"));
  if (Application) Application->AddHostWindow(this);
  SetBounds(40, 40, 1240, 760);
  CreateComponents();
  CreateMenus();

  // FormCreate, in the program's order.
  FMutex = std::make_unique<THostMutex>();
  FUserFilesFolder = UserFilesFolder.isEmpty() ? LoadApplicationInfo() : UserFilesFolder;
  FProgramFolder = IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
  ProductInfo().UserFilesFolder = FUserFilesFolder;
  FSession = std::make_unique<TNCRunSession>(IDEScripter1, Memo1->Core());
  FSession->SetUserFilesFolder(FUserFilesFolder);
  FSession->FileListProvider = FFolder.get();
  // The spreadsheet operations reach a Calc the user started with tools/calc/orvantis-calc.
  FSpreadsheet = std::make_unique<TCalcSpreadsheet>();
  FSession->SpreadsheetProvider = FSpreadsheet.get();
  FSession->RunActiveUnit = [this] {
    ++FLinesRun;
    RunEngineScript();
  };
  FSession->OnStatus = [this](const String& Text) {
    FScriptWroteStatus = true;
    display_status(Text);
  };
  FSession->OnFileName = [this](const String& Text) { display_filename(Text); };
  IDEEngine1->SetBasePath(FUserFilesFolder);
  AdvOfficePager1->SetActivePage(AdvOfficePager1->Pages(0));
  IDEScripter1->SetOptionExplicit(false);
  IDEScripter1->OnCompileError = Bind<&TMainForm::ScripterCompileError>(this);
  FPreviousExceptionHandler = Application->OnException;
  Application->OnException = Bind<&TMainForm::ApplicationException>(this);
  FPreviousActiveFormChange = Screen->OnActiveFormChange;
  Screen->OnActiveFormChange = Bind<&TMainForm::ScreenActiveFormChange>(this);
  Application->AddShortCutHandler(Bind<&TMainForm::ProgramShortCut>(this));

  OnCloseQuery = Bind<&TMainForm::FormCloseQuery>(this);
  OnClose = Bind<&TMainForm::FormClose>(this);
  OnShow = Bind<&TMainForm::FormShow>(this);
  OnResize = Bind<&TMainForm::FormResize>(this);
  // The settings are read at the first showing, after the folder is known; their dialog is
  // made when a command first shows it.
  FSettings = std::make_unique<TSettingsModel>(this, SettingsFileName(FUserFilesFolder));
  // The language of the first script is the one the settings name.
  NewScriptUnit();
  ShowStartFolder();
  set_title();
}

TMainForm::~TMainForm() {
  Application->RemoveShortCutHandler(Bind<&TMainForm::ProgramShortCut>(this));
  if (Application->OnException.Data == this) Application->OnException = FPreviousExceptionHandler;
  if (Screen && Screen->OnActiveFormChange.Data == this)
    Screen->OnActiveFormChange = FPreviousActiveFormChange;
  IDEScripter1->OnLibrariesLoaded = {};
  // The editor and the inspector outlive this part of the window while the form's components
  // are freed: nothing of theirs may call back into it.
  IDEMemo1->WindowProc = FScriptEditorWindowProc;
  Memo1->WindowProc = FNCViewWindowProc;
  ForgetInspectorNotification();
  // Its scripts call the NC operations through the session.
  FCompiledScripter.reset();
  // The session is the NC operations' host only while the view it runs over lives.
  FSession.reset();
  if (FFolder) FFolder->OnChange = nullptr;
  // The settings dialog shows the model this window holds: it goes first.
  if (FSettingsForm) FSettingsForm->Free();
  FSettingsForm = nullptr;
}

void TMainForm::CreateComponents() {
  {
    // The libraries' classes are registered once the window is on screen (or as soon as a
    // script, code insight or a definition needs them): the window shows sooner.
    const TatCustomScripter::TDeferLibraries deferred;
    IDEScripter1 = new TIDEScripter(this);
  }
  IDEScripter1->OnLibrariesLoaded = Bind<&TMainForm::ScripterLibrariesLoaded>(this);
  IDEScripter1->SetName(QStringLiteral("IDEScripter1"));
  IDEScripter1->SetDefaultLanguage(slPascal);
  IDEScripter1->SetShortBooleanEval(true);
  IDEScripter1->SetSaveCompiledCode(false);
  // Units named in a uses clause are looked for in the current and the program's folder.
  IDEScripter1->LibOptions()->SetSearchPath({QStringLiteral("$(CURDIR)"),
                                             QStringLiteral("$(APPDIR)")});
  IDEScripter1->LibOptions()->SetUseScriptFiles(false);
  IDEEngine1 = new TIDEEngine(this);
  IDEEngine1->SetName(QStringLiteral("IDEEngine1"));
  IDEEngine1->SetFileExtPascalUnit(QStringLiteral(".psc"));
  IDEEngine1->SetFileExtBasicUnit(QStringLiteral(".bsc"));
  IDEEngine1->SetFileExtForm(QStringLiteral(".sfm"));
  IDEEngine1->SetProjectExt(QStringLiteral(".ssproj"));
  IDEEngine1->SetAutoStyler(true);
  // Script forms may hold a code editor: its class is known and offered on its own page.
  IDEEngine1->RegisterScrMemoTab();
  IDEEngine1->Options()->SetAutoHideTabControl(false);
  IDEEngine1->RegisterDataTabs();
  IDEScripter1->SetEngine(IDEEngine1);
  IDEEngine1->OnActiveFileChanged = Bind<&TMainForm::EngineActiveFileChanged>(this);
  IDEEngine1->OnProjNameChanged = Bind<&TMainForm::EngineActiveFileChanged>(this);
  IDEEngine1->OnViewModeChanged = Bind<&TMainForm::EngineViewModeChanged>(this);
  IDEEngine1->OnRunningChanged = Bind<&TMainForm::EngineRunningChanged>(this);
  IDEEngine1->OnConfirmSaveFile = Bind<&TMainForm::EngineConfirmSaveFile>(this);
  IDEScripter1->OnSingleDebugHook = Bind<&TMainForm::ScripterPauseChanged>(this);

  ActionList1 = new TActionList(this);
  ActionList1->SetName(QStringLiteral("ActionList1"));
  ActionList1->OnExecute = Bind<&TMainForm::ActionListExecute>(this);

  auto* toolBar = NewPanel(this, this, "ToolBar1", alTop, 34);
  FToolBar = toolBar;

  AdvOfficeStatusBar1 = new TStatusBar(this);
  AdvOfficeStatusBar1->SetName(QStringLiteral("AdvOfficeStatusBar1"));
  AdvOfficeStatusBar1->SetParent(this);
  AdvOfficeStatusBar1->Panels()->Add()->SetWidth(600);

  // The script side: tab strip "Code"/"Form" over the unit tabs with editor and designer.
  ScriptPanel = NewPanel(this, this, "ScriptPanel", alLeft, FScriptWidth);
  CreateIDEParts(ScriptPanel);
  BindIDEParts();

  Splitter1 = AlignControl<TSplitter>(this, this, "Splitter1", alLeft, 4);
  Splitter1->SetLeft(ScriptPanel->Left() + ScriptPanel->Width());
  // A drag leaves each side a usable strip, never nothing.
  Splitter1->SetAutoSnap(false);
  Splitter1->SetMinSize(MinimumSideWidth);
  Splitter1->OnMoved = Bind<&TMainForm::Splitter1Moved>(this);

  // The NC side: the pager above the result list.
  NCPanel = NewPanel(this, this, "NCPanel", alClient);
  TPanel* ncPanel = NCPanel;
  auto* resultPanel = NewPanel(this, ncPanel, "ResultPanel", alBottom, 200);
  auto* resultCaption = AlignControl<TLabel>(this, resultPanel, nullptr, alTop);
  resultCaption->SetCaption(QStringLiteral("Result"));
  ResultMemo = NewMemo(this, resultPanel, "ResultMemo");
  ResultMemo->SetReadOnly(true);
  ResultMemo->Settings().Gutter.ShowGutter = false;
  ResultMemo->SettingsChanged();
  AlignControl<TSplitter>(this, ncPanel, nullptr, alBottom, 4)->SetAutoSnap(false);

  AdvOfficePager1 = AlignControl<TPageControl>(this, ncPanel, "AdvOfficePager1", alClient);
  auto* ncPage = new TTabSheet(this);
  ncPage->SetPageControl(AdvOfficePager1);
  ncPage->SetCaption(QStringLiteral("NC Code"));
  auto* namePanel = NewPanel(this, ncPage, nullptr, alTop, 22);
  auto* nameCaption = new TLabel(this);
  nameCaption->SetParent(namePanel);
  nameCaption->SetBounds(6, 4, 90, 16);
  nameCaption->SetCaption(QStringLiteral("NC Test File:"));
  FilenameDisplayBox = new TLabel(this);
  FilenameDisplayBox->SetName(QStringLiteral("FilenameDisplayBox"));
  FilenameDisplayBox->SetParent(namePanel);
  FilenameDisplayBox->SetBounds(100, 4, 480, 16);
  FilenameDisplayBox->SetCaption(QStringLiteral("---"));
  Memo1 = NewMemo(this, ncPage, "Memo1");
  // Plain mode: no styler, the active line follows the caret, the text kept as loaded.
  Memo1->SetUseStyler(false);
  Memo1->SetActiveLineAtCursor(true);
  Memo1->Core()->TrimTrailingSpaces = false;
  FNCViewWindowProc = Memo1->WindowProc;
  Memo1->WindowProc = Bind<&TMainForm::NCViewWindowProc>(this);

  auto* filePage = new TTabSheet(this);
  filePage->SetPageControl(AdvOfficePager1);
  filePage->SetCaption(QStringLiteral("File List"));
  FileList = AlignControl<TListBox>(this, filePage, "FileList", alClient);
  FileList->SetMultiSelect(true);
  FileList->OnClick = Bind<&TMainForm::FileListClick>(this);
  FileList->OnDblClick = Bind<&TMainForm::FileListDblClick>(this);
  AdvOfficePager1->OnChange = Bind<&TMainForm::PagerChange>(this);
  FFolder = std::make_unique<TNCFolderList>();
  FFolder->OnChange = [this] { FolderChanged(); };

  CreateToolBar(toolBar);
}

TAction* TMainForm::AddAction(const char* Caption, TNotifyEvent Handler, TShortCut ShortCut) {
  auto* action = new TAction(this);
  action->SetCaption(QString::fromLatin1(Caption));
  action->SetShortCut(ShortCut);
  action->OnExecute = Handler;
  action->SetActionList(ActionList1);
  return action;
}

TAction* TMainForm::Action(const String& Caption) const {
  for (int i = 0; i < ActionList1->ActionCount(); ++i) {
    auto* action = static_cast<TAction*>(ActionList1->Actions(i));
    if (action->Caption() == Caption) return action;
  }
  return nullptr;
}

void TMainForm::AddMenuItem(TMenuItem* Parent, const char* Caption, bool Visible) {
  auto* item = new TMenuItem(this);
  const String caption = QString::fromLatin1(Caption);
  if (TAction* action = Action(caption))
    item->SetAction(action);
  else
    item->SetCaption(caption);
  item->SetVisible(Visible);
  Parent->Add(item);
}

void TMainForm::AddToolButton(TPanel* Bar, const char* Caption, TNotifyEvent Handler,
                              int& Left, bool Visible) {
  auto* button = new TSpeedButton(this);
  button->SetParent(Bar);
  const String caption = QString::fromLatin1(Caption);
  button->SetCaption(caption);
  button->SetHint(caption);
  button->SetShowHint(true);
  const int width = 10 + 6 * int(caption.size());
  button->SetBounds(Left, 4, width, 26);
  button->OnClick = Handler;
  button->OnMouseDown = Bind<&TMainForm::ToolButtonMouseDown>(this);
  button->SetVisible(Visible);
  if (Visible) Left += width + 2;
}

void TMainForm::CreateToolBar(TPanel* Bar) {
  int left = 4;
  AddToolButton(Bar, "New Script", Bind<&TMainForm::NewProject1Click>(this), left, false);
  AddToolButton(Bar, "Open Script", Bind<&TMainForm::OpenFile1Click>(this), left);
  AddToolButton(Bar, "Open Unit", Bind<&TMainForm::OpenFile1Click>(this), left, false);
  AddToolButton(Bar, "New Unit", Bind<&TMainForm::NewUnit1Click>(this), left);
  AddToolButton(Bar, "New Form", Bind<&TMainForm::NewForm1Click>(this), left, false);
  AddToolButton(Bar, "Save File", Bind<&TMainForm::SaveFile1Click>(this), left);
  AddToolButton(Bar, "Save All", Bind<&TMainForm::SaveAll1Click>(this), left);
  AddToolButton(Bar, "Load NC", Bind<&TMainForm::LoadNC1Click>(this), left);
  AddToolButton(Bar, "Cut", Bind<&TMainForm::Cut1Click>(this), left);
  AddToolButton(Bar, "Copy", Bind<&TMainForm::Copy1Click>(this), left);
  AddToolButton(Bar, "Paste", Bind<&TMainForm::Paste1Click>(this), left);
  RunButtonImage = new TSpeedButton(this);
  RunButtonImage->SetName(QStringLiteral("RunButtonImage"));
  RunButtonImage->SetParent(Bar);
  RunButtonImage->SetCaption(QStringLiteral("Run Script Once"));
  RunButtonImage->SetHint(QStringLiteral("Run Script Once"));
  RunButtonImage->SetBounds(left, 4, 100, 26);
  RunButtonImage->OnClick = Bind<&TMainForm::RunButtonImageClick>(this);
  RunButtonImage->OnMouseDown = Bind<&TMainForm::ToolButtonMouseDown>(this);
  AdvWiiProgressBar1 = new TProgressBar(this);
  AdvWiiProgressBar1->SetName(QStringLiteral("AdvWiiProgressBar1"));
  AdvWiiProgressBar1->SetParent(Bar);
  AdvWiiProgressBar1->SetBounds(left, 8, 100, 18);
  AdvWiiProgressBar1->SetMax(0);  // a busy indicator: no end known
  // It stands where "Run Script Once" was: a bare busy bar there reads as a broken button.
  AdvWiiProgressBar1->SetCaption(QStringLiteral("Running..."));
  AdvWiiProgressBar1->SetHint(QStringLiteral("A script is running"));
  AdvWiiProgressBar1->SetShowHint(true);
  AdvWiiProgressBar1->OnClick = Bind<&TMainForm::AdvWiiProgressBar1Click>(this);
  progress_wheel(false);
  left += 102;
  AddToolButton(Bar, "Run Filter On File", Bind<&TMainForm::RunAllButtonClick>(this), left);
  AddToolButton(Bar, "Run On Button", Bind<&TMainForm::OneTimeButtonClick>(this), left);
  AddToolButton(Bar, "Pause Script", Bind<&TMainForm::PauseScript1Click>(this), left);
  AddToolButton(Bar, "Reset Script", Bind<&TMainForm::StopScript1Click>(this), left);
  AddToolButton(Bar, "Step Into", Bind<&TMainForm::StepInto1Click>(this), left);
  AddToolButton(Bar, "Step Over", Bind<&TMainForm::StepOver1Click>(this), left);
  AddToolButton(Bar, "Toggle Breakpoint", Bind<&TMainForm::ToggleBreakpoint1Click>(this),
                left);
  AddToolButton(Bar, "Add Watch", Bind<&TMainForm::AddWatch1Click>(this), left);
  Bar->OnResize = Bind<&TMainForm::ToolBarResize>(this);
}

void TMainForm::ToolBarResize(TObject*) {
  // A window too narrow for one row of buttons gets a second: none is cut off (Run Filter On
  // File and Run On Button are on no menu).
  constexpr int Margin = 4, Gap = 2, RowHeight = 28;
  const int right = FToolBar->ClientWidth() - Margin;
  int left = Margin, top = Margin;
  for (int i = 0; i < FToolBar->ControlCount(); ++i) {
    TControl* button = FToolBar->Controls(i);
    // The busy indicator stands in the run button's place.
    if (button == AdvWiiProgressBar1 || (!button->Visible() && button != RunButtonImage))
      continue;
    if (left > Margin && left + button->Width() > right) {
      left = Margin;
      top += RowHeight;
    }
    button->SetLeft(left);
    button->SetTop(top);
    if (button == RunButtonImage) {
      AdvWiiProgressBar1->SetLeft(left);
      AdvWiiProgressBar1->SetTop(top + 4);
    }
    left += button->Width() + Gap;
  }
  if (FToolBar->Height() != top + RowHeight + 6) FToolBar->SetHeight(top + RowHeight + 6);
}

void TMainForm::CreateMenus() {
  const auto key = [](uint16_t Key, TShiftState Shift = {}) { return ShortCut(Key, Shift); };
  AddAction("Open Script", Bind<&TMainForm::OpenFile1Click>(this));
  AddAction("New Script", Bind<&TMainForm::NewUnit1Click>(this));
  AddAction("Close Script", Bind<&TMainForm::CloseScript1Click>(this));
  AddAction("Save Script", Bind<&TMainForm::SaveFile1Click>(this));
  AddAction("Save Script As", Bind<&TMainForm::SaveFileAs1Click>(this));
  AddAction("Save All", Bind<&TMainForm::SaveAll1Click>(this));
  AddAction("Compile Script", Bind<&TMainForm::SaveCompiledFile1Click>(this));
  AddAction("Load NC", Bind<&TMainForm::LoadNC1Click>(this));
  AddAction("Reload NC", Bind<&TMainForm::ReloadNC1Click>(this), key(VK_F6, {ssCtrl}));
  AddAction("Save NC As", Bind<&TMainForm::SaveNCAs1Click>(this));
  AddAction("Exit", Bind<&TMainForm::Exit1Click>(this));
  AddAction("Cut", Bind<&TMainForm::Cut1Click>(this));
  AddAction("Copy", Bind<&TMainForm::Copy1Click>(this));
  AddAction("Paste", Bind<&TMainForm::Paste1Click>(this));
  AddAction("Select All", Bind<&TMainForm::SelectAll1Click>(this));
  AddAction("DNC Utilities", Bind<&TMainForm::DNCUtilities1Click>(this));
  AddAction("Settings", Bind<&TMainForm::Settings1Click>(this));
  AddAction("Run Script", Bind<&TMainForm::RunScript1Click>(this), key(VK_F9));
  AddAction("Pause Script", Bind<&TMainForm::PauseScript1Click>(this));
  AddAction("Stop Script", Bind<&TMainForm::StopScript1Click>(this), key(VK_F2, {ssCtrl}));
  AddAction("Step Into", Bind<&TMainForm::StepInto1Click>(this), key(VK_F7));
  AddAction("Step Over", Bind<&TMainForm::StepOver1Click>(this), key(VK_F8));
  AddAction("ToggleBreakpoint", Bind<&TMainForm::ToggleBreakpoint1Click>(this));
  AddAction("Clear All Breakpoints", Bind<&TMainForm::ClearAllBreakpoints1Click>(this),
            key(VK_F10));
  AddAction("Add Watch", Bind<&TMainForm::AddWatch1Click>(this), key(VK_F9, {ssCtrl}));
  AddAction("Run Compiled Script", Bind<&TMainForm::RunCompiledScript1Click>(this));
  AddAction("Index", Bind<&TMainForm::Index1Click>(this), key(VK_F1));
  AddAction("About...", Bind<&TMainForm::About1Click>(this));
  AddAction("Run Script Once", Bind<&TMainForm::RunButtonImageClick>(this));
  AddAction("Run Filter On File", Bind<&TMainForm::RunAllButtonClick>(this));
  AddAction("Run On Button", Bind<&TMainForm::OneTimeButtonClick>(this));
  // The project commands stay hidden: the window works on one script at a time.
  for (TAction* hidden :
       {AddAction("New Project", Bind<&TMainForm::NewProject1Click>(this)),
        AddAction("Open Project", Bind<&TMainForm::OpenProject1Click>(this)),
        AddAction("Close Project", Bind<&TMainForm::CloseProjectClick>(this)),
        AddAction("SaveProjectAs", Bind<&TMainForm::SaveProjectAs1Click>(this)),
        AddAction("New Form", Bind<&TMainForm::NewForm1Click>(this)),
        AddAction("Remove Unit", Bind<&TMainForm::RemoveUnit2Click>(this))})
    hidden->SetVisible(false);

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName(QStringLiteral("MainMenu1"));
  const auto top = [this](const char* Caption) {
    auto* item = new TMenuItem(this);
    item->SetCaption(QString::fromLatin1(Caption));
    MainMenu1->Items()->Add(item);
    return item;
  };
  TMenuItem* file = top("File");
  AddMenuItem(file, "New Project", false);
  AddMenuItem(file, "Open Project", false);
  AddMenuItem(file, "Close Project", false);
  AddMenuItem(file, "Open Script");
  AddMenuItem(file, "New Script");
  AddMenuItem(file, "Close Script");
  AddMenuItem(file, "SaveProjectAs", false);
  AddMenuItem(file, "Save Script");
  AddMenuItem(file, "Save Script As");
  AddMenuItem(file, "Save All", false);
  AddMenuItem(file, "Compile Script");
  AddMenuItem(file, "New Form", false);
  AddMenuItem(file, "-");
  AddMenuItem(file, "Load NC");
  AddMenuItem(file, "Reload NC");
  AddMenuItem(file, "Save NC As");
  AddMenuItem(file, "-");
  AddMenuItem(file, "Exit");
  TMenuItem* edit = top("Edit");
  AddMenuItem(edit, "Cut");
  AddMenuItem(edit, "Copy");
  AddMenuItem(edit, "Paste");
  AddMenuItem(edit, "Select All");
  AddMenuItem(edit, "Remove Unit", false);
  AddMenuItem(edit, "DNC Utilities");
  AddMenuItem(edit, "Settings");
  TMenuItem* test = top("Test");
  AddMenuItem(test, "Run Script");
  AddMenuItem(test, "Pause Script");
  AddMenuItem(test, "Stop Script");
  AddMenuItem(test, "Step Into");
  AddMenuItem(test, "Step Over");
  AddMenuItem(test, "ToggleBreakpoint");
  AddMenuItem(test, "Clear All Breakpoints");
  AddMenuItem(test, "Add Watch");
  AddMenuItem(test, "Run Compiled Script");
  TMenuItem* help = top("Help");
  AddMenuItem(help, "Index");
  AddMenuItem(help, "About...");
  SetMenu(MainMenu1);
}

// ---- titles, tabs, status ------------------------------------------------------------------

void TMainForm::set_title() {
  const String product = QString::fromLatin1(ProductTitle);
  TIDEProjectFile* file = IDEEngine1 ? IDEEngine1->ActiveFile() : nullptr;
  if (!file) {
    SetCaption(product + QStringLiteral(" ()"));
    return;
  }
  // The active script's own language: the setting only decides what New Script makes.
  const bool basic = file->Language() == slBasic;
  SetCaption(product + QStringLiteral(" - ") + file->UnitName() + u'(' +
             (basic ? QStringLiteral("BASIC") : QStringLiteral("Pascal")) + u')');
}

void TMainForm::set_form_tab() {
  TIDEProjectFile* file = IDEEngine1->ActiveFile();
  if (!file) return;
  TIDEFileViewMode remembered = file->ViewMode();
  // A unit without a designed form has no form view to switch to.
  AdvOfficeTabSet1->SetVisible(file->IsForm());
  if (!file->IsForm() && remembered == vmForm) {
    file->SetViewMode(vmUnit);
    remembered = vmUnit;
  }
  AdvOfficeTabSet1->SetTabIndex(remembered == vmForm ? 1 : 0);
}

void TMainForm::progress_wheel(bool b) {
  // A paused run keeps the indicator, whose click goes on: it says the run is paused.
  const bool paused = b && IDEScripter1->Running() && IDEScripter1->Paused();
  AdvWiiProgressBar1->SetCaption(paused ? QStringLiteral("Paused") : QStringLiteral("Running..."));
  AdvWiiProgressBar1->SetHint(paused ? QStringLiteral("A script is paused: click here or press F9 "
                                                      "to go on")
                                     : QStringLiteral("A script is running"));
  AdvWiiProgressBar1->SetVisible(b);
  AdvWiiProgressBar1->SetEnabled(b);
  RunButtonImage->SetVisible(!b);
}

void TMainForm::display_status(const String& s) {
  AdvOfficeStatusBar1->Panels()->Items(0)->SetText(s);
}

void TMainForm::display_filename(const String& s) { FilenameDisplayBox->SetCaption(s); }

String TMainForm::StatusText() const { return AdvOfficeStatusBar1->Panels()->Items(0)->Text(); }

int TMainForm::ScriptCaretLine() const { return IDEMemo1->CurY(); }
int TMainForm::NCGutterWidth() const { return Memo1->GetGutterRect().Width(); }
int TMainForm::NCCellWidth() const { return Memo1->CellWidth(); }
int TMainForm::NCLineCount() const { return Memo1->Lines()->Count(); }
String TMainForm::NCLine(int Index) const { return Memo1->Lines()->Strings(Index); }
int TMainForm::NCCurY() const { return Memo1->CurY(); }
int TMainForm::NCPaintCount() const { return Memo1->PaintCount(); }
bool TMainForm::NCReadOnly() const { return Memo1->ReadOnly(); }
String TMainForm::ScriptText() const { return IDEMemo1->Lines()->Text(); }
void TMainForm::SetScriptText(const String& Text) { IDEMemo1->Core()->InsertText(Text); }
String TMainForm::ScriptSelection() const { return IDEMemo1->Selection(); }

QStringList TMainForm::ResultLines() const {
  QStringList lines;
  for (int i = 0; i < ResultMemo->Lines()->Count(); ++i) lines << ResultMemo->Lines()->Strings(i);
  return lines;
}

String TMainForm::HelpFileName() const {
  // The help ships next to the program; a copy in the user-files folder serves as well.
  const String beside = FProgramFolder + QStringLiteral("Orvantis.html");
  const String user = FUserFilesFolder + QStringLiteral("Orvantis.html");
  if (!FileExists(beside) && FileExists(user)) return user;
  return beside;
}

// ---- the IDE engine's notifications ----------------------------------------------------------

void TMainForm::NCViewWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case CM_MOUSEWHEEL:
      // The user looks elsewhere in the text: the run's line no longer pulls the view along.
      if (FSession) FSession->ViewScrolledByUser();
      break;
    default:
      break;
  }
  FNCViewWindowProc(Message);
}

void TMainForm::EngineActiveFileChanged(TObject*) {
  set_title();
  // A run command holds every unit, between a filter's lines too.
  if (FRunDepth > 0) IDEMemo1->SetReadOnly(true);
  // With every unit closed there is no form to switch to.
  if (!IDEEngine1->ActiveFile()) AdvOfficeTabSet1->SetVisible(false);
  ShowActiveView();
}

void TMainForm::EngineViewModeChanged(TObject*) {
  set_form_tab();
  ShowActiveView();
}

namespace {
// What the status bar says while a handler of a run's form runs on after its command ended.
const char* const HandlerRunningText = "Running the script (a handler of its form or timer)";
// A handler that ends sooner leaves the window as it was: a timer's ticks do not blink it.
constexpr int HandlerRunShownAfterMs = 250;
}  // namespace

void TMainForm::EngineRunningChanged(TObject*, bool ARunning) {
  // A run halted while paused leaves no pause to show.
  if (!ARunning) EndPauseView();
  // A filter loop runs the script once per line: the indicator stays until the loop ends.
  if (FRunDepth > 0) return;
  // A handler of a form or a timer the run left up runs after the run command has ended.
  const int serial = ++FHandlerRuns;
  if (ARunning) {
    const int handle = ObjectToHandle(this);
    QTimer::singleShot(HandlerRunShownAfterMs, [handle, serial] {
      if (auto* form = static_cast<TMainForm*>(HandleToObject(handle, TMainForm::StaticClass())))
        form->ShowHandlerRun(serial);
    });
    return;
  }
  progress_wheel(false);
  if (std::exchange(FHandlerRunShown, false) &&
      StatusText() == QString::fromLatin1(HandlerRunningText))
    display_status(QStringLiteral("Script finished"));
}

void TMainForm::ShowHandlerRun(int Serial) {
  if (Serial != FHandlerRuns || FRunDepth > 0 || !IDEScripter1->Running()) return;
  FHandlerRunShown = true;
  progress_wheel(true);
  // A pause says where it stands instead.
  if (!IDEScripter1->Paused()) display_status(QString::fromLatin1(HandlerRunningText));
}

void TMainForm::TabSetChange(TObject*) {
  if (TIDEProjectFile* file = IDEEngine1->ActiveFile())
    file->SetViewMode(AdvOfficeTabSet1->TabIndex() == 1 ? vmForm : vmUnit);
  set_title();
}

bool TMainForm::ScriptEditorModified() const { return IDEMemo1->Core()->Modified(); }

void TMainForm::SetScriptEditorModified(bool Value) { IDEMemo1->Core()->SetModified(Value); }

void TMainForm::SyncScriptFromEditor() {
  TIDEProjectFile* file = IDEEngine1->ActiveFile();
  if (!file || IDEScripter1->Running()) return;
  if (file->MustUpdateScript()) IDEEngine1->UpdateScriptFromEditor();
}

// ---- the file list -------------------------------------------------------------------------

// Row 0 goes up to the parent folder when the folder has one; the folder's entries follow.
int TMainForm::FileListFirstEntryRow() const {
  const String folder = FFolder->FolderPath();
  return !folder.isEmpty() && !QDir(folder).isRoot() ? 1 : 0;
}

void TMainForm::FolderChanged() {
  const int first = FileListFirstEntryRow();
  QStringList names;
  if (first > 0) names << QStringLiteral("[..]");
  for (int i = 0; i < FFolder->Count(); ++i) {
    const TNCFolderList::TEntry& entry = FFolder->Entry(i);
    names << (entry.Folder ? u'[' + entry.Name + u']' : entry.Name);
  }
  TStrings* items = FileList->Items();
  bool same = items->Count() == names.size();
  for (int i = 0; same && i < names.size(); ++i) same = items->Strings(i) == names[i];
  if (!same) {
    items->BeginUpdate();
    items->Clear();
    for (const String& name : names) items->Add(name);
    items->EndUpdate();
  }
  // The list shows what the folder list holds selected, the scripts' walk included; while the
  // user's own picks go the other way, the list stays as the user left it.
  if (FFileListClicking) return;
  for (int i = 0; i < FFolder->Count(); ++i)
    if (FileList->Selected(first + i) != FFolder->ItemSelected(i))
      FileList->SetSelected(first + i, FFolder->ItemSelected(i));
  if (first > 0 && FileList->Selected(0)) FileList->SetSelected(0, false);
  const int selected = FFolder->Selected();
  const int row = selected < 0 ? -1 : first + selected;
  if (row >= 0 && FileList->ItemIndex() != row) FileList->SetItemIndex(row);
}

void TMainForm::FileListClick(TObject*) {
  // The user's picks are what GetSelectedFileCount and GetSelectedFilename report.
  const int first = FileListFirstEntryRow();
  const auto clicking = ScopedValue(FFileListClicking, true);
  for (int i = 0; i < FFolder->Count(); ++i)
    if (FFolder->ItemSelected(i) != FileList->Selected(first + i))
      FFolder->SetItemSelected(i, FileList->Selected(first + i));
}

void TMainForm::FileListDblClick(TObject*) {
  const int first = FileListFirstEntryRow();
  const int row = FileList->ItemIndex();
  if (row < 0) return;
  if (row < first) {
    FFolder->SetFolder(QFileInfo(FFolder->FolderPath() + QStringLiteral("..")).absoluteFilePath());
    return;
  }
  const int index = row - first;
  if (index >= FFolder->Count()) return;
  if (FFolder->IsFolder(index)) {
    FFolder->SetFolder(FFolder->Path(index));
    return;
  }
  // As Load NC: the file replaces changed NC text only when the user lets it go.
  if (!NCTextSavedOrDiscarded()) return;
  WhenRunStopped([this, fileName = FFolder->Path(index)] {
    LoadNCFile(fileName);
    HostState().LastNCFile = fileName;
    display_filename(fileName);
    // The user sees the text the double click loaded.
    AdvOfficePager1->SetActivePage(AdvOfficePager1->Pages(0));
  });
}

void TMainForm::ScreenActiveFormChange(TObject* Sender) {
  IDEEngine1->PlaceNewRunForms(FPlacedRunForms, UnitTabControl1);
  if (FPreviousActiveFormChange) FPreviousActiveFormChange(Sender);
}

void TMainForm::PagerChange(TObject*) {
  // Files come and go while the list is out of sight (Save NC As, the scripts' output files,
  // other programs): the list shows the folder as it is when it comes to the front. Not under
  // a run, whose scripts walk the list.
  if (AdvOfficePager1->ActivePageIndex() != 1 || FRunDepth > 0) return;
  // What the user picked stays picked.
  const QStringList picked = FFolder->SelectedFileNames();
  FFolder->Refresh();
  for (int i = 0; i < FFolder->Count(); ++i)
    if (picked.contains(FFolder->Entry(i).Name)) FFolder->SetItemSelected(i, true);
}

void TMainForm::ShowStartFolder() {
  // The folder of the last NC file, where the user's NC programs are; else the user files.
  const String last = HostState().LastNCFile;
  const String folder = last.isEmpty() ? String() : ExtractFilePath(last);
  if (folder.isEmpty() || !FFolder->SetFolder(folder)) FFolder->SetFolder(FUserFilesFolder);
}

// ---- start-up and closing ------------------------------------------------------------------

void TMainForm::FormShow(TObject*) {
  // Only the first showing reads the settings: the window is shown again after a minimise.
  if (FShown) return;
  FShown = true;
  FStarting = true;
  const TScopeGuard started([this] {
    FStarting = false;
    if (FStartUpErrors.empty()) return;
    CallLater(&TMainForm::ShowStartUpErrors);
  });
  TNCHostState& host = HostState();
  FSettings->load_settings();
  // A dialog made before this showing would otherwise offer the defaults, and its OK would
  // write them over the settings just read.
  if (FSettingsForm) FSettingsForm->ShowModelState();
  if (FSettings->LoadLastFilesBox) {
    IDEEngine1->NewProject();
    try {
      if (host.FileType == 1 && !host.LastProjectFile.isEmpty() &&
          FileExists(host.LastProjectFile)) {
        IDEEngine1->OpenProject(host.LastProjectFile);
      } else if (host.FileType == 2 && !host.LastScriptFile.isEmpty() &&
                 FileExists(host.LastScriptFile)) {
        IDEEngine1->NewProject();
        IDEEngine1->OpenFile(host.LastScriptFile);
      }
    } catch (const Exception& E) {
      // A last file that fails to load (a missing unit, an unreadable file, a bad form) is
      // reported and start-up goes on without it, instead of failing the same way at every start.
      ReportError(E.Message());
      IDEEngine1->NewProject();
    }
  }
  // The new user's first script is in the language the settings name, which are read only
  // now: an untouched first unit of the other language is made again.
  TIDEProjectFile* file = IDEEngine1->ActiveFile();
  if (file && IDEEngine1->Files()->Count() == 1 && !file->Saved() && !ScriptEditorModified() &&
      file->Language() != IDEScripter1->DefaultLanguage()) {
    IDEEngine1->NewProject();
    file = nullptr;
  }
  if (!file) NewScriptUnit();
  set_title();
  set_form_tab();
  SetScriptEditorModified(false);
}

void TMainForm::ScripterLibrariesLoaded(TObject*) {
  if (FSession) FSession->PrepareScripter();
}

void TMainForm::FinishStartUp() {
  IDEScripter1->LoadDeferredLibraries();
  IDEEngine1->FinishCodeInsightPreparation();
}

TSettingsForm* TMainForm::SettingsForm() {
  if (!FSettingsForm) FSettingsForm = new TSettingsForm(this, FSettings.get());
  return FSettingsForm;
}

void TMainForm::NewScriptUnit() {
  IDEEngine1->NewUnit(IDEScripter1->DefaultLanguage(), true);
  set_form_tab();
  SetScriptEditorModified(false);
}

void TMainForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Closing must not lose the NC text or a script a user or a run changed. The questions come
  // before the Stop command, which empties the result list and ends a run: a cancelled close
  // keeps the window and the run as they were.
  if (!FExitAnswered && (!NCTextSavedOrDiscarded() || !ScriptsSavedForExit())) {
    CanClose = false;
    return;
  }
  if (!IDEEngine1->RunRecordsSettled()) {
    CanClose = false;
    return;
  }
  // A run on the stack below this handler stops, and the window closes once it has unwound,
  // without asking again.
  if (RunBelow()) {
    CanClose = false;
    WhenRunStopped([this] {
      const auto answered = ScopedValue(FExitAnswered, true);
      Close();
    });
    return;
  }
  StopScript1Click(this);
}

bool TMainForm::NCTextModified() const {
  return Memo1->Core()->Modified() || (FRunUndo && FRunUndo->TextChanged());
}

namespace {

// Yes, No and Cancel about a change: Yes runs Save, which tells whether the change is saved;
// No lets it go; Cancel (or closing the box) keeps it and ends what was asked for.
bool AskSaveOrDiscard(const String& Title, const String& Body,
                      const std::function<bool()>& Save) {
  switch (ShowMessageBox(Title, Body, 2)) {
    case mrYes: return Save();
    case mrNo: return true;
    default: return false;
  }
}

}  // namespace

bool TMainForm::NCTextSavedOrDiscarded() {
  if (!NCTextModified()) return true;
  const String& last = HostState().LastNCFile;
  return AskSaveOrDiscard(QStringLiteral("Save the changes to the NC file?"), last, [&] {
    if (last.isEmpty()) {
      SaveNCAs1Click(this);
    } else {
      Memo1->Lines()->SaveToFile(last);
      Memo1->Core()->SetModified(false);
      if (FRunUndo) FRunUndo->MarkSaved();
    }
    return !NCTextModified();
  });
}

bool TMainForm::TypedScriptPending() const {
  return !IDEEngine1->ActiveFile() && ScriptEditorModified() &&
         !IDEMemo1->Lines()->Text().trimmed().isEmpty();
}

bool TMainForm::ScriptsSavedOrDiscarded() {
  SyncScriptFromEditor();
  if (TypedScriptPending())
    return AskSaveOrDiscard(QStringLiteral("Do You Want to Save File?"),
                            QStringLiteral("The script typed in the editor"), [&] {
                              SaveFile1Click(this);
                              return !ScriptEditorModified();
                            });
  return IDEEngine1->QuerySaveUnits();
}

bool TMainForm::ScriptsSavedForExit() {
  SyncScriptFromEditor();
  if (TypedScriptPending()) {
    SaveFile1Click(this);
    return !ScriptEditorModified();
  }
  const std::vector<TIDEProjectFile*> changed = IDEEngine1->ModifiedFiles();
  // A named unit is saved without a question; an unnamed one whose dialog is cancelled keeps
  // the window open, as closing would lose its text.
  for (TIDEProjectFile* file : changed) {
    if (!file->Saved()) ShowUnit(file);
    if (!IDEEngine1->DlgSaveFile(file)) return false;
  }
  if (!changed.empty()) SetScriptEditorModified(false);
  return true;
}

void TMainForm::ShowUnit(TIDEProjectFile* File) {
  if (File && File->Visible() && File != IDEEngine1->ActiveFile() && !IDEScripter1->Running())
    IDEEngine1->SetActiveFile(File);
}

void TMainForm::EngineConfirmSaveFile(TObject*, TIDEFileType, const String& FileName,
                                      TIDEProjectFile* File, TIDEConfirmSaveType& Action,
                                      bool& Handled) {
  Handled = true;
  ShowUnit(File);
  // A saved unit by its file, a new one by the name its tab shows.
  const String name = File && File->Saved() ? File->GetScriptFileName(false) : FileName;
  switch (ShowMessageBox(QStringLiteral("Do You Want to Save File?"), name, 2)) {
    case mrYes:
      Action = cstSave;
      break;
    case mrNo:
      Action = cstDontSave;
      break;
    default:
      Action = cstCancel;
  }
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  FSettings->SaveAtExit();
  HostState().BatchList.reset();
  // The program ends with its main window, but the window itself is never destroyed: the
  // mutex goes now, or an installer would find it held after the program has ended.
  FMutex.reset();
}

void TMainForm::FormResize(TObject*) { LayOutSides(); }

void TMainForm::Splitter1Moved(TObject*) { FScriptWidth = ScriptPanel->Width(); }

void TMainForm::LayOutSides() {
  // The script side keeps the width the user gave it while the window has room for it beside
  // a strip of the NC side. A narrower window leaves the NC side 300 pixels and the script side
  // the rest, yet a strip of its own; a window that grows again gives the width back.
  const int room = ClientWidth() - Splitter1->Width();
  int width = FScriptWidth;
  if (room - width < MinimumSideWidth) width = ClientWidth() - 300;
  width = std::max(width, std::min(MinimumSideWidth, std::max(room, 0) / 2));
  if (ScriptPanel->Width() != width) ScriptPanel->SetWidth(width);
}

bool TMainForm::RunBelow() const {
  return FRunDepth > 0 || IDEScripter1->Running() ||
         (FCompiledScripter && FCompiledScripter->Running());
}

void TMainForm::WhenRunStopped(std::function<void()> Act) {
  if (!IDEEngine1->RunRecordsSettled()) return;
  if (!RunBelow()) {
    Act();
    return;
  }
  StopScript1Click(this);
  // A run command of this window carries it out as it ends; a script's handler, paused or
  // running on, has the engine carry it out once it has unwound.
  if (FRunDepth > 0)
    FAfterRun = std::move(Act);
  else
    IDEEngine1->WhenRunStopped(std::move(Act));
}

void TMainForm::FinishCommandAfterRun() {
  if (!FAfterRun || FRunDepth > 0) return;
  std::exchange(FAfterRun, nullptr)();
}

void TMainForm::Exit1Click(TObject*) { Close(); }

// ---- TSettingsTarget -----------------------------------------------------------------------

bool TMainForm::DefaultLanguageIsBasic() const {
  return IDEScripter1->DefaultLanguage() == slBasic;
}

void TMainForm::SetDefaultLanguageBasic(bool Basic) {
  IDEScripter1->SetDefaultLanguage(Basic ? slBasic : slPascal);
}

bool TMainForm::OptionExplicit() const { return IDEScripter1->OptionExplicit(); }

void TMainForm::SetOptionExplicit(bool Value) { IDEScripter1->SetOptionExplicit(Value); }

void TMainForm::ReportError(const String& Message) {
  if (FStarting) {
    FStartUpErrors.push_back(Message);
    return;
  }
  ShowMessageBox(QString::fromLatin1(ProductTitle), Message, 0);
}

void TMainForm::CallLater(void (TMainForm::*AMethod)()) {
  const int handle = ObjectToHandle(this);
  QTimer::singleShot(0, [handle, AMethod] {
    if (auto* form = static_cast<TMainForm*>(HandleToObject(handle, TMainForm::StaticClass())))
      (form->*AMethod)();
  });
}

void TMainForm::ShowStartUpErrors() {
  const std::vector<String> errors = std::move(FStartUpErrors);
  FStartUpErrors.clear();
  for (const String& message : errors) ReportError(message);
}

// ---- errors on screen ----------------------------------------------------------------------

namespace {

bool HasScript(TatCustomScripter* Scripter, const TatScript* Script) {
  TatScripts* scripts = Scripter->Scripts();
  for (int i = 0; scripts && i < scripts->Count(); ++i)
    if (scripts->Items(i) == Script) return true;
  return false;
}

String UnitNameOf(TatScript* Script) {
  if (!Script) return String();
  return Script->UnitName().isEmpty() ? Script->ScriptInfo()->UnitName() : Script->UnitName();
}

String PlaceText(const String& UnitName, int Row, int Col) {
  const String place = QStringLiteral("line %1, column %2").arg(Row).arg(Col);
  return UnitName.isEmpty() ? place
                            : QStringLiteral("Unit ") + UnitName + QStringLiteral(", ") + place;
}

// The machine ends a run-time error's message with its own "Source position: row,col" line;
// the box and the status bar name the place once, with the unit.
String WithoutSourcePosition(const String& Message) {
  const qsizetype at = Message.lastIndexOf(QStringLiteral("\r\nSource position: "));
  return at < 0 ? Message : Message.left(at);
}

// A script error in one line, for the status bar: the message and where.
String StatusOfScriptError(const String& Message, const String& Place) {
  return Message.section(QStringLiteral("\r\n"), 0, 0) + QStringLiteral(" (") + Place + u')';
}

}  // namespace

void TMainForm::ScripterCompileError(TObject*, String& Msg, int Row, int Col, bool&) {
  FCompileError = {Msg, Row, Col};
  ShowErrorStatus(StatusOfScriptError(Msg, PlaceText(String(), Row, Col)));
}

void TMainForm::ShowErrorStatus(const String& Text) {
  display_status(Text);
  FErrorStatus = Text;
}

void TMainForm::CommandStarting() {
  // What a command or a script wrote since (a run's progress, a script's text) stays.
  if (!FErrorStatus.isEmpty() && StatusText() == FErrorStatus) display_status(String());
  FErrorStatus.clear();
  // The error's red line in the editor goes with it: it told of a run that is over.
  IDEMemo1->DropErrorLine();
}

void TMainForm::ActionListExecute(TBasicAction*, bool&) { CommandStarting(); }

void TMainForm::ToolButtonMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbLeft) CommandStarting();
}

void TMainForm::ApplicationException(TObject*, Exception* E) {
  const String message = QuoteControlCharacters(E->Message());
  // Standard error keeps a copy for whoever started the program from a terminal.
  std::fprintf(stderr, "%s\n", message.toUtf8().constData());
  std::fflush(stderr);
  String title = QStringLiteral("Error");
  String body = message;
  // The first line of anything else; an engine error's first line only names its kind
  // ("INTERNAL ERROR"): the line that says what went wrong goes with it.
  String status = message.section(u'\n', 0, 0).trimmed();
  if (status.endsWith(QStringLiteral("ERROR")))
    status += QStringLiteral(": ") + message.section(u'\n', 1, 1).trimmed();
  if (auto* runtime = dynamic_cast<EatScripterRuntime*>(E)) {
    // The error may outlive its script (a unit closed meanwhile): only a live one is read.
    TatScript* script = runtime->Script();
    const bool compiled =
        script && FCompiledScripter && HasScript(FCompiledScripter.get(), script);
    if (!compiled && !HasScript(IDEScripter1, script)) script = nullptr;
    String place = PlaceText(compiled ? String() : UnitNameOf(script), runtime->Row(),
                             runtime->Col());
    if (compiled)
      place = QStringLiteral("Compiled script ") + FCompiledFileName + QStringLiteral(", ") + place;
    const String what = QuoteControlCharacters(WithoutSourcePosition(runtime->OriginalMessage()));
    title = QStringLiteral("Run-time Error");
    body = what + QStringLiteral("\r\n") + place;
    status = StatusOfScriptError(what, place);
    // The editor goes to the failing line, as it does for a compile error.
    if (script && !compiled && IDEEngine1->Files()->FindByScript(script))
      IDEEngine1->ShowCompileError(what, runtime->Row(), runtime->Col(), script);
  } else if (E->InheritsFrom(QStringLiteral("EatCompileError")) && FCompileError.Row > 0) {
    const String place = PlaceText(String(), FCompileError.Row, FCompileError.Col);
    title = QStringLiteral("Compile Error");
    const String what = QuoteControlCharacters(FCompileError.Message);
    body = what + QStringLiteral("\r\n") + place;
    status = StatusOfScriptError(what, place);
  }
  // The filter loop names the NC line a run failed on last in the message.
  const qsizetype ncLine = message.lastIndexOf(QStringLiteral("\r\nNC line "));
  if (std::exchange(FFilterRunFailed, false) && ncLine >= 0) {
    const String where = message.mid(ncLine + 2);
    const String kept = QStringLiteral("the lines before it keep their edits (Ctrl+Z in the NC "
                                       "view takes the run back)");
    body += QStringLiteral("\r\n") + where + QStringLiteral("\r\nThe filter stopped here; ") +
            kept + u'.';
    status = where + QStringLiteral(": ") + status + QStringLiteral("; ") + kept;
  }
  FCompileError = {};
  ShowErrorStatus(status);
  IDEEngine1->ShowRunErrorBox([&] { ShowMessageBox(title, body, 0); });
  // A command asked for during a run that ended in this error is carried out now.
  FinishCommandAfterRun();
}

// ---- dialogs of the window -----------------------------------------------------------------

void TMainForm::Settings1Click(TObject*) { SettingsForm()->Execute(); }

void TMainForm::DNCUtilities1Click(TObject*) {
  TUtilitiesModel model(&TUtilitiesForm::BrowseCompiledScript, &TUtilitiesForm::WarnInMessageBox);
  const TFolderAnswers answers = SystemFolderAnswers(ProductInfo().VersionPrefix());
  model.FormCreate(ReadRegistryUserFilesPath(answers.ReadRegistry), FUserFilesFolder);
  TUtilitiesForm form(nullptr, &model);
  form.Execute();
}

void TMainForm::About1Click(TObject*) {
  TAboutBoxWL about(nullptr);
  about.ShowModal();
}

}  // namespace orv
