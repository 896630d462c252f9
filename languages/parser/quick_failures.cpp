/*
 * Precomputes, from a compiled grammar, the tables that let the parser settle an attempt by its
 * first character. The builder works out for each sequence how it fails at once, following rules,
 * groups and alternatives recursively and keeping each result in a table indexed by sequence. That
 * table must exist first: MakeAlternativeTables and MakeEmptyMatches take it as input and combine
 * its entries, while MakeCharTurns reads the grammar alone. An entry left at Known = false claims
 * nothing, so every doubtful case ends there and the attempt is made in full.
 */
#include "languages/parser/quick_failures.h"

#include <algorithm>

namespace orv::parser_detail {

namespace {

// Memoized recursion: Sequence looks up or starts an entry, Compose joins the elements of one
// sequence, and Element goes back to Sequence for whatever a rule or group refers to. Both
// constructor arguments are held by reference and must outlive the builder.
class TQuickFailureBuilder {
public:
  TQuickFailureBuilder(const TCompiledGrammar& AGrammar, const TLexicalSettings& ASettings)
      : FGrammar(AGrammar),
        FSettings(ASettings),
        FTable(static_cast<size_t>(AGrammar.SequenceCount)),
        FState(static_cast<size_t>(AGrammar.SequenceCount), kNew) {}

  // Moves the table out, so a builder serves for one call.
  std::vector<TQuickFailure> Build() {
    for (int s = 0; s < FGrammar.SequenceCount; ++s) Sequence(s);
    return std::move(FTable);
  }

private:
  enum : uint8_t { kNew, kBusy, kDone };

  // First has bits for ASCII only; a character from 128 up sets one shared flag instead, which
  // gives up telling such characters apart.
  void AddChar(TQuickFailure& q, char16_t c) const {
    if (c < 128)
      q.First.set(c);
    else
      q.NonAscii = true;
  }

  // How one element fails on its first character. Returns false when it does not fail that way;
  // ADecides tells whether the element must read a character (an optional group need not).
  bool Element(const TSyntaxElement& e, TQuickFailure& q, bool& ADecides) {
    ADecides = true;
    q.SyntaxPos = e.SyntaxPos;
    switch (e.Kind) {
      case ekLiteral:
        AddChar(q, e.Char);
        // An upper-case literal also admits its lower-case form: "I" (73) sets bit 105, "i", as
        // well. A lower-case literal admits only itself.
        if (e.Char >= u'A' && e.Char <= u'Z') AddChar(q, char16_t(e.Char + 32));
        return true;
      case ekLetter:
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
          AddChar(q, c);
          AddChar(q, char16_t(c + 32));
        }
        AddChar(q, u'_');
        // Only the flag can stand for letters past ASCII, and only when the settings allow them in
        // identifiers.
        q.NonAscii = q.NonAscii || FSettings.AllowUnicodeIds;
        return true;
      case ekDigit:
        for (char16_t c = u'0'; c <= u'9'; ++c) AddChar(q, c);
        return true;
      case ekString:
        AddChar(q, FSettings.StringDelimitter);
        return true;
      case ekLexeme: {
        // Returning false makes the whole enclosing sequence unknown, which is how an index
        // outside the custom lexemes is kept from being read.
        if (e.Char >= FSettings.CustomLexemes->size()) return false;
        for (const QChar c : (*FSettings.CustomLexemes)[e.Char]) AddChar(q, c.unicode());
        return true;
      }
      case ekQuoted: {
        const TSequenceRange& text = FGrammar.Ranges[e.Arg];
        if (text.First == text.Last || text.First->Kind != ekLiteral) return false;
        TQuickFailure letter;
        bool decides = false;
        // Goes through Element again so that the quoted text's first letter gets the same
        // treatment of case as a plain literal.
        if (!Element(*text.First, letter, decides)) return false;
        q.First = letter.First;
        q.NonAscii = letter.NonAscii;
        q.SyntaxPos = e.SyntaxPos + letter.SyntaxPos;
        // The quoted text counts as one interpretation of its own, on top of the one Compose
        // counts for the sequence around it.
        q.Effort = 1;
        return true;
      }
      case ekRule: {
        if (e.Arg < 0 || e.Arg >= FGrammar.RuleCount) return false;
        const TQuickFailure* inner = Sequence(FGrammar.RuleSequence[e.Arg]);
        if (!inner) return false;
        q = *inner;
        q.SyntaxPos = e.SyntaxPos;
        // The stop belongs to the innermost rule. If A begins with B and B with a literal, B's
        // entry says "caller"; seen from A that becomes B by number, and rules beginning with A
        // pass B on unchanged.
        if (q.NoteCaller) {
          q.NoteCaller = false;
          q.NoteRule = e.Arg;
        }
        return true;
      }
      case ekRepetition:
      case ekOptional: {
        const TQuickFailure* body = Sequence(e.Arg);
        if (!body) return false;
        q = *body;
        q.SyntaxPos = e.SyntaxPos + body->SyntaxPos;
        // A repetition has to match once, so its body settles the failure; an optional group may
        // be absent, so Compose must look at the next element too.
        ADecides = e.Kind == ekRepetition;
        return true;
      }
      case ekAlternatives: {
        if (e.Count < 1) return false;
        for (int k = 0; k < e.Count; ++k) {
          const TQuickFailure* alternative = Sequence(e.Arg + k);
          if (!alternative) return false;
          if (k == 0) {
            q = *alternative;
            continue;
          }
          // Attempts that stop at different places merge into another outcome.
          if (alternative->LeadBlanks != q.LeadBlanks) return false;
          // Alternatives are tried one after another at the same place: their efforts add up,
          // while the nesting is that of the deepest. NoteCaller and NoteRule stay those of the
          // first, which reaches the place first.
          q.First |= alternative->First;
          q.NonAscii = q.NonAscii || alternative->NonAscii;
          q.Effort += alternative->Effort;
          q.Depth = std::max(q.Depth, alternative->Depth);
        }
        // A lone alternative keeps its own offset inside the group; several report the group's
        // position.
        q.SyntaxPos = e.SyntaxPos + (e.Count == 1 ? q.SyntaxPos : 0);
        return true;
      }
      default:
        return false;
    }
  }

