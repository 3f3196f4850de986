#pragma once

#include "core/domain/result.h"
#include "core/logging/app_logger.h"
#include "core/pdf/doc_brand.h"
#include "features/settings_branding/domain/doc_layout.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>

namespace dv {

class AppDatabase;
class AttachmentsRepository;
class OrganizationRepository;

// The office's document branding: choices in app_settings, images as
// attachments of the organisation ("org_logo", "pdf_signature", "pdf_stamp").
// Every write runs the changed-action (on the creating thread) once it has committed.
class DocBrandRepository {
public:
    static const QString kLogo;
    static const QString kSignature;
    static const QString kStamp;

    DocBrandRepository(AppDatabase& db, const OrganizationRepository& organizations,
                       const AttachmentsRepository& attachments, std::function<void()> changed,
                       AppLogger log = AppLogger::of(QStringLiteral("branding")));

    QFuture<VoidResult> setAccent(const QString& hex) const;
    QFuture<VoidResult> setHeaderStyle(const QString& style) const;
    QFuture<VoidResult> saveLayout(const DocPlacement& logo, const DocPlacement& name, const DocPlacement& signature,
                                   const DocPlacement& stamp) const;
    // Both switches, "1" or "0", in one transaction.
    QFuture<VoidResult> saveExportDefaults(const DocExportOptions& options) const;
    // Stores the file first; only then, in one transaction, the category's other
    // live images are soft-deleted and (logo) logo_attachment_id is set. A refused
    // or unreadable file changes nothing. No organisation: NotFoundFailure("org", "").
    QFuture<Result<QString>> setImage(const QString& category, const QString& path) const;
    // Soft-deletes the category's live images (logo: clears logo_attachment_id); nothing without an organisation.
    QFuture<VoidResult> removeImage(const QString& category) const;

    // The brand as stored now. An image whose content cannot be read, or that
    // does not decode as an image, is left out (a warning names its category and
    // attachment); the brand is still built. Runs the decoding off the UI thread.
    QFuture<Result<DocBrand>> loadBrand() const;
    // Each switch is on unless its value is exactly "0".
    QFuture<Result<DocExportOptions>> loadExportDefaults() const;

private:
    QFuture<VoidResult> writeSettings(std::vector<std::pair<QString, QString>> values) const;
    template <typename T>
    QFuture<Result<T>> afterWrite(QFuture<Result<T>> write) const;

    AppDatabase& db_;
    const OrganizationRepository& organizations_;
    const AttachmentsRepository& attachments_;
    std::function<void()> changed_;
    AppLogger log_;
    // Continuations that run the changed-action come back to this thread.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

}  // namespace dv
