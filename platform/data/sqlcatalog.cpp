#include "platform/data/sqlcatalog.h"

#include "platform/data/sqlclient.h"

#include "platform/data/sqlvalues.h"

#include <QRegularExpression>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace orv {

TSqlDialect SqlDialect(const sql::TSqlConnection* Db) {
  return Db ? Db->Dialect() : TSqlDialect::sdOther;
}

// With double quotes, main.my"t comes out as "main"."my""t". Every dot splits the name, even one
// between quotes, because quotes in the name are plain characters here.
String QuoteIdentifier(const sql::TSqlConnection* Db, const String& Name) {
  QChar quote = u'"';
  if (SqlDialect(Db) == TSqlDialect::sdOther && Db) {
    // ODBC drivers tell their quote character; the driver quotes a plain name with it.
    const String sample = Db->EscapeTableName(QStringLiteral("a"));
    if (sample.size() != 3 || sample[0] != sample[2]) return Name;
    quote = sample[0];
  }
  // Doubling comes before the split and the outer quotes; done later, it would double the
  // enclosing quotes too.
  const String doubled = String(Name).replace(quote, String(2, quote));
  QStringList parts = doubled.split(u'.');
  for (String& part : parts) part = quote + part + quote;
  return parts.join(u'.');
}

namespace {

// The first word of a declared type, upper case: "DECIMAL(10,2)" gives DECIMAL.
String TypeWord(const String& Declared) {
  // The match stops at the first character that is neither a letter nor an underscore; without a
  // match the captured text, and so the word, is empty.
  static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z_]+)"));
  return word.match(Declared).captured(1).toUpper();
}

}  // namespace

// The order of the tests decides for names that fit several: INT is looked for first, so "FLOATING
// POINT" gives ftLargeint although it also holds FLOA. The names compared as whole words come
// last.
TFieldType SqliteDeclaredFieldType(const String& Declared) {
  const String type = Declared.toUpper();
  if (type.trimmed().isEmpty()) return ftUnknown;
  if (type.contains(QLatin1String("INT"))) {
    // The narrow integer names keep their range, with UNSIGNED the unsigned one.
    const bool isUnsigned = type.contains(QLatin1String("UNSIGNED"));
    if (type.contains(QLatin1String("TINYINT"))) return isUnsigned ? ftByte : ftShortint;
    if (type.contains(QLatin1String("SMALLINT")) || type.startsWith(QLatin1String("INT2")))
      return isUnsigned ? ftWord : ftSmallint;
    // "INT UNSIGNED" gives ftLongWord; "UNSIGNED BIG INT" goes on to ftLargeint, as do plain INT
    // and INTEGER.
    if (isUnsigned && !type.contains(QLatin1String("BIG"))) return ftLongWord;
    return ftLargeint;
  }
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
      type.contains(QLatin1String("TEXT")))
    return ftWideString;
  if (type.contains(QLatin1String("BLOB"))) return ftBlob;
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
      type.contains(QLatin1String("DOUB")))
    return ftFloat;
  // From here the whole first word counts, since a search within the text would find DATE in
  // DATETIME and TIME in TIMESTAMP. "TIMESTAMP WITH TIME ZONE" gives TIMESTAMP and so ftDateTime.
  const String word = TypeWord(type);
  if (word == u"DATETIME" || word == u"TIMESTAMP") return ftDateTime;
  if (word == u"DATE") return ftDate;
  if (word == u"TIME") return ftTime;
  if (word == u"DECIMAL" || word == u"NUMERIC" || word == u"MONEY") return ftFMTBcd;
  if (word == u"BOOLEAN" || word == u"BOOL") return ftBoolean;
  return ftUnknown;
}

