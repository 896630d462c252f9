/*
 * Implements flow panels, labeled edits, colour boxes and lists, buttoned edits, control bars,
 * link labels, tray icons and grid panels. Setters store their value and then hand over to one
 * routine that works from all the fields together: a realign for the panels, or PushButtons,
 * PushCaption and PushState where a Qt object has to follow. The edit and link label pushes return
 * early without a widget, so InitializeWidget repeats them once there is one. Menus, image lists
 * and placed controls belong to others, and Notification drops the pointers when they are removed.
 * RegisterMoreExtControls registers the finished classes.
 */
#include "platform/gui/extctrls_more.h"

#include "platform/classes/strings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"

#include <QFontMetrics>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TSysLinkEvent, "Sender", "Link", "LinkType")
ORV_IMPLEMENT_EVENT(TBeginBandMoveEvent, "Sender", "Control", "AllowMove")
ORV_IMPLEMENT_EVENT(TEndBandMoveEvent, "Sender", "Control")
ORV_IMPLEMENT_EVENT(TBandDragEvent, "Sender", "Control", "Drag")
ORV_IMPLEMENT_EVENT(TGetColorsEvent, "Sender", "Items")
ORV_IMPLEMENT_EVENT(TLBGetColorsEvent, "Sender", "Items")

// ---- Flow panels ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomFlowPanel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TFlowPanel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoWrap, AutoWrap, SetAutoWrap).Default(true),
  ORV_PROPERTY(BevelInner, BevelInner, SetBevelInner).Default(bvNone),
  ORV_PROPERTY(BevelOuter, BevelOuter, SetBevelOuter).Default(bvRaised),
  ORV_PROPERTY(BorderWidth, BorderWidth, SetBorderWidth).Default(0),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FlowStyle, FlowStyle, SetFlowStyle).Default(fsLeftRightTopBottom),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ShowCaption, ShowCaption, SetShowCaption).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

TCustomFlowPanel::TCustomFlowPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

void TCustomFlowPanel::SetAutoWrap(bool Value) {
  FAutoWrap = Value;
  Realign();
}

void TCustomFlowPanel::SetFlowStyle(TFlowStyle Value) {
  FFlowStyle = Value;
  Realign();
}

// The children in flow order: the order given by SetControlIndex, then the others.
std::vector<TControl*> TCustomFlowPanel::Flow() const {
  // This const method also prunes FOrder. Entries are only compared with the present children and
  // never dereferenced, so a pointer to a control that has gone is dropped without being touched.
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  std::erase_if(FOrder, [&](TControl* c) {
    return std::find(children.begin(), children.end(), c) == children.end();
  });
  // With children A, B, C and a stored order of just C, the flow is C, A, B: the ordered ones
  // first, the rest in child order.
  std::vector<TControl*> flow = FOrder;
  for (TControl* c : children)
    if (std::find(flow.begin(), flow.end(), c) == flow.end()) flow.push_back(c);
  return flow;
}

// Gives the place in the flow, which can differ from the place in Controls, and -1 for a control
// that is not a child.
int TCustomFlowPanel::GetControlIndex(TControl* AControl) const {
  const std::vector<TControl*> flow = Flow();
  auto it = std::find(flow.begin(), flow.end(), AControl);
  return it == flow.end() ? -1 : int(it - flow.begin());
}

void TCustomFlowPanel::SetControlIndex(TControl* AControl, int Index) {
  std::vector<TControl*> flow = Flow();
  auto it = std::find(flow.begin(), flow.end(), AControl);
  // A control that is not a child of the panel leaves the order as it was.
  if (it == flow.end()) return;
  flow.erase(it);
  // The index is clamped after the control has been taken out, so the largest useful value is the
  // count of the others. Moving A to 5 in A, B, C leaves B, C, clamps 5 to 2 and gives B, C, A.
  flow.insert(flow.begin() + std::clamp(Index, 0, int(flow.size())), AControl);
  // The whole flow is stored, not just the moved control, so from here on each present child has a
  // fixed place and children added later follow them.
  FOrder = flow;
  Realign();
}

// Laid out as left-to-right, top-to-bottom in a frame of the flow's own axes, then mirrored
// or transposed into the panel.
void TCustomFlowPanel::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  // The layout starts from the panel's own client area less its borders; the rectangle passed in
  // is only written to, at the end.
  TRect area = ClientRect();
  AdjustClientRect(area);
  // The comparison relies on the order of the enumerators: the column-wise styles must come from
  // fsTopBottomLeftRight on, after the row-wise ones.
  const bool vertical = FFlowStyle >= fsTopBottomLeftRight;
  // mirrorMain reverses the direction within a line, mirrorCross the side from which lines stack
  // up. fsRightLeftTopBottom sets only the first, fsLeftRightBottomTop only the second, and
  // fsRightLeftBottomTop both.
  const bool mirrorMain = FFlowStyle == fsRightLeftTopBottom ||
                          FFlowStyle == fsRightLeftBottomTop ||
                          FFlowStyle == fsBottomTopLeftRight || FFlowStyle == fsBottomTopRightLeft;
  const bool mirrorCross = FFlowStyle == fsLeftRightBottomTop ||
                           FFlowStyle == fsRightLeftBottomTop ||
                           FFlowStyle == fsTopBottomRightLeft || FFlowStyle == fsBottomTopRightLeft;
  const int mainExtent = vertical ? area.Height() : area.Width();
  const int crossExtent = vertical ? area.Width() : area.Height();
  int main = 0, cross = 0, line = 0;
  for (TControl* c : Flow()) {
    // Hidden children take no room in the flow, except in the designer, where they must stay
    // reachable.
    if (!c->Visible() && !ComponentState().Contains(csDesigning)) continue;
    const TMargins* m = c->AlignWithMargins() ? c->Margins() : nullptr;
    const int ml = m ? m->Left() : 0, mt = m ? m->Top() : 0;
    const int mr = m ? m->Right() : 0, mb = m ? m->Bottom() : 0;
    // Sizes include the margins, so wrapping and mirroring treat a control and its margins as one
    // block.
    const int w = c->Width() + ml + mr, h = c->Height() + mt + mb;
    const int size = vertical ? h : w, thick = vertical ? w : h;
    // The test for main > 0 keeps a child larger than the panel from leaving an empty line before
    // it. With an extent of 100, blocks of 60 and 50 do not fit together, so the second starts a
    // new line, offset by the thickness of the first line.
    if (FAutoWrap && main > 0 && main + size > mainExtent) {
      main = 0;
      cross += line;
      line = 0;
    }
    int x = vertical ? cross : main, y = vertical ? main : cross;
    // Mirroring is worked out per block from the far edge: in an area 100 wide, a block of 30 at 0
    // moves to 70 and the next one, 20 wide at 30, to 50.
    if (vertical ? mirrorCross : mirrorMain) x = area.Width() - x - w;
    if (vertical ? mirrorMain : mirrorCross) y = area.Height() - y - h;
    // The margins come back in here, so the control sits inside its block. Its own width and
    // height are kept.
    c->SetBounds(area.Left + x + ml, area.Top + y + mt, c->Width(), c->Height());
    main += size;
    // A line is as thick as its thickest block, and the next wrap advances by that much.
    line = std::max(line, thick);
  }
  (void)crossExtent;
  // Hands back the whole inner area, not what the children leave free.
  Rect = area;
}

// ---- Labeled edits -------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TBoundLabel, "ExtCtrls",
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Height, Height, SetHeight),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(Width, Width, SetWidth))

TBoundLabel::TBoundLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetName(QStringLiteral("SubLabel"));
  // As a sub-component the label counts as part of the edit and not as a component in its own
  // right.
  SetSubComponent(true);
}

ORV_IMPLEMENT_CLASS(TCustomLabeledEdit, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TLabeledEdit, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_READONLY(EditLabel, EditLabel),
  ORV_PROPERTY(EditMask, EditMask, SetEditMask),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(LabelPosition, LabelPosition, SetLabelPosition).Default(int(TLabelPosition::lpAbove)),
  ORV_PROPERTY(LabelSpacing, LabelSpacing, SetLabelSpacing).Default(3),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_POINTER_EVENTS)

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FEditLabel(new TBoundLabel(this)) {
  // The label can be freed on its own while the edit lives on. The notification lets the edit
  // clear FEditLabel, which is why its uses in this class test for null first.
  FEditLabel->FreeNotification(this);
  FEditLabel->SetFocusControl(this);
}

