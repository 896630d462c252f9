#pragma once
// The filter expressions of the editor's expression search: a comparison (">=100", "<abc"), a
// combination of two ("> 1 & < 5" both, "> 5 ^ < 1" either), a negation ("!a*") or a wildcard
// pattern ("a*c", "a?c"). Values and operands compare as numbers when both read as numbers, as
// dates and times when both read as dates of the locale, else as text. Nothing here raises:
// unreadable numbers and dates fall back to text.

#include "platform/rtl/types.h"

#include <memory>

namespace orv {

struct TFormatSettings;

// Without CaseSensitive both texts are upper-cased by the locale's rules first. The overloads
// without settings read the process-wide format settings.
bool MatchFilterExpression(const String& Expression, const String& Value, bool CaseSensitive);
bool MatchFilterExpression(const String& Expression, const String& Value, bool CaseSensitive,
                           const TFormatSettings& Settings);
bool MatchExpression(const String& Pattern, const String& Value);
bool MatchExpression(const String& Pattern, const String& Value, const TFormatSettings& Settings);

// One expression prepared for matching many values, as the expression search matches every
// token of a text against it. Without CaseSensitive the values are upper-cased as the
// expression is.
class TMemoFilterExpression {
public:
  TMemoFilterExpression(const String& Expression, bool CaseSensitive);
  TMemoFilterExpression(const String& Expression, bool CaseSensitive,
                    const TFormatSettings& Settings);
  ~TMemoFilterExpression();
  TMemoFilterExpression(TMemoFilterExpression&&) noexcept;
  TMemoFilterExpression& operator=(TMemoFilterExpression&&) noexcept;

  bool Matches(const String& Value);

  struct TData;

private:
  std::unique_ptr<TData> F;
  bool FCaseSensitive;
};

// Decimal separators of the locale become ".", its thousand separators go.
String NormalizeNumberText(const String& Text, const TFormatSettings& Settings);
// Date fields in the order of the locale's short date format, separated by its date separator,
// then optionally a blank and hours, minutes and seconds. False for anything malformed or
// impossible.
bool ParseDateTimeText(const String& Text, TDateTime& Value);
bool ParseDateTimeText(const String& Text, TDateTime& Value, const TFormatSettings& Settings);

}  // namespace orv
