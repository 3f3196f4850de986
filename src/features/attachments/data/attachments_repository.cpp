/*
 * Keeps file contents and their rows together: contents go encrypted into the attachment store
 * under their hash, and rows naming that hash go into the attachments table. Content work runs as
 * jobs on a one-thread pool, and an add also starts its database transaction from such a job and
 * waits for it there. Row changes are journalled inside the transaction that makes them. Deletion
 * only stamps the row, so row reads filter on deleted_at, while reading content needs just the
 * hash and consults no row.
 */
#include "features/attachments/data/attachments_repository.h"

#include "core/domain/entity_id.h"
#include "core/logging/app_logger.h"
#include "core/time/clock.h"
#include "features/attachments/data/attachment_store.h"
#include "core/db/tables/app_database_tables.h"
#include "features/attachments/data/view_folder.h"
#include "features/attachments/domain/attachment_rules.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrent>

namespace dv {
namespace {

const QString kTable = QStringLiteral("attachments");

AppLogger logger() { return AppLogger::of(QStringLiteral("attachments")); }

// Turns an exception from the file or the store into a logged failure, so a job hands back a
// Result. A failure the body returns itself does not pass through the handler.
template <typename F>
auto guarded(const char* what, F body) {
    return catchUnexpected(body, [what](const char* error) {
        logger().warn(QString::fromLatin1(what), QString::fromUtf8(error));
    });
}

// The slot is set either way: "  Lease " becomes "Lease", while "   " becomes an explicit NULL
// that replaces the old value.
Slot<QString> trimmedOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? Slot<QString>::null() : Slot<QString>::of(t);
}

// What the file step hands to the database step.
struct StoredFile {
    // Address given by the store's put, later written to the row as its link to the content.
    QString hex;
    // Plaintext bytes, not the size on disk: a 1000-byte file counts 1000 here, though its blob
    // takes 1040 with nonce and tag.
    std::int64_t size = 0;
};

}  // namespace

// updateMeta stores a blank title as NULL, so clearing a title brings the file name back.
QString attachmentDisplayName(const Attachment& a) { return a.title.value_or(a.originalName); }

AttachmentsRepository::AttachmentsRepository(AppDatabase& db, std::shared_ptr<const AttachmentStore> store,
                                             const AttachmentViewFolder& viewFolder)
    : db_(db), store_(std::move(store)), viewFolder_(viewFolder) {
    files_.setMaxThreadCount(1);
}

// An add job holds raw pointers to the database and its table, so the jobs must end here, while
// both are still alive.
AttachmentsRepository::~AttachmentsRepository() { files_.waitForDone(); }

QString AttachmentsRepository::viewFolderPath() const { return viewFolder_.path(); }

QFuture<Result<QString>> AttachmentsRepository::addFromPath(const QString& entityId, const QString& entityTable,
                                                            const QString& path,
                                                            const std::optional<QString>& category) const {
    // A shared copy keeps the store alive for the job, whatever happens to the repository's own
    // pointer.
    auto store = store_;
    AppDatabase* db = &db_;
    const AttachmentsTable* t = &db_.tables().attachments();
    // The file is stored, then its row written, both from the pool: no step
    // waits for the UI thread, so a caller may block on the result.
    return QtConcurrent::run(&files_, [store, path, db, t, entityId, entityTable, category]() -> Result<QString> {
        // Content goes first, so a row never names a blob that was not stored. If the transaction
        // fails later, the blob stays without a row, and adding the same file again finds it
        // already stored.
        const Result<StoredFile> stored = guarded("attachment not stored", [&]() -> Result<StoredFile> {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("the file cannot be read");
            const QByteArray bytes = f.readAll();
            // Checked before the size, because a failed read can also return no bytes and would
            // otherwise be reported as an empty file.
            if (f.error() != QFileDevice::NoError) throw std::runtime_error("the file cannot be read");
            if (bytes.isEmpty()) return ValidationFailure::of(QStringLiteral("file"), QStringLiteral("emptyFile"));
            // Comes after the empty check, so an empty file is refused as such even when there is
            // no store.
            if (!store) throw std::runtime_error("no attachment key");
            return StoredFile{store->put(bytes), bytes.size()};
        });
        // Ends the job before a transaction is opened, so a file that was not stored gets no row.
        if (stored.isErr()) return stored.failure();
        const StoredFile file = stored.value();
        const QString ext = storedExtension(path);
        const QString name = QFileInfo(path).fileName();
        return db->transaction<QString>([=](DbSession& s) -> Result<QString> {
                     const QString id = newEntityId();
                     // One clock reading fills both time columns, so a new row starts with equal
                     // times.
                     const std::int64_t now = s.clock().nowMs();
                     AttachmentsInsertOptions options;
                     if (category) options.category = Slot<QString>::of(*category);
                     s.insert(*t, AttachmentsCompanion::insert(id, now, now, entityTable, entityId, kindOfExtension(ext),
                                                               file.hex, ext, name, file.size, options));
                     // Shares the insert's transaction, so the row and its journal entry are
                     // committed together or not at all.
                     s.journal(id, kTable, QStringLiteral("I"),
                               JournalChanges{{QStringLiteral("for"), entityTable + QLatin1Char('/') + entityId}});
                     return id;
                 })
            .result();
    });
}

