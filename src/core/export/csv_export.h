#pragma once

#include "core/export/export_files.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace dv {

// The CSV bytes of a table: UTF-8 with a byte-order mark, "\n" between lines and none
// after the last. Text that a spreadsheet would run as a formula gets a leading "'".
QByteArray csvBytes(const QStringList& headers, const QList<QStringList>& rows,
                    const std::optional<QStringList>& totals);

// Writes the table to the reports folder and returns the file's path.
// Throws std::runtime_error when the folder or the file cannot be written.
QString exportCsv(const ExportTarget& target, const QStringList& headers, const QString& baseName,
                  const QList<QStringList>& rows, const std::optional<QStringList>& totals);

}  // namespace dv
