// Conversion between the binary form format and the text form format. The text is what the
// platform's own form files look like, byte for byte: CR LF lines, two spaces of indentation
// per level, strings as quoted runs and #nnn codes split into lines of 64 characters, floats
// with 18 decimals, binary data in lines of 64 hex digits.

#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"
#include "platform/rtl/exceptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

// Counts characters of the string value, not of the text written for them.
constexpr int LineLength = 64;
constexpr int BytesPerLine = 32;

// Decimal digits of value rounded to precision significant digits, trailing zeros removed,
// and the number of digits before the decimal point (the value is 0.digits * 10^exponent).
struct TDecimal {
  QByteArray Digits;
  int Exponent = 0;
  bool Negative = false;
};

// Example: 12.5 prints as 1.25 followed by zeros and e+01; without the point and the trailing
// zeros the digits are 125, and the exponent is 1 + 1 = 2, so 0.125 * 10^2. Zero returns with
// empty digits, which the callers test for.
TDecimal ToDecimal(double value, int precision) {
  TDecimal d;
  d.Negative = std::signbit(value);
  if (value == 0) return d;
  // to_chars, not printf: the program runs under the user's locale, whose decimal comma would
  // end up in the form file.
  char buffer[64];
  // Scientific notation has one digit before the point, so precision - 1 after it gives precision
  // digits in all.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::scientific, precision - 1);
  const QByteArray text(buffer, written.ptr - buffer);
  const qsizetype e = text.indexOf('e');
  d.Digits = text.left(e).replace(".", "");
  d.Exponent = text.mid(e + 1).toInt() + 1;
  while (d.Digits.endsWith('0')) d.Digits.chop(1);
  return d;
}

