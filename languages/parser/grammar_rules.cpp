/*
 * Turns grammar text into rule objects and those into flat arrays of syntax elements that can be
 * read without going back to the text. Loading lines first makes the rules, then rewrites each
 * reference as a rule index; loading a built-in table takes over texts and elements that are
 * ready. Compiled hands out the element form and makes it on demand, sharing one copy between
 * grammars of equal content through a process-wide cache behind a mutex. Edits that go through
 * Changed drop the held form and the name index, so the next use makes them again. Grammar
 * mistakes never stop a load or a compile: they become fault elements holding an index into the
 * list of messages.
 */
#include "languages/parser/grammar_rules.h"

#include "languages/parser/compiled_grammar.h"
#include "languages/parser/grammar_table.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <QHash>

#include <algorithm>
#include <mutex>

namespace orv {

using namespace parser_detail;

// ---------------------------------------------------------------------------------------------
// TNoTerminal

TNoTerminal::TNoTerminal(TNoTerminals* AOwner, const String& AIdS, const String& ASyntax)
    : FOwner(AOwner), FIdS(AIdS), FSyntax(ASyntax), FSyntaxText(ASyntax) {}

// Found by comparing addresses along the owner's list, so the cost grows with the number of rules
// and the answer follows insertions and deletions.
int TNoTerminal::Index() const {
  if (!FOwner) return -1;
  for (int i = 0; i < FOwner->Count(); ++i)
    if (FOwner->Items(i) == this) return i;
  return -1;
}

// The name takes part in lookups and in fault messages, so both the name index and the compiled
// form are out of date after this.
void TNoTerminal::SetIdS(const String& AValue) {
  FIdS = AValue;
  if (FOwner) FOwner->Changed();
}

void TNoTerminal::SetSyntax(const String& AValue) {
  FSyntax = AValue;
  // The recorded positions belong to the old syntax; kept, they could put a wrong name into a
  // fault message for the new one. SyntaxText is left as it was.
  FUnknownReferences.clear();
  if (FOwner) FOwner->Changed();
}

// Handlers are not part of the compiled form, so no call of Changed is needed here.
void TNoTerminal::AssignNodeScanningEvents(TNodeScanProc AOnBeforeNodeScan,
                                           TNodeScanProc AOnAfterNodeScan) {
  FOnBeforeNodeScan = std::move(AOnBeforeNodeScan);
  FOnAfterNodeScan = std::move(AOnAfterNodeScan);
}

// ---------------------------------------------------------------------------------------------
// TNoTerminals

namespace {
void AppendDecimal(String& AText, int AValue) {
  char16_t digits[12];
  int n = 0;
  // Negating in unsigned arithmetic keeps the lowest int from overflowing. The digits come out
  // last first, at most ten and a sign, and are reversed before they are appended.
  unsigned magnitude = AValue < 0 ? 0u - static_cast<unsigned>(AValue) : unsigned(AValue);
  do {
    digits[n++] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (AValue < 0) digits[n++] = u'-';
  std::reverse(digits, digits + n);
  AText.append(reinterpret_cast<const QChar*>(digits), n);
}

// CaseFoldedKey of AName into AKey, reusing AKey's buffer for ASCII names.
void FoldedKeyInto(QStringView AName, String& AKey) {
  // One character outside ASCII sends the whole name to CaseFoldedKey. The short way below must
  // give the same key as that function for ASCII names, since the table it is looked up in was
  // filled with CaseFoldedKey.
  for (const QChar c : AName)
    if (c.unicode() >= 128) {
      AKey = CaseFoldedKey(AName.toString());
      return;
    }
  AKey.resize(AName.size());
  char16_t* out = reinterpret_cast<char16_t*>(AKey.data());
  for (qsizetype i = 0; i < AName.size(); ++i) {
    const char16_t c = AName[i].unicode();
    out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  }
}
}  // namespace

TNoTerminals::TNoTerminals() = default;
TNoTerminals::~TNoTerminals() = default;

TNoTerminal* TNoTerminals::Add(const String& AIdS, const String& ASyntax) {
  // Rules are held by pointer, so the address returned stays valid when the list grows, until the
  // rule is deleted or the list is cleared or loaded anew.
  FItems.push_back(std::make_unique<TNoTerminal>(this, AIdS, ASyntax));
  Changed();
  return FItems.back().get();
}

void TNoTerminals::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  // Rules behind the deleted one move down an index, while numbers already written in syntax texts
  // stay: after deleting rule 1, <3> means the rule that was number 4.
  FItems.erase(FItems.begin() + i);
  Changed();
}

void TNoTerminals::Clear() {
  FItems.clear();
  Changed();
}

int TNoTerminals::IndexOf(const String& AIdS) const {
  if (FItems.empty()) return -1;
  // Filled from the last rule to the first, so that a later insert overwrites and the first rule
  // of a name wins: with the names A, b, a the key of "a" is set to 2 and then to 0.
  if (FIndexByName.isEmpty()) {
    FIndexByName.reserve(Count());
    for (int i = Count() - 1; i >= 0; --i)
      FIndexByName.insert(CaseFoldedKey(FItems[static_cast<size_t>(i)]->FIdS), i);
  }
  return FIndexByName.value(CaseFoldedKey(AIdS), -1);
}

// Works in two passes, because a reference may name a rule on a later line. Every line makes a
// rule, even a blank one, so a rule's index is its line's place in the list.
void TNoTerminals::LoadFromStrings(const QStringList& AList) {
  FItems.clear();
  FItems.reserve(static_cast<size_t>(AList.size()));
  for (const String& line : AList) {
    // For "<Name>R:x" these are 0, 5 and 7: the name is the four characters from 1, the flags are
    // the one character at 6, and the syntax starts at 8.
    const qsizetype lt = line.indexOf(u'<');
    const qsizetype gt = line.indexOf(u'>');
    const qsizetype colon = line.indexOf(u':');
    const String name = (lt >= 0 && gt > lt) ? line.mid(lt + 1, gt - lt - 1) : String();
    const qsizetype flagsStart = gt >= 0 ? gt + 1 : 0;
    // The comparison also covers a missing colon (-1) and one that stands before the ">"; both
    // mean no flags.
    const bool reverse = colon >= flagsStart &&
                         QStringView(line).mid(flagsStart, colon - flagsStart).contains(u'R');
    const String syntax = colon >= 0 ? line.mid(colon + 1) : String();
    FItems.push_back(std::make_unique<TNoTerminal>(this, name, syntax));
    FItems.back()->FReverseScanning = reverse;
  }

  // References are written as rule indexes, so the parse never looks a name up. The first rule
  // of a name wins, as in IndexOf.
  QHash<String, int> byName;
  byName.reserve(Count());
  for (int i = Count() - 1; i >= 0; --i) byName.insert(CaseFoldedKey(FItems[size_t(i)]->FIdS), i);
  String key;  // reused: most references need no allocation of their own
  for (auto& rule : FItems) {
    const String& text = rule->FSyntaxText;
    String compiled;
    compiled.reserve(text.size() + 8);
    bool quoted = false;
    qsizetype copied = 0;  // text before this is in compiled
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      // Inside quotes a "<" is a literal character and must not be taken for a reference.
      if (c == u'"') {
        quoted = !quoted;
      } else if (!quoted && c == u'<') {
        const qsizetype close = text.indexOf(u'>', i + 1);
        // An unclosed reference is left as written; the rest of the text is copied after the loop,
        // and compiling makes a fault element of it.
        if (close < 0) break;
        // Copies up to and including the "<"; the ">" goes with the next piece. With foo as rule
        // 12, "x<foo>y" gives "x<", then "12", then ">y".
        compiled.append(QStringView(text).mid(copied, i + 1 - copied));
        const QStringView name = QStringView(text).mid(i + 1, close - i - 1);
        FoldedKeyInto(name, key);
        const int index = byName.value(key, -1);
        // Must run before the number is appended: the last character of the new text is then the
        // "<", and its position is what the compiler compares when it looks for the original name.
        if (index < 0)
          rule->FUnknownReferences.emplace_back(static_cast<int>(compiled.size()) - 1,
                                                name.toString());
        AppendDecimal(compiled, index);
        copied = close;
        i = close;
      }
    }
    compiled.append(QStringView(text).mid(copied));
    rule->FSyntax = compiled;
  }
  Changed();
}

