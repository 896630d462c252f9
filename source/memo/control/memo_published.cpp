// The editor's published surface: the settings objects as views of its settings, the
// property accessors that repaint or reach the editing core, and TScrMemo's published table.

#include "source/memo/control/memo_published.h"

#include "platform/classes/strings.h"
#include "platform/gui/gestures.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/menus.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/control/memo_find_dialogs.h"
#include "source/memo/control/memo_gutter.h"
#include "source/memo/memo_markers.h"
#include "source/memo/memo_source.h"
#include "source/memo/memo_strings.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TSrcCustomMemoStylerManager, "ScrMemo")

namespace scrmemo {

// ---- fonts ------------------------------------------------------------------------------------

TMemoFontLink::TMemoFontLink(TScrCustomMemo* Memo, TLocate Locate)
    : TMemoFontLink([Memo, Locate]() -> const TMemoFontSettings& {
                      // Locate picks the font record inside the memo's settings. It is called
                      // again on every read, so the link follows the settings even when a record
                      // is replaced as a whole.
                      return Locate(Memo->Settings());
                    },
                    [Memo, Locate](const TMemoFontSettings& Value) {
                      // The record is stored before SettingsChanged is called, so whatever the
                      // editor does in answer already sees the new font.
                      Locate(Memo->Settings()) = Value;
                      Memo->SettingsChanged();
                    }) {}

// The general form, for a font record that is reached through two functions; TElementStyle uses it
// directly. Changes a host makes to the TFont arrive in FontChanged, which passes them on to
// Write.
TMemoFontLink::TMemoFontLink(TRead Read, TWrite Write)
    : FRead(std::move(Read)), FWrite(std::move(Write)), FFont(std::make_unique<TFont>()) {
  FFont->OnChange = Bind<&TMemoFontLink::FontChanged>(this);
}

// Unbound first, because the members are destroyed after this body and a late notification from
// the font would reach a link that is half gone.
TMemoFontLink::~TMemoFontLink() { FFont->OnChange = {}; }

// The settings hold the true font and the TFont is only a mirror of it, brought up to date when
// somebody asks. The four fields are compared first, so an unchanged font is handed out without
// any setter being called. The link keeps ownership of the returned object.
TFont* TMemoFontLink::Font() const {
  const TMemoFontSettings& f = FRead();
  const TFontStyles style = TFontStyles::FromBits(f.Style);
  if (FFont->Name() != f.Name || FFont->Size() != f.Size || FFont->Color() != TColor(f.Color) ||
      FFont->Style() != style) {
    // Each setter below can raise OnChange. Without this flag FontChanged would write the mirror
    // back half copied, for instance the new name together with the old size, and so overwrite the
    // settings that are being read.
    FSyncing = true;
    FFont->SetName(f.Name);
    FFont->SetSize(f.Size);
    FFont->SetColor(TColor(f.Color));
    FFont->SetStyle(style);
    FSyncing = false;
  }
  return FFont.get();
}

void TMemoFontLink::SetFont(TFont* Value) {
  // Only the contents are taken over, so the caller keeps its own object, and null is ignored. The
  // settings are reached by way of FontChanged, when the font reports the change.
  if (Value) FFont->Assign(Value);
}

void TMemoFontLink::FontChanged(TObject*) {
  // A change that Font() makes while copying from the settings is no edit by the host and must not
  // be written back.
  if (FSyncing) return;
  // Works on a copy of the whole record and writes it once at the end, so the settings never hold
  // a half-changed font. Fields other than the four below keep their values.
  TMemoFontSettings f = FRead();
  f.Name = FFont->Name();
  f.Size = FFont->Size();
  f.Color = FFont->Color();
  f.Style = uint8_t(FFont->Style().Bits());
  FWrite(f);
}

// ---- the views ----------------------------------------------------------------------------

TPersistent* TMemoSettingsView::GetOwner() const { return FMemo; }
// A reference into the editor's own settings, not a copy: what a view writes through it is at once
// what the editor reads. The view depends on its editor and must not be used after it.
TScrMemoSettings& TMemoSettingsView::S() const { return FMemo->Settings(); }
// A setter calls this after it has stored its value, never before, since the editor is to react to
// the new state.
void TMemoSettingsView::Changed() const { FMemo->SettingsChanged(); }

// Demands exactly the same class, because CopyPublished reads the source through this object's
// property list. Null and objects of another class go to the inherited Assign. Views that want a
// different rule override this.
void TMemoSettingsView::Assign(TPersistent* Source) {
  if (Source && Source->ClassType() == ClassType()) CopyPublished(Source);
  else TPersistent::Assign(Source);
}

// Copies property by property through the published setters instead of copying fields, so the side
// effects of each setter take place too; copying Delay, for example, also calls
// CompletionDelayChanged. The source must have the same published properties as this object, which
// the callers check first.
void TMemoSettingsView::CopyPublished(TPersistent* Source) {
  // Copying onto itself would only run every setter with the value it already has.
  if (Source == this) return;
  for (PPropInfo p : GetPropList(this)) {
    // A property without a setter is read-only and cannot be copied.
    if (!p->SetProc) continue;
    switch (PropKind(p)) {
      case tkClass: {
        TClass propClass = GetObjectPropClass(p);
        // A component is another object the editor only points at (an image list): the
        // reference is copied, its contents are never touched.
        if (propClass && propClass->InheritsFrom(TComponent::StaticClass())) {
          // Both editors then point at the same component. A null reference is copied as well,
          // which clears the one held here.
          SetObjectProp(this, p, GetObjectProp(Source, p));
        } else if (auto* target = dynamic_cast<TPersistent*>(GetObjectProp(this, p))) {
          // An object that belongs to the view, such as the Font of TAutoCompletion, keeps its
          // identity and only receives the contents. When this side has no object there is nothing
          // to assign to, and the property is passed over.
          target->Assign(dynamic_cast<TPersistent*>(GetObjectProp(Source, p)));
        }
        break;
      }
      // The string kinds differ in how they are stored, yet one pair of accessors serves them all.
      case tkUString:
      case tkLString:
      case tkWString:
      case tkString:
        SetStrProp(this, p, GetStrProp(Source, p));
        break;
      // What is left is handled as an ordinal: numbers, colours, booleans and enumerations. A
      // published property of a floating-point or event kind would also land here, so adding one
      // to a view needs its own case first.
      default:
        SetOrdProp(this, p, GetOrdProp(Source, p));
    }
  }
}

TAutoCompletion::TAutoCompletion(TScrCustomMemo* AMemo)
    : TMemoSettingsView(AMemo),
      FFont(AMemo,
            [](TScrMemoSettings& S) -> TMemoFontSettings& { return S.AutoCompletion.Font; }) {}

// Stores the value in the editor's settings and then reports it; the view keeps no colour of its
// own.
void TAutoCompletion::SetColor(TColor Value) {
  C().Color = Value;
  Changed();
}

// Reports through CompletionDelayChanged instead of the general Changed, so a new delay takes a
// route of its own in the editor.
void TAutoCompletion::SetDelay(int Value) {
  C().Delay = Value;
  FMemo->CompletionDelayChanged();
}

// Correction data lives in the editing core and not in the settings, so these accessors forward to
// it. The getters for the two lists hand on what the core returns and do not build a copy here.
bool TScrACorrect::Active() const { return FMemo->Core()->AutoCorrect().Active; }
void TScrACorrect::SetActive(bool Value) { FMemo->Core()->AutoCorrect().Active = Value; }
TStrings* TScrACorrect::OldValue() const { return FMemo->Core()->AutoCorrect().OldValue(); }
void TScrACorrect::SetOldValue(TStrings* Value) { FMemo->Core()->AutoCorrect().SetOldValue(Value); }
TStrings* TScrACorrect::NewValue() const { return FMemo->Core()->AutoCorrect().NewValue(); }
void TScrACorrect::SetNewValue(TStrings* Value) { FMemo->Core()->AutoCorrect().SetNewValue(Value); }

bool TCodeFolding::Enabled() const { return FMemo->Core()->CodeFolding().Enabled(); }
// The core is switched first and the editor told afterwards, so that it reacts to the folding
// state already in force.
void TCodeFolding::SetEnabled(bool Value) {
  FMemo->Core()->CodeFolding().SetEnabled(Value);
  Changed();
}
TColor TCodeFolding::LineColor() const { return TColor(FMemo->Core()->CodeFolding().LineColor()); }
void TCodeFolding::SetLineColor(TColor Value) { FMemo->Core()->CodeFolding().SetLineColor(Value); }
// The folding view draws on two places: Enabled and LineColor come from the core, while the two
// glyphs are held by the editor control. A new property has to be forwarded to the right one.
TBitmap* TCodeFolding::ExpandGlyph() const { return FMemo->ExpandGlyph(); }
void TCodeFolding::SetExpandGlyph(TBitmap* Value) { FMemo->SetExpandGlyph(Value); }
TBitmap* TCodeFolding::CollapsedGlyph() const { return FMemo->CollapsedGlyph(); }
void TCodeFolding::SetCollapsedGlyph(TBitmap* Value) { FMemo->SetCollapsedGlyph(Value); }

// Replaces the property-by-property copy of the base class: the folding object of one core is
// assigned to that of the other in one step, followed by a single Changed.
void TCodeFolding::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCodeFolding*>(Source);
  // A null source or an object of another class is ignored without an error, unlike in
  // TPrintOptions.
  if (!other) return;
  FMemo->Core()->CodeFolding().Assign(other->FMemo->Core()->CodeFolding());
  Changed();
}

