/*
 * Turns decrypted attachment bytes into a QImage: the repository delivers the bytes, then a
 * thread-pool task decodes and scales them. A failure at either stage comes out as a null image,
 * not as an error.
 */
#include "features/attachments/presentation/attachment_image.h"

#include "core/async/continue_on.h"
#include "features/attachments/data/attachments_repository.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QtConcurrent/QtConcurrent>

namespace dv {

QImage decodeImageBytes(const QByteArray& bytes, QSize cover) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // EXIF orientation
    QImage image = reader.read();
    if (image.isNull() || !cover.isValid()) return image;
    // Fills the cover and may exceed it on one side: a 400 x 200 image for a 100 x 100 cover
    // becomes 200 x 100, uncropped.
    return image.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QFuture<QImage> decodeAttachmentImage(const AttachmentsRepository& repo, const QString& fileSha256, QSize cover) {
    // Decoded off the UI thread.
    return continueOn(repo.bytesOf(fileSha256), QCoreApplication::instance(), [cover](const Result<QByteArray>& bytes) {
        if (bytes.isErr()) return QtFuture::makeReadyFuture(QImage());
        return QtConcurrent::run([data = bytes.value(), cover] { return decodeImageBytes(data, cover); });
    });
}

}  // namespace dv
