#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/test_env.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/data/url_launcher.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/comms/presentation/send_message_dialog.h"
#include "features/comms/presentation/template_editor_dialog.h"
#include "features/comms/presentation/templates_tab.h"
#include "features/tenants/presentation/tenant_detail_screen.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/components/dv_snack_bar.h"

#include <QApplication>
#include <QFileInfo>
#include <QUuid>
#include <QLabel>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// The run's frame on the Messages section, with a recording launcher.
struct MessagesFrame {
    MessagesFrame() {
        CurrentLanguage::set(QStringLiteral("en"));
        f.presentOrganization();
        f.scope->registry().provide<UrlLauncher>([](FeatureServices&) { return std::make_unique<RecordingUrlLauncher>(); });
        writeCommsOrg(f.scope->database(), QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"));
        writeCommsLease(f.scope->database());
        addCommsTenantPhone(f.scope->database(), "ten-1", "+966501234567", "mobile", true);
        addCommsInstallment(f.scope->database(), "con-1", "inst-1", "2026-03-05", 150000);
        f.scope->snackBarHost().attach(&root);
        root.resize(1280, 800);
        root.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root.routerView() && root.routerView()->shell(); }, test::kAwaitLimitMs));
    }
    ~MessagesFrame() { CurrentLanguage::set(QStringLiteral("ar")); }

    MessagesScreen* go(const QString& location) {
        f.scope->router().go(location);
        MessagesScreen* screen = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root.routerView()->shell()->branch(int(Section::Messages));
            screen = branch ? qobject_cast<MessagesScreen*>(branch->currentWidget()) : nullptr;
            return screen != nullptr;
        }, test::kAwaitLimitMs));
        return screen;
    }
    QString snack() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    template <typename W>
    W* topLevel() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    // Private folders: each frame opens a database of its own.
    struct Scope {
        Scope() : prefsStore(tempDir(QStringLiteral("messages-flow/") + QUuid::createUuid().toString(QUuid::WithoutBraces)) +
                                 QStringLiteral("/prefs.ini"),
                             QSettings::IniFormat) {
            AppScope::Overrides o;
            o.secureStore = std::make_shared<MemorySecureStore>();
            o.organization = org;
            o.folders = std::make_shared<FixedFolders>(QFileInfo(prefsStore.fileName()).path());
            o.trayAvailable = [] { return false; };
            o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
            scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("fixture-key")), prefsStore, std::move(o));
        }
        void presentOrganization() { org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()}); }
        QSettings prefsStore;
        std::shared_ptr<StaticOrganizationSource> org = std::make_shared<StaticOrganizationSource>();
        std::unique_ptr<AppScope> scope;
    } f;
    RootView root{*f.scope};
};

TEST(MessagesFlow, AQueueDraftIsSentFromTheReviewQueue) {
    MessagesFrame m;
    DraftOptions o;
    o.ruleKey = QStringLiteral("tnt.rent_overdue");
    auto& repo = m.f.scope->get<CommsServices>().repository;
    const auto drafted = awaitResult(repo.composeDraft(QStringLiteral("tenant"), QStringLiteral("ar"),
                                                       {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-1"),
                                                        .installmentId = QStringLiteral("inst-1")},
                                                       QStringLiteral("tnt.rent_overdue"), o));
    ASSERT_TRUE(drafted.isOk() && drafted.value());

    MessagesScreen* screen = m.go(QStringLiteral("/messages"));
    QPushButton* send = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (send = screen->findChild<QPushButton*>(QStringLiteral("send"))) != nullptr; }, test::kAwaitLimitMs));
    QTest::mouseClick(send, Qt::LeftButton);
    SendMessageDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = m.topLevel<SendMessageDialog>()) && !dialog->isLoading(); }, test::kAwaitLimitMs));
    EXPECT_EQ(dialog->textEdit()->toPlainText(), drafted.value()->renderedBody);
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isConfirming(); }, test::kAwaitLimitMs));
    QTest::mouseClick(dialog->markSentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.snack() == QStringLiteral("Message recorded as sent"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->findChild<QPushButton*>(QStringLiteral("send")) == nullptr; }, test::kAwaitLimitMs))
        << "the sent draft leaves the queue";
}

