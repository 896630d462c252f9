/*
 * Presents the page set-up, task and file dialogs as components and leaves the showing to
 * DialogProvider(). Each Execute copies the component's properties into a plain request, hangs
 * callbacks on it that raise the component's events, hands it over through AskProvider and copies
 * the answers back into the fields. A task dialog also keeps FShowing pointed at its request while
 * the provider runs, so setters of the dialog, its buttons and its progress bar can write into the
 * live request and call Refresh. Outside that time the same setters just store their values. The
 * classes are registered by name while the program's statics are initialized.
 */
#include "platform/gui/dialogs_task.h"

#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/printers.h"
#include "platform/rtl/scope_guard.h"

#include <QDir>
#include <QFileInfo>

#include <QPageLayout>
#include <QPagedPaintDevice>

namespace orv {

// The strings name the handler's parameters, in the order in which the calls below pass them; a
// change to an event's signature has to be made in both places.
ORV_IMPLEMENT_EVENT(TTaskDlgClickEvent, "Sender", "ModalResult", "CanClose")
ORV_IMPLEMENT_EVENT(TTaskDlgTimerEvent, "Sender", "TickCount", "Reset")
ORV_IMPLEMENT_EVENT(TFileDialogCloseEvent, "Sender", "CanClose")
ORV_IMPLEMENT_EVENT(TFileDialogFolderChangingEvent, "Sender", "CanChange")
ORV_IMPLEMENT_EVENT(TFileDialogOverwriteEvent, "Sender", "Response")
ORV_IMPLEMENT_EVENT(TFileDialogShareViolationEvent, "Sender", "Response")
ORV_IMPLEMENT_EVENT(TPageSetupBeforePaintEvent, "Sender", "PaperSize", "Orientation",
                    "PageType", "DoneDrawing")

// ---- Page set-up ---------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TPageSetupDialog, "Dialogs",
  ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
  ORV_PROPERTY(MarginBottom, MarginBottom, SetMarginBottom).Default(0),
  ORV_PROPERTY(MarginLeft, MarginLeft, SetMarginLeft).Default(0),
  ORV_PROPERTY(MarginRight, MarginRight, SetMarginRight).Default(0),
  ORV_PROPERTY(MarginTop, MarginTop, SetMarginTop).Default(0),
  ORV_PROPERTY(MinMarginBottom, MinMarginBottom, SetMinMarginBottom).Default(0),
  ORV_PROPERTY(MinMarginLeft, MinMarginLeft, SetMinMarginLeft).Default(0),
  ORV_PROPERTY(MinMarginRight, MinMarginRight, SetMinMarginRight).Default(0),
  ORV_PROPERTY(MinMarginTop, MinMarginTop, SetMinMarginTop).Default(0),
  ORV_PROPERTY(Options, Options, SetOptions)
      .Default(TPageSetupDialogOptions{psoDefaultMinMargins}),
  ORV_PROPERTY(PageHeight, PageHeight, SetPageHeight).Default(0),
  ORV_PROPERTY(PageWidth, PageWidth, SetPageWidth).Default(0),
  ORV_PROPERTY(Units, Units, SetUnits).Default(pmDefault),
  ORV_PROPERTY(OnBeforePaint, OnBeforePaint, OnBeforePaint),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnShow, OnShow, OnShow))

TPageSetupDialog::TPageSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// Margins below the minimum (with psoMinMargins) are raised to it.
bool TPageSetupDialog::Execute() {
  // Work goes on in a copy, so a cancelled dialog leaves FPage as it was.
  TPageSetupRequest request = FPage;
  request.DisableMargins = FOptions.Contains(psoDisableMargins);
  request.DisableOrientation = FOptions.Contains(psoDisableOrientation);
  request.DisablePaper = FOptions.Contains(psoDisablePaper);
  // The callback is set here but not cleared when the condition fails; that is why the stored page
  // must not carry one over from an earlier run.
  if (OnBeforePaint && !FOptions.Contains(psoDisablePagePainting))
    request.BeforePaint = [this](int16_t APaper, int AOrientation, bool AEnvelope) {
      // Starts false, so a handler that leaves DoneDrawing alone reports that it has not drawn the
      // page itself.
      bool doneDrawing = false;
      OnBeforePaint(this, APaper, TPrinterOrientation(AOrientation),
                    AEnvelope ? ptEnvelope : ptPaper, doneDrawing);
      return doneDrawing;
    };
  // Help is hooked up only when the option asks for it; otherwise the request's Help stays empty.
  if (FOptions.Contains(psoShowHelp)) request.Help = [this] { AskHelp(); };
  DoShow();
  if (FOptions.Contains(psoWarning)) WarnIfNoPrinter();
  // The lambda reads and fills the local request, which outlives the call because AskProvider's
  // result is awaited here.
  const bool accepted = AskProvider(this, FHandle, [&] {
    return DialogProvider()->PageSetup(request);
  });
  // Runs for an accepted and a cancelled dialog alike, and before FPage takes the new values, so
  // code called from it still reads the old page.
  DoClose();
  if (!accepted) return false;
  // The minimum margins given (psoMinMargins), else the printer's own (psoDefaultMinMargins).
  std::array<int, 4> least{FMinMargins[0], FMinMargins[1], FMinMargins[2], FMinMargins[3]};
  // The order of the test matters: with psoMinMargins the printer is not asked and least keeps the
  // component's own minimums. With psoDefaultMinMargins alone the printer's values replace them,
  // and if there is no printer device nothing is limited.
  const bool limited = FOptions.Contains(psoMinMargins) ||
                       (FOptions.Contains(psoDefaultMinMargins) && PrinterMinMargins(least));
  // Entries run left, top, right, bottom. With a least left margin of 6350, a chosen 5000 becomes
  // 6350 and a chosen 10000 stays.
  if (limited) {
    request.MarginLeft = std::max(request.MarginLeft, least[0]);
    request.MarginTop = std::max(request.MarginTop, least[1]);
    request.MarginRight = std::max(request.MarginRight, least[2]);
    request.MarginBottom = std::max(request.MarginBottom, least[3]);
  }
  // The whole request becomes the new page, then its callbacks are dropped: they capture this, and
  // the next Execute starts from FPage, so a kept one would fire even after its option or handler
  // was switched off.
  FPage = request;
  FPage.BeforePaint = nullptr;
  FPage.Help = nullptr;
  return true;
}

