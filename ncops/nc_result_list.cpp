/*
 * Keeps many strings as slices of two shared buffers, one of 8-bit and one of 16-bit characters,
 * with a record per line telling where its slice lies. Store appends text and returns its record,
 * and Forget gives a slice up, either shrinking the buffer or counting the slice as waste.
 * CompactIfWasteful later rebuilds both buffers from the records. The record arrays must stay
 * equally long, and the object array is either empty or just as long. Changes end in Changed,
 * after the structure is consistent again.
 */
#include "ncops/nc_result_list.h"

#include "platform/rtl/variant.h"

#include <QByteArray>

#include <cstring>

namespace orv {

ORV_IMPLEMENT_CLASS(TNCResultList, "Classes")

namespace {

// Compacting copies the text in use, so it waits until the waste is at least as large; the
// floor keeps small lists from compacting on every change.
constexpr qsizetype CompactFloor = 64 * 1024;

}  // namespace

TNCResultList::~TNCResultList() = default;

// Copies into the narrow pool in the hope that the text fits, gathering all character bits in one
// pass. "é" (0xE9) leaves any below 0x100 and stays narrow; "€" (0x20AC) does not, and the whole
// string goes to the wide pool.
TNCResultList::TSpan TNCResultList::Store(QStringView S) {
  CheckStringLength(S.size());
  const auto* p = reinterpret_cast<const char16_t*>(S.utf16());
  const qsizetype n = S.size();
  const size_t at = FNarrow.size();
  FNarrow.resize(at + size_t(n));
  char* d = FNarrow.data() + at;
  char16_t any = 0;
  for (qsizetype i = 0; i < n; ++i) {
    any |= p[i];
    d[i] = char(p[i]);
  }
  // The lowest bit names the pool: offset 5 becomes 10 in the narrow pool and 11 in the wide one.
  if (any < 0x100) return {uint64_t(at) << 1, uint32_t(n)};
  // Takes back the truncated copy, so a wide line leaves no trace in the narrow pool.
  FNarrow.resize(at);
  const size_t wideAt = FWide.size();
  FWide.insert(FWide.end(), p, p + n);
  return {uint64_t(wideAt) << 1 | 1, uint32_t(n)};
}

void TNCResultList::Forget(const TSpan& Span) {
  // The text at the end of its pool goes back to the pool, so that extending the last line
  // (the Output routine) leaves no waste behind.
  const size_t end = size_t(Span.Offset()) + Span.Length;
  if (Span.Wide() && end == FWide.size())
    FWide.resize(size_t(Span.Offset()));
  else if (!Span.Wide() && end == FNarrow.size())
    FNarrow.resize(size_t(Span.Offset()));
  else
    FWaste += Span.Length;
}

void TNCResultList::SetSpan(int Index, const TSpan& Span) {
  FWhere[size_t(Index)] = Span.Where;
  FLength[size_t(Index)] = Span.Length;
}

void TNCResultList::CompactIfWasteful() {
  const qsizetype total = qsizetype(FNarrow.size() + FWide.size());
  // With 200,000 characters held, compacting starts once 100,000 of them are waste. Below 65,536
  // wasted characters nothing is moved, however little text is in use.
  if (FWaste < CompactFloor || FWaste < total - FWaste) return;
  size_t narrowInUse = 0, wideInUse = 0;
  for (int i = 0; i < Count(); ++i)
    (SpanOf(i).Wide() ? wideInUse : narrowInUse) += FLength[size_t(i)];
  TBulkVector<char> narrow;
  TBulkVector<char16_t> wide;
  narrow.reserve(narrowInUse);
  wide.reserve(wideInUse);
  for (int i = 0; i < Count(); ++i) {
    // A copy of the old record, taken before FWhere is overwritten below; its offset is still
    // needed to find the text in the old pool.
    const TSpan span = SpanOf(i);
    const size_t from = size_t(span.Offset());
    if (span.Wide()) {
      FWhere[size_t(i)] = uint64_t(wide.size()) << 1 | 1;
      wide.insert(wide.end(), FWide.begin() + from, FWide.begin() + from + span.Length);
    } else {
      FWhere[size_t(i)] = uint64_t(narrow.size()) << 1;
      narrow.insert(narrow.end(), FNarrow.begin() + from, FNarrow.begin() + from + span.Length);
    }
  }
  FNarrow.swap(narrow);
  FWide.swap(wide);
  FWaste = 0;
}

void TNCResultList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

int TNCResultList::Add(const String& S) {
  // Stored before any record is added, so a string refused for its length leaves the list as it
  // was.
  const TSpan span = Store(S);
  FWhere.push_back(span.Where);
  FLength.push_back(span.Length);
  if (!FObjects.empty()) FObjects.push_back(nullptr);
  Changed();
  return Count() - 1;
}

void TNCResultList::Insert(int Index, const String& S) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) IndexError(Index);
  const TSpan span = Store(S);
  FWhere.insert(FWhere.begin() + Index, span.Where);
  FLength.insert(FLength.begin() + Index, span.Length);
  if (!FObjects.empty()) FObjects.insert(FObjects.begin() + Index, nullptr);
  Changed();
}

