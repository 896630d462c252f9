// ms per pass over a table of a million rows, reading three fields of every row: once with
// Qt SQL alone, once through a TADOQuery (the dataset reads every row when it opens), once
// with a control's link following the query (browsing, and reading in blocks), and once from
// a Pascal script walking a TADOQuery.

#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/datasource.h"

#ifdef ORV_BENCH_SCRIPTS
#include "bindings/libraries/binding_libraries.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "source/core/scripter.h"
#endif

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// Also the item count reported per pass, so a benchmark that uses it has to read the whole table
// in each iteration.
constexpr int RowCount = 1000000;

// One database for every benchmark of the run.
struct TBenchData {
  // Declared before Connection because members are destroyed in reverse order: the connection goes
  // first, and only then is the folder with its database file removed.
  QTemporaryDir Folder;
  TADOConnection Connection{nullptr};
  TBenchData() {
    Connection.SetConnectionString("Provider=SQLite;Data Source=" + Folder.filePath("rows.db"));
    int affected = 0;
    Connection.Execute("create table rows (id integer primary key, name text, qty integer)",
                       affected);
    // One transaction spans all the inserts; without it SQLite would commit each of the million
    // rows on its own, and filling the table would take far longer.
    Connection.BeginTrans();
    QSqlQuery insert(QSqlDatabase::database(Connection.SqlConnectionName()));
    insert.prepare("insert into rows (name, qty) values (?, ?)");
    // The id is left out of the insert, so SQLite numbers the rows from 1. For i = 1234 the row is
    // id 1235, name "part 1234", qty 234.
    for (int i = 0; i < RowCount; ++i) {
      insert.bindValue(0, QStringLiteral("part %1").arg(i));
      insert.bindValue(1, i % 1000);
      insert.exec();
    }
    Connection.CommitTrans();
  }
};

// The table is built on the first call and kept until the process ends. Benchmarks call this
// before their timed loop, so the filling is never measured.
TBenchData& Data() {
  static TBenchData data;
  return data;
}

void BM_QtSqlDirect(benchmark::State& state) {
  TBenchData& data = Data();
  for (auto _ : state) {
    QSqlQuery query(QSqlDatabase::database(data.Connection.SqlConnectionName()));
    // Forward-only lets the driver drop rows already passed instead of caching them for backward
    // moves.
    query.setForwardOnly(true);
    query.exec("select id, name, qty from rows");
    int64_t sum = 0;
    qsizetype length = 0;
    while (query.next()) {
      sum += query.value(0).toLongLong() + query.value(2).toLongLong();
      length += query.value(1).toString().size();
    }
    // Handing both totals over keeps the compiler from discarding the reads that produced them.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * RowCount);
}

// Reads the three fields of every row of the open dataset.
void WalkRows(TDataSet& query) {
  // The fields are looked up once, before the loop; each TField then gives the value of whichever
  // record is current, so the name lookup is not paid per row.
  TField* id = query.FieldByName("id");
  TField* name = query.FieldByName("name");
  TField* qty = query.FieldByName("qty");
  int64_t sum = 0;
  qsizetype length = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    sum += id->AsLargeInt() + qty->AsLargeInt();
    length += name->AsString().size();
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(length);
}

void BM_ADOQueryIterate(benchmark::State& state) {
  TBenchData& data = Data();
  for (auto _ : state) {
    // The query lives inside the loop, so a pass includes creating, opening, walking and
    // destroying it.
    TADOQuery query(nullptr);
    query.SetConnection(&data.Connection);
    query.SQL()->SetText("select id, name, qty from rows");
    query.Open();
    WalkRows(query);
  }
  state.SetItemsProcessed(state.iterations() * RowCount);
}

// A control's link: it hears every scroll while browsing.
class TScrollCountingLink : public TDataLink {
public:
  int64_t Scrolls = 0;

protected:
  void DataSetScrolled(int) override { ++Scrolls; }
};

// Argument 1 reads in blocks: the link hears nothing per record.
void BM_ADOQueryIterateLinked(benchmark::State& state) {
  TBenchData& data = Data();
  for (auto _ : state) {
    TADOQuery query(nullptr);
    query.SetConnection(&data.Connection);
    query.SQL()->SetText("select id, name, qty from rows");
    // Source and link are declared after the query, so they are destroyed before it: first the
    // link, then the source, then the dataset they follow.
    TDataSource source(nullptr);
    source.SetDataSet(&query);
    TScrollCountingLink link;
    link.SetDataSource(&source);
    query.Open();
    // With argument 1 the walk runs in blocks of 100; with argument 0 the dataset stays in
    // browsing and the link counts scrolls.
    if (state.range(0)) query.SetBlockReadSize(100);
    WalkRows(query);
    query.SetBlockReadSize(0);
    benchmark::DoNotOptimize(link.Scrolls);
  }
  state.SetItemsProcessed(state.iterations() * RowCount);
}

#ifdef ORV_BENCH_SCRIPTS
// The script makes its own connection from the same connection string. Compilation happens once,
// before the loop, while each Execute connects, opens the query, walks it and frees both objects.
void BM_ScriptIterate(benchmark::State& state) {
  TBenchData& data = Data();
  RegisterPascalScript();
  RegisterRoutineLibraries();
  RegisterBindingLibraries();
  TatScripter scripter(nullptr);
  TStringList lines;
  String connection = data.Connection.ConnectionString();
  // The connection string goes into a quoted Pascal literal, where a quote must be doubled: a
  // folder named a'b becomes a''b. A single one would end the literal early.
  connection.replace(QLatin1String("'"), QLatin1String("''"));
  lines.SetText(
      "uses DB, ADODB;\n"
      "var C: TADOConnection; Q: TADOQuery; Id, Name, Qty: TField; Sum, Len: Int64;\n"
      "begin\n"
      "  C := TADOConnection.Create(nil); C.ConnectionString := '" + connection + "';\n"
      "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
      "  Q.SQL.Text := 'select id, name, qty from rows'; Q.Open;\n"
      "  Id := Q.FieldByName('id'); Name := Q.FieldByName('name');"
      "  Qty := Q.FieldByName('qty');\n"
      "  Sum := 0; Len := 0; Q.First;\n"
      "  while not Q.Eof do begin\n"
      "    Sum := Sum + Id.AsLargeInt + Qty.AsLargeInt;\n"
      "    Len := Len + Length(Name.AsString);\n"
      "    Q.Next;\n"
      "  end;\n"
      "  Q.Free; C.Free;\n"
      "  Result := Sum + Len;\n"
      "end.");
  scripter.CurrentScript()->SetSourceCode(&lines);
  scripter.Compile();
  for (auto _ : state) benchmark::DoNotOptimize(scripter.Execute());
  state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_ScriptIterate)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// The pass count is fixed at three, so the library does not repeat these long passes until its
// minimum time is reached.
BENCHMARK(BM_QtSqlDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ADOQueryIterate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ADOQueryIterateLinked)
    ->ArgName("blockread")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
