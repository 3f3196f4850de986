#include "features/settings_branding/application/doc_brand_state.h"

#include "features/attachments/data/attachments_repository.h"
#include "features/settings_branding/data/organization_repository.h"

#include <QPointer>

namespace dv {

DocBrandState::DocBrandState(AppDatabase& db, const OrganizationRepository& organizations,
                             const AttachmentsRepository& attachments, QObject* parent)
    : QObject(parent),
      attachments_(attachments),
      repository_(std::make_unique<DocBrandRepository>(db, organizations, attachments, [this] { markStale(); })),
      org_(organizations.watchOrg()) {
    connect(org_.get(), &LiveQueryBase::changed, this, &DocBrandState::follow);
}

DocBrandState::~DocBrandState() = default;

void DocBrandState::follow() {
    const auto& org = org_->value();
    const QString id = org && *org ? (*org)->id : QString();
    if (id != imagesOf_) {
        imagesOf_ = id;
        images_.reset();
        if (!id.isEmpty()) {
            images_ = attachments_.watchFor(id, QStringLiteral("organizations"));
            connect(images_.get(), &LiveQueryBase::changed, this, &DocBrandState::markStale);
        }
    }
    markStale();
}

void DocBrandState::markStale() {
    brandFuture_.reset();
    defaultsFuture_.reset();
    rebuild();
}

void DocBrandState::rebuild() {
    QPointer<DocBrandState> self(this);
    const int generation = ++generation_;
    // A slower, older build never overwrites a newer one.
    brandFuture().then(this, [self, generation](const Result<DocBrand>& r) {
        if (!self || !r.isOk() || generation != self->generation_) return;
        self->brand_ = r.value();
        emit self->brandChanged();
    });
    exportDefaultsFuture().then(this, [self, generation](const Result<DocExportOptions>& r) {
        if (self && r.isOk() && generation == self->generation_) self->defaults_ = r.value();
    });
}

QFuture<Result<DocBrand>> DocBrandState::brandFuture() {
    if (!brandFuture_) brandFuture_ = repository_->loadBrand();
    return *brandFuture_;
}

QFuture<Result<DocExportOptions>> DocBrandState::exportDefaultsFuture() {
    if (!defaultsFuture_) defaultsFuture_ = repository_->loadExportDefaults();
    return *defaultsFuture_;
}

}  // namespace dv
