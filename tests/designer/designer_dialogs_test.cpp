// The designer's options dialog, alignment palette and control lists editor.

#include "form_designer_fixture.h"

#include "designer/designer_option_dialogs.h"
#include "platform/classes/strings.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace orv::test {

namespace {

// Queues AInput to run once an event loop is turning, which here is the loop of the modal dialog.
// It must therefore be called before the call that opens the dialog, because that call blocks.
// AInput has to close the dialog itself, or the blocked call does not return.
template <class T>
void WhenDialogShows(std::function<void(T*)> AInput) {
  QTimer::singleShot(0, [AInput = std::move(AInput)] {
    // The cast also gives null when a dialog of another type is on top, so the test fails with a
    // message and AInput does not run on the wrong form.
    auto* form = dynamic_cast<T*>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!form) {
      ADD_FAILURE() << "the dialog is not showing";
      return;
    }
    AInput(form);
  });
}

// Scripted colours that remember where each colour dialog started.
class TColorAnswers : public TScriptedDialogs {
public:
  std::vector<TColor> Starts;
  bool SelectColor(TColor& Color, QStringList& CustomColors, TColorDialogOptions Options,
                   const std::function<void()>& Help) override {
    // The colour is noted before the base class runs, since Color is passed by reference and the
    // scripted answer may replace it.
    Starts.push_back(Color);
    return TScriptedDialogs::SelectColor(Color, CustomColors, Options, Help);
  }
};

// Installs a dialog provider for the lifetime of the scope. The previous provider is held in FOld
// and put back by the destructor, so a test that returns early on a failed assertion restores it
// as well.
class DialogProviderScope {
public:
  explicit DialogProviderScope(std::unique_ptr<TDialogProvider> Provider)
      : FOld(SetDialogProvider(std::move(Provider))) {}
  ~DialogProviderScope() { SetDialogProvider(std::move(FOld)); }

private:
  std::unique_ptr<TDialogProvider> FOld;
};

}  // namespace

using DesignerDialogs = DesignerFixture;

TEST_F(DesignerDialogs, OptionsWithoutColoursGiveTheFormsColours) {
  // Queued first because OptionsDialog blocks until the button click at the end of this callback.
  WhenDialogShows<TfrmDesignerOptions>([](TfrmDesignerOptions* AForm) {
    EXPECT_EQ(AForm->Caption(), "Designer options");
    EXPECT_EQ(AForm->pnlDesignerColor->Color(), clBtnFace);
    AForm->btnOk->Click();
  });
  EXPECT_TRUE(Designer->OptionsDialog());
  EXPECT_EQ(Designer->DesignerColor(), clBtnFace);
  EXPECT_NE(Designer->GridColor(), clNone);
}

// The same edits are made twice, first cancelled and then accepted. The dialog keeps them in its
// own controls, and only OK carries them to the designer.
TEST_F(DesignerDialogs, OptionsGoBackOnlyOnOk) {
  WhenDialogShows<TfrmDesignerOptions>([](TfrmDesignerOptions* AForm) {
    AForm->chbDisplayGrid->SetChecked(true);
    AForm->udnGridStep->SetPosition(16);
    AForm->chbShowNonVisual->SetChecked(false);
    AForm->btnCancel->Click();
  });
  EXPECT_FALSE(Designer->OptionsDialog());
  // The dialog had 16 in the field, but the designer still has its earlier step of 8.
  EXPECT_EQ(Designer->GridStep(), 8);
  WhenDialogShows<TfrmDesignerOptions>([](TfrmDesignerOptions* AForm) {
    AForm->chbDisplayGrid->SetChecked(true);
    AForm->udnGridStep->SetPosition(16);
    AForm->udnGrabSize->SetPosition(7);
    AForm->chbShowNonVisual->SetChecked(false);
    AForm->btnOk->Click();
  });
  EXPECT_TRUE(Designer->OptionsDialog());
  EXPECT_TRUE(Designer->DisplayGrid());
  EXPECT_EQ(Designer->GridStep(), 16);
  EXPECT_EQ(Designer->GrabSize(), 7);
  EXPECT_FALSE(Designer->ShowNonVisual());
  // With non-visual components hidden there is no container for Timer1, so callers of
  // FindComponentContainer must be ready for null.
  EXPECT_EQ(Designer->FindComponentContainer(Timer1), nullptr);
}

