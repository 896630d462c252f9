/*
 * Builds test units from small texts that mix declaration lines with machine assembler. Parsing is
 * a dry run: it checks the declaration words, then assembles into a scratch list, and reports the
 * place of the first failure found. Emission walks the same lines again, first declaring the
 * symbols and then assembling into the unit itself, so it counts on a text that parsing has
 * accepted. Both passes blank out the declaration lines, and both take positions from the same
 * line arithmetic.
 */
#include "tests/core/script_test_support.h"

#include <QRegularExpression>
#include <stdexcept>

namespace orv {

ORV_IMPLEMENT_CLASS(TTestScript, "ScriptTests")

namespace {

bool IsDirective(const String& ALine) { return ALine.trimmed().startsWith(QLatin1Char('.')); }

// The text the assembler sees: declaration lines become blank, so that line numbers and
// positions stay those of the source.
String AssemblerText(const QStringList& ALines) {
  QStringList lines;
  for (const String& line : ALines)
    lines << (IsDirective(line) ? String(line.size(), QLatin1Char(' ')) : line);
  return lines.join(QLatin1Char('\n'));
}

// 0-based character position of the first non-blank character of line ALine (0-based).
int32_t LineStart(const QStringList& ALines, int ALine) {
  int32_t pos = 0;
  for (int i = 0; i < ALine && i < ALines.size(); ++i) pos += int32_t(ALines[i].size()) + 2;
  if (ALine < ALines.size()) {
    const String& line = ALines[ALine];
    int32_t first = 0;
    while (first < line.size() && line[first].isSpace()) ++first;
    pos += first;
  }
  return pos;
}

// Words accepted by ParseSource. Each needs its branch in EmitCode, which passes over a word it
// does not know without an error.
const QStringList Directives = {QStringLiteral(".global"), QStringLiteral(".routine"),
                                QStringLiteral(".arg"),    QStringLiteral(".local"),
                                QStringLiteral(".resolve"), QStringLiteral(".main"),
                                QStringLiteral(".error")};

}  // namespace

bool ResolveRegistryMember(TatCustomScripter* AScripter, const String& AClass,
                           const String& AMember, bool AMethod, int& AClassIndex,
                           int& AMemberIndex) {
  TatClass* cls = AScripter->Classes()->ClassByName(AClass);
  if (!cls) return false;
  AClassIndex = cls->Index();
  // A missing member leaves a negative index with the class index already set; a missing class
  // leaves both results untouched.
  AMemberIndex = AMethod ? cls->Methods()->IndexOf(AMember) : cls->Properties()->IndexOf(AMember);
  return AMemberIndex >= 0;
}

TAssemblerOptions TTestScript::Options() {
  TAssemblerOptions options;
  options.CharacterPositions = true;
  TatCustomScripter* scripter = Scripter();
  options.ResolveMember = [scripter](const String& AClass, const String& AMember, bool AMethod,
                                     int& AClassIndex, int& AMemberIndex) {
    return ResolveRegistryMember(scripter, AClass, AMember, AMethod, AClassIndex, AMemberIndex);
  };
  return options;
}

bool TTestScript::ParseSource(int32_t& AErrorPos) {
  const QStringList lines = ParserLines().ToStringList();
  for (int i = 0; i < lines.size(); ++i) {
    if (!IsDirective(lines[i])) continue;
    const String word = lines[i].trimmed().section(QLatin1Char(' '), 0, 0);
    // The declaration words of the whole text are checked first, so a wrong one is reported ahead
    // of a bad instruction on an earlier line.
    if (!Directives.contains(word)) {
      AErrorPos = LineStart(lines, i);
      return false;
    }
  }
  TSimplifiedCodeList scratch;
  try {
    Assemble(AssemblerText(lines), scratch, Options());
  } catch (const std::runtime_error& e) {
    const auto match = QRegularExpression(QStringLiteral("^line (\\d+):"))
                           .match(QString::fromStdString(e.what()));
    // The assembler counts lines from 1, LineStart from 0. A message without a line number puts
    // the error at position 0.
    AErrorPos = match.hasMatch() ? LineStart(lines, match.captured(1).toInt() - 1) : 0;
    return false;
  }
  return true;
}

void TTestScript::EmitCode() {
  const QStringList lines = ParserLines().ToStringList();
  int32_t argIndex = 0;
  for (int i = 0; i < lines.size(); ++i) {
    if (!IsDirective(lines[i])) continue;
    const int32_t start = LineStart(lines, i);
    const QStringList words = lines[i].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const String& word = words[0];
    const String name = words.value(1);
    // Scan positions are 1-based, while LineStart is 0-based.
    ScanPos = start + 1;
    if (word == QLatin1String(".global")) {
      TatVariableInfo* v = DeclareVariable(name, -1, -1, true, moNone);
      if (words.size() > 2) {
        v->SetTypeDecl(words[2]);
        v->SetTypeFromString(words[2]);
      }
    } else if (word == QLatin1String(".routine")) {
      TatRoutineInfo* r = ScriptInfo()->DeclareRoutine(
          name, nullptr, words.value(2) == QLatin1String("function"));
      SetCurrentRoutine(r);
      argIndex = 0;
    } else if (word == QLatin1String(".arg") || word == QLatin1String(".local")) {
      const bool isArg = word == QLatin1String(".arg");
      const bool byRef = words.value(2) == QLatin1String("var");
      TatVariableInfo* v = DeclareVariable(name, isArg ? argIndex++ : -1, -1, false,
                                           byRef ? moVar : moNone);
      // For ".arg A var Integer" the type is word 3, for ".arg A Integer" word 2. A missing word
      // reads as empty text and sets no type.
      const String type = words.value(byRef ? 3 : 2);
      if (!type.isEmpty()) {
        v->SetTypeDecl(type);
        v->SetTypeFromString(type);
      }
    } else if (word == QLatin1String(".resolve")) {
      ResolveVariable(name);
    } else if (word == QLatin1String(".main")) {
      ScriptInfo()->SetMainRoutineName(name);
    } else if (word == QLatin1String(".error")) {
      // 0-based: in ".error bad thing" the blank is at 6, so the text starts at start + 7.
      const int32_t textPos = start + int32_t(lines[i].trimmed().indexOf(QLatin1Char(' '))) + 1;
      CompileError(lines[i].trimmed().section(QLatin1Char(' '), 1), textPos);
    }
  }
  // Runs after the declarations, so that the symbols exist by the time instructions are appended.
  Assemble(AssemblerText(lines), [this](TInstruction AOp) { return AppendInstruction(AOp); },
           Options());
  // Binds each routine to the first Prepare that carries its name; later ones with the same name
  // leave the binding alone.
  for (TSimplifiedCode* code : Instructions())
    if (code->OpCode == inPrepare)
      if (TatRoutineInfo* routine = ScriptInfo()->RoutineByName(code->vString()))
        if (!routine->DeclarationInstruction()) routine->SetDeclarationInstruction(code);
}

TScriptFixture::TScriptFixture() : Scripter(std::make_unique<TatScripter>(nullptr)) {
  Scripter->SetScriptClass(TTestScript::StaticClass());
}

TScriptFixture::~TScriptFixture() = default;

TTestScript* TScriptFixture::NewScript(const String& AText) {
  auto* script = new TTestScript(Scripter->Scripts());
  if (!AText.isEmpty()) script->SetText(AText);
  return script;
}

String Listing(const TatScript* AScript) { return ListingText(AScript->Instructions()); }

}  // namespace orv
