#pragma once
// Message boxes and the common dialogs. Every one of them goes through the dialog provider: the
// running program installs real Qt dialogs (UseQtDialogs), tests install scripted answers
// (TScriptedDialogs), so nothing waits on a human where nobody is.

#include "platform/classes/find_options.h"
#include "platform/gui/forms.h"
#include "platform/rtl/scope_guard.h"

#include <QImage>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>
#include <initializer_list>
#include <memory>
#include <optional>

namespace orv {

struct TVarRec;
class TStrings;
class TFindDialog;

ORV_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
ORV_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
         mbYesToAll, mbHelp, mbClose, mbTryAgain, mbContinue)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
ORV_SET_TYPEINFO(TMsgDlgButtons, TMsgDlgBtn)
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo}, mbYesNoCancel{mbYes, mbNo, mbCancel},
    mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel}, mbOKCancel{mbOK, mbCancel},
    mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore}, mbAbortIgnore{mbAbort, mbIgnore};

// The modal result a button gives.
TModalResult ModalResultOf(TMsgDlgBtn Button);
// The caption a button shows ("&Yes", "OK" ...).
String ButtonCaption(TMsgDlgBtn Button);

// ---- requests the provider answers ---------------------------------------------------------

struct TMessageRequest {
  String Caption;
  String Text;
  TMsgDlgType DlgType = mtInformation;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn DefaultButton = mbOK;
  int HelpCtx = 0;
  // The buttons in their order on the box; empty: the order of TMsgDlgBtn.
  std::vector<TMsgDlgBtn> Order;
  // The box stays above the windows of other programs (a system-modal box).
  bool StayOnTop = false;
  // The box's top left corner on the screen (X or Y below 0: the box stands centred).
  TPoint Position{-1, -1};
  // Asked by the Help button (mbHelp), which leaves the box up; empty: Help closes the box.
  std::function<void()> Help;
  HWND Owner = 0;  // the window the box stands over; 0: the active one
};

struct TInputRequest {
  String Caption;
  QStringList Prompts;
  QStringList Values;  // in: the starting texts; out: what was entered
  bool Password = false;  // some entry is hidden
  QList<bool> Hidden;     // per prompt: typed as a password (when given)
  HWND Owner = 0;         // the window the dialog stands over; 0: the active one
};

ORV_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp,
         ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist,
         ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate,
         ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
         ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
using TOpenOptions = TSet<TOpenOption>;
ORV_SET_TYPEINFO(TOpenOptions, TOpenOption)
ORV_ENUM(TOpenOptionEx, ofExNoPlacesBar)
using TOpenOptionsEx = TSet<TOpenOptionEx>;
ORV_SET_TYPEINFO(TOpenOptionsEx, TOpenOptionEx)

struct TFileRequest {
  HWND Owner = 0;  // the window the dialog stands over; 0: the active one
  bool Save = false;
  QStringList History;  // names offered for the name box (TOpenDialog.HistoryList)
  String Title;
  String Filter;  // the platform's "Text files|*.txt|All files|*.*"
  int FilterIndex = 1;
  String InitialDir;
  String DefaultExt;
  TOpenOptions Options;
  // in: the starting name; out: the chosen names (one unless ofAllowMultiSelect).
  QStringList FileNames;
  // The captions of the OK button and of the name box (empty: the dialog's own), and folders
  // offered beside the list of files.
  String OkButtonLabel;
  String FileNameLabel;
  QStringList Places;
  // The side bar leaves out the dialog's own places (home, the computer ...).
  bool HidePinnedPlaces = false;
  // Folders are chosen rather than files.
  bool PickFolders = false;
  // The name box offers the names of History as the user types (a combo box of earlier
  // names, fsComboBox).
  bool NameHistory = false;
  // The read-only box of an open dialog, shown unless ofHideReadOnly: in, ticked; out, as the
  // user left it.
  bool ReadOnly = false;
  // Dialogs of one key share what the last of them kept (its folder, its view); empty: none.
  String StateKey;
  // While the dialog is up. Accept as the user presses OK, FileNames and FilterIndex being the
  // choice: it may change the names, and false keeps the dialog open. FolderChanging as the user
  // goes to another folder: false keeps the folder. Either may be empty.
  std::function<bool(TFileRequest& Request)> Accept;
  std::function<bool(const String& Folder)> FolderChanging;
  // Told while the dialog is up: the user selected other names (the list's current one), or
  // picked another file type (FilterIndex counts from 1). Either may be empty.
  std::function<void(const QStringList& Names)> SelectionChanged;
  std::function<void(int FilterIndex)> TypeChanged;
  // The Help button (ofShowHelp) asks this; the dialog stays up. Empty: no Help button.
  std::function<void()> Help;
};

