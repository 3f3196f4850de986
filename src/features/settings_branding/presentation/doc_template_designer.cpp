#include "features/settings_branding/presentation/doc_template_designer.h"

#include "features/attachments/presentation/file_picker.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "l10n/bi_text.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {
namespace {

struct ImageRow {
    DesignerItem item;
    const char* ar;
    const char* en;
    const QString& category;
};

QLabel* tonedLabel(const QString& text, qreal px, const QColor& color) {
    auto* label = new QLabel(text);
    label->setFont(DvTheme::font(px));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setWordWrap(true);
    return label;
}

}  // namespace

DocTemplateDesigner::DocTemplateDesigner(DocBrandState& state, FilePicker& picker, QWidget* parent)
    : QDialog(parent), state_(state), picker_(picker) {
    setObjectName(QStringLiteral("docTemplateDesigner"));
    setWindowTitle(bi(QStringLiteral("محرر قالب المستندات"), QStringLiteral("Document template designer")));
    setModal(true);
    setFixedWidth(860);
    const AppColorTokens& t = DvTheme::tokens();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    content_ = new QWidget;
    content_->hide();  // until the brand is known
    outer->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(windowTitle());
    setTextStyle(title, DvTextStyle::TitleMedium);
    close_ = new QToolButton;
    close_->setObjectName(QStringLiteral("designerClose"));
    close_->setIcon(dvIcon(DvIcon::Close, t.textMuted, 18));
    close_->setAutoRaise(true);
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close_);
    column->addLayout(titleRow);
    column->addWidget(tonedLabel(bi(QStringLiteral("اسحب العناصر لتحريكها داخل منطقتها، واستخدم المقبض لتغيير الحجم"),
                                    QStringLiteral("Drag items to move them within their zone; use the handle to resize")),
                                 11.5, t.textSubtle));
    column->addSpacing(12);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    canvas_ = new DocTemplateCanvas;
    body->addWidget(canvas_, 0, Qt::AlignTop);
    auto* panel = new QVBoxLayout;
    panel->setSpacing(0);
    panel->setAlignment(Qt::AlignTop);
    panel->addWidget(tonedLabel(bi(QStringLiteral("الترويسة"), QStringLiteral("Letterhead")), 12, t.textMuted));
    panel->addSpacing(6);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    styles_ = new QButtonGroup(this);
    styles_->setExclusive(true);
    const std::array<std::array<QString, 3>, 3> styleTexts{{
        {QStringLiteral("name"), QStringLiteral("الاسم"), QStringLiteral("Name")},
        {QStringLiteral("logo"), QStringLiteral("الشعار"), QStringLiteral("Logo")},
        {QStringLiteral("logo_name"), QStringLiteral("الشعار والاسم"), QStringLiteral("Logo + name")},
    }};
    for (const auto& [value, ar, en] : styleTexts) {
        auto* b = new QPushButton(bi(ar, en));
        b->setObjectName(QStringLiteral("headerStyle.") + value);
        b->setCheckable(true);
        b->setProperty("headerStyle", value);
        styles_->addButton(b);
        segments->addWidget(b);
    }
    segments->addStretch();
    connect(styles_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        state_.repository().setHeaderStyle(b->property("headerStyle").toString());
    });
    panel->addLayout(segments);
    panel->addSpacing(12);

    const std::array<ImageRow, 3> rows{{{DesignerItem::Logo, "الشعار", "Logo", DocBrandRepository::kLogo},
                                        {DesignerItem::Signature, "التوقيع", "Signature", DocBrandRepository::kSignature},
                                        {DesignerItem::Stamp, "الختم", "Stamp", DocBrandRepository::kStamp}}};
    for (const ImageRow& row : rows) {
        auto* line = new QHBoxLayout;
        auto* label = tonedLabel(bi(QString::fromUtf8(row.ar), QString::fromUtf8(row.en)), 12, t.textMuted);
        label->setFixedWidth(66);
        line->addWidget(label);
        auto* up = new QToolButton;
        up->setObjectName(QStringLiteral("upload.") + row.category);
        up->setIcon(dvIcon(DvIcon::Add, t.textMuted, 16));
        up->setToolTip(bi(QStringLiteral("رفع صورة"), QStringLiteral("Upload image")));
        up->setAutoRaise(true);
        const DesignerItem item = row.item;
        const QString category = row.category;
        connect(up, &QToolButton::clicked, this, [this, item, category] { pick(item, category); });
        auto* del = new QToolButton;
        del->setObjectName(QStringLiteral("delete.") + row.category);
        del->setIcon(dvIcon(DvIcon::Delete, t.textSubtle, 16));
        del->setToolTip(bi(QStringLiteral("حذف"), QStringLiteral("Delete")));
        del->setAutoRaise(true);
        connect(del, &QToolButton::clicked, this, [this, item, category] {
            canvas_->dropAspect(item);
            state_.repository().removeImage(category);
        });
        upload_[size_t(item)] = up;
        delete_[size_t(item)] = del;
        line->addWidget(up);
        line->addWidget(del);
        line->addStretch();
        panel->addLayout(line);
    }
    panel->addSpacing(4);
    panel->addWidget(tonedLabel(bi(QStringLiteral("صور PNG بخلفية شفافة تعطي أفضل نتيجة في المستندات"),
                                   QStringLiteral("Transparent-background PNG images look best on documents")),
                                10.5, t.textSubtle));
    panel->addSpacing(16);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel_->setFlat(true);
    save_ = new QPushButton(bi(QStringLiteral("حفظ"), QStringLiteral("Save")));
    save_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &DocTemplateDesigner::saveLayout);
    actions->addWidget(cancel_);
    actions->addSpacing(8);
    actions->addWidget(save_);
    panel->addLayout(actions);
    body->addLayout(panel, 1);
    column->addLayout(body);

    connect(&state_, &DocBrandState::brandChanged, this, [this] { showBrand(state_.brand()); });
    QPointer<DocTemplateDesigner> self(this);
    state_.brandFuture().then(this, [self](const Result<DocBrand>& r) {
        if (self && r.isOk()) self->showBrand(r.value());
    });
}

