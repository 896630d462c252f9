// The tabbed and the category tool palette.

#include "ide/ide_tool_palette.h"

#include "designer/form_designer.h"
#include "ide/ide_links.h"
#include "ide/ide_palette.h"
#include "ide/ide_palette_glyphs.h"
#include "platform/classes/strings.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"

#include <memory>

namespace orv {

ORV_IMPLEMENT_CLASS(TPaletteButton, "IDEPalette")
ORV_IMPLEMENT_CLASS(TIDEPaletteButtonItem, "IDEPalette")
ORV_IMPLEMENT_PUBLISHED(TIDEPaletteToolbar, "IDEPalette",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(FlatButtons, FlatButtons, SetFlatButtons).Default(true),
  ORV_PROPERTY(ButtonSize, ButtonSize, SetButtonSize).Default(29),
  ORV_PROPERTY(Engine, Engine, SetEngine))
ORV_IMPLEMENT_PUBLISHED(TIDEPaletteButtons, "IDEPalette",
  ORV_PROPERTY(ButtonOptions, ButtonOptions, SetButtonOptions),
  ORV_PROPERTY(CategoryColor, CategoryColor, SetCategoryColor).Default(clNone),
  ORV_PROPERTY(CategoryColorTo, CategoryColorTo, SetCategoryColorTo).Default(clNone),
  ORV_PROPERTY(Engine, Engine, SetEngine))

// ---- TIDEPaletteToolbar ----------------------------------------------------------------------

TIDEPaletteToolbar::TIDEPaletteToolbar(TComponent* AOwner)
    : TCustomTabControl(AOwner),
      FPanel(new TPanel(nullptr)),
      FButtonHints(new TStringList),
      FTabs(new TStringList) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  // In the VCL this style enrols a control in the form's idle action updates, which is how
  // InitiateAction gets called to refresh the pressed button.
  style.Include(csActionClient);
  SetControlStyle(style);
  SetShowHint(true);
  UpdatePalette();
}

// The panel was created without an owner and has to be freed by hand. The buttons are freed first,
// while their parent still exists.
TIDEPaletteToolbar::~TIDEPaletteToolbar() {
  SetEngine(nullptr);
  ClearButtons();
  FPanel->Free();
  delete FButtonHints;
  delete FTabs;
}

void TIDEPaletteToolbar::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  LinkEngine(this, FEngine, Value, &TIDEEngine::PaletteToolbar, &TIDEEngine::SetPaletteToolbar);
  UpdatePalette();
}

void TIDEPaletteToolbar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTabControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEngine) SetEngine(nullptr);
}

void TIDEPaletteToolbar::SetFlatButtons(bool Value) {
  if (FFlatButtons == Value) return;
  FFlatButtons = Value;
  // Flatness and size are applied in CreateButton, so a change means building the buttons anew.
  RebuildButtons();
}

void TIDEPaletteToolbar::SetButtonSize(int Value) {
  if (FButtonSize == Value) return;
  FButtonSize = Value;
  RebuildButtons();
}

TStrings* TIDEPaletteToolbar::ButtonHints() const { return FButtonHints; }

// Hints are read while a button is created; buttons that already exist keep theirs until the next
// rebuild.
void TIDEPaletteToolbar::SetButtonHints(TStrings* Value) { FButtonHints->Assign(Value); }

int TIDEPaletteToolbar::GetTabCount() const { return FTabs ? FTabs->Count() : 0; }

String TIDEPaletteToolbar::GetTabText(int Index) const { return FTabs->Strings(Index); }

void TIDEPaletteToolbar::CreateWnd() {
  TCustomTabControl::CreateWnd();
  UpdatePalette();
}

void TIDEPaletteToolbar::WndProc(TMessage& Message) {
  TCustomTabControl::WndProc(Message);
  // The message comes for hiding as well as showing, hence the test of Visible(). This is where a
  // fill put off by UpdatePalette is made good.
  if (Message.Msg == CM_VISIBLECHANGED && FUpdatePending && Visible()) FillPalette();
}

