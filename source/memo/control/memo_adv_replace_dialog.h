/*
 * The component and its window are separate objects that point at each other: the component keeps
 * the texts, option sets, histories and captions, and the window holds the controls. The window's
 * private events have the same signatures as the component's private Form... handlers, and these
 * match the component's public events in turn. A click or an edit can so pass from a control
 * through the window and the component to the owner's handler. What the dialog is set to and what
 * it shows are two distinct option sets with their own enumerations.
 */
#pragma once
// The editor's own replace dialog: the find dialog's twin (TAdvReplaceDialog showing the
// modeless window TScrReplaceDlgForm) with a replace text, two histories and a range choice
// (current file, selection, all open files). It reports find, replace and replace-all
// requests through events; the owner searches and replaces.

#include "source/memo/control/memo_adv_find_dialog.h"

namespace orv {

namespace scrmemo {
// A different type from orv::TReplaceUILanguage below: inside orv the unqualified name means the
// struct, so this class needs its scrmemo:: prefix.
class TReplaceUILanguage;
}

class TAdvReplaceDialog;

// The text goes by non-const reference, so a handler can rewrite it and the caller sees the
// result.
ORV_EVENT(TEditChangeEvent, void(TObject* Sender, String& AText))

struct TReplaceUILanguage {
  String ReplaceCaption, FindWhat, ReplaceWith, CaseSensitive, Expression, WholeWordOnly,
      WrapAtEndOfFile, Find, Replace, ReplaceAll, ReplaceAllRange, Close, More, Less,
      CurrentFile, Selection, AllOpenFiles, Direction, Up, Down;
  static TReplaceUILanguage Defaults();
  // Compares member by member, so a caption added to the struct takes part without a change here.
  bool operator==(const TReplaceUILanguage&) const = default;
};

class TScrReplaceDlgForm : public TForm {
  ORV_CLASS(TScrReplaceDlgForm, TForm)
public:
  explicit TScrReplaceDlgForm(TComponent* AOwner);

  // The multi-line texts while expanded, else the one-line ones.
  String FindText() const;
  void SetFindText(const String& Value);
  String ReplaceText() const;
  void SetReplaceText(const String& Value);
  // Static, so it answers without a window at hand and cannot depend on the controls of a
  // particular one.
  static bool Expanded();

  TLabel* Label1;
  TComboBox* ComboBox1;
  TSpeedButton* SpeedButton1;
  TPopupMenu* PopupMenu1;
  TButton* FindBtn;
  TButton* ReplaceBtn;
  TButton* ReplaceAllBtn;
  TButton* CloseBtn;
  TButton* MoreBtn;
  TCheckBox* CheckBox1;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox4;
  TCheckBox* CheckBox5;
  TLabel* Label2;
  TLabel* Label3;
  TMemo* Memo1;
  TMemo* Memo2;
  TComboBox* ComboBox2;
  TRadioGroup* RangeGroup;
  TLabel* Label4;
  TRadioGroup* DirGroup;

  virtual void DoFindEditChange(String& AText);
  virtual void DoReplaceEditChange(String& AText);
  virtual void UpdateButtons();

  void MoreBtnClick(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void ComboBox2Change(TObject* Sender);
  void Memo1Change(TObject* Sender);
  void Memo2Change(TObject* Sender);
  void CheckBoxClick(TObject* Sender);
  void DirGroupClick(TObject* Sender);
  void RangeGroupClick(TObject* Sender);
  void FindBtnClick(TObject* Sender);
  void ReplaceBtnClick(TObject* Sender);
  void ReplaceAllBtnClick(TObject* Sender);
  void CloseBtnClick(TObject* Sender);
  void FormShow(TObject* Sender);

protected:
  void DoClose(TCloseAction& Action) override;

private:
  // The events and the back pointer below are private; friendship is what lets the component reach
  // them.
  friend class TAdvReplaceDialog;
  TNotifyEvent FOnReplace, FOnFind, FOnReplaceAll, FOnClose;
  TEditChangeEvent FOnFindEditChange, FOnReplaceEditChange;
  // Null in a window built through the public constructor until something sets it.
  TAdvReplaceDialog* FDialog = nullptr;
  bool FMemoFindVisible = false, FMemoReplaceVisible = false;
};

class TAdvReplaceDialog : public TComponent {
  ORV_CLASS(TAdvReplaceDialog, TComponent)
public:
  // The values run from 0 (fdoCurrentFile) to 15 (fdoDown). The type information below lists the
  // same names in the same order, so an insertion has to be made in both places.
  enum TAdvReplaceDialogOption : uint8_t {
    fdoCurrentFile, fdoSelection, fdoAllOpenFiles,
           fdoCaseSensitive, fdoExpression, fdoWholeWordOnly, fdoWrapAtEndOfFile, fdoMoreEnabled,
           fdoFindEnabled, fdoReplaceAllEnabled, fdoReplaceEnabled, fdoCloseEnabled,
           fdoFindList, fdoMoreExpanded, fdoReplaceList, fdoDown
  };
  using TAdvReplaceDialogOptions = TSet<TAdvReplaceDialogOption>;
  // The order differs from the enumeration above, so a value cannot be cast from one to the other:
  // fdoCaseSensitive is 3 while fdovCaseSensitive is 0.
  enum TAdvFindDialogVisibleOption : uint8_t {
    fdovCaseSensitive, fdovExpression, fdovWholeWordOnly,
           fdovWrapAtEndOfFile, fdovMore, fdovReplace, fdovReplaceAll, fdovFind, fdovClose,
           fdovFindCombo, fdovFindMemo, fdovReplaceCombo, fdovReplaceMemo, fdovReplaceAllRange,
           fdovCurrentFile, fdovSelection, fdovAllOpenFiles, fdovDirection
  };
  using TAdvReplaceDialogVisibleOptions = TSet<TAdvFindDialogVisibleOption>;

