#include "features/statements/presentation/statement_dialog.h"

#include "core/domain/money.h"
#include "core/export/csv_export.h"
#include "core/export/export_files.h"
#include "core/export/tabular_pdf.h"
#include "core/export/xlsx_export.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "core/os/system_opener.h"
#include "core/time/clock.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/snack_bars.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/tokens/app_tokens.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <stdexcept>

namespace dv {

namespace {

// The export's notice waits for the user: a day is as good as forever here.
constexpr int kStaysUntilDismissed = 24 * 60 * 60 * 1000;

QString plain(std::int64_t minor) { return formatMoneyPlain(Money(minor)); }
QString blankIfZero(std::int64_t minor) { return minor == 0 ? QString() : plain(minor); }

}  // namespace

QStringList StatementDialog::headers() {
    return {bi(QStringLiteral("التاريخ"), QStringLiteral("Date")), bi(QStringLiteral("البيان"), QStringLiteral("Item")),
            bi(QStringLiteral("المستحق"), QStringLiteral("Due")), bi(QStringLiteral("المدفوع"), QStringLiteral("Paid")),
            bi(QStringLiteral("الرصيد"), QStringLiteral("Balance"))};
}

StatementDialog::StatementDialog(StatementConfig config, StatementServices services, QWidget* parent)
    : QDialog(parent),
      config_(std::move(config)),
      services_(services),
      from_(QDate(services.clock.today().year(), 1, 1)),
      to_(services.clock.today()),
      fromField_(new DvDualDateField(bi(QStringLiteral("من"), QStringLiteral("From")), from_)),
      toField_(new DvDualDateField(bi(QStringLiteral("إلى"), QStringLiteral("To")), to_)),
      table_(new QTableWidget(0, 5)),
      status_(new QLabel) {
    setWindowTitle(config_.title);
    resize(860, 600);
    auto* title = new QLabel(config_.title);
    setTextStyle(title, DvTextStyle::TitleLarge);
    auto* subject = new QLabel(config_.subject);
    setTextStyle(subject, DvTextStyle::BodySmall);
    subject->setProperty("dvTone", QStringLiteral("subtle"));
    auto* names = new QVBoxLayout;
    names->addWidget(title);
    names->addWidget(subject);
    auto* head = new QHBoxLayout;
    head->addLayout(names, 1);
    fromField_->setMinimumWidth(185);
    toField_->setMinimumWidth(185);
    head->addWidget(fromField_);
    head->addSpacing(8);
    head->addWidget(toField_);

    table_->setHorizontalHeaderLabels(headers());
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Dates and amounts keep their whole text; the item takes the rest.
    for (int c = 0; c < 5; ++c)
        table_->horizontalHeader()->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);

    auto* footer = new QHBoxLayout;
    for (const auto& [format, label] : {std::pair{QStringLiteral("pdf"), QStringLiteral("PDF")},
                                        std::pair{QStringLiteral("xlsx"), QStringLiteral("Excel")},
                                        std::pair{QStringLiteral("csv"), QStringLiteral("CSV")}}) {
        auto* b = new QPushButton(label);
        b->setObjectName(format);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, format] { exportAs(format); });
        exports_ << b;
        footer->addWidget(b);
    }
    footer->addStretch();
    auto* close = new QPushButton(bi(QStringLiteral("إغلاق"), QStringLiteral("Close")));
    close->setProperty("dvButton", QStringLiteral("text"));
    footer->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addLayout(head);
    column->addWidget(table_, 1);
    column->addWidget(status_);
    column->addLayout(footer);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(fromField_, &DvDualDateField::changed, this, [this](QDate d) { from_ = d; load(); });
    connect(toField_, &DvDualDateField::changed, this, [this](QDate d) { to_ = d; load(); });
    load();
}

QPushButton* StatementDialog::exportButton(const QString& format) const {
    for (QPushButton* b : exports_)
        if (b->objectName() == format) return b;
    return nullptr;
}

void StatementDialog::setPeriod(QDate from, QDate to) {
    from_ = from;
    to_ = to;
    fromField_->setValue(from);
    toField_->setValue(to);
    load();
}

void StatementDialog::load() {
    loading_ = true;
    status_->setText(QStringLiteral("…"));
    status_->show();
    const quint64 generation = ++generation_;
    config_.load(formatIsoDate(from_), formatIsoDate(to_)).then(this, [this, generation](const Result<StatementData>& r) {
        if (generation != generation_) return;  // a newer period was asked for since
        loading_ = false;
        if (r.isErr()) {
            status_->setText(r.failure().code());
            return;
        }
        show(r.value());
    });
}

