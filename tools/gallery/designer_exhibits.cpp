// Exhibits of the form designer: a form in design mode on the design surface with a selection
// of two controls, one control with its grab handles, and the designer's dialogs.

#include "tools/gallery/gallery.h"

#include "designer/design_surface.h"
#include "designer/designer_form_building.h"
#include "designer/designer_dialogs.h"
#include "designer/designer_option_dialogs.h"
#include "designer/form_designer.h"
#include "designer/image_list_editor.h"
#include "designer/nonvisual_icons.h"
#include "platform/classes/strings.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/timer.h"

#include <QApplication>

namespace {

using namespace orv;

template <class T>
T* Put(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop,
       int AWidth, int AHeight) {
  return designer_forms::Place<T>(AParent, AOwner, AName, ALeft, ATop, AWidth, AHeight);
}

// A small order form: labels, edits, a panel with buttons, and a timer's icon.
TForm* SampleForm() {
  auto* form = new TForm(nullptr, 0);
  form->SetName(QStringLiteral("OrderForm"));
  form->SetCaption(QStringLiteral("Order"));
  form->SetBounds(0, 0, 340, 220);
  form->SetClientWidth(320);
  form->SetClientHeight(190);
  Put<TLabel>(form, form, "lblPart", 16, 20, 60, 15)->SetCaption(QStringLiteral("Part:"));
  Put<TEdit>(form, form, "edtPart", 88, 16, 140, 23)->SetText(QStringLiteral("Flange 40"));
  Put<TLabel>(form, form, "lblCount", 16, 52, 60, 15)->SetCaption(QStringLiteral("Count:"));
  Put<TEdit>(form, form, "edtCount", 88, 48, 64, 23)->SetText(QStringLiteral("12"));
  auto* panel = Put<TPanel>(form, form, "pnlButtons", 16, 96, 216, 48);
  Put<TButton>(form, panel, "btnOK", 16, 12, 88, 25)->SetCaption(QStringLiteral("OK"));
  Put<TButton>(form, panel, "btnCancel", 112, 12, 88, 25)->SetCaption(QStringLiteral("Cancel"));
  auto* timer = new TTimer(form);
  timer->SetName(QStringLiteral("tmrRefresh"));
  timer->SetEnabled(false);
  SetDesignPositionOf(timer, 264, 24);
  return form;
}

}  // namespace

ORV_EXHIBIT(designer_two_selected) {
  auto* host = Scope.Own(new TForm(nullptr, 0));
  host->SetCaption(QStringLiteral("Form designer"));
  host->SetBounds(0, 0, 380, 270);
  auto* surface = new TIDEFormDesignControl(host);
  surface->SetParent(host);
  surface->SetAlign(alClient);
  TForm* form = Scope.Own(SampleForm());
  host->Show();
  surface->SetEditForm(form);
  TAdvCustomFormDesigner* designer = surface->Designer();
  designer->SetControl(static_cast<TControl*>(form->FindComponent(QStringLiteral("edtPart"))));
  designer->AddControl(static_cast<TControl*>(form->FindComponent(QStringLiteral("edtCount"))));
  QApplication::processEvents();
  Application->Idle();  // the designer's idle step takes the focus from the designed edit
  return host->Widget();
}

ORV_EXHIBIT(designer_grab_handles) {
  TForm* form = Scope.Own(SampleForm());
  form->Show();
  auto* designer = new TBaseAdvFormDesigner(form);
  designer->SetActive(true);
  designer->SetControl(static_cast<TControl*>(form->FindComponent(QStringLiteral("pnlButtons"))));
  QApplication::processEvents();
  return form->Widget();
}

ORV_EXHIBIT(designer_align_dialog) {
  auto* dialog = Scope.Own(new TfrmAlign(nullptr));
  dialog->rgrHorizontal->SetItemIndex(amCenters);
  return dialog->Widget();
}

ORV_EXHIBIT(designer_size_dialog) {
  auto* dialog = Scope.Own(new TfrmSize(nullptr));
  dialog->rbtWidth->SetChecked(true);
  dialog->edtWidth->SetText(QStringLiteral("120"));
  return dialog->Widget();
}

ORV_EXHIBIT(designer_tab_order_dialog) {
  auto* dialog = Scope.Own(new TfrmTabOrder(nullptr));
  for (const char* item : {"edtPart: TEdit", "edtCount: TEdit", "pnlButtons: TPanel"})
    dialog->lsbControls->Items()->Add(QString::fromLatin1(item));
  dialog->lsbControls->SetItemIndex(1);
  return dialog->Widget();
}

ORV_EXHIBIT(designer_options_dialog) {
  auto* designer = Scope.Own(new TBaseAdvFormDesigner(nullptr));
  auto* dialog = Scope.Own(new TfrmDesignerOptions(nullptr));
  dialog->SetDesigner(designer);
  return dialog->Widget();
}

ORV_EXHIBIT(designer_alignment_palette) {
  auto* designer = Scope.Own(new TBaseAdvFormDesigner(nullptr));
  return designer->AlignmentPaletteForm()->Widget();
}

ORV_EXHIBIT(designer_control_lists) {
  auto* editor = Scope.Own(new TfrmDesignerControlsEditor(nullptr));
  editor->SetCaption(QStringLiteral("OrderForm.FormDesigner1"));
  editor->rgrControls->SetItemIndex(1);
  editor->lsbProtected->Items()->Add(QStringLiteral("edtPart"));
  editor->lsbProtected->Items()->Add(QStringLiteral("pnlButtons"));
  editor->lsbLocked->SetVisible(false);
  editor->lsbTransparent->SetVisible(false);
  editor->lsbProtected->SetItemIndex(0);
  return editor->Widget();
}

ORV_EXHIBIT(designer_image_list_editor) {
  auto* list = Scope.Own(new TImageList(nullptr));
  list->SetName(QStringLiteral("ImageList1"));
  const QColor colors[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 80, 200),
                           QColor(230, 180, 30)};
  for (const QColor& color : colors) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 2; i < 14; ++i)
      for (int j = 2; j < 14; ++j)
        if ((i - 8) * (i - 8) + (j - 8) * (j - 8) < 30) image.setPixelColor(i, j, color);
    TBitmap bitmap;
    bitmap.SetImage(image);
    list->AddMasked(&bitmap, clNone);
  }
  auto* editor = Scope.Own(new TfmImageListEditor(nullptr));
  editor->SetEditedImageList(list);
  // The first image as if it came from a 24 x 16 bitmap file: its colours can be chosen.
  TEditingImage& record = editor->EditingImages().Items(0);
  record.Bitmap = std::make_shared<QImage>(list->Image(0).scaled(24, 16));
  record.TransparentColor = clWhite;
  editor->ShowImage(0);
  return editor->Widget();
}
