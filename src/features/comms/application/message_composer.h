#pragma once

#include "features/comms/domain/compose_refs.h"

#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace dv {

// What one send-message dialog is opened with. The dialog works with one
// template key: existingTemplateKey, else initialTemplateKey, else none.
struct SendMessageRequest {
    QString audience;  // "tenant", "owner" or "contractor"
    ComposeRefs refs{};
    std::optional<QString> initialTemplateKey{};
    // A queue draft sent instead of composing one; its text is read afresh as
    // the dialog opens (CommsRepository::queueDraftNow).
    std::optional<QString> existingDraftId{};
    std::optional<QString> existingTemplateKey{};
    std::optional<QString> attachmentPath{};
};

// The one way a message leaves the application. Screens of other features
// reach it through the registry: services.get<MessageComposer>().
class MessageComposer {
public:
    virtual ~MessageComposer() = default;
    // Opens the dialog modally over `over`; the future completes when it closes.
    virtual QFuture<void> showSendMessageDialog(QWidget* over, const SendMessageRequest& request) = 0;
};

}  // namespace dv
