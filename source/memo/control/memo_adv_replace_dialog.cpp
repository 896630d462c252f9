/*
 * Runs a replace window on the same plan as the find window: Execute has PrepareForm build a form
 * from the component's settings, and the form writes edits and option clicks back as they happen.
 * It handles two texts, the one searched for and its replacement, each with a one-line box, a
 * multi-line box and a history. A file-wide flag selects which pair of boxes is in use. Button
 * clicks pass through the component to the host's events, where the replacing is left to be done.
 * The range for Replace All is held as options of which at most one may be set, a rule SetOptions
 * enforces.
 */
#include "source/memo/control/memo_adv_replace_dialog.h"

#include "source/memo/control/memo_published.h"

#include "platform/classes/strings.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_find_layout.h"

#include <QMenu>

namespace orv {

// The default visible options below are built from bits: all bits up to fdovDirection are set,
// then the one for fdovAllOpenFiles is taken out. With a last value of 3 and an excluded value of
// 1 that would be 15 - 2 = 13, bits 0, 2 and 3. The loop in the TAdvReplaceDialog constructor
// yields the same set, and the two must stay equal.
ORV_IMPLEMENT_CLASS(TScrReplaceDlgForm, "ScrMemo")
ORV_IMPLEMENT_EVENT(TEditChangeEvent, "Sender", "AText")
ORV_IMPLEMENT_PUBLISHED(TAdvReplaceDialog, "ScrMemo",
  ORV_PROPERTY(AutoHistory, AutoHistory, AutoHistory).Default(true),
  ORV_PROPERTY(BorderStyle, BorderStyle, BorderStyle).Default(bsDialog),
  ORV_READONLY(FindList, FindList),
  ORV_PROPERTY(FindText, FindText, SetFindText),
  ORV_PROPERTY(Options, Options, SetOptions)
      .Default(TAdvReplaceDialog::TAdvReplaceDialogOptions{
          TAdvReplaceDialog::fdoMoreEnabled, TAdvReplaceDialog::fdoFindEnabled,
          TAdvReplaceDialog::fdoReplaceAllEnabled, TAdvReplaceDialog::fdoReplaceEnabled,
          TAdvReplaceDialog::fdoCloseEnabled, TAdvReplaceDialog::fdoDown}),
  ORV_PROPERTY(Position, Position, Position).Default(poScreenCenter),
  ORV_READONLY(ReplaceList, ReplaceList),
  ORV_PROPERTY(ReplaceText, ReplaceText, SetReplaceText),
  ORV_PROPERTY(UILanguage, UILanguageObject, SetUILanguageObject),
  ORV_PROPERTY(VisibleOptions, VisibleOptions, SetVisibleOptions)
      .Default(TAdvReplaceDialog::TAdvReplaceDialogVisibleOptions::FromBits(
          (1u << (TAdvReplaceDialog::fdovDirection + 1)) - 1 -
          (1u << TAdvReplaceDialog::fdovAllOpenFiles))),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnFind, OnFind, OnFind),
  ORV_PROPERTY(OnFindEditChange, OnFindEditChange, OnFindEditChange),
  ORV_PROPERTY(OnReplace, OnReplace, OnReplace),
  ORV_PROPERTY(OnReplaceAll, OnReplaceAll, OnReplaceAll),
  ORV_PROPERTY(OnReplaceEditChange, OnReplaceEditChange, OnReplaceEditChange),
  ORV_PROPERTY(OnShow, OnShow, OnShow))

using TROption = TAdvReplaceDialog::TAdvReplaceDialogOption;
using TRVisible = TAdvReplaceDialog::TAdvFindDialogVisibleOption;

namespace {

// Shared by the replace forms and separate from the find forms' flag, so expanding one kind of
// window does not affect the other.
bool ReplaceFormsExpanded = false;

}  // namespace

