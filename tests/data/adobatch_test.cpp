// Batch updates, clones, seeking, recordset files, datasets of their own rows, catalog schemas,
// the connection's commands and the ADO events, on every backend.

#include "platform/classes/lists.h"
#include "platform/data/fielddefs.h"
#include "platform/data/recordset_file.h"
#include "platform/data/recordset_xml.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/textcodec.h"
#include "tests/case_names.h"
#include "tests/data/parts_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>

using namespace orv;

namespace {

// Works on the parts table of the base fixture, whose rows the tests expect as bolt with 5, Nut
// with 7 and washer with a Null quantity. Stored reads through a query of its own, so it shows
// what the database holds and not what a batch dataset is still holding back.
class ADOBatchTest : public test::PartsDatabase {
protected:
  // Names and quantities of all parts as the database holds them, by id.
  String Stored() {
    auto query = Query("select name, qty from parts order by id");
    query->Open();
    QStringList rows;
    // A Null quantity reads as empty text, which is why the untouched washer appears as "washer="
    // in the expected strings.
    for (; !query->Eof(); query->Next())
      rows << query->FieldByName("name")->AsString() + "=" + query->FieldByName("qty")->AsString();
    return rows.join(u',');
  }

  std::unique_ptr<TADOQuery> BatchQuery() {
    auto query = Query("select * from parts order by id");
    // With this lock type Post and Delete only change the dataset's own records; the table sees
    // them at UpdateBatch.
    query->SetLockType(ltBatchOptimistic);
    query->Open();
    return query;
  }

  // Changes bolt, adds pin and deletes washer, all held back.
  static void ChangeThree(TADOQuery* query) {
    query->First();
    query->Edit();
    query->FieldByName("qty")->SetAsInteger(50);
    query->Post();
    query->Append();
    query->FieldByName("name")->SetAsString("pin");
    query->FieldByName("qty")->SetAsInteger(1);
    query->Post();
    // A failed ASSERT in a helper returns from the helper alone: the Delete is skipped, but the
    // calling test goes on.
    ASSERT_TRUE(query->Locate("name", Variant("washer"), {}));
    query->Delete();
  }
};

// Every TEST_P of this fixture runs once for each backend in the list, so its expectations must
// hold for all of them or branch on the database kind.
INSTANTIATE_TEST_SUITE_P(Backends, ADOBatchTest, testing::ValuesIn(test::kBackends),
                         test::CaseName());

TEST_P(ADOBatchTest, BatchChangesWaitForUpdateBatch) {
  auto query = BatchQuery();
  ChangeThree(query.get());
  // Three posted changes and still the old rows: nothing has reached the table yet.
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=");
  query->First();
  EXPECT_EQ(query->RecordStatus(), TRecordStatusSet{rsModified});
  EXPECT_EQ(query->UpdateStatus(), usModified);
  // Nut lies between the changed bolt and the new pin and was never touched. Last then lands on
  // pin, because the deleted washer no longer has a visible row.
  query->Next();
  EXPECT_EQ(query->RecordStatus(), TRecordStatusSet{rsUnmodified});
  query->Last();
  EXPECT_EQ(query->RecordStatus(), TRecordStatusSet{rsNew});
  EXPECT_EQ(query->UpdateStatus(), usInserted);
  // Only the held records show in the pending group.
  query->SetFilterGroup(fgPendingRecords);
  query->SetFiltered(true);
  query->First();
  // Three changes are held but two names appear, as the deleted washer has no row to show even in
  // this group.
  EXPECT_EQ(Names(query.get()), "bolt,pin");
  query->SetFiltered(false);
  // Sorting, and taking the sort away, keeps what is held.
  query->SetSort("qty DESC");
  query->SetSort("");
  // Bolt, Nut and pin make three; a sort that read the table again would bring back the washer and
  // lose the pin.
  EXPECT_EQ(query->RecordCount(), 3);

  query->UpdateBatch();
  EXPECT_EQ(Stored(), "bolt=50,Nut=7,pin=1");
  query->Last();
  EXPECT_EQ(query->RecordStatus(), TRecordStatusSet{rsUnmodified});
  // The new record has the key the database gave it, so later changes find it.
  EXPECT_FALSE(query->FieldByName("id")->IsNull());
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(2);
  query->Post();
  // arCurrent writes the record under the cursor only, here the pin that was just edited. The
  // write needs the key that the first UpdateBatch brought back for it.
  query->UpdateBatch(arCurrent);
  EXPECT_EQ(Stored(), "bolt=50,Nut=7,pin=2");
}

TEST_P(ADOBatchTest, CancelBatchGivesBackTheValuesAsRead) {
  auto query = BatchQuery();
  ChangeThree(query.get());
  // This edit is left unposted on top of a held one, so the cancel has two layers to undo: 51 in
  // the edit buffer and 50 in the held change. The quantity must come back as 5, the value read
  // from the table, and not as 50.
  query->First();
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(51);
  query->CancelBatch();
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->RecordCount(), 3);
  query->First();
  EXPECT_EQ(Names(query.get()), "bolt,Nut,washer");
  query->First();
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 5);
  EXPECT_EQ(query->RecordStatus(), TRecordStatusSet{rsUnmodified});
  // After the cancel there is nothing left to send, so the table must stay as it was.
  query->UpdateBatch();
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=");
}

TEST_P(ADOBatchTest, CancelBatchOfTheCurrentRecordKeepsTheOthersHeld) {
  auto query = BatchQuery();
  ChangeThree(query.get());
  query->First();
  // Only bolt, the current record, gets its old quantity back. The new pin and the deleted washer
  // stay held until CancelUpdates drops them.
  query->CancelBatch(arCurrent);
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 5);
  query->CancelUpdates();
  // The count is three before CancelUpdates too, with pin in place of washer, so it proves little
  // alone. The UpdateBatch and the stored rows below show that no change was left behind.
  EXPECT_EQ(query->RecordCount(), 3);
  query->UpdateBatch();
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=");
}

