#pragma once
// Syntax stylers: how the code editor colours one language. A styler holds element styles
// (keyword lists, quote pairs, symbol sets, comment pairs), the styles of comments, numbers and
// highlighted text, the block words that Enter closes, the fold regions, and completion words.
// TScrPascalMemoStyler and TScrBasicMemoStyler fill it for the two script languages.
//
// Colours are 32-bit values with red in the low byte ($00BBGGRR), clNoColor ($1FFFFFFF) meaning
// none (as a background: the editor's own); font styles are masks of the TMemoFontStyle bits,
// in the order of the class library's font styles.

#include "platform/classes/collections.h"
#include "platform/classes/lists.h"
#include "platform/classes/strings.h"
// Only the colour and font-style types (declared inline there): the model links no GUI code.
#include "platform/gui/graphics.h"

#include <QHash>

#include <memory>
#include <vector>

namespace orv {

class TCanvas;
class TScrCustomMemoStyler;

inline constexpr int32_t clNoColor = 0x1FFFFFFF;
enum TMemoFontStyle : uint8_t { mfsBold = 1, mfsItalic = 2, mfsUnderline = 4, mfsStrikeOut = 8 };

ORV_ENUM(TStyleType, stKeyword, stBracket, stSymbol, stComment)
ORV_ENUM(TRegionType, rtOpen, rtClosed, rtFile, rtIgnore)
ORV_ENUM(TKeywordStyle, ksUserCase, ksListCase, ksUppercase, ksLowercase)

struct TMemoFontSettings {
  String Name;
  int32_t Color = 0;
  int Size = 10;
  uint8_t Style = 0;
  bool operator==(const TMemoFontSettings&) const = default;
};

// The colours and font style of one kind of text, as plain values.
struct TCharStyleValue {
  int32_t TextColor = 0;
  int32_t BkColor = 0xFFFFFF;
  uint8_t Style = 0;
  bool operator==(const TCharStyleValue&) const = default;
};

// A TCharStyleValue as a persistent object: a styler's comment, number and highlight styles
// own theirs; an editor's URL style is a view of the value in the editor's settings. Every
// change fires OnChange.
class TCharStyle : public TPersistent {
  ORV_CLASS(TCharStyle, TPersistent)
public:
  TCharStyle(TPersistent* AOwner, const TCharStyleValue& AValue);
  TCharStyle(TPersistent* AOwner, TCharStyleValue* ATarget);
  const TCharStyleValue& Value() const { return *FTarget; }
  void SetValue(const TCharStyleValue& Value);
  TColor TextColor() const { return TColor(FTarget->TextColor); }
  void SetTextColor(TColor Value);
  TColor BkColor() const { return TColor(FTarget->BkColor); }
  void SetBkColor(TColor Value);
  TFontStyles Style() const { return TFontStyles::FromBits(FTarget->Style); }
  void SetStyle(TFontStyles Value);
  // The three values of another TCharStyle; other sources are ignored.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FOwner; }
  TNotifyEvent OnChange;

private:
  void Changed();
  TPersistent* FOwner;
  TCharStyleValue FOwn;
  TCharStyleValue* FTarget;
};

// One element style of a styler: a keyword list, a quote pair, a symbol set or a comment pair,
// with the font and background its text is shown in. The model's item; the editor control
// publishes it with a font object (TElementStyle), which it registers as the item class.
class TCustomElementStyle : public TCollectionItem {
  ORV_CLASS(TCustomElementStyle, TCollectionItem)
public:
  explicit TCustomElementStyle(TCollection* Collection);
  // Marks the collection modified (what a styler read from a form file checks).
  ~TCustomElementStyle() override;
  // From another element style only.
  void Assign(TPersistent* Source) override;

