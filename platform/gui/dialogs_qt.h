#pragma once
// What the files of the Qt dialog provider share. Private to the GUI layer's backend.

#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QDialog>

namespace orv {

// Dialogs belong to the window the user works in, or to the one they were executed for.
QWidget* DialogParent();
// The window of the owner a request names, else the one above.
QWidget* DialogParent(HWND Owner);
// Runs the dialog's modal loop; a script's dialog holds the script's windows, not the host's.
int ExecModal(QDialog& Dialog);

// Runs a handler of a dialog that stays open; exceptions stop at the event loop's edge.
template <class F>
void Guarded(TObject* Sender, F&& Handler) {
  try {
    Handler();
  } catch (...) {
    HandleMessageException(Sender);
  }
}

// Shows the task dialog and waits for the user's answer (dialogs_task_qt.cpp).
void RunQtTaskDialog(TTaskRequest& Request);

}  // namespace orv