QByteArray NonFinite(double value) {
  // Tested first, because a comparison with NaN is false and it would come out as INF.
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// The platform's general format (FloatToStr with precision 15): shortest of fixed and
// scientific, exponent without "+" or leading zeros.
QByteArray FormatGeneral(double value, int precision = 15) {
  if (!std::isfinite(value)) return NonFinite(value);
  const TDecimal d = ToDecimal(value, precision);
  if (d.Digits.isEmpty()) return "0";
  QByteArray result = d.Negative ? "-" : "";
  // With precision 15, 0.0001 has exponent -3 and stays fixed, while 0.00001 has exponent -4 and
  // becomes 1E-5.
  if (d.Exponent > precision || d.Exponent < -3) {
    result += d.Digits.left(1);
    if (d.Digits.size() > 1) result += "." + d.Digits.mid(1);
    result += "E" + QByteArray::number(d.Exponent - 1);
  } else if (d.Exponent <= 0) {
    result += "0." + QByteArray(-d.Exponent, '0') + d.Digits;
  } else {
    // Pads with zeros when there are fewer digits than integer places: 1500 is digits 15 with
    // exponent 4, so 15 grows to 1500.
    result += d.Digits.left(d.Exponent).leftJustified(d.Exponent, '0');
    if (d.Digits.size() > d.Exponent) result += "." + d.Digits.mid(d.Exponent);
  }
  return result;
}

// Floats as the platform writes them into form text: fixed, 16 significant digits, 18
// decimals. Beyond 16 integer digits the platform switches to the general format; below
// 18 decimals it would round to zero and lose the value, so such values take the general
// format too (which the text parser reads back exactly).
QByteArray FormatFormFloat(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  const TDecimal d = ToDecimal(value, 16);
  // Negative zero ends here too and loses its sign.
  if (d.Digits.isEmpty()) return "0.000000000000000000";
  // Digits minus exponent is the number of decimals needed. For 1e-20 that is 1 + 19 = 20, more
  // than 18, so it is written as 1E-20.
  if (d.Exponent > 16 || d.Digits.size() - d.Exponent > 18) return FormatGeneral(value, 16);
  QByteArray result = d.Negative ? "-" : "";
  if (d.Exponent <= 0) {
    // For 0.05 the digits are 5 and the exponent -1, so the decimals are 05 followed by sixteen
    // zeros.
    result += "0." + (QByteArray(-d.Exponent, '0') + d.Digits).leftJustified(18, '0');
  } else {
    result += d.Digits.left(d.Exponent).leftJustified(d.Exponent, '0');
    result += "." + d.Digits.mid(d.Exponent).leftJustified(18, '0');
  }
  return result;
}

// Walks the binary form once by recursion and appends text to FOut as it reads. The order of the
// Read calls is the order of the format, so moving one would misread everything after it. An
// instance serves one conversion, since output and counters are not reset.
class TBinaryToText {
public:
  explicit TBinaryToText(TStream& input) : FReader(input) {}

  QByteArray Convert() {
    FReader.ReadSignature();
    ConvertObject();
    return FOut;
  }
  // Identifiers with non-ASCII letters make the text UTF-8 proper; files then get a BOM.
  bool Utf8Idents() const { return FUtf8Idents; }

private:
  // Counts one level for as long as it is in scope, also when an exception leaves it. Objects,
  // lists and collections share the count, which bounds the recursion on damaged or extreme input.
  class TLevel {
  public:
    explicit TLevel(TBinaryToText& owner) : FOwner(owner) {
      if (++FOwner.FDepth > MaxFormNesting)
        TReader::ReadError(
            QStringLiteral("Form nesting too deep (more than %1 levels)").arg(MaxFormNesting));
    }
    ~TLevel() { --FOwner.FDepth; }

  private:
    TBinaryToText& FOwner;
  };

  void Write(const char* text) { FOut += text; }
  void Write(const QByteArray& text) { FOut += text; }
  void WriteIdentifier(const String& text) {
    const QByteArray bytes = text.toUtf8();
    // UTF-8 needs more bytes than UTF-16 has units for non-ASCII characters, so unequal sizes
    // reveal one.
    if (bytes.size() != text.size()) FUtf8Idents = true;
    FOut += bytes;
  }
  void WriteIndent() { FOut += QByteArray(FNesting * 2, ' '); }
  void NewLine() {
    FOut += "\r\n";
    WriteIndent();
  }

  void ConvertHeader() {
    TFilerFlags flags;
    int position = 0;
    FReader.ReadPrefix(flags, position);
    const String className = FReader.ReadStr();
    FObjectName = FReader.ReadStr();
    WriteIndent();
    // When both flags are set, inherited wins and inline is not written.
    if (flags & ffInherited) Write("inherited ");
    else if (flags & ffInline) Write("inline ");
    else Write("object ");
    if (!FObjectName.isEmpty()) {
      WriteIdentifier(FObjectName);
      Write(": ");
    }
    WriteIdentifier(className);
    if (flags & ffChildPos) Write(" [" + QByteArray::number(position) + "]");
    // An unnamed object goes by its class name in error messages.
    if (FObjectName.isEmpty()) FObjectName = className;
    Write("\r\n");
  }

  // An object is a header, a list of properties and a list of child objects, each list with its
  // own end mark. Both marks must be read, even when a list is empty.
  void ConvertObject() {
    TLevel level(*this);
    ConvertHeader();
    ++FNesting;
    while (!FReader.EndOfList()) ConvertProperty();
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject();
    FReader.ReadListEnd();
    --FNesting;
    WriteIndent();
    Write("end\r\n");
  }

  void ConvertProperty() {
    WriteIndent();
    // Kept in a field for the error message. Properties of collection items overwrite it, so a
    // failure inside an item names the item's property.
    FPropName = FReader.ReadStr();
    WriteIdentifier(FPropName);
    Write(" = ");
    try {
      ConvertValue();
    } catch (Exception& e) {
      // Name the property once, at the innermost level where it failed.
      if (!FContextAdded) {
        FContextAdded = true;
        e.SetMessage(QStringLiteral("Error reading %1.%2: %3")
                         .arg(FObjectName, FPropName, e.Message()));
      }
      // Rethrows the same exception object, so its type and the new message both reach the caller.
      throw;
    }
    Write("\r\n");
  }

  void ConvertString(const String& text) {
    const qsizetype length = text.size();
    if (length == 0) {
      Write("''");
      return;
    }
    // Other characters, the quote included, are written as # codes, so "It's" becomes 'It'#39's'.
    auto plain = [](QChar c) { return c.unicode() >= ' ' && c != u'\'' && c.unicode() <= 127; };
    qsizetype i = 0;
    // Continuation lines are indented one level deeper than the property.
    ++FNesting;
    // A string too long for one line starts on a line of its own, below the equals sign.
    if (length > LineLength) NewLine();
    qsizetype lineStart = 0;
    while (i < length) {
      bool lineBreak = false;
      if (plain(text[i])) {
        const qsizetype runStart = i;
        do {
          // Both i and lineStart are positions in the value. A plain string of 100 characters is
          // split into 64 and 36; a # code counts as one character, however many digits it takes.
          ++i;
        } while (i < length && plain(text[i]) && i - lineStart < LineLength);
        if (i - lineStart >= LineLength) lineBreak = true;
        Write("'");
        Write(text.mid(runStart, i - runStart).toLatin1());
        Write("'");
      } else {
        Write("#" + QByteArray::number(text[i].unicode()));
        ++i;
        if (i - lineStart >= LineLength) lineBreak = true;
      }
      // No plus sign follows the last piece, so a string of exactly 128 characters ends cleanly
      // after its second line.
      if (lineBreak && i < length) {
        Write(" +");
        NewLine();
        lineStart = i;
      }
    }
    --FNesting;
  }

  void ConvertBinary() {
    const QByteArray data = FReader.ReadBinary();
    Write("{");
    ++FNesting;
    // Up to 31 bytes stay on the line of the brace; from 32 on, the data starts on a new line.
    const bool multiLine = data.size() >= BytesPerLine;
    for (qsizetype at = 0; at < data.size(); at += BytesPerLine) {
      if (multiLine) NewLine();
      Write(data.mid(at, BytesPerLine).toHex().toUpper());
    }
    --FNesting;
    Write("}");
  }

  void ConvertValue() {
    // Only looks at the type. The typed Read calls below consume it themselves, while lists, sets
    // and collections call ReadValue for it first.
    const TValueType next = FReader.NextValue();
    switch (next) {
      case vaList: {
        TLevel level(*this);
        FReader.ReadValue();
        Write("(");
        ++FNesting;
        while (!FReader.EndOfList()) {
          NewLine();
          ConvertValue();
        }
        FReader.ReadListEnd();
        --FNesting;
        Write(")");
        break;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32: Write(QByteArray::number(FReader.ReadInteger())); break;
      case vaInt64: Write(QByteArray::number(static_cast<qlonglong>(FReader.ReadInt64()))); break;
      case vaExtended:
      case vaDouble: Write(FormatFormFloat(FReader.ReadFloat())); break;
      // The suffix tells the text parser to store a single again. The value is printed with 15
      // digits, so 0.1 as a single reads 0.100000001490116s.
      case vaSingle: Write(FormatGeneral(FReader.ReadSingle()) + "s"); break;
      case vaCurrency:
        // Written as the scaled integer, without a decimal point: 12.5 becomes 125000c.
        Write(QByteArray::number(static_cast<qlonglong>(FReader.ReadCurrency().Scaled)) + "c");
        break;
      // The suffix d keeps the value a date when the text is converted back.
      case vaDate: Write(FormatGeneral(FReader.ReadDate()) + "d"); break;
      // The platform kept 8-bit strings in its code page and wrote their high characters
      // as they were; here every string is Unicode and high characters are written as #nnn,
      // so the text stays ASCII.
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String: ConvertString(FReader.ReadString()); break;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull: WriteIdentifier(FReader.ReadIdent()); break;
      case vaBinary: ConvertBinary(); break;
      case vaSet: {
        FReader.ReadValue();
        Write("[");
        bool first = true;
        for (const String& element : FReader.ReadSetElements()) {
          if (!first) Write(", ");
          WriteIdentifier(element);
          first = false;
        }
        Write("]");
        break;
      }
      case vaCollection: {
        TLevel level(*this);
        FReader.ReadValue();
        Write("<");
        ++FNesting;
        while (!FReader.EndOfList()) {
          NewLine();
          Write("item");
          // An item may carry an order number in front of its property list, written as "item
          // [3]"; without one, the list follows directly.
          const TValueType order = FReader.NextValue();
          if (order == vaInt8 || order == vaInt16 || order == vaInt32) {
            Write(" [");
            // The value is known to be an integer here, so this prints just the number.
            ConvertValue();
            Write("]");
          }
          Write("\r\n");
          FReader.CheckValue(vaList);
          ++FNesting;
          while (!FReader.EndOfList()) ConvertProperty();
          FReader.ReadListEnd();
          --FNesting;
          WriteIndent();
          // No line break follows: the next item brings its own, and the last one is closed as
          // "end>".
          Write("end");
        }
        FReader.ReadListEnd();
        --FNesting;
        Write(">");
        break;
      }
      default:
        TReader::ReadError(QStringLiteral("Invalid value type %1").arg(int(next)));
    }
  }

  TReader FReader;
  QByteArray FOut;
  // Indentation level, kept apart from FDepth because continued strings and binary data indent
  // without nesting.
  int FNesting = 0;
  int FDepth = 0;
  bool FUtf8Idents = false;
  // Set by the innermost handler, so outer properties pass the exception on without adding their
  // names.
  bool FContextAdded = false;
  String FObjectName;
  String FPropName;
};

// The reverse of TBinaryToText: recursive descent over the parser's tokens, writing binary as it
// goes. The Convert methods for values, properties and objects start on their first token and
// leave the parser on the token behind their last one, which lets them be called in sequence.
class TTextToBinary {
public:
  explicit TTextToBinary(TParser& parser) : FParser(parser), FWriter(FOut) {}

  QByteArray Convert() {
    FWriter.WriteSignature();
    ConvertObject();
    return FOut.Bytes();
  }

private:
  class TLevel {
  public:
    explicit TLevel(TTextToBinary& owner) : FOwner(owner) {
      if (++FOwner.FDepth > MaxFormNesting)
        FOwner.FParser.Error(
            QStringLiteral("Form nesting too deep (more than %1 levels)").arg(MaxFormNesting));
    }
    ~TLevel() { --FOwner.FDepth; }

  private:
    TTextToBinary& FOwner;
  };

  int ConvertOrderModifier() {
    // The modifier is optional. Without it the token is left alone and -1 is returned, a value
    // that no accepted modifier can give.
    if (FParser.Token() != u'[') return -1;
    FParser.NextToken();
    FParser.CheckToken(toInteger);
    const int64_t order = FParser.TokenInt();
    // The upper limit keeps the conversion to int below from changing the value.
    if (order < 0 || order > INT32_MAX) FParser.Error(QStringLiteral("Invalid property value"));
    FParser.NextToken();
    FParser.CheckToken(u']');
    FParser.NextToken();
    return static_cast<int>(order);
  }

  void ConvertHeader(bool isInherited, bool isInline) {
    FParser.CheckToken(toSymbol);
    String className = FParser.TokenString();
    String objectName;
    // The first name is the class unless a colon follows: "object TPanel" has no object name,
    // "object Panel1: TPanel" has both.
    if (FParser.NextToken() == u':') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      objectName = className;
      className = FParser.TokenString();
      FParser.NextToken();
    }
    const int position = ConvertOrderModifier();
    TFilerFlags flags = 0;
    if (isInherited) flags |= ffInherited;
    if (isInline) flags |= ffInline;
    if (position >= 0) flags |= ffChildPos;
    FWriter.WritePrefix(flags, position);
    // The binary form holds the class before the name, the reverse of the text.
    FWriter.WriteStr(className);
    FWriter.WriteStr(objectName);
  }

  // Joins the pieces that ConvertString separated with plus signs. To find the end it has to read
  // one token past the string, so the caller must not advance again.
  String CombineString() {
    String result = FParser.TokenWideString();
    while (FParser.NextToken() == u'+') {
      FParser.NextToken();
      // Either string kind is accepted; CheckToken is called only to raise the error.
      if (FParser.Token() != toString && FParser.Token() != toWString)
        FParser.CheckToken(toString);
      result += FParser.TokenWideString();
    }
    return result;
  }

  void ConvertValue() {
    const char16_t token = FParser.Token();
    if (token == toString || token == toWString) {
      FWriter.WriteString(CombineString());
      // Returns early, as CombineString already stands behind the value and the NextToken at the
      // end would skip a token.
      return;
    }
    switch (token) {
      case toSymbol: FWriter.WriteIdent(FParser.TokenComponentIdent()); break;
      case toInteger: FWriter.WriteInteger(FParser.TokenInt()); break;
      case toFloat: ConvertFloat(); break;
      case u'[': {
        FParser.NextToken();
        std::vector<String> elements;
        if (FParser.Token() != u']') {
          for (;;) {
            String element = FParser.TokenString();
            const char16_t t = FParser.Token();
            if (t == toString || t == toWString) {
              if (element.isEmpty()) FParser.Error(QStringLiteral("Invalid property value"));
              // A string element is stored as the code of its first character: 'A' becomes #65.
              element = QStringLiteral("#%1").arg(element[0].unicode());
            } else if (t != toInteger) {
              FParser.CheckToken(toSymbol);
            }
            elements.push_back(element);
            if (FParser.NextToken() == u']') break;
            FParser.CheckToken(u',');
            FParser.NextToken();
          }
        }
        FWriter.WriteSet(elements);
        break;
      }
      case u'(': {
        TLevel level(*this);
        FParser.NextToken();
        FWriter.WriteListBegin();
        while (FParser.Token() != u')') {
          // At the end of the text this reports the missing parenthesis instead of an invalid
          // value.
          if (FParser.Token() == toEOF) FParser.CheckToken(u')');
          // List elements follow one another without commas, as ConvertValue stops on the next
          // one.
          ConvertValue();
        }
        FWriter.WriteListEnd();
        break;
      }
      case u'{': FWriter.WriteBinary(FParser.HexToBinary()); break;
      case u'<': {
        TLevel level(*this);
        FParser.NextToken();
        FWriter.WriteValue(vaCollection);
        while (FParser.Token() != u'>') {
          FParser.CheckTokenSymbol(QStringLiteral("item"));
          FParser.NextToken();
          const int order = ConvertOrderModifier();
          // The number is written only when the text had one, so an item without it goes back
          // without it.
          if (order != -1) FWriter.WriteInteger(order);
          FWriter.WriteListBegin();
          while (!FParser.TokenSymbolIs(QStringLiteral("end"))) ConvertProperty();
          FWriter.WriteListEnd();
          FParser.NextToken();
        }
        FWriter.WriteListEnd();
        break;
      }
      default: FParser.Error(QStringLiteral("Invalid property value"));
    }
    // Common to the cases above, which leave the parser on the last token of the value, such as
    // the closing bracket or the number.
    FParser.NextToken();
  }

  void ConvertFloat() {
    const double value = FParser.TokenFloat();
    switch (FParser.FloatType()) {
      case u's':
      case u'S': FWriter.WriteSingle(static_cast<float>(value)); break;
      case u'c':
      case u'C': {
        // The text holds the currency value times 10,000.
        const double scaled = std::nearbyint(value);
        // Written as a negated comparison so that NaN is refused too. The limit lies just below
        // the largest 64-bit integer, which keeps the cast in range.
        if (!(std::fabs(scaled) < 9.2e18)) FParser.Error(QStringLiteral("Invalid property value"));
        FWriter.WriteCurrency(Currency{static_cast<int64_t>(scaled)});
        break;
      }
      case u'd':
      case u'D': FWriter.WriteDate(value); break;
      default: FWriter.WriteFloat(value);
    }
  }

  void ConvertProperty() {
    FParser.CheckToken(toSymbol);
    String name = FParser.TokenString();
    FParser.NextToken();
    // Joins names such as Font.Name. The parts are separate tokens here, so blanks around the dot
    // are accepted and dropped.
    while (FParser.Token() == u'.') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      name += u'.' + FParser.TokenString();
      FParser.NextToken();
    }
    FWriter.WriteStr(name);
    FParser.CheckToken(u'=');
    FParser.NextToken();
    ConvertValue();
  }

  void ConvertObject() {
    TLevel level(*this);
    const bool isInherited = FParser.TokenSymbolIs(QStringLiteral("INHERITED"));
    const bool isInline = !isInherited && FParser.TokenSymbolIs(QStringLiteral("INLINE"));
    if (!isInherited && !isInline) FParser.CheckTokenSymbol(QStringLiteral("OBJECT"));
    FParser.NextToken();
    ConvertHeader(isInherited, isInline);
    // Properties end at the object's end or at the first nested object, so a property placed after
    // a nested object is refused.
    while (!FParser.TokenSymbolIs(QStringLiteral("END")) &&
           !FParser.TokenSymbolIs(QStringLiteral("OBJECT")) &&
           !FParser.TokenSymbolIs(QStringLiteral("INHERITED")) &&
           !FParser.TokenSymbolIs(QStringLiteral("INLINE")))
      ConvertProperty();
    // Closes the property list. The mark is written even with no properties, because the reader
    // expects two lists.
    FWriter.WriteListEnd();
    while (!FParser.TokenSymbolIs(QStringLiteral("END"))) ConvertObject();
    // Closes the list of child objects. At the end of the text the loop before it stops by an
    // error, since ConvertObject demands an object keyword.
    FWriter.WriteListEnd();
    FParser.NextToken();
  }

  TParser& FParser;
  // Must be declared before FWriter, which is constructed on it; members are initialized in the
  // order of declaration.
  TMemoryStream FOut;
  TWriter FWriter;
  int FDepth = 0;
};

}  // namespace

