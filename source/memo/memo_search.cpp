// Search and replace over the line list in use: the line matchers and the find, count and
// replace loops of the editor.

#include "source/memo/memo_core.h"

#include "source/memo/memo_filter.h"
#include "source/memo/memo_undo.h"

#include <cstdlib>
#include <optional>

namespace orv {

namespace {

// Whole-word neighbours: digits, "_", letters a to z and the accented lower-case Latin-1
// letters, tested on the line lower-cased in ASCII only (A to Z count, É does not).
bool IsSearchWordChar(QChar Ch) {
  char16_t c = Ch.unicode();
  if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  if ((c >= u'0' && c <= u'9') || c == u'_' || (c >= u'a' && c <= u'z')) return true;
  // Any letter outside this list, such as ß (0xDF) or ã (0xE3), counts as a boundary, so a whole
  // word may start or end next to one.
  switch (c) {
    case 0xE0: case 0xE1: case 0xE2: case 0xE4: case 0xE8: case 0xE9: case 0xEA: case 0xEB:
    case 0xEC: case 0xED: case 0xEE: case 0xEF: case 0xF2: case 0xF3: case 0xF4: case 0xF6:
    case 0xF9: case 0xFA: case 0xFB: case 0xFC:
      return true;
    default:
      return false;
  }
}

// How a match with unfit neighbours is treated. For "foo" in "foobar foo" searched downwards,
// SkipRejected goes on and gives column 7, while RejectLine gives up at the first occurrence and
// returns -1. BlanksOnly gives up the same way and accepts only blanks or the ends of the piece as
// neighbours, so it refuses "(foo)", which the other two accept.
enum class TWholeWord { Off, SkipRejected, RejectLine, BlanksOnly };

// The column of a match of Search in Piece, -1 when none.
int MatchLine(const String& Piece, const String& Search, bool Down, bool MatchCase,
              TWholeWord Whole) {
  const Qt::CaseSensitivity cs = MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The neighbours are looked up in Piece, not in the whole line, so where a caller cut the line
  // counts as a word boundary just like a real line end.
  auto accepted = [&](qsizetype at) {
    if (Whole == TWholeWord::Off) return true;
    const qsizetype after = at + Search.size();
    auto isWord = [&](QChar c) {
      return Whole == TWholeWord::BlanksOnly ? c != u' ' : IsSearchWordChar(c);
    };
    return (at == 0 || !isWord(Piece[at - 1])) && (after >= Piece.size() || !isWord(Piece[after]));
  };
  // Upwards only the last occurrence is tested, whatever the mode: if its neighbours are unfit the
  // piece has no match.
  if (!Down) {
    const qsizetype at = Piece.lastIndexOf(Search, -1, cs);
    return at >= 0 && accepted(at) ? int(at) : -1;
  }
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = Piece.indexOf(Search, from, cs);
    if (at < 0) return -1;
    if (accepted(at)) return int(at);
    if (Whole != TWholeWord::SkipRejected) return -1;
    // Goes on behind the rejected match and the character after it. With "foo" in "foobar foo" the
    // match at 0 is rejected, the search resumes at 4 and finds 7.
    from = at + Search.size() + 1;
  }
}

}  // namespace

// Cuts the piece into runs of non-delimiters and tests each run as a whole, always from left to
// right. Length is written only on a match, so the caller's value survives a -1; the column
// returned is relative to Piece.
int TScrMemoCore::MatchExpressionInLine(const String& Piece, TMemoFilterExpression& Expression,
                                        int& Length) const {
  const qsizetype n = Piece.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && IsTokenDelimiter(Piece[i])) ++i;
    const qsizetype start = i;
    while (i < n && !IsTokenDelimiter(Piece[i])) ++i;
    // An empty token means that only delimiters were left up to the end of the piece.
    if (i == start) break;
    const String token = Piece.mid(start, i - start);
    if (Expression.Matches(token)) {
      Length = int(token.size());
      return int(start);
    }
  }
  return -1;
}

// Makes the match the selection and leaves the caret on its first character, not behind it. The
// search loops rely on both: they go on from the selection's end downwards and from its start
// upwards, and FindAndReplace reads the place of the match from the caret.
void TScrMemoCore::SelectMatch(int X, int Y, int Length) {
  FCurY = Y;
  FCurX = X;
  FSelStartX = X;
  FSelStartY = Y;
  FSelEndX = X + Length;
  FSelEndY = Y;
  FPrevSelX = FSelEndX;
  FPrevSelY = Y;
  Invalidate();
}

int TScrMemoCore::FindText(const String& SearchStr, TFindOptions Options) {
  return FindTextStd(SearchStr, Options, false);
}

int TScrMemoCore::FindTextCount(const String& SearchStr, TFindOptions Options) {
  return FindTextStd(SearchStr, Options, true);
}

int TScrMemoCore::FindText(const String& SearchStr, TFindOptionsEx Options) {
  return FindTextEx(SearchStr, Options, false);
}

int TScrMemoCore::FindTextCount(const String& SearchStr, TFindOptionsEx Options) {
  return FindTextEx(SearchStr, Options, true);
}