void TPrintOptions::Assign(TPersistent* Source) {
  // The cast also fails for null, so assigning null raises too. A descendant of TPrintOptions is
  // accepted, where the base class would ask for the very same class.
  if (!dynamic_cast<TPrintOptions*>(Source))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  CopyPublished(Source);
}

// The qualifier is needed: inside scrmemo the plain name means this view class, while
// orv::TUILanguage is the record of texts that the editor holds.
orv::TUILanguage& TUILanguage::L() const { return FMemo->UILanguage(); }


// Both default-image values are read from the core's marker list each time, so a change made there
// directly shows up here without any syncing.
int TAdvMarkerList::DefaultMarkerImageIndex() const {
  return FMemo->Core()->MarkerList().DefaultMarkerImageIndex;
}
void TAdvMarkerList::SetDefaultMarkerImageIndex(int Value) {
  // Stored in the core without a range check; the index is not compared with the number of
  // pictures in MarkerImageList, which may be set later.
  FMemo->Core()->MarkerList().DefaultMarkerImageIndex = Value;
  Changed();
}
bool TAdvMarkerList::UseDefaultMarkerImageIndex() const {
  return FMemo->Core()->MarkerList().UseDefaultMarkerImageIndex;
}
// Separate from the index itself, so turning the default off and on again keeps the chosen number.
void TAdvMarkerList::SetUseDefaultMarkerImageIndex(bool Value) {
  FMemo->Core()->MarkerList().UseDefaultMarkerImageIndex = Value;
  Changed();
}

// The picture list is kept by the editor control and not by the core's marker list, which holds
// only the index and the flag. Assign therefore copies this property as a reference to a
// component.
TCustomImageList* TAdvMarkerList::MarkerImageList() const { return FMemo->MarkerImageList(); }
void TAdvMarkerList::SetMarkerImageList(TCustomImageList* Value) {
  FMemo->SetMarkerImageList(Value);
  Changed();
}
// The address of the collection inside the core's marker list. It is never null, and the caller
// must not free it.
TAdvMarkers* TAdvMarkerList::Markers() const { return &FMemo->Core()->MarkerList().Markers(); }
void TAdvMarkerList::SetMarkers(TAdvMarkers* Value) {
  // Passes the collection on to the core's marker list; the address returned by Markers() is not
  // replaced here.
  FMemo->Core()->MarkerList().SetMarkers(Value);
}

