/*
 * Shows an owner's ledger for a period and exports it as a PDF. The period buttons go through
 * choose and setPeriod to load, which stores the answer in lines_; show draws from lines_, and the
 * export writes the same lines without reading again. An empty optional means no answer yet or a
 * failed one, and blocks the export. A list without entries is a valid answer, which can be
 * exported.
 */
#include "features/owners/presentation/owner_statement_tab.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "core/domain/money.h"
#include "core/export/export_files.h"
#include "core/export/tabular_pdf.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "core/os/system_opener.h"
#include "core/time/clock.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_lines_card.h"
#include "ui/components/export_snack.h"
#include "ui/components/snack_bars.h"
#include "ui/components/start_label.h"
#include "ui/theme/text_styles.h"
#include "ui/vat_basis_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace dv {

namespace {

// Ten seconds, for the snack bar that offers the exported file.
constexpr int kExportNoticeMs = 10000;

QString plain(std::int64_t minor) { return formatMoneyPlain(Money(minor)); }

// Adds whole minor units, so no rounding enters the total; no lines give 0.
std::int64_t sumIn(const OwnerStatementTab::Lines& lines) {
    std::int64_t s = 0;
    for (const OwnerLedgerEntry& e : lines) s += e.inMinor;
    return s;
}

std::int64_t sumOut(const OwnerStatementTab::Lines& lines) {
    std::int64_t s = 0;
    for (const OwnerLedgerEntry& e : lines) s += e.outMinor;
    return s;
}

// The statement's money out is the expenses' amounts without their VAT.
QString expensesWord() { return withVatBasis(bi(QStringLiteral("المصروفات"), QStringLiteral("Expenses")), VatBasis::Excluded); }

// A line's label in the interface language; a line read without an English
// label keeps its Arabic one.
QString labelOf(const OwnerLedgerEntry& e) { return bi(e.label, e.labelEn.isEmpty() ? e.label : e.labelEn); }

}  // namespace

