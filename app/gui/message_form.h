#pragma once
// The host's message form: a picture (warning, stop or question), a bold title, a body that
// wraps, and one of five button sets on three places (left, middle, right).

#include "platform/gui/forms.h"

namespace orv {

class TImage;
class TLabel;
class TButton;

class TMy : public TForm {
  ORV_CLASS(TMy, TForm)
public:
  explicit TMy(TComponent* AOwner);

  TImage* ImageWarning;
  TImage* ImageStop;
  TImage* ImageQuestion;
  TLabel* TitleLabel;
  TLabel* BodyLabel;
  TButton* Button1;  // left
  TButton* Button2;  // middle
  TButton* Button3;  // right

  // Sets the texts, buttons and picture of the message type without showing the form.
  void Prepare(const String& Title, const String& Body, int MessageType);
  // Prepares and shows the form modally: the pressed button's result, Cancel when the window
  // was closed otherwise.
  int Mess(const String& Title, const String& Body, int MessageType);
};

}  // namespace orv
