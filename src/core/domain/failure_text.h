#pragma once

#include "core/domain/failures.h"

#include <QString>

#include <optional>

namespace dv {

// What a failure means to the user, in the interface language ("The record
// no longer exists"). A conflict's detail (a contract number) is part of it.
QString failureMessage(const AppFailure& failure);

// How every failure is shown: its message with its code beside it,
// "The record no longer exists (DVR-1002)". The code runs left to right
// inside an Arabic line.
QString failureText(const AppFailure& failure);
// A query's failure, if any; an error state without one reads as unexpected.
QString failureText(const std::optional<AppFailure>& failure);

// A screen's own words for a failure with the code beside them, in the same form.
QString withFailureCode(const QString& message, const QString& code);

}  // namespace dv
