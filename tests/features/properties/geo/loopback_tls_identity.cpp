/*
 * Makes a P-256 key and a certificate signed with it, entirely in memory, and turns them into Qt
 * TLS configurations for both ends of a loopback connection. OpenSSL builds the pair, and PEM text
 * carries it over into the Qt types. A client accepts the server only if both configurations come
 * from the same identity, since each make() call creates a new key.
 */
#include "loopback_tls_identity.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace dv::test {

namespace {

template <auto Free>
struct Freer {
    template <typename T>
    void operator()(T* p) const { Free(p); }
};
template <typename T, auto Free>
using Owned = std::unique_ptr<T, Freer<Free>>;

// PEM writers return 1 on success; other results give an empty array. The bytes are copied because
// the buffer belongs to the BIO and goes with it.
QByteArray pemOf(const std::function<int(BIO*)>& write) {
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is freed here.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

}  // namespace

LoopbackTlsIdentity LoopbackTlsIdentity::make() {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> cert(X509_new());
    // The field counts from zero: 2 means version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
    // Signed last, because the signature covers the fields and extensions set above.
    X509_sign(cert.get(), key.get(), EVP_sha256());

    const QByteArray certPem = pemOf([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
    const QByteArray keyPem = pemOf([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return {QSslCertificate(certPem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
}

QSslConfiguration LoopbackTlsIdentity::serverConfiguration() const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(certificate);
    c.setPrivateKey(key);
    // The server asks its clients for no certificate.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    return c;
}

QSslConfiguration LoopbackTlsIdentity::trustingClient() const {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates({certificate});
    return c;
}

}  // namespace dv::test
