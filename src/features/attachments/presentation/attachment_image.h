#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

namespace dv {

class AttachmentsRepository;

// The decrypted image of a content, decoded from memory off the UI thread with
// its EXIF orientation applied; scaled to cover `cover` when that is valid. A
// null image when it cannot be read or decoded. No file is written.
QFuture<QImage> decodeAttachmentImage(const AttachmentsRepository& repo, const QString& fileSha256,
                                      QSize cover = {});

// Decodes bytes as decodeAttachmentImage does.
QImage decodeImageBytes(const QByteArray& bytes, QSize cover = {});

}  // namespace dv
