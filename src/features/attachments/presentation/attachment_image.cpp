#include "features/attachments/presentation/attachment_image.h"

#include "features/attachments/data/attachments_repository.h"

#include <QBuffer>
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
    return image.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QFuture<QImage> decodeAttachmentImage(const AttachmentsRepository& repo, const QString& fileSha256, QSize cover) {
    return repo.bytesOf(fileSha256).then(QtFuture::Launch::Async, [cover](Result<QByteArray> bytes) {
        return bytes.isOk() ? decodeImageBytes(bytes.value(), cover) : QImage();
    });
}

}  // namespace dv