ORV_ENUM(TFileDialogOverwriteResponse, forDefault, forAccept, forRefuse)
ORV_ENUM(TFileDialogShareViolationResponse, fsrDefault, fsrAccept, fsrRefuse)

// What the dialog components check as the user presses OK, each refusal keeping the dialog
// open: the default extension added (to an open dialog's name only when the name as typed is
// no file), links followed (unless ofNoDereferenceLinks), the file type (StrictTypes: the
// name matches a mask of the filter chosen), ofPathMustExist, ofFileMustExist or
// ofCreatePrompt, ofNoReadOnlyReturn, a file a share mode of the program's opens holds against
// reading it (an open dialog) or writing it (a save dialog), and a save dialog's overwrite
// question (ofOverwritePrompt). Overwrite is asked before that question: forAccept spares it,
// forRefuse refuses the name. A held file is refused with the dialog's message unless
// ofShareAware: then ShareViolation is asked (fsrAccept takes the file, fsrRefuse refuses it
// without a message, fsrDefault shows the message), and without ShareViolation the file is
// taken. Questions and refusals are message boxes of the provider.
struct TFileChecks {
  bool StrictTypes = false;
  std::function<void(TFileDialogOverwriteResponse& Response)> Overwrite;
  std::function<void(TFileDialogShareViolationResponse& Response)> ShareViolation;
};
bool CheckFileChoice(TFileRequest& Request, const TFileChecks& Checks);
// A provider's dialog that asks nothing of a user on the screen (scripted or typed answers)
// takes a try as the user going to the folder of its first name (from Folder, which follows)
// and pressing OK there: true when the request took the names.
bool TryFileChoice(TFileRequest& Request, String& Folder, const QStringList& Names);
// A dialog component's FileName and Files as the names chosen.
void AssignFileChoice(String& FileName, TStrings* Files, const QStringList& Names);
// Asks AAsk with FileName and Files standing for the names chosen (a handler reads them
// there); a refusal gives the old ones back.
bool AskOnFileChoice(String& FileName, TStrings* Files, const QStringList& Names,
                     const std::function<bool()>& AAsk);
// The selection and the file type changing while the dialog is up reach the component's
// handlers (those set as it opens), FileName, Files and FilterIndex reading the user's choice.
void TellFileChoiceChanges(TFileRequest& Request, TObject* Sender,
                           const TNotifyEvent& OnSelectionChange,
                           const TNotifyEvent& OnTypeChange, String& FileName, TStrings* Files,
                           int& FilterIndex);

// With no initial folder, an open or save dialog starts in the current folder instead of the
// folder of the last file chosen. Process-wide, as scripts set it.
extern bool ForceCurrentDirectory;

ORV_ENUM(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly,
         fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel,
         fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly,
         fdApplyButton)
using TFontDialogOptions = TSet<TFontDialogOption>;
ORV_SET_TYPEINFO(TFontDialogOptions, TFontDialogOption)
// The fonts a font dialog lists: the screen's, the printer's or both (the same fonts here).
ORV_ENUM(TFontDialogDevice, fdScreen, fdPrinter, fdBoth)

struct TFontRequest {
  TFont* Font = nullptr;  // in: the font to start with; out: the font chosen
  TFontDialogOptions Options;
  // The sizes fdLimitSize allows (0: no bound).
  int MinSize = 0, MaxSize = 0;
  // While the dialog is up. Accept as the user presses OK, Font being the choice: false keeps
  // the dialog open. Apply by the Apply button (fdApplyButton), Font being the font the dialog
  // shows; the dialog stays up. Either may be empty.
  std::function<bool()> Accept;
  std::function<void()> Apply;
  // The Help button (fdShowHelp) asks this; the dialog stays up. Empty: no Help button.
  std::function<void()> Help;
};

// What a font dialog checks as the user presses OK, a refusal (a message box) keeping it open:
// the size within the bounds (fdLimitSize) and a font that exists (fdForceFontExist).
bool CheckFontChoice(const TFontRequest& Request);

ORV_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor,
         cdAnyColor)
using TColorDialogOptions = TSet<TColorDialogOption>;
ORV_SET_TYPEINFO(TColorDialogOptions, TColorDialogOption)