void TNoTerminals::LoadFromTable(const TGrammarTable& ATable) {
  const auto text = [&](int AStart, int ALength) {
    return String::fromRawData(reinterpret_cast<const QChar*>(ATable.Text + AStart), ALength);
  };
  FItems.clear();
  FItems.reserve(static_cast<size_t>(ATable.RuleCount));
  for (int r = 0; r < ATable.RuleCount; ++r) {
    const TGrammarTableRule& rule = ATable.Rules[r];
    FItems.push_back(std::make_unique<TNoTerminal>(this, text(rule.Name, rule.NameLength),
                                                   text(rule.SyntaxText, rule.SyntaxTextLength)));
    FItems.back()->FSyntax = text(rule.Syntax, rule.SyntaxLength);
    FItems.back()->FReverseScanning = rule.ReverseScanning;
  }
  // Has to come before the compiled form is set below, since it resets that pointer.
  Changed();
  // The compiled form of a table is made once and shared by every parser that loads it.
  static std::mutex mutex;
  // Keyed by the address of the element table and holding strong references, so a form made here
  // stays for the rest of the program. The lock covers the making too, so two threads cannot both
  // build one table's form.
  static QHash<const void*, std::shared_ptr<const TCompiledGrammar>> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  FCompiled = loaded.value(ATable.Elements);
  if (!FCompiled) {
    auto compiled = std::make_shared<TCompiledGrammar>();
    compiled->Elements = ATable.Elements;
    compiled->ElementCount = ATable.ElementCount;
    compiled->Sequences = ATable.Sequences;
    compiled->SequenceCount = ATable.SequenceCount;
    compiled->RuleSequence = ATable.RuleSequence;
    compiled->RuleCount = ATable.RuleCount;
    compiled->StartSequence = ATable.StartSequence;
    compiled->LeanSearch = ATable.LeanSearch;
    // Reads the element and sequence pointers and the sequence count, so these must be set first.
    compiled->MakeRanges();
    FCompiled = compiled;
    loaded.insert(ATable.Elements, FCompiled);
  }
}

