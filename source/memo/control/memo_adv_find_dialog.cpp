/*
 * Builds a find window from the settings kept in a component and passes the user's actions back to
 * the host as events. Execute has PrepareForm create and fill a form, and from then on each edit
 * or option click in the form is written straight back into the component. The component's text
 * and options are therefore the ones to trust, not the controls. Button clicks travel from the
 * form's private events to the component's forwarding methods and on to the host's handlers. A
 * file-wide flag, reset by the form's constructor, decides which of the two text boxes is in use.
 */
#include "source/memo/control/memo_adv_find_dialog.h"

#include "source/memo/control/memo_published.h"

#include "platform/classes/strings.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_find_layout.h"

#include <QMenu>

#include <cmath>

namespace orv {

// The default option sets published below repeat the sets the TAdvFindDialog constructor starts
// with. Change both together, or the declared default no longer describes a fresh dialog.
ORV_IMPLEMENT_CLASS(TScrFindDlgForm, "ScrMemo")
ORV_IMPLEMENT_EVENT(TFindEditChangeEvent, "Sender", "AText")
ORV_IMPLEMENT_PUBLISHED(TAdvFindDialog, "ScrMemo",
  ORV_PROPERTY(AutoHistory, AutoHistory, AutoHistory).Default(true),
  ORV_PROPERTY(BorderStyle, BorderStyle, BorderStyle).Default(bsDialog),
  ORV_READONLY(FindList, FindList),
  ORV_PROPERTY(FindText, FindText, SetFindText),
  ORV_PROPERTY(Options, Options, SetOptions)
      .Default(TAdvFindDialog::TAdvFindDialogOptions{
          TAdvFindDialog::fdoMoreEnabled, TAdvFindDialog::fdoSetMarkerEnabled,
          TAdvFindDialog::fdoPreviousEnabled, TAdvFindDialog::fdoFindEnabled,
          TAdvFindDialog::fdoCloseEnabled, TAdvFindDialog::fdoDown}),
  ORV_PROPERTY(Position, Position, Position).Default(poScreenCenter),
  ORV_PROPERTY(UILanguage, UILanguageObject, SetUILanguageObject),
  ORV_PROPERTY(VisibleOptions, VisibleOptions, SetVisibleOptions)
      .Default(TAdvFindDialog::TAdvFindDialogVisibleOptions{
          TAdvFindDialog::fdovCaseSensitive, TAdvFindDialog::fdovExpression,
          TAdvFindDialog::fdovCloseIfFound, TAdvFindDialog::fdovWholeWordOnly,
          TAdvFindDialog::fdovWrapAtEndOfFile, TAdvFindDialog::fdovPrevious,
          TAdvFindDialog::fdovFind, TAdvFindDialog::fdovClose, TAdvFindDialog::fdovFindCombo,
          TAdvFindDialog::fdovFindMemo, TAdvFindDialog::fdovDirection}),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnFind, OnFind, OnFind),
  ORV_PROPERTY(OnFindEditChange, OnFindEditChange, OnFindEditChange),
  ORV_PROPERTY(OnFindPrevious, OnFindPrevious, OnFindPrevious),
  ORV_PROPERTY(OnSetMarker, OnSetMarker, OnSetMarker),
  ORV_PROPERTY(OnShow, OnShow, OnShow))

using TOption = TAdvFindDialog::TAdvFindDialogOption;
using TVisible = TAdvFindDialog::TAdvFindDialogVisibleOption;

namespace {

// One state for every find form: whether the multi-line find text shows.
bool FindFormsExpanded = false;

}  // namespace

// An ampersand marks the letter that works as the keyboard shortcut. More and Less are two
// captions for one button, swapped by MoreBtnClick.
TFindUILanguage TFindUILanguage::Defaults() {
  TFindUILanguage t;
  t.FindCaption = QStringLiteral("Find");
  t.CloseIfFound = QStringLiteral("Cl&ose if Found");
  t.CaseSensitive = QStringLiteral("&Case sensitive");
  t.Expression = QStringLiteral("E&xpression");
  t.WholeWordOnly = QStringLiteral("&Whole word only");
  t.WrapAtEndOfFile = QStringLiteral("Wrap at the end of file");
  t.ContinueToNextFile = QStringLiteral("Continue to next file");
  t.Find = QStringLiteral("&Find");
  t.FindWhat = QStringLiteral("Find what:");
  t.SetMarker = QStringLiteral("Set &Marker");
  t.Previous = QStringLiteral("&Previous");
  t.Close = QStringLiteral("&Close");
  t.More = QStringLiteral("Mor&e");
  t.Less = QStringLiteral("L&ess");
  t.Direction = QStringLiteral("&Direction");
  t.Up = QStringLiteral("Up");
  t.Down = QStringLiteral("Down");
  return t;
}

