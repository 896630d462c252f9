// The shared machinery of source refactoring: the editing frame, the upper-cased copy of the
// source used for searching, routine positions and the uses-clause edit both languages make.

#include "source/core/script_refactor.h"

#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_info.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TatScriptRefactor, "atScript")

namespace {

// SourceText, InsertRoutineLines and FormatUnitList end lines with this pair, and AddUsedUnitWith
// counts on its two characters when it steps over a line end.
const String CrLf = QStringLiteral("\r\n");

bool IsBlank(const String& AText) { return AText.trimmed().isEmpty(); }

// Changing just the ASCII letters keeps the length, so a position found in the upper-cased copy is
// the same position in the source. A full Unicode upcase could lengthen the text and shift what
// follows.
String UpcaseAscii(const String& AText) {
  String result = AText;
  for (QChar& c : result)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return result;
}

String FormatArgument(const TatScriptRefactor::TArgumentStyle& AStyle, bool AByRef,
                      String AName, int AIndex, const String& AType, const String& ADefault) {
  // The number is the 0-based argument index. A nameless first by-reference Integer, in the style
  // "var " and ": ", comes out as "var Param0: Integer".
  if (AName.isEmpty()) AName = QStringLiteral("Param%1").arg(AIndex);
  String text = AByRef ? QLatin1String(AStyle.ByRef) + AName : AName;
  if (!AType.isEmpty()) text += QLatin1String(AStyle.TypeSeparator) + AType;
  if (!ADefault.isEmpty()) text += QStringLiteral(" = ") + ADefault;
  return text;
}

}  // namespace

String TatScriptRefactor::FormatMethodArgs(const TatMethod* AMethod,
                                           const TArgumentStyle& AStyle) {
  QStringList args;
  const TatDataDefs& defs = AMethod->ArgDefs();
  for (int i = 0; i < AMethod->ArgCount(); ++i) {
    // The definitions may be fewer than the arguments. An argument past their end still appears,
    // as "Param" and its index without type or default, so the count shown stays right.
    const bool defined = i < defs.Count();
    args << FormatArgument(AStyle, AMethod->IsByRefArg(i),
                           defined ? defs.Items(i).Name() : String(), i,
                           defined ? defs.Items(i).DataTypeName() : String(),
                           defined ? defs.Items(i).DefaultValueText() : String());
  }
  return args.join(QLatin1String(AStyle.Separator));
}

String TatScriptRefactor::FormatRoutineArgs(const TatRoutineInfo* ARoutine,
                                            const TArgumentStyle& AStyle) {
  QStringList args;
  const TatVariablesInfo* variables = ARoutine->Variables();
  for (int i = 0; i < ARoutine->ArgCount(); ++i) {
    // The routine's arguments are matched to its variables by position, the first ones being taken
    // as the arguments. No default is passed on, so a script routine's list shows none.
    const TatVariableInfo* v = i < variables->Count() ? variables->Items(i) : nullptr;
    args << FormatArgument(AStyle, ARoutine->IsByRefArg(i), v ? v->VarName() : String(), i,
                           v ? v->TypeDecl() : String(), {});
  }
  return args.join(QLatin1String(AStyle.Separator));
}

TatScriptRefactor::TatScriptRefactor(TatScript* AScript) : FScript(AScript) {}

TatScriptRefactor::~TatScriptRefactor() = default;

// ---- Texts -----------------------------------------------------------------------------------

String TatScriptRefactor::DoBuildMethodArgs(const TatMethod*) { return {}; }

String TatScriptRefactor::DoBuildRoutineArgs(const TatRoutineInfo*) { return {}; }

String TatScriptRefactor::DoBuildPropertyArgs(const TatProperty* AProperty) {
  // A null property counts as having no index and gives an empty text.
  const int count = AProperty ? AProperty->IndexCount() : 0;
  if (count == 1) return QStringLiteral("Index");
  QStringList names;
  for (int i = 0; i < count; ++i) names << QStringLiteral("Index%1").arg(i);
  return names.join(QLatin1Char(';'));
}

