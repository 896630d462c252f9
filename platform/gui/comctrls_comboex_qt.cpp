// The Qt side of extended combo boxes: the combo widget of the list controls, with room for
// the items' images.

#include "platform/gui/comctrls_comboex.h"

#include "platform/gui/imglist.h"

#include <QComboBox>

namespace orv {

QWidget* TCustomComboBoxEx::CreateWidget(QWidget* ParentWidget) {
  return CreateComboWidget(ParentWidget);
}

void TCustomComboBoxEx::PushOptions() {
  auto* combo = qobject_cast<QComboBox*>(WidgetIfAllocated());
  if (!combo) return;
  const bool complete = FAutoCompleteOptions.Contains(acoAutoAppend) ||
                        FAutoCompleteOptions.Contains(acoAutoSuggest);
  PushComboOptions(IsEditable(), complete, String(), true);
  if (FImages) combo->setIconSize(QSize(FImages->Width(), FImages->Height()));
}

}  // namespace orv
