// The IDE window's design surface (the designer's headers and the control bar's clash).
#include "designer/design_surface.h"
#include "ide/ide_designer.h"
#include "ide/ide_editor_form.h"

namespace orv {

TIDEFormDesignControl* TIDEEditorForm::NewDesignControl() {
  return new TIDEFormDesignControl(this, TIDEFormDesigner::StaticClass());
}

}  // namespace orv
