// Outside text as an edit mask (up to the first line break) and a text to fit to it (the rest).
// Besides not crashing: the edit text always has one character per position, formatting it
// again changes nothing, the text is never longer than the mask, and the Qt mask made of it is
// never longer than it can be.
#include "platform/gui/editmask.h"
#include "platform/rtl/textcodec.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String input =
      DecodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))).Text;
  const qsizetype cut = input.indexOf(u'\n');
  const String maskText = cut < 0 ? input : input.left(cut);
  const String text = cut < 0 ? String() : input.mid(cut + 1);

  const TEditMask mask(maskText);
  const String edit = mask.EditTextFor(text);
  if (edit.size() != mask.Length()) abort();
  if (mask.NormalizeEditText(edit) != edit) abort();
  if (mask.TextFor(edit).size() > mask.Length()) abort();
  const int missing = mask.FirstMissing(edit);
  if (missing >= mask.Length()) abort();
  if (mask.QtInputMask().size() > 3 * mask.Length() + 2) abort();
  (void)mask.NormalizeEditText(text);
  for (int i = 0; i < mask.Length() && i < text.size(); ++i) (void)mask.Accept(i, text[i]);
  return 0;
}
