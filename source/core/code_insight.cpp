// Code insight: completion lists and parameter hints from the symbol information of a private,
// silent compile of the editor's text, the host class registry and the default instances.

#include "source/core/code_insight.h"

#include "platform/classes/component.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "source/core/script_refactor.h"
#include "source/core/scripter.h"
#include "source/core/simplified_code.h"
#include "platform/rtl/identifiers.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace orv {

ORV_IMPLEMENT_CLASS(TCodeCompletionEntry, "CodeInsight")
ORV_IMPLEMENT_CLASS(TCodeCompletionEntries, "CodeInsight")
ORV_IMPLEMENT_CLASS(TCodeInsightContext, "CodeInsight")
ORV_IMPLEMENT_CLASS(TScripterCodeInsight, "CodeInsight")

namespace {

const String LineBreak = QStringLiteral("\r\n");
const String MainRoutineName = QStringLiteral("___MAIN___");

// The 0-based line of a 1-based position.
int LineOfPosition(const std::vector<int64_t>& AStarts, int64_t APos) {
  if (AStarts.empty() || APos < 1) return 0;
  return int(std::upper_bound(AStarts.begin(), AStarts.end(), APos) - AStarts.begin()) - 1;
}

// Whether ALine holds AName (case-folded) as a whole word.
bool HasWord(const String& ALine, const String& AName) {
  auto wordChar = [](QChar AChar) { return AChar.isLetterOrNumber() || AChar == u'_'; };
  for (qsizetype at = ALine.indexOf(AName, 0, Qt::CaseInsensitive); at >= 0;
       at = ALine.indexOf(AName, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + AName.size();
    if ((at == 0 || !wordChar(ALine[at - 1])) && (end == ALine.size() || !wordChar(ALine[end])))
      return true;
  }
  return false;
}

bool IsBlankLine(const String& ALine) {
  for (const QChar c : ALine)
    if (!c.isSpace()) return false;
  return true;
}

// The class a member gives, nil for a value that is no object or whose class is not known.
TatClass* KnownClass(TatClass* AClass) { return AClass == UndefinedClass() ? nullptr : AClass; }

TatClass* ClassOfMember(TatProperty* AProperty, TatMethod* AMethod) {
  TatClass* cls = nullptr;
  if (AProperty) return KnownClass(AProperty->UpdateObjectInfo(cls));
  if (AMethod) return KnownClass(AMethod->UpdateObjectInfo(cls));
  return nullptr;
}

}  // namespace

// The names a compile declared (globals, routines, variables of the routine at the caret),
// case-folded and sorted.
using TInsightNames = std::vector<String>;

// A statement a compile for insight may leave out: its lines (0-based, first and last) and
// what it declares. Only declarations answer a request; a statement that declares a global
// stays, and so does one of the routine at the caret, whose locals show, unless it declared
// nothing and names nothing declared or undeclared since it was read (NamesRead: what the
// compile that read it knew; a write to a name nobody declares declares a local).
struct TInsightStatement {
  int First;
  int Last;
  // The lines of the routine or main part it stands in; the main part's last is the largest
  // int.
  int OwnerFirst;
  int OwnerLast;
  bool InMain;
  bool DeclaresGlobal;
  bool DeclaresLocal;
  std::shared_ptr<const TInsightNames> NamesRead;
  // The first line of its blanked text in the lines the last compile read; -1 when that
  // compile read the statement.
  int BlankedAt = -1;
  bool operator<(const TInsightStatement& AOther) const { return First < AOther.First; }
};

// Where the editor's lines differ from those of the last compile: in one stretch, with the same
// lines before it (Same of them) and after it (from ChangedEnd of the old lines on, Shift lines
// further in the new ones).
struct TLineChange {
  int Same;
  int ChangedEnd;
  int Shift;
  // Whether the lines after the stretch read as they did then.
  bool AfterReadsAsBefore;
};

// An editor's text (lines joined by CR LF) and its lines, which view it. Shared by the
// requests and compiles that read it: a text of many lines is split once.
struct TInsightText {
  String Text;
  std::vector<QStringView> Lines;
};

// A routine a compile for insight may leave out whole, above the routine at the caret: only
// its name and header show, and its own text alone decides them. A copy of its symbols
// answers in its place.
struct TInsightRoutine {
  int First;
  int Last;
  int DeclarationLine;
  // Owns Symbol; shared by the compiles that leave the routine out.
  std::shared_ptr<const TatScriptInfo> Store;
  TatRoutineInfo* Symbol;
  // Its name case-folded, and its argument text as completion lists show it.
  String FoldedName;
  String Arguments;
  // As for a statement: the first line of its blanked text in the lines the last compile read,
  // or -1. In a compile's own list, the routines it left out are those with one.
  int BlankedAt = -1;
  bool operator<(const TInsightRoutine& AOther) const { return First < AOther.First; }
};

// Lines a compile blanks: their first and last, and where the last compile's lines hold them
// blanked already (-1 when they do not).
struct TBlankRange {
  int First;
  int Last;
  int BlankedAt;
};

// ---- Symbols to answer from ------------------------------------------------------------------

// The symbol information a request answers from: a private copy of the unit compiled from the
// editor's text (kept by the context as the last good compile), or the unit itself.
class TCodeInsightSymbols : public TComponent {
public:
  TCodeInsightSymbols(TatScript* AUnit, TatScript* ASource)
      : TComponent(nullptr), Unit(AUnit), Source(ASource) {
    if (Unit && Unit->Scripter()) {
      FScripter = Unit->Scripter();
      FScripter->FreeNotification(this);
    }
  }
  // A copy made in a private collection of the unit's scripter, of the unit's own class.
  static std::shared_ptr<TCodeInsightSymbols> Copy(TatScript* AUnit) {
    auto symbols = std::make_shared<TCodeInsightSymbols>(AUnit, nullptr);
    symbols->FUnits = std::make_unique<TatScripts>(AUnit->Scripter());
    symbols->Source =
        static_cast<TatScript*>(AUnit->ClassType()->CreateItem(symbols->FUnits.get()));
    TatScript* copy = symbols->Source;
    copy->SetRegistersBehavior(false);
    copy->SetUnitName(AUnit->UnitName());
    // The objects the unit sees, its published names included, are seen by the copy.
    if (const TatObjects* instances = AUnit->DefInstances())
      for (int i = 0; i < instances->Count(); ++i)
        if (TatClass* cls = instances->Items(i)->atClass())
          copy->DefInstances()->Add(instances->Items(i)->Instance(),
                                    QStringLiteral("#Unit%1").arg(i), cls->Name());
    return symbols;
  }
  ~TCodeInsightSymbols() override {
    if (FScripter) FScripter->RemoveFreeNotification(this);
    FUnits.reset();
  }
  bool IsCopy() const { return FUnits != nullptr; }
  TatScriptInfo* Info() const { return Source->ScriptInfo(); }

  // The 0-based line of each routine's declaration (-1 without one), by routine position.
  void FindRoutineLines() {
    RoutineLines.clear();
    const std::vector<int64_t> starts =
        IsCopy() ? ReadStarts : SourceLineStarts(Source->ParserLines());
    const TatRoutinesInfo* routines = Info()->Routines();
    for (int i = 0; i < routines->Count(); ++i) {
      const TSimplifiedCode* code = routines->Items(i)->DeclarationInstruction();
      int line = -1;
      if (code)
        line = Source->ExpandedDebugInfo() ? code->Row() - 1
                                           : LineOfPosition(starts, code->vDebugInfo());
      RoutineLines.push_back(line);
    }
  }

