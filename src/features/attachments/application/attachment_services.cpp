/*
 * Builds the attachment objects of a run and hands out one shared live list per record. The
 * repository is made from the database, the store and the view folder, and attachmentsOf() asks it
 * for a list the first time a record is seen.
 */
#include "features/attachments/application/attachment_services.h"

#include "core/os/app_folders.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/data/view_folder.h"

namespace dv {

// Members are initialised in the order they are declared, so the view folder and the store exist
// before the repository that takes them.
AttachmentServices::AttachmentServices(AppDatabase& db, QByteArrayView masterKey, const AppFolders& folders,
                                       const Clock& clock, SystemOpener& opener, FilePicker& picker,
                                       SnackBars& snackBars)
    : viewFolder_(std::make_unique<AttachmentViewFolder>(folders.temporary())),
      // Without a usable key there is no store: every content operation then fails.
      store_(masterKey.size() == AttachmentStore::kKeyBytes
                 ? std::make_shared<const AttachmentStore>(folders.applicationSupport() + QStringLiteral("/attachments"),
                                                           masterKey)
                 : nullptr),
      repository_(std::make_unique<AttachmentsRepository>(db, store_, *viewFolder_)),
      clock_(clock),
      opener_(opener),
      picker_(picker),
      snackBars_(snackBars) {}

// Defined here, where the types that the header only forward-declares are complete and can be
// deleted.
AttachmentServices::~AttachmentServices() = default;

std::shared_ptr<AttachmentList> AttachmentServices::attachmentsOf(const QString& entityTable,
                                                                  const QString& entityId) {
    // A new key gets an empty pointer, filled below; the hash keeps its share, so the list
    // outlives its callers' use.
    auto& entry = lists_[qMakePair(entityTable, entityId)];
    if (!entry) entry = std::shared_ptr<AttachmentList>(repository_->watchFor(entityId, entityTable));
    return entry;
}

}  // namespace dv
