#pragma once
// The About box: product name, version, the maker's support line, address, mail and web links
// on black, the logo and an OK button.

#include "platform/gui/forms.h"

#include <functional>

namespace orv {

class TLabel;
class TImage;
class TPanel;
class TBitBtn;

class TAboutBoxWL : public TForm {
  ORV_CLASS(TAboutBoxWL, TForm)
public:
  // Opens an address through the desktop; maximised asks for a maximised window.
  using TOpenAddress = std::function<void(const String& Address, bool Maximised)>;

  // Without OpenAddress the links go to the desktop's shell.
  explicit TAboutBoxWL(TComponent* AOwner, TOpenAddress OpenAddress = {});

  TLabel* Label1;     // product name
  TLabel* Label4;     // version
  TLabel* Label2;     // support line
  TLabel* Label3;     // address
  TLabel* EmailLink;
  TLabel* BuyAnchor;
  TImage* Image1;  // logo
  TImage* Image2;  // hidden
  TPanel* Panel1;
  TBitBtn* BitBtn1;

private:
  void EmailLinkClick(TObject* Sender);
  void BuyAnchorClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  TOpenAddress FOpenAddress;
};

}  // namespace orv
