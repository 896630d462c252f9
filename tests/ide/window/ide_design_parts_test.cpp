// The form designer in the IDE window that build/bin/ide opens, worked with the mouse and keys:
// a click on a part of a compound control (a navigator's buttons) selects the control, which
// Delete, Undo and Close all then handle whole; and controls dragged and sized against the
// edges of the form end on them, to the pixel, so that the form shows no scroll bar; and dialogs
// placed from the palette are called as their library gives their class.

#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_property_grid.h"
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/data/datasource.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_input.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orv::idetest {
namespace {

class IdeDesignParts : public testing::Test {
protected:
  String Path(const char* AName) const { return FDir.path() + u'/' + QString::fromUtf8(AName); }
  TComponent* Place(const char* AClass, TControl* AOn, QPoint AAt) {
    return UserPlaces(FWindow, GetClass(QString::fromLatin1(AClass)), AOn, AAt);
  }
  TIDEInspector* Inspector() const { return FWindow->InspectorForm()->IDEInspector; }
  String Shown(const char* AProperty) const {
    return Inspector()->Values(Inspector()->IndexOfPropertyName(QString::fromLatin1(AProperty)));
  }

  QTemporaryDir FDir;
  TShownIDE FIDE{FDir.path()};
  TIDEEditorForm* FWindow = FIDE.Window();
  TAdvCustomFormDesigner* FDesigner = FIDE.Designer();
};

// A data form over a SQLite file with a grid and a navigator: each of the navigator's buttons
// selects the navigator; Delete takes the navigator away, Undo brings it back whole, with its
// buttons and its data source, and Close all answered No closes everything.
TEST_F(IdeDesignParts, ANavigatorsButtonsSelectTheNavigatorThatDeleteUndoAndCloseAllHandleWhole) {
  const String database = Path("parts.db");
  WritePartsDatabase(database);
  TForm* form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr);
  auto* connection = Is<TADOConnection>(Place("TADOConnection", form, {10, 10}));
  auto* table = Is<TADOTable>(Place("TADOTable", form, {50, 10}));
  auto* source = Is<TDataSource>(Place("TDataSource", form, {90, 10}));
  auto* grid = Is<TDBGrid>(Place("TDBGrid", form, {8, 48}));
  ASSERT_TRUE(connection && table && source && grid);
  auto* navigator =
      Is<TDBNavigator>(Place("TDBNavigator", form, {8, grid->Top() + grid->Height() + 16}));
  ASSERT_NE(navigator, nullptr);
  connection->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + database);
  table->SetConnection(connection);
  table->SetTableName(QStringLiteral("parts"));
  table->SetActive(true);
  source->SetDataSet(table);
  grid->SetDataSource(source);
  navigator->SetDataSource(source);
  // As the inspector reports what the user set in it.
  FIDE.Program().Engine()->NotifyInspectorChange(QStringLiteral("DataSource"));

  for (int i = nbFirst; i <= nbCancelUpdates; ++i) {
    TNavButton* button = navigator->Buttons(TNavigateBtn(i));
    if (!button->Visible()) continue;
    SCOPED_TRACE(button->Caption().toStdString());
    UserClick(navigator, CentreOf(button->BoundsRect()));
    EXPECT_EQ(FDesigner->Component(), navigator);
    EXPECT_EQ(Inspector()->Instance(), navigator);
    EXPECT_EQ(SelectionFault(FWindow, form), "");
    EXPECT_EQ(navigator->ControlCount(), 12) << "its buttons are all there";
  }
  EXPECT_EQ(Shown("Name").toStdString(), "DBNavigator1");

  UserKey(Qt::Key_Delete);
  EXPECT_EQ(form->FindComponent(QStringLiteral("DBNavigator1")), nullptr);
  UserKey(Qt::Key_Z, Qt::ControlModifier);
  navigator = Is<TDBNavigator>(form->FindComponent(QStringLiteral("DBNavigator1")));
  ASSERT_NE(navigator, nullptr) << "undone";
  EXPECT_EQ(navigator->DataSource(), form->FindComponent(QStringLiteral("DataSource1")));
  for (int i = nbFirst; i <= nbCancelUpdates; ++i)
    EXPECT_EQ(navigator->Buttons(TNavigateBtn(i))->Parent(), navigator);
  EXPECT_EQ(SelectionFault(FWindow, form), "");

  FIDE.Dialogs().Rule = TUserAnswer::No;
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Close all")));
  EXPECT_EQ(FIDE.Program().Engine()->Files()->Count(), 0)
      << FIDE.Dialogs().Asked.join(u'\n').toStdString();
}

