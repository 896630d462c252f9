// Exhibits of the list controls: plain, multi-select, owner-drawn and multi-column list boxes,
// and a combo box of each style.

#include "tools/gallery/gallery.h"

#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"

namespace {

using namespace orv;

// The array is zero-based, so item 3, selected in the plain list below, is "S1200 M03".
const char* const ProgramLines[] = {"%", "O1000 (FACE)", "G90 G54 G00 X0 Y0", "S1200 M03",
                                    "G01 Z-1.0 F100", "X50.0", "Y50.0", "G00 Z5.0", "M30", "%"};

// Takes the full bounds and no caption, unlike a helper for captioned controls, so it serves list
// boxes and combo boxes alike.
template <class T>
T* Place(TForm* Form, int Left, int Top, int Width, int Height) {
  auto* c = new T(Form);
  c->SetParent(Form);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// Tool rows: a colour swatch by tool number, then the text.
struct TToolPainter : TObject {
  // Handles drawing for the tools list box and the owner-drawn combo box, which is why Control is
  // cast to the base class they share; a control of another kind must not be bound to it. The row
  // is first filled with the brush found on entry.
  void Draw(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
    auto* list = static_cast<TCustomListControl*>(Control);
    TCanvas* c = list->Canvas();
    c->FillRect(Rect);
    static const TColor swatches[] = {clRed, clGreen, clBlue, clOlive, clPurple};
    // The row's own brush colour is kept and put back after the swatch, so that the text and later
    // drawing on this canvas don't take the swatch's colour.
    const TColor brush = c->Brush()->Color();
    // The colour follows the row index, not the text: "T3 tap M10" is row 2 in the list box and
    // gets blue, but row 4 in the combo box and gets purple. Row 5 would start again at red.
    c->Brush()->SetColor(swatches[Index % 5]);
    // In a row 20 high the swatch is 14 wide and 16 high, and the text starts 6 to the right of
    // it. The orv:: prefix is needed because the parameter Rect hides the function.
    c->FillRect(orv::Rect(Rect.Left + 2, Rect.Top + 2, Rect.Left + 16, Rect.Bottom - 2));
    c->Brush()->SetColor(brush);
    c->TextOut(Rect.Left + 22, Rect.Top + 2, list->Items()->Strings(Index));
    (void)State;
  }
};

}  // namespace

ORV_EXHIBIT(stdctrls_lists) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  // Static because the handlers keep its address and the controls are still drawn after this
  // function has returned.
  static TToolPainter painter;
  form->SetCaption(QStringLiteral("Lists"));
  form->SetBounds(0, 0, 560, 330);
  auto* plain = Place<TListBox>(form, 10, 10, 160, 140);
  for (const char* line : ProgramLines) plain->Items()->Add(QString::fromLatin1(line));
  plain->SetItemIndex(3);
  auto* multi = Place<TListBox>(form, 180, 10, 120, 140);
  for (const char* line : {"X axis", "Y axis", "Z axis", "A axis", "B axis", "C axis"})
    multi->Items()->Add(QString::fromLatin1(line));
  // Multiple selection is turned on first, since a single-selection list can't hold the three rows
  // X, Z and A selected below.
  multi->SetMultiSelect(true);
  multi->SetSelected(0, true);
  multi->SetSelected(2, true);
  multi->SetSelected(3, true);
  auto* tools = Place<TListBox>(form, 310, 10, 230, 140);
  tools->SetStyle(lbOwnerDrawFixed);
  tools->SetItemHeight(20);
  for (const char* line : {"T1 face mill 50", "T2 drill 8.5", "T3 tap M10", "T4 end mill 12",
                           "T5 chamfer 90"})
    tools->Items()->Add(QString::fromLatin1(line));
  tools->OnDrawItem = Bind<&TToolPainter::Draw>(&painter);
  tools->SetItemIndex(1);
  auto* columns = Place<TListBox>(form, 10, 160, 290, 80);
  columns->SetColumns(3);
  for (int i = 1; i <= 14; ++i) columns->Items()->Add(QStringLiteral("N%1").arg(i * 10));
  struct TStyleRow {
    TComboBoxStyle Style;
    const char* Text;
  };
  // The combo boxes stand 34 apart, at tops 160, 194, 228 and 262.
  int top = 160;
  for (const TStyleRow& row : {TStyleRow{csDropDown, "F1200"}, TStyleRow{csSimple, "S800"},
                               TStyleRow{csDropDownList, "Inch"},
                               TStyleRow{csOwnerDrawFixed, "T3 tap M10"}}) {
    auto* combo = Place<TComboBox>(form, 310, top, 230, 22);
    combo->SetStyle(row.Style);
    for (const char* item : {"Metric", "Inch", "F1200", "S800", "T3 tap M10"})
      combo->Items()->Add(QString::fromLatin1(item));
    if (row.Style == csOwnerDrawFixed) {
      combo->SetItemHeight(20);
      combo->OnDrawItem = Bind<&TToolPainter::Draw>(&painter);
    }
    // The text is set after the items are added, so that a style that allows no free text can find
    // it among them: "Inch" is item 1.
    combo->SetText(QString::fromLatin1(row.Text));
    top += 34;
  }
  return form->Widget();
}