void TIDEPaletteToolbar::Change() {
  TCustomTabControl::Change();
  RebuildButtons();
}

void TIDEPaletteToolbar::UpdatePalette() {
  // Cleared before the early return on purpose: a set flag must imply an engine, because
  // FillPalette uses FEngine untested. SetEngine(nullptr) passes through here and so drops a
  // waiting fill.
  FUpdatePending = false;
  const TComponentState state = ComponentState();
  if (!FEngine || !HandleAllocated() || state.Contains(csDestroying) ||
      state.Contains(csDesigning))
    return;
  // A glyph is drawn for every class of the page: a hidden palette waits until it shows (or
  // its buttons are asked for), so that a window that starts with it hidden opens sooner.
  if (!Visible()) {
    FUpdatePending = true;
    return;
  }
  FillPalette();
}

// Reloads the page names, repairs the tab index, then builds the buttons of the current page. The
// order matters, since RebuildButtons takes the page name from the tab at that index.
void TIDEPaletteToolbar::FillPalette() {
  FUpdatePending = false;
  FEngine->RegisteredComps()->GetPageNames(FTabs, FEngine);
  // The platform's tab control selects its first tab once it has tabs.
  if (TabIndex() >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  // With 3 tabs left, an old index of 5 becomes 2. With no tabs it becomes -1 in the step before
  // and stays there, which RebuildButtons reads as no page.
  if (TabIndex() < 0 && FTabs->Count() > 0) FTabIndex = 0;
  TabsChanged();
  RebuildButtons();
  const TRect display = DisplayRect();
  // Keeps the space taken by tabs and borders and makes the display area one button high. For a
  // height of 60 and a display area from 24 to 56, a button size of 29 gives 29 + 24 + 4 = 57.
  SetHeight(FButtonSize + display.Top + (Height() - display.Bottom));
}

// Lets the const accessors below see a complete list although the palette has not been shown yet.
// The cast is needed because the delayed fill changes the control.
void TIDEPaletteToolbar::FillPending() const {
  if (FUpdatePending) const_cast<TIDEPaletteToolbar*>(this)->FillPalette();
}

void TIDEPaletteToolbar::ClearButtons() {
  std::vector<TPaletteButton*> buttons;
  // The list is emptied before the first button is freed, so code that runs during Free() finds no
  // dangling pointer in it.
  buttons.swap(FButtonList);
  for (TPaletteButton* button : buttons) button->Free();
}

// A null class makes the arrow button, which stands for leaving placement mode. The new button is
// appended to FButtonList, so the order of the calls is the order of Buttons().
TPaletteButton* TIDEPaletteToolbar::CreateButton(TClass AClass) {
  auto* button = new TPaletteButton(this);
  button->SetName(String());
  button->SetCaption(String());
  button->SetFlat(FFlatButtons);
  button->SetBounds(0, 0, FButtonSize, FButtonSize);
  button->SetParent(FPanel);
  button->SetAllowAllUp(true);
  // One shared group lets a pressed button release the others, and AllowAllUp permits none to be
  // down, so InitiateAction can set the states one by one.
  button->SetGroupIndex(1);
  button->SetToolClass(AClass);
  TBitmap glyph;
  if (AClass) {
    // The hints are name=value lines keyed by class name; a class without an entry shows its class
    // name instead.
    const String hint = FButtonHints->Values(AClass->ClassName());
    button->SetHint(hint.isEmpty() ? AClass->ClassName() : hint);
    LoadClassGlyph(AClass, &glyph);
  } else {
    LoadPaletteGlyph(QStringLiteral("EDITMODE"), &glyph);
  }
  if (!glyph.Empty()) {
    button->SetGlyph(&glyph);
    // A glyph wider than it is high is taken as two pictures side by side: 32 by 16 counts as 2,
    // 16 by 16 as 1.
    button->SetNumGlyphs(glyph.Width() > glyph.Height() ? 2 : 1);
  }
  FButtonList.push_back(button);
  return button;
}

void TIDEPaletteToolbar::RebuildButtons() {
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetCaption(String());
  ClearButtons();
  // The arrow is created first and so is Buttons(0); it counts in ButtonCount(), and
  // FindButton(nullptr) returns it. Without an engine it is the sole button.
  CreateButton(nullptr)->OnClick = Bind<&TIDEPaletteToolbar::ArrowClick>(this);
  if (!FEngine) return;
  const String page = TabIndex() >= 0 ? TabCaption(TabIndex()) : String();
  const bool vertical = Align() == alLeft || Align() == alRight;
  TIDERegisteredComps* comps = FEngine->RegisteredComps();
  int n = 0;
  for (int i = 0; i < comps->Count(); ++i) {
    TIDERegisteredComp* entry = comps->Items(i);
    // An empty page means that no tab is selected. It is refused outright, or entries registered
    // with an empty page would match it.
    if (page.isEmpty() || entry->Page().compare(page, Qt::CaseInsensitive) != 0 ||
        !FEngine->IsComponentAllowed(entry))
      continue;
    TPaletteButton* button = CreateButton(entry->CompClass());
    button->OnClick = Bind<&TIDEPaletteToolbar::ClassButtonClick>(this);
    // The tag is the entry's index among the registered components, not its position on the page.
    button->SetTag(i);
    // The arrow takes the first slot, followed by a gap of 5. At size 29 the class buttons start
    // at 34, 63, 92; n counts just the entries shown, so skipped ones leave no hole.
    const int offset = FButtonSize * n + FButtonSize + 5;
    if (vertical) button->SetBounds(0, offset, FButtonSize, FButtonSize);
    else button->SetBounds(offset, 0, FButtonSize, FButtonSize);
    ++n;
  }
}

int TIDEPaletteToolbar::ButtonCount() const {
  FillPending();
  return int(FButtonList.size());
}

TPaletteButton* TIDEPaletteToolbar::Buttons(int Index) const {
  FillPending();
  return FButtonList[size_t(Index)];
}

TPaletteButton* TIDEPaletteToolbar::FindButton(TClass AClass) const {
  FillPending();
  for (TPaletteButton* button : FButtonList)
    if (button->ToolClass() == AClass) return button;
  return nullptr;
}

void TIDEPaletteToolbar::ArrowClick(TObject*) {
  // The designer is asked for at each click, not stored, so a change of the engine's designer
  // needs no update here.
  TAdvCustomFormDesigner* designer = FEngine ? FEngine->Designer() : nullptr;
  if (designer && designer->Active()) designer->CancelPlacing();
}

void TIDEPaletteToolbar::ClassButtonClick(TObject* Sender) {
  TAdvCustomFormDesigner* designer = FEngine ? FEngine->Designer() : nullptr;
  auto* button = Is<TPaletteButton>(Sender);
  if (designer && designer->Active() && button)
    designer->PlaceComponentClass(button->ToolClass());
}

void TIDEPaletteToolbar::InitiateAction() {
  TAdvCustomFormDesigner* designer = FEngine ? FEngine->Designer() : nullptr;
  if (!designer) return;
  const TClass armed = designer->PlacedComponentClass();
  // The pressed state follows the designer, not the clicks: the armed class's button is down, or
  // the arrow when nothing is armed. The list is read directly, since FindButton would trigger a
  // fill that is still waiting.
  for (TPaletteButton* button : FButtonList)
    button->SetDown(button->ToolClass() ? button->ToolClass() == armed : !armed);
}

// ---- TIDEPaletteButtons ----------------------------------------------------------------------

TIDEPaletteButtons::TIDEPaletteButtons(TComponent* AOwner)
    : TCategoryButtons(AOwner), FCatList(new TStringList) {
  TControlStyle style = ControlStyle();
  style.Include(csActionClient);
  SetControlStyle(style);
  SetButtonOptions(TCatButtonOptions{boFullSize, boGradientFill, boShowCaptions,
                                     boVerticalCategoryCaptions, boBoldCaptions,
                                     boUsePlusMinus});
  SetBevelKind(bkFlat);
  SetBorderStyle(bsNone);
  SetButtonHeight(29);
  SetButtonWidth(29);
  OnDrawText = Bind<&TIDEPaletteButtons::DrawButtonText>(this);
}

TIDEPaletteButtons::~TIDEPaletteButtons() {
  SetEngine(nullptr);
  // The base control must let go of the image list before it is freed below.
  SetImages(nullptr);
  Categories()->Clear();
  if (FImages) FImages->Free();
  delete FCatList;
}

void TIDEPaletteButtons::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  LinkEngine(this, FEngine, Value, &TIDEEngine::PaletteButtons, &TIDEEngine::SetPaletteButtons);
  Populate();
}

