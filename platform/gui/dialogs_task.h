#pragma once
// The newer dialog components: page set-up, task dialogs and the file dialogs with file-type
// lists. Like the classic ones they go through the dialog provider.
//
// A provider without a task dialog of its own asks a message box and shows no more than that;
// a file dialog's labels and favourite links reach the dialogs that have them.

#include "platform/gui/commdlg.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/printers.h"

#include <array>

namespace orv {

class TCustomTaskDialog;
class TIcon;
class TStrings;

ORV_ENUM(TPageSetupDialogOption, psoDefaultMinMargins, psoDisableMargins,
         psoDisableOrientation, psoDisablePagePainting, psoDisablePaper, psoDisablePrinter,
         psoMargins, psoMinMargins, psoShowHelp, psoWarning, psoNoNetworkButton)
using TPageSetupDialogOptions = TSet<TPageSetupDialogOption>;
ORV_SET_TYPEINFO(TPageSetupDialogOptions, TPageSetupDialogOption)

ORV_ENUM(TTaskDialogFlag, tfEnableHyperlinks, tfUseHiconMain, tfUseHiconFooter,
         tfAllowDialogCancellation, tfUseCommandLinks, tfUseCommandLinksNoIcon,
         tfExpandFooterArea, tfExpandedByDefault, tfVerificationFlagChecked, tfShowProgressBar,
         tfShowMarqueeProgressBar, tfCallbackTimer, tfPositionRelativeToWindow, tfRtlLayout,
         tfNoDefaultRadioButton, tfCanBeMinimized)
using TTaskDialogFlags = TSet<TTaskDialogFlag>;
ORV_SET_TYPEINFO(TTaskDialogFlags, TTaskDialogFlag)
ORV_ENUM(TTaskDialogCommonButton, tcbOk, tcbYes, tcbNo, tcbCancel, tcbRetry, tcbClose)
using TTaskDialogCommonButtons = TSet<TTaskDialogCommonButton>;
ORV_SET_TYPEINFO(TTaskDialogCommonButtons, TTaskDialogCommonButton)
ORV_ENUM(TTaskDialogProgressState, pbsNormalTask, pbsErrorTask, pbsPausedTask)
// Icon numbers of FooterIcon and MainIcon.
inline constexpr int tdiNone = 0, tdiWarning = 1, tdiError = 2, tdiInformation = 3,
                     tdiShield = 4;

ORV_ENUM(TFileDialogOption, fdoOverWritePrompt, fdoStrictFileTypes, fdoNoChangeDir,
         fdoPickFolders, fdoForceFileSystem, fdoAllNonStorageItems, fdoNoValidate,
         fdoAllowMultiSelect, fdoPathMustExist, fdoFileMustExist, fdoCreatePrompt,
         fdoShareAware, fdoNoReadOnlyReturn, fdoNoTestFileCreate, fdoHideMRUPlaces,
         fdoHidePinnedPlaces, fdoNoDereferenceLinks, fdoDontAddToRecent, fdoForceShowHidden,
         fdoDefaultNoMiniMode, fdoForcePreviewPaneOn)
using TFileDialogOptions = TSet<TFileDialogOption>;
ORV_SET_TYPEINFO(TFileDialogOptions, TFileDialogOption)

ORV_EVENT(TTaskDlgClickEvent, void(TObject* Sender, TModalResult ModalResult, bool& CanClose))
ORV_EVENT(TTaskDlgTimerEvent, void(TObject* Sender, uint32_t TickCount, bool& Reset))
ORV_EVENT(TFileDialogCloseEvent, void(TObject* Sender, bool& CanClose))
ORV_EVENT(TFileDialogFolderChangingEvent, void(TObject* Sender, bool& CanChange))
ORV_EVENT(TFileDialogOverwriteEvent,
          void(TObject* Sender, TFileDialogOverwriteResponse& Response))
ORV_EVENT(TFileDialogShareViolationEvent,
          void(TObject* Sender, TFileDialogShareViolationResponse& Response))
ORV_ENUM(TPageType, ptEnvelope, ptPaper)
ORV_EVENT(TPageSetupBeforePaintEvent,
          void(TObject* Sender, int16_t PaperSize, TPrinterOrientation Orientation,
               TPageType PageType, bool& DoneDrawing))

// ---- Page set-up ---------------------------------------------------------------------------

class TPageSetupDialog : public TCommonDialog {
  ORV_CLASS(TPageSetupDialog, TCommonDialog)
public:
  explicit TPageSetupDialog(TComponent* AOwner = nullptr);
  // Asks the provider; the margins and page size come back when accepted.
  bool Execute() override;
  // The printer's page in the dialog's units; margins of 2.5 cm (1 inch).
  bool GetDefaults();
  // The dialog's page as the system's page set-up record: sizes in thousandths of inches or
  // hundredths of millimetres, the options as flags.
  TPageSetupDlgW PageSetupDlgRec() const;