ORV_ENUM(TPrintRange, prAllPages, prSelection, prPageNums)
ORV_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp,
         poDisablePrintToFile)
using TPrintDialogOptions = TSet<TPrintDialogOption>;
ORV_SET_TYPEINFO(TPrintDialogOptions, TPrintDialogOption)

// The warning of the print and page set-up dialogs (poWarning, psoWarning) on a machine
// without a printer; printing to a PDF file needs none.
void WarnIfNoPrinter();

struct TPrintRequest {
  int Copies = 1;
  bool Collate = false;
  int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
  TPrintRange PrintRange = prAllPages;
  bool PrintToFile = false;
  TPrintDialogOptions Options;
  // The Help button (poHelp) asks this; the dialog stays up. Empty: no Help button.
  std::function<void()> Help;
};

ORV_ENUM(TPageMeasureUnits, pmDefault, pmMillimeters, pmInches)

// Page size and margins in thousandths of the unit (mm or inches, pmDefault: millimetres).
struct TPageSetupRequest {
  TPageMeasureUnits Units = pmDefault;
  int PageWidth = 0, PageHeight = 0;
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  // Parts of the dialog the user cannot change (the page set-up here has no printer part).
  bool DisableMargins = false, DisableOrientation = false, DisablePaper = false;
  // Asked each time the sample page is about to be drawn, with the paper's number, the
  // orientation (0 portrait, 1 landscape) and whether the paper is an envelope: true when the
  // caller drew it, and the dialog leaves the sample blank. May be empty.
  std::function<bool(int16_t PaperSize, int Orientation, bool Envelope)> BeforePaint;
  // The Help button (psoShowHelp) asks this; the dialog stays up. Empty: no Help button.
  std::function<void()> Help;
};

// A task dialog's progress bar (tfShowProgressBar, or tfShowMarqueeProgressBar for one that
// moves by itself).
struct TTaskProgress {
  bool Shown = false;
  bool Marquee = false;
  int Min = 0, Max = 100, Position = 0;
  // Milliseconds between the marquee's steps (0: the platform's 30).
  int MarqueeSpeed = 0;
  int State = 0;  // TTaskDialogProgressState: normal, error, paused
};

// A task dialog: the common buttons (tcbOk ... as bits 0..5 of CommonButtons), custom buttons
// and radio buttons by caption. The answer: the modal result of the button chosen, the radio
// button chosen (-1: none) and the verification box.
struct TTaskRequest {
  String Caption, Title, Text, ExpandedText, FooterText, VerificationText;
  // The button that shows and hides ExpandedText (empty: the dialog's own caption).
  String ExpandButtonCaption;
  int MainIcon = 0;
  int FooterIcon = 0;
  // Pictures that stand instead of the numbered icons (null: the numbered one).
  QImage CustomMainIcon, CustomFooterIcon;
  uint8_t CommonButtons = 0;
  QStringList Buttons;
  QList<int> ButtonResults;
  // Custom buttons as command links (with the link's arrow, or none), with these notes under
  // their captions.
  bool CommandLinks = false;
  bool CommandLinkIcons = true;
  QStringList ButtonHints;
  QStringList RadioButtons;
  int DefaultRadio = -1;
  // The modal result of the button that starts as the default (0: the first button).
  int DefaultButton = 0;
  // Whether each custom button and radio button can be clicked (missing: it can).
  QList<bool> ButtonsEnabled, RadioButtonsEnabled;
  // Custom buttons that carry the shield of an action needing elevation (missing: none).
  QList<bool> ButtonsElevated;
  // Escape and the window's close button end the dialog (with mrCancel) even when no button
  // gives mrCancel; without such a button and without this they do nothing.
  bool AllowCancellation = false;
  // Centred over the window it belongs to; otherwise in the middle of the screen.
  bool PositionRelativeToWindow = false;
  // ExpandedText shows in the footer rather than under the text.
  bool ExpandInFooter = false;
  // The window's frame has a minimize button; the dialog reads from right to left.
  bool CanBeMinimized = false;
  bool RightToLeft = false;
  TTaskProgress Progress;
  // Links <a href="..."> in the texts may be clicked (otherwise the markup shows as text).
  bool EnableHyperlinks = false;
  // While the dialog is open: Created once it is on the screen; Timer about every 200 ms with
  // the milliseconds since the dialog opened or since the timer last asked to be reset (its
  // answer); HyperlinkClicked with the link's address; ExpandedChanged when the user shows or
  // hides the expanded text; RadioClicked and VerificationClicked as the user clicks them;
  // Help when the user asks for it (F1). ButtonClicked with the modal result of a button
  // clicked, or mrCancel when the dialog is cancelled: the dialog closes only on true. A
  // provider that cannot ask while its dialog is up leaves ButtonClicked to the caller. Any may
  // be empty.
  std::function<void()> Created;
  std::function<bool(uint32_t TickCount)> Timer;
  std::function<void(const String& URL)> HyperlinkClicked;
  std::function<void(bool Expanded)> ExpandedChanged;
  std::function<bool(int ModalResult)> ButtonClicked;
  std::function<void(int Index)> RadioClicked;
  std::function<void(bool Checked)> VerificationClicked;
  std::function<void()> Help;
  // Set by the provider while its dialog is on the screen: Refresh shows anew what the caller
  // changed (Caption, Title, the texts, the icons, Progress, CommonButtons, the buttons'
  // captions, results, Enabled, shield and DefaultButton; an expand button and a verification
  // box come with their first text); Click presses the button of a modal result and ClickRadio
  // the radio button of an index, as the user would; FocusButton gives the custom button of an
  // index the focus, so that Enter presses it.
  std::function<void()> Refresh;
  std::function<void(int ModalResult)> Click;
  std::function<void(int Index)> ClickRadio;
  std::function<void(int Index)> FocusButton;
  // In: the expanded text shows from the start; out: whether it showed at the end.
  bool Expanded = false;
  // Answers.
  int ModalResult = 0;
  int Radio = -1;
  bool VerificationChecked = false;
};