  // The sequence's entry, nullptr when it does not fail on its first character.
  const TQuickFailure* Sequence(int s) {
    if (s < 0 || s >= FGrammar.SequenceCount) return nullptr;
    uint8_t& state = FState[static_cast<size_t>(s)];
    if (state == kBusy) return nullptr;  // reached again before a character is read
    // This reference survives the recursion in Compose because FTable gets its full size in the
    // constructor and never grows.
    TQuickFailure& q = FTable[static_cast<size_t>(s)];
    if (state == kDone) return q.Known ? &q : nullptr;
    state = kBusy;
    q = Compose(FGrammar.Ranges[s]);
    state = kDone;
    return q.Known ? &q : nullptr;
  }

  // Gathers first characters up to the first element that must read one. For an optional "-"
  // followed by a digit, First is "-" and 0 to 9, Effort is 1 + 1 + 0 = 2, Depth is 2, and
  // SyntaxPos is the digit's.
  TQuickFailure Compose(const TSequenceRange& ARange) {
    TQuickFailure q;
    q.Effort = 1;
    q.Depth = 1;
    const TSyntaxElement* it = ARange.First;
    const bool ownBlanks = it != ARange.Last && it->Kind == ekBlanks;
    if (ownBlanks) ++it;
    bool first = true;
    for (; it != ARange.Last; ++it) {
      TQuickFailure part;
      bool decides = false;
      if (!Element(*it, part, decides)) return {};
      if (first) {
        q.LeadBlanks = part.LeadBlanks;
        q.NoteCaller = part.NoteCaller;
        q.NoteRule = part.NoteRule;
        first = false;
      } else if (part.LeadBlanks != q.LeadBlanks && !ownBlanks) {
        // Without blanks of its own, the sequence would stop at two different places, before and
        // behind the blanks. Once its own leading blanks are passed, the elements stop at the same
        // place either way.
        return {};
      }
      q.First |= part.First;
      q.NonAscii = q.NonAscii || part.NonAscii;
      q.Effort += part.Effort;
      q.Depth = std::max(q.Depth, 1 + part.Depth);
      if (decides) {
        q.SyntaxPos = part.SyntaxPos;
        q.LeadBlanks = q.LeadBlanks || ownBlanks;
        q.Known = true;
        return q;
      }
    }
    return {};  // may match empty
  }

