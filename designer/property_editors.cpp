// The font, colour, string list and picture editors and their two forms, built in code on the
// standard controls. Every dialog goes through the platform's dialog provider.

#include "designer/property_editors.h"

#include "designer/property_model.h"
#include "platform/classes/strings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TPropertyEditor, "PropertyEditors")
ORV_IMPLEMENT_CLASS(TFontPropertyEditor, "PropertyEditors")
ORV_IMPLEMENT_CLASS(TColorPropertyEditor, "PropertyEditors")
ORV_IMPLEMENT_CLASS(TStringsPropertyEditor, "PropertyEditors")
ORV_IMPLEMENT_CLASS(TPicturePropertyEditor, "PropertyEditors")
ORV_IMPLEMENT_CLASS(TfrmStrings, "PropertyEditors")
ORV_IMPLEMENT_CLASS(TfrmPicture, "PropertyEditors")

namespace {

// Parent and owner are separate on purpose: the bounds are measured inside AParent, while AOwner
// frees the control. The picture form's paint box sits in a panel but belongs to the form.
template <class T>
T* PlaceEditorControl(TWinControl* AParent, TComponent* AOwner, const char* AName, int ALeft,
                      int ATop, int AWidth, int AHeight) {
  T* control = MakeControl<T>(AParent, AOwner, AName);
  control->SetBounds(ALeft, ATop, AWidth, AHeight);
  return control;
}

TButton* PlaceButton(TForm* AForm, const char* AName, const char* ACaption, int ALeft, int ATop,
                     int AWidth, int ATabOrder) {
  auto* button = PlaceEditorControl<TButton>(AForm, AForm, AName, ALeft, ATop, AWidth, 25);
  button->SetCaption(QString::fromUtf8(ACaption));
  button->SetTabOrder(ATabOrder);
  return button;
}

// The negative height asks for 11-pixel characters, not an 11-pixel line cell.
void DialogFont(TForm* AForm) {
  AForm->Font()->SetName(QStringLiteral("Tahoma"));
  AForm->Font()->SetHeight(-11);
  AForm->SetBorderStyle(bsDialog);
  AForm->SetPosition(poScreenCenter);
}

const char* const AllPicturesOpen =
    "All (*.bmp;*.ico;*.emf;*.wmf,*.jpg,*.png)|*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg;*.png|"
    "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|"
    "Metafiles (*.wmf)|*.wmf|JPEG Images (*.jpg)|*.jpg;*.jpeg|"
    "Portable Network Graphics (*.png)|*.png";
const char* const AllPicturesSave =
    "All (*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.png)|*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.png|"
    "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|"
    "Metafiles (*.wmf)|*.wmf|JPEG Images (*.jpg)|*.jpg|Portable Network Graphics (*.png)|*.png";

}  // namespace

bool TPropertyEditor::Execute() { throw EAbstractError(QStringLiteral("Abstract Error")); }

// The dialog edits a font of its own, and the property's font object is changed in place only
// after OK, so cancelling leaves it as it was.
bool TFontPropertyEditor::Execute() {
  auto* font = Is<TFont>(FProp->AsObject());
  TFontDialog dialog;
  if (font) dialog.Font()->Assign(font);
  if (!dialog.Execute()) return false;
  if (font) font->Assign(dialog.Font());
  return true;
}

bool TColorPropertyEditor::Execute() {
  TColorDialog dialog;
  dialog.SetColor(TColor(FProp->AsInteger()));
  if (!dialog.Execute()) return false;
  FProp->SetAsInteger(dialog.Color());
  return true;
}

bool TStringsPropertyEditor::Execute() {
  // The holder frees the form on each return below and when an exception passes through.
  auto form = HoldForm(new TfrmStrings(nullptr));
  if (auto* strings = Is<TStrings>(FProp->AsObject())) form->Strings()->Assign(strings);
  // Called by hand so that the count matches the loaded lines before the form is shown, whether or
  // not Assign raised OnChange.
  form->redStringsChange(nullptr);
  if (form->ShowModal() != mrOk) return false;
  if (auto* strings = Is<TStrings>(FProp->AsObject())) strings->Assign(form->Strings());
  return true;
}

