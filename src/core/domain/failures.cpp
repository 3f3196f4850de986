/*
 * Turns the failure held in an AppFailure into its code and its message key. Both methods visit
 * the variant with one lambda per alternative, so a new alternative does not compile until it has
 * a branch in each.
 */
#include "core/domain/failures.h"

namespace dv {
namespace {
// Merges the call operators of several lambdas into one overload set, from which std::visit picks
// by the type held. The braces in the calls below deduce Ts without a deduction guide, which needs
// C++20.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
}  // namespace

QString AppFailure::code() const {
    return std::visit(Overloaded{
                          [](const ValidationFailure&) { return QStringLiteral("DVR-1001"); },
                          [](const NotFoundFailure&) { return QStringLiteral("DVR-1002"); },
                          [](const ConflictFailure&) { return QStringLiteral("DVR-1003"); },
                          [](const BackupFailure&) { return QStringLiteral("DVR-2002"); },
                          [](const UnexpectedFailure&) { return QStringLiteral("DVR-9001"); },
                          [](const DatabaseOpenFailure& f) { return databaseProblemCode(f.problem); },
                      },
                      v_);
}

// A conflict brings its own key, so two conflicts can share DVR-1003 and still read differently.
QString AppFailure::messageKey() const {
    return std::visit(Overloaded{
                          [](const ValidationFailure&) { return QStringLiteral("failureValidation"); },
                          [](const NotFoundFailure&) { return QStringLiteral("failureNotFound"); },
                          [](const ConflictFailure& f) { return f.messageKey; },
                          [](const BackupFailure&) { return QStringLiteral("failureBackup"); },
                          [](const UnexpectedFailure&) { return QStringLiteral("failureUnexpected"); },
                          [](const DatabaseOpenFailure&) { return QStringLiteral("failureDatabaseOpen"); },
                      },
                      v_);
}

}  // namespace dv
