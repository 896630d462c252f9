/*
 * Answers the program's dialogs from console input instead of opening windows. The methods that
 * need a reply draw on one shared run of answers through NextConsoleAnswer, so replies must come
 * in the order the dialogs open, with one for each prompt of an input query. When answers run out,
 * a message box falls back to a default button and the other asking dialogs report a cancel. File
 * and font choices go on reading until a reply is accepted, is empty or is missing.
 */
#include "tools/gui_support/console_dialogs.h"

#include "languages/libraries/console_machine.h"
#include "platform/gui/graphics.h"

namespace orv {

namespace {

// An answer that is there and not empty.
bool NextNonEmptyAnswer(String& AAnswer) { return NextConsoleAnswer(AAnswer) && !AAnswer.isEmpty(); }

// The answer is compared whole and untrimmed; apart from an empty one, just "Cancel" in any letter
// case declines.
bool Accepts(const String& AAnswer) {
  return !AAnswer.isEmpty() && AAnswer.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) != 0;
}

// The button an answer names, by name or by modal result; false when it names none of them.
bool ButtonOfAnswer(const String& AAnswer, TMsgDlgButtons AButtons, TMsgDlgBtn& AButton) {
  // Indexed by the button's enum value, so the order must match TMsgDlgBtn.
  static const char* const names[] = {"Yes",   "No",  "OK",      "Cancel",   "Abort", "Retry",
                                      "Ignore", "All", "NoToAll", "YesToAll", "Help",  "Close"};
  const String answer = AAnswer.trimmed();
  bool isNumber = false;
  const int number = answer.toInt(&isNumber);
  for (TMsgDlgBtn button : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
                            mbNoToAll, mbYesToAll, mbHelp, mbClose}) {
    // A button the box doesn't offer can't be chosen: "Retry" to a Yes/No box leaves AButton as it
    // was.
    if (!AButtons.Contains(button)) continue;
    const bool named = answer.compare(QLatin1String(names[button]), Qt::CaseInsensitive) == 0;
    // isNumber is checked because toInt gives 0 for text that is no number.
    if (named || (isNumber && int(ModalResultOf(button)) == number)) {
      AButton = button;
      return true;
    }
  }
  return false;
}

}  // namespace

TModalResult TConsoleDialogs::MessageDlg(const TMessageRequest& Request) {
  WriteConsoleMessage(Request.Text);
  TMsgDlgBtn button = Request.DefaultButton;
  int count = 0;
  for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                       mbYesToAll, mbHelp, mbClose})
    if (Request.Buttons.Contains(b)) {
      ++count;
      // If the default isn't offered, the first offered button in the loop's order stands in: with
      // No and Cancel offered and Yes as default, it is No.
      if (count == 1 && !Request.Buttons.Contains(button)) button = b;
    }
  // A box with one button has nothing to ask.
  String answer;
  // A one-button box uses up no answer, leaving it for the next dialog. A missing or unknown
  // answer keeps the default.
  if (count > 1 && NextConsoleAnswer(answer)) ButtonOfAnswer(answer, Request.Buttons, button);
  return ModalResultOf(button);
}

// An empty answer is a valid value here. If answers run out midway, the result is false but the
// values already read stay changed.
bool TConsoleDialogs::InputQuery(TInputRequest& Request) {
  for (qsizetype i = 0; i < Request.Prompts.size(); ++i) {
    String answer;
    if (!NextConsoleAnswer(answer)) return false;
    if (i < Request.Values.size()) Request.Values[i] = answer;
  }
  return true;
}

bool TConsoleDialogs::SelectFile(TFileRequest& Request) {
  // A name the dialog refuses keeps it open for the next answer.
  String answer, folder = Request.InitialDir;
  while (NextNonEmptyAnswer(answer))
    if (TryFileChoice(Request, folder, QStringList{answer})) return true;
  return false;
}

bool TConsoleDialogs::SelectFont(TFontRequest& Request) {
  // A font the dialog refuses keeps it open for the next answer.
  String answer;
  while (NextNonEmptyAnswer(answer)) {
    // The name is set before Accept is asked, so a refused name stays in the request's font until
    // another replaces it.
    Request.Font->SetName(answer);
    if (!Request.Accept || Request.Accept()) return true;
  }
  return false;
}

bool TConsoleDialogs::SelectColor(TColor& Color, QStringList&, TColorDialogOptions,
                                  const std::function<void()>&) {
  String answer;
  // On a cancel Color keeps its value.
  if (!NextNonEmptyAnswer(answer)) return false;
  Color = StringToColor(answer);
  return true;
}

bool TConsoleDialogs::Print(TPrintRequest&) {
  String answer;
  return NextConsoleAnswer(answer) && Accepts(answer);
}

bool TConsoleDialogs::PrinterSetup() {
  String answer;
  return NextConsoleAnswer(answer) && Accepts(answer);
}

// Reports that no find dialog was shown and takes no answer, so CloseFind has nothing to do.
bool TConsoleDialogs::ShowFind(TFindDialog*) { return false; }

void TConsoleDialogs::CloseFind(TFindDialog*) {}

}  // namespace orv