// An ampersand marks a caption's shortcut letter. CurrentFile, Selection and AllOpenFiles name the
// items of the range group, and ReplaceAllRange is the heading above them.
TReplaceUILanguage TReplaceUILanguage::Defaults() {
  TReplaceUILanguage t;
  t.ReplaceCaption = QStringLiteral("Replace");
  t.CaseSensitive = QStringLiteral("&Case sensitive");
  t.Expression = QStringLiteral("E&xpression");
  t.WholeWordOnly = QStringLiteral("&Whole word Only");
  t.WrapAtEndOfFile = QStringLiteral("Wrap at the end of file");
  t.Find = QStringLiteral("&Find");
  t.FindWhat = QStringLiteral("Find what:");
  t.ReplaceWith = QStringLiteral("Replace with:");
  t.ReplaceAll = QStringLiteral("Replace &All");
  t.Replace = QStringLiteral("&Replace");
  t.Close = QStringLiteral("&Close");
  t.More = QStringLiteral("Mor&e");
  t.Less = QStringLiteral("L&ess");
  t.Selection = QStringLiteral("&Selection");
  t.CurrentFile = QStringLiteral("Curre&nt File");
  t.AllOpenFiles = QStringLiteral("All &open files");
  t.ReplaceAllRange = QStringLiteral("Replace all range");
  t.Direction = QStringLiteral("&Direction");
  t.Up = QStringLiteral("Up");
  t.Down = QStringLiteral("Down");
  return t;
}

// ---- the window ---------------------------------------------------------------------------------