QAbstractButton* DocTemplateDesigner::styleButton(const QString& style) const {
    for (QAbstractButton* b : styles_->buttons())
        if (b->property("headerStyle").toString() == style) return b;
    return nullptr;
}

void DocTemplateDesigner::showBrand(const DocBrand& brand) {
    canvas_->setBrand(brand);
    const bool logo = brand.logo.has_value();
    const QString selected = logo ? brand.headerStyle : QStringLiteral("name");
    for (QAbstractButton* b : styles_->buttons()) {
        const QString value = b->property("headerStyle").toString();
        b->setEnabled(value == QLatin1String("name") || logo);
        b->setChecked(value == selected);
    }
    delete_[size_t(DesignerItem::Logo)]->setVisible(logo);
    delete_[size_t(DesignerItem::Signature)]->setVisible(brand.signature.has_value());
    delete_[size_t(DesignerItem::Stamp)]->setVisible(brand.stamp.has_value());
    content_->show();
}

void DocTemplateDesigner::pick(DesignerItem item, const QString& category) {
    QPointer<DocTemplateDesigner> self(this);
    picker_.pickFiles(this, {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")},
                      [self, item, category](const QStringList& paths) {
                          if (!self || paths.isEmpty() || paths.first().isEmpty()) return;
                          self->canvas_->dropAspect(item);
                          self->state_.repository().setImage(category, paths.first());
                      });
}

void DocTemplateDesigner::saveLayout() {
    if (saving_) return;
    saving_ = true;
    save_->setEnabled(false);
    QPointer<DocTemplateDesigner> self(this);
    state_.repository()
        .saveLayout(canvas_->effective(DesignerItem::Logo), canvas_->effective(DesignerItem::Name),
                    canvas_->effective(DesignerItem::Signature), canvas_->effective(DesignerItem::Stamp))
        .then(this, [self](const VoidResult&) {
            if (self && self->isVisible()) self->accept();
        });
}

}  // namespace dv
