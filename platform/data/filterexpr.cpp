/*
 * Turns a filter text into a tree of nodes once, in the constructor, and then evaluates that tree
 * as often as wanted against values fetched through a callback. The parser's functions call one
 * another from the loosest binding (OR) to the tightest (a single operand); each returns the index
 * of a node in FNodes, added after its operands. Evaluation walks from FRoot down, asks for fields
 * by their index in FNames and changes nothing in the object. Null travels through the walk as a
 * third truth value, and Accepts alone turns it into a refusal.
 */
#include "platform/data/filterexpr.h"

#include "platform/data/db.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>

namespace orv {

// Named rather than anonymous: the nodes of TDataExpression, a class of the header, hold them.
namespace filterexpr {
// The kinds from nkAdd to nkDiv share the default branch of Eval, so a new kind without a case of
// its own would be computed there as a division.
enum TNodeKind : uint8_t {
  nkConst, nkField, nkAnd, nkOr, nkNot, nkCompare, nkLike, nkIsNull, nkIn, nkAdd, nkSub,
  nkMul, nkDiv, nkNegate
};
enum TCompareOp : uint8_t { coEq, coNe, coLt, coGt, coLe, coGe };
}  // namespace filterexpr
using namespace filterexpr;

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int MaxDepth = 200;
// Bounds the chains that the parser builds in a loop: "a and b and c" has height 3 while Depth
// stays at 1, yet Eval goes down one call per level.
constexpr int MaxHeight = 2000;

// A Variant that was never assigned counts as Null, so a callback may return either for a missing
// value.
bool IsNullOrClear(const Variant& v) { return VarIsNull(v) || VarIsClear(v); }

// An ISO 8601 date (2025-12-01), with a time after a blank or a T: a date text that reads the
// same whatever the user's date format is.
bool TryIsoDateTime(QStringView Text, TDateTime& Value) {
  const QStringView t = Text.trimmed();
  // Reads Count digits from At without checking the length, so the text must already be known to
  // reach that far. Just the ASCII digits 0 to 9 pass.
  auto number = [&](qsizetype At, qsizetype Count, int& Out) {
    Out = 0;
    for (qsizetype i = At; i < At + Count; ++i) {
      if (t[i] < u'0' || t[i] > u'9') return false;
      Out = Out * 10 + (t[i].unicode() - u'0');
    }
    return true;
  };
  int year, month, day;
  // The length test has to come first, since the others index up to t[9]. Month and day need two
  // digits each: 2025-1-5 is refused here.
  if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !number(0, 4, year) ||
      !number(5, 2, month) || !number(8, 2, day) || !TryEncodeDate(year, month, day, Value))
    return false;
  if (t.size() == 10) return true;
  // Passed explicitly so that the time is not read by the user's current settings, which
  // TryStrToTime would otherwise be free to follow.
  static const TFormatSettings iso = TFormatSettings::Default();
  TDateTime time;
  if ((t[10] != u' ' && t[10] != u'T') || !TryStrToTime(t.sliced(11).toString(), time, iso))
    return false;
  // Value has held the date since TryEncodeDate, and this adds the time to it. After a bad time
  // the function returns false with that date left in Value, so callers must go by the result.
  Value = ReplaceTime(Value, time);
  return true;
}

// A date text: ISO 8601 or the user's own short date format.
bool TryDateText(const String& Text, TDateTime& Value) {
  // ISO is tried first, so a text that both forms could read gets its ISO meaning.
  return TryIsoDateTime(Text, Value) || TryStrToDateTime(Text, Value);
}

// A text beside a value of another kind, read as that kind ('2025-12-01' beside a date). EVariant
// conversion error for a text that is no such value.
Variant TextAsTypeOf(const Variant& Text, const Variant& Other) {
  TDateTime date;
  // Beside a number, '10' becomes 10 and is therefore greater than 9, which it would not be in a
  // comparison of texts.
  if (VarType(Other) == varDate && TryIsoDateTime(Text.AsString(), date))
    return Variant::FromDate(date);
  return VarAsType(Text, VarType(Other));
}

}  // namespace

