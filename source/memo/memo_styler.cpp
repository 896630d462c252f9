/*
 * Holds the description of a language that is to be coloured and folded: element styles, fold
 * regions, completion words and parameter hints, all owned by one styler object. A change to a
 * character style, an element style, a region or the completion list travels through its owner
 * into TScrCustomMemoStyler::StylerChanged, which raises a change stamp and then tells the
 * registered clients. The Find methods look up comment delimiters in a piece of text and answer
 * with 1-based positions. The Pascal and Basic stylers differ in what their constructors fill in.
 * A separate list keeps track of stylers without owning them.
 */
#include "source/memo/memo_styler.h"

#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <span>

namespace orv {

// The published surface of the stylers: what form files store and the inspector shows. The
// element style's item class with its font is the editor control's (TElementStyle).
ORV_IMPLEMENT_PUBLISHED(TCharStyle, "ScrMemo",
  ORV_PROPERTY(TextColor, TextColor, SetTextColor),
  ORV_PROPERTY(BkColor, BkColor, SetBkColor),
  ORV_PROPERTY(Style, Style, SetStyle))
ORV_IMPLEMENT_CLASS(TCustomElementStyle, "ScrMemo")
ORV_IMPLEMENT_CLASS(TElementStyles, "ScrMemo")
ORV_IMPLEMENT_PUBLISHED(TRegionDefinition, "ScrMemo",
  ORV_PROPERTY(Identifier, Identifier, SetIdentifier),
  ORV_PROPERTY(RegionStart, RegionStart, SetRegionStart),
  ORV_PROPERTY(RegionEnd, RegionEnd, SetRegionEnd),
  ORV_PROPERTY(RegionType, RegionType, SetRegionType),
  ORV_PROPERTY(ShowComments, ShowComments, SetShowComments))
ORV_IMPLEMENT_CLASS(TRegionDefinitions, "ScrMemo")
ORV_IMPLEMENT_PUBLISHED(THintParameter, "ScrMemo",
  ORV_PROPERTY(TextColor, TextColor, TextColor),
  ORV_PROPERTY(BkColor, BkColor, BkColor),
  ORV_PROPERTY(HintCharStart, HintCharStart, HintCharStart),
  ORV_PROPERTY(HintCharEnd, HintCharEnd, HintCharEnd),
  ORV_PROPERTY(HintCharDelimiter, HintCharDelimiter, HintCharDelimiter),
  ORV_PROPERTY(HintCharWriteDelimiter, HintCharWriteDelimiter, HintCharWriteDelimiter),
  ORV_PROPERTY(HintClassDelimiter, HintClassDelimiter, HintClassDelimiter),
  ORV_PROPERTY(Parameters, Parameters, SetParameters))
ORV_IMPLEMENT_CLASS(TScrCustomMemoStyler, "ScrMemo")
ORV_IMPLEMENT_CLASS(TAdvStylerList, "ScrMemo")

#define ORV_STYLER_SETTING(Name) \
  ORV_PROPERTY(Name, Name, SetSetting<&TScrCustomMemoStyler::Name>)
ORV_IMPLEMENT_PUBLISHED(TScrPascalMemoStyler, "ScrMemo",
  ORV_READONLY(Version, Version),
  ORV_STYLER_SETTING(AutoBlockEnd),
  ORV_STYLER_SETTING(BlockStart),
  ORV_STYLER_SETTING(BlockEnd),
  ORV_STYLER_SETTING(LineComment),
  ORV_STYLER_SETTING(MultiCommentLeft),
  ORV_STYLER_SETTING(MultiCommentRight),
  ORV_PROPERTY(CommentStyle, CharStyle, SetCharStyle).Index(1),
  ORV_PROPERTY(NumberStyle, CharStyle, SetCharStyle).Index(2),
  ORV_PROPERTY(HighlightStyle, CharStyle, SetCharStyle).Index(3),
  ORV_PROPERTY(AllStyles, AllStyles, SetAllStyles),
  ORV_PROPERTY(AutoCompletion, AutoCompletion, SetAutoCompletion),
  ORV_PROPERTY(HintParameter, HintParameter, SetHintParameter),
  ORV_STYLER_SETTING(HexIdentifier),
  ORV_STYLER_SETTING(KeywordStyle),
  ORV_STYLER_SETTING(Description),
  ORV_STYLER_SETTING(Filter),
  ORV_STYLER_SETTING(DefaultExtension),
  ORV_STYLER_SETTING(StylerName),
  ORV_STYLER_SETTING(Extensions),
  ORV_PROPERTY(RegionDefinitions, RegionDefinitions, SetRegionDefinitions))
ORV_IMPLEMENT_PUBLISHED(TScrBasicMemoStyler, "ScrMemo",
  ORV_STYLER_SETTING(BlockStart),
  ORV_STYLER_SETTING(BlockEnd),
  ORV_STYLER_SETTING(LineComment),
  ORV_STYLER_SETTING(MultiCommentLeft),
  ORV_STYLER_SETTING(MultiCommentRight),
  ORV_PROPERTY(CommentStyle, CharStyle, SetCharStyle).Index(1),
  ORV_PROPERTY(NumberStyle, CharStyle, SetCharStyle).Index(2),
  ORV_PROPERTY(AllStyles, AllStyles, SetAllStyles),
  ORV_STYLER_SETTING(HexIdentifier),
  ORV_PROPERTY(AutoCompletion, AutoCompletion, SetAutoCompletion),
  ORV_PROPERTY(HintParameter, HintParameter, SetHintParameter),
  ORV_READONLY(Version, Version),
  ORV_STYLER_SETTING(Description),
  ORV_STYLER_SETTING(Filter),
  ORV_STYLER_SETTING(DefaultExtension),
  ORV_STYLER_SETTING(StylerName),
  ORV_STYLER_SETTING(Extensions))
#undef ORV_STYLER_SETTING

// ---- character styles -----------------------------------------------------------------------

TCharStyle::TCharStyle(TPersistent* AOwner, const TCharStyleValue& AValue)
    : FOwner(AOwner), FOwn(AValue), FTarget(&FOwn) {}

// Works on a value that belongs to someone else: the setters write straight through ATarget, so it
// must outlive this object. The other constructor points FTarget at the object's own FOwn instead.
TCharStyle::TCharStyle(TPersistent* AOwner, TCharStyleValue* ATarget)
    : FOwner(AOwner), FTarget(ATarget) {}

// OnChange is optional. A styler binds it for its three styles; a character style without a
// handler changes silently.
void TCharStyle::Changed() {
  if (OnChange) OnChange(this);
}

// Replaces all three fields with a single notification, where separate setter calls would send
// three. None of these setters compares with the old value, so setting an equal value notifies
// too.
void TCharStyle::SetValue(const TCharStyleValue& Value) {
  *FTarget = Value;
  Changed();
}

void TCharStyle::SetTextColor(TColor Value) {
  FTarget->TextColor = Value;
  Changed();
}

void TCharStyle::SetBkColor(TColor Value) {
  FTarget->BkColor = Value;
  Changed();
}

void TCharStyle::SetStyle(TFontStyles Value) {
  // The set is stored as a plain byte, so only the low eight bits of its mask are kept.
  FTarget->Style = uint8_t(Value.Bits());
  Changed();
}

// Copies the value from target to target. The owner, the OnChange handler and the choice of target
// stay as they are.
void TCharStyle::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCharStyle*>(Source);
  // The cast gives null for a null source and for a foreign class; both are ignored without an
  // error, and so is assigning an object to itself.
  if (!other || other == this) return;
  *FTarget = *other->FTarget;
  Changed();
}

