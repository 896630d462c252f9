#pragma once
// Scripted message-box answers for test units that show the code editor: its headers and the
// dialog provider's do not meet in one unit, so the provider is reached through this.

#include "platform/gui/controls.h"  // TModalResult

#include <QStringList>

#include <memory>

namespace orv {
class TScriptedDialogs;
}

namespace orv::idetest {

// Installs a scripted dialog provider for its lifetime; the previous one comes back after.
class TMessageAnswers {
public:
  TMessageAnswers();
  ~TMessageAnswers();
  // The answer to the next message box.
  TMessageAnswers& Answer(TModalResult AResult);
  // Answers not used yet.
  int Pending() const;
  // One line per dialog shown: "message: Caption: Text".
  QStringList Log() const;

private:
  TScriptedDialogs* FDialogs;
  struct TPrevious;
  std::unique_ptr<TPrevious> FPrevious;
};

}  // namespace orv::idetest
