// The form designer tests' live form and input.

#include "form_designer_fixture.h"

#include "platform/gui/controls_qt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace orv::test {

ORV_IMPLEMENT_CLASS(TRecordingDesigner, "DesignerTests")

namespace {

// The buttons held down between calls, shared by all tests in the program. A press without its
// release would show up in the button state of later events.
Qt::MouseButtons Held;

void SendMouse(TWinControl* AControl, QEvent::Type AType, QPoint APos, Qt::MouseButton AButton,
               Qt::MouseButtons AButtons, Qt::KeyboardModifiers AMods) {
  // The event goes straight to this control's widget without a search for what lies under the
  // point, so APos is in the control's own coordinates and a covering window does not intercept
  // it. Events queued in response are handled before the return.
  QWidget* widget = AControl->Widget();
  const QPointF local(APos);
  QMouseEvent event(AType, local, widget->mapToGlobal(local), AButton, AButtons, AMods);
  QApplication::sendEvent(widget, &event);
  QApplication::processEvents();
}

}  // namespace

void MousePress(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods,
                Qt::MouseButton AButton) {
  // Qt reports the state after the change: a press already includes its button and a release no
  // longer does. Held is therefore updated before sending, here and in MouseRelease.
  Held |= AButton;
  SendMouse(AControl, QEvent::MouseButtonPress, APos, AButton, Held, AMods);
}

void MouseMove(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods,
               Qt::MouseButtons AButtons) {
  // No single button causes a move, hence NoButton; the buttons held come from the caller and not
  // from Held.
  SendMouse(AControl, QEvent::MouseMove, APos, Qt::NoButton, AButtons, AMods);
}

void MouseRelease(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods,
                  Qt::MouseButton AButton) {
  Held &= ~Qt::MouseButtons(AButton);
  SendMouse(AControl, QEvent::MouseButtonRelease, APos, AButton, Held, AMods);
}

void MouseDoubleClick(TWinControl* AControl, QPoint APos) {
  // Leaves Held alone, so callers send the first press and release before it and a release after
  // it.
  SendMouse(AControl, QEvent::MouseButtonDblClick, APos, Qt::LeftButton, Qt::LeftButton, {});
}

void Click(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods,
           Qt::MouseButton AButton) {
  MousePress(AControl, APos, AMods, AButton);
  MouseRelease(AControl, APos, AMods, AButton);
}

void Drag(TWinControl* AControl, QPoint AFrom, QPoint ATo, Qt::KeyboardModifiers AMods) {
  MousePress(AControl, AFrom, AMods);
  // A stop halfway, such as (340, 270) between (380, 290) and (300, 250), means the drag is
  // already under way when the last move arrives.
  MouseMove(AControl, AFrom + (ATo - AFrom) / 2, AMods);
  MouseMove(AControl, ATo, AMods);
  MouseRelease(AControl, ATo, AMods);
}

void Key(TWinControl* AControl, int AKey, Qt::KeyboardModifiers AMods) {
  QTest::keyClick(AControl->Widget(), Qt::Key(AKey), AMods);
  QApplication::processEvents();
}

int TDesignerLog::Count(const std::string& AEvent) const {
  return int(std::count(Events.begin(), Events.end(), AEvent));
}

void DesignerFixture::SetUp() {
  RegisterStdControls();
  RegisterExtControls();
  RegisterClasses({TTimer::StaticClass()});
  Form = new TForm(nullptr, 0);
  Form->SetName(QStringLiteral("Form1"));
  Form->SetBounds(50, 50, 400, 300);
  // SetBounds gives the outer size; setting the client size afterwards makes the inner area
  // exactly 400 by 300, which the tests calculate with.
  Form->SetClientWidth(400);
  Form->SetClientHeight(300);
  Button1 = Add<TButton>("Button1", Form, 10, 10, 75, 25);
  Button2 = Add<TButton>("Button2", Form, 100, 10, 75, 25);
  Label1 = Add<TLabel>("Label1", Form, 10, 250, 60, 15);
  // Must precede the caption, which could otherwise resize the label from its 60 by 15.
  Label1->SetAutoSize(false);
  Label1->SetCaption(QStringLiteral("Label1"));
  Panel1 = Add<TPanel>("Panel1", Form, 10, 60, 200, 150);
  Button3 = Add<TButton>("Button3", Panel1, 10, 10, 75, 25);
  Edit1 = Add<TEdit>("Edit1", Panel1, 10, 50, 100, 23);
  Timer1 = new TTimer(Form);
  Timer1->SetName(QStringLiteral("Timer1"));
  Timer1->SetEnabled(false);
  SetDesignPositionOf(Timer1, 300, 200);
  Form->Show();
  QApplication::processEvents();
  Designer = new TRecordingDesigner(Form);
  Designer->SetName(QStringLiteral("FormDesigner1"));
  Log = new TDesignerLog;
  // The handlers are connected before SetActive, so the log also receives whatever activation
  // reports.
  Designer->OnSelectionChange = Bind<&TDesignerLog::SelectionChanged>(Log);
  Designer->OnChange = Bind<&TDesignerLog::Changed>(Log);
  Designer->OnSelectControl = Bind<&TDesignerLog::ControlSelected>(Log);
  Designer->SetActive(true);
  QApplication::processEvents();
}

void DesignerFixture::TearDown() {
  // The form owns the designer and frees it too. The log goes afterwards because the designer's
  // events point to it until then.
  Form->Free();
  delete Log;
  QApplication::processEvents();
}

std::vector<std::string> DesignerFixture::Selection() const {
  std::vector<std::string> names;
  for (int i = 0; i < Designer->ControlCount(); ++i)
    names.push_back(Designer->GetComponentByIndex(i)->Name().toStdString());
  return names;
}

}  // namespace orv::test
