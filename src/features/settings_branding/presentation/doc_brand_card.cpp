/*
 * Lets the user choose how documents look and shows the outcome in a preview. Style, colour and
 * image choices go to the state's repository; the state then announces the new brand through
 * brandChanged, and showBrand hands it to the widgets. The first brand comes from brandFuture, and
 * the card stays hidden until one arrives. The designer works on the same state, while the sample
 * PDF is made from the brand that the future delivers. Callbacks that could run after the card is
 * gone hold it through a QPointer.
 */
#include "features/settings_branding/presentation/doc_brand_card.h"

#include "core/async/continue_on.h"
#include "core/export/tabular_pdf.h"
#include "core/logging/app_logger.h"
#include "core/os/system_opener.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/presentation/brand_swatch.h"
#include "features/settings_branding/presentation/branding_widgets.h"
#include "features/settings_branding/presentation/doc_preview.h"
#include "features/settings_branding/presentation/doc_template_designer.h"
#include "features/settings_branding/presentation/branding_texts.h"
#include "l10n/bi_text.h"
#include "ui/components/system_open.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/icons/token_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

// swatch(i) shows the colour at index i. A change in their number must also be made in the size of
// swatches_.
const std::array<QString, 6> DocBrandCard::kSwatches{QStringLiteral("#223049"), QStringLiteral("#1B6E53"),
                                                     QStringLiteral("#8A1538"), QStringLiteral("#0F4C81"),
                                                     QStringLiteral("#7A4E12"), QStringLiteral("#4A3670")};

