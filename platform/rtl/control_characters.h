#pragma once
// Messages that quote outside text (an NC line, a name from a damaged compiled script) go to a
// terminal or the screen, where an escape sequence in them would act: clear the terminal, set
// its title.

#include "platform/rtl/types.h"

namespace orv {

// The text with its control characters (C0, DEL and C1) quoted visibly as "\x1B", line ends
// ("\n", "\r\n") and tabs excepted, and each backslash doubled ("\\"), so that the quoting
// reads one way only.
String QuoteControlCharacters(const String& AText);

}  // namespace orv
