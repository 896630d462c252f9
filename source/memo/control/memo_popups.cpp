#include "source/memo/control/memo_popups.h"

#include "platform/gui/timer.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_styler.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TMemoCompletion, "ScrMemo")
ORV_IMPLEMENT_CLASS(TMemoParameterHint, "ScrMemo")

namespace {

// "procedure Name(A: Integer)" -> "procedure " and "Name(A: Integer)".
void SplitKind(const String& Entry, String& Kind, String& Text) {
  const int blank = int(Entry.indexOf(u' '));
  const int bracket = int(Entry.indexOf(u'('));
  if (blank >= 0 && (bracket < 0 || blank < bracket)) {
    Kind = Entry.left(blank + 1);
    Text = Entry.mid(blank + 1);
  } else {
    Kind.clear();
    Text = Entry;
  }
}

// The key a prefix is matched against: upper-cased, without the kind and any qualifier.
String MatchKey(const String& Entry) {
  String kind, text;
  SplitKind(Entry, kind, text);
  const int dot = int(text.indexOf(u'.'));
  const int bracket = int(text.indexOf(u'('));
  if (dot >= 0 && (bracket < 0 || dot < bracket)) text = text.mid(dot + 1);
  return text.toUpper();
}

bool IsCompletionWordChar(QChar Ch) {
  return Ch.isLetterOrNumber() || Ch == u'_' || Ch == u'-' || Ch.unicode() == 189;
}

}  // namespace

// ---- the completion list ---------------------------------------------------------------------

TMemoCompletion::TMemoCompletion(TScrCustomMemo* Memo)
    : TCustomControl(nullptr), FMemo(Memo), FCandidates(std::make_unique<TStringList>()) {
  SetVisible(false);
  SetTabStop(false);
  SetParent(Memo);
}

TMemoCompletion::~TMemoCompletion() = default;

String TMemoCompletion::WordTyped() const {
  TScrMemoCore* core = FMemo->Core();
  if (core->CurY() != FStartY || core->CurX() < FStartX) return {};
  return core->LineText(FStartY).mid(FStartX, core->CurX() - FStartX);
}

void TMemoCompletion::Fill() {
  TScrMemoCore* core = FMemo->Core();
  FCandidates->Clear();
  FInsertTexts.clear();
  FMemo->CompletionDefaultIndex = -1;
  auto inserts = std::make_unique<TStringList>();
  bool handled = false;
  if (FMemo->OnGetAutoCompletionList) {
    FMemo->OnGetAutoCompletionList(FMemo, WordTyped(), FCandidates.get(), inserts.get(), handled);
    if (inserts->Count() == FCandidates->Count())
      for (int i = 0; i < inserts->Count(); ++i) FInsertTexts << inserts->Strings(i);
  }
  if (!handled && FMemo->UseStyler()) {
    if (const TScrCustomMemoStyler* styler = core->ActiveStyler()) {
      TStringList* list = styler->AutoCompletion();
      for (int i = 0; i < list->Count(); ++i) {
        FCandidates->Add(list->Strings(i));
        if (!FInsertTexts.isEmpty()) FInsertTexts << String();
      }
    }
  }
}

bool TMemoCompletion::Start() {
  TScrMemoCore* core = FMemo->Core();
  // The word completed starts after the last delimiter before the caret.
  const String line = core->LineText(core->CurY());
  int x = std::min(core->CurX(), int(line.size()));
  while (x > 0 && IsCompletionWordChar(line[x - 1])) --x;
  FStartX = x;
  FStartY = core->CurY();
  Fill();
  FItemIndex = -1;
  FTopIndex = 0;
  Refilter();
  // The list may open on the entry its source chose (the last one taken, say).
  const int preferred = FMemo->CompletionDefaultIndex;
  for (size_t i = 0; Visible() && i < FShown.size(); ++i)
    if (FShown[i] == preferred) SetItemIndex(int(i));
  return Visible();
}

void TMemoCompletion::Refilter() {
  FPrefix = WordTyped().toUpper();
  FShown.clear();
  for (int i = 0; i < FCandidates->Count(); ++i)
    if (FPrefix.isEmpty() || MatchKey(FCandidates->Strings(i)).startsWith(FPrefix))
      FShown.push_back(i);
  if (FShown.empty() || FMemo->Core()->CurY() != FStartY || FMemo->Core()->CurX() < FStartX) {
    Hide();
    return;
  }
  FItemIndex = 0;
  FTopIndex = 0;
  Place();
  SetVisible(true);
  Invalidate();
}