// Kind decides which of the other members count. Args holds indices into FNodes rather than
// pointers, which would dangle when the vector grows. For nkIn, Args[0] is the tested value and
// the list starts at Args[1].
struct TDataExpression::TNode {
  TNodeKind Kind;
  uint8_t Op = 0;        // TCompareOp of comparisons
  bool Negated = false;  // NOT LIKE, IS NOT NULL, NOT IN
  bool Partial = false;  // a text constant ending in * on the right of = or <>
  int Field = -1;        // index into FNames
  int Height = 1;        // of the tree below, which evaluation recurses through
  Variant Constant{};
  std::vector<int> Args{};
};

// Recursive descent over the text, building nodes bottom up.
struct TDataExpression::TParser {
  // The parser writes straight into FNodes and FNames of the expression under construction and
  // lives no longer than its constructor.
  TDataExpression& Expr;
  const String& Text;
  int Pos = 0;
  int Depth = 0;

  // Reports Pos counted from 1. A caller that has read past the culprit must set Pos back first,
  // as the date branch of ParsePrimary does.
  [[noreturn]] void Fail(const String& what) const {
    throw EDatabaseError(QStringLiteral("Filter expression: %1 at position %2 in '%3'")
                             .arg(what)
                             .arg(Pos + 1)
                             .arg(Text));
  }

  void SkipSpace() {
    while (Pos < Text.size() && Text[Pos].isSpace()) ++Pos;
  }
  bool AtEnd() {
    SkipSpace();
    return Pos >= Text.size();
  }
  // A keyword (case ignored) that is not the start of a longer word.
  bool Keyword(const char* word) {
    // Blanks stay consumed even when the word does not match; nothing else does, so callers can
    // try one keyword after another from the same place.
    SkipSpace();
    const int n = int(qstrlen(word));
    if (Text.mid(Pos, n).compare(QLatin1String(word), Qt::CaseInsensitive) != 0) return false;
    // Keeps the "or" of "order" and the "not" of "notes" from being taken as operators.
    if (Pos + n < Text.size() && (Text[Pos + n].isLetterOrNumber() || Text[Pos + n] == u'_'))
      return false;
    Pos += n;
    return true;
  }
  // There is no check of what follows, so where one symbol begins another the longer must be tried
  // first.
  bool Symbol(const char* symbol) {
    SkipSpace();
    const int n = int(qstrlen(symbol));
    if (Text.mid(Pos, n) != QLatin1String(symbol)) return false;
    Pos += n;
    return true;
  }
  void Expect(const char* symbol) {
    if (!Symbol(symbol)) Fail(QStringLiteral("'%1' expected").arg(QLatin1String(symbol)));
  }

  // The operands must be in FNodes already, because the height is worked out from theirs: a leaf
  // has 1, and a parent one more than its tallest operand.
  int Add(TNode node) {
    for (int arg : node.Args)
      node.Height = std::max(node.Height, Expr.FNodes[size_t(arg)].Height + 1);
    // Long chains (a and b and c ...) nest as deeply as parentheses do.
    if (node.Height > MaxHeight) Fail(QStringLiteral("expression too long"));
    // This may move the whole vector, so a reference to a node taken before a call of Add is no
    // longer valid after it.
    Expr.FNodes.push_back(std::move(node));
    return int(Expr.FNodes.size()) - 1;
  }
  int Binary(TNodeKind kind, int left, int right, uint8_t op = 0) {
    TNode node{kind};
    node.Op = op;
    node.Args = {left, right};
    return Add(std::move(node));
  }

  // Counts live recursion levels. Every way the grammar re-enters itself, through parentheses, NOT
  // or a minus sign, passes one of these guards; a new recursive rule needs one too.
  struct TDepthGuard {
    TParser& P;
    explicit TDepthGuard(TParser& p) : P(p) {
      if (++P.Depth > MaxDepth) P.Fail(QStringLiteral("nesting too deep"));
    }
    ~TDepthGuard() { --P.Depth; }
  };