// The keys are the numbers that PQftype and atttypid report. A type created in the database has a
// number of its own and ends in ftUnknown, which TableColumns turns into ftWideString.
TFieldType PostgreSQLFieldType(int TypeId) {
  switch (TypeId) {
    case 16: return ftBoolean;
    case 17: return ftBlob;
    case 20: return ftLargeint;
    case 21: return ftSmallint;
    case 23: return ftInteger;
    case 26: return ftLargeint;
    case 700: return db::ftSingle;
    case 701: return ftFloat;
    case 1082: return ftDate;
    case 1083: return ftTime;
    case 1114: return ftDateTime;
    case 1184: return ftTimeStampOffset;
    case 1700: return ftFMTBcd;
    case 2950: return ftGuid;
    default: return ftUnknown;
  }
}

TFieldType QtFieldType(int MetaTypeId) {
  switch (MetaTypeId) {
    case QMetaType::Int: return ftInteger;
    // A 32-bit unsigned value can reach 4294967295, past the range of ftInteger, so it takes the
    // wider type.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Short:
    case QMetaType::UShort: return ftSmallint;
    case QMetaType::Double:
    case QMetaType::Float: return ftFloat;
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftWideString;
  }
}

namespace {

void SqliteColumns(sqlite3_stmt* AStatement, std::vector<TResultColumn>& AColumns) {
  // The library and its functions are looked up once, at the first call. That call already has a
  // live statement from the driver, so the library is loaded by then; whatever the lookup gives,
  // null included, is kept for the process.
  static void* const library = LoadedClientLibrary(ORV_SQLITE_LIBRARY);
  static auto* const count = ClientEntry<decltype(sqlite3_column_count)>(library, "sqlite3_column_count");
  static auto* const declared =
      ClientEntry<decltype(sqlite3_column_decltype)>(library, "sqlite3_column_decltype");
  static auto* const table =
      ClientEntry<decltype(sqlite3_column_table_name)>(library, "sqlite3_column_table_name");
  static auto* const origin =
      ClientEntry<decltype(sqlite3_column_origin_name)>(library, "sqlite3_column_origin_name");
  // SQLite has the table and origin name functions only when built with column metadata. Without
  // any one of the four the list stays empty, rather than half filled.
  if (!count || !declared || !table || !origin) return;
  // SQLite returns null for a column that is an expression, which becomes an empty string.
  // fromUtf8 copies the text, so the column does not depend on the statement's memory.
  const auto text = [](const char* s) { return s ? QString::fromUtf8(s) : String(); };
  for (int i = 0; i < count(AStatement); ++i) {
    TResultColumn column;
    column.DeclaredType = text(declared(AStatement, i));
    column.Table = text(table(AStatement, i));
    column.Column = text(origin(AStatement, i));
    AColumns.push_back(std::move(column));
  }
}

void PostgresColumns(const PGresult* AResult, std::vector<TResultColumn>& AColumns) {
  static void* const library = LoadedClientLibrary(ORV_PQ_LIBRARY);
  static auto* const fields = ClientEntry<decltype(PQnfields)>(library, "PQnfields");
  static auto* const type = ClientEntry<decltype(PQftype)>(library, "PQftype");
  static auto* const modifier = ClientEntry<decltype(PQfmod)>(library, "PQfmod");
  static auto* const table = ClientEntry<decltype(PQftable)>(library, "PQftable");
  static auto* const tableColumn = ClientEntry<decltype(PQftablecol)>(library, "PQftablecol");
  // All five functions must be there before any is called; otherwise no column is reported.
  if (!fields || !type || !modifier || !table || !tableColumn) return;
  for (int i = 0; i < fields(AResult); ++i) {
    TResultColumn column;
    column.TypeId = int(type(AResult, i));
    column.TypeModifier = modifier(AResult, i);
    // PQftable gives 0 for a column that is not a plain reference to a table column, and
    // ResolveResultOrigins passes over those.
    column.TableId = table(AResult, i);
    column.TableColumn = tableColumn(AResult, i);
    AColumns.push_back(std::move(column));
  }
}

}  // namespace

