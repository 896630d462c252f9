// Code folding: the regions, their derivation from the text, and the row <-> line walk.

#include "source/memo/memo_folding.h"

#include "source/memo/memo_core.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_types.h"

#include <map>
#include <optional>

namespace orv {

// Reports even when the value has not changed, unlike SetLineColor, so setting it again makes an
// owner that listens derive the regions anew.
void TCodeFolding::SetEnabled(bool Value) {
  FEnabled = Value;
  Report(cfmEnabled);
}

void TCodeFolding::SetLineColor(int32_t Value) {
  if (Value == FLineColor) return;
  FLineColor = Value;
  Report(cfmLook);
}

// Copies the two settings without reporting a change and leaves OnChange alone; a caller that
// needs a repaint or new regions must see to it.
void TCodeFolding::Assign(const TCodeFolding& Source) {
  FEnabled = Source.FEnabled;
  FLineColor = Source.FLineColor;
}

void TCodeFolding::Report(int ChangeMsg) {
  if (OnChange) OnChange(nullptr, ChangeMsg);
}

// Switching folding off removes no region: AutoCodeFold returns at once and the marks stay on the
// lines, while the row walks below ignore them.
void TScrMemoCore::CodeFoldingChanged(TObject*, int ChangeMsg) {
  if (ChangeMsg == cfmEnabled) {
    SetCurX(FCurX);
    AutoCodeFold();
  }
  Invalidate();
}

bool TScrMemoCore::IsNode(int LineIndex) const {
  const TLineProp* prop = Lines()->GetLineProp(LineIndex);
  return prop && prop->HasChildren();
}

bool TScrMemoCore::IsLastChild(int LineIndex) const {
  const TLineProp* prop = Lines()->GetLineProp(LineIndex);
  return prop && prop->LastChild();
}

// A line without properties counts as expanded, so a collapsed node is one that is both not
// expanded here and IsNode.
bool TScrMemoCore::GetExpandNode(int Index) const {
  const TLineProp* prop = Lines()->GetLineProp(Index);
  return !prop || prop->Expanded();
}

int TScrMemoCore::FindRegionEnd(int S) const {
  if (S < 0 || !IsNode(S)) return -1;
  const TScrMemoStrings* lines = Lines();
  int opened = 1, closed = 0;
  for (int i = S + 1; i < lines->Count(); ++i) {
    const TLineProp* prop = lines->GetLineProp(i);
    if (!prop) continue;
    // Closings on a line count before its own opening.
    if (prop->LastChild()) {
      closed += prop->LastChildOfParents();
      if (closed >= opened) return i;
    }
    if (prop->HasChildren()) ++opened;
  }
  return -1;
}

bool TScrMemoCore::AddCodeFolding(int StartLineIndex, int EndLineIndex) {
  return AddFoldRegion(StartLineIndex, EndLineIndex, true);
}

// ByCode marks the line as belonging to a region added through AddCodeFolding;
// RemoveAllCodeFolding passes over such lines.
void TScrMemoCore::SetFoldMark(int Line, bool ByCode) {
  TLineProp* prop = Lines()->CreateLineProp(Line);
  prop->SetHasParent(true);
  prop->ByCode = ByCode;
}

// A region is kept as marks alone: HasChildren on its first line, HasParent on the lines after it
// through End, and a count of closings on End. A line can start one region at most, and a region
// needs at least two lines; anything else is refused with false.
bool TScrMemoCore::AddFoldRegion(int Start, int End, bool ByCode) {
  TScrMemoStrings* lines = Lines();
  const int count = lines->Count();
  if (Start < 0 || Start >= count || IsNode(Start) || End < 0 || End >= count || Start >= End)
    return false;
  TLineProp* start = lines->CreateLineProp(Start);
  ++FCodeFoldingNodeCount;
  start->SetHasChildren(true);
  start->ByCode = ByCode;
  for (int i = Start + 1; i <= End; ++i) SetFoldMark(i, ByCode);
  // Not null: the loop above has created properties for each line up to End, which lies after
  // Start.
  TLineProp* end = lines->GetLineProp(End);
  end->SetLastChildOfParents(end->LastChildOfParents() + 1);
  Invalidate();
  return true;
}

// Walks down as FindRegionEnd does, undoing marks on the way. When the node itself has a parent,
// the HasParent marks stay, since the lines are still inside that outer region.
void TScrMemoCore::RemoveCodeFolding(int StartLineIndex) {
  TScrMemoStrings* lines = Lines();
  TLineProp* node = lines->GetLineProp(StartLineIndex);
  if (!node || !node->HasChildren()) return;
  int opened = 1, closed = 0;
  for (int i = StartLineIndex + 1; i < lines->Count(); ++i) {
    TLineProp* prop = lines->GetLineProp(i);
    if (!prop) continue;
    // Lines at depth 1 of a top-level region belong to no region once it goes.
    if (!node->HasParent() && closed + 1 == opened) prop->SetHasParent(false);
    if (prop->LastChild()) closed += prop->LastChildOfParents();
    if (closed >= opened) {
      if (closed == opened) {
        --FCodeFoldingNodeCount;
        prop->SetLastChildOfParents(prop->LastChildOfParents() - 1);
        node->SetHasChildren(false);
      }
      break;
    }
    if (prop->HasChildren()) ++opened;
  }
  Invalidate();
}

// The mirror of RemoveCodeFolding, walking up from the end line. Starting with one closing makes
// the first balancing node the innermost region that ends on E.
void TScrMemoCore::RemoveRegionEndingAt(int E) {
  TScrMemoStrings* lines = Lines();
  TLineProp* end = lines->GetLineProp(E);
  if (!end || !end->HasParent()) return;
  const TLineProp* next = lines->GetLineProp(E + 1);
  // When the line after E has no parent, no region reaches past E, so lines directly inside the
  // removed region lose their parent mark.
  const bool outermost = E == lines->Count() - 1 || !next || !next->HasParent();
  int opened = 0, closed = 1;
  for (int i = E - 1; i >= 0; --i) {
    TLineProp* prop = lines->GetLineProp(i);
    if (!prop) continue;
    if (prop->HasChildren()) {
      ++opened;
      if (opened == closed) {
        --FCodeFoldingNodeCount;
        end->SetLastChildOfParents(end->LastChildOfParents() - 1);
        end->SetHasParent(!outermost);
        prop->SetHasChildren(false);
        break;
      }
    }
    // Going upwards, a line's opening is counted before its closings, the reverse of the downward
    // walks; a line that ends one region and starts the next depends on this.
    if (prop->LastChild()) closed += prop->LastChildOfParents();
    if (outermost && closed - 1 == opened) prop->SetHasParent(false);
  }
  Invalidate();
}

void TScrMemoCore::RemoveFoldRegionsAt(int Line) {
  TLineProp* prop = Lines()->GetLineProp(Line);
  if (!prop) return;
  if (prop->HasChildren()) RemoveCodeFolding(Line);
  // Every region ending here goes: one that stayed would end nowhere. Removing the innermost
  // clears the line's parent mark, which the next removal needs: the line is still inside
  // the regions that end on it.
  while (prop->LastChild()) {
    const int count = prop->LastChildOfParents();
    prop->SetHasParent(true);
    RemoveRegionEndingAt(Line);
    if (prop->LastChildOfParents() == count) break;  // no node above: nothing more to undo
  }
}

// Clears the derived regions and leaves lines marked ByCode. Expanded is set back too, so a line
// that becomes a node later does not start out collapsed.
void TScrMemoCore::RemoveAllCodeFolding() {
  FCodeFoldingNodeCount = 0;
  TScrMemoStrings* lines = Lines();
  for (int i = 0; i < lines->Count(); ++i) {
    TLineProp* prop = lines->GetLineProp(i);
    if (!prop || prop->ByCode) continue;
    prop->SetExpanded(true);
    prop->SetLastChildOfParents(0);
    prop->SetHasParent(false);
    prop->SetHasChildren(false);
  }
  Invalidate();
}

void TScrMemoCore::SetExpandNode(int Index, bool Value) {
  TScrMemoStrings* lines = Lines();
  TLineProp* prop = lines->GetLineProp(Index);
  if (!prop || !FCodeFolding.Enabled() || !prop->HasChildren() || prop->Expanded() == Value)
    return;
  // The old flag is put back at the end rather than false, so a caller that had already disabled
  // changes keeps them disabled.
  const bool disabled = FDisableChange;
  FDisableChange = true;
  prop->SetExpanded(Value);
  Invalidate();
  // Re-validate the caret; a line padded by that probe gets its own text back.
  const int x = FCurX, y = FCurY;
  const bool inText = y >= 0 && y < lines->Count();
  // Taken before the caret moves, since the move to x + 1 can lengthen the line when AutoExpand is
  // on.
  const String before = inText ? LineText(y) : String();
  SetCurX(x + 1);
  if (FCurX != x) {
    SetCurX(x);
    if (AutoExpand && inText && y < lines->Count() && LineText(y) != before)
      lines->SetStrings(y, before);
  }
  FDisableChange = disabled;
}

void TScrMemoCore::ExpandAllNodes() {
  if (!FCodeFolding.Enabled()) return;
  for (int i = 0; i < Lines()->Count(); ++i)
    if (IsNode(i)) SetExpandNode(i, true);
}

// Nested nodes are collapsed as well, so expanding an outer one afterwards still shows its inner
// regions closed.
void TScrMemoCore::CollapseAllNodes() {
  if (!FCodeFolding.Enabled()) return;
  for (int i = 0; i < Lines()->Count(); ++i)
    if (IsNode(i)) SetExpandNode(i, false);
}

void TScrMemoCore::ExpandParents(int Line) {
  const TScrMemoStrings* lines = Lines();
  const TLineProp* own = lines->GetLineProp(Line);
  if (!own || !own->HasParent()) return;
  int opened = 0, needed = 1;
  for (int i = Line - 1; i >= 0; --i) {
    const TLineProp* prop = lines->GetLineProp(i);
    if (!prop) continue;
    if (prop->HasChildren() && ++opened >= needed) {
      SetExpandNode(i, true);
      if (!prop->HasParent()) break;
      // The next node to open is this one's parent, not a sibling that ended above.
      needed = opened + 1;
    }
    if (prop->LastChild()) needed += prop->LastChildOfParents();
  }
}

int TScrMemoCore::VisIndexToLineIndex(int Index) const {
  if (!FCodeFolding.Enabled()) return Index;
  const int count = Lines()->Count();
  for (int row = 0, line = 0; line < count; ++row, ++line) {
    if (row == Index) return line;
    if (!GetExpandNode(line) && IsNode(line)) {
      const int end = FindRegionEnd(line);
      line = end < 0 ? count - 1 : end;
    }
  }
  return Index;
}

int TScrMemoCore::LineIndexToVisIndex(int Index) const {
  if (!FCodeFolding.Enabled()) return Index;
  const int count = Lines()->Count();
  for (int row = 0, line = 0; line < count; ++row, ++line) {
    if (line == Index) return row;
    if (!GetExpandNode(line) && IsNode(line)) {
      const int end = FindRegionEnd(line);
      const int last = end < 0 ? count - 1 : end;
      if (Index > line && Index <= last) return row;
      line = last;
    }
  }
  return Index;
}

// The text shown for a region whose first word is a definition's word. With "}" as closer and
// "{$region" as identifier, "{$region Tools}" gives "{$region[Tools]" after the line's own indent.
// Definition and Text are set only when the result is true.
bool TScrMemoCore::GetFoldSummary(int Line, int& Definition, String& Text) const {
  const TScrCustomMemoStyler* styler = ActiveStyler();
  if (!FCodeFolding.Enabled() || !styler || Line < 0 || Line >= Lines()->Count() ||
      !IsNode(Line))
    return false;
  const String s = LineText(Line);
  int indentLen = 0;
  while (indentLen < s.size() && s[indentLen] <= u' ') ++indentLen;
  const String indent = s.left(indentLen);
  const String t = s.trimmed();
  const QChar closer = styler->MultiCommentRight.isEmpty() ? QChar() : styler->MultiCommentRight[0];
  int stop = 0;
  while (stop < t.size() && t[stop] != u' ' && t[stop] != u';' &&
         (closer.isNull() || t[stop] != closer))
    ++stop;
  // The stop character is kept in the word, so one that ends in ";" or in the closer can match a
  // definition written that way; a blank is trimmed off.
  const String word = t.left(std::min<int>(stop + 1, int(t.size()))).trimmed();
  const String upper = word.toUpper();
  const TRegionDefinitions& defs = *styler->RegionDefinitions();
  for (int d = 0; d < defs.Count(); ++d) {
    const TRegionDefinition& def = *defs.Items(d);
    if (def.Identifier().toUpper() != upper && def.RegionStart().toUpper() != upper &&
        def.RegionEnd().toUpper() != upper)
      continue;
    // The first definition that matches decides; later ones are not tried.
    if (!def.ShowComments()) return false;
    String rest = t.mid(std::min<int>(stop + 1, int(t.size())));
    if (!closer.isNull()) {
      const qsizetype at = rest.indexOf(closer);
      if (at >= 0) rest.truncate(at);
    }
    Definition = d;
    Text = indent + word + u'[' + rest.trimmed() + u']';
    return true;
  }
  return false;
}

bool TScrMemoCore::HasFoldSummary(int Line) const {
  int definition = 0;
  String text;
  return GetFoldSummary(Line, definition, text);
}

namespace {

// Splits one upper-cased, trimmed line into the words automatic folding matches, skipping
// comments; InComment carries an unclosed block comment to the next line.
class TFoldWordSplitter {
public:
  // Keeps a reference to the styler, which must outlive the splitter. The braces always separate
  // words, whereas "/", "<" and ">" never do, so that "</TABLE>" stays one word.
  TFoldWordSplitter(const TScrCustomMemoStyler& Styler) : FStyler(Styler) {
    const TElementStyles& styles = *Styler.AllStyles();
    for (int i = 0; i < styles.Count(); ++i)
      if (styles.Items(i)->StyleType() == stSymbol) FDelimiters += styles.Items(i)->Symbols();
    if (!FDelimiters.contains(u'{')) FDelimiters += u'{';
    if (!FDelimiters.contains(u'}')) FDelimiters += u'}';
    FDelimiters.remove(u'/').remove(u'<').remove(u'>');
    const TRegionDefinitions& defs = *Styler.RegionDefinitions();
    for (int d = 0; d < defs.Count(); ++d) {
      const TRegionDefinition& def = *defs.Items(d);
      for (const String& w : {def.Identifier(), def.RegionStart(), def.RegionEnd()})
        if (!w.isEmpty()) FRegionWords.append(w.toUpper());
    }
  }

