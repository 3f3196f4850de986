/*
 * Sets up a small office database and a feature registry that comms tests drive through real
 * repository calls. The constructor registers the features and the launcher, then writes the
 * organisation, the lease and its installment in that order, so a derived test starts from a
 * complete set of rows. Helpers then compose drafts through the repository, read results back with
 * SQL, or read the snack bar on show.
 */
#pragma once

#include "features/comms/application/comms_services.h"
#include "features/comms/comms_feature.h"
#include "features/comms/data/url_launcher.h"
#include "features/settings_branding/settings_branding_feature.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "ui/components/dv_snack_bar.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace dv::test {

// The messages feature on the seam over a fixture office: organisation, the
// tenant "أحمد" (ten-1) on contract con-1 with installment inst-1, a recording
// launcher, and the interface in English.
class CommsUiTest : public ::testing::Test {
protected:
    CommsUiTest() {
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerSettingsBrandingFeature);
        f.add(registerCommsFeature);
        f.registry().provide<UrlLauncher>([](FeatureServices&) { return std::make_unique<RecordingUrlLauncher>(); });
        writeCommsOrg(f.database(), QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"));
        writeCommsLease(f.database());
        addCommsInstallment(f.database(), "con-1", "inst-1", "2026-03-05", 150000);
    }
    // The language is set through a static call and outlives the fixture, so Arabic is put back
    // for whichever test runs next.
    ~CommsUiTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    // The cast is unchecked: it holds only while the launcher provided in the constructor is the
    // one the registry returns.
    RecordingUrlLauncher& launcher() { return static_cast<RecordingUrlLauncher&>(f.get<UrlLauncher>()); }
    CommsRepository& repo() { return f.get<CommsServices>().repository; }
    std::int64_t scalar(const QString& sql, std::vector<SqlValue> binds = {}) { return f.data.owned()->scalar(sql, std::move(binds)); }
    QString text(const QString& sql, std::vector<SqlValue> binds = {}) { return f.data.owned()->text(sql, std::move(binds)); }
    // With no snack bar on show this gives an empty string, so a comparison fails instead of
    // dereferencing null.
    QString snackText() {
        return f.snackBarHost().current() ? f.snackBarHost().current()->textLabel()->text() : QString();
    }
    // A draft of an automatic rule, as the draft engine stores one.
    QString ruleDraft(const QString& ruleKey, const QString& templateKey, const ComposeRefs& refs) {
        DraftOptions o;
        o.ruleKey = ruleKey;
        auto r = awaitResult(repo().composeDraft(QStringLiteral("tenant"), QStringLiteral("ar"), refs, templateKey, o));
        // Success has two layers: the call may fail, or succeed without a draft. ASSERT_TRUE
        // cannot be used in a function that returns a value, so a failure is recorded here and the
        // caller goes on with an empty id.
        EXPECT_TRUE(r.isOk() && r.value());
        return r.isOk() && r.value() ? r.value()->id : QString();
    }
    static ComposeRefs tenantRefs() {
        return {.entityTable = QStringLiteral("tenants"), .entityId = QStringLiteral("ten-1"), .tenantId = QStringLiteral("ten-1")};
    }
    // Only the installment is named; tenant and contract stay unset in these references.
    static ComposeRefs installmentRefs() {
        return {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-1"),
                .installmentId = QStringLiteral("inst-1")};
    }

    FeatureFixture f;
};

}  // namespace dv::test
