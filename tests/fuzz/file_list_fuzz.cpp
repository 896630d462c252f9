// Outside text as file names, file-list filters and typed spreadsheet cells. The natural order
// must be a consistent order (sorting relies on it), wildcard matching must end quickly on any
// pattern, and a typed cell must give a value whose text is what was typed or a number.
#include "ncops/nc_folder_list.h"
#include "ncops/nc_spreadsheet.h"
#include "platform/rtl/textcodec.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text =
      DecodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))).Text;
  const QStringList parts = text.split(u'\n');
  const String a = parts.value(0), b = parts.value(1), c = parts.value(2);

  const int ab = CompareNatural(a, b);
  if (ab != -CompareNatural(b, a)) abort();
  if ((ab == 0) != (a == b)) abort();
  if (CompareNatural(a, a) != 0) abort();
  if (ab < 0 && CompareNatural(b, c) < 0 && CompareNatural(a, c) >= 0) abort();

  // A name matches a filter made of itself, in upper case too when it is ASCII.
  MatchesFileFilter(a, b);
  if (!a.contains(u';') && !a.contains(u'*') && !a.contains(u'?') && !a.trimmed().isEmpty() &&
      a == a.trimmed()) {
    if (!MatchesFileFilter(a, a)) abort();
    bool ascii = true;
    for (QChar ch : a) ascii = ascii && ch.unicode() < 128;
    if (ascii && !MatchesFileFilter(a.toUpper(), a)) abort();
  }

  const Variant value = TypedCellValue(a);
  if (value.VType() == varUString && !a.endsWith(VarToStr(value))) abort();
  return 0;
}
