#include "ui/components/list_page_parts.h"

#include "ui/components/placeholder_fit.h"

#include "core/db/live_query.h"
#include "core/domain/failure_text.h"
#include "l10n/bi_text.h"
#include "ui/components/detail_page.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/figure_card_grid.h"
#include "ui/components/filter_combo.h"
#include "ui/components/placeholder_fit.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/table/dv_live_table.h"
#include "ui/icons/token_icon.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QStackedLayout>

#include <algorithm>
#include <optional>

namespace dv {

namespace {

// `width`, or more where the placeholder needs it to read whole beside the
// search icon, again at each change of the text size.
void fitSearchWidth(QLineEdit* search, int width) {
    const auto fit = [search, width] { search->setFixedWidth(std::max(width, placeholderWidth(*search))); };
    fit();
    QObject::connect(&DvTheme::instance(), &DvTheme::changed, search, fit);
}

}  // namespace

QLineEdit* makeSearchField(const QString& hint, int width) {
    auto* search = new QLineEdit;
    search->setPlaceholderText(hint);
    search->addAction(dvIcon(DvIcon::Search, &AppColorTokens::textSubtle, 16), QLineEdit::LeadingPosition);
    fitSearchWidth(search, width);
    return search;
}


void showQuery(QLineEdit* search, const QString& query) {
    if (search->text() != query) search->setText(query);
}

QWidget* makeSegments(QButtonGroup* group, const QStringList& labels) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QPushButton(labels[i]);
        b->setCheckable(true);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return row;
}

QPushButton* makeClearFiltersButton() {
    auto* clear = new QPushButton(bi(QStringLiteral("مسح التصفية"), QStringLiteral("Clear filters")));
    clear->setIcon(dvIcon(DvIcon::FilterOff, &AppColorTokens::textMuted, 16));
    clear->setProperty("dvButton", QStringLiteral("text"));
    return clear;
}

QComboBox* makeFilterCombo(const QString& label, int width) { return new FilterCombo(label, width); }

QWidget* makeToolbar(const QList<QWidget*>& controls) {
    auto* bar = new QWidget;
    auto* flow = new DvFlowLayout(12, bar);
    for (QWidget* w : controls) flow->addWidget(w);
    return bar;
}

QLabel* makeCountLine() {
    auto* line = new QLabel;
    setTextStyle(line, DvTextStyle::BodySmall);
    line->setProperty("dvTone", QStringLiteral("subtle"));
    return line;
}

namespace {

// A list page's column: the figures and the toolbar as tall as they ask at its
// width, the list showing a few rows (DvLiveTable::leastHeight) and the rest at
// their least. Where the window is lower than that with the figure cards at
// their full size, the cards go compact (a smaller figure, narrower insets: a
// row that wrapped often fits in one), so the room goes to the list; only where
// the list would still show fewer than its least rows does the page scroll down
// (a large text size in the smallest window). No figure card is squeezed and
// the list never shrinks to a row or two under them.
class ListColumn final : public QWidget {
public:
    ListColumn(QWidget* figures, QWidget* main) : figures_(figures), main_(main) {}

    int heightForWidth(int width) const override { return heightAt(width, std::nullopt); }

    // The scroll area's view: its height decides the cards' size.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) fitFigures();
        return QWidget::eventFilter(watched, event);
    }

protected:
    bool event(QEvent* event) override {
        const bool done = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest) fitFigures();  // the figures or the list changed
        return done;
    }

private:
    // The column's least height at `width`, its figure cards as they are or at the size given.
    int heightAt(int width, std::optional<bool> compactFigures) const {
        const QLayout* column = layout();
        const QMargins m = column->contentsMargins();
        const int inside = width - m.left() - m.right();
        int height = m.top() + m.bottom();
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem* item = column->itemAt(i);
            if (item->isEmpty() && !item->spacerItem()) continue;
            int least = item->hasHeightForWidth() ? item->heightForWidth(inside) : item->minimumSize().height();
            if (item->widget() == main_) least = std::max(least, listLeast());
            if (item->widget() == figures_ && compactFigures)
                for (const FigureCardLayout* cards : cardLayouts())
                    least += cards->heightForWidthAt(inside, *compactFigures) - cards->heightForWidth(inside);
            height += least;
        }
        return height;
    }

    // Compact cards exactly where the full ones would leave the list short of
    // its least rows. The down bar's room is counted whether it shows or not,
    // so its coming or going never turns the answer round.
    void fitFigures() {
        const QWidget* view = parentWidget();
        const auto* scroll = view ? qobject_cast<const QAbstractScrollArea*>(view->parentWidget()) : nullptr;
        if (!scroll) return;
        const QScrollBar* bar = scroll->verticalScrollBar();
        const int width = view->width() - (bar->isVisibleTo(scroll) ? 0 : bar->sizeHint().width());
        const bool compact = heightAt(width, false) > view->height();
        for (FigureCardLayout* cards : cardLayouts()) cards->setCompact(compact);
    }

    // FigureCardLayout has no meta-object of its own: found among the layouts by its type.
    QList<FigureCardLayout*> cardLayouts() const {
        QList<FigureCardLayout*> out;
        for (QLayout* layout : figures_->findChildren<QLayout*>())
            if (auto* cards = dynamic_cast<FigureCardLayout*>(layout)) out << cards;
        return out;
    }

    int listLeast() const {
        QList<DvLiveTable*> lists = main_->findChildren<DvLiveTable*>();
        if (auto* own = qobject_cast<DvLiveTable*>(main_)) lists << own;
        int least = 0;
        for (const DvLiveTable* list : std::as_const(lists))
            if (list->isVisibleTo(main_) || list == main_) least = std::max(least, list->leastHeight() + std::max(0, main_->height() - list->height()));
        return least;
    }

    QWidget* figures_;
    QWidget* main_;
};

}  // namespace

