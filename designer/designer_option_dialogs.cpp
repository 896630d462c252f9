// The alignment palette, the designer options dialog and the control lists editor.

#include "designer/designer_option_dialogs.h"

#include "designer/designer_form_building.h"

#include "designer/form_designer.h"
#include "platform/classes/strings.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QMenu>
#include <memory>

namespace orv {

// Holds the alignment palette, the designer options dialog and the control lists editor with its
// picker. The palette acts on the designer that owns it as soon as a button or menu item is
// clicked. The other two work on copies: the options dialog is filled by SetDesigner and written
// back by Apply, while EditDesignerControlLists copies three name lists into the editor and stores
// them again only after OK. Within the editor, the radio group's index decides which list is shown
// and which one the buttons change.
ORV_IMPLEMENT_CLASS(TfrmAlignmentPalette, "DesignerDialogs")
ORV_IMPLEMENT_CLASS(TfrmDesignerOptions, "DesignerDialogs")
ORV_IMPLEMENT_CLASS(TfrmDesignerControlsEditor, "DesignerDialogs")
ORV_IMPLEMENT_CLASS(TfrmDesignerAddControls, "DesignerDialogs")

namespace {

using namespace designer_forms;

// The menu owns the item, so the item is freed with it; ownership alone does not show it, hence
// the separate Add.
TMenuItem* AddMenuItem(TPopupMenu* AMenu, const char* AName, const char* ACaption) {
  auto* item = new TMenuItem(AMenu);
  item->SetName(QString::fromLatin1(AName));
  item->SetCaption(QString::fromUtf8(ACaption));
  AMenu->Items()->Add(item);
  return item;
}

}  // namespace

// ---- Alignment palette ---------------------------------------------------------------------

TfrmAlignmentPalette::TfrmAlignmentPalette(TComponent* AOwner) : TForm(AOwner, 0) {
  SetBorderStyle(bsToolWindow);
  SetCaption(QStringLiteral("Align"));
  SetClientWidth(150);
  SetClientHeight(60);
  // Tag carries the alignment mode and Top the axis: row 0 aligns horizontally, row 30 vertically.
  // ButtonClick relies on both, so moving a button to another row changes what it does. Five
  // 30-pixel buttons in two rows fill the 150 by 60 client area exactly.
  struct TButtonSpec {
    const char* Name;
    int Tag;
    int Left, Top;
    const char* Hint;
    const char* Caption;
  };
  // The glyphs are the implementer's: a character that suggests the alignment.
  static const TButtonSpec specs[10] = {
      {"sbtLeft", amLeftTop, 0, 0, "Align left edges", "\u258F"},
      {"sbtHorCenter", amCenters, 30, 0, "Align horizontal centers", "\u2502"},
      {"sbtHorWinCenter", amWindowCenter, 60, 0, "Center horizontally in window", "\u2194"},
      {"sbtHorSpace", amSpace, 90, 0, "Space equally, horizontally", "\u2550"},
      {"sbtRight", amRightBottom, 120, 0, "Align right edges", "\u2595"},
      {"sbtTop", amLeftTop, 0, 30, "Align tops", "\u2594"},
      {"sbtVerCenter", amCenters, 30, 30, "Align vertical centers", "\u2500"},
      {"sbtVerWinCenter", amWindowCenter, 60, 30, "Center vertically in window", "\u2195"},
      {"sbtVerSpace", amSpace, 90, 30, "Space equally, vertically", "\u2551"},
      {"sbtBottom", amRightBottom, 120, 30, "Align bottoms", "\u2581"},
  };
  for (int i = 0; i < 10; ++i) {
    const TButtonSpec& entry = specs[i];
    auto* button = Place<TSpeedButton>(this, this, entry.Name, entry.Left, entry.Top, 30, 30);
    button->SetTag(entry.Tag);
    button->SetHint(QString::fromLatin1(entry.Hint));
    // The glyphs lie outside Latin-1, so they need the UTF-8 conversion, unlike the plain hints.
    button->SetCaption(QString::fromUtf8(entry.Caption));
    button->OnClick = Bind<&TfrmAlignmentPalette::ButtonClick>(this);
    Buttons[i] = button;
  }
  pmnMain = new TPopupMenu(this);
  pmnMain->SetName(QStringLiteral("pmnMain"));
  pmnMain->OnPopup = Bind<&TfrmAlignmentPalette::MenuPopup>(this);
  mniStayOnTop = AddMenuItem(pmnMain, "mniStayOnTop", "&Stay on top");
  mniStayOnTop->OnClick = Bind<&TfrmAlignmentPalette::StayOnTopClick>(this);
  mniShowHints = AddMenuItem(pmnMain, "mniShowHints", "Sho&w hints");
  mniShowHints->OnClick = Bind<&TfrmAlignmentPalette::ShowHintsClick>(this);
  mniHide = AddMenuItem(pmnMain, "mniHide", "Hide");
  mniHide->OnClick = Bind<&TfrmAlignmentPalette::HideClick>(this);
  SetPopupMenu(pmnMain);
}

// The owner is the palette's only link to its designer. The result is null when the palette has no
// owner or one of another kind, so callers test it.
TAdvCustomFormDesigner* TfrmAlignmentPalette::Designer() const {
  return dynamic_cast<TAdvCustomFormDesigner*>(Owner());
}

void TfrmAlignmentPalette::SetFlatButtons(bool AFlat) {
  for (TSpeedButton* button : Buttons) button->SetFlat(AFlat);
}

void TfrmAlignmentPalette::ButtonClick(TObject* Sender) {
  auto* button = static_cast<TSpeedButton*>(Sender);
  TAdvCustomFormDesigner* designer = Designer();
  if (!designer) return;
  const auto mode = TAlignMode(button->Tag());
  // The button's row picks the axis, and the other axis gets amNoChange. For example, sbtRight at
  // Top 0 calls AlignControls(amRightBottom, amNoChange), while sbtBottom at Top 30 calls
  // AlignControls(amNoChange, amRightBottom).
  const bool horizontal = button->Top() == 0;
  designer->AlignControls(horizontal ? mode : amNoChange, horizontal ? amNoChange : mode);
}

// The check marks are read from the form each time the menu opens, so they are right even if other
// code changed the style or the hints. The two toggle handlers start from these marks.
void TfrmAlignmentPalette::MenuPopup(TObject*) {
  mniStayOnTop->SetChecked(FormStyle() == fsStayOnTop);
  mniShowHints->SetChecked(ShowHint());
}

// The new state is the opposite of the check mark that MenuPopup has just set. It is applied to
// the form and then recorded in the designer's options; without a designer only the form changes.
void TfrmAlignmentPalette::StayOnTopClick(TObject*) {
  const bool onTop = !mniStayOnTop->Checked();
  mniStayOnTop->SetChecked(onTop);
  SetFormStyle(onTop ? fsStayOnTop : fsNormal);
  if (TAdvCustomFormDesigner* designer = Designer()) {
    // Works on a copy of the whole set and changes one flag, so the other palette options survive
    // the write back.
    TAlignmentPaletteOptions options = designer->AlignmentPalette();
    if (onTop) options.Include(apStayOnTop);
    else options.Exclude(apStayOnTop);
    designer->SetAlignmentPalette(options);
  }
}

// Follows the same steps as StayOnTopClick, for the hints of the palette's buttons and the
// apShowHints flag.
void TfrmAlignmentPalette::ShowHintsClick(TObject*) {
  const bool show = !mniShowHints->Checked();
  mniShowHints->SetChecked(show);
  SetShowHint(show);
  if (TAdvCustomFormDesigner* designer = Designer()) {
    TAlignmentPaletteOptions options = designer->AlignmentPalette();
    if (show) options.Include(apShowHints);
    else options.Exclude(apShowHints);
    designer->SetAlignmentPalette(options);
  }
}

// The palette is hidden, not freed, and the designer's options are left alone here.
void TfrmAlignmentPalette::HideClick(TObject*) { Hide(); }

// ---- Options -------------------------------------------------------------------------------

TfrmDesignerOptions::TfrmDesignerOptions(TComponent* AOwner) : TForm(AOwner, 0) {
  SetupDialog(this, "Designer options", 404, 200);
  // A colour row: its label, the panel showing the colour and the "..." button choosing it.
  auto colorRow = [this](TWinControl* AParent, const char* APanel, const char* AButton,
                         const char* ALabel, int ALeft, int ATop, int ALabelWidth,
                         TColor AColor) {
    auto* label = Place<TLabel>(AParent, this, "", ALeft, ATop + 3, ALabelWidth, 15);
    label->SetCaption(QString::fromUtf8(ALabel));
    // ColorButtonClick finds this panel by its position, so the geometry is a rule: same Top as
    // the button and a gap of at most 4. In the designer colour row the panel spans 112 to 136 and
    // the button starts at 138, a gap of 2.
    auto* panel = Place<TPanel>(AParent, this, APanel, ALeft + ALabelWidth, ATop, 24, 21);
    panel->SetBevelOuter(bvLowered);
    panel->SetColor(AColor);
    auto* button = Place<TButton>(AParent, this, AButton, ALeft + ALabelWidth + 26, ATop, 21, 21);
    button->SetCaption(QStringLiteral("..."));
    button->OnClick = Bind<&TfrmDesignerOptions::ColorButtonClick>(this);
    return panel;
  };
  auto check = [this](const char* AName, const char* ACaption, int ALeft, int ATop, bool AOn) {
    auto* box = Place<TCheckBox>(this, this, AName, ALeft, ATop, 204, 19);
    box->SetCaption(QString::fromUtf8(ACaption));
    box->SetChecked(AOn);
    return box;
  };
  // Returns the up-down control, which holds the number, and hands the edit back through
  // AEditField, since the dialog keeps both in fields.
  auto spin = [this](const char* AEdit, const char* AUpDown, const char* ALabel, int ALeft,
                     int ATop, int APosition, TEdit*& AEditField) {
    auto* label = Place<TLabel>(this, this, "", ALeft, ATop + 4, 100, 15);
    label->SetCaption(QString::fromUtf8(ALabel));
    AEditField = Place<TEdit>(this, this, AEdit, ALeft + 104, ATop, 40, 23);
    // Typing is blocked, so the value changes only through the up-down control and stays within
    // its limits.
    AEditField->SetReadOnly(true);
    auto* updown = Place<TUpDown>(this, this, AUpDown, ALeft + 144, ATop, 17, 23);
    // The limits come before the position, so that the starting value is judged against 2 to 128
    // and not against the control's default range.
    updown->SetMin(2);
    updown->SetMax(128);
    updown->SetAssociate(AEditField);
    updown->SetPosition(APosition);
    return updown;
  };
  // The colours, checks and positions given from here on are only starting values; SetDesigner
  // replaces them with the designer's own.
  pnlDesignerColor = colorRow(this, "pnlDesignerColor", "btnDesignerColor", "Designer color", 8,
                              8, 104, clBtnFace);
  pnlGridColor = colorRow(this, "pnlGridColor", "btnGridColor", "Grid color", 8, 34, 104,
                          clWindowText);
  chbDisplayGrid = check("chbDisplayGrid", "Display grid", 8, 62, true);
  chbSnapToGrid = check("chbSnapToGrid", "Snap to grid", 8, 82, true);
  udnGridStep = spin("edtGridStep", "udnGridStep", "Grid step", 8, 106, 8, edtGridStep);
  chbShowHint = check("chbShowHint", "Show move/size hint", 8, 134, true);
  chbShowComponentHint = check("chbShowComponentHint", "Show component hint", 8, 154, false);
  auto* normal = Place<TGroupBox>(this, this, "grbNormalGrabs", 192, 4, 204, 50);
  normal->SetCaption(QStringLiteral("Normal grabs"));
  // Places inside a group box count from the box, and its rows have the box as parent, so the
  // panel search in ColorButtonClick stays within one box.
  pnlNBorder = colorRow(normal, "pnlNBorder", "btnNBorder", "Border", 8, 20, 40, clBlack);
  pnlNFill = colorRow(normal, "pnlNFill", "btnNFill", "Fill", 112, 20, 32, clBlack);
  auto* locked = Place<TGroupBox>(this, this, "grbLockedGrabs", 192, 58, 204, 50);
  locked->SetCaption(QStringLiteral("Locked grabs"));
  pnlLBorder = colorRow(locked, "pnlLBorder", "btnLBorder", "Border", 8, 20, 40, clBlack);
  pnlLFill = colorRow(locked, "pnlLFill", "btnLFill", "Fill", 112, 20, 32, clGray);
  udnGrabSize = spin("edtGrabSize", "udnGrabSize", "Grab handle size", 192, 114, 5, edtGrabSize);
  chbShowNonVisual = check("chbShowNonVisual", "Show non-visual components", 192, 142, false);
  btnOk = PlaceButton(this, "btnOk", "OK", 240, 168, mrOk);
  btnCancel = PlaceButton(this, "btnCancel", "Cancel", 321, 168, mrCancel);
  cldMain = new TColorDialog(this);
  cldMain->SetName(QStringLiteral("cldMain"));
}

// Keeps the designer for ChooseColor and Apply and loads its settings into the controls. Null is
// accepted: the controls stay as they are and Apply then does nothing.
void TfrmDesignerOptions::SetDesigner(TAdvCustomFormDesigner* Value) {
  FDesigner = Value;
  if (!Value) return;
  // A panel that takes its parent's background would not show the colour set on it.
  for (TPanel* panel : {pnlDesignerColor, pnlGridColor, pnlNBorder, pnlNFill, pnlLBorder,
                        pnlLFill})
    panel->SetParentBackground(false);
  // clNone is no colour that a panel could show, so the button face colour appears instead; for
  // the grid below it is the form's font colour.
  pnlDesignerColor->SetColor(Value->DesignerColor() == clNone ? clBtnFace
                                                              : Value->DesignerColor());
  pnlGridColor->SetColor(Value->GridColor() == clNone ? Font()->Color() : Value->GridColor());
  pnlNBorder->SetColor(Value->NormalGrabBorder());
  pnlNFill->SetColor(Value->NormalGrabFill());
  pnlLBorder->SetColor(Value->LockedGrabBorder());
  pnlLFill->SetColor(Value->LockedGrabFill());
  udnGridStep->SetPosition(Value->GridStep());
  chbDisplayGrid->SetChecked(Value->DisplayGrid());
  chbSnapToGrid->SetChecked(Value->SnapToGrid());
  udnGrabSize->SetPosition(Value->GrabSize());
  chbShowHint->SetChecked(Value->ShowMoveSizeHint());
  chbShowComponentHint->SetChecked(Value->ShowComponentHint());
  chbShowNonVisual->SetChecked(Value->ShowNonVisual());
}

// Changes only the panel; the designer gets the colour later, through Apply. Without a designer
// the dialog starts at the panel's present colour, and cancelling it leaves the panel unchanged.
void TfrmDesignerOptions::ChooseColor(TPanel* APanel) {
  TColor start = APanel->Color();
  // The dialog starts at the designer's colour, not at one chosen a moment ago.
  if (FDesigner) {
    if (APanel == pnlDesignerColor) start = FDesigner->DesignerColor();
    else if (APanel == pnlGridColor) start = FDesigner->GridColor();
    else if (APanel == pnlNBorder) start = FDesigner->NormalGrabBorder();
    else if (APanel == pnlNFill) start = FDesigner->NormalGrabFill();
    else if (APanel == pnlLBorder) start = FDesigner->LockedGrabBorder();
    else if (APanel == pnlLFill) start = FDesigner->LockedGrabFill();
  }
  cldMain->SetColor(start);
  if (cldMain->Execute()) APanel->SetColor(cldMain->Color());
}

void TfrmDesignerOptions::ColorButtonClick(TObject* Sender) {
  auto* button = static_cast<TControl*>(Sender);
  // The panel stands just left of its button.
  TWinControl* parent = button->Parent();
  // Looks among the button's siblings for a panel on the same row that ends at most 4 pixels left
  // of it. Two rows can share a line: for the Fill button at 170 in a grabs box, the Border panel
  // ends at 72, a gap of 98, and is passed over, while the Fill panel ends at 168 and matches.
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TPanel*>(parent->Controls(i)))
      if (panel->Top() == button->Top() && panel->Left() < button->Left() &&
          button->Left() - (panel->Left() + panel->Width()) <= 4) {
        ChooseColor(panel);
        return;
      }
}

