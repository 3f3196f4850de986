#pragma once

#include "core/db/tables/attachments_table.h"

#include <QDialog>
#include <QGraphicsView>

class QGraphicsPixmapItem;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace dv {

class AttachmentServices;

// A pan-and-zoom view: dragging pans, the wheel zooms within the toolkit's
// usual limits (1/8 to 8 times the fitted size).
class ZoomView final : public QGraphicsView {
    Q_OBJECT
public:
    using QGraphicsView::QGraphicsView;
    double zoom() const { return zoom_; }
    void zoomBy(double factor);
    void resetZoom() { zoom_ = 1.0; }

signals:
    void resized();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override {
        QGraphicsView::resizeEvent(e);
        emit resized();
    }

private:
    double zoom_ = 1.0;
};

// An image attachment shown large with pan, zoom and quarter turns; edit,
// delete, open in another program and close. The image is decoded from memory
// (EXIF orientation applied); a decrypted copy is made only to open it elsewhere.
class AttachmentLightbox final : public QDialog {
    Q_OBJECT
public:
    AttachmentLightbox(AttachmentServices& services, const Attachment& attachment, QWidget* parent = nullptr);

    const Attachment& current() const { return current_; }
    int quarterTurns() const { return quarterTurns_; }
    QLabel* nameLabel() const { return name_; }
    QGraphicsPixmapItem* imageItem() const { return item_; }
    ZoomView* view() const { return view_; }
    bool imageShown() const;
    bool imageFailed() const;
    QToolButton* button(const QString& name) const;  // "edit", "delete", "rotate", "open", "close"

    void rotate();
    void edit();
    void remove();
    void openExternally();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showName();
    void fit();

    AttachmentServices& services_;
    Attachment current_;
    int quarterTurns_ = 0;
    QLabel* name_;
    QStackedWidget* body_;
    ZoomView* view_;
    QGraphicsPixmapItem* item_ = nullptr;
};

}  // namespace dv
