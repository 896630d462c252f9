#include "platform/gui/mask.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TCustomMaskEdit, "Mask")
ORV_IMPLEMENT_PUBLISHED(TMaskEdit, "Mask",
  ORV_EDIT_PUBLISHED(ORV_PROPERTY(EditMask, EditMask, SetEditMask)),
  ORV_DRAG_PROPERTIES)

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

String TCustomMaskEdit::GetText() const {
  return FMask.IsMasked() ? FMask.TextFor(FText) : FText;
}

// The text just set stands in FText as given; the mask makes the edit text of it.
void TCustomMaskEdit::TextChanged() {
  if (FMask.IsMasked()) FText = FMask.EditTextFor(FText);
  TCustomEdit::TextChanged();
}

// What was typed moves to the new mask's input positions; the old literals stay behind.
void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (FEditMask == Value) return;
  const String text = FMask.IsMasked() ? FMask.Characters(FText, false) : FText;
  FEditMask = Value;
  FMask = TEditMask(Value);
  FText = FMask.IsMasked() ? FMask.EditTextFor(text) : text;
  PushOptions();
  PushText();
}

void TCustomMaskEdit::SetEditText(const String& Value) {
  const String edit = FMask.IsMasked() ? FMask.NormalizeEditText(Value) : Value;
  if (edit == FText) return;
  FText = edit;
  FollowText();
  PushText();
  Change();
}

void TCustomMaskEdit::ValidateEdit() {
  const int missing = FMask.FirstMissing(FText);
  if (missing < 0) return;
  if (HandleAllocated()) {
    SetSelStart(missing);
    SetSelLength(0);
  }
  throw EDBEditError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
}

void TCustomMaskEdit::DoExit() {
  if (IsMasked() && Modified() && !ComponentState().Contains(csDesigning)) ValidateEdit();
  TCustomEdit::DoExit();
}

void RegisterMaskControls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterClasses({TMaskEdit::StaticClass()});
}

}  // namespace orv