// A held insert the table refuses: nothing of the batch is written, everything stays held, and
// the failing record is the conflicting one.
TEST_P(ADOBatchTest, UpdateBatchWritesAllOrNothing) {
  auto query = BatchQuery();
  query->First();
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(50);
  query->Post();
  query->Append();
  query->FieldByName("name")->SetRequired(false);  // for the table itself to refuse
  query->FieldByName("qty")->SetAsInteger(9);  // name is not null in the table
  query->Post();
  // The change to bolt comes first and is valid by itself, yet the stored rows below must lack it,
  // because the refused insert undoes the whole batch.
  EXPECT_THROW(query->UpdateBatch(), EUpdateError);
  // A failed batch has to end its own transaction, or later statements on this connection would
  // run inside it.
  EXPECT_FALSE(FConnection->InTransaction());
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=");
  query->SetFilterGroup(fgConflictingRecords);
  query->SetFiltered(true);
  // The change to bolt is still held as well, but it was not refused, so the conflicting group
  // holds the nameless insert alone.
  EXPECT_EQ(query->RecordCount(), 1);
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 9);
  // Giving the refused record a name is enough to mend the batch. The second UpdateBatch then
  // writes both held changes, and clip comes last in the result since the rows are read in the
  // order of their ids.
  query->Edit();
  query->FieldByName("name")->SetAsString("clip");
  query->Post();
  query->SetFiltered(false);
  query->UpdateBatch();
  EXPECT_EQ(Stored(), "bolt=50,Nut=7,washer=,clip=9");
}

// MaxErrors lets the batch pass over changes the table refuses: those stay held, the others are
// written, and the first refusal is raised; past MaxErrors refusals nothing is written.
TEST_P(ADOBatchTest, UpdateBatchPassesOverRefusedChangesUpToMaxErrors) {
  // Each case holds three changes: an edit of bolt and two nameless inserts, both of which the
  // table refuses. Two refusals exceed a limit of 0 or 1, so nothing is written and all three stay
  // held. A limit of 2 lets both pass, so bolt becomes 50 and the two inserts stay held. With -1
  // the refusals do not stop the batch either.
  const struct {
    int MaxErrors;
    const char* Stored;  // the table after the batch
    int Held;            // records still held back
  } cases[] = {
      {0, "bolt=5,Nut=7,washer=", 3},
      {1, "bolt=5,Nut=7,washer=", 3},
      {2, "bolt=50,Nut=7,washer=", 2},
      {-1, "bolt=50,Nut=7,washer=", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MaxErrors);
    // The cases share one table and the later ones write to it, so each starts by removing added
    // rows and setting bolt back to 5. Without that the case after a written batch would begin
    // with 50.
    Run("delete from parts where name <> 'washer' and name <> 'bolt' and name <> 'Nut'");
    Run("update parts set qty = 5 where name = 'bolt'");
    auto query = BatchQuery();
    query->First();
    query->Edit();
    query->FieldByName("qty")->SetAsInteger(50);
    query->Post();
    query->FieldByName("name")->SetRequired(false);  // for the table itself to refuse
    for (int qty : {8, 9}) {  // name is not null in the table
      query->Append();
      query->FieldByName("qty")->SetAsInteger(qty);
      query->Post();
    }
    // The error is raised even when the limit was not exceeded and bolt has been written, so a
    // caller cannot take the exception to mean that the table is unchanged.
    EXPECT_THROW(query->UpdateBatch(arAll, c.MaxErrors), EUpdateError);
    EXPECT_FALSE(FConnection->InTransaction());
    EXPECT_EQ(Stored(), c.Stored);
    query->SetFilterGroup(fgPendingRecords);
    query->SetFiltered(true);
    EXPECT_EQ(query->RecordCount(), c.Held);
    query->SetFilterGroup(fgConflictingRecords);
    // Two inserts can be refused in one batch, but only the first of them is marked as
    // conflicting.
    EXPECT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 8) << "the first refused is the conflict";
  }
}

// Without a refusal MaxErrors changes nothing: the whole batch is written.
TEST_P(ADOBatchTest, UpdateBatchWithMaxErrorsWritesAWholeGoodBatch) {
  auto query = BatchQuery();
  ChangeThree(query.get());
  query->UpdateBatch(arAll, -1);
  EXPECT_EQ(Stored(), "bolt=50,Nut=7,pin=1");
  query->SetFilterGroup(fgPendingRecords);
  query->SetFiltered(true);
  // Records that have been written are no longer pending, so the group is empty.
  EXPECT_EQ(query->RecordCount(), 0);
}

// A clone's rows read again (Refresh) keep their held changes with them.
TEST_P(ADOBatchTest, HeldChangesOfAClonesRowsSurviveARefresh) {
  auto source = Query("select * from parts order by id");
  source->Open();
  TADODataSet clone(nullptr);
  // The source was opened without the batch lock type; the clone is given its own, so its changes
  // are held even though its rows came from the source.
  clone.Clone(source.get(), ltBatchOptimistic);
  clone.Last();
  clone.Edit();
  clone.FieldByName("qty")->SetAsInteger(4);
  clone.Post();
  clone.Refresh();
  // The cursor is placed on the washer again, so the check does not depend on where Refresh leaves
  // it.
  clone.Last();
  EXPECT_EQ(clone.RecordStatus(), TRecordStatusSet{rsModified});
  // The held change has to be usable after the refresh, not just shown in the record's status: the
  // washer's quantity goes from Null to 4 in the table.
  clone.UpdateBatch();
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=4");
}

TEST_P(ADOBatchTest, CloneWritesWhereTheSourceWouldAndCanBeReadOnly) {
  auto source = Query("select * from parts order by id");
  source->Open();
  // The source stands on Nut, the second record, before it is cloned. The clone later moves to the
  // last record, so a shared cursor would show up as the source standing on washer.
  source->Next();
  TADODataSet clone(nullptr);
  clone.Clone(source.get());
  EXPECT_EQ(clone.RecordCount(), 3);
  // When no lock type is passed the clone is ltOptimistic. Its Post therefore writes at once, and
  // the table shows 3 without an UpdateBatch.
  EXPECT_EQ(clone.LockType(), ltOptimistic);
  clone.Last();
  clone.Edit();
  clone.FieldByName("qty")->SetAsInteger(3);
  clone.Post();
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=3");
  // The source keeps its own cursor and records.
  EXPECT_EQ(source->FieldByName("name")->AsString(), "Nut");
  TADODataSet readOnly(nullptr);
  readOnly.Clone(source.get(), ltReadOnly);
  EXPECT_FALSE(readOnly.CanModify());
  EXPECT_THROW(readOnly.Edit(), EDatabaseError);
}

