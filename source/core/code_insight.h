#pragma once
// Code insight: the two questions a code editor asks about a position in a script's text.
//
//   - Completion: which names may be typed at the caret. The dotted name that ends at the caret
//     ("Form1.Ed") is resolved piece by piece (variables, default instances, globals, function
//     results, members of host classes) and the list holds the members, routines and variables
//     whose names start with its last piece, sorted, each with its argument and type text, and
//     with an entry preselected from the user's earlier choices.
//   - Parameter hint: the innermost open call around the caret, the argument the caret is in,
//     and the parameter text of the routine, method or indexed property called.
//
// Positions are 1-based indexes, in the whole text (lines joined by CR LF), of the character
// just after the caret.
//
// Insight works on the editor's text, not on the unit's source lines: it compiles that text
// silently, up to the caret, in a private copy of the unit, so the unit's compiled code, its
// machine and its unit-level values are never touched. When the text does not compile (or
// while the scripter runs, or with AvoidRecompilation) it answers from the last good symbol
// information: the context's last good compile of the same unit, else the unit's own. Nothing
// raises to the editor for a text that does not compile or a name that is unknown.
//
// Only declarations answer, so with a context the compile after an edit above the caret reads
// again only what the edit touched: statements the last compile read are blanked out of the
// text (positions stay) when their routine or main part is unchanged around them, unless they
// declare a global, stand right before the caret, or belong to the routine at the caret and
// declare a local or name something declared or undeclared since they were read. Whole
// routines above the caret's own are left out the same way when their text is unchanged and
// the text read does not name them; copies of their symbols from the compile that read them
// answer in their place. Lines left blank are read as empty lines. A text that does not
// compile so is compiled whole. Typing on the caret's line with the lines above unchanged
// compiles nothing.
//
// Use, one object per request:
//   TScripterCodeInsight insight(unit, editorText);
//   insight.SetContext(&context);            // kept by the editor across requests
//   insight.Prepare();                       // optional, when the editor opens the unit
//   int selected = -1;
//   std::vector<TCodeCompletionItem> list = insight.CreateCodeCompletionList(pos, selected);
//   ... the user picks list[i]:
//   context.LastEntries()->Add(context.LastUsedToken(), list[i].Name);
//   String token; int argument = 0;
//   if (insight.GetParameterHintInfo(pos, token, argument))
//     String hint = insight.GetParameterHint(token, pos);   // "a: Integer; var b: string"
// Symbols in the lists (TatRoutineInfo, TatVariableInfo of the script; TatProperty, TatMethod
// of the registry) stay valid while the insight object lives.

#include "platform/classes/collections.h"
#include "platform/rtl/types.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

class TatScript;
class TStringList;
class TCodeInsightSymbols;
struct TInsightStatement;
struct TInsightRoutine;
struct TBlankRange;
struct TLineChange;
struct TInsightText;

// What a completion line stands for. Codes of 16 and above need no object before them: a
// script symbol or a member of a default instance (or of a with object).
enum TCodeCompletionKind : int32_t {
  ckProperty = 0,
  ckMethodProcedure = 1,
  ckMethodFunction = 2,
  ckEventProperty = 3,
  ckVariable = 16,
  ckProcedure = 17,
  ckFunction = 18,
  ckInstanceEvent = 19
};

// One line of a completion list: the text shown ("Copy(S: string; Index: Integer): string"),
// the name the editor inserts, its kind and its symbol.
struct TCodeCompletionItem {
  String Text;
  String Name;
  TCodeCompletionKind Kind = ckVariable;
  TObject* Symbol = nullptr;
};

// A choice the user made: the path the list was made for ("TFORM1") and the name chosen.
class TCodeCompletionEntry : public TCollectionItem {
  ORV_CLASS(TCodeCompletionEntry, TCollectionItem)
public:
  explicit TCodeCompletionEntry(TCollection* ACollection) : TCollectionItem(ACollection) {}
  const String& Token() const { return FToken; }
  void SetToken(const String& AValue) { FToken = AValue; }
  const String& Value() const { return FValue; }
  void SetValue(const String& AValue) { FValue = AValue; }

private:
  String FToken;
  String FValue;
};

