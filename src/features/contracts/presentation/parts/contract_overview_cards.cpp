/*
 * Draws the cards of a contract's overview and its history list. The financial, parties and
 * history widgets each own a live query, refresh on its change signal and also refresh once in the
 * constructor, since the query may already have a result. The terms card has no query and shows
 * whatever setContract gives it. The parties and terms cards replace their whole block of items at
 * each update, and the history list clears its layout, while the financial card keeps its five
 * tiles and only changes their figures.
 */
#include "features/contracts/presentation/parts/contract_overview_cards.h"

#include "core/domain/failure_text.h"
#include "core/domain/money.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/contracts/presentation/parts/contract_labels.h"
#include "features/seam/navigator.h"
#include "features/tenants/presentation/tenant_labels.h"
#include "features/tenants/presentation/tenant_summary_cards.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "ui/audit_labels.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/figure_card_grid.h"
#include "ui/components/progress_ring.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/tokens/app_tokens.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

#include <algorithm>

namespace dv {

namespace {

const QString kDash = QStringLiteral("—");

// Runs `open` when the label it watches is clicked.
class LinkClicks final : public QObject {
public:
    LinkClicks(std::function<void()> open, QObject* parent) : QObject(parent), open_(std::move(open)) {}
    void click() { open_(); }

protected:
    // Reacts to the release of the left button and returns true, so the label does not handle that
    // event itself. Everything else passes through.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            open_();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> open_;
};

// Installs the returned layout on the card, which must not have a layout yet. Callers append their
// content below the title row; the trailing stretch keeps title and note at the start side.
QVBoxLayout* cardColumn(QFrame* card, const QString& title, const QString& note = {}) {
    card->setProperty("dvCard", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(startLabel(title, DvTextStyle::TitleMedium));
    if (!note.isEmpty()) head->addWidget(startLabel(note, DvTextStyle::BodySmall, QStringLiteral("muted")));
    head->addStretch();
    column->addLayout(head);
    return column;
}

// A label over its value; a missing value reads "—", dimmed. `open` makes the value a link.
QWidget* item(const QString& label, const std::optional<QString>& value, std::function<void()> open = {},
              Qt::LayoutDirection valueDirection = Qt::LayoutDirectionAuto) {
    auto* box = new QWidget;
    box->setMinimumWidth(150);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 24, 0);
    column->setSpacing(2);
    column->addWidget(startLabel(label, DvTextStyle::BodySmall, QStringLiteral("muted")));
    // An absent value and an empty string are treated alike: both show the dash, and neither
    // becomes a link even when `open` is given.
    const bool blank = !value || value->isEmpty();
    QLabel* v = startLabel(blank ? kDash : inUiDirection(*value), DvTextStyle::BodyMedium,
                           blank ? QStringLiteral("subtle") : (open ? QStringLiteral("primary") : QString()));
    v->setObjectName(QStringLiteral("itemValue"));
    if (valueDirection != Qt::LayoutDirectionAuto && !blank)
        v->setText(inUiDirection(QChar(0x202A) + *value + QChar(0x202C)));  // the number reads left to right
    // The filter is a child of the label, so the two are destroyed together when the card rebuilds
    // its items.
    if (open && !blank) {
        v->setCursor(Qt::PointingHandCursor);
        v->setProperty("dvLink", true);
        v->installEventFilter(new LinkClicks(std::move(open), v));
    }
    // Keeps the value without direction marks, since the label's own text may carry them.
    // ContractPartiesCard reads and compares this property, never the displayed text.
    v->setProperty("plainValue", blank ? kDash : *value);
    column->addWidget(v);
    return box;
}

// The host becomes the parent of the items, so deleting it removes the whole block at once.
QWidget* flowOf(const QList<QWidget*>& items) {
    auto* host = new QWidget;
    auto* flow = new DvFlowLayout(12, host);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setEvenColumns(true);  // a fact under the one above it, row after row
    for (QWidget* w : items) flow->addWidget(w);
    return host;
}

// Uses the machine's local time zone, so the day can differ from the UTC day: 22:30 UTC is already
// 01:30 on the next day at UTC+3. The ISO form is what callers pass on to formatShortDate.
QString localDay(std::int64_t epochMs) {
    return QDateTime::fromMSecsSinceEpoch(epochMs).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The small round mark of a history line.
class Dot final : public QWidget {
public:
    explicit Dot(QColor color) : color_(std::move(color)) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // The inset of 1 on each side leaves an 8 by 8 circle within the fixed 10 by 10 widget, so
        // its smoothed edge is not clipped.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    QColor color_;
};

// Codes without a case of their own take the primary colour. The colour is looked up when a
// history line is built, and the Dot keeps its own copy.
QColor opColor(const QString& op) {
    const AppColorTokens& t = DvTheme::tokens();
    if (op == QStringLiteral("I")) return t.success;
    if (op == QStringLiteral("D")) return t.danger;
    if (op == QStringLiteral("V")) return t.warning;
    return t.primary;
}

}  // namespace

// ---- financial summary

ContractFinancialsCard::ContractFinancialsCard(std::unique_ptr<LiveQuery<ContractFinancials>> figures, QWidget* parent)
    : QFrame(parent), figures_(std::move(figures)), row_(new QWidget) {
    QVBoxLayout* column = cardColumn(this, bi(QStringLiteral("الملخص المالي"), QStringLiteral("Financial summary")),
                                     bi(QStringLiteral("على الأساس النقدي"), QStringLiteral("Cash basis")));
    auto* tiles = new FigureCardLayout(12, row_);
    // The order here sets the tile index that refresh and tile() use: 0 value, 1 collected, 2
    // remaining, 3 overdue, 4 deposit. Moving a label without its figure would mislabel an amount.
    const QString labels[5][2] = {{QStringLiteral("قيمة العقد"), QStringLiteral("Contract value")},
                                  {QStringLiteral("إجمالي المحصَّل"), QStringLiteral("Total collected")},
                                  {QStringLiteral("المتبقي"), QStringLiteral("Remaining")},
                                  {QStringLiteral("متأخرات"), QStringLiteral("Overdue")},
                                  {QStringLiteral("التأمين (الوديعة)"), QStringLiteral("Security deposit")}};
    for (int i = 0; i < 5; ++i) {
        tiles_[i] = new FigureCard(bi(labels[i][0], labels[i][1]), row_);
        tiles->addWidget(tiles_[i]);
    }
    // Holds the row's space open while the tiles are hidden.
    row_->setMinimumHeight(64);
    column->addWidget(row_);
    connect(figures_.get(), &LiveQueryBase::changed, this, &ContractFinancialsCard::refresh);
    refresh();
}

// The deposit comes from the contract and the other four figures from the query, and the two can
// arrive in either order. Storing it and refreshing covers both: if the figures are not there yet,
// the later refresh picks the stored amount up.
void ContractFinancialsCard::setContract(const Contract& contract) {
    depositMinor_ = contract.depositMinor;
    refresh();
}

void ContractFinancialsCard::refresh() {
    const auto& f = figures_->value();
    // All five tiles appear together, so the deposit stays hidden until the query has a value,
    // even if it is already known.
    for (FigureCard* t : tiles_) t->setVisible(f.has_value());
    if (!f) return;
    const QString subtle = QStringLiteral("subtle");
    tiles_[0]->setFigure(formatMoney(Money(f->totalDueMinor)));
    tiles_[1]->setFigure(formatMoney(Money(f->paidMinor)), QStringLiteral("success"));
    // Only an exact zero is dimmed; a negative remainder keeps the normal tone. Overdue differs:
    // zero or less is dimmed and anything above zero is shown as danger.
    tiles_[2]->setFigure(formatMoney(Money(f->outstandingMinor())), f->outstandingMinor() == 0 ? subtle : QString());
    tiles_[3]->setFigure(formatMoney(Money(f->overdueMinor)), f->overdueMinor <= 0 ? subtle : QStringLiteral("danger"));
    // A deposit of 0 reads as the dash, not as a zero amount, and this is also what shows before
    // setContract has been called.
    tiles_[4]->setFigure(depositMinor_ == 0 ? kDash : formatMoney(Money(depositMinor_)), depositMinor_ == 0 ? subtle : QString());
}

// ---- parties and premises

ContractPartiesCard::ContractPartiesCard(std::unique_ptr<LiveQuery<ContractContext>> context, Navigator& navigator, QWidget* parent)
    : QFrame(parent), context_(std::move(context)), navigator_(navigator), loading_(new QProgressBar), items_(nullptr) {
    QVBoxLayout* column = cardColumn(this, bi(QStringLiteral("الأطراف والعين"), QStringLiteral("Parties & premises")));
    // A range of 0 to 0 puts Qt's progress bar in its busy mode, with no percentage.
    loading_->setRange(0, 0);
    loading_->setTextVisible(false);
    loading_->setFixedHeight(3);
    column->addWidget(loading_);
    connect(context_.get(), &LiveQueryBase::changed, this, &ContractPartiesCard::refresh);
    refresh();
}

// Without a value it shows the loading bar and returns early, leaving any items from the previous
// value in place. With one, it deletes the old block and builds a new one.
void ContractPartiesCard::refresh() {
    const auto& c = context_->value();
    loading_->setVisible(!c.has_value());
    if (!c) return;
    delete items_;
    QList<QWidget*> list;
    std::function<void()> openTenant;
    // The id is copied into the callback because the query's value may be replaced before the
    // click. Without a tenant id the callback stays empty and the name is withheld too, so the
    // item reads as a dash.
    if (c->tenantId) openTenant = [this, id = *c->tenantId] { navigator_.go(QStringLiteral("/tenants/") + id); };
    list << item(bi(QStringLiteral("المستأجر"), QStringLiteral("Tenant")), c->tenantId ? c->tenantName : std::nullopt, openTenant);
    // Forced left to right so that the digits and a leading plus keep their order in a
    // right-to-left interface.
    list << item(bi(QStringLiteral("رقم الجوال"), QStringLiteral("Mobile number")), c->tenantPhone, {}, Qt::LeftToRight);
    // A contract with three units gets three items, each leading to the page of its own property.
    for (const auto& [propertyId, label] : c->units)
        list << item(bi(QStringLiteral("الوحدة"), QStringLiteral("Unit")), label,
                     [this, id = propertyId] { navigator_.go(QStringLiteral("/properties/") + id); });
    list << item(bi(QStringLiteral("المالك"), QStringLiteral("Owner")), c->ownerName);
    items_ = flowOf(list);
    // The cast holds because cardColumn installed a QVBoxLayout on this card.
    static_cast<QVBoxLayout*>(layout())->addWidget(items_);
}

// Finds the value labels by the object name that item() gives them, so renaming it there would
// leave this list empty. Before the first value there are no items and the list is empty.
QStringList ContractPartiesCard::values() const {
    QStringList out;
    if (!items_) return out;
    for (QLabel* l : items_->findChildren<QLabel*>(QStringLiteral("itemValue"))) out << l->property("plainValue").toString();
    return out;
}

// Only labels marked as links count, so a plain value with the same text is passed over. When two
// links share a text, the first one is used.
bool ContractPartiesCard::openLink(const QString& text) {
    if (!items_) return false;
    for (QLabel* l : items_->findChildren<QLabel*>(QStringLiteral("itemValue")))
        if (l->property("plainValue").toString() == text && l->property("dvLink").toBool()) {
            if (auto* clicks = l->findChild<LinkClicks*>()) clicks->click();
            return true;
        }
    return false;
}

// ---- terms

ContractTermsCard::ContractTermsCard(QWidget* parent)
    : QFrame(parent), column_(cardColumn(this, bi(QStringLiteral("بنود العقد"), QStringLiteral("Contract terms")))) {}

// Collects the pairs in shown_ first and builds the widgets from them, so items() reports exactly
// what the card displays. Termination date, reason and renewal are left out when absent, while
// activation and notes are always listed and read as a dash when empty.
void ContractTermsCard::setContract(const Contract& c) {
    shown_.clear();
    shown_.append({bi(QStringLiteral("دورية السداد"), QStringLiteral("Payment frequency")), frequencyText(c.frequency)});
    shown_.append({bi(QStringLiteral("التقويم"), QStringLiteral("Calendar")), calendarText(c.calendarSystem)});
    // Any timing other than "in_arrears" is shown as in advance.
    shown_.append({bi(QStringLiteral("توقيت الاستحقاق"), QStringLiteral("Due timing")),
                   c.dueTiming == QStringLiteral("in_arrears") ? bi(QStringLiteral("مؤخَّر"), QStringLiteral("In arrears"))
                                                               : bi(QStringLiteral("مقدَّم"), QStringLiteral("In advance"))});
    shown_.append({bi(QStringLiteral("نسبة الضريبة %"), QStringLiteral("VAT rate %")), vatTreatmentText(c.vatTreatment)});
    shown_.append({bi(QStringLiteral("تاريخ التفعيل"), QStringLiteral("Activated on")),
                   c.activatedAt ? formatShortDate(localDay(*c.activatedAt)) : QString()});
    if (c.terminatedOn) shown_.append({bi(QStringLiteral("تاريخ الإنهاء"), QStringLiteral("Terminated on")), formatShortDate(*c.terminatedOn)});
    if (c.terminationReason) shown_.append({terminationReasonLabel(), *c.terminationReason});
    if (c.renewedFromId)
        shown_.append({bi(QStringLiteral("مُجدَّد من عقد سابق"), QStringLiteral("Renewed from a previous contract")),
                       bi(QStringLiteral("مُجدَّد"), QStringLiteral("Renewed"))});
    shown_.append({bi(QStringLiteral("ملاحظات"), QStringLiteral("Notes")), c.notes.value_or(QString())});
    // Null on the first call, where delete does nothing. Later calls must remove the old block
    // here, or the new one would be added beneath it.
    delete items_;
    QList<QWidget*> list;
    for (const auto& [label, value] : std::as_const(shown_)) list << item(label, value);
    items_ = flowOf(list);
    column_->addWidget(items_);
}

// ---- history

ContractHistoryTab::ContractHistoryTab(std::unique_ptr<LiveQuery<std::vector<ContractHistoryRow>>> history, QWidget* parent)
    : QWidget(parent), history_(std::move(history)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    connect(history_.get(), &LiveQueryBase::changed, this, &ContractHistoryTab::refresh);
    refresh();
}

// Empty while the tab shows loading, an error or the empty notice, because only history lines use
// this object name.
QStringList ContractHistoryTab::titles() const {
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("historyTitle"))) out << l->text();
    return out;
}

