// The data-aware controls, grid and navigator on a shown form over a SQLite table: they show
// the current record, typing and clicking put the dataset in edit mode, posting (or scrolling)
// writes the table, cancelling brings the record's values back.

#include "tests/data/test_databases.h"
#include "tests/control_input.h"
#include "tests/gui/control_fixtures.h"

#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/classes/streams.h"
#include "platform/data/fielddefs.h"
#include "platform/data/fields.h"
#include "platform/data/fields_object.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbimage.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/drag.h"
#include "platform/gui/images.h"
#include "platform/gui/shortcuts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

class DBControls : public FormFixture {
protected:
  DBControls() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    FConnection = std::make_unique<TADOConnection>(nullptr);
    FConnection->SetConnectionString(FDatabase.ConnectionString());
    Run("create table parts (id integer primary key, name text, qty integer, active text, "
        "note text, supplier integer)");
    Run("insert into parts values (1, 'bolt', 5, 'yes', 'zinc', 20), "
        "(2, 'nut', 7, 'no', null, 10), (3, 'pin', null, null, 'steel', null)");
    Run("create table suppliers (id integer primary key, company text)");
    Run("insert into suppliers values (10, 'Acme'), (20, 'Brill'), (30, 'Corde')");
    Table = new TADOTable(Form);
    Table->SetConnection(FConnection.get());
    Table->SetTableName("parts");
    Source = new TDataSource(Form);
    Source->SetDataSet(Table);
  }
  void TearDown() override {
    FormFixture::TearDown();
    FConnection.reset();
  }

  void Run(const String& sql) {
    int affected = 0;
    FConnection->Execute(sql, affected);
  }
  // The value in the table itself, read with a query of its own.
  String Stored(const String& column, int id) {
    TADOQuery query(nullptr);
    query.SetConnection(FConnection.get());
    query.SQL()->SetText("select " + column + " from parts where id = " + QString::number(id));
    query.Open();
    return query.Fields()->Fields(0)->AsString();
  }
  // A table of the form's own, made by Sql, that the form's data source shows.
  TADOTable* ShownTable(const char* Name, const String& Sql) {
    Run(Sql);
    auto* table = new TADOTable(Form);
    table->SetConnection(FConnection.get());
    table->SetTableName(Name);
    Source->SetDataSet(table);
    return table;
  }
  // Typed into the grid's current cell: the first key opens its editor.
  static void TypeInCell(TDBGrid* grid, const QString& Text) {
    QTest::keyClicks(grid->Widget(), Text.left(1));
    ASSERT_TRUE(grid->EditorMode());
    QTest::keyClicks(grid->InplaceEditor()->Widget(), Text.mid(1));
  }
  // The suppliers table (closed) and a source showing it, for lookup lists.
  std::pair<TADOTable*, TDataSource*> SupplierList() {
    auto* suppliers = new TADOTable(Form);
    suppliers->SetConnection(FConnection.get());
    suppliers->SetTableName("suppliers");
    auto* source = new TDataSource(Form);
    source->SetDataSet(suppliers);
    return {suppliers, source};
  }
  template <class T>
  T* Bound(const char* name, const char* field, int top) {
    auto* control = Add<T>(name, 8, top);
    control->SetDataSource(Source);
    control->SetDataField(field);
    return control;
  }
  // A bound list control given its items before its field, which then chooses among them.
  template <class T>
  T* ItemsFirst(const char* name, const char* field, const char* items) {
    auto* control = Add<T>(name, 8, 8);
    control->Items()->SetText(items);
    control->SetDataSource(Source);
    control->SetDataField(field);
    return control;
  }

  TTestDatabase FDatabase{"SQLite"};
  std::unique_ptr<TADOConnection> FConnection;
  TADOTable* Table = nullptr;
  TDataSource* Source = nullptr;
};

TEST_F(DBControls, EditAndTextShowTheCurrentRecordAndFollowScrolling) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  auto* text = Bound<TDBText>("QtyText", "qty", 40);
  Show();
  EXPECT_EQ(edit->Text(), QString());
  EXPECT_EQ(edit->Field(), nullptr);
  Table->Open();
  EXPECT_EQ(edit->Field(), Table->FieldByName("name"));
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->text(), QStringLiteral("bolt"));
  EXPECT_EQ(text->Caption(), QStringLiteral("5"));
  Table->Next();
  EXPECT_EQ(edit->Text(), QStringLiteral("nut"));
  EXPECT_EQ(text->Caption(), QStringLiteral("7"));
  Table->Last();
  EXPECT_EQ(text->Caption(), QString());
  // Another field, and the source disabled or closed: the controls empty.
  edit->SetDataField("qty");
  EXPECT_EQ(edit->Text(), QString());
  Table->First();
  EXPECT_EQ(edit->Text(), QStringLiteral("5"));
  Source->SetEnabled(false);
  EXPECT_EQ(edit->Text(), QString());
  Source->SetEnabled(true);
  Table->Close();
  EXPECT_EQ(text->Caption(), QString());
  EXPECT_EQ(edit->Field(), nullptr);
}

TEST_F(DBControls, TypingEditsThePostWritesTheTable) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  Show();
  Table->Open();
  edit->SetFocus();
  static_cast<QLineEdit*>(edit->Widget())->selectAll();
  QTest::keyClicks(edit->Widget(), QStringLiteral("rivet"));
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_TRUE(edit->DataLink()->Editing());
  // The field takes the text only when the record is stored.
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("bolt"));
  Table->Post();
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("rivet"));
  EXPECT_EQ(Stored("name", 1), QStringLiteral("rivet"));
  EXPECT_EQ(edit->Text(), QStringLiteral("rivet"));
}

TEST_F(DBControls, CancelAndEscapeRestoreTheFieldWhileAScrollPostsTheTypedText) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  Show();
  Table->Open();
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_End);
  QTest::keyClicks(edit->Widget(), QStringLiteral("xx"));
  EXPECT_EQ(edit->Text(), QStringLiteral("boltxx"));
  Table->Cancel();
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  EXPECT_EQ(Stored("name", 1), QStringLiteral("bolt"));
  // Escape brings the field's text back; the record stays in edit mode with nothing changed.
  QTest::keyClick(edit->Widget(), Qt::Key_End);
  QTest::keyClicks(edit->Widget(), QStringLiteral("yy"));
  QTest::keyClick(edit->Widget(), Qt::Key_Escape);
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  Table->Post();
  EXPECT_EQ(Stored("name", 1), QStringLiteral("bolt"));
  // A scroll posts the edit first (the dataset's own browse check).
  QTest::keyClick(edit->Widget(), Qt::Key_End);
  QTest::keyClicks(edit->Widget(), QStringLiteral("s"));
  Table->Next();
  EXPECT_EQ(edit->Text(), QStringLiteral("nut"));
  EXPECT_EQ(Stored("name", 1), QStringLiteral("bolts"));
}

TEST_F(DBControls, EditTakesTheFieldsEditMaskAndAFieldAsksForTheFocus) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  auto* qty = Bound<TDBEdit>("QtyEdit", "qty", 40);
  Show();
  Table->Open();
  Table->FieldByName("qty")->SetEditMask("999;0;_");
  Table->Next();
  EXPECT_EQ(qty->EditMask(), QStringLiteral("999;0;_"));
  EXPECT_EQ(edit->EditMask(), QString());
  // The mask refuses letters: only the digits reach the field.
  qty->SetFocus();
  static_cast<QLineEdit*>(qty->Widget())->selectAll();
  QTest::keyClicks(qty->Widget(), QStringLiteral("4x2"));
  Table->Post();
  EXPECT_EQ(Stored("qty", 2), QStringLiteral("42"));
  Table->FieldByName("name")->FocusControl();
  EXPECT_TRUE(edit->Focused());
  Table->FieldByName("qty")->FocusControl();
  EXPECT_TRUE(qty->Focused());
}

TEST_F(DBControls, GridEditorTakesTheFieldsEditMask) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  Table->FieldByName("qty")->SetEditMask("999;0;_");
  grid->SetFocus();
  grid->SetCol(3);
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->EditMask(), QStringLiteral("999;0;_"));
  QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("4x2"));
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Return);
  Table->Post();
  EXPECT_EQ(Stored("qty", 1), QStringLiteral("42"));
  grid->SetCol(2);
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  EXPECT_EQ(grid->InplaceEditor()->EditMask(), QString()) << "the name field has no mask";
}

// The cell editor takes the input method of its column, which falls back to the grid's.
TEST_F(DBControls, GridEditorTakesTheColumnsInputMethod) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  grid->SetImeMode(imDisable);
  grid->SetImeName(QStringLiteral("grid"));
  Show();
  Table->Open();
  TColumn* name = grid->Columns()->Items(1);
  EXPECT_EQ(name->DefaultImeMode(), imDisable);
  EXPECT_EQ(name->DefaultImeName(), QStringLiteral("grid"));
  name->SetImeMode(imAlpha);
  name->SetImeName(QStringLiteral("latin"));
  struct TCase {
    int Col;
    TImeMode Mode;
    const char* Name;
  };
  for (const TCase& c : {TCase{2, imAlpha, "latin"}, TCase{3, imDisable, "grid"}}) {
    grid->SetFocus();
    grid->SetCol(c.Col);
    QTest::keyClick(grid->Widget(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode()) << c.Col;
    EXPECT_EQ(grid->InplaceEditor()->ImeMode(), c.Mode) << c.Col;
    EXPECT_EQ(grid->InplaceEditor()->ImeName(), QString::fromLatin1(c.Name)) << c.Col;
    QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Escape);
  }
}

// An owner-drawn data list box paints its items through OnDrawItem; the field's item is the
// selected one.
TEST_F(DBControls, DataListBoxDrawsItsOwnItems) {
  struct TDrawLog : TObject {
    std::vector<int> Indexes;
    int Selected = -1;
    void Draw(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
      TCanvas* canvas = As<TCustomListControl>(Control)->Canvas();
      Indexes.push_back(Index);
      if (State.Contains(odSelected)) Selected = Index;
      canvas->Brush()->SetColor(Index == 1 ? clRed : clWhite);
      canvas->FillRect(Rect);
    }
  } log;
  auto* list = Bound<TDBListBox>("ActiveList", "active", 8);
  list->Items()->SetText("yes\nno");
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  list->OnDrawItem = Bind<&TDrawLog::Draw>(&log);
  Table->Open();
  Show();
  const QImage image = Snapshot(Form);
  const TRect r1 = list->ItemRect(1);
  EXPECT_EQ(r1.Height(), 20);
  EXPECT_EQ(PixelColor(image, list->Left() + r1.Left + 5, list->Top() + r1.Top + 5),
            int32_t(clRed));
  EXPECT_NE(std::find(log.Indexes.begin(), log.Indexes.end(), 0), log.Indexes.end());
  EXPECT_EQ(log.Selected, 0) << "the first record's field reads yes";
}

TEST_F(DBControls, ReadOnlyLinksAndSourcesWithoutAutoEditKeepTheRecord) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  auto* other = Bound<TDBEdit>("QtyEdit", "qty", 40);
  Show();
  Table->Open();
  edit->SetReadOnly(true);
  edit->SetFocus();
  QTest::keyClicks(edit->Widget(), QStringLiteral("zz"));
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  EXPECT_EQ(Table->State(), dsBrowse);
  // Without AutoEdit typing cannot start an edit: the field's text comes back.
  Source->SetAutoEdit(false);
  other->SetFocus();
  QTest::keyClicks(other->Widget(), QStringLiteral("9"));
  EXPECT_EQ(other->Text(), QStringLiteral("5"));
  EXPECT_EQ(Table->State(), dsBrowse);
  // Once the program edits, typing goes through.
  Table->Edit();
  QTest::keyClicks(other->Widget(), QStringLiteral("9"));
  Table->Post();
  EXPECT_EQ(Stored("qty", 1), QStringLiteral("59"));
}

TEST_F(DBControls, EditOfAFieldTheDatasetLacksRaises) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  Table->Open();
  EXPECT_THROW(edit->SetDataField("weight"), EDatabaseError);
}

TEST_F(DBControls, CheckBoxMapsTextsToItsStatesAndWritesTheFirstWord) {
  auto* check = Bound<TDBCheckBox>("ActiveCheck", "active", 8);
  check->SetValueChecked("yes;y");
  check->SetValueUnchecked("no;n");
  Show();
  Table->Open();
  EXPECT_EQ(check->State(), cbChecked);
  Table->Next();
  EXPECT_EQ(check->State(), cbUnchecked);
  Table->Next();
  EXPECT_EQ(check->State(), cbGrayed);  // null
  Table->First();
  QTest::mouseClick(check->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(check->State(), cbUnchecked);
  Table->Post();
  EXPECT_EQ(Stored("active", 1), QStringLiteral("no"));
  // A text neither list holds shows grayed.
  Run("update parts set active = 'maybe' where id = 2");
  Table->Refresh();
  Table->SetRecNo(2);
  EXPECT_EQ(check->State(), cbGrayed);
  // Read-only: the click changes nothing.
  check->SetReadOnly(true);
  Table->First();
  QTest::mouseClick(check->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(check->State(), cbUnchecked);
  EXPECT_EQ(Table->State(), dsBrowse);
}

TEST_F(DBControls, MemoShowsEditsAndWaitsForLoadMemoWithoutAutoDisplay) {
  auto* memo = Bound<TDBMemo>("NoteMemo", "note", 8);
  Show();
  Table->Open();
  EXPECT_EQ(memo->Text(), QStringLiteral("zinc"));
  memo->SetFocus();
  QTest::keyClick(memo->Widget(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(memo->Widget(), QStringLiteral(" plated"));
  EXPECT_EQ(Table->State(), dsEdit);
  Table->Post();
  EXPECT_EQ(Stored("note", 1), QStringLiteral("zinc plated"));
  memo->SetAutoDisplay(false);
  Table->Last();
  EXPECT_EQ(memo->Text(), QString());
  memo->LoadMemo();
  EXPECT_EQ(memo->Text(), QStringLiteral("steel"));
}

TEST_F(DBControls, ControlsLetGoOfAFreedDataSource) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  Table->Open();
  Source->Free();
  Source = nullptr;
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(edit->Field(), nullptr);
  Table->Next();
}

// The enabled buttons of a navigator, as "first prior ..." in button order.
String EnabledButtons(const TDBNavigator* nav) {
  static const char* const names[] = {"first", "prior", "next", "last", "insert", "delete",
                                      "edit", "post", "cancel", "refresh", "apply", "undo"};
  QStringList on;
  for (int i = 0; i < 12; ++i)
    if (nav->Buttons(TNavigateBtn(i))->Enabled()) on << QString::fromLatin1(names[i]);
  return on.join(u' ');
}

// Clicks the navigator's button as the mouse would: on the navigator's window at its place.
void ClickButton(TDBNavigator* nav, TNavigateBtn button) {
  TNavButton* b = nav->Buttons(button);
  QTest::mouseClick(nav->Widget(), Qt::LeftButton, {},
                    QPoint(b->Left() + b->Width() / 2, b->Top() + b->Height() / 2));
}

TEST_F(DBControls, NavigatorButtonsFollowTheDatasetAndMoveTheBoundControls) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 40);
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 240, 25);
  nav->SetDataSource(Source);
  Show();
  EXPECT_EQ(EnabledButtons(nav), QString());
  Table->Open();
  EXPECT_EQ(EnabledButtons(nav), QStringLiteral("next last insert delete edit refresh"));
  ClickButton(nav, nbNext);
  EXPECT_EQ(edit->Text(), QStringLiteral("nut"));
  EXPECT_EQ(EnabledButtons(nav),
            QStringLiteral("first prior next last insert delete edit refresh"));
  ClickButton(nav, nbLast);
  EXPECT_EQ(edit->Text(), QStringLiteral("pin"));
  EXPECT_EQ(EnabledButtons(nav), QStringLiteral("first prior insert delete edit refresh"));
  ClickButton(nav, nbEdit);
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(EnabledButtons(nav),
            QStringLiteral("first prior insert delete post cancel refresh"));
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_End);
  QTest::keyClicks(edit->Widget(), QStringLiteral("e"));
  ClickButton(nav, nbPost);
  EXPECT_EQ(Stored("name", 3), QStringLiteral("pine"));
  ClickButton(nav, nbFirst);
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  // Without a source every button is off.
  nav->SetDataSource(nullptr);
  EXPECT_EQ(EnabledButtons(nav), QString());
}

TEST_F(DBControls, NavigatorActionsFireTheirEventsAndDeleteAsksFirst) {
  struct TClicks : TObject {
    QStringList Log;
    void Before(TObject*, TNavigateBtn b) { Log << "before " + QString::number(int(b)); }
    void After(TObject*, TNavigateBtn b) { Log << "click " + QString::number(int(b)); }
  } clicks;
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 240, 25);
  nav->SetDataSource(Source);
  nav->BeforeAction = Bind<&TClicks::Before>(&clicks);
  nav->OnClick = Bind<&TClicks::After>(&clicks);
  Show();
  Table->Open();
  auto* script = static_cast<TScriptedDialogs*>(DialogProvider());
  script->AnswerMessage(mrCancel).AnswerMessage(mrOk);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(Table->RecordCount(), 3);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(Table->RecordCount(), 2);
  EXPECT_EQ(Stored("name", 1), QString()) << "the first record is gone from the table";
  EXPECT_TRUE(script->Log().last().contains(QStringLiteral("Delete record?")));
  EXPECT_EQ(clicks.Log.join(u','), QStringLiteral("before 5,click 5,before 5,click 5"));
  // Insert and cancel leave the table as it was.
  nav->BtnClick(nbInsert);
  EXPECT_EQ(Table->State(), dsInsert);
  nav->BtnClick(nbCancel);
  EXPECT_EQ(Table->RecordCount(), 2);
}