  QStringList Split(String Text, bool& InComment) const {
    QStringList words;
    if (InComment) {
      const TCommentMatch closer = FStyler.FindCommentEnd(Text);
      if (closer.Pos <= 0) return words;
      InComment = false;
      Text.remove(0, closer.Pos);
      // What follows the closer is code again, line comments included.
      if (!Text.isEmpty()) words.append(Split(Text.mid(closer.Len - 1), InComment));
      return words;
    }
    {
      const TCommentMatch opener = FStyler.FindCommentStart(Text);
      const int p = opener.Pos;
      const int q = PosInCommaList(FStyler.LineComment, Text);
      // Whichever comment starts first counts: a line comment marker inside a block comment is
      // ignored, as is an opener behind a line comment.
      if (p > 0 && q > 0 && p < q) {
        const int close = CloserAfter(Text, opener);
        if (close <= 0) {
          InComment = true;
          Text.truncate(p - 1);
        } else {
          Text.remove(p - 1, close - p + 1);
          // Searched again after the cut, since q is now out of date and may have pointed into the
          // removed comment.
          const int lineComment = PosInCommaList(FStyler.LineComment, Text);
          if (lineComment > 0) Text.truncate(lineComment - 1);
        }
      } else if (p > 0 && q > 0) {
        Text.truncate(q - 1);
      } else if (p > 0) {
        const int close = CloserAfter(Text, opener);
        if (close <= 0) {
          InComment = true;
          Text.truncate(p - 1);
        } else {
          // Must run before the comment is cut out, or a region word written as a comment would be
          // lost.
          AddCommentWord(Text, words);
          Text.remove(p - 1, close - p + 1);
        }
      } else if (q > 0) {
        Text.truncate(q - 1);
      }
    }
    SplitWords(Text, words);
    return words;
  }

private:
  // 1-based position of the last character of the comment's closer, 0 when it does not close.
  int CloserAfter(const String& Text, const TCommentMatch& Opener) const {
    const int from = Opener.Pos - 1 + Opener.Len;
    const TCommentMatch closer = FStyler.FindCommentEnd(Text.mid(from));
    return closer.Pos > 0 ? from + closer.Pos - 1 + closer.Len : 0;
  }

