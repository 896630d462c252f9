// Outside files through the editor's line list loader. Besides not crashing: what is saved
// loads back to the same lines and saves to the same bytes, a file of valid text saves byte for
// byte whatever line breaks it mixes, and offsets map to positions and back. With an editor
// attached the lines show no tabs, yet save as without one, also once lines have gone.
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

QStringList LinesOf(const TScrMemoStrings& L) {
  QStringList out;
  for (int i = 0; i < L.Count(); ++i) out << L.Strings(i);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TScrMemoStrings first;
  first.LoadFromBytes(bytes);
  const QByteArray saved = first.SaveToBytes();
  TScrMemoStrings second;
  second.LoadFromBytes(saved);
  if (LinesOf(first) != LinesOf(second)) abort();
  if (second.SaveToBytes() != saved) abort();

  // No byte-order mark, valid UTF-8: exactly the bytes loaded, each line with its own break.
  const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                      bytes.startsWith("\xFE\xFF");
  if (!marked && saved != bytes && QByteArrayView(bytes).isValidUtf8()) abort();

  TScrMemoCore view;
  TScrMemoStrings& shown = *view.Lines();
  shown.LoadFromBytes(bytes);
  if (shown.SaveToBytes() != saved) abort();
  for (int i = 0; i < shown.Count(); ++i)
    if (shown.Strings(i).contains(u'\t')) abort();
  TScrMemoStrings plain;
  plain.LoadFromBytes(bytes);
  for (int i = shown.Count() - 1; i >= 0; i -= 3) {
    shown.DeleteLineOnly(i);
    plain.Delete(i);
  }
  if (shown.SaveToBytes() != plain.SaveToBytes()) abort();

  const int64_t total = first.TextLength();
  for (int64_t pos = 0; pos < total && pos < 4096; pos += 7) {
    int x, y;
    first.PosFromText(pos, x, y);
    if (x <= first.LineLength(y) && first.TextFromPos(x, y) != pos) abort();
  }
  return 0;
}