TEST_F(DBControls, NavigatorLaysOutOnlyItsVisibleButtonsAlongItsKind) {
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 100, 25);
  nav->SetVisibleButtons({nbPrior, nbNext, nbPost});
  EXPECT_FALSE(nav->Buttons(nbFirst)->Visible());
  EXPECT_EQ(nav->Buttons(nbPrior)->BoundsRect(), TRect(0, 0, 34, 25));
  EXPECT_EQ(nav->Buttons(nbNext)->BoundsRect(), TRect(34, 0, 67, 25));
  EXPECT_EQ(nav->Buttons(nbPost)->BoundsRect(), TRect(67, 0, 100, 25));
  nav->SetKind(dbnVertical);
  EXPECT_EQ(nav->Width(), 25);
  EXPECT_EQ(nav->Buttons(nbNext)->BoundsRect(), TRect(0, 34, 25, 67));
  nav->Hints()->SetText("\nBack");
  EXPECT_EQ(nav->Buttons(nbPrior)->Hint(), QStringLiteral("Back"));
  EXPECT_EQ(nav->Buttons(nbFirst)->Hint(), QStringLiteral("First record"));
}

TEST_F(DBControls, GridShowsTheRowsAndFollowsTheCursorBothWays) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 160);
  Show();
  EXPECT_EQ(grid->RowCount(), 2);
  Table->Open();
  ASSERT_EQ(grid->RowCount(), 4);
  ASSERT_EQ(grid->ColCount(), 7);
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("bolt"));
  EXPECT_EQ(grid->CellText(3, 2), QStringLiteral("7"));
  EXPECT_EQ(grid->CellText(3, 3), QString());
  EXPECT_EQ(grid->Row(), 1);
  // Reading other rows leaves the dataset where it was.
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("bolt"));
  Table->Last();
  EXPECT_EQ(grid->Row(), 3);
  const TRect cell = grid->CellRect(2, 2);
  QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, QPoint(cell.Left + 4, cell.Top + 4));
  EXPECT_EQ(Table->RecNo(), 2);
  EXPECT_EQ(edit->Text(), QStringLiteral("nut"));
  EXPECT_EQ(grid->SelectedField(), Table->FieldByName("name"));
}

TEST_F(DBControls, EditingACellWritesItsFieldAndPostStoresIt) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  grid->SetFocus();
  grid->SetCol(2);
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  QWidget* editor = grid->InplaceEditor()->Widget();
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, QStringLiteral("s"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("bolts"));
  // Moving to another row stores the record.
  grid->SetRow(2);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->RecNo(), 2);
  EXPECT_EQ(Stored("name", 1), QStringLiteral("bolts"));
  // Cancel brings the cell back; a read-only grid does not edit.
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("x"));
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Return);
  Table->Cancel();
  EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("nut"));
  grid->SetReadOnly(true);
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("x"));
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Return);
  EXPECT_EQ(Table->State(), dsBrowse);
}

// The grid's own keys for records, with the editor closed: Escape drops a record's changes,
// Insert makes a record, Ctrl+Delete deletes the current one after asking; a read-only grid
// or one without dgEditing changes nothing.
TEST_F(DBControls, GridKeysCancelInsertAndDeleteRecords) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  grid->SetFocus();
  grid->SetCol(2);
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("washer"));
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Return);
  ASSERT_EQ(Table->State(), dsEdit);
  QTest::keyClick(grid->Widget(), Qt::Key_Escape);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("bolt"));
  EXPECT_EQ(Stored("name", 1), QStringLiteral("bolt"));

  QTest::keyClick(grid->Widget(), Qt::Key_Insert);
  ASSERT_EQ(Table->State(), dsInsert);
  EXPECT_EQ(grid->RowCount(), 5) << "the new row shows";
  QTest::keyClick(grid->Widget(), Qt::Key_Escape);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->RecordCount(), 3);

  auto* script = static_cast<TScriptedDialogs*>(DialogProvider());
  script->AnswerMessage(mrCancel).AnswerMessage(mrOk);
  QTest::keyClick(grid->Widget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Table->RecordCount(), 3);
  EXPECT_TRUE(script->Log().last().contains(QStringLiteral("Delete record?")));
  QTest::keyClick(grid->Widget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Table->RecordCount(), 2);
  EXPECT_EQ(Stored("count(*)", 1), QStringLiteral("0")) << "the first record is gone";
  grid->SetDBOptions(grid->DBOptions() - TDBGridOptions{dgConfirmDelete});
  QTest::keyClick(grid->Widget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Table->RecordCount(), 1) << "deleted without asking";

  grid->SetReadOnly(true);
  QTest::keyClick(grid->Widget(), Qt::Key_Insert);
  QTest::keyClick(grid->Widget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->RecordCount(), 1);
}

// Down from the last record appends one (typed into, it is stored by the next Down, which
// appends again); Up or Down from a new record left blank drops it. A read-only grid or one
// without dgEditing only moves.
TEST_F(DBControls, GridDownFromTheLastRecordAppendsOne) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 160);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  grid->SetFocus();
  grid->SetCol(2);
  auto key = [&](Qt::Key k) {
    QTest::keyClick(grid->EditorMode() ? grid->InplaceEditor()->Widget() : grid->Widget(), k);
  };
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  ASSERT_EQ(Table->State(), dsBrowse) << "an ordinary move to the last record";
  EXPECT_EQ(grid->Row(), 3);
  key(Qt::Key_Down);
  ASSERT_EQ(Table->State(), dsInsert);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->Row(), 4);
  key(Qt::Key_Down);
  EXPECT_EQ(grid->RowCount(), 5) << "no second new record under a blank one";
  key(Qt::Key_Up);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("pin"));

  key(Qt::Key_Down);
  key(Qt::Key_F2);
  QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("washer"));
  key(Qt::Key_Down);  // from the editor: stores the record, then appends the next
  EXPECT_EQ(Table->State(), dsInsert);
  EXPECT_EQ(Stored("name", 4), QStringLiteral("washer"));
  EXPECT_EQ(Table->RecordCount(), 4);
  EXPECT_EQ(grid->Row(), 5);
  key(Qt::Key_Up);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(grid->CellText(2, 4), QStringLiteral("washer"));
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("washer"));

  // A blank record inserted amid the others: Down drops it and shows the one after it.
  Table->First();
  key(Qt::Key_Insert);
  ASSERT_EQ(Table->State(), dsInsert);
  key(Qt::Key_Down);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("bolt"));
  EXPECT_EQ(Table->RecordCount(), 4);

  for (const bool readOnly : {true, false}) {
    grid->SetReadOnly(readOnly);
    grid->SetDBOptions(readOnly ? grid->DBOptions() : grid->DBOptions() - TDBGridOptions{dgEditing});
    Table->Last();
    key(Qt::Key_Down);
    EXPECT_EQ(Table->State(), dsBrowse) << "read-only " << readOnly;
    EXPECT_EQ(Table->RecordCount(), 4);
  }
}

// Tab from the cell editor keeps what was typed and goes on to the next column, where typing
// starts the editor again; Shift+Tab goes back.
TEST_F(DBControls, GridTabFromTheEditorKeepsTheTextAndMovesOn) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  grid->SetFocus();
  grid->SetCol(2);
  QTest::keyClick(grid->Widget(), Qt::Key_S);
  ASSERT_TRUE(grid->EditorMode());
  QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("pring"));
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Tab);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("spring"));
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_TRUE(grid->Focused());
  QTest::keyClick(grid->Widget(), Qt::Key_1);
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_2);
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Table->FieldByName("qty")->AsInteger(), 12);
  EXPECT_EQ(grid->Col(), 2);
  Table->Post();
  EXPECT_EQ(Stored("name", 1) + Stored("qty", 1), QStringLiteral("spring12"));
}

// Text typed into a cell goes to the record it was typed in when the user clicks a cell of
// another row; Escape gives the edit up; a dataset moved by the program does not take it into
// the record it reaches.
TEST_F(DBControls, GridTextTypedIsKeptInItsRecordWhenAnotherRowIsClicked) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  grid->SetFocus();
  grid->SetCol(2);
  TypeInCell(grid, QStringLiteral("washer"));
  ClickCell(grid, 2, 3);
  EXPECT_EQ(Table->FieldByName("id")->AsInteger(), 3);
  EXPECT_EQ(Stored("name", 1), QStringLiteral("washer"));
  EXPECT_EQ(Stored("name", 3), QStringLiteral("pin"));

  TypeInCell(grid, QStringLiteral("rivet"));
  QTest::keyClick(grid->InplaceEditor()->Widget(), Qt::Key_Escape);
  ClickCell(grid, 2, 2);
  EXPECT_EQ(Stored("name", 3), QStringLiteral("pin"));

  TypeInCell(grid, QStringLiteral("spring"));
  Table->First();
  EXPECT_EQ(Stored("name", 1), QStringLiteral("washer"));
}

// Text still open in a grid cell goes into the record when something else stores it: the
// navigator's Post button, or a script's Post.
TEST_F(DBControls, GridTextStillOpenIsStoredByAPostFromElsewhere) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  auto* nav = Add<TDBNavigator>("Nav", 8, 160, 240, 25);
  nav->SetDataSource(Source);
  Show();
  Table->Open();
  grid->SetFocus();
  grid->SetCol(2);
  ClickButton(nav, nbEdit);
  grid->SetFocus();
  TypeInCell(grid, QStringLiteral("gear"));
  ClickButton(nav, nbPost);
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Stored("name", 1), QStringLiteral("gear"));

  Table->Edit();
  grid->SetFocus();
  TypeInCell(grid, QStringLiteral("cam"));
  Table->Post();
  EXPECT_EQ(Stored("name", 1), QStringLiteral("cam"));
}

// A value typed and not yet posted is asked about as the form closes: Yes posts it, No gives it
// up, Cancel keeps the form open with the record still being edited.
TEST_F(DBControls, ClosingWithATypedRecordAsksToSaveIt) {
  struct TCase {
    bool Grid;
    TModalResult Answer;
    const char* Stored;
    bool Open;
    TDataSetState State;
  } cases[] = {
      {true, mrYes, "gear", false, dsBrowse}, {true, mrNo, "bolt", false, dsBrowse},
      {true, mrCancel, "bolt", true, dsEdit}, {false, mrYes, "gear", false, dsBrowse},
      {false, mrNo, "bolt", false, dsBrowse}, {false, mrCancel, "bolt", true, dsEdit},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 answered %2").arg(c.Grid ? "grid" : "edit").arg(c.Answer)
                     .toStdString());
    Run("update parts set name = 'bolt' where id = 1");
    TWinControl* control = nullptr;
    if (c.Grid) {
      auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
      grid->SetDataSource(Source);
      control = grid;
    } else {
      control = Bound<TDBEdit>("NameEdit", "name", 8);
    }
    Show();
    Table->Open();
    if (auto* grid = Is<TDBGrid>(control)) {
      grid->SetFocus();
      grid->SetCol(2);
      TypeInCell(grid, QStringLiteral("gear"));
    } else {
      control->SetFocus();
      static_cast<QLineEdit*>(control->Widget())->selectAll();
      QTest::keyClicks(control->Widget(), QStringLiteral("gear"));
    }
    auto* script = static_cast<TScriptedDialogs*>(DialogProvider());
    const int asked = int(script->Log().size());
    script->AnswerMessage(c.Answer);
    Form->Close();
    ASSERT_EQ(int(script->Log().size()), asked + 1);
    EXPECT_TRUE(script->Log().last().contains(QStringLiteral("Save the changes to the record?")));
    EXPECT_EQ(Form->Visible(), c.Open);
    EXPECT_EQ(Table->State(), c.State);
    EXPECT_EQ(Stored("name", 1), QString::fromUtf8(c.Stored));
    // Nothing typed, nothing asked.
    if (c.Open) Table->Cancel();
    Show();
    Form->Close();
    EXPECT_EQ(int(script->Log().size()), asked + 1);
    EXPECT_FALSE(Form->Visible());
    delete control;
    Table->Close();
  }
}

// The grid's indicator cell of the current row, as shown.
QImage IndicatorMark(TDBGrid* Grid) {
  const TRect r = Grid->CellRect(0, Grid->Row());
  return Snapshot(Grid).copy(r.Left, r.Top, r.Width(), r.Height());
}

