// What the mouse points at: URLs (the hand cursor over them, opened by a click) and the
// tool-tips for the word, the token or the gutter line under the mouse.

#include "source/memo/control/memo_control.h"

#include "platform/gui/hints.h"
#include "platform/rtl/shell.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <algorithm>

namespace orv {

namespace {

// The run of characters around Column that are not URL delimiters (a literal character keeps
// the character after it in the run): [Start, End).
void UrlRun(const String& Line, int Column, const String& Delimiters, QChar Literal, int& Start,
            int& End) {
  Start = End = 0;
  int pos = 0;
  while (pos < Line.size()) {
    const bool delimRun = Delimiters.contains(Line[pos]);
    int end = pos;
    while (end < Line.size() && Delimiters.contains(Line[end]) == delimRun) {
      if (!Literal.isNull() && Line[end] == Literal && end + 1 < Line.size()) ++end;
      ++end;
    }
    if (Column >= pos && Column < end) {
      if (!delimRun) {
        Start = pos;
        End = end;
      }
      return;
    }
    pos = end;
  }
}

}  // namespace

bool TScrCustomMemo::WordIsURL(const String& S) {
  const String lower = S.toLower();
  bool isUrl = orv::WordIsURL(lower);
  DoIsURL(lower, isUrl);
  return isUrl;
}

void TScrCustomMemo::DoIsURL(const String& Token, bool& IsUrl) {
  if (OnIsURL) OnIsURL(this, Token, IsUrl);
}

String TScrCustomMemo::URLAt(int Line, int Column) {
  if (!Settings().UrlAware || Line < 0 || Line >= Lines()->Count()) return {};
  const TScrCustomMemoStyler* styler = UseStyler() ? FCore->ActiveStyler() : nullptr;
  const QChar literal = styler && !styler->Literal.isEmpty() ? styler->Literal[0] : QChar();
  String text = FCore->LineText(Line);
  int start = 0, end = 0;
  UrlRun(text, Column, URLDelimiters, literal, start, end);
  if (end <= start) return {};
  String url = text.mid(start, end - start);
  // A URL may run on over word-wrap continuation lines, or have begun on the line before.
  for (int next = Line + 1; end == text.size() && next < Lines()->Count() &&
                            Lines()->IsWrapped(next);
       ++next) {
    text = FCore->LineText(next);
    UrlRun(text, 0, URLDelimiters, literal, start, end);
    if (start != 0 || end <= 0) break;
    url += text.left(end);
  }
  text = FCore->LineText(Line);
  UrlRun(text, Column, URLDelimiters, literal, start, end);
  for (int prev = Line; start == 0 && prev > 0 && Lines()->IsWrapped(prev); --prev) {
    const String before = FCore->LineText(prev - 1);
    if (before.isEmpty()) break;
    int s = 0, e = 0;
    UrlRun(before, int(before.size()) - 1, URLDelimiters, literal, s, e);
    if (e != before.size() || e <= s) break;
    url.prepend(before.mid(s, e - s));
    start = s;
    text = before;
  }
  return WordIsURL(url) ? url : String();
}

bool TScrCustomMemo::IsURLAt(int Line, int Column) { return !URLAt(Line, Column).isEmpty(); }

void TScrCustomMemo::URLClick(int Line) {
  if (!Settings().UrlAware) return;
  // The caret stands before the character clicked, or after the last one of a URL.
  int column = FCore->CurX();
  String url = URLAt(Line, column);
  if (url.isEmpty() && column > 0) url = URLAt(Line, column - 1);
  if (url.isEmpty()) return;
  if (OnURLClick) {
    OnURLClick(this, url);
    return;
  }
  TShellRequest request;
  // An address without a scheme is a web address.
  request.FileName = url.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                         ? QStringLiteral("http://") + url
                         : url;
  ShellExecuteOpen(request);
}

void TScrCustomMemo::UpdateMouseCursor(int X, int Y) {
  // Over a URL the hand; over a selection that a press would drag, the arrow; else the
  // editor's own cursor.
  const TRect text = GetTextRect();
  bool temporary = false;
  TCursor want = crDefault;
  if (X >= text.Left && X < text.Right && Y >= text.Top && Y < text.Bottom) {
    const TFullPos p = CharFromPos(X, Y);
    const bool onText = p.LineNo >= 0 && p.LineNo < Lines()->Count() && p.Pos >= 0 &&
                        p.Pos < FCore->LineText(p.LineNo).size();
    if (onText && IsURLAt(p.LineNo, p.Pos)) {
      temporary = true;
      want = crHandPoint;
    } else if (onText && FMemoDragMode == dmAutomatic && FCore->HasSelection()) {
      const int at = FCore->TextFromPos(p.Pos, p.LineNo), start = FCore->SelStart();
      temporary = at >= start && at < start + FCore->SelLength();
    }
  }
  if (temporary) {
    if (!FHandCursor) {
      FOldCursor = Cursor();
      FHandCursor = true;
    }
    if (Cursor() != want) SetCursor(want);
  } else if (FHandCursor) {
    FHandCursor = false;
    SetCursor(FOldCursor);
  }
}

// ---- tool-tips ----------------------------------------------------------------------------------

void TScrCustomMemo::CMHintShow(TMessage& Message) {
  auto* info = TMessageData::Find<THintInfo>(Message.LParam);
  if (!info) {
    Message.Result = 1;
    return;
  }
  bool show = true;
  const TPoint mouse = info->CursorPos;
  const TPoint cell = PixelToCell(mouse.X, mouse.Y);
  const int column = std::max(0, CharFromPos(mouse.X, mouse.Y).Pos);
  const int line = RowToLine(std::max(0, cell.Y));
  bool inComment = false;
  if (column != FLastHintPos.X && line != FLastHintPos.Y && line >= 0)
    inComment = FCore->GetLineStartStyle(std::min(line + 1, Lines()->Count() - 1)).isComment > 0;
  FLastHintPos = TPoint(column, line);
  const TScrCustomMemoStyler* styler = FCore->ActiveStyler();
  if (!inComment && line >= 0 && styler && !styler->LineComment.isEmpty()) {
    const String trimmed = FCore->LineText(line).trimmed();
    for (const String& marker : styler->LineComment.split(u','))
      if (!marker.isEmpty() && trimmed.contains(marker)) inComment = true;
  }
  const TRect gutter = GetGutterRect();
  const int gutterRight = Settings().Gutter.ShowGutter ? gutter.Right : 0;
  // The tool-tip belongs to the cell: moving to another one asks again.
  const TRect rr = RowRect(std::max(0, cell.Y));
  if (mouse.X >= gutterRight) {
    if (line < 0) {
      Message.Result = 1;
      return;
    }
    const int x0 = GetTextRect().Left + 2 + (column - FCore->LeftCol()) * FCellW;
    info->CursorRect = TRect(x0, rr.Top, x0 + FCellW, rr.Bottom);
    auto ask = [&](const TMemoHintEvent& Event, const String& Value) {
      if (!Event || inComment || Value.isEmpty()) return false;
      String hint = Value;
      show = true;
      Event(this, column, line, Value, hint, show);
      if (show) info->HintStr = hint;
      return show;
    };
    if (ask(OnHintForWord, FCore->WordAtXY(column, line)) ||
        ask(OnHintForToken, FCore->TokenAtXY(column, line))) {
      Message.Result = 0;
      return;
    }
  } else {
    info->CursorRect = TRect(gutter.Left, rr.Top, gutter.Right, rr.Bottom);
    String hint = Hint();
    show = true;
    if (OnHintForGutter && line >= 0) OnHintForGutter(this, line, hint, show);
    if (show) info->HintStr = hint;
  }
  Message.Result = show && !info->HintStr.isEmpty() ? 0 : 1;
}

}  // namespace orv