std::shared_ptr<const TCompiledGrammar> TNoTerminals::Compiled() const {
  if (FCompiled) return FCompiled;
  // Every script unit loads its language's grammar: units of one language share one compiled
  // form. What compiling reads (syntax texts, and names for fault messages) is the key.
  String key;
  for (const auto& rule : FItems) {
    key += rule->FIdS;
    key += u'\n';
    key += rule->FSyntax;
    // Unknown references all read "<-1>" in the syntax, so without their names two grammars with
    // different misspellings would share one form and report the wrong name.
    for (const auto& [at, name] : rule->FUnknownReferences)
      key += QStringLiteral("\n%1 %2").arg(at).arg(name);
    key += u'\n';
  }
  static std::mutex mutex;
  // Weak references let a form go when the last grammar or parser using it does. An expired or
  // absent entry both give null from lock(), and the form is compiled and entered again.
  static QHash<String, std::weak_ptr<const TCompiledGrammar>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  FCompiled = cache.value(key).lock();
  if (!FCompiled) {
    FCompiled = CompileGrammar(*this);
    cache.insert(key, FCompiled);
  }
  return FCompiled;
}

// ---------------------------------------------------------------------------------------------
// Compiling the syntax texts

namespace parser_detail {
namespace {

// Sequences as the compiler builds them: a group's sequences are made while its owner's is
// still open, so each has its own list until the grammar is laid out flat.
struct TGrammarDraft {
  // Both lists are indexed by sequence number and must keep the same length. Faults refers to the
  // finished grammar's own list, so message indexes need no later change.
  std::vector<std::vector<TSyntaxElement>> Elements;
  std::vector<int> TextLengths;
  std::vector<String>& Faults;

  size_t size() const { return Elements.size(); }
  void resize(size_t ACount) {
    Elements.resize(ACount);
    TextLengths.resize(ACount);
  }
};

// Compiles the syntax of one rule by recursive descent. One object is made per rule, but all write
// to the same draft, so sequence numbers run on from rule to rule.
class TGrammarCompiler {
public:
  TGrammarCompiler(TGrammarDraft& AGrammar, const TNoTerminals& ARules, const TNoTerminal& ARule)
      : G(AGrammar), Rules(ARules), Rule(ARule) {}

