// Test fixture: the host database with the library's shared database "Data_Base" attached to the
// user's session, as the library has it after DBSync, so that the business code's data face
// (framework/Dados.h) and its rules run on it without a form.
//
//   class MyRules : public testdb::SharedDatabaseTest {};
//   TEST_F(MyRules, Something) { EXPECT_TRUE(dados::Existe("SELECT 1 FROM DUAL")); }
#pragma once

#include <utility>

#include "db/DBTables.h"
#include "tests/support/db/HostDatabase.h"

namespace testdb {

class SharedDatabaseTest : public HostDatabaseTest {
  protected:
    explicit SharedDatabaseTest(HostDatabaseOptions options = {}) : HostDatabaseTest(std::move(options)) {
        db_->SetDatabaseName("Data_Base");
        db_->SetHandle(&session());
    }
    ~SharedDatabaseTest() override { db_->SetHandle(nullptr); }

  private:
    TOwned<TDatabase> db_ = NewOwned<TDatabase>(nullptr);
};

}  // namespace testdb