TEST_P(ADOBatchTest, SeekFindsByTheIndexFields) {
  // By quantity the records now run washer (Null), bolt 5, Nut 7, pin 7, clip 9. The two sevens
  // let the cases tell the first match from the last.
  Run("insert into parts (name, qty, supplier) values ('pin', 7, 2), ('clip', 9, 1)");
  auto query = Query("select * from parts order by id");
  query->Open();
  // Seek takes its key fields from IndexFieldNames, so without them it raises an error and does
  // not merely return false.
  EXPECT_THROW(query->Seek(Variant(7)), EADOError);
  query->SetIndexFieldNames("qty");
  // For key 7, soFirstEQ gives Nut and soLastEQ gives pin. soAfter skips both sevens to reach
  // clip, and soBefore skips them the other way to reach bolt. soAfterEQ with 6 has no equal
  // record and takes the next higher one, Nut. Nothing equals 8 and nothing lies after 9, so those
  // two find nothing.
  struct {
    TSeekOption Option;
    int Key;
    const char* Found;  // nullptr: nothing found
  } const cases[] = {
      {soFirstEQ, 7, "Nut"}, {soLastEQ, 7, "pin"},   {soAfterEQ, 6, "Nut"},
      {soAfter, 7, "clip"},  {soBeforeEQ, 7, "pin"}, {soBefore, 7, "bolt"},
      {soFirstEQ, 8, nullptr}, {soAfter, 9, nullptr},
  };
  for (const auto& c : cases) {
    // Every case starts at the first record, so no result depends on where the seek before it
    // ended.
    query->First();
    const bool found = query->Seek(Variant(c.Key), c.Option);
    EXPECT_EQ(found, c.Found != nullptr) << int(c.Option) << " " << c.Key;
    // A seek that finds nothing leaves the dataset at its end and not on the record it came from.
    if (c.Found)
      EXPECT_EQ(query->FieldByName("name")->AsString(), c.Found) << int(c.Option);
    else
      EXPECT_TRUE(query->Eof());
  }
  // Null is lowest: the washer without a quantity comes before every number.
  EXPECT_TRUE(query->Seek(Variant(5), soBefore));
  EXPECT_EQ(query->FieldByName("name")->AsString(), "washer");
  // With several index fields the key is an array of values in the order of the field names. From
  // supplier 1 and quantity 6, the first record that is not lower is clip, with supplier 1 and
  // quantity 9.
  query->SetIndexFieldNames("supplier;qty");
  const Variant keys[] = {Variant(1), Variant(6)};
  EXPECT_TRUE(query->Seek(VarArrayOf(std::span<const Variant>(keys)), soAfterEQ));
  EXPECT_EQ(query->FieldByName("name")->AsString(), "clip");
}

TEST_P(ADOBatchTest, RecordsetFilesReadBackExactly) {
  // 4294967301 is 2^32 + 5, so a file format that kept only 32 bits would bring it back as 5.
  Run("update parts set qty = 4294967301 where name = 'Nut'");
  // The name joins a letter outside ASCII, a semicolon and both kinds of quote. The doubled single
  // quote is SQL's way to write one, so the expected text at the end has just one.
  Run("update parts set name = 'w\u00e4sher ;''\"' where qty is null");
  QTemporaryDir folder;
  const String file = folder.filePath("parts.rs");
  auto query = Query("select * from parts order by id");
  query->Open();
  query->SaveToFile(file);
  const String unreachable = folder.filePath("no/such/folder/parts.rs");
  // The folder does not exist, so the save has to raise an error and leave no file behind.
  EXPECT_ANY_THROW(query->SaveToFile(unreachable));
  EXPECT_FALSE(QFile::exists(unreachable));

  TADODataSet loaded(nullptr);
  loaded.LoadFromFile(file);
  EXPECT_TRUE(loaded.Active());
  // Rows loaded from a file have no connection, so the edit further down cannot reach the table;
  // the last check still finds the large quantity there.
  EXPECT_EQ(loaded.Connection(), nullptr);
  EXPECT_EQ(loaded.FieldCount(), 4);
  EXPECT_EQ(loaded.RecordCount(), 3);
  // Both datasets are walked in step. Only the query is sent back to its first record, as the
  // loaded one already stands there after loading.
  for (query->First(); !query->Eof(); query->Next(), loaded.Next())
    for (int i = 0; i < 4; ++i) {
      const Variant a = query->Fields()->Fields(i)->Value();
      const Variant b = loaded.Fields()->Fields(i)->Value();
      EXPECT_TRUE(SameStoredValue(a, b)) << VarToStr(a).toStdString();
    }
  loaded.Locate("qty", Variant(static_cast<long long>(4294967301LL)), {});
  EXPECT_EQ(loaded.FieldByName("name")->AsString(), "Nut");
  // Edits stay in the loaded records and go into the next file.
  loaded.Edit();
  loaded.FieldByName("qty")->SetAsInteger(8);
  loaded.Post();
  // This replaces the first file with one in the other format. LoadFromFile is told nothing about
  // the format in either case.
  loaded.SaveToFile(file, pfXML);
  TADODataSet again(nullptr);
  again.LoadFromFile(file);
  // Nut is the second record in id order, so one step from the start reaches the edited row.
  again.Next();
  EXPECT_EQ(again.FieldByName("qty")->AsInteger(), 8);
  EXPECT_EQ(Stored(), QString::fromUtf8("bolt=5,Nut=4294967301,w\u00e4sher ;'\"="));
}

// Both formats of the recordset file: their writer and their reader.
struct TRecordsetFormat {
  const char* Name;
  // The two formats share these signatures, so one test can run the same values through each pair.
  // Read has to take exactly what the Write beside it produces.
  QByteArray (*Write)(const std::vector<TColumnInfo>&, const TRecordStore&);
  TRecordsetContents (*Read)(QByteArrayView);
};
constexpr TRecordsetFormat kRecordsetFormats[] = {{"binary", WriteRecordset, ReadRecordset},
                                                  {"XML", WriteRecordsetXml, ReadRecordsetXml}};

