#pragma once

#include <QString>

class QWidget;

namespace dv {

// The page for a location that matches no route.
QWidget* makeNotFoundPage(const QString& location);
// The page shown instead of everything when the organisation cannot be read
// (wrong key, damaged file): onboarding would offer to start over on top of
// the office's data, so the failure's code is shown instead. Over restored
// data (`restoredData`) a failure that is not the file's own says the
// restored data were kept for the next start.
QWidget* makeOrganizationFailurePage(const QString& failureCode, bool restoredData = false);

}  // namespace dv