TScrReplaceDlgForm::TScrReplaceDlgForm(TComponent* AOwner) : TForm(AOwner, 0) {
  SetCaption(QStringLiteral("Replace"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientWidth(447);
  SetClientHeight(418);

  Label1 = Place<TLabel>(this, "Label1", 16, 16, 51, 13);
  Label1->SetCaption(QStringLiteral("Find what:"));
  SpeedButton1 = Place<TSpeedButton>(this, "SpeedButton1", 335, 12, 20, 22);
  SpeedButton1->SetVisible(false);
  Label2 = Place<TLabel>(this, "Label2", 16, 206, 51, 13);
  Label2->SetCaption(QStringLiteral("Find what:"));
  Label3 = Place<TLabel>(this, "Label3", 16, 43, 65, 13);
  Label3->SetCaption(QStringLiteral("Replace with:"));
  Label4 = Place<TLabel>(this, "Label4", 18, 310, 65, 13);
  Label4->SetCaption(QStringLiteral("Replace with:"));
  ComboBox1 = Place<TComboBox>(this, "ComboBox1", 87, 13, 242, 21);
  ComboBox1->OnChange = Bind<&TScrReplaceDlgForm::ComboBox1Change>(this);
  // Leaving the box stores its text again, which covers a change that raised no change event.
  ComboBox1->OnExit = Bind<&TScrReplaceDlgForm::ComboBox1Change>(this);
  ComboBox2 = Place<TComboBox>(this, "ComboBox2", 87, 40, 242, 21);
  ComboBox2->OnChange = Bind<&TScrReplaceDlgForm::ComboBox2Change>(this);
  FindBtn = PlaceButton(this, "FindBtn", "&Find", 358, 11, 75, 25);
  FindBtn->SetDefault(true);
  FindBtn->OnClick = Bind<&TScrReplaceDlgForm::FindBtnClick>(this);
  ReplaceBtn = PlaceButton(this, "ReplaceBtn", "&Replace", 358, 42, 75, 25);
  ReplaceBtn->OnClick = Bind<&TScrReplaceDlgForm::ReplaceBtnClick>(this);
  ReplaceAllBtn = PlaceButton(this, "ReplaceAllBtn", "Replace &All", 358, 73, 75, 25);
  ReplaceAllBtn->OnClick = Bind<&TScrReplaceDlgForm::ReplaceAllBtnClick>(this);
  const TNotifyEvent boxClick = Bind<&TScrReplaceDlgForm::CheckBoxClick>(this);
  CheckBox1 = PlaceCheck(this, "CheckBox1", "&Case sensitive", 16, 70, 130, boxClick);
  CheckBox2 = PlaceCheck(this, "CheckBox2", "Regular e&xpression", 16, 93, 130, boxClick);
  // The numbering skips 3. Boxes 4 and 5 stand for the same options as the boxes of those numbers
  // in the find window.
  CheckBox4 = PlaceCheck(this, "CheckBox4", "&Whole word Only", 152, 70, 138, boxClick);
  CheckBox5 = PlaceCheck(this, "CheckBox5", "Wrap at the end of file", 152, 93, 200, boxClick);
  // The order of the items carries meaning: RangeGroupClick turns index 0, 1 or 2 into current
  // file, selection or all open files.
  RangeGroup = Place<TRadioGroup>(this, "RangeGroup", 16, 162, 274, 37);
  RangeGroup->SetCaption(QStringLiteral("Ran&ge"));
  RangeGroup->SetColumns(3);
  RangeGroup->Items()->Add(QStringLiteral("Curre&nt file"));
  RangeGroup->Items()->Add(QStringLiteral("&Selection"));
  RangeGroup->Items()->Add(QStringLiteral("All &open files"));
  // Selected before OnClick is bound, so this first choice does not count as a click by the user.
  RangeGroup->SetItemIndex(0);
  RangeGroup->OnClick = Bind<&TScrReplaceDlgForm::RangeGroupClick>(this);
  MoreBtn = PlaceButton(this, "MoreBtn", "Mor&e", 296, 174, 59, 25);
  MoreBtn->OnClick = Bind<&TScrReplaceDlgForm::MoreBtnClick>(this);
  CloseBtn = PlaceButton(this, "CloseBtn", "&Close", 358, 174, 75, 25);
  CloseBtn->SetCancel(true);
  CloseBtn->OnClick = Bind<&TScrReplaceDlgForm::CloseBtnClick>(this);
  Memo1 = Place<TMemo>(this, "Memo1", 16, 224, 415, 84);
  Memo1->OnChange = Bind<&TScrReplaceDlgForm::Memo1Change>(this);
  Memo2 = Place<TMemo>(this, "Memo2", 18, 328, 415, 84);
  // Text typed in the multi-line box is the text replaced with, as the one-line box's is.
  Memo2->OnChange = Bind<&TScrReplaceDlgForm::Memo2Change>(this);
  DirGroup = PlaceDirection(this, 16, 116, 274, 40);
  DirGroup->OnClick = Bind<&TScrReplaceDlgForm::DirGroupClick>(this);
  // Tab order follows this list, 0 for ComboBox1 to 14 for DirGroup, whatever the order of
  // creation.
  int tab = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           ComboBox1, ComboBox2, FindBtn, ReplaceBtn, ReplaceAllBtn, CheckBox1, CheckBox2,
           CheckBox4, CheckBox5, RangeGroup, MoreBtn, CloseBtn, Memo1, Memo2, DirGroup})
    c->SetTabOrder(tab++);
  // The menu of the find window's pieces; nothing here opens it.
  PopupMenu1 = ExpressionMenu(this, {});
  OnShow = Bind<&TScrReplaceDlgForm::FormShow>(this);

  // FormCreate: collapsed.
  ReplaceFormsExpanded = false;
  // A first collapsed height; PrepareForm sets the final one once it knows whether the direction
  // group shows.
  SetHeight(FindFormHeight(this, 105, 0));
  for (TControl* c : std::initializer_list<TControl*>{Label2, Memo1, Label4, Memo2})
    c->SetVisible(false);
}

bool TScrReplaceDlgForm::Expanded() { return ReplaceFormsExpanded; }

