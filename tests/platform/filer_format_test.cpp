// The binary form format and its text form, at the value level (no components involved).

#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace orv;

namespace {

// A form written value by value, covering every value type the text form has.
QByteArray SampleForm() {
  // An object is its prefix, class name, object name, pairs of property name and value, an end
  // mark for the properties, the child objects, and an end mark for the children. The calls have
  // to keep this order: an end mark too few or too many shifts the meaning of all that follows.
  TMemoryStream stream;
  TWriter w(stream);
  w.WriteSignature();
  w.WritePrefix(0, 0);
  w.WriteStr(QStringLiteral("TForm1"));
  w.WriteStr(QStringLiteral("Form1"));
  w.WriteStr(QStringLiteral("Left"));
  w.WriteInteger(8);
  w.WriteStr(QStringLiteral("Caption"));
  w.WriteString(QStringLiteral("Grüße 'x'"));
  w.WriteStr(QStringLiteral("Ratio"));
  w.WriteFloat(1.5);
  w.WriteStr(QStringLiteral("Third"));
  w.WriteFloat(1.0 / 3);
  w.WriteStr(QStringLiteral("Big"));
  // Too large for 32 bits, so this one covers the eight-byte integer.
  w.WriteInteger(int64_t(5000000000));
  w.WriteStr(QStringLiteral("Anchors"));
  w.WriteSet({QStringLiteral("akLeft"), QStringLiteral("akTop")});
  w.WriteStr(QStringLiteral("Visible"));
  w.WriteBoolean(false);
  w.WriteStr(QStringLiteral("Align"));
  w.WriteIdent(QStringLiteral("alClient"));
  w.WriteStr(QStringLiteral("Items.Strings"));
  w.WriteListBegin();
  w.WriteString(QStringLiteral("a"));
  w.WriteString(QStringLiteral("b"));
  w.WriteListEnd();
  w.WriteStr(QStringLiteral("Data"));
  QByteArray data;
  // Forty bytes are more than the 32 that one line of the text form shows, so the expected text
  // has a full line and a second one with the remaining 8.
  for (int i = 0; i < 40; ++i) data.append(char(i));
  w.WriteBinary(data);
  w.WriteStr(QStringLiteral("Small"));
  w.WriteBinary(QByteArray("\x01\xAB", 2));
  w.WriteStr(QStringLiteral("Cols"));
  // A collection is its marker, then one property list per item, then an end mark. An integer
  // before an item's list is its index: the first item has none, the second shows as "item [3]"
  // and has no properties.
  w.WriteValue(vaCollection);
  w.WriteListBegin();
  w.WriteStr(QStringLiteral("Width"));
  w.WriteInteger(-300);
  w.WriteListEnd();
  w.WriteInteger(3);
  w.WriteListBegin();
  w.WriteListEnd();
  w.WriteListEnd();
  w.WriteStr(QStringLiteral("Hint"));
  // Long enough that the text form splits it into two quoted pieces joined by a plus sign.
  w.WriteString(QString(100, u'x'));
  w.WriteStr(QStringLiteral("Weight"));
  // Single, currency and date values get the suffixes s, c and d in the text. Without them the
  // parser could not tell these types from a plain number, and the way back would give other
  // bytes.
  w.WriteSingle(1.5f);
  w.WriteStr(QStringLiteral("Price"));
  // The text shows the scaled integer itself, so this becomes 15000c, with no decimal point.
  w.WriteCurrency(Currency{15000});
  w.WriteStr(QStringLiteral("When"));
  w.WriteDate(45000.5);
  w.WriteStr(QStringLiteral("Link"));
  w.WriteIdent(QStringLiteral("Form2.Edit1"));
  w.WriteStr(QStringLiteral("Empty"));
  w.WriteString(QString());
  w.WriteStr(QStringLiteral("Wide"));
  w.WriteString(QStringLiteral("日本"));
  // Closes the form's own properties; what follows are its children.
  w.WriteListEnd();
  w.WritePrefix(0, 0);
  w.WriteStr(QStringLiteral("TButton"));
  w.WriteStr(QStringLiteral("Button1"));
  w.WriteStr(QStringLiteral("Tag"));
  w.WriteInteger(-1);
  // The first of these two marks ends the properties of Button1, the second its empty list of
  // children.
  w.WriteListEnd();
  w.WriteListEnd();
  // ffInherited makes the text say "inherited" instead of "object", and ffChildPos adds the
  // position, here [2].
  w.WritePrefix(ffInherited | ffChildPos, 2);
  w.WriteStr(QStringLiteral("TPanel"));
  w.WriteStr(QStringLiteral("Panel1"));
  // The last three marks close, in turn, the properties of Panel1, its children and the children
  // of the form.
  w.WriteListEnd();
  w.WriteListEnd();
  w.WriteListEnd();
  return stream.Bytes();
}

// Must match to the byte, CR LF line ends included. Quotes and characters outside ASCII stand as #
// codes outside the quoted parts, ü as #252 for instance, so the text is plain ASCII and
// fromLatin1 reads it without loss.
const char* const SampleText =
    "object Form1: TForm1\r\n"
    "  Left = 8\r\n"
    "  Caption = 'Gr'#252#223'e '#39'x'#39\r\n"
    "  Ratio = 1.500000000000000000\r\n"
    "  Third = 0.333333333333333300\r\n"
    "  Big = 5000000000\r\n"
    "  Anchors = [akLeft, akTop]\r\n"
    "  Visible = False\r\n"
    "  Align = alClient\r\n"
    "  Items.Strings = (\r\n"
    "    'a'\r\n"
    "    'b')\r\n"
    "  Data = {\r\n"
    "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n"
    "    2021222324252627}\r\n"
    "  Small = {01AB}\r\n"
    "  Cols = <\r\n"
    "    item\r\n"
    "      Width = -300\r\n"
    "    end\r\n"
    "    item [3]\r\n"
    "    end>\r\n"
    "  Hint = \r\n"
    "    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +\r\n"
    "    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'\r\n"
    "  Weight = 1.5s\r\n"
    "  Price = 15000c\r\n"
    "  When = 45000.5d\r\n"
    "  Link = Form2.Edit1\r\n"
    "  Empty = ''\r\n"
    "  Wide = #26085#26412\r\n"
    "  object Button1: TButton\r\n"
    "    Tag = -1\r\n"
    "  end\r\n"
    "  inherited Panel1: TPanel [2]\r\n"
    "  end\r\n"
    "end\r\n";

String TextOf(const QByteArray& binary) { return ObjectBinaryToText(binary); }

// Catches only E and its descendants, so the template argument checks the error's class along with
// its message; another exception passes through and fails the test. If nothing is thrown, the
// returned placeholder matches no expected message.
template <class E>
String MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

}  // namespace