// Fills Margins with the printer's smallest margins in thousandths of the page's unit, ordered
// left, top, right, bottom. Without a printer device it returns false and leaves Margins
// untouched, which Execute relies on.
bool TPageSetupDialog::PrinterMinMargins(std::array<int, 4>& Margins) const {
  QPagedPaintDevice* printer = Printer()->PageDevice();
  if (!printer) return false;
  QPageLayout layout = printer->pageLayout();
  // pageLayout() returned a copy, so changing its units does not touch the printer. Units other
  // than pmInches, pmDefault included, count as millimetres.
  layout.setUnits(FPage.Units == pmInches ? QPageLayout::Inch : QPageLayout::Millimeter);
  const QMarginsF m = layout.minimumMargins();
  const double scale = 1000;  // the dialog counts thousandths
  // A printer minimum of 0.25 inch gives 250, one of 4.2 mm gives 4200.
  Margins = {qRound(m.left() * scale), qRound(m.top() * scale), qRound(m.right() * scale),
             qRound(m.bottom() * scale)};
  return true;
}

// Sets the page size from the printer's paper and the margins to a fixed default, without showing
// a dialog. Returns false and changes nothing when there is no printer device.
bool TPageSetupDialog::GetDefaults() {
  QPagedPaintDevice* printer = Printer()->PageDevice();
  if (!printer) return false;
  const bool inches = FPage.Units == pmInches;
  // This is the size of the paper as defined; the layout's orientation is not applied to it. A4 in
  // millimetres gives a width of 210000 and a height of 297000.
  const QSizeF size =
      printer->pageLayout().pageSize().size(inches ? QPageSize::Inch : QPageSize::Millimeter);
  FPage.PageWidth = qRound(size.width() * 1000);
  FPage.PageHeight = qRound(size.height() * 1000);
  // In thousandths of the unit: one inch, or 25 mm.
  const int margin = inches ? 1000 : 25000;
  FPage.MarginLeft = FPage.MarginTop = FPage.MarginRight = FPage.MarginBottom = margin;
  return true;
}

// Builds a Windows-style record from the current page and options. It is a snapshot: changing the
// record does not change the component.
TPageSetupDlgW TPageSetupDialog::PageSetupDlgRec() const {
  constexpr uint32_t PSD_MINMARGINS = 1, PSD_MARGINS = 2, PSD_INTHOUSANDTHSOFINCHES = 4,
                     PSD_INHUNDREDTHSOFMILLIMETERS = 8, PSD_DISABLEMARGINS = 16,
                     PSD_DISABLEPRINTER = 32, PSD_DISABLEORIENTATION = 256,
                     PSD_DISABLEPAPER = 512, PSD_SHOWHELP = 2048,
                     PSD_DISABLEPAGEPAINTING = 524288, PSD_NONETWORKBUTTON = 2097152;
  // The braces zero the fields that are not set below.
  TPageSetupDlgW record{};
  record.lStructSize = sizeof record;
  const bool inches = FPage.Units == pmInches;
  // The unit flag and the scale further down hang on the same test and must agree, or a reader of
  // the record would take the numbers in the wrong unit.
  record.Flags = PSD_MARGINS | (inches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS);
  const std::pair<TPageSetupDialogOption, uint32_t> flags[] = {
      {psoMinMargins, PSD_MINMARGINS},         {psoDisableMargins, PSD_DISABLEMARGINS},
      {psoDisablePrinter, PSD_DISABLEPRINTER}, {psoDisableOrientation, PSD_DISABLEORIENTATION},
      {psoDisablePaper, PSD_DISABLEPAPER},     {psoShowHelp, PSD_SHOWHELP},
      {psoDisablePagePainting, PSD_DISABLEPAGEPAINTING},
      {psoNoNetworkButton, PSD_NONETWORKBUTTON}};
  // Options missing from the table, such as psoWarning and psoDefaultMinMargins, leave no trace in
  // Flags.
  for (const auto& [option, flag] : flags)
    if (FOptions.Contains(option)) record.Flags |= flag;
  // The dialog counts in thousandths of its unit.
  const int scale = inches ? 1 : 10;
  // Inches are passed on as they are. Millimetres go from thousandths to hundredths: 210000
  // becomes 21000, and integer division drops the last digit, so 6355 becomes 635.
  record.ptPaperSize = {FPage.PageWidth / scale, FPage.PageHeight / scale};
  record.rtMargin = {FPage.MarginLeft / scale, FPage.MarginTop / scale,
                     FPage.MarginRight / scale, FPage.MarginBottom / scale};
  // FMinMargins is kept as left, top, right, bottom, the same order the record's rectangle takes.
  record.rtMinMargin = {FMinMargins[0] / scale, FMinMargins[1] / scale, FMinMargins[2] / scale,
                        FMinMargins[3] / scale};
  return record;
}

// ---- Task dialogs --------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TTaskDialogProgressBar, "Dialogs",
  ORV_PROPERTY(MarqueeSpeed, MarqueeSpeed, SetMarqueeSpeed).Default(0),
  ORV_PROPERTY(Max, Max, SetMax).Default(100),
  ORV_PROPERTY(Min, Min, SetMin).Default(0),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(State, State, SetState).Default(pbsNormalTask))