// The flag chooses the box, so the answer can change when MoreBtnClick flips it, without any
// typing.
String TScrReplaceDlgForm::FindText() const {
  return ReplaceFormsExpanded ? Memo1->Lines()->Text() : ComboBox1->Text();
}

void TScrReplaceDlgForm::SetFindText(const String& Value) {
  if (ReplaceFormsExpanded) Memo1->Lines()->SetText(Value);
  else ComboBox1->SetText(Value);
}

String TScrReplaceDlgForm::ReplaceText() const {
  return ReplaceFormsExpanded ? Memo2->Lines()->Text() : ComboBox2->Text();
}

// Follows the same flag as SetFindText, so both texts always go to the same layout.
void TScrReplaceDlgForm::SetReplaceText(const String& Value) {
  if (ReplaceFormsExpanded) Memo2->Lines()->SetText(Value);
  else ComboBox2->SetText(Value);
}

// Calls the toggle just when the option and the current state differ, since a call with both equal
// would switch the window the wrong way.
void TScrReplaceDlgForm::FormShow(TObject*) {
  if (!FDialog) return;
  const bool wanted = FDialog->Options().Contains(TAdvReplaceDialog::fdoMoreExpanded);
  if (wanted != ReplaceFormsExpanded) MoreBtnClick(MoreBtn);
}

// The base class handles the close first. FOnClose then leads to FormClosed, where both histories
// are updated.
void TScrReplaceDlgForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  if (FOnClose) FOnClose(this);
}

// The handler gets the text by reference, and what it leaves there is what the caller stores in
// the dialog.
void TScrReplaceDlgForm::DoFindEditChange(String& AText) {
  if (FOnFindEditChange) FOnFindEditChange(this, AText);
}

void TScrReplaceDlgForm::DoReplaceEditChange(String& AText) {
  if (FOnReplaceEditChange) FOnReplaceEditChange(this, AText);
}

// Looks at the stored search text alone. The replacement plays no part, so an empty one, which
// amounts to deleting each match, leaves the buttons enabled. Callers must store a new search text
// before calling this.
void TScrReplaceDlgForm::UpdateButtons() {
  if (!FDialog) return;
  const bool text = !FDialog->FindText().isEmpty();
  const auto options = FDialog->Options();
  FindBtn->SetEnabled(text && options.Contains(TAdvReplaceDialog::fdoFindEnabled));
  ReplaceBtn->SetEnabled(text && options.Contains(TAdvReplaceDialog::fdoReplaceEnabled));
  ReplaceAllBtn->SetEnabled(text && options.Contains(TAdvReplaceDialog::fdoReplaceAllEnabled));
}

// Switches both texts between one-line and multi-line boxes. The state on entry picks the branch
// and the flag is flipped last, so FindText and ReplaceText change over together at the end.
void TScrReplaceDlgForm::MoreBtnClick(TObject*) {
  const bool direction = DirGroup->Visible();
  const bool wasExpanded = ReplaceFormsExpanded;
  // With no dialog attached the set starts empty and is never stored; the controls still switch.
  auto options = FDialog ? FDialog->Options() : TAdvReplaceDialog::TAdvReplaceDialogOptions{};
  if (wasExpanded) {
    MoreBtn->SetCaption(FDialog ? FDialog->UILanguage().More : QStringLiteral("Mor&e"));
    SetHeight(FindFormHeight(this, direction ? 142 : 111, 0));
    options.Exclude(TAdvReplaceDialog::fdoMoreExpanded);
    for (TControl* c : std::initializer_list<TControl*>{Label2, Memo1, Label4, Memo2})
      c->SetVisible(false);
  } else {
    // The two memos are governed separately, so a host can offer a multi-line search text without
    // a multi-line replacement, or the reverse.
    Label2->SetVisible(FMemoFindVisible);
    Memo1->SetVisible(FMemoFindVisible);
    Label4->SetVisible(FMemoReplaceVisible);
    Memo2->SetVisible(FMemoReplaceVisible);
    SetHeight(FindFormHeight(this, direction ? 274 : 243, 0));
    MoreBtn->SetCaption(FDialog ? FDialog->UILanguage().Less : QStringLiteral("L&ess"));
    options.Include(TAdvReplaceDialog::fdoMoreExpanded);
  }
  // Stores the new fdoMoreExpanded state. The range options in the set are passed back as they
  // were read.
  if (FDialog) FDialog->SetOptions(options);
  // The value is the old state: collapsing from expanded enables the one-line controls again, and
  // expanding disables them.
  for (TControl* c : std::initializer_list<TControl*>{Label1, ComboBox1, Label3, ComboBox2})
    c->SetEnabled(wasExpanded);
  ReplaceFormsExpanded = !wasExpanded;
}