  int MarginLeft() const { return FPage.MarginLeft; }
  void SetMarginLeft(int Value) { FPage.MarginLeft = Value; }
  int MarginTop() const { return FPage.MarginTop; }
  void SetMarginTop(int Value) { FPage.MarginTop = Value; }
  int MarginRight() const { return FPage.MarginRight; }
  void SetMarginRight(int Value) { FPage.MarginRight = Value; }
  int MarginBottom() const { return FPage.MarginBottom; }
  void SetMarginBottom(int Value) { FPage.MarginBottom = Value; }
  int MinMarginLeft() const { return FMinMargins[0]; }
  void SetMinMarginLeft(int Value) { FMinMargins[0] = Value; }
  int MinMarginTop() const { return FMinMargins[1]; }
  void SetMinMarginTop(int Value) { FMinMargins[1] = Value; }
  int MinMarginRight() const { return FMinMargins[2]; }
  void SetMinMarginRight(int Value) { FMinMargins[2] = Value; }
  int MinMarginBottom() const { return FMinMargins[3]; }
  void SetMinMarginBottom(int Value) { FMinMargins[3] = Value; }
  int PageWidth() const { return FPage.PageWidth; }
  void SetPageWidth(int Value) { FPage.PageWidth = Value; }
  int PageHeight() const { return FPage.PageHeight; }
  void SetPageHeight(int Value) { FPage.PageHeight = Value; }
  TPageMeasureUnits Units() const { return FPage.Units; }
  void SetUnits(TPageMeasureUnits Value) { FPage.Units = Value; }
  TPageSetupDialogOptions Options() const { return FOptions; }
  void SetOptions(TPageSetupDialogOptions Value) { FOptions = Value; }

  // Fires each time the sample page is about to be drawn (not with psoDisablePagePainting),
  // with the paper's number, the orientation and ptEnvelope or ptPaper; DoneDrawing True leaves
  // the sample blank, as the handler drew it.
  TPageSetupBeforePaintEvent OnBeforePaint;

private:
  // The printer's least margins in the dialog's units; false without a printer.
  bool PrinterMinMargins(std::array<int, 4>& Margins) const;
  TPageSetupRequest FPage;
  int FMinMargins[4] = {0, 0, 0, 0};
  TPageSetupDialogOptions FOptions{psoDefaultMinMargins};
};

// ---- Task dialogs --------------------------------------------------------------------------

// Shown with tfShowProgressBar or tfShowMarqueeProgressBar. While its client's dialog is on the
// screen every change shows at once, so that a timer may move the bar.
class TTaskDialogProgressBar : public TPersistent {
  ORV_CLASS(TTaskDialogProgressBar, TPersistent)
public:
  explicit TTaskDialogProgressBar(TCustomTaskDialog* AClient) : FClient(AClient) {}
  void Assign(TPersistent* Source) override;
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int MarqueeSpeed() const { return FMarqueeSpeed; }
  void SetMarqueeSpeed(int Value);
  TTaskDialogProgressState State() const { return FState; }
  void SetState(TTaskDialogProgressState Value);
  // Shows the whole state of the bar on its client's dialog, the marquee flag included.
  void Initialize();

protected:
  TPersistent* GetOwner() const override;

private:
  TCustomTaskDialog* FClient;
  int FMin = 0, FMax = 100, FPosition = 0, FMarqueeSpeed = 0;
  TTaskDialogProgressState FState = pbsNormalTask;
};

class TTaskDialogBaseButtonItem : public TCollectionItem {
  ORV_CLASS(TTaskDialogBaseButtonItem, TCollectionItem)
public:
  explicit TTaskDialogBaseButtonItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  // Shows at once on a dialog on the screen, as do the hint and the shield of a button.
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Default() const { return FDefault; }
  // One default per collection.
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  // Shows at once on a dialog on the screen.
  void SetEnabled(bool Value);
  // The result the button gives: ModalResult for buttons, 200 + index for radio buttons
  // unless set. A button on the screen gives a new one at once.
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult Value);
  // A button or radio button of a dialog on the screen is pressed as the user would press it;
  // otherwise the dialog's ModalResult is set.
  void Click();
  // Shows the item's state (Caption, Enabled, Default) on its dialog while that is on the
  // screen.
  virtual void SetInitialState();

protected:
  String GetDisplayName() const override;
  TCustomTaskDialog* Dialog() const;
  String FCaption;
  bool FDefault = false, FEnabled = true;
  TModalResult FModalResult = 0;
};