// Data controls without a field show their names while designed: as placed, after Delete and
// Undo, Redo and Undo, and when the saved project is opened again.
TEST_F(IdeDesignParts, DataControlsShowTheirNamesAfterUndoRedoAndReopening) {
  const char* const classes[] = {"TDBEdit", "TDBText", "TDBComboBox", "TDBMemo", "TDBRichEdit"};
  TForm* form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr);
  form->SetClientHeight(400);
  std::vector<String> names;
  int top = 8;
  for (const char* cls : classes) {
    auto* control = Is<TControl>(Place(cls, form, {8, top}));
    ASSERT_NE(control, nullptr) << cls;
    names.push_back(control->Name());
    top = control->Top() + control->Height() + 16;
  }
  auto expectNames = [&](const char* AWhen) {
    for (const String& name : names) {
      auto* control = Is<TControl>(form->FindComponent(name));
      ASSERT_NE(control, nullptr) << name.toStdString() << " " << AWhen;
      EXPECT_EQ(control->Text().trimmed().toStdString(), name.toStdString()) << AWhen;
    }
  };
  expectNames("placed");
  for (const String& name : names) {
    UserClick(Is<TControl>(form->FindComponent(name)), {4, 4});
    UserKey(Qt::Key_Delete);
    ASSERT_EQ(form->FindComponent(name), nullptr) << name.toStdString();
    UserKey(Qt::Key_Z, Qt::ControlModifier);
  }
  expectNames("after Undo");
  UserKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  UserKey(Qt::Key_Z, Qt::ControlModifier);
  expectNames("after Redo and Undo");

  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Save all")));
  const QStringList projects = QDir(FDir.path()).entryList({QStringLiteral("*.ssproj")});
  ASSERT_EQ(projects.size(), 1);
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Close all")));
  FIDE.Dialogs().OpenFiles[QStringLiteral("Open project")] = Path("") + projects.first();
  ASSERT_TRUE(
      UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Open project")));
  form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr);
  expectNames("reopened");
}

