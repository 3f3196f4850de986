/*
 * Runs the data integrity checks, shows their findings as a card and starts a repair on request.
 * checkNow and repair both hand a future to run, which marks the card busy and passes the outcome,
 * be it a report, a failure or an exception, to finish. finish stores a new report, ends the busy
 * state and calls render, which rebuilds the lines from report_. A failed run leaves report_
 * alone, so the last good findings stay visible beside the error. busy_ is the guard that keeps a
 * second run from starting while one is under way.
 */
#include "features/settings_branding/presentation/health_card.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "features/settings_branding/presentation/card_status.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/dv_pill.h"
#include "ui/components/progress_ring.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

namespace {

struct CheckLabel {
    const char* key;
    const char* en;
    const char* ar;
};

// The order matters at the end: integrityCheckLabel falls back to the last row for a key it does
// not find, so a row added after it becomes the new fallback. The keys are compared exactly,
// letter case included.
const CheckLabel kLabels[] = {
    {"databaseIntegrity", "Database file integrity", "سلامة ملف قاعدة البيانات"},
    {"receiptSequenceGaps", "Receipt numbering (gap-free)", "تسلسل أرقام السندات (بلا فجوات)"},
    {"overAllocatedPayments", "Payments allocated beyond their amount", "مدفوعات مخصّصة بأكثر من قيمتها"},
    {"orphanAllocations", "Dangling allocations on voided payments", "تخصيصات معلّقة لدفعات ملغاة"},
    {"paidCacheDrift", "Installments with mismatched paid totals", "أقساط بمبالغ مسدّدة غير متطابقة"},
    {"ownerlessProperties", "Properties without a valid owner", "عقارات بلا مالك صالح"},
    {"orphanAttachmentRows", "Attachments missing from disk", "مرفقات مفقودة من القرص"},
    {"unreadableAttachmentFiles", "Attachment files that cannot be read (damaged)", "ملفات مرفقات تالفة لا يمكن قراءتها"},
    {"staleSearchIndex", "Search index out of date", "فهرس البحث غير محدَّث"},
};

// Scales a size by the text scale at the moment of the call and keeps one decimal, with a point in
// any locale: 11 at a scale of 1.3 gives "font-size: 14.3px;". The result is plain text, so a
// label keeps its size until its style sheet is set again.
QString px(qreal size) {
    return QStringLiteral("font-size: %1px;").arg(size * DvTheme::textScale(), 0, 'f', 1);
}

// Which documents a check found, under its line: the office attaches them again.
QLabel* namesLine(const QStringList& names) {
    constexpr int kNamed = 5;
    QStringList shown = names.mid(0, kNamed);
    for (QString& n : shown) n = QChar(0x2068) + n + QChar(0x2069);  // a Latin name keeps its own direction
    QString text = bi(QStringLiteral("الملفات: "), QStringLiteral("Files: ")) + shown.join(bi(QStringLiteral("، "), QStringLiteral(", ")));
    // With seven names the first five are shown, followed by " and 2 more". The number is filled
    // into this suffix before it is joined on, so a "%1" inside a file name is left as it is.
    if (names.size() > kNamed)
        text += bi(QStringLiteral(" و%1 غيرها"), QStringLiteral(" and %1 more")).arg(names.size() - kNamed);
    auto* l = new QLabel(text);
    l->setObjectName(QStringLiteral("health-names"));
    l->setWordWrap(true);
    l->setProperty("dvTone", QStringLiteral("subtle"));
    l->setStyleSheet(px(11));
    return l;
}

// A check in a circle or a warning triangle, 16 px.
QWidget* mark(bool clean, DvIconView::Role tone) { return new DvIconView(clean ? DvIcon::CheckCircle : DvIcon::Warning, tone, 16); }

}  // namespace

// Starts from the last row and replaces it when a key matches. The search has no early exit, which
// is harmless because the keys in the table differ.
QString integrityCheckLabel(const QString& key) {
    const CheckLabel* found = &kLabels[std::size(kLabels) - 1];
    for (const auto& l : kLabels)
        if (key == QLatin1String(l.key)) found = &l;
    return bi(QString::fromUtf8(found->ar), QString::fromUtf8(found->en));
}

