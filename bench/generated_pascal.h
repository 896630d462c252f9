#pragma once
// A generated Pascal unit of about ALines lines for the compile and code-insight benchmarks:
// globals, routines with parameters and locals, loops, conditions, case statements, string
// building and calls. ATail is put in front of the main block's "end.".

#include "platform/rtl/types.h"

#include <QStringList>

namespace orv {

inline String GeneratePascalUnit(int ALines, const QStringList& ATail = {}) {
  QStringList lines;
  lines << QStringLiteral("var total, text: Variant;");
  int routine = 0;
  while (lines.size() < ALines - 12) {
    lines << QStringLiteral("function Work%1(a, b: Integer; var c: Integer): Integer;").arg(routine)
          << QStringLiteral("var i, s: Integer;")
          << QStringLiteral("begin")
          << QStringLiteral("  s := 0;")
          << QStringLiteral("  for i := 1 to a do")
          << QStringLiteral("  begin")
          << QStringLiteral("    if (i mod 3 = 0) and (b > i) then s := s + i * 2 else s := s - 1;")
          << QStringLiteral("    case i of 1: s := s + 1; 2, 3: s := s + 2; else s := s + 3; end;")
          << QStringLiteral("  end;")
          << QStringLiteral("  while s > 100 do s := s div 2;")
          << QStringLiteral("  c := c + s;")
          << QStringLiteral("  text := 'Work';")
          << QStringLiteral("  Result := s;")
          << QStringLiteral("end;");
    ++routine;
  }
  lines << QStringLiteral("var n: Integer;") << QStringLiteral("begin") << QStringLiteral("  n := 0;");
  for (int i = 0; i < routine; ++i)
    lines << QStringLiteral("  total := total + Work%1(%2, 5, n);").arg(i).arg(i % 7 + 1);
  lines << ATail << QStringLiteral("end.");
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace orv
