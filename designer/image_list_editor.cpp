// The image list editor dialog.

#include "designer/image_list_editor.h"

#include "designer/designer_form_building.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/scope_guard.h"

#include <QFileInfo>
#include <memory>

namespace orv {

// Edits a working copy of an image list in a modal dialog and writes it back on OK or Apply.
// ImageList and FEditingImages run in parallel, record i describing image i, so an insertion,
// deletion or move in one must be made in the other. RefreshView then rebuilds the list view and
// calls ShowImage, which fills the preview, colour boxes and options and keeps the shown index in
// the preview's Tag. The colour and option setters read that Tag, change the record and call
// Rerender. FUpdating silences the change handlers while code sets the controls.
ORV_IMPLEMENT_CLASS(TfmImageListEditor, "ImageListEditor")

namespace {

using designer_forms::Place;

// A colour as the colour boxes hold it: ten decimal digits.
String ColorItem(TColor AColor) { return QString::asprintf("%.10d", int(AColor)); }

// The caller owns the new bitmap; the callers here hold it in a unique_ptr.
TBitmap* ToBitmap(const QImage& AImage) {
  auto* bitmap = new TBitmap;
  bitmap->SetImage(AImage);
  return bitmap;
}

}  // namespace

// Builds the controls in code, with the form as owner. ImageList is made first because the list
// view takes it as its source of large images. The buttons and options that need an image start
// disabled, and RefreshView and ShowImage switch them on.
TfmImageListEditor::TfmImageListEditor(TComponent* AOwner) : TForm(AOwner, 0) {
  SetCaption(QStringLiteral("ImageList"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(440);
  SetClientHeight(333);
  ImageList = new TImageList(this);
  ImageList->SetName(QStringLiteral("ImageList"));
  gbSelected = Place<TGroupBox>(this, this, "gbSelected", 8, 4, 424, 112);
  gbSelected->SetCaption(QStringLiteral("Selected image"));
  pnSelected = Place<TPanel>(gbSelected, this, "pnSelected", 8, 20, 80, 80);
  pnSelected->SetColor(clWhite);
  pnSelected->SetBevelOuter(bvLowered);
  imSelected = Place<TImage>(pnSelected, this, "imSelected", 2, 2, 76, 76);
  imSelected->SetStretch(true);
  auto colorBox = [this](const char* AName, const char* ALabel, int ATop) {
    auto* label = Place<TLabel>(gbSelected, this, "", 100, ATop + 3, 110, 15);
    label->SetCaption(QString::fromUtf8(ALabel));
    auto* box = Place<TComboBox>(gbSelected, this, AName, 212, ATop, 90, 23);
    // The items are colours written as numbers, so ColorDrawItem paints each as a swatch instead
    // of showing its digits.
    box->SetStyle(csOwnerDrawFixed);
    box->OnDrawItem = Bind<&TfmImageListEditor::ColorDrawItem>(this);
    // Sorting goes by text, which agrees with numeric order only because ColorItem pads to ten
    // digits: 0000000255 comes before 0016777215.
    box->SetSorted(true);
    box->OnChange = Bind<&TfmImageListEditor::ColorChange>(this);
    label->SetFocusControl(box);
    return box;
  };
  cbTransparentColor = colorBox("cbTransparentColor", "&Transparent color:", 24);
  cbFillColor = colorBox("cbFillColor", "&Fill color:", 56);
  rgOptions = Place<TRadioGroup>(gbSelected, this, "rgOptions", 312, 16, 104, 88);
  rgOptions->SetCaption(QStringLiteral("&Options"));
  // The order must follow TEditingImageOption from eioCenter on, since ShowImage and OptionClick
  // convert between item index and option by a fixed offset of one.
  for (const char* item : {"Center", "Crop", "Stretch"})
    rgOptions->Items()->Add(QString::fromLatin1(item));
  rgOptions->SetEnabled(false);
  rgOptions->OnClick = Bind<&TfmImageListEditor::OptionClick>(this);
  gbImages = Place<TGroupBox>(this, this, "gbImages", 8, 120, 424, 172);
  gbImages->SetCaption(QStringLiteral("Images"));
  lvImages = Place<TListView>(gbImages, this, "lvImages", 8, 20, 408, 110);
  lvImages->SetViewStyle(vsIcon);
  lvImages->SetMultiSelect(true);
  lvImages->SetLargeImages(ImageList);
  lvImages->OnChange = Bind<&TfmImageListEditor::ListChange>(this);
  lvImages->SetDragMode(dmAutomatic);
  lvImages->OnDragOver = Bind<&TfmImageListEditor::ListDragOver>(this);
  lvImages->OnDragDrop = Bind<&TfmImageListEditor::ListDragDrop>(this);
  auto button = [this](const char* AName, const char* ACaption, int ALeft, bool AEnabled) {
    auto* b = Place<TButton>(gbImages, this, AName, ALeft, 138, 75, 25);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetEnabled(AEnabled);
    return b;
  };
  btAdd = button("btAdd", "&Add...", 8, true);
  btAdd->OnClick = Bind<&TfmImageListEditor::AddClick>(this);
  btReplace = button("btReplace", "&Replace...", 89, false);
  btReplace->OnClick = Bind<&TfmImageListEditor::ReplaceClick>(this);
  btDelete = button("btDelete", "&Delete", 170, false);
  btDelete->OnClick = Bind<&TfmImageListEditor::DeleteClick>(this);
  btClear = button("btClear", "&Clear", 251, false);
  btClear->OnClick = Bind<&TfmImageListEditor::ClearClick>(this);
  btExport = button("btExport", "&Export...", 332, false);
  btExport->OnClick = Bind<&TfmImageListEditor::ExportClick>(this);
  auto bottom = [this](const char* AName, const char* ACaption, int ALeft, TModalResult AResult) {
    auto* b = Place<TButton>(this, this, AName, ALeft, 300, 75, 25);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetModalResult(AResult);
    return b;
  };
  btOK = bottom("btOK", "OK", 195, mrOk);
  btOK->SetDefault(true);
  // With mrNone the button does not end the modal loop, so editing goes on after an Apply.
  btApply = bottom("btApply", "A&pply", 276, mrNone);
  btApply->SetEnabled(false);
  btApply->OnClick = Bind<&TfmImageListEditor::ApplyClick>(this);
  btCancel = bottom("btCancel", "Cancel", 357, mrCancel);
  btCancel->SetCancel(true);
  dlgOpen = new TOpenDialog(this);
  dlgOpen->SetTitle(QStringLiteral("Add images"));
  dlgOpen->SetDefaultExt(QStringLiteral("bmp"));
  dlgOpen->SetFilter(QStringLiteral(
      "All (*.bmp, *.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico"));
  dlgOpen->SetOptions({ofAllowMultiSelect, ofFileMustExist, ofPathMustExist});
  dlgSave = new TSaveDialog(this);
  dlgSave->SetTitle(QStringLiteral("Export images"));
  dlgSave->SetDefaultExt(QStringLiteral("bmp"));
  dlgSave->SetFilter(QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
}

TfmImageListEditor::~TfmImageListEditor() = default;

QSize TfmImageListEditor::ImageSize() const {
  return QSize(ImageList->Width(), ImageList->Height());
}

// Images already in the list get records without a source bitmap, so their colour boxes and
// options stay disabled. Null is stored too, which turns ApplyChanges into a no-op, but the
// working list is left as it is.
void TfmImageListEditor::SetEditedImageList(TImageList* Value) {
  FEditedImageList = Value;
  if (!Value) return;
  ImageList->Assign(Value);
  FEditingImages.Init(ImageList->Count());
  SetCaption(QStringLiteral("ImageList: %1").arg(Value->Name()));
  RefreshView(-1);
}

void TfmImageListEditor::ApplyChanges() {
  if (FEditedImageList) FEditedImageList->Assign(ImageList);
}

// Rebuilds the items from ImageList and selects one. A negative ASelectIndex keeps the index
// selected so far; an index out of range falls back to the first image, or to -1 when the list is
// empty.
void TfmImageListEditor::RefreshView(int ASelectIndex) {
  FUpdating = true;
  TListItems* items = lvImages->Items();
  items->BeginUpdate();
  // The old selection must be read before Clear removes the items. After a deletion its index
  // names the image that moved up into the gap.
  if (ASelectIndex < 0 && lvImages->Selected()) ASelectIndex = lvImages->Selected()->Index();
  items->Clear();
  for (int i = 0; i < ImageList->Count(); ++i) {
    TListItem* item = items->Add();
    item->SetCaption(String::number(i));
    item->SetImageIndex(i);
  }
  items->EndUpdate();
  btClear->SetEnabled(ImageList->Count() > 0);
  btExport->SetEnabled(ImageList->Count() > 0);
  int shown = -1;
  if (ASelectIndex >= 0 && ASelectIndex < items->Count()) shown = ASelectIndex;
  else if (items->Count() > 0) shown = 0;
  if (shown >= 0) items->Item(shown)->SetSelected(true);
  // The flag is a plain bool, not a counter: ShowImage sets it again for its own work and clears
  // it at the end.
  FUpdating = false;
  ShowImage(shown);
}

// Accepts -1 for no image, which empties the preview and disables the controls that need one. The
// colour boxes and options work only for a record with a source bitmap, because Rerender draws
// from that source.
void TfmImageListEditor::ShowImage(int AIndex) {
  FUpdating = true;
  imSelected->Picture()->SetGraphic(nullptr);
  imSelected->SetTag(AIndex);
  cbTransparentColor->Items()->Clear();
  cbFillColor->Items()->Clear();
  const TEditingImage* record =
      AIndex >= 0 && AIndex < FEditingImages.Count() ? &FEditingImages.Items(AIndex) : nullptr;
  const QImage* source = record && record->Bitmap ? record->Bitmap.get() : nullptr;
  if (AIndex >= 0 && AIndex < ImageList->Count()) {
    std::unique_ptr<TBitmap> shown(ToBitmap(ImageList->Image(AIndex)));
    imSelected->Picture()->SetGraphic(shown.get());
  }
  // Both boxes offer just the colours that occur in the source, each once, so the cost grows with
  // the number of pixels times the number of distinct colours.
  if (source) {
    QStringList colors;
    for (int x = 0; x < source->width(); ++x)
      for (int y = 0; y < source->height(); ++y) {
        const QColor c = source->pixelColor(x, y);
        const String item = ColorItem(TColor(c.red() | c.green() << 8 | c.blue() << 16));
        if (!colors.contains(item)) colors << item;
      }
    cbTransparentColor->Items()->AddStrings(colors);
    cbFillColor->Items()->AddStrings(colors);
  }
  const QSize size = ImageSize();
  cbTransparentColor->SetEnabled(source != nullptr);
  // A fill colour matters only where the source leaves part of the image uncovered, so the source
  // must be smaller on at least one axis. The options matter once the sizes differ at all.
  cbFillColor->SetEnabled(source && (source->width() < size.width() ||
                                     source->height() < size.height()));
  rgOptions->SetEnabled(source && source->size() != size);
  if (source) {
    // The boxes are sorted, so the position is looked up by text. The mask drops bits above the
    // three colour bytes, which the items never have. A colour that is not in the source selects
    // nothing.
    cbTransparentColor->SetItemIndex(
        cbTransparentColor->Items()->IndexOf(
            ColorItem(TColor(record->TransparentColor & 0xFFFFFF))));
    cbFillColor->SetItemIndex(cbFillColor->Items()->IndexOf(ColorItem(record->FillColor)));
    // eioNone has no radio button: eioCenter, with value 1, is item 0, and eioNone becomes -1, no
    // choice.
    rgOptions->SetItemIndex(int(record->Option) - 1);
  } else {
    cbTransparentColor->SetItemIndex(-1);
    cbFillColor->SetItemIndex(-1);
    rgOptions->SetItemIndex(-1);
  }
  btReplace->SetEnabled(AIndex >= 0);
  btDelete->SetEnabled(lvImages->SelCount() > 0);
  FUpdating = false;
}

void TfmImageListEditor::ListChange(TObject* Sender, TListItem*, TItemChange) {
  SelectionChanged(Sender);
}

// Rebuilding the list fires change events too; without this test ShowImage would run in the middle
// of RefreshView, on a half-filled list.
void TfmImageListEditor::SelectionChanged(TObject*) {
  if (FUpdating) return;
  ShowImage(lvImages->Selected() ? lvImages->Selected()->Index() : -1);
}

// A negative APosition appends and stays negative. Otherwise the image is inserted there and
// APosition moves on by one, so that a run of files or tiles keeps its order. The mask is taken
// from the source before stretching, and the record's default option, eioStretch, matches the
// image made here.
void TfmImageListEditor::AddOne(const QImage& ABitmap, int& APosition) {
  std::unique_ptr<TBitmap> image(ToBitmap(StretchToImage(ABitmap, ImageSize())));
  const TColor mask = BottomLeftColor(ABitmap);
  if (APosition < 0) ImageList->AddMasked(image.get(), mask);
  else ImageList->InsertMasked(APosition, image.get(), mask);
  FEditingImages.Add(APosition, ABitmap);
  if (APosition >= 0) ++APosition;
}

void TfmImageListEditor::AddBitmapFile(const String& AFileName, int& APosition) {
  TBitmap bitmap;
  bitmap.LoadFromFile(AFileName);
  const QImage source = bitmap.Image();
  const QSize size = ImageSize();
  if (source.width() <= size.width() && source.height() <= size.height()) {
    AddOne(source, APosition);
    return;
  }
  const TTiling tiling = TilingOf(source.size(), size);
  // A single tile means there is nothing to separate: a 40 by 40 bitmap for 16 by 16 images
  // divides on neither axis and is stretched whole, without a question.
  if (tiling.Count < 2) {
    AddOne(source, APosition);
    return;
  }
  const String question =
      QStringLiteral("Bitmap dimensions for %1 are greater than ImageList dimensions. "
                     "Separate into %2 separate bitmaps?")
          .arg(QFileInfo(AFileName).fileName())
          .arg(tiling.Count);
  if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0) != mrYes) {
    AddOne(source, APosition);
    return;
  }
  // Tiles can still differ from the image size, as with 40 by 16 tiles for 16 by 16 images; AddOne
  // stretches each one.
  for (const QImage& tile : CutTiles(source, tiling.Tile)) AddOne(tile, APosition);
}

void TfmImageListEditor::AddFiles(const QStringList& AFileNames, bool AReplace) {
  int position = -1;
  if (AReplace) {
    TListItem* first = lvImages->Selected();
    // The new images go where the first selected one stood, though every selected image is
    // deleted. With images 1 and 3 of five selected, both go and insertion starts at 1. If the
    // position is past the remaining images, they are appended.
    position = first ? first->Index() : -1;
    DeleteSelected();
    if (position >= ImageList->Count()) position = -1;
  }
  // Runs on an exception as well: files added before a bad one stay in the working list, so the
  // view must show them and Apply must be available.
  auto refresh = ScopeExit([this] {
    RefreshView(ImageList->Count() - 1);
    btApply->SetEnabled(true);
  });
  for (const String& name : AFileNames) {
    if (!QFileInfo::exists(name)) continue;
    const String extension = QStringLiteral(".") + QFileInfo(name).suffix().toUpper();
    if (extension == QLatin1String(".BMP")) {
      AddBitmapFile(name, position);
    } else if (extension == QLatin1String(".ICO")) {
      TIcon icon;
      icon.LoadFromFile(name);
      if (position < 0) ImageList->AddIcon(&icon);
      else ImageList->InsertIcon(position, &icon);
      // An icon gets a record without a bitmap, purely to keep the indexes in step; its colours
      // and options cannot be edited.
      FEditingImages.Add(position);
      if (position >= 0) ++position;
    } else {
      throw Exception(QStringLiteral("Invalid file format: %1").arg(extension));
    }
  }
}

void TfmImageListEditor::DeleteSelected() {
  TListItems* items = lvImages->Items();
  // Going from the last item down keeps the lower indexes valid. The list view still holds its old
  // items here, so item i and image i agree until RefreshView.
  for (int i = items->Count() - 1; i >= 0; --i)
    if (items->Item(i)->Selected()) {
      ImageList->Delete(i);
      FEditingImages.Delete(i);
    }
  RefreshView(-1);
  btApply->SetEnabled(true);
}

void TfmImageListEditor::ClearImages() {
  ImageList->Clear();
  FEditingImages.Clear();
  RefreshView(-1);
  btApply->SetEnabled(true);
}

// Both lists must move by the same pair of indexes, or later colour and option edits would reach
// another image's record.
void TfmImageListEditor::MoveImage(int AFrom, int ATo) {
  if (AFrom == ATo || AFrom < 0 || ATo < 0 || AFrom >= ImageList->Count() ||
      ATo >= ImageList->Count())
    return;
  ImageList->Move(AFrom, ATo);
  FEditingImages.Move(AFrom, ATo);
  RefreshView(ATo);
  btApply->SetEnabled(true);
}

void TfmImageListEditor::ListDragOver(TObject*, TObject* Source, int, int, TDragState,
                                      bool& Accept) {
  // Only the list's own images are reordered.
  Accept = Source == lvImages;
}

void TfmImageListEditor::ListDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (Source != lvImages) return;
  TListItem* selected = lvImages->Selected();
  TListItem* target = lvImages->GetItemAt(X, Y);
  if (!selected || !target || selected == target) return;
  // Read the target index before the move: MoveImage calls RefreshView, which clears the items and
  // leaves target and selected pointing at removed ones.
  const int to = target->Index();
  MoveImage(selected->Index(), to);
  lvImages->ClearSelection();
  lvImages->SetItemFocused(lvImages->Items()->Item(to));
}

// Exports the selected images, or all of them when none is selected. The list view must match
// ImageList item for item, as the selection is looked up by image index.
void TfmImageListEditor::ExportTo(const String& AFileName) {
  TListItems* items = lvImages->Items();
  std::vector<QImage> images;
  const int selected = lvImages->SelCount();
  for (int i = 0; i < ImageList->Count(); ++i)
    if (selected == 0 || selected == items->Count() || items->Item(i)->Selected())
      images.push_back(ImageList->Image(i));
  std::unique_ptr<TBitmap> sheet(ToBitmap(ExportSheet(images, ImageSize())));
  sheet->SaveToFile(AFileName);
}

// Draws the image from its record and replaces it in the working list, then updates the preview,
// so AIndex has to be the image shown. A record without a bitmap would render as plain fill
// colour; ShowImage disables the controls leading here in that case.
void TfmImageListEditor::Rerender(int AIndex) {
  if (AIndex < 0 || AIndex >= FEditingImages.Count()) return;
  const TEditingImage& record = FEditingImages.Items(AIndex);
  std::unique_ptr<TBitmap> image(ToBitmap(RenderEditingImage(record, ImageSize())));
  ImageList->ReplaceMasked(AIndex, image.get(), record.TransparentColor);
  std::unique_ptr<TBitmap> shown(ToBitmap(ImageList->Image(AIndex)));
  imSelected->Picture()->SetGraphic(shown.get());
  btApply->SetEnabled(true);
}

void TfmImageListEditor::SetTransparentColor(TColor AColor) {
  // The Tag names the image on show, which need not be the only one selected. It is -1 when there
  // is none.
  const int index = int(imSelected->Tag());
  if (index < 0 || index >= FEditingImages.Count()) return;
  FEditingImages.Items(index).TransparentColor = AColor;
  Rerender(index);
}

void TfmImageListEditor::SetFillColor(TColor AColor) {
  const int index = int(imSelected->Tag());
  if (index < 0 || index >= FEditingImages.Count()) return;
  FEditingImages.Items(index).FillColor = AColor;
  Rerender(index);
}

void TfmImageListEditor::SetOption(TEditingImageOption AOption) {
  const int index = int(imSelected->Tag());
  if (index < 0 || index >= FEditingImages.Count()) return;
  FEditingImages.Items(index).Option = AOption;
  Rerender(index);
}

void TfmImageListEditor::ColorChange(TObject* Sender) {
  if (FUpdating) return;
  // The cast holds because only the two colour boxes are bound to this handler.
  auto* box = static_cast<TComboBox*>(Sender);
  if (box->ItemIndex() < 0) return;
  const TColor color = TColor(box->Items()->Strings(box->ItemIndex()).toInt());
  if (box == cbTransparentColor) SetTransparentColor(color);
  else SetFillColor(color);
}

void TfmImageListEditor::ColorDrawItem(TWinControl* Control, int Index, TRect Rect,
                                       TOwnerDrawState State) {
  auto* box = static_cast<TComboBox*>(Control);
  if (Index < 0 || Index >= box->Items()->Count()) return;
  TCanvas* canvas = box->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(TColor(box->Items()->Strings(Index).toInt()));
  canvas->FillRect(Rect);
  if (!State.Contains(odSelected)) return;
  // A clear brush keeps Rectangle from painting over the swatch. The selection is marked twice,
  // white outside and black inside, so that one outline stands out even on a white or black
  // swatch.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetStyle(psDot);
  canvas->Pen()->SetColor(clWhite);
  canvas->Rectangle(Rect);
  canvas->Pen()->SetColor(clBlack);
  canvas->Rectangle(TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1});
}

