#include "features/settings_branding/presentation/restore_dialog.h"

#include "core/formatting/byte_size.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {

namespace {

QWidget* archiveLine(const BackupInfo& b) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(12, 6, 12, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* date = new QLabel(formatShortDate(formatIsoDate(b.modified)));
    date->setStyleSheet(QStringLiteral("font-size: %1px;").arg(13 * DvTheme::textScale(), 0, 'f', 1));
    auto* name = new QLabel(b.name);
    name->setProperty("dvTone", QStringLiteral("subtle"));
    name->setStyleSheet(QStringLiteral("font-size: %1px;").arg(10.5 * DvTheme::textScale(), 0, 'f', 1));
    texts->addWidget(date);
    texts->addWidget(name);
    row->addLayout(texts, 1);
    auto* size = new QLabel(formatBytes(b.size));
    size->setProperty("dvTone", QStringLiteral("muted"));
    size->setStyleSheet(QStringLiteral("font-size: %1px;").arg(11.5 * DvTheme::textScale(), 0, 'f', 1));
    row->addWidget(size);
    return w;
}

}  // namespace

RestoreDialog::RestoreDialog(std::vector<BackupInfo> archives, QWidget* parent)
    : QDialog(parent), archives_(std::move(archives)) {
    std::stable_sort(archives_.begin(), archives_.end(),
                     [](const BackupInfo& a, const BackupInfo& b) { return a.modified > b.modified; });
    if (archives_.size() > std::size_t(kShown)) archives_.resize(kShown);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(bi(QStringLiteral("استعادة نسخة"), QStringLiteral("Restore backup")));
    setMinimumWidth(420);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 16);
    auto* title = new QLabel(windowTitle());
    setTextStyle(title, DvTextStyle::TitleMedium);
    col->addWidget(title);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("restore-list"));
    for (const auto& b : archives_) {
        auto* item = new QListWidgetItem(list_);
        QWidget* line = archiveLine(b);
        item->setSizeHint(line->sizeHint());
        list_->setItemWidget(item, line);
    }
    list_->setMinimumHeight(std::min<int>(archives_.size(), 6) * 52 + 4);
    col->addWidget(list_);
    auto* cancel = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel->setProperty("dvButton", QStringLiteral("text"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

void RestoreDialog::choose(int row) {
    if (row < 0 || row >= int(archives_.size())) return;
    chosen_ = row;
    accept();
}

RestoreDialog* RestoreDialog::ask(QWidget* context, std::vector<BackupInfo> archives,
                                  std::function<void(const BackupInfo&)> chosen) {
    auto* d = new RestoreDialog(std::move(archives), context->window());
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QDialog::finished, context, [d, chosen = std::move(chosen)](int) {
        if (d->chosen_ >= 0) chosen(d->archives_[std::size_t(d->chosen_)]);
    });
    d->open();
    return d;
}

}  // namespace dv
