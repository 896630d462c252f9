/*
 * Stores records in fixed rows and keeps their order apart from them. FOrder maps a position to a
 * row, so inserting, erasing and sorting shift row numbers and never the values themselves.
 * FPositions is the reverse map, dropped by changes in the middle and rebuilt by RecordOfRow on
 * demand. Erased rows wait in FFreeRows for NewRow to hand out again.
 */
#include "platform/data/record_store.h"

#include <algorithm>

namespace orv {

void TRecordStore::Reset(int AColumns) {
  FColumns = AColumns;
  FRows = 0;
  FBlocks.clear();
  FOrder.clear();
  FFreeRows.clear();
  FPositions.clear();
}

TRecordValues TRecordStore::Copy(int ARecord) const {
  const Variant* values = Values(ARecord);
  return TRecordValues(values, values + FColumns);
}

int TRecordStore::RecordOfRow(int ARow) const {
  if (ARow < 0 || ARow >= FRows) return -1;
  if (FPositions.empty()) {
    // Rows that no record uses keep the -1, so an erased row is reported as gone until it is
    // reused.
    FPositions.assign(size_t(FRows), -1);
    for (size_t i = 0; i < FOrder.size(); ++i) FPositions[size_t(FOrder[i])] = int(i);
  }
  return FPositions[size_t(ARow)];
}

int TRecordStore::NewRow() {
  if (!FFreeRows.empty()) {
    const int row = FFreeRows.back();
    FFreeRows.pop_back();
    return row;
  }
  // Row 4096 opens the second block at offset 0. Blocks already made do not move, so value
  // pointers survive later appends. At least one value per row is allocated, even without columns.
  if (FRows % BlockRows == 0)
    FBlocks.push_back(std::make_unique<Variant[]>(size_t(BlockRows) * std::max(FColumns, 1)));
  return FRows++;
}

Variant* TRecordStore::Append() {
  const int row = NewRow();
  FOrder.push_back(row);
  // A last record moves no other: the lookup takes it in.
  if (!FPositions.empty()) {
    FPositions.resize(size_t(FRows), -1);
    FPositions[size_t(row)] = int(FOrder.size()) - 1;
  }
  return RowValues(row);
}

void TRecordStore::Insert(int ARecord, TRecordValues&& AValues) {
  const int row = NewRow();
  FOrder.insert(FOrder.begin() + ARecord, row);
  // Every later record has moved up by one, so the lookup no longer holds.
  FPositions.clear();
  Assign(ARecord, std::move(AValues));
}

void TRecordStore::Assign(int ARecord, TRecordValues&& AValues) {
  Variant* values = Values(ARecord);
  for (int i = 0; i < FColumns; ++i)
    values[i] = i < int(AValues.size()) ? std::move(AValues[size_t(i)]) : Variant();
}

void TRecordStore::Erase(int ARecord) {
  const int row = FOrder[size_t(ARecord)];
  Variant* values = RowValues(row);
  // Emptied now because Append hands a reused row out without clearing it.
  for (int i = 0; i < FColumns; ++i) values[i] = Variant();
  FOrder.erase(FOrder.begin() + ARecord);
  FPositions.clear();
  FFreeRows.push_back(row);
}

int TRecordStore::Sort(const std::vector<std::pair<int, bool>>& Columns, int Follow) {
  // The record is remembered by its row, which sorting leaves unchanged, and found again by it
  // afterwards.
  const int followed = Follow >= 0 ? FOrder[size_t(Follow)] : -1;
  auto less = [&](int ra, int rb) {
    const Variant* a = RowValues(ra);
    const Variant* b = RowValues(rb);
    for (const auto& [column, descending] : Columns) {
      const bool aNull = VarIsNull(a[column]) || VarIsClear(a[column]);
      const bool bNull = VarIsNull(b[column]) || VarIsClear(b[column]);
      int order;
      if (aNull || bNull) {
        // Null against a value gives 0 - 1 = -1, so it sorts first, or last when descending; two
        // Nulls give 0 and the next column decides.
        order = int(bNull) - int(aNull);
      } else {
        const TVariantRelationship rel = VarCompareValue(a[column], b[column]);
        order = rel == vrLessThan ? -1 : (rel == vrGreaterThan ? 1 : 0);
      }
      if (order != 0) return descending ? order > 0 : order < 0;
    }
    return false;
  };
  std::stable_sort(FOrder.begin(), FOrder.end(), less);
  FPositions.clear();
  if (followed < 0) return -1;
  return int(std::find(FOrder.begin(), FOrder.end(), followed) - FOrder.begin());
}

}  // namespace orv