void StatementDialog::show(const StatementData& data) {
    data_ = data;
    const AppColorTokens& t = DvTheme::tokens();
    const bool any = !data.lines.empty();
    for (QPushButton* b : exports_) b->setEnabled(any);
    const bool table = any || data.openingMinor != 0;
    table_->setVisible(table);
    status_->setVisible(!table);
    status_->setText(bi(QStringLiteral("لا توجد بيانات في هذه الفترة"), QStringLiteral("No data in this period")));
    table_->setRowCount(int(data.lines.size()) + 2);
    auto put = [this](int row, int col, const QString& text, const QColor& color = {}, bool bold = false) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment((col >= 2 ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
        if (color.isValid()) item->setForeground(color);
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        table_->setItem(row, col, item);
    };
    auto balanceColor = [&t](std::int64_t b) { return b > 0 ? t.danger : t.textPrimary; };
    put(0, 0, formatShortDate(formatIsoDate(from_)), t.textSubtle);
    put(0, 1, bi(QStringLiteral("رصيد سابق"), QStringLiteral("Opening balance")), t.textSubtle);
    put(0, 2, {});
    put(0, 3, {});
    put(0, 4, plain(data.openingMinor), t.textSubtle);
    int row = 1;
    for (const StatementLine& l : data.lines) {
        put(row, 0, formatShortDate(l.dateIso), t.textMuted);
        put(row, 1, l.item);
        put(row, 2, l.debitMinor ? plain(l.debitMinor) : QStringLiteral("—"), l.debitMinor ? t.expenseAccent : t.textSubtle);
        put(row, 3, l.creditMinor ? plain(l.creditMinor) : QStringLiteral("—"), l.creditMinor ? t.success : t.textSubtle);
        put(row, 4, plain(l.balanceMinor), balanceColor(l.balanceMinor), true);
        ++row;
    }
    put(row, 0, {});
    put(row, 1, bi(QStringLiteral("الإجمالي"), QStringLiteral("Total")), {}, true);
    put(row, 2, plain(data.totalDebitMinor), t.expenseAccent, true);
    put(row, 3, plain(data.totalCreditMinor), t.success, true);
    put(row, 4, plain(data.closingMinor), balanceColor(data.closingMinor), true);
}

QList<QStringList> StatementDialog::exportRows() const {
    QList<QStringList> rows;
    if (!data_) return rows;
    rows << QStringList{formatShortDate(formatIsoDate(from_)), bi(QStringLiteral("رصيد سابق"), QStringLiteral("Opening balance")),
                        QString(), QString(), plain(data_->openingMinor)};
    for (const StatementLine& l : data_->lines)
        rows << QStringList{formatShortDate(l.dateIso), l.item, blankIfZero(l.debitMinor), blankIfZero(l.creditMinor), plain(l.balanceMinor)};
    return rows;
}

QStringList StatementDialog::exportTotals() const {
    if (!data_) return {};
    return {QString(), bi(QStringLiteral("الإجمالي"), QStringLiteral("Total")), plain(data_->totalDebitMinor),
            plain(data_->totalCreditMinor), plain(data_->closingMinor)};
}

std::optional<QString> StatementDialog::exportAs(const QString& format) {
    if (!data_) return std::nullopt;
    if (format != QStringLiteral("pdf") || !config_.askOptions) return write(format, {});
    // The answer may come at once (no images to ask about) or after a dialog.
    auto written = std::make_shared<std::optional<QString>>();
    config_.askOptions(this, [self = QPointer<StatementDialog>(this), written](Result<std::optional<DocExportOptions>> r) {
        if (!self) return;
        if (r.isErr()) self->showExportFailure(r.failure().code());
        else if (r.value()) *written = self->write(QStringLiteral("pdf"), *r.value());
    });
    return *written;
}

void StatementDialog::showExportFailure(const QString& reason) {
    status_->setText(bi(QStringLiteral("تعذّر التصدير: "), QStringLiteral("Export failed: ")) + reason);
    status_->show();
}

std::optional<QString> StatementDialog::write(const QString& format, const DocExportOptions& options) {
    if (!data_) return std::nullopt;
    const ExportTarget target{services_.folders, services_.clock};
    const QString stem = safeBaseName(config_.fileStem);
    const QString subtitle = bi(QStringLiteral("من"), QStringLiteral("From")) + QLatin1Char(' ') + formatShortDate(formatIsoDate(from_)) +
                             QStringLiteral(" — ") + bi(QStringLiteral("إلى"), QStringLiteral("To")) + QLatin1Char(' ') +
                             formatShortDate(formatIsoDate(to_));
    QString path;
    try {
        if (format == QStringLiteral("csv")) path = exportCsv(target, headers(), stem, exportRows(), exportTotals());
        else if (format == QStringLiteral("xlsx"))
            path = exportXlsx(target, headers(), stem, exportRows(), CurrentLanguage::localeName().startsWith(QStringLiteral("ar")),
                              config_.exportTitle, exportTotals());
        else
            path = exportTabularPdf(target, config_.brand(), headers(), stem, CurrentLanguage::catalogue(), exportRows(), subtitle,
                                    config_.exportTitle, exportTotals(), options);
    } catch (const std::exception& e) {
        // The file was not written: say so here, where the user asked for it.
        showExportFailure(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    SystemOpener& opener = services_.opener;
    services_.snackBars.show(SnackMessage{bi(QStringLiteral("تم التصدير إلى: "), QStringLiteral("Exported to: ")) + path,
                                          bi(QStringLiteral("فتح"), QStringLiteral("Open")),
                                          [&opener, path] { opener.openWithSystemApp(path); }, kStaysUntilDismissed});
    return path;
}

}  // namespace dv
