/*
 * Builds a small fixed dialog in code and moves its check states to and from the model it is
 * given. ShowModelState copies the model into the boxes; a click on OK copies the boxes into the
 * model, lets the model act on them and shows the outcome. The form holds a bare pointer to the
 * model, so the model must outlive it.
 */
#include "app/gui/settings_form.h"

#include "app/gui/host_form_helpers.h"
#include "app/settings_file.h"
#include "platform/gui/buttons.h"
#include "platform/gui/stdctrls.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TSettingsForm, "Settings")

TSettingsForm::TSettingsForm(TComponent* AOwner, TSettingsModel* Model)
    : TForm(AOwner, 0), FModel(Model) {
  SetName(QStringLiteral("SettingsForm"));
  SetCaption(QStringLiteral("Script Language"));
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(260);
  SetClientHeight(170);

  GroupBox1 = PlaceControl<TGroupBox>(this, this, "GroupBox1", 12, 10, 236, 82);
  GroupBox1->SetCaption(QStringLiteral("Select Script Language"));
  BasicRadio = PlaceControl<TRadioButton>(this, GroupBox1, "BasicRadio", 16, 24, 100, 22);
  BasicRadio->SetCaption(QStringLiteral("Basic"));
  PascalRadio = PlaceControl<TRadioButton>(this, GroupBox1, "PascalRadio", 16, 50, 100, 22);
  PascalRadio->SetCaption(QStringLiteral("Pascal"));
  OptionExplicit =
      PlaceControl<TCheckBox>(this, GroupBox1, "OptionExplicit", 120, 24, 110, 22);
  OptionExplicit->SetCaption(QStringLiteral("Option Explicit"));
  // Hidden, but still filled from the model and read back on OK, so OK returns the value last
  // shown.
  OptionExplicit->SetVisible(false);

  LoadLastFiles = PlaceControl<TCheckBox>(this, this, "LoadLastFiles", 28, 100, 200, 22);
  LoadLastFiles->SetCaption(QStringLiteral("Load Last Files"));
  LoadLastFiles->OnClick = Bind<&TSettingsForm::LoadLastFilesClick>(this);

  // The two buttons are centred: 42 pixels at the left, and 260 - (134 + 84) = 42 at the right.
  BitBtn1 = PlaceControl<TBitBtn>(this, this, "BitBtn1", 42, 132, 84, 28);
  BitBtn1->SetKind(bkOK);
  BitBtn1->OnClick = Bind<&TSettingsForm::BitBtn1Click>(this);
  BitBtn2 = PlaceControl<TBitBtn>(this, this, "BitBtn2", 134, 132, 84, 28);
  BitBtn2->SetKind(bkCancel);

  GroupBox1->SetTabOrder(0);
  LoadLastFiles->SetTabOrder(1);
  BitBtn1->SetTabOrder(2);
  BitBtn2->SetTabOrder(3);
  // Comes last because it dereferences the boxes created above.
  ShowModelState();
}

void TSettingsForm::ShowModelState() {
  BasicRadio->SetChecked(FModel->BasicRadio);
  PascalRadio->SetChecked(FModel->PascalRadio);
  OptionExplicit->SetChecked(FModel->OptionExplicitBox);
  LoadLastFiles->SetChecked(FModel->LoadLastFilesBox);
}

TModalResult TSettingsForm::Execute() { return ShowModal(); }

// Writes at the click itself, so the choice outlasts a Cancel.
void TSettingsForm::LoadLastFilesClick(TObject* /*Sender*/) {
  FModel->LoadLastFilesBox = LoadLastFiles->Checked();
}

void TSettingsForm::BitBtn1Click(TObject* /*Sender*/) {
  FModel->BasicRadio = BasicRadio->Checked();
  FModel->PascalRadio = PascalRadio->Checked();
  FModel->OptionExplicitBox = OptionExplicit->Checked();
  FModel->LoadLastFilesBox = LoadLastFiles->Checked();
  // Takes no arguments: the fields above must be set first.
  FModel->BitBtn1Click();
  ShowModelState();
}

}  // namespace orv
