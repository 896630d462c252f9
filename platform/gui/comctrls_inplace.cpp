/*
 * Runs an edit box over a caption, and the delayed start of such an edit. Begin shows the box with
 * a callback; Enter, Escape or loss of focus reaches Finish, which fires that callback at most
 * once, and the owner then calls End for the text. Arm holds a start function until the
 * double-click time has passed, and Disarm or Begin drops it.
 */
#include "platform/gui/comctrls_inplace.h"

#include "platform/gui/timer.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace orv {

ORV_IMPLEMENT_CLASS(TInplaceCaptionEdit, "ComCtrls")

TInplaceCaptionEdit::TInplaceCaptionEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetAutoSelect(false);
  SetTabStop(false);
}

void TInplaceCaptionEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    const bool cancel = Key == VK_ESCAPE;
    Key = 0;
    Finish(cancel);
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TInplaceCaptionEdit::DoExit() {
  TCustomEdit::DoExit();
  Finish(false);
}

void TInplaceCaptionEdit::Finish(bool Cancel) {
  // Taken first: the handler moves the focus, which would come back here.
  auto finish = std::move(OnFinish);
  OnFinish = nullptr;
  if (finish) finish(Cancel);
}

TCaptionEditing::TCaptionEditing(TWinControl* View) : FView(View) {}

TCaptionEditing::~TCaptionEditing() { Detach(); }

void TCaptionEditing::Detach() {
  FArmed = nullptr;
  if (FTimer) FTimer->SetEnabled(false);
  // The box is the view's child and goes with it.
  if (FEditor) FEditor->OnFinish = nullptr;
  FActive = false;
}

void TCaptionEditing::Begin(const TRect& Rect, const String& Text,
                            std::function<void(bool Cancel)> Done) {
  Disarm();
  if (!FEditor) {
    FEditor = new TInplaceCaptionEdit(nullptr);
    FEditor->SetVisible(false);
    FEditor->SetParent(FView);
  }
  // A short caption still leaves room to type: a rectangle 12 wide gives a box of 40.
  FEditor->SetBounds(Rect.Left, Rect.Top, std::max(Rect.Width(), 40), Rect.Height());
  FEditor->SetText(Text);
  FActive = true;
  FEditor->OnFinish = std::move(Done);
  FEditor->SetVisible(true);
  FEditor->SelectAll();
  if (FEditor->CanFocus()) FEditor->SetFocus();
}

String TCaptionEditing::End() {
  if (!FEditor) return {};
  FActive = false;
  // Dropped before the box hides and the focus moves, because DoExit would otherwise report the
  // end a second time.
  FEditor->OnFinish = nullptr;
  const String text = FEditor->Text();
  const bool hadFocus = FEditor->Focused();
  FEditor->SetVisible(false);
  if (hadFocus && FView->CanFocus()) FView->SetFocus();
  return text;
}

void TCaptionEditing::Arm(std::function<void()> Start) {
  FArmed = std::move(Start);
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>(nullptr);
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer(Bind<&TCaptionEditing::TimerFired>(this));
  }
  FTimer->SetInterval(unsigned(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
  FTimer->SetEnabled(true);
}

void TCaptionEditing::Disarm() {
  FArmed = nullptr;
  if (FTimer) FTimer->SetEnabled(false);
}

void TCaptionEditing::FireArmed() {
  // Moved out first, since Disarm empties FArmed while it stops the timer.
  auto start = std::move(FArmed);
  Disarm();
  if (start) start();
}

}  // namespace orv
