/*
 * Fills and draws a combo box and a list box whose items are colours. Both share the helpers at
 * the top: FillColorItems builds the list from the style flags, SelectColorItem finds or adds a
 * colour, and DrawColorItem paints a row. The colour itself travels in the item's object pointer,
 * so those pointers must not be followed or freed. FSelected remembers the wanted colour while the
 * list is rebuilt or lacks it; once an item is selected, Selected() reads the item. With
 * cbCustomColor the "Custom..." entry has to stay at index 0, because selecting and searching
 * count on it.
 */
#include "platform/gui/extctrls_colorbox.h"

#include "platform/classes/strings.h"
#include "platform/gui/dialogs.h"

#include <QRegularExpression>
#include <functional>

namespace orv {

ORV_IMPLEMENT_EVENT(TGetColorsEvent, "Sender", "Items")
ORV_IMPLEMENT_EVENT(TLBGetColorsEvent, "Sender", "Items")

namespace {
// The order here is the order in the list.
constexpr TColor kStandardColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple,
                                      clTeal, clGray, clSilver, clRed, clLime, clYellow,
                                      clBlue, clFuchsia, clAqua, clWhite};
constexpr TColor kExtendedColors[] = {clMoneyGreen, clSkyBlue, clCream, clMedGray};
constexpr int kSystemColorCount = 31;

// "clBtnFace" as "Btn Face" with cbPrettyNames, as it stands otherwise.
String ColorName(TColor Color, bool Pretty) {
  String name = ColorToString(Color);
  // A colour without a "cl" name keeps its text as it is, pretty or not.
  if (!Pretty || !name.startsWith(QStringLiteral("cl"))) return name;
  name = name.mid(2);
  // Matches the empty spot between a small letter and a capital or digit, so splitting there loses
  // no letters: "InactiveCaptionText" becomes "Inactive Caption Text", while "3DDkShadow" becomes
  // "3DDk Shadow".
  static const QRegularExpression words(QStringLiteral("(?<=[a-z])(?=[A-Z0-9])"));
  return name.split(words).join(u' ');
}

// The colours Style names, each item's object its colour.
// The colours a handler gave (see TGetColorsEvent), appended to Items.
void AddCustomColors(TStrings* Items, const std::function<void(TStrings*)>& AskColors) {
  // The handler fills a list of its own, so it neither sees nor disturbs the entries already in
  // Items.
  TStringList given;
  AskColors(&given);
  for (int i = 0; i < given.Count(); ++i) {
    const String line = given.Strings(i);
    const qsizetype equals = line.indexOf(u'=');
    const String name = equals >= 0 ? line.left(equals) : line;
    // An object wins over the text. Without one, "Sand=clCream" gives the name "Sand" and the
    // colour clCream, and a plain "clRed" serves as both. A colour of 0 given as object is a null
    // pointer and counts as none, so such a line needs its colour in the text.
    const TColor color = given.Objects(i)
                             ? TColor(int32_t(reinterpret_cast<intptr_t>(given.Objects(i))))
                             : StringToColor(equals >= 0 ? line.mid(equals + 1) : line);
    Items->AddObject(name, reinterpret_cast<TObject*>(intptr_t(color)));
  }
}

void FillColorItems(TStrings* Items, TColorBoxStyle Style,
                    const std::function<void(TStrings*)>& AskColors) {
  // BeginUpdate has to be matched by EndUpdate on both ways out, the normal one and the rethrow
  // below.
  Items->BeginUpdate();
  Items->Clear();
  const bool pretty = Style.Contains(cbPrettyNames);
  auto add = [&](TColor c, const String& name) {
    Items->AddObject(name, reinterpret_cast<TObject*>(intptr_t(c)));
  };
  // Added first so that it gets index 0. Black is only its starting colour;
  // TCustomColorBox::Select puts the chosen one in its place.
  if (Style.Contains(cbCustomColor)) add(clBlack, QStringLiteral("Custom..."));
  if (Style.Contains(cbIncludeNone))
    add(clNone, pretty ? QStringLiteral("None") : QStringLiteral("clNone"));
  if (Style.Contains(cbIncludeDefault))
    add(clDefault, pretty ? QStringLiteral("Default") : QStringLiteral("clDefault"));
  if (Style.Contains(cbStandardColors))
    for (TColor c : kStandardColors) add(c, ColorName(c, pretty));
  if (Style.Contains(cbExtendedColors))
    for (TColor c : kExtendedColors) add(c, ColorName(c, pretty));
  if (Style.Contains(cbSystemColors))
    for (int i = 0; i < kSystemColorCount; ++i) {
      // A system colour is its index under a top byte of FF: index 5 gives 0xFF000005.
      const TColor c = TColor(int32_t(0xFF000000u | uint32_t(i)));
      add(c, ColorName(c, pretty));
    }
  if (Style.Contains(cbCustomColors) && AskColors) {
    // The handler is foreign code and its text may not parse. Without the catch, an exception
    // would leave the list stuck in its update.
    try {
      AddCustomColors(Items, AskColors);
    } catch (...) {
      Items->EndUpdate();
      throw;
    }
  }
  Items->EndUpdate();
}

TColor ColorOfItem(const TStrings* Items, int Index) {
  // An ItemIndex of -1, meaning no selection, is refused here too, so callers test for it first.
  if (Index < 0 || Index >= Items->Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  // Takes the low 32 bits back out of the pointer, undoing the widening done when the item was
  // added.
  return TColor(int32_t(reinterpret_cast<intptr_t>(Items->Objects(Index))));
}

String NameOfItem(const TStrings* Items, int Index) {
  // Called for its range check alone, so a bad index raises the same error for names as for
  // colours.
  ColorOfItem(Items, Index);
  return Items->Strings(Index);
}

// The item of Value (from First on), added there as a custom colour when the list lacks it.
int SelectColorItem(TStrings* Items, TColor Value, int First, bool Add) {
  // The first match wins when a colour is listed twice. First is 1 when "Custom..." is there: that
  // entry starts out black and would otherwise be picked for clBlack.
  for (int i = First; i < Items->Count(); ++i)
    if (ColorOfItem(Items, i) == Value) return i;
  if (!Add) return -1;
  // Inserting at First needs that many items before it; the callers allow adding only when the
  // list is not empty. The name is the plain one from ColorToString, even with cbPrettyNames.
  Items->InsertObject(First, ColorToString(Value), reinterpret_cast<TObject*>(intptr_t(Value)));
  return First;
}

// A swatch and the colour's name; clDefault and clNone show as the colours given for them.
void DrawColorItem(TCanvas* Canvas, const TRect& Rect, TColor Swatch, const String& Name,
                   bool Selected, TColor Back) {
  Canvas->Brush()->SetColor(Selected ? TColor(clHighlight) : Back);
  Canvas->FillRect(Rect);
  // A square inset by 2. A row 16 high at 0,0 gets a box from 2,2 to 14,14, and its text starts at
  // x = 18. The orv:: is needed because the parameter hides the Rect function.
  const TRect box = orv::Rect(Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + Rect.Height() - 4,
                              Rect.Bottom - 2);
  Canvas->Brush()->SetColor(Swatch);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Rectangle(box);
  // Otherwise the text could be backed by the swatch colour that the brush still has.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetColor(Selected ? TColor(clHighlightText) : TColor(clWindowText));
  // Measures a fixed sample instead of the name, so the texts sit at the same height in each row.
  Canvas->TextOut(box.Right + 4,
                  Rect.Top + (Rect.Height() - Canvas->TextHeight(QStringLiteral("Ag"))) / 2, Name);
  // The next row sets only the brush colour before its fill, so the clear style must not stay
  // behind.
  Canvas->Brush()->SetStyle(bsSolid);
}
}  // namespace

ORV_IMPLEMENT_CLASS(TCustomColorBox, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TColorBox, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DefaultColorColor, DefaultColorColor, SetDefaultColorColor).Default(clBlack),
  ORV_PROPERTY(DropDownCount, DropDownCount, SetDropDownCount).Default(8),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ItemHeight, ItemHeight, SetItemHeight).Default(16),
  ORV_PROPERTY(NoneColorColor, NoneColorColor, SetNoneColorColor).Default(clBlack),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(Selected, Selected, SetSelected).Default(clBlack),
  ORV_PROPERTY(Style, Style, SetStyle)
      .Default(TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCloseUp, OnCloseUp, OnCloseUp),
  ORV_PROPERTY(OnDropDown, OnDropDown, OnDropDown),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnGetColors, OnGetColors, OnGetColors),
  ORV_PROPERTY(OnSelect, OnSelect, OnSelect),
  ORV_POINTER_EVENTS)

