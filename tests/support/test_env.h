#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace dv::test {

// How long any wait for a condition (the worker's answer, a list's rows, a
// dialog) may take before the test gives up. It only catches a hang: a backup
// or a restore on a busy two-core machine under the sanitizers has taken more
// than ten seconds, so this is not a speed check (speed targets live in the
// benchmarks).
inline constexpr int kAwaitLimitMs = 60000;

// A folder under the test run's private home; created on first use.
QString tempDir(const QString& name);

// The entries under a folder, at any depth, that match `filters`: their paths
// from `root`, sorted.
QStringList pathsUnder(const QString& root, QDir::Filters filters);

// A file of the source tree, by its path from the repository's root.
QString sourceFile(const QString& relativeToRoot);

// Points fontconfig at the application's shipped fonts alone (before the
// application object exists), so a machine's own fonts never change a result.
void pinShippedFonts();

}  // namespace dv::test

#include <ostream>

// Failed expectations print texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