std::vector<TResultColumn> ResultColumns(const sql::TSqlQuery& Query) {
  std::vector<TResultColumn> columns;
  QByteArray type;
  // The handle is untyped, so the type name that comes with it decides the cast. A name that
  // matches neither client library leaves the list empty, and nothing is read through the handle.
  void* handle = Query.ResultHandle(type);
  if (!handle) return columns;
  if (type == "sqlite3_stmt*")
    SqliteColumns(static_cast<sqlite3_stmt*>(handle), columns);
  else if (type == "pg_result*")  // Qt names it by its struct
    PostgresColumns(static_cast<const PGresult*>(handle), columns);
  return columns;
}

// Works in three passes: gather the distinct table numbers, ask the catalog for each, then write
// the names back. Three result columns from two tables thus cost two queries.
void ResolveResultOrigins(sql::TSqlConnection& Db, std::vector<TResultColumn>& Columns) {
  // The names of each table's columns by number, asked once per table.
  std::map<unsigned, std::pair<String, std::map<int, String>>> tables;
  for (const TResultColumn& column : Columns)
    if (column.TableId != 0) tables[column.TableId];
  // Results without table numbers, such as SQLite's or those made of expressions only, end here
  // without a query.
  if (tables.empty()) return;
  const std::unique_ptr<sql::TSqlQuery> query(Db.NewQuery());
  for (auto& [id, table] : tables) {
    // The unsigned id is widened to long long so that numbers above 2147483647 stay positive on
    // their way to the oid cast. The condition on attnum leaves out the system columns, whose
    // numbers are negative.
    ExecuteBound(*query,
                 QStringLiteral("select c.relname, a.attnum, a.attname from pg_class c"
                                " join pg_attribute a on a.attrelid = c.oid"
                                " where c.oid = ?::oid and a.attnum > 0"),
                 {Variant(static_cast<long long>(id))});
    while (query->Next()) {
      table.first = query->Value(0).toString();
      table.second[query->Value(1).toInt()] = query->Value(2).toString();
    }
  }
  for (TResultColumn& column : Columns) {
    if (column.TableId == 0) continue;
    const auto& table = tables[column.TableId];
    const auto name = table.second.find(column.TableColumn);
    // A column the catalog did not list, such as a system column, keeps both its names empty.
    if (name == table.second.end()) continue;
    column.Table = table.first;
    column.Column = name->second;
  }
}

// "NUMERIC(8)" gives 8, but 0 with Scale: the second group matched nothing, and toInt makes 0 of
// an empty text. A number too large for int gives 0 as well.
int DeclaredSize(const String& Declared, bool Scale) {
  static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
  const QRegularExpressionMatch match = size.match(Declared);
  return match.hasMatch() ? match.captured(Scale ? 2 : 1).toInt() : 0;
}

namespace {

// Runs a catalog query with its values bound; its rows are read by the caller.
std::unique_ptr<sql::TSqlQuery> Catalog(sql::TSqlConnection& Db, const char* Text,
                                        const std::vector<Variant>& Values) {
  std::unique_ptr<sql::TSqlQuery> query(Db.NewQuery());
  // Qt wants forward-only mode set before the statement runs; it lets the driver avoid keeping
  // rows already passed, and the callers here only step forward.
  query->SetForwardOnly(true);
  ExecuteBound(*query, QString::fromLatin1(Text), Values);
  return query;
}

// A PostgreSQL table found by its name, quoted as one identifier, so that the server reads it
// as the identifier it is.
Variant RegClass(const sql::TSqlConnection& Db, const String& Table) {
  // The result is a value to bind for to_regclass, which parses its text as SQL would. Unquoted,
  // Orders would be folded to orders and miss a table created as "Orders".
  return Variant(QuoteIdentifier(&Db, Table));
}

}  // namespace