void TMemoCompletion::Place() {
  FItemHeight = std::max(16, Canvas()->TextHeight(QStringLiteral("h_")) + 1);
  int width = 120;
  TCanvas* c = Canvas();
  for (int i : FShown) width = std::max(width, c->TextWidth(FCandidates->Strings(i)) + 28);
  width = std::min(width, std::max(120, FMemo->Settings().AutoCompletion.Width * 2));
  const int items = std::min(int(FShown.size()), FVisibleItems);
  const TRect text = FMemo->GetTextRect();
  const int row = FMemo->LineToRow(FMemo->CurY());
  int x = text.Left + 2 + (FStartX - FMemo->LeftCol()) * FMemo->CellWidth();
  int y = text.Top + 2 + (row + 1) * FMemo->CellHeight();
  const int h = items * FItemHeight + 2;
  // Inside the editor: above the line when it does not fit below.
  if (y + h > FMemo->ClientRect().Bottom) y = std::max(0, y - FMemo->CellHeight() - h);
  x = std::max(0, std::min(x, FMemo->ClientRect().Right - width));
  SetBounds(x, y, width, h);
}

void TMemoCompletion::Hide() {
  if (!Visible()) return;
  SetVisible(false);
  FMemo->Invalidate();
}

int TMemoCompletion::Count() const { return int(FShown.size()); }

String TMemoCompletion::Items(int Index) const {
  return FCandidates->Strings(FShown.at(size_t(Index)));
}

void TMemoCompletion::SetItemIndex(int Value) {
  if (FShown.empty()) return;
  FItemIndex = std::clamp(Value, 0, int(FShown.size()) - 1);
  if (FItemIndex < FTopIndex) FTopIndex = FItemIndex;
  if (FItemIndex >= FTopIndex + FVisibleItems) FTopIndex = FItemIndex - FVisibleItems + 1;
  Invalidate();
}

bool TMemoCompletion::HandleKey(uint16_t Key, TShiftState Shift) {
  (void)Shift;
  switch (Key) {
    case VK_UP: SetItemIndex(FItemIndex - 1); return true;
    case VK_DOWN: SetItemIndex(FItemIndex + 1); return true;
    case VK_PRIOR: SetItemIndex(FItemIndex - FVisibleItems); return true;
    case VK_NEXT: SetItemIndex(FItemIndex + FVisibleItems); return true;
    case VK_RETURN: InsertEntry(true); return true;
    case VK_TAB:
    case VK_ESCAPE: Hide(); return true;
    default: return false;
  }
}

bool TMemoCompletion::HandleChar(QChar Ch) {
  if (Ch == u'\r' || Ch.unicode() == 27 || Ch == u'\t') return true;  // taken by the key
  if (Ch == u' ') {
    InsertEntry(true);
    return true;
  }
  if (IsCompletionWordChar(Ch) || Ch.unicode() == 8) return false;  // typed, then narrowed
  Hide();
  return false;
}

void TMemoCompletion::InsertEntry(bool AllowBrackets) {
  if (FItemIndex < 0 || FItemIndex >= int(FShown.size())) return;
  const int index = FShown[size_t(FItemIndex)];
  String s = index < FInsertTexts.size() ? FInsertTexts[index] : String();
  bool brackets = false;
  if (s.isEmpty()) {
    String kind, text;
    SplitKind(FCandidates->Strings(index), kind, text);
    int end = 0;
    while (end < text.size() && !QStringLiteral(" (.:;").contains(text[end])) ++end;
    const String identifier = text.left(end);
    // A routine with arguments gets its brackets, the caret between them.
    const int open = int(text.indexOf(u'('));
    brackets = AllowBrackets && open >= 0 && open + 1 < text.size() && text[open + 1] != u')';
    s = brackets ? identifier + QStringLiteral("()") : identifier;
  }
  if (FMemo->OnCompletionInsert) {
    FMemo->OnCompletionInsert(FMemo, s);
    brackets = brackets && s.endsWith(QStringLiteral("()"));
  }
  TScrMemoCore* core = FMemo->Core();
  const String line = core->LineText(FStartY);
  int end = core->CurX();
  while (end < line.size() && IsCompletionWordChar(line[end])) ++end;
  Hide();
  core->SelectRange(FStartX, FStartY, end, FStartY);
  core->SetSelection(s);
  if (brackets) core->SetCurX(core->CurX() - 1);
  core->ClearSelection();
  FMemo->MakeCaretVisible();
  FMemo->Invalidate();
  if (brackets) FMemo->UpdateParameterHint();
}

