// The dataset's less common members: block reading, blob streams, copying fields between
// datasets, detail datasets and field lists, the designer, the record size, the dataset
// field, and the update errors of stored changes.

#include "platform/classes/lists.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/data/datasetdesigner.h"
#include "platform/data/fielddefs.h"
#include "tests/case_names.h"
#include "tests/data/parts_database.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace orv {
namespace {

// An in-memory dataset of parts: name (10 characters), qty, data (a blob).
std::unique_ptr<TADODataSet> MemoryParts(std::initializer_list<const char*> Names = {"bolt",
                                                                                    "nut"}) {
  auto parts = std::make_unique<TADODataSet>(nullptr);
  parts->FieldDefs()->Add("name", ftWideString, 10);
  parts->FieldDefs()->Add("qty", ftInteger);
  parts->FieldDefs()->Add("data", ftBlob);
  parts->CreateDataSet();
  int qty = 1;
  for (const char* name : Names) {
    parts->Append();
    parts->FieldByName("name")->SetAsString(QString::fromUtf8(name));
    parts->FieldByName("qty")->SetAsInteger(qty++);
    parts->Post();
  }
  parts->First();
  return parts;
}

struct TScrollCounter : TObject {
  int Count = 0;
  void Scrolled(TDataSet*) { ++Count; }
};

// A link that writes down the events its source hands on.
class TEventLog : public TDataLink {
public:
  QStringList Log;

protected:
  void ActiveChanged() override { Log << (Active() ? "active" : "inactive"); }
  void DataSetChanged() override { Log << "changed"; }
  void DataSetScrolled(int) override { Log << "scrolled"; }
};

// A link the way a grid uses one: its buffer is the rows the grid shows, and it paints each
// row by making it the active record, then puts the active record back.
class TGridLink : public TDataLink {
public:
  QStringList Scrolls;

  // The window's names, the active record's marked with "*".
  String Rows() {
    QStringList rows;
    const int active = ActiveRecord();
    for (int row = 0; row < RecordCount(); ++row) {
      SetActiveRecord(row);
      rows << DataSet()->FieldByName("name")->AsString() + (row == active ? "*" : "");
    }
    SetActiveRecord(active);
    return rows.join(u',');
  }

protected:
  void DataSetScrolled(int Distance) override { Scrolls << QString::number(Distance); }
};

TEST(DataLinkBuffer, TheWindowFollowsTheCurrentRecord) {
  auto parts = MemoryParts({"a", "b", "c", "d", "e", "f"});
  TDataSource source(nullptr);
  source.SetDataSet(parts.get());
  TGridLink grid;
  grid.SetBufferCount(3);
  grid.SetDataSource(&source);
  EXPECT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.Rows(), "a*,b,c");
  const struct {
    const char* Move;
    std::function<void()> Run;
    const char* Rows;
    const char* Scrolled;  // the window's move, or "" when it stayed
  } steps[] = {
      {"Next", [&] { parts->Next(); }, "a,b*,c", "0"},
      {"Next", [&] { parts->Next(); }, "a,b,c*", "0"},
      {"Next past the edge", [&] { parts->Next(); }, "b,c,d*", "1"},
      {"Last", [&] { parts->Last(); }, "d,e,f*", "2"},
      {"Prior", [&] { parts->Prior(); }, "d,e*,f", "0"},
      {"MoveBy -3", [&] { parts->MoveBy(-3); }, "b*,c,d", "-2"},
      {"First", [&] { parts->First(); }, "a*,b,c", "-1"},
      {"RecNo 5", [&] { parts->SetRecNo(5); }, "c,d,e*", "2"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Move);
    grid.Scrolls.clear();
    step.Run();
    EXPECT_EQ(grid.Rows(), step.Rows);
    EXPECT_EQ(grid.Scrolls.join(u','), step.Scrolled);
  }
}