  int CompileSequence(QStringView AText, int AOffset, bool ALiteral) {
    // The slot is taken before its contents are compiled, so an outer sequence has a lower number
    // than the groups inside it. AOffset is the 0-based position of AText in the rule's whole
    // syntax.
    const int slot = static_cast<int>(G.size());
    G.resize(G.size() + 1);
    CompileInto(slot, AText, AOffset, ALiteral);
    return slot;
  }

private:
  void CompileInto(int ASlot, QStringView AText, int AOffset, bool ALiteral) {
    // Built apart and moved into its slot at the end: compiling a nested group resizes the draft,
    // which could leave a reference into it dangling.
    std::vector<TSyntaxElement> seq;
    const int n = static_cast<int>(AText.size());
    seq.reserve(static_cast<size_t>(std::min(n, 16)));
    int i = 0;
    while (i < n) {
      const char16_t c = AText[i].unicode();
      TSyntaxElement e{ekLiteral};
      // Counted within this sequence's own text, not within the whole rule.
      e.SyntaxPos = i + 1;
      // Between quotes brackets, blanks and signs such as "@" or "#" stand for themselves.
      if (ALiteral) {
        SetLiteral(e, c);
        seq.push_back(e);
        ++i;
        continue;
      }
      switch (c) {
        case u'[':
        case u'(':
        case u'{': {
          const char16_t close = c == u'[' ? u']' : (c == u'(' ? u')' : u'}');
          const int j = FindGroupEnd(AText, i, c, close);
          // The fault ends this sequence, but the elements before it remain, so it is raised only
          // if the parse gets past those.
          if (j < 0) {
            seq.push_back(Fault(e, "Incorrect grammar. Subexpression not terminated on '%1'"));
            i = n;
            continue;
          }
          const QStringView inner = AText.mid(i + 1, j - i - 1);
          if (inner.isEmpty()) {
            seq.push_back(Fault(e, "Incorrect grammar. Subexpression is empty on '%1'"));
            i = n;
            continue;
          }
          if (c == u'{') {
            const std::vector<std::pair<int, int>> parts = SplitAlternatives(inner);
            e.Kind = ekAlternatives;
            // All slots of the alternatives are taken at once, because nested groups add theirs
            // behind. With five sequences present, "{a|(b)}" gets 5 and 6 for its alternatives and
            // 7 for the inner group.
            e.Arg = static_cast<int>(G.size());
            e.Count = static_cast<int>(parts.size());
            G.resize(G.size() + parts.size());
            for (size_t k = 0; k < parts.size(); ++k)
              CompileInto(e.Arg + static_cast<int>(k), inner.mid(parts[k].first, parts[k].second),
                          AOffset + i + 1 + parts[k].first, false);
          } else {
            e.Kind = c == u'[' ? ekOptional : ekRepetition;
            e.Arg = CompileSequence(inner, AOffset + i + 1, false);
          }
          i = j + 1;
          break;
        }
        case u'"': {
          const int j = FindChar(AText, u'"', i + 1);
          if (j < 0) {
            seq.push_back(Fault(e, "Incorrect grammar. Literal string not terminated on '%1'"));
            i = n;
            continue;
          }
          // An empty pair of quotes is no fault, unlike an empty group: it gives a sequence
          // without elements.
          e.Kind = ekQuoted;
          e.Arg = CompileSequence(AText.mid(i + 1, j - i - 1), AOffset + i + 1, true);
          i = j + 1;
          break;
        }
        case u'<': {
          const int j = FindChar(AText, u'>', i + 1);
          if (j < 0) {
            seq.push_back(Fault(e, "Incorrect grammar. Subexpression not terminated on '%1'"));
            i = n;
            continue;
          }
          const QStringView reference = AText.mid(i + 1, j - i - 1);
          bool numeric = false;
          // Digits are read as an index first, so a rule whose name is a number cannot be referred
          // to by that name. The range test below catches both an unknown name and a number past
          // the last rule.
          int index = RuleNumber(reference, numeric);
          if (!numeric) index = Rules.IndexOf(reference.toString());
          if (index < 0 || index >= Rules.Count()) {
            String name = reference.toString();
            for (const auto& [at, original] : Rule.UnknownReferences())
              if (at == AOffset + i) name = original;
            G.Faults.push_back(
                QStringLiteral("Incorrect grammar. Rule <%1> is not defined on '%2'").arg(name, Rule.IdS()));
            e.Kind = ekFault;
            e.Arg = static_cast<int>(G.Faults.size()) - 1;
          } else {
            e.Kind = ekRule;
            e.Arg = index;
          }
          i = j + 1;
          break;
        }
        case u'@': e.Kind = ekLetter; ++i; break;
        case u'#': e.Kind = ekDigit; ++i; break;
        case u'$': e.Kind = ekString; ++i; break;
        case u'~': e.Kind = ekWordEnd; ++i; break;
        case u'%': e.Kind = ekAny; ++i; break;
        case u'&':
          // Char gets the value 0 to 9, not the digit's character. A literal digit right behind an
          // accept character therefore has to be quoted, as in &"5".
          if (i + 1 < n && AText[i + 1] >= u'0' && AText[i + 1] <= u'9') {
            e.Kind = ekLexeme;
            e.Char = char16_t(AText[i + 1].unicode() - u'0');
            i += 2;
          } else {
            e.Kind = ekAcceptChar;
            ++i;
          }
          break;
        case u' ':
          // The backslash and the caret have a meaning only directly behind a blank; elsewhere
          // they are literals.
          if (i + 1 < n && AText[i + 1] == u'\\') {
            e.Kind = ekLineBreak;
            i += 2;
          } else if (i + 1 < n && AText[i + 1] == u'^') {
            e.Kind = ekBlanksOneLine;
            i += 2;
          } else {
            e.Kind = ekBlanks;
            ++i;
          }
          break;
        // Also takes closing brackets without an opening one and a bar outside braces, which are
        // plain literals here.
        default:
          SetLiteral(e, c);
          ++i;
          break;
      }
      seq.push_back(e);
    }
    MarkWordEnds(seq);
    G.Elements[static_cast<size_t>(ASlot)] = std::move(seq);
    G.TextLengths[static_cast<size_t>(ASlot)] = n;
  }