TEST(RecordsetFile, ValuesOfEveryKindComeBackInBothFormats) {
  std::vector<TColumnInfo> columns(1);
  columns[0].Name = "v";
  // A Variant column lets a single column carry values of every kind. It is marked as required
  // although the list holds Null: the record store does not enforce the flag, and the test wants
  // to see it come back.
  columns[0].DataType = ftVariant;
  columns[0].Required = true;
  TRecordStore records;
  records.Reset(1);
  // Many of these values sit where a format may lose something: the largest unsigned 64-bit
  // number, negative zero, infinity, a float beside a double, and bytes that begin with zero. The
  // text is hard on XML in particular. A lone surrogate and the character 1 are not allowed in it,
  // "]]>" ends a CDATA section, parsers turn a carriage return and line feed into a line feed, and
  // text of blanks alone is easily dropped.
  const Variant values[] = {Variant(),       Variant::Null(),   Variant(true),
                            Variant(short(-2)), Variant(-5),    Variant(static_cast<long long>(-1)),
                            Variant(static_cast<unsigned long long>(~0ULL)), Variant(1.5f),
                            Variant(0.1),    Variant::FromDate(45000.25), Variant(Currency{-12345}),
                            Variant(String(QChar(0xD800))), Variant::FromString("ansi", varString),
                            BytesToVariant(QByteArray("\0\1\2", 3)), Variant(3.4028235e38f),
                            Variant(-0.0), Variant(std::numeric_limits<double>::infinity()),
                            Variant(String("a\r\nb\tc\x01 <&>]]>")), Variant(String(" \n ")),
                            Variant::FromString("wide", varOleStr), Variant(String())};
  // Append returns the start of the new row's values, and as the row has one column the assignment
  // fills it completely.
  for (const Variant& value : values) *records.Append() = value;
  for (const TRecordsetFormat& format : kRecordsetFormats) {
    SCOPED_TRACE(format.Name);
    const TRecordsetContents back = format.Read(format.Write(columns, records));
    ASSERT_EQ(back.Columns.size(), 1u);
    EXPECT_EQ(back.Columns[0].Name, "v");
    EXPECT_TRUE(back.Columns[0].Required);
    ASSERT_EQ(back.Records.Count(), int(std::size(values)));
    for (int i = 0; i < back.Records.Count(); ++i) {
      // The kind is compared apart from the value, so that text of kind varString cannot come back
      // as varOleStr, or a short as an int, without being noticed.
      EXPECT_EQ(back.Records.Values(i)[0].VType(), values[i].VType()) << i;
      EXPECT_TRUE(SameStoredValue(back.Records.Values(i)[0], values[i])) << i;
    }
  }
}

// A dataset saved as XML is XML, and reads back with its field definitions and its rows:
// Nulls, blobs, dates and decimals among them.
TEST(RecordsetFile, DataSetsRoundTripThroughXml) {
  TADODataSet dataSet(nullptr);
  dataSet.FieldDefs()->Add("name", ftWideString, 20, true);
  dataSet.FieldDefs()->Add("picture", ftBlob);
  dataSet.FieldDefs()->Add("made", ftDateTime);
  dataSet.FieldDefs()->Add("price", ftFMTBcd, 2);
  dataSet.CreateDataSet();
  dataSet.Append();
  dataSet.FieldByName("name")->SetAsString(QString::fromUtf8("r\u00e4d\n\"1\""));
  // The length of 7 takes in the literal's closing zero, so the blob has one zero byte inside and
  // one at its end. Code that treated it as a C string would stop after four bytes.
  dataSet.FieldByName("picture")->SetAsBytes(QByteArray("\x89PNG\0\xff", 7));
  // The fraction .75 stands for 18:00, so losing the time of day would show. It is also exact in
  // binary, which lets the test compare with plain equality after the trip through text.
  dataSet.FieldByName("made")->SetAsDateTime(45123.75);
  dataSet.FieldByName("price")->SetAsString("12.34");
  dataSet.Post();
  // The second row sets just the required name; its other three fields stay Null for the check at
  // the end.
  dataSet.Append();
  dataSet.FieldByName("name")->SetAsString("empty");
  dataSet.Post();
  QTemporaryDir folder;
  const String file = folder.filePath("parts.xml");
  dataSet.SaveToFile(file, pfXML);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Without this check a save that ignored pfXML would still pass, because the reader accepts the
  // binary format too.
  EXPECT_TRUE(saved.readAll().startsWith("<?xml")) << "not XML";

  TADODataSet loaded(nullptr);
  loaded.LoadFromFile(file);
  ASSERT_EQ(loaded.FieldCount(), 4);
  const TFieldDef* name = loaded.FieldDefs()->Find("name");
  EXPECT_EQ(name->DataType(), ftWideString);
  EXPECT_EQ(name->Size(), 20);
  EXPECT_TRUE(name->Required());
  EXPECT_EQ(loaded.FieldDefs()->Find("picture")->DataType(), ftBlob);
  EXPECT_EQ(loaded.FieldDefs()->Find("made")->DataType(), ftDateTime);
  EXPECT_EQ(loaded.FieldDefs()->Find("price")->DataType(), ftFMTBcd);
  ASSERT_EQ(loaded.RecordCount(), 2);
  EXPECT_EQ(loaded.FieldByName("name")->AsString(), QString::fromUtf8("r\u00e4d\n\"1\""));
  EXPECT_EQ(loaded.FieldByName("picture")->AsBytes(), QByteArray("\x89PNG\0\xff", 7));
  EXPECT_EQ(loaded.FieldByName("made")->AsDateTime(), 45123.75);
  EXPECT_EQ(loaded.FieldByName("price")->AsString(), "12.34");
  loaded.Next();
  // Null has to stay apart from an empty blob, a zero date and a price of 0.
  for (const char* field : {"picture", "made", "price"})
    EXPECT_TRUE(loaded.FieldByName(field)->IsNull()) << field;
  // The binary file of the same rows loads as well: the reader tells the formats apart.
  loaded.SaveToFile(file);
  TADODataSet again(nullptr);
  again.LoadFromFile(file);
  EXPECT_EQ(again.RecordCount(), 2);
}

TEST(RecordsetFile, DamagedXmlIsRefused) {
  // In order: no text, an unclosed root, another version, another root, no columns element, an
  // unknown field type, missing column attributes, a value without a column, a byte of 256 where
  // 255 is the highest, a row short of a value, a malformed blob, a document type declaration, a
  // second root, and stray text between elements. Each must raise EADOError and not give a partial
  // result.
  const char* const cases[] = {
      "",
      "<recordset version=\"1\"><columns/>",
      "<recordset version=\"2\"><columns/><rows/></recordset>",
      "<other/>",
      "<recordset version=\"1\"><rows/></recordset>",
      "<recordset version=\"1\"><columns><column name=\"a\" type=\"ftNothing\" size=\"0\" "
      "precision=\"0\" required=\"0\" readonly=\"0\"/></columns><rows/></recordset>",
      "<recordset version=\"1\"><columns><column name=\"a\" type=\"ftInteger\"/></columns>"
      "<rows/></recordset>",
      "<recordset version=\"1\"><columns/><rows><row><v t=\"null\"/></row></rows></recordset>",
      "<recordset version=\"1\"><columns><column name=\"a\" type=\"ftInteger\" size=\"0\" "
      "precision=\"0\" required=\"0\" readonly=\"0\"/></columns><rows><row><v t=\"byte\">"
      "256</v></row></rows></recordset>",
      "<recordset version=\"1\"><columns><column name=\"a\" type=\"ftInteger\" size=\"0\" "
      "precision=\"0\" required=\"0\" readonly=\"0\"/></columns><rows><row></row></rows>"
      "</recordset>",
      "<recordset version=\"1\"><columns><column name=\"a\" type=\"ftBlob\" size=\"0\" "
      "precision=\"0\" required=\"0\" readonly=\"0\"/></columns><rows><row><v t=\"bytes\">"
      "!!</v></row></rows></recordset>",
      "<!DOCTYPE r [<!ENTITY e \"x\">]><recordset version=\"1\"><columns/><rows/></recordset>",
      "<recordset version=\"1\"><columns/><rows/></recordset><recordset/>",
      "<recordset version=\"1\"><columns/>text<rows/></recordset>",
  };
  for (const char* text : cases)
    EXPECT_THROW(ReadRecordsetXml(QByteArray(text)), EADOError) << text;
  // A document without columns or rows is valid, so the refusals above are due to the damage and
  // not to the lack of data.
  EXPECT_EQ(ReadRecordsetXml(QByteArray("<recordset version=\"1\"><columns/><rows/></recordset>"))
                .Records.Count(),
            0);
}