TEST(DataLinkBuffer, SettingTheActiveRecordMovesWithinTheWindow) {
  auto parts = MemoryParts({"a", "b", "c", "d", "e", "f"});
  TDataSource source(nullptr);
  source.SetDataSet(parts.get());
  TEventLog log;
  log.SetDataSource(&source);
  TGridLink grid;
  grid.SetBufferCount(3);
  grid.SetDataSource(&source);
  log.Log.clear();
  grid.SetActiveRecord(2);
  EXPECT_EQ(grid.ActiveRecord(), 2);
  EXPECT_EQ(parts->FieldByName("name")->AsString(), "c");
  EXPECT_EQ(parts->RecNo(), 3);
  // Nobody is told: the move is within what the link already shows.
  EXPECT_TRUE(log.Log.isEmpty()) << log.Log.join(u',').toStdString();
  parts->Next();
  EXPECT_EQ(grid.Rows(), "b,c,d*");
  EXPECT_THROW(grid.SetActiveRecord(3), EListError);
  EXPECT_THROW(grid.SetActiveRecord(-1), EListError);
  EXPECT_EQ(parts->FieldByName("name")->AsString(), "d");

  // While a record is edited it stays the current one; the others are read beside it.
  parts->Edit();
  parts->FieldByName("name")->SetAsString("D");
  grid.SetActiveRecord(0);
  EXPECT_EQ(parts->FieldByName("name")->AsString(), "b");
  EXPECT_EQ(parts->State(), dsEdit);
  EXPECT_EQ(grid.Rows(), "b*,c,D");
  grid.SetActiveRecord(2);
  EXPECT_EQ(parts->FieldByName("name")->AsString(), "D");
  grid.SetActiveRecord(1);
  // Posting ends the look aside: the fields read the posted record again.
  parts->Post();
  EXPECT_EQ(parts->FieldByName("name")->AsString(), "D");
  EXPECT_EQ(grid.Rows(), "b,c,D*");
}

TEST(DataLinkBuffer, TheWindowKeepsFullAndFollowsItsSize) {
  auto parts = MemoryParts({"a", "b", "c", "d", "e", "f"});
  TDataSource source(nullptr);
  source.SetDataSet(parts.get());
  TGridLink grid;
  EXPECT_EQ(grid.BufferCount(), 1);
  EXPECT_EQ(grid.RecordCount(), 0);
  EXPECT_EQ(grid.ActiveRecord(), 0);
  parts->Last();
  grid.SetBufferCount(3);
  // A link that comes to an open dataset sees the current record at once.
  grid.SetDataSource(&source);
  EXPECT_EQ(grid.Rows(), "d,e,f*");
  // Records that go at the end are made up for from above.
  parts->Delete();
  EXPECT_EQ(grid.Rows(), "c,d,e*");
  grid.SetBufferCount(10);
  EXPECT_EQ(grid.RecordCount(), 5);
  EXPECT_EQ(grid.Rows(), "a,b,c,d,e*");
  grid.SetBufferCount(2);
  EXPECT_EQ(grid.Rows(), "d,e*");
  grid.SetBufferCount(0);
  EXPECT_EQ(grid.BufferCount(), 1);
  EXPECT_EQ(grid.Rows(), "e*");
  // An inserted record is a row of the window too.
  grid.SetBufferCount(3);
  parts->First();
  parts->Insert();
  EXPECT_EQ(grid.Rows(), "*,a,b");
  parts->Cancel();
  parts->SetFilter("name <> 'b'");
  parts->SetFiltered(true);
  EXPECT_EQ(grid.Rows(), "a*,c,d");
  parts->Close();
  EXPECT_EQ(grid.RecordCount(), 0);
}