class TTaskDialogButtonItem : public TTaskDialogBaseButtonItem {
  ORV_CLASS(TTaskDialogButtonItem, TTaskDialogBaseButtonItem)
public:
  explicit TTaskDialogButtonItem(TCollection* Collection);
  String CommandLinkHint() const { return FCommandLinkHint; }
  void SetCommandLinkHint(const String& Value);
  // The button carries the shield of an action that needs elevation; there is no elevation
  // prompt here, so that is all it does. Shows at once on a dialog on the screen.
  bool ElevationRequired() const { return FElevationRequired; }
  void SetElevationRequired(bool Value);

private:
  String FCommandLinkHint;
  bool FElevationRequired = false;
};

class TTaskDialogRadioButtonItem : public TTaskDialogBaseButtonItem {
  ORV_CLASS(TTaskDialogRadioButtonItem, TTaskDialogBaseButtonItem)
public:
  explicit TTaskDialogRadioButtonItem(TCollection* Collection);
};

class TTaskDialogButtons : public TOwnedCollection {
  ORV_CLASS(TTaskDialogButtons, TOwnedCollection)
public:
  TTaskDialogButtons(TPersistent* AOwner, TClass ItemClass) : TOwnedCollection(AOwner, ItemClass) {}
  TTaskDialogBaseButtonItem* Add() {
    return static_cast<TTaskDialogBaseButtonItem*>(TCollection::Add());
  }
  TTaskDialogBaseButtonItem* Buttons(int Index) const {
    return static_cast<TTaskDialogBaseButtonItem*>(Items(Index));
  }
  TTaskDialogBaseButtonItem* DefaultButton() const;
  // Makes the item the default one; nil leaves none (the dialog's DefaultButton then is).
  void SetDefaultButton(TTaskDialogBaseButtonItem* Value);
  TTaskDialogBaseButtonItem* FindButton(TModalResult AModalResult) const;
  // SetInitialState of every item.
  void SetInitialState();
};

class TCustomTaskDialog : public TComponent {
  ORV_CLASS(TCustomTaskDialog, TComponent)
public:
  explicit TCustomTaskDialog(TComponent* AOwner);
  ~TCustomTaskDialog() override;

