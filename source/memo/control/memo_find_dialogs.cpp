#include "source/memo/control/memo_find_dialogs.h"

#include "platform/gui/dialogs.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/control/memo_search_bridge.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TScrMemoFindDialog, "ScrMemo")
ORV_IMPLEMENT_CLASS(TScrMemoFindReplaceDialog, "ScrMemo")

namespace {

// The platform's option set and the editor's option bits share their positions.
uint16_t BitsOf(TFindOptions Options) {
  uint16_t bits = 0;
  for (int i = 0; i < 16; ++i)
    if (Options.Contains(TFindOption(i))) bits |= uint16_t(1u << i);
  return bits;
}

TFindOptions OptionsOf(uint16_t Bits) {
  TFindOptions options;
  for (int i = 0; i <= int(frShowHelp); ++i)
    if (Bits & (1u << i)) options.Include(TFindOption(i));
  return options;
}

// The editor's extended options from a dialog's: down, case and whole word; no wrap-around.
uint16_t SearchBits(TFindOptions Options) {
  constexpr uint16_t freDown = 1, freMatchCase = 1 << 5, freWholeWord = 1 << 11;
  uint16_t bits = 0;
  if (Options.Contains(frDown)) bits |= freDown;
  if (Options.Contains(frMatchCase)) bits |= freMatchCase;
  if (Options.Contains(frWholeWord)) bits |= freWholeWord;
  return bits;
}

// A message with "%s" takes the search text; one without shows as it is.
void ShowNotFound(const String& Message, const String& Text) {
  String shown = Message;
  const int at = int(shown.indexOf(QStringLiteral("%s")));
  if (at >= 0) shown.replace(at, 2, Text);
  TMsgDlgButtons ok;
  ok.Include(mbOK);
  MessageDlg(shown, mtInformation, ok);
}

void Fire(const TNotifyEvent& Event, TObject* Sender) {
  if (Event) Event(Sender);
}

}  // namespace

// ---- find ------------------------------------------------------------------------------------

TScrMemoFindDialog::TScrMemoFindDialog(TComponent* AOwner)
    : TComponent(AOwner), FDialog(new TFindDialog(this)) {
  FDialog->OnFind = Bind<&TScrMemoFindDialog::DialogFind>(this);
  FDialog->OnClose = Bind<&TScrMemoFindDialog::DialogClose>(this);
}

TScrMemoFindDialog::~TScrMemoFindDialog() = default;

void TScrMemoFindDialog::SetAdvMemo(TScrCustomMemo* Value) {
  if (FMemo) memo_search::AsComponent(FMemo)->RemoveFreeNotification(this);
  FMemo = Value;
  if (FMemo) memo_search::AsComponent(FMemo)->FreeNotification(this);
}

void TScrMemoFindDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FMemo && AComponent == memo_search::AsComponent(FMemo))
    FMemo = nullptr;
}

String TScrMemoFindDialog::FindText() const { return FDialog->FindText(); }
void TScrMemoFindDialog::SetFindText(const String& Value) { FDialog->SetFindText(Value); }
uint16_t TScrMemoFindDialog::Options() const { return BitsOf(FDialog->Options()); }
void TScrMemoFindDialog::SetOptions(uint16_t Value) { FDialog->SetOptions(OptionsOf(Value)); }

bool TScrMemoFindDialog::Execute() {
  if (!FMemo) throw Exception(QStringLiteral("No memo assigned."));
  FEndReached = false;
  return FDialog->Execute();
}

void TScrMemoFindDialog::DialogFind(TObject*) {
  Find(false);
  if (CloseOnFind) FDialog->CloseDialog();
}

void TScrMemoFindDialog::DialogClose(TObject*) {
  FEndReached = false;
  Fire(OnClose, this);
}

void TScrMemoFindDialog::Find(bool Previous) {
  if (!FMemo) return;
  if (FEndReached) {
    // After the end was reached the search starts over.
    FEndReached = false;
    if (Previous) {
      const int last = memo_search::LastLine(FMemo);
      memo_search::SetCaret(FMemo, memo_search::LineLength(FMemo, last), last);
    } else {
      memo_search::SetCaret(FMemo, 0, 0);
    }
  }
  const int found = memo_search::FindText(FMemo, FindText(), SearchBits(FDialog->Options()));
  if (found < 0) {
    if (DisplayMessage) ShowNotFound(NotFoundMessage, FindText());
    Fire(OnFindDone, this);
    FEndReached = true;
    return;
  }
  if (FocusMemo) memo_search::Focus(FMemo);
  Fire(OnFindText, this);
}