// ---- element styles -------------------------------------------------------------------------

namespace {
// One setting for the whole program, read when a TElementStyles is constructed. Collections that
// exist already keep the class they were built with.
TClass ElementStyleClass = &TCustomElementStyle::OrvMetaClass;
}  // namespace

// Must run before the first styler is created if its styles are to be of the new class, because
// the styler's constructor creates the collection at once.
void TElementStyles::SetItemClass(TClass Value) { ElementStyleClass = Value; }

TElementStyles::TElementStyles(TScrCustomMemoStyler* AOwner)
    : TOwnedCollection(AOwner, ElementStyleClass), FStyler(AOwner) {}

// The clearing has to happen in this body: each item's destructor casts its collection to
// TElementStyles, and that cast fails once only the base class part is left.
TElementStyles::~TElementStyles() {
  // Items reach back to the collection while they go.
  Clear();
}

// Keeps the free notification in step with the pointer: the old editor's is withdrawn before the
// new one's is requested. When the editor is destroyed first, the styler's Notification calls this
// with null, so no dangling pointer remains.
void TElementStyles::SetOwnerEditor(TComponent* Value) {
  if (Value == FOwnerEditor) return;
  if (FOwnerEditor && FStyler) FStyler->RemoveFreeNotification(FOwnerEditor);
  FOwnerEditor = Value;
  if (Value && FStyler) FStyler->FreeNotification(Value);
}

// The changed item is not looked at: a change to one style counts as a change to the whole styler.
void TElementStyles::Update(TCollectionItem*) {
  if (FStyler) FStyler->StylerChanged();
}

// Takes the symbol sets and the bracket characters of all element styles together. With the Pascal
// styler's default styles a semicolon is a boundary through the symbol style and an apostrophe
// through the quote style, while an underscore is in neither and gives false.
bool TElementStyles::IsWordBoundary(QChar Ch) const {
  for (int i = 0; i < Count(); ++i) {
    const TCustomElementStyle& s = *Items(i);
    if (s.StyleType() == stSymbol && s.Symbols().contains(Ch)) return true;
    if (s.StyleType() == stBracket && (s.BracketStart() == Ch || s.BracketEnd() == Ch))
      return true;
  }
  return false;
}

TCustomElementStyle::TCustomElementStyle(TCollection* Collection)
    : TCollectionItem(Collection), FKeyWords(std::make_unique<TStringList>()) {
  // Words can be edited directly through KeyWords(), past SetKeyWords. The handler makes such
  // edits count as a change to the style.
  FKeyWords->OnChange = Bind<&TCustomElementStyle::KeyWordsChanged>(this);
}

TCustomElementStyle::~TCustomElementStyle() {
  // Unhooked first, so that nothing the list does while it is destroyed can call back into a
  // half-destroyed style.
  FKeyWords->OnChange = {};
  // Removing a style counts as modifying the list, and TScrCustomMemoStyler::Loaded checks that
  // flag. An item in another kind of collection, or in none, skips this.
  if (auto* styles = dynamic_cast<TElementStyles*>(Collection())) styles->FModified = true;
}

void TCustomElementStyle::KeyWordsChanged(TObject*) { StyleChanged(); }

// The Info text doubles as the item's name in lists; without one the base class's name is used.
String TCustomElementStyle::GetDisplayName() const {
  return FInfo.isEmpty() ? TCollectionItem::GetDisplayName() : FInfo;
}

void TCustomElementStyle::SetStyleType(TStyleType Value) {
  // Setting the same value again does not raise the styler's change stamp or disturb its clients.
  // The colour, bracket and symbol setters have the same guard; the info, keyword, font and
  // comment delimiter setters report every call.
  if (FStyleType == Value) return;
  FStyleType = Value;
  StyleChanged();
}

