#pragma once
// What the Dialogs library adds for scripts: the button mask as the platform's 16-bit set, the
// unit's switch UseLatestCommonDialogs, its exception class as scripts name it, and the
// enumerators of the favourite-link and task-dialog button collections.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/dialogs_task.h"

namespace orv {

namespace dialogsobj {
ORV_SCRIPT_EXCEPTION(EPlatformVersionException, sysobj::Exception)

// Walks a collection's items in order; the script frees it.
class TCollectionItemsEnumerator : public TObject {
  ORV_CLASS(TCollectionItemsEnumerator, TObject)
public:
  explicit TCollectionItemsEnumerator(TCollection* ACollection) : FCollection(ACollection) {}
  TCollectionItem* GetCurrent() const;
  bool MoveNext();

private:
  TCollection* FCollection;
  int FIndex = -1;
};

class TFavoriteLinkItemsEnumerator : public TCollectionItemsEnumerator {
  ORV_CLASS(TFavoriteLinkItemsEnumerator, TCollectionItemsEnumerator)
public:
  explicit TFavoriteLinkItemsEnumerator(TFavoriteLinkItems* ACollection)
      : TCollectionItemsEnumerator(ACollection) {}
};

class TTaskDialogButtonsEnumerator : public TCollectionItemsEnumerator {
  ORV_CLASS(TTaskDialogButtonsEnumerator, TCollectionItemsEnumerator)
public:
  explicit TTaskDialogButtonsEnumerator(TTaskDialogButtons* ACollection)
      : TCollectionItemsEnumerator(ACollection) {}
};
}  // namespace dialogsobj

namespace binding {

// Only bits 0 to 15 of the mask name buttons.
inline TMsgDlgButtons DialogButtons(int32_t AMask) {
  return TMsgDlgButtons::FromBits(uint16_t(AMask));
}

extern bool UseLatestCommonDialogs;

}  // namespace binding
}  // namespace orv
