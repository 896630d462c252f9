/*
 * Stands in for a user at the dialogs of a script: messages are written as lines and replies come
 * from a prepared list. The list and its read position belong to the whole process and are guarded
 * by one mutex, so machines running side by side draw from a single sequence. MessageBox writes
 * its text, takes an answer if there is a choice, and leaves picking the button to
 * MessageBoxResult, which keeps no state.
 */
#include "languages/libraries/console_machine.h"

#include "platform/rtl/textcodec.h"

#include <QList>
#include <cstdio>
#include <mutex>

namespace orv {

ORV_IMPLEMENT_CLASS(TConsoleMachine, "ConsoleMachine")

namespace {

struct TConsoleAnswers {
  std::mutex Lock;
  QStringList Items;
  qsizetype Next = 0;
};

TConsoleAnswers& Answers() {
  static TConsoleAnswers answers;
  return answers;
}

bool MessagesToStandardError = false;
void (*WriteOutput)(const String&) = nullptr;

void WriteLine(const String& AText) {
  // Standard error takes precedence: WriteOutput is bypassed while messages go there.
  if (!MessagesToStandardError && WriteOutput) return WriteOutput(AText + u'\n');
  FILE* stream = MessagesToStandardError ? stderr : stdout;
  const QByteArray bytes = AText.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// Buttons of the message box button sets (the low four bits of the flags), by result code:
// 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
const QList<int> ButtonSets[] = {{1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}};
// The index plus one is the result code, so the order matters: "Retry" at index 3 gives 4.
const char* const ButtonNames[] = {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};

// Numbers come back unchecked and unknown text as 0; MessageBoxResult rejects whatever its button
// set lacks.
int ButtonOfAnswer(const String& AAnswer) {
  const String answer = AAnswer.trimmed();
  bool isNumber = false;
  const int number = answer.toInt(&isNumber);
  if (isNumber) return number;
  for (int i = 0; i < 7; ++i)
    if (answer.compare(QLatin1String(ButtonNames[i]), Qt::CaseInsensitive) == 0) return i + 1;
  return 0;
}

}  // namespace

void SetConsoleMessagesToStandardError(bool AValue) { MessagesToStandardError = AValue; }

void WriteConsoleMessage(const String& AText) { WriteLine(AText); }

void SetConsoleOutput(void (*AWrite)(const String& ALine)) { WriteOutput = AWrite; }

void SetConsoleAnswers(const QStringList& AAnswers) {
  TConsoleAnswers& answers = Answers();
  std::lock_guard guard(answers.Lock);
  answers.Items = AAnswers;
  answers.Next = 0;
}

void LoadConsoleAnswers(const String& AFileName) {
  // Every line counts, empty ones too: an empty answer is an answer.
  String text = ReadTextFile(AFileName).Text;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // Only the piece after the final line break is dropped: "Yes\n\n" gives "Yes" and one empty
  // answer, and an empty file gives none.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  SetConsoleAnswers(lines);
}

bool NextConsoleAnswer(String& AAnswer) {
  TConsoleAnswers& answers = Answers();
  std::lock_guard guard(answers.Lock);
  if (answers.Next >= answers.Items.size()) return false;
  AAnswer = answers.Items.at(answers.Next++);
  return true;
}

int MessageBoxResult(int AFlags, const String& AAnswer) {
  const int set = AFlags == -1 ? 0 : (AFlags & 0x0F);
  if (set >= int(std::size(ButtonSets))) return 1;
  const QList<int>& buttons = ButtonSets[set];
  const int answered = ButtonOfAnswer(AAnswer);
  if (buttons.contains(answered)) return answered;
  const int defaultButton = AFlags == -1 ? 0 : (AFlags >> 8) & 3;
  // Flags 0x103 select {6, 7, 2} with default index 1, so an unfit answer returns 7. An index
  // beyond the set, as in 0x204, falls back to the first button, 6.
  return buttons.value(defaultButton, buttons.first());
}

void TConsoleMachine::ShowMessage(const String& AMsg) { WriteLine(AMsg); }

bool TConsoleMachine::InputQuery(const String&, const String&, String& AValue) {
  if (NextConsoleAnswer(AValue)) return true;
  // NextConsoleAnswer leaves AValue untouched when it fails, so the caller's initial text has to
  // be cleared here.
  AValue.clear();
  return false;
}

int TConsoleMachine::MessageBox(const String& AText, int AFlags, const String&) {
  WriteLine(AText);
  const int set = AFlags == -1 ? 0 : (AFlags & 0x0F);
  String answer;
  // A box with one button has nothing to ask.
  if (set != 0 && set < int(std::size(ButtonSets))) NextConsoleAnswer(answer);
  // An answer that fits no button has still been used up.
  return MessageBoxResult(AFlags, answer);
}

}  // namespace orv
