#pragma once
// The modal editors the object inspector opens for a row (the dialog button, a double-click on
// the value, Ctrl+Enter): fonts, colours, string lists and pictures, with the string list and
// picture forms. The item editors (menus, collections, tree and list items) derive from the
// same base.

#include "platform/gui/forms.h"
#include "platform/rtl/exceptions.h"

#include <memory>

namespace orv {

class TProperty;
class TPropertyEditor;
class TLabel;
class TMemo;
class TButton;
class TPanel;
class TPaintBox;
class TPicture;
class TOpenDialog;
class TSaveDialog;
class TStrings;

// What the inspector creates an editor through: the editor class's constructor.
using TPropertyEditorClass = TPropertyEditor* (*)(TProperty* AProp);

template <class Editor>
TPropertyEditor* ConstructPropertyEditor(TProperty* AProp) {
  return new Editor(AProp);
}
// The class reference of an editor class.
template <class Editor>
constexpr TPropertyEditorClass PropertyEditorClass() {
  return &ConstructPropertyEditor<Editor>;
}

// A dialog form an editor's Execute frees when it ends, also on errors.
template <class T>
using TFormHolder = std::unique_ptr<T, void (*)(T*)>;
template <class T>
TFormHolder<T> HoldForm(T* AForm) {
  return TFormHolder<T>(AForm, [](T* AFormToFree) { AFormToFree->Free(); });
}

// A control of an editor's form: named, owned by AOwner, shown in AParent.
template <class T>
T* MakeControl(TWinControl* AParent, TComponent* AOwner, const char* AName) {
  auto* control = new T(AOwner);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AParent);
  return control;
}

class TPropertyEditor : public TObject {
  ORV_CLASS(TPropertyEditor, TObject)
public:
  explicit TPropertyEditor(TProperty* AProp) : FProp(AProp) {}
  TProperty* Prop() const { return FProp; }
  // True when the value was changed. The base raises the abstract-method error.
  virtual bool Execute();

protected:
  TProperty* FProp;
};

class TFontPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TFontPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  bool Execute() override;
};

class TColorPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TColorPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  bool Execute() override;
};

class TStringsPropertyEditor : public TPropertyEditor {
  ORV_CLASS(TStringsPropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  bool Execute() override;
};

class TPicturePropertyEditor : public TPropertyEditor {
  ORV_CLASS(TPicturePropertyEditor, TPropertyEditor)
public:
  using TPropertyEditor::TPropertyEditor;
  bool Execute() override;
};

// "String List Editor": the lines in a plain-text editor with their count above.
class TfrmStrings : public TForm {
  ORV_CLASS(TfrmStrings, TForm)
public:
  explicit TfrmStrings(TComponent* AOwner);
  TLabel* lblCount() const { return FCount; }
  TMemo* redStrings() const { return FStrings; }
  TButton* btnOK() const { return FOK; }
  TButton* btnCancel() const { return FCancel; }
  TButton* btnClear() const { return FClear; }
  TStrings* Strings() const;

  void redStringsChange(TObject* Sender);
  void btnClearClick(TObject* Sender);

private:
  TLabel* FCount;
  TMemo* FStrings;
  TButton* FOK;
  TButton* FCancel;
  TButton* FClear;
};

// "Picture Editor": the picture scaled into a box, with load, save and clear.
class TfrmPicture : public TForm {
  ORV_CLASS(TfrmPicture, TForm)
public:
  explicit TfrmPicture(TComponent* AOwner);
  ~TfrmPicture() override;
  TPicture* Picture() const { return FPicture; }
  TPanel* pnlImage() const { return FImagePanel; }
  TPaintBox* pntImage() const { return FImage; }
  TButton* btnOK() const { return FOK; }
  TButton* btnCancel() const { return FCancel; }
  TButton* btnLoad() const { return FLoad; }
  TButton* btnSave() const { return FSave; }
  TButton* btnClear() const { return FClear; }
  TOpenDialog* opdImage() const { return FOpen; }
  TSaveDialog* svdImage() const { return FSaveDialog; }
  // Where the picture is drawn in the paint box: its own size, or scaled down to fit,
  // centred.
  TRect ImageRect() const;

  void btnLoadClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void btnClearClick(TObject* Sender);
  void pntImagePaint(TObject* Sender);

private:
  TPicture* FPicture;
  TPanel* FImagePanel;
  TPaintBox* FImage;
  TButton* FOK;
  TButton* FCancel;
  TButton* FLoad;
  TButton* FSave;
  TButton* FClear;
  TOpenDialog* FOpen;
  TSaveDialog* FSaveDialog;
};

}  // namespace orv
