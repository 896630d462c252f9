/*
 * Stateless helpers for text and positions that return their result or hand it back through
 * reference parameters. Positions are reported 1-based by adding 1 to Qt's index, so a failed
 * search, -1 in Qt, comes out as 0.
 */
#include "source/memo/memo_types.h"

#include <QStringList>

namespace orv {

void OrderPositions(int& X1, int& Y1, int& X2, int& Y2) {
  if (Y2 < Y1 || (Y2 == Y1 && X2 < X1)) {
    SwapIntegers(X1, X2);
    SwapIntegers(Y1, Y2);
  }
}

String TrimTrailingBlanks(const String& S) {
  qsizetype n = S.size();
  while (n > 0 && S[n - 1] == u' ') --n;
  return n == S.size() ? S : S.left(n);
}

int FindSubstring(const String& Sub, const String& S, int& Position) {
  Position = int(S.indexOf(Sub)) + 1;
  return Position;
}

// The order of the entries decides, not their place in the text: markers "//,#" in "# a // b" give
// 5, although "#" stands at 1.
int PosInCommaList(const String& Markers, const String& Text) {
  if (!Markers.contains(u',')) return Markers.isEmpty() ? 0 : int(Text.indexOf(Markers)) + 1;
  for (const String& entry : Markers.split(u',', Qt::SkipEmptyParts)) {
    const qsizetype at = Text.indexOf(entry);
    if (at >= 0) return int(at) + 1;
  }
  return 0;
}

void DecCommentDepth(TStyle& State) {
  if (State.isComment > 0) --State.isComment;
}

bool IsWholeWordEnd(QChar Ch) {
  switch (Ch.unicode()) {
    case u'\t': case u'\r': case u' ': case u'!': case u',': case u'.': case u':': case u';':
    case u'=': case u'?':
      return true;
    default:
      return false;
  }
}

int FindHighlight(const String& Highlight, const String& Line, bool CaseSensitive, int& RawPos,
                  int& WholePos, bool WholeWord) {
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  RawPos = Highlight.isEmpty() ? 0 : int(Line.indexOf(Highlight, 0, cs)) + 1;
  WholePos = RawPos;
  // Only the occurrence at RawPos is judged. For "ab" in "x ab," RawPos is 3: Line[1] before it is
  // a blank and Line[4] after it a comma, so WholePos stays 3.
  if (WholeWord && RawPos > 0) {
    const bool startOk = RawPos == 1 || Line[RawPos - 2] == u' ';
    const qsizetype after = RawPos - 1 + Highlight.size();
    const bool endOk = after >= Line.size() || IsWholeWordEnd(Line[after]);
    if (!startOk || !endOk) WholePos = 0;
  }
  return RawPos;
}

String ExpandTabs(const String& S, int TabSize) {
  if (!S.contains(u'\t')) return S;
  String out;
  out.reserve(S.size() + 8);
  // A negative size counts as 0, which removes the tabs.
  const String blanks(std::max(TabSize, 0), u' ');
  for (QChar c : S) {
    if (c == u'\t') out += blanks;
    else out += c;
  }
  return out;
}

}  // namespace orv