QWidget* makeListColumn(QWidget* figures, QWidget* toolbar, QWidget* main, QWidget* countLine) {
    auto* page = new ListColumn(figures, main);
    page->setObjectName(QStringLiteral("list-column"));  // the layout check finds a page's list by it
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(figures);
    column->addSpacing(12);
    column->addWidget(toolbar);
    column->addSpacing(12);
    column->addWidget(main, 1);
    if (countLine) {
        column->addSpacing(8);
        column->addWidget(countLine);
    }
    QScrollArea* scroll = plainScroll(page);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->installEventFilter(page);
    return scroll;
}

namespace {

// The list and its panel side by side (makeListBeside), the panel at the end.
class ListBesideLayout final : public QLayout {
public:
    ListBesideLayout(QWidget* parent, DvLiveTable* list, int width, int least) : QLayout(parent), list_(list), width_(width), least_(least) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(12);
    }
    ~ListBesideLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    QSize sizeHint() const override { return around(items_.value(0)->sizeHint(), width_); }
    QSize minimumSize() const override { return around(items_.value(0)->minimumSize(), least_); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (items_.size() < 2) return;
        // Where even its least would not keep the list from scrolling sideways, the panel keeps its width.
        const int spare = rect.width() - spacing() - list_->leastWidth();
        const int side = spare < least_ ? width_ : std::min(spare, width_);
        const QRect list(rect.x(), rect.y(), std::max(0, rect.width() - spacing() - side), rect.height());
        const QRect panel(rect.x() + rect.width() - side, rect.y(), side, rect.height());
        const Qt::LayoutDirection direction = parentWidget()->layoutDirection();
        items_[0]->setGeometry(QStyle::visualRect(direction, rect, list));
        items_[1]->setGeometry(QStyle::visualRect(direction, rect, panel));
    }

private:
    QSize around(QSize list, int panel) const {
        const int high = std::max(list.height(), items_.size() > 1 ? items_[1]->minimumSize().height() : 0);
        return {list.width() + spacing() + panel, high};
    }

    DvLiveTable* list_;
    int width_;
    int least_;
    QList<QLayoutItem*> items_;
};

}  // namespace

QWidget* makeListBeside(DvLiveTable* list, QWidget* panel, int width, int least) {
    auto* area = new QWidget;
    auto* layout = new ListBesideLayout(area, list, width, least);
    layout->addWidget(list);
    layout->addWidget(panel);
    return area;
}

QPushButton* makeAddButton(const QString& text) {
    auto* b = new QPushButton(dvIcon(DvIcon::Add, &AppColorTokens::onPrimary, 16), text);
    b->setProperty("dvButton", QStringLiteral("filled"));
    return b;
}

void fillFilterChoices(QComboBox* box, const QList<QPair<QString, QString>>& items, const std::optional<QString>& chosen) {
    QSignalBlocker block(box);
    box->clear();
    box->addItem(bi(QStringLiteral("الكل"), QStringLiteral("All")));
    for (const auto& [label, value] : items) box->addItem(label, value);
    box->setCurrentIndex(chosen ? std::max(0, box->findData(*chosen)) : 0);
}

void fillFilterChoices(QComboBox* box, const QStringList& names, const std::optional<QString>& chosen) {
    QList<QPair<QString, QString>> items;
    for (const QString& name : names) items.append({name, name});
    fillFilterChoices(box, items, chosen);
}

void onFilterChosen(QComboBox* box, QObject* context, std::function<void(std::optional<QString>)> set) {
    QObject::connect(box, &QComboBox::activated, context, [box, set = std::move(set)](int index) {
        const QVariant v = box->itemData(index);
        set(v.isNull() ? std::nullopt : std::optional<QString>(v.toString()));
    });
}

DvEmptyState* makeNoMatchesState(QObject* context, std::function<void()> clear) {
    auto* button = new QPushButton(bi(QStringLiteral("مسح التصفية"), QStringLiteral("Clear filters")));
    QObject::connect(button, &QPushButton::clicked, context, std::move(clear));
    return new DvEmptyState(DvIcon::SearchOff, bi(QStringLiteral("لا توجد نتائج مطابقة"), QStringLiteral("No matching results")),
                            bi(QStringLiteral("جرّب تعديل البحث أو عوامل التصفية."), QStringLiteral("Try adjusting your search or filters.")),
                            button);
}

bool showQueryState(const LiveQueryBase& query, bool& hadData, QStackedLayout* body, int loadingPage, int failedPage,
                    QLabel* error) {
    if (query.state() == LiveQueryBase::State::Error) {
        error->setText(failureText(query.failure()));
        body->setCurrentIndex(failedPage);
        return false;
    }
    hadData = hadData || query.state() == LiveQueryBase::State::Data;
    if (!hadData) body->setCurrentIndex(loadingPage);
    return hadData;
}

}  // namespace dv