void TMemoCompletion::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const TMemoCompletionSettings& s = FMemo->Settings().AutoCompletion;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(TColor(s.Color));
  c->FillRect(r);
  for (int i = FTopIndex; i < int(FShown.size()) && (i - FTopIndex) < FVisibleItems; ++i) {
    const TRect ir(r.Left + 1, r.Top + 1 + (i - FTopIndex) * FItemHeight, r.Right - 1,
                   r.Top + 1 + (i - FTopIndex + 1) * FItemHeight);
    const bool selected = i == FItemIndex;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : TColor(s.Color));
    c->FillRect(ir);
    c->Brush()->SetStyle(bsClear);
    String kind, text;
    SplitKind(FCandidates->Strings(FShown[size_t(i)]), kind, text);
    int x = ir.Left + 2;
    const int y = ir.Top + (FItemHeight - c->TextHeight(QStringLiteral("h_"))) / 2;
    if (!kind.isEmpty()) {
      const String k = kind.trimmed().toLower();
      TColor kc = TColor(s.ColorIdentifier);
      if (k == u"procedure") kc = TColor(s.ColorProc);
      else if (k == u"function") kc = TColor(s.ColorFunc);
      else if (k == u"var" || k == u"property") kc = TColor(s.ColorVar);
      else if (k == u"event") kc = TColor(s.ColorEvent);
      else if (k == u"method" || k == u"constructor") kc = TColor(s.ColorMethod);
      c->Font()->SetStyle({});
      c->Font()->SetColor(selected ? clHighlightText : kc);
      c->TextOut(x, y, kind);
      x += c->TextWidth(QStringLiteral("procedure "));
    }
    // The name bold, its arguments plain.
    int nameEnd = int(text.indexOf(u'('));
    if (nameEnd < 0) nameEnd = int(text.indexOf(u'['));
    if (nameEnd < 0) nameEnd = int(text.indexOf(u':'));
    if (nameEnd < 0) nameEnd = int(text.size());
    c->Font()->SetColor(selected ? clHighlightText : clWindowText);
    TFontStyles bold;
    bold.Include(fsBold);
    c->Font()->SetStyle(bold);
    c->TextOut(x, y, text.left(nameEnd));
    x += c->TextWidth(text.left(nameEnd));
    c->Font()->SetStyle({});
    c->TextOut(x, y, text.mid(nameEnd));
  }
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clGray);
  c->Rectangle(r);
}

void TMemoCompletion::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FItemHeight <= 0) return;
  SetItemIndex(FTopIndex + (Y - 1) / FItemHeight);
  if (Shift.Contains(ssDouble)) InsertEntry(true);
}

void TMemoCompletion::DblClick() {
  TCustomControl::DblClick();
}

// ---- the parameter hint ----------------------------------------------------------------------

TMemoParameterHint::TMemoParameterHint(TScrCustomMemo* Memo)
    : TCustomControl(nullptr), FMemo(Memo) {
  SetVisible(false);
  SetTabStop(false);
  SetParent(Memo);
}

void TMemoParameterHint::SetHint(const String& Header, int ParamIndex) {
  // Arguments are separated by ";" in declarations and "," in calls.
  const int open = int(Header.indexOf(u'('));
  FPart1 = Header;
  FPart2.clear();
  FPart3.clear();
  if (open < 0 || ParamIndex < 0) return;
  int depth = 0, arg = 0, start = open + 1;
  for (int i = open + 1; i < Header.size(); ++i) {
    const QChar ch = Header[i];
    if (ch == u'(' || ch == u'[') ++depth;
    else if ((ch == u')' || ch == u']') && depth > 0) --depth;
    else if (depth == 0 && (ch == u';' || ch == u',' || ch == u')')) {
      if (arg == ParamIndex) {
        const int end = ch == u')' ? i : i + 1;
        FPart1 = Header.left(start);
        FPart2 = Header.mid(start, end - start);
        FPart3 = Header.mid(end);
        return;
      }
      ++arg;
      start = i + 1;
      if (ch == u')') break;
    }
  }
}

void TMemoParameterHint::ShowAt(int X, int Y) {
  TCanvas* c = Canvas();
  c->Font()->SetStyle({});
  int w = c->TextWidth(FPart1 + FPart3);
  TFontStyles bold;
  bold.Include(fsBold);
  c->Font()->SetStyle(bold);
  w += c->TextWidth(FPart2);
  c->Font()->SetStyle({});
  const int h = c->TextHeight(QStringLiteral("h,g_`")) + 5;
  const int x = std::max(0, std::min(X, FMemo->ClientRect().Right - w - 6));
  SetBounds(x, Y, w + 6, h);
  SetVisible(true);
  Invalidate();
}

