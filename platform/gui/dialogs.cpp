// Message boxes, input queries and the dialog components, all through the dialog provider.

#include "platform/gui/dialogs.h"

#include "platform/classes/file_handles.h"
#include "platform/classes/strings.h"
#include "platform/gui/print_support.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <utility>

namespace orv {

// Runs message boxes, input queries and the standard dialogs by filling a request, handing it to
// the one installed dialog provider and copying the answer back when it is accepted. The provider
// sits in a single slot for the whole program; TScriptedDialogs can take that place and answers
// from a queue, in order. A dialog component fires OnShow, asks the provider, fires OnClose and
// only then stores the result. File and font choices are checked through the request's Accept
// callback while the dialog is still up, so a refusal can keep it open. The find dialog differs:
// it stays up after Execute returns and is closed by a later call.
ORV_IMPLEMENT_EVENT(TFDApplyEvent, "Sender", "Wnd")
ORV_IMPLEMENT_PUBLISHED(TCommonDialog, "Dialogs",
    ORV_PROPERTY(Ctl3D, Ctl3D, SetCtl3D).Default(true))
ORV_IMPLEMENT_PUBLISHED(TOpenDialog, "Dialogs",
    ORV_PROPERTY(DefaultExt, DefaultExt, SetDefaultExt),
    ORV_PROPERTY(FileEditStyle, FileEditStyle, SetFileEditStyle).Default(fsEdit),
    ORV_PROPERTY(FileName, FileName, SetFileName),
    ORV_PROPERTY(Filter, Filter, SetFilter),
    ORV_PROPERTY(FilterIndex, FilterIndex, SetFilterIndex).Default(1),
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
    ORV_PROPERTY(HistoryList, HistoryList, SetHistoryList),
    ORV_PROPERTY(InitialDir, InitialDir, SetInitialDir),
    ORV_PROPERTY(Options, Options, SetOptions).Default(TOpenOptions{ofHideReadOnly,
                                                                    ofEnableSizing}),
    ORV_PROPERTY(OptionsEx, OptionsEx, SetOptionsEx).Default(0),
    ORV_PROPERTY(Title, Title, SetTitle),
    ORV_PROPERTY(OnCanClose, OnCanClose, OnCanClose),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnFolderChange, OnFolderChange, OnFolderChange),
    ORV_PROPERTY(OnSelectionChange, OnSelectionChange, OnSelectionChange),
    ORV_PROPERTY(OnShow, OnShow, OnShow),
    ORV_PROPERTY(OnTypeChange, OnTypeChange, OnTypeChange))
ORV_IMPLEMENT_CLASS(TSaveDialog, "Dialogs")
ORV_IMPLEMENT_PUBLISHED(TFontDialog, "Dialogs",
    ORV_PROPERTY(Device, Device, SetDevice).Default(fdScreen),
    ORV_PROPERTY(Font, Font, SetFont),
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
    ORV_PROPERTY(MaxFontSize, MaxFontSize, SetMaxFontSize).Default(0),
    ORV_PROPERTY(MinFontSize, MinFontSize, SetMinFontSize).Default(0),
    ORV_PROPERTY(Options, Options, SetOptions).Default(TFontDialogOptions{fdEffects}),
    ORV_PROPERTY(OnApply, OnApply, OnApply),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnShow, OnShow, OnShow))
ORV_IMPLEMENT_PUBLISHED(TColorDialog, "Dialogs",
    ORV_PROPERTY(Color, Color, SetColor).Default(clBlack),
    ORV_PROPERTY(CustomColors, CustomColors, SetCustomColors),
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
    ORV_PROPERTY(Options, Options, SetOptions).Default(0),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnShow, OnShow, OnShow))
ORV_IMPLEMENT_PUBLISHED(TPrintDialog, "Dialogs",
    ORV_PROPERTY(Collate, Collate, SetCollate).Default(false),
    ORV_PROPERTY(Copies, Copies, SetCopies).Default(0),
    ORV_PROPERTY(FromPage, FromPage, SetFromPage).Default(0),
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
    ORV_PROPERTY(MaxPage, MaxPage, SetMaxPage).Default(0),
    ORV_PROPERTY(MinPage, MinPage, SetMinPage).Default(0),
    ORV_PROPERTY(Options, Options, SetOptions).Default(0),
    ORV_PROPERTY(PrintRange, PrintRange, SetPrintRange).Default(prAllPages),
    ORV_PROPERTY(PrintToFile, PrintToFile, SetPrintToFile).Default(false),
    ORV_PROPERTY(ToPage, ToPage, SetToPage).Default(0),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnShow, OnShow, OnShow))
ORV_IMPLEMENT_PUBLISHED(TPrinterSetupDialog, "Dialogs",
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnShow, OnShow, OnShow))
ORV_IMPLEMENT_PUBLISHED(TFindDialog, "Dialogs",
    ORV_PROPERTY(FindText, FindText, SetFindText),
    ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
    ORV_PROPERTY(Left, Left, SetLeft).Default(-1),
    ORV_PROPERTY(Options, Options, SetOptions).Default(TFindOptions{frDown}),
    ORV_PROPERTY(Top, Top, SetTop).Default(-1),
    ORV_PROPERTY(OnClose, OnClose, OnClose),
    ORV_PROPERTY(OnFind, OnFind, OnFind),
    ORV_PROPERTY(OnShow, OnShow, OnShow))
ORV_IMPLEMENT_PUBLISHED(TReplaceDialog, "Dialogs",
    ORV_PROPERTY(ReplaceText, ReplaceText, SetReplaceText),
    ORV_PROPERTY(OnReplace, OnReplace, OnReplace))

namespace {

// A function-local static is built on first use, so code that runs during static initialization in
// another file can reach the slot without depending on initialization order.
std::unique_ptr<TDialogProvider>& ProviderSlot() {
  static std::unique_ptr<TDialogProvider> provider;
  return provider;
}

// The lambda runs during static initialization, so the classes are registered before main starts;
// the bool exists only to give it something to initialize.
const bool DialogClassesRegistered = [] {
  RegisterClasses({TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                   TFontDialog::StaticClass(), TColorDialog::StaticClass(),
                   TPrintDialog::StaticClass(), TPrinterSetupDialog::StaticClass(),
                   TFindDialog::StaticClass(), TReplaceDialog::StaticClass()});
  return true;
}();

// Falls back to Qt's application name both when there is no Application object yet and when its
// title is empty.
String ApplicationTitle() {
  if (Application && !Application->Title().isEmpty()) return Application->Title();
  return QCoreApplication::applicationName();
}

String DialogCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    default: return ApplicationTitle();
  }
}

