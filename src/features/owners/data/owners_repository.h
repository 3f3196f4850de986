#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/owners_table.h"
#include "core/domain/result.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;

// What the owner dialog gives. The name is required; the other texts are
// stored trimmed, an empty one as NULL; the phone in its stored form
// (normalizePhone: digits folded, a Saudi number as +966…).
struct OwnerFields {
    QString name{};
    QString nationalId{};
    QString phone{};
    QString email{};
    QString notes{};
};

// The write side of owners and the plain live list. Exactly one owner is the
// default (the office itself): create never sets the flag, update never
// touches it, deleteOwner refuses it and setDefault moves it.
class OwnersRepository {
public:
    explicit OwnersRepository(AppDatabase& db) : db_(db) {}

    // The new owner's id. A blank name: {"name": "requiredField"}.
    QFuture<Result<QString>> create(const OwnerFields& fields) const;
    // Replaces the five texts. A blank name as in create; an unknown id is
    // NotFoundFailure("owners", id).
    QFuture<VoidResult> update(const QString& id, const OwnerFields& fields) const;
    // Refusals are checked in this order: an unknown id (NotFoundFailure),
    // the default owner {"owner": "ownerIsDefault"}, an owner with a live
    // property {"owner": "ownerHasProperties"}.
    QFuture<VoidResult> deleteOwner(const QString& id) const;
    // Moves the flag to `id` in one transaction; a missing or deleted owner is
    // NotFoundFailure("owners", id) and changes nothing.
    QFuture<VoidResult> setDefault(const QString& id) const;

    // The live owners, the default first, then by name (byte order).
    std::unique_ptr<LiveQuery<std::vector<Owner>>> watchAll() const;

private:
    AppDatabase& db_;
};

// The owners other features pick from (the property dialogs, the reports):
// watchAll, following every write to owners.
std::unique_ptr<LiveQuery<std::vector<Owner>>> ownersStreamProvider(AppDatabase& db);

}  // namespace dv