void TCustomElementStyle::SetInfo(const String& Value) {
  FInfo = Value;
  StyleChanged();
}

void TCustomElementStyle::SetKeyWords(TStrings* Value) {
  // Fills the existing list instead of replacing it, so the change handler stays attached and
  // pointers obtained from KeyWords() stay valid.
  FKeyWords->Assign(Value);
  StyleChanged();
}

void TCustomElementStyle::SetFontValue(const TMemoFontSettings& Value) {
  FFont = Value;
  StyleChanged();
}

void TCustomElementStyle::SetFontColor(int32_t Value) {
  FFont.Color = Value;
  StyleChanged();
}

void TCustomElementStyle::SetFontStyle(uint8_t Value) {
  FFont.Style = Value;
  StyleChanged();
}

void TCustomElementStyle::SetBGColor(TColor Value) {
  if (FBGColor == Value) return;
  FBGColor = Value;
  StyleChanged();
}

void TCustomElementStyle::SetBracketStart(QChar Value) {
  if (FBracketStart == Value) return;
  FBracketStart = Value;
  StyleChanged();
}

void TCustomElementStyle::SetBracketEnd(QChar Value) {
  if (FBracketEnd == Value) return;
  FBracketEnd = Value;
  StyleChanged();
}

void TCustomElementStyle::SetSymbols(const String& Value) {
  if (FSymbols == Value) return;
  FSymbols = Value;
  StyleChanged();
}

void TCustomElementStyle::SetCommentLeft(const String& Value) {
  FCommentLeft = Value;
  StyleChanged();
}

void TCustomElementStyle::SetCommentRight(const String& Value) {
  FCommentRight = Value;
  StyleChanged();
}

// Goes through the setters, several of which report a change on each call. The update bracket
// around them holds the collection's notifications back until the copy is complete, so clients do
// not work with a half-copied style.
void TCustomElementStyle::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCustomElementStyle*>(Source);
  if (!other || other == this) return;
  TCollection* owner = Collection();
  if (owner) owner->BeginUpdate();
  // Runs on every way out, an exception included; a missing EndUpdate would leave the collection
  // silent for good. The owner is null for a style that belongs to no collection.
  auto done = ScopeExit([owner] {
    if (owner) owner->EndUpdate();
  });
  SetKeyWords(other->KeyWords());
  SetFontValue(other->FFont);
  SetBGColor(other->FBGColor);
  SetStyleType(other->FStyleType);
  SetBracketStart(other->FBracketStart);
  SetBracketEnd(other->FBracketEnd);
  SetSymbols(other->FSymbols);
  SetInfo(other->FInfo);
  SetCommentLeft(other->FCommentLeft);
  SetCommentRight(other->FCommentRight);
}

// ---- fold regions ---------------------------------------------------------------------------

void TRegionDefinition::SetIdentifier(const String& Value) {
  // Blanks around the text are dropped, so " begin " is stored as "begin". The start and end texts
  // are treated alike, and text of blanks alone becomes empty.
  FIdentifier = Value.trimmed();
  // False says that one item changed, not the number or order of the items. The call reaches
  // TRegionDefinitions::Update and from there the styler.
  Changed(false);
}

void TRegionDefinition::SetRegionStart(const String& Value) {
  FRegionStart = Value.trimmed();
  Changed(false);
}

void TRegionDefinition::SetRegionEnd(const String& Value) {
  FRegionEnd = Value.trimmed();
  Changed(false);
}

void TRegionDefinition::SetRegionType(TRegionType Value) {
  FRegionType = Value;
  Changed(false);
}

void TRegionDefinition::SetShowComments(bool Value) {
  FShowComments = Value;
  Changed(false);
}

void TRegionDefinition::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TRegionDefinition*>(Source);
  if (!other) {
    // A source of another class, or null, is left to the base class to deal with, unlike in the
    // element and character styles, which ignore it.
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are written directly, since the stored texts are already trimmed and the setters
  // would each send a notification. One Changed at the end covers them.
  FRegionType = other->FRegionType;
  FRegionEnd = other->FRegionEnd;
  FIdentifier = other->FIdentifier;
  FRegionStart = other->FRegionStart;
  Changed(false);
}

String TRegionDefinition::GetDisplayName() const {
  return FIdentifier.isEmpty() ? TCollectionItem::GetDisplayName() : FIdentifier;
}

TRegionDefinitions::TRegionDefinitions(TScrCustomMemoStyler* AStyler)
    : TCollection(TRegionDefinition::StaticClass()), FStyler(AStyler) {}

// Emptied here while the Update override still applies. It may report to the styler, so the styler
// has to be alive at this point; its destructor sees to that by deleting this collection itself.
TRegionDefinitions::~TRegionDefinitions() { Clear(); }

TPersistent* TRegionDefinitions::GetOwner() const { return FStyler; }

// Creates a region and fills it within one update bracket, so the new item and its four setters
// count as one change. The collection owns the result; the pointer is for further settings only.
TRegionDefinition* TRegionDefinitions::Add(const String& AIdentifier, const String& AStart,
                                           const String& AEnd, TRegionType AType) {
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  TRegionDefinition* def = Add();
  def->SetIdentifier(AIdentifier);
  def->SetRegionStart(AStart);
  def->SetRegionEnd(AEnd);
  def->SetRegionType(AType);
  return def;
}

void TRegionDefinitions::Update(TCollectionItem*) {
  if (FStyler) FStyler->StylerChanged();
}

// ---- parameter hints ------------------------------------------------------------------------

