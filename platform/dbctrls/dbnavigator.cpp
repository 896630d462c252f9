#include "platform/dbctrls/dbnavigator.h"

#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/dataset.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/dialogs.h"

namespace orv {

ORV_IMPLEMENT_EVENT(ENavClick, "Sender", "Button")
ORV_IMPLEMENT_CLASS(TNavButton, "DBCtrls")
ORV_IMPLEMENT_CLASS(TNavDataLink, "DBCtrls")
ORV_MESSAGE_MAP(TDBNavigator, TCustomPanel, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode))
ORV_IMPLEMENT_PUBLISHED(TDBNavigator, "DBCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(ConfirmDelete, ConfirmDelete, SetConfirmDelete).Default(true),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Flat, Flat, SetFlat).Default(false),
  ORV_PROPERTY(Hints, Hints, SetHints),
  ORV_PROPERTY(Kind, Kind, SetKind).Default(dbnHorizontal),
  ORV_PROPERTY(MaxErrors, MaxErrors, SetMaxErrors).Default(-1),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(VisibleButtons, VisibleButtons, SetVisibleButtons),
  ORV_PROPERTY(BeforeAction, BeforeAction, BeforeAction),
  ORV_PROPERTY(OnClick, OnClick, OnClick))

namespace {

struct TButtonLook {
  const char16_t* Caption;
  const char* Hint;
};

constexpr TButtonLook kLooks[12] = {
    {u"|\u25C0", "First record"},  {u"\u25C0", "Prior record"},   {u"\u25B6", "Next record"},
    {u"\u25B6|", "Last record"},   {u"+", "Insert record"},       {u"\u2212", "Delete record"},
    {u"\u25B2", "Edit record"},    {u"\u2714", "Post edit"},      {u"\u2718", "Cancel edit"},
    {u"\u21BB", "Refresh data"},   {u"\u2714\u2714", "Apply updates"},
    {u"\u2718\u2718", "Cancel updates"}};

constexpr unsigned kInitRepeatPause = 400;
constexpr unsigned kRepeatPause = 100;

constexpr TNavButtonSet kDefaultButtons = {nbFirst, nbPrior,  nbNext, nbLast,   nbInsert,
                                           nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};

}  // namespace

// A button the navigator hides stays hidden while designed: the form shows the navigator as it
// will be.
TNavButton::TNavButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
}

TNavButton::~TNavButton() = default;

void TNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled())
    if (auto* nav = Is<TDBNavigator>(Parent())) nav->ButtonPressed(this);
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || !FNavStyle.Contains(nsAllowTimer)) return;
  if (!FRepeatTimer) {
    FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetOnTimer(Bind<&TNavButton::RepeatClick>(this));
  }
  FRepeatTimer->SetInterval(kInitRepeatPause);
  FRepeatTimer->SetEnabled(true);
}

void TNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  TSpeedButton::MouseUp(Button, Shift, X, Y);
}

// Only while the pointer stays on the pressed button; one that went off (its action can no
// longer run) stops.
void TNavButton::RepeatClick(TObject*) {
  FRepeatTimer->SetInterval(kRepeatPause);
  if (!Enabled()) FRepeatTimer->SetEnabled(false);
  else if (State() == bsDown) Click();
}

void TNavButton::Paint() {
  TSpeedButton::Paint();
  if (!FNavStyle.Contains(nsFocusRect)) return;
  const int shift = State() == bsDown ? 1 : 0;
  const TRect r{3 + shift, 3 + shift, Width() - 3 + shift, Height() - 3 + shift};
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(clBtnFace);
  Canvas()->Font()->SetColor(clBtnText);
  Canvas()->DrawFocusRect(r);
}

