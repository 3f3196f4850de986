#include "features/comms/presentation/send_message_dialog.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "core/os/system_opener.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/application/whatsapp_chat.h"
#include "features/comms/data/url_launcher.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/system_open.h"
#include "features/comms/domain/message_labels.h"
#include "features/comms/domain/template_language.h"
#include "features/comms/domain/template_variables.h"
#include "features/comms/domain/whatsapp_links.h"
#include "features/comms/presentation/attachment_row.h"
#include "features/comms/presentation/comms_widgets.h"
#include "features/comms/presentation/figures_changed_notice.h"
#include "features/seam/feature_services.h"
#include "features/settings_branding/data/organization_repository.h"
#include "l10n/bi_text.h"
#include "l10n/left_to_right.h"
#include "l10n/spoken_text.h"
#include "ui/components/elided_label.h"
#include "ui/components/snack_bars.h"
#include "ui/components/window_fit.h"
#include "ui/form/text_box.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"
#include "ui/icons/token_icon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {
namespace {

constexpr int kLongMessage = 1500;

QString audiencePrefix(const QString& audience) {
    if (audience == audience::kOwner) return QStringLiteral("own.");
    if (audience == audience::kContractor) return QStringLiteral("mnt.");
    return QStringLiteral("tnt.");
}

QString couldNotResolve() { return bi(QStringLiteral("تعذّر تحديد المستلم"), QStringLiteral("Could not resolve the recipient")); }

bool isLeaseVariable(const QString& name) {
    for (const auto& [scope, names] : templateVariablesByScope())
        if ((scope == QLatin1String("contract") || scope == QLatin1String("installment")) && names.contains(name)) return true;
    return false;
}

}  // namespace