// Writes all the settings back, changed or not. The OK button merely ends the dialog with mrOk, so
// whoever shows the dialog has to call this afterwards.
void TfrmDesignerOptions::Apply() {
  if (!FDesigner) return;
  FDesigner->SetDisplayGrid(chbDisplayGrid->Checked());
  FDesigner->SetSnapToGrid(chbSnapToGrid->Checked());
  FDesigner->SetGridStep(udnGridStep->Position());
  FDesigner->SetDesignerColor(pnlDesignerColor->Color());
  FDesigner->SetGridColor(pnlGridColor->Color());
  FDesigner->SetNormalGrabBorder(pnlNBorder->Color());
  FDesigner->SetNormalGrabFill(pnlNFill->Color());
  FDesigner->SetLockedGrabBorder(pnlLBorder->Color());
  FDesigner->SetLockedGrabFill(pnlLFill->Color());
  FDesigner->SetGrabSize(udnGrabSize->Position());
  FDesigner->SetShowMoveSizeHint(chbShowHint->Checked());
  FDesigner->SetShowComponentHint(chbShowComponentHint->Checked());
  FDesigner->SetShowNonVisual(chbShowNonVisual->Checked());
}

// ---- Control lists -------------------------------------------------------------------------

TfrmDesignerControlsEditor::TfrmDesignerControlsEditor(TComponent* AOwner) : TForm(AOwner, 0) {
  // The caption stays empty here; EditDesignerControlLists fills it with the designer's name.
  SetupDialog(this, "", 364, 177);
  rgrControls = Place<TRadioGroup>(this, this, "rgrControls", 8, 4, 262, 40);
  rgrControls->SetCaption(QStringLiteral("Controls"));
  rgrControls->SetColumns(3);
  for (const char* item : {"Locked", "Protected", "Transparent"})
    rgrControls->Items()->Add(QString::fromLatin1(item));
  rgrControls->SetItemIndex(0);
  // Bound only after the first index is set, so that setting it cannot run ShowCurrent before the
  // three lists exist.
  rgrControls->OnClick = Bind<&TfrmDesignerControlsEditor::KindClick>(this);
  // Loops over the addresses of the fields, so each new list can be stored in its field and named
  // after it. The lists share one place on the form, and ShowCurrent leaves just one of them
  // visible.
  for (TListBox** list : {&lsbLocked, &lsbProtected, &lsbTransparent}) {
    const char* name = list == &lsbLocked      ? "lsbLocked"
                       : list == &lsbProtected ? "lsbProtected"
                                               : "lsbTransparent";
    *list = Place<TListBox>(this, this, name, 8, 50, 262, 119);
    (*list)->SetSorted(true);
  }
  // With mrNone a click runs the handler and keeps the dialog open; the same holds for Delete and
  // Clear.
  btnAdd = PlaceButton(this, "btnAdd", "&Add...", 280, 50, mrNone);
  btnAdd->OnClick = Bind<&TfrmDesignerControlsEditor::AddClick>(this);
  btnDelete = PlaceButton(this, "btnDelete", "&Delete", 280, 80, mrNone);
  btnDelete->OnClick = Bind<&TfrmDesignerControlsEditor::DeleteClick>(this);
  btnClear = PlaceButton(this, "btnClear", "&Clear", 280, 110, mrNone);
  btnClear->OnClick = Bind<&TfrmDesignerControlsEditor::ClearClick>(this);
  btnOk = PlaceButton(this, "btnOk", "OK", 280, 8, mrOk);
  btnCancel = PlaceButton(this, "btnCancel", "Cancel", 280, 144, mrCancel);
}

