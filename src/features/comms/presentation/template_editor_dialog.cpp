/*
 * Edits the text of one message template beside a preview that fills it with sample values. The
 * constructor builds the widgets; after that, changes to the text, whether typed, inserted by a
 * chip or brought in by a restore, arrive through textChanged in refresh(), which redoes the lint
 * line, the preview and the state of the Save button. Saving and restoring go through the
 * repository and finish in continuations: a successful save closes the dialog, a restore puts the
 * stored text back in the box. Without a template no widgets are created, which is why refresh()
 * tests template_ first.
 */
#include "features/comms/presentation/template_editor_dialog.h"

#include "core/async/continue_on.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/domain/message_labels.h"
#include "features/comms/domain/template_variables.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/data/organization_repository.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/inline_snack_bars.h"
#include "ui/components/snack_bars.h"
#include "ui/components/window_fit.h"
#include "ui/theme/dv_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace dv {
namespace {

QString unknownText() {
    return bi(QStringLiteral("متغيرات غير معروفة أو أقواس غير مكتملة في النص"),
              QStringLiteral("Unknown variables or unbalanced sections in the text"));
}

// Works on a copy of the document's text option and sets it back, so that its other settings, such
// as wrapping, are kept. AlignAbsolute is needed because Qt otherwise takes left and right as
// leading and trailing: in right-to-left text, AlignRight alone would put the lines at the left
// edge.
void setDirection(QPlainTextEdit* edit, bool rtl) {
    edit->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QTextOption o = edit->document()->defaultTextOption();
    o.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    o.setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    edit->document()->setDefaultTextOption(o);
}

}  // namespace

// The amounts agree with one another, so change them together: 12 × 3,500 makes the rent of
// 42,000, and 3,500 less the 2,000 paid leaves the balance of 1,500. A locale other than "ar" gets
// the English values.
TemplateVars sampleTemplateVars(const QString& locale) {
    const bool ar = locale == QLatin1String("ar");
    auto pick = [ar](const char* a, const char* e) { return ar ? QString::fromUtf8(a) : QString::fromUtf8(e); };
    return {
        {QStringLiteral("tenantName"), pick("محمد العتيبي", "Mohammed Alotaibi")},
        {QStringLiteral("tenantSalutation"), pick("الأستاذ", "Mr.")},
        {QStringLiteral("ownerName"), pick("شركة الريان العقارية", "Alrayan Real Estate Co.")},
        {QStringLiteral("companyName"), pick("مكتب الدار للعقارات", "Aldar Real Estate Office")},
        {QStringLiteral("companyPhone"), QStringLiteral("+966 50 000 0000")},
        {QStringLiteral("propertyName"), pick("برج النخيل", "Palm Tower")},
        {QStringLiteral("unitName"), pick("شقة 3", "Apt 3")},
        {QStringLiteral("contractNo"), QStringLiteral("C-2026-0001")},
        {QStringLiteral("leaseStartDate"), QStringLiteral("01/01/2026")},
        {QStringLiteral("leaseStartDateHijri"), QStringLiteral("12/06/1447")},
        {QStringLiteral("leaseEndDate"), QStringLiteral("01/01/2027")},
        {QStringLiteral("leaseEndDateHijri"), QStringLiteral("22/06/1448")},
        {QStringLiteral("rentAmount"), pick("42,000.00 ر.س", "42,000.00 SAR")},
        {QStringLiteral("dueDate"), QStringLiteral("15/08/2026")},
        {QStringLiteral("dueDateHijri"), QStringLiteral("01/03/1448")},
        {QStringLiteral("installmentAmount"), pick("3,500.00 ر.س", "3,500.00 SAR")},
        {QStringLiteral("remainingBalance"), pick("1,500.00 ر.س", "1,500.00 SAR")},
        {QStringLiteral("paidAmount"), pick("2,000.00 ر.س", "2,000.00 SAR")},
        {QStringLiteral("paymentDate"), QStringLiteral("12/07/2026")},
        {QStringLiteral("receiptNo"), QStringLiteral("RCP-2026-000123")},
        {QStringLiteral("paymentMethod"), pick("نقداً", "Cash")},
        {QStringLiteral("ticketTitle"), pick("تسريب مياه", "Water leak")},
        {QStringLiteral("scheduledOn"), QStringLiteral("20/07/2026")},
        {QStringLiteral("ticketCost"), pick("350.00 ر.س", "350.00 SAR")},
    };
}