// Builds all the widgets once; later runs change their text and visibility, and only the report
// lines are made anew. The service is kept by reference and must outlive the card, while the
// rebuild function is stored for use by later repairs.
HealthCard::HealthCard(const IntegrityService& integrity, IntegrityService::Rebuild rebuildSearchIndex, QWidget* parent)
    : QFrame(parent), integrity_(integrity), rebuild_(std::move(rebuildSearchIndex)) {
    setProperty("dvCard", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* title = new QLabel(bi(QStringLiteral("سلامة البيانات"), QStringLiteral("Data health")));
    setTextStyle(title, DvTextStyle::TitleMedium);
    pill_ = new DvPill(QString(), DvPillTone::ok);
    pill_->setObjectName(QStringLiteral("health-pill"));
    pill_->hide();
    repair_ = new QPushButton(bi(QStringLiteral("إصلاح"), QStringLiteral("Repair")));
    repair_->setObjectName(QStringLiteral("health-repair"));
    repair_->setProperty("dvButton", QStringLiteral("filled"));
    repair_->setIcon(dvIcon(DvIcon::Maintenance, &AppColorTokens::onPrimary, 16));
    repair_->setIconSize({16, 16});
    repair_->hide();
    check_ = new QToolButton;
    check_->setObjectName(QStringLiteral("health-check"));
    check_->setToolTip(bi(QStringLiteral("فحص الآن"), QStringLiteral("Check now")));
    check_->setAccessibleName(check_->toolTip());  // an icon alone says nothing to a screen reader
    check_->setIcon(dvIcon(DvIcon::Refresh, &AppColorTokens::textMuted, 18));
    check_->setIconSize({18, 18});
    check_->setAutoRaise(true);
    ring_ = new ProgressRing(16, &AppColorTokens::primary);
    ring_->hide();
    head->addWidget(title);
    head->addWidget(pill_);
    head->addStretch(1);
    head->addWidget(repair_);
    head->addWidget(check_);
    head->addWidget(ring_);
    col->addLayout(head);
    progress_ = new QProgressBar;
    // Equal limits of 0 and 0 turn the bar into a moving busy indicator, since the checks report
    // no progress here.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    col->addSpacing(12);
    col->addWidget(progress_);
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("health-error"));
    error_->setProperty("dvTone", QStringLiteral("danger"));
    error_->setWordWrap(true);
    error_->hide();
    col->addWidget(error_);
    checkedAt_ = new QLabel;
    checkedAt_->setProperty("dvTone", QStringLiteral("subtle"));
    checkedAt_->setStyleSheet(px(11) + QStringLiteral(" margin-bottom: 8px;"));
    checkedAt_->hide();
    col->addWidget(checkedAt_);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(0);
    col->addLayout(lines_);

    connect(check_, &QToolButton::clicked, this, &HealthCard::checkNow);
    connect(repair_, &QPushButton::clicked, this, &HealthCard::repair);
    // Stays last: run shows and hides widgets through the member pointers, which have no value
    // until the code above has set them.
    checkNow();
}

// Reads the widgets back from the layout, so the list follows the order of the report's issues and
// is empty while there is no report. The pointers last only until the next render, which deletes
// these widgets.
QList<QWidget*> HealthCard::lines() const {
    QList<QWidget*> out;
    for (int i = 0; i < lines_->count(); ++i)
        if (auto* w = lines_->itemAt(i)->widget()) out.append(w);
    return out;
}

// Ignored while a run is under way. The catch handles an exception thrown while the check is being
// started; one that arrives through the future is handled in run. Both end in finish, so the card
// does not stay busy.
void HealthCard::checkNow() {
    if (busy_) return;
    try {
        run(integrity_.check());
    } catch (const std::exception& e) {
        finish(std::nullopt, exceptionText(e));
    }
}

// Follows the same path as checkNow: the repair also yields a report, which replaces the old one
// and so shows what is left to repair.
void HealthCard::repair() {
    if (busy_) return;
    try {
        run(integrity_.repair(rebuild_));
    } catch (const std::exception& e) {
        finish(std::nullopt, exceptionText(e));
    }
}

void HealthCard::run(QFuture<Result<IntegrityReport>> work) {
    setBusy(true);
    continueOn(work, this,
              [this](const Result<IntegrityReport>& r) {
                  // A failure carried in the result is an ordinary value and does not reach
                  // onFailed, so it is turned into text here.
                  if (r.isErr()) return finish(std::nullopt, failureText(r.failure()));
                  finish(r.value(), {});
              })
        .onFailed(this, [this](const std::exception& e) { finish(std::nullopt, exceptionText(e)); });
}

// Ends a run. Either a report or an error text is expected; without a report the old one stays in
// place and render draws it again below the error.
void HealthCard::finish(const std::optional<IntegrityReport>& report, const QString& error) {
    if (report) report_ = report;
    setBusy(false);
    // The error line is shown whenever there is no report, so an empty message is replaced by the
    // text for an unexpected failure rather than leaving a blank line.
    error_->setText(error.isEmpty() && !report ? failureText(AppFailure(UnexpectedFailure{})) : error);
    error_->setVisible(!report);
    render();
}