bool TPicturePropertyEditor::Execute() {
  auto form = HoldForm(new TfrmPicture(nullptr));
  TObject* value = FProp->AsObject();
  // Narrows both dialogs to the one format the property's class can hold; without a call they keep
  // the filters for all formats set by the form.
  auto setFilters = [&](const char* AFilter) {
    form->opdImage()->SetFilter(QString::fromLatin1(AFilter));
    form->svdImage()->SetFilter(QString::fromLatin1(AFilter));
  };
  // The order matters: bitmaps and icons are graphics too, so the general TGraphic test has to
  // come last or they would keep the wide filters.
  if (auto* picture = Is<TPicture>(value)) {
    form->Picture()->Assign(picture);
  } else if (auto* bitmap = Is<TBitmap>(value)) {
    form->Picture()->SetBitmap(bitmap);
    setFilters("Bitmaps (*.bmp)|*.bmp");
  } else if (auto* icon = Is<TIcon>(value)) {
    form->Picture()->SetIcon(icon);
    setFilters("Icon files (*.ico)|*.ico");
  } else if (auto* graphic = Is<TGraphic>(value)) {
    form->Picture()->SetGraphic(graphic);
  }
  if (form->ShowModal() != mrOk) return false;
  // A TPicture is a container and is changed in place. Any other property is written through its
  // setter with the form's graphic, which is null after Clear. That graphic goes away with the
  // form when this method returns.
  if (auto* picture = Is<TPicture>(value)) picture->Assign(form->Picture());
  else FProp->SetAsObject(form->Picture()->Graphic());
  return true;
}

// ---- TfrmStrings ---------------------------------------------------------------------------

TfrmStrings::TfrmStrings(TComponent* AOwner) : TForm(AOwner, 0) {
  DialogFont(this);
  SetCaption(QStringLiteral("String List Editor"));
  SetClientWidth(411);
  SetClientHeight(259);
  // The edges line up by number: the memo ends at 8 + 397 = 405, and so does the Cancel button at
  // 328 + 77.
  FCount = PlaceEditorControl<TLabel>(this, this, "lblCount", 8, 4, 200, 13);
  FCount->SetCaption(QStringLiteral("0 lines"));
  FStrings = PlaceEditorControl<TMemo>(this, this, "redStrings", 8, 20, 397, 197);
  FStrings->SetScrollBars(ssBoth);
  // Without wrapping each string stays on one visible line, and the horizontal bar reaches the
  // long ones.
  FStrings->SetWordWrap(false);
  FStrings->SetTabOrder(0);
  FStrings->OnChange = Bind<&TfrmStrings::redStringsChange>(this);
  FClear = PlaceButton(this, "btnClear", "&Clear", 160, 228, 77, 1);
  FClear->OnClick = Bind<&TfrmStrings::btnClearClick>(this);
  FOK = PlaceButton(this, "btnOK", "OK", 244, 228, 77, 2);
  FOK->SetDefault(true);
  // A modal result on the button closes the form and becomes the value of ShowModal, which Execute
  // compares with mrOk.
  FOK->SetModalResult(mrOk);
  FCancel = PlaceButton(this, "btnCancel", "Cancel", 328, 228, 77, 3);
  FCancel->SetCancel(true);
  FCancel->SetModalResult(mrCancel);
  SetActiveControl(FStrings);
}

// These are the memo's own lines, not a copy: a change to them shows in the editor at once.
TStrings* TfrmStrings::Strings() const { return FStrings->Lines(); }

// The sender is ignored, so other methods pass null. It gives "0 lines", "1 line", "2 lines".
void TfrmStrings::redStringsChange(TObject*) {
  const int count = Strings()->Count();
  FCount->SetCaption(QStringLiteral("%1 line").arg(count) +
                     (count == 1 ? QString() : QStringLiteral("s")));
}

// Empties the memo alone; the property's list follows only if the form is closed with OK.
void TfrmStrings::btnClearClick(TObject*) {
  Strings()->Clear();
  redStringsChange(nullptr);
}

// ---- TfrmPicture ---------------------------------------------------------------------------