TColor TAdvMarkerList::ImageTransparentColor() const { return FMemo->ImageTransparentColor(); }
// Like the picture list, this colour is held by the editor, and Changed follows once it is stored.
void TAdvMarkerList::SetImageTransparentColor(TColor Value) {
  FMemo->SetImageTransparentColor(Value);
  Changed();
}

// Sources of another class, and null, are ignored. Markers is not in the published table, so the
// copy takes the default index, its flag, the picture list reference and the transparent colour,
// and leaves the collection of markers alone.
void TAdvMarkerList::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TAdvMarkerList*>(Source)) CopyPublished(other);
}

// The tables that follow are also what CopyPublished walks: a property missing from its table is
// left out when one view is assigned to another of its class. TCodeFolding is the exception, as
// its Assign does not go through the table. In each entry the name comes first, then the getter,
// then the setter, which is how Font can be served by a link object.
ORV_IMPLEMENT_CLASS(TMemoFontLink, "ScrMemo")
ORV_IMPLEMENT_CLASS(TMemoSettingsView, "ScrMemo")
ORV_IMPLEMENT_PUBLISHED(TAutoCompletion, "ScrMemo",
  ORV_PROPERTY(Active, Active, SetActive).Default(true),
  ORV_PROPERTY(AutoDisplay, AutoDisplay, SetAutoDisplay).Default(true),
  ORV_PROPERTY(AutoWidth, AutoWidth, SetAutoWidth).Default(true),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Delay, Delay, SetDelay).Default(500),
  ORV_PROPERTY(Font, Font, SetFont),
  ORV_PROPERTY(ColorVar, ColorVar, SetColorVar).Default(clBlue),
  ORV_PROPERTY(ColorProp, ColorProp, SetColorProp).Default(clTeal),
  ORV_PROPERTY(ColorMethod, ColorMethod, SetColorMethod).Default(clNavy),
  ORV_PROPERTY(ColorFunc, ColorFunc, SetColorFunc).Default(clNavy),
  ORV_PROPERTY(ColorProc, ColorProc, SetColorProc).Default(clNavy),
  ORV_PROPERTY(ColorEvent, ColorEvent, SetColorEvent).Default(clRed),
  ORV_PROPERTY(ColorIdentifier, ColorIdentifier, SetColorIdentifier).Default(clTeal),
  ORV_PROPERTY(FromFirstChar, FromFirstChar, SetFromFirstChar).Default(true),
  ORV_PROPERTY(Height, Height, SetHeight).Default(100),
  ORV_PROPERTY(KeepLastSize, KeepLastSize, SetKeepLastSize).Default(false),
  ORV_PROPERTY(ShowImages, ShowImages, SetShowImages).Default(false),
  ORV_PROPERTY(SizeDropDown, SizeDropDown, SetSizeDropDown).Default(true),
  ORV_PROPERTY(StartToken, StartToken, SetStartToken),
  ORV_PROPERTY(Width, Width, SetWidth).Default(200),
  ORV_PROPERTY(MaxWidth, MaxWidth, SetMaxWidth).Default(0))
ORV_IMPLEMENT_PUBLISHED(TScrACorrect, "ScrMemo",
  ORV_PROPERTY(Active, Active, SetActive).Default(true),
  ORV_PROPERTY(OldValue, OldValue, SetOldValue),
  ORV_PROPERTY(NewValue, NewValue, SetNewValue))
ORV_IMPLEMENT_PUBLISHED(TCodeFolding, "ScrMemo",
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(false),
  ORV_PROPERTY(LineColor, LineColor, SetLineColor).Default(clGray),
  ORV_PROPERTY(ExpandGlyph, ExpandGlyph, SetExpandGlyph),
  ORV_PROPERTY(CollapsedGlyph, CollapsedGlyph, SetCollapsedGlyph))
ORV_IMPLEMENT_PUBLISHED(TPrintOptions, "ScrMemo",
  ORV_PROPERTY(JobName, JobName, SetJobName),
  ORV_PROPERTY(Title, Title, SetTitle),
  ORV_PROPERTY(MarginLeft, MarginLeft, SetMarginLeft).Default(0),
  ORV_PROPERTY(MarginRight, MarginRight, SetMarginRight).Default(0),
  ORV_PROPERTY(MarginTop, MarginTop, SetMarginTop).Default(0),
  ORV_PROPERTY(MarginBottom, MarginBottom, SetMarginBottom).Default(0),
  ORV_PROPERTY(PageNr, PageNr, SetPageNr).Default(false),
  ORV_PROPERTY(PagePrefix, PagePrefix, SetPagePrefix),
  ORV_PROPERTY(PrintLineNumbers, PrintLineNumbers, SetPrintLineNumbers).Default(false))
ORV_IMPLEMENT_PUBLISHED(TUILanguage, "ScrMemo",
  ORV_PROPERTY(ScrollHint, ScrollHint, SetScrollHint),
  ORV_PROPERTY(Undo, Undo, SetUndo),
  ORV_PROPERTY(Redo, Redo, SetRedo),
  ORV_PROPERTY(Copy, Copy, SetCopy),
  ORV_PROPERTY(Cut, Cut, SetCut),
  ORV_PROPERTY(Paste, Paste, SetPaste),
  ORV_PROPERTY(Delete, Delete, SetDelete),
  ORV_PROPERTY(SelectAll, SelectAll, SetSelectAll))
ORV_IMPLEMENT_PUBLISHED(TFindUILanguage, "ScrMemo",
  ORV_PROPERTY(FindCaption, FindCaption, SetFindCaption),
  ORV_PROPERTY(FindWhat, FindWhat, SetFindWhat),
  ORV_PROPERTY(CaseSensitive, CaseSensitive, SetCaseSensitive),
  ORV_PROPERTY(Expression, Expression, SetExpression),
  ORV_PROPERTY(CloseIfFound, CloseIfFound, SetCloseIfFound),
  ORV_PROPERTY(WholeWordOnly, WholeWordOnly, SetWholeWordOnly),
  ORV_PROPERTY(WrapAtEndOfFile, WrapAtEndOfFile, SetWrapAtEndOfFile),
  ORV_PROPERTY(ContinueToNextFile, ContinueToNextFile, SetContinueToNextFile),
  ORV_PROPERTY(Find, Find, SetFind),
  ORV_PROPERTY(Previous, Previous, SetPrevious),
  ORV_PROPERTY(SetMarker, SetMarker, SetSetMarker),
  ORV_PROPERTY(Close, Close, SetClose),
  ORV_PROPERTY(More, More, SetMore),
  ORV_PROPERTY(Less, Less, SetLess),
  ORV_PROPERTY(Direction, Direction, SetDirection),
  ORV_PROPERTY(Up, Up, SetUp),
  ORV_PROPERTY(Down, Down, SetDown))
