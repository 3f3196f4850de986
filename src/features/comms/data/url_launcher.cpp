/*
 * Decides by a link's scheme whether a program can take it, and hands links over. Web schemes and
 * links without a scheme are answered at once; for others the platform's registry of handlers is
 * asked on a pool thread. The recording variant answers from its own sets and starts nothing.
 */
#include "features/comms/data/url_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace dv {
namespace {

bool isWebScheme(const QString& scheme) {
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

#if defined(Q_OS_WIN)
bool schemeRegistered(const QString& scheme) {
    const QSettings key(QStringLiteral("HKEY_CLASSES_ROOT\\") + scheme, QSettings::NativeFormat);
    // Only the presence of the value counts, not its content.
    return key.contains(QStringLiteral("URL Protocol"));
}
#elif defined(Q_OS_UNIX)
bool schemeRegistered(const QString& scheme) {
    QProcess xdg;
    xdg.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // Also false when xdg-mime could not be started. After a timeout the process is killed and
    // given a second to end before its QProcess is destroyed.
    if (!xdg.waitForFinished(5000)) {
        xdg.kill();
        xdg.waitForFinished(1000);
        return false;
    }
    // A clean exit alone is not enough: empty output names no handler.
    return xdg.exitStatus() == QProcess::NormalExit && xdg.exitCode() == 0 &&
           !xdg.readAllStandardOutput().trimmed().isEmpty();
}
#else
bool schemeRegistered(const QString&) { return false; }
#endif

}  // namespace

QString urlScheme(const QString& url) {
    // Anchored at the start, so "Tel:123" gives "tel" while "example.com/a:b" gives nothing, the
    // slash coming before the colon.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(url);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QFuture<bool> DesktopUrlLauncher::canOpen(const QString& url) {
    const QString scheme = urlScheme(url);
    if (scheme.isEmpty()) return QtFuture::makeReadyFuture(false);
    if (isWebScheme(scheme)) return QtFuture::makeReadyFuture(true);
    // The desktop's answer may take a moment: never on the UI thread.
    return QtConcurrent::run([scheme] { return schemeRegistered(scheme); });
}

bool DesktopUrlLauncher::open(const QString& url) {
    // Strict parsing refuses a malformed link instead of repairing it, so the caller gets false.
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!target.isValid() || target.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(target);
}

QFuture<bool> RecordingUrlLauncher::canOpen(const QString& url) {
    asked.push_back(url);
    return QtFuture::makeReadyFuture(handled.contains(urlScheme(url)));
}

bool RecordingUrlLauncher::open(const QString& url) {
    // A refused link is left out of `opened`.
    if (refused.contains(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace dv