TEST(RecordsetFile, DamagedFilesAreRefused) {
  std::vector<TColumnInfo> columns(2);
  columns[0].Name = "a";
  columns[0].DataType = ftInteger;
  columns[1].Name = "b";
  columns[1].DataType = ftWideString;
  TRecordStore records;
  records.Reset(2);
  Variant* row = records.Append();
  row[0] = Variant(1);
  row[1] = Variant(String("x"));
  const QByteArray good = WriteRecordset(columns, records);
  // Each damaged version starts as a copy of the good bytes. QByteArray copies on write, so the
  // good bytes stay intact for the final check.
  QByteArray badSignature = good;
  badSignature[0] = 'X';
  QByteArray hugeCount = good;
  hugeCount[8] = char(0xFF);
  hugeCount[11] = char(0x7F);
  QByteArray badKind = good;
  // The position is counted from the end of the file and so depends on the size of the row's
  // values, 1 and "x". Whoever changes that row has to work out this offset again.
  badKind[badKind.size() - 19] = char(0x42);  // the first value's kind
  // The cuts leave 0 bytes, 5 bytes and all but the last byte, and one case has a byte too many:
  // the reader has to refuse leftover data as well as missing data.
  const QByteArray cases[] = {QByteArray(), good.left(5), good.left(good.size() - 1),
                              good + "x", badSignature, hugeCount, badKind};
  for (const QByteArray& bytes : cases)
    EXPECT_THROW(ReadRecordset(bytes), EADOError) << bytes.toHex().toStdString();
  EXPECT_EQ(ReadRecordset(good).Records.Count(), 1);
}

TEST(ADODataSetOwnRows, CreateDataSetFromDefinitionsKeepsEditsInMemory) {
  TADODataSet dataSet(nullptr);
  // Without field definitions there is nothing to build a record from, so the call is refused.
  EXPECT_THROW(dataSet.CreateDataSet(), EDatabaseError);
  dataSet.FieldDefs()->Add("name", ftWideString, 20);
  dataSet.FieldDefs()->Add("qty", ftInteger);
  dataSet.CreateDataSet();
  EXPECT_TRUE(dataSet.Active());
  EXPECT_TRUE(dataSet.IsEmpty());
  // This makes p0 with 0, p1 with 10 and p2 with 20. Deleting the first leaves the cursor on p1.
  for (int i = 0; i < 3; ++i) {
    dataSet.Append();
    dataSet.FieldByName("name")->SetAsString(QStringLiteral("p%1").arg(i));
    dataSet.FieldByName("qty")->SetAsInteger(i * 10);
    dataSet.Post();
  }
  dataSet.First();
  dataSet.Delete();
  EXPECT_EQ(dataSet.RecordCount(), 2);
  dataSet.SetSort("qty DESC");
  // Sorting reorders the records but keeps the current one current: the cursor is still on p1,
  // although p2 now comes first.
  EXPECT_EQ(dataSet.FieldByName("name")->AsString(), "p1");
  dataSet.First();
  EXPECT_EQ(dataSet.FieldByName("name")->AsString(), "p2");
  // Its rows go with it when it closes.
  dataSet.Close();
  // These rows came from no command, so once Close has dropped them there is nothing to open the
  // dataset from.
  EXPECT_THROW(dataSet.Open(), EDatabaseError);
}

TEST_P(ADOBatchTest, OpenSchemaListsTheCatalog) {
  Run("create index parts_by_name on parts (name)");
  TADODataSet schema(nullptr);
  // The same dataset receives each schema in turn, so every OpenSchema call replaces the columns
  // and rows of the one before.
  FConnection->OpenSchema(siTables, Variant(), Variant(), &schema);
  EXPECT_TRUE(schema.Locate("TABLE_NAME", Variant("parts"), {}));
  EXPECT_EQ(schema.FieldByName("TABLE_TYPE")->AsString(), "TABLE");
  // Restrictions go by position: the third value is the table name, and the empty ones before it
  // restrict nothing. The upper-case name must still match the table parts.
  const Variant onlyParts[] = {Variant(), Variant(), Variant("PARTS")};
  const Variant restriction = VarArrayOf(std::span<const Variant>(onlyParts));
  FConnection->OpenSchema(siColumns, restriction, Variant(), &schema);
  QStringList names;
  for (; !schema.Eof(); schema.Next()) names << schema.FieldByName("COLUMN_NAME")->AsString();
  EXPECT_EQ(names.join(u','), "id,name,qty,supplier");
  FConnection->OpenSchema(siPrimaryKeys, restriction, Variant(), &schema);
  EXPECT_EQ(schema.RecordCount(), 1);
  EXPECT_EQ(schema.FieldByName("COLUMN_NAME")->AsString(), "id");
  FConnection->OpenSchema(siIndexes, restriction, Variant(), &schema);
  EXPECT_TRUE(schema.Locate("INDEX_NAME", Variant("parts_by_name"), {}));
  EXPECT_EQ(schema.FieldByName("COLUMN_NAME")->AsString(), "name");
  // A try block is used here because EXPECT_THROW would check the type of the exception but not
  // its message, which has to name the schema asked for.
  try {
    FConnection->OpenSchema(siAsserts, Variant(), Variant(), &schema);
    FAIL() << "no error";
  } catch (const EADOError& e) {
    EXPECT_EQ(e.Message(), "Schema siAsserts is not supported here");
  }
}

