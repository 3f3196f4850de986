/*
 * Classifies attachment names and extensions by pattern tests and fixed lists. The lists hold
 * lower-case entries and are compared case-sensitively, so an extension has to be lowered first,
 * as storedExtension() does.
 */
#include "features/attachments/domain/attachment_rules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace dv {

bool isContentAddress(const QString& hex) {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{64}$"));
    return re.match(hex).hasMatch();
}

bool isSafeExtension(const QString& ext) {
    static const QRegularExpression re(QStringLiteral("^[a-z0-9]{1,16}$"));
    return re.match(ext).hasMatch();
}

QString storedExtension(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return QStringLiteral("bin");  // no dot, or ".env"
    // Only the last dot counts, so "a.tar.GZ" gives "gz". A name ending in its dot, such as
    // "scan.", leaves an empty extension, which fails the length test and becomes "bin".
    const QString ext = name.mid(dot + 1).toLower();
    return isSafeExtension(ext) ? ext : QStringLiteral("bin");
}

QString kindOfExtension(const QString& ext) {
    static const QStringList images{"jpg", "jpeg", "png", "gif", "webp", "bmp"};
    return images.contains(ext) ? QStringLiteral("image") : QStringLiteral("document");
}

const QStringList& galleryExtensions() {
    static const QStringList exts{"jpg", "jpeg", "png", "gif", "webp", "bmp", "pdf",
                                  "doc", "docx", "xls", "xlsx", "zip", "txt"};
    return exts;
}

bool opensExternally(const QString& ext) { return galleryExtensions().contains(ext); }

}  // namespace dv