// From the tenant's page a reminder is about their next open installment;
// with nothing open it says so and WhatsApp stays closed.
TEST(MessagesFlow, AReminderFromTheTenantPageCarriesItsFigures) {
    MessagesFrame m;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "an open installment" : "nothing open");
        if (!open) runSql(m.f.scope->database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 150000")});
        m.f.scope->router().go(QStringLiteral("/tenants/ten-1"));
        TenantDetailScreen* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto* branch = m.root.routerView()->shell()->branch(int(Section::Tenants));
            page = branch ? dynamic_cast<TenantDetailScreen*>(branch->currentWidget()) : nullptr;
            return page && page->hasTenant();
        }, test::kAwaitLimitMs));
        QTest::mouseClick(page->sendMessageButton(), Qt::LeftButton);
        SendMessageDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = m.topLevel<SendMessageDialog>()) && !dialog->isLoading(); }, test::kAwaitLimitMs));
        QComboBox* choice = dialog->templateChoice();
        ASSERT_TRUE(QTest::qWaitFor([&] { return choice->findData(QStringLiteral("tnt.rent_upcoming")) >= 0; }, test::kAwaitLimitMs));
        choice->setCurrentIndex(choice->findData(QStringLiteral("tnt.rent_upcoming")));
        emit choice->activated(choice->currentIndex());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->textEdit()->toPlainText().contains(QStringLiteral("نذكّركم")); }, test::kAwaitLimitMs));
        const QString body = dialog->textEdit()->toPlainText();
        EXPECT_TRUE(body.contains(QStringLiteral("عقد رقم C-2025-001."))) << body.toStdString();
        if (open) {
            EXPECT_TRUE(body.contains(QStringLiteral("بمبلغ 1,500.00 ر.س تستحق بتاريخ 05/03/2026 (الموافق "))) << body.toStdString();
            EXPECT_FALSE(dialog->emptyWarning()->isVisible());
            EXPECT_TRUE(dialog->openButton()->isEnabled());
        } else {
            EXPECT_TRUE(dialog->emptyWarning()->isVisible());
            EXPECT_TRUE(dialog->emptyWarning()->text().startsWith(QStringLiteral("This tenant has no open installment on an active contract")));
            EXPECT_FALSE(dialog->openButton()->isEnabled());
        }
        QPointer<SendMessageDialog> alive(dialog);
        dialog->cancelButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, test::kAwaitLimitMs));
    }
}

TEST(MessagesFlow, ATemplateIsEditedFromTheTemplatesTab) {
    MessagesFrame m;
    MessagesScreen* screen = m.go(QStringLiteral("/messages?tab=templates"));
    ASSERT_EQ(screen->tab(), 2);
    QWidget* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = screen->findChild<QWidget*>(QStringLiteral("templateRow"))) != nullptr; }, test::kAwaitLimitMs));
    QTest::mouseClick(row, Qt::LeftButton);
    TemplateEditorDialog* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = m.topLevel<TemplateEditorDialog>()) != nullptr; }, test::kAwaitLimitMs));
    const QString id = row->property("templateId").toString();
    editor->textEdit()->setPlainText(QStringLiteral("نص جديد {{tenantName}}"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.snack() == QStringLiteral("Template saved"); }, test::kAwaitLimitMs));
    auto body = awaitResult(m.f.scope->database().run<QString>([id](DbSession& s) -> Result<QString> {
        return std::get<QString>(s.select(QStringLiteral("SELECT body FROM message_templates WHERE id = ?1"), {id}).at(0, 0));
    }));
    EXPECT_EQ(body.value(), QStringLiteral("نص جديد {{tenantName}}"));
}

}  // namespace
