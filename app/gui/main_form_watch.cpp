// The watch commands of the main window over the scripter's watch list. Kept apart from the
// editor's headers: the class library's find dialog and the editor name their options alike.

#include "app/gui/main_form.h"

#include "platform/gui/dialogs.h"
#include "source/core/debugger.h"
#include "source/core/scripter.h"

namespace orv {

namespace {

// A selection this long or longer is not taken as an expression.
constexpr int WatchSelectionLimit = 30;

void SetEveryWatchEnabled(TatScripterWatches* Watches, bool Enabled) {
  for (int i = 0; i < Watches->Count(); ++i) Watches->Items(i)->SetEnabled(Enabled);
}

}  // namespace

void TMainForm::turn_on_watches() { SetEveryWatchEnabled(IDEScripter1->Watches(), true); }

void TMainForm::turn_off_watches() { SetEveryWatchEnabled(IDEScripter1->Watches(), false); }

void TMainForm::AddWatchExpression(const String& Expression) {
  TatScripterWatch* watch = IDEScripter1->Watches()->Add();
  watch->SetExpression(Expression);
  watch->SetEnabled(true);
  watch->Evaluate();
}

void TMainForm::AddWatch1Click(TObject*) {
  const String selected = ScriptSelection();
  if (!selected.isEmpty() && selected.size() < WatchSelectionLimit) {
    AddWatchExpression(selected);
    return;
  }
  // The add-watch dialog: an expression asked for, nothing added when cancelled.
  String expression;
  if (InputQuery(QStringLiteral("Watch Properties"), QStringLiteral("Expression:"),
                 expression) &&
      !expression.trimmed().isEmpty())
    AddWatchExpression(expression.trimmed());
}

}  // namespace orv