  TStyleType StyleType() const { return FStyleType; }
  void SetStyleType(TStyleType Value);
  const String& Info() const { return FInfo; }
  void SetInfo(const String& Value);
  TStringList* KeyWords() const { return FKeyWords.get(); }
  void SetKeyWords(TStrings* Value);
  // Name, size, colour and style of the text.
  const TMemoFontSettings& FontValue() const { return FFont; }
  void SetFontValue(const TMemoFontSettings& Value);
  int32_t FontColor() const { return FFont.Color; }
  void SetFontColor(int32_t Value);
  uint8_t FontStyle() const { return FFont.Style; }
  void SetFontStyle(uint8_t Value);
  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor Value);
  QChar BracketStart() const { return FBracketStart; }
  void SetBracketStart(QChar Value);
  QChar BracketEnd() const { return FBracketEnd; }
  void SetBracketEnd(QChar Value);
  const String& Symbols() const { return FSymbols; }
  void SetSymbols(const String& Value);
  const String& CommentLeft() const { return FCommentLeft; }
  void SetCommentLeft(const String& Value);
  const String& CommentRight() const { return FCommentRight; }
  void SetCommentRight(const String& Value);
  int StyleNo = -1;

protected:
  String GetDisplayName() const override;
  // Tells the styler (and the editors that show it) about a change of this item.
  void StyleChanged() { Changed(false); }

private:
  void KeyWordsChanged(TObject* Sender);
  TStyleType FStyleType = stKeyword;
  String FInfo;
  std::unique_ptr<TStringList> FKeyWords;
  TMemoFontSettings FFont{QStringLiteral("Courier New"), 0, 8, 0};
  TColor FBGColor = clWhite;
  QChar FBracketStart, FBracketEnd;
  String FSymbols, FCommentLeft, FCommentRight;
};

// A styler's element styles, in the order the tokenizer tries them.
class TElementStyles : public TOwnedCollection {
  ORV_CLASS(TElementStyles, TOwnedCollection)
public:
  explicit TElementStyles(TScrCustomMemoStyler* AOwner);
  ~TElementStyles() override;
  TCustomElementStyle* Items(int Index) const {
    return static_cast<TCustomElementStyle*>(TCollection::Items(Index));
  }
  TCustomElementStyle* Add() { return static_cast<TCustomElementStyle*>(TCollection::Add()); }
  TCustomElementStyle* Insert(int Index) {
    return static_cast<TCustomElementStyle*>(TCollection::Insert(Index));
  }
  // A symbol of a symbol style or a quote of a bracket style, in collection order.
  bool IsWordBoundary(QChar Ch) const;
  // Set when an item was freed since Init; a styler read from a form empties its styles in
  // Loaded unless the form replaced them.
  bool Modified() const { return FModified; }
  void Init(bool Value) { FModified = Value; }
  // The editor that shows the styler now (its background is a new item's); forgotten when that
  // editor is freed.
  TComponent* OwnerEditor() const { return FOwnerEditor; }
  void SetOwnerEditor(TComponent* Value);
  // The class of new items: TCustomElementStyle, or the editor control's published one once
  // the control registered it.
  static void SetItemClass(TClass Value);

protected:
  void Update(TCollectionItem* Item) override;

private:
  friend class TCustomElementStyle;
  TScrCustomMemoStyler* FStyler;
  TComponent* FOwnerEditor = nullptr;
  bool FModified = false;
};

class TRegionDefinition : public TCollectionItem {
  ORV_CLASS(TRegionDefinition, TCollectionItem)
public:
  explicit TRegionDefinition(TCollection* Collection) : TCollectionItem(Collection) {}
  // Stored without leading and trailing blanks.
  const String& Identifier() const { return FIdentifier; }
  void SetIdentifier(const String& Value);
  const String& RegionStart() const { return FRegionStart; }
  void SetRegionStart(const String& Value);
  const String& RegionEnd() const { return FRegionEnd; }
  void SetRegionEnd(const String& Value);
  TRegionType RegionType() const { return FRegionType; }
  void SetRegionType(TRegionType Value);
  bool ShowComments() const { return FShowComments; }
  void SetShowComments(bool Value);
  // Type, end, identifier and start of another definition (not ShowComments).
  void Assign(TPersistent* Source) override;

protected:
  String GetDisplayName() const override;

private:
  TRegionType FRegionType = rtClosed;
  String FIdentifier, FRegionStart, FRegionEnd;
  bool FShowComments = false;
};

// The fold regions of a styler, matched in collection order.
class TRegionDefinitions : public TCollection {
  ORV_CLASS(TRegionDefinitions, TCollection)
public:
  explicit TRegionDefinitions(TScrCustomMemoStyler* AStyler);
  ~TRegionDefinitions() override;
  TPersistent* GetOwner() const override;
  TRegionDefinition* Items(int Index) const {
    return static_cast<TRegionDefinition*>(TCollection::Items(Index));
  }
  TRegionDefinition* Add() { return static_cast<TRegionDefinition*>(TCollection::Add()); }
  TRegionDefinition* Add(const String& AIdentifier, const String& AStart, const String& AEnd,
                         TRegionType AType);
  TRegionDefinition* Insert(int Index) {
    return static_cast<TRegionDefinition*>(TCollection::Insert(Index));
  }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TScrCustomMemoStyler* FStyler;
};

