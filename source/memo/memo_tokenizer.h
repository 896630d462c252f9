#pragma once
// The syntax tokenizer: cuts one line into runs by the definitions of a styler (keywords,
// strings and other bracket elements, symbols, line and block comments, numbers), after cutting
// out URLs and search highlights. Each run carries the tokenizer state (TStyle) that decides its
// colours; runs of equal state are merged. An open block comment or string is left in the state
// for the next line, a line comment ends with its line.
//
// The painter, the printer and the HTML and RTF exports all take their runs from here; the
// state at the start of a line comes from the style cache (TScrMemoStyleCache).

#include "source/memo/memo_styler.h"
#include "source/memo/memo_types.h"

#include <QHash>

#include <functional>
#include <memory>

#include <vector>

namespace orv {

struct TLineRun {
  String Text;
  TStyle State;  // token flags say what the run is; index picks the element style
};

// The start of a text: no comment, no string, index and ctype -1.
TStyle InitialStyle();
bool SameStyle(const TStyle& A, const TStyle& B);

struct TTokenizerOptions {
  bool CaseSensitive = false;
  bool UrlAware = true;
  String UrlDelimiters = QStringLiteral(" '");
  String HighlightText;
  bool HighlightCaseSensitive = true;
  bool HighlightWholeWord = false;
  // The editor's URL test (which a host may change); WordIsURL when not set.
  std::function<bool(const String&)> IsURL;
};

// True for the blank, apostrophe, double quote, ",", ";", ".", "?" and "!".
bool IsPainterWordDelimiter(QChar Ch);
// Lower-cased, S begins with one of the URL schemes or "www.".
bool WordIsURL(const String& S);

class TScrMemoTokenizer {
public:
  // Styler nil: every line is one plain run.
  explicit TScrMemoTokenizer(const TScrCustomMemoStyler* Styler,
                             const TTokenizerOptions& Options = {});

  // The runs of Line, starting in State, which is left as the state at the line's end.
  void TokenizeLine(const String& Line, TStyle& State, std::vector<TLineRun>& Runs);
  std::vector<TLineRun> TokenizeLine(const String& Line, TStyle& State) {
    std::vector<TLineRun> runs;
    TokenizeLine(Line, State, runs);
    return runs;
  }

  const TScrCustomMemoStyler* Styler() const { return FStyler; }
  const String& Delimiters() const { return FDelimiters; }

private:
  struct TCommentPair {
    int Index;
    String Left, Right;
    int ColorIndex;
  };

  void AddRun(const String& Text, TStyle& State);
  void FlushRun();
  void ColorPiece(const String& Piece, TStyle& State);
  void ColorLineParts(const String& Piece, TStyle& State);
  // The comment markers in Piece from From on, as the styler's searches give them.
  TCommentMatch FindOpener(const String& Piece, qsizetype From) const;
  TCommentMatch FindCloser(const String& Piece, qsizetype From) const;
  bool IsKeyword(const String& Word, int& StyleIndex, String& Shown) const;
  static std::shared_ptr<const TScrCustomMemoStyler::TKeywordTables> KeywordTablesOf(
      const TScrCustomMemoStyler& Styler, const std::vector<const TCustomElementStyle*>& Styles,
      bool CaseSensitive);

  const TScrCustomMemoStyler* FStyler;
  TTokenizerOptions FOptions;
  String FDelimiters;  // every symbol style's symbols
  String FNoStart, FNo, FNoHex;
  QStringList FHexEntries;
  QStringList FLineComments;
  // The styler's element styles, looked up once per tokenizer rather than per character.
  std::vector<const TCustomElementStyle*> FStyles;
  std::vector<TCommentPair> FComments;  // comment element styles, in collection order
  bool FHasMultiComments = false;
  QChar FLiteral, FEscape;
  // Per element style: key -> as listed; shared with the styler's other tokenizers.
  std::shared_ptr<const TScrCustomMemoStyler::TKeywordTables> FKeywords;

  // Per line.
  std::vector<TLineRun>* FRuns = nullptr;
  TLineRun FPending;
  bool FHasPending = false;
  bool FLineComment = false;
  QChar FPrev, FPrev2;
};

}  // namespace orv