// Finds the next match or counts them all, taking its position from the selection: SelectMatch
// marks each match, and the next turn continues beside it on the same line. Counting "ab"
// downwards in "ab ab" from column 0 selects 0 to 2, then searches " ab", gets 1 and so selects
// column 3. Gives -1 for an empty search text or a failed find, and 0 for a count without matches.
int TScrMemoCore::FindTextStd(const String& SearchStr, TFindOptions Options, bool Count) {
  if (SearchStr.isEmpty()) return -1;
  int result = Count ? 0 : -1;
  TScrMemoStrings* lines = Lines();
  const bool down = Options.Contains(frDown);
  const TWholeWord whole =
      Options.Contains(frWholeWord) ? TWholeWord::SkipRejected : TWholeWord::Off;
  // The caret's line may lie beyond the list; an empty list gives -1 here and the loop doesn't
  // run.
  int line = std::min(FCurY, lines->Count() - 1);
  while (line >= 0 && line < lines->Count()) {
    const String text = LineText(line);
    int sx, sy, ex, ey;
    NormalizeSelection(sx, sy, ex, ey);
    int from = 0, to = int(text.size());
    // Once the loop has left the line of the selection this no longer holds, and whole lines are
    // searched.
    if (sy == ey && sy == line) {
      if (down) {
        if (ex >= text.size()) {
          ++line;
          continue;
        }
        from = ex;
      } else {
        to = std::min(int(text.size()), HasSelection() ? sx : FCurX);
      }
    }
    const int m = MatchLine(text.mid(from, to - from), SearchStr, down,
                            Options.Contains(frMatchCase), whole);
    if (m < 0) {
      line += down ? 1 : -1;
      continue;
    }
    const int col = from + m;
    SelectMatch(col, line, int(SearchStr.size()));
    if (!Count) return TextFromPos(col, line);
    // The event gets column and line counted from 1, while the search itself counts from 0.
    DoTextFound(col + 1, line + 1);
    ++result;
  }
  // Reached when the lines run out, so a failed find clears the selection as a finished count
  // does. The caret isn't put back: after a count it stays on the last match.
  FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  Invalidate();
  return result;
}

// Walks the lines between two bounds and takes at most one match from each, so a count adds no
// more than one per line. A search within the selection always runs downwards, whatever freDown
// says.
int TScrMemoCore::FindTextEx(const String& SearchStr, TFindOptionsEx Options, bool Count) {
  if (SearchStr.isEmpty()) return -1;
  if (Count && !TextFoundWanted()) return -1;
  int result = Count ? 0 : -1;
  TScrMemoStrings* lines = Lines();
  const bool inSelection = Options.Has(freSelection);
  const bool down = Options.Has(freDown) || inSelection;
  int line, last;
  if (inSelection) {
    if (!HasSelection()) return result;
    line = std::min(FSelStartY, FSelEndY);
    last = std::max(FSelStartY, FSelEndY);
  } else {
    line = FCurY;
    last = down ? lines->Count() - 1 : 0;
    // A one-line selection: the search goes on after it.
    if (FSelStartY == FSelEndY) {
      int sx, sy, ex, ey;
      NormalizeSelection(sx, sy, ex, ey);
      // Folding the selection onto its end lets the one-line case below start from sx for both
      // uses: here that is the end of the old selection, within a selection it is its start.
      FSelStartX = FSelEndX = ex;
    }
  }
  const TWholeWord whole = Options.Has(freWholeWord) ? TWholeWord::RejectLine : TWholeWord::Off;
  // Prepared once: every token of every line is matched against it.
  std::optional<TMemoFilterExpression> filter;
  if (Options.Has(freExpression)) filter.emplace(SearchStr, Options.Has(freMatchCase));
  bool first = true;
  while (line >= 0 && line < lines->Count() && (down ? line <= last : line >= last)) {
    const String text = LineText(line);
    int sx, sy, ex, ey;
    NormalizeSelection(sx, sy, ex, ey);
    const bool oneLine = sy == ey && sy == line;
    int from = 0, to = int(text.size());
    bool skip = false;
    if (oneLine) {
      if (down) {
        // Nothing is left of this line, so it is passed over; an empty line ends up here too.
        if (sx >= text.size()) skip = true;
        else from = sx;
      } else {
        to = std::min(int(text.size()), HasSelection() ? sx : FCurX);
      }
    } else if (first && down && sx > 0 && sy == line) {
      // On the first line of a selection over several lines the search starts where the selection
      // does; first keeps this to the first turn.
      from = std::min(sx, int(text.size()));
    }
    // The last line of a selection ends where the selection does.
    if (inSelection && line == ey) to = std::min(to, ex);
    first = false;
    // MatchExpressionInLine replaces this with the length of the token it matched, which need not
    // be that of the search text.
    int length = int(SearchStr.size());
    const String piece = skip ? String() : text.mid(from, to - from);
    const int m = skip ? -1
                  : filter ? MatchExpressionInLine(piece, *filter, length)
                           : MatchLine(piece, SearchStr, down, Options.Has(freMatchCase), whole);
    if (m >= 0) {
      const int col = from + m;
      if (!Count) {
        SelectMatch(col, line, length);
        return TextFromPos(col, line);
      }
      DoTextFound(col + 1, line + 1);
      ++result;
    }
    line += down ? 1 : -1;
  }
  // Unlike FindTextStd, a failed find doesn't reset the selection to 0.
  if (Count) FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
  Invalidate();
  return result;
}