SendMessageDialog::SendMessageDialog(FeatureServices& services, SendMessageRequest request, QWidget* parent)
    : QDialog(parent),
      services_(services),
      repo_(services.get<CommsServices>().repository),
      launcher_(services.get<UrlLauncher>()),
      request_(std::move(request)),
      refs_(request_.refs),
      templateList_(repo_.watchTemplates()),
      gate_([](std::function<void()> apply) { apply(); }) {
    setObjectName(QStringLiteral("sendMessageDialog"));
    setModal(true);
    templateKey_ = request_.existingTemplateKey ? request_.existingTemplateKey : request_.initialTemplateKey;
    draftId_ = request_.existingDraftId;
    const auto& t = DvTheme::tokens();

    pages_ = new QStackedWidget;
    // The title stands in the dialog too: a dialog drawn over the page has no title bar of its own.
    title_ = new QLabel;
    setTextStyle(title_, DvTextStyle::TitleMedium);
    // Why the message could not be sent or recorded, on either page; what was typed stays.
    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("sendProblem"));
    setTextStyle(problem_, DvTextStyle::BodySmall);
    problem_->setWordWrap(true);
    problem_->setProperty("dvTone", "danger");
    problem_->hide();
    // Under a chat no program opened: its link, to open by hand.
    copyLink_ = new QPushButton(copyLinkText());
    copyLink_->setObjectName(QStringLiteral("copyChatLink"));
    copyLink_->setProperty("dvButton", QStringLiteral("text"));
    copyLink_->hide();
    auto* problemRow = new QHBoxLayout;
    problemRow->addWidget(problem_, 1);
    problemRow->addWidget(copyLink_, 0, Qt::AlignTop);
    auto* root = new QVBoxLayout(this);
    root->addWidget(title_);
    root->addLayout(problemRow);
    root->addWidget(pages_, 1);

    // Compose page.
    auto* compose = new QWidget;
    auto* col = new QVBoxLayout(compose);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    col->addWidget(progress_);
    // While loading only the progress shows; the actions stay, so the dialog can be closed.
    body_ = new QWidget;
    auto* outer = col;
    col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    choiceRow_ = new QWidget;
    auto* choice = new QHBoxLayout(choiceRow_);
    choice->setContentsMargins(0, 0, 0, 0);
    auto* templateLabel_ = new QLabel(bi(QStringLiteral("القالب"), QStringLiteral("Template")));
    templates_ = new QComboBox;
    templates_->setObjectName(QStringLiteral("templateChoice"));
    templates_->setMinimumWidth(240);
    languages_ = new QButtonGroup(this);
    languages_->setExclusive(true);
    auto* segments = segmentedSwitch(languages_, {{QStringLiteral("ع"), QStringLiteral("ar")}, {QStringLiteral("EN"), QStringLiteral("en")}});
    choice->addWidget(templateLabel_);
    choice->addWidget(templates_, 1);
    choice->addSpacing(12);
    choice->addWidget(segments);
    col->addWidget(choiceRow_);

    auto* recipientRow = new QHBoxLayout;
    auto* person = new DvIconView(DvIcon::Tenants, &AppColorTokens::textMuted, 16);
    // A long name gives way with an ellipsis (its tooltip whole); the number stays whole beside it.
    recipientName_ = new ElidedLabel(QString(), 14, &AppColorTokens::textPrimary);
    recipientName_->setObjectName(QStringLiteral("recipientName"));
    phone_ = new QLabel;
    phone_->setObjectName(QStringLiteral("recipientPhone"));
    phone_->setLayoutDirection(Qt::LeftToRight);
    phone_->setTextFormat(Qt::PlainText);
    phone_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    recipientRow->addWidget(person);
    recipientRow->addWidget(recipientName_, 0);
    recipientRow->addSpacing(8);
    recipientRow->addWidget(phone_);
    recipientRow->addStretch();
    col->addLayout(recipientRow);

    noNumber_ = toneLabel(bi(QStringLiteral("لا يوجد رقم واتساب — أضف رقماً لجهة الاتصال أولاً"),
                             QStringLiteral("No WhatsApp number — add a phone to this contact first")),
                          t.warning);
    col->addWidget(noNumber_);

    // A queue draft with the user's text whose figures changed since: said,
    // with the current text offered in its place (never put there unasked).
    figuresRow_ = new QWidget;
    auto* figures = new QHBoxLayout(figuresRow_);
    figures->setContentsMargins(0, 0, 0, 0);
    figuresNotice_ = toneLabel(QString(), t.warning);
    figuresNotice_->setObjectName(QStringLiteral("figuresChanged"));
    figuresNotice_->setWordWrap(true);
    useCurrent_ = new QPushButton(useCurrentTextLabel());
    useCurrent_->setObjectName(QStringLiteral("useCurrentText"));
    useCurrent_->setProperty("dvButton", QStringLiteral("text"));
    useCurrent_->setToolTip(useCurrentTextTip());
    useCurrent_->setAccessibleDescription(useCurrentTextTip());
    // Never the default: a stray Enter must not put the user's text away.
    useCurrent_->setAutoDefault(false);
    figures->addWidget(figuresNotice_, 1);
    figures->addWidget(useCurrent_);
    col->addWidget(figuresRow_);

    col->addWidget(new QLabel(bi(QStringLiteral("نص الرسالة"), QStringLiteral("Message text"))));
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("messageText"));
    // Five lines at least, so what will be sent can be read; eight at most.
    text_->setMinimumHeight(textBoxHeight(text_, 5));
    text_->setMaximumHeight(textBoxHeight(text_, 8));
    col->addWidget(text_);
    long_ = toneLabel(bi(QStringLiteral("الرسالة طويلة جداً — قد لا يفتح الرابط في واتساب"),
                         QStringLiteral("Message is very long — the link may not open in WhatsApp")),
                      t.warning);
    col->addWidget(long_);
    blanks_ = toneLabel(QString(), t.warning);
    blanks_->setObjectName(QStringLiteral("emptyVariables"));
    blanks_->setWordWrap(true);
    col->addWidget(blanks_);
    if (request_.attachmentPath) col->addWidget(new AttachmentRow(*request_.attachmentPath, services_.opener(), services_.snackBars()));

    auto* actions = new QHBoxLayout;
    cancel_ = new QPushButton(bi(QStringLiteral("إلغاء"), QStringLiteral("Cancel")));
    cancel_->setProperty("dvButton", QStringLiteral("text"));
    open_ = new QPushButton(bi(QStringLiteral("فتح واتساب"), QStringLiteral("Open WhatsApp")));
    open_->setObjectName(QStringLiteral("openWhatsApp"));
    open_->setProperty("dvButton", QStringLiteral("filled"));
    open_->setIcon(dvIcon(DvIcon::Send, &AppColorTokens::onPrimary, 16));
    actions->addStretch();
    actions->addWidget(cancel_);
    actions->addWidget(open_);
    outer->addWidget(body_);
    outer->addStretch();
    outer->addLayout(actions);
    pages_->addWidget(compose);

    // Question page.
    auto* question = new QWidget;
    auto* q = new QVBoxLayout(question);
    q->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(bi(QStringLiteral("يسجّل التطبيق الإرسال بناءً على تأكيدك — لا يمكنه رؤية ما يحدث داخل واتساب."),
                               QStringLiteral("The app records the send based on your confirmation — it cannot see what happens inside WhatsApp.")));
    note->setWordWrap(true);
    q->addWidget(note);
    if (request_.attachmentPath) q->addWidget(new AttachmentRow(*request_.attachmentPath, services_.opener(), services_.snackBars()));
    q->addStretch();
    auto* qActions = new QHBoxLayout;
    notSent_ = new QPushButton(bi(QStringLiteral("لم تُرسل"), QStringLiteral("Not sent")));
    notSent_->setProperty("dvButton", QStringLiteral("text"));
    reopen_ = new QPushButton(bi(QStringLiteral("إعادة فتح واتساب"), QStringLiteral("Reopen WhatsApp")));
    markSent_ = new QPushButton(bi(QStringLiteral("تم الإرسال"), QStringLiteral("Mark as sent")));
    markSent_->setObjectName(QStringLiteral("markSent"));
    markSent_->setProperty("dvButton", QStringLiteral("filled"));
    qActions->addStretch();
    qActions->addWidget(notSent_);
    qActions->addWidget(reopen_);
    qActions->addWidget(markSent_);
    q->addLayout(qActions);
    pages_->addWidget(question);

    setMinimumWidth(560);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(notSent_, &QPushButton::clicked, this, &QDialog::reject);
    connect(reopen_, &QPushButton::clicked, this, [this] { showQuestion(false); });
    connect(open_, &QPushButton::clicked, this, &SendMessageDialog::openWhatsApp);
    connect(markSent_, &QPushButton::clicked, this, &SendMessageDialog::markSent);
    connect(copyLink_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(chatLink_); });
    connect(useCurrent_, &QPushButton::clicked, this, &SendMessageDialog::useCurrentText);
    connect(text_, &QPlainTextEdit::textChanged, this, &SendMessageDialog::refresh);
    connect(templates_, &QComboBox::activated, this, [this](int i) { chooseTemplate(templates_->itemData(i).toString()); });
    connect(languages_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { chooseLanguage(b->property("value").toString()); });
    connect(templateList_.get(), &LiveQueryBase::changed, this, &SendMessageDialog::fillTemplates);

    // The body appears once loading ends, and warnings come and go: the window makes room for them.
    keepWindowFitted(this);
    showQuestion(false);
    refresh();
    // On the next turn: a continuation of a future already finished runs inside
    // `then`, and one that rejects from here would act before the caller shows
    // the dialog and asks to be told when it ends.
    QTimer::singleShot(0, this, &SendMessageDialog::start);
}

