#pragma once

#include "core/db/app_database.h"
#include "core/db/db_key_store.h"
#include "core/time/clock.h"
#include "support/test_env.h"
#include "test_tables.h"

#include <QFuture>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace dv::test {

// Waits for a job; the worker finishes it without the UI thread's help.
template <typename T>
Result<T> await(QFuture<Result<T>> f) {
    f.waitForFinished();
    return f.takeResult();
}

// A database file in a fresh folder, with the test tables made on creation.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { folder = tempDir(QStringLiteral("db")); path = folder + QStringLiteral("/data/dalvor.db"); }

    AppDatabase& open(const QString& key = QStringLiteral("test-key-0123456789abcdefghijklmnopqrstuvwx="),
                      int schemaVersion = 1) {
        return open(SecretBytes::fromText(key), schemaVersion);
    }
    AppDatabase& open(std::shared_ptr<const SecretBytes> key, int schemaVersion = 1) {
        db.reset();
        AppDatabaseConfig config;
        config.path = path;
        config.key = key;
        config.clock = clock;
        config.hooks.schemaVersion = schemaVersion;
        config.hooks.onCreate = [this](DbSession& s) {
            ++creations;
            s.executeOnce(NotesTable(nullptr).createTableSql());
            s.executeOnce(TagsTable(nullptr).createTableSql());
            s.executeOnce(QString::fromLatin1(kNumberSequencesSql));
            s.executeOnce(QString::fromLatin1(kChangeLogSql));
        };
        config.hooks.beforeOpen = [this](DbSession&, const OpenDetails& d) { lastOpen = d; };
        db = std::make_unique<AppDatabase>(std::move(config));
        notes = std::make_unique<NotesTable>(db.get());
        tags = std::make_unique<TagsTable>(db.get());
        return *db;
    }

    // Runs a job that returns nothing and expects it to succeed.
    template <typename F>
    void exec(F body) {
        auto r = await(db->run<Unit>([body](DbSession& s) -> Result<Unit> {
            body(s);
            return Unit{};
        }));
        ASSERT_TRUE(r.isOk());
    }

    // Runs a job and gives its value; a failure fails the test.
    template <typename T>
    T value(std::function<T(DbSession&)> body) {
        auto r = await(db->run<T>([body](DbSession& s) -> Result<T> { return body(s); }));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : T{};
    }

    // The message of what a job threw; empty when it threw nothing.
    QString thrown(std::function<void(DbSession&)> body) {
        return value<QString>([body](DbSession& s) {
            try {
                body(s);
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        });
    }

    void addNote(const QString& id, const QString& title, std::int64_t createdAt = 1) {
        exec([this, id, title, createdAt](DbSession& s) { s.insert(*notes, NotesCompanion::insert(id, title, createdAt)); });
    }

    QString folder;
    QString path;
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 30), Qt::UTC));
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<NotesTable> notes;
    std::unique_ptr<TagsTable> tags;
    std::atomic<int> creations{0};
    OpenDetails lastOpen;
};

}  // namespace dv::test