// The argument is moved into template_, so everything below reads the member; tmpl itself no
// longer holds the template's text.
TemplateEditorDialog::TemplateEditorDialog(FeatureServices& services, std::optional<MessageTemplate> tmpl, QWidget* parent)
    : QDialog(parent), services_(services), repo_(services.get<CommsServices>().repository), template_(std::move(tmpl)) {
    setObjectName(QStringLiteral("templateEditor"));
    setModal(true);
    // The widget pointers keep their null defaults on this path, so an accessor such as textEdit()
    // returns null for a dialog without a template.
    if (!template_) return;  // the template is gone: nothing to edit
    const bool rtl = template_->locale == QLatin1String("ar");
    setWindowTitle(templateLabel(CurrentLanguage::catalogue(), template_->templateKey) + QStringLiteral(" — ") +
                   (rtl ? QStringLiteral("العربية") : QStringLiteral("English")));

    auto* root = new QVBoxLayout(this);
    auto* halves = new QHBoxLayout;
    halves->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(bi(QStringLiteral("نص الرسالة"), QStringLiteral("Message text"))));
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("templateText"));
    setDirection(text_, rtl);
    text_->setPlainText(template_->body);
    // Focus events go to the editor and not to the dialog, so the dialog has to filter them to
    // learn that the field was entered; insertVariable() depends on it.
    text_->installEventFilter(this);
    left->addWidget(text_, 1);
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("templateError"));
    error_->setWordWrap(true);
    error_->setProperty("dvTone", QStringLiteral("danger"));
    left->addWidget(error_);
    left->addWidget(new QLabel(bi(QStringLiteral("المتغيرات"), QStringLiteral("Variables"))));
    // Every row of chips shows: a variable hidden below a scroll edge is one nobody finds.
    auto* chipBox = new QWidget;
    chipBox->setObjectName(QStringLiteral("templateVariables"));
    auto* flow = new DvFlowLayout(4, chipBox);
    // The chips offer the variables of the scopes that belong to this template's key, in the order
    // of that list. A scope without an entry in templateVariablesByScope() simply adds no chips.
    const QStringList scopes = scopesForTemplateKey(template_->templateKey);
    for (const QString& scope : scopes)
        for (const auto& [name, vars] : templateVariablesByScope())
            if (name == scope)
                for (const QString& v : vars) {
                    auto* chip = new QPushButton(v);
                    chip->setObjectName(QStringLiteral("chip"));
                    chip->setLayoutDirection(Qt::LeftToRight);
                    chip->setFocusPolicy(Qt::NoFocus);  // the field keeps its selection
                    // v is captured by value: the loop's reference is gone by the time the chip is
                    // clicked.
                    connect(chip, &QPushButton::clicked, this, [this, v] { insertVariable(v); });
                    flow->addWidget(chip);
                    chips_.append(chip);
                }
    left->addWidget(chipBox);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(bi(QStringLiteral("معاينة"), QStringLiteral("Preview"))));
    preview_ = new QTextBrowser;
    preview_->setObjectName(QStringLiteral("templatePreview"));
    preview_->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    preview_->setStyleSheet(QStringLiteral("QTextBrowser { border: 1px solid %1; border-radius: 6px; padding: 12px; }")
                                .arg(DvTheme::tokens().border.name()));
    right->addWidget(preview_, 1);
    halves->addLayout(left, 1);
    halves->addLayout(right, 1);
    root->addLayout(halves, 1);

    auto* actions = new QHBoxLayout;
    // For a template that is not a system one restore_ stays null, so restoreButton() must be
    // tested before use.
    if (template_->isSystem) {
        restore_ = new QPushButton(bi(QStringLiteral("استعادة النص الافتراضي"), QStringLiteral("Restore default")));
        restore_->setObjectName(QStringLiteral("restoreDefault"));
        actions->addWidget(restore_);
        connect(restore_, &QPushButton::clicked, this, &TemplateEditorDialog::restore);
    }
    actions->addStretch();
    auto* cancel = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel->setProperty("dvButton", QStringLiteral("text"));
    save_ = new QPushButton(bi(QStringLiteral("حفظ"), QStringLiteral("Save")));
    save_->setObjectName(QStringLiteral("save"));
    save_->setProperty("dvButton", QStringLiteral("filled"));
    actions->addWidget(cancel);
    actions->addWidget(save_);
    root->addLayout(actions);
    // A refused save is told here: the window's bar would wait under this modal dialog.
    notices_ = std::make_unique<InlineSnackBars>(this, root, 1);
    resize(760, 640);
    keepWindowFitted(this);  // a larger text size takes more rows of chips

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &TemplateEditorDialog::save);
    // Connected only now because refresh() writes to error_, preview_ and save_. The
    // setPlainText() above therefore triggered nothing, and the call below does the first lint and
    // preview.
    connect(text_, &QPlainTextEdit::textChanged, this, &TemplateEditorDialog::refresh);
    refresh();
    // The preview names the office itself, as its messages will; the sample
    // name stands in until the record is read, or when there is none.
    continueOn(services_.get<OrganizationRepository>().getOrg(), this, [this](const Result<std::optional<Organization>>& r) {
        if (!r.isOk() || !r.value()) return;
        const Organization& org = *r.value();
        // The English name is taken only for a template that is not Arabic and only when it is
        // more than blanks; otherwise the Arabic name serves. An "en" template of an office whose
        // nameEn is "  " thus previews nameAr.
        const bool english = template_->locale != QLatin1String("ar") && org.nameEn && !org.nameEn->trimmed().isEmpty();
        const QString name = english ? *org.nameEn : org.nameAr;
        if (name.trimmed().isEmpty()) return;
        officeName_ = name;
        refresh();
    });
}