// A tool bar's customize dialog works on the bar while it is open, through these operations
// (each answers whether the bar allowed it); the lists are the buttons' texts, separators as
// "Separator".
struct TToolBarCustomizeRequest {
  String Caption;
  std::function<QStringList()> Current;    // the buttons on the bar, in order
  std::function<QStringList()> Available;  // what may be added (a separator always)
  std::function<bool(int Index)> Remove;
  std::function<bool(int AvailableIndex, int Index)> Insert;
  std::function<bool(int From, int To)> Move;
  std::function<void()> Reset;
};

// Answers the dialogs. Each call returns what the user chose; false (or mrCancel) when the
// dialog was cancelled.
class TDialogProvider {
public:
  virtual ~TDialogProvider() = default;
  virtual TModalResult MessageDlg(const TMessageRequest& Request) = 0;
  virtual bool InputQuery(TInputRequest& Request) = 0;
  virtual bool SelectFile(TFileRequest& Request) = 0;
  virtual bool SelectFont(TFontRequest& Request) = 0;
  // Help: what the Help button (cdShowHelp) asks, the dialog staying up; empty: no button.
  virtual bool SelectColor(TColor& Color, QStringList& CustomColors,
                           TColorDialogOptions Options,
                           const std::function<void()>& Help = {}) = 0;
  virtual bool Print(TPrintRequest& Request) = 0;
  virtual bool PrinterSetup() = 0;
  // Find and replace dialogs stay open: the provider shows one and fires its OnFind, OnReplace
  // and OnClose later (or at once, when scripted). False when it could not be shown.
  virtual bool ShowFind(TFindDialog* Dialog) = 0;
  virtual void CloseFind(TFindDialog* Dialog) = 0;
  // Where a find dialog's window stands on the screen, and moving it there; false and
  // nothing when the provider shows no window.
  virtual bool FindPosition(TFindDialog* Dialog, TPoint& At);
  virtual void MoveFind(TFindDialog* Dialog, TPoint At);
  // The system's beep (MessageBeep); the running program's rings the desktop's bell.
  virtual void Beep();
  // Providers without a page set-up dialog refuse it; without a task dialog, it is asked as a
  // message box with its common buttons (and custom buttons answering mrOk).
  virtual bool PageSetup(TPageSetupRequest& Request);
  virtual void TaskDialog(TTaskRequest& Request);
  // Runs a tool bar's customize dialog until the user closes it; false when there is none.
  virtual bool CustomizeToolBar(TToolBarCustomizeRequest& Request);
  // Ends every dialog shown now, as its Cancel would: the calls that show them return once the
  // program gets back to them. A stopped script does not wait for answers to the boxes it put
  // up. Providers that show nothing that stays up have nothing to end.
  virtual void EndDialogs();
};

