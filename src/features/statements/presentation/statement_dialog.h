#pragma once

#include "core/domain/result.h"
#include "core/pdf/doc_brand.h"

#include <QDate>
#include <QDialog>
#include <QFuture>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace dv {

class AppFolders;
class Clock;
class DvDualDateField;
class SnackBars;
class SystemOpener;

// One line of an account statement; a positive balance is owed.
struct StatementLine {
    QString dateIso;
    QString item;
    std::int64_t debitMinor = 0;
    std::int64_t creditMinor = 0;
    std::int64_t balanceMinor = 0;
};

struct StatementData {
    std::int64_t openingMinor = 0;
    std::vector<StatementLine> lines;
    std::int64_t totalDebitMinor = 0;
    std::int64_t totalCreditMinor = 0;
    std::int64_t closingMinor = 0;
};

// What one kind of statement (tenant, owner, property) sets.
struct StatementConfig {
    QString title;     // "Tenant statement"
    QString subject;   // the name under the title
    QString fileStem;  // "tenant-statement-1a2b3c4d" (made safe again before use)
    QString exportTitle;
    std::function<QFuture<Result<StatementData>>(const QString& fromIso, const QString& toIso)> load;
    std::function<DocBrand()> brand = [] { return DocBrand{}; };
    // Asked before a PDF is drawn: the options, none when the user cancelled
    // (no file is written), or a failure. Unset: the default options.
    using OptionsAnswer = std::function<void(Result<std::optional<DocExportOptions>>)>;
    std::function<void(QWidget* view, OptionsAnswer done)> askOptions;
};

// The services an export needs.
struct StatementServices {
    const AppFolders& folders;
    const Clock& clock;
    SnackBars& snackBars;
    SystemOpener& opener;
};

// An account statement over a period (1 January to today at first): opening
// row, lines with the running balance, totals; CSV, Excel and PDF exports in
// the reports folder. A load answered after a newer one started is dropped;
// a failed load or write is shown in the dialog.
class StatementDialog final : public QDialog {
    Q_OBJECT
public:
    StatementDialog(StatementConfig config, StatementServices services, QWidget* parent = nullptr);

    void setPeriod(QDate from, QDate to);
    // The path written, or none (nothing loaded, the write failed, the options
    // question was cancelled or is still open: its answer writes later).
    std::optional<QString> exportAs(const QString& format);

    QTableWidget* table() const { return table_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* exportButton(const QString& format) const;
    bool isLoading() const { return loading_; }
    const std::optional<StatementData>& data() const { return data_; }

    // Export rows: opening row, one per line (zero amounts empty), and the totals row.
    QList<QStringList> exportRows() const;
    QStringList exportTotals() const;
    static QStringList headers();

private:
    void load();
    std::optional<QString> write(const QString& format, const DocExportOptions& options);
    void showExportFailure(const QString& reason);
    void show(const StatementData& data);

    StatementConfig config_;
    StatementServices services_;
    QDate from_;
    QDate to_;
    DvDualDateField* fromField_;
    DvDualDateField* toField_;
    QTableWidget* table_;
    QLabel* status_;
    QList<QPushButton*> exports_;
    std::optional<StatementData> data_;
    bool loading_ = true;
    quint64 generation_ = 0;
};

}  // namespace dv