// ---- the window ---------------------------------------------------------------------------------

TScrFindDlgForm::TScrFindDlgForm(TComponent* AOwner) : TForm(AOwner, 0) {
  SetCaption(QStringLiteral("Find"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientWidth(445);
  SetClientHeight(287);

  Label1 = Place<TLabel>(this, "Label1", 16, 16, 51, 13);
  Label1->SetCaption(QStringLiteral("F&ind what:"));
  SpeedButton1 = Place<TSpeedButton>(this, "SpeedButton1", 335, 12, 20, 22);
  SpeedButton1->SetVisible(false);
  SpeedButton1->OnClick = Bind<&TScrFindDlgForm::SpeedButton1Click>(this);
  Label2 = Place<TLabel>(this, "Label2", 16, 174, 51, 13);
  Label2->SetCaption(QStringLiteral("Find w&hat:"));
  ComboBox1 = Place<TComboBox>(this, "ComboBox1", 80, 13, 249, 21);
  ComboBox1->OnChange = Bind<&TScrFindDlgForm::ComboBox1Change>(this);
  // Leaving the box runs the same handler as typing, so the dialog holds the box's text even after
  // a change that raised no change event.
  ComboBox1->OnExit = Bind<&TScrFindDlgForm::ComboBox1Change>(this);
  Label1->SetFocusControl(ComboBox1);
  FindBtn = PlaceButton(this, "FindBtn", "&Find", 358, 11, 75, 25);
  FindBtn->SetDefault(true);
  FindBtn->OnClick = Bind<&TScrFindDlgForm::FindBtnClick>(this);
  PrevBtn = PlaceButton(this, "PrevBtn", "&Previous", 358, 38, 75, 25);
  PrevBtn->OnClick = Bind<&TScrFindDlgForm::PrevBtnClick>(this);
  Marker = PlaceButton(this, "Marker", "Set &Marker", 358, 64, 75, 25);
  Marker->OnClick = Bind<&TScrFindDlgForm::MarkerClick>(this);
  // The six boxes share one handler, which tells them apart by Sender.
  const TNotifyEvent boxClick = Bind<&TScrFindDlgForm::CheckBoxClick>(this);
  CheckBox1 = PlaceCheck(this, "CheckBox1", "&Case sensitive", 16, 46, 130, boxClick);
  CheckBox2 = PlaceCheck(this, "CheckBox2", "Regular e&xpression", 16, 69, 130, boxClick);
  CheckBox3 = PlaceCheck(this, "CheckBox3", "Cl&ose if found", 16, 92, 130, boxClick);
  CheckBox4 = PlaceCheck(this, "CheckBox4", "&Whole word only", 152, 46, 138, boxClick);
  CheckBox5 = PlaceCheck(this, "CheckBox5", "Wrap at the end of file", 152, 69, 200, boxClick);
  CheckBox6 = PlaceCheck(this, "CheckBox6", "Continue to next file", 152, 92, 138, boxClick);
  MoreBtn = PlaceButton(this, "MoreBtn", "Mor&e", 296, 90, 59, 25);
  MoreBtn->OnClick = Bind<&TScrFindDlgForm::MoreBtnClick>(this);
  CloseBtn = PlaceButton(this, "CloseBtn", "&Close", 358, 90, 75, 25);
  // Escape presses this button, as Enter presses the default button FindBtn.
  CloseBtn->SetCancel(true);
  CloseBtn->OnClick = Bind<&TScrFindDlgForm::CloseBtnClick>(this);
  Memo1 = Place<TMemo>(this, "Memo1", 14, 192, 415, 84);
  Memo1->OnChange = Bind<&TScrFindDlgForm::Memo1Change>(this);
  Label2->SetFocusControl(Memo1);
  DirGroup = PlaceDirection(this, 16, 121, 274, 40);
  DirGroup->OnClick = Bind<&TScrFindDlgForm::DirGroupClick>(this);
  // Tab order follows this list, 0 for ComboBox1 to 13 for DirGroup, and not the order of
  // creation. DirGroup comes last although it sits above the memo.
  int tab = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           ComboBox1, FindBtn, PrevBtn, Marker, CheckBox1, CheckBox2, CheckBox3, CheckBox4,
           CheckBox5, CheckBox6, MoreBtn, CloseBtn, Memo1, DirGroup})
    c->SetTabOrder(tab++);
  PopupMenu1 = ExpressionMenu(this, Bind<&TScrFindDlgForm::ExpressionItemClick>(this));

  OnShow = Bind<&TScrFindDlgForm::FormShow>(this);
  // FormCreate: collapsed.
  FindFormsExpanded = false;
  // The hidden controls have to agree with the flag just cleared, because MoreBtnClick looks at
  // the flag and not at the controls to decide which way to switch.
  Label2->SetVisible(false);
  Memo1->SetVisible(false);
}