void TTaskDialogProgressBar::Assign(TPersistent* Source) {
  // A source of another class goes to the inherited Assign, which decides what to do with it.
  auto* other = Is<TTaskDialogProgressBar>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are copied directly, not through the setters: the position is then not clamped
  // against a half-copied range, and a showing dialog is refreshed once instead of five times.
  FMin = other->FMin;
  FMax = other->FMax;
  FPosition = other->FPosition;
  FMarqueeSpeed = other->FMarqueeSpeed;
  FState = other->FState;
  Initialize();
}

TPersistent* TTaskDialogProgressBar::GetOwner() const { return FClient; }

// A new range leaves the stored position alone; only SetPosition clamps.
void TTaskDialogProgressBar::SetMin(int Value) {
  FMin = Value;
  Initialize();
}

void TTaskDialogProgressBar::SetMax(int Value) {
  FMax = Value;
  Initialize();
}

void TTaskDialogProgressBar::SetPosition(int Value) {
  // Clamped against the range of the moment, so set Min and Max first: with 0 to 100, a value of
  // 150 is stored as 100. The inner max keeps the upper bound from falling below the lower one,
  // which std::clamp does not allow; with Min 50 and Max 20 the position is 50.
  FPosition = std::clamp(Value, FMin, std::max(FMin, FMax));
  Initialize();
}

void TTaskDialogProgressBar::SetMarqueeSpeed(int Value) {
  FMarqueeSpeed = Value;
  Initialize();
}

void TTaskDialogProgressBar::SetState(TTaskDialogProgressState Value) {
  FState = Value;
  Initialize();
}

// Hands the bar's state to the dialog, which ignores it unless it is showing. A bar without a
// dialog just keeps its values.
void TTaskDialogProgressBar::Initialize() {
  if (FClient) FClient->ShowProgress(*this);
}

ORV_IMPLEMENT_PUBLISHED(TTaskDialogBaseButtonItem, "Dialogs",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Default, Default, SetDefault).Default(false),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true))

TTaskDialogBaseButtonItem::TTaskDialogBaseButtonItem(TCollection* Collection)
    : TCollectionItem(Collection) {}

void TTaskDialogBaseButtonItem::Assign(TPersistent* Source) {
  auto* other = Is<TTaskDialogBaseButtonItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCaption = other->FCaption;
  FDefault = other->FDefault;
  FEnabled = other->FEnabled;
  // The raw field is copied, not ModalResult(): a source without a result of its own passes on 0,
  // and this item goes on deriving its number from its own place.
  FModalResult = other->FModalResult;
}

void TTaskDialogBaseButtonItem::SetCaption(const String& Value) {
  FCaption = Value;
  SetInitialState();
}

void TTaskDialogBaseButtonItem::SetDefault(bool Value) {
  // At most one item of a collection is the default when set this way. The others are cleared
  // through the field, not the setter, so the dialog hears only of this item; that is enough, as
  // its result replaces the running default. Setting false touches no other item.
  if (Value && Collection())
    for (int i = 0; i < Collection()->Count(); ++i)
      static_cast<TTaskDialogBaseButtonItem*>(Collection()->Items(i))->FDefault = false;
  FDefault = Value;
  SetInitialState();
}

void TTaskDialogBaseButtonItem::SetEnabled(bool Value) {
  FEnabled = Value;
  SetInitialState();
}

// Null for an item outside a collection, or in one whose owner is not a task dialog; callers must
// test it.
TCustomTaskDialog* TTaskDialogBaseButtonItem::Dialog() const {
  return Collection() ? Is<TCustomTaskDialog>(Collection()->Owner()) : nullptr;
}

// Passes the item's present state to the dialog. Setters call it after storing their value, since
// the dialog reads the item back through its getters.
void TTaskDialogBaseButtonItem::SetInitialState() {
  if (TCustomTaskDialog* dialog = Dialog()) dialog->ShowButtonState(*this);
}

void TTaskDialogBaseButtonItem::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  SetInitialState();
}

// An item without a result of its own answers with 100 plus its index, so the third one gives 102.
// The number follows the item when it moves in the collection, so it should not be kept across
// changes to the list.
TModalResult TTaskDialogBaseButtonItem::ModalResult() const {
  if (FModalResult != 0) return FModalResult;
  return 100 + Index();
}

// While the dialog shows, the click goes through the provider, as a user's click would. If
// ClickButton returns false, the result is just stored in the dialog.
void TTaskDialogBaseButtonItem::Click() {
  TCustomTaskDialog* dialog = Dialog();
  if (dialog && !dialog->ClickButton(*this)) dialog->SetModalResult(ModalResult());
}

String TTaskDialogBaseButtonItem::GetDisplayName() const {
  return FCaption.isEmpty() ? TCollectionItem::GetDisplayName() : FCaption;
}

ORV_IMPLEMENT_PUBLISHED(TTaskDialogButtonItem, "Dialogs",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(CommandLinkHint, CommandLinkHint, SetCommandLinkHint),
  ORV_PROPERTY(Default, Default, SetDefault).Default(false),
  ORV_PROPERTY(ElevationRequired, ElevationRequired, SetElevationRequired).Default(false),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ModalResult, ModalResult, SetModalResult).Type(&TModalResult_OrvTypeInfo))

TTaskDialogButtonItem::TTaskDialogButtonItem(TCollection* Collection)
    : TTaskDialogBaseButtonItem(Collection) {}

void TTaskDialogButtonItem::SetCommandLinkHint(const String& Value) {
  FCommandLinkHint = Value;
  SetInitialState();
}

void TTaskDialogButtonItem::SetElevationRequired(bool Value) {
  FElevationRequired = Value;
  SetInitialState();
}

ORV_IMPLEMENT_CLASS(TTaskDialogRadioButtonItem, "Dialogs")

TTaskDialogRadioButtonItem::TTaskDialogRadioButtonItem(TCollection* Collection)
    : TTaskDialogBaseButtonItem(Collection) {}

ORV_IMPLEMENT_CLASS(TTaskDialogButtons, "Dialogs")

