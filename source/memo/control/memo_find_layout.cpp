/*
 * Builds and adjusts the controls of a find or replace window: buttons, check boxes, the direction
 * group, the expression menu, and the window's height and placement. One static table feeds both
 * ExpressionMenu, which makes an item per row, and ExpressionPiece, which finds the row again by
 * the clicked item's name. The functions keep no state between calls and work only on the controls
 * and lists handed to them.
 */
#include "source/memo/control/memo_find_layout.h"

#include "platform/classes/strings.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_styles.h"

#include <QMenu>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

struct TExpressionPiece {
  const char* Name;
  const char* Caption;
  const char* Text;
};

// Rows appear in the menu in this order. Name is only the lookup key and need not match the
// caption: N0or1matches1 yields "*". Texts are regular-expression source, so the tab row gives a
// backslash and a "t", not a tab character.
constexpr TExpressionPiece ExpressionPieces[] = {
    {"abCharacter1", "Tab Character", "\\t"},
    {"NewLine1", "New Line", "\\n"},
    {"N1", "-", ""},
    {"AnyCharacter1", "Any Character", "."},
    {"CharacterinRange1", "Character in Range", "[]"},
    {"CharacternotinRange1", "Character not in Range", "[^]"},
    {"BeginningofLine1", "Beginning of Line", "^"},
    {"EndofLine1", "End of Line", "$"},
    {"aggedExpression1", "Tagged Expression", "()"},
    {"Or1", "Or", "|"},
    {"N0or1matches1", "0 or More Matches", "*"},
    {"N1orMoreMatches1", "1 or More Matches", "+"},
    {"N0or1Matches2", "0 or 1 Matches", "?"},
};

}  // namespace

TButton* PlaceButton(TWinControl* Parent, const char* Name, const char* Caption, int Left,
                     int Top, int Width, int Height) {
  auto* button = Place<TButton>(Parent, Name, Left, Top, Width, Height);
  button->SetCaption(QString::fromLatin1(Caption));
  return button;
}

TCheckBox* PlaceCheck(TWinControl* Parent, const char* Name, const char* Caption, int Left,
                      int Top, int Width, const TNotifyEvent& OnClick) {
  auto* box = Place<TCheckBox>(Parent, Name, Left, Top, Width, 17);
  box->SetCaption(QString::fromLatin1(Caption));
  box->OnClick = OnClick;
  return box;
}

TRadioGroup* PlaceDirection(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* group = Place<TRadioGroup>(Parent, "DirGroup", Left, Top, Width, Height);
  group->SetColumns(2);
  SetDirectionTexts(group, QStringLiteral("&Direction"), QStringLiteral("Down"),
                    QStringLiteral("Up"));
  group->SetItemIndex(0);
  return group;
}

void SetDirectionTexts(TRadioGroup* Group, const String& Caption, const String& Down,
                       const String& Up) {
  Group->SetCaption(Caption);
  // Read before Clear, because emptying the items can lose the choice. It is put back after both
  // texts are in, so a change of language keeps "Up" chosen; with nothing chosen, the first item
  // is taken.
  const int index = Group->ItemIndex();
  TStrings* items = Group->Items();
  items->BeginUpdate();
  items->Clear();
  items->Add(Down);
  items->Add(Up);
  items->EndUpdate();
  Group->SetItemIndex(index < 0 ? 0 : index);
}

TPopupMenu* ExpressionMenu(TComponent* Owner, const TNotifyEvent& OnClick) {
  auto* menu = new TPopupMenu(Owner);
  menu->SetName(QStringLiteral("PopupMenu1"));
  for (const TExpressionPiece& piece : ExpressionPieces) {
    auto* item = new TMenuItem(Owner);
    item->SetName(QString::fromLatin1(piece.Name));
    item->SetCaption(QString::fromLatin1(piece.Caption));
    // The separator row has an empty Text and so gets no click handler.
    if (*piece.Text) item->OnClick = OnClick;
    menu->Items()->Add(item);
  }
  return menu;
}

String ExpressionPiece(const TMenuItem* Item) {
  // Matches on the item's name, not its caption, so captions may be translated but renamed items
  // yield an empty text.
  for (const TExpressionPiece& piece : ExpressionPieces)
    if (Item->Name() == QLatin1String(piece.Name)) return QString::fromLatin1(piece.Text);
  return {};
}

int FindFormHeight(TCustomForm* Form, int Units, int Scaled) {
  const double scale = GetControlDpiScale(Form, Form->Canvas());
  // With a scale of 1.25, a Scaled of 200 gives 250. A Scaled of 0 falls through to the font
  // measurement at any scale.
  if (scale > 1.0 && Scaled > 0) return int(std::lround(Scaled * scale));
  // The average character height of the form's font: the text of the alphabet.
  TCanvas* c = Form->Canvas();
  // The canvas must carry the form's font before measuring, or the height would follow whatever
  // font was last set on it.
  c->Font()->Assign(Form->Font());
  const int h = c->TextHeight(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding 4 before dividing by 8 rounds to nearest: 100 units at a text height of 13 give 1304 /
  // 8 = 163.
  return (Units * h + 4) / 8;
}

void ClearOfLabels(std::initializer_list<TLabel*> Labels, std::initializer_list<TControl*> Boxes) {
  int right = 0;
  for (TLabel* label : Labels) right = std::max(right, label->Left() + label->Width());
  const int left = right + 4;
  for (TControl* box : Boxes) {
    // With labels ending at 60, left is 64: a box at 50, 100 wide, moves by 14 and becomes 86
    // wide, still ending at 150. Boxes already at 64 or beyond stay put.
    const int shift = left - box->Left();
    if (shift > 0) box->SetBounds(left, box->Top(), box->Width() - shift, box->Height());
  }
}

bool IsNewInDesigner(TComponent* Component) {
  const TComponent* owner = Component->Owner();
  return Component->ComponentState().Contains(csDesigning) &&
         !(owner && (owner->ComponentState().Contains(csReading) ||
                     owner->ComponentState().Contains(csLoading)));
}

void RememberText(TStringList* List, const String& Text) {
  if (Text.isEmpty()) return;
  // The spelling stored first wins: after "Foo", a search for "foo" adds nothing.
  for (int i = 0; i < List->Count(); ++i)
    if (List->Strings(i).compare(Text, Qt::CaseInsensitive) == 0) return;
  List->Add(Text);
}

void ShowFindWindow(TCustomForm* Window, TComponent* Owner, TFormBorderStyle BorderStyle,
                    TPosition Position) {
  Window->SetBorderStyle(BorderStyle);
  Window->SetPosition(Position);
  // The popup parent is set before Show; for an owner that is not a form, the window's popup
  // settings stay untouched.
  if (auto* form = Is<TCustomForm>(Owner)) {
    Window->SetPopupMode(pmExplicit);
    Window->SetPopupParent(form);
  }
  Window->Show();
}

}  // namespace orv
