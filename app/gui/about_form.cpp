/*
 * Builds the About dialog in its constructor, at fixed coordinates in a client area 360 wide and
 * 236 high. The texts come from AboutTexts, given the product's file version. The two link labels
 * show plain text; their click handlers turn that caption into an address and pass it to
 * FOpenAddress. That callback gets its default before the handlers are bound, so they call it
 * without a test.
 */
#include "app/gui/about_form.h"

#include "app/about_box.h"
#include "app/gui/host_form_helpers.h"
#include "app/gui/host_message_box.h"
#include "app/product_info.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls.h"

#include <QCoreApplication>

namespace orv {

ORV_IMPLEMENT_CLASS(TAboutBoxWL, "AboutBox")

namespace {

constexpr int AboutClientW = 360;
constexpr int LogoSize = 64;

// The product's logo: a blue disc with the initial, drawn so that no picture file is needed.
void DrawLogo(TBitmap* Bitmap) {
  Bitmap->SetSize(LogoSize, LogoSize);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect(0, 0, LogoSize, LogoSize));
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetWidth(2);
  c->Brush()->SetColor(TColor(0xC06020));
  // The inset of 2 leaves room for the 2-pixel white outline: the disc's box runs from 2 to 62 in
  // the 64-pixel bitmap.
  c->Ellipse(2, 2, LogoSize - 2, LogoSize - 2);
  c->Font()->SetColor(clWhite);
  c->Font()->SetSize(26);
  c->Font()->SetStyle({fsBold});
  // A clear brush lets the disc show around the letter instead of a filled text background.
  c->Brush()->SetStyle(bsClear);
  const String initial = QStringLiteral("Q");
  // Measured with the font set above, so the font must come first: a letter 30 wide starts at (64
  // - 30) / 2 = 17.
  c->TextOut((LogoSize - c->TextWidth(initial)) / 2, (LogoSize - c->TextHeight(initial)) / 2,
             initial);
}

TLabel* AboutLabel(TAboutBoxWL* Form, const char* Name, int Top, const String& Text,
                   TColor Color = clWhite) {
  // The width is 360 - 108 = 252, so a label runs from 96 to 348 and leaves 12 pixels at the
  // right.
  auto* label = PlaceControl<TLabel>(Form, Form, Name, 96, Top, AboutClientW - 108, 18);
  label->SetAutoSize(false);
  label->SetTransparent(true);
  label->Font()->SetColor(Color);
  label->SetCaption(Text);
  return label;
}

}  // namespace

TAboutBoxWL::TAboutBoxWL(TComponent* AOwner, TOpenAddress OpenAddress)
    : TForm(AOwner, 0), FOpenAddress(std::move(OpenAddress)) {
  // An empty std::function throws when called, so the default stands in here; it ignores
  // Maximised.
  if (!FOpenAddress)
    FOpenAddress = [](const String& Address, bool /*Maximised*/) {
      ShellOpen(Address, String(), String(), 0);
    };
  const TAboutTexts texts = AboutTexts(ProductInfo().FileVersion);
  SetName(QStringLiteral("AboutBoxWL"));
  SetCaption(texts.Caption);
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(AboutClientW);
  SetClientHeight(236);
  SetColor(clBlack);
  OnClose = Bind<&TAboutBoxWL::FormClose>(this);

  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 0, 0, AboutClientW, 30);
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(30);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetColor(clBlack);
  Panel1->SetCaption(String());

  // Owned by the form but parented to Panel1, so alClient fills the title strip, not the whole
  // box.
  Label1 = PlaceControl<TLabel>(this, Panel1, "Label1", 0, 4, AboutClientW, 24);
  Label1->SetAutoSize(false);
  Label1->SetAlign(alClient);
  Label1->SetAlignment(taCenter);
  Label1->SetLayout(tlCenter);
  Label1->SetTransparent(true);
  Label1->Font()->SetColor(clWhite);
  Label1->Font()->SetSize(13);
  Label1->Font()->SetStyle({fsBold});
  Label1->SetCaption(texts.ProductName);

  Image1 = PlaceControl<TImage>(this, this, "Image1", 16, 44, LogoSize, LogoSize);
  DrawLogo(Image1->Picture()->Bitmap());
  Image2 = PlaceControl<TImage>(this, this, "Image2", 16, 120, LogoSize, LogoSize);
  Image2->SetVisible(false);

  Label4 = AboutLabel(this, "Label4", 44, texts.Version);
  Label2 = AboutLabel(this, "Label2", 72, texts.Support);
  Label3 = AboutLabel(this, "Label3", 94, texts.Address);
  EmailLink = AboutLabel(this, "EmailLink", 126, texts.Email, TColor(0xFFC080));
  BuyAnchor = AboutLabel(this, "BuyAnchor", 148, texts.Web, TColor(0xFFC080));
  for (TLabel* link : {EmailLink, BuyAnchor}) {
    link->SetCursor(crHandPoint);
    link->Font()->SetStyle({fsUnderline});
  }
  EmailLink->OnClick = Bind<&TAboutBoxWL::EmailLinkClick>(this);
  BuyAnchor->OnClick = Bind<&TAboutBoxWL::BuyAnchorClick>(this);

  BitBtn1 = PlaceControl<TBitBtn>(this, this, "BitBtn1", (AboutClientW - 90) / 2, 192, 90, 30);
  BitBtn1->SetKind(bkOK);
  // Its only button: Escape closes the box as well, as it does every dialog.
  BitBtn1->SetCancel(true);
}

void TAboutBoxWL::EmailLinkClick(TObject* /*Sender*/) {
  // The caption is read at the click, so the label's text must remain a bare mail address.
  FOpenAddress(AboutMailUrl(EmailLink->Caption()), false);
}

void TAboutBoxWL::BuyAnchorClick(TObject* /*Sender*/) {
  FOpenAddress(AboutWebUrl(BuyAnchor->Caption()), true);
}

void TAboutBoxWL::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  // Handles the events already queued before the close goes on; Action is left as it came.
  QCoreApplication::processEvents();
}

}  // namespace orv
