#pragma once
// A line kept as its file has it: its bytes in the file's encoding, where the text it shows
// cannot give them back (tabs shown as blanks, bytes that are no character of the encoding).
// When such a line is changed, what the change leaves alone keeps its bytes.

#include "platform/rtl/textcodec.h"

#include <QByteArrayView>
#include <QStringView>

namespace orv {

// Old's bytes once the text it shows became NewShown. The pieces of Old (characters, tabs and
// bytes that are no character) that the change leaves at the start and at the end keep their
// bytes, and so do the pieces between that the encoding could not give back when NewShown
// still has them in the same order; all else of NewShown is encoded anew. TabSize >= 0: Old
// shows each tab as that many blanks; -1: as a tab.
QByteArray EditedLineBytes(QByteArrayView Old, TTextEncoding Encoding, int TabSize,
                           QStringView NewShown);

}  // namespace orv