TCustomColorBox::TCustomColorBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // Qualified because SetStyle of this class takes colour flags and hides the inherited one. Owner
  // drawing is what brings the rows to DrawItem.
  TCustomComboBox::SetStyle(csOwnerDrawFixed);
  PopulateList();
  SetSelected(clBlack);
}

void TCustomColorBox::SetStyle(TColorBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  PopulateList();
}

void TCustomColorBox::SetDefaultColorColor(TColor Value) {
  FDefaultColorColor = Value;
  Invalidate();
}

void TCustomColorBox::SetNoneColorColor(TColor Value) {
  FNoneColorColor = Value;
  Invalidate();
}

void TCustomColorBox::PopulateList() {
  FillColorItems(Items(), FStyle, [this](TStrings* AItems) {
    if (OnGetColors) OnGetColors(this, AItems);
  });
  // Refilling discards the old items, so the colour is looked up again and added if the new style
  // no longer lists it.
  SetSelected(FSelected);
}

TColor TCustomColorBox::Colors(int Index) const { return ColorOfItem(Items(), Index); }

String TCustomColorBox::ColorNames(int Index) const { return NameOfItem(Items(), Index); }

TColor TCustomColorBox::Selected() const {
  const int i = ItemIndex();
  // With no item selected, the colour last asked for is still reported.
  return i >= 0 ? Colors(i) : FSelected;
}

