// The field classes: the class each type makes, range checks, valid characters, data sizes and
// value round trips; object, dataset, reference and aggregate fields over rows in memory; and
// the narrow column types of SQLite and PostgreSQL.

#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/datasource.h"
#include "platform/data/fielddefs.h"
#include "platform/data/fieldlists.h"
#include "platform/data/fields_aggregate.h"
#include "platform/data/fields_object.h"
#include "platform/data/lookuplist.h"
#include "platform/data/sqlvalues.h"
#include "tests/case_names.h"
#include "tests/data/parts_database.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

using namespace orv;

namespace {

// A dataset of one column of the type, open, with one record being appended.
std::unique_ptr<TADODataSet> OneColumn(TFieldType Type, int Size = 0) {
  auto dataSet = std::make_unique<TADODataSet>(nullptr);
  dataSet->FieldDefs()->Add("v", Type, Size);
  dataSet->CreateDataSet();
  // Field writes are refused while a dataset only browses, so the record is left in its append
  // state and callers can set the field at once.
  dataSet->Append();
  return dataSet;
}

// DataSize is what the field reports when its definition was given the size 8. Types of a fixed
// width ignore that size, so LongWord still expects 4.
struct TClassCase {
  const char* Name;
  TFieldType Type;
  TClass Class;
  int DataSize;
};
ORV_CASE_PRINTS_ITS_NAME(TClassCase)

const TClassCase ClassCases[] = {
    {"LongWord", ftLongWord, TLongWordField::StaticClass(), 4},
    {"Shortint", ftShortint, TShortintField::StaticClass(), 1},
    {"Byte", ftByte, TByteField::StaticClass(), 1},
    {"Word", ftWord, TWordField::StaticClass(), 2},
    {"Smallint", ftSmallint, TSmallintField::StaticClass(), 2},
    {"Single", db::ftSingle, TSingleField::StaticClass(), 4},
    {"Extended", db::ftExtended, TExtendedField::StaticClass(), 10},
    {"TimeStampOffset", ftTimeStampOffset, TSQLTimeStampOffsetField::StaticClass(), 20},
    {"Bytes", ftBytes, TBytesField::StaticClass(), 8},
    {"VarBytes", ftVarBytes, TVarBytesField::StaticClass(), 10},
    {"Graphic", ftGraphic, TGraphicField::StaticClass(), 0},
    {"Guid", ftGuid, TGuidField::StaticClass(), 9},
    {"Interface", ftInterface, TInterfaceField::StaticClass(), int(sizeof(void*))},
    {"IDispatch", ftIDispatch, TIDispatchField::StaticClass(), int(sizeof(void*))},
    {"ADT", ftADT, TADTField::StaticClass(), 0},
    {"Array", ftArray, TArrayField::StaticClass(), 0},
    {"DataSet", ftDataSet, TDataSetField::StaticClass(), int(sizeof(void*))},
    {"Reference", ftReference, TReferenceField::StaticClass(), int(sizeof(void*))},
    {"WideString", ftWideString, TWideStringField::StaticClass(), 18},
    {"Float", ftFloat, TFloatField::StaticClass(), 8},
};

class FieldClasses : public testing::TestWithParam<TClassCase> {};

TEST_P(FieldClasses, EachTypeMakesItsClassWithItsDataSize) {
  const TClassCase& c = GetParam();
  EXPECT_EQ(FieldClassOf(c.Type), c.Class);
  TFieldDefs defs(nullptr);
  // The size 8 goes to every type, and the expected sizes show how each one uses it: Bytes takes
  // 8, VarBytes 8 + 2 = 10, Guid 8 + 1 = 9, and WideString (8 + 1) * 2 = 18, which leaves room for
  // a terminator.
  defs.Add("v", c.Type, 8);
  // The field is made without an owner, so the unique_ptr has to free it.
  std::unique_ptr<TField> field(defs.Items(0)->CreateField(nullptr));
  EXPECT_EQ(field->ClassType(), c.Class);
  EXPECT_EQ(field->DataType(), c.Type);
  EXPECT_EQ(field->DataSize(), c.DataSize);
}

INSTANTIATE_TEST_SUITE_P(Types, FieldClasses, testing::ValuesIn(ClassCases),
                         test::CaseName());

struct TRangeCase {
  const char* Name;
  TFieldType Type;
  // Held as long long so that the values just outside a range can be written down for every type:
  // LongWord's High + 1 is 4294967296 and Integer's Low - 1 is -2147483649, and neither fits in 32
  // bits.
  long long Low, High;  // the range: one past each end is refused
};
ORV_CASE_PRINTS_ITS_NAME(TRangeCase)

const TRangeCase RangeCases[] = {
    {"Shortint", ftShortint, -128, 127},
    {"Byte", ftByte, 0, 255},
    {"Smallint", ftSmallint, -32768, 32767},
    {"Word", ftWord, 0, 65535},
    {"Integer", ftInteger, INT32_MIN, INT32_MAX},
    {"LongWord", ftLongWord, 0, UINT32_MAX},
};

class FieldRanges : public testing::TestWithParam<TRangeCase> {};

// Both ends must survive a round trip. Then a value inside the range is stored and the two
// neighbours outside it are tried, each of which must raise and leave that value alone.
TEST_P(FieldRanges, KeepTheEndsAndRefuseWhatLiesBeyond) {
  const TRangeCase& c = GetParam();
  auto dataSet = OneColumn(c.Type);
  TField* field = dataSet->Fields()->Fields(0);
  for (long long v : {c.Low, c.High}) {
    field->SetAsLargeInt(v);
    EXPECT_EQ(field->AsLargeInt(), v);
  }
  // Low + 1 is neither end, so a field that clamped a refused value to the nearest end would be
  // caught by the check after the catch.
  field->SetAsLargeInt(c.Low + 1);
  for (long long v : {c.Low - 1, c.High + 1}) {
    try {
      field->SetAsLargeInt(v);
      ADD_FAILURE() << v << " was taken";
    } catch (const EDatabaseError& e) {
      // The message names the refused value, the field and both ends. For Byte and 256 it reads
      // "256 is not a valid value for field 'v'. The allowed range is 0 to 255".
      EXPECT_EQ(e.Message(), QStringLiteral("%1 is not a valid value for field 'v'. The allowed "
                                            "range is %2 to %3")
                                 .arg(v)
                                 .arg(c.Low)
                                 .arg(c.High));
    }
    // The value before stays.
    EXPECT_EQ(field->AsLargeInt(), c.Low + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, FieldRanges, testing::ValuesIn(RangeCases),
                         test::CaseName());

TEST(FieldValues, ByteFieldRefusesThreeHundredAsTextToo) {
  auto dataSet = OneColumn(ftByte);
  // 300 reads as an integer, so it is the range check that refuses it and not the conversion. Text
  // therefore has to pass the same limit as a number.
  EXPECT_THROW(dataSet->Fields()->Fields(0)->SetAsString("300"), EDatabaseError);
  EXPECT_TRUE(dataSet->Fields()->Fields(0)->IsNull());
}

// A text typed into a number or date field that no value of its kind reads from is refused
// with the message naming that text, and the value before stays.
TEST(FieldValues, TextOfTheWrongKindNamesWhatWasTyped) {
  // Each type appears with text it refuses, with text it takes, or with both. The refused texts
  // often begin like a valid value, as "1.2.3" and "10:7x" do, so a reader that stopped at the
  // first bad character would fail here.
  const struct {
    TFieldType Type;
    const char* Text;
    const char* Message;  // empty: taken
  } cases[] = {
      {ftDate, "3/x4/2q025", "'3/x4/2q025' is not a valid date"},
      {ftDate, "3/4/2025", ""},
      {ftTime, "10:7x", "'10:7x' is not a valid time"},
      {ftTime, "10:30", ""},
      {ftDateTime, "yesterday", "'yesterday' is not a valid date and time"},
      {ftInteger, "1-2", "'1-2' is not a valid integer value"},
      {ftSmallint, "12", ""},
      {ftLargeint, "--5", "'--5' is not a valid integer value"},
      {ftFloat, "1.2.3", "'1.2.3' is not a valid floating point value"},
      {ftFloat, "-1.5e3", ""},
      {ftCurrency, "1..5", "'1..5' is not a valid floating point value"},
      {ftCurrency, "2.25", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    auto dataSet = OneColumn(c.Type);
    TField* field = dataSet->Fields()->Fields(0);
    // An empty Message marks a text that must be accepted. Only the fact that a value arrived is
    // checked, not which one.
    if (!*c.Message) {
      field->SetText(c.Text);
      EXPECT_FALSE(field->IsNull());
      continue;
    }
    try {
      field->SetText(c.Text);
      // ADD_FAILURE notes the error and goes on, where FAIL would leave the test and skip the
      // remaining cases.
      ADD_FAILURE() << "taken";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // The record is new and the field had no value, so it must still be null: a refused text
    // stores nothing, not even the part that could be read.
    EXPECT_TRUE(field->IsNull());
  }
}

TEST(FieldValues, LongWordKeepsTheFullUnsignedRange) {
  auto dataSet = OneColumn(ftLongWord);
  TField* field = dataSet->Fields()->Fields(0);
  // 4294967295 is 2^32 - 1, beyond a signed 32-bit integer. Reading it back as a large integer and
  // as text shows that it does not turn into -1 on the way.
  field->SetAsLongWord(4294967295LL);
  EXPECT_EQ(field->AsLongWord(), 4294967295u);
  EXPECT_EQ(field->AsLargeInt(), 4294967295LL);
  EXPECT_EQ(field->AsString(), "4294967295");
  // Cast to 32 unsigned bits, -1 would become 4294967295, which is in range. The check has to see
  // the signed value before any narrowing.
  EXPECT_THROW(field->SetAsLongWord(-1), EDatabaseError);
}

TEST(FieldValues, SingleRoundsToSinglePrecisionAndRefusesWhatItCannotHold) {
  auto dataSet = OneColumn(db::ftSingle);
  TField* field = dataSet->Fields()->Fields(0);
  field->SetAsFloat(0.1);
  // 0.1 has no exact binary form, so storing it as a single changes it to about 0.1000000015. The
  // expected value is rounded the same way; comparing with the double 0.1 would fail.
  EXPECT_EQ(field->AsFloat(), double(0.1f));
  // -3.5 is exact in single precision, so it comes back unchanged and can serve as the value that
  // must outlive the refused write below.
  field->SetAsFloat(-3.5);
  EXPECT_EQ(field->AsFloat(), -3.5);
  // The largest finite single is about 3.4e38. 1e39 is refused instead of being stored as
  // infinity.
  EXPECT_THROW(field->SetAsFloat(1e39), EDatabaseError);
  EXPECT_EQ(field->AsFloat(), -3.5);
}

TEST(FieldValues, GuidsAreKeptInTheirBracedForm) {
  auto dataSet = OneColumn(ftGuid);
  TField* field = dataSet->Fields()->Fields(0);
  // 38 characters are 32 hexadecimal digits, 4 hyphens and 2 braces. The size comes from the type,
  // as OneColumn passed 0.
  EXPECT_EQ(field->Size(), 38);
  field->SetAsString("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11");
  // Text without braces and in lower case is accepted, but it is stored in one form, braced and in
  // upper case, so equal GUIDs have equal text.
  EXPECT_EQ(field->AsString(), "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}");
  EXPECT_EQ(field->AsGuid(), QUuid("{a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11}"));
  const QUuid made = QUuid::createUuid();
  field->SetAsGuid(made);
  EXPECT_EQ(field->AsGuid(), made);
  EXPECT_THROW(field->SetAsString("not a guid"), EConvertError);
  field->SetAsString("{00000000-0000-0000-0000-000000000000}");
  EXPECT_TRUE(field->AsGuid().isNull());
  field->Clear();
  // AsGuid gives a null QUuid for a cleared field as well as for the stored GUID of zeros above,
  // so its result alone does not tell the two apart.
  EXPECT_TRUE(field->AsGuid().isNull());
}

TEST(FieldValues, TimeStampOffsetsKeepTheirOffset) {
  auto dataSet = OneColumn(ftTimeStampOffset);
  TField* field = dataSet->Fields()->Fields(0);
  // The members run from year to milliseconds, followed by the hours and minutes of the offset:
  // 250 prints as ".250", and 2 and 0 print as "+02:00".
  const TSQLTimeStampOffset stamp{2024, 5, 1, 10, 30, 15, 250, 2, 0};
  field->SetAsSQLTimeStampOffset(stamp);
  EXPECT_EQ(field->AsSQLTimeStampOffset(), stamp);
  EXPECT_EQ(field->AsString(), "2024-05-01 10:30:15.250 +02:00");
  const TSQLTimeStamp local = field->AsSQLTimeStamp();
  // Dropping the offset keeps the clock time as written. A conversion to UTC would have given hour
  // 8.
  EXPECT_EQ(local.Hour, 10);
  field->SetAsString("2023-12-31 23:00:00 -05:30");
  EXPECT_EQ(field->AsSQLTimeStampOffset().TimeZoneHour, -5);
  // Both parts of the offset carry the sign, so -05:30 is -5 and -30, and adding them up gives -5
  // * 60 - 30 = -330 minutes.
  EXPECT_EQ(field->AsSQLTimeStampOffset().TimeZoneMinute, -30);
  // Assigning the null stamp clears the field instead of storing a date made of zeros.
  field->SetAsSQLTimeStampOffset(NullSQLTimeStampOffset);
  EXPECT_TRUE(field->IsNull());
}

TEST(FieldValues, BytesArePaddedToTheirSizeAndVarBytesKeepTheirLength) {
  auto fixed = OneColumn(ftBytes, 4);
  TField* field = fixed->Fields()->Fields(0);
  field->SetAsBytes("ab");
  // The length 4 is given because the expected value contains zero bytes; without it QByteArray
  // would stop at the first one and hold only "ab".
  EXPECT_EQ(field->AsBytes(), QByteArray("ab\0\0", 4));
  // Five bytes do not fit in a size of 4. They are refused, not cut, and the variable kind below
  // keeps the same limit although it does not pad.
  EXPECT_THROW(field->SetAsBytes("abcde"), EDatabaseError);
  auto var = OneColumn(ftVarBytes, 4);
  field = var->Fields()->Fields(0);
  field->SetAsBytes("ab");
  EXPECT_EQ(field->AsBytes(), QByteArray("ab"));
  EXPECT_THROW(field->SetAsBytes("abcde"), EDatabaseError);
}

TEST(FieldValues, InterfaceFieldsTakeOnlyInterfaces) {
  auto dataSet = OneColumn(ftInterface);
  TField* field = dataSet->Fields()->Fields(0);
  EXPECT_ANY_THROW(field->SetAsInteger(5));
  field->Clear();
  EXPECT_TRUE(field->IsNull());
}

// Valid and Invalid are read one character at a time, each checked by itself. An empty string
// gives the loop nothing to check, as with String, which refuses nothing.
struct TCharCase {
  const char* Name;
  TFieldType Type;
  const char* Valid;
  const char* Invalid;
};
ORV_CASE_PRINTS_ITS_NAME(TCharCase)

const TCharCase CharCases[] = {
    {"Integer", ftInteger, "+-0123456789", "a.E "},
    {"Word", ftWord, "+0123456789", "-a."},
    {"Float", ftFloat, "+-09.Ee", "a ,"},
    {"BCD", ftBCD, "+-09.", "x"},
    {"String", ftWideString, "a .\x01", ""},
};

class FieldValidChars : public testing::TestWithParam<TCharCase> {};

TEST_P(FieldValidChars, FollowTheType) {
  const TCharCase& c = GetParam();
  // The field belongs to no dataset, so the answer can depend only on its data type.
  TField field(nullptr);
  field.SetDataType(c.Type);
  for (const char* p = c.Valid; *p; ++p) EXPECT_TRUE(field.IsValidChar(QChar(*p))) << *p;
  for (const char* p = c.Invalid; *p; ++p) EXPECT_FALSE(field.IsValidChar(QChar(*p))) << *p;
  // Characters beyond the 256 only where every character is valid.
  EXPECT_EQ(field.IsValidChar(QChar(0x416)), field.ValidChars().all());
}

INSTANTIATE_TEST_SUITE_P(Types, FieldValidChars, testing::ValuesIn(CharCases),
                         test::CaseName());

TEST(FieldMembers, AssignAssignValueAndClassQuestions) {
  auto dataSet = std::make_unique<TADODataSet>(nullptr);
  dataSet->FieldDefs()->Add("a", ftInteger);
  dataSet->FieldDefs()->Add("b", ftWideString, 20);
  dataSet->FieldDefs()->Add("m", ftMemo);
  dataSet->CreateDataSet();
  dataSet->Append();
  TField* a = dataSet->FieldByName("a");
  TField* b = dataSet->FieldByName("b");
  TField* m = dataSet->FieldByName("m");
  a->SetAsInteger(7);
  // Assign carries the value over and converts it to the target's type, so the integer 7 becomes
  // the text "7".
  b->Assign(a);
  EXPECT_EQ(b->AsString(), "7");
  TStringList lines;
  lines.Add("one");
  lines.Add("two");
  m->Assign(&lines);
  // Every line ends with a line break, the last one included, so two lines give two breaks.
  EXPECT_EQ(m->AsString(), "one\r\ntwo\r\n");
  // Assigning nullptr clears the field; it is not an error.
  b->Assign(nullptr);
  EXPECT_TRUE(b->IsNull());
  // The variant holds a double, and the integer field converts it. A boolean given to a text field
  // below becomes the word "True".
  a->AssignValue(Variant(41.0));
  EXPECT_EQ(a->AsInteger(), 41);
  b->AssignValue(Variant(true));
  EXPECT_EQ(b->AsString(), "True");
  a->AssignValue(Variant::Null());
  EXPECT_TRUE(a->IsNull());
  EXPECT_TRUE(m->IsBlob());
  EXPECT_FALSE(a->IsBlob());
  EXPECT_TRUE(IsBlobFieldClass(TMemoField::StaticClass()));
  EXPECT_FALSE(IsBlobFieldClass(TIntegerField::StaticClass()));
  // Offsets add up the data sizes of the fields before: the integer takes 4 bytes, so b starts at
  // 4, and b takes (20 + 1) * 2 = 42 bytes, so m starts at 46.
  EXPECT_EQ(a->Offset(), 0);
  EXPECT_EQ(b->Offset(), 4);
  EXPECT_EQ(m->Offset(), 4 + 42);
}

// Modified tells whether the blob was written since the current edit began. Posting resets it, and
// a new edit starts with it false until the first write.
TEST(FieldMembers, BlobModifiedFollowsTheEditedRecord) {
  auto dataSet = OneColumn(ftBlob);
  auto* blob = static_cast<TBlobField*>(dataSet->Fields()->Fields(0));
  EXPECT_FALSE(blob->Modified());
  blob->SetAsBytes("x");
  EXPECT_TRUE(blob->Modified());
  dataSet->Post();
  EXPECT_FALSE(blob->Modified());
  dataSet->Edit();
  EXPECT_FALSE(blob->Modified());
  blob->SetAsBytes("y");
  // Clearing the flag on a changed blob also drops the pending bytes: "y" is given up and the
  // field reads the posted "x" again.
  blob->SetModified(false);
  EXPECT_EQ(blob->AsBytes(), QByteArray("x"));
  EXPECT_TRUE(blob->Transliterate());
}

TEST(FieldMembers, CheckFieldNamesAndIndexFields) {
  auto dataSet = std::make_unique<TADODataSet>(nullptr);
  dataSet->FieldDefs()->Add("a", ftInteger);
  dataSet->FieldDefs()->Add("b", ftInteger);
  dataSet->CreateDataSet();
  // For known names these two calls simply return, whatever the case of the letters; an exception
  // would fail the test. An empty name or one unknown name in a list raises.
  dataSet->Fields()->CheckFieldName("A");
  dataSet->Fields()->CheckFieldNames("a;b");
  EXPECT_THROW(dataSet->Fields()->CheckFieldName(""), EDatabaseError);
  EXPECT_THROW(dataSet->Fields()->CheckFieldNames("a;c"), EDatabaseError);
  dataSet->SetIndexFieldNames("b");
  // IsIndexField follows IndexFieldNames, so b answers true as soon as it is named there and a
  // stays false.
  EXPECT_TRUE(dataSet->FieldByName("b")->IsIndexField());
  EXPECT_FALSE(dataSet->FieldByName("a")->IsIndexField());
}

TEST(FieldMembers, FocusControlReachesTheLinksOfTheDataSet) {
  // Stands in for a control's link and only remembers which field was asked for. The request
  // starts at the field and reaches the link by way of the dataset and the data source.
  struct TFocusLink : TDataLink {
    TField* Focused = nullptr;
    void FocusControl(TField* Field) override { Focused = Field; }
  };
  auto dataSet = OneColumn(ftInteger);
  TDataSource source(nullptr);
  source.SetDataSet(dataSet.get());
  TFocusLink link;
  link.SetDataSource(&source);
  dataSet->Fields()->Fields(0)->FocusControl();
  EXPECT_EQ(link.Focused, dataSet->Fields()->Fields(0));
  link.SetDataSource(nullptr);
}

TEST(FieldMembers, LookupListCachesTheLookupDataSet) {
  TADODataSet suppliers(nullptr);
  suppliers.FieldDefs()->Add("id", ftInteger);
  suppliers.FieldDefs()->Add("company", ftWideString, 20);
  suppliers.CreateDataSet();
  for (auto [id, name] : {std::pair{1, "Acme"}, std::pair{2, "Brill"}}) {
    suppliers.Append();
    suppliers.FieldByName("id")->SetAsInteger(id);
    suppliers.FieldByName("company")->SetAsString(name);
    suppliers.Post();
  }
  // Puts the supplier dataset on its first record, a known place that filling the lookup list must
  // leave as it was.
  suppliers.First();
  TADODataSet parts(nullptr);
  TField supplier(&parts);
  auto* data = new TIntegerField(&parts);
  data->SetFieldName("supplier");
  data->SetDataSet(&parts);
  // Declared after parts, so C++ destroys this field first, while its owner still exists.
  TStringField company(&parts);
  company.SetFieldName("company");
  company.SetFieldKind(fkLookup);
  company.SetLookupDataSet(&suppliers);
  company.KeyFields = "supplier";
  company.LookupKeyFields = "id";
  company.LookupResultField = "company";
  company.SetDataSet(&parts);
  // data is an ordinary field with no lookup set up, so it has no list to refresh and must raise.
  EXPECT_THROW(data->RefreshLookupList(), EDatabaseError);
  company.SetLookupCache(true);
  company.RefreshLookupList();
  EXPECT_EQ(company.LookupList()->ValueOfKey(Variant(2)).AsString(), "Brill");
  // Building the list has to go through every supplier, yet the dataset is still on record 1
  // afterwards. Users of the lookup dataset do not see it move.
  EXPECT_EQ(suppliers.RecNo(), 1);
  parts.CreateDataSet();
  parts.Append();
  data->SetAsInteger(2);
  // Nothing was written to company. Its value comes from the key just set: supplier 2 matches id
  // 2, whose company is "Brill".
  EXPECT_EQ(company.AsString(), "Brill");
  (void)supplier;
}

// ---- Object fields ---------------------------------------------------------------------------

// Addresses (an ADT of street and zip), phone numbers (an array of three texts) and orders
// (a nested table of item and quantity).
std::unique_ptr<TADODataSet> People(bool ObjectView = false, bool SparseArrays = false) {
  auto dataSet = std::make_unique<TADODataSet>(nullptr);
  // Both switches must be set before CreateDataSet, as they are refused while the dataset is open.
  dataSet->SetObjectView(ObjectView);
  dataSet->SetSparseArrays(SparseArrays);
  TFieldDefs* defs = dataSet->FieldDefs();
  defs->Add("name", ftWideString, 20);
  defs->Add("address", ftADT);
  TFieldDef* address = defs->Find("address");
  address->ChildDefs()->Add("street", ftWideString, 30);
  address->ChildDefs()->Add("zip", ftInteger);
  // For an array the size is the number of elements, here phones[0] to phones[2], and a single
  // child definition describes the type of them all.
  defs->Add("phones", ftArray, 3);
  defs->Find("phones")->ChildDefs()->Add("phone", ftWideString, 12);
  defs->Add("orders", ftDataSet);
  defs->Find("orders")->ChildDefs()->Add("item", ftWideString, 10);
  defs->Find("orders")->ChildDefs()->Add("qty", ftSmallint);
  dataSet->CreateDataSet();
  return dataSet;
}

TEST(ObjectFields, AdtMembersAreFlattenedByTheirFullNames) {
  auto people = People();
  // Is gives null when the object is of another class, so the assertion that follows guards every
  // later use of the pointer.
  auto* address = Is<TADTField>(people->FieldByName("address"));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->FieldCount(), 2);
  TField* street = people->FieldByName("address.street");
  EXPECT_EQ(street->FullName(), "address.street");
  EXPECT_EQ(street->ParentField(), address);
  EXPECT_EQ(street->DataSet(), people.get());
  people->Append();
  people->FieldByName("name")->SetAsString("Ann");
  street->SetAsString("Elm 1");
  // Full names are found without regard to case, like plain field names.
  people->FieldByName("ADDRESS.ZIP")->SetAsInteger(1234);
  people->Post();
  EXPECT_EQ(address->FieldValues(0).AsString(), "Elm 1");
  // The object's value is an array with one element per member in the order of definition, so
  // index 1 is zip.
  EXPECT_EQ(address->Value().GetElement({1}).AsInteger(), 1234);
  EXPECT_THROW(address->FieldValues(2), EListError);
  EXPECT_THROW(street->SetAsString("x"), EDatabaseError);  // not editing
  // The list's text has one full name per line, ended by a carriage return and a line feed. The
  // first is removed and empty parts are skipped, which leaves bare names to compare.
  const QStringList names =
      people->FieldList()->Text().remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(names.contains("address.zip")) << names.join(',').toStdString();
  EXPECT_TRUE(names.contains("phones[2]")) << names.join(',').toStdString();
}

// ObjectView decides whether Fields lists the members of object and array fields after them;
// SparseArrays leaves an array without element fields, its elements kept in its value.
TEST(ObjectFields, ObjectViewAndSparseArraysShapeTheFields) {
  const struct {
    const char* Name;
    bool ObjectView, SparseArrays;
    const char* Fields;  // the full names Fields lists
  } cases[] = {
      {"flat", false, false,
       "name,address,address.street,address.zip,phones,phones[0],phones[1],phones[2],orders"},
      {"object view", true, false, "name,address,phones,orders"},
      {"flat, sparse", false, true, "name,address,address.street,address.zip,phones,orders"},
      {"object view, sparse", true, true, "name,address,phones,orders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto people = People(c.ObjectView, c.SparseArrays);
    // Gathers the names afresh on each call, since it is used again after the dataset was closed
    // and reopened with new fields.
    const auto listed = [&] {
      QStringList names;
      for (int i = 0; i < people->Fields()->Count(); ++i)
        names << people->Fields()->Fields(i)->FullName();
      return names.join(u',');
    };
    EXPECT_EQ(listed(), c.Fields);
    auto* address = Is<TADTField>(people->FieldByName("address"));
    auto* phones = Is<TArrayField>(people->FieldByName("phones"));
    ASSERT_TRUE(address && phones);
    EXPECT_EQ(address->FieldCount(), 2);
    // The array still has three elements when it is sparse, but no fields stand for them, so
    // FindField finds no phones[1] and the elements are reached only by index.
    EXPECT_EQ(phones->FieldCount(), c.SparseArrays ? 0 : 3);
    EXPECT_EQ(people->FindField("phones[1]") != nullptr, !c.SparseArrays);
    // Every shape reads and writes the same values.
    people->Append();
    // In object view Fields does not list the street, yet FieldByName still finds it by its full
    // name.
    people->FieldByName("address.street")->SetAsString("Elm 1");
    phones->SetFieldValues(2, Variant(String("555")));
    people->Post();
    EXPECT_EQ(address->FieldValues(0).AsString(), "Elm 1");
    EXPECT_EQ(phones->FieldValues(2).AsString(), "555");
    EXPECT_TRUE(phones->FieldValues(0).IsNull());
    // The limit comes from the defined size 3 and not from the number of element fields, which is
    // 0 for a sparse array.
    EXPECT_THROW(phones->FieldValues(3), EListError);
    // Both only while closed; opening again lists the fields once.
    EXPECT_THROW(people->SetObjectView(!c.ObjectView), EDatabaseError);
    EXPECT_THROW(people->SetSparseArrays(!c.SparseArrays), EDatabaseError);
    people->Close();
    // Default fields are made again on opening. If the old ones had stayed, the list would now
    // hold each name twice.
    people->CreateDataSet();
    EXPECT_EQ(listed(), c.Fields);
  }
}

TEST(ObjectFields, ArrayElementsRangeCheckedThroughTheirType) {
  auto people = People();
  auto* phones = Is<TArrayField>(people->FieldByName("phones"));
  ASSERT_NE(phones, nullptr);
  EXPECT_EQ(phones->FieldCount(), 3);
  TField* second = people->FieldByName("phones[1]");
  EXPECT_EQ(second->FieldName(), "phones[1]");
  EXPECT_EQ(second->FullName(), "phones[1]");
  people->Append();
  // The value set through the array is read back through the element's own field: both look at the
  // same data, and the neighbouring element stays null.
  phones->SetFieldValues(1, Variant(String("555")));
  EXPECT_EQ(second->AsString(), "555");
  EXPECT_TRUE(people->FieldByName("phones[0]")->IsNull());
  people->Post();
  people->Edit();
  people->FieldByName("phones[2]")->SetAsString("777");
  // Cancel takes back a write to an element like a write to a plain field, so phones[2] returns to
  // null.
  people->Cancel();
  EXPECT_TRUE(people->FieldByName("phones[2]")->IsNull());
}

TEST(ObjectFields, NestedDataSetFollowsTheRecordAndWritesBack) {
  auto people = People();
  auto* orders = Is<TDataSetField>(people->FieldByName("orders"));
  ASSERT_NE(orders, nullptr);
  TDataSet* nested = orders->NestedDataSet();
  // The nested dataset opens together with the one that holds it; nothing here opens it
  // separately.
  EXPECT_TRUE(nested->Active());
  for (const char* name : {"Ann", "Bob"}) {
    people->Append();
    people->FieldByName("name")->SetAsString(name);
    people->Post();
  }
  people->First();
  EXPECT_TRUE(nested->IsEmpty());
  // Posting in the nested dataset edits the record it belongs to.
  nested->Append();
  nested->FieldByName("item")->SetAsString("pen");
  nested->FieldByName("qty")->SetAsInteger(2);
  nested->Post();
  // A row posted in the nested dataset becomes part of the outer record's value, so the outer
  // dataset goes into edit. The rows are kept only once the outer record is posted as well.
  EXPECT_EQ(people->State(), dsEdit);
  EXPECT_THROW(nested->FieldByName("qty")->SetAsInteger(1), EDatabaseError);  // browsing
  nested->Append();
  nested->FieldByName("item")->SetAsString("ink");
  // 40000 is above the smallint limit of 32767. The nested record stays in append after the
  // refusal, so the 5 that follows can still be set and posted.
  EXPECT_THROW(nested->FieldByName("qty")->SetAsInteger(40000), EDatabaseError);
  nested->FieldByName("qty")->SetAsInteger(5);
  nested->Post();
  people->Post();
  people->Next();
  EXPECT_EQ(people->FieldByName("name")->AsString(), "Bob");
  // Moving to Bob reloads the nested rows from his record, which has none. Going back to Ann
  // brings both of hers back.
  EXPECT_TRUE(nested->IsEmpty());
  people->First();
  EXPECT_EQ(nested->RecordCount(), 2);
  EXPECT_EQ(nested->FieldByName("item")->AsString(), "pen");
  // Deletes "pen", the current nested row. Like an insert, the deletion belongs to the outer
  // record's value and is stored by the Post on people.
  nested->Delete();
  people->Post();
  EXPECT_EQ(nested->RecordCount(), 1);
  EXPECT_EQ(nested->FieldByName("item")->AsString(), "ink");
  people->Close();
  EXPECT_EQ(people->FieldCount(), 0);
}

// A nested dataset's columns keep Required, from its definitions or its persistent fields, and
// a Post without the value is refused.
TEST(ObjectFields, NestedDataSetKeepsRequired) {
  for (const bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "persistent fields" : "definitions");
    auto dataSet = std::make_unique<TADODataSet>(nullptr);
    dataSet->FieldDefs()->Add("name", ftWideString, 20);
    dataSet->FieldDefs()->Add("orders", ftDataSet);
    TFieldDefs* children = dataSet->FieldDefs()->Find("orders")->ChildDefs();
    // Required is set here only in the first pass. In the second it is left off, so the persistent
    // field made below is its only source.
    children->Add("item", ftWideString, 10, !persistent);
    children->Add("qty", ftInteger);
    dataSet->CreateDataSet();
    auto* orders = Is<TDataSetField>(dataSet->FieldByName("orders"));
    ASSERT_NE(orders, nullptr);
    TDataSet* nested = orders->NestedDataSet();
    if (persistent) {
      // The dataset is closed and its definitions cleared so that reopening has to build them anew
      // from the persistent fields. With the old ones left in place, the check on the definitions
      // would not show where Required came from.
      nested->Close();
      nested->FieldDefs()->Clear();
      auto* item = new TWideStringField(nested);
      item->SetFieldName("item");
      item->SetSize(10);
      item->SetRequired(true);
      item->SetDataSet(nested);
      auto* qty = new TIntegerField(nested);
      qty->SetFieldName("qty");
      qty->SetDataSet(nested);
      nested->Open();
    }
    ASSERT_TRUE(nested->Active());
    EXPECT_TRUE(nested->FieldDefs()->Find("item")->Required());
    EXPECT_FALSE(nested->FieldDefs()->Find("qty")->Required());
    EXPECT_TRUE(nested->FieldByName("item")->Required());
    // Nested rows live inside an outer record, so one has to exist before the nested dataset can
    // append.
    dataSet->Append();
    dataSet->Post();
    nested->Append();
    nested->FieldByName("qty")->SetAsInteger(2);
    // The refused Post leaves the nested record in append, so adding the missing item and posting
    // again succeeds, and one row is stored, not two.
    EXPECT_THROW(nested->Post(), EDatabaseError);
    nested->FieldByName("item")->SetAsString("pen");
    nested->Post();
    EXPECT_EQ(nested->RecordCount(), 1);
  }
}

// A definition marked hidden gets no default field unless the definitions' HiddenFields asks
// for one; its column is there either way.
TEST(FieldDefinitions, HiddenColumnsGetFieldsOnlyWithHiddenFields) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    TADODataSet dataSet(nullptr);
    dataSet.FieldDefs()->Add("name", ftWideString, 10);
    dataSet.FieldDefs()->Add("secret", ftInteger);
    TFieldDef* secret = dataSet.FieldDefs()->Find("secret");
    secret->SetAttributes(secret->Attributes().Include(faHiddenCol));
    // Set before CreateDataSet, because that is where the default fields are made and hidden
    // definitions are passed over.
    dataSet.FieldDefs()->SetHiddenFields(hidden);
    dataSet.CreateDataSet();
    EXPECT_EQ(dataSet.FieldCount(), hidden ? 2 : 1);
    EXPECT_EQ(dataSet.FindField("secret") != nullptr, hidden);
    // Checked in both passes: without a field the column is still defined and still marked hidden,
    // and a record can be posted although nothing can set that column.
    ASSERT_GE(dataSet.FieldDefs()->IndexOf("secret"), 0);
    EXPECT_TRUE(dataSet.FieldDefs()->Find("secret")->Attributes().Contains(faHiddenCol));
    dataSet.Append();
    dataSet.FieldByName("name")->SetAsString("Ann");
    dataSet.Post();
    EXPECT_EQ(dataSet.FieldByName("name")->AsString(), "Ann");
  }
}

TEST(ObjectFields, ReferenceHoldsOneObject) {
  auto dataSet = std::make_unique<TADODataSet>(nullptr);
  dataSet->FieldDefs()->Add("ref", ftReference);
  dataSet->FieldDefs()->Find("ref")->ChildDefs()->Add("id", ftInteger);
  dataSet->CreateDataSet();
  auto* ref = Is<TReferenceField>(dataSet->FieldByName("ref"));
  ASSERT_NE(ref, nullptr);
  dataSet->Append();
  dataSet->Post();
  TDataSet* nested = ref->NestedDataSet();
  // The posted record has no reference yet, which the nested dataset shows as having no rows.
  EXPECT_TRUE(nested->IsEmpty());
  nested->Append();
  nested->FieldByName("id")->SetAsInteger(9);
  nested->Post();
  // The row posted in the nested dataset becomes the reference's value, with the members in order,
  // so element 0 is the id.
  EXPECT_EQ(ref->Value().GetElement({0}).AsInteger(), 9);
  nested->Append();
  nested->FieldByName("id")->SetAsInteger(10);
  // A reference holds one object at most. Appending a second row is allowed, and the refusal comes
  // when it is posted.
  EXPECT_THROW(nested->Post(), EDatabaseError);
}

TEST(ObjectFields, MembersMadeByCode) {
  TADODataSet dataSet(nullptr);
  auto* point = new TADTField(&dataSet);
  point->SetFieldName("pt");
  point->SetDataSet(&dataSet);
  auto* x = new TIntegerField(&dataSet);
  x->SetFieldName("x");
  // Giving x a parent makes it a member of point and not a field of the dataset's own list, so the
  // count below is 1 and not 3.
  x->SetParentField(point);
  auto* y = new TIntegerField(&dataSet);
  y->SetFieldName("y");
  y->SetParentField(point);
  EXPECT_EQ(dataSet.FieldCount(), 1);
  dataSet.CreateDataSet();
  dataSet.Append();
  y->SetAsInteger(3);
  EXPECT_EQ(point->FieldValues(1).AsInteger(), 3);
  EXPECT_TRUE(x->IsNull());
  EXPECT_THROW(x->SetParentField(nullptr), EDatabaseError);  // open
  dataSet.Post();
  dataSet.Close();
  // Deleting the object field deletes its members too, so x and y must not be used after this
  // line.
  delete point;  // and its members with it
  EXPECT_EQ(dataSet.FieldCount(), 0);
}

// ---- Aggregates ------------------------------------------------------------------------------

TEST(AggregateFields, SumAverageCountMinMaxOverTheRecords) {
  TADODataSet dataSet(nullptr);
  dataSet.FieldDefs()->Add("price", ftFloat);
  dataSet.FieldDefs()->Add("qty", ftInteger);
  dataSet.CreateDataSet();
  for (auto [price, qty] : {std::pair{2.5, 2}, std::pair{4.0, 1}, std::pair{1.0, 0}}) {
    dataSet.Append();
    dataSet.FieldByName("price")->SetAsFloat(price);
    // The third record's 0 stands for "leave qty null", so the cases can tell aggregates that skip
    // nulls from those that count records.
    if (qty) dataSet.FieldByName("qty")->SetAsInteger(qty);
    dataSet.Post();
  }
  TAggregateField total(&dataSet);
  total.SetFieldName("total");
  total.SetDataSet(&dataSet);
  // Over the prices 2.5, 4 and 1 with the quantities 2, 1 and null: the products are 5, 4 and
  // null, which sum to 9; the average quantity is 3 / 2 = 1.5; COUNT(*) is 3 but COUNT(qty) is 2;
  // and MAX(qty + 1) is 2 + 1 = 3.
  const struct {
    const char* Expression;
    const char* Value;
  } cases[] = {{"SUM(price)", "7.5"},     {"sum(price * qty)", "9"}, {"AVG(qty)", "1.5"},
               {"COUNT(*)", "3"},         {"COUNT(qty)", "2"},       {"MIN(price)", "1"},
               {"MAX(price)", "4"},       {"MAX(qty + 1)", "3"}};
  for (const auto& c : cases) {
    total.SetExpression(c.Expression);
    EXPECT_EQ(VarToStr(total.Value()), c.Value) << c.Expression;
  }
  // The result type follows the expression, here the last of the cases, MAX over an integer
  // column.
  EXPECT_EQ(total.ResultType(), ftInteger);
  EXPECT_FALSE(total.Visible());
  EXPECT_THROW(total.SetAsInteger(1), EDatabaseError);
  EXPECT_THROW(total.SetExpression("MEDIAN(price)"), EDatabaseError);
  EXPECT_THROW(total.SetExpression("price"), EDatabaseError);
  // Both refused expressions, an unknown function and a bare column without an aggregate, leave
  // the previous one in force.
  EXPECT_EQ(total.Expression(), "MAX(qty + 1)");
  total.SetActive(false);
  EXPECT_TRUE(total.IsNull());
  total.SetActive(true);
  dataSet.First();
  dataSet.Delete();
  // The deleted record held the quantity 2. What remains is 1 and null, so the maximum of qty + 1
  // falls from 3 to 2, and the field follows without being told to recalculate.
  EXPECT_EQ(total.AsInteger(), 2);
  total.SetDataSet(nullptr);
}

// ---- Column types of the stores --------------------------------------------------------------

class NarrowColumns : public test::PartsDatabase {};

INSTANTIATE_TEST_SUITE_P(Backends, NarrowColumns, testing::ValuesIn(test::kBackends),
                         test::CaseName());

TEST_P(NarrowColumns, OpenAsTheirFieldClasses) {
  // The two stores need tables of their own: PostgreSQL has no tinyint or unsigned integers, while
  // SQLite accepts such names as declared types but has no uuid type of its own.
  const bool pg = FDatabase.IsPostgreSQL();
  Run(pg ? "create table narrow (s smallint, r real, u uuid, b bytea)"
         : "create table narrow (s smallint, t tinyint, w smallint unsigned, l int unsigned,"
           " b blob)");
  // The SQLite values lie where a wrong class would show: 60000 is too big for a signed 16-bit
  // field and 4000000000 for a signed 32-bit one. x'78' is the single byte of the letter x.
  Run(pg ? "insert into narrow values (7, 0.1, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', 'x')"
         : "insert into narrow values (7, -3, 60000, 4000000000, x'78')");
  auto query = Query("select * from narrow");
  query->Open();
  TField* s = query->FieldByName("s");
  EXPECT_EQ(s->ClassType(), TSmallintField::StaticClass());
  EXPECT_EQ(s->AsInteger(), 7);
  EXPECT_EQ(query->FieldByName("b")->ClassType(), TBlobField::StaticClass());
  if (pg) {
    EXPECT_EQ(query->FieldByName("r")->ClassType(), TSingleField::StaticClass());
    EXPECT_EQ(query->FieldByName("r")->AsFloat(), double(0.1f));
    EXPECT_EQ(query->FieldByName("u")->ClassType(), TGuidField::StaticClass());
    EXPECT_EQ(query->FieldByName("u")->AsString(), "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}");
  } else {
    // SQLite stores all these numbers simply as integers, so the narrow classes can only come from
    // the types declared in the table.
    EXPECT_EQ(query->FieldByName("t")->ClassType(), TShortintField::StaticClass());
    EXPECT_EQ(query->FieldByName("w")->ClassType(), TWordField::StaticClass());
    EXPECT_EQ(query->FieldByName("l")->ClassType(), TLongWordField::StaticClass());
    EXPECT_EQ(query->FieldByName("l")->AsLongWord(), 4000000000u);
  }
  query->Edit();
  // 40000 is beyond smallint and is refused by the field before the store sees it. The edit stays
  // open, so -5 can still be written and posted.
  EXPECT_THROW(s->SetAsInteger(40000), EDatabaseError);
  s->SetAsInteger(-5);
  if (pg) query->FieldByName("u")->SetAsGuid(QUuid("{11111111-2222-3333-4444-555555555555}"));
  query->Post();
  // A second query reads the row from the store, so the check does not rest on what the first
  // dataset still holds in memory.
  auto again = Query("select * from narrow");
  again->Open();
  EXPECT_EQ(again->FieldByName("s")->AsInteger(), -5);
  if (pg) {
    EXPECT_EQ(again->FieldByName("u")->AsGuid(), QUuid("{11111111-2222-3333-4444-555555555555}"));
  }
}

}  // namespace