  // The routine whose declaration stands nearest above the line; nil when none does.
  TatRoutineInfo* RoutineAtLine(int ALine) const {
    const int index = RoutineIndexAt(ALine);
    return index < 0 ? nullptr : Info()->Routines()->Items(index);
  }
  // That routine's declaration line; -1 without one.
  int RoutineLineAt(int ALine) const {
    const int index = RoutineIndexAt(ALine);
    return index < 0 ? -1 : RoutineLines[size_t(index)];
  }

  TatScript* Unit;
  TatScript* Source;
  // For a copy: the editor's lines it was compiled from and the caret's line, and where each
  // line starts in the text it read (the editor's lines, blanked in parts, and lines of
  // nothing but blanks read as empty lines).
  std::shared_ptr<const TInsightText> Lines;
  int CaretLine = -1;
  std::vector<int64_t> ReadStarts;
  // Where the word being typed stood in the compiled text: the silent compile declared it as a
  // variable, which no list shows.
  int TypedFrom = 0;
  int TypedTo = -1;
  // Classes of the with objects around the caret, innermost first (copies only).
  std::vector<TatClass*> WithClasses;
  std::vector<int> RoutineLines;
  // The statements above the caret that a later compile may leave out, in line order: read
  // without fault by this compile or by the one they were left out after, each alone on its
  // lines.
  std::vector<TInsightStatement> Statements;
  // The same for whole routines.
  std::vector<TInsightRoutine> Routines;
  // The argument texts of the routines of Info that Routines holds copies of.
  std::unordered_map<const TatRoutineInfo*, String> Arguments;

  // A routine this compile left out, by name; nil when none.
  TatRoutineInfo* LeftOutRoutine(const String& AName) const {
    const String folded = AName.toCaseFolded();
    for (const TInsightRoutine& routine : Routines)
      if (routine.BlankedAt >= 0 && routine.FoldedName == folded) return routine.Symbol;
    return nullptr;
  }

protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == opRemove && AComponent == FScripter) {
      // The copy cannot be freed without its scripter's registry: it is given up.
      FScripter = nullptr;
      (void)FUnits.release();
      Source = nullptr;
      Unit = nullptr;
    }
  }

private:
  int RoutineIndexAt(int ALine) const {
    int found = -1;
    int foundLine = -1;
    const int count = std::min(Info()->Routines()->Count(), int(RoutineLines.size()));
    for (int i = 0; i < count; ++i)
      if (RoutineLines[size_t(i)] < ALine && RoutineLines[size_t(i)] > foundLine) {
        found = i;
        foundLine = RoutineLines[size_t(i)];
      }
    return found;
  }

  TatCustomScripter* FScripter = nullptr;
  std::unique_ptr<TatScripts> FUnits;
};

// ---- Context ---------------------------------------------------------------------------------

TCodeCompletionEntry* TCodeCompletionEntries::Add(const String& AToken, const String& AValue) {
  auto* entry = static_cast<TCodeCompletionEntry*>(TCollection::Add());
  entry->SetToken(AToken);
  entry->SetValue(AValue);
  return entry;
}

TCodeInsightContext::TCodeInsightContext()
    : FLastEntries(std::make_unique<TCodeCompletionEntries>()) {}

TCodeInsightContext::~TCodeInsightContext() = default;

void TCodeInsightContext::ClearSymbols() {
  FSymbols.reset();
  FFailedLines.reset();
  FScannedLines.reset();
}

// ---- Requests --------------------------------------------------------------------------------

namespace {

// The lines of a text that end at CR LF, LF or CR; whether they all end at CR LF.
std::vector<QStringView> SplitLines(const String& AText, bool& ACrLfOnly) {
  std::vector<QStringView> lines;
  ACrLfOnly = true;
  const QChar* begin = AText.constData();
  const QChar* end = begin + AText.size();
  for (const QChar* p = begin; p < end;) {
    const QChar* start = p;
    while (p < end && *p != u'\n' && *p != u'\r') ++p;
    lines.emplace_back(start, p - start);
    if (p < end && *p == u'\r' && p + 1 < end && p[1] == u'\n') {
      p += 2;
    } else if (p < end) {
      ACrLfOnly = false;
      ++p;
    }
  }
  return lines;
}

}  // namespace

TScripterCodeInsight::TScripterCodeInsight(TatScript* AScript, const String& ASource)
    : FIntScript(AScript), FLines(std::make_shared<TInsightText>()),
      FText(FLines->Text),
      FSource(FLines->Lines) {
  // Positions count in the lines joined by CR LF: a text with other breaks is joined again.
  TInsightText& text = *FLines;
  text.Text = ASource;
  bool crlfOnly = true;
  text.Lines = SplitLines(text.Text, crlfOnly);
  if (!crlfOnly) {
    String joined;
    for (const QStringView line : text.Lines) {
      joined += line;
      joined += LineBreak;
    }
    text.Text = joined;
    text.Lines = SplitLines(text.Text, crlfOnly);
  }
  FLineStarts.reserve(text.Lines.size());
  int64_t start = 1;
  for (const QStringView line : text.Lines) {
    FLineStarts.push_back(start);
    start += line.size() + 2;
  }
}

TScripterCodeInsight::~TScripterCodeInsight() = default;

QStringList TScripterCodeInsight::BlankRanges(const QStringList& ALines,
                                             const std::vector<TBlankRange>& ARanges,
                                             const TTextLines* ALastLines) const {
  QStringList lines = ALines;
  for (size_t i = 0; i < ARanges.size();) {
    if (const int at = ARanges[i].BlankedAt; at >= 0 && ALastLines) {
      for (int k = ARanges[i].First; k <= ARanges[i].Last; ++k)
        lines[k] = ALastLines->Line(at + k - ARanges[i].First);
      ++i;
      continue;
    }
    // Neighbouring ranges are blanked as one text.
    const int first = ARanges[i].First;
    int last = ARanges[i].Last;
    for (++i; i < ARanges.size() && ARanges[i].BlankedAt < 0 && ARanges[i].First == last + 1;
         ++i)
      last = ARanges[i].Last;
    const QStringList blanked =
        FIntScript->Refactor()
            ->BlankCode(ALines.mid(first, last - first + 1).join(LineBreak))
            .split(LineBreak);
    for (int k = first; k <= last && k - first < blanked.size(); ++k)
      lines[k] = blanked[k - first];
  }
  return lines;
}

