// Soft word wrap of the editor core: splitting long lines into continuation lines at break
// characters, joining them again, and the mappings between display and logical lines.

#include "source/memo/memo_core.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

namespace {

// Before: the character before Ch in the text being cut, none at its start.
bool IsWrapBreakAt(QChar Ch, QChar Before) {
  switch (Ch.unicode()) {
    case u' ': case u'*': case u'+': case u'-': return true;
    case u'/': return Before != u':';
    default: return false;
  }
}

// The display pieces of one logical line at Limit columns: each piece takes whole tokens (text
// up to and including a break character) while they fit; a token longer than a line is cut at
// the limit. Works on positions in Text, so a long file is rewrapped without a copy of the
// rest of the line per token.
QStringList WrapPieces(const String& Text, int Limit) {
  QStringList pieces;
  const qsizetype n = Text.size();
  qsizetype pos = 0;
  while (n - pos > Limit) {
    qsizetype end = pos;
    for (;;) {
      // The next token starts at end; a "/" right there breaks even after ":", as the rest of
      // the line starts there.
      qsizetype b = end;
      while (b < n && !IsWrapBreakAt(Text[b], b == end ? QChar() : Text[b - 1])) ++b;
      if (b >= n) {
        if (end == pos) end = pos + Limit;
        break;
      }
      if (b + 1 - pos <= Limit) {
        end = b + 1;
        continue;
      }
      if (end == pos) end = pos + Limit;
      break;
    }
    pieces << Text.mid(pos, end - pos);
    pos = end;
  }
  pieces << Text.mid(pos);
  return pieces;
}

}  // namespace

bool TScrMemoCore::NextWrapToken(String& S, String& Token) {
  for (qsizetype i = 0; i < S.size(); ++i) {
    if (!IsWrapBreakAt(S[i], i == 0 ? QChar() : S[i - 1])) continue;
    Token = S.left(i + 1);
    S = S.mid(i + 1);
    return true;
  }
  return false;
}

int TScrMemoCore::WrapLimit() const {
  if (FWordWrap == wwClientWidth) return VisibleColCount() - 1;
  if (FWordWrap == wwRightMargin) return RightMargin;
  return 0;
}

int TScrMemoCore::RewrapRange(int From, int To) {
  TScrMemoStrings* lines = Lines();
  const int before = lines->Count();
  if (before == 0) return 0;
  From = std::clamp(From, 0, before - 1);
  To = std::clamp(To, From, before - 1);
  while (From > 0 && lines->IsWrapped(From)) --From;
  while (To + 1 < before && lines->IsWrapped(To + 1)) ++To;
  const int limit = FWordWrap == wwNone ? 0 : WrapLimit();
  auto refresh = ScopedValue(FLetRefresh, false);
  UpdateBlock(*lines, [&] {
    int y = From;
    int last = To;
    while (y <= last) {
      // Join the logical line, then split it again.
      String text = LineText(y);
      while (y + 1 < lines->Count() && lines->IsWrapped(y + 1)) {
        text += LineText(y + 1);
        lines->DeleteLineOnly(y + 1);
        LinkShiftBookmarks(y + 2, -1);
        LinkShiftMarkers(y + 2, -1);
        --last;
      }
      if (limit <= 0 || text.size() <= limit) {
        if (text != LineText(y)) lines->SetStrings(y, text);
        ++y;
        continue;
      }
      const QStringList pieces = WrapPieces(text, limit);
      lines->SetStrings(y, pieces[0]);
      for (qsizetype k = 1; k < pieces.size(); ++k) {
        lines->DoInsert(y + int(k), pieces[k]);
        lines->SetWrapped(y + int(k), true);
        LinkShiftMarkers(y + int(k), 1);
      }
      y += int(pieces.size());
      last += int(pieces.size()) - 1;
    }
  });
  FStyleCache.Invalidate(From);
  return lines->Count() - before;
}

