// Texts as users and files give them to fields: the first byte picks the field's type (or an
// aggregate expression over a few records); the rest is the text as UTF-8, stored through
// AsString and read back in every typed form.

#include "platform/data/adodataset.h"
#include "platform/data/fielddefs.h"
#include "platform/data/fields_aggregate.h"

using namespace orv;

namespace {

const TFieldType Types[] = {ftGuid,    ftTimeStampOffset, ftByte,    ftShortint, ftWord,
                            ftLongWord, db::ftSingle,      ftBytes,   ftVarBytes, ftInteger,
                            ftFMTBcd,  ftTimeStamp,       ftBoolean, ftFloat};

void ReadEveryForm(const TField* field) {
  (void)field->AsString();
  (void)field->AsLargeInt();
  (void)field->AsFloat();
  (void)field->AsSQLTimeStampOffset();
  (void)field->AsGuid();
  (void)field->AsBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const String text =
      String::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const size_t pick = data[0] % (std::size(Types) + 1);
  TADODataSet dataSet(nullptr);
  try {
    if (pick < std::size(Types)) {
      dataSet.FieldDefs()->Add("v", Types[pick], 4);
      dataSet.CreateDataSet();
      dataSet.Append();
      TField* field = dataSet.Fields()->Fields(0);
      field->SetAsString(text);
      ReadEveryForm(field);
      dataSet.Post();
      ReadEveryForm(field);
    } else {
      dataSet.FieldDefs()->Add("price", ftFloat);
      dataSet.FieldDefs()->Add("name", ftWideString, 10);
      dataSet.CreateDataSet();
      for (int i = 0; i < 3; ++i) {
        dataSet.Append();
        dataSet.Fields()->Fields(0)->SetAsFloat(i * 1.5);
        if (i) dataSet.Fields()->Fields(1)->SetAsString(QStringLiteral("n%1").arg(i));
        dataSet.Post();
      }
      TAggregateField total(nullptr);
      total.SetExpression(text);
      total.SetDataSet(&dataSet);
      (void)total.Value();
      total.SetDataSet(nullptr);
    }
  } catch (const Exception&) {
    // Texts the type cannot hold, and expressions that are none, are refused with a message.
  }
  return 0;
}