// A form of 320 x 200 client pixels with a button at (48, 40), on the designer's grid of 8: a
// handle dragged past an edge puts the edge on it, a move past an edge stops the button on it,
// on all four sides; the inspector shows the numbers and the form gets no scroll bar.
TEST_F(IdeDesignParts, ControlsDraggedAndSizedAgainstTheFormsEdgesEndOnThem) {
  TForm* form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr);
  form->SetClientWidth(320);
  form->SetClientHeight(200);
  auto* button = Is<TButton>(Place("TButton", form, {48, 40}));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->BoundsRect().TopLeft(), TPoint(48, 40));
  const int width = button->Width(), height = button->Height();
  auto handle = [&](TGrabPosition APosition) {
    return FDesigner->GrabHandles()->Item(APosition);
  };
  auto bounds = [&] {
    return std::to_string(button->Left()) + "," + std::to_string(button->Top()) + "," +
           std::to_string(button->Width()) + "," + std::to_string(button->Height());
  };
  auto shown = [&] {
    return Shown("Left").toStdString() + "," + Shown("Top").toStdString() + "," +
           Shown("Width").toStdString() + "," + Shown("Height").toStdString();
  };
  auto noScrollBars = [&] {
    EXPECT_FALSE(form->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(form->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(form->FramedClientWidth(), 320);
    EXPECT_EQ(form->FramedClientHeight(), 200);
  };

  // Sizing with the right handle, pressed on its first pixel, well past the right edge.
  Drag(handle(gpRightMiddle), {0, 2}, {400, 2});
  EXPECT_EQ(bounds(), "48,40," + std::to_string(320 - 48) + "," + std::to_string(height));
  EXPECT_EQ(shown(), bounds());
  noScrollBars();
  // And with the bottom handle past the bottom edge.
  Drag(handle(gpMiddleBottom), {2, 0}, {2, 300});
  EXPECT_EQ(button->Top() + button->Height(), 200);
  noScrollBars();
  // Back to its size (as typed in the inspector), then moved past each edge in turn.
  button->SetBounds(48, 40, width, height);
  Drag(button, {5, 5}, {5 + 600, 5});
  EXPECT_EQ(bounds(), std::to_string(320 - width) + ",40," + std::to_string(width) + "," +
                          std::to_string(height));
  EXPECT_EQ(shown(), bounds());
  noScrollBars();
  Drag(button, {5, 5}, {5, 5 + 600});
  EXPECT_EQ(button->Top() + button->Height(), 200) << bounds();
  EXPECT_EQ(button->Left() + button->Width(), 320) << bounds();
  noScrollBars();
  Drag(button, {5, 5}, {5 - 600, 5 - 600});
  EXPECT_EQ(button->BoundsRect().TopLeft(), TPoint(0, 0));
  EXPECT_EQ(shown(), bounds());
  // The top-left handle past the corner.
  Drag(button, {5, 5}, {5 + 40, 5 + 40});
  Drag(handle(gpLeftTop), {4, 4}, {4 - 300, 4 - 300});
  EXPECT_EQ(button->BoundsRect(), TRect(0, 0, 40 + width, 40 + height));
  EXPECT_EQ(shown(), bounds());
  noScrollBars();
}

// Dialogs placed from the palette are fields of the form unit whose calls find every Execute
// the library gives their class: the common dialog's without an argument and the class's own
// with the parent window. The project compiles without an error.
TEST_F(IdeDesignParts, PlacedDialogsTakeExecuteWithAndWithoutItsArgument) {
  TForm* form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr);
  String calls;
  int left = 8;
  for (const char* cls : {"TOpenDialog", "TSaveDialog", "TColorDialog", "TFontDialog"}) {
    TComponent* dialog = Place(cls, form, {left, 8});
    ASSERT_NE(dialog, nullptr) << cls;
    left += 40;
    calls += dialog->Name() + QStringLiteral(".Execute; ") + dialog->Name() +
             QStringLiteral(".Execute(0); ");
  }
  TIDEEngine* engine = FIDE.Program().Engine();
  TIDEProjectFile* unit = engine->ActiveFile();
  UserClick(FWindow->TabSet1, CentreOf(FWindow->TabSet1->TabRect(0)));
  ASSERT_EQ(unit->ViewMode(), vmUnit);
  // Above the unit's main block.
  const QStringList lines = QString::fromStdString(UnitText(unit)).split(u'|');
  ASSERT_TRUE(lines.contains(QStringLiteral("begin")));
  PlaceCaret(engine, 0, int(lines.indexOf(QStringLiteral("begin"))));
  TypeInEditor(engine, (QStringLiteral("procedure Choose; begin ") + calls +
                        QStringLiteral("end;"))
                           .toUtf8()
                           .constData());
  PressInEditor(engine, Qt::Key_Return);
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&Run"), QStringLiteral("Compile")));
  EXPECT_TRUE(FIDE.Dialogs().Errors.isEmpty()) << FIDE.Dialogs().Errors.join(u'\n').toStdString();
  EXPECT_TRUE(unit->Script()->Compiled()) << UnitText(unit);
}

}  // namespace
}  // namespace orv::idetest