ORV_IMPLEMENT_PUBLISHED(TReplaceUILanguage, "ScrMemo",
  ORV_PROPERTY(ReplaceCaption, ReplaceCaption, SetReplaceCaption),
  ORV_PROPERTY(FindWhat, FindWhat, SetFindWhat),
  ORV_PROPERTY(ReplaceWith, ReplaceWith, SetReplaceWith),
  ORV_PROPERTY(CaseSensitive, CaseSensitive, SetCaseSensitive),
  ORV_PROPERTY(Expression, Expression, SetExpression),
  ORV_PROPERTY(WholeWordOnly, WholeWordOnly, SetWholeWordOnly),
  ORV_PROPERTY(WrapAtEndOfFile, WrapAtEndOfFile, SetWrapAtEndOfFile),
  ORV_PROPERTY(Find, Find, SetFind),
  ORV_PROPERTY(Replace, Replace, SetReplace),
  ORV_PROPERTY(ReplaceAll, ReplaceAll, SetReplaceAll),
  ORV_PROPERTY(ReplaceAllRange, ReplaceAllRange, SetReplaceAllRange),
  ORV_PROPERTY(Close, Close, SetClose),
  ORV_PROPERTY(More, More, SetMore),
  ORV_PROPERTY(Less, Less, SetLess),
  ORV_PROPERTY(CurrentFile, CurrentFile, SetCurrentFile),
  ORV_PROPERTY(Selection, Selection, SetSelection),
  ORV_PROPERTY(AllOpenFiles, AllOpenFiles, SetAllOpenFiles),
  ORV_PROPERTY(Direction, Direction, SetDirection),
  ORV_PROPERTY(Up, Up, SetUp),
  ORV_PROPERTY(Down, Down, SetDown))
ORV_IMPLEMENT_PUBLISHED(TAdvMarkerList, "ScrMemo",
  ORV_PROPERTY(DefaultMarkerImageIndex, DefaultMarkerImageIndex, SetDefaultMarkerImageIndex)
      .Default(-1),
  ORV_PROPERTY(UseDefaultMarkerImageIndex, UseDefaultMarkerImageIndex,
               SetUseDefaultMarkerImageIndex).Default(false),
  ORV_PROPERTY(MarkerImageList, MarkerImageList, SetMarkerImageList),
  ORV_PROPERTY(ImageTransparentColor, ImageTransparentColor, SetImageTransparentColor))

}  // namespace scrmemo

// ---- the editor's accessors ---------------------------------------------------------------

TScrCustomMemo::TViews::TViews(TScrCustomMemo* Memo)
    : AutoCompletion(std::make_unique<scrmemo::TAutoCompletion>(Memo)),
      AutoCorrect(std::make_unique<scrmemo::TScrACorrect>(Memo)),
      CodeFolding(std::make_unique<scrmemo::TCodeFolding>(Memo)),
      MarkerList(std::make_unique<scrmemo::TAdvMarkerList>(Memo)),
      PrintOptions(std::make_unique<scrmemo::TPrintOptions>(Memo)),
      UILanguage(std::make_unique<scrmemo::TUILanguage>(Memo)),
      UrlStyle(std::make_unique<TCharStyle>(Memo, &Memo->Settings().UrlStyle)),
      Font(std::make_unique<scrmemo::TMemoFontLink>(
          Memo, [](TScrMemoSettings& S) -> TMemoFontSettings& { return S.Font; })) {
  // The style object was handed the address of UrlStyle inside the settings, so the settings must
  // exist before the views are built and must not move while they live. Its changes come back to
  // the memo through this event.
  UrlStyle->OnChange = Bind<&TScrCustomMemo::SettingsObjectChanged>(Memo);
}

// Defined here, where the view classes are complete, since unique_ptr needs the full types to
// delete what it holds.
TScrCustomMemo::TViews::~TViews() = default;

// ---- element styles -------------------------------------------------------------------------

TElementStyle::TElementStyle(TCollection* Collection)
    : TCustomElementStyle(Collection),
      FFont([this]() -> const TMemoFontSettings& { return FontValue(); },
            [this](const TMemoFontSettings& Value) { SetFontValue(Value); }) {
  // A new style starts on the background of the editor that shows the styler.
  if (auto* styles = dynamic_cast<TElementStyles*>(TCollectionItem::Collection()))
    if (auto* memo = dynamic_cast<TScrCustomMemo*>(styles->OwnerEditor()))
      SetBGColor(memo->BkColor());
}

// The two functions given to FFont capture this, so the link must not outlive the style. Being a
// member, it is destroyed along with it.
TElementStyle::~TElementStyle() = default;

namespace {
// Wherever the editor control is linked in, stylers carry element styles with a font object
// (the model alone, without any GUI, keeps the plain items).
[[maybe_unused]] const bool ElementStylesHaveFonts = [] {
  // Runs while the program's static objects are initialised, before any ordinary code creates a
  // styler. The constant exists only for this side effect and its value is never read. A style
  // collection filled by another file's static initialiser could come first, as the order between
  // files is not fixed.
  TElementStyles::SetItemClass(TElementStyle::StaticClass());
  return true;
}();
}  // namespace

