#include "features/properties/data/geo/maps_link_resolver.h"

#include "support/fixtures/loopback_server.h"
#include "loopback_tls_identity.h"
#include "support/test_env.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace dv;
using dv::test::LoopbackServer;
using dv::test::LoopbackTlsIdentity;
using Response = LoopbackServer::Response;

namespace {

// A link whose path already holds the view centre after "@", so reading it takes no further
// request.
const QByteArray kPinned = "https://www.google.com/maps/place/X/@24.7136,46.6753,17z";

Response redirectTo(const QByteArray& location, QList<QPair<QByteArray, QByteArray>> more = {}) {
    Response r = Response::withStatus(302);
    r.headers = {{"Location", location}};
    r.headers += more;
    return r;
}

// The absolute address of a path on this server, with its port, for use in a Location header.
QByteArray on(const LoopbackServer& s, const QString& path) { return s.url(path).toString().toUtf8(); }

// Made on first use and then shared by server and client. The client trusts just this certificate,
// so both sides must use the same object.
LoopbackTlsIdentity& identity() {
    static LoopbackTlsIdentity id = LoopbackTlsIdentity::make();
    return id;
}

// Everything on 127.0.0.1: the short-link host, the allowlist and a TLS server
// whose certificate the test made and the resolver trusts.
struct ResolverFixture : ::testing::Test {
    // "localhost" is the general short host but is not on the allowlist. It reaches the same
    // machine, so the tests can use it as a host that redirects must not go to.
    ResolverFixture() {
        settings.mapsShortHost = QStringLiteral("127.0.0.1");
        settings.generalShortHost = QStringLiteral("localhost");
        settings.redirectAllowlist = {QStringLiteral("127.0.0.1")};
        settings.hopTimeout = std::chrono::milliseconds(3000);
        settings.totalTimeout = std::chrono::milliseconds(8000);
    }

    // Settings are read at each call, so a test can change them beforehand. The wait keeps the
    // event loop running, which the network replies need. If the limit passes, the test fails and
    // nullopt is returned, because asking an unfinished future for its result would block.
    std::optional<GeoPoint> resolve(const QString& text, std::optional<QSslConfiguration> tls = std::nullopt) {
        MapsLinkResolver resolver(
            settings,
            [this] {
                // Counts the network managers made; zero means that no request was even prepared.
                ++clients;
                return std::make_unique<QNetworkAccessManager>();
            },
            tls.value_or(identity().trustingClient()));
        auto future = resolver.resolve(text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, test::kAwaitLimitMs)) << text.toStdString();
        return future.isFinished() ? future.result() : std::nullopt;
    }

    MapsLinkSettings settings;
    int clients = 0;
};

}  // namespace