TTaskDialogBaseButtonItem* TTaskDialogButtons::DefaultButton() const {
  for (int i = 0; i < Count(); ++i)
    if (Buttons(i)->Default()) return Buttons(i);
  return nullptr;
}

// Goes through the item's setter, so the old default is cleared and a showing dialog is told. Null
// takes the mark from the present default, if there is one.
void TTaskDialogButtons::SetDefaultButton(TTaskDialogBaseButtonItem* Value) {
  if (Value) Value->SetDefault(true);
  else if (TTaskDialogBaseButtonItem* old = DefaultButton()) old->SetDefault(false);
}

// Compares the derived results too: 101 finds the second item if that has no result of its own.
// The first match wins when results repeat, and null means that no item has it, as for a common
// button.
TTaskDialogBaseButtonItem* TTaskDialogButtons::FindButton(TModalResult AModalResult) const {
  for (int i = 0; i < Count(); ++i)
    if (Buttons(i)->ModalResult() == AModalResult) return Buttons(i);
  return nullptr;
}

void TTaskDialogButtons::SetInitialState() {
  for (int i = 0; i < Count(); ++i) Buttons(i)->SetInitialState();
}

ORV_IMPLEMENT_CLASS(TCustomTaskDialog, "Dialogs")
ORV_IMPLEMENT_PUBLISHED(TTaskDialog, "Dialogs",
  ORV_PROPERTY(Buttons, Buttons, SetButtons),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(CommonButtons, CommonButtons, SetCommonButtons)
      .Default(TTaskDialogCommonButtons{tcbOk, tcbCancel}),
  ORV_PROPERTY(DefaultButton, DefaultButton, SetDefaultButton).Default(tcbOk),
  ORV_PROPERTY(ExpandButtonCaption, ExpandButtonCaption, SetExpandButtonCaption),
  ORV_PROPERTY(ExpandedText, ExpandedText, SetExpandedText),
  ORV_PROPERTY(Flags, Flags, SetFlags).Default(TTaskDialogFlags{tfAllowDialogCancellation}),
  ORV_PROPERTY(FooterIcon, FooterIcon, SetFooterIcon).Default(tdiNone),
  ORV_PROPERTY(FooterText, FooterText, SetFooterText),
  ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
  ORV_PROPERTY(MainIcon, MainIcon, SetMainIcon).Default(tdiInformation),
  ORV_PROPERTY(ProgressBar, ProgressBar, SetProgressBar),
  ORV_PROPERTY(RadioButtons, RadioButtons, SetRadioButtons),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Title, Title, SetTitle),
  ORV_PROPERTY(VerificationText, VerificationText, SetVerificationText),
  ORV_PROPERTY(OnButtonClicked, OnButtonClicked, OnButtonClicked),
  ORV_PROPERTY(OnDialogCreated, OnDialogCreated, OnDialogCreated),
  ORV_PROPERTY(OnDialogDestroyed, OnDialogDestroyed, OnDialogDestroyed),
  ORV_PROPERTY(OnExpanded, OnExpanded, OnExpanded),
  ORV_PROPERTY(OnHyperlinkClicked, OnHyperlinkClicked, OnHyperlinkClicked),
  ORV_PROPERTY(OnNavigated, OnNavigated, OnNavigated),
  ORV_PROPERTY(OnRadioButtonClicked, OnRadioButtonClicked, OnRadioButtonClicked),
  ORV_PROPERTY(OnTimer, OnTimer, OnTimer),
  ORV_PROPERTY(OnVerificationClicked, OnVerificationClicked, OnVerificationClicked))

TCustomTaskDialog::TCustomTaskDialog(TComponent* AOwner)
    : TComponent(AOwner),
      FButtons(new TTaskDialogButtons(this, TTaskDialogButtonItem::StaticClass())),
      FRadioButtons(new TTaskDialogButtons(this, TTaskDialogRadioButtonItem::StaticClass())),
      FProgressBar(new TTaskDialogProgressBar(this)),
      FCustomMainIcon(new TIcon),
      FCustomFooterIcon(new TIcon) {
  FCustomMainIcon->OnChange = Bind<&TCustomTaskDialog::IconChanged>(this);
  FCustomFooterIcon->OnChange = Bind<&TCustomTaskDialog::IconChanged>(this);
}

// The constructor made these five objects and the dialog owns them. FButton and FRadioButton
// merely point at items of the two collections and are not deleted.
TCustomTaskDialog::~TCustomTaskDialog() {
  delete FButtons;
  delete FRadioButtons;
  delete FProgressBar;
  delete FCustomMainIcon;
  delete FCustomFooterIcon;
}

namespace {

// The modal result of each common button, in the order of TTaskDialogCommonButton.
constexpr TModalResult CommonButtonResults[] = {mrOk, mrYes, mrNo, mrCancel, mrRetry, mrClose};

// A marquee counts as shown even without tfShowProgressBar. Used both to fill a new request and to
// update a live one, so the two cannot differ.
TTaskProgress ProgressOf(const TTaskDialogProgressBar& ABar, TTaskDialogFlags AFlags) {
  TTaskProgress progress;
  progress.Marquee = AFlags.Contains(tfShowMarqueeProgressBar);
  progress.Shown = progress.Marquee || AFlags.Contains(tfShowProgressBar);
  progress.Min = ABar.Min();
  progress.Max = ABar.Max();
  progress.Position = ABar.Position();
  progress.MarqueeSpeed = ABar.MarqueeSpeed();
  progress.State = int(ABar.State());
  return progress;
}

}  // namespace

// The icons tell the dialog of every change (IconChanged).
void TCustomTaskDialog::SetCustomMainIcon(TIcon* Value) { FCustomMainIcon->Assign(Value); }

void TCustomTaskDialog::SetCustomFooterIcon(TIcon* Value) { FCustomFooterIcon->Assign(Value); }

void TCustomTaskDialog::SetCommonButtons(TTaskDialogCommonButtons Value) {
  FCommonButtons = Value;
  ShowLook();
}