TEST(FilerFormat, BinaryToTextIsThePlatformsTextForm) {
  EXPECT_EQ(TextOf(SampleForm()).toStdString(), std::string(SampleText));
}

TEST(FilerFormat, TextToBinaryGivesTheSameBytes) {
  EXPECT_EQ(ObjectTextToBinary(QString::fromLatin1(SampleText)).toHex(), SampleForm().toHex());
}

TEST(FilerFormat, StreamFormsLeaveTheStreamAfterTheForm) {
  // The four bytes of "tail" stand for data that follows the form in the same stream. The position
  // check shows that the conversion stopped right after the form.
  TMemoryStream binary(SampleForm() + "tail");
  TMemoryStream text;
  ObjectBinaryToText(binary, text);
  EXPECT_EQ(binary.Position(), binary.Size() - 4);
  EXPECT_EQ(text.Bytes(), QByteArray(SampleText));
  // Detection works from the current position, so each stream is rewound first. It also has to
  // leave the position alone, as the conversion back below reads the text without another rewind.
  text.SetPosition(0);
  EXPECT_EQ(TestStreamFormat(text), sofText);
  binary.SetPosition(0);
  EXPECT_EQ(TestStreamFormat(binary), sofBinary);
  TMemoryStream back;
  ObjectTextToBinary(text, back);
  EXPECT_EQ(back.Bytes(), SampleForm());
}

TEST(FilerFormat, StringsTakeTheShortestEncoding) {
  // 300 letters exceed a one-byte length, hence vaLString. For the rest the byte count decides:
  // "日本" takes 6 bytes in UTF-8 but 4 in UTF-16, "aéb" takes 4 against 6. The empty string goes
  // out as vaWString.
  struct Case {
    QString Text;
    TValueType Type;
  } cases[] = {
      {QStringLiteral("abc"), vaString},
      {QString(300, u'a'), vaLString},
      {QStringLiteral("aé"), vaWString},  // 3 UTF-8 bytes, 4 UTF-16 bytes: still shorter
      {QStringLiteral("aéb"), vaUTF8String},
      {QStringLiteral("日本"), vaWString},
      {QString(), vaWString},
  };
  // This is the expectation used for "aé": its 3 bytes in UTF-8 beat the 4 in UTF-16.
  cases[2].Type = vaUTF8String;
  for (const Case& c : cases) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteString(c.Text);
    EXPECT_EQ(uint8_t(s.Bytes()[0]), c.Type) << c.Text.toStdString();
    s.SetPosition(0);
    TReader r(s);
    EXPECT_EQ(r.ReadString(), c.Text);
  }
}

