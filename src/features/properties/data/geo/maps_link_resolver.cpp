/*
 * Turns the text of a maps link into a point, following a short link's redirects one request at a
 * time. resolve() answers full links and unusable text at once with a ready future; for the rest
 * it starts a MapsLinkChain. Each hop runs request, onHeaders and next, which either sends the
 * next request or ends in finish. The chain is a child of the resolver and reads its settings,
 * client factory and TLS configuration by reference. Its destructor must therefore leave those
 * alone: the resolver's own members are gone by the time its children are deleted.
 */
#include "features/properties/data/geo/maps_link_resolver.h"

#include "core/geo/maps_link.h"

#include <QAuthenticator>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

namespace dv {

namespace {

// Keeps nothing and hands out nothing.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

}  // namespace

// One resolution: its own requests, timers and promise; deletes itself at the end.
class MapsLinkChain final : public QObject {
public:
    MapsLinkChain(const MapsLinkResolver& resolver, QObject* parent)
        : QObject(parent), resolver_(resolver), settings_(resolver.settings_) {
        // Started here so that finish and the destructor can both add a result, whichever comes
        // first.
        promise_.start();
        total_.setSingleShot(true);
        connect(&total_, &QTimer::timeout, this, [this] { finish(std::nullopt); });
        hop_.setSingleShot(true);
        connect(&hop_, &QTimer::timeout, this, [this] { finish(std::nullopt); });
    }

    ~MapsLinkChain() override {
        // Torn down with the resolver: the reply must not call back into a dying chain.
        if (reply_) reply_->disconnect(this);
        // Without this, a chain destroyed midway would leave its future cancelled with no result;
        // the waiter gets an empty point instead.
        if (!done_) {
            promise_.addResult(std::optional<GeoPoint>());
            promise_.finish();
        }
    }

    QFuture<std::optional<GeoPoint>> start(const QUrl& first) {
        // Started once and never restarted, so it spans all hops, while hop_ starts anew in each
        // request().
        total_.start(settings_.totalTimeout);
        request(first);
        return promise_.future();
    }

private:
    void request(const QUrl& url) {
        // Counted before sending, so next() compares requests already made. With maxRequests 3,
        // the third response is still read for a point, but its redirect is not followed.
        ++sent_;
        // The previous client may still be unwinding the reply that led here.
        if (http_) http_.release()->deleteLater();
        http_ = resolver_.http_();
        // A fresh client per hop, with a jar that stores nothing: no cookie or
        // credential of one hop reaches the next.
        http_->setCookieJar(new NoCookieJar);
        http_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // The empty handlers fill in no user or password, so a server or proxy that asks for them
        // ends the hop as an error.
        connect(http_.get(), &QNetworkAccessManager::authenticationRequired, this, [] {});
        connect(http_.get(), &QNetworkAccessManager::proxyAuthenticationRequired, this, [] {});

        QNetworkRequest req(url);
        req.setHeader(QNetworkRequest::UserAgentHeader, settings_.userAgent);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // A copy, so that peer verification is forced on even if the configuration handed to the
        // resolver had it off.
        QSslConfiguration tls = resolver_.tls_;
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);

