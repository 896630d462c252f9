/*
 * Draws the completion list and the parameter hint and turns input on the list into a chosen
 * entry. Once the items are filled, Measure has to run before AutoAdaptWidth or Paint, which rely
 * on the prefix width it leaves behind. Keys, clicks and resizing all go through SetItemIndex,
 * which also scrolls, while the wheel moves the top row alone. The hint takes three text parts
 * through SetParts, and Extent and Paint walk them with the same bold rule.
 */
#include "source/memo/control/memo_popups.h"

#include "platform/classes/strings.h"
#include "platform/gui/imglist.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/control/memo_images.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TMemoCompletion, "ScrMemo")
ORV_IMPLEMENT_CLASS(TMemoParameterHint, "ScrMemo")

namespace {

// The longest diagonal in Paint reaches 2 + 9 = 11 pixels in from the edge, so the drawing stays
// inside the 12 that react to the mouse.
constexpr int GripSize = 12;
constexpr int ImageSpace = 22;  // a kind picture and its gap

TFontStyles Bold() {
  TFontStyles bold;
  bold.Include(fsBold);
  return bold;
}

// "procedure Name(A: Integer)" -> "procedure " and "Name(A: Integer)".
void SplitKind(const String& Entry, String& Kind, String& Text) {
  // Only the first blank splits, and it stays with the kind, so the gap is measured with the
  // prefix. An entry whose name part holds blanks needs a kind in front.
  const int blank = int(Entry.indexOf(u' '));
  if (blank >= 0) {
    Kind = Entry.left(blank + 1);
    Text = Entry.mid(blank + 1);
  } else {
    Kind.clear();
    Text = Entry;
  }
}

// Where the bold name of an entry ends: before "(", else "[", else ":".
int NameEnd(const String& Text) {
  // The order of these characters counts, not their place in the text: "Items[I: Integer]: String"
  // has no "(", so its name ends at "[" after 5 characters. With none of them the whole text is
  // the name.
  for (QChar c : {QChar(u'('), QChar(u'['), QChar(u':')})
    if (const int i = int(Text.indexOf(c)); i >= 0) return i;
  return int(Text.size());
}

// The object slot holds the kind number itself, not a pointer to anything, so it must never be
// dereferenced or freed.
int KindOf(const TStringList* Items, int Index) {
  return int(reinterpret_cast<intptr_t>(Items->Objects(Index)));
}

// The picture of a kind in the kind image list, -1 for none.
int KindImage(int Kind) {
  // Kind numbers are not picture indexes: kind 1 gives ciVariable, which is 0. Functions (5) and
  // procedures (6) share one picture.
  switch (Kind) {
    case 1: return ciVariable;
    case 2: return ciProperty;
    case 3: return ciEvent;
    case 4: return ciMethod;
    case 5:
    case 6: return ciProcedure;
    default: return -1;
  }
}

void ApplyFont(TCanvas* C, const TMemoFontSettings& F) {
  C->Font()->SetName(F.Name);
  C->Font()->SetSize(F.Size);
  C->Font()->SetColor(TColor(F.Color));
  C->Font()->SetStyle(FontStylesOf(F.Style));
}

}  // namespace

// ---- the completion list ---------------------------------------------------------------------

TMemoCompletion::TMemoCompletion(TScrCustomMemo* Memo)
    : TCustomControl(nullptr), FMemo(Memo), FItems(std::make_unique<TStringList>()) {
  SetVisible(false);
  SetTabStop(false);
}

// Defined here because the header only forward-declares TStringList, and unique_ptr needs the full
// type to delete it.
TMemoCompletion::~TMemoCompletion() = default;

int TMemoCompletion::Count() const { return FItems->Count(); }
String TMemoCompletion::Item(int Index) const { return FItems->Strings(Index); }

int TMemoCompletion::VisibleItems() const {
  // The 2 is the frame. Height 100 with rows of 16 gives 98 / 16 = 6 whole rows; a very low window
  // still counts as one row.
  return std::max(1, (Height() - 2) / std::max(1, FItemHeight));
}

void TMemoCompletion::Measure() {
  TCanvas* c = Canvas();
  ApplyFont(c, FMemo->Settings().AutoCompletion.Font);
  FItemHeight = std::max(16, c->TextHeight(QStringLiteral("h_")) + 1);
  // Starts again at zero so that the prefix column can shrink when the items change.
  FIdentifierWidth = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    String kind, text;
    SplitKind(FItems->Strings(i), kind, text);
    if (!kind.isEmpty()) FIdentifierWidth = std::max(FIdentifierWidth, c->TextWidth(kind));
  }
}