bool TMemoParameterHint::FindRoutineBeforeCaret(const String& Line, int Col, String& Name,
                                                int& ParamIndex) {
  Col = std::min(Col, int(Line.size()));
  // Strings before the caret are skipped: find where each quote run lies.
  std::vector<bool> quoted(size_t(Col), false);
  bool inString = false;
  for (int i = 0; i < Col; ++i) {
    if (Line[i] == u'\'' || Line[i] == u'"') inString = !inString;
    quoted[size_t(i)] = inString || Line[i] == u'\'' || Line[i] == u'"';
  }
  int depth = 0;
  ParamIndex = 0;
  for (int i = Col - 1; i >= 0; --i) {
    if (quoted[size_t(i)]) continue;
    const QChar ch = Line[i];
    if (ch == u')' || ch == u']') ++depth;
    else if (ch == u'[' && depth > 0) --depth;
    else if (ch == u'(') {
      if (depth > 0) {
        --depth;
        continue;
      }
      int end = i;
      while (end > 0 && Line[end - 1] == u' ') --end;
      int start = end;
      while (start > 0 && (Line[start - 1].isLetterOrNumber() || Line[start - 1] == u'_' ||
                           Line[start - 1] == u'.'))
        --start;
      Name = Line.mid(start, end - start);
      return !Name.isEmpty();
    } else if (ch == u',' && depth == 0) {
      ++ParamIndex;
    }
  }
  return false;
}

void TMemoParameterHint::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clInfoBk);
  c->FillRect(r);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(clInfoText);
  int x = 3;
  const int y = 2;
  c->Font()->SetStyle({});
  c->TextOut(x, y, FPart1);
  x += c->TextWidth(FPart1);
  TFontStyles bold;
  bold.Include(fsBold);
  c->Font()->SetStyle(bold);
  c->TextOut(x, y, FPart2);
  x += c->TextWidth(FPart2);
  c->Font()->SetStyle({});
  c->TextOut(x, y, FPart3);
  c->Pen()->SetColor(clGray);
  c->Rectangle(r);
}

// ---- the editor's side -------------------------------------------------------------------------

void TScrCustomMemo::ShowCompletionList() {
  if (!AutoCompletionActive) return;
  if (!FCompletion) FCompletion = new TMemoCompletion(this);
  FCompletion->Start();
}

void TScrCustomMemo::HideCompletionList() {
  if (FCompletion) FCompletion->Hide();
}

bool TScrCustomMemo::CompletionListVisible() const {
  return FCompletion && FCompletion->Visible();
}

void TScrCustomMemo::UpdateParameterHint() {
  String name;
  int index = 0;
  const bool found = TMemoParameterHint::FindRoutineBeforeCaret(
      FCore->LineText(FCore->CurY()), FCore->CurX(), name, index);
  String hint;
  bool show = found;
  if (found) {
    // The styler's list: entries "Name(args)".
    const TScrCustomMemoStyler* styler = UseStyler() ? FCore->ActiveStyler() : nullptr;
    const QStringList* list = nullptr;
    if (auto* pascal = dynamic_cast<const TScrPascalMemoStyler*>(styler))
      list = &pascal->HintParameters;
    else if (auto* basic = dynamic_cast<const TScrBasicMemoStyler*>(styler))
      list = &basic->HintParameters;
    const String key = name.mid(name.lastIndexOf(u'.') + 1) + u'(';
    if (list)
      for (const String& entry : *list)
        if (entry.startsWith(key, Qt::CaseInsensitive)) {
          hint = entry;
          break;
        }
    if (hint.isEmpty()) hint = name;
  }
  if (OnGetParameterHint) OnGetParameterHint(this, hint, index, show);
  if (!show || hint.isEmpty() || !hint.contains(u'(')) {
    HideParameterHint();
    return;
  }
  if (!FParamHint) FParamHint = new TMemoParameterHint(this);
  FParamHint->SetHint(hint, index);
  const TRect text = GetTextRect();
  const int row = LineToRow(FCore->CurY());
  const int x = text.Left + 2 + (FCore->CurX() - FCore->LeftCol()) * FCellW;
  const int y = Settings().AutoHintParameterPosition == hpAboveCode
                    ? text.Top + 2 + (row - 1) * FCellH - 4
                    : text.Top + 2 + (row + 1) * FCellH;
  FParamHint->ShowAt(x, std::max(0, y));
  // Shown for a while after each change, then gone.
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(unsigned(std::max(1, Settings().AutoHintParameterDelay)));
  FHintTimer->SetEnabled(true);
}

void TScrCustomMemo::HintTimerFired(TObject*) {
  FHintTimer->SetEnabled(false);
  HideParameterHint();
}

void TScrCustomMemo::HideParameterHint() {
  if (FParamHint && FParamHint->Visible()) FParamHint->SetVisible(false);
}

bool TScrCustomMemo::ParameterHintVisible() const { return FParamHint && FParamHint->Visible(); }

}  // namespace orv