// The cases follow the order of the radio items: 0 locked, 1 protected, 2 transparent. Any other
// index, such as -1 for no choice, falls back to the locked list, so the result is never null once
// the dialog is built.
TListBox* TfrmDesignerControlsEditor::CurrentList() const {
  switch (rgrControls->ItemIndex()) {
    case 1: return lsbProtected;
    case 2: return lsbTransparent;
    default: return lsbLocked;
  }
}

void TfrmDesignerControlsEditor::ShowCurrent() {
  for (TListBox* list : {lsbLocked, lsbProtected, lsbTransparent})
    list->SetVisible(list == CurrentList());
  TListBox* list = CurrentList();
  // Selects the first entry if none is selected, so Delete can be used at once. An empty list
  // keeps no selection.
  if (list->Items()->Count() > 0 && list->ItemIndex() < 0) list->SetItemIndex(0);
  UpdateButtons();
}

// The lists are filled after construction, so the visible list, its selection and the button
// states are worked out here, before the inherited step.
void TfrmDesignerControlsEditor::DoShow() {
  ShowCurrent();
  TForm::DoShow();
}

void TfrmDesignerControlsEditor::KindClick(TObject*) { ShowCurrent(); }

// Delete needs a selected entry, Clear just a non-empty list. Call this after any change to the
// entries, the selection or the kind of list.
void TfrmDesignerControlsEditor::UpdateButtons() {
  TListBox* list = CurrentList();
  btnDelete->SetEnabled(list->ItemIndex() >= 0);
  btnClear->SetEnabled(list->Items()->Count() > 0);
}