// Replaces all four fields at once: a blank text or an absent expiry date clears its column, so a
// caller changing one field must pass the present values of the others.
QFuture<VoidResult> AttachmentsRepository::updateMeta(const QString& id, const QString& title,
                                                      const QString& description, const QString& category,
                                                      const std::optional<QString>& expiryDate) const {
    const AttachmentsTable* t = &db_.tables().attachments();
    return db_.transaction<Unit>([=](DbSession& s) -> VoidResult {
        const QString expiry = expiryDate.value_or(QString()).trimmed();
        s.update(*t,
                 AttachmentsCompanion{.updatedAt = Slot<std::int64_t>::of(s.clock().nowMs()),
                                      .title = trimmedOrNull(title),
                                      .description = trimmedOrNull(description),
                                      .category = trimmedOrNull(category),
                                      .expiryDate = trimmedOrNull(expiry)},
                 QStringLiteral("id = ?1"), {id});
        // Carries trimmed values, as the row does: title " Lease " with no expiry date gives the
        // single entry title = "Lease".
        JournalChanges changes;
        if (!title.trimmed().isEmpty()) changes.emplace_back(QStringLiteral("title"), title.trimmed());
        if (!expiry.isEmpty()) changes.emplace_back(QStringLiteral("expiry_date"), expiry);
        s.journal(id, kTable, QStringLiteral("U"), changes);
        return Unit{};
    });
}

namespace {

// Shared by both ways of deleting, so they stamp and journal alike. It needs an open transaction,
// since the update and the journal entry belong together.
void softDeleteRow(DbSession& s, const AttachmentsTable& t, const QString& id) {
    const std::int64_t now = s.clock().nowMs();
    s.update(t, AttachmentsCompanion{.updatedAt = Slot<std::int64_t>::of(now), .deletedAt = Slot<std::int64_t>::of(now)},
             QStringLiteral("id = ?1"), {id});
    s.journal(id, kTable, QStringLiteral("D"));
}

}  // namespace

QFuture<VoidResult> AttachmentsRepository::softDelete(const QString& id) const {
    // The job holds the table, not this object: a queued job may outlive it.
    const AttachmentsTable* t = &db_.tables().attachments();
    return db_.transaction<Unit>([t, id](DbSession& s) -> VoidResult {
        softDeleteRow(s, *t, id);
        return Unit{};
    });
}

// Runs in the caller's session, so the deletion stands or falls with the caller's other steps.
void AttachmentsRepository::softDeleteInTransaction(DbSession& s, const QString& id) const {
    softDeleteRow(s, db_.tables().attachments(), id);
}

// An unknown id and a deleted row look the same to the caller: a successful result holding no
// attachment.
QFuture<Result<std::optional<Attachment>>> AttachmentsRepository::byId(const QString& id) const {
    const AttachmentsTable* t = &db_.tables().attachments();
    return db_.run<std::optional<Attachment>>([=](DbSession& s) -> Result<std::optional<Attachment>> {
        return s.getSingleOrNull(select(*t).where(QStringLiteral("id = ?1 AND deleted_at IS NULL"), {id}));
    });
}

// Works from the hash alone, so content whose row is deleted can still be read.
QFuture<Result<QByteArray>> AttachmentsRepository::bytesOf(const QString& fileSha256) const {
    auto store = store_;
    return QtConcurrent::run(&files_, [store, fileSha256]() -> Result<QByteArray> {
        return guarded("attachment not read", [&]() -> Result<QByteArray> {
            if (!store) throw std::runtime_error("no attachment key");
            return store->get(fileSha256);
        });
    });
}

QFuture<Result<QString>> AttachmentsRepository::openTemp(const Attachment& attachment) const {
    auto store = store_;
    // Resolved on the calling thread, so the job never touches the folder object; an invalid
    // folder travels as an empty path, which the job turns into a failure.
    const QString folder = viewFolder_.isValid() ? viewFolder_.path() : QString();
    // Copied out because the caller's attachment may be gone when the job starts.
    const QString hex = attachment.fileSha256;
    const QString ext = attachment.fileExt;
    return QtConcurrent::run(&files_, [store, folder, hex, ext]() -> Result<QString> {
        return guarded("attachment copy not made", [&]() -> Result<QString> {
            if (folder.isEmpty()) throw std::runtime_error("no view folder");
            if (!store) throw std::runtime_error("no attachment key");
            return store->decryptToTemp(hex, ext, folder);
        });
    });
}

// The arguments come id first, but the query binds the table as ?1 and the id as ?2. Rows created
// in the same millisecond are ordered by rowid, the later insert first.
std::unique_ptr<LiveQuery<std::vector<Attachment>>> AttachmentsRepository::watchFor(const QString& entityId,
                                                                                    const QString& entityTable) const {
    return db_.watch(select(db_.tables().attachments())
                         .where(QStringLiteral("entity_table = ?1 AND entity_id = ?2 AND deleted_at IS NULL"),
                                {entityTable, entityId})
                         .orderBy(QStringLiteral("created_at DESC, rowid DESC")));
}

}  // namespace dv
