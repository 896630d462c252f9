// grammar_table: writes a language's grammar as the read-only tables the program loads instead
// of compiling the grammar text each time a script unit is made (grammar_table.h). The text
// stays the source: the build runs this tool whenever the text changes, and the tables are what
// the parser itself makes of the text.
//
//   grammar_table pascal|basic OUT.inc [SEARCH.cpp]
//
// With SEARCH.cpp it writes the grammar's lean search there as code, one function per sequence
// of the compiled grammar, each taking the steps of lean_steps.h for its elements in turn; the
// tables then name it, and a parser that loads them searches with it.
//
// A built-in grammar with a fault (an unterminated group, a reference to no rule) is a mistake
// in the program: the tool refuses it, so that the build stops there.

#include "languages/basic/basic_grammar.inc"
#include "languages/parser/compiled_grammar.h"
#include "languages/parser/syntax_parser.h"
#include "languages/pascal/pascal_grammar.inc"
#include "platform/rtl/exceptions.h"

#include <QSaveFile>

#include <cstdio>
#include <cstring>

using namespace orv;
using namespace orv::parser_detail;

namespace {

struct TLanguage {
  const char* Name;      // as given on the command line
  const char* Function;  // the generated accessor
  const char* Space;     // the namespace of the tables
  const char* Text;
};

const TLanguage Languages[] = {
    {"pascal", "PascalGrammarTable", "pascal_grammar_table", PascalGrammarText},
    {"basic", "BasicGrammarTable", "basic_grammar_table", BasicGrammarText},
};

// The text as the pieces of a u"" literal; a hexadecimal escape ends its piece, so that no
// digit after it is read into it.
QByteArray Literal(QStringView AText) {
  QByteArray out = "u\"";
  for (const QChar ch : AText) {
    const char16_t c = ch.unicode();
    if (c >= 0x20 && c < 0x7f && c != u'\\' && c != u'"') {
      out += char(c);
    } else {
      out += QByteArray("\\x") + QByteArray::number(c, 16) + "\" u\"";
    }
  }
  out += '"';
  return out;
}

class TTextBlob {
public:
  // Offset of AText: inside AWithin (already in the blob at AWithinStart) when it is there,
  // else appended.
  int Place(const String& AText, const String& AWithin, int AWithinStart) {
    const qsizetype at = AText.isEmpty() ? 0 : AWithin.indexOf(AText);
    if (at >= 0) return AWithinStart + static_cast<int>(at);
    return Append(AText);
  }
  int Append(const String& AText) {
    const int start = static_cast<int>(FText.size());
    FText += AText;
    FPieces.push_back(AText);
    return start;
  }
  const std::vector<String>& Pieces() const { return FPieces; }

private:
  String FText;
  std::vector<String> FPieces;
};

// Whether MatchWord may read the sequence in one pass: it reads only groups (the parser tells
// at run time from the lexical settings).
bool MayBeWord(const TCompiledGrammar& AGrammar, const TSyntaxSequence& ASequence) {
  if (ASequence.Count == 0) return false;
  bool reads = false;
  for (const TSyntaxElement* e = AGrammar.begin(ASequence); e != AGrammar.end(ASequence); ++e) {
    if (e->Kind == ekAlternatives || e->Kind == ekRepetition)
      reads = true;
    else if (e->Kind != ekOptional)
      return false;
  }
  return reads;
}

QByteArray Number(int AValue) { return QByteArray::number(AValue); }

// The lean search as code: a function per sequence, and per group of alternatives one that
// picks an alternative by its number.
QByteArray LeanSearchCode(const TLanguage& ALanguage, const TCompiledGrammar& AGrammar) {
  QByteArray out;
  out += QByteArray("// Made by tools/grammar_table from the ") + ALanguage.Name +
         " grammar text when the program is built: the lean search as code.\n\n";
  // The tables lie in the language's own folder, named after it.
  out += "#include \"languages/" + QByteArray(ALanguage.Name) + "/" + ALanguage.Name +
         "_grammar_table.inc\"\n";
  out += "#include \"languages/parser/lean_steps.h\"\n\n";
  out += "namespace orv::" + QByteArray(ALanguage.Space) + " {\nnamespace {\n\n";
  out += "using L = parser_detail::TLeanSteps;\nusing P = TatSyntaxParser;\n";
  out += "using N = TNoTerminalNodes;\n\n";
  // Groups of alternatives, by their first sequence; the sequences interpreted as such (a
  // quoted literal's are read by its step, and a rule no rule refers to is never reached).
  std::vector<int> groups(size_t(AGrammar.SequenceCount), 0);
  std::vector<bool> used(size_t(AGrammar.SequenceCount), false);
  used[size_t(AGrammar.StartSequence)] = true;
  for (int i = 0; i < AGrammar.ElementCount; ++i) {
    const TSyntaxElement& e = AGrammar.Elements[i];
    if (e.Kind == ekRule) {
      used[size_t(AGrammar.RuleSequence[e.Arg])] = true;
    } else if (e.Kind == ekAlternatives) {
      groups[size_t(e.Arg)] = e.Count;
      for (int k = 0; k < e.Count; ++k) used[size_t(e.Arg + k)] = true;
    } else if (e.Kind == ekOptional || e.Kind == ekRepetition) {
      used[size_t(e.Arg)] = true;
    }
  }
  for (int s = 0; s < AGrammar.SequenceCount; ++s)
    if (used[size_t(s)]) out += "bool S" + Number(s) + "(P& p, N* n, int& at, int rule);\n";
  out += "\n";
  for (int s = 0; s < AGrammar.SequenceCount; ++s) {
    if (!groups[size_t(s)]) continue;
    out += "bool A" + Number(s) + "(P& p, N* n, int k, int& at, int rule) {\n  switch (k) {\n";
    for (int k = 0; k < groups[size_t(s)]; ++k)
      out += "    case " + Number(k) + ": return S" + Number(s + k) + "(p, n, at, rule);\n";
    out += "    default: return false;\n  }\n}\n\n";
  }
  for (int s = 0; s < AGrammar.SequenceCount; ++s) {
    if (!used[size_t(s)]) continue;
    const TSyntaxSequence& sequence = AGrammar.Sequences[s];
    out += "bool S" + Number(s) + "([[maybe_unused]] P& p, [[maybe_unused]] N* n, int& at, " +
           "[[maybe_unused]] int rule) {\n";
    out += "  L::TDepth depth(p, at);\n";
    out += "  if (L::Begin(p, " + Number(s) + ", at, rule, " +
           (MayBeWord(AGrammar, sequence) ? "true" : "false") + ")) return true;\n";
    out += "  int pos = at;\n  [[maybe_unused]] bool end = false;\n  L::SkipRemarks(p, pos);\n";
    for (const TSyntaxElement* e = AGrammar.begin(sequence); e != AGrammar.end(sequence); ++e) {
      const QByteArray arg = Number(e->Arg);
      QByteArray test;  // a step that may fail
      switch (e->Kind) {
        case ekLiteral:
          test = "L::Literal(p, pos, end, " + Number(int(e->Char)) + ", " +
                 (e->Count ? "true" : "false") + ")";
          break;
        case ekLetter: test = "L::Letter(p, pos, end)"; break;
        case ekDigit: test = "L::Digit(p, pos, end)"; break;
        case ekString: test = "L::QuotedString(p, pos, end)"; break;
        case ekWordEnd: test = "L::WordEnd(p, pos, end)"; break;
        case ekAny: test = "L::Any(p, pos, end)"; break;
        case ekLexeme: test = "L::Lexeme(p, pos, end, " + Number(int(e->Char)) + ")"; break;
        case ekAcceptChar: test = "L::AcceptChar(p, n, pos, end, rule)"; break;
        case ekBlanks: out += "  L::Blanks(p, pos, end);\n"; break;
        case ekLineBreak: test = "L::LineBlanks(p, pos, end, true)"; break;
        case ekBlanksOneLine: test = "L::LineBlanks(p, pos, end, false)"; break;
        case ekOptional:
          out += "  L::Optional<S" + arg + ">(p, n, pos, rule, " + arg + ");\n";
          break;
        case ekRepetition: test = "L::Repetition<S" + arg + ">(p, n, pos, rule, " + arg + ")"; break;
        case ekAlternatives:
          test = "L::Alternatives<A" + arg + ">(p, n, pos, rule, " + arg + ", " +
                 Number(e->Count) + ")";
          break;
        case ekQuoted: {
          const TSyntaxSequence& quoted = AGrammar.Sequences[e->Arg];
          test = "L::Quoted(p, pos, Elements + " + Number(quoted.First) + ", Elements + " +
                 Number(quoted.First + quoted.Count) + ")";
          break;
        }
        case ekRule: {
          const QByteArray body = Number(AGrammar.RuleSequence[e->Arg]);
          test = "L::Rule<S" + body + ">(p, n, pos, " + arg + ", " + body + ")";
          break;
        }
        case ekFault: out += "  L::Fault();\n"; break;
      }
      if (!test.isEmpty()) out += "  if (!" + test + ") return false;\n";
    }
    out += "  at = pos;\n  return true;\n}\n\n";
  }
  out += "}  // namespace\n\n";
  out += "bool LeanSearch(TatSyntaxParser& AParser, int& AEnd) {\n";
  out += "  return L::Check<S" + Number(AGrammar.StartSequence) + ">(AParser, AEnd);\n}\n\n";
  out += "}  // namespace orv::" + QByteArray(ALanguage.Space) + "\n";
  return out;
}

bool WriteWhole(const QString& APath, const QByteArray& AText) {
  QSaveFile file(APath);
  if (!file.open(QIODevice::WriteOnly) || file.write(AText) != AText.size() || !file.commit()) {
    std::fprintf(stderr, "grammar_table: cannot write %s\n", APath.toLocal8Bit().constData());
    return false;
  }
  return true;
}

int Generate(const TLanguage& ALanguage, const QString& AOut, const QString& ASearchOut) {
  TatSyntaxParser parser;
  parser.SetGrammarText(QString::fromLatin1(ALanguage.Text));
  const TNoTerminals& rules = parser.NoTerminals();
  const auto grammar = rules.Compiled();
  if (!grammar->Faults.empty()) {
    std::fprintf(stderr, "grammar_table: %s: %s\n", ALanguage.Name,
                 grammar->Faults.front().toLocal8Bit().constData());
    return 1;
  }
  if (parser.Grammar().size() != rules.Count()) {
    std::fprintf(stderr, "grammar_table: %s: lines and rules differ\n", ALanguage.Name);
    return 1;
  }

  TTextBlob blob;
  QByteArray ruleRows;
  for (int r = 0; r < rules.Count(); ++r) {
    const TNoTerminal& rule = *rules[r];
    const String& line = parser.Grammar()[r];
    const int lineAt = blob.Append(line);
    const int nameAt = blob.Place(rule.IdS(), line, lineAt);
    // The syntax as written is the end of the line.
    const int textAt = line.endsWith(rule.SyntaxText())
                           ? lineAt + static_cast<int>(line.size() - rule.SyntaxText().size())
                           : blob.Append(rule.SyntaxText());
    const int syntaxAt = rule.Syntax() == rule.SyntaxText() ? textAt : blob.Append(rule.Syntax());
    ruleRows += QStringLiteral("    {%1, %2, %3, %4, %5, %6, %7, %8, %9},\n")
                    .arg(lineAt)
                    .arg(line.size())
                    .arg(nameAt)
                    .arg(rule.IdS().size())
                    .arg(textAt)
                    .arg(rule.SyntaxText().size())
                    .arg(syntaxAt)
                    .arg(rule.Syntax().size())
                    .arg(rule.ReverseScanning() ? "true" : "false")
                    .toLatin1();
  }

  QByteArray out;
  out += "#pragma once\n";
  out += QByteArray("// Made by tools/grammar_table from the ") + ALanguage.Name +
         " grammar text when the program is built.\n\n";
  out += "#include \"languages/parser/grammar_table.h\"\n\n";
  out += "namespace orv {\nnamespace " + QByteArray(ALanguage.Space) + " {\n\n";
  if (!ASearchOut.isEmpty())
    out += "bool LeanSearch(TatSyntaxParser& AParser, int& AEnd);  // the lean search as code\n\n";
  out += "inline constexpr char16_t Text[] =\n";
  for (const String& piece : blob.Pieces()) out += "    " + Literal(piece) + "\n";
  out += "    ;\n\n";
  out += "inline constexpr TGrammarTableRule Rules[] = {\n" + ruleRows + "};\n\n";
  out += "inline constexpr parser_detail::TSyntaxElement Elements[] = {\n";
  for (int i = 0; i < grammar->ElementCount; ++i) {
    const TSyntaxElement& e = grammar->Elements[i];
    out += QStringLiteral("    {parser_detail::TElementKind(%1), %2, %3, %4, %5, %6},\n")
               .arg(int(e.Kind))
               .arg(int(e.Char))
               .arg(int(e.Written))
               .arg(e.SyntaxPos)
               .arg(e.Arg)
               .arg(e.Count)
               .toLatin1();
  }
  out += "};\n\n";
  out += "inline constexpr parser_detail::TSyntaxSequence Sequences[] = {\n";
  for (int i = 0; i < grammar->SequenceCount; ++i) {
    const TSyntaxSequence& s = grammar->Sequences[i];
    out += QStringLiteral("    {%1, %2, %3},\n").arg(s.First).arg(s.Count).arg(s.TextLength).toLatin1();
  }
  out += "};\n\n";
  out += "inline constexpr int RuleSequence[] = {";
  for (int r = 0; r < grammar->RuleCount; ++r)
    out += (r % 16 ? " " : "\n    ") + QByteArray::number(grammar->RuleSequence[r]) + ",";
  out += "\n};\n\n";
  out += "}  // namespace " + QByteArray(ALanguage.Space) + "\n\n";
  out += "inline TGrammarTable " + QByteArray(ALanguage.Function) + "() {\n";
  out += "  namespace t = " + QByteArray(ALanguage.Space) + ";\n";
  out += "  return {t::Text, t::Rules, " + QByteArray::number(rules.Count()) +
         ", t::Elements, " + QByteArray::number(grammar->ElementCount) + ", t::Sequences, " +
         QByteArray::number(grammar->SequenceCount) + ", t::RuleSequence, " +
         QByteArray::number(grammar->StartSequence) +
         (ASearchOut.isEmpty() ? "" : ", t::LeanSearch") + "};\n}\n\n";
  out += "}  // namespace orv\n";

  if (!WriteWhole(AOut, out)) return 1;
  if (!ASearchOut.isEmpty() && !WriteWhole(ASearchOut, LeanSearchCode(ALanguage, *grammar)))
    return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: grammar_table pascal|basic OUT.inc [SEARCH.cpp]\n", stderr);
    return 1;
  }
  for (const TLanguage& language : Languages)
    if (std::strcmp(argv[1], language.Name) == 0) {
      try {
        return Generate(language, QString::fromLocal8Bit(argv[2]),
                        argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
      } catch (const Exception& e) {
        std::fprintf(stderr, "grammar_table: %s\n", e.Message().toLocal8Bit().constData());
        return 1;
      }
    }
  std::fprintf(stderr, "grammar_table: no grammar %s\n", argv[1]);
  return 1;
}