TfrmPicture::TfrmPicture(TComponent* AOwner)
    : TForm(AOwner, 0), FPicture(new TPicture) {
  DialogFont(this);
  SetCaption(QStringLiteral("Picture Editor"));
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetClientWidth(338);
  SetClientHeight(251);
  FImagePanel = PlaceEditorControl<TPanel>(this, this, "pnlImage", 8, 8, 237, 237);
  FImagePanel->SetBevelOuter(bvNone);
  // The platform's single border is one pixel where the original's sunken one took two: one
  // more pixel of border keeps the paint area at 223 by 223.
  FImagePanel->SetBorderWidth(6);
  // One pixel of border and six of border width on each side leave 237 - 2 * 7 = 223.
  FImagePanel->SetBorderStyle(bsSingle);
  FImagePanel->SetParentColor(false);
  FImagePanel->SetColor(clWindow);
  // A panel can take its name as its caption, which would show behind the picture.
  FImagePanel->SetCaption(String());
  FImagePanel->SetTabOrder(0);
  // The 10 by 10 size is only a start, since alClient stretches the box over the panel's inner
  // area.
  FImage = PlaceEditorControl<TPaintBox>(FImagePanel, this, "pntImage", 0, 0, 10, 10);
  FImage->SetAlign(alClient);
  FImage->OnPaint = Bind<&TfrmPicture::pntImagePaint>(this);
  FLoad = PlaceButton(this, "btnLoad", "&Load...", 256, 8, 77, 1);
  FLoad->OnClick = Bind<&TfrmPicture::btnLoadClick>(this);
  FSave = PlaceButton(this, "btnSave", "&Save...", 256, 40, 77, 2);
  FSave->OnClick = Bind<&TfrmPicture::btnSaveClick>(this);
  FClear = PlaceButton(this, "btnClear", "&Clear", 256, 72, 77, 3);
  FClear->OnClick = Bind<&TfrmPicture::btnClearClick>(this);
  FOK = PlaceButton(this, "btnOK", "OK", 256, 188, 75, 4);
  FOK->SetDefault(true);
  FOK->SetModalResult(mrOk);
  FCancel = PlaceButton(this, "btnCancel", "Cancel", 256, 220, 75, 5);
  FCancel->SetCancel(true);
  FCancel->SetModalResult(mrCancel);
  // Both dialogs are owned by the form and freed with it, unlike FPicture.
  FOpen = new TOpenDialog(this);
  FOpen->SetName(QStringLiteral("opdImage"));
  FOpen->SetFilter(QString::fromLatin1(AllPicturesOpen));
  FSaveDialog = new TSaveDialog(this);
  FSaveDialog->SetName(QStringLiteral("svdImage"));
  FSaveDialog->SetFilter(QString::fromLatin1(AllPicturesSave));
  // The options are a copy, so the changed set has to be written back.
  TOpenOptions options = FSaveDialog->Options();
  options.Include(ofOverwritePrompt);
  FSaveDialog->SetOptions(options);
}

// The picture is no component and has no owner to free it.
TfrmPicture::~TfrmPicture() { delete FPicture; }

void TfrmPicture::btnLoadClick(TObject*) {
  if (!FOpen->Execute()) return;
  FPicture->LoadFromFile(FOpen->FileName());
  // Nothing here listens for changes of the picture, so the repaint is asked for by hand.
  FImage->Invalidate();
}

void TfrmPicture::btnSaveClick(TObject*) {
  TGraphic* graphic = FPicture->Graphic();
  // With nothing to save the dialog does not even open.
  if (!graphic || graphic->Empty()) return;
  if (FSaveDialog->Execute()) FPicture->SaveToFile(FSaveDialog->FileName());
}

void TfrmPicture::btnClearClick(TObject*) {
  FPicture->SetGraphic(nullptr);
  FImage->Invalidate();
}

// Choosing the side by the picture's longer edge relies on a square box. In 223 by 223, a 446 by
// 223 picture gets height 223 * 223 / 446 = 111 and top (223 - 111) / 2 = 56. A 100 by 50 picture
// keeps its size at 61, 86.
TRect TfrmPicture::ImageRect() const {
  const int boxWidth = FImage->Width(), boxHeight = FImage->Height();
  int width = FPicture->Width(), height = FPicture->Height();
  if (width <= 0 || height <= 0) return {};
  if (width > boxWidth || height > boxHeight) {
    if (width > height) {
      // Multiplying before dividing keeps the ratio in whole numbers; the height must be computed
      // before the width is overwritten.
      height = height * boxWidth / width;
      width = boxWidth;
    } else {
      width = width * boxHeight / height;
      height = boxHeight;
    }
  }
  const int left = (boxWidth - width) / 2, top = (boxHeight - height) / 2;
  return TRect{left, top, left + width, top + height};
}

void TfrmPicture::pntImagePaint(TObject*) {
  TGraphic* graphic = FPicture->Graphic();
  // An empty picture draws nothing and leaves the panel's window colour in view.
  if (!graphic || graphic->Empty()) return;
  FImage->Canvas()->StretchDraw(ImageRect(), graphic);
}

}  // namespace orv