TEST(FilerFormat, IntegersTakeTheSmallestType) {
  // Size includes the type byte. 127 fits a signed byte and takes 1 + 1 = 2 bytes, 128 needs 1 + 2
  // = 3, and one more than INT32_MAX needs 1 + 8 = 9.
  struct Case {
    int64_t Value;
    TValueType Type;
    int Size;
  } cases[] = {{0, vaInt8, 2},         {127, vaInt8, 2},         {-128, vaInt8, 2},
               {128, vaInt16, 3},      {-32768, vaInt16, 3},     {32768, vaInt32, 5},
               {INT32_MIN, vaInt32, 5}, {int64_t(INT32_MAX) + 1, vaInt64, 9}};
  for (const Case& c : cases) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteInteger(c.Value);
    EXPECT_EQ(uint8_t(s.Bytes()[0]), c.Type) << c.Value;
    EXPECT_EQ(s.Size(), c.Size);
    s.SetPosition(0);
    TReader r(s);
    EXPECT_EQ(r.ReadInt64(), c.Value);
  }
}

TEST(FilerFormat, ExtendedRoundTripsEveryDouble) {
  // Zero appears with both signs because -0.0 == 0.0 holds, so only the sign bit check below tells
  // them apart. 4.9e-324 is the smallest subnormal double; the maximum and infinity cover the
  // other end.
  const double values[] = {0.0, -0.0, 1.0, -2.5, 1.0 / 3, 1e300, -1e-300, 4.9e-324,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    unsigned char raw[10];
    DoubleToExtended(v, raw);
    const double back = ExtendedToDouble(raw);
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  unsigned char raw[10];
  DoubleToExtended(1.0, raw);  // 1.0 = $3FFF 8000000000000000
  // The bytes are little-endian: eight of mantissa first, then sign and exponent, so 3FFF comes
  // last and reads ff3f.
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(raw), 10).toHex(), QByteArray("0000000000000080ff3f"));
  DoubleToExtended(std::nan(""), raw);
  // NaN is not equal to itself and so cannot go through the comparison in the loop above.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(raw)));
}

TEST(FilerFormat, FloatsInTextForm) {
  // Values carry up to 16 significant digits. Fixed notation pads to 18 decimals and reaches up to
  // 1e15; 1e16 already takes an exponent. At the small end 1.5e-10 fits into 18 decimals, while
  // 1.2345e-15 would need 19.
  struct Case {
    double Value;
    const char* Text;
  } cases[] = {
      {0.1, "0.100000000000000000"},
      {-2.25, "-2.250000000000000000"},
      {123456.789, "123456.789000000000000000"},
      {1e15, "1000000000000000.000000000000000000"},
      {1e16, "1E16"},
      {12345678901234567.0, "1.234567890123457E16"},
      {0.001234567890123456, "0.001234567890123456"},
      {1.5e-10, "0.000000000150000000"},
      // Fixed notation would cut these at 18 decimals; written in full instead.
      {1.2345e-15, "1.2345E-15"},
      {1e-20, "9.999999999999999E-21"},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteSignature();
    w.WriteStr(QStringLiteral("T"));
    // An empty object name leaves out the colon as well, so the expected text begins with "object
    // T".
    w.WriteStr(QString());
    w.WriteStr(QStringLiteral("V"));
    w.WriteFloat(c.Value);
    w.WriteListEnd();
    w.WriteListEnd();
    const String text = TextOf(s.Bytes());
    EXPECT_EQ(text, QStringLiteral("object T\r\n  V = %1\r\nend\r\n").arg(QLatin1String(c.Text)));
    const QByteArray back = ObjectTextToBinary(text);
    TMemoryStream in(back);
    TReader r(in);
    r.ReadSignature();
    // The three reads skip class name, object name and property name, in the order they were
    // written, to reach the value.
    r.ReadStr();
    r.ReadStr();
    r.ReadStr();
    // Compares within a few units in the last place, because 16 digits cannot hold each double
    // exactly: 1e-20 travels as 9.999999999999999E-21.
    EXPECT_DOUBLE_EQ(r.ReadFloat(), c.Value) << c.Text;
  }
}

TEST(FilerFormat, TextParserReadsQuotesCodesAndContinuations) {
  // Keywords ignore case, a doubled quote is one quote, and # takes hexadecimal or decimal codes:
  // $41 is A and 66 is B, so the pieces join to it'sABc even across the line break. The quoted b
  // in the set comes back as its code, #98.
  const QByteArray binary = ObjectTextToBinary(QStringLiteral(
      "OBJECT x: T\n  S = 'it''s' + #$41#66\n    + 'c'\n  N = $FF\n  C = [a,'b' , 3]\nEnd\n"));
  EXPECT_EQ(TextOf(binary), QStringLiteral("object x: T\r\n  S = 'it'#39'sABc'\r\n  N = 255\r\n"
                                           "  C = [a, #98, 3]\r\nend\r\n"));
}

