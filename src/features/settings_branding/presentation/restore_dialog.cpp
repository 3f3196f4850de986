#include "features/settings_branding/presentation/restore_dialog.h"

#include "core/formatting/byte_size.h"
#include "core/formatting/calendar_date.h"
#include "features/attachments/presentation/file_picker.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "ui/date_span.h"
#include "ui/theme/dv_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {

namespace {

const QString kWhenName = QStringLiteral("restore-line-when");

}  // namespace

QString archiveTimeText(const QDateTime& at) {
    const QDateTime local = at.toLocalTime();
    return inUiDirection(shortDateInLine(formatIsoDate(local)) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm")));
}

namespace {

QWidget* archiveLine(const BackupInfo& b) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(12, 6, 12, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // With the time: two archives of one day differ by it.
    auto* when = new QLabel(archiveTimeText(b.modified));
    when->setObjectName(kWhenName);
    when->setStyleSheet(QStringLiteral("font-size: %1px;").arg(13 * DvTheme::textScale(), 0, 'f', 1));
    auto* name = new QLabel(b.name);
    name->setProperty("dvTone", QStringLiteral("subtle"));
    name->setStyleSheet(QStringLiteral("font-size: %1px;").arg(10.5 * DvTheme::textScale(), 0, 'f', 1));
    texts->addWidget(when);
    texts->addWidget(name);
    row->addLayout(texts, 1);
    auto* size = new QLabel(formatBytes(b.size));
    size->setProperty("dvTone", QStringLiteral("muted"));
    size->setStyleSheet(QStringLiteral("font-size: %1px;").arg(11.5 * DvTheme::textScale(), 0, 'f', 1));
    row->addWidget(size);
    return w;
}

}  // namespace

RestoreDialog::RestoreDialog(std::vector<BackupInfo> archives, bool canChooseFile, QWidget* parent)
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
    list_->setAccessibleName(bi(QStringLiteral("النسخ الاحتياطية"), QStringLiteral("Backups")));
    for (const auto& b : archives_) {
        auto* item = new QListWidgetItem(list_);
        // The line is drawn by its own labels; a screen reader reads the item.
        item->setData(Qt::AccessibleTextRole, spokenText(archiveTimeText(b.modified) + QStringLiteral(", ") + formatBytes(b.size) +
                                                         QStringLiteral(", ") + b.name));
        QWidget* line = archiveLine(b);
        line->ensurePolished();  // its labels' own font sizes count in the height it asks for
        list_->setItemWidget(item, line);
        line->installEventFilter(this);
    }
    fitLines();
    list_->setMinimumHeight(std::min<int>(archives_.size(), 6) * 52 + 4);
    list_->setVisible(!archives_.empty());
    col->addWidget(list_);
    // On a new computer the folder is empty: the archive comes from elsewhere.
    empty_ = new QLabel(bi(QStringLiteral("لا توجد نسخ احتياطية في مجلد النسخ. اختر ملف نسخة (.dvbk) من أي مكان، مثل ذاكرة USB."),
                           QStringLiteral("No backups in the backups folder. Choose a backup file (.dvbk) from anywhere, "
                                          "such as a USB stick.")));
    empty_->setObjectName(QStringLiteral("restore-empty"));
    empty_->setWordWrap(true);
    empty_->setProperty("dvTone", QStringLiteral("muted"));
    empty_->setVisible(archives_.empty());
    col->addWidget(empty_);
    chooseFile_ = new QPushButton(bi(QStringLiteral("اختيار ملف…"), QStringLiteral("Choose a file…")));
    chooseFile_->setObjectName(QStringLiteral("restore-choose-file"));
    chooseFile_->setVisible(canChooseFile);
    auto* cancel = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel->setProperty("dvButton", QStringLiteral("text"));
    auto* row = new QHBoxLayout;
    row->addWidget(chooseFile_);
    row->addStretch(1);
    row->addWidget(cancel);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chooseFile_, &QPushButton::clicked, this, &RestoreDialog::chooseFile);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

// A line is as tall as its labels at the text size of the moment: a new size is
// taken once its labels have their new fonts.
void RestoreDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, &RestoreDialog::fitLines, Qt::QueuedConnection);
}

// A line's labels that take a new font ask their line for a new layout: the
// line's height in the list follows it at once, before anything is drawn at
// the old height (the dialog's own change can come first).
bool RestoreDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) fitLines();
    return QDialog::eventFilter(watched, event);
}

// A line asks only for its height: the list gives every line its own width, so
// a line never reaches past it into a sideways bar. The list is as wide as the
// widest line wants, with the room of the down bar that more lines bring.
void RestoreDialog::fitLines() {
    int widest = 0;
    for (int row = 0; row < list_->count(); ++row)
        if (QWidget* line = list_->itemWidget(list_->item(row))) {
            const QSize want = line->sizeHint();
            widest = std::max(widest, want.width());
            list_->item(row)->setSizeHint(QSize(1, want.height()));
        }
    list_->setMinimumWidth(widest + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width());
    list_->doItemsLayout();  // at once, not on the list's next turn: each line gets its height with its font
}

QString RestoreDialog::whenText(int row) const {
    QWidget* line = list_->itemWidget(list_->item(row));
    auto* when = line ? line->findChild<QLabel*>(kWhenName) : nullptr;
    return when ? when->text() : QString();
}

void RestoreDialog::choose(int row) {
    if (row < 0 || row >= int(archives_.size())) return;
    chosen_ = row;
    accept();
}

void RestoreDialog::chooseFile() {
    if (!chooseFile_->isVisible()) return;
    fileWanted_ = true;
    accept();
}

RestoreDialog* RestoreDialog::ask(QWidget* context, std::vector<BackupInfo> archives, FilePicker* picker,
                                  std::function<void(const QString& path)> chosen) {
    auto* d = new RestoreDialog(std::move(archives), picker != nullptr, context->window());
    d->setWindowModality(Qt::WindowModal);
    connect(d, &QDialog::finished, context, [d, context, picker, chosen = std::move(chosen)](int) {
        if (d->chosen_ >= 0) return chosen(d->archives_[std::size_t(d->chosen_)].path);
        if (!d->fileWanted_ || !picker) return;
        // The picker answers later, perhaps after the card is gone.
        picker->pickFiles(context->window(), {QStringLiteral("dvbk")},
                          [guard = QPointer<QWidget>(context), chosen](const QStringList& paths) {
                              if (guard && !paths.isEmpty()) chosen(paths.front());
                          });
    });
    d->open();
    return d;
}

}  // namespace dv
