#pragma once
// The VBScript-style routine library: conversions, tests, text, date and number routines,
// message and input boxes, array routines and object creation after the VBScript run-time
// functions, with their constants. Scripts load it with "uses VBScript"; a host may add it to a
// scripter directly. Added after the system library, its routines win a name clash (Int rounds
// down here, toward zero there).

#include "source/core/script_library.h"

namespace orv {

class TatVBScriptLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatVBScriptLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("VBScript"); }

  void Init() override;
};

}  // namespace orv