  // Parses a whole expression, both for the full text and inside parentheses. The loop groups from
  // the left, and since its operands come from ParseAnd, "a or b and c" is a or (b and c).
  int ParseOr() {
    TDepthGuard guard(*this);
    int left = ParseAnd();
    while (Keyword("or")) left = Binary(nkOr, left, ParseAnd());
    return left;
  }
  int ParseAnd() {
    int left = ParseNot();
    while (Keyword("and")) left = Binary(nkAnd, left, ParseNot());
    return left;
  }
  int ParseNot() {
    // NOT takes in a whole comparison: "not a = 1" means not (a = 1). The guard comes after this
    // test, so that comparisons without NOT do not count as nesting.
    if (!Keyword("not")) return ParseComparison();
    TDepthGuard guard(*this);
    TNode node{nkNot};
    node.Args = {ParseNot()};
    return Add(std::move(node));
  }
  // Takes at most one comparison. In "a = b = c" the second = stays unread and the constructor
  // reports it. With no operator the operand itself is returned, so a Boolean field can stand
  // alone as a condition.
  int ParseComparison() {
    const int left = ParseAdditive();
    // Longer symbols come before their beginnings. Were "<" tried before "<=", the "=" would be
    // left over and taken for a missing operand.
    static const struct { const char* Symbol; TCompareOp Op; } ops[] = {
        {"<>", coNe}, {"!=", coNe}, {"<=", coLe}, {">=", coGe}, {"=", coEq}, {"<", coLt},
        {">", coGt}};
    for (const auto& op : ops) {
      if (!Symbol(op.Symbol)) continue;
      const int right = ParseAdditive();
      const int node = Binary(nkCompare, left, right, op.Op);
      // Taken after Binary has added its node, so the vector does not grow while the reference is
      // in use.
      const TNode& r = Expr.FNodes[size_t(right)];
      // Just a literal on the right side counts: Name = 'Sm*' is a prefix test, while a field
      // whose value happens to end in * is compared as it stands.
      Expr.FNodes[size_t(node)].Partial = (op.Op == coEq || op.Op == coNe) &&
                                         r.Kind == nkConst && VarIsStr(r.Constant) &&
                                         r.Constant.AsString().endsWith(u'*');
      return node;
    }
    if (Keyword("is")) {
      TNode node{nkIsNull};
      node.Negated = Keyword("not");
      if (!Keyword("null")) Fail(QStringLiteral("NULL expected"));
      node.Args = {left};
      return Add(std::move(node));
    }
    // A NOT at this point belongs to LIKE or IN. If neither follows, Pos goes back so that the
    // word is still there for the caller, where "a not b" ends as an error.
    const int save = Pos;
    const bool negated = Keyword("not");
    if (Keyword("like")) {
      const int node = Binary(nkLike, left, ParseAdditive());
      Expr.FNodes[size_t(node)].Negated = negated;
      return node;
    }
    if (Keyword("in")) {
      TNode node{nkIn};
      node.Negated = negated;
      node.Args = {left};
      Expect("(");
      // At least one element is required, so "in ()" fails at the closing parenthesis. Elements
      // may be calculations such as a + 1, but a comparison needs parentheses of its own.
      do node.Args.push_back(ParseAdditive());
      while (Symbol(","));
      Expect(")");
      return Add(std::move(node));
    }
    if (negated) Pos = save;
    return left;
  }
  int ParseAdditive() {
    // Grouping from the left matters for minus: 10 - 4 - 3 becomes (10 - 4) - 3, which is 3, and
    // not 10 - (4 - 3).
    int left = ParseTerm();
    for (;;) {
      if (Symbol("+"))
        left = Binary(nkAdd, left, ParseTerm());
      else if (Symbol("-"))
        left = Binary(nkSub, left, ParseTerm());
      else
        return left;
    }
  }
  int ParseTerm() {
    int left = ParseUnary();
    for (;;) {
      if (Symbol("*"))
        left = Binary(nkMul, left, ParseUnary());
      else if (Symbol("/"))
        left = Binary(nkDiv, left, ParseUnary());
      else
        return left;
    }
  }
  int ParseUnary() {
    // The sign binds tighter than * and /. A negative number is no constant: -5 becomes a negate
    // node above the constant 5.
    if (!Symbol("-")) return ParsePrimary();
    TDepthGuard guard(*this);
    TNode node{nkNegate};
    node.Args = {ParseUnary()};
    return Add(std::move(node));
  }
  int Constant(Variant value) {
    TNode node{nkConst};
    node.Constant = std::move(value);
    return Add(std::move(node));
  }
  int FieldNode(const String& name) {
    if (name.isEmpty()) Fail(QStringLiteral("field name missing"));
    TNode node{nkField};
    // Names that SameIdentifier treats as equal share one index, so "a > 1 and a < 5" lists the
    // field once in FNames.
    const auto it = std::find_if(Expr.FNames.begin(), Expr.FNames.end(), [&](const String& n) {
      return SameIdentifier(n, name);
    });
    // For a new name the iterator is the end, and its distance is the index the name is about to
    // get. It must be computed before push_back, which invalidates the iterator.
    node.Field = int(it - Expr.FNames.begin());
    if (it == Expr.FNames.end()) Expr.FNames.push_back(name);
    return Add(std::move(node));
  }
  // Text up to the closing character; a doubled quote stands for itself.
  String Quoted(QChar close) {
    String value;
    // Starts on the opening character and leaves Pos just after the closing one. 'it''s' gives
    // it's, while inside [ ] and # # the first closing character always ends the text.
    for (++Pos; Pos < Text.size(); ++Pos) {
      if (Text[Pos] != close) {
        value += Text[Pos];
      } else if (Pos + 1 < Text.size() && Text[Pos + 1] == close &&
                 (close == u'\'' || close == u'"')) {
        value += close;
        ++Pos;
      } else {
        ++Pos;
        return value;
      }
    }
    Fail(QStringLiteral("unterminated %1")
             .arg(close == u'\'' ? "text" : close == u'#' ? "date" : "name"));
  }
  int ParsePrimary() {
    SkipSpace();
    if (Pos >= Text.size()) Fail(QStringLiteral("operand expected"));
    const QChar c = Text[Pos];
    if (c == u'(') {
      ++Pos;
      const int inner = ParseOr();
      Expect(")");
      return inner;
    }
    if (c == u'\'') return Constant(Variant(Quoted(u'\'')));
    if (c == u'#') {
      // Kept so that a bad date is reported at its opening # rather than after the closing one.
      const int start = Pos;
      const String text = Quoted(u'#');
      TDateTime date;
      if (!TryDateText(text, date)) {
        Pos = start;
        Fail(QStringLiteral("bad date '%1'").arg(text));
      }
      return Constant(Variant::FromDate(date));
    }
    if (c == u'"') return FieldNode(Quoted(u'"'));
    if (c == u'[') return FieldNode(Quoted(u']'));
    if (c.isDigit() || (c == u'.' && Pos + 1 < Text.size() && Text[Pos + 1].isDigit()))
      return Number();
    if (c.isLetter() || c == u'_') {
      // Keywords win over names, so a field called Null or True has to be written in brackets or
      // double quotes.
      if (Keyword("null")) return Constant(Variant::Null());
      if (Keyword("true")) return Constant(Variant(true));
      if (Keyword("false")) return Constant(Variant(false));
      const int start = Pos;
      // Dots belong to the name, which lets "Address.Street" reach a member field by its full
      // name.
      while (Pos < Text.size() && (Text[Pos].isLetterOrNumber() || Text[Pos] == u'_' ||
                                   Text[Pos] == u'.'))
        ++Pos;
      return FieldNode(Text.mid(start, Pos - start));
    }
    Fail(QStringLiteral("unexpected '%1'").arg(c));
  }
  int Number() {
    const int start = Pos;
    bool real = false;
    while (Pos < Text.size() && Text[Pos].isDigit()) ++Pos;
    if (Pos < Text.size() && Text[Pos] == u'.') {
      real = true;
      for (++Pos; Pos < Text.size() && Text[Pos].isDigit();) ++Pos;
    }
    if (Pos < Text.size() && (Text[Pos] == u'e' || Text[Pos] == u'E')) {
      // The exponent is looked at ahead and consumed just when a digit follows: 5e-3 is one
      // number, while in "2e" the e stays unread.
      int p = Pos + 1;
      if (p < Text.size() && (Text[p] == u'+' || Text[p] == u'-')) ++p;
      if (p < Text.size() && Text[p].isDigit()) {
        real = true;
        for (Pos = p; Pos < Text.size() && Text[Pos].isDigit();) ++Pos;
      }
    }
    const String digits = Text.mid(start, Pos - start);
    bool ok = false;
    if (!real) {
      // An integer too large for 64 bits is not an error; it falls through and is read as a
      // double.
      const qlonglong value = digits.toLongLong(&ok);
      if (ok) return Constant(Variant(static_cast<long long>(value)));
    }
    const double value = digits.toDouble(&ok);
    if (!ok) Fail(QStringLiteral("bad number '%1'").arg(digits));
    return Constant(Variant(value));
  }
};

