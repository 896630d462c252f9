#pragma once
// The engine's exception classes and the routines that raise them. The prefixed classes get their
// prefix from their raising routine ("INTERNAL ERROR\r\n" + text ...), so raise them through the
// routines below rather than constructing them with a bare text.

#include "platform/rtl/exceptions.h"

namespace orv {

class TatScript;

// Argument errors of built-in routines; the text as given.
ORV_DECLARE_EXCEPTION(EatRuntimeError, Exception)
// Compile errors; the scripter builds the text (message, position).
ORV_DECLARE_EXCEPTION(EatCompileError, Exception)
// Broken engine invariants: "INTERNAL ERROR\r\n" + text.
ORV_DECLARE_EXCEPTION(EatInternalError, Exception)
// A compiled-script image that is damaged (cut short, a bad signature, records that make no
// sense): to scripts and hosts an EatInternalError like any other, class name and message alike;
// the programs that load a file tell it apart to say which file is damaged.
class EatDamagedCode : public EatInternalError {
public:
  using EatInternalError::EatInternalError;
  // The file the image was read from, when it came from one.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& AFileName) { FFileName = AFileName; }
  Exception* Clone() const override { return new EatDamagedCode(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

private:
  String FFileName;
};
// A uses clause that reaches a unit being compiled: to scripts and hosts an EatInternalError
// like any other; the compiler tells it apart to make it a compile error.
class EatCircularReference : public EatInternalError {
public:
  using EatInternalError::EatInternalError;
  Exception* Clone() const override { return new EatCircularReference(*this); }
  [[noreturn]] void Raise() const override { throw *this; }
};
// Symbol-information errors: "ScriptInfo ERROR\r\n" + text.
ORV_DECLARE_EXCEPTION(EatScriptInfoError, Exception)
// Bad host definitions: "Definition ERROR\r\n" + text.
ORV_DECLARE_EXCEPTION(EatDefinitionError, Exception)
// Misuse of the engine at run time; the text as given.
ORV_DECLARE_EXCEPTION(EatScripterFatal, Exception)

// A run-time error of a script, raised once by the innermost run that sees it and passed on
// unchanged by enclosing runs. The script is only named, never owned.
class EatScripterRuntime : public Exception {
public:
  // Message "RUNTIME ERROR\r\n<AMsg>\r\nPosition: <ARow>, <ACol>".
  EatScripterRuntime(TatScript* AScript, int ARow, int ACol, const String& AMsg);

  TatScript* Script() const { return FScript; }
  int Row() const { return FRow; }
  int Col() const { return FCol; }
  const String& OriginalMessage() const { return FOriginalMessage; }

  String ClassName() const override { return QStringLiteral("EatScripterRuntime"); }
  bool InheritsFrom(const String& className) const override;
  Exception* Clone() const override { return new EatScripterRuntime(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

private:
  TatScript* FScript;
  int FCol;
  int FRow;
  String FOriginalMessage;
};

[[noreturn]] void RaiseFatalError(const String& AMsg);
[[noreturn]] void RaiseScriptInfoError(const String& AMsg);
[[noreturn]] void RaiseRuntimeError(const String& AMsg);
[[noreturn]] void RaiseDefinitionError(const String& AMsg);
[[noreturn]] void RaiseInternalError(const String& AMsg);
// EatDamagedCode, prefixed as the internal errors are.
[[noreturn]] void RaiseDamagedCode(const String& AMsg);
// EatCircularReference for the unit, prefixed as the internal errors are.
[[noreturn]] void RaiseCircularReference(const String& AUnitName);
// The text of an internal error without its prefix, for a program to tell its user.
String InternalErrorText(const EatInternalError& E);
// "The compiled script "FILE" is damaged: " and the text, for a program to tell its user.
String DamagedCodeText(const EatDamagedCode& E);
// Why the compiled script AFileName could not be loaded, for a program to tell its user: the
// damaged file's text, else "Cannot load the compiled script "FILE": " and the text.
String CompiledScriptLoadErrorText(const String& AFileName, const EatInternalError& E);
// The internal errors of a scripter without a machine class or without a script form class.
[[noreturn]] void RaiseNoMachineClass();
[[noreturn]] void RaiseNoScriptFormClass();

}  // namespace orv
