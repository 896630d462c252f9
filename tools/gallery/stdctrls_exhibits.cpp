// Exhibits of the standard controls: a dialog with labels, edits (one a password), a memo,
// check boxes in their three states, a radio group and push buttons, one of them disabled.

#include "tools/gallery/gallery.h"

#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

namespace {

using namespace orv;

// Form is both owner and parent, so the control's lifetime and its place on the screen both hang
// on it. The new control is returned so that a call can go straight on to one more setter. T needs
// a SetCaption even where no caption is passed, since the call is compiled for each T.
template <class T>
T* Place(TForm* Form, int Left, int Top, const char* Caption = nullptr) {
  auto* c = new T(Form);
  c->SetParent(Form);
  c->SetLeft(Left);
  c->SetTop(Top);
  // Without a caption argument the control keeps the one it was made with, as the edits and the
  // memo do.
  if (Caption) c->SetCaption(QString::fromUtf8(Caption));
  return c;
}

}  // namespace

ORV_EXHIBIT(stdctrls_dialog) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Feed settings"));
  form->SetBounds(0, 0, 420, 290);
  Place<TLabel>(form, 12, 15, "&Feed rate:");
  Place<TEdit>(form, 100, 12)->SetText(QStringLiteral("F1200"));
  Place<TLabel>(form, 12, 45, "Password:");
  auto* secret = Place<TEdit>(form, 100, 42);
  secret->SetPasswordChar(u'*');
  secret->SetText(QStringLiteral("secret"));
  // The text stays empty here, because a hint shows only while an edit has no text.
  auto* hint = Place<TEdit>(form, 100, 72);
  hint->SetTextHint(QStringLiteral("Tool number"));
  auto* memo = Place<TMemo>(form, 12, 104);
  memo->SetScrollBars(ssVertical);
  for (const char* line : {"%", "O1000 (FACE)", "G90 G54 G00 X0 Y0", "S1200 M03",
                           "G01 Z-1.0 F100", "X50.0", "Y50.0", "M30", "%"})
    memo->Lines()->Add(QString::fromLatin1(line));
  auto* metric = Place<TCheckBox>(form, 240, 12, "Metric");
  metric->SetChecked(true);
  Place<TCheckBox>(form, 240, 34, "Coolant");
  auto* gray = Place<TCheckBox>(form, 240, 56, "Mixed");
  // Together with Metric, which is checked, and Coolant, left unchecked, this gives the third
  // state.
  gray->SetAllowGrayed(true);
  gray->SetState(cbGrayed);
  Place<TRadioButton>(form, 240, 104, "Absolute (G90)")->SetChecked(true);
  Place<TRadioButton>(form, 240, 126, "Incremental (G91)")->SetWidth(150);
  auto* right = Place<TLabel>(form, 240, 160, "Right-aligned label");
  // Automatic sizing goes off before the bounds are set; otherwise the label would shrink to its
  // text and right alignment would have no room to show. The new bounds replace the placed left of
  // 240, so the text ends at 200 + 200 = 400.
  right->SetAutoSize(false);
  right->SetBounds(200, 160, 200, 17);
  right->SetAlignment(taRightJustify);
  auto* ok = Place<TButton>(form, 160, 225, "OK");
  ok->SetDefault(true);
  Place<TButton>(form, 245, 225, "Cancel")->SetCancel(true);
  Place<TButton>(form, 330, 225, "Help")->SetEnabled(false);
  return form->Widget();
}