std::shared_ptr<TCodeInsightSymbols> TScripterCodeInsight::CompileText(
    int AInputPos, bool ADropDot, std::vector<TInsightStatement> ALeaveOut,
    std::vector<TInsightRoutine> ARoutines, const TTextLines* ALastLines) {
  QStringList lines;
  lines.reserve(qsizetype(FSource.size()));
  for (const QStringView line : FSource) lines << line.toString();
  const std::vector<int64_t>& starts = FLineStarts;
  const int caretLine = LineOfPosition(starts, AInputPos);
  if (ADropDot && AInputPos >= 2 && caretLine < lines.size()) {
    // The dot just typed would not compile: it goes, and the parse ends before it.
    const int64_t column = AInputPos - 2 - (starts[size_t(caretLine)] - 1);
    if (column >= 0 && column < lines[caretLine].size()) lines[caretLine].remove(column, 1);
    --AInputPos;
  }
  const QStringList whole = lines;
  std::shared_ptr<TCodeInsightSymbols> symbols;
  std::shared_ptr<const TInsightNames> names;
  int readTo = 0;
  for (;;) {
    // Statements and routines left out are blanked, so that every position stays where it
    // was; what the last compile blanked is taken from its lines.
    lines = BlankRanges(whole, RangesToBlank(ALeaveOut, ARoutines), ALastLines);
    // A routine the text read names is read too: a name may resolve otherwise without it
    // (a with object, a host that supplies unknown names), and a prototype and its
    // implementation decide each other's symbols.
    if (DropNamedRoutines(lines, caretLine, ARoutines)) continue;
    // Lines of nothing but blanks are read as empty lines, but for the caret's: the parser
    // walks no blanks, and a position maps back through its line and column.
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (i != caretLine && !lines[i].isEmpty() && IsBlankLine(lines[i])) lines[i].clear();
    symbols = TCodeInsightSymbols::Copy(FIntScript);
    TatScript* copy = symbols->Source;
    symbols->Lines = FLines;
    symbols->CaretLine = caretLine;
    symbols->ReadStarts = SourceLineStarts(lines);
    copy->SetParserLines(lines);
    copy->Refactor()->SetParseTarget(int(ReadPosition(*symbols, caretLine, AInputPos)) - 1);
    readTo = std::numeric_limits<int>::max();
    try {
      copy->SilentCompile();
    } catch (const Exception&) {
      // The front end's walk over a text cut at the caret can stop in the construct being
      // typed; what was declared before it stands. A text that stops before any code (a form
      // file or a library that cannot be loaded) answers from the last good symbols below.
      readTo = copy->ScanningInputPos();
    }
    copy->Refactor()->SetParseTarget(0);
    if (copy->CodeLine() < 0) {
      // What the whole text makes of itself decides.
      if (ALeaveOut.empty() && ARoutines.empty()) return nullptr;
      ALeaveOut.clear();
      ARoutines.clear();
      continue;
    }
    symbols->FindRoutineLines();
    bool again = false;
    names = KnownNames(*symbols, caretLine, ARoutines);
    // No routine is declared between the caret routine's declaration and the caret: every
    // statement of a routine from that declaration on is the caret routine's own. The main
    // part's declaration is its first statement read, which moves when statements go.
    const int caretRoutineLine = symbols->RoutineLineAt(caretLine);
    const TatRoutineInfo* caretRoutine = symbols->RoutineAtLine(caretLine);
    const bool caretInMain = caretRoutine && SameIdentifier(caretRoutine->Name(), MainRoutineName);
    // The names declared or undeclared since each statement was read, by what it read.
    std::vector<std::pair<const TInsightNames*, QStringList>> changes;
    const auto changedSince = [&](const TInsightNames* ARead) -> const QStringList& {
      for (const auto& change : changes)
        if (change.first == ARead) return change.second;
      QStringList changed;
      std::set_symmetric_difference(ARead->begin(), ARead->end(), names->begin(), names->end(),
                                    std::back_inserter(changed));
      return changes.emplace_back(ARead, std::move(changed)).second;
    };
    const auto mayDeclare = [&](const TInsightStatement& AStatement) {
      // A main part statement when the caret is in no main part: the text around changed.
      if (AStatement.InMain && !caretInMain) return true;
      if (!AStatement.InMain &&
          (caretInMain || caretRoutineLine < 0 || AStatement.First < caretRoutineLine))
        return false;
      if (AStatement.DeclaresLocal || AStatement.DeclaresGlobal) return true;
      if (AStatement.NamesRead == names) return false;
      const QStringList& changed = changedSince(AStatement.NamesRead.get());
      for (int line = AStatement.First; line <= AStatement.Last; ++line)
        for (const String& name : changed)
          if (HasWord(whole[line], name)) return true;
      return false;
    };
    const auto kept = std::remove_if(ALeaveOut.begin(), ALeaveOut.end(), mayDeclare);
    if (kept != ALeaveOut.end()) {
      ALeaveOut.erase(kept, ALeaveOut.end());
      again = true;
    }
    if (!again) break;
  }
  for (TInsightStatement& statement : ALeaveOut) statement.BlankedAt = statement.First;
  symbols->Statements = std::move(ALeaveOut);
  for (TInsightRoutine& routine : ARoutines) routine.BlankedAt = routine.First;
  symbols->Routines = std::move(ARoutines);
  const int readLine = std::min(caretLine, LineOfPosition(symbols->ReadStarts, readTo));
  AddStatements(*symbols, readLine, names);
  AddRoutines(*symbols, readLine);
  int typedFrom = AInputPos;
  const TatScriptRefactor* refactor = FIntScript->Refactor();
  while (typedFrom > 1 && typedFrom - 2 < FText.size() && FText[typedFrom - 2] != u'.' &&
         refactor->IsIdentChar(FText[typedFrom - 2]))
    --typedFrom;
  // Positions of the compile's symbols are positions in the text it read.
  const int readCaret = int(ReadPosition(*symbols, caretLine, AInputPos));
  symbols->TypedTo = readCaret;
  symbols->TypedFrom = int(ReadPosition(*symbols, caretLine, typedFrom));
  if (TatRoutineInfo* routine = symbols->RoutineAtLine(caretLine)) {
    for (const auto& [first, last] : symbols->Source->Refactor()->WithObjectsAt(readCaret - 1)) {
      const TatVariablesInfo* variables = routine->Variables();
      for (int i = variables->Count() - 1; i >= 0; --i) {
        const TatVariableInfo* v = variables->Items(i);
        if (v->Internal() && v->DeclaredClass() && v->DeclarationSourcePos() >= first &&
            v->DeclarationSourcePos() <= last + 1) {
          symbols->WithClasses.push_back(v->DeclaredClass());
          break;
        }
      }
    }
  }
  // Only the symbols are kept: the tree and the labels would be freed by the request that
  // replaces this compile, in its own time.
  symbols->Source->Refactor()->ReleaseParseTree();
  symbols->Source->FreeLabels();
  return symbols;
}

std::shared_ptr<TCodeInsightSymbols> TScripterCodeInsight::Symbols(int AInputPos,
                                                                   bool ADropDot) {
  // A list and a hint asked of one object at one position compile the text once.
  if (!FKeep.empty() && FKeepPos == AInputPos && FKeepDropDot == ADropDot) return FKeep.back();
  FKeepPos = AInputPos;
  FKeepDropDot = ADropDot;
  std::shared_ptr<TCodeInsightSymbols> cached;
  if (FContext && FContext->FSymbols && FContext->FSymbols->Unit == FIntScript)
    cached = FContext->FSymbols;
  const bool running = FIntScript->Scripter() && FIntScript->Scripter()->Running();
  auto own = [this] {
    auto symbols = std::make_shared<TCodeInsightSymbols>(FIntScript, FIntScript);
    symbols->FindRoutineLines();
    return symbols;
  };
  if (running || FAvoidRecompilation) {
    if (FIntScript->SilentCompiled() || !cached) return own();
    return cached;
  }
  const int caretLine = LineOfPosition(FLineStarts, AInputPos);
  // The lines above the caret decide what is declared there; the caret's own line is the one
  // being typed.
  auto sameAbove = [&](const std::shared_ptr<const TInsightText>& AText, int ALine) {
    return ALine == caretLine && SameLinesAbove(AText.get(), caretLine);
  };
  if (cached && sameAbove(cached->Lines, cached->CaretLine)) return cached;
  if (!(FContext && sameAbove(FContext->FFailedLines, FContext->FFailedLine))) {
    std::vector<TInsightStatement> leaveOut;
    std::vector<TInsightRoutine> routines;
    const TTextLines* lastLines = nullptr;
    if (cached && cached->IsCopy()) {
      const TLineChange change = ChangeSince(*cached);
      leaveOut = StatementsToLeaveOut(*cached, caretLine, change);
      routines = RoutinesToLeaveOut(*cached, caretLine, change);
      lastLines = &cached->Source->ParserLines();
    }
    if (std::shared_ptr<TCodeInsightSymbols> compiled = CompileText(
            AInputPos, ADropDot, std::move(leaveOut), std::move(routines), lastLines)) {
      if (FContext) {
        FContext->FSymbols = compiled;
        FContext->FFailedLines.reset();
      }
      return compiled;
    }
    if (FContext) {
      FContext->FFailedLines = FLines;
      FContext->FFailedLine = caretLine;
    }
  }
  if (cached) return cached;
  return own();
}