DocBrandCard::DocBrandCard(DocBrandState& state, FilePicker& picker, const AppFolders& folders, const Clock& clock,
                           SystemOpener& opener, SnackBars& snackBars, QWidget* parent)
    : QFrame(parent),
      state_(state),
      picker_(picker),
      folders_(folders),
      clock_(clock),
      opener_(opener),
      snackBars_(snackBars),
      styles_(new HeaderStyleChoice),
      preview_(new DocPreview),
      design_(new QPushButton(bi(QStringLiteral("تصميم القالب"), QStringLiteral("Design template")))),
      sample_(new QPushButton(bi(QStringLiteral("فتح PDF تجريبي"), QStringLiteral("Open sample PDF")))) {
    setObjectName(QStringLiteral("docBrandCard"));
    setProperty("dvCard", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto* title = new QLabel(bi(QStringLiteral("هوية المستندات"), QStringLiteral("Document identity")));
    setTextStyle(title, DvTextStyle::TitleMedium);
    column->addWidget(title);
    column->addSpacing(2);
    column->addWidget(brandingLabel(bi(QStringLiteral("الترويسة واللون والتوقيع والختم في السندات والكشوف والتقارير"),
                                       QStringLiteral("Letterhead, colour, signature, and stamp on receipts, statements, and reports")),
                                    11.5, "subtle"));
    column->addSpacing(12);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->setAlignment(Qt::AlignTop);
    left->addWidget(brandingLabel(branding_texts::letterhead(), 12, "muted"));
    left->addSpacing(6);
    // Only saves the choice; the preview follows when the state reports the changed brand.
    connect(styles_, &HeaderStyleChoice::chosen, this, [this](const QString& s) { state_.repository().setHeaderStyle(s); });
    left->addWidget(styles_);
    left->addSpacing(12);
    left->addWidget(brandingLabel(bi(QStringLiteral("لون المستندات"), QStringLiteral("Document colour")), 12, "muted"));
    left->addSpacing(6);
    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(7);
    for (size_t i = 0; i < kSwatches.size(); ++i) {
        auto* s = new BrandSwatch(kSwatches[i]);
        // The click does not ring the swatch itself. showBrand does that once a brand with this
        // accent arrives, so the ring reflects the brand and not merely the click.
        connect(s, &BrandSwatch::clicked, this, [this, hex = kSwatches[i]] { state_.repository().setAccent(hex); });
        swatches_[i] = s;
        swatchRow->addWidget(s);
    }
    swatchRow->addStretch();
    left->addLayout(swatchRow);
    left->addSpacing(12);
    for (size_t i = 0; i < brandImageKinds().size(); ++i) {
        const BrandImageKind& kind = brandImageKinds()[i];
        // One label width for the three rows makes their thumbnails line up.
        auto* row = new BrandImageRow(kind, 74, true);
        const QString category = kind.category;
        connect(row, &BrandImageRow::uploadClicked, this, [this, category] {
            // The picker answers through a callback, and the card may be deleted before it comes;
            // a plain this would then dangle.
            QPointer<DocBrandCard> self(this);
            picker_.pickFiles(this, brandImageExtensions(), [self, category](const QStringList& paths) {
                // An empty list or an empty first path changes nothing. Of several paths, just the
                // first is used.
                if (self && !paths.isEmpty() && !paths.first().isEmpty())
                    self->state_.repository().setImage(category, paths.first());
            });
        });
        connect(row, &BrandImageRow::deleteClicked, this, [this, category] { state_.repository().removeImage(category); });
        rows_[i] = row;
        left->addWidget(row);
    }
    left->addSpacing(4);
    left->addWidget(brandingLabel(branding_texts::pngHint(),
                                  10.5, "subtle"));
    // Both halves get stretch 1, so settings and preview share the width evenly.
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->setAlignment(Qt::AlignTop);
    right->addWidget(brandingLabel(branding_texts::preview(), 12, "muted"));
    right->addSpacing(6);
    right->addWidget(preview_);
    right->addSpacing(8);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    design_->setObjectName(QStringLiteral("designTemplate"));
    design_->setIcon(dvIcon(DvIcon::Edit, &AppColorTokens::primary, 15));
    sample_->setObjectName(QStringLiteral("openSamplePdf"));
    sample_->setIcon(dvIcon(DvIcon::Reports, &AppColorTokens::textMuted, 15));
    actions->addWidget(design_);
    actions->addSpacing(8);
    actions->addWidget(sample_);
    right->addLayout(actions);
    columns->addLayout(right, 1);
    column->addLayout(columns);

    connect(design_, &QPushButton::clicked, this, [this] { openDesigner(); });
    connect(sample_, &QPushButton::clicked, this, &DocBrandCard::openSample);
    // Passes the state's current brand to showBrand, which refreshes the controls and the preview
    // together.
    connect(&state_, &DocBrandState::brandChanged, this, [this] { showBrand(state_.brand()); });
    hide();
    QPointer<DocBrandCard> self(this);
    // A signal sent before the connection above was made does not reach this card, so the brand is
    // also asked for here. A failed result leaves the card hidden until brandChanged brings a
    // brand.
    continueOn(state_.brandFuture(), this, [self](const Result<DocBrand>& r) {
        if (self && r.isOk()) self->showBrand(r.value());
    });
}

void DocBrandCard::showBrand(const DocBrand& brand) {
    styles_->setBrand(brand);
    // Both sides are compared in upper case, so a stored "#1b6e53" still matches the swatch
    // "#1B6E53". With no accent, or with a colour outside the six, no swatch is ringed.
    const QString accent = brand.accentHex.value_or(QString()).toUpper();
    for (BrandSwatch* s : swatches_) s->setSelected(s->hex().toUpper() == accent);
    // The indexes follow the order of brandImageKinds(), from which the rows were made; reordering
    // that list means changing these three lines.
    rows_[0]->setImage(brand.logo);
    rows_[1]->setImage(brand.signature);
    rows_[2]->setImage(brand.stamp);
    preview_->setBrand(brand);
    // Comes last, so the card first appears with its content already filled in.
    show();
}

// The designer is a child of the card and also deletes itself on closing, so the returned pointer
// is good only until the earlier of the two.
DocTemplateDesigner* DocBrandCard::openDesigner() {
    auto* designer = new DocTemplateDesigner(state_, picker_, this);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
    return designer;
}

void DocBrandCard::openSample() {
    QPointer<DocBrandCard> self(this);
    // Waits for the brand instead of taking what the preview shows, so a click during a rebuild
    // uses the result of that future. If the card is gone or the brand failed, no file is written.
    continueOn(state_.brandFuture(), this, [self](const Result<DocBrand>& brand) {
        if (!self || brand.isErr()) return;
        const auto amount = [](const char* text) { return QString::fromLatin1(text); };
        try {
            // The rows are made-up samples and the total is fixed text, not a sum done here:
            // 1,000.00 + 2,500.00 = 3,500.00. Whoever changes an amount must change the total too.
            // Its two empty cells keep it under the third column, Amount.
            const QString path = exportTabularPdf(
                ExportTarget{self->folders_, self->clock_}, brand.value(),
                {bi(QStringLiteral("التاريخ"), QStringLiteral("Date")), bi(QStringLiteral("الوصف"), QStringLiteral("Description")),
                 bi(QStringLiteral("المبلغ"), QStringLiteral("Amount"))},
                QStringLiteral("sample"), CurrentLanguage::catalogue(),
                {{QStringLiteral("2026/01/01"), QStringLiteral("···"), amount("1,000.00")},
                 {QStringLiteral("2026/02/01"), QStringLiteral("···"), amount("2,500.00")}},
                bi(QStringLiteral("مستند تجريبي"), QStringLiteral("Sample document")),
                branding_texts::preview(), QStringList{QString(), QString(), amount("3,500.00")},
                DocExportOptions{true, true});
            // Reached only when the export returned a path; an exception from it goes straight to
            // the log, with no signal and nothing opened.
            emit self->sampleWritten(path);
            openAndShowWhere(self->snackBars_, self->opener_, path);
        } catch (const std::exception& e) {
            // Nothing is opened; the card shows no message.
            AppLogger::of(QStringLiteral("branding")).warn(QStringLiteral("sample document not written"), e);
        }
    });
}

}  // namespace dv
