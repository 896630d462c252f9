#pragma once
// The recordset file: a dataset's columns and records as SaveToFile writes them and
// LoadFromFile reads them back, every value with its exact type.
//
//   "ORVRSET" 0x01                      signature and version
//   u32 column count, then per column:  text name, u8 field type, i32 size, u8 flags
//                                       (bit 0 required, bit 1 read-only)
//   u32 record count, then per record one value per column:
//     u8 kind (the Variant type code; 0xFF for a byte array; 8 for every string kind, with a
//     byte telling which), then its payload: none (Empty, Null), u8 (Boolean), 4 bytes (a
//     Single), 8 bytes (other numbers, dates, Currency as its scaled integer), text (strings),
//     u32 length and the bytes (byte arrays)
// Each value has one way of being written, so a file that reads writes back byte for byte.
// Integers are little-endian; a text is a u32 count of UTF-16 code units and the units, so
// that any string comes back unit for unit.

#include "platform/data/dataset.h"

#include <QByteArray>
#include <vector>

namespace orv {

struct TRecordsetContents {
  std::vector<TColumnInfo> Columns;
  TRecordStore Records;
};

// EADOError "Cannot save a value of type %d" for a value no column type holds (objects,
// arrays other than byte arrays).
QByteArray WriteRecordset(const std::vector<TColumnInfo>& Columns, const TRecordStore& Records);
// EADOError "Invalid recordset file: %s" for bytes that are not such a file, whole and
// nothing after it.
TRecordsetContents ReadRecordset(QByteArrayView Bytes);

// A decimal column's value read as its exact text becomes a decimal again; false for a text
// that is no number.
bool SettleDecimal(TFieldType Type, Variant& Value);

}  // namespace orv