String TatScriptRefactor::DoBuildVariableArgs(const TatVariableInfo*) { return {}; }

bool TatScriptRefactor::IsStatementSeparator(QChar) const { return false; }

// Accented and other non-ASCII letters end a name here, while the dot keeps "Unit.Name" together
// as one.
bool TatScriptRefactor::IsIdentChar(QChar AChar) const {
  const char16_t c = AChar.unicode();
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'.' || c == u'_';
}

String TatScriptRefactor::BuildMethodHeader(const TatMethod*) {
  throw EInvalidOperation(QStringLiteral("%1 writes no method headers").arg(ClassName()));
}

String TatScriptRefactor::BuildPropertyDeclaration(const TatProperty*) {
  throw EInvalidOperation(QStringLiteral("%1 writes no property declarations").arg(ClassName()));
}

void TatScriptRefactor::SetParseTarget(int) {}

bool TatScriptRefactor::InStringOrComment(const String&, int) const { return false; }

std::vector<std::pair<int, int>> TatScriptRefactor::WithObjectsAt(int) const { return {}; }

std::vector<TatScriptRefactor::TStatementRange> TatScriptRefactor::RemovableStatements() const {
  return {};
}

std::vector<std::pair<int, int>> TatScriptRefactor::RoutineRanges() const { return {}; }

// Knowing no remark syntax, the base blanks everything but line breaks. One blank replaces one
// character, so positions and line numbers in the result still match AText.
String TatScriptRefactor::BlankCode(const String& AText) const {
  String blank = AText;
  for (QChar& c : blank)
    if (c != u'\r' && c != u'\n') c = u' ';
  return blank;
}

void TatScriptRefactor::ReleaseParseTree() {}

// ---- Edits -----------------------------------------------------------------------------------

void TatScriptRefactor::UpdateFormHeader(const String&, const String&) {}

int TatScriptRefactor::DeclareRoutine(TatRoutineInfo*) { return 0; }

void TatScriptRefactor::AddUsedUnit(const String&) {}

int TatScriptRefactor::DeclareRoutine(const String& AProcName) {
  // The routine comes from a symbol table local to this call, so an override of the other overload
  // must take what it needs before it returns and keep no pointer to it.
  TatScriptInfo temporary(nullptr);
  TatRoutineInfo* routine = temporary.DeclareRoutine(AProcName, nullptr, false);
  return DeclareRoutine(routine);
}

void TatScriptRefactor::BeginRefactor() {
  if (FScript) FScript->BeginRefactoring();
}

void TatScriptRefactor::EndRefactor() {
  if (FScript) FScript->EndRefactoring();
}

// ---- Source ----------------------------------------------------------------------------------

const String& TatScriptRefactor::UpcaseSource() {
  // SetSourceText and SetDirtySource raise this flag, and the copy is rebuilt at the next search.
  // The returned reference is to the cache itself, so its content changes once a later call
  // rebuilds it.
  if (FDirtySource) {
    FUpcaseSource = UpcaseAscii(SourceText());
    FDirtySource = false;
  }
  return FUpcaseSource;
}

int TatScriptRefactor::FindInSource(const String& AText, int AFrom) {
  const String& source = UpcaseSource();
  // AFrom - 1 is the 0-based start. In a source of 10 characters a text of 3 fits from 8 (7 + 3 =
  // 10) but not from 9. Below, indexOf answers -1 for no match, which the added 1 turns into 0.
  if (AFrom < 1 || AFrom - 1 + AText.size() > source.size()) return 0;
  return int(source.indexOf(AText, AFrom - 1)) + 1;
}

String TatScriptRefactor::SourceText() const {
  if (!FScript) return {};
  String text;
  const TStrings* lines = FScript->SourceCode();
  for (int i = 0; i < lines->Count(); ++i) {
    text += lines->Strings(i);
    text += CrLf;
  }
  return text;
}

