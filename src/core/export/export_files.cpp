#include "core/export/export_files.h"

#include "core/os/app_folders.h"
#include "core/os/private_files.h"
#include "core/time/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace dv {

QString exportStamp(const Clock& clock) {
    const QDateTime now = clock.now();
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("%1-%2-%3_%4%5%6")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString safeBaseName(const QString& baseName) {
    QString out;
    for (const QChar c : baseName) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) continue;
        out += QStringLiteral("/\\:*?\"<>|").contains(c) ? QChar(u'_') : c;
    }
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.'))) out.remove(0, 1);
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("export") : out;
}

namespace {

// A file name takes 255 bytes of UTF-8 (ext4, APFS, NTFS by its UTF-16 units,
// which are never more); the atomic write first makes "<name>.XXXXXX" beside
// the file, so names keep that much room.
constexpr qsizetype kMaxNameBytes = 255 - 7;

// `stem` cut at a character boundary so that it and `tail` fit in one file name.
QString fittedStem(const QString& stem, const QString& tail) {
    const qsizetype room = kMaxNameBytes - tail.toUtf8().size();
    if (stem.toUtf8().size() <= room) return stem;
    QString out;
    qsizetype used = 0;
    for (const char32_t u : stem.toUcs4()) {
        const qsizetype bytes = u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
        if (used + bytes > room) break;
        used += bytes;
        out += QString::fromUcs4(&u, 1);
    }
    return out;
}

// documents/Dalvor/<name>, made private with any missing parents. Documents/Dalvor itself is
// narrowed too on every write: a copy of it made wider (by hand, by a sync tool, by an older
// version under the umask) would otherwise show every receipt's folder to other users.
QString documentFolder(const ExportTarget& target, const QString& name) {
    const QString documents = target.folders.documents();
    if (documents.isEmpty()) throw std::runtime_error("no documents folder");
    const QString root = QDir(documents).filePath(QStringLiteral("Dalvor"));
    const QString folder = QDir(root).filePath(name);
    for (const QString& level : {root, folder})
        if (!makePrivateFolder(level)) throw std::runtime_error("cannot create " + level.toStdString());
    return folder;
}

// <folder>/<stem>-<stamp>.pdf, refused unless it names a file directly inside the folder.
QString documentPathIn(const ExportTarget& target, const QString& folderName, const QString& stem) {
    const QString folder = QDir::cleanPath(documentFolder(target, folderName));
    const QString tail = QLatin1Char('-') + exportStamp(target.clock) + QStringLiteral(".pdf");
    const QString path = QDir::cleanPath(QDir(folder).filePath(fittedStem(stem, tail) + tail));
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        throw std::runtime_error("a document name leaves its folder: " + stem.toStdString());
    return path;
}

}  // namespace

QString fileNameToken(const QString& text, const QString& fallback) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                          u == '-';
        if (kept) out += c;
    }
    return out.isEmpty() ? fallback : out;
}

QString receiptOutPath(const ExportTarget& target, const QString& receiptNo) {
    return documentPathIn(target, QStringLiteral("receipts"), fileNameToken(receiptNo, QStringLiteral("receipt")));
}

QString statementOutPath(const ExportTarget& target, const QString& contractNo) {
    return documentPathIn(target, QStringLiteral("statements"),
                          QStringLiteral("statement-") + fileNameToken(contractNo, QStringLiteral("contract")));
}

QString exportOutPath(const ExportTarget& target, const QString& baseName, const QString& extension) {
    const QString folder = QDir::cleanPath(documentFolder(target, QStringLiteral("reports")));
    const QString stamp = QLatin1Char('-') + exportStamp(target.clock);
    // Room kept for a "-999" of a repeated export.
    const QString stem = fittedStem(safeBaseName(baseName), stamp + QStringLiteral("-999.") + extension) + stamp;
    QString path = QDir(folder).filePath(stem + QLatin1Char('.') + extension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(extension));
    if (QFileInfo(QDir::cleanPath(path)).absolutePath() != QFileInfo(folder).absoluteFilePath())
        throw std::runtime_error("an export name leaves the reports folder: " + baseName.toStdString());
    return path;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Reports carry tenants' and owners' figures: for this user's eyes only.
    const bool ok = file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                    file.write(bytes) == bytes.size() && file.commit();
    if (!ok) throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    makeFilePrivate(path);
}

}  // namespace dv