TCustomLabeledEdit::~TCustomLabeledEdit() {
  // Takes the edit off the label's notification list, so the label's later end does not call back
  // into an edit that is already being destroyed. The label is not deleted here: it was created
  // with the edit as its owner.
  if (FEditLabel) FEditLabel->RemoveFreeNotification(this);
}

void TCustomLabeledEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // From here on EditLabel returns null, and the edit carries on without a label.
  if (Operation == opRemove && AComponent == FEditLabel) FEditLabel = nullptr;
}

void TCustomLabeledEdit::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  SetupInternalLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(int Value) {
  FLabelSpacing = Value;
  SetupInternalLabel();
}

void TCustomLabeledEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base call comes first, because the label is placed from the edit's new Left, Top, Width
  // and Height.
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  SetupInternalLabel();
}

void TCustomLabeledEdit::SetParent(TWinControl* AParent) {
  TCustomMaskEdit::SetParent(AParent);
  if (FEditLabel) {
    // The label is a sibling of the edit, not its child, so both use the same parent's
    // coordinates. It needs its parent before the placement below, which does nothing for a label
    // without one.
    FEditLabel->SetParent(AParent);
    SetupInternalLabel();
  }
}

void TCustomLabeledEdit::VisibleChanging() {
  TCustomMaskEdit::VisibleChanging();
  // Runs before the edit's own flag flips, so the negated value is the state to come and the label
  // changes together with the edit.
  if (FEditLabel) FEditLabel->SetVisible(!Visible());
}

void TCustomLabeledEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // Places the label once more when loading is over, from the final bounds, spacing and position.
  SetupInternalLabel();
}

void TCustomLabeledEdit::SetupInternalLabel() {
  // Nothing to place when the label has been freed or has no parent yet; SetParent calls this
  // again after giving it one.
  if (!FEditLabel || !FEditLabel->Parent()) return;
  const TBoundLabel* l = FEditLabel;
  // An edit at Left 100, Top 40, 21 high, with a label 30 by 13 and a spacing of 3, puts the label
  // at (100, 24) for lpAbove, (100, 64) for lpBelow and (67, 44) for lpLeft. The side positions
  // centre it vertically, and above and below share the edit's left edge.
  int x = Left(), y = Top();
  switch (FLabelPosition) {
    case TLabelPosition::lpAbove: y = Top() - l->Height() - FLabelSpacing; break;
    case TLabelPosition::lpBelow: y = Top() + Height() + FLabelSpacing; break;
    case TLabelPosition::lpLeft:
      x = Left() - l->Width() - FLabelSpacing;
      y = Top() + (Height() - l->Height()) / 2;
      break;
    case TLabelPosition::lpRight:
      x = Left() + Width() + FLabelSpacing;
      y = Top() + (Height() - l->Height()) / 2;
      break;
  }
  FEditLabel->SetBounds(x, y, l->Width(), l->Height());
}

// ---- Colour boxes --------------------------------------------------------------------------

namespace {
// The order here is the order in which the colours appear in the list.
constexpr TColor kStandardColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple,
                                      clTeal, clGray, clSilver, clRed, clLime, clYellow,
                                      clBlue, clFuchsia, clAqua, clWhite};
constexpr TColor kExtendedColors[] = {clMoneyGreen, clSkyBlue, clCream, clMedGray};
// System colours have no table: FillColorItems makes them from the indexes 0 to 30.
constexpr int kSystemColorCount = 31;

// "clBtnFace" as "Btn Face" with cbPrettyNames, as it stands otherwise.
String ColorName(TColor Color, bool Pretty) {
  String name = ColorToString(Color);
  // A colour whose text does not begin with "cl" has no name to prettify and is shown as it is.
  if (!Pretty || !name.startsWith(QStringLiteral("cl"))) return name;
  name = name.mid(2);
  // Matches the empty place between a small letter and a capital or digit, so the split removes no
  // characters: "MoneyGreen" becomes "Money Green". Runs of capitals are not broken up.
  static const QRegularExpression words(QStringLiteral("(?<=[a-z])(?=[A-Z0-9])"));
  return name.split(words).join(u' ');
}

// The colours Style names, each item's object its colour.
// The colours a handler gave (see TGetColorsEvent), appended to Items.
void AddCustomColors(TStrings* Items, const std::function<void(TStrings*)>& AskColors) {
  // The handler fills a list of its own, so it cannot disturb the entries already in Items.
  TStringList given;
  AskColors(&given);
  for (int i = 0; i < given.Count(); ++i) {
    const String line = given.Strings(i);
    // A line "Sky=clSkyBlue" shows as Sky with the colour read from the part after the sign. A
    // line without the sign serves as both name and colour.
    const qsizetype equals = line.indexOf(u'=');
    const String name = equals >= 0 ? line.left(equals) : line;
    // An object, when given, wins over the text. An object of zero counts as not given, and the
    // colour is then read from the line.
    const TColor color = given.Objects(i)
                             ? TColor(int32_t(reinterpret_cast<intptr_t>(given.Objects(i))))
                             : StringToColor(equals >= 0 ? line.mid(equals + 1) : line);
    Items->AddObject(name, reinterpret_cast<TObject*>(intptr_t(color)));
  }
}

void FillColorItems(TStrings* Items, TColorBoxStyle Style,
                    const std::function<void(TStrings*)>& AskColors) {
  // The update bracket spans the clearing and the refilling, so BeginUpdate and EndUpdate must
  // balance on every way out.
  Items->BeginUpdate();
  Items->Clear();
  const bool pretty = Style.Contains(cbPrettyNames);
  auto add = [&](TColor c, const String& name) {
    // The colour itself is stored in the object pointer, so nothing is allocated and the pointer
    // must never be followed. ColorOfItem reverses the cast.
    Items->AddObject(name, reinterpret_cast<TObject*>(intptr_t(c)));
  };
  // The custom entry must come first: SetSelected skips index 0 and Select opens the dialog for it
  // on that assumption. Its black is a placeholder until a colour is chosen.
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
      // The high byte FF marks a system colour and the low part is its index, so index 5 gives
      // 0xFF000005.
      const TColor c = TColor(int32_t(0xFF000000u | uint32_t(i)));
      add(c, ColorName(c, pretty));
    }
  // The handler's colours go after all the built-in groups.
  if (Style.Contains(cbCustomColors) && AskColors) {
    try {
      AddCustomColors(Items, AskColors);
    } catch (...) {
      // A handler may throw, as may the parsing of a colour it gave. The update must still be
      // closed before the exception goes on, or the list would stay locked in its update state.
      Items->EndUpdate();
      throw;
    }
  }
  Items->EndUpdate();
}

