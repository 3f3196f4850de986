#include "support/test_env.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs with its own empty home and runtime folders, so no test
// reads or writes the real user's files, offscreen unless told otherwise, and
// draws with the shipped fonts alone.
int main(int argc, char** argv) {
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dalvor-test-XXXXXX"));
    const QByteArray h = home.path().toUtf8();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", h.constData(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    dv::test::pinShippedFonts();

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DalvorTests"));
    QApplication::setApplicationName(QStringLiteral("DalvorTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
