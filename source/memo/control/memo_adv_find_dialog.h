#pragma once
// The editor's own find dialog: a non-visual component (TAdvFindDialog) that shows a modeless
// find window (TScrFindDlgForm) and reports what the user asks for through events; it does not
// search itself. It keeps a history of searched texts and carries every caption in a text set
// (TFindUILanguage) that a host replaces to translate it. The window has a one-line find text
// with the history, a multi-line one behind "More", six option boxes, the direction and a menu
// of regular-expression pieces.

#include "platform/gui/forms.h"

#include <memory>

namespace orv {

namespace scrmemo {
class TFindUILanguage;
}

class TAdvFindDialog;
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TRadioGroup;
class TSpeedButton;
class TStringList;

ORV_EVENT(TFindEditChangeEvent, void(TObject* Sender, String& AText))

// The dialog's captions. Empty unless the dialog is placed by a designer; a host sets them.
struct TFindUILanguage {
  String FindCaption, FindWhat, CaseSensitive, Expression, CloseIfFound, WholeWordOnly,
      WrapAtEndOfFile, ContinueToNextFile, Find, Previous, SetMarker, Close, More, Less,
      Direction, Up, Down;
  // The texts a designer gives a newly placed dialog.
  static TFindUILanguage Defaults();
  bool operator==(const TFindUILanguage&) const = default;
};

class TScrFindDlgForm : public TForm {
  ORV_CLASS(TScrFindDlgForm, TForm)
public:
  explicit TScrFindDlgForm(TComponent* AOwner);

  // The multi-line text while expanded, else the one-line one.
  String FindText() const;
  void SetFindText(const String& Value);
  // Whether the find forms show their multi-line text (one state for every find form).
  static bool Expanded();

  TLabel* Label1;
  TComboBox* ComboBox1;
  TSpeedButton* SpeedButton1;
  TPopupMenu* PopupMenu1;
  TButton* FindBtn;
  TButton* PrevBtn;
  TButton* Marker;
  TButton* CloseBtn;
  TButton* MoreBtn;
  TCheckBox* CheckBox1;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TCheckBox* CheckBox4;
  TCheckBox* CheckBox5;
  TCheckBox* CheckBox6;
  TLabel* Label2;
  TMemo* Memo1;
  TRadioGroup* DirGroup;

  virtual void DoFindEditChange(String& AText);
  virtual void UpdateButtons();
  virtual void SetMoreCaption(const String& Value);

