// The windows of dialogs while they show: a dialog window that shows while a dialog component
// asks its provider becomes that component's window, with a handle of the window table.

#include "platform/gui/controls_qt.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/widgetset.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace orv {

ORV_IMPLEMENT_CLASS(TDialogWindow, "Dialogs")

TDialogWindow::TDialogWindow(QWidget* ADialog) : TWinControl(nullptr), FDialog(ADialog) {}

TDialogWindow::~TDialogWindow() { DestroyHandle(); }

void TDialogWindow::CreateWnd() {
  FWidget = FDialog;
  FHandle = ws::AttachWidget(this, FDialog);
  // The window is taken as it shows, before Qt places it (a dialog centres itself over its
  // parent unless it was moved): taking its bounds is no move.
  const bool moved = FDialog->testAttribute(Qt::WA_Moved);
  WidgetGeometryChanged(ws::Geometry(FDialog));
  FDialog->setAttribute(Qt::WA_Moved, moved);
}

void TDialogWindow::DestroyWnd() {
  if (FWidget) ws::DetachWidget(this, FWidget, FHandle);
  FWidget = nullptr;
  FHandle = 0;
}

void TDialogWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CLOSE) {
    EndDialog(false);
    return;
  }
  TWinControl::WndProc(Message);
}

void TDialogWindow::EndDialog(bool Accept) {
  if (!FWidget) return;
  if (auto* dialog = qobject_cast<QDialog*>(FWidget)) {
    if (Accept) dialog->accept();
    else dialog->reject();
  } else {
    FWidget->close();
  }
}

namespace {

struct TExecution {
  const TDialogExecution* Owner;
  int Component;  // object handle: the component may go while its dialog shows
  HWND* Handle;
  QPointer<QWidget> Shown;
  int Window = 0;  // object handle of the TDialogWindow made for it
};

std::vector<TExecution>& Executions() {
  static std::vector<TExecution> executions;
  return executions;
}

// A window may hide in the middle of a message to it (WM_CLOSE): its stand-in goes once that
// message is over.
void FreeWindowLater(int AWindow) {
  if (!AWindow) return;
  QTimer::singleShot(0, [AWindow] {
    delete static_cast<TDialogWindow*>(HandleToObject(AWindow, TDialogWindow::StaticClass()));
  });
}

void Release(TExecution& AExecution) {
  if (HandleToObject(AExecution.Component)) *AExecution.Handle = 0;
  FreeWindowLater(AExecution.Window);
  AExecution.Window = 0;
  AExecution.Shown = nullptr;
}

void WindowShown(QWidget* AWidget) {
  if (!AWidget->isWindow() || !qobject_cast<QDialog*>(AWidget)) return;
  auto& executions = Executions();
  for (const TExecution& e : executions)
    if (e.Shown == AWidget) return;
  // The newest execution still waiting for its window: a dialog shown from within another's
  // handler is the inner one's.
  for (auto it = executions.rbegin(); it != executions.rend(); ++it) {
    if (it->Shown || !HandleToObject(it->Component)) continue;
    it->Shown = AWidget;
    if (TWinControl* control = ControlOfWidget(AWidget)) {
      *it->Handle = control->Handle();
    } else {
      auto* window = new TDialogWindow(AWidget);
      it->Window = ObjectToHandle(window);
      *it->Handle = window->Handle();
    }
    return;
  }
}

void WindowHidden(QObject* AWidget) {
  for (TExecution& e : Executions())
    if (e.Shown == AWidget) Release(e);
}

class TDialogWindowWatch : public QObject {
protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show && AObject->isWidgetType())
      WindowShown(static_cast<QWidget*>(AObject));
    else if (AEvent->type() == QEvent::Hide)
      WindowHidden(AObject);
    return false;
  }
};

TDialogWindowWatch& Watch() {
  static TDialogWindowWatch* watch = new TDialogWindowWatch;
  return *watch;
}

}  // namespace

TDialogExecution::TDialogExecution(TComponent* ADialog, HWND& AHandle) {
  if (Executions().empty() && qApp) qApp->installEventFilter(&Watch());
  Executions().push_back({this, ObjectToHandle(ADialog), &AHandle, nullptr, 0});
}

TDialogExecution::~TDialogExecution() {
  auto& executions = Executions();
  auto it = std::find_if(executions.begin(), executions.end(),
                         [this](const TExecution& e) { return e.Owner == this; });
  if (it == executions.end()) return;
  Release(*it);
  executions.erase(it);
  if (executions.empty() && qApp) qApp->removeEventFilter(&Watch());
}

}  // namespace orv
