#pragma once
// Labeled edits: a masked edit with a label that follows it.

#include "platform/gui/mask.h"
#include "platform/gui/stdctrls.h"

namespace orv {

// Scoped: the form designer's guide lines are named lpLeft and lpRight too, and units that
// show both kinds of control include both.
enum class TLabelPosition : uint8_t { lpAbove, lpBelow, lpLeft, lpRight };
ORV_ENUM_TYPEINFO(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight)

// The label of a labeled edit: a sub-component written with the edit.
class TBoundLabel : public TCustomLabel {
  ORV_CLASS(TBoundLabel, TCustomLabel)
public:
  explicit TBoundLabel(TComponent* AOwner);
};

class TCustomLabeledEdit : public TCustomMaskEdit {
  ORV_CLASS(TCustomLabeledEdit, TCustomMaskEdit)
public:
  explicit TCustomLabeledEdit(TComponent* AOwner);
  ~TCustomLabeledEdit() override;

  TBoundLabel* EditLabel() const { return FEditLabel; }
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  int LabelSpacing() const { return FLabelSpacing; }
  void SetLabelSpacing(int Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  // Puts the label beside the edit as LabelPosition and LabelSpacing say.
  void SetupInternalLabel();
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void VisibleChanging() override;
  void Loaded() override;

private:
  TBoundLabel* FEditLabel;
  TLabelPosition FLabelPosition = TLabelPosition::lpAbove;
  int FLabelSpacing = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
  ORV_CLASS(TLabeledEdit, TCustomLabeledEdit)
public:
  using TCustomLabeledEdit::TCustomLabeledEdit;
};

}  // namespace orv