bool TScripterCodeInsight::Prepare() {
  if (!FIntScript || !FContext || FAvoidRecompilation) return false;
  if (FIntScript->Scripter() && FIntScript->Scripter()->Running()) return false;
  const int end = int(FText.size()) + 1;
  std::shared_ptr<TCodeInsightSymbols> compiled = CompileText(end, false, {}, {});
  if (!compiled) return false;
  // The first request replaces what is kept here: kept is a compile that left out what it
  // could, whose lines hold it blanked already and which frees fast.
  const TLineChange unchanged = ChangeSince(*compiled);
  if (std::shared_ptr<TCodeInsightSymbols> lighter = CompileText(
          end, false, StatementsToLeaveOut(*compiled, compiled->CaretLine, unchanged),
          RoutinesToLeaveOut(*compiled, compiled->CaretLine, unchanged),
          &compiled->Source->ParserLines()))
    compiled = std::move(lighter);
  // Its caret stood at the end of the text: no request answers from it without a compile,
  // since the word a request types is left out of the list by where it stands.
  compiled->CaretLine = -1;
  FContext->FSymbols = std::move(compiled);
  FContext->FFailedLines.reset();
  return true;
}

std::shared_ptr<const TInsightNames> TScripterCodeInsight::KnownNames(
    const TCodeInsightSymbols& ASymbols, int ACaretLine,
    const std::vector<TInsightRoutine>& ALeftOut) {
  auto names = std::make_shared<TInsightNames>();
  auto addVariables = [&names](const TatVariablesInfo* AVariables) {
    for (int i = 0; i < AVariables->Count(); ++i)
      if (!AVariables->Items(i)->Internal())
        names->push_back(AVariables->Items(i)->VarName().toCaseFolded());
  };
  const TatScriptInfo* info = ASymbols.Info();
  addVariables(info->Globals());
  for (int i = 0; i < info->Routines()->Count(); ++i)
    names->push_back(info->Routines()->Items(i)->Name().toCaseFolded());
  for (const TInsightRoutine& routine : ALeftOut) names->push_back(routine.FoldedName);
  if (const TatRoutineInfo* routine = ASymbols.RoutineAtLine(ACaretLine))
    addVariables(routine->Variables());
  std::sort(names->begin(), names->end());
  names->erase(std::unique(names->begin(), names->end()), names->end());
  return names;
}

void TScripterCodeInsight::AddStatements(TCodeInsightSymbols& ASymbols, int AReadLine,
                                         const std::shared_ptr<const TInsightNames>& ANames) const {
  // Where the compile declared a variable, and whether a global.
  std::vector<std::pair<int, bool>> declared;
  const TatScriptInfo* info = ASymbols.Info();
  auto collect = [&declared](const TatVariablesInfo* AVariables, bool AGlobal) {
    for (int i = 0; i < AVariables->Count(); ++i)
      if (const int pos = AVariables->Items(i)->DeclarationSourcePos(); pos > 0)
        declared.emplace_back(pos, AGlobal);
  };
  collect(info->Globals(), true);
  for (int i = 0; i < info->Routines()->Count(); ++i)
    collect(info->Routines()->Items(i)->Variables(), false);
  std::sort(declared.begin(), declared.end());

  std::vector<TInsightStatement>& statements = ASymbols.Statements;
  const size_t carried = statements.size();
  const std::vector<int64_t>& starts = ASymbols.ReadStarts;
  const String& input = ASymbols.Source->ParserText();
  for (const auto& [from, to, ownerFrom, ownerTo, inMain] :
       ASymbols.Source->Refactor()->RemovableStatements()) {
    int64_t last = std::min<int64_t>(to, input.size());
    while (last > from && input[last - 1].isSpace()) --last;
    const int firstLine = LineOfPosition(starts, from);
    const int lastLine = LineOfPosition(starts, last);
    if (lastLine >= AReadLine) break;
    if (!WholeLines(ASymbols, from, last)) continue;
    const int ownerLast =
        inMain ? std::numeric_limits<int>::max()
               : LineOfPosition(starts, std::min<int64_t>(ownerTo, input.size()));
    TInsightStatement statement{firstLine, lastLine, LineOfPosition(starts, ownerFrom),
                                ownerLast, inMain, false, false, ANames};
    for (auto d = std::lower_bound(declared.begin(), declared.end(), std::make_pair(from, false));
         d != declared.end() && d->first <= to; ++d)
      (d->second ? statement.DeclaresGlobal : statement.DeclaresLocal) = true;
    statements.push_back(statement);
  }
  std::inplace_merge(statements.begin(), statements.begin() + std::ptrdiff_t(carried),
                     statements.end());
}

namespace {

// A routine's name as the names of other routines may clash with it: prototypes and external
// routines carry a mark before it.
String PlainRoutineName(const String& AName) {
  const bool marked = AName.startsWith(QLatin1Char('#')) || AName.startsWith(QLatin1Char('@'));
  return (marked ? AName.mid(1) : AName).toCaseFolded();
}

}  // namespace

int64_t TScripterCodeInsight::ReadPosition(const TCodeInsightSymbols& ASymbols, int ALine,
                                           int64_t APos) const {
  if (ALine < 0 || size_t(ALine) >= ASymbols.ReadStarts.size()) return APos;
  return ASymbols.ReadStarts[size_t(ALine)] + (APos - FLineStarts[size_t(ALine)]);
}

bool TScripterCodeInsight::WholeLines(const TCodeInsightSymbols& ASymbols, int64_t AFrom,
                                      int64_t ALast) const {
  const std::vector<int64_t>& starts = ASymbols.ReadStarts;
  const int firstLine = LineOfPosition(starts, AFrom);
  const int lastLine = LineOfPosition(starts, ALast);
  if (size_t(lastLine) >= FSource.size()) return false;
  const int64_t headLength = AFrom - starts[size_t(firstLine)];
  const int64_t tailFrom = ALast - starts[size_t(lastLine)] + 1;
  return FSource[size_t(firstLine)].left(headLength).trimmed().isEmpty() &&
         FSource[size_t(lastLine)].mid(tailFrom).trimmed().isEmpty();
}

TLineChange TScripterCodeInsight::ChangeSince(const TCodeInsightSymbols& ALast) const {
  const std::vector<QStringView>& old = ALast.Lines->Lines;
  const size_t common = std::min(old.size(), FSource.size());
  size_t same = 0;
  while (same < common && old[same] == FSource[same]) ++same;
  size_t sameEnd = 0;
  while (sameEnd < common - same &&
         old[old.size() - 1 - sameEnd] == FSource[FSource.size() - 1 - sameEnd])
    ++sameEnd;
  TLineChange change{int(same), int(old.size() - sameEnd),
                     int(FSource.size()) - int(old.size()), true};
  // The lines after the stretch read as before only when they start outside a string or a
  // remark, as they did in the text the last compile read.
  const int suffix = change.ChangedEnd + change.Shift;
  if (suffix > change.Same && size_t(suffix) < FSource.size())
    change.AfterReadsAsBefore =
        !FIntScript->Refactor()->InStringOrComment(FText, int(FLineStarts[size_t(suffix)]));
  return change;
}

