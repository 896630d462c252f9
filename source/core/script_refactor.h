#pragma once
// TatScriptRefactor: the small source edits an IDE makes in a script unit without an editor of
// its own (declaring a routine such as an event handler, adding units to the uses clause,
// writing the form directive), and the argument, header and declaration texts code insight
// shows. Every unit owns one; each language derives its own (TatPascalRefactor,
// TatBasicRefactor) and the base answers with neutral texts.
//
// Edits read the unit's source lines as one text (each line followed by CR LF) and put the
// whole result back into the lines, which makes the unit recompile from the new source.

#include "platform/classes/persistent.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/types.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace orv {

class TatScript;
class TatMethod;
class TatProperty;
class TatRoutineInfo;
class TatVariableInfo;

class TatScriptRefactor : public TPersistent {
  ORV_CLASS(TatScriptRefactor, TPersistent)
public:
  explicit TatScriptRefactor(TatScript* AScript);
  ~TatScriptRefactor() override;

  TatScript* Script() const { return FScript; }

  // ---- Texts for code insight and declarations ----
  virtual String DoBuildMethodArgs(const TatMethod* AMethod);
  virtual String DoBuildRoutineArgs(const TatRoutineInfo* ARoutine);
  // "Index" for one index, "Index0;Index1;..." for more, empty for none.
  virtual String DoBuildPropertyArgs(const TatProperty* AProperty);
  virtual String DoBuildVariableArgs(const TatVariableInfo* AVariable);
  // Where code insight stops counting the arguments of an open call. The base knows no
  // language and has no separator.
  virtual bool IsStatementSeparator(QChar AChar) const;
  // Letters, digits, "." and "_": the characters of a dotted name.
  virtual bool IsIdentChar(QChar AChar) const;
  // Declaration texts of a host method and property; a language without them raises
  // EInvalidOperation.
  virtual String BuildMethodHeader(const TatMethod* AMethod);
  virtual String BuildPropertyDeclaration(const TatProperty* AProperty);

  // ---- What code insight asks of the language ----
  // The next compile parses up to the 0-based position and accepts constructs the position
  // cuts short; 0 parses the whole source again.
  virtual void SetParseTarget(int APos);
  // Whether the 1-based position of AText lies inside a string literal or a comment.
  virtual bool InStringOrComment(const String& AText, int APos) const;
  // The source ranges (first and last 1-based position) of the with objects whose blocks hold
  // the 1-based position in the unit's last parse, innermost first.
  virtual std::vector<std::pair<int, int>> WithObjectsAt(int APos) const;
  // A statement's source range (first and last 1-based position), the range of the routine or
  // main part it stands in (the main part's last position is the largest int), and whether it
  // stands in the main part.
  struct TStatementRange {
    int First;
    int Last;
    int OwnerFirst;
    int OwnerLast;
    bool InMain;
  };
  // The statements of the routines and the main part in the unit's last parse that may be
  // taken out, in the order they stand: any of them, or all, leave the rest well formed (more
  // follows each in its body).
  virtual std::vector<TStatementRange> RemovableStatements() const;
  // The source ranges (first and last 1-based position, blanks after the last character left
  // out) of the routines other than the main part in the unit's last parse, in the order they
  // stand.
  virtual std::vector<std::pair<int, int>> RoutineRanges() const;
  // AText with every character of code replaced by a blank, line breaks and remarks kept (a
  // remark may be a directive). A text whose first character stands inside a string literal
  // or a remark is not handled.
  virtual String BlankCode(const String& AText) const;
  // Frees the tree of the unit's last parse: a compile kept only for its symbols needs none,
  // and a large unit's tree is tens of megabytes. The questions above then find nothing.
  virtual void ReleaseParseTree();

  // ---- Edits ----
  // Writes the form directive, replacing the one there is; an empty form class removes it.
  virtual void UpdateFormHeader(const String& AFormClass, const String& AFileName);
  // Makes sure a routine of AInfo's name is declared; returns the 0-based line where the caller
  // puts the cursor (0 in the base).
  virtual int DeclareRoutine(TatRoutineInfo* AInfo);
  // Adds the units named in AUnitName (comma text) to the uses clause.
  virtual void AddUsedUnit(const String& AUnitName);

