/*
 * Builds a one-row filter bar from a search field, adjoining segment buttons, a property picker
 * and a clear button. The constructor creates and lays out the widgets; showState and
 * setPropertyNames then write the caller's current filter into them.
 */
#include "ui/table/dv_list_toolbar.h"

#include "l10n/bi_text.h"
#include "ui/icons/dv_icons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dv {

DvListToolbar::DvListToolbar(const QString& searchHint, const QList<QPair<QString, QString>>& segments, QWidget* parent)
    : QWidget(parent), search_(new QLineEdit), segments_(new QButtonGroup(this)), property_(new QComboBox), clear_(new QPushButton) {
    search_->setFixedWidth(280);
    search_->setPlaceholderText(searchHint);
    search_->addAction(dvIcon(DvIcon::Search, palette().color(QPalette::PlaceholderText), 16), QLineEdit::LeadingPosition);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        auto* b = new QPushButton(bi(segments[i].first, segments[i].second));
        b->setCheckable(true);
        // The id is the position in `segments`, which showState uses to find the button; the group
        // is exclusive, so checking one unchecks the others.
        segments_->addButton(b, i);
        row->addWidget(b);
    }
    property_->setFixedWidth(190);
    property_->setToolTip(bi(QStringLiteral("العقارات"), QStringLiteral("Properties")));
    clear_->setText(bi(QStringLiteral("مسح التصفية"), QStringLiteral("Clear filters")));
    clear_->setProperty("dvButton", QStringLiteral("text"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(search_);
    line->addLayout(row);
    line->addWidget(property_);
    line->addWidget(clear_);
    line->addStretch();
}

void DvListToolbar::showState(const QString& query, int segment, bool filtered) {
    // Setting an equal text would still move the cursor to the end while the user types.
    if (search_->text() != query) search_->setText(query);
    if (auto* b = segments_->button(segment)) b->setChecked(true);
    clear_->setVisible(filtered);
}

void DvListToolbar::setPropertyNames(const QStringList& names, const std::optional<QString>& chosen) {
    // Refilling changes the current index several times; blocked, none of these reaches listeners
    // as a user's choice.
    QSignalBlocker block(property_);
    property_->clear();
    property_->addItem(bi(QStringLiteral("الكل"), QStringLiteral("All")));
    for (const QString& name : names) property_->addItem(name, name);
    // A name no longer listed gives -1, raised to 0, the "All" entry; with names A and B, choosing
    // B gives 2.
    property_->setCurrentIndex(chosen ? std::max(0, property_->findData(*chosen)) : 0);
}

}  // namespace dv