TStreamOriginalFormat TestStreamFormat(TStream& stream) {
  const int64_t position = stream.Position();
  char head[16] = {};
  const int64_t got = stream.Read(head, sizeof head);
  // Puts the stream back, so the caller can convert it from the same place after the test.
  stream.SetPosition(position);
  // Uses just the bytes actually read, so a short or empty stream is not judged by the zero
  // padding.
  QByteArray bytes(head, static_cast<qsizetype>(got));
  if (bytes.startsWith("TPF0")) return sofBinary;
  TStreamOriginalFormat text = sofText;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    bytes.remove(0, 3);
    text = sofUTF8Text;
  }
  // Leading blanks and upper case are tolerated, but the keyword has to fit into the 16 bytes
  // read.
  const QByteArray word = bytes.trimmed().toLower();
  if (word.startsWith("object") || word.startsWith("inherited") || word.startsWith("inline"))
    return text;
  return sofUnknown;
}

void ObjectBinaryToText(TStream& input, TStream& output) {
  TBinaryToText converter(input);
  QByteArray text = converter.Convert();
  // The mark is added only when an identifier needs it; otherwise the text is pure ASCII.
  if (converter.Utf8Idents()) text.prepend("\xEF\xBB\xBF");
  // Written after the whole conversion has succeeded, so a failing form leaves the output
  // untouched.
  output.WriteBytes(text);
}

void ObjectTextToBinary(TStream& input, TStream& output) {
  TParser parser(input);
  TTextToBinary converter(parser);
  output.WriteBytes(converter.Convert());
}

// Stops behind the end of the first object and leaves the parser there, so the caller can go on
// reading what follows.
QByteArray ObjectTextToBinary(TParser& parser) {
  TTextToBinary converter(parser);
  return converter.Convert();
}

String ObjectBinaryToText(const QByteArray& binary) {
  TMemoryStream input(binary);
  TBinaryToText converter(input);
  // No byte-order mark is added here, as the result is a decoded string and not file content.
  return String::fromUtf8(converter.Convert());
}

QByteArray ObjectTextToBinary(const String& text) {
  TParser parser(text);
  TTextToBinary converter(parser);
  return converter.Convert();
}

}  // namespace orv