TColor ColorOfItem(const TStrings* Items, int Index) {
  // Callers may pass -1 for no selection or an index past the end; both raise and never read
  // outside the list.
  if (Index < 0 || Index >= Items->Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  // Narrowing to 32 bits undoes the widening done when the colour was stored, including for values
  // with the high bit set.
  return TColor(int32_t(reinterpret_cast<intptr_t>(Items->Objects(Index))));
}

String NameOfItem(const TStrings* Items, int Index) {
  // Called only for its range check; the colour is not used.
  ColorOfItem(Items, Index);
  return Items->Strings(Index);
}

// The item of Value (from First on), added there as a custom colour when the list lacks it.
int SelectColorItem(TStrings* Items, TColor Value, int First, bool Add) {
  // First lets callers pass over the "Custom..." entry, whose stored colour may happen to equal
  // Value.
  for (int i = First; i < Items->Count(); ++i)
    if (ColorOfItem(Items, i) == Value) return i;
  if (!Add) return -1;
  // The new entry goes in at First, ahead of the built-in ones. With "Custom..." at 0 and First 1,
  // a missing colour lands at index 1 and the others move down by one.
  Items->InsertObject(First, ColorToString(Value), reinterpret_cast<TObject*>(intptr_t(Value)));
  return First;
}

// A swatch and the colour's name; clDefault and clNone show as the colours given for them.
void DrawColorItem(TCanvas* Canvas, const TRect& Rect, TColor Swatch, const String& Name,
                   bool Selected, TColor Back) {
  // The row's background is painted first, in the highlight colour when selected, and the swatch
  // and text go on top.
  Canvas->Brush()->SetColor(Selected ? TColor(clHighlight) : Back);
  Canvas->FillRect(Rect);
  // The swatch is a square inset by 2: a row 16 high gives a box of 12 by 12, and the name starts
  // 4 to its right.
  const TRect box = orv::Rect(Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + Rect.Height() - 4,
                              Rect.Bottom - 2);
  Canvas->Brush()->SetColor(Swatch);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Rectangle(box);
  // A clear brush keeps the text from painting a box over the background just filled.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->SetColor(Selected ? TColor(clHighlightText) : TColor(clWindowText));
  // The height is measured on a fixed sample, not on the name, so each name sits at the same
  // height in its row whatever letters it has.
  Canvas->TextOut(box.Right + 4,
                  Rect.Top + (Rect.Height() - Canvas->TextHeight(QStringLiteral("Ag"))) / 2, Name);
  // The canvas is shared with later drawing, so the solid style is put back.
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
  // The qualified call sets the combo box's drawing style; the plain name SetStyle here is the one
  // that takes the colour groups. No handler is attached during construction, so the first fill
  // holds built-in colours only.
  TCustomComboBox::SetStyle(csOwnerDrawFixed);
  PopulateList();
  SetSelected(clBlack);
}

void TCustomColorBox::SetStyle(TColorBoxStyle Value) {
  // A refill clears the list and asks OnGetColors again, so an unchanged style stops here.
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
  // The handler is wrapped in a function that tests OnGetColors at the time of the call, so
  // without one the step adds nothing.
  FillColorItems(Items(), FStyle, [this](TStrings* AItems) {
    if (OnGetColors) OnGetColors(this, AItems);
  });
  // Refilling loses the selected item, so the remembered colour is looked up again and, outside
  // loading, added if the new groups lack it.
  SetSelected(FSelected);
}

TColor TCustomColorBox::Colors(int Index) const { return ColorOfItem(Items(), Index); }

String TCustomColorBox::ColorNames(int Index) const { return NameOfItem(Items(), Index); }

TColor TCustomColorBox::Selected() const {
  const int i = ItemIndex();
  // With no item selected the last colour set is reported, so a colour held back during loading
  // still reads correctly.
  return i >= 0 ? Colors(i) : FSelected;
}

void TCustomColorBox::SetSelected(TColor Value) {
  // Remembered even when no item matches, because Selected falls back on it and Loaded tries again
  // with it.
  FSelected = Value;
  // While loading, the style may still change the list, so a missing colour is not added yet. An
  // empty list is not given a stray entry either.
  const bool add = !ComponentState().Contains(csLoading) && Items()->Count() > 0;
  // With the custom entry present the search starts at 1, so a colour is matched to a real entry
  // and never to "Custom...".
  const int i = SelectColorItem(Items(), Value, FStyle.Contains(cbCustomColor) ? 1 : 0, add);
  if (i >= 0) SetItemIndex(i);
}

void TCustomColorBox::Loaded() {
  TCustomComboBox::Loaded();
  // Repeats the selection now that adding is allowed, which picks up a stored colour that the list
  // did not hold.
  SetSelected(FSelected);
}

// "Custom..." asks the colour dialog; the colour chosen takes the entry.
void TCustomColorBox::Select() {
  // Index 0 means "Custom..." only while the style includes it; otherwise it is an ordinary colour
  // and takes the second branch.
  if (FStyle.Contains(cbCustomColor) && ItemIndex() == 0) {
    TColor color = FSelected;
    QStringList custom;
    if (DialogProvider()->SelectColor(color, custom, {})) {
      // The chosen colour is stored in the entry's object while its text stays, so Selected finds
      // it through Colors(0) like that of any other entry. Cancelling the dialog changes neither
      // the entry nor FSelected.
      Items()->SetObjects(0, reinterpret_cast<TObject*>(intptr_t(color)));
      FSelected = color;
    }
  } else if (ItemIndex() >= 0) {
    FSelected = Colors(ItemIndex());
  }
  // The base runs last, so whatever it triggers already sees the new selection. It also runs after
  // a cancelled dialog.
  TCustomComboBox::Select();
}

void TCustomColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // An owner-draw handler takes over the whole item, and no swatch is drawn underneath.
  if (OnDrawItem) {
    TCustomComboBox::DrawItem(Index, Rect, State);
    return;
  }
  TColor swatch = Colors(Index);
  // clDefault and clNone stand for no fixed colour, so the swatch shows the substitute set for
  // each. The item still holds the original value, and only the drawing changes.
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
  // As in the colour box, the qualified call reaches the list box's own style. It turns on the
  // owner drawing that DrawItem depends on.
  TCustomListBox::SetStyle(lbOwnerDrawFixed);
  PopulateList();
  SetSelected(clBlack);
}

void TCustomColorListBox::SetStyle(TColorBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  PopulateList();
  // PopulateList does not restore the selection in this class, unlike in the colour box, so it is
  // done here after the refill.
  SetSelected(FSelected);
}

void TCustomColorListBox::PopulateList() {
  // Clears and refills the whole list. A caller that wants the selection kept has to call
  // SetSelected afterwards, as the constructor and SetStyle do.
  FillColorItems(Items(), FStyle, [this](TStrings* AItems) {
    if (OnGetColors) OnGetColors(this, AItems);
  });
}

TColor TCustomColorListBox::Colors(int Index) const { return ColorOfItem(Items(), Index); }

String TCustomColorListBox::ColorNames(int Index) const { return NameOfItem(Items(), Index); }

TColor TCustomColorListBox::Selected() const {
  const int i = ItemIndex();
  // Without a selected item the remembered colour stands in for it.
  return i >= 0 ? Colors(i) : FSelected;
}

void TCustomColorListBox::SetSelected(TColor Value) {
  FSelected = Value;
  // The same rule as in the colour box: nothing is added to an empty list or during loading, and
  // Loaded then repeats the selection.
  const bool add = !ComponentState().Contains(csLoading) && Items()->Count() > 0;
  const int i = SelectColorItem(Items(), Value, FStyle.Contains(cbCustomColor) ? 1 : 0, add);
  if (i >= 0) SetItemIndex(i);
}

void TCustomColorListBox::Loaded() {
  TCustomListBox::Loaded();
  SetSelected(FSelected);
}

void TCustomColorListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // With a handler attached the drawing is left to the base call, and the swatch code below is not
  // reached.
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

// ---- Buttoned edits ------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TEditButton, "ExtCtrls",
  ORV_PROPERTY(DisabledImageIndex, DisabledImageIndex, SetDisabledImageIndex).Default(-1),
  ORV_PROPERTY(DropDownMenu, DropDownMenu, SetDropDownMenu),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(HotImageIndex, HotImageIndex, SetHotImageIndex).Default(-1),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex).Default(-1),
  ORV_PROPERTY(PressedImageIndex, PressedImageIndex, SetPressedImageIndex).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(false))

TEditButton::TEditButton(TCustomButtonedEdit* EditControl, TButtonPosition APosition)
    : FEditControl(EditControl), FPosition(APosition) {}

TPersistent* TEditButton::GetOwner() const { return FEditControl; }

void TEditButton::Assign(TPersistent* Source) {
  auto* other = Is<TEditButton>(Source);
  // Any source that is not an edit button, null included, is left to the base class.
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are written directly so that the edit is refreshed once, by the single Changed at
  // the end, and not once per field. The edit and the side are not copied: a button stays where it
  // was created.
  FDropDownMenu = other->FDropDownMenu;
  FEnabled = other->FEnabled;
  FHint = other->FHint;
  FImageIndex = other->FImageIndex;
  FDisabledImageIndex = other->FDisabledImageIndex;
  FHotImageIndex = other->FHotImageIndex;
  FPressedImageIndex = other->FPressedImageIndex;
  FVisible = other->FVisible;
  Changed();
}