// The host's handler may alter the text, the dialog then stores it, and UpdateButtons reads the
// stored value, so the three steps cannot be swapped.
void TScrReplaceDlgForm::ComboBox1Change(TObject*) {
  String text = ComboBox1->Text();
  DoFindEditChange(text);
  if (FDialog) FDialog->SetFindText(text);
  UpdateButtons();
}

// Does not call UpdateButtons, because no button depends on the replacement text.
void TScrReplaceDlgForm::ComboBox2Change(TObject*) {
  String text = ComboBox2->Text();
  DoReplaceEditChange(text);
  if (FDialog) FDialog->SetReplaceText(text);
}

void TScrReplaceDlgForm::Memo2Change(TObject*) {
  String text = Memo2->Lines()->Text();
  DoReplaceEditChange(text);
  if (FDialog) FDialog->SetReplaceText(text);
}

void TScrReplaceDlgForm::Memo1Change(TObject*) {
  String text = Memo1->Lines()->Text();
  DoFindEditChange(text);
  if (FDialog) FDialog->SetFindText(text);
  UpdateButtons();
}

void TScrReplaceDlgForm::CheckBoxClick(TObject* Sender) {
  if (!FDialog) return;
  // A box added to the form needs a row here, or its clicks are not matched to an option, and
  // another row in PrepareForm to be filled in.
  const std::pair<TCheckBox*, TROption> boxes[] = {
      {CheckBox1, TAdvReplaceDialog::fdoCaseSensitive},
      {CheckBox2, TAdvReplaceDialog::fdoExpression},
      {CheckBox4, TAdvReplaceDialog::fdoWholeWordOnly},
      {CheckBox5, TAdvReplaceDialog::fdoWrapAtEndOfFile}};
  auto options = FDialog->Options();
  TakeBoxOption(options, boxes, Sender);
  FDialog->SetOptions(options);
}

// The index is translated into fdoDown being present or absent; there is no separate option for
// up.
void TScrReplaceDlgForm::DirGroupClick(TObject*) {
  if (!FDialog) return;
  auto options = FDialog->Options();
  TakeDirection(options, TAdvReplaceDialog::fdoDown, DirGroup->ItemIndex());
  FDialog->SetOptions(options);
}

void TScrReplaceDlgForm::RangeGroupClick(TObject*) {
  if (!FDialog) return;
  auto options = FDialog->Options();
  // All three go before one is added, because SetOptions refuses a set with two ranges. If
  // fdoCurrentFile stayed in while fdoSelection was added, the count would be 2 and the click
  // would have no effect.
  options.Exclude(TAdvReplaceDialog::fdoCurrentFile);
  options.Exclude(TAdvReplaceDialog::fdoSelection);
  options.Exclude(TAdvReplaceDialog::fdoAllOpenFiles);
  switch (RangeGroup->ItemIndex()) {
    case 0: options.Include(TAdvReplaceDialog::fdoCurrentFile); break;
    case 1: options.Include(TAdvReplaceDialog::fdoSelection); break;
    case 2: options.Include(TAdvReplaceDialog::fdoAllOpenFiles); break;
    // With no item selected no range option remains, a set SetOptions accepts.
    default: break;
  }
  FDialog->SetOptions(options);
}

