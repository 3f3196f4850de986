#pragma once

#include <QString>

namespace dv::test {

// A folder under the test run's private home; created on first use.
QString tempDir(const QString& name);

// A file of the source tree, by its path from the repository's root.
QString sourceFile(const QString& relativeToRoot);

}  // namespace dv::test

#include <ostream>

// Failed expectations print texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
