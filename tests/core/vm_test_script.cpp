/*
 * Turns test assembler text into a script unit. EmitCode assembles the unit's lines into
 * instructions, then reads the ";!" directives from the same lines and declares the globals and
 * routines they describe. The scripter replaces the script its base class made with one of this
 * kind, so text given to SetCode goes through that path when it is run.
 */
#include "tests/core/vm_test_script.h"

#include "platform/classes/strings.h"

#include <QRegularExpression>

namespace orv {

ORV_IMPLEMENT_CLASS(TVmScript, "VmTest")

bool TVmScript::ParseSource(int32_t&) { return true; }

void TVmScript::EmitCode() {
  const QStringList lines = ParserLines().ToStringList();
  TAssemblerOptions options;
  options.CharacterPositions = true;
  TatClasses* registry = MemberRegistry ? MemberRegistry : Scripter()->Classes();
  // An unknown class returns false before either index is written; an unknown member returns false
  // with the class index already set.
  options.ResolveMember = [registry](const String& AClass, const String& AMember, bool AMethod,
                                     int& AClassIndex, int& AMemberIndex) {
    TatClass* cls = registry->ClassByName(AClass);
    if (!cls) return false;
    AClassIndex = cls->Index();
    AMemberIndex = AMethod ? cls->Methods()->IndexOf(AMember) : cls->Properties()->IndexOf(AMember);
    return AMemberIndex >= 0;
  };
  Assemble(lines.join(QStringLiteral("\r\n")),
           [this](TInstruction AOpCode) { return AppendInstruction(AOpCode); }, options);

  // Directives.
  QHash<QString, int> argCounts;
  QHash<QString, QList<int>> byRef;
  int globals = 0;
  static const QRegularExpression directive(QStringLiteral(R"(^\s*;!(\w+)\s+(\S+)(?:\s+(\S+))?)"));
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = directive.match(line);
    if (!m.hasMatch()) continue;
    const QString what = m.captured(1).toLower();
    if (what == QLatin1String("globals")) globals = m.captured(2).toInt();
    if (what == QLatin1String("args")) argCounts[m.captured(2).toLower()] = m.captured(3).toInt();
    if (what == QLatin1String("byref")) byRef[m.captured(2).toLower()] << m.captured(3).toInt();
  }
  TatScriptInfo* info = ScriptInfo();
  for (int i = 0; i < globals; ++i) {
    TatVariableInfo* global = info->Globals()->Add();
    global->SetVarName(QStringLiteral("g%1").arg(i));
    global->SetGlobal(true);
  }
  // This needs the finished assembly, since it walks the instructions Assemble appended.
  for (TSimplifiedCode* code : Instructions()) {
    if (code->OpCode != inPrepare) continue;
    TatRoutineInfo* routine = info->DeclareRoutine(code->vString(), code, true);
    const QString key = code->vString().toLower();
    // With ";!args Main 2" and ";!byref Main 1", a0 gets moNone and a1 gets moVar. Both sides
    // lower-case the name, so case does not matter.
    for (int k = 0; k < argCounts.value(key); ++k)
      routine->DeclareVariable(QStringLiteral("a%1").arg(k), 0, k,
                               byRef.value(key).contains(k) ? moVar : moNone);
    if (key == QLatin1String("main")) info->SetMainRoutine(routine);
  }
}

TVmScripter::TVmScripter() : TatScripter(nullptr) {
  // The old script is deleted only once the new one is current, so the scripter never points at a
  // freed script.
  TatScript* first = CurrentScript();
  auto* script = new TVmScript(Scripts());
  SetCurrentScript(script);
  delete first;
}

void TVmScripter::SetCode(const String& AText) { Vm()->SourceCode()->SetText(AText); }

String TVmScripter::RunError(const String& AText, const Variant& AInput) {
  try {
    Run(AText, AInput);
  } catch (const EatScripterRuntime& E) {
    return E.OriginalMessage();
  }
  return String();
}

}  // namespace orv