// ---- find and replace ------------------------------------------------------------------------

TScrMemoFindReplaceDialog::TScrMemoFindReplaceDialog(TComponent* AOwner)
    : TComponent(AOwner), FDialog(new TReplaceDialog(this)) {
  FDialog->OnFind = Bind<&TScrMemoFindReplaceDialog::DialogFind>(this);
  FDialog->OnReplace = Bind<&TScrMemoFindReplaceDialog::DialogReplace>(this);
  FDialog->OnClose = Bind<&TScrMemoFindReplaceDialog::DialogClose>(this);
}

TScrMemoFindReplaceDialog::~TScrMemoFindReplaceDialog() = default;

void TScrMemoFindReplaceDialog::SetAdvMemo(TScrCustomMemo* Value) {
  if (FMemo) memo_search::AsComponent(FMemo)->RemoveFreeNotification(this);
  FMemo = Value;
  if (FMemo) memo_search::AsComponent(FMemo)->FreeNotification(this);
}

void TScrMemoFindReplaceDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FMemo && AComponent == memo_search::AsComponent(FMemo))
    FMemo = nullptr;
}

String TScrMemoFindReplaceDialog::FindText() const { return FDialog->FindText(); }
void TScrMemoFindReplaceDialog::SetFindText(const String& Value) { FDialog->SetFindText(Value); }
String TScrMemoFindReplaceDialog::ReplaceText() const { return FDialog->ReplaceText(); }
void TScrMemoFindReplaceDialog::SetReplaceText(const String& Value) {
  FDialog->SetReplaceText(Value);
}
uint16_t TScrMemoFindReplaceDialog::Options() const { return BitsOf(FDialog->Options()); }
void TScrMemoFindReplaceDialog::SetOptions(uint16_t Value) {
  FDialog->SetOptions(OptionsOf(Value));
}

bool TScrMemoFindReplaceDialog::Execute() {
  if (!FMemo) throw Exception(QStringLiteral("No memo assigned."));
  if (memo_search::ReadOnly(FMemo))
    throw Exception(QStringLiteral("Cannot replace in read-only memo"));
  FCount = 0;
  FEndReached = false;
  return FDialog->Execute();
}

void TScrMemoFindReplaceDialog::DialogFind(TObject*) { FindNext(); }
void TScrMemoFindReplaceDialog::DialogReplace(TObject*) { Replace(); }

void TScrMemoFindReplaceDialog::DialogClose(TObject*) {
  FEndReached = false;
  Fire(OnClose, this);
}

void TScrMemoFindReplaceDialog::NotFound() {
  if (DisplayMessage) ShowNotFound(NotFoundMessage, FindText());
}

void TScrMemoFindReplaceDialog::FindNext() {
  if (!FMemo) return;
  Fire(OnFindText, this);
  if (FEndReached) {
    FEndReached = false;
    memo_search::SetCaret(FMemo, 0, 0);
  }
  const int found = memo_search::FindText(FMemo, FindText(), SearchBits(FDialog->Options()));
  if (found < 0) {
    NotFound();
    Fire(OnFindDone, this);
    FEndReached = true;
    return;
  }
  if (FocusMemo) memo_search::Focus(FMemo);
}

void TScrMemoFindReplaceDialog::Replace() {
  if (!FMemo || memo_search::ReadOnly(FMemo)) return;
  if (FDialog->Options().Contains(frReplaceAll)) {
    int x, y;
    memo_search::GetCaret(FMemo, x, y);
    memo_search::SetCaret(FMemo, 0, 0);
    FCount = memo_search::ReplaceAll(FMemo, FindText(), ReplaceText(),
                                     BitsOf(FDialog->Options()));
    memo_search::SetCaret(FMemo, x, y);
    Fire(OnReplaceDone, this);
    return;
  }
  Fire(OnReplaceText, this);
  // The selection (the match found last) is replaced, then the next match is selected.
  if (memo_search::HasSelection(FMemo)) {
    memo_search::ReplaceSelection(FMemo, ReplaceText());
    ++FCount;
    FindNext();
  }
}

}  // namespace orv
