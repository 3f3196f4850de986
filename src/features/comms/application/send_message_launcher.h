#pragma once

#include "features/comms/domain/compose_refs.h"

#include <QString>

class QWidget;

namespace dv {

// What a screen asks of the send-message dialog: the audience, the records
// the message is about and the template it starts from.
struct SendMessageRequest {
    QString audience{};
    ComposeRefs refs{};
    QString templateKey{};
};

// Opens the send-message dialog; a registry service, so screens reach it by
// type and tests put a recording one in its place.
class SendMessageLauncher {
public:
    virtual ~SendMessageLauncher() = default;
    virtual void open(QWidget* parent, const SendMessageRequest& request) = 0;
};

}  // namespace dv
