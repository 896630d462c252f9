#pragma once
// TfmWatchProperties: the modal dialog that edits one watch's expression and enabled state,
// or adds a watch to a collection when it is given none. It serves the scripter's watches (the
// IDE's watch list) and a machine's debug watches (the script debugger's list) alike; the
// last watch or collection assigned sets the mode.

#include "platform/gui/forms.h"

namespace orv {

class TLabel;
class TEdit;
class TCheckBox;
class TBitBtn;
class TatScripterWatch;
class TatScripterWatches;
class TatDebugWatch;
class TatDebugWatches;

ORV_ENUM(TWatchDialogMode, wmDebug, wmScripter)

class TfmWatchProperties : public TForm {
  ORV_CLASS(TfmWatchProperties, TForm)
public:
  explicit TfmWatchProperties(TComponent* AOwner);

  TatScripterWatch* ScripterWatch() const { return FScripterWatch; }
  void SetScripterWatch(TatScripterWatch* Value);
  TatScripterWatches* ScripterWatches() const { return FScripterWatches; }
  void SetScripterWatches(TatScripterWatches* Value);
  TatDebugWatch* DebugWatch() const { return FDebugWatch; }
  void SetDebugWatch(TatDebugWatch* Value);
  TatDebugWatches* DebugWatches() const { return FDebugWatches; }
  void SetDebugWatches(TatDebugWatches* Value);
  TWatchDialogMode WatchMode() const { return FWatchMode; }

  TEdit* edExpression() const { return FExpression; }
  TCheckBox* chEnabled() const { return FEnabled; }
  TBitBtn* btOk() const { return FOk; }
  TBitBtn* btCancel() const { return FCancel; }

protected:
  void DoShow() override;

private:
  void btOkClick(TObject* Sender);
  void ShowWatch(const String& AExpression, bool AEnabled);

  TWatchDialogMode FWatchMode = wmScripter;
  TatScripterWatch* FScripterWatch = nullptr;
  TatScripterWatches* FScripterWatches = nullptr;
  TatDebugWatch* FDebugWatch = nullptr;
  TatDebugWatches* FDebugWatches = nullptr;
  TEdit* FExpression;
  TCheckBox* FEnabled;
  TBitBtn* FOk;
  TBitBtn* FCancel;
};

}  // namespace orv
