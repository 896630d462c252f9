#pragma once
// The engine's selection forms: a caption, a label, a drop-down list, an "Ok" button that is
// the default and closes with mrOk and a "Cancel" button that closes with mrCancel. The
// language form asks for the language of a new item, the unit form for the project's main
// unit.

#include "platform/gui/forms.h"

#include <QStringList>

namespace orv {

class TLabel;
class TComboBox;
class TButton;

// A named control placed on a dialog built in code.
template <class T>
T* PlaceControl(TForm* AForm, const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
  auto* control = new T(AForm);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AForm);
  control->SetBounds(ALeft, ATop, AWidth, AHeight);
  return control;
}

class TfmSelectItem : public TForm {
  ORV_CLASS(TfmSelectItem, TForm)
public:
  explicit TfmSelectItem(TComponent* AOwner);

  TLabel* lbSelect() const { return FLabel; }
  TComboBox* cbItems() const { return FItems; }
  TButton* btOk() const { return FOk; }
  TButton* btCancel() const { return FCancel; }

  QStringList Items() const;
  void SetItems(const QStringList& AItems);
  // The chosen entry, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int Value);

private:
  TLabel* FLabel;
  TComboBox* FItems;
  TButton* FOk;
  TButton* FCancel;
};

// Pascal or Basic, the first one chosen whenever the form shows.
class TfmSelectLanguage : public TfmSelectItem {
  ORV_CLASS(TfmSelectLanguage, TfmSelectItem)
public:
  explicit TfmSelectLanguage(TComponent* AOwner);
  // The label asks for the language of AItemName ("unit", "form", "project").
  void SetItemName(const String& AItemName);

protected:
  void DoShow() override;
};

// The project's units, filled by the engine.
class TfmSelectUnit : public TfmSelectItem {
  ORV_CLASS(TfmSelectUnit, TfmSelectItem)
public:
  explicit TfmSelectUnit(TComponent* AOwner);
};

}  // namespace orv
