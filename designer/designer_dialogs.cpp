// The designer's dialogs, built in code on the standard controls.

#include "designer/designer_dialogs.h"

#include "designer/designer_form_building.h"

#include "platform/classes/strings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

namespace orv {

// Builds three modal dialogs in code: a constructor sizes the frame, places the controls, binds
// their handlers and leaves the controls in public fields for the opener to fill and read. OK and
// Cancel carry only modal results, so a dialog applies nothing itself. In the size dialog the
// radio buttons decide which edit takes input. In the tab order dialog the list is reordered in
// place, so its final sequence is the answer.
ORV_IMPLEMENT_CLASS(TfrmAlign, "DesignerDialogs")
ORV_IMPLEMENT_CLASS(TfrmSize, "DesignerDialogs")
ORV_IMPLEMENT_CLASS(TfrmTabOrder, "DesignerDialogs")

namespace {

using namespace designer_forms;

TRadioGroup* PlaceRadioGroup(TForm* AForm, const char* AName, const char* ACaption, int ALeft,
                             std::initializer_list<const char*> AItems) {
  auto* group = Place<TRadioGroup>(AForm, AForm, AName, ALeft, 8, 137, 128);
  group->SetCaption(QString::fromUtf8(ACaption));
  for (const char* item : AItems) group->Items()->Add(QString::fromUtf8(item));
  // Set once the entries exist. Entry 0 is the no-change choice in both groups, so pressing OK at
  // once asks for no alignment.
  group->SetItemIndex(0);
  return group;
}

}  // namespace

// ---- Alignment ---------------------------------------------------------------------------

TfrmAlign::TfrmAlign(TComponent* AOwner) : TForm(AOwner, 0) {
  SetupDialog(this, "Alignment", 300, 176);
  // Both groups must list the modes in the same sequence, as an index means the same mode in
  // either: 1 is left sides here and tops below. Captions may be reworded but not reordered.
  rgrHorizontal = PlaceRadioGroup(this, "rgrHorizontal", "Horizontal", 8,
                                  {"&No change", "&Left sides", "&Centers", "&Right sides",
                                   "&Space equally", "Center in &window"});
  rgrVertical = PlaceRadioGroup(this, "rgrVertical", "Vertical", 155,
                                {"No chan&ge", "&Tops", "C&enters", "&Bottoms", "Space e&qually",
                                 "Center &in &window"});
  btnOK = PlaceButton(this, "btnOK", "OK", 136, 144, mrOk);
  btnCancel = PlaceButton(this, "btnCancel", "Cancel", 217, 144, mrCancel);
}

// ---- Size --------------------------------------------------------------------------------

TfrmSize::TfrmSize(TComponent* AOwner) : TForm(AOwner, 0) {
  SetupDialog(this, "Size", 349, 157);
  auto group = [this](const char* AName, const char* ACaption, int ALeft) {
    auto* box = Place<TGroupBox>(this, this, AName, ALeft, 8, 162, 110);
    box->SetCaption(QString::fromUtf8(ACaption));
    return box;
  };
  TGroupBox* width = group("grbWidth", "Width", 8);
  TGroupBox* height = group("grbHeight", "Height", 179);
  // The group box is the parent, which keeps the width choices exclusive among themselves and
  // apart from the height ones; the form is still the owner.
  auto radio = [this](TGroupBox* AGroup, const char* AName, const char* ACaption, int ATop) {
    auto* button = Place<TRadioButton>(AGroup, this, AName, 8, ATop, 146, 19);
    button->SetCaption(QString::fromUtf8(ACaption));
    button->OnClick = Bind<&TfrmSize::RadioClick>(this);
    return button;
  };
  auto edit = [this](TGroupBox* AGroup, const char* AName) {
    auto* box = Place<TEdit>(AGroup, this, AName, 72, 80, 80, 23);
    box->SetEnabled(false);
    // Nine digits give at most 999999999, which fits a 32-bit int.
    box->SetMaxLength(9);
    box->OnKeyPress = Bind<&TfrmSize::EditKeyPress>(this);
    return box;
  };
  rbtWNoChange = radio(width, "rbtWNoChange", "&No change", 20);
  rbtWToSmallest = radio(width, "rbtWToSmallest", "&Shrink to smallest", 40);
  rbtWToLargest = radio(width, "rbtWToLargest", "&Grow to largest", 60);
  rbtWidth = radio(width, "rbtWidth", "Width:", 80);
  // Cut from 146 to 60 so that the button ends at 68, short of the edit that starts at 72 on the
  // same row.
  rbtWidth->SetWidth(60);
  edtWidth = edit(width, "edtWidth");
  rbtHNoChange = radio(height, "rbtHNoChange", "No &change", 20);
  rbtHToSmallest = radio(height, "rbtHToSmallest", "Shrin&k to smallest", 40);
  rbtHToLargest = radio(height, "rbtHToLargest", "Grow to &largest", 60);
  rbtHeight = radio(height, "rbtHeight", "Heigh&t:", 80);
  rbtHeight->SetWidth(60);
  edtHeight = edit(height, "edtHeight");
  // Checked last because RadioClick reads both edits and both custom-size buttons; they must exist
  // if checking raises OnClick.
  rbtWNoChange->SetChecked(true);
  rbtHNoChange->SetChecked(true);
  btnOK = PlaceButton(this, "btnOK", "OK", 185, 126, mrOk);
  btnCancel = PlaceButton(this, "btnCancel", "Cancel", 266, 126, mrCancel);
}

// Shared by the radio buttons of both groups. It ignores the sender and works out both edits anew,
// so the order of clicks does not matter; a disabled edit keeps its text.
void TfrmSize::RadioClick(TObject*) {
  edtWidth->SetEnabled(rbtWidth->Checked());
  edtHeight->SetEnabled(rbtHeight->Checked());
}

void TfrmSize::EditKeyPress(TObject*, QChar& Key) {
  // A size is a whole number: digits and backspace only.
  if (Key.isDigit() || Key == QChar(8)) return;
  // Key is a reference: a null character put in it swallows the keystroke.
  Key = QChar(0);
  MessageBeep(0);
}

// ---- Tab order ---------------------------------------------------------------------------

TfrmTabOrder::TfrmTabOrder(TComponent* AOwner) : TForm(AOwner, 0) {
  SetupDialog(this, "Edit Tab Order", 246, 241);
  auto* label = Place<TLabel>(this, this, "lblControls", 8, 8, 200, 15);
  label->SetCaption(QStringLiteral("&Controls listed in tab order:"));
  lsbControls = Place<TListBox>(this, this, "lsbControls", 8, 26, 197, 174);
  // Lets the label's accelerator, Alt+C, move the focus to the list.
  label->SetFocusControl(lsbControls);
  bbtMoveUp = Place<TButton>(this, this, "bbtMoveUp", 213, 80, 25, 24);
  bbtMoveUp->SetCaption(QStringLiteral("\u25b2"));
  bbtMoveUp->OnClick = Bind<&TfrmTabOrder::MoveUpClick>(this);
  bbtMoveDown = Place<TButton>(this, this, "bbtMoveDown", 213, 112, 25, 24);
  bbtMoveDown->SetCaption(QStringLiteral("\u25bc"));
  bbtMoveDown->OnClick = Bind<&TfrmTabOrder::MoveDownClick>(this);
  btnOK = PlaceButton(this, "btnOK", "OK", 49, 208, mrOk);
  btnCancel = PlaceButton(this, "btnCancel", "Cancel", 130, 208, mrCancel);
}

// With 4 entries, index 3 and Delta 1 give target 4, which is refused. The test on index is needed
// as well: with nothing selected, -1 plus 1 would look like the valid target 0.
void TfrmTabOrder::MoveSelected(int Delta) {
  const int index = lsbControls->ItemIndex();
  const int target = index + Delta;
  if (index < 0 || target < 0 || target >= lsbControls->Items()->Count()) return;
  lsbControls->Items()->Exchange(index, target);
  // The selection follows the moved entry, so repeated clicks carry the same one further.
  lsbControls->SetItemIndex(target);
  if (lsbControls->CanFocus()) lsbControls->SetFocus();
}

}  // namespace orv
