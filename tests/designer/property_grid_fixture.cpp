/*
 * Builds the forms that the inspector tests work on and turns their helper calls into Qt test
 * events. The constructor installs scripted dialogs, fills a designed form and shows an inspector
 * on a separate host form with the designed form as its root. Tests then find a row by its full
 * name, select it and type into the in-place edit, as Enter does in one call. The destructor
 * undoes the setup and puts the earlier dialog provider back.
 */
#include "tests/designer/property_grid_fixture.h"

#include "platform/gui/controls_qt.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orv::inspectortest {

ORV_IMPLEMENT_CLASS(TCounter, "InspectorTests")

namespace {
template <class T>
T* Place(TWinControl* AParent, const char* AName, int ALeft, int ATop) {
  auto* control = new T(AParent);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AParent);
  control->SetLeft(ALeft);
  control->SetTop(ATop);
  return control;
}
}  // namespace

InspectorFixture::InspectorFixture() {
  auto dialogs = std::make_unique<TScriptedDialogs>();
  // The plain pointer is taken before ownership moves to the provider slot on the next line.
  FDialogs = dialogs.get();
  FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  FDesigned = new TForm(nullptr, 0);
  FDesigned->SetName(QStringLiteral("Form1"));
  FDesigned->SetBounds(10, 10, 300, 200);
  FButton1 = Place<TButton>(FDesigned, "Button1", 8, 8);
  FButton1->SetCaption(QStringLiteral("OK"));
  FButton2 = Place<TButton>(FDesigned, "Button2", 8, 40);
  FButton2->SetCaption(QStringLiteral("Cancel"));
  FLabel1 = Place<TLabel>(FDesigned, "Label1", 8, 80);
  FLabel1->SetCaption(QStringLiteral("Label"));
  FHost = new TForm(nullptr, 0);
  FHost->SetBounds(340, 10, 260, 420);
  FInspector = new TAdvComponentInspector(FHost);
  FInspector->SetParent(FHost);
  FInspector->SetBounds(0, 0, 250, 400);
  FHost->Show();
  FInspector->SetRoot(FDesigned);
}

InspectorFixture::~InspectorFixture() {
  // The host goes first and takes the inspector with it. The designed form may already be gone
  // through FreeDesigned, which clears the pointer so that it is not freed twice.
  FHost->Free();
  if (FDesigned) FDesigned->Free();
  SetDialogProvider(std::move(FPreviousDialogs));
}

void InspectorFixture::FreeDesigned() {
  FDesigned->Free();
  FDesigned = nullptr;
}

int InspectorFixture::Row(const char* AFullName) const {
  const int row = FInspector->IndexOfPropertyName(QString::fromLatin1(AFullName));
  EXPECT_GE(row, 0) << "no row " << AFullName;
  return row;
}

int InspectorFixture::Select(const char* AFullName) const {
  const int row = Row(AFullName);
  FInspector->SetIndex(row);
  return row;
}

void InspectorFixture::Enter(const char* AFullName, const String& AText) const {
  Select(AFullName);
  TInspectorEdit* edit = FInspector->InplaceEdit();
  edit->SetFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit->Widget(), AText);
  QTest::keyClick(edit->Widget(), Qt::Key_Return);
}

void PressKey(TWinControl* AControl, int AKey, Qt::KeyboardModifiers AModifiers) {
  QTest::keyClick(AControl->Widget(), Qt::Key(AKey), AModifiers);
}

void TypeText(TWinControl* AControl, const String& AText) {
  QTest::keyClicks(AControl->Widget(), AText);
}

void Click(TWinControl* AControl, TPoint APoint) {
  // A negative X gives a null QPoint, which QTest takes as the widget's centre.
  const QPoint at = APoint.X < 0 ? QPoint() : QPoint(APoint.X, APoint.Y);
  QTest::mouseClick(AControl->Widget(), Qt::LeftButton, {}, at);
}

void MouseDrag(TWinControl* AControl, TPoint AFrom, TPoint ATo) {
  QWidget* w = AControl->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(AFrom.X, AFrom.Y));
  // A stop halfway makes the drag more than a single jump: from 100 to 5 it passes 52.
  QTest::mouseMove(w, QPoint((AFrom.X + ATo.X) / 2, (AFrom.Y + ATo.Y) / 2));
  QTest::mouseMove(w, QPoint(ATo.X, ATo.Y));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(ATo.X, ATo.Y));
}

void WhenModalShows(std::function<void(TCustomForm*)> AInput) {
  // The timer is set before the modal form opens and fires inside that form's own event loop,
  // while the caller is still blocked.
  QTimer::singleShot(0, [AInput = std::move(AInput)] {
    auto* form = Is<TCustomForm>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!form) {
      ADD_FAILURE() << "no modal form is showing";
      return;
    }
    AInput(form);
    if (form->ModalResult() == mrNone) {
      ADD_FAILURE() << "the modal form is still open";
      // Closing the form ends its modal loop, so a failed test does not hang.
      form->SetModalResult(mrCancel);
    }
  });
}

void TCounter::Notify(TObject* Self, TObject*, int TheIndex) {
  auto* counter = static_cast<TCounter*>(Self);
  ++counter->Count;
  counter->Last = TheIndex;
}

}  // namespace orv::inspectortest
