#pragma once
// Runs a Pascal script text through the GUI runner in this process, offscreen, with an answer
// file for its dialogs, and gives what it printed and the error it ended with.

#include "platform/gui/forms.h"
#include "platform/rtl/types.h"
#include "tests/case_names.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace orv {
class TFormRunner;
}

namespace orv::test {

struct TGuiScriptRun {
  String Output;  // what Print and PrintLn wrote
  String Error;   // standard error's text ("" when the run went through)
  int ExitCode = 0;
};

// One script of a table of cases, the answers to its dialogs and what it prints.
struct TPrintCase {
  const char* Name;
  const char* Source;
  const char* Answers;
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TPrintCase)

// Loads and runs the main block; ADrive (when given) then works with the runner while the
// script's forms are open. Forms still open afterwards are closed. The file name's extension
// names the language (".bsc" for Basic).
TGuiScriptRun RunGuiScript(const char* ASource, const char* AAnswers = "",
                           const std::function<void(TFormRunner&)>& ADrive = {},
                           const char* AFileName = "script.psc");

// The control AChild of the form AForm that the script built and showed, once the form is on
// the screen; nullptr, and a failure, when either is missing.
template <class C>
C* ShownControl(const char* AForm, const char* AChild) {
  auto* form = Is<TForm>(Application->FindComponent(QString::fromLatin1(AForm)));
  if (!form || !QTest::qWaitForWindowExposed(form->Widget())) {
    ADD_FAILURE() << "no form " << AForm << " on the screen";
    return nullptr;
  }
  auto* child = Is<C>(form->FindComponent(QString::fromLatin1(AChild)));
  if (!child) ADD_FAILURE() << "no control " << AChild;
  return child;
}

// A left-button drag inside AControl's window, from AFrom to ATo (AControl's coordinates): Qt
// gives the pressed widget every move until the release.
void DragWithin(TWinControl* AControl, QPoint AFrom, QPoint ATo);

}  // namespace orv::test