// The starting dates read the clock through services_, which must therefore be initialised before
// them. The first period runs from 1 January of this year to today.
OwnerStatementTab::OwnerStatementTab(Services services, QString ownerName, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      ownerName_(std::move(ownerName)),
      from_(QDate(services_.clock.today().year(), 1, 1)),
      to_(services_.clock.today()),
      period_(startLabel({}, DvTextStyle::BodySmall, QStringLiteral("muted"))),
      pdf_(new QPushButton(QStringLiteral("PDF"))),
      list_(new LinesList),
      totalsCard_(new QFrame),
      totals_(startLabel({}, DvTextStyle::LabelLarge)) {
    const int year = services_.clock.today().year();
    presets_[ThisYear] = new QPushButton(QString::number(year));
    presets_[LastYear] = new QPushButton(QString::number(year - 1));
    presets_[All] = new QPushButton(bi(QStringLiteral("الكل"), QStringLiteral("All")));
    pdf_->setProperty("dvButton", QStringLiteral("filled"));
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(period_, 1);
    // The loop runs over the enum's values, so ThisYear must stay first and All last. p is
    // captured by value, giving each button its own preset after the loop variable is gone.
    for (int p = ThisYear; p <= All; ++p) {
        toolbar->addWidget(presets_[p]);
        connect(presets_[p], &QPushButton::clicked, this, [this, p] { choose(Preset(p)); });
    }
    toolbar->addWidget(pdf_);
    connect(pdf_, &QPushButton::clicked, this, &OwnerStatementTab::exportPdf);

    totalsCard_->setProperty("dvCard", true);
    auto* totalsRow = new QHBoxLayout(totalsCard_);
    totalsRow->setContentsMargins(16, 12, 16, 12);
    totals_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    totalsRow->addWidget(totals_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(toolbar);
    column->addWidget(list_);
    column->addWidget(totalsCard_);
    // Comes last because load calls show at once, and show writes to the widgets made above.
    load();
}

// The clock is read at the click, not at construction. In March 2024, ThisYear gives 1 January
// 2024 to today and LastYear the whole of 2023; All is a bounded range that begins in 2000.
void OwnerStatementTab::choose(Preset preset) {
    const QDate today = services_.clock.today();
    switch (preset) {
    case ThisYear: return setPeriod(QDate(today.year(), 1, 1), today);
    case LastYear: return setPeriod(QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31));
    case All: return setPeriod(QDate(2000, 1, 1), today);
    }
}

void OwnerStatementTab::setPeriod(QDate from, QDate to) {
    from_ = from;
    to_ = to;
    load();
}

// The dates go through ISO text because that is the form formatShortDate is given for the ledger
// lines too.
QString OwnerStatementTab::periodText() const {
    return bi(QStringLiteral("من"), QStringLiteral("From")) + QLatin1Char(' ') + formatShortDate(formatIsoDate(from_)) +
           QStringLiteral(" — ") + bi(QStringLiteral("إلى"), QStringLiteral("To")) + QLatin1Char(' ') + formatShortDate(formatIsoDate(to_));
}

void OwnerStatementTab::load() {
    // Emptied before the request, so that the old period's lines are neither shown nor exported
    // under the new period's dates.
    lines_.reset();
    failed_ = false;
    show();
    // Each request takes the next number, and its answer counts only while that number is the
    // latest. If request 1 is slow and another button starts request 2, the answer to 1 finds
    // generation_ at 2 and is dropped, even when it arrives last.
    const quint64 generation = ++generation_;
    continueOn(services_.load(formatIsoDate(from_), formatIsoDate(to_)), this, [this, generation](const Result<Lines>& r) {
        if (generation != generation_) return;  // a newer period was asked for since
        if (r.isErr()) {
            failed_ = true;
            show();
            // Set after show, which puts the list in its loading state while lines_ is empty and
            // would replace this message.
            list_->setMessage(bi(QStringLiteral("تعذّرت قراءة الكشف: "), QStringLiteral("The statement could not be read: ")) +
                              failureText(r.failure()));
            return;
        }
        lines_ = r.value();
        show();
    });
}

// Draws whichever state lines_ is in: no answer, an empty period or entries. Only entries reach
// the totals, so totals_ keeps its former text while its card is hidden.
void OwnerStatementTab::show() {
    period_->setText(periodText());
    pdf_->setEnabled(lines_.has_value());
    totalsCard_->setVisible(lines_ && !lines_->empty());
    if (!lines_) return list_->setLoading();
    if (lines_->empty()) return list_->setMessage(bi(QStringLiteral("لا توجد بيانات في هذه الفترة"), QStringLiteral("No data in this period")));
    QList<TabLine> shown;
    for (const OwnerLedgerEntry& e : *lines_) {
        // One minor unit of money in is enough to make the line an incoming one. With inMinor 500
        // the amount gets a plus sign and the success tone; with inMinor 0 and outMinor 200 it
        // gets a minus sign and the danger tone. The entry's own netMinor follows the amount in
        // both cases.
        const bool in = e.inMinor >= 1;
        const QString amount = in ? QStringLiteral("+") + plain(e.inMinor) : QChar(0x2212) + plain(e.outMinor);
        shown.push_back({.title = labelOf(e), .subtitle = formatShortDate(e.date),
                         .trailing = amount + QStringLiteral("  ·  ") + plain(e.netMinor),
                         .trailingTone = in ? QStringLiteral("success") : QStringLiteral("danger"),
                         .icon = in ? DvIcon::Payments : DvIcon::Expenses,
                         .iconRole = in ? &AppColorTokens::success : &AppColorTokens::danger});
    }
    list_->setLines(shown);
    // The net shown is worked out from these two sums: 5000 in and 1200 out give 3800 minor units.
    const std::int64_t in = sumIn(*lines_);
    const std::int64_t out = sumOut(*lines_);
    totals_->setText(bi(QStringLiteral("المحصَّل"), QStringLiteral("Collected")) + QStringLiteral(": ") + formatMoneyPlain(Money(in)) +
                     QStringLiteral("   ") + expensesWord() + QStringLiteral(": ") + formatMoneyPlain(Money(out)) + QStringLiteral("   ") +
                     bi(QStringLiteral("الصافي"), QStringLiteral("Net")) + QStringLiteral(": ") + formatMoney(Money(in - out)));
}

// The five headings must match, position by position, the cells built in pdfRows and pdfTotals.
QStringList OwnerStatementTab::pdfHeaders() {
    return {bi(QStringLiteral("التاريخ"), QStringLiteral("Date")), bi(QStringLiteral("البيان"), QStringLiteral("Description")),
            bi(QStringLiteral("مقبوضات"), QStringLiteral("Money in")),
            withVatBasis(bi(QStringLiteral("مصروفات"), QStringLiteral("Expenses")), VatBasis::Excluded),
            bi(QStringLiteral("الصافي"), QStringLiteral("Net"))};
}

QList<QStringList> OwnerStatementTab::pdfRows(const Lines& lines) {
    QList<QStringList> rows;
    for (const OwnerLedgerEntry& e : lines)
        rows << QStringList{formatShortDate(e.date), labelOf(e), formatMoneyPlainOrDash(Money(e.inMinor)), formatMoneyPlainOrDash(Money(e.outMinor)), plain(e.netMinor)};
    return rows;
}

// The last cell is the final line's netMinor, not a sum of that column; without lines it is 0.
QStringList OwnerStatementTab::pdfTotals(const Lines& lines) {
    // Labelled as the other statements' totals rows are, in the item column.
    return {QString(), bi(QStringLiteral("الإجمالي"), QStringLiteral("Total")), plain(sumIn(lines)), plain(sumOut(lines)),
            plain(lines.empty() ? 0 : lines.back().netMinor)};
}

// Returns the path only if the file was written before this call ends. When the options come later
// from a dialog it returns nullopt, and the path then reaches the user through the snack bar
// alone.
std::optional<QString> OwnerStatementTab::exportPdf() {
    if (!lines_) return std::nullopt;
    // With no function to ask for options, the default ones are used.
    if (!services_.branding.askOptions) return write({});
    // The answer may come at once (no images to ask about) or after a dialog.
    auto written = std::make_shared<std::optional<QString>>();
    // The result is shared because the answer may come after this method has returned, when a
    // plain local would be gone. An answer that is neither a failure nor a set of options writes
    // nothing.
    services_.branding.askOptions(this, [self = QPointer<OwnerStatementTab>(this), written](Result<std::optional<DocExportOptions>> r) {
        if (!self) return;  // the tab went meanwhile: nothing is written
        if (r.isErr()) self->services_.snackBars.showFailure(r.failure());
        else if (r.value()) *written = self->write(*r.value());
    });
    return *written;
}

std::optional<QString> OwnerStatementTab::write(const DocExportOptions& options) {
    // Checked again because another period may have been chosen while the options were being asked
    // for, and load empties lines_ at once.
    if (!lines_) return std::nullopt;
    const QString title = bi(QStringLiteral("كشف حساب المالك"), QStringLiteral("Owner statement")) + QStringLiteral(" — ") + ownerName_;
    QString path;
    // The exporter reports failure by throwing. It is caught here and told in a snack bar, since
    // an exception must not leave a Qt slot.
    try {
        path = exportTabularPdf(ExportTarget{services_.folders, services_.clock}, services_.branding.brand(), pdfHeaders(),
                                QStringLiteral("owner-statement"), CurrentLanguage::catalogue(), pdfRows(*lines_), periodText(), title,
                                pdfTotals(*lines_), options);
    } catch (const std::exception& e) {
        services_.snackBars.show(bi(QStringLiteral("تعذّر التصدير: "), QStringLiteral("Export failed: ")) + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    // Copied along with the path because the snack bar can outlast this tab, which the page
    // deletes on a tab change. The guarded pointer is then null and the action does nothing; the
    // same holds when no send function was given.
    auto send = services_.send;
    const QPointer<OwnerStatementTab> self(this);
    showExportedSnack(services_.snackBars, services_.opener, path,
                      {{bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp")),
                        [self, send, path] {
                            if (self && send) send(self, path);
                        }}},
                      kExportNoticeMs);
    return path;
}

}  // namespace dv