// Foreign keys, the catalog and the schema are schemas the stores give.
TEST_P(ADOBatchTest, OpenSchemaListsForeignKeysCatalogsAndSchemata) {
  Run("create table orders (id integer primary key, part integer references parts (id), "
      "amount integer)");
  TADODataSet schema(nullptr);
  FConnection->OpenSchema(siForeignKeys, Variant(), Variant(), &schema);
  // There is no restriction, so the count of one also says that the fixture's own tables have no
  // foreign keys. It is an ASSERT because the lines below read that row.
  ASSERT_EQ(schema.RecordCount(), 1);
  EXPECT_EQ(schema.FieldByName("PK_TABLE_NAME")->AsString(), "parts");
  EXPECT_EQ(schema.FieldByName("PK_COLUMN_NAME")->AsString(), "id");
  EXPECT_EQ(schema.FieldByName("FK_TABLE_NAME")->AsString(), "orders");
  EXPECT_EQ(schema.FieldByName("FK_COLUMN_NAME")->AsString(), "part");
  // Columns of a key are numbered from 1, not from 0.
  EXPECT_EQ(schema.FieldByName("ORDINAL")->AsInteger(), 1);
  FConnection->OpenSchema(siCatalogs, Variant(), Variant(), &schema);
  EXPECT_EQ(schema.RecordCount(), 1);
  EXPECT_FALSE(schema.FieldByName("CATALOG_NAME")->AsString().isEmpty());
  FConnection->OpenSchema(siSchemata, Variant(), Variant(), &schema);
  EXPECT_EQ(schema.FieldByName("SCHEMA_NAME")->AsString(),
            FDatabase.IsPostgreSQL() ? "public" : "");
}

// PostgreSQL gives its functions' parameters and its check constraints; SQLite has no
// procedures, and its check constraints are read from the texts that made its tables.
TEST_P(ADOBatchTest, OpenSchemaListsProcedureParametersAndCheckConstraints) {
  Run("create table stock (id integer primary key, qty integer constraint qty_positive "
      "check (qty > 0))");
  TADODataSet schema(nullptr);
  if (!FDatabase.IsPostgreSQL()) {
    FConnection->OpenSchema(siProcedureParameters, Variant(), Variant(), &schema);
    // A schema with nothing to list still opens as an empty dataset, unlike siAsserts, which
    // raises an error.
    EXPECT_TRUE(schema.Active());
    EXPECT_EQ(schema.RecordCount(), 0);
    // This table is built to mislead a simple text search. The word check appears inside a string
    // and inside a remark, a column is itself named constraint in brackets, names contain blanks,
    // and one clause has nested parentheses.
    Run("create table \"odd check\" (a text check (a <> 'check (x)' /* check (y) */), "
        "b integer, [constraint] integer, constraint \"b small\" check ((b) < 10), "
        "check (b <> [constraint]))");
    FConnection->OpenSchema(siCheckConstraints, Variant(), Variant(), &schema);
    QStringList checks;
    for (; !schema.Eof(); schema.Next())
      checks << schema.FieldByName("TABLE_NAME")->AsString() + "|" +
                    schema.FieldByName("CONSTRAINT_NAME")->AsString() + "|" +
                    schema.FieldByName("CHECK_CLAUSE")->AsString();
    // Only the four real constraints are listed. Unnamed ones have an empty name between the bars,
    // and each clause keeps its outer parentheses and even the remark as written. The column named
    // constraint neither starts a constraint nor lends its name to one.
    EXPECT_EQ(checks.join(u','),
              "odd check||(a <> 'check (x)' /* check (y) */),odd check|b small|((b) < 10),"
              "odd check||(b <> [constraint]),stock|qty_positive|(qty > 0)");
    // What follows creates functions, which only the PostgreSQL runs can do.
    return;
  }
  // The three functions cover different shapes: named parameters of each direction, an unnamed
  // argument with a plain result, and a single parameter that goes both ways.
  Run("create function scaled(amount integer, inout factor integer, out total integer) "
      "language sql as 'select factor, amount * factor'");
  Run("create function twice(integer) returns integer language sql as 'select $1 * 2'");
  Run("create function doubled(inout amount integer) language sql as 'select amount * 2'");
  // PostgreSQL stores the unquoted name in lower case, so the upper-case restriction has to match
  // without regard to case.
  const Variant byName[] = {Variant(), Variant(), Variant("SCALED")};
  FConnection->OpenSchema(siProcedureParameters, VarArrayOf(std::span<const Variant>(byName)),
                          Variant(), &schema);
  QStringList params;
  for (; !schema.Eof(); schema.Next())
    params << schema.FieldByName("PARAMETER_NAME")->AsString() + ":" +
                  schema.FieldByName("ORDINAL_POSITION")->AsString() + ":" +
                  schema.FieldByName("PARAMETER_TYPE")->AsString() + ":" +
                  schema.FieldByName("TYPE_NAME")->AsString();
  // Each entry reads name, position, direction and type. Directions are 1 for in, 2 for inout and
  // 3 for out; the plain result checked next has 4.
  EXPECT_EQ(params.join(u','), "amount:1:1:integer,factor:2:2:integer,total:3:3:integer");
  // A function's result is its parameter of ordinal 0; an unnamed argument has no name.
  const Variant twice[] = {Variant(), Variant(), Variant("twice")};
  FConnection->OpenSchema(siProcedureParameters, VarArrayOf(std::span<const Variant>(twice)),
                          Variant(), &schema);
  // One row is the result and the other the argument. The result comes first because its position
  // is 0.
  ASSERT_EQ(schema.RecordCount(), 2);
  EXPECT_EQ(schema.FieldByName("PARAMETER_TYPE")->AsInteger(), 4);
  EXPECT_EQ(schema.FieldByName("ORDINAL_POSITION")->AsInteger(), 0);
  schema.Next();
  EXPECT_TRUE(schema.FieldByName("PARAMETER_NAME")->IsNull());
  EXPECT_EQ(schema.FieldByName("PARAMETER_TYPE")->AsInteger(), 1);
  // A result that output parameters make up is theirs alone.
  const Variant doubled[] = {Variant(), Variant(), Variant("doubled")};
  FConnection->OpenSchema(siProcedureParameters, VarArrayOf(std::span<const Variant>(doubled)),
                          Variant(), &schema);
  // The function does return an integer, but that is the inout parameter itself, so a second row
  // for the result would list it twice.
  ASSERT_EQ(schema.RecordCount(), 1);
  EXPECT_EQ(schema.FieldByName("PARAMETER_TYPE")->AsInteger(), 2);

  FConnection->OpenSchema(siCheckConstraints, Variant(), Variant(), &schema);
  ASSERT_TRUE(schema.Locate("CONSTRAINT_NAME", Variant("qty_positive"), {}));
  // PostgreSQL writes the expression out again with parentheses of its own, so the clause has two
  // pairs where the SQLite one has the single pair of the source.
  EXPECT_EQ(schema.FieldByName("CHECK_CLAUSE")->AsString(), "((qty > 0))");
  EXPECT_EQ(schema.FieldByName("TABLE_NAME")->AsString(), "stock");
  EXPECT_EQ(schema.FieldByName("CONSTRAINT_SCHEMA")->AsString(), "public");
}

