// Query parameters: the sizes of their values, the objects they carry (datasets, parameter
// lists, streams) and who frees those, and moving parameters between lists.

#include "platform/classes/streams.h"
#include "platform/data/adodataset.h"
#include "platform/data/params.h"
#include "platform/data/sqlvalues.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

// Expected is in bytes.
struct TDataSizeCase {
  const char* Name;
  TFieldType DataType;
  Variant Value;
  int Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TDataSizeCase)

class ParamDataSize : public testing::TestWithParam<TDataSizeCase> {};

TEST_P(ParamDataSize, IsWhatTheValueTakesAsItsType) {
  const TDataSizeCase& c = GetParam();
  TParams params;
  TParam* param = params.AddParam("p");
  // The size follows the declared type and not the kind of number in the Variant: the same 32-bit
  // 7 takes 4 bytes as ftInteger and 8 as ftLargeint.
  param->SetDataType(c.DataType);
  param->SetValue(c.Value);
  EXPECT_EQ(param->GetDataSize(), c.Expected);
}

// Text counts its closing zero: "abc" takes 3 + 1 bytes, the accented word 5 bytes of UTF-8 + 1,
// and wide text (3 + 1) * 2 = 8. Null text therefore still takes 1 byte, while a blob has no
// closing zero and takes 0 when Null.
INSTANTIATE_TEST_SUITE_P(
    Types, ParamDataSize,
    testing::Values(
        TDataSizeCase{"TextWithItsZero", ftString, Variant(QStringLiteral("abc")), 4},
        TDataSizeCase{"TextInUtf8", ftString, Variant(QStringLiteral("\u00e9t\u00e9")), 6},
        TDataSizeCase{"WideText", ftWideString, Variant(QStringLiteral("abc")), 8},
        TDataSizeCase{"NullText", ftString, Variant::Null(), 1},
        TDataSizeCase{"Integer", ftInteger, Variant(int32_t(7)), 4},
        TDataSizeCase{"LargeInt", ftLargeint, Variant(int32_t(7)), 8},
        TDataSizeCase{"Boolean", ftBoolean, Variant(true), 2},
        TDataSizeCase{"TimeStamp", ftTimeStamp, Variant(1.5), int(sizeof(TSQLTimeStamp))},
        TDataSizeCase{"BlobBytes", ftBlob, Variant(QStringLiteral("abcde")), 5},
        TDataSizeCase{"NullBlob", ftBlob, Variant::Null(), 0}),
    test::CaseName());

TEST(ParamDataSizeErrors, AnUnknownTypeHasNoSize) {
  TParams params;
  TParam* param = params.AddParam("low");
  try {
    // No type or value was set, so there is nothing to measure by, and the call raises instead of
    // returning 0.
    param->GetDataSize();
    FAIL() << "sized";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'low' is of an unknown type");
  }
}

TEST(ParamObjects, StreamsBindTheirBytesAndAreFreedWhenOwned) {
  TParams params;
  TParam* param = params.AddParam("data");
  // Allocated with new because the parameter is about to own it and will delete it.
  auto* stream = new TStringStream(QByteArray("0123456789"));
  stream->SetPosition(2);
  // Four bytes from position 2 give "2345".
  param->SetStream(stream, true, 4);
  EXPECT_EQ(param->DataType(), ftStream);
  EXPECT_EQ(param->AsStream(), stream);
  EXPECT_EQ(param->AsObject(), stream);
  EXPECT_EQ(param->AsDataSet(), nullptr);
  EXPECT_EQ(VariantToBytes(param->Value()), QByteArray("2345"));
  // Reading the value puts the stream back where it stood, so it can be read again with the same
  // result.
  EXPECT_EQ(stream->Position(), 2);
  EXPECT_FALSE(param->IsNull());
  // The handle is taken while the stream lives: afterwards the pointer itself may not be used, but
  // the handle can still be looked up and gives nullptr once the object is gone.
  const int handle = ObjectToHandle(stream);
  param->SetAsInteger(5);  // the owned stream goes with the value it carried
  EXPECT_EQ(HandleToObject(handle), nullptr);
  EXPECT_EQ(param->AsStream(), nullptr);

  // Without a size the bytes run from the position to the end; not owned, it stays.
  TStringStream kept(QByteArray("abc"));
  kept.SetPosition(1);
  // The stream is a local here, so the parameter must not own it; deleting it would be an error.
  param->SetStream(&kept, false);
  EXPECT_EQ(VariantToBytes(param->Value()), QByteArray("bc"));
  param->Clear();
  EXPECT_TRUE(param->IsNull());
  EXPECT_EQ(kept.Size(), 3);
}

