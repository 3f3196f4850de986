#pragma once

#include "core/domain/result.h"
#include "features/owners/domain/owner_figures.h"
#include "features/statements/presentation/statement_branding.h"

#include <QDate>
#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace dv {

class AppFolders;
class Clock;
class LinesList;
class SnackBars;
class SystemOpener;

// The owner's account statement over a period: the period text, the presets
// (this year, last year, all since 2000) and the PDF button; the lines with
// their running net and the totals. Each read carries a generation number and
// a stale answer is dropped; a failed read shows its text. The PDF goes through
// the export layer as "owner-statement"; the notice after it offers to open
// the file and to send it to the owner.
class OwnerStatementTab final : public QWidget {
    Q_OBJECT
public:
    using Lines = std::vector<OwnerLedgerEntry>;
    struct Services {
        std::function<QFuture<Result<Lines>>(const QString& fromIso, const QString& toIso)> load;
        const AppFolders& folders;
        const Clock& clock;
        SnackBars& snackBars;
        SystemOpener& opener;
        StatementBranding branding;
        // Opens the send-message dialog with the written file.
        std::function<void(QWidget* over, const QString& path)> send;
    };
    enum Preset { ThisYear, LastYear, All };

    OwnerStatementTab(Services services, QString ownerName, QWidget* parent = nullptr);

    void choose(Preset preset);
    void setPeriod(QDate from, QDate to);
    QDate from() const { return from_; }
    QDate to() const { return to_; }
    bool isLoading() const { return !lines_.has_value() && !failed_; }
    const std::optional<Lines>& lines() const { return lines_; }

    QLabel* periodLabel() const { return period_; }
    QPushButton* presetButton(Preset preset) const { return presets_[preset]; }
    QPushButton* pdfButton() const { return pdf_; }
    LinesList* list() const { return list_; }
    QLabel* totalsLabel() const { return totals_; }

    // Asks for the options, then writes the PDF; the path when it was written
    // at once (no question to ask), else none.
    std::optional<QString> exportPdf();

    // The PDF's columns, rows and totals for `lines`.
    static QStringList pdfHeaders();
    static QList<QStringList> pdfRows(const Lines& lines);
    static QStringList pdfTotals(const Lines& lines);

private:
    void load();
    void show();
    std::optional<QString> write(const DocExportOptions& options);
    QString periodText() const;

    Services services_;
    QString ownerName_;
    QDate from_;
    QDate to_;
    std::optional<Lines> lines_;
    bool failed_ = false;
    quint64 generation_ = 0;
    QLabel* period_;
    QPushButton* presets_[3];
    QPushButton* pdf_;
    LinesList* list_;
    QWidget* totalsCard_;
    QLabel* totals_;
};

}  // namespace dv
