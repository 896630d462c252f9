// The IDE window with a form in design: the code and design tabs, the form-view commands and
// their enabling, the Undo caption after a move, and Copy and Paste on the designer.

#include "designer/design_surface.h"
#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_memo.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_tool_palette.h"
#include "tests/ide/window/window_memo.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/ide/window/window_fixture.h"
#include "tests/ide/window/window_input.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>

namespace orv::idetest {
namespace {

class IdeWindowDesign : public IdeWindowFixture {
protected:
  IdeWindowDesign() {
    FDialog.SetEngine(FEngine.get());
    FWindow = FDialog.Show();
    FActions = FWindow->IDEActions();
    QApplication::setActiveWindow(FWindow->Widget());
    QCoreApplication::processEvents();
  }
  ~IdeWindowDesign() override {
    FWindow->SetCloseAllOnExit(false);
    FWindow->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The unit with a form that showing the window made, made active in form view.
  TIDEProjectFile* FormUnit() {
    for (int i = 0; i < FEngine->Files()->Count(); ++i)
      if (FEngine->Files()->Items(i)->IsForm()) return FEngine->Files()->Items(i);
    return nullptr;
  }
  TForm* ShowForm() {
    TIDEProjectFile* unit = FormUnit();
    EXPECT_NE(unit, nullptr);
    FEngine->SetActiveFile(unit);
    unit->SetViewMode(vmForm);
    QCoreApplication::processEvents();
    return static_cast<TForm*>(unit->Form());
  }
  TButton* PlaceButton(TForm* AForm, QPoint AAt) {
    FActions->Designer()->PlaceComponentClassName(QStringLiteral("TButton"));
    MouseClick(AForm, AAt);
    return Is<TButton>(AForm->FindComponent(QStringLiteral("Button1")));
  }

  TIDEDialog FDialog;
  TIDEEditorForm* FWindow = nullptr;
  TdmIDEActions* FActions = nullptr;
};

std::string TabCaptions(TTabControl* ATabs) {
  std::string text;
  for (int i = 0; i < ATabs->Tabs()->Count(); ++i)
    text += '[' + ATabs->Tabs()->Strings(i).toStdString() + ']';
  return text;
}

// The strip has soft tabs: the chosen one in the editor's white, open toward the editor and
// edged in grey, the other flat on the strip with a grey line between them; no raised edges.
TEST_F(IdeWindowDesign, TheCodeAndDesignStripHasSoftTabs) {
  ShowForm();
  TTabControl* strip = FWindow->TabSet1;
  ASSERT_EQ(strip->TabCount(), 2);
  strip->SetTabIndex(0);
  QCoreApplication::processEvents();
  const QImage image = strip->GrabImage();
  auto colour = [&](int X, int Y) {
    const QRgb p = image.pixel(X, Y);
    return int32_t(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
  };
  const TRect chosen = strip->TabRect(0);
  const TRect other = strip->TabRect(1);
  const int32_t window = ColorToRGB(clWindow), shadow = ColorToRGB(clBtnShadow);
  const int32_t face = ColorToRGB(strip->Color()), raised = ColorToRGB(clBtnHighlight);
  ASSERT_NE(window, face);
  // The chosen tab: white up to its top edge, grey on its sides and its bottom.
  EXPECT_EQ(colour(chosen.Left + 3, chosen.Top), window);
  EXPECT_EQ(colour(chosen.Left + 3, chosen.Top + 2), window);
  EXPECT_EQ(colour(chosen.Left, chosen.Top + chosen.Height() / 2), shadow);
  EXPECT_EQ(colour(chosen.Right - 1, chosen.Top + chosen.Height() / 2), shadow);
  EXPECT_EQ(colour(chosen.Left + 3, chosen.Bottom - 1), shadow);
  // The other tab: the strip's face, parted by a short grey line, no edges of its own.
  EXPECT_EQ(colour(other.Left + 3, other.Top + 2), face);
  EXPECT_EQ(colour(other.Right - 1, other.Top + other.Height() / 2), shadow);
  EXPECT_EQ(colour(other.Right - 1, other.Top + 1), face);
  EXPECT_EQ(colour(other.Left + 3, other.Bottom - 1), face);
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (raised != window && colour(x, y) == raised) {
        ADD_FAILURE() << "a raised edge at " << x << "," << y;
        return;
      }
}

TEST_F(IdeWindowDesign, AUnitWithAFormAddsTheDesignTabAndTheTabsSwitchTheView) {
  ASSERT_EQ(FEngine->Files()->Count(), 2) << "a main unit and a form unit";
  EXPECT_EQ(TabCaptions(FWindow->TabSet1), "[ Code ]") << "the main unit has no form";
  TForm* form = ShowForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TabCaptions(FWindow->TabSet1), "[ Code ][ Design ]");
  EXPECT_EQ(FWindow->TabSet1->TabIndex(), 1);
  EXPECT_EQ(FWindow->IDEFormDesignControl1->EditForm(), form);
  const TRect codeTab = FWindow->TabSet1->TabRect(0);
  MouseClick(FWindow->TabSet1, QPoint(codeTab.Left + 5, codeTab.Top + 5));
  EXPECT_EQ(FEngine->ActiveFile()->ViewMode(), vmUnit);
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acToggleFormUnit->Enabled());
  FActions->acToggleFormUnit->Execute();
  EXPECT_EQ(FEngine->ActiveFile()->ViewMode(), vmForm);
  EXPECT_EQ(FWindow->TabSet1->TabIndex(), 1);
  // Back to the main unit: the design tab goes.
  FEngine->SetActiveFile(FEngine->MainUnit());
  EXPECT_EQ(TabCaptions(FWindow->TabSet1), "[ Code ]");
}

TEST_F(IdeWindowDesign, CopyInTheInspectorsEditCopiesItsTextNotTheComponents) {
  TForm* form = ShowForm();
  TButton* button = PlaceButton(form, QPoint(40, 40));
  ASSERT_NE(button, nullptr);
  TIDEInspector* inspector = FWindow->InspectorForm()->IDEInspector;
  ASSERT_EQ(inspector->Instance(), button);
  inspector->SetItemIndex(inspector->IndexOfPropertyName(QStringLiteral("Caption")));
  TInspectorEdit* edit = inspector->InplaceEdit();
  ASSERT_NE(edit, nullptr);
  edit->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(edit->Focused());
  edit->SetText(QStringLiteral("Drill"));  // as typed
  edit->SelectAll();
  QGuiApplication::clipboard()->clear();
  FActions->UpdateActions();
  ASSERT_TRUE(FActions->acCopyClipboard->Enabled()) << "the design surface has no focus";
  FActions->acCopyClipboard->Execute();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Drill");
}

TEST_F(IdeWindowDesign, TheMenusShortcutsReachTheActions) {
  ShowForm();
  ASSERT_EQ(FEngine->ActiveFile()->ViewMode(), vmForm);
  FWindow->IDEFormDesignControl1->FocusSurface();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
  QCoreApplication::processEvents();
  EXPECT_EQ(FEngine->ActiveFile()->ViewMode(), vmUnit) << "F12 toggles form and unit";
}

// View > Toggle Form/Unit, chosen with the mouse, shows the unit's code and then its form
// again, as F12 does, with the tab below following.
TEST_F(IdeWindowDesign, ViewToggleFormUnitFromTheMenuSwitchesTheView) {
  TForm* form = ShowForm();
  ASSERT_NE(PlaceButton(form, QPoint(40, 40)), nullptr);
  TIDEProjectFile* unit = FEngine->ActiveFile();
  for (const TIDEFileViewMode expected : {vmUnit, vmForm, vmUnit, vmForm}) {
    ASSERT_TRUE(UserChoosesMenuItem(FWindow, QStringLiteral("View"),
                                    QStringLiteral("Toggle Form/Unit")));
    EXPECT_EQ(FEngine->ActiveFile(), unit);
    EXPECT_EQ(unit->ViewMode(), expected);
    // What shows in the middle of the editing area.
    QWidget* area = FWindow->TabControl1->Widget();
    QWidget* shown = area->childAt(area->width() / 2, area->height() / 2);
    TWinControl* front = expected == vmUnit ? static_cast<TWinControl*>(FWindow->IDEMemo1)
                                            : FWindow->IDEFormDesignControl1;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown == front->Widget() || front->Widget()->isAncestorOf(shown))
        << shown->metaObject()->className();
    EXPECT_EQ(FWindow->TabSet1->TabIndex(), expected == vmForm ? 1 : 0);
  }
}

TEST_F(IdeWindowDesign, FormViewCommandsFollowTheDesigner) {
  TForm* form = ShowForm();
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acAlignToGrid->Enabled());
  EXPECT_TRUE(FActions->acLock->Enabled());
  EXPECT_FALSE(FActions->acLock->Checked());
  EXPECT_FALSE(FActions->acDeleteControl->Enabled()) << "nothing selected";
  EXPECT_FALSE(FActions->acFind->Enabled()) << "find is for code";
  FActions->acLock->Execute();
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acLock->Checked());
  FActions->acLock->Execute();

  TButton* button = PlaceButton(form, QPoint(40, 40));
  ASSERT_NE(button, nullptr);
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acDeleteControl->Enabled());
  EXPECT_TRUE(FActions->acUndo->Enabled());

  // A move is one undo step, named in the caption.
  const TRect before = button->BoundsRect();
  Drag(button, QPoint(5, 5), QPoint(45, 25));
  ASSERT_NE(button->BoundsRect(), before);
  FActions->UpdateActions();
  EXPECT_EQ(FActions->acUndo->Caption().toStdString(), "Undo Move/Resize");
  FActions->acUndo->Execute();
  auto* restored = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->BoundsRect(), before);
  FActions->UpdateActions();
  EXPECT_EQ(FActions->acRedo->Caption().toStdString(), "Redo Move/Resize");
}

