#pragma once
// What the find and the replace windows share: placing their controls as designed, the
// direction group, the menu of regular-expression pieces and the height rule.

#include "platform/gui/controls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <initializer_list>
#include <utility>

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
// Adds Text to List unless it is empty or the list holds it already (letter case aside).
void RememberText(TStringList* List, const String& Text);
// Shows a prepared find or replace window, modeless, above its owner's form when it has one.
void ShowFindWindow(TCustomForm* Window, TComponent* Owner, TFormBorderStyle BorderStyle,
                    TPosition Position);

// The option a clicked box stands for follows the box.
template <class TOptions, class TOption, size_t N>
void TakeBoxOption(TOptions& Options, const std::pair<TCheckBox*, TOption> (&Boxes)[N],
                   TObject* Sender) {
  for (const auto& [box, option] : Boxes)
    if (box == Sender) {
      if (box->Checked()) Options.Include(option);
      else Options.Exclude(option);
    }
}

// The down option follows the direction group's first item (ItemIndex 0).
template <class TOptions, class TOption>
void TakeDirection(TOptions& Options, TOption Down, int ItemIndex) {
  if (ItemIndex == 0) Options.Include(Down);
  else Options.Exclude(Down);
}

// A window's button as its dialog's options enable and show it, with its caption.
template <class TOption, class TVisible>
struct TFindButtonSetup {
  TButton* Button;
  TOption Enabled;
  TVisible Visible;
  String Caption;
};

template <class TOptions, class TVisibleOptions, class TOption, class TVisible, size_t N>
void SetUpButtons(const TOptions& Options, const TVisibleOptions& Visible,
                  const TFindButtonSetup<TOption, TVisible> (&Buttons)[N]) {
  for (const auto& b : Buttons) {
    b.Button->SetEnabled(Options.Contains(b.Enabled));
    b.Button->SetVisible(Visible.Contains(b.Visible));
    b.Button->SetCaption(b.Caption);
  }
}

}  // namespace orv