// The provider in use; installing one gives the previous back.
TDialogProvider* DialogProvider();
std::unique_ptr<TDialogProvider> SetDialogProvider(std::unique_ptr<TDialogProvider> Provider);
// Installs the provider of real Qt dialogs (dialogs_qt.cpp).
void UseQtDialogs();
// The font of the text of message boxes and task dialogs (the screen's MessageFont); nil: the
// platform's.
void SetMessageBoxFont(const TFont* Font);
const TFont* MessageBoxFont();

// Answers from a script of expected dialogs, in order, and keeps a log of what was asked. A
// dialog nobody scripted raises EInvalidOperation "No scripted answer for the %s dialog" at
// once: a test fails instead of hanging.
class TScriptedDialogs : public TDialogProvider {
public:
  struct TAnswer {
    String Kind;  // "message", "input", "file", "font", "color", "print", "setup", "find",
                 // "pagesetup", "task", "customize"
    TModalResult Result = mrOk;
    bool Accept = true;
    QStringList Values;   // input texts
    QList<QStringList> Tries;  // file names, each try as the user presses OK
    std::optional<bool> ReadOnly;  // the read-only box as the user leaves it
    TColor Color = clBlack;
    std::function<void(TFont*)> ApplyFont;
    std::function<void(TFontRequest&)> WorkFont;
    std::function<void(TPrintRequest&)> ApplyPrint;
    std::function<void(TFindDialog*)> Find;  // sets the texts and fires the events
    std::function<void(TPageSetupRequest&)> ApplyPageSetup;
    std::function<void(TTaskRequest&)> ApplyTask;
    std::function<void(TToolBarCustomizeRequest&)> ApplyCustomize;
  };

  TScriptedDialogs& AnswerMessage(TModalResult Result);
  TScriptedDialogs& AnswerInput(QStringList Values, bool Accept = true);
  TScriptedDialogs& AnswerFile(QStringList FileNames, bool Accept = true);
  // The user presses OK on each try in turn until the dialog takes one (a try in another folder
  // goes there first); when none is taken, the dialog is cancelled. ReadOnly: the read-only box
  // as the user leaves it.
  TScriptedDialogs& AnswerFileTries(QList<QStringList> Tries,
                                    std::optional<bool> ReadOnly = std::nullopt);
  TScriptedDialogs& AnswerFont(std::function<void(TFont*)> Apply, bool Accept = true);
  // Work works the dialog through the request (its Apply, a font in Font); OK is pressed after
  // it, and a choice the dialog refuses cancels it.
  TScriptedDialogs& AnswerFontWork(std::function<void(TFontRequest&)> Work);
  TScriptedDialogs& AnswerColor(TColor Color, bool Accept = true);
  TScriptedDialogs& AnswerPrint(std::function<void(TPrintRequest&)> Apply, bool Accept = true);
  TScriptedDialogs& AnswerPrinterSetup(bool Accept = true);
  TScriptedDialogs& AnswerFind(std::function<void(TFindDialog*)> Find);
  TScriptedDialogs& AnswerPageSetup(std::function<void(TPageSetupRequest&)> Apply,
                                    bool Accept = true);
  // Apply sets ModalResult, Radio and VerificationChecked of the request (it may ask
  // ButtonClicked first, as clicks the dialog refused). The dialog counts as created before.
  TScriptedDialogs& AnswerTask(std::function<void(TTaskRequest&)> Apply);
  // Apply works the bar through the request's operations, as a user in the dialog would.
  TScriptedDialogs& AnswerCustomizeToolBar(std::function<void(TToolBarCustomizeRequest&)> Apply);

  // One line per dialog shown: "message: Caption: Text", "file: Title" ...
  const QStringList& Log() const { return FLog; }
  int Pending() const { return int(FAnswers.size()); }
  // The last requests of each kind, for checks of what was asked.
  const TMessageRequest& LastMessage() const { return FLastMessage; }
  const TFileRequest& LastFile() const { return FLastFile; }
  const TInputRequest& LastInput() const { return FLastInput; }

  TModalResult MessageDlg(const TMessageRequest& Request) override;
  bool InputQuery(TInputRequest& Request) override;
  bool SelectFile(TFileRequest& Request) override;
  bool SelectFont(TFontRequest& Request) override;
  bool SelectColor(TColor& Color, QStringList& CustomColors, TColorDialogOptions Options,
                   const std::function<void()>& Help) override;
  bool Print(TPrintRequest& Request) override;
  bool PrinterSetup() override;
  bool ShowFind(TFindDialog* Dialog) override;
  void CloseFind(TFindDialog* Dialog) override;
  // Logged as "beep"; needs no answer.
  void Beep() override;
  bool PageSetup(TPageSetupRequest& Request) override;
  void TaskDialog(TTaskRequest& Request) override;
  bool CustomizeToolBar(TToolBarCustomizeRequest& Request) override;

private:
  TAnswer& Queue(const char* Kind, bool Accept);
  TAnswer Next(const char* Kind);
  std::deque<TAnswer> FAnswers;
  QStringList FLog;
  TMessageRequest FLastMessage;
  TFileRequest FLastFile;
  TInputRequest FLastInput;
};

