// Filter texts as scripts and forms give them: parsed, then evaluated against a record of
// every kind of value. The first byte picks the options; the rest is the text as UTF-8.

#include "platform/data/db.h"
#include "platform/data/filterexpr.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TFilterSettings settings{(data[0] & 1) != 0, (data[0] & 2) != 0};
  const String text =
      String::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const Variant values[] = {Variant(QStringLiteral("Bolt")), Variant(5), Variant(2.5),
                            Variant::Null(), Variant(true), Variant::FromDate(45000.5),
                            Variant(static_cast<long long>(1) << 40)};
  try {
    const TDataExpression expression(text);
    expression.Accepts(
        [&](int i) { return values[size_t(i) % std::size(values)]; }, settings);
  } catch (const Exception&) {
    // Malformed texts, and operands of mismatched kinds, are refused with a message.
  }
  return 0;
}