void TIDEPaletteButtons::Notification(TComponent* AComponent, TOperation Operation) {
  TCategoryButtons::Notification(AComponent, Operation);
  // Only forgotten: the buttons stay as they are.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

void TIDEPaletteButtons::Loaded() {
  TCategoryButtons::Loaded();
  if (ComponentState().Contains(csDesigning)) return;
  EnsureImages();
  // Buttons that are not full size have no room for the class name, so it moves to the hint;
  // AddButton sets the hint text under the same condition. The options are tested here because
  // loading may have changed them.
  if (!ButtonOptions().Contains(boFullSize)) SetShowHint(true);
  Populate();
}

void TIDEPaletteButtons::EnsureImages() {
  // Further calls do nothing, so Loaded and Populate can both call this, whichever runs first.
  if (FImages || ComponentState().Contains(csDesigning)) return;
  FImages = new TImageList(nullptr);
  FImages->SetSize(PaletteGlyphSize, PaletteGlyphSize);
  SetImages(FImages);
}

bool TIDEPaletteButtons::MatchesFilter(const String& AClassName, const String& AFilter) const {
  return AClassName.toUpper().contains(AFilter.toUpper());
}

// Looks at the registered classes on whatever page, without asking the engine whether they are
// allowed.
bool TIDEPaletteButtons::AnyClassMatches(const String& AFilter) const {
  if (!FEngine) return false;
  TIDERegisteredComps* comps = FEngine->RegisteredComps();
  for (int i = 0; i < comps->Count(); ++i)
    if (TClass cls = comps->Items(i)->CompClass())
      if (MatchesFilter(cls->ClassName(), AFilter)) return true;
  return false;
}

void TIDEPaletteButtons::SetFilter(const String& Value) {
  // A filter that matches no class is ignored and the previous one stays. With TButton and TMemo
  // registered, "but" is accepted and a following "xyz" changes nothing. An empty filter is
  // contained in any name, so it can be set as soon as one class is registered.
  if (Value == FFilter || !AnyClassMatches(Value)) return;
  FFilter = Value;
  Populate();
}

void TIDEPaletteButtons::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  // The registered classes may have changed since the filter was set. One that no longer matches
  // is dropped, so that turning filtering on does not empty the palette.
  if (Value && !AnyClassMatches(FFilter)) FFilter.clear();
  FFiltered = Value;
  Populate();
}

