#pragma once

#include "core/db/tables/attachments_table.h"

#include <functional>

class QWidget;

namespace dv {

class AttachmentServices;

// Asks "Delete this document?" (window-modal, no nested event loop); on
// "Delete" soft-deletes the attachment and, while `parent` is shown, shows the
// snack bar "Document deleted". `done` hears true only when the attachment was deleted;
// it is not called once `parent` is gone.
void confirmAndDeleteAttachment(QWidget* parent, AttachmentServices& services, const Attachment& attachment,
                                std::function<void(bool deleted)> done = {});

}  // namespace dv
