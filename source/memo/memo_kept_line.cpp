#include "source/memo/memo_kept_line.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// A piece of the old line as it shows: where its bytes start, its shown text, whether its
// bytes can only come from the piece itself, and whether they can only end the line (a stray
// byte of UTF-16: any unit after it would be read a byte out of step).
struct TShownPiece {
  qsizetype ByteAt;
  QStringView Text;
  bool Kept;
  bool LastOnly;
};

}  // namespace

QByteArray EditedLineBytes(QByteArrayView Old, TTextEncoding Encoding, int TabSize,
                           QStringView NewShown) {
  std::vector<TTextPiece> pieces;
  const String text = DecodeTextPieces(Old, Encoding, nullptr, &pieces);
  const String blanks(std::max(TabSize, 0), u' ');
  std::vector<TShownPiece> shown;
  shown.reserve(pieces.size());
  qsizetype byteAt = 0, textAt = 0;
  for (const TTextPiece& piece : pieces) {
    const QStringView t = QStringView(text).sliced(textAt, piece.Length);
    const bool tab = TabSize >= 0 && t == u"\t";
    shown.push_back({byteAt, tab ? QStringView(blanks) : t, piece.Fallback || tab,
                     piece.Bytes % 2 == 1 && Encoding != teUTF8 && Encoding != teWindows1252});
    byteAt += piece.Bytes;
    textAt += piece.Length;
  }
  const size_t count = shown.size();
  const auto byteOf = [&](size_t i) { return i < count ? shown[i].ByteAt : Old.size(); };

  // The pieces the change leaves at the start, then those at the end.
  size_t first = 0;
  qsizetype from = 0;
  const auto keptAt = [&](size_t i, qsizetype at) {
    return !shown[i].LastOnly || at + shown[i].Text.size() == NewShown.size();
  };
  while (first < count && NewShown.sliced(from).startsWith(shown[first].Text) &&
         keptAt(first, from))
    from += shown[first++].Text.size();
  size_t last = count;
  qsizetype to = NewShown.size();
  while (last > first && to - shown[last - 1].Text.size() >= from &&
         NewShown.first(to).endsWith(shown[last - 1].Text))
    to -= shown[--last].Text.size();

  QByteArray out;
  out.reserve(Old.size() + NewShown.size() - (to - from));
  out.append(Old.first(byteOf(first)));
  const QStringView middle = NewShown.first(to);
  qsizetype at = from;
  for (size_t i = first; i < last; ++i) {
    if (!shown[i].Kept) continue;
    const qsizetype found = middle.indexOf(shown[i].Text, at);
    if (found < 0 || !keptAt(i, found)) continue;
    out += EncodeText(middle.sliced(at, found - at), Encoding);
    out.append(Old.sliced(shown[i].ByteAt, byteOf(i + 1) - shown[i].ByteAt));
    at = found + shown[i].Text.size();
  }
  out += EncodeText(middle.sliced(at), Encoding);
  out.append(Old.sliced(byteOf(last)));
  return out;
}

}  // namespace orv