std::vector<TInsightStatement> TScripterCodeInsight::StatementsToLeaveOut(
    const TCodeInsightSymbols& ALast, int ACaretLine, const TLineChange& AChange) const {
  // Statements outside the stretch of lines that changed read as they did then.
  const int same = AChange.Same;
  const int changedEnd = AChange.AfterReadsAsBefore ? AChange.ChangedEnd
                                                    : std::numeric_limits<int>::max();
  const int shift = AChange.Shift;
  std::vector<TInsightStatement> leaveOut;
  leaveOut.reserve(ALast.Statements.size());
  for (TInsightStatement statement : ALast.Statements) {
    if (statement.DeclaresGlobal) continue;
    // A main part without a word of its own is declared at its first statement: without
    // it, the caret would seem to stand in the routine above.
    if (statement.InMain && statement.First == statement.OwnerFirst) continue;
    // What a statement is part of is read as before only when its routine or main part is
    // unchanged up to it and its routine, if it ends, is unchanged to its end.
    const bool before = statement.Last < same && statement.OwnerLast < same;
    const bool after = statement.OwnerFirst >= changedEnd;
    const bool mainBefore = statement.InMain && statement.Last < same;
    if (!before && !after && !mainBefore) continue;
    if (statement.BlankedAt >= 0) statement.BlankedAt = statement.First;
    if (after) {
      statement.First += shift;
      statement.Last += shift;
      statement.OwnerFirst += shift;
      if (!statement.InMain) statement.OwnerLast += shift;
    }
    // A routine the caret is in, or that the caret follows without another declaration in
    // between, shows its locals: its statements are checked after the compile.
    if (statement.Last < ACaretLine) leaveOut.push_back(statement);
  }
  // The statement right before the caret stays: a body cut short at the caret reads as the
  // whole text reads only with what stands before the caret in it (an empty Basic routine
  // cut there could be a forward declaration).
  if (!leaveOut.empty()) leaveOut.pop_back();
  return leaveOut;
}

std::vector<TInsightRoutine> TScripterCodeInsight::RoutinesToLeaveOut(
    const TCodeInsightSymbols& ALast, int ACaretLine, const TLineChange& AChange) const {
  std::vector<TInsightRoutine> leaveOut;
  leaveOut.reserve(ALast.Routines.size());
  int nearest = -1;
  for (TInsightRoutine routine : ALast.Routines) {
    const bool after = AChange.AfterReadsAsBefore && routine.First >= AChange.ChangedEnd;
    if (routine.Last >= AChange.Same && !after) continue;
    if (after) {
      routine.First += AChange.Shift;
      routine.Last += AChange.Shift;
      routine.DeclarationLine += AChange.Shift;
    }
    if (routine.Last >= ACaretLine) continue;
    if (nearest < 0 || routine.DeclarationLine > leaveOut[size_t(nearest)].DeclarationLine)
      nearest = int(leaveOut.size());
    leaveOut.push_back(std::move(routine));
  }
  // The routine declared nearest above the caret is the caret's own unless one declared in
  // between says otherwise; its locals show, so it is read.
  if (nearest >= 0) leaveOut.erase(leaveOut.begin() + nearest);
  return leaveOut;
}

std::vector<TBlankRange> TScripterCodeInsight::RangesToBlank(
    const std::vector<TInsightStatement>& AStatements,
    const std::vector<TInsightRoutine>& ARoutines) {
  std::vector<TBlankRange> ranges;
  ranges.reserve(AStatements.size() + ARoutines.size());
  auto routine = ARoutines.begin();
  for (const TInsightStatement& statement : AStatements) {
    // A statement of a routine left out goes with it.
    for (; routine != ARoutines.end() && routine->Last < statement.First; ++routine)
      ranges.push_back({routine->First, routine->Last, routine->BlankedAt});
    if (routine != ARoutines.end() && routine->First <= statement.First) continue;
    ranges.push_back({statement.First, statement.Last, statement.BlankedAt});
  }
  for (; routine != ARoutines.end(); ++routine)
    ranges.push_back({routine->First, routine->Last, routine->BlankedAt});
  return ranges;
}

bool TScripterCodeInsight::DropNamedRoutines(const QStringList& ALines, int ACaretLine,
                                             std::vector<TInsightRoutine>& ARoutines) const {
  if (ARoutines.empty()) return false;
  // The text read up to the caret, where the parse ends, is mostly blanks: its words are few.
  QSet<String> words;
  const TatScriptRefactor* refactor = FIntScript->Refactor();
  auto wordChar = [refactor](QChar AChar) {
    return AChar != u'.' && refactor->IsIdentChar(AChar);
  };
  for (qsizetype at = 0; at <= ACaretLine && at < ALines.size(); ++at) {
    const QChar* text = ALines[at].constData();
    const qsizetype size = ALines[at].size();
    for (qsizetype i = 0; i < size;) {
      if (text[i] == u' ' || !wordChar(text[i])) {
        ++i;
        continue;
      }
      const qsizetype from = i;
      while (i < size && wordChar(text[i])) ++i;
      words.insert(String(text + from, i - from).toCaseFolded());
    }
  }
  const size_t count = ARoutines.size();
  std::erase_if(ARoutines, [&words](const TInsightRoutine& ARoutine) {
    return words.contains(ARoutine.FoldedName);
  });
  return ARoutines.size() != count;
}

void TScripterCodeInsight::AddRoutines(TCodeInsightSymbols& ASymbols, int AReadLine) const {
  TatScript* source = ASymbols.Source;
  if (source->ExpandedDebugInfo()) return;
  const TatScriptInfo* info = ASymbols.Info();
  const TatRoutinesInfo* routines = info->Routines();
  // Names of more than one routine stay read.
  QHash<String, int> uses;
  for (int i = 0; i < routines->Count(); ++i) ++uses[PlainRoutineName(routines->Items(i)->Name())];
  for (const TInsightRoutine& routine : ASymbols.Routines) ++uses[routine.FoldedName];
  std::vector<int> globals;
  for (int i = 0; i < info->Globals()->Count(); ++i)
    globals.push_back(info->Globals()->Items(i)->DeclarationSourcePos());
  std::sort(globals.begin(), globals.end());
  const std::vector<std::pair<int, int>> ranges = source->Refactor()->RoutineRanges();

  std::shared_ptr<TatScriptInfo> store;
  std::vector<TInsightRoutine> added;
  TatScriptRefactor* refactor = FIntScript->Refactor();
  for (int i = 0; i < routines->Count() && i < int(ASymbols.RoutineLines.size()); ++i) {
    TatRoutineInfo* routine = routines->Items(i);
    const TSimplifiedCode* code = routine->DeclarationInstruction();
    const String& name = routine->Name();
    if (!code || SameIdentifier(name, MainRoutineName) || name.startsWith(QLatin1Char('#')) ||
        name.startsWith(QLatin1Char('@')) || uses.value(name.toCaseFolded()) > 1)
      continue;
    const int pos = int(code->vDebugInfo());
    auto range = std::upper_bound(ranges.begin(), ranges.end(), pos,
                                  [](int APos, const auto& ARange) { return APos < ARange.first; });
    if (range == ranges.begin()) continue;
    --range;
    const auto [from, to] = *range;
    if (pos > to) continue;
    const int firstLine = LineOfPosition(ASymbols.ReadStarts, from);
    const int lastLine = LineOfPosition(ASymbols.ReadStarts, to);
    if (lastLine >= AReadLine || !WholeLines(ASymbols, from, to)) continue;
    // No global declared in it.
    const auto global = std::lower_bound(globals.begin(), globals.end(), from);
    if (global != globals.end() && *global <= to) continue;
    if (!store) store = std::make_shared<TatScriptInfo>(nullptr);
    TatRoutineInfo* copy = store->DeclareRoutine(name, nullptr, routine->IsFunction());
    copy->Assign(routine);
    copy->SetDeclarationInstruction(nullptr);
    const String& arguments = ASymbols.Arguments[routine] = refactor->DoBuildRoutineArgs(routine);
    added.push_back({firstLine, lastLine, ASymbols.RoutineLines[size_t(i)], store, copy,
                     name.toCaseFolded(), arguments});
  }
  std::vector<TInsightRoutine>& all = ASymbols.Routines;
  const size_t carried = all.size();
  all.insert(all.end(), std::make_move_iterator(added.begin()),
             std::make_move_iterator(added.end()));
  std::inplace_merge(all.begin(), all.begin() + std::ptrdiff_t(carried), all.end());
}

