#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz harnesses: the input as text, split into fields, and
// the way a harness reports a broken promise (an abort the fuzzer keeps).
namespace dv::fuzz {

inline QString text(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Fields separated by a byte that hardly occurs in typed text (0x1F).
inline QStringList fields(const std::uint8_t* data, std::size_t size) {
    return text(data, size).split(QChar(0x1F));
}

[[noreturn]] inline void broken(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "broken promise: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

}  // namespace dv::fuzz
