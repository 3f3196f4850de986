/*
 * Checks how a target is handed to the operating system. systemOpenUrl decides between a web link
 * and a local file, explorerSelectLaunch builds a process launch, and RecordingSystemOpener notes
 * calls for use in tests without opening anything.
 */
#include "core/os/system_opener.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dv;

// A character such as # or ? would begin a fragment or query if the path were parsed as a URL, and
// % would begin an escape. Converting back must give the same path, so none of them may be lost.
TEST(SystemOpener, LocalPathsBecomeFileUrlsWhateverTheirCharacters) {
    const QString dir = QDir::tempPath();
    for (const QString& name : {QStringLiteral("a&calc.pdf"), QStringLiteral("50% off ^ \"x\".pdf"),
                               QStringLiteral("file:evil.pdf"), QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("cmd /c del x"), QStringLiteral("تقرير #1?.pdf")}) {
        const QString path = dir + QLatin1Char('/') + name;
        const QUrl url = systemOpenUrl(path);
        EXPECT_TRUE(url.isLocalFile()) << name.toStdString();
        EXPECT_EQ(url.toLocalFile(), path) << name.toStdString();
    }
}

TEST(SystemOpener, OnlyWebLinksOpenAsUrls) {
    const QUrl map = systemOpenUrl("https://www.google.com/maps/search/?api=1&query=24.7136,46.6753");
    EXPECT_EQ(map.scheme(), "https");
    EXPECT_EQ(map.host(), "www.google.com");
    EXPECT_EQ(systemOpenUrl("HTTP://example.com/a").scheme(), "http");
    for (const char* other : {"mailto:a@b.c", "ftp://host/x", "file:///etc/passwd", "smb://host/share", "http://"})
        EXPECT_TRUE(systemOpenUrl(QString::fromLatin1(other)).isLocalFile()) << other;
}

// The switch and the path are separate arguments, so spaces and & in the name need no quoting by
// the caller.
TEST(SystemOpener, ExplorerGetsThePathAsItsOwnArgument) {
    const ProcessLaunch launch = explorerSelectLaunch(QDir::tempPath() + "/a & b.pdf");
    EXPECT_EQ(launch.program, "explorer");
    ASSERT_EQ(launch.arguments.size(), 2);
    EXPECT_EQ(launch.arguments[0], "/select,");
    EXPECT_TRUE(launch.arguments[1].endsWith("a & b.pdf"));
}

TEST(SystemOpener, RecordingOpenerRecordsAndFailsOnRequest) {
    RecordingSystemOpener opener;
    opener.openWithSystemApp("/tmp/report.pdf");
    opener.revealInFolder("/tmp/photo.jpg");
    ASSERT_EQ(opener.calls.size(), 2u);
    EXPECT_EQ(opener.calls[0].kind, RecordingSystemOpener::Call::Open);
    EXPECT_EQ(opener.calls[1].kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(opener.calls[1].target, "/tmp/photo.jpg");
    // With fail set, the recorder throws the error type that callers have to handle.
    opener.fail = true;
    EXPECT_THROW(opener.openWithSystemApp("/tmp/x"), SystemOpenError);
}
