#pragma once
// Building the designer's dialogs in code: a control placed on a parent, a modal-result
// button, a fixed dialog frame.

#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

namespace orv::designer_forms {

template <class T>
T* Place(TWinControl* AParent, TComponent* AOwner, const char* AName, int ALeft, int ATop,
         int AWidth, int AHeight) {
  auto* control = new T(AOwner);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AParent);
  control->SetBounds(ALeft, ATop, AWidth, AHeight);
  return control;
}

// The same with the bounds set before it joins its parent: a tool bar puts a button that joins
// it after the buttons left of it.
template <class T>
T* PlaceOnBar(TWinControl* ABar, TComponent* AOwner, const char* AName, int ALeft, int AWidth,
              int AHeight) {
  auto* control = new T(AOwner);
  control->SetName(QString::fromLatin1(AName));
  control->SetBounds(ALeft, 0, AWidth, AHeight);
  control->SetParent(ABar);
  return control;
}

// A 75 x 25 button on the form; mrOk makes it the default button, mrCancel the cancel one.
inline TButton* PlaceButton(TForm* AForm, const char* AName, const char* ACaption, int ALeft,
                            int ATop, TModalResult AResult) {
  auto* button = Place<TButton>(AForm, AForm, AName, ALeft, ATop, 75, 25);
  button->SetCaption(QString::fromUtf8(ACaption));
  button->SetModalResult(AResult);
  if (AResult == mrOk) button->SetDefault(true);
  if (AResult == mrCancel) button->SetCancel(true);
  return button;
}

inline void SetupDialog(TForm* AForm, const char* ACaption, int AWidth, int AHeight) {
  AForm->SetBorderStyle(bsDialog);
  AForm->SetPosition(poScreenCenter);
  AForm->SetCaption(QString::fromUtf8(ACaption));
  AForm->SetClientWidth(AWidth);
  AForm->SetClientHeight(AHeight);
}

}  // namespace orv::designer_forms