  // Shows the dialog; true when it was shown (the choice is in ModalResult, Button,
  // RadioButton and the tfVerificationFlagChecked flag).
  virtual bool Execute();
  // The button that answered the dialog. One of Buttons assigned while the dialog is on the
  // screen takes the focus there, so that Enter answers with it.
  TTaskDialogBaseButtonItem* Button() const { return FButton; }
  void SetButton(TTaskDialogBaseButtonItem* Value);
  TTaskDialogButtons* Buttons() const { return FButtons; }
  void SetButtons(TTaskDialogButtons* Value) { FButtons->Assign(Value); }
  TTaskDialogButtons* RadioButtons() const { return FRadioButtons; }
  void SetRadioButtons(TTaskDialogButtons* Value) { FRadioButtons->Assign(Value); }
  TTaskDialogBaseButtonItem* RadioButton() const { return FRadioButton; }
  // The captions, texts, icons and common buttons show at once while the dialog is on the
  // screen, as do the flags of the progress bar, the verification box and the icons.
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value) { ShowLook(FCaption, Value); }
  TTaskDialogCommonButtons CommonButtons() const { return FCommonButtons; }
  void SetCommonButtons(TTaskDialogCommonButtons Value);
  TTaskDialogCommonButton DefaultButton() const { return FDefaultButton; }
  void SetDefaultButton(TTaskDialogCommonButton Value);
  String ExpandButtonCaption() const { return FExpandButtonCaption; }
  void SetExpandButtonCaption(const String& Value) { ShowLook(FExpandButtonCaption, Value); }
  bool Expanded() const { return FExpanded; }
  String ExpandedText() const { return FExpandedText; }
  void SetExpandedText(const String& Value) { ShowLook(FExpandedText, Value); }
  TTaskDialogFlags Flags() const { return FFlags; }
  void SetFlags(TTaskDialogFlags Value);
  int FooterIcon() const { return FFooterIcon; }
  void SetFooterIcon(int Value) { ShowLook(FFooterIcon, Value); }
  String FooterText() const { return FFooterText; }
  void SetFooterText(const String& Value) { ShowLook(FFooterText, Value); }
  int MainIcon() const { return FMainIcon; }
  void SetMainIcon(int Value) { ShowLook(FMainIcon, Value); }
  // Pictures shown instead of MainIcon and FooterIcon with tfUseHiconMain and
  // tfUseHiconFooter; assigning copies the picture. A change of either, assigned or made in
  // place, shows at once.
  TIcon* CustomMainIcon() const { return FCustomMainIcon; }
  void SetCustomMainIcon(TIcon* Value);
  TIcon* CustomFooterIcon() const { return FCustomFooterIcon; }
  void SetCustomFooterIcon(TIcon* Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TTaskDialogProgressBar* ProgressBar() const { return FProgressBar; }
  void SetProgressBar(TTaskDialogProgressBar* Value) { FProgressBar->Assign(Value); }
  String Text() const { return FText; }
  void SetText(const String& Value) { ShowLook(FText, Value); }
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { ShowLook(FTitle, Value); }
  String VerificationText() const { return FVerificationText; }
  void SetVerificationText(const String& Value) { ShowLook(FVerificationText, Value); }
  // Asked of the application (Application->HelpContext) when the user presses F1 in the dialog.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // The address of the link last clicked (tfEnableHyperlinks), for OnHyperlinkClicked.
  const String& URL() const { return FURL; }
  // The dialog's window while it shows, else 0.
  HWND Handle() const { return FHandle; }

  // While the dialog is on the screen: the bar's state and the item's Enabled, Default and
  // shield go there, and the item is pressed.
  void ShowProgress(const TTaskDialogProgressBar& Bar);
  void ShowButtonState(const TTaskDialogBaseButtonItem& Item);
  bool ClickButton(const TTaskDialogBaseButtonItem& Item);

  // Fires while the dialog is up, as a button is clicked (the dialog's ModalResult and Button
  // are that button's already) or the dialog is cancelled (mrCancel); CanClose False keeps the
  // dialog open.
  TTaskDlgClickEvent OnButtonClicked;
  // Fires once the dialog is on the screen (Handle is its window).
  TNotifyEvent OnDialogCreated;
  TNotifyEvent OnDialogDestroyed;
  TNotifyEvent OnExpanded;
  TNotifyEvent OnHyperlinkClicked;
  TNotifyEvent OnNavigated;
  // Fires as the user picks a radio button; RadioButton is that one already.
  TNotifyEvent OnRadioButtonClicked;
  TTaskDlgTimerEvent OnTimer;
  // Fires as the user ticks or clears the verification box; Flags tell which already.
  TNotifyEvent OnVerificationClicked;

protected:
  virtual void DoOnButtonClicked(TModalResult AModalResult, bool& CanClose);

private:
  // The captions, texts, icons, common buttons and the verification box as the dialog shows
  // them.
  void FillLook(TTaskRequest& ARequest) const;
  void IconChanged(TObject*) { ShowLook(); }
  // Shows the look anew while the dialog is on the screen.
  void ShowLook();
  template <class T>
  void ShowLook(T& AField, const T& AValue) {
    AField = AValue;
    ShowLook();
  }

  TTaskDialogButtons* FButtons;
  TTaskDialogButtons* FRadioButtons;
  TTaskDialogProgressBar* FProgressBar;
  TIcon* FCustomMainIcon;
  TIcon* FCustomFooterIcon;
  TTaskDialogBaseButtonItem* FButton = nullptr;
  TTaskDialogBaseButtonItem* FRadioButton = nullptr;
  String FCaption, FExpandButtonCaption, FExpandedText, FFooterText, FText, FTitle;
  String FVerificationText;
  String FURL;
  TTaskDialogCommonButtons FCommonButtons{tcbOk, tcbCancel};
  TTaskDialogCommonButton FDefaultButton = tcbOk;
  TTaskDialogFlags FFlags{tfAllowDialogCancellation};
  int FFooterIcon = tdiNone, FMainIcon = tdiInformation, FHelpContext = 0;
  TModalResult FModalResult = 0;
  bool FExpanded = false;
  HWND FHandle = 0;
  // What the provider's dialog shows while Execute runs, else nullptr.
  TTaskRequest* FShowing = nullptr;
};