        reply_ = http_->get(req);
        // Bounds how much of a body can pile up between the arrival of the headers and the abort.
        reply_->setReadBufferSize(settings_.maxBodyBytes);
        requestUrl_ = url;
        // The headers are all that is wanted: take "location" and drop the body.
        connect(reply_, &QNetworkReply::metaDataChanged, this, &MapsLinkChain::onHeaders);
        connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });
        hop_.start(settings_.hopTimeout);
    }

    void onHeaders() {
        // metaDataChanged can fire more than once for a reply, and onFinished calls in here too;
        // handled_ lets one response be acted on once.
        if (!reply_ || handled_) return;
        // No status code means no HTTP response yet, so the hop goes on waiting until the reply
        // finishes or hop_ fires.
        if (!reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return;
        handled_ = true;
        // Both reads come before dropReply(), which clears reply_. The status is not compared with
        // the 3xx range: any response with a "location" counts as a redirect.
        const QByteArray location = reply_->rawHeader("location");
        const bool hasLocation = reply_->hasRawHeader("location");
        dropReply();
        if (!hasLocation) return finish(std::nullopt);
        next(QString::fromUtf8(location));
    }

    void onFinished() {
        // A reply that ends without headers (refused, TLS error) gives none;
        // one whose headers were read has been dropped or replaced by then.
        const QNetworkReply* ended = reply_;
        onHeaders();
        // An unchanged pointer means onHeaders found no status. The comparison is reliable because
        // a dropped reply is deleted later, so a new one cannot take its address during this call.
        if (reply_ && reply_ == ended) finish(std::nullopt);
    }

    void next(const QString& location) {
        // Tried before the allowlist and the request count, so a target that already spells out
        // the point needs no further request.
        if (auto point = parseGoogleMapsUrl(location)) return finish(point);
        const QUrl target = requestUrl_.resolved(QUrl(location.trimmed()));
        if (!resolver_.mayFollow(target) || sent_ >= settings_.maxRequests) return finish(std::nullopt);
        // Must be cleared before the next request, or onHeaders would ignore the new reply.
        handled_ = false;
        request(target);
    }

    void dropReply() {
        hop_.stop();
        if (!reply_) return;
        QNetworkReply* reply = reply_;
        // Cleared and disconnected before abort(), which emits finished at once and would
        // otherwise re-enter onFinished.
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    void finish(std::optional<GeoPoint> point) {
        // Either timer or the reply may end the chain; the first one wins and later calls do
        // nothing.
        if (done_) return;
        done_ = true;
        dropReply();
        total_.stop();
        promise_.addResult(point);
        promise_.finish();
        // Deleted later, like the chain itself, because finish can run inside a signal sent by
        // this client's own reply.
        if (http_) http_.release()->deleteLater();
        deleteLater();
    }

    const MapsLinkResolver& resolver_;
    const MapsLinkSettings& settings_;
    QPromise<std::optional<GeoPoint>> promise_;
    std::unique_ptr<QNetworkAccessManager> http_;
    QNetworkReply* reply_ = nullptr;
    QUrl requestUrl_;
    QTimer total_;
    QTimer hop_;
    int sent_ = 0;
    bool handled_ = false;
    bool done_ = false;
};

MapsLinkResolver::MapsLinkResolver(MapsLinkSettings settings, NetworkFactory http, QSslConfiguration tls,
                                   QObject* parent)
    : QObject(parent), settings_(std::move(settings)), http_(std::move(http)), tls_(std::move(tls)) {}

std::optional<QUrl> MapsLinkResolver::firstRequestUrl(const QString& text) const {
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        url.setScheme(QStringLiteral("https"));
        if (url.port() == 80) url.setPort(-1);
    } else if (scheme != QLatin1String("https")) {
        return std::nullopt;
    }
    const QString host = url.host();
    // host() gives a parsed host in lower case, so the configured hosts must be lower case to
    // match.
    const bool mapsShort = host == settings_.mapsShortHost;
    const bool generalShort = host == settings_.generalShortHost && url.path().startsWith(QStringLiteral("/maps"));
    if (!mapsShort && !generalShort) return std::nullopt;
    // A short link never needs credentials; none are ever sent.
    url.setUserInfo(QString());
    url.setFragment(QString());
    return url;
}

bool MapsLinkResolver::mayFollow(const QUrl& target) const {
    // A target carrying user info is refused outright, whereas firstRequestUrl strips it from the
    // pasted link.
    return target.isValid() && target.scheme() == QLatin1String("https") && target.userInfo().isEmpty() &&
           settings_.redirectAllowlist.contains(target.host());
}

QFuture<std::optional<GeoPoint>> MapsLinkResolver::resolve(const QString& text) {
    const QString trimmed = text.trimmed();
    if (auto point = parseGoogleMapsUrl(trimmed)) return QtFuture::makeReadyFuture(std::optional<GeoPoint>(point));
    if (!isShortMapsLink(trimmed, settings_)) return QtFuture::makeReadyFuture(std::optional<GeoPoint>());
    const std::optional<QUrl> first = firstRequestUrl(trimmed);
    // The limit is tested here because request() sends without looking at it, and next() checks it
    // only from the second request on.
    if (!first || settings_.maxRequests < 1) return QtFuture::makeReadyFuture(std::optional<GeoPoint>());
    auto* chain = new MapsLinkChain(*this, this);
    return chain->start(*first);
}

}  // namespace dv