  const TCompiledGrammar& FGrammar;
  const TLexicalSettings& FSettings;
  std::vector<TQuickFailure> FTable;
  std::vector<uint8_t> FState;
};

}  // namespace

namespace {

// Whether the one element of a sequence reads exactly one character, and which.
bool SingleCharacter(const TSequenceRange& ARange, std::bitset<128>& ASet) {
  // A leading blanks element counts as a second element, so such a sequence is refused.
  if (ARange.Last - ARange.First != 1) return false;
  const TSyntaxElement& e = *ARange.First;
  switch (e.Kind) {
    case ekLiteral:
      // A letter that ends a word may not be followed by one: not a set of its own.
      if (e.Count || e.Char >= 128) return false;
      ASet.set(e.Char);
      if (e.Char >= u'A' && e.Char <= u'Z') ASet.set(e.Char + 32);
      return true;
    case ekLetter:
      for (char c = 'A'; c <= 'Z'; ++c) {
        ASet.set(size_t(c));
        ASet.set(size_t(c + 32));
      }
      ASet.set('_');
      return true;
    case ekDigit:
      for (char c = '0'; c <= '9'; ++c) ASet.set(size_t(c));
      return true;
    default:
      return false;
  }
}

}  // namespace

void MakeCharTurns(const TCompiledGrammar& AGrammar, std::vector<int>& AIndex,
                   std::vector<TCharTurns>& ATurns) {
  AIndex.assign(size_t(AGrammar.SequenceCount), -1);
  ATurns.clear();
  for (int s = 0; s < AGrammar.SequenceCount; ++s) {
    const TSequenceRange& range = AGrammar.Ranges[s];
    TCharTurns turns;
    std::bitset<128> set;
    if (SingleCharacter(range, set)) {
      // The sequence reads the character itself.
      turns.Depth = 1;
      for (size_t c = 0; c < 128; ++c)
        if (set[c]) turns.Effort[c] = 1;
    } else if (range.Last - range.First == 1 && range.First->Kind == ekAlternatives &&
               range.First->Count >= 1 && range.First->Count < 100) {
      // The sequence, then each alternative in turn up to the first that reads the character.
      const TSyntaxElement& e = *range.First;
      // One level for the sequence and one for the alternative inside it.
      turns.Depth = 2;
      bool single = true;
      for (int k = 0; k < e.Count && single; ++k) {
        std::bitset<128> alternative;
        single = SingleCharacter(AGrammar.Ranges[e.Arg + k], alternative);
        // One interpretation for the sequence, k for the alternatives that failed, one for the
        // reader. With letter, digit and "_" as alternatives, a letter costs 2 and a digit 3; "_"
        // costs 2, since the letter alternative already reads it and the first reader's count is
        // kept.
        for (size_t c = 0; c < 128 && single; ++c)
          if (alternative[c] && !turns.Effort[c]) turns.Effort[c] = uint8_t(k + 2);
      }
      if (!single) continue;
    } else {
      continue;
    }
    AIndex[size_t(s)] = int(ATurns.size());
    ATurns.push_back(turns);
  }
}

