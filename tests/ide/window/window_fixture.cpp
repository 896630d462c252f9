/*
 * Builds a host around an IDE engine without the stand-alone window: scripted dialogs, a scripter,
 * the engine with its file settings, and a form carrying memo, design surface and tabs. The
 * constructor creates the engine before the controls that are attached to it, and the destructor
 * takes the parts down form first, then engine, then scripter.
 */
#include "tests/ide/window/window_fixture.h"

#include "designer/design_surface.h"
#include "ide/ide_designer.h"
#include "ide/ide_scripter.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"

#include <QCoreApplication>

namespace orv::idetest {

IdeWindowFixture::IdeWindowFixture() {
  auto dialogs = std::make_unique<TScriptedDialogs>();
  FDialogs = dialogs.get();
  FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  FScripter = std::make_unique<TIDEScripter>(nullptr);
  FEngine = std::make_unique<TIDEEngine>(nullptr);
  FEngine->SetBasePath(FDir.path() + u'/');
  FEngine->SetFileExtPascalUnit(QStringLiteral(".psc"));
  FEngine->SetFileExtBasicUnit(QStringLiteral(".bsc"));
  FEngine->SetFileExtForm(QStringLiteral(".sfm"));
  FEngine->SetProjectExt(QStringLiteral(".ssproj"));
  FScripter->SetEngine(FEngine.get());
  // The handlers are bound to a member of the fixture; the destructor's body resets the engine
  // before members are destroyed, so the counters outlive the engine that calls them.
  FEngine->OnActiveFileChanged = Bind<&THostEvents::OnActiveFileChanged>(&FEvents);
  FEngine->OnViewModeChanged = Bind<&THostEvents::OnViewModeChanged>(&FEvents);
  FEngine->OnProjNameChanged = Bind<&THostEvents::OnProjNameChanged>(&FEvents);
  FEngine->BeforeAddWatchDlg = Bind<&THostEvents::OnBeforeAddWatch>(&FEvents);
  FEngine->OnRunningChanged = Bind<&THostEvents::OnRunningChanged>(&FEvents);
  FHost = new TForm(nullptr, 0);
  FHost->SetBounds(0, 0, 500, 300);
  FHostMemo = NewHostMemo(FHost, FEngine.get());
  FHostSurface = new TIDEFormDesignControl(FHost, TIDEFormDesigner::StaticClass());
  FHostSurface->SetParent(FHost);
  FEngine->SetDesignControl(FHostSurface);
  FHostTabs = new TTabControl(FHost);
  FHostTabs->SetParent(FHost);
  FEngine->SetTabControl(FHostTabs);
}

IdeWindowFixture::~IdeWindowFixture() {
  // Windows the test left open go before the engine they show.
  QCoreApplication::sendPostedEvents();
  // The memo, the surface and the tabs were created with this form as owner and go with it, while
  // the engine they are attached to still exists.
  delete FHost;
  FEngine.reset();
  FScripter.reset();
  QCoreApplication::sendPostedEvents();
  SetDialogProvider(std::move(FPreviousDialogs));
}

String IdeWindowFixture::Path(const char* ARelative) const {
  return FDir.path() + u'/' + QString::fromUtf8(ARelative);
}

}  // namespace orv::idetest