// A code editor placed with a click takes its own size, as every control does: 100 x 40, at
// the point clicked (on the designer's grid).
TEST_F(IdeWindowDesign, AnEditorPlacedWithAClickHasTheEditorsOwnSize) {
  FEngine->RegisterScrMemoTab();  // as the program does
  TForm* form = ShowForm();
  FActions->Designer()->PlaceComponentClassName(QStringLiteral("TScrMemo"));
  MouseClick(form, QPoint(30, 20));
  auto* memo = Is<TControl>(form->FindComponent(QStringLiteral("ScrMemo1")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Width(), 100);
  EXPECT_EQ(memo->Height(), 40);
  EXPECT_LE(std::abs(memo->Left() - 30), 8);
  EXPECT_LE(std::abs(memo->Top() - 20), 8);
}

// The inspector hears of the deleted control before the designer does, and its new, empty
// selection reaches the designer while the control is in its base destructor.
TEST_F(IdeWindowDesign, DeleteOnTheSurfaceRemovesTheSelectedPanelWithItsChildren) {
  TForm* form = ShowForm();
  TAdvCustomFormDesigner* designer = FActions->Designer();
  designer->PlaceComponentClassName(QStringLiteral("TPanel"));
  MouseClick(form, QPoint(20, 20));
  auto* panel = Is<TPanel>(form->FindComponent(QStringLiteral("Panel1")));
  ASSERT_NE(panel, nullptr);
  designer->PlaceComponentClassName(QStringLiteral("TButton"));
  MouseClick(panel, QPoint(10, 10));
  auto* button = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->Parent(), panel);
  designer->SetControl(panel);
  TIDEInspector* inspector = FWindow->InspectorForm()->IDEInspector;
  ASSERT_EQ(inspector->Instance(), panel);

  FWindow->IDEFormDesignControl1->FocusSurface();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->FindComponent(QStringLiteral("Panel1")), nullptr);
  EXPECT_EQ(form->FindComponent(QStringLiteral("Button1")), nullptr);
  EXPECT_EQ(designer->Control(), nullptr);
  EXPECT_EQ(inspector->Instance(), form) << "with nothing selected the inspector shows the form";
}

