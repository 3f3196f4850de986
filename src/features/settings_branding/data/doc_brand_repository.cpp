/*
 * Stores and assembles what printed documents show of the organisation: colour, header style,
 * placements, three images and two export flags. Settings go through writeSettings(), while images
 * are attachments of the organisation, told apart by category. A successful write calls the
 * changed callback, with which DocBrandState starts a new build through loadBrand() and
 * loadExportDefaults(). Loading takes the rows first and the image bytes afterwards. Continuations
 * run on the context object and capture pointers or copies instead of this object, so the database
 * and both repositories must outlive pending work.
 */
#include "features/settings_branding/data/doc_brand_repository.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/logging/app_logger.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/data/settings_keys.h"

#include <QImage>
#include <QList>
#include <QFuture>

namespace dv {
namespace {

// DocBrandState watches attachments under this same name; if the two differed, its live query
// would miss the images filed here.
const QString kOrgTable = QStringLiteral("organizations");

// Carries the rows out of the database call to the continuation that builds the brand. An empty
// org means that nothing else was read.
struct BrandInputs {
    std::optional<Organization> org;
    std::optional<QString> accent, layout, headerStyle;
    std::vector<Attachment> live;  // newest first
};

// Relies on the newest-first order and returns the first match. The pointer leads into the given
// vector and is valid only as long as that vector is.
const Attachment* newestOf(const std::vector<Attachment>& live, const QString& category) {
    for (const Attachment& a : live)
        if (a.category == category) return &a;
    return nullptr;
}

}  // namespace

// These categories are written into attachment rows, so changing one hides the images already
// stored under it.
const QString DocBrandRepository::kLogo = QStringLiteral("org_logo");
const QString DocBrandRepository::kSignature = QStringLiteral("pdf_signature");
const QString DocBrandRepository::kStamp = QStringLiteral("pdf_stamp");

// The callback may be empty; it is checked before each call.
DocBrandRepository::DocBrandRepository(AppDatabase& db, const OrganizationRepository& organizations,
                                       const AttachmentsRepository& attachments, std::function<void()> changed,
                                       AppLogger log)
    : db_(db), organizations_(organizations), attachments_(attachments), changed_(std::move(changed)), log_(std::move(log)) {}

// Runs the callback before the caller's future is answered. A caller that waits for the write and
// then asks DocBrandState for the brand therefore joins the new build and does not get the old
// result.
template <typename T>
QFuture<Result<T>> DocBrandRepository::afterWrite(QFuture<Result<T>> write) const {
    auto changed = changed_;
    return continueOn(write, context_.get(), [changed](Result<T> r) {
        if (r.isOk() && changed) changed();
        return r;
    });
}

QFuture<VoidResult> DocBrandRepository::writeSettings(std::vector<std::pair<QString, QString>> values) const {
    const OrganizationRepository* orgs = &organizations_;
    // One transaction for the whole list, so the two flags of saveExportDefaults() are stored
    // together or not at all, and the callback runs once for both.
    return afterWrite(db_.transaction<Unit>([orgs, values](DbSession& s) -> VoidResult {
        for (const auto& [key, value] : values) orgs->setSettingInTransaction(s, key, value);
        return Unit{};
    }));
}

QFuture<VoidResult> DocBrandRepository::setAccent(const QString& hex) const {
    return writeSettings({{settings_keys::kPdfAccentColor, hex}});
}

QFuture<VoidResult> DocBrandRepository::setHeaderStyle(const QString& style) const {
    return writeSettings({{settings_keys::kPdfHeaderStyle, style}});
}

QFuture<VoidResult> DocBrandRepository::saveLayout(const DocPlacement& logo, const DocPlacement& name,
                                                   const DocPlacement& signature, const DocPlacement& stamp) const {
    return writeSettings({{settings_keys::kPdfLayout, encodeLayout(logo, name, signature, stamp)}});
}

QFuture<VoidResult> DocBrandRepository::saveExportDefaults(const DocExportOptions& options) const {
    // loadExportDefaults() reads these back: signature on and stamp off are stored as "1" and "0"
    // and load as true and false.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return writeSettings({{settings_keys::kPdfShowSignature, flag(options.includeSignature)},
                          {settings_keys::kPdfShowStamp, flag(options.includeStamp)}});
}