// Gathers the names that can still be added to the current list. A form with Button1 and a frame
// Frame1 holding Edit1 gives Button1, Frame1 and Frame1.Edit1. Only the current list is consulted,
// so a control named in one list is still offered for the others. Without a designer or a parent
// form the result is empty.
QStringList TfrmDesignerControlsEditor::Candidates() const {
  QStringList names;
  TCustomForm* form = FormDesigner ? FormDesigner->ParentForm() : nullptr;
  if (!form) return names;
  TStrings* listed = CurrentList()->Items();
  // A std::function, because the lambda has to call itself for nested frames and reaches itself by
  // reference.
  std::function<void(TComponent*, const String&)> collect = [&](TComponent* AOwner,
                                                               const String& APrefix) {
    for (int i = 0; i < AOwner->ComponentCount(); ++i) {
      TComponent* component = AOwner->Components(i);
      // A component without a name cannot be listed, and skipping it also skips what a nameless
      // frame contains. Designers are left out as they are not part of the edited content.
      if (dynamic_cast<TAdvCustomFormDesigner*>(component) || component->Name().isEmpty())
        continue;
      const String name = APrefix + component->Name();
      // A name already listed is not offered again, but the frame test below still runs: if Frame1
      // is listed, Frame1.Edit1 can be added on its own.
      if (listed->IndexOf(name) < 0) names << name;
      if (dynamic_cast<TCustomFrame*>(component)) collect(component, name + u'.');
    }
  };
  collect(form, String());
  return names;
}

