#pragma once
// The run-time system's process-wide variables that scripts set and the libraries and the
// programs that run scripts act on.

#include <cstdint>

namespace orv {

enum TTextLineBreakStyle : int32_t { tlbsLF = 0, tlbsCRLF = 1 };

struct TProcessVars {
  // The exit code a script leaves for the program that runs it.
  int32_t ExitCode = 0;
  // The program is a terminal program (the command-line runners), not a windowed one.
  bool IsConsole = false;
  // The line break of text files opened for writing from now on.
  int32_t DefaultTextLineBreakStyle = tlbsCRLF;
  // The code page of 8-bit (ANSI) text: TEncoding.Default, the ANSI conversions, the string
  // streams and the string lists scripts make, and text read without a byte-order mark.
  int32_t DefaultSystemCodePage = 65001;
};

TProcessVars& ProcessVars();

// The number of processors of the machine.
int32_t MachineCPUCount();
// The id of the program's main thread.
int32_t MainThreadId();

}  // namespace orv