// The default button: the first of OK, Yes, ... that the dialog has.
// The buttons a set names. A script may hand any mask over (mbOK, 2, where [mbOK] is meant
// reads as the set [mbNo]); bits that name no button are dropped, and a set that names none
// shows OK, as the empty set does.
TMsgDlgButtons ShownButtons(TMsgDlgButtons buttons) {
  // Bits 0 to mbClose are kept: mbClose is 11, so the mask is (1 << 12) - 1 = 0xFFF. mbTryAgain
  // and mbContinue lie above it and are dropped here; only MessageBox offers them, and it does not
  // pass through this function.
  constexpr TMsgDlgButtons named = TMsgDlgButtons::FromBits((uint64_t(1) << (mbClose + 1)) - 1);
  buttons *= named;
  return buttons.Empty() ? TMsgDlgButtons{mbOK} : buttons;
}

// The order of this list is the priority, not the order on screen: Abort, Retry and Ignore give
// Retry, and Yes with No gives Yes. An empty set falls through to mbOK.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
  for (TMsgDlgBtn b : {mbOK, mbYes, mbYesToAll, mbRetry, mbAbort, mbIgnore, mbNo, mbNoToAll,
                       mbAll, mbCancel, mbClose, mbHelp})
    if (buttons.Contains(b)) return b;
  return mbOK;
}

}  // namespace

// The table is indexed by the enum value, so its order must follow TMsgDlgBtn exactly. Help maps
// to mrNone, which is no result, so that pressing it does not end a modal form.
TModalResult ModalResultOf(TMsgDlgBtn Button) {
  static const TModalResult results[] = {mrYes,   mrNo,    mrOk,  mrCancel,   mrAbort,
                                         mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll,
                                         mrNone,  mrClose, mrTryAgain, mrContinue};
  return results[Button];
}

// Indexed by the enum value like the table in ModalResultOf; a new button needs an entry at the
// same place in both. The ampersand marks the access key, hence the odd place of it in "N&o to
// All", which keeps N for "&No".
String ButtonCaption(TMsgDlgBtn Button) {
  static const char* const captions[] = {"&Yes",   "&No",  "OK",        "Cancel",
                                         "&Abort", "&Retry", "&Ignore", "&All",
                                         "N&o to All", "Yes to &All", "&Help", "&Close",
                                         "&Try Again", "&Continue"};
  return QString::fromLatin1(captions[Button]);
}

namespace {
const TFont* GMessageBoxFont = nullptr;
}  // namespace

// Only the pointer is kept, so the font must outlive its use here; pass null before freeing it.
void SetMessageBoxFont(const TFont* Font) { GMessageBoxFont = Font; }
const TFont* MessageBoxFont() { return GMessageBoxFont; }

// The slot is filled on demand, so a program that installs its own provider before the first
// dialog never gets the Qt one. The pointer stays owned by the slot and must not be kept across a
// SetDialogProvider call.
TDialogProvider* DialogProvider() {
  if (!ProviderSlot()) UseQtDialogs();
  return ProviderSlot().get();
}

void TDialogProvider::Beep() { ws::Beep(); }

// Ownership of the former provider goes to the caller, who can hand it back later to restore it;
// dropping the result destroys it. The result is null when no provider was in place, and passing
// null makes the next DialogProvider call install the Qt one again.
std::unique_ptr<TDialogProvider> SetDialogProvider(std::unique_ptr<TDialogProvider> Provider) {
  std::unique_ptr<TDialogProvider> old = std::move(ProviderSlot());
  ProviderSlot() = std::move(Provider);
  return old;
}

// ---- TScriptedDialogs ----

TScriptedDialogs::TAnswer TScriptedDialogs::Next(const char* Kind) {
  // Answers are used strictly in the order they were queued. A dialog of another kind than the
  // front answer throws and leaves the queue as it was: with "file" queued first, a message box
  // fails even if a "message" answer stands behind it.
  if (FAnswers.empty() || FAnswers.front().Kind != QLatin1String(Kind))
    throw EInvalidOperation(QStringLiteral("No scripted answer for the %1 dialog").arg(Kind));
  // The answer is moved out before the pop, because popping destroys the element that front refers
  // to.
  TAnswer answer = std::move(FAnswers.front());
  FAnswers.pop_front();
  return answer;
}

// Appends an answer and returns it so that the caller can fill in the part its kind needs. The
// reference is meant for that moment only, as Next removes the element once it is used.
TScriptedDialogs::TAnswer& TScriptedDialogs::Queue(const char* Kind, bool Accept) {
  TAnswer& a = FAnswers.emplace_back();
  a.Kind = QLatin1String(Kind);
  a.Accept = Accept;
  return a;
}

