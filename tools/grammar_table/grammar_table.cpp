// grammar_table: writes a language's grammar as the read-only tables the program loads instead
// of compiling the grammar text each time a script unit is made (grammar_table.h). The text
// stays the source: the build runs this tool whenever the text changes, and the tables are what
// the parser itself makes of the text.
//
//   grammar_table pascal|basic OUT.inc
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

int Generate(const TLanguage& ALanguage, const QString& AOut) {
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
         QByteArray::number(grammar->StartSequence) + "};\n}\n\n";
  out += "}  // namespace orv\n";

  QSaveFile file(AOut);
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    std::fprintf(stderr, "grammar_table: cannot write %s\n", AOut.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: grammar_table pascal|basic OUT.inc\n", stderr);
    return 1;
  }
  for (const TLanguage& language : Languages)
    if (std::strcmp(argv[1], language.Name) == 0) {
      try {
        return Generate(language, QString::fromLocal8Bit(argv[2]));
      } catch (const Exception& e) {
        std::fprintf(stderr, "grammar_table: %s\n", e.Message().toLocal8Bit().constData());
        return 1;
      }
    }
  std::fprintf(stderr, "grammar_table: no grammar %s\n", argv[1]);
  return 1;
}
