// The IDE program as a new user meets it, through the mouse and the keys only: the tool bars,
// the palette's own buttons, the file dialogs, the debugger on loops, and the states a user
// reaches while stepping or with a changed form in design.

#include "designer/design_surface.h"
#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_tool_palette.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/forms.h"
#include "tests/ide/window/session_test.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

using IdeNewUser = TIdeSessionTest;

// The hints of a tool bar's buttons as they stand from left to right ("|" a separator).
std::vector<std::string> HintsLeftToRight(TToolBar* ABar) {
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < ABar->ButtonCount(); ++i) buttons.push_back(ABar->Buttons(i));
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](TToolButton* A, TToolButton* B) { return A->Left() < B->Left(); });
  std::vector<std::string> hints;
  for (TToolButton* button : buttons)
    hints.push_back(button->Style() == tbsSeparator ? "|" : button->Hint().toStdString());
  return hints;
}

// ---- the tool bars ---------------------------------------------------------------------

TEST_F(IdeNewUser, TheToolButtonsStandInTheOrderOfTheirCommands) {
  Then("look", [&] {
    using V = std::vector<std::string>;
    EXPECT_EQ(HintsLeftToRight(Window()->ToolBar1), V({"New project", "Open project", "Save all"}));
    EXPECT_EQ(HintsLeftToRight(Window()->ToolBar2),
              V({"New unit", "New form", "Open file", "Save file"}));
    EXPECT_EQ(HintsLeftToRight(Window()->ToolBar3), V({"Cut", "Copy", "Paste"}));
    EXPECT_EQ(HintsLeftToRight(Window()->ToolBar4),
              V({"Run", "Pause", "Script reset", "|", "Trace into", "Step over", "|",
                 "Toggle breakpoint", "Add watch"}));
    FIde.Session().CloseWindow();
  });
  RunSession();
}

// The palette's tool bar offers the arrow that disarms the class chosen and the filter.
TEST_F(IdeNewUser, ThePalettesArrowDisarmsTheClassAndItsFunnelFilters) {
  TfmToolPalette* palette = nullptr;
  TToolButton* arrow = nullptr;
  TToolButton* funnel = nullptr;
  Then("the form in design, TButton chosen in the palette", [&] {
    TIDEProjectFile* formUnit = Engine()->Files()->Items(1);
    ASSERT_TRUE(formUnit->IsForm());
    Engine()->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    palette = Window()->PaletteForm();
    const std::vector<std::string> hints = HintsLeftToRight(palette->ToolBar1);
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints[1], "Deselect current item");
    EXPECT_EQ(hints[2], "Filter/unfilter current items");
    for (int i = 0; i < palette->ToolBar1->ButtonCount(); ++i) {
      TToolButton* button = palette->ToolBar1->Buttons(i);
      if (button->Hint() == "Deselect current item") arrow = button;
      if (button->Hint() == "Filter/unfilter current items") funnel = button;
    }
    ASSERT_TRUE(arrow && funnel);
    TIDEPaletteButtons* buttons = palette->PaletteButtons();
    TIDEPaletteButtonItem* item = buttons->FindButton(GetClass(QStringLiteral("TButton")));
    ASSERT_NE(item, nullptr);
    const TRect r = buttons->GetButtonRect(item);
    UserClick(buttons, Centre(r.Left, r.Top, r.Right, r.Bottom));
  });
  Then("armed; the arrow clicked", [&] {
    ASSERT_NE(Engine()->Designer(), nullptr);
    EXPECT_NE(Engine()->Designer()->PlacedComponentClass(), nullptr);
    UpdateActionLists(palette);
    EXPECT_FALSE(arrow->Down()) << "the arrow is down while nothing is armed";
    UserClick(arrow, QPoint(arrow->Width() / 2, arrow->Height() / 2));
  });
  Then("nothing armed; the funnel clicked", [&] {
    EXPECT_EQ(Engine()->Designer()->PlacedComponentClass(), nullptr);
    UpdateActionLists(palette);
    EXPECT_TRUE(arrow->Down());
    UserClick(funnel, QPoint(funnel->Width() / 2, funnel->Height() / 2));
  });
  Then("filtering", [&] {
    EXPECT_TRUE(palette->PaletteButtons()->Filtered());
    UpdateActionLists(palette);
    EXPECT_TRUE(funnel->Down());
    FIde.Session().CloseWindow();
  });
  RunSession();
}

// ---- opening files ----------------------------------------------------------------------

