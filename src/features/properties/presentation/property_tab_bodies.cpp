/*
 * Builds the bodies of the property page's tabs, the financial summary card and the numbers shown
 * on the tabs, all from live queries obtained through PropertyInsightsProviders. A list tab pairs
 * a LinesCard, whose callback turns the query's value into lines, with an empty section, and
 * QueryTab switches between the two as the query changes. PropertyPageCounts asks the same
 * providers for the contracts, expenses and tickets queries, so it can count before a tab is
 * built. Most callbacks hold plain pointers to queries, which relies on the providers keeping
 * those queries alive.
 */
#include "features/properties/presentation/property_tab_bodies.h"

#include "core/domain/failure_text.h"
#include "core/domain/money.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "features/properties/application/property_insights_providers.h"
#include "features/properties/domain/property_contracts_view.h"
#include "features/properties/presentation/property_labels.h"
#include "features/properties/presentation/property_statement.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "features/tenants/presentation/tenant_labels.h"
#include "features/tenants/presentation/tenant_summary_cards.h"
#include "features/tenants/presentation/tenant_tab_bodies.h"
#include "l10n/bi_text.h"
#include "ui/components/list_page_parts.h"
#include "ui/audit_labels.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/figure_card_grid.h"
#include "ui/date_span.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/tokens/app_tokens.h"
#include "ui/vat_basis_labels.h"
#include "ui/icons/token_icon.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace dv {

namespace {

PropertyInsightsProviders& insights(FeatureServices& s) { return s.get<PropertyInsightsProviders>(); }

// A tab's empty state on a card: the icon, the message and, with a route, an
// outlined button that goes there.
QFrame* emptySection(FeatureServices& services, DvIcon icon, const QString& message, const QString& action = {},
                     const QString& route = {}) {
    auto* card = new QFrame;
    card->setProperty("dvCard", true);
    card->setObjectName(QStringLiteral("emptySection"));
    QPushButton* button = nullptr;
    // The button needs both a text and a route; with either missing the pointer stays null and the
    // state is drawn without one.
    if (!action.isEmpty() && !route.isEmpty()) {
        button = new QPushButton(action);
        // The navigator is captured by pointer, so it has to outlive the card; the card as context
        // ends the connection when it is deleted.
        Navigator* navigator = &services.navigator();
        QObject::connect(button, &QPushButton::clicked, card, [navigator, route] { navigator->go(route); });
    }
    auto* state = new DvEmptyState(icon, message, QString(), button);
    state->setMinimumHeight(180);
    auto* column = new QVBoxLayout(card);
    column->addWidget(state);
    return card;
}

// A tab over one live query: its lines, or the empty section when the query
// has data and `isEmpty` says there is nothing to list.
class QueryTab final : public QWidget {
public:
    // The tab takes both widgets into its layout and so becomes their parent, but it only refers
    // to the query, which must outlive it.
    QueryTab(LiveQueryBase& query, QWidget* lines, QWidget* empty, std::function<bool()> isEmpty)
        : query_(query), isEmpty_(std::move(isEmpty)), lines_(lines), empty_(empty) {
        // One shown at a time, each at its own height (a stacked layout would give both the taller one's).
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(lines);
        column->addWidget(empty);
        connect(&query_, &LiveQueryBase::changed, this, &QueryTab::show);
        // The query may already hold data, in which case no change signal need follow, so the
        // first choice is made here.
        show();
    }

private:
    void show() {
        // The state is tested first because the isEmpty callbacks dereference the query's value,
        // which is there once the state is Data. Swapping the two tests would read a missing value
        // while loading.
        const bool empty = query_.state() == LiveQueryBase::State::Data && isEmpty_();
        // While loading or after a failure the lines stay visible: the empty message would claim
        // there is nothing when that is not yet known.
        lines_->setVisible(!empty);
        empty_->setVisible(empty);
    }

