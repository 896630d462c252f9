#pragma once
// TIDEDialog: the component a host places to open the stand-alone IDE window over its engine,
// modally (Execute) or modelessly (Show; a second Show brings the open window forward).

#include "ide/ide_library_browser.h"  // the accept events

namespace orv {

class TIDEEditorForm;
class TIDEEngine;

ORV_ENUM(TIDECloseAction, icaCloseAll, icaNothing)
ORV_ENUM(TPaletteStyle, psNewButtons, psOldTabs)

class TIDEDialog : public TComponent {
  ORV_CLASS(TIDEDialog, TComponent)
public:
  explicit TIDEDialog(TComponent* AOwner = nullptr);
  ~TIDEDialog() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  TIDECloseAction IDECloseAction() const { return FIDECloseAction; }
  void SetIDECloseAction(TIDECloseAction Value) { FIDECloseAction = Value; }
  TPaletteStyle PaletteStyle() const { return FPaletteStyle; }
  void SetPaletteStyle(TPaletteStyle Value) { FPaletteStyle = Value; }
  bool ShowInTaskBar() const { return FShowInTaskBar; }
  void SetShowInTaskBar(bool Value) { FShowInTaskBar = Value; }

  // Opens the window modally; the window is detached and freed when it closes.
  void Execute();
  // Opens the window modelessly, or brings this engine's open window to the front; the
  // window frees itself when closed. Gives the window.
  TIDEEditorForm* Show();

  // The library browser's filters, fired with the dialog as sender.
  TAcceptLibraryEvent OnAcceptLibrary;
  TAcceptClassEvent OnAcceptClass;
  TAcceptMethodEvent OnAcceptMethod;
  TAcceptPropertyEvent OnAcceptProperty;
  // Both with the IDE window as sender.
  TNotifyEvent OnCreateIDEForm;
  TNotifyEvent OnShowIDEForm;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TIDEEditorForm* Open(bool AModal);
  void BrowserAcceptLibrary(TObject* Sender, const String& LibName, bool& Accept);
  void BrowserAcceptClass(TObject* Sender, TatClass* AClass, bool& Accept);
  void BrowserAcceptMethod(TObject* Sender, TatMethod* AMethod, bool& Accept);
  void BrowserAcceptProperty(TObject* Sender, TatProperty* AProp, bool& Accept);

  TIDEEngine* FEngine = nullptr;
  String FTitle = QStringLiteral("Veskarn Scripter IDE - %s");
  TIDECloseAction FIDECloseAction = icaCloseAll;
  TPaletteStyle FPaletteStyle = psNewButtons;
  bool FShowInTaskBar = false;
};

}  // namespace orv
