// Containers in the form designer of the IDE window, worked with the mouse and keys: a page
// control's pages made and deleted from its context menu, each an undo step that the inspector
// follows; and a scroll box that holds controls dropped into it, moves them with it, scrolls,
// and keeps them, scrolled, through Save and Open.

#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_property_grid.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_input.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

class IdeDesignContainers : public testing::Test {
protected:
  TComponent* Place(const char* AClass, TControl* AOn, QPoint AAt) {
    return UserPlaces(FWindow, GetClass(QString::fromLatin1(AClass)), AOn, AAt);
  }
  TIDEEngine* Engine() const { return FIDE.Program().Engine(); }
  TIDEInspector* Inspector() const { return FWindow->InspectorForm()->IDEInspector; }
  std::string Shown(const char* AProperty) const {
    const int row = Inspector()->IndexOfPropertyName(QString::fromLatin1(AProperty));
    return row < 0 ? "(no row)" : Inspector()->Values(row).toStdString();
  }
  // A right click on the control at APos, then the item of its context menu; then the program
  // idles, as it does before the user's next key.
  bool UserChoosesFromContextMenu(TControl* AControl, QPoint APos, const char* AItem) {
    UserRightClick(AControl, APos);
    const bool chosen = UserChoosesPopupItem(QString::fromLatin1(AItem));
    Application->DoApplicationIdle();
    return chosen;
  }
  std::string UndoCaption() const {
    FWindow->IDEActions()->UpdateActions();
    return FWindow->IDEActions()->acUndo->Caption().toStdString();
  }
  TComponent* Find(TForm* AForm, const char* AName) const {
    return AForm->FindComponent(QString::fromLatin1(AName));
  }

  QTemporaryDir FDir;
  TShownIDE FIDE{FDir.path()};
  TIDEEditorForm* FWindow = FIDE.Window();
  TAdvCustomFormDesigner* FDesigner = FIDE.Designer();
};