void TIDEPaletteButtons::SetCategoryColor(TColor Value) {
  if (FCategoryColor == Value) return;
  FCategoryColor = Value;
  for (int i = 0; i < Categories()->Count(); ++i)
    if (FCategoryColor != clNone) Categories()->Items(i)->SetColor(FCategoryColor);
}

void TIDEPaletteButtons::SetCategoryColorTo(TColor Value) {
  if (FCategoryColorTo == Value) return;
  FCategoryColorTo = Value;
  for (int i = 0; i < Categories()->Count(); ++i)
    Categories()->Items(i)->SetGradientColor(FCategoryColorTo);
}

// Rebuilds categories, buttons and images from the engine's registered components. Image indexes
// restart with the cleared list, so buttons and images have to be replaced together.
void TIDEPaletteButtons::Populate() {
  if (!FEngine) return;
  EnsureImages();
  BeginUpdate();
  FImages->BeginUpdate();
  // Ends both updates on whichever way the function is left, the image list first, in reverse of
  // the order they began.
  auto updated = ScopeExit([this] {
    FImages->EndUpdate();
    EndUpdate();
  });
  FEngine->RegisteredComps()->GetPageNames(FCatList, FEngine);
  Categories()->Clear();
  FImages->Clear();
  for (int i = 0; i < FCatList->Count(); ++i) AddCategory(FCatList->Strings(i));
  TAdvCustomFormDesigner* designer = FEngine->Designer();
  TButtonCategory* first = Categories()->Count() > 0 ? Categories()->Items(0) : nullptr;
  // With a filter in force the first match is armed at once, so typing part of a name is enough to
  // place it. Otherwise the rebuild ends a placement under way. The item count is tested because a
  // category can be added and still get no button.
  if (FFiltered && !FFilter.isEmpty() && first && first->Items()->Count() > 0) {
    // Focus has to be set first: ButtonClick ignores its argument and reads the focused item.
    SetFocusedItem(first->Items()->Items(0));
    ButtonClick(FocusedItem());
  } else if (designer) {
    designer->CancelPlacing();
  }
}