  bool IsRegionWord(const String& Word) const { return FRegionWords.contains(Word); }

  // Region comments such as "{$region" are words of their own.
  void AddCommentWord(const String& Text, QStringList& Words) const {
    const QChar closer =
        FStyler.MultiCommentRight.isEmpty() ? QChar() : FStyler.MultiCommentRight[0];
    int stop = 0;
    while (stop < Text.size() && Text[stop] != u' ' && Text[stop] != u';' &&
           Text[stop] != u':' && (closer.isNull() || Text[stop] != closer))
      ++stop;
    const bool stopInside = stop < Text.size();
    const String word = Text.left(stop + (stopInside ? 1 : 0)).trimmed();
    if (IsRegionWord(word)) {
      Words.append(word);
    } else if (stopInside) {
      // Tries the word without its stop character: "{$ENDREGION}" also matches a definition
      // written "{$ENDREGION".
      const String shorter = word.left(word.size() - 1);
      if (shorter != u";" && shorter != u":" && !shorter.trimmed().isEmpty() &&
          IsRegionWord(shorter))
        Words.append(shorter);
    }
  }

  bool IsStop(QChar Ch) const {
    return Ch == u' ' || Ch == u';' || Ch == u':' || FDelimiters.contains(Ch);
  }

  // A delimiter becomes a word of its own; blanks, ";" and ":" are dropped. "{A;B}" gives "{",
  // "A", "B" and "}". The end starts at at + 1, so each pass moves on.
  void SplitWords(const String& Text, QStringList& Words) const {
    qsizetype at = 0;
    const qsizetype size = Text.size();
    while (at < size) {
      qsizetype end = at + 1;
      if (!IsStop(Text[at]))
        while (end < size && !IsStop(Text[end])) ++end;
      const String word = Text.mid(at, end - at);
      if (word != u";" && word != u":" && !word.trimmed().isEmpty()) Words.append(word.trimmed());
      at = end;
      if (at < size && (Text[at] == u';' || Text[at] == u':')) ++at;
    }
  }

