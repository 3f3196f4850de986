#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/attachments_table.h"
#include "core/db/tables/organizations_table.h"
#include "core/domain/result.h"
#include "features/payments/data/document_branding.h"
#include "features/settings_branding/data/doc_brand_repository.h"

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

// The run's brand and export defaults, built at the first reading and again
// when the store has written, the organisation row changed or its attachments
// changed. Readers of brand() keep the previous value while a new one is built;
// the payment documents read it through DocumentBranding.
class DocBrandState final : public QObject, public DocumentBranding {
    Q_OBJECT
public:
    DocBrandState(AppDatabase& db, const OrganizationRepository& organizations,
                  const AttachmentsRepository& attachments, QObject* parent = nullptr);
    ~DocBrandState() override;

    DocBrandRepository& repository() { return *repository_; }

    // The latest brand being built (or built); awaited before drawing a document.
    QFuture<Result<DocBrand>> brandFuture();
    QFuture<Result<DocExportOptions>> exportDefaultsFuture();

    // The last brand built, the default brand before the first.
    DocBrand brand() const override { return brand_; }
    DocExportOptions exportDefaults() const override { return defaults_; }

    // Marks both values stale; the next reading (and the live readers) get fresh ones.
    void markStale();

signals:
    void brandChanged();

private:
    void follow();
    void rebuild();

    const AttachmentsRepository& attachments_;
    std::unique_ptr<DocBrandRepository> repository_;
    std::unique_ptr<LiveQuery<std::optional<Organization>>> org_;
    std::unique_ptr<LiveQuery<std::vector<Attachment>>> images_;
    QString imagesOf_;
    std::optional<QFuture<Result<DocBrand>>> brandFuture_;
    std::optional<QFuture<Result<DocExportOptions>>> defaultsFuture_;
    DocBrand brand_;
    DocExportOptions defaults_;
    int generation_ = 0;
};

}  // namespace dv