TEST(ADOConnectionCommands, CommandsFollowTheirConnection) {
  // The connection is on the heap so that it can be destroyed before the commands that point to
  // it.
  auto connection = std::make_unique<TADOConnection>(nullptr);
  TADOCommand first(nullptr), second(nullptr);
  first.SetConnection(connection.get());
  second.SetConnection(connection.get());
  EXPECT_EQ(connection->CommandCount(), 2);
  EXPECT_EQ(connection->Commands(1), &second);
  EXPECT_THROW(connection->Commands(2), EListError);
  {
    // The third command is destroyed at the end of this block while still attached, and has to
    // take itself off the connection's list. The count of 1 after the first is detached would be 2
    // if it had stayed.
    TADOCommand third(nullptr);
    third.SetConnection(connection.get());
    EXPECT_EQ(connection->CommandCount(), 3);
  }
  first.SetConnection(nullptr);
  EXPECT_EQ(connection->CommandCount(), 1);
  EXPECT_EQ(connection->Commands(0), &second);
  // A dying connection clears the pointer in the commands still attached, or the second one would
  // keep a dangling pointer.
  connection.reset();
  EXPECT_EQ(second.Connection(), nullptr);
}

// Records what the ADO events were told, and answers with the status set.
struct TADOEvents : TObject {
  QStringList Log;
  // The handlers that run before a change hand this back as their status, so setting it to
  // esCancel refuses whatever comes next. Disconnect, End, Progress and the handlers for finished
  // changes only write to the log.
  TEventStatus Answer = esOK;
  // Its arguments are references, so a test can read what the connection is about to open with or
  // replace it.
  std::function<void(String&, String&, String&)> Connecting;
  void WillConnect(TADOConnection*, String& Text, String& User, String& Password,
                   TConnectOption&, TEventStatus& Status) {
    if (Connecting) Connecting(Text, User, Password);
    Log << "connect";
    Status = Answer;
  }
  void Disconnect(TADOConnection*, TEventStatus&) { Log << "disconnect"; }
  void Move(TCustomADODataSet*, TEventReason Reason, TEventStatus& Status) {
    Log << QStringLiteral("move %1").arg(int(Reason));
    Status = Answer;
  }
  void Recordset(TCustomADODataSet*, TEventReason Reason, TEventStatus& Status) {
    Log << QStringLiteral("recordset %1").arg(int(Reason));
    Status = Answer;
  }
  void Record(TCustomADODataSet*, TEventReason Reason, int Count, TEventStatus& Status) {
    Log << QStringLiteral("record %1 %2").arg(int(Reason)).arg(Count);
    Status = Answer;
  }
  void Field(TCustomADODataSet*, int Count, Variant& Fields, TEventStatus& Status) {
    // The first element of Fields is the name of the field, which gives entries such as "field 1
    // qty".
    Log << QStringLiteral("field %1 %2").arg(Count).arg(VarToStr(Fields.GetElement({0})));
    Status = Answer;
  }
  void End(TCustomADODataSet*, bool&, TEventStatus&) { Log << "end"; }
  void MoveDone(TCustomADODataSet*, TEventReason Reason, TEventStatus&) {
    Log << QStringLiteral("moved %1").arg(int(Reason));
  }
  void RecordsetDone(TCustomADODataSet*, TEventReason Reason, TEventStatus&) {
    Log << QStringLiteral("recordset done %1").arg(int(Reason));
  }
  void RecordDone(TCustomADODataSet*, TEventReason Reason, int Count, TEventStatus&) {
    Log << QStringLiteral("record done %1 %2").arg(int(Reason)).arg(Count);
  }
  void FieldDone(TCustomADODataSet* DataSet, int Count, const Variant& Fields, TEventStatus&) {
    // The value is read from the dataset and not from the event, so the entry shows that the new
    // value is already in place when the handler runs.
    const String name = VarToStr(Fields.GetElement({0}));
    Log << QStringLiteral("field done %1 %2 %3")
               .arg(Count)
               .arg(name, DataSet->FieldByName(name)->AsString());
  }
  void Fetched(TCustomADODataSet* DataSet, TEventStatus&) {
    Log << QStringLiteral("fetched %1").arg(DataSet->RecordCount());
  }
  void Created(TCustomADODataSet*) { Log << "created"; }
  void Progress(TCustomADODataSet*, int Progress, int Max, TEventStatus&) {
    Log << QStringLiteral("progress %1/%2").arg(Progress).arg(Max);
  }
};

TEST_P(ADOBatchTest, ConnectionEventsSeeAndChangeTheOpen) {
  TADOEvents events;
  TADOConnection connection(nullptr);
  connection.SetConnectionString(FDatabase.ConnectionString());
  connection.OnWillConnect = Bind<&TADOEvents::WillConnect>(&events);
  connection.OnDisconnect = Bind<&TADOEvents::Disconnect>(&events);
  events.Answer = esCancel;
  try {
    connection.Open();
    FAIL() << "not cancelled";
  } catch (const EADOError& e) {
    EXPECT_EQ(e.Message(), "Operation was cancelled");
  }
  EXPECT_FALSE(connection.Connected());
  events.Answer = esOK;
  String seen;
  events.Connecting = [&](String& Text, String&, String&) { seen = Text; };
  connection.Open();
  connection.Close();
  EXPECT_EQ(seen, FDatabase.ConnectionString());
  // The cancelled open logs a connect but no disconnect, since it never got as far as a
  // connection.
  EXPECT_EQ(events.Log.join(u','), "connect,connect,disconnect");
  // What the handler leaves is what the connection opens with.
  events.Connecting = [](String&, String& User, String&) { User = "nobody-here"; };
  // An unknown user makes PostgreSQL refuse the connection, which proves the changed name was
  // used. SQLite has no users, so the check would mean nothing there.
  if (FDatabase.IsPostgreSQL()) {
    EXPECT_THROW(connection.Open(), EDatabaseError);
  }
}

