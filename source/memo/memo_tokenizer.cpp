/*
 * Splits one line of text into runs of equal style for the editor to draw, carrying open block
 * comments and quotes from line to line in the caller's TStyle. The constructor turns a styler's
 * settings into look-up data, with the keyword tables shared through the styler. TokenizeLine cuts
 * out search highlights, ColorPiece then cuts out URLs, and ColorLineParts scans what is left for
 * comments, quotes, symbols, numbers and words, in that order. The text goes out through AddRun,
 * which joins neighbours of the same style, and FlushRun delivers the last run. Lines must be
 * given in order, since the state one line leaves is the start of the next.
 */
#include "source/memo/memo_tokenizer.h"

#include <algorithm>
#include <utility>

namespace orv {

TStyle InitialStyle() { return TStyle{}; }

// AddRun joins two pieces of text only when this holds. It compares index and the quote characters
// as well as the flags, so keywords of two different element styles stay separate runs.
bool SameStyle(const TStyle& A, const TStyle& B) {
  return A.isComment == B.isComment && A.isBracket == B.isBracket && A.isnumber == B.isnumber &&
         A.iskeyWord == B.iskeyWord && A.isdelimiter == B.isdelimiter && A.isURL == B.isURL &&
         A.isHighlight == B.isHighlight && A.EndBracket == B.EndBracket &&
         A.StartBracket == B.StartBracket && A.index == B.index && A.ctype == B.ctype;
}

namespace {

// Clears only what describes a single token. Comment depth, the open quote, index and ctype stay,
// because the text that follows still depends on them.
void ClearTokenFlags(TStyle& S) {
  S.isnumber = S.iskeyWord = S.isdelimiter = S.isURL = S.isHighlight = false;
}

// The lower case a keyword is looked up by. Keywords and words are ASCII but for rare
// exceptions and a styler lists hundreds: those are lowered without Qt's Unicode case tables,
// and one already in lower case is shared, not copied.
String LowerKey(const String& Word) {
  const qsizetype size = Word.size();
  const QChar* in = Word.constData();
  qsizetype i = 0;
  for (; i < size; ++i) {
    const char16_t c = in[i].unicode();
    if (c >= 0x80) return Word.toLower();
    if (c >= u'A' && c <= u'Z') break;
  }
  // No capital and nothing beyond ASCII was met, so the word is its own key and the copy shares
  // its data.
  if (i == size) return Word;
  String key(size, Qt::Uninitialized);
  QChar* out = key.data();
  for (qsizetype k = 0; k < size; ++k) {
    const char16_t c = in[k].unicode();
    // The first loop stopped at the first capital, so what follows it has not been checked for
    // characters beyond ASCII yet.
    if (c >= 0x80) return Word.toLower();
    out[k] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
  }
  return key;
}

}  // namespace

// Decides where a quote style without a closing character ends: at the character before one of
// these.
bool IsPainterWordDelimiter(QChar Ch) {
  switch (Ch.unicode()) {
    case u' ': case u'\'': case u'"': case u',': case u';': case u'.': case u'?': case u'!':
      return true;
    default:
      return false;
  }
}

// Looks at the start of the text only, whatever its case. ColorPiece uses it when the options
// bring no IsURL function of their own.
bool WordIsURL(const String& S) {
  static const char* const schemes[] = {"http://", "mailto:", "www.", "https://",
                                         "ftp://",  "nntp://", "file://"};
  for (const char* scheme : schemes)
    if (S.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
  return false;
}

// Without a styler the look-up data stays empty and ColorLineParts emits its text unscanned. The
// styler and its element styles are kept as plain pointers and read during the scan, so they must
// outlive the tokenizer.
TScrMemoTokenizer::TScrMemoTokenizer(const TScrCustomMemoStyler* Styler,
                                     const TTokenizerOptions& Options)
    : FStyler(Styler), FOptions(Options) {
  if (!Styler) return;
  FDelimiters = Styler->AllSymbols();
  // Characters that may begin a number. A list such as "0x,$" puts its comma in here too, which is
  // why the number step refuses a comma.
  FNoStart = (Styler->NumericChars + Styler->HexIdentifier).toUpper();
  // The E lets an exponent continue a number, as in 1E5, without letting a word that starts with E
  // begin one.
  FNo = Styler->NumericChars.toUpper() + u'E';
  FNoHex = Styler->HexIdentifier.toUpper();
  FHexEntries = FNoHex.contains(u',') ? FNoHex.split(u',') : QStringList{FNoHex};
  // An empty entry would match at every position and allow the letters A to F in every number.
  FHexEntries.removeAll(String());
  if (!Styler->LineComment.isEmpty())
    FLineComments = Styler->LineComment.contains(u',')
                        ? Styler->LineComment.split(u',', Qt::SkipEmptyParts)
                        : QStringList{Styler->LineComment};
  FHasMultiComments = Styler->HasBlockComments();
  FLiteral = Styler->Literal.isEmpty() ? QChar() : Styler->Literal[0];
  FEscape = Styler->EscapeChar.isEmpty() ? QChar(0x0100) : Styler->EscapeChar[0];
  const TElementStyles& all = *Styler->AllStyles();
  for (int i = 0; i < all.Count(); ++i) FStyles.push_back(all.Items(i));
  for (size_t i = 0; i < FStyles.size(); ++i) {
    const TCustomElementStyle& s = *FStyles[i];
    if (s.StyleType() == stComment) {
      // A comment element style left at black on white counts as having no colours of its own: -1
      // selects the styler's CommentStyle.
      const int color = s.BGColor() != 0xFFFFFF || s.FontColor() != 0 ? int(i) : -1;
      FComments.push_back({int(i), s.CommentLeft(), s.CommentRight(), color});
    }
  }
  FKeywords = KeywordTablesOf(*Styler, FStyles, Options.CaseSensitive);
}

// Returns one table per element style, taken from the styler's cache when the change stamp and the
// shape both still match, and otherwise built anew.
std::shared_ptr<const TScrCustomMemoStyler::TKeywordTables> TScrMemoTokenizer::KeywordTablesOf(
    const TScrCustomMemoStyler& Styler, const std::vector<const TCustomElementStyle*>& Styles,
    bool CaseSensitive) {
  // The stamp misses what changes inside an update of the styles: their shape tells.
  std::vector<int> shape;
  shape.reserve(2 * Styles.size());
  for (const TCustomElementStyle* s : Styles) {
    shape.push_back(int(s->StyleType()));
    shape.push_back(s->StyleType() == stKeyword ? s->KeyWords()->Count() : 0);
  }
  // Nor does the shape see a keyword renamed inside an update: what is built while the styles
  // or a keyword list are being updated serves this tokenizer alone.
  const bool updating =
      Styler.AllStyles()->UpdateCount() > 0 ||
      std::any_of(Styles.begin(), Styles.end(), [](const TCustomElementStyle* s) {
        return s->StyleType() == stKeyword && s->KeyWords()->UpdateCount() > 0;
      });
  TScrCustomMemoStyler::TSharedKeywords& shared = Styler.SharedKeywords(CaseSensitive);
  if (!updating && shared.Tables && shared.Stamp == Styler.ChangeStamp() &&
      shared.Shape == shape)
    return shared.Tables;
  auto tables = std::make_shared<TScrCustomMemoStyler::TKeywordTables>(Styles.size());
  for (size_t i = 0; i < Styles.size(); ++i) {
    const TCustomElementStyle& s = *Styles[i];
    // The table of another kind of style stays empty but keeps its place, so that a table's
    // position is the element style's index.
    if (s.StyleType() != stKeyword) continue;
    QHash<String, String>& table = (*tables)[i];
    table.reserve(s.KeyWords()->Count());
    for (int k = 0; k < s.KeyWords()->Count(); ++k) {
      const String word = s.KeyWords()->Strings(k);
      const String key = CaseSensitive ? word : LowerKey(word);
      // When a list holds a word twice, as "Begin" and "begin" without case sensitivity, the first
      // spelling is the one kept for ksListCase.
      if (!table.contains(key)) table.insert(key, word);
    }
  }
  // The cache entry is replaced and the old tables are not altered, so a tokenizer still holding
  // them can go on using them.
  if (!updating) shared = {tables, Styler.ChangeStamp(), std::move(shape)};
  return tables;
}

// ---- runs ----------------------------------------------------------------------------------

void TScrMemoTokenizer::FlushRun() {
  // A pending run without text is dropped.
  if (FHasPending && !FPending.Text.isEmpty()) FRuns->push_back(FPending);
  FHasPending = false;
}

// Holds back the latest run so that text emitted character by character still ends up as one run.
// The pending run keeps a copy of State taken before the token flags are cleared for the next
// token.
void TScrMemoTokenizer::AddRun(const String& Text, TStyle& State) {
  if (FHasPending && SameStyle(State, FPending.State)) {
    FPending.Text += Text;
  } else {
    FlushRun();
    FPending = {Text, State};
    FHasPending = true;
  }
  ClearTokenFlags(State);
}

void TScrMemoTokenizer::TokenizeLine(const String& Line, TStyle& State,
                                     std::vector<TLineRun>& Runs) {
  Runs.clear();
  // AddRun and FlushRun write through this pointer, so they may only run within this call.
  FRuns = &Runs;
  FHasPending = false;
  FLineComment = false;
  FPrev = FPrev2 = QChar();
  // Search highlights first: an occurrence that counts is its own run.
  String text = Line;
  const String& highlight = FOptions.HighlightText;
  // An empty search text must not reach the loop: it would be found at 0 with length 0, and the
  // text would never get shorter.
  if (highlight.isEmpty()) {
    ColorPiece(text, State);
  } else {
    const Qt::CaseSensitivity cs =
        FOptions.HighlightCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (;;) {
      const qsizetype at = text.indexOf(highlight, 0, cs);
      if (at < 0) {
        ColorPiece(text, State);
        break;
      }
      const qsizetype after = at + highlight.size();
      bool counts = true;
      if (FOptions.HighlightWholeWord)
        counts = (at == 0 || text[at - 1] == u' ') &&
                 (after >= text.size() || IsWholeWordEnd(text[after]));
      if (!counts) {
        ColorLineParts(text.left(after), State);
      } else {
        ColorPiece(text.left(at), State);
        // The flag makes ColorLineParts emit the occurrence whole, without scanning it. Two
        // occurrences that touch have the same style and are joined by AddRun.
        State.isHighlight = true;
        ColorLineParts(text.mid(at, highlight.size()), State);
        State.isHighlight = false;
      }
      text = text.mid(after);
      if (text.isEmpty()) break;
    }
  }
  FlushRun();
  // A line comment raised the depth only to colour the rest of this line. Without this step the
  // next line would start inside a comment.
  if (FLineComment && State.isComment > 0) --State.isComment;
}

// URLs are cut out of a piece: runs of URL delimiters alternate with runs of other characters.
void TScrMemoTokenizer::ColorPiece(const String& Piece, TStyle& State) {
  if (Piece.isEmpty()) return;
  if (!FOptions.UrlAware) {
    ColorLineParts(Piece, State);
    return;
  }
  const String& delims = FOptions.UrlDelimiters;
  qsizetype start = 0;
  while (start < Piece.size()) {
    const bool delimRun = delims.contains(Piece[start]);
    qsizetype end = start;
    while (end < Piece.size() && delims.contains(Piece[end]) == delimRun) {
      // A literal character takes the one after it into the same run, even if that one would
      // otherwise end the run.
      if (!FLiteral.isNull() && Piece[end] == FLiteral && end + 1 < Piece.size()) ++end;
      ++end;
    }
    const String part = Piece.mid(start, end - start);
    State.isURL = FOptions.IsURL ? FOptions.IsURL(part) : WordIsURL(part);
    ColorLineParts(part, State);
    State.isURL = false;
    start = end;
  }
}

// Positions count from From and start at 1, with 0 for no match, so the caller compares Pos - 1
// with its scan position.
TCommentMatch TScrMemoTokenizer::FindOpener(const String& Piece, qsizetype From) const {
  TCommentMatch m;
  const TScrCustomMemoStyler& s = *FStyler;
  if (!s.MultiCommentLeft.isEmpty()) {
    // A miss gives -1 from indexOf: with From 5 the sum is -5, with From 0 it is 0, and both end
    // up as 0.
    m.Pos = int(Piece.indexOf(s.MultiCommentLeft, From) - From) + 1;
    if (m.Pos < 1) m.Pos = 0;
    m.Len = int(s.MultiCommentLeft.size());
    m.StyleIndex = 255;
  }
  for (const TCommentPair& c : FComments) {
    if (c.Left.isEmpty()) continue;
    const qsizetype at = Piece.indexOf(c.Left, From);
    if (at < 0) continue;
    return {int(at - From) + 1, int(c.Left.size()), c.Index, c.ColorIndex};
  }
  return m;
}

// Reports the kind of closer found as well as its place. ColorLineParts compares the kind with the
// one that opened the comment.
TCommentMatch TScrMemoTokenizer::FindCloser(const String& Piece, qsizetype From) const {
  const TScrCustomMemoStyler& s = *FStyler;
  if (!s.MultiCommentRight.isEmpty()) {
    const qsizetype at = Piece.indexOf(s.MultiCommentRight, From);
    if (at >= 0) return {int(at - From) + 1, int(s.MultiCommentRight.size()), 255, -1};
  }
  for (const TCommentPair& c : FComments) {
    if (c.Right.isEmpty()) continue;
    const qsizetype at = Piece.indexOf(c.Right, From);
    if (at < 0) continue;
    return {int(at - From) + 1, int(c.Right.size()), c.Index, c.ColorIndex};
  }
  return {};
}

bool TScrMemoTokenizer::IsKeyword(const String& Word, int& StyleIndex, String& Shown) const {
  // A word may start with the blank before it, since the scan can begin a word there: " begin" has
  // to be looked up as "begin".
  const String key = (FOptions.CaseSensitive ? Word : LowerKey(Word)).trimmed();
  if (!FKeywords) return false;
  const TScrCustomMemoStyler::TKeywordTables& tables = *FKeywords;
  // The tables are in collection order, so a word listed in two keyword styles takes the earlier
  // style.
  for (size_t i = 0; i < tables.size(); ++i) {
    auto it = tables[i].constFind(key);
    if (it == tables[i].constEnd()) continue;
    StyleIndex = int(i);
    switch (FStyler->KeywordStyle) {
      case ksUserCase: Shown = Word; break;
      case ksListCase: Shown = it.value(); break;
      case ksUppercase: Shown = Word.toUpper(); break;
      case ksLowercase: Shown = Word.toLower(); break;
    }
    return true;
  }
  return false;
}

// The remaining text is Piece from Base on; P is the scan position in it. Characters before P
// were emitted one by one and still count for the marker searches.
void TScrMemoTokenizer::ColorLineParts(const String& Piece, TStyle& State) {
  if (!FStyler || (State.isURL && FOptions.UrlAware) || State.isHighlight) {
    AddRun(Piece, State);
    return;
  }
  const std::vector<const TCustomElementStyle*>& styles = FStyles;
  const String& delims = FDelimiters;
  qsizetype base = 0, p = 0;
  const qsizetype n = Piece.size();
  bool wordStart = true, consumed = false;
  FPrev2 = QChar();
  // With a prefix set, words are looked up only from the first prefix character in the piece
  // onwards. Only the prefix's first character counts.
  bool keywordsAllowed =
      FStyler->KeywordPrefix.isEmpty() || (n > 0 && Piece[0] == FStyler->KeywordPrefix[0]);
  auto at = [&](qsizetype i) { return Piece[base + i]; };
  auto rest = [&] { return n - base; };
  // End counts from base. With base 4, p 2 and End 5 it emits the three characters from 6 on, and
  // base becomes 9; the two before p were emitted already.
  auto emitAndRemove = [&](qsizetype End) {  // the text before End goes; emits from P
    AddRun(Piece.mid(base + p, End - p), State);
    base += End;
    p = 0;
  };
  // Two escape characters in a row cancel out. After one, a quote is escaped; after two, FPrev2 is
  // the escape as well and the quote closes; a third clears FPrev2 first, so the quote is escaped
  // again.
  auto historyMovesOn = [&] { FPrev2 = FPrev == FEscape && FPrev2 == FEscape ? QChar() : FPrev; };

  while (rest() > 0 && p < rest()) {
    // A step that consumed text has already decided whether a word may start here, so its answer
    // is kept.
    if (!consumed)
      wordStart = p == 0 || at(p) == u' ' || delims.contains(at(p)) || delims.isEmpty();
    consumed = false;
    if (!keywordsAllowed && at(p) == FStyler->KeywordPrefix[0]) keywordsAllowed = true;

    // Block comments.
    if (!State.isBracket && FHasMultiComments) {
      if (State.isComment > 0) {
        const TCommentMatch m = FindCloser(Piece, base);
        // The rest stays comment when no closer is found, when a line comment is running, or when
        // the closer belongs to another pair than the opener. A ctype of -1 accepts any closer.
        if (m.Pos == 0 || FLineComment || (m.StyleIndex != State.ctype && State.ctype != -1)) {
          AddRun(Piece.mid(base), State);
          return;
        }
        p = 0;
        emitAndRemove(m.Pos - 1 + m.Len);
        // Lowered only after the closer was emitted, so that the closer has the comment's colour.
        // Openers are not looked for inside a comment, so block comments do not nest.
        --State.isComment;
        State.ctype = -1;
        if (rest() == 0) return;
        consumed = true;
        continue;
      }
      const TCommentMatch m = FindOpener(Piece, base);
      // The search runs ahead of the scan, so an opener counts only once the scan position has
      // reached it.
      if (m.Pos > 0 && m.Pos - 1 == p) {
        ++State.isComment;
        State.index = m.ColorIndex;
        State.ctype = m.StyleIndex;
        emitAndRemove(p + m.Len);
        if (rest() == 0) return;
        consumed = true;
        continue;
      }
    }

    if (State.isComment == 0) {
      // Line comments.
      if (!State.isBracket && !FLineComments.isEmpty()) {
        qsizetype first = -1;
        for (const String& marker : std::as_const(FLineComments)) {
          first = Piece.indexOf(marker, base);
          if (first >= 0) break;
        }
        if (first >= 0 && first - base == p) {
          // Raised for the colour of the rest of the line; FLineComment tells TokenizeLine to
          // lower it again.
          ++State.isComment;
          State.index = -1;
          AddRun(Piece.mid(base + p), State);
          FLineComment = true;
          return;
        }
      }
      if (State.isBracket && State.StartBracket != 0) {
        const QChar ch = at(p);
        if (!FLiteral.isNull() && ch == FLiteral) {
          // The literal character and its successor go out together, so a closing quote after it
          // does not close. The minimum covers a literal at the end of the text.
          emitAndRemove(std::min(p + 2, rest()));
          consumed = true;
          continue;
        }
        // Without a closing character the quote ends before a word delimiter: if # opens such a
        // style, "#12;" closes with the 2.
        const bool closes = State.EndBracket != 0
                                ? ch == QChar(State.EndBracket)
                                : p + 1 < rest() && IsPainterWordDelimiter(at(p + 1));
        const bool escaped = FPrev == FEscape && FPrev2 != FEscape;
        if (closes && !escaped) {
          // Emitted while isBracket is still set, so the closing quote has the quote's colour. A
          // doubled quote, as in 'it''s', closes and opens again at once, and AddRun joins both
          // halves into one run.
          emitAndRemove(p + 1);
          State.isBracket = false;
          // Text directly after a closing quote is not looked up as a keyword.
          wordStart = false;
          consumed = true;
          continue;
        }
        AddRun(String(ch), State);
        historyMovesOn();
        FPrev = ch;
        ++p;
        if (p >= rest()) {
          // The end of the piece stands in for a closing blank. A quote with another closing
          // character stays open in State and continues with the next text.
          if (State.EndBracket == u' ') {
            State.isBracket = false;
            State.StartBracket = State.EndBracket = 0;
          }
          return;
        }
        consumed = true;
        continue;
      }
      if (!State.isBracket) {
        bool opened = false;
        for (size_t i = 0; i < styles.size(); ++i) {
          const TCustomElementStyle& s = *styles[i];
          if (s.StyleType() != stBracket) continue;
          // Written for every quote style tried, so after a failed search they hold the last one's
          // values; isBracket alone tells whether a quote is open.
          State.EndBracket = s.BracketEnd().unicode();
          State.StartBracket = s.BracketStart().unicode();
          State.index = int(i);
          const bool escaped = FPrev == FEscape && FPrev2 != FEscape;
          if (at(p) == s.BracketStart() && !escaped) {
            State.isBracket = true;
            opened = true;
            break;
          }
        }
        if (opened) {
          emitAndRemove(p + 1);
          consumed = true;
          continue;
        }
      }
    }
    if (State.isComment > 0) {  // only reached for a piece without block comment pairs
      AddRun(Piece.mid(base + p), State);
      return;
    }

    // Symbols.
    const QChar ch = at(p);
    // A sign before a digit is left to the number step, so -5 is not split into a symbol and a
    // number.
    const bool signedDigit =
        (ch == u'+' || ch == u'-') && p + 1 < rest() && at(p + 1).isDigit();
    if (!signedDigit) {
      for (size_t i = 0; i < styles.size(); ++i) {
        const TCustomElementStyle& s = *styles[i];
        if (s.StyleType() != stSymbol || !s.Symbols().contains(ch)) continue;
        State.isdelimiter = true;
        State.index = int(i);
        emitAndRemove(p + 1);
        wordStart = true;
        consumed = true;
        break;
      }
      if (consumed) continue;
    }

    // Numbers.
    if (wordStart && ch != u',' && FNoStart.contains(ch.toUpper())) {
      String allowed = FNo;
      qsizetype q = p;
      for (const String& hex : std::as_const(FHexEntries)) {
        // The prefix is skipped as a whole because its letters need not be number characters. With
        // "0x,$", 0x1F matches 0X, A to F become allowed, and the scan goes on at the 1.
        if (Piece.mid(base + p, hex.size()).toUpper() == hex) {
          allowed += QLatin1String("ABCDEF");
          q = p + hex.size();
          break;
        }
      }
      qsizetype firstDot = -1;
      bool split = false;
      while (q < rest() && allowed.contains(at(q).toUpper())) {
        if (!FNoHex.isEmpty() && Piece.mid(base + p, q - p + 1).toUpper() == FNoHex)
          allowed += QLatin1String("ABCDEF");
        const QChar c = at(q);
        if (q > p && (c == u'+' || c == u'-') && q + 1 < rest() && at(q + 1).isDigit()) {
          State.isnumber = true;
          State.iskeyWord = State.isdelimiter = false;
          DecCommentDepth(State);
          emitAndRemove(q);
          wordStart = false;
          consumed = true;
          split = true;
          break;
        }
        if (c == u'.') {
          // A second dot sends the end back to the first one, so that 1..5 gives the number 1 and
          // leaves both dots.
          if (firstDot >= 0) {
            q = firstDot;
            break;
          }
          firstDot = q;
        }
        // A sign is accepted only as the first character, so later ones end the number.
        allowed.remove(u'+');
        allowed.remove(u'-');
        ++q;
      }
      if (split) continue;
      // A number must end at the end of the text or at a symbol. In 12abc the scan stops at the a,
      // and the whole is treated as a word instead.
      const bool stoppedOnOther =
          q < rest() && !allowed.contains(at(q).toUpper()) && !delims.contains(at(q));
      if (!stoppedOnOther && q > p) {
        const String number = Piece.mid(base + p, q - p);
        // A sign alone is emitted as plain text.
        State.isnumber = number != u"+" && number != u"-";
        State.iskeyWord = State.isdelimiter = false;
        DecCommentDepth(State);
        emitAndRemove(q);
        wordStart = true;
        consumed = true;
        continue;
      }
    }

    // Words.
    historyMovesOn();
    FPrev = ch;
    // The first character is taken whatever it is, so the scan moves on even when it is a blank or
    // a symbol.
    qsizetype end = p + 1;
    while (end < rest() && at(end) != u' ' && at(end) != u';' && !delims.contains(at(end))) ++end;
    // After a closing quote wordStart is false, but a blank there may still lead into a keyword
    // when URLs are not cut out.
    if ((wordStart || (!FOptions.UrlAware && ch == u' ')) && keywordsAllowed) {
      const String word = Piece.mid(base + p, end - p);
      int index;
      String shown;
      if (IsKeyword(word, index, shown)) {
        State.iskeyWord = true;
        State.index = index;
        // The run shows the spelling KeywordStyle asks for, while base moves by the length of the
        // word in the line.
        AddRun(shown, State);
        base += end;
        p = 0;
      } else {
        emitAndRemove(end);
      }
      consumed = true;
      continue;
    }

    // A character of its own.
    AddRun(String(ch), State);
    FPrev2 = FPrev;
    FPrev = ch;
    ++p;
  }
}

}  // namespace orv
