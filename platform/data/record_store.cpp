#include "platform/data/record_store.h"

#include <algorithm>

namespace orv {

void TRecordStore::Reset(int AColumns) {
  FColumns = AColumns;
  FRows = 0;
  FBlocks.clear();
  FOrder.clear();
  FFreeRows.clear();
}

TRecordValues TRecordStore::Copy(int ARecord) const {
  const Variant* values = Values(ARecord);
  return TRecordValues(values, values + FColumns);
}

int TRecordStore::NewRow() {
  if (!FFreeRows.empty()) {
    const int row = FFreeRows.back();
    FFreeRows.pop_back();
    return row;
  }
  if (FRows % BlockRows == 0)
    FBlocks.push_back(std::make_unique<Variant[]>(size_t(BlockRows) * std::max(FColumns, 1)));
  return FRows++;
}

Variant* TRecordStore::Append() {
  const int row = NewRow();
  FOrder.push_back(row);
  return RowValues(row);
}

void TRecordStore::Insert(int ARecord, TRecordValues&& AValues) {
  const int row = NewRow();
  FOrder.insert(FOrder.begin() + ARecord, row);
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
  for (int i = 0; i < FColumns; ++i) values[i] = Variant();
  FOrder.erase(FOrder.begin() + ARecord);
  FFreeRows.push_back(row);
}

}  // namespace orv
