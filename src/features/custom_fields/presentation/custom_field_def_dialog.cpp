#include "features/custom_fields/presentation/custom_field_def_dialog.h"

#include "features/custom_fields/data/custom_fields_repository.h"
#include "features/custom_fields/domain/custom_field_rules.h"
#include "features/custom_fields/presentation/custom_field_labels.h"
#include "features/custom_fields/presentation/progress_ring.h"
#include "l10n/bi_text.h"
#include "ui/theme/text_styles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dv {
namespace {

const QString kRequired() { return bi(QStringLiteral("هذا الحقل مطلوب"), QStringLiteral("This field is required")); }

QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    l->setProperty("dvTone", QStringLiteral("muted"));
    return l;
}

QLabel* errorLine() {
    auto* l = new QLabel;
    l->setProperty("dvTone", QStringLiteral("danger"));
    l->hide();
    return l;
}

void showError(QLabel* error, QWidget* field, bool on) {
    error->setText(on ? kRequired() : QString());
    error->setVisible(on);
    field->setProperty("dvError", on);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

}  // namespace

CustomFieldDefDialog::CustomFieldDefDialog(const CustomFieldsRepository& repo, std::optional<CustomFieldDef> editing,
                                           QWidget* parent)
    : QDialog(parent), repo_(repo), editing_(std::move(editing)) {
    setObjectName(QStringLiteral("customFieldDefDialog"));
    const bool isNew = !editing_;
    setWindowTitle(isNew ? bi(QStringLiteral("حقل جديد"), QStringLiteral("New field"))
                         : bi(QStringLiteral("تعديل الحقل"), QStringLiteral("Edit field")));
    const AppLocalizations& l10n = CurrentLanguage::catalogue();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(16);
    auto* heading = new QLabel(windowTitle());
    setTextStyle(heading, DvTextStyle::TitleMedium);
    outer->addWidget(heading);

    auto* form = new QWidget;
    form->setFixedWidth(400);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    label_ = new QLineEdit(isNew ? QString() : editing_->labelAr);
    labelError_ = errorLine();
    col->addWidget(caption(bi(QStringLiteral("التسمية (عربي)"), QStringLiteral("Label (Arabic)"))));
    col->addWidget(label_);
    col->addWidget(labelError_);

    col->addSpacing(12);
    scope_ = new QComboBox;
    for (const QString& s : customFieldScopes()) scope_->addItem(entityLabel(l10n, s), s);
    col->addWidget(caption(bi(QStringLiteral("النطاق"), QStringLiteral("Scope"))));
    col->addWidget(scope_);

    col->addSpacing(12);
    type_ = new QComboBox;
    for (const QString& t : customFieldTypes()) type_->addItem(typeLabel(l10n, t), t);
    col->addWidget(caption(bi(QStringLiteral("نوع الحقل"), QStringLiteral("Field type"))));
    col->addWidget(type_);

    optionsRow_ = new QWidget;
    auto* optionsCol = new QVBoxLayout(optionsRow_);
    optionsCol->setContentsMargins(0, 12, 0, 0);
    optionsCol->setSpacing(4);
    options_ = new QLineEdit;
    optionsError_ = errorLine();
    auto* hint = new QLabel(bi(QStringLiteral("افصل بينها بفاصلة"), QStringLiteral("Comma-separated")));
    setTextStyle(hint, DvTextStyle::BodySmall);
    optionsCol->addWidget(caption(bi(QStringLiteral("الخيارات"), QStringLiteral("Options"))));
    optionsCol->addWidget(options_);
    optionsCol->addWidget(hint);
    optionsCol->addWidget(optionsError_);
    col->addWidget(optionsRow_);

    col->addSpacing(8);
    searchable_ = new QCheckBox(bi(QStringLiteral("قابل للبحث"), QStringLiteral("Searchable")));
    auto* searchHint = new QLabel(bi(QStringLiteral("يظهر في البحث الشامل (Ctrl+K)"),
                                     QStringLiteral("Appears in global search (Ctrl+K)")));
    setTextStyle(searchHint, DvTextStyle::BodySmall);
    col->addWidget(searchable_);
    col->addWidget(searchHint);
    col->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(form);
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(410);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel_->setProperty("dvButton", QStringLiteral("text"));
    save_ = new QPushButton(bi(QStringLiteral("حفظ"), QStringLiteral("Save")));
    save_->setProperty("dvButton", QStringLiteral("filled"));
    save_->setMinimumWidth(72);
    ring_ = new ProgressRing(16, &AppColorTokens::textSubtle, save_);
    ring_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    outer->addLayout(buttons);

    if (!isNew) {
        scope_->setCurrentIndex(scope_->findData(editing_->entityTable));
        type_->setCurrentIndex(type_->findData(editing_->fieldType));
        options_->setText(selectOptions(editing_->options).join(QStringLiteral("\u060C ")));
        searchable_->setChecked(editing_->isSearchable);
        scope_->setEnabled(false);
        type_->setEnabled(false);
    }
    form->adjustSize();
    onTypeChanged();
    connect(type_, &QComboBox::currentIndexChanged, this, &CustomFieldDefDialog::onTypeChanged);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &CustomFieldDefDialog::save);
    label_->setFocus();
    qApp->installEventFilter(this);
}

bool CustomFieldDefDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible()) {
        auto* target = static_cast<QWidget*>(watched);
        // Drop-down lists are windows of their own but belong to the dialog.
        if (target != this && !isAncestorOf(target)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomFieldDefDialog::onTypeChanged() {
    // The options text stays while hidden; it is saved only for a drop-down.
    optionsRow_->setVisible(type_->currentData().toString() == QLatin1String("select"));
    if (auto* form = optionsRow_->parentWidget()) form->adjustSize();
}

void CustomFieldDefDialog::save() {
    if (saving_) return;
    const QString type = type_->currentData().toString();
    const bool isSelect = type == QLatin1String("select");
    const QStringList options = parseOptions(options_->text());
    const bool labelMissing = label_->text().trimmed().isEmpty();
    const bool optionsMissing = isSelect && options.isEmpty();
    showError(labelError_, label_, labelMissing);
    showError(optionsError_, options_, optionsMissing);
    if (auto* form = optionsRow_->parentWidget()) form->adjustSize();
    if (labelMissing || optionsMissing) return;

    setSaving(true);
    const std::optional<QString> json = isSelect ? std::optional<QString>(optionsJson(options)) : std::nullopt;
    auto done = [this](bool ok) {
        if (ok) accept();
        else setSaving(false);
    };
    if (!editing_) {
        repo_.createDef({.entityTable = scope_->currentData().toString(), .labelAr = label_->text(), .fieldType = type,
                         .options = json, .isSearchable = searchable_->isChecked()})
            .then(this, [done](const Result<QString>& r) { done(r.isOk()); });
    } else {
        repo_.updateDef(editing_->id, {.labelAr = label_->text(), .options = json, .isSearchable = searchable_->isChecked()})
            .then(this, [done](const VoidResult& r) { done(r.isOk()); });
    }
}

void CustomFieldDefDialog::setSaving(bool on) {
    saving_ = on;
    cancel_->setEnabled(!on);
    save_->setEnabled(!on);
    save_->setText(on ? QString() : bi(QStringLiteral("حفظ"), QStringLiteral("Save")));
    ring_->move((save_->width() - ring_->width()) / 2, (save_->height() - ring_->height()) / 2);
    ring_->setVisible(on);
}

}  // namespace dv