// Outside a showing dialog this only stores the item. During one, an item of FButtons also gets
// the focus, if the provider offers FocusButton; radio items and null do not.
void TCustomTaskDialog::SetButton(TTaskDialogBaseButtonItem* Value) {
  FButton = Value;
  if (FShowing && Value && Value->Collection() == FButtons && FShowing->FocusButton)
    FShowing->FocusButton(Value->Index());
}

void TCustomTaskDialog::SetDefaultButton(TTaskDialogCommonButton Value) {
  FDefaultButton = Value;
  // The cast turns a negative value into a huge one, so a single comparison keeps the table index
  // in range at both ends.
  if (!FShowing || size_t(Value) >= std::size(CommonButtonResults)) return;
  // Replaces the running default at once, even one that a custom button had set.
  FShowing->DefaultButton = CommonButtonResults[Value];
  if (FShowing->Refresh) FShowing->Refresh();
}

// While the dialog shows, the flags may turn the bar on, off or into a marquee, tick or clear
// the verification box and swap the icons.
void TCustomTaskDialog::SetFlags(TTaskDialogFlags Value) {
  FFlags = Value;
  // FFlags must be stored first, as ProgressOf reads it. The progress is set before ShowLook
  // because FillLook does not cover it, and ShowLook then sends one Refresh for both.
  if (FShowing) FShowing->Progress = ProgressOf(*FProgressBar, FFlags);
  ShowLook();
}

// Fills the part of a request that may still change while the dialog shows; Execute uses it for
// the first fill and ShowLook for later ones. Anything added here must therefore be harmless to
// write again in mid-dialog.
void TCustomTaskDialog::FillLook(TTaskRequest& ARequest) const {
  ARequest.Caption = FCaption;
  ARequest.Title = FTitle;
  ARequest.Text = FText;
  ARequest.ExpandedText = FExpandedText;
  ARequest.FooterText = FFooterText;
  ARequest.ExpandButtonCaption = FExpandButtonCaption;
  ARequest.VerificationText = FVerificationText;
  ARequest.VerificationChecked = FFlags.Contains(tfVerificationFlagChecked);
  ARequest.MainIcon = FMainIcon;
  ARequest.FooterIcon = FFooterIcon;
  // Without the flag the image is empty, so clearing tfUseHiconMain in a showing dialog also
  // withdraws the custom icon.
  ARequest.CustomMainIcon = FFlags.Contains(tfUseHiconMain) ? FCustomMainIcon->Image() : QImage();
  ARequest.CustomFooterIcon =
      FFlags.Contains(tfUseHiconFooter) ? FCustomFooterIcon->Image() : QImage();
  // One bit for each common button, numbered as in CommonButtonResults: tcbOk and tcbCancel give 1
  // + 8 = 9. Cleared first because a live request still holds the old bits.
  ARequest.CommonButtons = 0;
  for (int i = 0; i < 6; ++i)
    if (FCommonButtons.Contains(TTaskDialogCommonButton(i))) ARequest.CommonButtons |= 1 << i;
}

// Rewrites the live request and asks the provider to redraw. Execute leaves Refresh empty, so it
// must be tested before each call.
void TCustomTaskDialog::ShowLook() {
  if (!FShowing) return;
  FillLook(*FShowing);
  if (FShowing->Refresh) FShowing->Refresh();
}

// Without a handler CanClose keeps the value the caller gave it, which is true in both calls from
// Execute.
void TCustomTaskDialog::DoOnButtonClicked(TModalResult AModalResult, bool& CanClose) {
  if (OnButtonClicked) OnButtonClicked(this, AModalResult, CanClose);
}

void TCustomTaskDialog::ShowProgress(const TTaskDialogProgressBar& Bar) {
  if (!FShowing) return;
  FShowing->Progress = ProgressOf(Bar, FFlags);
  if (FShowing->Refresh) FShowing->Refresh();
}

// Copies one item into the live request by its index. Items and request lists were matched up when
// Execute started, so inserting, deleting or moving items during the dialog shifts that match.
void TCustomTaskDialog::ShowButtonState(const TTaskDialogBaseButtonItem& Item) {
  if (!FShowing) return;
  const int index = Item.Index();
  // An item added while the dialog shows is not on it.
  if (Item.Collection() == FButtons && index < FShowing->Buttons.size()) {
    // Execute appends to all the button lists in step, so the one index check above covers each of
    // them.
    FShowing->Buttons[index] = Item.Caption();
    FShowing->ButtonResults[index] = Item.ModalResult();
    FShowing->ButtonsEnabled[index] = Item.Enabled();
    if (auto* button = dynamic_cast<const TTaskDialogButtonItem*>(&Item)) {
      FShowing->ButtonHints[index] = button->CommandLinkHint();
      FShowing->ButtonsElevated[index] = button->ElevationRequired();
    }
    // An item that has just lost the default hands it back to the common button: if 101 was the
    // running default and FDefaultButton is tcbOk, it becomes mrOk. If another button holds the
    // default, it is left alone.
    if (Item.Default()) FShowing->DefaultButton = Item.ModalResult();
    else if (FShowing->DefaultButton == Item.ModalResult() &&
             size_t(FDefaultButton) < std::size(CommonButtonResults))
      FShowing->DefaultButton = CommonButtonResults[FDefaultButton];
  } else if (Item.Collection() == FRadioButtons && index < FShowing->RadioButtons.size()) {
    FShowing->RadioButtons[index] = Item.Caption();
    FShowing->RadioButtonsEnabled[index] = Item.Enabled();
  } else {
    // Nothing was written, so there is nothing to refresh.
    return;
  }
  if (FShowing->Refresh) FShowing->Refresh();
}