// Needs a unit; the two edit frames return early without one. Marking the copy dirty here lets a
// later FindInSource see the new text.
void TatScriptRefactor::SetSourceText(const String& AText) {
  FScript->SourceCode()->SetText(AText);
  FDirtySource = true;
}

// Has to run before an edit reads ScriptInfo, UsedUnits or a routine's line. Each step is skipped
// when its result is already there.
void TatScriptRefactor::PrepareSymbols() {
  if (!FScript->SilentCompiled()) FScript->SilentCompile();
  if (!FScript->ExpandedDebugInfo()) FScript->ExpandDebugInfo(false);
}

bool TatScriptRefactor::RoutineLineCol(const TatRoutineInfo* ARoutine, int& ALine,
                                       int& ACol) const {
  // Both results are set first, so a caller that ignores a False answer reads -1 and not a
  // leftover value.
  ALine = -1;
  ACol = -1;
  if (!ARoutine || !ARoutine->DeclarationInstruction()) return false;
  int row = 0;
  int col = 0;
  FScript->InstructionRowCol(nullptr, ARoutine->DeclarationInstruction(), row, col);
  ALine = row - 1;
  ACol = col - 1;
  return true;
}

int TatScriptRefactor::InsertRoutineLines(const QStringList& ALines) {
  QStringList lines = FScript->SourceCode()->ToStringList();
  int line = 0;
  int col = 0;
  if (!RoutineLineCol(FScript->ScriptInfo()->MainRoutine(), line, col)) {
    line = 0;
    col = 0;
  }
  // The position may lie past the last line; the clamp then makes the insertion an append.
  line = std::clamp(line, 0, int(lines.size()));
  // With blanks alone before the main block its line stays whole and the routine goes above it.
  // Otherwise the line is cut at col: "var x: Integer; begin" with col 16 becomes "var x: Integer;
  // " and "begin", and the routine goes between them.
  if (line < lines.size() && col > 0 && !IsBlank(lines[line].left(col))) {
    // Without a main block the main routine starts at the end of the text: nothing to split.
    if (!IsBlank(lines[line].mid(col))) {
      // The tail is copied to the next line before the original is shortened; the other order
      // would lose it.
      lines.insert(line + 1, lines[line].mid(col));
      lines[line] = lines[line].left(col);
    }
    // Steps past the text that stands before the main block, whether or not the line was split.
    ++line;
  }
  if (line > 0 && !IsBlank(lines[line - 1])) {
    lines.insert(line, String());
    // The returned line must be the routine's own first line, not the separator above it.
    ++line;
  }
  for (int i = 0; i < ALines.size(); ++i) lines.insert(line + i, ALines[i]);
  String text;
  for (const String& s : lines) text += s + CrLf;
  SetSourceText(text);
  return line;
}

int TatScriptRefactor::DeclareRoutineWith(const TatRoutineInfo* AInfo, int AFoundOffset,
                                          const QStringList& ALines, int ANewOffset) {
  if (!FScript) return 0;
  int result = 0;
  // The return inside the lambda leaves just the lambda; the guard in Refactoring still lowers the
  // depth and result keeps its value.
  Refactoring([&] {
    PrepareSymbols();
    if (const TatRoutineInfo* existing = FScript->ScriptInfo()->RoutineByName(AInfo->Name())) {
      int line = -1;
      int col = -1;
      RoutineLineCol(existing, line, col);
      result = line + AFoundOffset;
      return;
    }
    result = InsertRoutineLines(ALines) + ANewOffset;
  });
  return result;
}

void TatScriptRefactor::RemoveFromLine(String& AText, qsizetype AAt, qsizetype ALength) {
  AText.remove(AAt, ALength);
  // At position 0 the search must be skipped: lastIndexOf takes a start of -1 as the last
  // character and would find a break further down.
  const qsizetype start = AAt == 0 ? 0 : AText.lastIndexOf(QLatin1Char('\n'), AAt - 1) + 1;
  qsizetype end = AText.indexOf(QLatin1Char('\r'), AAt);
  if (end < 0) end = AText.indexOf(QLatin1Char('\n'), AAt);
  if (end < 0) end = AText.size();
  // What is left of the line decides. Taking "x;" out of a line "  x;" leaves two blanks, so the
  // line goes with its break; any other remaining text keeps it.
  if (!IsBlank(AText.mid(start, end - start))) return;
  if (end < AText.size() && AText[end] == u'\r') ++end;
  if (end < AText.size() && AText[end] == u'\n') ++end;
  AText.remove(start, end - start);
}