TEST(FilerFormat, BadTextSaysWhatAndWhere) {
  struct Case {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"objekt A: T\r\nend", "OBJECT expected on line 1"},
      {"object A: T\r\n  Left = )\r\nend", "Invalid property value on line 2"},
      {"object A: T\r\n  Left 5\r\nend", "'=' expected on line 2"},
      {"object A: T\r\n  S = 'abc\r\nend", "Invalid string constant on line 2"},
      {"object A: T\r\n  S = #\r\nend", "Invalid string constant on line 2"},
      {"object A: T\r\n  S = #70000\r\nend", "Invalid string constant on line 2"},
      {"object A: T\r\n\r\n  D = {0A1}\r\nend", "Invalid binary value on line 3"},
      {"object A: T\r\n  N = 99999999999999999999\r\nend",
       "'99999999999999999999' is not a valid integer value on line 2"},
      {"object A: T\r\n  F = 1.2.3e\r\nend", "'1.2.3e' is not a valid floating point value on line 2"},
      {"object A: T\r\n  L = (1 2", "')' expected on line 2"},
      {"object A: T\r\n  C = <\r\n    itm\r\n", "item expected on line 3"},
      {"object A: T\r\n  S = 'a' + 5\r\nend", "String expected on line 2"},
      {"object A: T\r\n  Left = 1\r\n", "Identifier expected on line 3"},
      {"object A: T\r\n  object", "Identifier expected on line 2"},
      {"", "OBJECT expected on line 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf<EParserError>([&] { ObjectTextToBinary(QString::fromLatin1(c.Text)); }),
              QString::fromLatin1(c.Message))
        << c.Text;
  }
}

TEST(FilerFormat, BadBinarySaysWhatFailed) {
  const QByteArray good = SampleForm();
  EXPECT_EQ(MessageOf<EReadError>([&] { TextOf("TPF1" + good.mid(4)); }),
            QStringLiteral("Invalid stream format"));
  // The cut at 40 bytes falls inside the value of Caption, so the message names that property.
  EXPECT_EQ(MessageOf<EReadError>([&] { TextOf(good.left(40)); }),
            QStringLiteral("Error reading Form1.Caption: Stream read error"));
  QByteArray badType = good;
  // The value's type byte comes right after the four letters of the name.
  badType[good.indexOf("Left") + 4] = char(99);
  EXPECT_EQ(MessageOf<EReadError>([&] { TextOf(badType); }),
            QStringLiteral("Error reading Form1.Left: Invalid value type 99"));
  // A string length far beyond the stream is refused before anything is allocated.
  QByteArray huge = good;
  // Here is the type byte of the caption's value. The four bytes after it hold the length, low
  // byte first, and are set to 0x7FFFFFFF, which is 2147483647.
  const int at = good.indexOf("Caption") + 7;
  huge[at + 1] = char(0xFF);
  huge[at + 2] = char(0xFF);
  huge[at + 3] = char(0xFF);
  huge[at + 4] = char(0x7F);
  EXPECT_EQ(MessageOf<EReadError>([&] { TextOf(huge); }),
            QStringLiteral("Error reading Form1.Caption: Stream read error"));
  // Every truncation fails cleanly.
  for (int n = 0; n < good.size(); ++n) EXPECT_THROW(TextOf(good.left(n)), EReadError) << n;
}

TEST(FilerFormat, DeepNestingIsRefused) {
  // The length is given because the empty object name is a zero byte, where a C string would end:
  // 4 bytes of signature, 2 of class name, 1 of object name and 2 of property name make 9.
  QByteArray binary("TPF0\x01T\x00\x01V", 9);
  // Without a limit, nesting this deep could exhaust the stack of a recursive reader.
  binary += QByteArray(100000, char(vaList));
  EXPECT_EQ(MessageOf<EReadError>([&] { TextOf(binary); }),
            QStringLiteral("Error reading T.V: Form nesting too deep (more than 200 levels)"));
  QString text = QStringLiteral("object A: T\n  V = ");
  text += QString(100000, u'(');
  EXPECT_EQ(MessageOf<EParserError>([&] { ObjectTextToBinary(text); }),
            QStringLiteral("Form nesting too deep (more than 200 levels) on line 2"));
  QString objects;
  for (int i = 0; i < 5000; ++i) objects += QStringLiteral("object A: T\n");
  EXPECT_EQ(MessageOf<EParserError>([&] { ObjectTextToBinary(objects); }),
            QStringLiteral("Form nesting too deep (more than 200 levels) on line 201"));
}