// Unlike the find window, this one stays open after a search.
void TScrReplaceDlgForm::FindBtnClick(TObject*) {
  if (FOnFind) FOnFind(this);
}

void TScrReplaceDlgForm::ReplaceBtnClick(TObject*) {
  if (FOnReplace) FOnReplace(this);
}

void TScrReplaceDlgForm::ReplaceAllBtnClick(TObject*) {
  if (FOnReplaceAll) FOnReplaceAll(this);
}

// Takes the normal close path, so DoClose runs and the histories are updated as for any other
// close.
void TScrReplaceDlgForm::CloseBtnClick(TObject*) { Close(); }

// ---- the component --------------------------------------------------------------------------------

TAdvReplaceDialog::TAdvReplaceDialog(TComponent* AOwner)
    : TComponent(AOwner),
      FOptions{fdoMoreEnabled, fdoFindEnabled, fdoReplaceAllEnabled, fdoReplaceEnabled,
               fdoCloseEnabled, fdoDown},
      FFindList(std::make_unique<TStringList>()),
      FReplaceList(std::make_unique<TStringList>()),
      FUILanguageObject(std::make_unique<scrmemo::TReplaceUILanguage>(this)) {
  // Relies on fdovDirection being the last value: an option declared after it would be left out
  // here.
  for (int i = 0; i <= int(fdovDirection); ++i)
    if (i != fdovAllOpenFiles) FVisibleOptions.Include(TRVisible(i));
  // Outside that case the texts stay empty until the host or the stored properties fill them.
  if (IsNewInDesigner(this)) FUILanguage = TReplaceUILanguage::Defaults();
}

TAdvReplaceDialog::~TAdvReplaceDialog() = default;

// The dialog keeps its own object and copies the contents of Value into it, so the caller still
// owns Value.
void TAdvReplaceDialog::SetUILanguageObject(scrmemo::TReplaceUILanguage* Value) {
  if (Value != FUILanguageObject.get()) FUILanguageObject->Assign(Value);
}

// Refuses a set that names more than one range. The whole set is dropped without notice, including
// changes unrelated to the range, and the old options stay. A set with fdoSelection alone counts 1
// and is stored; adding fdoAllOpenFiles makes 2 and nothing changes. No range at all is allowed.
void TAdvReplaceDialog::SetOptions(TAdvReplaceDialogOptions Value) {
  const int ranges = int(Value.Contains(fdoCurrentFile)) + int(Value.Contains(fdoSelection)) +
                     int(Value.Contains(fdoAllOpenFiles));
  if (ranges > 1) return;
  FOptions = Value;
}

TScrReplaceDlgForm* TAdvReplaceDialog::CreateForm(TComponent* AOwner) {
  return new TScrReplaceDlgForm(AOwner);
}

