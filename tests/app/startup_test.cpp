#include "app/startup/startup_sequence.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {
struct ScriptedServices final : StartupServices {
    QString failAt;
    QStringList ran;
    VoidResult step(const char* name) {
        ran << QString::fromLatin1(name);
        if (failAt == QLatin1String(name)) return BackupFailure{QStringLiteral("disk full")};
        return okVoid();
    }
    VoidResult applyStagedRestore() override { return step("restore"); }
    VoidResult initNotifier() override { return step("notifier"); }
    std::shared_ptr<SecureStore> secureStore() override { return std::make_shared<MemorySecureStore>(); }
    Result<DbKey> obtainDatabaseKey() override {
        if (auto r = step("key"); r.isErr()) return r.failure();
        return SecretBytes::fromText(QStringLiteral("k"));
    }
    std::unique_ptr<QSettings> openPreferences() override {
        ran << QStringLiteral("preferences");
        return std::make_unique<QSettings>(test::tempDir("startup") + "/p.ini", QSettings::IniFormat);
    }
};
}  // namespace

TEST(StartupTest, StepsRunInOrderAndTheFirstFailureStopsTheStart) {
    ScriptedServices ok;
    auto outcome = runStartupSteps(ok);
    ASSERT_TRUE(std::holds_alternative<StartupReady>(outcome));
    EXPECT_TRUE(std::get<StartupReady>(outcome).dbKey->equals("k"));
    EXPECT_EQ(ok.ran, (QStringList{"restore", "notifier", "key", "preferences"}));

    ScriptedServices broken;
    broken.failAt = QStringLiteral("restore");
    outcome = runStartupSteps(broken);
    ASSERT_TRUE(std::holds_alternative<StartupError>(outcome));
    EXPECT_EQ(broken.ran, QStringList{"restore"});
    const StartupError& e = std::get<StartupError>(outcome);
    EXPECT_EQ(e.code, AppFailure(BackupFailure{}).code());
    const QString message = startupFailureMessage(e);
    EXPECT_TRUE(message.contains(QStringLiteral("تعذّر تشغيل دالفور")));
    EXPECT_TRUE(message.contains(QStringLiteral("Dalvor could not start")));
    EXPECT_TRUE(message.contains(e.code));
}

TEST(StartupTest, AStepsOwnExplanationFollowsTheSummary) {
    struct KeylessServices final : StartupServices {
        VoidResult applyStagedRestore() override { return okVoid(); }
        VoidResult initNotifier() override { return okVoid(); }
        std::shared_ptr<SecureStore> secureStore() override { return std::make_shared<MemorySecureStore>(); }
        Result<DbKey> obtainDatabaseKey() override { return UnexpectedFailure{}; }
        QString failureMessage() const override { return QStringLiteral("افتح حلقة المفاتيح\nUnlock the keyring"); }
    } services;
    auto outcome = runStartupSteps(services);
    ASSERT_TRUE(std::holds_alternative<StartupError>(outcome));
    const QString message = startupFailureMessage(std::get<StartupError>(outcome));
    EXPECT_TRUE(message.startsWith(QStringLiteral("تعذّر تشغيل دالفور (key). الرمز: DVR-9001")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("افتح حلقة المفاتيح\nUnlock the keyring")));
}