void TIDEPaletteButtons::AddCategory(const String& APage) {
  TIDERegisteredComps* comps = FEngine->RegisteredComps();
  auto onPage = [&](TIDERegisteredComp* AEntry) {
    return AEntry->Page().compare(APage, Qt::CaseInsensitive) == 0;
  };
  // Only a filter in force hides pages: one left set while filtering is off shows them all.
  const bool narrowed = FFiltered && !FFilter.isEmpty();
  // The first pass merely finds out whether the page has a class that passes the filter, so that a
  // page without one gets no category. The second pass adds the buttons.
  bool wanted = false;
  for (int i = 0; i < comps->Count() && !wanted; ++i) {
    TIDERegisteredComp* entry = comps->Items(i);
    TClass cls = entry->CompClass();
    wanted = onPage(entry) && cls && (!narrowed || MatchesFilter(cls->ClassName(), FFilter));
  }
  if (!wanted) return;
  TButtonCategory* category = Categories()->Add();
  category->SetCaption(APage);
  category->SetCollapsed(false);
  if (FCategoryColor != clNone) category->SetColor(FCategoryColor);
  if (FCategoryColorTo != clNone) category->SetGradientColor(FCategoryColorTo);
  int n = 0;
  for (int i = 0; i < comps->Count(); ++i) {
    TIDERegisteredComp* entry = comps->Items(i);
    if (!onPage(entry) || !FEngine->IsComponentAllowed(entry)) continue;
    TClass cls = entry->CompClass();
    if (!cls || (narrowed && !MatchesFilter(cls->ClassName(), FFilter))) continue;
    // The index grows with each button added, not with each entry looked at, so positions in the
    // category stay consecutive.
    AddButton(entry, category, n++);
  }
}

void TIDEPaletteButtons::AddButton(TIDERegisteredComp* AEntry, TButtonCategory* ACategory,
                                   int AIndex) {
  auto* item = new TIDEPaletteButtonItem(ACategory->Items());
  item->SetIndex(AIndex);
  TClass cls = AEntry->CompClass();
  item->SetComponentClass(cls);
  item->SetCaption(cls->ClassName());
  item->OnClick = Bind<&TIDEPaletteButtons::ButtonClick>(this);
  if (!ButtonOptions().Contains(boFullSize)) item->SetHint(item->Caption());
  TBitmap glyph;
  // The callback lets the engine draw into the same bitmap, and its result tells LoadClassGlyph
  // whether the engine did.
  const bool found = LoadClassGlyph(cls, &glyph, [&] {
    bool handled = false;
    FEngine->DoGetComponentImage(AEntry, &glyph, handled);
    return handled;
  });
  // The image list holds pictures of one size. A glyph that is missing or of another size is left
  // out, and the button keeps its caption without an image.
  if (!found || glyph.Width() != FImages->Width() || glyph.Height() != FImages->Height())
    return;
  // The bottom left pixel gives the colour to be masked out, so a glyph must have background in
  // that corner.
  const TColor transparent = glyph.Canvas()->Pixels(0, glyph.Height() - 1);
  item->SetImageIndex(FImages->AddMasked(&glyph, transparent));
}

