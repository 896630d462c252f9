// The designer table: every class of the tool palette of build/bin/ide, and the compound
// controls a form file may hold besides, dropped on a data form (a table of a SQLite file
// behind a data source) in the IDE window and worked as a user works it: a click on its centre
// and on each of its parts, Delete, Undo, Redo, Cut and Paste, Save all and Open project, and
// Close all answered No. Every cell checks that the program lives on and that the designer's
// selection (and the inspector) only ever holds the form's own components: a click on a part
// of a compound control (a navigator's button, a radio group's button, a labeled edit's label)
// selects the control; a part that is a component of the form (a page control's tab sheet, a
// tool bar's button) selects itself.

#include "designer/component_editors.h"
#include "designer/form_designer.h"
#include "designer/nonvisual_icons.h"
#include "ide/ide_actions.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_palette.h"
#include "platform/classes/strings.h"
#include "platform/classes/typinfo.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/data/datasource.h"
#include "platform/dbctrls/dbimage.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls_buttonededit.h"
#include "platform/gui/extctrls_category.h"
#include "platform/gui/forms.h"
#include "platform/gui/grids.h"
#include "tests/case_names.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orv::idetest {
namespace {

// What a cell works on.
struct TCellContext {
  TIDEEditorForm* Window;
  TForm* Form;
  TComponent* Component;
};

// Gives the dropped component the parts a user gives it (items, pages, columns, buttons).
using TPrepare = void (*)(const TCellContext&);

struct TDesignCell {
  const char* Name;  // the class
  TPrepare Prepare;
};
ORV_CASE_PRINTS_ITS_NAME(TDesignCell)

void AddLines(TComponent* AComponent, const char* AProperty) {
  auto* lines = Is<TStrings>(GetObjectProp(AComponent, QString::fromLatin1(AProperty)));
  ASSERT_NE(lines, nullptr);
  lines->Add(QStringLiteral("Drill"));
  lines->Add(QStringLiteral("Mill"));
}

void TwoItems(const TCellContext& C) { AddLines(C.Component, "Items"); }
void TwoTabs(const TCellContext& C) { AddLines(C.Component, "Tabs"); }

// The page control's "New Page", twice, as its context menu gives it.
void TwoPages(const TCellContext& C) {
  TAdvCustomFormDesigner* designer = C.Window->IDEActions()->Designer();
  TIDEComponentEditor* editor = designer->FindComponentEditor(C.Component);
  ASSERT_NE(editor, nullptr);
  editor->ExecuteVerb(0);
  editor->ExecuteVerb(0);
}

void ReportColumns(const TCellContext& C) {
  auto* view = Is<TListView>(C.Component);
  view->SetViewStyle(vsReport);
  view->Columns()->Add()->SetWidth(60);
  view->Columns()->Add()->SetWidth(60);
}

void TwoSections(const TCellContext& C) {
  auto* header = Is<TCustomHeaderControl>(C.Component);
  header->Sections()->Add()->SetWidth(60);
  header->Sections()->Add()->SetWidth(60);
}

void TwoPanels(const TCellContext& C) {
  auto* bar = Is<TStatusBar>(C.Component);
  bar->Panels()->Add()->SetWidth(60);
  bar->Panels()->Add()->SetWidth(60);
}

void EditingWithTheEditorShown(const TCellContext& C) {
  auto* grid = Is<TStringGrid>(C.Component);
  TGridOptions options = grid->Options();
  options.Include(goEditing);
  options.Include(goAlwaysShowEditor);
  grid->SetOptions(options);
}

void BothEditButtons(const TCellContext& C) {
  auto* edit = Is<TButtonedEdit>(C.Component);
  edit->LeftButton()->SetVisible(true);
  edit->RightButton()->SetVisible(true);
}

// Children that are components of the form, placed on it as the designer places any class.
void PlaceTwo(const TCellContext& C, const char* AClass) {
  auto* parent = Is<TWinControl>(C.Component);
  for (const QPoint at : {QPoint(4, 4), QPoint(parent->ClientWidth() / 2, 4)})
    ASSERT_NE(UserPlaces(C.Window, GetClass(QString::fromLatin1(AClass)), parent, at), nullptr)
        << AClass;
}

void TwoToolButtons(const TCellContext& C) { PlaceTwo(C, "TToolButton"); }
void TwoButtons(const TCellContext& C) { PlaceTwo(C, "TButton"); }

// New panels are the form's, as the group's "New Panel" makes them.
void TwoCategoryPanels(const TCellContext& C) {
  auto* group = Is<TCategoryPanelGroup>(C.Component);
  for (const char* name : {"CategoryPanel1", "CategoryPanel2"}) {
    TCustomCategoryPanel* panel = group->CreatePanel(C.Form);
    panel->SetName(QString::fromLatin1(name));
  }
}

const TDesignCell PaletteCells[] = {
    // Standard
    {"TMainMenu", nullptr}, {"TPopupMenu", nullptr}, {"TLabel", nullptr}, {"TEdit", nullptr},
    {"TMemo", nullptr}, {"TButton", nullptr}, {"TCheckBox", nullptr},
    {"TRadioButton", nullptr}, {"TListBox", TwoItems}, {"TComboBox", TwoItems},
    {"TGroupBox", nullptr}, {"TPanel", nullptr}, {"TRadioGroup", TwoItems},
    // Additional
    {"TBitBtn", nullptr}, {"TSpeedButton", nullptr}, {"TMaskEdit", nullptr},
    {"TImage", nullptr}, {"TShape", nullptr}, {"TBevel", nullptr}, {"TStaticText", nullptr},
    {"TSplitter", nullptr},
    // Win32
    {"TTabControl", TwoTabs}, {"TPageControl", TwoPages}, {"TImageList", nullptr},
    {"TProgressBar", nullptr}, {"TTreeView", nullptr}, {"TListView", ReportColumns},
    {"TDateTimePicker", nullptr},
    // Dialogs
    {"TOpenDialog", nullptr}, {"TSaveDialog", nullptr}, {"TFontDialog", nullptr},
    {"TColorDialog", nullptr}, {"TPrintDialog", nullptr}, {"TPrinterSetupDialog", nullptr},
    // System
    {"TFileLink", nullptr},
    // Data Access
    {"TDataSource", nullptr}, {"TADOConnection", nullptr}, {"TADOCommand", nullptr},
    {"TADODataSet", nullptr}, {"TADOTable", nullptr}, {"TADOQuery", nullptr},
    // Data Controls
    {"TDBGrid", nullptr}, {"TDBNavigator", nullptr}, {"TDBText", nullptr},
    {"TDBEdit", nullptr}, {"TDBMemo", nullptr}, {"TDBImage", nullptr},
    {"TDBListBox", TwoItems}, {"TDBComboBox", TwoItems}, {"TDBCheckBox", nullptr},
    {"TDBRadioGroup", TwoItems}, {"TDBLookupListBox", nullptr},
    {"TDBLookupComboBox", nullptr}, {"TDBRichEdit", nullptr},
    // ScrMemo
    {"TScrMemo", nullptr}, {"TScrPascalMemoStyler", nullptr}, {"TScrBasicMemoStyler", nullptr},
};

// Not on the palette, but a form file may hold them, and each has parts.
const TDesignCell CompoundCells[] = {
    {"TLabeledEdit", nullptr},          {"TButtonedEdit", BothEditButtons},
    {"TUpDown", nullptr},               {"TStringGrid", EditingWithTheEditorShown},
    {"TToolBar", TwoToolButtons},       {"TCategoryPanelGroup", TwoCategoryPanels},
    {"THeaderControl", TwoSections},    {"TStatusBar", TwoPanels},
    {"TComboBoxEx", nullptr},          {"TScrollBox", TwoButtons},
    {"TFrame", TwoButtons},
};

// Links a data-aware control to the form's table and a dataset to its connection, as the
// user sets them in the inspector.
void LinkToTheData(TComponent* AComponent, TForm* AForm) {
  auto set = [&](const char* AProperty, TObject* AValue) {
    if (IsPublishedProp(AComponent, QString::fromLatin1(AProperty)))
      SetObjectProp(AComponent, QString::fromLatin1(AProperty), AValue);
  };
  auto setText = [&](const char* AProperty, const char* AValue) {
    if (IsPublishedProp(AComponent, QString::fromLatin1(AProperty)))
      SetStrProp(AComponent, QString::fromLatin1(AProperty), QString::fromLatin1(AValue));
  };
  TComponent* source = AForm->FindComponent(QStringLiteral("DataSource1"));
  if (Is<TDataSource>(AComponent))
    set("DataSet", AForm->FindComponent(QStringLiteral("ADOTable1")));
  set("Connection", AForm->FindComponent(QStringLiteral("ADOConnection1")));
  if (!Is<TControl>(AComponent)) return;
  set("DataSource", source);
  set("ListSource", source);
  setText("ListField", "name");
  setText("KeyField", "part_no");
  // The table has no picture to show.
  if (Is<TDBImage>(AComponent)) return;
  setText("DataField",
          IsPublishedProp(AComponent, QStringLiteral("KeyField")) ? "part_no" : "name");
}

// Where a user clicks a control: its centre, near its corners and the middles of its right and
// bottom edges (scroll bars, spin and drop-down buttons), each inside the grab handles.
std::vector<QPoint> PointsOf(TControl* AControl) {
  const int w = AControl->Width(), h = AControl->Height(), inset = 6;
  std::vector<QPoint> points{{w / 2, h / 2}};
  if (w > 2 * inset + 1 && h > 2 * inset + 1)
    points.insert(points.end(), {{inset, inset},
                                 {w - 1 - inset, inset},
                                 {inset, h - 1 - inset},
                                 {w - 1 - inset, h - 1 - inset},
                                 {w - 1 - inset, h / 2},
                                 {w / 2, h - 1 - inset}});
  return points;
}

struct TClick {
  std::string Where;
  TControl* On;
  QPoint At;
};

// A click on the control's centre and on each of its parts: its points, its tabs, every
// control on it and every control it made for itself elsewhere (a labeled edit's label).
std::vector<TClick> ClicksOn(TControl* AControl, TAdvCustomFormDesigner* ADesigner) {
  std::vector<TClick> clicks;
  for (const QPoint at : PointsOf(AControl))
    clicks.push_back({"point " + std::to_string(at.x()) + "," + std::to_string(at.y()), AControl,
                      at});
  if (auto* tabs = Is<TCustomTabControl>(AControl))
    for (int i = 0; i < tabs->TabCount(); ++i)
      clicks.push_back({"tab " + std::to_string(i), AControl, CentreOf(tabs->TabRect(i))});
  std::vector<TControl*> parts;
  std::function<void(TWinControl*)> children = [&](TWinControl* AParent) {
    for (int i = 0; i < AParent->ControlCount(); ++i) {
      TControl* child = AParent->Controls(i);
      if (ADesigner->GrabHandles() && ADesigner->GrabHandles()->IsGrabHandle(child)) continue;
      parts.push_back(child);
      if (auto* windowed = Is<TWinControl>(child)) children(windowed);
    }
  };
  if (auto* windowed = Is<TWinControl>(AControl)) children(windowed);
  for (int i = 0; i < AControl->ComponentCount(); ++i)
    if (auto* made = Is<TControl>(AControl->Components(i)))
      if (std::find(parts.begin(), parts.end(), made) == parts.end()) parts.push_back(made);
  for (TControl* part : parts) {
    if (!part->Parent() || !part->Parent()->Showing() || !part->IsVisibleForLayout()) continue;
    if (part->Width() <= 0 || part->Height() <= 0) continue;
    clicks.push_back({"part " + part->ClassName().toStdString() + " \"" +
                          part->Name().toStdString() + "\"",
                      part, QPoint(part->Width() / 2, part->Height() / 2)});
  }
  return clicks;
}

class DesignerTable : public testing::TestWithParam<TDesignCell> {
public:
  static void SetUpTestSuite() {
    FFolder = std::make_unique<QTemporaryDir>();
    WritePartsDatabase(Database());
    FIDE = std::make_unique<TShownIDE>(FFolder->path());
    FWindow = FIDE->Window();
    // Room for the whole form on the design surface.
    FWindow->SetBounds(0, 0, 1280, 860);
    QApplication::setActiveWindow(FWindow->Widget());
  }
  static void TearDownTestSuite() {
    FIDE.reset();
    FFolder.reset();
  }

protected:
  static String Database() { return FFolder->path() + QStringLiteral("/parts.db"); }
  TIDEEngine* Engine() const { return FIDE->Program().Engine(); }
  TAdvCustomFormDesigner* Designer() const { return FIDE->Designer(); }
  TComponent* Place(const char* AClass, TControl* AOn, QPoint AAt) {
    return UserPlaces(FWindow, GetClass(QString::fromLatin1(AClass)), AOn, AAt);
  }
  // Where a user clicks to reach a component: the control, or the icon of a non-visual one.
  TControl* Shown(TComponent* AComponent) const {
    if (auto* control = Is<TControl>(AComponent)) return control;
    return Designer()->FindComponentContainer(AComponent);
  }
  // The form and its data: a table of the SQLite file behind a data source.
  TForm* NewDataForm() {
    if (Engine()->Files()->Count() == 0) Engine()->CreateMainUnits(slPascal);
    TForm* form = UserShowsForm(FWindow, 1);
    if (!form) return nullptr;
    form->SetClientWidth(640);
    form->SetClientHeight(440);
    // Their icons lie clear of the controls and of the bars that align to the form's edges.
    auto* connection = Is<TADOConnection>(Place("TADOConnection", form, {480, 200}));
    auto* table = Is<TADOTable>(Place("TADOTable", form, {520, 200}));
    auto* source = Is<TDataSource>(Place("TDataSource", form, {560, 200}));
    if (!connection || !table || !source) return nullptr;
    connection->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + Database());
    table->SetConnection(connection);
    table->SetTableName(QStringLiteral("parts"));
    table->SetActive(true);
    source->SetDataSet(table);
    Engine()->NotifyInspectorChange(QStringLiteral("Data"));
    return form;
  }
  // The component selected with a click on it, and Escape while a component on it is.
  void UserSelects(TComponent* AComponent) {
    UserClick(Shown(AComponent), PointsOf(Shown(AComponent)).front());
    for (int i = 0; i < 4 && Designer()->Component() != AComponent; ++i) UserKey(Qt::Key_Escape);
    ASSERT_EQ(Designer()->Component(), AComponent);
  }
  // The selection holds the component or one of the form's components on it.
  void ExpectSelectionOf(TForm* AForm, TComponent* AComponent, const std::string& AWhere) {
    SCOPED_TRACE(AWhere);
    EXPECT_EQ(SelectionFault(FWindow, AForm), "");
    ASSERT_EQ(Designer()->ControlCount(), 1);
    TComponent* selected = Designer()->Component();
    bool onIt = selected == AComponent;
    if (auto* control = Is<TControl>(selected))
      for (TControl* p = control->Parent(); p && !onIt; p = p->Parent()) onIt = p == AComponent;
    EXPECT_TRUE(onIt) << "selected: " << selected->ClassName().toStdString() << " \""
                      << selected->Name().toStdString() << "\"";
  }
  TComponent* Find(TForm* AForm, const String& AName) const {
    return AForm->FindComponent(AName);
  }