// The columns of an image that hold a dark (text) pixel: {first, last}, {-1, -1} with none.
std::pair<int, int> InkColumns(const QImage& Image) {
  int first = -1, last = -1;
  for (int x = 0; x < Image.width(); ++x)
    for (int y = 0; y < Image.height(); ++y)
      if (qGray(Image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The data source's states as they change, as ordinals.
struct TStateLog : TObject {
  QStringList States;
  void Changed(TObject* Sender) {
    States << QString::number(int(static_cast<TDataSource*>(Sender)->State()));
  }
};

struct TKey {
  Qt::Key Key;
  Qt::KeyboardModifiers Mods = {};
};

// A grid over the table and a navigator under it, shown, the table open.
class DBGridEditing : public DBControls {
protected:
  void SetUp() override {
    DBControls::SetUp();
    Grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
    Grid->SetDataSource(Source);
    Nav = Add<TDBNavigator>("Nav", 8, 160, 240, 25);
    Nav->SetDataSource(Source);
    Show();
    Table->Open();
    Grid->SetFocus();
  }
  // Each key to the open cell editor, else to the grid.
  void Press(const std::vector<TKey>& Keys) {
    for (const TKey& k : Keys)
      QTest::keyClick(Grid->EditorMode() ? Grid->InplaceEditor()->Widget() : Grid->Widget(), k.Key,
                      k.Mods);
  }
  // Pastes into the cell editor as the line edit's own menu does, without a key.
  void MenuPaste() { static_cast<QLineEdit*>(Grid->InplaceEditor()->Widget())->paste(); }

  TDBGrid* Grid = nullptr;
  TDBNavigator* Nav = nullptr;
};

// The first key that changes a cell's text puts the record in edit mode through the grid's
// link, while the cell is still open: the navigator's Post and Cancel enable, the indicator
// shows the edit mark and the source tells of its new state. Every way of changing the text
// does so.
TEST_F(DBGridEditing, TheFirstChangeOfACellEditsTheRecordAtOnce) {
  TStateLog log;
  Source->OnStateChange = Bind<&TStateLog::Changed>(&log);
  Grid->Columns()->Items(3)->PickList()->SetText(QStringLiteral("yes\nno"));
  const QImage browseMark = IndicatorMark(Grid);
  Table->Edit();
  const QImage editMark = IndicatorMark(Grid);
  Table->Cancel();
  ASSERT_NE(browseMark, editMark);
  QGuiApplication::clipboard()->setText(QStringLiteral("gear"));

  struct TCase {
    const char* Name;
    int Col;
    std::vector<TKey> Keys;
    bool MenuPaste;
    QString Text;  // the cell editor's text afterwards
  };
  const TCase cases[] = {
      {"typing on the cell", 2, {{Qt::Key_G}}, false, "g"},
      {"Delete", 2, {{Qt::Key_F2}, {Qt::Key_Home}, {Qt::Key_Delete}}, false, "olt"},
      {"Backspace", 2, {{Qt::Key_F2}, {Qt::Key_End}, {Qt::Key_Backspace}}, false, "bol"},
      {"Ctrl+V", 2, {{Qt::Key_F2}, {Qt::Key_V, Qt::ControlModifier}}, false, "gear"},
      {"the editor's menu", 2, {{Qt::Key_F2}}, true, "gear"},
      {"pick-list choice",
       4,
       {{Qt::Key_F2}, {Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Down}, {Qt::Key_Return}},
       false,
       "no"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCol(c.Col);
    log.States.clear();
    Press(c.Keys);
    ASSERT_TRUE(Grid->EditorMode());
    if (c.MenuPaste) MenuPaste();
    EXPECT_EQ(Grid->InplaceEditor()->Text(), c.Text);
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(log.States.join(u' '), QString::number(int(dsEdit)));
    EXPECT_EQ(EnabledButtons(Nav), QStringLiteral("next last insert delete post cancel refresh"));
    EXPECT_EQ(IndicatorMark(Grid), editMark);
    Press({{Qt::Key_Escape}});
    Table->Cancel();
  }
  EXPECT_EQ(Stored("name", 1) + Stored("active", 1), QStringLiteral("boltyes"));
  Source->OnStateChange = {};
}

// Where the record cannot be edited (no AutoEdit, a read-only grid, column, field or table)
// no key changes the cell, the record stays as it is and nothing is written when the cell is
// left.
TEST_F(DBGridEditing, NoKeyChangesACellWhereTheRecordCannotBeEdited) {
  const auto reopen = [&](TADOLockType Lock) {
    Table->Close();
    Table->SetLockType(Lock);
    Table->Open();
  };
  struct TCase {
    const char* Name;
    std::function<void(bool)> Set;
  };
  const TCase cases[] = {
      {"no AutoEdit", [&](bool On) { Source->SetAutoEdit(!On); }},
      {"read-only grid", [&](bool On) { Grid->SetReadOnly(On); }},
      {"read-only column", [&](bool On) { Grid->Columns()->Items(1)->SetReadOnly(On); }},
      {"read-only field", [&](bool On) { Table->FieldByName("name")->SetReadOnly(On); }},
      {"read-only table", [&](bool On) { reopen(On ? ltReadOnly : ltOptimistic); }},
  };
  QGuiApplication::clipboard()->setText(QStringLiteral("gear"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set(true);
    Table->First();
    Grid->SetFocus();
    Grid->SetCol(2);
    Press({{Qt::Key_G},
           {Qt::Key_X},
           {Qt::Key_End},
           {Qt::Key_Backspace},
           {Qt::Key_Home},
           {Qt::Key_Delete},
           {Qt::Key_V, Qt::ControlModifier}});
    ASSERT_TRUE(Grid->EditorMode());
    MenuPaste();
    EXPECT_EQ(Grid->InplaceEditor()->Text(), QStringLiteral("bolt"));
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_FALSE(Nav->Buttons(nbPost)->Enabled());
    ClickCell(Grid, 2, 2);
    EXPECT_EQ(Table->RecNo(), 2);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Stored("name", 1), QStringLiteral("bolt"));
    c.Set(false);
  }
}

// Cancel, from the navigator or a script, while a cell is open drops what was typed: the cell
// shows the stored value again, and leaving it later writes nothing.
TEST_F(DBGridEditing, CancelWhileACellIsOpenShowsTheStoredValueAgain) {
  struct TCase {
    const char* Name;
    std::function<void()> Cancel;
  };
  const TCase cases[] = {
      {"navigator", [&] { ClickButton(Nav, nbCancel); }},
      {"script", [&] { Table->Cancel(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Table->First();
    Grid->SetFocus();
    Grid->SetCol(2);
    Press({{Qt::Key_G}, {Qt::Key_E}, {Qt::Key_A}, {Qt::Key_R}});
    c.Cancel();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Grid->CellText(2, 1), QStringLiteral("bolt"));
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->Text(), QStringLiteral("bolt"));
    ClickCell(Grid, 2, 2);
    EXPECT_EQ(Table->RecNo(), 2);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Stored("name", 1), QStringLiteral("bolt"));
    EXPECT_EQ(Grid->CellText(2, 1), QStringLiteral("bolt"));
  }
}

// After a Post from the navigator the cell that was open (the grid keeps the focus) shows the
// stored value as its field gives it, aligned as the column's other cells: a number at the
// right, a name at the left.
TEST_F(DBGridEditing, ACellOpenAtAPostShowsTheStoredValueAlignedAsItsColumn) {
  struct TCase {
    int Col;
    std::vector<TKey> Keys;
    const char* Field;
    const char* Shown;
    bool Right;
  };
  const TCase cases[] = {
      {3, {{Qt::Key_0}, {Qt::Key_1}, {Qt::Key_2}}, "qty", "12", true},
      {2, {{Qt::Key_G}, {Qt::Key_E}, {Qt::Key_A}, {Qt::Key_R}}, "name", "gear", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field);
    Grid->SetFocus();
    Grid->SetCol(c.Col);
    Press(c.Keys);
    ClickButton(Nav, nbPost);
    ASSERT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Stored(c.Field, 1), QString::fromLatin1(c.Shown));
    ASSERT_TRUE(Grid->EditorMode());
    TInplaceEdit* editor = Grid->InplaceEditor();
    EXPECT_EQ(editor->Text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(editor->Alignment(), c.Right ? taRightJustify : taLeftJustify);
    editor->SetSelLength(0);
    const auto [first, last] = InkColumns(Snapshot(editor));
    ASSERT_GE(first, 0) << "the editor shows its text";
    if (c.Right) EXPECT_GT(first, editor->Width() / 2);
    else EXPECT_LT(last, editor->Width() / 2);
    Press({{Qt::Key_Escape}});
  }
}

// Every data-aware edit control puts the record in edit mode at the first change of its value
// (the navigator's Post and Cancel enable at once); the navigator's Post stores its value, and
// its Cancel shows the stored value again, which leaving the control does not undo.
TEST_F(DBControls, BoundControlsEditAtTheirFirstChangeAndFollowThePostAndCancel) {
  auto [suppliers, listSource] = SupplierList();
  suppliers->Open();
  auto* nav = Add<TDBNavigator>("Nav", 8, 260, 240, 25);
  nav->SetDataSource(Source);
  auto* other = Add<TEdit>("Other", 260, 8);
  const auto key = [](TWinControl* Control, Qt::Key Key, Qt::KeyboardModifiers Mods = {}) {
    QTest::keyClick(Control->Widget(), Key, Mods);
  };
  const auto type = [](TWinControl* Control, const char* Text) {
    QTest::keyClicks(Control->Widget(), QString::fromLatin1(Text));
  };
  struct TCase {
    const char* Name;
    const char* Field;
    std::function<TWinControl*()> Make;
    std::function<void(TWinControl*)> Change;
    std::function<String(TWinControl*)> Shown;
    const char* Original;
    const char* Changed;  // what the change makes of the stored value
  };
  const auto text = [](TWinControl* C) { return C->Text().trimmed(); };
  const TCase cases[] = {
      {"TDBEdit", "name", [&] { return Bound<TDBEdit>("Edit", "name", 8); },
       [&](TWinControl* C) {
         key(C, Qt::Key_End);
         type(C, "s");
       },
       text, "bolt", "bolts"},
      {"TDBMemo", "note", [&] { return Bound<TDBMemo>("Memo", "note", 8); },
       [&](TWinControl* C) {
         key(C, Qt::Key_End, Qt::ControlModifier);
         type(C, "y");
       },
       text, "zinc", "zincy"},
      {"TDBRichEdit", "note",
       [&] {
         auto* rich = Bound<TDBRichEdit>("Rich", "note", 8);
         rich->SetPlainText(true);
         return rich;
       },
       [&](TWinControl* C) {
         key(C, Qt::Key_End, Qt::ControlModifier);
         type(C, "y");
       },
       text, "zinc", "zincy"},
      {"TDBComboBox", "name",
       [&] { return ItemsFirst<TDBComboBox>("Combo", "name", "bolt\nnut\nrivet"); },
       [&](TWinControl* C) {
         key(C, Qt::Key_End);
         type(C, "s");
       },
       text, "bolt", "bolts"},
      {"TDBComboBox choice", "name",
       [&] { return ItemsFirst<TDBComboBox>("Combo", "name", "bolt\nnut\nrivet"); },
       [&](TWinControl* C) { key(C, Qt::Key_Down); }, text, "bolt", "nut"},
      {"TDBCheckBox", "active",
       [&] {
         auto* check = Bound<TDBCheckBox>("Check", "active", 8);
         check->SetValueChecked("yes");
         check->SetValueUnchecked("no");
         return check;
       },
       [&](TWinControl* C) { key(C, Qt::Key_Space); },
       [](TWinControl* C) {
         return String(static_cast<TDBCheckBox*>(C)->Checked() ? "yes" : "no");
       },
       "yes", "no"},
      {"TDBListBox", "active", [&] { return ItemsFirst<TDBListBox>("List", "active", "yes\nno"); },
       [&](TWinControl* C) { key(C, Qt::Key_Down); },
       [](TWinControl* C) {
         auto* list = static_cast<TDBListBox*>(C);
         return list->ItemIndex() < 0 ? String() : list->Items()->Strings(list->ItemIndex());
       },
       "yes", "no"},
      {"TDBRadioGroup", "active",
       [&] {
         auto* group = Bound<TDBRadioGroup>("Group", "active", 8);
         group->SetBounds(8, 8, 160, 90);
         group->Items()->SetText("yes\nno");
         return group;
       },
       [&](TWinControl* C) {
         TRadioButton* no = static_cast<TDBRadioGroup*>(C)->Buttons(1);
         QTest::mouseClick(no->Widget(), Qt::LeftButton, {}, QPoint(6, no->Height() / 2));
       },
       [](TWinControl* C) { return static_cast<TDBRadioGroup*>(C)->Value(); }, "yes", "no"},
      {"TDBLookupComboBox", "supplier",
       [&] {
         auto* lookup = Bound<TDBLookupComboBox>("Lookup", "supplier", 8);
         lookup->SetListSource(listSource);
         lookup->SetKeyField("id");
         lookup->SetListField("company");
         return lookup;
       },
       [&](TWinControl* C) { key(C, Qt::Key_Down); },
       [](TWinControl* C) { return static_cast<TDBLookupComboBox*>(C)->KeyValue().AsString(); },
       "20", "30"},
  };
  Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Run("update parts set name = 'bolt', note = 'zinc', active = 'yes', supplier = 20 "
        "where id = 1");
    Table->Close();
    Table->Open();
    TWinControl* control = c.Make();
    control->SetFocus();
    ASSERT_EQ(c.Shown(control), QString::fromLatin1(c.Original));
    c.Change(control);
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_TRUE(nav->Buttons(nbPost)->Enabled());
    EXPECT_TRUE(nav->Buttons(nbCancel)->Enabled());
    ClickButton(nav, nbPost);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Stored(c.Field, 1), QString::fromLatin1(c.Changed));
    EXPECT_EQ(c.Shown(control), QString::fromLatin1(c.Changed));

    Run(QStringLiteral("update parts set %1 = '%2' where id = 1")
            .arg(QLatin1String(c.Field), QLatin1String(c.Original)));
    Table->Refresh();
    ASSERT_EQ(c.Shown(control), QString::fromLatin1(c.Original));
    c.Change(control);
    EXPECT_EQ(Table->State(), dsEdit);
    ClickButton(nav, nbCancel);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(c.Shown(control), QString::fromLatin1(c.Original));
    other->SetFocus();
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(Stored(c.Field, 1), QString::fromLatin1(c.Original));

    // Without AutoEdit the change cannot start an edit: the control keeps the stored value.
    Source->SetAutoEdit(false);
    control->SetFocus();
    c.Change(control);
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(c.Shown(control), QString::fromLatin1(c.Original));
    other->SetFocus();
    EXPECT_EQ(Stored(c.Field, 1), QString::fromLatin1(c.Original));
    Source->SetAutoEdit(true);
    control->Free();
  }
}

TEST_F(DBControls, GridShowsAnInsertedRowAmongTheOthers) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  Table->Next();
  Table->Insert();
  ASSERT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("bolt"));
  EXPECT_EQ(grid->CellText(2, 2), QString());
  EXPECT_EQ(grid->CellText(2, 3), QStringLiteral("nut"));
  EXPECT_EQ(grid->CellText(2, 4), QStringLiteral("pin"));
  Table->Cancel();
  EXPECT_EQ(grid->RowCount(), 4);
}

// ---- The grid's scroll bar and the wheel -------------------------------------------------------

// A grid over a table of 275 records, each named "part N".
class DBGridScrolling : public DBControls {
protected:
  void SetUp() override {
    DBControls::SetUp();
    Run("create table many (id integer primary key, name text)");
    Run("insert into many (id, name) with recursive n(i) as "
        "(select 1 union all select i + 1 from n where i < 275) select i, 'part ' || i from n");
    Many = new TADOTable(Form);
    Many->SetConnection(FConnection.get());
    Many->SetTableName("many");
    auto* source = new TDataSource(Form);
    source->SetDataSet(Many);
    Grid = Add<TDBGrid>("Grid", 8, 8, 380, 200);
    Grid->SetDataSource(source);
  }
  // The grid's own vertical (horizontal) bar, or nil while it never showed.
  QScrollBar* Bar(Qt::Orientation Orientation = Qt::Vertical) const {
    for (QObject* child : Grid->Widget()->children())
      if (auto* bar = qobject_cast<QScrollBar*>(child); bar && bar->orientation() == Orientation)
        return bar;
    return nullptr;
  }
  bool BarShows(Qt::Orientation Orientation = Qt::Vertical) const {
    return Bar(Orientation) && Bar(Orientation)->isVisible();
  }
  // Turns the wheel over a data cell by Notches notches (negative: towards the user).
  void Wheel(int Notches, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    const TRect cell = Grid->CellRect(Grid->LeftCol(), Grid->TopRow());
    const QPoint at(cell.Left + 4, cell.Top + 4);
    QWheelEvent wheel(at, Grid->Widget()->mapToGlobal(at), QPoint(), QPoint(0, 120 * Notches),
                      Qt::NoButton, Modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Grid->Widget(), &wheel);
  }
  // Whether the cell shows any text: pixels darker than the grid's white.
  bool ShowsText(int ACol, int ARow) const {
    const TRect cell = Grid->CellRect(ACol, ARow);
    if (cell.IsEmpty()) return false;
    const QImage image = Snapshot(Grid);
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y)
      for (int x = cell.Left + 1; x < cell.Right - 1; ++x)
        if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  }

  TADOTable* Many = nullptr;
  TDBGrid* Grid = nullptr;
};

TEST_F(DBGridScrolling, TheBarShowsTheCurrentRecordsPlaceAndTheBarAndTheWheelMoveIt) {
  Grid->SetScrollBars(scrollstyle::ssBoth);
  Show();
  Many->Open();
  QCoreApplication::processEvents();
  ASSERT_TRUE(BarShows());
  QScrollBar* bar = Bar();
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 274);
  EXPECT_EQ(bar->value(), 0);
  // The bar narrows the cells' room: none lies under it.
  EXPECT_LE(Grid->ClientWidth(), bar->x());
  const QImage atTop = bar->grab().toImage();
  // A notch of the wheel moves as many records as the desktop scrolls lines, either way.
  const int lines = Mouse->WheelScrollLines();
  Wheel(-1);
  EXPECT_EQ(Many->RecNo(), 1 + lines);
  EXPECT_EQ(bar->value(), lines);
  Wheel(1);
  EXPECT_EQ(Many->RecNo(), 1);
  Wheel(1);
  EXPECT_EQ(Many->RecNo(), 1);
  // Further down the rows scroll with the current record.
  Wheel(-20);
  EXPECT_EQ(Many->RecNo(), 1 + 20 * lines);
  EXPECT_EQ(Grid->Row(), Many->RecNo());
  EXPECT_GT(Grid->TopRow(), 1);
  EXPECT_TRUE(ShowsText(2, Grid->Row()));
  EXPECT_EQ(bar->value(), 20 * lines);
  // A click below the thumb moves a page of records on.
  const int before = Many->RecNo();
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
  EXPECT_GT(Many->RecNo(), before + 1);
  EXPECT_EQ(bar->value(), Many->RecNo() - 1);
  // Dragging the thumb to the end shows the last record; the thumb stands at the bottom.
  bar->setSliderDown(true);
  bar->setSliderPosition(200);
  EXPECT_EQ(Many->RecNo(), 201);
  bar->setSliderPosition(274);
  bar->setSliderDown(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(Many->RecNo(), 275);
  EXPECT_EQ(Many->FieldByName("name")->AsString(), QStringLiteral("part 275"));
  EXPECT_EQ(bar->value(), 274);
  EXPECT_TRUE(ShowsText(2, 275));
  EXPECT_NE(bar->grab().toImage(), atTop);
  // Keys move the thumb too.
  Grid->SetFocus();
  QTest::keyClick(Grid->Widget(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Many->RecNo(), 1);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->grab().toImage(), atTop);
}