// Works in three steps: find the organisation, store the file as a new attachment, then retire the
// older images of that category. A failure in one step skips the rest, so a file that cannot be
// added leaves the current image in use.
QFuture<Result<QString>> DocBrandRepository::setImage(const QString& category, const QString& path) const {
    const OrganizationRepository* orgs = &organizations_;
    const AttachmentsRepository* attachments = &attachments_;
    AppDatabase* db = &db_;
    QObject* context = context_.get();
    auto added = continueOn(organizations_.getOrg(), context,
                            [attachments, category, path](Result<std::optional<Organization>> org) {
                                if (org.isErr()) return QtFuture::makeReadyFuture(Result<QString>(org.failure()));
                                if (!org.value())
                                    return QtFuture::makeReadyFuture(
                                        Result<QString>(NotFoundFailure{QStringLiteral("org"), QString()}));
                                return attachments->addFromPath(org.value()->id, kOrgTable, path, category);
                            });
    auto write =
        continueOn(added, context, [db, orgs, attachments, category](Result<QString> added) {
                if (added.isErr()) return QtFuture::makeReadyFuture(added);
                const QString newId = added.value();
                const AttachmentsTable* t = &db->tables().attachments();
                // The old image goes only now that the new one is stored, with the logo reference in the same transaction.
                return db->transaction<QString>([=](DbSession& s) -> Result<QString> {
                    // Read again because the first reading happened outside this transaction, and
                    // the row may have changed or gone while the file was being added.
                    const auto org = orgs->orgInTransaction(s);
                    if (!org) return NotFoundFailure{QStringLiteral("org"), QString()};
                    // Selects each live image of this category except the new one, so several
                    // leftovers are cleared in one go.
                    const auto others = s.get(select(*t).where(
                        QStringLiteral("entity_table = ?1 AND entity_id = ?2 AND category = ?3 AND deleted_at IS NULL AND id <> ?4"),
                        {kOrgTable, org->id, category, newId}));
                    for (const Attachment& a : others) attachments->softDeleteInTransaction(s, a.id);
                    // Only the logo is also referenced from the organisation row; signature and
                    // stamp are found by category alone.
                    if (category == kLogo) orgs->setLogoInTransaction(s, *org, newId);
                    return newId;
                });
            });
    return afterWrite(write);
}

// Does not use afterWrite(), because success here can also mean that nothing was done.
QFuture<VoidResult> DocBrandRepository::removeImage(const QString& category) const {
    const OrganizationRepository* orgs = &organizations_;
    const AttachmentsRepository* attachments = &attachments_;
    const AttachmentsTable* t = &db_.tables().attachments();
    auto changed = changed_;
    // Shared between the transaction and the continuation, both of which run after this method may
    // have returned.
    auto done = std::make_shared<bool>(false);
    return continueOn(db_
        .transaction<Unit>([=](DbSession& s) -> VoidResult {
            const auto org = orgs->orgInTransaction(s);
            // With no organisation there is nothing to remove: the call succeeds, but done stays
            // false and no rebuild is started.
            if (!org) return Unit{};
            const auto live = s.get(select(*t).where(
                QStringLiteral("entity_table = ?1 AND entity_id = ?2 AND category = ?3 AND deleted_at IS NULL"),
                {kOrgTable, org->id, category}));
            for (const Attachment& a : live) attachments->softDeleteInTransaction(s, a.id);
            // Clears the reference in the same transaction, so the organisation row does not keep
            // pointing at a deleted logo.
            if (category == kLogo) orgs->setLogoInTransaction(s, *org, std::nullopt);
            *done = true;
            return Unit{};
        }), context_.get(), [changed, done](VoidResult r) {
            if (r.isOk() && *done && changed) changed();
            return r;
        });
}