// ---- Building a list -------------------------------------------------------------------------

struct TScripterCodeInsight::TBuild {
  // In.
  String Token;
  int InputPos = 0;
  bool Exact = false;
  // Out.
  struct TLine {
    String Name;
    TObject* Symbol;
    TCodeCompletionKind Kind;
    String Text;
    // The argument text when it is known already.
    const String* Arguments = nullptr;
  };
  std::vector<TLine> Lines;
  int DefaultIndex = -1;
  String Path;
};

namespace {

// Candidates of one list, in the order they are met, without a line of the same symbol and
// name twice.
class TCandidates {
public:
  TCandidates(const String& APrefix, std::vector<TScripterCodeInsight::TBuild::TLine>& ALines)
      : FPrefix(APrefix), FLines(ALines) {}

  bool Fits(const String& AName) const {
    return AName.startsWith(FPrefix, Qt::CaseInsensitive);
  }
  // The name is the symbol's own: a symbol met again is left out.
  void Add(const String& AName, TObject* ASymbol, TCodeCompletionKind AKind,
           const String* AArguments = nullptr) {
    if (!Fits(AName)) return;
    if (!FSeen.insert(ASymbol).second) return;
    FLines.push_back({AName, ASymbol, AKind, {}, AArguments});
  }
  // The members of a class; AOffset 16 for members that need no object before them.
  void AddMembers(TatClass* AClass, int AOffset) {
    AddMembers(AClass, AOffset, [](const String&) { return true; });
  }
  // The members that need no object before them: the named components of the unit's form, then
  // the members of the default instances' classes in the order a use of a name searches them. A
  // name that several give is listed once, from where a use of it goes: a component, else the
  // first class with a property of that name, else the first with a method of it.
  void AddInstanceMembers(const std::vector<TComponent*>& AComponents,
                          const std::vector<TatClass*>& AClasses) {
    QHash<String, const void*> properties, methods;
    for (TComponent* component : AComponents)
      if (Fits(component->Name())) properties.insert(component->Name().toCaseFolded(), component);
    auto first = [](QHash<String, const void*>& AOwners, const String& AName, const void* AOwner) {
      const String key = AName.toCaseFolded();
      if (!AOwners.contains(key)) AOwners.insert(key, AOwner);
    };
    for (TatClass* cls : AClasses)
      for (TatProperty* p : *cls->Properties())
        if (Fits(p->Name())) first(properties, p->Name(), cls);
    for (TatClass* cls : AClasses)
      for (TatMethod* m : *cls->Methods())
        if (Fits(m->Name())) first(methods, m->Name(), cls);
    auto answers = [&](const String& AName, const void* AOwner) {
      const String key = AName.toCaseFolded();
      const auto property = properties.constFind(key);
      return (property != properties.cend() ? *property : methods.value(key)) == AOwner;
    };
    for (TComponent* component : AComponents)
      if (answers(component->Name(), component)) Add(component->Name(), component, ckVariable);
    for (TatClass* cls : AClasses)
      AddMembers(cls, 16, [&](const String& AName) { return answers(AName, cls); });
  }
  // The members of a class; AOffset 16 for members that need no object before them. AListed
  // leaves out the names it refuses. A property the class defines again (a published one over
  // the library's) is listed once, as a use of its name reaches it; methods of one name are
  // overloads, each listed.
  void AddMembers(TatClass* AClass, int AOffset,
                  const std::function<bool(const String&)>& AListed) {
    if (!AClass) return;
    for (TatProperty* p : *AClass->Properties())
      if (AListed(p->Name()) && AClass->PropertyByName(p->Name()) == p)
        Add(p->Name(), p,
            TCodeCompletionKind((p->DataType() == tkMethod ? ckEventProperty : ckProperty) +
                                AOffset));
    for (TatMethod* m : *AClass->Methods())
      if (AListed(m->Name()))
        Add(m->Name(), m,
            TCodeCompletionKind(
                (m->ResultDataType() != tkNone ? ckMethodFunction : ckMethodProcedure) +
                AOffset));
  }
  // Variables declared between the two positions are left out: a silent compile declares the
  // word being typed at the caret as a variable.
  void AddVariables(const TatVariablesInfo* AVariables, int AIgnoreFrom = 0, int AIgnoreTo = -1) {
    for (int i = 0; i < AVariables->Count(); ++i) {
      TatVariableInfo* v = AVariables->Items(i);
      const int pos = v->DeclarationSourcePos();
      if (!v->Internal() && (pos < AIgnoreFrom || pos > AIgnoreTo))
        Add(v->VarName(), v, ckVariable);
    }
  }

private:
  String FPrefix;
  std::vector<TScripterCodeInsight::TBuild::TLine>& FLines;
  std::unordered_set<const TObject*> FSeen;
};

// A member of one of the default instances, searched from the last instance to the first.
bool FindInstanceMember(const TatObjects* AInstances, const String& AName, TatProperty*& AProp,
                        TatMethod*& AMethod) {
  if (!AInstances) return false;
  for (int i = AInstances->Count() - 1; i >= 0; --i) {
    TatClass* cls = AInstances->Items(i)->atClass();
    if (!cls) continue;
    if ((AProp = cls->PropertyByName(AName))) return true;
    if ((AMethod = cls->MethodByName(AName))) return true;
  }
  return false;
}

// The registry's class for a host class, defined when it is not yet, as a compile defines the
// classes it meets.
TatClass* LoadedClass(TatClasses* AClasses, TClass AClass) {
  TatClass* cls = nullptr;
  if (AClasses && AClass) AClasses->TestCheckLoaded(AClass, cls);
  return cls ? KnownClass(cls) : nullptr;
}

// The form a unit carries, as a run of the unit sees it: its first default instance, whose
// named components are members of its class, and "Self".
struct TUnitForm {
  TComponent* Form = nullptr;
  TatClass* Class = nullptr;
  std::vector<TComponent*> Components;

  TUnitForm(TComponent* AForm, TatClasses* AClasses) : Form(AForm) {
    if (!Form) return;
    Class = LoadedClass(AClasses, Form->ClassType());
    for (int i = 0; i < Form->ComponentCount(); ++i)
      if (!Form->Components(i)->Name().isEmpty()) Components.push_back(Form->Components(i));
  }
};

String TypeText(TObject* ASymbol) {
  if (auto* routine = Is<TatRoutineInfo>(ASymbol)) return routine->ResultTypeDecl();
  if (auto* component = Is<TComponent>(ASymbol)) return component->ClassName();
  if (auto* variable = Is<TatVariableInfo>(ASymbol)) return variable->TypeDecl();
  if (auto* property = Is<TatProperty>(ASymbol)) return property->PropTypeName();
  if (auto* method = Is<TatMethod>(ASymbol)) return method->ResultTypeName();
  return {};
}

}  // namespace