// A type the mapping does not know becomes ftWideString, so no column leaves here as ftUnknown.
std::vector<TTableColumn> TableColumns(sql::TSqlConnection& Db, const String& Table) {
  std::vector<TTableColumn> columns;
  switch (Db.Dialect()) {
    case TSqlDialect::sdSQLite: {
      const auto query = Catalog(
          Db, "select name, type, \"notnull\", dflt_value is not null from pragma_table_info(?)",
          {Variant(Table)});
      while (query->Next()) {
        const String declared = query->Value(1).toString();
        TTableColumn column;
        column.Name = query->Value(0).toString();
        column.DataType = SqliteDeclaredFieldType(declared);
        if (column.DataType == ftUnknown) column.DataType = ftWideString;
        // Needs DataType to be settled first: "DECIMAL(10,2)" is ftFMTBcd and gives its scale, 2,
        // while "VARCHAR(20)" gives 20.
        column.Size = DeclaredSize(declared, column.DataType == ftFMTBcd);
        column.Required = query->Value(2).toBool();
        column.HasDefault = query->Value(3).toBool();
        columns.push_back(std::move(column));
      }
      break;
    }
    case TSqlDialect::sdPostgreSQL: {
      // Dropped columns keep their row in pg_attribute, hence the test on attisdropped. Identity
      // and generated columns count as having a default, since the server fills them in. For an
      // unknown table to_regclass gives null, which equals no attrelid, so no rows come back.
      const auto query = Catalog(
          Db,
          "select a.attname, a.atttypid::int, a.atttypmod, a.attnotnull,"
          " a.atthasdef or a.attidentity <> '' or a.attgenerated <> '' from pg_attribute a"
          " where a.attrelid = to_regclass(?::text) and a.attnum > 0 and not a.attisdropped"
          " order by a.attnum",
          {RegClass(Db, Table)});
      while (query->Next()) {
        TTableColumn column;
        column.Name = query->Value(0).toString();
        const int type = query->Value(1).toInt();
        const int modifier = query->Value(2).toInt();
        column.DataType = PostgreSQLFieldType(type);
        if (column.DataType == ftUnknown) column.DataType = ftWideString;
        // PostgreSQL stores these modifiers 4 higher than the value, and -1 when none was
        // declared: varchar(20) has 24, and 24 - 4 = 20.
        if (modifier >= 4 && column.DataType == ftWideString) column.Size = modifier - 4;
        // A numeric's modifier holds the precision above the low 16 bits and the scale in them:
        // numeric(10,2) has 10 * 65536 + 2 + 4 = 655366, which gives 655362 after the subtraction
        // and 2 after the mask.
        if (modifier >= 4 && column.DataType == ftFMTBcd) column.Size = (modifier - 4) & 0xFFFF;
        column.Required = query->Value(3).toBool();
        column.HasDefault = query->Value(4).toBool();
        columns.push_back(std::move(column));
      }
      break;
    }
    case TSqlDialect::sdOther: {
      // ODBC asks its catalog functions, which take the name as a value.
      for (const sql::TSqlField& field : Db.Record(Table)) {
        TTableColumn column;
        column.Name = field.Name;
        column.DataType = QtFieldType(field.MetaTypeId);
        // The driver's -1 for an unknown length becomes 0, the mark for unknown in TTableColumn.
        column.Size = column.DataType == ftWideString ? std::max(0, field.Length) : 0;
        column.Required = field.Required;
        columns.push_back(std::move(column));
      }
      break;
    }
  }
  return columns;
}

TTableIndex PrimaryKey(sql::TSqlConnection& Db, const String& Table) {
  TTableIndex key;
  key.Unique = true;
  switch (Db.Dialect()) {
    case TSqlDialect::sdSQLite: {
      // pk is the column's place in the key, counted from 1, and 0 outside it. For primary key (b,
      // a) the order is b, a, whatever the order in the table. The key's Name stays empty here.
      const auto query = Catalog(
          Db, "select name from pragma_table_info(?) where pk > 0 order by pk", {Variant(Table)});
      while (query->Next()) key.Fields << query->Value(0).toString();
      break;
    }
    case TSqlDialect::sdPostgreSQL: {
      // indkey is an array of column numbers in key order; "with ordinality" adds each one's place
      // as n, so sorting by n keeps the key order through the joins.
      const auto query = Catalog(
          Db,
          "select i.relname, a.attname from pg_index x join pg_class i on i.oid = x.indexrelid"
          " join lateral unnest(x.indkey) with ordinality k(attnum, n) on true"
          " join pg_attribute a on a.attrelid = x.indrelid and a.attnum = k.attnum"
          " where x.indrelid = to_regclass(?::text) and x.indisprimary order by k.n",
          {RegClass(Db, Table)});
      while (query->Next()) {
        // Each row repeats the same index name, because a table has at most one primary key.
        key.Name = query->Value(0).toString();
        key.Fields << query->Value(1).toString();
      }
      break;
    }
    case TSqlDialect::sdOther: {
      sql::TSqlIndex primary = Db.PrimaryIndex(Table);
      key.Name = primary.Name;
      key.Fields = std::move(primary.Fields);
      break;
    }
  }
  return key;
}

