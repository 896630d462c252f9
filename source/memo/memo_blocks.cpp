// Block keyword marks: the begin and end that enclose or start at the caret.

#include "source/memo/memo_core.h"
#include "source/memo/memo_styler.h"

namespace orv {

namespace {

bool IsQuote(QChar Ch) { return Ch == u'\'' || Ch == u'"'; }

// 1-based position of the line's comment, 0 when none.
int CommentPos(const TScrCustomMemoStyler& Styler, const String& Line) {
  const int block = Styler.FindCommentStart(Line).Pos;
  if (block > 0) return block;
  // A line comment is looked for only when no block comment starts on the line; a negative "not
  // found" becomes 0.
  return std::max(Styler.FindLineComment(Line).Pos, 0);
}

bool BeforeComment(int Pos, int Len, int Comment) {
  // The keyword's last character must lie before the comment: at position 5 with length 3 it ends
  // at 7, so a comment at 8 passes and one at 7 does not.
  return Comment == 0 || Pos + Len - 1 < Comment;
}

}  // namespace

void TScrMemoCore::SetForwardMark(int Line, int Col, int Len) {
  // The fourth field takes the line of the mark being replaced, read before the assignment
  // overwrites it.
  FForwardMark = {Line, Col, Len, FForwardMark.Line};
  Invalidate();
}

void TScrMemoCore::SetBackwardMark(int Line, int Col, int Len) {
  FBackwardMark = {Line, Col, Len, FBackwardMark.Line};
  Invalidate();
}

// Returns the 1-based position of a keyword, also in Pos, or 0 or less when there is none. A
// comma-separated list is tried in list order, so an earlier entry wins over one further left in
// the line. On a hit Keywords is narrowed to the matching entry, which gives callers its length;
// pass a copy to keep the list.
int TScrMemoCore::FindBlockKeyword(String& Keywords, const String& Line, int& Pos) const {
  if (Keywords.contains(u',')) {
    int result = -1;
    for (const String& entry : Keywords.split(u',', Qt::SkipEmptyParts)) {
      String one = entry;
      result = FindBlockKeyword(one, Line, Pos);
      if (result > 0) {
        Keywords = one;
        return result;
      }
    }
    return result;
  }
  Pos = 0;
  if (Keywords.isEmpty()) return 0;
  const qsizetype size = Line.size(), len = Keywords.size();
  // The first occurrence that stands as a word of its own: "SEND" holds no "END".
  for (qsizetype at = Line.indexOf(Keywords); at >= 0; at = Line.indexOf(Keywords, at + 1)) {
    if (at > 0 && !IsWordDelimiter(Line[at - 1])) continue;
    if (at + len < size && !IsWordDelimiter(Line[at + len])) continue;
    bool quoteBefore = false, quoteAfter = false;
    for (qsizetype i = 0; i <= at; ++i) quoteBefore = quoteBefore || IsQuote(Line[i]);
    for (qsizetype i = at; i < size; ++i) quoteAfter = quoteAfter || IsQuote(Line[i]);
    // Quotes are not paired up: a hit with a quote of either kind somewhere on both sides is taken
    // as string text.
    if (quoteBefore && quoteAfter) continue;
    Pos = int(at) + 1;
    return Pos;
  }
  return 0;
}

// Walks down from the caret line to the last visible row, counting depth up at a start and down at
// an end. With a start on the caret line, that start makes depth 1 and its end brings it back to
// the target 0. Otherwise the caret is taken to be inside a block, and the target is -1: BEGIN,
// END, END on the following lines give 1, 0, -1, so the second END is marked.
bool TScrMemoCore::FindBlockEnd(const String& Starts, String& Ends) {
  const TScrMemoStrings* lines = Lines();
  const int last = std::min(lines->Count(), FTopLine + VisibleRowCount());
  const TScrCustomMemoStyler& styler = *FSyntaxStyles;
  int target = -1, depth = 0, pos = 0;
  {
    const String line = LineText(FCurY).toUpper();
    String starts = Starts;
    const int start = FindBlockKeyword(starts, line, pos);
    if (start > 0 && BeforeComment(start, int(starts.size()), CommentPos(styler, line)))
      target = 0;
  }
  for (int y = FCurY; y < last; ++y) {
    String s = LineText(y).toUpper();
    while (true) {
      String starts = Starts;
      const int start = std::max(FindBlockKeyword(starts, s, pos), 0);
      const int end = std::max(FindBlockKeyword(Ends, s, pos), 0);
      if (start == 0 && end == 0) break;
      const int comment = CommentPos(styler, s);
      if (start > 0 && (end == 0 || end > start) && (comment == 0 || start < comment)) ++depth;
      else if (end > 0 && (start == 0 || start > end) && (comment == 0 || end < comment)) --depth;
      if (end > 0 && depth == target && BeforeComment(end, int(Ends.size()), comment)) {
        SetForwardMark(y, end - 1, int(Ends.size()));
        return true;
      }
      if (end == 0) break;
      s.remove(0, end - 1 + Ends.size());
    }
  }
  return false;
}

// The mirror of FindBlockEnd, walking up to the top visible row with ends raising the depth and
// starts lowering it. An end on the caret line sets the target to 0, so the start that balances it
// is marked.
bool TScrMemoCore::FindBlockStart(const String& Starts, String& Ends) {
  const TScrCustomMemoStyler& styler = *FSyntaxStyles;
  int target = -1, depth = 0, pos = 0;
  if (FindBlockKeyword(Ends, LineText(FCurY).toUpper(), pos) > 0) target = 0;
  for (int y = FCurY; y >= std::max(FTopLine, 0); --y) {
    String s = LineText(y).toUpper();
    while (true) {
      String starts = Starts;
      const int end = std::max(FindBlockKeyword(Ends, s, pos), 0);
      const int start = std::max(FindBlockKeyword(starts, s, pos), 0);
      if (start == 0 && end == 0) break;
      const int comment = CommentPos(styler, s);
      if (end > 0 && (start == 0 || start > end) && (comment == 0 || end < comment)) ++depth;
      else if (start > 0 && (end == 0 || end > start) && (comment == 0 || start < comment)) --depth;
      if (start > 0 && depth == target && BeforeComment(start, int(starts.size()), comment)) {
        SetBackwardMark(y, start - 1, int(starts.size()));
        return true;
      }
      if (end == 0) break;
      // Past the end keyword, so the next round finds what follows it.
      s.remove(0, end - 1 + Ends.size());
    }
  }
  return false;
}

void TScrMemoCore::DoCursorChange() {
  const TScrCustomMemoStyler* styler = FSyntaxStyles;
  if (styler && !styler->BlockStart.isEmpty() && !styler->BlockEnd.isEmpty() &&
      Lines()->Count() > 0 && FCurY < Lines()->Count()) {
    // Lines are searched in upper case with a case-sensitive match, so the keywords must be in
    // upper case too.
    const String starts = styler->BlockStart.toUpper();
    String ends = styler->BlockEnd.toUpper();
    // The order matters: this search may narrow ends to the keyword it met, and FindBlockStart
    // then works with that one. Both run regardless of the other's result, and a mark without its
    // partner is cleared below.
    const bool forward = FindBlockEnd(starts, ends);
    const bool backward = FindBlockStart(starts, ends);
    if (!forward || !backward) {
      SetForwardMark(-1, -1, -1);
      SetBackwardMark(-1, -1, -1);
    }
  }
  // Called last, so the handler sees the marks of the new caret position.
  if (OnCursorChange) OnCursorChange(this);
}

}  // namespace orv
