#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>
#include <utility>

struct zip;

namespace dv {

// A ZIP archive built wholly in memory: the entries in the given order, Deflate,
// UTF-8 names. Throws std::runtime_error when the writer fails.
QByteArray zipInMemory(const QList<std::pair<QString, QByteArray>>& entries);

// Reading a ZIP archive held in memory. Entries are found by exact name only,
// and an entry's stated size is checked against a cap before it is read, so a
// small archive cannot make us inflate gigabytes.
class ZipMemoryReader {
public:
    struct TooLarge : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws std::runtime_error when the bytes are no ZIP archive.
    explicit ZipMemoryReader(const QByteArray& bytes);
    ~ZipMemoryReader();
    ZipMemoryReader(const ZipMemoryReader&) = delete;
    ZipMemoryReader& operator=(const ZipMemoryReader&) = delete;

    bool contains(const QString& name) const;
    // The names in the order of the central directory.
    QList<QString> names() const;
    // Throws TooLarge above `capBytes`, std::runtime_error when missing or damaged.
    QByteArray read(const QString& name, qint64 capBytes) const;

private:
    QByteArray bytes_;  // the archive reads from this copy
    ::zip* za_ = nullptr;
};

}  // namespace dv