    LiveQueryBase& query_;
    std::function<bool()> isEmpty_;
    QWidget* lines_;
    QWidget* empty_;
};

// The providers keep each property's queries for the run, so a view may hold
// plain pointers to them.
QString ticketStatusText(const QString& status) {
    if (status == QStringLiteral("open")) return bi(QStringLiteral("مفتوح"), QStringLiteral("Open"));
    if (status == QStringLiteral("in_progress")) return bi(QStringLiteral("قيد التنفيذ"), QStringLiteral("In progress"));
    if (status == QStringLiteral("cancelled")) return bi(QStringLiteral("ملغي"), QStringLiteral("Cancelled"));
    // Any status not named above reads as completed, including one this code does not know.
    return bi(QStringLiteral("مكتمل"), QStringLiteral("Completed"));
}

DvPillTone ticketStatusTone(const QString& status) {
    if (status == QStringLiteral("open")) return DvPillTone::warn;
    if (status == QStringLiteral("in_progress")) return DvPillTone::ok;
    // Cancelled, completed and unknown statuses share the muted tone.
    return DvPillTone::muted;
}

DvIconView::Role priorityColor(const QString& priority) {
    if (priority == QStringLiteral("urgent")) return &AppColorTokens::danger;
    if (priority == QStringLiteral("high")) return &AppColorTokens::warning;
    if (priority == QStringLiteral("low")) return &AppColorTokens::textSubtle;
    // Normal and unknown priorities end here, a step stronger than the subtle colour of low.
    return &AppColorTokens::textMuted;
}

// Defines which tickets count towards the maintenance tab's number; the tab itself lists the
// others too.
bool isOpenTicket(const PropertyTicketRow& t) { return t.status == QStringLiteral("open") || t.status == QStringLiteral("in_progress"); }

QPushButton* segmentOf(const QString& text, QButtonGroup* group, int id) {
    auto* b = new QPushButton(text);
    b->setCheckable(true);
    // The id is the filter's enum value, which the click handler casts back.
    group->addButton(b, id);
    return b;
}

// The contracts tab: its toolbar, then the lines that pass it.
class ContractsTab final : public QWidget {
public:
    ContractsTab(FeatureServices& services, std::shared_ptr<LiveQuery<std::vector<PropertyContractRow>>> q) : q_(std::move(q)) {
        search_ = makeSearchField(bi(QStringLiteral("ابحث بالمستأجر أو رقم العقد"), QStringLiteral("Search by tenant or contract no.")), 240);
        search_->setObjectName(QStringLiteral("contractSearch"));
        auto* group = new QButtonGroup(this);
        auto* segments = new QHBoxLayout;
        segments->setSpacing(0);
        segments->addWidget(segmentOf(bi(QStringLiteral("الكل"), QStringLiteral("All")), group, int(ContractFilter::All)));
        segments->addWidget(segmentOf(bi(QStringLiteral("ساري"), QStringLiteral("Active")), group, int(ContractFilter::Active)));
        segments->addWidget(segmentOf(bi(QStringLiteral("غير ساري"), QStringLiteral("Not active")), group, int(ContractFilter::Inactive)));
        // Relies on ContractFilter::All being 0, and agrees with the initial filter_. The handler
        // is connected further down and listens for clicks, so this does not trigger a redraw.
        group->button(0)->setChecked(true);
        for (QAbstractButton* b : group->buttons()) b->setObjectName(QStringLiteral("contractFilter%1").arg(group->id(b)));
        auto* sort = new QToolButton;
        sort->setObjectName(QStringLiteral("contractSort"));
        sort->setIcon(dvIcon(DvIcon::BulletList, &AppColorTokens::textMuted, 18));
        sort->setToolTip(bi(QStringLiteral("ترتيب"), QStringLiteral("Sort")));
        sort->setPopupMode(QToolButton::InstantPopup);
        sort->setAutoRaise(true);
        auto* menu = new QMenu(sort);
        // The rows must follow the order of ContractSort, because the row index is cast to it:
        // choosing the third entry sets ContractSort(2).
        const QString sorts[3][2] = {{QStringLiteral("الأحدث أولًا"), QStringLiteral("Newest first")},
                                     {QStringLiteral("الأقدم أولًا"), QStringLiteral("Oldest first")},
                                     {QStringLiteral("الأعلى إيجارًا"), QStringLiteral("Highest rent")}};
        for (int i = 0; i < 3; ++i)
            menu->addAction(bi(sorts[i][0], sorts[i][1]), this, [this, i] {
                sort_ = ContractSort(i);
                redraw();
            });
        sort->setMenu(menu);
        auto* toolbar = new QHBoxLayout;
        toolbar->setSpacing(12);
        toolbar->addWidget(search_);
        toolbar->addLayout(segments);
        toolbar->addWidget(sort);
        toolbar->addStretch();

        Navigator* navigator = &services.navigator();
        // The callback reads the filter, the sort and the search text afresh at each rebuild, so a
        // control just changes its value and asks for a redraw. search_ is created above, before
        // the callback can need it.
        lines_ = new LinesCard(*q_, bi(QStringLiteral("لا توجد نتائج مطابقة"), QStringLiteral("No matching results")), [this, navigator] {
            QList<TabLine> lines;
            // A query without a value yields an empty list here, so a rebuild during loading is
            // harmless.
            for (const PropertyContractRow& c : visibleContracts(q_->value().value_or(std::vector<PropertyContractRow>{}), filter_, sort_, search_->text())) {
                QString sub = c.contractNo;
                if (c.unitNames) sub += QStringLiteral(" · ") + *c.unitNames;
                // Contract number and units share the first line and the dates take the second, as
                // in "C-7 · Unit 2", a line break, then the date span.
                sub += QLatin1Char('\n') + shortDateSpan(c.startDate, c.endDate, 2);
                // Copied because the row lasts for this pass of the loop, while the open callback
                // runs at a later click.
                const QString id = c.id;
                lines.push_back({.title = c.tenantName, .subtitle = sub, .trailing = formatMoney(Money(c.rentAmountMinor)),
                                 .pill = contractStatusPill(c.status).label, .pillTone = contractStatusPill(c.status).tone,
                                 .open = [navigator, id] { navigator->go(QStringLiteral("/contracts/") + id); }});
            }
            return lines;
        });
        // Toolbar and lines sit in one widget, so QueryTab hides them together when the property
        // has no contracts at all.
        auto* list = new QWidget;
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(12);
        listColumn->addLayout(toolbar);
        listColumn->addWidget(lines_);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // Emptiness is judged on the whole query, not on the filtered lines. With three ended
        // contracts and the Active filter the tab is not empty: the toolbar stays, so the filter
        // can be undone, and the lines card has its own no match text.
        column->addWidget(new QueryTab(*q_, list,
                                       emptySection(services, DvIcon::Document, bi(QStringLiteral("لا عقود لهذا العقار بعد"), QStringLiteral("No contracts for this property yet")),
                                                    bi(QStringLiteral("عقد جديد"), QStringLiteral("New contract")), QStringLiteral("/contracts")),
                                       [q = q_.get()] { return q->value()->empty(); }));
        connect(search_, &QLineEdit::textChanged, this, &ContractsTab::redraw);
        // idClicked comes from the user's clicks and not from setChecked in code.
        connect(group, &QButtonGroup::idClicked, this, [this](int id) {
            filter_ = ContractFilter(id);
            redraw();
        });
    }

private:
    // Filters and sorts the rows already loaded; the query is not run again.
    void redraw() { lines_->rebuild(); }