void TEditButton::Changed() {
  // The back pointer is null while the edit is being destroyed, and the change then goes nowhere.
  if (FEditControl) FEditControl->PushButtons();
}

void TEditButton::SetEnabled(bool Value) {
  FEnabled = Value;
  Changed();
}

void TEditButton::SetHint(const String& Value) {
  FHint = Value;
  Changed();
}

void TEditButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Changed();
}

void TEditButton::SetDisabledImageIndex(int Value) {
  FDisabledImageIndex = Value;
  Changed();
}

void TEditButton::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
}

void TEditButton::Click() {
  // Tested here as well as on the action, so a call from code also respects Enabled.
  if (!FEnabled || !FEditControl) return;
  // A menu replaces the click: when one is set, the button's click event does not fire.
  if (FDropDownMenu) {
    // The menu opens under the edit, at the corner on the button's side. For an edit 120 by 21
    // that is (0, 21) for the left button and (120, 21) for the right one, turned into screen
    // coordinates.
    const TPoint p = FEditControl->ClientToScreen(
        Point(FPosition == bpLeft ? 0 : FEditControl->Width(), FEditControl->Height()));
    FDropDownMenu->Popup(p.X, p.Y);
    return;
  }
  // The events live on the edit, so the sender a handler receives is the edit and not the button.
  const TNotifyEvent& event = FPosition == bpLeft ? FEditControl->OnLeftButtonClick
                                                  : FEditControl->OnRightButtonClick;
  if (event) event(FEditControl);
}

ORV_IMPLEMENT_CLASS(TCustomButtonedEdit, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TButtonedEdit, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Images, Images, SetImages),
  ORV_PROPERTY(LeftButton, LeftButton, SetLeftButton),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(RightButton, RightButton, SetRightButton),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(TextHint, TextHint, SetTextHint),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnLeftButtonClick, OnLeftButtonClick, OnLeftButtonClick),
  ORV_PROPERTY(OnRightButtonClick, OnRightButtonClick, OnRightButtonClick),
  ORV_POINTER_EVENTS)

TCustomButtonedEdit::TCustomButtonedEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FLeftButton(new TEditButton(this, bpLeft)),
      FRightButton(new TEditButton(this, bpRight)) {}

TCustomButtonedEdit::~TCustomButtonedEdit() {
  // The back pointers go first, so a change made while a button is being destroyed cannot reach
  // the dying edit through Changed.
  FLeftButton->FEditControl = nullptr;
  FRightButton->FEditControl = nullptr;
  delete FLeftButton;
  delete FRightButton;
}

void TCustomButtonedEdit::SetImages(TCustomImageList* Value) {
  // The old list must stop notifying this edit before the pointer moves on; the new one is asked
  // to. Null is allowed and leaves the buttons without images.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  PushButtons();
}

void TCustomButtonedEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    // The pointer is cleared before the push, so the icons are rebuilt without the list that is
    // going away.
    PushButtons();
  }
  for (TEditButton* b : {FLeftButton, FRightButton})
    if (b && AComponent == b->FDropDownMenu) b->FDropDownMenu = nullptr;
}

void TCustomButtonedEdit::InitializeWidget() {
  TCustomEdit::InitializeWidget();
  // Buttons set up before the widget existed appear only now, since PushButtons needs the line
  // edit.
  PushButtons();
}

// Each visible button is an action of the line edit, showing its image (the disabled one when
// it is disabled).
void TCustomButtonedEdit::PushButtons() {
  auto* w = qobject_cast<QLineEdit*>(WidgetIfAllocated());
  if (!w) return;
  for (TEditButton* b : {FLeftButton, FRightButton}) {
    if (!b->FAction) {
      // The action is created and connected once and then reused, so repeated pushes do not stack
      // up connections that would make one click count several times.
      b->FAction = new QAction(w);
      QObject::connect(b->FAction, &QAction::triggered, w, [this, b]() {
        // An exception must not travel back through Qt's signal code, so it goes to the toolkit's
        // own handler.
        try {
          b->Click();
        } catch (...) {
          HandleMessageException(this);
        }
      });
    }
    QAction* action = b->FAction;
    // The action is taken out on each push and added again below, which leaves a hidden button
    // simply out of the edit.
    w->removeAction(action);
    if (!b->Visible()) continue;
    // The disabled image is used only if one is set. A disabled button with ImageIndex 3 and
    // DisabledImageIndex -1 still shows image 3.
    const int index = !b->Enabled() && b->DisabledImageIndex() >= 0 ? b->DisabledImageIndex()
                                                                     : b->ImageIndex();
    QIcon icon;
    // An index outside the list, or no list at all, gives an empty icon and not an error. Setting
    // it also clears an icon left from an earlier push.
    if (FImages && index >= 0 && index < FImages->Count())
      icon = QIcon(QPixmap::fromImage(FImages->Image(index)));
    action->setIcon(icon);
    action->setToolTip(b->Hint());
    action->setEnabled(b->Enabled());
    w->addAction(action, b->Position() == bpLeft ? QLineEdit::LeadingPosition
                                                 : QLineEdit::TrailingPosition);
  }
}

// ---- Control bars --------------------------------------------------------------------------

namespace {
// The strip in front of each control that holds its grip. Layout, hit testing and the limit on
// dragging all use this width, so they change together.
constexpr int kBandGrip = 11;
constexpr int kBandGap = 2;
}  // namespace

ORV_IMPLEMENT_CLASS(TCustomControlBar, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TControlBar, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoDock, AutoDock, SetAutoDock).Default(true),
  ORV_PROPERTY(AutoDrag, AutoDrag, SetAutoDrag).Default(true),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(Picture, Picture, SetPicture),
  ORV_PROPERTY(RowSize, RowSize, SetRowSize).Default(26),
  ORV_PROPERTY(RowSnap, RowSnap, SetRowSnap).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnBandDrag, OnBandDrag, OnBandDrag),
  ORV_PROPERTY(OnBeginBandMove, OnBeginBandMove, OnBeginBandMove),
  ORV_PROPERTY(OnEndBandMove, OnEndBandMove, OnEndBandMove),
  ORV_PROPERTY(OnResize, OnResize, OnResize))

TCustomControlBar::TCustomControlBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPicture(new TPicture) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque,
                                csDoubleClicks};
  // The picture can be changed through its own methods, without SetPicture, so the repaint hangs
  // on its change event.
  FPicture->OnChange = Bind<&TCustomControlBar::PictureChanged>(this);
  InitColor(clBtnFace, false);
  SetBounds(0, 0, 100, 50);
}

TCustomControlBar::~TCustomControlBar() { delete FPicture; }

// Copies the contents into the bar's own picture; the caller keeps its object, and FPicture never
// changes identity.
void TCustomControlBar::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TCustomControlBar::PictureChanged(TObject*) { Invalidate(); }

void TCustomControlBar::SetRowSize(int Value) {
  // The layout and the dragging divide by the row size, so it must be at least 1.
  FRowSize = std::max(Value, 1);
  Realign();
}

