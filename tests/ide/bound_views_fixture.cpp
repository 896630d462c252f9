/*
 * Builds a small IDE around the base fixture's engine: a host form carries the inspector, the
 * picker and the design surface, and the engine ties them to one form unit. The constructor
 * connects the views first and opens the unit last. The mouse helpers share one function that
 * delivers Qt events synchronously, so a test can check the outcome on its next line. The event
 * helpers read and write the form's binding list directly, while SetRow goes through the
 * inspector.
 */
#include "tests/ide/bound_views_fixture.h"

#include "designer/design_surface.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_designer.h"
#include "ide/ide_property_grid.h"
#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"
#include "source/core/script_based_form.h"
#include "tests/designer/fixtures/property_fixtures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace orv::idetest {

int TNotificationLog::Count(TIDENotificationType AOperation) const {
  return int(std::count(Log.begin(), Log.end(), AOperation));
}

namespace {

template <class T> T* AddControl(TForm* AForm, const char* AName, int ALeft, int ATop) {
  auto* control = new T(AForm);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AForm);
  control->SetBounds(ALeft, ATop, 75, 25);
  return control;
}

void SendMouse(TWinControl* AControl, QEvent::Type AType, QPoint APos,
               Qt::KeyboardModifiers AMods) {
  QWidget* widget = AControl->Widget();
  const QPointF local(APos);
  // Qt reports the buttons that are down after the event, so a release carries none while a press
  // or a move carries the left one.
  const Qt::MouseButtons held =
      AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(AType, local, widget->mapToGlobal(local), Qt::LeftButton, held, AMods);
  QApplication::sendEvent(widget, &event);
  QApplication::processEvents();
}

}  // namespace

BoundViews::BoundViews() {
  RegisterStdControls();
  RegisterScriptBasedFormClass(TTestScriptForm::StaticClass());
  FScripter->SetScriptFormClass(TTestScriptForm::StaticClass());
  FEngine->NewProject();
  Host = new TForm(nullptr, 0);
  Host->SetBounds(0, 0, 900, 600);
  Inspector = new TIDEInspector(Host);
  Inspector->SetParent(Host);
  Inspector->SetBounds(0, 30, 250, 500);
  Picker = new TIDEComponentComboBox(Host);
  Picker->SetParent(Host);
  Picker->SetBounds(0, 0, 250, 24);
  Picker->SetComponentInspector(Inspector);
  Surface = new TIDEFormDesignControl(Host, TIDEFormDesigner::StaticClass());
  Surface->SetParent(Host);
  Surface->SetBounds(260, 0, 640, 600);
  Host->Show();
  FEngine->SetDesignControl(Surface);
  Inspector->SetEngine(FEngine.get());
  Picker->SetEngine(FEngine.get());
  FEngine->AddNotifier(&Listener);
  // Needs the surface and the engine joined above. The listener is attached by then, so tests that
  // count notifications clear its log first.
  OpenFormUnit(slPascal);
}

BoundViews::~BoundViews() {
  // The listener dies with this class, before the base's engine would, so it is detached first. A
  // test may already have reset the engine.
  if (FEngine) FEngine->RemoveNotifier(&Listener);
  FEngine.reset();
  Host->Free();
  QApplication::processEvents();
}

void BoundViews::OpenFormUnit(TScriptLanguage ALanguage) {
  TIDEProjectFile* unit = FEngine->NewFormUnit(ALanguage);
  Form = Is<TForm>(unit->Form());
  // The form is off the surface while its controls are added; UpdateIDE brings it back with them.
  Surface->SetEditForm(nullptr);
  Form->SetBounds(0, 0, 400, 300);
  Button1 = AddControl<TButton>(Form, "Button1", 10, 10);
  Button2 = AddControl<TButton>(Form, "Button2", 100, 10);
  Edit1 = AddControl<TEdit>(Form, "Edit1", 10, 60);
  FEngine->UpdateIDE(unit);
  // Makes the finished form the starting state, so that undo cannot take the controls away.
  unit->ResetUndo();
  QApplication::processEvents();
}

TAdvCustomFormDesigner* BoundViews::Designer() const { return FEngine->Designer(); }

void BoundViews::ClickControl(TWinControl* AControl, Qt::KeyboardModifiers AMods) {
  SendMouse(AControl, QEvent::MouseButtonPress, QPoint(5, 5), AMods);
  SendMouse(AControl, QEvent::MouseButtonRelease, QPoint(5, 5), AMods);
}

void BoundViews::ClickControl(TWinControl* AControl, QPoint APos) {
  SendMouse(AControl, QEvent::MouseButtonPress, APos, {});
  SendMouse(AControl, QEvent::MouseButtonRelease, APos, {});
}

void BoundViews::DoubleClickControl(TWinControl* AControl, QPoint APos) {
  ClickControl(AControl, APos);
  SendMouse(AControl, QEvent::MouseButtonDblClick, APos, {});
  SendMouse(AControl, QEvent::MouseButtonRelease, APos, {});
}

void BoundViews::DragControl(TWinControl* AControl, QPoint AFrom, QPoint ATo) {
  SendMouse(AControl, QEvent::MouseButtonPress, AFrom, {});
  // The halfway point gives the drag two moves: from (5, 5) to (45, 35) it passes (25, 20).
  SendMouse(AControl, QEvent::MouseMove, (AFrom + ATo) / 2, {});
  SendMouse(AControl, QEvent::MouseMove, ATo, {});
  SendMouse(AControl, QEvent::MouseButtonRelease, ATo, {});
}

std::string BoundViews::Events() const {
  TStrings* events = AsScriptBasedForm(Form)->GetSaveEvents();
  QStringList lines;
  for (int i = 0; i < events->Count(); ++i) lines << events->Strings(i);
  return lines.join(u'|').toStdString();
}

void BoundViews::SetEvents(const char* ALines) {
  TStrings* events = AsScriptBasedForm(Form)->GetSaveEvents();
  events->Clear();
  for (const String& line : QString::fromLatin1(ALines).split(u'|', Qt::SkipEmptyParts))
    events->Add(line);
}

void BoundViews::SetRow(const char* AName, const char* AValue) {
  const int row = Inspector->IndexOfPropertyName(QString::fromLatin1(AName));
  // A missing row ends only this helper; the calling test records the failure and goes on.
  ASSERT_GE(row, 0) << AName;
  Inspector->SetItemIndex(row);
  Inspector->SetValue(row, QString::fromLatin1(AValue));
}

void BoundViews::RunProbe(std::function<void()> AProbe) {
  // The method keeps the address of AProbe, which lives only as long as this call, so the script
  // has to run before it returns.
  FScripter->DefineMethod(
      QStringLiteral("Probe"), 0, tkNone, nullptr,
      TMachineProc(+[](void* AData, TatVirtualMachine*) {
        (*static_cast<std::function<void()>*>(AData))();
      }, &AProbe));
  // The probe is current only for its run. The previous script is put back before the probe is
  // deleted, so that the scripter is not left on a deleted one.
  TatScript* previous = FScripter->CurrentScript();
  TatScript* probe = FScripter->AddScript(slPascal);
  probe->SourceCode()->SetText(QStringLiteral("begin\n  Probe;\nend.\n"));
  FScripter->SetCurrentScript(probe);
  FScripter->Execute();
  FScripter->SetCurrentScript(previous);
  delete probe;
}

}  // namespace orv::idetest