// The number fields step by the Up and Down keys pressed in them, as by their arrows.
TEST_F(DesignerDialogs, OptionsNumberFieldsStepByTheArrowKeys) {
  WhenDialogShows<TfrmDesignerOptions>([](TfrmDesignerOptions* AForm) {
    // The key events go to the edit field and not to the up-down control beside it, so this covers
    // the link between the two.
    AForm->edtGridStep->SetFocus();
    QTest::keyClick(AForm->edtGridStep->Widget(), Qt::Key_Up);
    QTest::keyClick(AForm->edtGridStep->Widget(), Qt::Key_Up);
    // Two presses of one step each take the field from 8 to 10, and the text shows it before OK is
    // clicked.
    EXPECT_EQ(AForm->edtGridStep->Text(), QStringLiteral("10"));
    AForm->edtGrabSize->SetFocus();
    QTest::keyClick(AForm->edtGrabSize->Widget(), Qt::Key_Down);
    AForm->btnOk->Click();
  });
  EXPECT_TRUE(Designer->OptionsDialog());
  EXPECT_EQ(Designer->GridStep(), 10);
  EXPECT_EQ(Designer->GrabSize(), 4);
}

TEST_F(DesignerDialogs, AColourDialogStartsAtTheDesignersColour) {
  auto answers = std::make_unique<TColorAnswers>();
  // Answers are used up in order: the first ChooseColor gets red and the second gets blue.
  answers->AnswerColor(clRed).AnswerColor(clBlue);
  // The plain pointer is taken before ownership moves into the scope. It may be used only while
  // that scope lives.
  TColorAnswers* log = answers.get();
  DialogProviderScope scope(std::move(answers));
  Designer->SetNormalGrabFill(clGreen);
  TfrmDesignerOptions dialog(nullptr);
  dialog.SetDesigner(Designer);
  dialog.ChooseColor(dialog.pnlNFill);
  EXPECT_EQ(dialog.pnlNFill->Color(), clRed);
  dialog.ChooseColor(dialog.pnlNFill);
  // The panel was already red when the second dialog opened, yet that dialog started at green too.
  // The start colour comes from the designer, which ChooseColor leaves unchanged.
  EXPECT_EQ(log->Starts, (std::vector<TColor>{clGreen, clGreen}));
  EXPECT_EQ(dialog.pnlNFill->Color(), clBlue);
}

TEST_F(DesignerDialogs, ThePaletteAlignsOnItsAxis) {
  // SetControl begins the selection and AddControl extends it. Button1, selected first, is the one
  // that Button2 is aligned to.
  Designer->SetControl(Button1);
  Designer->AddControl(Button2);
  Button2->SetTop(40);
  auto* palette = static_cast<TfrmAlignmentPalette*>(Designer->AlignmentPaletteForm());
  EXPECT_EQ(palette->Caption(), "Align");
  palette->Buttons[5]->Click();  // "Align tops"
  // Button2 goes from 40 to 10, while its Left stays at 100 because aligning tops moves controls
  // along the vertical axis alone.
  EXPECT_EQ(Button2->Top(), 10);
  EXPECT_EQ(Button2->Left(), 100);
  EXPECT_EQ(palette->Buttons[5]->Hint(), "Align tops");
  // The new set replaces the old options and reaches the palette that already exists. It has no
  // apStayOnTop, so the form style is the normal one.
  Designer->SetAlignmentPalette({apFlatButtons});
  EXPECT_TRUE(palette->Buttons[0]->Flat());
  EXPECT_EQ(palette->FormStyle(), fsNormal);
}