std::vector<TTableIndex> TableIndexes(sql::TSqlConnection& Db, const String& Table) {
  std::vector<TTableIndex> indexes;
  switch (Db.Dialect()) {
    case TSqlDialect::sdSQLite: {
      const auto list =
          Catalog(Db, "select name, \"unique\" from pragma_index_list(?)", {Variant(Table)});
      // The whole list is read before the columns of any index are asked for, so the two kinds of
      // query do not overlap on the connection.
      while (list->Next())
        indexes.push_back({list->Value(0).toString(), {}, list->Value(1).toInt() != 0});
      for (TTableIndex& index : indexes) {
        const auto info = Catalog(Db, "select name from pragma_index_info(?) order by seqno",
                                 {Variant(index.Name)});
        while (info->Next()) index.Fields << info->Value(0).toString();
      }
      break;
    }
    case TSqlDialect::sdPostgreSQL: {
      const auto query = Catalog(
          Db,
          "select i.relname, x.indisunique, a.attname from pg_index x"
          " join pg_class i on i.oid = x.indexrelid"
          " join lateral unnest(x.indkey) with ordinality k(attnum, n) on true"
          " join pg_attribute a on a.attrelid = x.indrelid and a.attnum = k.attnum"
          " where x.indrelid = to_regclass(?::text) and not x.indisprimary"
          " order by i.relname, k.n",
          {RegClass(Db, Table)});
      while (query->Next()) {
        // The rows come one per index column, sorted by index name, so a new name starts a new
        // entry. Rows (ix_a, x), (ix_a, y), (ix_b, z) give ix_a with x and y, then ix_b with z.
        // Without that sort an index could be split into several entries.
        if (indexes.empty() || indexes.back().Name != query->Value(0).toString())
          indexes.push_back({query->Value(0).toString(), {}, query->Value(1).toBool()});
        indexes.back().Fields << query->Value(2).toString();
      }
      break;
    }
    // TSqlConnection offers only the primary index, so for other databases the list is empty.
    case TSqlDialect::sdOther: break;
  }
  return indexes;
}

// Scans forward instead of back from the end, since only then is it known whether a "--" stands
// inside quotes. "select 1; -- done" gives "select 1", and "a; b;" gives "a; b": an inner
// semicolon stays because end moves past it with the b. A text of comments alone gives an empty
// string.
String WithoutTrailingComments(const String& Sql) {
  const qsizetype n = Sql.size();
  qsizetype end = 0;  // just after the last character that belongs to a statement
  for (qsizetype i = 0; i < n;) {
    const QChar c = Sql[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      qsizetype j = i + 1;
      while (j < n && Sql[j] != close) ++j;
      // An unclosed quote runs j up to n, and the minimum keeps end within the text. A doubled
      // quote, as in 'it''s', reads as two quoted texts side by side, with the same end.
      i = end = std::min(j + 1, n);
    } else if (c == u'-' && i + 1 < n && Sql[i + 1] == u'-') {
      const qsizetype eol = Sql.indexOf(u'\n', i);
      // Comments move i but not end, so they are cut unless something of a statement follows them.
      i = eol < 0 ? n : eol;
    } else if (c == u'/' && i + 1 < n && Sql[i + 1] == u'*') {
      const qsizetype close = Sql.indexOf(QStringLiteral("*/"), i + 2);
      i = close < 0 ? n : close + 2;
    } else {
      if (!c.isSpace() && c != u';') end = i + 1;
      ++i;
    }
  }
  return Sql.left(end);
}