TEST_P(ADOBatchTest, RecordsetEventsComeBeforeWhatTheyAnnounce) {
  TADOEvents events;
  auto query = Query("select * from parts order by id");
  query->OnWillMove = Bind<&TADOEvents::Move>(&events);
  query->OnWillChangeRecordset = Bind<&TADOEvents::Recordset>(&events);
  query->OnWillChangeRecord = Bind<&TADOEvents::Record>(&events);
  query->OnWillChangeField = Bind<&TADOEvents::Field>(&events);
  query->OnEndOfRecordset = Bind<&TADOEvents::End>(&events);
  query->OnFetchProgress = Bind<&TADOEvents::Progress>(&events);
  query->Open();
  query->Next();
  query->Prior();
  query->Last();
  query->Next();
  query->First();
  // From bolt this lands on washer, so the quantity of 1 goes to the washer and is still there in
  // the last check of the test.
  query->MoveBy(2);
  query->Edit();
  query->FieldByName("qty")->SetAsInteger(1);
  query->Post();
  query->Append();
  query->FieldByName("name")->SetAsString("pin");
  query->Post();
  query->Delete();
  query->Requery();
  query->Close();
  // Moves are logged as 12 for Next, 13 for Prior, 14 for Last, 11 for First and 9 for MoveBy;
  // records as 2 for a change, 0 for an insert and 1 for a delete. Opening logs no move. Edit and
  // Append log nothing themselves: the entries come from setting a field and from Post. Requery
  // logs recordset 6, fetches again and moves to the first record, and Close logs recordset 8.
  EXPECT_EQ(events.Log.join(u','),
            "progress 3/3,move 12,move 13,move 14,move 12,end,move 11,move 9,field 1 qty,"
            "record 2 1,field 1 name,record 0 1,record 1 1,recordset 6,progress 3/3,move 11,"
            "recordset 8");

  // The reports of what went through follow it.
  events.Log.clear();
  query->OnMoveComplete = Bind<&TADOEvents::MoveDone>(&events);
  query->OnRecordsetChangeComplete = Bind<&TADOEvents::RecordsetDone>(&events);
  query->OnRecordChangeComplete = Bind<&TADOEvents::RecordDone>(&events);
  query->OnFieldChangeComplete = Bind<&TADOEvents::FieldDone>(&events);
  query->OnFetchComplete = Bind<&TADOEvents::Fetched>(&events);
  query->OnRecordsetCreate = Bind<&TADOEvents::Created>(&events);
  query->OnWillChangeField = {};
  query->OnFetchProgress = {};
  query->Open();
  query->Next();
  query->Edit();
  // Nut already has 7, so this edit leaves the table as it was, and it shows that the events come
  // even when the value stays the same.
  query->FieldByName("qty")->SetAsInteger(7);
  query->Post();
  query->Append();
  query->FieldByName("name")->SetAsString("peg");
  query->Post();
  query->Delete();
  query->Requery();
  query->Close();
  // Each announcement is followed by its report, and for Requery the pair encloses everything it
  // causes: recordset 6, the new records, the move to the first one, and only then recordset done
  // 6.
  EXPECT_EQ(events.Log.join(u',').toStdString(),
            "created,fetched 3,move 12,moved 12,field done 1 qty 7,record 2 1,record done 2 1,"
            "field done 1 name peg,record 0 1,record done 0 1,record 1 1,record done 1 1,"
            "recordset 6,created,fetched 3,move 11,moved 11,recordset done 6,recordset 8,"
            "recordset done 8");
  query->OnMoveComplete = {};
  query->OnRecordsetChangeComplete = {};
  query->OnRecordChangeComplete = {};
  query->OnFieldChangeComplete = {};
  query->OnFetchComplete = {};
  query->OnRecordsetCreate = {};
  query->OnWillChangeField = Bind<&TADOEvents::Field>(&events);

  // A cancelled move, field change or post leaves things as they were.
  events.Log.clear();
  query->Open();
  // From here each handler that is asked beforehand refuses, and the refused call raises EADOError
  // instead of quietly doing nothing.
  events.Answer = esCancel;
  EXPECT_THROW(query->Next(), EADOError);
  EXPECT_EQ(query->RecNo(), 1);
  query->Edit();
  EXPECT_THROW(query->FieldByName("qty")->SetAsInteger(99), EADOError);
  EXPECT_EQ(query->FieldByName("qty")->AsInteger(), 5);
  EXPECT_THROW(query->Post(), EADOError);
  // A refused Post keeps the dataset in edit mode with the edit pending, so the test has to call
  // Cancel before it tries to close.
  EXPECT_EQ(query->State(), dsEdit);
  query->Cancel();
  EXPECT_THROW(query->Close(), EADOError);
  EXPECT_TRUE(query->Active());
  // Freeing the dataset closes it whatever the handler says.
  query.reset();
  EXPECT_EQ(Stored(), "bolt=5,Nut=7,washer=1");
}

// A handler of OnEndOfRecordset that adds records and says MoreData has the move go on into
// them; esCancel stops the move.
TEST_P(ADOBatchTest, EndOfRecordsetTakesMoreDataAndCancel) {
  struct TEnd : TObject {
    bool Add = false;
    TEventStatus Answer = esOK;
    void End(TCustomADODataSet* DataSet, bool& MoreData, TEventStatus& Status) {
      // Add is cleared as it is read, so the handler adds one record per request. If it stayed
      // set, every later move to the end would append another pin.
      if (std::exchange(Add, false)) {
        DataSet->Append();
        DataSet->FieldByName("name")->SetAsString("pin");
        DataSet->Post();
        MoreData = true;
      }
      Status = Answer;
    }
  } end;
  auto query = Query("select * from parts order by id");
  query->OnEndOfRecordset = Bind<&TEnd::End>(&end);
  query->Open();
  const int records = query->RecordCount();
  query->Last();
  query->Next();
  EXPECT_TRUE(query->Eof()) << "no more data";
  end.Add = true;
  // The query already stands at its end, yet Next raises the event again. The handler appends pin
  // and sets MoreData, so the cursor comes to rest on that new record, one past the old count.
  query->Next();
  EXPECT_FALSE(query->Eof());
  EXPECT_EQ(query->RecNo(), records + 1);
  EXPECT_EQ(query->FieldByName("name")->AsString(), QStringLiteral("pin"));
  end.Answer = esCancel;
  // Pin is the last record, so this move reaches the end once more. Add is clear by now and
  // nothing is appended; the refusal alone turns the move into an error.
  EXPECT_THROW(query->Next(), EADOError);
}

}  // namespace
