#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/contracts_table.h"
#include "core/db/tables/installments_table.h"
#include "core/domain/money.h"
#include "core/domain/result.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;

// The write side of lease contracts. Every operation is one job on the
// database worker that returns a Result; its writes, contract number and
// journal entries commit together or not at all. "Today" and "now" come
// from the database's clock.
class ContractsRepository {
public:
    explicit ContractsRepository(AppDatabase& db) : db_(db) {}

    // Writes an active contract with its unit, primary tenant and whole
    // schedule, and gives its id. An end before the start is refused
    // ({"endDate": "invalidRange"}) before a rent under one minor unit
    // ({"rent": "mustBePositive"}), both before any SQL. A unit held by an
    // active contract over any day of the term is a conflict
    // ("unitAlreadyUnderContract", detail: that contract's number).
    // `vatTreatment` "standard" is 15 %, anything else 0.
    QFuture<Result<QString>> activateNew(const QString& calendar, QDate endDate, const QString& frequency,
                                         const QString& nodeId, Money rent, QDate startDate,
                                         const QString& tenantId, const QString& vatTreatment) const;

    // Replaces an active or expired contract by a new active one over the new
    // term, with the old calendar, frequency, VAT, deposit, units and tenants
    // (the primary first); no rent keeps the old one. The new term is checked
    // as activation checks it, before anything is read or written, and must
    // start after the old end ({"startDate": "startsBeforeCurrentEnd"}): the
    // renewed contract keeps its units until then.
    QFuture<Result<QString>> renew(const QString& id, QDate endDate, std::optional<Money> rent, QDate startDate) const;

    // Ends an active contract on a day of its term: unpaid installments that
    // start later are cancelled, an unpaid one that straddles the day is cut
    // to it and prorated; anything with a payment on it stays as it is.
    QFuture<VoidResult> terminate(const QString& id, std::optional<Money> depositRefunded,
                                  std::optional<Money> depositWithheld, const std::optional<QString>& reason,
                                  QDate terminationDate) const;

    // Marks every live active contract whose end date is before today as
    // expired, with one journal entry each, in one transaction; gives how many.
    QFuture<Result<int>> markExpired() const;

    // The contract with that id, deleted or not; none when there is none.
    std::unique_ptr<LiveQuery<std::optional<Contract>>> watchOne(const QString& id) const;
    // The contract's live installments, cancelled ones included, by seq_no.
    std::unique_ptr<LiveQuery<std::vector<Installment>>> watchInstallments(const QString& contractId) const;
    // How documents address the primary tenant in Arabic ("السيد محمد"); empty without one.
    QFuture<Result<QString>> primaryTenantName(const QString& contractId) const;

private:
    AppDatabase& db_;
};

}  // namespace dv