// Adds the names without looking for duplicates; AddClick passes names from Candidates, which has
// already left out the listed ones. The lists are sorted, so the order of ANames does not matter.
void TfrmDesignerControlsEditor::AddNames(const QStringList& ANames) {
  TListBox* list = CurrentList();
  for (const String& name : ANames) list->Items()->Add(name);
  if (list->Items()->Count() > 0 && list->ItemIndex() < 0) list->SetItemIndex(0);
  UpdateButtons();
}

void TfrmDesignerControlsEditor::AddClick(TObject*) {
  // The picker has no owner, so the unique_ptr alone frees it on each way out.
  std::unique_ptr<TfrmDesignerAddControls> picker(new TfrmDesignerAddControls(nullptr));
  picker->lsbAddControls->Items()->AddStrings(Candidates());
  if (picker->ShowModal() != mrOk) return;
  // The chosen names must be copied out while the picker still exists. With nothing selected the
  // list is empty and AddNames adds nothing.
  QStringList chosen;
  TListBox* box = picker->lsbAddControls;
  for (int i = 0; i < box->Items()->Count(); ++i)
    if (box->Selected(i)) chosen << box->Items()->Strings(i);
  AddNames(chosen);
}

void TfrmDesignerControlsEditor::DeleteSelected() {
  TListBox* list = CurrentList();
  const int index = list->ItemIndex();
  if (index < 0) return;
  list->Items()->Delete(index);
  const int count = list->Items()->Count();
  // The selection stays at the same index, which now holds the next entry, or moves back if the
  // last one went: deleting index 2 of 3 leaves 2 entries, and min(2, 1) selects index 1. This
  // allows deleting several entries in a row.
  if (count > 0) list->SetItemIndex(std::min(index, count - 1));
  UpdateButtons();
}