// The vertical bar shows only where ScrollBars asks for one and the records do not all fit.
TEST_F(DBGridScrolling, TheBarShowsOnlyWhenAskedForAndNeeded) {
  Grid->SetScrollBars(scrollstyle::ssHorizontal);
  Show();
  Many->Open();
  QCoreApplication::processEvents();
  EXPECT_FALSE(BarShows());
  Many->Close();
  Grid->SetScrollBars(scrollstyle::ssVertical);
  Many->Open();
  QCoreApplication::processEvents();
  EXPECT_TRUE(BarShows());
  // A filter that leaves a few records hides it.
  Many->SetFilter(QStringLiteral("id < 4"));
  Many->SetFiltered(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(BarShows());
  // A grid tall enough for every record needs none, and the wheel still moves the record.
  Many->SetFiltered(false);
  Grid->SetHeight(8000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(BarShows());
  Wheel(-1);
  EXPECT_EQ(Many->RecNo(), 1 + Mouse->WheelScrollLines());
}

// Columns that do not all fit get the horizontal bar, which with Shift and the wheel scrolls
// them; the vertical bar keeps showing the current record's place, and the plain wheel keeps
// moving the record. ScrollBars set at run time shows or hides both bars at once.
TEST_F(DBGridScrolling, TheHorizontalBarScrollsTheColumnsAndScrollBarsTakesEffectAtOnce) {
  Grid->SetWidth(110);
  Show();
  Many->Open();
  QCoreApplication::processEvents();
  ASSERT_TRUE(BarShows(Qt::Horizontal));
  ASSERT_TRUE(BarShows());
  QScrollBar* horz = Bar(Qt::Horizontal);
  QScrollBar* vert = Bar();
  EXPECT_EQ(horz->maximum(), 1) << "the name column may stand first";
  EXPECT_LE(Grid->ClientHeight(), horz->y());
  QTest::mouseClick(horz, Qt::LeftButton, {}, QPoint(horz->width() - 4, horz->height() / 2));
  EXPECT_EQ(Grid->LeftCol(), 2);
  EXPECT_EQ(horz->value(), 1);
  EXPECT_EQ(Many->RecNo(), 1);
  EXPECT_EQ(vert->value(), 0);
  EXPECT_TRUE(ShowsText(2, 1));
  Wheel(1, Qt::ShiftModifier);
  EXPECT_EQ(Grid->LeftCol(), 1);
  EXPECT_EQ(Many->RecNo(), 1);
  Wheel(-1);
  EXPECT_EQ(Many->RecNo(), 1 + Mouse->WheelScrollLines());
  EXPECT_EQ(vert->value(), Mouse->WheelScrollLines());
  EXPECT_EQ(Grid->LeftCol(), 1);
  // Both bars follow ScrollBars as soon as it changes, without waiting for the next layout.
  Grid->SetScrollBars(ssNone);
  EXPECT_FALSE(BarShows());
  EXPECT_FALSE(BarShows(Qt::Horizontal));
  EXPECT_EQ(Grid->ClientWidth(), 110);
  Grid->SetScrollBars(ssVertical);
  EXPECT_TRUE(BarShows());
  EXPECT_FALSE(BarShows(Qt::Horizontal));
  EXPECT_EQ(vert->value(), Many->RecNo() - 1);
  Grid->SetScrollBars(scrollstyle::ssHorizontal);
  EXPECT_FALSE(BarShows());
  EXPECT_TRUE(BarShows(Qt::Horizontal));
}

TEST_F(DBControls, ComboAndListBoxesShowAndWriteTheFieldsText) {
  auto* combo = Bound<TDBComboBox>("NameCombo", "name", 8);
  combo->Items()->SetText("bolt\nnut\nrivet");
  auto* list = Bound<TDBListBox>("ActiveList", "active", 40);
  list->Items()->SetText("yes\nno");
  Show();
  Table->Open();
  EXPECT_EQ(combo->Text(), QStringLiteral("bolt"));
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(list->ItemIndex(), 0);
  Table->Last();
  EXPECT_EQ(combo->Text(), QStringLiteral("pin"));  // not among the items
  EXPECT_EQ(list->ItemIndex(), -1);
  Table->First();
  combo->SetFocus();
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  EXPECT_EQ(combo->Text(), QStringLiteral("rivet"));
  EXPECT_EQ(Table->State(), dsEdit);
  list->SetFocus();
  QTest::keyClick(list->Widget(), Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 1);
  Table->Post();
  EXPECT_EQ(Stored("name", 1), QStringLiteral("rivet"));
  EXPECT_EQ(Stored("active", 1), QStringLiteral("no"));
  // Read-only: a choice goes back to the field's item.
  list->SetReadOnly(true);
  QTest::keyClick(list->Widget(), Qt::Key_Up);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(Table->State(), dsBrowse);
}

// An inserted record shows in every bound control at once, with what OnNewRecord put in; a
// cancel brings the record before it back.
TEST_F(DBControls, BoundControlsShowAnInsertedRecord) {
  struct TDefaults : TObject {
    void NewRecord(TDataSet* D) { D->FieldByName("qty")->SetAsInteger(1); }
  } defaults;
  Table->OnNewRecord = Bind<&TDefaults::NewRecord>(&defaults);
  auto [suppliers, listSource] = SupplierList();
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  auto* qty = Bound<TDBText>("QtyText", "qty", 40);
  auto* active = Bound<TDBCheckBox>("ActiveBox", "active", 70);
  active->SetValueChecked("yes");
  auto* note = Bound<TDBMemo>("NoteMemo", "note", 100);
  auto* lookup = Bound<TDBLookupComboBox>("SupplierLookup", "supplier", 200);
  lookup->SetListSource(listSource);
  lookup->SetKeyField("id");
  lookup->SetListField("company");
  Show();
  suppliers->Open();
  Table->Open();
  ASSERT_EQ(lookup->Text(), QStringLiteral("Brill"));
  Table->Insert();
  EXPECT_EQ(edit->Text(), QString());
  EXPECT_EQ(qty->Caption(), QStringLiteral("1"));
  EXPECT_EQ(active->State(), cbGrayed);
  EXPECT_EQ(note->Lines()->Text(), QString());
  EXPECT_EQ(lookup->Text(), QString());
  Table->Cancel();
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  EXPECT_EQ(qty->Caption(), QStringLiteral("5"));
  EXPECT_EQ(active->State(), cbChecked);
  EXPECT_EQ(lookup->Text(), QStringLiteral("Brill"));
}

TEST_F(DBControls, LookupComboShowsTheLookedUpTextAndWritesTheKey) {
  auto [suppliers, listSource] = SupplierList();
  auto* lookup = Bound<TDBLookupComboBox>("SupplierLookup", "supplier", 8);
  lookup->SetListSource(listSource);
  lookup->SetKeyField("id");
  lookup->SetListField("company");
  lookup->OnDropDown = Bind<&TEventLog::DroppedDown>(&Log);
  lookup->OnCloseUp = Bind<&TEventLog::ClosedUp>(&Log);
  Show();
  Table->Open();
  EXPECT_EQ(lookup->Text(), QString()) << "no list yet";
  suppliers->Open();
  EXPECT_EQ(lookup->ListCount(), 3);
  EXPECT_EQ(lookup->Text(), QStringLiteral("Brill"));
  EXPECT_EQ(lookup->KeyValue().AsInteger(), 20);
  Table->Next();
  EXPECT_EQ(lookup->Text(), QStringLiteral("Acme"));
  Table->Next();
  EXPECT_EQ(lookup->KeyIndex(), -1);
  EXPECT_TRUE(lookup->KeyValue().IsNull());
  // The list dataset's cursor stays where it was.
  EXPECT_EQ(suppliers->RecNo(), 1);

  // A click on the box drops the list down under it, on the form; a click on a row chooses.
  const TRect button = lookup->ButtonRect();
  QTest::mouseClick(lookup->Widget(), Qt::LeftButton, {},
                    QPoint((button.Left + button.Right) / 2, lookup->Height() / 2));
  ASSERT_TRUE(lookup->ListVisible());
  TPopupDataList* list = lookup->DataList();
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->Parent(), Form);
  EXPECT_EQ(list->Top(), lookup->Top() + lookup->Height());
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(Log.Count("SupplierLookup dropdown"), 1);
  QTest::mouseClick(list->Widget(), Qt::LeftButton, {},
                    QPoint(20, 2 + 2 * list->ItemHeight() + 3));
  EXPECT_FALSE(lookup->ListVisible());
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Log.Count("SupplierLookup closeup"), 1);
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("supplier")->AsInteger(), 30);
  Table->Post();
  EXPECT_EQ(Stored("supplier", 3), QStringLiteral("30"));
  EXPECT_EQ(lookup->Text(), QStringLiteral("Corde"));

  // Keys: closed, Up chooses the previous record; Alt+Down opens, Down marks, Escape drops
  // the mark, Enter takes it.
  lookup->SetFocus();
  QTest::keyClick(lookup->Widget(), Qt::Key_Up);
  EXPECT_EQ(Table->FieldByName("supplier")->AsInteger(), 20);
  QTest::keyClick(lookup->Widget(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(lookup->ListVisible());
  QTest::keyClick(lookup->Widget(), Qt::Key_Up);
  EXPECT_EQ(list->KeyValue().AsInteger(), 10);
  EXPECT_EQ(Table->FieldByName("supplier")->AsInteger(), 20) << "only marked while open";
  QTest::keyClick(lookup->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(lookup->ListVisible());
  EXPECT_EQ(lookup->Text(), QStringLiteral("Brill"));
  QTest::keyClick(lookup->Widget(), Qt::Key_F4);
  QTest::keyClick(lookup->Widget(), Qt::Key_Up);
  QTest::keyClick(lookup->Widget(), Qt::Key_Return);
  EXPECT_EQ(lookup->Text(), QStringLiteral("Acme"));
  EXPECT_EQ(Table->FieldByName("supplier")->AsInteger(), 10);
  Table->Cancel();

  // A wider list lines up with the box's right edge.
  lookup->SetDropDownWidth(lookup->Width() + 40);
  lookup->SetDropDownAlign(daRight);
  lookup->DropDown();
  EXPECT_EQ(list->Left() + list->Width(), lookup->Left() + lookup->Width());
  lookup->CloseUp(false);
  listSource->Free();
  EXPECT_EQ(lookup->ListSource(), nullptr);
  EXPECT_EQ(lookup->ListCount(), 0);
}

// A column's pick list drops down under the cell's editor; a chosen item is the field's text.
TEST_F(DBControls, ColumnPickListDropsDownInTheCellEditor) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  TColumn* name = grid->Columns()->Add();
  name->SetFieldName("name");
  TColumn* qty = grid->Columns()->Add();
  qty->SetFieldName("qty");
  qty->SetButtonStyle(cbsEllipsis);
  name->PickList()->SetText(QStringLiteral("bolt\nrivet\nscrew"));
  name->SetDropDownRows(2);
  grid->OnEditButtonClick = Bind<&TEventLog::Clicked>(&Log);
  Show();
  Table->Open();
  EXPECT_EQ(grid->GetEditStyle(1, 1), esPickList);
  EXPECT_EQ(grid->GetEditStyle(2, 1), esEllipsis);
  grid->SetFocus();
  grid->SetCol(1);
  QTest::keyClick(grid->Widget(), Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  auto* editor = As<TInplaceEditList>(grid->InplaceEditor());
  EXPECT_EQ(editor->EditStyle(), esPickList);
  QTest::keyClick(editor->Widget(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->ListVisible());
  TCustomListBox* list = editor->PickList();
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ItemIndex(), 0) << "the cell's text is marked";
  EXPECT_EQ(list->Height(), 2 * list->ItemHeight() + 4) << "the column's DropDownRows";
  QTest::keyClick(editor->Widget(), Qt::Key_Down);
  QTest::keyClick(editor->Widget(), Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("rivet"));
  Table->Post();
  EXPECT_EQ(Stored("name", 1), QStringLiteral("rivet"));
  // The ellipsis column's button fires the grid's event.
  grid->SetEditorMode(false);
  grid->SetCol(2);
  grid->SetEditorMode(true);
  editor->EditButtonClick();
  EXPECT_EQ(Log.Count("Grid click"), 1);
  // The pick list goes with the column into the form file.
  const QByteArray text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("PickList.Strings = (")) << text.toStdString();
}

// ShowPopupEditor opens the cell editor of the column on the current record, its pick list
// dropped down: Escape closes the list and then the editor, the field keeping its value; Enter
// stores the marked item (and typed text) in the field. A read-only grid only moves there.
TEST_F(DBControls, ShowPopupEditorEditsTheColumnsCellOfTheCurrentRecord) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  grid->SetDBOptions(grid->DBOptions() + TDBGridOptions{dgEditing});
  TColumn* name = grid->Columns()->Add();
  name->SetFieldName("name");
  TColumn* qty = grid->Columns()->Add();
  qty->SetFieldName("qty");
  name->PickList()->SetText(QStringLiteral("bolt\nrivet\nscrew"));
  Show();
  Table->Open();
  Table->Next();
  grid->SetFocus();

  grid->ShowPopupEditor(name);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->SelectedIndex(), 0);
  auto* editor = As<TInplaceEditList>(grid->InplaceEditor());
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->BoundsRect().Top, grid->CellRect(1, 2).Top) << "on the current record's row";
  ASSERT_TRUE(editor->ListVisible());
  EXPECT_EQ(editor->PickList()->ItemIndex(), -1) << "nut is not in the list";
  EXPECT_TRUE(editor->PickList()->Visible());
  QTest::keyClick(editor->Widget(), Qt::Key_Down);
  QTest::keyClick(editor->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_TRUE(grid->EditorMode()) << "the first Escape closes only the list";
  EXPECT_EQ(editor->Text(), QStringLiteral("nut"));
  QTest::keyClick(editor->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("nut"));

  grid->ShowPopupEditor(name);
  ASSERT_TRUE(editor->ListVisible());
  QTest::keyClick(editor->Widget(), Qt::Key_Down);
  QTest::keyClick(editor->Widget(), Qt::Key_Down);
  QTest::keyClick(editor->Widget(), Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("rivet"));
  QTest::keyClick(editor->Widget(), Qt::Key_Return);
  EXPECT_FALSE(grid->EditorMode());
  Table->Post();
  EXPECT_EQ(Stored("name", 2), QStringLiteral("rivet"));

  // Given a point of the grid, the list drops there.
  grid->ShowPopupEditor(name, 30, 40);
  ASSERT_TRUE(editor->ListVisible());
  TCustomListBox* list = editor->PickList();
  const TPoint dropped = list->Parent()->ClientToScreen(TPoint{list->Left(), list->Top()});
  const TPoint asked = grid->ClientToScreen(TPoint{30, 40});
  EXPECT_EQ(dropped.X, asked.X);
  EXPECT_EQ(dropped.Y, asked.Y);
  QTest::keyClick(editor->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());

  // A column without a pick list: the plain editor; typed text reaches the field on Enter only.
  grid->ShowPopupEditor(qty, 10, 20);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->SelectedIndex(), 1);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->EditStyle(), esSimple);
  QTest::keyClicks(editor->Widget(), QStringLiteral("12"));
  QTest::keyClick(editor->Widget(), Qt::Key_Escape);
  EXPECT_EQ(Table->FieldByName("qty")->AsInteger(), 7);
  grid->ShowPopupEditor(qty);
  QTest::keyClicks(editor->Widget(), QStringLiteral("12"));
  QTest::keyClick(editor->Widget(), Qt::Key_Return);
  EXPECT_EQ(Table->FieldByName("qty")->AsInteger(), 12);
  Table->Post();
  EXPECT_EQ(Stored("qty", 2), QStringLiteral("12"));

  grid->SetReadOnly(true);
  grid->ShowPopupEditor(name);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_FALSE(grid->EditorMode());
}

// ShowPopupEditor on an object column opens a grid of its members under the cell: what is typed
// there goes into the member of the current record; Escape closes it.
TEST_F(DBControls, ShowPopupEditorEditsTheMembersOfAnObjectColumn) {
  auto* people = new TADODataSet(Form);
  TFieldDefs* defs = people->FieldDefs();
  defs->Add("name", ftWideString, 20);
  defs->Add("address", ftADT);
  defs->Find("address")->ChildDefs()->Add("street", ftWideString, 30);
  defs->Find("address")->ChildDefs()->Add("city", ftWideString, 20);
  defs->Add("phones", ftArray, 2);
  defs->Find("phones")->ChildDefs()->Add("phone", ftWideString, 12);
  people->SetObjectView(true);
  people->CreateDataSet();
  for (const char* name : {"Ada", "Bo"}) {
    people->Append();
    people->FieldByName("name")->SetAsString(QString::fromLatin1(name));
    people->FieldByName("address.city")->SetAsString(QStringLiteral("Rome"));
    people->Post();
  }
  Source->SetDataSet(people);
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  people->First();
  grid->SetFocus();
  ASSERT_EQ(grid->Columns()->Items(1)->FieldName(), QStringLiteral("address"));
  // An object column shows its members' texts.
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("(, Rome)"));
  Snapshot(grid);
  grid->ShowPopupEditor(grid->Columns()->Items(1));
  TCustomDBGrid* members = grid->PopupEditor();
  ASSERT_NE(members, nullptr);
  EXPECT_TRUE(members->Visible());
  EXPECT_FALSE(grid->EditorMode()) << "not the text editor";
  QStringList names;
  for (int i = 0; i < members->Columns()->Count(); ++i)
    names << members->Columns()->Items(i)->FieldName();
  EXPECT_EQ(names.join(u' '), QStringLiteral("address.street address.city"));
  // Under the cell, as far to its left as the form leaves room.
  const TPoint under = grid->ClientToScreen(TPoint{grid->CellRect(2, 1).Left,
                                                   grid->CellRect(2, 1).Bottom});
  const TPoint shown = members->ClientToScreen(TPoint{0, 0});
  const TPoint formRight = Form->ClientToScreen(TPoint{Form->ClientWidth(), 0});
  EXPECT_EQ(shown.X, std::min(under.X, formRight.X - members->Width()));
  EXPECT_EQ(shown.Y, under.Y);
  EXPECT_TRUE(members->Focused());
  EXPECT_EQ(members->CellText(2, 1), QStringLiteral("Rome")) << "the current record's members";
  QTest::keyClicks(members->Widget(), QStringLiteral("E"));
  ASSERT_TRUE(members->EditorMode());
  QTest::keyClicks(members->InplaceEditor()->Widget(), QStringLiteral("lm Road"));
  EXPECT_TRUE(members->Visible()) << "open while a member is typed";
  QTest::keyClick(members->InplaceEditor()->Widget(), Qt::Key_Return);
  EXPECT_TRUE(members->Visible());
  EXPECT_EQ(people->State(), dsEdit);
  EXPECT_EQ(people->FieldByName("address.street")->AsString(), QStringLiteral("Elm Road"));
  EXPECT_EQ(people->FieldByName("name")->AsString(), QStringLiteral("Ada"));
  people->Post();
  EXPECT_FALSE(members->EditorMode());
  QTest::keyClick(members->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(members->Visible());
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(people->FieldByName("address.street")->AsString(), QStringLiteral("Elm Road"));
  people->Next();
  EXPECT_EQ(people->FieldByName("address.street")->AsString(), QString()) << "only the current";
  // An array column lists its elements.
  grid->ShowPopupEditor(grid->Columns()->Items(2));
  names.clear();
  for (int i = 0; i < members->Columns()->Count(); ++i)
    names << members->Columns()->Items(i)->FieldName();
  EXPECT_EQ(names.join(u' '), QStringLiteral("phones[0] phones[1]"));
  // Leaving it for another control closes it.
  ASSERT_TRUE(members->Focused());
  grid->SetFocus();
  QTest::qWait(30);
  EXPECT_FALSE(members->Visible());
  Source->SetDataSet(Table);
}

