/*
 * Shows the attachments of one record from a live query and runs the flow that adds new ones. A
 * change of the query calls render(), which picks one of four stacked pages and rebuilds the
 * tiles. Adding goes from add() to the picker and then to addNext(), which calls itself after each
 * file with a shared AddRun. The add flow makes no tiles itself; they come only from render().
 */
#include "features/attachments/presentation/attachment_gallery.h"

#include "core/async/continue_on.h"
#include "core/domain/failure_text.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/attachments/domain/attachment_rules.h"
#include "features/attachments/presentation/attachment_edit_dialog.h"
#include "features/attachments/presentation/attachment_tile.h"
#include "features/attachments/presentation/file_picker.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_flow_layout.h"
#include "ui/components/snack_bars.h"
#include "ui/theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace dv {

// Progress of one add flow, shared by the chained callbacks: next is the index of the first path
// not yet started, and lastId has a value only once added is above 0.
struct AddRun {
    QStringList paths;
    int next = 0;
    int added = 0;
    QString lastId;
};

namespace {
// The order is the stack's page order and must match the names in bodyState().
enum Page { Loading, Error, Empty, List };
}

// The two strings are moved into members before list_ is set, so the query is asked for with the
// members; they must stay declared ahead of list_.
AttachmentGallery::AttachmentGallery(AttachmentServices& services, QString entityTable, QString entityId,
                                     QWidget* parent)
    : QFrame(parent),
      services_(services),
      entityTable_(std::move(entityTable)),
      entityId_(std::move(entityId)),
      list_(services.attachmentsOf(entityTable_, entityId_)) {
    setObjectName(QStringLiteral("attachmentGallery"));
    setProperty("dvCard", true);

    auto* title = new QLabel(bi(QStringLiteral("المرفقات"), QStringLiteral("Attachments")), this);
    setTextStyle(title, DvTextStyle::TitleMedium);
    add_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                           bi(QStringLiteral("إضافة مرفق"), QStringLiteral("Add attachment")), this);
    auto* header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch();
    header->addWidget(add_);

    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    loading->setFixedHeight(80);
    auto* loadingLine = new QVBoxLayout(loading);
    auto* busy = new QProgressBar(loading);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(120);
    loadingLine->addWidget(busy, 0, Qt::AlignCenter);
    error_ = new QLabel(body_);
    error_->setProperty("dvTone", "danger");
    error_->setWordWrap(true);
    auto* empty = new QWidget(body_);
    auto* emptyLine = new QVBoxLayout(empty);
    auto* folder = new QLabel(empty);
    folder->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(36, 36));
    auto* emptyText = new QLabel(bi(QStringLiteral("لا مرفقات بعد — أضف الصور والمستندات المتعلقة"),
                                    QStringLiteral("No attachments yet — add related photos and documents")),
                                 empty);
    emptyText->setProperty("dvTone", "muted");
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLine->addWidget(folder, 0, Qt::AlignHCenter);
    emptyLine->addWidget(emptyText);
    tilesHost_ = new QWidget(body_);
    new DvFlowLayout(12, tilesHost_);
    body_->insertWidget(Loading, loading);
    body_->insertWidget(Error, error_);
    body_->insertWidget(Empty, empty);
    body_->insertWidget(List, tilesHost_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(body_);

    connect(add_, &QPushButton::clicked, this, &AttachmentGallery::add);
    connect(list_.get(), &LiveQueryBase::changed, this, &AttachmentGallery::render);
    // The signal reports later changes only, so the state the query already has is drawn here.
    render();
}

QList<AttachmentTile*> AttachmentGallery::tiles() const {
    return tilesHost_->findChildren<AttachmentTile*>(QString(), Qt::FindDirectChildrenOnly);
}

QString AttachmentGallery::bodyState() const {
    static const char* names[] = {"loading", "error", "empty", "list"};
    return QString::fromLatin1(names[body_->currentIndex()]);
}

void AttachmentGallery::render() {
    switch (list_->state()) {
    case LiveQueryBase::State::Loading:
        // A reload that still has a value goes on to draw it, so the loading page appears only
        // while there is nothing to show.
        if (!list_->value()) body_->setCurrentIndex(Loading);
        if (!list_->value()) return;
        break;
    case LiveQueryBase::State::Error:
        error_->setText(failureText(list_->failure()));
        body_->setCurrentIndex(Error);
        return;
    case LiveQueryBase::State::Data:
        break;
    }
    // The tiles are rebuilt whole. Plain delete takes each out of the layout and of tiles() at
    // once; deleteLater() would leave old ones beside the new until the event loop runs. tiles()
    // returns its own list, so deleting does not disturb the loop.
    for (AttachmentTile* tile : tiles()) delete tile;
    const std::vector<Attachment>& rows = *list_->value();
    if (rows.empty()) {
        body_->setCurrentIndex(Empty);
        return;
    }
    for (const Attachment& a : rows) tilesHost_->layout()->addWidget(new AttachmentTile(services_, a, this, tilesHost_));
    body_->setCurrentIndex(List);
}

void AttachmentGallery::add() {
    // The picker may answer after the gallery is destroyed, so the callback checks a guarded
    // pointer. An empty choice ends there without addFinished.
    const QPointer<AttachmentGallery> self(this);
    services_.picker().pickFiles(this, galleryExtensions(), [self](const QStringList& paths) {
        if (!self || paths.isEmpty()) return;
        auto run = std::make_shared<AddRun>();
        run->paths = paths;
        self->addNext(run);
    });
}

// One file after another, in the order chosen.
void AttachmentGallery::addNext(std::shared_ptr<AddRun> run) {
    // A failed file does not stop those after it. With three paths where the second fails, next
    // reaches 3 and added 2, so addFinished(3, 2) is emitted and the bar tells that some could not
    // be added.
    if (run->next < run->paths.size()) {
        const QString path = run->paths.at(run->next++);
        continueOn(services_.repository().addFromPath(entityId_, entityTable_, path), this, [this, run](Result<QString> r) {
            if (r.isOk()) {
                ++run->added;
                run->lastId = r.value();
            }
            addNext(run);
        });
        return;
    }
    emit addFinished(static_cast<int>(run->paths.size()), run->added);
    // A single file that failed goes on to the snack bar below instead.
    if (run->paths.size() == 1 && run->added == 1) {
        // Name and describe the new document at once.
        continueOn(services_.repository().byId(run->lastId), this, [this](Result<std::optional<Attachment>> r) {
            if (!r.isOk() || !r.value()) return;
            auto* dialog = new AttachmentEditDialog(services_, *r.value(), this,
                                                    AttachmentEditDialog::Purpose::NameNewDocument);
            // open() returns at once, so the dialog outlives this callback and has to delete
            // itself on closing.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
        return;
    }
    services_.snackBars().show(run->added == run->paths.size()
                                   ? CurrentLanguage::catalogue().attachmentsAdded(run->added)
                                   : bi(QStringLiteral("تعذّرت إضافة بعض المرفقات — حاول مرة أخرى"),
                                        QStringLiteral("Some attachments couldn't be added — try again")));
}

}  // namespace dv