// Buttons are passed on by modal result, radio buttons by index. False means that no dialog took
// the click, and Click then stores the result itself.
bool TCustomTaskDialog::ClickButton(const TTaskDialogBaseButtonItem& Item) {
  if (!FShowing) return false;
  if (Item.Collection() == FButtons && FShowing->Click) {
    FShowing->Click(Item.ModalResult());
    return true;
  }
  if (Item.Collection() == FRadioButtons && FShowing->ClickRadio) {
    FShowing->ClickRadio(Item.Index());
    return true;
  }
  return false;
}

// Shows the dialog and waits. It returns true however the dialog ended; the caller learns the
// answer, a cancel included, from ModalResult.
bool TCustomTaskDialog::Execute() {
  TTaskRequest request;
  FillLook(request);
  request.ExpandInFooter = FFlags.Contains(tfExpandFooterArea);
  request.Expanded = FFlags.Contains(tfExpandedByDefault);
  request.CanBeMinimized = FFlags.Contains(tfCanBeMinimized);
  request.RightToLeft = FFlags.Contains(tfRtlLayout);
  request.AllowCancellation = FFlags.Contains(tfAllowDialogCancellation);
  request.PositionRelativeToWindow = FFlags.Contains(tfPositionRelativeToWindow);
  if (size_t(FDefaultButton) < std::size(CommonButtonResults))
    request.DefaultButton = CommonButtonResults[FDefaultButton];
  // Either flag turns the buttons into command links; tfUseCommandLinksNoIcon alone decides about
  // the icons.
  request.CommandLinks =
      FFlags.Contains(tfUseCommandLinks) || FFlags.Contains(tfUseCommandLinksNoIcon);
  request.CommandLinkIcons = !FFlags.Contains(tfUseCommandLinksNoIcon);
  // Each pass appends exactly one entry to each of the five lists, with an empty hint and no
  // elevation for other item classes. Skipping one would shift the indexes that ShowButtonState
  // relies on.
  for (int i = 0; i < FButtons->Count(); ++i) {
    TTaskDialogBaseButtonItem* button = FButtons->Buttons(i);
    request.Buttons << button->Caption();
    request.ButtonResults << button->ModalResult();
    request.ButtonsEnabled << button->Enabled();
    auto* item = Is<TTaskDialogButtonItem>(button);
    request.ButtonHints << (item ? item->CommandLinkHint() : String());
    request.ButtonsElevated << (item && item->ElevationRequired());
    // Comes after the common default was set, so a custom button marked as default wins over it.
    if (button->Default()) request.DefaultButton = button->ModalResult();
  }
  for (int i = 0; i < FRadioButtons->Count(); ++i) {
    request.RadioButtons << FRadioButtons->Buttons(i)->Caption();
    request.RadioButtonsEnabled << FRadioButtons->Buttons(i)->Enabled();
    if (FRadioButtons->Buttons(i)->Default()) request.DefaultRadio = i;
  }
  // A negative DefaultRadio means that no item was marked. The first radio button is then chosen,
  // unless the flag asks for none or there are no radio buttons.
  if (request.DefaultRadio < 0 && !FFlags.Contains(tfNoDefaultRadioButton) &&
      FRadioButtons->Count() > 0)
    request.DefaultRadio = 0;
  request.Progress = ProgressOf(*FProgressBar, FFlags);
  request.EnableHyperlinks = FFlags.Contains(tfEnableHyperlinks);
  // Without the flag the request gets no timer callback at all. The handler's Reset starts false
  // and is returned to the provider.
  if (FFlags.Contains(tfCallbackTimer))
    request.Timer = [this](uint32_t ATickCount) {
      bool reset = false;
      if (OnTimer) OnTimer(this, ATickCount, reset);
      return reset;
    };
  if (request.EnableHyperlinks)
    request.HyperlinkClicked = [this](const String& AURL) {
      // Stored before the event, as the handler gets no address and has to read it from the
      // dialog.
      FURL = AURL;
      if (OnHyperlinkClicked) OnHyperlinkClicked(this);
    };
  request.ExpandedChanged = [this](bool AExpanded) {
    FExpanded = AExpanded;
    if (OnExpanded) OnExpanded(this);
  };
  request.Created = [this] {
    if (OnDialogCreated) OnDialogCreated(this);
  };
  // Whether the handler was asked about the button that ended the dialog.
  bool clickAsked = false;
  // Raised by the provider before it closes; the return value says whether it may. Result and
  // button are stored first so the handler can read them. A refusal sets clickAsked back to false:
  // if the dialog later ends without asking, the handler still hears of that answer below.
  request.ButtonClicked = [this, &clickAsked](int AModalResult) {
    FModalResult = AModalResult;
    FButton = FButtons->FindButton(AModalResult);
    clickAsked = true;
    bool canClose = true;
    DoOnButtonClicked(AModalResult, canClose);
    clickAsked = canClose;
    return canClose;
  };
  // An index outside the list, such as -1 for no choice, clears FRadioButton instead of reaching
  // past the end.
  request.RadioClicked = [this](int AIndex) {
    FRadioButton =
        AIndex >= 0 && AIndex < FRadioButtons->Count() ? FRadioButtons->Buttons(AIndex) : nullptr;
    if (OnRadioButtonClicked) OnRadioButtonClicked(this);
  };
  request.VerificationClicked = [this](bool AChecked) {
    // The flag doubles as the state of the box. It is changed directly, not through SetFlags, so
    // the user's click does not set off a refresh of the dialog it came from.
    if (AChecked) FFlags.Include(tfVerificationFlagChecked);
    else FFlags.Exclude(tfVerificationFlagChecked);
    if (OnVerificationClicked) OnVerificationClicked(this);
  };
  request.Help = [this] {
    // A help context of 0 means that there is no topic to open.
    if (FHelpContext != 0) Application->HelpContext(FHelpContext);
  };
  // Set before the dialog shows, so handlers read the right state even if the user never expands
  // or folds it.
  FExpanded = request.Expanded;
  {
    // The request is a local, so FShowing may point at it only for this block. Setters called from
    // event handlers in that time reach the live dialog; later ones only store.
    auto showing = ScopedValue(FShowing, &request);
    AskProvider(this, FHandle, [&] { DialogProvider()->TaskDialog(request); });
  }
  // The request is the last word on the answer, so the fields are set again from it, whether or
  // not the callbacks ran.
  FExpanded = request.Expanded;
  FModalResult = request.ModalResult;
  // Null when the dialog ended with a common button, since only the custom buttons are searched.
  FButton = FButtons->FindButton(FModalResult);
  FRadioButton = request.Radio >= 0 && request.Radio < FRadioButtons->Count()
                     ? FRadioButtons->Buttons(request.Radio) : nullptr;
  if (request.VerificationChecked) FFlags.Include(tfVerificationFlagChecked);
  else FFlags.Exclude(tfVerificationFlagChecked);
  // A provider that could not ask while its dialog was up: the handler hears of the answer
  // now, too late to keep the dialog open.
  if (!clickAsked) {
    // The handler needs a variable to write to, but its answer is not used.
    bool canClose = true;
    DoOnButtonClicked(FModalResult, canClose);
  }
  // Comes last, so the handler finds the final result, button and check state in place.
  if (OnDialogDestroyed) OnDialogDestroyed(this);
  return true;
}