void TfrmDesignerControlsEditor::ClearCurrent() { CurrentList()->Items()->Clear(); }

TfrmDesignerAddControls::TfrmDesignerAddControls(TComponent* AOwner) : TForm(AOwner, 0) {
  SetupDialog(this, "Add controls", 265, 177);
  lsbAddControls = Place<TListBox>(this, this, "lsbAddControls", 8, 8, 168, 161);
  // Candidates come in component order, frame contents included; sorting makes them easier to
  // find.
  lsbAddControls->SetSorted(true);
  lsbAddControls->SetMultiSelect(true);
  btnSelectAll = PlaceButton(this, "btnSelectAll", "Select &All", 184, 8, mrNone);
  btnSelectAll->OnClick = Bind<&TfrmDesignerAddControls::SelectAllClick>(this);
  btnOk = PlaceButton(this, "btnOk", "OK", 184, 112, mrOk);
  btnCancel = PlaceButton(this, "btnCancel", "Cancel", 184, 144, mrCancel);
}

// Done at show time because AddClick fills the list only after the picker is built.
void TfrmDesignerAddControls::DoShow() {
  if (lsbAddControls->Items()->Count() > 0 && lsbAddControls->ItemIndex() < 0)
    lsbAddControls->SetItemIndex(0);
  TForm::DoShow();
}

