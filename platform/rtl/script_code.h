#pragma once
// Whose code runs now: a script's, or the program's own. A script run marks its code, the
// program's user interface and a paused run's wait mark theirs, each scope for the time it
// lives; the innermost one counts. A window a script shows modally holds the script's own
// windows only, never the program's, so the program stays usable while the window is up.

namespace orv {

bool InScriptCode();

class TScriptCodeScope {
public:
  explicit TScriptCodeScope(bool AScript);
  ~TScriptCodeScope();
  TScriptCodeScope(const TScriptCodeScope&) = delete;
  TScriptCodeScope& operator=(const TScriptCodeScope&) = delete;

private:
  bool FPrevious;
};

}  // namespace orv
