#pragma once
// What the find and the replace windows share: placing their controls as designed, the
// direction group, the menu of regular-expression pieces and the height rule.

#include "platform/gui/controls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <initializer_list>

namespace orv {

class TButton;
class TCheckBox;
class TCustomForm;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TRadioGroup;

template <class T>
T* Place(TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  auto* control = new T(Parent);
  control->SetName(QString::fromLatin1(Name));
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

TButton* PlaceButton(TWinControl* Parent, const char* Name, const char* Caption, int Left,
                     int Top, int Width, int Height);
TCheckBox* PlaceCheck(TWinControl* Parent, const char* Name, const char* Caption, int Left,
                      int Top, int Width, const TNotifyEvent& OnClick);
// "&Direction" with "Down" and "Up" in two columns, "Down" chosen.
TRadioGroup* PlaceDirection(TWinControl* Parent, int Left, int Top, int Width, int Height);
void SetDirectionTexts(TRadioGroup* Group, const String& Caption, const String& Down,
                       const String& Up);
// The regular-expression pieces ("Tab Character" ... "0 or 1 Matches"), each item's click
// going to OnClick; ExpressionPiece gives the text an item appends.
TPopupMenu* ExpressionMenu(TComponent* Owner, const TNotifyEvent& OnClick);
String ExpressionPiece(const TMenuItem* Item);
// A form's height for its font: Units eighths of the text height of the alphabet (rounded),
// or Scaled pixels times the screen scale when that is above 1 and Scaled is given.
int FindFormHeight(TCustomForm* Form, int Units, int Scaled);
// The boxes beside labels start clear of the labels' texts, keeping their right edges: a face
// wider than the designed one can make a label's text reach into its box.
void ClearOfLabels(std::initializer_list<TLabel*> Labels, std::initializer_list<TControl*> Boxes);
// A component a designer has just placed (designing, owner neither reading nor loading).
bool IsNewInDesigner(TComponent* Component);

}  // namespace orv
