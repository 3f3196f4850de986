#pragma once

#include "core/domain/failures.h"
#include "features/contracts/domain/schedule_generator.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

class AppDatabaseTables;
class DbSession;

// The steps activation and renewal share; both run inside the caller's transaction.

// A conflict when a live contract holds the unit (tenancy_sql.h: an active one,
// or a renewed one until its end) over any day of the term (ISO bounds, both
// inclusive); none otherwise.
std::optional<ConflictFailure> overlapCheck(DbSession& s, const QString& nodeId, const QString& startIso,
                                            const QString& endIso);

struct ActiveContractSpec {
    QString calendar;
    std::int64_t depositMinor = 0;
    std::vector<InstallmentDraft> drafts;
    std::int64_t vatRateBp = 0;
    QString endIso;
    QString frequency;
    QStringList nodeIds;
    std::optional<QString> renewedFromId;
    std::int64_t rentMinor = 0;
    QString startIso;
    QStringList tenantIds;  // the first becomes "primary", the others "co_tenant"
    QString vatTreatment;
};

// Numbers ("C-<year>-0001", the year of today), writes the contract, its unit
// and tenant links and installments, journals "contract_activated" and gives
// the new id.
QString insertActiveContract(DbSession& s, const AppDatabaseTables& t, const ActiveContractSpec& spec);

// The shared checks of a new term, before any SQL: an end before the start
// first, then a rent under one minor unit.
std::optional<ValidationFailure> checkTerm(QDate startDate, QDate endDate, std::optional<std::int64_t> rentMinor);

}  // namespace dv