bool TScrFindDlgForm::Expanded() { return FindFormsExpanded; }

String TScrFindDlgForm::FindText() const {
  return FindFormsExpanded ? Memo1->Lines()->Text() : ComboBox1->Text();
}

// Writes to the box the flag selects. On a form fresh from its constructor that is the one-line
// box, which is where PrepareForm's text lands.
void TScrFindDlgForm::SetFindText(const String& Value) {
  if (FindFormsExpanded) Memo1->Lines()->SetText(Value);
  else ComboBox1->SetText(Value);
}

// MoreBtnClick flips the state and does not set it, so it is called just when the wanted and the
// current state differ. With fdoMoreExpanded set and the flag false, one call opens the memo; when
// both agree nothing happens.
void TScrFindDlgForm::FormShow(TObject*) {
  if (!FDialog) return;
  const bool wanted = FDialog->Options().Contains(TAdvFindDialog::fdoMoreExpanded);
  if (wanted != FindFormsExpanded) MoreBtnClick(MoreBtn);
}

// The base class settles Action first, then the dialog is told. Through FOnClose this reaches
// FormClosed, which updates the history.
void TScrFindDlgForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  if (FOnClose) FOnClose(this);
}

// AText is passed by reference, so a handler can change the text before the caller stores it in
// the dialog.
void TScrFindDlgForm::DoFindEditChange(String& AText) {
  if (FOnFindEditChange) FOnFindEditChange(this, AText);
}

// Reads the text from the dialog and not from the box, so callers must store a new text with
// SetFindText first. An empty text disables all three buttons whatever the options say; otherwise
// each follows its own option. Close and More do not depend on the text and are left alone.
void TScrFindDlgForm::UpdateButtons() {
  if (!FDialog) return;
  const bool text = !FDialog->FindText().isEmpty();
  const auto options = FDialog->Options();
  FindBtn->SetEnabled(text && options.Contains(TAdvFindDialog::fdoFindEnabled));
  PrevBtn->SetEnabled(text && options.Contains(TAdvFindDialog::fdoPreviousEnabled));
  Marker->SetEnabled(text && options.Contains(TAdvFindDialog::fdoSetMarkerEnabled));
}

void TScrFindDlgForm::SetMoreCaption(const String& Value) { MoreBtn->SetCaption(Value); }

// Switches between the one-line and the multi-line layout. The branch taken depends on the flag as
// it was on entry; captions, height and the fdoMoreExpanded option are brought in line with the
// new state, and the flag itself is flipped at the end.
void TScrFindDlgForm::MoreBtnClick(TObject*) {
  const bool direction = DirGroup->Visible();
  const bool wasExpanded = FindFormsExpanded;
  // Without a dialog an empty set stands in, and the result is dropped further down.
  auto options = FDialog ? FDialog->Options() : TAdvFindDialog::TAdvFindDialogOptions{};
  if (FindFormsExpanded) {
    Label2->SetVisible(false);
    Memo1->SetVisible(false);
    SetMoreCaption(FDialog ? FDialog->UILanguage().More : QStringLiteral("Mor&e"));
    options.Exclude(TAdvFindDialog::fdoMoreExpanded);
    SetHeight(FindFormHeight(this, direction ? 123 : 90, 0));
  } else {
    // A dialog without fdovFindMemo still grows and changes its button caption, but the memo and
    // its label stay hidden.
    Label2->SetVisible(FMemoVisible);
    Memo1->SetVisible(FMemoVisible);
    SetMoreCaption(FDialog ? FDialog->UILanguage().Less : QStringLiteral("L&ess"));
    options.Include(TAdvFindDialog::fdoMoreExpanded);
    SetHeight(FindFormHeight(this, direction ? 193 : 158, 0));
  }
  // Options() returned a copy, so the change counts only once it is written back.
  if (FDialog) FDialog->SetOptions(options);
  // The one-line text is out of use while the multi-line one shows.
  Label1->SetEnabled(wasExpanded);
  ComboBox1->SetEnabled(wasExpanded);
  // From here on FindText and SetFindText work on the other box.
  FindFormsExpanded = !wasExpanded;
}