// Only looks: neither caret nor selection changes, so a repeated call gives the same position
// until something else moves them.
int TScrMemoCore::FindTextPos(const String& SearchStr, TFindOptions Options) const {
  if (SearchStr.isEmpty()) return -1;
  TScrMemoStrings* lines = Lines();
  const bool down = Options.Contains(frDown);
  const TWholeWord whole = Options.Contains(frWholeWord) ? TWholeWord::BlanksOnly : TWholeWord::Off;
  int sx, sy, ex, ey;
  NormalizeSelection(sx, sy, ex, ey);
  for (int line = std::min(FCurY, lines->Count() - 1); line >= 0 && line < lines->Count();
       line += down ? 1 : -1) {
    String text = LineText(line);
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    int from = 0, to = int(text.size());
    if (sy == ey && sy == line) {
      if (down) from = std::min(ex, to);
      else to = std::min(to, HasSelection() ? sx : FCurX);
    }
    // QString::mid takes a length of -1 as "up to the end", hence the floor of 0.
    const int m = MatchLine(text.mid(from, std::max(to - from, 0)), SearchStr, down,
                            Options.Contains(frMatchCase), whole);
    if (m >= 0) return TextFromPos(from + m, line);
  }
  return -1;
}

// Each turn selects the next match through FindText and overwrites it. The options are only passed
// on, so none of them limits the loop to a single replacement.
int TScrMemoCore::FindAndReplace(const String& SearchStr, const String& NewStr,
                                 TFindOptions Options) {
  int count = 0;
  TUndoGroupGuard group(UndoList());
  // Neither a position nor the -1 of a failed find, so the first result can't pass for a repeat.
  int previous = -2;
  for (;;) {
    const int p = FindText(SearchStr, Options);
    // Getting the same position twice ends the loop, which otherwise might replace at one spot
    // forever.
    if (p == previous || p < 0) break;
    previous = p;
    SetSelection(NewStr);
    ++count;
  }
  return count;
}

int TScrMemoCore::FindAndReplace(const String& SearchStr, const String& NewStr,
                                 TFindOptionsEx Options) {
  int count = 0;
  const bool inSelection = Options.Has(freSelection);
  if (inSelection) {
    int sx, sy, ex, ey;
    NormalizeSelection(sx, sy, ex, ey);
    // The selection may have been made backwards; its ends are put in order because replace()
    // below rewrites only FSelEndX and FSelEndY.
    FSelStartX = sx, FSelStartY = sy, FSelEndX = ex, FSelEndY = ey;
  }
  int endX = FSelEndY > FSelStartY ? FSelEndX : FSelStartX;
  const int endY = FSelEndY > FSelStartY ? FSelEndY : FSelStartY;
  int lastX = -1, lastY = -1;
  // Returns how much longer the line became (an expression's match has its own length).
  auto replace = [&] {
    // SelectMatch has put the caret at the start of the match; it is read before SetSelection
    // changes the text.
    lastX = FCurX;
    lastY = FCurY;
    const int shift = int(NewStr.size()) - std::abs(FSelEndX - FSelStartX);
    SetSelection(NewStr);
    ++count;
    // Within a selection the next search stays inside what is left of it, whose end moves
    // with a replacement on its last line.
    if (inSelection) {
      // With a selection over several lines ending at column 10, replacing "ab" by "xyz" on its
      // last line moves the end to 11; on earlier lines the column stays.
      if (lastY == endY) endX += shift;
      FSelEndX = endX;
      FSelEndY = endY;
    }
    return shift;
  };
  {
    TUndoGroupGuard group(UndoList());
    int previous = -2, firstMatch = -1, p = -1;
    for (;;) {
      p = FindText(SearchStr, Options);
      if (p == previous || p < 0) break;
      previous = p;
      if (firstMatch < 0) firstMatch = p;
      replace();
    }
    const bool wrap = Options.Has(freReplaceAll) || Options.Has(freWrapAtEnd);
    if (p < 0 && wrap && Options.Has(freDown) && firstMatch >= 0 && endY > 0 && !inSelection) {
      FCurX = FCurY = 0;
      ClearSelection();
      previous = -2;
      for (;;) {
        p = FindText(SearchStr, Options);
        // Stops at the place of the first replacement, so text already replaced by the first pass
        // isn't searched again.
        if (p < 0 || p == previous || p >= firstMatch) break;
        previous = p;
        // The limit is a position in the whole text and moves with each replacement before it: a
        // limit of 40 becomes 42 when the new text is two characters longer.
        firstMatch += replace();
      }
    }
  }
  // Leaves the last replacement selected. Without the test a run that replaced nothing would
  // select at -1, -1.
  if (count > 0) SelectMatch(lastX, lastY, int(NewStr.size()));
  return count;
}

}  // namespace orv
