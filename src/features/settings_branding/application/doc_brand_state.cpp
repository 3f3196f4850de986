/*
 * Caches the document brand and export defaults and rebuilds both whenever a source changes. The
 * organisation's live query leads to follow(), which also watches that organisation's attachments;
 * either query, or a write through the repository, ends in rebuild(). Each build raises a
 * generation number, clears the two results and starts two loads. Futures asked for meanwhile wait
 * in lists, which the current build's answers empty.
 */
#include "features/settings_branding/application/doc_brand_state.h"

#include "core/async/continue_on.h"
#include "features/attachments/data/attachments_repository.h"
#include "features/settings_branding/data/organization_repository.h"

#include <QPointer>

namespace dv {
namespace {

template <typename T>
QFuture<T> waitIn(std::vector<std::shared_ptr<QPromise<T>>>& waiters) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    waiters.push_back(promise);
    return promise->future();
}

template <typename T>
void answer(std::vector<std::shared_ptr<QPromise<T>>>& waiters, const T& value) {
    // The list is emptied before any promise finishes, so a reader that asks again from its
    // continuation joins a new list and not the one being walked.
    for (const auto& promise : std::exchange(waiters, {})) {
        promise->addResult(value);
        promise->finish();
    }
}

}  // namespace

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
    // Empty both before the query's first value and when there is no organisation row.
    const QString id = org && *org ? (*org)->id : QString();
    // The attachment query is replaced only when the organisation itself changes; an edit to the
    // same row keeps it.
    if (id != imagesOf_) {
        imagesOf_ = id;
        images_.reset();
        if (!id.isEmpty()) {
            images_ = attachments_.watchFor(id, QStringLiteral("organizations"));
            connect(images_.get(), &LiveQueryBase::changed, this, &DocBrandState::markStale);
        }
    }
    // Needed even with the same id, since the name or colour in the row may have changed.
    markStale();
}

void DocBrandState::markStale() { rebuild(); }

void DocBrandState::rebuild() {
    QPointer<DocBrandState> self(this);
    const int generation = ++generation_;
    // Without the resets, readers would get the previous build's result at once instead of waiting
    // for this one.
    brandResult_.reset();
    defaultsResult_.reset();
    // A slower, older build never overwrites a newer one; its readers wait for the newer.
    continueOn(repository_->loadBrand(), this, [self, generation](const Result<DocBrand>& r) {
        if (!self || generation != self->generation_) return;
        // A failed build reaches the waiting readers as an error, while brand() keeps the last
        // good value and brandChanged() stays silent.
        if (r.isOk()) self->brand_ = r.value();
        self->brandResult_ = r;
        answer(self->brandWaiters_, r);
        self->answerLoadedIfDone();
        if (r.isOk()) emit self->brandChanged();
    });
    continueOn(repository_->loadExportDefaults(), this, [self, generation](const Result<DocExportOptions>& r) {
        if (!self || generation != self->generation_) return;
        if (r.isOk()) self->defaults_ = r.value();
        self->defaultsResult_ = r;
        answer(self->defaultsWaiters_, r);
        self->answerLoadedIfDone();
    });
}

void DocBrandState::startIfIdle() {
    // Only the first reading starts a build; later ones share its result until a source changes.
    if (generation_ == 0) rebuild();
}

void DocBrandState::answerLoadedIfDone() {
    // Called after each load, as either may finish last. A failure counts as finished too, so
    // loaded() does not promise success.
    if (!brandResult_ || !defaultsResult_) return;
    for (const auto& promise : std::exchange(loadedWaiters_, {})) promise->finish();
}

QFuture<Result<DocBrand>> DocBrandState::brandFuture() {
    startIfIdle();
    if (brandResult_) return QtFuture::makeReadyFuture(*brandResult_);
    return waitIn(brandWaiters_);
}

QFuture<Result<DocExportOptions>> DocBrandState::exportDefaultsFuture() {
    startIfIdle();
    if (defaultsResult_) return QtFuture::makeReadyFuture(*defaultsResult_);
    return waitIn(defaultsWaiters_);
}

QFuture<void> DocBrandState::loaded() {
    startIfIdle();
    if (brandResult_ && defaultsResult_) return QtFuture::makeReadyFuture();
    return waitIn(loadedWaiters_);
}

}  // namespace dv
