#pragma once
// Tests of the real Qt dialogs that the dialog provider shows: the Qt dialogs in use for one
// test, and a watch that works a modal dialog while it is on the screen, as a user would.

#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orv::test {

// The Qt dialogs answer for the scope; the provider before them comes back afterwards, and so
// does the folder Qt's file dialogs start in when given none (Qt keeps the last one shown for
// the whole process).
class TQtDialogsInUse {
public:
  TQtDialogsInUse()
      : FPrevious(SetDialogProvider(nullptr)), FLastFolder(QFileDialog().directory()) {
    UseQtDialogs();
  }
  ~TQtDialogsInUse() {
    SetDialogProvider(std::move(FPrevious));
    // A dialog made with a folder makes it Qt's last one.
    const QFileDialog restore(nullptr, QString(), FLastFolder.absolutePath());
  }
  TQtDialogsInUse(const TQtDialogsInUse&) = delete;
  TQtDialogsInUse& operator=(const TQtDialogsInUse&) = delete;

private:
  std::unique_ptr<TDialogProvider> FPrevious;
  QDir FLastFolder;
};

// Closes the modal dialog still up five seconds on, unless the scope ended first: a guard of
// one test that cannot reach the dialogs of later tests.
class TCloseModalLater {
public:
  TCloseModalLater() {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    FTimer.start(5000);
  }

private:
  QTimer FTimer;
};

// Calls AStep every 10 ms with the modal dialog on the screen until it answers true (it has
// done its work: it closed the dialog, or leaves it to close itself). The watch ends with the
// first dialog it saw, or with its test (a later test's dialog is none of its business). A
// dialog still up after five seconds is closed, so that no test waits for ever.
inline void WatchModalDialog(std::function<bool(QDialog* Dialog)> AStep) {
  struct TWatch {
    QTimer Poll;
    QElapsedTimer Since;
    QPointer<QDialog> Seen;  // null again once that dialog is gone
    bool SawOne = false, Done = false;
    const testing::TestInfo* Test = testing::UnitTest::GetInstance()->current_test_info();
  };
  auto* watch = new TWatch;
  watch->Since.start();
  QObject::connect(&watch->Poll, &QTimer::timeout, [watch, step = std::move(AStep)] {
    if (testing::UnitTest::GetInstance()->current_test_info() != watch->Test) {
      watch->Poll.stop();
      QTimer::singleShot(0, [watch] { delete watch; });
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    const bool up = dialog && dialog->isVisible() && (!watch->SawOne || dialog == watch->Seen);
    if (up && watch->Since.elapsed() > 5000) {
      ADD_FAILURE() << "the dialog was still up after five seconds";
      dialog->reject();
    } else if (up && !watch->Done) {
      watch->Seen = dialog;
      watch->SawOne = true;
      watch->Done = step(dialog);
    } else if (!up && (watch->SawOne || watch->Since.elapsed() > 5000)) {
      watch->Poll.stop();
      QTimer::singleShot(0, [watch] { delete watch; });
    }
  });
  watch->Poll.start(10);
}

// The dialog's child of the class and name. A dialog without one fails the test and gets a
// hidden stand-in, so that the checks after go on.
template <class W>
W* Part(QDialog* ADialog, const char* AName) {
  if (auto* part = ADialog->findChild<W*>(QLatin1String(AName))) return part;
  ADD_FAILURE() << "the dialog has no " << AName;
  auto* standIn = new W(ADialog);
  standIn->hide();
  return standIn;
}

// The dialog's push button with the caption; as Part when there is none.
inline QPushButton* ButtonCaptioned(QDialog* ADialog, const QString& ACaption) {
  for (QPushButton* button : ADialog->findChildren<QPushButton*>())
    if (button->text() == ACaption) return button;
  ADD_FAILURE() << "the dialog has no button " << ACaption.toStdString();
  auto* standIn = new QPushButton(ADialog);
  standIn->hide();
  return standIn;
}

}  // namespace orv::test