  // Declares a routine that has only a name (a temporary symbol).
  int DeclareRoutine(const String& AProcName);
  String BuildMethodArgs(const TatMethod* AMethod) { return DoBuildMethodArgs(AMethod); }
  String BuildPropertyArgs(const TatProperty* AProperty) { return DoBuildPropertyArgs(AProperty); }

  // Raise and lower the unit's refactoring depth; nothing without a unit.
  void BeginRefactor();
  void EndRefactor();

  // The 1-based position of AText (upper case) in the upper-cased source at or after the
  // 1-based AFrom; 0 when it does not occur, AFrom is below 1 or AText cannot fit.
  int FindInSource(const String& AText, int AFrom);
  // The source with ASCII letters upper-cased, rebuilt after the source changed.
  const String& UpcaseSource();
  // The unit's source changed.
  void SetDirtySource() { FDirtySource = true; }
  bool DirtySource() const { return FDirtySource; }


  // How a language writes an argument list: "var " or "ByRef " before a by-reference
  // argument, ": " or " AS " before its type, "; " or ", " between arguments.
  struct TArgumentStyle {
    const char* ByRef;
    const char* TypeSeparator;
    const char* Separator;
  };
  // Name ("Param%d" when it has none), type and default (" = text") of each argument.
  static String FormatMethodArgs(const TatMethod* AMethod, const TArgumentStyle& AStyle);
  static String FormatRoutineArgs(const TatRoutineInfo* ARoutine,
                                  const TArgumentStyle& AStyle);

protected:
  // Runs AEdit between BeginRefactor and EndRefactor (also when it raises).
  template <class F> void Refactoring(F&& AEdit) {
    BeginRefactor();
    auto end = ScopeExit([this] { EndRefactor(); });
    AEdit();
  }
  // The unit's lines as one text, each line followed by CR LF; and the text put back.
  String SourceText() const;
  void SetSourceText(const String& AText);
  // Compiles the unit silently unless it has symbol information and packs its instruction
  // positions, so that routines know their lines.
  void PrepareSymbols();
  // The 0-based line and column of a routine's declaration instruction; False without one.
  bool RoutineLineCol(const TatRoutineInfo* ARoutine, int& ALine, int& ACol) const;

  // Inserts the lines of a new routine before the main block (the main routine's declaration
  // line and column, 0-based; line 0 without a main routine): the main block's line is split
  // when text stands before it on that line, and an empty line separates the routine from a
  // line above that is not blank. Returns the 0-based line of ALines' first line.
  int InsertRoutineLines(const QStringList& ALines);
  // The shared frame of DeclareRoutine: for a routine of AInfo's name that exists, its
  // declaration line plus AFoundOffset; otherwise ALines inserted before the main block, and
  // their first line plus ANewOffset.
  int DeclareRoutineWith(const TatRoutineInfo* AInfo, int AFoundOffset, const QStringList& ALines,
                         int ANewOffset);
  // Takes ALength characters at AAt (0-based) out of AText, and the line they stood on when
  // nothing but blanks is left of it.
  static void RemoveFromLine(String& AText, qsizetype AAt, qsizetype ALength);
  // The names of AUnitNames (comma text) the unit does not use yet, each once.
  QStringList UnitsToAdd(const String& AUnitNames) const;
  // Names joined by ", ", a name going onto a new line indented by two blanks when the running
  // width would pass column 60.
  static String FormatUnitList(const QStringList& ANames, int AColumn);
  // The shared frame of AddUsedUnit: after the last name of the uses clauses, or, without
  // one, as a new clause (AClauseStart + names + AClauseEnd) at the start of the line after the
  // later of the two directives (nothing when neither occurs).
  void AddUsedUnitWith(const String& AUnitNames, const String& AFormDirective,
                       const String& AClassDirective, const String& AClauseStart,
                       const String& AClauseEnd);

private:
  TatScript* FScript;
  bool FDirtySource = true;
  String FUpcaseSource;
};

}  // namespace orv