// Fails only when the database read fails. A missing organisation gives the default brand, and an
// unreadable image is merely left out.
QFuture<Result<DocBrand>> DocBrandRepository::loadBrand() const {
    const OrganizationRepository* orgs = &organizations_;
    const AttachmentsRepository* attachments = &attachments_;
    const AttachmentsTable* t = &db_.tables().attachments();
    QObject* context = context_.get();
    auto read = db_.run<BrandInputs>([=](DbSession& s) -> Result<BrandInputs> {
            BrandInputs in;
            in.org = orgs->orgInTransaction(s);
            if (!in.org) return in;
            in.accent = orgs->settingInTransaction(s, settings_keys::kPdfAccentColor);
            in.layout = orgs->settingInTransaction(s, settings_keys::kPdfLayout);
            in.headerStyle = orgs->settingInTransaction(s, settings_keys::kPdfHeaderStyle);
            // Fetches the live attachments of all categories at once. Rows with an equal
            // created_at are ordered by rowid, so the later insert wins and newestOf() gives a
            // stable answer.
            in.live = s.get(select(*t)
                                .where(QStringLiteral("entity_table = ?1 AND entity_id = ?2 AND deleted_at IS NULL"),
                                       {kOrgTable, in.org->id})
                                .orderBy(QStringLiteral("created_at DESC, rowid DESC")));
            return in;
        });
    return continueOn(read, context, [attachments, context, log = log_](Result<BrandInputs> read) {
            if (read.isErr()) return QtFuture::makeReadyFuture(Result<DocBrand>(read.failure()));
            const BrandInputs in = read.value();
            if (!in.org) return QtFuture::makeReadyFuture(Result<DocBrand>(DocBrand{}));
            DocBrand brand;
            brand.nameAr = in.org->nameAr;
            brand.nameEn = in.org->nameEn;
            // A missing and an empty accent both fall back to the organisation's primary colour,
            // so storing an empty accent restores it.
            brand.accentHex = in.accent && !in.accent->isEmpty() ? *in.accent : in.org->colorPrimary;
            // Only a missing setting becomes "name"; an empty stored one stays empty, unlike the
            // accent above.
            brand.headerStyle = in.headerStyle.value_or(QStringLiteral("name"));
            const DocLayout layout = decodeLayout(in.layout);
            brand.logoPlacement = layout.logo;
            brand.storedNamePlacement = layout.storedName;
            brand.signaturePlacement = layout.signature;
            brand.stampPlacement = layout.stamp;

            // Remembers which brand member a pending read will fill. It copies the id because the
            // attachment rows are gone by the time the bytes arrive.
            struct Wanted {
                QString category;
                QString attachmentId;
                std::optional<QByteArray> DocBrand::*slot;
            };
            auto wanted = std::make_shared<std::vector<Wanted>>();
            QList<QFuture<Result<QByteArray>>> reads;
            for (const auto& [category, slot] : {std::pair{kLogo, &DocBrand::logo},
                                                 std::pair{kSignature, &DocBrand::signature},
                                                 std::pair{kStamp, &DocBrand::stamp}}) {
                const Attachment* a = newestOf(in.live, category);
                // Skips both lists together, which keeps them parallel: with no signature stored,
                // the logo is index 0 and the stamp index 1 in each.
                if (!a) continue;
                wanted->push_back({category, a->id, slot});
                reads.append(attachments->bytesOf(a->fileSha256));
            }
            // With no images there is nothing to wait for, so the brand is answered at once.
            if (reads.isEmpty()) return QtFuture::makeReadyFuture(Result<DocBrand>(brand));
            return continueOn(whenAllOn(reads, context), context,
                [brand, wanted, log](const QList<QFuture<Result<QByteArray>>>& done) mutable {
                    // Pairs each result with its entry in wanted by index.
                    for (qsizetype i = 0; i < done.size(); ++i) {
                        const Result<QByteArray> bytes = done[i].result();
                        const Wanted& w = (*wanted)[size_t(i)];
                        // A damaged image must not stop the office from printing: it is left out.
                        if (bytes.isErr()) {
                            log.warn(QStringLiteral("image %1 (attachment %2) unreadable; left out of the brand")
                                         .arg(w.category, w.attachmentId),
                                     bytes.failure().code());
                        } else if (QImage::fromData(bytes.value()).isNull()) {
                            log.warn(QStringLiteral("image %1 (attachment %2) is no image; left out of the brand")
                                         .arg(w.category, w.attachmentId));
                        } else {
                            // The decoding above is just a check; the brand keeps the bytes as
                            // they were stored.
                            brand.*(w.slot) = bytes.value();
                        }
                    }
                    return Result<DocBrand>(brand);
                });
        });
}

QFuture<Result<DocExportOptions>> DocBrandRepository::loadExportDefaults() const {
    const OrganizationRepository* orgs = &organizations_;
    return db_.run<DocExportOptions>([orgs](DbSession& s) -> Result<DocExportOptions> {
        // Only a stored "0" switches an item off. A setting that was never saved counts as on, so
        // a new organisation prints both signature and stamp.
        const auto on = [&](const QString& key) { return orgs->settingInTransaction(s, key) != QStringLiteral("0"); };
        return DocExportOptions{on(settings_keys::kPdfShowSignature), on(settings_keys::kPdfShowStamp)};
    });
}

}  // namespace dv