// Where a comment marker was found: its 1-based position (0 when none), its length, the kind
// kept in TStyle::ctype (255 the styler's own pair, else the element style's index) and the
// element style that colours it (-1: CommentStyle).
struct TCommentMatch {
  int Pos = 0;
  int Len = 0;
  int StyleIndex = -1;
  int ColorIndex = -1;
};

// How a styler's parameter hints read: the samples (one per routine: its name, HintCharStart,
// the parameters separated by HintCharDelimiter, HintCharEnd), the characters that open, close
// and separate a parameter list in the samples and as typed, and the hint window's colours.
class THintParameter : public TPersistent {
  ORV_CLASS(THintParameter, TPersistent)
public:
  explicit THintParameter(TScrCustomMemoStyler* AStyler = nullptr);
  ~THintParameter() override;
  TColor TextColor = clBlack;
  TColor BkColor = clInfoBk;
  QChar HintCharStart = u'(';
  QChar HintCharEnd = u')';
  QChar HintCharDelimiter = u';';
  QChar HintCharWriteDelimiter = u',';
  QChar HintClassDelimiter = u'.';
  TStringList* Parameters() const { return FParameters.get(); }
  void SetParameters(TStrings* Value);
  // The five characters and the two colours of another THintParameter; the samples stay.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

private:
  TScrCustomMemoStyler* FStyler;
  std::unique_ptr<TStringList> FParameters;
};

// Told by a styler of every change of its settings (the editors that colour with it).
class TStylerClient {
public:
  virtual void StylerChanged(TScrCustomMemoStyler* Styler) = 0;

protected:
  ~TStylerClient() = default;
};

class TScrCustomMemoStyler : public TComponent {
  ORV_CLASS(TScrCustomMemoStyler, TComponent)
public:
  explicit TScrCustomMemoStyler(TComponent* AOwner = nullptr);
  ~TScrCustomMemoStyler() override;

  TElementStyles* AllStyles() const { return FAllStyles.get(); }
  void SetAllStyles(TElementStyles* Value);
  // A new element style at the end of AllStyles.
  TCustomElementStyle* AddStyle(TStyleType Type, const String& Info);
  TRegionDefinitions* RegionDefinitions() const { return FRegionDefinitions.get(); }
  void SetRegionDefinitions(TRegionDefinitions* Value);
  TStringList* AutoCompletion() const { return FAutoCompletion.get(); }
  void SetAutoCompletion(TStrings* Value);
  THintParameter* HintParameter() const { return FHintParameter.get(); }
  void SetHintParameter(THintParameter* Value);
  // Index 1 CommentStyle, 2 NumberStyle, 3 HighlightStyle. The styler copies the given style:
  // holding the caller's object would leave it with one its owner may free.
  TCharStyle* CharStyle(int Index) const;
  void SetCharStyle(int Index, TCharStyle* Value);
  TCharStyle* CommentStyle() const { return FCommentStyle.get(); }
  TCharStyle* NumberStyle() const { return FNumberStyle.get(); }
  TCharStyle* HighlightStyle() const { return FHighlightStyle.get(); }

  // Plain settings: read directly, written through SetSetting so that editors hear of it.
  String LineComment;
  String MultiCommentLeft, MultiCommentRight;
  String NumericChars = QStringLiteral("+-.0123456789");
  String StrictNumericChars = QStringLiteral(".0123456789");
  String HexIdentifier;
  // On Enter after a BlockStart word a line with BlockEnd and LineDelimiter is added.
  bool AutoBlockEnd = false;
  String BlockStart;  // comma-separated words
  String BlockEnd;
  String LineDelimiter;
  String Literal;
  bool CustomDraw = false;
  String Filter, DefaultExtension, Extensions, Description, StylerName;
  String KeywordPrefix;
  String EscapeChar = QString(QChar(0x0100));  // U+0100 stands for none
  TKeywordStyle KeywordStyle = ksUserCase;

  template <auto Field> void SetSetting(typename detail::MemberTraits<decltype(Field)>::Value V) {
    if (this->*Field == V) return;
    this->*Field = std::move(V);
    StylerChanged();
  }

