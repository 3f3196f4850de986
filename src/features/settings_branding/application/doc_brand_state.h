#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/attachments_table.h"
#include "core/db/tables/organizations_table.h"
#include "core/domain/result.h"
#include "features/payments/data/document_branding.h"
#include "features/settings_branding/data/doc_brand_repository.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

// The run's brand and export defaults, built at the first reading and again
// when the store has written, the organisation row changed or its attachments
// changed. Readers of brand() keep the previous value while a new one is built;
// the payment documents read it through DocumentBranding. A QFuture takes one
// continuation, so every reader gets a future of its own, answered from the
// one continuation of the build after the values are stored.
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
    QFuture<void> loaded() override;

    // The last brand built, the default brand before the first.
    DocBrand brand() const override { return brand_; }
    DocExportOptions exportDefaults() const override { return defaults_; }

    // Marks both values stale; the next reading (and the live readers) get fresh ones.
    void markStale();

signals:
    void brandChanged();

private:
    template <typename T>
    using Waiters = std::vector<std::shared_ptr<QPromise<T>>>;

    void follow();
    void rebuild();
    void startIfIdle();
    void answerLoadedIfDone();

    const AttachmentsRepository& attachments_;
    std::unique_ptr<DocBrandRepository> repository_;
    std::unique_ptr<LiveQuery<std::optional<Organization>>> org_;
    std::unique_ptr<LiveQuery<std::vector<Attachment>>> images_;
    QString imagesOf_;
    // The current build's outcomes, once in; readers that came earlier wait.
    std::optional<Result<DocBrand>> brandResult_;
    std::optional<Result<DocExportOptions>> defaultsResult_;
    Waiters<Result<DocBrand>> brandWaiters_;
    Waiters<Result<DocExportOptions>> defaultsWaiters_;
    Waiters<void> loadedWaiters_;
    DocBrand brand_;
    DocExportOptions defaults_;
    int generation_ = 0;  // 0: nothing built yet
};

}  // namespace dv