TEST_F(ResolverFixture, FollowsShortLinkChains) {
    struct Case {
        const char* name;
        std::function<void(LoopbackServer&)> serve;  // "/s" is the short link
        std::optional<GeoPoint> expected;
        int requests;
    };
    const Case cases[] = {
        {"view centre after one request", [](LoopbackServer& s) { s.serve("/s", redirectTo(kPinned)); },
         GeoPoint{24.7136, 46.6753}, 1},
        {"no location", [](LoopbackServer& s) { s.serve("/s", Response::withStatus(200, "<html></html>")); },
         std::nullopt, 1},
        {"six bare redirects",
         [](LoopbackServer& s) {
             // Each path points to the next. The resolver asks for /s and /r1 to /r4, which makes
             // five requests, and then gives up without asking for /r5.
             s.serve("/s", redirectTo(on(s, "/r1")));
             for (int i = 1; i <= 6; ++i) s.serve(QStringLiteral("/r%1").arg(i), redirectTo(on(s, QStringLiteral("/r%1").arg(i + 1))));
         },
         std::nullopt, 5},
        {"relative location resolved and followed",
         [](LoopbackServer& s) {
             // Resolved against the address of /s, this becomes /next?x=1 on the same host and
             // port.
             s.serve("/s", redirectTo("next?x=1"));
             s.serve("/next?x=1", redirectTo(kPinned));
         },
         GeoPoint{24.7136, 46.6753}, 2},
        // A location off the allowlist is read for coordinates, never requested.
        {"off the allowlist, with a point",
         [](LoopbackServer& s) { s.serve("/s", redirectTo("https://elsewhere.example/maps/@24.7,46.6,12z")); },
         GeoPoint{24.7, 46.6}, 1},
        {"off the allowlist, without one",
         [](LoopbackServer& s) {
             // The path /far would give a point if it were requested, so no result together with
             // one request shows that the redirect was not followed.
             s.serve("/s", redirectTo(on(s, "/far").replace("127.0.0.1", "localhost")));
             s.serve("/far", redirectTo(kPinned));
         },
         std::nullopt, 1},
        {"plain http location",
         [](LoopbackServer& s) {
             // Same host and port, so the scheme alone is what stops this redirect.
             s.serve("/s", redirectTo(on(s, "/p").replace("https:", "http:")));
             s.serve("/p", redirectTo(kPinned));
         },
         std::nullopt, 1},
        // The headers are enough: a body that never ends is not waited for.
        {"10 MB body left unread",
         [](LoopbackServer& s) {
             Response r = redirectTo("https://www.google.com/maps/@24.5,46.5,10z");
             r.body = QByteArray(10 * 1024 * 1024, 'x');
             r.stallAfter = 100 * 1024;
             s.serve("/s", r);
         },
         GeoPoint{24.5, 46.5}, 1},
        {"10 MB body without location",
         [](LoopbackServer& s) { s.serve("/s", Response::withStatus(200, QByteArray(10 * 1024 * 1024, 'y'))); },
         std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // A new server for each case starts with an empty request list, which the exact counts
        // rely on.
        LoopbackServer server(identity().serverConfiguration());
        c.serve(server);
        EXPECT_EQ(resolve(server.url("/s").toString()), c.expected) << c.name;
        EXPECT_EQ(server.requests().size(), c.requests) << c.name;
        for (const QByteArray& head : server.requests())
            EXPECT_TRUE(head.contains("User-Agent: dalvor-desktop")) << c.name;
    }
}

// The server speaks only TLS, so finding the point shows that the link was changed to https before
// connecting. The port in the link is kept, or the request would not arrive here.
TEST_F(ResolverFixture, UpgradesHttpOnTheShortHost) {
    LoopbackServer server(identity().serverConfiguration());
    server.serve("/s", redirectTo(kPinned));
    QString link = server.url("/s").toString();
    link.replace(QStringLiteral("https:"), QStringLiteral("http:"));
    EXPECT_EQ(resolve(link), (GeoPoint{24.7136, 46.6753}));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ResolverFixture, SendsNothingForOtherHostsOrSchemes) {
    LoopbackServer server(identity().serverConfiguration());
    server.serve("/s", redirectTo(kPinned));
    const QString port = QString::number(server.url("/").port());
    // Four of the texts carry the live server's port, so a request sent to this machine by a loose
    // host or scheme check would show up in its list.
    const QString texts[] = {
        QStringLiteral("http://evil.example/?x=127.0.0.1:%1/s").arg(port),
        QStringLiteral("https://127.0.0.1.evil.example:%1/s").arg(port),
        QStringLiteral("ftp://127.0.0.1:%1/s").arg(port),
        QStringLiteral("https://localhost:%1/s").arg(port),  // general host, but not under /maps
        QStringLiteral("127.0.0.1 is not a link"),
    };
    for (const QString& text : texts) EXPECT_EQ(resolve(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(clients, 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ResolverFixture, FullLinksNeedNoRequest) {
    EXPECT_EQ(resolve(QString::fromUtf8(kPinned)), (GeoPoint{24.7136, 46.6753}));
    // This text holds a coordinate pair, but the space and the bare percent sign after it leave it
    // without a result. It must not lead to a request either.
    EXPECT_EQ(resolve(QStringLiteral("https://www.google.com/maps/@24.7,46.6 100%")), std::nullopt);
    EXPECT_EQ(clients, 0);
}

TEST_F(ResolverFixture, CookiesOfOneHopStayThere) {
    LoopbackServer server(identity().serverConfiguration());
    // Path=/ on the same host means that an ordinary cookie jar would send this cookie along to
    // /two.
    server.serve("/s", redirectTo(on(server, "/two"), {{"Set-Cookie", "sid=secret; Path=/"}}));
    server.serve("/two", redirectTo(kPinned));
    EXPECT_EQ(resolve(server.url("/s").toString()), (GeoPoint{24.7136, 46.6753}));
    ASSERT_EQ(server.requests().size(), 2);
    // Header names may come in any case, so the request is lowered before the search.
    EXPECT_FALSE(server.requests()[1].toLower().contains("cookie")) << server.requests()[1].toStdString();
    EXPECT_FALSE(server.requests()[1].toLower().contains("authorization"));
}

TEST_F(ResolverFixture, SilentServerTimesOut) {
    // Far below the total limit of 8000 ms, so it is the limit for one hop that ends this attempt.
    settings.hopTimeout = std::chrono::milliseconds(300);
    LoopbackServer server(identity().serverConfiguration());
    server.serve("/s", Response::silence());
    EXPECT_EQ(resolve(server.url("/s").toString()), std::nullopt);
    // The request did arrive, so the empty result comes from waiting and not from a failed
    // connection.
    EXPECT_EQ(server.requests().size(), 1);

    // The whole chain has its own limit, shorter here than one hop's.
    settings.hopTimeout = std::chrono::milliseconds(60000);
    settings.totalTimeout = std::chrono::milliseconds(300);
    EXPECT_EQ(resolve(server.url("/s").toString()), std::nullopt);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(ResolverFixture, UntrustedCertificateGivesNone) {
    LoopbackServer server(identity().serverConfiguration());
    server.serve("/s", redirectTo(kPinned));
    const LoopbackTlsIdentity stranger = LoopbackTlsIdentity::make();
    EXPECT_EQ(resolve(server.url("/s").toString(), stranger.trustingClient()), std::nullopt);
    EXPECT_EQ(resolve(server.url("/s").toString(), QSslConfiguration::defaultConfiguration()), std::nullopt);
    // The handshake fails before any HTTP is sent, so the server has no request to record.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(MapsLinkResolverHosts, FirstRequestOnlyToTheShortLinkHosts) {
    const MapsLinkResolver resolver(MapsLinkSettings{}, [] { return std::make_unique<QNetworkAccessManager>(); });
    struct Case {
        const char* link;
        const char* request;  // "" for none
    };
    // A link is trimmed, raised to https and stripped of user info, fragment and port 80, while
    // its query stays. The host must match exactly apart from case, and goo.gl counts only below
    // /maps. A text without a scheme gives nothing.
    const Case cases[] = {
        {"https://maps.app.goo.gl/AbC123", "https://maps.app.goo.gl/AbC123"},
        {" http://maps.app.goo.gl/AbC123?g_st=iw ", "https://maps.app.goo.gl/AbC123?g_st=iw"},
        {"http://maps.app.goo.gl:80/x", "https://maps.app.goo.gl/x"},
        {"HTTPS://MAPS.APP.GOO.GL/x", "https://maps.app.goo.gl/x"},
        {"https://user:pw@maps.app.goo.gl/x#frag", "https://maps.app.goo.gl/x"},
        {"https://goo.gl/maps/xyz", "https://goo.gl/maps/xyz"},
        {"https://goo.gl/other/maps", ""},
        {"https://maps.app.goo.gl.evil.example/x", ""},
        {"https://evil.example/maps.app.goo.gl/x", ""},
        {"ftp://maps.app.goo.gl/x", ""},
        {"maps.app.goo.gl/x", ""},
    };
    for (const Case& c : cases) {
        const auto url = resolver.firstRequestUrl(QString::fromUtf8(c.link));
        EXPECT_EQ(url ? url->toString() : QString(), QString::fromUtf8(c.request)) << c.link;
    }

    // A redirect target needs https, an exact host from the allowlist and no user info. Each
    // refused address below breaks one of these.
    EXPECT_TRUE(resolver.mayFollow(QUrl(QStringLiteral("https://www.google.com/maps/place/x"))));
    EXPECT_FALSE(resolver.mayFollow(QUrl(QStringLiteral("http://www.google.com/maps/place/x"))));
    EXPECT_FALSE(resolver.mayFollow(QUrl(QStringLiteral("https://www.google.com.evil.example/maps"))));
    EXPECT_FALSE(resolver.mayFollow(QUrl(QStringLiteral("https://user@www.google.com/maps"))));
}