  // Comment markers in Text: the styler's own pair first, then the first comment element style
  // in collection order whose marker occurs, which wins over the own opener.
  TCommentMatch FindCommentStart(const String& Text) const;
  // The own closer when it occurs, else the first comment element style's.
  TCommentMatch FindCommentEnd(const String& Text) const;
  // Pos -1 when there is no line comment marker.
  TCommentMatch FindLineComment(const String& Text) const;
  bool HasCommentStyles() const;
  bool HasBlockComments() const;
  // A symbol of a symbol style or a quote of a bracket style.
  bool IsWordBoundary(QChar Ch) const { return FAllStyles->IsWordBoundary(Ch); }
  // The symbols of the first symbol style (word ends for the editor's key handling).
  String FirstSymbols() const;
  // The symbols of every symbol style, concatenated (the tokenizer's delimiters).
  String AllSymbols() const;

  virtual String FormatText(const String& Text) const { return Text; }
  virtual bool CanFormat() const { return false; }
  // Whether the editor reformats the text after a paste (through FormatText).
  virtual bool AutoFormatAfterPaste() const { return false; }
  // With CustomDraw the painter hands every keyword here; X is where it starts and is left
  // where the next text goes.
  virtual void DrawKeyword(TCanvas* Canvas, const String& AKeyword, int& X) const;

  // Editors that colour with this styler; each is told of every change.
  void AddClient(TStylerClient* Client);
  void RemoveClient(TStylerClient* Client);
  // Counts the changes, so that what was derived from the settings can tell it is stale.
  unsigned ChangeStamp() const { return FChangeStamp; }
  // A setting changed: the clients colour and fold anew.
  void StylerChanged();

  // The keyword look-up of each element style (key -> the word as listed) that a tokenizer
  // made, kept for the next tokenizer of the same case rule while the styler is unchanged:
  // the editor makes a tokenizer for every paint.
  using TKeywordTables = std::vector<QHash<String, String>>;
  struct TSharedKeywords {
    std::shared_ptr<const TKeywordTables> Tables;
    unsigned Stamp = 0;
    std::vector<int> Shape;  // each element style's type and keyword count when made
  };
  TSharedKeywords& SharedKeywords(bool CaseSensitive) const {
    return FSharedKeywords[CaseSensitive ? 1 : 0];
  }

protected:
  // A styler read from a form file that listed no element styles keeps none.
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TElementStyles> FAllStyles;
  std::unique_ptr<TRegionDefinitions> FRegionDefinitions;
  std::unique_ptr<TStringList> FAutoCompletion;
  std::unique_ptr<THintParameter> FHintParameter;
  std::unique_ptr<TCharStyle> FCommentStyle, FNumberStyle, FHighlightStyle;
  void SubObjectChanged(TObject* Sender);
  // Match takes the first comment element style whose delimiter occurs in Text.
  void MatchCommentStyle(const String& Text,
                         const String& (TCustomElementStyle::*Delimiter)() const,
                         TCommentMatch& Match) const;
  std::vector<TStylerClient*> FClients;
  unsigned FChangeStamp = 0;
  mutable TSharedKeywords FSharedKeywords[2];
};

class TScrPascalMemoStyler : public TScrCustomMemoStyler {
  ORV_CLASS(TScrPascalMemoStyler, TScrCustomMemoStyler)
public:
  explicit TScrPascalMemoStyler(TComponent* AOwner = nullptr);
  String Version() const { return QStringLiteral("3.0"); }
  // Takes the colours of reserved words, symbols, strings, comments and numbers from the
  // editor highlight settings that a Pascal development environment keeps for the user in
  // the registry (the newest version found); nothing changes when none is there. A value
  // that is missing or names no colour raises EConvertError; colours taken before it stay.
  void LoadFromIdeSettings();
};

class TScrBasicMemoStyler : public TScrCustomMemoStyler {
  ORV_CLASS(TScrBasicMemoStyler, TScrCustomMemoStyler)
public:
  explicit TScrBasicMemoStyler(TComponent* AOwner = nullptr);
  String Version() const { return QStringLiteral("1.0"); }
};

// The stylers an editor knows of (those on its form); a styler that is freed leaves the list.
class TAdvStylerList : public TComponent {
  ORV_CLASS(TAdvStylerList, TComponent)
public:
  explicit TAdvStylerList(TComponent* AOwner = nullptr);
  ~TAdvStylerList() override;
  // TScrCustomMemoStyler items.
  TList* StylerList() const { return FStylerList.get(); }
  // Nothing when the styler is already listed.
  void Add(TScrCustomMemoStyler* Styler);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TList> FStylerList;
};

}  // namespace orv