// ---- File dialogs --------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TFileTypeItem, "Dialogs",
  ORV_PROPERTY(DisplayName, DisplayName, SetDisplayName),
  ORV_PROPERTY(FileMask, FileMask, SetFileMask))

void TFileTypeItem::Assign(TPersistent* Source) {
  auto* other = Is<TFileTypeItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FDisplayName = other->FDisplayName;
  FFileMask = other->FFileMask;
}

// The stored name may be empty; the inherited name then stands in for it.
String TFileTypeItem::GetDisplayName() const {
  return FDisplayName.isEmpty() ? TCollectionItem::GetDisplayName() : FDisplayName;
}

ORV_IMPLEMENT_CLASS(TFileTypeItems, "Dialogs")

String TFileTypeItems::FilterText() const {
  // Joins names and masks in turn: "Text" with "*.txt" and "All" with "*.*" give
  // "Text|*.txt|All|*.*". The position of a pair is what the filter index refers to, and no items
  // give an empty string.
  QStringList parts;
  for (int i = 0; i < Count(); ++i) parts << Items(i)->DisplayName() << Items(i)->FileMask();
  return parts.join(u'|');
}

ORV_IMPLEMENT_PUBLISHED(TFavoriteLinkItem, "Dialogs",
  ORV_PROPERTY(Location, Location, SetLocation))
ORV_IMPLEMENT_CLASS(TFavoriteLinkItems, "Dialogs")

ORV_IMPLEMENT_CLASS(TCustomFileDialog, "Dialogs")
ORV_IMPLEMENT_CLASS(TCustomFileOpenDialog, "Dialogs")
ORV_IMPLEMENT_CLASS(TCustomFileSaveDialog, "Dialogs")

#define ORV_FILE_DIALOG_PROPERTIES                                                             \
  ORV_PROPERTY(ClientGuid, ClientGuid, SetClientGuid),                                         \
  ORV_PROPERTY(DefaultExtension, DefaultExtension, SetDefaultExtension),                       \
  ORV_PROPERTY(DefaultFolder, DefaultFolder, SetDefaultFolder),                                \
  ORV_PROPERTY(FavoriteLinks, FavoriteLinks, SetFavoriteLinks),                                \
  ORV_PROPERTY(FileName, FileName, SetFileName),                                               \
  ORV_PROPERTY(FileNameLabel, FileNameLabel, SetFileNameLabel),                                \
  ORV_PROPERTY(FileTypes, FileTypes, SetFileTypes),                                            \
  ORV_PROPERTY(FileTypeIndex, FileTypeIndex, SetFileTypeIndex).Default(1),                     \
  ORV_PROPERTY(OkButtonLabel, OkButtonLabel, SetOkButtonLabel),                                \
  ORV_PROPERTY(Options, Options, SetOptions),                                                  \
  ORV_PROPERTY(Title, Title, SetTitle),                                                        \
  ORV_PROPERTY(OnExecute, OnExecute, OnExecute),                                               \
  ORV_PROPERTY(OnFileOkClick, OnFileOkClick, OnFileOkClick),                                   \
  ORV_PROPERTY(OnFolderChange, OnFolderChange, OnFolderChange),                                \
  ORV_PROPERTY(OnFolderChanging, OnFolderChanging, OnFolderChanging),                          \
  ORV_PROPERTY(OnShareViolation, OnShareViolation, OnShareViolation),                          \
  ORV_PROPERTY(OnSelectionChange, OnSelectionChange, OnSelectionChange),                       \
  ORV_PROPERTY(OnTypeChange, OnTypeChange, OnTypeChange)

ORV_IMPLEMENT_PUBLISHED(TFileOpenDialog, "Dialogs", ORV_FILE_DIALOG_PROPERTIES)
ORV_IMPLEMENT_PUBLISHED(TFileSaveDialog, "Dialogs", ORV_FILE_DIALOG_PROPERTIES,
                        ORV_PROPERTY(OnOverwrite, OnOverwrite, OnOverwrite))

TCustomFileDialog::TCustomFileDialog(TComponent* AOwner)
    : TComponent(AOwner), FFiles(new TStringList), FFileTypes(new TFileTypeItems),
      FFavoriteLinks(new TFavoriteLinkItems) {}

// The list and both collections were made by the constructor and belong to the dialog.
TCustomFileDialog::~TCustomFileDialog() {
  delete FFiles;
  delete FFileTypes;
  delete FFavoriteLinks;
}

TCustomFileOpenDialog::TCustomFileOpenDialog(TComponent* AOwner) : TCustomFileDialog(AOwner) {}

TCustomFileSaveDialog::TCustomFileSaveDialog(TComponent* AOwner) : TCustomFileDialog(AOwner) {}