int TMemoCompletion::AutoAdaptWidth() {
  TCanvas* c = Canvas();
  ApplyFont(c, FMemo->Settings().AutoCompletion.Font);
  int widest = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    String kind, text;
    SplitKind(FItems->Strings(i), kind, text);
    // Counts the widest prefix, not this entry's own, because Paint starts the names of all
    // prefixed entries in one column.
    int w = kind.isEmpty() ? 0 : FIdentifierWidth;
    const int end = NameEnd(text);
    c->Font()->SetStyle(Bold());
    w += c->TextWidth(text.left(end));
    c->Font()->SetStyle({});
    w += c->TextWidth(text.mid(end));
    widest = std::max(widest, w);
  }
  const int scrollBar = 16;
  // The 20 is ImageSpace less the 2-pixel indent used without pictures. A widest entry of 150
  // gives 194 with pictures and 174 without.
  return scrollBar + widest + 28 - (FMemo->Settings().AutoCompletion.ShowImages ? 0 : 20);
}

void TMemoCompletion::SetItemIndex(int Value) {
  if (FItems->Count() == 0) {
    FItemIndex = -1;
    return;
  }
  FItemIndex = std::clamp(Value, 0, FItems->Count() - 1);
  const int visible = VisibleItems();
  // Scrolls just far enough to show the entry: with 5 visible rows and the top at 0, index 7 moves
  // the top to 7 - 5 + 1 = 3.
  if (FItemIndex < FTopIndex) FTopIndex = FItemIndex;
  if (FItemIndex >= FTopIndex + visible) FTopIndex = FItemIndex - visible + 1;
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems->Count() - visible));
  Invalidate();
}

bool TMemoCompletion::HandleKey(uint16_t Key) {
  switch (Key) {
    case VK_UP: SetItemIndex(FItemIndex - 1); return true;
    case VK_DOWN: SetItemIndex(FItemIndex + 1); return true;
    case VK_PRIOR: SetItemIndex(FItemIndex - VisibleItems()); return true;
    case VK_NEXT: SetItemIndex(FItemIndex + VisibleItems()); return true;
    case VK_HOME:
    case VK_END: return false;  // the caret's
    default: return false;
  }
}

TRect TMemoCompletion::GripRect() const {
  const TRect r = ClientRect();
  return TRect(r.Right - GripSize, r.Bottom - GripSize, r.Right, r.Bottom);
}

void TMemoCompletion::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const TMemoCompletionSettings& s = FMemo->Settings().AutoCompletion;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(TColor(s.Color));
  c->FillRect(r);
  TCustomImageList* images = FMemo->AutoCompletionListImages();
  // A list supplied by the host goes before the built-in pictures; it may hold fewer of them,
  // hence the check against Count below.
  if (!images) images = FMemo->Images().Completion.get();
  const int visible = VisibleItems();
  for (int i = FTopIndex; i < FItems->Count() && i - FTopIndex < visible; ++i) {
    const TRect ir(r.Left + 1, r.Top + 1 + (i - FTopIndex) * FItemHeight, r.Right - 1,
                   r.Top + 1 + (i - FTopIndex + 1) * FItemHeight);
    const bool selected = i == FItemIndex;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : TColor(s.Color));
    c->FillRect(ir);
    ApplyFont(c, s.Font);
    const int kind = KindOf(FItems.get(), i);
    if (s.ShowImages)
      if (const int image = KindImage(kind); image >= 0 && image < images->Count())
        images->Draw(c, ir.Left, ir.Top + (FItemHeight - images->Height()) / 2, image);
    int x = ir.Left + (s.ShowImages ? ImageSpace : 2);
    const int y = ir.Top + (FItemHeight - c->TextHeight(QStringLiteral("h_"))) / 2;
    c->Brush()->SetStyle(bsClear);
    String prefix, text;
    SplitKind(FItems->Strings(i), prefix, text);
    if (!prefix.isEmpty()) {
      TColor kc = TColor(s.Font.Color);
      switch (kind) {
        case 0: kc = TColor(s.ColorIdentifier); break;
        case 1: kc = TColor(s.ColorVar); break;
        case 2: kc = TColor(s.ColorProp); break;
        case 3: kc = TColor(s.ColorEvent); break;
        case 4: kc = TColor(s.ColorMethod); break;
        case 5: kc = TColor(s.ColorFunc); break;
        case 6: kc = TColor(s.ColorProc); break;
        default: break;
      }
      c->Font()->SetColor(selected ? clHighlightText : kc);
      c->TextOut(x, y, prefix);
      // Steps by the widest prefix, not this one, to keep the names aligned.
      x += FIdentifierWidth;
    }
    // The name bold, its arguments plain.
    const int end = NameEnd(text);
    c->Font()->SetColor(selected ? clHighlightText : TColor(s.Font.Color));
    c->Font()->SetStyle(Bold());
    c->TextOut(x, y, text.left(end));
    // Has to be measured while the font is still bold, or the arguments would overlap the name.
    x += c->TextWidth(text.left(end));
    c->Font()->SetStyle({});
    c->TextOut(x, y, text.mid(end));
  }
  // A clear brush keeps the frame from painting over the rows.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(s.SizeDropDown ? clGray : clSilver);
  c->Pen()->SetWidth(1);
  c->Rectangle(r);
  if (s.SizeDropDown) {
    // The grip: three short diagonals in the corner.
    const TRect g = GripRect();
    c->Pen()->SetColor(clGray);
    for (int d = 3; d <= 9; d += 3) {
      c->MoveTo(g.Right - 2, g.Bottom - 2 - d);
      c->LineTo(g.Right - 2 - d, g.Bottom - 2);
    }
  }
}

