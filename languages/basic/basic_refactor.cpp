// Basic texts of the refactoring object.

#include "languages/basic/basic_refactor.h"

#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_info.h"

namespace orv {

// Writes Basic source text for the refactoring object: argument lists, SUB and FUNCTION blocks,
// uses clauses and the #FORM directive. The class supplies the Basic spelling, and inherited
// helpers format the argument lists and place routines and units. DeclareRoutine builds its block
// around the text from BuildRoutineHeader, while UpdateFormHeader edits the source itself, inside
// Refactoring.
ORV_IMPLEMENT_CLASS(TatBasicRefactor, "atBasic")

namespace {

const TatBasicRefactor::TArgumentStyle BasicArgumentStyle{"ByRef ", " AS ", ", "};

}  // namespace

String TatBasicRefactor::DoBuildMethodArgs(const TatMethod* AMethod) {
  return FormatMethodArgs(AMethod, BasicArgumentStyle);
}

String TatBasicRefactor::DoBuildRoutineArgs(const TatRoutineInfo* ARoutine) {
  return FormatRoutineArgs(ARoutine, BasicArgumentStyle);
}

bool TatBasicRefactor::IsStatementSeparator(QChar AChar) const {
  return AChar == u'\r' || AChar == u'\n' || AChar == u':';
}

String TatBasicRefactor::BuildRoutineHeader(const TatRoutineInfo* AInfo) {
  QStringList args;
  const TatVariablesInfo* variables = AInfo->Variables();
  for (int i = 0; i < variables->Count(); ++i) {
    const TatVariableInfo* v = variables->Items(i);
    // The list also holds variables that are no arguments, such as a function's result, which is
    // declared with index -1. Only indexes from 0 up belong in the header.
    if (v->ArgIndex() < 0) continue;
    String text = v->Modifier() == moVar ? QStringLiteral("BYREF ") + v->VarName() : v->VarName();
    if (!v->TypeDecl().isEmpty()) text += QStringLiteral(" AS ") + v->TypeDecl();
    args << text;
  }
  // A routine without arguments gets no parentheses at all, so a Sub named Run gives "SUB Run" and
  // not "SUB Run()".
  const String argText =
      args.isEmpty() ? String() : QLatin1Char('(') + args.join(QStringLiteral(", ")) + u')';
  if (!AInfo->IsFunction()) return QStringLiteral("SUB %1%2").arg(AInfo->Name(), argText);
  const String result =
      AInfo->ResultTypeDecl().isEmpty() ? String() : QStringLiteral(" AS ") + AInfo->ResultTypeDecl();
  return QStringLiteral("FUNCTION %1%2%3").arg(AInfo->Name(), argText, result);
}

int TatBasicRefactor::DeclareRoutine(TatRoutineInfo* AInfo) {
  // The cursor goes below the routine's header.
  const String end =
      AInfo->IsFunction() ? QStringLiteral("END FUNCTION") : QStringLiteral("END SUB");
  return DeclareRoutineWith(AInfo, 1, {BuildRoutineHeader(AInfo), String(), end, String()}, 1);
}

void TatBasicRefactor::AddUsedUnit(const String& AUnitName) {
  AddUsedUnitWith(AUnitName, QStringLiteral("#FORM"), QStringLiteral("#CLASS"),
                  QStringLiteral("\r\nuses\r\n  "), QStringLiteral("\r\n"));
}

void TatBasicRefactor::UpdateFormHeader(const String& AFormClass, const String& AFileName) {
  if (!Script()) return;
  Refactoring([&] {
    // The edits are made on a local string and reach the script only through SetSourceText, so the
    // early return below leaves the source untouched.
    String text = SourceText();
    const String directive = QStringLiteral("#FORM %1, %2").arg(AFormClass, AFileName);
    // The search counts positions from 1. Less 1 the result is a string index, and a negative
    // value means that there is no directive.
    const qsizetype at = FindInSource(QStringLiteral("#FORM"), 1) - 1;
    // Without a form class the directive goes: "#FORM , " would not compile.
    if (AFormClass.trimmed().isEmpty()) {
      if (at < 0) return;
      const qsizetype cr = text.indexOf(QLatin1Char('\r'), at);
      RemoveFromLine(text, at, cr < 0 ? text.size() - at : cr - at);
      SetSourceText(text);
      return;
    }
    if (at >= 0) {
      const qsizetype cr = text.indexOf(QLatin1Char('\r'), at);
      text.remove(at, cr < 0 ? text.size() - at : cr - at + 1);
      text.insert(at, directive);
    } else {
      text.prepend(directive + QStringLiteral("\r\n"));
    }
    SetSourceText(text);
  });
}

}  // namespace orv