// The order matters: the host's handler may rewrite the text, the dialog stores the result, and
// UpdateButtons then reads what was stored. Storing last would leave the buttons one edit behind.
void TScrFindDlgForm::ComboBox1Change(TObject*) {
  String text = ComboBox1->Text();
  DoFindEditChange(text);
  if (FDialog) FDialog->SetFindText(text);
  UpdateButtons();
}

void TScrFindDlgForm::Memo1Change(TObject*) {
  String text = Memo1->Lines()->Text();
  DoFindEditChange(text);
  if (FDialog) FDialog->SetFindText(text);
  UpdateButtons();
}

void TScrFindDlgForm::CheckBoxClick(TObject* Sender) {
  if (!FDialog) return;
  // Each pair ties a box to the option it stands for. A new box needs a row here as well as an
  // entry in each of PrepareForm's arrays.
  const std::pair<TCheckBox*, TOption> boxes[] = {
      {CheckBox1, TAdvFindDialog::fdoCaseSensitive},  {CheckBox2, TAdvFindDialog::fdoExpression},
      {CheckBox3, TAdvFindDialog::fdoCloseIfFound},   {CheckBox4, TAdvFindDialog::fdoWholeWordOnly},
      {CheckBox5, TAdvFindDialog::fdoWrapAtEndOfFile},
      {CheckBox6, TAdvFindDialog::fdoContinueToNextFile}};
  auto options = FDialog->Options();
  TakeBoxOption(options, boxes, Sender);
  FDialog->SetOptions(options);
}

// Item 1 of the group means up, as PrepareForm selects it when fdoDown is missing.
void TScrFindDlgForm::DirGroupClick(TObject*) {
  if (!FDialog) return;
  auto options = FDialog->Options();
  TakeDirection(options, TAdvFindDialog::fdoDown, DirGroup->ItemIndex());
  FDialog->SetOptions(options);
}

// The host's search runs before the box is read, so a handler that changes CheckBox3 decides
// whether the window closes.
void TScrFindDlgForm::FindBtnClick(TObject*) {
  if (FOnFind) FOnFind(this);
  // Closed when asked to, found or not.
  if (CheckBox3->Checked()) Close();
}

void TScrFindDlgForm::PrevBtnClick(TObject*) {
  if (FOnFindPrevious) FOnFindPrevious(this);
}

void TScrFindDlgForm::MarkerClick(TObject*) {
  if (FOnSetMarker) FOnSetMarker(this);
}

void TScrFindDlgForm::CloseBtnClick(TObject*) { Close(); }

void TScrFindDlgForm::SpeedButton1Click(TObject*) {
  // The menu opens just under the button: for a height of 22 the client point is (1, 23), turned
  // into screen coordinates because Popup is given a screen position.
  const TPoint p = SpeedButton1->ClientToScreen(TPoint(1, SpeedButton1->Height() + 1));
  PopupMenu1->Popup(p.X, p.Y);
}

// Adds the piece at the end of the one-line text, not at the caret. A sender that is not a menu
// item is ignored.
void TScrFindDlgForm::ExpressionItemClick(TObject* Sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(Sender))
    ComboBox1->SetText(ComboBox1->Text() + ExpressionPiece(item));
}

// ---- the component --------------------------------------------------------------------------------

