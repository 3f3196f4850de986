#pragma once

#include <QString>

namespace dv::test {

// A folder under the test run's private home; created on first use.
QString tempDir(const QString& name);

// The repository's source folder (for fixtures kept beside the tests).
QString sourceDir();

}  // namespace dv::test