// Resync after the shown records changed (here by a filter routine that changed its mind): the
// current record keeps its place in a link's window, or goes to its middle with rmCenter; a
// current record that went gives way to the next one, or with rmExact raises.
TEST(DataLinkBuffer, ResyncKeepsOrCentresTheCurrentRecordAndRmExactWantsIt) {
  struct TFilter : TObject {
    QStringList Hidden;
    void Accept(TDataSet* DataSet, bool& Accept) {
      Accept = !Hidden.contains(DataSet->FieldByName("name")->AsString());
    }
  };
  const struct {
    const char* Name;
    QStringList Hidden;  // after the first Resync's filter
    TResyncMode Mode;
    const char* Rows;    // the window after it
    bool Raises;
  } cases[] = {
      {"kept in place", {"a"}, {}, "b,c,d,e,f*", false},
      {"centred", {"a", "b"}, {rmCenter}, "d,e,f*,g,h", false},
      {"centred near the end", {}, {rmCenter}, "f,g,h*,i,j", false},
      {"gone: the next one", {"f"}, {}, "b,c,d,e,g*", false},
      {"gone at the end: the last one", {"f", "g", "h", "i", "j"}, {}, "a,b,c,d,e*", false},
      {"gone, exact", {"f"}, {rmExact}, "b,c,d,e,g*", true},
      {"kept, exact", {"a"}, {rmExact}, "b,c,d,e,f*", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto parts = MemoryParts({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    TFilter filter;
    parts->OnFilterRecord = Bind<&TFilter::Accept>(&filter);
    parts->SetFiltered(true);
    TDataSource source(nullptr);
    source.SetDataSet(parts.get());
    TGridLink grid;
    grid.SetBufferCount(5);
    grid.SetDataSource(&source);
    parts->SetRecNo(6);
    ASSERT_EQ(grid.Rows(), "b,c,d,e,f*") << "before";
    if (std::string(c.Name) == "centred near the end") parts->SetRecNo(8);
    filter.Hidden = c.Hidden;
    if (c.Raises) {
      try {
        parts->Resync(c.Mode);
        ADD_FAILURE() << "no error";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Record not found");
      }
    } else {
      parts->Resync(c.Mode);
    }
    EXPECT_EQ(grid.Rows(), c.Rows);
  }
}

TEST(DataSetBlockRead, MovesTellNoOneUntilItEnds) {
  auto parts = MemoryParts({"bolt", "nut", "washer"});
  TDataSource source(nullptr);
  source.SetDataSet(parts.get());
  TEventLog link;
  link.SetDataSource(&source);
  TScrollCounter scrolls;
  parts->AfterScroll = Bind<&TScrollCounter::Scrolled>(&scrolls);
  parts->SetBlockReadSize(10);
  EXPECT_EQ(parts->State(), dsBlockRead);
  EXPECT_EQ(source.State(), dsBlockRead);
  link.Log.clear();
  QStringList names;
  for (; !parts->Eof(); parts->Next()) names << parts->FieldByName("name")->AsString();
  EXPECT_EQ(names.join(u','), "bolt,nut,washer");
  EXPECT_EQ(scrolls.Count, 0);
  EXPECT_TRUE(link.Log.isEmpty()) << link.Log.join(u',').toStdString();
  parts->SetBlockReadSize(0);
  EXPECT_EQ(parts->State(), dsBrowse);
  EXPECT_EQ(link.Log.join(u','), "changed");
  EXPECT_EQ(parts->BlockReadSize(), 0);

  // An edit ends block reading; a pending edit is posted before it starts.
  parts->SetBlockReadSize(5);
  parts->First();
  parts->Edit();
  EXPECT_EQ(parts->State(), dsEdit);
  EXPECT_EQ(parts->BlockReadSize(), 0);
  parts->FieldByName("qty")->SetAsInteger(40);
  parts->SetBlockReadSize(5);
  EXPECT_EQ(parts->State(), dsBlockRead);
  EXPECT_EQ(parts->FieldByName("qty")->AsInteger(), 40);
  parts->Close();
  EXPECT_EQ(parts->BlockReadSize(), 0);
  EXPECT_THROW(parts->SetBlockReadSize(5), EDatabaseError);
}

TEST(DataSetBlobStream, ReadsAndWritesTheFieldsBytes) {
  auto parts = MemoryParts();
  TField* data = parts->FieldByName("data");
  parts->Edit();
  {
    std::unique_ptr<TStream> stream(parts->CreateBlobStream(data, bmWrite));
    stream->WriteBuffer("abc", 3);
  }
  parts->Post();
  EXPECT_EQ(data->AsBytes(), QByteArray("abc"));
  std::unique_ptr<TStream> reader(parts->CreateBlobStream(data, bmRead));
  EXPECT_EQ(reader->ReadBytes(reader->Size()), QByteArray("abc"));
  EXPECT_THROW(reader->WriteBuffer("x", 1), EStreamError);
  EXPECT_THROW(parts->CreateBlobStream(data, bmReadWrite), EDatabaseError);

  // Writes reach the field at once: a stream outliving the edit loses nothing silently.
  parts->Edit();
  std::unique_ptr<TStream> writer(parts->CreateBlobStream(data, bmReadWrite));
  writer->Seek(0, soEnd);
  writer->WriteBuffer("def", 3);
  parts->Post();
  EXPECT_EQ(data->AsBytes(), QByteArray("abcdef"));
  EXPECT_THROW(writer->WriteBuffer("g", 1), EDatabaseError);
  writer.reset();
  EXPECT_EQ(data->AsBytes(), QByteArray("abcdef"));

  auto other = MemoryParts();
  try {
    parts->CreateBlobStream(other->FieldByName("data"), bmRead);
    FAIL() << "another dataset's field";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'data' is not of this dataset");
  }
}

TEST(DataSetCopyFields, GivesTheValuesOfFieldsOfTheSameNames) {
  auto source = MemoryParts({"bolt"});
  auto target = std::make_unique<TADODataSet>(nullptr);
  target->FieldDefs()->Add("QTY", ftInteger);
  target->FieldDefs()->Add("price", ftFloat);
  target->FieldDefs()->Add("name", ftWideString, 10);
  target->CreateDataSet();
  EXPECT_THROW(target->CopyFields(source.get()), EDatabaseError);
  target->Append();
  target->FieldByName("price")->SetAsFloat(2.5);
  EXPECT_EQ(target->CopyFields(source.get()), 2);
  target->Post();
  EXPECT_EQ(target->FieldByName("name")->AsString(), "bolt");
  EXPECT_EQ(target->FieldByName("qty")->AsInteger(), 1);
  EXPECT_EQ(target->FieldByName("price")->AsFloat(), 2.5);
}

TEST(DataSetTranslate, CopiesTheTextUnchanged) {
  TADODataSet parts(nullptr);
  char dest[16] = "xxxxxxxxxxxxxxx";
  EXPECT_EQ(parts.Translate("Stra\xc3\x9f" "e", dest, true), 7);
  EXPECT_STREQ(dest, "Stra\xc3\x9f" "e");
  char same[] = "oem";
  EXPECT_EQ(parts.Translate(same, same, false), 3);
  EXPECT_STREQ(same, "oem");
  EXPECT_EQ(parts.Translate(nullptr, dest, false), 0);
}

TEST(DataSetLists, FieldListsAndDetailDataSets) {
  auto parts = MemoryParts();
  TList fields;
  parts->GetFieldList(&fields, "qty; name");
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(static_cast<TField*>(fields.Items(0)), parts->FieldByName("qty"));
  EXPECT_EQ(static_cast<TField*>(fields.Items(1)), parts->FieldByName("name"));
  EXPECT_THROW(parts->GetFieldList(&fields, "price"), EDatabaseError);

  TDataSource source(nullptr);
  source.SetDataSet(parts.get());
  TEventLog plainLink;  // follows the source but is no detail
  plainLink.SetDataSource(&source);
  TADODataSet detail(nullptr), other(nullptr);
  detail.SetDataSource(&source);
  TList details;
  parts->GetDetailDataSets(&details);
  ASSERT_EQ(details.Count(), 1);
  EXPECT_EQ(details.Items(0), &detail);
  detail.SetDataSource(nullptr);
  details.Clear();
  parts->GetDetailDataSets(&details);
  EXPECT_EQ(details.Count(), 0);
}

TEST(DataSetCreate, APlainDataSetHasNoRecordsToOpen) {
  TDataSet plain(nullptr);
  try {
    plain.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith("Abstract error")) << e.Message().toStdString();
  }
  EXPECT_FALSE(plain.Active());
  EXPECT_EQ(plain.FieldCount(), 0);
  EXPECT_EQ(plain.RecordSize(), 0);
  plain.Close();
}

struct TRecordSizeCase {
  const char* Name;
  TFieldType DataType;
  int Size;
  int Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TRecordSizeCase)

class DataSetRecordSize : public testing::TestWithParam<TRecordSizeCase> {};

// One integer column (4 bytes) besides the column of the case.
TEST_P(DataSetRecordSize, AddsTheColumnsFixedSizes) {
  const TRecordSizeCase& c = GetParam();
  TADODataSet data(nullptr);
  data.FieldDefs()->Add("n", ftInteger);
  data.FieldDefs()->Add("v", c.DataType, c.Size);
  data.CreateDataSet();
  EXPECT_EQ(data.RecordSize(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, DataSetRecordSize,
    testing::Values(TRecordSizeCase{"AnsiText", ftString, 10, 4 + 11},
                    TRecordSizeCase{"WideText", ftWideString, 10, 4 + 22},
                    TRecordSizeCase{"Float", ftFloat, 0, 4 + 8},
                    TRecordSizeCase{"LargeInt", ftLargeint, 0, 4 + 8},
                    TRecordSizeCase{"Boolean", ftBoolean, 0, 4 + 2},
                    TRecordSizeCase{"BlobHeldElsewhere", ftBlob, 0, 4},
                    TRecordSizeCase{"AboveTheSignedWord", ftString, 39995, 40000},
                    TRecordSizeCase{"CutAtAWord", ftWideString, 40000, 65535}),
    test::CaseName());

TEST(DataSetProperties, ObjectViewSparseArraysAndAggregates) {
  auto parts = MemoryParts();
  EXPECT_THROW(parts->SetObjectView(true), EDatabaseError);
  EXPECT_THROW(parts->SetSparseArrays(true), EDatabaseError);
  EXPECT_EQ(parts->AggFields()->Count(), 0);
  parts->Close();
  parts->SetObjectView(true);
  parts->SetSparseArrays(true);
  EXPECT_TRUE(parts->ObjectView());
  EXPECT_TRUE(parts->SparseArrays());
  auto* total = new TField(parts.get());
  total->SetFieldName("total");
  total->SetFieldKind(fkAggregate);
  total->SetDataSet(parts.get());
  ASSERT_EQ(parts->AggFields()->Count(), 1);
  EXPECT_EQ(parts->AggFields()->Fields(0), total);
  delete total;
  EXPECT_EQ(parts->AggFields()->Count(), 0);
}

TEST(DataSetField, HoldsADataSetFieldUntilItGoes) {
  TADODataSet master(nullptr), nested(nullptr);
  auto* field = new TField(nullptr);
  field->SetFieldName("lines");
  field->SetDataType(ftDataSet);
  field->SetDataSet(&master);
  TField plain(nullptr);
  plain.SetFieldName("qty");
  plain.SetDataType(ftInteger);
  try {
    nested.SetDataSetField(&plain);
    FAIL() << "taken";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'qty' is not a dataset field");
  }
  EXPECT_THROW(master.SetDataSetField(field), EDatabaseError);
  nested.SetDataSetField(field);
  EXPECT_EQ(nested.DataSetField(), field);
  delete field;
  EXPECT_EQ(nested.DataSetField(), nullptr);
}

class DataSetOnADatabase : public test::PartsDatabase {};

INSTANTIATE_TEST_SUITE_P(Backends, DataSetOnADatabase, testing::ValuesIn(test::kBackends),
                         test::CaseName());

// A designer that writes down the data events it is told.
class TRecordingDesigner : public TDataSetDesigner {
public:
  using TDataSetDesigner::TDataSetDesigner;
  std::vector<TDataEvent> Events;
  void DataEvent(TDataEvent Event, intptr_t) override { Events.push_back(Event); }
};

TEST_P(DataSetOnADatabase, DesignerFollowsTheDataSetAndKeepsItClosedWhileDesigning) {
  auto parts = Query("select * from parts order by id");
  parts->Open();
  auto* designer = new TRecordingDesigner(parts.get());
  EXPECT_EQ(parts->Designer(), designer);
  EXPECT_THROW(TDataSetDesigner second(parts.get()), EDatabaseError);
  parts->Next();
  ASSERT_FALSE(designer->Events.empty());
  EXPECT_EQ(designer->Events.back(), deDataSetScroll);

  designer->BeginDesign();
  designer->BeginDesign();
  EXPECT_FALSE(parts->Active());
  EXPECT_TRUE(parts->ControlsDisabled());
  designer->EndDesign();
  EXPECT_FALSE(parts->Active());
  designer->EndDesign();
  EXPECT_TRUE(parts->Active());
  EXPECT_FALSE(parts->ControlsDisabled());
  designer->EndDesign();  // unpaired: nothing to end

  delete designer;
  EXPECT_EQ(parts->Designer(), nullptr);
  // A dataset frees the designer it still has.
  new TDataSetDesigner(parts.get());
  parts.reset();
}


// The store's refusal comes back as an update error that keeps the store's own error, its
// code and the statement; in a batch as well.
TEST_P(DataSetOnADatabase, UpdateErrorsKeepTheStoresErrorAndCode) {
  auto query = Query("select * from parts order by id");
  query->Open();
  query->Append();
  query->FieldByName("id")->SetAsInteger(1);
  query->FieldByName("name")->SetAsString("pin");
  try {
    query->Post();
    FAIL() << "stored";
  } catch (const EUpdateError& e) {
    // SQLite's extended result code of a primary key constraint, PostgreSQL's state of a
    // unique violation.
    EXPECT_EQ(e.ErrorCode(), FDatabase.IsPostgreSQL() ? 23505 : 1555);
    EXPECT_EQ(e.PreviousError(), 0);
    ASSERT_NE(dynamic_cast<const EADOError*>(e.OriginalException()), nullptr);
    EXPECT_EQ(e.OriginalException()->Message(), e.Message());
    EXPECT_TRUE(e.Context().startsWith("insert into")) << e.Context().toStdString();
    const std::unique_ptr<Exception> copy(e.Clone());
    EXPECT_EQ(static_cast<EUpdateError*>(copy.get())->OriginalException(), e.OriginalException());
    EXPECT_TRUE(copy->InheritsFrom("EDatabaseError"));
  }
  query->Cancel();

  query->Close();
  query->SetLockType(ltBatchOptimistic);
  query->Open();
  query->Edit();
  query->FieldByName("name")->SetRequired(false);  // for the table itself to refuse
  query->FieldByName("name")->SetAsVariant(Variant::Null());
  query->Post();
  try {
    query->UpdateBatch();
    FAIL() << "stored";
  } catch (const EUpdateError& e) {
    EXPECT_EQ(e.ErrorCode(), FDatabase.IsPostgreSQL() ? 23502 : 1299);  // not null
    EXPECT_TRUE(e.Context().startsWith("update")) << e.Context().toStdString();
  }
}


// StoreDefs decides whether an ADO dataset's form text holds its field definitions.
TEST(DataSetForms, StoreDefsDecidesWhetherFieldDefinitionsAreWritten) {
  for (const bool store : {false, true}) {
    SCOPED_TRACE(store);
    TADODataSet data(nullptr);
    data.SetName("Parts");
    data.FieldDefs()->Add("name", ftWideString, 20);
    data.SetStoreDefs(store);
    TMemoryStream stream;
    stream.WriteComponent(&data);
    const String text = ObjectBinaryToText(
        QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size())));
    EXPECT_EQ(text.contains("FieldDefs"), store) << text.toStdString();
  }
}

}  // namespace
}  // namespace orv