TAdvFindDialog::TAdvFindDialog(TComponent* AOwner)
    : TComponent(AOwner),
      FOptions{fdoMoreEnabled, fdoSetMarkerEnabled, fdoPreviousEnabled, fdoFindEnabled,
               fdoCloseEnabled, fdoDown},
      FVisibleOptions{fdovCaseSensitive, fdovExpression, fdovCloseIfFound, fdovWholeWordOnly,
                      fdovWrapAtEndOfFile, fdovPrevious, fdovFind, fdovClose, fdovFindCombo,
                      fdovFindMemo, fdovDirection},
      FFindList(std::make_unique<TStringList>()),
      FUILanguageObject(std::make_unique<scrmemo::TFindUILanguage>(this)) {
  // A designer placing a new dialog gives it the English texts; otherwise they come from the
  // stored properties.
  if (IsNewInDesigner(this)) FUILanguage = TFindUILanguage::Defaults();
}

// Defined here and not in the header, where the classes held by the unique_ptr members are only
// forward declared and could not be deleted.
TAdvFindDialog::~TAdvFindDialog() = default;

// Copies into the dialog's own object and does not take over Value. Assigning the object to itself
// is skipped.
void TAdvFindDialog::SetUILanguageObject(scrmemo::TFindUILanguage* Value) {
  if (Value != FUILanguageObject.get()) FUILanguageObject->Assign(Value);
}

// Copies settings, texts and the history's contents; the two dialogs keep separate lists. Event
// handlers, BorderStyle and Position stay as they were. Any source of another class is left to the
// base class.
void TAdvFindDialog::Assign(TPersistent* Source) {
  auto* other = Is<TAdvFindDialog>(Source);
  if (!other) {
    TComponent::Assign(Source);
    return;
  }
  FOptions = other->FOptions;
  FVisibleOptions = other->FVisibleOptions;
  FUILanguage = other->FUILanguage;
  AutoHistory = other->AutoHistory;
  FFindText = other->FFindText;
  FFindList->Assign(other->FFindList.get());
}

// Virtual, so a descendant can supply its own form class.
TScrFindDlgForm* TAdvFindDialog::CreateForm(TComponent* AOwner) {
  return new TScrFindDlgForm(AOwner);
}

