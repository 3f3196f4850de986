/*
 * Shows one image in a modal dialog with a row of buttons, and runs the actions on its attachment.
 * The constructor builds three stacked pages and starts the decoding, whose result selects the
 * broken-image page or fills the scene and calls fit(). Resizing the view and rotating also end in
 * fit(), which returns to the fitted size. current_ is the dialog's own copy, read again after an
 * edit, and the actions work from it.
 */
#include "features/attachments/presentation/attachment_lightbox.h"

#include "core/async/continue_on.h"
#include "core/logging/app_logger.h"
#include "core/os/system_opener.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/presentation/attachment_edit_dialog.h"
#include "features/attachments/presentation/attachment_image.h"
#include "features/attachments/presentation/confirm_delete_attachment.h"
#include "l10n/bi_text.h"
#include "ui/components/system_open.h"
#include "ui/theme/text_styles.h"

#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace dv {

// zoom_ counts from the fitted size, while scale() multiplies the transform already there, so only
// the ratio is applied. At zoom 4 a factor of 4 asks for 16, is held to 8 and scales by 2.
void ZoomView::zoomBy(double factor) {
    const double next = qBound(0.125, zoom_ * factor, 8.0);
    scale(next / zoom_, next / zoom_);
    zoom_ = next;
}

void ZoomView::wheelEvent(QWheelEvent* e) {
    // The steps are inverse (1.25 x 0.8 = 1), so one step in and one out restore the zoom, unless
    // a limit cut one short.
    zoomBy(e->angleDelta().y() > 0 ? 1.25 : 0.8);
    e->accept();
}

AttachmentLightbox::AttachmentLightbox(AttachmentServices& services, const Attachment& attachment, QWidget* parent)
    : QDialog(parent), services_(services), current_(attachment) {
    setObjectName(QStringLiteral("attachmentLightbox"));
    setModal(true);
    if (parent) {
        // 32 pixels free on every side of the window.
        const QRect area = parent->window()->geometry();
        setGeometry(area.adjusted(32, 32, -32, -32));
    }

    name_ = new QLabel(this);
    setTextStyle(name_, DvTextStyle::TitleMedium);
    name_->setMinimumWidth(80);
    // The start edge whatever script the name is in.
    name_->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    auto* header = new QHBoxLayout;
    header->addWidget(name_, 1);
    // key becomes the button's object name, which button() looks up; a null run means plain
    // closing through reject().
    struct Action {
        const char* key;
        QStyle::StandardPixmap icon;
        QString tip;
        void (AttachmentLightbox::*run)();
    };
    const Action actions[] = {
        {"edit", QStyle::SP_FileDialogDetailedView, bi(QStringLiteral("تعديل"), QStringLiteral("Edit")), &AttachmentLightbox::edit},
        {"delete", QStyle::SP_TrashIcon, bi(QStringLiteral("حذف"), QStringLiteral("Delete")), &AttachmentLightbox::remove},
        {"rotate", QStyle::SP_BrowserReload, bi(QStringLiteral("تدوير"), QStringLiteral("Rotate")), &AttachmentLightbox::rotate},
        {"open", QStyle::SP_DirOpenIcon, bi(QStringLiteral("فتح خارجيًا"), QStringLiteral("Open externally")),
         &AttachmentLightbox::openExternally},
        {"close", QStyle::SP_DialogCloseButton, bi(QStringLiteral("إغلاق"), QStringLiteral("Close")), nullptr},
    };
    for (const Action& a : actions) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(a.key));
        b->setIcon(style()->standardIcon(a.icon));
        b->setToolTip(a.tip);
        b->setAccessibleName(a.tip);  // an icon alone says nothing to a screen reader
        b->setAutoRaise(true);
        if (a.run) connect(b, &QToolButton::clicked, this, a.run);
        else connect(b, &QToolButton::clicked, this, &QDialog::reject);
        header->addWidget(b);
    }
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setProperty("dvTone", "subtle");

    body_ = new QStackedWidget(this);
    auto* busy = new QProgressBar(body_);
    busy->setRange(0, 0);
    busy->setMaximumWidth(160);
    auto* busyPage = new QWidget(body_);
    auto* busyLine = new QVBoxLayout(busyPage);
    busyLine->addWidget(busy, 0, Qt::AlignCenter);
    auto* broken = new QLabel(body_);
    broken->setObjectName(QStringLiteral("brokenImage"));
    broken->setAlignment(Qt::AlignCenter);
    broken->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    // QGraphicsView does not own its scene, so the dialog is made the scene's parent.
    view_ = new ZoomView(new QGraphicsScene(this), body_);
    view_->setDragMode(QGraphicsView::ScrollHandDrag);
    view_->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setRenderHint(QPainter::SmoothPixmapTransform);
    connect(view_, &ZoomView::resized, this, &AttachmentLightbox::fit);
    // The order matters: page 0 is busy, 1 broken and 2 the image, and the code below uses these
    // numbers.
    body_->addWidget(busyPage);
    body_->addWidget(broken);
    body_->addWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(rule);
    layout->addWidget(body_, 1);
    showName();

    continueOn(decodeAttachmentImage(services_.repository(), current_.fileSha256), this, [this](const QImage& image) {
        if (image.isNull()) {
            body_->setCurrentIndex(1);
            return;
        }
        item_ = view_->scene()->addPixmap(QPixmap::fromImage(image));
        item_->setTransformationMode(Qt::SmoothTransformation);
        // Rotation would otherwise turn about the item's top-left corner.
        item_->setTransformOriginPoint(item_->boundingRect().center());
        // Shown before fitting, because fit() measures the viewport and the stack sizes only its
        // current page.
        body_->setCurrentIndex(2);
        fit();
    });
}