  explicit TAdvReplaceDialog(TComponent* AOwner = nullptr);
  // Has to be defined where scrmemo::TReplaceUILanguage is complete, because destroying
  // FUILanguageObject deletes an object that is only forward-declared here.
  ~TAdvReplaceDialog() override;

  const String& FindText() const { return FFindText; }
  // Only stores the text: a window that is already open is not touched from here.
  void SetFindText(const String& Value) { FFindText = Value; }
  const String& ReplaceText() const { return FReplaceText; }
  void SetReplaceText(const String& Value) { FReplaceText = Value; }
  TAdvReplaceDialogOptions Options() const { return FOptions; }
  // At most one range: a value with two keeps the options as they were.
  void SetOptions(TAdvReplaceDialogOptions Value);
  TAdvReplaceDialogVisibleOptions VisibleOptions() const { return FVisibleOptions; }
  void SetVisibleOptions(TAdvReplaceDialogVisibleOptions Value) { FVisibleOptions = Value; }
  // The component keeps ownership of the list; callers may fill it but must not free it.
  TStringList* FindList() const { return FFindList.get(); }
  TStringList* ReplaceList() const { return FReplaceList.get(); }
  // Hands out the stored captions themselves, so writing through the reference changes them
  // without any setter running.
  TReplaceUILanguage& UILanguage() { return FUILanguage; }
  void SetUILanguage(const TReplaceUILanguage& Value) { FUILanguage = Value; }
  // The texts as the published object: writes go into this dialog's own texts.
  scrmemo::TReplaceUILanguage* UILanguageObject() const { return FUILanguageObject.get(); }
  void SetUILanguageObject(scrmemo::TReplaceUILanguage* Value);
  bool AutoHistory = true;
  TFormBorderStyle BorderStyle = bsDialog;
  TPosition Position = poScreenCenter;
  // Null as long as no window has been stored, so callers have to test it.
  TScrReplaceDlgForm* Frm() const { return FFrm; }

  virtual bool Execute();

  TNotifyEvent OnFind;
  TNotifyEvent OnReplace;
  TNotifyEvent OnReplaceAll;
  TNotifyEvent OnClose;
  TNotifyEvent OnShow;
  TEditChangeEvent OnFindEditChange;
  TEditChangeEvent OnReplaceEditChange;

protected:
  // Virtual, so a descendant can supply its own window class derived from TScrReplaceDlgForm.
  virtual TScrReplaceDlgForm* CreateForm(TComponent* AOwner);
  virtual TScrReplaceDlgForm* PrepareForm();

private:
  void FormClosed(TObject* Sender);
  void FormShown(TObject* Sender);
  void FormFind(TObject* Sender);
  void FormReplace(TObject* Sender);
  void FormReplaceAll(TObject* Sender);
  void FormFindEditChange(TObject* Sender, String& AText);
  void FormReplaceEditChange(TObject* Sender, String& AText);

  String FFindText, FReplaceText;
  TAdvReplaceDialogOptions FOptions;
  TAdvReplaceDialogVisibleOptions FVisibleOptions;
  std::unique_ptr<TStringList> FFindList, FReplaceList;
  TReplaceUILanguage FUILanguage;
  std::unique_ptr<scrmemo::TReplaceUILanguage> FUILanguageObject;
  TScrReplaceDlgForm* FFrm = nullptr;
};

// The option sets as the inspector and form files name them (the visible options' type has
// the find dialog's name there, hence its own name here).
using TAdvReplaceDialogOption = TAdvReplaceDialog::TAdvReplaceDialogOption;
// Keep this list in step with the enumeration, name for name.
ORV_ENUM_TYPEINFO(TAdvReplaceDialogOption, fdoCurrentFile, fdoSelection, fdoAllOpenFiles,
                  fdoCaseSensitive, fdoExpression, fdoWholeWordOnly, fdoWrapAtEndOfFile,
                  fdoMoreEnabled, fdoFindEnabled, fdoReplaceAllEnabled, fdoReplaceEnabled,
                  fdoCloseEnabled, fdoFindList, fdoMoreExpanded, fdoReplaceList, fdoDown)
ORV_SET_TYPEINFO(TAdvReplaceDialogOptions, TAdvReplaceDialogOption)
using TAdvReplaceDialogVisibleOption = TAdvReplaceDialog::TAdvFindDialogVisibleOption;
ORV_ENUM_TYPEINFO(TAdvReplaceDialogVisibleOption, fdovCaseSensitive, fdovExpression,
                  fdovWholeWordOnly, fdovWrapAtEndOfFile, fdovMore, fdovReplace, fdovReplaceAll,
                  fdovFind, fdovClose, fdovFindCombo, fdovFindMemo, fdovReplaceCombo,
                  fdovReplaceMemo, fdovReplaceAllRange, fdovCurrentFile, fdovSelection,
                  fdovAllOpenFiles, fdovDirection)
ORV_SET_TYPEINFO(TAdvReplaceDialogVisibleOptions, TAdvReplaceDialogVisibleOption)

}  // namespace orv