// Font is the entry served by the link in FFont: reading it syncs the TFont from FontValue, and
// editing the TFont ends in SetFontValue.
ORV_IMPLEMENT_PUBLISHED(TElementStyle, "ScrMemo",
  ORV_PROPERTY(CommentLeft, CommentLeft, SetCommentLeft),
  ORV_PROPERTY(CommentRight, CommentRight, SetCommentRight),
  ORV_PROPERTY(KeyWords, KeyWords, SetKeyWords),
  ORV_PROPERTY(Font, Font, SetFont),
  ORV_PROPERTY(BGColor, BGColor, SetBGColor),
  ORV_PROPERTY(StyleType, StyleType, SetStyleType),
  ORV_PROPERTY(BracketStart, BracketStart, SetBracketStart),
  ORV_PROPERTY(BracketEnd, BracketEnd, SetBracketEnd),
  ORV_PROPERTY(Symbols, Symbols, SetSymbols),
  ORV_PROPERTY(Info, Info, SetInfo))

TFont* TScrCustomMemo::MemoFont() const { return FViews->Font->Font(); }
// Copies the contents of Value into the linked font, so the caller keeps its own object and null
// changes nothing.
void TScrCustomMemo::SetMemoFont(TFont* Value) { FViews->Font->SetFont(Value); }

// A hint that is open was placed by the old rule, so it is hidden instead of moved; the new
// position counts from the next one.
void TScrCustomMemo::SetAutoHintParameterPosition(TAutoHintParameterPosition Value) {
  Settings().AutoHintParameterPosition = Value;
  HideParameterHint();
}

bool TScrCustomMemo::AutoIndent() const { return FCore->AutoIndent; }
// The core's value is the one in force and the one the getter reads; the settings carry a copy.
// The chain runs from right to left, so the settings are written first and both end up equal.
// DelErase, SmartTabs and TrimTrailingSpaces work in the same way.
void TScrCustomMemo::SetAutoIndent(bool Value) { FCore->AutoIndent = Settings().AutoIndent = Value; }
bool TScrCustomMemo::AutoExpand() const { return FCore->AutoExpand; }
// Written to the core alone, without a copy in the settings, and so is UndoLineByLine.
void TScrCustomMemo::SetAutoExpand(bool Value) { FCore->AutoExpand = Value; }
bool TScrCustomMemo::DelErase() const { return FCore->DelErase; }
void TScrCustomMemo::SetDelErase(bool Value) { FCore->DelErase = Settings().DelErase = Value; }
bool TScrCustomMemo::SmartTabs() const { return FCore->SmartTabs; }
void TScrCustomMemo::SetSmartTabs(bool Value) { FCore->SmartTabs = Settings().SmartTabs = Value; }
bool TScrCustomMemo::TrimTrailingSpaces() const { return FCore->TrimTrailingSpaces; }
void TScrCustomMemo::SetTrimTrailingSpaces(bool Value) {
  FCore->TrimTrailingSpaces = Settings().TrimTrailingSpaces = Value;
}
bool TScrCustomMemo::UndoLineByLine() const { return FCore->UndoLineByLine; }
void TScrCustomMemo::SetUndoLineByLine(bool Value) { FCore->UndoLineByLine = Value; }
int TScrCustomMemo::UndoLimit() const { return FCore->UndoLimit(); }
void TScrCustomMemo::SetUndoLimit(int Value) {
  // The limit is read back from the core after it is set, so that the settings record what the
  // core really took, even if it adjusts the value.
  FCore->SetUndoLimit(Value);
  Settings().UndoLimit = FCore->UndoLimit();
}
TSelectionMode TScrCustomMemo::SelectionMode() const { return FCore->SelectionMode(); }
// The same selection can cover other characters in another mode, so the text is repainted after
// the switch.
void TScrCustomMemo::SetSelectionMode(TSelectionMode Value) {
  FCore->SetSelectionMode(Value);
  Invalidate();
}

int TScrCustomMemo::TabSize() const { return FCore->TabSize(); }
void TScrCustomMemo::SetTabSize(int Value) {
  // A tab must be at least one column wide. With a size of 4, setting 0 or -2 is ignored without
  // an error and the size stays 4.
  if (Value < 1) return;
  FCore->SetTabSize(Value);
  Settings().TabSize = Value;
}

int TScrCustomMemo::RightMargin() const { return FCore->RightMargin; }
void TScrCustomMemo::SetRightMargin(int Value) {
  if (Value == RightMargin()) return;
  FCore->RightMargin = Settings().RightMargin = Value;
  // The margin decides where lines break only in the wwRightMargin mode, so only then is the text
  // laid out afresh. In the other modes a repaint is enough to move the margin line.
  if (FCore->WordWrap() == wwRightMargin) RefreshMemo();
  Invalidate();
}

TWordWrapStyle TScrCustomMemo::WordWrap() const { return FCore->WordWrap(); }
void TScrCustomMemo::SetWordWrap(TWordWrapStyle Value) {
  // Without this check every assignment of the same mode would recompute the scroll bars and
  // report a caret move.
  if (Value == WordWrap()) return;
  // Taken before the mode changes, because wrapping can put the caret on another row. CaretMoved
  // below needs the old row, which can no longer be asked for by then.
  const int old = FCore->CurY();
  FCore->SetWordWrap(Value);
  Settings().WordWrap = Value;
  FBackupTopLine = -1;
  // Comes after the core has wrapped the text, since the number of rows the bars have to cover
  // depends on it.
  UpdateScrollBars();
  CaretMoved(old);
  Invalidate();
}

TMemoClipboardFormats TScrCustomMemo::ClipboardFormats() const {
  // The core keeps the formats as plain bits, without the set type of the control; this builds the
  // set from them.
  return TMemoClipboardFormats::FromBits(FCore->ClipboardFormats);
}
void TScrCustomMemo::SetClipboardFormats(TMemoClipboardFormats Value) {
  // Only eight bits are kept, so each member of the set must have an ordinal from 0 to 7. A ninth
  // format would need a wider field in the core.
  FCore->ClipboardFormats = uint8_t(Value.Bits());
}

TScrMemoChecker* TScrCustomMemo::MemoChecker() const { return FCore->MemoChecker(); }
// The checker is held by the core; the editor keeps no second pointer to it that could go out of
// step.
void TScrCustomMemo::SetMemoChecker(TScrMemoChecker* Value) { FCore->SetMemoChecker(Value); }