void TCustomColorBox::SetSelected(TColor Value) {
  FSelected = Value;
  // While loading, a Style read later may yet bring the colour in, so nothing is added; Loaded
  // tries again from FSelected. An empty list stays empty.
  const bool add = !ComponentState().Contains(csLoading) && Items()->Count() > 0;
  const int i = SelectColorItem(Items(), Value, FStyle.Contains(cbCustomColor) ? 1 : 0, add);
  // When the colour is neither found nor added, the selection stays where it was and only
  // FSelected knows the new value.
  if (i >= 0) SetItemIndex(i);
}

void TCustomColorBox::Loaded() {
  TCustomComboBox::Loaded();
  SetSelected(FSelected);
}

// "Custom..." asks the colour dialog; the colour chosen takes the entry.
void TCustomColorBox::Select() {
  if (FStyle.Contains(cbCustomColor) && ItemIndex() == 0) {
    // The dialog starts from the current colour. If it is cancelled, both the entry and FSelected
    // stay as they were.
    TColor color = FSelected;
    QStringList custom;
    if (DialogProvider()->SelectColor(color, custom, {})) {
      // Selected() reads the item, so the entry must hold the same colour as FSelected. Its text
      // remains "Custom...".
      Items()->SetObjects(0, reinterpret_cast<TObject*>(intptr_t(color)));
      FSelected = color;
    }
  } else if (ItemIndex() >= 0) {
    FSelected = Colors(ItemIndex());
  }
  // Comes last, so that the inherited code already finds the new colour in place.
  TCustomComboBox::Select();
}

void TCustomColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // A handler for OnDrawItem takes over the whole row.
  if (OnDrawItem) {
    TCustomComboBox::DrawItem(Index, Rect, State);
    return;
  }
  TColor swatch = Colors(Index);
  // These two values stand for no fixed colour, so a substitute is painted. The item keeps its
  // real value, and Selected() still returns clDefault or clNone.
  if (swatch == clDefault) swatch = FDefaultColorColor;
  else if (swatch == clNone) swatch = FNoneColorColor;
  DrawColorItem(Canvas(), Rect, swatch, Items()->Strings(Index), State.Contains(odSelected),
                Color());
}

// ---- Colour list boxes ---------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomColorListBox, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TColorListBox, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DefaultColorColor, DefaultColorColor, SetDefaultColorColor).Default(clBlack),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ItemHeight, ItemHeight, SetItemHeight).Default(16),
  ORV_PROPERTY(NoneColorColor, NoneColorColor, SetNoneColorColor).Default(clBlack),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(Selected, Selected, SetSelected).Default(clBlack),
  ORV_PROPERTY(Style, Style, SetStyle)
      .Default(TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors}),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnGetColors, OnGetColors, OnGetColors),
  ORV_POINTER_EVENTS)

TCustomColorListBox::TCustomColorListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  TCustomListBox::SetStyle(lbOwnerDrawFixed);
  PopulateList();
  SetSelected(clBlack);
}

void TCustomColorListBox::SetStyle(TColorBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  PopulateList();
  // PopulateList only refills in this class, unlike the combo box's, so the reselecting is done
  // here and in the constructor.
  SetSelected(FSelected);
}

void TCustomColorListBox::PopulateList() {
  FillColorItems(Items(), FStyle, [this](TStrings* AItems) {
    if (OnGetColors) OnGetColors(this, AItems);
  });
}

TColor TCustomColorListBox::Colors(int Index) const { return ColorOfItem(Items(), Index); }

String TCustomColorListBox::ColorNames(int Index) const { return NameOfItem(Items(), Index); }

TColor TCustomColorListBox::Selected() const {
  const int i = ItemIndex();
  // The item comes first because a click moves ItemIndex without going through SetSelected, which
  // alone writes FSelected here.
  return i >= 0 ? Colors(i) : FSelected;
}

void TCustomColorListBox::SetSelected(TColor Value) {
  FSelected = Value;
  // Same rule as in the combo box: add a missing colour only after loading and only to a list that
  // has items.
  const bool add = !ComponentState().Contains(csLoading) && Items()->Count() > 0;
  const int i = SelectColorItem(Items(), Value, FStyle.Contains(cbCustomColor) ? 1 : 0, add);
  if (i >= 0) SetItemIndex(i);
}

void TCustomColorListBox::Loaded() {
  TCustomListBox::Loaded();
  // Style and Selected may be read in either order; with both known, the colour can be found or
  // added.
  SetSelected(FSelected);
}

void TCustomColorListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  TColor swatch = Colors(Index);
  if (swatch == clDefault) swatch = FDefaultColorColor;
  else if (swatch == clNone) swatch = FNoneColorColor;
  DrawColorItem(Canvas(), Rect, swatch, Items()->Strings(Index), State.Contains(odSelected),
                Color());
}

}  // namespace orv