// Relies on the multi-select mode set in the constructor. The button has no modal result, so
// single entries can still be deselected before OK.
void TfrmDesignerAddControls::SelectAllClick(TObject*) {
  for (int i = 0; i < lsbAddControls->Items()->Count(); ++i)
    lsbAddControls->SetSelected(i, true);
}

// Returns true only when the lists were written back, and false for a null designer or a dialog
// closed other than by OK. DefaultList is the radio index of the list to show first: 0 locked, 1
// protected, 2 transparent.
bool EditDesignerControlLists(TAdvCustomFormDesigner* Designer, int DefaultList) {
  if (!Designer) return false;
  std::unique_ptr<TfrmDesignerControlsEditor> editor(new TfrmDesignerControlsEditor(Application));
  // Has to be set before the dialog is shown, as Candidates finds nothing to offer without it.
  editor->FormDesigner = Designer;
  String caption = Designer->Name();
  // A designer Designer1 owned by Form1 gives the caption Form1.Designer1.
  if (Designer->Owner()) caption = Designer->Owner()->Name() + u'.' + caption;
  editor->SetCaption(caption);
  editor->rgrControls->SetItemIndex(DefaultList);
  // The editor works on copies of the entries, so cancelling leaves the designer's lists as they
  // were.
  editor->lsbLocked->Items()->Assign(Designer->LockedControls());
  editor->lsbProtected->Items()->Assign(Designer->ProtectedControls());
  editor->lsbTransparent->Items()->Assign(Designer->TransparentControls());
  if (editor->ShowModal() != mrOk) return false;
  // All three lists are stored, whichever was visible, since the user may have switched between
  // them.
  Designer->SetLockedControls(editor->lsbLocked->Items());
  Designer->SetProtectedControls(editor->lsbProtected->Items());
  Designer->SetTransparentControls(editor->lsbTransparent->Items());
  return true;
}

}  // namespace orv
