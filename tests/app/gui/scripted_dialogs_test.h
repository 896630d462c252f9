#pragma once
// A test fixture whose dialogs are answered by script, and whose host message boxes (TMy) are
// answered as a user answers them: by a click on the button.

#include "app/gui/message_form.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

// Watches for a host message box while it lives. Each box shown takes the next answer: the
// visible button with that modal result is clicked. A box shown with no answer left, or
// without such a button, fails the test and is cancelled, so that nothing waits.
class THostBoxAnswers {
public:
  struct TAsked {
    String Title;
    String Body;
    QStringList Buttons;  // the visible buttons' captions, left to right
    String Caption;       // the window's own
    std::vector<QWidget*> WindowsBehind;  // the other windows on screen when it showed
  };

  THostBoxAnswers() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(2);
  }
  void Answer(TModalResult Result) { FAnswers.push_back(Result); }
  int Pending() const { return int(FAnswers.size()); }
  const std::vector<TAsked>& Asked() const { return FAsked; }
  // The last box shown; an empty one when none was.
  TAsked Last() const { return FAsked.empty() ? TAsked() : FAsked.back(); }
  // Runs when a box is up, before it is answered: a test looks at what stands behind it.
  std::function<void()> OnShown;

private:
  void Poll() {
    auto* box = Is<TMy>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!box || box->ModalResult() != mrNone) return;
    TAsked asked{box->TitleLabel->Caption(), box->BodyLabel->Caption(), {}, box->Caption(), {}};
    TButton* buttons[3] = {box->Button1, box->Button2, box->Button3};
    for (TButton* button : buttons)
      if (button->Visible()) asked.Buttons << button->Caption();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window != box->Widget()) asked.WindowsBehind.push_back(window);
    FAsked.push_back(asked);
    if (OnShown) OnShown();
    if (FAnswers.empty()) {
      ADD_FAILURE() << "no answer for the box \"" << asked.Title.toStdString() << "\"";
      box->SetModalResult(mrCancel);
      return;
    }
    const TModalResult result = FAnswers.front();
    FAnswers.pop_front();
    for (TButton* button : buttons)
      if (button->Visible() && button->ModalResult() == result) {
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "the box \"" << asked.Title.toStdString() << "\" has no button for "
                  << int(result);
    box->SetModalResult(mrCancel);
  }

  QTimer FTimer;
  std::deque<TModalResult> FAnswers;
  std::vector<TAsked> FAsked;
};

// Installs scripted answers for one test and gives the test's provider back afterwards.
class HostDialogsTest : public testing::Test {
protected:
  void SetUp() override {
    auto scripted = std::make_unique<TScriptedDialogs>();
    Dialogs = scripted.get();
    FPrevious = SetDialogProvider(std::move(scripted));
    Boxes = std::make_unique<THostBoxAnswers>();
  }
  void TearDown() override {
    EXPECT_EQ(Dialogs->Pending(), 0);
    EXPECT_EQ(Boxes->Pending(), 0);
    Boxes.reset();
    SetDialogProvider(std::move(FPrevious));
  }
  TScriptedDialogs* Dialogs = nullptr;
  std::unique_ptr<THostBoxAnswers> Boxes;

private:
  std::unique_ptr<TDialogProvider> FPrevious;
};

}  // namespace orv
