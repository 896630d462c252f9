// Outside files through the editor's line list loader, each as it comes and behind a UTF-8 and a
// UTF-16 byte-order mark. Besides not crashing: what is loaded saves byte for byte, whatever
// encoding, invalid bytes, odd byte count or mix of line breaks; what is saved loads back to the
// same lines; an edit of one line, with or without an editor attached, saves as the file with
// just the edit's bytes put in, and giving the line its old text back gives back the file;
// with an editor attached the lines show no tabs; and offsets map to positions and back.
#include "platform/rtl/textcodec.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

void Check(bool ACondition) {
  if (!ACondition) std::abort();
}

QStringList LinesOf(const TScrMemoStrings& L) {
  QStringList out;
  for (int i = 0; i < L.Count(); ++i) out << L.Strings(i);
  return out;
}

// Edited is Original with Inserted put in at one place.
bool IsInsertion(const QByteArray& Original, const QByteArray& Edited, const QByteArray& Inserted) {
  if (Edited.size() != Original.size() + Inserted.size()) return false;
  qsizetype head = 0;
  while (head < Original.size() && Original[head] == Edited[head]) ++head;
  qsizetype tail = 0;
  while (tail < Original.size() - head &&
         Original[Original.size() - 1 - tail] == Edited[Edited.size() - 1 - tail])
    ++tail;
  return head + tail == Original.size();
}

// Line Line of List given a word at Where of its text (a script's edit) or at the start of
// what it shows (typing), then its old text back.
void CheckEdit(TScrMemoStrings& List, const QByteArray& Bytes, int Line, qsizetype Where,
               bool Typed) {
  const QByteArray word = EncodeText(u"X9", List.FileFormat().Encoding);
  const String text = List.FileText(Line);
  const String shown = List.Strings(Line);
  if (Typed) {
    List.SetStrings(Line, QStringLiteral("X9") + shown);
  } else {
    qsizetype at = std::min(Where, text.size());
    if (at > 0 && text.at(at - 1).isHighSurrogate()) --at;
    // A stray last byte of UTF-16 stays last.
    if (at > 0 && at == text.size() && Line == List.Count() - 1 && Bytes.size() % 2 == 1 &&
        List.FileFormat().Encoding != teUTF8 && List.FileFormat().Encoding != teWindows1252)
      --at;
    List.SetFileText(Line, text.left(at) + QStringLiteral("X9") + text.mid(at));
  }
  Check(IsInsertion(Bytes, List.SaveToBytes(), word));
  if (Typed) List.SetStrings(Line, shown);
  else List.SetFileText(Line, text);
  Check(List.SaveToBytes() == Bytes);
}

void CheckFile(const QByteArray& Bytes, size_t Seed) {
  TScrMemoStrings first;
  first.LoadFromBytes(Bytes);
  const QByteArray saved = first.SaveToBytes();
  Check(saved == Bytes);
  TScrMemoStrings second;
  second.LoadFromBytes(saved);
  Check(LinesOf(first) == LinesOf(second));

  TScrMemoCore view;
  TScrMemoStrings& shown = *view.Lines();
  shown.LoadFromBytes(Bytes);
  Check(shown.SaveToBytes() == Bytes);
  for (int i = 0; i < shown.Count(); ++i) Check(!shown.Strings(i).contains(u'\t'));

  if (first.Count() > 0) {
    const int line = int(Seed % size_t(first.Count()));
    const qsizetype where = qsizetype(Seed / 7 % 97);
    CheckEdit(first, Bytes, line, where, false);
    CheckEdit(shown, Bytes, line, where, false);
    CheckEdit(shown, Bytes, line, where, true);
  }

  TScrMemoStrings plain;
  plain.LoadFromBytes(Bytes);
  for (int i = shown.Count() - 1; i >= 0; i -= 3) {
    shown.DeleteLineOnly(i);
    plain.Delete(i);
  }
  Check(shown.SaveToBytes() == plain.SaveToBytes());

  const int64_t total = first.TextLength();
  for (int64_t pos = 0; pos < total && pos < 4096; pos += 7) {
    int x, y;
    first.PosFromText(pos, x, y);
    Check(x > first.LineLength(y) || first.TextFromPos(x, y) == pos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  CheckFile(bytes, size);
  CheckFile("\xEF\xBB\xBF" + bytes, size + 1);
  CheckFile("\xFF\xFE" + bytes, size + 2);
  return 0;
}