TEST_F(DesignerDialogs, ThePaletteShowsOnActivationWithAutoShowAndHidesAfter) {
  // Switched off first so that the later SetActive(true) is a real change of state, which is what
  // brings the palette up.
  Designer->SetActive(false);
  Designer->SetAlignmentPalette({apAutoShow, apStayOnTop});
  Designer->SetActive(true);
  EXPECT_TRUE(Designer->AlignmentPaletteForm()->Visible());
  EXPECT_EQ(Designer->AlignmentPaletteForm()->FormStyle(), fsStayOnTop);
  Designer->SetActive(false);
  EXPECT_FALSE(Designer->AlignmentPaletteForm()->Visible());
}

TEST_F(DesignerDialogs, AddOffersNeitherDesignersNorListedNames) {
  auto* frame = new TFrame(Form);
  frame->SetName(QStringLiteral("TopFrame"));
  // This button is owned by the frame, so its name may repeat the form's own Button1. The editor
  // tells them apart by offering it as "TopFrame.Button1".
  auto* inner = new TButton(frame);
  inner->SetName(QStringLiteral("Button1"));
  TfrmDesignerControlsEditor editor(nullptr);
  editor.FormDesigner = Designer;
  // A name already in the list is left out of the candidates, which is why Button2 is missing
  // below.
  editor.lsbLocked->Items()->Add(QStringLiteral("Button2"));
  const QStringList candidates = editor.Candidates();
  EXPECT_TRUE(candidates.contains(QStringLiteral("Button1")));
  EXPECT_FALSE(candidates.contains(QStringLiteral("Button2")));
  EXPECT_FALSE(candidates.contains(QStringLiteral("FormDesigner1")));
  EXPECT_TRUE(candidates.contains(QStringLiteral("TopFrame")));
  EXPECT_TRUE(candidates.contains(QStringLiteral("TopFrame.Button1")));
}

TEST_F(DesignerDialogs, CancellingTheListsEditorChangesNothing) {
  Designer->LockedControls()->Add(QStringLiteral("Button1"));
  Designer->LockedControls()->Add(QStringLiteral("Button2"));
  WhenDialogShows<TfrmDesignerControlsEditor>([](TfrmDesignerControlsEditor* AForm) {
    EXPECT_EQ(AForm->Caption(), "Form1.FormDesigner1");
    // Both edits touch only the editor's list boxes. After Cancel the designer still has its two
    // entries.
    AForm->DeleteSelected();
    AForm->ClearCurrent();
    AForm->btnCancel->Click();
  });
  EXPECT_FALSE(Designer->EditControlLists(ltLocked));
  EXPECT_EQ(Designer->LockedControls()->Count(), 2);
}

TEST_F(DesignerDialogs, TheListsEditorGivesItsListsOnOk) {
  Designer->ProtectedControls()->Add(QStringLiteral("Button1"));
  Designer->ProtectedControls()->Add(QStringLiteral("Edit1"));
  WhenDialogShows<TfrmDesignerControlsEditor>([](TfrmDesignerControlsEditor* AForm) {
    // The ltProtected argument given to EditControlLists picks the list that is current and
    // visible.
    EXPECT_EQ(AForm->CurrentList(), AForm->lsbProtected);
    EXPECT_TRUE(AForm->lsbProtected->Visible());
    EXPECT_FALSE(AForm->lsbLocked->Visible());
    AForm->lsbProtected->SetItemIndex(1);
    AForm->DeleteSelected();  // Edit1; the last entry is selected then
    EXPECT_EQ(AForm->lsbProtected->ItemIndex(), 0);
    AForm->AddNames({QStringLiteral("Panel1")});
    AForm->btnOk->Click();
  });
  EXPECT_TRUE(Designer->EditControlLists(ltProtected));
  // The list goes from Button1,Edit1 to Button1 and then to Button1,Panel1, as added names go to
  // the end.
  EXPECT_EQ(Designer->ProtectedControls()->CommaText(), "Button1,Panel1");
}

}  // namespace orv::test