// Rows by the children's tops; within a row by their lefts, each after its grip.
void TCustomControlBar::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  (void)Rect;
  // Moving a child can ask for another layout, so the flag stops a call from inside the loop
  // below. While loading, the stored positions are left alone.
  if (FLayingOut || ComponentState().Contains(csLoading)) return;
  FLayingOut = true;
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->Visible() || ComponentState().Contains(csDesigning))
      children.push_back(Controls(i));
  // A top above the bar counts as row 0. With a row size of 26, a top of 30 falls in row 1.
  auto row = [this](TControl* c) { return std::max(c->Top(), 0) / FRowSize; };
  // The stable sort keeps child order for controls in one row with the same left edge, so they do
  // not swap places from one layout to the next.
  std::stable_sort(children.begin(), children.end(), [&](TControl* a, TControl* b) {
    return row(a) != row(b) ? row(a) < row(b) : a->Left() < b->Left();
  });
  int current = -1, x = 0;
  for (TControl* c : children) {
    if (row(c) != current) {
      current = row(c);
      x = 0;
    }
    // Controls are only ever pushed to the right, never pulled left, so gaps remain. In a row
    // where the first control has Left 5 and Width 50, it goes to 11, x becomes 63, and the next
    // control starts at 74 or later.
    const int left = std::max(c->Left(), x + kBandGrip);
    // Snapping centres the control in its row: one 22 high in row 1 of size 26 gets a top of 28.
    const int top = FRowSnap ? current * FRowSize + (FRowSize - c->Height()) / 2 : c->Top();
    // A control taller than its row would be centred to above it, so the top is held at the row's
    // start. Otherwise the next layout would count it in the row before.
    c->SetBounds(left, std::max(top, current * FRowSize), c->Width(), c->Height());
    x = left + c->Width() + kBandGap;
  }
  FLayingOut = false;
}

TRect TCustomControlBar::BandRect(TControl* Control) const {
  // Anything that is not a direct child gives an empty rectangle, which the painting skips and no
  // point can hit.
  if (!Control || Control->Parent() != this) return {};
  const int row = std::max(Control->Top(), 0) / FRowSize;
  // The band spans the full row, not just the control's height. A control at (11, 2), 50 wide, in
  // rows of 26 has the band from (0, 0) to (61, 26).
  return orv::Rect(Control->Left() - kBandGrip, row * FRowSize,
                   Control->Left() + Control->Width(), (row + 1) * FRowSize);
}

TControl* TCustomControlBar::GripAt(int X, int Y) const {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    const TRect band = BandRect(c);
    // Only the strip to the left of the control counts as its grip.
    if (Y >= band.Top && Y < band.Bottom && X >= band.Left && X < c->Left()) return c;
  }
  return nullptr;
}

void TCustomControlBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FAutoDrag) return;
  TControl* c = GripAt(X, Y);
  if (!c) return;
  bool allow = true;
  // The handler can refuse the move. Nothing has been stored by then, so a refusal leaves no drag
  // under way.
  if (OnBeginBandMove) OnBeginBandMove(this, c, allow);
  if (!allow) return;
  FMoving = c;
  // Remembers where the control was grabbed. The point lies in the grip, so X is negative, and
  // subtracting it later keeps the same distance from pointer to control.
  FGrabOffset = Point(X - c->Left(), Y - c->Top());
}

void TCustomControlBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FMoving) return;
  // Held within the bar's height, so a pointer outside the bar drags along the first or last row.
  // The inner maximum keeps the range valid for a bar of height 0.
  const int row = std::clamp(Y, 0, std::max(Height() - 1, 0)) / FRowSize;
  // The left edge never goes below the grip width, which keeps the grip itself inside the bar.
  FMoving->SetBounds(std::max(X - FGrabOffset.X, kBandGrip),
                     row * FRowSize + (FRowSize - FMoving->Height()) / 2, FMoving->Width(),
                     FMoving->Height());
  // The realign sorts the row by the new left edge and pushes overlapped neighbours aside. The
  // repaint is needed because the bar draws the frames and grips itself.
  Realign();
  Invalidate();
}

void TCustomControlBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The drag is ended before the handler runs, so mouse moves that arrive during the handler no
  // longer move the control. Without a drag under way no event fires.
  TControl* moved = FMoving;
  FMoving = nullptr;
  if (moved && OnEndBandMove) OnEndBandMove(this, moved);
}

void TCustomControlBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // The tiles step by the picture's own size, which is why an empty graphic is left out before the
  // loops start.
  if (FPicture->Graphic() && !FPicture->Graphic()->Empty())
    for (int y = 0; y < Height(); y += FPicture->Height())
      for (int x = 0; x < Width(); x += FPicture->Width()) c->Draw(x, y, FPicture->Graphic());
  for (int i = 0; i < ControlCount(); ++i) {
    TRect band = BandRect(Controls(i));
    if (band.Width() <= 0) continue;
    // Frame3D works on a copy, so the grip below is still placed from the band's own edges.
    TRect frame = band;
    Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
    for (int g = 0; g < 2; ++g) {
      // Two upright bars, each 2 wide, at 3 to 5 and 6 to 8 from the band's left edge, which fits
      // inside the 11 of the grip.
      TRect grip = orv::Rect(band.Left + 3 + g * 3, band.Top + 3, band.Left + 5 + g * 3,
                             band.Bottom - 3);
      Frame3D(c, grip, clBtnHighlight, clBtnShadow, 1);
    }
  }
}

// ---- Link labels ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomLinkLabel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TLinkLabel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(true),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(UseVisualStyle, UseVisualStyle, SetUseVisualStyle).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnLinkClick, OnLinkClick, OnLinkClick),
  ORV_POINTER_EVENTS)

TCustomLinkLabel::TCustomLinkLabel(TComponent* AOwner) : TWinControl(AOwner) {
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 53, 17);
}

