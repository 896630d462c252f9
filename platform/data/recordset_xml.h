#pragma once
// The recordset as XML, the other format SaveToFile writes (pfXML) and LoadFromFile reads:
//
//   <recordset version="1">
//     <columns><column name="id" type="ftInteger" size="0" precision="0" required="1"
//              readonly="0"/>...</columns>
//     <rows><row><v t="integer">1</v><v t="null"/>...</row>...</rows>
//   </recordset>
//
// A value's t names its exact kind (empty, null, boolean, smallint, integer, shortint, byte,
// word, longword, int64, uint64, single, double, date, currency, olestr, string, ustring,
// bytes); numbers are written so that they read back bit for bit (dates as their day
// numbers, currencies as their scaled integers), byte arrays in base64, and texts as they are
// unless XML cannot carry them (control characters, carriage returns, surrogates): those go as
// the base64 of their UTF-16LE units, with enc="utf16".

#include "platform/data/recordset_file.h"

namespace orv {

// EADOError "Cannot save a value of type %d" as WriteRecordset.
QByteArray WriteRecordsetXml(const std::vector<TColumnInfo>& Columns, const TRecordStore& Records);
// EADOError "Invalid recordset file: %s" for XML that is not such a recordset.
TRecordsetContents ReadRecordsetXml(QByteArrayView Bytes);
// Whether the bytes are XML rather than the binary recordset file.
bool IsRecordsetXml(QByteArrayView Bytes);

}  // namespace orv
