/*
 * Tests UpdateService by its three steps: reading a signed feed, downloading an installer and
 * launching it. Feeds and installers come from the loopback server, await() runs the event loop
 * until a result is there, and a capture taken before the call collects the warnings it logs.
 * Refusals are judged by what they leave: no release or an error result, the expected warnings, no
 * files and, where it matters, no request. The launcher only records its calls, so nothing is
 * really started.
 */
#include "update_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <sys/stat.h>

namespace dv::test {
namespace {

// A well-formed digest of 64 lower-case hex digits. The check tests download nothing, so no file
// has to match it.
constexpr char kDigest[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

QJsonObject release(const QString& version) {
    return {{"version", version}, {"url", "https://example.test/setup.exe"}, {"sha256", kDigest}};
}

// Takes the object by value, so the caller's copy stays whole and calls can be nested; with() does
// the same.
QJsonObject without(QJsonObject o, const QString& key) {
    o.remove(key);
    return o;
}

QJsonObject with(QJsonObject o, const QString& key, const QJsonValue& value) {
    o[key] = value;
    return o;
}

class UpdateServiceTest : public UpdateFixture {};

// One feed document per case, and what the check gives and logs.
TEST_F(UpdateServiceTest, CheckReadsOnlyNewerReleasesSignedByTheReleaseKey) {
    // A payload whose base64url text ends in "=" padding, so removing it changes the text.
    QJsonObject padded = release("0.2.0");
    // Base64 turns 3 bytes into 4 characters and pads just when the size is no multiple of 3. Were
    // it one, a note of one letter would add 12 bytes and change nothing, but the second pass,
    // with two letters, adds 13 and ends the loop.
    for (int i = 1; QJsonDocument(padded).toJson(QJsonDocument::Compact).size() % 3 == 0; ++i) {
        padded["notes"] = QString(i, QLatin1Char('n'));
    }
    ASSERT_NE(QJsonDocument(padded).toJson(QJsonDocument::Compact).size() % 3, 0);

    struct Case {
        const char* name;
        QByteArray body;
        std::optional<QString> version;  // the release the check gives
        QString warning;                 // the log's warning, empty for none
    };
    const QString invalid = QStringLiteral("update manifest signature invalid — ignoring");
    const QString failed = QStringLiteral("update check failed");
    // The running version counts as 0.1.1, and absent parts as 0: "0.2" is read as 0.2.0 and is
    // newer, "0.1" as 0.1.0 and is older. In "0.1.2-beta" the third part is no number and counts
    // as 0, which again gives 0.1.0. A wrong signature has its own warning, a malformed feed the
    // general one, and an empty or null document none at all.
    const Case cases[] = {
        {"newer patch", signedFeed(release("0.1.2")), "0.1.2", {}},
        {"newer minor, two parts", signedFeed(release("0.2")), "0.2", {}},
        {"newer major, one part", signedFeed(release("1")), "1", {}},
        {"same version", signedFeed(release("0.1.1")), {}, {}},
        {"same version with build suffix", signedFeed(release("0.1.1+7")), {}, {}},
        {"fourth part ignored", signedFeed(release("0.1.1.9")), {}, {}},
        {"older", signedFeed(release("0.1")), {}, {}},
        {"pre-release text counts as 0", signedFeed(release("0.1.2-beta")), {}, {}},
        {"signed with another key", signedFeed(release("0.2.0"), {.signWithOtherKey = true}), {}, invalid},
        {"payload padding removed", signedFeed(padded, {.stripPayloadPadding = true}), {}, invalid},
        {"signature padding removed", signedFeed(padded, {.stripSignaturePadding = true}), "0.2.0", {}},
        {"no digest", signedFeed(without(release("0.2.0"), "sha256")), {}, failed},
        {"no url", signedFeed(without(release("0.2.0"), "url")), {}, failed},
        {"url not text", signedFeed(with(release("0.2.0"), "url", 5)), {}, failed},
        {"version not text", signedFeed(with(release("0.2.0"), "version", 2)), {}, failed},
        {"empty body", "", {}, {}},
        {"null document", "null", {}, {}},
        {"not JSON", "<html>", {}, failed},
        {"signature not text", R"({"payload":"e30","sig":7})", {}, failed},
        {"signature not base64url", R"({"payload":"e30","sig":"a*b"})", {}, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publishFeed(c.body);
        // All cases share one service and one sink, so a fresh capture per case keeps the earlier
        // warnings out.
        const UpdateLogCapture log = captureLog();
        const auto info = await(service().checkForUpdate());
        // Has to stop the test on a mismatch, as the next step reads both versions without asking
        // again.
        ASSERT_EQ(info.has_value(), c.version.has_value());
        if (info) {
            EXPECT_EQ(info->version, *c.version);
        }
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
        } else {
            ASSERT_EQ(log.warnings().size(), 1);
            // Compares the beginning, because the captured text may go on with ": " and the error.
            EXPECT_TRUE(log.warnings().first().startsWith(c.warning)) << log.warnings().first().toStdString();
        }
    }
}

TEST_F(UpdateServiceTest, CheckGivesTheReleaseWithNotesAndLowerCaseDigest) {
    // The digest is signed in upper case and expected back in lower case, so the service changes
    // it after reading.
    publishFeed(signedFeed(with(with(release("0.3.0"), "sha256", QString::fromLatin1(kDigest).toUpper()),
                                "notes", "fixes")));
    const auto info = await(service().checkForUpdate());
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (UpdateInfo{"0.3.0", "https://example.test/setup.exe", "fixes", kDigest}));

    // A null note is accepted and gives the same empty text as a missing one would be expected to
    // hold.
    publishFeed(signedFeed(with(release("0.3.0"), "notes", QJsonValue::Null)));
    EXPECT_EQ(await(service().checkForUpdate())->notes, QString());
}

TEST_F(UpdateServiceTest, CheckFailsQuietlyOnBadStatusAndStalledFeed) {
    // One capture spans both checks, hence the two warnings counted at the end.
    const UpdateLogCapture log = captureLog();
    using Response = LoopbackServer::Response;
    // The body is a valid, newer, signed feed, so the status alone can be the reason for refusing
    // it.
    server.serve(QString::fromLatin1(kFeedPath), Response::withStatus(503, signedFeed(release("0.2.0"))));
    EXPECT_FALSE(await(service().checkForUpdate()));

    // Five bytes arrive of a longer announced body, and the feed timeout of the settings ends the
    // wait.
    server.serve(QString::fromLatin1(kFeedPath), Response::stallingAfter(5, signedFeed(release("0.2.0"))));
    EXPECT_FALSE(await(service().checkForUpdate()));

    ASSERT_EQ(log.warnings().size(), 2);
    for (const QString& w : log.warnings()) EXPECT_TRUE(w.startsWith("update check failed")) << w.toStdString();
}

TEST_F(UpdateServiceTest, DownloadWritesTheVerifiedInstallerIntoAPrivateFolder) {
    const QByteArray bytes(100'000, 'x');
    UpdateInfo info = publishInstaller("0.2.0", bytes);
    info.sha256 = info.sha256.toUpper();  // either case matches
    QList<DownloadProgress> reports;
    const auto file = await(service().downloadInstaller(info, [&](DownloadProgress p) { reports.append(p); }));

    ASSERT_TRUE(file.isOk());
    const QFileInfo installer(file.value());
    EXPECT_EQ(installer.fileName(), "dalvor-setup-0.2.0.exe");
    // The parent of the installer's folder is the temporary folder, so the file lies in a folder
    // of its own one level down.
    EXPECT_EQ(QFileInfo(installer.path()).path(), folders.temporary());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(installer.path()).constData(), &folder), 0);
    // The mask leaves the permission bits: 0700 lets the owner in and nobody else.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    QFile f(file.value());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last(), (DownloadProgress{100'000, 100'000}));
    for (const DownloadProgress& p : reports) EXPECT_EQ(p.total, 100'000);
    // Header names may be written in either case, so the head is lowered before the search.
    EXPECT_TRUE(server.requests().last().toLower().contains("accept: application/octet-stream"));
}

TEST_F(UpdateServiceTest, DownloadOfUnknownSizeReportsTotalMinusOne) {
    LoopbackServer::Response unknownLength;
    // With no length header the closing connection marks the end of the body, so the download can
    // still succeed while each report gives -1 as total.
    unknownLength.sendLength = false;
    const UpdateInfo info = publishInstaller("0.2.0", QByteArray(5000, 'y'), unknownLength);
    QList<DownloadProgress> reports;
    ASSERT_TRUE(await(service().downloadInstaller(info, [&](DownloadProgress p) { reports.append(p); })).isOk());
    ASSERT_FALSE(reports.isEmpty());
    for (const DownloadProgress& p : reports) EXPECT_EQ(p.total, -1);
    EXPECT_EQ(reports.last().received, 5000);
}

// Whatever ends a download badly, no installer (partial or not) stays on disk.
TEST_F(UpdateServiceTest, FailedDownloadsLeaveNothingBehind) {
    struct Case {
        const char* name;
        LoopbackServer::Response response;
        bool wrongDigest;
    };
    const Case cases[] = {
        {"digest mismatch", {}, true},
        {"stalled transfer", LoopbackServer::Response::stallingAfter(1000), false},
        {"server error", LoopbackServer::Response::withStatus(500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // publishInstaller fills in the 4000 genuine bytes, also for the 500 response, so each
        // case has a single thing wrong with it.
        UpdateInfo info = publishInstaller("0.2.0", QByteArray(4000, 'z'), c.response);
        // Right in length but not the digest of these bytes, so the download runs to its end and
        // fails at the comparison.
        if (c.wrongDigest) info.sha256 = QString(64, QLatin1Char('0'));
        const UpdateLogCapture log = captureLog();
        EXPECT_TRUE(await(service().downloadInstaller(info, {})).isErr());
        EXPECT_EQ(temporaryFiles(), QStringList());
        // A failure is logged once, whatever its cause.
        ASSERT_EQ(log.warnings().size(), 1);
        if (c.wrongDigest) {
            EXPECT_TRUE(log.warnings().first().contains("installer hash mismatch — refusing to run it"));
        }
    }
}

// Releases that would write outside a plain file name or fetch in the clear are refused untried.
TEST_F(UpdateServiceTest, DownloadRefusesUnsafeVersionsAndAddresses) {
    // A release that would download as it stands; each case changes its version or its address, so
    // the refusal is due to that one field.
    const UpdateInfo good = publishInstaller("0.2.0", "bytes");
    struct Case {
        const char* name;
        QString version;
        QString url;
    };
    const Case cases[] = {
        {"path in version", "../../evil", good.url},
        {"separator in version", "0.2\\x", good.url},
        {"space in version", "0.2 beta", good.url},
        {"empty version", "", good.url},
        {"plain http to another host", "0.2.0", "http://example.test/setup.exe"},
        {"not a web address", "0.2.0", "file:///tmp/setup.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateInfo info = good;
        info.version = c.version;
        info.url = c.url;
        EXPECT_TRUE(await(service().downloadInstaller(info, {})).isErr());
    }
    // Several cases keep the good address, so zero hits show that the version is examined before
    // any request goes out.
    EXPECT_EQ(server.hits(QString::fromLatin1(kInstallerPath)), 0);
    EXPECT_EQ(temporaryFiles(), QStringList());

    // Loopback http is a test allowance only; the released settings refuse it.
    UpdateSettings strict = settings();
    strict.allowLoopbackHttp = false;
    // The temporary service lives until the end of the full expression, and so through the whole
    // wait. The release is the good one, which leaves the setting as the reason for the refusal.
    EXPECT_TRUE(await(newService(strict)->downloadInstaller(good, {})).isErr());
    EXPECT_EQ(server.hits(QString::fromLatin1(kInstallerPath)), 0);
}

TEST_F(UpdateServiceTest, LaunchStartsTheInstallerSilentlyAndReportsFailure) {
    // The path need not exist, because the recording launcher just notes it.
    ASSERT_TRUE(service().launchInstaller("/tmp/dalvor-setup-0.2.0.exe").isOk());
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, "/tmp/dalvor-setup-0.2.0.exe");
    // The whole list is compared, so an added, dropped or reordered argument fails the test.
    EXPECT_EQ(launcher.calls[0].arguments,
              QStringList({"/SILENT", "/NOCANCEL", "/FORCECLOSEAPPLICATIONS", "/RESTARTAPPLICATIONS"}));

    // The launcher still records the call but returns a failure, which has to reach the caller as
    // an error.
    launcher.fail = true;
    EXPECT_TRUE(service().launchInstaller("/tmp/x.exe").isErr());
}

}  // namespace
}  // namespace dv::test