TEST(ParamObjects, AnObjectFreedElsewhereReadsAsNil) {
  TParams params;
  TParam* param = params.AddParam("set");
  auto* dataSet = new TADODataSet(nullptr);
  param->SetDataSet(dataSet, true);
  EXPECT_EQ(param->DataType(), ftDataSet);
  EXPECT_EQ(param->AsDataSet(), dataSet);
  param->SetDataSet(dataSet, true);  // set again: not freed by the holder it replaces
  EXPECT_EQ(param->AsDataSet(), dataSet);
  // A copy shares the object; the last one holding it frees it.
  TParam* copy = params.AddParam("copy");
  copy->Assign(param);
  EXPECT_EQ(copy->AsDataSet(), dataSet);
  // Dropping the first holder must not free the dataset, since the copy still carries it.
  param->Clear();
  EXPECT_EQ(copy->AsDataSet(), dataSet);
  // Freed behind the holder's back: the copy has to notice this and answer nullptr rather than a
  // dangling pointer.
  delete dataSet;
  EXPECT_EQ(copy->AsDataSet(), nullptr);
  copy->Clear();  // no second free

  // Declared after params, so it is destroyed first, while the parameter still refers to it; the
  // parameter must not free it.
  TParams inner;
  param->SetAsParams(&inner);
  EXPECT_EQ(param->AsParams(), &inner);
  EXPECT_EQ(param->DataType(), ftParams);
  // The list offered is the one this parameter belongs to, and a list may not contain itself
  // through its own parameter.
  EXPECT_THROW(param->SetParams(&params, false), EDatabaseError);
  // The same pointer now goes in as a plain object, and AsParams goes by the declared type, so it
  // no longer finds a list.
  param->SetAsObject(&inner);
  EXPECT_EQ(param->DataType(), ftObject);
  EXPECT_EQ(param->AsObject(), &inner);
  EXPECT_EQ(param->AsParams(), nullptr);
}

TEST(ParamValues, BcdOffsetTimeStampsBoundAndNativeText) {
  TParams params;
  TParam* param = params.AddParam("p");
  // Currency counts ten-thousandths, so this is 12.5.
  param->SetAsBCD(Currency{125000});
  EXPECT_EQ(param->DataType(), ftBCD);
  EXPECT_EQ(param->AsBCD().Scaled, 125000);
  TSQLTimeStampOffset stamp;
  stamp.Year = 2024;
  stamp.Month = 2;
  stamp.Day = 29;
  stamp.Hour = 13;
  stamp.Fractions = 250;
  stamp.TimeZoneHour = 5;
  stamp.TimeZoneMinute = 30;
  param->SetAsSQLTimeStampOffset(stamp);
  EXPECT_EQ(param->DataType(), ftTimeStampOffset);
  // The time comes back as it was set, hour 13 with its offset of 5:30, and is not shifted to
  // another zone.
  const TSQLTimeStampOffset back = param->AsSQLTimeStampOffset();
  EXPECT_EQ(back.Year, 2024);
  EXPECT_EQ(back.Day, 29);
  EXPECT_EQ(back.Hour, 13);
  EXPECT_EQ(back.TimeZoneHour, 5);
  EXPECT_EQ(back.TimeZoneMinute, 30);
  EXPECT_EQ(back.Fractions, 250u);
  param->SetAsSQLTimeStampOffset(NullSQLTimeStampOffset);
  EXPECT_TRUE(param->IsNull());
  EXPECT_TRUE(param->Bound()) << "a value, Null too, binds the parameter";
  // Clear differs from setting a Null value: both leave the parameter Null, but Clear also unbinds
  // it.
  param->Clear();
  EXPECT_FALSE(param->Bound());
  param->SetBound(true);
  param->SetNativeStr("x'01'");
  EXPECT_TRUE(param->Bound());
  EXPECT_EQ(param->NativeStr(), "x'01'");
}

TEST(ParamLists, ParametersMoveBetweenLists) {
  TParams first, second;
  TParam* a = first.AddParam("a");
  first.AddParam("b");
  // Adding a parameter that already has a list moves it, which leaves only "b" in the first; the
  // object stays the same, as the pointer comparison shows.
  second.AddParam(a);
  EXPECT_EQ(first.Count(), 1);
  EXPECT_EQ(second.FindParam("a"), a);
  first.RemoveParam(a);  // not in that list: stays where it is
  EXPECT_EQ(second.Count(), 1);
  second.RemoveParam(a);
  EXPECT_EQ(second.Count(), 0);
  EXPECT_EQ(a->Collection(), nullptr);
  // Taking a parameter out does not delete it. With no list left to free it, the caller must.
  delete a;
}

}  // namespace
}  // namespace orv
