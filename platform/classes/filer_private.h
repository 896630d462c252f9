#pragma once
// Helpers shared by the filer's sources; not part of its interface.

#include "platform/rtl/types.h"

#include <QByteArray>

namespace orv::filer_detail {

// 8-bit text in the system code page: UTF-8, or Windows-1252 when the bytes are not valid UTF-8
// (older files), so that no byte is lost.
String DecodeSystemText(const QByteArray& bytes);
// A text file's content: by its byte-order mark (UTF-8, UTF-16 LE/BE), else as system text.
String DecodeTextFile(const QByteArray& bytes);

}  // namespace orv::filer_detail
