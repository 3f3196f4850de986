#pragma once

#include <QString>

namespace dv {

class SqliteConnection;

// The first table or column ("tenants" or "tenants.full_name") that a file at
// schema `version` holds from its creation or upgrade, and that the database
// `schema` of the connection ("main" or an attached name) lacks; empty when
// it holds them all. Later tables and columns are left for the upgrade to
// make; extra ones (the search index) are allowed. Version 1 is what the step
// to version 2 reads: the tables of version 2 but the five that step makes,
// with the type as text and one phone per tenant. Throws DbException for a
// version outside 1 to kCurrentSchemaVersion.
QString missingSchemaPart(SqliteConnection& connection, const QString& schema, int version);

}  // namespace dv