// The ring takes the place of the check button during a run, while Repair is only disabled and
// keeps its visibility, which render decides.
void HealthCard::setBusy(bool busy) {
    busy_ = busy;
    check_->setEnabled(!busy);
    check_->setVisible(!busy);
    ring_->setVisible(busy);
    repair_->setEnabled(!busy);
    // The bar belongs to runs without an earlier report. Once a report exists, the ring alone
    // shows that work is going on and the old lines stay readable.
    progress_->setVisible(!report_ && busy);
}

void HealthCard::render() {
    // takeAt hands the item over to the caller and does not delete its widget, so both are deleted
    // here. The widget goes first because it is reached through the item; its icon and labels go
    // with it as its children.
    while (auto* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    progress_->setVisible(!report_ && busy_);
    // Reached after a failed run with no earlier report: the card is left with its title, the
    // check button and the error.
    if (!report_) {
        pill_->hide();
        repair_->setIcon(dvIcon(DvIcon::Maintenance, &AppColorTokens::onPrimary, 16));
    repair_->setIconSize({16, 16});
    repair_->hide();
        checkedAt_->hide();
        return;
    }
    const IntegrityReport& r = *report_;
    // The first match decides the pill, so a report with critical issues says so even if some of
    // them can be repaired. The Repair button is decided separately below.
    if (r.ok()) {
        pill_->setLabel(bi(QStringLiteral("كل شيء سليم"), QStringLiteral("Everything is consistent")));
        pill_->setTone(DvPillTone::ok);
    } else if (r.hasCritical()) {
        pill_->setLabel(bi(QStringLiteral("مشكلات حرجة"), QStringLiteral("Critical issues")));
        pill_->setTone(DvPillTone::bad);
    } else {
        pill_->setLabel(bi(QStringLiteral("بحاجة إلى إصلاح"), QStringLiteral("Needs repair")));
        pill_->setTone(DvPillTone::warn);
    }
    pill_->show();
    repair_->setVisible(r.hasRepairable());
    // Latin digits in both languages.
    const QString time = r.checkedAt.time().toString(QStringLiteral("HH:mm"));
    checkedAt_->setText(bi(QStringLiteral("آخر فحص: "), QStringLiteral("Last checked: ")) + time);
    checkedAt_->show();
    const auto& t = DvTheme::tokens();
    for (const auto& issue : r.issues) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("health-") + issue.key);
        auto* stack = new QVBoxLayout(line);
        stack->setContentsMargins(0, 3, 0, 3);
        stack->setSpacing(2);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        stack->addLayout(row);
        const bool clean = issue.count == 0;
        // A count of 0 gives the success colour; a count of 3 gives the warning colour if the
        // issue is repairable and the danger colour if not. The role is a pointer to a member of
        // the tokens, so the icon and the dvToneColor property below name the same colour.
        const DvIconView::Role tone = clean ? &AppColorTokens::success : issue.repairable ? &AppColorTokens::warning : &AppColorTokens::danger;
        auto* icon = mark(clean, tone);
        icon->setObjectName(QStringLiteral("health-icon"));
        icon->setProperty("dvToneColor", (t.*tone).name());
        row->addWidget(icon);
        auto* label = new QLabel(integrityCheckLabel(issue.key));
        label->setStyleSheet(px(12.5) + QStringLiteral(" color: %1;").arg((clean ? t.textMuted : t.textPrimary).name()));
        row->addWidget(label, 1);
        auto* count = new QLabel(clean ? QStringLiteral("✓")
                                       : QString::number(issue.count) + bi(QStringLiteral(" مشكلة"), QStringLiteral(" issues")));
        count->setObjectName(QStringLiteral("health-count"));
        count->setStyleSheet(px(12) + (clean ? QStringLiteral(" color: %1;").arg(t.success.name())
                                             : QStringLiteral(" color: %1; font-weight: 600;").arg(t.textMuted.name())));
        row->addWidget(count);
        if (!issue.names.isEmpty()) {
            auto* under = new QHBoxLayout;
            // 24 is the icon's 16 px plus the row's spacing of 8, so a change to either must be
            // made here too.
            under->addSpacing(24);  // under the label, past the icon
            under->addWidget(namesLine(issue.names), 1);
            stack->addLayout(under);
        }
        lines_->addWidget(line);
    }
}

}  // namespace dv
