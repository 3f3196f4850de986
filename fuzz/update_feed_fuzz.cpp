// The signed update feed: any body is read without a crash. The first byte
// picks the body: 0 the input as it stands, else the input as a payload that
// the harness signs, so the reader gets past the signature.
#include "features/updates/data/signed_feed.h"
#include "fuzz_input.h"
#include "support/fixtures/release_signing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const auto keys = dv::test::newSigningKeyPair();
    static const QString publicKey = QString::fromLatin1(dv::test::base64Url(keys.first));
    const QByteArray input = dv::fuzz::bytes(data + 1, size - 1);
    const QByteArray payload = dv::test::base64Url(input);
    const QByteArray body =
        data[0] == 0 ? input
                     : dv::test::feedDocument(payload, dv::test::base64Url(dv::test::signDetached(payload, keys.second)));
    const dv::FeedReading r = dv::readSignedFeed(body, publicKey, QStringLiteral("1.2.3"));
    if (data[0] != 0 && r.kind == dv::FeedReading::Kind::SignatureInvalid) dv::fuzz::broken("own signature refused");
    return 0;
}