TScriptedDialogs& TScriptedDialogs::AnswerMessage(TModalResult Result) {
  Queue("message", true).Result = Result;
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerInput(QStringList Values, bool Accept) {
  Queue("input", Accept).Values = std::move(Values);
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerFile(QStringList FileNames, bool Accept) {
  // One list of names is one try, so a refused choice ends the dialog as if it had been cancelled.
  Queue("file", Accept).Tries = {std::move(FileNames)};
  return *this;
}

// Each inner list stands for one press of the accept button, tried in turn until one is taken.
// Leaving ReadOnly unset keeps the value the request came with.
TScriptedDialogs& TScriptedDialogs::AnswerFileTries(QList<QStringList> Tries,
                                                    std::optional<bool> ReadOnly) {
  TAnswer& a = Queue("file", true);
  a.Tries = std::move(Tries);
  a.ReadOnly = ReadOnly;
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerFont(std::function<void(TFont*)> Apply, bool Accept) {
  Queue("font", Accept).ApplyFont = std::move(Apply);
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerColor(TColor Color, bool Accept) {
  Queue("color", Accept).Color = Color;
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerPrint(std::function<void(TPrintRequest&)> Apply,
                                                bool Accept) {
  Queue("print", Accept).ApplyPrint = std::move(Apply);
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerPrinterSetup(bool Accept) {
  Queue("setup", Accept);
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerFind(std::function<void(TFindDialog*)> Find) {
  Queue("find", true).Find = std::move(Find);
  return *this;
}

TModalResult TScriptedDialogs::MessageDlg(const TMessageRequest& Request) {
  // The request is recorded and logged before Next, so the log still names the dialog when there
  // is no answer for it and Next throws.
  FLastMessage = Request;
  FLog << QStringLiteral("message: %1: %2").arg(Request.Caption, Request.Text);
  return Next("message").Result;
}

bool TScriptedDialogs::InputQuery(TInputRequest& Request) {
  FLastInput = Request;
  FLog << QStringLiteral("input: %1: %2").arg(Request.Caption, Request.Prompts.join(u'|'));
  TAnswer a = Next("input");
  if (!a.Accept) return false;
  // Values are paired by position up to the shorter list: one scripted value for three prompts
  // changes the first and leaves the other two at their initial text, and surplus values are
  // ignored.
  for (int i = 0; i < Request.Values.size() && i < a.Values.size(); ++i)
    Request.Values[i] = a.Values[i];
  return true;
}

bool TScriptedDialogs::SelectFile(TFileRequest& Request) {
  FLastFile = Request;
  FLog << QStringLiteral("file: %1").arg(Request.Title);
  TAnswer a = Next("file");
  if (!a.Accept) return false;
  if (a.ReadOnly) Request.ReadOnly = *a.ReadOnly;
  // TryFileChoice moves this on as the tries change folder, so each try is compared with the
  // folder the previous one left, not with InitialDir.
  String folder = Request.InitialDir;
  for (const QStringList& names : a.Tries) {
    if (TryFileChoice(Request, folder, names)) return true;
    FLog << QStringLiteral("file: kept open on %1").arg(names.join(u'|'));
  }
  // Every try was refused; the script has nothing more to enter, so the dialog counts as
  // cancelled.
  return false;
}

bool TScriptedDialogs::SelectFont(TFontRequest& Request) {
  FLog << QStringLiteral("font: %1").arg(Request.Font->Name());
  TAnswer a = Next("font");
  if (!a.Accept) return false;
  // ApplyFont sees only the font, while WorkFont gets the whole request and can also call its
  // callbacks, such as Apply, before the choice is accepted.
  if (a.ApplyFont) a.ApplyFont(Request.Font);
  if (a.WorkFont) a.WorkFont(Request);
  // The same check a user's choice would meet. There is a single attempt here, unlike the list of
  // tries for files, so a refusal ends as a cancel.
  if (!Request.Accept || Request.Accept()) return true;
  FLog << QStringLiteral("font: kept open on %1").arg(Request.Font->Name());
  return false;
}

TScriptedDialogs& TScriptedDialogs::AnswerFontWork(std::function<void(TFontRequest&)> Work) {
  Queue("font", true).WorkFont = std::move(Work);
  return *this;
}

// The custom colours, the options and the help callback are ignored, so the caller's list of
// custom colours comes back unchanged even when the answer is accepted.
bool TScriptedDialogs::SelectColor(TColor& Color, QStringList&, TColorDialogOptions,
                                   const std::function<void()>&) {
  FLog << QStringLiteral("color: %1").arg(ColorToString(Color));
  TAnswer a = Next("color");
  if (!a.Accept) return false;
  Color = a.Color;
  return true;
}

bool TScriptedDialogs::Print(TPrintRequest& Request) {
  FLog << QStringLiteral("print: %1 copies").arg(Request.Copies);
  TAnswer a = Next("print");
  if (!a.Accept) return false;
  if (a.ApplyPrint) a.ApplyPrint(Request);
  return true;
}

TScriptedDialogs& TScriptedDialogs::AnswerPageSetup(std::function<void(TPageSetupRequest&)> Apply,
                                                    bool Accept) {
  Queue("pagesetup", Accept).ApplyPageSetup = std::move(Apply);
  return *this;
}

TScriptedDialogs& TScriptedDialogs::AnswerTask(std::function<void(TTaskRequest&)> Apply) {
  Queue("task", true).ApplyTask = std::move(Apply);
  return *this;
}

bool TScriptedDialogs::PageSetup(TPageSetupRequest& Request) {
  FLog << QStringLiteral("pagesetup");
  TAnswer a = Next("pagesetup");
  if (a.Accept && a.ApplyPageSetup) a.ApplyPageSetup(Request);
  return a.Accept;
}

void TScriptedDialogs::TaskDialog(TTaskRequest& Request) {
  FLog << QStringLiteral("task: %1: %2").arg(Request.Title, Request.Text);
  TAnswer a = Next("task");
  // Created is called only once an answer has been found, and before that answer is applied, so
  // ApplyTask works on a dialog whose creation has already been announced.
  if (Request.Created) Request.Created();
  if (a.ApplyTask) a.ApplyTask(Request);
}

TScriptedDialogs& TScriptedDialogs::AnswerCustomizeToolBar(
    std::function<void(TToolBarCustomizeRequest&)> Apply) {
  Queue("customize", true).ApplyCustomize = std::move(Apply);
  return *this;
}

// There is no refusal here: a queued answer without a callback still reports true, with the
// request left as it came.
bool TScriptedDialogs::CustomizeToolBar(TToolBarCustomizeRequest& Request) {
  FLog << QStringLiteral("customize: %1").arg(Request.Caption);
  TAnswer a = Next("customize");
  if (a.ApplyCustomize) a.ApplyCustomize(Request);
  return true;
}

// The defaults from here on let a provider leave out a dialog it does not support: false reads as
// cancelled to the caller.
bool TDialogProvider::CustomizeToolBar(TToolBarCustomizeRequest&) { return false; }

void TDialogProvider::EndDialogs() {}

// False tells TFindDialog::Position to use the place it has stored itself.
bool TDialogProvider::FindPosition(TFindDialog*, TPoint&) { return false; }

void TDialogProvider::MoveFind(TFindDialog*, TPoint) {}

bool TDialogProvider::PageSetup(TPageSetupRequest&) { return false; }

// Shows the task dialog as a plain message box for providers without a richer one: the title
// becomes the first paragraph, and custom and radio buttons are not shown.
void TDialogProvider::TaskDialog(TTaskRequest& Request) {
  TMessageRequest m;
  m.Caption = Request.Caption;
  m.Text = Request.Title.isEmpty() ? Request.Text : Request.Title + QStringLiteral("\n\n") +
                                                        Request.Text;
  m.DlgType = mtCustom;
  // Position i in this list belongs to bit i of CommonButtons: a value of 6 has bits 1 and 2 set
  // and gives Yes and No.
  static constexpr TMsgDlgBtn kCommon[] = {mbOK, mbYes, mbNo, mbCancel, mbRetry, mbClose};
  for (int i = 0; i < 6; ++i)
    if (Request.CommonButtons & (1 << i)) m.Buttons.Include(kCommon[i]);
  // One OK button stands for all of the request's own buttons, and also keeps the box from having
  // no button at all.
  if (!Request.Buttons.isEmpty() || m.Buttons.Empty()) m.Buttons.Include(mbOK);
  if (Request.Created) Request.Created();
  Request.ModalResult = MessageDlg(m);
  // The user had no way to pick a radio button, so the preset one is reported as the choice.
  Request.Radio = Request.DefaultRadio;
}

bool TScriptedDialogs::PrinterSetup() {
  FLog << QStringLiteral("setup");
  return Next("setup").Accept;
}

// The callback runs inside this call. On a first Execute, FShowing is not yet set at that moment,
// so CloseDialog called from the callback returns without doing anything.
bool TScriptedDialogs::ShowFind(TFindDialog* Dialog) {
  FLog << QStringLiteral("find: %1").arg(Dialog->FindText());
  TAnswer a = Next("find");
  if (a.Find) a.Find(Dialog);
  return true;
}

// Closing uses up no answer; it only leaves a line in the log to check against.
void TScriptedDialogs::CloseFind(TFindDialog* Dialog) {
  FLog << QStringLiteral("close find: %1").arg(Dialog->FindText());
}

void TScriptedDialogs::Beep() { FLog << QStringLiteral("beep"); }

// ---- message boxes and input ----

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx) {
  // The default is picked from the set as given; AskMessage picks again if that button is dropped
  // from the set.
  return MessageDlg(Msg, DlgType, Buttons, HelpCtx, DefaultButtonOf(Buttons));
}

namespace {

// The message box of the routines above, at a place (X or Y below 0: centred). Its Help
// button opens the help file (HelpFile, else the one in force) at HelpCtx.
TModalResult AskMessage(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx, TMsgDlgBtn DefaultButton, TPoint At,
                        const String& HelpFile) {
  TMessageRequest request;
  request.Caption = DialogCaption(DlgType);
  request.Text = Msg;
  request.DlgType = DlgType;
  // The set is narrowed before the default is chosen, so the default is always a button that is
  // shown: asking for mbNo with only mbOK in the set gives mbOK.
  request.Buttons = ShownButtons(Buttons);
  request.DefaultButton =
      request.Buttons.Contains(DefaultButton) ? DefaultButton : DefaultButtonOf(request.Buttons);
  request.HelpCtx = HelpCtx;
  request.Position = At;
  if (request.Buttons.Contains(mbHelp) && Application)
    request.Help = [HelpCtx, HelpFile] {
      // The help file is a setting of the whole application, so it is swapped only for this call.
      // The scope guard puts the old one back even if HelpContext throws; without it, later help
      // would open the file meant for this box.
      const String before = Application->HelpFile();
      if (!HelpFile.isEmpty()) Application->SetHelpFile(HelpFile);
      auto restore = ScopeExit([before] { Application->SetHelpFile(before); });
      Application->HelpContext(HelpCtx);
    };
  return DialogProvider()->MessageDlg(request);
}

String TaskMessageText(const String& Title, const String& Msg) {
  return Title.isEmpty() ? Msg : Title + QStringLiteral("\n\n") + Msg;
}

}  // namespace

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx, TMsgDlgBtn DefaultButton) {
  return AskMessage(Msg, DlgType, Buttons, HelpCtx, DefaultButton, {-1, -1}, String());
}

TModalResult MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           int HelpCtx, int X, int Y) {
  return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, X, Y, String());
}

TModalResult MessageDlgPosHelp(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                               int HelpCtx, int X, int Y, const String& HelpFileName) {
  // The default is taken from the narrowed set, so an unusable mask that ends up showing OK also
  // has OK as its default.
  return AskMessage(Msg, DlgType, Buttons, HelpCtx, DefaultButtonOf(ShownButtons(Buttons)),
                    {X, Y}, HelpFileName);
}

TModalResult TaskMessageDlg(const String& Title, const String& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons, int HelpCtx, TMsgDlgBtn DefaultButton) {
  return AskMessage(TaskMessageText(Title, Msg), DlgType, Buttons, HelpCtx, DefaultButton,
                    {-1, -1}, String());
}

TModalResult TaskMessageDlgPosHelp(const String& Title, const String& Msg, TMsgDlgType DlgType,
                                   TMsgDlgButtons Buttons, int HelpCtx, int X, int Y,
                                   const String& HelpFileName) {
  return MessageDlgPosHelp(TaskMessageText(Title, Msg), DlgType, Buttons, HelpCtx, X, Y,
                           HelpFileName);
}

namespace {

// The Help button of a message form: the application's help for the form's help context; the
// form stays up.
class TMessageHelpButton : public TButton {
public:
  using TButton::TButton;
  // The inherited Click runs first. The button carries mrNone from ModalResultOf, which is why the
  // form is not closed by it.
  void Click() override {
    TButton::Click();
    if (TCustomForm* form = GetParentForm(this); form && Application)
      Application->HelpContext(form->HelpContext());
  }
};

}  // namespace

// Builds a real form instead of asking the provider, for callers that want to change it before
// showing it. The form is not shown here. The caller owns it, and the label and buttons belong to
// the form. The label is named "Message" and the buttons after their kind, so they can be found by
// name.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // Indexed by the button value and ending at mbClose; ShownButtons drops anything higher, so the
  // index stays inside the table.
  static const char* const names[] = {"Yes", "No",       "OK",        "Cancel", "Abort", "Retry",
                                      "Ignore", "All", "NoToAll", "YesToAll", "Help", "Close"};
  const TMsgDlgButtons buttons = ShownButtons(Buttons);
  // Held by a unique_ptr while it is being built, so an exception on the way frees the form and
  // the controls it owns already.
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption(DialogCaption(DlgType));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  constexpr int margin = 12, buttonWidth = 75, buttonHeight = 25, gap = 8;
  auto* label = new TLabel(form.get());
  label->SetName(QStringLiteral("Message"));
  label->SetParent(form.get());
  label->SetCaption(Msg);
  label->SetLeft(margin);
  label->SetTop(margin);
  int count = 0;
  for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                       mbYesToAll, mbHelp, mbClose})
    count += buttons.Contains(b) ? 1 : 0;
  // ShownButtons leaves at least one button, so the gap term is never negative. Two buttons take 2
  // * 75 + 8 = 158; with a label 100 wide the client width is 158 + 24 = 182, and the row starts
  // at (182 - 158) / 2 = 12, with the second button at 95.
  const int rowWidth = count * buttonWidth + (count - 1) * gap;
  const int width = std::max(label->Width(), rowWidth) + 2 * margin;
  // The label's height is read here, so its caption must be set by now. A label 13 high at 12 puts
  // the buttons at 12 + 13 + 24 = 49 and makes the client height 49 + 25 + 12 = 86.
  const int top = label->Top() + label->Height() + 2 * margin;
  form->SetClientWidth(width);
  form->SetClientHeight(top + buttonHeight + margin);
  const TMsgDlgBtn defaultButton = DefaultButtonOf(buttons);
  int left = (width - rowWidth) / 2;
  // This list sets the order from left to right. It must name the same buttons as the counting
  // loop above, or the row would no longer fit the width worked out from the count.
  for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                       mbYesToAll, mbHelp, mbClose}) {
    if (!buttons.Contains(b)) continue;
    auto* button = b == mbHelp ? new TMessageHelpButton(form.get()) : new TButton(form.get());
    button->SetName(QString::fromLatin1(names[b]));
    button->SetParent(form.get());
    button->SetCaption(ButtonCaption(b));
    button->SetModalResult(ModalResultOf(b));
    button->SetBounds(left, top, buttonWidth, buttonHeight);
    button->SetDefault(b == defaultButton);
    // No serves as the cancel button only when there is no Cancel, so at most one button in the
    // row has that role.
    button->SetCancel(b == mbCancel || (b == mbNo && !buttons.Contains(mbCancel)));
    left += buttonWidth + gap;
  }
  return form.release();
}