std::vector<TCustomLinkLabel::TLink> TCustomLinkLabel::ParseLinks() const {
  // Only an anchor with an href in double quotes, or with no attribute at all, is taken as a link.
  // A bare anchor leaves the first group empty, and the callers read that as an ID link.
  static const QRegularExpression link(
      QStringLiteral("<a(?:\\s+href\\s*=\\s*\"([^\"]*)\")?\\s*>(.*?)</a>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  std::vector<TLink> links;
  for (auto it = link.globalMatch(Caption()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    links.push_back({m.captured(1), m.captured(2)});
  }
  return links;
}

String TCustomLinkLabel::PlainText() const {
  String text = Caption();
  // Removes the opening and closing tags alone, so the text between them stays. AdjustSize
  // measures this result.
  static const QRegularExpression tags(QStringLiteral("</?a[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  text.remove(tags);
  return text;
}

int TCustomLinkLabel::LinkCount() const { return int(ParseLinks().size()); }

String TCustomLinkLabel::Links(int Index) const {
  const std::vector<TLink> links = ParseLinks();
  // Reading a link that is not there is an error, whereas clicking one is ignored.
  if (Index < 0 || Index >= int(links.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return links[size_t(Index)].Href.isEmpty() ? links[size_t(Index)].Text
                                             : links[size_t(Index)].Href;
}

// A link with an href is a URL; one without names an ID, as the platform's link labels do.
void TCustomLinkLabel::ClickLink(int Index) {
  const std::vector<TLink> links = ParseLinks();
  // No such link, no event: the caption may have changed since the index was obtained.
  if (Index < 0 || Index >= int(links.size())) return;
  const TLink& l = links[size_t(Index)];
  if (OnLinkClick) OnLinkClick(this, l.Href.isEmpty() ? l.Text : l.Href,
                               l.Href.isEmpty() ? sltID : sltURL);
}

QWidget* TCustomLinkLabel::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QLabel(ParentWidget);
  w->setTextFormat(Qt::RichText);
  w->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(w, &QLabel::linkActivated, w, [this](const QString& href) {
    try {
      // The links are parsed again at the click, so the index refers to the caption as it is now.
      // Two links with the same href both resolve to the first, and the event carries the same
      // href either way.
      const std::vector<TLink> links = ParseLinks();
      for (int i = 0; i < int(links.size()); ++i)
        if (links[size_t(i)].Href == href || QStringLiteral("#%1").arg(i) == href) {
          ClickLink(i);
          return;
        }
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

void TCustomLinkLabel::InitializeWidget() {
  TWinControl::InitializeWidget();
  // The new widget is still empty; this gives it the caption and alignment set so far.
  PushCaption();
}

void TCustomLinkLabel::TextChanged() {
  TWinControl::TextChanged();
  PushCaption();
  // The caption decides the width, so the size follows each change of text, even while there is no
  // widget to push to.
  AdjustSize();
}

void TCustomLinkLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  PushCaption();
}

void TCustomLinkLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustSize();
}

// Links without an href get "#index" so that a click still tells which one it was.
void TCustomLinkLabel::PushCaption() {
  auto* w = qobject_cast<QLabel*>(WidgetIfAllocated());
  if (!w) return;
  // The whole caption is escaped first and only recognised anchors are turned back into tags, so
  // other markup in it shows as plain text.
  String html = Caption().toHtmlEscaped();
  static const QRegularExpression open(QStringLiteral("&lt;a(?:\\s+href\\s*=\\s*&quot;([^&]*)&quot;)?\\s*&gt;"),
                                       QRegularExpression::CaseInsensitiveOption);
  int index = 0;
  String out;
  qsizetype last = 0;
  // The matches are searched in the escaped text, and last marks the end of the previous match, so
  // the text between two links is copied over unchanged.
  for (auto it = open.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += html.mid(last, m.capturedStart() - last);
    // The index counts opening tags from 0, with or without an href. A bare second link thus
    // becomes "#1", which the click handler compares with its own count.
    const String href = m.captured(1).isEmpty() ? QStringLiteral("#%1").arg(index)
                                                : m.captured(1);
    out += QStringLiteral("<a href=\"%1\">").arg(href);
    last = m.capturedEnd();
    ++index;
  }
  out += html.mid(last);
  // Closing tags carry no data, so a plain replacement in any letter case restores them.
  out.replace(QStringLiteral("&lt;/a&gt;"), QStringLiteral("</a>"), Qt::CaseInsensitive);
  w->setText(out);
  w->setAlignment(FAlignment == taCenter ? Qt::AlignHCenter
                  : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
}

// The size of the plain text, with or without a widget, so that a label sizes alike before and
// after it shows.
void TCustomLinkLabel::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  const QFontMetrics metrics(Font()->QtFont());
  // The 2 extra pixels are in the width only; the height is that of one line of the font.
  SetBounds(Left(), Top(), metrics.horizontalAdvance(PlainText()) + 2, metrics.height());
}

// ---- Tray icons ----------------------------------------------------------------------------

struct TCustomTrayIcon::TTray {
  // The icon's life is tied to this holder: resetting FTray destroys the icon together with its
  // signal connections.
  QSystemTrayIcon Icon;
};

ORV_IMPLEMENT_CLASS(TCustomTrayIcon, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TTrayIcon, "ExtCtrls",
  ORV_PROPERTY(Animate, Animate, SetAnimate).Default(false),
  ORV_PROPERTY(AnimateInterval, AnimateInterval, SetAnimateInterval).Default(1000),
  ORV_PROPERTY(BalloonFlags, BalloonFlags, SetBalloonFlags).Default(bfNone),
  ORV_PROPERTY(BalloonHint, BalloonHint, SetBalloonHint),
  ORV_PROPERTY(BalloonTimeout, BalloonTimeout, SetBalloonTimeout).Default(10000),
  ORV_PROPERTY(BalloonTitle, BalloonTitle, SetBalloonTitle),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(Icon, Icon, SetIcon),
  ORV_PROPERTY(IconIndex, IconIndex, SetIconIndex).Default(0),
  ORV_PROPERTY(Icons, Icons, SetIcons),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(false),
  ORV_PROPERTY(OnBalloonClick, OnBalloonClick, OnBalloonClick),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick))

TCustomTrayIcon::TCustomTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(new TIcon) {}

TCustomTrayIcon::~TCustomTrayIcon() { delete FIcon; }

void TCustomTrayIcon::SetIconIndex(int Value) {
  FIconIndex = Value;
  PushState();
}

void TCustomTrayIcon::SetIcons(TCustomImageList* Value) {
  if (FIcons) FIcons->RemoveFreeNotification(this);
  FIcons = Value;
  if (Value) Value->FreeNotification(this);
  PushState();
}

void TCustomTrayIcon::SetDefaultIcon() {
  const QIcon icon = QApplication::windowIcon();
  // Copies the application's window icon at 32 by 32. Without one an empty image is set, and
  // PushState then passes over FIcon.
  FIcon->SetImage(icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage());
  PushState();
}

bool TCustomTrayIcon::TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TCustomTrayIcon::SetHint(const String& Value) {
  FHint = Value;
  PushState();
}

void TCustomTrayIcon::SetIcon(TIcon* Value) {
  // Copies into the component's own icon, so the caller keeps its object.
  FIcon->Assign(Value);
  PushState();
}

void TCustomTrayIcon::SetPopupMenu(TPopupMenu* Value) {
  // The menu belongs to someone else. The old one stops notifying before the pointer changes, so
  // its later end cannot be taken for that of the new one.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (Operation == opRemove && AComponent == FIcons) FIcons = nullptr;
}

void TCustomTrayIcon::SetVisible(bool Value) {
  FVisible = Value;
  PushState();
}

// The tray icon exists only while shown, and only where there is a tray.
void TCustomTrayIcon::PushState() {
  // In the designer and during loading no icon is created or changed.
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  if (!FVisible || !TrayAvailable()) {
    // Hiding destroys the icon, so the next showing builds and connects a new one. Without a tray
    // the component stays usable and FTray stays empty.
    FTray.reset();
    return;
  }
  if (!FTray) {
    // The signals are connected only when the icon is created. Later pushes reuse it, so one click
    // is reported once.
    FTray = std::make_unique<TTray>();
    QObject::connect(&FTray->Icon, &QSystemTrayIcon::activated, &FTray->Icon,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       try {
                         TrayActivated(int(reason));
                       } catch (...) {
                         HandleMessageException(this);
                       }
                     });
    QObject::connect(&FTray->Icon, &QSystemTrayIcon::messageClicked, &FTray->Icon, [this]() {
      if (OnBalloonClick) OnBalloonClick(this);
    });
  }
  FTray->Icon.setToolTip(FHint);
  // A valid index into Icons wins over Icon, and an index outside the list falls back to it. If
  // both are missing, the picture already set stays.
  if (FIcons && FIconIndex >= 0 && FIconIndex < FIcons->Count())
    FTray->Icon.setIcon(QIcon(QPixmap::fromImage(FIcons->Image(FIconIndex))));
  else if (!FIcon->Empty())
    FTray->Icon.setIcon(QIcon(QPixmap::fromImage(FIcon->Image())));
  // Shown last, so the icon appears with its tooltip and picture already in place.
  FTray->Icon.show();
}

void TCustomTrayIcon::TrayActivated(int Reason) {
  // Qt's Trigger reason is a single click and Context is the request for a menu. A context request
  // without a menu does nothing, and so do the other reasons.
  if (Reason == QSystemTrayIcon::Trigger && OnClick) OnClick(this);
  else if (Reason == QSystemTrayIcon::DoubleClick && OnDblClick) OnDblClick(this);
  else if (Reason == QSystemTrayIcon::Context && FPopupMenu) {
    const QPoint p = QCursor::pos();
    FPopupMenu->Popup(p.x(), p.y());
  }
}

bool TCustomTrayIcon::ShowBalloonHint() {
  // A balloon needs a shown icon; false tells the caller that there is none and no message went
  // out.
  if (!FTray) return false;
  // Indexed directly by BalloonFlags, so the entries must keep the order of that enumeration's
  // values.
  static constexpr QSystemTrayIcon::MessageIcon kIcons[] = {
      QSystemTrayIcon::NoIcon, QSystemTrayIcon::Information, QSystemTrayIcon::Warning,
      QSystemTrayIcon::Critical};
  FTray->Icon.showMessage(FBalloonTitle, FBalloonHint, kIcons[FBalloonFlags], FBalloonTimeout);
  return true;
}

void RegisterMoreExtControls() {
  // The registration runs once, and later calls return at once, so several callers can ask for it.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TFlowPanel::StaticClass(), TLabeledEdit::StaticClass(),
                   TColorBox::StaticClass(), TColorListBox::StaticClass(),
                   TButtonedEdit::StaticClass(), TControlBar::StaticClass(),
                   TGridPanel::StaticClass(),
                   TLinkLabel::StaticClass(),
                   TTrayIcon::StaticClass()});
}

}  // namespace orv

namespace orv {

// ---- Grid panels ---------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TCellItem, "ExtCtrls",
  ORV_PROPERTY(SizeStyle, SizeStyle, SetSizeStyle).Default(ssPercent),
  ORV_PROPERTY(Value, Value, SetValue))
ORV_IMPLEMENT_CLASS(TRowItem, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TColumnItem, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TCellCollection, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TRowCollection, "ExtCtrls")
ORV_IMPLEMENT_CLASS(TColumnCollection, "ExtCtrls")

TCellItem::TCellItem(TCollection* Collection) : TCollectionItem(Collection) {}

void TCellItem::Assign(TPersistent* Source) {
  auto* other = Is<TCellItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Both fields are written directly, so the panel is told of one change and not two.
  FSizeStyle = other->FSizeStyle;
  FValue = other->FValue;
  Changed(false);
}

void TCellItem::SetSizeStyle(TSizeStyle Value) {
  FSizeStyle = Value;
  // The change reaches the collection's Update and from there GridChanged, which lays the panel
  // out again.
  Changed(false);
}

// Sizes are never negative.
void TCellItem::SetValue(double Value) {
  // Zero is allowed and gives an empty row or column. The check comes before the assignment, so a
  // refused value leaves the old size in force.
  if (Value < 0) throw EGridPanelException(QStringLiteral("Invalid cell size: %1").arg(Value));
  FValue = Value;
  Changed(false);
}

TCustomGridPanel* TCellCollection::Owner() const {
  // Null when the owner is not a grid panel, so callers test the result before using it.
  return Is<TCustomGridPanel>(TOwnedCollection::GetOwner());
}

void TCellCollection::Update(TCollectionItem*) {
  if (TCustomGridPanel* panel = Owner()) panel->GridChanged();
}

ORV_IMPLEMENT_PUBLISHED(TControlItem, "ExtCtrls",
  ORV_PROPERTY(Column, Column, SetColumn),
  ORV_PROPERTY(ColumnSpan, ColumnSpan, SetColumnSpan).Default(1),
  ORV_PROPERTY(Control, Control, SetControl),
  ORV_PROPERTY(Row, Row, SetRow),
  ORV_PROPERTY(RowSpan, RowSpan, SetRowSpan).Default(1))
ORV_IMPLEMENT_CLASS(TControlCollection, "ExtCtrls")

TControlItem::TControlItem(TCollection* Collection) : TCollectionItem(Collection) {}

void TControlItem::Assign(TPersistent* Source) {
  auto* other = Is<TControlItem>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FColumn = other->FColumn;
  FRow = other->FRow;
  FColumnSpan = other->FColumnSpan;
  FRowSpan = other->FRowSpan;
  // The control goes last and through its setter, which registers it with the panel and reports
  // the change once the cell and spans are in place.
  SetControl(other->FControl);
}

void TControlItem::SetControl(TControl* Value) {
  FControl = Value;
  auto* controls = static_cast<TControlCollection*>(Collection());
  if (TCustomGridPanel* panel = controls ? controls->Owner() : nullptr) {
    // The panel asks to hear of the control's end, and its Notification then removes the item that
    // points to it.
    if (Value) Value->FreeNotification(panel);
  }
  Changed(false);
}

void TControlItem::SetColumn(int Value) {
  FColumn = Value;
  Changed(false);
}

void TControlItem::SetRow(int Value) {
  FRow = Value;
  Changed(false);
}

void TControlItem::SetColumnSpan(int Value) {
  // A span below 1 would cover no cell at all, and the item could then not be found by
  // ControlItems.
  FColumnSpan = std::max(Value, 1);
  Changed(false);
}

void TControlItem::SetRowSpan(int Value) {
  FRowSpan = std::max(Value, 1);
  Changed(false);
}

// A cell taken by another control raises EGridPanelException unless APushed moves that one on.
void TControlItem::SetLocation(int AColumn, int ARow, bool APushed) {
  auto* controls = static_cast<TControlCollection*>(Collection());
  if (controls) {
    // The lookup counts spans, so a cell covered by a neighbour's span is in use as well.
    TControlItem* other = controls->ControlItems(AColumn, ARow);
    if (other && other != this) {
      if (!APushed) throw EGridPanelException(QStringLiteral("Cell in use"));
      // The two items trade places: when this one moves from (0, 0) to an occupied (1, 0), the
      // other goes to (0, 0). Its fields are set directly, so no layout runs while both share a
      // cell.
      other->FColumn = FColumn;
      other->FRow = FRow;
    }
  }
  FColumn = AColumn;
  FRow = ARow;
  Changed(false);
}

TCustomGridPanel* TControlCollection::Owner() const {
  return Is<TCustomGridPanel>(TOwnedCollection::GetOwner());
}

void TControlCollection::Update(TCollectionItem*) {
  if (TCustomGridPanel* panel = Owner()) panel->GridChanged();
}

int TControlCollection::IndexOf(TControl* AControl) const {
  // AddControl uses this to refuse duplicates and the layout to find children without an item.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AControl) return i;
  return -1;
}

TControlItem* TControlCollection::ControlItems(int AColumn, int ARow) const {
  for (int i = 0; i < Count(); ++i) {
    TControlItem* item = Items(i);
    // An item in column 1 with a ColumnSpan of 2 answers for columns 1 and 2. Where items overlap,
    // the one that comes first in the collection is returned.
    if (AColumn >= item->Column() && AColumn < item->Column() + item->ColumnSpan() &&
        ARow >= item->Row() && ARow < item->Row() + item->RowSpan())
      return item;
  }
  return nullptr;
}

TControl* TControlCollection::Controls(int AColumn, int ARow) const {
  TControlItem* item = ControlItems(AColumn, ARow);
  return item ? item->Control() : nullptr;
}

// The first free cell row by row; a full grid grows as ExpandStyle says, or refuses.
void TControlCollection::AddControl(TControl* AControl, int AColumn, int ARow) {
  // A null control, or one that already has an item, is ignored, so a control has one cell at most
  // when added this way.
  if (!AControl || IndexOf(AControl) >= 0) return;
  TCustomGridPanel* panel = Owner();
  // A negative column or row asks for a place to be found. A cell given outright is taken without
  // testing whether it is free.
  if (AColumn < 0 || ARow < 0) {
    const int columns = panel ? panel->ColumnCollection()->Count() : 1;
    const int rows = panel ? panel->RowCollection()->Count() : 1;
    // Both are reset, so that a column still negative after the search means the grid is full. The
    // same test ends the outer loop, since break leaves only the inner one.
    AColumn = ARow = -1;
    for (int r = 0; r < rows && AColumn < 0; ++r)
      for (int c = 0; c < columns; ++c)
        if (!ControlItems(c, r)) {
          AColumn = c;
          ARow = r;
          break;
        }
    if (AColumn < 0 && panel) {
      switch (panel->ExpandStyle()) {
        case emAddRows:
          // The new row's index is the old row count: a full grid of 2 by 2 gets row 2, and the
          // control goes to (0, 2). Adding a column works the same way.
          panel->RowCollection()->Add();
          AColumn = 0;
          ARow = rows;
          break;
        case emAddColumns:
          panel->ColumnCollection()->Add();
          AColumn = columns;
          ARow = 0;
          break;
        case emFixedSize:
          // Raised before an item is added, so a refused control leaves the collection as it was.
          throw EGridPanelException(QStringLiteral("Grid panel is full"));
      }
    }
  }
  // Holds the layout back until the new item has its cell and control, so that no layout sees it
  // half filled.
  BeginUpdate();
  TControlItem* item = Add();
  item->FColumn = AColumn;
  item->FRow = ARow;
  item->SetControl(AControl);
  EndUpdate();
}

void TControlCollection::RemoveControl(TControl* AControl) {
  // A control without an item is passed over, so removing it twice does no harm.
  const int i = IndexOf(AControl);
  if (i >= 0) Delete(i);
}

ORV_IMPLEMENT_CLASS(TCustomGridPanel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TGridPanel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BevelInner, BevelInner, SetBevelInner).Default(bvNone),
  ORV_PROPERTY(BevelOuter, BevelOuter, SetBevelOuter).Default(bvRaised),
  ORV_PROPERTY(BorderWidth, BorderWidth, SetBorderWidth).Default(0),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(ColumnCollection, ColumnCollection, SetColumnCollection),
  ORV_PROPERTY(ControlCollection, ControlCollection, SetControlCollection),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ExpandStyle, ExpandStyle, SetExpandStyle).Default(emAddRows),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(RowCollection, RowCollection, SetRowCollection),
  ORV_PROPERTY(ShowCaption, ShowCaption, SetShowCaption).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_POINTER_EVENTS)

// Two columns and two rows of half each, as a new grid panel has.
TCustomGridPanel::TCustomGridPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), FColumns(new TColumnCollection(this)),
      FRows(new TRowCollection(this)), FControls(new TControlCollection(this)) {
  for (int i = 0; i < 2; ++i) {
    // The values are weights for cells sized by percentage, and two equal ones split the room in
    // half.
    FColumns->Add()->SetValue(50);
    FRows->Add()->SetValue(50);
  }
}

