#pragma once

#include "core/db/tables/attachments_table.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace dv {

class AttachmentServices;
class DvPill;

// One attachment in the gallery: preview (the decoded image, or the document
// icon over its extension), name, size and category, expiry badge. A click on
// the preview opens it; a right click or the three-dot button offers Open,
// Edit and Delete. Dialogs it opens belong to `host`, which outlives a rebuilt tile.
class AttachmentTile final : public QWidget {
    Q_OBJECT
public:
    AttachmentTile(AttachmentServices& services, const Attachment& attachment, QWidget* host,
                   QWidget* parent = nullptr);

    const Attachment& attachment() const { return attachment_; }
    QLabel* preview() const { return preview_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* detailLabel() const { return detail_; }
    DvPill* badge() const { return badge_; }
    QToolButton* menuButton() const { return menu_; }
    bool thumbnailShown() const { return thumbShown_; }

    // "open", "edit" or "delete".
    void runAction(const QString& action);
    void openPrimary();
    void openExternal();
    void showMenuAt(const QPoint& globalPos);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    AttachmentServices& services_;
    Attachment attachment_;
    QPointer<QWidget> host_;
    QLabel* preview_;
    QLabel* name_;
    QLabel* detail_;
    DvPill* badge_ = nullptr;
    QToolButton* menu_;
    bool thumbShown_ = false;
};

}  // namespace dv
