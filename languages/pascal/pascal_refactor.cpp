// Pascal texts of the refactoring object.

#include "languages/pascal/pascal_refactor.h"

#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_info.h"
#include "platform/rtl/identifiers.h"

namespace orv {

// Builds Pascal declaration text and edits the script source to hold it. The header builders only
// return strings, and DeclareRoutine passes the result of BuildRoutineHeader on to be placed with
// an empty body. Method and routine argument lists share one punctuation style, while
// BuildRoutineHeader does its own grouping of arguments. UpdateFormHeader reads the whole source,
// changes the copy and writes it back inside a Refactoring call.
ORV_IMPLEMENT_CLASS(TatPascalRefactor, "atPascal")

namespace {

const TatPascalRefactor::TArgumentStyle ArgumentStyle{"var ", ": ", "; "};

// Index 0 is the first argument; a negative index marks a variable that is not an argument, which
// BuildRoutineHeader has to skip.
bool IsArgument(const TatVariableInfo* AVariable) { return AVariable->ArgIndex() >= 0; }

}  // namespace

String TatPascalRefactor::DoBuildMethodArgs(const TatMethod* AMethod) {
  return FormatMethodArgs(AMethod, ArgumentStyle);
}

String TatPascalRefactor::DoBuildRoutineArgs(const TatRoutineInfo* ARoutine) {
  return FormatRoutineArgs(ARoutine, ArgumentStyle);
}

bool TatPascalRefactor::IsStatementSeparator(QChar AChar) const { return AChar == u';'; }

// The result type decides only between function and procedure; it is not written out, and no
// semicolon is added, unlike in BuildRoutineHeader. Without arguments the parentheses are left out
// too.
String TatPascalRefactor::BuildMethodHeader(const TatMethod* AMethod) {
  String args = DoBuildMethodArgs(AMethod);
  if (!args.isEmpty()) args = QLatin1Char('(') + args + QLatin1Char(')');
  return (AMethod->ResultDataType() != tkNone ? QStringLiteral("function %1%2")
                                              : QStringLiteral("procedure %1%2"))
      .arg(AMethod->Name(), args);
}

String TatPascalRefactor::BuildPropertyDeclaration(const TatProperty* AProperty) {
  String args = DoBuildPropertyArgs(AProperty);
  if (!args.isEmpty()) args = QLatin1Char('[') + args + QLatin1Char(']');
  return QStringLiteral("property %1%2").arg(AProperty->Name(), args);
}

// Neighbouring arguments of the same type and modifier share one declaration. With a and b as
// Integer and c as a var String, the list becomes (a, b: Integer; var c: String).
String TatPascalRefactor::BuildRoutineHeader(const TatRoutineInfo* AInfo) {
  String args;
  const TatVariablesInfo* variables = AInfo->Variables();
  bool continuesGroup = false;
  for (int i = 0; i < variables->Count(); ++i) {
    const TatVariableInfo* v = variables->Items(i);
    if (!IsArgument(v)) continue;
    if (continuesGroup) {
      args += QStringLiteral(", ");
    } else {
      if (!args.isEmpty()) args += QStringLiteral("; ");
      // The modifier is written once, at the start of a group, and holds for the names that follow
      // after commas.
      if (v->Modifier() == moVar) args += QStringLiteral("var ");
    }
    args += v->VarName();
    // Looks past variables that are not arguments, so that one lying between two arguments does
    // not split their group.
    const TatVariableInfo* next = nullptr;
    for (int j = i + 1; j < variables->Count() && !next; ++j)
      if (IsArgument(variables->Items(j))) next = variables->Items(j);
    continuesGroup = next && SameIdentifier(next->TypeDecl(), v->TypeDecl()) &&
                     next->Modifier() == v->Modifier();
    // The type waits for the last name of the group; an argument with no declared type gets no
    // colon.
    if (!continuesGroup && !v->TypeDecl().isEmpty()) args += QStringLiteral(": ") + v->TypeDecl();
  }
  if (!args.isEmpty()) args = QLatin1Char('(') + args + QLatin1Char(')');
  if (!AInfo->IsFunction()) return QStringLiteral("procedure %1%2;").arg(AInfo->Name(), args);
  const String result =
      AInfo->ResultTypeDecl().isEmpty() ? String() : QStringLiteral(": ") + AInfo->ResultTypeDecl();
  return QStringLiteral("function %1%2%3;").arg(AInfo->Name(), args, result);
}

int TatPascalRefactor::DeclareRoutine(TatRoutineInfo* AInfo) {
  // The cursor goes below "begin" of the routine.
  return DeclareRoutineWith(AInfo, 2,
                            {BuildRoutineHeader(AInfo), QStringLiteral("begin"), String(),
                             QStringLiteral("end;"), String()},
                            2);
}

void TatPascalRefactor::AddUsedUnit(const String& AUnitName) {
  AddUsedUnitWith(AUnitName, QStringLiteral("{$FORM"), QStringLiteral("{$CLASS"),
                  QStringLiteral("\r\nuses\r\n  "), QStringLiteral(";\r\n"));
}

// Replaces an existing directive in place, adds one at the top if there is none, or removes it
// when the form class is blank. Without a script nothing happens.
void TatPascalRefactor::UpdateFormHeader(const String& AFormClass, const String& AFileName) {
  if (!Script()) return;
  Refactoring([&] {
    String text = SourceText();
    // FindInSource counts from one, so subtracting one gives an index into text and turns a result
    // of 0, not found, into -1.
    qsizetype at = FindInSource(QStringLiteral("{$FORM"), 1) - 1;
    // Without a form class the directive goes: "{$FORM , }" would not compile.
    if (AFormClass.trimmed().isEmpty()) {
      if (at < 0) return;
      const qsizetype close = text.indexOf(QLatin1Char('}'), at);
      RemoveFromLine(text, at, close < 0 ? text.size() - at : close - at + 1);
      SetSourceText(text);
      return;
    }
    if (at >= 0) {
      const qsizetype close = text.indexOf(QLatin1Char('}'), at);
      // The added one takes the closing brace as well: for {$FORM A, b} at index 0 the brace is at
      // 11 and 12 characters go.
      text.remove(at, close < 0 ? text.size() - at : close - at + 1);
    } else {
      // The line break goes in first, so the directive then inserted at index 0 stands on a line
      // of its own.
      text.prepend(QStringLiteral("\r\n"));
      at = 0;
    }
    // Both values are passed in a single arg call, so a percent sequence in the class name is not
    // taken for a placeholder.
    text.insert(at, QStringLiteral("{$FORM %1, %2}").arg(AFormClass, AFileName));
    SetSourceText(text);
  });
}

}  // namespace orv
