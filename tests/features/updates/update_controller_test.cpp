/*
 * Checks the controller's phases from the first check to the launched installer, with a real
 * service, the loopback server and a launcher that merely records. A test publishes a release,
 * creates the controller, which checks on its own, and waits for the available phase before it
 * calls downloadAndInstall(). State read straight after a call shows what changed synchronously;
 * the rest arrives while the event loop runs. Failures are made by changing the served installer
 * or by telling the launcher to fail.
 */
#include "features/updates/application/update_controller.h"

#include "update_fixture.h"
#include "support/test_env.h"

namespace dv::test {
namespace {

using Response = LoopbackServer::Response;

class UpdateControllerTest : public UpdateFixture {
protected:
    // Publishes a newer release whose installer the server serves as given.
    UpdateInfo offer(Response installer = {}) {
        // publishInstaller puts these 3000 bytes into the response, so the argument counts for its
        // status, headers and pacing and its own body is lost. The digest in the feed is that of
        // the full bytes.
        const UpdateInfo info = publishInstaller("0.2.0", QByteArray(3000, 'i'), installer);
        publishFeed(signedFeed(payloadFor(info)));
        return info;
    }
    void serveInstaller(Response response) {
        // The same bytes as in offer(), so the digest already published still fits.
        response.body = QByteArray(3000, 'i');
        server.serve(QString::fromLatin1(kInstallerPath), response);
    }
    UpdateController& controller() {
        // Created on first use, since the check starts with the controller and needs the feed in
        // place. reaches() comes through here as well and creates it if need be.
        if (!controller_) controller_ = std::make_unique<UpdateController>(service());
        return *controller_;
    }
    bool reaches(UpdatePhase phase) {
        return QTest::qWaitFor([&] { return controller().state().phase == phase; }, test::kAwaitLimitMs);
    }

private:
    std::unique_ptr<UpdateController> controller_;
};

TEST_F(UpdateControllerTest, ChecksOnceAfterCreationAndOffersTheRelease) {
    const UpdateInfo info = offer();
    // No event has run since the controller was made, so the check cannot have ended yet.
    EXPECT_EQ(controller().state(), UpdateState{});  // checking, nothing else
    EXPECT_FALSE(controller().state().showBanner());

    ASSERT_TRUE(reaches(UpdatePhase::available));
    EXPECT_EQ(controller().state().info, info);
    EXPECT_TRUE(controller().state().showBanner());
    EXPECT_EQ(server.hits(QString::fromLatin1(kFeedPath)), 1);
}

TEST_F(UpdateControllerTest, NoReleaseEndsInNoneAndDownloadDoesNothing) {
    // Two ways to have no release: a properly signed one that is not newer, and a body that cannot
    // be read.
    for (const QByteArray& feed : {signedFeed(payloadFor({"0.1.1", "https://x.test/a", {}, "00"})),
                                   QByteArray("not json")}) {
        publishFeed(feed);
        // A controller checks once, so each feed gets a fresh one. The service is declared first
        // and thus outlives the controller that uses it.
        const auto svc = newService(settings());
        UpdateController c(*svc);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.state().phase == UpdatePhase::none; }, test::kAwaitLimitMs));
        c.downloadAndInstall();
        // Equal to a bare none state: the refused download left neither release nor progress
        // behind.
        EXPECT_EQ(c.state(), (UpdateState{UpdatePhase::none, {}, {}, false}));
        EXPECT_FALSE(c.state().showBanner());
    }
    EXPECT_EQ(server.hits(QString::fromLatin1(kInstallerPath)), 0);
}

TEST_F(UpdateControllerTest, DownloadsVerifiesAndLaunches) {
    offer();
    ASSERT_TRUE(reaches(UpdatePhase::available));
    QList<UpdateState> seen;
    // Connected after the check has ended, so the first state recorded is the start of the
    // download.
    QObject::connect(&controller(), &UpdateController::stateChanged, [&] { seen.append(controller().state()); });

    controller().downloadAndInstall();
    EXPECT_EQ(controller().state().phase, UpdatePhase::downloading);
    // Progress exists before the server has answered, with the total still 0.
    EXPECT_EQ(controller().state().progress, (DownloadProgress{0, 0}));
    ASSERT_TRUE(reaches(UpdatePhase::launching));

    EXPECT_EQ(controller().state().progress, (DownloadProgress{3000, 3000}));
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_TRUE(launcher.calls[0].program.endsWith("/dalvor-setup-0.2.0.exe"));
    EXPECT_EQ(seen.first().phase, UpdatePhase::downloading);
    EXPECT_EQ(seen.last().phase, UpdatePhase::launching);
}