class TCodeCompletionEntries : public TCollection {
  ORV_CLASS(TCodeCompletionEntries, TCollection)
public:
  TCodeCompletionEntries() : TCollection(TCodeCompletionEntry::StaticClass()) {}
  TCodeCompletionEntry* Add(const String& AToken, const String& AValue);
  TCodeCompletionEntry* Items(int AIndex) const {
    return static_cast<TCodeCompletionEntry*>(TCollection::Items(AIndex));
  }
};

// What an editor keeps across requests: the user's choices, and the last good compile of the
// text it edits. Free it before the scripter of the units it was used with.
class TCodeInsightContext : public TObject {
  ORV_CLASS(TCodeInsightContext, TObject)
public:
  TCodeInsightContext();
  ~TCodeInsightContext() override;

  TCodeCompletionEntries* LastEntries() const { return FLastEntries.get(); }
  // The path of the last completion list; the token to record the user's choice under.
  const String& LastUsedToken() const { return FLastUsedToken; }
  void SetLastUsedToken(const String& AValue) { FLastUsedToken = AValue; }
  // Whether a compile of an editor's text answers the next request when its text does not
  // compile; ClearSymbols forgets it.
  bool HasSymbols() const { return FSymbols != nullptr; }
  void ClearSymbols();

private:
  friend class TScripterCodeInsight;
  std::unique_ptr<TCodeCompletionEntries> FLastEntries;
  String FLastUsedToken;
  std::shared_ptr<TCodeInsightSymbols> FSymbols;
  // The last text that did not compile and its caret line: typing on that line does not try
  // again.
  std::shared_ptr<const TInsightText> FFailedLines;
  int FFailedLine = -1;
  // The lines of the last text whose line FScannedLine was scanned for strings and remarks,
  // the class of the unit (its language), and whether that line starts outside them.
  std::shared_ptr<const TInsightText> FScannedLines;
  int FScannedLine = -1;
  TClass FScannedLanguage = nullptr;
  bool FScannedLineInCode = true;
};

class TScripterCodeInsight : public TObject {
  ORV_CLASS(TScripterCodeInsight, TObject)
public:
  TScripterCodeInsight(TatScript* AScript, const String& ASource);
  ~TScripterCodeInsight() override;

  TCodeInsightContext* Context() const { return FContext; }
  void SetContext(TCodeInsightContext* AContext) { FContext = AContext; }
  // Answer from the symbol information there is, without compiling the text.
  bool AvoidRecompilation() const { return FAvoidRecompilation; }
  void SetAvoidRecompilation(bool AValue) { FAvoidRecompilation = AValue; }

  // Compiles the whole text into the context, as an editor does when it opens a unit, so that
  // its first request reads again only what changed since (answers are as without it). False
  // when there is no context, the scripter runs, or the text yields no symbols.
  bool Prepare();

  // The completion list for the position with each line's kind; ADefaultIndex receives the
  // preselected line or -1.
  std::vector<TCodeCompletionItem> CreateCodeCompletionList(int AInputPos, int& ADefaultIndex);
  // The same as a string list (owned by the caller) whose objects are the symbols.
  std::unique_ptr<TStringList> GetCodeCompletion(int AInputPos, int& ADefaultIndex);
  // The parameter text of the element the dotted name AToken names at the position:
  // "<no parameters expected>" for one without; empty for an unknown name or one whose
  // elements take different parameters (overloads).
  String GetParameterHint(const String& AToken, int AInputPos);
  // The parameter text of every element of that name (overloads of one name each give one).
  QStringList GetParameterHints(const String& AToken, int AInputPos);
  // The innermost open call around the caret: its dotted name and the 0-based index of the
  // argument the caret is in. False when the caret is in no call.
  bool GetParameterHintInfo(int AInputPos, String& AToken, int& AParIndex);

  // The dotted name that ends at the position, bracketed groups left out
  // ("Form1.Items[0].Ad" gives "Form1.Items.Ad"); empty outside the text.
  String DottedNameBefore(int AInputPos) const;