// Searches the buttons now present; a class hidden by the filter gives null, and InitiateAction
// then selects nothing.
TIDEPaletteButtonItem* TIDEPaletteButtons::FindButton(TClass AClass) const {
  for (int c = 0; c < Categories()->Count(); ++c) {
    TButtonCollection* items = Categories()->Items(c)->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (auto* item = Is<TIDEPaletteButtonItem>(items->Items(i)))
        if (item->ComponentClass() == AClass) return item;
  }
  return nullptr;
}

void TIDEPaletteButtons::ButtonClick(TObject*) {
  auto* focused = Is<TIDEPaletteButtonItem>(FocusedItem());
  TAdvCustomFormDesigner* designer = FEngine ? FEngine->Designer() : nullptr;
  if (designer && focused) designer->PlaceComponentClass(focused->ComponentClass());
}

void TIDEPaletteButtons::InitiateAction() {
  TAdvCustomFormDesigner* designer = FEngine ? FEngine->Designer() : nullptr;
  const TClass armed = designer ? designer->PlacedComponentClass() : nullptr;
  // Selection mirrors the designer's armed class, so it also clears when a placement ends
  // elsewhere.
  SetSelectedItem(armed ? FindButton(armed) : nullptr);
}

// The caption with the filter's match in bold: before it, the match, after it.
void TIDEPaletteButtons::DrawButtonText(TObject*, TButtonItem* Button, TCanvas* Canvas,
                                        TRect Rect, TButtonDrawState) {
  const TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis};
  const String caption = Button->Caption();
  // -1 stands both for no filter in force and for a caption without a match; either way the
  // caption is drawn in one piece.
  const int at = FFiltered && !FFilter.isEmpty()
                     ? int(caption.indexOf(FFilter, 0, Qt::CaseInsensitive))
                     : -1;
  if (at < 0) {
    String text = caption;
    Canvas->TextRect(Rect, text, format);
    return;
  }
  const TFontStyles regular = Canvas->Font()->Style();
  // For "TSpeedButton" and the filter "but" the match is at 6, giving "TSpeed", "But" and "ton".
  // The pieces are cut from the caption, so its own upper and lower case is kept.
  const String parts[3] = {caption.left(at), caption.mid(at, FFilter.length()),
                           caption.mid(at + FFilter.length())};
  TRect r = Rect;
  for (int i = 0; i < 3; ++i) {
    if (parts[i].isEmpty()) continue;
    // Set before measuring, because bold text is wider and the next piece starts where this one
    // ends.
    Canvas->Font()->SetStyle(i == 1 ? regular + TFontStyles{fsBold} : regular);
    String text = parts[i];
    if (i < 2) {
      // Measuring overwrites the rectangle it is given, so it works on copies and r stays intact
      // for the drawing.
      TRect measured = r;
      String probe = text;
      Canvas->TextRect(measured, probe, format + TTextFormat{tfCalcRect});
      Canvas->TextRect(r, text, format);
      // The next piece gets the rest of the row: in a row from 10 to 110, a first piece 40 wide
      // leaves 50 to 110.
      r.Left = measured.Right;
      r.Right = Rect.Right;
    } else {
      Canvas->TextRect(r, text, format);
    }
  }
  // The canvas belongs to the control, so bold must not carry over to what is drawn next.
  Canvas->Font()->SetStyle(regular);
}

}  // namespace orv