void ShowMessage(const String& Msg) { ShowMessagePos(Msg, -1, -1); }

void ShowMessagePos(const String& Msg, int X, int Y) {
  TMessageRequest request;
  request.Caption = ApplicationTitle();
  request.Text = Msg;
  request.DlgType = mtCustom;
  request.Buttons = {mbOK};
  request.Position = {X, Y};
  DialogProvider()->MessageDlg(request);
}

void ShowMessageFmt(const String& Msg, std::initializer_list<TVarRec> Params) {
  ShowMessage(Format(Msg, Params));
}

int MessageBox(const String& Text, const String& Caption, uint32_t Flags, HWND Owner) {
  // The buttons of each MB_ set, in their order on the box (the default is picked by position).
  static const std::vector<TMsgDlgBtn> sets[] = {
      {mbOK}, {mbOK, mbCancel}, {mbAbort, mbRetry, mbIgnore}, {mbYes, mbNo, mbCancel},
      {mbYes, mbNo}, {mbRetry, mbCancel}, {mbCancel, mbTryAgain, mbContinue}};
  // The low four bits choose the set, and a value past the last one falls back to OK alone. The
  // set is copied because Help may be appended below. Flags of 0x124 give Yes and No from the 4,
  // the question icon from 0x20 and the second button, No, as default from 0x100.
  std::vector<TMsgDlgBtn> order = sets[(Flags & 0x0F) < 7 ? (Flags & 0x0F) : 0];
  TMessageRequest request;
  request.Caption = Caption;
  request.Text = Text;
  for (TMsgDlgBtn b : order) request.Buttons.Include(b);
  switch (Flags & 0xF0) {
    case MB_ICONHAND: request.DlgType = mtError; break;
    case MB_ICONQUESTION: request.DlgType = mtConfirmation; break;
    case MB_ICONEXCLAMATION: request.DlgType = mtWarning; break;
    case MB_ICONASTERISK: request.DlgType = mtInformation; break;
    default: request.DlgType = mtCustom; break;
  }
  // A position past the last button means the first one: 0x300 with Yes and No asks for position 3
  // and gets Yes.
  const size_t position = (Flags & 0xF00) >> 8;
  request.DefaultButton = position < order.size() ? order[position] : order.front();
  if (Flags & MB_HELP) {
    order.push_back(mbHelp);
    request.Buttons.Include(mbHelp);
    // Help asks for the owner's help, as its own F1 would, and leaves the box up.
    request.Help = [Owner] {
      // The owner is looked up from its handle when Help is pressed, so an owner that is gone by
      // then is simply not found; a stored pointer could dangle.
      if (TWinControl* owner = Owner ? FindControl(Owner) : nullptr)
        if (Application) Application->HelpContext(owner->HelpContext());
    };
  }
  // The button set has no order of its own, so the sequence is sent beside it. Cancel, Try Again,
  // Continue depends on this.
  request.Order = order;
  request.StayOnTop = (Flags & (MB_SYSTEMMODAL | MB_TASKMODAL)) != 0;
  request.Owner = Owner;
  return DialogProvider()->MessageDlg(request);
}