// Setting ItemIndex in ShowImage can fire this as well; FUpdating stops that from rendering the
// image again and enabling Apply.
void TfmImageListEditor::OptionClick(TObject*) {
  if (!FUpdating && rgOptions->ItemIndex() >= 0)
    SetOption(TEditingImageOption(rgOptions->ItemIndex() + 1));
}

void TfmImageListEditor::AddClick(TObject*) {
  if (dlgOpen->Execute()) AddFiles(dlgOpen->Files()->ToStringList(), false);
}

void TfmImageListEditor::ReplaceClick(TObject*) {
  if (dlgOpen->Execute()) AddFiles(dlgOpen->Files()->ToStringList(), true);
}

void TfmImageListEditor::ExportClick(TObject*) {
  if (dlgSave->Execute()) ExportTo(dlgSave->FileName());
}

void TfmImageListEditor::ApplyClick(TObject*) {
  ApplyChanges();
  btApply->SetEnabled(false);
}

// Cancel discards the working copy, but changes already written with Apply remain in AImageList.
void ShowImageListEditor(TImageList* AImageList) {
  std::unique_ptr<TfmImageListEditor> editor(new TfmImageListEditor(nullptr));
  editor->SetEditedImageList(AImageList);
  if (editor->ShowModal() == mrOk) editor->ApplyChanges();
}

}  // namespace orv
