/*
 * Turns PostgreSQL's text forms of composites and arrays into nested Variant arrays and back,
 * guided by a column description built from the catalog. ObjectColumn and MemberColumn call each
 * other to describe a type down to its scalar members. Reading (ObjectValue, MemberOfText) and
 * writing (ObjectText, TextOfMember) then walk that description in the same way. Each parse takes
 * off one level of quoting, so a nested object's text comes out ready for the next parse.
 */
#include "platform/data/sqlobjects.h"

#include "platform/data/db.h"
#include "platform/data/sqlcatalog.h"
#include "platform/data/sqlclient.h"
#include "platform/data/sqlvalues.h"

#include <memory>

namespace orv {

namespace {

// The text is cut to 200 characters so that a huge value does not make a huge message.
[[noreturn]] void MalformedObjectText(const char* Kind, const String& Text) {
  throw EDatabaseError(QStringLiteral("Malformed %1 value: \"%2\"")
                           .arg(QLatin1String(Kind), Text.left(200)));
}

bool IsTextSpace(QChar C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r'; }

// The position after the spaces from Pos.
qsizetype SkipTextSpaces(const String& Text, qsizetype Pos) {
  while (Pos < Text.size() && IsTextSpace(Text[Pos])) ++Pos;
  return Pos;
}

// Reads a quoted text from the quote at Pos (backslash escapes; in a composite, a doubled
// quote is one quote) and gives the position after its closing quote, or -1 without one.
qsizetype ReadQuotedElement(const String& Text, qsizetype Pos, bool DoubledQuotes, String& Out) {
  for (++Pos; Pos < Text.size(); ++Pos) {
    const QChar c = Text[Pos];
    if (c == u'\\') {
      if (++Pos >= Text.size()) return -1;
      Out += Text[Pos];
    } else if (c == u'"') {
      // In a composite, the six characters "a""b" give a"b and position 6. In an array the element
      // would end at the second quote, with position 3.
      if (!DoubledQuotes || Pos + 1 >= Text.size() || Text[Pos + 1] != u'"') return Pos + 1;
      Out += c;
      ++Pos;
    } else {
      Out += c;
    }
  }
  return -1;
}

// The position after the sub-array that opens at Pos, or -1 where it does not close.
qsizetype SubArrayEnd(const String& Text, qsizetype Pos) {
  // Braces within quotes or after a backslash do not count towards the depth. For {{1,2},{3}} and
  // Pos 1 the depth returns to 0 at index 5, so the result is 6.
  int depth = 0;
  for (; Pos < Text.size(); ++Pos) {
    const QChar c = Text[Pos];
    if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      if (--depth == 0) return Pos + 1;
    } else if (c == u'"') {
      String skipped;
      Pos = ReadQuotedElement(Text, Pos, false, skipped);
      if (Pos < 0) return -1;
      // ReadQuotedElement has already gone past the closing quote; the step back makes up for the
      // loop's own increment, which would skip a character.
      --Pos;
    } else if (c == u'\\') {
      ++Pos;
    }
  }
  return -1;
}

// Quoting every element keeps an empty text apart from NULL in a composite, the word NULL apart
// from a null in an array, and commas, braces and spaces from being read as syntax. Both parsers
// here undo the backslash escapes.
String QuotedElement(const String& Text) {
  String out = QStringLiteral("\"");
  for (const QChar c : Text) {
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  return out + u'"';
}

String ArrayElementText(const TObjectElement& Element) {
  return Element ? QuotedElement(*Element) : QStringLiteral("NULL");
}

bool IsObjectColumn(const TColumnInfo& Column) {
  return Column.DataType == ftADT || Column.DataType == ftArray;
}

// bytea's text: "\x" and two hex digits a byte, or (bytea_output escape) the bytes with "\\"
// for a backslash and "\ooo" in octal for the others.
QByteArray ByteaBytes(const String& Text) {
  if (Text.startsWith(QLatin1String("\\x"))) return QByteArray::fromHex(Text.mid(2).toLatin1());
  const QByteArray text = Text.toLatin1();
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto octal = [&](qsizetype at) { return at < text.size() && text[at] >= '0' &&
                                                  text[at] <= '7'; };
    if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // Three octal digits make one byte: \101 gives 1 * 64 + 0 * 8 + 1 = 65, the letter A.
      bytes += char(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) | (text[i + 3] - '0'));
      i += 3;
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// A member's value from its text.
Variant MemberOfText(const TColumnInfo& Member, const TObjectElement& Text) {
  if (!Text) return Variant::Null();
  // The outer parse has removed the quotes and escapes around this text, so it is the nested
  // object's own text form and can be parsed directly.
  if (IsObjectColumn(Member)) return ObjectValue(Member, Variant(*Text));
  switch (Member.DataType) {
    case ftBoolean:
      // PostgreSQL writes a boolean inside an object as t or f. Any other text leaves the switch
      // for the general conversion below, as does a date text that TrySqlDateText refuses.
      if (*Text == u"t" || *Text == u"f") return Variant(*Text == u"t");
      break;
    case ftBlob:
    case ftBytes:
    case ftVarBytes: return BytesToVariant(ByteaBytes(*Text));
    case ftDate:
    case ftTime:
    case ftDateTime: {
      TDateTime moment;
      if (TrySqlDateText(*Text, moment)) return ConvertToFieldType(Variant::FromDate(moment),
                                                                   Member.DataType);
      break;
    }
    default: break;
  }
  return ConvertToFieldType(Variant(*Text), Member.DataType);
}

// A member's text from its value.
TObjectElement TextOfMember(const TColumnInfo& Member, const Variant& Value) {
  // Null and empty values both become a missing element, which the writers turn into the NULL of
  // their form.
  if (VarIsNull(Value) || Value.IsEmpty()) return std::nullopt;
  if (IsObjectColumn(Member)) return ObjectText(Member, Value).AsString();
  if (Member.DataType == ftBoolean) return String(Value.AsBoolean() ? "t" : "f");
  const Variant& v = Value.Deref();
  // The hex form, which ByteaBytes reads back whatever the bytes are.
  if (VarIsBytes(v)) return QStringLiteral("\\x") + String::fromLatin1(VariantToBytes(v).toHex());
  if (VarType(v) == varDate) return SqlDateText(v.AsDate(), Member.DataType);
  return Value.AsString();
}

std::vector<Variant> ObjectElements(const Variant& Value) {
  std::vector<Variant> elements;
  const Variant& v = Value.Deref();
  // A value that is not an array gives no elements instead of an error; ObjectText then writes {}
  // for an array column and all NULLs for a composite.
  if (!v.IsArray()) return elements;
  for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i)
    elements.push_back(v.GetElement({i}));
  return elements;
}

// Deep nesting of types is refused rather than followed without end.
constexpr int MaxObjectDepth = 16;

// Declared ahead because it and MemberColumn call each other.
std::optional<TColumnInfo> ObjectColumn(sql::TSqlConnection& Db, const String& Name, int TypeId,
                                        int TypeModifier, int Depth);

TColumnInfo MemberColumn(sql::TSqlConnection& Db, const String& Name, int TypeId,
                         int TypeModifier, int Depth) {
  if (std::optional<TColumnInfo> object = ObjectColumn(Db, Name, TypeId, TypeModifier, Depth))
    return *object;
  TColumnInfo column;
  column.Name = Name;
  column.DataType = PostgreSQLFieldType(TypeId);
  // A type that is neither known nor an object, such as a user-defined enum, is carried as text.
  if (column.DataType == ftUnknown) column.DataType = ftWideString;
  // varchar(n) and char(n) hold n + 4 in the modifier; numeric(p, s) p and s in its halves.
  if (column.DataType == ftWideString && TypeModifier >= 4) column.Size = TypeModifier - 4;
  // For numeric(10,2) the modifier is 10 * 65536 + 2 + 4 = 655366. Less 4, its low half gives the
  // scale 2 as Size and its high half the precision 10.
  if (column.DataType == ftFMTBcd && TypeModifier >= 4) {
    column.Size = (TypeModifier - 4) & 0xFFFF;
    column.Precision = ((TypeModifier - 4) >> 16) & 0xFFFF;
  }
  return column;
}

std::optional<TColumnInfo> ObjectColumn(sql::TSqlConnection& Db, const String& Name, int TypeId,
                                        int TypeModifier, int Depth) {
  // Types with a plain field type end the recursion here, without a catalog query.
  if (TypeId <= 0 || PostgreSQLFieldType(TypeId) != ftUnknown) return std::nullopt;
  // The column's own type is at depth 0, so nested types down to depth 16 are accepted.
  if (Depth > MaxObjectDepth)
    throw EDatabaseError(QStringLiteral("Type of column '%1' is nested too deeply").arg(Name));
  const std::unique_ptr<sql::TSqlQuery> query(Db.NewQuery());
  query->SetForwardOnly(true);
  ExecuteBound(*query,
               QStringLiteral("select t.typtype, t.typrelid, t.typelem, t.typcategory, e.typname,"
                              " t.oid::regtype::text from pg_type t"
                              " left join pg_type e on e.oid = t.typelem"
                              " where t.oid = ?::oid"),
               {Variant(static_cast<long long>(TypeId))});
  if (!query->Next()) return std::nullopt;
  const String kind = query->Value(0).toString();
  const long long relation = query->Value(1).toLongLong();
  const long long element = query->Value(2).toLongLong();
  const String category = query->Value(3).toString();
  const String elementName = query->Value(4).toString();
  TColumnInfo column;
  column.Name = Name;
  // regtype gives the name as SQL would write it, with the schema where the search path does not
  // find the type.
  column.ObjectType = query->Value(5).toString();
  // Finished before going deeper, since describing the members runs further queries on the same
  // connection.
  query->Finish();
  // A typelem alone does not make an array: PostgreSQL's point and name types have one too. The
  // category tells them apart.
  if (category == u"A" && element != 0) {
    column.DataType = ftArray;
    // An array's modifier is its element's (varchar(10)[]).
    column.Members.push_back(MemberColumn(Db, elementName, int(element), TypeModifier, Depth + 1));
    return column;
  }
  // Enums, domains and ranges have another typtype; they give no object column, and MemberColumn
  // falls back to a plain one.
  if (kind != u"c" || relation == 0) return std::nullopt;
  column.DataType = ftADT;
  // System columns have attnum below 1, and a dropped attribute keeps its row in the catalog, so
  // both are filtered out. The order by attnum matters: it is the order of the values in the
  // composite's text, and ObjectValue pairs them by position.
  ExecuteBound(*query,
               QStringLiteral("select attname, atttypid, atttypmod from pg_attribute"
                              " where attrelid = ?::oid and attnum > 0 and not attisdropped"
                              " order by attnum"),
               {Variant(relation)});
  struct TAttribute {
    String Name;
    int TypeId, TypeModifier;
  };
  // The attributes are read into memory first, so that this query is finished before MemberColumn
  // starts its own.
  std::vector<TAttribute> attributes;
  while (query->Next())
    attributes.push_back(
        {query->Value(0).toString(), query->Value(1).toInt(), query->Value(2).toInt()});
  query->Finish();
  for (const TAttribute& attribute : attributes)
    column.Members.push_back(
        MemberColumn(Db, attribute.Name, attribute.TypeId, attribute.TypeModifier, Depth + 1));
  return column;
}

// PostgreSQL's arrays have at most six dimensions.
constexpr int MaxArrayDimensions = 6;

// A many-dimensional array's elements are arrays of the same element type.
Variant ArrayValue(const TColumnInfo& Column, const String& Text, int Dimension) {
  if (Dimension > MaxArrayDimensions) MalformedObjectText("array", Text);
  const TColumnInfo& element = Column.Members.at(0);
  std::vector<Variant> values;
  std::vector<bool> subArrays;
  const std::vector<TObjectElement> texts = ParseArrayText(Text, &subArrays);
  for (size_t i = 0; i < texts.size(); ++i) {
    // PostgreSQL's array type does not record the number of dimensions: an int[] column can hold
    // {1,2} as well as {{1,2},{3,4}}. Only the text shows it, so a sub-array is read with the same
    // Column, one dimension further down.
    if (subArrays[i])
      values.push_back(ArrayValue(Column, *texts[i], Dimension + 1));
    else
      values.push_back(MemberOfText(element, texts[i]));
  }
  return VarArrayOf(std::span<const Variant>(values));
}

}  // namespace

std::vector<TObjectElement> ParseCompositeText(const String& Text) {
  // Trailing spaces are cut off first, so that the last character left must be the closing
  // parenthesis.
  const qsizetype end = [&] {
    qsizetype e = Text.size();
    while (e > 0 && IsTextSpace(Text[e - 1])) --e;
    return e;
  }();
  qsizetype pos = SkipTextSpaces(Text, 0);
  if (pos >= end || Text[pos] != u'(' || Text[end - 1] != u')' || end - pos < 2)
    MalformedObjectText("composite", Text);
  ++pos;
  std::vector<TObjectElement> elements;
  // Each round reads one attribute and the comma or parenthesis after it. The text () therefore
  // gives one NULL attribute, not an empty list.
  for (;;) {
    String value;
    bool quoted = false;
    // Unquoted spaces belong to the value; an empty attribute is NULL.
    while (pos < end && Text[pos] != u',' && Text[pos] != u')') {
      // Quoted and unquoted stretches may alternate within one attribute, so a quoted part is
      // appended to what has been read so far.
      if (Text[pos] == u'"') {
        quoted = true;
        pos = ReadQuotedElement(Text, pos, true, value);
        if (pos < 0) MalformedObjectText("composite", Text);
      } else if (Text[pos] == u'\\') {
        if (++pos >= end) MalformedObjectText("composite", Text);
        value += Text[pos++];
      } else {
        value += Text[pos++];
      }
    }
    // Reached when the last parenthesis was itself part of a value, as in (a\), where the
    // backslash takes it.
    if (pos >= end) MalformedObjectText("composite", Text);
    // The text (1,,"") gives the text 1, then NULL, then an empty text: the quotes alone tell the
    // last two apart.
    elements.push_back(quoted || !value.isEmpty() ? TObjectElement(value) : std::nullopt);
    if (Text[pos++] == u')') break;
  }
  // An earlier closing parenthesis ends the loop too, so (1)(2) stops at position 3 of 6 and is
  // refused.
  if (pos != end) MalformedObjectText("composite", Text);
  return elements;
}

std::vector<TObjectElement> ParseArrayText(const String& Text, std::vector<bool>* SubArrays) {
  if (SubArrays) SubArrays->clear();
  qsizetype pos = SkipTextSpaces(Text, 0);
  // Bounds other than the default: "[0:2]={...}".
  if (pos < Text.size() && Text[pos] == u'[') {
    // There is one bracket pair per dimension, as in [1:2][0:1]={...}. The bounds are skipped and
    // not handed on; callers get the elements by position alone.
    while (pos < Text.size() && Text[pos] == u'[') {
      const qsizetype close = Text.indexOf(u']', pos);
      if (close < 0) MalformedObjectText("array", Text);
      pos = close + 1;
    }
    pos = SkipTextSpaces(Text, pos);
    if (pos >= Text.size() || Text[pos] != u'=') MalformedObjectText("array", Text);
    pos = SkipTextSpaces(Text, pos + 1);
  }
  if (pos >= Text.size() || Text[pos] != u'{') MalformedObjectText("array", Text);
  pos = SkipTextSpaces(Text, pos + 1);
  std::vector<TObjectElement> elements;
  // An empty array is recognised here and nowhere else; within the loop a missing element, as in
  // {1,}, is malformed.
  if (pos < Text.size() && Text[pos] == u'}') {
    ++pos;
  } else {
    for (;;) {
      pos = SkipTextSpaces(Text, pos);
      if (pos >= Text.size()) MalformedObjectText("array", Text);
      String value;
      if (Text[pos] == u'{') {
        const qsizetype after = SubArrayEnd(Text, pos);
        if (after < 0) MalformedObjectText("array", Text);
        // The sub-array's text keeps its braces, so that it can be given to ParseArrayText again.
        elements.push_back(Text.mid(pos, after - pos));
        if (SubArrays) {
          // The marks grow only when a sub-array is met: the resize fills in false for the plain
          // elements before it. Those after the last sub-array get theirs at the end.
          SubArrays->resize(elements.size(), false);
          SubArrays->back() = true;
        }
        pos = after;
      } else if (Text[pos] == u'"') {
        pos = ReadQuotedElement(Text, pos, false, value);
        if (pos < 0) MalformedObjectText("array", Text);
        elements.push_back(value);
      } else {
        bool escaped = false;
        qsizetype kept = 0;  // the length without trailing unescaped spaces
        while (pos < Text.size() && Text[pos] != u',' && Text[pos] != u'}') {
          // Unlike in a composite, a quote or an opening brace cannot start in the middle of an
          // unquoted element.
          if (Text[pos] == u'{' || Text[pos] == u'"') MalformedObjectText("array", Text);
          if (Text[pos] == u'\\') {
            if (++pos >= Text.size()) MalformedObjectText("array", Text);
            escaped = true;
            value += Text[pos++];
            // An escaped character always counts as content, even a space, so the trimming below
            // cannot remove it.
            kept = value.size();
            continue;
          }
          value += Text[pos];
          if (!IsTextSpace(Text[pos])) kept = value.size();
          ++pos;
        }
        value.truncate(kept);
        if (value.isEmpty() && !escaped) MalformedObjectText("array", Text);
        // Any letter case of the bare word means a null. A quoted or escaped "NULL" is an ordinary
        // text of four letters.
        const bool null = !escaped && value.compare(u"NULL", Qt::CaseInsensitive) == 0;
        elements.push_back(null ? std::nullopt : TObjectElement(value));
      }
      pos = SkipTextSpaces(Text, pos);
      if (pos >= Text.size()) MalformedObjectText("array", Text);
      // The character is consumed before it is judged, which is why the next test looks one
      // position back.
      if (Text[pos++] == u'}') break;
      if (Text[pos - 1] != u',') MalformedObjectText("array", Text);
    }
  }
  // Only spaces may follow the closing brace.
  if (SkipTextSpaces(Text, pos) != Text.size()) MalformedObjectText("array", Text);
  if (SubArrays) SubArrays->resize(elements.size(), false);
  return elements;
}

// A null is written as nothing between the commas and an empty text as a pair of quotes: 1, null
// and an empty text give ("1",,"").
String CompositeText(const std::vector<TObjectElement>& Elements) {
  QStringList parts;
  for (const TObjectElement& element : Elements)
    parts << (element ? QuotedElement(*element) : String());
  return u'(' + parts.join(u',') + u')';
}

// Every element given is quoted, which would turn a sub-array's text into a plain string.
// ObjectText therefore joins its array elements itself.
String ArrayText(const std::vector<TObjectElement>& Elements) {
  QStringList parts;
  for (const TObjectElement& element : Elements) parts << ArrayElementText(element);
  return u'{' + parts.join(u',') + u'}';
}

std::optional<TColumnInfo> PostgreSQLObjectColumn(sql::TSqlConnection& Db, const String& Name,
                                                  int TypeId, int TypeModifier) {
  return ObjectColumn(Db, Name, TypeId, TypeModifier, 0);
}

Variant ObjectValue(const TColumnInfo& Column, const Variant& Text) {
  if (VarIsNull(Text) || Text.IsEmpty()) return Variant::Null();
  // A value that is already an array has been opened before and passes through unchanged.
  if (Text.Deref().IsArray()) return Text;
  if (Column.DataType == ftArray) return ArrayValue(Column, Text.AsString(), 1);
  const std::vector<TObjectElement> texts = ParseCompositeText(Text.AsString());
  // Members are paired with texts by position, so a differing count, for instance after the type
  // was altered, is refused instead of shifting values into the wrong members.
  if (texts.size() != Column.Members.size()) MalformedObjectText("composite", Text.AsString());
  std::vector<Variant> values;
  for (size_t i = 0; i < texts.size(); ++i)
    values.push_back(MemberOfText(Column.Members[i], texts[i]));
  return VarArrayOf(std::span<const Variant>(values));
}

Variant ObjectText(const TColumnInfo& Column, const Variant& Value) {
  if (VarIsNull(Value) || Value.IsEmpty()) return Variant::Null();
  const std::vector<Variant> values = ObjectElements(Value);
  std::vector<TObjectElement> texts;
  if (Column.DataType == ftArray) {
    const TColumnInfo& element = Column.Members.at(0);
    QStringList parts;
    for (const Variant& value : values) {
      // An array within an array of plain elements is a further dimension and goes in unquoted:
      // [[1,2],[3,4]] gives {{"1","2"},{"3","4"}}. Byte arrays are bytea elements, and elements of
      // an object type are written through their own column, so both take the other branch.
      if (value.Deref().IsArray() && !VarIsBytes(value) && !IsObjectColumn(element))
        parts << ObjectText(Column, value).AsString();  // a sub-array, as it stands
      else
        parts << ArrayElementText(TextOfMember(element, value));
    }
    return Variant(u'{' + parts.join(u',') + u'}');
  }
  // The type's members decide the count: values missing at the end are written as NULL and surplus
  // ones are ignored.
  for (size_t i = 0; i < Column.Members.size(); ++i)
    texts.push_back(
        TextOfMember(Column.Members[i], i < values.size() ? values[i] : Variant::Null()));
  return Variant(CompositeText(texts));
}

void SizeArrays(TColumnInfo& Column, const Variant& Value) {
  const std::vector<Variant> values = ObjectElements(Value);
  if (Column.DataType == ftArray) {
    // The size only grows, so calls with the values of several rows leave the largest count.
    Column.Size = std::max(Column.Size, int(values.size()));
    // A plain element column has no members, so its call changes nothing; for a many-dimensional
    // array of such elements, just the outermost dimension is counted.
    for (const Variant& value : values) SizeArrays(Column.Members.at(0), value);
    return;
  }
  for (size_t i = 0; i < Column.Members.size() && i < values.size(); ++i)
    if (IsObjectColumn(Column.Members[i])) SizeArrays(Column.Members[i], values[i]);
}

}  // namespace orv