// The kind of sound asked for is ignored; there is one beep.
void MessageBeep(uint32_t) { DialogProvider()->Beep(); }

// Works on copies of the prompts and values, so a cancelled dialog leaves AValues untouched.
// Missing values are filled with empty texts, giving the provider one value for each prompt.
bool InputQuery(const String& ACaption, const QStringList& APrompts, QStringList& AValues) {
  TInputRequest request;
  request.Caption = ACaption;
  request.Prompts = APrompts;
  request.Values = AValues;
  while (request.Values.size() < request.Prompts.size()) request.Values.append(String());
  // A prompt starting with a character below the blank asks for a hidden entry.
  for (String& prompt : request.Prompts) {
    const bool hidden = !prompt.isEmpty() && prompt[0] < QLatin1Char(' ');
    // One entry is added for every prompt, hidden or not, so that Hidden keeps the same indexes as
    // Prompts. A prompt of character 1 followed by "Code" becomes "Code" with a hidden entry;
    // Password is set once any prompt is hidden.
    request.Hidden.append(hidden);
    if (!hidden) continue;
    request.Password = true;
    prompt.remove(0, 1);
  }
  if (!DialogProvider()->InputQuery(request)) return false;
  // Cut to the number of prompts, so three values passed in with two prompts come back as two.
  AValues = request.Values.mid(0, APrompts.size());
  return true;
}

bool InputQuery(const String& ACaption, const String& APrompt, String& Value) {
  QStringList values{Value};
  if (!InputQuery(ACaption, QStringList{APrompt}, values)) return false;
  Value = values.value(0);
  return true;
}

// A cancel gives back the default, so the caller cannot tell it from accepting the default text
// unchanged; use InputQuery where that matters.
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault) {
  String value = ADefault;
  InputQuery(ACaption, APrompt, value);
  return value;
}

// ---- components ----

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

void TCommonDialog::AskHelp() {
  if (Application) Application->HelpContext(FHelpContext);
}

