#pragma once
// Syntax stylers: how the code editor colours one language. A styler holds element styles
// (keyword lists, quote pairs, symbol sets, comment pairs), the styles of comments, numbers and
// highlighted text, the block words that Enter closes, the fold regions, and completion words.
// TScrPascalMemoStyler and TScrBasicMemoStyler fill it for the two script languages.
//
// Colours are 32-bit values with red in the low byte ($00BBGGRR), clNoColor ($1FFFFFFF) meaning
// none (as a background: the editor's own); font styles are masks of the TMemoFontStyle bits,
// in the order of the class library's font styles.

#include "platform/classes/component.h"
#include "platform/classes/lists.h"
#include "platform/classes/strings.h"

#include <memory>
#include <vector>

namespace orv {

class TCanvas;

inline constexpr int32_t clNoColor = 0x1FFFFFFF;
enum TMemoFontStyle : uint8_t { mfsBold = 1, mfsItalic = 2, mfsUnderline = 4, mfsStrikeOut = 8 };

enum TStyleType : uint8_t { stKeyword, stBracket, stSymbol, stComment };
enum TRegionType : uint8_t { rtOpen, rtClosed, rtFile, rtIgnore };
enum TKeywordStyle : uint8_t { ksUserCase, ksListCase, ksUppercase, ksLowercase };

struct TCharStyle {
  int32_t TextColor = 0;
  int32_t BkColor = 0xFFFFFF;
  uint8_t Style = 0;
  bool operator==(const TCharStyle&) const = default;
};

class TElementStyle {
public:
  TElementStyle();
  TElementStyle(const TElementStyle& Other) { Assign(Other); }
  TElementStyle& operator=(const TElementStyle& Other) {
    Assign(Other);
    return *this;
  }
  void Assign(const TElementStyle& Source);

  TStyleType StyleType = stKeyword;
  String Info;
  TStringList* KeyWords() const { return FKeyWords.get(); }
  String FontName = QStringLiteral("Courier New");
  int FontSize = 8;
  int32_t FontColor = 0;
  uint8_t FontStyle = 0;
  int32_t BGColor = 0xFFFFFF;
  QChar BracketStart, BracketEnd;
  String Symbols;
  String CommentLeft, CommentRight;
  int StyleNo = -1;

private:
  std::unique_ptr<TStringList> FKeyWords;
};

class TRegionDefinition {
public:
  TRegionDefinition() = default;
  TRegionDefinition(const String& AIdentifier, const String& AStart, const String& AEnd,
                    TRegionType AType);
  // Stored without leading and trailing blanks.
  const String& Identifier() const { return FIdentifier; }
  void SetIdentifier(const String& Value) { FIdentifier = Value.trimmed(); }
  const String& RegionStart() const { return FRegionStart; }
  void SetRegionStart(const String& Value) { FRegionStart = Value.trimmed(); }
  const String& RegionEnd() const { return FRegionEnd; }
  void SetRegionEnd(const String& Value) { FRegionEnd = Value.trimmed(); }
  TRegionType RegionType = rtClosed;
  bool ShowComments = false;

private:
  String FIdentifier, FRegionStart, FRegionEnd;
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
struct THintParameter {
  int32_t TextColor = 0;           // clBlack
  int32_t BkColor = int32_t(0xFF000018);  // clInfoBk
  QChar HintCharStart = u'(';
  QChar HintCharEnd = u')';
  QChar HintCharDelimiter = u';';
  QChar HintCharWriteDelimiter = u',';
  QChar HintClassDelimiter = u'.';
  QStringList Parameters;
  // The five characters and the two colours; the samples stay.
  void Assign(const THintParameter& Source);
};

class TScrCustomMemoStyler : public TComponent {
  ORV_CLASS(TScrCustomMemoStyler, TComponent)
public:
  explicit TScrCustomMemoStyler(TComponent* AOwner = nullptr);
  ~TScrCustomMemoStyler() override;

  std::vector<TElementStyle>& AllStyles() { return FAllStyles; }
  const std::vector<TElementStyle>& AllStyles() const { return FAllStyles; }
  TElementStyle& AddStyle(TStyleType Type, const String& Info);
  std::vector<TRegionDefinition>& RegionDefinitions() { return FRegionDefinitions; }
  const std::vector<TRegionDefinition>& RegionDefinitions() const { return FRegionDefinitions; }
  TStringList* AutoCompletion() const { return FAutoCompletion.get(); }
  THintParameter HintParameter;

  String LineComment;
  String MultiCommentLeft, MultiCommentRight;
  TCharStyle CommentStyle{0xC0C0C0, 0xFFFFFF, mfsItalic};
  TCharStyle NumberStyle{0x800000, 0xFFFFFF, mfsBold};
  TCharStyle HighlightStyle{0xFFFFFF, 0x0000FF, mfsBold};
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
  bool IsWordBoundary(QChar Ch) const;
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

private:
  std::vector<TElementStyle> FAllStyles;
  std::vector<TRegionDefinition> FRegionDefinitions;
  std::unique_ptr<TStringList> FAutoCompletion;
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
