#include "source/memo/memo_kept_line.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// A piece of the old line as it shows: where its bytes start, its shown text, and whether its
// bytes can only come from the piece itself.
struct TShownPiece {
  qsizetype ByteAt;
  QStringView Text;
  bool Kept;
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
    shown.push_back({byteAt, tab ? QStringView(blanks) : t, piece.Fallback || tab});
    byteAt += piece.Bytes;
    textAt += piece.Length;
  }
  const size_t count = shown.size();
  const auto byteOf = [&](size_t i) { return i < count ? shown[i].ByteAt : Old.size(); };

  // The pieces the change leaves at the start, then those at the end.
  size_t first = 0;
  qsizetype from = 0;
  while (first < count && NewShown.sliced(from).startsWith(shown[first].Text))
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
    if (found < 0) continue;
    out += EncodeText(middle.sliced(at, found - at), Encoding);
    out.append(Old.sliced(shown[i].ByteAt, byteOf(i + 1) - shown[i].ByteAt));
    at = found + shown[i].Text.size();
  }
  out += EncodeText(middle.sliced(at), Encoding);
  out.append(Old.sliced(byteOf(last)));
  return out;
}

}  // namespace orv
