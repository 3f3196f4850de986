#pragma once

#include "core/domain/result.h"
#include "core/pdf/doc_brand.h"
#include "features/statements/domain/statement_data.h"
#include "l10n/bi_text.h"

#include <QDate>
#include <QDialog>
#include <QFuture>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace dv {

class AppFolders;
class Clock;
class DvDualDateField;
class InlineSnackBars;
class StatementTable;
class StatementTableModel;
class SystemOpener;

// What one kind of statement (tenant, owner, property) sets.
struct StatementConfig {
    // Each member has an initializer: a config names only what it sets.
    QString title{};     // "Tenant statement"
    QString subject{};   // the line under the title
    QString fileStem{};  // statementFileStem("tenant-statement-", ...)
    QString exportTitle{};
    StatementColumns columns{};
    std::function<QFuture<Result<StatementData>>(const QString& fromIso, const QString& toIso)> load{};
    // Whether the workbook's sheet runs right to left.
    std::function<bool()> rightToLeft = [] { return CurrentLanguage::localeName().startsWith(QStringLiteral("ar")); };
    std::function<DocBrand()> brand = [] { return DocBrand{}; };
    // Asked before a PDF is drawn: the options, none when the user cancelled
    // (no file is written), or a failure. Unset: the default options.
    using OptionsAnswer = std::function<void(Result<std::optional<DocExportOptions>>)>;
    std::function<void(QWidget* view, OptionsAnswer done)> askOptions{};
};

// The services an export needs. Its notices show inside the dialog.
struct StatementServices {
    const AppFolders& folders;
    const Clock& clock;
    SystemOpener& opener;
};

// An account statement over a period (1 January to today at first): opening
// row, lines with the running balance, a fixed totals row; CSV, Excel and PDF
// exports in the reports folder; what an export wrote or why it failed shows
// in a bar inside the dialog, above its buttons. Every load carries a generation number and
// a result older than the newest request is dropped; the exports wait while a
// load runs. A failed load shows its failure in place of the table, a failed
// write its bar; a cancelled options question says nothing.
class StatementDialog final : public QDialog {
    Q_OBJECT
public:
    StatementDialog(StatementConfig config, StatementServices services, QWidget* parent = nullptr);
    ~StatementDialog() override;

    void setPeriod(QDate from, QDate to);
    // The path written, or none (nothing loaded, a load running, the write
    // failed, the options question was cancelled or is still open: its
    // answer writes later).
    std::optional<QString> exportAs(const QString& format);

    StatementTableModel* model() const { return model_; }
    StatementTable* table() const { return table_; }
    // The text shown in place of the table: the empty period or the failure.
    QLabel* statusLabel() const { return status_; }
    QPushButton* exportButton(const QString& format) const;
    DvDualDateField* fromField() const { return fromField_; }
    DvDualDateField* toField() const { return toField_; }
    bool isLoading() const { return loading_; }
    // The bars inside the dialog: where an export went, or why it failed.
    InlineSnackBars& notices() const { return *notices_; }
    const std::optional<StatementData>& data() const { return data_; }
    QDate from() const { return from_; }
    QDate to() const { return to_; }

    // Export rows: opening row, one per line (zero amounts empty), and the totals row.
    QList<QStringList> exportRows() const;
    QStringList exportTotals() const;
    QStringList headers() const { return config_.columns.headers(); }

private:
    void load();
    std::optional<QString> write(const QString& format, const DocExportOptions& options);
    void showExportFailure(const QString& reason);
    void showStatement(const StatementData& data);
    void showMessage(const QString& text);

    StatementConfig config_;
    StatementServices services_;
    QDate from_;
    QDate to_;
    DvDualDateField* fromField_;
    DvDualDateField* toField_;
    StatementTableModel* model_;
    StatementTable* table_;
    QLabel* status_;
    QStackedWidget* content_;
    QWidget* busy_;
    QList<QPushButton*> exports_;
    std::unique_ptr<InlineSnackBars> notices_;
    std::optional<StatementData> data_;
    bool loading_ = true;
    quint64 generation_ = 0;
};

}  // namespace dv
