#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace dv::test {

// A fresh self-signed certificate for 127.0.0.1 and its key, made by the test.
struct LoopbackTlsIdentity {
    QSslCertificate certificate;
    QSslKey key;

    static LoopbackTlsIdentity make();
    // What a loopback server presents.
    QSslConfiguration serverConfiguration() const;
    // A client configuration that trusts this certificate and nothing else.
    QSslConfiguration trustingClient() const;
};

}  // namespace dv::test
