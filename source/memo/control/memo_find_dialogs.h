#pragma once
// The find and replace components: they connect the class library's modeless find and replace
// dialogs (shown through the dialog provider) to an editor, search and replace in it, report
// "not found" in a message box, and start over from the top after the end was reached.

#include "platform/classes/component.h"

namespace orv {

class TScrCustomMemo;
class TFindDialog;
class TReplaceDialog;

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
  // The dialog's options (the platform's find option bits: frDown 1, frMatchCase 32 ...).
  uint16_t Options() const;
  void SetOptions(uint16_t Value);
  String NotFoundMessage =
      QStringLiteral("Finished searching the document. The search item was not found.");
  bool DisplayMessage = true;
  bool FocusMemo = true;
  bool CloseOnFind = false;
  bool EndReached() const { return FEndReached; }
  TFindDialog* Dialog() const { return FDialog; }

  // Shows the dialog. "No memo assigned." without an editor.
  bool Execute();
  // What the dialog's Find Next does (Previous: searching up from the end after the end).
  void Find(bool Previous = false);

  TNotifyEvent OnFindText;
  TNotifyEvent OnFindDone;
  TNotifyEvent OnClose;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DialogFind(TObject* Sender);
  void DialogClose(TObject* Sender);
  TFindDialog* FDialog;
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
  uint16_t Options() const;
  void SetOptions(uint16_t Value);
  String NotFoundMessage = QStringLiteral("Text not found");
  bool DisplayMessage = true;
  bool FocusMemo = true;
  // Replacements made by the last replace command.
  int Count() const { return FCount; }
  bool EndReached() const { return FEndReached; }
  TReplaceDialog* Dialog() const { return FDialog; }

  // "No memo assigned."; "Cannot replace in read-only memo".
  bool Execute();
  void FindNext();
  void Replace();

  TNotifyEvent OnFindText;
  TNotifyEvent OnFindDone;
  TNotifyEvent OnReplaceText;
  TNotifyEvent OnReplaceDone;
  TNotifyEvent OnClose;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DialogFind(TObject* Sender);
  void DialogReplace(TObject* Sender);
  void DialogClose(TObject* Sender);
  void NotFound();
  TReplaceDialog* FDialog;
  TScrCustomMemo* FMemo = nullptr;
  bool FEndReached = false;
  int FCount = 0;
};

}  // namespace orv