// The handler is written to the unit: saving the form for undo rebuilds the icons of the
// non-visual components, the one clicked included.
TEST_F(IdeWindowDesign, ADoubleClickOnAComponentsIconWritesItsDefaultHandler) {
  TForm* form = ShowForm();
  TAdvCustomFormDesigner* designer = FActions->Designer();
  designer->PlaceComponentClassName(QStringLiteral("TMainMenu"));
  MouseClick(form, QPoint(20, 20));
  QCoreApplication::processEvents();
  TComponent* menu = form->FindComponent(QStringLiteral("MainMenu1"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(designer->Component(), menu);
  auto* icon = dynamic_cast<TWinControl*>(designer->Control());
  ASSERT_NE(icon, nullptr) << "the menu is shown by its icon";

  MouseDoubleClick(icon, QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_EQ(FEngine->ActiveFile()->ViewMode(), vmUnit) << "the handler is shown";
  EXPECT_EQ(form->FindComponent(QStringLiteral("MainMenu1")), menu);
  EXPECT_EQ(designer->Component(), menu) << "the new icon is selected";
}

TEST_F(IdeWindowDesign, CopyAndPasteOnTheFocusedDesignSurface) {
  TForm* form = ShowForm();
  TButton* button = PlaceButton(form, QPoint(40, 40));
  ASSERT_NE(button, nullptr);
  FWindow->IDEFormDesignControl1->FocusSurface();
  QCoreApplication::processEvents();
  ASSERT_TRUE(FWindow->IDEFormDesignControl1->Focused());

  QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
  FActions->UpdateActions();
  EXPECT_FALSE(FActions->acPasteClipboard->Enabled())
      << "the surface has the focus and the clipboard holds no form text";
  EXPECT_TRUE(FActions->acCopyClipboard->Enabled()) << "a control is selected";
  FActions->acCopyClipboard->Execute();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("object Button1")))
      << QGuiApplication::clipboard()->text().toStdString();
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acPasteClipboard->Enabled());
  FActions->acPasteClipboard->Execute();
  EXPECT_NE(form->FindComponent(QStringLiteral("Button2")), nullptr);
  QGuiApplication::clipboard()->clear();
}