// Creates a form owned by this dialog and fills it from the stored settings. The form's
// constructor has just set the collapsed state, so the layout work here can count on the one-line
// boxes being in use.
TScrReplaceDlgForm* TAdvReplaceDialog::PrepareForm() {
  TScrReplaceDlgForm* f = CreateForm(this);
  FFrm = f;
  f->FDialog = this;
  // Both texts go in before the edit events are bound below, so filling the boxes cannot reach the
  // host's edit handlers.
  f->SetReplaceText(FReplaceText);
  f->SetFindText(FFindText);
  f->FOnClose = Bind<&TAdvReplaceDialog::FormClosed>(this);
  // Replaces the FormShow handler the form's constructor had set.
  f->OnShow = Bind<&TAdvReplaceDialog::FormShown>(this);
  f->FOnReplace = Bind<&TAdvReplaceDialog::FormReplace>(this);
  f->FOnReplaceAll = Bind<&TAdvReplaceDialog::FormReplaceAll>(this);
  f->FOnFind = Bind<&TAdvReplaceDialog::FormFind>(this);
  f->FOnFindEditChange = Bind<&TAdvReplaceDialog::FormFindEditChange>(this);
  f->FOnReplaceEditChange = Bind<&TAdvReplaceDialog::FormReplaceEditChange>(this);

  const struct {
    TCheckBox* Box;
    TROption Checked;
    TRVisible Visible;
    String Caption;
  } boxes[] = {
      {f->CheckBox1, fdoCaseSensitive, fdovCaseSensitive, FUILanguage.CaseSensitive},
      {f->CheckBox2, fdoExpression, fdovExpression, FUILanguage.Expression},
      {f->CheckBox4, fdoWholeWordOnly, fdovWholeWordOnly, FUILanguage.WholeWordOnly},
      {f->CheckBox5, fdoWrapAtEndOfFile, fdovWrapAtEndOfFile, FUILanguage.WrapAtEndOfFile}};
  // Each row carries a box with its two options and its caption, so rows can be added or reordered
  // without touching anything else here.
  for (const auto& b : boxes) {
    b.Box->SetChecked(FOptions.Contains(b.Checked));
    b.Box->SetVisible(FVisibleOptions.Contains(b.Visible));
    b.Box->SetCaption(b.Caption);
  }
  const TFindButtonSetup<TROption, TRVisible> buttons[] = {
      {f->FindBtn, fdoFindEnabled, fdovFind, FUILanguage.Find},
      {f->ReplaceBtn, fdoReplaceEnabled, fdovReplace, FUILanguage.Replace},
      {f->ReplaceAllBtn, fdoReplaceAllEnabled, fdovReplaceAll, FUILanguage.ReplaceAll},
      {f->CloseBtn, fdoCloseEnabled, fdovClose, FUILanguage.Close},
      {f->MoreBtn, fdoMoreEnabled, fdovMore, FUILanguage.More}};
  SetUpButtons(FOptions, FVisibleOptions, buttons);

  // The range items that are not wanted go, from the last; the others are named by position.
  TStrings* range = f->RangeGroup->Items();
  // With the default visible options only item 2 goes, which leaves the current file at 0 and the
  // selection at 1.
  if (!FVisibleOptions.Contains(fdovAllOpenFiles)) range->Delete(2);
  if (!FVisibleOptions.Contains(fdovSelection)) range->Delete(1);
  if (!FVisibleOptions.Contains(fdovCurrentFile)) range->Delete(0);
  // A group with no items left is hidden even when fdovReplaceAllRange asks for it.
  f->RangeGroup->SetVisible(FVisibleOptions.Contains(fdovReplaceAllRange) && range->Count() > 0);
  f->RangeGroup->SetCaption(FUILanguage.ReplaceAllRange);
  const String names[] = {FUILanguage.CurrentFile, FUILanguage.Selection,
                          FUILanguage.AllOpenFiles};
  for (int i = 0; i < range->Count() && i < 3; ++i) range->SetStrings(i, names[i]);
  // At most one of these options is set, thanks to SetOptions. With none set, as in a new dialog,
  // the selection is not touched.
  if (FOptions.Contains(fdoCurrentFile)) f->RangeGroup->SetItemIndex(0);
  else if (FOptions.Contains(fdoSelection)) f->RangeGroup->SetItemIndex(1);
  else if (FOptions.Contains(fdoAllOpenFiles)) f->RangeGroup->SetItemIndex(2);

  f->Label1->SetCaption(FUILanguage.FindWhat);
  f->Label2->SetCaption(FUILanguage.FindWhat);
  f->Label3->SetCaption(FUILanguage.ReplaceWith);
  f->Label4->SetCaption(FUILanguage.ReplaceWith);
  // Both pairs are passed in one call, after the translated captions are in place, since those
  // decide how much room the labels take.
  ClearOfLabels({f->Label1, f->Label3}, {f->ComboBox1, f->ComboBox2});
  // In this style the user picks from the history and cannot type a new text.
  if (FOptions.Contains(fdoFindList)) f->ComboBox1->SetStyle(csDropDownList);
  if (FOptions.Contains(fdoReplaceList)) f->ComboBox2->SetStyle(csDropDownList);
  f->ComboBox1->Items()->Assign(FFindList.get());
  f->ComboBox2->Items()->Assign(FReplaceList.get());
  f->ComboBox1->SetVisible(FVisibleOptions.Contains(fdovFindCombo));
  f->ComboBox2->SetVisible(FVisibleOptions.Contains(fdovReplaceCombo));
  // Kept for MoreBtnClick, which shows the memos on expanding; until then they stay hidden.
  f->FMemoFindVisible = FVisibleOptions.Contains(fdovFindMemo);
  f->FMemoReplaceVisible = FVisibleOptions.Contains(fdovReplaceMemo);
  const bool direction = FVisibleOptions.Contains(fdovDirection);
  f->DirGroup->SetVisible(direction);
  SetDirectionTexts(f->DirGroup, FUILanguage.Direction, FUILanguage.Down, FUILanguage.Up);
  f->SetHeight(FindFormHeight(f, direction ? 145 : 114, direction ? 236 : 185));
  // Everything below the direction group moves up by 50 when the group is absent: the buttons from
  // 174 to 124, the range group from 162 to 112, the first memo from 224 to 174. The find window
  // need not move its buttons, as they sit above its direction group.
  if (!direction)
    for (TControl* c : std::initializer_list<TControl*>{f->MoreBtn, f->CloseBtn, f->RangeGroup,
                                                        f->Memo1, f->Memo2, f->Label2,
                                                        f->Label4})
      c->SetTop(c->Top() - 50);
  f->SetCaption(FUILanguage.ReplaceCaption);
  return f;
}