TEST_F(DBControls, BoundControlsAreStoredInTheFormAndReadBackBound) {
  RegisterDBControls();
  Source->SetName("PartsSource");
  Bound<TDBEdit>("NameEdit", "name", 8)->SetReadOnly(true);
  Bound<TDBCheckBox>("ActiveCheck", "active", 40)->SetValueChecked("yes");
  Add<TDBNavigator>("Nav", 8, 80, 200, 25)->SetDataSource(Source);
  Add<TDBGrid>("Grid", 8, 110, 300, 100)->SetDataSource(Source);
  // The table stays out: its connection is no component of the form.
  Table->Free();
  Table = nullptr;
  const QByteArray text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("DataSource = PartsSource\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("DataField = 'name'\r\n"));
  EXPECT_TRUE(text.contains("ValueChecked = 'yes'\r\n"));
  EXPECT_FALSE(text.contains("TNavButton")) << "the buttons belong to the navigator";

  TForm again(nullptr, 0);
  ReadForm(&again, text);
  auto* source = As<TDataSource>(again.FindComponent("PartsSource"));
  auto* edit = As<TDBEdit>(again.FindComponent("NameEdit"));
  auto* nav = As<TDBNavigator>(again.FindComponent("Nav"));
  ASSERT_TRUE(source && edit && nav);
  EXPECT_EQ(edit->DataSource(), source);
  EXPECT_EQ(edit->DataField(), QStringLiteral("name"));
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_EQ(nav->DataSource(), source);
  EXPECT_EQ(As<TDBCheckBox>(again.FindComponent("ActiveCheck"))->ValueChecked(),
            QStringLiteral("yes"));
}

// A dataset stored open opens once the form is read, though its command text comes after
// Active in the file, and the controls show its first record.
TEST_F(DBControls, ADataSetStoredActiveOpensWhenTheFormIsRead) {
  RegisterDBControls();
  RegisterClasses({TADOQuery::StaticClass(), TADODataSet::StaticClass()});
  struct TCase {
    const char* Class;
    const char* Command;
  };
  const TCase cases[] = {
      {"TADOQuery", "SQL.Strings = (\r\n      'select * from parts order by id')"},
      {"TADODataSet", "CommandText = 'select * from parts order by id'"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    const String text = QStringLiteral(
        "object DataForm: TForm\r\n"
        "  object Parts: %1\r\n"
        "    ConnectionString = '%2'\r\n"
        "    Active = True\r\n"
        "    %3\r\n"
        "  end\r\n"
        "  object PartsSource: TDataSource\r\n"
        "    DataSet = Parts\r\n"
        "  end\r\n"
        "  object NameEdit: TDBEdit\r\n"
        "    DataSource = PartsSource\r\n"
        "    DataField = 'name'\r\n"
        "  end\r\n"
        "end\r\n")
        .arg(QLatin1String(c.Class), FDatabase.ConnectionString(), QLatin1String(c.Command));
    TForm form(nullptr, 0);
    ReadForm(&form, text.toUtf8());
    auto* parts = As<TDataSet>(form.FindComponent("Parts"));
    ASSERT_TRUE(parts);
    EXPECT_TRUE(parts->Active());
    if (!parts->Active()) continue;
    EXPECT_EQ(parts->RecordCount(), 3);
    EXPECT_EQ(As<TDBEdit>(form.FindComponent("NameEdit"))->Text(), QStringLiteral("bolt"));
  }
}

TEST_F(DBControls, RadioGroupChoosesTheItemOfTheFieldsValue) {
  auto* group = Bound<TDBRadioGroup>("ActiveGroup", "active", 8);
  group->SetBounds(8, 8, 160, 90);
  group->Items()->SetText("Active\nRetired");
  group->Values()->SetText("yes\nno");
  Show();
  Table->Open();
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(group->Value(), QStringLiteral("yes"));
  Table->Last();
  EXPECT_EQ(group->ItemIndex(), -1);
  Table->First();
  TRadioButton* retired = group->Buttons(1);
  QTest::mouseClick(retired->Widget(), Qt::LeftButton, {}, QPoint(6, retired->Height() / 2));
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(Table->State(), dsEdit);
  Table->Post();
  EXPECT_EQ(Stored("active", 1), QStringLiteral("no"));
  group->SetReadOnly(true);
  TRadioButton* active = group->Buttons(0);
  QTest::mouseClick(active->Widget(), Qt::LeftButton, {}, QPoint(6, active->Height() / 2));
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(Table->State(), dsBrowse);
}

TEST_F(DBControls, FreeingTheDatasetOrAControlLeavesTheOthersWorking) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  auto* memo = Bound<TDBMemo>("NoteMemo", "note", 40);
  auto* grid = Add<TDBGrid>("Grid", 8, 120, 300, 100);
  grid->SetDataSource(Source);
  auto* nav = Add<TDBNavigator>("Nav", 8, 230, 200, 25);
  nav->SetDataSource(Source);
  Show();
  Table->Open();
  memo->Free();
  Table->Next();
  EXPECT_EQ(edit->Text(), QStringLiteral("nut"));
  Table->Free();
  Table = nullptr;
  EXPECT_EQ(edit->Text(), QString());
  EXPECT_EQ(edit->Field(), nullptr);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(EnabledButtons(nav), QString());
  grid->Repaint();
}

// ---- Grid columns ----------------------------------------------------------------------------

TEST_F(DBControls, GridMakesDefaultColumnsFromTheFieldsAndKeepsCustomOnes) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  EXPECT_EQ(grid->Columns()->State(), dbgrids::csDefault);
  Table->Open();
  ASSERT_EQ(grid->Columns()->Count(), 6);
  EXPECT_EQ(grid->Columns()->State(), dbgrids::csDefault);
  EXPECT_EQ(grid->Columns()->Items(1)->Field(), Table->FieldByName("name"));
  EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("name"));
  // Numbers line up on the right unless a column says otherwise.
  EXPECT_EQ(grid->Columns()->Items(2)->Alignment(), taRightJustify);
  EXPECT_EQ(grid->Columns()->Items(1)->Alignment(), taLeftJustify);

  // Columns of one's own: only those show, in their order, and stay when the dataset closes.
  grid->Columns()->Clear();
  TColumn* qty = grid->Columns()->Add();
  qty->SetFieldName("qty");
  qty->Title()->SetCaption("Quantity");
  qty->SetWidth(90);
  grid->Columns()->Add()->SetFieldName("name");
  grid->Columns()->Add()->SetFieldName("gone");
  EXPECT_EQ(grid->Columns()->State(), dbgrids::csCustomized);
  ASSERT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("5"));
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("bolt"));
  EXPECT_EQ(grid->CellText(3, 1), QString()) << "a column whose field is missing stays empty";
  EXPECT_EQ(grid->ColWidths(1), 90);
  // A title colour of its own shows in the title cell; the others keep the fixed colour.
  qty->Title()->SetColor(clYellow);
  grid->Repaint();
  const QImage shot = grid->Widget()->grab().toImage();
  const TRect title = grid->CellRect(1, 0), other = grid->CellRect(2, 0);
  EXPECT_EQ(QColor(shot.pixel(title.Right - 3, title.Top + 3)), QColor(Qt::yellow));
  EXPECT_NE(QColor(shot.pixel(other.Right - 3, other.Top + 3)), QColor(Qt::yellow));
  EXPECT_EQ(grid->Fields(2), nullptr);
  EXPECT_FALSE(grid->ValidFieldIndex(2));
  EXPECT_TRUE(grid->ValidFieldIndex(1));
  Table->Close();
  Table->Open();
  EXPECT_EQ(grid->Columns()->Count(), 3);

  // Back to the default state: the columns follow the fields again.
  grid->Columns()->SetState(dbgrids::csDefault);
  EXPECT_EQ(grid->Columns()->Count(), 6);
  grid->Columns()->RebuildColumns();
  EXPECT_EQ(grid->Columns()->Count(), 6) << "a rebuild takes every field, hidden ones too";
  EXPECT_EQ(grid->Columns()->State(), dbgrids::csCustomized);
  grid->Repaint();

  // A pick list, button style or list length given to a default column keeps the columns
  // through the next change of the dataset.
  const std::function<void(TColumn*)> ownSettings[] = {
      [](TColumn* c) { c->PickList()->Add(QStringLiteral("bolt")); },
      [](TColumn* c) { c->SetButtonStyle(cbsEllipsis); },
      [](TColumn* c) { c->SetDropDownRows(3); },
  };
  for (const auto& own : ownSettings) {
    grid->Columns()->SetState(dbgrids::csDefault);
    ASSERT_EQ(grid->Columns()->State(), dbgrids::csDefault);
    TColumn* name = grid->Columns()->Items(1);
    own(name);
    EXPECT_EQ(grid->Columns()->State(), dbgrids::csCustomized);
    Table->Close();
    Table->Open();
    EXPECT_EQ(grid->Columns()->Items(1), name);
  }
}

// Default columns are as wide as the grid's default, or wider where a date of the field or the
// title would be cut.
TEST_F(DBControls, DefaultColumnsFitTheirDatesAndTitles) {
  auto* jobs = ShownTable("jobs", "create table jobs (id integer primary key, made datetime, "
                                  "the_machine_that_made_it text)");
  Run("insert into jobs values (1, '2021-12-28 23:58:58', 'lathe')");
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  jobs->Open();
  const QFontMetrics metrics = grid->Canvas()->Font()->Metrics();
  EXPECT_EQ(grid->ColWidths(1), grid->DefaultColWidth());
  EXPECT_GT(grid->ColWidths(2), metrics.horizontalAdvance(grid->CellText(2, 1)) + 4);
  EXPECT_GT(grid->ColWidths(3), metrics.horizontalAdvance(QStringLiteral("the_machine_that_made_it")));
  // A display format of its own makes the date column as wide as it needs.
  jobs->FieldByName("made")->SetDisplayFormat(QStringLiteral("yyyy"));
  grid->Columns()->RebuildColumns();
  EXPECT_EQ(grid->ColWidths(2), grid->DefaultColWidth());
  grid->Columns()->Items(1)->SetWidth(40);
  EXPECT_EQ(grid->ColWidths(2), 40) << "a width of its own holds";

  // Decimals of a known precision fit, however many digits a value has.
  auto* amounts = new TADODataSet(Form);
  amounts->FieldDefs()->Add("amount", ftFMTBcd, 2);
  amounts->FieldDefs()->Items(0)->SetPrecision(20);
  amounts->CreateDataSet();
  Source->SetDataSet(amounts);
  grid->Columns()->SetState(dbgrids::csDefault);
  EXPECT_GT(grid->ColWidths(1), metrics.horizontalAdvance(QStringLiteral("-123456789012345678.90")));
}

TEST_F(DBControls, ColumnValuesAreAssignedOrFollowTheirDefaults) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Table->Open();
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName("name");
  EXPECT_EQ(column->AssignedValues().Bits(), 0u);
  EXPECT_EQ(column->Color(), grid->Color());
  EXPECT_EQ(column->Width(), grid->DefaultColWidth());
  EXPECT_EQ(column->Title()->Color(), grid->FixedColor());
  column->Title()->SetColor(clYellow);
  column->SetWidth(120);
  // Bits 1 (width) and 5 (title colour).
  EXPECT_EQ(column->AssignedValues().Bits(), 34u);
  column->Font()->SetSize(14);
  EXPECT_TRUE(column->AssignedValues().Contains(cvFont));
  EXPECT_EQ(column->Font()->Size(), 14);
  EXPECT_NE(grid->Font()->Size(), 14);
  // A read-only grid makes its columns read-only unless a column says otherwise.
  grid->SetReadOnly(true);
  EXPECT_TRUE(column->ReadOnly());
  column->SetReadOnly(false);
  EXPECT_FALSE(column->ReadOnly());
  column->Title()->RestoreDefaults();
  EXPECT_FALSE(column->AssignedValues().Contains(cvTitleColor));
  EXPECT_TRUE(column->AssignedValues().Contains(cvWidth));
  column->RestoreDefaults();
  EXPECT_EQ(column->AssignedValues().Bits(), 0u);
  EXPECT_EQ(column->FieldName(), QStringLiteral("name"));
}

// Persistent columns show their titles before there are data to show: without a data source
// and with a closed dataset; the rows stay empty.
TEST_F(DBControls, PersistentColumnsShowTheirTitlesWithoutData) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a closed dataset" : "no data source");
    auto* grid = Add<TDBGrid>(linked ? "LinkedGrid" : "Grid", 8, 8, 380, 140);
    if (linked) grid->SetDataSource(Source);
    TColumn* qty = grid->Columns()->Add();
    qty->SetFieldName("qty");
    qty->Title()->SetCaption("Quantity");
    grid->Columns()->Add()->SetFieldName("name");
    Show();
    ASSERT_EQ(grid->ColCount(), 3);
    const QImage shot = Snapshot(grid);
    auto ink = [&](int ACol, int ARow) {
      const TRect r = grid->CellRect(ACol, ARow);
      return InkColumns(shot.copy(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2)).first;
    };
    EXPECT_GE(ink(1, 0), 0) << "the title of the first column";
    EXPECT_GE(ink(2, 0), 0) << "the title of the second column";
    EXPECT_EQ(ink(1, 1), -1) << "no row, and no current cell";
    EXPECT_EQ(ink(2, 1), -1) << "no row";
    EXPECT_EQ(qty->Title()->Caption(), QStringLiteral("Quantity"));
    EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("name"));
    delete grid;
  }
}

TEST_F(DBControls, CustomColumnsAreStoredInTheFormAndInTheirOwnFile) {
  RegisterDBControls();
  Source->SetName("PartsSource");
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Table->Open();
  QByteArray text = WriteFormText(Form);
  EXPECT_FALSE(text.contains("Columns")) << "default columns are not stored";
  grid->Columns()->Clear();
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName("qty");
  column->Title()->SetCaption("Quantity");
  column->SetWidth(90);
  grid->Columns()->Add()->SetFieldName("name");
  Table->Free();
  Table = nullptr;
  text = WriteFormText(Form);
  EXPECT_TRUE(text.contains("Columns = <")) << text.toStdString();
  EXPECT_TRUE(text.contains("Caption = 'Quantity'"));

  TForm again(nullptr, 0);
  ReadForm(&again, text);
  auto* read = As<TDBGrid>(again.FindComponent("Grid"));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Columns()->Count(), 2);
  EXPECT_EQ(read->Columns()->State(), dbgrids::csCustomized);
  EXPECT_EQ(read->Columns()->Items(0)->FieldName(), QStringLiteral("qty"));
  EXPECT_EQ(read->Columns()->Items(0)->Width(), 90);
  EXPECT_EQ(read->Columns()->Items(0)->Title()->Caption(), QStringLiteral("Quantity"));
  EXPECT_FALSE(read->Columns()->Items(1)->AssignedValues().Contains(cvWidth));

  // A columns file: written whole, read back into another grid; a broken one changes nothing.
  const QString path = QDir::temp().filePath(QStringLiteral("orv_columns_test.dat"));
  grid->Columns()->SaveToFile(path);
  TDBGrid other(nullptr);
  other.Columns()->LoadFromFile(path);
  ASSERT_EQ(other.Columns()->Count(), 2);
  EXPECT_EQ(other.Columns()->Items(0)->Title()->Caption(), QStringLiteral("Quantity"));
  TMemoryStream broken;
  broken.WriteBuffer("TPF0junk", 8);
  broken.SetPosition(0);
  EXPECT_ANY_THROW(other.Columns()->LoadFromStream(broken));
  EXPECT_EQ(other.Columns()->Count(), 2);
  QFile::remove(path);
}

