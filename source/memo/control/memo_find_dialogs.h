#pragma once
// The find and replace components: they connect the class library's modeless find and replace
// dialogs (shown through the dialog provider), or the editor's own find and replace windows
// when one is assigned, to an editor; they search and replace in it, report "not found" in a
// message box, start over from the top after the end was reached, and can highlight every
// occurrence of the text being typed.

#include "platform/classes/component.h"
#include "platform/classes/find_options.h"

namespace orv {

class TScrCustomMemo;
class TFindDialog;
class TReplaceDialog;
class TAdvFindDialog;
class TAdvReplaceDialog;

class TScrMemoFindDialog : public TComponent {
  ORV_CLASS(TScrMemoFindDialog, TComponent)
public:
  explicit TScrMemoFindDialog(TComponent* AOwner = nullptr);
  ~TScrMemoFindDialog() override;

  TScrCustomMemo* AdvMemo() const { return FMemo; }
  void SetAdvMemo(TScrCustomMemo* Value);
  // Reading gives the dialog's current text.
  String FindText() const;
  void SetFindText(const String& Value);
  // The system dialog's options.
  TFindOptions Options() const;
  void SetOptions(TFindOptions Value);
  String NotFoundMessage =
      QStringLiteral("Finished searching the document. The search item was not found.");
  bool DisplayMessage = true;
  bool FocusMemo = true;
  bool CloseOnFind = false;
  // The editor highlights every occurrence of the text typed in an assigned find window.
  bool AutoHighlight = false;
  bool EndReached() const { return FEndReached; }
  TFindDialog* Dialog() const { return FDialog; }
  // The editor's own find window to use instead of the class library's, or none.
  TAdvFindDialog* FindDialog() const { return FFindDialog; }
  void SetFindDialog(TAdvFindDialog* Value);

  // Shows the dialog. "No memo assigned." without an editor.
  bool Execute();
  void CloseDialog();
  // What the dialog's Find Next does (Previous: searching up from the end after the end).
  void Find(bool Previous = false);

  TNotifyEvent OnFindText;
  TNotifyEvent OnFindDone;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
  TNotifyEvent OnCloseOnFind;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DialogFind(TObject* Sender);
  void DialogFindPrevious(TObject* Sender);
  void DialogClose(TObject* Sender);
  void DialogShow(TObject* Sender);
  void DialogSetMarker(TObject* Sender);
  void DialogTextChange(TObject* Sender, String& AText);
  // The extended search options of the dialog in use; Wrap: start over at the other end.
  uint16_t SearchOptions(bool Previous, bool& Wrap) const;
  String SearchText() const;
  TFindDialog* FDialog;
  TAdvFindDialog* FFindDialog = nullptr;
  TScrCustomMemo* FMemo = nullptr;
  bool FEndReached = false;
};

class TScrMemoFindReplaceDialog : public TComponent {
  ORV_CLASS(TScrMemoFindReplaceDialog, TComponent)
public:
  explicit TScrMemoFindReplaceDialog(TComponent* AOwner = nullptr);
  ~TScrMemoFindReplaceDialog() override;

  TScrCustomMemo* AdvMemo() const { return FMemo; }
  void SetAdvMemo(TScrCustomMemo* Value);
  String FindText() const;
  void SetFindText(const String& Value);
  String ReplaceText() const;
  void SetReplaceText(const String& Value);
  TFindOptions Options() const;
  void SetOptions(TFindOptions Value);
  String NotFoundMessage = QStringLiteral("Text not found");
  bool DisplayMessage = true;
  bool FocusMemo = true;
  // The editor highlights every occurrence of the text typed in an assigned replace window.
  bool AutoHighlight = false;
  // Replacements made by the last replace command.
  int Count() const { return FCount; }
  bool EndReached() const { return FEndReached; }
  TReplaceDialog* Dialog() const { return FDialog; }
  // The editor's own replace window to use instead of the class library's, or none.
  TAdvReplaceDialog* ReplaceDialog() const { return FReplaceDialog; }
  void SetReplaceDialog(TAdvReplaceDialog* Value);

  // "No memo assigned."; "Cannot replace in read-only memo".
  bool Execute();
  void CloseDialog();
  void FindNext();
  void Replace();
  void ReplaceAll();

  TNotifyEvent OnFindText;
  TNotifyEvent OnFindDone;
  TNotifyEvent OnReplaceText;
  TNotifyEvent OnReplaceAllText;
  TNotifyEvent OnReplaceDone;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DialogFind(TObject* Sender);
  void DialogReplace(TObject* Sender);
  void DialogReplaceAll(TObject* Sender);
  void DialogClose(TObject* Sender);
  void DialogShow(TObject* Sender);
  void DialogTextChange(TObject* Sender, String& AText);
  void NotFound();
  String SearchText() const;
  String NewText() const;
  TReplaceDialog* FDialog;
  TAdvReplaceDialog* FReplaceDialog = nullptr;
  TScrCustomMemo* FMemo = nullptr;
  bool FEndReached = false;
  int FCount = 0;
};

}  // namespace orv
