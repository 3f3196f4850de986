/*
 * Builds a backup's manifest and entry names, and refuses any archive name outside the fixed set.
 * Attachment names go through one pattern, both to recognise them and to extract their content
 * address.
 */
#include "features/backup/data/archive_entries.h"

#include "core/db/schema/schema_snapshot.h"
#include "core/json/ordered_json.h"
#include "features/backup/data/backup_error.h"
#include "features/updates/domain/release_version.h"

#include <QRegularExpression>

namespace dv::archive_entries {

QByteArray manifest(int format, const QString& createdAt) {
    return OrderedJson::object()
        .add(QStringLiteral("format"), format)
        .add(QStringLiteral("schema_version"), kCurrentSchemaVersion)
        .add(QStringLiteral("created_at"), createdAt)
        .add(QStringLiteral("app_version"), QString::fromLatin1(kAppVersion))
        .toCompactJson();
}

QString attachmentEntry(const QString& hex) { return kAttachmentPrefix + hex; }

QString attachmentHex(const QString& name) {
    static const QRegularExpression kStored(QStringLiteral("^attachments/([0-9a-f]{64})$"));
    const auto m = kStored.match(name);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Duplicates are tracked per call, since each call starts its own NameCheck.
void checkNames(const QStringList& names) {
    NameCheck check;
    for (const QString& name : names) check.check(name);
}

// A name is remembered once it passes, and the memory spans calls, so one object must serve one
// whole archive: a second db.sqlite throws.
void NameCheck::check(const QString& name) {
    const bool known = name == kManifest || name == kDatabase || name == kDatabaseKey || name == kAttachmentKey || !attachmentHex(name).isEmpty();
    if (!known || seen_.contains(name)) throw BackupError(backup_details::kTamperedArchive);
    seen_.insert(name);
}

}  // namespace dv::archive_entries