TEST_F(DBControls, GridClicksReachTheColumnsAndMarkRows) {
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  struct TClicks : TObject {
    TColumn* Cell = nullptr;
    TColumn* Title = nullptr;
    void CellClick(TColumn* Column) { Cell = Column; }
    void TitleClick(TColumn* Column) { Title = Column; }
  } clicks;
  TColumn*& clicked = clicks.Cell;
  TColumn*& title = clicks.Title;
  grid->OnCellClick = Bind<&TClicks::CellClick>(&clicks);
  grid->OnTitleClick = Bind<&TClicks::TitleClick>(&clicks);
  grid->SetDBOptions(grid->DBOptions() + TDBGridOptions{dgMultiSelect});
  Show();
  Table->Open();
  const TRect cell = grid->CellRect(2, 2);
  QTest::mouseClick(grid->Widget(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(cell.Left + 4, cell.Top + 4));
  ASSERT_NE(clicked, nullptr);
  EXPECT_EQ(clicked->FieldName(), QStringLiteral("name"));
  EXPECT_EQ(grid->SelectedRows()->Count(), 1);
  EXPECT_TRUE(grid->SelectedRows()->CurrentRowSelected());
  const TRect head = grid->CellRect(3, 0);
  QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, QPoint(head.Left + 4, head.Top + 4));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->FieldName(), QStringLiteral("qty"));
  // Deleting the marked rows deletes them from the table.
  Table->Last();
  grid->SelectedRows()->SetCurrentRowSelected(true);
  EXPECT_EQ(grid->SelectedRows()->Count(), 2);
  grid->SelectedRows()->Delete();
  EXPECT_EQ(Table->RecordCount(), 1);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("bolt"));
  EXPECT_EQ(grid->SelectedRows()->Count(), 0);
  EXPECT_FALSE(grid->SelectedRows()->Refresh());
}

// ---- Pictures, rich text and lookup lists ------------------------------------------------------

// An action that takes data sources as its targets and counts what it was asked to do.
class TSourceAction : public TAction {
public:
  using TAction::TAction;
  bool HandlesTarget(TObject* Target) override { return Is<TDataSource>(Target) != nullptr; }
  void ExecuteTarget(TObject* Target) override { Executed = Target; }
  void UpdateTarget(TObject* Target) override { Updated = Target; }
  TObject* Executed = nullptr;
  TObject* Updated = nullptr;
};

TEST_F(DBControls, ImageShowsTheFieldsPictureAndStoresAChangedOne) {
  Run("create table pics (id integer primary key, pic blob)");
  Run("insert into pics values (1, null), (2, null)");
  auto* pics = new TADOTable(Form);
  pics->SetConnection(FConnection.get());
  pics->SetTableName("pics");
  auto* source = new TDataSource(Form);
  source->SetDataSet(pics);
  auto* image = Add<TDBImage>("Image", 8, 8, 120, 90);
  image->SetDataSource(source);
  image->SetDataField("pic");
  Show();
  pics->Open();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  TBitmap red;
  red.SetSize(40, 30);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect{0, 0, 40, 30});
  image->Picture()->Assign(&red);
  EXPECT_EQ(pics->State(), dsEdit) << "a new picture edits the record";
  pics->Post();
  ASSERT_FALSE(pics->FieldByName("pic")->IsNull());
  EXPECT_GT(pics->FieldByName("pic")->AsBytes().size(), 100);
  pics->Next();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  pics->First();
  ASSERT_NE(image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(image->Picture()->Width(), 40);
  // Centred in the client area, and on the screen.
  EXPECT_EQ(image->PictureRect().Left, (image->ClientWidth() - 40) / 2);
  const QImage shot = image->Widget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(image->ClientWidth() / 2, image->ClientHeight() / 2)),
            QColor(Qt::red));
  image->SetStretch(true);
  EXPECT_EQ(image->PictureRect().Width(), image->ClientWidth());
  image->SetProportional(true);
  EXPECT_EQ(image->PictureRect().Width() * 3, image->PictureRect().Height() * 4);

  // Without AutoDisplay the picture waits for LoadPicture; bytes no picture kind reads fail.
  image->SetAutoDisplay(false);
  pics->Next();
  pics->First();
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  image->LoadPicture();
  EXPECT_NE(image->Picture()->Graphic(), nullptr);
  pics->Edit();
  pics->FieldByName("pic")->SetAsBytes("not a picture");
  EXPECT_THROW(image->LoadPicture(), EInvalidGraphic);
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  pics->Cancel();

  // Cut empties the picture (and so the field); paste brings the clipboard's picture back.
  image->SetAutoDisplay(true);
  image->CutToClipboard();
  EXPECT_EQ(pics->State(), dsEdit);
  pics->Post();
  EXPECT_TRUE(pics->FieldByName("pic")->IsNull());
  image->PasteFromClipboard();
  pics->Post();
  EXPECT_FALSE(pics->FieldByName("pic")->IsNull());
  // A read-only image keeps its field.
  image->SetReadOnly(true);
  image->Picture()->SetGraphic(nullptr);
  EXPECT_EQ(pics->State(), dsBrowse);
  EXPECT_NE(image->Picture()->Graphic(), nullptr);
}

TEST_F(DBControls, RichEditShowsRtfOrTextAndWritesItBack) {
  auto* rich = Bound<TDBRichEdit>("NoteRich", "note", 8);
  rich->SetBounds(8, 8, 200, 80);
  Show();
  Table->Open();
  EXPECT_EQ(rich->Text().trimmed(), QStringLiteral("zinc"));
  rich->SetPlainText(true);
  rich->SetFocus();
  QTest::keyClick(rich->Widget(), Qt::Key_End);
  QTest::keyClicks(rich->Widget(), QStringLiteral(" plated"));
  EXPECT_EQ(Table->State(), dsEdit);
  Table->Post();
  EXPECT_EQ(Stored("note", 1).trimmed(), QStringLiteral("zinc plated"));
  // RTF goes back as RTF, and shows as formatted text again.
  rich->SetPlainText(false);
  Table->Edit();
  rich->Lines()->SetText("bold words");
  Table->Post();
  EXPECT_TRUE(Stored("note", 1).startsWith("{\\rtf")) << Stored("note", 1).toStdString();
  Table->Next();
  Table->First();
  EXPECT_EQ(rich->Text().trimmed(), QStringLiteral("bold words"));
  // A null note shows empty.
  Table->Next();
  EXPECT_EQ(rich->Text().trimmed(), QString());
}

TEST_F(DBControls, LookupListBoxShowsTheListAndWritesTheChosenKey) {
  auto [suppliers, listSource] = SupplierList();
  auto* list = Add<TDBLookupListBox>("Suppliers", 8, 8, 150, 0);
  list->SetDataSource(Source);
  list->SetDataField("supplier");
  list->SetListSource(listSource);
  list->SetKeyField("id");
  list->SetListField("company");
  list->SetRowCount(3);
  Show();
  suppliers->Open();
  Table->Open();
  ASSERT_EQ(list->ListCount(), 3);
  EXPECT_EQ(list->SelectedItem(), QStringLiteral("Brill"));
  EXPECT_EQ(list->Height(), 3 * list->ItemHeight() + 4);
  Table->Next();
  EXPECT_EQ(list->SelectedItem(), QStringLiteral("Acme"));
  // A click on a row writes its key.
  QTest::mouseClick(list->Widget(), Qt::LeftButton, {},
                    QPoint(20, 2 + 2 * list->ItemHeight() + 3));
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("supplier")->AsInteger(), 30);
  EXPECT_EQ(list->SelectedItem(), QStringLiteral("Corde"));
  QTest::keyClick(list->Widget(), Qt::Key_Up);
  EXPECT_EQ(list->SelectedItem(), QStringLiteral("Brill"));
  Table->Post();
  EXPECT_EQ(Stored("supplier", 2), QStringLiteral("20"));
  // No key: nothing chosen; read-only: clicks change nothing.
  Table->Last();
  EXPECT_EQ(list->SelectedItem(), QString());
  list->SetReadOnly(true);
  QTest::mouseClick(list->Widget(), Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_EQ(Table->State(), dsBrowse);
  const QImage shot = list->Widget()->grab().toImage();
  EXPECT_FALSE(shot.isNull());
}

// The null key is a whole shortcut: set to Ctrl+Del, a plain Delete leaves the field and
// Ctrl+Delete clears it; set to Delete, Ctrl+Delete leaves it. Both lookup controls alike.
TEST_F(DBControls, TheNullValueKeyMatchesTheKeyWithItsShiftState) {
  auto [suppliers, listSource] = SupplierList();
  auto* list = Add<TDBLookupListBox>("Suppliers", 8, 8, 150, 0);
  list->SetDataSource(Source);
  list->SetDataField("supplier");
  auto* combo = Bound<TDBLookupComboBox>("SupplierLookup", "supplier", 200);
  for (TDBLookupControl* c : {static_cast<TDBLookupControl*>(list),
                              static_cast<TDBLookupControl*>(combo)}) {
    c->SetListSource(listSource);
    c->SetKeyField("id");
    c->SetListField("company");
  }
  Show();
  suppliers->Open();
  Table->Open();
  struct Case {
    TShortCut nullKey;
    Qt::KeyboardModifiers pressed;
    bool clears;
  };
  const Case cases[] = {
      {TShortCut(scCtrl | VK_DELETE), Qt::NoModifier, false},
      {TShortCut(scCtrl | VK_DELETE), Qt::ControlModifier, true},
      {TShortCut(scCtrl | VK_DELETE), Qt::ControlModifier | Qt::ShiftModifier, false},
      {TShortCut(VK_DELETE), Qt::ControlModifier, false},
      {TShortCut(VK_DELETE), Qt::NoModifier, true},
  };
  for (TDBLookupControl* c : {static_cast<TDBLookupControl*>(list),
                              static_cast<TDBLookupControl*>(combo)}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << c->ClassName().toStdString() << " null key "
                                      << k.nullKey << " modifiers " << int(k.pressed));
      Table->First();
      ASSERT_EQ(Table->FieldByName("supplier")->AsInteger(), 20);
      c->SetNullValueKey(k.nullKey);
      c->SetFocus();
      QTest::keyClick(c->Widget(), Qt::Key_Delete, k.pressed);
      EXPECT_EQ(Table->FieldByName("supplier")->IsNull(), k.clears);
      Table->Cancel();
    }
  }
}

TEST_F(DBControls, ActionsAimedAtTheDataSourceReachItThroughTheControls) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 8);
  auto* grid = Add<TDBGrid>("Grid", 8, 40, 300, 100);
  auto* unbound = Add<TDBEdit>("Unbound", 8, 150);
  grid->SetDataSource(Source);
  TSourceAction action(nullptr);
  EXPECT_TRUE(edit->ExecuteAction(&action));
  EXPECT_EQ(action.Executed, Source);
  EXPECT_TRUE(grid->UpdateAction(&action));
  EXPECT_EQ(action.Updated, Source);
  EXPECT_FALSE(unbound->ExecuteAction(&action));
  EXPECT_FALSE(edit->ExecuteAction(nullptr));
}

