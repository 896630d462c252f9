/*
 * Splits form text into tokens, with one current token that lies between FTokenStart and FPos.
 * NextToken skips blanks, picks a scanner by the first character and stores only the kind, plus
 * the decoded value for strings. Numbers are converted when TokenInt or TokenFloat is called, so a
 * malformed one raises its error there and not while scanning. TokenComponentIdent and HexToBinary
 * read on from FPos, so they must be called while their opening token is still the current one.
 * Errors are raised as exceptions carrying the line reached so far.
 */
#include "platform/classes/filer_parser.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/identifiers.h"

namespace orv {

namespace {

bool IsIdentStart(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         (u >= 0x80 && c.isLetter());
}

bool IsIdentChar(QChar c) {
  const char16_t u = c.unicode();
  return IsIdentStart(c) || (u >= '0' && u <= '9') || (u >= 0x80 && c.isLetterOrNumber());
}

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The -1 for other characters is what ends the digit loops of the callers.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

TParser::TParser(TStream& stream)
    : TParser(DecodeText(stream.ReadBytes(stream.Remaining())).Text) {}

// Scanning at once puts the parser on its first token, so callers can look at Token before they
// call NextToken.
TParser::TParser(const String& text) : FText(text) { NextToken(); }

void TParser::Error(const String& message) const {
  throw EParserError(QStringLiteral("%1 on line %2").arg(message).arg(FSourceLine));
}

void TParser::SkipBlanks() {
  while (FPos < FText.size()) {
    const char16_t c = FText[FPos].unicode();
    // Control characters count as blanks, except NUL, which NextToken takes as the end of the
    // text.
    if (c == 0 || c > ' ') return;
    // Only the line feed is counted, so a CR LF pair is one line.
    if (c == '\n') ++FSourceLine;
    ++FPos;
  }
}

char16_t TParser::NextToken() {
  SkipBlanks();
  FTokenStart = FPos;
  // Cleared for each token, or the suffix of "1.5s" would still be reported for the number after
  // it.
  FFloatType = 0;
  const QChar c = At(FPos);
  // FPos stays where it is, so further calls keep returning toEOF.
  if (FPos >= FText.size() || c.unicode() == 0) {
    FToken = toEOF;
  } else if (IsIdentStart(c)) {
    ++FPos;
    while (IsIdentChar(At(FPos))) ++FPos;
    FToken = toSymbol;
  } else if (c == u'#' || c == u'\'') {
    ScanString();
  } else if (c == u'$') {
    // A lone "$" also becomes an integer token; TokenInt rejects it later.
    ++FPos;
    while (HexValue(At(FPos)) >= 0) ++FPos;
    FToken = toInteger;
  } else if (c == u'-' || IsDigit(c)) {
    ScanNumber();
  } else {
    ++FPos;
    // Blanks and control characters were skipped, so the character's code is above the named kinds
    // 0 to 5 and cannot be mistaken for one.
    FToken = c.unicode();
  }
  return FToken;
}

// Quoted runs and # codes that touch form one token: 'a'#13#10'b' gives four characters.
void TParser::ScanString() {
  FString.clear();
  bool wide = false;
  for (;;) {
    const QChar c = At(FPos);
    if (c == u'#') {
      ++FPos;
      uint32_t code = 0;
      int digits = 0;
      if (At(FPos) == u'$') {
        ++FPos;
        for (int h; (h = HexValue(At(FPos))) >= 0; ++FPos, ++digits) {
          code = code * 16 + h;
          // Checked after each digit, so code is at most 0xFFFF before the next multiplication and
          // cannot overflow 32 bits.
          if (code > 0xFFFF) Error(QStringLiteral("Invalid string constant"));
        }
      } else {
        for (; IsDigit(At(FPos)); ++FPos, ++digits) {
          code = code * 10 + (At(FPos).unicode() - '0');
          if (code > 0xFFFF) Error(QStringLiteral("Invalid string constant"));
        }
      }
      if (digits == 0) Error(QStringLiteral("Invalid string constant"));
      if (code > 127) wide = true;
      FString += QChar(char16_t(code));
    } else if (c == u'\'') {
      ++FPos;
      for (;;) {
        if (FPos >= FText.size()) Error(QStringLiteral("Invalid string constant"));
        const QChar s = FText[FPos];
        if (s.unicode() == 0 || s == u'\r' || s == u'\n')
          Error(QStringLiteral("Invalid string constant"));
        ++FPos;
        if (s == u'\'') {
          // A doubled quote stands for one quote and the run goes on; a single one ends it.
          if (At(FPos) != u'\'') break;
          ++FPos;
        }
        if (s.unicode() > 127) wide = true;
        FString += s;
      }
    } else {
      break;
    }
  }
  FToken = wide ? toWString : toString;
}

void TParser::ScanNumber() {
  ++FPos;
  while (IsDigit(At(FPos))) ++FPos;
  FToken = toInteger;
  // Accepts these characters in whatever order, so "1e-5" is one token and so is "1+2"; the latter
  // fails only in TokenFloat.
  for (;;) {
    const char16_t u = At(FPos).unicode();
    if (!(IsDigit(QChar(u)) || u == '.' || u == 'e' || u == 'E' || u == '+' || u == '-')) break;
    ++FPos;
    FToken = toFloat;
  }
  const char16_t u = At(FPos).unicode();
  // A suffix makes even plain digits a float: "125000c" is a toFloat token with suffix c.
  if (u == 'c' || u == 'C' || u == 'd' || u == 'D' || u == 's' || u == 'S' || u == 'f' ||
      u == 'F') {
    FToken = toFloat;
    FFloatType = u;
    ++FPos;
  }
}

String TParser::TokenString() const {
  if (FToken == toString || FToken == toWString) return FString;
  return FText.mid(FTokenStart, FPos - FTokenStart);
}

String TParser::TokenComponentIdent() {
  CheckToken(toSymbol);
  // The dot is taken only when a name starts right behind it. FTokenStart does not move, so
  // TokenString then returns the whole dotted name.
  while (At(FPos) == u'.' && IsIdentStart(At(FPos + 1))) {
    FPos += 2;
    while (IsIdentChar(At(FPos))) ++FPos;
  }
  return TokenString();
}

int64_t TParser::TokenInt() const {
  const String text = TokenString();
  bool ok = false;
  int64_t value = 0;
  if (text.startsWith(u'$')) {
    // Hexadecimal gives the bits: $FFFFFFFFFFFFFFFF is -1.
    const uint64_t bits = text.mid(1).toULongLong(&ok, 16);
    value = static_cast<int64_t>(bits);
  } else {
    value = text.toLongLong(&ok, 10);
  }
  if (!ok) Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

double TParser::TokenFloat() const {
  String text = TokenString();
  // The suffix is part of the token's text: "12.5s" has to become "12.5" before conversion.
  if (FFloatType != 0) text.chop(1);
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok) Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return value;
}

bool TParser::TokenSymbolIs(const String& symbol) const {
  return FToken == toSymbol && SameIdentifier(TokenString(), symbol);
}

void TParser::CheckToken(char16_t token) const {
  if (FToken == token) return;
  switch (token) {
    // Error does not return, so no case falls through into the next.
    case toSymbol: Error(QStringLiteral("Identifier expected"));
    case toString:
    case toWString: Error(QStringLiteral("String expected"));
    case toInteger:
    case toFloat: Error(QStringLiteral("Number expected"));
    default: Error(QStringLiteral("'%1' expected").arg(QChar(token)));
  }
}

void TParser::CheckTokenSymbol(const String& symbol) const {
  if (!TokenSymbolIs(symbol)) Error(QStringLiteral("%1 expected").arg(symbol));
}

QByteArray TParser::HexToBinary() {
  QByteArray bytes;
  for (;;) {
    // Blanks may stand between bytes but not inside one: "0A 1F}" gives 10 and 31, while "0 A"
    // fails. At the end of the text the digits read as -1, so a missing brace raises an error
    // instead of looping.
    SkipBlanks();
    if (At(FPos) == u'}') break;
    const int high = HexValue(At(FPos));
    const int low = HexValue(At(FPos + 1));
    if (high < 0 || low < 0) Error(QStringLiteral("Invalid binary value"));
    bytes.append(static_cast<char>(high * 16 + low));
    FPos += 2;
  }
  NextToken();
  return bytes;
}

int TParser::LinePos() const {
  if (FTokenStart == 0) return 0;  // a negative start would search from the end
  // With no line feed before the token, lastIndexOf gives -1 and the line starts at 0.
  const qsizetype lineStart = FText.lastIndexOf(u'\n', FTokenStart - 1) + 1;
  return static_cast<int>(FTokenStart - lineStart);
}

}  // namespace orv
