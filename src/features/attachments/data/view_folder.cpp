#include "features/attachments/data/view_folder.h"

#include "core/os/private_files.h"

#include <QCoreApplication>
#include <QDir>

namespace dv {
namespace {
const QString kPrefix = QStringLiteral("dalvor_view");

QString prepared(const QString& root) {
    makePrivateFolder(root);  // a test's temporary root may not exist yet
    AttachmentViewFolder::purgeStale(root);
    return QDir(root).filePath(kPrefix + QStringLiteral("XXXXXX"));
}
}  // namespace

AttachmentViewFolder::AttachmentViewFolder(const QString& temporaryRoot, QObject* parent)
    : QObject(parent), dir_(prepared(temporaryRoot)) {
    // mkdtemp makes it 0700 already; a folder that cannot be narrowed is not used.
    if (dir_.isValid() && !makePrivateFolder(dir_.path())) remove();
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &AttachmentViewFolder::remove);
}

AttachmentViewFolder::~AttachmentViewFolder() { remove(); }

void AttachmentViewFolder::remove() {
    if (removed_) return;
    removed_ = true;
    dir_.remove();
}

int AttachmentViewFolder::purgeStale(const QString& temporaryRoot) {
    int removed = 0;
    const QDir root(temporaryRoot);
    for (const QFileInfo& info : root.entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isSymLink()) {
            QFile::remove(info.filePath());  // never follow a link out of the temporary folder
            continue;
        }
        if (QDir(info.filePath()).removeRecursively()) ++removed;
    }
    return removed;
}

}  // namespace dv