// Forwards messages to the window of the dialog while it shows. FHandle is 0 outside that time,
// and Message.Result then stays as it was.
void TCommonDialog::DefaultHandler(TMessage& Message) {
  if (TWinControl* window = FHandle ? FindControl(FHandle) : nullptr)
    Message.Result = window->Perform(Message.Msg, Message.WParam, Message.LParam);
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(new TStringList), FHistoryList(new TStringList) {}
TOpenDialog::~TOpenDialog() {
  delete FFiles;
  delete FHistoryList;
}

// The entries are copied and the caller keeps its own list; null empties the history.
void TOpenDialog::SetHistoryList(TStrings* Value) {
  if (Value) FHistoryList->Assign(Value);
  else FHistoryList->Clear();
}

bool TOpenDialog::Execute() { return DoExecute(false); }

// When set, a dialog without an InitialDir opens in the current directory; an InitialDir given by
// the program still wins.
bool ForceCurrentDirectory = false;

// Gathers the properties into a request, runs the dialog and writes the choice back only when it
// is accepted. OnShow fires before the provider is asked, after the request is filled, so
// properties a handler changes there do not reach this run, apart from those the callbacks read.
bool TOpenDialog::DoExecute(bool Save) {
  TFileRequest request;
  request.Save = Save;
  request.Title = FTitle;
  request.Filter = FFilter;
  request.FilterIndex = FFilterIndex;
  request.InitialDir =
      FInitialDir.isEmpty() && ForceCurrentDirectory ? QDir::currentPath() : FInitialDir;
  request.DefaultExt = FDefaultExt;
  request.Options = FOptions;
  request.ReadOnly = FOptions.Contains(ofReadOnly);
  request.HidePinnedPlaces = FOptionsEx.Contains(ofExNoPlacesBar);
  request.NameHistory = FFileEditStyle == fsComboBox;
  for (int i = 0; i < FHistoryList->Count(); ++i) request.History << FHistoryList->Strings(i);
  if (!FFileName.isEmpty()) request.FileNames << FFileName;
  // OnCanClose reads the choice from FileName and Files; a refusal gives the old ones back.
  request.Accept = [this](TFileRequest& Choice) {
    // The standard checks come first because they may complete the names with an extension or
    // follow a link. OnCanClose then sees the final names, and is not asked about a choice that is
    // already refused.
    return CheckFileChoice(Choice, {}) &&
           (!OnCanClose || AskOnFileChoice(FFileName, FFiles, Choice.FileNames, [this] {
             // Starts as true, so a handler that does not touch it accepts the choice.
             bool canClose = true;
             OnCanClose(this, canClose);
             return canClose;
           }));
  };
  // OnFolderChange only tells of the change, so the callback always agrees to it.
  if (OnFolderChange)
    request.FolderChanging = [this](const String&) {
      OnFolderChange(this);
      return true;
    };
  TellFileChoiceChanges(request, this, OnSelectionChange, OnTypeChange, FFileName, FFiles,
                        FFilterIndex);
  if (FOptions.Contains(ofShowHelp)) request.Help = [this] { AskHelp(); };
  DoShow();
  const bool accepted = AskProvider(this, FHandle, [&] {
    // An accept without any name counts as a cancel, so the first name can be relied on below.
    return DialogProvider()->SelectFile(request) && !request.FileNames.isEmpty();
  });
  DoClose();
  if (!accepted) return false;
  AssignFileChoice(FFileName, FFiles, request.FileNames);
  FFilterIndex = request.FilterIndex;
  if (request.ReadOnly) FOptions.Include(ofReadOnly);
  else FOptions.Exclude(ofReadOnly);
  // Compared without the dot and without regard to case: DefaultExt ".txt" and "A.TXT" count as
  // equal, while "A.nc" sets ofExtensionDifferent. With no DefaultExt the option is cleared.
  const String extension = ExtractFileExt(FFileName).mid(1);
  if (!FDefaultExt.isEmpty() &&
      extension.compare(FDefaultExt.startsWith(QLatin1Char('.')) ? FDefaultExt.mid(1)
                                                                  : FDefaultExt,
                        Qt::CaseInsensitive) != 0)
    FOptions.Include(ofExtensionDifferent);
  else
    FOptions.Exclude(ofExtensionDifferent);
  return true;
}

// Treats the names as the user's choice: first the move to their folder, then the Accept check.
// The folder is that of the first name; an empty list stays in the current one. If the move is
// refused, neither Folder nor the request's FileNames changes; after a refused Accept, both keep
// what was tried.
bool TryFileChoice(TFileRequest& Request, String& Folder, const QStringList& Names) {
  const String to = Names.isEmpty() ? Folder : QFileInfo(Names.first()).absolutePath();
  if (Request.FolderChanging && QDir(to) != QDir(Folder)) {
    if (!Request.FolderChanging(to)) return false;
    Folder = to;
  }
  Request.FileNames = Names;
  return !Request.Accept || Request.Accept(Request);
}

// An empty list clears Files but leaves FileName as it was.
void AssignFileChoice(String& FileName, TStrings* Files, const QStringList& Names) {
  Files->Clear();
  for (const String& name : Names) Files->Add(name);
  if (!Names.isEmpty()) FileName = Names.first();
}

// Puts the choice into the component's own fields while AAsk runs, since event handlers read it
// from there. True keeps it; false restores both fields.
bool AskOnFileChoice(String& FileName, TStrings* Files, const QStringList& Names,
                     const std::function<bool()>& AAsk) {
  const String oldName = FileName;
  QStringList oldFiles;
  for (int i = 0; i < Files->Count(); ++i) oldFiles << Files->Strings(i);
  AssignFileChoice(FileName, Files, Names);
  if (AAsk()) return true;
  AssignFileChoice(FileName, Files, oldFiles);
  // FileName is put back by itself because it need not be the first of the old files: with an
  // empty old list, AssignFileChoice would leave the refused name in place.
  FileName = oldName;
  return false;
}

// The callbacks hold references to the events, FileName and FilterIndex, so these must live as
// long as the request is in use; pass fields of the component, not locals.
void TellFileChoiceChanges(TFileRequest& Request, TObject* Sender,
                           const TNotifyEvent& OnSelectionChange,
                           const TNotifyEvent& OnTypeChange, String& FileName, TStrings* Files,
                           int& FilterIndex) {
  if (OnSelectionChange)
    Request.SelectionChanged = [&, Sender, Files](const QStringList& Names) {
      AskOnFileChoice(FileName, Files, Names, [&, Sender] {
        OnSelectionChange(Sender);
        // Always false, so the selection is visible only during the event and the earlier choice
        // is then restored.
        return false;
      });
    };
  if (OnTypeChange)
    Request.TypeChanged = [&, Sender](int Index) {
      // Written before the event so that the handler reads the new type. Unlike the names, it is
      // not put back afterwards.
      FilterIndex = Index;
      OnTypeChange(Sender);
    };
}

namespace {

// The access a chosen file is checked for against the share modes of the program's opens.
constexpr uint32_t OpenForReading = 0, OpenForWriting = 1;

// Returns false so that a check can warn and refuse in one statement. The warning goes through the
// same provider, so a script must have a "message" answer queued for each refusal.
bool Refuse(const String& Text) {
  MessageDlg(Text, mtWarning, TMsgDlgButtons{mbOK}, 0);
  return false;
}

// No is the default, so that a hasty Enter neither creates nor replaces a file. Any answer other
// than Yes counts as No.
bool Confirmed(const String& Text) {
  return MessageDlg(Text, mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
}

// Whether the name matches a mask of the filter's Index-th type (1 the first); a filter
// without that type takes any name.
bool MatchesFileType(const String& Name, const String& Filter, int Index) {
  const QStringList parts = Filter.split(QLatin1Char('|'));
  // Descriptions and masks alternate, so the masks of type n are at 2n - 1. In
  // "Text|*.txt;*.log|All|*.*" type 1 reads part 1 and type 2 reads part 3.
  const int at = 2 * (Index - 1) + 1;
  if (Index < 1 || at >= parts.size()) return true;
  const String file = ExtractFileName(Name);
  for (String mask : parts[at].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    mask = mask.trimmed();
    // Taken before the pattern is built, because "*.*" as a pattern would demand a dot and turn
    // away a name without an extension.
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    if (pattern.match(file).hasMatch()) return true;
  }
  return false;
}

}  // namespace

// Decides whether a file dialog may close on the names chosen. A first pass completes the names in
// the request itself and a second checks them, so every check and message is about the final name.
// False means the dialog should stay open, and the completed names remain in the request.
bool CheckFileChoice(TFileRequest& Request, const TFileChecks& Checks) {
  const TOpenOptions options = Request.Options;
  String extension = Request.DefaultExt;
  if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
  for (String& name : Request.FileNames) {
    // NC programs are often named without an extension ("O1001"): an open dialog takes the
    // name as it stands when that is a file.
    if (!Request.PickFolders && !extension.isEmpty() && ExtractFileExt(name).isEmpty() &&
        (Request.Save || !QFileInfo(name).isFile()))
      name += QLatin1Char('.') + extension;
    // Looked up after the extension is added, so a link is found under its full name. It is
    // replaced by its target unless ofNoDereferenceLinks is set.
    const QFileInfo link(name);
    if (!options.Contains(ofNoDereferenceLinks) && link.isSymLink())
      name = link.symLinkTarget();
  }
  for (const String& name : Request.FileNames) {
    const QFileInfo info(name);
    if (Checks.StrictTypes && !Request.PickFolders &&
        !MatchesFileType(name, Request.Filter, Request.FilterIndex))
      return Refuse(QStringLiteral("%1\nThe file name does not match the file type chosen.")
                        .arg(name));
    if (options.Contains(ofPathMustExist) && !QFileInfo(info.absolutePath()).isDir())
      return Refuse(QStringLiteral("%1\nPath does not exist.\nCheck the path and try again.")
                        .arg(name));
    if (!info.exists()) {
      // ofFileMustExist wins over ofCreatePrompt: with both set, a missing file is refused without
      // offering to create it.
      if (options.Contains(ofFileMustExist))
        return Refuse(
            QStringLiteral("%1\nFile not found.\nCheck the file name and try again.").arg(name));
      if (options.Contains(ofCreatePrompt) &&
          !Confirmed(QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?")
                         .arg(name)))
        return false;
    } else if (options.Contains(ofNoReadOnlyReturn) &&
               !info.permission(QFileDevice::WriteOwner)) {
      return Refuse(QStringLiteral("%1\nThis file is set to read-only.\nTry again with a "
                                   "different file name.")
                        .arg(name));
    }
    if (!Request.PickFolders && info.isFile() &&
        ShareModeRefuses(name, Request.Save ? OpenForWriting : OpenForReading)) {
      // Without ofShareAware the response stays at its default and the user is warned. With it,
      // the ShareViolation handler decides, and having no handler means accept; a handler that
      // leaves the default gets the warning after all.
      TFileDialogShareViolationResponse response = fsrDefault;
      if (options.Contains(ofShareAware)) {
        if (Checks.ShareViolation) Checks.ShareViolation(response);
        else response = fsrAccept;
      }
      if (response == fsrRefuse) return false;
      if (response == fsrDefault)
        return Refuse(QStringLiteral("%1\nThis file is in use.\nEnter a new name or close the "
                                     "file that's open in another program.")
                          .arg(name));
    }
  }
  // Comes last, so the user is asked about replacing a file only when nothing else stands in the
  // way. Only the first name is looked at.
  if (Request.Save && !Request.PickFolders && !Request.FileNames.isEmpty() &&
      QFileInfo::exists(Request.FileNames.first())) {
    TFileDialogOverwriteResponse response = forDefault;
    // The handler is asked even without ofOverwritePrompt. Leaving the default hands the decision
    // to that option, while any other answer but forRefuse accepts without a question.
    if (Checks.Overwrite) Checks.Overwrite(response);
    if (response == forRefuse) return false;
    if (response == forDefault && options.Contains(ofOverwritePrompt) &&
        !Confirmed(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                       .arg(Request.FileNames.first())))
      return false;
  }
  return true;
}

bool CheckFontChoice(const TFontRequest& Request) {
  const TFont& font = *Request.Font;
  // A limit of 0 is no limit on that side: with MinSize 8 and MaxSize 0, size 6 is refused and
  // size 72 passes.
  if (Request.Options.Contains(fdLimitSize) &&
      ((Request.MinSize > 0 && font.Size() < Request.MinSize) ||
       (Request.MaxSize > 0 && font.Size() > Request.MaxSize)))
    return Refuse(QStringLiteral("Size must be between %1 and %2 points.")
                      .arg(Request.MinSize)
                      .arg(Request.MaxSize));
  if (Request.Options.Contains(fdForceFontExist) &&
      !QFontDatabase::families().contains(font.Name(), Qt::CaseInsensitive))
    return Refuse(QStringLiteral("There is no font named %1.\nChoose a font from the list of "
                                 "fonts.")
                      .arg(font.Name()));
  return true;
}

namespace {
HWND DialogOwnerHandle = 0;
}  // namespace

HWND DialogOwner() { return DialogOwnerHandle; }

// Returns the former owner so that the caller can put it back, which lets one dialog run inside
// another.
HWND ExchangeDialogOwner(HWND Owner) { return std::exchange(DialogOwnerHandle, Owner); }

bool TCommonDialog::ExecuteFor(HWND ParentWnd) {
  return WithDialogOwner(ParentWnd, [this] { return Execute(); });
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(new TFont) {}
TFontDialog::~TFontDialog() { delete FFont; }

bool TFontDialog::Execute() {
  // The dialog edits a local copy, so a cancel leaves the component's font as it was.
  TFont font;
  font.Assign(FFont);
  TFontRequest request;
  request.Font = &font;
  request.Options = FOptions;
  request.MinSize = FMinFontSize;
  request.MaxSize = FMaxFontSize;
  // Accept refers to this very request and font, so it must not be called after Execute returns.
  request.Accept = [&request] { return CheckFontChoice(request); };
  if (FOptions.Contains(fdApplyButton))
    request.Apply = [this, &font] {
      // Apply stores the font at once, before OnApply reads it, and a later cancel does not take
      // it back.
      FFont->Assign(&font);
      if (OnApply) OnApply(this, int32_t(FHandle));
    };
  if (FOptions.Contains(fdShowHelp)) request.Help = [this] { AskHelp(); };
  DoShow();
  const bool accepted = AskProvider(this, FHandle, [&] {
    return DialogProvider()->SelectFont(request);
  });
  DoClose();
  if (accepted) FFont->Assign(&font);
  return accepted;
}

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(new TStringList) {}
TColorDialog::~TColorDialog() { delete FCustomColors; }

void TColorDialog::SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }

bool TColorDialog::Execute() {
  TColor color = FColor;
  QStringList custom;
  for (int i = 0; i < FCustomColors->Count(); ++i) custom << FCustomColors->Strings(i);
  std::function<void()> help;
  if (FOptions.Contains(cdShowHelp)) help = [this] { AskHelp(); };
  DoShow();
  const bool accepted = AskProvider(this, FHandle, [&] {
    return DialogProvider()->SelectColor(color, custom, FOptions, help);
  });
  DoClose();
  if (!accepted) return false;
  FColor = color;
  // The list is rebuilt only on accept, so custom colours changed in a cancelled dialog are
  // dropped.
  FCustomColors->Clear();
  for (const String& line : custom) FCustomColors->Add(line);
  return true;
}

// Judges by the name of the default printer alone. It only warns, and the print dialog opens
// afterwards all the same.
void WarnIfNoPrinter() {
  if (print::PrintSupport().DefaultPrinterName().isEmpty())
    MessageDlg(QStringLiteral("No printers are installed."), mtWarning, TMsgDlgButtons{mbOK}, 0);
}

bool TPrintDialog::Execute() {
  TPrintRequest request = FRequest;
  if (FRequest.Options.Contains(poHelp)) request.Help = [this] { AskHelp(); };
  DoShow();
  if (FRequest.Options.Contains(poWarning)) WarnIfNoPrinter();
  const bool accepted = AskProvider(this, FHandle, [&] {
    return DialogProvider()->Print(request);
  });
  DoClose();
  if (!accepted) return false;
  FRequest = request;
  // The help callback holds a pointer to this component and is made afresh on each run, so it is
  // not kept with the stored settings.
  FRequest.Help = nullptr;
  return true;
}

bool TPrinterSetupDialog::Execute() {
  DoShow();
  const bool accepted = AskProvider(this, FHandle, [&] {
    return DialogProvider()->PrinterSetup();
  });
  DoClose();
  return accepted;
}

TFindDialog::~TFindDialog() {
  // Released while the component's fields still exist, because ending the execution may write 0
  // into FHandle.
  FExecution.reset();
  if (!FShowing) return;
  // No events from a dialog being destroyed.
  FShowing = false;
  DialogProvider()->CloseFind(this);
}

bool TFindDialog::Execute() {
  DoShow();
  // Made before ShowFind, since it has to be watching when the window shows in order to give
  // FHandle its value. It is a member because the dialog outlives this call, and a second Execute
  // while it is up reuses it.
  if (!FExecution) FExecution = std::make_unique<TDialogExecution>(this, FHandle);
  FShowing = DialogProvider()->ShowFind(this);
  if (!FShowing) FExecution.reset();
  return FShowing;
}

// Asks the provider for the live place while the dialog is up, as the user may have moved it;
// otherwise, or if the provider cannot tell, the stored place is given.
TPoint TFindDialog::Position() const {
  TPoint at = FPosition;
  if (FShowing && DialogProvider()->FindPosition(const_cast<TFindDialog*>(this), at)) return at;
  return FPosition;
}

void TFindDialog::SetPosition(TPoint Value) {
  FPosition = Value;
  if (FShowing) DialogProvider()->MoveFind(this, Value);
}

void TFindDialog::CloseDialog() {
  if (!FShowing) return;
  // The place the window was left at is where it opens next time.
  FPosition = Position();
  DialogProvider()->CloseFind(this);
  // Does nothing if the provider has already reported the close, so OnClose fires once either way.
  DoDialogClosed();
}

void TFindDialog::DoFind() {
  if (OnFind) OnFind(this);
}

void TFindDialog::DoReplace() {
  if (OnReplace) OnReplace(this);
}

void TFindDialog::DoDialogClosed() {
  if (!FShowing) return;
  FPosition = Position();
  // The flag and the execution are cleared before OnClose, so a handler finds the dialog closed
  // and can call Execute again, which then makes a new execution.
  FShowing = false;
  FExecution.reset();
  DoClose();
}

// Turns "NC|*.nc;*.tap|All|*.*" into "NC (*.nc *.tap);;All (*)", the form Qt's file dialog reads.
String QtFileFilter(const String& Filter) {
  const QStringList parts = Filter.split(QLatin1Char('|'));
  QStringList filters;
  // Takes whole pairs only, so a description at the end without masks is left out, and an empty
  // filter gives an empty result.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (String& mask : masks) {
      mask = mask.trimmed();
      // On the original platform "*.*" is every file, also one without an extension.
      if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
    }
    // The description stays as the platform's filter gives it; the dialog hides the masks
    // Qt reads from the last parentheses.
    filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), masks.join(u' '));
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace orv