class TTaskDialog : public TCustomTaskDialog {
  ORV_CLASS(TTaskDialog, TCustomTaskDialog)
public:
  using TCustomTaskDialog::TCustomTaskDialog;
};

// ---- File dialogs with file-type lists -----------------------------------------------------

class TFileTypeItem : public TCollectionItem {
  ORV_CLASS(TFileTypeItem, TCollectionItem)
public:
  explicit TFileTypeItem(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  String DisplayName() const { return FDisplayName; }
  void SetDisplayName(const String& Value) override { FDisplayName = Value; }
  String FileMask() const { return FFileMask; }
  void SetFileMask(const String& Value) { FFileMask = Value; }

protected:
  String GetDisplayName() const override;

private:
  String FDisplayName, FFileMask;
};

class TFileTypeItems : public TCollection {
  ORV_CLASS(TFileTypeItems, TCollection)
public:
  TFileTypeItems() : TCollection(TFileTypeItem::StaticClass()) {}
  TFileTypeItem* Add() { return static_cast<TFileTypeItem*>(TCollection::Add()); }
  TFileTypeItem* Items(int Index) const {
    return static_cast<TFileTypeItem*>(TCollection::Items(Index));
  }
  // As the platform's filter text: "Name|*.a;*.b|...".
  String FilterText() const;
};

class TFavoriteLinkItem : public TCollectionItem {
  ORV_CLASS(TFavoriteLinkItem, TCollectionItem)
public:
  explicit TFavoriteLinkItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String Location() const { return FLocation; }
  void SetLocation(const String& Value) { FLocation = Value; }

private:
  String FLocation;
};

class TFavoriteLinkItems : public TCollection {
  ORV_CLASS(TFavoriteLinkItems, TCollection)
public:
  TFavoriteLinkItems() : TCollection(TFavoriteLinkItem::StaticClass()) {}
};

class TCustomFileDialog : public TComponent {
  ORV_CLASS(TCustomFileDialog, TComponent)
public:
  explicit TCustomFileDialog(TComponent* AOwner);
  ~TCustomFileDialog() override;