    // Shares ownership of the query whose raw pointer the callbacks use.
    std::shared_ptr<LiveQuery<std::vector<PropertyContractRow>>> q_;
    QLineEdit* search_;
    LinesCard* lines_;
    // Must match the segment checked in the constructor, or the toolbar would show a filter other
    // than the one applied.
    ContractFilter filter_ = ContractFilter::All;
    ContractSort sort_ = ContractSort::Newest;
};

}  // namespace

// ---- counts

struct PropertyPageCounts::Queries {
    // Shared handles keep the three queries alive for as long as the counts exist.
    PropertiesShared<std::vector<PropertyContractRow>> contracts;
    PropertiesShared<PropertyExpenses> expenses;
    PropertiesShared<std::vector<PropertyTicketRow>> tickets;
};

PropertyPageCounts::PropertyPageCounts(FeatureServices& services, const QString& propertyId)
    : q_(std::make_unique<Queries>(Queries{insights(services).propertyContractsProvider(propertyId),
                                           insights(services).propertyExpensesProvider(propertyId),
                                           insights(services).propertyTicketsProvider(propertyId)})) {
    // The three queries are merged into one changed signal that does not say which of them moved,
    // so a listener has to read all the counts again.
    for (LiveQueryBase* q : std::initializer_list<LiveQueryBase*>{q_->contracts.get(), q_->expenses.get(), q_->tickets.get()})
        connect(q, &LiveQueryBase::changed, this, &PropertyPageCounts::changed);
}

// Defined here because destroying the unique_ptr needs the complete Queries type.
PropertyPageCounts::~PropertyPageCounts() = default;

std::optional<int> PropertyPageCounts::contracts() const {
    // No value means the number is not known yet, which differs from a loaded list of 0 contracts.
    if (!q_->contracts->value()) return std::nullopt;
    return int(q_->contracts->value()->size());
}

std::optional<int> PropertyPageCounts::expenses() const {
    if (!q_->expenses->value()) return std::nullopt;
    // Counts the expense rows; the sum of money is a separate field.
    return int(q_->expenses->value()->rows.size());
}

std::optional<int> PropertyPageCounts::maintenance() const {
    if (!q_->tickets->value()) return std::nullopt;
    const auto& rows = *q_->tickets->value();
    // Counts unfinished work alone: with one ticket each open, in progress, completed and
    // cancelled, the result is 2 although the tab lists 4.
    return int(std::count_if(rows.begin(), rows.end(), isOpenTicket));
}

