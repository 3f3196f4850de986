/*
 * Asks which of a brand's signature and stamp a document should show, and saves the answer as the
 * export defaults. askDocExportOptions loads the brand and the stored defaults, then either
 * reports the defaults directly or opens the dialog. The dialog keeps its current answer in
 * choice_, which the switches update and submitting hands to the repository. The outcome reaches
 * the caller through done: a failure, a set of options, or an empty optional for a cancelled
 * dialog.
 */
#include "features/settings_branding/presentation/export_options_dialog.h"

#include "core/async/continue_on.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "l10n/bi_text.h"
#include "ui/components/outside_press.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/widget_font.h"

#include <QPointer>
#include <QPushButton>

namespace dv {

// The repository is held by reference for submitting, so it must outlive the dialog.
ExportOptionsDialog::ExportOptionsDialog(const DocBrand& brand, DocExportOptions stored,
                                         DocBrandRepository& repository, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("خيارات المستند"), QStringLiteral("Document options")), parent), choice_(stored) {
    setObjectName(QStringLiteral("exportOptionsDialog"));
    setFixedWidth(300);
    const auto makeSwitch = [this](const QString& ar, const QString& en, bool on, const char* name) {
        auto* box = new QCheckBox(bi(ar, en));
        box->setObjectName(QLatin1String(name));
        setWidgetFont(box, [] { return DvTheme::font(13); });
        box->setChecked(on);
        addRow(box);
        return box;
    };
    // A switch exists just for an image the brand has. Without one the stored flag stays in
    // choice_ and is saved back unchanged.
    if (brand.signature) {
        signature_ = makeSwitch(QStringLiteral("إظهار التوقيع"), QStringLiteral("Show signature"), stored.includeSignature,
                                "showSignature");
        // Replaces one flag and carries the other over: from {true, false}, switching the
        // signature off gives {false, false}.
        connect(signature_, &QCheckBox::toggled, this, [this](bool on) { choice_ = {on, choice_.includeStamp}; });
    }
    if (brand.stamp) {
        stamp_ = makeSwitch(QStringLiteral("إظهار الختم"), QStringLiteral("Show stamp"), stored.includeStamp, "showStamp");
        connect(stamp_, &QCheckBox::toggled, this, [this](bool on) { choice_ = {choice_.includeSignature, on}; });
    }
    confirmButton()->setText(bi(QStringLiteral("فتح"), QStringLiteral("Open")));
    confirmButton()->setDefault(true);
    confirmButton()->setFocus();
    // Reads choice_ at the moment of submitting, not its value at construction.
    onSubmit<Unit>([this, &repository] { return repository.saveExportDefaults(choice_); });
    // A tap outside cancels, as Cancel and Escape do; its switches' clicks are inside.
    setModal(false);
    closeOnOutsidePress(this);
}

void askDocExportOptions(QWidget* view, DocBrandState& state,
                         std::function<void(Result<std::optional<DocExportOptions>>)> done) {
    QPointer<QWidget> asking(view);
    QPointer<DocBrandState> owner(&state);
    // Requested before the brand is awaited, so the two loads can overlap.
    auto defaults = state.exportDefaultsFuture();
    continueOn(state.brandFuture(), &state, [asking, owner, defaults, done](const Result<DocBrand>& brand) {
        if (brand.isErr()) return done(brand.failure());
        continueOn(QFuture<Result<DocExportOptions>>(defaults), owner.data(), [asking, owner, brand, done](
                                                                             const Result<DocExportOptions>& stored) {
            if (stored.isErr()) return done(stored.failure());
            const DocBrand b = brand.value();
            // Nothing to ask about, or no visible view left to ask in: the stored defaults are
            // reported as the answer.
            if ((!b.signature && !b.stamp) || !asking || !asking->isVisible() || !owner)
                return done(std::optional<DocExportOptions>(stored.value()));
            auto* dialog = new ExportOptionsDialog(b, stored.value(), owner->repository(), asking.data());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done](int code) {
                // The choice is copied out while the dialog still exists, since it deletes itself
                // on closing.
                if (code == QDialog::Accepted) return done(std::optional<DocExportOptions>(dialog->choice()));
                done(std::optional<DocExportOptions>());
            });
            // Shown without modality, so that a tap outside reaches it and cancels.
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
        });
    });
}

}  // namespace dv
