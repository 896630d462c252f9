#pragma once
// The modal "ImageList" dialog: edits a copy of an image list, adding bitmap and icon files (a
// bitmap larger than the list's images can be cut into tiles), replacing, deleting, clearing,
// reordering and exporting images. Images that came from a bitmap file keep their source, so
// they can be rendered again with another transparent colour, fill colour or placement. OK or
// Apply copies the working list into the edited list; Cancel leaves it as it was.

#include "designer/image_list_editing.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"

namespace orv {

class TButton;
class TComboBox;
class TGroupBox;
class TImage;
class TImageList;
class TListView;
class TOpenDialog;
class TPanel;
class TRadioGroup;
class TSaveDialog;

class TfmImageListEditor : public TForm {
  ORV_CLASS(TfmImageListEditor, TForm)
public:
  explicit TfmImageListEditor(TComponent* AOwner);
  ~TfmImageListEditor() override;

  TImageList* EditedImageList() const { return FEditedImageList; }
  void SetEditedImageList(TImageList* Value);
  void ApplyChanges();

  // The commands, as the buttons run them (files chosen already).
  void AddFiles(const QStringList& AFileNames, bool AReplace);
  void DeleteSelected();
  void ClearImages();
  // A drop of the list view's selected image on another image moves it there.
  void ListDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // Moves image AFrom to ATo, its record with it (what a drop in the list view does).
  void MoveImage(int AFrom, int ATo);
  void ExportTo(const String& AFileName);
  // Renders the shown image again from its record with a new colour or placement.
  void SetTransparentColor(TColor AColor);
  void SetFillColor(TColor AColor);
  void SetOption(TEditingImageOption AOption);
  // Shows image AIndex in the preview and sets the controls that depend on it.
  void ShowImage(int AIndex);
  void RefreshView(int ASelectIndex);

  TImageList* ImageList;
  TEditingImages& EditingImages() { return FEditingImages; }
  TGroupBox* gbImages;
  TListView* lvImages;
  TButton* btAdd;
  TButton* btReplace;
  TButton* btDelete;
  TButton* btClear;
  TButton* btExport;
  TGroupBox* gbSelected;
  TPanel* pnSelected;
  TImage* imSelected;
  TComboBox* cbTransparentColor;
  TComboBox* cbFillColor;
  TRadioGroup* rgOptions;
  TButton* btOK;
  TButton* btApply;
  TButton* btCancel;
  TOpenDialog* dlgOpen;
  TSaveDialog* dlgSave;

private:
  void AddBitmapFile(const String& AFileName, int& APosition);
  void AddOne(const QImage& ABitmap, int& APosition);
  void Rerender(int AIndex);
  QSize ImageSize() const;
  void AddClick(TObject*);
  void ReplaceClick(TObject*);
  void DeleteClick(TObject*) { DeleteSelected(); }
  void ClearClick(TObject*) { ClearImages(); }
  void ExportClick(TObject*);
  void ApplyClick(TObject*);
  void SelectionChanged(TObject*);
  void ListChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void ListDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                    bool& Accept);
  void OptionClick(TObject*);
  void ColorChange(TObject* Sender);
  // A colour item is a rectangle of its colour, framed when selected.
  void ColorDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);

  TImageList* FEditedImageList = nullptr;
  TEditingImages FEditingImages;
  bool FUpdating = false;
};

// Edits the list modally; on OK its changes are applied.
void ShowImageListEditor(TImageList* AImageList);

}  // namespace orv