void TNavDataLink::ActiveChanged() { FNavigator->UpdateButtons(); }
void TNavDataLink::DataSetChanged() { FNavigator->UpdateButtons(); }
void TNavDataLink::EditingChanged() { FNavigator->UpdateButtons(); }

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomPanel(AOwner), FDataLink(std::make_unique<TNavDataLink>(this)),
      FHints(new TStringList), FVisibleButtons(kDefaultButtons) {
  SetBevelOuter(bvNone);
  SetShowCaption(false);
  FHints->OnChange = Bind<&TDBNavigator::HintsChanged>(this);
  for (int i = 0; i < 12; ++i) {
    auto* button = new TNavButton(this);
    button->SetIndex(TNavigateBtn(i));
    button->SetCaption(QString::fromUtf16(kLooks[i].Caption));
    button->SetHint(QString::fromLatin1(kLooks[i].Hint));
    button->OnClick = Bind<&TDBNavigator::ButtonClicked>(this);
    if (i == nbPrior || i == nbNext) button->SetNavStyle({nsAllowTimer});
    button->SetVisible(FVisibleButtons.Contains(TNavigateBtn(i)));
    button->SetParent(this);
    FButtons[size_t(i)] = button;
  }
  SetBounds(Left(), Top(), 241, 25);
  UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
  FDataLink.reset();
  delete FHints;
}

void TDBNavigator::SetDataSource(TDataSource* Value) {
  AttachDataSource(this, *FDataLink, Value);
  UpdateButtons();
}

void TDBNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (FDataLink && ReleaseDataSource(*FDataLink, AComponent, Operation)) UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet Value) {
  FVisibleButtons = Value;
  for (TNavButton* button : FButtons) button->SetVisible(Value.Contains(button->Index()));
  LayoutButtons();
}

TStrings* TDBNavigator::Hints() const { return FHints; }

void TDBNavigator::SetHints(TStrings* Value) { FHints->Assign(Value); }

void TDBNavigator::HintsChanged(TObject*) {
  for (int i = 0; i < 12; ++i) {
    const String hint = i < FHints->Count() ? FHints->Strings(i) : String();
    FButtons[size_t(i)]->SetHint(hint.isEmpty() ? QString::fromLatin1(kLooks[i].Hint) : hint);
  }
}

void TDBNavigator::SetFlat(bool Value) {
  FFlat = Value;
  for (TNavButton* button : FButtons) button->SetFlat(Value);
}

void TDBNavigator::SetKind(TDBNavigatorKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // A vertical navigator stands on its side.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  else LayoutButtons();
}

void TDBNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButtons();
}

// The visible buttons share the length evenly; the first ones take what does not divide.
void TDBNavigator::LayoutButtons() {
  if (FButtons[0] == nullptr) return;
  int count = 0;
  for (TNavButton* button : FButtons) count += button->Visible() ? 1 : 0;
  if (count == 0) return;
  const bool across = FKind == dbnHorizontal;
  const int length = across ? Width() : Height();
  const int size = length / count;
  int extra = length - size * count;
  int pos = 0;
  for (TNavButton* button : FButtons) {
    if (!button->Visible()) continue;
    const int own = size + (extra > 0 ? 1 : 0);
    if (extra > 0) --extra;
    if (across) button->SetBounds(pos, 0, own, Height());
    else button->SetBounds(0, pos, Width(), own);
    pos += own;
  }
}

void TDBNavigator::UpdateButtons() {
  const bool active = FDataLink && FDataLink->Active() && Enabled();
  TDataSet* data = active ? FDataLink->DataSet() : nullptr;
  const bool editing = active && FDataLink->Editing();
  const bool canModify = active && data->CanModify() && !FDataLink->ReadOnly();
  const bool up = active && !FDataLink->Bof();
  const bool down = active && !FDataLink->Eof();
  // Held changes of an ADO dataset in batch mode, which only a dataset that can be modified
  // holds.
  auto* ado = Is<TCustomADODataSet>(data);
  const bool batch = canModify && ado && ado->LockType() == ltBatchOptimistic && ado->UpdatesPending();
  const bool enabled[12] = {up,
                            up,
                            down,
                            down,
                            canModify,
                            canModify && !(FDataLink->Bof() && FDataLink->Eof()),
                            canModify && !editing,
                            canModify && editing,
                            canModify && editing,
                            active,
                            batch,
                            batch};
  for (int i = 0; i < 12; ++i) FButtons[size_t(i)]->SetEnabled(enabled[i]);
}

