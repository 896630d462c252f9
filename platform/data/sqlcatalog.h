#pragma once
// What a database tells about its tables and about the columns of a command's result. Names go
// into the catalog queries as bound values, or into SQL text quoted as identifiers: never as they
// stand, so that a crafted table name cannot run statements of its own.

#include "platform/data/fields.h"
#include "platform/data/sql_support.h"
#include "platform/rtl/types.h"

#include <QStringList>

#include <vector>

namespace orv {

// sdOther without a connection.
TSqlDialect SqlDialect(const sql::TSqlConnection* Db);

// The name as the driver's quoted identifiers: in its quotes, an embedded quote doubled, and a
// dot between a schema and a table name quoted part by part. Quotes already around the name
// are part of the name. Without a connection, in double quotes.
String QuoteIdentifier(const sql::TSqlConnection* Db, const String& Name);

// The field type of a SQLite declared column type, by SQLite's own rules for the names (any
// name with "INT" holds integers, "REAL", "FLOA" or "DOUB" floats, "CHAR", "CLOB" or "TEXT"
// text) and the date, time, decimal and Boolean names it leaves to the application; ftUnknown
// for no type.
TFieldType SqliteDeclaredFieldType(const String& Declared);
// The number in parentheses after a type name (the 20 of "VARCHAR(20)", with Scale the 2 of
// "DECIMAL(10,2)"); 0 without one.
int DeclaredSize(const String& Declared, bool Scale = false);
// The field type of a PostgreSQL column type (its type number); ftUnknown for types read as text.
TFieldType PostgreSQLFieldType(int TypeId);

// The field type of the kind of value Qt reads (a QMetaType number); text for the others.
TFieldType QtFieldType(int MetaTypeId);

// One column of a command's result, as far as the database tells it.
struct TResultColumn {
  String DeclaredType;   // SQLite: the declared type of the column read; empty for expressions
  int TypeId = 0;        // PostgreSQL: the type number
  int TypeModifier = -1; // PostgreSQL: the type's modifier (numeric precision and scale)
  // The table and the column the result column reads unchanged; empty for expressions.
  String Table, Column;
  // PostgreSQL names them by number until ResolveResultOrigins.
  unsigned TableId = 0;
  int TableColumn = 0;
};
// Asked right after the statement ran, before its rows are read; empty where the driver does
// not tell.
std::vector<TResultColumn> ResultColumns(const sql::TSqlQuery& Query);
// Fills in the names of the tables and columns the database gave by number. Runs a catalog
// query: only once the rows are read.
void ResolveResultOrigins(sql::TSqlConnection& Db, std::vector<TResultColumn>& Columns);

// A column of a table.
struct TTableColumn {
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;  // characters of a text column, or decimals of a decimal one; 0 when unknown
  bool Required = false;
  bool HasDefault = false;  // the store fills it in when an insert leaves it out
};
// The columns of the table in their order; none when there is no such table.
std::vector<TTableColumn> TableColumns(sql::TSqlConnection& Db, const String& Table);

struct TTableIndex {
  String Name;
  QStringList Fields;
  bool Unique = false;
};
// The primary key (its name and columns in key order); no columns when the table has none.
TTableIndex PrimaryKey(sql::TSqlConnection& Db, const String& Table);
// The other indexes of the table.
std::vector<TTableIndex> TableIndexes(sql::TSqlConnection& Db, const String& Table);

// A check constraint as SQLite keeps it: in the text that made the table.
struct TCheckClause {
  String Name;  // empty for a check without CONSTRAINT name
  String Clause;
};
// The check constraints of such a text in their order. Quoted texts and comments are
// skipped; a check's clause is its parenthesized text, as written.
std::vector<TCheckClause> SqliteCheckClauses(const String& Sql);

// The text without the comments, blanks and semicolons after its last statement, which some
// drivers take for a second statement.
String WithoutTrailingComments(const String& Sql);

}  // namespace orv