TEST_F(IdeWindowDesign, TheWheelScrollsThePaletteUnderTheMouseWhileTheEditorKeepsTheFocus) {
  TIDEPaletteButtons* palette = FWindow->PaletteForm()->PaletteButtons();
  ASSERT_GT(palette->ContentHeight(), palette->ClientHeight()) << "the palette has more to show";
  FocusEditor(FEngine.get());
  ASSERT_TRUE(EditorFocused(FEngine.get()));
  const int editorTop = EditorTopLine(FEngine.get());
  const QPoint over(palette->ClientWidth() / 2, palette->ClientHeight() / 2);
  const QImage before = palette->GrabImage();

  UserWheel(palette, over, -2);
  const int down = palette->ScrollPos();
  EXPECT_GT(down, 0);
  EXPECT_NE(palette->GrabImage(), before) << "the palette shows the classes further down";
  EXPECT_EQ(EditorTopLine(FEngine.get()), editorTop) << "the focused editor stays put";
  EXPECT_TRUE(EditorFocused(FEngine.get()));
  UserWheel(palette, over, -100);
  EXPECT_EQ(palette->ScrollPos(), palette->ContentHeight() - palette->ClientHeight())
      << "held at the end";
  UserWheel(palette, over, 1);
  EXPECT_LT(palette->ScrollPos(), palette->ContentHeight() - palette->ClientHeight());
  UserWheel(palette, over, 100);
  EXPECT_EQ(palette->ScrollPos(), 0) << "held at the start";
}

// The surface shows the form at its own place (5, 5); the form's file keeps the place it was
// designed at, through saves, undo and the user's own Left and Top, and gets it back when the
// designer lets the form go.
TEST_F(IdeWindowDesign, TheFormKeepsItsDesignedPlaceInItsFile) {
  TIDEProjectFile* unit = FormUnit();
  ASSERT_NE(unit, nullptr);
  auto* designed = static_cast<TForm*>(unit->Form());
  designed->SetBounds(40, 30, designed->Width(), designed->Height());
  const auto place = [&] {
    const std::string text = unit->FormResource().toStdString();
    const auto value = [&](const char* AName) {
      const size_t at = text.find(std::string("\n  ") + AName + " = ");
      return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6 + std::strlen(AName));
    };
    return std::pair(value("Left"), value("Top"));
  };
  TForm* form = ShowForm();
  ASSERT_EQ(FWindow->IDEFormDesignControl1->EditForm(), form);
  EXPECT_EQ(std::pair(form->Left(), form->Top()), std::pair(5, 5)) << "shown on the surface";
  EXPECT_EQ(place(), std::pair(40, 30));
  // The inspector tells the place the form was designed at, not where the surface shows it.
  TIDEInspector* inspector = FWindow->InspectorForm()->IDEInspector;
  ASSERT_EQ(inspector->Instance(), form);
  const auto shownInInspector = [&](const char* AName) {
    return inspector->GetValue(inspector->IndexOfPropertyName(QString::fromLatin1(AName)));
  };
  EXPECT_EQ(shownInInspector("Left"), QStringLiteral("40"));
  EXPECT_EQ(shownInInspector("Top"), QStringLiteral("30"));
  EXPECT_EQ(std::pair(form->Left(), form->Top()), std::pair(5, 5)) << "still shown there";
  // An undo reads the form back: it stays where it is shown, its file place is kept.
  unit->LoadFormFromString(unit->FormResource(), dfmText);
  EXPECT_EQ(std::pair(form->Left(), form->Top()), std::pair(5, 5));
  EXPECT_EQ(place(), std::pair(40, 30));
  // The user's own Left and Top (the inspector) are the new place.
  form->SetLeft(60);
  form->SetTop(70);
  EXPECT_EQ(place(), std::pair(60, 70));
  EXPECT_EQ(shownInInspector("Left"), QStringLiteral("60"));
  // Scrolling the surface moves the form where it is shown, not where its file puts it.
  TControlScrollBar* scroll = FWindow->IDEFormDesignControl1->HorzScrollBar();
  form->SetWidth(FWindow->IDEFormDesignControl1->ClientWidth() + 200);
  QCoreApplication::processEvents();
  scroll->SetPosition(50);
  ASSERT_EQ(scroll->Position(), 50);
  ASSERT_EQ(form->Left(), 60 - 50);
  EXPECT_EQ(place(), std::pair(60, 70));
  scroll->SetPosition(0);
  // The designer lets the form go: it stands at its place.
  FEngine->SetActiveFile(FEngine->MainUnit());
  QCoreApplication::processEvents();
  EXPECT_EQ(std::pair(form->Left(), form->Top()), std::pair(60, 70));
  EXPECT_EQ(place(), std::pair(60, 70));
}

}  // namespace
}  // namespace orv::idetest
