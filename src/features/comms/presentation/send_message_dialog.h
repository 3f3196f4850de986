#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/message_templates_table.h"
#include "core/domain/failures.h"
#include "features/comms/application/message_composer.h"
#include "features/comms/domain/recipient_snapshot.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace dv {

class CommsRepository;
class FeatureServices;
class ElidedLabel;
class UrlLauncher;

// Composes one WhatsApp message from a template, stores it as a draft, opens
// WhatsApp with it and records it as sent only when the user confirms. Two
// pages: compose, then the question whether it was sent.
class SendMessageDialog final : public QDialog {
    Q_OBJECT
public:
    SendMessageDialog(FeatureServices& services, SendMessageRequest request, QWidget* parent = nullptr);
    ~SendMessageDialog() override;

    // Every finished rendering passes through the gate before it may set the
    // text (tests hold one back); by default it applies at once.
    using RenderGate = std::function<void(std::function<void()> apply)>;
    void setRenderGate(RenderGate gate) { gate_ = std::move(gate); }

    QPlainTextEdit* textEdit() const { return text_; }
    QComboBox* templateChoice() const { return templates_; }
    QPushButton* languageButton(const QString& locale) const;
    QPushButton* openButton() const { return open_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* notSentButton() const { return notSent_; }
    QPushButton* reopenButton() const { return reopen_; }
    QPushButton* markSentButton() const { return markSent_; }
    QLabel* noNumberWarning() const { return noNumber_; }
    // Why the message could not be sent or recorded; hidden while nothing failed.
    QLabel* problemLine() const { return problem_; }
    QLabel* longWarning() const { return long_; }
    // Shown while the rendered template leaves placeholders empty.
    QLabel* emptyWarning() const { return blanks_; }
    // A queue draft whose kept text quotes figures that changed since: the
    // notice and the action putting the current text in the box.
    QLabel* figuresNotice() const { return figuresNotice_; }
    QPushButton* useCurrentTextButton() const { return useCurrent_; }
    const QStringList& emptyVariables() const { return emptyVars_; }
    // What the message is about: the request's refs, made about the tenant's
    // lease when they name the tenant alone.
    const ComposeRefs& refs() const { return refs_; }
    QWidget* choiceRow() const { return choiceRow_; }
    ElidedLabel* recipientLabel() const { return recipientName_; }
    QLabel* phoneLabel() const { return phone_; }
    bool isLoading() const { return loading_; }
    bool isConfirming() const { return confirming_; }
    const std::optional<QString>& draftId() const { return draftId_; }
    const QString& locale() const { return locale_; }

    void chooseTemplate(const QString& key);
    void chooseLanguage(const QString& locale);

    // A queue draft no longer waiting as the dialog opens (sent, skipped, or
    // its occasion passed: paid, cancelled, lease ended): it closes with this.
    static QString noLongerWaiting();
    // A draft sent, skipped or deleted elsewhere once the dialog had it: said
    // in the dialog (with the failure's code), the text kept, the question open.
    static QString settledElsewhere();

    // Neither WhatsApp nor the browser took the chat's link: said in the
    // dialog with "Copy link" (the web link), the stored draft kept for the
    // next try and nothing recorded as sent.
    static QString chatNotOpened();
    QPushButton* copyLinkButton() const { return copyLink_; }

    // As wide as its contents up to a readable measure: a long name is cut, not the window widened.
    QSize sizeHint() const override;

private:
    void start();
    void openQueueDraft();
    void resolveRecipient();
    void render();
    void openWhatsApp();
    void launch(const QString& digits, const QString& text);
    void markSent();
    void showProblem(const std::optional<AppFailure>& failure);
    // The problem line's text ("" hides it), with "Copy link" for `link` when given.
    void sayProblem(const QString& text, const QString& link = {});
    void showQuestion(bool on);
    void fillTemplates();
    void refresh();
    void useCurrentText();
    bool usableNumber() const;
    QString emptyWarningText() const;
    bool isQueueDraft() const { return request_.existingDraftId.has_value(); }

    FeatureServices& services_;
    CommsRepository& repo_;
    UrlLauncher& launcher_;
    SendMessageRequest request_;
    ComposeRefs refs_;
    std::unique_ptr<LiveQuery<std::vector<MessageTemplate>>> templateList_;
    RenderGate gate_;

    std::optional<QString> templateKey_;
    QString locale_ = QStringLiteral("ar");
    std::optional<RecipientSnapshot> recipient_;
    bool loading_ = true;
    bool opening_ = false;
    bool confirming_ = false;
    bool textFocused_ = false;
    std::optional<QString> draftId_;
    int renderSeq_ = 0;
    QStringList emptyVars_;
    // As rendered; for a queue draft, its text as read at opening or as last kept.
    QString renderedText_;
    std::optional<Qt::LayoutDirection> textDir_;
    // A queue draft's text as its template gives it now, when its kept text's figures changed.
    std::optional<QString> currentText_;

    QStackedWidget* pages_;
    QLabel* title_;
    QLabel* problem_;
    QPushButton* copyLink_;
    QString chatLink_;
    QProgressBar* progress_;
    QWidget* body_;
    QWidget* choiceRow_;
    QComboBox* templates_;
    QButtonGroup* languages_;
    ElidedLabel* recipientName_;
    QLabel* phone_;
    QLabel* noNumber_;
    QPlainTextEdit* text_;
    QLabel* long_;
    QLabel* blanks_;
    QWidget* figuresRow_;
    QLabel* figuresNotice_;
    QPushButton* useCurrent_;
    QPushButton* cancel_;
    QPushButton* open_;
    QPushButton* notSent_;
    QPushButton* reopen_;
    QPushButton* markSent_;
};

// Opens the dialog modally (without a nested event loop) and completes when it closes.
QFuture<void> showSendMessageDialog(FeatureServices& services, QWidget* over, const SendMessageRequest& request);

}  // namespace dv
