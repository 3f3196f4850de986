#pragma once

#include "core/logging/app_logger.h"
#include "core/logging/log_sinks.h"
#include "core/os/app_folders.h"
#include "features/updates/data/installer_launcher.h"
#include "features/updates/data/update_service.h"
#include "support/fixtures/loopback_server.h"
#include "support/test_env.h"

#include <QFuture>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

// Records what it was asked to start; fails when told to.
struct RecordingLauncher final : InstallerLauncher {
    struct Call {
        QString program;
        QStringList arguments;
    };
    QList<Call> calls;
    bool fail = false;
    VoidResult startDetached(const QString& program, const QStringList& arguments) override {
        calls.append({program, arguments});
        if (fail) return UnexpectedFailure{};
        return okVoid();
    }
};

// The warnings of the "updates" logger that reach a memory sink after the
// capture was made, each as "message: error" (or the message alone).
class UpdateLogCapture {
public:
    explicit UpdateLogCapture(const MemoryLogSink& sink) : sink_(sink), start_(sink.records.size()) {}
    QStringList warnings() const;

private:
    const MemoryLogSink& sink_;
    std::size_t start_;
};

template <typename T>
T await(QFuture<T> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, test::kAwaitLimitMs));
    return future.result();
}

// A loopback release host, a signing key pair made for the test, a private
// temporary folder and a recording launcher.
class UpdateFixture : public ::testing::Test {
protected:
    UpdateFixture();

    UpdateSettings settings() const;
    UpdateService& service();
    // A further service on the same host, folders and launcher.
    std::unique_ptr<UpdateService> newService(const UpdateSettings& s) const;

    struct FeedOptions {
        bool signWithOtherKey = false;
        bool stripPayloadPadding = false;
        bool stripSignaturePadding = false;
    };
    // The feed document for a payload object, signed over its payload text.
    QByteArray signedFeed(const QJsonObject& payload, FeedOptions options) const;
    QByteArray signedFeed(const QJsonObject& payload) const { return signedFeed(payload, FeedOptions{}); }
    void publishFeed(const QByteArray& body) { server.serve(kFeedPath, LoopbackServer::Response::withStatus(200, body)); }
    // Serves the installer and returns the release that names it and its digest.
    UpdateInfo publishInstaller(const QString& version, const QByteArray& bytes,
                                LoopbackServer::Response response = {});
    QJsonObject payloadFor(const UpdateInfo& info) const;

    // The services made here log into logSink.
    UpdateLogCapture captureLog() const { return UpdateLogCapture(*logSink); }

    // Every file under the temporary folder, as paths relative to it.
    QStringList temporaryFiles() const;

    static constexpr char kFeedPath[] = "/storage/v1/object/public/releases/feed/windows.json";
    static constexpr char kInstallerPath[] = "/installer.exe";

    LoopbackServer server;
    QTemporaryDir root;
    FixedFolders folders;
    mutable RecordingLauncher launcher;
    QByteArray publicKey;
    QByteArray secretKey;
    std::chrono::milliseconds stallTimeout{500};  // short, yet long enough for a busy CI machine
    std::shared_ptr<MemoryLogSink> logSink = std::make_shared<MemoryLogSink>();
    mutable LogRoot logRoot;

private:
    std::unique_ptr<UpdateService> service_;
};

}  // namespace dv::test
