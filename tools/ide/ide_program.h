#pragma once
// TIDEProgram: what build/bin/ide sets up, for the program and for tests that drive the IDE in
// their own process: the script languages and libraries on the GUI machine, an IDE scripter
// whose runs keep the window answering, an engine with the host's file kinds (.psc, .bsc,
// .sfm, .ssproj; the engine registers the standard palette pages itself), and the dialog
// component that opens the IDE window.
//
//   TIDEProgram program;
//   program.Open(fileName);      // a project, or a script in a new project; "" a new project
//   program.Dialog()->Execute();

#include "platform/rtl/geometry.h"
#include "platform/rtl/types.h"

#include <memory>

namespace orv {

class TIDEDialog;
class TIDEEngine;
class TIDEScripter;
class TIDEErrorReport;
class TIDEWindowPlace;
class TIDERunResponder;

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

  // The window opens where it was last closed, as the settings file AFileName keeps it (the
  // section "Window"), and closing it keeps its place there; the first time it fills most of
  // the screen. Without this call it opens at its designed size.
  void KeepWindowPlace(const String& AFileName);
  // Errors that reach the application (those of the window's commands) are shown in a message
  // box, and written to standard error for whoever started the program from a terminal.
  void ShowErrors();

private:
  std::unique_ptr<TIDERunResponder> FRunResponder;
  std::unique_ptr<TIDEScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  std::unique_ptr<TIDEDialog> FDialog;
  std::unique_ptr<TIDEWindowPlace> FWindowPlace;
  std::unique_ptr<TIDEErrorReport> FErrorReport;
};

// The IDE program's settings file: Orvantis/ide.ini in the user's configuration folder.
String IDESettingsFileName();

// Where the window opens in AWorkArea: the place kept, moved and shrunk as far as needed to
// lie inside the work area; a place too small to use (nothing kept) gives nine tenths of the
// work area's width and height, centred.
TRect IDEWindowPlace(const TRect& AKept, const TRect& AWorkArea);

// The languages, libraries and GUI machine, once per process.
void InitializeIDEProgram();

}  // namespace orv
