#pragma once
// TIDEProgram: what build/bin/ide sets up, for the program and for tests that drive the IDE in
// their own process: the script languages and libraries on the GUI machine, an IDE scripter
// and engine with the host's file kinds (.psc, .bsc, .sfm, .ssproj; the engine registers the
// standard palette pages itself), and the dialog component that opens the IDE window.
//
//   TIDEProgram program;
//   program.Open(fileName);      // a project, or a script in a new project; "" a new project
//   program.Dialog()->Execute();

#include "platform/rtl/types.h"

#include <memory>

namespace orv {

class TIDEDialog;
class TIDEEngine;
class TIDEScripter;

class TIDEProgram {
public:
  // ABasePath: the folder new units are saved in first (the current folder when empty).
  explicit TIDEProgram(const String& ABasePath = String());
  ~TIDEProgram();

  TIDEEngine* Engine() const { return FEngine.get(); }
  TIDEScripter* Scripter() const { return FScripter.get(); }
  TIDEDialog* Dialog() const { return FDialog.get(); }

  // A project file (by the project extension) is opened; any other file is opened as a
  // script in a new project; an empty name leaves a new, empty project (the window gives it
  // its main units when it shows). EIDEException or the file's error when it cannot be read.
  void Open(const String& AFileName);

private:
  std::unique_ptr<TIDEScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  std::unique_ptr<TIDEDialog> FDialog;
};

// The languages, libraries and GUI machine, once per process.
void InitializeIDEProgram();

}  // namespace orv