  // The handlers of the form's controls (the regular-expression items share one).
  void MoreBtnClick(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void Memo1Change(TObject* Sender);
  void CheckBoxClick(TObject* Sender);
  void DirGroupClick(TObject* Sender);
  void FindBtnClick(TObject* Sender);
  void PrevBtnClick(TObject* Sender);
  void MarkerClick(TObject* Sender);
  void CloseBtnClick(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void ExpressionItemClick(TObject* Sender);

  // Opens the multi-line text when the dialog's options ask for it (unless the dialog took
  // the show event).
  void FormShow(TObject* Sender);

protected:
  void DoClose(TCloseAction& Action) override;

private:
  friend class TAdvFindDialog;
  TNotifyEvent FOnFind, FOnSetMarker, FOnFindPrevious, FOnClose;
  TFindEditChangeEvent FOnFindEditChange;
  TAdvFindDialog* FDialog = nullptr;
  bool FMemoVisible = false;
};

class TAdvFindDialog : public TComponent {
  ORV_CLASS(TAdvFindDialog, TComponent)
public:
  enum TAdvFindDialogOption : uint8_t {
    fdoCaseSensitive, fdoExpression, fdoCloseIfFound,
           fdoWholeWordOnly, fdoWrapAtEndOfFile, fdoContinueToNextFile, fdoMoreEnabled,
           fdoSetMarkerEnabled, fdoPreviousEnabled, fdoFindEnabled, fdoCloseEnabled,
           fdoMoreExpanded, fdoFindList, fdoDown
  };
  using TAdvFindDialogOptions = TSet<TAdvFindDialogOption>;
  enum TAdvFindDialogVisibleOption : uint8_t {
    fdovCaseSensitive, fdovExpression, fdovCloseIfFound,
           fdovWholeWordOnly, fdovWrapAtEndOfFile, fdovContinueToNextFile, fdovMore,
           fdovSetMarker, fdovPrevious, fdovFind, fdovClose, fdovFindCombo, fdovFindMemo,
           fdovDirection
  };
  using TAdvFindDialogVisibleOptions = TSet<TAdvFindDialogVisibleOption>;

  explicit TAdvFindDialog(TComponent* AOwner = nullptr);
  ~TAdvFindDialog() override;
  void Assign(TPersistent* Source) override;

  const String& FindText() const { return FFindText; }
  void SetFindText(const String& Value) { FFindText = Value; }
  TAdvFindDialogOptions Options() const { return FOptions; }
  void SetOptions(TAdvFindDialogOptions Value) { FOptions = Value; }
  TAdvFindDialogVisibleOptions VisibleOptions() const { return FVisibleOptions; }
  void SetVisibleOptions(TAdvFindDialogVisibleOptions Value) { FVisibleOptions = Value; }
  TStringList* FindList() const { return FFindList.get(); }
  TFindUILanguage& UILanguage() { return FUILanguage; }
  void SetUILanguage(const TFindUILanguage& Value) { FUILanguage = Value; }
  // The texts as the published object: writes go into this dialog's own texts.
  scrmemo::TFindUILanguage* UILanguageObject() const { return FUILanguageObject.get(); }
  void SetUILanguageObject(scrmemo::TFindUILanguage* Value);
  bool AutoHistory = true;
  TFormBorderStyle BorderStyle = bsDialog;
  TPosition Position = poScreenCenter;
  // The window of the last Execute.
  TScrFindDlgForm* Frm() const { return FFrm; }

  // Shows a new find window, modeless.
  virtual bool Execute();

  TNotifyEvent OnFind;
  TNotifyEvent OnFindPrevious;
  TNotifyEvent OnSetMarker;
  TNotifyEvent OnClose;
  TNotifyEvent OnShow;
  TFindEditChangeEvent OnFindEditChange;
  // Fired after OnFindPrevious, for the editor's find component.
  TNotifyEvent OnInternalFindPrevious;

protected:
  virtual TScrFindDlgForm* CreateForm(TComponent* AOwner);
  virtual TScrFindDlgForm* PrepareForm();

private:
  friend class TScrFindDlgForm;
  void FormClosed(TObject* Sender);
  void FormShown(TObject* Sender);
  void FormFind(TObject* Sender);
  void FormFindPrevious(TObject* Sender);
  void FormSetMarker(TObject* Sender);
  void FormEditChange(TObject* Sender, String& AText);

  String FFindText;
  TAdvFindDialogOptions FOptions;
  TAdvFindDialogVisibleOptions FVisibleOptions;
  std::unique_ptr<TStringList> FFindList;
  TFindUILanguage FUILanguage;
  std::unique_ptr<scrmemo::TFindUILanguage> FUILanguageObject;
  TScrFindDlgForm* FFrm = nullptr;
};

// The option sets as the inspector and form files name them.
using TAdvFindDialogOption = TAdvFindDialog::TAdvFindDialogOption;
ORV_ENUM_TYPEINFO(TAdvFindDialogOption, fdoCaseSensitive, fdoExpression, fdoCloseIfFound,
                  fdoWholeWordOnly, fdoWrapAtEndOfFile, fdoContinueToNextFile, fdoMoreEnabled,
                  fdoSetMarkerEnabled, fdoPreviousEnabled, fdoFindEnabled, fdoCloseEnabled,
                  fdoMoreExpanded, fdoFindList, fdoDown)
ORV_SET_TYPEINFO(TAdvFindDialogOptions, TAdvFindDialogOption)
using TAdvFindDialogVisibleOption = TAdvFindDialog::TAdvFindDialogVisibleOption;
ORV_ENUM_TYPEINFO(TAdvFindDialogVisibleOption, fdovCaseSensitive, fdovExpression,
                  fdovCloseIfFound, fdovWholeWordOnly, fdovWrapAtEndOfFile,
                  fdovContinueToNextFile, fdovMore, fdovSetMarker, fdovPrevious, fdovFind,
                  fdovClose, fdovFindCombo, fdovFindMemo, fdovDirection)
ORV_SET_TYPEINFO(TAdvFindDialogVisibleOptions, TAdvFindDialogVisibleOption)

}  // namespace orv