// ---- views

QWidget* makePropertyFinancialsCard(FeatureServices& services, const QString& propertyId, const QString& name, const QString& code) {
    // This handle is released when the function returns, while the callbacks below keep its raw
    // pointer; the providers' own hold on the query makes that work.
    auto q = insights(services).propertyFinancialsProvider(propertyId);
    auto* card = new QFrame;
    card->setProperty("dvCard", true);
    card->setObjectName(QStringLiteral("financialsCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* head = new QHBoxLayout;
    head->addWidget(startLabel(bi(QStringLiteral("الملخص المالي"), QStringLiteral("Financial summary")), DvTextStyle::TitleMedium));
    head->addSpacing(8);
    head->addWidget(startLabel(bi(QStringLiteral("على الأساس النقدي"), QStringLiteral("Cash basis")), DvTextStyle::BodySmall, QStringLiteral("subtle")));
    head->addStretch();
    auto* statement = new QPushButton(dvIcon(DvIcon::Receipt, &AppColorTokens::primary, 16),
                                      bi(QStringLiteral("كشف حساب العقار"), QStringLiteral("Property statement")));
    statement->setProperty("dvButton", QStringLiteral("text"));
    head->addWidget(statement);
    column->addLayout(head);
    auto* tilesRow = new QWidget;
    // The tiles are hidden until there is a value, and the minimum height keeps some room for them
    // in the meantime.
    tilesRow->setMinimumHeight(40);
    auto* tiles = new FigureCardLayout(12, tilesRow);
    const QString labels[3][2] = {{QStringLiteral("إجمالي المحصَّل"), QStringLiteral("Total collected")},
                                  {QStringLiteral("مستحقات متأخرة"), QStringLiteral("Overdue dues")},
                                  {QStringLiteral("إجمالي المصروفات"), QStringLiteral("Total expenses")}};
    QList<FigureCard*> figures;
    // The order of the labels decides which tile is figures[0], [1] and [2] in the callback below.
    for (const auto& label : labels) {
        auto* figure = new FigureCard(bi(label[0], label[1]));
        figures << figure;
        tiles->addWidget(figure);
    }
    auto* error = startLabel({}, DvTextStyle::BodyMedium, QStringLiteral("danger"));
    column->addWidget(tilesRow);
    column->addWidget(error);
    // Message and tiles are decided separately: the message by the error state, the tiles by the
    // presence of a value. If a failure leaves an earlier value in place, both are visible.
    auto show = [q = q.get(), figures, error] {
        const auto& f = q->value();
        error->setVisible(q->state() == LiveQueryBase::State::Error);
        if (q->failure()) error->setText(failureText(q->failure()));
        for (FigureCard* tile : figures) tile->setVisible(f.has_value());
        // Leaves before the figures are read; the tiles have just been hidden.
        if (!f) return;
        figures[0]->setFigure(formatMoney(Money(f->collectedMinor)), QStringLiteral("success"));
        // Danger is for a real debt: an overdue amount of 0 keeps the plain tone.
        figures[1]->setFigure(formatMoney(Money(f->overdueMinor)), f->overdueMinor > 0 ? QStringLiteral("danger") : QString());
        figures[2]->setFigure(formatMoney(Money(f->expensesTotalMinor)), QStringLiteral("expense"));
        figures[2]->setDetail(vatBasisNote(VatBasis::Excluded));
    };
    QObject::connect(q.get(), &LiveQueryBase::changed, card, show);
    // Draws the present state at once, since a query that is already loaded may not signal again.
    show();
    // Id, name and code are copied into the handler, so the statement carries the name the card
    // was built with. The services are held by reference and must outlive the card.
    QObject::connect(statement, &QPushButton::clicked, card,
                     [&services, card, propertyId, name, code] { openPropertyStatement(services, propertyId, name, code, card); });
    return card;
}

QWidget* makePropertyContractsTab(FeatureServices& services, const QString& propertyId) {
    return new ContractsTab(services, insights(services).propertyContractsProvider(propertyId));
}

QWidget* makePropertyExpensesTab(FeatureServices& services, const QString& propertyId) {
    auto q = insights(services).propertyExpensesProvider(propertyId);
    // Read once when the tab is built, so category names keep that language through later
    // rebuilds.
    const bool arabic = CurrentLanguage::isArabic();
    auto* lines = new LinesCard(*q, {}, [q = q.get(), arabic] {
        QList<TabLine> lines;
        // Without a value there is no total to read, so the list stays empty rather than ending in
        // a total of zero.
        if (!q->value()) return lines;
        for (const PropertyExpenseRow& e : q->value()->rows) {
            // The category opens the subtitle; the node's name joins it if there is one, then the
            // date and the VAT note.
            QStringList sub{arabic || !e.categoryEn ? e.categoryAr : *e.categoryEn};
            if (e.nodeName) sub << *e.nodeName;
            sub << formatShortDate(e.expenseDate) << vatBasisNote(VatBasis::Excluded);
            lines.push_back({.title = e.description, .subtitle = sub.join(QStringLiteral(" · ")),
                             .trailing = formatMoney(Money(e.amountMinor)), .trailingTone = QStringLiteral("expense")});
        }
        // The total is an extra last line, taken from the query's own sum. With no expenses it
        // would be the sole line, but QueryTab then shows the empty section instead.
        lines.push_back({.title = withVatBasis(bi(QStringLiteral("الإجمالي"), QStringLiteral("Total")), VatBasis::Excluded),
                         .trailing = formatMoney(Money(q->value()->totalMinor)),
                         .trailingTone = QStringLiteral("expense")});
        return lines;
    });
    auto* tab = new QueryTab(*q, lines,
                             emptySection(services, DvIcon::Cart, bi(QStringLiteral("لا مصروفات على هذا العقار"), QStringLiteral("No expenses on this property")),
                                          bi(QStringLiteral("مصروف جديد"), QStringLiteral("New expense")), QStringLiteral("/expenses")),
                             [q = q.get()] { return q->value()->rows.empty(); });
    return tab;
}

QWidget* makePropertyTicketsTab(FeatureServices& services, const QString& propertyId) {
    auto q = insights(services).propertyTicketsProvider(propertyId);
    Navigator* navigator = &services.navigator();
    // All tickets are listed, whatever their status, in the order the query gives them.
    auto* lines = new LinesCard(*q, {}, [q = q.get(), navigator] {
        QList<TabLine> lines;
        for (const PropertyTicketRow& t : q->value().value_or(std::vector<PropertyTicketRow>{})) {
            QStringList sub;
            if (t.nodeName) sub << *t.nodeName;
            // Tests for presence, so a recorded cost of 0 is printed while an unknown one is left
            // out.
            if (t.costMinor) sub << formatMoney(Money(*t.costMinor));
            // The click handler outlives the row, so it needs its own copy of the id.
            const QString id = t.id;
            lines.push_back({.title = t.title, .subtitle = sub.join(QStringLiteral(" · ")), .pill = ticketStatusText(t.status),
                             .pillTone = ticketStatusTone(t.status),
                             .open = [navigator, id] { navigator->go(QStringLiteral("/maintenance/") + id); },
                             .dot = priorityColor(t.priority)});
        }
        return lines;
    });
    auto* tab = new QueryTab(*q, lines,
                             emptySection(services, DvIcon::Wrench,
                                          bi(QStringLiteral("لا طلبات صيانة لهذا العقار"), QStringLiteral("No maintenance requests for this property")),
                                          bi(QStringLiteral("طلب صيانة جديد"), QStringLiteral("New maintenance request")), QStringLiteral("/maintenance")),
                             [q = q.get()] { return q->value()->empty(); });
    return tab;
}

QWidget* makePropertyHistoryTab(FeatureServices& services, const QString& propertyId) {
    auto q = insights(services).propertyHistoryProvider(propertyId);
    auto* lines = new LinesCard(*q, {}, [q = q.get()] {
        QList<TabLine> lines;
        for (const PropertyHistoryRow& h : q->value().value_or(std::vector<PropertyHistoryRow>{})) {
            // The stored moment is in milliseconds since 1970 and becomes a day in the computer's
            // time zone. For example 1700000000000 is 14 November 2023 at 22:13 in UTC, but
            // already the 15th at UTC+3.
            const QString day = QDateTime::fromMSecsSinceEpoch(h.changedAt).date().toString(QStringLiteral("yyyy-MM-dd"));
            lines.push_back({.title = auditLine(CurrentLanguage::catalogue(), h.op, h.summaryKey, h.entityTable),
                             .trailing = formatShortDate(day), .trailingTone = QStringLiteral("subtle"), .dot = auditOpColor(h.op)});
        }
        return lines;
    });
    // No action or route is passed, so this empty section has no button: history is recorded, not
    // entered here.
    auto* tab = new QueryTab(*q, lines, emptySection(services, DvIcon::History, bi(QStringLiteral("لا عمليات مسجَّلة بعد"), QStringLiteral("No recorded activity yet"))),
                             [q = q.get()] { return q->value()->empty(); });
    return tab;
}

}  // namespace dv
