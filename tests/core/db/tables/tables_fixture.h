#pragma once

#include "support/test_env.h"

#include "raw_sqlite.h"

#include "core/db/tables/app_database_tables.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace dv::test {

// Stand-ins for database objects: descriptors only keep and compare the pointer.
inline const AppDatabase* fakeDatabase(int which = 0) {
    static const char objects[2] = {};
    return reinterpret_cast<const AppDatabase*>(&objects[which]);
}

// A new database created from the descriptors, as a new file gets it.
class TablesTest : public ::testing::Test {
protected:
    TablesTest() : tables(fakeDatabase()) {
        for (const QString& statement : tables.allSchemaEntities()) db.exec(statement);
    }

    RawSqlite db;
    AppDatabaseTables tables;
};

}  // namespace dv::test
