/*
 * Shows the organisation's names from a live query and edits them in a dialog. The constructor
 * builds the card hidden and ties the query's changed signal to showOrg, which fills the labels
 * and shows or hides the card. openEditor reads the same query value, fills two fields from it and
 * sends the result to the repository on submit. It never touches the labels: they get new names
 * only through showOrg.
 */
#include "features/settings_branding/presentation/branding_card.h"

#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/presentation/branding_widgets.h"
#include "features/settings_branding/presentation/branding_texts.h"
#include "l10n/bi_text.h"
#include "ui/form/dv_form_dialog.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/widget_font.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

BrandingCard::BrandingCard(const OrganizationRepository& organizations, QWidget* parent)
    : QFrame(parent),
      organizations_(organizations),
      org_(organizations.watchOrg()),
      edit_(new QPushButton(bi(QStringLiteral("تعديل"), QStringLiteral("Edit")))),
      nameAr_(new QLabel),
      nameEn_(new QLabel) {
    setObjectName(QStringLiteral("brandingCard"));
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(branding_texts::brandingTitle());
    setTextStyle(title, DvTextStyle::TitleMedium);
    texts->addWidget(title);
    texts->addWidget(brandingLabel(bi(QStringLiteral("اسم منشأتك يظهر في الشريط الجانبي وعلى المستندات المطبوعة."),
                                      QStringLiteral("Your business name appears in the sidebar and on printed documents.")),
                                   11.5, "subtle"));
    head->addLayout(texts, 1);
    edit_->setObjectName(QStringLiteral("brandingEdit"));
    head->addWidget(edit_, 0, Qt::AlignTop);
    column->addLayout(head);
    column->addSpacing(8);
    nameAr_->setObjectName(QStringLiteral("nameAr"));
    setWidgetFont(nameAr_, [] { return DvTheme::font(13.5); });
    nameEn_->setObjectName(QStringLiteral("nameEn"));
    setWidgetFont(nameEn_, [] { return DvTheme::font(11.5); });
    nameEn_->setProperty("dvTone", QStringLiteral("subtle"));
    column->addWidget(nameAr_);
    column->addWidget(nameEn_);
    connect(edit_, &QPushButton::clicked, this, [this] { openEditor(); });
    connect(org_.get(), &LiveQueryBase::changed, this, &BrandingCard::showOrg);
    // A hidden widget takes no room in its layout; showOrg reveals the card at the first value
    // that holds an organisation.
    hide();
}

BrandingCard::~BrandingCard() = default;

void BrandingCard::showOrg() {
    const auto& value = org_->value();
    // Two levels are tested: the query has no value, or it has one that holds no organisation.
    // Either way the card is hidden, also when names were on show before.
    if (!value || !*value) return hide();
    const Organization& org = **value;
    nameAr_->setText(org.nameAr);
    // A name aligns by its own script otherwise; both keep to the start edge.
    const Qt::Alignment start = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    // AlignAbsolute stops Qt from mirroring the side chosen above, for instance turning AlignLeft
    // to the right for an Arabic name in the English interface.
    nameAr_->setAlignment(start);
    nameEn_->setAlignment(start);
    const QString en = org.nameEn.value_or(QString());
    nameEn_->setText(en);
    // Set on each change, so the second line goes when the English name is cleared and comes back
    // when one is added.
    nameEn_->setVisible(!en.isEmpty());
    show();
}

// Gives nullptr while there is no organisation to edit, so a caller must test the result.
DvFormDialog* BrandingCard::openEditor() {
    const auto& value = org_->value();
    if (!value || !*value) return nullptr;
    // The fields are filled once from this copy; a change of the query's value while the dialog is
    // open does not alter what the user is typing.
    const Organization org = **value;
    auto* dialog = new DvFormDialog(branding_texts::brandingTitle(), this);
    dialog->setObjectName(QStringLiteral("brandingDialog"));
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedWidth(360);
    auto* ar = new QLineEdit(org.nameAr);
    ar->setObjectName(QStringLiteral("nameArField"));
    auto* en = new QLineEdit(org.nameEn.value_or(QString()));
    en->setObjectName(QStringLiteral("nameEnField"));
    dialog->addField(QStringLiteral("nameAr"), bi(QStringLiteral("اسم المنشأة (عربي)"), QStringLiteral("Company name (Arabic)")), ar);
    dialog->addField(QStringLiteral("nameEn"),
                     bi(QStringLiteral("اسم المنشأة (إنجليزي، اختياري)"), QStringLiteral("Company name (English, optional)")), en);
    // The store refuses a blank Arabic name; the dialog shows that under the field and stays open.
    const OrganizationRepository* orgs = &organizations_;
    const QString color = org.colorPrimary;  // as read when Edit was pressed; this card does not change it
    // Runs on submit, when openEditor has long returned, so it captures values and pointers and
    // none of the function's locals by reference. An English name that is blank after trimming is
    // sent as no name: "  " gives nullopt, " Acme " gives "Acme". The Arabic text is passed on as
    // typed.
    dialog->onSubmit<Unit>([orgs, color, ar, en] {
        const QString english = en->text().trimmed();
        return orgs->updateBranding(color, ar->text(), english.isEmpty() ? std::nullopt : std::optional<QString>(english));
    });
    dialog->open();
    return dialog;
}

}  // namespace dv
