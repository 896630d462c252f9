// Filter expressions: the input is a pattern and a value separated by the first newline. Besides
// not crashing: a prepared expression answers as a fresh one, a lone "*" matches every value, a
// pattern without operators or wildcards matches itself, and a readable date reads the same
// twice.
#include "source/memo/memo_filter.h"

#include "platform/rtl/sysutils.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long inputs only repeat what short ones show, at quadratic cost.
  if (size > 2048) return 0;
  const String text = String::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype cut = text.indexOf(u'\n');
  const String pattern = cut < 0 ? text : text.left(cut);
  const String value = cut < 0 ? String() : text.mid(cut + 1);

  TFormatSettings settings = TFormatSettings::Default();
  MatchFilterExpression(pattern, value, false, settings);
  MatchFilterExpression(pattern, value, true, settings);
  settings.DecimalSeparator = u',';
  settings.ThousandSeparator = u'.';
  settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  settings.DateSeparator = u'.';
  MatchExpression(pattern, value, settings);

  // A prepared expression answers as a fresh one, whatever it matched before.
  TMemoFilterExpression prepared(pattern, true, settings);
  prepared.Matches(value + value);
  if (prepared.Matches(value) != MatchExpression(pattern, value, settings)) abort();

  if (!MatchExpression(QStringLiteral("*"), value, settings)) abort();
  static const QString special = QStringLiteral("><!^&*?\"");
  bool plain = true;
  for (QChar c : pattern) plain = plain && !special.contains(c);
  if (plain && !MatchExpression(pattern, pattern, settings)) abort();

  TDateTime first = 0, second = 0;
  if (ParseDateTimeText(value, first, settings) &&
      (!ParseDateTimeText(value, second, settings) || first != second))
    abort();
  return 0;
}
