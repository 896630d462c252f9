#pragma once
// The two encodings of a form stream, shared by the form designer and the IDE engine's form
// files: the platform's binary component stream and its text form ("object Form1: TForm1 ...").

#include "platform/classes/typinfo.h"

namespace orv {

ORV_ENUM(TDFMFormat, dfmBinary, dfmText)

}  // namespace orv