TScrFindDlgForm* TAdvFindDialog::PrepareForm() {
  TScrFindDlgForm* f = CreateForm(this);
  FFrm = f;
  f->FDialog = this;
  // The form's edit event is still unset here, so filling in the stored text cannot reach the
  // host's OnFindEditChange.
  f->SetFindText(FFindText);
  f->FOnClose = Bind<&TAdvFindDialog::FormClosed>(this);
  f->FOnFind = Bind<&TAdvFindDialog::FormFind>(this);
  f->FOnFindPrevious = Bind<&TAdvFindDialog::FormFindPrevious>(this);
  f->FOnSetMarker = Bind<&TAdvFindDialog::FormSetMarker>(this);
  f->FOnFindEditChange = Bind<&TAdvFindDialog::FormEditChange>(this);
  // Takes the place of the form's own FormShow, set in its constructor.
  f->OnShow = Bind<&TAdvFindDialog::FormShown>(this);

  const TCheckBox* boxes[] = {f->CheckBox1, f->CheckBox2, f->CheckBox3,
                              f->CheckBox4, f->CheckBox5, f->CheckBox6};
  const TOption checked[] = {fdoCaseSensitive,  fdoExpression,      fdoCloseIfFound,
                             fdoWholeWordOnly,  fdoWrapAtEndOfFile, fdoContinueToNextFile};
  const TVisible shown[] = {fdovCaseSensitive,   fdovExpression,      fdovCloseIfFound,
                            fdovWholeWordOnly,   fdovWrapAtEndOfFile, fdovContinueToNextFile};
  const String texts[] = {FUILanguage.CaseSensitive,   FUILanguage.Expression,
                          FUILanguage.CloseIfFound,    FUILanguage.WholeWordOnly,
                          FUILanguage.WrapAtEndOfFile, FUILanguage.ContinueToNextFile};
  // The four arrays run in step. Index 2, for example, joins CheckBox3 with fdoCloseIfFound,
  // fdovCloseIfFound and the CloseIfFound text, so an entry added to one array must go at the same
  // place in the others.
  for (int i = 0; i < 6; ++i) {
    auto* box = const_cast<TCheckBox*>(boxes[i]);
    box->SetChecked(FOptions.Contains(checked[i]));
    box->SetVisible(FVisibleOptions.Contains(shown[i]));
    box->SetCaption(texts[i]);
  }
  // The default visible options hold neither fdovSetMarker nor fdovMore, so a host has to ask for
  // those two buttons.
  const TFindButtonSetup<TOption, TVisible> buttons[] = {
      {f->FindBtn, fdoFindEnabled, fdovFind, FUILanguage.Find},
      {f->PrevBtn, fdoPreviousEnabled, fdovPrevious, FUILanguage.Previous},
      {f->Marker, fdoSetMarkerEnabled, fdovSetMarker, FUILanguage.SetMarker},
      {f->CloseBtn, fdoCloseEnabled, fdovClose, FUILanguage.Close},
      {f->MoreBtn, fdoMoreEnabled, fdovMore, FUILanguage.More}};
  SetUpButtons(FOptions, FVisibleOptions, buttons);
  f->Label1->SetCaption(FUILanguage.FindWhat);
  f->Label2->SetCaption(FUILanguage.FindWhat);
  // Comes after the captions are set, since a translated label can be wider than the English one.
  ClearOfLabels({f->Label1}, {f->ComboBox1});
  SetDirectionTexts(f->DirGroup, FUILanguage.Direction, FUILanguage.Down, FUILanguage.Up);

  if (FOptions.Contains(fdoFindList)) f->ComboBox1->SetStyle(csDropDownList);
  f->ComboBox1->Items()->Assign(FFindList.get());
  // In the list-only style the text has to be one of the items, so it is chosen by index. A text
  // not in the history gives -1, which selects nothing.
  if (FOptions.Contains(fdoFindList)) f->ComboBox1->SetItemIndex(FFindList->IndexOf(FFindText));
  f->ComboBox1->SetVisible(FVisibleOptions.Contains(fdovFindCombo));
  // Only remembered for now: the window starts collapsed, and MoreBtnClick applies it on
  // expanding.
  f->FMemoVisible = FVisibleOptions.Contains(fdovFindMemo);
  const bool direction = FVisibleOptions.Contains(fdovDirection);
  f->DirGroup->SetVisible(direction);
  if (!FOptions.Contains(fdoDown)) f->DirGroup->SetItemIndex(1);
  // 123 and 90 are also the figures MoreBtnClick uses when collapsing, so change them together.
  f->SetHeight(FindFormHeight(f, direction ? 123 : 90, direction ? 200 : 147));
  f->SetCaption(FUILanguage.FindCaption);
  // Without the direction group the memo and its label move up into its space: from the
  // constructor's positions, 192 becomes 138 and 174 becomes 120.
  if (!direction) {
    f->Memo1->SetTop(f->Memo1->Top() - 54);
    f->Label2->SetTop(f->Label2->Top() - 54);
  }
  return f;
}

// Each call makes another form owned by this dialog, and Frm() then refers to the newest.
// UpdateButtons runs after PrepareForm because the buttons also depend on whether there is a text.
// The result is true in every case and says nothing about a match.
bool TAdvFindDialog::Execute() {
  TScrFindDlgForm* f = PrepareForm();
  f->UpdateButtons();
  ShowFindWindow(f, Owner(), BorderStyle, Position);
  return true;
}

// The history is updated before OnClose, so the host's handler already sees the new entry.
void TAdvFindDialog::FormClosed(TObject* Sender) {
  // The text searched goes into the history once.
  if (AutoHistory) RememberText(FFindList.get(), FFindText);
  if (OnClose) OnClose(Sender);
}

// The host gets the dialog as Sender here and in OnFindEditChange, while the find, marker and
// close events pass on the form.
void TAdvFindDialog::FormShown(TObject*) {
  if (OnShow) OnShow(this);
}

void TAdvFindDialog::FormFind(TObject* Sender) {
  if (OnFind) OnFind(Sender);
}

void TAdvFindDialog::FormFindPrevious(TObject* Sender) {
  if (OnFindPrevious) OnFindPrevious(Sender);
  if (OnInternalFindPrevious) OnInternalFindPrevious(Sender);
}

void TAdvFindDialog::FormSetMarker(TObject* Sender) {
  if (OnSetMarker) OnSetMarker(Sender);
}

void TAdvFindDialog::FormEditChange(TObject*, String& AText) {
  if (OnFindEditChange) OnFindEditChange(this, AText);
}

}  // namespace orv
