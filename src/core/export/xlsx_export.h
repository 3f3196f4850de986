#pragma once

#include "core/export/export_files.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>

namespace dv {

// A one-sheet workbook: the five package parts, in the order they go into the file.
// A cell that reads as a number (isNumberCell) is written as one; with
// `numericColumns` only in those columns (0-based), every other cell stays text.
QList<std::pair<QString, QByteArray>> xlsxParts(const QStringList& headers, const QList<QStringList>& rows,
                                                bool rightToLeft, const QString& sheetName,
                                                const std::optional<QStringList>& totals,
                                                const std::optional<QSet<int>>& numericColumns = std::nullopt);

// The parts zipped with deflate. Throws std::runtime_error when the ZIP writer fails.
QByteArray xlsxBytes(const QList<std::pair<QString, QByteArray>>& parts);

// A sheet name spreadsheets accept: \ / ? * [ ] : become "_", at most 31 characters,
// "Sheet1" when nothing is left.
QString safeSheetName(const QString& name);

// Writes the workbook to the reports folder and returns the file's path.
// Throws std::runtime_error when the folder, the ZIP or the file cannot be written.
QString exportXlsx(const ExportTarget& target, const QStringList& headers, const QString& baseName,
                   const QList<QStringList>& rows, bool rightToLeft, const QString& sheetName,
                   const std::optional<QStringList>& totals,
                   const std::optional<QSet<int>>& numericColumns = std::nullopt);

}  // namespace dv