  static std::unique_ptr<QTemporaryDir> FFolder;
  static std::unique_ptr<TShownIDE> FIDE;
  static TIDEEditorForm* FWindow;
};

std::unique_ptr<QTemporaryDir> DesignerTable::FFolder;
std::unique_ptr<TShownIDE> DesignerTable::FIDE;
TIDEEditorForm* DesignerTable::FWindow = nullptr;

TEST_P(DesignerTable, ClicksEditsSavesAndCloses) {
  const TDesignCell& cell = GetParam();
  TClass cls = GetClass(QString::fromLatin1(cell.Name));
  ASSERT_NE(cls, nullptr) << "a registered class";
  // Every cell saves into a folder of its own, its dialogs answered afresh.
  const String folder = FFolder->path() + u'/' + QString::fromLatin1(cell.Name);
  ASSERT_TRUE(QDir().mkpath(folder));
  auto dialogs = std::make_unique<TRuleDialogs>(folder);
  TRuleDialogs* answers = dialogs.get();
  auto previous = SetDialogProvider(std::move(dialogs));
  struct TRestore {
    std::unique_ptr<TDialogProvider>& Previous;
    ~TRestore() { SetDialogProvider(std::move(Previous)); }
  } restore{previous};
  // A cell that stops early leaves the next one a fresh project all the same.
  struct TCloseAll {
    TIDEEngine* Engine;
    TRuleDialogs* Answers;
    ~TCloseAll() {
      CloseMenus();
      Answers->Rule = TUserAnswer::No;
      if (Engine->Files()->Count() > 0) Engine->DlgCloseAll();
    }
  } closeAll{Engine(), answers};

  TForm* form = NewDataForm();
  ASSERT_NE(form, nullptr);
  TComponent* component = Place(cell.Name, form, {24, 64});
  ASSERT_NE(component, nullptr) << "placed";
  const String name = component->Name();
  LinkToTheData(component, form);
  if (cell.Prepare) cell.Prepare({FWindow, form, component});
  if (HasFatalFailure()) return;
  Engine()->NotifyInspectorChange(QStringLiteral("Parts"));

  // Its centre and each of its parts.
  for (const TClick& click : ClicksOn(Shown(component), Designer())) {
    UserClick(click.On, click.At);
    ExpectSelectionOf(form, component, click.Where);
  }

  // Delete, Undo, Redo, Undo.
  UserSelects(component);
  UserKey(Qt::Key_Delete);
  EXPECT_EQ(Find(form, name), nullptr) << "deleted";
  EXPECT_EQ(SelectionFault(FWindow, form), "");
  UserKey(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_NE(Find(form, name), nullptr) << "undone";
  EXPECT_EQ(SelectionFault(FWindow, form), "");
  UserKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Find(form, name), nullptr) << "redone";
  UserKey(Qt::Key_Z, Qt::ControlModifier);
  component = Find(form, name);
  ASSERT_NE(component, nullptr) << "undone again";
  EXPECT_EQ(SelectionFault(FWindow, form), "");

  // Cut and Paste.
  UserSelects(component);
  UserKey(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Find(form, name), nullptr) << "cut";
  UserKey(Qt::Key_V, Qt::ControlModifier);
  component = Find(form, name);
  ASSERT_NE(component, nullptr) << "pasted";
  ExpectSelectionOf(form, component, "after Paste");

  // Saved, closed and opened again.
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Save all")));
  const QStringList projects = QDir(folder).entryList({QStringLiteral("*.ssproj")});
  ASSERT_EQ(projects.size(), 1) << answers->Asked.join(u'\n').toStdString();
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Close all")));
  ASSERT_EQ(Engine()->Files()->Count(), 0) << answers->Asked.join(u'\n').toStdString();
  answers->OpenFiles[QStringLiteral("Open project")] = folder + u'/' + projects.first();
  ASSERT_TRUE(
      UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Open project")));
  form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr) << "reopened";
  component = Find(form, name);
  ASSERT_NE(component, nullptr) << "saved and read again";
  for (const TClick& click : ClicksOn(Shown(component), Designer())) {
    UserClick(click.On, click.At);
    ExpectSelectionOf(form, component, "reopened, " + click.Where);
  }

  // Moved a pixel, then Close all answered No.
  UserSelects(component);
  UserKey(Qt::Key_Right, Qt::ControlModifier);
  answers->Rule = TUserAnswer::No;
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Close all")));
  EXPECT_EQ(Engine()->Files()->Count(), 0) << answers->Asked.join(u'\n').toStdString();
  EXPECT_TRUE(answers->Errors.isEmpty()) << answers->Errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Palette, DesignerTable, testing::ValuesIn(PaletteCells),
                         test::CaseName());
INSTANTIATE_TEST_SUITE_P(Compound, DesignerTable, testing::ValuesIn(CompoundCells),
                         test::CaseName());

// The table follows the palette: a class added to it gets a row.
TEST(DesignerTablePalette, EveryClassOfThePaletteHasARow) {
  std::set<std::string> rows;
  for (const TDesignCell& cell : PaletteCells) rows.insert(cell.Name);
  QTemporaryDir folder;
  TIDEProgram program(folder.path());
  TIDERegisteredComps* palette = program.Engine()->RegisteredComps();
  for (int i = 0; i < palette->Count(); ++i) {
    const std::string name = palette->Items(i)->CompClassName().toStdString();
    EXPECT_TRUE(rows.count(name)) << name << " of the page " <<
        palette->Items(i)->Page().toStdString();
  }
}

}  // namespace
}  // namespace orv::idetest
