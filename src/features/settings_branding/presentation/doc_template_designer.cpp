/*
 * Builds the template designer dialog around the canvas and connects it to the brand state, the
 * repository and the file picker. Brand data flows one way: the initial future and later
 * brandChanged signals both end in showBrand, which refreshes the canvas, the style choice and the
 * image rows. Style and image edits go straight to the repository, whereas placements stay in the
 * canvas until saveLayout collects them. Callbacks that may outlive the dialog hold a QPointer to
 * it.
 */
#include "features/settings_branding/presentation/doc_template_designer.h"

#include "core/async/continue_on.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/settings_branding/presentation/branding_widgets.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/branding_texts.h"
#include "l10n/bi_text.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/icons/token_icon.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

// Keeps references to the state and the picker, so both must outlive the dialog.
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
    close_->setIcon(dvIcon(DvIcon::Close, &AppColorTokens::textMuted, 18));
    close_->setAutoRaise(true);
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close_);
    column->addLayout(titleRow);
    column->addWidget(brandingLabel(bi(QStringLiteral("اسحب العناصر لتحريكها داخل منطقتها، واستخدم المقبض لتغيير الحجم"),
                                    QStringLiteral("Drag items to move them within their zone; use the handle to resize")),
                                 11.5, "subtle"));
    column->addSpacing(12);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    canvas_ = new DocTemplateCanvas;
    body->addWidget(canvas_, 0, Qt::AlignTop);
    auto* panel = new QVBoxLayout;
    panel->setSpacing(0);
    panel->setAlignment(Qt::AlignTop);
    panel->addWidget(brandingLabel(branding_texts::letterhead(), 12, "muted"));
    panel->addSpacing(6);
    styles_ = new HeaderStyleChoice;
    connect(styles_, &HeaderStyleChoice::chosen, this, [this](const QString& style) { state_.repository().setHeaderStyle(style); });
    panel->addWidget(styles_);
    panel->addSpacing(12);
    for (const BrandImageKind& kind : brandImageKinds()) {
        auto* row = new BrandImageRow(kind, 66, false);
        // The kind's number doubles as the canvas item and as the position in images_, so it must
        // match the DesignerItem values.
        const auto item = DesignerItem(kind.item);
        // Copied so that the click handlers own their category and do not depend on the loop
        // variable.
        const QString category = kind.category;
        connect(row, &BrandImageRow::uploadClicked, this, [this, item, category] { pick(item, category); });
        connect(row, &BrandImageRow::deleteClicked, this, [this, item, category] {
            // Forgets the measurement first, so that an image uploaded later is measured afresh
            // even if its bytes are the same.
            canvas_->dropAspect(item);
            state_.repository().removeImage(category);
        });
        images_[size_t(item)] = row;
        panel->addWidget(row);
    }
    panel->addSpacing(4);
    panel->addWidget(brandingLabel(branding_texts::pngHint(),
                                10.5, "subtle"));
    panel->addSpacing(16);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel_->setProperty("dvButton", QStringLiteral("text"));
    save_ = new QPushButton(bi(QStringLiteral("حفظ"), QStringLiteral("Save")));
    save_->setProperty("dvButton", QStringLiteral("filled"));
    // Enter in the dialog triggers Save.
    save_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &DocTemplateDesigner::saveLayout);
    actions->addWidget(cancel_);
    actions->addSpacing(8);
    actions->addWidget(save_);
    panel->addLayout(actions);
    body->addLayout(panel, 1);
    column->addLayout(body);

    // Connected before waiting for the first brand. Whichever comes first reveals the content, and
    // showing a brand again is harmless because showBrand just sets the current values.
    connect(&state_, &DocBrandState::brandChanged, this, [this] { showBrand(state_.brand()); });
    QPointer<DocTemplateDesigner> self(this);
    continueOn(state_.brandFuture(), this, [self](const Result<DocBrand>& r) {
        // After a failed load the content stays hidden until a brandChanged signal brings a brand.
        if (self && r.isOk()) self->showBrand(r.value());
    });
}

QAbstractButton* DocTemplateDesigner::styleButton(const QString& style) const { return styles_->button(style); }

QToolButton* DocTemplateDesigner::uploadButton(DesignerItem item) const {
    // The name has no image row, so its entry is null and the caller gets null. deleteButton
    // follows the same rule.
    return images_[size_t(item)] ? images_[size_t(item)]->uploadButton() : nullptr;
}

QToolButton* DocTemplateDesigner::deleteButton(DesignerItem item) const {
    return images_[size_t(item)] ? images_[size_t(item)]->deleteButton() : nullptr;
}

// Needs rows for logo, signature and stamp, which the constructor creates from brandImageKinds().
// Working placements in the canvas survive this call, so uploading a stamp does not undo a logo
// that was just dragged.
void DocTemplateDesigner::showBrand(const DocBrand& brand) {
    canvas_->setBrand(brand);
    styles_->setBrand(brand);
    images_[size_t(DesignerItem::Logo)]->setImage(brand.logo);
    images_[size_t(DesignerItem::Signature)]->setImage(brand.signature);
    images_[size_t(DesignerItem::Stamp)]->setImage(brand.stamp);
    content_->show();
}

void DocTemplateDesigner::pick(DesignerItem item, const QString& category) {
    QPointer<DocTemplateDesigner> self(this);
    picker_.pickFiles(this, brandImageExtensions(),
                      [self, item, category](const QStringList& paths) {
                          // The dialog may be gone when the picker answers, and an empty list or
                          // path means that nothing was chosen. Of several paths the first is
                          // used.
                          if (!self || paths.isEmpty() || paths.first().isEmpty()) return;
                          self->canvas_->dropAspect(item);
                          self->state_.repository().setImage(category, paths.first());
                      });
}

void DocTemplateDesigner::saveLayout() {
    // Guards against a second save while one is running; disabling the button also shows this to
    // the user.
    if (saving_) return;
    saving_ = true;
    save_->setEnabled(false);
    QPointer<DocTemplateDesigner> self(this);
    // Sends all four placements, including those of items that were not dragged or are not shown,
    // because effective() falls back to the brand for them.
    continueOn(state_.repository()
        .saveLayout(canvas_->effective(DesignerItem::Logo), canvas_->effective(DesignerItem::Name),
                    canvas_->effective(DesignerItem::Signature), canvas_->effective(DesignerItem::Stamp)), this, [self](const VoidResult&) {
            // Cancel and the close button still work during the write. A dialog dismissed that way
            // is no longer visible and keeps its rejected result instead of being accepted
            // afterwards.
            if (self && self->isVisible()) self->accept();
        });
}

}  // namespace dv