THintParameter::THintParameter(TScrCustomMemoStyler* AStyler)
    : FStyler(AStyler), FParameters(std::make_unique<TStringList>()) {}

THintParameter::~THintParameter() = default;

TPersistent* THintParameter::GetOwner() const { return FStyler; }

void THintParameter::SetParameters(TStrings* Value) { FParameters->Assign(Value); }

void THintParameter::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<THintParameter*>(Source);
  // Other classes and null go to the base class, as with the fold regions.
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  TextColor = other->TextColor;
  BkColor = other->BkColor;
  HintCharStart = other->HintCharStart;
  HintCharEnd = other->HintCharEnd;
  HintCharDelimiter = other->HintCharDelimiter;
  HintCharWriteDelimiter = other->HintCharWriteDelimiter;
  HintClassDelimiter = other->HintClassDelimiter;
}

// ---- the styler -----------------------------------------------------------------------------

TScrCustomMemoStyler::TScrCustomMemoStyler(TComponent* AOwner)
    : TComponent(AOwner),
      FAllStyles(std::make_unique<TElementStyles>(this)),
      FRegionDefinitions(std::make_unique<TRegionDefinitions>(this)),
      FAutoCompletion(std::make_unique<TStringList>()),
      FHintParameter(std::make_unique<THintParameter>(this)),
      FCommentStyle(std::make_unique<TCharStyle>(this, TCharStyleValue{clSilver, clWhite,
                                                                       mfsItalic})),
      FNumberStyle(std::make_unique<TCharStyle>(this, TCharStyleValue{clNavy, clWhite, mfsBold})),
      FHighlightStyle(
          std::make_unique<TCharStyle>(this, TCharStyleValue{clWhite, clRed, mfsBold})) {
  // One handler serves the three character styles and the completion list. The element styles and
  // fold regions need none, because their Update overrides call StylerChanged directly.
  const TNotifyEvent changed = Bind<&TScrCustomMemoStyler::SubObjectChanged>(this);
  FCommentStyle->OnChange = FNumberStyle->OnChange = FHighlightStyle->OnChange = changed;
  FAutoCompletion->OnChange = changed;
}

// The order matters: clients are dropped first, then the two collections go. Clearing them can
// call StylerChanged, which uses the change stamp and the client list, so it must happen here,
// before the members are destroyed in their own order.
TScrCustomMemoStyler::~TScrCustomMemoStyler() {
  // Nobody is left to tell while the parts go.
  FClients.clear();
  FAllStyles.reset();
  FRegionDefinitions.reset();
}

void TScrCustomMemoStyler::SubObjectChanged(TObject*) { StylerChanged(); }

void TScrCustomMemoStyler::DrawKeyword(TCanvas*, const String&, int&) const {}

// The setters for sub-objects copy contents into the existing object. The caller keeps Value, and
// pointers handed out by the getters stay good for the styler's whole life.
void TScrCustomMemoStyler::SetAllStyles(TElementStyles* Value) { FAllStyles->Assign(Value); }

void TScrCustomMemoStyler::SetRegionDefinitions(TRegionDefinitions* Value) {
  FRegionDefinitions->Assign(Value);
}

void TScrCustomMemoStyler::SetAutoCompletion(TStrings* Value) { FAutoCompletion->Assign(Value); }

void TScrCustomMemoStyler::SetHintParameter(THintParameter* Value) {
  // Null is ignored here, as THintParameter::Assign would pass it on to the base class.
  if (Value) FHintParameter->Assign(Value);
}

// The numbers are the ones given with .Index() in the published property tables at the top; both
// places have to change together. The Basic styler publishes only 1 and 2.
TCharStyle* TScrCustomMemoStyler::CharStyle(int Index) const {
  switch (Index) {
    case 1: return FCommentStyle.get();
    case 2: return FNumberStyle.get();
    case 3: return FHighlightStyle.get();
    // SetCharStyle relies on this null to ignore an unknown index.
    default: return nullptr;
  }
}

// Copies the value into the styler's own style. That style's OnChange then leads to StylerChanged,
// so no extra call is needed here.
void TScrCustomMemoStyler::SetCharStyle(int Index, TCharStyle* Value) {
  if (TCharStyle* style = CharStyle(Index); style && Value) style->Assign(Value);
}

// The collection owns the new style. It goes to the end of the list, and the order counts:
// MatchCommentStyle and FirstSymbols take the first style that fits, and a comment match reports
// the position as StyleIndex.
TCustomElementStyle* TScrCustomMemoStyler::AddStyle(TStyleType Type, const String& Info) {
  TCustomElementStyle* style = FAllStyles->Add();
  style->SetStyleType(Type);
  style->SetInfo(Info);
  return style;
}