void TScrMemoCore::WrapLines() {
  if (FWordWrap == wwNone || Lines()->Count() == 0) return;
  const int caret = TextFromPos(FCurX, FCurY);
  const int selStart = TextFromPos(FSelStartX, FSelStartY);
  const int selEnd = TextFromPos(FSelEndX, FSelEndY);
  TScrMemoStrings* lines = Lines();
  const int limit = WrapLimit();
  if (limit > 0) {
    // Only lines longer than the limit or already wrapped (at another width) change; the
    // rest of a large text is passed over.
    for (int y = 0; y < lines->Count(); ++y) {
      if (lines->LineLength(y) <= limit && !lines->IsWrapped(y + 1)) continue;
      y += RewrapRange(y, y);
      while (y + 1 < lines->Count() && lines->IsWrapped(y + 1)) ++y;
    }
  }
  PosFromText(caret, FCurX, FCurY);
  PosFromText(selStart, FSelStartX, FSelStartY);
  PosFromText(selEnd, FSelEndX, FSelEndY);
  LinesChanged();
}

void TScrMemoCore::UnwrapLines() {
  TScrMemoStrings* lines = Lines();
  if (lines->Count() == 0) return;
  const int caret = TextFromPos(FCurX, FCurY);
  const int selStart = TextFromPos(FSelStartX, FSelStartY);
  const int selEnd = TextFromPos(FSelEndX, FSelEndY);
  const TWordWrapStyle style = FWordWrap;
  FWordWrap = wwNone;
  for (int y = 1; y < lines->Count(); ++y)
    if (lines->IsWrapped(y)) RewrapRange(y - 1, y - 1);
  FWordWrap = style;
  PosFromText(caret, FCurX, FCurY);
  PosFromText(selStart, FSelStartX, FSelStartY);
  PosFromText(selEnd, FSelEndX, FSelEndY);
  LinesChanged();
}

void TScrMemoCore::SetWordWrap(TWordWrapStyle Value) {
  if (Value == wwNone || Value != FWordWrap) UnwrapLines();
  FWordWrap = Value;
  if (Value != wwNone) WrapLines();
}

void TScrMemoCore::UpdateWrap() {
  if (FWordWrap == wwNone || Lines()->Count() == 0) return;
  const int caret = TextFromPos(FCurX, FCurY);
  const int from = FWrapFrom >= 0 ? std::min(FWrapFrom, FCurY) : FCurY;
  RewrapRange(from, FCurY);
  PosFromText(caret, FCurX, FCurY);
}

int TScrMemoCore::GetWrappedLineIndex(int Index) const {
  if (FWordWrap == wwNone || Index < 0) return Index;
  return Index - Lines()->WrappedBefore(Index + 1);
}

int TScrMemoCore::GetLineIndexWrapped(int Index) const {
  const int count = Lines()->Count();
  int lo = 0, hi = count - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int logical = GetWrappedLineIndex(mid);
    if (logical >= Index) {
      if (logical == Index) found = mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return found;
}

int TScrMemoCore::GetLineIndexWrappedEnd(int Index) const {
  int y = GetLineIndexWrapped(Index);
  if (y < 0) return -1;
  while (y + 1 < Lines()->Count() && Lines()->IsWrapped(y + 1)) ++y;
  return y;
}

String TScrMemoCore::WrappedText() const {
  TScrMemoStrings* lines = Lines();
  String out;
  for (int y = 0; y < lines->Count(); ++y) {
    if (y > 0 && !lines->IsWrapped(y)) out += QLatin1String("\r\n");
    out += LineText(y);
  }
  return out;
}

String TScrMemoCore::GetWrappedLine(int Index) const {
  const int first = GetLineIndexWrapped(Index);
  if (first < 0) return {};
  String line = LineText(first);
  for (int y = first + 1; y < Lines()->Count() && Lines()->IsWrapped(y); ++y)
    line += LineText(y);
  return line;
}

}  // namespace orv
