#pragma once

#include "../attachments/attachment_test_support.h"
#include "features/settings_branding/application/doc_brand_state.h"
#include "features/settings_branding/data/organization_repository.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

namespace dv::test {

// An organisation's database with attachments and the run's brand state over them.
struct BrandingFixture {
    // A brand read still under way goes on to the attachments on the database's
    // thread: it ends before the members it reaches go.
    ~BrandingFixture() { settleLiveQueries(*fx.db); }

    QString createOrg() {
        auto r = awaitResult(orgs.createOrg(QStringLiteral("hijri"), QStringLiteral("ar"), QStringLiteral("مكتب الدار"),
                                            QStringLiteral("Dar Office"), 1500));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : QString();
    }
    Result<QString> upload(const QString& category, const QByteArray& bytes) {
        return awaitResult(state.repository().setImage(category, writeSourceFile(src, QStringLiteral("img.png"), bytes)));
    }
    QString setting(const QString& key) {
        return fx.text(QStringLiteral("SELECT COALESCE((SELECT value FROM app_settings WHERE key = ?1), '<none>')"), {key});
    }
    // Waits until the state's brand satisfies `ready`.
    bool waitBrand(const std::function<bool(const DocBrand&)>& ready) {
        return QTest::qWaitFor([&] { return ready(state.brand()); }, test::kAwaitLimitMs);
    }

    AppDbFixture fx;
    QString src = freshDir(QStringLiteral("src"));
    std::shared_ptr<const AttachmentStore> store =
        std::make_shared<const AttachmentStore>(freshDir(QStringLiteral("root")) + QStringLiteral("/attachments"), attachmentKey());
    AttachmentViewFolder view{freshDir(QStringLiteral("tmp"))};
    AttachmentsRepository attachments{*fx.db, store, view};
    OrganizationRepository orgs{*fx.db};
    DocBrandState state{*fx.db, orgs, attachments};
};

}  // namespace dv::test
