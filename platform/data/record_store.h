#pragma once
// TRecordStore: the records of an open dataset as rows of one column count in large blocks of
// values, so that reading a million rows makes a few hundred allocations, not a million. A
// record keeps its row while others come and go; an order list gives the records' order.

#include "platform/rtl/variant.h"

#include <memory>
#include <utility>
#include <vector>

namespace orv {

using TRecordValues = std::vector<Variant>;

class TRecordStore {
public:
  // Empties the store for records of AColumns values.
  void Reset(int AColumns);
  int Columns() const { return FColumns; }
  int Count() const { return int(FOrder.size()); }

  // The values of the record at the position in order (Columns() of them).
  Variant* Values(int ARecord) { return RowValues(FOrder[size_t(ARecord)]); }
  const Variant* Values(int ARecord) const {
    return const_cast<TRecordStore*>(this)->Values(ARecord);
  }
  TRecordValues Copy(int ARecord) const;
  // The row that holds the record's values: it names the record for as long as the record
  // exists, whatever comes and goes around it. RecordOfRow gives its position (-1: none).
  int RowOf(int ARecord) const { return FOrder[size_t(ARecord)]; }
  // Through a lookup made again after records were put in, taken out or sorted.
  int RecordOfRow(int ARow) const;

  // A new last record of empty values; its values to fill in.
  Variant* Append();
  // Puts a record at the position (Count() for last).
  void Insert(int ARecord, TRecordValues&& AValues);
  void Assign(int ARecord, TRecordValues&& AValues);
  void Erase(int ARecord);
  // Orders the records by the columns (each descending when its flag says so; Null is the
  // lowest value, and records that compare equal keep their order) and returns where the record at Follow
  // (-1: none) went.
  int Sort(const std::vector<std::pair<int, bool>>& Columns, int Follow);

private:
  static constexpr int BlockRows = 4096;
  Variant* RowValues(int ARow) {
    return FBlocks[size_t(ARow / BlockRows)].get() + size_t(ARow % BlockRows) * FColumns;
  }
  int NewRow();

  int FColumns = 0;
  int FRows = 0;
  std::vector<std::unique_ptr<Variant[]>> FBlocks;
  std::vector<int> FOrder;
  // Rows of erased records, taken again first.
  std::vector<int> FFreeRows;
  // The position of each row's record (-1: none); empty while it needs to be made again.
  mutable std::vector<int> FPositions;
};

}  // namespace orv
