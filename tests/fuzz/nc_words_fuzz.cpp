// NC lines of any content through the word operations, the expression evaluator and rotation.
// A conversion error (Scale and Offset of a number that is not plain) and an overflow of the
// evaluator are the only exceptions they may raise.

#include "ncops/nc_numbers.h"
#include "ncops/nc_rotation.h"
#include "ncops/nc_words.h"
#include "platform/rtl/exceptions.h"

#include <cstddef>
#include <cstdint>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > 4096) return 0;
  const String line = QString::fromLatin1(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const String address = line.left(2).trimmed();
  const double value = ASize ? double(AData[0]) - 100.5 : 0;
  try {
    EvaluateExpression(line);
    GetAddressValue(QStringLiteral("X"), line);
    GetAddressValue(address, line);
    HasAddress_S(address, line);
    StripSpaces_S(line);
    AddSpaces_S(line);
    Remove_S(address, line);
    ReplaceValue_S(address, value, line);
    for (int format : {0, 1, 5, 204, 402, 905})
      ChangeV_S(QStringLiteral("X"), value, -value, format, line);
    Rotate_S(value, line);
    FormatNumber(value * 1e-7);
    FormatGeneralWord(value * 1e15);
  } catch (const EOverflow&) {
  }
  for (auto edit : {Scale_S, Offset_S}) {
    try {
      edit(QStringLiteral("X"), value, line);
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
