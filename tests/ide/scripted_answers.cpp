/*
 * Swaps a scripted dialog provider in on construction and puts the saved one back on destruction,
 * passing answers and queries on to it in between.
 */
#include "tests/ide/scripted_answers.h"

#include "platform/gui/dialogs.h"

namespace orv::idetest {

struct TMessageAnswers::TPrevious {
  std::unique_ptr<TDialogProvider> Provider;
};

TMessageAnswers::TMessageAnswers() : FPrevious(std::make_unique<TPrevious>()) {
  auto dialogs = std::make_unique<TScriptedDialogs>();
  // The plain pointer is taken before the move, which leaves the local unique_ptr empty.
  FDialogs = dialogs.get();
  FPrevious->Provider = SetDialogProvider(std::move(dialogs));
}

// Nested instances must end in reverse order, or an older provider would replace a newer one.
TMessageAnswers::~TMessageAnswers() { SetDialogProvider(std::move(FPrevious->Provider)); }

TMessageAnswers& TMessageAnswers::Answer(TModalResult AResult) {
  FDialogs->AnswerMessage(AResult);
  return *this;
}

int TMessageAnswers::Pending() const { return FDialogs->Pending(); }

QStringList TMessageAnswers::Log() const { return FDialogs->Log(); }

}  // namespace orv::idetest
