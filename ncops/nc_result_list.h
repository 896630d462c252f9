#pragma once
// TNCResultList: the result list of the run commands, a string list that keeps its lines in two
// pooled buffers (8-bit for lines whose characters all fit in Latin-1, which NC text always
// does, 16-bit for the rest) with one offset record per line. A filter run adds a line per NC
// line; a string allocation per kept line would grow the heap by a million small blocks between
// the script's temporaries, and touching them costs more than the script itself.
//
// Replacing or deleting a line leaves its old text in the pool as waste; the pools are compacted
// when the waste outgrows the text in use, so replacing stays amortised O(length).

#include "platform/classes/strings.h"
#include "platform/rtl/bulk_memory.h"

#include <cstddef>
#include <functional>
#include <vector>

class QByteArray;

namespace orv {

class TNCResultList : public TStrings {
  ORV_CLASS(TNCResultList, TStrings)
public:
  TNCResultList() = default;
  ~TNCResultList() override;

  int Count() const override { return int(FLength.size()); }
  int Add(const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  int Capacity() const override { return int(FLength.capacity()); }
  void SetCapacity(int NewCapacity) override;
  // Room for Chars characters of text, so that a run of known size never regrows the pools.
  void ReserveText(qsizetype Chars);
  // Line Index in UTF-8, appended to Out (no string made on the way).
  void AppendUtf8(int Index, QByteArray& Out) const;
  // Every line in UTF-8 followed by a line feed, handed to AWrite in blocks of about 64 KiB (a
  // longer line comes whole in a block of its own): a million lines written in a few hundred
  // writes, with no string made per line.
  void WriteUtf8Lines(const std::function<void(const char*, size_t)>& AWrite) const;

  // Fired after each change unless inside an update bracket.
  TNotifyEvent OnChange;

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;

private:
  // Where a line's text lies: Offset << 1 | wide, and its length (longer lines are refused, as
  // every script string is).
  struct TSpan {
    uint64_t Where;
    uint32_t Length;
    qsizetype Offset() const { return qsizetype(Where >> 1); }
    bool Wide() const { return Where & 1; }
  };
  TSpan Store(QStringView S);
  void Forget(const TSpan& Span);
  void CompactIfWasteful();
  void Changed();
  TSpan SpanOf(int Index) const { return {FWhere[size_t(Index)], FLength[size_t(Index)]}; }
  void SetSpan(int Index, const TSpan& Span);

  // One record per line in two arrays: 12 bytes a line rather than 16.
  TBulkVector<uint64_t> FWhere;
  TBulkVector<uint32_t> FLength;
  TBulkVector<char> FNarrow;  // Latin-1
  TBulkVector<char16_t> FWide;
  qsizetype FWaste = 0;            // characters of both pools no line refers to
  std::vector<TObject*> FObjects;  // empty until a line gets an object
};

}  // namespace orv