// Defined here and not in the header, where InlineSnackBars is only forward declared: unique_ptr
// needs the complete type to delete it.
TemplateEditorDialog::~TemplateEditorDialog() = default;

void TemplateEditorDialog::refresh() {
    if (!template_) return;
    const QString text = text_->toPlainText();
    // The lint checks against allTemplateVariables(), not against the scopes the chips came from,
    // so a name typed by hand can pass although no chip offers it.
    const QStringList unknown = lintTemplate(text, allTemplateVariables());
    const bool unbalanced = hasUnbalancedSections(text);
    QString error;
    // Both faults share one sentence, and only unknown names add to it: entries foo and bar append
    // " — foo, bar", while an unbalanced section alone leaves the sentence bare.
    if (!unknown.isEmpty() || unbalanced) error = unknownText();
    if (!unknown.isEmpty()) error += QStringLiteral(" — ") + unknown.join(QStringLiteral(", "));
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    const bool rtl = template_->locale == QLatin1String("ar");
    // Built afresh on each run, after which insert() replaces the sample companyName with the
    // office's own name once that has been read.
    TemplateVars samples = sampleTemplateVars(template_->locale);
    if (officeName_) samples.insert(QStringLiteral("companyName"), *officeName_);
    const QString rendered = renderTemplate(text, samples);
    // Escaping comes before the line breaks are replaced; the other way round, the <br> tags would
    // be escaped and show as text. Passing both values to one arg() call matters too: chained
    // calls would take a "%2" typed in the message for a placeholder.
    preview_->setHtml(QStringLiteral("<div dir=\"%1\" style=\"line-height:170%\">%2</div>")
                          .arg(rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                               rendered.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    // Saving needs all three: no save under way, no unknown variable and balanced sections. Since
    // saving_ counts here, code that changes it has to call refresh() for the button to follow.
    save_->setEnabled(!saving_ && unknown.isEmpty() && !unbalanced);
}

bool TemplateEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Set once and never cleared: after the first visit the cursor's position counts as the user's
    // choice, even when focus has moved on. The event itself still goes on to the editor.
    if (watched == text_ && event->type() == QEvent::FocusIn) focusedOnce_ = true;
    return QDialog::eventFilter(watched, event);
}

void TemplateEditorDialog::insertVariable(const QString& name) {
    // The name tenantName becomes {{tenantName}}.
    const QString token = QStringLiteral("{{") + name + QStringLiteral("}}");
    QTextCursor c = text_->textCursor();
    // Before the field was first focused there is no selection to replace: append.
    if (!focusedOnce_) c.movePosition(QTextCursor::End);
    // Replaces the selection, if there is one, and fires textChanged, so lint and preview follow
    // without a call here.
    c.insertText(token);
    // textCursor() returned a copy, so the editor's own cursor is set to the place after the
    // token; the next chip then continues from there.
    text_->setTextCursor(c);
}

void TemplateEditorDialog::save() {
    // Set before refresh() so that the button is disabled while the repository works and a second
    // click cannot start another save.
    saving_ = true;
    refresh();
    continueOn(repo_.saveTemplate(text_->toPlainText(), template_->id), this, [this](const VoidResult& r) {
        saving_ = false;
        refresh();
        if (r.isOk()) {
            // Success is told in the services' snack bar because accept() closes this dialog, and
            // a notice of its own would vanish with it.
            services_.snackBars().show(bi(QStringLiteral("تم حفظ القالب"), QStringLiteral("Template saved")));
            accept();
        } else {
            notices_->show(unknownText());
        }
    });
}

void TemplateEditorDialog::restore() {
    const QString key = template_->templateKey;
    const QString locale = template_->locale;
    // The text is read back only after the restore has succeeded, since an earlier read could
    // still return the old body. It is looked up by key and locale, copied into the closure, and
    // setting it in the box runs refresh() through textChanged. The dialog stays open, and
    // template_ keeps the body it was opened with.
    continueOn(repo_.restoreDefault(template_->id), this, [this, key, locale](const VoidResult& r) {
        if (!r.isOk()) return;
        continueOn(repo_.getTemplate(key, locale), this, [this](const Result<std::optional<MessageTemplate>>& t) {
            if (t.isOk() && t.value()) text_->setPlainText(t.value()->body);
        });
    });
}

}  // namespace dv