SendMessageDialog::~SendMessageDialog() = default;

QSize SendMessageDialog::sizeHint() const {
    constexpr int kMeasure = 640;
    QSize hint = QDialog::sizeHint();
    hint.setWidth(std::max(minimumWidth(), std::min(hint.width(), kMeasure)));
    return hint;
}

QPushButton* SendMessageDialog::languageButton(const QString& locale) const {
    for (auto* b : languages_->buttons())
        if (b->property("value").toString() == locale) return static_cast<QPushButton*>(b);
    return nullptr;
}

void SendMessageDialog::start() {
    // The organisation's message language; "ar" when there is none or it cannot be read.
    continueOn(services_.get<OrganizationRepository>().getOrg(), this, [this](const Result<std::optional<Organization>>& r) {
        if (r.isOk() && r.value() && !r.value()->defaultLocale.isEmpty()) locale_ = r.value()->defaultLocale;
        fillTemplates();
        if (isQueueDraft()) return openQueueDraft();
        // A message about the tenant alone is made about their lease, so a
        // reminder's amount, due date and contract are filled.
        const ComposeRefs& about = request_.refs;
        if (request_.audience != audience::kTenant || !about.tenantId || about.contractId || about.installmentId) return render();
        continueOn(repo_.withTenantLease(about), this, [this](const Result<ComposeRefs>& lease) {
            if (lease.isOk()) refs_ = lease.value();
            render();
        });
    });
}