namespace {
// The options the dialogs share; fdoPickFolders and fdoStrictFileTypes go their own ways.
TOpenOptions OpenOptionsOf(TFileDialogOptions Options, bool Save) {
  // Pairs each option with its counterpart in the classic dialogs' set; an option not listed here
  // is not passed on by this function.
  static constexpr std::pair<TFileDialogOption, TOpenOption> shared[] = {
      {fdoOverWritePrompt, ofOverwritePrompt},       {fdoNoChangeDir, ofNoChangeDir},
      {fdoNoValidate, ofNoValidate},                 {fdoAllowMultiSelect, ofAllowMultiSelect},
      {fdoPathMustExist, ofPathMustExist},           {fdoFileMustExist, ofFileMustExist},
      {fdoCreatePrompt, ofCreatePrompt},             {fdoShareAware, ofShareAware},
      {fdoNoReadOnlyReturn, ofNoReadOnlyReturn},     {fdoNoTestFileCreate, ofNoTestFileCreate},
      {fdoNoDereferenceLinks, ofNoDereferenceLinks}, {fdoDontAddToRecent, ofDontAddToRecent},
      {fdoForceShowHidden, ofForceShowHidden}};
  // These dialogs have no read-only box.
  TOpenOptions o{ofEnableSizing, ofHideReadOnly};
  for (const auto& [from, to] : shared)
    if (Options.Contains(from)) o.Include(to);
  // Only a save dialog asks before it overwrites.
  if (!Save) o.Exclude(ofOverwritePrompt);
  return o;
}
}  // namespace

// Shared by the open and save dialogs, which differ here through IsSave(). Returns true only with
// at least one chosen file; otherwise the final choice is not stored.
bool TCustomFileDialog::Execute() {
  TFileRequest request;
  request.Save = IsSave();
  request.Title = FTitle;
  request.Filter = FFileTypes->FilterText();
  request.FilterIndex = FFileTypeIndex;
  request.InitialDir = FDefaultFolder;
  request.DefaultExt = FDefaultExtension;
  request.Options = OpenOptionsOf(FOptions, IsSave());
  request.PickFolders = FOptions.Contains(fdoPickFolders);
  request.HidePinnedPlaces = FOptions.Contains(fdoHidePinnedPlaces);
  request.StateKey = FClientGuid;
  request.OkButtonLabel = FOkButtonLabel;
  request.FileNameLabel = FFileNameLabel;
  for (int i = 0; i < FFavoriteLinks->Count(); ++i)
    request.Places << static_cast<TFavoriteLinkItem*>(FFavoriteLinks->Items(i))->Location();
  // With no name set the list stays empty, so the provider is not handed a blank file name.
  if (!FFileName.isEmpty()) request.FileNames << FFileName;
  // OnFolderChange follows only if OnFolderChanging did not refuse, and it runs before the
  // provider gets the answer. The folder itself is not passed to the handlers.
  request.FolderChanging = [this](const String&) {
    bool canChange = true;
    if (OnFolderChanging) OnFolderChanging(this, canChange);
    if (canChange && OnFolderChange) OnFolderChange(this);
    return canChange;
  };
  TFileChecks checks;
  checks.StrictTypes = FOptions.Contains(fdoStrictFileTypes);
  // Without a handler Response keeps the value it came with; the same goes for share violations.
  checks.Overwrite = [this](TFileDialogOverwriteResponse& Response) {
    if (OnOverwrite) OnOverwrite(this, Response);
  };
  checks.ShareViolation = [this](TFileDialogShareViolationResponse& Response) {
    if (OnShareViolation) OnShareViolation(this, Response);
  };
  // OnFileOkClick reads the choice from FileName, Files and FileTypeIndex; a refusal gives
  // the old ones back.
  request.Accept = [this, checks](TFileRequest& Choice) {
    // The built-in checks come first, so OnFileOkClick is asked only about a choice that passed
    // them. False sends the user back to the dialog.
    if (!CheckFileChoice(Choice, checks)) return false;
    if (!OnFileOkClick) return true;
    // Must stay a named variable: it holds the chosen type in FFileTypeIndex until the handler has
    // answered, and a temporary would end at once.
    auto type = ScopedValue(FFileTypeIndex, Choice.FilterIndex);
    return AskOnFileChoice(FFileName, FFiles, Choice.FileNames, [this] {
      bool canClose = true;
      OnFileOkClick(this, canClose);
      return canClose;
    });
  };
  TellFileChoiceChanges(request, this, OnSelectionChange, OnTypeChange, FFileName, FFiles,
                        FFileTypeIndex);
  // The request is already filled, so a property the handler changes now, such as Title, does not
  // reach this run.
  if (OnExecute) OnExecute(this);
  const bool chose = AskProvider(this, FHandle, [&] {
    return DialogProvider()->SelectFile(request);
  });
  // An accepted dialog without file names counts as cancelled.
  if (!chose || request.FileNames.isEmpty()) return false;
  // The lasting assignment: what the fields held during OnFileOkClick was only lent to the
  // handler.
  AssignFileChoice(FFileName, FFiles, request.FileNames);
  FFileTypeIndex = request.FilterIndex;
  return true;
}

// May be called more than once; the flag lets only the first call register. It is a local static
// with a constant start value, so it is ready even when the call comes from another static's
// initializer.
void RegisterTaskDialogs() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TPageSetupDialog::StaticClass(), TTaskDialog::StaticClass(),
                   TFileOpenDialog::StaticClass(), TFileSaveDialog::StaticClass()});
}

}  // namespace orv

namespace orv {
namespace {
// Known to form reading from the start, as the classic dialogs are.
const bool TaskDialogClassesRegistered = [] {
  // The constant exists only so that this lambda runs during static initialization, before any
  // form is read by main's code.
  RegisterTaskDialogs();
  return true;
}();
}  // namespace
}  // namespace orv