// "New Page" on the page control and on a sheet, and "Delete Page" on a sheet with a button on
// it: each selects what it names, shows it in the inspector as it now is, and is one undo step;
// Ctrl+Z brings a deleted page back with its button.
TEST_F(IdeDesignContainers, PageCommandsAreUndoStepsThatTheInspectorFollows) {
  TForm* form = UserShowsForm(FWindow, 1);
  ASSERT_NE(form, nullptr);
  auto* pages = Is<TPageControl>(Place("TPageControl", form, {8, 8}));
  ASSERT_NE(pages, nullptr);
  pages->SetBounds(8, 8, 240, 160);
  Engine()->NotifyInspectorChange(QStringLiteral("Width"));  // as typed in the inspector
  const QPoint inside(pages->Width() / 2, pages->Height() / 2);

  ASSERT_TRUE(UserChoosesFromContextMenu(pages, inside, "New Page"));
  auto* sheet1 = Is<TTabSheet>(Find(form, "TabSheet1"));
  ASSERT_NE(sheet1, nullptr);
  EXPECT_EQ(FDesigner->Component(), sheet1);
  EXPECT_EQ(Inspector()->Instance(), sheet1);
  EXPECT_EQ(SelectionFault(FWindow, form), "");
  EXPECT_EQ(UndoCaption(), "Undo New Page");
  UserKey(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Find(form, "TabSheet1"), nullptr);
  EXPECT_EQ(SelectionFault(FWindow, form), "");
  UserKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  sheet1 = Is<TTabSheet>(Find(form, "TabSheet1"));
  ASSERT_NE(sheet1, nullptr) << "redone";
  pages = Is<TPageControl>(Find(form, "PageControl1"));

  ASSERT_TRUE(UserChoosesFromContextMenu(sheet1, {20, 20}, "New Page"));
  auto* sheet2 = Is<TTabSheet>(Find(form, "TabSheet2"));
  ASSERT_NE(sheet2, nullptr);
  EXPECT_EQ(pages->ActivePage(), sheet2);
  EXPECT_EQ(Inspector()->Instance(), sheet2);
  EXPECT_EQ(UndoCaption(), "Undo New Page");
  ASSERT_NE(Place("TButton", sheet2, {16, 16}), nullptr);
  ASSERT_EQ(Is<TControl>(Find(form, "Button1"))->Parent(), sheet2);

  // A right click on the page selects it; "Delete Page" selects the page control, and the
  // inspector shows it with the page that is left (its first row is ActivePage, the one in
  // which the inspector's edit stands).
  ASSERT_TRUE(UserChoosesFromContextMenu(sheet2, {60, 60}, "Delete Page"));
  EXPECT_EQ(Find(form, "TabSheet2"), nullptr);
  EXPECT_EQ(Find(form, "Button1"), nullptr);
  EXPECT_EQ(FDesigner->Component(), pages);
  EXPECT_EQ(Inspector()->Instance(), pages);
  EXPECT_EQ(pages->ActivePage(), sheet1);
  EXPECT_EQ(Shown("ActivePage"), "TabSheet1");
  ASSERT_EQ(Inspector()->ItemIndex(),
            Inspector()->IndexOfPropertyName(QStringLiteral("ActivePage")));
  ASSERT_NE(Inspector()->InplaceEdit(), nullptr);
  EXPECT_EQ(Inspector()->InplaceEdit()->Text().toStdString(), "TabSheet1") << "the page left";
  EXPECT_EQ(SelectionFault(FWindow, form), "");
  EXPECT_EQ(UndoCaption(), "Undo Delete Page");
  EXPECT_TRUE(Engine()->ActiveFile()->Modified());

  // Undo, Redo, Undo.
  for (const bool there : {true, false, true}) {
    SCOPED_TRACE(there ? "undone" : "redone");
    UserKey(Qt::Key_Z, there ? int(Qt::ControlModifier)
                             : int(Qt::ControlModifier | Qt::ShiftModifier));
    sheet2 = Is<TTabSheet>(Find(form, "TabSheet2"));
    EXPECT_EQ(sheet2 != nullptr, there);
    EXPECT_EQ(SelectionFault(FWindow, form), "");
  }
  ASSERT_NE(sheet2, nullptr);
  auto* button = Is<TButton>(Find(form, "Button1"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Parent(), sheet2);
  pages = Is<TPageControl>(Find(form, "PageControl1"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->PageCount(), 2);
}

// A unit whose form file holds a scroll box with a button below the box's bottom, opened into
// the project: a click selects the box; an edit dropped into it is its child; the box's bar
// scrolls it in design and a click then selects the button; dragging the box takes its
// children along, Undo puts it back; saved scrolled, closed and opened again, the box shows
// the same part with its children where they were.
TEST_F(IdeDesignContainers, AScrollBoxHoldsMovesScrollsAndKeepsItsControls) {
  const String unitPath = FDir.path() + QStringLiteral("/Boxed.psc");
  {
    QFile form(FDir.path() + QStringLiteral("/Boxed.sfm"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly));
    form.write("object Form1: TScriptForm\n  Caption = 'Boxed'\n  ClientWidth = 320\n"
               "  ClientHeight = 240\n  object ScrollBox1: TScrollBox\n    Left = 16\n"
               "    Top = 16\n    Width = 200\n    Height = 100\n"
               "    object Button1: TButton\n      Left = 10\n      Top = 250\n"
               "      Width = 75\n      Height = 25\n      Caption = 'Far'\n"
               "    end\n  end\nend\n");
    QFile unit(unitPath);
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write("{$FORM TForm1, Boxed.sfm}\nuses Classes, Forms, StdCtrls;\nbegin\nend.\n");
  }
  FIDE.Dialogs().OpenFiles[QStringLiteral("Open")] = unitPath;
  auto open = [&]() -> TForm* {
    if (!UserChoosesMenuItem(FWindow, QStringLiteral("&File"),
                             QStringLiteral("Open (add to project)...")))
      return nullptr;
    const int tab = Engine()->VisibleFileCount() - 1;
    TForm* form = UserShowsForm(FWindow, tab);
    EXPECT_EQ(Engine()->ActiveFile()->UnitName(), QStringLiteral("Boxed"));
    return form;
  };
  TForm* form = open();
  ASSERT_NE(form, nullptr);
  auto* box = Is<TScrollBox>(Find(form, "ScrollBox1"));
  auto* button = Is<TButton>(Find(form, "Button1"));
  ASSERT_TRUE(box && button);
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());

  UserClick(box, {8, 8});
  EXPECT_EQ(FDesigner->Component(), box);
  auto* edit = Is<TEdit>(Place("TEdit", box, {8, 8}));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Parent(), box);
  EXPECT_EQ(edit->BoundsRect().TopLeft(), TPoint(8, 8));
  UserClick(edit, {4, 4});
  EXPECT_EQ(FDesigner->Component(), edit);

  // The bar's down arrow, along the box's right edge, until the button shows whole.
  int scrolled = 0;
  auto scrollToTheEnd = [&] {
    const int bar = box->Width() - box->ClientWidth();
    for (int i = 0; i < 60 && button->Top() + button->Height() > box->ClientHeight(); ++i)
      UserClick(box, {box->Width() - bar / 2 - 1, box->Height() - bar / 2 - 1});
    scrolled = box->VertScrollBar()->Position();
    EXPECT_EQ(scrolled, 250 + 25 - box->ClientHeight()) << "scrolled to the end";
  };
  scrollToTheEnd();
  EXPECT_EQ(edit->Top(), 8 - scrolled);
  UserClick(button, {button->Width() / 2, button->Height() / 2});
  EXPECT_EQ(FDesigner->Component(), button);
  EXPECT_EQ(SelectionFault(FWindow, form), "");

  // The box dragged by its empty part: its children keep their places in it.
  auto drag = [&] {
    UserClick(box, {box->ClientWidth() - 8, 8});
    ASSERT_EQ(FDesigner->Component(), box);
    const TPoint buttonOnScreen = button->ClientToScreen({0, 0});
    Drag(box, {box->ClientWidth() - 8, 8}, {box->ClientWidth() - 8 + 40, 8 + 32});
    EXPECT_EQ(box->BoundsRect().TopLeft(), TPoint(56, 48));
    EXPECT_EQ(button->BoundsRect().TopLeft(), TPoint(10, 250 - scrolled));
    EXPECT_EQ(button->ClientToScreen({0, 0}),
              TPoint(buttonOnScreen.X + 40, buttonOnScreen.Y + 32));
  };
  drag();
  // Undo goes back to the box as the edit was dropped into it.
  UserKey(Qt::Key_Z, Qt::ControlModifier);
  box = Is<TScrollBox>(Find(form, "ScrollBox1"));
  button = Is<TButton>(Find(form, "Button1"));
  ASSERT_TRUE(box && button) << "undone";
  EXPECT_EQ(box->BoundsRect().TopLeft(), TPoint(16, 16));
  EXPECT_EQ(Is<TControl>(Find(form, "Edit1"))->Parent(), box);
  EXPECT_EQ(SelectionFault(FWindow, form), "");

  // Scrolled and moved again, saved, closed and opened again.
  scrollToTheEnd();
  drag();
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Save")));
  ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("&File"), QStringLiteral("Close file")));
  form = open();
  ASSERT_NE(form, nullptr);
  box = Is<TScrollBox>(Find(form, "ScrollBox1"));
  button = Is<TButton>(Find(form, "Button1"));
  ASSERT_TRUE(box && button);
  EXPECT_EQ(box->BoundsRect().TopLeft(), TPoint(56, 48));
  EXPECT_EQ(box->VertScrollBar()->Position(), scrolled);
  EXPECT_EQ(button->Top(), 250 - scrolled);
  EXPECT_EQ(Is<TControl>(Find(form, "Edit1"))->Parent(), box);
  UserClick(button, {button->Width() / 2, button->Height() / 2});
  EXPECT_EQ(FDesigner->Component(), button);
  EXPECT_TRUE(FIDE.Dialogs().Errors.isEmpty()) << FIDE.Dialogs().Errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace orv::idetest