// ---- Used units ------------------------------------------------------------------------------

QStringList TatScriptRefactor::UnitsToAdd(const String& AUnitNames) const {
  TStringList names;
  names.SetCommaText(AUnitNames);
  QStringList result;
  for (int i = 0; i < names.Count(); ++i) {
    const String name = names.Strings(i).trimmed();
    if (name.isEmpty() || FScript->UsedUnits()->FindByName(name)) continue;
    // Drops repeats within the request itself, whatever their case: "Dialogs,dialogs" gives one
    // name in its first spelling.
    if (result.contains(name, Qt::CaseInsensitive)) continue;
    result << name;
  }
  return result;
}

String TatScriptRefactor::FormatUnitList(const QStringList& ANames, int AColumn) {
  String text;
  int column = AColumn;
  for (int i = 0; i < ANames.size(); ++i) {
    const String& name = ANames[i];
    if (i > 0) {
      text += QStringLiteral(", ");
      ++column;
    }
    // A column of exactly 60 still fits. From column 55, "Forms" reaches 60 and stays; the
    // separator makes it 61, "Dialogs" would reach 68, so it starts a new line and the width
    // restarts at 9. A very long name is never broken.
    if (column + name.size() > 60) {
      text += CrLf + QStringLiteral("  ") + name;
      column = int(name.size()) + 2;
    } else {
      text += name;
      column += int(name.size());
    }
  }
  return text;
}

void TatScriptRefactor::AddUsedUnitWith(const String& AUnitNames, const String& AFormDirective,
                                        const String& AClassDirective,
                                        const String& AClauseStart, const String& AClauseEnd) {
  if (!FScript) return;
  Refactoring([&] {
    PrepareSymbols();
    const QStringList names = UnitsToAdd(AUnitNames);
    // Returning before SetSourceText leaves the source as it is and saves a recompile.
    if (names.isEmpty()) return;
    String text = SourceText();
    // Units a scripter loads by itself carry no position in this source.
    int insertAt = 0;
    const TatUsedUnits* used = FScript->UsedUnits();
    for (int i = 0; i < used->Count(); ++i) {
      const TatUsedUnit* unit = used->Items(i);
      // The 1-based start plus the name's length is the position just after the name, and the
      // largest one wins. In "uses Forms;" the name starts at 6, giving 11, the semicolon; the
      // insertion at 0-based 10 yields "uses Forms, Dialogs;".
      if (unit->DeclSourcePos > 0)
        insertAt = std::max(insertAt, int(unit->DeclSourcePos + unit->UnitName.size()));
    }
    if (insertAt > 0) {
      int row = 0;
      int col = 0;
      FScript->GetRowColFromSource(insertAt, row, col);
      text.insert(std::min<qsizetype>(insertAt - 1, text.size()),
                  QStringLiteral(", ") + FormatUnitList(names, col));
    } else {
      // FindInSource compares with the upper-cased source, so both directives must be passed in
      // upper case. A missing one counts as 0 and loses to the other.
      const int directive =
          std::max(FindInSource(AFormDirective, 1), FindInSource(AClassDirective, 1));
      if (directive == 0) return;
      qsizetype at = text.indexOf(QLatin1Char('\r'), directive - 1);
      if (at < 0) {
        at = text.size();
      } else {
        // Skips the CR LF that ends the directive's line, so the clause starts on a line of its
        // own.
        at = std::min<qsizetype>(at + 2, text.size());
      }
      text.insert(at, AClauseStart + FormatUnitList(names, 4) + AClauseEnd);
    }
    SetSourceText(text);
  });
}

}  // namespace orv
