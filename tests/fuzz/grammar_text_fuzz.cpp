// Loads arbitrary grammar text into the parser and checks a short input against it: loading
// and compiling the rules must end (a fault in the grammar is an EParserError when the check
// reaches it, never a crash), and every reference to an unknown rule must keep the name as
// written. The input follows the grammar after a NUL byte.

#include "languages/parser/syntax_parser.h"
#include "platform/rtl/exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orv;
  // Grammars are small; large ones only make backtracking slow, not the loader more exposed.
  if (size > 600) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(text, 0, size);
  const size_t grammarSize = nul ? size_t(static_cast<const char*>(nul) - text) : size;
  const QString grammar = QString::fromUtf8(text, qsizetype(grammarSize));
  const QString input =
      nul ? QString::fromUtf8(text + grammarSize + 1, qsizetype(size - grammarSize - 1)) : QString();

  TatSyntaxParser parser;
  parser.SetGrammarText(grammar);
  const TNoTerminals& rules = parser.NoTerminals();
  for (int i = 0; i < rules.Count(); ++i) {
    const TNoTerminal* rule = rules[i];
    for (const auto& [at, name] : rule->UnknownReferences()) {
      const QString& syntax = rule->Syntax();
      if (at < 0 || at + 4 > syntax.size() || syntax.mid(at, 4) != QLatin1String("<-1>")) abort();
      if (!rule->SyntaxText().contains(QLatin1Char('<') + name + QLatin1Char('>'))) abort();
    }
  }
  parser.SetStrings(QStringList{input});
  try {
    parser.CheckLanguage();
  } catch (const EParserError&) {
    // A fault in the grammar, reported when the check reached it.
  }
  return 0;
}