  static int FindChar(QStringView AText, char16_t AChar, int AFrom) {
    for (int j = AFrom; j < AText.size(); ++j)
      if (AText[j].unicode() == AChar) return j;
    return -1;
  }

  // The number of a reference as the loader writes it (digits, or -1); anything else as
  // QString::toInt reads it.
  static int RuleNumber(QStringView AText, bool& ANumeric) {
    const qsizetype n = AText.size();
    const qsizetype first = n > 1 && AText[0] == u'-' ? 1 : 0;
    // Nine digits fit an int without overflow; longer texts and anything with another character go
    // to toInt, which sets ANumeric to false when it fails. "-1" is numeric and gives -1.
    if (n == 0 || n - first > 9) return AText.toInt(&ANumeric);
    int value = 0;
    for (qsizetype j = first; j < n; ++j) {
      const char16_t c = AText[j].unicode();
      if (c < u'0' || c > u'9') return AText.toInt(&ANumeric);
      value = value * 10 + (c - u'0');
    }
    ANumeric = true;
    return first ? -value : value;
  }

  // The last letter of every run of two or more literal letters: a keyword ("else", "end if")
  // rather than a single letter that goes on into digits or further letters (an exponent's "e",
  // a hexadecimal digit).
  static void MarkWordEnds(std::vector<TSyntaxElement>& ASequence) {
    auto isLetter = [](const TSyntaxElement& e) {
      return e.Kind == ekLiteral && e.Char >= u'A' && e.Char <= u'Z';
    };
    size_t run = 0;
    // Runs one step past the end so that a word ending the sequence is closed as well. In "end if"
    // the "d" is marked when the blank is met and the "f" in that extra step. A run cannot cross a
    // group, whose elements are in another sequence.
    for (size_t i = 0; i <= ASequence.size(); ++i) {
      if (i < ASequence.size() && isLetter(ASequence[i])) {
        ++run;
        continue;
      }
      if (run >= 2) ASequence[i - 1].Count = 1;
      run = 0;
    }
  }

  static void SetLiteral(TSyntaxElement& e, char16_t c) {
    e.Kind = ekLiteral;
    e.Char = FoldAscii(c);
    e.Written = c;
  }

  TSyntaxElement Fault(TSyntaxElement e, const char* AFormat) {
    G.Faults.push_back(QString::fromLatin1(AFormat).arg(Rule.IdS()));
    e.Kind = ekFault;
    e.Arg = static_cast<int>(G.Faults.size()) - 1;
    return e;
  }

  // Index of the bracket closing the one at AStart; only brackets of the same kind nest, and
  // brackets between double quotes do not count.
  static int FindGroupEnd(QStringView AText, int AStart, char16_t AOpen, char16_t AClose) {
    // For "[a[b]c]" from 0 the depth goes 1, 2, 1, 0 and the result is 6. Brackets of other kinds
    // are passed over and matched when the inner text is compiled.
    int depth = 0;
    bool quoted = false;
    for (int j = AStart; j < AText.size(); ++j) {
      const char16_t c = AText[j].unicode();
      if (c == u'"') {
        quoted = !quoted;
      } else if (!quoted) {
        if (c == AOpen) {
          ++depth;
        } else if (c == AClose && --depth == 0) {
          return j;
        }
      }
    }
    return -1;
  }

