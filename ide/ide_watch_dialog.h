#pragma once
// TfmWatchProperties: the modal dialog that edits one watch's expression and enabled state,
// or adds a watch to a collection when it is given none.

#include "platform/gui/forms.h"

namespace orv {

class TLabel;
class TEdit;
class TCheckBox;
class TBitBtn;
class TatScripterWatch;
class TatScripterWatches;

ORV_ENUM(TWatchDialogMode, wmDebug, wmScripter)

class TfmWatchProperties : public TForm {
  ORV_CLASS(TfmWatchProperties, TForm)
public:
  explicit TfmWatchProperties(TComponent* AOwner);

  TatScripterWatch* ScripterWatch() const { return FScripterWatch; }
  void SetScripterWatch(TatScripterWatch* Value);
  TatScripterWatches* ScripterWatches() const { return FScripterWatches; }
  void SetScripterWatches(TatScripterWatches* Value);
  TWatchDialogMode WatchMode() const { return FWatchMode; }

  TEdit* edExpression() const { return FExpression; }
  TCheckBox* chEnabled() const { return FEnabled; }
  TBitBtn* btOk() const { return FOk; }
  TBitBtn* btCancel() const { return FCancel; }

protected:
  void DoShow() override;

private:
  void btOkClick(TObject* Sender);

  TWatchDialogMode FWatchMode = wmScripter;
  TatScripterWatch* FScripterWatch = nullptr;
  TatScripterWatches* FScripterWatches = nullptr;
  TEdit* FExpression;
  TCheckBox* FEnabled;
  TBitBtn* FOk;
  TBitBtn* FCancel;
};

}  // namespace orv