void TMemoCompletion::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FMemo->Settings().AutoCompletion.SizeDropDown && GripRect().Contains(TPoint(X, Y))) {
    FSizing = true;
    FSizeOrigin = ClientToScreen(TPoint(X, Y));
    FSizeStart = BoundsRect();
    return;
  }
  // The 1 skips the frame: rows of 16, top entry 3 and Y = 40 give 3 + 39 / 16 = 5. A click below
  // the last entry is clamped to it.
  if (FItemHeight > 0) SetItemIndex(FTopIndex + (Y - 1) / FItemHeight);
}

void TMemoCompletion::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FSizing) return;
  const TPoint p = ClientToScreen(TPoint(X, Y));
  // The size is worked out from the start of the drag, not from the last move, and cannot go below
  // 60 pixels wide or one row plus the frame.
  SetBounds(FSizeStart.Left, FSizeStart.Top,
            std::max(60, FSizeStart.Width() + p.X - FSizeOrigin.X),
            std::max(FItemHeight + 2, FSizeStart.Height() + p.Y - FSizeOrigin.Y));
  // The number of visible rows may have changed, so the chosen entry is brought back into view.
  SetItemIndex(FItemIndex);
}

void TMemoCompletion::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Letting go of the grip must not take an entry.
  if (FSizing) {
    FSizing = false;
    return;
  }
  // A click takes the entry.
  FMemo->InsertAutoCompletionEntry(true);
}

bool TMemoCompletion::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A notch of 120 moves three rows, so the top goes from 10 to 7 on a turn away from the user.
  // The chosen entry stays as it is.
  FTopIndex = std::clamp(FTopIndex - WheelDelta / 120 * 3, 0,
                         std::max(0, FItems->Count() - VisibleItems()));
  Invalidate();
  return true;
}

// ---- the parameter hint ----------------------------------------------------------------------

TMemoParameterHint::TMemoParameterHint(TScrCustomMemo* Memo)
    : TCustomControl(nullptr), FMemo(Memo) {
  SetVisible(false);
  SetTabStop(false);
}

void TMemoParameterHint::SetParts(const String& Part1, const String& Part2, const String& Part3,
                                  int Active) {
  FPart1 = Part1;
  FPart2 = Part2;
  FPart3 = Part3;
  FActive = Active;
  Invalidate();
}

TSize TMemoParameterHint::Extent() {
  TCanvas* c = Canvas();
  // Measured in the font it is painted in, also before the first paint.
  c->Font()->Assign(Font());
  const String parts[] = {FPart1, FPart2, FPart3};
  int w = 0;
  for (int i = 0; i < 3; ++i) {
    // FActive counts from 1, so 0 leaves every part plain.
    c->Font()->SetStyle(FActive == i + 1 ? Bold() : TFontStyles{});
    w += c->TextWidth(parts[i]);
  }
  c->Font()->SetStyle({});
  // Paint starts the text at 2, so the 6 leaves 4 pixels on the right.
  return TSize{w + 6, c->TextHeight(QStringLiteral("h,g_`"))};
}

void TMemoParameterHint::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(clGray);
  c->Pen()->SetWidth(1);
  c->Rectangle(r);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(Font()->Color());
  const String parts[] = {FPart1, FPart2, FPart3};
  int x = 2;
  for (int i = 0; i < 3; ++i) {
    c->Font()->SetStyle(FActive == i + 1 ? Bold() : TFontStyles{});
    c->TextOut(x, 2, parts[i]);
    x += c->TextWidth(parts[i]);
  }
  c->Font()->SetStyle({});
}

void TMemoParameterHint::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // A click on the hint gives the focus back to the editor.
  if (FMemo->CanFocus()) FMemo->SetFocus();
  FMemo->Invalidate();
}

}  // namespace orv