// ---- message boxes and input ---------------------------------------------------------------

// The caption is the type's ("Warning", "Error", "Information", "Confirm"), or the application
// title for mtCustom.
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx = 0);
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx, TMsgDlgBtn DefaultButton);
// The box with its top left corner at X, Y on the screen; Help opens HelpFileName (empty: the
// help file in force) at HelpCtx.
TModalResult MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           int HelpCtx, int X, int Y);
TModalResult MessageDlgPosHelp(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                               int HelpCtx, int X, int Y, const String& HelpFileName);
// A task message: the title as its main instruction above the text; asked as a message box.
TModalResult TaskMessageDlg(const String& Title, const String& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons, int HelpCtx,
                            TMsgDlgBtn DefaultButton = mbOK);
TModalResult TaskMessageDlgPosHelp(const String& Title, const String& Msg, TMsgDlgType DlgType,
                                   TMsgDlgButtons Buttons, int HelpCtx, int X, int Y,
                                   const String& HelpFileName = String());
// The message box as a form of its own, not shown: the caption of its type, the text in a
// label named "Message", one button per member of Buttons named by it ("Yes", "OK" ...) that
// gives its modal result, the default one Default and the cancelling one Cancel. The caller
// shows and frees it.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
void ShowMessage(const String& Msg);
void ShowMessagePos(const String& Msg, int X, int Y);
void ShowMessageFmt(const String& Msg, std::initializer_list<TVarRec> Params);

// The platform's MessageBox: MB_ flags pick the buttons (in the platform's order on the box), the
// icon and the default button, and a system- or task-modal box stays above other programs'
// windows; the result is the ID of the button (IDOK 1 ... IDCONTINUE 11).
inline constexpr uint32_t MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2,
                          MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_RETRYCANCEL = 5,
                          MB_CANCELTRYCONTINUE = 6,
                          MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
                          MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                          MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
                          MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 0x100,
                          MB_DEFBUTTON3 = 0x200, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
                          MB_HELP = 0x4000;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                     IDNO = 7, IDTRYAGAIN = 10, IDCONTINUE = 11;
// Owner: the window the box is owned by and centred over (0: the active one); its help
// context is what the Help button (MB_HELP) asks for, the box staying up.
int MessageBox(const String& Text, const String& Caption, uint32_t Flags, HWND Owner = 0);
// The system's beep, through the dialog provider (the type, MB_ICON..., picks no other sound).
void MessageBeep(uint32_t Type = 0);

bool InputQuery(const String& ACaption, const String& APrompt, String& Value);
bool InputQuery(const String& ACaption, const QStringList& APrompts, QStringList& AValues);
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);

// ---- the windows of dialogs that show ------------------------------------------------------

// A window a provider shows for a dialog (Qt's file, colour, font, print and message dialogs),
// in the window table while it shows: it has a handle, messages and window routines reach it,
// and WM_CLOSE closes it as its Cancel would. The widget stays the provider's.
class TDialogWindow : public TWinControl {
  ORV_CLASS(TDialogWindow, TWinControl)
public:
  explicit TDialogWindow(QWidget* ADialog);
  ~TDialogWindow() override;
  // Closes the dialog as its OK (Accept) or its Cancel would.
  void EndDialog(bool Accept);

protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  bool HasOwnWindow() const override { return true; }
  void WndProc(TMessage& Message) override;

private:
  QWidget* FDialog;
};

// While a dialog component asks its provider, the window the provider shows is the
// component's: AHandle holds that window's handle from when it shows until it hides or the
// execution ends, 0 otherwise (a provider that shows no window, such as scripted answers).
class TDialogExecution {
public:
  TDialogExecution(TComponent* ADialog, HWND& AHandle);
  ~TDialogExecution();
  TDialogExecution(const TDialogExecution&) = delete;
  TDialogExecution& operator=(const TDialogExecution&) = delete;
};

// The provider's answer to AAsk, asked as an execution of ADialog.
template <class F>
auto AskProvider(TComponent* ADialog, HWND& AHandle, F&& AAsk) {
  TDialogExecution executing(ADialog, AHandle);
  return AAsk();
}

