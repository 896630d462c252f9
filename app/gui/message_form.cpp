#include "app/gui/message_form.h"

#include "app/gui/host_form_helpers.h"
#include "app/host_dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls.h"

#include <algorithm>
#include <array>

namespace orv {

ORV_IMPLEMENT_CLASS(TMy, "MessageBox")

namespace {

constexpr int Picture = 60;
constexpr int ClientW = 420;
constexpr int ClientH = 180;
constexpr int TextLeft = 92;

// The three pictures are drawn, so that the form needs no picture files.
void DrawPicture(TBitmap* Bitmap, TMessageImage Kind) {
  Bitmap->SetSize(Picture, Picture);
  TCanvas* c = Bitmap->Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, Picture, Picture));
  c->Pen()->SetWidth(2);
  String mark;
  TColor markColor = clWhite;
  switch (Kind) {
    case miWarning: {
      c->Brush()->SetColor(TColor(0x00D0FF));  // amber
      c->Pen()->SetColor(TColor(0x0080B0));
      const std::array<TPoint, 3> triangle{TPoint{30, 4}, TPoint{57, 54}, TPoint{3, 54}};
      c->Polygon(triangle);
      mark = QStringLiteral("!");
      markColor = clBlack;
      break;
    }
    case miStop: {
      c->Brush()->SetColor(TColor(0x2020D0));  // red
      c->Pen()->SetColor(TColor(0x101080));
      const std::array<TPoint, 8> octagon{TPoint{19, 3},  TPoint{41, 3},  TPoint{57, 19},
                                          TPoint{57, 41}, TPoint{41, 57}, TPoint{19, 57},
                                          TPoint{3, 41},  TPoint{3, 19}};
      c->Polygon(octagon);
      mark = QStringLiteral("X");
      break;
    }
    case miQuestion:
      c->Brush()->SetColor(TColor(0xC06020));  // blue
      c->Pen()->SetColor(TColor(0x803010));
      c->Ellipse(3, 3, 57, 57);
      mark = QStringLiteral("?");
      break;
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(markColor);
  c->Font()->SetSize(22);
  c->Font()->SetStyle({fsBold});
  const int top = Kind == miWarning ? 18 : (Picture - c->TextHeight(mark)) / 2;
  c->TextOut((Picture - c->TextWidth(mark)) / 2, top, mark);
}

}  // namespace

TMy::TMy(TComponent* AOwner) : TForm(AOwner, 0) {
  SetName(QStringLiteral("My"));
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);

  ImageWarning = PlaceControl<TImage>(this, this, "ImageWarning", 16, 16, Picture, Picture);
  DrawPicture(ImageWarning->Picture()->Bitmap(), miWarning);
  ImageStop = PlaceControl<TImage>(this, this, "ImageStop", 16, 16, Picture, Picture);
  DrawPicture(ImageStop->Picture()->Bitmap(), miStop);
  ImageQuestion = PlaceControl<TImage>(this, this, "ImageQuestion", 16, 16, Picture, Picture);
  DrawPicture(ImageQuestion->Picture()->Bitmap(), miQuestion);
  ImageStop->SetVisible(false);
  ImageQuestion->SetVisible(false);

  TitleLabel =
      PlaceControl<TLabel>(this, this, "TitleLabel", TextLeft, 14, ClientW - TextLeft - 14, 44);
  TitleLabel->SetAutoSize(false);
  TitleLabel->SetWordWrap(true);
  TitleLabel->Font()->SetSize(11);
  TitleLabel->Font()->SetStyle({fsBold});
  BodyLabel =
      PlaceControl<TLabel>(this, this, "BodyLabel", TextLeft, 60, ClientW - TextLeft - 14, 64);
  // As tall as its text: the box grows to show all of it (Prepare).
  BodyLabel->SetWordWrap(true);
  BodyLabel->SetAutoSize(true);

  const int top = ClientH - 44;
  Button1 = PlaceControl<TButton>(this, this, "Button1", ClientW - 3 * 96 - 8, top, 88, 30);
  Button2 = PlaceControl<TButton>(this, this, "Button2", ClientW - 2 * 96 - 8, top, 88, 30);
  Button3 = PlaceControl<TButton>(this, this, "Button3", ClientW - 96 - 8, top, 88, 30);
}

void TMy::Prepare(const String& Title, const String& Body, int MessageType) {
  // No caption of its own: the window system would put the program file's name in an empty
  // title bar, so the bar names the program.
  SetCaption(Application->Title());
  TitleLabel->SetCaption(Title);
  BodyLabel->SetCaption(BreakBeforeBackslashes(Body));
  const TMessageBoxLayout layout = MessageBoxLayout(MessageType);
  TButton* buttons[3] = {Button1, Button2, Button3};
  const auto shownButton = [](const TMessageButton& b) { return !b.Caption.isEmpty(); };
  const int shown =
      int(std::count_if(std::begin(layout.Buttons), std::end(layout.Buttons), shownButton));
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    const TMessageButton& b = layout.Buttons[i];
    buttons[i]->SetVisible(!b.Caption.isEmpty());
    buttons[i]->SetCaption(b.Caption);
    buttons[i]->SetModalResult(b.Result);
    // Escape answers Cancel where the box offers it, as users expect of a question; a box with
    // one button (an error's OK) takes Escape as that button.
    buttons[i]->SetCancel(b.Result == mrCancel || (shown == 1 && !b.Caption.isEmpty()));
    buttons[i]->SetDefault(false);
    if (!b.Caption.isEmpty() && first) {
      buttons[i]->SetDefault(true);
      first = false;
    }
  }
  // A long text (a run-time error with its place and NC line) makes the box taller, the
  // buttons staying under it.
  const int height = std::max(ClientH, BodyLabel->Top() + BodyLabel->Height() + 16 + 44);
  SetClientHeight(height);
  for (TButton* button : buttons) button->SetTop(height - 44);
  ImageWarning->SetVisible(layout.Image == miWarning);
  ImageStop->SetVisible(layout.Image == miStop);
  ImageQuestion->SetVisible(layout.Image == miQuestion);
}

int TMy::Mess(const String& Title, const String& Body, int MessageType) {
  Prepare(Title, Body, MessageType);
  const TMessageBoxLayout layout = MessageBoxLayout(MessageType);
  return MessageBoxResult(layout, ShowModal());
}

}  // namespace orv
