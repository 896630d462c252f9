// Exhibits of the controls and forms units: aligned containers on a form with its menu bar, a
// disabled control, a scroll box with its own scroll bars, and a hint window.

#include "tools/gallery/gallery.h"

#include "platform/gui/custom_hints.h"
#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include <QMenu>  // before menus.h, which keeps QPointer<QMenu>

#include "platform/gui/menus.h"

namespace {

using namespace orv;

// A framed container with a centred caption, the look the platform's panels have.
class TExhibitPanel : public TCustomControl {
  ORV_CLASS(TExhibitPanel, TCustomControl)
public:
  explicit TExhibitPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    InitColor(clBtnFace, false);
    Brush()->SetColor(clBtnFace);
  }

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    c->Font()->Assign(Font());
    DrawControlText(c, r, Caption(), Enabled(), {tfCenter, tfVerticalCenter, tfSingleLine});
  }
};

TExhibitPanel* AddPanel(TWinControl* Parent, TAlign Align, int Size, const char* Caption,
                        TColor Color = clBtnFace) {
  auto* p = new TExhibitPanel(Parent->Owner() ? Parent->Owner() : Parent);
  p->SetBounds(0, 0, Size, Size);
  p->SetCaption(QString::fromLatin1(Caption));
  p->SetColor(Color);
  p->SetAlign(Align);
  p->SetParent(Parent);
  return p;
}

}  // namespace

ORV_IMPLEMENT_CLASS(TExhibitPanel, "Gallery")

ORV_EXHIBIT(form_aligned_panels) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Aligned panels"));
  form->SetBounds(0, 0, 420, 300);
  auto* menu = new TMainMenu(form);
  for (const char* caption : {"&File", "&Edit", "&Run", "&Help"}) {
    auto* item = new TMenuItem(form);
    item->SetCaption(QString::fromLatin1(caption));
    menu->Items()->Add(item);
  }
  form->SetMenu(menu);
  AddPanel(form, alTop, 40, "alTop", clSkyBlue);
  AddPanel(form, alBottom, 30, "alBottom (disabled)")->SetEnabled(false);
  AddPanel(form, alLeft, 90, "alLeft", clMoneyGreen);
  AddPanel(form, alRight, 90, "alRight", clCream);
  TExhibitPanel* client = AddPanel(form, alClient, 10, "");
  TExhibitPanel* inner = AddPanel(client, alNone, 10, "anchored");
  inner->SetBounds(20, 20, 120, 50);
  inner->SetAnchors({akLeft, akTop, akRight});
  form->SetBounds(0, 0, 520, 340);  // anchors and alignment follow the resize
  return form->Widget();
}

ORV_EXHIBIT(form_scroll_box) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Scroll box"));
  form->SetBounds(0, 0, 300, 220);
  auto* box = new TScrollBox(form);
  box->SetAlign(alClient);
  box->SetParent(form);
  for (int i = 0; i < 6; ++i) {
    TExhibitPanel* p = AddPanel(box, alNone, 10, "item");
    p->SetCaption(QStringLiteral("Item %1").arg(i + 1));
    p->SetBounds(10 + 60 * i, 10 + 40 * i, 120, 30);
  }
  box->VertScrollBar()->SetPosition(40);
  return form->Widget();
}

ORV_EXHIBIT(hint_window) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 260, 60);
  auto* hint = new THintWindow(form);
  const String text = QStringLiteral("Runs the script once on the current line");
  TRect r = hint->CalcHintRect(240, text);
  hint->SetCaption(text);
  hint->SetBounds(0, 0, r.Width(), r.Height());
  return hint->Widget();
}

// A hint component's windows: the plain box with title and description, and the balloon with
// its stem, below the spot and (at the bottom of the screen) above it.
ORV_EXHIBIT(custom_hint) {
  auto* hint = Scope.Own(new TCustomHint(nullptr));
  hint->SetTitle(QStringLiteral("Renumber"));
  hint->SetDescription(QStringLiteral("Gives the blocks new N numbers in steps of 10"));
  TCustomHintWindow* window = hint->HintWindow();
  window->AutoSize();
  window->PositionAt(TPoint{40, 40});
  return window->Widget();
}

ORV_EXHIBIT(balloon_hint) {
  auto* hint = Scope.Own(new TBalloonHint(nullptr));
  hint->SetTitle(QStringLiteral("Feed rate"));
  hint->SetDescription(QStringLiteral("F is missing before the first G01"));
  TCustomHintWindow* window = hint->HintWindow();
  window->AutoSize();
  window->PositionAt(TPoint{60, 40});
  return window->Widget();
}

ORV_EXHIBIT(balloon_hint_above) {
  auto* hint = Scope.Own(new TBalloonHint(nullptr));
  hint->SetDescription(QStringLiteral("Tool T5 is not in the magazine"));
  TCustomHintWindow* window = hint->HintWindow();
  window->AutoSize();
  const TRect area = Screen->WorkAreaRect();
  window->PositionAt(TPoint{area.Left + 80, area.Bottom - 5});
  return window->Widget();
}