// ---- dialog components ---------------------------------------------------------------------

// The window the dialogs shown now belong to: 0 for the window the user works in, else the
// window of a dialog executed for a parent window.
HWND DialogOwner();
// Makes Owner the window the dialogs shown belong to; gives the one before back.
HWND ExchangeDialogOwner(HWND Owner);

// AShow's answer, the dialogs it shows belonging to Owner (0: the window the user works in).
template <class F>
auto WithDialogOwner(HWND Owner, F&& AShow) {
  const HWND previous = ExchangeDialogOwner(Owner);
  const auto restore = ScopeExit([previous] { ExchangeDialogOwner(previous); });
  return AShow();
}

class TCommonDialog : public TComponent {
  ORV_CLASS(TCommonDialog, TComponent)
public:
  explicit TCommonDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Shows the dialog; true when the user accepted it.
  virtual bool Execute() = 0;
  // Shows the dialog as a window of ParentWnd (0: of the window the user works in).
  bool ExecuteFor(HWND ParentWnd);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // Kept for form files and scripts: the dialogs here draw in the desktop's own style.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  // The dialog's window while it shows (TDialogExecution), else 0.
  HWND Handle() const { return FHandle; }
  // While the dialog shows, a message goes to its window, which answers it as its own (WM_CLOSE
  // cancels the dialog); otherwise nothing answers it.
  void DefaultHandler(TMessage& Message);

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

  // The dialog's Help button (its options' show-help bit): the application's help for
  // HelpContext.
  void AskHelp();

protected:
  void DoShow();
  void DoClose();

  HWND FHandle = 0;

private:
  int FHelpContext = 0;
  bool FCtl3D = true;
};

ORV_ENUM(TFileEditStyle, fsEdit, fsComboBox)
ORV_EVENT(TFDApplyEvent, void(TObject* Sender, int32_t Wnd))

class TOpenDialog : public TCommonDialog {
  ORV_CLASS(TOpenDialog, TCommonDialog)
public:
  explicit TOpenDialog(TComponent* AOwner = nullptr);
  ~TOpenDialog() override;
  bool Execute() override;

  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // The names chosen (several with ofAllowMultiSelect).
  TStrings* Files() const { return FFiles; }
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  // ofExNoPlacesBar: no folders of the desktop's beside the list of files.
  TOpenOptionsEx OptionsEx() const { return FOptionsEx; }
  void SetOptionsEx(TOpenOptionsEx Value) { FOptionsEx = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // fsComboBox: the name box offers the names of HistoryList as the user types.
  TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
  void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
  // Earlier names the dialog offers; assigning copies the lines.
  TStrings* HistoryList() const { return FHistoryList; }
  void SetHistoryList(TStrings* Value);

  TCloseQueryEvent OnCanClose;
  // While the dialog is up: FileName and Files are the names selected, FilterIndex the type
  // picked.
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnFolderChange;
  TNotifyEvent OnTypeChange;

protected:
  bool DoExecute(bool Save);

private:
  String FDefaultExt;
  String FFileName;
  TStrings* FFiles;
  String FFilter;
  int FFilterIndex = 1;
  String FInitialDir;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
  TOpenOptionsEx FOptionsEx;
  String FTitle;
  TFileEditStyle FFileEditStyle = fsEdit;
  TStrings* FHistoryList;
};

class TSaveDialog : public TOpenDialog {
  ORV_CLASS(TSaveDialog, TOpenDialog)
public:
  explicit TSaveDialog(TComponent* AOwner = nullptr) : TOpenDialog(AOwner) {}
  bool Execute() override { return DoExecute(true); }
};

class TFontDialog : public TCommonDialog {
  ORV_CLASS(TFontDialog, TCommonDialog)
public:
  explicit TFontDialog(TComponent* AOwner = nullptr);
  ~TFontDialog() override;
  bool Execute() override;
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
  TFontDialogDevice Device() const { return FDevice; }
  void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
  int MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(int Value) { FMinFontSize = Value; }
  int MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(int Value) { FMaxFontSize = Value; }