// Rebuilds the tab from nothing each time, ending in one of four states: loading box, failure
// text, empty notice or the card of lines.
void ContractHistoryTab::refresh() {
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. Doing it at once, not deferred, means titles() cannot pick up old lines.
    while (QLayoutItem* it = column_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    auto centred = [this](const QString& text, const QString& tone) {
        QLabel* l = startLabel(text, DvTextStyle::BodyMedium, tone);
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(16, 32, 16, 32);
        column_->addWidget(l);
    };
    if (history_->state() == LiveQueryBase::State::Loading) return column_->addWidget(makeLoadingBox());
    if (history_->state() == LiveQueryBase::State::Error) return centred(failureText(history_->failure()), QStringLiteral("danger"));
    // Relies on the loading and error states having returned above, since the value is
    // dereferenced without a test.
    const auto& rows = *history_->value();
    if (rows.empty()) return centred(bi(QStringLiteral("لا عمليات مسجَّلة بعد"), QStringLiteral("No recorded activity yet")), QStringLiteral("muted"));
    auto* card = new QFrame;
    card->setProperty("dvCard", true);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Dividers go only between lines, so three rows get two.
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setProperty("dvDivider", true);
            divider->setFixedHeight(1);
            lines->addWidget(divider);
        }
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(12);
        row->addWidget(new Dot(opColor(rows[i].op)));
        QLabel* title = startLabel(auditLine(CurrentLanguage::catalogue(), rows[i].op, rows[i].summaryKey, rows[i].entityTable),
                                   DvTextStyle::BodyMedium);
        title->setObjectName(QStringLiteral("historyTitle"));
        row->addWidget(title, 1);
        row->addWidget(startLabel(inUiDirection(formatShortDate(localDay(rows[i].changedAt))), DvTextStyle::BodySmall, QStringLiteral("subtle")));
        lines->addWidget(line);
    }
    column_->addWidget(card);
}

}  // namespace dv