bool AttachmentLightbox::imageShown() const { return body_->currentIndex() == 2; }
bool AttachmentLightbox::imageFailed() const { return body_->currentIndex() == 1; }

QToolButton* AttachmentLightbox::button(const QString& name) const {
    return findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

// The text is cut to the label's present width, with 80 pixels as the floor, so this has to run
// again after a resize.
void AttachmentLightbox::showName() {
    const QString name = attachmentDisplayName(current_);
    name_->setToolTip(name);
    name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideRight, qMax(80, name_->width())));
}

// Does nothing until an image has arrived, since the view can resize earlier. The transform and
// zoom_ are reset together, or the zoom limits would count from a wrong size. The scene rectangle
// follows the rotated bounds: a 400 x 200 image takes 200 x 400 after one turn.
void AttachmentLightbox::fit() {
    if (!item_) return;
    view_->resetTransform();
    view_->resetZoom();
    view_->scene()->setSceneRect(item_->sceneBoundingRect());
    view_->fitInView(item_, Qt::KeepAspectRatio);
}

void AttachmentLightbox::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    showName();
}

void AttachmentLightbox::rotate() {
    // Turns run 0 to 3 and back to 0, and the angle set from them is absolute, at most 270
    // degrees. The fit that follows drops the user's zoom.
    quarterTurns_ = (quarterTurns_ + 1) % 4;
    if (item_) item_->setRotation(quarterTurns_ * 90);  // the view only; nothing is stored
    fit();
}

void AttachmentLightbox::edit() {
    auto* dialog = new AttachmentEditDialog(services_, current_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes after saving and cancelling alike, so the record is read again in both cases;
    // if it cannot be read or no longer exists, the old copy stays.
    connect(dialog, &QDialog::finished, this, [this] {
        continueOn(services_.repository().byId(current_.id), this, [this](Result<std::optional<Attachment>> r) {
            if (r.isOk() && r.value()) {
                current_ = *r.value();
                showName();
            }
        });
    });
    dialog->open();
}

void AttachmentLightbox::remove() {
    // The answer comes through a callback, and the lightbox may be gone by then. It closes only
    // when the deletion took place.
    QPointer<AttachmentLightbox> self(this);
    confirmAndDeleteAttachment(parentWidget() ? parentWidget() : this, services_, current_, [self](bool deleted) {
        if (deleted && self) self->accept();
    });
}

void AttachmentLightbox::openExternally() {
    continueOn(services_.repository().openTemp(current_), this, [this](Result<QString> path) {
        if (path.isOk()) openOrShowWhere(services_.snackBars(), services_.opener(), path.value());
    });
}

}  // namespace dv