  // Fires as the user presses the Apply button (fdApplyButton), Font being the font the dialog
  // shows; Wnd is the dialog's window.
  TFDApplyEvent OnApply;

private:
  TFont* FFont;
  TFontDialogOptions FOptions{fdEffects};
  TFontDialogDevice FDevice = fdScreen;
  int FMinFontSize = 0;
  int FMaxFontSize = 0;
};

class TColorDialog : public TCommonDialog {
  ORV_CLASS(TColorDialog, TCommonDialog)
public:
  explicit TColorDialog(TComponent* AOwner = nullptr);
  ~TColorDialog() override;
  bool Execute() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // "ColorA=808022" lines, as the platform keeps them.
  TStrings* CustomColors() const { return FCustomColors; }
  void SetCustomColors(TStrings* Value);
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

private:
  TColor FColor = clBlack;
  TStrings* FCustomColors;
  TColorDialogOptions FOptions;
};

class TPrintDialog : public TCommonDialog {
  ORV_CLASS(TPrintDialog, TCommonDialog)
public:
  explicit TPrintDialog(TComponent* AOwner = nullptr) : TCommonDialog(AOwner) {}
  bool Execute() override;
  bool Collate() const { return FRequest.Collate; }
  void SetCollate(bool Value) { FRequest.Collate = Value; }
  int Copies() const { return FRequest.Copies; }
  void SetCopies(int Value) { FRequest.Copies = Value; }
  int FromPage() const { return FRequest.FromPage; }
  void SetFromPage(int Value) { FRequest.FromPage = Value; }
  int ToPage() const { return FRequest.ToPage; }
  void SetToPage(int Value) { FRequest.ToPage = Value; }
  int MinPage() const { return FRequest.MinPage; }
  void SetMinPage(int Value) { FRequest.MinPage = Value; }
  int MaxPage() const { return FRequest.MaxPage; }
  void SetMaxPage(int Value) { FRequest.MaxPage = Value; }
  TPrintDialogOptions Options() const { return FRequest.Options; }
  void SetOptions(TPrintDialogOptions Value) { FRequest.Options = Value; }
  bool PrintToFile() const { return FRequest.PrintToFile; }
  void SetPrintToFile(bool Value) { FRequest.PrintToFile = Value; }
  TPrintRange PrintRange() const { return FRequest.PrintRange; }
  void SetPrintRange(TPrintRange Value) { FRequest.PrintRange = Value; }

private:
  TPrintRequest FRequest;
};

class TPrinterSetupDialog : public TCommonDialog {
  ORV_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
  explicit TPrinterSetupDialog(TComponent* AOwner = nullptr) : TCommonDialog(AOwner) {}
  bool Execute() override;
};

// A find dialog stays open while the user searches: Execute shows it and returns at once;
// OnFind fires for each "Find Next" with FindText and Options set.
class TFindDialog : public TCommonDialog {
  ORV_CLASS(TFindDialog, TCommonDialog)
public:
  explicit TFindDialog(TComponent* AOwner = nullptr) : TCommonDialog(AOwner) {}
  ~TFindDialog() override;
  bool Execute() override;
  void CloseDialog();
  const String& FindText() const { return FFindText; }
  void SetFindText(const String& Value) { FFindText = Value; }
  TFindOptions Options() const { return FOptions; }
  void SetOptions(TFindOptions Value) { FOptions = Value; }
  // Where the window stands while it shows (the user may have moved it); setting moves it.
  TPoint Position() const;
  void SetPosition(TPoint Value);
  int Left() const { return Position().X; }
  void SetLeft(int Value) { SetPosition({Value, Position().Y}); }
  int Top() const { return Position().Y; }
  void SetTop(int Value) { SetPosition({Position().X, Value}); }
  bool Showing() const { return FShowing; }

  // What the provider calls: a search or replace request of the user, the dialog closing.
  void DoFind();
  void DoReplace();
  void DoDialogClosed();

  TNotifyEvent OnFind;
  TNotifyEvent OnReplace;

private:
  String FFindText;
  TFindOptions FOptions{frDown};
  TPoint FPosition{-1, -1};
  bool FShowing = false;
  // The window stays after Execute: its handle is the dialog's until it closes.
  std::unique_ptr<TDialogExecution> FExecution;
};

class TReplaceDialog : public TFindDialog {
  ORV_CLASS(TReplaceDialog, TFindDialog)
public:
  explicit TReplaceDialog(TComponent* AOwner = nullptr) : TFindDialog(AOwner) {}
  const String& ReplaceText() const { return FReplaceText; }
  void SetReplaceText(const String& Value) { FReplaceText = Value; }

private:
  String FReplaceText;
};

// The platform's filter as Qt's, masks after each description ("All (*.*)|*.*": "All (*.*) (*)").
String QtFileFilter(const String& Filter);

}  // namespace orv
