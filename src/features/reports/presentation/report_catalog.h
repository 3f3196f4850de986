#pragma once

#include "features/reports/domain/report_data.h"
#include "features/reports/domain/report_kind.h"
#include "ui/icons/dv_icons.h"

#include <QSet>
#include <QStringList>

namespace dv {

// How a report shows: its title, icon, rail group, column headers and the
// columns that hold numbers (aligned to the end, numbers in Excel). Texts
// are in the current language.
QString reportTitle(ReportKind kind);
DvIcon reportIcon(ReportKind kind);
bool isFinancialReport(ReportKind kind);
QStringList reportHeaders(ReportKind kind);
QSet<int> reportNumericColumns(ReportKind kind);
// The columns read whole (dates, phones, identity, receipt and contract numbers):
// never cut; short of room the other texts give way, then the table scrolls sideways.
QSet<int> reportWholeColumns(ReportKind kind);
// The names (tenants, payees, properties, units): they give way after the other
// texts, with an ellipsis and their tooltip.
QSet<int> reportNameColumns(ReportKind kind);
// Of those, the record numbers: told apart by their end, so a cut one gives way in its middle.
QSet<int> reportCodeColumns(ReportKind kind);

// A cell whose whole text is a stored key ("active", "cash", "output"…)
// becomes its label; every other text stays.
QString reportValueLabel(const QString& cell);
QStringList labelledRow(QStringList row);
// The row labelled, its free first cell saying "Total".
QStringList labelledTotals(QStringList totals);
ReportData labelledReport(const ReportData& data);

}  // namespace dv
