#pragma once
// The system routine library: the string, number, date, variant, dialog, automation, file and
// math routines every scripter has without a uses clause, the last run-time exception as five
// read-only properties, and Create and Free on every object.

#include "source/core/script_library.h"

namespace orv {

class TatSystemLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatSystemLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("General"); }

  void Init() override;
};

// Puts the system library (loaded with every scripter) and the VBScript-style library (loaded
// by "uses VBScript") into the global library list, once. Their units call it while the program
// starts; a host that links the libraries statically calls it before creating a scripter, so
// that the linker keeps them.
void RegisterRoutineLibraries();

}  // namespace orv