  // Asks the provider for a file (several with fdoAllowMultiSelect); true when accepted and
  // OnFileOkClick let it close.
  virtual bool Execute();
  // Dialogs of one ClientGuid start where the last of them was left (its folder and view).
  String ClientGuid() const { return FClientGuid; }
  void SetClientGuid(const String& Value) { FClientGuid = Value; }
  String DefaultExtension() const { return FDefaultExtension; }
  void SetDefaultExtension(const String& Value) { FDefaultExtension = Value; }
  String DefaultFolder() const { return FDefaultFolder; }
  void SetDefaultFolder(const String& Value) { FDefaultFolder = Value; }
  TFavoriteLinkItems* FavoriteLinks() const { return FFavoriteLinks; }
  void SetFavoriteLinks(TFavoriteLinkItems* Value) { FFavoriteLinks->Assign(Value); }
  String FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  String FileNameLabel() const { return FFileNameLabel; }
  void SetFileNameLabel(const String& Value) { FFileNameLabel = Value; }
  TStrings* Files() const { return FFiles; }
  int FileTypeIndex() const { return FFileTypeIndex; }
  void SetFileTypeIndex(int Value) { FFileTypeIndex = Value; }
  TFileTypeItems* FileTypes() const { return FFileTypes; }
  void SetFileTypes(TFileTypeItems* Value) { FFileTypes->Assign(Value); }
  // The dialog's window while it shows, else 0.
  HWND Handle() const { return FHandle; }
  String OkButtonLabel() const { return FOkButtonLabel; }
  void SetOkButtonLabel(const String& Value) { FOkButtonLabel = Value; }
  TFileDialogOptions Options() const { return FOptions; }
  void SetOptions(TFileDialogOptions Value) { FOptions = Value; }
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }

  // Asked while the dialog is up, as the user presses OK (FileName, Files and FileTypeIndex
  // are the choice already): CanClose False keeps the dialog open.
  TFileDialogCloseEvent OnFileOkClick;
  // The user goes to another folder: CanChange False keeps the folder. OnFolderChange follows
  // when it is let through.
  TFileDialogFolderChangingEvent OnFolderChanging;
  // A save dialog's answer names a file that exists, asked before the dialog's own question
  // (fdoOverWritePrompt): forAccept spares the question, forRefuse keeps the dialog open.
  TFileDialogOverwriteEvent OnOverwrite;
  // Kept for scripts: this system has no share locks, so no violation is ever reported.
  TFileDialogShareViolationEvent OnShareViolation;
  TNotifyEvent OnExecute;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnTypeChange;
  TNotifyEvent OnFolderChange;

protected:
  virtual bool IsSave() const { return false; }

private:
  String FClientGuid, FDefaultExtension, FDefaultFolder, FFileName, FFileNameLabel;
  String FOkButtonLabel, FTitle;
  TStrings* FFiles;
  TFileTypeItems* FFileTypes;
  TFavoriteLinkItems* FFavoriteLinks;
  int FFileTypeIndex = 1;
  TFileDialogOptions FOptions;
  HWND FHandle = 0;
};

class TCustomFileOpenDialog : public TCustomFileDialog {
  ORV_CLASS(TCustomFileOpenDialog, TCustomFileDialog)
public:
  explicit TCustomFileOpenDialog(TComponent* AOwner);
};

class TFileOpenDialog : public TCustomFileOpenDialog {
  ORV_CLASS(TFileOpenDialog, TCustomFileOpenDialog)
public:
  using TCustomFileOpenDialog::TCustomFileOpenDialog;
};

class TCustomFileSaveDialog : public TCustomFileDialog {
  ORV_CLASS(TCustomFileSaveDialog, TCustomFileDialog)
public:
  explicit TCustomFileSaveDialog(TComponent* AOwner);

protected:
  bool IsSave() const override { return true; }
};

class TFileSaveDialog : public TCustomFileSaveDialog {
  ORV_CLASS(TFileSaveDialog, TCustomFileSaveDialog)
public:
  using TCustomFileSaveDialog::TCustomFileSaveDialog;
};

void RegisterTaskDialogs();

}  // namespace orv