void TDBNavigator::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TDBNavigator::ButtonPressed(TNavButton* Button) {
  SetFocusedButton(Button->Index());
  if (TabStop() && !Focused() && CanFocus()) SetFocus();
}

void TDBNavigator::SetFocusedButton(TNavigateBtn Value) {
  if (Focused()) {
    TNavButton* old = FButtons[size_t(FFocusedButton)];
    old->SetNavStyle(old->NavStyle() - TNavButtonStyle{nsFocusRect});
    old->Invalidate();
  }
  FFocusedButton = Value;
  if (Focused()) {
    TNavButton* now = FButtons[size_t(Value)];
    now->SetNavStyle(now->NavStyle() + TNavButtonStyle{nsFocusRect});
    now->Invalidate();
  }
}

void TDBNavigator::DoEnter() {
  // A hidden button cannot hold the focus: the first visible one takes it.
  if (!FButtons[size_t(FFocusedButton)]->Visible())
    for (TNavButton* button : FButtons)
      if (button->Visible()) {
        FFocusedButton = button->Index();
        break;
      }
  TNavButton* button = FButtons[size_t(FFocusedButton)];
  button->SetNavStyle(button->NavStyle() + TNavButtonStyle{nsFocusRect});
  button->Invalidate();
  TCustomPanel::DoEnter();
}

void TDBNavigator::DoExit() {
  TNavButton* button = FButtons[size_t(FFocusedButton)];
  button->SetNavStyle(button->NavStyle() - TNavButtonStyle{nsFocusRect});
  button->Invalidate();
  TCustomPanel::DoExit();
}

void TDBNavigator::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomPanel::KeyDown(Key, Shift);
  const bool across = FKind == dbnHorizontal;
  int step = 0;
  if (Key == (across ? VK_RIGHT : VK_DOWN)) step = 1;
  else if (Key == (across ? VK_LEFT : VK_UP)) step = -1;
  if (step != 0) {
    Key = 0;
    for (int i = int(FFocusedButton) + step; i >= 0 && i < 12; i += step)
      if (FButtons[size_t(i)]->Visible()) {
        SetFocusedButton(TNavigateBtn(i));
        break;
      }
  } else if (Key == VK_SPACE) {
    Key = 0;
    if (FButtons[size_t(FFocusedButton)]->Enabled()) BtnClick(FFocusedButton);
  }
}

void TDBNavigator::ButtonClicked(TObject* Sender) {
  BtnClick(static_cast<TNavButton*>(Sender)->Index());
}

void TDBNavigator::BtnClick(TNavigateBtn Index) {
  TDataSet* data = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (data) {
    if (BeforeAction) BeforeAction(this, Index);
    switch (Index) {
      case nbFirst: data->First(); break;
      case nbPrior: data->Prior(); break;
      case nbNext: data->Next(); break;
      case nbLast: data->Last(); break;
      case nbInsert: data->Insert(); break;
      case nbDelete:
        if (!FConfirmDelete || ConfirmRecordDelete()) data->Delete();
        break;
      case nbEdit: data->Edit(); break;
      case nbPost: data->Post(); break;
      case nbCancel: data->Cancel(); break;
      case nbRefresh: data->Refresh(); break;
      case nbApplyUpdates:
        if (auto* ado = Is<TCustomADODataSet>(data)) ado->UpdateBatch(arAll, FMaxErrors);
        break;
      case nbCancelUpdates:
        if (auto* ado = Is<TCustomADODataSet>(data)) ado->CancelBatch();
        break;
    }
  }
  if (OnClick) OnClick(this, Index);
}

}  // namespace orv