// The controller refuses a second download while one runs, and after launch.
TEST_F(UpdateControllerTest, OneDownloadAtATime) {
    offer();
    ASSERT_TRUE(reaches(UpdatePhase::available));
    controller().downloadAndInstall();
    // The first call has already set the downloading phase, so this one finds a download running.
    controller().downloadAndInstall();
    ASSERT_TRUE(reaches(UpdatePhase::launching));
    controller().downloadAndInstall();
    // A download started by mistake would need the event loop to reach the server; 50 ms give it
    // time to show up in the hits.
    QTest::qWait(50);
    EXPECT_EQ(server.hits(QString::fromLatin1(kInstallerPath)), 1);
    EXPECT_EQ(launcher.calls.size(), 1);
}

// Each failure ends in the error phase, keeps the failed attempt's progress,
// and Retry starts the whole download again.
TEST_F(UpdateControllerTest, FailuresEndInErrorAndRetryWorks) {
    // The factories leave the body empty, and server.serve below, unlike publishInstaller, does
    // not fill it in.
    const auto withBody = [](Response r, QByteArray body) {
        r.body = std::move(body);
        return r;
    };
    const QByteArray genuine(3000, 'i');
    struct Case {
        const char* name;
        Response installer;
        bool launcherFails;
        // Bytes received and total when the attempt failed. A stall stops at 1000 of the 3000
        // announced; "tampered" is 8 bytes long and arrives whole, so it reads 8 of 8 before the
        // digest is found wrong.
        DownloadProgress lastProgress;
    };
    const Case cases[] = {
        {"stalled transfer", withBody(Response::stallingAfter(1000), genuine), false, {1000, 3000}},
        {"digest mismatch", withBody({}, "tampered"), false, {8, 8}},
        {"launch fails", withBody({}, genuine), true, {3000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Publishes the digest of the genuine bytes. The case's installer replaces the served one
        // afterwards; the other way round, offer() would overwrite it.
        const UpdateInfo info = offer();
        const auto svc = newService(settings());
        UpdateController ctl(*svc);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.state().phase == UpdatePhase::available; }, test::kAwaitLimitMs));
        server.serve(QString::fromLatin1(kInstallerPath), c.installer);
        launcher.fail = c.launcherFails;

        ctl.downloadAndInstall();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.state().phase == UpdatePhase::error; }, test::kAwaitLimitMs));
        EXPECT_TRUE(ctl.state().showBanner());
        EXPECT_EQ(ctl.state().info, info);
        EXPECT_EQ(ctl.state().progress, c.lastProgress);

        // Removes both causes of failure, so the second attempt differs from the first in nothing
        // but its surroundings.
        launcher.fail = false;
        serveInstaller(Response{});
        ctl.downloadAndInstall();
        // The old error is gone as soon as the call returns, before any byte of the new attempt
        // arrives.
        EXPECT_EQ(ctl.state().phase, UpdatePhase::downloading);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctl.state().phase == UpdatePhase::launching; }, test::kAwaitLimitMs));
        EXPECT_EQ(ctl.state().progress, (DownloadProgress{3000, 3000}));
    }
}

TEST_F(UpdateControllerTest, DismissHidesUntilTheNextDownload) {
    offer(Response::withStatus(404));
    ASSERT_TRUE(reaches(UpdatePhase::available));
    controller().downloadAndInstall();
    ASSERT_TRUE(reaches(UpdatePhase::error));

    controller().dismiss();
    // Dismissing hides the banner and leaves the phase alone, so the failure can still be seen in
    // the state.
    EXPECT_EQ(controller().state().phase, UpdatePhase::error);
    EXPECT_FALSE(controller().state().showBanner());

    // Stopping after 500 bytes keeps the new download running while its state is examined.
    serveInstaller(Response::stallingAfter(500));
    controller().downloadAndInstall();  // as the About card would
    EXPECT_FALSE(controller().state().dismissed);
    EXPECT_TRUE(controller().state().showBanner());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller().state().progress->received == 500; }, test::kAwaitLimitMs));
    EXPECT_EQ(controller().state().phase, UpdatePhase::downloading);
}

}  // namespace
}  // namespace dv::test
