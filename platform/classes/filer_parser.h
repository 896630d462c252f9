#pragma once
// TParser: the tokenizer of the text form format.

#include "platform/rtl/types.h"

#include <QByteArray>

namespace orv {

class TStream;

// Token kinds; any other token is the character itself (",", "=", "(", "<", "{" ...).
constexpr char16_t toEOF = 0;
constexpr char16_t toSymbol = 1;
constexpr char16_t toString = 2;
constexpr char16_t toInteger = 3;
constexpr char16_t toFloat = 4;
constexpr char16_t toWString = 5;

class TParser {
public:
  // Reads the stream from its position to the end (byte-order mark, else UTF-8, else
  // Windows-1252) and stands on the first token.
  explicit TParser(TStream& stream);
  explicit TParser(const String& text);

  char16_t Token() const { return FToken; }
  char16_t NextToken();
  // The token's text; for string tokens the decoded string.
  String TokenString() const;
  String TokenWideString() const { return TokenString(); }
  // A symbol followed by ".name" parts, read as one dotted name ("Form2.Edit1").
  String TokenComponentIdent();
  int64_t TokenInt() const;
  double TokenFloat() const;
  // The suffix of a float token: 's' single, 'c' currency, 'd' date, 'f' or 0 extended.
  char16_t FloatType() const { return FFloatType; }
  bool TokenSymbolIs(const String& symbol) const;

  void CheckToken(char16_t token) const;
  void CheckTokenSymbol(const String& symbol) const;
  // Raises EParserError "<message> on line <n>".
  [[noreturn]] void Error(const String& message) const;
  // The bytes of a "{ hex }" block; the parser stands on "{" before and on "}" after.
  QByteArray HexToBinary();

  int SourceLine() const { return FSourceLine; }
  int SourcePos() const { return static_cast<int>(FTokenStart); }
  // The token's position within its line, from 0.
  int LinePos() const;

private:
  void SkipBlanks();
  QChar At(qsizetype i) const { return i < FText.size() ? FText[i] : QChar(); }
  void ScanString();
  void ScanNumber();

  String FText;
  qsizetype FPos = 0;
  qsizetype FTokenStart = 0;
  int FSourceLine = 1;
  char16_t FToken = toEOF;
  char16_t FFloatType = 0;
  String FString;  // the decoded value of a string token
};

}  // namespace orv