void MakeAlternativeTables(const TCompiledGrammar& AGrammar,
                           const std::vector<TQuickFailure>& AQuick, std::vector<int>& AIndex,
                           std::vector<TAlternativeTable>& ATables) {
  AIndex.assign(size_t(AGrammar.SequenceCount), -1);
  ATables.clear();
  for (int i = 0; i < AGrammar.ElementCount; ++i) {
    const TSyntaxElement& e = AGrammar.Elements[i];
    // Candidates holds one bit per alternative in 32 bits, hence the limit. Tables are keyed by
    // the group's first sequence, so a key that already has one is passed over.
    if (e.Kind != ekAlternatives || e.Count < 1 || e.Count > 32 || e.Arg < 0 ||
        e.Arg + e.Count > AGrammar.SequenceCount || AIndex[size_t(e.Arg)] >= 0)
      continue;
    TAlternativeTable table;
    // The extra last entry is the total for the whole group: efforts 2, unknown and 3 give 0, 2,
    // 2, 5.
    table.EffortBefore.assign(size_t(e.Count) + 1, 0);
    table.CharSet = true;
    for (int k = 0; k < e.Count; ++k) {
      const TQuickFailure& q = AQuick[size_t(e.Arg + k)];
      table.EffortBefore[size_t(k) + 1] = table.EffortBefore[size_t(k)] + (q.Known ? q.Effort : 0);
      if (q.Known) table.Depth = std::max(table.Depth, q.Depth);
      // An unknown alternative is a candidate for every character. It is therefore always
      // attempted, which is why it adds nothing to EffortBefore.
      for (size_t c = 0; c < 128; ++c)
        if (!q.Known || q.First[c]) table.Candidates[c] |= uint32_t(1) << k;
      std::bitset<128> set;
      if (!q.Known || !SingleCharacter(AGrammar.Ranges[e.Arg + k], set)) {
        // The loop goes on, because Candidates and EffortBefore still need the remaining
        // alternatives.
        table.CharSet = false;
        continue;
      }
      // The alternatives before the one that reads c fail on it, one interpretation each.
      for (size_t c = 0; c < 128; ++c)
        if (set[c] && !table.CharEffort[c]) table.CharEffort[c] = uint8_t(k + 1);
    }
    // Drops counts entered before an alternative turned out not to be a single character.
    if (!table.CharSet) table.CharEffort.fill(0);
    AIndex[size_t(e.Arg)] = int(ATables.size());
    ATables.push_back(std::move(table));
  }
}

std::vector<TQuickFailure> MakeEmptyMatches(const TCompiledGrammar& AGrammar,
                                            const std::vector<TQuickFailure>& AQuick) {
  std::vector<TQuickFailure> empty(size_t(AGrammar.SequenceCount));
  for (int s = 0; s < AGrammar.SequenceCount; ++s) {
    const TSequenceRange& range = AGrammar.Ranges[s];
    if (range.First == range.Last) continue;
    TQuickFailure all;
    all.Effort = 1;
    bool fits = true;
    for (const TSyntaxElement* it = range.First; it != range.Last && fits; ++it) {
      // Anything but an optional group, blanks included, rules the sequence out, since it might
      // not match empty.
      const TQuickFailure* body =
          it->Kind == ekOptional && it->Arg >= 0 && it->Arg < AGrammar.SequenceCount
              ? &AQuick[size_t(it->Arg)]
              : nullptr;
      if (!body || !body->Known || (it != range.First && body->LeadBlanks != all.LeadBlanks)) {
        fits = false;
        break;
      }
      if (it == range.First) {
        all.LeadBlanks = body->LeadBlanks;
        all.NoteCaller = body->NoteCaller;
        all.NoteRule = body->NoteRule;
      }
      // A character outside this union fails every group, so the sequence matches nothing. Two
      // groups of Effort 1 and Depth 1 give Effort 3 and Depth 2, the sequence itself included.
      all.First |= body->First;
      all.NonAscii = all.NonAscii || body->NonAscii;
      all.Effort += body->Effort;
      all.Depth = std::max(all.Depth, 1 + body->Depth);
    }
    all.Known = fits;
    // Stores only a complete result; a sequence that broke off midway keeps its default entry, not
    // a partial sum.
    if (fits) empty[size_t(s)] = all;
  }
  return empty;
}

std::vector<TQuickFailure> MakeQuickFailures(const TCompiledGrammar& AGrammar,
                                             const TLexicalSettings& ASettings) {
  return TQuickFailureBuilder(AGrammar, ASettings).Build();
}

}  // namespace orv::parser_detail
