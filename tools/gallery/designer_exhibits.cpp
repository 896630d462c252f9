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
#include <QMouseEvent>

#include <memory>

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

namespace {

// A G by G glyph: a shape in one colour on black, the designer's default transparent colour.
TBitmap* Glyph(int G, TColor AColor, bool ARound) {
  auto* glyph = new TBitmap(G, G);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect{0, 0, G, G});
  c->Brush()->SetColor(AColor);
  c->Pen()->SetColor(AColor);
  if (ARound) {
    c->Ellipse(0, 0, G, G);
  } else {
    const TPoint diamond[] = {{G / 2, 0}, {G - 1, G / 2}, {G / 2, G - 1}, {0, G / 2}};
    c->Polygon(diamond);
  }
  return glyph;
}

TBaseAdvFormDesigner* GlyphDesigner(TForm* AForm) {
  auto* designer = new TBaseAdvFormDesigner(AForm);
  designer->SetGrabSize(9);
  std::unique_ptr<TBitmap> normal(Glyph(9, TColor(0xC06000), false));
  std::unique_ptr<TBitmap> multi(Glyph(9, TColor(0x808080), true));
  std::unique_ptr<TBitmap> locked(Glyph(9, TColor(0x0000C0), true));
  designer->SetNormalGrabGlyph(normal.get());
  designer->SetMultiGrabGlyph(multi.get());
  designer->SetLockedGrabGlyph(locked.get());
  designer->SetUseGrabGlyphs(true);
  return designer;
}

}  // namespace

// The user's glyphs in place of the drawn grab squares: diamonds round the selected panel.
ORV_EXHIBIT(designer_grab_glyphs) {
  TForm* form = Scope.Own(SampleForm());
  form->Show();
  TBaseAdvFormDesigner* designer = GlyphDesigner(form);
  designer->SetActive(true);
  designer->SetControl(static_cast<TControl*>(form->FindComponent(QStringLiteral("pnlButtons"))));
  QApplication::processEvents();
  return form->Widget();
}

// A multiple selection marked with the round multi-selection glyph.
ORV_EXHIBIT(designer_grab_glyphs_multi) {
  TForm* form = Scope.Own(SampleForm());
  form->Show();
  TBaseAdvFormDesigner* designer = GlyphDesigner(form);
  designer->SetActive(true);
  designer->SetControl(static_cast<TControl*>(form->FindComponent(QStringLiteral("edtPart"))));
  designer->AddControl(static_cast<TControl*>(form->FindComponent(QStringLiteral("edtCount"))));
  QApplication::processEvents();
  return form->Widget();
}

// The Count edit dragged down until its left edge lines up with the Part edit's and its top
// with the Cancel button's panel: the alignment lines show in their sides' colours.
ORV_EXHIBIT(designer_alignment_lines) {
  TForm* form = Scope.Own(SampleForm());
  form->Show();
  auto* designer = new TBaseAdvFormDesigner(form);
  designer->SetAlignmentLines({lpLeft, lpTop, lpRight, lpBottom});
  designer->SetAlignmentColorLeft(clRed);
  designer->SetAlignmentColorTop(clBlue);
  designer->SetAlignmentColorRight(clGreen);
  designer->SetAlignmentColorBottom(clFuchsia);
  designer->SetActive(true);
  auto* count = static_cast<TWinControl*>(form->FindComponent(QStringLiteral("edtCount")));
  designer->SetControl(count);
  QApplication::processEvents();
  // A press on the edit and two moves of the mouse, as the user drags it 48 pixels down; the
  // button is still held when the picture is taken.
  QWidget* widget = count->Widget();
  auto send = [widget](QEvent::Type AType, QPoint APos, Qt::MouseButton AButton) {
    QMouseEvent event(AType, QPointF(APos), widget->mapToGlobal(QPointF(APos)), AButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
  };
  send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
  send(QEvent::MouseMove, QPoint(10, 30), Qt::NoButton);
  send(QEvent::MouseMove, QPoint(10, 58), Qt::NoButton);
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
