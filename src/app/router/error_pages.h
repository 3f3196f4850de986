#pragma once

#include <QString>

class QWidget;

namespace dv {

// The page for a location that matches no route.
QWidget* makeNotFoundPage(const QString& location);
// The page shown instead of everything when the organisation cannot be read
// (wrong key, damaged file): onboarding would offer to start over on top of
// the office's data, so the failure's code is shown instead.
QWidget* makeOrganizationFailurePage(const QString& failureCode);

}  // namespace dv