// Typed into a control bound to the qty (integer) field: it keeps only what the field takes.
TEST_F(DBControls, KeysTheFieldDoesNotTakeAreRefusedWhileTyping) {
  auto* edit = Bound<TDBEdit>("QtyEdit", "qty", 8);
  auto* combo = Bound<TDBComboBox>("QtyCombo", "qty", 40);
  auto* grid = Add<TDBGrid>("Grid", 8, 80, 380, 140);
  grid->SetDataSource(Source);
  Show();
  Table->Open();
  const struct {
    const char* Control;
    TWinControl* Focus;
    std::function<void()> Type;
    std::function<String()> Typed;
  } cases[] = {
      {"edit", edit,
       [&] {
         static_cast<QLineEdit*>(edit->Widget())->selectAll();
         QTest::keyClicks(edit->Widget(), QStringLiteral("4x-2.e"));
       },
       [&] { return edit->Text(); }},
      {"combo box", combo,
       [&] {
         combo->SelectAll();
         QTest::keyClicks(combo->Widget(), QStringLiteral("4x-2.e"));
       },
       [&] { return combo->Text(); }},
      {"grid's cell editor", grid,
       [&] {
         grid->SetCol(3);
         // The first key opens the editor: a refused one opens none.
         QTest::keyClicks(grid->Widget(), QStringLiteral("x"));
         EXPECT_FALSE(grid->EditorMode());
         QTest::keyClicks(grid->Widget(), QStringLiteral("4"));
         ASSERT_TRUE(grid->EditorMode());
         QTest::keyClicks(grid->InplaceEditor()->Widget(), QStringLiteral("x-2.e"));
       },
       [&] { return grid->InplaceEditor()->Text(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Control);
    c.Focus->SetFocus();
    c.Type();
    EXPECT_EQ(c.Typed(), QStringLiteral("4-2"));
    Table->Cancel();
  }
}

// A string field's Size limits what is typed into an edit whose own MaxLength is 0; without
// the focus the edit stands its text as the field aligns it, with the focus as its own.
TEST_F(DBControls, EditTakesItsLengthAndAlignmentFromTheField) {
  auto* tags = ShownTable("tags", "create table tags (code varchar(4), qty integer)");
  Run("insert into tags values ('ab', 12)");
  auto* code = Bound<TDBEdit>("CodeEdit", "code", 8);
  auto* limited = Bound<TDBEdit>("Limited", "code", 40);
  limited->SetMaxLength(2);
  auto* qty = Bound<TDBEdit>("QtyEdit", "qty", 72);
  Show();
  tags->Open();
  auto* codeLine = static_cast<QLineEdit*>(code->Widget());
  auto* qtyLine = static_cast<QLineEdit*>(qty->Widget());
  EXPECT_EQ(codeLine->maxLength(), 4);
  EXPECT_EQ(static_cast<QLineEdit*>(limited->Widget())->maxLength(), 2);
  EXPECT_EQ(code->MaxLength(), 0) << "the edit's own value stays";
  code->SetFocus();
  codeLine->end(false);
  QTest::keyClicks(codeLine, QStringLiteral("cdef"));
  EXPECT_EQ(code->Text(), QStringLiteral("abcd"));
  EXPECT_EQ(qtyLine->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  qty->SetFocus();
  EXPECT_EQ(qtyLine->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  code->SetFocus();
  EXPECT_EQ(qtyLine->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(codeLine->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// A field's DisplayWidth (in digits of the column's font) gives its column's default width: set,
// or a string field's size.
TEST_F(DBControls, DisplayWidthGivesAColumnItsDefaultWidth) {
  auto* tags = ShownTable("tags", "create table tags (code varchar(30), qty integer)");
  auto* grid = Add<TDBGrid>("Grid", 8, 8, 380, 140);
  grid->SetDataSource(Source);
  Show();
  tags->Open();
  const int digit = grid->Columns()->Items(0)->Font()->Metrics().horizontalAdvance(u'0');
  EXPECT_EQ(grid->ColWidths(1), 30 * digit + 6);
  EXPECT_EQ(grid->ColWidths(2), grid->DefaultColWidth());
  tags->FieldByName("qty")->SetDisplayWidth(25);
  EXPECT_EQ(grid->ColWidths(2), 25 * digit + 6);
  EXPECT_EQ(grid->Columns()->Items(1)->DefaultWidth(), 25 * digit + 6);
}

// ---- What users do to a grid: marking rows, moving between columns, sizing and moving them --

// The grid over the three parts, shown, with its cell (col, row) clicked by the user.
class DBGridUser : public DBControls {
protected:
  void SetUp() override {
    DBControls::SetUp();
    Grid = Add<TDBGrid>("Grid", 8, 8, 380, 160);
    Grid->SetDataSource(Source);
    Show();
    Table->Open();
  }
  void ClickCell(int Col, int Row, Qt::KeyboardModifiers Keys = {}) {
    const TRect r = Grid->CellRect(Col, Row);
    QTest::mouseClick(Grid->Widget(), Qt::LeftButton, Keys, QPoint(r.Left + 4, r.Top + 4));
  }
  // The colour in the middle-left of a cell, as drawn.
  int32_t CellColor(int Col, int Row) {
    const TRect r = Grid->CellRect(Col, Row);
    return PixelColor(Snapshot(Grid), r.Left + 1, r.Bottom - 2);
  }
  std::vector<int> Marked() {
    std::vector<int> marked;
    for (int recNo = 1; recNo <= 3; ++recNo)
      if (Grid->SelectedRows()->IsRowSelected(recNo)) marked.push_back(recNo);
    return marked;
  }
  TDBGrid* Grid = nullptr;
};

TEST_F(DBGridUser, MultiSelectMarksRangesByShiftAndDrawsMarkedRowsSelected) {
  Grid->SetDBOptions(Grid->DBOptions() + TDBGridOptions{dgMultiSelect});
  const int32_t plain = CellColor(2, 2);
  ClickCell(2, 1, Qt::ControlModifier);
  ClickCell(2, 3, Qt::ShiftModifier);
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(CellColor(2, 2), ColorToRGB(clHighlight)) << "a marked row that is not current";
  EXPECT_NE(plain, ColorToRGB(clHighlight));
  // The indicator marks a marked row that is not the current one.
  const TRect mark = Grid->CellRect(0, 2);
  EXPECT_NE(InkColumns(Snapshot(Grid).copy(mark.Left, mark.Top, mark.Width(), mark.Height())),
            std::make_pair(-1, -1));
  ClickCell(3, 2);
  EXPECT_EQ(Marked(), std::vector<int>{}) << "a plain click clears the marks";
  EXPECT_EQ(CellColor(2, 3), plain);
  Grid->SetFocus();
  QTest::keyClick(Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Marked(), (std::vector<int>{2, 3}));
  QTest::keyClick(Grid->Widget(), Qt::Key_Up, Qt::ShiftModifier);
  QTest::keyClick(Grid->Widget(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2}));
}

// Resync with rmCenter scrolls the current record's row to the middle of the rows shown, as far
// as the records reach; without it the rows shown stay.
TEST_F(DBGridUser, ResyncCentreScrollsTheCurrentRecordToTheMiddle) {
  for (int id = 4; id <= 40; ++id)
    Run(QStringLiteral("insert into parts (id, name) values (%1, 'p%1')").arg(id));
  Table->Requery();
  const int visible = Grid->VisibleRowCount();
  ASSERT_LT(visible, 20);
  Table->SetRecNo(25);
  const int top = Grid->TopRow();
  ASSERT_NE(top, 25 - (visible - 1) / 2) << "the row starts away from the middle";
  Table->Resync({});
  EXPECT_EQ(Grid->TopRow(), top);
  Table->Resync({rmCenter});
  EXPECT_EQ(Grid->Row(), 25);
  EXPECT_EQ(Grid->TopRow(), 25 - (visible - 1) / 2);
  // The first and the last records stand as near the middle as the rows allow.
  Table->First();
  Table->Resync({rmCenter});
  EXPECT_EQ(Grid->TopRow(), 1);
  Table->Last();
  Table->Resync({rmCenter});
  EXPECT_EQ(Grid->TopRow(), Grid->RowCount() - Grid->VisibleRowCount());
}

// Without the focus the current cell (the current row with dgRowSelect) shows as selected only
// with dgAlwaysShowSelection; other cells never do.
TEST_F(DBGridUser, AnUnfocusedGridShowsItsSelectionOnlyWhenAlwaysShown) {
  auto* other = Add<TEdit>("Other", 8, 180);
  Table->SetRecNo(2);
  const int32_t highlight = ColorToRGB(clHighlight);
  const struct {
    TDBGridOptions Options;
    bool Shown;
  } cases[] = {
      {{}, false},
      {{dgAlwaysShowSelection}, true},
      {{dgRowSelect}, false},
      {{dgRowSelect, dgAlwaysShowSelection}, true},
  };
  const TDBGridOptions base =
      Grid->DBOptions() - TDBGridOptions{dgRowSelect, dgAlwaysShowSelection};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row select " << c.Options.Contains(dgRowSelect)
                                    << ", always shown "
                                    << c.Options.Contains(dgAlwaysShowSelection));
    Grid->SetDBOptions(base + c.Options);
    other->SetFocus();
    ASSERT_FALSE(Grid->Focused());
    EXPECT_EQ(CellColor(Grid->Col(), 2) == highlight, c.Shown) << "the current cell";
    EXPECT_EQ(CellColor(Grid->Col() + 1, 2) == highlight,
              c.Shown && c.Options.Contains(dgRowSelect))
        << "the next cell of the current row";
    EXPECT_NE(CellColor(Grid->Col(), 1), highlight) << "another row";
  }
}

// A mark stays on its record while records before it are deleted or the rows are sorted, and
// goes with its record; deleting the marked rows deletes those records and no others.
TEST_F(DBGridUser, MarksStayOnTheirRecordsWhileOthersComeAndGo) {
  Grid->SetDBOptions(Grid->DBOptions() + TDBGridOptions{dgMultiSelect});
  TBookmarkList* marks = Grid->SelectedRows();
  Table->SetRecNo(3);
  marks->SetCurrentRowSelected(true);
  Table->First();
  Table->Delete();  // bolt
  ASSERT_EQ(marks->Count(), 1);
  Table->SetRecNo(2);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("pin"));
  EXPECT_TRUE(marks->CurrentRowSelected());
  Table->First();
  EXPECT_FALSE(marks->CurrentRowSelected());
  Table->SetSort(QStringLiteral("name DESC"));  // pin, nut
  Table->First();
  EXPECT_TRUE(marks->CurrentRowSelected());
  marks->Delete();
  EXPECT_EQ(Table->RecordCount(), 1);
  EXPECT_EQ(Stored("name", 2), QStringLiteral("nut"));
  // A deleted marked record takes its mark along: a new record is not marked.
  Table->SetRecNo(1);
  marks->SetCurrentRowSelected(true);
  Table->Delete();
  EXPECT_EQ(marks->Count(), 0);
  Table->Append();
  Table->FieldByName("name")->SetAsString(QStringLiteral("cap"));
  Table->Post();
  EXPECT_FALSE(marks->CurrentRowSelected());
}

TEST_F(DBGridUser, LeavingTheGridDropsABlankInsertedRecordWithCancelOnExit) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 200);
  for (const bool cancelOnExit : {true, false}) {
    SCOPED_TRACE(cancelOnExit);
    TDBGridOptions options = Grid->DBOptions() - TDBGridOptions{dgCancelOnExit};
    if (cancelOnExit) options.Include(dgCancelOnExit);
    Grid->SetDBOptions(options);
    Grid->SetFocus();
    QTest::keyClick(Grid->Widget(), Qt::Key_Insert);
    ASSERT_EQ(Table->State(), dsInsert);
    edit->SetFocus();
    EXPECT_EQ(Table->State(), cancelOnExit ? dsBrowse : dsInsert);
    Table->Cancel();
  }
  // A record something was typed into stays.
  Grid->SetFocus();
  QTest::keyClick(Grid->Widget(), Qt::Key_Insert);
  Grid->SetCol(2);
  TypeInCell(Grid, QStringLiteral("cam"));
  edit->SetFocus();
  EXPECT_EQ(Table->State(), dsInsert);
  Table->Cancel();
}

TEST_F(DBGridUser, ColEnterAndColExitFollowTheUsersMovesBetweenColumns) {
  struct TColLog : TObject {
    TDBGrid* Grid = nullptr;
    std::vector<String> Events;
    void Exit(TObject*) { Events.push_back("exit " + Grid->SelectedField()->FieldName()); }
    void Enter(TObject*) { Events.push_back("enter " + Grid->SelectedField()->FieldName()); }
  } log;
  log.Grid = Grid;
  Grid->OnColExit = Bind<&TColLog::Exit>(&log);
  Grid->OnColEnter = Bind<&TColLog::Enter>(&log);
  Grid->SetFocus();
  const struct {
    const char* Move;
    std::function<void()> Do;
    std::vector<String> Events;
  } cases[] = {
      {"click", [&] { ClickCell(3, 1); }, {"exit id", "enter qty"}},
      {"click in the same column", [&] { ClickCell(3, 2); }, {}},
      {"click on another row", [&] { ClickCell(2, 3); }, {"exit qty", "enter name"}},
      {"back", [&] { ClickCell(3, 3); }, {"exit name", "enter qty"}},
      {"Tab", [&] { QTest::keyClick(Grid->Widget(), Qt::Key_Tab); }, {"exit qty", "enter active"}},
      {"Left", [&] { QTest::keyClick(Grid->Widget(), Qt::Key_Left); }, {"exit active", "enter qty"}},
      {"Down", [&] { QTest::keyClick(Grid->Widget(), Qt::Key_Up); }, {}},
      {"SelectedIndex", [&] { Grid->SetSelectedIndex(1); }, {"exit qty", "enter name"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Move);
    log.Events.clear();
    c.Do();
    EXPECT_EQ(log.Events, c.Events);
  }
}

TEST_F(DBGridUser, TitlesSizeAndMoveColumnsAndTrackTheMouse) {
  struct TMoves : TObject {
    std::vector<std::pair<int, int>> Moves;
    void Moved(TObject*, int From, int To) { Moves.emplace_back(From, To); }
  } moves;
  Grid->OnColumnMoved = Bind<&TMoves::Moved>(&moves);
  QWidget* w = Grid->Widget();
  // Sizing: a drag on the right edge of the name title.
  const TRect name = Grid->CellRect(2, 0);
  const int y = name.Top + 4;
  QTest::mouseMove(w, QPoint(name.Right, y));
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(name.Right, y));
  QTest::mouseMove(w, QPoint(name.Right + 30, y));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(name.Right + 30, y));
  EXPECT_EQ(Grid->ColWidths(2), name.Width() + 30);
  EXPECT_EQ(Grid->Columns()->Items(1)->Width(), name.Width() + 30);
  TMemoryStream saved;
  Grid->Columns()->SaveToStream(saved);
  Grid->Columns()->SetState(dbgrids::csDefault);
  saved.SetPosition(0);
  Grid->Columns()->LoadFromStream(saved);
  EXPECT_EQ(Grid->ColWidths(2), name.Width() + 30) << "the width is kept in the columns' file";
  // Moving: the qty title dragged onto the id title.
  const TRect qty = Grid->CellRect(3, 0), id = Grid->CellRect(1, 0);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(qty.Left + 10, y));
  QTest::mouseMove(w, QPoint(qty.Left - 20, y));
  QTest::mouseMove(w, QPoint(id.Left + 10, y));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(id.Left + 10, y));
  EXPECT_EQ(moves.Moves, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), QStringLiteral("qty"));
  EXPECT_EQ(Grid->CellText(1, 1), QStringLiteral("5"));
  // Without dgColumnResize a drag does neither.
  Grid->SetDBOptions(Grid->DBOptions() - TDBGridOptions{dgColumnResize});
  const TRect first = Grid->CellRect(1, 0);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(first.Right, y));
  QTest::mouseMove(w, QPoint(first.Right + 40, y));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(first.Right + 40, y));
  EXPECT_EQ(Grid->ColWidths(1), first.Width());
  EXPECT_EQ(moves.Moves.size(), 1u);
  // Hot tracking: the title under the mouse shows lighter.
  const TRect third = Grid->CellRect(3, 0);
  const int32_t cold = PixelColor(Snapshot(Grid), third.Left + 2, third.Bottom - 2);
  QTest::mouseMove(w, QPoint(third.Left + 10, y));
  EXPECT_NE(PixelColor(Snapshot(Grid), third.Left + 2, third.Bottom - 2), cold);
  Grid->SetDBOptions(Grid->DBOptions() - TDBGridOptions{dgTitleHotTrack});
  EXPECT_EQ(PixelColor(Snapshot(Grid), third.Left + 2, third.Bottom - 2), cold);
}

// A field's FocusControl reaches the grid (on the field's column) and a lookup box; a Post
// refused for a required field left empty takes the user there.
TEST_F(DBGridUser, AFieldAsksTheGridAndALookupBoxForTheFocus) {
  auto* other = Add<TDBEdit>("Other", 8, 260);
  auto* lookup = Add<TDBLookupComboBox>("Supplier", 200, 200);
  auto* suppliers = new TADOTable(Form);
  suppliers->SetConnection(FConnection.get());
  suppliers->SetTableName("suppliers");
  auto* list = new TDataSource(Form);
  list->SetDataSet(suppliers);
  suppliers->Open();
  lookup->SetDataSource(Source);
  lookup->SetDataField("supplier");
  lookup->SetListSource(list);
  lookup->SetKeyField("id");
  lookup->SetListField("company");
  other->SetFocus();
  Table->FieldByName("qty")->FocusControl();
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Grid->SelectedField(), Table->FieldByName("qty"));
  other->SetFocus();
  Table->FieldByName("supplier")->FocusControl();
  EXPECT_TRUE(lookup->Focused());
  // The required note left empty: Post fails and the grid stands on the note's column.
  other->SetFocus();
  Table->FieldByName("note")->SetRequired(true);
  Table->First();
  Table->Next();
  Table->Edit();
  EXPECT_THROW(Table->Post(), EDatabaseError);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Grid->SelectedField(), Table->FieldByName("note"));
  Table->Cancel();
}

// LoginPrompt without OnLogin asks for the user and the password (typed hidden); Cancel stops
// the open. What OnLogin sets is what the connection opens with.
TEST_F(DBControls, LoginPromptAsksForTheUserAndOnLoginDecidesTheOpen) {
  RegisterDBControls();
  auto* script = static_cast<TScriptedDialogs*>(DialogProvider());
  TADOConnection connection(nullptr);
  connection.SetConnectionString(FDatabase.ConnectionString() + ";User ID=nc");
  connection.SetLoginPrompt(true);
  script->AnswerInput({"cam", "secret"}, false);
  EXPECT_THROW(connection.Open(), EADOError);
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(script->LastInput().Values, (QStringList{"nc", QString()}));
  EXPECT_EQ(script->LastInput().Hidden, (QList<bool>{false, true}));
  script->AnswerInput({"cam", "secret"});
  connection.Open();
  EXPECT_TRUE(connection.Connected());
  EXPECT_TRUE(script->LastInput().Caption.startsWith("Database Login"));
  connection.Close();
  // A handler that names another database has the connection open that one.
  TTestDatabase other("SQLite");
  {
    TADOConnection setUp(nullptr);
    setUp.SetConnectionString(other.ConnectionString());
    int affected = 0;
    setUp.Execute("create table elsewhere (id integer)", affected);
  }
  struct TLogin : TObject {
    TADOConnection* Connection = nullptr;
    String Text;
    void Login(TObject*, const String&, const String&) { Connection->SetConnectionString(Text); }
  } login;
  login.Connection = &connection;
  login.Text = other.ConnectionString();
  connection.OnLogin = Bind<&TLogin::Login>(&login);
  const int pending = script->Pending();
  EXPECT_EQ(connection.ExecuteWithValues("insert into elsewhere values (1)", {}), 1);
  EXPECT_EQ(script->Pending(), pending) << "OnLogin asks instead of the dialog";
}

// The navigator's Apply and Cancel Updates write or drop an ADO dataset's held batch.
TEST_F(DBControls, NavigatorAppliesAndCancelsABatchOfChanges) {
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 300, 25);
  nav->SetDataSource(Source);
  Table->SetLockType(ltBatchOptimistic);
  Show();
  Table->Open();
  const auto change = [&](const char* name) {
    Table->Edit();
    Table->FieldByName("name")->SetAsString(name);
    Table->Post();
  };
  const auto batchButtons = [&] {
    return QString::fromLatin1(nav->Buttons(nbApplyUpdates)->Enabled() ? "apply" : "-") + u' ' +
           QString::fromLatin1(nav->Buttons(nbCancelUpdates)->Enabled() ? "undo" : "-");
  };
  EXPECT_EQ(batchButtons(), "- -") << "nothing held";
  change("rivet");
  EXPECT_EQ(batchButtons(), "apply undo");
  EXPECT_EQ(Stored("name", 1), QStringLiteral("bolt")) << "held back";
  nav->BtnClick(nbApplyUpdates);
  EXPECT_EQ(Stored("name", 1), QStringLiteral("rivet"));
  EXPECT_EQ(batchButtons(), "- -") << "all written";
  change("washer");
  nav->BtnClick(nbCancelUpdates);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), QStringLiteral("rivet"));
  EXPECT_EQ(batchButtons(), "- -") << "all dropped";
  Table->Delete();
  EXPECT_EQ(batchButtons(), "apply undo") << "a held delete";
  nav->BtnClick(nbCancelUpdates);
  nav->BtnClick(nbApplyUpdates);
  EXPECT_EQ(Stored("name", 1), QStringLiteral("rivet"));
  // A dataset that cannot be modified holds nothing to write.
  Table->Close();
  Table->SetReadOnly(true);
  Table->Open();
  EXPECT_EQ(batchButtons(), "- -");
}

// Prior and Next click again while held: after InitRepeatPause, then every RepeatPause; the
// release clicks once more. A button without nsAllowTimer clicks once.
TEST_F(DBControls, NavigatorPriorAndNextRepeatWhileHeld) {
  Run("insert into parts (id, name) values (4, 'clip'), (5, 'peg'), (6, 'rod'), (7, 'cam')");
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 240, 25);
  nav->SetDataSource(Source);
  Show();
  Table->Open();
  for (int i = 0; i < 12; ++i) {
    const bool repeats = i == nbPrior || i == nbNext;
    EXPECT_EQ(nav->Buttons(TNavigateBtn(i))->NavStyle(),
              repeats ? TNavButtonStyle{nsAllowTimer} : TNavButtonStyle{})
        << i;
  }
  TNavButton* next = nav->Buttons(nbNext);
  const auto centre = [](TNavButton* b) {
    return QPoint(b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
  };
  QTest::mousePress(nav->Widget(), Qt::LeftButton, {}, centre(next));
  ASSERT_NE(next->RepeatTimer(), nullptr);
  EXPECT_EQ(next->RepeatTimer()->Interval(), 400u);
  EXPECT_EQ(Table->RecNo(), 1) << "the press alone moves nothing";
  next->RepeatTimer()->OnTimer()(next->RepeatTimer());
  EXPECT_EQ(Table->RecNo(), 2);
  EXPECT_EQ(next->RepeatTimer()->Interval(), 100u);
  next->RepeatTimer()->OnTimer()(next->RepeatTimer());
  EXPECT_EQ(Table->RecNo(), 3);
  QTest::mouseRelease(nav->Widget(), Qt::LeftButton, {}, centre(next));
  EXPECT_EQ(Table->RecNo(), 4) << "the release clicks once more";
  EXPECT_EQ(next->RepeatTimer(), nullptr);
  // Held on the clock: it repeats by itself before the release's click.
  QTest::mousePress(nav->Widget(), Qt::LeftButton, {}, centre(next));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Table->RecNo() >= 5; }, 10000));
  QTest::mouseRelease(nav->Widget(), Qt::LeftButton, {}, centre(next));
  EXPECT_GE(Table->RecNo(), 6);
  // Without nsAllowTimer a held button waits for its release.
  TNavButton* prior = nav->Buttons(nbPrior);
  prior->SetNavStyle({});
  const int at = Table->RecNo();
  QTest::mousePress(nav->Widget(), Qt::LeftButton, {}, centre(prior));
  EXPECT_EQ(prior->RepeatTimer(), nullptr);
  QTest::mouseRelease(nav->Widget(), Qt::LeftButton, {}, centre(prior));
  EXPECT_EQ(Table->RecNo(), at - 1);
}

