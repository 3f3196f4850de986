#pragma once

#include "core/domain/database_problem.h"

#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace dv {

// The closed family of failures a business operation can end with. Each is a
// plain value; AppFailure holds exactly one of them.

struct ValidationFailure {
    // field name -> error key, e.g. {"name": "requiredField"}; one entry in practice
    QMap<QString, QString> fieldErrors;

    static ValidationFailure of(const QString& field, const QString& errorKey) {
        return {{{field, errorKey}}};
    }
    bool operator==(const ValidationFailure&) const = default;
};

struct NotFoundFailure {
    QString table;  // SQL name of the table that was searched
    QString id;
    bool operator==(const NotFoundFailure&) const = default;
};

struct ConflictFailure {
    QString messageKey;             // e.g. "unitAlreadyUnderContract"
    std::optional<QString> detail;  // e.g. the blocking contract's number
    bool operator==(const ConflictFailure&) const = default;
};

struct BackupFailure {
    QString detail;  // error text, a line feed, then the trace
    bool operator==(const BackupFailure&) const = default;
};

struct UnexpectedFailure {
    bool operator==(const UnexpectedFailure&) const = default;
};

class AppFailure {
public:
    using Variant = std::variant<ValidationFailure, NotFoundFailure, ConflictFailure,
                                 BackupFailure, UnexpectedFailure, DatabaseOpenFailure>;

    AppFailure(ValidationFailure f) : v_(std::move(f)) {}
    AppFailure(NotFoundFailure f) : v_(std::move(f)) {}
    AppFailure(ConflictFailure f) : v_(std::move(f)) {}
    AppFailure(BackupFailure f) : v_(std::move(f)) {}
    AppFailure(UnexpectedFailure f) : v_(f) {}
    AppFailure(DatabaseOpenFailure f) : v_(f) {}

    // The stable code users see and logs record, e.g. "DVR-1003".
    QString code() const;
    // The kind of failure; a ConflictFailure's own key.
    QString messageKey() const;

    template <typename F>
    bool is() const { return std::holds_alternative<F>(v_); }
    template <typename F>
    const F* as() const { return std::get_if<F>(&v_); }

    const Variant& variant() const { return v_; }
    bool operator==(const AppFailure&) const = default;

private:
    Variant v_;
};

}  // namespace dv