// Builds a new form on each call. UpdateButtons follows PrepareForm so that an empty search text
// disables the buttons before the window appears. The return value is true in every case, whatever
// the user goes on to do.
bool TAdvReplaceDialog::Execute() {
  TScrReplaceDlgForm* f = PrepareForm();
  f->UpdateButtons();
  ShowFindWindow(f, Owner(), BorderStyle, Position);
  return true;
}

// Uses the texts stored in the dialog, including any change made by the edit handlers. Both
// histories are complete before the host's OnClose runs, and with AutoHistory off neither list is
// touched.
void TAdvReplaceDialog::FormClosed(TObject* Sender) {
  if (AutoHistory) {
    RememberText(FFindList.get(), FFindText);
    RememberText(FReplaceList.get(), FReplaceText);
  }
  if (OnClose) OnClose(Sender);
}

// The form's Sender is replaced by the dialog, as in the two edit events below.
void TAdvReplaceDialog::FormShown(TObject*) {
  if (OnShow) OnShow(this);
}

// Passes the form on as Sender, so a handler can reach the window the click came from; replace,
// replace all and close do the same.
void TAdvReplaceDialog::FormFind(TObject* Sender) {
  if (OnFind) OnFind(Sender);
}

void TAdvReplaceDialog::FormReplace(TObject* Sender) {
  if (OnReplace) OnReplace(Sender);
}

void TAdvReplaceDialog::FormReplaceAll(TObject* Sender) {
  if (OnReplaceAll) OnReplaceAll(Sender);
}

void TAdvReplaceDialog::FormFindEditChange(TObject*, String& AText) {
  if (OnFindEditChange) OnFindEditChange(this, AText);
}

// Hands on the reference itself, so a host's change to AText travels back through the form's
// handler into ReplaceText.
void TAdvReplaceDialog::FormReplaceEditChange(TObject*, String& AText) {
  if (OnReplaceEditChange) OnReplaceEditChange(this, AText);
}

}  // namespace orv