// The parser refers to the copy in FText, not to the argument. When it throws, no object comes
// into being, so an existing expression has always been parsed to its end.
TDataExpression::TDataExpression(const String& Text) : FText(Text) {
  TParser parser{*this, FText};
  if (parser.AtEnd()) parser.Fail(QStringLiteral("expression expected"));
  FRoot = parser.ParseOr();
  if (!parser.AtEnd()) parser.Fail(QStringLiteral("operator expected"));
}

// Defined here because the vector of nodes can be destroyed just where TNode is a complete type.
TDataExpression::~TDataExpression() = default;

bool MatchesLike(QStringView Text, QStringView Pattern, Qt::CaseSensitivity Cs) {
  // Greedy with one backtrack point: linear in practice, quadratic at worst.
  auto same = [Cs](QChar a, QChar b) {
    return Cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
  };
  // starP is the last % seen and starT the place where its run currently ends. On a mismatch the
  // run grows by one character and matching resumes behind the %. For "abcbd" and "a%bd" the first
  // b fails at c, the run grows to "bc", and "bd" then matches.
  qsizetype t = 0, p = 0, starP = -1, starT = 0;
  while (t < Text.size()) {
    // Tested before the literal comparison, since a % in the text would otherwise match this one
    // as an ordinary character and the wildcard would be lost.
    if (p < Pattern.size() && Pattern[p] == u'%') {
      starP = p++;
      starT = t;
    } else if (p < Pattern.size() && (Pattern[p] == u'_' || same(Pattern[p], Text[t]))) {
      ++p;
      ++t;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < Pattern.size() && Pattern[p] == u'%') ++p;
  return p == Pattern.size();
}

Variant TDataExpression::Compare(int Op, const Variant& L, const Variant& R, bool Partial,
                                   TFilterSettings Settings) const {
  if (IsNullOrClear(L) || IsNullOrClear(R)) return Variant::Null();
  int order;
  if (VarIsStr(L) && VarIsStr(R)) {
    const Qt::CaseSensitivity cs = Settings.CaseInsensitive ? Qt::CaseInsensitive
                                                            : Qt::CaseSensitive;
    const String a = L.AsString();
    String b = R.AsString();
    if (Partial && !Settings.NoPartialCompare) {
      // Partial is set by the parser for a literal ending in * beside = or <>, so there is a star
      // to remove and two outcomes suffice below: 'Sm*' leaves Sm as the prefix.
      b.chop(1);
      const bool starts = a.startsWith(b, cs);
      return Variant(Op == coEq ? starts : !starts);
    }
    order = a.compare(b, cs);
  } else {
    // Just one side can be a text here, and it is converted to the kind of the other.
    const Variant& a = VarIsStr(L) ? TextAsTypeOf(L, R) : L;
    const Variant& b = VarIsStr(R) ? TextAsTypeOf(R, L) : R;
    const TVariantRelationship rel = VarCompareValue(a, b);
    // Values that are unequal but have no order satisfy <> and nothing else; both < and >= come
    // out false for them.
    if (rel == vrNotEqual) return Variant(Op == coNe);
    order = rel == vrLessThan ? -1 : (rel == vrGreaterThan ? 1 : 0);
  }
  switch (Op) {
    case coEq: return Variant(order == 0);
    case coNe: return Variant(order != 0);
    case coLt: return Variant(order < 0);
    case coGt: return Variant(order > 0);
    case coLe: return Variant(order <= 0);
    default: return Variant(order >= 0);
  }
}

Variant TDataExpression::Eval(int Node, const std::function<Variant(int)>& Value,
                                TFilterSettings Settings) const {
  const TNode& node = FNodes[size_t(Node)];
  // Operands are evaluated when asked for, which is what lets AND and OR leave the right one
  // alone.
  auto arg = [&](int i) { return Eval(node.Args[size_t(i)], Value, Settings); };
  // Three-valued truth: Null is unknown.
  auto truth = [](const Variant& v) { return IsNullOrClear(v) ? -1 : int(v.AsBoolean()); };
  switch (node.Kind) {
    case nkConst: return node.Constant;
    case nkField: return Value(node.Field);
    case nkAnd: {
      const int a = truth(arg(0));
      // False settles AND whatever the right side is, even Null, so that side is not evaluated. An
      // unknown left side settles nothing: Null and false is false, Null and true is Null.
      if (a == 0) return Variant(false);
      const int b = truth(arg(1));
      if (b == 0) return Variant(false);
      return a < 0 || b < 0 ? Variant::Null() : Variant(true);
    }
    case nkOr: {
      const int a = truth(arg(0));
      // The mirror image of AND: true settles it, and Null or true is true while Null or false is
      // Null.
      if (a == 1) return Variant(true);
      const int b = truth(arg(1));
      if (b == 1) return Variant(true);
      return a < 0 || b < 0 ? Variant::Null() : Variant(false);
    }
    case nkNot: {
      const int a = truth(arg(0));
      return a < 0 ? Variant::Null() : Variant(a == 0);
    }
    case nkCompare: return Compare(node.Op, arg(0), arg(1), node.Partial, Settings);
    case nkLike: {
      const Variant text = arg(0), pattern = arg(1);
      if (IsNullOrClear(text) || IsNullOrClear(pattern)) return Variant::Null();
      // Both sides are matched as text, so a number takes part through its written form: 125 like
      // '1%' is true.
      const bool match = MatchesLike(VarToStr(text), VarToStr(pattern),
                                     Settings.CaseInsensitive ? Qt::CaseInsensitive
                                                              : Qt::CaseSensitive);
      return Variant(match != node.Negated);
    }
    case nkIsNull: return Variant(IsNullOrClear(arg(0)) != node.Negated);
    case nkIn: {
      const Variant v = arg(0);
      if (IsNullOrClear(v)) return Variant::Null();
      bool unknown = false;
      for (size_t i = 1; i < node.Args.size(); ++i) {
        // Elements are compared without the prefix rule, so a trailing * in the list is an
        // ordinary character. A Null element leaves the answer open unless another one matches: 5
        // in (5, Null) is true, but 5 in (1, Null) and 5 not in (1, Null) are both unknown.
        const int t = truth(Compare(coEq, v, arg(int(i)), false, Settings));
        if (t == 1) return Variant(!node.Negated);
        unknown = unknown || t < 0;
      }
      return unknown ? Variant::Null() : Variant(node.Negated);
    }
    case nkNegate: {
      const Variant v = arg(0);
      return IsNullOrClear(v) ? Variant::Null() : -v;
    }
    default: {
      const Variant a = arg(0), b = arg(1);
      if (IsNullOrClear(a) || IsNullOrClear(b)) return Variant::Null();
      switch (node.Kind) {
        case nkAdd: return a + b;
        case nkSub: return a - b;
        case nkMul: return a * b;
        default: return a / b;
      }
    }
  }
}

Variant TDataExpression::Evaluate(const std::function<Variant(int)>& Value,
                                    TFilterSettings Settings) const {
  return Eval(FRoot, Value, Settings);
}

bool TDataExpression::Accepts(const std::function<Variant(int)>& Value,
                                TFilterSettings Settings) const {
  const Variant v = Evaluate(Value, Settings);
  // Where the expression is no comparison, its value is converted: a filter consisting of one
  // field accepts the record when AsBoolean of that field is true.
  return !IsNullOrClear(v) && v.AsBoolean();
}

}  // namespace orv