// An NC program chosen in File > Open (add to project) under "Any file": the error names the
// file chosen and says which files open as units, and no unit is added.
TEST_F(IdeNewUser, AnNCProgramChosenAsAUnitIsRefusedByItsOwnName) {
  FIde.WriteFile("O1001.nc", "%\r\nO1001\r\nG0 X0 Y0\r\nM30\r\n%\r\n");
  FIde.Dialogs().OpenFiles[QStringLiteral("Open")] = FIde.Path("O1001.nc");
  int units = 0;
  Then("File > Open (add to project)", [&] {
    units = Engine()->Files()->Count();
    UserChoosesMenuItem(Window(), "&File", "Open (add to project)");
  });
  Then("refused", [&] {
    EXPECT_EQ(Engine()->Files()->Count(), units);
    ASSERT_EQ(FIde.Dialogs().Errors.size(), 1);
    const std::string error = FIde.Dialogs().Errors[0].toStdString();
    EXPECT_NE(error.find("O1001.nc"), std::string::npos) << error;
    EXPECT_NE(error.find(".psc"), std::string::npos) << error;
    EXPECT_EQ(error.find("O1001.psc"), std::string::npos) << "a file the user never chose";
    FIde.Dialogs().Errors.clear();
    FIde.Session().CloseWindow();
  });
  RunSession();
}

// ---- the form in design ------------------------------------------------------------------

// The frame of the design surface rings the form.
TRect ExpectedFrame(TControl* AForm, TControlDesignerFrame* AFrame) {
  const int b = AFrame->Border();
  const TRect r = AForm->BoundsRect();
  return TRect{r.Left - b, r.Top - b, r.Right + b, r.Bottom + b};
}

// The press, the moves and the release of a drag through the window system, the button held.
void UserDrag(TControl* AControl, QPoint AFrom, QPoint ATo) {
  QWidget* widget = AControl->IsWindowed() ? static_cast<TWinControl*>(AControl)->Widget()
                                           : AControl->Parent()->Widget();
  const QPoint offset = AControl->IsWindowed() ? QPoint() : QPoint(AControl->Left(), AControl->Top());
  QWindow* window = widget->window()->windowHandle();
  const QPoint from = widget->mapTo(widget->window(), AFrom + offset);
  const QPoint to = widget->mapTo(widget->window(), ATo + offset);
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QApplication::processEvents();
  for (int i = 1; i <= 4; ++i) {
    const QPoint at = from + (to - from) * i / 4;
    QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QApplication::processEvents();
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, to);
  QApplication::processEvents();
}

// A control placed on the form is sized by dragging its corner handle with the mouse.
TEST_F(IdeNewUser, DraggingAGrabHandleSizesTheControl) {
  TControl* button = nullptr;
  Then("a button placed on the form in design", [&] {
    TIDEProjectFile* formUnit = Engine()->Files()->Items(1);
    Engine()->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    auto* form = static_cast<TForm*>(formUnit->Form());
    Actions()->Designer()->PlaceComponentClassName(QStringLiteral("TButton"));
    UserClick(form, QPoint(40, 40));
    button = Is<TControl>(form->FindComponent(QStringLiteral("Button1")));
    ASSERT_NE(button, nullptr);
  });
  Then("its corner handle dragged", [&] {
    TGrabHandle* corner = Engine()->Designer()->GrabHandles()->Item(gpRightBottom);
    ASSERT_TRUE(corner->Visible());
    UserDrag(corner, QPoint(2, 2), QPoint(42, 22));
  });
  Then("sized", [&] {
    // The edges dragged snap to the grid of 8.
    EXPECT_NEAR(button->Width(), 75 + 40, 5);
    EXPECT_NEAR(button->Height(), 25 + 20, 5);
    EXPECT_TRUE(Engine()->Designer()->GrabHandles()->Item(gpRightBottom)->Visible());
    FIde.Session().CloseWindow();
  });
  RunSession();
}

// The form sized by the frame around it, then Edit > Undo: the form and its frame go back.
TEST_F(IdeNewUser, UndoingAFormResizeTakesItsFrameBack) {
  TForm* form = nullptr;
  TControlDesignerFrame* frame = nullptr;
  Then("the form in design sized by its frame's corner", [&] {
    TIDEProjectFile* formUnit = Engine()->Files()->Items(1);
    Engine()->SetActiveFile(formUnit);
    formUnit->SetViewMode(vmForm);
    form = static_cast<TForm*>(formUnit->Form());
    frame = Window()->IDEFormDesignControl1->Frame();
    ASSERT_EQ(frame->BoundsRect(), ExpectedFrame(form, frame));
    const QPoint corner(frame->Width() - frame->Border() / 2, frame->Height() - frame->Border() / 2);
    UserDrag(frame, corner, corner + QPoint(60, 40));
  });
  Then("Edit > Undo", [&] {
    EXPECT_EQ(form->Width(), 320 + 60);
    UserChoosesMenuItem(Window(), "Edit", "Undo");
  });
  Then("back", [&] {
    EXPECT_EQ(form->Width(), 320);
    EXPECT_EQ(frame->BoundsRect(), ExpectedFrame(form, frame)) << "the frame stays where the form was";
    FIde.Session().CloseWindow();
  });
  RunSession();
}

}  // namespace
}  // namespace orv::idetest
