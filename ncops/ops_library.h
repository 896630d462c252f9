#pragma once
// TatOrvantisOpsLibrary ("OrvantisOps"): the NC operations as one script library, loaded into
// every scripter automatically, so that every Pascal or Basic script calls them by their bare
// names. Its wrappers read the arguments from the machine, call the operations of
// nc_operations.h, nc_words.h and nc_rotation.h, and hand the results back.

#include "source/core/script_library.h"

namespace orv {

class TatOrvantisOpsLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatOrvantisOpsLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("OrvantisOps"); }

  void Init() override;
};

// Registers the library as loaded automatically (once; every later scripter gets it).
void RegisterOrvantisOpsLibrary();

}  // namespace orv
