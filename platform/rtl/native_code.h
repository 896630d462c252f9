#pragma once
// Native code that scripts can bring into the process: functions of shared libraries they
// declare external or load by name, and database drivers named by path. One switch governs it
// all. While a script runs, its scripter's AllowDLLCalls is that switch; outside any run (a form
// read in a designer, the host's own work) it is what the program was started with, off unless
// given --allow-dll-calls.

#include "platform/rtl/types.h"

namespace orv {

bool NativeCodeAllowed();
void SetNativeCodeAllowedOutsideRuns(bool AAllowed);

// Native code is allowed as AAllowed says while the scope lives: a script run holds one with its
// scripter's switch. Scopes nest, each giving back what it found.
class TNativeCodeScope {
public:
  explicit TNativeCodeScope(bool AAllowed);
  ~TNativeCodeScope();
  TNativeCodeScope(const TNativeCodeScope&) = delete;
  TNativeCodeScope& operator=(const TNativeCodeScope&) = delete;

private:
  signed char FPrevious;
};

// Exception "Cannot call external function \"%s\". DLL calls not allowed in scripter." naming
// AWhat (the routine or the driver) when native code is not allowed now.
void CheckNativeCodeAllowed(const String& AWhat);

// Makes the process non-dumpable, so that no other process of the user (a program a script
// starts among them) opens its memory (/proc/PID/mem) or attaches to it to write a jump into
// it; children forked later inherit it. Every program that runs scripts calls it first. It
// turns off core dumps too: a debugger attaches as root, or a debug build sets it back.
void KeepProcessMemoryPrivate();

}  // namespace orv
