/*
 * Builds the surroundings in which the IDE engine is tested: a scripter and an engine in a
 * temporary folder, with a scripted dialog provider in place of the real one. A test creates units
 * through the engine, sets their source with SetSource, and reads the outcome back as one string
 * from Source or Units. Restart gives it a new engine while the folder and the dialogs stay. The
 * free functions play the user by sending Qt input events, and the answer to a modal form has to
 * be queued before the call that shows it.
 */
#include "tests/ide/ide_fixture.h"

#include "ide/ide_select_forms.h"
#include "platform/classes/strings.h"
#include "platform/gui/controls_qt.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"
#include "source/core/script.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace orv::idetest {

void WhenSelectFormShows(std::function<void(TfmSelectItem*)> AInput) {
  // A timer of zero fires when an event loop next runs, here the loop of the modal form. Called
  // after the form is shown, this would come too late, as the showing call blocks.
  QTimer::singleShot(0, [AInput = std::move(AInput)] {
    auto* form = Is<TfmSelectItem>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!form) {
      ADD_FAILURE() << "no selection form is showing";
      return;
    }
    // AInput may close and free the form. Looking the handle up again tells whether the object
    // still exists without touching the pointer.
    const int handle = ObjectToHandle(form);
    AInput(form);
    if (HandleToObject(handle) == form && form->ModalResult() == mrNone) {
      ADD_FAILURE() << "the selection form is still open";
      form->SetModalResult(mrCancel);
    }
  });
}

void PressKey(TWinControl* AControl, int AKey) {
  QTest::keyClick(AControl->Widget(), Qt::Key(AKey));
}

void Click(TWinControl* AControl) { QTest::mouseClick(AControl->Widget(), Qt::LeftButton); }

void LeftMouse(TWinControl* AControl, int AEventType, QPoint APos) {
  QWidget* widget = AControl->Widget();
  const auto type = QEvent::Type(AEventType);
  const QPointF local(APos);
  // Qt's button state leaves out the button just released, so a release reports none held while a
  // press or move reports the left one.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, held, {});
  QApplication::sendEvent(widget, &event);
  QApplication::processEvents();
}

IdeFixture::IdeFixture() {
  fixtures::RegisterFixtureClasses();
  RegisterScriptBasedFormClass(fixtures::TFixtureRoot::StaticClass());
  auto dialogs = std::make_unique<TScriptedDialogs>();
  // Ownership passes to the dialog system in the next line, so a plain pointer is kept for the
  // tests to use.
  FDialogs = dialogs.get();
  FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  Restart();
}

IdeFixture::~IdeFixture() {
  // The engine refers to the scripter and goes first. The earlier dialog provider returns last, so
  // the scripted one is in force while both are destroyed.
  FEngine.reset();
  FScripter.reset();
  SetDialogProvider(std::move(FPreviousDialogs));
}

void IdeFixture::Restart() {
  FEngine.reset();
  FScripter.reset();
  FScripter = std::make_unique<TatScripter>(nullptr);
  FScripter->SetScriptFormClass(fixtures::TFixtureRoot::StaticClass());
  FEngine = std::make_unique<TIDEEngine>(nullptr);
  FEngine->SetScripter(FScripter.get());
}

String IdeFixture::Path(const char* ARelative) const {
  const String rel = QString::fromUtf8(ARelative);
  return rel.isEmpty() ? FDir.path() : FDir.path() + u'/' + rel;
}

QByteArray IdeFixture::FileBytes(const String& AFileName) { return ReadFileBytes(AFileName); }

void IdeFixture::WriteFile(const String& AFileName, const QByteArray& ABytes) {
  ForceDirectories(ExtractFileDir(AFileName));
  WriteFileAtomic(AFileName, ABytes);
}

std::string IdeFixture::Source(const TIDEProjectFile* AFile) {
  QStringList lines;
  TStrings* source = AFile->Script()->SourceCode();
  for (int i = 0; i < source->Count(); ++i) lines << source->Strings(i);
  return lines.join(u'|').toStdString();
}

void IdeFixture::SetSource(TIDEProjectFile* AFile, const char* AText) {
  TStringList lines;
  lines.SetText(QString::fromUtf8(AText));
  AFile->Script()->SetSourceCode(&lines);
}

std::string IdeFixture::Units() const {
  QStringList names;
  for (int i = 0; i < FEngine->Files()->Count(); ++i) {
    TIDEProjectFile* file = FEngine->Files()->Items(i);
    String name = file->UnitName();
    // With Unit1 hidden and Unit2 both visible and active, the result is "Unit1,Unit2*!".
    if (file->Visible()) name += u'*';
    if (file == FEngine->ActiveFile()) name += u'!';
    names << name;
  }
  return names.join(u',').toStdString();
}

}  // namespace orv::idetest