void TScrCustomMemo::SetStylerManager(TSrcCustomMemoStylerManager* Value) {
  // Leaving early for the same manager also avoids asking for its free notification a second time.
  if (Value == FStylerManager) return;
  // The request is withdrawn from the old manager before the pointer is replaced, or this editor
  // would go on hearing from a manager it no longer uses.
  if (FStylerManager) FStylerManager->RemoveFreeNotification(this);
  FStylerManager = Value;
  // The editor does not own the manager, so it asks to be told when the manager is destroyed. Null
  // is allowed and simply detaches the current one.
  if (Value) Value->FreeNotification(this);
}

// Setters that store a painted value and repaint when it changed.
#define ORV_MEMO_PAINTED(Name, Field, Type)                                                     \
  void TScrCustomMemo::Set##Name(Type Value) {                                                 \
    if (Settings().Field == Value) return;                                                     \
    Settings().Field = Value;                                                                  \
    FBackupTopLine = -1;                                                                       \
    Invalidate();                                                                              \
  }
// Each line makes one setter, from its name, the field in the settings and the type. SetBkColor,
// for example, returns at once when the colour is the same, and otherwise stores it, sets
// FBackupTopLine to -1 and invalidates. This suits only values that matter to the settings alone;
// one that the core must know needs a setter written out, as RightMargin has.
ORV_MEMO_PAINTED(BlockShow, BlockShow, bool)
ORV_MEMO_PAINTED(BlockColor, BlockColor, TColor)
ORV_MEMO_PAINTED(BlockLineColor, BlockLineColor, TColor)
ORV_MEMO_PAINTED(BkColor, BkColor, TColor)
ORV_MEMO_PAINTED(BreakpointColor, BreakpointColor, TColor)
ORV_MEMO_PAINTED(BreakpointTextColor, BreakpointTextColor, TColor)
ORV_MEMO_PAINTED(CaseSensitive, CaseSensitive, bool)
ORV_MEMO_PAINTED(HideSelection, HideSelection, bool)
ORV_MEMO_PAINTED(RightMarginColor, RightMarginColor, TColor)
ORV_MEMO_PAINTED(ShowRightMargin, ShowRightMargin, bool)
ORV_MEMO_PAINTED(UrlAware, UrlAware, bool)
#undef ORV_MEMO_PAINTED

void TScrCustomMemo::SetHiddenCaret(bool Value) {
  if (Value == HiddenCaret()) return;
  Settings().HiddenCaret = Value;
  // The caret is updated straight away from the new setting; the text itself does not change, so
  // no repaint is asked for.
  PlaceCaret();
}

// Makes the classes known by name, which a form needs in order to create them while it is being
// read. It therefore has to be called before the first such form is loaded. A new component of the
// editor that is to be placed on forms belongs in this list.
void RegisterMemoControls() {
  RegisterClasses({TScrMemo::StaticClass(), TSrcCustomMemoStylerManager::StaticClass(),
                   TScrPascalMemoStyler::StaticClass(), TScrBasicMemoStyler::StaticClass(),
                   TScrMemoSource::StaticClass(), TScrMemoFindDialog::StaticClass(),
                   TScrMemoFindReplaceDialog::StaticClass()});
}

// The find and replace components, so that a form holds them linked to its editor.
ORV_IMPLEMENT_PUBLISHED(TScrMemoFindDialog, "ScrMemo",
  ORV_PROPERTY(AutoHighlight, AutoHighlight, AutoHighlight).Default(false),
  ORV_PROPERTY(NotFoundMessage, NotFoundMessage, NotFoundMessage),
  ORV_PROPERTY(DisplayMessage, DisplayMessage, DisplayMessage).Default(true),
  ORV_PROPERTY(FindDialog, FindDialog, SetFindDialog),
  ORV_PROPERTY(FindText, FindText, SetFindText),
  ORV_PROPERTY(FocusMemo, FocusMemo, FocusMemo).Default(true),
  ORV_PROPERTY(AdvMemo, AdvMemo, SetAdvMemo),
  ORV_PROPERTY(CloseOnFind, CloseOnFind, CloseOnFind).Default(false),
  ORV_PROPERTY(Options, Options, SetOptions).Default(TFindOptions{frDown}),
  ORV_PROPERTY(OnFindDone, OnFindDone, OnFindDone),
  ORV_PROPERTY(OnFindText, OnFindText, OnFindText),
  ORV_PROPERTY(OnShow, OnShow, OnShow),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnCloseOnFind, OnCloseOnFind, OnCloseOnFind))
ORV_IMPLEMENT_PUBLISHED(TScrMemoFindReplaceDialog, "ScrMemo",
  ORV_PROPERTY(AutoHighlight, AutoHighlight, AutoHighlight).Default(false),
  ORV_PROPERTY(NotFoundMessage, NotFoundMessage, NotFoundMessage),
  ORV_PROPERTY(DisplayMessage, DisplayMessage, DisplayMessage).Default(true),
  ORV_PROPERTY(FindText, FindText, SetFindText),
  ORV_PROPERTY(ReplaceDialog, ReplaceDialog, SetReplaceDialog),
  ORV_PROPERTY(ReplaceText, ReplaceText, SetReplaceText),
  ORV_PROPERTY(AdvMemo, AdvMemo, SetAdvMemo),
  ORV_PROPERTY(FocusMemo, FocusMemo, FocusMemo).Default(true),
  ORV_PROPERTY(Options, Options, SetOptions).Default(TFindOptions{frDown}),
  ORV_PROPERTY(OnFindText, OnFindText, OnFindText),
  ORV_PROPERTY(OnFindDone, OnFindDone, OnFindDone),
  ORV_PROPERTY(OnReplaceText, OnReplaceText, OnReplaceText),
  ORV_PROPERTY(OnReplaceAllText, OnReplaceAllText, OnReplaceAllText),
  ORV_PROPERTY(OnReplaceDone, OnReplaceDone, OnReplaceDone),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnShow, OnShow, OnShow))

