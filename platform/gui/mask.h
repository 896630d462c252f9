#pragma once
// Masked edits: an edit whose text follows an edit mask (see editmask.h for the language). The
// edit text shows literals in place and blanks where nothing was typed; Text is what the mask
// makes of it. Typing goes through Qt's input mask, which rejects what a position does not take.
//
// A password character hides a masked edit's text as in an unmasked one; the "!" of a mask is
// kept but blanks stay where they were typed.

#include "platform/gui/editmask.h"
#include "platform/gui/stdctrls.h"

namespace orv {

ORV_DECLARE_EXCEPTION(EDBEditError, Exception)

class TCustomMaskEdit : public TCustomEdit {
  ORV_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const String& EditMask() const { return FEditMask; }
  // The text stays, fitted to the new mask.
  void SetEditMask(const String& Value);
  bool IsMasked() const { return FMask.IsMasked(); }
  const TEditMask& Mask() const { return FMask; }
  // The text as shown, blanks and literals included.
  String EditText() const { return FText; }
  void SetEditText(const String& Value);
  // EDBEditError "Invalid input value.  Use escape key to abandon changes" when a required
  // position is blank; the caret goes there.
  virtual void ValidateEdit();
  void Clear() { SetText({}); }

protected:
  String GetText() const override;
  void TextChanged() override;
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void PushOptions() override;
  // Leaving a changed masked edit validates it.
  void DoExit() override;

private:
  String FEditMask;
  TEditMask FMask;
};

class TMaskEdit : public TCustomMaskEdit {
  ORV_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  using TCustomMaskEdit::TCustomMaskEdit;
};

void RegisterMaskControls();

}  // namespace orv