TCustomGridPanel::~TCustomGridPanel() {
  // The flag is never lowered again: it stops the changes made by the clearing and the deletions
  // below from starting a layout on a panel being destroyed.
  FLayingOut = true;
  FControls->Clear();
  delete FControls;
  // Cleared at once, because GridChanged and Notification test it and may still be called while
  // the columns and rows go.
  FControls = nullptr;
  delete FColumns;
  delete FRows;
}

void TCustomGridPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  // Takes the item of a removed control out of the collection, so that the next layout does not
  // follow a dead pointer.
  if (Operation == opRemove && FControls && !ComponentState().Contains(csDestroying))
    if (auto* control = Is<TControl>(AComponent)) FControls->RemoveControl(control);
}

void TCustomGridPanel::GridChanged() {
  // Changes made during a layout are dropped, since that layout is at work already; those made
  // while loading are made good by Loaded.
  if (FLayingOut || !FControls || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  Realign();
  Invalidate();
}

void TCustomGridPanel::Loaded() {
  TCustomPanel::Loaded();
  // One layout for all that was loaded, now that the loading flag no longer holds it back.
  GridChanged();
}

std::vector<int> TCustomGridPanel::Sizes(const TCellCollection* Cells, int Extent,
                                         bool Columns) const {
  // Two passes: absolute and automatic sizes are fixed first, then the rest is shared out by
  // percentage. With an extent of 200, an absolute 50 and two cells of 50 percent, the rest is 150
  // and each gets 75.
  const int n = Cells->Count();
  std::vector<int> sizes(size_t(n), 0);
  int used = 0;
  double percent = 0;
  for (int i = 0; i < n; ++i) {
    const TCellItem* cell = Cells->Items(i);
    if (cell->SizeStyle() == ssAbsolute) sizes[size_t(i)] = int(cell->Value());
    else if (cell->SizeStyle() == ssAuto) {
      for (int j = 0; j < FControls->Count(); ++j) {
        const TControlItem* item = FControls->Items(j);
        // An automatic cell takes the largest control that starts in it. A control with a span
        // counts in full for its first column or row and not for the others.
        if (!item->Control() || (Columns ? item->Column() : item->Row()) != i) continue;
        sizes[size_t(i)] = std::max(sizes[size_t(i)], Columns ? item->Control()->Width()
                                                              : item->Control()->Height());
      }
    } else {
      // Percentages are summed and not assumed to make 100. Values of 1 and 3 share 200 as 50 and
      // 150.
      percent += cell->Value();
    }
    used += sizes[size_t(i)];
  }
  // When the fixed cells already exceed the extent, percentage cells shrink to 0 and never go
  // negative.
  const int rest = std::max(Extent - used, 0);
  for (int i = 0; i < n; ++i)
    if (Cells->Items(i)->SizeStyle() == ssPercent && percent > 0)
      sizes[size_t(i)] = int(rest * Cells->Items(i)->Value() / percent);
  return sizes;
}

TRect TCustomGridPanel::CellRect(int AColumn, int ARow) const {
  // Both indexes must name an existing cell. AlignControls relies on this by testing them before
  // it calls.
  if (AColumn < 0 || AColumn >= FColumns->Count() || ARow < 0 || ARow >= FRows->Count())
    throw EGridPanelException(QStringLiteral("Cell index out of bounds"));
  TRect area = ClientRect();
  // AdjustClientRect is not const, hence the cast; only the local rectangle is passed in.
  const_cast<TCustomGridPanel*>(this)->AdjustClientRect(area);
  // All sizes are computed anew on each call, so the result always fits the present columns, rows
  // and controls.
  const std::vector<int> widths = Sizes(FColumns, area.Width(), true);
  const std::vector<int> heights = Sizes(FRows, area.Height(), false);
  int x = area.Left, y = area.Top;
  // The cell starts after the sum of those before it: with widths 50, 75 and 75, column 2 begins
  // 125 from the left of the area.
  for (int i = 0; i < AColumn; ++i) x += widths[size_t(i)];
  for (int i = 0; i < ARow; ++i) y += heights[size_t(i)];
  return Rect(x, y, x + widths[size_t(AColumn)], y + heights[size_t(ARow)]);
}

bool TCustomGridPanel::IsColumnEmpty(int AColumn) const {
  // ControlItems counts spans, so a column that is covered only by a control starting further left
  // is not empty.
  for (int r = 0; r < FRows->Count(); ++r)
    if (FControls->ControlItems(AColumn, r)) return false;
  return true;
}

bool TCustomGridPanel::IsRowEmpty(int ARow) const {
  for (int c = 0; c < FColumns->Count(); ++c)
    if (FControls->ControlItems(c, ARow)) return false;
  return true;
}

// New children take the next free cell; each control sits at its cell's top left (filling it
// with alClient), spans included.
void TCustomGridPanel::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  (void)Rect;
  // Adding items and moving children both ask for a new layout, and the flag turns those nested
  // requests away.
  if (FLayingOut || !FControls || ComponentState().Contains(csLoading)) return;
  FLayingOut = true;
  try {
    // Children without an item get one first, in child order. An added row or column is there by
    // the time the sizes are computed below.
    for (int i = 0; i < ControlCount(); ++i)
      if (FControls->IndexOf(Controls(i)) < 0) FControls->AddControl(Controls(i));
    // Drops the items whose control has moved to another parent. Counting down keeps the indexes
    // still to be visited valid after a deletion.
    for (int i = FControls->Count() - 1; i >= 0; --i) {
      TControl* c = FControls->Items(i)->Control();
      if (c && c->Parent() != this) FControls->Delete(i);
    }
  } catch (...) {
    // A full grid of fixed size raises from AddControl. Without lowering the flag here, the panel
    // would never lay itself out again.
    FLayingOut = false;
    throw;
  }
  for (int i = 0; i < FControls->Count(); ++i) {
    TControlItem* item = FControls->Items(i);
    TControl* c = item->Control();
    // An item outside the grid keeps its control where it is. The test also keeps CellRect from
    // raising here, outside the try block, with the flag still up.
    if (!c || item->Column() < 0 || item->Row() < 0 || item->Column() >= FColumns->Count() ||
        item->Row() >= FRows->Count())
      continue;
    TRect cell = CellRect(item->Column(), item->Row());
    // A span is cut off at the grid's edge: column 1 with a span of 3 in a grid of two columns
    // ends at min(4, 2) - 1 = 1.
    const int lastColumn = std::min(item->Column() + item->ColumnSpan(), FColumns->Count()) - 1;
    const int lastRow = std::min(item->Row() + item->RowSpan(), FRows->Count()) - 1;
    const TRect far = CellRect(lastColumn, lastRow);
    // The first cell gives the top left and the last one the bottom right, so the rectangle covers
    // the whole span.
    cell.Right = far.Right;
    cell.Bottom = far.Bottom;
    // Other alignments keep the control's own size, which may reach beyond its cell.
    if (c->Align() == alClient) c->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
    else c->SetBounds(cell.Left, cell.Top, c->Width(), c->Height());
  }
  FLayingOut = false;
}

}  // namespace orv