void TNCResultList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Forget(SpanOf(Index));
  FWhere.erase(FWhere.begin() + Index);
  FLength.erase(FLength.begin() + Index);
  if (!FObjects.empty()) FObjects.erase(FObjects.begin() + Index);
  // Must follow the erasing: compacting copies whatever the records still name, and would
  // otherwise keep the deleted line's text.
  CompactIfWasteful();
  Changed();
}

void TNCResultList::Clear() {
  // Clearing a list that holds nothing fires no change event and keeps reserved capacity.
  if (FLength.empty() && FNarrow.empty() && FWide.empty()) return;
  // Gives the memory back: one large run must not keep its pools for the small ones after it.
  TBulkVector<uint64_t>().swap(FWhere);
  TBulkVector<uint32_t>().swap(FLength);
  TBulkVector<char>().swap(FNarrow);
  TBulkVector<char16_t>().swap(FWide);
  std::vector<TObject*>().swap(FObjects);
  FWaste = 0;
  Changed();
}

void TNCResultList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) Error("List capacity out of bounds (%d)", NewCapacity);
  FWhere.reserve(size_t(NewCapacity));
  FLength.reserve(size_t(NewCapacity));
}

void TNCResultList::ReserveText(qsizetype Chars) {
  // Reserves the narrow pool only; wide text still grows its own pool as needed.
  if (Chars > 0) FNarrow.reserve(size_t(Chars));
}

void TNCResultList::AppendUtf8(int Index, QByteArray& Out) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  const TSpan span = SpanOf(Index);
  if (span.Wide()) {
    Out += QStringView(FWide.data() + span.Offset(), span.Length).toUtf8();
    return;
  }
  const char* p = FNarrow.data() + span.Offset();
  unsigned char any = 0;
  for (uint32_t i = 0; i < span.Length; ++i) any |= static_cast<unsigned char>(p[i]);
  // Pure ASCII is the same in UTF-8 and can be appended as it is.
  if (any < 0x80) Out.append(p, span.Length);
  else Out += QString::fromLatin1(p, span.Length).toUtf8();
}

void TNCResultList::WriteUtf8Lines(
    const std::function<void(const char*, size_t)>& AWrite) const {
  constexpr size_t BlockSize = size_t(1) << 16;
  std::vector<char> block(BlockSize);
  size_t used = 0;
  QByteArray wide;
  for (int i = 0; i < Count(); ++i) {
    const TSpan span = SpanOf(i);
    const size_t n = span.Length;
    if (span.Wide())
      wide = QStringView(FWide.data() + span.Offset(), qsizetype(n)).toUtf8();
    // A Latin-1 character takes at most two bytes in UTF-8.
    const size_t need = (span.Wide() ? size_t(wide.size()) : 2 * n) + 1;
    // The block is written out when the next line might not fit, judged by its worst case. A
    // Latin-1 line of 40,000 characters needs up to 80,001 bytes, so the block is emptied and then
    // enlarged.
    if (used + need > block.size()) {
      if (used > 0) AWrite(block.data(), used);
      used = 0;
      if (need > block.size()) block.resize(need);
    }
    char* d = block.data() + used;
    // An empty line may have no pool behind it: memcpy takes no null pointer, even for nothing.
    if (n > 0 && span.Wide()) {
      std::memcpy(d, wide.constData(), size_t(wide.size()));
      d += wide.size();
    } else if (n > 0) {
      const char* p = FNarrow.data() + span.Offset();
      unsigned char any = 0;
      for (size_t k = 0; k < n; ++k) any |= static_cast<unsigned char>(p[k]);
      if (any < 0x80) {
        std::memcpy(d, p, n);
        d += n;
      } else {
        for (size_t k = 0; k < n; ++k) {
          const auto c = static_cast<unsigned char>(p[k]);
          // Characters from 0x80 up become two bytes: 0xE9 gives 0xC3 and 0xA9.
          if (c < 0x80) {
            *d++ = char(c);
          } else {
            *d++ = char(0xC0 | c >> 6);
            *d++ = char(0x80 | (c & 0x3F));
          }
        }
      }
    }
    *d++ = '\n';
    used = size_t(d - block.data());
  }
  if (used > 0) AWrite(block.data(), used);
}

String TNCResultList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  const TSpan span = SpanOf(Index);
  if (span.Wide())
    return String(reinterpret_cast<const QChar*>(FWide.data() + span.Offset()), span.Length);
  return String::fromLatin1(FNarrow.data() + span.Offset(), span.Length);
}

void TNCResultList::Put(int Index, const String& S) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  CheckStringLength(S.size());  // before the old text is given up
  // Forgetting first lets a replaced last line be written over its own old place when it lies at
  // the end of its pool.
  Forget(SpanOf(Index));
  SetSpan(Index, Store(S));
  CompactIfWasteful();
  Changed();
}

TObject* TNCResultList::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FObjects.empty() ? nullptr : FObjects[size_t(Index)];
}

void TNCResultList::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  if (FObjects.empty()) {
    // Setting null where no line has an object changes nothing, so the array is not created and no
    // event fires.
    if (!AObject) return;
    FObjects.resize(FLength.size(), nullptr);
  }
  FObjects[size_t(Index)] = AObject;
  Changed();
}

}  // namespace orv