void SendMessageDialog::openQueueDraft() {
    // Read afresh as the dialog opens: what is sent quotes no figure older
    // than that, and a reminder whose occasion has passed is not offered.
    continueOn(repo_.queueDraftNow(*request_.existingDraftId), this, [this](const Result<std::optional<QueueDraft>>& r) {
        if (!r.isOk() || !r.value()) {
            if (r.isOk()) services_.snackBars().show(noLongerWaiting());
            else services_.snackBars().showFailure(r.failure());
            reject();
            return;
        }
        const MessageOutboxData& draft = r.value()->draft;
        currentText_ = r.value()->currentText;
        figuresNotice_->setText(figuresChangedNotice(*r.value()));
        locale_ = draft.locale;
        renderedText_ = draft.renderedBody;
        text_->setPlainText(draft.renderedBody);
        resolveRecipient();
    });
}

void SendMessageDialog::useCurrentText() {
    if (!currentText_) return;
    // One step of the box's own undo: Ctrl+Z there brings the user's text back.
    QTextCursor cursor(text_->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(*currentText_);
    cursor.endEditBlock();
    text_->setFocus();
}

void SendMessageDialog::resolveRecipient() {
    continueOn(repo_.resolveContext(request_.audience, locale_, refs_), this, [this](const Result<ResolvedContext>& c) {
        if (c.isOk()) recipient_ = c.value().recipient;
        loading_ = false;
        refresh();
    });
}

void SendMessageDialog::render() {
    // Renderings are not cancelled; only the newest one may set the text, so
    // the text always belongs to the current template and language.
    const int seq = ++renderSeq_;
    const std::optional<QString> key = templateKey_;
    const QString locale = locale_;
    QPointer<SendMessageDialog> self(this);
    auto finish = [self, seq](QString text, std::optional<RecipientSnapshot> recipient, bool ok, QStringList empty = {}) {
        if (!self) return;
        self->gate_([self, seq, text, recipient, ok, empty] {
            if (!self || seq != self->renderSeq_) return;
            self->recipient_ = recipient;
            self->emptyVars_ = ok ? empty : QStringList();
            self->renderedText_ = ok ? text : QString();
            if (ok) self->text_->setPlainText(text);
            else self->text_->clear();
            self->loading_ = false;
            self->refresh();
        });
    };
    continueOn(repo_.resolveContext(request_.audience, locale, refs_), this, [this, key, locale, finish](const Result<ResolvedContext>& c) {
            if (!c.isOk()) return finish({}, std::nullopt, false);
            const ResolvedContext ctx = c.value();
            if (!key) return finish({}, ctx.recipient, true);
            continueOn(repo_.getTemplate(*key, locale), this, [ctx, finish](const Result<std::optional<MessageTemplate>>& t) {
                if (!t.isOk()) return finish({}, ctx.recipient, false);
                if (!t.value()) return finish({}, ctx.recipient, true);
                finish(renderTemplate(t.value()->body, ctx.vars), ctx.recipient, true, emptyPlaceholders(t.value()->body, ctx.vars));
            });
        });
}

void SendMessageDialog::chooseTemplate(const QString& key) {
    templateKey_ = key;
    render();
}

void SendMessageDialog::chooseLanguage(const QString& locale) {
    locale_ = locale;
    fillTemplates();
    render();
}

void SendMessageDialog::fillTemplates() {
    const QSignalBlocker block(templates_);
    templates_->clear();
    if (templateList_->value()) {
        const QString prefix = audiencePrefix(request_.audience);
        for (const MessageTemplate& t : *templateList_->value())
            if (t.enabled && t.locale == locale_ && t.templateKey.startsWith(prefix))
                templates_->addItem(templateLabel(CurrentLanguage::catalogue(), t.templateKey), t.templateKey);
    }
    templates_->setCurrentIndex(templateKey_ ? templates_->findData(*templateKey_) : -1);
    if (auto* b = languageButton(locale_)) b->setChecked(true);
}

bool SendMessageDialog::usableNumber() const {
    return recipient_ && recipient_->hasPhone() && waDigits(*recipient_->phoneE164).has_value();
}

void SendMessageDialog::refresh() {
    progress_->setVisible(loading_);
    body_->setVisible(!loading_);
    // Once the text is there, the keyboard starts in it.
    if (!loading_ && !textFocused_) {
        textFocused_ = true;
        text_->setFocus();
    }
    choiceRow_->setVisible(!isQueueDraft());
    const bool usable = usableNumber();
    const QString name = recipient_ && !recipient_->name.isEmpty() ? recipient_->name : QStringLiteral("—");
    recipientName_->setText(bi(QStringLiteral("المستلم"), QStringLiteral("Recipient")) + QStringLiteral(": ") + name);
    phone_->setText(usable ? QChar(0x2066) + *recipient_->phoneE164 + QChar(0x2069) : QString());
    phone_->setVisible(usable);
    noNumber_->setVisible(!loading_ && !usable);
    const QString text = text_->toPlainText();
    // Gone once the current text is in the box, by the action or typed.
    figuresRow_->setVisible(!loading_ && currentText_ && text != *currentText_);
    // Written in the message's own direction, whatever the interface language.
    const Qt::LayoutDirection dir = locale_ == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
    if (textDir_ != dir) {
        textDir_ = dir;
        text_->setLayoutDirection(dir);
        QTextOption o = text_->document()->defaultTextOption();
        o.setTextDirection(dir);
        o.setAlignment((dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        text_->document()->setDefaultTextOption(o);
    }
    long_->setVisible(text.size() > kLongMessage);
    // A rendering with empty placeholders is not sent as it is: once the user
    // has seen the warning and changed the text, the choice is theirs.
    const bool blanksUnseen = !emptyVars_.isEmpty() && text == renderedText_;
    blanks_->setText(emptyWarningText());
    blanks_->setVisible(!loading_ && !emptyVars_.isEmpty());
    open_->setEnabled(!loading_ && !opening_ && usable && !text.trimmed().isEmpty() && (templateKey_ || isQueueDraft()) &&
                      !blanksUnseen);
}

QString SendMessageDialog::emptyWarningText() const {
    if (emptyVars_.isEmpty()) return {};
    // The fields by their names in the interface language; an extra field's
    // placeholder, kept as it is, reads left to right.
    QStringList names;
    for (const QString& v : emptyVars_) {
        const QString label = variableLabel(CurrentLanguage::catalogue(), v);
        names << (label.startsWith(QLatin1String("{{")) ? leftToRightEmbedded(label) : label);
    }
    const QString list = names.join(bi(QStringLiteral("، "), QStringLiteral(", ")));
    // The tenant was looked up and has nothing open to remind of.
    const bool noLease = request_.audience == audience::kTenant && refs_.tenantId && !refs_.installmentId &&
                         !request_.refs.contractId && !request_.refs.installmentId &&
                         std::any_of(emptyVars_.cbegin(), emptyVars_.cend(), isLeaseVariable);
    if (noLease)
        return bi(QStringLiteral("لا يوجد لهذا المستأجر قسط مفتوح في عقد ساري، فتبقى هذه الحقول فارغة: ") + list +
                      QStringLiteral(" — اختر قالبًا آخر أو أكمل النص بنفسك."),
                  QStringLiteral("This tenant has no open installment on an active contract, so these stay empty: ") + list +
                      QStringLiteral(" — choose another template or complete the text yourself."));
    return bi(QStringLiteral("حقول فارغة في هذه الرسالة: ") + list + QStringLiteral(" — أكملها في النص قبل فتح واتساب."),
              QStringLiteral("Empty fields in this message: ") + list + QStringLiteral(" — complete them in the text before opening WhatsApp."));
}

void SendMessageDialog::showQuestion(bool on) {
    confirming_ = on;
    pages_->setCurrentIndex(on ? 1 : 0);
    setWindowTitle(on ? bi(QStringLiteral("هل أرسلت الرسالة؟"), QStringLiteral("Did you send the message?"))
                      : bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp")));
    title_->setText(windowTitle());
}

void SendMessageDialog::openWhatsApp() {
    if (!recipient_ || !recipient_->phoneE164) return;
    const std::optional<QString> digits = waDigits(*recipient_->phoneE164);
    if (!digits || (!templateKey_ && !isQueueDraft())) return;
    if (!open_->isEnabled()) return;  // empty placeholders not yet seen to
    showProblem(std::nullopt);
    opening_ = true;
    refresh();
    const QString text = text_->toPlainText();
    if (draftId_ && isQueueDraft() && text != renderedText_) {
        // The draft keeps what the user made of it: "Not sent" leaves it as
        // handed to WhatsApp, and the queue shows it as it is from then on.
        // A draft the engine set aside meanwhile (a newer copy, its day gone
        // by) still takes the text: the user is sending it.
        continueOn(repo_.saveDraftText(*draftId_, text), this, [this, digits, text](const VoidResult& r) {
            if (r.isOk()) {
                renderedText_ = text;  // kept: handed again unchanged, nothing more to keep
                return launch(*digits, text);
            }
            opening_ = false;
            refresh();
            showProblem(r.failure());
        });
        return;
    }
    if (draftId_) return launch(*digits, text);

    DraftOptions options;
    options.overrideBody = text;
    options.attachmentRef = request_.attachmentPath;
    // A failed compose is reported even when the dialog was closed meanwhile.
    QPointer<SendMessageDialog> self(this);
    SnackBars* snacks = &services_.snackBars();
    continueOn(repo_.composeDraft(request_.audience, locale_, refs_, templateKey_.value_or(QString()), options), QCoreApplication::instance(), [self, snacks, digits, text](const Result<std::optional<MessageOutboxData>>& r) {
            if (!r.isOk() || !r.value()) {
                snacks->show(couldNotResolve());
                if (self) {
                    self->opening_ = false;
                    self->refresh();
                }
                return;
            }
            if (!self) return;
            self->draftId_ = r.value()->id;
            self->launch(*digits, text);
        });
}

QString SendMessageDialog::noLongerWaiting() {
    return bi(QStringLiteral("لم تعد هذه الرسالة بانتظار المراجعة"), QStringLiteral("This message is no longer waiting for review"));
}

QString SendMessageDialog::settledElsewhere() {
    return bi(QStringLiteral("أُرسلت هذه الرسالة أو تُخطّيت أو حُذفت في مكان آخر، فلا يمكن إرسالها أو تسجيلها من هنا."),
              QStringLiteral("This message was sent, skipped or deleted elsewhere, so it cannot be sent or recorded from here."));
}

void SendMessageDialog::showProblem(const std::optional<AppFailure>& failure) {
    sayProblem(!failure ? QString()
               : failure->is<NotFoundFailure>() ? withFailureCode(settledElsewhere(), failure->code())
                                                 : failureText(*failure));
}

void SendMessageDialog::sayProblem(const QString& text, const QString& link) {
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
    problem_->setAccessibleName(spokenText(text));
    chatLink_ = link;
    copyLink_->setVisible(!link.isEmpty());
}

QString SendMessageDialog::chatNotOpened() {
    return bi(QStringLiteral("تعذّر فتح المحادثة في واتساب أو في المتصفح. انسخ الرابط وافتحه بنفسك، والمسودة محفوظة."),
              QStringLiteral("The chat could not be opened in WhatsApp or the browser. Copy the link and open it yourself; "
                             "the draft is kept."));
}

void SendMessageDialog::launch(const QString& digits, const QString& text) {
    const QString web = waMeUri(digits, text);
    continueOn(openWhatsAppChat(launcher_, this, digits, text), this, [this, web](bool opened) {
        opening_ = false;
        // Said here, where the user is: nothing was handed over, so there is
        // nothing to ask about and nothing is recorded; the draft stays for the next try.
        if (opened) showQuestion(true);
        else sayProblem(chatNotOpened(), web);
        refresh();
    });
}

void SendMessageDialog::markSent() {
    if (!draftId_) return;
    markSent_->setEnabled(false);
    showProblem(std::nullopt);
    continueOn(repo_.markSentManual(*draftId_, text_->toPlainText()), this, [this](const VoidResult& r) {
        markSent_->setEnabled(true);
        // The question stays open, saying why: the message went out and is not recorded.
        if (!r.isOk()) return showProblem(r.failure());
        services_.snackBars().show(bi(QStringLiteral("تم تسجيل الرسالة كمُرسلة"), QStringLiteral("Message recorded as sent")));
        accept();
    });
}

QFuture<void> showSendMessageDialog(FeatureServices& services, QWidget* over, const SendMessageRequest& request) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* dialog = new SendMessageDialog(services, request, over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise] { promise->finish(); });
    dialog->open();
    return promise->future();
}

}  // namespace dv
