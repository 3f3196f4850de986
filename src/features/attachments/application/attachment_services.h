#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/attachments_table.h"

#include <QByteArrayView>
#include <QHash>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class AppFolders;
class AttachmentStore;
class AttachmentViewFolder;
class AttachmentsRepository;
class Clock;
class FilePicker;
class SnackBars;
class SystemOpener;

using AttachmentList = LiveQuery<std::vector<Attachment>>;

// What the attachment views need, made once per run: the store under
// "<application support>/attachments", the view folder, the repository, the
// live lists by record, and the injected clock, picker, opener and the
// run's snack bars (its notices: "Changes saved", "Document deleted").
class AttachmentServices {
public:
    // `masterKey` is the decoded database key (attachmentMasterKey); it is
    // copied into guarded memory. The references outlive this object.
    AttachmentServices(AppDatabase& db, QByteArrayView masterKey, const AppFolders& folders, const Clock& clock,
                       SystemOpener& opener, FilePicker& picker, SnackBars& snackBars);
    ~AttachmentServices();

    AttachmentsRepository& repository() { return *repository_; }
    // The run's content store; none without a usable key. Backups carry its blobs.
    std::shared_ptr<const AttachmentStore> store() const { return store_; }
    const Clock& clock() const { return clock_; }
    SystemOpener& opener() { return opener_; }
    FilePicker& picker() { return picker_; }
    SnackBars& snackBars() { return snackBars_; }
    const AttachmentViewFolder& viewFolder() const { return *viewFolder_; }

    // The live attachments of one record, keyed (table, id); kept for the run.
    std::shared_ptr<AttachmentList> attachmentsOf(const QString& entityTable, const QString& entityId);

private:
    std::unique_ptr<AttachmentViewFolder> viewFolder_;
    std::shared_ptr<const AttachmentStore> store_;
    std::unique_ptr<AttachmentsRepository> repository_;
    const Clock& clock_;
    SystemOpener& opener_;
    FilePicker& picker_;
    SnackBars& snackBars_;
    QHash<QPair<QString, QString>, std::shared_ptr<AttachmentList>> lists_;
};

// How a feature's page reaches the run's attachment services through the
// registry (get<AttachmentsAccess>()): the scope owns the services, the
// registry holds this handle.
struct AttachmentsAccess {
    AttachmentServices& services;
};

}  // namespace dv