// The platform's members first, then the editor's in the order it has always listed them,
// then its events.
ORV_IMPLEMENT_PUBLISHED(TScrMemo, "ScrMemo",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Cursor, Cursor, SetMouseCursor).Default(crIBeam),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ImeMode, ImeMode, SetImeMode).Default(imDontCare),
  ORV_PROPERTY(ImeName, ImeName, SetImeName),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Touch, Touch, SetTouch).StoredBy<&TControl::IsTouchStored>(),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(AcceptFiles, AcceptFiles, SetAcceptFiles).Default(false),
  ORV_PROPERTY(ActiveLineSettings, ActiveLineSettings, SetActiveLineSettings),
  ORV_PROPERTY(AutoCompletion, AutoCompletion, SetAutoCompletion),
  ORV_PROPERTY(AutoCompletionListImages, AutoCompletionListImages, SetAutoCompletionListImages),
  ORV_PROPERTY(AutoCorrect, AutoCorrect, SetAutoCorrect),
  ORV_PROPERTY(AutoHintParameterDelay, AutoHintParameterDelay, SetAutoHintParameterDelay)
      .Default(2500),
  ORV_PROPERTY(AutoHintParameters, AutoHintParameters, SetAutoHintParameters).Default(hpAuto),
  ORV_PROPERTY(AutoHintParameterPosition, AutoHintParameterPosition,
               SetAutoHintParameterPosition).Default(hpBelowCode),
  ORV_PROPERTY(AutoIndent, AutoIndent, SetAutoIndent).Default(true),
  ORV_PROPERTY(AutoExpand, AutoExpand, SetAutoExpand).Default(true),
  ORV_PROPERTY(AutoThemeAdapt, AutoThemeAdapt, SetAutoThemeAdapt).Default(false),
  ORV_PROPERTY(BandColor, BandColor, BandColor).Default(clNone),
  ORV_PROPERTY(BlockShow, BlockShow, SetBlockShow).Default(true),
  ORV_PROPERTY(BlockColor, BlockColor, SetBlockColor).Default(clAqua),
  ORV_PROPERTY(BlockLineColor, BlockLineColor, SetBlockLineColor).Default(clNone),
  ORV_PROPERTY(BkColor, BkColor, SetBkColor).Default(clWhite),
  ORV_PROPERTY(BookmarkGlyph, BookmarkGlyph, SetBookmarkGlyph),
  ORV_PROPERTY(BorderColor, BorderColor, BorderColor).Default(clGray),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(BreakpointColor, BreakpointColor, SetBreakpointColor).Default(clRed),
  ORV_PROPERTY(BreakpointTextColor, BreakpointTextColor, SetBreakpointTextColor).Default(clWhite),
  ORV_PROPERTY(CaseSensitive, CaseSensitive, SetCaseSensitive).Default(false),
  ORV_PROPERTY(CharCase, CharCase, CharCase).Default(ecNormal),
  ORV_PROPERTY(ClipboardFormats, ClipboardFormats, SetClipboardFormats),
  ORV_PROPERTY(CodeFolding, CodeFolding, SetCodeFolding),
  ORV_PROPERTY(Ctl3D, Ctl3D, SetCtl3D).Default(false),
  ORV_PROPERTY(DelErase, DelErase, SetDelErase).Default(true),
  ORV_PROPERTY(DragMode, DragMode, SetDragMode).Default(dmAutomatic),
  ORV_PROPERTY(EnhancedHomeKey, EnhancedHomeKey, SetEnhancedHomeKey).Default(false),
  ORV_PROPERTY(Gutter, Gutter, SetGutter),
  ORV_PROPERTY(Font, MemoFont, SetMemoFont),
  ORV_PROPERTY(HiddenCaret, HiddenCaret, SetHiddenCaret).Default(false),
  ORV_PROPERTY(HideSelection, HideSelection, SetHideSelection).Default(false),
  ORV_PROPERTY(Lines, Lines, SetLines),
  ORV_PROPERTY(MarkerList, MarkerList, SetMarkerList),
  ORV_PROPERTY(MemoChecker, MemoChecker, SetMemoChecker),
  ORV_PROPERTY(MemoSource, MemoSource, SetMemoSource),
  ORV_PROPERTY(OleDropSource, OleDropSource, OleDropSource).Default(false),
  ORV_PROPERTY(OleDropTarget, OleDropTarget, SetOleDropTarget),
  ORV_PROPERTY(PrintOptions, PrintOptionsObject, SetPrintOptionsObject),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(RightMargin, RightMargin, SetRightMargin).Default(80),
  ORV_PROPERTY(RightMarginColor, RightMarginColor, SetRightMarginColor).Default(TColor(0xE2E2E2)),
  ORV_PROPERTY(ScrollBars, ScrollBars, SetScrollBars).Default(ssBoth),
  ORV_PROPERTY(ScrollHint, ScrollHint, ScrollHint).Default(false),
  ORV_PROPERTY(ScrollMode, ScrollMode, SetScrollMode).Default(smAuto),
  ORV_PROPERTY(SelColor, SelColor, SelColor).Default(clWhite),
  ORV_PROPERTY(SelBkColor, SelBkColor, SelBkColor).Default(clNavy),
  ORV_PROPERTY(SelectionMode, SelectionMode, SetSelectionMode).Default(smText),
  ORV_PROPERTY(ShowRightMargin, ShowRightMargin, SetShowRightMargin).Default(true),
  ORV_PROPERTY(SmartTabs, SmartTabs, SetSmartTabs).Default(false),
  ORV_PROPERTY(StylerManager, StylerManager, SetStylerManager),
  ORV_PROPERTY(SyntaxStyles, SyntaxStyles, SetSyntaxStyles),
  ORV_PROPERTY(TabSize, TabSize, SetTabSize).Default(4),
  ORV_PROPERTY(TrimTrailingSpaces, TrimTrailingSpaces, SetTrimTrailingSpaces).Default(false),
  ORV_PROPERTY(UILanguage, UILanguageObject, SetUILanguageObject),
  ORV_PROPERTY(UIStyle, UIStyle, SetUIStyle).Default(tsCustom),
  ORV_PROPERTY(UndoLimit, UndoLimit, SetUndoLimit).Default(100),
  ORV_PROPERTY(UndoLineByLine, UndoLineByLine, SetUndoLineByLine).Default(false),
  ORV_PROPERTY(UrlAware, UrlAware, SetUrlAware).Default(true),
  ORV_PROPERTY(UrlStyle, UrlStyle, SetUrlStyle),
  ORV_PROPERTY(UseStyler, UseStyler, SetUseStyler).Default(true),
  ORV_PROPERTY(Version, Version, SetVersion),
  ORV_PROPERTY(WantTab, WantTab, SetWantTab).Default(true),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(wwNone),
  ORV_PROPERTY(OnAutoCompletion, OnAutoCompletion, OnAutoCompletion),
  ORV_PROPERTY(OnCancelAutoCompletion, OnCancelAutoCompletion, OnCancelAutoCompletion),
  ORV_PROPERTY(OnStartAutoCompletion, OnStartAutoCompletion, OnStartAutoCompletion),
  ORV_PROPERTY(OnSelectionChange, OnSelectionChange, OnSelectionChange),
  ORV_PROPERTY(OnStatusChange, OnStatusChange, OnStatusChange),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnCursorChange, OnCursorChange, OnCursorChange),
  ORV_PROPERTY(OnFind, OnFind, OnFind),
  ORV_PROPERTY(OnReplace, OnReplace, OnReplace),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnGesture, OnGesture, OnGesture),
  ORV_PROPERTY(OnMouseEnter, OnMouseEnter, OnMouseEnter),
  ORV_PROPERTY(OnMouseLeave, OnMouseLeave, OnMouseLeave),
  ORV_PROPERTY(OnEndDock, OnEndDock, OnEndDock),
  ORV_PROPERTY(OnStartDock, OnStartDock, OnStartDock),
  ORV_PROPERTY(OnEndDrag, OnEndDrag, OnEndDrag),
  ORV_PROPERTY(OnStartDrag, OnStartDrag, OnStartDrag),
  ORV_PROPERTY(OnBeforeAutoCompletion, OnBeforeAutoCompletion, OnBeforeAutoCompletion),
  ORV_PROPERTY(OnClipboardAction, OnClipboardAction, OnClipboardAction),
  ORV_PROPERTY(OnCodeFold, OnCodeFold, OnCodeFold),
  ORV_PROPERTY(OnCustomizeContextMenu, OnCustomizeContextMenu, OnCustomizeContextMenu),
  ORV_PROPERTY(OnCustomContextMenuClick, OnCustomContextMenuClick, OnCustomContextMenuClick),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnDragOver, OnDragOver, OnDragOver),
  ORV_PROPERTY(OnDragDrop, OnDragDrop, OnDragDrop),
  ORV_PROPERTY(OnGetAutoCompletionList, OnGetAutoCompletionList, OnGetAutoCompletionList),
  ORV_PROPERTY(OnGetAutoCompletionListIndex, OnGetAutoCompletionListIndex,
               OnGetAutoCompletionListIndex),
  ORV_PROPERTY(OnHintForWord, OnHintForWord, OnHintForWord),
  ORV_PROPERTY(OnHintForToken, OnHintForToken, OnHintForToken),
  ORV_PROPERTY(OnHintForGutter, OnHintForGutter, OnHintForGutter),
  ORV_PROPERTY(OnIsURL, OnIsURL, OnIsURL),
  ORV_PROPERTY(OnGutterClick, OnGutterClick, OnGutterClick),
  ORV_PROPERTY(OnGutterRightClick, OnGutterRightClick, OnGutterRightClick),
  ORV_PROPERTY(OnGutterDblClick, OnGutterDblClick, OnGutterDblClick),
  ORV_PROPERTY(OnGutterDraw, OnGutterDraw, OnGutterDraw),
  ORV_PROPERTY(OnOleDropText, OnOleDropText, OnOleDropText),
  ORV_PROPERTY(OnOleDropFile, OnOleDropFile, OnOleDropFile),
  ORV_PROPERTY(OnOleTextDragged, OnOleTextDragged, OnOleTextDragged),
  ORV_PROPERTY(OnOverwriteToggle, OnOverwriteToggle, OnOverwriteToggle),
  ORV_PROPERTY(OnUndoChange, OnUndoChange, OnUndoChange),
  ORV_PROPERTY(OnURLClick, OnURLClick, OnURLClick),
  ORV_PROPERTY(OnFileDrop, OnFileDrop, OnFileDrop),
  ORV_PROPERTY(OnLineBkColor, OnLineBkColor, OnLineBkColor),
  ORV_PROPERTY(OnWordComplete, OnWordComplete, OnWordComplete),
  ORV_PROPERTY(OnInsertAutoCompletionEntry, OnInsertAutoCompletionEntry,
               OnInsertAutoCompletionEntry),
  ORV_PROPERTY(OnScrollHint, OnScrollHint, OnScrollHint),
  ORV_PROPERTY(OnSortAutoCompletionList, OnSortAutoCompletionList, OnSortAutoCompletionList),
  ORV_PROPERTY(OnGetParameterHint, OnGetParameterHint, OnGetParameterHint),
  ORV_PROPERTY(OnRetrievedParameterHint, OnRetrievedParameterHint, OnRetrievedParameterHint),
  ORV_PROPERTY(OnTextFound, OnTextFound, OnTextFound),
  ORV_PROPERTY(OnTopLeftChanged, OnTopLeftChanged, OnTopLeftChanged),
  ORV_PROPERTY(OnActiveLineChange, OnActiveLineChange, OnActiveLineChange),
  ORV_PROPERTY(OnColumnChange, OnColumnChange, OnColumnChange),
  ORV_PROPERTY(OnMarkerAdded, OnMarkerAdded, OnMarkerAdded),
  ORV_PROPERTY(OnMarkerRemoved, OnMarkerRemoved, OnMarkerRemoved))

}  // namespace orv
