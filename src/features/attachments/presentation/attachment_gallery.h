#pragma once

#include "features/attachments/application/attachment_services.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace dv {

class AttachmentTile;

// The card a record's detail view places to show and add its attached files:
// a header with "Attachments" and "Add attachment", then the live list as
// wrapping tiles, newest first.
class AttachmentGallery final : public QFrame {
    Q_OBJECT
public:
    AttachmentGallery(AttachmentServices& services, QString entityTable, QString entityId, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QList<AttachmentTile*> tiles() const;
    // "loading", "error", "empty" or "list".
    QString bodyState() const;
    QLabel* errorLabel() const { return error_; }

    // The add flow: pick files, add them one after another, then open the
    // editor for a single file or tell how many were added.
    void add();

signals:
    // After an add flow: how many files were chosen and how many were added.
    void addFinished(int chosen, int added);

private:
    void render();
    void addNext(std::shared_ptr<struct AddRun> run);

    AttachmentServices& services_;
    QString entityTable_;
    QString entityId_;
    std::shared_ptr<AttachmentList> list_;
    QPushButton* add_;
    QStackedWidget* body_;
    QLabel* error_;
    QWidget* tilesHost_;
};

}  // namespace dv