  // (start, length) of each alternative: split at bars outside quotes and nested braces.
  static std::vector<std::pair<int, int>> SplitAlternatives(QStringView AText) {
    // The text a|{b|c}|"|" gives (0,1), (2,5) and (8,3): the bars within braces and quotes do not
    // split.
    std::vector<std::pair<int, int>> parts;
    int depth = 0;
    bool quoted = false;
    int start = 0;
    for (int j = 0; j < AText.size(); ++j) {
      const char16_t c = AText[j].unicode();
      if (c == u'"') {
        quoted = !quoted;
      } else if (!quoted) {
        if (c == u'{') {
          ++depth;
        } else if (c == u'}') {
          --depth;
        } else if (c == u'|' && depth == 0) {
          parts.emplace_back(start, j - start);
          start = j + 1;
        }
      }
    }
    // The last part is added even when empty, so text without a bar is one alternative and "a|"
    // ends with one that has no elements.
    parts.emplace_back(start, static_cast<int>(AText.size()) - start);
    return parts;
  }

  TGrammarDraft& G;
  const TNoTerminals& Rules;
  const TNoTerminal& Rule;
};

}  // namespace

std::shared_ptr<const TCompiledGrammar> CompileGrammar(const TNoTerminals& ARules) {
  auto grammar = std::make_shared<TCompiledGrammar>();
  TGrammarDraft draft{{}, {}, grammar->Faults};
  std::vector<int>& ruleSequence = grammar->OwnRuleSequence;
  ruleSequence.resize(static_cast<size_t>(ARules.Count()));
  for (int r = 0; r < ARules.Count(); ++r) {
    TGrammarCompiler compiler(draft, ARules, *ARules.Items(r));
    // A rule's sequence number differs from its index once groups occur: if rule 0 is "a[b]" it
    // takes sequences 0 and 1, and rule 1 starts at 2.
    ruleSequence[static_cast<size_t>(r)] =
        compiler.CompileSequence(ARules.Items(r)->Syntax(), 0, false);
  }
  if (ARules.Count() > 0) {
    grammar->StartSequence = ruleSequence[0];
  } else {
    // Without rules an empty sequence is added, so that StartSequence is a valid index all the
    // same.
    grammar->StartSequence = static_cast<int>(draft.size());
    draft.resize(draft.size() + 1);
  }

  size_t total = 0;
  for (const auto& elements : draft.Elements) total += elements.size();
  grammar->OwnElements.reserve(total);
  grammar->OwnSequences.reserve(draft.size());
  // Sequences keep their order, so the numbers stored in group elements stay right; only First is
  // worked out here. Lists of 3, 0 and 2 elements start at 0, 3 and 3.
  for (size_t s = 0; s < draft.size(); ++s) {
    const auto& elements = draft.Elements[s];
    grammar->OwnSequences.push_back({static_cast<int>(grammar->OwnElements.size()),
                                     static_cast<int>(elements.size()), draft.TextLengths[s]});
    grammar->OwnElements.insert(grammar->OwnElements.end(), elements.begin(), elements.end());
  }
  // The pointers are taken after the last insertion, since a growing vector may move its contents.
  grammar->Elements = grammar->OwnElements.data();
  grammar->ElementCount = static_cast<int>(grammar->OwnElements.size());
  grammar->Sequences = grammar->OwnSequences.data();
  grammar->SequenceCount = static_cast<int>(grammar->OwnSequences.size());
  grammar->RuleSequence = ruleSequence.data();
  grammar->RuleCount = static_cast<int>(ruleSequence.size());
  grammar->MakeRanges();
  return grammar;
}

// The ranges are held in OwnRanges even when the elements lie in a built-in table. They are plain
// pointers, so this has to run again if Elements or Sequences change.
void TCompiledGrammar::MakeRanges() {
  OwnRanges.clear();
  OwnRanges.reserve(static_cast<size_t>(SequenceCount));
  for (int s = 0; s < SequenceCount; ++s)
    OwnRanges.push_back({begin(Sequences[s]), end(Sequences[s]), Sequences[s].TextLength});
  Ranges = OwnRanges.data();
}

}  // namespace parser_detail
}  // namespace orv