  const TScrCustomMemoStyler& FStyler;
  String FDelimiters;
  QStringList FRegionWords;
};

// An identifier whose start word is still awaited. Opened is set once its region has begun.
struct TPendingIdentifier {
  int Line = -1;
  int Definition = -1;
  bool Opened = false;
};

// A region keyed by its first line in the map; End stays -1 until its end word is found.
struct TClosedEntry {
  int Definition = -1;
  int End = -1;
};

}  // namespace

void TScrMemoCore::AutoCodeFold() {
  const TScrCustomMemoStyler* styler = ActiveStyler();
  if (!FCodeFolding.Enabled() || !styler || styler->RegionDefinitions()->Count() == 0) return;
  TScrMemoStrings* lines = Lines();
  const int count = lines->Count();
  // Collapsed states are remembered by line number, before the removal below resets them.
  std::map<int, bool> expanded;
  for (int i = 0; i < count; ++i)
    if (IsNode(i)) expanded[i] = GetExpandNode(i);
  RemoveAllCodeFolding();

  const TRegionDefinitions& defs = *styler->RegionDefinitions();
  struct TUpperDef {
    String Identifier, Start, End;
    TRegionType Type;
  };
  std::vector<TUpperDef> upper;
  for (int i = 0; i < defs.Count(); ++i) {
    const TRegionDefinition& d = *defs.Items(i);
    upper.push_back({d.Identifier().toUpper(), d.RegionStart().toUpper(),
                     d.RegionEnd().toUpper(), d.RegionType()});
  }

  const TFoldWordSplitter splitter(*styler);
  std::optional<TPendingIdentifier> p1, p2;
  // Start words inside a region that have no identifier of their own; their end words must be used
  // up before one can close the region.
  int depth = 0;
  bool inComment = false;
  std::map<int, TClosedEntry> closedRegions;
  std::map<int, int> openRegions, fileRegions;

  for (int n = 0; n < count; ++n) {
    for (const String& w : splitter.Split(LineText(n).trimmed().toUpper(), inComment)) {
      for (int d = 0; d < int(upper.size()); ++d) {
        const TUpperDef& def = upper[size_t(d)];
        const bool closable = def.Type == rtClosed || def.Type == rtIgnore;
        if (w == def.Identifier) {
          if (def.Type == rtOpen) {
            if (!openRegions.empty() && n > 0) openRegions.rbegin()->second = n - 1;
            openRegions[n] = -1;
            continue;
          }
          if (def.Type == rtFile) {
            fileRegions[n] = -1;
            continue;
          }
          // The identifier is its own start word, so the region begins here without waiting.
          if (def.Identifier == def.Start) {
            closedRegions[n] = {d, -1};
          } else if (!p1) {
            p1 = TPendingIdentifier{n, d, false};
          } else {
            if (p2) p1 = p2;
            p2 = TPendingIdentifier{n, d, false};
          }
          break;
        }
        if (closable && w == def.Start) {
          if (depth == 0 && p2 && !p2->Opened) {
            // The region starts at the identifier's line, not at the line of the start word.
            closedRegions[p2->Line] = {p2->Definition, -1};
            p2->Opened = true;
          } else if (depth == 0 && p1 && !(p2 && p2->Opened)) {
            closedRegions[p1->Line] = {p1->Definition, -1};
            p1.reset();
            p2.reset();
          } else {
            ++depth;
          }
          break;
        }
        if (closable && w == def.End) {
          if (depth > 0) {
            --depth;
            break;
          }
          bool found = false;
          // Latest start first, so the end word closes the innermost region still open that
          // expects this word.
          for (auto it = closedRegions.rbegin(); it != closedRegions.rend(); ++it) {
            if (it->second.End >= 0 || upper[size_t(it->second.Definition)].End != w) continue;
            it->second.End = n;
            if (p2 && p2->Opened && p2->Line == it->first) p2.reset();
            found = true;
            break;
          }
          if (!found) {
            // An end word that closes nothing drops the waiting identifiers, so a later start word
            // does not attach to them.
            p1.reset();
            p2.reset();
          }
          break;
        }
      }
    }
  }

  // Regions left unclosed are dropped. Those of type rtIgnore were tracked to pair their words but
  // are not folded. As AddFoldRegion refuses a line that is already a node, closed regions win
  // over open ones, and those over file regions.
  for (const auto& [start, entry] : closedRegions)
    if (entry.End >= 0 && upper[size_t(entry.Definition)].Type != rtIgnore)
      AddFoldRegion(start, entry.End, false);
  for (const auto& [start, end] : openRegions) AddFoldRegion(start, end < 0 ? count - 1 : end, false);
  for (const auto& [start, end] : fileRegions) AddFoldRegion(start, count - 1, false);

  // Puts the remembered state back where a region still starts on the same line; IsNode also
  // ensures that the line has properties.
  for (const auto& [line, state] : expanded)
    if (IsNode(line)) lines->GetLineProp(line)->SetExpanded(state);
}

}  // namespace orv