// Walks the text word by word and remembers the last two words before each check. In "a int
// constraint pos check (a > 0)" they are constraint and pos, so the result is the name pos with
// the clause "(a > 0)".
std::vector<TCheckClause> SqliteCheckClauses(const String& Sql) {
  std::vector<TCheckClause> checks;
  String previous, beforePrevious;  // the last two words, unquoted
  const qsizetype size = Sql.size();
  qsizetype i = 0;
  // The end of the quoted text or comment at i, or i itself when none starts there.
  const auto skipQuoted = [&](qsizetype at) {
    const QChar c = Sql[at];
    if (c == u'-' && at + 1 < size && Sql[at + 1] == u'-') {
      const qsizetype end = Sql.indexOf(u'\n', at);
      return end < 0 ? size : end + 1;
    }
    if (c == u'/' && at + 1 < size && Sql[at + 1] == u'*') {
      const qsizetype end = Sql.indexOf(QLatin1String("*/"), at + 2);
      return end < 0 ? size : end + 2;
    }
    const QChar close = c == u'[' ? QChar(u']') : c;
    if (c != u'\'' && c != u'"' && c != u'`' && c != u'[') return at;
    qsizetype end = at + 1;
    while (end < size) {
      if (Sql[end] == close) {
        // Brackets have no doubled form: the first closing bracket ends the name.
        if (close != u']' && end + 1 < size && Sql[end + 1] == close) {
          end += 2;  // a doubled quote stands for itself
          continue;
        }
        return end + 1;
      }
      ++end;
    }
    return size;
  };
  while (i < size) {
    const qsizetype skipped = skipQuoted(i);
    if (skipped != i) {
      const QChar quote = Sql[i];
      // A quoted identifier counts as a word, so it can be a constraint's name, but it is never
      // compared with "check": a column called "check" starts no clause. Comments leave the
      // remembered words alone.
      if (quote == u'"' || quote == u'`' || quote == u'[') {
        beforePrevious = previous;
        previous = Sql.mid(i + 1, skipped - i - 2);
      }
      i = skipped;
      continue;
    }
    if (!Sql[i].isLetterOrNumber() && Sql[i] != u'_') {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < size && (Sql[end].isLetterOrNumber() || Sql[end] == u'_')) ++end;
    const String word = Sql.mid(i, end - i);
    i = end;
    if (word.compare(QLatin1String("check"), Qt::CaseInsensitive) != 0) {
      beforePrevious = previous;
      previous = word;
      continue;
    }
    while (i < size && Sql[i].isSpace()) ++i;
    // Without a parenthesis after it the word is no constraint, and the scan goes on from here.
    if (i >= size || Sql[i] != u'(') continue;
    const qsizetype start = i;
    int depth = 0;
    while (i < size) {
      // Quoted texts and comments are stepped over whole, so the parenthesis in check (a <> ')')
      // does not change the depth. For (a in (1, 2)) the depth goes 1, 2, 1, 0, and the loop stops
      // on the last one.
      const qsizetype after = skipQuoted(i);
      if (after != i) {
        i = after;
        continue;
      }
      if (Sql[i] == u'(') ++depth;
      if (Sql[i] == u')' && --depth == 0) break;
      ++i;
    }
    if (i >= size) break;  // unbalanced: no clause to give
    // Steps past the closing parenthesis, so that the clause taken from start includes both outer
    // ones.
    ++i;
    const bool named =
        beforePrevious.compare(QLatin1String("constraint"), Qt::CaseInsensitive) == 0;
    checks.push_back({named ? previous : String(), Sql.mid(start, i - start)});
    // Forgetting the words keeps a name from passing to the next check: in "constraint p check (a
    // > 0) check (b > 0)" the second one would otherwise be named p too.
    previous.clear();
    beforePrevious.clear();
  }
  return checks;
}

}  // namespace orv