void TScripterCodeInsight::Build(TBuild& ABuild) {
  ABuild.DefaultIndex = -1;
  ABuild.Lines.clear();
  ABuild.Path.clear();
  if (!FIntScript) return;
  const bool dropDot = ABuild.Token.endsWith(QLatin1Char('.'));
  std::shared_ptr<TCodeInsightSymbols> symbols = Symbols(ABuild.InputPos, dropDot);
  FKeep.push_back(symbols);
  if (!symbols->Source) return;
  TatScriptInfo* info = symbols->Info();
  TatCustomScripter* scripter = FIntScript->Scripter();
  TatClasses* classes = scripter ? scripter->Classes() : nullptr;
  auto classByName = [classes](const String& AName) -> TatClass* {
    return classes && !AName.isEmpty() ? classes->ClassByName(AName) : nullptr;
  };
  const int caretLine = LineOfPosition(FLineStarts, ABuild.InputPos);
  TatRoutineInfo* routine = symbols->RoutineAtLine(caretLine);
  const TatObjects* unitInstances = FIntScript->DefInstances();
  const TatObjects* scripterInstances = scripter ? scripter->DefaultInstances() : nullptr;
  const TUnitForm form(FIntScript->DesignScriptForm(), classes);

  QStringList pieces;
  for (const String& piece : ABuild.Token.split(QLatin1Char('.'))) pieces << piece.trimmed();
  if (pieces.isEmpty()) pieces << String();

  // Every piece but the last names the class the next piece is a member of.
  TatClass* current = nullptr;
  // The last piece is a member of the unit's form, reached as Self: its components too.
  bool ofForm = false;
  for (int i = 0; i + 1 < pieces.size(); ++i) {
    const String& piece = pieces[i];
    TatClass* next = nullptr;
    ofForm = false;
    if (current) {
      next = ClassOfMember(current->PropertyByName(piece),
                           current->PropertyByName(piece) ? nullptr : current->MethodByName(piece));
    } else {
      bool found = false;
      for (TatClass* with : symbols->WithClasses) {
        TatProperty* p = with->PropertyByName(piece);
        TatMethod* m = p ? nullptr : with->MethodByName(piece);
        if (p || m) {
          next = ClassOfMember(p, m);
          found = true;
          break;
        }
      }
      if (!found && routine)
        if (TatVariableInfo* v = routine->VariableByName(piece)) {
          next = classByName(v->TypeDecl());
          found = true;
        }
      TatProperty* p = nullptr;
      TatMethod* m = nullptr;
      // The compile for insight does not know the form: a name of it used before, or being
      // typed, reads there as a variable without a class.
      if ((!found || !next) && form.Form) {
        if (TComponent* component = form.Form->FindComponent(piece)) {
          next = LoadedClass(classes, component->ClassType());
          found = true;
        } else if (SameIdentifier(piece, QStringLiteral("Self"))) {
          next = form.Class;
          ofForm = found = true;
        } else if (form.Class && ((p = form.Class->PropertyByName(piece)) ||
                                  (m = form.Class->MethodByName(piece)))) {
          next = ClassOfMember(p, m);
          found = true;
        }
        p = nullptr;
        m = nullptr;
      }
      if (!found && (FindInstanceMember(unitInstances, piece, p, m) ||
                     FindInstanceMember(scripterInstances, piece, p, m))) {
        next = ClassOfMember(p, m);
        found = true;
      }
      if (!found)
        if (TatVariableInfo* v = info->Globals()->FindByName(piece)) {
          next = classByName(v->TypeDecl());
          found = true;
        }
      if (!found) {
        TatRoutineInfo* r = info->RoutineByName(piece);
        if (!r) r = symbols->LeftOutRoutine(piece);
        if (r && r->IsFunction()) next = classByName(r->ResultTypeDecl());
      }
    }
    current = next;
    if (!current) return;
    ABuild.Path = i == 0 ? current->Name() : ABuild.Path + QLatin1Char('.') + piece;
  }

  const String& prefix = pieces.last();
  TCandidates candidates(prefix, ABuild.Lines);
  if (current) {
    if (ofForm)
      for (TComponent* component : form.Components)
        candidates.Add(component->Name(), component, ckProperty);
    candidates.AddMembers(current, 0);
  } else {
    for (TatClass* with : symbols->WithClasses) candidates.AddMembers(with, 16);
    std::vector<TatClass*> instanceClasses;
    if (form.Class) instanceClasses.push_back(form.Class);
    for (const TatObjects* instances : {unitInstances, scripterInstances})
      if (instances)
        for (int i = instances->Count() - 1; i >= 0; --i) {
          // A compile of the unit made its form an instance; the form itself answers now.
          TatClass* cls = instances->Items(i)->atClass();
          if (cls && (!form.Form || instances->Items(i)->Instance() != form.Form))
            instanceClasses.push_back(cls);
        }
    candidates.AddInstanceMembers(form.Components, instanceClasses);
    const TatRoutinesInfo* routines = info->Routines();
    for (int i = 0; i < routines->Count(); ++i) {
      TatRoutineInfo* r = routines->Items(i);
      if (r->Internal() || SameIdentifier(r->Name(), MainRoutineName)) continue;
      const auto known = symbols->Arguments.find(r);
      candidates.Add(r->Name(), r, r->IsFunction() ? ckFunction : ckProcedure,
                     known == symbols->Arguments.end() ? nullptr : &known->second);
    }
    for (const TInsightRoutine& left : symbols->Routines)
      if (left.BlankedAt >= 0)
        candidates.Add(left.Symbol->Name(), left.Symbol,
                       left.Symbol->IsFunction() ? ckFunction : ckProcedure, &left.Arguments);
    candidates.AddVariables(info->Globals(), symbols->TypedFrom, symbols->TypedTo);
    if (routine) candidates.AddVariables(routine->Variables(), symbols->TypedFrom, symbols->TypedTo);
  }

  std::vector<TBuild::TLine>& lines = ABuild.Lines;
  if (ABuild.Exact)
    lines.erase(
        std::remove_if(lines.begin(), lines.end(),
                       [&](const TBuild::TLine& L) { return !SameIdentifier(L.Name, prefix); }),
        lines.end());
  {
    std::vector<std::pair<String, size_t>> keys;
    keys.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) keys.emplace_back(lines[i].Name.toCaseFolded(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<TBuild::TLine> sorted;
    sorted.reserve(lines.size());
    for (const auto& key : keys) sorted.push_back(std::move(lines[key.second]));
    lines = std::move(sorted);
  }

  // The most recent choice for this path that fits the prefix and is in the list.
  if (FContext) {
    const TCodeCompletionEntries* entries = FContext->LastEntries();
    for (int e = entries->Count() - 1; e >= 0 && ABuild.DefaultIndex < 0; --e) {
      const TCodeCompletionEntry* entry = entries->Items(e);
      if (!SameIdentifier(entry->Token(), ABuild.Path)) continue;
      if (!entry->Value().startsWith(prefix, Qt::CaseInsensitive)) continue;
      for (size_t i = 0; i < lines.size(); ++i)
        if (SameIdentifier(lines[i].Name, entry->Value())) {
          ABuild.DefaultIndex = int(i);
          break;
        }
    }
    FContext->SetLastUsedToken(ABuild.Path);
  }

  TatScriptRefactor* refactor = FIntScript->Refactor();
  for (TBuild::TLine& line : lines) {
    String args;
    bool brackets = false;
    if (auto* p = Is<TatProperty>(line.Symbol)) {
      args = refactor->DoBuildPropertyArgs(p);
      brackets = true;
    } else if (auto* m = Is<TatMethod>(line.Symbol)) {
      args = refactor->DoBuildMethodArgs(m);
    } else if (auto* v = Is<TatVariableInfo>(line.Symbol)) {
      args = refactor->DoBuildVariableArgs(v);
      brackets = true;
    } else if (line.Arguments) {
      args = *line.Arguments;
    } else if (auto* r = Is<TatRoutineInfo>(line.Symbol)) {
      args = refactor->DoBuildRoutineArgs(r);
    }
    line.Text = line.Name;
    if (!args.isEmpty())
      line.Text += brackets ? QLatin1Char('[') + args + QLatin1Char(']')
                            : QLatin1Char('(') + args + QLatin1Char(')');
    const String type = TypeText(line.Symbol);
    if (!type.isEmpty()) line.Text += QStringLiteral(": ") + type;
  }
}

bool TScripterCodeInsight::SameLinesAbove(const TInsightText* AText, int ALine) const {
  if (!AText || ALine < 0 || AText->Lines.size() < size_t(ALine) ||
      FSource.size() < size_t(ALine))
    return false;
  for (size_t i = 0; i < size_t(ALine); ++i)
    if (AText->Lines[i] != FSource[i]) return false;
  return true;
}

bool TScripterCodeInsight::InStringOrComment(int AInputPos) const {
  const TatScriptRefactor* refactor = FIntScript->Refactor();
  const int line = LineOfPosition(FLineStarts, AInputPos);
  if (size_t(line) >= FSource.size()) return refactor->InStringOrComment(FText, AInputPos);
  // Whether the caret's line starts outside strings and remarks: known from the last request
  // on that line of a unit of the same language while the lines above it stay as they were.
  bool lineInCode;
  if (FContext && FContext->FScannedLine == line &&
      FContext->FScannedLanguage == FIntScript->ClassType() &&
      SameLinesAbove(FContext->FScannedLines.get(), line)) {
    lineInCode = FContext->FScannedLineInCode;
  } else {
    lineInCode = !refactor->InStringOrComment(FText, int(FLineStarts[size_t(line)]));
    if (FContext) {
      FContext->FScannedLines = FLines;
      FContext->FScannedLine = line;
      FContext->FScannedLanguage = FIntScript->ClassType();
      FContext->FScannedLineInCode = lineInCode;
    }
  }
  if (!lineInCode) return refactor->InStringOrComment(FText, AInputPos);
  return refactor->InStringOrComment(FSource[size_t(line)].toString(),
                                     AInputPos - int(FLineStarts[size_t(line)]) + 1);
}

std::vector<TCodeCompletionItem> TScripterCodeInsight::CreateCodeCompletionList(
    int AInputPos, int& ADefaultIndex) {
  ADefaultIndex = -1;
  std::vector<TCodeCompletionItem> items;
  if (FIntScript && InStringOrComment(AInputPos)) return items;
  TBuild build;
  build.Token = DottedNameBefore(AInputPos);
  build.InputPos = AInputPos;
  Build(build);
  ADefaultIndex = build.DefaultIndex;
  items.reserve(build.Lines.size());
  for (const TBuild::TLine& line : build.Lines)
    items.push_back({line.Text, line.Name, line.Kind, line.Symbol});
  return items;
}

std::unique_ptr<TStringList> TScripterCodeInsight::GetCodeCompletion(int AInputPos,
                                                                     int& ADefaultIndex) {
  auto list = std::make_unique<TStringList>();
  for (const TCodeCompletionItem& item : CreateCodeCompletionList(AInputPos, ADefaultIndex))
    list->AddObject(item.Text, item.Symbol);
  return list;
}

String TScripterCodeInsight::GetParameterHint(const String& AToken, int AInputPos) {
  QStringList hints = GetParameterHints(AToken, AInputPos);
  // One routine that several libraries give (ShowMessage of the system library and of
  // Dialogs) takes the same parameters whichever the call reaches: that is no ambiguity.
  hints.removeDuplicates();
  return hints.size() == 1 ? hints.first() : String();
}

QStringList TScripterCodeInsight::GetParameterHints(const String& AToken, int AInputPos) {
  TBuild build;
  build.Token = AToken;
  build.InputPos = AInputPos;
  build.Exact = true;
  Build(build);
  QStringList hints;
  for (const TBuild::TLine& line : build.Lines) {
    const String& text = line.Text;
    String hint;
    qsizetype open = text.indexOf(QLatin1Char('('));
    QChar close = u')';
    if (open < 0) {
      open = text.indexOf(QLatin1Char('['));
      close = u']';
    }
    if (open >= 0) {
      const qsizetype end = text.indexOf(close, open + 1);
      hint = text.mid(open + 1, end < 0 ? -1 : end - open - 1);
    }
    hints << (hint.isEmpty() ? QStringLiteral("<no parameters expected>") : hint);
  }
  return hints;
}

// ---- Positions -------------------------------------------------------------------------------

String TScripterCodeInsight::DottedNameBefore(int AInputPos) const {
  if (AInputPos < 1 || AInputPos > FText.size() + 1 || !FIntScript) return {};
  const TatScriptRefactor* refactor = FIntScript->Refactor();
  auto opener = [](QChar AClose) -> QChar {
    return AClose == u']' ? u'[' : AClose == u')' ? u'(' : AClose == u'}' ? u'{' : QChar();
  };
  // Back over the name, bracketed groups included.
  qsizetype start = AInputPos - 1;
  std::vector<QChar> open;
  while (start > 0) {
    const QChar c = FText[start - 1];
    if (!open.empty()) {
      if (c == open.back()) open.pop_back();
      else if (!opener(c).isNull()) open.push_back(opener(c));
    } else if (!opener(c).isNull()) {
      open.push_back(opener(c));
    } else if (!refactor->IsIdentChar(c)) {
      break;
    }
    --start;
  }
  // An unbalanced group ends the name after it.
  String name;
  int depth = 0;
  for (qsizetype i = start; i < AInputPos - 1; ++i) {
    const QChar c = FText[i];
    if (c == u'[' || c == u'(' || c == u'{') ++depth;
    else if (c == u']' || c == u')' || c == u'}') depth = std::max(depth - 1, 0);
    else if (depth == 0 && refactor->IsIdentChar(c)) name += c;
  }
  return name;
}

bool TScripterCodeInsight::GetParameterHintInfo(int AInputPos, String& AToken, int& AParIndex) {
  AToken.clear();
  AParIndex = 0;
  if (!FIntScript) return false;
  const TatScriptRefactor* refactor = FIntScript->Refactor();
  struct TOpen {
    qsizetype Pos;
    QChar Bracket;
    int SavedCount;
  };
  std::vector<TOpen> stack;
  int count = 0;
  // Inside a brace comment or a string literal nothing counts; a brace nests, quotes toggle.
  int braces = 0;
  QChar quote;
  const qsizetype end = std::min<qsizetype>(AInputPos - 1, FText.size());
  for (qsizetype i = 0; i < end; ++i) {
    const QChar c = FText[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (braces > 0) {
      if (c == u'{') ++braces;
      else if (c == u'}') --braces;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      continue;
    }
    if (c == u'{') {
      ++braces;
      continue;
    }
    if (c == u'(' || c == u'[') {
      stack.push_back({i, c, count});
      count = 0;
    } else if (c == u')' || c == u']') {
      // A closer whose opener stood before a statement separator (a Pascal parameter list's
      // ";") closes nothing that is still open.
      if (stack.empty()) continue;
      if (stack.back().Bracket != (c == u')' ? u'(' : u'[')) return false;
      count = stack.back().SavedCount;
      stack.pop_back();
    } else if (c == u',') {
      ++count;
    } else if (refactor->IsStatementSeparator(c)) {
      stack.clear();
      count = 0;
    }
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const String name = DottedNameBefore(int(it->Pos) + 1).trimmed();
    if (!name.isEmpty()) {
      AToken = name;
      AParIndex = count;
      return true;
    }
    count = it->SavedCount;
  }
  return false;
}

}  // namespace orv