void TScrCustomMemoStyler::AddClient(TStylerClient* Client) {
  // Null and repeated registrations are dropped, so a client is told once per change and a single
  // RemoveClient is enough. The pointer is not owned: a client must remove itself before it is
  // destroyed.
  if (Client && std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
    FClients.push_back(Client);
}

void TScrCustomMemoStyler::RemoveClient(TStylerClient* Client) {
  std::erase(FClients, Client);
}

void TScrCustomMemoStyler::StylerChanged() {
  // Raised before anyone is told, so a client that compares stamps inside its callback already
  // sees the new value.
  ++FChangeStamp;
  // A client may stop listening while it is told.
  const std::vector<TStylerClient*> clients = FClients;
  // Walks the copy, as a callback may alter FClients, and looks each client up again before the
  // call. With clients A, B and C, if A removes B, then B is skipped and C is still told. A client
  // added during the round first hears of the next change.
  for (TStylerClient* c : clients)
    if (std::find(FClients.begin(), FClients.end(), c) != FClients.end()) c->StylerChanged(this);
}

void TScrCustomMemoStyler::Notification(TComponent* AComponent, TOperation Operation) {
  // The notification was requested in SetOwnerEditor. Other components that go away are only
  // passed on to the base class.
  if (Operation == opRemove && AComponent == FAllStyles->OwnerEditor())
    FAllStyles->SetOwnerEditor(nullptr);
  TComponent::Notification(AComponent, Operation);
}

void TScrCustomMemoStyler::Loaded() {
  TComponent::Loaded();
  // Runs once the properties have been read from a form. The list is kept only when its modified
  // flag is set, otherwise it is emptied.
  if (!FAllStyles->Modified()) FAllStyles->Clear();
}

namespace {

// An element style colours a comment itself unless it is plain black on white.
int CommentColorIndex(const TCustomElementStyle& Style, int Index) {
  // Both colours must be plain for the result to be -1; a gray font on a white background still
  // gives the style's own index.
  return Style.BGColor() != 0xFFFFFF || Style.FontColor() != 0 ? Index : -1;
}

}  // namespace

// Delimiter selects the left or the right delimiter, so one search serves both ends of a comment.
// The first style in list order whose delimiter occurs in Text wins, even if a later style's
// delimiter stands further left. Without a hit Match stays as the caller prepared it.
void TScrCustomMemoStyler::MatchCommentStyle(
    const String& Text, const String& (TCustomElementStyle::*Delimiter)() const,
    TCommentMatch& Match) const {
  for (int i = 0; i < FAllStyles->Count(); ++i) {
    const TCustomElementStyle& style = *FAllStyles->Items(i);
    const String& delimiter = (style.*Delimiter)();
    // An empty delimiter has to be skipped: indexOf finds an empty string at 0, so it would match
    // any text.
    if (style.StyleType() != stComment || delimiter.isEmpty()) continue;
    const qsizetype at = Text.indexOf(delimiter);
    if (at < 0) continue;
    Match.StyleIndex = i;
    Match.ColorIndex = CommentColorIndex(style, i);
    Match.Len = int(delimiter.size());
    // Positions are 1-based, which leaves 0 free for "not found". In "x (* y" the delimiter is at
    // index 2, so Pos is 3 and Len is 2.
    Match.Pos = int(at) + 1;
    return;
  }
}

// Looks for the styler's own delimiter first, then lets a matching element style overwrite the
// result. Test Pos before using the rest: Len and StyleIndex are filled in even when the own
// delimiter is absent.
TCommentMatch TScrCustomMemoStyler::FindCommentStart(const String& Text) const {
  TCommentMatch m;
  if (!MultiCommentLeft.isEmpty()) {
    // indexOf gives -1 when nothing is found, which becomes 0 here.
    m.Pos = int(Text.indexOf(MultiCommentLeft)) + 1;
    m.Len = int(MultiCommentLeft.size());
    // 255 stands for the styler's own delimiter pair, as opposed to an index into the element
    // styles.
    m.StyleIndex = 255;
  }
  MatchCommentStyle(Text, &TCustomElementStyle::CommentLeft, m);
  return m;
}

// Here the styler's own delimiter takes precedence, and element styles are tried only when it is
// absent. With the Pascal defaults "a } b *)" gives Pos 3, Len 1 and StyleIndex 255, while "a *)
// b" gives Pos 3, Len 2 and StyleIndex 4.
TCommentMatch TScrCustomMemoStyler::FindCommentEnd(const String& Text) const {
  TCommentMatch m;
  if (!MultiCommentRight.isEmpty()) {
    const qsizetype at = Text.indexOf(MultiCommentRight);
    if (at >= 0) {
      m.Pos = int(at) + 1;
      m.Len = int(MultiCommentRight.size());
      m.StyleIndex = 255;
      return m;
    }
  }
  MatchCommentStyle(Text, &TCustomElementStyle::CommentRight, m);
  return m;
}

// Pos has three kinds of result: -1 when the language has no line comment, 0 when Text contains
// none, otherwise the 1-based start. For Pascal "x // y" gives Pos 3 and Len 2.
TCommentMatch TScrCustomMemoStyler::FindLineComment(const String& Text) const {
  TCommentMatch m;
  if (LineComment.isEmpty()) {
    m.Pos = -1;
    return m;
  }
  m.Len = int(LineComment.size());
  m.Pos = int(Text.indexOf(LineComment)) + 1;
  return m;
}

// Only the type counts, so a comment style whose delimiters are still empty is enough.
// HasBlockComments is the stricter question.
bool TScrCustomMemoStyler::HasCommentStyles() const {
  for (int i = 0; i < FAllStyles->Count(); ++i)
    if (FAllStyles->Items(i)->StyleType() == stComment) return true;
  return false;
}

// Both delimiters must come from the same source, either the styler's own pair or a single element
// style. A left one from one style and a right one from another do not make a block comment.
bool TScrCustomMemoStyler::HasBlockComments() const {
  if (!MultiCommentLeft.isEmpty() && !MultiCommentRight.isEmpty()) return true;
  for (int i = 0; i < FAllStyles->Count(); ++i) {
    const TCustomElementStyle& s = *FAllStyles->Items(i);
    if (s.StyleType() == stComment && !s.CommentLeft().isEmpty() && !s.CommentRight().isEmpty())
      return true;
  }
  return false;
}

// Stops at the first symbol style even if its set is empty; AllSymbols takes them all.
String TScrCustomMemoStyler::FirstSymbols() const {
  for (int i = 0; i < FAllStyles->Count(); ++i)
    if (FAllStyles->Items(i)->StyleType() == stSymbol) return FAllStyles->Items(i)->Symbols();
  return {};
}

// Joins the sets in list order; a character that occurs in two styles appears twice.
String TScrCustomMemoStyler::AllSymbols() const {
  String all;
  for (int i = 0; i < FAllStyles->Count(); ++i)
    if (FAllStyles->Items(i)->StyleType() == stSymbol) all += FAllStyles->Items(i)->Symbols();
  return all;
}

// ---- the two languages ----------------------------------------------------------------------

namespace {

// The red part is in the lowest byte and the blue part in the highest, the reverse of the usual
// web notation.
constexpr int32_t Green = 0x008000, Blue = 0xFF0000, Red = 0x0000FF, Gray = 0x808080;
constexpr int32_t Teal = 0x808000, Navy = 0x800000, Fuchsia = 0xFF00FF, White = 0xFFFFFF;

// Literals: listing them copies no characters.
const String PascalKeywords[] = {
    QStringLiteral("UNIT"), QStringLiteral("INTERFACE"), QStringLiteral("IMPLEMENTATION"),
    QStringLiteral("USES"), QStringLiteral("CONST"), QStringLiteral("PROGRAM"),
    QStringLiteral("PRIVATE"), QStringLiteral("PUBLIC"), QStringLiteral("PUBLISHED"),
    QStringLiteral("PROTECTED"), QStringLiteral("PROPERTY"), QStringLiteral("FUNCTION"),
    QStringLiteral("FINALISE"), QStringLiteral("INITIALISE"), QStringLiteral("VAR"),
    QStringLiteral("BEGIN"), QStringLiteral("WITH"), QStringLiteral("END"), QStringLiteral("FOR"),
    QStringLiteral("TO"), QStringLiteral("DO"), QStringLiteral("NOT"), QStringLiteral("IF"),
    QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("TYPE"), QStringLiteral("WHILE"),
    QStringLiteral("REPEAT"), QStringLiteral("UNTIL"), QStringLiteral("BREAK"),
    QStringLiteral("CONTINUE"), QStringLiteral("VIRTUAL"), QStringLiteral("OVERRIDE"),
    QStringLiteral("DEFAULT"), QStringLiteral("CLASS"), QStringLiteral("STORED"),
    QStringLiteral("INHERITED"), QStringLiteral("PROCEDURE"), QStringLiteral("CONSTRUCTOR"),
    QStringLiteral("DESTRUCTOR"), QStringLiteral("FINALLY"), QStringLiteral("RAISE"),
    QStringLiteral("STRING"), QStringLiteral("TRY"), QStringLiteral("EXCEPT"),
    QStringLiteral("STDCALL"), QStringLiteral("CDECL"), QStringLiteral("PASCAL"),
    QStringLiteral("NIL"), QStringLiteral("CASE"), QStringLiteral("REINTRODUCE"),
    QStringLiteral("PACKED"), QStringLiteral("RECORD"), QStringLiteral("MESSAGE"),
    QStringLiteral("IN"), QStringLiteral("IS"), QStringLiteral("SHL"), QStringLiteral("SHR"),
    QStringLiteral("MOD"), QStringLiteral("DIV"), QStringLiteral("XOR"), QStringLiteral("OR"),
    QStringLiteral("AND"), QStringLiteral("OF"), QStringLiteral("SET"), QStringLiteral("DOWNTO"),
    QStringLiteral("EXPORTS"), QStringLiteral("LIBRARY"), QStringLiteral("AS"),
    QStringLiteral("ASM"), QStringLiteral("DYNAMIC"), QStringLiteral("OBJECT"),
    QStringLiteral("THREADVAR"), QStringLiteral("FILE"), QStringLiteral("ABSTRACT"),
    QStringLiteral("OVERLOAD"), QStringLiteral("ASSEMBLER"), QStringLiteral("ABSOLUTE"),
    QStringLiteral("AUTOMATED"), QStringLiteral("EXTERNAL"), QStringLiteral("REGISTER"),
    QStringLiteral("DISPINTERFACE"), QStringLiteral("RESOURCESTRING"), QStringLiteral("NEAR"),
    QStringLiteral("FAR"), QStringLiteral("LABEL"), QStringLiteral("OUT"),
    QStringLiteral("SAFECALL"), QStringLiteral("DISPID"), QStringLiteral("ARRAY"),
    QStringLiteral("INLINE"), QStringLiteral("FORWARD"), QStringLiteral("PLATFORM"),
    QStringLiteral("DEPRECATED")};

const String BasicKeywords[] = {
    QStringLiteral("ALIAS"), QStringLiteral("ALL"), QStringLiteral("AND"), QStringLiteral("AS"),
    QStringLiteral("ATTACH"), QStringLiteral("AUTO"), QStringLiteral("AUTOX"),
    QStringLiteral("CALL"), QStringLiteral("CASE"), QStringLiteral("CFUNCTION"),
    QStringLiteral("CLEAR"), QStringLiteral("DCOMPLEX"), QStringLiteral("DEC"),
    QStringLiteral("DECLARE"), QStringLiteral("DEFAULT"), QStringLiteral("DIM"),
    QStringLiteral("DO"), QStringLiteral("DOUBLE"), QStringLiteral("EACH"), QStringLiteral("ELSE"),
    QStringLiteral("ELSEIF"), QStringLiteral("END"), QStringLiteral("ENDIF"),
    QStringLiteral("ERROR"), QStringLiteral("EXIT"), QStringLiteral("EXPLICIT"),
    QStringLiteral("EXPORT"), QStringLiteral("EXTERNAL"), QStringLiteral("FALSE"),
    QStringLiteral("FINALLY"), QStringLiteral("FOR"), QStringLiteral("FOR NEXT"),
    QStringLiteral("FUNCADDR"), QStringLiteral("FUNCTION"), QStringLiteral("GIANT"),
    QStringLiteral("GOADDR"), QStringLiteral("GOSUB"), QStringLiteral("GOTO"), QStringLiteral("IF"),
    QStringLiteral("IFF"), QStringLiteral("IFT"), QStringLiteral("IFZ"), QStringLiteral("IMPORT"),
    QStringLiteral("IN"), QStringLiteral("INC"), QStringLiteral("INTERNAL"), QStringLiteral("IS"),
    QStringLiteral("LIBRARYS"), QStringLiteral("LOOP"), QStringLiteral("MOD"),
    QStringLiteral("MODULE"), QStringLiteral("NEXT"), QStringLiteral("NEW"), QStringLiteral("NOT"),
    QStringLiteral("NOTHING"), QStringLiteral("OFF"), QStringLiteral("ON"),
    QStringLiteral("OPTION"), QStringLiteral("OR"), QStringLiteral("PRINT"),
    QStringLiteral("PROGRAM"), QStringLiteral("PROTECTED"), QStringLiteral("PUBLIC"),
    QStringLiteral("QUIT"), QStringLiteral("READ"), QStringLiteral("REDIM"),
    QStringLiteral("RETURN"), QStringLiteral("SBYTE"), QStringLiteral("SCOMPLEX"),
    QStringLiteral("SELECT"), QStringLiteral("SHARED"), QStringLiteral("SFUNCTION"),
    QStringLiteral("SHARED"), QStringLiteral("SINGLE"), QStringLiteral("SLONG"),
    QStringLiteral("SSHORT"), QStringLiteral("STATIC"), QStringLiteral("STEP"),
    QStringLiteral("STOP"), QStringLiteral("STRING"), QStringLiteral("SUB"),
    QStringLiteral("SUBADDR"), QStringLiteral("SWAP"), QStringLiteral("THEN"), QStringLiteral("TO"),
    QStringLiteral("TRUE"), QStringLiteral("TRY"), QStringLiteral("TYPE"), QStringLiteral("TYPEOF"),
    QStringLiteral("UBYTE"), QStringLiteral("ULONG"), QStringLiteral("UNION"),
    QStringLiteral("UNTIL"), QStringLiteral("USHORT"), QStringLiteral("VERSION"),
    QStringLiteral("VOID"), QStringLiteral("WHEN"), QStringLiteral("WHILE"),
    QStringLiteral("WRITE"), QStringLiteral("XLONG"), QStringLiteral("XOR")};

// Start and end are the same character for a quote. The two styles are separate, so an apostrophe
// does not close a text opened by a double quote as far as their settings go.
void AddQuotes(TScrCustomMemoStyler& S) {
  for (auto [info, quote] : {std::pair{"Simple Quote", u'\''}, std::pair{"Double Quote", u'"'}}) {
    TCustomElementStyle* style = S.AddStyle(stBracket, QString::fromLatin1(info));
    style->SetFontColor(Blue);
    style->SetBGColor(TColor(clNoColor));
    style->SetBracketStart(quote);
    style->SetBracketEnd(quote);
  }
}

// The set also decides about word boundaries through TElementStyles::IsWordBoundary, so a
// character added here splits words as well.
void AddSymbols(TScrCustomMemoStyler& S, int32_t Color, const String& Symbols) {
  TCustomElementStyle* symbols = S.AddStyle(stSymbol, QStringLiteral("Symbols Delimiters"));
  symbols->SetFontColor(Color);
  symbols->SetBGColor(TColor(clNoColor));
  symbols->SetSymbols(Symbols);
}

void AddKeywords(TScrCustomMemoStyler& S, const String& Info, uint8_t FontStyle,
                 std::span<const String> Words) {
  TCustomElementStyle* keywords = S.AddStyle(stKeyword, Info);
  keywords->SetFontColor(Green);
  keywords->SetFontStyle(FontStyle);
  keywords->SetBGColor(TColor(clNoColor));
  TStringList* list = keywords->KeyWords();
  // Without the bracket each added word would fire the list's OnChange and send a change through
  // the style to the styler.
  list->BeginUpdate();
  for (const String& k : Words) list->Add(k);
  list->EndUpdate();
}

// Adds to what the two lists already hold. The completion words are the same for both languages,
// the hints are passed in.
void AddSamples(TScrCustomMemoStyler& S, std::initializer_list<String> Hints) {
  S.AutoCompletion()->Add(QStringLiteral("ShowMessage"));
  S.AutoCompletion()->Add(QStringLiteral("MessageDlg"));
  for (const String& h : Hints) S.HintParameter()->Parameters()->Add(h);
}

}  // namespace

// The texts are assigned directly, without the notifying setters of the published properties. No
// client can have registered yet, so the changes that the helpers below do report only raise the
// stamp.
TScrPascalMemoStyler::TScrPascalMemoStyler(TComponent* AOwner) : TScrCustomMemoStyler(AOwner) {
  Description = StylerName = QStringLiteral("Pascal");
  DefaultExtension = QStringLiteral(".pas");
  Extensions = QStringLiteral("pas;dpr;dpk;inc");
  Filter = QStringLiteral("Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc");
  AutoBlockEnd = true;
  LineDelimiter = QStringLiteral(";");
  LineComment = QStringLiteral("//");
  MultiCommentLeft = QStringLiteral("{");
  MultiCommentRight = QStringLiteral("}");
  CommentStyle()->SetValue({Navy, clNoColor, mfsItalic});
  NumberStyle()->SetValue({Fuchsia, clNoColor, mfsBold});
  // Several block openers are kept in one comma-separated text; the one block end below serves
  // them all.
  BlockStart = QStringLiteral("begin,try,case,class,record,interface");
  BlockEnd = QStringLiteral("end");
  HexIdentifier = QStringLiteral("$");
  AddSamples(*this, {QStringLiteral("ShowMessage(const Msg: string);"),
                     QStringLiteral("MessageDlg(const Msg: string; DlgType: TMsgDlgType; "
                                    "Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer);")});

  // The order of these calls fixes the style indexes: keywords 0, the two quotes 1 and 2, symbols
  // 3 and the comment style 4. FindCommentStart reports 4 for the delimiter set below, so
  // inserting a style earlier shifts that number.
  AddKeywords(*this, QStringLiteral("Pascal Standard Default"), mfsBold, PascalKeywords);
  AddQuotes(*this);
  AddSymbols(*this, Red, QStringLiteral(" ,;:.(){}[]=+-*/^%<>#\r\n"));
  // Pascal has two block comment forms. The braces are held in the styler's own pair above, so the
  // second form needs an element style.
  TCustomElementStyle* comment = AddStyle(stComment, QStringLiteral("Multi line comment"));
  comment->SetCommentLeft(QStringLiteral("(*"));
  comment->SetCommentRight(QStringLiteral("*)"));
  comment->SetFontColor(Gray);
  comment->SetFontStyle(mfsItalic);
  comment->SetBGColor(TColor(clNoColor));

  TRegionDefinitions* regions = RegionDefinitions();
  // The arguments are identifier, start, end and type. An identifier may occur more than once:
  // "procedure" has one entry with a body and one that ends at "forward" and has no start text.
  // The open and file entries have no end text.
  regions->Add("procedure", "begin", "end", rtClosed);
  regions->Add("procedure", "", "forward", rtClosed);
  regions->Add("constructor", "begin", "end", rtClosed);
  regions->Add("destructor", "begin", "end", rtClosed);
  regions->Add("interface", "interface", "", rtOpen);
  regions->Add("unit", "unit", "", rtFile);
  regions->Add("implementation", "implementation", "", rtOpen);
  regions->Add("case", "case", "end", rtIgnore);
  regions->Add("try", "try", "end", rtIgnore);
  regions->Add("function", "begin", "end", rtClosed);
  regions->Add("{$region", "{$region", "{$endregion", rtClosed);
}

// Adds no comment style and no fold regions. HasCommentStyles is therefore false by default, while
// HasBlockComments is true through the styler's own pair.
TScrBasicMemoStyler::TScrBasicMemoStyler(TComponent* AOwner) : TScrCustomMemoStyler(AOwner) {
  Description = StylerName = QStringLiteral("MS Visual Basic");
  DefaultExtension = QStringLiteral(".bas");
  Extensions = QStringLiteral("bas");
  Filter = QStringLiteral("Visual Basic Files (*.bas)|*.bas");
  LineComment = QStringLiteral("'");
  MultiCommentLeft = QStringLiteral("{");
  MultiCommentRight = QStringLiteral("}");
  CommentStyle()->SetValue({Navy, White, mfsItalic});
  NumberStyle()->SetValue({Fuchsia, White, mfsBold});
  BlockStart = QStringLiteral("begin");
  BlockEnd = QStringLiteral("end");
  HexIdentifier = QStringLiteral("0x");
  AddSamples(*this, {QStringLiteral("ShowMessage(string Msg)"),
                     QStringLiteral("MessageDlg(string Msg; TMsgDlgType DlgType; "
                                    "TMsgDlgButtons Buttons; LongInt: HelpCtx)")});
  // The sample hint with several parameters separates them with semicolons, hence the reading
  // delimiter; a comma is set as the one for writing.
  HintParameter()->HintCharDelimiter = u';';
  HintParameter()->HintCharWriteDelimiter = u',';

  // The zero font style leaves the keywords plain, where Pascal shows them bold.
  AddKeywords(*this, QStringLiteral("Basic Standard Default"), 0, BasicKeywords);
  AddQuotes(*this);
  AddSymbols(*this, Teal, QStringLiteral(" ,;:.(){}[]=-*/^%<>#\r\n"));
}

// ---- the stylers an editor knows of ------------------------------------------------------------

TAdvStylerList::TAdvStylerList(TComponent* AOwner)
    : TComponent(AOwner), FStylerList(std::make_unique<TList>()) {}

// Stylers are not owned and live on. Each one's notification is withdrawn, since a styler
// destroyed later would otherwise call into a list that is gone.
TAdvStylerList::~TAdvStylerList() {
  for (int i = 0; i < FStylerList->Count(); ++i)
    static_cast<TScrCustomMemoStyler*>(FStylerList->Items(i))->RemoveFreeNotification(this);
}

void TAdvStylerList::Add(TScrCustomMemoStyler* Styler) {
  // An entry may appear only once, and null is ignored.
  if (!Styler || FStylerList->IndexOf(Styler) >= 0) return;
  FStylerList->Add(Styler);
  // Asks the styler to report its destruction, so that Notification can take the pointer out of
  // the list in time.
  Styler->FreeNotification(this);
}

void TAdvStylerList::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    // Runs backwards because Delete moves the later entries down. The list holds untyped pointers,
    // so each is cast back to the class it was added as and then to TComponent. Only addresses are
    // compared; the styler being destroyed is not used.
    for (int i = FStylerList->Count() - 1; i >= 0; --i)
      if (static_cast<TComponent*>(static_cast<TScrCustomMemoStyler*>(FStylerList->Items(i))) ==
          AComponent)
        FStylerList->Delete(i);
  }
  TComponent::Notification(AComponent, Operation);
}

}  // namespace orv
