#pragma once
// The parts database the dataset tests start from, on each backend.

#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "tests/data/test_databases.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

// A fresh database of each backend with parts and their suppliers.
class PartsDatabase : public testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    ORV_REQUIRE_DATABASE(FDatabase);
    FConnection = std::make_unique<TADOConnection>(nullptr);
    FConnection->SetConnectionString(FDatabase.ConnectionString());
    Run("create table suppliers (id integer primary key, company text)");
    Run("insert into suppliers values (1, 'Acme'), (2, 'Brill')");
    Run("create table parts (id " + FDatabase.AutoKey() +
        ", name text not null, qty bigint, supplier integer)");
    Run("insert into parts (name, qty, supplier) values ('bolt', 5, 1), ('Nut', 7, 2), "
        "('washer', null, 1)");
  }

  void Run(const String& sql) {
    int affected = 0;
    FConnection->Execute(sql, affected);
  }

  std::unique_ptr<TADOQuery> Query(const String& sql) {
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(FConnection.get());
    query->SQL()->SetText(sql);
    return query;
  }

  // Names of the records from the current one on.
  static String Names(TDataSet* dataSet) {
    QStringList names;
    for (; !dataSet->Eof(); dataSet->Next()) names << dataSet->FieldByName("name")->AsString();
    return names.join(u',');
  }

  test::TTestDatabase FDatabase{GetParam()};
  std::unique_ptr<TADOConnection> FConnection;
};

}  // namespace orv::test