// A focused navigator marks one button with a focus rectangle; Left and Right move it over the
// visible buttons, Space clicks it, a click on a button moves it there.
TEST_F(DBControls, NavigatorKeysMoveAFocusRectangleAndSpaceClicks) {
  auto* edit = Bound<TDBEdit>("NameEdit", "name", 40);
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 240, 25);
  nav->SetDataSource(Source);
  nav->SetTabStop(true);
  Show();
  Table->Open();
  const auto focusRects = [&] {
    QStringList marked;
    for (int i = 0; i < 12; ++i)
      if (nav->Buttons(TNavigateBtn(i))->NavStyle().Contains(nsFocusRect))
        marked << QString::number(i);
    return marked.join(u' ');
  };
  const auto face = [&](TNavigateBtn Button) {
    const TNavButton* b = nav->Buttons(Button);
    return Snapshot(nav).copy(b->Left(), b->Top(), b->Width(), b->Height());
  };
  const QImage plainPrior = face(nbPrior);
  EXPECT_EQ(focusRects(), QString());
  nav->SetFocus();
  EXPECT_EQ(nav->FocusedButton(), nbFirst);
  EXPECT_EQ(focusRects(), QStringLiteral("0"));
  QTest::keyClick(nav->Widget(), Qt::Key_Right);
  EXPECT_EQ(nav->FocusedButton(), nbPrior);
  EXPECT_EQ(focusRects(), QStringLiteral("1"));
  EXPECT_NE(face(nbPrior), plainPrior) << "the rectangle shows";
  QTest::keyClick(nav->Widget(), Qt::Key_Right);
  QTest::keyClick(nav->Widget(), Qt::Key_Space);
  EXPECT_EQ(edit->Text(), QStringLiteral("nut"));
  for (int i = 0; i < 4; ++i) QTest::keyClick(nav->Widget(), Qt::Key_Left);
  EXPECT_EQ(nav->FocusedButton(), nbFirst) << "it stops at the first";
  // Hidden buttons are passed over.
  nav->SetVisibleButtons({nbFirst, nbLast, nbRefresh});
  QTest::keyClick(nav->Widget(), Qt::Key_Right);
  EXPECT_EQ(nav->FocusedButton(), nbLast);
  QTest::keyClick(nav->Widget(), Qt::Key_Space);
  EXPECT_EQ(edit->Text(), QStringLiteral("pin"));
  ClickButton(nav, nbFirst);
  EXPECT_EQ(nav->FocusedButton(), nbFirst);
  EXPECT_EQ(edit->Text(), QStringLiteral("bolt"));
  // Leaving the navigator takes the rectangle away.
  edit->SetFocus();
  EXPECT_EQ(focusRects(), QString());
  ClickButton(nav, nbRefresh);
  EXPECT_TRUE(nav->Focused()) << "a click on a button focuses a tab-stop navigator";
  EXPECT_EQ(focusRects(), QStringLiteral("9"));
}

// The navigator's Apply Updates passes over what the table refuses up to its MaxErrors.
TEST_F(DBControls, NavigatorApplyUpdatesStopsAfterMaxErrors) {
  auto* tools =
      ShownTable("tools", "create table tools (id integer primary key, name text not null)");
  Run("insert into tools values (1, 'drill')");
  tools->SetLockType(ltBatchOptimistic);
  auto* nav = Add<TDBNavigator>("Nav", 8, 8, 300, 25);
  nav->SetDataSource(Source);
  Show();
  tools->Open();
  tools->Edit();
  tools->FieldByName("name")->SetAsString("reamer");
  tools->Post();
  tools->Append();  // no name: the table refuses it
  tools->FieldByName("name")->SetRequired(false);  // for the table itself to refuse
  tools->Post();
  nav->SetMaxErrors(0);
  EXPECT_THROW(nav->BtnClick(nbApplyUpdates), EDatabaseError);
  const auto stored = [&] {
    TADOQuery query(nullptr);
    query.SetConnection(FConnection.get());
    query.SQL()->SetText("select name from tools where id = 1");
    query.Open();
    return query.Fields()->Fields(0)->AsString();
  };
  EXPECT_EQ(stored(), QStringLiteral("drill")) << "nothing written";
  nav->SetMaxErrors(-1);
  EXPECT_THROW(nav->BtnClick(nbApplyUpdates), EDatabaseError);
  EXPECT_EQ(stored(), QStringLiteral("reamer")) << "the good change is written";
  nav->BtnClick(nbCancelUpdates);
  EXPECT_EQ(tools->RecordCount(), 1);
}

// Each ListField name is a column of the lookup list, its field's DisplayWidth wide; the text
// chosen is the one at ListFieldIndex.
TEST_F(DBControls, LookupControlsShowEveryListFieldAsAColumn) {
  auto [suppliers, listSource] = SupplierList();
  suppliers->Open();
  suppliers->FieldByName("company")->SetDisplayWidth(6);
  auto* list = Add<TDBLookupListBox>("Suppliers", 8, 8, 200, 0);
  auto* combo = Add<TDBLookupComboBox>("Supplier", 8, 150, 200);
  for (TDBLookupControl* control : {static_cast<TDBLookupControl*>(list),
                                    static_cast<TDBLookupControl*>(combo)}) {
    control->SetDataSource(Source);
    control->SetDataField("supplier");
    control->SetListSource(listSource);
    control->SetKeyField("id");
    control->SetListField("company; id");
  }
  list->SetRowCount(3);
  Show();
  Table->Open();
  ASSERT_EQ(list->ListColumnCount(), 2);
  EXPECT_EQ(list->ListColumnText(0, 0), QStringLiteral("Acme"));
  EXPECT_EQ(list->ListColumnText(0, 1), QStringLiteral("10"));
  EXPECT_EQ(list->ListColumnChars(0), 6);
  EXPECT_EQ(list->SelectedItem(), QStringLiteral("Brill"));
  EXPECT_EQ(combo->Text(), QStringLiteral("Brill"));

  // A line parts the columns after the first one's width; the second shows its text.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(list->Font());
  const int line = 2 + 6 * measure.Canvas()->TextWidth(QStringLiteral("0")) + 4 - 1;
  const QImage shot = Snapshot(list);
  const int middle = 2 + list->ItemHeight() / 2;  // of the first row, not the chosen one
  EXPECT_EQ(PixelColor(shot, line, middle), ColorToRGB(clBtnFace));
  const auto [first, last] = InkColumns(shot.copy(line + 1, 2, 60, list->ItemHeight()));
  EXPECT_GE(first, 0) << "the key column shows";
  const auto [before, end] = InkColumns(shot.copy(2, 2, line - 2, list->ItemHeight()));
  EXPECT_GE(before, 0) << "the company column shows";

  // The other field as the text; the combo box's drop-down list has the columns too.
  list->SetListFieldIndex(1);
  combo->SetListFieldIndex(1);
  EXPECT_EQ(list->SelectedItem(), QStringLiteral("20"));
  EXPECT_EQ(combo->Text(), QStringLiteral("20"));
  combo->DropDown();
  EXPECT_EQ(combo->DataList()->ListColumnCount(), 2);
  EXPECT_EQ(combo->DataList()->ListColumnText(2, 0), QStringLiteral("Corde"));
  combo->CloseUp(false);
}

// ShowFrame False leaves the radio group's frame and caption undrawn; WordWrap breaks a check
// box's caption into lines, and a click on any of them toggles it.
TEST_F(DBControls, RadioGroupFrameAndCheckBoxWrapShowAsSet) {
  auto* group = Bound<TDBRadioGroup>("Group", "active", 8);
  group->SetBounds(8, 8, 150, 80);
  group->SetCaption("Choice");
  group->Items()->SetText("yes\nno");
  auto* check = Bound<TDBCheckBox>("Check", "active", 100);
  check->SetBounds(8, 100, 90, 60);
  check->SetCaption("A caption far too long for one line");
  check->SetValueChecked("yes");
  check->SetValueUnchecked("no");
  Show();
  Table->Open();
  // Whether a strip of the group (left edge, top edge) holds more than one colour.
  const auto drawn = [&](const QRect& Strip) {
    const QImage shot = Snapshot(group).copy(Strip);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != shot.pixel(0, 0)) return true;
    return false;
  };
  const QRect leftEdge(0, 20, 6, 50), titleRow(0, 0, 150, 12);
  EXPECT_TRUE(drawn(leftEdge));
  EXPECT_TRUE(drawn(titleRow));
  group->SetShowFrame(false);
  EXPECT_FALSE(drawn(leftEdge));
  EXPECT_FALSE(drawn(titleRow));
  EXPECT_EQ(group->Buttons(0)->Caption(), QStringLiteral("yes")) << "the buttons stay";

  // The rows of the check box that hold text right of the box: {first, last}.
  const auto inkRows = [&] {
    const QImage shot = Snapshot(check);
    int first = -1, last = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 24; x < shot.width(); ++x)
        if (qAlpha(shot.pixel(x, y)) > 128 && qGray(shot.pixel(x, y)) < 128) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return std::pair{first, last};
  };
  const int lineHeight = check->Font()->Metrics().height();
  const auto [oneFirst, oneLast] = inkRows();
  ASSERT_GE(oneFirst, 0);
  EXPECT_LT(oneLast - oneFirst, lineHeight) << "one line";
  check->SetWordWrap(true);
  const auto [wrapFirst, wrapLast] = inkRows();
  EXPECT_GT(wrapLast - wrapFirst, lineHeight) << "two lines or more";
  EXPECT_TRUE(check->Checked());
  QTest::mouseClick(check->Widget(), Qt::LeftButton, {}, QPoint(60, wrapLast - 2));
  EXPECT_FALSE(check->Checked());
  EXPECT_EQ(Table->State(), dsEdit);
  Table->Post();
  EXPECT_EQ(Stored("active", 1), QStringLiteral("no"));
}

// The columns of object fields: an object or array field with members is expandable, and a
// column of a member has the column of its object before it as its parent, one level deeper.
TEST_F(DBControls, ColumnsOfObjectFieldsKnowTheirParentsAndDepth) {
  for (const bool objectView : {false, true}) {
    SCOPED_TRACE(objectView ? "object view" : "flat");
    auto* people = new TADODataSet(Form);
    TFieldDefs* defs = people->FieldDefs();
    defs->Add("name", ftWideString, 20);
    defs->Add("address", ftADT);
    TFieldDef* address = defs->Find("address");
    address->ChildDefs()->Add("street", ftWideString, 30);
    address->ChildDefs()->Add("geo", ftADT);
    address->ChildDefs()->Find("geo")->ChildDefs()->Add("lat", ftFloat);
    defs->Add("phones", ftArray, 2);
    defs->Find("phones")->ChildDefs()->Add("phone", ftWideString, 12);
    people->SetObjectView(objectView);
    people->CreateDataSet();
    Source->SetDataSet(people);
    auto* grid = Add<TDBGrid>(objectView ? "ObjectGrid" : "FlatGrid", 8, 8, 380, 200);
    grid->SetDataSource(Source);
    // Each column as name:depth:parent's name, "+" when expandable.
    QStringList shown;
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
      const TColumn* column = grid->Columns()->Items(i);
      const TColumn* parent = column->ParentColumn();
      shown << QStringLiteral("%1:%2:%3%4")
                   .arg(column->FieldName())
                   .arg(column->Depth())
                   .arg(parent ? parent->FieldName() : QString())
                   .arg(column->Expandable() ? "+" : "");
    }
    EXPECT_EQ(shown.join(u' '),
              objectView ? "name:0: address:0:+ phones:0:+"
                         : "name:0: address:0:+ address.street:1:address "
                           "address.geo:1:address+ address.geo.lat:2:address.geo "
                           "phones:0:+ phones[0]:1:phones phones[1]:1:phones");
    if (objectView) {
      // The user's columns: the object's own, then its member's.
      grid->Columns()->Clear();
      grid->Columns()->Add()->SetFieldName("address");
      grid->Columns()->Add()->SetFieldName("address.street");
      grid->Columns()->Add()->SetFieldName("address.geo.lat");
      grid->Columns()->Add()->SetFieldName("name");
      EXPECT_TRUE(grid->Columns()->Items(0)->Expandable());
      EXPECT_EQ(grid->Columns()->Items(1)->ParentColumn(), grid->Columns()->Items(0));
      EXPECT_EQ(grid->Columns()->Items(1)->Depth(), 1);
      // Without a column of "address.geo" between, the nearest ancestor's is none.
      EXPECT_EQ(grid->Columns()->Items(2)->ParentColumn(), nullptr);
      EXPECT_EQ(grid->Columns()->Items(2)->Depth(), 0);
      EXPECT_EQ(grid->Columns()->Items(3)->ParentColumn(), nullptr);
    }
    Source->SetDataSet(Table);
  }
}

// Zoom magnifies the rich edit's text on screen, a caret placed by the mouse lands in the text
// as drawn, and the field's text stays as it was.
TEST_F(DBControls, RichEditZoomMagnifiesTheTextShown) {
  Run("update parts set note = "
      "'{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\f0\\fs20 zinc}' where id = 1");
  auto* rich = Bound<TDBRichEdit>("NoteRich", "note", 8);
  rich->SetBounds(8, 8, 300, 120);
  // One zoomed before it shows, as a form file makes it.
  auto* zoomed = Bound<TDBRichEdit>("ZoomedRich", "note", 140);
  zoomed->SetBounds(8, 140, 300, 120);
  zoomed->SetZoom(200);
  Show();
  Table->Open();
  // The rows and columns that hold text: {height, width}.
  const auto inked = [&](TDBRichEdit* Edit = nullptr) {
    const QImage shot = Snapshot(Edit ? Edit : rich);
    int top = -1, bottom = -1, left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 4; x < shot.width() - 20; ++x)
        if (qAlpha(shot.pixel(x, y)) > 128 && qGray(shot.pixel(x, y)) < 128) {
          if (top < 0) top = y;
          bottom = y;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::pair{bottom - top, right - left};
  };
  // Plain text in the control's font (its size in pixels).
  Table->Last();
  const int plainWidth = inked().second;
  EXPECT_GT(inked(zoomed).second, plainWidth * 17 / 10);
  rich->SetZoom(200);
  EXPECT_GT(inked().second, plainWidth * 17 / 10);
  rich->SetZoom(100);
  EXPECT_EQ(inked().second, plainWidth);
  // Text in point sizes.
  Table->First();
  const auto [height, width] = inked();
  ASSERT_GT(width, 0);
  EXPECT_EQ(rich->Zoom(), 100);
  rich->SetZoom(200);
  EXPECT_EQ(rich->Zoom(), 200);
  const auto [zoomedHeight, zoomedWidth] = inked();
  EXPECT_GT(zoomedWidth, width * 17 / 10);
  EXPECT_GT(zoomedHeight, height * 15 / 10);
  EXPECT_EQ(rich->Text().trimmed(), QStringLiteral("zinc"));
  // A click right of the magnified word puts the caret after it.
  rich->SetFocus();
  QTest::mouseClick(static_cast<QWidget*>(rich->Widget()->findChild<QWidget*>(
                        QStringLiteral("qt_scrollarea_viewport"))),
                    Qt::LeftButton, {}, QPoint(zoomedWidth + 20, 10));
  EXPECT_EQ(rich->SelStart(), 4);
  rich->SetZoom(1000);
  EXPECT_EQ(rich->Zoom(), 500) << "kept within 10 to 500";
  rich->SetZoom(100);
  EXPECT_EQ(inked().second, width);
  EXPECT_EQ(Table->State(), dsBrowse) << "zooming edits nothing";
}

// Numbers and dates keep their own alignment; other fields may take any.
TEST_F(DBControls, OkToChangeFieldAlignmentKnowsNumbersAndDates) {
  const struct {
    TFieldType Type;
    TAlignment Alignment;
    bool Ok;
  } cases[] = {
      {ftWideString, taRightJustify, true}, {ftBoolean, taCenter, true},
      {ftInteger, taLeftJustify, false},    {ftInteger, taRightJustify, true},
      {ftLargeint, taLeftJustify, false},   {ftFMTBcd, taCenter, false},
      {db::ftSingle, taLeftJustify, false}, {ftTimeStamp, taRightJustify, false},
      {ftLongWord, taLeftJustify, false},   {ftDate, taLeftJustify, true},
  };
  auto* data = new TADODataSet(Form);
  for (size_t i = 0; i < std::size(cases); ++i)
    data->FieldDefs()->Add(QStringLiteral("f%1").arg(i), cases[i].Type,
                           cases[i].Type == ftWideString ? 10 : 0);
  data->CreateDataSet();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(OkToChangeFieldAlignment(data->Fields()->Fields(int(i)), cases[i].Alignment),
              cases[i].Ok);
  }
  EXPECT_TRUE(OkToChangeFieldAlignment(nullptr, taCenter));
}

}  // namespace