  // One list being built; public for the helpers of the implementation.
  struct TBuild;

private:
  void Build(TBuild& ABuild);
  // The symbols to answer from for a request at the position.
  std::shared_ptr<TCodeInsightSymbols> Symbols(int AInputPos, bool ADropDot);
  // ALines with each range blanked, or given the blanked lines of ALastLines where it says
  // they stand.
  QStringList BlankRanges(const QStringList& ALines, const std::vector<TBlankRange>& ARanges,
                          const TTextLines* ALastLines) const;
  // The lines of the statements and routines left out, in order; a statement of a routine
  // left out goes with it.
  static std::vector<TBlankRange> RangesToBlank(
      const std::vector<TInsightStatement>& AStatements,
      const std::vector<TInsightRoutine>& ARoutines);
  // A compile of the text up to the caret that leaves out the statements of ALeaveOut and the
  // routines of ARoutines where the answer does not need them; ALastLines are the lines the
  // last compile read.
  std::shared_ptr<TCodeInsightSymbols> CompileText(int AInputPos, bool ADropDot,
                                                   std::vector<TInsightStatement> ALeaveOut,
                                                   std::vector<TInsightRoutine> ARoutines,
                                                   const TTextLines* ALastLines = nullptr);
  // Takes the routines whose names the lines up to the caret's hold out of ARoutines; true
  // when there were any.
  bool DropNamedRoutines(const QStringList& ALines, int ACaretLine,
                         std::vector<TInsightRoutine>& ARoutines) const;
  // Adds the statements of a compile that a later one may leave out, those above the line
  // where its walk stopped (the caret's, or where it raised); ANames as KnownNames.
  void AddStatements(TCodeInsightSymbols& ASymbols, int AReadLine,
                     const std::shared_ptr<const std::vector<String>>& ANames) const;
  // Whether the editor's lines above ALine are those of AText.
  bool SameLinesAbove(const TInsightText* AText, int ALine) const;
  // Whether the position lies inside a string literal or a remark; the state at the start of
  // the caret's line is kept by the context.
  bool InStringOrComment(int AInputPos) const;
  // The position in the text a compile read of the position APos on the editor's line ALine.
  int64_t ReadPosition(const TCodeInsightSymbols& ASymbols, int ALine, int64_t APos) const;
  // Whether the range of the text a compile read has nothing but blanks before it and after it
  // on its lines in the editor's text.
  bool WholeLines(const TCodeInsightSymbols& ASymbols, int64_t AFrom, int64_t ALast) const;
  // Adds the routines of a compile that a later one may leave out, those above AReadLine, with
  // copies of their symbols.
  void AddRoutines(TCodeInsightSymbols& ASymbols, int AReadLine) const;
  // The names a compile declared, case-folded and sorted: globals, routines (those it left out,
  // ALeftOut, included), and the variables of the routine at the caret's line.
  static std::shared_ptr<const std::vector<String>> KnownNames(
      const TCodeInsightSymbols& ASymbols, int ACaretLine,
      const std::vector<TInsightRoutine>& ALeftOut);
  // How the editor's lines changed since the last compile.
  TLineChange ChangeSince(const TCodeInsightSymbols& ALast) const;
  // The statements the last compile could leave out that the editor's text still holds
  // unchanged above the caret's line, in this text's lines.
  std::vector<TInsightStatement> StatementsToLeaveOut(const TCodeInsightSymbols& ALast,
                                                      int ACaretLine,
                                                      const TLineChange& AChange) const;
  // The same for routines, all but the one declared nearest above the caret.
  std::vector<TInsightRoutine> RoutinesToLeaveOut(const TCodeInsightSymbols& ALast,
                                                  int ACaretLine,
                                                  const TLineChange& AChange) const;

  TatScript* FIntScript;
  TCodeInsightContext* FContext = nullptr;
  // The editor's text, its lines joined by CR LF, and its lines.
  std::shared_ptr<TInsightText> FLines;
  const String& FText;
  const std::vector<QStringView>& FSource;
  // The 1-based position of each line's first character in FText.
  std::vector<int64_t> FLineStarts;
  bool FAvoidRecompilation = false;
  // The symbols the lists of this request point into.
  std::vector<std::shared_ptr<TCodeInsightSymbols>> FKeep;
  int FKeepPos = -1;
  bool FKeepDropDot = false;
};

}  // namespace orv
