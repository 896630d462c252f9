#pragma once
// Record expressions: a dataset's Filter text and the custom constraints of records and
// fields. The text is the platform's filter language:
//   comparisons = <> != < > <= >=, [NOT] LIKE with % and _, IS [NOT] NULL, [NOT] IN (list),
//   AND, OR, NOT, + - * /, parentheses, 'text' ('' for a quote), numbers, TRUE, FALSE, NULL,
//   dates between # (#2025-12-01#, #2025-12-01 14:30#, or in the user's short date format),
//   and field names plain, in [brackets] or in "double quotes".
// A text compared with a value of another kind is read as that kind: beside a date, an ISO date
// ('2025-12-01', with a time after a blank or a T) or one in the user's short date format.
// Null follows the three-valued logic of SQL: a comparison with Null is unknown, and a record
// is accepted only when the expression is true. A text ending in * compared with = or <> matches
// every value that starts with the rest, unless partial compares are off.

#include "platform/rtl/variant.h"

#include <functional>
#include <vector>

namespace orv {

struct TFilterSettings {
  bool CaseInsensitive = false;
  bool NoPartialCompare = false;
};

class TDataExpression {
public:
  // EDatabaseError naming what is wrong and where for text that is no expression.
  explicit TDataExpression(const String& Text);
  TDataExpression(const TDataExpression&) = delete;
  TDataExpression& operator=(const TDataExpression&) = delete;
  ~TDataExpression();

  const String& Text() const { return FText; }
  // The field names the expression reads, each once, in order of first use; Evaluate's
  // callback is asked for values by their index here.
  const std::vector<String>& Names() const { return FNames; }

  // The value of the expression; Null when unknown. Variant conversion errors of mismatched
  // operands pass through.
  Variant Evaluate(const std::function<Variant(int)>& Value,
                   TFilterSettings Settings = {}) const;
  // Whether the expression is true (unknown is not).
  bool Accepts(const std::function<Variant(int)>& Value, TFilterSettings Settings = {}) const;

private:
  struct TNode;
  struct TParser;
  Variant Eval(int Node, const std::function<Variant(int)>& Value,
               TFilterSettings Settings) const;
  Variant Compare(int Op, const Variant& L, const Variant& R, bool Partial,
                  TFilterSettings Settings) const;

  String FText;
  std::vector<String> FNames;
  std::vector<TNode> FNodes;
  int FRoot = -1;
};

// Whether Text matches a LIKE pattern: % any run of characters, _ any one.
bool MatchesLike(QStringView Text, QStringView Pattern, Qt::CaseSensitivity Cs);

}  // namespace orv
